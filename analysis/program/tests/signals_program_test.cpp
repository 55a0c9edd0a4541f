// A stop signal at any moment of a run of the chain's programs, through the built programs on
// template.003 (strace sends the signal when the program makes a given system call): as the run
// begins, in the middle of its writing, and once its completion is recorded. Every program ends by
// the signal itself (128 + its number in the shell); before the completion the project is left as
// an error stop leaves it (no completed record, no file begun in TEMP, the report ended with the
// stop's line), after it the run stands complete.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

std::string template_003() {
    return read_file(fs::path(env_or("VARL_BIN", ".")) / ".." / "example" / "template.003");
}

std::set<std::string> temp_names(const TempProject& p) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(p.dir() / "TEMP"))
        names.insert(e.path().filename().string());
    return names;
}

bool completed_record(const TempProject& p, const std::string& program) {
    for (const std::string& line : split_lines(read_file(p.path(".varl.chain"))))
        if (line.rfind("completed " + program + " ", 0) == 0) return true;
    return false;
}

struct Moment {
    const char* name;
    std::string signal;  // strace's name, e.g. "INT"
    int number;          // its number
    Signal at;
    bool completes;      // the run stands complete afterwards
};

TEST(StopSignal, AtAnyMomentOfEachProgramsRunLeavesAnErrorStopsStateOrACompleteRun) {
    struct Case {
        std::string program;
        std::string answers;
        std::string report;  // in RESULT; "" for a program that writes drawings only
        Signal middle;       // a moment in the middle of its writing
    };
    const std::vector<Case> cases = {
        {"varl-in", "", "input.chk", {"", "write", "RESULT/input.chk", 1}},
        {"varl-dd", "influence = yes\n", "dead001.out", {"", "write", "RESULT/dead001.out", 1}},
        {"varl-liv", "", "varl-liv.out", {"", "write", "RESULT/varl-liv.out", 1}},
        {"varl-mod", "", "varl-mod.out", {"", "write", "RESULT/varl-mod.out", 1}},
        {"varl-et", "", "varl-et.out", {"", "write", "RESULT/varl-et.out", 1}},
        {"varl-cmb", "", "varl-cmb.out", {"", "write", "RESULT/varl-cmb.out", 1}},
        {"VARL-HK", "", "varl-chk.out", {"", "write", "RESULT/varl-chk.out", 1}},
        {"varl-sf", "", "", {"", "openat", "TEMP/sketch.part", 1}},
        {"varl-df", "", "", {"", "openat", "TEMP/drawing.part", 1}},
        {"varl-ef", "ef.groups = 1\n", "", {"", "openat", "TEMP/ef-drawing.part", 1}},
    };
    // The user guide's troubleshooting table shows the message as the programs print it.
    const std::string guide = read_file(source_file("docs/user-guide.md"));
    const std::string rows = guide.substr(guide.find("## Troubleshooting"));
    TempProject p;
    write_file(p.data_file(), template_003());
    const std::string stopped = " xxx错误! 运行中止, 本报告不完整: 运行被信号";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // The chain's state is renamed into place first as the run begins; the project's lock is
        // taken (flock) before that and released once the completion is recorded.
        const std::vector<Moment> moments = {
            {"as it begins", "INT", 2, {"INT", "rename", "", 1}, false},
            {"in the middle", "TERM", 15, {"TERM", c.middle.syscall, c.middle.file, c.middle.when}, false},
            {"in the middle, its output closed", "PIPE", 13, {"PIPE", c.middle.syscall, c.middle.file, 1}, false},
            {"once its completion is recorded", "HUP", 1, {"HUP", "flock", "", 2}, true},
        };
        for (const Moment& m : moments) {
            SCOPED_TRACE(m.name);
            const std::set<std::string> before = temp_names(p);
            const RunResult r = run_signalled(p, c.program, c.answers, m.at);
            ASSERT_EQ(r.exit_code, 128 + m.number) << r.out << r.err;
            EXPECT_EQ(completed_record(p, c.program), m.completes);
            const std::string said = "运行被信号SIG" + m.signal + "中止";
            const std::string report = c.report.empty() ? "" : read_file(p.result(c.report));
            if (m.completes) {
                EXPECT_EQ(r.err.find(said), std::string::npos) << r.err;
                EXPECT_EQ(report.find(gbk(" xxx错误! 运行中止")), std::string::npos);
                continue;
            }
            EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
            if (m.signal == "INT") {
                EXPECT_NE(rows.find(split_lines(r.err).back()), std::string::npos) << r.err;
            }
            // No file of the run is left in TEMP.
            std::vector<std::string> left;
            for (const std::string& f : temp_names(p))
                if (!before.count(f)) left.push_back(f);
            EXPECT_EQ(left, std::vector<std::string>{});
            if (std::string(m.name) != "as it begins" && !c.report.empty()) {
                const std::vector<std::string> lines = split_lines(report);
                ASSERT_FALSE(lines.empty());
                EXPECT_EQ(gbk_to_utf8(lines.back()).rfind(stopped + "SIG" + m.signal + "中止", 0), 0u)
                    << gbk_to_utf8(lines.back());
            }
        }
    }
}

}  // namespace
}  // namespace varl::testing
