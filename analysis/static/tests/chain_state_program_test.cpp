// The completed-run state between varl-in and the programs that read its files: a new run of
// varl-in, complete or stopped, takes away what varl-dd wrote for the older model; after a run of
// varl-in that did not complete (stopped on its data, ended by a signal or a file-size limit,
// killed at several points of its run, its state damaged) varl-dd, and a program outside the
// chain's table that reads varl-in's files (varl-probe), refuse to start with the message for an
// input check that has not run, naming varl-in, and write nothing; a complete run of varl-in then
// lets them run again.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

const std::string kNotRun = "你还没有运行\"数据读入与检查\"";
const std::string kProbe = VARL_PROBE;

std::string small_bridge() {
    return read_file(fs::path(env_or("VARL_SOURCE", ".")) / "examples/small-bridge/DATA/small.dat");
}

// The same data cut off before chapter 3: varl-in stops there on a data error.
std::string cut_bridge() {
    const std::string data = small_bridge();
    return data.substr(0, data.find(gbk("第三章")));
}

RunResult run_in(const TempProject& p) {
    return p.run(bin_program("varl-in"));
}
RunResult run_dd(const TempProject& p) {
    return p.run_answered(bin_program("varl-dd"), "influence = yes\n");
}

// The files of TEMP and RESULT, as "TEMP/name".
std::set<std::string> project_files(const TempProject& p) {
    std::set<std::string> names;
    for (const char* folder : {"TEMP", "RESULT"})
        for (const fs::directory_entry& e : fs::directory_iterator(p.dir() / folder))
            names.insert(std::string(folder) + "/" + e.path().filename().string());
    return names;
}

// A project where varl-in and then varl-dd (influence surfaces on) have completed; `dd_outputs`
// is what varl-dd added to TEMP and RESULT, as seen in the folders.
struct CompletedChain {
    CompletedChain() {
        write_file(project.data_file(), small_bridge());
        EXPECT_EQ(run_in(project).exit_code, 0);
        const std::set<std::string> after_in = project_files(project);
        const RunResult dd = run_dd(project);
        EXPECT_EQ(dd.exit_code, 0) << dd.err;
        for (const std::string& f : project_files(project))
            if (!after_in.count(f)) dd_outputs.push_back(f);
    }
    // varl-dd's outputs still in the project.
    std::vector<std::string> dd_outputs_left() const {
        std::vector<std::string> left;
        for (const std::string& f : dd_outputs)
            if (fs::exists(project.dir() / f)) left.push_back(f);
        return left;
    }
    TempProject project;
    std::vector<std::string> dd_outputs;
};

// A later program after a varl-in run that did not complete: it stops with exit code 1 and the
// input check's not-run text, names varl-in as the program to run, and writes no output.
void expect_refused(const TempProject& p, const RunResult& r, const std::string& program) {
    SCOPED_TRACE(program);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(kNotRun), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("varl-in"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(p.temp("sta-forc.012")));
    EXPECT_FALSE(fs::exists(p.result("dead001.out")));
    EXPECT_FALSE(fs::exists(p.result("probe.out")));
}

TEST(ChainState, AnotherRunOfTheInputCheckTakesAwayTheStaticAnalysisOutputs) {
    // After the stopped run the later programs refuse to start.
    struct Case {
        const char* name;
        std::string data;
        int exit_code;  // varl-in's
    };
    const std::vector<Case> cases = {
        {"a complete run on the same data", small_bridge(), 0},
        {"a run stopped by a data error in chapter 3", cut_bridge(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompletedChain chain;
        // Stage reports, the stage files and the influence files at least.
        ASSERT_GT(chain.dd_outputs.size(), 10u);
        write_file(chain.project.data_file(), c.data);
        EXPECT_EQ(run_in(chain.project).exit_code, c.exit_code);
        EXPECT_EQ(chain.dd_outputs_left(), std::vector<std::string>{});
        if (c.exit_code == 0) continue;
        expect_refused(chain.project, run_dd(chain.project), "varl-dd");
        expect_refused(chain.project, chain.project.run(kProbe), "varl-probe");
    }
}

RunResult run_in_signalled(const TempProject& p, const std::string& signal, const std::string& syscall,
                           const std::string& file, int when) {
    return run_signalled(p, "varl-in", "", {signal, syscall, file, when});
}

TEST(ChainState, AfterAnInputCheckEndedBySignalLaterProgramsRefuseUntilItCompletes) {
    struct Case {
        const char* name;
        std::string signal;
        std::string syscall;
        std::string file;  // in the project folder
        int when;
        // As the shell reports the end by the signal, 128 + its number: a kill, and a file-size
        // limit or a stop signal (SIGTERM), which clean up as an error stop does first.
        int exit_code;
    };
    const std::vector<Case> cases = {
        {"killed creating ModelFile", "KILL", "openat", "TEMP/1-2.001", 1, 128 + 9},
        {"killed at the first write into ModelFile", "KILL", "write", "TEMP/1-2.001", 1, 128 + 9},
        {"a file-size limit reached writing ModelFile", "XFSZ", "write", "TEMP/1-2.001", 1, 128 + 25},
        // Chapter 12 and the element list come after ModelFile and the section files are whole.
        {"killed creating the element list, ModelFile closed", "KILL", "openat", "TEMP/sta_elem_draw.nub", 1, 128 + 9},
        // A run renames five files into place: the chain's state as it begins, the record of the
        // data file it reads, the index of the data lines, path.pth, and the state with its
        // completion record, once every file is closed.
        {"killed recording its completion", "KILL", "rename", "", 5, 128 + 9},
        {"ended by SIGTERM creating the element list", "TERM", "openat", "TEMP/sta_elem_draw.nub", 1, 128 + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompletedChain chain;
        const TempProject& p = chain.project;
        const RunResult in =
            run_in_signalled(p, c.signal, c.syscall, c.file, c.when);
        ASSERT_EQ(in.exit_code, c.exit_code) << in.out << in.err;
        EXPECT_EQ(chain.dd_outputs_left(), std::vector<std::string>{});
        expect_refused(p, run_dd(p), "varl-dd");
        expect_refused(p, p.run(kProbe), "varl-probe");

        ASSERT_EQ(run_in(p).exit_code, 0);
        EXPECT_EQ(run_dd(p).exit_code, 0);
        EXPECT_EQ(p.run(kProbe).exit_code, 0);
    }
}

// The programs after varl-dd (the load combination and the dead-load diagrams) refuse the files of
// a varl-dd run that did not complete, naming varl-dd, however complete the files look.
TEST(ChainState, AfterAStaticAnalysisThatDidNotCompleteItsReadersRefuse) {
    struct Case {
        const char* name;
        Signal signal;
        int exit_code;
    };
    const std::vector<Case> cases = {
        {"killed creating the influence forces", {"KILL", "openat", "TEMP/FORCESS.LIN", 1}, 128 + 9},
        // varl-dd renames two files into place: the chain's state as it begins, and the state with
        // its completion record once every file is closed.
        {"killed recording its completion", {"KILL", "rename", "", 2}, 128 + 9},
        {"killed at the first write into StageForceFile", {"KILL", "write", "TEMP/sta-forc.012", 1}, 128 + 9},
    };
    struct Reader {
        std::string program;
        std::string screen;  // its text for the missing input ("" for none)
    };
    const std::vector<Reader> readers = {{"varl-cmb", "你还没有计算恒载内力呢"}, {"varl-df", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompletedChain chain;
        const TempProject& p = chain.project;
        const RunResult dd = run_signalled(p, "varl-dd", "influence = yes\n", c.signal);
        ASSERT_EQ(dd.exit_code, c.exit_code) << dd.out << dd.err;
        for (const Reader& r : readers) {
            SCOPED_TRACE(r.program);
            const RunResult run = p.run(bin_program(r.program));
            EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
            EXPECT_NE(run.err.find("run varl-dd first"), std::string::npos) << run.err;
            EXPECT_NE(run.out.find(r.screen), std::string::npos) << run.out;
        }
        EXPECT_FALSE(fs::exists(p.result("varl-cmb.out")));
        EXPECT_FALSE(fs::exists(p.temp("dead-nam.100")));
    }
}

// Whether the chain's state holds a completed record of `program`.
bool completed_record(const TempProject& p, const std::string& program) {
    for (const std::string& line : split_lines(read_file(p.path(".varl.chain"))))
        if (line.rfind("completed " + program + " ", 0) == 0) return true;
    return false;
}

// A start killed while it records its run or removes the outputs of the programs after it: no
// program is left recorded as completed once one of its outputs is gone (its readers would be told
// to take files that are not there), and a complete run of the killed program then removes every
// output of the programs after it. Killed in varl-in's start, varl-dd is the program after it; in
// varl-liv's, varl-cmb (its CombinedForceFigureFile, which the envelopes and the estimate read).
TEST(ChainState, AStartKilledAmongItsRemovalsLeavesNoCompletedRecordWithoutItsOutputs) {
    struct Case {
        const char* name;
        std::string program;     // the program killed at its start
        std::string downstream;  // a program after it, completed before the start
        Signal signal;
    };
    const std::vector<Case> cases = {
        {"varl-in killed removing StageForceFile", "varl-in", "varl-dd", {"KILL", "unlink", "TEMP/sta-forc.012", 1}},
        {"varl-in killed removing the first stage report", "varl-in", "varl-dd",
         {"KILL", "unlink", "RESULT/dead001.out", 1}},
        {"varl-in killed writing the chain's state", "varl-in", "varl-dd", {"KILL", "rename", "", 1}},
        // A signal injected at a call comes before the call: killed at the removal of
        // CheckForceFile, varl-liv has removed CombinedForceFigureFile.
        {"varl-liv killed after removing CombinedForceFigureFile", "varl-liv", "varl-cmb",
         {"KILL", "unlink", "TEMP/forc-chk.052", 1}},
        {"varl-liv killed removing the combination report", "varl-liv", "varl-cmb",
         {"KILL", "unlink", "RESULT/varl-cmb.out", 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompletedChain chain;
        const TempProject& p = chain.project;
        // The downstream program's outputs: varl-dd's, or what varl-cmb adds after varl-liv.
        std::vector<std::string> outputs = chain.dd_outputs;
        if (c.downstream == "varl-cmb") {
            ASSERT_EQ(p.run(bin_program("varl-liv")).exit_code, 0);
            const std::set<std::string> before = project_files(p);
            const RunResult cmb = p.run(bin_program("varl-cmb"));
            ASSERT_EQ(cmb.exit_code, 0) << cmb.out << cmb.err;
            outputs.clear();
            for (const std::string& f : project_files(p))
                if (!before.count(f)) outputs.push_back(f);
        }
        ASSERT_TRUE(completed_record(p, c.downstream));
        ASSERT_TRUE(fs::exists(p.path(c.signal.file)));
        const RunResult killed = run_signalled(p, c.program, "", c.signal);
        ASSERT_EQ(killed.exit_code, 128 + 9) << killed.out << killed.err;
        std::vector<std::string> gone;
        for (const std::string& f : outputs)
            if (!fs::exists(p.dir() / f)) gone.push_back(f);
        if (!gone.empty()) {
            EXPECT_FALSE(completed_record(p, c.downstream)) << gone.size() << " outputs gone, e.g. " << gone[0];
        }
        ASSERT_EQ((c.program == "varl-in" ? run_in(p) : p.run(bin_program(c.program))).exit_code, 0);
        for (const std::string& f : outputs) EXPECT_FALSE(fs::exists(p.dir() / f)) << f;
    }
}

TEST(ChainState, AStopSignalAfterTheCompletionRecordLeavesTheRunComplete) {
    CompletedChain chain;
    const TempProject& p = chain.project;
    // A run flushes each file it renames into place and then its folder (the begun record, the
    // record of the data file read, the index of the data lines, path.pth, the completion record):
    // the tenth flush is the project folder's, after the completion record has been renamed into
    // place. The signal then only ends the process, by the signal itself.
    const RunResult in = run_in_signalled(p, "TERM", "fsync", "", 10);
    EXPECT_EQ(in.exit_code, 128 + 15) << in.out << in.err;
    EXPECT_EQ(in.err.find("运行被信号"), std::string::npos) << in.err;
    EXPECT_TRUE(fs::exists(p.temp("1-2.001")));
    const RunResult dd = run_dd(p);
    EXPECT_EQ(dd.exit_code, 0) << dd.err;
}

TEST(ChainState, ADamagedStateVouchesForNoRunUntilTheInputCheckRunsAgain) {
    CompletedChain chain;
    const TempProject& p = chain.project;
    // The state cut inside its last line, as a full disk or a hand edit might leave it.
    const std::string state = read_file(p.path(".varl.chain"));
    ASSERT_FALSE(state.empty());
    write_file(p.path(".varl.chain"), state.substr(0, state.size() - 2));
    const RunResult dd = run_dd(p);
    expect_refused(p, dd, "varl-dd");
    EXPECT_NE(dd.err.find(".varl.chain"), std::string::npos) << dd.err;

    ASSERT_EQ(run_in(p).exit_code, 0);
    EXPECT_EQ(run_dd(p).exit_code, 0);
}

}  // namespace
}  // namespace varl::testing
