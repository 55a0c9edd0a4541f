// The ModelFile segments of chapters 6, 7 and 9 of a complete run of varl-in on
// fixtures/ch679/complete.dat, printed by the independent decoder
// tools/modeldump/segments_6_9.py and compared with the values worked by hand from the fixture.
#include <gtest/gtest.h>

#include "analysis/input/tests/input_fixture.h"

namespace varl::test {
namespace {

std::string decode(const fs::path& model, const std::string& option, int word) {
    return python_output("tools/modeldump/segments_6_9.py", shell_quoted(model) + " " + option + " " + std::to_string(word));
}

TEST(Chapters679ModelOracle, SegmentsOfACompleteRun) {
    TempProject project(test_receiver(1));
    write_file(project.data_file(), read_file(fs::path(CH679_FIXTURES) / "complete.dat"));
    const RunResult r = project.run(VARL_IN);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const fs::path model = project.temp("1-2.001");

    // Chapter 6 follows the header and the segments of chapters 2 to 5. Type 1 is the fixture's
    // second stiffness line. Chapter 7: the girder section is a 2 x 1 rectangle, h = 2 A / u =
    // 4 / 6; at M = 0.8: K1 = 0.1 x 5 + 1 = 1.5, K2 = 5 - 0.1 x 17.5 = 3.25; humidity tables
    // (IFCREEP 0), h >= 0.6, 6 < To <= 60: εcs = 0.00021, φ = 1.9.
    const long chapter6 = chapter6_word(model);
    ASSERT_GT(chapter6, 15);
    EXPECT_EQ(decode(model, "--supports-at", static_cast<int>(chapter6)),
              "type 1 = 0 0 0 0 1 0 0 0 0 0.2\n"
              "type 2 = 1e+08 1e+08 0 0 0 0 0 0 0 0\n"
              "support 1 = 1 1 4 1\n"
              "support 2 = 4 2 4 2\n"
              "segment 6 words = 28\n"
              "IFCREEP = 0\nIFSHRINK = 1\nFA = 0.5\nFD = 1.2\nK1 = 1.5\nK2 = 3.25\neps_cs = 0.00021\n"
              "To = 28\nh = 0.6666667\nphi = 1.9\nM = 0.8\n"
              "segment 7 words = 11\n");

    // Chapter 8 without tendons writes NSTLG, NSTLM and the tendon flag: chapter 9 begins at
    // word chapter6 + 28 + 11 + 3. Stages
    // 0-10, then 10-20 and 20-30 generated from one row; element 1 (nodes 1-2) is installed at 5,
    // element 2 (nodes 2-3) at 15, element 3 at 100 (never); losses listed for stages 1 and 3.
    const long chapter9 = chapter6 + 28 + 11 + 3;
    EXPECT_EQ(decode(model, "--stages-at", static_cast<int>(chapter9)),
              "date2 = 10\nq2 = 25.5\nex2 = 0.1\n"
              "stage 1: SDATE = 0 EDATE = 10\n"
              "stage 1: counts = 1 1 1 2 1 2 1 1 2\n"
              "stage 1: elements = 1\nstage 1: nodes = 1 2\nstage 1: new = 1\n"
              "stage 1: load 1 = 1 1 -10 0.5\n"
              "stage 2: SDATE = 10 EDATE = 20\n"
              "stage 2: counts = 2 1 2 3 1 3 1 0 0\n"
              "stage 2: elements = 1 2\nstage 2: nodes = 1 2 3\nstage 2: new = 2\n"
              "stage 3: SDATE = 20 EDATE = 30\n"
              "stage 3: counts = 2 1 2 3 1 3 0 0 2\n"
              "stage 3: elements = 1 2\nstage 3: nodes = 1 2 3\nstage 3: new =\n"
              "segment 9 words = 55\n");
    // Chapters 10 and 11 write no ModelFile words here; chapter 12 adds two for its one girder
    // type.
    EXPECT_EQ(fs::file_size(model), 4u * static_cast<std::uintmax_t>(chapter9 - 1 + 55 + 2));
}

}  // namespace
}  // namespace varl::test
