// The loaders' shared routines on small lines whose values follow by hand: the grid step, whole
// steps, interpolation at the ends and across a doubled jump point, grid sampling through an
// anchor, reversal, and the positive-part integrals with their zero crossings.
#include "analysis/live/line_sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace varl::live {
namespace {

// A line of one lane and h4 components given as one list of ordinates per component.
struct OneLane {
    std::vector<float> w, ordinates;
    int h4 = 0;
    OneLane(std::vector<float> abscissae, const std::vector<std::vector<float>>& by_component)
        : w(std::move(abscissae)), h4(static_cast<int>(by_component.size())) {
        ordinates.resize(w.size() * by_component.size());
        for (std::size_t a = 0; a < by_component.size(); ++a)
            for (std::size_t i = 0; i < w.size(); ++i) ordinates[a + by_component.size() * i] = by_component[a][i];
    }
    LineTable table() const { return {w, ordinates, h4, 1}; }
};

TEST(LineGrid, StepDoublesAbove250Metres) {
    EXPECT_FLOAT_EQ(line_grid(250.0f).step, 0.1f);
    EXPECT_FLOAT_EQ(line_grid(250.01f).step, 0.2f);
    // 30 m: (30 + 8) / 0.1 = 380 steps, 381 entries hold them; 38 / 19 = 2 vehicles of 19 m.
    const LineGrid g = line_grid(30.0f);
    EXPECT_GE(g.sample_entries, 381);
    EXPECT_LE(g.sample_entries, 382);
    EXPECT_EQ(g.vehicle_slots, 2);
}

TEST(LineGrid, WholeStepsCountDecimalLengthsWhole) {
    struct Case {
        float d, s;
        int steps;
    };
    for (const Case& c : {Case{1.5f, 0.1f, 15}, Case{1.5f, 0.05f, 30}, Case{30.0f, 0.1f, 300}, Case{0.7f, 0.1f, 7},
                          Case{0.69f, 0.1f, 6}, Case{13.0f, 0.2f, 65}}) {
        EXPECT_EQ(whole_steps(c.d, c.s), c.steps) << c.d << " / " << c.s;
    }
}

TEST(Interpolation, EndsJumpAndOutside) {
    // A shear-type line 0 -> 1 at x = 1, jump to -1 at 1.01, back to 0 at 2.
    const OneLane l({0.0f, 1.0f, 1.01f, 2.0f}, {{0.5f, 1.0f, -1.0f, 0.0f}});
    const LineTable t = l.table();
    struct Case {
        float x, value;
    };
    for (const Case& c : {Case{0.0005f, 0.5f},   // within 0.001 of W(1): O(1) without interpolation
                          Case{0.5f, 0.75f},     // linear
                          Case{1.0f, 1.0f},      // the left value at the jump
                          Case{1.005f, 0.0f},    // across the jump
                          Case{1.5f, -1.0f + 0.49f / 0.99f},  // -1 + (1.5 - 1.01) / (2 - 1.01)
                          Case{2.0009f, 0.0f},   // within 0.001 of W(N)
                          Case{2.1f, 0.0f},      // beyond the line
                          Case{-0.1f, 0.0f}}) {  // before it
        EXPECT_NEAR(interpolate_ordinate(t, 0, 0, c.x), c.value, 1e-5) << c.x;
        // The cursor's walk finds the same segment from wherever it starts.
        for (int start : {-5, 0, 1, 2, 3, 99}) {
            int cursor = start;
            EXPECT_EQ(interpolate_ordinate(t, 0, 0, c.x, cursor), interpolate_ordinate(t, 0, 0, c.x))
                << c.x << " from " << start;
        }
    }
}

TEST(Interpolation, RunsOfAbscissaeRisingOrFalling) {
    // The same line read at abscissae 0.05 apart from -0.1 to 2.1 with points near both ends, in
    // both orders: runs of abscissae on one segment (the four-lane path) and the ends' and the
    // jump's rules give the line's closed form, and to the bit what one abscissa at a time gives.
    const OneLane l({0.0f, 1.0f, 1.01f, 2.0f}, {{0.5f, 1.0f, -1.0f, 0.0f}});
    const LineTable t = l.table();
    const auto closed_form = [](double x) {
        if (std::fabs(x) <= 0.001) return 0.5;
        if (std::fabs(x - 2.0) <= 0.001 || x < 0 || x > 2) return 0.0;
        if (x <= 1) return 0.5 + 0.5 * x;
        if (x <= 1.01) return 1.0 - 2.0 * (x - 1.0) / 0.01;
        return -1.0 + (x - 1.01) / 0.99;
    };
    std::vector<float> x = {0.0005f, 1.9995f, 2.0009f, 1.0f, 1.005f};
    for (int i = -2; i <= 42; ++i) x.push_back(0.05f * static_cast<float>(i));
    std::sort(x.begin(), x.end());
    for (bool falling : {false, true}) {
        if (falling) std::reverse(x.begin(), x.end());
        std::vector<float> v(x.size());
        interpolate_ordinates(t, 0, 0, x, v);
        for (std::size_t k = 0; k < x.size(); ++k) {
            EXPECT_NEAR(v[k], closed_form(x[k]), 1e-5) << x[k] << (falling ? " falling" : " rising");
            EXPECT_EQ(v[k], interpolate_ordinate(t, 0, 0, x[k])) << x[k];
        }
    }
}

TEST(GridSampling, AnchorOnTheGridFromBelowOrAbove) {
    // Ordinate = abscissa on 0..20: a sample's value is its abscissa, so the grid can be read off.
    const OneLane l({0.0f, 20.0f}, {{0.0f, 20.0f}});
    const LineTable t = l.table();
    struct Case {
        float anchor, offset;
        int samples;  // e - (1 when from below) + q + 2
    };
    // 12.01: 120 steps lie within 0.02 below it (g = 0.01); 7.99 to the end needs 80 steps.
    // 12.05: not within 0.02 of 12.0, so the grid runs through 12.1 - 0.05 (g = -0.05); 7.95 -> 80.
    // At the guard's edge: 12.02 still lies on 12.0 (g = 0.02, the largest offset), 12.03 does not.
    for (const Case& c : {Case{12.01f, 0.01f, 120 - 1 + 80 + 2}, Case{12.05f, -0.05f, 120 + 80 + 2},
                          Case{12.02f, 0.02f, 120 - 1 + 80 + 2}, Case{12.03f, -0.07f, 120 + 80 + 2}}) {
        std::vector<float> v;
        const int zeros = 3;
        const GridSamples g = sample_on_grid(t, 0, 0, c.anchor, 0.1f, zeros, v);
        EXPECT_NEAR(g.offset, c.offset, 1e-5) << c.anchor;
        ASSERT_EQ(g.count, c.samples + 2 * zeros) << c.anchor;
        for (int i = 0; i < zeros; ++i) {
            EXPECT_EQ(v[static_cast<std::size_t>(i)], 0.0f);
            EXPECT_EQ(v[static_cast<std::size_t>(g.count - 1 - i)], 0.0f);
        }
        // The anchor is a grid point: its sample is the anchor's own value.
        bool anchor_found = false;
        for (int i = 0; i < c.samples; ++i) {
            const float x = c.offset + 0.1f * static_cast<float>(i);
            const float expect = x < -0.001f || x > 20.001f ? 0.0f : std::max(x, 0.0f);
            EXPECT_NEAR(v[static_cast<std::size_t>(zeros + i)], expect, 2e-4) << "sample " << i;
            anchor_found = anchor_found || std::fabs(x - c.anchor) < 1e-4f;
        }
        EXPECT_TRUE(anchor_found) << c.anchor;
    }
}

TEST(GridSampling, OnlyTheSamplesAskedForAreTaken) {
    // Samples 5 .. 9 of the grid through 12.01 (abscissae 0.51 .. 0.91 on the line x): the others 0.
    const OneLane l({0.0f, 20.0f}, {{0.0f, 20.0f}});
    std::vector<float> v;
    const GridSamples g = sample_on_grid(l.table(), 0, 0, 12.01f, 0.1f, 2, v, 5, 9);
    ASSERT_EQ(g.count, 201 + 4);
    for (int i = 0; i < 201; ++i)
        EXPECT_NEAR(v[static_cast<std::size_t>(2 + i)], i >= 5 && i <= 9 ? 0.01f + 0.1f * static_cast<float>(i) : 0.0f,
                    1e-5)
            << i;
}

TEST(Axles, PeakAndAxleSum) {
    // Component 0: 0, 3, 3, -1 at 0, 1, 2, 4 m (its first largest ordinate at point 1); component 1
    // negative everywhere (no peak). Loads 10 at 0.5 (1.5), 20 at 3 (1), 5 at 4.5 (off the line):
    // 15 + 20 = 35.
    const OneLane l({0.0f, 1.0f, 2.0f, 4.0f}, {{0.0f, 3.0f, 3.0f, -1.0f}, {-1.0f, -2.0f, -3.0f, -4.0f}});
    const LineTable t = l.table();
    EXPECT_EQ(positive_peak(t, 0, 0), 1);
    EXPECT_EQ(positive_peak(t, 0, 1), -1);
    const std::vector<Axle> axles = {{10, 0.5f}, {20, 3.0f}, {5, 4.5f}};
    EXPECT_NEAR(axle_sum(t, 0, 0, axles), 35.0, 1e-9);
    // The same axles in the opposite order (the cursor walks back).
    const std::vector<Axle> back(axles.rbegin(), axles.rend());
    EXPECT_NEAR(axle_sum(t, 0, 0, back), 35.0, 1e-9);
}

TEST(Reversal, PlainAndMirrored) {
    std::vector<float> v = {1, 2, 3, 4, 5};
    reverse_values(v);
    EXPECT_EQ(v, (std::vector<float>{5, 4, 3, 2, 1}));  // the middle entry stays
    v = {1, 2, 3};
    reverse_values(v, ReverseMode::MirrorFirst);
    EXPECT_EQ(v, (std::vector<float>{0, 1, 2}));  // 3 - (3, 2, 1)
    v = {1, 2, 3};
    reverse_values(v, ReverseMode::MirrorReference, 10.0f);
    EXPECT_EQ(v, (std::vector<float>{7, 8, 9}));
}

TEST(PositiveParts, SegmentsAndZeroCrossings) {
    struct Case {
        const char* what;
        std::vector<float> w, sought, other;
        double sought_sum, other_sum;
    };
    const std::vector<Case> cases = {
        // 2 -> -2 over 1: the zero at 0.5, the first half loaded: (2 + 0) x 0.5 / 2 = 0.5; the other
        // component 4 -> 0 is 2 at the zero: (4 + 2) x 0.5 / 2 = 1.5.
        {"sign change, positive on the left", {0, 1}, {2, -2}, {4, 0}, 0.5, 1.5},
        // -1 -> 3 over 2: zero at 0.5, loaded 1.5: (0 + 3) x 1.5 / 2 = 2.25; other 0 -> 8 is 2 there:
        // (2 + 8) x 1.5 / 2 = 7.5.
        {"sign change, positive on the right", {0, 2}, {-1, 3}, {0, 8}, 2.25, 7.5},
        // An end at exactly 0 beside a positive one: the whole trapezoid.
        {"zero end", {0, 1}, {0, 2}, {1, 1}, 1.0, 1.0},
        {"all negative", {0, 1, 2}, {-1, -2, -1}, {5, 5, 5}, 0.0, 0.0},
        // A doubled point (a segment of no length between 1 and -1) adds nothing and divides by
        // nothing: 0 -> 1 over 1 gives 0.5; -1 -> 0 gives nothing.
        {"zero-length segment", {0, 1, 1, 2}, {0, 1, -1, 0}, {1, 1, 1, 1}, 0.5, 1.0},
        // Midspan moment of a 20 m simple span: a triangle of peak 5, area 50.
        {"simple span midspan moment", {0, 10, 20}, {0, 5, 0}, {0, 0.5f, 0}, 50.0, 5.0},
    };
    for (const Case& c : cases) {
        const OneLane l(c.w, {c.sought, c.other});
        std::vector<double> sums(2, 0.0);
        integrate_positive_parts(l.table(), 0, 0, 1, static_cast<int>(c.w.size()) - 1, sums);
        EXPECT_NEAR(sums[0], c.sought_sum, 1e-6) << c.what;
        EXPECT_NEAR(sums[1], c.other_sum, 1e-6) << c.what;
        // The same case in the second lane of a line of seven components (a force line's): the
        // sought component at 5, the other at 2, the rest 0; every sum added to what it held.
        std::vector<std::vector<float>> seven(7, std::vector<float>(2 * c.w.size(), 0.0f));
        for (std::size_t i = 0; i < c.w.size(); ++i) {
            seven[5][c.w.size() + i] = c.sought[i];
            seven[2][c.w.size() + i] = c.other[i];
        }
        std::vector<float> w2 = c.w;
        w2.insert(w2.end(), c.w.begin(), c.w.end());
        const OneLane both(w2, seven);
        const LineTable t{c.w, both.ordinates, 7, 2};
        std::vector<double> held(7, 1.0);
        integrate_positive_parts(t, 1, 5, 1, static_cast<int>(c.w.size()) - 1, held);
        EXPECT_NEAR(held[5], 1.0 + c.sought_sum, 1e-6) << c.what << " (seven components)";
        EXPECT_NEAR(held[2], 1.0 + c.other_sum, 1e-6) << c.what << " (seven components)";
        for (int a : {0, 1, 3, 4, 6}) EXPECT_EQ(held[static_cast<std::size_t>(a)], 1.0) << c.what << " component " << a;
    }
}

TEST(PositiveParts, SevenComponentsAsAnyOtherCount) {
    // A line of seven components with sign changes, zeros and a doubled point gives each component,
    // sought at every position, the sums the same line with an eighth component gives, to the bit.
    const std::vector<float> w = {0, 0.7f, 1.9f, 1.9f, 3.1f, 4.0f, 5.3f, 6.0f, 7.45f, 9.0f};
    std::vector<std::vector<float>> comps(8);
    for (int a = 0; a < 8; ++a)
        for (std::size_t i = 0; i < w.size(); ++i)
            comps[static_cast<std::size_t>(a)].push_back(
                static_cast<float>(std::sin(0.9 * static_cast<double>(i) + 1.3 * a) * (a + 1) / 3.0));
    comps[3][4] = 0.0f;
    const OneLane eight(w, comps);
    comps.pop_back();
    const OneLane seven(w, comps);
    for (int c = 0; c < 7; ++c) {
        std::vector<double> s7(7, 0.25), s8(8, 0.25);
        integrate_positive_parts(seven.table(), 0, c, 1, static_cast<int>(w.size()) - 1, s7);
        integrate_positive_parts(eight.table(), 0, c, 1, static_cast<int>(w.size()) - 1, s8);
        for (std::size_t a = 0; a < 7; ++a) EXPECT_EQ(s7[a], s8[a]) << "sought " << c << ", component " << a;
    }
}

TEST(LineTables, GatherTakesTheLiveLoadsLanes) {
    // Two live loads of 2 and 1 lanes, h4 = 2, N = 3: records (component outer, lanes inner)
    // hold 100 a + 10 lane + i.
    const int h4 = 2, total = 3, n = 3;
    std::vector<float> records;
    for (int a = 0; a < h4; ++a)
        for (int lane = 0; lane < total; ++lane)
            for (int i = 0; i < n; ++i) records.push_back(static_cast<float>(100 * a + 10 * lane + i));
    std::vector<float> out;
    gather_live_load(records, n, h4, total, 2, 1, out);  // the second live load: lane 2 only
    std::vector<float> w = {0, 1, 2};
    const LineTable t{w, out, h4, 1};
    for (int a = 0; a < h4; ++a)
        for (int i = 0; i < n; ++i) EXPECT_EQ(t.at(a, i, 0), static_cast<float>(100 * a + 20 + i));
    gather_live_load(records, n, h4, total, 0, 2, out);
    const LineTable u{w, out, h4, 2};
    EXPECT_EQ(u.at(1, 2, 1), 112.0f);
    EXPECT_EQ(u.lane(1)[1 + 2 * 2], 112.0f);
}

}  // namespace
}  // namespace varl::live
