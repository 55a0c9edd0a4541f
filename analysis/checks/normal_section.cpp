#include "analysis/checks/normal_section.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "analysis/checks/check_error.h"

namespace varl::checks {
namespace {

// Classification thresholds (MN, m): a force below kSmallForce is no force; an eccentricity at or
// below the axial limit is axial (railway tension: 0.03).
constexpr double kSmallForce = 0.01;
constexpr double kSmallMoment = 0.00001;
constexpr double kAxialEccentricity = 0.01;
constexpr double kRailwayAxialTension = 0.03;
constexpr double kMinimumDepth = 0.005;      // the least compression-zone depth of a compression case
constexpr double kDepthTolerance = 1.0e-10;  // bisection stops when the bracket is this narrow, m
constexpr int kMaxHalvings = 200;
constexpr double kTendonClearance = 0.01;    // a tension tendon lies this far below the zone at least
constexpr double kRailwayLimit = 0.4;        // x / h0 of the railway code

// The working profile of one case: the section's profile, turned over for a negative moment.
struct Working {
    std::vector<NodeLine> profile;
    double yc = 0;
    double h = 0;
    bool turned = false;
};

Working working_profile(const StrengthSection& s, bool turned) {
    Working w{{s.profile.begin(), s.profile.end()}, s.yc, s.profile.back().depth, turned};
    if (turned) mirror_ordinates(w.profile, w.h, w.yc);
    return w;
}

// Bisects [lo, hi] where g(lo) < 0 <= g(hi) (g >= 0: the depth is too deep).
double bisect(const std::function<double(double)>& g, double lo, double hi) {
    for (int k = 0; k < kMaxHalvings && hi - lo > kDepthTolerance; ++k) {
        const double mid = (lo + hi) / 2;
        (g(mid) >= 0 ? hi : lo) = mid;
    }
    return (lo + hi) / 2;
}

// The first depth below `from` where g turns non-negative, level by level; the full depth when none.
double walk_down(const std::function<double(double)>& g, const Working& w, double from) {
    double prev = from;
    for (const NodeLine& l : w.profile) {
        const double y = l.depth;
        if (y <= prev) continue;
        if (g(y) >= 0) return bisect(g, prev, y);
        prev = y;
    }
    return w.h;
}

// The first depth above `from` where g turns negative, level by level; the compression edge counts
// as negative.
double walk_up(const std::function<double(double)>& g, const Working& w, double from) {
    double prev = from;
    for (auto it = w.profile.rbegin(); it != w.profile.rend(); ++it) {
        const double y = it->depth;
        if (y >= prev) continue;
        if (y <= 0 || g(y) < 0) return bisect(g, y, prev);
        prev = y;
    }
    return bisect(g, 0, prev);
}

// Σ σ'p A'p (d - v): the moment of the compression group's forces about depth d (positive when
// the forces lie above it), tendon by tendon: bars and tendons of one group carry different stresses,
// even of both signs, so their forces act at no common centroid.
double compression_steel_moment(const SteelSums& s, double d) { return d * s.sigma_c * s.asc - s.moment_c; }

double safe_divide(double num, double den) {
    if (std::abs(den) < 1e-12) fail(" 错误！承载力计算中力臂或分母为零");
    return num / den;
}

// Stress of the far (tension-side) steel of a compression case, tension positive.
//   x/h0 <= ξ or railway: fpd.
//   2004, JTG D62-2004 §5.3.4: σp = εcu Ep (β h0 / x - 1) + σp0 within -(f'pd - σp0) <= σp <= fpd.
//   1985: r fpd (r = steel_stress_ratio_1985) but not below -(f'pd - σp0).
double far_steel_stress(const StrengthCode& c, const SteelSums& s, double x, double xi) {
    if (c.code == DesignCode::Railway || x <= xi * s.h0) return s.fpt;
    const double floor = -(s.fpd_c_tension - s.sigma_p0);
    if (c.code == DesignCode::Highway1985) return std::max(steel_stress_ratio_1985(x, s.h0, c.kind) * s.fpt, floor);
    const StressBlock b = stress_block(c.grade);
    const double sp = b.eps_cu * 1000 * s.ep_tension * (b.beta * s.h0 / x - 1) + s.sigma_p0;
    return std::clamp(sp, std::min(floor, s.fpt), s.fpt);
}

// A zone shallower than twice the compression steel's depth: the compression steel does not reach
// its design stress, so the capacity is taken about it (JTG D62-2004 §5.2.2, §5.3.5: x >= 2a' holds
// only where compression steel is counted; without it the concrete block alone is the compression).
// Under the highway codes the bound belongs to steel in compression, f'pd - σp0 > 0: a group that
// stays in tension need not reach a compressive design stress (the code's x >= 2a's then concerns
// ordinary compression bars, which such a group lacks), and the block formulas hold with its pull.
// The railway rule bounds every compression group.
bool within_compression_steel(const StrengthCode& c, const SteelSums& s, double x) {
    return s.asc > 0 && x < 2 * s.ac && (c.code == DesignCode::Railway || s.sigma_c > 0);
}

struct Zone {
    double x = 0;
    ZoneArea area;
    SteelSums sums;
};

Zone zone_at(const StrengthSection& s, const Working& w, double x) {
    return {x, area_above_depth(w.profile, x), steel_zone_sums(s, w.h, w.turned, x)};
}

// Bending: Ac = (fpd As - σ's A's) / fcd (without compression steel: fpd As / fcd).
Zone flexure_zone(const StrengthSection& s, const Working& w, double fcd, bool compression_steel) {
    const auto g = [&](double x) {
        const Zone z = zone_at(s, w, x);
        const double t = (z.sums.fpt * z.sums.as - (compression_steel ? z.sums.sigma_c * z.sums.asc : 0.0)) / fcd;
        return z.area.area - t;
    };
    return zone_at(s, w, walk_down(g, w, 0));
}

// Moments about the axial force of a compression case (lever arms from the force at η e0 above the
// centroid): concrete fcd Ac (η e0 - yc + ycc) against σs As (η e0 + h0 - yc) - σ's A's (η e0 - yc + a').
double compression_balance(const StrengthSection& s, const StrengthCode& c, const Working& w, double e, double xi,
                           double x) {
    const Zone z = zone_at(s, w, x);
    const SteelSums& t = z.sums;
    const double sigma_s = far_steel_stress(c, t, x, xi);
    const double concrete = z.area.area * (e - w.yc + z.area.centroid);
    const double steel = (sigma_s * t.as * (e + t.h0 - w.yc) + compression_steel_moment(t, w.yc - e)) / c.fcd;
    return concrete - steel;
}

Zone compression_zone(const StrengthSection& s, const StrengthCode& c, const Working& w, double e, double xi) {
    const auto g = [&](double x) { return compression_balance(s, c, w, e, xi, x); };
    const double x = g(w.yc) >= 0 ? walk_up(g, w, w.yc) : walk_down(g, w, w.yc);
    return zone_at(s, w, std::max(x, kMinimumDepth));
}

// Large-eccentricity tension, moments about the tension steel (e = e0 - (h0 - yc)):
// fcd Ac (e + h0 - ycc) = fpd As e - σ's A's (e0 + yc - a').
Zone tension_zone(const StrengthSection& s, const Working& w, double fcd, double e0) {
    const auto g = [&](double x) {
        const Zone z = zone_at(s, w, x);
        const SteelSums& t = z.sums;
        const double e = e0 - (t.h0 - w.yc);
        const double steel = (t.fpt * t.as * e - compression_steel_moment(t, e0 + w.yc)) / fcd;
        return z.area.area * (e + t.h0 - z.area.centroid) - steel;
    };
    return zone_at(s, w, walk_down(g, w, 0));
}

StrengthResult bending(const StrengthSection& s, const StrengthCode& c, double m) {
    const CodeFactors& f = c.factors;
    const Working w = working_profile(s, m < 0);
    const Zone z = flexure_zone(s, w, c.fcd, true);
    const SteelSums& t = z.sums;
    StrengthResult r{StrengthCase::Bending, m, 0, 0, z.x, t.h0};
    if (!within_compression_steel(c, t, z.x)) {
        const double mu = (t.h0 - z.area.centroid) * c.fcd * z.area.area / f.concrete_divisor +
                          compression_steel_moment(t, t.h0) / f.steel_divisor;
        r.capacity = z.x <= f.xi_limit * t.h0 ? mu : -mu;
    } else if (c.code == DesignCode::Railway) {
        // The larger of the moment about the compression steel and the section without it.
        const Zone bare = flexure_zone(s, w, c.fcd, false);
        r.capacity = std::max((t.h0 - t.ac) * t.fpt * t.as, (t.h0 - bare.area.centroid) * c.fcd * bare.area.area);
    } else {
        r.capacity = (t.h0 - t.ac) * t.fpt * t.as / f.steel_divisor;
    }
    r.ratio = std::abs(m) < 0.0001 ? kRatioOfNoForce : r.capacity / std::abs(m);
    return r;
}

// Railway small eccentricity: Nu = N0 / (1 + (N0 / Nb - 1) e0 / eb), N0 the axial capacity, Nb and
// eb the balanced force and its eccentricity at x = 0.4 h0.
double railway_small_eccentricity(const StrengthCode& c, const Working& w, const Zone& z,
                                  double e0) {
    const SteelSums& t = z.sums;
    const double sigma_t = t.fpd_c_tension - t.sigma_p0;
    const double n0 = c.fcd * area_above_depth(w.profile, w.h).area + t.sigma_c * t.asc + sigma_t * t.as;
    const ZoneArea b = area_above_depth(w.profile, kRailwayLimit * t.h0);
    const double nb = c.fcd * b.area + t.sigma_c * t.asc - t.fpt * t.as;
    const double eb =
        safe_divide(compression_steel_moment(t, t.h0) + c.fcd * b.area * (t.h0 - b.centroid), nb) - (t.h0 - w.yc);
    return safe_divide(n0, 1 + (safe_divide(n0, nb) - 1) * safe_divide(e0, eb));
}

// The far face of a small-eccentricity section whose force lies between the steel groups (e0 <
// yc - a'): the whole section at fcd and the far group at f'pd - σp0, moments about the compression
// steel (JTG D62-2004 §5.3.5, GB 50010-2002 §7.3.4):
//   N3 = [fcd A (yc - a') + (f'pd - σp0) As (h0 - a') + Σ σ'p A'p (v - a')] / (yc - a' - e0),
// the groups `t` split at the centroid (whatever the zone's depth: with the whole section in
// compression the zone's sums hold every steel in one group). The first-order e0, not η e0: the
// deflection moves the force towards the compression steel and so relieves the far face, so its
// check takes the force where it starts. No bound (infinity) without compression steel or with the
// force outside the groups.
double far_face_capacity(const StrengthCode& c, const Working& w, const SteelSums& t, double e0) {
    if (!(t.asc > 0) || e0 >= w.yc - t.ac) return std::numeric_limits<double>::infinity();
    const CodeFactors& f = c.factors;
    const double area = area_above_depth(w.profile, w.h).area;
    const double sigma_t = t.fpd_c_tension - t.sigma_p0;
    const double steel = (t.h0 - t.ac) * sigma_t * t.as - compression_steel_moment(t, t.ac);
    return ((w.yc - t.ac) * c.fcd * area / f.concrete_divisor + steel / f.steel_divisor) / (w.yc - t.ac - e0);
}

StrengthResult compression(const StrengthSection& s, const StrengthCode& c, double m, double n) {
    const CodeFactors& f = c.factors;
    const Working w = working_profile(s, m < 0);
    const double e0 = std::abs(m / n);
    // ξ of the 2004 code by its formula with the tension group at the centroid depth; η from the
    // h0 there. The depth is found with η e0, as the capacity formulas use it.
    const SteelSums start = steel_zone_sums(s, w.h, w.turned, w.yc);
    double xi = f.xi_limit;
    if (c.code == DesignCode::Highway2004 && start.ep_tension > 0)
        xi = depth_limit_formula_2004(c.grade, c.kind, start.fpt, start.sigma_p0, 1000 * start.ep_tension);
    const double eta = c.code == DesignCode::Railway ? 1.0 : eccentricity_factor(e0, start.h0, c.l0, w.h);
    const double e = eta * e0;
    const Zone z = compression_zone(s, c, w, e, xi);
    const SteelSums& t = z.sums;
    StrengthResult r{StrengthCase::CompressionLargeEccentricity, n, 0, 0, z.x, t.h0, eta};
    const bool small = z.x > xi * t.h0;
    if (small) r.kind = StrengthCase::CompressionSmallEccentricity;
    const double concrete_moment = (t.h0 - z.area.centroid) * c.fcd * z.area.area / f.concrete_divisor +
                                   compression_steel_moment(t, t.h0) / f.steel_divisor;
    const double r1 = safe_divide(concrete_moment, e + t.h0 - w.yc);
    if (c.code == DesignCode::Railway) {
        if (small)
            r.capacity = railway_small_eccentricity(c, w, z, e0);
        else if (within_compression_steel(c, t, z.x))
            r.capacity = safe_divide(t.fpt * t.as * (t.h0 - t.ac), e0 - w.yc + t.ac);
        else
            r.capacity = c.fcd * z.area.area + t.sigma_c * t.asc - t.fpt * t.as;
    } else if (small) {
        const double sigma_s = far_steel_stress(c, t, z.x, xi);
        const double r2 = c.fcd * z.area.area / f.concrete_divisor + (t.sigma_c * t.asc - sigma_s * t.as) / f.steel_divisor;
        r.capacity = std::min(r1, r2);
        r.capacity = std::min(r.capacity, far_face_capacity(c, w, start, e0));
    } else if (!within_compression_steel(c, t, z.x)) {
        r.capacity = std::min(r1, c.fcd * z.area.area / f.concrete_divisor + (t.sigma_c * t.asc - t.fpt * t.as) / f.steel_divisor);
    } else {
        r.capacity = safe_divide(t.fpt * t.as * (t.h0 - t.ac) / f.steel_divisor, e - w.yc + t.ac);
    }
    r.capacity *= f.capacity;
    r.ratio = r.capacity / std::abs(n);
    return r;
}

StrengthResult axial(const StrengthSection& s, const StrengthCode& c, double n) {
    const CodeFactors& f = c.factors;
    const double h = s.profile.back().depth;
    StrengthResult r{n > 0 ? StrengthCase::AxialCompression : StrengthCase::AxialTension, n, 0, 0, 0, 0};
    if (n > 0) {
        const SteelSums t = steel_zone_sums(s, h, false, h);
        r.h0 = t.h0;
        r.capacity = stability_factor(c.l0, h) * 0.9 * f.capacity *
                     (c.fcd * s.area / f.concrete_divisor + t.sigma_c * t.asc / f.steel_divisor);
    } else {
        const SteelSums t = steel_zone_sums(s, h, false, 0);
        r.h0 = t.h0;
        r.capacity = t.fpt * t.as / f.steel_divisor;
    }
    r.ratio = r.capacity / std::abs(n);
    return r;
}

StrengthResult tension(const StrengthSection& s, const StrengthCode& c, double m, double n) {
    const CodeFactors& f = c.factors;
    const Working w = working_profile(s, m < 0);
    const double e0 = std::abs(m / n);
    const SteelSums t = steel_zone_sums(s, w.h, w.turned, w.yc);
    StrengthResult r{StrengthCase::TensionSmallEccentricity, n, 0, 0, w.yc, t.h0};
    if (e0 <= t.h0 - w.yc) {
        // Both groups in tension, moments about each: the smaller governs (both must hold).
        const double near_group = safe_divide(t.fpt * t.as * (w.h - t.ac - t.a) / f.steel_divisor, e0 + w.yc - t.ac);
        const double arm = t.h0 - w.yc - e0;
        const double far_group = arm > 1e-12 ? t.fpc * t.asc * (t.h0 - t.ac) / f.steel_divisor / arm : near_group;
        r.capacity = std::min(near_group, far_group);
    } else {
        r.kind = StrengthCase::TensionLargeEccentricity;
        const Zone z = tension_zone(s, w, c.fcd, e0);
        const SteelSums& u = z.sums;
        r.x = z.x;
        r.h0 = u.h0;
        const double e = e0 - (u.h0 - w.yc);
        if (within_compression_steel(c, u, z.x)) {
            const double steel = u.sigma_c >= 0 ? (u.h0 - u.ac) * u.fpt * u.as : u.h0 * u.fpt * u.as - u.ac * u.sigma_c * u.asc;
            r.capacity = safe_divide(steel / f.steel_divisor, e + u.h0 - u.ac);
        } else {
            const double moment = (u.h0 - z.area.centroid) * c.fcd * z.area.area / f.concrete_divisor +
                                  compression_steel_moment(u, u.h0) / f.steel_divisor;
            r.capacity = std::min(safe_divide(moment, e),
                                  (u.fpt * u.as - u.sigma_c * u.asc) / f.steel_divisor - c.fcd * z.area.area / f.concrete_divisor);
        }
    }
    r.ratio = r.capacity / std::abs(n);
    return r;
}

}  // namespace

ZoneArea area_above_depth(std::span<const NodeLine> profile, double x) {
    double a = 0, m = 0;
    for (std::size_t j = 1; j < profile.size(); ++j) {
        const double y0 = profile[j - 1].depth, y1 = profile[j].depth, d = y1 - y0;
        if (y0 >= x) break;
        if (d <= 0) continue;
        const double w0 = profile[j - 1].width;
        const double u = std::min(x, y1) - y0;
        const double wx = w0 + (profile[j].width - w0) * u / d;
        // A trapezoid of height u: a rectangle of wx and a triangle of w0 - wx from the top.
        a += wx * u + (w0 - wx) * u / 2;
        m += wx * u * (y0 + u / 2) + (w0 - wx) * u / 2 * (y0 + u / 3);
    }
    return {a, a > 0 ? m / a : 0.0};
}

SteelSums steel_zone_sums(const StrengthSection& section, double h, bool turned, double x) {
    if (section.sigma_pe.size() < section.tendons.size()) fail(" 错误！预应力钢束的有效应力不全");
    if (!section.tendons.empty() && !(section.ec > 0)) fail(" 错误！混凝土弹性模量为零");
    SteelSums s;
    double a = 0, ac = 0;
    for (std::size_t k = 0; k < section.tendons.size(); ++k) {
        const Tendon& t = section.tendons[k];
        const SteelMaterial& steel = tendon_steel(t, section.steels);
        const double area = t.strands * t.strand_area * std::cos(t.inclination);
        if (!(area > 0)) continue;
        const double v = turned ? h - t.depth : t.depth;
        const double sigma_pc = section.sigma_top + (section.sigma_bottom - section.sigma_top) * t.depth / h;
        const double p0 = section.sigma_pe[k] + steel.modulus / section.ec * sigma_pc;
        if (x < h && v > x + kTendonClearance && v > 0.1 && v > 0.15 * h) {
            // The group's depth is that of its pull's resultant (weights fpd A): bars and strand
            // together pull at neither's area centroid.
            if (!(steel.fpd > 0)) fail(" 错误！预应力钢材的抗拉设计强度为零");
            const double w = s.as;
            weighted_mean(area * steel.fpd, v, w * s.fpt, a);
            weighted_mean(area, p0, w, s.sigma_p0);
            weighted_mean(area, steel.fpd, w, s.fpt);
            weighted_mean(area, steel.fpd_compression, w, s.fpd_c_tension);
            weighted_mean(area, steel.modulus, w, s.ep_tension);
            s.as += area;
        } else if (v <= x || x >= h) {
            const double w = s.asc;
            weighted_mean(area, steel.fpd_compression - p0, w, s.sigma_c);
            s.moment_c += area * (steel.fpd_compression - p0) * v;
            weighted_mean(area, steel.fpd, w, s.fpc);
            weighted_sum_and_mean(area, v, s.asc, ac);
        } else if (v <= 0.1 || v <= 0.15 * h) {
            weighted_mean(area, v, s.asc, ac);  // near the compression edge: moves a' only
        }
    }
    s.ac = std::max(ac, 0.04);
    s.a = s.as > 0 ? h - a : 0.0;
    s.h0 = h - s.a;
    return s;
}

StrengthResult normal_section_strength(const StrengthSection& section, const StrengthCode& code, double m, double n) {
    check_profile(section.profile, 0);
    if (!(code.fcd > 0)) fail(" 错误！混凝土强度为零");
    const double h = section.profile.back().depth;
    const double q = std::abs(m) > kSmallMoment ? std::abs(n * h / (6 * m)) : 100.0;
    if (std::abs(n) <= kSmallForce || q < 0.05 || (q <= 0.1 && n < 0)) return bending(section, code, m);
    const double e0 = std::abs(m / n);
    const bool railway = code.code == DesignCode::Railway;
    if (n > 0) {
        if (e0 <= kAxialEccentricity && !railway) return axial(section, code, n);
        return compression(section, code, m, n);
    }
    if (e0 <= (railway ? kRailwayAxialTension : kAxialEccentricity)) return axial(section, code, n);
    return tension(section, code, m, n);
}

}  // namespace varl::checks
