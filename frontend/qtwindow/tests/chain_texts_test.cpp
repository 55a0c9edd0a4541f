// The chain on the desktop window (Qt's offscreen platform, where no dialog is shown and every
// question goes to the answer file) with the demo's answers, in a project made as the front end
// makes one, varl-cmb run once before varl-mod too (its inputs missing): every text the
// windows showed on their canvas and in their status bars (VARL_WINDOW_TEXTS, whatever history
// the windows keep) is a text for the user, in Chinese like every other text of the chain: no
// answer echo ("->"), no "<id>=<value>" of a dialog, no English sentence.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "analysis/testing/support.h"

namespace varl::qtwindow {
namespace {

namespace vt = varl::testing;
namespace fs = std::filesystem;

// What a window text must not hold, each with the reason.
struct Forbidden {
    const char* pattern;
    const char* what;
};
const Forbidden kForbidden[] = {
    {"->", "an answer echo"},
    {"[A-Za-z_][A-Za-z0-9_]*\\s*=", "a field's id with its value"},
    // Four English words in a row (the banner's "VARL for Windows" is a name).
    {"[A-Za-z]{2,}([ ,;:]+[A-Za-z]{2,}){3,}", "an English sentence"},
};

TEST(ChainWindowTexts, EveryTextAWindowShowsIsForTheUser) {
    vt::TempDir root("varl-chain-texts");
    const std::string bin = vt::env_or("VARL_BIN", ".");
    int status = -1;
    vt::command_output(vt::shell_quoted(bin + "/varlw-proj") + " new --type 3 " + vt::shell_quoted(root.dir()) +
                           " 桥梁A >/dev/null 2>&1",
                       &status);
    ASSERT_EQ(status, 0);
    const fs::path project = root.dir() / "桥梁A";
    const std::string texts = root.path("texts.txt"), log = root.path("log.txt");
    const std::string env = "env -u VARL_HEADLESS VARL_WINDOW=qt QT_QPA_PLATFORM=offscreen VARL_ANSWERS=" +
                            vt::shell_quoted(vt::source_file("examples/demo.answers")) +
                            " VARL_WINDOW_TEXTS=" + vt::shell_quoted(texts) + " ";
    const char* chain[] = {"varl-in", "varl-dd",  "varl-liv", "varl-cmb", "varl-mod", "varl-et", "varl-cmb",
                           "VARL-HK", "varl-ps",  "varl-sf",  "varl-df",  "varl-ef",  "varl-pf"};
    // Each program's texts after a line naming it (the line is the test's, not a window's).
    std::string shown;
    for (const char* program : chain) {
        vt::write_file(texts, "");
        vt::command_output("cd " + vt::shell_quoted(project) + " && " + env + vt::shell_quoted(bin + "/" + program) +
                           " >>" + vt::shell_quoted(log) + " 2>&1 </dev/null");
        shown += std::string("== ") + program + "\n" + vt::read_file(texts);
    }
    const std::vector<std::string> lines = vt::split_lines(shown);
    std::string program, offending;
    int ends = 0;
    for (const std::string& line : lines) {
        if (line.starts_with("== ")) {
            program = line.substr(3);
            continue;
        }
        if (line.find("模块结束，退出码:") != std::string::npos) ++ends;
        for (const Forbidden& f : kForbidden)
            if (std::regex_search(line, std::regex(f.pattern)))
                offending += program + " shows " + f.what + ": " + line + "\n";
    }
    EXPECT_EQ(offending, "");
    // Every run reached its end line, and the first varl-cmb names the input it misses for the user.
    EXPECT_EQ(ends, static_cast<int>(std::size(chain))) << shown;
    const std::size_t cmb = shown.find("== varl-cmb"), next = shown.find("== ", cmb + 1);
    const std::string missing = shown.substr(cmb, next - cmb);
    EXPECT_NE(missing.find("/TEMP/"), std::string::npos) << missing;
    EXPECT_NE(missing.find("不存在"), std::string::npos) << missing;
    // The step to run by its menu name and its program, e.g. 请先运行"地震响应计算"(varl-et).
    EXPECT_NE(missing.find("请先运行\""), std::string::npos) << missing;
    EXPECT_NE(missing.find("\"(varl-"), std::string::npos) << missing;
}

}  // namespace
}  // namespace varl::qtwindow
