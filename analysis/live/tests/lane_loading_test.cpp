// The urban and 2004-code lane loadings on lines of closed form: the lane load on a simple span by
// hand (JTG D60-2004 4.3.1: qk = 10.5 kN/m, Pk by span, 1.2 Pk for shear, class II at 0.75; the
// urban loads' intensities by span class), the design vehicles against a brute force in 1 mm steps
// (tools/vehicle_oracle), the larger of the two loadings with the urban impact ratio, the division
// point between two spans, an overhang beyond the last span, lines without a positive part, and
// the deck-span data refused before any output.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/live/dispatch.h"
#include "analysis/live/lane_loading.h"
#include "analysis/live/loaders.h"
#include "analysis/testing/support.h"

namespace varl::live {
namespace {

using Shape = std::function<float(float)>;

// A deck of nodes every `step` m from 0 to `length`, its span division points at the given
// abscissae (places in the node list), and one live load of the code on one lane.
struct Deck {
    std::vector<float> x;
    files::LiveLoadInputFile input;

    Deck(float length, float step, const std::vector<float>& divisions, int code, int truck_or_lane,
         int lane_mark = 1) {
        const int n = static_cast<int>(std::lround(length / step));
        for (int i = 0; i <= n; ++i) x.push_back(step * static_cast<float>(i));
        files::LiveLoadCase c;
        c.type = code;
        c.positions.assign(1, {1, 0, 0, 0, 0});
        input.cases = {c};
        input.lane_mark = lane_mark;
        files::DeckSpans spans;
        for (float d : divisions) spans.nodes.push_back(static_cast<std::int32_t>(std::lround(d / step)) + 1);
        spans.truck_or_lane = truck_or_lane;
        input.deck_spans = spans;
    }
};

// A line of h4 = 7 components on the deck's abscissae (one lane): the given components follow
// their shapes, the others are 0.
struct Line {
    std::vector<float> w, ordinates;
    Line(const std::vector<float>& x, const std::vector<std::pair<int, Shape>>& shapes) : w(x) {
        ordinates.assign(7 * w.size(), 0.0f);
        for (const auto& [a, f] : shapes)
            for (std::size_t i = 0; i < w.size(); ++i) ordinates[static_cast<std::size_t>(a) + 7 * i] = f(w[i]);
    }
    LineTable table() const { return {w, ordinates, 7, 1}; }
};

LoadResult place(const Deck& deck, const Line& line, LineKind kind, float grid_step = 0.1f,
                 const std::any* prepared = nullptr) {
    LoadContext ctx;
    ctx.prepared = prepared;
    ctx.code = deck.input.cases[0].type;
    ctx.input = &deck.input;
    ctx.kind = kind;
    ctx.deck = deck.x;
    ctx.length = deck.x.back();
    ctx.grid = line_grid(ctx.length);
    ctx.grid.step = grid_step;
    LoadResult r(7);
    dispatch_live_load(*loader_family(ctx.code), ctx, line.table(), r);
    return r;
}

// Influence lines of a simple span of length l: midspan moment and the shear (or left reaction)
// beside the left support.
Shape midspan_moment(float l) {
    return [l](float x) { return x <= l / 2 ? x / 2 : (l - x) / 2; };
}
Shape left_shear(float l) {
    return [l](float x) { return x <= l ? 1 - x / l : 0.0f; };
}

constexpr int kMx = 0, kN = 1, kQy = 2;

TEST(LaneLoad, SimpleSpanByHand) {
    // 30 m: Pk = 180 + 4 (30 - 5) = 280 kN; M = q L^2 / 8 + P L / 4, V = q L / 2 + P (x 1.2 for 2004).
    struct Case {
        int code, lane_mark;
        LineKind kind;
        int component;
        bool moment;  // the midspan moment line, else the left shear line
        double expected;
    };
    const Case cases[] = {
        {15, 1, LineKind::Forces, kMx, true, 10.5 * 900 / 8 + 280 * 7.5},           // 3281.25
        {15, 1, LineKind::Forces, kQy, false, 10.5 * 15 + 1.2 * 280},                // 493.5
        {15, 1, LineKind::Forces, kN, false, 10.5 * 15 + 280},                       // N is no shear for 2004
        {15, 1, LineKind::Reactions, kMx, false, 10.5 * 15 + 1.2 * 280},             // every reaction is
        {15, 1, LineKind::Displacements, kQy, false, 10.5 * 15 + 280},               // no displacement is
        {16, 1, LineKind::Forces, kMx, true, 0.75 * (10.5 * 900 / 8 + 280 * 7.5)},  // 2460.94
        {16, 1, LineKind::Forces, kQy, false, 0.75 * (10.5 * 15 + 1.2 * 280)},       // 370.13
        {16, 4, LineKind::Forces, kQy, false, 0.75 * (10.5 * 15 + 1.2 * 280)},       // the flag is urban only
        {11, 1, LineKind::Forces, kMx, true, 10.0 * 900 / 8 + 300 * 7.5},           // 3375
        {11, 1, LineKind::Forces, kQy, false, 15.0 * 15 + 300},                      // 525
        {11, 1, LineKind::Forces, kN, false, 15.0 * 15 + 300},                       // N is shear-type here
        {11, 4, LineKind::Forces, kQy, false, 1.25 * (15.0 * 15 + 300)},             // 656.25
        {11, 4, LineKind::Forces, kMx, true, 10.0 * 900 / 8 + 300 * 7.5},           // moments keep 1.0
        {11, 4, LineKind::Distortions, kMx, true, 10.0 * 900 / 8 + 300 * 7.5},
        {12, 1, LineKind::Forces, kMx, true, 9.5 * 900 / 8 + 160 * 7.5},            // 2268.75
        {12, 1, LineKind::Forces, kQy, false, 11.0 * 15 + 160},                      // 325
        {12, 4, LineKind::Forces, kQy, false, 1.3 * (11.0 * 15 + 160)},              // 422.5
    };
    for (const Case& c : cases) {
        const Deck deck(30, 0.5f, {0, 30}, c.code, kLaneOnly, c.lane_mark);
        const Line line(deck.x, {{c.component, c.moment ? midspan_moment(30) : left_shear(30)}});
        const LoadResult r = place(deck, line, c.kind);
        EXPECT_NEAR(r.at(c.component, c.component), c.expected, 1e-4 * c.expected)
            << "code " << c.code << " flag " << c.lane_mark << " kind " << static_cast<int>(c.kind) << " component "
            << c.component;
        EXPECT_EQ(r.direction[static_cast<std::size_t>(c.component)], 2);
        EXPECT_EQ(r.position[static_cast<std::size_t>(c.component)], 0.0f);
    }
}

TEST(LaneLoad, ShortUrbanSpanAndCorrespondingValues) {
    // A 10 m urban span is short: 城—A q = 22.5, P = 140 for the moment; the row of the midspan
    // moment carries the left shear of the same loading: the uniform load on the whole span (the
    // moment line is positive everywhere) at the shear intensity 37.5, and P at midspan.
    const Deck deck(10, 0.5f, {0, 10}, 11, kLaneOnly);
    const Line line(deck.x, {{kMx, midspan_moment(10)}, {kQy, left_shear(10)}});
    const LoadResult r = place(deck, line, LineKind::Forces);
    EXPECT_NEAR(r.at(kMx, kMx), 22.5 * 100 / 8 + 140 * 2.5, 1e-3);
    EXPECT_NEAR(r.at(kMx, kQy), 37.5 * 5 + 140 * 0.5, 1e-3);
}

// The brute-force maximum of a vehicle on a line (tools/vehicle_oracle).
double brute_force(const std::vector<float>& axles, const std::vector<float>& spacings, const std::vector<float>& w,
                   const Shape& f) {
    std::ostringstream json;
    json.precision(9);
    auto list = [&json](const std::vector<float>& v) {
        json << '[';
        for (std::size_t i = 0; i < v.size(); ++i) json << (i ? "," : "") << v[i];
        json << ']';
    };
    std::vector<float> o;
    for (float x : w) o.push_back(f(x));
    json << "{\"axles\":";
    list(axles);
    json << ",\"spacings\":";
    list(spacings);
    json << ",\"w\":";
    list(w);
    json << ",\"o\":";
    list(o);
    json << '}';
    const std::string out = testing::python_output_fed("tools/vehicle_oracle/vehicle_brute.py", "", json.str());
    const std::size_t at = out.find("max = ");
    if (at == std::string::npos) throw std::runtime_error("vehicle oracle: " + out);
    return std::stod(out.substr(at + 6));
}

const std::vector<float> kUrbanAAxles = {60, 140, 140, 200, 160}, kUrbanASpacings = {3.6f, 1.2f, 6.0f, 7.2f};
const std::vector<float> kUrbanBAxles = {60, 120, 120}, kUrbanBSpacings = {3.6f, 1.2f};
const std::vector<float> kHighwayAxles = {30, 120, 120, 140, 140}, kHighwaySpacings = {3.0f, 1.4f, 7.0f, 1.4f};

TEST(LaneVehicle, SimpleSpanAgainstBruteForce) {
    // Within the sum of the axle loads x the largest slope x the grid step. The 2004 vehicle is one
    // for both classes and takes no shear factor: 2932.0 kN m at midspan (a 140 kN axle there),
    // 457.87 kN at the left end (the rear axle on the support).
    struct Case {
        int code;
        int component;
        Shape shape;
        float slope;
        const std::vector<float>& axles;
        const std::vector<float>& spacings;
        float step;
    };
    const Case cases[] = {
        {15, kMx, midspan_moment(30), 0.5f, kHighwayAxles, kHighwaySpacings, 0.2f},
        {15, kQy, left_shear(30), 1.0f / 30, kHighwayAxles, kHighwaySpacings, 0.2f},
        {16, kMx, midspan_moment(30), 0.5f, kHighwayAxles, kHighwaySpacings, 0.2f},
        {16, kQy, left_shear(30), 1.0f / 30, kHighwayAxles, kHighwaySpacings, 0.2f},
        {11, kMx, midspan_moment(30), 0.5f, kUrbanAAxles, kUrbanASpacings, 0.3f},
        {11, kQy, left_shear(30), 1.0f / 30, kUrbanAAxles, kUrbanASpacings, 0.3f},
        {12, kMx, midspan_moment(30), 0.5f, kUrbanBAxles, kUrbanBSpacings, 0.3f},
        // A line whose peak lies off the vehicle's grid through the line's start.
        {12, kMx, [](float x) { return x <= 17.3f ? x / 17.3f : (30 - x) / 12.7f; }, 1 / 12.7f, kUrbanBAxles,
         kUrbanBSpacings, 0.3f},
        // A narrow peak of 1 at 3 m beside a broad plateau of 0.6 from 10 to 28 m: the whole vehicle
        // on the plateau (0.6 x 550 = 330) beats any position near the peak; flat, so the grid
        // finds it exactly.
        {15, kMx, [](float x) { return std::max({0.0f, 1 - std::fabs(x - 3) / 0.3f, std::min({0.6f, 0.6f * (x - 9), 0.6f * (29 - x)})}); },
         1e-4f, kHighwayAxles, kHighwaySpacings, 0.2f},
    };
    for (const Case& c : cases) {
        const Deck deck(30, 0.1f, {0, 30}, c.code, kVehicleOnly);
        const Line line(deck.x, {{c.component, c.shape}});
        double total = 0;
        for (float p : c.axles) total += p;
        const double expected = brute_force(c.axles, c.spacings, deck.x, c.shape);
        const LoadResult r = place(deck, line, LineKind::Forces);
        const float got = r.at(c.component, c.component);
        EXPECT_LE(got, expected + 1e-3 * expected) << "code " << c.code << " component " << c.component;
        EXPECT_GE(got, expected - total * c.slope * c.step) << "code " << c.code << " component " << c.component;
        // The vehicle keeps its own grid: the run's step does not change it; the spans are not used.
        EXPECT_EQ(place(deck, line, LineKind::Forces, 0.2f).at(c.component, c.component), got);
        const Deck other(30, 0.1f, {0, 4, 30}, c.code, kVehicleOnly);
        EXPECT_EQ(place(other, line, LineKind::Forces).at(c.component, c.component), got);
    }
    // The positions found at the grid: exact on the midspan lines.
    const Deck deck(30, 0.1f, {0, 30}, 15, kVehicleOnly);
    EXPECT_NEAR(place(deck, Line(deck.x, {{kMx, midspan_moment(30)}}), LineKind::Forces).at(kMx, kMx), 2932.0, 0.01);
}

TEST(LaneVehicle, CorrespondingValuesAtTheSameAxles) {
    // The row of the midspan moment under the 2004 vehicle: the 140 kN axle at 15 m, the vehicle
    // from 26.4 m back to 13.6 m or, the same moment, from 3.6 m to 16.4 m; the row takes the
    // latter, of the worse left shear, by hand:
    // (30 x 26.4 + 120 x 23.4 + 120 x 22 + 140 x 15 + 140 x 13.6) / 30 (the former's 208.53).
    const Deck deck(30, 0.1f, {0, 30}, 15, kVehicleOnly);
    const Line line(deck.x, {{kMx, midspan_moment(30)}, {kQy, left_shear(30)}});
    const LoadResult r = place(deck, line, LineKind::Forces);
    EXPECT_NEAR(r.at(kMx, kMx), 2932.0, 0.01);
    EXPECT_NEAR(r.at(kMx, kQy), (30 * 26.4 + 120 * 23.4 + 120 * 22.0 + 140 * 15.0 + 140 * 13.6) / 30.0, 0.01);
}

TEST(LaneVehicle, AKeptWorkspaceGivesWhatAFreshOneGives) {
    // The live load's workspace (its preparation's result) over lines of every size in turn, as
    // the lines of a run share it: each result bit for bit that of a placement made alone, so no
    // ordinate a longer line left in the cache reaches a shorter one.
    for (int code : {11, 15}) {
        const std::any kept = prepare_lanes(LiveLoadSetup{code, 0, nullptr, nullptr});
        for (int round = 0; round < 2; ++round)
            for (float length : {60.0f, 12.0f, 30.0f}) {
                const Deck deck(length, 0.1f, {0, length}, code, kVehicleAndLane);
                const Line line(deck.x, {{kMx, midspan_moment(length)}, {kQy, left_shear(length)},
                                         {kN, [length](float x) { return std::sin(x / length * 9.0f); }}});
                const LoadResult fresh = place(deck, line, LineKind::Forces);
                const LoadResult reused = place(deck, line, LineKind::Forces, 0.1f, &kept);
                EXPECT_EQ(reused.r, fresh.r) << "code " << code << ", " << length << " m";
                EXPECT_EQ(reused.position, fresh.position) << "code " << code << ", " << length << " m";
            }
    }
}

TEST(LaneVehicleAndLane, ClassTwoScalesTheLaneBeforeTheComparison) {
    // 30 m midspan moment: the lane load 3281.25 (class I) or 0.75 x 3281.25 = 2460.94 (class II)
    // against the vehicle's 2932.0, the same for both classes. Class I keeps the lane load, with
    // its left shear: qk over the whole span on 1 - x / 30 (area 15) and 1.2 Pk at midspan (0.5);
    // class II the vehicle, a 140 kN axle at midspan. The vehicle from 26.4 m back to 13.6 m and its
    // mirror image from 3.6 m to 16.4 m give the same moment; the row takes the one of the worse
    // left shear, the latter: (30 x 26.4 + 120 x 23.4 + 120 x 22.0 + 140 x 15.0 + 140 x 13.6) / 30
    // (the former 208.53).
    const double shear = (30 * 26.4 + 120 * 23.4 + 120 * 22.0 + 140 * 15.0 + 140 * 13.6) / 30.0;
    struct Case {
        int code;
        double moment, corresponding;
    };
    for (const Case& c : {Case{15, 3281.25, 10.5 * 15 + 1.2 * 280 * 0.5}, Case{16, 2932.0, shear}}) {
        const Deck deck(30, 0.1f, {0, 30}, c.code, kVehicleAndLane);
        const LoadResult r =
            place(deck, Line(deck.x, {{kMx, midspan_moment(30)}, {kQy, left_shear(30)}}), LineKind::Forces);
        EXPECT_NEAR(r.at(kMx, kMx), c.moment, 1e-4 * c.moment) << c.code;
        EXPECT_NEAR(r.at(kMx, kQy), c.corresponding, 1e-3) << c.code;
    }
}

// A triangle of height 1 and half-width 20 m about `c`, on a deck of two spans.
Shape triangle(float c) {
    return [c](float x) { return std::max(0.0f, 1 - std::fabs(x - c) / 20); };
}

TEST(LaneVehicleAndLane, UrbanImpactRatioDecidesByTheScaledVehicle) {
    // 城—A on the triangle (moment component): lane 300 + 10 x 20 = 500; vehicle v = 517.6 (the
    // brute force). Shortest span 100 m: mu = 0.6686 - 0.3032 x 2 = 0.0622, r = 1.0622 / (1 + 20 / 180)
    // = 0.956, r v = 494.8 < 500: the lane's 500 stays. Shortest span 40 m: mu = 0.6686 - 0.3032
    // log10 40 = 0.1829, r = 1.1829 / 1.1667, r v = 524.8.
    const double v = brute_force(kUrbanAAxles, kUrbanASpacings, Deck(200, 0.5f, {0}, 11, 3).x, triangle(50));
    ASSERT_NEAR(v, 517.6, 0.01);
    const double r100 = 1.0622 / (1 + 20.0 / 180), r40 = (1 + 0.6686 - 0.3032 * std::log10(40.0)) / (1 + 20.0 / 120);
    ASSERT_GT(v, 500.0);
    ASSERT_LT(r100 * v, 500.0);
    EXPECT_NEAR(urban_vehicle_impact_ratio(100), r100, 1e-5);
    EXPECT_NEAR(urban_vehicle_impact_ratio(40), r40, 1e-5);
    EXPECT_NEAR(r40, 1.1829 / 1.1667, 1e-4);

    const Deck long_spans(200, 0.5f, {0, 100, 200}, 11, kVehicleAndLane);
    const LoadResult a = place(long_spans, Line(long_spans.x, {{kMx, triangle(50)}}), LineKind::Forces);
    EXPECT_NEAR(a.at(kMx, kMx), 500.0, 1e-3);

    const Deck short_spans(80, 0.5f, {0, 40, 80}, 11, kVehicleAndLane);
    const LoadResult b = place(short_spans, Line(short_spans.x, {{kMx, triangle(20)}}), LineKind::Forces);
    EXPECT_NEAR(b.at(kMx, kMx), r40 * v, 1e-3 * r40 * v);

    // The 2004 vehicle is not scaled: 公路—I on the 40 m spans takes the larger unscaled value.
    const Deck highway(80, 0.5f, {0, 40, 80}, 15, kVehicleAndLane);
    const double lane = 10.5 * 20 + (180 + 4 * (40 - 5));
    const double vehicle = brute_force(kHighwayAxles, kHighwaySpacings, highway.x, triangle(20));
    const LoadResult c = place(highway, Line(highway.x, {{kMx, triangle(20)}}), LineKind::Forces);
    EXPECT_NEAR(c.at(kMx, kMx), std::max(lane, vehicle), 1e-3 * lane);
}

TEST(LaneVehicleAndLane, ImpactRatioKeptWithinItsBounds) {
    // mu at most 0.4 (Lm = 5 m: 0.4567 without the bound) and at least 0 (Lm = 200 m: -0.029).
    EXPECT_NEAR(urban_vehicle_impact_ratio(5), 1.4 / (1 + 20.0 / 85), 1e-5);
    EXPECT_NEAR(urban_vehicle_impact_ratio(200), 1.0 / (1 + 20.0 / 280), 1e-5);
}

TEST(LaneLoad, ConcentratedLoadByLongestSpan) {
    struct Case {
        float span, p;
    };
    for (const Case& c : {Case{3, 180}, Case{5, 180}, Case{30, 280}, Case{40, 320}, Case{50, 360}, Case{80, 360}})
        EXPECT_NEAR(concentrated_load_2004(c.span), c.p, 1e-3) << c.span;
}

TEST(LaneLoad, TwoSpansPeakOnTheDivisionPoint) {
    // A tent line, 0 at both ends and 1 on the division point (the reaction of the middle support
    // as a fixture). 城—A reactions are shear-type: short span q = 37.5, P = 140; long q = 15, P = 300.
    // Pass 1 puts P in the span on the left, pass 2 in the span on the right; the larger is kept.
    struct Case {
        float first, second;  // span lengths
        double expected;
    };
    auto uniform = [](float a, float b) {
        auto q = [](float s) { return s < 20 ? 37.5 : 15.0; };
        return q(a) * a / 2 + q(b) * b / 2;
    };
    const Case cases[] = {
        {15, 30, uniform(15, 30) + 300},  // pass 2: the long span on the right
        {30, 15, uniform(30, 15) + 300},  // pass 1: the long span on the left
        {10, 15, uniform(10, 15) + 140},
    };
    for (const Case& c : cases) {
        const float l = c.first + c.second;
        const Deck deck(l, 0.5f, {0, c.first, l}, 11, kLaneOnly);
        const Shape tent = [c, l](float x) { return x <= c.first ? x / c.first : (l - x) / c.second; };
        const LoadResult r = place(deck, Line(deck.x, {{kMx, tent}}), LineKind::Reactions);
        EXPECT_NEAR(r.at(kMx, kMx), c.expected, 1e-4 * c.expected) << c.first << " + " << c.second;
    }
    // 公路—I on 30 + 40 m: Pk of the longest span, 180 + 4 x 35 = 320, also for a line of the
    // shorter span (its midspan moment as a simple span: 10.5 x 900 / 8 + 320 x 7.5).
    const Deck deck(70, 0.5f, {0, 30, 70}, 15, kLaneOnly);
    const LoadResult r = place(deck, Line(deck.x, {{kMx, midspan_moment(30)}}), LineKind::Forces);
    EXPECT_NEAR(r.at(kMx, kMx), 10.5 * 900 / 8 + 320 * 7.5, 1e-4 * 3581.25);
}

TEST(LaneLoad, OverhangBeyondTheLastSpan) {
    // A 30 m span with a 10 m overhang, division points at 0 and 30 only: the hogging moment at
    // the support from the overhang (negated as the minimum run sees it) is x - 30 on the overhang.
    // The overhang takes the loads of the span it hangs from: 2004, Pk = 280 at the tip (10 m) and
    // qk over the overhang (10.5 x 10 x 10 / 2).
    const Deck deck(40, 0.5f, {0, 30}, 15, kLaneOnly);
    const Shape hog = [](float x) { return x <= 30 ? 0.0f : x - 30; };
    const LoadResult r = place(deck, Line(deck.x, {{kMx, hog}}), LineKind::Forces);
    EXPECT_NEAR(r.at(kMx, kMx), 280 * 10 + 10.5 * 50, 1e-3);
}

TEST(LaneLoad, NoPositiveOrdinateLeavesRowZero) {
    // The midspan moment negated (the minimum run of a sagging line): no lane load, no vehicle
    // position raises it; the row stays 0 for the 2004 and the urban loads alike.
    for (int code : {11, 12, 15, 16}) {
        const Deck deck(30, 0.5f, {0, 30}, code, kVehicleAndLane);
        const Shape negative = [](float x) { return -(x <= 15 ? x / 2 : (30 - x) / 2); };
        const LoadResult r = place(deck, Line(deck.x, {{kMx, negative}, {kQy, left_shear(30)}}), LineKind::Forces);
        for (int m = 0; m < 7; ++m) EXPECT_EQ(r.at(kMx, m), 0.0f) << code << " " << m;
        EXPECT_GT(r.at(kQy, kQy), 0.0f) << code;
    }
}

TEST(LaneLoad, ShortLineTakesTheLaneLoad) {
    // A 4 m line is shorter than the 2004 vehicle (12.8 m): the vehicle stands partly off it. With
    // both loadings: the lane 10.5 x 4 / 2 + 1.2 x 180 = 237 (left shear, span 4 m: Pk = 180)
    // against the vehicle's best, the 140 kN axles at 0 and 1.4 m: 140 (1 + 2.6 / 4) = 231.
    const Deck deck(4, 0.2f, {0, 4}, 15, kVehicleAndLane);
    const LoadResult r = place(deck, Line(deck.x, {{kQy, left_shear(4)}}), LineKind::Forces);
    EXPECT_NEAR(r.at(kQy, kQy), 10.5 * 2 + 1.2 * 180, 1e-3);
    const Deck vehicle(4, 0.2f, {0, 4}, 15, kVehicleOnly);
    EXPECT_NEAR(place(vehicle, Line(vehicle.x, {{kQy, left_shear(4)}}), LineKind::Forces).at(kQy, kQy),
                140 * (1 + 2.6 / 4), 1e-3);
}

TEST(LaneData, RefusedBeforeAnyOutput) {
    // Each fault of the deck-span record stops the run naming the live load.
    struct Case {
        std::function<void(files::LiveLoadInputFile&)> spoil;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {[](files::LiveLoadInputFile& f) { f.deck_spans.reset(); }, 15, "no deck-span record"},
        {[](files::LiveLoadInputFile& f) { f.deck_spans->nodes = {1}; }, 15, "NPSPRT = 1"},
        {[](files::LiveLoadInputFile& f) { f.deck_spans->nodes = {0, 61}; }, 16, "NJSPRT(1) = 0 lies outside"},
        {[](files::LiveLoadInputFile& f) { f.deck_spans->nodes = {1, 62}; }, 11, "NJSPRT(2) = 62 lies outside the deck nodes 1..61"},
        {[](files::LiveLoadInputFile& f) { f.deck_spans->nodes = {1, 31, 31, 61}; }, 12, "NJSPRT(3) = 31 does not follow"},
        {[](files::LiveLoadInputFile& f) { f.deck_spans->truck_or_lane = 4; }, 15, "IsTruckOrLane = 4"},
        {[](files::LiveLoadInputFile& f) { f.deck_spans->truck_or_lane = 0; }, 11, "IsTruckOrLane = 0"},
        {[](files::LiveLoadInputFile& f) { f.deck_spans->nodes = {1, 2, 3}; }, 11, "no span is longer than 1 m"},
    };
    for (const Case& c : cases) {
        Deck deck(30, 0.5f, {0, 30}, c.code, kVehicleAndLane);
        files::LiveLoadCase crowd;
        deck.input.cases.insert(deck.input.cases.begin(), crowd);
        c.spoil(deck.input);
        std::string message;
        try {
            lane_spans(deck.input, 1, c.code, deck.x);
        } catch (const RunStop& s) {
            EXPECT_EQ(s.exit_code, 1);
            message = s.message;
        }
        EXPECT_NE(message.find("live load 2 (code " + std::to_string(c.code) + ")"), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
    // Short spans are no fault for the 2004 loads (no impact ratio) nor with one loading only.
    Deck deck(30, 0.5f, {0, 30}, 15, kVehicleAndLane);
    deck.input.deck_spans->nodes = {1, 2, 3};
    EXPECT_NO_THROW(lane_spans(deck.input, 0, 15, deck.x));
    deck.input.deck_spans->truck_or_lane = kLaneOnly;
    EXPECT_NO_THROW(lane_spans(deck.input, 0, 11, deck.x));
}

}  // namespace
}  // namespace varl::live
