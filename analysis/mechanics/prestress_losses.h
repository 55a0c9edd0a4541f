// Point formulas of the prestress losses of one tendon: friction along the path, anchorage
// deformation with reverse friction, their combination by the tension mode, the path length, the
// tabulated and relaxation time-development functions that share those losses out over the stages
// (the CEB-FIP development is creep_rules.h's; the strengths of a concrete grade:
// concrete_grades.h).
//
// The tendon is a path of points (TendonPathPoint, tendon_geometry.h) in increasing x. Friction
// loss at a point reached along a length s of path after a total turning angle theta:
//     sigma_l1 = sigma_k (1 - exp(-(mu theta + k s)))
// with sigma_k the control stress, mu the friction coefficient (per rad), k the wobble coefficient
// (per m). Lengths are those of the tendon's own line: beside the axis of a curved girder, at the
// lateral offset z of a girder of plan radius Re (z towards the centre of curvature for Re > 0), the
// tendon runs on the radius Re - z, so its runs along the axis count (1 - z / Re) times; the angle
// it turns through is the axis's. Anchorage deformation
// dL with reverse friction acts over the influence length lf = sqrt(D / r), D = dL Ep / sigma_k,
// r the mean friction rate (per m) over the tendon (or its half); at a distance a from the anchor
//     sigma_l2 = 2 sigma_k r (lf - a)   for a < lf, 0 beyond.
// Stresses are in the caller's unit (kN/m2 in the static analysis, MPa in the tests); lengths m;
// ages days. No function keeps state or writes a file.
#pragma once

#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/mechanics/concrete_grades.h"
#include "analysis/mechanics/creep_rules.h"
#include "analysis/mechanics/tendon_geometry.h"

namespace varl::mechanics {

// The material values of a tendon that the friction and anchorage losses use.
struct TendonFriction {
    double sigma_k = 0;  // control stress
    double mu = 0;       // friction coefficient, per rad
    double k = 0;        // wobble coefficient, per m of path
    double delta_l = 0;  // anchorage deformation (draw-in), m
    double ep = 0;       // modulus of the tendon steel, in the unit of sigma_k
};

// The plan radius of the girder along its abscissa x, stretch by stretch: stretch k runs from
// start[k] to the next stretch's start (the last one on without end, the first one back without
// end) with radius re[k] (m; very large for a straight stretch). turn(a, b) is the angle the
// girder's axis turns through in plan from x = a to x = b, the integral of dx / Re(x) (rad), with
// its sign (Re > 0 turns towards +X); absolute_turn(a, b) the sum of the bends whichever way each
// turns, the integral of |dx / Re(x)| from min(a, b) to max(a, b) (rad, never below 0): over a
// reverse curve of Re1 on a length l1 and Re2 of the other sign on l2, turn is l1 / Re1 + l2 / Re2
// and absolute_turn l1 / |Re1| + l2 / |Re2|.
class PlanRadii {
  public:
    struct Stretch {
        double start = 0;
        double re = kStraightMemberRadius;
    };
    PlanRadii() = default;
    // Stretches in any order; of two with the same start the first given counts.
    explicit PlanRadii(std::vector<Stretch> stretches);
    bool empty() const { return start_.empty(); }
    double turn(double a, double b) const { return turn_to(b, turned_, false) - turn_to(a, turned_, false); }
    double absolute_turn(double a, double b) const {
        return std::fabs(turn_to(b, bent_, true) - turn_to(a, bent_, true));
    }

  private:
    // From start[0] to x, with the stretches' radii (absolute: their magnitudes) and the sums
    // `upto` of the stretches before each start.
    double turn_to(double x, const std::vector<double>& upto, bool absolute) const;
    // turned_[k], bent_[k]: turn and absolute turn from start[0] to start[k]
    std::vector<double> start_, re_, turned_, bent_;
};

// Where the tendon is and what it crosses: the lateral offset z of the tendon from the girder axis
// (positive on the side of +X, where the centre of curvature of Re > 0 lies) and the plan radius Re
// of the element (very large for a straight element), or, when `radii` is given, the girder's
// radius along its abscissa (a tendon over members of several radii).
struct TendonPlanPosition {
    double z = 0;
    double re = kStraightMemberRadius;
    const PlanRadii* radii = nullptr;
    // The girder abscissa of path abscissa x: origin + sense x (sense -1 for a path turned end for
    // end).
    double origin = 0;
    double sense = 1;
};

// The factor 1 - z / Re by which a run along the girder axis becomes one along the tendon's own
// line of radius Re - z (Re the element's radius, pos.re).
double own_line_run(const TendonPlanPosition& pos);

// The run along the tendon's own line of the girder axis from abscissa a to b: (b - a) - z turn(a,
// b) with the radii along the girder (of the girder abscissae origin + sense x; for sense -1
// turn(g(b), g(a))), (b - a) own_line_run(pos) without them (m; the sign of b - a).
double own_line_run_between(const TendonPlanPosition& pos, double a, double b);

// Length along the path from point `start` (0-based) to abscissa x, where the tendon's ordinate is
// y_at_x: every segment from point i to i + 1 adds its length (chord c for a straight segment,
// 2 |R| asin(c / (2 |R|)) for an arc), the segment that holds x (x_i < x <= x_(i+1)) only up to
// (x, y_at_x). 0 when x is at or before the start point; the whole path beyond the last point.
// The chord's run along the axis is that of the tendon's own line (own_line_run_between).
double tendon_path_length(std::span<const TendonPathPoint> path, int start, double x, double y_at_x,
                          const TendonPlanPosition& pos = {});

// What tendon_end_loss computes.
enum class EndLoss { friction = 1, anchorage = 2 };

// The loss at abscissa x from the first end of the path (never below 0).
// friction: sigma_l1 with s the path length to x and theta the sum over the segments walked of
//   sqrt(dphi^2 + alpha^2), dphi the angle the tendon turns through in plan over the part walked
//   and alpha the angle change in elevation (an arc's central angle; the kink between two straight
//   segments; 0 for a straight segment after an arc or at the start). A tendon beside the axis
//   runs parallel to it, so dphi is the girder's: with the radii along the girder the sum of its
//   bends whichever way each turns (PlanRadii::absolute_turn: a reverse curve adds its second bend
//   to the first, it does not undo it), else |phi_(i+1) - phi_i| of the points' plan angles
//   (scaled by the chord fraction on the part segment). Every angle counts with its magnitude:
//   theta only grows along the path, so the stress only falls away from the jack.
// anchorage: sigma_l2 with a the path length to x and the friction rate r = F / S + k taken where
//   the running length S first reaches l (the whole path, or its half when half_length is set);
//   F sums mu ds sqrt(1/R^2 + 1/Rp^2), Rp = ds / |dphi| the tendon's plan radius |Re - z| on the
//   segment (ds its own length). When lf > l the loss is multiplied by lf / ((2 - l / lf) l).
double tendon_end_loss(EndLoss what, std::span<const TendonPathPoint> path, double x, double y_at_x,
                       const TendonFriction& m, const TendonPlanPosition& pos, bool half_length);

struct TendonStress {
    double stress = 0;     // effective stress sigma_k - total
    double total = 0;      // friction + anchorage
    double friction = 0;   // sigma_l1
    double anchorage = 0;  // sigma_l2
};

// The tendon's stress at abscissa x after friction and, when with_anchorage is set, anchorage
// deformation, by the tension mode itens:
//   <= 0  jacked at the first end;      1  at the last end;
//   2     both ends: the smaller friction and the larger anchorage loss, l the half tendon;
//   3     both ends: the mean of each loss, l the whole tendon;
//   > 3   as 2 but l the whole tendon.
// Losses from the last end are those of the reversed path at the distance from the last end.
// Throws std::invalid_argument for a path of more than kMaxTendonPathPoints points.
TendonStress tendon_stress_after_friction_and_anchorage(double x, double y_at_x,
                                                        std::span<const TendonPathPoint> path,
                                                        const TendonFriction& m, int itens,
                                                        const TendonPlanPosition& pos,
                                                        bool with_anchorage);

// The development functions share their result type with the CEB-FIP development of
// creep_rules.h.
using creep::Development;

// The tabulated development of creep and shrinkage losses, f = 0.33 at 10 days, 0.6 at 90, 0.75 at
// 180, 0.85 at 365 and 1 from 1095 days on, quadratic from 0 to 10 days and linear between.
Development tabulated_development_increment(double t0, double t);

// Relaxation developed between the ages t0 and t, r(t) - r(t0), with r = 0.25 t R_inf up to
// 2 days (half at 2 days), linear to R_inf at 40 days, R_inf after.
double relaxation_development_increment(double t0, double t, double r_inf);

}  // namespace varl::mechanics
