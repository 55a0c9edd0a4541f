// varl-ef and varl-pf on fixture inputs written from the file layouts (group_fixture.py,
// scipy.io.FortranFile), which also gives the check points' page positions. Drawings are decoded
// by the independent decoder (tools/bgfdump) and read by the front end's entity list. Expected
// ordinates are hand calculations on those positions: the largest magnitude Mv is drawn 450 long.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "analysis/diagrams/tests/drawing_records.h"
#include "analysis/testing/support.h"
#include "common/done_listener.h"
#include "frontend/shapekit/shape_manager.h"

namespace varl::diagrams {
namespace {

using namespace varl::testing;
using test::DecodedRecord;

constexpr double G = 18.0 / 7.0;  // the envelope drawings' text unit
constexpr double U = 4.5;         // the quantity drawing's text unit

struct Point {
    double x = 0, y = 0;
};

// Group bounds 0, 3, 6, 8: groups of the check points 1-3, 4-6 and 7-8, along x at 10 m.
const char* const kPoints = "[[0,0],[10,0],[20,0],[30,0],[40,0],[50,0],[60,0],[70,0]]";
const char* const kBounds = "[0,3,6,8]";
constexpr int kN = 8;

// Per record r (0 Mx .. 6 Md) and check point p (1-based): maximum 100 (r + 1) + p, minimum
// -(50 (r + 1) + p), so each value names its record and point.
double base_max(int r, int p) { return 100.0 * (r + 1) + p; }
double base_min(int r, int p) { return -(50.0 * (r + 1) + p); }

// One combination group's JSON; `value(r, p, &max, &min)` may change a pair.
template <class F>
std::string group_json(F&& change) {
    std::ostringstream out;
    out << "[";
    for (int r = 0; r < 7; ++r) {
        out << (r ? "," : "") << "[";
        for (int p = 1; p <= kN; ++p) {
            double mx = base_max(r, p), mn = base_min(r, p);
            change(r, p, mx, mn);
            out << (p > 1 ? "," : "") << "[" << mx << "," << mn << "]";
        }
        out << "]";
    }
    return out.str() + "]";
}
std::string plain_group() {
    return group_json([](int, int, double&, double&) {});
}

// Writes the fixture; returns the page positions of the check points (index p - 1).
std::vector<Point> write_fixture(const TempProject& p, const std::string& json) {
    const std::string out =
        python_output("analysis/diagrams/tests/group_fixture.py", shell_quoted(p.dir() / "TEMP") + " " + shell_quoted(json));
    std::vector<Point> at;
    std::istringstream in(out);
    for (int k; in >> k;) {
        Point pt;
        in >> pt.x >> pt.y;
        at.push_back(pt);
    }
    return at;
}

std::string envelope_json(const std::string& groups, const std::string& ids = "[1,2,5]", const std::string& extra = "") {
    return std::string("{\"points\":") + kPoints + ",\"bounds\":" + kBounds + ",\"family\":1,\"ids\":" + ids +
           ",\"groups\":[" + groups + "]" + extra + "}";
}

std::set<std::string> graph_files(const TempProject& p) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(p.dir() / "GRAPH")) names.insert(e.path().filename().string());
    return names;
}

std::vector<DecodedRecord> in_layer(const std::vector<DecodedRecord>& all, int layer, int code) {
    std::vector<DecodedRecord> out;
    for (const auto& r : all)
        if (r.layer == layer && r.code == code) out.push_back(r);
    return out;
}

bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-3 * std::max(1.0, std::fabs(b));
}

// A line record (code 2) from a to b (either direction) of the colour and line type.
bool has_segment(const std::vector<DecodedRecord>& lines, Point a, Point b, int colour, int type) {
    for (const auto& l : lines) {
        const auto& f = l.fields;
        if (static_cast<int>(f[4]) != colour || static_cast<int>(f[5]) != type) continue;
        if ((near(f[0], a.x) && near(f[1], a.y) && near(f[2], b.x) && near(f[3], b.y)) ||
            (near(f[0], b.x) && near(f[1], b.y) && near(f[2], a.x) && near(f[3], a.y)))
            return true;
    }
    return false;
}

// The values of the real records (code 14) of a layer, in hundredths.
std::multiset<long> real_values(const std::vector<DecodedRecord>& all, int layer) {
    std::multiset<long> v;
    for (const auto& r : in_layer(all, layer, 14)) v.insert(std::lround(r.fields[5] * 100));
    return v;
}

// The GBK bytes of a drawing's last text record, as hex, read by the independent decoder.
std::string last_text_hex(const std::string& path) {
    return python_code_output("import sys\nsys.path.insert(0, " + shell_quoted(source_file("tools/bgfdump")) +
                              ")\nimport bgfdump\nr = bgfdump.decode(open(" + shell_quoted(path) +
                              ", 'rb').read())\nprint([x for x in r if x['code'] == 12][-1]['text'].hex())\n");
}

std::string gbk_hex(const std::string& utf8) {
    return python_code_output("print(" + shell_quoted(utf8) + ".encode('gbk').hex())\n");
}

// Three combination groups (header 3: 1, 2 and the ultimate 5): three drawings of seven layers and
// the title, the name list, the older drawings of any letter case gone, one done signal.
TEST(EnvelopeProgram, OneDrawingPerCombinationWithSevenLayersAndItsTitle) {
    TempProject p(test_receiver(1));
    write_fixture(p, envelope_json(plain_group() + "," + plain_group() + "," + plain_group()));
    for (const char* old : {"EF007.BGF", "ef004.bgf"}) p.write(std::string("GRAPH/") + old, "old");
    p.write("GRAPH/notes.txt", "kept");
    DoneListener listener(p.receiver());
    const RunResult r = p.run_answered(bin_program("varl-ef"), "ef.groups = 1 2 3\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(listener.receive(std::chrono::seconds(5), 1).size(), 1u);
    EXPECT_EQ(graph_files(p), (std::set<std::string>{"ef001.bgf", "ef002.bgf", "ef003.bgf", "notes.txt"}));
    const std::string list = read_file(p.temp("enve-nam.100"));
    EXPECT_TRUE(list.ends_with(python_code_output("import sys\nsys.stdout.buffer.write('EF001~EF003)\\n'.encode('gbk'))")))
        << list;
    const std::map<std::string, std::string> titles = {{"ef001.bgf", "正常使用极限状态组合 I "},
                                                       {"ef002.bgf", "正常使用极限状态组合II "},
                                                       {"ef003.bgf", "承载能力极限状态       "}};
    for (const auto& [name, title] : titles) {
        const auto records = test::decode_drawing(p.path("GRAPH/" + name));
        EXPECT_EQ(test::of_code(records, 17).size(), 7u) << name;
        EXPECT_EQ(test::of_code(records, 18).size(), 7u) << name;
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().code, 12) << name;
        EXPECT_EQ(last_text_hex(p.path("GRAPH/" + name)), gbk_hex(title)) << name;
        shapekit::CShapeManager m;
        EXPECT_EQ(m.ReadFile(p.path("GRAPH/" + name)), 1) << name << ": " << m.LastError();
        EXPECT_EQ(m.NonFiniteCount(), 0) << name;
    }
}

// Layer 1 draws record 2 (N) under its title, ordinates on the left normal; layer 3 record 1 (Mx)
// mirrored: its positive maxima below the structure line.
TEST(EnvelopeProgram, LayersDrawTheirRecordsAndTheBendingMomentMirrored) {
    TempProject p;
    const std::vector<Point> at = write_fixture(p, envelope_json(plain_group(), "[1]"));
    const RunResult r = p.run_answered(bin_program("varl-ef"), "ef.groups = 1 2 3\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const auto all = test::decode_drawing(p.path("GRAPH/ef001.bgf"));
    for (auto [layer, record, title] : {std::tuple{0, 1, "结构轴力包络图N(kN)"}, {2, 0, "结构竖向弯矩包络图Mx(kN-M)"}}) {
        SCOPED_TRACE(layer);
        std::multiset<long> want;
        for (int q = 1; q <= kN; ++q) {
            want.insert(std::lround(base_max(record, q) * 100));
            want.insert(std::lround(base_min(record, q) * 100));
        }
        EXPECT_EQ(real_values(all, layer), want);
        const auto texts = in_layer(all, layer, 12);
        bool titled = false;
        for (const auto& t : texts) titled = titled || t.text == title;
        EXPECT_TRUE(titled);
    }
    // Layer 1 (not yet moved): Mv = 208, so the maxima line of group 1 starts 201 x 450 / 208
    // above check point 1.
    const double kv = 450.0 / 208.0;
    EXPECT_TRUE(has_segment(in_layer(all, 0, 2), {at[0].x, at[0].y + 201 * kv}, {at[1].x, at[1].y + 202 * kv}, 9, 1));
    // Layer 3: the real of check point 1's maximum 101 lies below the structure line, its minimum
    // -51 above it.
    const double structure_y = in_layer(all, 2, 2).front().fields[1];
    for (const auto& v : in_layer(all, 2, 14)) {
        if (std::lround(v.fields[5]) == 101) {
            EXPECT_LT(v.fields[1], structure_y);
        }
        if (std::lround(v.fields[5]) == -51) {
            EXPECT_GT(v.fields[1], structure_y);
        }
    }
}

// Record 2 (layer 1) with the largest magnitude 1000 (check point 8): a maximum of 0.4 is written
// 0.00 at its axis point; check points 5 and 6 coincide with maxima 500 and 520: 500 alone is
// written; check point 2 with maximum 100 and minimum 60 gets the closing line from its axis
// point to the maximum's ordinate, with minimum -60 the line joining both ordinates.
TEST(EnvelopeProgram, SmallCoincidentAndClosingValues) {
    struct Case {
        double min2;
        bool joined;
    } cases[] = {{60, false}, {-60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min2);
        TempProject p;
        const std::string group = group_json([&](int r, int q, double& mx, double& mn) {
            if (r != 1) return;
            if (q == 8) mx = 1000;
            if (q == 3) mx = 0.4, mn = -0.3;
            if (q == 5) mx = 500;
            if (q == 6) mx = 520;
            if (q == 2) mx = 100, mn = c.min2;
        });
        std::string points = kPoints;
        points.replace(points.find("[50,0]"), 6, "[40,0]");
        const std::string json = std::string("{\"points\":") + points + ",\"bounds\":" + kBounds +
                                 ",\"family\":1,\"ids\":[1],\"groups\":[" + group + "]}";
        const std::vector<Point> at = write_fixture(p, json);
        const RunResult r = p.run_answered(bin_program("varl-ef"), "ef.groups = 1 2 3\n");
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        const auto all = test::decode_drawing(p.path("GRAPH/ef001.bgf"));
        const auto values = real_values(all, 0);
        EXPECT_EQ(values.count(50000), 1u);
        EXPECT_EQ(values.count(52000), 0u);
        bool zero_on_axis = false;
        for (const auto& v : in_layer(all, 0, 14))
            zero_on_axis = zero_on_axis || (v.fields[5] == 0 && near(v.fields[0], at[2].x - G) && near(v.fields[1], at[2].y + G));
        EXPECT_TRUE(zero_on_axis);
        const double kv = 0.45;
        const Point axis = at[1], high = {at[1].x, at[1].y + 100 * kv}, low = {at[1].x, at[1].y + c.min2 * kv};
        const auto lines = in_layer(all, 0, 2);
        EXPECT_EQ(has_segment(lines, high, low, 5, 3), c.joined);
        EXPECT_EQ(has_segment(lines, axis, high, 5, 3), !c.joined);
    }
}

// Answers of the dialogs: refused ones stop (exit 1) naming the line, Cancel ends with exit 2;
// neither leaves a drawing, a name list or a removed older drawing, nor posts the done signal.
TEST(GroupDrawings, RefusedAnswersAndCancelChangeNothing) {
    struct Case {
        const char* program;
        const char* answers;
        int exit_code;
        const char* message;
    } cases[] = {
        {"varl-ef", "", 1, "ef.groups"},
        {"varl-ef", "ef.groups =\n", 1, "ef.groups"},
        {"varl-ef", "ef.groups = 5\n", 1, "line 1"},
        {"varl-ef", "ef.cancel = yes\n", 2, "\"ef\""},
        {"varl-pf", "", 1, "pf.groups"},
        {"varl-pf", "pf.cancel = yes\n", 2, "\"pf\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.answers);
        TempProject p(test_receiver(2));
        write_fixture(p, envelope_json(plain_group(), "[1,2,5]",
                                       ",\"ifchk\":10,\"quantities\":[[1,1],[2,2],[3,3],[4,4],[5,5],[6,6],[7,7],[8,8]]"));
        p.write("GRAPH/ef009.bgf", "old");
        p.write("GRAPH/pf.bgf", "old");
        DoneListener listener(p.receiver());
        const RunResult r = c.answers[0] ? p.run_answered(bin_program(c.program), c.answers) : p.run(bin_program(c.program));
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
        EXPECT_EQ(graph_files(p), (std::set<std::string>{"ef009.bgf", "pf.bgf"}));
        EXPECT_EQ(read_file(p.path("GRAPH/pf.bgf")), "old");
        EXPECT_FALSE(fs::exists(p.temp("enve-nam.100")));
        EXPECT_FALSE(fs::exists(p.temp("pres-nam.100")));
        EXPECT_TRUE(listener.receive(std::chrono::milliseconds(300), 1).empty());
    }
}

// Every file of the project with its bytes, by path inside it, but the answer file and the lock
// file (which holds the last run's process id).
std::map<std::string, std::string> project_bytes(const TempProject& p) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(p.dir())) {
        const std::string name = fs::relative(e.path(), p.dir()).string();
        if (e.is_regular_file() && name != "answers.txt" && name != ".varl.lock") files[name] = read_file(e.path());
    }
    return files;
}

// The paths whose bytes differ between two such maps, or that only one of them holds.
std::vector<std::string> changed_files(const std::map<std::string, std::string>& before,
                                       const std::map<std::string, std::string>& after) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : before) names.insert(name);
    for (const auto& [name, bytes] : after) names.insert(name);
    std::vector<std::string> changed;
    for (const std::string& name : names)
        if (!before.contains(name) || !after.contains(name) || before.at(name) != after.at(name)) changed.push_back(name);
    return changed;
}

// A Cancel after a completed run leaves the project as that run left it: the chain's state (the
// completed record stays, no run noted as begun), the name list and the drawings, byte for byte;
// exit 2, no done signal.
TEST(GroupDrawings, CancelAfterACompletedRunChangesNoByte) {
    const std::string state =
        "VARL-CHAIN-STATE 1\nnext-run 5\ncompleted varl-in 1\ncompleted varl-dd 2 varl-in=1\n"
        "completed varl-cmb 3 varl-in=1 varl-dd=2\ncompleted varl-ps 4 varl-in=1 varl-dd=2 varl-cmb=3\n";
    struct Case {
        const char* program;
        const char* dialog;
        const char* name_list;
    } cases[] = {{"varl-ef", "ef", "enve-nam.100"}, {"varl-pf", "pf", "pres-nam.100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        TempProject p(test_receiver(3));
        write_fixture(p, envelope_json(plain_group(), "[1,2,5]",
                                       ",\"ifchk\":10,\"quantities\":[[1,1],[2,2],[3,3],[4,4],[5,5],[6,6],[7,7],[8,8]]"));
        write_file(p.path(".varl.chain"), state);
        const std::string dialog = c.dialog;
        const RunResult done = p.run_answered(bin_program(c.program), dialog + ".groups = 1\n");
        ASSERT_EQ(done.exit_code, 0) << done.out << done.err;
        ASSERT_TRUE(fs::exists(p.temp(c.name_list)));
        ASSERT_NE(read_file(p.path(".varl.chain")).find("completed " + std::string(c.program)), std::string::npos);
        const std::map<std::string, std::string> before = project_bytes(p);

        DoneListener listener(p.receiver());
        const RunResult r = p.run_answered(bin_program(c.program), dialog + ".cancel = yes\n");
        EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find("\"" + dialog + "\""), std::string::npos) << r.out << r.err;
        EXPECT_EQ(changed_files(before, project_bytes(p)), std::vector<std::string>{});
        EXPECT_TRUE(listener.receive(std::chrono::milliseconds(300), 1).empty());
    }
}

// Groups 2 and 1 chosen in that order, the others' structure not drawn: the values of check points
// 1 to 6 only.
TEST(EnvelopeProgram, ChosenGroupsAloneAreDrawn) {
    TempProject p;
    write_fixture(p, envelope_json(plain_group(), "[1]"));
    const RunResult r = p.run_answered(bin_program("varl-ef"), "ef.groups = 2 1\nef.unchosen = off\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const auto all = test::decode_drawing(p.path("GRAPH/ef001.bgf"));
    std::multiset<long> want;
    for (int q = 1; q <= 6; ++q) {
        want.insert(std::lround(base_max(1, q) * 100));
        want.insert(std::lround(base_min(1, q) * 100));
    }
    EXPECT_EQ(real_values(all, 0), want);
    for (const auto& l : in_layer(all, 0, 2))
        if (static_cast<int>(l.fields[4]) == 6) {
            EXPECT_LE(std::max(l.fields[0], l.fields[2]), 50 * 4500.0 / 70 + 1e-3);
        }
}

// All check points on one point in plan: no scale can draw them; both programs stop (exit 1)
// naming StageForceFile before asking anything, and write nothing.
TEST(GroupDrawings, CheckPointsWithoutExtentStop) {
    const std::string points = "[[5,1],[5,1],[5,1],[5,1],[5,1],[5,1],[5,1],[5,1]]";
    for (const char* program : {"varl-ef", "varl-pf"}) {
        SCOPED_TRACE(program);
        TempProject p;
        write_fixture(p, std::string("{\"points\":") + points + ",\"bounds\":" + kBounds +
                             ",\"family\":1,\"ids\":[1],\"groups\":[" + plain_group() +
                             "],\"ifchk\":10,\"quantities\":[[1,1],[1,1],[1,1],[1,1],[1,1],[1,1],[1,1],[1,1]]}");
        const RunResult r = p.run_answered(bin_program(program), "ef.groups = 1\npf.groups = 1\n");
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find("StageForceFile"), std::string::npos) << r.out << r.err;
        EXPECT_TRUE(graph_files(p).empty());
    }
}

// A component whose values are all 0 has no scale: no envelope or closing line, and every point
// of the chosen groups gets the value 0.00 beside the structure line (at (-G, +-G) from it).
TEST(EnvelopeProgram, AllZeroComponentWritesZerosOnTheStructureLine) {
    TempProject p;
    const std::vector<Point> at = write_fixture(p, envelope_json(group_json([](int r, int, double& mx, double& mn) {
                                                                     if (r == 1) mx = mn = 0;
                                                                 }),
                                                                 "[1]"));
    const RunResult r = p.run_answered(bin_program("varl-ef"), "ef.groups = 1\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const auto all = test::decode_drawing(p.path("GRAPH/ef001.bgf"));
    for (const auto& l : in_layer(all, 0, 2)) EXPECT_NE(static_cast<int>(l.fields[4]), 5);
    std::set<std::pair<long, long>> want, got;
    for (int q = 0; q < 3; ++q)
        for (double side : {1.0, -1.0}) want.insert({std::lround((at[q].x - G) * 100), std::lround((at[q].y + side * G) * 100)});
    for (const auto& v : in_layer(all, 0, 14)) {
        EXPECT_EQ(v.fields[5], 0);
        got.insert({std::lround(v.fields[0] * 100), std::lround(v.fields[1] * 100)});
    }
    EXPECT_EQ(got, want);
}

// A chosen group without check points (its bounds equal), chosen first: the extents start from
// the next chosen group's first point; both drawings are written and read without a non-finite
// value, and their titles lie below the structure line.
TEST(GroupDrawings, AnEmptyGroupChosenFirst) {
    for (const char* program : {"varl-ef", "varl-pf"}) {
        SCOPED_TRACE(program);
        TempProject p;
        const std::vector<Point> at = write_fixture(
            p, std::string("{\"points\":") + kPoints + ",\"bounds\":[0,8,8],\"family\":1,\"ids\":[1],\"groups\":[" +
                   plain_group() + "],\"ifchk\":10,\"quantities\":[[1,1],[2,2],[3,3],[4,4],[5,5],[6,6],[7,7],[8,8]]}");
        const RunResult r = p.run_answered(bin_program(program), "ef.groups = 2 1\npf.groups = 2 1\n");
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        const std::string path = p.path(std::string("GRAPH/") + (std::string(program) == "varl-ef" ? "ef001.bgf" : "pf.bgf"));
        shapekit::CShapeManager m;
        EXPECT_EQ(m.ReadFile(path), 1) << m.LastError();
        EXPECT_EQ(m.NonFiniteCount(), 0);
        const auto texts = in_layer(test::decode_drawing(path), 0, 12);
        ASSERT_FALSE(texts.empty());
        EXPECT_LT(texts.back().fields[1], at[0].y);
    }
}

// StageForceFile with and without its records 4 and 5: the same drawings, byte for byte.
TEST(GroupDrawings, TheOptionalStageForceRecordsChangeNoDrawing) {
    std::map<std::string, std::string> bytes;
    for (const char* counts : {"", ",\"npdis\":2,\"nkeep\":3"}) {
        TempProject p;
        write_fixture(p, envelope_json(plain_group(), "[1]", std::string(counts) +
                                                                 ",\"ifchk\":10,\"quantities\":[[12,8],[6,4],[3,2],[1,1],[2,2],[3,3],[4,4],[5,5]]"));
        ASSERT_EQ(p.run_answered(bin_program("varl-ef"), "ef.groups = 1 3\n").exit_code, 0);
        ASSERT_EQ(p.run_answered(bin_program("varl-pf"), "pf.groups = 1 3\n").exit_code, 0);
        for (const char* name : {"ef001.bgf", "pf.bgf"}) {
            const std::string b = read_file(p.path(std::string("GRAPH/") + name));
            if (counts[0] == 0) bytes[name] = b;
            else EXPECT_EQ(b, bytes[name]) << name;
        }
    }
}

std::string quantity_json(int ifchk, const std::string& quantities) {
    return std::string("{\"points\":") + kPoints + ",\"bounds\":" + kBounds + ",\"ifchk\":" + std::to_string(ifchk) +
           ",\"quantities\":" + quantities + "}";
}

// Check point 1: top 12 and bottom 8, the largest 12: the top ordinate 450 left of the chain (up,
// the chain running along +x), the bottom one 300 right of it; 12 left-justified, 8
// right-justified, each at (-1.7 U, +-3 U) from its ordinate.
TEST(QuantityProgram, TopLeftAndBottomRightOfTheChain) {
    TempProject p(test_receiver(3));
    const std::vector<Point> at = write_fixture(p, quantity_json(10, "[[12,8],[6,4],[3,2],[1,1],[2,2],[3,3],[4,4],[5,5]]"));
    DoneListener listener(p.receiver());
    const RunResult r = p.run_answered(bin_program("varl-pf"), "pf.groups = 1\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(listener.receive(std::chrono::seconds(5), 1).size(), 1u);
    const auto all = test::decode_drawing(p.path("GRAPH/pf.bgf"));
    EXPECT_TRUE(test::of_code(all, 17).empty());
    const auto lines = test::of_code(all, 2);
    const Point axis = at[0], top = {at[0].x, at[0].y + 450}, bottom = {at[0].x, at[0].y - 300};
    EXPECT_TRUE(has_segment(lines, axis, top, 5, 3));
    EXPECT_TRUE(has_segment(lines, axis, bottom, 5, 3));
    bool twelve = false, eight = false;
    for (const auto& n : test::of_code(all, 13)) {
        const auto& f = n.fields;
        twelve = twelve || (f[5] == 12 && f[6] == 0 && near(f[0], top.x - 1.7 * U) && near(f[1], top.y + 3 * U));
        eight = eight || (f[5] == 8 && f[6] == 2 && near(f[0], bottom.x - 1.7 * U) && near(f[1], bottom.y - 3 * U));
    }
    EXPECT_TRUE(twelve);
    EXPECT_TRUE(eight);
    EXPECT_EQ(read_file(p.temp("pres-nam.100")),
              python_code_output("import sys\nsys.stdout.buffer.write(' 钢束用量示意图(文件名:PF)\\n'.encode('gbk'))"));
    shapekit::CShapeManager m;
    EXPECT_EQ(m.ReadFile(p.path("GRAPH/pf.bgf")), 1) << m.LastError();
    EXPECT_EQ(m.NonFiniteCount(), 0);
}

// varl-ps's quantities are drawn only when the chain's state records its last run as completed,
// with the runs it read still standing; the file being there is not enough. Refused: exit 1
// naming varl-ps, no drawing, no done signal.
TEST(QuantityProgram, OnlyACompletedEstimateIsDrawn) {
    const std::string head = "VARL-CHAIN-STATE 1\nnext-run 5\ncompleted varl-in 1\ncompleted varl-dd 2 varl-in=1\n";
    struct Case {
        const char* name;
        std::string state;  // the chain's state, written from its layout
        const char* refusal;  // in the message; "" when drawn
    } cases[] = {
        {"completed", head + "completed varl-ps 4 varl-in=1 varl-dd=2\n", ""},
        {"killed (begun, never completed)", head + "begun varl-ps 4 varl-in=1 varl-dd=2\n", "did not complete"},
        {"never run since the state began", head, "no completed run"},
        // The list of the runs it read cut short: varl-dd completed before it began, yet goes unnamed.
        {"its earlier runs cut from the record", head + "completed varl-ps 4 varl-in=1\n", "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p(test_receiver(static_cast<int>(&c - cases)));
        write_fixture(p, quantity_json(10, "[[12,8],[6,4],[3,2],[1,1],[2,2],[3,3],[4,4],[5,5]]"));
        write_file(p.path(".varl.chain"), c.state);
        DoneListener listener(p.receiver());
        const RunResult r = p.run_answered(bin_program("varl-pf"), "pf.groups = 1\n");
        const bool drawn = c.refusal[0] == 0;
        EXPECT_EQ(r.exit_code, drawn ? 0 : 1) << r.out << r.err;
        EXPECT_EQ(fs::exists(p.path("GRAPH/pf.bgf")), drawn);
        EXPECT_EQ(listener.receive(std::chrono::milliseconds(drawn ? 5000 : 300), 1).size(), drawn ? 1u : 0u);
        if (!drawn) {
            EXPECT_NE(r.err.find("ReinforcementFigureFile"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("varl-ps"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
        }
    }
}

// IFCHK: 10 (areas) and -10 (tendon counts) draw; 1 (checks, no estimate) stops with the message,
// exit 1, no drawing and no done signal.
TEST(QuantityProgram, OnlyAnEstimateIsDrawn) {
    for (int w : {10, -10, 1}) {
        SCOPED_TRACE(w);
        TempProject p(test_receiver(4));
        write_fixture(p, quantity_json(w, "[[12,8],[6,4],[3,2],[1,1],[2,2],[3,3],[4,4],[5,5]]"));
        DoneListener listener(p.receiver());
        const RunResult r = p.run_answered(bin_program("varl-pf"), "pf.groups = 1 2\n");
        const bool drawn = w != 1;
        EXPECT_EQ(r.exit_code, drawn ? 0 : 1) << r.out << r.err;
        EXPECT_EQ(fs::exists(p.path("GRAPH/pf.bgf")), drawn);
        EXPECT_EQ(listener.receive(std::chrono::milliseconds(drawn ? 5000 : 300), 1).size(), drawn ? 1u : 0u);
        if (!drawn) {
            EXPECT_TRUE(has_line(split_lines(r.out), "本计算题目没有要求进行钢筋估算")) << r.out;
        }
    }
}

// All quantities 0, values not written: the chain (colour 6) and the title with its underline and
// bar, nothing else.
TEST(QuantityProgram, NoQuantityDrawsTheChainAndTheTitleOnly) {
    TempProject p;
    write_fixture(p, quantity_json(0, "[[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0],[0,0]]"));
    const RunResult r = p.run_answered(bin_program("varl-pf"), "pf.groups = 1 2 3\npf.values = off\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const auto all = test::decode_drawing(p.path("GRAPH/pf.bgf"));
    int chain = 0, title = 0, other = 0;
    for (const auto& rec : all) {
        if (rec.code == 2 && rec.fields[4] == 6) ++chain;
        else if ((rec.code == 12 && rec.text == "钢束用量估算简图") || (rec.code == 2 && rec.fields[4] == 9) || rec.code == 6) ++title;
        else ++other;
    }
    EXPECT_GT(chain, 0);
    EXPECT_EQ(title, 3);
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace varl::diagrams
