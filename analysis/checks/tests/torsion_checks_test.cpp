// Torsion in the ultimate limit state against hand values: the section limits of JTG D62-2004
// §5.5.3 (0.51 √fcu,k) and §5.5.4 (0.50 α2 ftd; ftd of Table 3.1.4: C40 1.65, C50 1.83), each held
// at the limit and one float step beyond; the spacing 1.52 A f bcor hcor / T; Wt of a rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/checks/check_error.h"
#include "analysis/checks/torsion_checks.h"

namespace varl::checks {
namespace {

double above(double v) { return std::nextafter(v, std::numeric_limits<double>::infinity()); }

struct StateCase {
    const char* name;
    double s, grade, alpha2, ftd;
    TorsionState expected;
};

TEST(TorsionChecks, SectionLimitsAtAndBeyondTheClauses) {
    // 0.51 √40 = 3.2255232133717473, 0.51 √50 = 3.6062445840513924; 0.50 · 1.25 · 1.65 = 1.03125,
    // 0.50 · 1.0 · 1.83 = 0.915, 0.50 · 1.25 · 1.83 = 1.14375.
    const StateCase cases[] = {
        {"C40 at the section limit", 3.2255232133717473, 40, 1.25, 1.65, TorsionState::Computed},
        {"C40 beyond the section limit", above(3.2255232133717473), 40, 1.25, 1.65, TorsionState::TooSmall},
        {"C50 at the section limit", 3.6062445840513924, 50, 1.25, 1.83, TorsionState::Computed},
        {"C50 beyond the section limit", above(3.6062445840513924), 50, 1.25, 1.83, TorsionState::TooSmall},
        {"C40 prestressed at the detailing limit", 1.03125, 40, 1.25, 1.65, TorsionState::Detailing},
        {"C40 prestressed beyond it", above(1.03125), 40, 1.25, 1.65, TorsionState::Computed},
        {"C50 alpha2 1.0 at the detailing limit", 0.915, 50, 1.0, 1.83, TorsionState::Detailing},
        {"C50 alpha2 1.0 beyond it", above(0.915), 50, 1.0, 1.83, TorsionState::Computed},
        {"C50 prestressed at the detailing limit", 1.14375, 50, 1.25, 1.83, TorsionState::Detailing},
        {"C50 prestressed beyond it", above(1.14375), 50, 1.25, 1.83, TorsionState::Computed},
    };
    for (const StateCase& c : cases) {
        EXPECT_EQ(highway_2004_torsion_state(c.s, c.grade, c.alpha2, c.ftd), c.expected) << c.name;
    }
}

TEST(TorsionChecks, RailwaySectionLimitsOnTheTorsionShearStress) {
    // T / Wt against 0.51 √g (too small above it) and 0.38 fct (detailing up to it), fct of the
    // railway code: C40 2.7, C50 3.1. 0.51 √50 = 3.6062445840513924, 0.38 · 2.7 = 1.026 and
    // 0.38 · 3.1 = 1.1780000000000002 (numpy's doubles).
    struct Case {
        const char* name;
        double tau, grade, fct;
        TorsionState expected;
    };
    const Case cases[] = {
        {"C50 at the section limit", 3.6062445840513924, 50, 3.1, TorsionState::Computed},
        {"C50 beyond the section limit", above(3.6062445840513924), 50, 3.1, TorsionState::TooSmall},
        {"C40 at the detailing limit", 1.026, 40, 2.7, TorsionState::Detailing},
        {"C40 beyond it", above(1.026), 40, 2.7, TorsionState::Computed},
        {"C50 at the detailing limit", 1.1780000000000002, 50, 3.1, TorsionState::Detailing},
        {"C50 beyond it", above(1.1780000000000002), 50, 3.1, TorsionState::Computed},
    };
    for (const Case& c : cases) EXPECT_EQ(torsion_stress_state(c.tau, c.grade, c.fct), c.expected) << c.name;
}

TEST(TorsionChecks, SpacingsModulusAndCombinedStressByHand) {
    // 1.52 · 1.131e-4 · 280 · 0.42 · 1.52 / 0.8 = 0.03841201728 m.
    EXPECT_NEAR(torsion_spacing(1.131e-4, 280, 0.42, 1.52, 0.8), 0.03841201728, 1e-12);
    // 0.42² (3 · 1.52 − 0.42) / 6 = 0.121716 m³, whichever side comes first.
    EXPECT_NEAR(torsion_modulus(0.42, 1.52), 0.121716, 1e-12);
    EXPECT_NEAR(torsion_modulus(1.52, 0.42), 0.121716, 1e-12);
    // 1.1 (0.9 / (0.4 · 1.45) + 0.3 / 0.121716) = 4.41812597 (numpy), the signs of V and T not counting.
    EXPECT_NEAR(combined_shear_stress(1.1, -0.9, 0.3, 0.4, 1.45, 0.121716), 4.418125971028092, 1e-12);
    EXPECT_THROW(combined_shear_stress(1.0, 0.1, 0.1, 0.0, 1.45, 0.1), CheckError);
    EXPECT_THROW(torsion_spacing(1e-4, 280, 0.4, 1.5, 0.0), CheckError);

    EXPECT_EQ(limited_torsion_spacing(0.25, TorsionState::TooSmall), 0.0);
    EXPECT_EQ(limited_torsion_spacing(0.8, TorsionState::Detailing), 0.8);
    EXPECT_EQ(limited_torsion_spacing(1.4, TorsionState::Detailing), kDetailingSpacing);
    EXPECT_EQ(limited_torsion_spacing(1.4, TorsionState::Computed), 1.4);
}

}  // namespace
}  // namespace varl::checks
