#include "analysis/live/line_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace varl::live {
namespace {

// A loaded length beyond which the grid step doubles (m).
constexpr float kLongLine = 250.0f;
// Room beyond the line's ends for the axles of a vehicle standing partly off it (m), with the
// guard that keeps a whole number of steps from being counted short.
constexpr float kBeyondEnds = 8.0f, kBeyondEndsGuard = 7.995f;
// The spacing of vehicles that sizes the vehicle lists (m).
constexpr float kVehicleSpacing = 19.0f;
// An abscissa this close to an end of the line takes the end's ordinate (m).
constexpr float kEndTolerance = 0.001f;
// An anchor this close above a grid point lies on it (m).
constexpr float kGridTolerance = 0.02f;

}  // namespace

LineGrid line_grid(float loaded_length) {
    if (!(loaded_length >= 0 && loaded_length <= kMaxLoadedLength))
        throw std::invalid_argument("line_grid: loaded length outside 0 .. " + std::to_string(kMaxLoadedLength));
    LineGrid g;
    g.step = loaded_length > kLongLine ? 0.2f : 0.1f;
    const float reach = loaded_length + kBeyondEnds;
    const int c1 = static_cast<int>(reach / g.step);
    g.sample_entries = static_cast<float>(c1 + 1) * g.step < loaded_length + kBeyondEndsGuard ? c1 + 2 : c1 + 1;
    const int c2 = static_cast<int>(reach / kVehicleSpacing);
    g.vehicle_slots = kVehicleSpacing * static_cast<float>(c2) < loaded_length + kBeyondEndsGuard ? c2 + 1 : c2;
    return g;
}

int whole_steps(float d, float s) {
    return static_cast<int>(d / s + 1e-5f);
}

namespace {

// Component c of lane p of a line: its ordinates O(i) at o[i x stride].
struct ComponentLine {
    std::span<const float> w;
    const float* o = nullptr;
    std::size_t stride = 1;

    ComponentLine(const LineTable& line, int p, int c) : w(line.w), stride(static_cast<std::size_t>(line.components)) {
        if (!w.empty()) o = &line.ordinates[static_cast<std::size_t>(c) + stride * w.size() * static_cast<std::size_t>(p)];
    }
    float at(int i) const { return o[stride * static_cast<std::size_t>(i)]; }
    int points() const { return static_cast<int>(w.size()); }

    // The ordinate at x at an end of the line (within the end tolerance) or outside it: true with
    // the value, false when x lies inside, on a segment.
    bool end_or_outside(float x, float& value) const {
        const int n = points();
        value = 0.0f;
        if (n < 1) return true;
        if (std::fabs(w[0] - x) <= kEndTolerance) {
            value = at(0);
            return true;
        }
        if (std::fabs(x - w[static_cast<std::size_t>(n - 1)]) <= kEndTolerance) {
            value = at(n - 1);
            return true;
        }
        return x < w[0] || x > w[static_cast<std::size_t>(n - 1)];
    }

    // The ordinate at x on the segment W(i - 1) < x <= W(i).
    float on_segment(int i, float x) const {
        const float w0 = w[static_cast<std::size_t>(i - 1)], w1 = w[static_cast<std::size_t>(i)];
        const float o0 = at(i - 1), o1 = at(i);
        return o0 + (x - w0) * (o1 - o0) / (w1 - w0);
    }

    // on_segment at each of the abscissae x (all on the segment) into out, four lanes at a time:
    // each lane takes the same operations in the same order as on_segment.
    void on_segment_run(int i, std::span<const float> x, std::span<float> out) const {
        using Four = float __attribute__((vector_size(16)));
        const float w0 = w[static_cast<std::size_t>(i - 1)], w1 = w[static_cast<std::size_t>(i)];
        const float o0 = at(i - 1), o1 = at(i);
        const float rise = o1 - o0, run = w1 - w0;
        std::size_t j = 0;
        for (; j + 4 <= x.size(); j += 4) {
            Four xs;
            std::memcpy(&xs, &x[j], sizeof xs);
            const Four v = o0 + (xs - w0) * rise / run;
            std::memcpy(&out[j], &v, sizeof v);
        }
        for (; j < x.size(); ++j) out[j] = o0 + (x[j] - w0) * rise / run;
    }

    // The ordinate at x, the first W(i) >= x past the first point walked to from `cursor`.
    float value(float x, int& cursor) const {
        float v = 0.0f;
        if (end_or_outside(x, v)) return v;
        const int last = points() - 1;
        int i = std::clamp(cursor, 1, last);
        while (i < last && w[static_cast<std::size_t>(i)] < x) ++i;
        while (i > 1 && w[static_cast<std::size_t>(i - 1)] >= x) --i;
        cursor = i;
        return on_segment(i, x);
    }
};

// The first index e >= from at which x leaves the open segment (lo, hi) or comes within the end
// tolerance of the line's start w0 (x.size() when it does not): the abscissae on one segment after
// a sampled one (x[from - 1], inside it). Along abscissae that rise or fall those that stay come
// first, so the end is guessed from the spacing of the last two (a grid's points leave the segment
// where its step says) and then checked on both sides: the first abscissa that leaves, whatever the
// spacing.
std::size_t segment_run_end(std::span<const float> x, std::size_t from, float lo, float hi, float w0) {
    const auto stays = [&](std::size_t e) {
        const float v = x[e];
        return v > lo && v < hi && std::fabs(w0 - v) > kEndTolerance;
    };
    const std::size_t n = x.size();
    if (from >= n || !stays(from)) return from;
    std::size_t e = from + 1;
    const float step = x[from] - x[from - 1];
    const float steps = (step > 0 ? hi - x[from] : x[from] - lo) / std::fabs(step);
    if (steps >= 1 && steps < static_cast<float>(n)) e = std::min(n, e + static_cast<std::size_t>(steps) - 1);
    while (e > from + 1 && !stays(e - 1)) --e;
    while (e < n && stays(e)) ++e;
    return e;
}

}  // namespace

float interpolate_ordinate(const LineTable& line, int p, int c, float x) {
    const ComponentLine l(line, p, c);
    float value = 0.0f;
    if (l.end_or_outside(x, value)) return value;
    // The first i with W(i - 1) < x <= W(i): the first W(i) >= x, past the first point.
    const int i = static_cast<int>(std::lower_bound(l.w.begin() + 1, l.w.end(), x) - l.w.begin());
    return l.on_segment(i, x);
}

float interpolate_ordinate(const LineTable& line, int p, int c, float x, int& cursor) {
    return ComponentLine(line, p, c).value(x, cursor);
}

void interpolate_ordinates(const LineTable& line, int p, int c, std::span<const float> x, std::span<float> out) {
    if (out.size() < x.size()) throw std::invalid_argument("interpolate_ordinates: fewer places for the values than abscissae");
    const ComponentLine l(line, p, c);
    int cursor = 1;
    for (std::size_t k = 0; k < x.size();) {
        const float xk = x[k];
        out[k] = l.value(xk, cursor);
        if (l.o == nullptr || std::fabs(l.w[0] - xk) <= kEndTolerance || xk < l.w[0] || xk >= l.w.back() - kEndTolerance) {
            ++k;
            continue;
        }
        // The abscissae after it on the same segment W(i - 1) < x <= W(i), away from the line's
        // ends, take the same segment's formula, four at a time.
        const std::size_t i = static_cast<std::size_t>(cursor);
        const float lo = l.w[i - 1], hi = std::min(l.w[i], l.w.back() - kEndTolerance);
        const std::size_t e = segment_run_end(x, k + 1, lo, hi, l.w[0]);
        l.on_segment_run(cursor, x.subspan(k + 1, e - k - 1), out.subspan(k + 1, e - k - 1));
        k = e;
    }
}

int positive_peak(const LineTable& line, int p, int c) {
    int peak = -1;
    float top = 0;
    for (int i = 0; i < line.points(); ++i)
        if (line.at(c, i, p) > top) {
            top = line.at(c, i, p);
            peak = i;
        }
    return peak;
}

double axle_sum(const LineTable& line, int p, int c, std::span<const Axle> axles) {
    int cursor = 1;
    double sum = 0;
    for (const Axle& a : axles) sum += static_cast<double>(a.load) * interpolate_ordinate(line, p, c, a.x, cursor);
    return sum;
}

GridLayout grid_through(const LineTable& line, float xa, float s) {
    if (s <= 0) throw std::invalid_argument("grid_through: step not positive");
    const float wn = line.points() > 0 ? line.w.back() : 0.0f;
    const int e = static_cast<int>(xa / s);
    const bool from_below = s * static_cast<float>(e) >= xa - kGridTolerance;
    GridLayout out;
    out.offset = from_below ? xa - s * static_cast<float>(e) : xa - s * static_cast<float>(e + 1);
    int q = static_cast<int>((wn - xa) / s);
    if (!(s * static_cast<float>(q) >= wn - xa - kGridTolerance)) ++q;
    out.samples = std::max(0, e - (from_below ? 1 : 0) + q + 2);
    return out;
}

void grid_abscissae(const GridLayout& grid, float s, std::span<float> x) {
    using Four = float __attribute__((vector_size(16)));
    std::size_t i = 0;
    for (; i + 4 <= x.size(); i += 4) {
        const float f = static_cast<float>(i);  // exact: a grid has far fewer than 2^24 points
        const Four index = {f, f + 1, f + 2, f + 3};
        const Four v = grid.offset + s * index;
        std::memcpy(&x[i], &v, sizeof v);
    }
    for (; i < x.size(); ++i) x[i] = grid_abscissa(grid, s, static_cast<int>(i));
}

GridSamples sample_on_grid(const LineTable& line, int p, int c, float xa, float s, int zero_entries,
                           std::vector<float>& v, int first, int last) {
    if (s <= 0 || zero_entries < 0) throw std::invalid_argument("sample_on_grid: step or zero entries not positive");
    const GridLayout grid = grid_through(line, xa, s);
    const int l = grid.samples;
    GridSamples out;
    out.offset = grid.offset;
    out.count = l + 2 * zero_entries;
    v.assign(static_cast<std::size_t>(out.count), 0.0f);
    int cursor = 1;
    for (int i = std::max(0, first); i < l && i <= last; ++i)
        v[static_cast<std::size_t>(zero_entries + i)] =
            interpolate_ordinate(line, p, c, grid_abscissa(grid, s, i), cursor);
    return out;
}

namespace {

// The base from which a reversed list's entries are measured: its new first entry (`first`) or the
// reference.
template <class T>
T mirror_base(ReverseMode mode, T first, T reference) {
    return mode == ReverseMode::MirrorFirst ? first : reference;
}

template <class T>
void reverse_list(std::span<T> v, ReverseMode mode, T reference) {
    std::reverse(v.begin(), v.end());
    if (mode == ReverseMode::Plain || v.empty()) return;
    const T r = mirror_base(mode, v.front(), reference);
    for (T& x : v) x = r - x;
}

// Four entries of a list of 4-byte values as one vector.
template <class T>
struct FourOf;
template <>
struct FourOf<float> {
    using type = float __attribute__((vector_size(16)));
};
template <>
struct FourOf<int> {
    using type = int __attribute__((vector_size(16)));
};

// out(i) = in(n - 1 - i), then by mode, with r the base (mirror_base); out as long as in. Four
// entries at a time: the four read before them, reversed, each taken as alone.
template <class T>
void reversed_into(std::span<const T> in, std::span<T> out, ReverseMode mode, T r) {
    const std::size_t n = in.size();
    std::size_t i = 0;
    using Four = typename FourOf<T>::type;
    for (; i + 4 <= n; i += 4) {
        Four v;
        std::memcpy(&v, &in[n - 4 - i], sizeof v);
        v = __builtin_shufflevector(v, v, 3, 2, 1, 0);
        if (mode != ReverseMode::Plain) v = r - v;
        std::memcpy(&out[i], &v, sizeof v);
    }
    for (; i < n; ++i) out[i] = mode == ReverseMode::Plain ? in[n - 1 - i] : r - in[n - 1 - i];
}

template <class T>
void reversed_list(std::span<const T> in, std::vector<T>& out, ReverseMode mode, T reference) {
    out.resize(in.size());
    if (in.empty()) return;
    reversed_into(in, std::span<T>(out), mode, mode == ReverseMode::Plain ? T{} : mirror_base(mode, in.back(), reference));
}

}  // namespace

void reverse_values(std::span<float> v, ReverseMode mode, float reference) { reverse_list(v, mode, reference); }
void reverse_values(std::span<int> v, ReverseMode mode, int reference) { reverse_list(v, mode, reference); }
void reversed_copy(std::span<const float> in, std::vector<float>& out, ReverseMode mode, float reference) {
    reversed_list(in, out, mode, reference);
}
void reversed_copy(std::span<const int> in, std::vector<int>& out, ReverseMode mode, int reference) {
    reversed_list(in, out, mode, reference);
}
void reversed_copy(std::span<const float> in, std::span<float> out, ReverseMode mode, float reference) {
    if (mode == ReverseMode::MirrorFirst || out.size() != in.size())
        throw std::invalid_argument("reversed_copy: a stretch is copied plain or from a reference, into as many entries");
    reversed_into(in, out, mode, reference);
}
void reversed_copy(std::span<const int> in, std::span<int> out) {
    if (out.size() != in.size()) throw std::invalid_argument("reversed_copy: a stretch is copied into as many entries");
    reversed_into(in, out, ReverseMode::Plain, 0);
}

namespace {

// The segment rule of integrate_positive_parts for one segment of length dx (o0 and o1 the h4
// ordinates at its ends, c the sought component): what it adds to each component's sum s.
inline void add_segment(const float* o0, const float* o1, double dx, int c, int h4, double* s) {
    const double yq = o0[c], yp = o1[c];
    if (yq >= 0 && yp >= 0) {
        for (int a = 0; a < h4; ++a) s[a] += (static_cast<double>(o0[a]) + o1[a]) * dx * 0.5;
    } else if (yq >= 0 || yp >= 0) {
        // One end positive (or 0), the other negative: the zero of c lies d from W(i - 1).
        const double d = dx * yq / (yq - yp);
        const bool right_positive = yp >= 0;
        const double loaded = right_positive ? dx - d : d;
        const float* end = right_positive ? o1 : o0;
        for (int a = 0; a < h4; ++a) {
            const double u0 = o0[a], u1 = o1[a];
            const double at_zero = a == c ? 0.0 : u0 + (u1 - u0) * d / dx;
            s[a] += (at_zero + end[a]) * loaded * 0.5;
        }
    }
}

// The same for the seven components of a force, displacement or reaction line, with the sums held
// in registers over the segments and the components of a segment added two at a time: each
// component's sum takes the same operations in the same order as add_segment gives it (the two
// lanes of a vector are two separate IEEE operations).
constexpr int kSevenComponents = 7;
void integrate_seven(const float* w, const float* o, int c, int first, int last, double* sums) {
    using Two = double __attribute__((vector_size(16)));
    constexpr int h4 = kSevenComponents;
    Two s01 = {sums[0], sums[1]}, s23 = {sums[2], sums[3]}, s45 = {sums[4], sums[5]};
    double s6 = sums[6];
    for (int i = first; i <= last; ++i) {
        const double dx = static_cast<double>(w[i]) - w[i - 1];
        if (!(dx > 0)) continue;  // a doubled point: no length to load (and no zero to place)
        const float* o0 = o + static_cast<std::ptrdiff_t>(h4) * (i - 1);
        const float* o1 = o0 + h4;
        const double yq = o0[c], yp = o1[c];
        if (yq >= 0 && yp >= 0) {
            const auto pair = [&](int a) {
                const Two u0 = {o0[a], o0[a + 1]}, u1 = {o1[a], o1[a + 1]};
                return (u0 + u1) * dx * 0.5;
            };
            s01 += pair(0);
            s23 += pair(2);
            s45 += pair(4);
            s6 += (static_cast<double>(o0[6]) + o1[6]) * dx * 0.5;
        } else if (yq >= 0 || yp >= 0) {
            // One end positive (or 0), the other negative: the zero of c lies d from W(i - 1).
            const double d = dx * yq / (yq - yp);
            const bool right_positive = yp >= 0;
            const double loaded = right_positive ? dx - d : d;
            const float* end = right_positive ? o1 : o0;
            const auto pair = [&](int a) {
                const Two u0 = {o0[a], o0[a + 1]}, u1 = {o1[a], o1[a + 1]}, e = {end[a], end[a + 1]};
                Two at_zero = u0 + (u1 - u0) * d / dx;
                if (c == a) at_zero[0] = 0.0;
                if (c == a + 1) at_zero[1] = 0.0;
                return (at_zero + e) * loaded * 0.5;
            };
            s01 += pair(0);
            s23 += pair(2);
            s45 += pair(4);
            const double u0 = o0[6], u1 = o1[6];
            const double at_zero = c == 6 ? 0.0 : u0 + (u1 - u0) * d / dx;
            s6 += (at_zero + end[6]) * loaded * 0.5;
        }
    }
    sums[0] = s01[0], sums[1] = s01[1], sums[2] = s23[0], sums[3] = s23[1], sums[4] = s45[0], sums[5] = s45[1];
    sums[6] = s6;
}

}  // namespace

void integrate_positive_parts(const LineTable& line, int p, int c, int first, int last, std::span<double> sums) {
    const int h4 = line.components;
    if (first < 1 || last > line.points() - 1 || sums.size() < static_cast<std::size_t>(h4))
        throw std::invalid_argument("integrate_positive_parts: segments outside the line or sums too short");
    if (first > last) return;
    const float* w = line.w.data();
    const float* o = line.lane(p).data();
    if (h4 == kSevenComponents) {
        integrate_seven(w, o, c, first, last, sums.data());
        return;
    }
    for (int i = first; i <= last; ++i) {
        const double dx = static_cast<double>(w[i]) - w[i - 1];
        if (!(dx > 0)) continue;  // a doubled point: no length to load (and no zero to place)
        const float* o0 = o + static_cast<std::ptrdiff_t>(h4) * (i - 1);
        add_segment(o0, o0 + h4, dx, c, h4, sums.data());
    }
}

}  // namespace varl::live
