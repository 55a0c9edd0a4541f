#include "analysis/live/line_grid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>

#include "analysis/live/line_sampling.h"

namespace varl::live {
namespace {

// An ordinate below this magnitude is 0 (the lines' float noise).
constexpr float kNegligibleOrdinate = 1e-8f;
// An interior ordinate at most this fraction of the peak is 0 and a zero point of the line.
constexpr float kZeroFraction = 1e-6f;
// A sum of two magnitudes at most this is too small to place a crossing in.
constexpr float kNoCrossing = 1e-8f;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The one-point view of an extracted line that interpolate_ordinate reads.
LineTable single_line(std::span<const float> w, std::span<const float> c) { return {w, c, 1, 1}; }

// The fraction of a grid step from the point of ordinate `near` to the linear zero crossing toward
// the point of ordinate `far` (opposite signs): |near| / (|near| + |far|), 0 when both vanish.
float crossing_fraction(float near, float far) {
    const float sum = std::fabs(near) + std::fabs(far);
    return sum > kNoCrossing ? std::fabs(near) / sum : 0.0f;
}

// The abscissae outside which a line is 0: from the point before its first nonzero ordinate to the
// point after its last (the line's ends open), so that far parts of a long line whose ordinates
// vanish need no interpolation.
struct Support {
    float from = 0, to = -1;
    bool holds(float x) const { return x >= from && x <= to; }
};
Support nonzero_support(std::span<const float> w, std::span<const float> c) {
    const NonzeroRange r = nonzero_range(c);
    if (r.first > r.last) return {};
    const std::size_t j0 = at(r.first), j1 = at(r.last);
    constexpr float kOpen = std::numeric_limits<float>::infinity();
    return {j0 > 0 ? w[j0 - 1] : -kOpen, j1 + 1 < w.size() ? w[j1 + 1] : kOpen};
}

// The run of grid points first .. first + count - 1 whose abscissae a(i) (i = 0 .. n - 1, rising,
// or falling when `falling`) the support holds: the points before the support and then those in it
// are each found by bisection, as the abscissae are monotone.
struct PointRun {
    int first = 0, count = 0;
};
template <class Abscissa>
PointRun run_within(int n, const Abscissa& a, const Support& support, bool falling) {
    const auto bisect = [](int lo, int hi, const auto& before) {  // the first i in lo .. hi not `before`
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (before(mid)) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    };
    const int first = bisect(0, n, [&](int i) { return falling ? a(i) > support.to : a(i) < support.from; });
    const int end = bisect(first, n, [&](int i) { return support.holds(a(i)); });
    return {first, end - first};
}

// The ordinates of the line `view` at the abscissae x (rising) into the run of y the support holds
// (the entries outside it are left as they are: 0 in a buffer kept as the tables keep theirs).
// Returns the range of the nonzero entries of y, looked for in the interpolated run only.
NonzeroRange ordinates_within(const LineTable& view, const Support& support, std::span<const float> x,
                              std::span<float> y) {
    const PointRun run = run_within(static_cast<int>(x.size()), [&x](int i) { return x[at(i)]; }, support, false);
    if (run.count <= 0) return {};
    const std::span<float> values = y.subspan(at(run.first), at(run.count));
    interpolate_ordinates(view, 0, 0, x.subspan(at(run.first), at(run.count)), values);
    NonzeroRange r = nonzero_range(values);
    if (r.first <= r.last) r = {r.first + run.first, r.last + run.first};
    return r;
}

// The invariant of the tables' buffers, kept by prepare_line_grid and mirrored_line_grid: Y is 0
// and P is kPositivePoint outside the nonzero range of Y (only points of negative Y carry another
// flag). Readies Y and P for nG points: the old nonzero range cleared, the entries the buffers grow
// by 0 and kPositivePoint.
void clear_ordinates_and_flags(LineGridTables& t, int ng) {
    const NonzeroRange r = t.nonzero;
    if (r.first <= r.last && static_cast<std::size_t>(r.last) < t.y.size() && static_cast<std::size_t>(r.last) < t.flag.size()) {
        std::fill(t.y.begin() + r.first, t.y.begin() + r.last + 1, 0.0f);
        std::fill(t.flag.begin() + r.first, t.flag.begin() + r.last + 1, kPositivePoint);
    } else if (r.first <= r.last) {
        std::fill(t.y.begin(), t.y.end(), 0.0f);
        std::fill(t.flag.begin(), t.flag.end(), kPositivePoint);
    }
    t.y.resize(at(ng), 0.0f);
    t.flag.resize(at(ng), kPositivePoint);
    t.nonzero = {};
}

// The walk over the grid that builds B and P: the open negative run (start index, start
// abscissa, area so far) and the running total of the counted negative area.
class NegativeRuns {
public:
    NegativeRuns(LineGridTables& t, float threshold) : t_(t), threshold_(threshold) {}

    // Grid point i with Y(i) < 0. A run opens at i (at the line's start when i = 0, where the
    // line begins negative; else at the crossing inside (i - 1, i), the point i - 1 positive) or
    // grows by the trapezoid of (i - 1, i); B(i) is the total with the open run's area.
    void extend(int i) {
        const float y = t_.y[at(i)];
        if (!open_) {
            open_ = true;
            start_ = i;
            if (i == 0) {
                start_x_ = t_.x[0];
                area_ = 0;
            } else {
                const float u = t_.step * crossing_fraction(y, t_.y[at(i - 1)]);
                area_ = 0.5 * y * u;
                start_x_ = t_.x[at(i)] - u;
                t_.flag[at(i - 1)] = kPositivePoint;
            }
        } else {
            area_ += 0.5 * t_.step * (static_cast<double>(t_.y[at(i - 1)]) + y);
        }
        t_.negative[at(i)] = to_float(total_ + area_);
    }

    // Grid point i with Y(i) >= 0: the open run (points start .. i - 1) ends at the crossing inside
    // (i - 1, i); B(i) is the running total.
    void close_at(int i) {
        if (open_) {
            const float q = t_.y[at(i - 1)], y = t_.y[at(i)];
            const float u = t_.step * crossing_fraction(y, q);
            close(i - 1, t_.x[at(i)] - u, 0.5 * q * (t_.step - u));
        }
        t_.negative[at(i)] = to_float(total_);
    }

    // The run still open at the last grid point ends there: no length or area beyond the line.
    void close_at_end() {
        if (open_) close(t_.points() - 1, t_.x.back(), 0.0);
    }

    float total() const { return to_float(total_); }

private:
    // The run of points start .. last, ending at abscissa `end_x`, with `tail` the area between the
    // last point and the end: counted when at least the threshold long, else flagged uncounted with B
    // flat across it.
    void close(int last, float end_x, double tail) {
        const bool counted = end_x - start_x_ >= threshold_;
        if (counted) total_ += area_ + tail;
        for (int j = start_; j <= last; ++j) {
            t_.flag[at(j)] = counted ? kCountedNegative : kUncountedNegative;
            if (!counted) t_.negative[at(j)] = to_float(total_);
        }
        open_ = false;
        area_ = 0;
    }

    LineGridTables& t_;
    float threshold_;
    bool open_ = false;
    int start_ = 0;
    float start_x_ = 0;
    double area_ = 0, total_ = 0;
};

// The grid points a walk over Y must visit: from the first nonzero Y to the point after the last
// (empty when Y is 0 throughout). Outside them every interval lies between two zero ordinates,
// flagged positive, which adds nothing to A or B: the tables keep the value they had.
struct Walk {
    int first = 0, last = -1;
};
Walk nonzero_walk(const LineGridTables& t) {
    const NonzeroRange r = t.nonzero;
    return r.first <= r.last ? Walk{r.first, std::min(r.last + 1, t.points() - 1)} : Walk{};
}

// The entries of a table after the walk keep its last value.
void hold_after(std::vector<float>& table, const Walk& walk) {
    if (walk.first <= walk.last) std::fill(table.begin() + walk.last + 1, table.end(), table[at(walk.last)]);
}

// A(i) from the flags and ordinates: the trapezoid of an interval between two positive points, the
// triangle from the crossing to the positive end of an interval with one, nothing else.
void positive_areas(LineGridTables& t, const Walk& walk) {
    const double h = 0.5 * t.step;
    double sum = 0;
    t.positive.resize(t.x.size());
    const int start = walk.first <= walk.last ? std::max(walk.first, 1) : t.points();
    std::fill(t.positive.begin(), t.positive.begin() + start, 0.0f);
    for (int i = start; i <= walk.last; ++i) {
        const float ya = t.y[at(i - 1)], yb = t.y[at(i)];
        const bool pa = t.flag[at(i - 1)] == kPositivePoint, pb = t.flag[at(i)] == kPositivePoint;
        if (pa && pb) {
            sum += h * (static_cast<double>(ya) + yb);
        } else if (pa || pb) {
            const float yp = pb ? yb : ya;
            const float diff = std::fabs(yb - ya);
            const double part = diff < kNoCrossing ? diff : std::min(h, h * std::fabs(yp) / diff);
            sum += static_cast<double>(yp) * part;
        }
        t.positive[at(i)] = to_float(sum);
    }
    hold_after(t.positive, walk);
}

}  // namespace

std::vector<float> extract_component(const LineTable& line, int p, int c) {
    std::vector<float> v;
    extract_component(line, p, c, v);
    return v;
}

void extract_component(const LineTable& line, int p, int c, std::vector<float>& v) {
    v.resize(static_cast<std::size_t>(line.points()));
    for (int i = 0; i < line.points(); ++i) {
        const float o = line.at(c, i, p);
        v[at(i)] = std::fabs(o) < kNegligibleOrdinate ? 0.0f : o;
    }
}

LineGridTables prepare_line_grid(std::span<const float> w, std::vector<float>& c, float xp, float pk, float step,
                                 float threshold) {
    LineGridTables t;
    prepare_line_grid(w, c, xp, pk, step, threshold, t);
    return t;
}

void prepare_line_grid(std::span<const float> w, std::vector<float>& c, float xp, float pk, float step,
                       float threshold, LineGridTables& t) {
    if (w.size() != c.size() || w.empty() || !(step > 0) || !(pk > 0))
        throw std::invalid_argument("prepare_line_grid: line, step or peak not usable");
    const int n = static_cast<int>(w.size());
    t.step = step;
    t.mirrored = false;
    // Zero points: interior ordinates negligible beside the peak, and the sign changes.
    t.zeros.clear();
    t.zeros.push_back(0);  // Gx(1), set once the grid is known
    for (int j = 1; j < n - 1; ++j) {
        const float cj = c[at(j)], cq = c[at(j - 1)];
        if (std::fabs(cj) / pk <= kZeroFraction) {
            c[at(j)] = 0;
            t.zeros.push_back(w[at(j)]);
        } else if (cj * cq < 0) {
            const float diff = std::fabs(cj - cq);
            t.zeros.push_back(diff < kNoCrossing ? w[at(j)] : w[at(j)] - (w[at(j)] - w[at(j - 1)]) * std::fabs(cj) / diff);
        }
    }
    const LineTable view = single_line(w, c);
    const GridLayout grid = grid_through(view, xp, step);
    const int ng = std::max(grid.samples, 1);
    clear_ordinates_and_flags(t, ng);
    t.x.resize(at(ng));
    t.negative.resize(at(ng));
    grid_abscissae(grid, step, t.x);
    t.nonzero = ordinates_within(view, nonzero_support(w, c), t.x, t.y);
    t.zeros.front() = t.x.front();
    t.zeros.push_back(t.x.back());
    const Walk walk = nonzero_walk(t);
    // Outside the walk every point is positive (the buffers' invariant) and B keeps its value: 0
    // before it (held after it); B(1) is 0 also when the walk starts there on a positive point (the
    // walk writes B from the second point on, or where a negative run opens).
    const int walk_start = walk.first <= walk.last ? walk.first : ng;
    std::fill(t.negative.begin(), t.negative.begin() + std::max(walk_start, 1), 0.0f);
    NegativeRuns runs(t, threshold);
    for (int i = walk.first; i <= walk.last; ++i) {
        if (t.y[at(i)] < 0) {
            runs.extend(i);
        } else {
            t.flag[at(i)] = kPositivePoint;
            if (i > 0) runs.close_at(i);
        }
    }
    runs.close_at_end();
    hold_after(t.negative, walk);
    t.negative_total = runs.total();
    positive_areas(t, walk);
}

LineGridTables mirrored_line_grid(const LineGridTables& t, float wn) {
    LineGridTables m;
    mirrored_line_grid(t, wn, m);
    return m;
}

void mirrored_line_grid(const LineGridTables& t, float wn, LineGridTables& m) {
    if (&t == &m) throw std::invalid_argument("mirrored_line_grid: the mirror must be other tables");
    const int n = t.points(), last = n - 1;
    m.step = t.step;
    m.negative_total = t.negative_total;
    m.mirrored = !t.mirrored;
    reversed_copy(t.x, m.x, ReverseMode::MirrorReference, wn);
    reversed_copy(t.zeros, m.zeros, ReverseMode::MirrorReference, wn);
    // Y and P: reversed within the nonzero range of Y, 0 and positive outside it (the invariant).
    clear_ordinates_and_flags(m, n);
    const NonzeroRange r = t.nonzero;
    const auto stretch = [](auto& v, int from, int to) { return std::span(v).subspan(at(from), at(to - from + 1)); };
    if (r.first <= r.last) {
        m.nonzero = {last - r.last, last - r.first};
        reversed_copy(stretch(t.y, r.first, r.last), stretch(m.y, m.nonzero.first, m.nonzero.last));
        reversed_copy(stretch(t.flag, r.first, r.last), stretch(m.flag, m.nonzero.first, m.nonzero.last));
    }
    // A and B vary only from the point before the nonzero range of Y to the point after it: before,
    // they hold their first entry, after it their last. Entry i of the mirror is (the last entry) -
    // (entry n - 1 - i), the constant parts from the constants.
    const int lo = r.first <= r.last ? std::max(r.first - 1, 0) : n, hi = r.first <= r.last ? std::min(r.last + 1, last) : n - 1;
    for (auto [table, mirror] : {std::pair{&t.positive, &m.positive}, std::pair{&t.negative, &m.negative}}) {
        mirror->resize(at(n));
        if (n == 0) continue;
        const float end = table->back();
        std::fill(mirror->begin(), mirror->begin() + (last - hi), end - end);
        if (lo <= hi)
            reversed_copy(stretch(std::as_const(*table), lo, hi), stretch(*mirror, last - hi, last - lo),
                          ReverseMode::MirrorReference, end);
        std::fill(mirror->begin() + (last - lo) + 1, mirror->end(), end - table->front());
    }
}

void mirror_line_grid(LineGridTables& t, float wn) { t = mirrored_line_grid(t, wn); }

NonzeroRange nonzero_range(std::span<const float> v) {
    NonzeroRange r;
    const auto nonzero = [](float x) { return x != 0.0f; };
    const auto first = std::find_if(v.begin(), v.end(), nonzero);
    if (first == v.end()) return r;
    r.first = static_cast<int>(first - v.begin());
    r.last = static_cast<int>(std::find_if(v.rbegin(), v.rend(), nonzero).base() - v.begin()) - 1;
    return r;
}

GridLineValues values_on_grid(const LineGridTables& t, std::span<const float> w, std::span<const float> c) {
    GridLineValues v;
    std::vector<float> x;
    values_on_grid(t, w, c, v, x);
    return v;
}

void values_on_grid(const LineGridTables& t, std::span<const float> w, std::span<const float> c, GridLineValues& v,
                    std::vector<float>& abscissae) {
    const LineTable view = single_line(w, c);
    const float wn = w.empty() ? 0.0f : w.back();
    // The values left by the call before are 0 outside their nonzero range: only that range is
    // cleared, and entries the buffer grows by are 0.
    if (v.nonzero.first <= v.nonzero.last && static_cast<std::size_t>(v.nonzero.last) < v.values.size())
        std::fill(v.values.begin() + v.nonzero.first, v.values.begin() + v.nonzero.last + 1, 0.0f);
    v.values.resize(t.x.size());
    v.nonzero = {};
    // The grid abscissae in the line's orientation are monotone (falling on a mirrored grid): only the
    // run of points within the line's nonzero support is sampled.
    const auto abscissa = [&](int i) { return t.mirrored ? wn - t.x[at(i)] : t.x[at(i)]; };
    const PointRun run = run_within(t.points(), abscissa, nonzero_support(w, c), t.mirrored);
    const int from = run.first, count = run.count;
    if (count <= 0) return;
    abscissae.resize(at(count));
    const float* gx = t.x.data() + from;
    if (t.mirrored) {
        for (int i = 0; i < count; ++i) abscissae[at(i)] = wn - gx[i];
    } else {
        std::copy(gx, gx + count, abscissae.begin());
    }
    const std::span<float> values = std::span<float>(v.values).subspan(at(from), at(count));
    interpolate_ordinates(view, 0, 0, std::span<const float>(abscissae.data(), at(count)), values);
    const NonzeroRange r = nonzero_range(values);
    if (r.first <= r.last) v.nonzero = {r.first + from, r.last + from};
}

}  // namespace varl::live
