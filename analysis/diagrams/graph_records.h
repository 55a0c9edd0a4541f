// The record writers of the diagram programs: one call appends one GraphFile record (layouts in
// common/graph_file.h) to a drawing held in memory, which is then written whole to its file.
//
// Conventions of these writers:
//  - angles of texts, numbers, reals and labels are passed in degrees and stored in radians,
//    degrees x kRadiansPerDegree (single precision); the arc's angles are radians as given;
//  - a text is followed by copies of its last byte up to the next multiple of 4 (Pad::RepeatLast);
//  - a line not longer than kShortestLine is not written: the length sqrt(dx^2 + dy^2) is formed in
//    long double from the single-precision ends and compared with the float 0.001, so that the
//    same ends give the same decision on every machine;
//  - a drawing is written whole: into a scratch file of the run (which a stopped run removes with
//    its other TEMP files), then renamed over its file, so no half drawing is ever left;
//  - every real of a record (coordinates, sizes, angles, values drawn) is finite and at most
//    kLargestDrawnValue in magnitude: a record with another throws FileError naming the record,
//    the field and the value, so that no drawing carries a number that comes from no bridge.
// The writers of codes 1, 4, 7 to 11 and 19 have no caller in the diagram programs and are not
// built; graphfile::Writer writes any record.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/graph_file.h"

namespace varl::diagrams {

// Degrees to radians as the drawings store angles (single precision).
inline constexpr float kRadiansPerDegree = 0.017453292f;
// A line this long or shorter is not drawn.
inline constexpr float kShortestLine = 0.001f;

// The largest magnitude of a real in a drawing. The drawings' coordinates are the structure's
// metres scaled to the sheet (a few thousand units across) and their values forces (kN, kN m),
// stresses (kPa), displacements and steel areas (mm2) of a bridge: below 1E9 each by orders of
// magnitude. A larger real (5.6E14 from a force of 1E38 scaled down) would draw nothing
// a person can read and says that an input held a number no bridge has.
inline constexpr float kLargestDrawnValue = 1.0e9f;

// Text justification of text, number and real records.
enum Justify : std::int32_t { kLeft = 0, kCentre = 1, kRight = 2 };

// A rotated frame: origin (x0, y0), sine s and cosine c of its angle. A frame point (lx, ly) is
// X = x0 + lx c - ly s, Y = y0 + lx s + ly c (single precision).
struct LocalFrame {
    float x0 = 0, y0 = 0, s = 0, c = 1;
};

namespace detail {

inline float radians(float degrees) {
    return degrees * kRadiansPerDegree;
}

// The magnitude bits (sign cleared) of kLargestDrawnValue. IEEE singles of one sign order as their
// bits, infinities and NaNs above every finite value, so a real whose magnitude bits exceed these
// is one the drawing cannot hold: beyond kLargestDrawnValue, infinite or NaN.
inline constexpr std::uint32_t kMagnitudeBits = 0x7fffffffu;
inline constexpr std::uint32_t kLargestDrawnBits = std::bit_cast<std::uint32_t>(kLargestDrawnValue);

inline bool undrawable(std::uint32_t word) {
    return (word & kMagnitudeBits) > kLargestDrawnBits;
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

// Refuses record `record` of `code` for the first of its n words flagged in `reals` that, taken
// as a real, the drawing cannot hold (FileError naming the record, the field and the value).
[[noreturn]] void refuse_undrawable(const std::uint32_t* words, const bool* reals, std::size_t n, long record,
                                    std::int32_t code);

// The square length of (x1, y1)-(x2, y2) in double, and the decision of the short-line rule when
// that square lies within a factor of 4 of kShortestLine^2 (formed in long double).
inline double square_length(float x1, float y1, float x2, float y2) {
    const double ddx = static_cast<double>(x2) - static_cast<double>(x1);
    const double ddy = static_cast<double>(y2) - static_cast<double>(y1);
    return ddx * ddx + ddy * ddy;
}
bool longer_than_shortest_near(float x1, float y1, float x2, float y2);

// Whether (x1, y1)-(x2, y2) is longer than kShortestLine: its length sqrt(dx^2 + dy^2) formed in
// long double from the single-precision ends. A segment whose square length in double lies
// outside (kShortestLine / 2)^2 .. (2 kShortestLine)^2 is decided by that alone: the rounding of
// either form is smaller than that margin by many orders of magnitude, so both decide alike.
inline bool longer_than_shortest(float x1, float y1, float x2, float y2) {
    constexpr double kShortest = kShortestLine;
    const double square = square_length(x1, y1, x2, y2);
    if (square > 4 * kShortest * kShortest) return true;
    if (square < 0.25 * kShortest * kShortest) return false;
    return longer_than_shortest_near(x1, y1, x2, y2);
}

}  // namespace detail

class GraphDrawing {
  public:
    // The room a drawing is given at first (a stage drawing of the largest model fits in it).
    static constexpr std::size_t kReservedBytes = std::size_t{1} << 20;
    GraphDrawing();

    void line(float x1, float y1, float x2, float y2, std::int32_t colour, std::int32_t line_type);
    void circle(float cx, float cy, float radius, std::int32_t colour, std::int32_t line_type);
    void arc(float cx, float cy, float radius, float start_radians, float end_radians, std::int32_t colour,
             std::int32_t line_type);
    void trace(float x1, float y1, float x2, float y2, float width, std::int32_t colour,
               std::int32_t line_type);
    // `gbk_text` is written whole (its byte count is the record's length).
    void text(float x, float y, float height, float angle_degrees, float width_ratio,
              std::string_view gbk_text, std::int32_t justification, std::int32_t colour);
    void number(float x, float y, float height, float angle_degrees, float width_ratio, std::int32_t value,
                std::int32_t justification, std::int32_t colour);
    void real(float x, float y, float height, float angle_degrees, float width_ratio, float value,
              std::int32_t decimals, std::int32_t justification, std::int32_t colour);
    void label(float x, float y, float size, std::int32_t number, float angle_degrees, std::int32_t colour);
    void layer_begin();
    void layer_end();

    // The segment (lx1, ly1)-(lx2, ly2) of the frame, as a line (the short-line rule applies).
    void local_segment(const LocalFrame& f, float lx1, float ly1, float lx2, float ly2, std::int32_t colour,
                       std::int32_t line_type);
    // A real at the frame point (lx, ly), 2 decimals, left-justified, at the angle asin(s) (degrees
    // asin(s) x 57.29578): between -90 and +90, so a number is never drawn upside down.
    void local_real(const LocalFrame& f, float lx, float ly, float height, float width_ratio, float value,
                    std::int32_t colour);

    std::span<const std::uint8_t> bytes() const { return out_.bytes(); }
    // Empties the drawing for the next one, keeping its room (a program writing many drawings
    // encodes them all in one buffer).
    void clear();
    // Writes the drawing whole to `path`: into `scratch` (registered as begun in this run), then
    // renamed to `path` (on the same file system); throws FileError naming the file when it cannot.
    void save(const std::string& path, const std::string& scratch) const;

  private:
    // The words of a record of code C from its scalar fields (reals and integers, matched against
    // the code's layout when compiled), counted as the next record; a real the drawing cannot hold
    // (not finite, or beyond kLargestDrawnValue) is refused (FileError).
    template <graphfile::Code C, class... F>
    std::array<std::uint32_t, sizeof...(F)> checked(F... fields);
    // One record of scalar fields only, encoded at once.
    template <graphfile::Code C, class... F>
    void put(F... fields);
    graphfile::Writer out_;
    long records_ = 0;  // records written
};

// The writers of the records every diagram draws by the thousand, inline.

template <graphfile::Code C, class... F>
std::array<std::uint32_t, sizeof...(F)> GraphDrawing::checked(F... fields) {
    static_assert(detail::matches_layout<C, F...>(), "the fields follow the code's layout");
    const long number = ++records_;
    const std::array<std::uint32_t, sizeof...(F)> words{detail::word_of(fields)...};
    // Every real checked without a branch, the first refused found only when one is.
    if ((false | ... | (std::is_same_v<F, float> && detail::undrawable(detail::word_of(fields))))) [[unlikely]] {
        static constexpr std::array<bool, sizeof...(F)> kReals{std::is_same_v<F, float>...};
        detail::refuse_undrawable(words.data(), kReals.data(), words.size(), number, C);
    }
    return words;
}

template <graphfile::Code C, class... F>
void GraphDrawing::put(F... fields) {
    static_assert(graphfile::write_shape(C).lead == '\0', "a record of scalar fields only");
    out_.write_scalars(C, checked<C>(fields...));
}

inline void GraphDrawing::line(float x1, float y1, float x2, float y2, std::int32_t colour,
                               std::int32_t line_type) {
    if (!detail::longer_than_shortest(x1, y1, x2, y2)) return;
    put<graphfile::kLine>(x1, y1, x2, y2, colour, line_type);
}

inline void GraphDrawing::number(float x, float y, float height, float angle_degrees, float width_ratio,
                                 std::int32_t value, std::int32_t justification, std::int32_t colour) {
    put<graphfile::kNumber>(x, y, height, detail::radians(angle_degrees), width_ratio, value, justification,
                            colour);
}

inline void GraphDrawing::real(float x, float y, float height, float angle_degrees, float width_ratio,
                               float value, std::int32_t decimals, std::int32_t justification,
                               std::int32_t colour) {
    put<graphfile::kReal>(x, y, height, detail::radians(angle_degrees), width_ratio, value, decimals,
                          justification, colour);
}

inline void GraphDrawing::label(float x, float y, float size, std::int32_t number, float angle_degrees,
                                std::int32_t colour) {
    put<graphfile::kLabel>(x, y, size, number, detail::radians(angle_degrees), colour);
}

// Adds dx to the first n xs and dy to the first n ys (n <= 0 changes nothing; n is bounded by the
// lists' lengths).
void shift_points(std::span<float> xs, std::span<float> ys, int n, float dx, float dy);

}  // namespace varl::diagrams
