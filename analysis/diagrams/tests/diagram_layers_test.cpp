// The layers of the dead-load drawings on small hand-made models, decoded by the independent
// GraphFile decoder: the plan scaling, the ordinates of a simply supported beam's bending moment and
// deflection against their closed forms, the envelope's stages, and the choices for the labels.
#include "analysis/diagrams/diagram_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "analysis/diagrams/tests/drawing_records.h"
#include "common/gbk.h"

namespace varl::diagrams {
namespace {

using test::DecodedRecord;

// A straight beam along x in plan: n elements of length a, nodes 1..n+1.
PlanModel beam(int n, float a) {
    PlanModel m;
    for (int k = 0; k <= n; ++k) {
        m.plan_x.push_back(static_cast<float>(k) * a);
        m.plan_y.push_back(0);
    }
    for (int e = 1; e <= n; ++e) m.end_nodes.push_back({e, e + 1});
    return m;
}

std::vector<std::int32_t> numbers(int n) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = k + 1;
    return v;
}

std::vector<DecodedRecord> decoded(const GraphDrawing& g) {
    testing::TempDir dir("varl-layer");
    const std::string path = dir / "layer.bgf";
    g.save(path, dir / "drawing.part");
    return test::decode_drawing(path);
}

TEST(PlanScaling, NinetyByTenGivesFiftyAndTheGap) {
    PlanModel m;
    m.plan_x = {0, 90, 45};
    m.plan_y = {-3, 7, 0};
    const auto s = scale_plan(m);
    ASSERT_TRUE(s.has_value());
    EXPECT_FLOAT_EQ(s->factor, 50.0f);
    EXPECT_NEAR(s->gap, 300 * 18.0 / 7 + 500, 0.01);  // 1271.43
    EXPECT_FLOAT_EQ(s->points.x[1], 4500.0f);
    EXPECT_FLOAT_EQ(s->points.y[0], -150.0f);

    PlanModel point;
    point.plan_x = {5, 5};
    point.plan_y = {2, 2};
    EXPECT_FALSE(scale_plan(point).has_value());
    EXPECT_FALSE(scale_plan(PlanModel{}).has_value());
}

// A simply supported beam, L = 40 m in 8 elements, under q = 10 kN/m: M = q x (L - x) / 2, largest
// q L^2 / 8 = 2000 at midspan, 3/4 of it at the quarter points. At 100 % the largest ordinate is
// 450 drawing units long, drawn on the tension side (below the beam), so the quarter points' is
// 337.5.
TEST(StageLayer, BendingMomentOrdinatesFollowTheClosedForm) {
    const float L = 40, q = 10;
    const PlanModel m = beam(8, 5);
    const auto s = scale_plan(m);
    ASSERT_TRUE(s);
    EndValues v;
    for (const auto& [i, j] : m.end_nodes) {
        auto moment = [&](std::int32_t n) {
            const float x = m.plan_x[static_cast<std::size_t>(n - 1)];
            return q * x * (L - x) / 2;
        };
        v.push_back({moment(i), moment(j)});
    }
    const auto elements = numbers(8), nodes = numbers(9);
    LayerSettings settings;
    GraphDrawing g;
    const float height = draw_stage_layer(g, {m, s->points, elements, nodes}, v, true, "Mx", "", settings);
    EXPECT_NEAR(height, 100 * 18.0 / 7 + 1.5 * 450 * 2000 / 2000.0 * 1, 0.01);

    // Diagram lines are colour 9: each end's ordinate from the beam line (y = 0).
    std::map<long, double> ordinate;  // by drawing x
    for (const auto& r : test::of_code(decoded(g), 2)) {
        if (r.fields[4] != 9) continue;
        ordinate[std::lround(r.fields[0])] = r.fields[1];
        ordinate[std::lround(r.fields[2])] = r.fields[3];
    }
    const double f = 4500.0 / 40;
    ASSERT_EQ(ordinate.size(), 9u);
    EXPECT_NEAR(ordinate[std::lround(20 * f)], -450.0, 0.01);
    EXPECT_NEAR(ordinate[std::lround(10 * f)], -337.5, 0.01);
    EXPECT_NEAR(ordinate[std::lround(30 * f)], -337.5, 0.01);
    EXPECT_NEAR(ordinate[0], 0.0, 0.01);
    double deepest = 0;
    for (const auto& [x, y] : ordinate) deepest = std::min(deepest, y);
    EXPECT_NEAR(deepest, -450.0, 0.01);
}

// The deflection of the same beam, w = -q x (L^3 - 2 L x^2 + x^3) / (24 EI), largest at midspan:
// the deformed shape (colour 4) takes its largest displacement D/2 = 225 long. A stage whose
// displacements are all below 1e-20 m draws the deformed shape on the undeformed one.
TEST(DisplacementLayer, LargestDisplacementIsHalfTheDiagramScale) {
    const double L = 40, q = 10, EI = 3.0e7;
    const PlanModel m = beam(8, 5);
    const auto s = scale_plan(m);
    ASSERT_TRUE(s);
    std::vector<std::array<float, 2>> uw;
    for (float x : m.plan_x)
        uw.push_back(
            {0.0f, static_cast<float>(-q * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * EI))});
    const auto elements = numbers(8), nodes = numbers(9);
    LayerSettings settings;
    for (float factor : {1.0f, 1e-22f}) {
        for (auto& p : uw) p[1] *= factor;
        GraphDrawing g;
        const float xc = draw_displacement_layer(g, {m, s->points, elements, nodes}, uw, 3, 1, settings);
        EXPECT_FLOAT_EQ(xc, 2250.0f);
        double deepest = 0;
        int deformed = 0;
        for (const auto& r : test::of_code(decoded(g), 2)) {
            if (r.fields[4] != 4) continue;
            ++deformed;
            deepest = std::min({deepest, r.fields[1], r.fields[3]});
            EXPECT_TRUE(std::isfinite(r.fields[1]) && std::isfinite(r.fields[3]));
        }
        EXPECT_EQ(deformed, 8);
        EXPECT_NEAR(deepest, factor == 1.0f ? -225.0 : 0.0, 0.01) << factor;
    }
}

// Label mode 2 on the displacement drawing labels the end nodes of the chosen elements.
TEST(DisplacementLayer, ChosenElementsLabelTheirEndNodes) {
    const PlanModel m = beam(3, 10);
    const auto s = scale_plan(m);
    std::vector<std::array<float, 2>> uw = {{0, -0.001f}, {0, -0.002f}, {0, -0.003f}, {0, -0.004f}};
    const auto elements = numbers(3), nodes = numbers(4);
    LayerSettings settings;
    settings.labels = LabelMode::Chosen;
    settings.chosen_elements = {false, false, true, false};
    settings.chosen_nodes = {false, false, true, true, false};
    GraphDrawing g;
    draw_displacement_layer(g, {m, s->points, elements, nodes}, uw, 2, 1, settings);
    std::vector<double> labelled;
    for (const auto& r : test::of_code(decoded(g), 14)) labelled.push_back(r.fields[5]);
    EXPECT_EQ(labelled, (std::vector<double>{-2, -3}));
}

// The (value, circled stage) pairs of an envelope drawing.
std::vector<std::pair<double, int>> value_stages(const std::vector<DecodedRecord>& records) {
    std::vector<std::pair<double, int>> out;
    for (std::size_t k = 0; k + 1 < records.size(); ++k)
        if (records[k].code == 14 && records[k + 1].code == 15)
            out.push_back({records[k].fields[5], static_cast<int>(records[k + 1].fields[3])});
    return out;
}

// An element end's axial force over the drawn stages: the envelope's maximum and minimum with the
// stage that first gave each. The envelope starts from the first drawn stage.
TEST(Envelope, KeepsTheStageOfEachExtreme) {
    struct Case {
        std::vector<std::pair<int, float>> stages;  // stage, value
        float max;
        int max_stage;
        float min;
        int min_stage;
    } cases[] = {
        {{{1, -120}, {2, -80}, {3, -80}, {4, -80}}, -80, 2, -120, 1},
        {{{3, -50}, {4, -60}}, -50, 3, -60, 4},
    };
    const PlanModel m = beam(1, 10);
    const auto s = scale_plan(m);
    const auto elements = numbers(1), nodes = numbers(2);
    for (const auto& c : cases) {
        Envelope env;
        for (const auto& [stage, v] : c.stages) env.take(EndValues{{v, v}}, stage);
        GraphDrawing g;
        draw_envelope_layer(g, {m, s->points, elements, nodes}, env, false, "N", "", LayerSettings{});
        const auto pairs = value_stages(decoded(g));
        const std::vector<std::pair<double, int>> want = {
            {c.max, c.max_stage}, {c.max, c.max_stage}, {c.min, c.min_stage}, {c.min, c.min_stage}};
        EXPECT_EQ(pairs, want);
    }
}

// Two collinear elements with the value 5.00 at both ends: where they meet, the element first in
// the drawing (the left one, 1, whatever its place in the stage's list) draws the closing line and
// the value; the other leaves them out while it is shorter than 36 G in plan, and draws them itself
// when it is longer.
TEST(StageLayer, CollinearElementsDrawASharedValueOnce) {
    struct Case {
        float length;
        std::vector<std::int32_t> order;
        std::multiset<int> labels;  // the element numbers circled beside the values
        int closing_lines;
    } cases[] = {
        {10, {1, 2}, {1, 1, 2}, 3},
        {10, {2, 1}, {1, 1, 2}, 3},
        {100, {1, 2}, {1, 1, 2, 2}, 4},
    };
    for (const auto& c : cases) {
        const PlanModel m = beam(2, c.length);
        const auto s = scale_plan(m);
        const auto nodes = numbers(3);
        GraphDrawing g;
        draw_stage_layer(g, {m, s->points, c.order, nodes}, EndValues{{5, 5}, {5, 5}}, false, "N", "",
                         LayerSettings{});
        const auto records = decoded(g);
        std::multiset<int> labels;
        int closing = 0;
        for (std::size_t k = 0; k + 1 < records.size(); ++k) {
            if (records[k].code == 14 && records[k + 1].code == 15) {
                EXPECT_FLOAT_EQ(records[k].fields[5], 5.0f);
                labels.insert(static_cast<int>(records[k + 1].fields[3]));
            }
            if (records[k].code == 2 && records[k].fields[4] == 6) ++closing;
        }
        EXPECT_EQ(labels, c.labels) << c.length << " " << c.order[0];
        EXPECT_EQ(closing, c.closing_lines) << c.length << " " << c.order[0];
    }
}

// The element's number reads from left to right: its label turns with the element, by half a
// circle more when the element points to the left. The deformed structure is lines only.
TEST(StructureSketch, LabelAnglesAndTheDeformedLines) {
    struct Case {
        float dx, dy;
        double degrees;
    } cases[] = {{-10, 0, 0}, {0, -10, -90}, {0, 10, 90}, {-10, 10, 135}, {-10, -10, -135}, {10, 10, 45}};
    for (const auto& c : cases) {
        PlanModel m;
        m.plan_x = {0, c.dx};
        m.plan_y = {0, c.dy};
        m.end_nodes = {{1, 2}};
        const auto s = scale_plan(m);
        const std::vector<std::int32_t> one = {1}, nodes = {1, 2};
        GraphDrawing g;
        draw_numbered_structure(g, m, s->points, one, nodes, 5, 1);
        const auto labels = test::of_code(decoded(g), 15);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_NEAR(labels[0].fields[4], c.degrees * M_PI / 180, 1e-5) << c.dx << " " << c.dy;
        EXPECT_EQ(labels[0].fields[5], 6);

        GraphDrawing lines;
        draw_structure_lines(lines, m, s->points, one, 4, 3);
        const auto all = decoded(lines);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].code, 2);
    }
}

// The drawing order by hand: nodes 1 (10, 0), 2 (0, 0), 3 (0, 5), 4 (5, 5), 5 (10, -5); the keys
// (lower x of the ends, higher y, number) are 1: (10, 0), 2: (0, 5), 3: (0, 0), 4: (0, 5), 5: (5, 5),
// so the order is 2, 4, 3, 5, 1: ranks 4, 0, 2, 1, 3. A stage of elements 1, 3, 5 meets in the
// order 3, 5, 1: element 1 and element 3 meet at node 1 in line (both along x), element 3 first,
// so element 1 (position 0) finds element 3 (position 1) before it, whatever their numbers.
TEST(DrawingOrder, RanksByPlaceThenNumberAndAStageReadsThem) {
    PlanModel m;
    m.plan_x = {10, 0, 0, 5, 10};
    m.plan_y = {0, 0, 5, 5, -5};
    m.end_nodes = {{1, 5}, {2, 3}, {2, 1}, {3, 4}, {4, 1}};
    const std::vector<int> order = drawing_order(m);
    EXPECT_EQ(order, (std::vector<int>{4, 0, 2, 1, 3}));
    m.end_nodes[0] = {5, 1};
    m.plan_y[4] = 0;
    m.plan_x[4] = 20;  // element 1 now from (20, 0) to (10, 0), in line with element 3
    const std::vector<std::int32_t> stage = {1, 3, 5};
    const ElementPlan plan = plan_elements(m, drawing_order(m), stage);
    EXPECT_EQ(plan.elements[0].earlier, 1);
    EXPECT_EQ(plan.elements[1].earlier, -1);
    EXPECT_EQ(plan.elements[2].earlier, -1);
}

TEST(StageTitle, StageInThreeColumnsAndCutAtACharacterBoundary) {
    EXPECT_EQ(gbk_to_utf8(stage_title(7, gbk("结构变形图 (mm)"), 27)), "施工阶段  7 结构变形图 (mm)");
    // 8 + 3 + 1 = 12 bytes before the title; a cut at 13 would split its first character.
    EXPECT_EQ(gbk_to_utf8(stage_title(12, gbk("轴力图"), 13)), "施工阶段 12  ");
}

}  // namespace
}  // namespace varl::diagrams
