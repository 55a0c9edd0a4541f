// What the loading routines share: the step of the run's sampling grid and the sizes of their work
// lists, the ordinate of a component at any abscissa, the samples of a component on a grid of the
// step through a chosen abscissa, the reversal of a sample list (the opposite travel direction on
// the same samples) and the integral of a uniform load on the positive parts of a line.
//
// Lengths in m; the grid arithmetic is done in float as the files hold 4-byte reals, with the
// guards stated at each routine, so that a length that is a whole number of steps in decimal
// counts as one (1.5 m is 15 steps of 0.1, not 14).
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "analysis/live/line_table.h"

namespace varl::live {

// The sampling grid of a line of loaded length L = W(N):
//   step s = 0.2 when L > 250, else 0.1;
//   sample entries k_s: c1 = trunc((L + 8) / s), k_s = c1 + 1, or c1 + 2 when (c1 + 1) s < L + 7.995
//     (room for the samples of the line and 8 m of a vehicle beyond its ends);
//   vehicle slots m_19: c2 = trunc((L + 8) / 19), m_19 = c2, or c2 + 1 when 19 c2 < L + 7.995
//     (the most vehicles of 19 m spacing on the line).
// The longest loaded length the grid counts can hold (m); a longer line is refused by the run.
inline constexpr float kMaxLoadedLength = 100000.0f;
struct LineGrid {
    float step = 0.1f;
    int sample_entries = 0;
    int vehicle_slots = 0;
};
// Throws std::invalid_argument for a length outside 0 .. kMaxLoadedLength.
LineGrid line_grid(float loaded_length);

// The whole number of grid steps in a length d: trunc(d / s + 1e-5), so that a length meant as a
// whole number of steps is not cut by the rounding of d / s.
int whole_steps(float d, float s);

// Ordinate of component c (0-based) of lane p (0-based) at abscissa x:
//  - O(c, 1) when |x - W(1)| <= 0.001, else O(c, N) when |x - W(N)| <= 0.001;
//  - 0 outside W(1) .. W(N);
//  - otherwise linear between W(i - 1) and W(i) for the first i with W(i - 1) < x <= W(i): at a
//    point doubled beside a jump (W(m + 1) = W(m) + 0.01) an x between the two interpolates across
//    the jump and x = W(m) gives the value on the left. Found by bisection (O(log N)).
float interpolate_ordinate(const LineTable& line, int p, int c, float x);
// The same value with a cursor: the search for i starts at `cursor` (a point index kept by the
// caller between calls, any value at first) and walks from there, which for abscissae asked for
// near one another costs O(1) each instead of the bisection's O(log N). `cursor` is left at i.
float interpolate_ordinate(const LineTable& line, int p, int c, float x, int& cursor);
// The same values at each of the abscissae x into out[k] (out at least as long as x): one pass
// with one cursor, for abscissae that rise or fall (a grid read either way).
void interpolate_ordinates(const LineTable& line, int p, int c, std::span<const float> x, std::span<float> out);

// The first point (0-based) of the largest positive ordinate of component c of lane p: the peak a
// vehicle is placed about; -1 when no ordinate is positive.
int positive_peak(const LineTable& line, int p, int c);

// An axle of a vehicle: its load (kN) and its abscissa (m, relative to W(1)).
struct Axle {
    float load = 0;
    float x = 0;
};
// The value of component c of lane p under point loads: the sum of each load times the ordinate at
// its abscissa (interpolate_ordinate: 0 off the line), in double. The axles are best given in
// order along the line (the ordinates are found with one cursor).
double axle_sum(const LineTable& line, int p, int c, std::span<const Axle> axles);

// Samples of component c of lane p on the grid of step s through the anchor abscissa xa, with
// `zero_entries` entries of 0 before and after them:
//  1. e = trunc(xa / s); the anchor lies on a grid point from below when s e >= xa - 0.02, and the
//     grid offset is g = xa - s e, else g = xa - s (e + 1): the grid points are g + s i, the anchor
//     is one of them and g lies in (-s, 0.02];
//  2. q = trunc((W(N) - xa) / s), plus 1 unless s q >= W(N) - xa - 0.02: the last grid point is
//     xa + s q; the number of samples is l = e - (1 when from below, else 0) + q + 2;
//  3. sample i (i = 0..l - 1) is interpolate_ordinate at g + s i, stored at v[zero_entries + i];
//  4. v[0 .. zero_entries - 1] and the zero_entries entries after the samples are 0.
// `v` is resized to count = l + 2 zero_entries (only zeros when l <= 0). Only the samples
// first .. last (0-based sample indices) are taken when a loader reads no others; the rest are 0.
struct GridSamples {
    float offset = 0;  // g: entry zero_entries + i stands for the abscissa g + s i
    int count = 0;     // nV, entries in v
};
// Steps 1 and 2 alone: the grid through the anchor xa over the line, its offset g and its number
// of samples l; sample i (0 <= i < l) stands for the abscissa g + s i (grid_abscissa), where a
// loader that needs only some samples takes interpolate_ordinate.
struct GridLayout {
    float offset = 0;  // g
    int samples = 0;   // l (0 when the line has no abscissa on the grid)
};
GridLayout grid_through(const LineTable& line, float xa, float s);
inline float grid_abscissa(const GridLayout& grid, float s, int i) { return grid.offset + s * static_cast<float>(i); }
// grid_abscissa of every point i = 0 .. x.size() - 1 into x[i] (four at a time, each as alone).
void grid_abscissae(const GridLayout& grid, float s, std::span<float> x);
GridSamples sample_on_grid(const LineTable& line, int p, int c, float xa, float s, int zero_entries,
                           std::vector<float>& v, int first = 0, int last = std::numeric_limits<int>::max());

// Reverses v in place; then by mode: Plain nothing more; MirrorFirst every entry becomes
// (the new first entry) - entry; MirrorReference every entry becomes reference - entry.
enum class ReverseMode { Plain = 0, MirrorFirst = 2, MirrorReference = 1 };
void reverse_values(std::span<float> v, ReverseMode mode = ReverseMode::Plain, float reference = 0);
// The same for a list of integers (sign flags, indices).
void reverse_values(std::span<int> v, ReverseMode mode = ReverseMode::Plain, int reference = 0);
// The same rule from `in` into `out` (resized to it) in one pass: out(i) from in(n - 1 - i), so a
// reversed copy costs no copy and reversal one after the other.
void reversed_copy(std::span<const float> in, std::vector<float>& out, ReverseMode mode = ReverseMode::Plain,
                   float reference = 0);
void reversed_copy(std::span<const int> in, std::vector<int>& out, ReverseMode mode = ReverseMode::Plain,
                   int reference = 0);
// The same into `out` of in's size (a stretch of a longer list): Plain or MirrorReference.
void reversed_copy(std::span<const float> in, std::span<float> out, ReverseMode mode = ReverseMode::Plain,
                   float reference = 0);
void reversed_copy(std::span<const int> in, std::span<int> out);

// A sum kept in double as a 4-byte real: beyond the largest float it becomes an infinity of its
// sign (a plain conversion would be undefined there), which the result checks then refuse.
// Defined here, so that the loops that convert every grid entry take it inline.
inline float to_float(double v) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (v > kLargest) return std::numeric_limits<float>::infinity();
    if (v < -kLargest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// The integrals of a uniform load of unit intensity on the positive parts of component c (0-based)
// of lane p, over the segments [W(i - 1), W(i)] for i = first .. last (0-based point indices,
// 1 <= first, last <= N - 1), added into sums[a] for every component a (h4 entries):
//  - both ends of c >= 0: the trapezoid of a, (O(a, i - 1) + O(a, i)) dx / 2;
//  - a change of sign of c inside the segment: the zero lies d = dx yq / (yq - yp) from W(i - 1)
//    (yq, yp the ordinates of c at W(i - 1), W(i)); the positive end's part is loaded, with the
//    value of a at the zero taken linearly (0 for a = c itself);
//  - both < 0: nothing. A segment of zero length adds nothing.
void integrate_positive_parts(const LineTable& line, int p, int c, int first, int last, std::span<double> sums);

}  // namespace varl::live
