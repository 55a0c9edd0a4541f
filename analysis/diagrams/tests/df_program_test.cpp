// varl-df on fixture inputs written from the file layouts (df_fixture.py, scipy.io.FortranFile):
// the drawings of a chosen range and their layers, the sweep of older drawings, the name list, the
// done signal, Cancel, refused answers, and damaged inputs. Drawings are decoded by the
// independent decoder and read by the front end's entity list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "analysis/diagrams/tests/drawing_records.h"
#include "analysis/testing/support.h"
#include "common/done_listener.h"
#include "frontend/shapekit/shape_manager.h"

namespace varl::diagrams {
namespace {

using namespace varl::testing;

void write_fixture(const TempProject& p, int nstage, const std::string& flags = "") {
    python_output("analysis/diagrams/tests/df_fixture.py",
                  shell_quoted(p.dir() / "TEMP") + " " + std::to_string(nstage) + " " + flags);
}

using test::graph_files;

// The number of layer-begin and layer-end marks of a drawing.
std::pair<int, int> marks(const std::string& path) {
    const auto records = test::decode_drawing(path);
    return {static_cast<int>(test::of_code(records, 17).size()),
            static_cast<int>(test::of_code(records, 18).size())};
}

// Stages 2 and 3 of 4: their three drawings, the envelopes, the name list of six 9-byte names;
// the older drawings of any stage and letter case are gone, other files stay; one done signal.
TEST(DeadLoadProgram, AnsweredRangeWritesItsDrawingsAndSweepsOlderOnes) {
    TempProject p(test_receiver(1));
    write_fixture(p, 4);
    for (const char* old : {"DF007.bgf", "de.bgf", "Se.bgf", "dd001.BGF"})
        p.write(std::string("GRAPH/") + old, "old");
    p.write("GRAPH/notes.txt", "kept");
    DoneListener listener(p.receiver());
    const RunResult r = p.run_answered(bin_program("varl-df"), "df.first = 2\ndf.last = 3\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(listener.receive(std::chrono::seconds(5), 1).size(), 1u);
    EXPECT_TRUE(listener.receive(std::chrono::milliseconds(200), 1).empty());

    const std::set<std::string> want = {"DD002.bgf", "DF002.bgf", "DS002.bgf", "DD003.bgf", "DF003.bgf",
                                        "DS003.bgf", "DE.bgf",    "SE.BGF",    "notes.txt"};
    EXPECT_EQ(graph_files(p), want);
    // The window's status line names each drawn stage (the last stage of the model would be the
    // service stage, 运营阶段).
    const std::vector<std::string> lines = split_lines(r.out);
    EXPECT_TRUE(has_line(lines, "施工阶段:  2")) << r.out;
    EXPECT_TRUE(has_line(lines, "施工阶段:  3")) << r.out;
    EXPECT_FALSE(has_line(lines, "施工阶段:  1")) << r.out;
    EXPECT_EQ(read_file(p.temp("dead-nam.100")),
              "DD002.bgf\nDF002.bgf\nDS002.bgf\nDD003.bgf\nDF003.bgf\nDS003.bgf\n");

    const std::map<std::string, std::pair<int, int>> layers = {{"DD002.bgf", {1, 1}},
                                                               {"DF003.bgf", {7, 7}},
                                                               {"DS002.bgf", {2, 2}},
                                                               {"DE.bgf", {7, 7}},
                                                               {"SE.BGF", {0, 0}}};
    for (const auto& [name, count] : layers) EXPECT_EQ(marks(p.path("GRAPH/" + name)), count) << name;
    for (const std::string& name : want) {
        if (name == "notes.txt") continue;
        shapekit::CShapeManager m;
        EXPECT_EQ(m.ReadFile(p.path("GRAPH/" + name)), 1) << name << ": " << m.LastError();
        EXPECT_GT(m.GetCount(), 0) << name;
        EXPECT_EQ(m.NonFiniteCount(), 0) << name;
    }

    // The envelope of the axial force over stages 2 and 3: element e's ends go from -(100 + 10e + 2)
    // (the maximum, stage 2) to -(100 + 10e + 3) (the minimum, stage 3).
    const auto de = test::decode_drawing(p.path("GRAPH/DE.bgf"));
    std::set<std::pair<long, int>> value_stage;
    for (std::size_t k = 0; k + 1 < de.size(); ++k)
        if (de[k].layer == 0 && de[k].code == 14 && de[k + 1].code == 15)
            value_stage.insert({std::lround(de[k].fields[5]), static_cast<int>(de[k + 1].fields[3])});
    const std::set<std::pair<long, int>> axial = {{-112, 2}, {-113, 3}, {-122, 2}, {-123, 3},
                                                  {-132, 2}, {-133, 3}, {-142, 2}, {-143, 3}};
    EXPECT_EQ(value_stage, axial);
}

// Ticked, the force drawing takes the set with the primary prestress (twice the other here), and
// its note says so.
TEST(DeadLoadProgram, PrestressTickedDrawsTheSetWithThePrimaryPrestress) {
    TempProject p;
    write_fixture(p, 2);
    const RunResult r = p.run_answered(bin_program("varl-df"), "df.prestress = on\ndf.first = 2\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(has_line(split_lines(r.out), "运营阶段:  2")) << r.out;
    const auto df = test::decode_drawing(p.path("GRAPH/DF002.bgf"));
    std::set<long> axial;
    bool note = false;
    for (const auto& rec : df) {
        if (rec.layer == 0 && rec.code == 14) axial.insert(std::lround(rec.fields[5]));
        note = note || (rec.layer == 6 && rec.code == 12 && rec.text.starts_with("包括预应力初内力"));
    }
    EXPECT_EQ(axial, (std::set<long>{-224, -244, -264, -284}));
    EXPECT_TRUE(note);
}

// Cancel ends the run with exit code 2 before anything is written or removed, with no done
// signal; refused answers stop it (exit 1) naming the answer, also before anything is written.
TEST(DeadLoadProgram, CancelAndRefusedAnswersChangeNothing) {
    struct Case {
        const char* answers;
        int exit_code;
        const char* message;
    } cases[] = {
        {"df.cancel = yes\n", 2, "\"df\""},
        {"df.first = abc\n", 1, "(df.first)"},
        {"df.scale = 600\n", 1, "(df.scale)"},
        {"df.first_bar = 13\n", 1, "\"first_bar\""},
    };
    for (const auto& c : cases) {
        TempProject p(test_receiver(2));
        write_fixture(p, 4);
        p.write("GRAPH/DF007.bgf", "old");
        p.write("TEMP/dead-nam.100", "old");
        DoneListener listener(p.receiver());
        const RunResult r = p.run_answered(bin_program("varl-df"), c.answers);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.answers << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
        EXPECT_EQ(graph_files(p), std::set<std::string>{"DF007.bgf"}) << c.answers;
        EXPECT_EQ(read_file(p.temp("dead-nam.100")), "old") << c.answers;
        EXPECT_TRUE(listener.receive(std::chrono::milliseconds(300), 1).empty()) << c.answers;
    }
}

// Damaged inputs stop the run with exit 1 and a message naming the file; no drawing is left half
// written, and the name list of the stopped run is removed.
TEST(DeadLoadProgram, DamagedInputsStopWithAMessage) {
    struct Case {
        const char* flags;
        const char* message;
    } cases[] = {
        {"--cut-figures", "StageFigureFile"},
        {"--element-above", "active element 4 = 5, expected 1 to 4"},
        {"--one-point", "one point"},
    };
    for (const auto& c : cases) {
        TempProject p;
        write_fixture(p, 3, c.flags);
        const RunResult r = p.run(bin_program("varl-df"));
        EXPECT_EQ(r.exit_code, 1) << c.flags << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.flags << r.out << r.err;
        EXPECT_FALSE(fs::exists(p.temp("dead-nam.100"))) << c.flags;
        EXPECT_FALSE(fs::exists(p.temp("drawing.part"))) << c.flags;
        for (const std::string& name : graph_files(p)) {
            EXPECT_EQ(name.find(".part"), std::string::npos) << name;
            shapekit::CShapeManager m;
            EXPECT_EQ(m.ReadFile(p.path("GRAPH/" + name)), 1) << name;
        }
        EXPECT_FALSE(fs::exists(p.path("GRAPH/DE.bgf"))) << c.flags;
    }
}

}  // namespace
}  // namespace varl::diagrams
