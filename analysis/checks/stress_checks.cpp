#include "analysis/checks/stress_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/checks/check_error.h"
#include "analysis/checks/material_strengths.h"

namespace varl::checks {
namespace {

constexpr char kFailed = '*';
constexpr char kPassed = ' ';

std::size_t class_index(int member_class) {
    if (member_class < kFirstMemberClass || member_class > kLastMemberClass)
        fail("构件类别必须是1～4");
    return static_cast<std::size_t>(member_class - kFirstMemberClass);
}

// The smallest (or largest) value of fibre f over the ten cases.
float fibre_extreme(const FibreStresses& s, std::size_t f, bool largest) {
    const auto& row = s[f];
    return largest ? *std::max_element(row.begin(), row.end()) : *std::min_element(row.begin(), row.end());
}

}  // namespace

char mark_if(bool failed) { return failed ? kFailed : kPassed; }

CheckedValue principal_tension_check(const PrincipalStresses& p, double limit) {
    const float l = static_cast<float>(limit);
    float v = std::numeric_limits<float>::max();
    for (const auto& row : p.tension) v = std::min(v, *std::min_element(row.begin(), row.end()));
    return {v, mark_if(v < l), l};
}
CheckedValue principal_compression_check(const PrincipalStresses& p, double limit) {
    const float l = static_cast<float>(limit);
    float v = std::numeric_limits<float>::lowest();
    for (const auto& row : p.compression) v = std::max(v, *std::max_element(row.begin(), row.end()));
    return {v, mark_if(v > l), l};
}

const StressLimitEdition& highway_2004_limits() {
    static const StressLimitEdition e = [] {
        StressLimitEdition l;
        l.construction_compression = l.construction_compression_high = 0.70;
        l.construction_tension = 1.15;
        l.crack_prestress_factor = {0.85, 0.80, 1.0, 1.0};
        l.crack_tension_factor = {0.0, 0.0, 0.7, 0.7};
        l.edge_compression = {0.5, 0.5, 0.5};
        l.principal_tension = {0.6, 0.4, 0.7, 0.5};
        l.principal_compression = {0.6, 0.6, 0.6};
        l.stirrup_threshold = {0.5, 0.5, 0.5};
        l.stirrup_at_threshold = true;
        l.stirrup_strength = {1.0, 1.0, 1.0};
        l.max_stirrup_spacing = 0.25;
        l.tendon_wire_strand = {0.65, 0.65, 0.65};
        l.tendon_bar = {0.80, 0.80, 0.80};
        l.tendon_bar_first_kind = kSteelThreadedBar;
        l.tendon_bar_last_kind = std::numeric_limits<int>::max();
        return l;
    }();
    return e;
}

const StressLimitEdition& highway_1985_limits() {
    static const StressLimitEdition e = [] {
        StressLimitEdition l;
        l.construction_compression = 0.70;
        l.construction_compression_high = 0.75;
        l.construction_grade_low = 40;
        l.construction_grade_high = 50;
        l.construction_tension = 0.70;
        l.edge_compression = {0.5, 0.6, 0.6};
        l.principal_tension_range = {0.8, 0.9, 0.9};
        l.principal_compression = {0.6, 0.65, 0.65};
        l.stirrup_threshold = {0.5, 0.55, 0.55};
        l.stirrup_at_threshold = false;
        l.stirrup_strength = {1.0, 1.1, 1.1};
        l.max_stirrup_spacing = 0.25;
        l.tendon_wire_strand = {0.65, 0.70, 0.70};
        l.tendon_bar = {0.80, 0.85, 0.85};
        l.tendon_bar_first_kind = l.tendon_bar_last_kind = kSteelThreadedBar;
        return l;
    }();
    return e;
}

const StressLimitEdition& railway_limits() {
    static const StressLimitEdition e = [] {
        StressLimitEdition l;
        l.construction_compression = 0.70;
        l.construction_compression_high = 0.75;
        l.construction_grade_low = 45;
        l.construction_grade_high = 50;
        l.construction_tension = 0.70;
        return l;
    }();
    return e;
}

double construction_compression_factor(const StressLimitEdition& e, double grade) {
    if (grade <= e.construction_grade_low) return e.construction_compression;
    if (grade >= e.construction_grade_high) return e.construction_compression_high;
    return e.construction_compression + (e.construction_compression_high - e.construction_compression) *
                                            (grade - e.construction_grade_low) /
                                            (e.construction_grade_high - e.construction_grade_low);
}

ConstructionLimits construction_limits(const StressLimitEdition& e, double grade, double fck_data, double ftk_data) {
    return {static_cast<float>(construction_compression_factor(e, grade) * fck_data),
            static_cast<float>(-e.construction_tension * ftk_data)};
}

ConstructionCheck check_construction_edges(float top, float bottom, const ConstructionLimits& l) {
    auto outside = [&](float s) { return s > l.compression || s < l.tension; };
    return {mark_if(outside(top)), mark_if(outside(bottom))};
}

CrackRule crack_rule(const StressLimitEdition& e, ServiceCombination comb, int member_class, double ftk) {
    const std::size_t i = class_index(member_class);
    if (comb != ServiceCombination::ShortTerm) return {1.0, 0.0f};
    // 0 − t·ftk: a class without tension gets the limit +0, not −0 (printed "-0.00").
    return {e.crack_prestress_factor[i], static_cast<float>(0.0 - e.crack_tension_factor[i] * ftk)};
}

std::array<CheckedValue, 2> check_edge_stresses(const StressLimitEdition& e, ServiceCombination comb,
                                                const FibreStresses& sig1, float crack_limit, double fck) {
    std::array<CheckedValue, 2> r;
    const std::array<std::size_t, 2> edges = {0, static_cast<std::size_t>(kFibres - 1)};
    if (comb == ServiceCombination::StandardValue) {
        const float limit = static_cast<float>(e.edge_compression[combination_index(comb)] * fck);
        for (std::size_t i = 0; i < 2; ++i) {
            const float v = fibre_extreme(sig1, edges[i], true);
            r[i] = {v, mark_if(v > limit), limit};
        }
    } else {
        for (std::size_t i = 0; i < 2; ++i) {
            const float v = fibre_extreme(sig1, edges[i], false);
            r[i] = {v, mark_if(v < crack_limit), crack_limit};
        }
    }
    return r;
}

std::array<CheckedValue, 4> check_edge_stress_range(const StressLimitEdition& e, ServiceCombination comb,
                                                    const std::array<FibreStresses, 2>& sets, double fck) {
    const float limit = static_cast<float>(e.edge_compression[combination_index(comb)] * fck);
    std::array<CheckedValue, 4> r;
    const std::array<std::size_t, 2> edges = {0, static_cast<std::size_t>(kFibres - 1)};
    auto outside = [&](float v) { return mark_if(v > limit || v < kNoEdgeTension); };
    for (std::size_t i = 0; i < 2; ++i) {
        const float largest = std::max(fibre_extreme(sets[0], edges[i], true), fibre_extreme(sets[1], edges[i], true));
        const float smallest =
            std::min(fibre_extreme(sets[0], edges[i], false), fibre_extreme(sets[1], edges[i], false));
        r[2 * i] = {largest, outside(largest), limit};
        r[2 * i + 1] = {smallest, outside(smallest), kNoEdgeTension};
    }
    return r;
}

PrincipalStresses principal_stress_envelope(float sigma_y, const std::array<FibreStresses, 2>& sets,
                                            const InnerStresses& tau) {
    PrincipalStresses p;
    for (std::size_t k = 0; k < kInnerFibres; ++k)
        for (std::size_t c = 0; c < kForceCases; ++c) {
            float tension = std::numeric_limits<float>::max();
            float compression = std::numeric_limits<float>::lowest();
            for (const FibreStresses& s : sets) {
                const float sx = s[k + 1][c];
                const float m = (sigma_y + sx) / 2;
                const float h = (sx - sigma_y) / 2;
                const float r = std::sqrt(h * h + tau[k][c] * tau[k][c]);
                tension = std::min(tension, m - r);
                compression = std::max(compression, m + r);
            }
            p.tension[k][c] = tension;
            p.compression[k][c] = compression;
        }
    return p;
}

CheckedValue check_principal_stresses(const StressLimitEdition& e, ServiceCombination comb,
                                      const PrincipalStresses& p, int member_class, double ftk, double fck) {
    if (comb == ServiceCombination::ShortTerm)
        return principal_tension_check(p, -e.principal_tension[class_index(member_class)] * ftk);
    return principal_compression_check(p, e.principal_compression[combination_index(comb)] * fck);
}

PrincipalRange check_principal_stress_range(const StressLimitEdition& e, ServiceCombination comb,
                                            const PrincipalStresses& p, double ftk, double fck) {
    const std::size_t i = combination_index(comb);
    return {principal_tension_check(p, -e.principal_tension_range[i] * ftk),
            principal_compression_check(p, e.principal_compression[i] * fck)};
}

float stirrup_spacing(const StirrupRule& rule, const InnerStresses& sigma_tp,
                      const std::array<double, kInnerFibres>& widths, double ftk, double fsk, double asv) {
    const double threshold = -rule.threshold * ftk;
    double spacing = rule.max_spacing;
    for (std::size_t k = 0; k < kInnerFibres; ++k)
        for (std::size_t c = 0; c < kForceCases; ++c) {
            const double s = sigma_tp[k][c];
            const bool designed = rule.at_threshold ? s <= threshold : s < threshold;
            // A zero width or a zero tension (threshold 0) gives no finite spacing: no part.
            if (!designed || widths[k] <= 0 || !(s < 0)) continue;
            spacing = std::min(spacing, rule.strength * fsk * asv / (-s * widths[k]));
        }
    return static_cast<float>(spacing);
}

float stirrup_spacing(const StressLimitEdition& e, ServiceCombination comb, const InnerStresses& sigma_tp,
                      const std::array<double, kInnerFibres>& widths, double ftk, double fsk, double asv) {
    const std::size_t i = combination_index(comb);
    const StirrupRule rule{e.stirrup_threshold[i], e.stirrup_at_threshold, e.stirrup_strength[i],
                           e.max_stirrup_spacing};
    return stirrup_spacing(rule, sigma_tp, widths, ftk, fsk, asv);
}

TendonCaseStresses tendon_case_stresses(const FibreStresses& sig, const TendonState& t, double ec, double h) {
    if (!(h > 0)) fail("截面高度必须大于0");
    if (!(ec > 0)) fail("混凝土弹性模量必须大于0");
    TendonCaseStresses r;
    for (std::size_t c = 0; c < kForceCases; ++c) {
        const double top = sig[0][c], bottom = sig[kFibres - 1][c];
        r.concrete[c] = top + (bottom - top) * t.depth / h;
        r.steel[c] = t.se - t.ep / ec * r.concrete[c];
    }
    return r;
}

std::vector<TendonStress> tendon_stress_ratios(const FibreStresses& sig_l, const std::vector<TendonState>& tendons,
                                               double ec, double h) {
    std::vector<TendonStress> out;
    for (const TendonState& t : tendons) {
        const TendonCaseStresses s = tendon_case_stresses(sig_l, t, ec, h);
        if (!(t.fpk > 0)) fail("预应力钢材的标准强度必须大于0");
        const double largest = *std::max_element(s.steel.begin(), s.steel.end());
        out.push_back({t.number, t.steel, static_cast<float>(largest / t.fpk)});
    }
    return out;
}

double tendon_ratio_limit(const StressLimitEdition& e, ServiceCombination comb, int steel_kind) {
    const std::size_t i = combination_index(comb);
    const bool bar = steel_kind >= e.tendon_bar_first_kind && steel_kind <= e.tendon_bar_last_kind;
    return bar ? e.tendon_bar[i] : e.tendon_wire_strand[i];
}

CheckedValue check_tendon_ratio(const StressLimitEdition& e, ServiceCombination comb, int steel_kind, float ratio) {
    const float limit = static_cast<float>(tendon_ratio_limit(e, comb, steel_kind));
    return {ratio, mark_if(ratio > limit), limit};
}

}  // namespace varl::checks
