// The service-stage checks of a prestressed girder section by the railway code TB 10002.3-99, for
// one check point under one load combination: main loads (主力) or main plus additional loads
// (主力 + 附加力). The edge stresses and the shear at the centroid, the principal stresses under
// loads raised by the crack factor, the crack-resistance safety factors of the two edges, the
// stress and stress range of every tendon, the stirrup spacing the principal tension calls for, and
// the strength safety factor of the normal section held against the required one.
//
// Conventions of stress_checks.h: MPa, compression positive; fibres f = 0..4 (top edge, HSG,
// centroid, HXG, bottom edge), inner fibres k = 0..2, force cases c = 0..9; a limit is a 4-byte
// real, and a value equal to its limit passes. fc and fct are the railway strengths of the concrete
// (railway_concrete_strengths).
//
// The temperature difference acts with its full value or with −0.5 times it, whichever is the
// more unfavourable for the check: a stress S under it is the smallest or the largest of S,
// S + σT and S − 0.5 σT.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "analysis/checks/normal_section.h"
#include "analysis/checks/section_properties.h"
#include "analysis/checks/stress_checks.h"

namespace varl::checks {

enum class RailwayCombination { Main = 1, MainAndAdditional = 2 };

// The required safety factors of a combination: strength K1 (TB 10002.3-99 §6.2: 2.0 under main
// loads, 1.8 with the additional loads), the stirrup factor K2 (§6.3.17: 1.8 and 1.6) and the crack
// resistance K4 (§6.3.9: 1.2 in both), which also raises the loads of the principal-stress check.
struct RailwaySafetyFactors {
    double strength = 0;  // K1
    double stirrup = 0;   // K2
    double crack = 0;     // K4
};
RailwaySafetyFactors railway_safety_factors(RailwayCombination comb);

// The stresses of one check point under one combination, as the service loop forms them.
struct RailwayPointStresses {
    FibreStresses sig_a{};                     // normal stresses of the combination, prestress included
    FibreStresses sig_t{};                     // temperature-difference stresses (0 under main loads)
    std::array<double, kFibres> sigma_p{};     // the prestress alone
    InnerStresses tau{};                       // shear of the loads (torsion along it) at the inner fibres
    std::array<double, kInnerFibres> tau_p{};  // shear of the prestress at the inner fibres
    double sigma_y = 0;                        // vertical compression σcy of vertical prestress (0 without)
};

// S under the temperature difference: the smallest (largest = false) or the largest of S, S + σT
// and S − 0.5 σT.
float railway_with_temperature(float s, double sigma_t, bool largest);

// ---- Edges and shear (§6.3.11, §6.3.15) --------------------------------------------------------
struct RailwayEdgeRecord {
    CheckedValue top_max, top_min, bottom_max, bottom_min;  // limit: the compression limit
    CheckedValue shear;                                     // limit: 0.17 fc + 0.55 σcy
};
// The largest and smallest stress of each edge over the cases and the temperature's two values,
// each marked when above 0.50 fc (main loads) or 0.55 fc (with additional loads), or below 0 (no
// tension); the largest |τ + τp| at the centroid over the cases, marked above 0.17 fc + 0.55 σcy.
RailwayEdgeRecord check_railway_edges(const RailwayPointStresses& s, RailwayCombination comb, double fc);
// The edges' compression limit over fc: 0.50 under the main loads, 0.55 with the additional loads.
double railway_edge_factor(RailwayCombination comb);

// ---- Principal stresses (§6.3.9) -----------------------------------------------------------------
// Mohr's circle at the inner fibres with the loads' part raised by `load_factor`:
//   σ(f, c) = factor · min(S, S + σT, S − 0.5 σT) + σp(f), S = sig_a − σp,  τ = factor · τ + τp,
// and σy the vertical compression (principal_stress_envelope of the one set).
PrincipalStresses railway_principal_stresses(const RailwayPointStresses& s, double load_factor);

// The smallest principal stress, marked below −fct, and the largest, marked above 0.6 fc.
using RailwayPrincipalRecord = PrincipalRange;
RailwayPrincipalRecord check_railway_principal(const PrincipalStresses& p, double fc, double fct);

// ---- Stirrups (§6.3.17) ----------------------------------------------------------------------------
// The largest stirrup spacing the code allows here (m).
inline constexpr double kRailwayMaxStirrupSpacing = 0.2;
// The stirrup spacing of the unfactored principal tensions: at every inner fibre and case with
// principal tension, Rk · Ak / (−σtp · 0.6 · b · K2), b the fibre's width; the smallest, at most
// 0.2 m. A fibre or case without principal tension sets no limit.
float railway_stirrup_spacing(const PrincipalStresses& unfactored,
                              const std::array<double, kInnerFibres>& widths, RailwayCombination comb,
                              double rk, double ak);

// ---- Crack resistance (§6.3.9) -----------------------------------------------------------------
// γ = 2 S / W of an edge, S the static moment of the part above the centroid and W = I / y the
// section modulus of the edge (1.5 for a rectangle): |2 c(f) S|.
double plastic_factor(const SectionState& section, std::size_t fibre);

// The crack-resistance factor K of an edge in one case: σ the loads' stress at the edge (the
// temperature at its most unfavourable), p the prestress's stress there, sig_a the whole stress
// without the temperature, γ fct the tensile resistance. K σ ≤ p + γ fct, solved for K:
//   σ < −0.001 (the loads pull the edge): K = (p + γ fct) / −σ when p ≥ 0, γ fct / −sig_a when
//     the prestress pulls it too;
//   otherwise: no cracking from the loads; K = 100 when σ ≤ 0 or p ≥ 0.001, else (γ fct + σ) / −p
//     (the prestress pulls the edge).
// Nothing when the divisor is 0.
std::optional<double> railway_crack_factor(double sigma, double p, double sig_a, double gamma_fct);

struct RailwayCrackRecord {
    CheckedValue top, bottom;  // limit: the required factor K4
};
// The crack factors of the two edges over the ten cases: per edge the smallest factor of at least
// 0.1 (100 without one, min_value_above_tenth). γ is 1 in the cases the strength check found
// small-eccentricity compression or tension or axial tension, else plastic_factor. Only the smaller
// of the two is held against K4 (the other is not marked).
RailwayCrackRecord railway_crack_factors(const RailwayPointStresses& s, const SectionState& section,
                                         std::span<const StrengthCase, kForceCases> cases, double fct,
                                         RailwayCombination comb);

// ---- Tendons (§6.3.13, §6.3.14) ----------------------------------------------------------------
// The largest tendon stress over fpk allowed.
inline constexpr double kRailwayTendonRatio = 0.6;
// The allowed stress range (MPa): 140 for wire, 150 for strand, 80 for the other kinds.
double tendon_stress_range_limit(int steel_kind);

struct RailwayTendonRecord {
    int number = 0;
    float ratio = 0;    // the largest stress over the cases / fpk
    float range = 0;    // largest less smallest stress, 1.5 times when the concrete at the tendon is
                        // in tension in each of the first six cases
    float allowed = 0;  // tendon_stress_range_limit
};
// Per tendon (tendon_case_stresses) on the edges' stresses max(S, S + σT, S − 0.5 σT),
// S = sig_a − σp. The depth h and Ec must be positive, fpk positive (CheckError otherwise).
std::vector<RailwayTendonRecord> railway_tendon_stresses(const RailwayPointStresses& s,
                                                         const std::vector<TendonState>& tendons, double ec,
                                                         double h);
// '*' when the ratio exceeds 0.6 or the range its allowed value.
char railway_tendon_mark(const RailwayTendonRecord& t);

// ---- Strength (§6.2) -------------------------------------------------------------------------------
struct RailwayStrengthRecord {
    CheckedValue factor;  // the smallest K of the cases (the first of equal ones), limit K1
    StrengthCase kind = StrengthCase::Bending;  // the case of that K
};
// The smallest ratio of the ten cases' strength results, marked below K1 (a negative K, the
// compression zone beyond 0.4 h0, is below it).
RailwayStrengthRecord railway_strength_record(std::span<const StrengthResult, kForceCases> results,
                                              RailwayCombination comb);

}  // namespace varl::checks
