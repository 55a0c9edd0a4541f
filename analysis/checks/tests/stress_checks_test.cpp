// The stress limits of JTG D62-2004 at C40 (fck 26.8, ftk 2.40 MPa) and C50 (fck 32.4, ftk 2.65
// MPa, Table 3.1.3), each value worked by hand from its clause: every check passes a stress equal
// to its limit and fails one float step beyond it. Principal stresses and tendon stresses against
// Mohr's circle and the interpolation worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/checks/check_error.h"
#include "analysis/checks/stress_checks.h"
#include "analysis/checks/tests/limit_cases.h"

namespace varl::checks {
namespace {

const StressLimitEdition& code() { return highway_2004_limits(); }

using limit_cases::beyond;
using limit_cases::filled;

struct Grade {
    const char* name;
    double fck, ftk;
};
constexpr Grade kC40{"C40", 26.8, 2.40}, kC50{"C50", 32.4, 2.65};

TEST(ConstructionLimits, ByEditionAndGradePassingAtTheLimitFailingAStepBeyond) {
    // JTG D62-2004 §7.2.8: σcc ≤ 0.70 f'ck, σct ≥ −1.15 f'tk (f'ck, f'tk as the data give them),
    // one factor whatever the grade.
    // TB 10002.3-99 §6.4.4: σc ≤ 0.70 f'c for C30–C40 (and to C45), 0.75 f'c for C50–C60, the
    // straight line between C45 and C50 (0.725 at C47.5); σct ≥ −0.70 f'ct.
    // (JTJ 023-85's cases: stress_checks_1985_test.cpp.)
    struct Case { const char* name; const StressLimitEdition& e; double fc, ft, grade; float compression, tension; };
    const Case cases[] = {
        {"2004 C40", code(), kC40.fck, kC40.ftk, 40, 18.76f, -2.76f},
        {"2004 C50", code(), kC50.fck, kC50.ftk, 50, 22.68f, -3.0475f},
        {"railway C40", railway_limits(), 27.0, 2.7, 40, 18.9f, -1.89f},
        {"railway C45", railway_limits(), 30.0, 2.9, 45, 21.0f, -2.03f},
        {"railway C47.5", railway_limits(), 32.0, 3.0, 47.5, 23.2f, -2.1f},
        {"railway C50", railway_limits(), 33.5, 3.1, 50, 25.125f, -2.17f},
        {"railway C60", railway_limits(), 40.0, 3.5, 60, 30.0f, -2.45f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        limit_cases::expect_construction_limits(k.e, k.grade, k.fc, k.ft, k.compression, k.tension);
    }
}

TEST(EdgeStresses, CrackLimitsByClassAndCompressionOfStandardValues) {
    // §6.3.1 in compression-positive form: σst − 0.85σpc ≥ 0 (class 1), σst − 0.80σpc ≥ 0
    // (class 2), σst − σpc ≥ −0.7 ftk (classes 3, 4); long-term σlt − σpc ≥ 0. §7.1.5: σkc + σpt ≤ 0.5 fck.
    struct Case { Grade g; ServiceCombination comb; int cls; double c; float limit; bool upper; };
    using S = ServiceCombination;
    const Case cases[] = {
        {kC40, S::ShortTerm, 1, 0.85, 0.0f, false},  {kC40, S::ShortTerm, 2, 0.80, 0.0f, false},
        {kC40, S::ShortTerm, 3, 1.0, -1.68f, false}, {kC40, S::ShortTerm, 4, 1.0, -1.68f, false},
        {kC50, S::ShortTerm, 3, 1.0, -1.855f, false}, {kC50, S::LongTerm, 3, 1.0, 0.0f, false},
        {kC40, S::LongTerm, 1, 1.0, 0.0f, false},    {kC40, S::StandardValue, 1, 1.0, 13.4f, true},
        {kC50, S::StandardValue, 4, 1.0, 16.2f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.g.name) + " class " + std::to_string(k.cls) + " combination " +
                     std::to_string(static_cast<int>(k.comb)));
        const CrackRule rule = crack_rule(code(), k.comb, k.cls, k.g.ftk);
        EXPECT_EQ(rule.prestress_factor, k.c);
        const float crack_limit = rule.limit;
        if (k.comb != S::StandardValue) {
            EXPECT_EQ(crack_limit, k.limit);
        }
        // The extreme sits in one case at the top and another at the bottom; the rest are easy.
        FibreStresses s = filled(k.upper ? -1.0f : 5.0f);
        s[0][3] = k.limit;
        s[4][7] = k.limit;
        std::array<CheckedValue, 2> r = check_edge_stresses(code(), k.comb, s, crack_limit, k.g.fck);
        EXPECT_EQ(r[0], (CheckedValue{k.limit, ' ', k.limit}));
        EXPECT_EQ(r[1], (CheckedValue{k.limit, ' ', k.limit}));
        s[4][7] = beyond(k.limit, k.upper);
        r = check_edge_stresses(code(), k.comb, s, crack_limit, k.g.fck);
        EXPECT_EQ(r[0].mark, ' ');
        EXPECT_EQ(r[1].mark, '*');
    }
}

TEST(PrincipalStresses, TensionByClassAndCompressionAgainstTheirLimits) {
    // §6.3.1: σtp ≥ −0.6, −0.4, −0.7, −0.5 ftk for classes 1–4 (short-term); §7.1.6: σcp ≤ 0.6 fck.
    struct Case { Grade g; ServiceCombination comb; int cls; float limit; bool upper; };
    using S = ServiceCombination;
    const Case cases[] = {
        {kC40, S::ShortTerm, 1, -1.44f, false}, {kC40, S::ShortTerm, 2, -0.96f, false},
        {kC40, S::ShortTerm, 3, -1.68f, false}, {kC40, S::ShortTerm, 4, -1.2f, false},
        {kC50, S::ShortTerm, 1, -1.59f, false}, {kC50, S::ShortTerm, 2, -1.06f, false},
        {kC50, S::ShortTerm, 3, -1.855f, false}, {kC50, S::ShortTerm, 4, -1.325f, false},
        {kC40, S::LongTerm, 2, 16.08f, true},   {kC50, S::StandardValue, 3, 19.44f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.g.name) + " class " + std::to_string(k.cls));
        PrincipalStresses p;
        for (auto& row : p.tension) row.fill(-0.1f);
        for (auto& row : p.compression) row.fill(1.0f);
        InnerStresses& side = k.upper ? p.compression : p.tension;
        side[1][4] = k.limit;
        EXPECT_EQ(check_principal_stresses(code(), k.comb, p, k.cls, k.g.ftk, k.g.fck),
                  (CheckedValue{k.limit, ' ', k.limit}));
        side[2][9] = beyond(k.limit, k.upper);
        const CheckedValue out = check_principal_stresses(code(), k.comb, p, k.cls, k.g.ftk, k.g.fck);
        EXPECT_EQ(out.mark, '*');
        EXPECT_EQ(out.value, beyond(k.limit, k.upper));
    }
}

TEST(PrincipalStresses, MemberClassOutsideTheFourIsRefused) {
    PrincipalStresses p;
    for (int cls : {0, 5})
        EXPECT_THROW(check_principal_stresses(code(), ServiceCombination::ShortTerm, p, cls, 2.4, 26.8), CheckError);
    EXPECT_THROW(crack_rule(code(), ServiceCombination::LongTerm, 7, 2.4), CheckError);
}

TEST(PrincipalStresses, MohrsCircleOfBothSets) {
    // Set 1: σx = 3, set 2: σx = −1 at the centroid, τ = 2, σy = 1.
    // Set 1: m = 2, r = √(1 + 4) = 2.2360680; set 2: m = 0, r = √(1 + 4) = 2.2360680.
    // σtp = min(2 − r, 0 − r) = −2.2360680; σcp = max(2 + r, r) = 4.2360680.
    std::array<FibreStresses, 2> sets{filled(0), filled(0)};
    sets[0][2][5] = 3;
    sets[1][2][5] = -1;
    InnerStresses tau{};
    tau[1][5] = 2;
    const PrincipalStresses p = principal_stress_envelope(1.0f, sets, tau);
    EXPECT_NEAR(p.tension[1][5], -2.2360680, 1e-6);
    EXPECT_NEAR(p.compression[1][5], 4.2360680, 1e-6);
    // σx = 0, τ = 0, σy = 1 elsewhere: the circle is the points 0 and 1.
    EXPECT_FLOAT_EQ(p.tension[0][0], 0.0f);
    EXPECT_FLOAT_EQ(p.compression[0][0], 1.0f);
    // A tensile σx = −2 with τ = 0 and σy = 0 gives σtp = −2 and σcp = 0.
    sets[0][3][1] = -2;
    sets[1][3][1] = -2;
    const PrincipalStresses q = principal_stress_envelope(0.0f, sets, InnerStresses{});
    EXPECT_FLOAT_EQ(q.tension[2][1], -2.0f);
    EXPECT_FLOAT_EQ(q.compression[2][1], 0.0f);
}

TEST(Stirrups, SpacingWhereThePrincipalTensionReachesHalfFtk) {
    // §7.1.6: sv = fsk Asv / (σtp b) where σtp ≥ 0.5 ftk. C40: 0.5 ftk = 1.2 MPa. HRB335, two legs
    // of 12 mm: Asv = 2 π 0.006² = 2.2619467e-4 m², b = 0.4 m at the centroid:
    // sv = 335 · 2.2619467e-4 / (1.2 · 0.4) = 0.15786503 m.
    const double asv = 2 * M_PI * 0.006 * 0.006;
    InnerStresses t;
    for (auto& row : t) row.fill(-1.0f);
    const std::array<double, 3> widths = {0.0, 0.4, 0.6};
    t[1][2] = -1.2f;
    EXPECT_NEAR(stirrup_spacing(code(), ServiceCombination::StandardValue, t, widths, 2.40, 335, asv), 0.15786503, 1e-7);
    t[1][2] = beyond(-1.2f, true);  // a weaker tension: no stirrups needed
    EXPECT_EQ(stirrup_spacing(code(), ServiceCombination::StandardValue, t, widths, 2.40, 335, asv), 0.25f);
    // A zero width at the upper fibre takes no part; a spacing above 0.25 m is cut to 0.25.
    t[0][0] = -3.0f;
    t[2][9] = -1.3f;  // 335 · 2.2619467e-4 / (1.3 · 0.6) = 0.097147 m
    EXPECT_NEAR(stirrup_spacing(code(), ServiceCombination::StandardValue, t, widths, 2.40, 335, asv), 0.0971469, 1e-6);
    t[2][9] = -1.25f;
    EXPECT_EQ(stirrup_spacing(code(), ServiceCombination::StandardValue, t, widths, 2.40, 3350, asv), 0.25f);
}

TEST(Tendons, StressRatioUnderServiceLoadsAndItsLimitByKind) {
    // §7.1.5: σpe + σp ≤ 0.65 fpk (wire and strand) or 0.80 fpk (threaded bar). The concrete
    // stress at the tendon by straight line between the edges; αEp = 1.95e5 / 3.45e4 = 5.6521739.
    // Case 0: top 10, bottom 2, depth 1.5 of 2: σc = 10 − 8 · 0.75 = 4, stress 1100 − 22.608696.
    // Case 1: top 4, bottom −4: σc = −2, stress 1100 + 11.304348 = 1111.304348, the largest.
    FibreStresses s = filled(6.0f);
    s[0][0] = 10, s[4][0] = 2;
    s[0][1] = 4, s[4][1] = -4;
    const std::vector<TendonState> tendons = {{7, 2, 1.5, 1100, 1.95e5, 1860}, {8, 3, 0.0, 700, 2.0e5, 930}};
    const std::vector<TendonStress> r = tendon_stress_ratios(s, tendons, 3.45e4, 2.0);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].number, 7);
    EXPECT_EQ(r[0].steel, 2);
    EXPECT_NEAR(r[0].ratio, 1111.304348 / 1860, 1e-6);
    // At the top edge only the top stresses count: the smallest is 4 (case 1): 700 − 5.7971014 · 4.
    EXPECT_NEAR(r[1].ratio, (700 - 2.0e5 / 3.45e4 * 4) / 930, 1e-6);
    EXPECT_EQ(tendon_ratio_limit(code(), ServiceCombination::StandardValue, 0), 0.65);
    EXPECT_EQ(tendon_ratio_limit(code(), ServiceCombination::StandardValue, 1), 0.65);
    EXPECT_EQ(tendon_ratio_limit(code(), ServiceCombination::StandardValue, 2), 0.80);
    EXPECT_EQ(tendon_ratio_limit(code(), ServiceCombination::StandardValue, 5), 0.80);
    EXPECT_THROW(tendon_stress_ratios(s, tendons, 3.45e4, 0.0), CheckError);
}

}  // namespace
}  // namespace varl::checks
