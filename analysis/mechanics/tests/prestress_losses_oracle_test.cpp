// The prestress loss formulas against an independent evaluation of the published formulas with
// the tendon geometry worked out directly (tests/oracle/prestress_loss_oracle.py, system python),
// and the development functions against the code tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/mechanics/prestress_losses.h"
#include "analysis/mechanics/tests/oracle_run.h"

namespace varl::mechanics {
namespace {

constexpr float kStraight = kStraightTendonRadius;
const TendonFriction kSteel{1395.0, 0.25, 0.0015, 0.006, 1.95e5};  // MPa, per rad, per m, m, MPa
const TendonPlanPosition kOnAxis{0.0, 1.0e20};

std::map<std::string, double> oracle_values() {
    std::map<std::string, double> v;
    std::istringstream in(oracle::run("prestress_loss_oracle.py", "", ""));
    std::string name;
    double x;
    while (in >> name >> x) v[name] = x;
    return v;
}

// Straight 10 m, an arc of R = 30 m through 0.3 rad, 15 m along the tangent.
std::vector<TendonPathPoint> arc_tendon() {
    const double R = 30, b = 0.3;
    const double x2 = 10 + R * std::sin(b), y2 = R * (1 - std::cos(b));
    return {{0, 0, kStraight, 0},
            {10, 0, 30, 0},
            {float(x2), float(y2), kStraight, 0},
            {float(x2 + 15 * std::cos(b)), float(y2 + 15 * std::sin(b)), 0, 0}};
}

// Flat, 60 m, plan angle x / 200 (a plan radius of 200 m), points every 10 m.
std::vector<TendonPathPoint> symmetric_tendon() {
    std::vector<TendonPathPoint> p;
    for (int i = 0; i <= 6; ++i) p.push_back({10.0f * i, 0, i < 6 ? kStraight : 0, 10.0f * i / 200});
    return p;
}

TEST(PrestressLossOracle, FrictionAlongArcsKinksAndPlanTurns) {
    const auto v = oracle_values();
    ASSERT_FALSE(v.empty());
    const std::vector<TendonPathPoint> plan = {{0, 0, kStraight, 0}, {20, 0, kStraight, 0.1f}, {40, 0, 0, 0.2f}};
    const std::vector<TendonPathPoint> kink = {{0, 0, kStraight, 0}, {20, 1, kStraight, 0}, {40, 0, 0, 0}};
    const auto arc = arc_tendon();
    struct Case {
        const char* name;
        std::vector<TendonPathPoint> path;
        double x, y;
    };
    const Case cases[] = {
        {"plan_turn_40", plan, 40, 0},
        {"arc_in_0.1", arc, 10 + 30 * std::sin(0.1), 30 * (1 - std::cos(0.1))},
        {"arc_in_0.3", arc, arc[2].x, arc[2].y},
        {"arc_end", arc, arc[3].x, arc[3].y},
        {"kink_end", kink, 40, 0},
    };
    for (const Case& c : cases) {
        const double got = tendon_end_loss(EndLoss::friction, c.path, c.x, c.y, kSteel, kOnAxis, false);
        EXPECT_NEAR(got, v.at(c.name), 2e-5 * v.at(c.name)) << c.name;
    }
    // The named value: sigma_k = 1395, mu theta = 0.05, k = 0.0015, x = 40 m.
    EXPECT_NEAR(tendon_end_loss(EndLoss::friction, plan, 40, 0, kSteel, kOnAxis, false), 145.31, 0.005);
    // At or before the first point: no friction.
    EXPECT_EQ(tendon_end_loss(EndLoss::friction, plan, 0, 0, kSteel, kOnAxis, false), 0.0);
    EXPECT_EQ(tendon_end_loss(EndLoss::friction, plan, -3, 0, kSteel, kOnAxis, false), 0.0);
    // A lateral offset on a curved element makes the tendon's own line (1 - z / Re) as long as the
    // axis; the angle it turns through stays the axis's.
    const TendonPlanPosition offset{2.0, 50.0};
    const double expected = 1395 * (1 - std::exp(-(0.05 + 0.06 * (1 - 2.0 / 50.0))));
    EXPECT_NEAR(tendon_end_loss(EndLoss::friction, plan, 40, 0, kSteel, offset, false), expected, 1e-7 * expected);
}

// A level tendon 2 m beside the axis of a girder curved at R +150 m over x 0..15 and -300 m over
// 15..30 (a reverse curve; the points carry the girder's plan angles, 0 and 15/150 - 15/300): on
// each arc it runs on R - 2 and turns through the axis's angle, so from either end the exponent
// mu theta + k s grows by mu / |R - 2| + k per metre of tendon: 0.1 rad over 14.8 m, then 0.05 rad
// over 15.1 m, 0.15 rad in all, whichever end it is jacked from (by hand).
TEST(PrestressLossOracle, FrictionOverAReverseCurveSumsTheBends) {
    const PlanRadii radii({{0.0, 150.0}, {15.0, -300.0}});
    const TendonPlanPosition pos{2.0, 150.0, &radii};
    const std::vector<TendonPathPoint> path = {{0, 0, kStraight, 0}, {30, 0, kStraight, 0.05f}};
    const double mu = kSteel.mu, k = kSteel.k, sk = kSteel.sigma_k;
    EXPECT_NEAR(radii.absolute_turn(30, 0), 0.15, 1e-12);
    EXPECT_NEAR(radii.turn(0, 30), 0.05, 1e-12);
    // f from the end at x = 0 to x (0 <= x <= 30).
    auto from_start = [&](double x) {
        const double a = std::min(x, 15.0), b = std::max(x - 15.0, 0.0);
        return mu * (a / 150 + b / 300) + k * (a * (1 - 2.0 / 150) + b * (1 + 2.0 / 300));
    };
    const double total = from_start(30);
    struct Case {
        int itens;
        double x;
        double f;
    };
    for (const Case c : {Case{0, 30, total}, Case{0, 20, from_start(20)}, Case{1, 0, total},
                         Case{1, 10, total - from_start(10)}, Case{2, 15, std::min(from_start(15), total - from_start(15))},
                         Case{2, 5, from_start(5)}, Case{2, 25, total - from_start(25)}}) {
        const TendonStress t = tendon_stress_after_friction_and_anchorage(c.x, 0, path, kSteel, c.itens, pos, false);
        EXPECT_NEAR(t.friction, sk * (1 - std::exp(-c.f)), 1e-6 * sk) << "ITENS " << c.itens << " at " << c.x;
    }
}

TEST(PrestressLossOracle, PathLengthFollowsTheArcs) {
    const auto arc = arc_tendon();
    EXPECT_NEAR(tendon_path_length(arc, 0, arc[3].x, arc[3].y), 10 + 30 * 0.3 + 15, 1e-5);
    EXPECT_NEAR(tendon_path_length(arc, 0, 10 + 30 * std::sin(0.2), 30 * (1 - std::cos(0.2))), 16, 1e-5);
    EXPECT_NEAR(tendon_path_length(arc, 1, arc[2].x, arc[2].y), 9, 1e-5);
    EXPECT_EQ(tendon_path_length(arc, 1, 10, 0), 0.0);
    EXPECT_NEAR(tendon_path_length(arc, 0, 1e9, 0), 34, 1e-5);
}

TEST(PrestressLossOracle, AnchorageDrawInOnAStraightTendon) {
    const auto v = oracle_values();
    ASSERT_FALSE(v.empty());
    const std::vector<TendonPathPoint> straight = {{0, 0, kStraight, 0}, {20, 0, kStraight, 0}, {40, 0, 0, 0}};
    for (double a : {0.0, 10.0, 30.0}) {
        const std::string name = "anchor_straight_" + std::to_string(int(a));
        const double got = tendon_end_loss(EndLoss::anchorage, straight, a, 0, kSteel, kOnAxis, false);
        EXPECT_NEAR(got, v.at(name), 1e-6 * 100) << name;
    }
    // The named values: lf = 23.65 m, 98.96 MPa at the anchor, 57.11 MPa at 10 m.
    EXPECT_NEAR(v.at("lf_straight"), 23.65, 0.005);
    EXPECT_NEAR(tendon_end_loss(EndLoss::anchorage, straight, 0, 0, kSteel, kOnAxis, false), 98.96, 0.005);
    EXPECT_NEAR(tendon_end_loss(EndLoss::anchorage, straight, 10, 0, kSteel, kOnAxis, false), 57.11, 0.005);
    // The loss ends at lf: just inside it is small and positive, beyond it 0.
    EXPECT_GT(tendon_end_loss(EndLoss::anchorage, straight, 23.6, 0, kSteel, kOnAxis, false), 0.0);
    EXPECT_EQ(tendon_end_loss(EndLoss::anchorage, straight, 23.7, 0, kSteel, kOnAxis, false), 0.0);
    // No draw-in, no loss.
    TendonFriction tight = kSteel;
    tight.delta_l = 0;
    EXPECT_EQ(tendon_end_loss(EndLoss::anchorage, straight, 0, 0, tight, kOnAxis, false), 0.0);
}

TEST(PrestressLossOracle, TensionModesOnASymmetricTendon) {
    const auto v = oracle_values();
    ASSERT_FALSE(v.empty());
    const auto path = symmetric_tendon();
    for (double dl : {0.006, 0.03}) {
        TendonFriction m = kSteel;
        m.delta_l = dl;
        for (double x : {5.0, 20.0, 30.0, 45.0}) {
            for (int itens = 0; itens <= 3; ++itens) {
                std::ostringstream tag;
                tag << "sym_" << dl << "_" << x << "_" << itens;
                const double f = v.at(tag.str() + "_f"), a = v.at(tag.str() + "_a");
                const TendonStress s = tendon_stress_after_friction_and_anchorage(x, 0, path, m, itens, kOnAxis, true);
                EXPECT_NEAR(s.friction, f, 2e-5 * f + 1e-9) << tag.str();
                EXPECT_NEAR(s.anchorage, a, 2e-5 * a + 1e-9) << tag.str();
                EXPECT_NEAR(s.total, s.friction + s.anchorage, 1e-9);
                EXPECT_NEAR(s.stress, 1395 - s.total, 1e-9);
                // Friction only: the anchorage switch off drops the draw-in whatever dL is.
                const TendonStress fo = tendon_stress_after_friction_and_anchorage(x, 0, path, m, itens, kOnAxis, false);
                EXPECT_EQ(fo.anchorage, 0.0) << tag.str();
                EXPECT_NEAR(fo.friction, f, 2e-5 * f + 1e-9) << tag.str();
            }
        }
    }
    // Mode -1 (mode 1 after the path was reversed) is jacked at the first end, as mode 0.
    const TendonStress a = tendon_stress_after_friction_and_anchorage(20, 0, path, kSteel, -1, kOnAxis, true);
    const TendonStress b = tendon_stress_after_friction_and_anchorage(20, 0, path, kSteel, 0, kOnAxis, true);
    EXPECT_EQ(a.total, b.total);
}

TEST(PrestressLossOracle, CebFipDevelopment) {
    // beta_s = sqrt(t / (t + 350 (h/h0)^2)) with h in mm; beta_c = (t / (t + beta_H))^0.3.
    const double h = 0.4, rh = 0.7;
    const Development s = creep::ceb_fip_development_increment(28, 365, h, rh, creep::DevelopmentOf::shrinkage);
    const double bs = [](double t) { return std::sqrt(t / (t + 350 * 16.0)); }(365) -
                      [](double t) { return std::sqrt(t / (t + 350 * 16.0)); }(28);
    EXPECT_NEAR(s.increment, bs, 1e-12);
    const double bh = 150 * (1 + std::pow(0.84, 18)) * 4 + 250;
    const Development c = creep::ceb_fip_development_increment(28, 365, h, rh, creep::DevelopmentOf::creep);
    EXPECT_NEAR(c.at_t, std::pow(365 / (365 + bh), 0.3), 1e-12);
    EXPECT_NEAR(c.at_t0, std::pow(28 / (28 + bh), 0.3), 1e-12);
    // beta_H is capped at 1500.
    const Development big = creep::ceb_fip_development_increment(0, 100, 2.0, 0.99, creep::DevelopmentOf::creep);
    EXPECT_NEAR(big.at_t, std::pow(100.0 / 1600.0, 0.3), 1e-12);
    // Ages below 0 (stage times running backwards) count as 0: no NaN.
    const Development back = creep::ceb_fip_development_increment(-5, -2, h, rh, creep::DevelopmentOf::creep);
    EXPECT_EQ(back.increment, 0.0);
}

TEST(PrestressLossOracle, TabulatedAndRelaxationDevelopment) {
    struct Point {
        double t, f;
    };
    // The tabulated development: the named ages, the pieces meeting there, and the ends (the
    // table's own constants give 1.00002 at 1095 days).
    for (const Point& p : {Point{10, 0.33}, Point{90, 0.6}, Point{180, 0.75}, Point{365, 0.85}, Point{1095, 1.0},
                           Point{0, 0.0}, Point{-4, 0.0}, Point{5000, 1.0}}) {
        EXPECT_NEAR(tabulated_development_increment(0, p.t).at_t, p.f, 5e-5) << p.t;
        // Just above the joint the next piece gives the same value.
        if (p.t > 0 && p.t < 1095) {
            EXPECT_NEAR(tabulated_development_increment(0, p.t + 1e-9).at_t, p.f, 5e-5);
        }
    }
    const Development d = tabulated_development_increment(90, 365);
    EXPECT_NEAR(d.increment, 0.25, 2e-5);
    EXPECT_NEAR(d.at_t0, 0.6, 2e-5);
    // Relaxation: half at 2 days, all of it from 40 days.
    EXPECT_NEAR(relaxation_development_increment(0, 2, 80), 40, 1e-5);
    EXPECT_NEAR(relaxation_development_increment(0, 40, 80), 80, 1e-4);
    EXPECT_NEAR(relaxation_development_increment(2, 40, 80), 40, 1e-4);
    EXPECT_NEAR(relaxation_development_increment(0, 1, 80), 20, 1e-9);
    EXPECT_EQ(relaxation_development_increment(40, 400, 80), 0.0);
}

}  // namespace
}  // namespace varl::mechanics
