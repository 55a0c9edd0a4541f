// GraphFile: the drawing format of the system. A flat stream of little-endian 4-byte words with no
// header, no record lengths and no end record. Each record is a 4-byte signed record code followed
// by its fields: 4-byte IEEE single-precision reals (r) and 32-bit signed integers (i); a text is a
// byte count n, the n GBK bytes and 0 to 3 pad bytes up to the next multiple of 4; a point list is a
// count n and n pairs (r x, r y). Angles are radians.
//
// Record table (fields after the code, in order; T = text, P = point list, C = count that must be 0):
//   1  dot            r x, r y, i colour
//   2  line           r x1, r y1, r x2, r y2, i colour, i line type
//   3  circle         r cx, r cy, r radius, i colour, i line type
//   4  three-point arc r cx, r cy, r sx, r sy, r ex, r ey, r spare1, r spare2, i colour
//   5  arc            r cx, r cy, r radius, r start, r end, i colour, i line type
//   6  trace          r x1, r y1, r x2, r y2, r width, i colour, i line type
//   7  poly           P, r thickness, i colour, i line type
//   8  donut          r cx, r cy, r inner, r outer, i colour
//   12 text           T, r x, r y, r height, r angle, r width ratio, i justification, i colour
//   13 number         r x, r y, r height, r angle, r width ratio, i value, i justification, i colour
//   14 real           r x, r y, r height, r angle, r width ratio, r value, i decimals, i just., i colour
//   15 label          r x, r y, r radius, i number, r angle, i colour
//   17 layer begin    (none)       18 layer end (none)
//   21 poly-line      C, r thickness, i colour, i line type
// Written only, never read back: 19 box, 20 polygon (P, r thickness, i colour, i line type), and
// the codes 9, 10, 11 of the record writers (written as plain words).
//
// Writer and reader share this table, so the diagram programs' record writers and the front end's
// entity list agree on every layout. Neither uses Qt.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varl::graphfile {

enum Code : std::int32_t {
    kDot = 1,
    kLine = 2,
    kCircle = 3,
    kThreePointArc = 4,
    kArc = 5,
    kTrace = 6,
    kPoly = 7,
    kDonut = 8,
    kText = 12,
    kNumber = 13,
    kReal = 14,
    kLabel = 15,
    kLayerBegin = 17,
    kLayerEnd = 18,
    kBox = 19,
    kPolygon = 20,
    kPolyLine = 21,
};

// The field layout of a code: 'r' real, 'i' integer, 'T' text, 'P' point list, 'C' zero count.
// Empty for the layer marks; nullptr for a code the reader rejects (box and polygon included).
const char* read_layout(std::int32_t code);

constexpr const char* layout_of(std::int32_t code) {
    switch (code) {
        case kDot: return "rri";
        case kLine: return "rrrrii";
        case kCircle: return "rrrii";
        case kThreePointArc: return "rrrrrrrri";
        case kArc: return "rrrrrii";
        case kTrace: return "rrrrrii";
        case kPoly: return "Prii";
        case kDonut: return "rrrri";
        case kText: return "Trrrrrii";
        case kNumber: return "rrrrriii";
        case kReal: return "rrrrrriii";
        case kLabel: return "rrriri";
        case kLayerBegin:
        case kLayerEnd: return "";
        case kPolyLine: return "Crii";
        default: return nullptr;
    }
}

// The shape of the layout a code is written with (read_layout's, and the poly layout for the
// polygon, which is written but never read): every layout is at most one leading text, point list
// or zero count (`lead` 'T', 'P', 'C', or '\0' for none) followed by `fields` scalar fields, of
// which field k + 1 is a real when bit k of `reals` is set. `plain` for a code written as its words
// stand (no layout, or a layer mark).
struct LayoutShape {
    bool plain = true;
    char lead = '\0';
    std::uint8_t fields = 0;
    std::uint16_t reals = 0;
};

namespace detail {
constexpr std::array<LayoutShape, kPolyLine + 1> layout_shapes() {
    std::array<LayoutShape, kPolyLine + 1> t{};
    for (std::int32_t c = 0; c <= kPolyLine; ++c) {
        const char* layout = c == kPolygon ? layout_of(kPoly) : layout_of(c);
        if (!layout || !*layout) continue;
        LayoutShape& s = t[static_cast<std::size_t>(c)];
        s.plain = false;
        if (*layout == 'T' || *layout == 'P' || *layout == 'C') s.lead = *layout++;
        for (; *layout; ++layout, ++s.fields)
            if (*layout == 'r') s.reals = static_cast<std::uint16_t>(s.reals | 1u << s.fields);
    }
    return t;
}
inline constexpr std::array<LayoutShape, kPolyLine + 1> kLayoutShapes = layout_shapes();

// Stores w at p as 4 little-endian bytes.
inline void store_word(std::uint8_t* p, std::uint32_t w) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &w, sizeof w);
    } else {
        for (int b = 0; b < 4; ++b) p[b] = static_cast<std::uint8_t>(w >> (8 * b));
    }
}
}  // namespace detail

constexpr LayoutShape write_shape(std::int32_t code) {
    if (code < 0 || code > kPolyLine) return {};
    return detail::kLayoutShapes[static_cast<std::size_t>(code)];
}

// One record: its code, its scalar fields in table order (reals and integers as raw words), and
// its text or point list where the layout has one.
struct Record {
    std::int32_t code = 0;
    std::vector<std::uint32_t> words;
    std::string text;
    std::vector<float> xs, ys;
    mutable bool read_non_finite = false;

    // A field as a real. A value that is not finite (NaN, infinite) also sets read_non_finite, so
    // that a reader can tell a record whose coordinates cannot be drawn.
    float real(std::size_t k) const;
    std::int32_t integer(std::size_t k) const;
    Record& add(float r);
    Record& add(std::int32_t i);
};

// How the bytes after a text are filled up to the next multiple of 4.
enum class Pad {
    Zero,        // zero bytes (the entity list's SaveFile)
    RepeatLast,  // copies of the text's last byte (the diagram programs' record writers)
};

// The number of pad bytes after a text of n bytes.
constexpr std::size_t pad_bytes(std::size_t n) { return (4 - n % 4) % 4; }

// Appends records to a byte buffer.
class Writer {
  public:
    void put_int(std::int32_t i);
    void put_real(float r);
    // The byte count, the bytes and the pad.
    void put_text(std::string_view text, Pad pad);
    // The record by the layout of its code; for a code without a layout (19, 9, 10, 11) the
    // words are written as they stand after the code. The point list of 'P' is xs/ys.
    void write(const Record& rec, Pad pad = Pad::Zero);
    // The same record from its parts (a writer that keeps its fields on the stack): its size is
    // found from the layout first, and the record is encoded into the buffer in one block.
    void write(std::int32_t code, std::span<const std::uint32_t> words, std::string_view text,
               std::span<const float> xs, std::span<const float> ys, Pad pad);
    // Room for `bytes` in all, so that a drawing of about that size is never moved while it grows.
    void reserve(std::size_t bytes);
    // Empties the buffer for the next drawing, keeping its room.
    void clear() { used_ = 0; }

    // A record of scalar fields only (its shape neither plain nor led by a text, point list or
    // count), as write() encodes it: the code, then the fields, a field not given written as 0.
    void write_fields(std::int32_t code, LayoutShape shape, std::span<const std::uint32_t> words) {
        std::uint8_t* p = extend(4 + 4 * std::size_t{shape.fields});
        detail::store_word(p, static_cast<std::uint32_t>(code));
        for (std::size_t k = 0; k < shape.fields; ++k)
            detail::store_word(p + 4 + 4 * k, k < words.size() ? words[k] : 0u);
    }

    // A record of N scalar fields (the caller has laid them out by its code's layout), the code and
    // the fields encoded in one fixed-size copy.
    template <std::size_t N>
    void write_scalars(std::int32_t code, const std::array<std::uint32_t, N>& words) {
        std::uint8_t* p = extend(4 + 4 * N);
        detail::store_word(p, static_cast<std::uint32_t>(code));
        if constexpr (std::endian::native == std::endian::little) {
            if constexpr (N > 0) std::memcpy(p + 4, words.data(), 4 * N);
        } else {
            for (std::size_t k = 0; k < N; ++k) detail::store_word(p + 4 + 4 * k, words[k]);
        }
    }

    std::span<const std::uint8_t> bytes() const { return {room_.data(), used_}; }
    // Writes the buffer to a file anew. False, with `error` naming the file and errno the system's
    // reason, when it cannot.
    bool save(const std::string& path, std::string* error) const;

  private:
    // `n` more bytes at the end, to be written by the caller; returns where they begin.
    std::uint8_t* extend(std::size_t n) {
        if (room_.size() - used_ < n) grow(n);
        std::uint8_t* p = room_.data() + used_;
        used_ += n;
        return p;
    }
    void grow(std::size_t n);

    std::vector<std::uint8_t> room_;  // the buffer, sized to its room; the drawing is its first used_ bytes
    std::size_t used_ = 0;
};

// Reads records one by one from a byte buffer, checking every length and count against the bytes
// that remain, so that no damaged file reads past its end or allocates more than it holds.
class Reader {
  public:
    enum class Status {
        Record,    // a record was read into the Record
        Mark,      // a layer mark (17 or 18); the Record holds only its code
        End,       // the end of the file
        Rejected,  // a code the table does not read; nothing after it is read
        Damaged,   // a record cut short, a negative count, a poly-line with segments
    };

    // `name` names the file in messages.
    Reader(const std::uint8_t* data, std::size_t size, std::string name);

    Status next(Record& rec);

    std::size_t position() const { return pos_; }
    std::size_t length() const { return size_; }
    // position x 100 / length in 64 bits, truncated; 100 for an empty file.
    int percent() const;
    // The 1-based number of the last record begun (layer marks count).
    int record_number() const { return record_; }
    // The message of the last Rejected or Damaged result: file, record, byte offset, what was
    // found and what was expected.
    const std::string& error() const { return error_; }

  private:
    bool word(std::uint32_t& w, std::string_view what);
    bool count(std::int32_t& n, const char* what, std::size_t bytes_each);
    Status fail(std::string message);

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::string name_;
    int record_ = 0;
    std::int32_t code_ = 0;
    std::size_t record_start_ = 0;
    std::string error_;
};

// Reads a whole file. False, with `error` naming the file, when it cannot be read.
bool load(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error);

}  // namespace varl::graphfile
