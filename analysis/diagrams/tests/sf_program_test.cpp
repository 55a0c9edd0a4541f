// varl-sf on fixture inputs written from the file layouts (sf_fixture.py, scipy.io.FortranFile):
// the sketches of a chosen range and their layers, the sweep of older sketches in any letter case,
// the name list, the done signal, the clamped range, a range that starts after its end, and Cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>

#include "analysis/diagrams/tests/drawing_records.h"
#include "analysis/testing/support.h"
#include "common/done_listener.h"
#include "common/gbk.h"

namespace varl::diagrams {
namespace {

using namespace varl::testing;

void write_fixture(const TempProject& p, int nstage, const std::string& flags = "") {
    python_output("analysis/diagrams/tests/sf_fixture.py",
                  shell_quoted(p.dir() / "TEMP") + " " + std::to_string(nstage) + " " + flags);
}

using test::graph_files;

int layer_marks(const TempProject& p, const std::string& name) {
    return static_cast<int>(test::of_code(test::decode_drawing(p.path("GRAPH/" + name)), 17).size());
}

// Stages 3 to 5 of 8: exactly S003.BGF to S005.BGF after older sketches S001.BGF and s007.bgf;
// the name list's title, count and names; layers 1 and 3 only (5 is not the operation stage).
TEST(SketchProgram, AnsweredRangeWritesItsSketchesAndSweepsOlderOnes) {
    TempProject p(test_receiver(1));
    write_fixture(p, 8);
    p.write("GRAPH/S001.BGF", "old");
    p.write("GRAPH/s007.bgf", "old");
    DoneListener listener(p.receiver());
    const RunResult r = p.run_answered(bin_program("varl-sf"), "sf.first = 3\nsf.last = 5\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(listener.receive(std::chrono::seconds(5), 1).size(), 1u);
    EXPECT_TRUE(listener.receive(std::chrono::milliseconds(200), 1).empty());
    EXPECT_EQ(graph_files(p), (std::set<std::string>{"S003.BGF", "S004.BGF", "S005.BGF"}));
    const std::vector<std::string> lines = split_lines(read_file(p.temp("stru-nam.100")));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].size(), 80u);
    EXPECT_EQ(gbk_to_utf8(std::string(trim_right(lines[0]))), " 结构离散图(文件名:S003~S005.bgf)");
    EXPECT_EQ(lines[1], "  3");
    EXPECT_EQ(lines[2], "S003.BGF");
    EXPECT_EQ(lines[4], "S005.BGF");
    for (const char* name : {"S003.BGF", "S004.BGF", "S005.BGF"}) EXPECT_EQ(layer_marks(p, name), 2) << name;
}

// A range beyond the model ends at its last stage, the operation stage, whose sketch alone holds the
// developed deck (layer 2): four straight deck elements along their plan angle 0, each 10 m x
// (3000 / 40 m) = 750 page units long on its centre line (colour 12).
TEST(SketchProgram, TheOperationStageAddsTheDeck) {
    TempProject p;
    write_fixture(p, 8);
    const RunResult r = p.run_answered(bin_program("varl-sf"), "sf.first = 7\nsf.last = 40\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(graph_files(p), (std::set<std::string>{"S007.BGF", "S008.BGF"}));
    EXPECT_EQ(layer_marks(p, "S007.BGF"), 2);
    EXPECT_EQ(layer_marks(p, "S008.BGF"), 3);
    std::vector<test::DecodedRecord> deck;
    for (const auto& rec : test::decode_drawing(p.path("GRAPH/S008.BGF")))
        if (rec.layer == 1 && rec.code == 2) deck.push_back(rec);
    int axes = 0;
    for (const auto& rec : deck)
        if (rec.fields[4] == 12) {
            ++axes;
            EXPECT_NEAR(rec.fields[2] - rec.fields[0], 750, 1e-2);
            EXPECT_NEAR(rec.fields[3], rec.fields[1], 1e-3);
        }
    EXPECT_EQ(axes, 4);
}

// Cancel (exit code 2) and a first stage after the last (9 to 5, exit code 1, refused naming both
// stages and the answer): no done signal, nothing written or removed.
TEST(SketchProgram, CancelAndAStartAfterTheEndChangeNothing) {
    struct Case {
        const char* answers;
        int exit_code;
        const char* said;
    } cases[] = {
        {"sf.cancel = yes\n", 2, ""},
        {"sf.first = 9\nsf.last = 5\n", 1,
         "“从第几阶段开始？”一栏应填不大于结束阶段的阶段号, 现为从第9阶段开始、到第5阶段结束 (sf.first)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        TempProject p(test_receiver(2));
        write_fixture(p, 9);
        p.write("GRAPH/S001.BGF", "old");
        DoneListener listener(p.receiver());
        const RunResult r = p.run_answered(bin_program("varl-sf"), c.answers);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
        EXPECT_TRUE(listener.receive(std::chrono::milliseconds(300), 1).empty());
        EXPECT_EQ(graph_files(p), std::set<std::string>{"S001.BGF"});
        EXPECT_EQ(read_file(p.path("GRAPH/S001.BGF")), "old");
        EXPECT_FALSE(fs::exists(p.temp("stru-nam.100")));
    }
}

// Inputs that cannot be drawn stop the run (exit code 1) naming the file and what is wrong, and
// leave no sketch; a support whose node ends no element of its stage is left out with a line.
TEST(SketchProgram, BadInputsStopAndUndrawableSupportsAreNamed) {
    struct Case {
        const char* flags;
        int exit_code;
        const char* said;
    } cases[] = {
        {"--one-point", 1, "all nodes lie on one point in plan"},
        {"--load-above", 1, "record 12 (SK9d loads of stage 1): IELEM = 5, expected 1 to 4"},
        {"--lone-support", 0, "support at node 5 not drawn in stage 1: the node ends no element of the stage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        TempProject p;
        write_fixture(p, 2, c.flags);
        const RunResult r = p.run(bin_program("varl-sf"));
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        EXPECT_EQ(graph_files(p).size(), c.exit_code == 0 ? 2u : 0u);
    }
}

// A linear load keeps its end value as read (it is no position): 10 at both ends gives equal
// ordinates, the line joining the tops level, one load scale (75) above side 2 (y = 1 m x 75).
TEST(SketchProgram, LinearLoadEndValueIsNotScaled) {
    TempProject p;
    write_fixture(p, 2, "--linear-load");
    const RunResult r = p.run_answered(bin_program("varl-sf"), "sf.last = 1\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    int tops = 0;
    for (const auto& rec : test::decode_drawing(p.path("GRAPH/S001.BGF"))) {
        if (rec.code != 2 || rec.fields[4] != 5) continue;
        // the line joining the tops runs along the whole element (750 page units)
        if (std::fabs(rec.fields[2] - rec.fields[0]) > 700) {
            ++tops;
            EXPECT_NEAR(rec.fields[1], 75 + 75, 1e-3);
            EXPECT_NEAR(rec.fields[3], rec.fields[1], 1e-3);
        }
    }
    EXPECT_EQ(tops, 1);
}

}  // namespace
}  // namespace varl::diagrams
