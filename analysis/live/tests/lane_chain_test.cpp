// varl-in, varl-dd (influence surfaces on) and varl-liv on the example projects of a 30 m simple
// span and two continuous 30 m spans, their crowd replaced by the lane loads of the urban and 2004
// codes, against hand values (within 0.5 %): JTG D60-2004 4.3.1 (qk = 10.5 kN/m, Pk = 180 + 4 (L - 5)
// kN, 1.2 Pk for shear, class II at 0.75) and the urban loads' intensities by span class, on the
// beam's closed-form influence lines; the design vehicles at their best positions by hand; and the
// two design lanes of the simple-span data template loaded together, and its bearing torsion with
// the lanes placed against a kerb as the code places them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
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

constexpr int kMx = 1, kQy = 3, kMz = 6;  // columns among Mx, N, Qy, Qx, My, Mz, Md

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

// The data template of the 29.2 m simple span (template.001), GBK as installed.
std::string simple_span_template() {
    return read_file(std::filesystem::path(varl::testing::env_or("VARL_BIN", ".")).parent_path() / "example" /
                     "template.001");
}

// Transverse placement of JTG D60-2004 Fig. 4.3.1-3 on a carriageway between kerbs at +-b/2: the
// outer wheel 0.5 m from the kerb, wheels 1.8 m apart, 1.3 m between the wheels of neighbouring
// vehicles; the centre of vehicle k (1-based) pushed against one kerb lies b/2 - 1.4 - 3.1 (k - 1)
// from the axis.
double vehicle_centre(double carriageway, int k) {
    return carriageway / 2.0 - (0.5 + 0.9) - (0.9 + 1.3 + 0.9) * (k - 1);
}

// template.001's five positions of 公路—I (two lanes at EX 0 and +-2.55, one lane at +-4.1).
const std::string kTemplatePositions =
        " 15   5\n"
        "      2.0  0.0  0.0   0.0    0.0\n"
        "      2.0  0.0  0.0  -2.55   0.0\n"
        "      2.0  0.0  0.0   2.55   0.0\n"
        "      1.0  0.0  0.0  -4.1    0.0\n"
        "      1.0  0.0  0.0   4.1    0.0\n";

TEST(LaneChain, SimpleSpanTemplateLoadsBothLanes) {
    // The template loads its two design lanes of 公路—I together: its midspan moment is twice that
    // of the template with only one lane, the lane loads adding by linearity, and twice the hand
    // value of one lane (qk L^2 / 8 + Pk L / 4)(1 + mu) with L = 29.2 m between the bearings,
    // Pk = 180 + 4 (L - 5) = 276.8 kN and the template's impact factor 1.205.
    const std::string data = simple_span_template();
    const std::size_t at = data.find(kTemplatePositions);
    ASSERT_NE(at, std::string::npos) << "template.001 does not hold its five positions of 公路—I";
    std::string one_lane = data;
    one_lane.replace(at, kTemplatePositions.size(), " 15   1\n      1.0  0.0  0.0  -4.1  0.0\n");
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

TEST(LaneChain, SimpleSpanTemplateBearingTorsionOfKerbPlacement) {
    // Torsion of the girder at the left bearing (check section at the I end of element 2) under the
    // template's two lanes of 公路—I placed as the code places them on its 11.0 m carriageway
    // (12.0 m deck, 0.5 m barriers): vehicle centres at 4.1 and 1.0 m from the axis, two lanes at
    // the factor 1.00, so a torque of 2 x 2.55 = 5.1 kN m per kN of lane load. The girder is held
    // against torsion at both bearings; by the symmetry of the span a torque spread evenly over it
    // goes half to each bearing whatever its torsional stiffness along the span, and a torque just
    // inside a bearing goes wholly to it. So the bearing torsion is
    //   T = FY EX (qk L / 2 + Pk)(1 + mu),  qk = 10.5 kN/m, Pk = 180 + 4 (L - 5) = 276.8 kN,
    // L = 29.2 m, 1 + mu = 1.205 (Pk without the shear factor 1.2: torsion is not shear).
    const double e1 = vehicle_centre(11.0, 1), e2 = vehicle_centre(11.0, 2);
    EXPECT_NEAR(e1, 4.1, 1e-9);
    EXPECT_NEAR(e2, 1.0, 1e-9);
    const double lanes = 2.0, factor = 1.00, ex = (e1 + e2) / 2.0;
    const double span = 29.2, pk = 180.0 + 4.0 * (span - 5.0);
    const double hand = lanes * factor * ex * (10.5 * span / 2.0 + pk) * 1.205;  // 2643.2 kN m
    TempProject p;
    run_lanes(p, simple_span_template());
    const std::string bearing = "单元ELEMENT:   2     端点NODE: I";
    EXPECT_NEAR(diagonal(p, bearing, " MAX  Mz", kMz), hand, 0.005 * hand);
    EXPECT_NEAR(diagonal(p, bearing, " MIN  Mz", kMz), -hand, 0.005 * hand);
}

// One lane of 公路—I (FY 1, impact 1.205) at EX on template.001 curved in plan at R = +-100 m,
// bearings held against torsion at both ends (L = 29.2 m of arc between them). For a load
// symmetric about the midspan the span is statically determinate: the vertical reactions are half
// the load each, and the end torques balance the load's moment about the chord. With the centre of
// the arc on the side of +X for R > 0 (a load at EX runs on the radius r = |R| - EX sign R), the
// half-angle a = L / (2 |R|) and the cut at the midspan taken on one half:
//   a point load P at the midspan:   Mx = P (|R| sin a / 2 + tan a (r - |R| cos a) / 2),
//   q over the span:                 Mx = q (L |R| sin a / 2 - |R| r (1 - cos a)
//                                            + |R| tan a (r sin a - a |R| cos a)),
// the last term in each from the end torques, so a load on the outer side (r > |R|) gives the
// larger sagging moment. The influence line is positive over the span and negative over the
// 0.4 m ends, and peaks at the midspan (a space frame of 0.1 m members gives the same integral
// and peak within 1e-5 for any G J / E I: curved_frame.py), so MAX Mx at the midspan is
// (qk Mx(q = 1) + Pk Mx(P = 1)) (1 + mu), qk = 10.5 kN/m, Pk = 180 + 4 (L - 5) = 276.8 kN.
// Mirrored in plan (R and EX of the other sign) the moment is the same.
TEST(LaneChain, CurvedSimpleSpanLaneOnTheOuterSideGivesTheLargerMidspanMoment) {
    const std::string radii = " 1    1.0E20   1\n 22   1.0E20\n";
    const double span = 29.2, pk = 180.0 + 4.0 * (span - 5.0), qk = 10.5, impact = 1.205;
    struct Case {
        double radius, ex;
    };
    std::map<std::pair<double, double>, double> got;
    for (const Case c : {Case{100, 4.1}, Case{100, -4.1}, Case{-100, -4.1}, Case{-100, 4.1}}) {
        SCOPED_TRACE("R " + std::to_string(c.radius) + " EX " + std::to_string(c.ex));
        std::string data = simple_span_template();
        const std::size_t at = data.find(kTemplatePositions), r_at = data.find(radii);
        ASSERT_NE(at, std::string::npos);
        ASSERT_NE(r_at, std::string::npos);
        char lane[64], radius[64];
        std::snprintf(lane, sizeof lane, " 15   1\n 1.0  0.0  0.0  %.2f  0.0\n", c.ex);
        data.replace(at, kTemplatePositions.size(), lane);
        std::snprintf(radius, sizeof radius, " 1    %.1f   1\n 22   %.1f\n", c.radius, c.radius);
        data.replace(data.find(radii), radii.size(), radius);
        TempProject p;
        run_lanes(p, data);
        const double R = std::fabs(c.radius), r = R - c.ex * (c.radius > 0 ? 1 : -1), a = span / (2 * R);
        const double point = R * std::sin(a) / 2 + std::tan(a) * (r - R * std::cos(a)) / 2;
        const double uniform = span * R * std::sin(a) / 2 - R * r * (1 - std::cos(a)) +
                               R * std::tan(a) * (r * std::sin(a) - a * R * std::cos(a));
        const double hand = (qk * uniform + pk * point) * impact;  // 3969.3 outer, 3656.6 inner
        const double mx = diagonal(p, "单元ELEMENT:  12     端点NODE: I", " MAX  Mx", kMx);
        std::printf("R %+.0f EX %+.1f (%s side): MAX Mx %.1f, hand %.1f\n", c.radius, c.ex,
                    r > R ? "outer" : "inner", mx, hand);
        EXPECT_NEAR(mx, hand, 0.005 * hand);
        got[{c.radius, c.ex}] = mx;
    }
    const double inner = got[{100.0, 4.1}], outer = got[{100.0, -4.1}];
    EXPECT_NEAR((got[{-100.0, -4.1}]), inner, 0.15);
    EXPECT_NEAR((got[{-100.0, 4.1}]), outer, 0.15);
    EXPECT_GT(outer, inner * 1.05);
}

TEST(LaneChain, SpanNodesThatDoNotIncreaseAreRefused) {
    // The spans run between the division points in order along the deck: varl-in refuses a point
    // that does not follow the one before, at its line, and the live loading has nothing to read.
    TempProject p;
    p.write("DATA/bridge.dat", lane_data("simple-span-crowd", {0, 15}, 2, "31 1"));
    const std::vector<RunResult> runs = varl::testing::run_chain(p, {{"varl-in", ""}});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].exit_code, 1);
    EXPECT_NE((runs[0].out + runs[0].err).find("NJSPRT(2)=1 在桥面节点表中位于NJSPRT(1)=31之前"), std::string::npos)
        << runs[0].out << runs[0].err;
    EXPECT_NE((runs[0].out + runs[0].err).find("数据文件第"), std::string::npos) << runs[0].err;
    EXPECT_FALSE(std::filesystem::exists(p.temp("liv-forc.015")));
    EXPECT_FALSE(std::filesystem::exists(p.result("varl-liv.out")));
}


// template.004 (35 + 45 + 35 m on R = 200 m, its abutments held against torsion, its piers on
// single bearings that leave the girder free to twist there) with its special vehicle alone (five
// axles, impact 1.15) at EX +6.1 (the inner side) or -6.1: MAX Mx at the main span's midspan
// (element 24, end I) against a space frame of the same girder (curved_frame.py: 0.5 m members on
// the arc, the supports' terms as the template holds them, the vehicle driven both ways in 0.1 m
// steps over the influence line). The frame takes the standard section throughout (E I = 3.45e7 x
// 7.2824 as varl-in gives the section's Ix, the 5 m of thicker section at each pier left out) and
// G J by Bredt over the box's outer mid-line (A0 = 20.4 m2, the sum of s / t 93.8: J = 17.8 m4,
// the middle web taking no shear flow in pure torsion), G = E / 2.4. With the piers free to twist
// the inner side gives the larger midspan moment: the frame 3836.9 against 3281.9 kN m, varl-liv
// 3739.5 against 3317.5. Within 5 %: the frame's value moves by 4 % for 30 % less G J, and leaves
// out the thicker sections, shear lag and the girder's warping and distortion.
TEST(LaneChain, CurvedContinuousGirderSpecialVehicleSideAgainstASpaceFrame) {
    std::string base = read_file(std::filesystem::path(varl::testing::env_or("VARL_BIN", ".")).parent_path() /
                                 "example" / "template.004");
    // Live load 1 (公路—I) out: NLVLD 1, its list and the deck spans removed.
    const std::size_t settled = base.find(" 3   0.0   0.015   0.0\n");
    ASSERT_NE(settled, std::string::npos);
    const std::size_t count = base.find("\n 2\n", settled);
    ASSERT_NE(count, std::string::npos);
    base.replace(count, 4, "\n 1\n");
    const std::size_t lanes = base.find(" 15   9\n"), lanes_end = base.find("      1.15\n", lanes);
    ASSERT_TRUE(lanes != std::string::npos && lanes_end != std::string::npos);
    base.erase(lanes, lanes_end + 11 - lanes);
    // The deck spans go with the lane load (read only for codes 11 to 16).
    const std::string spans = " 4   3\n 1   15   33   47\n";
    const std::size_t spans_at = base.find(spans);
    ASSERT_NE(spans_at, std::string::npos);
    base.erase(spans_at, spans.size());
    const std::string vehicle = " 100  2\n      1.0  0.0  0.0  -6.1    0.0\n      1.0  0.0  0.0   6.1    0.0\n";
    const std::size_t at = base.find(vehicle);
    ASSERT_NE(at, std::string::npos);

    const double E = 3.45e7;
    std::map<double, double> ours, frame;
    for (const double ex : {6.1, -6.1}) {
        SCOPED_TRACE("EX " + std::to_string(ex));
        std::string data = base;
        char one[64];
        std::snprintf(one, sizeof one, " 100  1\n      1.0  0.0  0.0  %.1f    0.0\n", ex);
        data.replace(at, vehicle.size(), one);
        TempProject p;
        run_lanes(p, data);
        ours[ex] = diagonal(p, "单元ELEMENT:  24     端点NODE: I", " MAX  Mx", kMx);

        std::ostringstream nodes, in;
        for (int k = 0; k <= 230; ++k) nodes << (k ? "," : "") << 0.5 * k;
        in << "{\"R\": 200, \"nodes\": [" << nodes.str() << "], \"EI\": " << E * 7.2824 << ", \"GJ\": " << E / 2.4 * 17.8
           << ", \"EA\": " << E * 9.4162 << ", \"EIy\": " << E * 169.59
           << ", \"supports\": [{\"s\": 0, \"hold\": \"cvr\"}, {\"s\": 35, \"hold\": \"tcv\"}, {\"s\": 80, \"hold\": "
              "\"cv\"}, {\"s\": 115, \"hold\": \"cvr\"}], \"cut\": 57.5, \"influence\": "
           << ex << ", \"vehicle\": {\"axles\": [30, 120, 120, 140, 140], \"gaps\": [3.0, 1.4, 7.0, 1.4], \"step\": 0.1}}";
        std::istringstream out(varl::testing::python_output_fed("analysis/live/tests/curved_frame.py", "", in.str()));
        for (std::string word; out >> word;)
            if (word == "vehicle") out >> frame[ex];
        frame[ex] *= 1.15;
        std::printf("EX %+.1f: MAX Mx %.1f, space frame %.1f\n", ex, ours[ex], frame[ex]);
        EXPECT_NEAR(ours[ex], frame[ex], 0.05 * frame[ex]);
    }
    EXPECT_GT(frame[6.1], 1.1 * frame[-6.1]);
    EXPECT_GT(ours[6.1], 1.1 * ours[-6.1]);
}

}  // namespace
}  // namespace varl::live::test
