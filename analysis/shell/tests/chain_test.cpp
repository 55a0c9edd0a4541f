// The rules of the completed-run state on a small chain of four programs: A writes a file and
// numbered reports; B reads A's file; C reads B's file and one of A's reports; D reads A's file
// only when its data ask for it; E stands apart. Which programs a start drops, and which records
// vouch for a program's files after runs that completed, stopped or were killed.
#include "analysis/shell/chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/runtime/files.h"

namespace varl {
namespace {

using files::ChainState;

constexpr std::string_view kA[] = {"\\temp\\a.001"}, kAReports[] = {"\\result\\a###.out"};
constexpr std::string_view kB[] = {"\\temp\\b.001", "\\temp\\b.tmp"}, kBReads[] = {"\\TEMP\\A.001"};
constexpr std::string_view kC[] = {"\\temp\\c.001"}, kCReads[] = {"\\temp\\b.001", "\\result\\a002.out"};
constexpr std::string_view kD[] = {"\\temp\\d.001"}, kDReads[] = {"\\temp\\a.001"};
constexpr std::string_view kE[] = {"\\temp\\e.001"};
constexpr ChainProgram kChain[] = {
    {"A", kA, kAReports, {}}, {"B", kB, {}, kBReads}, {"C", kC, {}, kCReads}, {"D", kD, {}, kDReads},
    {"E", kE, {}, {}},
};

std::string names(const std::vector<const ChainProgram*>& v) {
    std::string s;
    for (const ChainProgram* p : v) s += p->program;
    return s;
}

const ChainProgram& prog(std::string_view name) {
    return *chain_program(kChain, name);
}

TEST(ChainTable, WritersUpstreamAndDownstreamFollowTheFilesRead) {
    EXPECT_EQ(chain_writer(kChain, "\\temp\\B.001"), &prog("B"));
    EXPECT_EQ(chain_writer(kChain, "\\result\\a017.out"), &prog("A"));
    EXPECT_EQ(chain_writer(kChain, "\\result\\a17.out"), nullptr);
    EXPECT_EQ(chain_writer(kChain, "\\temp\\z.001"), nullptr);
    struct Case {
        std::string_view program, upstream, downstream;
    } cases[] = {{"A", "", "BCD"}, {"B", "A", "C"}, {"C", "AB", ""}, {"D", "A", ""}, {"E", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program));
        EXPECT_EQ(names(chain_upstream(kChain, prog(c.program))), c.upstream);
        EXPECT_EQ(names(chain_downstream(kChain, prog(c.program))), c.downstream);
    }
}

// A run of one program: begun, and completed or not (stopped or killed).
struct Step {
    std::string_view program;
    bool completes;
};

ChainState run_steps(const std::vector<Step>& steps) {
    ChainState s;
    for (const Step& step : steps) {
        const long run = begin_chain_run_state(s, kChain, prog(step.program));
        if (step.completes) complete_chain_run_state(s, step.program, run);
    }
    return s;
}

TEST(ChainState, ProgramsWhoseFilesMayBeReadAfterASequenceOfRuns) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string readable;  // the programs whose files may be read afterwards
    } cases[] = {
        {"nothing has run", {}, ""},
        {"the whole chain completed", {{"A", true}, {"B", true}, {"C", true}, {"D", true}, {"E", true}}, "ABCDE"},
        {"A again, stopped or killed", {{"A", true}, {"B", true}, {"C", true}, {"E", true}, {"A", false}}, "E"},
        {"A again, completed", {{"A", true}, {"B", true}, {"C", true}, {"D", true}, {"A", true}}, "A"},
        {"B again, killed", {{"A", true}, {"B", true}, {"C", true}, {"D", true}, {"B", false}}, "AD"},
        {"B killed, then completed", {{"A", true}, {"B", true}, {"C", true}, {"B", false}, {"B", true}}, "AB"},
        {"C started before B ever completed", {{"A", true}, {"C", true}}, "AC"},
        {"A killed, then completed", {{"A", false}, {"A", true}, {"B", true}}, "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChainState s = run_steps(c.steps);
        std::string readable;
        for (const ChainProgram& p : kChain)
            if (!chain_run_problem(s, kChain, p.program)) readable += p.program;
        EXPECT_EQ(readable, c.readable);
    }
}

TEST(ChainState, ARecordWhoseUpstreamRunNoLongerStandsVouchesForNothing) {
    // C read run 2 of B, but B's record is now that of run 4 (a state left by an older program).
    const ChainState s{6, {{"A", 1, true, {}}, {"B", 4, true, {{"A", 1}}}, {"C", 5, true, {{"A", 1}, {"B", 2}}}}};
    EXPECT_EQ(chain_run_problem(s, kChain, "B"), std::nullopt);
    const std::optional<std::string> why = chain_run_problem(s, kChain, "C");
    ASSERT_TRUE(why.has_value());
    EXPECT_NE(why->find("run 2 of B"), std::string::npos) << *why;
}

// A completed record that leaves out an earlier program whose completed run, older than its own,
// still stands has lost part of its list (a start names every such run): it vouches for nothing.
// Leaving out one that has no standing completed run is how a start writes it, and stands.
TEST(ChainState, ARecordWhoseListOfEarlierRunsWasCutVouchesForNothing) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string_view program;  // its record's list loses `dropped`
        std::string_view dropped;
        std::string readable;
    } cases[] = {
        {"C without B", {{"A", true}, {"B", true}, {"C", true}}, "C", "B", "AB"},
        {"C without A", {{"A", true}, {"B", true}, {"C", true}}, "C", "A", "AB"},
        {"B without A, C read B", {{"A", true}, {"B", true}, {"C", true}}, "B", "A", "A"},
        {"D without A", {{"A", true}, {"D", true}}, "D", "A", "A"},
        {"nothing left out", {{"A", true}, {"B", true}, {"C", true}}, "C", "", "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainState s = run_steps(c.steps);
        for (files::ChainRecord& r : s.records)
            if (r.program == c.program)
                std::erase_if(r.upstream, [&](const auto& e) { return e.first == c.dropped; });
        std::string readable;
        for (const ChainProgram& p : kChain)
            if (!chain_run_problem(s, kChain, p.program)) readable += p.program;
        EXPECT_EQ(readable, c.readable);
        if (!c.dropped.empty()) {
            const std::optional<std::string> why = chain_run_problem(s, kChain, c.program);
            ASSERT_TRUE(why.has_value());
            EXPECT_NE(why->find("damaged"), std::string::npos) << *why;
        }
    }
}

TEST(ChainState, ACompletionWithoutItsBegunRecordIsRefused) {
    ChainState s = run_steps({{"A", true}});
    EXPECT_THROW(complete_chain_run_state(s, "A", 1), FileError);  // completed already
    const long run = begin_chain_run_state(s, kChain, prog("B"));
    EXPECT_THROW(complete_chain_run_state(s, "B", run + 1), FileError);
    // A later start of A drops B's begun record: B's run can no longer complete.
    begin_chain_run_state(s, kChain, prog("A"));
    EXPECT_THROW(complete_chain_run_state(s, "B", run), FileError);
}

// The state tells whether its input check records what it read: the program that reads the data
// file marks it so when it begins, and the mark stays through the later programs' runs; a state
// from before the record (version 1, as hand-written) holds no such check until the input check
// runs again.
TEST(ChainState, TheInputCheckMarksTheStateAsRecordingWhatItRead) {
    constexpr ChainProgram kChecked[] = {
        {"A", kA, kAReports, {}, {}, true}, {"B", kB, {}, kBReads}, {"C", kC, {}, kCReads},
        {"D", kD, {}, kDReads},             {"E", kE, {}, {}},
    };
    const ChainState before{3, {{"A", 1, true, {}}, {"B", 2, true, {{"A", 1}}}}};
    struct Case {
        const char* name;
        ChainState start;
        std::vector<Step> steps;
        bool recorded;  // a completed input check that recorded what it read
    } cases[] = {
        {"nothing has run", {}, {}, false},
        {"the check completed", {}, {{"A", true}}, true},
        {"the check begun, not completed", {}, {{"A", false}}, false},
        {"later programs after the check", {}, {{"A", true}, {"B", true}, {"C", false}, {"E", true}}, true},
        {"a state from before the record", before, {{"B", true}, {"C", true}}, false},
        {"the check run again in it", before, {{"B", true}, {"A", true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainState s = c.start;
        for (const Step& step : c.steps) {
            const long run = begin_chain_run_state(s, kChecked, *chain_program(kChecked, step.program));
            if (step.completes) complete_chain_run_state(s, step.program, run);
        }
        EXPECT_EQ(files::recorded_input_check_completed(s, "A"), c.recorded);
    }
}

}  // namespace
}  // namespace varl
