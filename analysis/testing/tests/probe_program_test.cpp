// The program skeleton end to end through varl-probe: a missing input stops the run with its
// message and the done signal as the input's rule says, an older report goes at the start, and
// the report head quotes line 4 of the input check's report whole, after hand-made inputs and
// after a real run of varl-in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/testing/support.h"
#include "common/done_listener.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

const std::string kProbe = VARL_PROBE;
const std::string kNotRun = "你还没有运行\"数据读入与检查\"";

// A project with a listener on its receiver number.
struct ListenedProject {
    explicit ListenedProject(int k) : project(test_receiver(k)), listener(project.receiver()) {}
    std::size_t posts() { return listener.receive(std::chrono::milliseconds(500), 2).size(); }
    TempProject project;
    DoneListener listener;
};

// ModelFile's header as its layout gives it: the version flag 0, then NSECT NELEM NPOIN NSUPP
// NMATE NSUPT NPDEK NPCHK NGROUP NPMSU NSTAGE NPDIS NDIATP NDIAPH.
std::string model_header_bytes(const std::vector<std::int32_t>& counts) {
    std::vector<std::int32_t> words = {0};
    words.insert(words.end(), counts.begin(), counts.end());
    std::string b(words.size() * 4, '\0');
    std::memcpy(b.data(), words.data(), b.size());
    return b;
}

struct MissingCase {
    const char* name;
    bool model_file;      // TEMP/1-2.001 present
    std::string screen;   // expected in the window's texts ("" for none)
    std::string message;  // expected on standard error
};

// Either stop is a failure end: exit 1 and no done signal.
TEST(ProbeProgram, MissingInputStopsWithItsMessageAndNoDoneSignal) {
    const std::vector<MissingCase> cases = {
        // The input check has not run: the status text.
        {"no ModelFile", false, kNotRun, "ModelFile"},
        // A file of the input check missing beside ModelFile: a file error naming it.
        {"no InputCheckReport", true, "", "InputCheckReport"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ListenedProject p(static_cast<int>(&c - cases.data()));
        if (c.model_file) write_file(p.project.temp("1-2.001"), model_header_bytes(std::vector<std::int32_t>(14, 1)));
        write_file(p.project.result("PROBE.OUT"), "an older run's report\n");
        const RunResult r = p.project.run(kProbe);
        EXPECT_EQ(r.exit_code, 1);
        if (!c.screen.empty()) {
            EXPECT_NE(r.out.find(c.screen), std::string::npos) << r.out;
        }
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(p.posts(), 0u);
        // The older report went at the start (its name matched without regard to case); the
        // stopped run wrote none.
        EXPECT_FALSE(fs::exists(p.project.result("PROBE.OUT")));
        EXPECT_FALSE(fs::exists(p.project.result("probe.out")));
    }
}

TEST(ProbeProgram, ReportHeadQuotesLineFourWholeAndTheCountsComeFromModelFile) {
    ListenedProject p(5);
    // Line 4 longer than any fixed field: it is quoted whole.
    const std::string line4 = gbk("原始数据文件名:") + "/" + std::string(600, 'd') + "/bridge.dat";
    write_file(p.project.result("input.chk"), "\n          head\n\n" + line4 + "\n" + std::string(70, '*') + "\n");
    // NSECT 3, NELEM 12, NPOIN 13, the others 1, NSTAGE (the 11th count) 4.
    std::vector<std::int32_t> counts(14, 1);
    counts[0] = 3, counts[1] = 12, counts[2] = 13, counts[10] = 4;
    write_file(p.project.temp("1-2.001"), model_header_bytes(counts));
    const RunResult r = p.project.run(kProbe);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(p.posts(), 1u);
    const std::vector<std::string> lines = split_lines(read_file(p.project.result("probe.out")));
    EXPECT_TRUE(has_line(lines, gbk(" 该结果对应的") + line4));
    EXPECT_TRUE(has_line(lines, " NELEM=    12  NPOIN=    13  NSTAGE=     4"));
    // The banner: eleven lines of the letters V, A, R, L after five blanks.
    EXPECT_TRUE(has_line(lines, "     VV         VV       AAA       RRRRRRRRR      LL            "));
}

TEST(ProbeProgram, FollowsTheInputCheckInAChain) {
    ListenedProject p(6);
    write_file(p.project.data_file(), read_file(fs::path(VARL_EXAMPLE_DIR) / "template.001"));
    const std::vector<RunResult> runs = run_chain(p.project, {{"varl-in", ""}, {kProbe, ""}});
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[0].exit_code, 0) << runs[0].out << runs[0].err;
    ASSERT_EQ(runs[1].exit_code, 0) << runs[1].out << runs[1].err;
    EXPECT_EQ(p.posts(), 2u);  // varl-in's and the probe's
    // Line 4 of the input check's report names the data file of path.pth, padded to 256 columns.
    std::string named = p.project.data_file().string();
    named.resize(256, ' ');
    const std::vector<std::string> lines = split_lines(read_file(p.project.result("probe.out")));
    EXPECT_TRUE(has_line(lines, gbk(" 该结果对应的原始数据文件名:") + named));
    // The counts as the independent ModelFile decoder reads them.
    const std::string dump = python_output("tools/modeldump/modeldump.py", shell_quoted(p.project.temp("1-2.001")));
    const long nelem = printed_number(dump, "NELEM"), npoin = printed_number(dump, "NPOIN"),
               nstage = printed_number(dump, "NSTAGE");
    ASSERT_GT(nelem, 0) << dump;
    ASSERT_GT(npoin, 0) << dump;
    ASSERT_GT(nstage, 0) << dump;
    char want[80];
    std::snprintf(want, sizeof want, " NELEM=%6ld  NPOIN=%6ld  NSTAGE=%6ld", nelem, npoin, nstage);
    EXPECT_TRUE(has_line(lines, want)) << dump;
}

}  // namespace
}  // namespace varl::testing
