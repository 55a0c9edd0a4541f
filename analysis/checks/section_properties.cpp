#include "analysis/checks/section_properties.h"

#include <algorithm>
#include <cmath>

#include "analysis/checks/check_error.h"
#include "analysis/mechanics/limits.h"
#include "analysis/mechanics/section_props.h"

namespace varl::checks {
namespace {

[[noreturn]] void fail_section(int type_number, const char* what_utf8) {
    throw CheckError(mechanics::section_error_message(type_number, what_utf8));
}

// The part above depth q of a segment found in the walk of section_property_pass.
struct Above {
    double area = 0;
    double moment = 0;
    double width = 0;
};

}  // namespace

void check_profile(std::span<const NodeLine> profile, int type_number) {
    if (type_number < 0 || type_number > mechanics::kMaxSectionTypes) fail_section(0, "截面类型号超过1000");
    if (profile.size() < 2) fail_section(type_number, "截面宽度分布少于两个节线");
    if (profile.size() > static_cast<std::size_t>(mechanics::kMaxLines)) fail_section(type_number, "截面节线超过70个");
    for (std::size_t j = 0; j < profile.size(); ++j) {
        const NodeLine& l = profile[j];
        if (!std::isfinite(l.width) || !std::isfinite(l.depth) || l.width < 0)
            fail_section(type_number, "截面宽度或深度无效");
        if (j > 0 && l.depth < profile[j - 1].depth) fail_section(type_number, "截面节线深度未按从上到下排列");
    }
}

void merge_close_levels(std::span<NodeLine> profile) {
    for (std::size_t j = 1; j < profile.size(); ++j) {
        const double step = static_cast<double>(profile[j].depth) - profile[j - 1].depth;
        if (step < 0 && step > -kSameLevel) profile[j].depth = profile[j - 1].depth;
    }
}

const SteelMaterial& tendon_steel(const Tendon& t, std::span<const SteelMaterial> steels) {
    if (steels.size() > static_cast<std::size_t>(mechanics::kMaxTendonMaterials))
        fail(" 错误！预应力钢材超过20种");
    if (t.material < 1 || static_cast<std::size_t>(t.material) > steels.size()) fail(" 错误！预应力钢束的钢材号无效");
    return steels[static_cast<std::size_t>(t.material - 1)];
}

CutPart segment_moments(double area_above, double moment_above, double q, double yj, double dj, double wj,
                        double wj1) {
    const double e = q - yj;
    const double t = dj > 0 ? e / dj : 0.0;
    CutPart r;
    r.width = (1 - t) * wj + t * wj1;
    r.area = area_above + wj * e / 2 + r.width * e / 2;
    r.moment = moment_above + wj * e / 2 * (yj + e / 3) + r.width * e / 2 * (yj + 2 * e / 3);
    return r;
}

SectionRecord section_property_pass(std::span<const NodeLine> profile, double hsg, double hxg, int type_number) {
    check_profile(profile, type_number);
    const std::size_t n = profile.size();
    // Whole section: each trapezoid a rectangle of the lower width and a triangle of the difference
    // with its centroid a third of the step below the segment's top.
    double a = 0, m = 0, i0 = 0;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const double y = profile[j].depth, d = profile[j + 1].depth - y;
        const double w0 = profile[j].width, w1 = profile[j + 1].width;
        const double ar = w1 * d, at = (w0 - w1) * d / 2;
        a += ar + at;
        m += ar * (y + d / 2) + at * (y + d / 3);
        i0 += ar * ((y + d / 2) * (y + d / 2) + d * d / 12) + at * ((y + d / 3) * (y + d / 3) + d * d / 18);
    }
    if (!(a > 0)) fail_section(type_number, "截面面积为零");
    SectionRecord s;
    s.area = a;
    s.yc = m / a;
    s.inertia = i0 - a * s.yc * s.yc;
    if (!(s.inertia > 0)) fail_section(type_number, "截面惯性矩为零");

    // The cuts: area and first moment above each cut depth (the centroid's start value: the whole
    // section, for a centroid that lies in no segment).
    std::array<Above, kCuts> cut{};
    cut[1].area = a;
    cut[1].moment = m;
    const std::array<double, kCuts> depth = {hsg, s.yc, hxg};
    double aa = 0, ma = 0;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const double y = profile[j].depth, y1 = profile[j + 1].depth, d = y1 - y;
        const double w0 = profile[j].width, w1 = profile[j + 1].width;
        for (std::size_t k = 0; k < kCuts; ++k) {
            const double q = depth[k];
            const bool inside = mechanics::cut_in_segment(k == 0, y, y1, q);
            if (!inside) continue;
            const CutPart p = segment_moments(aa, ma, q, y, d, w0, w1);
            cut[k] = {p.area, p.moment, p.width};
        }
        aa += (w0 + w1) * d / 2;
        ma += w0 * d / 2 * (y + d / 3) + w1 * d / 2 * (y + 2 * d / 3);
    }
    for (std::size_t k = 0; k < kCuts; ++k) {
        s.s[k] = std::abs(cut[k].area * s.yc - cut[k].moment);
        s.width[k] = cut[k].width;
    }
    s.ac = {cut[0].area, cut[1].area, a - cut[2].area};
    return s;
}

void merge_section_parts(double d_area, double yk, double hsg, double hxg, SectionRecord& s) {
    const double a1 = s.area + d_area;
    if (!(a1 > 0)) fail(" 错误！截面面积为零");
    const double yc1 = (d_area * yk + s.area * s.yc) / a1;
    const double i1 = s.inertia + s.area * (yc1 - s.yc) * (yc1 - s.yc) + d_area * (yc1 - yk) * (yc1 - yk);
    if (yk < hsg) {
        s.ac[0] += d_area;
        s.s[0] += d_area * (s.yc - yk);
    }
    if (yk > hxg) {
        s.ac[2] += d_area;
        s.s[2] += d_area * (yk - s.yc);
    }
    if (yk < yc1) {
        s.ac[1] += d_area;
        s.s[1] += d_area * (s.yc - yk);
    }
    const double d = yc1 - s.yc;
    s.s[0] += s.ac[0] * d;
    s.s[1] += s.ac[1] * d;
    s.s[2] -= s.ac[2] * d;
    s.area = a1;
    s.yc = yc1;
    s.inertia = i1;
}

std::array<double, kFibres> init_ratio_record(double hsg, double hxg, double h, double yc, double inertia) {
    if (!(inertia > 0)) fail(" 错误！截面惯性矩为零");
    return {yc / inertia, (yc - hsg) / inertia, 0.0, (yc - hxg) / inertia, (yc - h) / inertia};
}

double transformed_tendon_area(const Tendon& t, std::span<const SteelMaterial> steels, double ec) {
    return (tendon_steel(t, steels).modulus / ec - 1) * t.strands * t.strand_area;
}

SectionState load_section_properties(const SectionRecord& record, std::span<const NodeLine> profile, double hsg,
                                     double hxg, std::span<const Tendon> tendons,
                                     std::span<const SteelMaterial> steels, double ec) {
    check_profile(profile, 0);
    if (tendons.size() > static_cast<std::size_t>(mechanics::kMaxTendonGroups)) fail(" 错误！预应力钢束超过500束");
    if (!tendons.empty() && !(ec > 0)) fail(" 错误！混凝土弹性模量为零");
    SectionState st;
    st.props = record;
    st.h = profile.back().depth;
    for (const Tendon& t : tendons) merge_section_parts(transformed_tendon_area(t, steels, ec), t.depth, hsg, hxg, st.props);
    for (std::size_t j = 1; j < profile.size(); ++j) {
        if (st.props.yc > profile[j].depth) continue;
        const double y0 = profile[j - 1].depth, y1 = profile[j].depth;
        const double t = y1 > y0 ? (st.props.yc - y0) / (y1 - y0) : 1.0;
        st.props.width[1] = (1 - t) * profile[j - 1].width + t * profile[j].width;
        break;
    }
    st.c = init_ratio_record(hsg, hxg, st.h, st.props.yc, st.props.inertia);
    return st;
}

std::array<double, kFibres> fibre_stresses(double m, double n, double area, const std::array<double, kFibres>& c) {
    if (!(area > 0)) fail(" 错误！截面面积为零");
    std::array<double, kFibres> sigma{};
    for (std::size_t f = 0; f < kFibres; ++f) sigma[f] = n / area + m * c[f];
    return sigma;
}

std::array<double, kCuts> stress_ratios(double v, const SectionRecord& s) {
    std::array<double, kCuts> tau{};
    for (std::size_t k = 0; k < kCuts; ++k) {
        if (!(s.width[k] > 0) || !(s.inertia > 0)) fail(" 错误！剪应力计算处截面宽度为零");
        tau[k] = v * s.s[k] / (s.width[k] * s.inertia);
    }
    return tau;
}

double tendon_effective_stress(const VerticalBars& bars, double h, double web_width, double ec, double eps_cs,
                               double phi) {
    if (!(h > 0) || !(web_width > 0) || !(bars.spacing > 0) || !(ec > 0)) fail(" 错误！竖向预应力计算参数为零");
    const double e = 1000 * bars.modulus;
    const double s1 = bars.control_stress - bars.other_loss - bars.anchor_slip * e / h -
                      (1 - std::exp(-bars.friction * h)) * bars.control_stress;
    const double per_area = bars.count * bars.bar_area / (web_width * bars.spacing);
    const double spc = s1 * per_area;
    const double s6 = 0.8 * (eps_cs * e + 0.001 * 0.8 * phi * spc * e / ec);
    const double spe = s1 - 0.05 * s1 - s6;
    return spe * per_area;
}

double min_value_above_tenth(std::span<const double> values) {
    double r = kNoValueAboveTenth;
    for (double v : values)
        if (v >= 0.1 && v < r) r = v;
    return r;
}

void mirror_ordinates(std::span<NodeLine> profile, double a, double& q) {
    q = a - q;
    std::reverse(profile.begin(), profile.end());
    for (NodeLine& l : profile) l.depth = static_cast<float>(a - l.depth);
}

void weighted_sum_and_mean(double w1, double x1, double& w2, double& x2) {
    weighted_mean(w1, x1, w2, x2);
    w2 += w1;
}

void weighted_mean(double w1, double x1, double w2, double& x2) {
    if (w1 + w2 == 0) fail(" 错误！加权平均的总权为零");
    x2 = (w1 * x1 + w2 * x2) / (w1 + w2);
}

double interpolate_linear(double p, double q, double r, double s) {
    if (s == 0) fail(" 错误！插值区间为零");
    return q + (r - q) * p / s;
}

}  // namespace varl::checks
