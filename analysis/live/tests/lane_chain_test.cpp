// varl-in, varl-dd (influence surfaces on) and varl-liv on the example projects of a 30 m simple
// span and two continuous 30 m spans, their crowd replaced by the lane loads of the urban and 2004
// codes, against hand values (within 0.5 %): JTG D60-2004 4.3.1 (qk = 10.5 kN/m, Pk = 180 + 4 (L - 5)
// kN, 1.2 Pk for shear, class II at 0.75) and the urban loads' intensities by span class, on the
// beam's closed-form influence lines; the design vehicles at their best positions by hand; and the
// two design lanes of the simple-span data template loaded together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/live/tests/live_fixture.h"

namespace varl::live::test {
namespace {

using varl::testing::read_file;

// The example's data file with its live loads replaced: `codes` on one unit lane each, impact 1,
// the crowd's 3.5 kPa when a code is 0, and the deck-span record (NPSPRT, IsTruckOrLane, then the
// span nodes).
std::string lane_data(const std::string& example, const std::vector<int>& codes, int truck_or_lane,
                      const std::string& span_nodes) {
    std::string records;
    if (std::find(codes.begin(), codes.end(), 0) != codes.end()) records += "3.5\n";  // the crowd
    std::size_t count = 0;
    for (std::size_t i = 0, n = 0; i <= span_nodes.size(); ++i) {
        const bool digit = i < span_nodes.size() && span_nodes[i] != ' ';
        if (digit) ++n;
        if (!digit && n > 0) {
            ++count;
            n = 0;
        }
    }
    records += std::to_string(count) + " " + std::to_string(truck_or_lane) + "\n" + span_nodes + "\n";
    return example_with_live_loads(example, codes, records);
}

std::vector<Extremes> run_lanes(const TempProject& p, const std::string& data) {
    p.write("DATA/bridge.dat", data);  // GBK as it is
    const std::vector<RunResult> runs =
        varl::testing::run_chain(p, {{"varl-in", ""}, {"varl-dd", "influence = yes\n"}, {"varl-liv", ""}});
    EXPECT_EQ(runs.size(), 3u);
    for (const RunResult& r : runs) EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return read_extremes(p);
}

constexpr int kMx = 1, kQy = 3;

// Check points of the simple span: 1 the midspan (J end of element 15), 2 the left end (I end of
// element 1); of the two spans also 3 over the middle support (J end of element 30).
struct Expected {
    int check_point;
    int component;
    bool maximum;
    double value;
};

void expect_values(const std::vector<Extremes>& rec, int h1, const std::vector<std::vector<Expected>>& by_load) {
    for (std::size_t k = 0; k < by_load.size(); ++k)
        for (const Expected& e : by_load[k]) {
            const double got = r_of(extremes_record(rec, static_cast<int>(k) + 1, e.check_point, h1, e.maximum), e.component,
                                    e.component);
            EXPECT_NEAR(got, e.value, 0.005 * std::fabs(e.value))
                << "live load " << k + 1 << " check point " << e.check_point << " component " << e.component;
        }
}

TEST(LaneChain, SimpleSpanLaneLoads) {
    // 30 m: Pk = 180 + 4 (30 - 5) = 280; M = q L^2 / 8 + P L / 4; shear beside the left support
    // q L / 2 + P (1.2 P for 2004). Urban long span: 城—A q = 10 (15 for shear), P = 300; 城—B
    // q = 9.5 (11), P = 160.
    TempProject p;
    const std::vector<Extremes> rec = run_lanes(p, lane_data("simple-span-crowd", {15, 16, 11, 12}, 2, "1 31"));
    ASSERT_EQ(rec.size(), 16u);
    expect_values(rec, 2,
                  {{{1, kMx, true, 3281.25}, {2, kQy, true, 493.5}},
                   {{1, kMx, true, 0.75 * 3281.25}, {2, kQy, true, 0.75 * 493.5}},
                   {{1, kMx, true, 3375.0}, {2, kQy, true, 525.0}},
                   {{1, kMx, true, 2268.75}, {2, kQy, true, 325.0}}});
}

TEST(LaneChain, UrbanFourLaneFlag) {
    // Codes 13 and 14 of the data are 城—A and 城—B with the four-lane factors on the shear-type
    // parts of long spans: 1.25 x 525 and 1.3 x 325; the moments keep theirs.
    TempProject p;
    const std::vector<Extremes> rec = run_lanes(p, lane_data("simple-span-crowd", {13, 14}, 2, "1 31"));
    ASSERT_EQ(rec.size(), 8u);
    expect_values(rec, 2,
                  {{{1, kMx, true, 3375.0}, {2, kQy, true, 656.25}}, {{1, kMx, true, 2268.75}, {2, kQy, true, 422.5}}});
}

TEST(LaneChain, SimpleSpanVehicles) {
    // The 2004 vehicle (30, 120, 120, 140, 140 kN at 3.0, 1.4, 7.0, 1.4 m) with a 140 kN axle at
    // midspan: (30 x 1.8 + 120 x 3.3 + 120 x 4.0 + 140 x 7.5 + 140 x 6.8) = 2932.0 kN m, for both
    // classes; its rear axle at the left support: 140 + (140 x 28.6 + 120 x 21.6 + 120 x 20.2 +
    // 30 x 17.2) / 30 = 457.87 kN, no shear factor. 城—A (60, 140, 140, 200, 160 kN at 3.6, 1.2,
    // 6.0, 7.2 m) with the 200 kN axle at midspan: 3426.0 kN m.
    TempProject p;
    const std::vector<Extremes> rec = run_lanes(p, lane_data("simple-span-crowd", {15, 16, 11}, 1, "1 31"));
    ASSERT_EQ(rec.size(), 12u);
    expect_values(rec, 2,
                  {{{1, kMx, true, 2932.0}, {2, kQy, true, 457.87}},
                   {{1, kMx, true, 2932.0}, {2, kQy, true, 457.87}},
                   {{1, kMx, true, 3426.0}}});
}

TEST(LaneChain, TwoSpansSupportMoment) {
    // Over the middle support of two 30 m spans the moment line is -x (L^2 - x^2) / (4 L^2) on
    // each span: area L^2 / 8 in all, peak L / (6 sqrt 3) = 2.887 at x = L / sqrt 3. The minimum:
    // 2004 -(10.5 L^2 / 8 + 280 x 2.887), class II three quarters of it; 城—A -(10 L^2 / 8 + 300 x 2.887).
    TempProject p;
    const std::vector<Extremes> rec = run_lanes(p, lane_data("two-span-crowd", {15, 16, 11}, 2, "1 31 61"));
    ASSERT_EQ(rec.size(), 18u);
    const double peak = 30.0 / (6.0 * std::sqrt(3.0));
    const double highway = -(10.5 * 900 / 8 + 280 * peak);
    expect_values(rec, 3,
                  {{{3, kMx, false, highway}},
                   {{3, kMx, false, 0.75 * highway}},
                   {{3, kMx, false, -(10.0 * 900 / 8 + 300 * peak)}}});
}

TEST(LaneChain, SimpleSpanTemplateLoadsBothLanes) {
    // The data template of the 29.2 m simple span (template.001) loads its two design lanes of
    // 公路—I together: its midspan moment is twice that of the template with only its one-lane
    // position (one lane, 1.875 m off the axis), the lane loads adding by linearity, and twice the
    // hand value of one lane (qk L^2 / 8 + Pk L / 4)(1 + mu) with L = 29.2 m between the bearings,
    // Pk = 180 + 4 (L - 5) = 276.8 kN and the template's impact factor 1.205.
    const std::string data =
        read_file(std::filesystem::path(varl::testing::env_or("VARL_BIN", ".")).parent_path() / "example" / "template.001");
    const std::string positions =
        " 15   3\n"
        "      2.0  0.0  0.0   0.0    0.0\n"
        "      1.0  0.0  0.0  -1.875  0.0\n"
        "      1.0  0.0  0.0   1.875  0.0\n";
    const std::size_t at = data.find(positions);
    ASSERT_NE(at, std::string::npos) << "template.001 does not hold its three positions of 公路—I";
    std::string one_lane = data;
    one_lane.replace(at, positions.size(), " 15   1\n      1.0  0.0  0.0  -1.875  0.0\n");
    TempProject both, one;
    run_lanes(both, data);
    run_lanes(one, one_lane);
    const std::string midspan = "单元ELEMENT:  12     端点NODE: I";
    const double two = diagonal(both, midspan, " MAX  Mx", kMx);
    const double single = diagonal(one, midspan, " MAX  Mx", kMx);
    EXPECT_NEAR(two, 2.0 * single, 0.005 * 2.0 * single);
    const double span = 29.2, pk = 180.0 + 4.0 * (span - 5.0);
    const double lane = (10.5 * span * span / 8.0 + pk * span / 4.0) * 1.205;
    EXPECT_NEAR(two, 2.0 * lane, 0.005 * 2.0 * lane);
}

TEST(LaneChain, SpanNodesThatDoNotIncreaseAreRefused) {
    // varl-in takes the span nodes in any order; varl-liv refuses them before any output.
    TempProject p;
    p.write("DATA/bridge.dat", lane_data("simple-span-crowd", {0, 15}, 2, "31 1"));
    const std::vector<RunResult> runs =
        varl::testing::run_chain(p, {{"varl-in", ""}, {"varl-dd", "influence = yes\n"}, {"varl-liv", ""}});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].exit_code, 1);
    EXPECT_NE((runs[2].out + runs[2].err).find("live load 2 (code 15): NJSPRT(2) = 1 does not follow NJSPRT(1) = 31"),
              std::string::npos)
        << runs[2].out << runs[2].err;
    EXPECT_FALSE(std::filesystem::exists(p.temp("liv-forc.015")));
    EXPECT_FALSE(std::filesystem::exists(p.temp("liv-forc.033")));
    EXPECT_FALSE(std::filesystem::exists(p.result("varl-liv.out")));
}

}  // namespace
}  // namespace varl::live::test
