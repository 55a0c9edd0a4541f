// Creep and shrinkage rules: the worked values of the rules, their band limits, the humidity
// factors, the exposed perimeter of section outlines and the mean concrete strength.
#include "analysis/mechanics/creep_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace varl::creep;

struct RuleCase {
    const char* what;
    int kind, rule;
    float rh, t0, h, fcm;
    double expected;
};

TEST(CreepRules, WorkedValuesAndLimits) {
    const RuleCase cases[] = {
        // Between the dry and humid tables: 3.0 + (0.65 - 0.55)(2.2 - 3.0)/0.2.
        {"humidity band", 2, 0, 0.65f, 28, 0.2f, 40, 2.6},
        {"size-age, h between rows", 1, 2, 0.8f, 7, 0.15f, 40, 0.00021},
        {"size-age, dry air", 1, 3, 0.3f, 7, 0.15f, 40, 0.000273},
        {"RH 0.75 is humid", 2, 0, 0.75f, 28, 0.2f, 40, 2.2},
        {"RH 0.55 is dry", 2, 1, 0.55f, 28, 0.2f, 40, 3.0},
        {"h 0.2 first triple", 1, 0, 0.8f, 30, 0.2f, 40, 0.00023},
        {"h 0.6 second triple", 1, 0, 0.8f, 30, 0.6f, 40, 0.00021},
        {"h between triples", 2, 0, 0.8f, 90, 0.4f, 40, 1.55},
        {"t0 6 is the first step", 2, 0, 0.5f, 6, 0.6f, 40, 2.9},
        {"t0 60 is the second step", 2, 0, 0.5f, 60, 0.6f, 40, 2.5},
        {"t0 past 60", 2, 0, 0.5f, 60.5f, 0.6f, 40, 2.0},
        {"age 3 to 7 quarter steps", 2, 2, 0.8f, 5, 0.1f, 40, 2.8},
        {"age 28 to 60", 2, 2, 0.8f, 44, 0.6f, 40, 1.1},
        {"beyond the last row and age", 2, 2, 0.8f, 400, 2.0f, 40, 1.0},
        {"RH 0.4 has no dry factor", 2, 2, 0.4f, 3, 0.05f, 40, 3.0},
        // Model code: (160 + 50*5)e-6 * 1.55 * (1 - 0.8^3).
        {"formula shrinkage, rule 4", 1, 4, 0.8f, 28, 0.8f, 40, 410e-6 * 1.55 * 0.488},
        {"formula shrinkage, rule 5", 1, 5, 0.8f, 28, 0.8f, 40, 410e-6 * 1.55 * 0.488},
        {"formula shrinkage, rule -1", 1, -1, 0.8f, 28, 0.8f, 40, 410e-6 * 1.55 * 0.488},
        // phi_RH = 1 + 0.2 / (0.46 * 2), beta(fcm) = 5.3 / 2, beta(t0) = 1 / (0.1 + 28^0.2).
        {"formula creep", 2, 4, 0.8f, 28, 0.8f, 40, (1 + 0.2 / 0.92) * 2.65 / (0.1 + std::pow(28.0, 0.2))},
    };
    for (const RuleCase& c : cases) {
        EXPECT_NEAR(creep_shrinkage_coefficient(c.kind, c.rh, c.t0, c.h, c.rule, c.fcm), c.expected,
                    1e-6 * std::fabs(c.expected))
            << c.what;
    }
}

TEST(CreepRules, FormulaRuleRefusesInputsItCannotTake) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Bad {
        const char* what;
        int kind, rule;
        float rh, t0, h, fcm;
    } bad[] = {
        {"h zero", 2, 4, 0.7f, 28, 0.0f, 40},         {"h negative", 2, 4, 0.7f, 28, -0.3f, 40},
        {"fcm zero", 2, 4, 0.7f, 28, 0.3f, 0},        {"fcm negative", 1, 4, 0.7f, 28, 0.3f, -5},
        {"t0 negative", 2, 4, 0.7f, -1, 0.3f, 40},    {"kind 3", 3, 0, 0.7f, 28, 0.3f, 40},
        {"RH not a number", 1, 0, nan, 28, 0.3f, 40},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(creep_rule_input_problem(b.kind, b.rh, b.t0, b.h, b.rule, b.fcm).empty()) << b.what;
        EXPECT_THROW(creep_shrinkage_coefficient(b.kind, b.rh, b.t0, b.h, b.rule, b.fcm), CreepRuleError)
            << b.what;
    }
    // Shrinkage by the formula needs neither h nor t0; the tables take any size.
    EXPECT_GT(creep_shrinkage_coefficient(1, 0.7f, -1, 0.0f, 4, 40), 0.0f);
    EXPECT_FLOAT_EQ(creep_shrinkage_coefficient(2, 0.8f, 28, 0.0f, 2, 40), 1.8f);
    // Loading at age 0: beta(t0) = 10.
    EXPECT_NEAR(creep_shrinkage_coefficient(2, 0.8f, 0, 0.8f, 4, 40), (1 + 0.2 / 0.92) * 2.65 * 10, 1e-5);
}

TEST(CreepRules, HumidityFactors) {
    struct Case {
        float rh;
        double k1, k2;
    } cases[] = {
        {1.0f, 0.8, 30.0}, {0.95f, 0.9, 17.5}, {0.9f, 1.0, 5.0},
        {0.8f, 1.5, 3.25}, {0.7f, 2.0, 1.5},   {0.5f, 2.0 + 0.2 * 3.3333333, 1.5 - 0.2 * 1.6666666},
    };
    for (const Case& c : cases) {
        const HumidityFactors f = humidity_factors(c.rh);
        EXPECT_NEAR(f.k1, c.k1, 1e-5) << c.rh;
        EXPECT_NEAR(f.k2, c.k2, 1e-4) << c.rh;
    }
    // Continuous at the band limits from either side.
    for (float limit : {0.9f, 0.7f}) {
        const HumidityFactors at = humidity_factors(limit);
        const HumidityFactors below = humidity_factors(std::nextafter(limit, 0.0f));
        EXPECT_NEAR(at.k1, below.k1, 1e-5);
        EXPECT_NEAR(at.k2, below.k2, 1e-4);
    }
}

struct Outline {
    std::vector<float> x, y;
};

// Right half of a T-shaped section: bottom 0.5, web 0.8, haunch, flange edge, flange top back to
// the axis. Outer edges 0.5 + 0.8 + sqrt(1.01) + 0.1 + 0.5 + 1.0.
const Outline kOuter7 = {{0, 0.5f, 0.5f, 1.5f, 1.5f, 1.0f, 0}, {0, 0, 0.8f, 0.9f, 1.0f, 1.0f, 1.0f}};
const double kOuterSum = 0.5 + 0.8 + std::sqrt(1.01) + 0.1 + 0.5 + 1.0;

Outline with_cell() {
    // Inner contour 8..13 from the axis under the top slab round to the axis over the bottom
    // slab: 0.2 + sqrt(0.02) + 0.4 + sqrt(0.02) + 0.2; the closing edge 13-8 lies on the axis.
    Outline o = kOuter7;
    const float xi[] = {0, 0.2f, 0.3f, 0.3f, 0.2f, 0};
    const float yi[] = {0.8f, 0.8f, 0.7f, 0.3f, 0.2f, 0.2f};
    o.x.insert(o.x.end(), xi, xi + 6);
    o.y.insert(o.y.end(), yi, yi + 6);
    return o;
}
const double kInnerSum = 0.4 + 0.4 + 2 * std::sqrt(0.02);

// A free outline of 10 points, the last one the origin again: every edge but 9-10 (on the axis)
// is outer. Edges 0.4, 0.6, sqrt(0.17), 0.4, 0.1, 0.2, sqrt(0.17), 0.6.
const Outline kFree10 = {{0, 0.4f, 0.4f, 0.8f, 1.2f, 1.2f, 1.0f, 0.6f, 0, 0},
                         {0, 0, 0.6f, 0.7f, 0.7f, 0.8f, 0.8f, 0.9f, 0.9f, 0}};
const double kFreeSum = 0.4 + 0.6 + 0.4 + 0.1 + 0.2 + 0.6 + 2 * std::sqrt(0.17);

TEST(CreepRules, ExposedPerimeter) {
    Outline voided = kOuter7;  // a voided slab after its section computation: points 8, 9 on the axis
    voided.x.insert(voided.x.end(), {0, 0});
    voided.y.insert(voided.y.end(), {0.5f, 0.5f});
    const Outline cell = with_cell();
    struct Case {
        const char* what;
        const Outline& o;
        int count;
        float uk;
        OutlineForm form;
        double expected;
    } cases[] = {
        {"outer contour only", kOuter7, 7, 0.5f, OutlineForm::standard, 2 * kOuterSum},
        {"voided slab", voided, 9, 0.5f, OutlineForm::standard, 2 * kOuterSum},
        {"cell weighted 0.5", cell, 13, 0.5f, OutlineForm::standard, 2 * (kOuterSum + 0.5 * kInnerSum)},
        {"cell weighted 0", cell, 13, 0.0f, OutlineForm::standard, 2 * kOuterSum},
        {"free outline in full", kFree10, 10, 0.5f, OutlineForm::free, 2 * kFreeSum},
        {"count 1", kOuter7, 1, 0.5f, OutlineForm::standard, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(exposed_perimeter(c.o.x, c.o.y, c.count, c.uk, c.form), c.expected, 1e-5) << c.what;
    }
    EXPECT_EQ(outline_form_of_ncell(108), OutlineForm::free);
    EXPECT_EQ(outline_form_of_ncell(-3), OutlineForm::standard);
    EXPECT_THROW(exposed_perimeter(kOuter7.x, kOuter7.y, 8, 0.5f, OutlineForm::standard),
                 std::invalid_argument);
}

TEST(CreepRules, MeanConcreteStrengthCountsConcreteByElement) {
    // Moduli in kPa: C50 concrete 34500 MPa, C40 concrete 32500 MPa, steel 206000 MPa.
    const std::vector<float> modulus = {3.45e7f, 3.25e7f, 2.06e8f};
    const std::vector<float> grade = {50, 40, 345};
    struct Case {
        const char* what;
        std::vector<int> materials;
        double fcm;
    } cases[] = {
        {"one concrete", {1, 1}, 0.8 * 50 + 8},
        {"steel left out", {1, 3, 3}, 0.8 * 50 + 8},
        {"weighted by elements", {2, 2, 2, 1}, 0.8 * 42.5 + 8},
        {"no concrete", {3}, 8},
        {"no elements", {}, 8},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(mean_concrete_strength(c.materials, modulus, grade), c.fcm, 1e-5) << c.what;
    }
    const std::vector<int> bad = {1, 4};
    EXPECT_THROW(mean_concrete_strength(bad, modulus, grade), std::invalid_argument);
}

}  // namespace
