// Lumped masses against hand values: a horizontal girder member on the deck, a vertical pier
// member under it, a curved member's end angle, a term without equation and a member listed twice.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/fem/lumped_masses.h"
#include "analysis/fem/tests/fem_test_util.h"

namespace varl::fem {
namespace {

// Girder 1 -> 2 (10 m along Z), pier 3 -> 1 (8 m, vertical); nodes 1, 2 are deck nodes.
// Section 1: A 6, Ix 5, Iy 2; section 2: A 4, Ix 1, Iy 3. γ 26 and 25 kN/m3, g 10, q2 40 kN/m.
struct TwoMembers {
    test::ModelData d;
    std::vector<std::int32_t> id = std::vector<std::int32_t>(27);
    TwoMembers() {
        d.nodes = {{0.0f, 0.0f}, {0.0f, 10.0f}, {8.0f, 0.0f}};
        d.elements = {{1, 2, 1, 1, 1}, {3, 1, 2, 2, 2}};
        d.materials = {{3.45e7f, 1.4e7f, 26.0f}, {3.0e7f, 1.2e7f, 25.0f}};
        d.sections.resize(2);
        d.sections[0].p = {6, 5, 2};
        d.sections[1].p = {4, 1, 3};
        d.deck = {1, 2};
        for (int k = 0; k < 27; ++k) id[k] = k + 1;
    }
};

TEST(LumpedMasses, EndSharesInEveryDirection) {
    TwoMembers t;
    const double g = 10.0, q2 = 40.0;
    const std::vector<int> members = {1, 2};
    const std::vector<double> m = lumped_masses(t.d.model(), members, q2, g, t.id, 27);
    // Girder: ma = 26 x 10 / 20 = 13, mb = 40 x 10 / 20 = 20; f = 13 x 6 + 20 = 98;
    // gm = 13 + 20 / 6; θy gm Iy, θx gm Ix, θz gm (Ix + Iy).
    const double gm = 13.0 + 20.0 / 6.0;
    // Pier (vertical, c1 = -1 from node 3 at Y 8 up to node 1 at Y 0): ma = 25 x 8 / 20 = 10, no
    // deck share; f = 40; its θz' carries the global θy, its θy' the global θz, θx stays.
    const double pier_f = 40.0, pier_y = 10.0 * 3, pier_x = 10.0 * 1, pier_z = 10.0 * 4;
    const double node1[9] = {98 + pier_f, 98 + pier_f, gm * 2 + pier_z, 98 + pier_f, gm * 5 + pier_x,
                             0, 0, 0, gm * 7 + pier_y};
    // The warping terms get 1e-4 of each member's smallest term: the girder's gm Iy, the pier's
    // θx term 10.
    for (int k = 0; k < 9; ++k) {
        const double warp = (k >= 5 && k <= 7) ? 1e-4 * (gm * 2 + 10.0) : 0.0;
        EXPECT_NEAR(m[k], node1[k] + warp, 1e-9 * node1[k]) << "node 1 term " << k;
    }
    EXPECT_NEAR(m[9 + 0], 98, 1e-12);
    EXPECT_NEAR(m[9 + 4], gm * 5, 1e-12);
    EXPECT_NEAR(m[18 + 2], pier_z, 1e-12);  // θy of the pier foot: its torsion axis term
    EXPECT_NEAR(m[18 + 8], pier_y, 1e-12);
    EXPECT_NEAR(m[18 + 3], pier_f, 1e-12);
}

TEST(LumpedMasses, EndAnglesTurnOnlyTheRotaryTerms) {
    TwoMembers t;
    t.d.elements[0].alpha_i = 0.3f;
    t.d.elements[0].alpha_j = -0.2f;
    const std::vector<int> girder = {1};
    const std::vector<double> m = lumped_masses(t.d.model(), girder, 0.0, 10.0, t.id, 27);
    const double ma = 13.0;
    EXPECT_NEAR(m[0], ma * 6, 1e-12);
    EXPECT_NEAR(m[1], ma * 6, 1e-12);
    // θx' = cos a θx + sin a θz, θz' = -sin a θx + cos a θz (horizontal member).
    const double c = std::cos(static_cast<double>(0.3f)), s = std::sin(static_cast<double>(0.3f));
    EXPECT_NEAR(m[4], ma * (5 * c * c + 7 * s * s), 1e-9);
    EXPECT_NEAR(m[8], ma * (5 * s * s + 7 * c * c), 1e-9);
    EXPECT_NEAR(m[2], ma * 2, 1e-12);
}

TEST(LumpedMasses, TermsWithoutEquationAndMembersListedTwice) {
    TwoMembers t;
    t.id[3] = 0;  // node 1 v held without an equation: its share is lost
    const std::vector<int> twice = {1, 1};
    const std::vector<double> m = lumped_masses(t.d.model(), twice, 0.0, 10.0, t.id, 27);
    EXPECT_NEAR(m[0], 2 * 13.0 * 6, 1e-12);
    EXPECT_EQ(m[3], 0.0);  // equation 4 now belongs to no term
    double total_v = 0;
    for (int node = 0; node < 3; ++node)
        if (t.id[node * 9 + 3] > 0) total_v += m[t.id[node * 9 + 3] - 1];
    EXPECT_NEAR(total_v, 2 * 13.0 * 6, 1e-12);  // only node 2's share

    // A member of zero length stops with the element named.
    t.d.nodes[1] = t.d.nodes[0];
    const std::vector<int> one = {1};
    try {
        (void)lumped_masses(t.d.model(), one, 0.0, 10.0, t.id, 27);
        ADD_FAILURE() << "zero length accepted";
    } catch (const FemError& e) {
        EXPECT_NE(std::string(e.what()).find("错误！单元   1的长度"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace varl::fem
