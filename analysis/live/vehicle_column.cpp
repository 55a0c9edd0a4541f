// The placement of a vehicle column on an influence line (vehicle_column.h).
//
// For each sought component c and lane the ordinates of c are sampled on the run's grid of step s
// through the line's peak, with z entries of 0 before and after the samples (z: the longest of the
// wheel base and the heavy vehicle's axle offsets in steps), so that every position with an axle
// on the line is on the list: entry k (1-based) stands for the abscissa g + s (k - 1 - z), g the
// grid's offset. Travel direction 1 (toward smaller abscissae) puts every vehicle's front axle and
// the heavy vehicle's other axles at smaller entries than its rear axle; direction 2 is searched
// the same way on the reversed samples.
//
// The standard vehicles are placed by a running maximum over the entries: F(k), the largest value
// of standard vehicles whose rear axles stand at entries <= k, at least w steps apart,
//   F(k) = max(S(k) + F(k - w), F(k - 1)),   S(k) = F2 V(k) + F1 V(k - a),
// and G(k) the same for entries >= k; a vehicle of negative value is never placed (F, G >= 0).
// The heavy vehicle is tried at every entry j: its axles plus F(j - b9) in front and G(j + b8)
// behind. The vehicles of the best j are traced back from F and G. Lengths become whole steps
// (whole_steps) once, and the same steps serve the search, the trace and the abscissae of the axles.
//
// The search is confined to the line's positive range (from the first to the last ordinate of at
// least 1e-7 of the peak) with the column's reach about it: a vehicle wholly outside it adds less
// than 1e-7 of the peak per axle load, below the 4-byte results' precision. Only the samples
// read are taken.
#include <algorithm>
#include <any>
#include <memory>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "analysis/live/line_sampling.h"
#include "analysis/live/loaders.h"
#include "analysis/live/ties.h"
#include "analysis/live/vehicle_column.h"

namespace varl::live {
namespace {

// The total of a direction with no heavy-vehicle position.
constexpr double kNoTotal = -1e20;
// A lane whose largest ordinate is below this is not loaded.
constexpr float kLeastPeak = 1e-9f;
// The positive range of a line: from the first to the last ordinate of at least this fraction of
// the peak.
constexpr float kRangeFraction = 1e-7f;

// The part of the line worth loading for component c of lane p: its peak (point index, -1 when no
// ordinate is positive) and value h, and the range xs .. xe from the point before the first
// ordinate >= 1e-7 h to the point after the last one (0 .. W(N) when there is none).
struct PositiveRange {
    int peak = -1;
    float h = 0, xs = 0, xe = 0;
};
PositiveRange find_positive_range(const LineTable& line, int p, int c) {
    PositiveRange r;
    const int n = line.points();
    if (n < 1) return r;
    r.xe = line.w[static_cast<std::size_t>(n - 1)];
    r.peak = positive_peak(line, p, c);
    if (r.peak < 0) return r;
    r.h = line.at(c, r.peak, p);
    const float t = kRangeFraction * r.h;
    for (int j = 1; j < n; ++j)
        if (line.at(c, j, p) >= t) {
            r.xs = line.w[static_cast<std::size_t>(j - 1)];
            break;
        }
    for (int i = n - 2; i >= 0; --i)
        if (line.at(c, i, p) >= t) {
            r.xe = line.w[static_cast<std::size_t>(i + 1)];
            break;
        }
    return r;
}

// The column's lengths in whole grid steps.
struct ColumnSteps {
    int a = 0;             // wheel base
    int w = 0;             // spacing of standard vehicles
    int b8 = 0, b9 = 0;    // heavy rear axle to the rear axle of the vehicle behind, in front
    int o10 = 0, o11 = 0, o12 = 0, o13 = 0;
    bool has11 = false, has12 = false, has13 = false;
    int z = 0;             // zero entries on each side of the samples
};
ColumnSteps column_steps(const VehicleColumn& v, float s) {
    ColumnSteps k;
    k.a = whole_steps(v.wheel_base, s);
    k.w = std::max(1, whole_steps(v.spacing, s));
    k.b8 = whole_steps(v.gap_behind, s);
    k.b9 = whole_steps(v.gap_in_front, s);
    k.o10 = whole_steps(v.offset3, s);
    k.o11 = whole_steps(v.offset4, s);
    k.o12 = whole_steps(v.offset3b, s);
    k.o13 = whole_steps(v.offset5, s);
    k.has11 = v.offset4 > kNoAxleOffset;
    k.has12 = v.offset3b > kNoAxleOffset;
    k.has13 = v.offset5 > kNoAxleOffset;
    k.z = std::max({k.a, k.o10, k.has11 ? k.o11 : 0, k.has12 ? k.o12 : 0, k.has13 ? k.o13 : 0});
    return k;
}

// An axle of the column by its entry (1-based, in the frame of the samples as taken) and load.
struct GridAxle {
    int entry = 0;
    float load = 0;
};

// A range of entries, inclusive.
struct Entries {
    int first = 1, last = 0;
};

// The best column of one travel direction on the samples V(1..nV): its total, the heavy
// vehicle's rear entry and the standard vehicles' rear entries; and the heavy vehicle's entries
// whose columns come within the round-off level of the best (the best among them), with their
// totals.
struct Column {
    double total = kNoTotal;
    int heavy = 0;
    std::vector<int> vehicles;
    std::vector<std::pair<double, int>> near;
};

// The best column so far for one component: its total, lane, direction, grid and axles (entries
// in the frame of the samples as taken, direction 1).
struct Best {
    double total = 0;
    int lane = -1;
    int direction = 1;
    float offset = 0;  // g
    int samples = 0;   // entries nV
    int heavy = 0;
    std::vector<GridAxle> axles;
};

}  // namespace

// What the placement keeps from line to line of one live load: the lists of the search, the
// samples, the columns of a direction, the column being offered, the columns that tie and their
// values and axles. Every buffer is only resized or cleared, so that after the first lines the
// placement of a line allocates little.
struct ColumnWorkspace {
    std::vector<double> standard, forward, backward;  // S, F and G over the searched entries
    std::vector<float> samples, v;                    // the samples as taken; V(0..nV)
    Column one, two;                                  // a direction's best, a column traced
    Best lane;                                        // the column being offered
    std::vector<Axle> axles;                          // the axles on the samples, by abscissa
    TieSet<Best> ties;                                // the columns of one component that tie
    std::vector<std::vector<float>> rows;             // their values
};

std::shared_ptr<ColumnWorkspace> make_column_workspace() { return std::make_shared<ColumnWorkspace>(); }

namespace {

// The search of one direction. Only the entries of the positive range (with the vehicles that
// reach into it) are searched: F and G are computed where a standard vehicle has an axle in the
// range (F keeps its last value beyond, G its first value before), the heavy vehicle is tried
// where it or the nearest standard vehicle reaches into the range. `sampled` holds the entries
// whose samples were taken (the others, inside the line, are 0 in V and never read; the zero
// entries beyond the line's ends are true zeros). The lists live in the workspace.
class ColumnSearch {
  public:
    ColumnSearch(const VehicleColumn& v, const ColumnSteps& k, ColumnWorkspace& ws)
        : v_(v), k_(k), standard_(ws.standard), forward_(ws.forward), backward_(ws.backward) {}

    // v: the samples at 1..nV (entry 0 unused). The column found goes to `best` (its list of
    // vehicles cleared first), with the heavy vehicle's entries whose totals lie within
    // `level(total)` of the best (best.near).
    template <class Level>
    void best_column_on_grid(const std::vector<float>& v, Entries positive, Entries sampled, Column& best,
                             const Level& level) {
        best.total = kNoTotal;
        best.heavy = 0;
        best.vehicles.clear();
        best.near.clear();
        values_ = &v;
        n_ = static_cast<int>(v.size()) - 1;
        if (n_ < 1) return;
        constexpr int kFar = 1 << 28;
        const int readable_from = sampled.first <= k_.z + 1 ? -kFar : sampled.first;
        const int readable_to = sampled.last >= n_ - k_.z ? kFar : sampled.last;
        first_ = std::max({1, readable_from + k_.a, positive.first - 1});
        last_ = std::min({n_, readable_to, positive.last + k_.a + 1});
        fill_lists();
        const int j0 = std::max({1, k_.z, readable_from + k_.z, positive.first - k_.b8 - 1});
        const int j1 = std::min({n_, readable_to, positive.last + std::max(k_.z, k_.b9 + k_.a) + 1});
        double band = 0;
        for (int j = j0; j <= j1; ++j) {
            const double q = heavy_value(j) + (j - k_.b9 >= 1 ? f(j - k_.b9) : 0.0) +
                             (j + k_.b8 <= n_ ? g(j + k_.b8) : 0.0);
            if (q > best.total) {
                // The entries before lie below the new best by more than its level, or are kept.
                const double level_at_q = level(q);
                if (best.total < q - level_at_q) best.near.clear();
                best.total = q;
                best.heavy = j;
                band = level_at_q;
            }
            if (best.heavy > 0 && q >= best.total - band) best.near.emplace_back(q, j);
        }
        std::erase_if(best.near, [&](const std::pair<double, int>& t) { return t.first < best.total - band; });
        if (best.heavy > 0) trace_vehicle_positions(best);
    }

    // The column whose heavy vehicle stands at entry j (after best_column_on_grid on the same
    // samples) with its total, into `col`.
    void column_at(int j, double total, Column& col) const {
        col.total = total;
        col.heavy = j;
        col.vehicles.clear();
        trace_vehicle_positions(col);
    }

    // The axles of a column found by best_column_on_grid, in the frame of its samples, into `out`
    // (cleared first).
    void axles(const Column& col, std::vector<GridAxle>& out) const {
        out.clear();
        for (int k : col.vehicles) {
            out.push_back({k, v_.rear});
            out.push_back({k - k_.a, v_.front});
        }
        const int j = col.heavy;
        out.push_back({j, v_.heavy4});
        if (k_.has11) out.push_back({j - k_.o11, v_.heavy4});
        out.push_back({j - k_.o10, v_.heavy3});
        if (k_.has12) out.push_back({j - k_.o12, v_.heavy3});
        if (k_.has13) out.push_back({j - k_.o13, v_.heavy5});
    }

  private:
    double sample(int k) const { return k >= 1 && k <= n_ ? (*values_)[static_cast<std::size_t>(k)] : 0.0; }
    // F and G over the whole list: 0 before (F) or after (G) the computed entries, the last (F)
    // or first (G) computed value beyond them.
    double f(int k) const {
        if (k < first_ || first_ > last_) return 0.0;
        return forward_[static_cast<std::size_t>(std::min(k, last_) - first_)];
    }
    double g(int k) const {
        if (k > last_ || first_ > last_) return 0.0;
        return backward_[static_cast<std::size_t>(std::max(k, first_) - first_)];
    }

    // A standard vehicle with its rear axle at entry k and its front axle a entries in front.
    double standard_vehicle_value(int k) const {
        return static_cast<double>(v_.rear) * sample(k) + static_cast<double>(v_.front) * sample(k - k_.a);
    }

    // The heavy vehicle's axles with its rear axle at entry j (0 off the samples).
    double heavy_value(int j) const {
        double q = static_cast<double>(v_.heavy4) * sample(j) + static_cast<double>(v_.heavy3) * sample(j - k_.o10);
        if (k_.has11) q += static_cast<double>(v_.heavy4) * sample(j - k_.o11);
        if (k_.has12) q += static_cast<double>(v_.heavy3) * sample(j - k_.o12);
        if (k_.has13) q += static_cast<double>(v_.heavy5) * sample(j - k_.o13);
        return q;
    }

    // F(k) = max(S(k) + F(k - w), F(k - 1)) upward and G(k) = max(S(k) + G(k + w), G(k + 1))
    // downward over first_ .. last_, starting from max(S, 0).
    // Every entry of the lists is written: their buffers are only resized (kept from search to search).
    void fill_lists() {
        if (first_ > last_) {
            forward_.clear();
            backward_.clear();
            return;
        }
        const std::size_t n = static_cast<std::size_t>(last_ - first_ + 1);
        standard_.resize(n);
        for (int k = first_; k <= last_; ++k) standard_[static_cast<std::size_t>(k - first_)] = standard_vehicle_value(k);
        forward_.resize(n);
        backward_.resize(n);
        forward_[0] = std::max(standard_[0], 0.0);
        for (int k = first_ + 1; k <= last_; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - first_);
            forward_[i] = std::max(standard_[i] + f(k - k_.w), forward_[i - 1]);
        }
        backward_[n - 1] = std::max(standard_[n - 1], 0.0);
        for (int k = last_ - 1; k >= first_; --k) {
            const std::size_t i = static_cast<std::size_t>(k - first_);
            backward_[i] = std::max(standard_[i] + g(k + k_.w), backward_[i + 1]);
        }
    }

    // The standard vehicles of the running maxima: walking from the heavy vehicle's gap outward,
    // an entry holds a vehicle where the list rises over its outer neighbour, and the next one
    // lies at least w entries further.
    void trace_vehicle_positions(Column& col) const {
        int last = 0;
        for (int q = col.heavy - k_.b9; q >= std::max(1, first_); --q)
            if (f(q) > f(q - 1) && (last == 0 || last - q >= k_.w)) {
                col.vehicles.push_back(q);
                last = q;
            }
        last = 0;
        for (int q = col.heavy + k_.b8; q <= last_; ++q)
            if (g(q) > g(q + 1) && (last == 0 || q - last >= k_.w)) {
                col.vehicles.push_back(q);
                last = q;
            }
    }

    const VehicleColumn& v_;
    const ColumnSteps& k_;
    std::vector<double>& standard_;
    std::vector<double>& forward_;
    std::vector<double>& backward_;
    const std::vector<float>* values_ = nullptr;
    int n_ = 0;
    int first_ = 1, last_ = 0;  // the entries of F and G
};

// The columns of component c in lane p, in both travel directions: of each direction the best
// and those within the round-off level of it (the heavy vehicle at other entries), each with its
// axles, offered to the set of ties ws.ties (a column counts only with a total above 0).
void columns_in_lane(const LineTable& line, int p, int c, float s, const ColumnSteps& k, const TieLevel& level,
                     ColumnSearch& search, ColumnWorkspace& ws) {
    const PositiveRange r = find_positive_range(line, p, c);
    if (r.peak < 0 || std::fabs(r.h) < kLeastPeak) return;
    // The entries of the positive range and, with the reach of the column about it, of the
    // samples the search reads (entry e: sample e - 1 - z).
    const float anchor = line.w[static_cast<std::size_t>(r.peak)];
    const GridLayout layout = grid_through(line, anchor, s);
    const int nv = layout.samples + 2 * k.z;
    const auto entry = [&](float x, bool up) {
        const float i = (x - layout.offset) / s;
        return std::clamp(k.z + 1 + static_cast<int>(up ? std::ceil(i) : std::floor(i)), 1, nv);
    };
    const Entries positive{entry(r.xs, false), entry(r.xe, true)};
    const int margin = k.z + k.a + std::max(k.b8, k.b9) + 2;
    const Entries sampled{std::max(1, positive.first - margin), std::min(nv, positive.last + margin)};
    const GridSamples grid =
        sample_on_grid(line, p, c, anchor, s, k.z, ws.samples, sampled.first - 1 - k.z, sampled.last - 1 - k.z);
    const auto band = [&](double q) { return static_cast<double>(level.governing(c, static_cast<float>(q))); };
    std::vector<float>& v = ws.v;
    const auto mirror = [nv](Entries e) { return Entries{nv + 1 - e.last, nv + 1 - e.first}; };
    Best& b = ws.lane;
    for (int direction : {1, 2}) {
        v.assign(1, 0.0f);
        v.insert(v.end(), ws.samples.begin(), ws.samples.end());
        if (direction == 1) {
            search.best_column_on_grid(v, positive, sampled, ws.one, band);
        } else {
            reverse_values(std::span<float>(v).subspan(1));
            search.best_column_on_grid(v, mirror(positive), mirror(sampled), ws.one, band);
        }
        for (const auto& [total, j] : ws.one.near) {
            const float value = to_float(total);
            if (!(value > 0.0f) || value < ws.ties.floor()) continue;
            search.column_at(j, total, ws.two);
            b.total = total;
            b.lane = p;
            b.direction = direction;
            b.offset = grid.offset;
            b.samples = nv;
            b.heavy = j;
            search.axles(ws.two, b.axles);
            if (direction == 2) {
                b.heavy = nv + 1 - b.heavy;
                for (GridAxle& a : b.axles) a.entry = nv + 1 - a.entry;
            }
            ws.ties.offer(value, b);
        }
    }
}

// The values of every component of column b for component c (its total at c): each other
// component under the column's axles that stand on the samples.
void column_row(const LineTable& line, const Best& b, int c, float s, const ColumnSteps& k, ColumnWorkspace& ws,
                std::vector<float>& row) {
    // Entry e stands for g + s (e - 1 - z); an axle counts only on the samples.
    std::vector<Axle>& axles = ws.axles;
    axles.clear();
    for (const GridAxle& a : b.axles)
        if (a.entry > k.z && a.entry <= b.samples - k.z)
            axles.push_back({a.load, b.offset + s * static_cast<float>(a.entry - 1 - k.z)});
    std::sort(axles.begin(), axles.end(), [](const Axle& x, const Axle& y) { return x.x < y.x; });
    row.resize(static_cast<std::size_t>(line.components));
    for (int m = 0; m < line.components; ++m)
        row[static_cast<std::size_t>(m)] = to_float(m == c ? b.total : axle_sum(line, b.lane, m, axles));
}

}  // namespace

void place_column(const VehicleColumn& column, float s, const LineTable& line, LoadResult& result,
                  ColumnWorkspace& ws, LineKind kind) {
    const int h4 = line.components;
    if (result.components != h4) throw std::invalid_argument("place_column: result made for another h4");
    const ColumnSteps k = column_steps(column, s);
    ColumnSearch search(column, k, ws);
    const TieLevel level(line, kind);
    for (int c = 0; c < h4; ++c) {
        ws.ties.reset(level, c);
        for (int p = 0; p < line.lanes; ++p) columns_in_lane(line, p, c, s, k, level, search, ws);
        const std::size_t cs = static_cast<std::size_t>(c);
        const auto& states = ws.ties.states();
        if (states.empty()) {
            result.direction[cs] = 1;
            result.position[cs] = 0.0f;
            for (int m = 0; m < h4; ++m) result.at(c, m) = 0.0f;
            continue;
        }
        // Of columns within the round-off level of the largest, the one whose other components are
        // the worse (the first of exact mirror images).
        if (ws.rows.size() < states.size()) ws.rows.resize(states.size());
        for (std::size_t m = 0; m < states.size(); ++m) column_row(line, states[m].second, c, s, k, ws, ws.rows[m]);
        const std::size_t w = level.worst(states.size(), c, ws.ties.largest(), [&](std::size_t i, int m) {
            return std::fabs(ws.rows[i][static_cast<std::size_t>(m)]);
        });
        const Best& best = states[w].second;
        result.direction[cs] = best.direction;
        result.position[cs] = best.offset + s * static_cast<float>(best.heavy - 1 - k.z);
        for (int m = 0; m < h4; ++m) result.at(c, m) = ws.rows[w][static_cast<std::size_t>(m)];
    }
}

void place_column(const VehicleColumn& column, float s, const LineTable& line, LoadResult& result, LineKind kind) {
    ColumnWorkspace ws;
    place_column(column, s, line, result, ws, kind);
}

void place_vehicle_column(const LoadContext& context, const LineTable& line, LoadResult& result) {
    const PreparedColumn* prepared =
        context.prepared != nullptr ? std::any_cast<PreparedColumn>(context.prepared) : nullptr;
    if (prepared == nullptr)
        throw std::invalid_argument("place_vehicle_column: live load " + std::to_string(context.live_load + 1) +
                                    " (code " + std::to_string(context.code) + ") has no prepared vehicle column");
    // The live load's workspace, or one for this line alone where the column came without one.
    if (prepared->workspace) {
        place_column(prepared->column, context.grid.step, line, result, *prepared->workspace, context.kind);
    } else {
        place_column(prepared->column, context.grid.step, line, result, context.kind);
    }
}

}  // namespace varl::live
