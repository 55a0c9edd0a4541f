// The ultimate check of a check point against hand values on a rectangular prestressed beam
// 0.4 x 1.0 with ten strands of 140 mm² at 0.9 (fpd 1260 MPa, C50, fcd 22.4): bending capacity by
// JTG D62-2004 5.2.2, x = 1260 · 0.0014 / (22.4 · 0.4) = 0.196875, Mu = 1.764 (0.9 − x/2) =
// 1.41395625 MN m; the torsion spacings 1.52 A f bt ht / T on the core 0.32 x 0.92 and the combined
// shear stress V / (b h0) + T / Wt with Wt = 0.4² (3 − 0.4) / 6 = 0.0693333 m³ (numpy).
#include <gtest/gtest.h>

#include <vector>

#include "analysis/checks/tests/profiles.h"
#include "analysis/checks/ultimate_pass.h"

namespace varl::checks {
namespace {

const std::vector<SteelMaterial> kSteels = {{195, 1260, 390, kSteelStrand}};
const std::vector<NodeLine> kBeam = fixtures::rectangle(0.4f, 1.0f);
const std::vector<Tendon> kTendons = {{0.00014, 10, 0.9, 0.0, 1}};
const std::vector<double> kSpe = {1000};
constexpr double kMu = 1.41395625;

StrengthSection beam() { return {kBeam, 0.5, 0.4, kTendons, kSpe, kSteels, 34.5, 2.0, 8.0}; }

StrengthCode code() {
    StrengthCode c;
    c.fcd = 22.4;
    c.grade = 50;
    c.factors.xi_limit = 0.4;
    return c;
}

TorsionInput torsion() {
    TorsionInput t;
    t.akt = 1.131e-4;
    t.rkt = 280;
    t.azt = 2.0e-3;
    t.rzt = 330;
    t.bt = 0.32;
    t.ht = 0.92;
    t.wt = torsion_modulus(0.4, 1.0);
    t.web_width = 0.4;
    t.grade = 50;
    t.ftd = 1.83;
    t.alpha2 = 1.25;
    return t;
}

std::array<ForceRecord, kForceCases> records(float torque4, float shear4) {
    std::array<ForceRecord, kForceCases> r;
    r.fill({1000.0f, 0.0f, 0.0f, 0.3f});
    r[0] = {700.0f, 0.5f, 0.0f, 0.3f};   // N of 0.5 kN counts as none: bending
    r[1] = {1414.0f, 0.0f, 0.0f, 0.3f};  // above Mu: fails, governs
    r[2] = {0.5f, 0.0f, 0.0f, 0.3f};     // a moment of 0.5 kN m counts as none
    r[4] = {1000.0f, 0.0f, shear4, torque4};
    r[5] = r[1];                          // a tie later on does not take over
    return r;
}

TEST(UltimateStrengthCheck, GoverningCaseFailureAndTorsionByHand) {
    const UltimateCheck u = ultimate_strength_check(beam(), code(), records(60.0f, 300.0f), torsion());
    EXPECT_EQ(u.governing, 1u);
    EXPECT_EQ(u.result.kind, StrengthCase::Bending);
    EXPECT_NEAR(u.result.capacity, kMu, 1e-7);
    EXPECT_NEAR(u.result.ratio, kMu / 1.414, 1e-7);
    EXPECT_TRUE(u.failed);
    // Case 5 governs the torsion: 0.3 / (0.4 · 0.9) + 0.06 / Wt = 1.69871795 MPa, between
    // 0.50 · 1.25 · 1.83 = 1.14375 and 0.51 √50 = 3.606: the spacings stand.
    EXPECT_NEAR(u.shear_stress, 1.6987179487179485, 1e-9);
    EXPECT_EQ(u.torsion, TorsionState::Computed);
    EXPECT_NEAR(u.stirrup_spacing, 0.23618416640000006, 1e-12);
    EXPECT_NEAR(u.bar_spacing, 4.922368000000001, 1e-12);

    // Without the failing cases the smallest ratio is Mu / 1.0 of the 1000 kN m cases, the first
    // of them (case 1) governing.
    std::array<ForceRecord, kForceCases> passing = records(60.0f, 300.0f);
    passing[1] = passing[5] = {1000.0f, 0.0f, 0.0f, 0.3f};
    const UltimateCheck p = ultimate_strength_check(beam(), code(), passing, torsion());
    EXPECT_EQ(p.governing, 1u);
    EXPECT_NEAR(p.result.ratio, kMu / 1.0, 1e-7);
    EXPECT_FALSE(p.failed);
}

TEST(UltimateStrengthCheck, TorsionLimitsOverTheCases) {
    // 400 kN m: 0.4 / Wt = 5.769 MPa above 3.606, the section is too small: spacings 0.
    const UltimateCheck big = ultimate_strength_check(beam(), code(), records(400.0f, 0.0f), torsion());
    EXPECT_EQ(big.torsion, TorsionState::TooSmall);
    EXPECT_EQ(big.stirrup_spacing, 0.0);
    EXPECT_EQ(big.bar_spacing, 0.0);
    // Torques under 1 kN m count as 1 kN m; 100 kN of shear: 0.1 / 0.36 + 0.001 / Wt = 0.2922 MPa
    // up to 1.14375, detailing: the spacings of 0.001 MN m are cut to 1.0 m.
    const UltimateCheck small = ultimate_strength_check(beam(), code(), records(0.3f, 100.0f), torsion());
    EXPECT_EQ(small.torsion, TorsionState::Detailing);
    EXPECT_NEAR(small.shear_stress, 0.29220085470085466, 1e-9);
    EXPECT_EQ(small.stirrup_spacing, kDetailingSpacing);
    EXPECT_EQ(small.bar_spacing, kDetailingSpacing);
}

TEST(UltimateStrengthCheck, Code1985TorsionLimitsOnTheCoreStress) {
    // JTJ 023-85, grade 40 (ft 2.6 MPa; no design tensile strength ftd): τt = T / (10 Wt) with Wt of
    // the core 0.32 x 0.92, 0.32² (3 x 0.92 - 0.32) / 6 = 0.0416426667 m³, against 0.051 √40 =
    // 0.32255 (too small above) and 0.038 x 2.6 = 0.0988 (detailing up to it); the shear does not
    // count (numpy).
    StrengthCode c = code();
    c.code = DesignCode::Highway1985;
    c.grade = 40;
    c.fcd = concrete_strengths_by_grade(DesignCode::Highway1985, 40).fcd;
    c.factors = ultimate_factors_1985(kSteelStrand);
    TorsionInput t = torsion();
    t.grade = 40;
    t.ftd = 0;
    t.ft = 2.6;
    struct Case {
        const char* name;
        float torque, shear;  // case 5's, kN m and kN
        TorsionState state;
        double stirrup, bar;  // m
    };
    const Case cases[] = {
        // Every torque below 1 kN m: T = 0.001, τt = 0.0024014, the spacings 14.171 and 295.342 m
        // are cut to the detailing 1.0 m.
        {"detailing", 0.3f, 100.0f, TorsionState::Detailing, kDetailingSpacing, kDetailingSpacing},
        // 60 kN m: τt = 0.144083, between the limits (300 kN of shear changes nothing).
        {"computed", 60.0f, 300.0f, TorsionState::Computed, 0.23618416640000006, 4.922368000000001},
        // 150 kN m: τt = 0.360207 above 0.32255.
        {"too small", 150.0f, 0.0f, TorsionState::TooSmall, 0.0, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const UltimateCheck u = ultimate_strength_check(beam(), c, records(k.torque, k.shear), t);
        EXPECT_EQ(u.torsion, k.state);
        EXPECT_NEAR(u.stirrup_spacing, k.stirrup, 1e-12);
        EXPECT_NEAR(u.bar_spacing, k.bar, 1e-12);
    }
}

TEST(UltimateStrengthCheck, CaseForcesFromTheRecord) {
    const UltimateForces a = ultimate_case_forces({0.99f, -250.0f, 40.0f, -0.2f});
    EXPECT_NEAR(a.m, 0.99e-3, 1e-9);  // 0.99 kN m stays
    EXPECT_NEAR(a.n, 0.25, 1e-9);     // tension positive in, compression positive out
    EXPECT_NEAR(a.v, 0.04, 1e-9);
    EXPECT_NEAR(a.t, 0.001, 1e-12);   // at least 1 kN m
    const UltimateForces b = ultimate_case_forces({-0.5f, 0.9f, 0.0f, -30.0f});
    EXPECT_EQ(b.m, 0.0);
    EXPECT_EQ(b.n, 0.0);
    EXPECT_NEAR(b.t, 0.03, 1e-12);
}

}  // namespace
}  // namespace varl::checks
