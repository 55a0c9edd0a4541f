// The stops a user meets when the chain's steps are taken out of order, and the reports of a run
// that stopped, through the built programs on template.003 (a curved box girder with earthquake
// data and section checks by the 2004 highway code):
// - a program started before the step that writes its inputs shows in its window, in Chinese, the
//   step to run first (the menu item of VARLW), and names the file and the program in English only
//   on standard error;
// - a run that stops after it has begun a report ends that report with a line that says so and
//   why, so that it is never taken for a complete report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

std::string template_003() {
    return read_file(fs::path(env_or("VARL_BIN", ".")) / ".." / "example" / "template.003");
}

// Writes template.003 into the project and runs `steps` on it, each to its complete end.
void run_template_chain(const TempProject& p, const std::vector<ChainStep>& steps) {
    write_file(p.data_file(), template_003());
    const std::vector<RunResult> runs = run_chain(p, steps);
    ASSERT_EQ(runs.size(), steps.size());
    for (const RunResult& r : runs) ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
}

// The window's lines of a run (standard output) that hold an English word of the file layer's
// messages.
std::vector<std::string> english_lines(const std::string& out) {
    std::vector<std::string> found;
    for (const std::string& line : split_lines(out))
        for (const char* word : {"does not exist", "cannot be used", " first", "File "})
            if (line.find(word) != std::string::npos) found.push_back(line);
    return found;
}

TEST(OutOfOrder, EachProgramNamesTheStepToRunFirstInChinese) {
    struct Case {
        std::string program;
        std::string screen;  // the window's text
        std::string writer;  // the program standard error names
    };
    const std::string static_first = "你还没有运行\"恒载内力计算\"";
    const std::string combination_first = "你还没有运行\"内力组合\"";
    struct Stage {
        const char* after;
        std::vector<ChainStep> steps;  // run before the cases
        std::vector<Case> cases;
    };
    const std::vector<Stage> stages = {
        {"nothing run",
         {},
         {{"varl-sf", "你还没有运行\"数据读入与检查\"", "varl-in"},
          {"varl-ps", "你还没有运行\"数据读入与检查\"", "varl-in"},
          {"VARL-HK", "你还没有运行\"数据读入与检查\"", "varl-in"}}},
        {"the input check alone",
         {{"varl-in", ""}},
         {{"VARL-HK", static_first, "varl-dd"},
          {"varl-rk", static_first, "varl-dd"},
          {"varl-df", static_first, "varl-dd"},
          {"varl-ef", static_first, "varl-dd"},
          {"varl-ps", static_first, "varl-dd"},
          {"varl-pf", static_first, "varl-dd"},
          // The texts of the programs' own for the same stop.
          {"varl-liv", "请先计算影响面,然后再进行影响面加载", "varl-dd"},
          {"varl-cmb", "你还没有计算恒载内力呢", "varl-dd"}}},
        {"the static analysis",
         {{"varl-in", ""}, {"varl-dd", "influence = yes\n"}},
         {{"VARL-HK", combination_first, "varl-cmb"},
          {"varl-rk", combination_first, "varl-cmb"},
          {"varl-ef", combination_first, "varl-cmb"},
          {"varl-ps", combination_first, "varl-cmb"},
          {"varl-et", "你还没有计算自振特性呢", "varl-mod"},
          {"varl-cmb", "你还没有进行影响面加载呢", "varl-liv"}}},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.after);
        TempProject p;
        ASSERT_NO_FATAL_FAILURE(run_template_chain(p, s.steps));
        for (const Case& c : s.cases) {
            SCOPED_TRACE(c.program);
            const RunResult r = p.run(bin_program(c.program));
            EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
            EXPECT_NE(r.out.find(c.screen), std::string::npos) << r.out;
            EXPECT_EQ(english_lines(r.out), std::vector<std::string>{}) << r.out;
            EXPECT_NE(r.err.find("run " + c.writer + " first"), std::string::npos) << r.err;
        }
    }
}

// Sets the 4-byte real at byte `offset` of the first record of a sequential record file (after
// its 4-byte count) to `value`.
void damage_first_record(const fs::path& file, std::size_t offset, float value) {
    std::string bytes = read_file(file);
    ASSERT_GT(bytes.size(), 4 + offset + 4);
    std::memcpy(bytes.data() + 4 + offset, &value, 4);
    write_file(file, bytes);
}

// The same for an 8-byte real.
void damage_first_record(const fs::path& file, std::size_t offset, double value) {
    std::string bytes = read_file(file);
    ASSERT_GT(bytes.size(), 4 + offset + 8);
    std::memcpy(bytes.data() + 4 + offset, &value, 8);
    write_file(file, bytes);
}

TEST(StoppedRun, EndsTheReportItBeganWithTheStopAndWhy) {
    struct Case {
        const char* name;
        std::vector<ChainStep> steps;  // the chain before the run that stops
        std::string program;
        std::string answers;
        void (*damage)(const TempProject&);
        std::string report;
        std::string cause;  // in the window's text of the stop
    };
    const std::vector<Case> cases = {
        // Section type 1's third property 1E30 m^4, beyond any girder: varl-dd has written the
        // echo and the bandwidth table of dead001.out when it reads the section properties.
        {"varl-dd on a damaged SectionPropertyFile",
         {{"varl-in", ""}},
         "varl-dd",
         "influence = yes\n",
         [](const TempProject& p) { damage_first_record(p.temp("1-2.004"), 8, 1e30f); },
         "dead001.out",
         "SectionPropertyFile"},
        // Mode 1's equivalent load not a number: varl-et has written its report's head.
        {"varl-et on a damaged ModalLoadFile",
         {{"varl-in", ""}, {"varl-dd", "influence = yes\n"}, {"varl-mod", ""}},
         "varl-et",
         "",
         [](const TempProject& p) { damage_first_record(p.temp("3-2.008"), 16, std::nan("")); },
         "varl-et.out",
         "ModalLoadFile"},
    };
    const std::string stopped = gbk(" xxx错误! 运行中止, 本报告不完整: ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p;
        ASSERT_NO_FATAL_FAILURE(run_template_chain(p, c.steps));
        c.damage(p);
        const RunResult r = c.answers.empty() ? p.run(bin_program(c.program))
                                              : p.run_answered(bin_program(c.program), c.answers);
        ASSERT_EQ(r.exit_code, 1) << r.out << r.err;
        const std::vector<std::string> lines = split_lines(read_file(p.result(c.report)));
        ASSERT_GT(lines.size(), 10u);
        const std::string& last = lines.back();
        ASSERT_EQ(last.rfind(stopped, 0), 0u) << gbk_to_utf8(last);
        // The reason is the window's text of the stop.
        const std::string why = gbk_to_utf8(last.substr(stopped.size()));
        EXPECT_NE(why.find(c.cause), std::string::npos) << why;
        EXPECT_TRUE(has_line(split_lines(r.out), why)) << why << "\n" << r.out;
        // Said once, at the end.
        std::size_t said = 0;
        for (const std::string& l : lines) said += l.rfind(stopped, 0) == 0;
        EXPECT_EQ(said, 1u);
    }
}

// A run that completes adds no such line to its reports, and a run refused before it begins a
// report adds none to the reports an earlier run left.
TEST(StoppedRun, ACompleteRunAndARefusalBeforeTheReportAddNoLine) {
    TempProject p;
    ASSERT_NO_FATAL_FAILURE(run_template_chain(p, {{"varl-in", ""}, {"varl-dd", "influence = yes\n"}}));
    const std::string stopped = gbk(" xxx错误! 运行中止");
    const std::vector<std::string> reports = {"input.chk", "dead001.out", "tendon.out"};
    for (const std::string& report : reports)
        EXPECT_EQ(read_file(p.result(report)).find(stopped), std::string::npos) << report;
    // The section checks refused for want of the combinations: the reports stay as they were.
    EXPECT_EQ(p.run(bin_program("VARL-HK")).exit_code, 1);
    for (const std::string& report : reports)
        EXPECT_EQ(read_file(p.result(report)).find(stopped), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(p.result("varl-chk.out")));
}

// `text` with its first `from` replaced by `to` (the text must hold it).
std::string edited(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The user guide's troubleshooting table shows the texts the programs print: each stop below is
// met by running its program, and the parts of its window's text the case names stand both in its
// standard output and in the guide's table (exit code 1 each time).
TEST(Troubleshooting, TheGuideShowsTheStopTextsAsTheProgramsPrintThem) {
    const std::string guide = read_file(source_file("docs/user-guide.md"));
    const std::size_t table = guide.find("## Troubleshooting");
    ASSERT_NE(table, std::string::npos);
    const std::string rows = guide.substr(table, guide.find("\n## ", table + 1) - table);
    struct Case {
        const char* name;
        std::string program;
        std::vector<ChainStep> steps;  // run on template.003 first; none: outside any project
        std::string data;              // in place of template.003 when not empty
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"varl-in outside a project", "varl-in", {}, "", {"错误！尚未建立或打开项目", "path.pth 不存在或无法打开: path.pth"}},
        {"varl-mod outside a project", "varl-mod", {}, "",
         {"中没有path.pth (请在项目文件夹中启动本程序, 前端在那里写path.pth)"}},
        {"varl-mod after varl-in alone", "varl-mod", {{"varl-in", ""}}, "",
         {"请先计算恒载内力,然后再计算自振特性 (文件", "2-3.007不存在: varl-dd没有完整且仍然有效的运行记录; 请先运行\"恒载内力计算\"(varl-dd))"}},
        {"a count above its capacity", "varl-in", {}, "1501 1501 2 1 3 2 11 4 1 0 300 2 0 0\n",
         {"有错误！请查看数据检查结果", " xxx错误! 上面的某控制变量值超限: NELEM="}},
        {"a traveller's load on a segment cast a stage later", "varl-in", {},
         edited(gbk_to_utf8(template_003()), " 1   12   7     600.0   0.0", " 1   11   7     600.0   0.0"),
         {"有错误！请查看数据检查结果", "个单元荷载作用在单元", "阶段才安装"}},
        {"a relative humidity in per cent", "varl-in", {},
         edited(gbk_to_utf8(template_003()), " 0.8  0.4  0.70      5.0", " 0.8  0.4  70.0      5.0"),
         {"超出后续计算程序能接受的范围("}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r;
        if (c.steps.empty() && c.data.empty()) {
            const TempDir outside;
            r = run_headless(outside.dir(), bin_program(c.program));
        } else {
            TempProject p;
            if (c.data.empty()) {
                ASSERT_NO_FATAL_FAILURE(run_template_chain(p, c.steps));
            } else {
                p.write_data(c.data);
            }
            r = p.run(bin_program(c.program));
        }
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        for (const std::string& t : c.texts) {
            EXPECT_NE(r.out.find(t), std::string::npos) << t << "\n" << r.out;
            EXPECT_NE(rows.find(t), std::string::npos) << t;
        }
    }
}

}  // namespace
}  // namespace varl::testing
