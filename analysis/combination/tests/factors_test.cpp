// The factor tables against the design codes' own tables: JTG D60-2004 (4.1.6 basic and accidental
// combinations, 4.1.7 short-term and long-term combinations), JTJ 023-85 4.1.2 (combinations I,
// II, III and the increase coefficients) and TB 10002.1-99 (principal and principal-plus-
// additional forces at their standard values). Where the tables depart from the 2004 code on the
// safe side the row says "kept" and gives the code's value beside it.
#include <gtest/gtest.h>

#include <map>

#include "analysis/combination/factors.h"
#include "analysis/combination/names.h"

namespace varl::combination {
namespace {

constexpr LiveLoad kVehicle{15, 1.3f};  // 公路-I, 1 + mu = 1.3
constexpr LiveLoad kCrowd{0, 1.0f};     // 人群
constexpr LiveLoad kVehicle20{3, 1.2f};  // 汽-20 (JTJ 023-85)
constexpr LiveLoad kTrailer{8, 1.0f};    // 挂-80, a checking load

struct Case {
    const char* clause;  // what the row checks, and the code's clause its values come from
    LoadData d;
    Family family;
    int g, k;
    std::map<int, float> statics;  // every static factor that is not 0
    std::map<int, float> lives;    // every live-load factor that is not 0
    std::array<std::int32_t, 4> flags;
};

constexpr std::array<std::int32_t, 4> k2004Flags = {1, 1, 1, 0};
constexpr Family H = Family::Highway;

// GCC 12 at -O3 takes the clean-up of a partly built table of rows holding vectors (the path an
// exception in the middle of the initialisation would take) for a read of uninitialised members
// (-Wmaybe-uninitialized inside std::vector, a false positive); the two tables below say so.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        // JTG D60-2004, V = 2.
        {"4.1.7 short-term: vehicle 0.7 without impact", {.v = 2, .loads = {kVehicle}}, H, 1, 1, {{1, 1.0f}}, {{1, 0.7f}}, k2004Flags},
        {"4.1.7 long-term: vehicle 0.4", {.v = 2, .loads = {kVehicle}}, H, 1, 2, {{1, 1.0f}}, {{1, 0.4f}}, k2004Flags},
        {"4.1.6 standard values: vehicle 1 + mu", {.v = 2, .loads = {kVehicle}}, H, 1, 3, {{1, 1.0f}}, {{1, 1.3f}}, k2004Flags},
        {"4.1.6 basic: dead 1.2 (kept: creep inside it at 1.2, Table 4.1.6 gives 1.0), vehicle 1.4 (1 + mu)",
         {.v = 2, .loads = {kVehicle}}, H, 2, 1, {{1, 1.2f}}, {{1, 1.82f}}, k2004Flags},
        {"4.1.7 short-term: crowd 1.0", {.v = 2, .loads = {kCrowd}}, H, 1, 1, {{1, 1.0f}}, {{1, 1.0f}}, k2004Flags},
        {"4.1.7 long-term: crowd 0.4", {.v = 2, .loads = {kCrowd}}, H, 1, 2, {{1, 1.0f}}, {{1, 0.4f}}, k2004Flags},
        {"4.1.6 standard values: crowd 1 + mu", {.v = 2, .loads = {kCrowd}}, H, 1, 3, {{1, 1.0f}}, {{1, 1.0f}}, k2004Flags},
        {"4.1.6 basic: crowd alone leads at 1.4", {.v = 2, .loads = {kCrowd}}, H, 2, 1, {{1, 1.2f}}, {{1, 1.4f}}, k2004Flags},
        {"4.1.7 short-term: vehicle 0.7, crowd 1.0", {.v = 2, .loads = {kVehicle, kCrowd}}, H, 1, 1, {{1, 1.0f}},
         {{1, 0.7f}, {2, 1.0f}}, k2004Flags},
        {"4.1.7 long-term: vehicle and crowd 0.4", {.v = 2, .loads = {kVehicle, kCrowd}}, H, 1, 2, {{1, 1.0f}},
         {{1, 0.4f}, {2, 0.4f}}, k2004Flags},
        {"4.1.6 standard values: vehicle and crowd 1 + mu", {.v = 2, .loads = {kVehicle, kCrowd}}, H, 1, 3, {{1, 1.0f}},
         {{1, 1.3f}, {2, 1.0f}}, k2004Flags},
        {"4.1.6 basic: vehicle 1.4 (1 + mu), crowd one other action 1.4 x 0.8",
         {.v = 2, .loads = {kVehicle, kCrowd}}, H, 2, 1, {{1, 1.2f}}, {{1, 1.82f}, {2, 1.12f}}, k2004Flags},
        {"4.1.6 basic: vehicle, crowd and both temperature records, three other actions psi_c 0.6: 0.84",
         {.itemp = 2, .t1 = 20, .t2 = -10, .t3 = 14, .v = 2, .loads = {kVehicle, kCrowd}}, H, 2, 1,
         {{1, 1.2f}, {3, 0.84f}}, {{1, 1.82f}, {2, 0.84f}}, k2004Flags},
        {"4.1.7 short-term with temperature: kept gradient 1.0 (4.1.7 gives 0.8)",
         {.itemp = 2, .t1 = 20, .t2 = -10, .t3 = 14, .v = 2, .loads = {kVehicle, kCrowd}}, H, 1, 1,
         {{1, 1.0f}, {3, 1.0f}}, {{1, 0.7f}, {2, 1.0f}}, k2004Flags},
        {"4.1.7 long-term with temperature: kept gradient 1.0 (4.1.7 gives 0.8)",
         {.itemp = 2, .t1 = 20, .t2 = -10, .t3 = 14, .v = 2, .loads = {kVehicle, kCrowd}}, H, 1, 2,
         {{1, 1.0f}, {3, 1.0f}}, {{1, 0.4f}, {2, 0.4f}}, k2004Flags},
        {"4.1.6 standard values with temperature: 1.0",
         {.itemp = 2, .t1 = 20, .t2 = -10, .t3 = 14, .v = 2, .loads = {kVehicle, kCrowd}}, H, 1, 3,
         {{1, 1.0f}, {3, 1.0f}}, {{1, 1.3f}, {2, 1.0f}}, k2004Flags},
        {"4.1.6 accidental: no live load and no temperature in the seismic combinations",
         {.itemp = 2, .iearth = 1, .t1 = 20, .t2 = -10, .t3 = 14, .v = 2, .loads = {kVehicle, kCrowd}}, H, 2, 2,
         {{1, 1.2f}, {2, 1.2f}, {6, 1.0f}, {8, 0.5f}}, {}, k2004Flags},
        {"4.1.6 basic: ITEMP 1 with |T1|, |T2| <= 0.01 is no temperature action",
         {.itemp = 1, .t1 = 0.01f, .t2 = -0.005f, .v = 2, .loads = {kVehicle}}, H, 2, 1, {{1, 1.2f}}, {{1, 1.82f}},
         k2004Flags},
        {"4.1.6 basic: vehicle and a uniform change, one other action 1.4 x 0.8",
         {.itemp = 1, .t1 = 15, .v = 2, .loads = {kVehicle}}, H, 2, 1, {{1, 1.2f}, {3, 1.12f}}, {{1, 1.82f}}, k2004Flags},
        {"4.1.6 basic: temperature alone leads at 1.4", {.itemp = 1, .t1 = 15, .v = 2, .loads = {}}, H, 2, 1, {{1, 1.2f}, {3, 1.4f}}, {},
         k2004Flags},
        {"4.1.6 basic: kept settlement 1.0 (Table 4.1.6 gives 0.5 for concrete)",
         {.idispt = 1, .v = 2, .loads = {kVehicle}}, H, 2, 1, {{1, 1.2f}, {4, 1.0f}}, {{1, 1.82f}}, k2004Flags},
        {"4.1.7 short-term: settlement 1.0", {.idispt = 1, .v = 2, .loads = {kVehicle}}, H, 1, 1, {{1, 1.0f}, {4, 1.0f}},
         {{1, 0.7f}}, k2004Flags},
        {"4.1.7 short-term: wind 0.75", {.iwind = 1, .v = 2, .loads = {kVehicle}}, H, 1, 1, {{1, 1.0f}, {5, 0.75f}},
         {{1, 0.7f}}, k2004Flags},
        {"4.1.7 long-term: wind 0.75", {.iwind = 1, .v = 2, .loads = {kVehicle}}, H, 1, 2, {{1, 1.0f}, {5, 0.75f}},
         {{1, 0.4f}}, k2004Flags},
        {"4.1.6 standard values: wind 1.0", {.iwind = 1, .v = 2, .loads = {kVehicle}}, H, 1, 3, {{1, 1.0f}, {5, 1.0f}},
         {{1, 1.3f}}, k2004Flags},
        {"4.1.6 basic: kept wind 1.1 without psi_c and not counted among the others (crowd stays 1.4 x 0.8)",
         {.iwind = 1, .v = 2, .loads = {kVehicle, kCrowd}}, H, 2, 1, {{1, 1.2f}, {5, 1.1f}}, {{1, 1.82f}, {2, 1.12f}},
         k2004Flags},
        {"4.1.6 basic: primary prestress 1.2 (Table 4.1.6, prestress 1.2)", {.prestress = 1, .v = 2, .loads = {kVehicle}}, H,
         2, 1, {{1, 1.2f}, {2, 1.2f}}, {{1, 1.82f}}, k2004Flags},
        {"4.1.6 accidental: dead + Z + 0.5 Y, settlement 1.0, no live load; kept dead 1.2 (its standard value 1.0)",
         {.prestress = 1, .idispt = 1, .iearth = 1, .v = 2, .loads = {kVehicle}}, H, 2, 2,
         {{1, 1.2f}, {2, 1.2f}, {4, 1.0f}, {6, 1.0f}, {8, 0.5f}}, {}, k2004Flags},
        {"4.1.6 accidental: dead + X + 0.5 Y, no live load; kept dead 1.2 (its standard value 1.0)",
         {.prestress = 1, .idispt = 1, .iearth = 1, .v = 2, .loads = {kVehicle}}, H, 2, 3,
         {{1, 1.2f}, {2, 1.2f}, {4, 1.0f}, {7, 1.0f}, {8, 0.5f}}, {}, k2004Flags},
        // JTJ 023-85 4.1.2, V = 0.
        {"JTJ 023-85 4.1.2 combination I, serviceability: dead and vehicle 1.0",
         {.itemp = 1, .t1 = 20, .loads = {kVehicle20}}, H, 1, 1, {{1, 1.0f}}, {{1, 1.0f}}, {1, 1, 0, 0}},
        {"JTJ 023-85 4.1.2 combination II, serviceability: temperature 1.0",
         {.itemp = 1, .t1 = 20, .loads = {kVehicle20}}, H, 1, 2, {{1, 1.0f}, {3, 1.0f}}, {{1, 1.0f}}, {1, 1, 0, 0}},
        {"JTJ 023-85 4.1.2 combination I: dead 1.2, vehicle 1.4", {.itemp = 1, .t1 = 20, .loads = {kVehicle20}}, H, 2, 1,
         {{1, 1.2f}}, {{1, 1.4f}}, {1, 1, 0, 0}},
        {"JTJ 023-85 4.1.2 combination II: dead 1.1, temperature and vehicle 1.3",
         {.itemp = 1, .t1 = 20, .loads = {kVehicle20}}, H, 2, 2, {{1, 1.1f}, {3, 1.3f}}, {{1, 1.3f}}, {1, 1, 0, 0}},
        {"JTJ 023-85 4.1.2 combination II: settlement and wind 1.3", {.idispt = 1, .iwind = 1, .loads = {kVehicle20}}, H, 2,
         2, {{1, 1.1f}, {4, 1.3f}, {5, 1.3f}}, {{1, 1.3f}}, {1, 1, 0, 0}},
        {"JTJ 023-85 4.1.2 combination III: dead 1.2, trailer 1.1; the vehicle not in III",
         {.loads = {kVehicle20, kTrailer}}, H, 2, 3, {{1, 1.2f}}, {{2, 1.1f}}, {1, 0, 1, 0}},
        {"JTJ 023-85 4.1.2 combination I: the trailer is a checking load, not in I", {.loads = {kVehicle20, kTrailer}}, H, 2,
         1, {{1, 1.2f}}, {{1, 1.4f}}, {1, 0, 1, 0}},
        {"JTJ 023-85 4.1.2 combination III, serviceability: dead and trailer 1.0", {.loads = {kVehicle20, kTrailer}}, H, 1,
         3, {{1, 1.0f}}, {{2, 1.0f}}, {1, 0, 1, 0}},
        {"JTJ 023-85 seismic combination (VI): dead, longitudinal and half the vertical earthquake",
         {.iearth = 1, .loads = {kVehicle20}}, H, 1, 4, {{1, 1.0f}, {6, 1.0f}, {8, 0.5f}}, {}, {1, 0, 0, 1}},
        {"JTJ 023-85 seismic combination (VI), ultimate group: the same", {.iearth = 1, .loads = {kVehicle20}}, H, 2, 4,
         {{1, 1.0f}, {6, 1.0f}, {8, 0.5f}}, {}, {1, 0, 0, 1}},
        // TB 10002.1-99: principal forces (主力), and principal plus additional forces (主+附) at
        // their standard values; braking (53) and centrifugal (51) forces only in the latter.
        {"TB 10002.1-99 主力: dead and China-railway load 1.0, no braking or centrifugal force",
         {.iwind = 1, .loads = {{50, 1.2f}, {53, 1.0f}, {51, 1.0f}}}, Family::Railway, 1, 1, {{1, 1.0f}}, {{1, 1.0f}},
         {1, 1, 0, 0}},
        {"TB 10002.1-99 主+附: wind, braking and centrifugal forces 1.0",
         {.iwind = 1, .loads = {{50, 1.2f}, {53, 1.0f}, {51, 1.0f}}}, Family::Railway, 1, 2, {{1, 1.0f}, {5, 1.0f}},
         {{1, 1.0f}, {2, 1.0f}, {3, 1.0f}}, {1, 1, 0, 0}},
    };
    return c;
}
#pragma GCC diagnostic pop

TEST(cmb_factors, EveryCellOfTheCodeTables) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.clause);
        FactorTables t;
        set_combination_factors(t, c.d, c.family, c.g, edition_of(c.d.v));
        for (int s = 1; s <= kStaticCases; ++s) {
            const auto e = c.statics.find(s);
            EXPECT_FLOAT_EQ(t.static_factor(c.g, c.k, s), e == c.statics.end() ? 0.0f : e->second) << "case " << s;
        }
        for (int j = 1; j <= kLiveLoadSlots; ++j) {
            const auto e = c.lives.find(j);
            EXPECT_FLOAT_EQ(t.live_factor(c.g, c.k, j), e == c.lives.end() ? 0.0f : e->second) << "live load " << j;
        }
        EXPECT_EQ(t.flag, c.flags);
    }
}

TEST(cmb_factors, ImportanceFactorAndTheSeismicCombinations) {
    // JTG D60-2004 4.1.6: gamma0 1.1, 1.0, 0.9 for safety grades 1, 2, 3; the accidental
    // (seismic) combinations never below 1.0.
    struct Row {
        int v;
        float gamma0, basic, seismic;
    } rows[] = {{1, 1.1f, 1.1f, 1.1f}, {2, 1.0f, 1.0f, 1.0f}, {3, 0.9f, 0.9f, 1.0f}, {0, 1.0f, 1.0f, 1.0f}};
    for (const Row& r : rows) {
        const float g0 = importance_factor(r.v);
        EXPECT_FLOAT_EQ(g0, r.gamma0) << r.v;
        const Edition e = edition_of(r.v);
        EXPECT_FLOAT_EQ(combination_importance_factor(g0, e, 2, 1), r.basic) << r.v;
        if (e == Edition::Highway2004) {
            EXPECT_FLOAT_EQ(combination_importance_factor(g0, e, 2, 2), r.seismic) << r.v;
            EXPECT_FLOAT_EQ(combination_importance_factor(g0, e, 2, 3), r.seismic) << r.v;
            EXPECT_FLOAT_EQ(combination_importance_factor(g0, e, 1, 2), r.gamma0) << r.v;
        }
    }
    // Single precision, as the tables are: 1.2 - 0.1 x 3 in float.
    EXPECT_EQ(importance_factor(3), 1.2f - 0.1f * 3.0f);
}

TEST(cmb_factors, IncreaseCoefficientsOfTheEarlierCode) {
    // JTJ 023-85 4.1.2: I and II raised 5 % from a vehicle share of 5 %, 3 % from 33 %, none from
    // 50 %; III raised 2 % above 45 %, 3 % above 60 % up to 100 %.
    using C = EarlierCombination;
    struct Row {
        C c;
        float r, coefficient;
    } rows[] = {{C::I, 0.04f, 1.00f},   {C::I, 0.05f, 1.05f},  {C::II, 0.2f, 1.05f},  {C::I, 0.33f, 1.03f},
                {C::II, 0.33f, 1.03f},  {C::II, 0.49f, 1.03f}, {C::I, 0.5f, 1.00f},   {C::III, 0.45f, 1.00f},
                {C::III, 0.5f, 1.02f},  {C::III, 0.6f, 1.02f}, {C::III, 0.8f, 1.03f}, {C::III, 1.0f, 1.03f},
                {C::III, 1.2f, 1.00f}};
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(increase_coefficient(r.c, r.r), r.coefficient) << static_cast<int>(r.c) << " r " << r.r;
    // The share from the effects: L 5, D 95 (S 100) gives r 0.05 exactly in single precision.
    EXPECT_EQ(live_share(5.0f, 100.0f), 0.05f);
    EXPECT_FLOAT_EQ(live_share(1.0f, 0.0f), 1.0e6f);
    // Opposite signs: dead 1.2 becomes 0.9 (JTJ 023-85 4.1.2); same signs or a factor of 0.3 keep it.
    EXPECT_FLOAT_EQ(opposed_dead_factor(1.2f, -10.0f, 50.0f), 0.9f);
    EXPECT_FLOAT_EQ(opposed_dead_factor(1.2f, 10.0f, 50.0f), 1.2f);
    EXPECT_FLOAT_EQ(opposed_dead_factor(0.3f, -10.0f, 50.0f), 0.3f);
}

TEST(cmb_factors, A2004RunRefusesALoadOfAnotherCode) {
    // 汽-10 (type 1) belongs to JTJ 023-85, not to JTG D60-2004.
    const LoadData d{.v = 2, .loads = {kVehicle, {1, 1.3f}}};
    EXPECT_EQ(first_load_outside_2004(d), std::optional<std::size_t>(1));
    FactorTables t;
    EXPECT_THROW(set_combination_factors(t, d, Family::Highway, 1, Edition::Highway2004), LoadCodeError);
    EXPECT_FALSE(first_load_outside_2004({.v = 2, .loads = {kVehicle, kCrowd, {104, 1.1f}}}).has_value());
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // the false positive above cases()
TEST(cmb_factors, EachPassFormsTheCombinationsOfItsGroup) {
    // 2004: short-term, long-term, standard values; basic and the two seismic combinations.
    // JTJ 023-85: I, II, III and the seismic combination in the first pass, I..III in the second.
    // Railway: 主力 and 主+附, one pass.
    struct Row {
        const char* what;
        LoadData d;
        Family family;
        std::vector<int> pass1, pass2;
    } rows[] = {
        {"2004", {.iearth = 1, .v = 2, .loads = {kVehicle}}, H, {1, 2, 3}, {1, 2, 3}},
        {"1985", {.itemp = 1, .iearth = 1, .t1 = 20, .loads = {kVehicle20, kTrailer}}, H, {1, 2, 3, 4}, {1, 2, 3}},
        {"1985 without checking load", {.loads = {kVehicle20}}, H, {1}, {1}},
        {"railway", {.iwind = 1, .loads = {{50, 1.2f}}}, Family::Railway, {1, 2}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        FactorTables t;
        const Edition e = edition_of(r.d.v);
        begin_pass(t, r.d, r.family, e, Mode::Automatic, 1);
        EXPECT_EQ(formed_combinations(t, e, 1), r.pass1);
        if (r.family == Family::Railway) continue;
        begin_pass(t, r.d, r.family, e, Mode::Automatic, 2);
        EXPECT_EQ(formed_combinations(t, e, 2), r.pass2);
    }
}
#pragma GCC diagnostic pop

TEST(cmb_factors, LiveLoadNames) {
    struct Row {
        std::int32_t code;
        const char* name;
    } rows[] = {{0, "人群"},   {1, "汽-10"},       {7, "履-50"},       {15, "公路-I"},     {16, "公路-II"},
                {50, "中-活载"}, {53, "制动力"},    {54, "非标准活载"}, {59, "非标准活载"}, {60, "UIC71有道碴"},
                {63, "SSW"},    {100, "非标准活载"}, {-1, "非标准活载"}};
    for (const Row& r : rows) EXPECT_EQ(live_load_name(r.code), r.name) << r.code;
}

}  // namespace
}  // namespace varl::combination
