#include "analysis/mechanics/prestress_losses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace varl::mechanics {

namespace {

constexpr double kMinChord = 1.0e-6;            // a zero chord in the friction walk
constexpr double kMinFrictionRate = 1.0e-10;    // per m

bool straight(float r) { return std::fabs(r) >= kStraightTendonLimit; }

double safe_asin(double v) { return std::asin(std::clamp(v, -1.0, 1.0)); }

// Length of a segment of chord c: the chord, or the arc 2 |R| asin(c / (2 |R|)).
double segment_length(double c, float r) {
    if (straight(r)) return c;
    const double R = std::fabs(static_cast<double>(r));
    return 2 * R * safe_asin(c / (2 * R));
}

// One step of a walk along the path: the segment from point i towards point i + 1, cut at x when
// it holds x.
struct Step {
    int i = 0;            // 0-based first point
    double dx = 0, dy = 0;
    double chord = 0;     // of the part walked
    double length = 0;    // along the path, of the part walked
    double dphi = 0;      // angle turned through in plan over the part walked (rad, >= 0)
    bool partial = false;
};

bool has_radii(const TendonPlanPosition& pos) { return pos.radii != nullptr && !pos.radii->empty(); }

// The girder's turn in plan from path abscissa a to b, with the sense of a run from a to b (its
// abscissae reversed when the path is), 0 without the radii along the girder.
double girder_turn(const TendonPlanPosition& pos, double a, double b) {
    if (!has_radii(pos)) return 0.0;
    const double ga = pos.origin + pos.sense * a, gb = pos.origin + pos.sense * b;
    return pos.sense < 0 ? pos.radii->turn(gb, ga) : pos.radii->turn(ga, gb);
}

// Calls fn(step) for every segment from point `start` on, up to and including the one that holds
// x (x_i < x <= x_(i+1)), which is cut at (x, y_at_x). Nothing when x <= x_start. The runs along
// the girder axis are those of the tendon's own line beside the axis (own_line_run_between); the
// angle turned through in plan is the girder's absolute turn over the part walked (the sum of its
// bends, PlanRadii::absolute_turn), or without the girder's radii the points' plan-angle change in
// magnitude, a cut segment's share of it by its chord.
template <class Fn>
void walk(std::span<const TendonPathPoint> p, int start, double x, double y_at_x, const TendonPlanPosition& pos,
          Fn&& fn) {
    const int n = static_cast<int>(p.size());
    if (start < 0 || start >= n || !(x > p[start].x)) return;
    for (int i = start; i + 1 < n; ++i) {
        const TendonPathPoint &a = p[i], &b = p[i + 1];
        Step s;
        s.i = i;
        s.partial = a.x < x && x <= b.x;
        const double xe = s.partial ? x : b.x, ye = s.partial ? y_at_x : b.y;
        s.dx = own_line_run_between(pos, a.x, xe);
        s.dy = ye - a.y;
        s.chord = std::hypot(s.dx, s.dy);
        s.length = segment_length(s.chord, a.r);
        if (has_radii(pos)) {
            s.dphi = pos.radii->absolute_turn(pos.origin + pos.sense * a.x, pos.origin + pos.sense * xe);
        } else {
            s.dphi = std::fabs(static_cast<double>(b.phi) - a.phi);
            if (s.partial) {
                const double full = std::max(std::hypot(own_line_run_between(pos, a.x, b.x),
                                                        static_cast<double>(b.y) - a.y),
                                             kMinChord);
                s.dphi *= s.chord / full;
            }
        }
        fn(s);
        if (s.partial) return;
    }
}

double friction_loss(std::span<const TendonPathPoint> p, double x, double y_at_x, const TendonFriction& m,
                     const TendonPlanPosition& pos) {
    double s = 0, theta = 0;
    walk(p, 0, x, y_at_x, pos, [&](const Step& st) {
        const float r = p[st.i].r;
        const double c = std::max(st.chord, kMinChord);
        double alpha = 0;
        if (!straight(r)) {
            alpha = 2 * safe_asin(c / (2 * std::fabs(static_cast<double>(r))));
        } else if (st.i > 0 && straight(p[st.i - 1].r)) {
            const double dy_prev = static_cast<double>(p[st.i].y) - p[st.i - 1].y;
            const double c_prev = std::max(std::hypot(static_cast<double>(p[st.i].x) - p[st.i - 1].x, dy_prev),
                                           kMinChord);
            alpha = std::fabs(safe_asin(dy_prev / c_prev) - safe_asin(st.dy / c));
        }
        s += st.length;
        theta += std::sqrt(st.dphi * st.dphi + alpha * alpha);
    });
    return m.sigma_k * (1 - std::exp(-(m.mu * theta + m.k * s)));
}

double anchorage_loss(std::span<const TendonPathPoint> p, double x, double y_at_x, const TendonFriction& m,
                      const TendonPlanPosition& pos, bool half_length) {
    if (!(m.sigma_k != 0)) return 0;
    const double D = m.delta_l * m.ep / m.sigma_k;
    if (!(D >= 1.0e-5)) return 0;
    const double a = tendon_path_length(p, 0, x, y_at_x, pos);
    const double inf = std::numeric_limits<double>::infinity();
    double l = tendon_path_length(p, 0, inf, 0, pos);
    if (half_length) l /= 2;
    double S = 0, F = 0, loss = 0;
    bool reached = false;
    walk(p, 0, inf, 0, pos, [&](const Step& st) {
        if (reached) return;
        const float r = p[st.i].r;
        const double curv = straight(r) ? 0.0 : 1 / static_cast<double>(r);
        // The tendon's plan radius |R - z|: its own length over the angle it turns through.
        const double rp = std::fabs(st.dphi) <= kStraightPlanAngle ? kStraightPlanRadius
                                                                   : st.length / std::fabs(st.dphi);
        S += st.length;
        F += m.mu * st.length * std::sqrt(curv * curv + 1 / (rp * rp));
        // The running length reaches l here (the lengths are summed as for l itself).
        if (S < l * (1 - 1.0e-12)) return;
        reached = true;
        const double rate = std::max(F / S + m.k, kMinFrictionRate);
        const double lf = std::sqrt(D / rate);
        if (lf <= a) return;
        loss = 2 * m.sigma_k * rate * (lf - a);
        if (l < lf) loss *= lf / ((2 - l / lf) * l);
    });
    return loss;
}

}  // namespace

PlanRadii::PlanRadii(std::vector<Stretch> stretches) {
    std::stable_sort(stretches.begin(), stretches.end(),
                     [](const Stretch& a, const Stretch& b) { return a.start < b.start; });
    for (const Stretch& s : stretches) {
        if (!start_.empty() && s.start == start_.back()) continue;
        const double run = start_.empty() ? 0.0 : s.start - start_.back();
        turned_.push_back(start_.empty() ? 0.0 : turned_.back() + run / re_.back());
        bent_.push_back(start_.empty() ? 0.0 : bent_.back() + run / std::fabs(re_.back()));
        start_.push_back(s.start);
        re_.push_back(s.re);
    }
}

double PlanRadii::turn_to(double x, const std::vector<double>& upto, bool absolute) const {
    if (start_.empty()) return 0.0;
    const auto after = std::upper_bound(start_.begin(), start_.end(), x);
    const std::size_t k = after == start_.begin() ? 0 : static_cast<std::size_t>(after - start_.begin()) - 1;
    return upto[k] + (x - start_[k]) / (absolute ? std::fabs(re_[k]) : re_[k]);
}

double own_line_run(const TendonPlanPosition& pos) {
    return 1 - pos.z / pos.re;
}

double own_line_run_between(const TendonPlanPosition& pos, double a, double b) {
    if (has_radii(pos)) return (b - a) - pos.z * girder_turn(pos, a, b);
    return own_line_run(pos) * (b - a);
}

double tendon_path_length(std::span<const TendonPathPoint> path, int start, double x, double y_at_x,
                          const TendonPlanPosition& pos) {
    double s = 0;
    walk(path, start, x, y_at_x, pos, [&](const Step& st) { s += st.length; });
    return s;
}

double tendon_end_loss(EndLoss what, std::span<const TendonPathPoint> path, double x, double y_at_x,
                       const TendonFriction& m, const TendonPlanPosition& pos, bool half_length) {
    const double loss = what == EndLoss::friction ? friction_loss(path, x, y_at_x, m, pos)
                                                  : anchorage_loss(path, x, y_at_x, m, pos, half_length);
    return loss > 0 ? loss : 0.0;
}

TendonStress tendon_stress_after_friction_and_anchorage(double x, double y_at_x,
                                                        std::span<const TendonPathPoint> path,
                                                        const TendonFriction& m, int itens,
                                                        const TendonPlanPosition& pos,
                                                        bool with_anchorage) {
    const std::size_t n = path.size();
    if (n > static_cast<std::size_t>(kMaxTendonPathPoints))
        throw std::invalid_argument("tendon path of " + std::to_string(n) + " points, more than " +
                                    std::to_string(kMaxTendonPathPoints));
    const bool half = itens == 2;
    double friction[2] = {1.0e20, 1.0e20}, anchorage[2] = {-1.0e20, -1.0e20};
    if (itens != 1) {
        friction[0] = tendon_end_loss(EndLoss::friction, path, x, y_at_x, m, pos, half);
        if (with_anchorage) anchorage[0] = tendon_end_loss(EndLoss::anchorage, path, x, y_at_x, m, pos, half);
    }
    if (itens > 0 && n > 0) {
        // From the last end: the path end for end, abscissae measured from the last point.
        std::array<TendonPathPoint, kMaxTendonPathPoints> buf;
        const std::span<TendonPathPoint> rev(buf.data(), n);
        std::copy(path.begin(), path.end(), rev.begin());
        reverse_tendon_path(rev);
        const float xn = path[n - 1].x;
        for (TendonPathPoint& q : rev) q.x = xn - q.x;
        const double xr = xn - x;
        TendonPlanPosition rpos = pos;
        rpos.origin = pos.origin + pos.sense * xn;
        rpos.sense = -pos.sense;
        friction[1] = tendon_end_loss(EndLoss::friction, rev, xr, y_at_x, m, rpos, half);
        if (with_anchorage) anchorage[1] = tendon_end_loss(EndLoss::anchorage, rev, xr, y_at_x, m, rpos, half);
    }
    TendonStress r;
    if (itens == 3) {
        r.friction = (friction[0] + friction[1]) / 2;
        r.anchorage = (anchorage[0] + anchorage[1]) / 2;
    } else {
        r.friction = std::min(friction[0], friction[1]);
        r.anchorage = std::max(anchorage[0], anchorage[1]);
    }
    if (!with_anchorage) r.anchorage = 0;
    r.total = r.friction + r.anchorage;
    r.stress = m.sigma_k - r.total;
    return r;
}

Development tabulated_development_increment(double t0, double t) {
    auto f = [](double a) {
        if (a <= 0) return 0.0;
        if (a <= 10) return a * (0.062625 - 0.0029625 * a);
        if (a <= 90) return 0.003375 * a + 0.29625;
        if (a <= 180) return 0.0016666667 * a + 0.45;
        if (a <= 365) return 0.00054054 * a + 0.6527027;
        if (a <= 1095) return 0.000205499 * a + 0.775;
        return 1.0;
    };
    Development d;
    d.at_t0 = f(t0);
    d.at_t = f(t);
    d.increment = d.at_t - d.at_t0;
    return d;
}

double relaxation_development_increment(double t0, double t, double r_inf) {
    auto r = [&](double a) {
        if (a <= 0) return 0.0;
        if (a <= 2) return 0.25 * a * r_inf;
        if (a < 40) return (0.013157894 * a + 0.47368422) * r_inf;
        return r_inf;
    };
    return r(t) - r(t0);
}

}  // namespace varl::mechanics
