// Loads of the time-dependent and imposed effects of the staged analysis: creep and shrinkage of
// the concrete over a stage, uniform and non-uniform temperature changes, and a prescribed support
// settlement.
//
// Creep and shrinkage act on every member of a stage through the ages of its concrete at the
// stage's start and end,
//     t0 = T(s-1) - Tinst + To  (at least To and at least 3 days),   t = T(s) - Tinst + To  (at least t0),
// Tinst the member's installation time, To the age at loading, T the stage-time table (T(k) at
// index k). Shrinkage over the stage, d_eps, shortens the member: end loads N_s = A E d_eps.
// Creep over the stage, d_phi, lets the member's mean internal forces f creep: with
// c = 1 - exp(-d_phi) the restrained creep deformation is loaded back as end loads c f (the
// exponential form of the rate-of-creep method, one step per stage).
//
//   CEB-FIP 1990 (code selector -2), h the notional size 2 A / u (m), M the relative humidity, the
//   development of creep_rules.h (creep::ceb_fip_development_increment):
//     d_eps = kc eps_cs (b_s(t) - b_s(t0)),  b_s(t) = sqrt((t - 3) / (t - 3 + 350 (h/0.1)^2));
//     d_phi = kc phi (b_c(t) - b_c(t0)),     b_c(t) = ((t - To) / (bH + t - To))^0.3,
//     bH = 150 (1 + (1.2 M)^18) h / 0.1 + 250 <= 1500;  kc = sqrt(32.4 / fck) above grade 50.
//   The older rule (selectors 1 and -1), with the delayed-elastic and flow parts:
//     d_eps = eps_cs (t / (t + 55) - t0 / (t0 + 55));
//     d_phi = beta_a + K1 d_beta_f + FD d_beta_d, each d_beta a sum of a_i (exp(-l_i t0) - exp(-l_i t)),
//     beta_f between two sets of terms by w = ln(h / 0.05) / ln 32, and the initial part
//     beta_a = FA (1 - x^1.5 / 1.27606) + 0.272 FD, x = To / (0.85 To + 4.2), in the member's
//     first stage only.
//
// Temperature: a uniform change dT gives the axial force N = E alpha dT A; a change over the depth
// (top value dt, shape per degree integrated into S1 = int b T dy and its moment about the
// centroid S2) gives N = E alpha dt S1 and the bending moment P2 = E alpha dt S2. Every free strain
// (shrinkage, the creep of the member's mean forces, temperature) enters as the generalized
// stresses s0 that hold it, loaded through the member's own strain matrix,
// F = int B^T s0 dx (fem::add_initial_stress_loads): on a member curved in plan every coupling of
// the strains with the curvature follows (the radial load N / R, the lateral moment N Iy / (A R),
// the torque and distortion load of N and P2 along the member), so that a free strain of a
// statically determinate structure strains it without stress. Creep maps its mean forces as
// s1 = N, s2 = Mx, s3 from the lateral moment. The twist and the warping and distortion strains
// e4..e11 of a member that warps and shares its nodes' warping terms (fem::follows_strain_field)
// creep in proportion to their own field: e0_k = c B_k (d - crept), d the member's 32 terms
// (ResultTables::fields) and crept what creep has strained before, loaded through
// fem::add_strain_field_loads; they are hyperstatic within the member (the section's frame is
// the distortion's elastic foundation), and only the same factor on all of them is free. Any
// other member maps s4 the torque (Saint-Venant), s6 the distortion moment and s8 the bimoment
// B2 from its mean forces.
//
// A settlement d of a support of spring stiffness k enters as the nodal load k d at the support.
//
// Loads go through fem::condense_element_loads (the member's fixed-end forces and the load vector)
// or, for settlements, straight into the load vector. Units: m, kN, kN/m2, days, deg C.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "analysis/fem/element_files.h"
#include "analysis/fem/element_loads.h"
#include "analysis/model/bridge_model.h"
#include "analysis/static/stage_tables.h"

namespace varl::staged {

// The final creep coefficient (kind 2) or final shrinkage strain (kind 1) by the code selector:
// -1 the size-and-age tables, 1 the humidity tables, any other the CEB-FIP 1990 formulas (the
// rules of creep_rules.h). rh a fraction, t0 days, h m, fcm MPa.
float final_creep_shrinkage(int kind, float rh, float t0, float h, float fcm, int selector);

// The strength factor kc of the creep and shrinkage of a concrete grade: 1 up to C50 and with the
// size-and-age tables (selector -1), else sqrt(32.4 / fck) (fck MPa). Throws fem::FemError for a
// grade outside the strength table.
double creep_strength_factor(double grade, int selector);

// The size factor of the older creep rule at the effective size b (m):
// 1.85 up to b = 0.075; 1.85 - 0.15 log2(b / 0.05) up to 0.8; 1.25 - 0.13 log2(b / 0.8) beyond.
double creep_size_factor(double b);

// Once per run, before the first stage, when creep or shrinkage is on: K1 is multiplied by
// creep_size_factor(b) of the effective size b = h K2, and under the older rules (selectors 1 and
// -1) h becomes b. The CEB-FIP rules (selector -2) keep the notional size h = 2 A / u, which is
// what their formulas are defined on.
void creep_size_factor(files::ModelCreep& creep, int selector);

// Checks of the creep data that would stop the run inside a stage, for the driver to call when
// the model has been read (creep data as read, before creep_size_factor). With creep or shrinkage
// on: a member's concrete above grade 50 outside C15..C80 when the selector is not -1 (the rules
// look its strength up); with creep on under the older rule (selector 1 or -1), an effective size
// h K2 that is not above 0 (ln(h / 0.05) has no value). Returns the GBK lines to show and write;
// empty when the data can be analysed.
std::vector<std::string> time_effect_data_problems(const model::BridgeModel& m);

// Ages of a member's concrete over a stage (days), by the rule at the top; new_in_stage when the
// member was installed in the stage (T(s-1) <= Tinst < T(s)). Ages from stage times that run
// backwards never make t fall below t0.
struct ConcreteAges {
    double t0 = 0, t = 0;
    bool new_in_stage = false;
};
ConcreteAges concrete_ages(double t_start, double t_end, double installed, double to);

// Shrinkage strain and creep coefficient developed over the stage by the rules at the top.
struct CreepShrinkageStep {
    double shrinkage = 0;  // d_eps, positive for shortening
    double creep = 0;      // d_phi
};
// grade: the member concrete's grade R; with_shrinkage / with_creep: which parts to form. The
// CEB-FIP rule sets K1 of the run to 1 (`creep` is the run's creep data after creep_size_factor).
// Throws fem::FemError on a grade outside the table or, for the older creep rule, h <= 0.
CreepShrinkageStep creep_shrinkage_step(const ConcreteAges& ages, double grade, bool with_shrinkage,
                                        bool with_creep, files::ModelCreep& creep, int selector);

// Creep and shrinkage loads of stage s (1-based), case k, on every member of `elements`.
// Reads: stage_times T(0..NSTAGE) (T(k) at index k: T(s-1) the stage's start, T(s) its end),
// m.materials (grade), m.elements.install_times, m.creep_code, the run's creep data `creep`
// (switches ifcreep, ifshrink; FA, FD, K1, eps_cs, To, h, phi, M), and the members' mean end forces
// of `results`: forces_case1 (table B) in case 1, forces (table A) in every other case.
// Shrinkage is formed in case 0 only, creep in every case. Writes the load vector, the members'
// fixed-end force records (t.forces) and, under CEB-FIP, creep.k1 = 1.
void stage_creep_shrinkage_loads(std::span<const int> elements, int stage, int k,
                                 std::span<const float> stage_times, const model::BridgeModel& m,
                                 files::ModelCreep& creep, ResultTables& results, fem::LoadTargets t,
                                 const fem::Model& model, fem::ElementWork& w, fem::ElementFiles& files);

// Temperature loads of case k on every member of `elements`: k = 2 the uniform change dt1, 3 the
// uniform change dt2, 4 the change over the depth dt with the resultants S1, S2 of the girder
// section types (gradient[type - 1]; members whose end types are not both girder types take no
// load in case 4; fewer resultants than girder section types throw fem::FemError). materials gives
// alpha (indexed by material number - 1, as the model's). Writes the load vector and the fixed-end
// force records. Other k: nothing.
void temperature_loads(std::span<const int> elements, int stage, int k, const model::ServiceLoads& service,
                       std::span<const std::array<float, 2>> gradient, std::span<const model::Material> materials,
                       fem::LoadTargets t, const fem::Model& model, fem::ElementWork& w,
                       fem::ElementFiles& files);

// The nodal loads of settlement j (1-based in `settlements`): the spring force of the support's
// type times the settlement, k_u u, k_v v and k_w w, in the frame of the first member of `elements`
// with an end at the support's node (turned by that end's plan angle), added to `load` at the
// node's equations. Nothing when no member of the list touches the node. A settlement or support
// number outside its table throws fem::FemError.
void settlement_loads(int j, std::span<const files::DisplacedSupport> settlements, std::span<const int> elements,
                      const fem::Model& model, std::span<const int> id, std::span<double> load);

}  // namespace varl::staged
