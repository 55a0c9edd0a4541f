// Tendon paths along the members and the tendons' equivalent loads, against the geometry of arcs
// and lines and against beam theory (small girders assembled and solved with the fem library).
//
// The model's vertical axis Y is the direction of the member term v; an eccentricity is the
// distance of the tendon from the member axis towards -Y (e = y_axis - y_tendon).
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/fem/tests/fem_structure.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/static/end_forces.h"
#include "analysis/static/stage_prestress.h"
#include "analysis/static/tendon_loads.h"

namespace varl::staged {
namespace {

using files::ModelTurningPoint;
constexpr float kStraight = 1.0e12f;
constexpr double kE = 3.45e7, kG = 1.4375e7, kIx = 4.21;
constexpr int kTendon = 7;
enum { N, QX, MY, QY, MX, B1, MD, B2, MZ };       // load components
enum { W, U, TY, V, TX, W2, KZ, W1, TZ };         // node terms
enum { RU, RV };                                  // support components

// Builds the path of a tendon of the given type points and placement, without the curved line.
TendonPath path_of(const std::vector<ModelTurningPoint>& pts, mechanics::TendonPlacement pl,
                   int direction = 0, const PointValues* stations = nullptr) {
    TendonPathRequest r;
    r.tendon = kTendon;
    r.points = pts;
    r.placement = pl;
    r.direction = direction;
    r.mapping_flag = 1;
    r.stations = stations;
    return build_tendon_path(r);
}

// The message of the RunStop that fn throws ("" when it throws none).
template <class Fn>
std::string stop_message(Fn&& fn) {
    try {
        fn();
    } catch (const RunStop& s) {
        return s.message;
    }
    return "";
}

// ---- Paths ---------------------------------------------------------------------------------------

TEST(TendonPath, AxisAgainstTheGirderNegatesRadiiAndTurnsThePath) {
    // An arc of radius 50 over a 20 m chord bulging towards local -y, placed with its own axis
    // pointing towards smaller Z from (100, 2): the bridge points are (100, 2) and (80, 2), the arc
    // bulges towards +Y, sagitta f = R - sqrt(R^2 - 10^2) = 1.010205 at Z = 90.
    const std::vector<ModelTurningPoint> pts = {{0, 0, -50}, {20, 0, kStraight}};
    const PointValues st = element_twelfths(80.0, 20.0);
    const TendonPath p = path_of(pts, {100, 2, 90, 2, 0}, 1, &st);
    ASSERT_EQ(p.points.size(), 2u);
    EXPECT_FLOAT_EQ(p.points[0].z, 80.0f);
    EXPECT_FLOAT_EQ(p.points[1].z, 100.0f);
    EXPECT_FLOAT_EQ(p.points[0].r, 50.0f);
    EXPECT_EQ(p.points[1].r, 0.0f);
    EXPECT_EQ(p.direction, -1);
    const double f = 50.0 - std::sqrt(2500.0 - 100.0);
    EXPECT_NEAR(p.ordinate[6], 2.0 + f, 1e-5);
    // The inclination at the chord's ends: +-asin(10/50), rising from 80 to the crest.
    EXPECT_NEAR(p.angle[0], std::asin(0.2), 1e-5);
    EXPECT_NEAR(p.angle[12], -std::asin(0.2), 1e-5);
    EXPECT_NEAR(p.angle[6], 0.0, 1e-5);
}

TEST(TendonPath, PointsWithinFiveCentimetresOfAnEndTakeTheEnd) {
    const std::vector<ModelTurningPoint> pts = {{0, 0.4f, kStraight}, {10, 0.9f, kStraight}};
    const TendonPath p = path_of(pts, {5, 0, 6, 0, 0});  // from Z = 5 to 15
    struct Case {
        double x;
        bool absent;
        double y;
    };
    const Case cases[] = {{4.96, false, 0.4}, {4.94, true, kTendonAbsent},
                          {15.04, false, 0.9}, {15.06, true, kTendonAbsent}};
    for (const Case& c : cases) {
        const TendonOrdinate o = tendon_ordinate_at(c.x, p, kTendon);
        EXPECT_EQ(o.absent, c.absent) << c.x;
        EXPECT_NEAR(o.ordinate, c.y, 1e-5 * std::fabs(c.y)) << c.x;
        if (c.absent) {
            EXPECT_NEAR(o.angle, std::numbers::pi / 2, 1e-6) << c.x;
        }
    }
}

TEST(TendonPath, EndPointsCloserThanOneMillimetreAreMovedApart) {
    // Second point 0.4 mm after the first and second-last 0.2 mm before the last: each moves to
    // 1 mm from its end point, on the side of the point beyond it.
    const std::vector<ModelTurningPoint> pts = {
        {0, 0, kStraight}, {0.0004f, 0.3f, kStraight}, {10, 0.3f, kStraight}, {10.0002f, 0, kStraight}};
    const TendonPath p = path_of(pts, {0, 0, 1, 0, 0});
    ASSERT_EQ(p.points.size(), 4u);
    EXPECT_NEAR(p.points[1].z, 0.001, 1e-6);
    EXPECT_NEAR(p.points[2].z, 10.0002 - 0.001, 1e-5);
}

TEST(TendonPath, ZeroLengthSegmentStopsWithTheTendonAndItsPoints) {
    const std::vector<ModelTurningPoint> pts = {{5, 1, kStraight}, {5.0005f, 1, kStraight}};
    const TendonPath p = path_of(pts, {0, 0, 1, 0, 0});
    const std::string msg = stop_message([&] { tendon_ordinate_at(5.0003, p, kTendon); });
    std::istringstream lines(msg);
    std::string l1, l2, l3;
    std::getline(lines, l1);
    std::getline(lines, l2);
    std::getline(lines, l3);
    EXPECT_NE(l1.find("  Error! Length of segment of tendon zero"), std::string::npos) << msg;
    ASSERT_NE(l2.find("  istel="), std::string::npos) << msg;
    ASSERT_NE(l3.find("   iturn1,iturn2"), std::string::npos) << msg;
    int tendon = 0, a = 0, b = 0;
    std::istringstream(l2.substr(l2.find('=') + 1)) >> tendon;
    std::istringstream(l3.substr(l3.find("iturn2") + 6)) >> a >> b;
    EXPECT_EQ(tendon, kTendon);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(TendonPath, ArcNarrowerThanItsChordStopsNamingTendonAndPoints) {
    // Radius 4 cannot span a 10 m chord.
    const std::vector<ModelTurningPoint> pts = {{0, 0, kStraight}, {1, 0, 4}, {11, 0, kStraight}};
    const TendonPath p = path_of(pts, {0, 0, 1, 0, 0});
    const std::string msg = stop_message([&] { tendon_ordinate_at(6.0, p, kTendon); });
    EXPECT_NE(msg.find("钢筋7"), std::string::npos) << msg;
    EXPECT_NE(msg.find("2--3"), std::string::npos) << msg;
}

TEST(TendonPath, HalfCircleStaysOnItsCircleWithoutNaN) {
    // R = -5 over a 10 m chord: a half circle below the chord, y = -sqrt(25 - (x - 5)^2). Its
    // centre lies on the chord, where rounding may put the points just outside the circle.
    const std::vector<ModelTurningPoint> pts = {{0, 0, -5}, {10, 0, kStraight}};
    const PointValues st = element_twelfths(0.0, 10.0);
    const TendonPath p = path_of(pts, {0, 0, 1, 0, 0}, 0, &st);
    for (int k = 0; k < kTendonPoints; ++k) {
        const double x = st[k];
        EXPECT_NEAR(p.ordinate[k], -std::sqrt(std::max(0.0, 25.0 - (x - 5) * (x - 5))), 2e-3) << x;
        EXPECT_TRUE(std::isfinite(p.angle[k])) << x;
        EXPECT_LE(std::fabs(p.angle[k]), std::numbers::pi / 2 + 1e-6) << x;
    }
    EXPECT_NEAR(p.angle[6], 0.0, 1e-5);
}

TEST(TendonPath, CurvedGirderPutsTheTendonOnItsOffsetLine) {
    // A girder of plan radius 100 m in four 10 m elements from Z = 0. A tendon 2 m towards the
    // centre of curvature placed from Z = 0 to 20 follows a line of radius 98 m over that stretch of
    // the deck (19.6 m of its own): its points stay at the deck's Z, and the plan angle turns by
    // 20/100 = 19.6/98 = 0.2 rad on the way.
    model::BridgeModel m;
    for (int k = 0; k <= 4; ++k) m.sections.node_zy.push_back({10.0f * k, 0.0f});
    for (int k = 1; k <= 4; ++k) {
        m.elements.end_nodes.push_back({k, k + 1});
        m.elements.radii.push_back(100.0f);
    }
    m.nodes.deck_nodes = {1, 2, 3, 4, 5};
    std::vector<model::PlanGeometryProblem> problems;
    const model::PlanGeometry plan = model::compute_plan_angles(
        {m.sections.node_zy, m.elements.end_nodes, m.elements.radii, m.nodes.deck_nodes}, problems);
    ASSERT_TRUE(problems.empty());
    const TendonDeckLine deck(m, plan);

    const std::vector<ModelTurningPoint> pts = {{0, 0.5f, kStraight}, {20.0f, 0.5f, kStraight}};
    TendonPathRequest r;
    r.tendon = kTendon;
    r.points = pts;
    r.placement = {0, 0, 1, 0, 2};
    r.mapping_flag = 0;
    r.line = &deck.line();
    const TendonPath p = build_tendon_path(r);
    ASSERT_EQ(p.points.size(), 2u);
    EXPECT_NEAR(p.points[1].z, 20.0, 1e-4);
    ASSERT_EQ(p.plan_angle.size(), 2u);
    EXPECT_NEAR(p.plan_angle[1] - p.plan_angle[0], 0.2, 1e-6);
}

TEST(TendonPath, RequestOutsideTheTendonTableStops) {
    files::ModelTendons t;
    t.nstlg = 1;
    t.nstlm = 1;
    t.types = {{{0, 0, kStraight}, {10, 0, kStraight}}};
    t.groups = {{1, 1, 12, 2, 9, 1, 0, 3, 0.5f, 4, 0.5f, 1.5f}, {2, 1, 12, 2, 9, 0, 0, 0, 0, 1, 0, 0}};
    for (int tendon : {0, 2, 3}) EXPECT_NE(stop_message([&] { tendon_path_request(t, tendon); }), "") << tendon;
    const TendonPathRequest r = tendon_path_request(t, 1);
    EXPECT_EQ(r.points.size(), 2u);
    EXPECT_EQ(r.direction, 1);
    EXPECT_EQ(r.placement.zt0, 3.0f);
    EXPECT_EQ(r.placement.x, 1.5f);
}

// ---- Equivalent loads on one member ----------------------------------------------------------------

ElementTendonFrame straight_frame(double L) {
    ElementTendonFrame f;
    f.length = L;
    f.run = L;
    f.x = element_twelfths(0.0, L);
    return f;
}

// A tendon of constant force P whose eccentricity and inclination at x are given.
template <class Ecc, class Angle>
TendonInElement tendon_along(const ElementTendonFrame& f, double P, Ecc ecc, Angle angle) {
    TendonInElement t;
    for (int k = 0; k < kTendonPoints; ++k) {
        t.eccentricity[k] = ecc(f.x[k]);
        t.angle[k] = angle(f.x[k]);
    }
    t.force_i = t.force_j = P;
    return t;
}

// Sum of component c over the sub-segment columns.
double segment_sum(const ElementPrestressLoads& l, int c) {
    double s = 0;
    for (int k = 2; k < 14; ++k) s += l.table[k][c];
    return s;
}

TEST(TendonLoads, StraightTendonAtConstantEccentricityGivesEndMomentsOnly) {
    const double P = 3000, e = 0.45, L = 12;
    const ElementTendonFrame f = straight_frame(L);
    ElementPrestressLoads l;
    tendon_equivalent_loads(tendon_along(f, P, [&](double) { return e; }, [](double) { return 0.0; }), f, l);
    EXPECT_NEAR(l.table[0][N], P, 1e-9);
    EXPECT_NEAR(l.table[0][MX], P * e, 1e-9);
    EXPECT_NEAR(l.table[1][N], -P, 1e-9);
    EXPECT_NEAR(l.table[1][MX], -P * e, 1e-9);
    for (int k = 2; k < 14; ++k)
        for (int c = 0; c < 9; ++c) EXPECT_NEAR(l.table[k][c], 0.0, 1e-9) << k << ' ' << c;
    for (double v : l.F) EXPECT_EQ(v, 0.0);
}

TEST(TendonLoads, SlopedStraightSegmentGivesTheVerticalComponentAtItsAnchors) {
    // From y = 0.2 at end i to y = -0.3 at end j over 10 m: inclination a = atan(-0.05).
    const double P = 2500, L = 10, a = std::atan2(-0.5, 10.0);
    const ElementTendonFrame f = straight_frame(L);
    ElementPrestressLoads l;
    tendon_equivalent_loads(
        tendon_along(f, P, [](double x) { return -(0.2 - 0.05 * x); }, [&](double) { return a; }), f, l);
    EXPECT_NEAR(l.table[0][QY], P * std::sin(a), 1e-9);
    EXPECT_NEAR(l.table[1][QY], -P * std::sin(a), 1e-9);
    EXPECT_NEAR(l.table[0][N], P * std::cos(a), 1e-9);
    EXPECT_NEAR(l.table[0][MX], -0.2 * P * std::cos(a), 1e-9);
    EXPECT_NEAR(l.table[1][MX], -0.3 * P * std::cos(a), 1e-9);
    // Along a straight tendon of constant force the concrete takes no load; the anchors balance.
    for (int c : {N, QY}) EXPECT_NEAR(segment_sum(l, c), 0.0, 1e-9);
}

TEST(TendonLoads, CircularArcPressesUniformlyWithForceOverRadius) {
    // Arc of radius R over the member, lowest at mid-length: y = yc - sqrt(R^2 - (x - L/2)^2),
    // inclination asin((x - L/2)/R). Each sub-segment carries (P/R) L/12 towards the centre (+Y),
    // and each anchor P sin(a_end) = -P L/(2R) the other way.
    const double P = 4000, L = 30, R = 187.5;
    const double yc = std::sqrt(R * R - L * L / 4);
    const ElementTendonFrame f = straight_frame(L);
    ElementPrestressLoads l;
    tendon_equivalent_loads(tendon_along(
                                f, P, [&](double x) { return std::sqrt(R * R - (x - L / 2) * (x - L / 2)) - yc; },
                                [&](double x) { return std::asin((x - L / 2) / R); }),
                            f, l);
    for (int k = 2; k < 14; ++k) EXPECT_NEAR(l.table[k][QY], P / R * L / 12, 1e-9 * P) << k;
    EXPECT_NEAR(l.table[0][QY], -P * L / (2 * R), 1e-9 * P);
    EXPECT_NEAR(l.table[1][QY], -P * L / (2 * R), 1e-9 * P);
    EXPECT_NEAR(segment_sum(l, N) + l.table[0][N] + l.table[1][N], 0.0, 1e-9 * P);
}

TEST(TendonLoads, CurvedGirderTakesTheLateralPressureOfTheTurningTendon) {
    // A straight-in-elevation tendon in a member of plan radius 80 m turns through L/Re: its
    // lateral pressure sums to P L/Re; a straight member takes none.
    const double P = 3000, L = 8;
    for (double Re : {80.0, fem::kStraightRadius}) {
        ElementTendonFrame f = straight_frame(L);
        f.plan_radius = Re;
        ElementPrestressLoads l;
        tendon_equivalent_loads(tendon_along(f, P, [](double) { return 0.3; }, [](double) { return 0.0; }), f, l);
        EXPECT_NEAR(segment_sum(l, QX), P * L / Re, 1e-9 * P) << Re;
    }
}

TEST(TendonLoads, AnchorInsideTheMemberCarriesTheTendonForce) {
    // A straight tendon at e = 0.3 that starts (or ends) 3.5 m from end i of a 12 m member. The
    // anchor's load, interpolated into the member's terms, sums to the tendon force on the axial
    // terms (the axial shape functions sum to 1); the other end balances it; the end without the
    // tendon gets nothing.
    const double P = 2000, L = 12, xa = 3.5, e = 0.3;
    const ElementTendonFrame f = straight_frame(L);
    for (bool start : {true, false}) {
        TendonInElement t = tendon_along(
            f, P,
            [&](double x) { return (start ? x >= xa : x <= xa) ? e : mechanics::kNotReachedEccentricity; },
            [](double) { return 0.0; });
        (start ? t.start : t.end) = TendonAnchor{xa, e, 0.0};
        ElementPrestressLoads l;
        tendon_equivalent_loads(t, f, l);
        const double axial = l.F[0] + l.F[14] + l.F[23];
        EXPECT_NEAR(axial, start ? P : -P, 1e-9 * P) << start;
        const int anchored_end = start ? 0 : 1, other = 1 - anchored_end;
        for (int c = 0; c < 9; ++c) EXPECT_EQ(l.table[anchored_end][c], 0.0) << start << ' ' << c;
        EXPECT_NEAR(l.table[other][N], start ? -P : P, 1e-9 * P) << start;
        for (int c = 0; c < 9; ++c) EXPECT_NEAR(segment_sum(l, c), 0.0, 1e-9 * P) << start << ' ' << c;
    }
}

TEST(TendonLoads, SubSegmentWithoutTheTendonGivesNothing) {
    // A tendon that reaches neither end nor is anchored in the member: no load and no NaN.
    const ElementTendonFrame f = straight_frame(10);
    TendonInElement t = tendon_along(
        f, 1000, [](double x) { return x > 4 && x < 6 ? 0.2 : mechanics::kNotReachedEccentricity; },
        [](double) { return std::numbers::pi / 2; });
    ElementPrestressLoads l;
    tendon_equivalent_loads(t, f, l);
    for (const LoadComponents& col : l.table)
        for (double v : col) EXPECT_TRUE(std::isfinite(v));
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(l.table[0][c], 0.0);
        EXPECT_EQ(l.table[1][c], 0.0);
    }
}

// ---- Girders solved with the tendon loads -----------------------------------------------------------

// A straight girder of n equal members along Z from 0 to `length`, supports at the given nodes
// (the first one fixed along the axis).
fem::test::ModelData girder(double length, int n, std::vector<int> supported) {
    fem::test::ModelData d = fem::test::member_chain(length, n, 1);
    d.materials = {{static_cast<float>(kE), static_cast<float>(kG), 0.0f}};
    fem::SectionType s;
    s.p = {6.52f, static_cast<float>(kIx), 25.3f, 8.14f, 0.9f, 1.6f, 2.1f, 0.45f, 1.6f, 0.31f, 0.12f};
    d.sections = {s};
    d.counts = {1, 1, 1, 0, 0};
    fem::SupportType fixed, free;
    for (int c : {W, U, V, TZ}) fixed.k[c] = 1.0e13f;
    for (int c : {U, V, TZ}) free.k[c] = 1.0e13f;
    d.support_types = {fixed, free};
    for (std::size_t k = 0; k < supported.size(); ++k) d.supports.push_back({supported[k], 1, 99, k == 0 ? 1 : 2});
    return d;
}

// What the prestress computation does for a tendon of constant force P in every member: the
// points' eccentricities below the chord of the member's end nodes, anchors where the path ends
// inside a member, the loads gathered and assembled.
struct TendonLoading {
    std::vector<fem::ForceRecord> forces;
    std::vector<std::array<float, 18>> end_records;
    std::vector<ElementPrestressLoads> gathered;  // per member, before assembly
};

TendonLoading apply_tendon(const fem::Model& model, const TendonPath& path, double P, std::span<double> load,
                           std::span<const int> id, fem::ElementWork& w, fem::ElementFiles& files) {
    TendonLoading out;
    out.forces.resize(model.elements.size());
    out.end_records.resize(model.elements.size());
    out.gathered.resize(model.elements.size());
    for (int e = 1; e <= model.nelem(); ++e) {
        const fem::Element& el = model.element(e);
        const fem::Node& ni = model.node(el.i, "i");
        const ElementTendonFrame f = element_tendon_frame(e, model);
        const MemberChord chord = member_chord(e, model, f);
        auto ecc = [&](double x, double y) { return chord.eccentricity(x, y); };
        const PointValues st = member_stations(ni.z, f);
        TendonInElement t;
        int reached = 0;
        for (int k = 0; k < kTendonPoints; ++k) {
            const TendonOrdinate o = tendon_ordinate_at(st[k], path, kTendon, station_side(k));
            t.eccentricity[k] = o.absent ? mechanics::kNotReachedEccentricity : ecc(f.x[k], o.ordinate);
            t.angle[k] = o.angle;
            reached += o.absent ? 0 : 1;
        }
        if (reached == 0) continue;
        auto anchor = [&](const mechanics::TurningPoint& p) {
            const TendonOrdinate o = tendon_ordinate_at(p.z, path, kTendon);
            const double x = chord.abscissa(p.z);
            return TendonAnchor{x, ecc(x, o.ordinate), o.angle};
        };
        if (t.eccentricity[0] > mechanics::kNotReachedLimit &&
            t.eccentricity[12] < mechanics::kNotReachedLimit)
            t.start = anchor(path.points.front());
        if (t.eccentricity[12] > mechanics::kNotReachedLimit &&
            t.eccentricity[0] < mechanics::kNotReachedLimit)
            t.end = anchor(path.points.back());
        t.force_i = t.force_j = P;
        ElementPrestressLoads& l = out.gathered[static_cast<std::size_t>(e - 1)];
        tendon_equivalent_loads(t, f, l);
        ElementPrestressLoads consumed = l;
        assemble_element_prestress_loads(e, consumed, f, false, 1, {load, id, out.forces},
                                         out.end_records[static_cast<std::size_t>(e - 1)], model, w, files);
    }
    return out;
}

TEST(TendonGirder, CircularArcCambersASimpleSpanAsAUniformLoadForceOverRadius) {
    // 30 m simple span, tendon on an arc of R = 187.5 m through the axis at both supports, sag
    // L^2/(8R) = 0.6 m towards -Y: it acts as the uniform load P/R towards +Y, midspan camber
    // 5 (P/R) L^4 / (384 E I).
    const double L = 30, R = 187.5, P = 5000;
    const fem::test::ModelData d = girder(L, 12, {1, 13});
    const std::vector<ModelTurningPoint> pts = {{0, 0, static_cast<float>(-R)}, {static_cast<float>(L), 0, kStraight}};
    const TendonPath path = path_of(pts, {0, 0, 1, 0, 0});
    const auto s = fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto& w, auto& files) {
        apply_tendon(d.model(), path, P, load, id, w, files);
    });
    const double want = 5 * (P / R) * std::pow(L, 4) / (384 * kE * kIx);
    EXPECT_NEAR(s.at(7, V), want, 0.01 * want);
    // The anchors' vertical components go straight into the supports: the reactions balance.
    EXPECT_NEAR(s.reactions[0][RV] + s.reactions[1][RV], 0.0, 1e-3 * P / R * L);
}

TEST(TendonGirder, TendonRunningTowardsSmallerZGivesTheSameLoads) {
    // The arc of the previous girder, given three ways: along the girder; with its own axis
    // pointing back from Z = 30 (turned half a turn, so the arc bulges towards local +y); with its
    // points in decreasing Z (a radius's sign gives the side of the bulge whatever the order).
    const double L = 30, R = 187.5, P = 5000;
    const fem::test::ModelData d = girder(L, 12, {1, 13});
    const float r = static_cast<float>(R), l = static_cast<float>(L);
    const std::vector<ModelTurningPoint> forward = {{0, 0, -r}, {l, 0, kStraight}};
    const std::vector<ModelTurningPoint> backward_axis = {{0, 0, r}, {l, 0, kStraight}};
    const std::vector<ModelTurningPoint> backward_points = {{l, 0, -r}, {0, 0, kStraight}};
    const TendonPath paths[] = {path_of(forward, {0, 0, 1, 0, 0}), path_of(backward_axis, {l, 0, 0, 0, 0}),
                                path_of(backward_points, {0, 0, 1, 0, 0})};
    std::vector<TendonLoading> runs;
    for (const TendonPath& p : paths) {
        fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto& w, auto& files) {
            runs.push_back(apply_tendon(d.model(), p, P, load, id, w, files));
        });
    }
    for (std::size_t k = 1; k < runs.size(); ++k)
        for (std::size_t e = 0; e < runs[0].gathered.size(); ++e)
            for (int col = 0; col < 14; ++col)
                for (int c = 0; c < 9; ++c)
                    EXPECT_NEAR(runs[k].gathered[e].table[col][c], runs[0].gathered[e].table[col][c], 1e-6 * P)
                        << "variant " << k << " member " << e + 1 << " column " << col << " component " << c;
}

// End forces of every member after the solution: A (concrete, from the displacements and the
// fixed-end records) and C (the tendon's share).
struct EndForces {
    std::vector<std::array<float, 20>> a;
    std::vector<std::array<float, 18>> c;
    double total_mx(int e, int end) const {  // A + C, Mx at end 0 (i) or 1 (j) of member e
        return a[e - 1][10 * end + MX] + c[e - 1][9 * end + MX];
    }
};

// A tendon's path and its constant force (kN).
struct TendonForce {
    TendonPath path;
    double P = 0;
};

EndForces solve_with_tendons(const fem::test::ModelData& d, const std::vector<TendonForce>& tendons,
                             fem::test::StageSolution* solution = nullptr) {
    const fem::Model model = d.model();
    TendonLoading tl;
    tl.forces.resize(model.elements.size());
    tl.end_records.resize(model.elements.size());
    // Each tendon's loads into the one load vector, its fixed-end forces and shares summed.
    auto apply_all = [&](auto& load, auto id, auto& w, auto& files) {
        for (const TendonForce& t : tendons) {
            const TendonLoading one = apply_tendon(model, t.path, t.P, load, id, w, files);
            for (std::size_t e = 0; e < tl.forces.size(); ++e) {
                for (std::size_t c = 0; c < tl.forces[e].size(); ++c) tl.forces[e][c] += one.forces[e][c];
                for (std::size_t c = 0; c < tl.end_records[e].size(); ++c) tl.end_records[e][c] += one.end_records[e][c];
            }
        }
    };
    EndForces out;
    auto s = fem::test::solve_stage(
        d, 1, apply_all,
        [&](const fem::test::StageSolution& s, fem::ElementWork&, fem::ElementFiles& files) {
            const model::BridgeModel m;
            EndSectionTables sections;
            sections.table.resize(model.elements.size());
            ResultTables r;
            r.allocate(model.nelem(), model.npoin(), static_cast<int>(model.supports.size()), 0);
            std::vector<int> all(model.elements.size());
            for (std::size_t e = 0; e < all.size(); ++e) all[e] = static_cast<int>(e) + 1;
            element_end_forces(s.d, s.id, all, 1, 2, tl.forces, r, m, sections, model, files);
            out.a = r.forces;
        });
    out.c = tl.end_records;
    if (solution) *solution = s;
    return out;
}

EndForces solve_with_tendon(const fem::test::ModelData& d, const TendonPath& path, double P,
                            fem::test::StageSolution* solution = nullptr) {
    return solve_with_tendons(d, {{path, P}}, solution);
}

TEST(TendonGirder, StraightEccentricTendonOnTwoSpansGivesSecondaryMomentOneAndAHalfPe) {
    // Two 30 m spans, tendon straight at e = 0.5 (0.5 m towards -Y) over the whole length. Its
    // end moments P e would lift the middle support's node; the support's reaction 3 P e / L gives
    // the secondary moment 1.5 P e there, 0.75 P e at mid-span and nothing at the ends.
    const double L = 30, P = 4000, e = 0.5;
    const fem::test::ModelData d = girder(2 * L, 24, {1, 13, 25});
    const std::vector<ModelTurningPoint> pts = {{0, 0, kStraight}, {static_cast<float>(2 * L), 0, kStraight}};
    const TendonPath path = path_of(pts, {0, static_cast<float>(-e), 1, static_cast<float>(-e), 0});
    fem::test::StageSolution s;
    const EndForces f = solve_with_tendon(d, path, P, &s);
    const double pe = P * e;
    EXPECT_NEAR(s.reactions[1][RV], 3 * pe / L, 0.01 * 3 * pe / L);
    EXPECT_NEAR(s.reactions[0][RV], -1.5 * pe / L, 0.01 * 1.5 * pe / L);
    EXPECT_NEAR(s.reactions[2][RV], -1.5 * pe / L, 0.01 * 1.5 * pe / L);
    // Section forces of concrete and tendon together: the secondary moments alone.
    EXPECT_NEAR(std::fabs(f.total_mx(12, 1)), 1.5 * pe, 0.01 * 1.5 * pe);
    EXPECT_NEAR(f.total_mx(13, 0), f.total_mx(12, 1), 0.01 * 1.5 * pe);
    EXPECT_NEAR(f.total_mx(6, 1), 0.5 * f.total_mx(12, 1), 0.01 * 1.5 * pe);
    EXPECT_NEAR(f.total_mx(1, 0), 0.0, 0.01 * pe);
    EXPECT_NEAR(f.total_mx(24, 1), 0.0, 0.01 * pe);
}

TEST(TendonGirder, SimpleSpanCarriesTheTendonWithoutSecondaryForces) {
    // On a simple span the concrete takes exactly the tendon's pull: compression P and moment
    // P e, which the tendon's own share cancels section by section.
    const double L = 30, P = 4000, e = 0.5;
    const fem::test::ModelData d = girder(L, 12, {1, 13});
    const std::vector<ModelTurningPoint> pts = {{0, 0, kStraight}, {static_cast<float>(L), 0, kStraight}};
    const TendonPath path = path_of(pts, {0, static_cast<float>(-e), 1, static_cast<float>(-e), 0});
    const EndForces f = solve_with_tendon(d, path, P);
    for (int el : {1, 6, 12}) {
        for (int end : {0, 1}) {
            EXPECT_NEAR(f.a[el - 1][10 * end + N], -P, 0.01 * P) << el << ' ' << end;
            EXPECT_NEAR(std::fabs(f.a[el - 1][10 * end + MX]), P * e, 0.01 * P * e) << el << ' ' << end;
            EXPECT_NEAR(f.c[el - 1][9 * end + N], P, 1e-3 * P) << el << ' ' << end;
            EXPECT_NEAR(f.total_mx(el, end), 0.0, 0.01 * P * e) << el << ' ' << end;
        }
    }
}

TEST(TendonGirder, ThinWalledTermsLeftOutWhenAsked) {
    // A tendon 1.2 m off the girder axis on a sloped line gives distortion moments at the anchors;
    // asked to drop the warping and distortion terms, the end-load record keeps none.
    const fem::test::ModelData d = girder(10, 1, {1, 2});
    const fem::Model model = d.model();
    const ElementTendonFrame f = element_tendon_frame(1, model);
    TendonInElement t = tendon_along(f, 1500, [](double x) { return 0.2 + 0.03 * x; },
                                     [](double) { return std::atan(-0.03); });
    t.lateral_offset = 1.2;
    for (bool drop : {false, true}) {
        std::vector<fem::ForceRecord> forces(1);
        std::array<float, 18> rec{};
        fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto& w, auto& files) {
            ElementPrestressLoads l;
            tendon_equivalent_loads(t, f, l);
            assemble_element_prestress_loads(1, l, f, drop, 1, {load, id, forces}, rec, model, w, files);
        });
        if (drop) {
            for (int end : {0, 9})
                for (int c : {B1, MD, B2}) EXPECT_EQ(rec[end + c], 0.0f) << end << ' ' << c;
        } else {
            EXPECT_NEAR(rec[MD] + rec[9 + MD], -2 * 1.2 * 1500 * std::sin(std::atan(-0.03)), 1e-3);
        }
    }
}

TEST(TendonGirder, TargetsSmallerThanTheModelStop) {
    const fem::test::ModelData d = girder(10, 1, {1, 2});
    const fem::Model model = d.model();
    const ElementTendonFrame f = element_tendon_frame(1, model);
    std::array<float, 18> rec{};
    fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto& w, auto& files) {
        ElementPrestressLoads l;
        std::vector<fem::ForceRecord> none;
        EXPECT_THROW(assemble_element_prestress_loads(1, l, f, false, 1, {load, id, none}, rec, model, w, files),
                     fem::FemError);
        std::vector<fem::ForceRecord> forces(1);
        std::vector<double> short_load(1);
        EXPECT_THROW(
            assemble_element_prestress_loads(1, l, f, false, 1, {short_load, id, forces}, rec, model, w, files),
            fem::FemError);
    });
}

TEST(TendonGirder, NonFiniteLoadStopsBeforeTheLoadVector) {
    const fem::test::ModelData d = girder(10, 1, {1, 2});
    const fem::Model model = d.model();
    const ElementTendonFrame f = element_tendon_frame(1, model);
    const TendonInElement t =
        tendon_along(f, std::nan(""), [](double) { return 0.2; }, [](double) { return 0.0; });
    std::vector<fem::ForceRecord> forces(1);
    std::array<float, 18> rec{};
    fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto& w, auto& files) {
        ElementPrestressLoads l;
        tendon_equivalent_loads(t, f, l);
        EXPECT_THROW(assemble_element_prestress_loads(1, l, f, false, 1, {load, id, forces}, rec, model, w, files),
                     fem::FemError);
        for (double v : load) EXPECT_EQ(v, 0.0);
    });
    for (float v : rec) EXPECT_EQ(v, 0.0f);
    for (float v : forces[0]) EXPECT_EQ(v, 0.0f);
}

// ---- Straight tendons in haunched girders -----------------------------------------------------------

// A girder whose depth h(z) varies along it: rectangles 4 m wide (A = 4 h, I = 4 h^3/12, the other
// constants those of girder()), the top at Y = 0, the nodes at the given Z on the centroid line
// Y = -h/2, a section type of its own at every node; supports at the given nodes as girder()
// places them.
fem::test::ModelData haunched_girder(const std::vector<double>& z, double (*depth)(double),
                                     std::vector<int> supported) {
    const int n = static_cast<int>(z.size()) - 1;
    fem::test::ModelData d = girder(z.back(), n, std::move(supported));
    const fem::SectionType base = d.sections[0];
    d.sections.clear();
    for (std::size_t k = 0; k < z.size(); ++k) {
        const double h = depth(z[k]);
        d.nodes[k] = {static_cast<float>(-h / 2), static_cast<float>(z[k])};
        fem::SectionType s = base;
        s.p[0] = static_cast<float>(4 * h);
        s.p[1] = static_cast<float>(4 * h * h * h / 12);
        d.sections.push_back(s);
    }
    for (int k = 0; k < n; ++k) {
        d.elements[static_cast<std::size_t>(k)].si = k + 1;
        d.elements[static_cast<std::size_t>(k)].sj = k + 2;
    }
    d.counts = {n + 1, n + 1, n + 1, 0, 0};
    return d;
}

// Depth 1.5 m, rising parabolically to 3.5 m over the last `haunch` metres before a pier.
double haunch_depth(double distance_to_pier, double haunch) {
    const double u = std::max(0.0, 1.0 - distance_to_pier / haunch);
    return 1.5 + 2.0 * u * u;
}

// Two straight tendons (kN): one level at Y = -1.2 and one falling from Y = -0.4 to Y = -1.3, both
// anchored at the girder's ends, Z = 0 and Z = length.
std::vector<TendonForce> two_straight_tendons(double length) {
    const float l = static_cast<float>(length);
    return {{path_of({{0, 0, kStraight}, {l, 0, kStraight}}, {0, -1.2f, 1, -1.2f, 0}), 5000},
            {path_of({{0, -0.4f, kStraight}, {l, -1.3f, kStraight}}, {0, 0, 1, 0, 0}), 3000}};
}

// The tendons' moment sum P cos a e at girder abscissa z, e the depth of the tendon below the
// centroid line Y = -h(z)/2 (kN m), and their axial force along a member whose chord rises at b,
// sum P cos(a - b) (kN).
double tendon_moment(double z, double h, double length) {
    const double a2 = std::atan2(-0.9, length);
    return 5000 * (1.2 - h / 2) + 3000 * std::cos(a2) * ((0.4 + 0.9 * z / length) - h / 2);
}
double tendon_axial(double b, double length) {
    return 5000 * std::cos(b) + 3000 * std::cos(std::atan2(-0.9, length) - b);
}

std::vector<double> equal_spacing(double length, int n) {
    std::vector<double> z;
    for (int k = 0; k <= n; ++k) z.push_back(length * k / n);
    return z;
}

TEST(TendonGirder, StraightTendonAcrossAStepOfTheCentroidLineGivesItsMomentAboutEachAxis) {
    // A simple span of two 4 m members on bearings at its ends: the first of a section whose
    // centroid lies 0.8 m below the deck top (Y down), the second 1.2 m; node 1 lies on the first
    // one's centroid, node 3 on the second's, node 2 halfway at 1.0 m, so the second member's axis
    // lies 0.2 m below node 2 and the first one's 0.2 m above it. A level straight tendon of 4000 kN
    // at Y = 1.5, anchored at the girder's ends, leaves no reaction, and each member carries the
    // tendon's pull about its own axis: Mx = P (Y_axis - 1.5), -2800 kN m in the first member and
    // -1200 kN m in the second, at every end, those at node 2 too; about node 2's level it would
    // read -2000.
    constexpr double P = 4000;
    fem::test::ModelData d = girder(8.0, 2, {1, 3});
    fem::SectionType deep = d.sections[0];
    d.sections[0].g[2] = 0.8f;
    deep.g[2] = 1.2f;
    d.sections.push_back(deep);
    d.counts = {2, 2, 2, 0, 0};
    d.elements[1].si = d.elements[1].sj = 2;
    d.nodes = {{0.8f, 0.0f}, {1.0f, 4.0f}, {1.2f, 8.0f}};
    d.deck = {1, 2, 3};
    d.centroid_offsets = fem::centroid_offsets(d.model());
    ASSERT_NEAR(d.centroid_offsets[1][0], 0.2f, 1e-6f);
    fem::test::StageSolution s;
    const EndForces f = solve_with_tendons(d, {{path_of({{0, 1.5f, kStraight}, {8, 1.5f, kStraight}}, {0, 0, 1, 0, 0}), P}}, &s);
    for (const auto& r : s.reactions) EXPECT_NEAR(r[RV], 0.0, 1e-3);
    const double axis[] = {0.8, 1.2};
    for (int e = 1; e <= 2; ++e) {
        for (int end : {0, 1}) {
            EXPECT_NEAR(f.a[e - 1][10 * end + MX], P * (axis[e - 1] - 1.5), 1e-4 * P) << "member " << e << " end " << end;
            EXPECT_NEAR(f.total_mx(e, end), 0.0, 1e-4 * P) << "member " << e << " end " << end;
            EXPECT_NEAR(f.a[e - 1][10 * end + N], -P, 1e-4 * P) << "member " << e << " end " << end;
        }
    }
}

TEST(TendonGirder, StraightTendonsInAHaunchedSimpleSpanGiveExactlyTheirMoment) {
    // A 40 m span resting on bearings at its ends, 3.5 m deep there and 1.5 m over its middle 16 m
    // (12 m parabolic haunches), in 20 members whose chords kink at every haunch node. The span is
    // statically determinate: the straight tendons, anchored at its ends, leave no reaction, and
    // the concrete carries at every section exactly the tendons' pull: Mx = sum P cos a e(z) (e
    // below the centroid, by hand), N = -sum P cos(a - b) along the member.
    constexpr double kSpan = 40;
    const fem::test::ModelData d = haunched_girder(
        equal_spacing(kSpan, 20),
        [](double z) { return haunch_depth(std::min(z, kSpan - z), 12.0); }, {1, 21});
    fem::test::StageSolution s;
    const EndForces f = solve_with_tendons(d, two_straight_tendons(kSpan), &s);
    for (const auto& r : s.reactions) EXPECT_NEAR(r[RV], 0.0, 1e-3);
    for (int e = 1; e <= 20; ++e) {
        const fem::Node a = d.nodes[static_cast<std::size_t>(e - 1)], b = d.nodes[static_cast<std::size_t>(e)];
        const double chord = std::atan2(static_cast<double>(b.y) - a.y, static_cast<double>(b.z) - a.z);
        for (int end : {0, 1}) {
            const fem::Node& n = end == 0 ? a : b;
            const double m = tendon_moment(n.z, -2.0 * n.y, kSpan);
            EXPECT_NEAR(f.a[e - 1][10 * end + MX], m, 2e-4 * 5000) << "member " << e << " end " << end;
            EXPECT_NEAR(f.total_mx(e, end), 0.0, 2e-4 * 5000) << "member " << e << " end " << end;
            EXPECT_NEAR(f.a[e - 1][10 * end + N], -tendon_axial(chord, kSpan), 1e-4 * 8000)
                << "member " << e << " end " << end;
        }
    }
}

TEST(TendonGirder, StraightTendonsInAHaunchedContinuousGirderGiveASecondaryMomentLinearBetweenBearings) {
    // Three spans 30 + 50 + 30 m, 1.5 m deep, rising parabolically to 3.5 m over 12 m on either
    // side of the piers, held along its axis at the first pier; members of 2.5 m. The straight
    // tendons load the concrete only at their anchors, so the bearings' reactions alone make the
    // secondary moment (the concrete's and the tendons' moments together): zero at the girder's
    // ends and linear between bearings.
    constexpr double kLength = 110;
    auto depth = [](double z) { return haunch_depth(std::min(std::fabs(z - 30), std::fabs(z - 80)), 12.0); };
    const fem::test::ModelData d = haunched_girder(equal_spacing(kLength, 44), depth, {13, 1, 33, 45});
    fem::test::StageSolution s;
    const EndForces f = solve_with_tendons(d, two_straight_tendons(kLength), &s);
    // The secondary moment at every node: end i of the member that starts there (end j of the last).
    std::vector<double> m2;
    for (int e = 1; e <= 44; ++e) m2.push_back(f.total_mx(e, 0));
    m2.push_back(f.total_mx(44, 1));
    const double pier = std::max(std::fabs(m2[12]), std::fabs(m2[32]));
    ASSERT_GT(pier, 100.0);  // the tendons' end moments do bend the girder onto its piers
    EXPECT_NEAR(m2[0], 0.0, 1e-3 * pier);
    EXPECT_NEAR(m2[44], 0.0, 1e-3 * pier);
    const int bearings[] = {0, 12, 32, 44};
    for (int b = 0; b < 3; ++b) {
        const int n0 = bearings[b], n1 = bearings[b + 1];
        for (int n = n0; n <= n1; ++n) {
            const double t = static_cast<double>(n - n0) / (n1 - n0);
            EXPECT_NEAR(m2[static_cast<std::size_t>(n)],
                        (1 - t) * m2[static_cast<std::size_t>(n0)] + t * m2[static_cast<std::size_t>(n1)],
                        2e-3 * pier)
                << "node " << n + 1;
        }
    }
}

}  // namespace
}  // namespace varl::staged
