// The small routines of chapters 2 to 4: the node-pair search, the nine-digit link codes and their
// stiffnesses, the derived elements of a rigid-frame joint, and the radius check of the elements.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/input/chapters_2_4.h"
#include "analysis/input/model.h"

namespace varl::input {
namespace {

TEST(FindPairInLists, FirstPositionsOfBothNodes) {
    const std::vector<std::int32_t> list = {4, 7, 4, 9};
    struct Case {
        std::int32_t b, a;
        bool found;
        int pb, pa;
    };
    const Case cases[] = {
        {4, 9, true, 1, 4}, {9, 4, true, 4, 1}, {7, 7, true, 2, 2}, {4, 5, false, 0, 0}, {5, 4, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b << "," << c.a);
        const auto r = find_pair_in_lists(c.b, c.a, list);
        ASSERT_EQ(r.has_value(), c.found);
        if (r) {
            EXPECT_EQ(r->first, c.pb);
            EXPECT_EQ(r->second, c.pa);
        }
    }
    EXPECT_FALSE(find_pair_in_lists(1, 1, std::vector<std::int32_t>{}));
}

TEST(LinkCode, NineDigitsMostSignificantFirst) {
    using D = std::array<std::int32_t, 9>;
    EXPECT_EQ(split_nine_digits(123456789), (D{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(split_nine_digits(222), (D{0, 0, 0, 0, 0, 0, 2, 2, 2}));
    EXPECT_EQ(split_nine_digits(0), (D{}));
    // Ten digits: the first digit place takes everything above the other eight.
    EXPECT_EQ(split_nine_digits(1234567890), (D{12, 3, 4, 5, 6, 7, 8, 9, 0}));
}

TEST(LinkCode, StiffnessesFromDigitsAndValues) {
    using K = std::array<float, 9>;
    const float big = 1.0e12f;
    const K values = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        const char* name;
        std::int32_t code;
        bool reads;
        K read;
        K expected;
    };
    const Case cases[] = {
        {"all rigid, no line", 111111111, false, K{}, K{big, big, big, big, big, big, big, big, big}},
        {"222 zeroes the first six", 222, true, values, K{0, 0, 0, 0, 0, 0, 7, 8, 9}},
        {"a value above 1.0E12 is cut", 2, true, K{0, 0, 0, 0, 0, 0, 0, 0, 5.0e12f},
         K{0, 0, 0, 0, 0, 0, 0, 0, big}},
        {"exactly 1.0E12 stays", 2, true, K{0, 0, 0, 0, 0, 0, 0, 0, big}, K{0, 0, 0, 0, 0, 0, 0, 0, big}},
        {"digit 0 with a huge value", 20, true, K{0, 0, 0, 0, 0, 0, 0, 7, 3.0e12f},
         K{0, 0, 0, 0, 0, 0, 0, 7, big}},
        {"digit 3 keeps the value", 23, true, values, K{0, 0, 0, 0, 0, 0, 0, 8, 9}},
        {"digit 3 without a line", 3, false, K{}, K{}},
        {"mixed", 111222000, true, values, K{big, big, big, 4, 5, 6, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(link_code_reads_stiffnesses(c.code), c.reads);
        EXPECT_EQ(link_stiffnesses(c.code, c.read), c.expected);
    }
}

TEST(RigidJoint, DerivedElementsAreFoundByTheJointsNodes) {
    // Elements 1..8 run 1-2, 2-3, ..., 8-9; element 9 runs 2-3 again. The joint acts through b->c or
    // c->d where one ends at a, else through the elements from a to b, c or d, else through every
    // element at a (both girder elements of a joint at a girder node, whatever their numbers).
    std::vector<std::int32_t> ends;
    for (int e = 1; e <= 8; ++e) ends.insert(ends.end(), {e, e + 1});
    ends.insert(ends.end(), {2, 3});
    struct Case {
        const char* name;
        std::array<std::int32_t, 4> abcd;  // the joint's four nodes as entered
        std::int32_t e, t1, t2, t3;
        std::vector<int> through;
    };
    const Case cases[] = {
        // Node 8 is the j-end of element 7 and the i-end of element 8: both, -7 first.
        {"girder node", {8, 0, 0, 0}, -7, 7, 0, 0, {-7, 8}},
        // Node 9 is only the j-end of element 8.
        {"j-end", {9, 0, 0, 0}, -8, 8, 0, 0, {-8}},
        // b = a: the receiving element 5 (5-6) starts at a.
        {"pier head at the common node", {5, 5, 6, 7}, 5, 5, 5, 6, {5}},
        // No receiving element at a = 1; element 1 runs from a to b = 2. Of two elements from b to
        // c the highest receives.
        {"two elements from b to c", {1, 2, 3, 4}, 1, 1, 9, 3, {1}},
        {"no element", {20, 30, 31, 32}, 0, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigidJoint j;
        j.a = c.abcd[0];
        j.b = c.abcd[1];
        j.c = c.abcd[2];
        j.d = c.abcd[3];
        derive_joint_elements(j, ends);
        EXPECT_EQ(j.e, c.e);
        EXPECT_EQ(j.t1, c.t1);
        EXPECT_EQ(j.t2, c.t2);
        EXPECT_EQ(j.t3, c.t3);
        EXPECT_EQ(j.through, c.through);
    }
}

// One element from node 1 to node 2 at the given Z, and a pier element 3 -> 4 at one Z.
ModelTables two_elements(float z1, float z2, float r1, float r2) {
    ModelTables m;
    m.end_nodes = {1, 2, 3, 4};
    m.element_material = {1, 1};
    m.radius = {r1, r2};
    m.z = {z1, z2, 5.0f, 5.0f};
    m.y = {0.0f, 0.0f, 0.0f, -10.0f};
    return m;
}

TEST(ElementRadius, OnlyArcsAreCheckedAgainstHalfTheChord) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float z1, z2, r1, r2;
        int fault;  // element, 0 for none
    };
    const Case cases[] = {
        {"straight markers", 0, 15, 1.0e10f, 1.0e20f, 0},
        {"negative straight marker", 0, 15, -1.0e10f, 1.0e10f, 0},
        {"arc well within", 0, 15, 300, 1.0e10f, 0},
        {"half chord exactly (a half circle)", 0, 15, 7.5f, 1.0e10f, 0},
        {"below half the chord", 0, 15, 7.4f, 1.0e10f, 1},
        {"negative below half the chord", 0, 15, -7.4f, 1.0e10f, 1},
        {"negative arc", 15, 0, -300, 1.0e10f, 0},
        {"largest arc radius, long element", 0, 15, 10000, 1.0e10f, 0},
        {"zero radius", 0, 15, 0, 1.0e10f, 1},
        {"zero radius on a pier", 0, 15, 300, 0, 2},
        {"not a number", 0, 15, nan, 1.0e10f, 1},
        {"infinite", 0, 15, inf, 1.0e10f, 1},
        {"first fault in element order", 0, 15, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fault = find_radius_fault(two_elements(c.z1, c.z2, c.r1, c.r2));
        EXPECT_EQ(fault ? fault->element : 0, c.fault);
        if (fault && fault->element == 1) {
            EXPECT_FLOAT_EQ(fault->chord, 15.0f);
        }
    }
}

TEST(ElementRadius, StraightMarkerThreshold) {
    EXPECT_FALSE(is_straight_radius(10000.0f));
    EXPECT_TRUE(is_straight_radius(10001.0f));
    EXPECT_TRUE(is_straight_radius(-1.0e10f));
    EXPECT_FALSE(is_straight_radius(0.0f));
}

}  // namespace
}  // namespace varl::input
