#include "analysis/mechanics/temperature_gradient.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace varl::mechanics {

namespace {

// Depths in m: lines closer than 1 mm count as the same depth (and |T1| <= 0.001 as no
// temperature to scale by); intervals under 0.1 mm are skipped; S2's strips are at most 2 % of the
// section depth.
constexpr double kDepthTolerance = 0.001;
constexpr double kSkipInterval = 0.0001;
constexpr double kStripFraction = 0.02;

// Inserts a node line at `depth` before the first line more than 0.001 below it, with the width
// interpolated between its neighbours. A line up to 0.001 below the depth (an outline point at
// the depth, whose depth below the top came out a rounding step deeper in single precision) is
// the same level: the new line takes its depth, so that the lines stay ordered from the top down.
// Returns the index of the new line; nothing when no line lies below the depth (the profile then
// ends inside the last interval).
std::optional<std::size_t> insert_line(std::vector<NodeLine>& lines, double depth) {
    std::size_t l = 0;
    while (l < lines.size() && lines[l].depth <= depth + kDepthTolerance) ++l;
    if (l == lines.size()) return std::nullopt;
    float width = lines[l].width;
    if (l > 0) depth = std::max(depth, static_cast<double>(lines[l - 1].depth));
    if (l > 0) {
        const NodeLine& above = lines[l - 1];
        const NodeLine& below = lines[l];
        const double span = static_cast<double>(below.depth) - above.depth;
        double f = span > kSkipInterval ? (depth - above.depth) / span : 1.0;
        f = std::clamp(f, 0.0, 1.0);
        width = static_cast<float>(above.width + f * (static_cast<double>(below.width) - above.width));
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(l), NodeLine{width, static_cast<float>(depth)});
    return l;
}

}  // namespace

TemperatureProfile code_temperature_profile(std::span<const NodeLine> lines, int code_year, float t1,
                                            float t2, float depth) {
    TemperatureProfile p;
    p.lines.assign(lines.begin(), lines.end());
    std::vector<double> t;
    if (code_year == 2004) {
        // Depths below the top face: h = 0.1 m ends the upper part; the lower part reaches e further,
        // 0.3 m or to the bottom of the section when that comes first. Lines are inserted at h and h + e
        // so that the piecewise-linear profile has its breaks on node lines.
        const double h = kGradientUpperDepth;
        double e = p.lines.empty() ? 0.0 : p.lines.back().depth - h;
        e = std::min(e, static_cast<double>(kGradientLowerLength));
        if (e <= kDepthTolerance) e = 0.0;
        insert_line(p.lines, h);
        if (e > kDepthTolerance) insert_line(p.lines, h + e);
        for (const NodeLine& nl : p.lines) {
            const double y = nl.depth;
            if (y <= h) {
                t.push_back(t1 + (static_cast<double>(t2) - t1) * y / h);
            } else if (e > kDepthTolerance && y <= h + e) {
                t.push_back(t2 * (h + e - y) / e);
            } else {
                t.push_back(0.0);
            }
        }
    } else {
        // A step at dH: the first of two lines there closes the uniform part, the second opens
        // the part without temperature.
        const double h = depth;
        const std::optional<std::size_t> upper = insert_line(p.lines, h);
        if (upper) p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(*upper) + 1, p.lines[*upper]);
        for (std::size_t l = 0; l < p.lines.size(); ++l) t.push_back(!upper || l <= *upper ? t1 : 0.0);
    }
    p.too_many_lines = static_cast<int>(p.lines.size()) > kMaxNodeLines;
    const bool scale = std::fabs(t1) > kDepthTolerance;
    p.shape.reserve(t.size());
    for (double v : t) p.shape.push_back(static_cast<float>(scale ? v / t1 : v));
    return p;
}

TemperatureResultants temperature_resultants(std::span<const NodeLine> lines, std::span<const float> shape,
                                             float yo) {
    TemperatureResultants r;
    const std::size_t n = std::min(lines.size(), shape.size());
    if (n < 2) return r;
    // Width b and temperature shape t are both linear in depth y within an interval, so b t is
    // quadratic there. S1 = integral of b t dy (m² per degree of T1) is integrated exactly:
    // d / 6 (2 b0 t0 + b0 t1 + b1 t0 + 2 b1 t1). S2 = integral of b t (yo - y) dy (m³), the moment
    // about the centroid, positive for a profile warm above it. Each interval is cut into strips
    // of at most c, and each strip into a rectangle of width ba, its mean temperature acting at
    // mid-height, and a triangle of width bb - ba growing downward, centroid at 2/3 of the strip with
    // the temperature there, tb - (tb - ta) / 3. This lumping is the reason for the thin strips.
    const double c = kStripFraction * lines[n - 1].depth;
    double s1 = 0, s2 = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double y0 = lines[i - 1].depth;
        const double d = static_cast<double>(lines[i].depth) - y0;
        if (std::fabs(d) < kSkipInterval) continue;
        const double b0 = lines[i - 1].width, b1 = lines[i].width;
        const double t0 = shape[i - 1], t1 = shape[i];
        s1 += d / 6.0 * (2 * b0 * t0 + b0 * t1 + b1 * t0 + 2 * b1 * t1);
        const int strips = (c > 0 && d > c) ? static_cast<int>(d / c + 1.0) : 1;
        const double s = d / strips;
        for (int k = 0; k < strips; ++k) {
            const double fa = static_cast<double>(k) / strips, fb = static_cast<double>(k + 1) / strips;
            const double ya = y0 + k * s;
            const double ba = b0 + fa * (b1 - b0), bb = b0 + fb * (b1 - b0);
            const double ta = t0 + fa * (t1 - t0), tb = t0 + fb * (t1 - t0);
            s2 += s * ba * (ta + tb) / 2 * (yo - ya - s / 2) +
                  s * (bb - ba) / 2 * (tb - (tb - ta) / 3) * (yo - ya - 2 * s / 3);
        }
    }
    r.s1 = static_cast<float>(s1);
    r.s2 = static_cast<float>(s2);
    return r;
}

GradientResultants exact_temperature_resultants(std::span<const NodeLine> lines, std::span<const float> shape,
                                                double about) {
    GradientResultants r;
    const std::size_t n = std::min(lines.size(), shape.size());
    for (std::size_t i = 1; i < n; ++i) {
        const double y0 = lines[i - 1].depth, y1 = lines[i].depth;
        const double d = y1 - y0;
        if (d <= 0) continue;
        const double bm = (static_cast<double>(lines[i - 1].width) + lines[i].width) / 2;
        const double tm = (static_cast<double>(shape[i - 1]) + shape[i]) / 2, ym = (y0 + y1) / 2;
        const double f0 = static_cast<double>(lines[i - 1].width) * shape[i - 1];
        const double f1 = static_cast<double>(lines[i].width) * shape[i];
        const double fm = bm * tm;
        r.tn += d / 6 * (f0 + 4 * fm + f1);
        r.tm += d / 6 * (f0 * (about - y0) + 4 * fm * (about - ym) + f1 * (about - y1));
    }
    return r;
}

}  // namespace varl::mechanics
