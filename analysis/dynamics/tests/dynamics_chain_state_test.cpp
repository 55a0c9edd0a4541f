// The completed-run state between varl-dd, varl-mod, varl-et and varl-cmb on the three-span frame
// (a curved box girder on a box pier, with an earthquake): a new run of an earlier program,
// complete or killed, takes away the outputs of the programs after it; after a run of varl-mod
// or varl-et that did not complete (killed at several points of its run, ended by SIGTERM) the
// program reading its files refuses to start with its text for the missing input, naming the
// program to run, however complete the files look; so do varl-mod and varl-et in a project
// without the chain's state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/dynamics/tests/seismic_chain.h"
#include "analysis/testing/support.h"

namespace varl::testing {
namespace {

constexpr const char* kLiveInputs = "analysis/combination/tests/chain_inputs.py";
constexpr int kFramePoints = 6;  // the frame's check sections

const std::vector<std::string> kModalOutputs = {"TEMP/3-2.008", "RESULT/varl-mod.out"};
const std::vector<std::string> kSeismicOutputs = {"TEMP/sta-forc.039", "RESULT/varl-et.out"};
const std::vector<std::string> kCombinationOutputs = {"TEMP/for-figc.016", "TEMP/forc-chk.052", "RESULT/varl-cmb.out"};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> lists) {
    std::vector<std::string> all;
    for (const auto& l : lists) all.insert(all.end(), l.begin(), l.end());
    return all;
}

// The frame through varl-in, varl-dd, varl-mod, varl-et and varl-cmb, each completed; the
// live-load results varl-cmb reads (varl-liv's files) written by Python from their layouts, as a
// completed run of varl-liv.
struct FrameChain {
    FrameChain() {
        write_file(project.data_file(), read_file(source_file("examples/three-span-frame/DATA/frame.dat")));
        const std::vector<RunResult> runs = run_chain(
            project, {{"varl-in", ""}, {"varl-dd", "influence = no\n"}, {"varl-mod", ""}, {"varl-et", ""}});
        for (const RunResult& r : runs) log += r.out + r.err;
        ok = runs.size() == 4 && runs.back().exit_code == 0;
        if (!ok) return;
        python_output(kLiveInputs,
                      "live-values " + shell_quoted(project.dir() / "TEMP") + " 1 " + std::to_string(kFramePoints) + " 3");
        record_completed_run(project, "varl-liv", {"varl-in", "varl-dd"});  // the live-load results written here
        const RunResult cmb = project.run(bin_program("varl-cmb"));
        log += cmb.out + cmb.err;
        ok = cmb.exit_code == 0;
    }
    std::vector<std::string> present(const std::vector<std::string>& files) const {
        std::vector<std::string> there;
        for (const std::string& f : files)
            if (fs::exists(project.dir() / f)) there.push_back(f);
        return there;
    }
    TempProject project;
    bool ok = false;
    std::string log;
};

// A run of `program` answered `answers`, under strace with `signal` when its syscall is named.
RunResult run_case(const TempProject& p, const std::string& program, const std::string& answers, const Signal& signal) {
    if (signal.syscall.empty()) return answers.empty() ? p.run(bin_program(program)) : p.run_answered(bin_program(program), answers);
    return run_signalled(p, program, answers, signal);
}

TEST(DynamicsChainState, ALaterRunOfAnEarlierProgramTakesAwayTheOutputsAfterIt) {
    struct Case {
        const char* name;
        std::string program, answers;
        Signal signal;
        bool completes;
        std::vector<std::string> gone, kept;
    };
    const std::vector<Case> cases = {
        {"varl-dd completing", "varl-dd", "influence = no\n", {}, true,
         joined({kModalOutputs, kSeismicOutputs, kCombinationOutputs}), {"TEMP/sta-forc.012"}},
        {"varl-dd killed at its first write into StageForceFile", "varl-dd", "influence = no\n",
         {"KILL", "write", "TEMP/sta-forc.012", 1}, false, joined({kModalOutputs, kSeismicOutputs, kCombinationOutputs}),
         {"TEMP/1-2.001"}},
        {"varl-mod completing", "varl-mod", "", {}, true, joined({kSeismicOutputs, kCombinationOutputs}),
         joined({kModalOutputs, {"TEMP/sta-forc.012"}})},
        {"varl-et completing", "varl-et", "", {}, true, kCombinationOutputs,
         joined({kModalOutputs, kSeismicOutputs})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameChain chain;
        ASSERT_TRUE(chain.ok) << chain.log;
        ASSERT_EQ(chain.present(c.gone), c.gone);
        const RunResult r = run_case(chain.project, c.program, c.answers, c.signal);
        EXPECT_EQ(r.exit_code == 0, c.completes) << r.out << r.err;
        EXPECT_EQ(chain.present(c.gone), std::vector<std::string>{});
        EXPECT_EQ(chain.present(c.kept), c.kept);
    }
}

// A reader of `writer`'s files after a run of it that did not complete: exit code 1, its text for
// the missing input in the window, the writer named as the program to run, and no output.
void expect_refused(const FrameChain& chain, const std::string& reader, const std::string& text,
                    const std::string& writer, const std::vector<std::string>& outputs) {
    SCOPED_TRACE(reader);
    const RunResult r = chain.project.run(bin_program(reader));
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("run " + writer + " first"), std::string::npos) << r.err;
    EXPECT_EQ(chain.present(outputs), std::vector<std::string>{});
}

struct Interruption {
    const char* name;
    Signal signal;  // no syscall: the run is not signalled
    bool file_left;  // whether the writer's file is there afterwards, complete as it looks
    std::function<void(const TempProject&)> damage = {};  // a change to its inputs, when given
};

// ModalLoadFile with the first mode's record one equation short: varl-et stops on its data.
void shorten_modal_loads(const TempProject& p) {
    test::shorten_first_modal_load(p.temp("3-2.008").string());
}

// A writer, the file of it that a reader needs, and the reader with its text for that file missing.
struct Link {
    std::string writer, file, reader, text;
    std::vector<std::string> reader_outputs;
};

// For each interruption, on a new completed chain: the writer's run under it ends with a code
// other than 0, its file is there or not as the case says, and the reader refuses naming the writer.
void expect_refused_after(const Link& link, const std::vector<Interruption>& cases) {
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.name);
        FrameChain chain;
        ASSERT_TRUE(chain.ok) << chain.log;
        if (c.damage) c.damage(chain.project);
        const RunResult w = run_case(chain.project, link.writer, "", c.signal);
        ASSERT_NE(w.exit_code, 0) << w.out << w.err;
        EXPECT_EQ(fs::exists(chain.project.dir() / link.file), c.file_left);
        expect_refused(chain, link.reader, link.text, link.writer, link.reader_outputs);
    }
}

// varl-mod renames two files into place: the chain's state as it begins, and the state with its
// completion record once ModalLoadFile and its report are closed.
TEST(DynamicsChainState, AfterAModalAnalysisThatDidNotCompleteTheSeismicResponseRefusesNamingIt) {
    expect_refused_after({"varl-mod", "TEMP/3-2.008", "varl-et", "你还没有计算自振特性呢", kSeismicOutputs},
                         {
                             {"killed at its first write into ModalLoadFile", {"KILL", "write", "TEMP/3-2.008", 1}, true},
                             {"ended by SIGTERM at its first write into ModalLoadFile",
                              {"TERM", "write", "TEMP/3-2.008", 1}, false},
                             {"killed recording its completion", {"KILL", "rename", "", 2}, true},
                             // The limit's signal cleans up as a stop signal does.
                             {"ended by a file-size limit at its first write into ModalLoadFile",
                              {"XFSZ", "write", "TEMP/3-2.008", 1}, false},
                         });
}

// varl-et's data has an earthquake, so varl-cmb needs its SeismicForceFile.
TEST(DynamicsChainState, AfterASeismicResponseThatDidNotCompleteTheCombinationRefusesNamingIt) {
    expect_refused_after(
        {"varl-et", "TEMP/sta-forc.039", "varl-cmb", "你还没有计算地震响应呢", kCombinationOutputs},
        {
            {"killed recording its completion", {"KILL", "rename", "", 2}, true},
            {"ended by SIGTERM creating SeismicForceFile", {"TERM", "openat", "TEMP/sta-forc.039", 1}, false},
            // The report's lines reach the file after SeismicForceFile is written whole.
            {"killed at its first write into its report", {"KILL", "write", "RESULT/varl-et.out", 1}, true},
            {"stopped on modal loads of another length", {}, false, shorten_modal_loads},
        });
}

// A project without the chain's state (kept from before it, or its files made by hand) vouches for
// no run to a program of the table that starts its run before it reads its inputs (varl-mod,
// varl-et): its start begins the state, and it asks for varl-in, whose file it checks first, and
// writes nothing.
TEST(DynamicsChainState, WithoutTheChainsStateAProgramOfTheTableAsksForTheProgramsBefore) {
    struct Case {
        std::string program, text;
        std::vector<std::string> outputs;
    };
    const std::vector<Case> cases = {
        {"varl-mod", "请先读入数据和计算恒载内力,然后再计算自振特性", kModalOutputs},
        {"varl-et", "你还没有读入原始数据呢", kSeismicOutputs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        FrameChain chain;
        ASSERT_TRUE(chain.ok) << chain.log;
        fs::remove(chain.project.path(".varl.chain"));
        for (const std::string& f : c.outputs) fs::remove(chain.project.dir() / f);
        expect_refused(chain, c.program, c.text, "varl-in", c.outputs);
    }
}

}  // namespace
}  // namespace varl::testing
