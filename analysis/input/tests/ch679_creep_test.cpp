// Chapter 7 read in-process from a clean copy: the echo and the ModelFile words for a table rule
// and for the formula rule (whose mean concrete strength compares the modulus in MPa), the mean
// notional size over girder and box-pier outlines, the zero case, and the fatal switch values.
//
// Expected values are worked by hand (and the formula values with numpy):
//   rectangle half outline 1 x 1 with its top on the axis: u = 2 (1 + 0.5 + 0.5 + 0.5 + 0.5) = 6,
//   A = 2, h = 4 / 6; humidity tables at M = 0.8 (humid), h >= 0.6, 6 < To <= 60: φ = 1.9,
//   εcs = 0.00021; K1 = (0.9 - 0.8) 5 + 1 = 1.5, K2 = 5 - 0.1 17.5 = 3.25.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/input/chapters_6_9.h"
#include "analysis/input/control.h"
#include "analysis/input/model.h"
#include "analysis/input/tests/ch679_fixture.h"

namespace varl::input {
namespace {

using test::as_int;
using test::as_real;
using test::ChapterRun;

SectionOutline outline_of(const std::vector<std::pair<float, float>>& points) {
    SectionOutline o;
    for (std::size_t k = 0; k < points.size(); ++k)
        o.set(static_cast<int>(k) + 1, points[k].first, points[k].second);
    return o;
}

// Girder type 1: a standard 7-point outline of a 2 x 1 rectangle (half width 1).
CreepSectionInput rectangle_girder() {
    CreepSectionInput s;
    s.nsect_girder = 1;
    s.box_last = 1;
    s.ncell = 0;
    s.npt = 7;
    s.outline = {outline_of({{0, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {1, 1}, {0.5f, 1}, {0, 1}})};
    s.area = {2.0f};
    return s;
}

// Girder type 1: a free outline of 10 points (NCELL 110), the same rectangle walked in nine points
// and closed at the origin: every edge off the axis counts in full, 1 + 5 x 0.2 + 0.5 + 0.5 = 3,
// u = 6, h = 4 / 6 (taken as a standard outline, edge 7-8 would drop out and edge 8-9 be weighted:
// u = 4.5). Box-pier type 2: outer 4 x 2 (half 2 x 2), edges 2 + 1 + 1 + 0 + 1 + 1 = 6;
// cell 3 x 1 (half 1.5 x 1), inner edges 1.5 + 1 + 1.5 = 4 weighted by uk = 0.5; u = 2 (6 + 2) =
// 16, A = 8 - 3 = 5, h = 10 / 16. Mean h = (4 / 6 + 10 / 16) / 2 = 0.6458333.
CreepSectionInput free_girder_and_box_pier() {
    CreepSectionInput s;
    s.nsect_girder = 1;
    s.box_last = 2;
    s.ncell = 110;
    s.npt = 10;
    s.outline = {
        outline_of(
            {{0, 0}, {1, 0}, {1, 0.2f}, {1, 0.4f}, {1, 0.6f}, {1, 0.8f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0}}),
        outline_of({{0, 0},
                    {2, 0},
                    {2, 1},
                    {2, 2},
                    {2, 2},
                    {1, 2},
                    {0, 2},
                    {0, 0.5f},
                    {1.5f, 0.5f},
                    {1.5f, 1.5f},
                    {0, 1.5f},
                    {0, 1.5f},
                    {0, 1.5f}}),
    };
    s.area = {2.0f, 5.0f};
    return s;
}

// Three elements: two of a C40 concrete (E = 34500 MPa, held as 3.45E7 kPa) and one of steel
// (E = 206000 MPa): fcm = 0.8 x 40 + 8 = 40 MPa.
void set_materials(RunState& state) {
    ControlData& c = state.control;
    c = ControlData{};
    c.nelem = 3;
    c.nmate = 2;
    ModelTables& m = state.model;
    m = ModelTables{};
    Material concrete;
    concrete.e = 3.45E7f;
    concrete.grade = 40;
    Material steel;
    steel.e = 2.06E8f;
    steel.grade = 0;
    m.materials = {concrete, steel};
    m.element_material = {1, 1, 2};
}

std::string chapter(const std::string& switches, const std::string& parameters = "0.5 1.2 0.8 28\n0.5\n") {
    return "over\n" + switches + "\nover\n" + parameters + "over\n";
}

TEST(Chapter7Creep, TableRuleEchoAndModelFile) {
    ChapterRun run(chapter("0 1"));
    set_materials(run.state);
    ASSERT_TRUE(run.read([&](RunState& r) { read_chapter7_creep(r, rectangle_girder()); })) << run.stop.message;

    const std::vector<std::string> want = {"",
                                           " 7.1 计算标志",
                                           "  IFCREEP=0          IFSHRINK=1",
                                           "",
                                           " 7.2 砼收缩和徐变参数",
                                           " FA,FD,M,To",
                                           " uk",
                                           "    0.500    1.200    0.800   28.000",
                                           " 0.50"};
    EXPECT_EQ(run.report_lines(), want);

    const std::vector<std::uint32_t> w = run.words();
    ASSERT_EQ(w.size(), 11u);
    EXPECT_EQ(as_int(w[0]), 0);
    EXPECT_EQ(as_int(w[1]), 1);
    const float want_reals[] = {0.5f, 1.2f, 1.5f, 3.25f, 0.00021f, 28.0f, 4.0f / 6.0f, 1.9f, 0.8f};
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(as_real(w[2 + k]), want_reals[k], 2e-6f * (1 + want_reals[k])) << k;
}

TEST(Chapter7Creep, FormulaRuleTakesTheMeanStrengthInMegapascal) {
    ChapterRun run(chapter("4 0"));
    set_materials(run.state);
    ASSERT_TRUE(run.read([&](RunState& r) { read_chapter7_creep(r, free_girder_and_box_pier()); })) << run.stop.message;
    const CreepData& d = run.state.creep;
    EXPECT_FLOAT_EQ(d.fcm, 40.0f);  // a modulus compared in kPa would leave only the 8 MPa
    EXPECT_NEAR(d.h, 0.6458333f, 1e-6f);

    // CEB-FIP 1990 at fcm = 40, RH = 0.8, To = 28, h = 0.6458333 (numpy):
    //   εcs = (160 + 50 (9 - 4)) 1e-6 1.55 (1 - 0.512) = 0.000310124; φ = 1.5965935.
    const std::vector<std::uint32_t> w = run.words();
    ASSERT_EQ(w.size(), 11u);
    EXPECT_EQ(as_int(w[0]), 4);
    EXPECT_NEAR(as_real(w[6]), 0.000310124f, 1e-9f);
    EXPECT_NEAR(as_real(w[8]), 0.6458333f, 1e-6f);
    EXPECT_NEAR(as_real(w[9]), 1.5965935f, 2e-6f);
}

TEST(Chapter7Creep, NoCountedSectionWritesZeros) {
    CreepSectionInput none;
    CreepSectionInput flat = rectangle_girder();
    flat.outline[0] = SectionOutline{};  // every point at the origin: perimeter 0
    for (const CreepSectionInput& s : {none, flat}) {
        ChapterRun run(chapter("1 1", "0.5 1.2 0.7 7\n1.0\n"));
        set_materials(run.state);
        ASSERT_TRUE(run.read([&](RunState& r) { read_chapter7_creep(r, s); })) << run.stop.message;
        const std::vector<std::uint32_t> w = run.words();
        ASSERT_EQ(w.size(), 11u);
        const float want[] = {0.5f, 1.2f, 0, 0, 0, 7.0f, 0, 0, 0.7f};  // K1, K2, εcs, h, φ all 0
        for (int k = 0; k < 9; ++k) EXPECT_EQ(as_real(w[2 + k]), want[k]) << k;
    }
}

TEST(Chapter7Creep, VoidedSlabTakesItsOuterContourOnly) {
    // A voided slab keeps the void data in points 8 and 9; they are not part of the outline.
    CreepSectionInput s = rectangle_girder();
    s.ncell = -2;
    s.npt = 9;
    s.outline[0].set(8, 0.6f, 0.5f);  // spacing, depth of the void centres
    s.outline[0].set(9, 0.3f, 0.0f);  // void diameter
    EXPECT_EQ(girder_perimeter_points(-2, 9), 7);
    EXPECT_NEAR(mean_notional_size(s, 1.0f), 4.0f / 6.0f, 1e-6f);
}

TEST(Chapter7Creep, FatalSwitchesAndRuleInputs) {
    struct Case {
        const char* switches;
        const char* parameters;
        const char* message;
    };
    const Case cases[] = {
        {"6 0", "0 0 0.8 28\n0.5\n", " Error! ifcreep>3 or ifshrink>1"},
        {"1 2", "0 0 0.8 28\n0.5\n", " Error! ifcreep>3 or ifshrink>1"},
        {"-1 0", "0 0 0.8 28\n0.5\n",
         " xxx错误! 收缩徐变计算标志不应为负: IFCREEP=-1, IFSHRINK=0 (IFCREEP应为0至5, IFSHRINK应为0或1)"
         "(数据文件第2行)"},
        {"0 -1", "0 0 0.8 28\n0.5\n",
         " xxx错误! 收缩徐变计算标志不应为负: IFCREEP=0, IFSHRINK=-1 (IFCREEP应为0至5, IFSHRINK应为0或1)"
         "(数据文件第2行)"},
        // A loading age the formulas refuse, told at its line.
        {"5 0", "0 0 0.8 -3\n0.5\n", " xxx错误! 徐变收缩计算: To=-3, 加载龄期不应<0(数据文件第4行)"},
    };
    for (const Case& c : cases) {
        ChapterRun run(chapter(c.switches, c.parameters));
        set_materials(run.state);
        EXPECT_FALSE(run.read([&](RunState& r) { read_chapter7_creep(r, rectangle_girder()); })) << c.switches;
        EXPECT_EQ(run.stop.exit_code, 1) << c.switches;
        const std::vector<std::string> lines = run.report_lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.message) << c.switches;
    }
    // IFCREEP 4 and 5 select the formulas and are accepted.
    for (const char* sw : {"4 1", "5 1"}) {
        ChapterRun run(chapter(sw));
        set_materials(run.state);
        EXPECT_TRUE(run.read([&](RunState& r) { read_chapter7_creep(r, rectangle_girder()); })) << sw;
    }
}

}  // namespace
}  // namespace varl::input
