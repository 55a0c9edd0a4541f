// The vehicle columns: the installed table against the vehicles of JTJ 021-89 (row sums of its
// standard and heavy vehicles), the table's layout with an axle train of one axle, faults of the
// file named with their line, the user columns' fields by hand, and the column search on lines of
// closed form against a brute force in 1 mm steps (tools/vehicle_oracle/column_brute.py) and hand
// values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/live/dispatch.h"
#include "analysis/live/loaders.h"
#include "analysis/live/tests/column_oracle.h"
#include "analysis/live/vehicle_column.h"
#include "analysis/testing/support.h"

namespace varl::live {
namespace {

using Shape = std::function<float(float)>;

std::string installed_table() { return testing::source_file("data/HIGHWAY.LOD"); }

// The loads of a column's standard and heavy vehicle (kN).
float standard_weight(const VehicleColumn& v) { return v.front + v.rear; }
float heavy_weight(const VehicleColumn& v) {
    return v.heavy4 + v.heavy3 + (v.offset4 > kNoAxleOffset ? v.heavy4 : 0.0f) +
           (v.offset3b > kNoAxleOffset ? v.heavy3 : 0.0f) + (v.offset5 > kNoAxleOffset ? v.heavy5 : 0.0f);
}

TEST(VehicleTable, InstalledRowsAreTheColumnsOfTheCode) {
    // JTJ 021-89: 汽车—10 100 / 150 kN, —15 150 / 200, —20 200 / 300, —超20 300 / 550 (standard /
    // heavy vehicle); the trailers 挂车—100 and —120, four axles of 250 and 300 kN.
    const VehicleTable t = read_vehicle_table(installed_table());
    ASSERT_EQ(t.rows.size(), 14u);
    ASSERT_EQ(t.trains.size(), 2u);
    const std::array<std::array<float, 2>, 4> weights = {{{100, 150}, {150, 200}, {200, 300}, {300, 550}}};
    for (int code = 1; code <= 4; ++code) {
        const VehicleColumn* v = select_vehicle_column(t, code);
        ASSERT_NE(v, nullptr) << code;
        EXPECT_FLOAT_EQ(standard_weight(*v), weights[static_cast<std::size_t>(code - 1)][0]) << code;
        EXPECT_FLOAT_EQ(heavy_weight(*v), weights[static_cast<std::size_t>(code - 1)][1]) << code;
        EXPECT_EQ(column_fault(*v), "") << code;
    }
    for (std::size_t r = 4; r < 14; ++r) EXPECT_EQ(t.rows[r].code, 0);
    EXPECT_EQ(t.trains[0].code, 9);
    EXPECT_EQ(t.trains[0].loads, (std::vector<float>{250, 250, 250, 250}));
    EXPECT_EQ(t.trains[1].spacings, (std::vector<float>{1.2f, 4.0f, 1.2f}));
    EXPECT_EQ(select_vehicle_column(t, 7), nullptr);
}

// The installed file's 14 rows followed by `trains`.
std::string rows_then(const std::string& trains) {
    const std::string all = testing::read_file(installed_table());
    std::size_t at = 0;
    for (int r = 0; r < 14; ++r) at = all.find('\n', at) + 1;
    return all.substr(0, at) + trains;
}

TEST(VehicleTable, FirstTrainOfOneAxleHasAnEmptySpacingLine) {
    const testing::TempDir dir;
    testing::write_file(dir / "HIGHWAY.LOD", rows_then("9 0 1\n250.0\n\n10 0 2\n300.0 300.0\n1.2\n"));
    const VehicleTable t = read_vehicle_table(dir / "HIGHWAY.LOD");
    ASSERT_EQ(t.trains.size(), 2u);
    EXPECT_EQ(t.trains[0].loads, (std::vector<float>{250}));
    EXPECT_TRUE(t.trains[0].spacings.empty());
    EXPECT_EQ(t.trains[1].code, 10);
    EXPECT_EQ(t.trains[1].spacings, (std::vector<float>{1.2f}));
}

TEST(VehicleTable, TheFirstRowOfACodeIsTaken) {
    // Row 5 repeats code 3 with other loads: row 3 stands.
    std::string text = rows_then("9 0 1\n250.0\n\n10 0 1\n300.0\n\n");
    const std::size_t row5 = [&] {
        std::size_t at = 0;
        for (int r = 0; r < 4; ++r) at = text.find('\n', at) + 1;
        return at;
    }();
    text.replace(row5, text.find('\n', row5) - row5, "3 0 1 2 3 4 5 6 7 8 9 10 11 12 13");
    const testing::TempDir dir;
    testing::write_file(dir / "HIGHWAY.LOD", text);
    const VehicleTable t = read_vehicle_table(dir / "HIGHWAY.LOD");
    EXPECT_EQ(t.rows[4].code, 3);
    EXPECT_FLOAT_EQ(select_vehicle_column(t, 3)->front, 70.0f);
}

TEST(VehicleTable, FaultsNameTheFileAndTheLine) {
    struct Case {
        std::string text;  // empty: no file
        std::string want;  // in the message
    };
    const Case cases[] = {
        {"", "does not exist"},
        {"1 0 30.0 70.0 fifty\n", "line 1"},
        {rows_then("9 0 4\n250.0 250.0 250.0 250.0\n1.2 4.0 1.2\n"), "line 17"},  // ends before train 2
        {rows_then("9 0 0\n\n"), "line 15"},                                       // no axle
        // One axle without the empty spacing line: the next train's head is read as spacings and
        // its loads as its head.
        {rows_then("9 0 1\n250.0\n10 0 2\n300.0 300.0\n1.2\n"), "line 18"},
    };
    for (const Case& c : cases) {
        const testing::TempDir dir;
        if (!c.text.empty()) testing::write_file(dir / "HIGHWAY.LOD", c.text);
        try {
            read_vehicle_table(dir / "HIGHWAY.LOD");
            ADD_FAILURE() << "no error for: " << c.want;
        } catch (const VehicleTableError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("HIGHWAY.LOD"), std::string::npos) << what;
            EXPECT_NE(what.find(c.want), std::string::npos) << what;
        }
    }
}

TEST(VehicleTable, UserColumnsTakeOnlyTheAxlesEntered) {
    // PSPLD and DISTS as varl-in writes them: 101/102 4 loads and 5 spacings, 103 4 and 6, 104 5 and 7.
    struct Case {
        int code;
        std::vector<float> loads, spacings;
        std::array<float, 4> offsets;  // d10 .. d13 by hand
        float heavy;                   // the heavy vehicle's weight
    };
    const Case cases[] = {
        {101, {30, 70, 50, 100}, {4, 14, 14, 14, 4}, {4, 0, 0, 0}, 150},
        {102, {70, 130, 60, 120}, {4, 14, 14, 15.4f, 5.4f}, {5.4f, 0, 0, 0}, 180},
        {103, {60, 120, 60, 120}, {4, 14, 14, 15.4f, 4, 1.4f}, {4, 1.4f, 5.4f, 0}, 360},
        {104, {60, 240, 120, 140, 30}, {4.7f, 15.4f, 14.7f, 23.5f, 8.4f, 1.4f, 4.4f}, {8.4f, 1.4f, 9.8f, 12.8f}, 550},
    };
    for (const Case& c : cases) {
        const VehicleColumn v = user_column(c.code, c.loads, c.spacings);
        EXPECT_EQ(v.code, c.code);
        EXPECT_FLOAT_EQ(v.front, c.loads[0]);
        EXPECT_FLOAT_EQ(v.heavy4, c.loads[3]);
        EXPECT_FLOAT_EQ(v.wheel_base, c.spacings[0]);
        EXPECT_FLOAT_EQ(v.gap_in_front, c.spacings[3]);
        EXPECT_FLOAT_EQ(v.offset3, c.offsets[0]) << c.code;
        EXPECT_FLOAT_EQ(v.offset4, c.offsets[1]) << c.code;
        EXPECT_FLOAT_EQ(v.offset3b, c.offsets[2]) << c.code;
        EXPECT_FLOAT_EQ(v.offset5, c.offsets[3]) << c.code;
        EXPECT_FLOAT_EQ(heavy_weight(v), c.heavy) << c.code;
    }
}

TEST(VehicleTable, ColumnsTheSearchCannotPlaceAreRefused) {
    VehicleColumn v = user_column(101, {30, 70, 50, 100}, {4, 14, 14, 14, 4});
    EXPECT_EQ(column_fault(v), "");
    v.spacing = 0.1f;
    EXPECT_NE(column_fault(v).find("d7"), std::string::npos);
    v.spacing = 14;
    v.gap_behind = -1;
    EXPECT_NE(column_fault(v).find("d8"), std::string::npos);
}

// ---- the column search ----------------------------------------------------------------------------

// A line of h4 components on abscissae 0, step, .., length (plus the extra points), lanes of their
// own shapes: shapes[p][a].
struct Line {
    std::vector<float> w, ordinates;
    int h4 = 0, lanes = 0;
    Line(float length, float step, const std::vector<std::vector<Shape>>& shapes, std::vector<float> extra = {}) {
        const int n = static_cast<int>(std::lround(length / step));
        for (int i = 0; i <= n; ++i) w.push_back(step * static_cast<float>(i));
        w.insert(w.end(), extra.begin(), extra.end());
        std::sort(w.begin(), w.end());
        lanes = static_cast<int>(shapes.size());
        h4 = static_cast<int>(shapes[0].size());
        for (const auto& lane : shapes)
            for (float x : w)
                for (const Shape& f : lane) ordinates.push_back(f(x));
    }
    LineTable table() const { return {w, ordinates, h4, lanes}; }
    std::vector<float> values(int p, int a) const {
        std::vector<float> out;
        for (int i = 0; i < static_cast<int>(w.size()); ++i) out.push_back(table().at(a, i, p));
        return out;
    }
};

LoadResult place(const VehicleColumn& v, const Line& line, float step = 0.1f) {
    LoadResult r(line.h4);
    std::fill(r.direction.begin(), r.direction.end(), 7);  // the dispatch leaves the directions
    place_column(v, step, line.table(), r);
    return r;
}

// Influence lines: the midspan moment and the left-end shear of a simple span l, and the moment
// over the middle support of two spans l, negated (the minimum run's line): x (l^2 - x^2) / (4 l^2).
Shape midspan_moment(float l) {
    return [l](float x) { return x <= l / 2 ? x / 2 : (l - x) / 2; };
}
Shape left_shear(float l) {
    return [l](float x) { return 1 - x / l; };
}
Shape negated_support_moment(float l) {
    return [l](float x) {
        const float u = x <= l ? x : 2 * l - x;
        return u * (l * l - u * u) / (4 * l * l);
    };
}

test::ColumnOracle brute_force(const VehicleColumn& v, const Line& line) {
    return test::column_brute_force({v.front, v.rear, v.heavy3, v.heavy4, v.heavy5, v.wheel_base, v.spacing,
                                     v.gap_behind, v.gap_in_front, v.offset3, v.offset4, v.offset3b, v.offset5},
                                    line.w, line.values(0, 0), line.values(0, 1));
}

// The loads a column can put on a line of length l (kN): the heavy vehicle and the standard
// vehicles that fit, one more on each side.
double column_load(const VehicleColumn& v, float l) {
    return std::fabs(heavy_weight(v)) + (std::fabs(v.front) + std::fabs(v.rear)) * (std::ceil(l / v.spacing) + 2);
}

std::vector<VehicleColumn> columns_under_test() {
    const VehicleTable t = read_vehicle_table(installed_table());
    std::vector<VehicleColumn> out;
    for (int code = 1; code <= 4; ++code) out.push_back(*select_vehicle_column(t, code));
    // User columns whose heavy vehicles weigh H3 + H4 (101, 102), 2 H3 + 2 H4 (103) and
    // 2 H3 + 2 H4 + H5 (104); 102's heavy front axle outweighs its rear one.
    out.push_back(user_column(101, {40, 90, 60, 110}, {3.5f, 13, 13.5f, 15, 3.2f}));
    out.push_back(user_column(102, {50, 50, 160, 40}, {2.5f, 12.5f, 12, 16, 6.3f}));
    out.push_back(user_column(103, {60, 140, 70, 130}, {4.2f, 14.2f, 14.2f, 16.8f, 5.6f, 1.3f}));
    out.push_back(user_column(104, {25, 175, 100, 150, 45}, {3.8f, 15, 13.8f, 22.6f, 7.4f, 1.6f, 3.3f}));
    return out;
}

TEST(VehicleColumnSearch, AgreesWithTheBruteForceOnClosedFormLines) {
    // Within (the column's loads on the line) x (the line's largest slope) x (the step), for the
    // value and, on the lines of one peak, for the corresponding value of a second line under the
    // same axles. (On the two peaks of the support moment columns of other spacings than the
    // packed one reach the same value: their corresponding values differ.)
    struct LineCase {
        const char* name;
        float length;
        Shape sought, other;
        float slope, other_slope;
        bool one_peak;  // the packed column is the only best one: its corresponding value is checked
    };
    const LineCase lines[] = {
        {"20 m midspan Mx", 20, midspan_moment(20), left_shear(20), 0.5f, 1 / 20.0f, true},
        {"20 m end Qy", 20, left_shear(20), midspan_moment(20), 1 / 20.0f, 0.5f, true},
        {"40 m midspan Mx", 40, midspan_moment(40), left_shear(40), 0.5f, 1 / 40.0f, true},
        {"40 m end Qy", 40, left_shear(40), midspan_moment(40), 1 / 40.0f, 0.5f, true},
        {"2 x 30 m support moment, negated", 60, negated_support_moment(30), midspan_moment(60), 0.5f, 0.5f, false},
    };
    constexpr float kStep = 0.1f;
    for (const VehicleColumn& v : columns_under_test())
        for (const LineCase& lc : lines) {
            const Line line(lc.length, 0.5f, {{lc.sought, lc.other}});
            const LoadResult r = place(v, line, kStep);
            const test::ColumnOracle o = brute_force(v, line);
            const double load = column_load(v, lc.length), tolerance = load * lc.slope * kStep;
            const std::string what = "code " + std::to_string(v.code) + ", " + lc.name;
            EXPECT_NEAR(r.at(0, 0), std::max(o.max[1], o.max[2]), tolerance) << what;
            // The direction found is as good as the best of the brute force (both are, on a
            // symmetric line), and its corresponding value is that direction's.
            const int d = r.direction[0];
            ASSERT_TRUE(d == 1 || d == 2) << what;
            EXPECT_NEAR(o.max[static_cast<std::size_t>(d)], std::max(o.max[1], o.max[2]), 2 * tolerance) << what;
            if (lc.one_peak) {
                EXPECT_NEAR(r.at(0, 1), o.other[static_cast<std::size_t>(d)],
                            load * lc.other_slope * kStep + 1e-3 * std::fabs(o.other[static_cast<std::size_t>(d)]))
                    << what << " (corresponding)";
            }
        }
}

TEST(VehicleColumnSearch, TracedAxlesGiveTheSearchedValue) {
    // The second component is the sought line itself: under the traced axles (the standard
    // vehicles recovered from the running maxima, the heavy vehicle's axles) it must give the
    // searched total, on the code's grid steps of 0.1 and 0.2 m (row 4's wheel base 4.7 m is not a
    // whole number of 0.2 m steps).
    const std::pair<const char*, Shape> shapes[] = {
        {"40 m midspan", midspan_moment(40)},
        {"2 x 30 m support, negated", negated_support_moment(30)},
        {"a line of two signs", [](float x) { return std::sin(x / 7.0f) + 0.3f; }},
    };
    for (const VehicleColumn& v : columns_under_test())
        for (const auto& [name, f] : shapes)
            for (float step : {0.1f, 0.2f}) {
                const Line line(60, 0.5f, {{f, f}});
                const LoadResult r = place(v, line, step);
                EXPECT_NEAR(r.at(0, 1), r.at(0, 0), 1e-4 * std::fabs(r.at(0, 0)) + 1e-3)
                    << "code " << v.code << ", " << name << ", step " << step;
            }
}

TEST(VehicleColumnSearch, PositionAndValuesAreThoseOfTheBetterLane) {
    // A heavy vehicle of 100 kN (rear) and 50 kN 4 m in front; no standard vehicles. Lane A: a
    // triangle of 2 at 12.01 m on 0..24 m (grid offset 0.01); lane B: of 1 at 12.05 m (offset
    // -0.05). Lane A is better: rear axle at the peak, front axle at 8.01 m (2 x 8.01 / 12.01 =
    // 1.333888 beats 16.01 m, 2 x 7.99 / 11.99 = 1.332777): 200 + 66.6944 = 266.6944, direction 1;
    // the second component x itself: 100 x 12.01 + 50 x 8.01 = 1601.5.
    VehicleColumn v;
    v.heavy4 = 100;
    v.heavy3 = 50;
    v.offset3 = 4;
    v.wheel_base = 4;
    v.spacing = 14;
    v.gap_behind = v.gap_in_front = 14;
    const auto triangle = [](float peak, float h) {
        return Shape([peak, h](float x) { return x <= peak ? h * x / peak : h * (24 - x) / (24 - peak); });
    };
    const Shape abscissa = [](float x) { return x; };
    for (bool better_first : {true, false}) {
        std::vector<std::vector<Shape>> lanes = {{triangle(12.01f, 2), abscissa}, {triangle(12.05f, 1), abscissa}};
        if (!better_first) std::swap(lanes[0], lanes[1]);
        const Line line(24, 0.5f, lanes, {12.01f, 12.05f});
        const LoadResult r = place(v, line);
        EXPECT_NEAR(r.at(0, 0), 200 + 50 * 2 * 8.01 / 12.01, 1e-3) << better_first;
        EXPECT_NEAR(r.position[0], 12.01, 1e-4) << better_first;
        EXPECT_EQ(r.direction[0], 1) << better_first;
        EXPECT_NEAR(r.at(0, 1), 1601.5, 1e-2) << better_first;
    }
}

TEST(VehicleColumnSearch, AKeptWorkspaceGivesWhatAFreshOneGives) {
    // One workspace over lines of every size in turn (long, short, two lanes, a line no lane
    // loads), as a live load's lines share it: each result bit for bit that of a workspace made
    // for the line alone, so nothing a longer line left in the buffers reaches a shorter one.
    const Shape nothing = [](float) { return -1.0f; };
    const std::vector<Line> lines = {
        Line(60, 0.5f, {{negated_support_moment(30), midspan_moment(60)}}),
        Line(20, 0.5f, {{midspan_moment(20), left_shear(20)}}),
        Line(40, 0.5f, {{left_shear(40), midspan_moment(40)}, {midspan_moment(40), left_shear(40)}}),
        Line(20, 0.5f, {{nothing, nothing}}),
        Line(60, 0.5f, {{[](float x) { return std::sin(x / 7.0f) + 0.3f; }, midspan_moment(60)}}),
    };
    for (const VehicleColumn& v : columns_under_test()) {
        const std::shared_ptr<ColumnWorkspace> kept = make_column_workspace();
        for (int round = 0; round < 2; ++round)
            for (std::size_t k = 0; k < lines.size(); ++k) {
                LoadResult fresh(lines[k].h4), reused(lines[k].h4);
                place_column(v, 0.1f, lines[k].table(), fresh);
                place_column(v, 0.1f, lines[k].table(), reused, *kept);
                const std::string what = "code " + std::to_string(v.code) + ", line " + std::to_string(k);
                EXPECT_EQ(reused.r, fresh.r) << what;
                EXPECT_EQ(reused.position, fresh.position) << what;
                EXPECT_EQ(reused.direction, fresh.direction) << what;
            }
    }
}

TEST(VehicleColumnSearch, EdgeCases) {
    // A single 100 kN rear axle (plus what each case adds), no standard vehicles.
    VehicleColumn single;
    single.heavy4 = 100;
    single.wheel_base = 4;
    single.spacing = 14;
    single.gap_behind = single.gap_in_front = 14;
    struct Case {
        const char* name;
        std::function<void(VehicleColumn&)> change;
        float length;
        std::vector<std::vector<Shape>> lanes;
        double value;
        float position;
        int direction;
        double other;  // R(0, 1) when the line has two components
    };
    const Shape tent = [](float x) { return x <= 10 ? x / 10 : (20 - x) / 10; };
    const Shape negative = [](float x) { return -1 - x; };
    const Shape one = [](float) { return 1.0f; };
    const Case cases[] = {
        // Symmetric line and column: equal totals in both directions, mirror images of each other
        // (the other component the same): the first met, direction 1.
        {"equal totals", [](VehicleColumn&) {}, 20, {{tent, one}}, 100, 10, 1, 100},
        // The negative lane is skipped, the other one loaded.
        {"negative lane skipped", [](VehicleColumn&) {}, 20, {{negative, one}, {tent, one}}, 100, 10, 1, 100},
        // No lane: R = 0, position 0, direction 1.
        {"every lane skipped", [](VehicleColumn&) {}, 20, {{negative, one}, {negative, one}}, 0, 0, 1, 0},
        {"h4 = 1", [](VehicleColumn&) {}, 20, {{tent}}, 100, 10, 1, 0},
        // d11 = 0.005 is no second H4 axle.
        {"d11 = 0.005", [](VehicleColumn& v) { v.offset4 = 0.005f; }, 20, {{tent, one}}, 100, 10, 1, 100},
        // A 2 m line of 1: the rear axle on it, the 50 kN axle 4 m in front off it.
        // (Both directions give 100 with the same other component: the first met, direction 1, its
        // rear axle at the line's start.)
        {"front axle off the end", [](VehicleColumn& v) { v.heavy3 = 50; v.offset3 = 4; }, 2, {{one, one}}, 100,
         0, 1, 100},
        // (x - 8) / 2 on 0..10: a 10 kN rear axle and 100 kN 4 m in front; the front axle on the
        // peak at 10 m with the rear axle off the line at 14 m (100) beats the rear axle on the line
        // at 6 m (-10 + 100).
        {"rear axle off the end", [](VehicleColumn& v) { v.heavy4 = 10; v.heavy3 = 100; v.offset3 = 4; }, 10,
         {{[](float x) { return (x - 8) / 2; }, one}}, 100, 14, 1, 100},
    };
    for (const Case& c : cases) {
        VehicleColumn v = single;
        c.change(v);
        const Line line(c.length, 0.5f, c.lanes);
        const LoadResult r = place(v, line);
        EXPECT_NEAR(r.at(0, 0), c.value, 1e-3) << c.name;
        EXPECT_NEAR(r.position[0], c.position, 1e-4) << c.name;
        EXPECT_EQ(r.direction[0], c.direction) << c.name;
        if (line.h4 > 1) {
            EXPECT_NEAR(r.at(0, 1), c.other, 1e-3) << c.name;
        }
        EXPECT_EQ(r.r.size(), static_cast<std::size_t>(line.h4 * line.h4)) << c.name;
    }
}

TEST(VehicleColumnSearch, DispatchNeedsThePreparedColumn) {
    // Registered for codes 1-4 and 101-104 with a preparation; a loader call without it is refused.
    for (int code : {1, 2, 3, 4, 101, 102, 103, 104}) {
        const LoaderFamily* f = loader_family(code);
        ASSERT_NE(f, nullptr) << code;
        EXPECT_EQ(f->load, &place_vehicle_column) << code;
        EXPECT_EQ(f->prepare, &prepare_vehicle_column) << code;
    }
    const Line line(20, 0.5f, {{midspan_moment(20)}});
    LoadContext ctx;
    ctx.code = 3;
    ctx.grid = line_grid(20);
    LoadResult r(1);
    EXPECT_THROW(place_vehicle_column(ctx, line.table(), r), std::invalid_argument);
    const std::any bare = *select_vehicle_column(read_vehicle_table(installed_table()), 3);
    ctx.prepared = &bare;
    EXPECT_THROW(place_vehicle_column(ctx, line.table(), r), std::invalid_argument);
    const std::any column =
        PreparedColumn{*select_vehicle_column(read_vehicle_table(installed_table()), 3), make_column_workspace()};
    ctx.prepared = &column;
    dispatch_live_load(*loader_family(3), ctx, line.table(), r);
    // 汽车—20 on the 20 m midspan moment: with the heavy vehicle's rear axle at x (10 <= x <= 11.4),
    // its second 120 kN axle at x - 1.4 and its 60 kN axle at x - 5.4, the moment
    // 60 (20 - x) + 60 (x - 1.4) + 30 (x - 5.4) grows with x; beyond 11.4 m it falls
    // (-60 - 60 + 30 per m): 120 x 4.3 + 120 x 5 + 60 x 3 = 1296 kN m at x = 11.4. The standard
    // vehicles 15.4 m in front and 14 m behind are off the span. Both directions give 1296, mirror
    // images of each other with no other component to tell them apart: the first met, direction 1.
    EXPECT_NEAR(r.at(0, 0), 1296, 1e-2);
    EXPECT_EQ(r.direction[0], 1);
}

}  // namespace
}  // namespace varl::live
