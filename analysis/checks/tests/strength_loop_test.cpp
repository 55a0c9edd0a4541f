// The ultimate-strength loop over the service check sections against hand values, on a prestressed
// rectangle 0.4 x 1.0 (C50: fcd 22.4, ftd 1.83) with ten strands of 140 mm² at depth 0.9 (fpd
// 1260): JTG D62-2004 5.2.2, x = 1260 · 0.0014 / (22.4 · 0.4) = 0.196875 m,
// Mu = 1.764 (0.9 − x/2) = 1.41395625 MN m. Torsion (IFCHK = 11, torsion width 0.4): core
// bt = 0.4 − 0.08, ht = 1.0 − 0.08, spacings 1.52 A f bt ht / T; Wt = 0.4² (3 · 1.0 − 0.4) / 6.
// The forces of each section come from the first ultimate group of CheckSectionFile, addressed
// through the check point of StageForceFile that holds the section's place; every other record
// holds a moment that would fail, so a record read from the wrong place shows.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/checks/check_error.h"
#include "analysis/checks/strength_loop.h"
#include "analysis/runtime/files.h"

namespace varl::checks {
namespace {

constexpr double kMu = 1.41395625;
constexpr float kTrapMoment = 9000.0f;  // kN m, far above Mu

files::CheckPointGeometry point(bool ducts) {
    files::CheckPointGeometry p;
    p.section_type = 1;
    p.material = 1;
    p.active = {{0.00014f, 10, 0.9f, 0.0f, 1}};
    if (ducts) p.passing = {{0.005f, 1, 0.9f}};
    return p;
}

// One service stage (stage 5) with three check sections, the second without ducts.
CheckData beam_data() {
    CheckData d;
    files::CheckInputFile& in = d.input;
    in.code_year = 2004;
    in.ifchk = 11;
    in.nsect = in.nsect_girder = in.nstlm = in.nmate = 1;
    in.maxngs = 2;
    in.check_stages = {5};
    in.pair_counts = {3};
    files::CheckSectionLines s;
    s.hsg = 0.2f;
    s.hxg = 0.8f;
    s.lines = {{0.4f, 0.0f}, {0.4f, 1.0f}};
    in.sections = {s};
    in.materials = {{34.5f, 1e-5f, 22.4f, 1.83f, 50.0f, 0.0f, 0.0f}};
    in.tendon_materials = {{1, 195.0f, 1860.0f, 1260.0f, 390.0f}};
    in.torsion = {1.131e-4f, 280.0f, 2.0e-3f, 330.0f};
    in.torsion_widths = {0.4f};
    in.stage_pairs = {{{3, 0, 1, 10.0f}, {4, 1, 1, 10.0f}, {6, 1, 1, 10.0f}}};
    d.points.service = {point(true), point(false), point(true)};
    return d;
}

// Four check points of StageForceFile, the second out of place: places 1, 2, 3 are points 1, 3, 4.
const std::vector<std::int32_t> kCpidx = {1, 0, 2, 3};

ServiceStageInputs inputs(const std::array<std::int32_t, 4>& flags, std::size_t group) {
    ServiceStageInputs in;
    in.combinations.flags = flags;
    in.combinations.rows.assign(10 * 4 * (group + 2), {kTrapMoment, 0.0f, 0.0f, 0.0f});
    auto at = [&](std::size_t g, std::size_t k) -> std::array<float, 4>& {
        return in.combinations.rows[10 * 4 * group + 10 * g + k];
    };
    // Place 1 (point 1): case 2 above Mu, 60 kN m of torque with 300 kN of shear in case 5.
    for (std::size_t k = 0; k < 10; ++k) at(0, k) = {1000.0f, 0.0f, 0.0f, 0.3f};
    at(0, 1) = {1414.0f, 0.0f, 0.0f, 0.3f};
    at(0, 4) = {1000.0f, 0.0f, 300.0f, 60.0f};
    // Place 3 (point 4): every case 700 kN m, torques under 1 kN m and 100 kN of shear.
    for (std::size_t k = 0; k < 10; ++k) at(3, k) = {700.0f, 0.0f, 100.0f, 0.2f};
    in.prestress.assign(3, {1400.0f, 0.0f, 0.9f, 0.0f});
    in.maxngs = 2;
    in.tendons = {{1, 1000.0f}, {2, 0.0f}, {3, 0.0f}, {4, 0.0f}, {2, 1000.0f}, {6, 0.0f}};
    return in;
}

std::vector<StrengthRecord> check(const CheckData& d, const ServiceStageInputs& in,
                                  DesignCode code = DesignCode::Highway2004) {
    const ServiceRecords service(kCpidx, 3, "in-insta.036");
    return check_ultimate_strength(d, section_types(d.input, "in-sechk.019"), in, service, code, "sta-seck.020",
                                   "in-sechk.023");
}

TEST(StrengthLoop, FirstUltimateGroupAfterTheGroupsBeforeIt) {
    struct Case {
        std::array<std::int32_t, 4> flags;
        std::size_t group;
    };
    // Only the long-term combination: the ultimate group is the second; all three service ones
    // with and without the dead load: the fourth; the fourth combination formed: one more.
    const Case cases[] = {{{0, 1, 0, 0}, 1}, {{1, -1, 1, 0}, 3}, {{1, 1, 1, 1}, 4}, {{0, 0, 0, 0}, 0}};
    const CheckData d = beam_data();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(ultimate_group(c.flags), c.group);
        const std::vector<StrengthRecord> r = check(d, inputs(c.flags, c.group));
        ASSERT_EQ(r.size(), 3u);
        ASSERT_TRUE(r[0].checked);
        EXPECT_FALSE(r[1].checked);  // no duct passes
        ASSERT_TRUE(r[2].checked);

        // Place 1: γ0 Md = 1.414 MN m above Mu by hand: case 2 governs and fails.
        const UltimateCheck& a = r[0].result;
        EXPECT_EQ(a.governing, 1u);
        EXPECT_EQ(a.result.kind, StrengthCase::Bending);
        EXPECT_NEAR(a.result.capacity, kMu, 1e-7);
        EXPECT_NEAR(a.result.force, 1.414, 1e-9);
        EXPECT_TRUE(a.failed);
        // 0.3 / (0.4 · 0.9) + 0.06 / 0.0693333 = 1.6987 MPa between 0.50 · 1.25 · 1.83 and 0.51 √50:
        // the spacings of T = 0.06 MN m stand, 1.52 · 1.131e-4 · 280 · 0.32 · 0.92 / 0.06 and
        // 1.52 · 2e-3 · 330 · 0.32 · 0.92 / 0.06.
        EXPECT_EQ(a.torsion, TorsionState::Computed);
        EXPECT_NEAR(a.shear_stress, 0.3 / 0.36 + 0.06 / (0.16 * 2.6 / 6), 1e-7);  // h0 0.9 of a 4-byte real
        EXPECT_NEAR(a.stirrup_spacing, 1.52 * 1.131e-4 * 280 * 0.32 * 0.92 / 0.06, 1e-9);
        EXPECT_NEAR(a.bar_spacing, 1.52 * 2.0e-3 * 330 * 0.32 * 0.92 / 0.06, 1e-9);

        // Place 3: 0.7 MN m passes with Mu / 0.7; 0.1 / 0.36 + 0.001 / Wt = 0.2922 MPa, detailing:
        // the spacings of 1 kN m (above 1 m) are cut to 1 m.
        const UltimateCheck& b = r[2].result;
        EXPECT_EQ(b.governing, 0u);
        EXPECT_NEAR(b.result.ratio, kMu / 0.7, 1e-6);
        EXPECT_FALSE(b.failed);
        EXPECT_EQ(b.torsion, TorsionState::Detailing);
        EXPECT_EQ(b.stirrup_spacing, kDetailingSpacing);
        EXPECT_EQ(b.bar_spacing, kDetailingSpacing);
    }
}

TEST(StrengthLoop, Alpha2OfThePrestressedSection) {
    // Place 3 with 354.81 kN of shear: 0.35481 / (0.4 · 0.9) + 0.001 / 0.0693333 = 1.0 MPa, at most
    // 0.50 · 1.25 · 1.83 = 1.14375 where the prestress acts (detailing: spacings cut to 1 m), above
    // 0.50 · 1.0 · 1.83 = 0.915 where it does not (Np = 0: the spacings of 1 kN m stand).
    const CheckData d = beam_data();
    for (const float np : {1400.0f, 0.0f}) {
        SCOPED_TRACE(np);
        ServiceStageInputs in = inputs({1, 1, 1, 0}, 3);
        for (std::size_t k = 0; k < 10; ++k) in.combinations.rows[10 * 4 * 3 + 10 * 3 + k][2] = 354.81f;
        in.prestress[2][0] = np;
        const UltimateCheck u = check(d, in)[2].result;
        EXPECT_NEAR(u.shear_stress, 1.0, 1e-5);
        EXPECT_EQ(u.torsion, np > 0 ? TorsionState::Detailing : TorsionState::Computed);
        EXPECT_NEAR(u.stirrup_spacing, np > 0 ? 1.0 : 1.52 * 1.131e-4 * 280 * 0.32 * 0.92 / 0.001, 1e-9);
    }
}

TEST(StrengthLoop, TheSteelKindIsTheFirstTendons) {
    // Two tendons of 12 strands at 0.9, steel 1 strand and steel 2 of kind HRB400 (both fpd 1260):
    // x = 1260 · 0.00336 / (22.4 · 0.4) = 0.4725 m, x / h0 = 0.525, between ξb = 0.40 (strand) and
    // 0.53 (HRB400) of JTG D62-2004 Table 5.2.1 at C50. The first tendon's steel decides: over its
    // depth limit (capacity negative) with strand first, within it with HRB400 first.
    CheckData d = beam_data();
    d.input.nstlm = 2;
    d.input.tendon_materials = {{1, 195.0f, 1860.0f, 1260.0f, 390.0f}, {3, 195.0f, 1860.0f, 1260.0f, 390.0f}};
    for (const std::int32_t first : {1, 2}) {
        SCOPED_TRACE(first);
        d.points.service[0].active = {{0.00014f, 12, 0.9f, 0.0f, first}, {0.00014f, 12, 0.9f, 0.0f, 3 - first}};
        ServiceStageInputs in = inputs({1, 1, 1, 0}, 3);
        in.tendons[1] = {2, 1000.0f};
        const StrengthResult r = check(d, in)[0].result.result;
        EXPECT_NEAR(r.x, 0.4725, 1e-6);
        EXPECT_EQ(r.capacity < 0, first == 1);
    }
}

TEST(StrengthLoop, FormerCodeDividesBothStrengthsByOnePointTwoFive) {
    // JTJ 023-85 on the same beam, grade 50: Ra = 0.7 · 50 · (1 − 2 · 0.123) / (1 − 0.123) · 0.95
    // = 28.586659 MPa; γc = γs = 1.25 on both sides of the balance Ra b x / γc = Ry Ap / γs give
    // x = 1.764 / (28.586659 · 0.4) = 0.15426776 m (below ξjy h0 = 0.40 · 0.9 for strand), and
    // Mu = Ry Ap (h0 − x/2) / γs = 1.764 · (0.9 − 0.0771339) / 1.25 = 1.16122867 MN m.
    const double ra = 0.7 * 50 * (1 - 2 * 0.123) / (1 - 0.123) * 0.95;
    const double x = 1.764 / (ra * 0.4);
    const double mu = 1.764 * (0.9 - x / 2) / 1.25;
    EXPECT_NEAR(mu, 1.16122867, 1e-8);
    const std::array<std::int32_t, 4> flags = {1, 1, 1, 0};
    const std::vector<StrengthRecord> r = check(beam_data(), inputs(flags, 3), DesignCode::Highway1985);
    ASSERT_TRUE(r[2].checked);
    const UltimateCheck& b = r[2].result;
    EXPECT_EQ(b.result.kind, StrengthCase::Bending);
    EXPECT_NEAR(b.result.x, x, 1e-7);
    EXPECT_NEAR(b.result.capacity, mu, 1e-7);
    EXPECT_NEAR(b.result.ratio, mu / 0.7, 1e-6);
    // Place 1: 1.414 MN m is beyond 1.161 in case 2 (1.0 in the others): it fails there.
    EXPECT_EQ(r[0].result.governing, 1u);
    EXPECT_TRUE(r[0].result.failed);
}

TEST(StrengthLoop, WithoutTorsionDataTheSpacingsStayZero) {
    CheckData d = beam_data();
    d.input.ifchk = 1;
    d.input.torsion_widths.clear();
    const std::vector<StrengthRecord> r = check(d, inputs({1, 1, 1, 0}, 3));
    EXPECT_NEAR(r[0].result.result.capacity, kMu, 1e-7);
    EXPECT_EQ(r[0].result.stirrup_spacing, 0.0);
    EXPECT_EQ(r[0].result.bar_spacing, 0.0);
    EXPECT_EQ(r[0].result.shear_stress, 0.0);
}

TEST(StrengthLoop, ACheckSectionFileShortOfTheGroupTooManyTendonsOrNoTorsionCoreAreRefused) {
    const CheckData d = beam_data();
    ServiceStageInputs in = inputs({1, 1, 1, 0}, 3);
    // The file ends at case 5 of place 3 (point 4): 10 · 4 · 3 + 10 · 3 + 5 records.
    in.combinations.rows.resize(10 * 4 * 3 + 35);
    try {
        check(d, in);
        ADD_FAILURE() << "a short CheckSectionFile was taken";
    } catch (const FileError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("sta-seck.020"), std::string::npos) << m;
        EXPECT_NE(m.find("record 156 after the flags"), std::string::npos) << m;
    }
    // A torsion width of 0.08 m leaves a core of no width.
    CheckData narrow = beam_data();
    narrow.input.torsion_widths = {0.08f};
    EXPECT_THROW(check(narrow, inputs({1, 1, 1, 0}, 3)), CheckError);
    CheckData many = beam_data();
    many.points.service[2].active.assign(3, many.points.service[2].active[0]);
    EXPECT_THROW(check(many, inputs({1, 1, 1, 0}, 3)), FileError);
}

}  // namespace
}  // namespace varl::checks
