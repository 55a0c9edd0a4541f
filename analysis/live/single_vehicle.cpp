// Single vehicles, the railway standard live load and the trains (codes 7-10, 50, 52-63, 100),
// each moved along the line as one fixed pattern.
//
// For every component E the pattern is searched on the grid tables (line_grid.h) of E in every
// lane: its head stands at grid point k and the pattern extends behind it, toward smaller
// abscissae; the largest value is E's extreme. For the railway loads, the trains and the user
// vehicle every lane is also searched with the pattern travelling the other way (on the lane's
// mirrored tables, or for the user vehicle on its own tables read from the line's end).
// Every other component is evaluated under the kept arrangement, on its own ordinates at E's grid
// points and with E's sign flags (the loaded parts are those where E is positive). Values for a
// unit intensity times the pattern's own loads (kN, kN/m).
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/live/line_grid.h"
#include "analysis/live/line_sampling.h"
#include "analysis/live/loaders.h"
#include "analysis/live/ties.h"
#include "analysis/runtime/run_stop.h"

namespace varl::live {
namespace {

// The user vehicle (code 100) needs at least one axle load and a spacing between each two axles.
void check_user_vehicle(const files::LiveLoadInputFile& input, std::size_t live_load) {
    const std::size_t loads = input.axle_loads.size(), spacings = input.axle_spacings.size();
    if (loads == 0 || spacings + 1 < loads)
        throw RunStop{kErrorExitCode, false,
                      "live load " + std::to_string(live_load + 1) + " (code 100): the user vehicle has " +
                          std::to_string(loads) + " axle loads and " + std::to_string(spacings) +
                          " spacings; it needs at least one load and a spacing between each two axles"};
}

std::size_t at(int i) { return static_cast<std::size_t>(i); }

constexpr int kUserVehicle = 100;
// A lane and direction with at least this many states that tie values them from running sums of
// the interval shares (form_share_sums), which cost about what one state's runs cost.
constexpr int kSummedTies = 2;
constexpr int kFirstTrailer = 8, kLastTrailer = 10;
// The codes searched in both travel directions.
constexpr int kFirstTwoWayCode = 50;

// Variants of an arrangement: the ordinary load, the ordinary load with the positive parts ahead of
// the head loaded (railway), the special load (railway).
constexpr int kOrdinary = 220, kOrdinaryAhead = 221, kSpecial = 250;
// A search value no trial reaches.
constexpr float kNoValue = -1e20f;
// A lane whose peak is not above this is not loaded.
constexpr float kPeakFloor = 1e-8f;
// Trials beyond the line's length in steps of the trial step.
constexpr float kTrialMargin = 100.0f;
// Direction flags: the pattern on the line as stored, on the mirrored line.
constexpr int kAlongZ = 2, kAgainstZ = 1;

enum class Model { Tracked, Axles, Railway, Train };

// Steps and threshold by code: the distance between two trial head positions sA, the grid step
// sB, the shortest negative run that carries the empty train T (m).
struct CodeSteps {
    int first, last;
    float trial_step, grid_step, threshold;
    Model model;
};
constexpr std::array<CodeSteps, 9> kCodeSteps = {{
    {7, 7, 0.5f, 0.5f, 0, Model::Tracked},
    {8, 10, 0.4f, 0.4f, 0, Model::Axles},
    {50, 50, 0.1f, 0.1f, 15.0f, Model::Railway},
    {52, 59, 0.05f, 0.05f, 0, Model::Railway},
    {60, 60, 0.4f, 0.4f, 0, Model::Train},
    {61, 61, 0.6f, 0.2f, 0, Model::Train},
    {62, 62, 0.5f, 0.1f, 0, Model::Train},
    {63, 63, 0.5f, 0.5f, 0, Model::Train},
    {100, 100, 0.05f, 0.05f, 0, Model::Axles},
}};

// Tracked vehicle: 112 kN/m over 4.5 m.
constexpr float kTrackIntensity = 112.0f, kTrackLength = 4.5f;
// Trailers: four axles of (code - 4) x 50 kN, 1.2, 4.0 and 1.2 m apart.
constexpr int kTrailerCodeOffset = 4;
constexpr float kTrailerAxleStep = 50.0f;
constexpr std::array<float, 3> kTrailerSpacings = {1.2f, 4.0f, 1.2f};

// Railway standard live load: five axles of 220 kN 1.5 m apart, 92 kN/m over 30 m behind them
// (from 1.5 m behind the fifth axle), 80 kN/m beyond and on the positive parts ahead, 10 kN/m (the
// empty train) on the counted negative runs; the special load, three axles of 250 kN 1.5 m apart.
constexpr int kRailAxles = 5, kSpecialAxles = 3;
constexpr float kRailAxle = 220.0f, kRailAxleSpacing = 1.5f, kHeavy = 92.0f, kHeavyLength = 30.0f;
constexpr float kLight = 80.0f, kEmptyTrain = 10.0f, kSpecialAxle = 250.0f;
// A zero point ahead of the head within this of it still counts as ahead (m).
constexpr float kZeroAhead = 0.003f;
// A zero point's grid index: the grid point within this fraction of a step past it.
constexpr float kZeroIndexSlack = 0.1f;

// Trains: UIC71 (four axles of 250 kN 1.6 m apart in a 6.4 m group, 80 kN/m outside it), ballasted
// with the axles spread evenly over the group, unballasted with each axle spread over three points
// 0.6 m apart (0.25, 0.5, 0.25); SW/0 and SW/2, two blocks of the intensity and length, a gap apart.
struct TrainModel {
    int code;
    float gap, axle_spacing, spread, block, intensity;
    bool blocks;
};
constexpr float kUicAxle = 250.0f, kUicOutside = 80.0f, kUicGroupIntensity = 156.25f;
constexpr float kSpreadCentre = 0.5f, kSpreadSide = 0.25f;
constexpr int kUicAxles = 4;
constexpr std::array<TrainModel, 4> kTrains = {{
    {60, 6.4f, 1.6f, 0, 0, kUicGroupIntensity, false},
    {61, 6.4f, 1.6f, 0.6f, 0, kUicAxle, false},
    {62, 5.3f, 0, 0, 15.0f, 133.0f, true},
    {63, 7.0f, 0, 0, 25.0f, 150.0f, true},
}};
constexpr int kUicBallasted = 60, kUicUnballasted = 61;

// One code's pattern, its lengths in whole grid steps.
struct Pattern {
    int code = 0;
    CodeSteps steps{};
    std::vector<float> axles;    // axle loads, head first (Model::Axles)
    std::vector<int> behind;     // grid steps from the head to each axle
    int track = 0;               // tracked vehicle length
    int overrun = 0;             // grid steps the head may run past the line's last point
    int ahead = 0, behind_reach = 0;  // grid steps the loads reach ahead of and behind the head
    int rail_spacing = 0, heavy = 0;
    const TrainModel* train = nullptr;
    int advance = 1, gap = 0, axle_spacing = 0, spread = 0, block = 0;
};

// The steps of a code, or null for a code not served here.
const CodeSteps* code_steps(int code) {
    const CodeSteps* s = nullptr;
    for (const CodeSteps& c : kCodeSteps)
        if (code >= c.first && code <= c.last) s = &c;
    return s;
}

Pattern make_pattern(const LoadContext& context) {
    Pattern pt;
    pt.code = context.code;
    const CodeSteps* s = code_steps(context.code);
    if (s == nullptr)
        throw std::invalid_argument("load_single_vehicle: code " + std::to_string(context.code) + " is not served here");
    pt.steps = *s;
    const float sb = s->grid_step;
    auto axle_row = [&](std::span<const float> loads, std::span<const float> spacings) {
        float distance = 0;
        for (std::size_t j = 0; j < loads.size(); ++j) {
            if (j > 0) distance += spacings[j - 1];
            pt.axles.push_back(loads[j]);
            pt.behind.push_back(whole_steps(distance, sb));
        }
    };
    if (context.code >= kFirstTrailer && context.code <= kLastTrailer) {
        const float p = static_cast<float>(context.code - kTrailerCodeOffset) * kTrailerAxleStep;
        const std::array<float, 4> loads = {p, p, p, p};
        axle_row(loads, kTrailerSpacings);
    } else if (context.code == kUserVehicle) {
        if (context.input == nullptr) throw std::invalid_argument("load_single_vehicle: the user vehicle's input is missing");
        check_user_vehicle(*context.input, context.live_load);
        axle_row(context.input->axle_loads, context.input->axle_spacings);
    }
    pt.track = whole_steps(kTrackLength, sb);
    pt.rail_spacing = whole_steps(kRailAxleSpacing, sb);
    pt.heavy = whole_steps(kHeavyLength, sb);
    for (const TrainModel& t : kTrains)
        if (t.code == context.code) pt.train = &t;
    if (pt.train != nullptr) {
        pt.advance = std::max(1, whole_steps(s->trial_step, sb));
        pt.gap = whole_steps(pt.train->gap, sb);
        pt.axle_spacing = whole_steps(pt.train->axle_spacing, sb);
        pt.spread = whole_steps(pt.train->spread, sb);
        pt.block = whole_steps(pt.train->block, sb);
    }
    // The head runs past the line's end until the pattern's last part has reached it (the vehicle
    // leaving the line), so that every axle can stand on every grid point of the line: the trains by
    // their gap, the axle vehicles by their length, the tracked vehicle by its track.
    if (pt.train != nullptr) pt.overrun = pt.gap;
    else if (s->model == Model::Axles) pt.overrun = pt.behind.back();
    else if (s->model == Model::Tracked) pt.overrun = pt.track;
    // The reach of the loads about the head: the SW front block ahead; behind, the trains' gap and
    // blocks, the railway load's axles and 92 kN/m (with the 30 m of the start's rule), the axles,
    // the track.
    switch (s->model) {
    case Model::Tracked: pt.behind_reach = pt.track; break;
    case Model::Axles: pt.behind_reach = pt.behind.back(); break;
    case Model::Railway: pt.behind_reach = kRailAxles * pt.rail_spacing + 2 * pt.heavy; break;
    case Model::Train:
        pt.ahead = pt.block;
        pt.behind_reach = pt.gap + pt.block + pt.spread;
        break;
    }
    return pt;
}

// An arrangement: the value, the head's grid index and abscissa, the variant and the grid index of
// the zero point that begins the loaded part ahead (railway).
struct Arrangement {
    float value = kNoValue;
    int head = 0;
    float x = 0;
    int variant = kOrdinary;
    int zero_index = 0;
};

// The positive and negative shares of the interval (i - 1, i) of a line of values v: the part next
// to a point flagged positive is loaded positively, the part next to a point of a counted negative
// run negatively; inside an interval with one of each the split is at the sought component's own
// zero crossing (from its grid ordinates Y), and v is integrated linearly over each part.
struct Shares {
    double positive = 0, negative = 0;
};
Shares interval_shares(const LineGridTables& t, std::span<const float> v, int i) {
    const int fa = t.flag[at(i - 1)], fb = t.flag[at(i)];
    const double va = v[at(i - 1)], vb = v[at(i)];
    const double h = 0.5 * t.step;
    Shares s;
    if (fa == fb) {
        if (fa == kPositivePoint) s.positive = h * (va + vb);
        if (fa == kCountedNegative) s.negative = h * (va + vb);
        return s;
    }
    const double ya = std::fabs(t.y[at(i - 1)]), yb = std::fabs(t.y[at(i)]);
    const double f = ya + yb > 1e-8 ? ya / (ya + yb) : 0.5;  // the crossing's fraction from i - 1
    const double vz = va + f * (vb - va);
    const double left = h * f * (va + vz), right = h * (1 - f) * (vz + vb);
    (fa == kPositivePoint ? s.positive : s.negative) += fa == kUncountedNegative ? 0.0 : left;
    (fb == kPositivePoint ? s.positive : s.negative) += fb == kUncountedNegative ? 0.0 : right;
    return s;
}

// The ordinates Y of a lane's grid as a vehicle travelling one way meets them: as stored, or read
// from the line's end (entry i is Y(nG - 1 - i), the entry the mirrored tables hold there).
struct DirectedOrdinates {
    std::span<const float> y;
    bool reversed = false;
    float operator[](std::size_t i) const { return reversed ? y[y.size() - 1 - i] : y[i]; }
    std::size_t size() const { return y.size(); }
};

// A lane's tables as the search walks them: as they are, or, for the axle vehicles travelling
// against Z, read from the line's end as the mirrored tables (mirrored_line_grid) would hold them:
// grid point i at abscissa wn - Gx(nG - 1 - i) with ordinate Y(nG - 1 - i), so that the reversed
// vehicle is searched on the lane's own tables, with the values the mirrored tables would give.
struct TravelView {
    const LineGridTables& t;
    bool reversed = false;
    float wn = 0;  // the line's last abscissa (reversed)

    int points() const { return t.points(); }
    DirectedOrdinates ordinates() const { return {t.y, reversed}; }
    NonzeroRange nonzero() const {
        const NonzeroRange r = t.nonzero;
        if (!reversed) return r;
        if (r.first > r.last) return {};
        return {points() - 1 - r.last, points() - 1 - r.first};
    }
    float first_abscissa() const { return reversed ? wn - t.x.back() : t.x.front(); }
};

// Sum of the axle loads times v at the axles, head at k; the axles end at the first off the
// line's start; an axle beyond its end adds nothing.
template <class Values>
double axle_sum(const Pattern& pt, const Values& v, int k) {
    double sum = 0;
    for (std::size_t j = 0; j < pt.axles.size(); ++j) {
        const int n = k - pt.behind[j];
        if (n < 0) break;
        if (n < static_cast<int>(v.size())) sum += static_cast<double>(pt.axles[j]) * v[at(n)];
    }
    return sum;
}

// The tracked vehicle's search value: the positive area under its length behind the head (the
// part on the line).
double tracked_search(const Pattern& pt, const LineGridTables& t, int k) {
    const int last = t.points() - 1;
    if (k - pt.track >= last) return 0;
    return static_cast<double>(kTrackIntensity) *
           (static_cast<double>(t.positive[at(std::min(k, last))]) - t.positive[at(std::max(k - pt.track, 0))]);
}
// Its value for values v: the trapezoid sum of v under its length (signed).
double tracked_value(const Pattern& pt, const LineGridTables& t, std::span<const float> v, int k) {
    double sum = 0;
    for (int i = std::max(k - pt.track + 1, 1); i <= std::min(k, t.points() - 1); ++i)
        sum += 0.5 * t.step * (static_cast<double>(v[at(i - 1)]) + v[at(i)]);
    return static_cast<double>(kTrackIntensity) * sum;
}

// The parts of a railway arrangement: the ordinates at the axles (o, all five on positive points;
// q3, the special load's three), the positive areas under the 92 and 80 kN/m behind them and
// under the 80 kN/m ahead, the counted negative areas behind and ahead of the head.
struct RailParts {
    double o = 0, q3 = 0, heavy = 0, light = 0, behind_negative = 0, ahead = 0, ahead_negative = 0;

    double ordinary() const {
        return kRailAxle * o + kHeavy * heavy + kLight * light + kEmptyTrain * behind_negative;
    }
    double with_ahead() const { return ordinary() + kLight * ahead + kEmptyTrain * ahead_negative; }
    double special() const { return kSpecialAxle * q3; }
    // The search value: the largest of the three, as a 4-byte real.
    float search_value() const { return to_float(std::max(std::max(ordinary(), with_ahead()), special())); }
    double value(int variant) const {
        return variant == kSpecial ? special() : variant == kOrdinaryAhead ? with_ahead() : ordinary();
    }
};

// The grid index where the 92 kN/m ends behind the point n (0 when 30 m reach the line's start).
int heavy_end(const Pattern& pt, const LineGridTables& t, int n) {
    return t.x[at(n)] < kHeavyLength ? 0 : std::max(n - pt.heavy, 0);
}

// A place in the zero points Z kept between the calls of zero_ahead for one set of tables, with
// the grid index of the zero point there once computed.
struct ZeroCursor {
    std::size_t place = 0;  // 0 at first
    std::size_t known = 0;  // the place whose index is `index` (0: none)
    int index = 0;
};

// The grid index of the first interior zero point ahead of the head abscissa x (the positive
// parts from there to the end carry the 80 kN/m ahead), or the last grid index when none. The
// search asks for increasing x: the cursor walks on, and the index of its zero point is computed
// once per place.
[[gnu::always_inline]] inline int zero_ahead(const LineGridTables& t, float x, ZeroCursor& cursor) {
    const int last = t.points() - 1;
    if (!(t.x.back() > x) || t.zeros.size() < 3) return last;
    const std::size_t end = t.zeros.size() - 1;
    std::size_t& place = cursor.place;
    if (place == 0) {
        // A new cursor finds its place by bisection: the zeros rise along the line.
        place = static_cast<std::size_t>(
            std::partition_point(t.zeros.begin() + 1, t.zeros.begin() + static_cast<std::ptrdiff_t>(end),
                                 [&](float z) { return z < x - kZeroAhead; }) -
            t.zeros.begin());
    }
    while (place < end && t.zeros[place] < x - kZeroAhead) ++place;
    if (place == end) return last;
    if (cursor.known != place) {
        cursor.known = place;
        // Bounded before the conversion: a damaged line's abscissae may put the index beyond any int.
        const double m = (static_cast<double>(t.zeros[place]) - t.x.front()) / t.step + kZeroIndexSlack;
        cursor.index = !(m < last) ? last : m > 0 ? static_cast<int>(m) : 0;
    }
    return cursor.index;
}

// The parts of the railway load's search trial with the head at k (abscissa x), from the tables,
// and the grid index m of the zero point ahead.
[[gnu::always_inline]] inline RailParts railway_trial_parts(const Pattern& pt, const LineGridTables& t, int k, float x, ZeroCursor& zero_cursor,
                              int& m) {
    RailParts r;
    for (int j = 0; j < kRailAxles; ++j) {
        const int n = k - j * pt.rail_spacing;
        if (n < 0) break;
        if (t.flag[at(n)] == kPositivePoint) r.o += t.y[at(n)];
        if (j < kSpecialAxles) r.q3 += t.y[at(n)];
    }
    const int n = k - kRailAxles * pt.rail_spacing;
    if (n > 0) {
        const int e = heavy_end(pt, t, n);
        r.heavy = static_cast<double>(t.positive[at(n)]) - t.positive[at(e)];
        r.light = t.positive[at(e)];
    }
    const int last = t.points() - 1;
    m = zero_ahead(t, x, zero_cursor);
    r.ahead = static_cast<double>(t.positive[at(last)]) - t.positive[at(m)];
    r.ahead_negative = static_cast<double>(t.negative[at(last)]) - t.negative[at(k)];
    r.behind_negative = static_cast<double>(t.negative_total) - r.ahead_negative;
    return r;
}

// The railway load's search trial with the head at k (abscissa x), from the tables.
Arrangement railway_search_trial(const Pattern& pt, const LineGridTables& t, int k, float x, ZeroCursor& zero_cursor) {
    Arrangement a;
    const RailParts r = railway_trial_parts(pt, t, k, x, zero_cursor, a.zero_index);
    a.head = k;
    a.x = x;
    a.variant = r.with_ahead() > r.ordinary() ? kOrdinaryAhead : kOrdinary;
    if (r.special() > std::max(r.ordinary(), r.with_ahead())) a.variant = kSpecial;
    a.value = r.search_value();
    return a;
}

// The grid indices i (1 <= i < nG) where the flag changes, P(i) != P(i - 1), in order: the
// intervals whose shares split at a zero crossing. Only points of negative Y carry another flag
// than kPositivePoint, so the changes lie in the nonzero range of Y.
void flag_changes(const LineGridTables& t, std::vector<int>& out) {
    out.clear();
    const NonzeroRange r = t.nonzero;
    for (int i = std::max(1, r.first); i <= std::min(t.points() - 1, r.last + 1); ++i)
        if (t.flag[at(i)] != t.flag[at(i - 1)]) out.push_back(i);
}

// Where add_shares puts the shares of an interval: the positive part into `positive`, the negative
// part into `negative` (null: nowhere), the latter also when the interval's end point is flagged
// positive unless `negative_at_positive_end` is false.
struct ShareSinks {
    double* positive = nullptr;
    double* negative = nullptr;
    bool negative_at_positive_end = true;
};

// Adds the shares (interval_shares) of the intervals lo .. hi into the sinks, interval by interval
// in order, as a loop over the intervals would: an interval between two points of one flag adds its
// trapezoid h (v(i - 1) + v(i)) to the sink of that flag (none for an uncounted negative run), in
// one tight loop over each such stretch; an interval at a flag change (`changes`) splits at the
// crossing.
void add_shares(const LineGridTables& t, std::span<const float> v, std::span<const int> changes, int lo, int hi,
                const ShareSinks& sinks) {
    if (lo > hi) return;
    const double h = 0.5 * t.step;
    auto change = std::lower_bound(changes.begin(), changes.end(), lo);
    for (int i = lo; i <= hi;) {
        if (change != changes.end() && *change == i) {
            const Shares s = interval_shares(t, v, i);
            if (sinks.positive != nullptr) *sinks.positive += s.positive;
            if (sinks.negative != nullptr && (sinks.negative_at_positive_end || t.flag[at(i)] != kPositivePoint))
                *sinks.negative += s.negative;
            ++change;
            ++i;
            continue;
        }
        const int end = change != changes.end() ? std::min(hi, *change - 1) : hi;
        const int flag = t.flag[at(i)];
        double* sink = flag == kPositivePoint ? sinks.positive : flag == kCountedNegative ? sinks.negative : nullptr;
        if (sink != nullptr) {
            double sum = *sink;
            for (int m = i; m <= end; ++m) sum += h * (static_cast<double>(v[at(m - 1)]) + static_cast<double>(v[at(m)]));
            *sink = sum;
        }
        i = end + 1;
    }
}

// The shares of the intervals of tables t for values v summed from the line's start, one running
// sum per sink: entry i holds the shares of intervals 1 .. i as add_shares adds them to a positive
// sink, a negative sink, and a negative sink that takes no change whose end point is flagged
// positive (negative_at_positive_end false). A run of intervals lo .. hi then adds
// C(hi) - C(lo - 1), the sum add_shares takes to the round-off of the running sum (1E-16 of the
// line's area): where many loading states of one line tie, each is valued at the cost of its runs'
// ends, not of the intervals they cover.
struct ShareSums {
    int base = 0;  // the interval whose entry is the first (entries before it are never read)
    std::vector<double> positive, negative, negative_ahead;
};
// The sums over intervals lo .. hi, the only ones read (every run read lies within them).
void form_share_sums(const LineGridTables& t, std::span<const float> v, std::span<const int> changes, int lo, int hi,
                     ShareSums& out) {
    lo = std::max(lo, 1);
    hi = std::min(hi, t.points() - 1);
    out.base = lo - 1;
    const std::size_t n = static_cast<std::size_t>(std::max(hi - out.base + 1, 1));
    out.positive.resize(n);
    out.negative.resize(n);
    out.negative_ahead.resize(n);
    out.positive[0] = out.negative[0] = out.negative_ahead[0] = 0.0;
    const double h = 0.5 * t.step;
    double positive = 0, negative = 0, ahead = 0;
    auto change = std::lower_bound(changes.begin(), changes.end(), lo);
    for (int i = lo; i <= hi; ++i) {
        if (change != changes.end() && *change == i) {
            const Shares sh = interval_shares(t, v, i);
            positive += sh.positive;
            negative += sh.negative;
            if (t.flag[at(i)] != kPositivePoint) ahead += sh.negative;
            ++change;
        } else {
            const double trapezoid = h * (static_cast<double>(v[at(i - 1)]) + static_cast<double>(v[at(i)]));
            const int flag = t.flag[at(i)];
            if (flag == kPositivePoint) positive += trapezoid;
            if (flag == kCountedNegative) {
                negative += trapezoid;
                ahead += trapezoid;
            }
        }
        const std::size_t k = static_cast<std::size_t>(i - out.base);
        out.positive[k] = positive;
        out.negative[k] = negative;
        out.negative_ahead[k] = ahead;
    }
}

// add_shares of the intervals lo .. hi (within those the sums were formed over) from the running
// sums of their shares.
void add_share_sums(const ShareSums& c, int lo, int hi, const ShareSinks& sinks) {
    if (lo > hi) return;
    const auto run = [&](const std::vector<double>& sum) {
        return sum[static_cast<std::size_t>(hi - c.base)] - sum[static_cast<std::size_t>(lo - 1 - c.base)];
    };
    if (sinks.positive != nullptr) *sinks.positive += run(c.positive);
    if (sinks.negative != nullptr) *sinks.negative += run(sinks.negative_at_positive_end ? c.negative : c.negative_ahead);
}

// The railway load's value for values v (nonzero in nz) under an arrangement, with the tables' flags
// (changing at `changes`, flag_changes).
// `add(lo, hi, sinks)` adds the shares of intervals lo .. hi (add_shares or add_share_sums).
template <class AddShares>
double railway_value_by(const Pattern& pt, const LineGridTables& t, std::span<const float> v, NonzeroRange nz,
                        const Arrangement& a, AddShares&& add) {
    RailParts r;
    const int k = a.head;
    for (int j = 0; j < kRailAxles; ++j) {
        const int n = k - j * pt.rail_spacing;
        if (n < 0) break;
        if (t.flag[at(n)] != kPositivePoint) continue;
        r.o += v[at(n)];
        if (j < kSpecialAxles) r.q3 += v[at(n)];
    }
    const int n = k - kRailAxles * pt.rail_spacing;
    const int e = n > 0 ? heavy_end(pt, t, n) : 0;
    // Intervals beyond the nonzero range add nothing. Behind the head (i <= k) the counted negative
    // parts, the positive parts under the 80 kN/m (i <= e) and the 92 kN/m (e < i <= n); ahead of it
    // the counted negative parts (up to the zero point ahead only those of intervals ending on a
    // point not flagged positive) and beyond the zero point ahead the positive parts.
    const int lo = std::max(1, nz.first), hi = std::min(t.points() - 1, nz.last + 1);
    const auto part = [&](int from, int to, const ShareSinks& sinks) { add(std::max(lo, from), std::min(hi, to), sinks); };
    const int light_end = std::min({e, n, k}), heavy_end_index = std::min(n, k);
    const int zero_end = std::max(k, a.zero_index);
    part(lo, light_end, {&r.light, &r.behind_negative});
    part(light_end + 1, heavy_end_index, {&r.heavy, &r.behind_negative});
    part(heavy_end_index + 1, k, {nullptr, &r.behind_negative});
    part(k + 1, zero_end, {nullptr, &r.ahead_negative, false});
    part(zero_end + 1, hi, {&r.ahead, &r.ahead_negative});
    return r.value(a.variant);
}
double railway_value(const Pattern& pt, const LineGridTables& t, std::span<const float> v, NonzeroRange nz,
                     std::span<const int> changes, const Arrangement& a) {
    return railway_value_by(pt, t, v, nz, a,
                            [&](int lo, int hi, const ShareSinks& sinks) { add_shares(t, v, changes, lo, hi, sinks); });
}

// The geometry of a train with its head at grid index g (which may lie up to the gap past the last
// grid point): the rear end of the gap or group i0, the head cut at the line's end g', the ends of
// the blocks f and e (SW).
struct TrainPlace {
    int i0, head, f, e;
};
TrainPlace train_place(const Pattern& pt, const LineGridTables& t, int g) {
    const int last = t.points() - 1;
    TrainPlace p;
    p.i0 = std::max(0, g - pt.gap);
    p.head = std::min(g, last);
    p.f = pt.train->blocks ? std::max(0, p.i0 - pt.block) : 0;
    p.e = pt.train->blocks ? std::min(last, g + pt.block) : last;
    return p;
}

// The unballasted UIC71's axles: each at a point flagged positive adds 0.5 v there and 0.25 v at
// the points a spread step to either side that are flagged positive (both inside the line).
double spread_axles(const Pattern& pt, const LineGridTables& t, std::span<const float> v, int g) {
    const int last = t.points() - 1;
    double o = 0;
    for (int j = 0; j < kUicAxles; ++j) {
        const int r = g - pt.axle_spacing / 2 - j * pt.axle_spacing;
        if (r < 0) break;
        if (r > last || t.flag[at(r)] != kPositivePoint) continue;
        o += kSpreadCentre * v[at(r)];
        if (r - pt.spread >= 0 && r + pt.spread <= last) {
            if (t.flag[at(r - pt.spread)] == kPositivePoint) o += kSpreadSide * v[at(r - pt.spread)];
            if (t.flag[at(r + pt.spread)] == kPositivePoint) o += kSpreadSide * v[at(r + pt.spread)];
        }
    }
    return o;
}

// The train's value from the area under its group or blocks (u) and outside them (m) and the
// unballasted axles' sum (o).
double train_value(const Pattern& pt, double u, double m, double o) {
    switch (pt.code) {
    case kUicBallasted: return kUicGroupIntensity * u + kUicOutside * m;
    case kUicUnballasted: return kUicAxle * o + kUicOutside * m;
    default: return pt.train->intensity * m;
    }
}

// A train's search trial: UIC71 on the positive areas of its group and outside it; the SW blocks
// on the signed area under them.
double train_search_trial(const Pattern& pt, const LineGridTables& t, int g) {
    const TrainPlace p = train_place(pt, t, g);
    const auto area = [&](const std::vector<float>& table, int from, int to) {
        return static_cast<double>(table[at(to)]) - table[at(from)];
    };
    const int last = t.points() - 1;
    if (pt.train->blocks) {
        const double m = area(t.positive, p.f, p.i0) + area(t.positive, p.head, p.e) + area(t.negative, p.f, p.i0) +
                         area(t.negative, p.head, p.e);
        return train_value(pt, 0, m, 0);
    }
    const double u = area(t.positive, p.i0, p.head);
    const double m = area(t.positive, 0, last) - u;
    const double o = pt.code == kUicUnballasted ? spread_axles(pt, t, t.y, g) : 0.0;
    return train_value(pt, u, m, o);
}

// A train's value for values v: the positive shares (by E's flags, changing at `changes`) of the
// intervals under the group (u) and outside it or under the blocks (m), with the search's geometry.
// `add(lo, hi, sinks)` adds the shares of intervals lo .. hi (add_shares or add_share_sums).
template <class AddShares>
double train_evaluation_by(const Pattern& pt, const LineGridTables& t, std::span<const float> v, NonzeroRange nz,
                           int g, AddShares&& add) {
    const TrainPlace p = train_place(pt, t, g);
    double u = 0, m = 0;
    // Intervals beyond the nonzero range of v add nothing.
    const int lo = std::max(p.f + 1, nz.first), hi = std::min(p.e, nz.last + 1);
    add(lo, std::min(hi, p.i0), ShareSinks{&m});
    add(std::max(lo, p.i0 + 1), std::min(hi, p.head), ShareSinks{&u});
    add(std::max(lo, std::max(p.head, p.i0) + 1), hi, ShareSinks{&m});
    const double o = pt.code == kUicUnballasted ? spread_axles(pt, t, v, g) : 0.0;
    return train_value(pt, u, m, o);
}
double train_evaluation(const Pattern& pt, const LineGridTables& t, std::span<const float> v, NonzeroRange nz,
                        std::span<const int> changes, int g) {
    return train_evaluation_by(pt, t, v, nz, g,
                               [&](int lo, int hi, const ShareSinks& sinks) { add_shares(t, v, changes, lo, hi, sinks); });
}

// The head abscissa of a trial (relative to W(1)): Gx(1) + trial x sA.
float trial_abscissa(const Pattern& pt, float first_abscissa, int trial) {
    return first_abscissa + static_cast<float>(trial) * pt.steps.trial_step;
}
float trial_abscissa(const Pattern& pt, const LineGridTables& t, int trial) {
    return trial_abscissa(pt, t.x.front(), trial);
}

// The head's grid index of a trial: k = trial x advance.
int trial_head(const Pattern& pt, int trial) { return trial * (pt.steps.model == Model::Train ? pt.advance : 1); }

// The search value of a trial alone (the value of trial_at). Only the axle vehicles are searched
// on a reversed view.
[[gnu::always_inline]] inline float trial_value(const Pattern& pt, const TravelView& v, int trial, ZeroCursor& zero_cursor) {
    const int k = trial_head(pt, trial);
    const LineGridTables& t = v.t;
    switch (pt.steps.model) {
    case Model::Tracked: return to_float(tracked_search(pt, t, k));
    case Model::Axles: return v.reversed ? to_float(axle_sum(pt, v.ordinates(), k)) : to_float(axle_sum(pt, t.y, k));
    case Model::Train: return to_float(train_search_trial(pt, t, k));
    case Model::Railway: {
        int m = 0;
        return railway_trial_parts(pt, t, k, trial_abscissa(pt, t, trial), zero_cursor, m).search_value();
    }
    }
    return kNoValue;
}

// One trial of the search: the head at grid index k = trial x advance.
Arrangement trial_at(const Pattern& pt, const TravelView& v, int trial, ZeroCursor& zero_cursor) {
    const int k = trial_head(pt, trial);
    const float x = trial_abscissa(pt, v.first_abscissa(), trial);
    if (pt.steps.model == Model::Railway) return railway_search_trial(pt, v.t, k, x, zero_cursor);
    Arrangement a;
    a.head = k;
    a.x = x;
    a.value = trial_value(pt, v, trial, zero_cursor);
    return a;
}

// Grid points per entry of the chunk maxima, trials per bounded block.
constexpr int kBoundChunk = 16, kBoundBlock = 32;
// The bounds' allowance for the rounding of the trials' double sums, relative to the sum of the
// magnitudes of their terms (a trial rounds by a few units of 2^-52 of it).
constexpr double kBoundSlack = 1e-9;

// Upper bounds of the search value over a block of consecutive trials, for every family: the search
// skips a block whose bound cannot beat the best found. Each part of a trial's value is bounded by
// its largest over the block: the tables A (positive areas) and B (counted negative areas, <= 0)
// are monotone in the grid index (A rises, B falls), the end e of the 92 kN/m and the zero point m
// ahead of the head rise with the head, and an ordinate at a load is at most the largest max(Y, 0)
// (at least the least min(Y, 0)) over the grid points the load stands on in the block (from the
// extremes of the chunks of kBoundChunk points covering them; a point flagged positive has Y >= 0).
// With N the last grid index:
//   railway, heads k = a .. b, s the axle spacing, n = k - 5 s (92 heavy + 80 light = 80 A(n) +
//   12 heavy, heavy = A(n) - A(e(n))):
//     ordinary <= 220 sum_j<5 Ymax(a - j s .. b - j s) + 80 A(n_b) + 12 (A(n_b) - A(e(n_a)))
//                 + 10 (Btot - B(N) + B(a)),
//     with the positive parts ahead + max(0, 80 (A(N) - A(m(a))) + 10 (B(N) - B(b))),
//     special <= 250 sum_j<3 Ymax(a - j s .. b - j s);
//   LM71 ballasted, heads g = ga .. gb, the group from g - gap to g: its value 156.25 u +
//     80 (Atot - u) = 80 Atot + 76.25 u, with u <= A(min(gb, N)) - A(max(0, ga - gap));
//   LM71 unballasted: 250 o + 80 (Atot - u) <= 250 sum_j (0.5 Ymax(r_j) + 0.25 Ymax(r_j -+ spread))
//     + 80 Atot, r_j the heads' range less half a spacing and j spacings (u >= 0);
//   SW blocks, intensity q: q (A(i0) - A(f) + A(e) - A(g') + B parts <= 0) <= q (A(i0(gb)) - A(f(ga))
//     + A(e(gb)) - A(g'(ga))), the block ends i0, f, e and the cut head g' rising with the head;
//   axle vehicles: sum_j P_j Ymax(a - d_j .. b - d_j) for P_j >= 0, P_j Ymin(..) for P_j < 0 (d_j
//     the axle's grid steps behind the head);
//   tracked vehicle: 112 (A(min(b, N)) - A(min(max(a - track, 0), N))).
class BlockBound {
public:
    // `nonzero`: the nonzero range of the view's Y (outside it Y is 0, which is all the extremes
    // need to know).
    BlockBound(const Pattern& pt, const TravelView& v, NonzeroRange nonzero) : pt_(pt), t_(v.t), y_(v.ordinates()) {
        available_ = nonzero.first <= nonzero.last;
        if (!available_) return;
        const std::size_t chunks = at((v.points() + kBoundChunk - 1) / kBoundChunk);
        chunk_max_.assign(chunks, 0.0f);
        chunk_min_.assign(chunks, 0.0f);
        first_chunk_ = nonzero.first / kBoundChunk;
        last_chunk_ = nonzero.last / kBoundChunk;
        for (int c = first_chunk_; c <= last_chunk_; ++c) {
            float high = 0, low = 0;
            for (int i = c * kBoundChunk; i < std::min((c + 1) * kBoundChunk, v.points()); ++i) {
                high = std::max(high, y_[at(i)]);
                low = std::min(low, y_[at(i)]);
            }
            chunk_max_[at(c)] = high;
            chunk_min_[at(c)] = low;
        }
    }

    bool available() const { return available_; }

    // The head grid indices of the trials that seed the search's floor, about the first peak of Y:
    // each axle of the railway load or of an axle vehicle on it, the LM71 group or the tracked
    // vehicle centred on it, each SW block centred on it.
    std::vector<int> seed_heads() const {
        // The chunks outside the nonzero range of Y hold 0: the peak is looked for in the others.
        const auto chunks = chunk_max_.begin();
        const int c = static_cast<int>(std::max_element(chunks + first_chunk_, chunks + last_chunk_ + 1) - chunks);
        int peak = c * kBoundChunk;
        const int stop = std::min(peak + kBoundChunk, static_cast<int>(y_.size()));
        while (peak < stop && y_[at(peak)] != chunk_max_[at(c)]) ++peak;
        std::vector<int> heads;
        if (peak == stop) return heads;  // no ordinate is positive
        switch (pt_.steps.model) {
        case Model::Railway:
            for (int j = 0; j < kRailAxles; ++j) heads.push_back(peak + j * pt_.rail_spacing);
            break;
        case Model::Axles:
            for (const int d : pt_.behind) heads.push_back(peak + d);
            break;
        case Model::Tracked: heads.push_back(peak + pt_.track / 2); break;
        case Model::Train:
            if (pt_.train->blocks) {
                heads.push_back(peak + pt_.gap + pt_.block / 2);
                heads.push_back(std::max(peak - pt_.block / 2, 0));
            } else {
                heads.push_back(peak + pt_.gap / 2);
            }
            break;
        }
        return heads;
    }

    // At least the value of every trial first .. last, as the search compares it (a 4-byte real).
    // `zero_cursor` as for the trials: it walks to the first trial's zero point ahead.
    float at_most(int first, int last, ZeroCursor& zero_cursor) const {
        switch (pt_.steps.model) {
        case Model::Railway: return railway(first, last, zero_cursor);
        case Model::Axles: return axles(first, last);
        case Model::Tracked: return tracked(first, last);
        case Model::Train:
            if (pt_.train->blocks) return sw_blocks(first, last);
            return pt_.code == kUicBallasted ? uic_ballasted(first, last) : uic_unballasted(first, last);
        }
        return to_float(std::numeric_limits<double>::infinity());
    }

private:
    // The largest max(Y, 0) over the grid points lo .. hi (0 when none is on the grid).
    double ordinate_max(int lo, int hi) const {
        lo = std::max(lo, 0);
        hi = std::min(hi, static_cast<int>(y_.size()) - 1);
        float m = 0;
        for (int c = lo / kBoundChunk; lo <= hi && c <= hi / kBoundChunk; ++c) m = std::max(m, chunk_max_[at(c)]);
        return m;
    }
    // The least min(Y, 0) over the grid points lo .. hi (0 when none is on the grid).
    double ordinate_min(int lo, int hi) const {
        lo = std::max(lo, 0);
        hi = std::min(hi, static_cast<int>(y_.size()) - 1);
        float m = 0;
        for (int c = lo / kBoundChunk; lo <= hi && c <= hi / kBoundChunk; ++c) m = std::min(m, chunk_min_[at(c)]);
        return m;
    }

    double entry(const std::vector<float>& table, int i) const { return table[at(i)]; }

    float railway(int a, int b, ZeroCursor& zero_cursor) const {
        const int s = pt_.rail_spacing, last = t_.points() - 1;
        double o = 0, q3 = 0;
        for (int j = 0; j < kRailAxles && b - j * s >= 0; ++j) {
            const double y = ordinate_max(a - j * s, b - j * s);
            o += y;
            if (j < kSpecialAxles) q3 += y;
        }
        double behind = 0, heavy = 0;
        const int nb = b - kRailAxles * s, na = a - kRailAxles * s;
        if (nb > 0) {
            behind = entry(t_.positive, nb);
            heavy = behind - (na > 0 ? entry(t_.positive, heavy_end(pt_, t_, na)) : 0.0);
        }
        const int m = zero_ahead(t_, trial_abscissa(pt_, t_, a), zero_cursor);
        const double ahead = entry(t_.positive, last) - entry(t_.positive, m);
        const double ahead_negative = entry(t_.negative, last) - entry(t_.negative, b);
        const double behind_negative = t_.negative_total - (entry(t_.negative, last) - entry(t_.negative, a));
        const double ordinary = kRailAxle * o + kLight * behind + (kHeavy - kLight) * heavy + kEmptyTrain * behind_negative;
        const double bound = std::max(ordinary + std::max(0.0, kLight * ahead + kEmptyTrain * ahead_negative),
                                      static_cast<double>(kSpecialAxle) * q3);
        const double magnitude = kRailAxle * o + kHeavy * (std::fabs(behind) + std::fabs(heavy)) +
                                 kEmptyTrain * (std::fabs(behind_negative) + std::fabs(ahead_negative)) +
                                 kLight * std::fabs(ahead) + kSpecialAxle * q3;
        return to_float(bound + kBoundSlack * magnitude);
    }

    float uic_ballasted(int a, int b) const {
        const int last = t_.points() - 1;
        const int ga = a * pt_.advance, gb = b * pt_.advance;
        const double u = entry(t_.positive, std::min(gb, last)) - entry(t_.positive, std::max(0, ga - pt_.gap));
        const double total = entry(t_.positive, last) - entry(t_.positive, 0);
        const double bound = kUicOutside * total + (kUicGroupIntensity - kUicOutside) * u;
        const double magnitude = kUicOutside * std::fabs(total) + kUicGroupIntensity * std::fabs(u);
        return to_float(bound + kBoundSlack * magnitude);
    }

    float uic_unballasted(int a, int b) const {
        const int last = t_.points() - 1;
        const int ga = a * pt_.advance, gb = b * pt_.advance;
        double o = 0;
        for (int j = 0; j < kUicAxles; ++j) {
            const int lo = ga - pt_.axle_spacing / 2 - j * pt_.axle_spacing;
            const int hi = gb - pt_.axle_spacing / 2 - j * pt_.axle_spacing;
            o += kSpreadCentre * ordinate_max(lo, hi) +
                 kSpreadSide * (ordinate_max(lo - pt_.spread, hi - pt_.spread) + ordinate_max(lo + pt_.spread, hi + pt_.spread));
        }
        const double total = entry(t_.positive, last) - entry(t_.positive, 0);
        const double bound = kUicAxle * o + kUicOutside * total;
        const double magnitude = kUicAxle * o + 2 * kUicOutside * std::fabs(total);
        return to_float(bound + kBoundSlack * magnitude);
    }

    float sw_blocks(int a, int b) const {
        const TrainPlace pa = train_place(pt_, t_, a * pt_.advance), pb = train_place(pt_, t_, b * pt_.advance);
        const double rear = entry(t_.positive, pb.i0) - entry(t_.positive, pa.f);
        const double front = entry(t_.positive, pb.e) - entry(t_.positive, pa.head);
        const double negative = (entry(t_.negative, pa.f) - entry(t_.negative, pb.i0)) +
                                (entry(t_.negative, pa.head) - entry(t_.negative, pb.e));
        const double q = pt_.train->intensity;
        const double bound = q * (rear + front);
        const double magnitude = q * (std::fabs(rear) + std::fabs(front) + std::fabs(negative));
        return to_float(bound + kBoundSlack * magnitude);
    }

    float axles(int a, int b) const {
        double bound = 0, magnitude = 0;
        for (std::size_t j = 0; j < pt_.axles.size(); ++j) {
            const double p = pt_.axles[j];
            const int lo = a - pt_.behind[j], hi = b - pt_.behind[j];
            const double high = ordinate_max(lo, hi), low = ordinate_min(lo, hi);
            bound += p >= 0 ? p * high : p * low;
            magnitude += std::fabs(p) * std::max(high, -low);
        }
        return to_float(bound + kBoundSlack * magnitude);
    }

    float tracked(int a, int b) const {
        const int last = t_.points() - 1;
        const double bound = static_cast<double>(kTrackIntensity) *
                             (entry(t_.positive, std::min(b, last)) - entry(t_.positive, std::min(std::max(a - pt_.track, 0), last)));
        return to_float(bound + kBoundSlack * std::fabs(bound));
    }

    const Pattern& pt_;
    const LineGridTables& t_;
    DirectedOrdinates y_;
    bool available_ = false;
    std::vector<float> chunk_max_;  // per chunk of kBoundChunk grid points: the largest max(Y, 0)
    std::vector<float> chunk_min_;  // and the least min(Y, 0)
    int first_chunk_ = 0, last_chunk_ = -1;  // the chunks of the nonzero range of Y
};

// The trials whose values lie within the round-off level of a search's best (the best among
// them): value, trial.
using NearTrials = std::vector<std::pair<float, int>>;

// The search over head positions on a view of the tables: at most `trials` trials; into `near`
// the trials whose values (of component e) are above 0 and at least `reach` less its round-off
// level (`tie`) and lie within the level of the best of them (the best among them). Where
// the loads reach no nonzero grid ordinate (the head further than their reach from the nonzero
// part of Y, and for the railway load also further than one spacing of the line's points, which
// are its zero points there) every trial has the value of the first trial or, past the nonzero
// part, of the first trial beyond the loads' reach: those trials are the only ones tried, so that
// the search of a long line whose ordinates vanish far from its peak costs no more than its
// nonzero part. A block of trials is skipped when its bound is below the floor less its level or
// below the best found so far less its level; the floor is the larger of `reach` and the best of
// the seed trials about the peak (themselves among the trials searched). None of a skipped block's
// trials can be the largest value or within the level of it, so the search keeps the trials that
// trying them all would keep; when every trial is below `reach` less its level, none.
void search(const Pattern& pt, const TravelView& v, int trials, int point_spacing, float reach, const TieLevel& tie,
            int e, NearTrials& near) {
    near.clear();
    if (trials <= 0) return;
    const int advance = pt.steps.model == Model::Train ? pt.advance : 1;
    const int end = v.points() - 1 + pt.overrun;
    const NonzeroRange y = v.nonzero();
    const int lead = pt.ahead + (pt.steps.model == Model::Railway ? point_spacing : 0) + 2;
    const int from = std::max(1, (y.first - lead) / advance);
    const int to = y.last + pt.behind_reach + 2;
    const int last_trial = std::min(trials - 1, std::min(end, to) / advance);
    const auto level = [&](float x) { return x > 0.0f ? tie.governing(e, x) : 0.0f; };
    // A trial counts from `least` on: above 0, at least `reach` less its level, and within the
    // level of the best so far.
    float best = 0.0f;
    float least = std::max(std::numeric_limits<float>::denorm_min(), reach - level(reach));
    ZeroCursor zero_cursor;
    const auto offer = [&](float value, int trial) {
        if (value < least) return;
        if (value > best) {
            // The trials before, at most the best before, lie below the new best by more than
            // its level, or are kept.
            const float f = value - level(value);
            if (best < f) near.clear();
            best = value;
            least = std::max(least, f);
        }
        near.emplace_back(value, trial);
    };
    offer(trial_value(pt, v, 0, zero_cursor), 0);
    const BlockBound bound(pt, v, y);
    float floor = reach;
    if (bound.available()) {
        ZeroCursor seed_cursor;  // the seeds' heads need not follow the search's order
        for (const int head : bound.seed_heads()) {
            const int trial = head / advance;
            if (trial >= from && trial <= last_trial) floor = std::max(floor, trial_value(pt, v, trial, seed_cursor));
        }
    }
    const float floor_least = floor - level(floor);
    const int block = bound.available() ? kBoundBlock : std::max(last_trial - from + 1, 1);
    for (int first = from; first <= last_trial; first += block) {
        const int last = std::min(first + block - 1, last_trial);
        if (bound.available()) {
            const float most = bound.at_most(first, last, zero_cursor);
            if (most < floor_least || most < least) continue;
        }
        for (int trial = first; trial <= last; ++trial) offer(trial_value(pt, v, trial, zero_cursor), trial);
    }
    std::erase_if(near, [&](const std::pair<float, int>& t) { return t.first < least; });
}

// The value of the arrangement for values v (another component at E's grid points).
float evaluate(const Pattern& pt, const LineGridTables& t, std::span<const float> v, NonzeroRange nz,
               std::span<const int> changes, const Arrangement& a) {
    switch (pt.steps.model) {
    case Model::Tracked: return to_float(tracked_value(pt, t, v, a.head));
    case Model::Axles: return to_float(axle_sum(pt, v, a.head));
    case Model::Train: return to_float(train_evaluation(pt, t, v, nz, changes, a.head));
    case Model::Railway: return to_float(railway_value(pt, t, v, nz, changes, a));
    }
    return 0;
}
// The same with the running sums of the shares of values v (form_share_sums) for the area terms.
float evaluate(const Pattern& pt, const LineGridTables& t, std::span<const float> v, NonzeroRange nz,
               const ShareSums& sums, const Arrangement& a) {
    const auto add = [&](int lo, int hi, const ShareSinks& sinks) { add_share_sums(sums, lo, hi, sinks); };
    switch (pt.steps.model) {
    case Model::Tracked: return to_float(tracked_value(pt, t, v, a.head));
    case Model::Axles: return to_float(axle_sum(pt, v, a.head));
    case Model::Train: return to_float(train_evaluation_by(pt, t, v, nz, a.head, add));
    case Model::Railway: return to_float(railway_value_by(pt, t, v, nz, a, add));
    }
    return 0;
}

// The values of the other components on the grids of the kept arrangements of one line, each
// component of each lane taken once per grid: sought components whose peaks stand on one point
// have one grid, and so the same values on it (values_on_grid). A grid is known by its first
// abscissa (its offset; the points follow at the fixed step), its number of points and its
// orientation. The entries' buffers are kept from line to line (`start_line` forgets the values).
class GridValues {
public:
    // The values on a grid and their nonzero range.
    using Values = GridLineValues;

    void start_line(const LineTable& line) {
        used_ = 0;
        extracted_.resize(static_cast<std::size_t>(line.lanes) * static_cast<std::size_t>(line.components));
        known_.assign(extracted_.size(), false);
    }

    // Component `component` of lane `lane` of the line (extract_component), extracted once per line.
    const std::vector<float>& extracted(const LineTable& line, int lane, int component) {
        const std::size_t k = static_cast<std::size_t>(lane) * static_cast<std::size_t>(line.components) + at(component);
        if (!known_[k]) {
            extract_component(line, lane, component, extracted_[k]);
            known_[k] = true;
        }
        return extracted_[k];
    }

    const Values& of(const LineTable& line, const LineGridTables& t, int lane, int component) {
        const std::uint32_t offset = std::bit_cast<std::uint32_t>(t.x.front());
        for (std::size_t k = 0; k < used_; ++k) {
            const Entry& e = entries_[k];
            if (e.offset == offset && e.points == t.points() && e.mirrored == t.mirrored && e.lane == lane &&
                e.component == component)
                return e.values;
        }
        if (used_ == entries_.size()) entries_.emplace_back();
        Entry& e = entries_[used_++];
        e.offset = offset;
        e.points = t.points();
        e.mirrored = t.mirrored;
        e.lane = lane;
        e.component = component;
        values_on_grid(t, line.w, extracted(line, lane, component), e.values, abscissae_);
        return e.values;
    }

private:
    struct Entry {
        std::uint32_t offset = 0;
        int points = 0;
        bool mirrored = false;
        int lane = 0, component = 0;
        Values values;
    };
    std::vector<Entry> entries_;  // the first used_ hold this line's values
    std::size_t used_ = 0;
    std::vector<std::vector<float>> extracted_;  // per lane and component, this line's
    std::vector<bool> known_;                     // which of them are extracted
    std::vector<float> abscissae_;
};

// A state of the pattern for one component: the lane, the travel direction (1 along Z on the
// lane's own tables, 2 against Z) and the trial of the search.
struct PatternState {
    int lane = 0, side = 1, trial = 0;
};

// What the loading keeps from line to line of one live load, so that the grids of a line reuse
// the buffers of the line before: the extracted component, each lane's own and mirrored tables,
// the values of the other components, the trials near the best of a search, the states that tie
// and their values.
struct Workspace {
    std::vector<float> component;
    std::vector<LineGridTables> own, mirrored;
    std::vector<char> has_mirror;  // per lane: mirrored[p] holds the mirror of own[p]
    GridValues values;
    // The flag changes of the tables evaluated since the lanes' tables were last formed
    // (flag_changes), each kept with its tables (the first changes_used entries).
    std::vector<std::pair<const LineGridTables*, std::vector<int>>> changes;
    std::size_t changes_used = 0;
    // The flag changes of tables t, found once.
    const std::vector<int>& flag_changes_of(const LineGridTables& t) {
        for (std::size_t i = 0; i < changes_used; ++i)
            if (changes[i].first == &t) return changes[i].second;
        if (changes_used == changes.size()) changes.emplace_back();
        auto& entry = changes[changes_used++];
        entry.first = &t;
        flag_changes(t, entry.second);
        return entry.second;
    }
    std::vector<int> group_states;  // the states that tie per lane and direction
    NearTrials near;
    TieSet<PatternState> ties;
    std::vector<Arrangement> arrangements;  // of the states that tie
    // The running sums of shares of the components asked while choosing among ties: per tables,
    // lane and component (the first `sums_used` entries hold this choice's).
    struct SumsEntry {
        const LineGridTables* tables = nullptr;
        int lane = 0, component = 0;
        ShareSums sums;
    };
    std::vector<SumsEntry> sums;
    std::size_t sums_used = 0;
};

// The values of every component under arrangement a of component e on tables t of lane p: e's
// own value a.value, the others evaluated on their ordinates at t's grid points.
void state_row(const Pattern& pt, const LineTable& line, const LineGridTables& t, int p, int e, const Arrangement& a,
               Workspace& ws, std::vector<float>& row) {
    const int h4 = line.components;
    row.resize(at(h4));
    if (h4 < 2) {
        row[at(e)] = a.value;
        return;
    }
    const std::vector<int>& changes = ws.flag_changes_of(t);
    for (int i = 0; i < h4; ++i) {
        if (i == e) {
            row[at(i)] = a.value;
            continue;
        }
        const GridValues::Values& v = ws.values.of(line, t, p, i);
        row[at(i)] = evaluate(pt, t, v.values, v.nonzero, changes, a);
    }
}

// The state of the pattern for component e that the row takes, with the tables it stands on (in
// its orientation).
struct Extreme {
    Arrangement arrangement;
    int lane = -1;
    const LineGridTables* tables = nullptr;
};

// The pattern for component e over every lane, each lane tried in both travel directions for the
// codes that travel both ways: the axle vehicles against Z on a reversed view of the lane's own
// tables, the railway loads and trains on the lane's mirrored tables (which reuse the lane's
// influence line: only the sliding search is repeated). Every search offers the trials within the
// round-off level of its best to the set of ties (TieSet), and reaches for the largest value offered
// before it less its level, which its trials must reach to count, so that the blocks of trials that
// cannot are skipped. Of the states within the level of the largest value the row takes the one
// whose other components are the worse in magnitude (TieLevel::worst; their values are evaluated
// only as the choice asks for them), so that a lane's number, the direction of the line and the
// order of the search do not choose it; of exact mirror images, the first offered (the first lane,
// along Z before against Z, the search's order). Lane -1: no lane is loaded.
Extreme best_over_lanes(const Pattern& pt, const LineTable& line, const TieLevel& level, int e, int trials,
                        int point_spacing, Workspace& ws) {
    const bool two_way = pt.code >= kFirstTwoWayCode;
    const bool reversed_view = pt.steps.model == Model::Axles;
    const float wn = line.w.back();
    const std::size_t lanes = at(line.lanes);
    if (ws.own.size() < lanes) ws.own.resize(lanes);
    if (ws.mirrored.size() < lanes) ws.mirrored.resize(lanes);
    ws.has_mirror.assign(lanes, 0);
    ws.changes_used = 0;  // the lanes' tables are formed again below
    ws.ties.reset(level, e);
    const auto reach = [&] { return ws.ties.empty() ? kNoValue : ws.ties.largest(); };
    for (int p = 0; p < line.lanes; ++p) {
        std::vector<float>& c = ws.component;  // prepare_line_grid zeroes its negligible ordinates
        const std::vector<float>& extracted = ws.values.extracted(line, p, e);
        c.assign(extracted.begin(), extracted.end());
        const auto peak = std::max_element(c.begin(), c.end());  // the first on ties
        if (!(*peak > kPeakFloor)) continue;
        const float xp = line.w[at(static_cast<int>(peak - c.begin()))];
        LineGridTables& own = ws.own[at(p)];
        prepare_line_grid(line.w, c, xp, *peak, pt.steps.grid_step, pt.steps.threshold, own);
        search(pt, TravelView{own}, trials, point_spacing, reach(), level, e, ws.near);
        for (const auto& [v, trial] : ws.near) ws.ties.offer(v, {p, 1, trial});
        if (!two_way) continue;
        if (reversed_view) {
            search(pt, TravelView{own, true, wn}, trials, point_spacing, reach(), level, e, ws.near);
        } else {
            mirrored_line_grid(own, wn, ws.mirrored[at(p)]);
            ws.has_mirror[at(p)] = 1;
            search(pt, TravelView{ws.mirrored[at(p)]}, trials, point_spacing, reach(), level, e, ws.near);
        }
        for (const auto& [v, trial] : ws.near) ws.ties.offer(v, {p, 2, trial});
    }
    Extreme best;
    const auto& states = ws.ties.states();
    if (states.empty()) return best;
    // A state's tables in its orientation (a reversed view's: the lane's mirrored tables, the same
    // heads), and its arrangement.
    const auto tables_of = [&](const PatternState& s) -> const LineGridTables& {
        const std::size_t p = at(s.lane);
        if (s.side == 1) return ws.own[p];
        if (!ws.has_mirror[p]) {
            mirrored_line_grid(ws.own[p], wn, ws.mirrored[p]);
            ws.has_mirror[p] = 1;
        }
        return ws.mirrored[p];
    };
    // The states of one lane and direction come in the order of their trials, as the search met
    // them: one cursor walks on over them (a new one where the order breaks).
    ZeroCursor cursor;
    const PatternState* previous = nullptr;
    const auto arrangement_of = [&](const PatternState& s) {
        if (previous == nullptr || previous->lane != s.lane || previous->side != s.side || previous->trial > s.trial)
            cursor = ZeroCursor{};
        previous = &s;
        const TravelView view = s.side == 2 && reversed_view ? TravelView{ws.own[at(s.lane)], true, wn}
                                                             : TravelView{tables_of(s)};
        return trial_at(pt, view, s.trial, cursor);
    };
    // Of two or more states, the component values are evaluated as the choice asks for them: of a
    // lane and direction with few states each state's areas by its runs, of one with many from the
    // running sums of the shares.
    ws.sums_used = 0;
    ws.arrangements.clear();
    ws.group_states.assign(2 * lanes, 0);
    for (const auto& state : states) {
        ws.arrangements.push_back(arrangement_of(state.second));
        ++ws.group_states[2 * at(state.second.lane) + at(state.second.side - 1)];
    }
    const std::size_t k = level.worst(states.size(), e, ws.ties.largest(), [&](std::size_t i, int m) {
        const PatternState& s = states[i].second;
        const Arrangement& a = ws.arrangements[i];
        if (m == e) return std::fabs(a.value);
        const LineGridTables& t = tables_of(s);
        const std::vector<int>& changes = ws.flag_changes_of(t);
        const GridValues::Values& v = ws.values.of(line, t, s.lane, m);
        if (pt.steps.model == Model::Tracked || pt.steps.model == Model::Axles ||
            ws.group_states[2 * at(s.lane) + at(s.side - 1)] < kSummedTies)
            return std::fabs(evaluate(pt, t, v.values, v.nonzero, changes, a));
        // The area terms from running sums, formed once per tables and component.
        Workspace::SumsEntry* entry = nullptr;
        for (std::size_t q = 0; q < ws.sums_used && entry == nullptr; ++q)
            if (ws.sums[q].tables == &t && ws.sums[q].lane == s.lane && ws.sums[q].component == m) entry = &ws.sums[q];
        if (entry == nullptr) {
            if (ws.sums_used == ws.sums.size()) ws.sums.emplace_back();
            entry = &ws.sums[ws.sums_used++];
            entry->tables = &t;
            entry->lane = s.lane;
            entry->component = m;
            form_share_sums(t, v.values, changes, v.nonzero.first, v.nonzero.last + 1, entry->sums);
        }
        return std::fabs(evaluate(pt, t, v.values, v.nonzero, entry->sums, a));
    });
    const PatternState& s = states[k].second;
    best.arrangement = ws.arrangements[k];
    best.lane = s.lane;
    best.tables = &tables_of(s);
    return best;
}

}  // namespace


float single_vehicle_grid_step(int code) {
    const CodeSteps* s = code_steps(code);
    return s != nullptr ? s->grid_step : 0.0f;
}

std::any prepare_single_vehicle(const LiveLoadSetup& setup) {
    if (setup.code == kUserVehicle && setup.input != nullptr) check_user_vehicle(*setup.input, setup.index);
    return std::make_shared<Workspace>();
}

void load_single_vehicle(const LoadContext& context, const LineTable& line, LoadResult& result) {
    const Pattern pt = make_pattern(context);
    const int h4 = line.components;
    if (line.points() < 1 || line.lanes < 1 || h4 < 1) return;
    const float wn = line.w.back();
    const int trials = static_cast<int>(wn / pt.steps.trial_step + kTrialMargin) + pt.overrun;
    // The widest spacing of the line's points, in grid steps (rounded up).
    float widest = 0;
    for (std::size_t i = 1; i < line.w.size(); ++i) widest = std::max(widest, line.w[i] - line.w[i - 1]);
    const int point_spacing = static_cast<int>(std::ceil(widest / pt.steps.grid_step)) + 1;
    // The live load's workspace when it was prepared, else one for this line alone.
    Workspace* kept = prepared_workspace<Workspace>(context);
    Workspace local;
    Workspace& ws = kept != nullptr ? *kept : local;
    ws.values.start_line(line);
    const TieLevel level(line, context.kind);
    std::vector<float> row;
    for (int e = 0; e < h4; ++e) {
        result.position[at(e)] = 0;
        result.direction[at(e)] = kAlongZ;
        const Extreme best = best_over_lanes(pt, line, level, e, trials, point_spacing, ws);
        if (best.lane < 0) continue;
        const Arrangement& a = best.arrangement;
        const LineGridTables& tables = *best.tables;
        state_row(pt, line, tables, best.lane, e, a, ws, row);
        for (int i = 0; i < h4; ++i) result.at(e, i) = row[at(i)];
        result.position[at(e)] = tables.mirrored ? wn - a.x : a.x;
        result.direction[at(e)] = tables.mirrored ? kAgainstZ : kAlongZ;
        if (a.variant == kSpecial) result.direction[at(e)] = -result.direction[at(e)];
    }
}

}  // namespace varl::live
