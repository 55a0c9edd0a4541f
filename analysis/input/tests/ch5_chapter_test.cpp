// Chapter 5 read in-process on hand-made models: the echo, the section files, SectionFigureFile,
// the ModelFile segment, the drawing data, and every fatal case of the chapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/runtime/format.h"
#include "ch5_fixture.h"

namespace varl::input::test {
namespace {

// A three-span deck (nodes 1..4 at Z = 0, 10, 20, 30, level 0) on two piers from nodes 5 and 6
// (8 m below nodes 2 and 3). Girder type 1 is used straight (element 1) and curved (element 2,
// R = 500); girder type 2 curved (element 2) and straight (element 3); type 3 is a box pier
// (element 4), type 4 a solid pier (element 5).
SmallModel bridge() {
    SmallModel sm;
    sm.z = {0, 10, 20, 30, 10, 20};
    sm.y = {0, 0, 0, 0, -8, -8};
    sm.elems = {{1, 2, 1, 1, 1.0e10f},
                {2, 3, 1, 2, 500.0f},
                {3, 4, 2, 2, 1.0e10f},
                {5, 2, 3, 3, 1.0e10f},
                {6, 3, 4, 4, 1.0e10f}};
    sm.deck = {1, 2, 3, 4};
    return sm;
}

// One-cell box girder: half outline (0,0) (2,0) (2,1.7) (2.8,1.85) (3,1.85) (3,2) (0,2), cell
// (0,1.75) (1.4,1.75) (1.7,1.6) (1.7,0.35) (1.5,0.2) (0,0.2).
const char* const kGirder =
    "2 0 2 1.7 2.8 1.85 3.0 1.85 3.0 2.0 0 2.0 0 1.75 1.4 1.75 1.7 1.6 1.7 0.35 1.5 0.2 0 0.2\n";
// Box pier 2 x 1.5 with a cell of 1.4 x 0.9 (corners cut 0.1 x 0.1).
const char* const kBoxPier = "1 0 1 1.5 0 1.5 0 1.2 0.6 1.2 0.7 1.1 0.7 0.4 0.6 0.3 0 0.3\n";

std::string all_kinds_text() {
    return std::string("2 1 1\n") + kGirder + "0.05\n" + kGirder + "0.0\n" + kBoxPier + "1.0 2.0\n" +
           "2 0 2 2.0 0 2.0 0 1.75 1.4 1.75 1.7 1.6 1.7 0.35 1.5 0.2 0 0.2 0.3\n";
}

using varl::test::has_line;

// Hand values of the box girder (shoelace sums of the half outline, doubled): half area
// 4.21 - 2.5975 = 1.6125, A = 3.225; centroid 0.8405 below the top; Ix = 1.89949; Iy = 8.30622.
constexpr float kGirderA = 3.225f, kGirderYo = 0.840543f, kGirderIx = 1.899493f;
// Effective top flange width: the web centre line midway between the outer face x = 2 and the
// inner face x = 1.7 gives D3 = 3.7; G = 0.3, cantilever area C = 0.21 at D6 = 0.25 gives
// R = 1.68 < G + W - D3 = 2.6, so D2 = D3 + G + R = 5.68.
constexpr float kGirderD2 = 5.68f;

TEST(Chapter5, AllSectionKinds) {
    Chapter5Project p;
    p.set_model(bridge(), 4, 1);
    ASSERT_FALSE(p.run(all_kinds_text()));
    EXPECT_EQ(p.ncell, 1);

    // Renumbering: type 1 opens 1 (R 1e10) and 2 (R 500), type 2 opens 3 (R 500) and 4 (1e10); the
    // box pier becomes 5 and the solid pier 6.
    EXPECT_EQ(p.state.control.nsect, 6);
    const SectionTables& t = p.state.sections;
    EXPECT_EQ(t.nsect_girder, 4);
    EXPECT_EQ(t.nsect_box, 1);
    EXPECT_EQ(t.nsect_solid, 1);
    EXPECT_EQ(t.box_last, 5);
    EXPECT_EQ(p.state.model.end_sections, (std::vector<std::int32_t>{1, 1, 2, 3, 4, 4, 5, 5, 6, 6}));
    EXPECT_EQ(t.end_sections_entered, (std::vector<std::int32_t>{1, 1, 1, 2, 2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(t.nsect_entered, 4);

    // SectionGeometryFile: one record of 53 reals per girder and box-pier type; SectionPropertyFile:
    // 36 reals per girder and box-pier type, 8 for the solid pier, 36 for the diaphragm.
    const auto geo = p.records("1-2.003");
    ASSERT_EQ(geo.size(), 5u);
    for (const auto& r : geo) EXPECT_EQ(r.size(), 53u);
    const auto prop = p.records("1-2.004");
    ASSERT_EQ(prop.size(), 7u);
    for (int k : {0, 1, 2, 3, 4, 6}) EXPECT_EQ(prop[static_cast<std::size_t>(k)].size(), 36u) << k;
    EXPECT_EQ(prop[5].size(), 8u);
    // Girder records: A in item 1, D2 in item 23, ex1 last (0.05 for the types of entered type 1).
    EXPECT_NEAR(as_real(prop[0][0]), kGirderA, 1e-5);
    EXPECT_NEAR(as_real(prop[0][22]), kGirderD2, 1e-5);
    EXPECT_FLOAT_EQ(as_real(prop[0][35]), 0.05f);
    EXPECT_FLOAT_EQ(as_real(prop[1][35]), 0.05f);
    EXPECT_FLOAT_EQ(as_real(prop[2][35]), 0.0f);
    // Solid pier 1 x 2: A = 2, Ix = 1 * 8 / 12, Iy = 2 / 12, J = 0.229 * 2 * 1, Wt = 0.246 * 2,
    // gamma = 0.796 (side ratio 2), H, B.
    const float solid[8] = {2.0f, 0.666667f, 0.166667f, 0.458f, 0.492f, 0.796f, 2.0f, 1.0f};
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(as_real(prop[5][static_cast<std::size_t>(k)]), solid[k], 1e-5) << k;
    for (const auto& r : prop)
        for (auto w : r) EXPECT_TRUE(std::isfinite(as_real(w)));

    // Levels: every girder type has Yo = 0.8405 and the box pier 0.75 (its centre), the solid H/2.
    for (int s = 1; s <= 4; ++s) EXPECT_NEAR(t.yo(s), kGirderYo, 1e-5);
    EXPECT_NEAR(t.yo(5), 0.75f, 1e-6);
    EXPECT_FLOAT_EQ(t.yo(6), 1.0f);

    // ModelFile segment: end types, counts, (Z, Y) per node, YR per node.
    const auto w = p.model_words();
    ASSERT_EQ(w.size(), 10u + 4u + 12u + 6u);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(as_int(w[static_cast<std::size_t>(k)]), p.state.model.end_sections[static_cast<std::size_t>(k)]);
    EXPECT_EQ(as_int(w[10]), 4);
    EXPECT_EQ(as_int(w[11]), 1);
    EXPECT_EQ(as_int(w[12]), 1);
    EXPECT_EQ(as_int(w[13]), 1);
    const float y_expect[6] = {kGirderYo, kGirderYo, kGirderYo, kGirderYo, -8, -8};
    const float yr_expect[6] = {-kGirderYo, -kGirderYo, -kGirderYo, -kGirderYo, -8, -8};
    for (int n = 0; n < 6; ++n) {
        EXPECT_FLOAT_EQ(as_real(w[14 + 2 * static_cast<std::size_t>(n)]),
                        bridge().z[static_cast<std::size_t>(n)]);
        EXPECT_NEAR(as_real(w[15 + 2 * static_cast<std::size_t>(n)]), y_expect[n], 1e-5) << n;
        EXPECT_NEAR(as_real(w[26 + static_cast<std::size_t>(n)]), yr_expect[n], 1e-5) << n;
    }

    // SectionFigureFile: counts as entered, end types as entered, 2 girder records of 24 reals, one
    // box-pier record of 24 reals with points 4..6 at point 3, one solid record.
    const auto fig = p.records("in_fig.sec");
    ASSERT_EQ(fig.size(), 6u);
    EXPECT_EQ(fig[0], (std::vector<std::uint32_t>{4, 2, 1, 1, 13}));
    EXPECT_EQ(fig[1].size(), 10u);
    EXPECT_EQ(as_int(fig[1][3]), 2);
    EXPECT_EQ(fig[2].size(), 24u);
    EXPECT_EQ(fig[3].size(), 24u);
    ASSERT_EQ(fig[4].size(), 24u);
    const float pier_rec[24] = {1, 0,   1,   1.5, 1,   1.5, 1,   1.5, 1,   1.5, 0, 1.5,
                                0, 1.2, 0.6, 1.2, 0.7, 1.1, 0.7, 0.4, 0.6, 0.3, 0, 0.3};
    for (int k = 0; k < 24; ++k)
        EXPECT_FLOAT_EQ(as_real(fig[4][static_cast<std::size_t>(k)]), pier_rec[k]) << k;
    ASSERT_EQ(fig[5].size(), 2u);
    EXPECT_FLOAT_EQ(as_real(fig[5][1]), 2.0f);

    // Drawing data. DM1: NPOIN, NELEM, NSTAGE, Hmax, radii.
    const auto dm = p.records("in-d-fig.005");
    ASSERT_EQ(dm.size(), 7u);
    ASSERT_EQ(dm[0].size(), 4u + 5u);
    EXPECT_EQ(as_int(dm[0][0]), 6);
    EXPECT_EQ(as_int(dm[0][1]), 5);
    EXPECT_EQ(as_int(dm[0][2]), 2);
    EXPECT_NEAR(as_real(dm[0][3]), kGirderD2, 1e-5);
    EXPECT_FLOAT_EQ(as_real(dm[0][5]), 500.0f);
    EXPECT_NEAR(as_real(dm[1][1]), -kGirderYo, 1e-5);  // -Y of node 1
    EXPECT_FLOAT_EQ(as_real(dm[1][9]), 8.0f);          // -Y of node 5
    EXPECT_EQ(dm[2], (std::vector<std::uint32_t>{1, 2, 2, 3, 3, 4, 5, 2, 6, 3}));
    EXPECT_NEAR(as_real(dm[3][0]), kGirderYo, 1e-5);  // -YR of node 1
    EXPECT_EQ(dm[4], (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(dm[5], (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(dm[6], (std::vector<std::uint32_t>{1, 2, 3, 4}));
    // SK1 / SK2: deck element 1 from the entered levels with the box depth 2; the box pier
    // (depth 1.5) rising from Y -8 to the raised node 2; the solid pier (depth H = 2).
    const auto sk = p.records("in-d-fig.004");
    ASSERT_EQ(sk.size(), 2u);
    ASSERT_EQ(sk[0].size(), 20u);
    ASSERT_EQ(sk[1].size(), 20u);
    const float a[20] = {0,  0,  10,     10,    10,     10,    20, 20, 20, 20,
                         30, 30, 10.75f, 9.25f, 10.75f, 9.25f, 21, 19, 21, 19};
    const float nb[20] = {0, -2, 0, -2, 0,          -2,         0, -2, 0,          -2,
                          0, -2, 8, 8,  -kGirderYo, -kGirderYo, 8, 8,  -kGirderYo, -kGirderYo};
    for (int k = 0; k < 20; ++k) {
        EXPECT_FLOAT_EQ(as_real(sk[0][static_cast<std::size_t>(k)]), a[k]) << k;
        EXPECT_NEAR(as_real(sk[1][static_cast<std::size_t>(k)]), nb[k], 1e-5) << k;
    }

    // The echo.
    const auto lines = p.report_lines_utf8();
    EXPECT_TRUE(has_line(lines, " 5.1 主梁截面类型数,实心墩截面类型数及主梁截面形式代码"));
    EXPECT_TRUE(has_line(lines, "  NSECT_GIRDER  NSECT_SOLID     NCELL"));
    EXPECT_TRUE(has_line(lines, "           2           1           1"));
    EXPECT_TRUE(has_line(lines, " ISECT=    2"));
    EXPECT_TRUE(has_line(lines, "   I       X1            Y1"));
    EXPECT_TRUE(has_line(lines, "  12         0.000         0.200"));
    EXPECT_TRUE(has_line(lines, " ex1=    0.0500"));
    // One property line per entered girder type (its first curvature), and the box pier.
    EXPECT_TRUE(has_line(lines, "   1       0.8405       3.2250       1.8995       8.3062"));
    EXPECT_TRUE(has_line(lines, "   2       0.8405       3.2250       1.8995       8.3062"));
    EXPECT_TRUE(has_line(lines, "   3       0.7500       1.7600       0.4809       0.8031"));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("   1       0.8405", 0) == 0; }),
              1);
    EXPECT_TRUE(has_line(lines, " 5.3 箱形墩截面几何尺寸"));
    EXPECT_TRUE(has_line(lines, " ISECT=           3"));
    EXPECT_TRUE(has_line(lines, " 5.4 实心墩截面几何尺寸"));
    EXPECT_TRUE(has_line(lines, "     B              H"));
    EXPECT_TRUE(has_line(lines, "          1.000          2.000"));
    EXPECT_TRUE(has_line(lines, " ISECT       A           Ix           Iy"));
    EXPECT_TRUE(has_line(lines, "   4       2.0000       0.6667       0.1667"));
    EXPECT_TRUE(has_line(lines, "                     ****  新旧截面几何类型号对照 ****"));
    EXPECT_TRUE(has_line(lines, "旧编号ISECT(用户输入的编号)   新编号ISECT1(程序重编的编号)"));
    // Old, new: 1 1, 1 2, 2 3, 2 4, 3 5, 4 6.
    const int pairs[6][2] = {{1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}, {4, 6}};
    for (const auto& pr : pairs) {
        EXPECT_TRUE(has_line(lines, fformat("(I15,15X,I15)", {pr[0], pr[1]}))) << pr[0] << " " << pr[1];
    }
    // Diaphragm: Y7 - Y3 = 0 goes to point 16, the echo lists points 1-3 and 7-13 numbered 0..9.
    EXPECT_TRUE(has_line(lines, " 5.5 横隔板几何尺寸"));
    EXPECT_TRUE(has_line(lines, " IDIA=    1"));
    EXPECT_TRUE(has_line(lines, "  I      X1            Y1"));
    EXPECT_TRUE(has_line(lines, "   9         0.000         0.200"));
    EXPECT_TRUE(has_line(lines, " THICK=         0.300"));
    EXPECT_FALSE(has_line(lines, "  10         0.000         0.200"));
}

// Voided slabs read 15 values (X9 without Y9) and keep the girder renumbering; free outlines read
// NCELL - 101 points and a torsion constant, are not renumbered, and keep no ex1.
TEST(Chapter5, SlabAndFreeOutlineForms) {
    SmallModel sm;
    sm.z = {0, 10, 20};
    sm.y = {0, 0, 0};
    sm.elems = {{1, 2, 1, 1, 1.0e10f}, {2, 3, 1, 1, 300.0f}};
    sm.deck = {1, 2, 3};
    {
        Chapter5Project p;
        p.set_model(sm, 1, 0);
        // Slab 2 x 0.8 (half 1.0) with 2 voids of diameter 0.4 at spacing 0.9, 0.4 below the top.
        ASSERT_FALSE(p.run("1 0 -2\n1.0 0 1.0 0.8 1.0 0.8 1.0 0.8 1.0 0.8 0 0.8 0.9 0.4 0.4\n0.0\n"));
        EXPECT_EQ(p.state.control.nsect, 2);  // two radii
        const auto fig = p.records("in_fig.sec");
        ASSERT_EQ(fig.size(), 3u);
        EXPECT_EQ(fig[0], (std::vector<std::uint32_t>{1, 1, 0, static_cast<std::uint32_t>(-2), 9}));
        EXPECT_EQ(fig[2].size(), 15u);
        // A = 1.6 - 2 * pi 0.2^2 (0.785398163 * 0.16 each).
        const auto prop = p.records("1-2.004");
        ASSERT_EQ(prop.size(), 2u);
        EXPECT_NEAR(as_real(prop[0][0]), 1.6f - 2 * 0.785398163f * 0.16f, 1e-5);
        // Yo of a symmetric slab with voids at mid-depth: 0.4; deck nodes rise by it.
        EXPECT_NEAR(p.state.model.y[1], 0.4f, 1e-5);
    }
    {
        Chapter5Project p;
        p.set_model(sm, 1, 0);
        // Free outline of 5 points: 4 read ((0,0) implied), closing point 5 at the origin; a
        // trapezoid (0,0) (1,0) (1.5,1) (0,1): half area 1.25, A = 2.5.
        ASSERT_FALSE(p.run("1 0 105\n1.0 0 1.5 1.0 0 1.0\n0.75\n0.3\n"));
        EXPECT_EQ(p.state.control.nsect, 1);
        EXPECT_EQ(p.state.model.end_sections, (std::vector<std::int32_t>{1, 1, 1, 1}));
        const auto fig = p.records("in_fig.sec");
        EXPECT_EQ(fig[0][4], 4u);  // NPTU
        EXPECT_EQ(fig[2].size(), 6u);
        const auto prop = p.records("1-2.004");
        ASSERT_EQ(prop.size(), 1u);
        EXPECT_NEAR(as_real(prop[0][0]), 2.5f, 1e-6);
        EXPECT_FLOAT_EQ(as_real(prop[0][3]), 0.75f);  // P8 = J
        EXPECT_FLOAT_EQ(as_real(prop[0][35]), 0.0f);  // ex1 not kept
        EXPECT_TRUE(has_line(p.report_lines_utf8(), " ex1=    0.3000"));
        // Element outline depth: the highest point, 1.0.
        const auto sk = p.records("in-d-fig.004");
        EXPECT_FLOAT_EQ(as_real(sk[1][1]), -1.0f);
    }
}

// Diaphragms under girders without cells (a slab, a free outline) have no plates to idealise: they
// get the properties their outline allows, never a failure or a value that is not a number. A
// slab's diaphragm reads point 7; under a free outline of 5 points no point beyond 3 is read, and
// point 7 takes the level of point 3. Either way the outline is the rectangle 2 x 0.8: A = 1.6.
TEST(Chapter5, DiaphragmsUnderGirdersWithoutCells) {
    SmallModel sm;
    sm.z = {0, 10};
    sm.y = {0, 0};
    sm.elems = {{1, 2, 1, 1, 1.0e10f}};
    sm.deck = {1, 2};
    const std::string cases[] = {
        "1 0 0\n1.0 0 1.0 0.8 1.0 0.8 1.0 0.8 1.0 0.8 0 0.8\n0\n1.0 0 1.0 0.8 0 0.8 0.25\n",
        "1 0 105\n1.0 0 1.0 0.8 0 0.8\n0.1\n0\n1.0 0 1.0 0.8 0.25\n",
    };
    for (const std::string& text : cases) {
        Chapter5Project p;
        p.set_model(sm, 1, 1);
        const auto stop = p.run(text);
        ASSERT_FALSE(stop) << stop->message << p.report_utf8();
        const auto prop = p.records("1-2.004");
        ASSERT_EQ(prop.size(), 2u);
        ASSERT_EQ(prop[1].size(), 36u);
        EXPECT_NEAR(as_real(prop[1][0]), 1.6f, 1e-6) << text;
        for (auto w : prop[1]) EXPECT_TRUE(std::isfinite(as_real(w)));
        EXPECT_EQ(p.records("1-2.003").size(), 1u);  // no geometry record for the diaphragm
        EXPECT_TRUE(has_line(p.report_lines_utf8(), " THICK=         0.250"));
    }
}

// An old-format file has no ex1 line; sections 5.3 to 5.5 are absent without their types.
TEST(Chapter5, OldFormatWithoutPiersOrDiaphragms) {
    SmallModel sm;
    sm.z = {0, 10};
    sm.y = {0, 0};
    sm.elems = {{1, 2, 1, 1, 1.0e10f}};
    sm.deck = {1, 2};
    Chapter5Project p;
    p.set_model(sm, 2, 0, /*version_flag=*/0);
    // Type 2 is used by no element: it still gets one new number (computed straight).
    ASSERT_FALSE(p.run(std::string("2 0 1\n") + kGirder + kGirder));
    EXPECT_EQ(p.state.control.nsect, 2);
    EXPECT_EQ(p.records("1-2.003").size(), 2u);
    const std::string rep = p.report_utf8();
    EXPECT_EQ(rep.find("ex1="), std::string::npos);
    EXPECT_EQ(rep.find("5.3"), std::string::npos);
    EXPECT_EQ(rep.find("5.4"), std::string::npos);
    EXPECT_EQ(rep.find("5.5"), std::string::npos);
}

TEST(Chapter5, CoincidentNodesWarnOncePerPair) {
    SmallModel sm;
    sm.z = {0, 10, 0, 10, 5};
    sm.y = {0, 0, 0, 0, 3};
    sm.elems = {{1, 2, 1, 1, 1.0e10f}, {3, 5, 1, 1, 1.0e10f}, {5, 4, 1, 1, 1.0e10f}};
    sm.deck = {};
    Chapter5Project p;
    p.set_model(sm, 1, 0, 0);
    ASSERT_FALSE(p.run(std::string("1 0 1\n") + kGirder));
    const auto lines = p.report_lines_utf8();
    EXPECT_TRUE(has_line(lines, " ???警告: 节点   3 与节点   1 坐标相同"));
    EXPECT_TRUE(has_line(lines, " ???警告: 节点   4 与节点   2 坐标相同"));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("坐标相同") != std::string::npos; }),
              2);
    EXPECT_EQ(p.state.warning_flag, 1);
}

// ---- fatal cases ---------------------------------------------------------------------------------

struct FatalCase {
    const char* name;
    std::string text;
    int nsect = 4;
    int ndiatp = 1;
    void (*change)(SmallModel&) = nullptr;
    const char* expect;  // a part of the report's last line (UTF-8)
};

// Test names show the case name only.
void PrintTo(const FatalCase& c, std::ostream* os) {
    *os << c.name;
}

// Element 5 joins node 5 to node 6, which lies at node 5's place.
void zero_length(SmallModel& sm) {
    sm.z[5] = 10;
    sm.elems[4] = {5, 6, 4, 4, 1.0e10f};
}
// Node 7 is a deck node at no element.
void orphan_deck(SmallModel& sm) {
    sm.z.push_back(40);
    sm.y.push_back(0);
    sm.deck = {1, 2, 3, 4, 7};
}

std::vector<FatalCase> fatal_cases() {
    const std::string rest = std::string(kGirder) + "0\n" + kGirder + "0\n" + kBoxPier + "1 2\n" +
                             "2 0 2 2.0 0 2.0 0 1.75 1.4 1.75 1.7 1.6 1.7 0.35 1.5 0.2 0 0.2 0.3\n";
    return {
        {"UndefinedForm", "2 1 5\n" + rest, 4, 1, nullptr, "NCELL=5无定义"},
        {"FreeOutlineBeyondTable", "2 1 171\n" + rest, 4, 1, nullptr, "轮廓点数71应在3至70之间"},
        {"FreeOutlineTooFewPoints", "2 1 102\n" + rest, 4, 1, nullptr, "轮廓点数2应在3至70之间"},
        {"CountsAboveNsect", "3 2 1\n" + rest, 4, 1, nullptr, "两者之和不应大于截面类型总数NSECT=4"},
        {"NegativeCount", "-1 1 1\n" + rest, 4, 1, nullptr, "应不小于0"},
        {"TypesAndDiaphragmsBeyondTable", "2 1 1\n" + rest, 4, 997, nullptr, "之和超过1000"},
        {"RenumberingBeyondTable", "2 1 1\n" + rest, 4, 995, nullptr, "按曲率重新编号后的主梁截面类型数超过"},
        {"ZeroLengthElement", "2 1 1\n" + rest, 4, 1, zero_length,
         "单元   5长度为0.0000m, 小于静力分析可取的最短单元长度0.001m. 两端节点号为:   5     6"},
        {"DeckNodeWithoutDeckElement", "2 1 1\n" + rest, 4, 1, orphan_deck, "桥面节点   7不是任何桥面单元"},
        // A girder whose outer web is horizontal (Y3 = Y2) has no web slope.
        {"FlatWeb",
         "2 1 1\n2 0 2 0 2.8 1.85 3.0 1.85 3.0 2.0 0 2.0 0 1.75 1.4 1.75 1.7 1.6 1.7 0.35 1.5 0.2 0 "
         "0.2\n0\n" +
             rest,
         4, 1, nullptr, "截面类型 1"},
        {"SolidPierWithoutWidth",
         "2 1 1\n" + std::string(kGirder) + "0\n" + kGirder + "0\n" + kBoxPier + "0 2\n", 4, 1, nullptr,
         "错误!"},
        {"EndOfData", "2 1 1\n" + std::string(kGirder) + "0\n", 4, 1, nullptr, "意外结束"},
        {"NotANumber", "2 1 1\n2 0 2 1.7 2.8 abc\n", 4, 1, nullptr, "不是合法的数值"},
    };
}

class Chapter5Fatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(Chapter5Fatal, EndsTheRunWithAMessage) {
    const FatalCase& fc = GetParam();
    SmallModel sm = bridge();
    if (fc.change) fc.change(sm);
    Chapter5Project p;
    p.set_model(sm, fc.nsect, fc.ndiatp);
    const std::optional<RunStop> stop = p.run(fc.text);
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->exit_code, 1);
    EXPECT_FALSE(stop->post_done);
    const auto lines = p.report_lines_utf8();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(" xxx错误!"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(fc.expect), std::string::npos) << lines.back();
    // Nothing that is not a number was written to the section files.
    for (const char* f : {"1-2.003", "1-2.004"})
        for (const auto& r : p.records(f))
            for (auto w : r) EXPECT_TRUE(std::isfinite(as_real(w)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Chapter5Fatal, ::testing::ValuesIn(fatal_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varl::input::test
