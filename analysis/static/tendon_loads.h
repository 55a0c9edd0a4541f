// Tendon geometry along the members of varl-dd and the equivalent loads of a tendon's forces.
//
// A tendon is the polyline of turning points (Z, Y, R) of its geometry type, placed in the girder
// by its placement record (ZT0, YT0, ZT1, YT1, X) and, with the mapping flag 0, laid on the
// curved girder line at its lateral offset X (its Z the axis Z, its plan angles the line's). The
// varl-in tendon geometry library does the placement, the plan angles and the evaluation; here the deck line is the one of varl-dd's own plan
// angles (model::PlanGeometry: its origin element and the axis angle theta0 there).
//
// Path coordinates: x along the girder (m, the developed axis length of the nodes' Z), y vertical
// upward (m). R > 0 is an arc bulging upward, R < 0 one bulging downward, |R| >= 1.0E10 straight.
// Angles are inclinations asin(dy/ds) (rad, positive rising towards larger x).
//
// Equivalent loads. The tendon pulls on the concrete at its anchors and presses on it along its
// curves. Between two points A and B of the element (abscissae x_A < x_B, tendon forces F_A, F_B,
// inclinations a_A, a_B, eccentricities e_A, e_B below the member axis) the resultant of the
// tendon's action on the concrete is
//     dH = F_B cos a_B - F_A cos a_A,   dV = F_B sin a_B - F_A sin a_A          (kN)
// acting where the tendon's tangents at A and B meet (tangents_meet: at a kink the kink itself),
// and, where the girder is curved in plan (radius Re), the lateral pressure of the tendon turning
// through dphi = (x_B - x_A)/Re, at the mean eccentricity e_m = (e_A + e_B)/2 and mid abscissa x_m:
//     Hm = (F_A cos a_A + F_B cos a_B)/2 * dphi                                  (kN)
// At an anchor at end i the tendon pushes on the concrete with F (cos a, sin a); at end j with
// -F (cos a, sin a). For a tendon of constant force P on a circular arc of radius R this gives
// the uniform transverse load P/R; for a straight tendon at eccentricity e the end moments P e.
//
// These forces are the tendon's own: its inclinations a are those of its path in its own vertical
// plane, beside the axis of a member curved in plan on the radius Re - z (tan a = the rise per metre
// of axis / (1 - z / Re)), so a straight tendon of constant force loads the concrete at its anchors only,
// whatever the levels of the member axes it runs through. On a member whose chord (the axis
// between its end nodes, at the section centroids) rises at b, sin b = (Y_j - Y_i)/L, a force
// with the components H along the girder and V upward acts along and across the member with
//     N = H cos b + V sin b,   Q = V cos b - H sin b,
// and, at the depth e below the axis point above it (the eccentricity is measured vertically
// from the chord, at the station of the girder abscissa), with the moment e H about that point
// (the lever of V is zero there). Where the chords of two members meet at an angle (a haunch),
// the two members' anchor forces at their common node are the same force in two frames and
// cancel: the kink of the axis is the concrete's, not a deviation of the tendon.
//
// Load components, in the element force order N, Qx, My, Qy, Mx, B1, Md, B2, Mz (kN, kN m): a
// force H along the member and V across it (upward on a level member) at the point of the section
// at lateral offset z and eccentricity e (below the axis) gives N = H, Mx = e H, My = -z H,
// Qy = V, Mz = z V, Md = z V.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "analysis/fem/element.h"
#include "analysis/fem/element_files.h"
#include "analysis/fem/element_loads.h"
#include "analysis/files/model_file.h"
#include "analysis/mechanics/tendon_geometry.h"
#include "analysis/model/bridge_model.h"
#include "analysis/model/plan_geometry.h"

namespace varl::staged {

// Points per element where a tendon is evaluated: the ends and the eleven inner twelfths.
inline constexpr int kTendonPoints = 13;
using PointValues = std::array<double, kTendonPoints>;

// Ordinate of a point the tendon does not reach (and its inclination, pi/2).
inline constexpr double kTendonAbsent = mechanics::kOutsideTendon;

// start + k length/12, k = 0..12.
PointValues element_twelfths(double start, double length);

// The deck line of the model for locate_on_curved_line: its node Z, element end nodes, plan radii
// and deck nodes, with varl-dd's origin element and angle. Holds the tables the line's spans view,
// so it is neither copied nor moved.
class TendonDeckLine {
  public:
    TendonDeckLine(const model::BridgeModel& m, const model::PlanGeometry& plan);
    TendonDeckLine(const TendonDeckLine&) = delete;
    TendonDeckLine& operator=(const TendonDeckLine&) = delete;
    const mechanics::CurvedLine& line() const { return line_; }

  private:
    std::vector<float> node_z_;
    std::vector<int> end_nodes_;
    std::vector<float> radius_;
    std::vector<int> deck_nodes_;
    mechanics::CurvedLine line_;
};

// What build_tendon_path needs of one tendon.
struct TendonPathRequest {
    int tendon = 0;                                    // tendon number (1-based), for messages
    std::span<const files::ModelTurningPoint> points;  // the turning points of its geometry type
    mechanics::TendonPlacement placement;              // ZT0, YT0, ZT1, YT1, X
    int direction = 0;                                 // tension mode ITENS
    int mapping_flag = 0;  // 0: on the curved line at offset X (plan angles); 1: no plan angles
    const mechanics::CurvedLine* line = nullptr;       // needed for mapping_flag 0
    double cosine = 1, sine = 0;                       // rotation into the element's frame
    const PointValues* stations = nullptr;  // girder abscissae to evaluate; none: the path only
};

// The request for tendon `tendon` (1-based) of the model's tendon table: its type's points, its
// placement and tension mode; mapping flag 0, no line, no rotation, no stations. Throws RunStop
// when the tendon or its geometry type is not in the table.
TendonPathRequest tendon_path_request(const files::ModelTendons& tendons, int tendon);

// A tendon's path in the element's frame, points in increasing x.
struct TendonPath {
    std::vector<mechanics::TurningPoint> points;  // x, y, R of the segment to the next point
    std::vector<double> plan_angle;               // plan angle of the girder line at each point (rad)
    int direction = 0;  // the tension mode, mechanics::reversed_tension_mode of ITENS when the path was turned end for end
    // At the request's stations (when given): ordinate (kTendonAbsent where the tendon does not
    // reach) and inclination.
    PointValues ordinate{}, angle{};
};

// Places the type's turning points (the radius changes sign when ZT1 < ZT0), lays them on the
// curved line with the mapping flag 0 (keeping the line's plan angle per point), moves an end
// point that lies within 0.001 in x of its neighbour 0.001 away from it, rotates the points into
// the element's frame (x' = c x + s y, y' = c y - s x), turns the path end for end when it runs
// towards smaller x, and evaluates it at the stations. Throws RunStop on a fault of the data (see
// tendon_ordinate_at; a degenerate placement; a tendon the curved line cannot take).
TendonPath build_tendon_path(const TendonPathRequest& request);

// Turns the path end for end: points and plan angles reversed, each radius kept with its segment,
// the last radius 0.
void reverse_tendon_path(TendonPath& path);

struct TendonOrdinate {
    double ordinate = kTendonAbsent;  // y at x (m)
    double angle = mechanics::kOutsideInclination;  // inclination there (rad)
    bool absent = true;  // x lies more than 0.05 outside the path
};

// Ordinate and inclination of the path at x: outside by more than 0.05 the absent marks; within
// 0.05 of an end the end point's. Stops the run (RunStop) on a segment chord below 0.001, with
// the lines "  Error! Length of segment of tendon zero", "  istel=" and the tendon number,
// "   iturn1,iturn2" and the segment's two point numbers; and on an arc whose radius is smaller
// than half its chord, with a message naming the tendon, its two points, the radius and the half
// chord. A point computed just outside the arc's circle by rounding is taken on the circle. On a
// turning point the inclination is the limit from `side` (mechanics::tendon_elevation_at).
TendonOrdinate tendon_ordinate_at(double x, const TendonPath& path, int tendon,
                                  mechanics::SegmentSide side = mechanics::SegmentSide::before);

// The side station k (0..12) of a member takes the path's inclination from on a turning point:
// the member's loads are taken from inside it, so its first station takes the segment after it
// and every other station the one before; a kink on a node then falls between the two members'
// end forces, and one on an inner station in the sub-segment after it, which puts its force at
// the station (tendon_equivalent_loads), whichever way the girder is numbered.
inline mechanics::SegmentSide station_side(int k) {
    return k == 0 ? mechanics::SegmentSide::after : mechanics::SegmentSide::before;
}

// ---- Equivalent loads ---------------------------------------------------------------------------

// Load components N, Qx, My, Qy, Mx, B1, Md, B2, Mz (kN, kN m).
using LoadComponents = std::array<double, 9>;

// q += the components of a force H along the member and V upward at lateral offset z (m) and
// eccentricity e (m, below the axis): N += H, Mx += e H, My -= z H, Qy += V, Mz += z V, Md += z V.
void add_force_components(double H, double V, double z, double e, LoadComponents& q);


// The member data the loads need.
struct ElementTendonFrame {
    double length = 0;                        // L (m)
    // Direction of the member's chord in the girder's vertical plane: cos b and sin b = dy/L of
    // the stiffness's frame (0 when below 0.001 in size); run = L cos b, the member's extent
    // along the girder abscissa (m).
    double chord_cos = 1, chord_sin = 0, run = 0;
    double plan_radius = fem::kStraightRadius;  // Re (m)
    // Offsets from the centroid Y0 of the ordinates Y10 and Y20 of the section (m) at end i and
    // their change per metre along the member: at x, d4 + s4 x and d5 + s5 x.
    double d4 = 0, d5 = 0, s4 = 0, s5 = 0;
    PointValues x{};  // abscissae of the 13 points from end i along the member: k L/12
};

// The girder abscissae of a member's 13 points, starting at its node i's Z: element_twelfths(z_i,
// run), so that point k lies on the chord at member abscissa k L/12 and point 12 at node j.
PointValues member_stations(double z_i, const ElementTendonFrame& f);

// q += the components of a force with H along the girder and V upward, at lateral offset z and
// at the depth e below the member axis (measured vertically), in the frame of the member's chord
// (see the top of this file): add_force_components(H cos b + V sin b, V cos b - H sin b, z, 0)
// and Mx += e H.
void add_girder_force(double H, double V, double z, double e, const ElementTendonFrame& f, LoadComponents& q);

// On a member curved in plan a moment about the vertical axis acts with two more terms, as every
// element load of that component does (fem/element_loads.h): a lateral moment My at abscissa x
// adds N += My / R and Mx -= h My / R, R the member's plan radius (m) and h = d4 + s4 x (m) the
// lever of the node line. add_girder_force and then these terms for its My (nothing on a straight
// member).
void add_tendon_force(double H, double V, double z, double e, const ElementTendonFrame& f, double x,
                      LoadComponents& q);

// The frame of member e: its length and chord direction (fem::element_geometry); its plan radius
// for a girder type, straight for the other types (as its stiffness takes it); Y10 - Y0 and
// Y20 - Y0 of its end section types.
ElementTendonFrame element_tendon_frame(int e, const fem::Model& model);

// The tendon at one end of a sub-segment: its force and its inclination a in the girder's
// vertical plane as cos a and sin a (formed once for a point that ends two sub-segments).
struct TendonPoint {
    double force = 0;  // F (kN)
    double cos = 1;    // cos a
    double sin = 0;    // sin a
};

// Where the resultant (dH, dV) of a sub-segment acts: member abscissa x (m) and depth e below the
// axis (m).
struct ResultantPoint {
    double x = 0, e = 0;
};

// Tangents whose slopes de/dx differ by less than this are taken as parallel.
inline constexpr double kParallelTangents = 1.0e-9;
// Tangents meeting beyond an end of the sub-segment by less than this fraction of its length meet
// at that end (a kink on the point, off by rounding).
inline constexpr double kMeetAtAnEnd = 0.01;

// The point of the resultant of the tendon's action between points a (abscissa xa, depth ea) and
// b: where the tendon's tangents at a and b meet, since the forces F_A and F_B of the tendon's
// part between them act along those tangents. It is the kink where the tendon turns at a point,
// and the middle of a parabola. The tangents' slopes below the chord are
// de/dx = sin b - cos b tan(a) run, a the inclination on the tendon's own line and run = 1 - z / Re
// the run of that line per metre of axis (tan(a) run the rise per metre of axis). The mid-point
// (xm, em) when the tangents are parallel, meet outside [xa, xb] (beyond kMeetAtAnEnd) or an
// inclination is absent.
ResultantPoint tangents_meet(double xa, double ea, TendonPoint a, double xb, double eb, TendonPoint b, double run,
                             const ElementTendonFrame& f);

// q += the resultant of the tendon's action on the concrete between points a and b (see the top
// of this file), with the plan-angle change dphi, lateral offset z, mean eccentricity em and mid
// abscissa xm, dH and dV acting at `at`: add_tendon_force(dH, dV, z, at.e) at xm (dH, dV along the
// girder and upward) with Mx += (at.x - xm) (cos b dV - sin b dH), the moment of the force's
// part across the member moved to at.x; then Qx += Hm, Mz += (d4 + em + s4 xm) Hm,
// Md -= (em + d5 + s5 xm) Hm.
void segment_tendon_load(TendonPoint a, TendonPoint b, double dphi, double z, double em,
                         const ElementTendonFrame& frame, double xm, LoadComponents& q, ResultantPoint at);

// An anchor of the tendon inside the member.
struct TendonAnchor {
    double x = 0;             // abscissa from end i (m)
    double eccentricity = 0;  // below the member axis (m)
    double angle = 0;         // inclination (rad)
};

// One tendon in one member.
struct TendonInElement {
    double lateral_offset = 0;  // z (m)
    PointValues eccentricity{};  // at the 13 points (m); beyond mechanics::kNotReachedLimit: not reached
    PointValues angle{};         // at the 13 points (rad)
    // Tendon forces (kN, tension positive) at end i and end j, or at the anchor where the tendon
    // starts or ends inside the member; the force varies linearly in between.
    double force_i = 0, force_j = 0;
    std::optional<TendonAnchor> start;  // the tendon starts inside the member and runs towards j
    std::optional<TendonAnchor> end;    // the tendon runs from the i side and ends inside
};

// The equivalent loads of one member's tendons, gathered tendon by tendon.
struct ElementPrestressLoads {
    // Column 0 the load at end i, 1 at end j, 2..13 the resultants of sub-segments 1..12.
    std::array<LoadComponents, 14> table{};
    std::array<double, 32> F{};  // the member's load vector (anchors inside the member)
    bool any = false;            // some tendon gave loads
};

// cos a and sin a of a tendon's inclinations a at the 13 points and at its anchors inside the member
// (0: the start anchor, 1: the end anchor), formed once where the same tendon loads a member stage
// after stage.
struct TendonInclinations {
    PointValues cos{}, sin{};
    std::array<double, 2> anchor_cos{}, anchor_sin{};
};
// Of t.angle and of the angles of t.start and t.end (0 and 1 for an anchor t has not).
TendonInclinations tendon_inclinations(const TendonInElement& t);

// Adds the loads of one tendon: an anchor inside the member to F (at its abscissa, with the force
// at the anchor, pointing along the tendon into the concrete), the sub-segment resultants to
// columns 2..13 (a sub-segment whose tangents meet at one of its points, a kink there, to F as a
// concentrated load at that point) and the anchor forces at the member's ends, where the tendon
// reaches them and is not anchored inside, to columns 0 and 1. A point the tendon does not reach stands for the anchor
// when the sub-segment holds one; a sub-segment without the tendon gives nothing.
void tendon_equivalent_loads(const TendonInElement& tendon, const ElementTendonFrame& frame,
                             ElementPrestressLoads& loads);
// The same with the tendon's forces at end i and end j given in place of tendon.force_i and
// tendon.force_j, and its inclinations' cos and sin (tendon_inclinations of the tendon).
void tendon_equivalent_loads(const TendonInElement& tendon, double force_i, double force_j,
                             const TendonInclinations& inclinations, const ElementTendonFrame& frame,
                             ElementPrestressLoads& loads);

// The concentrated load P at end `end` (0: i, 1: j) of the member: F(15..23 or 24..32) += P, the
// same in F_end (the part of the loads placed at the nodes), and, in the end terms of the
// member's prestress end-load record (the 9 components of that end), the tendon's share of the
// section forces: end i -= k P, end j += k P, k = (-1, -1, 1, -1, 1, 1, 1, 1, -1).
void add_end_loads(const LoadComponents& P, int end, double* F, double* F_end,
                   std::span<double, 18> end_terms);

// Puts the gathered loads of member e into the stage: the sub-segment resultants interpolated at
// the sub-segments' mid-points into F, the end loads (add_end_loads) into F and `end_record`,
// then, as the member loads of fem::condense_element_loads: reduced by the member's internal
// terms, the end eccentricities applied, the part along the member added to its fixed-end force
// record, the end offsets and rotation applied, and the end terms added to the load vector at
// their equation numbers (0: none). With drop_thin_walled the warping and distortion terms
// (W2, kz, W1) of both ends are left out of the load vector and both records. Throws
// fem::FemError, before anything is added, when a load is not finite or the member's force record
// or its end nodes' equation numbers lie outside the targets. `loads` is consumed (its F is
// changed).
void assemble_element_prestress_loads(int e, ElementPrestressLoads& loads,
                                      const ElementTendonFrame& frame, bool drop_thin_walled,
                                      int stage, fem::LoadTargets targets,
                                      std::span<float, 18> end_record, const fem::Model& model,
                                      fem::ElementWork& w, fem::ElementFiles& files);

}  // namespace varl::staged
