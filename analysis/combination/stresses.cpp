#include "analysis/combination/stresses.h"

#include <algorithm>
#include <cmath>

#include "analysis/mechanics/section_props.h"

namespace varl::combination {

namespace {

constexpr float kToMpa = 0.001f;  // kN/m2 to MPa
constexpr int kSlabTorsionColumn = 2;  // Wt = c h b^2

[[noreturn]] void stop_zero(const StressPlace& p, const std::string& what) {
    throw StressError("check point " + std::to_string(p.point) + " (element " + std::to_string(p.element) +
                      ", end " + (p.end == 0 ? "i" : "j") + "), section type " + std::to_string(p.section) +
                      ": " + what + " is 0, so its stresses cannot be formed");
}

// Points 1, 6 in the top slab, 5, 10 in the bottom slab, the others in the webs.
bool in_top_slab(int p) { return p == 1 || p == 6; }
bool in_bottom_slab(int p) { return p == 5 || p == 10; }
bool in_web(int p) { return !in_top_slab(p) && !in_bottom_slab(p); }

void mirror(StressPoints& s) {
    for (int p = 0; p < 5; ++p) {
        s.x[p + 5] = -s.x[p];
        s.y[p + 5] = s.y[p];
    }
}

float thickness(const SectionConstants& s, int p) {
    if (s.solid) return 1.0f;
    if (in_top_slab(p)) return s.D(6);
    if (in_bottom_slab(p)) return s.D(7);
    return s.D(5);
}

// The width of the cut that carries the shear flow V S / I at point p. The input check's first
// moments of a one-cell box are those of the whole part cut off, which both webs (or both halves
// of a flange) carry: twice the wall. Those of a box with a middle web are one web's share.
float shear_width(const SectionConstants& s, int p) {
    const float t = thickness(s, p);
    return !s.solid && !(s.D(8) > 0) ? 2 * t : t;
}

// The torsion modulus J of the rectangle rule (tau = T / J).
float rectangle_modulus(const SectionConstants& s) {
    if (s.solid) return s.A(5);
    const mechanics::RatioCoefficient c =
        mechanics::interpolate_ratio_coefficient(s.D(1), (s.D(3) + s.D(4)) / 2, kSlabTorsionColumn);
    return c.value * c.larger * c.smaller * c.smaller;
}

}  // namespace

StressPoints stress_point_coordinates(const SectionConstants& s) {
    StressPoints r;
    if (s.solid) {
        const float h = s.D(1), b = s.D(2);
        r.x = {0, b / 2, b / 2, b / 2, 0};
        r.y = {-h / 2, -h / 2, 0, h / 2, h / 2};
        mirror(r);
        return r;
    }
    const float h = s.D(1), c = s.C(3);
    const float g = h != 0 ? (s.D(3) - s.D(4)) / (2 * h) : 0.0f;
    const float half_drop = (s.D(3) - s.D(4)) / 2;
    // Half the web's thickness measured across: the web's thickness over the cosine of its lean.
    const float w = h != 0 ? s.D(5) * std::sqrt(h * h + half_drop * half_drop) / (2 * h) : 0.0f;
    r.y[0] = -c;
    r.y[1] = s.D(6) + std::max(s.D(8), s.D(10)) - c;
    r.y[2] = 0;
    r.y[4] = h + s.D(7) / 2 - c;
    r.y[3] = h - c - s.D(12);
    // The web's centre line at the centroid: D3 / 2 at the top flange's mid-plane, which lies
    // c - D6 / 2 above the centroid.
    r.x[2] = s.D(3) / 2 - (c - s.D(6) / 2) * g;
    r.x[1] = r.x[2] - r.y[1] * g;
    r.x[3] = r.x[2] - r.y[3] * g;
    r.x[0] = s.D(3) / 2 - s.D(9) - w;
    r.x[4] = s.D(4) / 2 - w;
    r.k = (s.D(3) + s.D(4)) * h;
    mirror(r);
    return r;
}

bool closed_cell(const SectionKinds& k, int section) {
    if (section > k.ngeo) return false;
    return section > k.girder_types || k.ncell > 0;
}

bool has_distortion_table(const SectionKinds& k, int section) {
    return section <= k.ngeo && (section > k.girder_types || k.ncell > 0);
}

CheckForceResult check_forces(const Forces& row, float dead_qy, const SectionConstants& s, const StressPoints& pts,
                              float rho, const SectionKinds& kinds, const StressPlace& place) {
    const float q_shear = row[2] - dead_qy, torque = row[5], md = row[6];
    const bool cell = closed_cell(kinds, place.section);
    const float ix = s.A(2);
    if (ix == 0) stop_zero(place, "Ix, the second moment of area");
    float j = 0;
    if (!cell) {
        j = rectangle_modulus(s);
        if (j == 0) stop_zero(place, "the torsion modulus J");
    } else if (pts.k == 0) {
        stop_zero(place, "K = (D3 + D4) D1");
    }
    CheckForceResult r;
    for (int p = 1; p <= 10; ++p) {
        const std::size_t i = static_cast<std::size_t>(p - 1);
        const float t = thickness(s, p);
        if (t == 0) stop_zero(place, "the wall thickness at point " + std::to_string(p));
        const float lever = s.solid ? 1.0e20f : rho;
        if (lever - pts.x[i] == 0) stop_zero(place, "rho - x at point " + std::to_string(p));
        const float ratio = lever / (lever - pts.x[i]);
        const float side = p <= 5 ? 1.0f : -1.0f;
        const float f = in_web(p) ? -1.0f : 1.0f;
        float v = 0;
        if (!s.solid) {
            v = s.G(p) * q_shear / (ix * shear_width(s, p));
        } else if (p == 3 || p == 8) {
            v = s.D(1) * s.D(1) * q_shear / (8 * ix);
        }
        r.tau[i] = cell ? (f * torque + md) * ratio * ratio / (pts.k * t) : f * torque / j;
        r.sigma[i] = kToMpa * (v + side * r.tau[i]);
    }
    if (std::fabs(r.sigma[2]) >= std::fabs(r.sigma[7]))
        r.record = {kToMpa * r.tau[1], kToMpa * r.tau[2], kToMpa * r.tau[3]};
    else
        r.record = {-kToMpa * r.tau[6], -kToMpa * r.tau[7], -kToMpa * r.tau[8]};
    return r;
}

std::array<float, 10> distortion_stresses(const SectionConstants& s, const StressPoints& pts, float dm,
                                          const StressPlace& place) {
    const bool middle_web = s.D(8) > 0;
    for (int i : {1, 3, 4, 5, 6, 7})
        if (s.D(i) == 0) stop_zero(place, 'D' + std::to_string(i) + " of the distortion frame");
    std::array<float, 10> out{};
    for (int p = 1; p <= 10; ++p) {
        const std::size_t i = static_cast<std::size_t>(p - 1);
        float y_lever = pts.x[i];
        if (middle_web && (p == 6 || p == 10)) y_lever = s.D(8) / 2;
        float k = 0;
        if (in_top_slab(p)) {
            k = 6 * (y_lever * (s.C(9) + 1) / (2 * s.D(3)) - s.C(9)) / (s.D(6) * s.D(6));
        } else if (in_bottom_slab(p)) {
            k = 6 * (y_lever * (s.C(7) + s.C(10)) / (2 * s.D(4)) - s.C(10)) / (s.D(7) * s.D(7));
        } else {
            float wv = 1, u = s.C(7), t = s.D(5);
            if (p >= 7 && middle_web) {
                wv = 2 * s.C(9);
                u = 2 * s.C(10);
                t = s.D(8);
            }
            k = 6 * (wv - (pts.y[i] + s.C(3)) * (u + wv) / s.D(1)) / (t * t);
        }
        out[i] = k * dm * kToMpa;
    }
    return out;
}

}  // namespace varl::combination
