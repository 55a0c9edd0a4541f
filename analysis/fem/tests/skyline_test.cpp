// Pivot limits of the skyline solver, equation numbering and profile.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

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
        {NAN, 0.0, 1.0, " Error 1! Main element of the [K]-MATRIX is too small!",
         " i=     1     Kii=            NaN"},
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

// The pivot against the equation's own diagonal: [[k, -k], [-k, k + e]] leaves d2 = (k + e) - k,
// which is e (exactly where k + e is held exactly in double precision). Among springs of 1.0E12 a
// motion that keeps 1 or 1000 of its 1.0E12 (a mechanism's rounding residue, 1.0E-12 and 1.0E-9
// of the diagonal) stops although both are far above 0.001; one that keeps 1.0E5 (1.0E-7) holds,
// as does 0.1 of 1.0E6. The stop tells the pivot and the diagonal it came from, kept by the
// factorisation for the solution and the block solution alike.
TEST(SkylineSolver, PivotSmallAgainstItsOwnDiagonalStops) {
    struct Case {
        double k, e;
        bool stops;
    };
    const Case cases[] = {{1.0e12, 1.0, true},  {1.0e12, 1000.0, true}, {1.0e12, 1.0e5, false},
                          {1.0e6, 0.1, false},   {1.0e6, 1.0e-5, true}};
    for (const Case& c : cases) {
        for (const bool block : {false, true}) {
            Skyline s = two_by_two(c.k, -c.k, c.k + c.e);
            std::vector<double> a(2), b = {1.0, 1.0};
            try {
                factor_skyline(s, a, b, 2);
                if (block)
                    solve_skyline_block(s, b, 1);
                else
                    factor_skyline(s, a, b, 3);
                EXPECT_FALSE(c.stops) << "k=" << c.k << " e=" << c.e;
                // K x = (1, 1): x2 = 2 / e, x1 = x2 + 1 / k.
                EXPECT_NEAR(b[1], 2.0 / c.e, 1e-6 * 2.0 / c.e);
            } catch (const PivotError& e) {
                EXPECT_TRUE(c.stops) << "k=" << c.k << " e=" << c.e;
                EXPECT_EQ(e.equation(), 2);
                EXPECT_EQ(e.pivot(), (c.k + c.e) - c.k);
                EXPECT_EQ(e.diagonal(), c.k + c.e);
                EXPECT_EQ(e.lines().at(1), " Error 2! Main element of the [K]-MATRIX is too small!");
            }
        }
    }
}

// The last pivot divides nothing in the factorisation and is first tested by the solution: a
// diagonal matrix diag(4, 4, -4) factorises, and its block solution, one column or a chunk and
// more (the vectorised sweep), stops with the pivot error of equation 3, which the caller takes
// like any other stop (the process does not end on it).
TEST(SkylineSolver, ALastPivotThatFailsStopsTheBlockSolutionAsAnError) {
    for (const int nrhs : {1, 9, 17}) {
        SCOPED_TRACE(nrhs);
        Skyline s;
        s.neq = 3;
        s.maxa = {0, 1, 2, 3};
        s.k = {4.0, 4.0, -4.0};
        std::vector<double> a(3), b(3 * static_cast<std::size_t>(nrhs), 1.0);
        factor_skyline(s, a, b, 2, PivotText::GMatrix);
        try {
            solve_skyline_block(s, b, nrhs, PivotText::GMatrix);
            ADD_FAILURE() << "no stop";
        } catch (const PivotError& e) {
            EXPECT_EQ(e.equation(), 3);
            EXPECT_EQ(e.pivot(), -4.0);
        }
    }
}

TEST(SkylineSolver, SeismicVariantNamesTheGMatrix) {
    Skyline s = two_by_two(1.0, 0.0, 0.0);
    std::vector<double> a(2), b = {1.0, 1.0};
    try {
        factor_skyline(s, a, b, 1, PivotText::GMatrix);
        ADD_FAILURE() << "no stop";
    } catch (const FemError& e) {
        EXPECT_EQ(e.lines().at(1), "  Main element of the G-MATRIX is too small!");
    }
}

// A banded symmetric matrix of n equations in skyline form, column c reaching up `height(c)` rows,
// with terms from a seeded generator in -1..1 and a diagonal of about 50, far larger than the sum
// of its row's other terms.
Skyline banded(int n, int seed, int (*height)(int)) {
    Skyline s;
    s.neq = n;
    s.maxa.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int c = 1; c <= n; ++c) s.maxa[c] = s.maxa[c - 1] + std::min(c, height(c));
    s.k.assign(static_cast<std::size_t>(s.maxa[n]), 0.0);
    unsigned x = static_cast<unsigned>(seed);
    auto next = [&x] {
        x = x * 1103515245u + 12345u;
        return static_cast<double>((x >> 8) % 2000) / 1000.0 - 1.0;
    };
    for (int c = 1; c <= n; ++c) {  // column by column: a longer matrix begins as the shorter one
        for (int r = s.top(c); r < c; ++r) s.at(r, c) = next();
        s.at(c, c) = 50.0 + next();
    }
    return s;
}

// Factorising a sequence of stage matrices reuses the leading columns that did not change: every
// factor and solution is the one the whole factorisation gives, bit for bit, whatever changed
// (a tail, a column near the top, the profile, the size), and a pivot stop is the same stop.
TEST(SkylineSolver, ReusedLeadingColumnsGiveTheWholeFactorisation) {
    auto narrow = [](int c) { return 1 + c % 4; };
    auto wide = [](int c) { return c == 6 ? 6 : 1 + c % 4; };
    Skyline a = banded(12, 7, narrow);
    Skyline tail = a;  // the last columns' terms changed
    for (int c = 9; c <= 12; ++c) tail.at(c, c) += 1.0 / 3.0;
    Skyline grown = banded(15, 7, narrow);  // three columns more, the others as in `a`
    Skyline head = grown;                   // a term of column 3
    head.at(2, 3) += 0.25;
    Skyline taller = banded(15, 7, wide);   // column 6 reaches higher
    Skyline negzero = taller;               // -0 where +0 stood: another bit pattern
    for (double& v : negzero.k)
        if (v == 0.0) v = -0.0;
    struct Step {
        const char* what;
        Skyline sky;
    };
    const Step steps[] = {{"first", a},   {"same", a},         {"tail", tail},     {"grown", grown},
                          {"head", head}, {"taller", taller}, {"-0", negzero},   {"smaller", a}};
    ProfileFactors reused;
    for (const Step& step : steps) {
        Skyline whole = step.sky, given = step.sky;
        std::vector<double> a1(static_cast<std::size_t>(whole.neq)), b1(a1.size()), a2(a1.size());
        factor_skyline(whole, a1, b1, 2);
        reused.factor(given, a2);
        const Skyline& f = reused.factors();
        ASSERT_EQ(f.neq, whole.neq) << step.what;
        EXPECT_EQ(f.maxa, whole.maxa) << step.what;
        ASSERT_EQ(f.k.size(), whole.k.size()) << step.what;
        EXPECT_EQ(std::memcmp(f.k.data(), whole.k.data(), f.k.size() * sizeof(double)), 0) << step.what;
        std::vector<double> x1(a1.size()), x2(a1.size());
        for (std::size_t i = 0; i < x1.size(); ++i) x1[i] = x2[i] = 1.0 + static_cast<double>(i);
        factor_skyline(whole, {}, x1, 3);
        reused.solve(x2);
        EXPECT_EQ(x1, x2) << step.what;
    }
    // Column 4's pivot made too small after the columns before it were factorised once.
    Skyline bad = a;
    bad.at(4, 4) = -1.0;
    Skyline whole = bad;
    std::vector<double> s(12), b(12);
    std::string expected, got;
    try {
        factor_skyline(whole, s, b, 2);
    } catch (const FemError& e) {
        expected = e.what();
    }
    try {
        reused.factor(bad, s);
    } catch (const FemError& e) {
        got = e.what();
    }
    EXPECT_NE(expected, "");
    EXPECT_EQ(got, expected);
}

// The quadratic form d^T K d from the factors K = L D L^T equals d^T (K d) with K d formed from the
// matrix as assembled (mode 4), on a profile of uneven column heights and a vector with zeros.
TEST(SkylineSolver, TheQuadraticFormFromTheFactorsIsThatOfTheMatrix) {
    const Skyline k = banded(12, 11, [](int c) { return c == 9 ? 9 : 1 + c % 4; });
    Skyline factors = k, product = k;
    std::vector<double> scratch(12), unused(12);
    factor_skyline(factors, scratch, unused, 2);
    std::vector<double> d(12), kd(12);
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = i % 5 == 3 ? 0.0 : 0.5 - static_cast<double>(i % 7) * 0.3;
    factor_skyline(product, d, kd, 4);
    double direct = 0.0;
    for (std::size_t i = 0; i < d.size(); ++i) direct += d[i] * kd[i];
    EXPECT_NEAR(factored_quadratic_form(factors, d), direct, 1e-12 * std::fabs(direct));
    EXPECT_GT(direct, 0.0);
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

namespace varl::fem {
namespace {

// One member on nodes 1 and 2: its 18 equations couple each other, so column c of the profile is
// c high and the profile holds 18 * 19 / 2 = 171 terms, whatever stage bounds beyond the model's
// nodes a damaged file gives (they neither wrap around nor size a table).
TEST(Profile, StageBoundsBeyondTheNodesKeepTheMembersProfile) {
    test::ModelData d;
    d.nodes = {{0.0f, 0.0f}, {0.0f, 10.0f}};
    Element e;
    e.i = 1;
    e.j = 2;
    e.si = e.sj = 1;
    e.material = 1;
    d.elements.push_back(e);
    d.counts = {1, 0, 0, 0, 0};
    const Model model = d.model();
    const int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    const std::array<std::array<int, 2>, 4> bounds = {{{1, 2}, {lowest, 2}, {1, highest}, {lowest, highest}}};
    for (const auto& [first, last] : bounds) {
        std::vector<int> id(18), nodes = {1, 2}, elems = {1};
        const int neq = number_equations(id, 1, 18, nodes, nodes);
        ASSERT_EQ(neq, 18);
        Skyline sky;
        skyline_profile(sky, id, neq, first, last, elems, nodes, 1, model);
        EXPECT_EQ(sky.length(), 171) << first << ".." << last;
        EXPECT_EQ(sky.half_bandwidth, 17) << first << ".." << last;
    }
}

TEST(Supports, WarpingLocksByMemberKindAndShapeCode) {
    // Three separate members: girder (type 1), box pier (type 2), solid pier (type 3).
    test::ModelData d;
    for (int k = 0; k < 6; ++k) d.nodes.push_back({0.0f, static_cast<float>(k * 10)});
    for (int k = 0; k < 3; ++k) {
        Element e;
        e.i = 2 * k + 1;
        e.j = 2 * k + 2;
        e.si = e.sj = k + 1;
        e.material = 1;
        d.elements.push_back(e);
    }
    struct Case {
        int n_solid, ncell;
        bool girder, box, solid;  // locked
    };
    const Case cases[] = {
        {0, 50, false, false, false},
        {1, 50, false, false, true},
        {1, 0, true, false, true},
        {0, 0, true, false, true},
        {1, 100, true, false, true},
    };
    for (const Case& c : cases) {
        d.counts = {1, 2, 3, c.n_solid, c.ncell};
        const Model model = d.model();
        std::vector<int> id(54), nodes = {1, 2, 3, 4, 5, 6}, elems = {1, 2, 3};
        const int neq = number_equations(id, 1, 54, nodes, nodes);
        Skyline sky;
        skyline_profile(sky, id, neq, 1, 6, elems, nodes, 1, model);
        ElementWork w;
        add_support_springs(sky, id, 1, 6, elems, 1, model, rotated_support_springs(model, w));
        const bool want[3] = {c.girder, c.box, c.solid};
        for (int m = 0; m < 3; ++m)
            for (int node : {2 * m + 1, 2 * m + 2})
                for (int comp : {5, 6, 7}) {
                    const int q = id[9 * (node - 1) + comp];
                    EXPECT_EQ(sky.at(q, q), want[m] ? 1.0e20 : 0.0)
                        << "n_solid " << c.n_solid << " ncell " << c.ncell << " member " << m + 1;
                }
    }
}

TEST(Supports, ReleaseLoadsOfRemovedSupports) {
    // Node 3 touches no member and its support is the first removed: plan angle 0. Node 1 is end i
    // of the member (angle 0.3); its support (offset 0.5) is replaced in the same stage by one with
    // offset 0.2. Expected: F(c) - delta(c) R_v with delta(theta_x) = -sin a (h1 - h0),
    // delta(theta_z) = delta(kz) = cos a (h1 - h0).
    test::ModelData d;
    d.nodes = {{0, 0}, {0, 10}, {0, 20}};
    Element e;
    e.i = 1;
    e.j = 2;
    e.si = e.sj = 1;
    e.material = 1;
    e.alpha_i = 0.3f;
    d.elements = {e};
    SupportType t1, t2;
    t1.ex = 0.5f;
    t2.ex = 0.2f;
    d.support_types = {t1, t2};
    d.supports = {{3, 1, 2, 1}, {1, 1, 2, 1}, {1, 2, 9, 2}};
    std::vector<int> id(27);
    for (int k = 0; k < 27; ++k) id[k] = k + 1;
    std::vector<std::array<float, 9>> table = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}, {}};
    std::vector<double> load(27, 0.0);
    release_support_loads(load, table, id, 2, d.model());
    // node 3 (equations 19..27), node order w, u, theta_y, v, theta_x, W2, kz, W1, theta_z
    const double node3[9] = {3, 1, 5, 2, 4, 9, 7 + 0.5 * 2, 8, 6 + 0.5 * 2};
    const double s = std::sin(0.3), c = std::cos(0.3), dh = 0.2 - 0.5;
    const double node1[9] = {12, 10, 14, 11, 13 + s * dh * 11, 18, 16 - c * dh * 11, 17,
                             15 - c * dh * 11};
    for (int k = 0; k < 9; ++k) {
        EXPECT_NEAR(load[18 + k], node3[k], 1e-5) << "node 3 term " << k;
        EXPECT_NEAR(load[k], node1[k], 1e-5) << "node 1 term " << k;
        EXPECT_EQ(load[9 + k], 0.0);
    }
}

}  // namespace
}  // namespace varl::fem

namespace varl::fem {
namespace {

TEST(Assembly, MembersRecomputedWhenNewOrTheirEndOffsetsChange) {
    // Members 1-2, 2-3, 3-4. Stage 3: member 3 is new; a support with offset 0.4 is installed at
    // node 2 (members 1 and 2 change); a support without offset is removed at node 4; one with
    // offset installed in stage 2 at node 1 changes nothing now.
    test::ModelData d;
    d.nodes = {{0, 0}, {0, 10}, {0, 20}, {0, 30}};
    for (int k = 1; k <= 3; ++k) {
        Element e;
        e.i = k;
        e.j = k + 1;
        d.elements.push_back(e);
    }
    SupportType plain, offset;
    offset.ex = 0.4f;
    d.support_types = {plain, offset};
    d.supports = {{2, 3, 9, 2}, {4, 1, 3, 1}, {1, 2, 9, 2}};
    const std::vector<int> all = {1, 2, 3}, fresh = {3};
    // The same with the supports found through the model's support index.
    const SupportIndex index = support_index(d.supports, 4);
    for (const bool indexed : {false, true}) {
        Model model = d.model();
        if (indexed) {
            model.supports_start = index.start;
            model.supports_at = index.at;
        }
        EXPECT_EQ(members_to_compute(all, fresh, 3, model), (std::vector<int>{1, 2, 3})) << indexed;
        EXPECT_EQ(members_to_compute(all, {}, 4, model), (std::vector<int>{})) << indexed;
        EXPECT_EQ(members_to_compute(all, {}, 2, model), (std::vector<int>{1})) << indexed;
        EXPECT_EQ(members_to_compute(all, {}, 9, model), (std::vector<int>{1, 2})) << indexed;
    }
}

TEST(Supports, ReleaseLoadsOfRemovedPairs) {
    // Pair 1 (master 1, slave 2; ex 0.6, ex1 0.2) ends in stage 2 and is replaced there by pair 2
    // on the same nodes with ex 0.6, ex1 0.6. Member 1-3 gives node 1 its angle 0.25; node 2
    // touches no member and keeps that angle. Offsets: master ex (0.6 -> 0.6: no correction);
    // slave ex - ex1 (0.4 -> 0.0).
    test::ModelData d;
    d.nodes = {{0, 0}, {0, 0}, {0, 10}};
    Element e;
    e.i = 1;
    e.j = 3;
    e.alpha_i = 0.25f;
    d.elements = {e};
    d.pairs = {{1, 2, 1, 2, 0.6f, 0.2f, {}}, {1, 2, 2, 9, 0.6f, 0.6f, {}}};
    std::vector<int> id(27);
    for (int k = 0; k < 27; ++k) id[k] = k + 1;
    std::vector<std::array<float, 18>> table(2);
    for (int k = 0; k < 18; ++k) table[0][k] = static_cast<float>(k + 1);
    std::vector<double> load(27, 0.0);
    release_pair_loads(load, table, id, 2, d.model());
    const double s = std::sin(0.25), c = std::cos(0.25), dh = 0.0 - 0.4, Fv = 13;
    const double master[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const double slave[9] = {10, 11, 12, 13, 14 + s * dh * Fv, 15, 16 - c * dh * Fv, 17,
                             18 - c * dh * Fv};
    for (int k = 0; k < 9; ++k) {
        EXPECT_NEAR(load[k], master[k], 1e-5) << "master term " << k;
        EXPECT_NEAR(load[9 + k], slave[k], 1e-5) << "slave term " << k;
    }
    for (float f : table[0]) EXPECT_EQ(f, 0.0f);
}

}  // namespace
}  // namespace varl::fem
