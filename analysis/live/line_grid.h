// The grid tables of one component of one lane of an influence line, on which the single-vehicle,
// railway and train loadings search: the line sampled on an equally spaced grid through its peak,
// the cumulative areas of its positive parts and of its counted negative runs, a sign flag per grid
// point and the zero points. A uniform load on a stretch of the grid is then the difference of two
// table entries.
//
// A negative run is a maximal sequence of grid points with Y < 0; its length is measured between
// the linear zero crossings at its ends (the line's start or end where it begins or ends negative).
// A run at least `threshold` long is counted: its points carry kCountedNegative and its area goes
// into the negative table; a shorter run carries kUncountedNegative and the negative table stays
// flat across it. Lengths in m; tables of 4-byte reals summed in double.
#pragma once

#include <span>
#include <vector>

#include "analysis/live/line_table.h"

namespace varl::live {

// Sign flags of the grid points.
inline constexpr int kPositivePoint = 1;       // Y >= 0
inline constexpr int kCountedNegative = -1;    // inside a negative run at least the threshold long
inline constexpr int kUncountedNegative = 0;   // inside a shorter negative run

// The first and last index of the nonzero entries of v (first > last when there is none): beyond
// them a line on the grid is 0 and adds nothing to any load on it.
struct NonzeroRange {
    int first = 0, last = -1;
};
NonzeroRange nonzero_range(std::span<const float> v);

struct LineGridTables {
    float step = 0;                 // sB
    std::vector<float> x;           // Gx(i): grid abscissae, relative to W(1)
    std::vector<float> y;           // Y(i): ordinate of the line at Gx(i)
    std::vector<float> positive;    // A(i): area of the positive parts from Gx(1) to Gx(i), A(1) = 0
    std::vector<float> negative;    // B(i): area (<= 0) of the counted negative runs from Gx(1) to Gx(i)
    std::vector<int> flag;          // P(i): kPositivePoint, kCountedNegative, kUncountedNegative
    std::vector<float> zeros;       // Z: Gx(1), the interior zero points of the line in order, Gx(nG)
    float negative_total = 0;       // the counted negative area of the whole line
    NonzeroRange nonzero;           // the nonzero entries of Y, found once when Y is sampled
    bool mirrored = false;          // the tables describe the line read from its end (mirror_line_grid)

    int points() const { return static_cast<int>(x.size()); }  // nG
};

// Component c of lane p of the line, every ordinate below 1e-8 in magnitude set to 0.
std::vector<float> extract_component(const LineTable& line, int p, int c);
// The same into v (its buffer kept).
void extract_component(const LineTable& line, int p, int c, std::vector<float>& v);

// The tables of the extracted line `c` (on the abscissae w) on the grid of step `step` through the
// peak abscissa xp (grid_through): interior ordinates at most 1e-6 of the peak ordinate pk in
// magnitude are set to 0 in c and are zero points; the negative runs shorter than `threshold` are
// not counted.
LineGridTables prepare_line_grid(std::span<const float> w, std::vector<float>& c, float xp, float pk, float step,
                                 float threshold);
// The same into t, whose buffers are kept (a search over many lines allocates and fills only what
// a longer grid adds); every entry is written once.
void prepare_line_grid(std::span<const float> w, std::vector<float>& c, float xp, float pk, float step,
                       float threshold, LineGridTables& t);

// The tables of the same line read from its other end (of last abscissa wn), made in one reversed
// pass over each table: entry i of the new tables from entry n - 1 - i of t, with Y and P as they
// are, Gx and Z measured from the end (wn - entry), A and B measured from the other end (the old
// last entry - entry, the new first entry being 0), the nonzero range of Y reflected. Applied twice
// it restores Gx, Y and P.
LineGridTables mirrored_line_grid(const LineGridTables& t, float wn);
// The same into m (not t), whose buffers are kept.
void mirrored_line_grid(const LineGridTables& t, float wn, LineGridTables& m);
// The same in place.
void mirror_line_grid(LineGridTables& t, float wn);

// The values of an extracted line (on abscissae w) at the grid abscissae of the tables, in their
// orientation (a mirrored grid point x stands at wn - x of the line), by interpolate_ordinate, with
// the range of their nonzero entries.
struct GridLineValues {
    std::vector<float> values;
    NonzeroRange nonzero;
};
GridLineValues values_on_grid(const LineGridTables& t, std::span<const float> w, std::span<const float> c);
// The same into v, with `abscissae` the room for the grid abscissae in the line's orientation; the
// buffers of both are kept. `v` is empty or as a call before left it (its values 0 outside its
// nonzero range): only the grid points within the line's nonzero support are written, and of the
// values before only their nonzero range is cleared.
void values_on_grid(const LineGridTables& t, std::span<const float> w, std::span<const float> c, GridLineValues& v,
                    std::vector<float>& abscissae);

}  // namespace varl::live
