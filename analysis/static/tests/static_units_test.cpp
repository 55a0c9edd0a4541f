// The routines of the staged static analysis that work on plain tables: plan angles against closed
// forms of circular arcs, the node renumbering against hand-counted sweeps, the element-end section
// tables, the creep code selector and the work areas against a hand count of their slices; the
// lane ordinates of a block of solutions against the ordinate formula evaluated plainly, one
// column, lane and deck node at a time, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "analysis/fem/node_numbering.h"
#include "analysis/model/bridge_model.h"
#include "analysis/model/plan_geometry.h"
#include "analysis/static/end_sections.h"
#include "analysis/static/influence.h"
#include "analysis/static/work_areas.h"
#include "common/gbk.h"

namespace varl::staged {
namespace {

constexpr double kPi = std::numbers::pi;

struct Deck {
    std::vector<std::array<float, 2>> zy;
    std::vector<std::array<std::int32_t, 2>> ends;
    std::vector<float> r;
    std::vector<std::int32_t> deck;

    model::PlanGeometry angles(std::vector<model::PlanGeometryProblem>& problems) const {
        return model::compute_plan_angles({zy, ends, r, deck}, problems);
    }
};

// A deck of nodes at the given Z, elements between consecutive nodes, every node a deck node.
Deck chain(const std::vector<float>& z, const std::vector<float>& r) {
    Deck d;
    for (std::size_t k = 0; k < z.size(); ++k) {
        d.zy.push_back({z[k], 0.0f});
        d.deck.push_back(static_cast<std::int32_t>(k + 1));
    }
    for (std::size_t k = 0; k + 1 < z.size(); ++k) {
        d.ends.push_back({static_cast<std::int32_t>(k + 1), static_cast<std::int32_t>(k + 2)});
        d.r.push_back(r[k]);
    }
    return d;
}

TEST(PlanAngles, CircularArcsAndStraightDecks) {
    const float R = 80.0f;
    const float quarter = static_cast<float>(R * kPi / 2);
    std::vector<model::PlanGeometryProblem> problems;

    // A quarter circle: the chord from (0, 0) to (R, R) points at 45 degrees, so the tangent turns
    // from -pi/4 to +pi/4 about it.
    model::PlanGeometry q = chain({0.0f, quarter}, {R}).angles(problems);
    ASSERT_TRUE(problems.empty());
    ASSERT_TRUE(q.origin_found());
    EXPECT_NEAR(q.theta[0][0], -kPi / 4, 1e-6);
    EXPECT_NEAR(q.theta[0][1], kPi / 4, 1e-6);
    EXPECT_NEAR(q.chord_x, R, 1e-3);
    EXPECT_NEAR(q.chord_y, R, 1e-3);
    EXPECT_EQ(q.origin_element, 1);
    EXPECT_NEAR(q.theta0, 0.0, 1e-12);

    // The same quarter circle in three elements: the angle at each node is its arc length / R less
    // pi/4.
    model::PlanGeometry q3 = chain({0.0f, quarter / 3, 2 * quarter / 3, quarter}, {R, R, R}).angles(problems);
    for (int e = 0; e < 3; ++e) {
        EXPECT_NEAR(q3.theta[e][0], e * kPi / 6 - kPi / 4, 1e-6) << e;
        EXPECT_NEAR(q3.theta[e][1], (e + 1) * kPi / 6 - kPi / 4, 1e-6) << e;
    }

    // Straight along +Z from the origin, with a pier under the middle node (both ends at one Z)
    // and R beyond 10000 either way.
    Deck s = chain({0.0f, 15.0f, 30.0f}, {1.0e20f, -2.0e4f});
    s.zy.push_back({15.0f, -8.0f});
    s.ends.push_back({2, 4});
    s.r.push_back(100.0f);
    // The slight turn of R = -20000 puts the chord a hair below the axis, where the direction
    // formula gives 2 pi less that hair: the angles are 0 up to a whole turn.
    model::PlanGeometry st = s.angles(problems);
    ASSERT_TRUE(problems.empty());
    const double turn = 2 * kPi;
    for (const auto& t : st.theta) {
        EXPECT_NEAR(std::remainder(t[0], turn), 0.0, 2e-3);
        EXPECT_NEAR(std::remainder(t[1], turn), 0.0, 2e-3);
    }
    EXPECT_NEAR(std::remainder(st.chord_angle, turn), 0.0, 2e-3);
    // Straight along +Z without that turn: exactly 0.
    model::PlanGeometry plain = chain({0.0f, 15.0f, 30.0f}, {1.0e20f, 1.0e20f}).angles(problems);
    EXPECT_EQ(plain.chord_angle, 0.0);
    EXPECT_NEAR(plain.theta[1][1], 0.0, 1e-12);
}

TEST(PlanAngles, TheOriginMustLieOnTheDeck) {
    std::vector<model::PlanGeometryProblem> problems;
    // A deck that starts at Z = 1: the origin lies before it.
    EXPECT_FALSE(chain({1.0f, 11.0f, 21.0f}, {1e20f, 1e20f}).angles(problems).origin_found());
    // A deck that ends exactly at Z = 0 holds it (0 <= 0); the first such element wins.
    model::PlanGeometry end = chain({-20.0f, -10.0f, 0.0f, 10.0f}, {1e20f, 1e20f, 1e20f}).angles(problems);
    EXPECT_TRUE(end.origin_found());
    EXPECT_EQ(end.origin_element, 2);
    EXPECT_TRUE(problems.empty());
}

TEST(PlanAngles, RefusesDeckElementsRunningBackwardsAndNodesOutsideTheTable) {
    std::vector<model::PlanGeometryProblem> problems;
    Deck d = chain({0.0f, 10.0f, 20.0f}, {200.0f, 200.0f});
    d.ends[1] = {3, 2};  // J end before the I end
    d.angles(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].element, 2);

    problems.clear();
    Deck bad = chain({0.0f, 10.0f}, {1e20f});
    bad.ends[0] = {1, 7};
    bad.angles(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].element, 1);

    // A radius of 0 (a ModelFile edited by hand) or not a number would turn every later element
    // through an infinite or undefined angle: refused, whether or not the element is on the deck.
    for (float r : {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        problems.clear();
        Deck zero = chain({0.0f, 10.0f, 20.0f}, {200.0f, 200.0f});
        zero.zy.push_back({10.0f, -6.0f});
        zero.ends.push_back({2, 4});
        zero.r.push_back(r);
        const model::PlanGeometry g = zero.angles(problems);
        ASSERT_EQ(problems.size(), 1u) << r;
        EXPECT_EQ(problems[0].element, 3);
        EXPECT_NE(problems[0].message.find("曲率半径"), std::string::npos);
        EXPECT_TRUE(g.theta.empty());
    }
}

fem::NodeNumbering number(int npoin, std::vector<std::array<int, 2>> elements,
                          std::vector<std::array<int, 4>> joints = {}, std::vector<std::array<int, 2>> pairs = {}) {
    return fem::renumber_nodes({npoin, elements, pairs, joints, true, 3});
}

TEST(Renumbering, HandCountedSweeps) {
    // A chain numbered in order: every connection differs by one in both numberings, 9 x 2 = 18,
    // and the old numbering stays.
    fem::NodeNumbering in_order = number(5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}});
    EXPECT_FALSE(in_order.improved);
    EXPECT_EQ(in_order.before, 18);
    EXPECT_EQ(in_order.after, 18);
    EXPECT_EQ(in_order.order, (std::vector<int>{1, 2, 3, 4, 5}));

    // A girder numbered ends first (1 and 2 at its ends): 1-3-4-5-2. The sweep numbers 3, 4, 5, 2
    // with old differences 2, 1, 1, 3 and new differences 1 each: before 9 x 4 = 36, after 18.
    fem::NodeNumbering ends_first = number(5, {{1, 3}, {3, 4}, {4, 5}, {5, 2}});
    EXPECT_TRUE(ends_first.improved);
    EXPECT_EQ(ends_first.before, 36);
    EXPECT_EQ(ends_first.after, 18);
    EXPECT_EQ(ends_first.order, (std::vector<int>{1, 3, 4, 5, 2}));
    EXPECT_EQ(ends_first.number, (std::vector<int>{1, 5, 2, 3, 4}));

    // Three equations per node for another code.
    EXPECT_EQ(fem::renumber_nodes({5, std::vector<std::array<int, 2>>{{1, 3}, {3, 4}, {4, 5}, {5, 2}}, {}, {},
                                   true, 1})
                  .before,
              12);
}

TEST(Renumbering, JointsPairsIsolatedAndForeignNodes) {
    // A four-node joint numbers one node per visit: 1 gives 4 (its first other unnumbered column),
    // then 4 gives 2, then 2 gives 3. Old differences 3, 2, 1; new ones 1 each.
    fem::NodeNumbering joint = number(4, {}, {{{1, 4, 2, 3}}});
    EXPECT_EQ(joint.before, 36);
    EXPECT_EQ(joint.after, 18);
    EXPECT_EQ(joint.order, (std::vector<int>{1, 4, 2, 3}));

    // Node 3 touches nothing: it is numbered after the component of 1 is swept (1, 2, then 3), and
    // the next sweep goes on from it through the master-slave pair 3-5 to 5 (old difference 2, new
    // 1), and 4 comes last: before 9 x 3 = 27, after 18.
    fem::NodeNumbering apart = fem::renumber_nodes(
        {5, std::vector<std::array<int, 2>>{{1, 2}}, std::vector<std::array<int, 2>>{{3, 5}}, {}, true, 3});
    EXPECT_EQ(apart.before, 27);
    EXPECT_EQ(apart.after, 18);
    EXPECT_EQ(apart.order, (std::vector<int>{1, 2, 3, 5, 4}));

    // Numbers outside 1..NPOIN in a row are no nodes and never touch the tables.
    fem::NodeNumbering foreign = number(3, {{1, 0}, {1, 99}, {-5, 2}, {1, 2}, {2, 3}});
    EXPECT_EQ(foreign.order, (std::vector<int>{1, 2, 3}));
}

TEST(Renumbering, ReportLines) {
    auto utf8 = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines) out.push_back(gbk_to_utf8(l));
        return out;
    };
    EXPECT_EQ(utf8(fem::bandwidth_report_lines(number(3, {{1, 2}, {2, 3}}))),
              (std::vector<std::string>{"", " *******带宽优化结果*******", "", " 原节点编号已经是最优编号", "",
                                        "  优化前最大半带宽:   18     优化后最大半带宽:   18", ""}));
    EXPECT_EQ(utf8(fem::bandwidth_report_lines(number(5, {{1, 3}, {3, 4}, {4, 5}, {5, 2}}))),
              (std::vector<std::string>{"", " *******带宽优化结果*******", "",
                                        "  优化前最大半带宽:   36     优化后最大半带宽:   18", ""}));
}

TEST(EndSections, EccentricityReferenceAndRefresh) {
    model::SectionData full;
    full.property.y0 = 1.2f;
    full.property.d[0] = 0.2f;  // D1
    full.property.d[5] = 0.1f;  // D6
    full.property.d[6] = 0.3f;  // D7
    full.property.a = 9.0f;
    full.property.ix = 4.0f;
    // dY = Y0 - D1 = 1.0, and 1.2 - 0.2 - (0.1 + 0.3) / 2 = 0.8 for the box codes 1..99.
    for (const auto& [ncell, dy] : std::vector<std::pair<int, float>>{{0, 1.0f}, {1, 0.8f}, {99, 0.8f}, {100, 1.0f}}) {
        const EndSection e = end_section_of(full, ncell);
        EXPECT_NEAR(e.dy, dy, 1e-6) << ncell;
        EXPECT_EQ(e.y0, 1.2f);
        EXPECT_EQ(e.ix, 4.0f);
        EXPECT_EQ(e.a, 9.0f);
    }
    model::SectionData pier;
    pier.short_record = true;
    pier.solid.h = 3.0f;
    const EndSection p = end_section_of(pier, 5);
    EXPECT_EQ(p.y0, 1.5f);
    EXPECT_EQ(p.dy, -1.5f);

    // After a stage whose tendons move Y0 from 1.2 to 1.3, dY keeps its distance below Y0.
    model::BridgeModel m;
    m.section_data = {full, pier};
    m.sections.ncell = 0;
    m.sections.end_sections = {{1, 2}, {2, 7}};  // type 7 does not exist: that end stays zero
    EndSectionTables t = gross_end_sections(m);
    EXPECT_NEAR(t.table[0][0].dy, 1.0f, 1e-6);
    EXPECT_EQ(t.table[1][1].a, 0.0f);
    t.base[0][0].y0 = 1.3f;
    refresh_end_section_table(t);
    EXPECT_NEAR(t.table[0][0].dy, 1.1f, 1e-6);
    EXPECT_EQ(t.table[0][0].y0, 1.3f);
    EXPECT_EQ(t.table[0][1].dy, -1.5f);
}

TEST(CreepCode, SelectorTable) {
    const std::vector<std::array<int, 3>> cases = {{0, 1, 0}, {1, 1, 1}, {2, -1, 0}, {3, -1, 1},
                                                   {4, -2, 0}, {5, -2, 1}, {-1, 1, -1}};
    for (const auto& [read, code, kept] : cases) {
        EXPECT_EQ(model::creep_code_selector(read), (std::array<std::int32_t, 2>{code, kept})) << read;
    }
}

// The work areas of a model of 10 elements, 11 nodes, 6 section types of which 4 with geometry,
// 3 stages, 2 check sections in 1 group, 2 displacement nodes, 1 diaphragm, 11 deck nodes and
// tendons of 2 geometry types (at most 5 turning points), 3 groups and 1 material. Hand count:
//   integers 2*10 + 2*1 + 2*2 + 800 + 2 + 2*10 + 10 + 11 + (1 + 1) + 2 + 7*3 = 894
//   reals    11 + 11 + 500 + 10 + (3 + 1) + (11 + 1) + 35*6 + 40*4 + 3*5*2 + 5*3 + 12*1 + 13*4 = 1027
TEST(WorkAreas, HandCountedNeedsAndMargins) {
    model::BridgeModel m;
    files::ModelCounts& c = m.header.counts;
    c.nelem = 10;
    c.npoin = 11;
    c.nstage = 3;
    c.npchk = 2;
    c.ngroup = 1;
    c.npdis = 2;
    c.ndiaph = 1;
    c.npdek = 11;
    m.nsect = 6;
    m.nsgeo = 4;
    m.tendons.nstlg = 2;
    m.tendons.nstlm = 1;
    m.nturnmax = 5;
    m.nstel = 3;
    const WorkAreas fits = place_work_areas(m, 1027, 894);
    EXPECT_EQ(fits.reals.margin(), 0);
    EXPECT_EQ(fits.integers.margin(), 0);
    EXPECT_TRUE(fits.fits());

    const WorkAreas reals_over = place_work_areas(m, 1026, 900);
    EXPECT_FALSE(reals_over.fits());
    EXPECT_EQ(work_area_overflow_lines(reals_over),
              (std::vector<std::string>{" Error! Too many elements!", " NRCOM, NICOM", "        -1         6"}));
    const WorkAreas ints_over = place_work_areas(m, 2000, 893);
    EXPECT_EQ(work_area_overflow_lines(ints_over)[2], "       973        -1");

    // Without tendons the tendon slices are empty whatever the other tendon counts say.
    m.tendons.nstlg = 0;
    const WorkAreas plain = place_work_areas(m);
    EXPECT_EQ(plain.reals.first_free(), 1028 - 3 * 5 * 2 - 5 * 3 - 12);
    EXPECT_EQ(plain.integers.first_free(), 895 - 2 - 7 * 3);
    EXPECT_EQ(plain.reals.margin(), kRealWorkWords + 1 - plain.reals.first_free());
}

// A deck of n nodes (node j + 1, equations 9 j + 1 .. 9 j + 9) read through plan rotations, end
// offsets and distortion terms of their own, every fifth node without a deck element, every
// fourth without an equation for kz, some sections without the distortion plate (D1 = 0); a
// block of `cols` solutions of varied sign and magnitude; five lanes of which three push
// laterally and along the deck, two one after the other at one height EY. Every ordinate of block_lane_ordinates must be the float of
//   FL (w - theta_y EX + theta_x (Y + Y0)) + FH (u + theta_z (Y + Y10) - kz (Y + Y20))
//   + FV (v + theta_z EX + kz EX (k + (Y + Y20)(1 - D4 / D3)(k + 1) / D1)),   Y = D6 / 2 + EY,
// the local terms l_t = sum over all f of read[t][f] g_f (zero factors included) from the
// global terms g, each evaluated as written: the same bits. Column counts and deck sizes that
// are not multiples of the eight columns and points formed together, and larger than one such
// group, exercise the partial groups.
TEST(LaneOrdinates, BlockOfColumnsIsThePlainFormulaBitForBit) {
    constexpr int kFreedom[7] = {0, 1, 2, 3, 4, 6, 8};  // w u theta_y v theta_x kz theta_z among the nine
    const std::vector<Lane> lanes = {
        {1.0f, 0.0f, 0.0f, 0.5f, 0.0f},   {0.7f, -0.3f, 0.2f, -1.75f, 0.4f}, {-2.5f, 1.1f, 0.9f, 3.1f, -0.6f},
        {0.6f, 0.25f, -0.4f, -0.8f, -0.6f}, {1.0f, 0.0f, 0.0f, 2.2f, 0.0f}};
    struct Case {
        int points, cols;
    };
    for (const Case& cs : {Case{11, 13}, Case{16, 16}, Case{3, 7}, Case{21, 71}, Case{8, 1}}) {
        SCOPED_TRACE("points " + std::to_string(cs.points) + ", columns " + std::to_string(cs.cols));
        const std::size_t n = static_cast<std::size_t>(cs.points), m = static_cast<std::size_t>(cs.cols);
        std::vector<int> id(9 * n);
        std::vector<DeckPoint> deck(n);
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t f = 0; f < 9; ++f) id[9 * j + f] = static_cast<int>(9 * j + f + 1);
            if (j % 4 == 1) id[9 * j + 6] = 0;
            DeckPoint& p = deck[j];
            p.node = static_cast<int>(j + 1);
            p.element = j % 5 == 3 ? 0 : static_cast<int>(j + 1);
            const double a = 0.3 * static_cast<double>(j % 3);  // 0: no rotation
            for (std::size_t t = 0; t < 7; ++t) p.read[t][t] = std::cos(a);
            p.read[0][1] = std::sin(a);
            p.read[1][0] = -std::sin(a);
            p.read[0][4] = 0.45 * static_cast<double>(j % 2);
            p.read[3][2] = -1.25;
            p.read[5][6] = 0.125 * static_cast<double>(j);
            p.y0 = 0.3f + 0.1f * static_cast<float>(j);
            p.y10 = -0.7f;
            p.y20 = 1.9f - 0.05f * static_cast<float>(j);
            p.k = 0.2f;
            p.d1 = j % 3 == 2 ? 0.0f : 2.4f;
            p.d3 = 6.0f;
            p.d4 = 1.5f;
            p.d6 = 0.22f;
        }
        std::vector<double> block(9 * n * m);
        for (std::size_t q = 0; q < 9 * n; ++q)
            for (std::size_t c = 0; c < m; ++c)
                block[q * m + c] = std::sin(0.37 * static_cast<double>(q) + 1.3 * static_cast<double>(c)) *
                                   std::pow(10.0, static_cast<double>((q + c) % 5) - 2.0);
        std::vector<std::vector<LanePoint>> points;
        for (const Lane& lane : lanes) points.push_back(lane_points(lane, deck));
        std::vector<float> out(m * lanes.size() * n, -99.0f);
        block_lane_ordinates(block, cs.cols, deck_readings(id, deck), lanes, points, out);

        for (std::size_t c = 0; c < m; ++c)
            for (std::size_t k = 0; k < lanes.size(); ++k)
                for (std::size_t j = 0; j < n; ++j) {
                    const DeckPoint& p = deck[j];
                    double l[7] = {};
                    if (p.element != 0) {
                        double g[7];
                        for (std::size_t f = 0; f < 7; ++f) {
                            const int q = id[9 * j + static_cast<std::size_t>(kFreedom[f])];
                            g[f] = q > 0 ? block[static_cast<std::size_t>(q - 1) * m + c] : 0.0;
                        }
                        for (std::size_t t = 0; t < 7; ++t)
                            for (std::size_t f = 0; f < 7; ++f) l[t] += p.read[t][f] * g[f];
                    }
                    const double w = l[0], u = l[1], ty = l[2], v = l[3], tx = l[4], kz = l[5], tz = l[6];
                    const double fv = lanes[k][0], fh = lanes[k][1], fl = lanes[k][2], ex = lanes[k][3];
                    const double y = static_cast<double>(p.d6) / 2 + lanes[k][4];
                    double warp = p.k;
                    if (p.d1 != 0 && p.d3 != 0)
                        warp = p.k + (y + p.y20) * (1 - static_cast<double>(p.d4) / p.d3) * (static_cast<double>(p.k) + 1) / p.d1;
                    const float expected = static_cast<float>(fl * (w - ty * ex + tx * (y + p.y0)) +
                                                              fh * (u + tz * (y + p.y10) - kz * (y + p.y20)) +
                                                              fv * (v + tz * ex + kz * ex * warp));
                    const float got = out[(c * lanes.size() + k) * n + j];
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected))
                        << "column " << c << ", lane " << k << ", point " << j << ": " << got << " for " << expected;
                }
    }
}

}  // namespace
}  // namespace varl::staged
