// Thin-walled box constants against closed forms: Bredt's torsion constant, the warping-free
// rectangular box, the shear centre of a top-bottom symmetric box, the sectorial coordinate of a
// straight symmetric box at the stress points, the straight-beam limit of the curved box and the
// mirror symmetry between radii R and -R.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/mechanics/box_section.h"
#include "analysis/mechanics/tests/sections_fixtures.h"
#include "common/gbk.h"

namespace varl::mechanics {
namespace {

BoxSectionResult compute(const SectionOutline& o, int ncell, double radius = 1.0e20) {
    BoxSectionInput in;
    in.outline = o;
    in.ncell = ncell;
    in.radius = radius;
    return compute_box_section(in);
}

// A one-cell box with straight webs whose outer face runs from (xb, 0) to (xt, H), horizontal web
// width g, flanges tt and tb; no cantilevers, no fillets.
SectionOutline sloped_box(float xb, float xt, float H, float tt, float tb, float g) {
    const float F = (xt - xb) / H;
    const float xi_top = xb - g + F * (H - tt), xi_bot = xb - g + F * tb;
    return fixtures::outline_of({{0, 0},
                                 {xb, 0},
                                 {xt, H},
                                 {xt, H},
                                 {xt, H},
                                 {xt, H},
                                 {0, H},
                                 {0, H - tt},
                                 {xi_top, H - tt},
                                 {xi_top, H - tt},
                                 {xi_bot, tb},
                                 {xi_bot, tb},
                                 {0, tb}});
}

// Bredt: J = 4 Omega^2 / (closed integral of ds / t) over the mid-lines of the cell. The box
// constants give it as (1 - k1) Ic11, k1 being the warping shear coefficient 1 - J / Ic11.
TEST(BoxConstants, StraightBoxTorsionConstantIsBredts) {
    struct Case {
        const char* name;
        float xb, xt, H, tt, tb, g;
    };
    const std::vector<Case> cases = {
        {"square cell", 2.0f, 2.0f, 2.0f, 0.25f, 0.25f, 0.4f},
        {"unequal flanges", 2.0f, 2.0f, 2.0f, 0.3f, 0.18f, 0.35f},
        {"sloped webs", 2.0f, 2.6f, 1.8f, 0.25f, 0.22f, 0.45f},
        {"webs sloping outward at the bottom", 2.5f, 1.9f, 2.2f, 0.28f, 0.3f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxSectionResult r = compute(sloped_box(c.xb, c.xt, c.H, c.tt, c.tb, c.g), 1);
        ASSERT_TRUE(r.ok()) << gbk_to_utf8(r.message);
        const double F = double(c.xt - c.xb) / c.H;
        const double bt = 2 * (c.xb - c.g / 2.0 + F * (c.H - c.tt / 2.0));  // web centres, top mid-plane
        const double bb = 2 * (c.xb - c.g / 2.0 + F * c.tb / 2.0);          // web centres, bottom mid-plane
        const double hm = c.H - (c.tt + c.tb) / 2.0;
        const double lw = std::hypot(hm, (bt - bb) / 2);
        const double tw = c.g / std::sqrt(1 + F * F);
        const double omega = hm * (bt + bb) / 2;
        const double bredt = 4 * omega * omega / (bt / c.tt + bb / c.tb + 2 * lw / tw);
        EXPECT_NEAR((1 - r.P(15)) * r.P(8), bredt, 2e-5 * bredt);
    }
}

// A rectangular box with b / t_flange = h / t_web (mid-line dimensions) does not warp; only the
// stubs of the top flange beyond the web centre lines keep a trace of warping.
TEST(BoxConstants, WarpingFreeRectangularBox) {
    // Outer width 4.0, webs 0.1: b = 3.9; flanges 0.2: b / t = 19.5 = h / t_web with h = 1.95.
    const BoxSectionResult free = compute(fixtures::hollow_box(4.0f, 2.15f, 0.2f, 0.2f, 0.1f), 1);
    const BoxSectionResult warping = compute(fixtures::hollow_box(4.0f, 2.15f, 0.2f, 0.2f, 0.3f), 1);
    ASSERT_TRUE(free.ok() && warping.ok());
    EXPECT_LT(free.P(11), 1e-4 * warping.P(11));
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(free.sp[2][static_cast<std::size_t>(i)], 0.0, 2e-3) << "point " << i + 1;
}

// The box idealisation carries the top flange half a web width beyond each web centre line (the
// plate D2 runs to the outer faces), so a top-bottom symmetric box is symmetric up to those stubs
// only; for thin webs its twist centre lies at the centroid to within a small fraction of h.
TEST(BoxConstants, SymmetricBoxHasItsShearCentreAtTheCentroid) {
    for (float tw : {0.02f, 0.05f, 0.1f}) {
        SCOPED_TRACE("web " + std::to_string(tw));
        const BoxSectionResult r = compute(fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.25f, tw), 1);
        ASSERT_TRUE(r.ok());
        // Q3 and Q4: depths of the centroid and of the twist centre below the top face.
        EXPECT_NEAR(r.Q(3), 1.0, 1e-6);
        EXPECT_NEAR(r.Q(4), r.Q(3), 0.006 * r.D(1));
    }
}

// Straight box with equal flanges t and webs tw, mid-line width b and height h: about the twist
// centre, ys below the top flange, the sectorial coordinate is z (ys - q0/t) on the top flange, and grows by
// (b/2 - q0/tw) per unit depth down the web, with q0 = 2 b h / (2 b / t + 2 h / tw).
TEST(BoxConstants, SectorialCoordinateAtTheStressPoints) {
    const double t = 0.25, tw = 0.4, b = 4.0 - tw, h = 2.0 - t;
    const BoxSectionResult r = compute(fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.25f, 0.4f), 1);
    ASSERT_TRUE(r.ok());
    // The pole: the twist centre the computation found (Q4, below the top face).
    const double ys = r.Q(4) - t / 2;
    const double q0 = 2 * b * h / (2 * b / t + 2 * h / tw);
    const double corner = b / 2 * (ys - q0 / t);
    auto web = [&](double depth) { return corner + (b / 2 - q0 / tw) * depth; };
    // Stress point 1 on the top flange at the inner face of the web; 2 at the underside of the top
    // flange, 3 at the centroid, 4 at the top of the bottom flange, 5 at the bottom web corner.
    const double expected[5] = {(b / 2 - tw / 2) * (ys - q0 / t), web(t / 2), web(h / 2), web(h - t / 2),
                                web(h)};
    for (int i = 0; i < 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_NEAR(r.sp[2][k], expected[i], 1e-4) << "point " << i + 1;
        EXPECT_NEAR(r.sp[2][k + 5], -expected[i], 1e-4) << "point " << i + 6;
    }
    // Vertical webs: the distortion ratio is 1; one cell: no middle-web frame values.
    EXPECT_FLOAT_EQ(r.Q(6), 1.0f);
    EXPECT_EQ(r.Q(9), 0.0f);
    EXPECT_EQ(r.Q(10), 0.0f);
}

struct Shape {
    const char* name;
    SectionOutline outline;
    int ncell;
};

std::vector<Shape> shapes() {
    return {{"box", fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f), 1},
            {"trapezoid", fixtures::trapezoid_box(), 1},
            {"two cells", fixtures::two_cell_box(), 2},
            {"slab", fixtures::rectangle(2.0f, 0.8f), 0}};
}

// The shapes above and the boxes of real girders (fillets, haunched cantilevers).
std::vector<Shape> shapes_and_realistic_boxes() {
    std::vector<Shape> all = shapes();
    for (const fixtures::NamedOutline& c : fixtures::realistic_boxes())
        all.push_back({c.name, c.outline, c.ncell});
    return all;
}

double largest(const std::array<float, 10>& row) {
    double m = 0;
    for (float v : row) m = std::max(m, double(std::fabs(v)));
    return m;
}

// As R grows the curved box tends to the straight one; the coupling values Q1 and Q2 vanish like 1/R.
TEST(BoxConstants, LargeRadiusApproachesTheStraightValues) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        const BoxSectionResult straight = compute(s.outline, s.ncell);
        const BoxSectionResult r4 = compute(s.outline, s.ncell, 1.0e4);
        const BoxSectionResult r5 = compute(s.outline, s.ncell, 1.0e5);
        ASSERT_TRUE(straight.ok() && r4.ok() && r5.ok());
        for (int i = 1; i <= 15; ++i)
            EXPECT_NEAR(r4.P(i), straight.P(i), 1e-3 * std::fabs(straight.P(i)) + 1e-9) << "P" << i;
        for (int i = 3; i <= 10; ++i)
            EXPECT_NEAR(r4.Q(i), straight.Q(i), 1e-3 * std::fabs(straight.Q(i)) + 1e-9) << "Q" << i;
        EXPECT_EQ(r4.d, straight.d);
        EXPECT_EQ(r4.fm, straight.fm);
        for (std::size_t k = 0; k < 4; ++k) {
            const double tol = 5e-3 * largest(straight.sp[k]);
            for (std::size_t i = 0; i < 10; ++i)
                EXPECT_NEAR(r4.sp[k][i], straight.sp[k][i], tol) << "SP" << k + 1;
        }
        for (int i = 1; i <= 2; ++i) {
            EXPECT_LT(std::fabs(straight.Q(i)), 1e-12) << "Q" << i;
            EXPECT_NEAR(r4.Q(i) * 1.0e4, r5.Q(i) * 1.0e5, 2e-2 * std::fabs(r5.Q(i) * 1.0e5) + 1e-9)
                << "Q" << i;
        }
    }
}

// Curving the box the other way mirrors it: the section constants stay, the twist and distortion
// couplings change sign and the warping functions at mirrored stress points change sign, to float
// precision. The shear flows there are equal up to what the closing of the cell's flow integration,
// walked one way round, leaves (below 0.1 % of the largest flow).
TEST(BoxConstants, OppositeRadiiMirrorTheSection) {
    const std::vector<Shape> all = shapes_and_realistic_boxes();
    for (const Shape& s : all) {
        SCOPED_TRACE(s.name);
        for (double radius : {40.0, 300.0}) {
            const BoxSectionResult a = compute(s.outline, s.ncell, radius);
            const BoxSectionResult b = compute(s.outline, s.ncell, -radius);
            ASSERT_TRUE(a.ok() && b.ok());
            for (int i = 5; i <= 15; ++i)
                EXPECT_NEAR(a.P(i), b.P(i), 1e-6 * std::fabs(a.P(i)) + 1e-12) << "P" << i;
            for (int i = 1; i <= 2; ++i)
                EXPECT_NEAR(a.Q(i), -b.Q(i), 1e-6 * std::fabs(a.Q(i)) + 1e-12) << "Q" << i;
            for (int i = 3; i <= 10; ++i)
                EXPECT_NEAR(a.Q(i), b.Q(i), 1e-6 * std::fabs(a.Q(i)) + 1e-12) << "Q" << i;
            for (std::size_t k = 0; k < 4; ++k) {
                const double sign = k < 2 ? 1 : -1;
                const double tol = (k < 2 ? 1e-3 : 1e-6) * largest(a.sp[k]) + 1e-12;
                for (std::size_t i = 0; i < 10; ++i) {
                    EXPECT_NEAR(a.sp[k][i], sign * b.sp[k][(i + 5) % 10], tol)
                        << "SP" << k + 1 << " point " << i + 1;
                }
            }
        }
    }
}

// A straight section symmetric about its axis: equal shear flows and opposite warping values at
// mirrored stress points.
TEST(BoxConstants, StraightSymmetricSectionGivesMirroredStressPointValues) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        const BoxSectionResult r = compute(s.outline, s.ncell);
        ASSERT_TRUE(r.ok());
        for (std::size_t k = 0; k < 4; ++k) {
            const double sign = k < 2 ? 1 : -1;
            for (std::size_t i = 0; i < 5; ++i) {
                EXPECT_NEAR(r.sp[k][i], sign * r.sp[k][i + 5], 1e-6 * largest(r.sp[k])) << "SP" << k + 1;
            }
            EXPECT_GT(largest(r.sp[k]), 0.0) << "SP" << k + 1;
        }
    }
}

// The distortion centre lies at the level y (below the top flange mid-plane) whose widths give the
// distortion ratio: lambda = (bb + bd y / h) / (bt - bd y / h), bd = bt - bb; the record must hold
// the fixed point itself, not a step of an iteration towards it.
TEST(BoxConstants, DistortionRatioIsItsOwnFixedPoint) {
    std::vector<Shape> all = shapes_and_realistic_boxes();
    all.push_back({"steep webs", sloped_box(1.2f, 2.4f, 2.0f, 0.25f, 0.25f, 0.4f), 1});
    all.push_back({"flaring webs", sloped_box(2.0f, 3.5f, 2.5f, 0.28f, 0.22f, 0.45f), 1});
    for (const Shape& s : all) {
        if (s.ncell < 1) continue;
        for (double radius : {1.0e20, 60.0}) {
            SCOPED_TRACE(std::string(s.name) + " R " + std::to_string(radius));
            const BoxSectionResult r = compute(s.outline, s.ncell, radius);
            ASSERT_TRUE(r.ok()) << gbk_to_utf8(r.message);
            const double h = r.D(1), bt = r.D(3), bb = r.D(4), bd = bt - bb;
            const double yd = r.Q(5) - r.D(6) / 2.0;
            const double lambda = (bb + bd * yd / h) / (bt - bd * yd / h);
            EXPECT_NEAR(r.Q(6), lambda, 2e-6 * lambda);
        }
    }
}

TEST(BoxConstants, TwoCellFrame) {
    const BoxSectionResult r = compute(fixtures::two_cell_box(), 2);
    ASSERT_TRUE(r.ok());
    EXPECT_FLOAT_EQ(r.D(8), 0.4f);
    EXPECT_NE(r.Q(9), 0.0f);
    EXPECT_NE(r.Q(10), 0.0f);
    EXPECT_GT(r.P(14), 0.0f);

    // Plates so stiff that the frame's flexibilities, and with them |D|, are tiny.
    const FrameSolution tiny = solve_two_cell_frame(2.0L, 3.0L, 3.0L, 2.0L, 1.0e3L, 1.0e3L, 1.0e3L, 1.0e3L);
    EXPECT_EQ(tiny.status, SectionStatus::FrameDeterminantTooSmall);
}

// Roots of a x^2 - b x + c = 0: the smaller when both lie in [0, 1]; the start of 1 for webs that
// do not narrow downward.
TEST(BoxConstants, DistortionStartRatio) {
    struct Case {
        long double a, b, c, s;
        SectionStatus status;
        long double lambda;
    };
    const std::vector<Case> cases = {
        {1, 1.5L, 0.5L, 0.1L, SectionStatus::Ok, 0.5L},           // roots 0.5 and 1
        {1, 3, 2, 0.1L, SectionStatus::Ok, 1},                    // roots 1 and 2
        {1, 0.9L, 0.2L, 0.1L, SectionStatus::Ok, 0.4L},           // roots 0.4 and 0.5
        {-1, 0.5L, 0.5L, 0.1L, SectionStatus::Ok, 0.5L},          // roots -1 and 0.5
        {0, 4, 1, 0.1L, SectionStatus::Ok, 0.25L},                // linear
        {5, 1, 3, 0, SectionStatus::Ok, 1},                       // vertical webs
        {5, 1, 3, -0.1L, SectionStatus::Ok, 1},                   // webs sloping outward
        {1, 1, 1, 0.1L, SectionStatus::NegativeDiscriminant, 0},  // b^2 - 4ac = -3
        {0, 0, 1, 0.1L, SectionStatus::SingularSystem, 0},
    };
    for (const Case& c : cases) {
        const StartRatio r = distortion_start_ratio(c.a, c.b, c.c, c.s);
        EXPECT_EQ(r.status, c.status) << double(c.a) << " " << double(c.b) << " " << double(c.c);
        if (c.status == SectionStatus::Ok) {
            EXPECT_NEAR(double(r.lambda), double(c.lambda), 1e-12);
        }
        EXPECT_TRUE(std::isfinite(double(r.lambda)));
    }
}

// The distortion lever of a deck load in its limits. Between the webs the top flange turns by
// s = lambda blam / bt per unit distortion, blam the web spacing at the distortion centre's depth
// (here 0.5 m below the top flange's mid-plane of a box 2 m deep whose webs close in from 6 m to
// 5 m: blam = 6 - 0.5 / 2 = 5.75 m): d(z) = s z. On a cantilever (from b = 3 m out) the load
// follows the web-top corner: with webs far stiffer than the deck the corner leans with the web,
// -blam / bt, so d(b + a) = s b - (blam / bt) a; with a deck far stiffer than the webs it turns
// with the flange and d(z) = s z. A section without a frame keeps d(z) = z. The weight's lever,
// Id, against s Iy less a midpoint sum of z (s z - d(z)) tt dz over both cantilevers.
TEST(BoxConstants, DistortionLeverOfDeckLoads) {
    // h, D2, bt, bb, tw, tt: a box 2 m deep, 12 m deck, webs 6 m apart at the top, 5 m at the bottom.
    auto plates = [](double tw, double tt) {
        std::array<float, 14> d{};
        d[0] = 2.0f, d[1] = 12.0f, d[2] = 6.0f, d[3] = 5.0f, d[4] = static_cast<float>(tw);
        d[5] = static_cast<float>(tt);
        return d;
    };
    std::array<float, 10> q{};
    q[5] = 0.9f;  // lambda
    q[6] = 1.1f;  // n1
    const double lambda = q[5], lean = 5.75 / 6.0, s = lambda * lean;
    // The distortion centre's depth below the top face, with the top flange's half thickness.
    auto centre = [&](double tt) {
        std::array<float, 10> c = q;
        c[4] = static_cast<float>(0.5 + tt / 2);
        return c;
    };
    const DistortionLever stiff_webs = distortion_lever(plates(50.0, 0.25), centre(0.25));
    const DistortionLever stiff_deck = distortion_lever(plates(0.4, 50.0), centre(50.0));
    const DistortionLever none = distortion_lever(std::array<float, 14>{}, q);
    struct Case {
        double z, stiff_webs, stiff_deck;
    };
    for (const Case& c : {Case{0.0, 0.0, 0.0}, Case{2.0, 2.0 * s, 2.0 * s}, Case{3.0, 3.0 * s, 3.0 * s},
                          Case{5.0, 3.0 * s - lean * 2.0, 5.0 * s}, Case{-6.0, -(3.0 * s - lean * 3.0), -6.0 * s}}) {
        EXPECT_NEAR(stiff_webs(c.z), c.stiff_webs, 1e-5) << c.z;
        EXPECT_NEAR(stiff_deck(c.z), c.stiff_deck, 1e-5) << c.z;
        EXPECT_EQ(none(c.z), c.z);
    }
    // A real deck on real webs: the deck's edge between the two limits.
    const DistortionLever real = distortion_lever(plates(0.45, 0.25), centre(0.25));
    EXPECT_LT(real(6.0), 6.0 * s);
    EXPECT_GT(real(6.0), 3.0 * s - lean * 3.0);

    const double iy = 50.0;
    double cantilevers = 0;
    constexpr int kSteps = 20000;
    for (int k = 0; k < kSteps; ++k) {
        const double z = 3.0 + 3.0 * (k + 0.5) / kSteps;
        cantilevers += 2 * z * (s * z - real(z)) * 0.25 * 3.0 / kSteps;
    }
    EXPECT_NEAR(distortion_weight_moment(iy, real, plates(0.45, 0.25)), s * iy - cantilevers, 1e-6 * iy);
    EXPECT_EQ(distortion_weight_moment(iy, none, std::array<float, 14>{}), iy);
}

}  // namespace
}  // namespace varl::mechanics
