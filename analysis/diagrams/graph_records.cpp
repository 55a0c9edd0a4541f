#include "analysis/diagrams/graph_records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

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

// The magnitude bits (sign cleared) of kLargestDrawnValue. IEEE singles of one sign order as their
// bits, infinities and NaNs above every finite value, so a real whose magnitude bits exceed these
// is one the drawing cannot hold: beyond kLargestDrawnValue, infinite or NaN.
constexpr std::uint32_t kMagnitudeBits = 0x7fffffffu;
constexpr std::uint32_t kLargestDrawnBits = std::bit_cast<std::uint32_t>(kLargestDrawnValue);

bool undrawable(std::uint32_t word) {
    return (word & kMagnitudeBits) > kLargestDrawnBits;
}

[[noreturn]] void refuse_undrawable(float v, long record, std::int32_t code, std::size_t field) {
    throw FileError("drawing record " + std::to_string(record) + " (code " + std::to_string(code) + "), field " +
                    std::to_string(field) + " = " + real_text(v) + ": " +
                    (std::isfinite(v) ? "beyond" : "not a finite number within") + " the drawing's range of +-" +
                    real_text(kLargestDrawnValue) + "; an input holds a value no bridge has");
}

// The position of the first of the n words flagged in `reals` that, taken as a real, the drawing
// cannot hold; n when there is none.
std::size_t first_undrawable(const std::uint32_t* words, const bool* reals, std::size_t n) {
    std::size_t k = 0;
    while (k < n && !(reals[k] && undrawable(words[k]))) ++k;
    return k;
}

template <class F>
std::uint32_t word_of(F field) {
    static_assert(std::is_same_v<F, float> || std::is_same_v<F, std::int32_t>, "a field is a real or an integer");
    if constexpr (std::is_same_v<F, float>)
        return std::bit_cast<std::uint32_t>(field);
    else
        return static_cast<std::uint32_t>(field);
}

// Whether fields of types F, in order, are the scalar fields of code C's layout: a float where it
// has a real, an integer where it has an integer.
template <graphfile::Code C, class... F>
constexpr bool matches_layout() {
    constexpr graphfile::LayoutShape shape = graphfile::write_shape(C);
    constexpr std::array<bool, sizeof...(F)> reals{std::is_same_v<F, float>...};
    if (shape.fields != sizeof...(F)) return false;
    for (std::size_t k = 0; k < reals.size(); ++k)
        if (reals[k] != ((shape.reals >> k & 1u) != 0)) return false;
    return true;
}

}  // namespace

GraphDrawing::GraphDrawing() { out_.reserve(kReservedBytes); }

template <graphfile::Code C, class... F>
std::array<std::uint32_t, sizeof...(F)> GraphDrawing::checked(F... fields) {
    static_assert(matches_layout<C, F...>(), "the fields follow the code's layout");
    const long number = ++records_;
    const std::array<std::uint32_t, sizeof...(F)> words{word_of(fields)...};
    static constexpr std::array<bool, sizeof...(F)> kReals{std::is_same_v<F, float>...};
    // Every real checked without a branch, the first refused found only when one is.
    bool any = false;
    for (std::size_t k = 0; k < words.size(); ++k) any |= kReals[k] && undrawable(words[k]);
    if (any) [[unlikely]] {
        const std::size_t k = first_undrawable(words.data(), kReals.data(), words.size());
        refuse_undrawable(std::bit_cast<float>(words[k]), number, C, k + 1);
    }
    return words;
}

template <graphfile::Code C, class... F>
void GraphDrawing::put(F... fields) {
    static_assert(graphfile::write_shape(C).lead == '\0', "a record of scalar fields only");
    out_.write_scalars(C, checked<C>(fields...));
}

void GraphDrawing::clear() {
    out_.clear();
    records_ = 0;
}

void GraphDrawing::line(float x1, float y1, float x2, float y2, std::int32_t colour, std::int32_t line_type) {
    if (!longer_than_shortest(x1, y1, x2, y2)) return;
    put<graphfile::kLine>(x1, y1, x2, y2, colour, line_type);
}

void GraphDrawing::circle(float cx, float cy, float radius, std::int32_t colour, std::int32_t line_type) {
    put<graphfile::kCircle>(cx, cy, radius, colour, line_type);
}

void GraphDrawing::arc(float cx, float cy, float radius, float start_radians, float end_radians,
                       std::int32_t colour, std::int32_t line_type) {
    put<graphfile::kArc>(cx, cy, radius, start_radians, end_radians, colour, line_type);
}

void GraphDrawing::trace(float x1, float y1, float x2, float y2, float width, std::int32_t colour,
                         std::int32_t line_type) {
    put<graphfile::kTrace>(x1, y1, x2, y2, width, colour, line_type);
}

void GraphDrawing::text(float x, float y, float height, float angle_degrees, float width_ratio,
                        std::string_view gbk_text, std::int32_t justification, std::int32_t colour) {
    const auto words =
        checked<graphfile::kText>(x, y, height, radians(angle_degrees), width_ratio, justification, colour);
    out_.write(graphfile::kText, words, gbk_text, {}, {}, graphfile::Pad::RepeatLast);
}

void GraphDrawing::number(float x, float y, float height, float angle_degrees, float width_ratio,
                          std::int32_t value, std::int32_t justification, std::int32_t colour) {
    put<graphfile::kNumber>(x, y, height, radians(angle_degrees), width_ratio, value, justification, colour);
}

void GraphDrawing::real(float x, float y, float height, float angle_degrees, float width_ratio, float value,
                        std::int32_t decimals, std::int32_t justification, std::int32_t colour) {
    put<graphfile::kReal>(x, y, height, radians(angle_degrees), width_ratio, value, decimals, justification,
                          colour);
}

void GraphDrawing::label(float x, float y, float size, std::int32_t number, float angle_degrees,
                         std::int32_t colour) {
    put<graphfile::kLabel>(x, y, size, number, radians(angle_degrees), colour);
}

void GraphDrawing::layer_begin() {
    put<graphfile::kLayerBegin>();
}

void GraphDrawing::layer_end() {
    put<graphfile::kLayerEnd>();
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
