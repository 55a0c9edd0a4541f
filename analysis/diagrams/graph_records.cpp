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

[[noreturn]] void refuse_field(float v, long record, std::int32_t code, std::size_t field) {
    throw FileError("drawing record " + std::to_string(record) + " (code " + std::to_string(code) + "), field " +
                    std::to_string(field) + " = " + real_text(v) + ": " +
                    (std::isfinite(v) ? "beyond" : "not a finite number within") + " the drawing's range of +-" +
                    real_text(kLargestDrawnValue) + "; an input holds a value no bridge has");
}

}  // namespace

namespace detail {

void refuse_undrawable(const std::uint32_t* words, const bool* reals, std::size_t n, long record,
                       std::int32_t code) {
    std::size_t k = 0;
    while (k < n && !(reals[k] && undrawable(words[k]))) ++k;
    if (k == n) throw FileError("drawing record " + std::to_string(record) + " refused with no field beyond range");
    refuse_field(std::bit_cast<float>(words[k]), record, code, k + 1);
}

bool longer_than_shortest_near(float x1, float y1, float x2, float y2) {
    const long double dx = static_cast<long double>(x2) - static_cast<long double>(x1);
    const long double dy = static_cast<long double>(y2) - static_cast<long double>(y1);
    return std::sqrt(dx * dx + dy * dy) > static_cast<long double>(kShortestLine);
}

}  // namespace detail

GraphDrawing::GraphDrawing() { out_.reserve(kReservedBytes); }

void GraphDrawing::clear() {
    out_.clear();
    records_ = 0;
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
        checked<graphfile::kText>(x, y, height, detail::radians(angle_degrees), width_ratio, justification, colour);
    out_.write(graphfile::kText, words, gbk_text, {}, {}, graphfile::Pad::RepeatLast);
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
