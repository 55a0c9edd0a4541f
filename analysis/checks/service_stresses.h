// The stresses of one check point under one serviceability combination, prepared for the service
// checks (stress_checks.h): the normal stresses at the five fibres for the ten force cases, with
// the staged state at the edges, the prestress and the temperature gradient at their most
// unfavourable sign; the shear stresses at the three cuts with the torsion along the shear and the
// prestress's shear; the crack set with the member class's prestress factor; the concrete stresses
// the tendon check reads. Units MN, MN m, MPa, m; compression positive.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "analysis/checks/section_properties.h"
#include "analysis/checks/stress_checks.h"
#include "analysis/mechanics/temperature_gradient.h"

namespace varl::checks {

// How the temperature gradient's fibre stresses σT enter a normal-stress set: the set's value S
// becomes the smallest (or largest) of S, S + plus σT and S + minus σT.
struct TemperatureRule {
    double plus = 0, minus = 0;
    bool largest = false;
};

// S under rule r with the gradient's stress σT = t.
float with_temperature(float s, double t, const TemperatureRule& r);

// The checks an edition makes of the service stresses: the crack check of the crack set's edges
// and one principal stress by combination (check_edge_stresses, check_principal_stresses), or the
// range checks of both edges and both principal stresses over both sets in every combination
// (check_edge_stress_range, check_principal_stress_range).
enum class ServiceCheckForm { CrackAndCompression, Range };

// What a code edition says of the service stresses, per combination (index combination − 1).
struct ServiceStressRules {
    // The temperature rule of normal-stress set 1 and set 2 (a rule of zero factors: no temperature).
    std::array<std::array<TemperatureRule, 2>, 3> temperature{};
    // The normal-stress set (0 or 1) of the crack check; nothing: the edition has no crack set
    // (and reads no member class).
    std::array<std::optional<int>, 3> crack_set{};
    ServiceCheckForm form = ServiceCheckForm::CrackAndCompression;
    // The combinations whose stirrup spacing and tendon stresses are computed.
    std::array<bool, 3> stirrups_and_tendons{};
};
// JTG D62-2004: short-term and long-term min(S, S + 0.8 σT, S − 0.4 σT), standard values
// max(S, S + σT, S − 0.5 σT) in both sets (§4.3.10's gradient factors of the combinations); the
// crack check reads set 2 in the short- and long-term combinations and set 1 in the standard-value
// one; stirrups and tendons under the standard values only.
const ServiceStressRules& highway_2004_service_rules();
// JTJ 023-85: the temperature stresses only in combination II, set 1 max(S, S + σT, S − 0.5 σT)
// and set 2 min(S, S + σT, S − 0.5 σT); no crack set; the range checks, stirrups and tendons in
// every combination.
const ServiceStressRules& highway_1985_service_rules();

// The stresses of a temperature gradient at the five fibres (MPa): the free strain of the profile
// T(y) (per degree, given at the profile's levels, linear between them) restrained to a plane,
//   σT(y) = q (T(y) − TN / A − TM (yc − y) / I),  q = E α ΔT (MPa per unit of T),
// with TN = ∫ T dA and TM = ∫ T (yc − y) dA of the section per degree (those of
// transformed_temperature_resultants), A, yc, I and the fibre coefficients those of `section`. The fibre depths are those of the coefficients, yf = (c(top) −
// c(f)) I; an inner fibre below the last level gets no profile term, the edges take the first and
// the last level's value. A linear profile gives no stress; any profile's stresses are in
// equilibrium.
std::array<double, kFibres> temperature_gradient_stresses(double q, double tn, double tm, const SectionState& section,
                                                          std::span<const NodeLine> profile,
                                                          std::span<const float> temperatures);

// The temperature of a gradient profile at depth y: linear between the levels, from the first
// level at or below y and the one above it; nothing below the last level.
std::optional<double> profile_temperature(std::span<const NodeLine> profile, std::span<const float> temperatures,
                                          double y);

// A concentrated area of a transformed section (a tendon's (Ep/Ec − 1) n a) at its depth (m², m).
struct AddedArea {
    double area = 0, depth = 0;
};
// TN = ∫ T dA and TM = ∫ T (yc − y) dA per degree over the transformed section: the concrete's
// (mechanics::exact_temperature_resultants) and each added area's at the profile's temperature
// there, the tendons following the concrete's strain; yc the transformed section's centroid.
// With A and I of the same section a profile linear in depth then gives no restrained stress.
mechanics::GradientResultants transformed_temperature_resultants(std::span<const NodeLine> profile,
                                                                 std::span<const float> temperatures,
                                                                 std::span<const AddedArea> added, double yc);

// The resultant of the tendons at the check point: Np (MN), its shear Vp (MN) and the depth ep
// of its line below the top edge (m).
struct PrestressResultant {
    double np = 0, vp = 0, ep = 0;
};
// A tendon at a check point: steel area Ap (m²), depth below the top edge (m), slope of its
// path (the sign does not matter) and effective prestress se (MPa).
struct TendonAtPoint {
    double area = 0, depth = 0, slope = 0, se = 0;
};
// The depth of the tendons' line of action below the top edge,
//   eH = Σ se Ap cos α · depth / Σ se Ap cos α,  cos α = 1 / √(1 + slope²),
// the value CheckSectionPrestressFile carries from the stage analysis, here from the check's own
// tendon data, so that the two can be held against each other. Nothing when the sum is 0.
std::optional<double> prestress_line_depth(std::span<const TendonAtPoint> tendons);

// The staged state of the edges: σA (MPa) of the stage-by-stage analysis and the forces MB (MN m)
// and NB (MN, as stored) that belong to it; the combined forces less these give the edges' rest.
struct StagedEdges {
    double sigma_top = 0, sigma_bottom = 0, mb = 0, nb = 0;
};
// One force case: M (MN m), N (MN, compression positive), V (MN).
struct CaseForces {
    double m = 0, n = 0, v = 0;
};

// The stresses of a check point's ten force cases before any code's rule: the prestress's fibre
// stresses σp (Mp = Np (yc − ep)) and shear τp at the cuts; per case the normal stresses of the
// forces (the edges σA + the stresses of the forces less MB and NB when `staged` is given) and
// the shear of V with the torsion shear stresses added in its direction (subtracted where it
// is 0), τp not included.
struct CaseStresses {
    std::array<double, kFibres> sigma_p{};
    std::array<double, kCuts> tau_p{};
    std::array<std::array<double, kFibres>, kForceCases> normal{};  // [c][f]
    std::array<std::array<double, kCuts>, kForceCases> tau{};       // [c][k]
};
CaseStresses case_stresses(const SectionState& section, const PrestressResultant& prestress,
                           const std::optional<StagedEdges>& staged, const std::array<CaseForces, kForceCases>& forces,
                           const InnerStresses& torsion);

struct ServicePointStresses {
    std::array<double, kFibres> sigma_p{};  // prestress fibre stresses
    std::array<FibreStresses, 2> sets{};    // P: set s with σp added at the inner fibres
    FibreStresses crack{};                  // sig1, the crack set with the prestress factor c (0: none)
    InnerStresses tau{};                    // shear with torsion and the prestress's shear
    FibreStresses tendon{};                 // set 1 less σp (the tendon check's concrete stresses)
};

// The stresses of one check point. `staged` is given when the combination includes the staged
// state (the edges become σA + the stresses of the forces less MB and NB); `torsion` holds the
// torsion shear stresses at the three cuts per case (MPa), added in the direction of the shear
// (subtracted where the shear is 0); `sigma_t` the temperature gradient's fibre stresses.
ServicePointStresses service_point_stresses(const ServiceStressRules& rules, const StressLimitEdition& limits,
                                            ServiceCombination comb, int member_class, double ftk,
                                            const SectionState& section, const PrestressResultant& prestress,
                                            const std::optional<StagedEdges>& staged,
                                            const std::array<CaseForces, kForceCases>& forces,
                                            const InnerStresses& torsion, const std::array<double, kFibres>& sigma_t);

}  // namespace varl::checks
