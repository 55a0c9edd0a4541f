// Section properties and the solid-pier torsion table against an independent script
// (tests/oracle/section_oracle.py, run with the system python): whole-section polygons and circles
// integrated with numpy, and Saint-Venant's series for the rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/mechanics/box_section.h"
#include "analysis/mechanics/node_lines.h"
#include "analysis/mechanics/temperature_gradient.h"
#include "analysis/mechanics/tests/oracle_run.h"
#include "analysis/mechanics/tests/sections_fixtures.h"

namespace varl::mechanics {
namespace {

std::string run_oracle(const std::string& args, const std::string& input) {
    return oracle::run("section_oracle.py", args, input);
}

std::string path_of(const SectionOutline& o, int from, int to) {
    std::ostringstream s;
    s.precision(9);
    for (int k = from; k <= to; ++k) s << ' ' << o.X(k) << ' ' << o.Y(k);
    return s.str();
}

struct PropsCase {
    const char* name;
    SectionOutline outline;
    int ncell;
    std::string description;  // for the oracle, without the case and end lines
};

std::vector<PropsCase> props_cases() {
    std::vector<PropsCase> cases;
    const SectionOutline rect = fixtures::rectangle(1.6f, 0.9f);
    cases.push_back({"rectangle", rect, 0, "ring_sym" + path_of(rect, 1, 7)});
    const SectionOutline box = fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f);
    cases.push_back(
        {"hollow_box", box, 1, "ring_sym" + path_of(box, 1, 7) + "\nring_sym" + path_of(box, 8, 13)});
    const SectionOutline trap = fixtures::trapezoid_box();
    cases.push_back(
        {"trapezoid_box", trap, 1, "ring_sym" + path_of(trap, 1, 7) + "\nring_sym" + path_of(trap, 8, 13)});
    const SectionOutline two = fixtures::two_cell_box();
    cases.push_back(
        {"two_cell_box", two, 2, "ring_sym" + path_of(two, 1, 7) + "\nring_pair" + path_of(two, 8, 15)});
    // B 2.0, H 0.8, three voids of diameter 0.4 at spacing 0.6 with their centres at mid-depth.
    const SectionOutline slab = fixtures::voided_slab();
    cases.push_back({"voided_slab", slab, -3,
                     "ring_sym" + path_of(slab, 1, 7) + "\ncircle 0 0.4 0.4\ncircle 0.6 0.4 0.4"});
    return cases;
}

TEST(SectionOracle, AreaPropertiesMatchWholeSectionIntegration) {
    const std::vector<PropsCase> cases = props_cases();
    std::string input;
    for (const PropsCase& c : cases)
        input += std::string("case ") + c.name + "\n" + c.description + "\nend\n";
    std::istringstream out(run_oracle("props", input));
    std::map<std::string, std::vector<double>> expected;
    std::string name;
    double a, ix, iy, yo;
    while (out >> name >> a >> ix >> iy >> yo) expected[name] = {a, ix, iy, yo};
    ASSERT_EQ(expected.size(), cases.size());

    for (const PropsCase& c : cases) {
        BoxSectionInput in;
        in.outline = c.outline;
        in.ncell = c.ncell;
        const BoxSectionResult r = compute_box_section(in);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.message;
        const std::vector<double>& e = expected[c.name];
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(r.area, e[0], 2e-6 * e[0]);
        EXPECT_NEAR(r.P(2), e[0], 2e-6 * e[0]);
        EXPECT_NEAR(r.ix, e[1], 2e-6 * e[1]);
        EXPECT_NEAR(r.P(4), e[2], 2e-6 * e[2]);
        EXPECT_NEAR(r.level, e[3], 2e-6);
        EXPECT_NEAR(r.P(1), e[3], 2e-6);
    }
}

TEST(SectionOracle, VoidedSlabMatchesItsGivenValues) {
    BoxSectionInput in;
    in.outline = fixtures::voided_slab();
    in.ncell = -3;
    const BoxSectionResult r = compute_box_section(in);
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.area, 1.223009, 1e-6);
    EXPECT_NEAR(r.ix, 0.081563, 1e-6);
}

// The table is the classical one, rounded to three figures. Above a side ratio of 10 the
// coefficients of J and Wt follow the long-rectangle form (1/3)(1 - 0.630 / ratio), which meets the
// series closely there and joins the table at 10 without a jump.
TEST(SectionOracle, SolidPierTorsionTableFollowsSaintVenant) {
    const std::vector<double> ratios = {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 6.0, 8.0, 10.0};
    const std::vector<double> long_ratios = {10.5, 12.0, 20.0, 50.0};
    std::string args = "torsion";
    for (double r : ratios) args += ' ' + std::to_string(r);
    for (double r : long_ratios) args += ' ' + std::to_string(r);
    std::istringstream out(run_oracle(args, ""));
    std::vector<std::vector<double>> rows;
    double r, beta, alpha, gamma;
    while (out >> r >> beta >> alpha >> gamma) rows.push_back({r, beta, alpha, gamma});
    ASSERT_EQ(rows.size(), ratios.size() + long_ratios.size());

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float side = static_cast<float>(rows[i][0]);
        const bool long_side = i >= ratios.size();
        SCOPED_TRACE("ratio " + std::to_string(rows[i][0]));
        for (int col = 1; col <= 3; ++col) {
            const double e = rows[i][static_cast<std::size_t>(col)];
            const double tol = long_side && col < 3 ? 1e-4 * e : 0.002;
            EXPECT_NEAR(interpolate_ratio_coefficient(side, 1.0f, col).value, e, tol) << "column " << col;
        }
    }
    // No jump where the table ends: just above 10 the coefficients of J and Wt stay within the
    // table's rounding of its last entry.
    for (int col = 1; col <= 2; ++col) {
        EXPECT_NEAR(interpolate_ratio_coefficient(10.001f, 1.0f, col).value,
                    interpolate_ratio_coefficient(10.0f, 1.0f, col).value, 1e-3);
    }
    // Side ratios 1, 2 and 12 through the pier itself: J = beta h b^3, Wt = alpha h b^2.
    struct Pier {
        float b, h;
        std::size_t row;
    };
    for (const Pier& p : {Pier{1.5f, 1.5f, 0}, Pier{2.4f, 1.2f, 3}, Pier{0.5f, 6.0f, ratios.size() + 1}}) {
        const SolidSection s = compute_solid_section(p.b, p.h);
        ASSERT_TRUE(s.status == SectionStatus::Ok);
        const double bs = std::min(p.b, p.h), hs = std::max(p.b, p.h);
        const std::vector<double>& e = rows[p.row];
        SCOPED_TRACE("pier " + std::to_string(p.b) + " x " + std::to_string(p.h));
        EXPECT_NEAR(s.j / (hs * bs * bs * bs), e[1], 0.002);
        EXPECT_NEAR(s.wt / (hs * bs * bs), e[2], 0.002);
        EXPECT_NEAR(s.gamma, e[3], 0.002);
    }
}

// The 2004 temperature gradient (T1 25, T2 6.7) on voided slabs whose voids reach into the top
// 0.4 m: S1 and S2 from the node lines against the integrals over the section with its voids
// (the width at each depth less the void chords, by adaptive quadrature).
TEST(SectionOracle, VoidedSlabTemperatureResultants) {
    struct Case {
        const char* name;
        SectionOutline outline;
        int nvoid;
    };
    SectionOutline wide = fixtures::rectangle(8.0f, 0.9f);
    wide.set(8, 0.75f, 0.45f);
    wide.set(9, 0.5f, 0.0f);
    SectionOutline shallow = fixtures::rectangle(10.0f, 0.7f);
    shallow.set(8, 0.8f, 0.33f);
    shallow.set(9, 0.45f, 0.0f);
    SectionOutline wings = fixtures::outline_of({{0, 0},
                                                 {3.75f, 0.0f},
                                                 {3.85f, 0.30f},
                                                 {4.00f, 0.40f},
                                                 {4.50f, 0.45f},
                                                 {4.50f, 0.60f},
                                                 {0.0f, 0.60f}});
    wings.set(8, 0.6f, 0.3f);
    wings.set(9, 0.35f, 0.0f);
    const std::vector<Case> cases = {{"three voids", fixtures::voided_slab(), 3},
                                     {"ten voids", wide, 10},
                                     {"twelve voids near the top", shallow, 12},
                                     {"ten voids under wings", wings, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream args;
        args.precision(9);
        args << "--voids " << c.nvoid << ' ' << c.outline.X(8) << ' ' << c.outline.Y(8) << ' '
             << c.outline.X(9) << " 25 6.7";
        for (int k = 1; k <= 7; ++k) args << ' ' << c.outline.X(k) << ' ' << c.outline.Y(k);
        std::istringstream out(oracle::run("temperature_gradient_oracle.py", args.str(), ""));
        std::map<std::string, double> e;
        std::string name, eq;
        double v;
        while (out >> name >> eq >> v) e[name] = v;
        ASSERT_EQ(e.size(), 3u);

        BoxSectionInput in;
        in.outline = c.outline;
        in.ncell = -c.nvoid;
        const BoxSectionResult r = compute_box_section(in);
        ASSERT_TRUE(r.ok());
        EXPECT_NEAR(r.level, e["yo"], 1e-5);
        const NodeLines lines = section_node_lines(c.outline, SectionKind::Girder, -c.nvoid);
        ASSERT_TRUE(lines.ok());
        const TemperatureProfile p = code_temperature_profile(lines.lines, 2004, 25.0f, 6.7f, 0.1f);
        const TemperatureResultants t = temperature_resultants(p.lines, p.shape, r.level);
        EXPECT_NEAR(t.s1, e["S1"], 2e-3 * e["S1"]);
        EXPECT_NEAR(t.s2, e["S2"], 5e-3 * std::fabs(e["S2"]));
    }
}

}  // namespace
}  // namespace varl::mechanics
