// Stroke (vector) fonts: glyphs made of straight strokes on a square grid, read from two kinds of
// font file, and the layout of a GBK string in such glyphs.
//
// File kinds (all integers little-endian):
//   ASCII   an index at the start: for each character code c >= 32 one 4-byte entry at byte
//           (c - 32) x 4, int16 start and int16 end, byte offsets of the glyph in the same file;
//           start >= end: the character has no glyph.
//   GB2312  an index at the start: for the two bytes b1 b2 of a character the entry at byte
//           ((b1 - 33) & 0x7F) x 400 + ((b2 - 33) & 0x7F) x 4 (100 entries per GB2312 row),
//           int32 start and int32 next; the glyph is the bytes from start up to next; next < start:
//           no glyph. Only rows A1..F7 and columns A1..FE are characters.
//   Glyph bytes (both kinds), read from start: 251 = pen up (the next point begins a new stroke),
//   250 = end of the glyph, any other byte is the x of a point and the next byte its y. Points are
//   grid units, x to the right and y upward from the bottom-left of the character cell.
//
// Every index entry and offset is checked against the file: an entry or a glyph that does not lie
// inside the file is no glyph, a glyph that runs to its bound without 250 ends there, and a lone x
// at the end is dropped. A file that is missing or unreadable holds no glyphs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/shapekit/geometry.h"

namespace varl::shapekit {

// One glyph: its strokes, each a list of grid points joined in order.
struct StrokeGlyph {
    std::vector<std::vector<CPoint>> strokes;
    bool HasPoints() const;
    int MaxX() const;  // the largest x of its points (0 when it has none)
};

class StrokeFontFile {
  public:
    enum Kind { Ascii, Gb2312 };
    StrokeFontFile() = default;
    StrokeFontFile(Kind kind, int grid, std::vector<std::uint8_t> bytes)
        : kind_(kind), grid_(grid), bytes_(std::move(bytes)), loaded_(true) {}
    // The file at `path`; a missing or unreadable file gives a font that is not loaded.
    static StrokeFontFile Load(const std::string& path, Kind kind, int grid);

    bool Loaded() const { return loaded_; }
    Kind GetKind() const { return kind_; }
    int Grid() const { return grid_; }  // grid units per text height
    // The glyph of an ASCII code (>= 32) or of a GB2312 pair; false when there is none.
    bool AsciiGlyph(unsigned char c, StrokeGlyph& out) const;
    bool HanziGlyph(unsigned char b1, unsigned char b2, StrokeGlyph& out) const;

  private:
    bool Decode(std::size_t start, std::size_t bound, StrokeGlyph& out) const;

    Kind kind_ = Ascii;
    int grid_ = 1;
    std::vector<std::uint8_t> bytes_;
    bool loaded_ = false;
};

// An ASCII file and a GB2312 file used together.
struct StrokeFontPair {
    StrokeFontFile ascii, hanzi;
};

// The two sets the system uses: one for drawing (grids 96 and 120), one for the glyph hit tests of
// the text entities (grid 128 for both).
struct StrokeFonts {
    StrokeFontPair draw, hit;
};

// The file names of the four fonts, in the font folder.
inline constexpr const char* kAsciiDrawFont = "ascdraw.tsh";
inline constexpr const char* kHanziDrawFont = "hzdraw.tsh";
inline constexpr const char* kAsciiHitFont = "aschit.tsh";
inline constexpr const char* kHanziHitFont = "hzhit.tsh";

// The four files read from a folder.
StrokeFonts LoadStrokeFonts(const std::string& folder);

// The installed fonts, read once per process from the font folder: the one given by
// SetStrokeFontFolder before the first use, else the folder of the running program.
const StrokeFonts& InstalledStrokeFonts();
void SetStrokeFontFolder(const std::string& folder);

// One character of a GBK string: a single byte (ASCII) or a double-byte character.
struct StrokeChar {
    bool hanzi = false;
    unsigned char b1 = 0, b2 = 0;
};
// Bytes below 0x80 are single characters; a byte of 0x80 or more followed by another is one
// double-byte character; one followed by a byte below 0x80 (or by nothing) is dropped.
std::vector<StrokeChar> SplitStrokeText(std::string_view gbk);

// Lays out a string in stroke glyphs, in device pixels (y downward).
//   (x, y)         reference point: the bottom-left of the text (justification 0), its bottom
//                  centre (1) or bottom-right (2); any other justification counts as 0;
//   size s         text height in pixels; width factor f stretches x; angle a in radians,
//                  counter-clockwise on the screen.
// Advance of a character: ASCII with a glyph, X s f / g (X its largest x, g its grid); ASCII
// without a glyph, double-byte characters, s f; an ASCII character whose font is not loaded, and
// codes below 32, advance by nothing. The pen moves by (round(a cos), -round(a sin)) per advance.
// Justification 1 and 2 start back by W/2 and W along the angle, W the sum of the rounded advances.
// A glyph point (gx, gy) lands at u = gx s f / g, v = -gy s / g:
//   X = pen x + round(u cos a + v sin a),  Y = pen y + round(v cos a - u sin a),
// rounding half away from zero. `segment` gets each stroke segment; `point` each glyph point.
// Characters outside GB2312 rows A1..F7 or columns A1..FE draw nothing.
void LayOutStrokeText(const StrokeFontPair& fonts, int x, int y, int size, double angle, std::string_view gbk,
                      double width_factor, int justification, const std::function<void(CPoint, CPoint)>& segment,
                      const std::function<void(CPoint)>& point = {});

}  // namespace varl::shapekit
