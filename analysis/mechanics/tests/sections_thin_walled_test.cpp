// Thin-walled box constants of realistic girder boxes (fillets, haunched cantilevers, one and two
// cells) against independent models (tests/oracle/thin_walled_oracle.py): Bredt-Batho over the
// centre lines of the real walls, the sectorial coordinate of the plate model for the shear centre
// and the warping constant, and the plane frame of the cross-section for the distortion energy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/mechanics/box_section.h"
#include "analysis/mechanics/tests/oracle_run.h"
#include "analysis/mechanics/tests/sections_fixtures.h"
#include "common/gbk.h"

namespace varl::mechanics {
namespace {

using fixtures::NamedOutline;

BoxSectionResult compute(const NamedOutline& c, double radius = 1.0e20) {
    BoxSectionInput in;
    in.outline = c.outline;
    in.ncell = c.ncell;
    in.radius = radius;
    return compute_box_section(in);
}

// The straight sections of `cases`, in order.
std::vector<BoxSectionResult> computed(const std::vector<NamedOutline>& cases) {
    std::vector<BoxSectionResult> results;
    for (const NamedOutline& c : cases) results.push_back(compute(c));
    return results;
}

// Case names without blanks, for the oracle's line format.
std::string key(int i) {
    return "case" + std::to_string(i);
}

// Runs `mode` of the oracle on one line per realistic box made by `line`; results by case index.
template <class Line>
std::map<std::string, std::vector<double>> oracle_rows(const std::string& mode, Line line) {
    const std::vector<NamedOutline> cases = fixtures::realistic_boxes();
    std::ostringstream in;
    in.precision(9);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        in << key(static_cast<int>(i));
        line(in, cases[i]);
        in << '\n';
    }
    std::istringstream out(oracle::run("thin_walled_oracle.py", mode, in.str()));
    std::map<std::string, std::vector<double>> rows;
    std::string row;
    while (std::getline(out, row)) {
        std::istringstream f(row);
        std::string name;
        f >> name;
        double v;
        while (f >> v) rows[name].push_back(v);
    }
    EXPECT_EQ(rows.size(), cases.size());
    return rows;
}

// Saint-Venant torsion: the box constants give J as (1 - k1) Ic11. Bredt-Batho over the centre
// lines of the real walls (the web midway between its outer and inner faces).
TEST(ThinWalledOracle, TorsionConstantOfTheRealWalls) {
    const auto expected = oracle_rows("walls", [](std::ostream& in, const NamedOutline& c) {
        in << ' ' << c.ncell;
        for (int k = 2; k <= (c.ncell == 2 ? 15 : 13); ++k)
            in << ' ' << c.outline.X(k) << ' ' << c.outline.Y(k);
    });
    const std::vector<NamedOutline> cases = fixtures::realistic_boxes();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const BoxSectionResult r = compute(cases[i]);
        ASSERT_TRUE(r.ok()) << gbk_to_utf8(r.message);
        const double j = expected.at(key(static_cast<int>(i)))[0];
        EXPECT_NEAR((1 - r.P(15)) * r.P(8), j, 1e-3 * j);
    }
}

// Shear centre and warping constant of the plate model (cantilevers included) of a straight box:
// the twist centre Q4 lies at its shear centre and Iw11 is its warping constant.
TEST(ThinWalledOracle, ShearCentreAndWarpingOfThePlateModel) {
    const std::vector<NamedOutline> cases = fixtures::realistic_boxes();
    const std::vector<BoxSectionResult> results = computed(cases);
    std::size_t n = 0;
    const auto expected = oracle_rows("plates", [&](std::ostream& in, const NamedOutline&) {
        const BoxSectionResult& r = results[n++];
        // The plate model of the computed plate dimensions: h bt bb tw tt tb D2 tm, then the
        // centroid's depth below the top plate and the section's Iy.
        for (int i : {1, 3, 4, 5, 6, 7, 2, 8}) in << ' ' << r.D(i);
        in << ' ' << r.Q(3) - r.D(6) / 2 << ' ' << r.P(4);
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const BoxSectionResult& r = results[i];
        ASSERT_TRUE(r.ok()) << gbk_to_utf8(r.message);
        const std::vector<double>& e = expected.at(key(static_cast<int>(i)));
        const double ys = r.Q(4) - r.D(6) / 2;  // twist centre below the top plate
        EXPECT_NEAR(ys, e[4], 2e-4 * r.D(1));
        EXPECT_NEAR(r.P(11), e[5], 2e-4 * e[5]);
    }
}

// Distortion: the transverse frame of the cross-section (plate centre lines, flexural stiffness
// t^3 / 12 per unit length) under the distortional corner loads. n1 = Q7 is the ratio of the bottom
// to the top web corner moment, n2 and n3 (Q9, Q10) those of the half middle web at its top and
// bottom, and Ad = P14 the bending energy, integral of M^2 / I ds, for top corner moments Ms = Q8.
TEST(ThinWalledOracle, DistortionEnergyOfTheCrossSectionFrame) {
    const std::vector<NamedOutline> cases = fixtures::realistic_boxes();
    const std::vector<BoxSectionResult> results = computed(cases);
    std::size_t n = 0;
    const auto expected = oracle_rows("frame", [&](std::ostream& in, const NamedOutline&) {
        const BoxSectionResult& r = results[n++];
        for (int i : {1, 3, 4, 5, 6, 7, 8}) in << ' ' << r.D(i);
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const BoxSectionResult& r = results[i];
        ASSERT_TRUE(r.ok()) << gbk_to_utf8(r.message);
        const std::vector<double>& e = expected.at(key(static_cast<int>(i)));
        EXPECT_NEAR(r.Q(7), e[0], 1e-5 * e[0]);
        EXPECT_NEAR(2 * r.Q(9), e[1], 1e-5 * e[1] + 1e-9);
        EXPECT_NEAR(2 * r.Q(10), e[2], 1e-5 * e[2] + 1e-9);
        const double energy = e[3] * r.Q(8) * r.Q(8);
        EXPECT_NEAR(r.P(14), energy, 1e-5 * energy);
    }
}

// Slabs (NCELL <= 0) are no thin-walled boxes: their torsion constant (1 - k1) Ic11 is Saint-Venant's
// for the solid outline, here from the Prandtl stress function solved on grids over the outline and
// its voids. Rectangles follow the rectangle table closely; wings and voids by the simple rules
// (l t^3 / 3 per wing, the voids scaling J by the 1.5th power of their ratio of Ix) within 3 %. A T
// girder with a thin flange on a narrow web comes out 8 % low: the rules leave out the junction of
// web and flange, where the stress function is fuller than in either part alone.
TEST(ThinWalledOracle, SlabTorsionConstantIsSaintVenants) {
    struct Case {
        const char* name;
        SectionOutline outline;
        int ncell;
        double tolerance;  // relative
    };
    SectionOutline wide_voided = fixtures::rectangle(8.0f, 0.9f);
    wide_voided.set(8, 0.75f, 0.45f);
    wide_voided.set(9, 0.5f, 0.0f);
    const std::vector<Case> cases = {
        {"slab 7.5 x 0.6", fixtures::rectangle(7.5f, 0.6f), 0, 2e-3},
        {"slab 2.0 x 0.8", fixtures::rectangle(2.0f, 0.8f), 0, 3e-3},
        {"slab with wings",
         fixtures::outline_of({{0, 0},
                               {3.75f, 0.0f},
                               {3.85f, 0.30f},
                               {4.00f, 0.40f},
                               {4.50f, 0.45f},
                               {4.50f, 0.60f},
                               {0.0f, 0.60f}}),
         0, 0.03},
        {"solid T girder",
         fixtures::outline_of({{0, 0}, {0.2f, 0}, {0.2f, 1.3f}, {1.2f, 1.3f}, {1.2f, 1.5f}, {1.2f, 1.5f}, {0, 1.5f}}),
         0, 0.09},
        {"three voids", fixtures::voided_slab(), -3, 0.03},
        {"ten voids", wide_voided, -10, 0.03},
    };
    std::ostringstream in;
    in.precision(9);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        in << key(static_cast<int>(i)) << ' ' << -c.ncell;
        for (int k = 2; k <= 7; ++k) in << ' ' << c.outline.X(k) << ' ' << c.outline.Y(k);
        if (c.ncell < 0) in << ' ' << c.outline.X(8) << ' ' << c.outline.Y(8) << ' ' << c.outline.X(9);
        in << '\n';
    }
    std::istringstream out(oracle::run("thin_walled_oracle.py", "solid", in.str()));
    std::map<std::string, double> expected;
    std::string name;
    double j;
    while (out >> name >> j) expected[name] = j;
    ASSERT_EQ(expected.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        BoxSectionInput bi;
        bi.outline = c.outline;
        bi.ncell = c.ncell;
        const BoxSectionResult r = compute_box_section(bi);
        ASSERT_TRUE(r.ok()) << gbk_to_utf8(r.message);
        const double e = expected.at(key(static_cast<int>(i)));
        const double j = (1 - r.P(15)) * r.P(8);
        std::printf("%-16s J %.6g m4, finite differences %.6g m4 (%+.2f %%)\n", c.name, j, e, 100 * (j / e - 1));
        EXPECT_NEAR(j, e, c.tolerance * e);
    }
}

}  // namespace
}  // namespace varl::mechanics
