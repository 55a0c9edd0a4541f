// Loading states that tie: a line whose sought component is flat over a stretch (N of a member
// that carries the load by its ends) gives the same extreme wherever the load stands on the flat
// part, and the row takes the state whose other components are the worse in magnitude, the same
// on the line and on the line read from its other end (the model mirrored end for end), for every
// family of loads. Values by hand on a 30 m line: N rises from 0 at 0 to 1 at 5 m, stays 1 to
// 25 m and falls to 0 at 30 m; Mx = x / 30 (and 1 - x / 30 reversed), so the worst state puts the
// loads as far toward the high end of Mx as the flat part allows.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/files/load_files.h"
#include "analysis/live/dispatch.h"
#include "analysis/live/line_sampling.h"
#include "analysis/live/loaders.h"
#include "analysis/live/tests/line_load.h"
#include "analysis/live/vehicle_column.h"

namespace varl::live {
namespace {

constexpr int kMx = 0, kN = 1, kComponents = 7;
constexpr float kLength = 30.0f;

float flat_top(float x) { return std::min({x / 5.0f, 1.0f, (kLength - x) / 5.0f}); }

// Lanes of the line (read from its other end when `reversed`); lane p's Mx is scaled by mx[p].
struct Line {
    std::vector<float> w, ordinates;
    int lanes;
    Line(bool reversed, std::vector<float> mx = {1}) : lanes(static_cast<int>(mx.size())) {
        for (int i = 0; i <= 300; ++i) w.push_back(0.1f * static_cast<float>(i));
        ordinates.assign(kComponents * w.size() * mx.size(), 0.0f);
        for (std::size_t p = 0; p < mx.size(); ++p)
            for (std::size_t i = 0; i < w.size(); ++i) {
                const float x = reversed ? kLength - w[i] : w[i];
                const std::size_t at = kComponents * (i + w.size() * p);
                ordinates[at + kN] = flat_top(x);
                ordinates[at + kMx] = mx[p] * x / kLength;
            }
    }
    LineTable table() const { return {w, ordinates, kComponents, lanes}; }
};

LoadResult load(int code, const Line& line, const files::LiveLoadInputFile& input) {
    return test::load_on_line(code, line.table(), input);
}

// The row of N: its extreme and |Mx| by hand (0: from the symmetry alone), on the line and on
// the reversed line; every other component the same in magnitude.
struct Case {
    std::string what;
    std::function<LoadResult(bool reversed)> place;
    double n, mx;
};

TEST(LiveTies, TheWorseAccompanyingValuesWhicheverWayTheLineRuns) {
    files::LiveLoadInputFile user;  // a user vehicle: 200 kN with 100 kN 4 m behind
    user.axle_loads = {200, 100};
    user.axle_spacings = {4};
    files::LiveLoadInputFile vehicle_lane, lane_load, none;
    vehicle_lane.deck_spans = files::DeckSpans{{1, 301}, 1};
    lane_load.deck_spans = files::DeckSpans{{1, 301}, 2};
    // A user column whose standard vehicles weigh nothing: its heavy vehicle, 200 kN with 100 kN
    // 4 m in front.
    const VehicleColumn column = user_column(101, {0, 0, 100, 200, 0}, {1, 10, 5, 5, 4});
    // A column whose standard vehicles are single 50 kN axles (the front axle weighs nothing), at
    // least 12 m apart, 6 m from the heavy vehicle's rear axle on either side. Travelling toward
    // smaller x with its rear axle at j the column gives N = 410 for j in 9 .. 11 and 19 .. 23 (a
    // standard vehicle moving onto a ramp as another leaves the other ramp, 10 kN per metre each
    // way): at j = 23 the vehicles stand at 5, 17 and 29 (N 0.2), the heavy vehicle at 19 and 23,
    // N = 300 + 50 + 50 + 10, and Mx = (200 x 23 + 100 x 19 + 50 (5 + 17 + 29)) / 30 = 9050 / 30,
    // the worst of the ties (at j = 9: 4550 / 30; the other direction mirrors them, 13500 - 4550
    // and 13500 - 9050 over 30).
    const VehicleColumn vehicles = user_column(102, {0, 50, 100, 200, 0}, {1, 12, 6, 6, 4});
    const std::vector<Case> cases = {
        // Crowd of unit intensity on two lanes with one N: the lane whose Mx is the larger,
        // N = the trapezoid's area 25, Mx = 30 / 2 (lane 2; lane 1 has half of it).
        {"crowd, two lanes", [&](bool r) { return load(0, Line(r, {0.5f, 1.0f}), none); }, 25.0, 15.0},
        // 200 kN at 25 m, 100 kN at 21 m: (5000 + 2100) / 30.
        {"user vehicle", [&](bool r) { return load(100, Line(r), user); }, 300.0, 7100.0 / 30.0},
        // Trailer 挂—80, four 200 kN axles 1.2, 4.0, 1.2 m apart, the last at 25 m: 200 x 87.2 / 30.
        {"trailer", [&](bool r) { return load(8, Line(r), none); }, 800.0, 200.0 * 87.2 / 30.0},
        // 2004 vehicle, the 140 kN axles toward 25 m: (140 (25 + 23.6) + 120 (16.6 + 15.2) + 30 x 12.2) / 30.
        {"2004 design vehicle", [&](bool r) { return load(15, Line(r), vehicle_lane); }, 550.0, 10986.0 / 30.0},
        // 2004 lane load on one 30 m span, Pk = 180 + 4 x 25 = 280 kN at 25 m, qk = 10.5 kN/m on the
        // whole line: N = 10.5 x 25 + 280, Mx = 10.5 x 15 + 280 x 25 / 30.
        {"2004 lane load", [&](bool r) { return load(15, Line(r), lane_load); }, 542.5, 157.5 + 280.0 * 25.0 / 30.0},
        {"user column",
         [&](bool r) {
             LoadResult out(kComponents);
             place_column(column, line_grid(kLength).step, Line(r).table(), out);
             return out;
         },
         300.0, 7100.0 / 30.0},
        {"user column with standard vehicles",
         [&](bool r) {
             LoadResult out(kComponents);
             place_column(vehicles, line_grid(kLength).step, Line(r).table(), out);
             return out;
         },
         410.0, 9050.0 / 30.0},
        // The railway standard load and LM71 cover the whole line: by the symmetry alone.
        {"railway standard load", [&](bool r) { return load(50, Line(r), none); }, 0, 0},
        {"LM71", [&](bool r) { return load(60, Line(r), none); }, 0, 0},
    };
    for (const Case& c : cases) {
        const LoadResult a = c.place(false), b = c.place(true);
        if (c.n > 0) {
            EXPECT_NEAR(a.at(kN, kN), c.n, 1e-4 * c.n) << c.what;
            EXPECT_NEAR(std::fabs(a.at(kN, kMx)), c.mx, 1e-4 * c.mx) << c.what;
        }
        for (int m = 0; m < kComponents; ++m)
            EXPECT_NEAR(std::fabs(a.at(kN, m)), std::fabs(b.at(kN, m)), 1e-4 * std::fabs(a.at(kN, kN)))
                << c.what << ", component " << m;
    }
}

// A small component is judged at its own round-off level, not at that of the largest of its kind.
// Qx is 1E-3 of N: 1E-3 on a flat top from 8 to 14 m (0 at 7 and 15 m) and 0.995E-3 on one from
// 18 to 24 m (0 at 17 and 25 m); Mx = x / 30 grows toward the second. States on the first top tie
// and the row takes the worst Mx among them; states on the second lie 0.5 % below, beyond Qx's own
// level (1E-5 of the value), though within the level of N (1E-5 of the load times N's ordinates:
// 1 % of Qx), so they are no ties. Values by hand.
TEST(LiveTies, ASmallComponentIsJudgedAtItsOwnLevel) {
    constexpr int kQx = 3;
    const auto top = [](float x, float a, float b) { return std::clamp(std::min(x - a + 1.0f, b + 1.0f - x), 0.0f, 1.0f); };
    // Lanes of the line, lane p's Qx scaled by qx[p] and its Mx by mx[p].
    const auto make = [&](bool reversed, std::vector<float> qx, std::vector<float> mx) {
        Line l(reversed, mx);
        const std::size_t n = l.w.size();
        for (std::size_t p = 0; p < qx.size(); ++p)
            for (std::size_t i = 0; i < n; ++i) {
                const float x = reversed ? kLength - l.w[i] : l.w[i];
                const std::size_t at = kComponents * (i + n * p);
                l.ordinates[at + kN] = 1.0f;
                l.ordinates[at + kQx] = qx[p] * 1e-3f * (top(x, 8, 14) + 0.995f * top(x, 18, 24));
            }
        return l;
    };
    files::LiveLoadInputFile user, lane_load, none;
    user.axle_loads = {200, 100};
    user.axle_spacings = {4};
    lane_load.deck_spans = files::DeckSpans{{1, 301}, 2};
    // The parts of the line where Qx is not negative (all of it): a lane's integral of Qx 1E-3 (7 +
    // 0.995 x 7), and that of x / 30, 15.
    const double area = 1e-3 * 7.0 * 1.995, mx_area = 15.0;
    const std::vector<Case> cases = {
        // Three lanes: the first two of equal Qx, the second of the larger Mx; the third 0.5 %
        // below with the largest Mx.
        {"crowd, three lanes",
         [&](bool r) { return load(0, make(r, {1, 1, 0.995f}, {1, 1.5f, 3}), none); }, area, 1.5 * mx_area},
        // Both axles on the first top, the 200 kN at 14 m and the 100 kN at 10 m.
        {"user vehicle", [&](bool r) { return load(100, make(r, {1}, {1}), user); }, 0.3, 3800.0 / 30.0},
        // qk = 10.5 kN/m on the whole line, Pk = 280 kN at 14 m (x 1.2 for the shear Qx).
        {"2004 lane load", [&](bool r) { return load(15, make(r, {1}, {1}), lane_load); },
         10.5 * area + 1.2 * 280.0 * 1e-3, 10.5 * mx_area + 280.0 * 14.0 / 30.0},
    };
    for (const Case& c : cases) {
        const LoadResult a = c.place(false), b = c.place(true);
        EXPECT_NEAR(a.at(kQx, kQx), c.n, 1e-5 * c.n) << c.what;
        EXPECT_NEAR(std::fabs(a.at(kQx, kMx)), c.mx, 1e-4 * c.mx) << c.what;
        for (int m = 0; m < kComponents; ++m)
            EXPECT_NEAR(std::fabs(a.at(kQx, m)), std::fabs(b.at(kQx, m)), 1e-4 * std::fabs(a.at(kQx, m)) + 1e-9)
                << c.what << ", component " << m;
    }
}

}  // namespace
}  // namespace varl::live
