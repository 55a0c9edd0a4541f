/*
 * Reads stroke font files whole into memory, decodes the glyph bytes that a file's index points at
 * into strokes of grid points, and lays out GBK text by mapping each glyph point to device pixels.
 * Load builds a StrokeFontFile. AsciiGlyph and HanziGlyph find an index entry, check it against
 * the file size and hand a byte range to Decode. LayOutStrokeText first splits the string and
 * finds every glyph and its advance, then walks the pen along the angle and calls the callbacks.
 * InstalledStrokeFonts reads the four files once, so SetStrokeFontFolder must come before its
 * first call.
 */
#include "frontend/shapekit/stroke_font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace varl::shapekit {

namespace {
constexpr std::uint8_t kPenUp = 251, kEnd = 250;

// Builds the value from the highest byte down and then sign-extends it through int16 or int32, so
// bytes 0x10 0x00 give 16 and 0xFF 0xFF give -1; the caller must make sure that at + bytes lies
// inside b.
long ReadLe(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    unsigned long v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
    if (bytes == 2) return static_cast<std::int16_t>(v);
    return static_cast<std::int32_t>(v);
}
}  // namespace

bool StrokeGlyph::HasPoints() const {
    for (const auto& s : strokes)
        if (!s.empty()) return true;
    return false;
}

int StrokeGlyph::MaxX() const {
    int m = 0;
    for (const auto& s : strokes)
        for (CPoint p : s) m = std::max(m, p.x);
    return m;
}

// A missing file or a read error gives a font that is not loaded. An empty file gives a loaded
// font whose lookups all fail the bounds checks.
StrokeFontFile StrokeFontFile::Load(const std::string& path, Kind kind, int grid) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {};
    return StrokeFontFile(kind, grid, std::move(bytes));
}

// Always returns true. A pen-up opens a new stroke only when the current one has points, and a
// trailing empty stroke is removed, so the bytes 10 20 30 40 251 251 50 60 250 give the strokes
// {(10,20),(30,40)} and {(50,60)}, and a glyph with no points gives no strokes.
bool StrokeFontFile::Decode(std::size_t start, std::size_t bound, StrokeGlyph& out) const {
    out.strokes.clear();
    bound = std::min(bound, bytes_.size());
    out.strokes.emplace_back();
    for (std::size_t k = start; k < bound;) {
        std::uint8_t b = bytes_[k];
        if (b == kEnd) break;
        if (b == kPenUp) {
            if (!out.strokes.back().empty()) out.strokes.emplace_back();
            ++k;
            continue;
        }
        if (k + 1 >= bound) break;  // a lone x
        out.strokes.back().push_back({b, bytes_[k + 1]});
        k += 2;
    }
    if (out.strokes.back().empty()) out.strokes.pop_back();
    return true;
}

bool StrokeFontFile::AsciiGlyph(unsigned char c, StrokeGlyph& out) const {
    out.strokes.clear();
    if (!loaded_ || kind_ != Ascii || c < 32) return false;
    // Each entry is 4 bytes, so 'A' (65) reads start from bytes 132..133 and end from bytes
    // 134..135.
    std::size_t at = static_cast<std::size_t>(c - 32) * 4;
    if (at + 4 > bytes_.size()) return false;
    long start = ReadLe(bytes_, at, 2), end = ReadLe(bytes_, at + 2, 2);
    if (start >= end || start < 0 || static_cast<std::size_t>(end) > bytes_.size()) return false;
    return Decode(static_cast<std::size_t>(start), static_cast<std::size_t>(end), out);
}

bool StrokeFontFile::HanziGlyph(unsigned char b1, unsigned char b2, StrokeGlyph& out) const {
    out.strokes.clear();
    if (!loaded_ || kind_ != Gb2312) return false;
    if (b1 < 0xA1 || b1 > 0xF7 || b2 < 0xA1 || b2 > 0xFE) return false;
    // For b1 0xB0 and b2 0xA1: (176 - 33) & 0x7F = 15 and (161 - 33) & 0x7F = 0, so at = 6000.
    // Entries are 4 bytes, so next is the start stored in the following entry; next == start
    // passes and decodes to an empty glyph.
    std::size_t at = static_cast<std::size_t>((b1 - 33) & 0x7F) * 400 + static_cast<std::size_t>((b2 - 33) & 0x7F) * 4;
    if (at + 8 > bytes_.size()) return false;
    long start = ReadLe(bytes_, at, 4), next = ReadLe(bytes_, at + 4, 4);
    if (next < start || start < 0 || static_cast<unsigned long>(next) > bytes_.size()) return false;
    return Decode(static_cast<std::size_t>(start), static_cast<std::size_t>(next), out);
}

// Each file loads on its own, so one missing file leaves only that font unloaded.
StrokeFonts LoadStrokeFonts(const std::string& folder) {
    namespace fs = std::filesystem;
    auto at = [&](const char* name) { return (fs::path(folder) / name).string(); };
    StrokeFonts f;
    f.draw.ascii = StrokeFontFile::Load(at(kAsciiDrawFont), StrokeFontFile::Ascii, 96);
    f.draw.hanzi = StrokeFontFile::Load(at(kHanziDrawFont), StrokeFontFile::Gb2312, 120);
    f.hit.ascii = StrokeFontFile::Load(at(kAsciiHitFont), StrokeFontFile::Ascii, 128);
    f.hit.hanzi = StrokeFontFile::Load(at(kHanziHitFont), StrokeFontFile::Gb2312, 128);
    return f;
}

namespace {
// Empty means the program's own folder.
std::string g_font_folder;  // set before the first use of the installed fonts

// Falls back to "." (the working directory) when /proc/self/exe cannot be read.
std::string ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}
}  // namespace

void SetStrokeFontFolder(const std::string& folder) { g_font_folder = folder; }

const StrokeFonts& InstalledStrokeFonts() {
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe; later folder changes have no effect.
    static const StrokeFonts fonts = LoadStrokeFonts(g_font_folder.empty() ? ProgramFolder() : g_font_folder);
    return fonts;
}

// "A\xD6\xD0" gives 'A' and the pair D6 D0; "\xD6" followed by "A" drops D6 and keeps 'A'.
std::vector<StrokeChar> SplitStrokeText(std::string_view gbk) {
    std::vector<StrokeChar> out;
    for (std::size_t k = 0; k < gbk.size();) {
        auto b = static_cast<unsigned char>(gbk[k]);
        if (b < 0x80) {
            out.push_back({false, b, 0});
            ++k;
        } else if (k + 1 < gbk.size() && static_cast<unsigned char>(gbk[k + 1]) >= 0x80) {
            out.push_back({true, b, static_cast<unsigned char>(gbk[k + 1])});
            k += 2;
        } else {
            ++k;  // a lead byte without its second byte is dropped
        }
    }
    return out;
}

void LayOutStrokeText(const StrokeFontPair& fonts, int x, int y, int size, double angle, std::string_view gbk,
                      double width_factor, int justification, const std::function<void(CPoint, CPoint)>& segment,
                      const std::function<void(CPoint)>& point) {
    if (justification < 0 || justification > 2) justification = 0;
    const double s = size, f = width_factor, ca = std::cos(angle), sa = std::sin(angle);
    struct Item {
        StrokeChar ch;
        StrokeGlyph glyph;
        const StrokeFontFile* font = nullptr;  // nullptr: nothing drawn
        double advance = 0;
    };
    std::vector<Item> items;
    for (const StrokeChar& ch : SplitStrokeText(gbk)) {
        Item it{ch, {}, nullptr, 0};
        if (!ch.hanzi) {
            // Control codes and an unloaded ASCII font skip the character, with no advance at all.
            if (ch.b1 < 32 || !fonts.ascii.Loaded()) continue;
            if (fonts.ascii.AsciiGlyph(ch.b1, it.glyph) && it.glyph.HasPoints()) {
                it.font = &fonts.ascii;
                // Glyph MaxX 48, s 20, f 0.75, grid 96 give 48 x 20 x 0.75 / 96 = 7.5 pixels.
                it.advance = it.glyph.MaxX() * s * f / fonts.ascii.Grid();
            } else {
                it.advance = s * f;
            }
        } else {
            // A double-byte character keeps its s f advance even without a glyph, so the text
            // after it does not shift.
            if (fonts.hanzi.HanziGlyph(ch.b1, ch.b2, it.glyph)) it.font = &fonts.hanzi;
            it.advance = s * f;
        }
        items.push_back(std::move(it));
    }
    long px = x, py = y;
    if (justification != 0) {
        double w = 0;
        // Advances of 7.5 and 7.5 round to 8 + 8 = 16; centring (1) halves this to 8, so at angle
        // 0 the pen starts 8 pixels left of x.
        for (const Item& it : items) w += RoundHalfAway(it.advance);
        if (justification == 1) w /= 2;
        px -= RoundHalfAway(w * ca);
        py += RoundHalfAway(w * sa);
    }
    for (const Item& it : items) {
        if (it.font) {
            const double g = it.font->Grid();
            for (const auto& stroke : it.glyph.strokes) {
                CPoint prev{};
                for (std::size_t k = 0; k < stroke.size(); ++k) {
                    // v is negated because grid y points up while device y points down; only x is
                    // stretched by f.
                    double u = stroke[k].x * s * f / g, v = -stroke[k].y * s / g;
                    // At angle pi/2 (ca 0, sa 1) a point at the top of the cell (u 0, v -s) lands
                    // s pixels left of the pen, which is "up" rotated counter-clockwise.
                    CPoint q{TruncToInt(px + RoundHalfAway(u * ca + v * sa)),
                             TruncToInt(py + RoundHalfAway(v * ca - u * sa))};
                    if (point) point(q);
                    // A stroke of one point reaches only the point callback.
                    if (k > 0) segment(prev, q);
                    prev = q;
                }
            }
        }
        px += RoundHalfAway(it.advance * ca);
        // y is subtracted because a counter-clockwise direction moves up the screen; rounding each
        // step keeps the pen on whole pixels.
        py -= RoundHalfAway(it.advance * sa);
    }
}

}  // namespace varl::shapekit
