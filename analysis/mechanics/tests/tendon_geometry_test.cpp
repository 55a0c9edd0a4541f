// Tendon geometry against closed forms: tangent arcs built from guide points, the radius and angle
// modes, elevations on the arcs, plan angles and positions on a circular deck line.
#include "analysis/mechanics/tendon_geometry.h"
#include "analysis/mechanics/prestress_losses.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace varl::mechanics;
using Kind = GeometryProblem::Kind;
constexpr double kTol = 1e-4;

// Distance from point (pz, py) to the line through (az, ay) with direction (dz, dy).
double distance_to_line(double pz, double py, double az, double ay, double dz, double dy) {
    return std::fabs((pz - az) * dy - (py - ay) * dz) / std::hypot(dz, dy);
}

TEST(TendonGeometry, DecodeTurnCount) {
    const int cases[][2] = {{1, 1},     {999, 999},     {1000, 0},   {1003, 3},    {1999, 999},
                            {2000, 0},  {2031, 31},     {2032, 32},  {9999, 7999}, {10000, 0},
                            {10005, 5}, {99999, 89999}, {100000, 0}, {0, 0},       {-3, 0}};
    for (const auto& c : cases) EXPECT_EQ(decode_turn_count(c[0]), c[1]) << c[0];
}

// Guide points (0,0), (10,1), (20,0) with R = 50: both legs deflect by delta = 2 atan(0.1), so
// the tangent points lie R tan(delta/2) = 5 from the middle point along each leg, and the centre
// lies R from both legs, on the bisector below the middle point.
TEST(TendonGeometry, GuidePointsGiveTangentArc) {
    const std::vector<TurningPoint> guide = {{0, 0, 0}, {10, 1, 50}, {20, 0, 0}};
    Checked<GuideConversion> conv = turning_points_from_guide_points(4, guide);
    ASSERT_TRUE(conv.ok());
    EXPECT_TRUE(conv.value.warnings.empty());
    const std::vector<TurningPoint>& p = conv.value.points;
    ASSERT_EQ(p.size(), 4u);

    const double delta = std::acos((10.0 * 10.0 - 1.0 * 1.0) / 101.0);  // angle between the legs
    const double t = 50 * std::tan(delta / 2);
    EXPECT_NEAR(t, 5.0, 1e-12);
    const double c = 10 / std::sqrt(101.0), s = 1 / std::sqrt(101.0);
    EXPECT_NEAR(p[0].z, 0, kTol);
    EXPECT_NEAR(p[1].z, 10 - t * c, kTol);
    EXPECT_NEAR(p[1].y, 1 - t * s, kTol);
    EXPECT_NEAR(p[1].r, 50, kTol);
    EXPECT_NEAR(p[2].z, 10 + t * c, kTol);
    EXPECT_NEAR(p[2].y, 1 - t * s, kTol);
    EXPECT_EQ(p[2].r, 0);
    EXPECT_NEAR(p[3].z, 20, kTol);
    EXPECT_EQ(p[3].r, 0);

    Checked<ArcCentre> centre = arc_centre(p[1].z, p[1].y, p[2].z, p[2].y, p[1].r);
    ASSERT_TRUE(centre.ok());
    EXPECT_NEAR(distance_to_line(centre.value.z, centre.value.y, 0, 0, 10, 1), 50, kTol);
    EXPECT_NEAR(distance_to_line(centre.value.z, centre.value.y, 10, 1, 10, -1), 50, kTol);
    EXPECT_NEAR(centre.value.z, 10, kTol);
    EXPECT_NEAR(centre.value.y, 1 - 50 / std::cos(delta / 2), kTol);

    // Converted types keep their points; every value on the arc lies on the circle, with the
    // tangent's inclination.
    std::vector<TurningPoint> pts = p;
    Checked<int> n = resolve_turning_point_radii(4, 10004, pts);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value, 4);
    mark_straight_segments(pts);
    const double cz = centre.value.z, cy = centre.value.y;
    for (double x : {5.1, 6.0, 8.0, 10.0, 12.5, 14.9}) {
        Checked<ElevationAt> e = tendon_elevation_at(pts, x, 7);
        ASSERT_TRUE(e.ok()) << x;
        EXPECT_NEAR(std::hypot(x - cz, e.value.y - cy), 50, kTol) << x;
        EXPECT_NEAR(e.value.inclination, std::atan(-(x - cz) / (e.value.y - cy)), kTol) << x;
    }
    for (double x : {1.0, 4.0}) {
        Checked<ElevationAt> e = tendon_elevation_at(pts, x, 7);
        EXPECT_NEAR(e.value.y, x / 10, kTol);
        EXPECT_NEAR(e.value.inclination, std::atan(0.1), kTol);
    }
}

TEST(TendonGeometry, GuidePointCorrections) {
    // A radius of the wrong sign for the bend is negated, with a warning.
    Checked<GuideConversion> sign =
        turning_points_from_guide_points(1, {{{0, 0, 0}, {10, 1, -50}, {20, 0, 0}}});
    ASSERT_TRUE(sign.ok());
    ASSERT_EQ(sign.value.warnings.size(), 1u);
    EXPECT_EQ(sign.value.warnings[0].kind, GuideWarning::Kind::radius_sign_reversed);
    EXPECT_NEAR(sign.value.points[1].r, 50, kTol);

    // A radius too large for the legs: the tangent length becomes 0.98 of the shorter leg.
    Checked<GuideConversion> big =
        turning_points_from_guide_points(2, {{{0, 0, 0}, {10, 1, 500}, {20, 0, 0}}});
    ASSERT_TRUE(big.ok());
    ASSERT_EQ(big.value.warnings.size(), 1u);
    const double t = 0.98 * std::sqrt(101.0);
    EXPECT_EQ(big.value.warnings[0].kind, GuideWarning::Kind::arc_overlaps_leg);
    EXPECT_NEAR(big.value.warnings[0].old_radius, 500, kTol);
    EXPECT_NEAR(big.value.warnings[0].new_radius, t / 0.1, 1e-3);
    EXPECT_NEAR(big.value.points[1].z, 10 - t * 10 / std::sqrt(101.0), kTol);

    // A guide point on a straight line gives a straight corner, not an arc over the next leg.
    Checked<GuideConversion> flat =
        turning_points_from_guide_points(3, {{{0, 0, 0}, {10, 0, 50}, {20, 0, 0}}});
    ASSERT_TRUE(flat.ok());
    for (const TurningPoint& tp : flat.value.points) EXPECT_EQ(tp.r, 0) << tp.z;

    // 31 guide points in a zigzag give the 60 turning points the tables hold.
    std::vector<TurningPoint> zig;
    for (int i = 0; i < 31; ++i) zig.push_back({10.0f * i, (i % 2) ? 1.0f : 0.0f, 5.0f});
    Checked<GuideConversion> many = turning_points_from_guide_points(5, zig);
    ASSERT_TRUE(many.ok());
    EXPECT_EQ(many.value.points.size(), static_cast<std::size_t>(kMaxTurningPoints));

    struct Bad {
        std::vector<TurningPoint> guide;
        Kind kind;
        int point;
    } bad[] = {
        {{{0, 0, 0}, {0, 0.00001f, 0}, {5, 0, 0}}, Kind::guide_points_coincide, 1},
        {{{0, 0, 0}, {5, 1, 10}, {5, 1, 0}}, Kind::guide_points_coincide, 2},
        {{{0, 0, 0}, {5, 1, 10}, {2, 0, 0}}, Kind::guide_leg_backwards, 2},
        {{{0, 0, 0}}, Kind::too_few_points, 1},
    };
    for (const Bad& b : bad) {
        Checked<GuideConversion> r = turning_points_from_guide_points(9, b.guide);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.problem->kind, b.kind);
        EXPECT_EQ(r.problem->owner, 9);
        EXPECT_EQ(r.problem->point, b.point);
        EXPECT_FALSE(r.problem->message.empty());
    }
}

TEST(TendonGeometry, AngleModeGivesRadiusFromCentralAngle) {
    std::vector<TurningPoint> pts = {{0, 0, 20}, {10, 2, 0}, {20, 0, 0}};
    Checked<int> n = resolve_turning_point_radii(1, 1003, pts);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value, 3);
    const double half = std::sqrt(104.0) / 2;
    EXPECT_NEAR(pts[0].r, half / std::sin(10 * std::numbers::pi / 180), kTol);
    EXPECT_EQ(pts[1].r, 0);

    std::vector<TurningPoint> over = {{0, 0, 200}, {10, 0, 0}};
    Checked<int> r = resolve_turning_point_radii(2, 1002, over);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.problem->kind, Kind::arc_beyond_half_circle);
}

TEST(TendonGeometry, RadiusModeMakesLaterArcsTangent) {
    // Straight first segment at atan(0.1), then an arc from (10,1) to (20,0) tangent to it: the
    // chord turns by alpha = 2 atan(0.1), so R = (L/2) / sin(alpha) with sin(alpha) = 0.2 / 1.01.
    std::vector<TurningPoint> pts = {{0, 0, 0}, {10, 1, 7}, {20, 0, 0}};
    Checked<int> n = resolve_turning_point_radii(1, 3, pts);
    ASSERT_TRUE(n.ok());
    EXPECT_NEAR(pts[1].r, std::sqrt(101.0) / 2 * 1.01 / 0.2, kTol);
    mark_straight_segments(pts);
    Checked<ElevationAt> start = tendon_elevation_at(pts, 10.0001, 1);
    ASSERT_TRUE(start.ok());
    EXPECT_NEAR(start.value.inclination, std::atan(0.1), 1e-3);

    // The first arc keeps its radius, which must reach across its chord.
    std::vector<TurningPoint> tight = {{0, 0, 4}, {10, 0, 0}};
    Checked<int> r = resolve_turning_point_radii(6, 2, tight);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.problem->kind, Kind::arc_too_tight);
    EXPECT_EQ(r.problem->owner, 6);
    EXPECT_EQ(r.problem->point, 1);

    // Converted guide points with a first radius too small for the first segment.
    std::vector<TurningPoint> first = {{0, 0, 1}, {10, 0, 0}};
    Checked<int> g = resolve_turning_point_radii(8, 10002, first);
    ASSERT_FALSE(g.ok());
    EXPECT_EQ(g.problem->kind, Kind::arc_too_tight);
}

TEST(TendonGeometry, ElevationEndsAndFaults) {
    std::vector<TurningPoint> pts = {{0, 0, kStraightTendonRadius}, {10, 1, kStraightTendonRadius}, {20, 1, 0}};
    Checked<ElevationAt> near_end = tendon_elevation_at(pts, 20.04, 3);
    ASSERT_TRUE(near_end.ok());
    EXPECT_FALSE(near_end.value.outside);
    EXPECT_DOUBLE_EQ(near_end.value.x, 20.0);
    EXPECT_NEAR(near_end.value.y, 1.0, 1e-9);
    Checked<ElevationAt> beyond = tendon_elevation_at(pts, 20.06, 3);
    ASSERT_TRUE(beyond.ok());
    EXPECT_TRUE(beyond.value.outside);
    EXPECT_EQ(static_cast<float>(beyond.value.y), kOutsideTendon);
    EXPECT_EQ(static_cast<float>(beyond.value.inclination), 1.5707964f);
    Checked<ElevationAt> before = tendon_elevation_at(pts, -0.04, 3);
    EXPECT_NEAR(before.value.y, 0.0, 1e-9);

    std::vector<TurningPoint> dup = {{0, 0, kStraightTendonRadius}, {5, 1, kStraightTendonRadius}, {5.0005f, 1, 0}};
    Checked<ElevationAt> z = tendon_elevation_at(dup, 5.0003, 12);
    ASSERT_FALSE(z.ok());
    EXPECT_EQ(z.problem->kind, Kind::turning_points_coincide);
    EXPECT_EQ(z.problem->owner, 12);
    EXPECT_EQ(z.problem->point, 2);

    // An arc narrower than its chord is a fault, never a NaN.
    std::vector<TurningPoint> tight = {{0, 0, 3}, {10, 0, 0}};
    Checked<ElevationAt> t = tendon_elevation_at(tight, 5, 4);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.problem->kind, Kind::arc_too_tight);
}

// On a kink (the turning points of a straight polyline rising 1 in 10, level, then falling 1 in 5)
// the inclination is the limit from the side asked for; at the path's ends and between turning
// points both sides agree.
TEST(TendonGeometry, InclinationOnAKinkIsTheLimitFromTheSideAsked) {
    std::vector<TurningPoint> pts = {{0, 0, kStraightTendonRadius},
                                     {10, 1, kStraightTendonRadius},
                                     {20, 1, kStraightTendonRadius},
                                     {25, 0, 0}};
    const double up = std::atan(0.1), down = -std::atan(0.2);
    struct Case {
        double x, before, after;
    };
    for (const Case c : {Case{0.0, up, up}, Case{5.0, up, up}, Case{10.0, up, 0.0}, Case{20.0, 0.0, down},
                         Case{25.0, down, down}, Case{25.03, down, down}}) {
        const Checked<ElevationAt> b = tendon_elevation_at(pts, c.x, 2, SegmentSide::before);
        const Checked<ElevationAt> a = tendon_elevation_at(pts, c.x, 2, SegmentSide::after);
        ASSERT_TRUE(b.ok() && a.ok()) << c.x;
        EXPECT_NEAR(b.value.inclination, c.before, 1e-12) << c.x;
        EXPECT_NEAR(a.value.inclination, c.after, 1e-12) << c.x;
        EXPECT_DOUBLE_EQ(a.value.y, b.value.y) << c.x;
    }
}

TEST(TendonGeometry, MirrorReverseAndPlacement) {
    const std::vector<TurningPoint> src = {{1, 0, 11}, {5, 2, 22}, {9, 1, 0}};
    const std::vector<TurningPoint> m = mirror_turning_points(src);
    const float expect[3][3] = {{-9, 1, 22}, {-5, 2, 11}, {-1, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m[i].z, expect[i][0]);
        EXPECT_EQ(m[i].y, expect[i][1]);
        EXPECT_EQ(m[i].r, expect[i][2]);
    }
    std::vector<TurningPoint> rev = src;
    reverse_tendon_points(rev);
    const float expect_rev[3][3] = {{9, 1, 22}, {5, 2, 11}, {1, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rev[i].z, expect_rev[i][0]);
        EXPECT_EQ(rev[i].y, expect_rev[i][1]);
        EXPECT_EQ(rev[i].r, expect_rev[i][2]);
    }
    // A tendon path reverses the same way; each plan angle stays with its point.
    std::vector<TendonPathPoint> path = {{1, 0, 11, 0.1f}, {5, 2, 22, 0.2f}, {9, 1, 0, 0.3f}};
    reverse_tendon_path(path);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(path[i].x, expect_rev[i][0]);
        EXPECT_EQ(path[i].y, expect_rev[i][1]);
        EXPECT_EQ(path[i].r, expect_rev[i][2]);
        EXPECT_EQ(path[i].phi, (std::array{0.3f, 0.2f, 0.1f})[i]);
    }

    // Local axis at 30 degrees from (2, 1): (x, y) -> origin + x (cos, sin) + y (-sin, cos).
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    TendonPlacement up{2, 1, static_cast<float>(2 + 2 * c), static_cast<float>(1 + 2 * s), 0};
    Checked<TurningPoint> b = tendon_local_to_bridge(4, 30, 0.5f, up);
    ASSERT_TRUE(b.ok());
    EXPECT_NEAR(b.value.z, 2 + 4 * c - 0.5 * s, 1e-5);
    EXPECT_NEAR(b.value.y, 1 + 4 * s + 0.5 * c, 1e-5);
    EXPECT_EQ(b.value.r, 30);
    TendonPlacement back{2, 1, -3, 1, 0};
    EXPECT_EQ(tendon_local_to_bridge(4, 30, 0.5f, back).value.r, -30);
    TendonPlacement none{2, 1, 2, 1, 0};
    Checked<TurningPoint> bad = tendon_local_to_bridge(4, 30, 0.5f, none, 17);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.problem->kind, Kind::placement_degenerate);
    EXPECT_EQ(bad.problem->owner, 17);
}

// A circular deck of radius 100 from Z = -20 to 20 in four elements of 10 (nodes 1..5).
struct CircularDeck {
    std::vector<float> node_z = {-20, -10, 0, 10, 20};
    std::vector<int> end_nodes = {1, 2, 2, 3, 3, 4, 4, 5};
    std::vector<float> radius = {100, 100, 100, 100};
    std::vector<int> deck = {1, 2, 3, 4, 5};
    DeckTables tables() const { return {node_z, end_nodes, radius, deck, 4}; }
};

TEST(TendonGeometry, PlanAnglesOfCircularDeck) {
    CircularDeck deck;
    Checked<PlanAngles> pa = compute_element_plan_angles(deck.tables(), kInputCheckPlanAngles);
    ASSERT_TRUE(pa.ok());
    // The deck turns through 0.4; its chord points at the mid angle 0.2.
    EXPECT_NEAR(pa.value.chord_angle, 0.2, 1e-9);
    for (int e = 0; e < 4; ++e) {
        EXPECT_NEAR(pa.value.theta_i[e], 0.1 * e - 0.2, 1e-6);
        EXPECT_NEAR(pa.value.theta_j[e], 0.1 * (e + 1) - 0.2, 1e-6);
    }
    EXPECT_EQ(pa.value.reference_element, 2);
    EXPECT_NEAR(pa.value.reference_angle, 0.2, 1e-9);  // 20 / 100 from the start, not reduced

    CircularDeck straight;
    straight.radius.assign(4, 1.0E20f);
    Checked<PlanAngles> st = compute_element_plan_angles(straight.tables(), kInputCheckPlanAngles);
    ASSERT_TRUE(st.ok());
    EXPECT_EQ(st.value.chord_angle, 0.0);
    EXPECT_NEAR(st.value.theta_j[3], 0.0, 1e-12);

    CircularDeck zero;
    zero.radius[2] = 0;
    Checked<PlanAngles> z = compute_element_plan_angles(zero.tables(), kInputCheckPlanAngles);
    ASSERT_FALSE(z.ok());
    EXPECT_EQ(z.problem->kind, Kind::element_radius_zero);
    EXPECT_EQ(z.problem->point, 3);
}

TEST(TendonGeometry, CurvedLinePositionsAreInverse) {
    CircularDeck deck;
    const CurvedLine line{deck.tables(), 2, 0.2, {}};
    const double x = 2, r = 100, t = 1 - x / r;
    // Along a circle of radius R the line offset by X has radius R - X: lengths scale by t.
    for (double b : {-25.0, -15.0, -10.0, -5.0, -0.5, 0.0, 0.3, 5.0, 9.999, 10.001, 19.9, 25.0}) {
        const double z = std::clamp(b, -20.0, 20.0);
        Checked<CurvedPosition> off = locate_on_curved_line(line, b, x, 0);
        ASSERT_TRUE(off.ok()) << b;
        EXPECT_NEAR(off.value.distance, z * t, 1e-9) << b;
        EXPECT_NEAR(off.value.angle, 0.2 + z / r, 1e-9) << b;
        Checked<CurvedPosition> axis = locate_on_curved_line(line, z * t, x, 1);
        ASSERT_TRUE(axis.ok()) << b;
        EXPECT_NEAR(axis.value.distance, z, 1e-9) << b;
        EXPECT_NEAR(axis.value.angle, 0.2 + z / r, 1e-9) << b;
    }

    // Mixed line: R 50 over [-10, 0], straight over [0, 10], R -80 over [10, 20], then a pier.
    std::vector<float> nz = {-10, 0, 10, 20, 20};
    std::vector<int> ends = {1, 2, 2, 3, 3, 4, 4, 5};
    std::vector<float> rad = {50, 1.0E20f, -80, 1.0E20f};
    std::vector<int> dk = {1, 2, 3, 4};
    const CurvedLine mixed{{nz, ends, rad, dk, 3}, 1, 0.0, {}};
    const double off15 = 10 + 5 * (1 + 2.0 / 80);
    Checked<CurvedPosition> f0 = locate_on_curved_line(mixed, 15, 2, 0);
    EXPECT_NEAR(f0.value.distance, off15, 1e-9);
    EXPECT_NEAR(f0.value.angle, 10 / 1.0e20 - 5.0 / 80, 1e-9);
    EXPECT_NEAR(locate_on_curved_line(mixed, off15, 2, 1).value.distance, 15, 1e-9);
    EXPECT_NEAR(locate_on_curved_line(mixed, -5, 2, 0).value.distance, -5 * 0.96, 1e-9);
    EXPECT_NEAR(locate_on_curved_line(mixed, 30, 2, 0).value.distance, 10 + 10 * 1.025, 1e-9);

    const CurvedLine nowhere{deck.tables(), 0, 0.0, {}};
    Checked<CurvedPosition> n = locate_on_curved_line(nowhere, 3, 2, 0);
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.problem->kind, Kind::no_reference_element);
    Checked<CurvedPosition> c = locate_on_curved_line(line, 3, 100, 1);
    ASSERT_FALSE(c.ok());
    EXPECT_EQ(c.problem->kind, Kind::offset_reaches_centre);
}

// The mixed line of the test above under other element numbers: the walk follows the elements'
// places, so every position is the closed form's whatever the order of the element table.
TEST(TendonGeometry, CurvedLineWalkFollowsPlacesNotNumbers) {
    // Elements by place: R 50 over [-10, 0], straight over [0, 10], R -80 over [10, 20], a pier at 20.
    const std::vector<float> nz = {-10, 0, 10, 20, 20};
    const std::array<std::array<int, 2>, 4> ends_by_place = {{{1, 2}, {2, 3}, {3, 4}, {4, 5}}};
    const std::array<float, 4> radius_by_place = {50, 1.0E20f, -80, 1.0E20f};
    const std::vector<int> dk = {1, 2, 3, 4};
    // number[k]: the element number of the element in place k.
    for (const std::array<int, 4>& number :
         {std::array<int, 4>{1, 2, 3, 4}, std::array<int, 4>{3, 2, 1, 4}, std::array<int, 4>{2, 3, 1, 4},
          std::array<int, 4>{4, 3, 2, 1}, std::array<int, 4>{2, 4, 3, 1}}) {
        std::vector<int> ends(8);
        std::vector<float> rad(4);
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t e = static_cast<std::size_t>(number[k] - 1);
            ends[2 * e] = ends_by_place[k][0];
            ends[2 * e + 1] = ends_by_place[k][1];
            rad[e] = radius_by_place[k];
        }
        const DeckTables tables{nz, ends, rad, dk, 3};
        const DeckContinuation order = deck_line_continuation(tables);
        const std::string case_name = "numbers " + std::to_string(number[0]) + std::to_string(number[1]) +
                                      std::to_string(number[2]) + std::to_string(number[3]);
        EXPECT_EQ(order.ahead[static_cast<std::size_t>(number[0] - 1)], number[1]) << case_name;
        EXPECT_EQ(order.ahead[static_cast<std::size_t>(number[2] - 1)], 0) << case_name;  // the pier has no length
        EXPECT_EQ(order.behind[static_cast<std::size_t>(number[2] - 1)], number[1]) << case_name;
        EXPECT_EQ(order.behind[static_cast<std::size_t>(number[0] - 1)], 0) << case_name;
        for (const bool prepared : {true, false}) {
            CurvedLine line{tables, number[0], 0.0, {}};
            if (prepared) line.continuation = order;
            const double off15 = 10 + 5 * (1 + 2.0 / 80);
            Checked<CurvedPosition> f0 = locate_on_curved_line(line, 15, 2, 0);
            ASSERT_TRUE(f0.ok()) << case_name;
            EXPECT_NEAR(f0.value.distance, off15, 1e-9) << case_name;
            EXPECT_NEAR(f0.value.angle, -5.0 / 80, 1e-9) << case_name;
            EXPECT_NEAR(locate_on_curved_line(line, off15, 2, 1).value.distance, 15, 1e-9) << case_name;
            EXPECT_NEAR(locate_on_curved_line(line, 30, 2, 0).value.distance, 10 + 10 * 1.025, 1e-9) << case_name;
            // Backwards from an origin in the straight element, into the arc of R 50.
            line.reference_element = number[1];
            EXPECT_NEAR(locate_on_curved_line(line, -5, 2, 0).value.distance, -5 * 0.96, 1e-9) << case_name;
        }
    }
}

TEST(TendonGeometry, ProfileAtSectionPlacesMapsAndReverses) {
    // A sag of R 50 through guide points (0,0), (10,-1), (20,0), placed with its local axis
    // pointing towards smaller Z from (30, 2): bridge Y(Z) = 2 - y(30 - Z), a hog of R 50.
    Checked<GuideConversion> conv =
        turning_points_from_guide_points(1, {{{0, 0, 0}, {10, -1, -50}, {20, 0, 0}}});
    ASSERT_TRUE(conv.ok());
    std::vector<TurningPoint> pts = conv.value.points;
    mark_straight_segments(pts);
    SectionProfileRequest rq;
    rq.tendon = 5;
    rq.points = pts;
    rq.placement = {30, 2, 0, 2, 0};
    rq.mapping_flag = 1;
    rq.direction = 1;
    for (int k = 0; k < kStations; ++k) rq.stations[k] = 8 + 2.0 * k;  // 8 .. 32
    Checked<SectionProfile> prof = tendon_profile_at_section(rq);
    ASSERT_TRUE(prof.ok());
    EXPECT_EQ(prof.value.direction, -1);
    const double lowest = -1 + 50 * (std::sqrt(1.01) - 1);   // local sag bottom at x = 10
    EXPECT_NEAR(prof.value.elevation[6], 2 - lowest, kTol);  // Z = 20
    EXPECT_NEAR(prof.value.inclination[6], 0, kTol);
    EXPECT_NEAR(prof.value.elevation[1], 2, kTol);                   // Z = 10, local x = 20
    EXPECT_NEAR(prof.value.elevation[10], 2 - (-0.2), kTol);         // Z = 28, local x = 2
    EXPECT_NEAR(prof.value.inclination[10], -std::atan(0.1), kTol);  // dY/dZ = y'(30 - Z)
    EXPECT_EQ(prof.value.elevation[0], kOutsideTendon);              // Z = 8
    EXPECT_EQ(prof.value.elevation[12], kOutsideTendon);             // Z = 32

    // Laid on the circular deck with the tendon 2 off the axis: a straight tendon whose points lie
    // at Z -10 and 10 stays over the deck's Z there, whatever its offset.
    CircularDeck deck;
    const CurvedLine line{deck.tables(), 2, 0.2, {}};
    std::vector<TurningPoint> straight = {{-10.0f, -0.98f, kStraightTendonRadius}, {10.0f, 0.98f, 0}};
    SectionProfileRequest mq;
    mq.points = straight;
    mq.placement = {0, 0, 1, 0, 2};
    mq.mapping_flag = 0;
    mq.line = &line;
    for (int k = 0; k < kStations; ++k) mq.stations[k] = -12 + 2.0 * k;  // -12 .. 12
    Checked<SectionProfile> mp = tendon_profile_at_section(mq);
    ASSERT_TRUE(mp.ok());
    EXPECT_EQ(mp.value.elevation[0], kOutsideTendon);
    EXPECT_NEAR(mp.value.elevation[1], -0.98, 1e-5);  // Z = -10
    EXPECT_NEAR(mp.value.elevation[8], 0.392, 1e-5);  // Z = 4
    EXPECT_NEAR(mp.value.elevation[11], 0.98, 1e-5);  // Z = 10

    // First two points closer than 0.001 in Z are moved 0.001 apart, towards the third.
    std::vector<TurningPoint> steep = {{0, 0, kStraightTendonRadius}, {0.0002f, 1, kStraightTendonRadius}, {10, 1, 0}};
    SectionProfileRequest sq;
    sq.points = steep;
    sq.placement = {0, 0, 1, 0, 0};
    sq.mapping_flag = 1;
    for (int k = 0; k < kStations; ++k) sq.stations[k] = 0.0005 + k;
    Checked<SectionProfile> sp = tendon_profile_at_section(sq);
    ASSERT_TRUE(sp.ok());
    EXPECT_NEAR(sp.value.elevation[0], 0.5, 1e-3);
}

// A straight tendon from Z 10 to 20 (Y 0 to 1), the stations' frame turned by 30 degrees (Z' =
// Z cos 30 + Y sin 30: ends at 8.6603 and 17.8205) or, in the last case, by 180 degrees (Z' = -Z:
// the points run towards smaller Z' and are taken reversed, ends at -20 and -10). Stations
// 0.1 apart from `first`: clear when all lie more than 0.05 beyond both ends, and then every
// station of the profile is the outside mark; otherwise some station carries an elevation.
TEST(TendonGeometry, ClearOfStationsByTheTurnedEnds) {
    const std::vector<TurningPoint> pts = {{10, 0, kStraightTendonRadius}, {20, 1, 0}};
    const double c30 = std::cos(std::numbers::pi / 6), s30 = 0.5;
    struct Case {
        double cosine, sine, first;
        bool clear;
    };
    const Case cases[] = {
        {c30, s30, 17.88, true},            // first station 0.06 past the far end
        {c30, s30, 17.86, false},           // 0.04 past it: inside the tolerance
        {c30, s30, 8.6103 - 1.3, true},     // last station (first + 1.2) 0.1 short of near end - 0.05
        {c30, s30, 8.6103 - 1.2 + 0.02, false},
        {c30, s30, 12.0, false},            // the stations lie on the tendon
        {-1, 0, -21.5, true},               // reversed: the last station -20.3, before -20.05
        {-1, 0, -21.2, false},              // the last station -20.0, on the tendon
        {-1, 0, 12.0, true},                // the unturned range of Z means nothing here
    };
    for (const Case& c : cases) {
        SectionProfileRequest rq;
        rq.points = pts;
        rq.cosine = c.cosine;
        rq.sine = c.sine;
        for (int k = 0; k < kStations; ++k) rq.stations[k] = c.first + 0.1 * k;
        EXPECT_EQ(tendon_clear_of_stations(pts, rq), c.clear) << c.cosine << " " << c.first;
        Checked<SectionProfile> p = tendon_profile_from_bridge_points(pts, rq);
        ASSERT_TRUE(p.ok());
        bool all_outside = true;
        for (float y : p.value.elevation) all_outside = all_outside && y == kOutsideTendon;
        EXPECT_EQ(all_outside, c.clear) << c.cosine << " " << c.first;
    }
    EXPECT_FALSE(tendon_clear_of_stations(std::vector<TurningPoint>{{10, 0, 0}}, SectionProfileRequest{}));
}

// Which of a member's 13 stations carry the tendon, as a string of 13 marks ('x' given).
TEST(TendonCrossesMember, ByTheStationsItReaches) {
    struct Case {
        const char* stations;
        bool crosses;
    };
    const Case cases[] = {
        {"xxxxxxxxxxxxx", true},   // through the member
        {"....xxxxxxxxx", true},   // anchored a third in
        {"..........xxx", true},   // anchored 0.5 of 3 m before end j: two inner stations
        {"xxx..........", true},   // the same at end i
        {"............x", false},  // only touching end j: the tendon belongs to the next member
        {"x............", false},
        {"...xxx.......", false},  // short and inside the member, no end reached
        {"...xxxx......", true},   // four inner stations
        {".............", false},
    };
    for (const Case& c : cases) {
        std::array<bool, kStations> given{};
        for (int k = 0; k < kStations; ++k) given[static_cast<std::size_t>(k)] = c.stations[k] == 'x';
        EXPECT_EQ(tendon_crosses_member(given), c.crosses) << c.stations;
    }
}


// One side of the curve for the tendons: R > 0 puts the centre on the side of +X, and a tendon at X
// runs on the radius R - X. A level tendon beside the axis of a deck of radius R from Z = -20 to 20
// (the plan turning 40 / R), placed from end to end, lies over the deck's Z, turns with the axis, is
// 40 (R - X) / R long, and loses by friction sigma_k (1 - exp(-(mu 40 / |R| + k 40 (R - X) / R))),
// the same turning angle on either web. The mirror in plan (X and R both of the other sign) gives
// the same figures.
TEST(TendonGeometry, ATendonBesideTheAxisRunsOnTheRadiusRMinusX) {
    const double length = 40;
    const TendonFriction steel{1395.0, 0.25, 0.0015, 0.0, 1.95e5};
    for (const double r : {100.0, -100.0}) {
        CircularDeck deck;
        deck.radius.assign(4, static_cast<float>(r));
        Checked<PlanAngles> pa = compute_element_plan_angles(deck.tables(), kInputCheckPlanAngles);
        ASSERT_TRUE(pa.ok());
        const CurvedLine line{deck.tables(), pa.value.reference_element, pa.value.reference_angle,
                              deck_line_continuation(deck.tables())};
        for (const double x : {-4.0, 0.0, 4.0}) {
            SCOPED_TRACE("R = " + std::to_string(r) + ", X = " + std::to_string(x));
            const double own = length * (r - x) / r;
            std::vector<TendonPathPoint> path;
            for (const double z : {-20.0, 0.0, 20.0}) {
                Checked<CurvedPosition> at = tendon_on_curved_line(line, z, x);
                ASSERT_TRUE(at.ok());
                EXPECT_EQ(at.value.distance, z) << "the tendon lies over the deck's Z";
                EXPECT_NEAR(at.value.angle, pa.value.reference_angle + z / r, 1e-9);
                path.push_back({static_cast<float>(at.value.distance), 1.0f, kStraightTendonRadius,
                                static_cast<float>(at.value.angle)});
            }
            const TendonPlanPosition pos{x, r};
            const double inf = std::numeric_limits<double>::infinity();
            EXPECT_NEAR(tendon_path_length(path, 0, inf, 0, pos), own, 1e-4);
            const double want = 1395.0 * (1 - std::exp(-(0.25 * length / std::fabs(r) + 0.0015 * own)));
            EXPECT_NEAR(tendon_end_loss(EndLoss::friction, path, path.back().x, 1.0, steel, pos, false), want,
                        1e-5 * want);
        }
    }
    // Anchorage draw-in with reverse friction: a curve and its mirror in plan give one loss.
    const TendonFriction slipping{1395.0, 0.25, 0.0015, 0.006, 1.95e5};
    auto draw_in = [&](double r, double x) {
        const std::vector<TendonPathPoint> path = {{0, 1, kStraightTendonRadius, 0},
                                                   {40, 1, kStraightTendonRadius, static_cast<float>(40 / r)}};
        return tendon_end_loss(EndLoss::anchorage, path, 1.0, 1.0, slipping, TendonPlanPosition{x, r}, false);
    };
    EXPECT_GT(draw_in(100, 4), 0.0);
    EXPECT_NEAR(draw_in(100, 4), draw_in(-100, -4), 1e-9);
    EXPECT_NEAR(draw_in(100, -4), draw_in(-100, 4), 1e-9);
}

}  // namespace
