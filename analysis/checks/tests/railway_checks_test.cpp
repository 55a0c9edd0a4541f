// The railway service checks against TB 10002.3-99, each value worked by hand from its clause: every
// limit passes a value equal to it and fails one float step beyond it. The concrete is C50 by the
// code's strengths, fc = 33.5 MPa and fct = 3.1 MPa. (The construction limits are tested with the
// other editions' in stress_checks_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/checks/railway_checks.h"
#include "analysis/checks/tests/limit_cases.h"
#include "analysis/checks/tests/profiles.h"

namespace varl::checks {
namespace {

constexpr double kFc = 33.5, kFct = 3.1;
using RC = RailwayCombination;

using limit_cases::beyond;

// A point whose edges and fibres carry `v` in every case, with no shear and no prestress.
RailwayPointStresses uniform(float v) {
    RailwayPointStresses s;
    for (auto& row : s.sig_a) row.fill(v);
    return s;
}

TEST(RailwayEdges, HalfOrFiftyFivePercentOfFcAndNoTension) {
    // §6.3.11: 0 ≤ σc ≤ 0.50 fc under main loads (16.75 MPa), 0.55 fc with additional loads
    // (18.425 MPa).
    struct Case {
        RC comb;
        float limit;
    };
    for (const Case& k : {Case{RC::Main, 16.75f}, Case{RC::MainAndAdditional, 18.425f}}) {
        SCOPED_TRACE(static_cast<int>(k.comb));
        RailwayPointStresses s = uniform(5.0f);
        s.sig_a[0][2] = k.limit;  // the largest top stress
        s.sig_a[4][6] = 0.0f;     // the smallest bottom stress
        RailwayEdgeRecord r = check_railway_edges(s, k.comb, kFc);
        EXPECT_EQ(r.top_max, (CheckedValue{k.limit, ' ', k.limit}));
        EXPECT_EQ(r.top_min.value, 5.0f);
        EXPECT_EQ(r.bottom_min, (CheckedValue{0.0f, ' ', k.limit}));
        s.sig_a[0][2] = beyond(k.limit, true);
        s.sig_a[4][6] = beyond(0.0f, false);
        r = check_railway_edges(s, k.comb, kFc);
        EXPECT_EQ(r.top_max.mark, '*');
        EXPECT_EQ(r.top_min.mark, ' ');
        EXPECT_EQ(r.bottom_max.mark, ' ');
        EXPECT_EQ(r.bottom_min.mark, '*');
    }
    // 0.52 fc fails under main loads and passes with the additional loads.
    const RailwayPointStresses s = uniform(static_cast<float>(0.52 * kFc));
    EXPECT_EQ(check_railway_edges(s, RC::Main, kFc).bottom_max.mark, '*');
    EXPECT_EQ(check_railway_edges(s, RC::MainAndAdditional, kFc).bottom_max.mark, ' ');
}

TEST(RailwayEdges, TemperatureAtFullValueOrMinusHalf) {
    // σ = 10 with σT = 4: 14 and 10 − 2 = 8; with σT = −4: 12 and 6.
    RailwayPointStresses s = uniform(10.0f);
    for (auto& v : s.sig_t[0]) v = 4.0f;
    for (auto& v : s.sig_t[4]) v = -4.0f;
    const RailwayEdgeRecord r = check_railway_edges(s, RC::MainAndAdditional, kFc);
    EXPECT_EQ(r.top_max.value, 14.0f);
    EXPECT_EQ(r.top_min.value, 8.0f);
    EXPECT_EQ(r.bottom_max.value, 12.0f);
    EXPECT_EQ(r.bottom_min.value, 6.0f);
}

TEST(RailwayShear, SeventeenHundredthsOfFcAndTheVerticalPrestress) {
    // §6.3.15: |τ + τp| at the centroid ≤ 0.17 fc = 5.695 MPa, + 0.55 σcy = 6.245 with σcy = 1.
    struct Case {
        double sigma_y;
        float limit;
    };
    for (const Case& k : {Case{0.0, 5.695f}, Case{1.0, 6.245f}}) {
        for (float sign : {1.0f, -1.0f}) {
            RailwayPointStresses s = uniform(5.0f);
            s.sigma_y = k.sigma_y;
            s.tau_p[1] = 0.5 * sign;
            s.tau[1][4] = sign * (k.limit - 0.5f);
            s.tau[0][5] = 9.0f;  // another cut does not count
            RailwayEdgeRecord r = check_railway_edges(s, RC::Main, kFc);
            EXPECT_EQ(r.shear, (CheckedValue{k.limit, ' ', k.limit}));
            s.tau_p[1] = 0.0;
            s.tau[1][4] = sign * beyond(k.limit, true);
            r = check_railway_edges(s, RC::Main, kFc);
            EXPECT_EQ(r.shear.mark, '*');
        }
    }
}

TEST(RailwayPrincipal, MohrUnderLoadsRaisedByTheCrackFactor) {
    // Centroid: σ = 6 of which σp = 4, τ = 1.5, τp = −0.3, factor 1.2: σ = 1.2 × 2 + 4 = 6.4,
    // τ = 1.8 − 0.3 = 1.5; σy = 0: 3.2 ∓ √(3.2² + 1.5²) = −0.334119, 6.734119. σy = 1: 3.7 ∓
    // √(2.7² + 1.5²) = 0.611311, 6.788689. With σT = 2 the loads' part is min(2, 4, 1) = 1:
    // σ = 5.2, 2.6 ∓ √(2.6² + 1.5²) = −0.401666.
    struct Case {
        double sigma_y;
        float sigma_t;
        double tension, compression;
    };
    const Case cases[] = {
        {0, 0, -0.334119, 6.734119}, {1, 0, 0.611311, 6.788689}, {0, 2, -0.401666, 5.601666}};
    for (const Case& k : cases) {
        RailwayPointStresses s;
        s.sigma_p = {0, 0, 4, 0, 0};
        s.sig_a[2].fill(6.0f);
        s.sig_t[2].fill(k.sigma_t);
        s.tau[1].fill(1.5f);
        s.tau_p = {0, -0.3, 0};
        s.sigma_y = k.sigma_y;
        const PrincipalStresses p = railway_principal_stresses(s, 1.2);
        EXPECT_NEAR(p.tension[1][7], k.tension, 1e-5);
        EXPECT_NEAR(p.compression[1][7], k.compression, 1e-5);
    }
}

TEST(RailwayPrincipal, TensionDownToFctCompressionUpToSixTenthsFc) {
    // §6.3.9: σtp ≥ −fct = −3.1, σcp ≤ 0.6 fc = 20.1.
    PrincipalStresses p;
    for (auto& row : p.tension) row.fill(-0.5f);
    for (auto& row : p.compression) row.fill(3.0f);
    p.tension[2][3] = -3.1f;
    p.compression[0][8] = 20.1f;
    RailwayPrincipalRecord r = check_railway_principal(p, kFc, kFct);
    EXPECT_EQ(r.tension, (CheckedValue{-3.1f, ' ', -3.1f}));
    EXPECT_EQ(r.compression, (CheckedValue{20.1f, ' ', 20.1f}));
    p.tension[2][3] = beyond(-3.1f, false);
    p.compression[0][8] = beyond(20.1f, true);
    r = check_railway_principal(p, kFc, kFct);
    EXPECT_EQ(r.tension.mark, '*');
    EXPECT_EQ(r.compression.mark, '*');
}

TEST(RailwayStirrups, SpacingByK2AndNoLimitWithoutPrincipalTension) {
    // §6.3.17: s = Rk Ak / (−σtp 0.6 b K2); Rk = 240, Ak = 1.57e-4, σtp = −0.5 at the centroid
    // (b = 0.4): 0.03768 / (0.5 × 0.6 × 0.4 × 1.8) = 0.174444 under main loads, / 1.6 instead:
    // 0.19625 with the additional loads (their ratio K2(1)/K2(2) = 1.125). Every other fibre and
    // case is without principal tension (σtp ≥ 0) and sets no limit. σtp = −0.1 gives 0.872,
    // capped at 0.2; no tension at all leaves 0.2.
    PrincipalStresses p;
    for (auto& row : p.tension) row.fill(0.3f);
    p.tension[0][0] = 0.0f;
    const std::array<double, 3> widths = {1.0, 0.4, 0.8};
    EXPECT_FLOAT_EQ(railway_stirrup_spacing(p, widths, RC::Main, 240, 1.57e-4), 0.2f);
    p.tension[1][5] = -0.5f;
    EXPECT_NEAR(railway_stirrup_spacing(p, widths, RC::Main, 240, 1.57e-4), 0.174444, 1e-6);
    EXPECT_NEAR(railway_stirrup_spacing(p, widths, RC::MainAndAdditional, 240, 1.57e-4), 0.19625, 1e-6);
    p.tension[1][5] = -0.1f;
    EXPECT_FLOAT_EQ(railway_stirrup_spacing(p, widths, RC::Main, 240, 1.57e-4), 0.2f);
}

TEST(RailwayCrack, PlasticFactorOfARectangleIsOneAndAHalf) {
    // γ = 2 S / W: S = b h² / 8 above the centroid, W = b h² / 6 at either edge.
    SectionState s;
    s.props = section_property_pass(fixtures::rectangle(0.5f, 2.0f), 0.4, 1.6);
    s.c = init_ratio_record(0.4, 1.6, 2.0, s.props.yc, s.props.inertia);
    EXPECT_NEAR(plastic_factor(s, 0), 1.5, 1e-12);
    EXPECT_NEAR(plastic_factor(s, 4), 1.5, 1e-12);
}

TEST(RailwayCrack, FactorOfAnEdgeByItsStresses) {
    // §6.3.9: K σ ≤ σc + γ fct, γ fct = 1.5 × 3.1 = 4.65.
    struct Case {
        double sigma, p, sig_a;
        std::optional<double> k;
        const char* what;
    };
    const Case cases[] = {
        {-6, 2, -4, 6.65 / 6, "loads pull, prestress precompresses: (σc + γ fct) / |σ|"},
        {-6, 0, -6, 4.65 / 6, "loads pull, no precompression: γ fct / |σ|"},
        {-6, -1, -7, 4.65 / 7, "prestress pulls too: γ fct / |σ + σp|"},
        {-6, -1, 0, std::nullopt, "a whole stress of 0: no factor"},
        {3, 2, 5, 100, "loads compress: no cracking"},
        {-0.0005, -1, -1.0005, 100, "loads' tension within 0.001"},
        {3, -0.5, 2.5, 7.65 / 0.5, "prestress pulls a compressed edge: (γ fct + σ) / |σp|"},
        {3, 0, 3, std::nullopt, "no prestress stress under compression: no factor"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::optional<double> got = railway_crack_factor(k.sigma, k.p, k.sig_a, 4.65);
        ASSERT_EQ(got.has_value(), k.k.has_value());
        if (got) {
            EXPECT_NEAR(*got, *k.k, 1e-12);
        }
    }
}

// A rectangle 0.5 × 2.0 (γ = 1.5, γ fct = 4.65) without prestress stress at the edges, the loads'
// stress of case 0 at the top and case 1 at the bottom; every other case leaves the edges
// compressed without precompression (no factor).
struct CrackFixture {
    SectionState section;
    RailwayPointStresses s;
    std::array<StrengthCase, kForceCases> cases{};
    CrackFixture() {
        section.props = section_property_pass(fixtures::rectangle(0.5f, 2.0f), 0.4, 1.6);
        section.c = init_ratio_record(0.4, 1.6, 2.0, section.props.yc, section.props.inertia);
        for (auto& row : s.sig_a) row.fill(5.0f);
        cases.fill(StrengthCase::Bending);
    }
    // The stress σ of fibre f in case c whose factor 4.65 / |σ| is the 4-byte real k: the real
    // nearest 4.65 / k, moved a step at a time until it gives k.
    void factor(std::size_t f, std::size_t c, float k) {
        float sigma = static_cast<float>(-4.65 / k);
        for (int i = 0; i < 64 && static_cast<float>(4.65 / -sigma) != k; ++i)
            sigma = std::nextafter(sigma, static_cast<float>(4.65 / -sigma) > k ? -1e9f : 0.0f);
        ASSERT_EQ(static_cast<float>(4.65 / -sigma), k);
        s.sig_a[f][c] = sigma;
    }
};

TEST(RailwayCrack, OnePointTwoAtTheSmallerEdgeOnly) {
    // K4 = 1.2 under both combinations; only the smaller factor of the two edges is judged.
    for (RC comb : {RC::Main, RC::MainAndAdditional}) {
        CrackFixture f;
        f.factor(0, 0, 1.2);
        f.factor(4, 1, 1.5);
        RailwayCrackRecord r = railway_crack_factors(f.s, f.section, f.cases, kFct, comb);
        EXPECT_EQ(r.top, (CheckedValue{1.2f, ' ', 1.2f}));
        EXPECT_EQ(r.bottom, (CheckedValue{1.5f, ' ', 1.2f}));
        f.factor(0, 0, beyond(1.2f, false));
        r = railway_crack_factors(f.s, f.section, f.cases, kFct, comb);
        EXPECT_EQ(r.top.value, beyond(1.2f, false));
        EXPECT_EQ(r.top.mark, '*');
        f.factor(4, 1, 1.0);  // both below: only the bottom, the smaller, is marked
        r = railway_crack_factors(f.s, f.section, f.cases, kFct, comb);
        EXPECT_EQ(r.top.mark, ' ');
        EXPECT_EQ(r.bottom.mark, '*');
    }
}

TEST(RailwayCrack, PlasticFactorOneInTheSmallEccentricityCasesAndNoFactorBelowATenth) {
    CrackFixture f;
    // Case 3 bottom: σ = −3; γ = 1 in the small-eccentricity cases: 3.1 / 3 = 1.033333 (with
    // γ = 1.5: 1.55).
    f.s.sig_a[4][3] = -3.0f;
    for (StrengthCase k : {StrengthCase::CompressionSmallEccentricity, StrengthCase::TensionSmallEccentricity,
                           StrengthCase::AxialTension}) {
        f.cases[3] = k;
        EXPECT_NEAR(railway_crack_factors(f.s, f.section, f.cases, kFct, RC::Main).bottom.value, 3.1 / 3,
                    1e-6);
    }
    f.cases[3] = StrengthCase::TensionLargeEccentricity;
    EXPECT_NEAR(railway_crack_factors(f.s, f.section, f.cases, kFct, RC::Main).bottom.value, 1.55, 1e-6);
    // A top factor below 0.1 (σ = −100: 0.0465) counts as none: the top stays at 100.
    f.s.sig_a[0][2] = -100.0f;
    EXPECT_EQ(railway_crack_factors(f.s, f.section, f.cases, kFct, RC::Main).top.value, 100.0f);
}

TEST(RailwayTendons, RatioRangeAndTheRangeRaisedInTension) {
    // Strand at 1.6 of h = 2, se = 1000, Ep/Ec = 195/34.5 = 5.652174, fpk = 1860. The concrete at
    // the tendon (edges equal) σc = −1, −2, −0.5, −3, −1, −2, 1, 2, 0, 5: p = 1000 − 5.652174 σc from
    // 1016.956522 to 971.739130, range 45.217391, × 1.5 = 67.826087 as the first six are in
    // tension; ratio 1016.956522 / 1860 = 0.546751. With σc(0) = 0.1 the range stays 45.217391.
    const std::array<float, kForceCases> sc = {-1, -2, -0.5, -3, -1, -2, 1, 2, 0, 5};
    const std::vector<TendonState> tendons = {{4, 1, 1.6, 1000, 195, 1860, kSteelStrand}};
    for (bool tension : {true, false}) {
        RailwayPointStresses s;
        s.sigma_p = {3, 0, 0, 0, -1};
        for (std::size_t c = 0; c < kForceCases; ++c) {
            s.sig_a[0][c] = sc[c] + 3;
            s.sig_a[4][c] = sc[c] - 1;
        }
        if (!tension) s.sig_a[0][0] = 3.1f, s.sig_a[4][0] = -0.9f;  // σc = 0.1 at both edges
        const std::vector<RailwayTendonRecord> r = railway_tendon_stresses(s, tendons, 34.5, 2.0);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].number, 4);
        EXPECT_NEAR(r[0].ratio, 0.546751, 1e-6);
        EXPECT_NEAR(r[0].range, tension ? 67.826087 : 45.217391, 1e-4);
        EXPECT_EQ(r[0].allowed, 150.0f);
    }
}

TEST(RailwayTendons, EdgesUnderTheTemperatureAtTheirLargest) {
    // Top: 2 with σT = −2: max(2, 0, 3) = 3; bottom 1 with σT = 4: 5. At 1.6 of 2.0: σc = 3 + 0.8 × 2
    // = 4.6 in every case: p = 1000 − 5.652174 × 4.6 = 974.0, range 0.
    RailwayPointStresses s;
    s.sig_a[0].fill(2.0f);
    s.sig_t[0].fill(-2.0f);
    s.sig_a[4].fill(1.0f);
    s.sig_t[4].fill(4.0f);
    const std::vector<RailwayTendonRecord> r =
        railway_tendon_stresses(s, {{1, 1, 1.6, 1000, 195, 1860, kSteelStrand}}, 34.5, 2.0);
    EXPECT_NEAR(r[0].ratio, (1000 - 195 / 34.5 * 4.6) / 1860, 1e-6);
    EXPECT_NEAR(r[0].range, 0, 1e-4);
}

TEST(RailwayTendons, SixTenthsOfFpkAndTheRangesByKind) {
    // §6.3.13: σ ≤ 0.6 fpk; §6.3.14: ranges 140 (wire), 150 (strand), 80 MPa (bars and the rest).
    struct Case {
        int kind;
        float allowed;
    };
    for (const Case& k : {Case{kSteelWire, 140}, Case{kSteelStrand, 150}, Case{kSteelThreadedBar, 80},
                          Case{kSteelHrb400, 80}, Case{kSteelR235 + 1, 80}}) {
        SCOPED_TRACE(k.kind);
        EXPECT_EQ(tendon_stress_range_limit(k.kind), k.allowed);
        EXPECT_EQ(railway_tendon_mark({1, 0.6f, k.allowed, k.allowed}), ' ');
        EXPECT_EQ(railway_tendon_mark({1, beyond(0.6f, true), 0, k.allowed}), '*');
        EXPECT_EQ(railway_tendon_mark({1, 0.5f, beyond(k.allowed, true), k.allowed}), '*');
    }
}

TEST(RailwayStrength, TwoUnderMainLoadsOnePointEightWithAdditionalOnes) {
    // §6.2: K ≥ 2.0 (主力), 1.8 (主力 + 附加力); the smallest of the ten cases, the first of equal ones.
    struct Case {
        RC comb;
        float k1;
    };
    for (const Case& k : {Case{RC::Main, 2.0f}, Case{RC::MainAndAdditional, 1.8f}}) {
        std::array<StrengthResult, kForceCases> r{};
        for (StrengthResult& x : r) x.ratio = 5.0, x.kind = StrengthCase::Bending;
        r[3] = {StrengthCase::CompressionLargeEccentricity, 1.0, 1.0, k.k1};
        r[7] = {StrengthCase::TensionLargeEccentricity, 1.0, 1.0, k.k1};
        RailwayStrengthRecord s = railway_strength_record(r, k.comb);
        EXPECT_EQ(s.factor, (CheckedValue{k.k1, ' ', k.k1}));
        EXPECT_EQ(s.kind, StrengthCase::CompressionLargeEccentricity);
        r[7].ratio = beyond(k.k1, false);
        s = railway_strength_record(r, k.comb);
        EXPECT_EQ(s.factor.mark, '*');
        EXPECT_EQ(s.kind, StrengthCase::TensionLargeEccentricity);
        r[7].ratio = -3.0;  // the compression zone beyond 0.4 h0
        EXPECT_EQ(railway_strength_record(r, k.comb).factor.mark, '*');
    }
}

}  // namespace
}  // namespace varl::checks
