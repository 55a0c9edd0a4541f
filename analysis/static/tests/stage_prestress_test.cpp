// The stage prestress through varl-in and varl-dd on the straight beams of beam_fixture.h
// (E I = 3.45e7 x 0.341333 kN m2, spans of 30 m, the centroid 0.8 m below the node line), with
// tendons of 10 strands of 1.4e-4 m2 jacked to 1395 MPa in the one (operation) stage, without
// friction and draw-in, so that P = 10 x 1.4e-4 x 1.395e6 = 1953 kN everywhere:
//   straight tendon at eccentricity e from the centroid, two equal continuous spans: the primary
//     moment P e is constant, and the redundant middle reaction leaves the secondary moment
//     1.5 P e over the middle support (the reported forces of the members are the concrete's
//     forces less the tendon's own, so they hold the secondary moment only);
//   the same tendon on a simple span: no secondary moment, midspan deflection P e L^2 / (8 E I);
//   a circular arc of radius R through the centroid at both supports (rise L^2 / (8 R)): a uniform
//     load P / R, midspan deflection 5 (P / R) L^4 / (384 E I).
// The tendon ordinates Y of the data run downwards from the top of the section, so Y = 0.8 - e
// lies e above the centroid and the arc of radius -R rises towards midspan: these beams deflect
// downwards (v of the report is positive downwards). The rectangle is symmetric about its
// centroid, so the magnitudes are those of the mirror-image tendons below it.
// Expected values are these closed forms, within 1 %.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/static/tests/chain_run.h"

namespace varl::test {
namespace {

constexpr double kL = 30.0;
constexpr double kP = 10 * 1.4e-4 * 1.395e6;


// A weightless beam of `spans` spans with one straight tendon at depth `y` (Y downwards from the
// top of the section) over its whole length.
BeamCase straight_tendon_beam(int spans, double y) {
    BeamCase b;
    b.spans = spans;
    b.unit_weight = 0.0;
    b.tendons.push_back({{{0.0, y, 0.0}, {spans * kL, y, 0.0}}});
    return b;
}

constexpr double kEI = kBeamModulus * kBeamInertia;
// The node line is the centroid, 0.8 m below the top; a tendon e above it lies at Y = 0.8 - e.
constexpr double kNodeLevel = kBeamCentroid;

TEST(StagePrestress, StraightTendonOnASimpleSpanCambersWithoutForces) {
    const double e = 0.4;
    ChainRun run(straight_tendon_beam(1, kNodeLevel - e));
    ASSERT_TRUE(ran(run));
    const ReportTables t = run.tables(1);
    const int mid = run.layout.node_at(0, 5), end = run.layout.node_at(0, 10);
    const double camber = kP * e * kL * kL / (8 * kEI);
    EXPECT_NEAR(t.nodes.at(mid)[3], camber, 0.01 * camber) << "midspan deflection";
    const double shortening = kP * kL / (kBeamModulus * kBeamArea);
    EXPECT_NEAR(std::fabs(t.nodes.at(end)[0]), shortening, 0.01 * shortening) << "axial shortening";
    // A determinate beam: the concrete carries exactly the tendon's pull, the reported forces are 0.
    for (const auto& [el, f] : t.elements)
        for (int c : {0, 3, 4, 9, 12, 13}) EXPECT_NEAR(f[static_cast<std::size_t>(c)], 0.0, 1e-3 * kP) << el;
}

TEST(StagePrestress, StraightTendonOverTwoSpansGivesTheSecondaryMoment) {
    const double e = 0.4;
    ChainRun run(straight_tendon_beam(2, kNodeLevel - e));
    ASSERT_TRUE(ran(run));
    const ReportTables t = run.tables(1);
    const double m2 = 1.5 * kP * e;
    const double pier = t.elements.at(10)[9 + 4], pier_next = t.elements.at(11)[4];
    EXPECT_NEAR(std::fabs(pier), m2, 0.01 * m2) << "secondary moment over the middle support";
    EXPECT_NEAR(std::fabs(pier_next), m2, 0.01 * m2);
    // Linear from 0 at the end supports: half of it at the first span's midspan.
    EXPECT_NEAR(std::fabs(t.elements.at(5)[9 + 4]), m2 / 2, 0.01 * m2);
    // The middle reaction 2 M2 / L, balanced by the end ones.
    ASSERT_EQ(t.supports.size(), 3u);
    EXPECT_NEAR(std::fabs(t.supports.at(2)[1]), 2 * m2 / kL, 0.01 * 2 * m2 / kL);
    EXPECT_NEAR(t.supports.at(1)[1] + t.supports.at(2)[1] + t.supports.at(3)[1], 0.0, 1e-3 * m2 / kL);
}

TEST(StagePrestress, CircularArcTendonActsAsAUniformLoad) {
    const double R = 187.5;  // rise L^2 / (8 R) = 0.6 m
    BeamCase b;
    b.unit_weight = 0.0;
    b.tendons.push_back({{{0.0, kNodeLevel, -R}, {kL, kNodeLevel, 0.0}}});
    ChainRun run(b);
    ASSERT_TRUE(ran(run));
    const ReportTables t = run.tables(1);
    const double camber = 5 * (kP / R) * std::pow(kL, 4) / (384 * kEI);
    EXPECT_NEAR(t.nodes.at(run.layout.node_at(0, 5))[3], camber, 0.01 * camber);
}

// A 40 m straight tendon, sigma_k = 1395 MPa, k = 0.0015 /m, mu = 0, Ep = 1.95e5 MPa: its
// elongation is the integral of sigma_k exp(-k x) / Ep over the length,
// sigma_k (1 - exp(-k L)) / (k Ep) = 277.74 mm, all at the jacked end; jacked at both ends the
// stress is symmetric about the middle and each end gets half of
// 2 sigma_k (1 - exp(-k L / 2)) / (k Ep).
TEST(StagePrestress, ElongationsInTheTendonReport) {
    const double span = 40.0, sk = 1395.0, k = 0.0015, ep = 1.95e5;
    const double one_end = sk * (1 - std::exp(-k * span)) / (k * ep) * 1000.0;
    const double each_end = sk * (1 - std::exp(-k * span / 2)) / (k * ep) * 1000.0;
    ASSERT_NEAR(one_end, 277.74, 0.01);
    struct Case {
        int itens;
        double left, right;
    };
    for (const Case c : {Case{0, one_end, 0.0}, Case{1, 0.0, one_end}, Case{2, each_end, each_end}}) {
        SCOPED_TRACE(c.itens);
        BeamCase b = straight_tendon_beam(1, kNodeLevel - 0.4);
        b.span = span;
        b.tendons[0].points[1][0] = span;
        b.tendons[0].itens = c.itens;
        b.tendon_material[6] = k;
        ChainRun run(b);
        ASSERT_TRUE(ran(run));
        const std::vector<std::string> lines =
            split_lines(gbk_to_utf8(read_file(run.project.dir() / "RESULT" / "tendon.out")));
        ASSERT_GE(lines.size(), 10u);
        EXPECT_EQ(lines[3], " ***Elongation & length of the tendons ");
        EXPECT_EQ(lines[7], " 钢束号        left左端       right右端     total总伸长量  Length钢束总长(m)");
        const std::vector<double> v = fixed_fields(lines[9], 10, 14, 4);
        ASSERT_EQ(v.size(), 4u) << lines[9];
        EXPECT_EQ(lines[9].substr(0, 10), "    1     ");
        EXPECT_NEAR(v[0], c.left, 0.1);
        EXPECT_NEAR(v[1], c.right, 0.1);
        EXPECT_NEAR(v[2], c.left + c.right, 0.1);
        EXPECT_NEAR(v[3], span, 0.001);
        EXPECT_FALSE(fs::exists(run.project.temp("temp45.tmp"))) << "the stress scratch file is deleted";
    }
}

// A tendon beside the axis of a girder curved in plan runs on the radius R - X of each member it
// passes: a simple 100 m span (a rectangle 5.0 x 1.6 m) of 5 m members curved at R1 on Z 0..50 and R2 on Z 50..100, one
// level tendon at the centroid at X across the axis, k = 0.0015 /m, mu = 0, jacked at one end.
// Its length is the sum over the members of the Z it covers there times (1 - X / R), and its
// elongation sigma_k (1 - exp(-k l)) / (k Ep) over that length l, all at the jack. Cases: a tendon
// from Z 0 to 55 and one from 45 to 100, the radii growing and falling along Z, mirrored in plan (R
// and X of the other sign), jacked at either end.
TEST(StagePrestress, TendonOverMembersOfTwoRadiiRunsOnEachOnesOwnLine) {
    const double sk = 1395.0, k = 0.0015, ep = 1.95e5;
    struct Case {
        double r1, r2, x, from, to;
        int itens;  // 0: jacked at the smaller Z, 1: at the larger
    };
    for (const Case c : {Case{150.0, 300.0, -2.0, 0.0, 55.0, 0}, Case{-150.0, -300.0, 2.0, 0.0, 55.0, 1},
                         Case{150.0, 300.0, 2.0, 45.0, 100.0, 0}, Case{-150.0, -300.0, -2.0, 45.0, 100.0, 1},
                         Case{300.0, 150.0, -2.0, 45.0, 100.0, 1}, Case{300.0, 150.0, 2.0, 0.0, 55.0, 0}}) {
        SCOPED_TRACE("R " + std::to_string(c.r1) + " then " + std::to_string(c.r2) + ", X " + std::to_string(c.x) +
                     ", Z " + std::to_string(c.from) + " to " + std::to_string(c.to) + ", jacked " +
                     (c.itens == 0 ? "at Z " + std::to_string(c.from) : "at Z " + std::to_string(c.to)));
        BeamCase b;
        b.span = 100.0;
        b.per_span = 20;
        b.unit_weight = 0.0;
        b.half_width = 2.5;  // the tendon 2 m beside the axis lies within the deck
        b.radius_stretches = {{10, c.r1}, {20, c.r2}};
        b.tendons.push_back({{{c.from, kNodeLevel, 0.0}, {c.to, kNodeLevel, 0.0}}, {0.0, 0.0, 1.0, 0.0, c.x}});
        b.tendons[0].itens = c.itens;
        b.tendon_material[6] = k;
        ChainRun run(b);
        ASSERT_TRUE(ran(run));
        const double length = (std::min(c.to, 50.0) - std::min(c.from, 50.0)) * (1 - c.x / c.r1) +
                              (std::max(c.to, 50.0) - std::max(c.from, 50.0)) * (1 - c.x / c.r2);
        const double elongation = sk * (1 - std::exp(-k * length)) / (k * ep) * 1000.0;
        const std::vector<std::string> lines =
            split_lines(gbk_to_utf8(read_file(run.project.dir() / "RESULT" / "tendon.out")));
        ASSERT_GE(lines.size(), 10u);
        const std::vector<double> v = fixed_fields(lines[9], 10, 14, 4);
        ASSERT_EQ(v.size(), 4u) << lines[9];
        EXPECT_NEAR(v[3], length, 0.001) << "length";
        EXPECT_NEAR(v[c.itens == 0 ? 0 : 1], elongation, 0.1) << "elongation at the jack";
        EXPECT_NEAR(v[c.itens == 0 ? 1 : 0], 0.0, 0.1);
    }
}

// The friction of a level tendon at X beside the axis of a girder that bends one way and then the
// other: on each arc the tendon runs on its own radius R - X, turning through l / |R| (the axis's
// angle) over its own length l (R - X) / R, so the exponent f = mu theta + k s grows from either jack
// at the rate mu / |R - X| + k per metre of tendon, whichever way the arc turns. The stress is
// sigma_k exp(-f); the elongation at a jack is the integral of sigma / Ep over the length that jack
// supplies: from it up to the far end (one jack), or up to where the two jacks' exponents meet,
// f = F / 2 with F = mu Theta + k L of the whole tendon (both jacks). Closed forms, arc by arc:
// the integral of exp(-(f0 + c s)) over a length a is exp(-f0) (1 - exp(-c a)) / c.
struct FrictionArc {
    double length;  // along the tendon, m
    double rate;    // df/ds, per m
};

// The elongation (mm) of the jack that walks `arcs` in that order, up to where f reaches
// `f_stop`, and f there.
std::pair<double, double> elongation_from_jack(const std::vector<FrictionArc>& arcs, double f_stop, double sk,
                                               double ep) {
    double f = 0, e = 0;
    for (const FrictionArc& a : arcs) {
        const double run = std::min(a.length, (f_stop - f) / a.rate);
        if (run <= 0) break;
        e += sk * std::exp(-f) * (1 - std::exp(-a.rate * run)) / a.rate / ep;
        f += a.rate * run;
    }
    return {1000.0 * e, f};
}

// A 30 m simple span of 3 m members curved at r1 over Z 0..15 and r2 of the other sign over
// Z 15..30 (a reverse curve), mu 0.25, k 0.0015 /m, one level tendon at X = 2 m from end to end,
// its points given from Z 0 to 30 or from 30 to 0 (then its first end is at Z 30), jacked at
// its first end, its last end or both. The elongations of both ends (left: Z 0) and the
// friction losses at Z 0, 15 and 30 (check sections at members 1 i, 5 j and 10 j) are the closed
// forms above. R +150 / -300 at X = 2: L = 29.900 m, theta 0.15 rad (not the 0.05 of the net turn),
// elongations 204.67 mm from Z 0, 205.99 from Z 30, 90.49 / 119.16 from both (numpy's quadrature
// of sigma / Ep gives the same to 0.01 mm).
TEST(StagePrestress, FrictionOverAReverseCurveTakesEveryBend) {
    const double sk = 1395.0, ep = 1.95e5, mu = 0.25, k = 0.0015, x = 2.0;
    struct Case {
        double r1, r2;
        bool from_far_end;  // the tendon's points given from Z 30 to 0
        int itens;
    };
    std::vector<Case> cases;
    for (const auto& [r1, r2] : {std::pair{150.0, -300.0}, std::pair{-150.0, 300.0}, std::pair{-300.0, 150.0}})
        for (int itens : {0, 1, 2}) cases.push_back({r1, r2, false, itens});
    for (int itens : {0, 1, 2}) cases.push_back({300.0, -150.0, true, itens});
    for (const Case& c : cases) {
        SCOPED_TRACE("R " + std::to_string(c.r1) + " then " + std::to_string(c.r2) + ", points from Z " +
                     (c.from_far_end ? "30" : "0") + ", ITENS " + std::to_string(c.itens));
        BeamCase b;
        b.unit_weight = 0.0;
        b.half_width = 2.5;
        b.radius_stretches = {{5, c.r1}, {10, c.r2}};
        b.sections = {{1, 0}, {5, 1}, {10, 1}};
        b.loss_stages = {1};
        std::vector<std::array<double, 3>> points = {{0.0, kNodeLevel, 0.0}, {kL, kNodeLevel, 0.0}};
        if (c.from_far_end) std::swap(points[0], points[1]);
        b.tendons.push_back({points, {0.0, 0.0, 1.0, 0.0, x}});
        b.tendons[0].itens = c.itens;
        b.tendon_material[5] = mu;
        b.tendon_material[6] = k;
        ChainRun run(b);
        ASSERT_TRUE(ran(run));

        // The arcs from Z 0; which jacks act, by the end the data name first.
        const std::vector<FrictionArc> up = {{15.0 * (1 - x / c.r1), mu / std::fabs(c.r1 - x) + k},
                                             {15.0 * (1 - x / c.r2), mu / std::fabs(c.r2 - x) + k}};
        const std::vector<FrictionArc> down = {up[1], up[0]};
        const double inf = std::numeric_limits<double>::infinity();
        const double total = elongation_from_jack(up, inf, sk, ep).second;
        const bool first_at_left = !c.from_far_end;
        const bool left_jack = c.itens == 2 || (c.itens == 0) == first_at_left;
        const bool right_jack = c.itens == 2 || !left_jack;
        const double stop = c.itens == 2 ? total / 2 : inf;
        const double left = left_jack ? elongation_from_jack(up, stop, sk, ep).first : 0.0;
        const double right = right_jack ? elongation_from_jack(down, stop, sk, ep).first : 0.0;

        const std::vector<std::string> lines =
            split_lines(gbk_to_utf8(read_file(run.project.dir() / "RESULT" / "tendon.out")));
        ASSERT_GE(lines.size(), 10u);
        const std::vector<double> v = fixed_fields(lines[9], 10, 14, 4);
        ASSERT_EQ(v.size(), 4u) << lines[9];
        EXPECT_NEAR(v[3], up[0].length + up[1].length, 0.001) << "length";
        EXPECT_NEAR(v[0], left, 0.1) << "elongation at Z 0";
        EXPECT_NEAR(v[1], right, 0.1) << "elongation at Z 30";

        // The friction loss sigma_k (1 - exp(-f)) with f from the nearer-acting jack.
        const std::vector<std::string> report = stage_report(run.project, 1);
        struct At {
            int element;
            char end;
            double f_from_left;
        };
        for (const At& at : {At{1, 'i', 0.0}, At{5, 'j', up[0].length * up[0].rate}, At{10, 'j', total}}) {
            double f = inf;
            if (left_jack) f = std::min(f, at.f_from_left);
            if (right_jack) f = std::min(f, total - at.f_from_left);
            const std::vector<double> row = loss_row(report, at.element, at.end, 1);
            if (f == 0.0) {
                EXPECT_TRUE(row.empty()) << "nothing lost at the jack, member " << at.element << at.end;
                continue;
            }
            ASSERT_EQ(row.size(), 6u) << "member " << at.element << at.end;
            EXPECT_NEAR(row[0], sk * (1 - std::exp(-f)), 0.01) << "friction loss at member " << at.element << at.end;
        }
    }
}

// m equal tendons jacked one after the other at e = 0.4 m above the centroid of the simple span
// (each jacked tendon shortens the concrete at the ones anchored before it): the loss of the
// batch solves loss = (m - 1)/(2m) n sigma_pc, sigma_pc = (sum P - sum Ap loss)(1/A_n + e_n^2/I_n),
// n = 1.95e5 / 34500, on the net section (the ungrouted ducts, 360 x 4.24e-4 m2 at the tendons,
// deducted: A_n, its centroid c_n below the top, I_n, e_n = c_n - 0.4). The deflection falls with the force left: (sum P - sum Ap loss) e L^2 / (8 E I).
// 360 strands in all (sum Ap = 0.0504 m2) make the loss about a tenth of the force for four batches,
// so the camber within 0.2 % holds the loss within 2 %.
TEST(StagePrestress, BatchElasticShorteningLowersTheCamber) {
    const double e = 0.4, n = 1.95e5 / 34500.0, ap = 360 * 1.4e-4, sigma = 1.395e6;
    const double ad = 360 * 4.24e-4, y = kBeamCentroid - e;  // ducts and tendons 0.4 m below the top
    const double an = kBeamArea - ad, cn = (kBeamArea * kBeamCentroid - ad * y) / an;
    const double in = kBeamInertia + kBeamArea * (cn - kBeamCentroid) * (cn - kBeamCentroid) - ad * (y - cn) * (y - cn);
    const double k = 1 / an + (cn - y) * (cn - y) / in;
    for (int m : {1, 2, 4}) {
        SCOPED_TRACE(m);
        BeamCase b;
        b.unit_weight = 0.0;
        for (int i = 0; i < m; ++i) {
            b.tendons.push_back({{{0.0, kNodeLevel - e, 0.0}, {kL, kNodeLevel - e, 0.0}}});
            b.tendons.back().ins = 360 / m;
        }
        ChainRun run(b);
        ASSERT_TRUE(ran(run));
        const double c = (m - 1) / (2.0 * m);
        const double loss = c * n * ap * sigma * k / (1 + c * n * ap * k);
        const double camber = (ap * sigma - ap * loss) * e * kL * kL / (8 * kEI);
        EXPECT_NEAR(run.tables(1).nodes.at(run.layout.node_at(0, 5))[3], camber, 0.002 * camber);
        if (m == 4) {
            EXPECT_GT(loss, 0.08 * sigma) << "a loss large enough to be seen";
        }
    }
}

// Two tendons jacked in stage 1 with the same batch number (IASM = 10000 x 1 + batch 1) are one
// batch and lose nothing to each other; with batch 0 each is a batch of its own. Stage 1 of two,
// so that batch 1 lies below the operation stage.
TEST(StagePrestress, TendonsOfOneBatchDoNotShortenEachOther) {
    const double e = 0.4, ap = 360 * 1.4e-4, sigma = 1.395e6;
    for (int iasm : {10001, 1}) {
        SCOPED_TRACE(iasm);
        BeamCase b;
        b.unit_weight = 0.0;
        b.stages = 2;
        for (int i = 0; i < 2; ++i) {
            b.tendons.push_back({{{0.0, kNodeLevel - e, 0.0}, {kL, kNodeLevel - e, 0.0}}});
            b.tendons.back().ins = 180;
            b.tendons.back().iasm = iasm;
        }
        ChainRun run(b);
        ASSERT_TRUE(ran(run));
        const double full = ap * sigma * e * kL * kL / (8 * kEI);
        const double camber = run.tables(1).nodes.at(run.layout.node_at(0, 5))[3];
        if (iasm == 10001) {
            EXPECT_NEAR(camber, full, 1e-4 * full);
        } else {
            EXPECT_LT(camber, 0.97 * full) << "two batches lose a few per cent";
        }
    }
}

// Relaxation without creep and shrinkage: a tendon jacked in stage 1 (days 0 to 30) relaxes in
// stage 2 (days 30 to 60) by r(30) R_inf, R_inf = psi zeta (0.52 sigma / fpk - 0.26) sigma with
// psi zeta = RLEX = 0.3 and fpk = 1860 MPa, and r(t) rising linearly from 0.5 at 2 days to 1 at
// 40 days; the camber falls by Ap loss e L^2 / (8 E I). A tendon at 900 MPa (below half its
// strength) does not relax: the bracket is negative and R_inf is 0, not a gain of stress.
TEST(StagePrestress, RelaxationOverAStage) {
    const double e = 0.4, ap = 10 * 1.4e-4, fpk = 1860.0, r30 = 0.5 + 0.5 * (30.0 - 2.0) / (40.0 - 2.0);
    for (double sk : {1395.0, 900.0}) {
        SCOPED_TRACE(sk);
        BeamCase b = straight_tendon_beam(1, kNodeLevel - e);
        b.stages = 2;
        b.tendon_material[3] = sk;
        b.tendon_material[4] = 0.3;
        ChainRun run(b);
        ASSERT_TRUE(ran(run));
        const double loss = r30 * std::max(0.0, 0.3 * (0.52 * sk / fpk - 0.26) * sk) * 1000.0;  // kN/m2
        const int mid = run.layout.node_at(0, 5);
        const double drop = run.tables(1).nodes.at(mid)[3] - run.tables(2).nodes.at(mid)[3];
        const double want = ap * loss * e * kL * kL / (8 * kEI);
        EXPECT_NEAR(drop, want, 0.01 * want + 1e-8);
    }
}

}  // namespace
}  // namespace varl::test
