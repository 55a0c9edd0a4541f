// Geometry of prestressing tendons, as pure functions of plain inputs: the plan angles of the
// elements along the deck line, positions along a curved girder line at a lateral offset, the
// conversion of guide points into turning points with tangent arcs, the radius and angle modes
// of turning-point types, and the elevation and inclination of a tendon profile.
//
// A tendon geometry type is a polyline of turning points (Z, Y, R) in a local Z-Y plane; R is the
// radius of the segment that starts at the point. R > 0 is an arc bulging upwards (centre below
// the chord when Z increases), R < 0 one bulging downwards, |R| >= 1.0E10 a straight segment.
//
// No function writes a file or keeps state. A data fault comes back as a GeometryProblem whose
// message is GBK text for the check report; the reader that calls these functions writes it (and
// for faults the data file's description gives exact report lines for, writes those lines from
// the problem's kind and numbers).
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/mechanics/limits.h"
#include "analysis/mechanics/plan_angles.h"

namespace varl::mechanics {

struct TurningPoint {
    float z = 0;
    float y = 0;
    float r = 0;
};

// A data fault found by the geometry functions.
struct GeometryProblem {
    enum class Kind {
        guide_points_coincide,       // two consecutive guide points closer than 0.0001
        guide_leg_backwards,         // a guide leg runs towards smaller Z
        too_few_points,              // fewer than two points where a line is needed
        arc_on_coincident_points,    // an arc asked for between two coincident turning points
        arc_too_tight,               // |R| smaller than half the chord
        arc_beyond_half_circle,      // an arc that would turn through more than 180 degrees
        arc_after_backward_segment,  // radius mode: tangent direction from a backward segment
        mirror_source_invalid,       // a mirror of a type that is not an earlier type
        turning_points_coincide,     // evaluation met a chord shorter than 0.001
        points_not_increasing,       // evaluation met points whose Z decreases
        element_radius_zero,         // an element of radius 0 in the plan angles
        offset_reaches_centre,       // a lateral offset at or beyond the centre of curvature
        no_reference_element,        // no deck element holds Z = 0
        node_out_of_range,           // an element end node outside the node table
        placement_degenerate,        // the two placement points of a tendon coincide
    };
    Kind kind;
    int owner = 0;        // geometry type, tendon group or element the fault belongs to
    int point = 0;        // first point (1-based) of the segment, or the element
    std::string message;  // GBK
};

// A value, or the problem that prevented it.
template <class T>
struct Checked {
    T value{};
    std::optional<GeometryProblem> problem;
    bool ok() const { return !problem.has_value(); }
};

// ---- Turning-point counts and single segments ----

// The point count n of a geometry type's NTURN code: 1..999 turning points with radii, 1001..1999
// turning points with central angles (code - 1000), 2001..9999 guide points (code - 2000),
// 10001..99999 converted guide points (code - 10000); 0 for every other code, negative ones too
// (a negative code names the type it mirrors).
int decode_turn_count(int code);

struct SegmentShape {
    double length = 0;
    double slope = 0;  // inclination asin(dY / length); 0 for a zero-length segment
};
SegmentShape segment_length_and_slope(float z1, float y1, float z2, float y2);

// Centre of the arc of radius r (sign convention above) from P1 to P2.
struct ArcCentre {
    double z = 0;
    double y = 0;
};
// owner and point only label the problem (|r| below half the chord, or a chord below 1.0E-9).
Checked<ArcCentre> arc_centre(float z1, float y1, float z2, float y2, float r, int owner = 0, int point = 0);

// ---- Geometry types ----

// A mirrored type: point i is point n - i + 1 of the source with Z negated and Y kept; radius i
// (i < n) is radius n - i of the source; the last radius is 0.
std::vector<TurningPoint> mirror_turning_points(std::span<const TurningPoint> source);

// A warning of the guide-point conversion (the run goes on).
struct GuideWarning {
    enum class Kind {
        radius_sign_reversed,  // the radius had the wrong sign for the bend; it was negated
        arc_overlaps_leg,      // the tangent length overran a leg; the radius was reduced
    };
    Kind kind;
    int point = 0;  // guide point j (1-based)
    float old_radius = 0;
    float new_radius = 0;
};

struct GuideConversion {
    std::vector<TurningPoint> points;  // at most 2n - 2 turning points
    std::vector<GuideWarning> warnings;
};

// Turns the guide points of geometry type `type` into turning points: at each interior guide
// point j an arc of radius R_j tangent to both legs, from the tangent point P_j - T d_in to
// P_j + T d_out with T = R_j tan(delta), delta the half deflection. The first point keeps its
// entered radius; a tangent length that overruns a leg is cut to 0.98 of the shorter leg and the
// radius reduced to match. A guide point where no arc results gives a straight turning point.
Checked<GuideConversion> turning_points_from_guide_points(int type, std::span<const TurningPoint> guide);

// The radius and angle modes of a geometry type whose processed code is `code` (the NTURN code,
// 10000 + n for a type converted from guide points): fills in the radius of every arc segment of
// points[0..n-1] and checks every arc. Angle mode (code 1001..1999): the third value of a point
// is the arc's central angle in degrees, the radius becomes (L/2) / sin(angle / 2). Radius mode:
// the first segment keeps its radius; every later arc is made tangent to the direction in which
// the line arrives, whatever radius was entered. Returns the number of turning points.
Checked<int> resolve_turning_point_radii(int type, int code, std::span<TurningPoint> points);

// Marks straight segments for the model file: |R| < 0.0001 becomes kStraightTendonRadius.
void mark_straight_segments(std::span<TurningPoint> points);

// ---- Placement and evaluation ----

struct TendonPlacement {
    float zt0 = 0, yt0 = 0;  // origin of the type's local Z axis in the bridge's Z-Y plane
    float zt1 = 0, yt1 = 0;  // a second point on that axis
    float x = 0;             // lateral offset of the tendon from the girder axis
};

// The bridge-plane point of a local point (x along the local axis, y across it); the radius
// changes sign when the local axis points towards smaller Z. `tendon` labels the problem.
Checked<TurningPoint> tendon_local_to_bridge(float x, float radius, float y, const TendonPlacement& placement,
                                             int tendon = 0);

// Reverses the points end for end; each radius moves with its segment and the last becomes 0.
void reverse_tendon_points(std::span<TurningPoint> points);

// The tension mode ITENS of a path turned end for end, the same jacks at the same places: one
// jacked at its first end (ITENS <= 0) is jacked at the reversed path's last end (1), one jacked
// at its last end (1) at the reversed path's first end (-1); both ends (2 and above) stay.
int reversed_tension_mode(int itens);

// One point of a tendon path in a member's frame, as the stage prestress computation lays the
// tendon through an element and the loss formulas walk it: abscissa x along the tendon's own axis
// (increasing from its first end), ordinate y, radius r of the segment from this point to the next
// (|r| >= kStraightTendonLimit: straight; the last point has no segment), and the plan angle phi
// (rad) of the girder axis at the point, cumulative along the tendon.
struct TendonPathPoint {
    float x = 0;
    float y = 0;
    float r = 0;
    float phi = 0;
};

// At most this many points in one tendon path.
inline constexpr int kMaxTendonPathPoints = 64;

// Reverses the path end for end as reverse_tendon_points does; each plan angle stays with its
// point.
void reverse_tendon_path(std::span<TendonPathPoint> path);

struct ElevationAt {
    double x = 0;            // the abscissa used (moved onto the end point when within 0.05 of it)
    double y = 0;            // elevation, kOutsideTendon outside the tendon
    double inclination = 0;  // kOutsideInclination outside the tendon
    bool outside = false;
};

// Which segment gives the inclination at an abscissa that falls on a turning point, where the
// path may kink (a turning point of radius 0): the one ending there (smaller Z) or the one
// starting there. Elsewhere both give the same.
enum class SegmentSide { before, after };

// Elevation and inclination of the polyline at abscissa x (points in increasing Z); on a turning
// point the inclination is the one-sided limit from `side`. Beyond 0.05 outside either end: the
// outside mark. Problems: fewer than two points, a chord below 0.001 (turning_points_coincide,
// owner = tendon, point = i of the segment i..i+1), points whose Z decreases, an arc narrower than
// its chord.
Checked<ElevationAt> tendon_elevation_at(std::span<const TurningPoint> points, double x, int tendon,
                                         SegmentSide side = SegmentSide::before);

// ---- Plan geometry of the deck line ----

// The plan angles of `tables` by `rules` (plan_angles.h), after the data checks of the input: a
// problem for the first element with an end node outside the node table or with |R| < 0.001.
Checked<PlanAngles> compute_element_plan_angles(const DeckTables& tables, const PlanAngleRules& rules);

// The order of the elements along the line, by their place, whatever their numbers: for element
// e (1-based) ahead[e - 1] is the element that continues the line towards larger Z and behind[e - 1]
// the one before it, 0 where the line ends. The element continuing e forwards is, among the
// elements with a length along Z (Z_J - Z_I > 0.0001, end nodes in the table), the one that starts
// nearest beyond e's j end (Z_I >= Z_J(e) - 0.0001); backwards, the one that ends nearest before
// e's i end. Of two that start (end) at one Z a deck element (both end nodes deck nodes) goes
// first, then the lower number.
struct DeckContinuation {
    std::vector<int> ahead, behind;
};
DeckContinuation deck_line_continuation(const DeckTables& tables);

// The deck tables with the reference element and angle of compute_element_plan_angles, and the
// elements' order along the line (deck_line_continuation of the tables; when left empty,
// locate_on_curved_line works it out at each call).
struct CurvedLine {
    DeckTables tables;
    int reference_element = 0;
    double reference_angle = 0;
    DeckContinuation continuation;
};

struct CurvedPosition {
    double distance = 0;  // the converted position, with the sign of b
    double angle = 0;     // plan angle of the line there
};

// Converts a position b measured from Z = 0 between the girder axis (flag 0: b is an axis Z,
// the result the distance along the line offset by `offset`) and the offset line (flag 1: b is a
// distance along the offset line, the result the axis Z); the two flags are inverse to each other.
// Along an element of radius R the offset line has radius R - offset. The walk goes from the
// reference element from element to element along the line (DeckContinuation), so that the
// numbering of the elements does not matter; beyond the line's last element the position stays
// at its end.
Checked<CurvedPosition> locate_on_curved_line(const CurvedLine& line, double b, double offset, int flag);

// Where a tendon point placed at the deck Z `z` (its local Z turned into the bridge's) lies on the
// curved deck: at that Z, the Z along the axis (the developed length of the deck line), beside the
// axis by the lateral offset on the line of radius R - offset; distance z and the plan angle of
// the line there. So every tendon of a type runs over the same stretch of the deck whatever its
// offset, and is (R - offset) / R as long as the axis there (prestress_losses.h). Problems those of
// locate_on_curved_line (no reference element, an offset that reaches the centre of curvature).
Checked<CurvedPosition> tendon_on_curved_line(const CurvedLine& line, double z, double offset);

// ---- A tendon group at the stations of a section ----

inline constexpr int kStations = 13;

struct SectionProfileRequest {
    int tendon = 0;                        // group number, for messages
    std::span<const TurningPoint> points;  // the type's processed turning points
    TendonPlacement placement;
    int mapping_flag = 0;              // 0: on the curved line (tendon_on_curved_line); 1: no plan angles
    const CurvedLine* line = nullptr;  // needed when mapping_flag is 0
    double cosine = 1, sine = 0;       // rotation into the frame of the stations
    int direction = 0;                 // the group's tensioning mode (reversed_tension_mode on reversal)
    std::array<double, kStations> stations{};
};

struct SectionProfile {
    std::array<float, kStations> elevation{};
    std::array<float, kStations> inclination{};
    int direction = 0;
};

// Whether a tendon takes part in the member whose 13 stations (its twelfths, ends included) carry
// an elevation where `given` is true: when at least 4 of the 11 inner stations do, or when the
// tendon is anchored inside the member, that is one end station and at least one inner station
// carry it. (A tendon that reaches a member over less than a third of its length is still there:
// left out, its anchor would move to the member's end node and the forces at that node would lose
// the tendon.) A tendon that only touches an end station belongs to the next member.
bool tendon_crosses_member(const std::array<bool, kStations>& given);

// Places the group's turning points in the bridge, on the curved line when asked,
// keeps the first and last segments at least 0.001 long in Z, rotates them into the stations'
// frame, reverses them when they run towards smaller Z, and evaluates the profile at the 13
// stations.
Checked<SectionProfile> tendon_profile_at_section(const SectionProfileRequest& request);

// The first steps of tendon_profile_at_section, which depend only on the group (not on the
// section): the turning points placed in the bridge, on the curved line when asked, with
// the end segments kept at least 0.001 long. Callers that evaluate one group at many sections work
// them out once. When plan_angles is given it receives, per point, the plan angle of the curved
// line there (rad, as tendon_on_curved_line gives it; 0 when mapping_flag is 1).
Checked<std::vector<TurningPoint>> tendon_points_in_bridge(const SectionProfileRequest& request,
                                                           std::vector<double>* plan_angles = nullptr);

// The remaining steps: rotation into the stations' frame, reversal, and the profile at the
// stations, from points that tendon_points_in_bridge gave. Uses the request's cosine, sine,
// direction, stations and tendon; its points, placement and line are not looked at.
Checked<SectionProfile> tendon_profile_from_bridge_points(std::vector<TurningPoint> points,
                                                          const SectionProfileRequest& request);

// Whether every station lies more than 0.05 beyond the ends of the tendon's points
// (tendon_points_in_bridge) turned into the stations' frame: then the profile holds the outside
// mark at every station and reports no problem, and a caller that only looks for the tendons at
// the section can pass the group over without working out the profile. False for fewer than two
// points (the profile reports them).
bool tendon_clear_of_stations(std::span<const TurningPoint> points, const SectionProfileRequest& request);

}  // namespace varl::mechanics
