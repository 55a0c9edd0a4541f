// The stage prestress through varl-in and varl-dd on the straight beams of beam_fixture.h
// (E I = 3.45e7 x 0.341333 kN m2, spans of 30 m, the centroid 0.8 m below the node line), with
// tendons of 10 strands of 1.4e-4 m2 jacked to 1395 MPa in the one (operation) stage, without
// friction and draw-in, so that P = 10 x 1.4e-4 x 1.395e6 = 1953 kN everywhere:
//   straight tendon at eccentricity e below the centroid, two equal continuous spans: the primary
//     moment P e is constant, and the redundant middle reaction leaves the secondary moment
//     1.5 P e over the middle support (the reported forces of the members are the concrete's
//     forces less the tendon's own, so they hold the secondary moment only);
//   the same tendon on a simple span: no secondary moment, midspan camber P e L^2 / (8 E I);
//   a circular arc of radius R through the centroid at both supports (sag L^2 / (8 R)): a uniform
//     upward load P / R, midspan camber 5 (P / R) L^4 / (384 E I).
// Expected values are these closed forms, within 1 %.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/static/tests/beam_fixture.h"
#include "analysis/static/tests/report_reader.h"
#include "analysis/static/tests/static_fixture.h"

namespace varl::test {
namespace {

constexpr double kL = 30.0;
constexpr double kP = 10 * 1.4e-4 * 1.395e6;
const std::string kDeadLoad = "由恒载引起";

struct TendonRun {
    explicit TendonRun(const BeamCase& beam) : layout(beam_layout(beam)) {
        ok = run_input_check(project, gbk(beam_data(beam)));
        if (ok) result = run_static(project);
    }
    ReportTables tables(int stage) const { return read_report_tables(stage_report(project, stage), kDeadLoad); }
    BeamLayout layout;
    TempProject project;
    bool ok = false;
    RunResult result;
};

::testing::AssertionResult ran(const TendonRun& run) {
    if (!run.ok) return ::testing::AssertionFailure() << "varl-in stopped";
    if (run.result.exit_code != 0)
        return ::testing::AssertionFailure() << "varl-dd exit " << run.result.exit_code << run.result.out << run.result.err;
    return ::testing::AssertionSuccess();
}

// A weightless beam of `spans` spans with one straight tendon at depth `y` (Y upward from the node
// line) over its whole length.
BeamCase straight_tendon_beam(int spans, double y) {
    BeamCase b;
    b.spans = spans;
    b.unit_weight = 0.0;
    b.tendons.push_back({{{0.0, y, 0.0}, {spans * kL, y, 0.0}}});
    return b;
}

constexpr double kEI = kBeamModulus * kBeamInertia;
// The node line is the centroid (0.8 m above the bottom); a tendon e below it lies at Y = 0.8 - e.
constexpr double kNodeLevel = kBeamCentroid;

TEST(StagePrestress, StraightTendonOnASimpleSpanCambersWithoutForces) {
    const double e = 0.4;
    TendonRun run(straight_tendon_beam(1, kNodeLevel - e));
    ASSERT_TRUE(ran(run));
    const ReportTables t = run.tables(1);
    const int mid = run.layout.node_at(0, 5), end = run.layout.node_at(0, 10);
    const double camber = kP * e * kL * kL / (8 * kEI);
    EXPECT_NEAR(t.nodes.at(mid)[3], camber, 0.01 * camber) << "upward midspan camber";
    const double shortening = kP * kL / (kBeamModulus * kBeamArea);
    EXPECT_NEAR(std::fabs(t.nodes.at(end)[0]), shortening, 0.01 * shortening) << "axial shortening";
    // A determinate beam: the concrete carries exactly the tendon's pull, the reported forces are 0.
    for (const auto& [el, f] : t.elements)
        for (int c : {0, 3, 4, 9, 12, 13}) EXPECT_NEAR(f[static_cast<std::size_t>(c)], 0.0, 1e-3 * kP) << el;
}

TEST(StagePrestress, StraightTendonOverTwoSpansGivesTheSecondaryMoment) {
    const double e = 0.4;
    TendonRun run(straight_tendon_beam(2, kNodeLevel - e));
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
    const double R = 187.5;  // sag L^2 / (8 R) = 0.6 m
    BeamCase b;
    b.unit_weight = 0.0;
    b.tendons.push_back({{{0.0, kNodeLevel, -R}, {kL, kNodeLevel, 0.0}}});
    TendonRun run(b);
    ASSERT_TRUE(ran(run));
    const ReportTables t = run.tables(1);
    const double camber = 5 * (kP / R) * std::pow(kL, 4) / (384 * kEI);
    EXPECT_NEAR(t.nodes.at(run.layout.node_at(0, 5))[3], camber, 0.01 * camber);
}

}  // namespace
}  // namespace varl::test
