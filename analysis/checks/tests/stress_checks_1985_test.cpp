// The stress limits of JTJ 023-85 at grades 30, 40 and 50, each worked by hand from its clause and
// the standard strengths of the code's table (Rab 21.0, 28.0, 35.0 MPa; Rlb 2.10, 2.60, 3.00 MPa): every check
// passes a value equal to its limit and fails one float step beyond it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "analysis/checks/material_strengths.h"
#include "analysis/checks/stress_checks.h"
#include "analysis/checks/tests/limit_cases.h"

namespace varl::checks {
namespace {

using S = ServiceCombination;

const StressLimitEdition& code() { return highway_1985_limits(); }

using limit_cases::beyond;
using limit_cases::filled;

// The standard strengths of a grade as the code tabulates them.
struct Grade {
    double grade, rab, rlb;
};
constexpr Grade k30{30, 21.0, 2.10}, k40{40, 28.0, 2.60}, k50{50, 35.0, 3.00};

TEST(Limits1985, LibraryStrengthsAreTheCodesStandardStrengths) {
    for (const Grade& g : {k30, k40, k50}) {
        const ConcreteStrengths s = concrete_strengths_by_grade(DesignCode::Highway1985, g.grade);
        EXPECT_NEAR(s.fck, g.rab, 1e-12) << g.grade;
        EXPECT_NEAR(s.ft, g.rlb, 1e-12) << g.grade;
    }
}

std::string trace(double grade, S comb) {
    return "grade " + std::to_string(grade) + " combination " + std::to_string(static_cast<int>(comb));
}

TEST(Limits1985, ConstructionFactorRisesWithTheGrade) {
    // §5.3.4: σha ≤ k Rab' (k 0.70 for grades 30 to 40, 0.75 for 50 to 60, linear between: 0.725
    // at 45), σhl ≥ −0.70 Rlb'. Rab', Rlb' as the data give them (here the standard strengths;
    // grade 45: 31.5 and 2.80).
    struct Case { double grade, rab, rlb; float compression, tension; };
    const Case cases[] = {
        {30, 21.0, 2.10, 14.7f, -1.47f},   {40, 28.0, 2.60, 19.6f, -1.82f}, {45, 31.5, 2.80, 22.8375f, -1.96f},
        {50, 35.0, 3.00, 26.25f, -2.1f},  {60, 42.0, 3.25, 31.5f, -2.275f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.grade);
        limit_cases::expect_construction_limits(code(), k.grade, k.rab, k.rlb, k.compression, k.tension);
    }
}

TEST(Limits1985, EdgesBetweenNoTensionAndHalfOrSixTenthsRab) {
    // §5.2.21: σha ≤ 0.5 Rab (I), 0.6 Rab (II, III); §5.2.22: no tension (σh − σ ≥ 0).
    struct Case { Grade g; S comb; float limit; };
    const Case cases[] = {{k30, S::ShortTerm, 10.5f}, {k40, S::LongTerm, 16.8f}, {k50, S::StandardValue, 21.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(trace(k.g.grade, k.comb));
        const double rab = concrete_strengths_by_grade(DesignCode::Highway1985, k.g.grade).fck;
        // The top maximum in set 1, the top minimum in set 2, the bottom's the other way round.
        std::array<FibreStresses, 2> sets{filled(5.0f), filled(5.0f)};
        sets[0][0][2] = k.limit;
        sets[1][0][6] = 0.0f;
        sets[1][4][9] = k.limit;
        sets[0][4][0] = 0.0f;
        std::array<CheckedValue, 4> r = check_edge_stress_range(code(), k.comb, sets, rab);
        EXPECT_EQ(r[0], (CheckedValue{k.limit, ' ', k.limit}));
        EXPECT_EQ(r[1], (CheckedValue{0.0f, ' ', 0.0f}));
        EXPECT_EQ(r[2], (CheckedValue{k.limit, ' ', k.limit}));
        EXPECT_EQ(r[3], (CheckedValue{0.0f, ' ', 0.0f}));
        sets[0][0][2] = beyond(k.limit, true);
        sets[1][0][6] = beyond(0.0f, false);
        r = check_edge_stress_range(code(), k.comb, sets, rab);
        EXPECT_EQ(r[0].mark, '*');
        EXPECT_EQ(r[1].mark, '*');
        EXPECT_EQ(r[2].mark, ' ');
        EXPECT_EQ(r[3].mark, ' ');
        // A single slight tension marks its minimum, far as it is from the compressive limit.
        sets[1][4][3] = -0.01f;
        EXPECT_EQ(check_edge_stress_range(code(), k.comb, sets, rab)[3], (CheckedValue{-0.01f, '*', 0.0f}));
    }
    // 0.55 Rab fails in combination I only.
    std::array<FibreStresses, 2> sets{filled(0.55f * 28.0f), filled(1.0f)};
    EXPECT_EQ(check_edge_stress_range(code(), S::ShortTerm, sets, 28.0)[0].mark, '*');
    EXPECT_EQ(check_edge_stress_range(code(), S::LongTerm, sets, 28.0)[0].mark, ' ');
    EXPECT_EQ(check_edge_stress_range(code(), S::StandardValue, sets, 28.0)[0].mark, ' ');
}

TEST(Limits1985, PrincipalStressesInEveryCombination) {
    // §5.2.24: σzl ≥ −0.8 Rlb (I), −0.9 Rlb (II, III); σza ≤ 0.6 Rab (I), 0.65 Rab (II, III).
    struct Case { Grade g; S comb; float tension, compression; };
    const Case cases[] = {
        {k30, S::ShortTerm, -1.68f, 12.6f}, {k40, S::ShortTerm, -2.08f, 16.8f},
        {k40, S::LongTerm, -2.34f, 18.2f},  {k50, S::StandardValue, -2.7f, 22.75f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(trace(k.g.grade, k.comb));
        const ConcreteStrengths s = concrete_strengths_by_grade(DesignCode::Highway1985, k.g.grade);
        PrincipalStresses p;
        for (auto& row : p.tension) row.fill(-0.1f);
        for (auto& row : p.compression) row.fill(1.0f);
        p.tension[0][3] = k.tension;
        p.compression[2][8] = k.compression;
        EXPECT_EQ(check_principal_stress_range(code(), k.comb, p, s.ft, s.fck),
                  (PrincipalRange{{k.tension, ' ', k.tension}, {k.compression, ' ', k.compression}}));
        p.tension[1][5] = beyond(k.tension, false);
        PrincipalRange r = check_principal_stress_range(code(), k.comb, p, s.ft, s.fck);
        EXPECT_EQ(r.tension, (CheckedValue{beyond(k.tension, false), '*', k.tension}));
        EXPECT_EQ(r.compression.mark, ' ');
        p.compression[0][0] = beyond(k.compression, true);
        r = check_principal_stress_range(code(), k.comb, p, s.ft, s.fck);
        EXPECT_EQ(r.compression, (CheckedValue{beyond(k.compression, true), '*', k.compression}));
    }
}

TEST(Limits1985, StirrupsBeyondHalfOrFiftyFiveHundredthsRlb) {
    // §5.2.18: Sk = g Rkj Akj / (σzl b) where σzl < −t Rlb, t 0.5 and g 1 in combination I, 0.55 and
    // 1.1 in II and III; at most 0.25 m. Grade 40 (Rlb 2.60), Rkj 240 MPa, two legs of 10 mm:
    // Akj = 2 π 0.005² = 1.5707963e-4 m², b = 0.2 m at the centroid.
    //   I:  t Rlb = 1.30, Sk = 240 · 1.5707963e-4 / (1.30 · 0.2) = 0.14499658 m;
    //   II: t Rlb = 1.43, Sk = 1.1 · 240 · 1.5707963e-4 / (1.43 · 0.2) = 0.14499658 m (the same).
    const double akj = 2 * M_PI * 0.005 * 0.005, rlb = 2.60;
    const std::array<double, 3> widths = {0.0, 0.2, 0.3};
    struct Case { S comb; float threshold; };
    for (const Case& k : {Case{S::ShortTerm, -1.30f}, Case{S::LongTerm, -1.43f}, Case{S::StandardValue, -1.43f}}) {
        SCOPED_TRACE(static_cast<int>(k.comb));
        InnerStresses t;
        for (auto& row : t) row.fill(-1.0f);
        t[0][1] = -9.0f;  // zero width: no part
        t[1][4] = k.threshold;
        EXPECT_EQ(stirrup_spacing(code(), k.comb, t, widths, rlb, 240, akj), 0.25f);  // at the limit: none
        t[1][4] = beyond(k.threshold, false);
        EXPECT_NEAR(stirrup_spacing(code(), k.comb, t, widths, rlb, 240, akj), 0.14499658, 1e-6);
        EXPECT_EQ(stirrup_spacing(code(), k.comb, t, widths, rlb, 2400, akj), 0.25f);  // 1.45 m cut to 0.25
    }
    // A tension of 1.40 MPa calls for stirrups in combination I only: 240 · Akj / (1.40 · 0.3).
    InnerStresses t;
    for (auto& row : t) row.fill(-1.40f);
    EXPECT_NEAR(stirrup_spacing(code(), S::ShortTerm, t, {0.2, 0.2, 0.3}, rlb, 240, akj), 240 * akj / (1.40 * 0.3),
                1e-6);
    EXPECT_EQ(stirrup_spacing(code(), S::LongTerm, t, {0.2, 0.2, 0.3}, rlb, 240, akj), 0.25f);
}

TEST(Limits1985, TendonLimitsByCombinationAndSteelKind) {
    // §5.2.25: σy ≤ 0.65 Ryb (I) and 0.70 Ryb (II, III) for wire, strand and every other kind but
    // cold-drawn bar (kind 2): 0.80 Ryb (I, formula 5.2.25-2) and 0.85 Ryb (II, III, 5.2.25-4).
    struct Case { S comb; int kind; float limit; };
    const Case cases[] = {
        {S::ShortTerm, kSteelWire, 0.65f},       {S::ShortTerm, kSteelStrand, 0.65f},
        {S::ShortTerm, kSteelThreadedBar, 0.80f}, {S::ShortTerm, kSteelHrb400, 0.65f},
        {S::LongTerm, kSteelStrand, 0.70f},      {S::LongTerm, kSteelThreadedBar, 0.85f},
        {S::StandardValue, kSteelR235, 0.70f},   {S::StandardValue, kSteelThreadedBar, 0.85f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(k.comb)) + " kind " + std::to_string(k.kind));
        EXPECT_EQ(check_tendon_ratio(code(), k.comb, k.kind, k.limit), (CheckedValue{k.limit, ' ', k.limit}));
        EXPECT_EQ(check_tendon_ratio(code(), k.comb, k.kind, beyond(k.limit, true)).mark, '*');
    }
}

}  // namespace
}  // namespace varl::checks
