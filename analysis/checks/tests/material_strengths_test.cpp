// Material strengths and code coefficients against the design codes' own tables (typed here from
// the codes) and hand evaluations of their formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/checks/check_error.h"
#include "analysis/checks/material_strengths.h"
#include "analysis/mechanics/concrete_grades.h"
#include "common/gbk.h"

namespace varl::checks {
namespace {

TEST(HighwayStrengths, CodeTableThroughTheSharedGradeTable) {
    // The whole table is checked where it lives (mechanics' concrete-grade tests); here its ends, a
    // middle row and an interpolated grade reach the checks. JTG D62-2004 Tables 3.1.3 (fck, ftk)
    // and 3.1.4 (fcd), MPa; 35.5 by hand a tenth of the way from C35 to C40.
    struct Row {
        double grade, fck, ftk, fcd;
    };
    const Row rows[] = {{15, 10.0, 1.27, 6.9}, {50, 32.4, 2.65, 22.4}, {80, 50.2, 3.10, 34.6}, {35.5, 23.74, 2.22, 16.33}};
    for (const Row& r : rows) {
        const ConcreteStrengths s = concrete_strengths_by_grade(DesignCode::Highway2004, r.grade);
        EXPECT_NEAR(s.fck, r.fck, 1e-9) << r.grade;
        EXPECT_NEAR(s.ft, r.ftk, 1e-9) << r.grade;
        EXPECT_NEAR(s.fcd, r.fcd, 1e-9) << r.grade;
    }
    for (double g : {80.001, 14.999}) {
        try {
            concrete_strengths_by_grade(DesignCode::Highway2004, g);
            ADD_FAILURE() << g << " admitted";
        } catch (const CheckError& e) {
            EXPECT_EQ(e.what(), gbk(" 错误！混凝土等级超规范范围C15-C80")) << g;
        }
    }
}

TEST(HighwayStrengths, Code1985FormulasAgainstItsTable) {
    // JTJ 023-85 by its formulas, grades 30/40/50: standard compressive 0.7 g = 21.0/28.0/35.0,
    // standard tensile 2.1/2.6/3.0 and design compressive fck (1 - 2c)/(1 - c) = 17.439, 23.251,
    // 28.587 MPa, all by hand. The 17.5/23.0/28.5 of fcd_code are not printed values checked here
    // against the code's table: they are the values the formula must approximate within the stated
    // tolerance of 0.26 MPa (the formula is 0.061, 0.251 and 0.087 MPa from them).
    struct Row {
        double grade, fck, ft, fcd_formula, fcd_code;
    };
    for (const Row& r : {Row{30, 21.0, 2.1, 21.0 * 0.71 / 0.855, 17.5}, Row{40, 28.0, 2.6, 28.0 * 0.71 / 0.855, 23.0},
                         Row{50, 35.0, 3.0, 35.0 * 0.754 / 0.877 * 0.95, 28.5}}) {
        const ConcreteStrengths s = concrete_strengths_by_grade(DesignCode::Highway1985, r.grade);
        EXPECT_NEAR(s.fck, r.fck, 1e-12) << r.grade;
        EXPECT_NEAR(s.ft, r.ft, 1e-12) << r.grade;
        EXPECT_NEAR(s.fcd, r.fcd_formula, 1e-12) << r.grade;
        EXPECT_NEAR(s.fcd, r.fcd_code, 0.26) << r.grade;
    }
    EXPECT_NEAR(concrete_strengths_by_grade(DesignCode::Highway1985, 30).fcd, 17.439, 5e-4);
    EXPECT_NEAR(concrete_strengths_by_grade(DesignCode::Highway1985, 40).fcd, 23.251, 5e-4);
    EXPECT_NEAR(concrete_strengths_by_grade(DesignCode::Highway1985, 50).fcd, 28.587, 5e-4);
    // Band edges by hand: 62 takes the power law and 0.9; 22.5 c = 0.167, 22.6 c = 0.145; 46 no
    // reduction, 46.5 times 0.95.
    const ConcreteStrengths g62 = concrete_strengths_by_grade(DesignCode::Highway1985, 62);
    EXPECT_NEAR(g62.ft, 0.22126 * std::cbrt(62.0 * 62.0), 1e-12);
    EXPECT_NEAR(g62.fcd, 43.4 * 0.754 / 0.877 * 0.9, 1e-12);
    EXPECT_NEAR(concrete_strengths_by_grade(DesignCode::Highway1985, 22.5).fcd, 15.75 * 0.666 / 0.833, 1e-12);
    EXPECT_NEAR(concrete_strengths_by_grade(DesignCode::Highway1985, 22.6).fcd, 15.82 * 0.71 / 0.855, 1e-12);
    EXPECT_NEAR(concrete_strengths_by_grade(DesignCode::Highway1985, 46).fcd, 32.2 * 0.754 / 0.877, 1e-12);
    EXPECT_NEAR(concrete_strengths_by_grade(DesignCode::Highway1985, 46.5).fcd, 32.55 * 0.754 / 0.877 * 0.95, 1e-12);
}

TEST(RailwayStrengths, CodeTable) {
    // TB 10002.3-99 concrete strength table, C20..C60: fc and fct (MPa); 33 and 37 by the rounding
    // rule by hand (2g/3 = 22.0 stays, 24.667 goes up to 25.0; 2.3 g^(2/3) = 23.72 and 25.5).
    struct Row {
        double grade, fc, fct;
    };
    for (const Row& r : {Row{20, 13.5, 1.7}, Row{25, 17.0, 2.0}, Row{30, 20.0, 2.2}, Row{35, 23.5, 2.5},
                         Row{40, 27.0, 2.7}, Row{45, 30.0, 2.9}, Row{50, 33.5, 3.1}, Row{55, 37.0, 3.3},
                         Row{60, 40.0, 3.5}, Row{33, 22.0, 2.4}, Row{37, 25.0, 2.6}}) {
        const RailwayConcreteStrengths s = railway_concrete_strengths(r.grade);
        EXPECT_NEAR(s.fc, r.fc, 1e-9) << r.grade;
        EXPECT_NEAR(s.fct, r.fct, 1e-9) << r.grade;
    }
}

TEST(DepthLimit, CodeTableForEveryKindAndBand) {
    // JTG D62-2004 Table 5.2.1; grades 50, 60, 70, 80 stand for the four bands.
    struct Row {
        int kind;
        double xi[4];  // 0: refused
    };
    const Row rows[] = {{0, {0.40, 0.38, 0.36, 0.35}}, {1, {0.40, 0.38, 0.36, 0.35}}, {2, {0.40, 0.38, 0.36, 0}},
                        {3, {0.53, 0.51, 0.49, 0}},    {4, {0.56, 0.54, 0.52, 0}},    {5, {0.62, 0.60, 0.58, 0}},
                        {9, {0.62, 0.60, 0.58, 0}}};
    const double grades[4] = {50, 60, 70, 80};
    const std::string refusal = gbk(" 错误！C75和C80混凝土只能用钢绞线和钢丝");
    for (const Row& r : rows)
        for (int b = 0; b < 4; ++b) {
            if (r.xi[b] > 0) {
                EXPECT_DOUBLE_EQ(relative_depth_limit_2004(grades[b], r.kind), r.xi[b]) << r.kind << ' ' << grades[b];
                continue;
            }
            try {
                relative_depth_limit_2004(grades[b], r.kind);
                ADD_FAILURE() << "kind " << r.kind << " admitted at C80";
            } catch (const CheckError& e) {
                EXPECT_EQ(e.what(), refusal);
            }
        }
    // Band edges: C50 is the first band, C55 the second.
    EXPECT_DOUBLE_EQ(relative_depth_limit_2004(55, 3), 0.51);
    EXPECT_DOUBLE_EQ(relative_depth_limit_2004(75, 1), 0.35);
}

TEST(DepthLimit, FormulaForStrandAndBars) {
    // Strand at C50, fpd 1260, σp0 1000, Ep 195000 MPa, by hand:
    // 0.8 / (1 + 0.002/0.0033 + 260/(195000 x 0.0033)) = 0.8 / 2.010101 = 0.39799, near the table's 0.40.
    EXPECT_NEAR(depth_limit_formula_2004(50, kSteelStrand, 1260, 1000, 195000), 0.39799, 5e-6);
    // HRB335 at C30 (fsd 280, Es 200000): 0.8 / (1 + 280/660) = 0.56176, the table's 0.56.
    EXPECT_NEAR(depth_limit_formula_2004(30, kSteelHrb335, 280, 0, 200000), 0.8 / (1 + 280.0 / 660), 1e-12);
    // C80 strand: β = 0.74, εcu = 0.003; 0.74 / (1 + 0.6667 + 1260/585) = 0.1921 without prestress.
    EXPECT_NEAR(depth_limit_formula_2004(80, kSteelStrand, 1260, 0, 195000), 0.74 / (1 + 2.0 / 3 + 1260 / 585.0), 1e-12);
    // Never above 1 (nor above β) however high σp0 is.
    EXPECT_LE(depth_limit_formula_2004(50, kSteelThreadedBar, 770, 2000, 200000), 0.8);
    EXPECT_THROW(depth_limit_formula_2004(50, kSteelStrand, 1260, 1000, 0), CheckError);
}

TEST(Factors1985, FixedFactorsAndStressRatio) {
    struct Row {
        int kind;
        double xi, c1, c2;
    };
    for (const Row& r : {Row{0, 0.40, 0.4, 0}, Row{1, 0.40, 0.4, 0}, Row{2, 0.40, 0.56, 0.4}, Row{3, 0.45, 0.77, 0.71},
                         Row{4, 0.55, 0.77, 0.71}}) {
        const CodeFactors f = ultimate_factors_1985(r.kind);
        EXPECT_EQ(f.capacity, 0.95);
        EXPECT_EQ(f.concrete_divisor, 1.25);
        EXPECT_EQ(f.steel_divisor, 1.25);
        EXPECT_EQ(f.xi_limit, r.xi) << r.kind;
        EXPECT_NEAR(steel_stress_ratio_1985(0.5, 1.2, r.kind), r.c1 * 2.4 - r.c2, 1e-12) << r.kind;
    }
    EXPECT_THROW(ultimate_factors_1985(5), CheckError);
    EXPECT_THROW(steel_stress_ratio_1985(0.5, 1.2, 5), CheckError);
}

TEST(Slenderness, StabilityFactorOfTheCodeTable) {
    // JTG D62-2004 Table 5.3.1 (l0/b 8 -> 1.0, 10 -> 0.98, 48 -> 0.21, 50 -> 0.19): 9 half-way,
    // below 8 and above 50 the end values.
    struct Row {
        double ratio, phi;
    };
    for (const Row& r : {Row{8, 1.0}, Row{9, 0.99}, Row{50, 0.19}, Row{60, 0.19}, Row{5, 1.0}, Row{49, 0.20}, Row{26, 0.60}, Row{28, 0.56}})
        EXPECT_NEAR(stability_factor(r.ratio * 1.5, 1.5), r.phi, 1e-12) << r.ratio;
}

TEST(Slenderness, EccentricityFactorFormula) {
    // JTG D62-2004 formula 5.3.10 by hand. h = 1, h0 = 0.9.
    // l0 = 10, e0 = 0.09: ζ1 = 0.2 + 0.27 = 0.47, ζ2 = 1.05 -> 1, η = 1 + 0.47 x 100 / 140 = 1.335714.
    // l0 = 20, e0 = 0.45: ζ1 = min(1.55, 1) = 1, ζ2 = 0.95, η = 1 + 0.95 x 400 / 700 = 1.542857.
    // l0 = 40 (capped to 30), e0 = 0.9: ζ1 = 1, ζ2 = 0.85, η = 1 + 0.85 x 900 / 1400 = 1.546429.
    // l0 = 4.9: below 5, η = 1.
    struct Row {
        double l0, e0, eta;
        bool capped;
    };
    for (const Row& r : {Row{10, 0.09, 1 + 0.47 * 100 / 140.0, false}, Row{20, 0.45, 1 + 0.95 * 400 / 700.0, false},
                         Row{40, 0.9, 1 + 0.85 * 900 / 1400.0, true}, Row{4.9, 0.3, 1.0, false}}) {
        bool capped = !r.capped;
        EXPECT_NEAR(eccentricity_factor(r.e0, 0.9, r.l0, 1.0, &capped), r.eta, 1e-12) << r.l0;
        EXPECT_EQ(capped, r.capped) << r.l0;
    }
}

}  // namespace
}  // namespace varl::checks
