// Stress checks of a prestressed girder section under construction and service loads: the edge
// stresses against the construction limits, the crack check of the edges, the principal stresses
// at the inner fibres, the stirrup spacing the principal tension calls for and the stress of every
// tendon under the service loads.
//
// The code edition is data: a StressLimitEdition holds every factor of its limits, and the routines
// below take it as a parameter, so that the check programs of other editions share them.
//
// Conventions: stresses in MPa, compression positive, tension negative; a limit is kept in 4-byte
// reals, as the check records print it, and a value equal to its limit passes. Fibres f = 0..4:
// top edge, upper inner fibre, centroid, lower inner fibre, bottom edge; inner fibre k = 0..2 is
// fibre k + 1. Force cases c = 0..9: the ten force records of a check point.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "analysis/checks/section_properties.h"

namespace varl::checks {

// The force cases of a check point (kFibres and kCuts: section_properties.h).
inline constexpr std::size_t kForceCases = 10;
inline constexpr std::size_t kInnerFibres = kCuts;
using FibreStresses = std::array<std::array<float, kForceCases>, kFibres>;      // [f][c]
using InnerStresses = std::array<std::array<float, kForceCases>, kInnerFibres>;  // [k][c]

// The member classes of a check point: 1 prestressed, precast; 2 prestressed, cast in place or
// assembled in segments; 3 partially prestressed class A, precast; 4 the same, cast in place.
inline constexpr int kFirstMemberClass = 1, kLastMemberClass = 4;

// The serviceability combinations in order: short-term effects, long-term effects, standard values
// (JTJ 023-85: load combinations I, II and III).
enum class ServiceCombination { ShortTerm = 1, LongTerm = 2, StandardValue = 3 };
inline constexpr std::size_t kServiceCombinations = 3;
// A factor that an edition sets per combination (index combination − 1).
using ByCombination = std::array<double, kServiceCombinations>;
inline std::size_t combination_index(ServiceCombination comb) { return static_cast<std::size_t>(comb) - 1; }

// The limit factors of one code edition.
struct StressLimitEdition {
    // Construction stages: σ ≤ k(g) · f'ck and σ ≥ −construction_tension · f'tk at both edges, the
    // factor k of the concrete grade g: construction_compression up to construction_grade_low,
    // construction_compression_high from construction_grade_high, linear in the grade between them
    // (equal factors: one k for all grades).
    double construction_compression = 0;
    double construction_compression_high = 0;
    double construction_grade_low = 0, construction_grade_high = 0;
    double construction_tension = 0;
    // Crack check of the short-term combination by member class (index class − 1): the edge and
    // fibre stress σst − c σpc must not fall below −t ftk.
    std::array<double, 4> crack_prestress_factor{};  // c
    std::array<double, 4> crack_tension_factor{};    // t
    // Edge compression: the standard-value combination's σkc + σpt, or every edge value of the
    // range check, ≤ factor · fck.
    ByCombination edge_compression{};
    // Principal tension of the short-term combination ≥ −factor(class) · ftk; of the range check
    // ≥ −factor(combination) · ftk. Principal compression ≤ factor(combination) · fck.
    std::array<double, 4> principal_tension{};
    ByCombination principal_tension_range{};
    ByCombination principal_compression{};
    // Stirrups where the principal tension reaches threshold · ftk: spacing
    // strength · fsk Asv / (|σtp| b), at most max_spacing (m).
    ByCombination stirrup_threshold{};
    bool stirrup_at_threshold = true;  // a tension of exactly threshold · ftk calls for stirrups
    ByCombination stirrup_strength{};
    double max_stirrup_spacing = 0;
    // Tendon stress under the service loads ≤ factor · fpk: the bar factor for the steel kinds
    // tendon_bar_first_kind .. tendon_bar_last_kind, the wire-and-strand factor for every other.
    ByCombination tendon_wire_strand{};
    ByCombination tendon_bar{};
    int tendon_bar_first_kind = 0, tendon_bar_last_kind = 0;
};

// JTG D62-2004: §7.2.8 (0.70 f'ck, 1.15 f'tk), §6.3.1 (0.85 / 0.80 σpc with no tension for
// classes 1 and 2, 0.7 ftk for classes 3 and 4; principal tension 0.6, 0.4, 0.7, 0.5 ftk),
// §7.1.5 (0.5 fck; tendons 0.65 fpk, 0.80 fpk for threaded bar and every kind above), §7.1.6
// (0.6 fck; stirrups from 0.5 ftk).
const StressLimitEdition& highway_2004_limits();

// JTJ 023-85 (Rab, Rlb the standard strengths, Rab', Rlb' those of the concrete at the stage):
// §5.3.4 σha ≤ k Rab' with k 0.70 up to grade 40, 0.75 from grade 50, σhl ≥ −0.70 Rlb';
// §5.2.21, §5.2.22 edges within 0 and 0.5 Rab (I), 0.6 Rab (II, III); §5.2.24 principal
// compression ≤ 0.6 Rab (I), 0.65 Rab (II, III), tension ≥ −0.8 Rlb (I), −0.9 Rlb (II, III);
// §5.2.18 stirrups where σzl < −0.5 Rlb (I), −0.55 Rlb (II, III), strength factor 1 (I), 1.1
// (II, III); §5.2.25 tendons 0.65 Ryb (I), 0.70 Ryb (II, III), cold-drawn bar (kind 2 only) 0.80
// Ryb (I), 0.85 Ryb (II, III).
const StressLimitEdition& highway_1985_limits();

// TB 10002.3-99 §6.4.4, the construction stages of the railway code: σc ≤ 0.70 f'c up to C45 and
// 0.75 f'c from C50, rising linearly with the grade between them (the clause names C30–C40 and
// C50–C60 only; the straight line joins its two values without a jump at either), σct ≥ −0.70 f'ct.
// The service checks of the railway code have their own routines (railway_checks.h).
const StressLimitEdition& railway_limits();

// A checked value with its mark ('*' failed, ' ' passed) and the limit it was held against.
struct CheckedValue {
    float value = 0;
    char mark = ' ';
    float limit = 0;
    bool operator==(const CheckedValue&) const = default;
};
// The mark of a value that failed its check ('*') or passed it (' ').
char mark_if(bool failed);

// ---- Construction stages ----------------------------------------------------------------------
struct ConstructionLimits {
    float compression = 0;  // > 0
    float tension = 0;      // < 0
};
// The factor k(g) of the compressive limit for the concrete grade g.
double construction_compression_factor(const StressLimitEdition& e, double grade);
// The limits from the concrete's grade and its compressive and tensile strengths as the data give
// them (MPa).
ConstructionLimits construction_limits(const StressLimitEdition& e, double grade, double fck_data, double ftk_data);

struct ConstructionCheck {
    char top = ' ', bottom = ' ';
};
// Marks an edge stress outside [tension, compression].
ConstructionCheck check_construction_edges(float top, float bottom, const ConstructionLimits& l);

// ---- Service stage: edges ----------------------------------------------------------------------
// The crack check's prestress factor c and limit (MPa, ≤ 0) of a combination for a member class
// (CheckError for a class outside 1..4): the short-term combination by class, the others c = 1
// and no tension.
struct CrackRule {
    double prestress_factor = 1;
    float limit = 0;
};
CrackRule crack_rule(const StressLimitEdition& e, ServiceCombination comb, int member_class, double ftk);

// The edges of `sig1`, the stresses of the crack set (the prestress factor applied): the short-term
// and long-term combinations hold the smallest top and bottom stress against `crack_limit`, the
// standard-value combination the largest against edge_compression(comb) · fck. Returns {top, bottom}.
std::array<CheckedValue, 2> check_edge_stresses(const StressLimitEdition& e, ServiceCombination comb,
                                                const FibreStresses& sig1, float crack_limit, double fck);

// The range check of the edges: the largest and the smallest top and bottom stress over both
// normal-stress sets and the ten cases, each held within 0 (no tension at an edge) and
// edge_compression(comb) · fck. Returns {top max, top min, bottom max, bottom min}; a largest
// value carries the compressive limit, a smallest one the tensile limit 0.
inline constexpr float kNoEdgeTension = 0.0f;
std::array<CheckedValue, 4> check_edge_stress_range(const StressLimitEdition& e, ServiceCombination comb,
                                                    const std::array<FibreStresses, 2>& sets, double fck);

// ---- Service stage: principal stresses ---------------------------------------------------------
struct PrincipalStresses {
    InnerStresses tension{};      // σtp = (σx + σy)/2 − √(((σx − σy)/2)² + τ²), the smaller of the two sets
    InnerStresses compression{};  // σcp = (σx + σy)/2 + √(…), the larger of the two sets
};
// Mohr's circle at the inner fibres for both normal-stress sets `sets` (P of the check: the
// prestress included at the inner fibres), the shear τ(k, c) and the vertical compression σy.
PrincipalStresses principal_stress_envelope(float sigma_y, const std::array<FibreStresses, 2>& sets,
                                            const InnerStresses& tau);
// The smallest principal tension of the envelope against `limit` (≤ 0, marked below it), and the
// largest principal compression against `limit` (marked above it).
CheckedValue principal_tension_check(const PrincipalStresses& p, double limit);
CheckedValue principal_compression_check(const PrincipalStresses& p, double limit);

// Short-term combination: the smallest principal tension against −factor(class) · ftk (CheckError
// for a class outside 1..4); other combinations: the largest principal compression against
// principal_compression(comb) · fck.
CheckedValue check_principal_stresses(const StressLimitEdition& e, ServiceCombination comb,
                                      const PrincipalStresses& p, int member_class, double ftk, double fck);

// The range check of the principal stresses in any combination: the smallest principal tension
// against −principal_tension_range(comb) · ftk and the largest principal compression against
// principal_compression(comb) · fck.
struct PrincipalRange {
    CheckedValue tension, compression;
    bool operator==(const PrincipalRange&) const = default;
};
PrincipalRange check_principal_stress_range(const StressLimitEdition& e, ServiceCombination comb,
                                            const PrincipalStresses& p, double ftk, double fck);

// How the principal tension calls for stirrups: where σtp ≤ −threshold · ftk (or < when not
// at_threshold) the spacing strength · fsk · Asv / (−σtp · b), at most max_spacing.
struct StirrupRule {
    double threshold = 0;
    bool at_threshold = true;
    double strength = 1;
    double max_spacing = 0;
};
// The stirrup spacing (m) the principal tensions call for: at every inner fibre and case where the
// rule calls for stirrups, strength · fsk · Asv / (−σtp · b(k)); elsewhere max_spacing. The
// smallest of them, at most max_spacing. A fibre of zero width, or of no principal tension, there
// takes no part (no finite spacing).
float stirrup_spacing(const StirrupRule& rule, const InnerStresses& sigma_tp,
                      const std::array<double, kInnerFibres>& widths, double ftk, double fsk, double asv);
// The same with the edition's rule of combination `comb` (its threshold and strength factor).
float stirrup_spacing(const StressLimitEdition& e, ServiceCombination comb, const InnerStresses& sigma_tp,
                      const std::array<double, kInnerFibres>& widths, double ftk, double fsk, double asv);

// ---- Service stage: tendons --------------------------------------------------------------------
struct TendonState {
    int number = 0;        // tendon number, as the report lists it
    int steel = 0;         // steel material record
    double depth = 0;      // below the top edge (m)
    double se = 0;         // effective prestress (MPa)
    double ep = 0;         // elastic modulus of the steel
    double fpk = 0;        // standard strength of the steel (MPa)
    int kind = 0;          // steel kind (material_strengths.h)
};
struct TendonStress {
    int number = 0;
    int steel = 0;
    float ratio = 0;  // the largest service stress / fpk
};
// Per tendon the largest over the ten cases of se − (Ep / Ec) σc, σc the concrete stress at the
// tendon's depth by straight-line interpolation between the edges of `sig_l` (set 1 less the
// prestress), over fpk. The depth h and Ec must be positive, fpk positive (CheckError otherwise).
std::vector<TendonStress> tendon_stress_ratios(const FibreStresses& sig_l, const std::vector<TendonState>& tendons,
                                               double ec, double h);

// One tendon's concrete stress σc(c) at its depth (straight line between the top and bottom edges
// of `sig`, depth over h) and steel stress p(c) = se − (Ep / Ec) σc(c) in the ten cases. The
// depth h and Ec must be positive (CheckError otherwise).
struct TendonCaseStresses {
    std::array<double, kForceCases> concrete{}, steel{};
};
TendonCaseStresses tendon_case_stresses(const FibreStresses& sig, const TendonState& t, double ec, double h);

// The limit of a tendon's stress ratio in combination `comb` for its steel kind: the bar factor for
// the edition's bar kinds, the wire-and-strand factor for every other kind.
double tendon_ratio_limit(const StressLimitEdition& e, ServiceCombination comb, int steel_kind);
// A tendon's stress ratio against that limit (kept as a 4-byte real; a ratio equal to it passes).
CheckedValue check_tendon_ratio(const StressLimitEdition& e, ServiceCombination comb, int steel_kind, float ratio);

}  // namespace varl::checks
