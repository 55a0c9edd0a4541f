// Row generation of the table readers: linear runs, the curves that follow a reference column,
// blocks of repeated runs, the explicit progression and the linear runs of integer tables. Every
// row and column computed is checked against the table before it is written, a step that cannot
// be formed is an increment error, and a curve whose parameters do not define it is a reference
// error, so that nothing is written outside a table and no NaN or infinity enters one.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "analysis/input/checks.h"
#include "analysis/input/table_reader.h"
#include "common/gbk.h"

namespace varl::input {
namespace {

using Kind = TableError::Kind;

// Throws an IndexRange error that carries the value and both bounds, so the reader that catches it
// can report the range.
[[noreturn]] void index_error(std::int64_t value, std::int64_t low, std::int64_t high) {
    TableError e(Kind::IndexRange, "row or column " + std::to_string(value) + " outside " +
                                       std::to_string(low) + ".." + std::to_string(high));
    e.value = value;
    e.low = low;
    e.high = high;
    throw e;
}

[[noreturn]] void increment_error() {
    throw TableError(Kind::Increment, "the generation step does not fit the rows of the run");
}

// The reason is kept apart from the message as well, so a reporter can show it on its own.
[[noreturn]] void reference_error(const char* utf8_reason) {
    TableError e(Kind::Reference, std::string("the generation curve cannot be formed: ") + utf8_reason);
    e.reason = utf8_reason;
    throw e;
}

// The valid range is 1..high. A high of 0 or less makes every value fail.
void check_index(std::int64_t value, std::int64_t high) {
    if (value < 1 || value > high) index_error(value, 1, high);
}

// Writes a generated value; one that is not finite (an overflow) stops the run instead.
void put(const RealTable& t, int j, std::int64_t r, float v) {
    // Checks finiteness before the write, so an overflowed value becomes a reference error and
    // never enters the table.
    if (!std::isfinite(v)) reference_error("生成的数值溢出");
    t.at(j, static_cast<int>(r)) = v;
}

// The x value of row r for table column j: column min(j, ncol) of the reference table.
class ReferenceColumn {
  public:
    // An empty reference table is reported as an index error with the range 1..0. Columns beyond
    // the reference reuse its last column. rows_ is the smaller of nrow (a negative nrow counts as
    // 0) and the whole rows the storage holds; for example, nrow 10, ncol 3 and 25 values give 8
    // rows.
    ReferenceColumn(const ReferenceTable& ref, int j) : ref_(ref) {
        if (ref.ncol < 1) index_error(j, 1, 0);
        col_ = std::min(j, ref.ncol);
        rows_ = static_cast<std::int64_t>(
            std::min<std::size_t>(static_cast<std::size_t>(std::max(ref.nrow, 0)),
                                  ref.values.size() / static_cast<std::size_t>(ref.ncol)));
    }
    // Row-major, 1-based lookup: row r, column col_ is at (r-1)*ncol + col_-1. A row outside
    // 1..rows_ throws IndexRange.
    float operator()(std::int64_t r) const {
        check_index(r, rows_);
        return ref_.values[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ref_.ncol) +
                           static_cast<std::size_t>(col_ - 1)];
    }

  private:
    const ReferenceTable& ref_;
    int col_ = 1;
    std::int64_t rows_ = 0;
};

// Writes a generated integer; one that does not fit in 32 bits cannot be generated.
void store_int(const IntegerTable& t, int j, std::int64_t r, std::int64_t v) {
    // A value outside the 32-bit range is reported as an increment error, not wrapped.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        increment_error();
    }
    t.at(j, static_cast<int>(r)) = static_cast<std::int32_t>(v);
}

enum class Rule { Linear, Proportional, Parabola, Arc, Catenary, None };

// Every code below 10000 is linear, including 0 and negative codes. Above that, only the four
// exact codes select a curve, and any other code gives None.
Rule rule_of(int code) {
    if (code < 10000) return Rule::Linear;
    switch (code) {
        case 11111:
            return Rule::Proportional;
        case 22222:
            return Rule::Parabola;
        case 33333:
            return Rule::Arc;
        case 44444:
            return Rule::Catenary;
        default:
            return Rule::None;
    }
}

// The constants of one column's rule.
struct ColumnRule {
    Rule rule = Rule::None;
    float d = 0;                             // linear and proportional increment
    float c0 = 0, c1 = 0, c2 = 0;            // parabola
    float rho = 0, u = 0, v = 0, sigma = 1;  // arc
    float scale = 0, g = 0, half = 0;        // catenary
};

// The smallest reference-column difference, or chord length, that a curve accepts.
constexpr float kReferenceSpan = 1.0e-6f;

// The slope of y against the reference column. For example, y rising by 6 while x goes from 2 to 5
// gives 2.
float proportional_increment(float dvalue, float x1, float xe) {
    float dx = xe - x1;
    if (std::fabs(dx) < kReferenceSpan) reference_error("参考列在起点与终点的值相差不足1.0E-6");
    return dvalue / dx;
}

// asin of rise / distance of a chord, the ratio kept within [-1, 1] against rounding.
float chord_angle(float rise, float distance) {
    // Rounding can put rise/distance just past ±1, where asin would return NaN.
    return std::asin(std::clamp(rise / distance, -1.0f, 1.0f));
}

// Reads the column's values at the run's first, middle and end rows, and the matching reference x
// values. Linear runs use only the first and end rows: y1 0, ye 10 and nsteps 5 give d 2.
ColumnRule set_up_rule(const RealTable& t, const ReferenceTable& ref, const GenerationRun& run, int j,
                       int nsteps) {
    ColumnRule c;
    c.rule = rule_of(run.code);
    const float y1 = t.at(j, run.first_row);
    const float ye = t.at(j, run.end_row);
    const float dvalue = ye - y1;
    if (c.rule == Rule::Linear) {
        c.d = dvalue / static_cast<float>(nsteps);
        return c;
    }
    // A None rule returns before the reference is touched, so it needs no reference table.
    if (c.rule == Rule::None) return c;
    ReferenceColumn x(ref, j);
    const float x1 = x(run.first_row);
    const float xe = x(run.end_row);
    if (c.rule == Rule::Proportional) {
        c.d = proportional_increment(dvalue, x1, xe);
        return c;
    }
    // The middle row is read only by the parabola, arc and catenary.
    const float x2 = x(run.middle_row);
    const float y2 = t.at(j, run.middle_row);
    if (c.rule == Rule::Parabola) {
        if (std::fabs(x2 - x1) < kReferenceSpan || std::fabs(xe - x2) < kReferenceSpan ||
            std::fabs(xe - x1) < kReferenceSpan) {
            reference_error("抛物线的三个点中有两点的参考值相同");
        }
        // Cramer's rule on the columns (1, 1, 1), (x1, x2, x3), (x1^2, x2^2, x3^2).
        std::array<float, 9> m{1, 1, 1, x1, x2, xe, x1 * x1, x2 * x2, xe * xe};
        // A zero or non-finite determinant is rejected below, before any division.
        const float det = determinant_3x3(m);
        if (det == 0 || !std::isfinite(det)) reference_error("抛物线的三个点中有两点的参考值相同");
        float coef[3];
        // Replacing triple k of m with (y1, y2, ye) gives the numerator for coefficient k of y =
        // c0 + c1 x + c2 x². For example, the points (0,0), (1,1), (2,4) give det 2 and the
        // coefficients 0, 0, 1.
        for (int k = 0; k < 3; ++k) {
            std::array<float, 9> mk = m;
            mk[3 * k] = y1;
            mk[3 * k + 1] = y2;
            mk[3 * k + 2] = ye;
            coef[k] = determinant_3x3(mk) / det;
        }
        c.c0 = coef[0];
        c.c1 = coef[1];
        c.c2 = coef[2];
        return c;
    }
    if (c.rule == Rule::Arc) {
        // Chord lengths between the three points in the (x, y) plane. The negated test below also
        // rejects NaN.
        const float l13 = std::sqrt((xe - x1) * (xe - x1) + dvalue * dvalue);
        const float l12 = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
        const float l23 = std::sqrt((xe - x2) * (xe - x2) + (ye - y2) * (ye - y2));
        if (!(l13 >= kReferenceSpan && l12 >= kReferenceSpan && l23 >= kReferenceSpan)) {
            reference_error("圆弧的三个点中有两点重合");
        }
        const float th13 = chord_angle(dvalue, l13);
        const float th12 = chord_angle(y2 - y1, l12);
        const float th23 = chord_angle(ye - y2, l23);
        // phi is half the turn between the two half chords. h is then the arc's height over the
        // chord from the first point to the end point, and its sign follows that turn.
        const float phi = (th12 - th23) / 2;
        const float h = 0.5f * l13 * std::tan(phi);
        // A height below 1e-5 of the chord, or a NaN ratio, is treated as a straight line.
        if (!(std::fabs(h / l13) >= 1.0e-5f)) {
            // Nearly straight: proportional to the reference column.
            c.rule = Rule::Proportional;
            c.d = proportional_increment(dvalue, x1, xe);
            return c;
        }
        // The radius follows from the chord and the height, and (u, v) is the centre relative to
        // the first point. For the points (0,0), (1,1), (2,0): h 1, rho 1, u 1, v 0, sigma 1, so x
        // = 1 gives 0 + 0 + 1 = 1.
        c.rho = (l13 * l13 / 4 + h * h) / (2 * h);
        c.u = (xe - x1) / 2 + (c.rho - h) * std::sin(th13);
        c.v = dvalue / 2 - (c.rho - h) * std::cos(th13);
        // sigma selects the upper half of the circle when the centre lies at or below the first
        // point, and the lower half otherwise.
        c.sigma = c.v <= 0 ? 1.0f : -1.0f;
        if (!std::isfinite(c.rho) || !std::isfinite(c.u) || !std::isfinite(c.v)) {
            reference_error("圆弧无法通过给定的三个点");
        }
        return c;
    }
    // Catenary with its vertex at the middle row; k = cosh at the ends.
    const float k = run.middle_x;
    // The negated comparison also rejects NaN.
    if (!(k > 1.0f) || !std::isfinite(k)) reference_error("悬链线参数k应大于1");
    c.half = (xe - x1) / 2;
    if (std::fabs(c.half) < kReferenceSpan) reference_error("参考列在起点与终点的值相差不足1.0E-6");
    c.scale = (y2 - y1) / (k - 1);
    // g is acosh(k), so cosh(g) = k at x = ±half. With y1 0, y2 3 and k 4, scale is 1, and an end
    // whose x lies half a span from the middle row's x gives 3 - 1·(4 - 1) = 0.
    c.g = std::log(std::sqrt(k * k - 1) + k);
    if (!std::isfinite(c.scale) || !std::isfinite(c.g)) reference_error("悬链线参数k应大于1");
    return c;
}

}  // namespace

// Cofactor expansion along the first column of a row-major 3×3. A transposed layout gives the same
// value.
float determinant_3x3(std::span<const float, 9> m) {
    return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
           m[6] * (m[1] * m[5] - m[4] * m[2]);
}

// Non-finite values give 0. Adding 0.01 before truncation turns 2.999 into 3 and -12.995 into -13.
// Magnitudes of 2e9 or more are capped so the int cast cannot overflow.
int real_row_code(float x) {
    if (!std::isfinite(x)) return 0;
    const float magnitude = std::fabs(x) + 0.01f;
    const int code = magnitude >= 2.0e9f ? 2000000000 : static_cast<int>(magnitude);
    return x >= 0 ? code : -code;
}

// All three rows are checked even when the code is 0, which then writes nothing.
void generate_table_rows(RealTable t, const ReferenceTable& ref, const GenerationRun& run) {
    const std::int64_t nrow = t.nrow;
    const Rule rule = rule_of(run.code);
    check_index(run.first_row, nrow);
    check_index(run.end_row, nrow);
    check_index(run.middle_row, nrow);
    if (run.code == 0) return;

    // The row step and the number of steps of one block.
    const std::int64_t span = static_cast<std::int64_t>(run.end_row) - run.first_row;
    std::int64_t s = 1;
    // Linear runs step by the code, and the span must be a multiple of it. Rows 1 to 9 with code 2
    // give 4 steps, while code 3 is an error. A negative code with a negative span also works.
    if (rule == Rule::Linear) {
        s = run.code;
        if (span % s != 0) increment_error();
    }
    const std::int64_t nsteps = span / s;
    // The first and end rows being the same row, or a step pointing away from the end row, leaves
    // no steps.
    if (nsteps <= 0) increment_error();

    // Blocks: q further copies of the run, b rows apart, up to the bound row.
    std::int64_t q = 1;
    std::int64_t last_block = 0;
    if (run.block_step != 0) {
        check_index(run.bound_row, nrow);
        // The count is truncated. End 9, bound 29 and block step 10 give q 2, so blocks start at
        // first+10 and first+20.
        q = (static_cast<std::int64_t>(run.bound_row) - run.end_row) / run.block_step;
        if (q <= 0) increment_error();
        last_block = q;
    }

    for (int j = 1; j <= t.ncol; ++j) {
        // Each column's rule comes from its own first, middle and end values.
        const ColumnRule c = set_up_rule(t, ref, run, j, static_cast<int>(nsteps));
        // Only curves read the reference, so linear and None runs work without one.
        std::optional<ReferenceColumn> reference;
        if (c.rule != Rule::Linear && c.rule != Rule::None) reference.emplace(ref, j);
        for (std::int64_t i = 0; i <= last_block; ++i) {
            const std::int64_t start = run.first_row + i * run.block_step;
            check_index(start, nrow);
            if (i > 0) {
                // Block i starts at the first value plus i/q of the difference between the bound
                // and end rows. With that difference 10 and q 2, the first extra block adds 5 and
                // the second adds 10.
                const float shift = static_cast<float>(i) * (t.at(j, run.bound_row) - t.at(j, run.end_row));
                put(t, j, start, t.at(j, run.first_row) + shift / static_cast<float>(q));
            }
            if (c.rule == Rule::None) continue;  // no rule: only the blocks' first rows are set
            const float y_start = t.at(j, static_cast<int>(start));
            for (std::int64_t step = 1; step <= nsteps; ++step) {
                const std::int64_t r = start + step * s;
                check_index(r, nrow);
                float value = 0;
                if (c.rule == Rule::Linear) {
                    // Each row adds d to the row s before it, so the end row is rewritten by the
                    // accumulated value.
                    value = t.at(j, static_cast<int>(r - s)) + c.d;
                } else {
                    const ReferenceColumn& x = *reference;
                    switch (c.rule) {
                        case Rule::Proportional:
                            // Steps of 1: the slope times the reference difference between
                            // neighbouring rows.
                            value = t.at(j, static_cast<int>(r - 1)) + c.d * (x(r) - x(r - 1));
                            break;
                        case Rule::Parabola: {
                            // Moves the block's x back onto the first block's x, then shifts the
                            // curve by the block's starting value.
                            const float xr = x(r) - x(start) + x(run.first_row);
                            value = c.c2 * xr * xr + c.c1 * xr + c.c0 - t.at(j, run.first_row) + y_start;
                            break;
                        }
                        case Rule::Arc: {
                            const float dx = x(r) - x(start) - c.u;
                            float radicand = c.rho * c.rho - dx * dx;
                            // The tolerance is 1e-5 of rho².
                            if (radicand < 0) {
                                // Rounding at an end of the arc; beyond that the row lies off the arc.
                                if (radicand < -1.0e-5f * c.rho * c.rho)
                                    reference_error("该行超出圆弧的范围");
                                radicand = 0;
                            }
                            value = y_start + c.v + c.sigma * std::sqrt(radicand);
                            break;
                        }
                        case Rule::Catenary:
                            // The middle row's value minus the cosh rise, with x taken relative to
                            // the middle row and shifted into this block like the parabola's x.
                            value = t.at(j, run.middle_row) - t.at(j, run.first_row) + y_start -
                                    c.scale *
                                        (std::cosh(c.g *
                                                   (x(run.first_row) - x(run.middle_row) - x(start) + x(r)) /
                                                   c.half) -
                                         1);
                            break;
                        default:
                            break;
                    }
                }
                put(t, j, r, value);
            }
        }
    }
}

void apply_explicit_progression(RealTable t, const Progression& p) {
    const std::int64_t nrow = t.nrow;
    check_index(p.first_row, nrow);
    if (p.step == 0 || p.row_step == 0) increment_error();
    // Rows first, first+step, ... up to last. For example, first 2, last 8 and step 3 give (6+3)/3
    // = 3 rows: 2, 5 and 8.
    const std::int64_t nrows = (static_cast<std::int64_t>(p.last) - p.first_row + p.step) / p.step;
    const std::int64_t nrep = (static_cast<std::int64_t>(p.bound) - p.source) / p.row_step;
    // Repetitions always move down by |row_step|, whatever its sign.
    const std::int64_t rep_step = std::llabs(static_cast<long long>(p.row_step));
    for (int i = 1; i <= t.ncol; ++i) {
        std::int64_t target = i;
        // The groups are written in reverse order, each keeping its inner order. With ncol 6 and
        // group 2, columns 1, 2 go to 5, 6, and columns 5, 6 go to 1, 2.
        if (p.group > 0) {
            std::int64_t m5 = i % p.group;
            if (m5 == 0) m5 = p.group;
            target = static_cast<std::int64_t>(p.group) * (t.ncol / p.group - 1 - (i - 1) / p.group) + m5;
        }
        check_index(target, t.ncol);
        const int tc = static_cast<int>(target);
        check_index(p.source, nrow);
        const float source_value = t.at(i, p.source);
        // jj = 0 writes the target's first-row value back. With a source value of 1 and a target
        // value of 3, the rows get 3, 5 and 7.
        const float delta = t.at(tc, p.first_row) - source_value;
        for (std::int64_t jj = 0; jj < nrows; ++jj) {
            const std::int64_t a = p.first_row + jj * p.step;
            check_index(a, nrow);
            put(t, tc, a, source_value + static_cast<float>(jj + 1) * delta);
            for (std::int64_t k = 1; k <= nrep; ++k) {
                const std::int64_t src = p.source + k * p.row_step;
                const std::int64_t dst = a + k * rep_step;
                check_index(src, nrow);
                check_index(dst, nrow);
                // Each repetition adds factor times the source column's change from the source row
                // to the repeated source row.
                put(t, tc, dst,
                    t.at(tc, static_cast<int>(a)) +
                        static_cast<float>(p.factor) * (t.at(i, static_cast<int>(src)) - t.at(i, p.source)));
            }
        }
    }
}

// Marks each started or generated row in seen (1-based) when seen is long enough. A zero step
// returns after the two row checks.
void generate_integer_rows(IntegerTable t, std::span<std::uint8_t> seen, int first_row, int end_row,
                           int bound_row, int step, int block_step) {
    const std::int64_t nrow = t.nrow;
    check_index(first_row, nrow);
    check_index(end_row, nrow);
    if (step == 0) return;
    const std::int64_t span = static_cast<std::int64_t>(end_row) - first_row;
    if (span % step != 0) increment_error();
    const std::int64_t nsteps = span / step;
    if (nsteps <= 0) increment_error();
    std::int64_t q = 1;
    std::int64_t last_block = 0;
    if (block_step != 0) {
        check_index(bound_row, nrow);
        q = (static_cast<std::int64_t>(bound_row) - end_row) / block_step;
        if (q <= 0) increment_error();
        last_block = q;
    }
    for (int j = 1; j <= t.ncol; ++j) {
        const std::int64_t d_total = static_cast<std::int64_t>(t.at(j, end_row)) - t.at(j, first_row);
        // The total difference must split evenly. Values 1 and 10 give d 3 over 3 steps but are an
        // error over 4 steps.
        if (d_total % nsteps != 0) increment_error();
        const std::int64_t d = d_total / nsteps;
        for (std::int64_t i = 0; i <= last_block; ++i) {
            const std::int64_t start = first_row + i * block_step;
            check_index(start, nrow);
            if (i > 0) {
                // The multiplication comes before the truncating division. i 1, a difference of 7
                // and q 2 give 3.
                const std::int64_t shift =
                    i * (static_cast<std::int64_t>(t.at(j, bound_row)) - t.at(j, end_row)) / q;
                store_int(t, j, start, t.at(j, first_row) + shift);
            }
            if (start - 1 < static_cast<std::int64_t>(seen.size()))
                seen[static_cast<std::size_t>(start - 1)] = 1;
            for (std::int64_t k = 1; k <= nsteps; ++k) {
                const std::int64_t r = start + k * step;
                check_index(r, nrow);
                store_int(t, j, r, static_cast<std::int64_t>(t.at(j, static_cast<int>(r - step))) + d);
                if (r - 1 < static_cast<std::int64_t>(seen.size())) seen[static_cast<std::size_t>(r - 1)] = 1;
            }
        }
    }
}

// A header line, a label line, the missing rows ten per line at width 6, then two empty lines.
// With no missing rows, no row lines are written.
std::vector<std::string> missing_rows_warning(int given, int expected, std::span<const int> missing_rows) {
    std::vector<std::string> lines;
    lines.push_back(gbk(" ???警告: 本项只输入数据") + fixed_int(given, 6) + gbk(" 行, 少于") +
                    fixed_int(expected, 6) + gbk(" 行"));
    lines.push_back(gbk("   如下各行未输入:"));
    std::string line;
    for (std::size_t k = 0; k < missing_rows.size(); ++k) {
        line += fixed_int(missing_rows[k], 6);
        if (k % 10 == 9 || k + 1 == missing_rows.size()) {
            lines.push_back(line);
            line.clear();
        }
    }
    lines.push_back("");
    lines.push_back("");
    return lines;
}

}  // namespace varl::input
