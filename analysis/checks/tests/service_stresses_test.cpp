// The service stresses of a check point on a 0.4 m by 1.0 m rectangle, worked by hand:
// A = 0.4 m², yc = 0.5 m, I = 0.4 / 12 = 0.0333333 m⁴; fibre depths 0, 0.2, 0.5, 0.8, 1.0 give
// c = (yc − y) / I = 15, 9, 0, −9, −15; first moments S = 0.032, 0.05, 0.032 m³ at the cuts, so
// τ = V S / (b I) = 75 V S.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/checks/service_stresses.h"

namespace varl::checks {
namespace {

SectionState rectangle() {
    const std::vector<NodeLine> profile = {{0.4f, 0.0f}, {0.4f, 1.0f}};
    SectionState s;
    s.props = section_property_pass(profile, 0.2, 0.8);
    s.h = 1.0;
    s.c = init_ratio_record(0.2, 0.8, 1.0, s.props.yc, s.props.inertia);
    return s;
}

void expect_fibres(const FibreStresses& s, std::size_t c, std::array<double, 5> want, const char* what) {
    for (std::size_t f = 0; f < 5; ++f) EXPECT_NEAR(s[f][c], want[f], 1e-5) << what << ", fibre " << f;
}

TEST(ServiceStresses, StagedEdgesPrestressTemperatureAndTorsionShortTerm) {
    // Np = 2 MN at depth 0.7: Mp = 2 (0.5 − 0.7) = −0.4, σp = 5 − 0.4 c = −1, 1.4, 5, 8.6, 11.
    // Vp = 0.1: τp = 0.24, 0.375, 0.24.
    // Case 0: M 0.1, N 0.5: σ = 1.25 + 0.1 c = 2.75, 2.15, 1.25, 0.35, −0.25; the staged edges
    // σA (3, 4) with the rest M − MB = 0.05, N + NB = 0.7: 1.75 ± 0.75 give 5.5 and 5.0.
    // Temperature σT = 2, 0, −1, 0, 1, short-term min(S, S + 0.8 σT, S − 0.4 σT):
    // 4.7, 2.15, 0.45, 0.35, 4.6.
    // Class 2: c = 0.80: the crack set's edges S − 0.2 σp = 4.9, 2.4, its inner fibres S + 0.8 σp
    // = 3.27, 4.45, 7.23; P: the inner fibres + σp = 3.55, 5.45, 8.95; the tendon check's S − σp.
    std::array<CaseForces, kForceCases> forces{};
    forces[0] = {0.1, 0.5, 0.3};
    forces[1] = {0.0, 0.0, -0.3};
    forces[2] = {0.0, 0.0, 0.0};
    InnerStresses torsion{};
    torsion[0][0] = 0.1f, torsion[1][0] = -0.2f;  // along the shear: 0.72 + 0.1; against it: 1.125 + 0.2
    torsion[0][1] = 0.1f;                          // V < 0: −0.72 − 0.1
    torsion[1][2] = 0.1f;                          // V = 0: subtracted
    const ServicePointStresses s = service_point_stresses(
        highway_2004_service_rules(), highway_2004_limits(), ServiceCombination::ShortTerm, 2, 2.4, rectangle(),
        {2.0, 0.1, 0.7}, StagedEdges{3, 4, 0.05, 0.2}, forces, torsion, {2, 0, -1, 0, 1});
    for (std::size_t f = 0; f < 5; ++f) EXPECT_NEAR(s.sigma_p[f], (std::array<double, 5>{-1, 1.4, 5, 8.6, 11})[f], 1e-6);
    expect_fibres(s.sets[0], 0, {4.7, 3.55, 5.45, 8.95, 4.6}, "set 1");
    expect_fibres(s.sets[1], 0, {4.7, 3.55, 5.45, 8.95, 4.6}, "set 2");
    expect_fibres(s.crack, 0, {4.9, 3.27, 4.45, 7.23, 2.4}, "crack set");
    expect_fibres(s.tendon, 0, {5.7, 0.75, -4.55, -8.25, -6.4}, "tendon set");
    EXPECT_NEAR(s.tau[0][0], 0.82 + 0.24, 1e-6);
    EXPECT_NEAR(s.tau[1][0], 1.325 + 0.375, 1e-6);
    EXPECT_NEAR(s.tau[2][0], 0.72 + 0.24, 1e-6);
    EXPECT_NEAR(s.tau[0][1], -0.82 + 0.24, 1e-6);
    EXPECT_NEAR(s.tau[1][2], -0.1 + 0.375, 1e-6);
    // Case 2 without forces: the staged edges σA + the stresses of −MB and NB (N/A = 0.5,
    // −0.05 c = −0.75 and +0.75): 3 − 0.25 = 2.75 and 4 + 1.25 = 5.25, then
    // min(2.75, 2.75 + 1.6, 2.75 − 0.8) = 1.95 and min(5.25, 5.25 + 0.8, 5.25 − 0.4) = 4.85.
    EXPECT_NEAR(s.sets[0][0][2], 1.95, 1e-5);
    EXPECT_NEAR(s.sets[0][4][2], 4.85, 1e-5);
}

TEST(ServiceStresses, StandardValuesTakeTheLargestTemperatureEffectAndTheFirstSet) {
    // N = 1 MN alone: 2.5 at every fibre; max(S, S + σT, S − 0.5 σT) with σT = 2, 0, −1, 0, 1:
    // 4.5, 2.5, 3.0, 2.5, 3.5. No prestress: the crack set is the set itself (c = 1).
    std::array<CaseForces, kForceCases> forces{};
    forces[4] = {0.0, 1.0, 0.0};
    const ServicePointStresses s =
        service_point_stresses(highway_2004_service_rules(), highway_2004_limits(), ServiceCombination::StandardValue,
                               1, 2.4, rectangle(), {}, std::nullopt, forces, InnerStresses{}, {2, 0, -1, 0, 1});
    expect_fibres(s.sets[0], 4, {4.5, 2.5, 3.0, 2.5, 3.5}, "set 1");
    expect_fibres(s.crack, 4, {4.5, 2.5, 3.0, 2.5, 3.5}, "crack set");
}

TEST(ServiceStresses, FormerCodeTemperatureOnlyInCombinationTwoSetOneByMaxSetTwoByMin) {
    // JTJ 023-85: N = 1 MN alone gives 2.5 at every fibre; σT = 2, 0, −1, 0, 1.
    // Combination II: set 1 max(S, S + σT, S − 0.5 σT) = 4.5, 2.5, 3.0, 2.5, 3.5;
    //                 set 2 min(S, S + σT, S − 0.5 σT) = 1.5, 2.5, 1.5, 2.5, 2.0.
    // Combinations I and III: no temperature, both sets 2.5. With Np = 2 MN at depth 0.7 (σp as
    // above: −1, 1.4, 5, 8.6, 11) the inner fibres of both sets carry σp; no crack set is formed,
    // and a member class outside 1..4 is not read.
    std::array<CaseForces, kForceCases> forces{};
    forces[4] = {0.0, 1.0, 0.0};
    const std::array<double, 5> sigma_t = {2, 0, -1, 0, 1};
    const ServicePointStresses two =
        service_point_stresses(highway_1985_service_rules(), highway_1985_limits(), ServiceCombination::LongTerm, 0,
                               2.6, rectangle(), {}, std::nullopt, forces, InnerStresses{}, sigma_t);
    expect_fibres(two.sets[0], 4, {4.5, 2.5, 3.0, 2.5, 3.5}, "II, set 1");
    expect_fibres(two.sets[1], 4, {1.5, 2.5, 1.5, 2.5, 2.0}, "II, set 2");
    expect_fibres(two.crack, 4, {0, 0, 0, 0, 0}, "no crack set");
    for (ServiceCombination c : {ServiceCombination::ShortTerm, ServiceCombination::StandardValue}) {
        const ServicePointStresses s =
            service_point_stresses(highway_1985_service_rules(), highway_1985_limits(), c, 0, 2.6, rectangle(),
                                   {2.0, 0.0, 0.7}, std::nullopt, forces, InnerStresses{}, sigma_t);
        expect_fibres(s.sets[0], 4, {2.5, 3.9, 7.5, 11.1, 2.5}, "set 1 without temperature");
        expect_fibres(s.sets[1], 4, {2.5, 3.9, 7.5, 11.1, 2.5}, "set 2 without temperature");
    }
}

// eH by hand: 0.0014 m² at 0.9 m level, se 1000 MPa (H = 1.4 MN); 0.0028 m² at 0.3 m with slope
// −0.75 (cos α = 0.8), se 1200 MPa (H = 2.688 MN): eH = (1.26 + 0.8064) / 4.088 = 0.50547945 m.
TEST(ServiceStresses, PrestressLineDepthByHand) {
    const std::vector<TendonAtPoint> two = {{0.0014, 0.9, 0.0, 1000}, {0.0028, 0.3, -0.75, 1200}};
    const std::optional<double> eh = prestress_line_depth(two);
    ASSERT_TRUE(eh.has_value());
    EXPECT_NEAR(*eh, 2.0664 / 4.088, 1e-12);
    EXPECT_FALSE(prestress_line_depth({}).has_value());
    const std::vector<TendonAtPoint> slack = {{0.0014, 0.9, 0.0, 0.0}};
    EXPECT_FALSE(prestress_line_depth(slack).has_value());
}

}  // namespace
}  // namespace varl::checks
