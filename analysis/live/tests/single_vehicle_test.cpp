// The single vehicles, the railway standard live load and the trains on lines of closed form, and
// the grid tables they search on. Expected values by hand (simple spans: the triangle's ordinates
// and areas), from the load definitions (JTJ 021-89: tracked vehicle 112 kN/m over 4.5 m, trailers
// of four axles 1.2 m, 4.0 m, 1.2 m apart; TB 10002.1: the standard live load of five 220 kN axles
// 1.5 m apart, 92 kN/m over 30 m, 80 kN/m beyond, special load three 250 kN axles; EN 1991-2 6.3.2
// and 6.3.3: LM71 four 250 kN axles 1.6 m apart with 80 kN/m outside, SW/0 133 kN/m over 2 x 15 m
// 5.3 m apart, SW/2 150 kN/m over 2 x 25 m 7.0 m apart) and by numpy brute force
// (tools/vehicle_oracle/pattern_brute.py, tools/vehicle_oracle/vehicle_brute.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/live/dispatch.h"
#include "analysis/live/line_grid.h"
#include "analysis/live/loaders.h"
#include "analysis/live/tests/line_load.h"
#include "analysis/testing/support.h"

namespace varl::live {
namespace {

using Shape = std::function<float(float)>;
constexpr int kMx = 0, kQy = 2, kComponents = 7;

// Abscissae 0, step, .., length.
std::vector<float> abscissae(float length, float step) {
    std::vector<float> w;
    const int n = static_cast<int>(std::lround(length / step));
    for (int i = 0; i <= n; ++i) w.push_back(step * static_cast<float>(i));
    return w;
}

// A line of 7 components on the abscissae; lane p holds the shapes times scale[p].
struct Line {
    std::vector<float> w, ordinates;
    int lanes;
    Line(std::vector<float> x, const std::vector<std::pair<int, Shape>>& shapes, std::vector<float> scale = {1})
        : w(std::move(x)), lanes(static_cast<int>(scale.size())) {
        ordinates.assign(kComponents * w.size() * scale.size(), 0.0f);
        for (std::size_t p = 0; p < scale.size(); ++p)
            for (const auto& [a, f] : shapes)
                for (std::size_t i = 0; i < w.size(); ++i)
                    ordinates[static_cast<std::size_t>(a) + kComponents * (i + w.size() * p)] = scale[p] * f(w[i]);
    }
    LineTable table() const { return {w, ordinates, kComponents, lanes}; }
    std::vector<float> values(int a) const {
        std::vector<float> v;
        for (std::size_t i = 0; i < w.size(); ++i) v.push_back(ordinates[static_cast<std::size_t>(a) + kComponents * i]);
        return v;
    }
};

LoadResult load(int code, const Line& line, const files::LiveLoadInputFile* input = nullptr) {
    const files::LiveLoadInputFile none;
    return test::load_on_line(code, line.table(), input != nullptr ? *input : none);
}

// Simple span l: moment at a, shear beside the left support.
Shape moment_at(float l, float a) {
    return [l, a](float x) { return x <= a ? x * (l - a) / l : a * (l - x) / l; };
}
Shape left_shear(float l) {
    return [l](float x) { return 1 - x / l; };
}
// Piecewise linear through the points, 0 outside.
Shape polyline(std::vector<std::pair<float, float>> p) {
    return [p](float x) {
        for (std::size_t i = 1; i < p.size(); ++i)
            if (x >= p[i - 1].first && x <= p[i].first)
                return p[i - 1].second + (x - p[i - 1].first) * (p[i].second - p[i - 1].second) / (p[i].first - p[i - 1].first);
        return 0.0f;
    };
}

std::string json_list(const std::vector<float>& v) {
    std::ostringstream s;
    s.precision(9);
    s << '[';
    for (std::size_t i = 0; i < v.size(); ++i) s << (i ? "," : "") << v[i];
    s << ']';
    return s.str();
}

// The brute-force placement of load patterns (tools/vehicle_oracle/pattern_brute.py) on component
// a of the line: the maximum, the head abscissa on the line as the pattern travels (from the
// line's end when d = -1), the direction d and the governing pattern.
struct Placement {
    double max = 0, x = 0;
    int d = 1, pattern = 0;
};
Placement pattern_placement(const Line& line, int a, const std::string& patterns, const std::string& extra = "") {
    const std::string json = "{\"w\":" + json_list(line.w) + ",\"o\":" + json_list(line.values(a)) +
                             ",\"patterns\":" + patterns + extra + "}";
    const std::string out = testing::python_output_fed("tools/vehicle_oracle/pattern_brute.py", "", json);
    std::istringstream lines(out);
    Placement p;
    std::string key, equals;
    int read = 0;
    while (lines >> key >> equals) {
        if (key == "max") lines >> p.max;
        else if (key == "x") lines >> p.x;
        else if (key == "d") lines >> p.d;
        else if (key == "pattern") lines >> p.pattern;
        else break;
        ++read;
    }
    if (read != 4) throw std::runtime_error("pattern oracle: " + out);
    return p;
}
// Its maximum and governing pattern.
std::pair<double, int> pattern_brute(const Line& line, int a, const std::string& patterns, const std::string& extra = "") {
    const Placement p = pattern_placement(line, a, patterns, extra);
    return {p.max, p.pattern};
}

// The railway standard live load and its special load as patterns.
const std::string kRailwayPatterns =
    "[{\"points\":[[0,220],[1.5,220],[3,220],[4.5,220],[6,220]],"
    "\"uniform\":[[7.5,37.5,92,\"signed\"],[37.5,1e9,80,\"signed\"]]},"
    "{\"points\":[[0,250],[1.5,250],[3,250]]}]";

// ---- grid tables ----

TEST(LineGridTables, GridThroughThePeak) {
    // A peak at 12.01 lies 0.01 above the grid point 12.0: Gx(1) = 0.01; at 12.05 the grid starts
    // at -0.05 and has one point more before the peak.
    struct Case {
        float peak, first;
        int before;
    } cases[] = {{12.01f, 0.01f, 120}, {12.05f, -0.05f, 121}};
    for (const Case& c : cases) {
        std::vector<float> w = {0, c.peak, 30};
        std::vector<float> v = {0, 1, 0};
        const LineGridTables t = prepare_line_grid(w, v, c.peak, 1, 0.1f, 0);
        EXPECT_NEAR(t.x.front(), c.first, 1e-5) << c.peak;
        EXPECT_NEAR(t.x[static_cast<std::size_t>(c.before)], c.peak, 1e-4) << c.peak;
        EXPECT_NEAR(t.y[static_cast<std::size_t>(c.before)], 1.0f, 1e-5) << c.peak;
        EXPECT_EQ(t.zeros.size(), 2u) << "a line positive throughout has only the two end zero points";
        EXPECT_TRUE(std::all_of(t.flag.begin(), t.flag.end(), [](int f) { return f == kPositivePoint; }));
        EXPECT_EQ(t.negative_total, 0.0f);
    }
}

// The tables against numpy: zero points of the sampled line, and on the grid the cumulative
// positive area and the cumulative area of the negative runs at least T long (run lengths between
// linear crossings, the line's ends closing a run that reaches them).
void expect_tables_match_numpy(std::vector<float> w, std::vector<float> c, float step, float threshold) {
    const std::vector<float> line = c;
    const auto peak = std::max_element(c.begin(), c.end());
    const LineGridTables t =
        prepare_line_grid(w, c, w[static_cast<std::size_t>(peak - c.begin())], *peak, step, threshold);
    const std::string code = "import numpy as np\nw=np.array(" + json_list(w) + ")\nc=np.array(" + json_list(line) +
                             ")\nx=np.array(" + json_list(t.x) + ")\nT=" + std::to_string(threshold) + R"PY(
pk=c.max()
z=[]
for j in range(1,len(w)-1):
    if abs(c[j])/pk<=1e-6: c[j]=0; z.append(w[j])
    elif c[j]*c[j-1]<0: z.append(w[j]-(w[j]-w[j-1])*abs(c[j])/abs(c[j]-c[j-1]))
y=np.interp(x,w,c,left=0,right=0)
h=x[1]-x[0]
A=[0.0];B=[0.0]
neg=y<0
# runs of negative grid points, their crossing-to-crossing lengths
counted=np.zeros(len(y),bool)
i=0
while i<len(y):
    if neg[i]:
        j=i
        while j+1<len(y) and neg[j+1]: j+=1
        s=x[0] if i==0 else x[i]-h*abs(y[i])/(abs(y[i])+abs(y[i-1]))
        e=x[-1] if j==len(y)-1 else x[j+1]-h*abs(y[j+1])/(abs(y[j+1])+abs(y[j]))
        counted[i:j+1]=(e-s)>=T
        i=j+1
    else: i+=1
for k in range(1,len(y)):
    a,b=y[k-1],y[k]
    if a>=0 and b>=0: p,n=h*(a+b)/2,0.0
    elif a<0 and b<0: p,n=0.0,h*(a+b)/2
    else:
        f=abs(a)/(abs(a)+abs(b)); p=h*(f*a/2 if a>0 else (1-f)*b/2); n=h*(f*a/2 if a<0 else (1-f)*b/2)
    A.append(A[-1]+p)
    cnt=counted[k] if b<0 else counted[k-1] if a<0 else False
    B.append(B[-1]+(n if cnt else 0.0))
print(len(z)); print(' '.join(repr(v) for v in z)); print(' '.join(repr(v) for v in A)); print(' '.join(repr(v) for v in B))
)PY";
    std::istringstream out(testing::python_code_output(code));
    std::size_t nz = 0;
    out >> nz;
    ASSERT_EQ(t.zeros.size(), nz + 2);
    for (std::size_t i = 0; i < nz; ++i) {
        double z = 0;
        out >> z;
        EXPECT_NEAR(t.zeros[i + 1], z, 1e-4) << "zero point " << i;
    }
    for (const std::vector<float>* table : {&t.positive, &t.negative})
        for (std::size_t i = 0; i < t.x.size(); ++i) {
            double v = 0;
            out >> v;
            ASSERT_NEAR((*table)[i], v, 1e-3 + 1e-5 * std::fabs(v))
                << (table == &t.positive ? "A" : "B") << " at grid point " << i << " (x = " << t.x[i] << ")";
        }
    for (std::size_t i = 1; i < t.positive.size(); ++i) EXPECT_GE(t.positive[i], t.positive[i - 1]) << i;
    EXPECT_GE(t.positive.front(), 0.0f);
}

TEST(LineGridTables, ZeroPointsAndRunsAgainstNumpy) {
    // Two spans of 20 m: the moment over the middle support (negative throughout), the moment at
    // 0.4 L of the first span (positive on it, negative on the second), the same line with a small
    // positive bump inside the negative run of the second span (two runs, each under 15 m), and a
    // line that starts negative (its first run opens at the line's start).
    const float l = 20;
    auto support = [l](float x) {
        const float s = x <= l ? x : 2 * l - x;
        return -s * (l * l - s * s) / (4 * l * l);
    };
    auto span_moment = [l, support](float x) {
        // M at a = 8 of span 1 of a two-span beam: the simple-span line plus the support moment's share.
        const float a = 8;
        const float simple = x <= l ? (x <= a ? x * (l - a) / l : a * (l - x) / l) : 0.0f;
        return simple + (a / l) * support(x);
    };
    const std::vector<float> w = abscissae(2 * l, 0.5f);
    std::vector<float> c1, c2, c3, c4;
    for (float x : w) {
        c1.push_back(support(x));
        c2.push_back(span_moment(x));
        c3.push_back(span_moment(x) + (std::fabs(x - 30) < 1.01f ? 0.8f * (1 - std::fabs(x - 30)) : 0.0f));
        c4.push_back(-span_moment(2 * l - x) * 0.1f + (x > 10 ? 0.0f : 0.0f) + 0.05f * x - 0.5f);
    }
    for (float threshold : {0.0f, 15.0f}) {
        SCOPED_TRACE("threshold " + std::to_string(threshold));
        expect_tables_match_numpy(w, c2, 0.1f, threshold);
        expect_tables_match_numpy(w, c3, 0.1f, threshold);
        expect_tables_match_numpy(w, c4, 0.1f, threshold);
    }
    std::vector<float> shifted;
    for (float v : c1) shifted.push_back(v + 1.0f);  // a line whose runs reach neither end
    expect_tables_match_numpy(w, shifted, 0.1f, 0);
}

TEST(LineGridTables, RunOpenAtTheLineEndEndsThere) {
    // Positive from 0 (peak 15.1 at x = 0) to its zero at 15.1, negative over the last 14.9 m to
    // the end at 30: the run is 14.9 m long, short of 15 m, so it is not counted; with a threshold
    // of 14.8 m it is, with the area -14.9^2 / 2 = -111.005.
    const std::vector<float> w = abscissae(30, 0.1f);
    std::vector<float> c;
    for (float x : w) c.push_back(15.1f - x);
    for (const auto& [threshold, total] : {std::pair{15.0f, 0.0f}, std::pair{14.8f, -111.005f}}) {
        std::vector<float> v = c;
        const LineGridTables t = prepare_line_grid(w, v, 0, 15.1f, 0.1f, threshold);
        EXPECT_NEAR(t.negative_total, total, 0.01) << threshold;
        EXPECT_NEAR(t.negative.back(), total, 0.01) << threshold;
        EXPECT_EQ(t.flag.back(), total == 0.0f ? kUncountedNegative : kCountedNegative) << threshold;
    }
}

TEST(LineGridTables, MirroredTablesAreThoseOfTheReversedLine) {
    // A line of 30 m with its peak at 9.0 and a negative run: the mirrored tables equal the tables
    // built from the line read from its end (the grid through the same peak).
    const std::vector<float> w = abscissae(30, 0.5f);
    const Shape f = polyline({{0, 0}, {9, 4}, {18, 0}, {24, -1.5f}, {30, 0}});
    std::vector<float> c, r, wr;
    for (float x : w) c.push_back(f(x));
    for (std::size_t i = w.size(); i-- > 0;) {
        r.push_back(c[i]);
        wr.push_back(30 - w[i]);
    }
    LineGridTables t = prepare_line_grid(w, c, 9, 4, 0.1f, 0);
    const LineGridTables back = prepare_line_grid(wr, r, 21, 4, 0.1f, 0);
    mirror_line_grid(t, 30);
    ASSERT_EQ(t.points(), back.points());
    for (std::size_t i = 0; i < t.x.size(); ++i) {
        EXPECT_NEAR(t.x[i], back.x[i], 1e-4) << i;
        EXPECT_NEAR(t.y[i], back.y[i], 1e-5) << i;
        EXPECT_EQ(t.flag[i], back.flag[i]) << i;
        EXPECT_NEAR(t.positive[i], back.positive[i], 1e-3) << i;
        EXPECT_NEAR(t.negative[i], back.negative[i], 1e-3) << i;
    }
    EXPECT_NEAR(t.zeros[1], back.zeros[1], 1e-4);
    // The nonzero range carried over: Y vanishes only at the line's ends, x = 0 and 30.
    const auto where = [](const LineGridTables& g) { return std::pair{g.nonzero.first, g.nonzero.last}; };
    EXPECT_EQ(where(t), where(back));
    EXPECT_NEAR(t.x[static_cast<std::size_t>(t.nonzero.first)], 0.1, 0.06);
    EXPECT_NEAR(t.x[static_cast<std::size_t>(t.nonzero.last)], 29.9, 0.06);
}

// Tables built into buffers kept from a line before (longer, shorter, beginning negative, zero at
// both ends) are entry for entry those built afresh: nothing of the earlier line survives.
TEST(LineGridTables, KeptBuffersHoldNothingOfTheLineBefore) {
    struct Case {
        float length;
        Shape f;
        float peak_x, peak;
    };
    const std::vector<Case> cases = {
        {30, polyline({{0, 0}, {9, 4}, {18, 0}, {24, -1.5f}, {30, 0}}), 9, 4},
        {12, polyline({{0, -1}, {3, 0}, {6, 2}, {12, 0}}), 6, 2},
        {40, polyline({{0, 0}, {10, 0}, {20, 3}, {30, 0}, {40, 0}}), 20, 3},
        {8, polyline({{0, 0}, {2, 1}, {4, -0.5f}, {8, 0}}), 2, 1},
    };
    LineGridTables kept, kept_mirror;
    GridLineValues kept_values;
    std::vector<float> abscissae_room;
    const auto same = [](const LineGridTables& a, const LineGridTables& b, const std::string& what) {
        EXPECT_EQ(a.x, b.x) << what;
        EXPECT_EQ(a.y, b.y) << what;
        EXPECT_EQ(a.flag, b.flag) << what;
        EXPECT_EQ(a.positive, b.positive) << what;
        EXPECT_EQ(a.negative, b.negative) << what;
        EXPECT_EQ(a.zeros, b.zeros) << what;
        EXPECT_EQ(a.negative_total, b.negative_total) << what;
        EXPECT_EQ(a.mirrored, b.mirrored) << what;
        EXPECT_EQ(std::pair(a.nonzero.first, a.nonzero.last), std::pair(b.nonzero.first, b.nonzero.last)) << what;
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const std::vector<float> w = abscissae(c.length, 0.5f);
        std::vector<float> v, u;
        for (float x : w) v.push_back(c.f(x));
        u = v;
        const LineGridTables fresh = prepare_line_grid(w, v, c.peak_x, c.peak, 0.1f, 1.0f);
        prepare_line_grid(w, u, c.peak_x, c.peak, 0.1f, 1.0f, kept);
        same(kept, fresh, "line " + std::to_string(k));
        mirrored_line_grid(kept, w.back(), kept_mirror);
        same(kept_mirror, mirrored_line_grid(fresh, w.back()), "mirror of line " + std::to_string(k));
        // The other component: the line halved, on the mirrored grid.
        std::vector<float> half;
        for (float x : w) half.push_back(0.5f * c.f(x));
        const GridLineValues fresh_values = values_on_grid(kept_mirror, w, half);
        values_on_grid(kept_mirror, w, half, kept_values, abscissae_room);
        EXPECT_EQ(kept_values.values, fresh_values.values) << k;
        EXPECT_EQ(kept_values.nonzero.first, fresh_values.nonzero.first) << k;
        EXPECT_EQ(kept_values.nonzero.last, fresh_values.nonzero.last) << k;
    }
}

// ---- loads on simple spans by hand ----

TEST(SingleVehicle, SimpleSpansByHand) {
    // Midspan moment of simple spans (impact not applied by the loader):
    //  - tracked vehicle on 20 m: on the 0.5 m grid through the peak the best 4.5 m window is 2.5 m
    //    and 2.0 m about it: 112 (22.5 - (2.5^2 + 2^2) / 4) = 112 x 19.9375;
    //  - trailer 80 on 20 m: an inner axle at midspan, 200 (4.4 + 5 + 3 + 2.4); trailer 120 on 40 m:
    //    300 (9.4 + 10 + 8 + 7.4);
    //  - LM71 ballasted on 20 m: the 6.4 m group centred, 156.25 x 26.88 + 80 x (50 - 26.88);
    //  - SW/2 on 20 m: one 25 m block covers the span, 150 x 50.
    // The shear beside the left support under the same arrangement, by hand at the same places.
    struct Case {
        int code;
        float span;
        double moment, shear;
    } cases[] = {
        {7, 20, 112 * 19.9375, 0},
        {8, 20, 200 * 14.8, 0},
        {10, 40, 300 * 34.8, 0},
        // Group on 6.8 .. 13.2: the shear's area there 6.4 - (13.2^2 - 6.8^2) / 40 = 3.2, outside 6.8.
        {60, 20, 156.25 * 26.88 + 80 * 23.12, 156.25 * 3.2 + 80 * 6.8},
        // A block over the whole span: the shear's area 10.
        {63, 20, 150 * 50, 150 * 10},
    };
    for (const Case& c : cases) {
        const Line line(abscissae(c.span, 0.5f), {{kMx, moment_at(c.span, c.span / 2)}, {kQy, left_shear(c.span)}});
        const LoadResult r = load(c.code, line);
        EXPECT_NEAR(r.at(kMx, kMx), c.moment, 1e-4 * c.moment) << "code " << c.code;
        EXPECT_EQ(std::abs(r.direction[kMx]) , 2) << "code " << c.code;
        if (c.shear != 0) {
            EXPECT_NEAR(r.at(kMx, kQy), c.shear, 1e-3 * c.shear) << "code " << c.code;
        }
    }
    // Trailer 80: the two arrangements with an inner axle at midspan (axles at 11.2, 10, 6, 4.8 or
    // 14, 12.8, 8.8, 7.6) give the shear 200 x 2.40 or 200 x 1.84 at the same four axles.
    const Line line(abscissae(20, 0.5f), {{kMx, moment_at(20, 10)}, {kQy, left_shear(20)}});
    const float shear = load(8, line).at(kMx, kQy);
    EXPECT_TRUE(std::fabs(shear - 480) < 0.01 || std::fabs(shear - 368) < 0.01) << shear;
}

TEST(SingleVehicle, TrailersAgainstBruteForce) {
    // Off-centre sections, within the sum of the axle loads x the largest slope x the grid step.
    struct Case {
        int code;
        float span, section;
    } cases[] = {{8, 20, 7.3f}, {9, 25, 12.5f}, {10, 40, 13.1f}, {8, 15, 0}};
    for (const Case& c : cases) {
        const float axle = 50.0f * static_cast<float>(c.code - 4);
        const Shape f = c.section == 0 ? left_shear(c.span) : moment_at(c.span, c.section);
        const Line line(abscissae(c.span, 0.1f), {{kMx, f}});
        const auto [expected, pattern] =
            pattern_brute(line, kMx,
                          "[{\"points\":[[0," + std::to_string(axle) + "],[1.2," + std::to_string(axle) + "],[5.2," +
                              std::to_string(axle) + "],[6.4," + std::to_string(axle) + "]]}]");
        const double slope = c.section == 0 ? 1 / c.span : std::max(c.section, c.span - c.section) / c.span;
        EXPECT_NEAR(load(c.code, line).at(kMx, kMx), expected, 4 * axle * slope * 0.4 + 1e-3) << "code " << c.code;
        (void)pattern;
    }
}

TEST(Trains, UnballastedAndSwAgainstNumpy) {
    // LM71 unballasted on 20 m: the four axles spread 0.25 / 0.5 / 0.25 over points 0.6 m apart,
    // 80 kN/m outside the 6.4 m group, the head on the 0.6 m trial steps from the grid's start (its
    // optimum is off-centre); SW/0 on 40 m: two 15 m blocks of 133 kN/m 5.3 m apart, against a
    // 1 mm placement within 133 x 2 x slope x 0.5 m x 0.5 m (the trial step about a smooth optimum).
    const Line uic(abscissae(20, 0.1f), {{kMx, moment_at(20, 10)}});
    const auto [u, up] = pattern_brute(
        uic, kMx,
        "[{\"points\":[[0.8,250],[2.4,250],[4.0,250],[5.6,250]],\"spread\":[0.6,[0.25,0.5,0.25]],"
        "\"outside_positive\":[0,6.4,80]}]",
        ",\"trial_step\":0.6,\"origin\":0.0");
    EXPECT_NEAR(load(61, uic).at(kMx, kMx), u, 1e-4 * u);
    const Line sw(abscissae(40, 0.1f), {{kMx, moment_at(40, 20)}});
    const auto [s, sp] = pattern_brute(sw, kMx, "[{\"uniform\":[[0,15,133,\"signed\"],[20.3,35.3,133,\"signed\"]]}]");
    EXPECT_NEAR(load(62, sw).at(kMx, kMx), s, 133 * 2 * 0.5 * 0.25 + 1e-3);
    (void)up;
    (void)sp;
}

TEST(Railway, StandardLoadOnSimpleSpansAgainstItsDefinition) {
    // TB 10002.1, the equivalent uniform live load K of the standard live load: K x Omega is the
    // largest effect of the load pattern (five 220 kN axles 1.5 m apart, 92 kN/m over 30 m from
    // 1.5 m behind them, 80 kN/m beyond; or the special load, three 250 kN axles 1.5 m apart) on the
    // triangular line of the span L with its peak at alpha L. Midspan moment (alpha = 0.5) and end
    // shear (alpha = 0) of 8, 16, 24, 32 m within 1 %, the pattern found by a 1 mm placement in
    // both directions; the special load governs where the placement says so (negative direction).
    for (float span : {8.0f, 16.0f, 24.0f, 32.0f})
        for (bool shear : {false, true}) {
            const Line line(abscissae(span, 0.1f), {{kMx, shear ? left_shear(span) : moment_at(span, span / 2)}});
            const auto [expected, pattern] = pattern_brute(line, kMx, kRailwayPatterns);
            const LoadResult r = load(50, line);
            EXPECT_NEAR(r.at(kMx, kMx), expected, 0.01 * expected) << span << (shear ? " shear" : " moment");
            EXPECT_EQ(r.direction[kMx] < 0, pattern == 1) << span << (shear ? " shear" : " moment");
        }
}

TEST(Railway, SpecialLoadOnAShortSpan) {
    // 4 m span, midspan moment: the special load's middle axle at midspan, 250 (1 + 2 x 0.25) = 375
    // kN m, against 220 x 1.5 = 330 for the ordinary load (the 92 kN/m starts 7.5 m behind the
    // head, off the span); equal in both directions, so the direction stays 2, negated: -2.
    const Line line(abscissae(4, 0.1f), {{kMx, moment_at(4, 2)}});
    const LoadResult r = load(50, line);
    EXPECT_NEAR(r.at(kMx, kMx), 375, 1e-3);
    EXPECT_EQ(r.direction[kMx], -2);
}

TEST(Railway, EmptyTrainOnNegativeRuns) {
    // Two positive spans of 20 m (peak 5 each) with a negative run between them of depth 0.5 and
    // length 14 m or 15.5 m. The best arrangement stands on one positive span with 80 kN/m on the
    // other ahead, crossing the run: code 50 puts the empty train's 10 kN/m on a run of at least
    // 15 m only, codes 52-59 on every run. So code 50 exceeds code 52 by 10 x (0.5 x 14 x 0.5) =
    // 35 kN m on the 14 m run and equals it on the 15.5 m one.
    for (const auto& [run, difference] : {std::pair{14.0f, 35.0}, std::pair{15.5f, 0.0}}) {
        const float end = 40 + run;
        const Line line(abscissae(end, 0.1f),
                        {{kMx, polyline({{0, 0}, {10, 5}, {20, 0}, {20 + run / 2, -0.5f}, {20 + run, 0},
                                         {30 + run, 5}, {end, 0}})}});
        const LoadResult r50 = load(50, line), r52 = load(52, line);
        EXPECT_NEAR(r50.at(kMx, kMx) - r52.at(kMx, kMx), difference, 0.5) << run;
    }
}

TEST(SingleVehicle, SkippedHeadPositionsKeepTheBruteForcePlacement) {
    // Lines of 200 m whose highest ordinate is a narrow spike while the best placement stands on a
    // broad part elsewhere, with a long negative run and a third positive part: the search seeds its
    // floor with the pattern at the spike and skips the blocks of head positions whose bound is
    // below it or below the best found (here most of the line, in both directions), so a bound
    // that fell short of a block's true value would lose the best placement. Against numpy
    // placing the whole pattern at every trial position (each code's trial step) in the directions
    // the code travels, with the breakpoints on the grid: the same value, head position and
    // direction. The standard load as the program loads it: ordinary (five axles, 92 kN/m from 7.5
    // to 37.5 m behind the head and 80 kN/m beyond on the positive parts, the empty train's 10 kN/m
    // on the negative run behind, it being longer than 15 m), the same with 80 kN/m on the positive
    // parts ahead of the first zero point ahead and 10 kN/m on the run ahead, and the special load;
    // LM71 ballasted: 156.25 kN/m on the positive parts under the 6.4 m group, 80 kN/m on those
    // outside it; unballasted: its four axles spread 0.25 / 0.5 / 0.25 over points 0.6 m apart;
    // SW/0: 133 kN/m on both 15 m blocks 5.3 m apart, the head at the front block's rear end; the
    // tracked vehicle: 112 kN/m on the positive parts of 4.5 m; trailer 80: four axles of 200 kN;
    // the user vehicle: four axles, one of them lifting (a negative load), in both directions.
    const std::string ordinary =
        "\"points\":[[0,220],[1.5,220],[3,220],[4.5,220],[6,220]],"
        "\"uniform\":[[7.5,37.5,92,\"positive\"],[37.5,1e9,80,\"positive\"],[0,1e9,10,\"negative\"]";
    const std::string railway = "[{" + ordinary + "]},{" + ordinary +
                                ",[-1e9,0,10,\"negative\"]],\"positive_beyond_zero\":80},"
                                "{\"points\":[[0,250],[1.5,250],[3,250]]}]";
    const std::string lm71 = "[{\"uniform\":[[0,6.4,156.25,\"positive\"]],\"outside_positive\":[0,6.4,80]}]";
    const std::string unballasted =
        "[{\"points\":[[0.8,250],[2.4,250],[4.0,250],[5.6,250]],\"spread\":[0.6,[0.25,0.5,0.25]],"
        "\"outside_positive\":[0,6.4,80]}]";
    const std::string sw0 = "[{\"uniform\":[[0,15,133,\"signed\"],[20.3,35.3,133,\"signed\"]]}]";
    const std::string tracked = "[{\"uniform\":[[0,4.5,112,\"positive\"]]}]";
    const std::string trailer = "[{\"points\":[[0,200],[1.2,200],[5.2,200],[6.4,200]]}]";
    const std::string user = "[{\"points\":[[0,150],[1.5,250],[4.5,-60],[10.5,100]]}]";
    const std::vector<std::pair<float, float>> spike_and_broad = {
        {0, 0}, {18, 0}, {20, 3}, {22, 0}, {40, 0}, {56, 2}, {70, 0}, {90, 0}, {92, -0.5f}, {118, -0.5f}, {120, 0},
        {140, 0}, {150, 1}, {160, 0}, {200, 0}};
    struct Case {
        int code;
        std::vector<std::pair<float, float>> shape;
        std::string patterns, trials;
        float offset = 0;  // the head's distance from the pattern's front (the SW front block)
        bool both_ways = true;
    } cases[] = {
        {50,
         {{0, 0}, {19, 0}, {20, 3}, {21, 0}, {40, 0}, {55, 2}, {70, 0}, {90, 0}, {92, -0.5f}, {118, -0.5f}, {120, 0},
          {140, 0}, {150, 1}, {160, 0}, {200, 0}},
         railway, ",\"trial_step\":0.1,\"origin\":0.0"},
        {60,
         {{0, 0}, {10, 0}, {10.8f, 3}, {11.6f, 0}, {30, 0}, {50, 1.6f}, {70, 0}, {80, 0}, {90, -0.8f}, {100, 0},
          {140, 0}, {150, 0.4f}, {160, 0}, {200, 0}},
         lm71, ",\"trial_step\":0.4,\"origin\":0.0"},
        {61, spike_and_broad, unballasted, ",\"trial_step\":0.6,\"origin\":0.0"},
        {62, spike_and_broad, sw0, ",\"trial_step\":0.5,\"origin\":15.0", 15},
        {7, spike_and_broad, tracked, ",\"trial_step\":0.5,\"origin\":0.0,\"directions\":[1]", 0, false},
        {8, spike_and_broad, trailer, ",\"trial_step\":0.4,\"origin\":0.0,\"directions\":[1]", 0, false},
        {100, spike_and_broad, user, ",\"trial_step\":0.05,\"origin\":0.0"},
        // The user vehicle's best against Z: its rear axle trailing onto the hump beyond the spike.
        {100, {{0, 0}, {40, 1}, {60, 0}, {78, 0}, {80, 3}, {82, 0}, {88, 0}, {91, 1.5f}, {94, 0}, {200, 0}}, user,
         ",\"trial_step\":0.05,\"origin\":0.0"},
    };
    files::LiveLoadInputFile input;
    input.axle_loads = {150, 250, -60, 100};
    input.axle_spacings = {1.5f, 3, 6};
    for (const Case& c : cases) {
        const Line line(abscissae(200, 0.1f), {{kMx, polyline(c.shape)}});
        const Placement best = pattern_placement(line, kMx, c.patterns, c.trials);
        const LoadResult r = load(c.code, line, &input);
        EXPECT_NEAR(r.at(kMx, kMx), best.max, 1e-5 * best.max) << "code " << c.code;
        const double head = best.x - c.offset;
        EXPECT_NEAR(r.position[kMx], best.d == 1 ? head : 200 - head, 1e-3) << "code " << c.code;
        const int direction = (best.d == 1 ? 2 : 1) * (best.pattern == 2 ? -1 : 1);
        EXPECT_EQ(r.direction[kMx], direction) << "code " << c.code;
        if (!c.both_ways) {
            EXPECT_EQ(best.d, 1);
        }
    }
}

TEST(SingleVehicle, EvaluationOfTheSoughtShapeGivesTheSearchedValue) {
    // A second component of the same shape as the sought one, evaluated under the kept arrangement,
    // takes the searched value: the loads the search counts from the tables (axles, the areas under
    // the uniform parts, the empty train on the counted negative runs, the crossings inside the
    // grid intervals) are the loads the evaluation counts interval by interval. On two 20 m spans
    // with the moment at 8 m of the first (negative on the second span) for every code that loads
    // negative parts alike in both, on a positive simple span for the others (the tracked vehicle
    // and the SW blocks count the negative parts only in the search), on a 4 m span where the
    // special load governs, and on a line with a negative run too short to be counted.
    const Shape two_spans = [](float x) {
        const float l = 20, s = x <= l ? x : 2 * l - x;
        const float support = -s * (l * l - s * s) / (4 * l * l);
        return (x <= l ? (x <= 8 ? x * 12 / l : 8 * (l - x) / l) : 0.0f) + 0.4f * support;
    };
    struct Case {
        int code;
        float length;
        Shape shape;
    } cases[] = {
        {8, 40, two_spans},  {50, 40, two_spans}, {52, 40, two_spans},        {60, 40, two_spans},
        {61, 40, two_spans}, {100, 40, two_spans}, {7, 30, moment_at(30, 11)}, {62, 30, moment_at(30, 11)},
        {63, 30, moment_at(30, 11)}, {50, 4, moment_at(4, 2)},
        // A negative run of 12 m, short of the 15 m that carry the empty train for code 50: its
        // crossings carry nothing either.
        {50, 32, polyline({{0, 0}, {10, 5}, {20.1f, 0}, {26, -0.8f}, {32, 0}})},
    };
    files::LiveLoadInputFile input;
    input.axle_loads = {120, 200, 80};
    input.axle_spacings = {2.5f, 4.25f};
    for (const Case& c : cases) {
        const Line line(abscissae(c.length, 0.25f), {{kMx, c.shape}, {kQy, c.shape}});
        const LoadResult r = load(c.code, line, &input);
        EXPECT_NEAR(r.at(kMx, kQy), r.at(kMx, kMx), 1e-4 * std::fabs(r.at(kMx, kMx)) + 1e-3)
            << "code " << c.code << " on " << c.length << " m";
        EXPECT_NEAR(r.at(kQy, kMx), r.at(kQy, kQy), 1e-4 * std::fabs(r.at(kQy, kQy)) + 1e-3)
            << "code " << c.code << " on " << c.length << " m";
    }
}

TEST(SingleVehicle, DirectionsAndLanes) {
    // Thirteen lanes, the thirteenth with the largest ordinates: it is read and kept (trailer 80 on
    // 20 m: 2 x 2960). A line with its peak toward its start is loaded best by the railway load
    // travelling the other way (its 92 kN/m trailing over the long side): direction 1.
    std::vector<float> scale(13, 0.5f);
    scale[12] = 2;
    const Line lanes(abscissae(20, 0.5f), {{kMx, moment_at(20, 10)}}, scale);
    EXPECT_NEAR(load(8, lanes).at(kMx, kMx), 2 * 2960, 0.01);
    const Line skew(abscissae(30, 0.1f), {{kMx, moment_at(30, 6)}});
    const LoadResult r = load(50, skew);
    EXPECT_EQ(r.direction[kMx], 1);
    const auto [expected, pattern] = pattern_brute(skew, kMx, kRailwayPatterns);
    EXPECT_NEAR(r.at(kMx, kMx), expected, 0.01 * expected);
    EXPECT_EQ(pattern, 0);
}

TEST(SingleVehicle, EveryLaneIsTriedInBothDirections) {
    // A user vehicle of 300 kN with 100 kN 4 m behind on a 20 m span, Mx at 6 m (peak 4.2, the
    // ordinate 4 m on the long side 3.0, on the short side 1.4): along Z 300 x 4.2 + 100 x 1.4 = 1400,
    // against Z 300 x 4.2 + 100 x 3.0 = 1560. Lane 1 holds the line of Mx at 14 m (its best, 1560,
    // along Z), lane 2 the line at 6 m times 1.05 (along Z 1470, against Z 1638): the extreme is lane
    // 2 against Z, 1638, and the model mirrored end for end (lanes' lines reversed) gives it along Z.
    files::LiveLoadInputFile input;
    input.axle_loads = {300, 100};
    input.axle_spacings = {4};
    const std::vector<float> w = abscissae(20, 0.5f);
    auto two_lanes = [&](float first_peak, float second_peak) {
        Line line(w, {{kMx, moment_at(20, first_peak)}}, {1, 1});
        const Shape second = moment_at(20, second_peak);
        for (std::size_t i = 0; i < w.size(); ++i)
            line.ordinates[static_cast<std::size_t>(kMx) + kComponents * (i + w.size())] = 1.05f * second(w[i]);
        return line;
    };
    const LoadResult r = load(100, two_lanes(14, 6), &input);
    EXPECT_NEAR(r.at(kMx, kMx), 1.05 * 1560, 1e-2);
    EXPECT_EQ(r.direction[kMx], 1);
    const LoadResult mirrored = load(100, two_lanes(6, 14), &input);
    EXPECT_NEAR(mirrored.at(kMx, kMx), 1.05 * 1560, 1e-2);
    EXPECT_EQ(mirrored.direction[kMx], 2);
}

TEST(SingleVehicle, UserVehicleLongerThanTheLine) {
    // Two axles 30 m apart on a 20 m span: only one stands on the span at a time: the larger (rear)
    // axle at midspan, its head 20 m past the span's end, 300 x 5. And axles of 1000, 0, 1000 kN 0.075 m apart: the third stands 0.15 m
    // (3 steps of 0.05 m) behind the head, not 2 steps: on a line with spikes of 1 at 10.0 and
    // 10.15 both loaded axles stand on a spike.
    files::LiveLoadInputFile input;
    input.axle_loads = {100, 300};
    input.axle_spacings = {30};
    const Line span(abscissae(20, 0.5f), {{kMx, moment_at(20, 10)}});
    EXPECT_NEAR(load(100, span, &input).at(kMx, kMx), 1500, 1e-3);
    input.axle_loads = {1000, 0, 1000};
    input.axle_spacings = {0.075f, 0.075f};
    const Line spike(abscissae(20, 0.05f), {{kMx, polyline({{9.95f, 0}, {10, 1}, {10.05f, 0}, {10.1f, 0}, {10.15f, 1}, {10.2f, 0}})}});
    EXPECT_NEAR(load(100, spike, &input).at(kMx, kMx), 2000, 0.05);
}

}  // namespace
}  // namespace varl::live
