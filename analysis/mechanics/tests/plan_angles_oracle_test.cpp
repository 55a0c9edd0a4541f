// The plan angles of the two rule sets against the geometry of the axis worked out by quadrature
// of its unit tangent (tests/oracle/plan_angle_oracle.py, system python with numpy and scipy): on a
// curved deck where the rules coincide the presets agree with each other and with the geometry;
// on decks built to meet one rule each, every preset matches the geometry its own rule describes
// and the presets part by that rule's effect alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/mechanics/plan_angles.h"
#include "analysis/mechanics/tests/oracle_run.h"

namespace varl::mechanics {
namespace {

struct Member {
    int i, j;
    float r;
};

struct Model {
    std::vector<float> z;
    std::vector<Member> members;
    std::vector<int> deck;
    int deck_elements = 0;
};

// The model's tables as plan_angles reads them; holds what its view points into.
class Tables {
  public:
    explicit Tables(const Model& m) {
        for (const Member& e : m.members) {
            ends_.insert(ends_.end(), {e.i, e.j});
            radii_.push_back(e.r);
        }
        view_ = {m.z, ends_, radii_, m.deck, m.deck_elements};
    }
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
    const DeckTables& view() const { return view_; }

  private:
    std::vector<int> ends_;
    std::vector<float> radii_;
    DeckTables view_;
};

struct Expected {
    std::vector<double> theta_i, theta_j;
    double chord = 0;
    int origin = 0;
    double origin_angle = 0;
};

std::string list(const auto& v) {
    std::ostringstream o;
    o.precision(9);
    o << "[";
    for (std::size_t k = 0; k < v.size(); ++k) o << (k ? ", " : "") << v[k];
    o << "]";
    return o.str();
}

Expected geometry(const Model& m, const PlanAngleRules& rules) {
    std::ostringstream in;
    in.precision(9);
    in << R"({"z": )" << list(m.z) << R"(, "elements": [)";
    for (std::size_t k = 0; k < m.members.size(); ++k) {
        in << (k ? ", " : "") << "[" << m.members[k].i << ", " << m.members[k].j << ", " << m.members[k].r
           << "]";
    }
    in << R"(], "deck": )" << list(m.deck);
    in << R"(, "summed": ")" << (rules.summed == PlanAngleRules::Summed::all_elements ? "all" : "deck");
    in << R"(", "straight": )" << rules.straight_radius << R"(, "step": ")"
       << (rules.straight_step == PlanAngleRules::StraightStep::along_end_tangent ? "tangent" : "along_x")
       << "\"}";
    std::istringstream out(oracle::run("plan_angle_oracle.py", "", in.str()));
    Expected e;
    for (std::size_t k = 0; k < m.members.size(); ++k) {
        double a = 0, b = 0;
        out >> a >> b;
        e.theta_i.push_back(a);
        e.theta_j.push_back(b);
    }
    std::string word;
    out >> word >> e.chord >> word >> e.origin >> e.origin_angle;
    EXPECT_TRUE(out) << "oracle output unreadable for " << in.str();
    return e;
}

// A float angle: within a few units in the last place of 2 pi.
constexpr double kAngleTolerance = 2e-6;

void expect_geometry(const PlanAngles& got, const Expected& want, const std::string& label) {
    ASSERT_EQ(got.theta_i.size(), want.theta_i.size()) << label;
    for (std::size_t k = 0; k < want.theta_i.size(); ++k) {
        EXPECT_NEAR(got.theta_i[k], want.theta_i[k], kAngleTolerance) << label << " element " << k + 1;
        EXPECT_NEAR(got.theta_j[k], want.theta_j[k], kAngleTolerance) << label << " element " << k + 1;
    }
    EXPECT_NEAR(got.chord_angle, want.chord, 1e-8) << label;
    EXPECT_EQ(got.reference_element, want.origin) << label;
    EXPECT_NEAR(got.reference_angle, want.origin_angle, 1e-9) << label;
}

struct Preset {
    const char* name;
    const PlanAngleRules& rules;
};
const Preset kPresets[] = {{"input check", kInputCheckPlanAngles}, {"staged", kStagedPlanAngles}};

// A straight lead-in of 20 m (R = 1E20), then arcs of R = 150, -200 and 400 m (an S-curve that
// ends turning on), the deck's five nodes numbered first; two piers under nodes 3 and 4 (their
// ends at the deck node's Z, so they turn nothing), numbered after the deck.
Model s_curve() {
    return {{-20, 0, 25, 60, 80, 25, 60},
            {{1, 2, 1.0e20f}, {2, 3, 150}, {3, 4, -200}, {4, 5, 400}, {3, 6, 1.0e20f}, {4, 7, 1.0e20f}},
            {1, 2, 3, 4, 5},
            4};
}

TEST(PlanAngleOracle, PresetsAgreeWhereTheirRulesCoincide) {
    Model m = s_curve();
    const Tables tables(m);
    const DeckTables& t = tables.view();
    // Every rule set describes the same geometry here; the staged one is checked against it.
    const Expected want = geometry(m, kStagedPlanAngles);
    const PlanAngles base = plan_angles(t, kStagedPlanAngles);
    for (const Preset& p : kPresets) {
        const PlanAngles got = plan_angles(t, p.rules);
        expect_geometry(got, want, p.name);
        for (std::size_t k = 0; k < got.theta_i.size(); ++k) {
            EXPECT_NEAR(got.theta_i[k], base.theta_i[k], 1e-6) << p.name << " element " << k + 1;
            EXPECT_NEAR(got.theta_j[k], base.theta_j[k], 1e-6) << p.name << " element " << k + 1;
        }
    }
    // The arcs' turns by hand: 25 / 150 on element 2, less 35 / 200 on element 3.
    EXPECT_NEAR(base.theta_j[1] - base.theta_i[1], 25.0 / 150, 1e-6);
    EXPECT_NEAR(base.theta_j[2] - base.theta_i[2], -35.0 / 200, 1e-6);
    EXPECT_EQ(base.reference_element, 1);  // element 1 ends at Z = 0
}

// An arc of R = 100 m through 0.5 rad, then 40 m straight: the input check adds the straight
// length along the direction a = 0, the other two along the element's tangent.
Model straight_after_turn() {
    return {{0, 50, 90}, {{1, 2, 100}, {2, 3, 1.0e20f}}, {1, 2, 3}, 2};
}

// A deck of two arcs (R = 300 m) with a curved side member from Z = 10 to 30 (R = 80 m) whose
// nodes are not deck nodes, numbered after the deck: only the input check leaves its turn of
// 0.25 rad out of the angles of the deck element that starts beyond it. The side member itself
// takes the axis angle at Z = 20, inside the first arc (20 / 300), turned by 10 / 80 to each end.
Model side_member() {
    return {{0, 30, 60, 10, 30}, {{1, 2, 300}, {2, 3, 300}, {4, 5, 80}}, {1, 2, 3}, 2};
}

TEST(PlanAngleOracle, PresetsPartOnlyByTheirRules) {
    struct Case {
        const char* name;
        Model model;
    };
    Case cases[] = {{"straight after a turn", straight_after_turn()}, {"side member", side_member()}};
    for (Case& c : cases) {
        const Tables tables(c.model);
        const DeckTables& t = tables.view();
        for (const Preset& p : kPresets) {
            expect_geometry(plan_angles(t, p.rules), geometry(c.model, p.rules),
                            std::string(c.name) + ", " + p.name);
        }
        const PlanAngles a = plan_angles(t, kInputCheckPlanAngles), b = plan_angles(t, kStagedPlanAngles);
        EXPECT_GT(std::fabs(a.chord_angle - b.chord_angle), 1e-3) << c.name;
    }
}

// Three deck arcs of R = 120 m and 30 m each from Z = 0 to 90 (deck nodes 1..4) and a pier under
// node 2 (to node 5), numbered in the orders below: `order[k]` is the element that member k of the
// deck-first list (arcs 1-2, 2-3, 3-4, then the pier) becomes.
Model arcs_with_a_pier(const std::array<int, 4>& order) {
    const Member members[] = {{1, 2, 120}, {2, 3, 120}, {3, 4, 120}, {2, 5, 1.0e20f}};
    Model m{{0, 30, 60, 90, 30}, std::vector<Member>(4), {1, 2, 3, 4}, 3};
    for (std::size_t k = 0; k < 4; ++k) m.members[static_cast<std::size_t>(order[k] - 1)] = members[k];
    return m;
}

TEST(PlanAngleOracle, TheChordIsTheDecksWhereverItsElementsAreNumbered) {
    // By hand: the deck turns 90 / 120 = 0.75 rad from the tangent at node 1; the chord of arcs of
    // one radius points half that turn on, so the first arc starts at -0.375 rad from the chord
    // and the last ends at +0.375 rad; the chord is 2 x 120 sin(0.375) long.
    const double turn = 90.0 / 120, half = turn / 2;
    const std::array<int, 4> orders[] = {{1, 2, 3, 4}, {2, 3, 4, 1}, {3, 1, 4, 2}};
    for (const auto& order : orders) {
        const Model m = arcs_with_a_pier(order);
        const Tables tables(m);
        const DeckTables& t = tables.view();
        const std::string label = "deck as elements " + list(order);
        EXPECT_EQ(deck_elements(t), std::vector<int>(order.begin(), order.begin() + 3)) << label;
        for (const Preset& p : kPresets) {
            const PlanAngles a = plan_angles(t, p.rules);
            expect_geometry(a, geometry(m, p.rules), label + ", " + p.name);
            EXPECT_NEAR(a.chord_angle, half, 1e-9) << label << ", " << p.name;
            EXPECT_NEAR(std::hypot(a.chord_x, a.chord_y), 2 * 120 * std::sin(half), 1e-9) << label;
            EXPECT_NEAR(a.theta_i[static_cast<std::size_t>(order[0] - 1)], -half, kAngleTolerance) << label;
            EXPECT_NEAR(a.theta_j[static_cast<std::size_t>(order[2] - 1)], half, kAngleTolerance) << label;
            EXPECT_EQ(a.reference_element, order[0]) << label;
        }
    }
}

TEST(PlanAngleOracle, ClosedFormsOfTheStraightStep) {
    // Straight after a turn, by hand: the arc ends at (100 sin 0.5, 100 (1 - cos 0.5)).
    Model m = straight_after_turn();
    const double ax = 100 * std::sin(0.5), ay = 100 * (1 - std::cos(0.5));
    const double along_tangent = std::atan2(ay + 40 * std::sin(0.5), ax + 40 * std::cos(0.5));
    const double along_x = std::atan2(ay, ax + 40);
    // A straight element is straight whichever sign its radius marker has: an arc formula on
    // R = -1E20 would lose its whole length (sin a_j - sin a_i vanishes in double precision).
    for (float straight : {1.0e20f, -1.0e20f}) {
        m.members[1].r = straight;
        const Tables tables(m);
        const DeckTables& t = tables.view();
        EXPECT_NEAR(plan_angles(t, kStagedPlanAngles).chord_angle, along_tangent, 1e-9) << straight;
        EXPECT_NEAR(plan_angles(t, kInputCheckPlanAngles).chord_angle, along_x, 1e-9) << straight;
    }
    // A straight deck along +Z: no chord turn, the digits of pi never used.
    Model line{{0, 10, 20}, {{1, 2, 1.0e20f}, {2, 3, -1.0e20f}}, {1, 2, 3}, 2};
    for (const Preset& p : kPresets)
        EXPECT_EQ(plan_angles(Tables(line).view(), p.rules).chord_angle, 0.0) << p.name;
}

// A deck arc of R = 300 m from Z = 0 to 30 (nodes 1, 2), straight on to Z = 60 (node 3); a pier
// head split along the deck at the arc's end, nodes 4, 5, 6 at Z = 29, 30, 31 (members 3: 4 -> 5,
// 4: 5 -> 6), on a pier 5 -> 7 (member 5). By hand: the chord between two points of an arc points
// along the tangent at their middle, so member 3 turns 29.5 / 300 from the tangent at Z = 0 and
// member 4, on the straight, 30 / 300, as the pier does; the same head as a rigid-frame joint's
// (a = 2, b = 4, c = 5, d = 6) runs along the tangent at node 2, the direction of the joint's links.
TEST(PlanAngleOracle, MembersOffTheDeckTakeTheAxisAtTheirMiddleAJointsHeadAtItsNode) {
    const Model m{{0, 30, 60, 29, 30, 31, 30},
                  {{1, 2, 300}, {2, 3, 1.0e20f}, {4, 5, 1.0e20f}, {5, 6, 1.0e20f}, {5, 7, 1.0e20f}},
                  {1, 2, 3},
                  2};
    const Tables tables(m);
    const std::array<int, 4> joint[] = {{2, 4, 5, 6}};
    DeckTables with_joint = tables.view();
    with_joint.joints = joint;
    struct Case {
        const char* name;
        const DeckTables& t;
        double head_left, head_right;  // the turns of members 3 and 4 from the tangent at Z = 0
    };
    const Case cases[] = {{"members off the deck", tables.view(), 29.5 / 300, 30.0 / 300},
                          {"a joint's pier head", with_joint, 30.0 / 300, 30.0 / 300}};
    for (const Case& c : cases) {
        for (const Preset& p : kPresets) {
            const PlanAngles a = plan_angles(c.t, p.rules);
            const double origin = a.theta_i[0];  // the tangent at Z = 0
            const std::string label = std::string(c.name) + ", " + p.name;
            EXPECT_NEAR(a.theta_i[2] - origin, c.head_left, 1e-6) << label;
            EXPECT_NEAR(a.theta_j[2] - origin, c.head_left, 1e-6) << label;
            EXPECT_NEAR(a.theta_i[3] - origin, c.head_right, 1e-6) << label;
            EXPECT_NEAR(a.theta_j[3] - origin, c.head_right, 1e-6) << label;
            EXPECT_NEAR(a.theta_i[4] - origin, 30.0 / 300, 1e-6) << label;  // the pier at Z = 30
            EXPECT_NEAR(a.theta_j[0] - origin, 30.0 / 300, 1e-6) << label;  // the deck unchanged
        }
    }
}

TEST(PlanAngleOracle, EndNodesOutsideTheNodeTableAreRefused) {
    Model m = straight_after_turn();
    m.members[1].j = 4;
    EXPECT_THROW(plan_angles(Tables(m).view(), kStagedPlanAngles), std::out_of_range);
}

}  // namespace
}  // namespace varl::mechanics
