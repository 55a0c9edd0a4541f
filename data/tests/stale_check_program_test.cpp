// Nothing is computed from an input check older than the data file: after varl-in, one value of
// the data file is edited (the modulus 34500 becomes 30000, as a second window or an editor saves
// it), and every later program of the chain's table (varl-chain-order, so that a program joining
// the table joins this test) refuses to run, headless, with exit code 1 and the Chinese text that
// says to run the input check again, and changes no file of the project. The file then saved back
// with the bytes the check read, at a later time, is not stale: every program runs as the whole
// chain's run over the same template does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/testing/support.h"

namespace {

namespace fs = std::filesystem;

using varl::testing::read_file;
using varl::testing::RunResult;
using varl::testing::TempProject;

// The refusal's words (UTF-8, as the programs print them).
constexpr const char* kChangedText = "在上次数据读入与检查之后已被改动";
constexpr const char* kRunAgainText = "请重新运行\"数据读入与检查\"(varl-in)";
// varl-ps and varl-pf over a template that asks for no estimate, once the check stands.
constexpr const char* kNoEstimate = "本计算题目没有要求进行钢筋估算";

std::vector<std::string> chain_programs() {
    std::vector<std::string> out;
    const std::string order = varl::testing::command_output(
        varl::testing::shell_quoted(varl::testing::bin_program("varl-chain-order")));
    for (const std::string& line : varl::testing::split_lines(order)) {
        std::istringstream words(line);
        std::string program;
        if (words >> program) out.push_back(program);
    }
    return out;
}

// Every file of the project folder with its bytes, the project's lock file left out (a start
// takes the lock, and the file names its last holder).
std::map<std::string, std::string> project_files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().filename() == ".varl.lock") continue;
        files[fs::relative(e.path(), dir).string()] = read_file(e.path());
    }
    return files;
}

TEST(StaleInputCheck, EveryLaterProgramRefusesAnEditedDataFileAndRunsOnAnUnchangedSave) {
    const std::vector<std::string> programs = chain_programs();
    ASSERT_GT(programs.size(), 1u);
    ASSERT_EQ(programs.front(), "varl-in");
    const std::string answers = read_file(varl::testing::source_file("examples/demo.answers"));
    const std::string checked = read_file(fs::path(varl::testing::env_or("VARL_BIN", ".")).parent_path() /
                                          "example" / "template.001");
    const std::size_t modulus = checked.find("  34500 ");
    ASSERT_NE(modulus, std::string::npos) << "template.001 holds no modulus 34500";
    std::string edited = checked;
    edited.replace(modulus, 8, "  30000 ");

    TempProject project;
    varl::testing::write_file(project.data_file(), checked);
    project.set_program_folder(varl::testing::installed_program_folder());
    const RunResult input = project.run_answered(varl::testing::bin_program("varl-in"), answers);
    ASSERT_EQ(input.exit_code, 0) << input.out + input.err;

    varl::testing::write_file(project.data_file(), edited);
    for (std::size_t k = 1; k < programs.size(); ++k) {
        SCOPED_TRACE(programs[k]);
        const std::map<std::string, std::string> before = project_files(project.dir());
        const RunResult r = project.run_answered(varl::testing::bin_program(programs[k]), answers);
        const std::string output = r.out + r.err;
        EXPECT_EQ(r.exit_code, 1) << output;
        EXPECT_NE(output.find(kChangedText), std::string::npos) << output;
        EXPECT_NE(output.find(kRunAgainText), std::string::npos) << output;
        EXPECT_TRUE(project_files(project.dir()) == before) << "the refused run changed the project's files";
    }

    // Saved back as the check read it: a new time, the same bytes.
    varl::testing::write_file(project.data_file(), checked);
    fs::last_write_time(project.data_file(), fs::last_write_time(project.data_file()) + std::chrono::hours(1));
    for (std::size_t k = 1; k < programs.size(); ++k) {
        SCOPED_TRACE(programs[k]);
        const RunResult r = project.run_answered(varl::testing::bin_program(programs[k]), answers);
        const std::string output = r.out + r.err;
        EXPECT_EQ(output.find(kChangedText), std::string::npos) << output;
        if (programs[k] == "varl-ps" || programs[k] == "varl-pf") {
            EXPECT_EQ(r.exit_code, 1) << output;
            EXPECT_NE(output.find(kNoEstimate), std::string::npos) << output;
        } else {
            EXPECT_EQ(r.exit_code, 0) << output;
        }
    }
}

}  // namespace
