#include "analysis/mechanics/creep_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/gbk.h"

namespace varl::creep {

using ld = long double;

// The rule tables, first row the final shrinkage strain (kind 1, dimensionless), second the final
// creep coefficient (kind 2). Humidity tables: for a thin member (h <= 0.2 m) and a thick one
// (h >= 0.6 m), each at loading ages of up to 6 days, 7 to 60 days and beyond 60 days. The
// values fall with the age at loading, less steeply for the thick member, which dries slowly.
const std::array<TriplePair, 2> kHumidTable = {{
    {{{0.00026f, 0.00023f, 0.00016f}, {0.00021f, 0.00021f, 0.00020f}}},
    {{{2.7f, 2.2f, 1.4f}, {2.1f, 1.9f, 1.7f}}},
}};

const std::array<TriplePair, 2> kDryTable = {{
    {{{0.00043f, 0.00032f, 0.00019f}, {0.00031f, 0.00030f, 0.00028f}}},
    {{{3.8f, 3.0f, 1.7f}, {2.9f, 2.5f, 2.0f}}},
}};

// Size-and-age tables: rows for the notional sizes h = 0.1, 0.2, 0.3 and 0.6 m, columns for the
// ages at loading 3, 7, 14, 28 and 60 days.
const std::array<SizeAgeTable, 2> kSizeAgeTable = {{
    {{{0.00025f, 0.00023f, 0.00020f, 0.00017f, 0.00014f},
      {0.00020f, 0.00019f, 0.00018f, 0.00016f, 0.00014f},
      {0.00017f, 0.00016f, 0.00016f, 0.00015f, 0.00013f},
      {0.00011f, 0.00011f, 0.00011f, 0.00011f, 0.00010f}}},
    {{{3.0f, 2.6f, 2.2f, 1.8f, 1.4f},
      {2.5f, 2.2f, 1.9f, 1.5f, 1.2f},
      {2.3f, 2.0f, 1.7f, 1.4f, 1.1f},
      {2.0f, 1.8f, 1.5f, 1.2f, 1.0f}}},
}};

namespace {

bool is_table_rule(int rule_set) {
    return rule_set >= 0 && rule_set <= 3;
}

std::string value_problem(const char* what_utf8, float value, const char* need_utf8) {
    char num[64];
    std::snprintf(num, sizeof num, "%g", static_cast<double>(value));
    return gbk(std::string(" xxx错误! 徐变收缩计算: ") + what_utf8 + "=" + num + need_utf8);
}

// The linear part of one humidity-table entry at size h (t0 already applied to both triples).
ld by_member_size(float h, ld small, ld large) {
    if (h <= 0.2f) return small;
    if (h >= 0.6f) return large;
    return small + (large - small) / 0.4L * (static_cast<ld>(h) - 0.2L);
}

// Linear in RH between the dry table (RH <= 0.55) and the humid one (RH >= 0.75), the 0.2 being
// the width of that band.
ld humidity_table_value(int kind, float rh, float t0, float h) {
    const int k = kind - 1;
    auto entry = [&](const TriplePair& pair) {
        return by_member_size(h, step_by_age(t0, pair[0]), step_by_age(t0, pair[1]));
    };
    if (rh >= 0.75f) return entry(kHumidTable[k]);
    if (rh <= 0.55f) return entry(kDryTable[k]);
    const ld vh = entry(kHumidTable[k]);
    const ld vd = entry(kDryTable[k]);
    return vd + (static_cast<ld>(rh) - 0.55L) * (vh - vd) / 0.2L;
}

// Linear in t0 between the tabulated ages; 0.25 = 1 / (7 - 3) and 0.03125 = 1 / (60 - 28) are the
// reciprocal interval lengths, both exact in binary.
ld by_age_days(float t0, const AgeRow& a) {
    const ld t = t0;
    if (t0 <= 3.0f) return a[0];
    if (t0 <= 7.0f) return a[0] + (static_cast<ld>(a[1]) - a[0]) * (t - 3.0L) * 0.25L;
    if (t0 <= 14.0f) return a[1] + (static_cast<ld>(a[2]) - a[1]) * (t - 7.0L) / 7.0L;
    if (t0 <= 28.0f) return a[2] + (static_cast<ld>(a[3]) - a[2]) * (t - 14.0L) / 14.0L;
    if (t0 <= 60.0f) return a[3] + (static_cast<ld>(a[4]) - a[3]) * (t - 28.0L) * 0.03125L;
    return a[4];
}

ld by_size_and_age(float h, const SizeAgeTable& table, float t0) {
    const ld r1 = by_age_days(t0, table[0]);
    if (h <= 0.1f) return r1;
    const ld r2 = by_age_days(t0, table[1]);
    const ld hh = h;
    if (h <= 0.2f) return r1 + (r2 - r1) * (hh - 0.1L) / 0.1L;
    const ld r3 = by_age_days(t0, table[2]);
    if (h <= 0.3f) return r2 + (r3 - r2) * (hh - 0.2L) / 0.1L;
    const ld r4 = by_age_days(t0, table[3]);
    if (h <= 0.6f) return r3 + (r4 - r3) * (hh - 0.3L) / 0.3L;
    return r4;
}

// The model code's notional values (RH a fraction, h the notional size 2 Ac / u in m, t0 in
// days, fcm in MPa; the reference values fcm0 = 10 MPa, h0 = 0.1 m and RH0 = 1 appear as the
// divisors):
//   shrinkage  eps_cs0 = eps_s(fcm) * 1.55 (1 - RH³),
//              eps_s(fcm) = (160 + 10 beta_sc (9 - fcm / fcm0)) 1e-6, beta_sc = 5 (normal cement);
//   creep      phi_0 = phi_RH * beta(fcm) * beta(t0), with
//              phi_RH = 1 + (1 - RH) / (0.46 (h / h0)^(1/3)),
//              beta(fcm) = 5.3 / sqrt(fcm / fcm0), beta(t0) = 1 / (0.1 + t0^0.2).
ld ceb_fip(int kind, float rh, float t0, float h, float fcm) {
    const ld m = rh;
    if (kind == kShrinkage) {
        // eps_cs0 = eps_s(fcm) * beta_RH with beta_sc = 5, taken positive for shrinkage.
        const ld eps_s = (160.0L + 10.0L * 5.0L * (9.0L - static_cast<ld>(fcm) / 10.0L)) * 1.0E-6L;
        return eps_s * 1.55L * (1.0L - m * m * m);
    }
    const ld phi_rh = 1.0L + (1.0L - m) / (0.46L * std::cbrt(static_cast<ld>(h) / 0.1L));
    const ld beta_fcm = 5.3L / std::sqrt(static_cast<ld>(fcm) / 10.0L);
    const ld beta_t0 = 1.0L / (0.1L + std::pow(static_cast<ld>(t0), 0.2L));
    return phi_rh * beta_fcm * beta_t0;
}

void require_valid(int kind, float rh, float t0, float h, int rule_set, float fcm) {
    std::string problem = creep_rule_input_problem(kind, rh, t0, h, rule_set, fcm);
    if (!problem.empty()) throw CreepRuleError(problem);
}

}  // namespace

std::string creep_rule_input_problem(int kind, float rh, float t0, float h, int rule_set, float fcm) {
    if (kind != kShrinkage && kind != kCreep) {
        return value_problem("kind", static_cast<float>(kind), ", 应为1(收缩)或2(徐变)");
    }
    if (!std::isfinite(rh)) return value_problem("M", rh, ", 相对湿度不是有效数值");
    if (!std::isfinite(t0)) return value_problem("To", t0, ", 加载龄期不是有效数值");
    if (!std::isfinite(h)) return value_problem("h", h, ", 构件理论厚度不是有效数值");
    if (is_table_rule(rule_set)) return {};
    if (!std::isfinite(fcm) || fcm <= 0.0f) return value_problem("fcm", fcm, ", 混凝土平均强度应>0");
    if (kind == kCreep) {
        if (h <= 0.0f) return value_problem("h", h, ", 构件理论厚度应>0");
        if (t0 < 0.0f) return value_problem("To", t0, ", 加载龄期不应<0");
    }
    return {};
}

float creep_shrinkage_coefficient(int kind, float rh, float t0, float h, int rule_set, float fcm) {
    require_valid(kind, rh, t0, h, rule_set, fcm);
    if (rule_set == 0 || rule_set == 1) return static_cast<float>(humidity_table_value(kind, rh, t0, h));
    if (rule_set == 2 || rule_set == 3) {
        ld v = by_size_and_age(h, kSizeAgeTable[kind - 1], t0);
        // The size-and-age tables hold for ordinary air; very dry air (RH below 40 %) raises them by 30 %.
        if (rh < 0.4f) v *= 1.3L;
        return static_cast<float>(v);
    }
    return static_cast<float>(ceb_fip(kind, rh, t0, h, fcm));
}

float interpolate_by_member_size(float h, const TriplePair& pair, float t0) {
    return static_cast<float>(by_member_size(h, step_by_age(t0, pair[0]), step_by_age(t0, pair[1])));
}

float step_by_age(float t0, const AgeTriple& triple) {
    if (t0 <= 6.0f) return triple[0];
    if (t0 <= 60.0f) return triple[1];
    return triple[2];
}

float ceb_fip_creep_shrinkage(int kind, float rh, float t0, float h, float fcm) {
    // Any rule set outside 0..3 selects the formulas.
    require_valid(kind, rh, t0, h, 4, fcm);
    return static_cast<float>(ceb_fip(kind, rh, t0, h, fcm));
}

Development ceb_fip_development_increment(double a0, double a, double h, double rh, DevelopmentOf what) {
    auto beta = [&](double age) {
        if (!(age > 0)) return 0.0;
        // 350 (h / 0.1)^2 = 35000 h^2 with h in m.
        if (what == DevelopmentOf::shrinkage) return std::sqrt(age / (age + 35000 * h * h));
        const double bh = std::min(150 * (1 + std::pow(1.2 * rh, 18)) * h / 0.1 + 250, 1500.0);
        return std::pow(age / (age + bh), 0.3);
    };
    Development d;
    d.at_t0 = beta(a0);
    d.at_t = beta(a);
    d.increment = d.at_t - d.at_t0;
    return d;
}

float interpolate_by_size_and_age(float h, const SizeAgeTable& table, float t0) {
    return static_cast<float>(by_size_and_age(h, table, t0));
}

float interpolate_by_age_days(float t0, const AgeRow& row) {
    return static_cast<float>(by_age_days(t0, row));
}

// K1 and K2 are piecewise linear in RH with breaks at 0.7 and 0.9: K1 grows from 0.8 at RH = 1
// to 1.0 at 0.9 and 2.0 at 0.7, then by 10/3 per unit of RH below that; K2 falls from 30 at RH = 1
// to 5 at 0.9 and 1.5 at 0.7, then by 5/3 per unit. 3.3333333 and 1.6666666 are 10/3 and 5/3 cut to
// eight figures, the values the factors are defined with (a project's results depend on them to the bit).
HumidityFactors humidity_factors(float rh) {
    const ld m = rh;
    ld k1, k2;
    if (rh >= 0.9f) {
        k1 = (1.0L - m) * 2.0L + 0.8L;
        k2 = 30.0L - (1.0L - m) * 250.0L;
    } else if (rh >= 0.7f) {
        k1 = (0.9L - m) * 5.0L + 1.0L;
        k2 = 5.0L - (0.9L - m) * 17.5L;
    } else {
        k1 = (0.7L - m) * 3.3333333L + 2.0L;
        k2 = 1.5L - (0.7L - m) * 1.6666666L;
    }
    return {static_cast<float>(k1), static_cast<float>(k2)};
}

float exposed_perimeter(std::span<const float> x, std::span<const float> y, int count, float inner_weight,
                        OutlineForm form) {
    if (count < 2) return 0.0f;
    if (static_cast<std::size_t>(count) > x.size() || static_cast<std::size_t>(count) > y.size()) {
        throw std::invalid_argument("exposed_perimeter: outline count exceeds the point columns");
    }
    // Edges on the axis are the cut between the two halves, not a surface.
    constexpr float kOnAxis = 1.0E-6f;
    ld outer = 0.0L;
    ld inner = 0.0L;
    for (int k = 1; k <= count - 1; ++k) {
        const float x1 = x[k - 1], y1 = y[k - 1], x2 = x[k], y2 = y[k];
        if (std::fabs(x1) <= kOnAxis && std::fabs(x2) <= kOnAxis) continue;
        const ld dx = static_cast<ld>(x2) - x1;
        const ld dy = static_cast<ld>(y2) - y1;
        const ld len = std::sqrt(dx * dx + dy * dy);
        if (form == OutlineForm::free || k <= 6) {
            outer += len;
        } else if (k >= 8) {
            inner += len;  // k == 7 is the step from the outer to the inner contour
        }
    }
    return static_cast<float>(2.0L * (outer + inner * static_cast<ld>(inner_weight)));
}

float mean_concrete_strength(std::span<const int> element_material, std::span<const float> modulus_kpa,
                             std::span<const float> grade) {
    ld sum = 0.0L;
    long count = 0;
    for (std::size_t e = 0; e < element_material.size(); ++e) {
        const int m = element_material[e];
        if (m < 1 || static_cast<std::size_t>(m) > modulus_kpa.size() ||
            static_cast<std::size_t>(m) > grade.size()) {
            throw std::invalid_argument("mean_concrete_strength: element " + std::to_string(e + 1) +
                                        " has material " + std::to_string(m) + " outside the material table");
        }
        // The modulus is held in kPa; the concrete bound is meant in MPa.
        const ld e_mpa = static_cast<ld>(modulus_kpa[m - 1]) / 1000.0L;
        if (e_mpa > 0.001L && e_mpa < 100000.0L) {
            sum += grade[m - 1];
            ++count;
        }
    }
    // The grade is the nominal (cube) strength in MPa: 0.8 of it is taken as the characteristic
    // cylinder strength fck, and fcm = fck + 8 MPa is the model code's mean strength.
    if (count == 0) count = 1;
    return static_cast<float>(0.8L * sum / static_cast<ld>(count) + 8.0L);
}

}  // namespace varl::creep
