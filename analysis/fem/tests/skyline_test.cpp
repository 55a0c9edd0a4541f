// Pivot limits of the skyline solver, equation numbering and profile.
#include "analysis/fem/skyline.h"
#include "analysis/fem/tests/fem_test_util.h"

namespace varl::fem {
namespace {

// A 2 x 2 skyline [[d1, c], [c, d2]].
Skyline two_by_two(double d1, double c, double d2) {
    Skyline s;
    s.neq = 2;
    s.maxa = {0, 1, 3};
    s.k = {d1, c, d2};
    return s;
}

TEST(SkylineSolver, PivotOfOneThousandthPassesAndLessStops) {
    struct Case {
        double d1, c, d2;
        const char* error;  // nullptr: passes
        const char* line3;
    };
    const Case cases[] = {
        {0.001, 0.0, 1.0, nullptr, nullptr},
        {1.0, 0.0, 0.001, nullptr, nullptr},
        {0.000999, 0.0005, 5.0, " Error 1! Main element of the [K]-MATRIX is too small!",
         " i=     1     Kii=   0.999000E-03"},
        {1.0, 0.0, 0.000999, " Error 2! Main element of the [K]-MATRIX is too small!",
         " i=     2     Kii=   0.999000E-03"},
        {1.0, 1.0, 1.0, " Error 2! Main element of the [K]-MATRIX is too small!",
         " i=     2     Kii=   0.000000E+00"},
        {-2.0, 0.5, 1.0, " Error 1! Main element of the [K]-MATRIX is too small!",
         " i=     1     Kii=  -0.200000E+01"},
    };
    for (const Case& c : cases) {
        Skyline s = two_by_two(c.d1, c.c, c.d2);
        std::vector<double> a(2), b = {1.0, 1.0};
        if (!c.error) {
            EXPECT_NO_THROW(factor_skyline(s, a, b, 1));
            continue;
        }
        try {
            factor_skyline(s, a, b, 1);
            ADD_FAILURE() << "no stop for d1=" << c.d1 << " d2=" << c.d2;
        } catch (const FemError& e) {
            ASSERT_EQ(e.lines().size(), 3u);
            EXPECT_EQ(e.lines()[0], "");
            EXPECT_EQ(e.lines()[1], c.error);
            EXPECT_EQ(e.lines()[2], c.line3);
        }
    }
}

TEST(EquationNumbering, SkipsAbsentNodesAndFollowsNodeOrder) {
    std::vector<int> id(27);
    const std::vector<int> stage_nodes = {1, 3};
    const std::vector<int> order = {3, 2, 1};
    // Entries 1..3 (node 1's w, u, theta_y) are left without equations by the range.
    const int neq = number_equations(id, 4, 27, stage_nodes, order);
    EXPECT_EQ(neq, 15);
    for (int c = 0; c < 9; ++c) EXPECT_EQ(id[18 + c], c + 1);  // node 3 first
    for (int c = 0; c < 9; ++c) EXPECT_EQ(id[9 + c], 0);       // node 2 absent
    for (int c = 0; c < 3; ++c) EXPECT_EQ(id[c], 0);
    for (int c = 3; c < 9; ++c) EXPECT_EQ(id[c], 10 + c - 3);
}

}  // namespace
}  // namespace varl::fem
