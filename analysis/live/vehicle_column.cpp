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
#include <limits>
#include <span>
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
// A search that offers at least this many ties values them along its chains (form_chains).
constexpr int kChainedTies = 16;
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

// The best column of one travel direction on the samples V(1..nV): its total and the heavy
// vehicle's rear entry; and the heavy vehicle's entries whose columns come within the round-off
// level of the best (the best among them), with their totals.
struct Column {
    double total = kNoTotal;
    int heavy = 0;
    std::vector<std::pair<double, int>> near;
};

// One direction's search of one lane, kept for the columns it offered as ties: the frame of its
// entries (entry e of direction 2 is entry nV + 1 - e of the samples as taken), the trace tables
// over its entries first .. last (rise: the nearest rise of F at or below an entry, fall: the
// nearest fall of G at or above it; 0 for none), and per component m, formed as the choice of a
// tie asks for it, the value of the standard vehicles traced from each entry outward:
//     L_m(q) = B_m(r) + L_m(r - w),  r = rise(q);     R_m(q) = B_m(r) + R_m(r + w),  r = fall(q),
// B_m(r) the rear axle at r and the front axle at r - a on component m's ordinates (axles off the
// samples count 0), the chain ending where no rise or fall is left.
struct SearchTrace {
    int lane = 0, direction = 1, samples = 0, first = 1, last = 0;
    float offset = 0;
    int heavy_first = 0, heavy_last = 0;  // the heavy vehicle's entries of the ties offered
    int ties = 0;                         // the ties of the choice that came from this search
    std::vector<int> rise, fall;
    // Per component, formed as asked (empty: not formed): L_m and R_m over first .. last, and the
    // ordinates at entries ordinates_from .. (every axle of a tie's column stands there).
    std::vector<std::vector<double>> left, right, ordinates;
    int ordinates_from = 0;
};

// A column offered as a tie: its total, the search it came from and its heavy vehicle's rear entry
// in that search's frame.
struct Best {
    double total = 0;
    int trace = 0;
    int heavy = 0;
};

}  // namespace

// What the placement keeps from line to line of one live load: the lists of the search, the
// samples, the columns of a direction, the searches that offered ties and the ties, the axles and
// values of the column kept. Every buffer is only resized or cleared, so that after the first lines
// the placement of a line allocates little.
struct ColumnWorkspace {
    std::vector<double> standard, forward, backward;  // S, F and G over the searched entries
    std::vector<float> samples, v;                    // the samples as taken; V(0..nV)
    Column one;                                       // a direction's best
    std::vector<SearchTrace> traces;                  // the searches that offered ties (first traces_used)
    std::size_t traces_used = 0;
    TieSet<Best> ties;                                // the columns of one component that tie
    std::vector<int> vehicles;                        // the standard vehicles of the column kept
    std::vector<GridAxle> grid_axles;                 // its axles by entry
    std::vector<Axle> axles;                          // its axles on the samples, by abscissa
    std::vector<float> values;                        // the ties' values as asked (NaN: not yet formed)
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

    // v: the samples at 1..nV (entry 0 unused). The column found goes to `best`, with the heavy
    // vehicle's entries whose totals lie within `level(total)` of the best (best.near); its
    // vehicles are traced from the search's tables (trace_tables).
    template <class Level>
    void best_column_on_grid(const std::vector<float>& v, Entries positive, Entries sampled, Column& best,
                             const Level& level) {
        best.total = kNoTotal;
        best.heavy = 0;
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
    }

    // The trace tables of the last search into t (its entries first_ .. last_): rise[i] the
    // largest entry q <= first_ + i (q >= max(1, first_)) with F(q) > F(q - 1), fall[i] the smallest
    // entry q >= first_ + i (q <= last_) with G(q) > G(q + 1), 0 for none. Beyond first_ .. last_ F
    // and G are constant, so no rise or fall lies there.
    void trace_tables(SearchTrace& t) const {
        t.first = first_;
        t.last = last_;
        const std::size_t n = first_ <= last_ ? static_cast<std::size_t>(last_ - first_ + 1) : 0;
        t.rise.resize(n);
        t.fall.resize(n);
        // F(first_ - 1) = 0 and G(last_ + 1) = 0 (first_ >= 1).
        int r = 0;
        double before = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (forward_[i] > before) r = first_ + static_cast<int>(i);
            before = forward_[i];
            t.rise[i] = r;
        }
        r = 0;
        double after = 0;
        for (std::size_t i = n; i-- > 0;) {
            if (backward_[i] > after) r = first_ + static_cast<int>(i);
            after = backward_[i];
            t.fall[i] = r;
        }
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
// and those within the round-off level of it (the heavy vehicle at other entries), offered to the
// set of ties ws.ties (a column counts only with a total above 0) with the search they came from,
// whose trace tables are kept (ws.traces).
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
    for (int direction : {1, 2}) {
        v.assign(1, 0.0f);
        v.insert(v.end(), ws.samples.begin(), ws.samples.end());
        if (direction == 1) {
            search.best_column_on_grid(v, positive, sampled, ws.one, band);
        } else {
            reverse_values(std::span<float>(v).subspan(1));
            search.best_column_on_grid(v, mirror(positive), mirror(sampled), ws.one, band);
        }
        int trace = -1;
        for (const auto& [total, j] : ws.one.near) {
            const float value = to_float(total);
            if (!(value > 0.0f) || value < ws.ties.floor()) continue;
            if (trace < 0) {
                if (ws.traces_used == ws.traces.size()) ws.traces.emplace_back();
                trace = static_cast<int>(ws.traces_used++);
                SearchTrace& t = ws.traces[static_cast<std::size_t>(trace)];
                t.lane = p;
                t.direction = direction;
                t.samples = nv;
                t.offset = grid.offset;
                t.heavy_first = t.heavy_last = j;
                for (auto& m : t.left) m.clear();
                for (auto& m : t.right) m.clear();
                for (auto& m : t.ordinates) m.clear();
                search.trace_tables(t);
            }
            SearchTrace& t = ws.traces[static_cast<std::size_t>(trace)];
            t.heavy_first = std::min(t.heavy_first, j);
            t.heavy_last = std::max(t.heavy_last, j);
            ws.ties.offer(value, Best{total, trace, j});
        }
    }
}

// The standard vehicles of a column of search t whose heavy vehicle's rear axle stands at entry j:
// walking from the heavy vehicle's gap outward, an entry holds a vehicle where the list rises over
// its outer neighbour, and the next one lies at least w entries further; the walk jumps from rise to
// rise through the trace tables, so it costs the vehicles, not the entries passed. Into `out`
// (cleared first): those in front by falling entry, then those behind by rising entry.
void trace_vehicles(const SearchTrace& t, const ColumnSteps& k, int j, std::vector<int>& out) {
    out.clear();
    if (t.first > t.last) return;
    const int lo = std::max(1, t.first);
    for (int q = std::min(j - k.b9, t.last); q >= lo;) {
        const int r = t.rise[static_cast<std::size_t>(q - t.first)];
        if (r == 0) break;
        out.push_back(r);
        q = r - k.w;
    }
    for (int q = std::max(j + k.b8, t.first); q <= t.last;) {
        const int r = t.fall[static_cast<std::size_t>(q - t.first)];
        if (r == 0) break;
        out.push_back(r);
        q = r + k.w;
    }
}

// The heavy vehicle's axles with its rear axle at entry j, each by entry and load, given to
// `axle(entry, load)`.
template <class AxleAt>
void heavy_axles(const VehicleColumn& v, const ColumnSteps& k, int j, AxleAt&& axle) {
    axle(j, v.heavy4);
    if (k.has11) axle(j - k.o11, v.heavy4);
    axle(j - k.o10, v.heavy3);
    if (k.has12) axle(j - k.o12, v.heavy3);
    if (k.has13) axle(j - k.o13, v.heavy5);
}

// Entry e of search t on the samples as taken (direction 2 counts from the other end), and
// whether an axle there stands on the samples (z < e <= nV - z).
int sample_entry(const SearchTrace& t, int e) { return t.direction == 1 ? e : t.samples + 1 - e; }
bool on_samples(const SearchTrace& t, const ColumnSteps& k, int e) { return e > k.z && e <= t.samples - k.z; }
// The abscissa entry e of search t stands for: g + s (E - 1 - z), E its entry on the samples.
float entry_abscissa(const SearchTrace& t, const ColumnSteps& k, float s, int e) {
    return t.offset + s * static_cast<float>(sample_entry(t, e) - 1 - k.z);
}

// The axles of the column of search t with its heavy vehicle at entry j, on the samples, by
// abscissa, into ws.axles (the column's vehicles and axles through ws.vehicles and ws.grid_axles).
void column_axles(const VehicleColumn& v, const SearchTrace& t, const ColumnSteps& k, float s, int j,
                  ColumnWorkspace& ws) {
    trace_vehicles(t, k, j, ws.vehicles);
    std::vector<GridAxle>& g = ws.grid_axles;
    g.clear();
    for (int q : ws.vehicles) {
        g.push_back({q, v.rear});
        g.push_back({q - k.a, v.front});
    }
    heavy_axles(v, k, j, [&](int e, float load) { g.push_back({e, load}); });
    ws.axles.clear();
    for (const GridAxle& a : g) {
        const int e = sample_entry(t, a.entry);
        if (e > k.z && e <= t.samples - k.z)
            ws.axles.push_back({a.load, t.offset + s * static_cast<float>(e - 1 - k.z)});
    }
    std::sort(ws.axles.begin(), ws.axles.end(), [](const Axle& x, const Axle& y) { return x.x < y.x; });
}

// The ordinates of component m at the entries of search t that a tie's axles can stand on, and L_m
// and R_m (SearchTrace), formed once: one sweep along the entries.
void form_chains(const LineTable& line, const VehicleColumn& v, const ColumnSteps& k, float s, int m, SearchTrace& t) {
    const std::size_t cm = static_cast<std::size_t>(m);
    if (t.left.size() <= cm) {
        t.left.resize(cm + 1);
        t.right.resize(cm + 1);
        t.ordinates.resize(cm + 1);
    }
    if (!t.ordinates[cm].empty()) return;
    // Every axle: a standard vehicle's at q and q - a (q in first .. last), the heavy vehicle's at
    // j - z .. j.
    const int from = std::min(t.first - k.a, t.heavy_first - k.z);
    const int to = std::max(t.last, t.heavy_last);
    t.ordinates_from = from;
    std::vector<double>& y = t.ordinates[cm];
    y.resize(static_cast<std::size_t>(to - from + 1));
    int cursor = 1;
    // Entries rise along the line in direction 1 and fall in direction 2: the cursor walks either way.
    for (int e = from; e <= to; ++e)
        y[static_cast<std::size_t>(e - from)] =
            on_samples(t, k, e) ? static_cast<double>(interpolate_ordinate(line, t.lane, m, entry_abscissa(t, k, s, e), cursor))
                                : 0.0;
    if (t.first > t.last) return;
    const auto ordinate = [&](int e) { return y[static_cast<std::size_t>(e - from)]; };
    const auto vehicle = [&](int q) {
        return static_cast<double>(v.rear) * ordinate(q) + static_cast<double>(v.front) * ordinate(q - k.a);
    };
    const std::size_t n = static_cast<std::size_t>(t.last - t.first + 1);
    std::vector<double>& left = t.left[cm];
    std::vector<double>& right = t.right[cm];
    left.assign(n, 0.0);
    right.assign(n, 0.0);
    const int lo = std::max(1, t.first);
    for (int q = t.first; q <= t.last; ++q) {
        const int r = t.rise[static_cast<std::size_t>(q - t.first)];
        if (r == 0) continue;
        const double before = r - k.w >= lo ? left[static_cast<std::size_t>(r - k.w - t.first)] : 0.0;
        left[static_cast<std::size_t>(q - t.first)] = vehicle(r) + before;
    }
    for (int q = t.last; q >= t.first; --q) {
        const int r = t.fall[static_cast<std::size_t>(q - t.first)];
        if (r == 0) continue;
        const double after = r + k.w <= t.last ? right[static_cast<std::size_t>(r + k.w - t.first)] : 0.0;
        right[static_cast<std::size_t>(q - t.first)] = vehicle(r) + after;
    }
}

// Component m under the column of search t with its heavy vehicle at entry j: the heavy vehicle's
// axles plus L_m and R_m from the gaps beside it. The same axles as column_axles summed in another
// order, which moves the sum by its round-off only, far below the levels of a tie.
double chain_value(const LineTable& line, const VehicleColumn& v, const ColumnSteps& k, float s, int m, int j,
                   SearchTrace& t) {
    form_chains(line, v, k, s, m, t);
    const std::vector<double>& y = t.ordinates[static_cast<std::size_t>(m)];
    double sum = 0;
    heavy_axles(v, k, j, [&](int e, float load) {
        sum += static_cast<double>(load) * y[static_cast<std::size_t>(e - t.ordinates_from)];
    });
    if (t.first > t.last) return sum;
    const int q0 = std::min(j - k.b9, t.last), q1 = std::max(j + k.b8, t.first);
    if (q0 >= std::max(1, t.first)) sum += t.left[static_cast<std::size_t>(m)][static_cast<std::size_t>(q0 - t.first)];
    if (q1 <= t.last) sum += t.right[static_cast<std::size_t>(m)][static_cast<std::size_t>(q1 - t.first)];
    return sum;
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
        ws.traces_used = 0;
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
        // the worse (the first of exact mirror images). A column's values are formed as the choice
        // asks for them, along the chains of its search: where a line's values tie over a long
        // stretch, every heavy position there is a tie.
        const std::size_t n = states.size();
        // A search with few ties values each by its axles (as its row would be); one with many along
        // its chains, at the cost of one sweep over its entries per component asked.
        std::size_t w = 0;
        if (n > 1) {
            for (std::size_t t = 0; t < ws.traces_used; ++t) ws.traces[t].ties = 0;
            for (const auto& state : states) ++ws.traces[static_cast<std::size_t>(state.second.trace)].ties;
            ws.values.assign(n * static_cast<std::size_t>(h4), std::numeric_limits<float>::quiet_NaN());
            w = level.worst(n, c, ws.ties.largest(), [&](std::size_t i, int m) {
                const Best& b = states[i].second;
                if (m == c) return std::fabs(to_float(b.total));
                float* row = &ws.values[i * static_cast<std::size_t>(h4)];
                float& value = row[m];
                if (std::isnan(value)) {
                    SearchTrace& t = ws.traces[static_cast<std::size_t>(b.trace)];
                    if (t.ties >= kChainedTies) {
                        value = to_float(chain_value(line, column, k, s, m, b.heavy, t));
                    } else {
                        column_axles(column, t, k, s, b.heavy, ws);
                        for (int q = 0; q < h4; ++q)
                            if (q != c) row[q] = to_float(axle_sum(line, t.lane, q, ws.axles));
                    }
                }
                return std::fabs(value);
            });
        }
        // The row of the column kept: each other component under its axles that stand on the samples.
        const Best& best = states[w].second;
        const SearchTrace& t = ws.traces[static_cast<std::size_t>(best.trace)];
        column_axles(column, t, k, s, best.heavy, ws);
        result.direction[cs] = t.direction;
        result.position[cs] = t.offset + s * static_cast<float>(sample_entry(t, best.heavy) - 1 - k.z);
        for (int m = 0; m < h4; ++m)
            result.at(c, m) = to_float(m == c ? best.total : axle_sum(line, t.lane, m, ws.axles));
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
