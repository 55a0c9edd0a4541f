/*
 * Forms the railway service-stage checks of one check point under one combination. The combination
 * picks the required factors through railway_safety_factors and the edge limit through
 * railway_edge_factor. railway_with_temperature folds the temperature difference into a stress by
 * taking the smallest or the largest of its variants. The principal stresses from
 * railway_principal_stresses feed both check_railway_principal and railway_stirrup_spacing.
 * railway_crack_factors needs the strength cases of the same point, so the strength check has to
 * run before it.
 */
#include "analysis/checks/railway_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/checks/check_error.h"
#include "analysis/checks/material_strengths.h"
#include "analysis/checks/service_stresses.h"

namespace varl::checks {
namespace {

// The top edge is fibre 0 and the bottom edge is the last fibre. kCentroidCut indexes the
// inner-fibre arrays (tau, tau_p) and the section's static moments, and picks the middle one of
// the three inner fibres.
constexpr std::size_t kTop = 0, kBottom = kFibres - 1, kCentroidCut = 1;

// The edge compression limits over fc, the shear limit 0.17 fc + 0.55 σcy, the principal limits
// −fct and 0.6 fc.
constexpr double kEdgeMain = 0.50, kEdgeAdditional = 0.55;
constexpr double kShearConcrete = 0.17, kShearVertical = 0.55;
constexpr double kPrincipalCompression = 0.6;
// The stirrups' share of the strength: Rk Ak / (0.6 K2).
constexpr double kStirrupStrength = 0.6;
// The loads' stress beyond which an edge counts as pulled by them, the prestress stress below
// which it does not precompress, and the factor of an edge the loads leave uncracked.
constexpr double kLoadTension = -0.001, kPrecompression = 0.001, kUncracked = 100.0;
// The stress range is raised by half where the concrete at the tendon is in tension in each of
// the first six force cases.
constexpr std::size_t kRangeCases = 6;
constexpr double kTensionRangeFactor = 1.5;

// Only a value strictly above the limit is marked, so a value equal to the limit passes.
CheckedValue upper_checked(float v, float limit) {
    return {v, mark_if(v > limit), limit};
}

// The full value of the temperature difference or −0.5 times it.
constexpr TemperatureRule kSmallest{1.0, -0.5, false}, kLargest{1.0, -0.5, true};

// The loads' part of fibre f in case c under the temperature: the smallest or the largest.
double load_stress(const RailwayPointStresses& s, std::size_t f, std::size_t c, bool largest) {
    // This is the loads' part alone: the prestress is taken off the combination's stress and the
    // result is rounded to float before the temperature is applied. For example, sig_a 3.0 and σp
    // 5.0 give −2.0.
    const float d = static_cast<float>(s.sig_a[f][c] - s.sigma_p[f]);
    return railway_with_temperature(d, s.sig_t[f][c], largest);
}

bool plastic_factor_one(StrengthCase k) {
    return k == StrengthCase::CompressionSmallEccentricity || k == StrengthCase::TensionSmallEccentricity ||
           k == StrengthCase::AxialTension;
}

}  // namespace

// The values follow the struct's order K1, K2, K4. Any value other than Main gets the factors for
// the additional loads.
RailwaySafetyFactors railway_safety_factors(RailwayCombination comb) {
    return comb == RailwayCombination::Main ? RailwaySafetyFactors{2.0, 1.8, 1.2}
                                            : RailwaySafetyFactors{1.8, 1.6, 1.2};
}

float railway_with_temperature(float s, double sigma_t, bool largest) {
    return with_temperature(s, sigma_t, largest ? kLargest : kSmallest);
}

double railway_edge_factor(RailwayCombination comb) {
    return comb == RailwayCombination::Main ? kEdgeMain : kEdgeAdditional;
}

RailwayEdgeRecord check_railway_edges(const RailwayPointStresses& s, RailwayCombination comb, double fc) {
    // One float limit serves all four edge values; for example, fc 33.5 under main loads gives
    // 16.75.
    const float limit = static_cast<float>(railway_edge_factor(comb) * fc);
    auto edge = [&](std::size_t f, bool largest) {
        float v = largest ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
        for (std::size_t c = 0; c < kForceCases; ++c) {
            const float t = railway_with_temperature(s.sig_a[f][c], s.sig_t[f][c], largest);
            v = largest ? std::max(v, t) : std::min(v, t);
        }
        // A value is marked above the compression limit and also below zero, because the edges may
        // carry no tension.
        return CheckedValue{v, mark_if(v > limit || v < 0), limit};
    };
    RailwayEdgeRecord r{edge(kTop, true), edge(kTop, false), edge(kBottom, true), edge(kBottom, false), {}};
    float shear = 0;
    // Takes the shear of loads plus prestress at the centroid cut, as an absolute value, and keeps
    // the largest over the cases. Starting from 0 keeps the result non-negative.
    for (std::size_t c = 0; c < kForceCases; ++c)
        shear =
            std::max(shear, std::fabs(static_cast<float>(s.tau[kCentroidCut][c] + s.tau_p[kCentroidCut])));
    // For example, fc 33.5 with no vertical prestress (σy 0) gives a limit of 5.695.
    r.shear = upper_checked(shear, static_cast<float>(kShearConcrete * fc + kShearVertical * s.sigma_y));
    return r;
}

PrincipalStresses railway_principal_stresses(const RailwayPointStresses& s, double load_factor) {
    // Normal stresses take the smallest temperature variant of the loads' part, scale it and add
    // the prestress back. For example, factor 1.2, load part −2.0 and σp 5.0 give 2.6.
    FibreStresses sig{};
    InnerStresses tau{};
    for (std::size_t c = 0; c < kForceCases; ++c) {
        for (std::size_t f = 0; f < kFibres; ++f)
            sig[f][c] = static_cast<float>(load_factor * load_stress(s, f, c, false) + s.sigma_p[f]);
        for (std::size_t k = 0; k < kInnerFibres; ++k)
            tau[k][c] = static_cast<float>(load_factor * s.tau[k][c] + s.tau_p[k]);
    }
    // The same normal-stress set is passed as both members of the pair the envelope takes.
    return principal_stress_envelope(static_cast<float>(s.sigma_y), {sig, sig}, tau);
}

RailwayPrincipalRecord check_railway_principal(const PrincipalStresses& p, double fc, double fct) {
    return {principal_tension_check(p, -fct), principal_compression_check(p, kPrincipalCompression * fc)};
}

float railway_stirrup_spacing(const PrincipalStresses& unfactored,
                              const std::array<double, kInnerFibres>& widths, RailwayCombination comb,
                              double rk, double ak) {
    // The factor 1 / (0.6 K2) is about 0.926 under main loads (K2 1.8) and about 1.042 with
    // additional loads (K2 1.6). The spacing is capped at kRailwayMaxStirrupSpacing.
    const StirrupRule rule{0.0, false, 1.0 / (kStirrupStrength * railway_safety_factors(comb).stirrup),
                           kRailwayMaxStirrupSpacing};
    return stirrup_spacing(rule, unfactored.tension, widths, 0.0, rk, ak);
}

double plastic_factor(const SectionState& section, std::size_t fibre) {
    // Uses the static moment at the centroid cut. The absolute value keeps the factor non-negative
    // whatever the sign of c at the fibre.
    return std::fabs(2 * section.c[fibre] * section.props.s[kCentroidCut]);
}

std::optional<double> railway_crack_factor(double sigma, double p, double sig_a, double gamma_fct) {
    // For example, σ −2, p 3 and γ fct 2.5 give K = 5.5 / 2 = 2.75. When the prestress pulls the
    // edge too and sig_a is 0, there is no factor.
    if (sigma < kLoadTension) {
        if (p >= 0) return (p + gamma_fct) / -sigma;
        if (sig_a == 0) return std::nullopt;
        return gamma_fct / -sig_a;
    }
    // A σ between −0.001 and 0, or a p of at least 0.001, gives 100. For example, σ 0.5, p −0.5
    // and γ fct 2 reach the last line and give K = 2.5 / 0.5 = 5.
    if (sigma <= 0 || p >= kPrecompression) return kUncracked;
    if (p == 0) return std::nullopt;
    return (gamma_fct + sigma) / -p;
}

RailwayCrackRecord railway_crack_factors(const RailwayPointStresses& s, const SectionState& section,
                                         std::span<const StrengthCase, kForceCases> cases, double fct,
                                         RailwayCombination comb) {
    auto edge = [&](std::size_t f) {
        std::vector<double> factors;
        for (std::size_t c = 0; c < kForceCases; ++c) {
            // γ is chosen per case from the strength case found there. Cases that give no factor
            // are left out before the minimum is taken.
            const double gamma = plastic_factor_one(cases[c]) ? 1.0 : plastic_factor(section, f);
            const std::optional<double> k =
                railway_crack_factor(load_stress(s, f, c, false), s.sigma_p[f], s.sig_a[f][c], gamma * fct);
            if (k) factors.push_back(*k);
        }
        return static_cast<float>(min_value_above_tenth(factors));
    };
    const float required = static_cast<float>(railway_safety_factors(comb).crack);
    // Both edges start unmarked, with K4 as the limit. Only the smaller factor is then held
    // against K4, and on a tie that is the bottom edge.
    RailwayCrackRecord r{{edge(kTop), mark_if(false), required}, {edge(kBottom), mark_if(false), required}};
    CheckedValue& smaller = r.bottom.value > r.top.value ? r.top : r.bottom;
    smaller.mark = mark_if(smaller.value < required);
    return r;
}

double tendon_stress_range_limit(int steel_kind) {
    if (steel_kind == kSteelWire) return 140.0;
    if (steel_kind == kSteelStrand) return 150.0;
    return 80.0;
}

std::vector<RailwayTendonRecord> railway_tendon_stresses(const RailwayPointStresses& s,
                                                         const std::vector<TendonState>& tendons, double ec,
                                                         double h) {
    // Only the top and bottom rows are filled, with the largest temperature variant of the loads'
    // part; the other fibres stay 0.
    FibreStresses sig_r{};
    for (std::size_t c = 0; c < kForceCases; ++c)
        for (std::size_t f : {kTop, kBottom}) sig_r[f][c] = static_cast<float>(load_stress(s, f, c, true));
    std::vector<RailwayTendonRecord> out;
    for (const TendonState& t : tendons) {
        const TendonCaseStresses p = tendon_case_stresses(sig_r, t, ec, h);
        if (!(t.fpk > 0)) fail("预应力钢材的标准强度必须大于0");
        const auto [low, high] = std::minmax_element(p.steel.begin(), p.steel.end());
        double range = *high - *low;
        // Compression is positive, so a largest concrete stress below 0 over the first six cases
        // means tension in each of them. For example, steel stresses from 900 to 960 give a range
        // of 60, which is raised to 90.
        if (*std::max_element(p.concrete.begin(), p.concrete.begin() + kRangeCases) < 0)
            range *= kTensionRangeFactor;
        // The ratio uses the highest steel stress over the cases; for example, 960 over an fpk of
        // 1860 is about 0.516.
        out.push_back({t.number, static_cast<float>(*high / t.fpk), static_cast<float>(range),
                       static_cast<float>(tendon_stress_range_limit(t.kind))});
    }
    return out;
}

char railway_tendon_mark(const RailwayTendonRecord& t) {
    return mark_if(t.ratio > static_cast<float>(kRailwayTendonRatio) || t.range > t.allowed);
}

RailwayStrengthRecord railway_strength_record(std::span<const StrengthResult, kForceCases> results,
                                              RailwayCombination comb) {
    // Only a strictly smaller ratio replaces the current one, so the first of equal smallest
    // ratios is kept, together with its strength case.
    std::size_t least = 0;
    for (std::size_t c = 1; c < kForceCases; ++c)
        if (results[c].ratio < results[least].ratio) least = c;
    const float required = static_cast<float>(railway_safety_factors(comb).strength);
    const float k = static_cast<float>(results[least].ratio);
    return {{k, mark_if(k < required), required}, results[least].kind};
}

}  // namespace varl::checks
