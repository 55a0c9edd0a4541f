#include "analysis/diagrams/graph_records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/runtime/files.h"

namespace varl::diagrams {

namespace {

float radians(float degrees) {
    return degrees * kRadiansPerDegree;
}

// Whether (x1, y1)-(x2, y2) is longer than kShortestLine: its length sqrt(dx^2 + dy^2) formed in
// long double from the single-precision ends. A segment whose square length in double lies
// outside (kShortestLine / 2)^2 .. (2 kShortestLine)^2 is decided by that alone: the rounding of
// either form is smaller than that margin by many orders of magnitude, so both decide alike.
bool longer_than_shortest(float x1, float y1, float x2, float y2) {
    constexpr double kShortest = kShortestLine;
    const double ddx = static_cast<double>(x2) - static_cast<double>(x1);
    const double ddy = static_cast<double>(y2) - static_cast<double>(y1);
    const double square = ddx * ddx + ddy * ddy;
    if (square > 4 * kShortest * kShortest) return true;
    if (square < 0.25 * kShortest * kShortest) return false;
    const long double dx = static_cast<long double>(x2) - static_cast<long double>(x1);
    const long double dy = static_cast<long double>(y2) - static_cast<long double>(y1);
    return std::sqrt(dx * dx + dy * dy) > static_cast<long double>(kShortestLine);
}

struct FramePoint {
    float x, y;
};

FramePoint map(const LocalFrame& f, float lx, float ly) {
    return {f.x0 + lx * f.c - ly * f.s, f.y0 + lx * f.s + ly * f.c};
}

// "1.234568E+14", "NaN": a real as a message quotes it.
std::string real_text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
    return buf;
}

// A real the drawing cannot hold: not finite, or beyond kLargestDrawnValue in magnitude.
bool undrawable(float v) {
    return !(std::fabs(v) <= kLargestDrawnValue);
}

[[noreturn]] void refuse_undrawable(float v, long record, std::int32_t code, std::size_t field) {
    throw FileError("drawing record " + std::to_string(record) + " (code " + std::to_string(code) + "), field " +
                    std::to_string(field) + " = " + real_text(v) + ": " +
                    (std::isfinite(v) ? "beyond" : "not a finite number within") + " the drawing's range of +-" +
                    real_text(kLargestDrawnValue) + "; an input holds a value no bridge has");
}

}  // namespace

// A record's scalar fields in layout order, kept on the stack (the longest layout has nine).
class GraphDrawing::Fields {
  public:
    Fields& add(float r) { return add_word(std::bit_cast<std::uint32_t>(r)); }
    Fields& add(std::int32_t i) { return add_word(static_cast<std::uint32_t>(i)); }
    std::span<const std::uint32_t> words() const { return {words_.data(), count_}; }
    // All the words, those not added 0.
    const std::array<std::uint32_t, graphfile::kMostScalarFields>& all() const { return words_; }
    // The first word k of `reals` (bit k for word k) that, taken as a real, the drawing cannot
    // hold; kMostScalarFields when there is none.
    std::size_t first_undrawable(unsigned reals) const {
        bool any = false;
        for (unsigned m = reals; m != 0; m &= m - 1)
            any |= undrawable(std::bit_cast<float>(words_[static_cast<std::size_t>(std::countr_zero(m))]));
        if (!any) return graphfile::kMostScalarFields;
        for (unsigned m = reals;; m &= m - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(m));
            if (undrawable(std::bit_cast<float>(words_[k]))) return k;
        }
    }

  private:
    Fields& add_word(std::uint32_t w) {
        words_[count_++] = w;
        return *this;
    }
    std::array<std::uint32_t, graphfile::kMostScalarFields> words_{};
    std::size_t count_ = 0;
};

GraphDrawing::GraphDrawing() { out_.reserve(kReservedBytes); }

void GraphDrawing::put(std::int32_t code, const Fields& fields, std::string_view text) {
    const long number = ++records_;
    const std::span<const std::uint32_t> words = fields.words();
    const graphfile::LayoutShape shape = graphfile::write_shape(code);
    // The reals of the layout among the fields given, checked all at once.
    const std::size_t given = std::min<std::size_t>(shape.fields, words.size());
    if (const std::size_t k = fields.first_undrawable(shape.reals & ((1u << given) - 1u));
        k < graphfile::kMostScalarFields)
        refuse_undrawable(std::bit_cast<float>(words[k]), number, code, k + 1);
    if (shape.plain || shape.lead != '\0' || words.size() > shape.fields)
        out_.write(code, words, text, {}, {}, graphfile::Pad::RepeatLast);
    else
        out_.write_fields(code, shape, fields.all());
}

void GraphDrawing::clear() {
    out_.clear();
    records_ = 0;
}

void GraphDrawing::line(float x1, float y1, float x2, float y2, std::int32_t colour, std::int32_t line_type) {
    if (!longer_than_shortest(x1, y1, x2, y2)) return;
    Fields r;
    r.add(x1).add(y1).add(x2).add(y2).add(colour).add(line_type);
    put(graphfile::kLine, r);
}

void GraphDrawing::circle(float cx, float cy, float radius, std::int32_t colour, std::int32_t line_type) {
    Fields r;
    r.add(cx).add(cy).add(radius).add(colour).add(line_type);
    put(graphfile::kCircle, r);
}

void GraphDrawing::arc(float cx, float cy, float radius, float start_radians, float end_radians,
                       std::int32_t colour, std::int32_t line_type) {
    Fields r;
    r.add(cx).add(cy).add(radius).add(start_radians).add(end_radians).add(colour).add(line_type);
    put(graphfile::kArc, r);
}

void GraphDrawing::trace(float x1, float y1, float x2, float y2, float width, std::int32_t colour,
                         std::int32_t line_type) {
    Fields r;
    r.add(x1).add(y1).add(x2).add(y2).add(width).add(colour).add(line_type);
    put(graphfile::kTrace, r);
}

void GraphDrawing::text(float x, float y, float height, float angle_degrees, float width_ratio,
                        std::string_view gbk_text, std::int32_t justification, std::int32_t colour) {
    Fields r;
    r.add(x).add(y).add(height).add(radians(angle_degrees)).add(width_ratio).add(justification).add(colour);
    put(graphfile::kText, r, gbk_text);
}

void GraphDrawing::number(float x, float y, float height, float angle_degrees, float width_ratio,
                          std::int32_t value, std::int32_t justification, std::int32_t colour) {
    Fields r;
    r.add(x)
        .add(y)
        .add(height)
        .add(radians(angle_degrees))
        .add(width_ratio)
        .add(value)
        .add(justification)
        .add(colour);
    put(graphfile::kNumber, r);
}

void GraphDrawing::real(float x, float y, float height, float angle_degrees, float width_ratio, float value,
                        std::int32_t decimals, std::int32_t justification, std::int32_t colour) {
    Fields r;
    r.add(x).add(y).add(height).add(radians(angle_degrees)).add(width_ratio).add(value).add(decimals);
    r.add(justification).add(colour);
    put(graphfile::kReal, r);
}

void GraphDrawing::label(float x, float y, float size, std::int32_t number, float angle_degrees,
                         std::int32_t colour) {
    Fields r;
    r.add(x).add(y).add(size).add(number).add(radians(angle_degrees)).add(colour);
    put(graphfile::kLabel, r);
}

void GraphDrawing::layer_begin() {
    put(graphfile::kLayerBegin, Fields{});
}

void GraphDrawing::layer_end() {
    put(graphfile::kLayerEnd, Fields{});
}

void GraphDrawing::local_segment(const LocalFrame& f, float lx1, float ly1, float lx2, float ly2,
                                 std::int32_t colour, std::int32_t line_type) {
    const FramePoint a = map(f, lx1, ly1), b = map(f, lx2, ly2);
    line(a.x, a.y, b.x, b.y, colour, line_type);
}

void GraphDrawing::local_real(const LocalFrame& f, float lx, float ly, float height, float width_ratio,
                              float value, std::int32_t colour) {
    const FramePoint p = map(f, lx, ly);
    const float degrees = std::asin(std::clamp(f.s, -1.0f, 1.0f)) * 57.29578f;
    real(p.x, p.y, height, degrees, width_ratio, value, 2, kLeft, colour);
}

void GraphDrawing::save(const std::string& path, const std::string& scratch) const {
    RunFiles::begun(scratch);
    std::string error;
    if (!out_.save(scratch, &error)) {
        std::remove(scratch.c_str());
        throw FileError(error);
    }
    if (std::rename(scratch.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(scratch.c_str());
        throw FileError("GraphFile " + path + ": cannot be written (" + why + ")");
    }
    RunFiles::finished(scratch);
}

void shift_points(std::span<float> xs, std::span<float> ys, int n, float dx, float dy) {
    if (n <= 0) return;
    const std::size_t k = static_cast<std::size_t>(n);
    for (std::size_t j = 0; j < std::min(k, xs.size()); ++j) xs[j] += dx;
    for (std::size_t j = 0; j < std::min(k, ys.size()); ++j) ys[j] += dy;
}

}  // namespace varl::diagrams
