// The two table-driven steps of chapter 5: renumbering girder types by element curvature, and the
// deck-node levels with the element outlines.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/input/chapter5_sections.h"
#include "analysis/input/model.h"

namespace varl::input {
namespace {

struct RenumberCase {
    const char* name;
    std::vector<std::int32_t> ends;  // two per element, as entered
    std::vector<float> radius;
    int nsect_girder;
    bool renumber;
    int room;
    // Expected:
    int count;
    std::vector<std::int32_t> old_number;  // new types 1..count
    std::vector<std::int32_t> ends_after;
};

// Test names show the case name only.
void PrintTo(const RenumberCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<RenumberCase> renumber_cases() {
    return {
        // R1, R2, R1 along one type: three new types.
        {"ThreeCurvatures",
         {1, 1, 1, 1, 1, 1},
         {100, 200, 100},
         1,
         true,
         1000,
         3,
         {1, 1, 1},
         {1, 1, 2, 2, 3, 3}},
        // Radii that differ by 0.001 or less are one curvature; 0.002 is another.
        {"Tolerance",
         {1, 1, 1, 1, 1, 1},
         {100.0f, 100.0005f, 100.002f},
         1,
         true,
         1000,
         2,
         {1, 1},
         {1, 1, 1, 1, 2, 2}},
        // A type no element uses still gets a number; later girder types follow it.
        {"UnusedType", {1, 1, 3, 3}, {1e10f, 1e10f}, 3, true, 1000, 3, {1, 2, 3}, {1, 1, 3, 3}},
        // The first end of a type opens a new type whatever its radius, -1000 included (the value
        // that once served as "nothing seen yet").
        {"FirstRadiusMinus1000", {1, 1, 2, 2}, {-1000.0f, -1000.0f}, 2, true, 1000, 2, {1, 2}, {1, 1, 2, 2}},
        // A type whose first radius equals the last radius of the type before it still opens a new type.
        {"SameRadiusAcrossTypes", {1, 1, 2, 2}, {50.0f, 50.0f}, 2, true, 1000, 2, {1, 2}, {1, 1, 2, 2}},
        // Pier types behind the girder types move up by the growth (here 1: type 1 split in two).
        {"PierTypesShift",
         {1, 1, 1, 1, 2, 3},
         {1e10f, 300.0f, 1e10f},
         1,
         true,
         1000,
         2,
         {1, 1},
         {1, 1, 2, 2, 3, 4}},
        // Ends are walked end 1 before end 2 within an element: one element with a type at its j-end
        // only, then another at its i-end.
        {"EndOrder", {2, 1, 1, 2}, {10.0f, 20.0f}, 2, true, 1000, 4, {1, 1, 2, 2}, {3, 1, 2, 4}},
        // Free outlines keep their numbers.
        {"NoRenumbering", {1, 1, 1, 2}, {100, 200}, 2, false, 1000, 2, {1, 2}, {1, 1, 1, 2}},
        // More new types than the outline table has room for.
        {"BeyondRoom", {1, 1, 1, 1, 1, 1}, {100, 200, 300}, 1, true, 2, -1, {}, {}},
        // No elements: one new type per entered type.
        {"NoElements", {}, {}, 2, true, 1000, 2, {1, 2}, {}},
    };
}

class Renumber : public ::testing::TestWithParam<RenumberCase> {};

TEST_P(Renumber, ByCurvature) {
    const RenumberCase& c = GetParam();
    const Renumbering r = renumber_girder_types(c.ends, c.radius, c.nsect_girder, c.renumber, c.room);
    ASSERT_EQ(r.new_girder_count, c.count);
    if (c.count < 0) return;
    EXPECT_EQ(r.old_numbers, c.old_number);
    EXPECT_EQ(r.end_sections, c.ends_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, Renumber, ::testing::ValuesIn(renumber_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- deck-node levels ---------------------------------------------------------------------------

struct LevelCase {
    const char* name;
    std::vector<float> z, y;
    std::vector<std::int32_t> end_nodes, end_sections, deck;
    // Expected:
    std::vector<float> y_after, yr_after;
    int orphan;
};

// Test names show the case name only.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

// Section types: 1 with Yo 0.5 and depth 2, 2 with Yo 0.8 and depth 1.5, 3 (a pier) Yo 1, depth 3.
const std::vector<float> kYo = {0.5f, 0.8f, 1.0f};
const std::vector<float> kDepth = {2.0f, 1.5f, 3.0f};

std::vector<LevelCase> level_cases() {
    return {
        // The centroid line steps at node 2 (element 1's end 2 of type 2, Yo 0.8; element 2's end 1
        // of type 1, Yo 0.5): the node lies halfway, at 0.65, with either element numbered first.
        // The largest Yo (0.8) lowers every deck node's YR.
        {"StepOfTheCentroidLineLiesHalfway",
         {0, 10, 20},
         {0, 0, 0},
         {1, 2, 2, 3},
         {1, 2, 1, 1},
         {1, 2, 3},
         {0.5f, 0.65f, 0.5f},
         {-0.8f, -0.8f, -0.8f},
         0},
        {"StepWithTheElementsNumberedTheOtherWay",
         {0, 10, 20},
         {0, 0, 0},
         {2, 3, 1, 2},
         {1, 1, 1, 2},
         {1, 2, 3},
         {0.5f, 0.65f, 0.5f},
         {-0.8f, -0.8f, -0.8f},
         0},
        // A pier element (node 4 is no deck node) gives no level; the deck element after it does.
        {"PierElementSkipped",
         {0, 10, 0},
         {1, 1, -5},
         {3, 1, 1, 2},
         {3, 3, 2, 1},
         {1, 2},
         {1.8f, 1.5f, -5},
         {0.2f, 0.2f, -5},
         0},
        // A deck node that is only at a pier element has no deck element: refused.
        {"DeckNodeOnlyAtPier",
         {0, 10, 0, 0},
         {0, 0, -5, -10},
         {1, 2, 4, 3},
         {1, 1, 3, 3},
         {1, 2, 3},
         {},
         {},
         3},
        // A deck node at no element at all: refused.
        {"DeckNodeAtNoElement", {0, 10, 20}, {0, 0, 0}, {1, 2}, {1, 1}, {1, 2, 3}, {}, {}, 3},
        // No deck nodes: levels as entered.
        {"NoDeck", {0, 10}, {2, 3}, {1, 2}, {1, 1}, {}, {2, 3}, {2, 3}, 0},
    };
}

class Levels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Levels, DeckNodes) {
    const LevelCase& c = GetParam();
    ModelTables m;
    m.z = c.z;
    m.y = c.y;
    m.end_nodes = c.end_nodes;
    m.end_sections = c.end_sections;
    m.deck_nodes = c.deck;
    m.element_material.assign(c.end_nodes.size() / 2, 1);
    const NodeLevels lv = compute_node_levels(m, kYo, kDepth);
    EXPECT_EQ(lv.deck_node_without_element, c.orphan);
    if (c.orphan) return;
    ASSERT_EQ(lv.y.size(), c.y_after.size());
    for (std::size_t n = 0; n < c.y_after.size(); ++n) {
        EXPECT_FLOAT_EQ(lv.y[n], c.y_after[n]) << n;
        EXPECT_FLOAT_EQ(lv.yr[n], c.yr_after[n]) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Levels, ::testing::ValuesIn(level_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Element outlines: a deck element spans its section depths above the entered levels; any other
// member is drawn as a band of its section depth across its own axis, where it stands: a vertical
// pier with its depth along Z, a horizontal pier head (the members between a frame joint's nodes)
// with its depth along Y, an inclined leg square to its axis.
TEST(Levels, ElementOutlines) {
    ModelTables m;
    m.z = {0, 10, 10, 12, 13};
    m.y = {0, 0, -6, -6, -6};
    m.end_nodes = {1, 2, 3, 2, 2, 4, 4, 5};
    m.end_sections = {1, 2, 3, 3, 3, 3, 3, 3};
    m.deck_nodes = {1, 2};
    m.element_material.assign(4, 1);
    const NodeLevels lv = compute_node_levels(m, kYo, kDepth);
    ASSERT_EQ(lv.element_outline.size(), 4u);
    // Deck element 1: Y (0, 0 + 2, 0, 0 + 1.5) at Z (0, 0, 10, 10).
    EXPECT_EQ(lv.element_outline[0].b, (std::array<float, 4>{0, 2, 0, 1.5f}));
    EXPECT_EQ(lv.element_outline[0].a, (std::array<float, 4>{0, 0, 10, 10}));
    // Pier 3 -> 2 rising (node 2 raised to 0.8): half depth 1.5 either side.
    EXPECT_EQ(lv.element_outline[1].b, (std::array<float, 4>{-6, -6, 0.8f, 0.8f}));
    EXPECT_EQ(lv.element_outline[1].a, (std::array<float, 4>{11.5f, 8.5f, 11.5f, 8.5f}));
    // Element 2 -> 4, a leg from (10, 0.8) down to (12, -6): L = sqrt(2^2 + 6.8^2) = 7.08802,
    // n = (6.8, 2) / L = (0.959366, 0.282166); the corners at the ends -/+ 1.5 n.
    struct Corners {
        std::array<float, 4> a, b;
    };
    const Corners expected[] = {
        {{8.560952f, 11.439048f, 10.560952f, 13.439048f}, {0.376751f, 1.223249f, -6.423249f, -5.576751f}},
        // Pier head 4 -> 5 along the deck at Y -6 from Z 12 to 13: its depth 3 across, along Y;
        // its ends stay at Z 12 and 13.
        {{12, 12, 13, 13}, {-7.5f, -4.5f, -7.5f, -4.5f}},
    };
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(lv.element_outline[2 + k].a[c], expected[k].a[c], 1e-5) << "element " << 3 + k << " corner " << c + 1;
            EXPECT_NEAR(lv.element_outline[2 + k].b[c], expected[k].b[c], 1e-5) << "element " << 3 + k << " corner " << c + 1;
        }
}

TEST(GirderForm, PointCounts) {
    const int cases[][3] = {{-3, 9, 9}, {0, 7, 7},  {1, 13, 13}, {2, 15, 15},
                            {3, 0, 0},  {99, 0, 0}, {105, 5, 4}, {170, 70, 69}};
    for (const auto& c : cases) {
        EXPECT_EQ(girder_outline_points(c[0]), c[1]) << c[0];
        EXPECT_EQ(girder_points_read(c[0]), c[2]) << c[0];
    }
}

}  // namespace
}  // namespace varl::input
