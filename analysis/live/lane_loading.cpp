#include "analysis/live/lane_loading.h"

#include <algorithm>
#include <any>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/files/data_lines.h"
#include "analysis/files/influence_files.h"
#include "analysis/live/line_sampling.h"
#include "analysis/live/loaders.h"
#include "analysis/live/ties.h"
#include "analysis/program/data_line_note.h"

namespace varl::live {
namespace {

constexpr int kUrbanA = 11, kUrbanB = 12, kHighwayI = 15, kHighwayII = 16;

// Components of a section-force line (0-based) that may be shear-type: N (urban loads), Qy, Qx.
constexpr int kNormalForce = 1, kShearY = 2, kShearX = 3;

// The urban lane count flag of LiveLoadInputFile when the data asked for the four-lane factors.
constexpr int kFourLaneMark = 4;

// Urban span classes: a span shorter than this is short (m).
constexpr float kLongSpan = 20.0f;

// 2004 code: the uniform lane load qk (kN/m), the factor on Pk for shear, class II's factor on the
// lane load, and the concentrated load's span range (m) and values (kN).
constexpr float kQk2004 = 10.5f;
constexpr float kPkShearFactor = 1.2f;
constexpr float kClassIIFactor = 0.75f;
constexpr float kPkShortSpan = 5.0f, kPkLongSpan = 50.0f, kPkMin = 180.0f, kPkMax = 360.0f;

// Urban impact: mu = kMu0 - kMuSlope log10 Lm within 0..kMuMax; the lane's 1 + kLaneImpact / (Lm + kLaneImpactSpan).
constexpr float kMu0 = 0.6686f, kMuSlope = 0.3032f, kMuMax = 0.4f;
constexpr float kLaneImpact = 20.0f, kLaneImpactSpan = 80.0f;
// The impact ratio needs a span longer than this (m).
constexpr float kShortestCountedSpan = 1.0f;

// A peak this close to a division point is on it (m).
constexpr float kDivisionTolerance = 0.001f;

// The lane load of an urban span class: concentrated load P (kN), uniform intensity q for the
// other and for the shear-type components (kN/m), and the factor on the shear-type parts when the
// lane count flag is 4.
struct UrbanClass {
    float p, q, q_shear, four_lane_shear_factor;
};

// A design vehicle: axle loads (kN), first axle first, the spacings behind each axle (m) and the
// step of its grid (m).
struct DesignVehicle {
    std::span<const float> axles;
    std::span<const float> spacings;
    float step;
};

constexpr std::array<float, 5> kUrbanAAxles = {60, 140, 140, 200, 160};
constexpr std::array<float, 4> kUrbanASpacings = {3.6f, 1.2f, 6.0f, 7.2f};
constexpr std::array<float, 3> kUrbanBAxles = {60, 120, 120};
constexpr std::array<float, 2> kUrbanBSpacings = {3.6f, 1.2f};
// The 2004 code's vehicle (one for both classes): 550 kN.
constexpr std::array<float, 5> kHighwayAxles = {30, 120, 120, 140, 140};
constexpr std::array<float, 4> kHighwaySpacings = {3.0f, 1.4f, 7.0f, 1.4f};
constexpr float kUrbanStep = 0.3f, kHighwayStep = 0.2f;

// One code's lane loading.
struct LaneCode {
    int code;
    bool urban;
    UrbanClass short_span, long_span;  // urban codes
    float class_factor;                // 2004 codes: on the lane load
    DesignVehicle vehicle;
};

const std::array<LaneCode, 4> kLaneCodes = {{
    {kUrbanA, true, {140, 22.5f, 37.5f, 1.0f}, {300, 10.0f, 15.0f, 1.25f}, 1.0f,
     {kUrbanAAxles, kUrbanASpacings, kUrbanStep}},
    {kUrbanB, true, {130, 19.0f, 25.0f, 1.0f}, {160, 9.5f, 11.0f, 1.3f}, 1.0f,
     {kUrbanBAxles, kUrbanBSpacings, kUrbanStep}},
    {kHighwayI, false, {}, {}, 1.0f, {kHighwayAxles, kHighwaySpacings, kHighwayStep}},
    {kHighwayII, false, {}, {}, kClassIIFactor, {kHighwayAxles, kHighwaySpacings, kHighwayStep}},
}};

const LaneCode* lane_code(int code) {
    for (const LaneCode& c : kLaneCodes)
        if (c.code == code) return &c;
    return nullptr;
}

// Whether component a of a line of `kind` takes the shear intensities and factors.
bool shear_type(LineKind kind, int a, bool urban) {
    if (kind == LineKind::Reactions) return true;
    if (kind != LineKind::Forces) return false;
    return a == kShearY || a == kShearX || (urban && a == kNormalForce);
}

// The lane load of one span: concentrated load and uniform intensity, [0] for the other and [1]
// for the shear-type components, every factor applied.
struct SpanLoad {
    std::array<float, 2> p{}, q{};
};

SpanLoad span_load(const LaneCode& lc, float span, float longest, int lane_mark) {
    SpanLoad s;
    if (lc.urban) {
        const UrbanClass& k = span < kLongSpan ? lc.short_span : lc.long_span;
        const float f = lane_mark == kFourLaneMark ? k.four_lane_shear_factor : 1.0f;
        s.p = {k.p, k.p * f};
        s.q = {k.q, k.q_shear * f};
    } else {
        const float pk = concentrated_load_2004(longest) * lc.class_factor;
        const float qk = kQk2004 * lc.class_factor;
        s.p = {pk, pk * kPkShearFactor};
        s.q = {qk, qk};
    }
    return s;
}

// The count of the deck's span division points as DataLinesFile names it; the points (NJSPRT)
// follow it up to the next line the index names.
constexpr std::string_view kSpanCountValue = files::value_name::kNpsprt;

std::string live_load_text(std::size_t live_load, int code) {
    return "live load " + std::to_string(live_load + 1) + " (code " + std::to_string(code) + ")";
}

// The value of component a of lane p with the vehicle's first axle at x and the others behind it:
// axle k + 1 at x - d (spacing 1 + ... + spacing k), d = +1 (travel toward smaller abscissae) or
// -1; each axle load times the ordinate there (0 off the line). `axles`: room for the axles.
double vehicle_value(const LineTable& line, int p, int a, float x, float d, const DesignVehicle& v,
                     std::vector<Axle>& axles) {
    axles.assign(1, {v.axles[0], x});
    float behind = 0;
    for (std::size_t k = 0; k < v.spacings.size(); ++k) {
        behind += v.spacings[k];
        axles.push_back({v.axles[k + 1], x - d * behind});
    }
    return axle_sum(line, p, a, axles);
}

// The ordinates of one component of one lane at the points of a grid (grid_through), each
// interpolated once, when first asked for (with a cursor: the points asked for lie close
// together); 0 off the grid's samples (beyond the line's ends). An ordinate not yet asked for is
// held as a NaN, so that the cache writes only floats and ints: the compiler keeps the tables'
// addresses in registers across the sums that read it.
class GridOrdinates {
  public:
    void reset(const LineTable& line, int p, int c, const GridLayout& grid, float step) {
        for (int i : touched_) values_[static_cast<std::size_t>(i)] = kUnknown;
        touched_.clear();
        line_ = &line;
        p_ = p;
        c_ = c;
        grid_ = grid;
        step_ = step;
        if (values_.size() < static_cast<std::size_t>(grid.samples))
            values_.resize(static_cast<std::size_t>(grid.samples), kUnknown);
    }
    float operator()(int i) {
        if (i < 0 || i >= grid_.samples) return 0.0f;
        float& y = values_[static_cast<std::size_t>(i)];
        if (std::isnan(y)) {
            y = interpolate_ordinate(*line_, p_, c_, grid_abscissa(grid_, step_, i), cursor_);
            touched_.push_back(i);
        }
        return y;
    }

  private:
    static constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();
    const LineTable* line_ = nullptr;
    int p_ = 0, c_ = 0;
    GridLayout grid_;
    float step_ = 1;
    int cursor_ = 1;  // the line's point where the last ordinate was found
    std::vector<float> values_;
    std::vector<int> touched_;
};

// What the placement keeps from line to line of one live load: the grid ordinates' cache and the
// lists of the vehicle's search, whose sizes follow the grid. They are only resized or cleared, so
// the lines after the first allocate none of them again.
struct LaneWorkspace {
    GridOrdinates ordinates;  // of the sought component on the vehicle's grid
    std::vector<int> points;  // grid points that count, ascending
    std::vector<char> marks;  // first-axle positions to try
    std::vector<std::pair<double, int>> ties;  // the vehicle's positions near the best: value, first axle
    std::vector<std::pair<double, int>> near;  // the same while the search runs
};

// A state of a lane loading for one component: lane p and either the lane load with its
// concentrated load at point i taking the loads of span k, or the vehicle with its first axle at
// abscissa x travelling in direction d.
struct LaneState {
    int lane = 0;
    bool vehicle = false;
    int point = 0;
    std::size_t span = 0;
    float x = 0, d = 1;
};

// The placement of one lane loading on one line for the maxima of every component.
class LanePlacement {
  public:
    LanePlacement(const LoadContext& context, const LineTable& line, LaneWorkspace& ws)
        : context_(context), line_(line), lc_(*lane_code(context.code)), h4_(line.components),
          spans_(lane_spans(*context.input, context.live_load, context.code, context.deck)),
          level_(line, context.kind), ordinates_(ws.ordinates), points_(ws.points), marks_(ws.marks), ties_(ws.ties), near_(ws.near) {
        const int mode = spans_.truck_or_lane;
        lanes_ = mode != kVehicleOnly;
        vehicles_ = mode != kLaneOnly;
        if (lc_.urban && mode == kVehicleAndLane) ratio_ = urban_vehicle_impact_ratio(spans_.shortest_over_1m);
        for (int a = 0; a < h4_; ++a) shear_.push_back(shear_type(context.kind, a, lc_.urban) ? 1 : 0);
        if (lanes_) prepare_spans();
        if (vehicles_) prepare_vehicle();
    }

    // Per component, over every lane, the lane load (two passes) and the vehicle (two
    // directions): the state of the largest value; of the states within the round-off level of it,
    // the one whose other components are the worse (TieSet, TieLevel::worst), the first offered
    // (lane by lane, the lane load before the vehicle) of exact mirror images. No state above 0: R
    // keeps its zeros.
    void place(LoadResult& result) {
        const std::size_t n = static_cast<std::size_t>(h4_);
        uniform_.resize(static_cast<std::size_t>(line_.lanes));
        for (int c = 0; c < h4_; ++c) {
            ties_set_.reset(level_, c);
            for (int p = 0; p < line_.lanes; ++p) {
                // The peak of c's ordinates: the first of the largest above 0 (-1: none).
                const int peak = lanes_ ? place_lane_load(p, c) : positive_peak(line_, p, c);
                if (vehicles_) place_vehicle(p, c, peak);
            }
            const auto& states = ties_set_.states();
            if (states.empty()) continue;
            const std::size_t k = level_.worst(states.size(), c, ties_set_.largest(), [&](std::size_t i, int a) {
                return std::fabs(state_value(states[i].second, c, states[i].first, a));
            });
            for (std::size_t a = 0; a < n; ++a)
                result.at(c, static_cast<int>(a)) =
                    state_value(states[k].second, c, states[k].first, static_cast<int>(a));
        }
    }

    // The value of component a in state s of component c (whose value is v).
    float state_value(const LaneState& s, int c, float v, int a) const {
        const int p = s.lane;
        if (a == c) return v;
        if (s.vehicle) return static_cast<float>(vehicle_value(line_, p, a, s.x, s.d, lc_.vehicle, axles_) * ratio_);
        const std::size_t as = static_cast<std::size_t>(a);
        return static_cast<float>(uniform_[static_cast<std::size_t>(p)][as] +
                                  static_cast<double>(loads_[s.span].p[static_cast<std::size_t>(shear_[as])]) *
                                      line_.at(a, s.point, p));
    }

  private:
    // The span of each segment [W(i - 1), W(i)] (by its midpoint; division points are deck points,
    // so no segment straddles one) as a range of segments per span, and each span's loads.
    void prepare_spans() {
        const std::vector<float>& d = spans_.division;
        const std::size_t spans = d.size() - 1;
        segments_.assign(spans, {1, 0});
        for (int i = 1; i < line_.points(); ++i) {
            const float mid = 0.5f * (line_.w[static_cast<std::size_t>(i - 1)] + line_.w[static_cast<std::size_t>(i)]);
            const std::size_t k = span_of(mid, 0.0f, false);
            if (segments_[k].first > segments_[k].second) segments_[k].first = i;
            segments_[k].second = i;
        }
        for (std::size_t k = 0; k < spans; ++k)
            loads_.push_back(span_load(lc_, d[k + 1] - d[k], spans_.longest, context_.input->lane_mark));
    }

    // The span (0-based) holding abscissa x: the count of interior division points b with
    // b + tolerance < x (left: a point on a division belongs to the span on its left) or
    // b - tolerance <= x (right: to the span on its right).
    std::size_t span_of(float x, float tolerance, bool right) const {
        const std::vector<float>& d = spans_.division;
        const auto before = [&](float b) { return right ? b - tolerance <= x : b + tolerance < x; };
        return static_cast<std::size_t>(std::partition_point(d.begin() + 1, d.end() - 1, before) - (d.begin() + 1));
    }

    void prepare_vehicle() {
        const DesignVehicle& v = lc_.vehicle;
        offsets_.push_back(0);
        for (float spacing : v.spacings) offsets_.push_back(offsets_.back() + whole_steps(spacing, v.step));
        for (float axle : v.axles) total_axles_ += axle;
    }

    // The lane load for c: the uniform load of each span on the positive parts of c, and the
    // concentrated load at the peak, whose span is that on its left (pass 1) or on its right
    // (pass 2) when it stands on a division point. The concentrated load is also tried at every
    // other point whose ordinate comes within the round-off level of the peak's (a flat top of the
    // line: N of a member that carries the load by its ends). Each of these states is offered to
    // the set of ties. Returns the peak: the first of the largest ordinates of c above 0 (-1: none).
    int place_lane_load(int p, int c) {
        const std::size_t n = static_cast<std::size_t>(h4_);
        std::vector<double>& uniform = uniform_[static_cast<std::size_t>(p)];
        uniform.assign(n, 0.0);
        std::vector<double>& part = part_;
        part.resize(n);
        for (std::size_t k = 0; k < segments_.size(); ++k) {
            if (segments_[k].first > segments_[k].second) continue;
            std::fill(part.begin(), part.end(), 0.0);
            integrate_positive_parts(line_, p, c, segments_[k].first, segments_[k].second, part);
            for (std::size_t a = 0; a < n; ++a) uniform[a] += part[a] * loads_[k].q[static_cast<std::size_t>(shear_[a])];
        }
        const std::size_t cs = static_cast<std::size_t>(c);
        // The largest concentrated load of c's intensities, and the reach of the ordinates about a
        // top t: those within it of t give the load a value within the round-off level of t's.
        float largest = 0;
        for (const SpanLoad& l : loads_) largest = std::max(largest, l.p[static_cast<std::size_t>(shear_[cs])]);
        const auto reach_at = [&](float t) {
            return largest > 0.0f
                       ? level_.governing(c, static_cast<float>(uniform[cs] + largest * static_cast<double>(t))) / largest
                       : 0.0f;
        };
        // One scan of the lane's ordinates of c (h4 apart) finds the peak and the points that come
        // within the reach of the top so far (a list as long as the line, no call in the loop but
        // where the top rises); those within the reach of the peak are then taken.
        const float* const ys = line_.lane(p).data() + cs;
        const int points = line_.points();
        if (near_top_.size() < static_cast<std::size_t>(points)) near_top_.resize(static_cast<std::size_t>(points));
        int* const near = near_top_.data();
        std::size_t count = 0;
        int peak = -1;
        float top = 0.0f;
        float least = std::numeric_limits<float>::denorm_min();  // a point counts only above 0
        for (int i = 0; i < points; ++i) {
            const float y = ys[n * static_cast<std::size_t>(i)];
            if (y < least) continue;
            if (y > top) {
                // The points before, at most the top before, lie below the new top by more than
                // its reach, or are kept.
                const float r = reach_at(y);
                if (top < y - r) count = 0;
                top = y;
                peak = i;
                least = std::max(least, y - r);
            }
            near[count++] = i;
        }
        if (peak < 0) return peak;  // no positive ordinate: no positive part, nothing above 0
        const float reach = reach_at(top);
        for (std::size_t m = 0; m < count; ++m) {
            const int i = near[m];
            const float y = ys[n * static_cast<std::size_t>(i)];
            if (i != peak && !(top - y <= reach)) continue;
            std::size_t done = segments_.size();  // the span of the previous pass
            for (bool right : {false, true}) {
                const std::size_t k = span_of(line_.w[static_cast<std::size_t>(i)], kDivisionTolerance, right);
                if (k == done) continue;
                done = k;
                const double v =
                    uniform[cs] + static_cast<double>(loads_[k].p[static_cast<std::size_t>(shear_[cs])]) * y;
                ties_set_.offer(static_cast<float>(v), {p, false, i, k, 0, 1});
            }
        }
        return peak;
    }

    // The vehicle's value with its first axle at grid point i and axle k at i - d offsets[k]
    // (d = +1, travel toward smaller abscissae) or i + offsets[k] (d = -1).
    // The axle count, offsets and loads are held in locals: the ordinates' cache writes memory, so
    // the compiler would read them again for every axle.
    double grid_value(int i, int d) {
        const DesignVehicle& v = lc_.vehicle;
        const std::size_t axles = offsets_.size();
        const int* offsets = offsets_.data();
        const float* loads = v.axles.data();
        double sum = 0;
        for (std::size_t k = 0; k < axles; ++k) sum += static_cast<double>(loads[k]) * ordinates_(i - d * offsets[k]);
        return sum;
    }

    // The grid points that a best position must have an axle on. Every position with one axle at
    // the peak is tried first; the best of them, F, bounds the search: a position whose axles all
    // stand on ordinates below F / (sum of the axle loads) stays below F. So only the points with
    // an ordinate of at least that (and above 0) count, found from the line's segments that reach
    // it, and the peak's own point.
    void points_that_count(const GridLayout& grid, int at_peak, int p, int c) {
        double floor = 0;
        for (int d : {1, -1})
            for (int off : offsets_) floor = std::max(floor, grid_value(at_peak + d * off, d));
        const float threshold = static_cast<float>(floor / total_axles_);
        const float step = lc_.vehicle.step;
        points_.clear();
        int examined = -1;
        for (int i = 1; i < line_.points(); ++i) {
            const float top = std::max(line_.at(c, i - 1, p), line_.at(c, i, p));
            if (!(top > 0 && top >= threshold)) continue;
            const float x0 = line_.w[static_cast<std::size_t>(i - 1)], x1 = line_.w[static_cast<std::size_t>(i)];
            const int lo = std::max({0, examined + 1, static_cast<int>(std::floor((x0 - grid.offset) / step)) - 1});
            const int hi = std::min(grid.samples - 1, static_cast<int>(std::ceil((x1 - grid.offset) / step)) + 1);
            for (int k = lo; k <= hi; ++k) {
                const float u = ordinates_(k);
                if (u > 0 && u >= threshold) points_.push_back(k);
            }
            examined = std::max(examined, hi);
        }
        if (!std::binary_search(points_.begin(), points_.end(), at_peak))
            points_.insert(std::lower_bound(points_.begin(), points_.end(), at_peak), at_peak);
    }

    // The first-axle positions in direction d among those with an axle on a point that counts
    // (marked over their range and taken in the order of the search: from the line's start for
    // direction 1, from its end for direction 2) whose values for component c are above 0 and lie
    // within the round-off level of the best (TieLevel::governing), the best among them, into ties_ (empty
    // when no position gives more than 0), for the tie rule to choose from.
    void best_in_direction(int d, int c) {
        const int reach = offsets_.back();
        const int lo = points_.front() - reach, hi = points_.back() + reach;
        marks_.assign(static_cast<std::size_t>(hi - lo + 1), 0);
        for (int i : points_)
            for (int off : offsets_) marks_[static_cast<std::size_t>(i + d * off - lo)] = 1;
        // The positions at or above the best so far less its level go into a list as long as the
        // search (no call in the loop, one comparison for the others); those within the level of
        // the best are then kept in ties_.
        if (near_.size() < static_cast<std::size_t>(hi - lo + 1)) near_.resize(static_cast<std::size_t>(hi - lo + 1));
        std::pair<double, int>* near = near_.data();
        std::size_t count = 0;
        double best = 0;
        double least = std::numeric_limits<double>::denorm_min();  // a position counts only above 0
        for (int k = 0; k <= hi - lo; ++k) {
            const int i = d > 0 ? lo + k : hi - k;
            if (marks_[static_cast<std::size_t>(i - lo)] == 0) continue;
            const double v = grid_value(i, d);
            if (v < least) continue;
            if (v > best) {
                // The positions before, at most the best before, lie below the new best by more
                // than its level, or are kept.
                const double level = level_.governing(c, static_cast<float>(v));
                if (best < v - level) count = 0;
                best = v;
                least = v - level;
            }
            near[count++] = {v, i};
        }
        ties_.clear();
        for (std::size_t k = 0; k < count; ++k)
            if (!(near[k].first < least)) ties_.push_back(near[k]);
    }

    // The vehicle for c on the grid of its step through the peak, in both travel directions: the
    // best positions of each (the best and those within its round-off level) are tried against the
    // best so far, each with its row: its value (times the impact ratio when both loadings of an
    // urban load are placed) and every other component at the same axles, offered to the set of
    // ties. No positive ordinate: no position gives a positive value.
    void place_vehicle(int p, int c, int peak) {
        if (peak < 0) return;
        const DesignVehicle& vehicle = lc_.vehicle;
        const float anchor = line_.w[static_cast<std::size_t>(peak)];
        const GridLayout grid = grid_through(line_, anchor, vehicle.step);
        ordinates_.reset(line_, p, c, grid, vehicle.step);
        points_that_count(grid, static_cast<int>(std::lround((anchor - grid.offset) / vehicle.step)), p, c);
        for (int d : {1, -1}) {
            best_in_direction(d, c);
            for (const auto& [v, i] : ties_)
                ties_set_.offer(static_cast<float>(v * ratio_),
                                {p, true, 0, 0, grid_abscissa(grid, vehicle.step, i), static_cast<float>(d)});
        }
    }

    const LoadContext& context_;
    const LineTable& line_;
    const LaneCode& lc_;
    int h4_;
    LaneSpans spans_;
    bool lanes_ = false, vehicles_ = false;
    double ratio_ = 1.0;
    std::vector<int> shear_;                          // per component: 1 shear-type, 0 other
    std::vector<std::pair<int, int>> segments_;       // per span: first, last segment (empty: first > last)
    std::vector<SpanLoad> loads_;                     // per span
    std::vector<int> offsets_;                        // per axle: steps behind the first axle
    double total_axles_ = 0;                          // the sum of the axle loads (kN)
    TieLevel level_;                                  // the line's round-off level
    GridOrdinates& ordinates_;                        // of the sought component on the vehicle's grid
    std::vector<int>& points_;                        // grid points that count, ascending
    std::vector<char>& marks_;                        // first-axle positions to try
    std::vector<std::pair<double, int>>& ties_;       // the positions within the level of the best
    std::vector<std::pair<double, int>>& near_;       // the positions near the best while searching
    TieSet<LaneState> ties_set_;                      // the states of one component that tie
    std::vector<std::vector<double>> uniform_;        // per lane: the uniform load's values
    std::vector<double> part_;                        // one span's share of them
    std::vector<int> near_top_;                       // the points near the top of c's ordinates
    mutable std::vector<Axle> axles_;                 // the vehicle's axles where a state is evaluated
};

// The relative deck abscissae of the project's influence files: those of the first file that
// holds lines (the run checks that the four have one deck); empty when none holds a line.
std::vector<float> project_deck(const RunContext& project, const files::LiveLoadInputFile& input) {
    int lanes = 0;
    for (const files::LiveLoadCase& c : input.cases) lanes += static_cast<int>(c.positions.size());
    constexpr std::array<std::pair<std::string_view, files::InfluenceKind>, 4> kFiles = {{
        {files::kInfluenceForcesFileName, files::InfluenceKind::Forces},
        {files::kInfluenceDisplacementsFileName, files::InfluenceKind::Displacements},
        {files::kInfluenceReactionsFileName, files::InfluenceKind::Reactions},
        {files::kInfluenceDistortionsFileName, files::InfluenceKind::Distortions},
    }};
    for (const auto& [name, kind] : kFiles) {
        const files::InfluenceLineReader reader(project.file(name), kind, lanes);
        if (reader.lines() == 0) continue;
        return relative_deck(reader.xdeck());
    }
    return {};
}

}  // namespace

float concentrated_load_2004(float longest_span) {
    if (longest_span <= kPkShortSpan) return kPkMin;
    if (longest_span >= kPkLongSpan) return kPkMax;
    return kPkMin + (kPkMax - kPkMin) / (kPkLongSpan - kPkShortSpan) * (longest_span - kPkShortSpan);
}

float urban_vehicle_impact_ratio(float shortest_span) {
    const float mu = std::clamp(kMu0 - kMuSlope * std::log10(shortest_span), 0.0f, kMuMax);
    return (1.0f + mu) / (1.0f + kLaneImpact / (shortest_span + kLaneImpactSpan));
}

LaneSpans lane_spans(const files::LiveLoadInputFile& input, std::size_t live_load, int code,
                     std::span<const float> deck) {
    const std::string who = live_load_text(live_load, code);
    // A refusal names the data lines of the live load and of the deck's span division points.
    auto refuse = [&](const std::string& what) {
        std::string lines;
        if (const std::optional<files::DataLines> d = program::stop_data_lines())
            lines = program::data_lines_note(files::merged_lines(
                {d->lines(files::DataItem::live_load, static_cast<long>(live_load) + 1),
                 program::lines_to_next(*d, d->value_lines(kSpanCountValue))}));
        throw RunStop{kErrorExitCode, false,
                      who + ": " + what +
                          (lines.empty() ? "" : "; 活载" + std::to_string(live_load + 1) + "的数据" + lines)};
    };
    if (!input.deck_spans)
        refuse("LiveLoadInputFile has no deck-span record (NPSPRT, NJSPRT, IsTruckOrLane), which a lane load needs");
    const files::DeckSpans& ds = *input.deck_spans;
    const std::size_t count = ds.nodes.size();
    if (count < 2)
        refuse("NPSPRT = " + std::to_string(count) + " span division points; a lane load needs at least 2");
    if (ds.truck_or_lane < kVehicleOnly || ds.truck_or_lane > kVehicleAndLane)
        refuse("IsTruckOrLane = " + std::to_string(ds.truck_or_lane) + ", expected 1 (vehicle), 2 (lane) or 3 (both)");
    const long h2 = static_cast<long>(deck.size());
    LaneSpans s;
    s.truck_or_lane = ds.truck_or_lane;
    for (std::size_t k = 0; k < count; ++k) {
        const long place = ds.nodes[k];
        const std::string name = "NJSPRT(" + std::to_string(k + 1) + ") = " + std::to_string(place);
        if (place < 1 || place > h2)
            refuse(name + " lies outside the deck nodes 1.." + std::to_string(h2));
        if (k > 0 && place <= ds.nodes[k - 1])
            refuse(name + " does not follow NJSPRT(" + std::to_string(k) + ") = " + std::to_string(ds.nodes[k - 1]) +
                   "; the span division points must increase");
        s.division.push_back(deck[static_cast<std::size_t>(place - 1)]);
    }
    for (std::size_t k = 1; k < count; ++k) {
        const float span = s.division[k] - s.division[k - 1];
        s.longest = std::max(s.longest, span);
        if (span > kShortestCountedSpan && (s.shortest_over_1m == 0 || span < s.shortest_over_1m))
            s.shortest_over_1m = span;
    }
    const LaneCode* lc = lane_code(code);
    if (lc != nullptr && lc->urban && s.truck_or_lane == kVehicleAndLane && s.shortest_over_1m == 0)
        refuse("no span is longer than 1 m, so the impact ratio of the urban vehicle to the lane load is undefined");
    return s;
}

std::any prepare_lanes(const LiveLoadSetup& setup) {
    if (setup.input != nullptr && setup.project != nullptr) {
        const std::vector<float> deck = project_deck(*setup.project, *setup.input);
        if (!deck.empty()) lane_spans(*setup.input, setup.index, setup.code, deck);
    }
    return std::make_shared<LaneWorkspace>();
}

void load_lanes(const LoadContext& context, const LineTable& line, LoadResult& result) {
    if (lane_code(context.code) == nullptr || context.input == nullptr)
        throw std::invalid_argument("load_lanes: code " + std::to_string(context.code) +
                                    " is not a lane load or the live-load input is missing");
    if (line.points() < 1 || line.lanes < 1) return;
    // The live load's workspace when it was prepared, else one for this line alone.
    LaneWorkspace* kept = prepared_workspace<LaneWorkspace>(context);
    LaneWorkspace local;
    LanePlacement(context, line, kept != nullptr ? *kept : local).place(result);
}

}  // namespace varl::live
