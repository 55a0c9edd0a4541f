// The results of one line: the intensity and impact factors, the raising of an extreme to a larger
// corresponding value of the same sign, the thresholds by kind, and the report rows byte for byte
// (formats worked out by hand from the row layout (1X,A7,1X,nFw.d,F10.3,1X,A5,A1)). Also the
// uniform load's choice between lanes.
#include "analysis/live/results.h"

#include <gtest/gtest.h>

#include "analysis/live/loaders.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::live {
namespace {

TEST(LiveResults, FactorsOfCrowdSwayAndImpact) {
    struct Case {
        int code;
        float crowd, impact, factor;
    };
    for (const Case& c : {Case{0, 3.5f, 1.0f, 3.5f}, Case{51, 3.5f, 1.2f, 6.6f}, Case{7, 3.5f, 1.3f, 1.3f}}) {
        LoadResult r(1);
        r.at(0, 0) = 50.0f;
        finish_live_results(r, c.code, c.crowd, c.impact, LineKind::Forces);
        EXPECT_NEAR(r.at(0, 0), 50.0f * c.factor, 1e-3) << c.code;
    }
}

TEST(LiveResults, ExtremeRaisedToALargerValueOfTheSameSign) {
    // Column 2 holds N = 10, 30 (the extreme), -50, 40, 60: the extreme becomes 60, not 40 and not
    // -50; the other values of row 2 stay.
    LoadResult r(5);
    for (int c = 0; c < 5; ++c) r.at(c, c) = 100.0f;  // keep every row above the threshold
    r.at(0, 1) = 10.0f;
    r.at(1, 1) = 30.0f;
    r.at(2, 1) = -50.0f;
    r.at(3, 1) = 40.0f;
    r.at(4, 1) = 60.0f;
    r.at(1, 0) = 7.0f;
    finish_live_results(r, 7, 0.0f, 1.0f, LineKind::Forces);
    EXPECT_EQ(r.at(1, 1), 60.0f);
    EXPECT_EQ(r.at(1, 0), 7.0f);
    EXPECT_EQ(r.at(4, 1), 60.0f);
    // A minimum is raised in magnitude; an extreme of exactly 0 stays 0.
    LoadResult m(2);
    m.at(0, 0) = -20.0f;
    m.at(1, 0) = -35.0f;
    m.at(1, 1) = 0.0f;
    m.at(0, 1) = 5.0f;
    finish_live_results(m, 7, 0.0f, 1.0f, LineKind::Forces);
    EXPECT_EQ(m.at(0, 0), -35.0f);
    EXPECT_EQ(m.at(1, 1), 0.0f);
}

TEST(LiveResults, NegligibleExtremesByKind) {
    struct Case {
        LineKind kind;
        float extreme;
        bool kept;
    };
    for (const Case& c : {Case{LineKind::Forces, 0.05f, false}, Case{LineKind::Forces, 0.1f, true},
                          Case{LineKind::Displacements, 0.05f, true}, Case{LineKind::Displacements, 5e-7f, false},
                          Case{LineKind::Reactions, 0.09f, false}, Case{LineKind::Distortions, 0.011f, true},
                          Case{LineKind::Distortions, 0.009f, false}}) {
        LoadResult r(2);
        r.at(0, 0) = c.extreme;
        r.at(0, 1) = 3.0f;
        finish_live_results(r, 7, 0.0f, 1.0f, c.kind);
        EXPECT_EQ(r.at(0, 0), c.kept ? c.extreme : 0.0f) << static_cast<int>(c.kind) << " " << c.extreme;
        EXPECT_EQ(r.at(0, 1), c.kept ? 3.0f : 0.0f);
    }
}

// The lines written by `write` into a report.
template <class Write>
std::vector<std::string> report_lines(Write write) {
    varl::testing::TempDir dir;
    const std::string path = dir.path("r.out");
    {
        TextFile f(path, OpenMode::CreateNew);
        program::ReportWriter out(f);
        write(out);
        f.close();
    }
    std::vector<std::string> lines = varl::testing::split_lines(varl::testing::read_file(path));
    for (std::string& l : lines) l = gbk_to_utf8(l);
    return lines;
}

TEST(LiveResults, RowsOfEachKind) {
    const std::string f14 = "       175.000", z14 = "         0.000";
    struct Case {
        const char* what;
        LineKind kind;
        int code;
        int direction;
        bool maximum;
        std::vector<std::string> lines;
    };
    LoadResult forces(7), reactions(7), distortion(1);
    forces.at(0, 0) = 175.0f;
    forces.position[0] = 2.5f;
    reactions.at(1, 1) = 52.5f;
    distortion.at(0, 0) = -12.25f;
    distortion.position[0] = 1.0f;
    // Forces, code 7 (a vehicle: the position X0 + 2.5 = 102.5 printed), travel against Z.
    forces.direction.assign(7, 1);
    std::vector<std::string> lines = report_lines([&](program::ReportWriter& o) {
        write_result_rows(o, forces, 7, true, LineKind::Forces, 100.0f);
    });
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], std::string(14, ' ') + "相应Mx" + std::string(8, ' ') + "相应N " + std::string(8, ' ') +
                            "相应Qy" + std::string(8, ' ') + "相应Qx" + std::string(8, ' ') + "相应My" +
                            std::string(8, ' ') + "相应Mz" + std::string(8, ' ') + "相应Md" + std::string(8, ' ') +
                            "载位  方向");
    EXPECT_EQ(lines[1], " MAX  Mx " + f14 + z14 + z14 + z14 + z14 + z14 + z14 + "   102.500 逆Z轴 ");
    // The crowd prints the position 0; the minimum rows have no heading.
    lines = report_lines([&](program::ReportWriter& o) { write_result_rows(o, forces, 0, false, LineKind::Forces, 100.0f); });
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], " MIN  Mx " + f14 + z14 + z14 + z14 + z14 + z14 + z14 + "     0.000 逆Z轴 ");
    // Reactions print six of the seven values; a special load along Z carries "*".
    reactions.direction.assign(7, -2);
    lines = report_lines([&](program::ReportWriter& o) {
        write_result_rows(o, reactions, 9, false, LineKind::Reactions, 0.0f);
    });
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], " MIN Ry  " + z14 + "        52.500" + z14 + z14 + z14 + z14 + "     0.000 顺Z轴*");
    // Distortion with an urban load: the direction "not counted".
    lines = report_lines([&](program::ReportWriter& o) {
        write_result_rows(o, distortion, 11, true, LineKind::Distortions, 10.0f);
    });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(17, ' ') + "Ms" + std::string(9, ' ') + "载位  方向");
    EXPECT_EQ(lines[1], " MAX Ms         -12.250    11.000 未计  ");
}

TEST(LiveResults, HeadsOfALiveLoad) {
    std::vector<std::string> lines =
        report_lines([](program::ReportWriter& o) { write_live_load_head(o, LineKind::Reactions, 5); });
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], " 活载引起的支座反力" + std::string(50 - 18, ' '));
    EXPECT_EQ(lines[4], std::string(10, ' ') + std::string(12, ' '));
    EXPECT_EQ(lines[5], "  LOAD TYPE =    5error");
    lines = report_lines([](program::ReportWriter& o) { write_line_heading(o, LineKind::Forces, 12, 1); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "     单元ELEMENT:  12     端点NODE: J");
}

TEST(UniformLoad, LaneWithTheLargestIntegralTheWorseRowOnTies) {
    // Two lanes: lane 2 gives component 1 the larger integral (its row holds lane 2's values);
    // component 2 has equal integrals in both lanes, and lane 2's component 1 (30) is the worse
    // accompanying value: lane 2's row.
    const std::vector<float> w = {0, 10};
    // O(a, i, p) at a + 2 (i + 2 p).
    const std::vector<float> o = {1, 1, 1, 1,    // lane 1: both components 1 at both ends
                                  3, 1, 3, 1};   // lane 2: component 1 is 3, component 2 1
    const LineTable line{w, o, 2, 2};
    LoadResult r(2);
    dispatch_live_load(*loader_family(0), LoadContext{}, line, r);
    EXPECT_FLOAT_EQ(r.at(0, 0), 30.0f);
    EXPECT_FLOAT_EQ(r.at(0, 1), 10.0f);
    EXPECT_FLOAT_EQ(r.at(1, 1), 10.0f);
    EXPECT_FLOAT_EQ(r.at(1, 0), 30.0f);  // lane 2's component 1 integral, not lane 1's 10
    // A single point: no segment, every integral 0.
    const std::vector<float> one = {0};
    const std::vector<float> o1 = {2, 2};
    LoadResult s(2);
    dispatch_live_load(*loader_family(51), LoadContext{}, LineTable{one, o1, 2, 1}, s);
    for (float v : s.r) EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace varl::live
