// tshgen: writes the four stroke-font files of the front end.
//
//   tshgen <hershey .jhf file> <TrueType file> <output folder>
//
// ASCII files (codes 32..127) come from a Hershey single-stroke font; GB2312 files (rows A1..F7,
// columns A1..FE) from the outlines of a TrueType face, each contour flattened into one closed
// stroke. Each font is written on two grids: the drawing set (ASCII 96, GB2312 120 units per text
// height) and the hit-test set (128 for both). The text height is the character cell: grid y runs
// from 0 at the bottom of the cell (the lowest descender) to the grid size at its top; all
// coordinates lie in 0..249, so they never meet the marker bytes 250 (end) and 251 (pen up).
//
// File layouts (little-endian):
//   ASCII   96 entries of int16 start, int16 end at (c - 32) x 4, then the glyph bytes; a code
//           without strokes (the space) has start = end, no glyph. Every glyph ends with a pen-up
//           and a lone point at its advance width (the largest x of a glyph is its advance).
//   GB2312  87 x 100 + 1 int32 offsets: the entry of the character b1 b2 at
//           ((b1 - 33) & 0x7F) x 400 + ((b2 - 33) & 0x7F) x 4 holds its start, the next entry
//           its end; then the glyph bytes. A code without a glyph has start = end.
//   Glyph bytes: x y pairs, 251 before each stroke after the first, 250 at the end.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/shapekit/stroke_font.h"

namespace {

struct Pt {
    double x, y;
};
using Stroke = std::vector<Pt>;
using Glyph = std::vector<Stroke>;

constexpr int kMaxCoord = 249;

[[noreturn]] void Fail(const std::string& what) {
    std::cerr << "tshgen: " << what << "\n";
    std::exit(1);
}

int Clamp(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, kMaxCoord); }

// The bytes of a glyph: points rounded onto the grid, repeated points dropped, strokes of fewer
// than two points kept only when `keep_single` (the advance point).
std::vector<std::uint8_t> GlyphBytes(const Glyph& g) {
    std::vector<std::uint8_t> b;
    bool first = true;
    for (const Stroke& s : g) {
        std::vector<std::pair<int, int>> pts;
        for (const Pt& p : s) {
            std::pair<int, int> q{Clamp(p.x), Clamp(p.y)};
            if (pts.empty() || pts.back() != q) pts.push_back(q);
        }
        if (pts.empty()) continue;
        if (!first) b.push_back(251);
        first = false;
        for (auto [x, y] : pts) b.push_back(static_cast<std::uint8_t>(x)), b.push_back(static_cast<std::uint8_t>(y));
    }
    b.push_back(250);
    return b;
}

void PutLe(std::vector<std::uint8_t>& b, std::size_t at, long v, int bytes) {
    for (int k = 0; k < bytes; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((v >> (8 * k)) & 0xFF);
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out) Fail("cannot write " + path.string());
}

// ---- Hershey

struct HersheyGlyph {
    int left = 0, right = 0;
    std::vector<std::vector<std::pair<int, int>>> strokes;  // Hershey units, y downward
};

// A .jhf file: per glyph a 5-column number, a 3-column vertex count (the left and right bounds
// count as one), then the vertices as pairs of characters, each coordinate the character minus
// 'R'; " R" lifts the pen. A glyph may run over several lines.
std::vector<HersheyGlyph> ReadHershey(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail("cannot open the Hershey font " + path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::vector<HersheyGlyph> out;
    for (std::size_t i = 0; i < lines.size();) {
        const std::string& l = lines[i];
        if (l.find_first_not_of(" \r") == std::string::npos) {
            ++i;
            continue;
        }
        const std::size_t at = i + 1;
        int n = 0;
        if (l.size() < 10 || std::sscanf(l.substr(5, 3).c_str(), "%d", &n) != 1 || n < 1)
            Fail(path + " line " + std::to_string(at) + ": expected a glyph number and a vertex count");
        std::string d = l.substr(8);
        for (++i; d.size() < static_cast<std::size_t>(2 * n) && i < lines.size(); ++i) d += lines[i];
        if (!d.empty() && d.back() == '\r') d.pop_back();
        if (d.size() < static_cast<std::size_t>(2 * n))
            Fail(path + " line " + std::to_string(at) + ": the glyph has fewer vertices than its count");
        HersheyGlyph g;
        g.left = d[0] - 'R';
        g.right = d[1] - 'R';
        g.strokes.emplace_back();
        for (int k = 1; k < n; ++k) {
            char cx = d[static_cast<std::size_t>(2 * k)], cy = d[static_cast<std::size_t>(2 * k + 1)];
            if (cx == ' ' && cy == 'R') {
                g.strokes.emplace_back();
                continue;
            }
            g.strokes.back().push_back({cx - 'R', cy - 'R'});
        }
        out.push_back(std::move(g));
    }
    if (out.size() < 96) Fail(path + ": expected 96 glyphs (codes 32 to 127), found " + std::to_string(out.size()));
    return out;
}

// Hershey y runs from -16 (top of the cell) to 16 (bottom of the descenders): 32 units a text
// height. Grid: x' = (x - left) g / 32, y' = (16 - y) g / 32.
std::vector<std::uint8_t> AsciiFile(const std::vector<HersheyGlyph>& glyphs, int grid) {
    const double k = grid / 32.0;
    std::vector<std::uint8_t> b(96 * 4, 0);
    for (int c = 32; c < 128; ++c) {
        const HersheyGlyph& h = glyphs[static_cast<std::size_t>(c - 32)];
        Glyph g;
        for (const auto& s : h.strokes) {
            if (s.empty()) continue;
            Stroke st;
            for (auto [x, y] : s) st.push_back({(x - h.left) * k, (16 - y) * k});
            g.push_back(st);
        }
        if (g.empty()) continue;  // the space: no glyph, it advances by the full size
        g.push_back({{(h.right - h.left) * k, 7 * k}});  // the advance, on the baseline
        auto bytes = GlyphBytes(g);
        const long start = static_cast<long>(b.size());
        b.insert(b.end(), bytes.begin(), bytes.end());
        if (b.size() > 32767) Fail("the ASCII font does not fit int16 offsets");
        PutLe(b, static_cast<std::size_t>(c - 32) * 4, start, 2);
        PutLe(b, static_cast<std::size_t>(c - 32) * 4 + 2, static_cast<long>(b.size()), 2);
    }
    return b;
}

// ---- TrueType outlines

// Collects the contours of an outline in font units, curves flattened.
struct Flattener {
    std::vector<Stroke> contours;
    Pt at{0, 0};
    double tolerance = 1;  // font units per curve piece

    static int Move(const FT_Vector* to, void* u) {
        auto* f = static_cast<Flattener*>(u);
        f->contours.push_back({{double(to->x), double(to->y)}});
        f->at = {double(to->x), double(to->y)};
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* u) {
        auto* f = static_cast<Flattener*>(u);
        f->at = {double(to->x), double(to->y)};
        f->contours.back().push_back(f->at);
        return 0;
    }
    int Pieces(double len) const { return std::clamp(static_cast<int>(std::ceil(len / tolerance)), 1, 16); }
    static int Conic(const FT_Vector* c, const FT_Vector* to, void* u) {
        auto* f = static_cast<Flattener*>(u);
        Pt p0 = f->at, p1{double(c->x), double(c->y)}, p2{double(to->x), double(to->y)};
        int n = f->Pieces(std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y));
        for (int k = 1; k <= n; ++k) {
            double t = double(k) / n, s = 1 - t;
            f->contours.back().push_back({s * s * p0.x + 2 * s * t * p1.x + t * t * p2.x, s * s * p0.y + 2 * s * t * p1.y + t * t * p2.y});
        }
        f->at = p2;
        return 0;
    }
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
        auto* f = static_cast<Flattener*>(u);
        Pt p0 = f->at, p1{double(c1->x), double(c1->y)}, p2{double(c2->x), double(c2->y)}, p3{double(to->x), double(to->y)};
        int n = f->Pieces(std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                          std::hypot(p3.x - p2.x, p3.y - p2.y));
        for (int k = 1; k <= n; ++k) {
            double t = double(k) / n, s = 1 - t;
            double a = s * s * s, b = 3 * s * s * t, cc = 3 * s * t * t, d = t * t * t;
            f->contours.back().push_back({a * p0.x + b * p1.x + cc * p2.x + d * p3.x, a * p0.y + b * p1.y + cc * p2.y + d * p3.y});
        }
        f->at = p3;
        return 0;
    }
};

// Drops the points of a closed stroke that lie within `tol` of the line through their kept
// neighbours (Douglas-Peucker on the open chain, ends kept).
void Simplify(const Stroke& in, std::size_t a, std::size_t b, double tol, std::vector<bool>& keep) {
    if (b <= a + 1) return;
    double dx = in[b].x - in[a].x, dy = in[b].y - in[a].y, len = std::hypot(dx, dy);
    double worst = -1;
    std::size_t at = a;
    for (std::size_t k = a + 1; k < b; ++k) {
        double d = len > 0 ? std::fabs((in[k].x - in[a].x) * dy - (in[k].y - in[a].y) * dx) / len
                           : std::hypot(in[k].x - in[a].x, in[k].y - in[a].y);
        if (d > worst) worst = d, at = k;
    }
    if (worst <= tol) return;
    keep[at] = true;
    Simplify(in, a, at, tol, keep);
    Simplify(in, at, b, tol, keep);
}

class HanziSource {
  public:
    explicit HanziSource(const std::string& path) {
        if (FT_Init_FreeType(&lib_)) Fail("FreeType cannot start");
        if (FT_New_Face(lib_, path.c_str(), 0, &face_)) Fail("cannot open the TrueType font " + path);
        if (!FT_IS_SCALABLE(face_)) Fail(path + " has no outlines");
        cd_ = iconv_open("UTF-32LE", "GB2312");
        if (cd_ == reinterpret_cast<iconv_t>(-1)) Fail("iconv cannot convert GB2312");
    }
    ~HanziSource() {
        iconv_close(cd_);
        FT_Done_Face(face_);
        FT_Done_FreeType(lib_);
    }
    HanziSource(const HanziSource&) = delete;
    HanziSource& operator=(const HanziSource&) = delete;

    // The contours of a GB2312 character in font units; empty when the code is not a character or
    // the face has no glyph for it.
    std::vector<Stroke> Contours(unsigned char b1, unsigned char b2) {
        char in[2] = {static_cast<char>(b1), static_cast<char>(b2)};
        std::uint32_t cp = 0;
        char* ip = in;
        char* op = reinterpret_cast<char*>(&cp);
        std::size_t il = 2, ol = 4;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || ol != 0) return {};
        FT_UInt index = FT_Get_Char_Index(face_, cp);
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return {};
        if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return {};
        Flattener f;
        f.tolerance = face_->units_per_EM / 64.0;
        FT_Outline_Funcs funcs{};
        funcs.move_to = &Flattener::Move;
        funcs.line_to = &Flattener::LineTo;
        funcs.conic_to = &Flattener::Conic;
        funcs.cubic_to = &Flattener::Cubic;
        if (FT_Outline_Decompose(&face_->glyph->outline, &funcs, &f)) return {};
        return f.contours;
    }
    double UnitsPerEm() const { return face_->units_per_EM; }
    // The bottom of the cell in font units: the face's descender (below the baseline, negative).
    double Bottom() const { return face_->descender; }
    double Top() const { return face_->ascender; }

  private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    iconv_t cd_;
};

// Each contour, mapped onto the grid (the cell from the face's descender to its ascender is the
// text height) and simplified to within half a grid unit, is one closed stroke.
std::vector<std::uint8_t> HanziFile(HanziSource& src, int grid, int& glyphs) {
    const std::size_t words = 87 * 100 + 1;
    std::vector<std::uint8_t> b(words * 4, 0);
    const double k = grid / (src.Top() - src.Bottom()), bottom = src.Bottom();
    glyphs = 0;
    for (std::size_t w = 0; w < words; ++w) {
        PutLe(b, w * 4, static_cast<long>(b.size()), 4);
        const int row = static_cast<int>(w / 100), col = static_cast<int>(w % 100);
        if (w + 1 == words || row > 0xF7 - 0xA1 || col > 0xFE - 0xA1) continue;
        Glyph g;
        for (const Stroke& c : src.Contours(static_cast<unsigned char>(0xA1 + row), static_cast<unsigned char>(0xA1 + col))) {
            Stroke s;
            for (const Pt& p : c) s.push_back({p.x * k, (p.y - bottom) * k});
            if (s.size() < 2) continue;
            if (std::hypot(s.front().x - s.back().x, s.front().y - s.back().y) > 1e-9) s.push_back(s.front());
            std::vector<bool> keep(s.size(), false);
            keep.front() = keep.back() = true;
            Simplify(s, 0, s.size() - 1, 0.5, keep);
            Stroke kept;
            for (std::size_t i = 0; i < s.size(); ++i)
                if (keep[i]) kept.push_back(s[i]);
            g.push_back(kept);
        }
        if (g.empty()) continue;
        ++glyphs;
        auto bytes = GlyphBytes(g);
        b.insert(b.end(), bytes.begin(), bytes.end());
        if (b.size() > 0x7FFFFFFF) Fail("the GB2312 font does not fit int32 offsets");
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: tshgen <hershey .jhf file> <TrueType file> <output folder>\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = argv[3];
    std::error_code ec;
    fs::create_directories(out, ec);
    if (!fs::is_directory(out)) Fail("cannot make the output folder " + out.string());
    const auto hershey = ReadHershey(argv[1]);
    using namespace varl::shapekit;
    WriteFile(out / kAsciiDrawFont, AsciiFile(hershey, 96));
    WriteFile(out / kAsciiHitFont, AsciiFile(hershey, 128));
    HanziSource src(argv[2]);
    int draw_glyphs = 0, hit_glyphs = 0;
    WriteFile(out / kHanziDrawFont, HanziFile(src, 120, draw_glyphs));
    WriteFile(out / kHanziHitFont, HanziFile(src, 128, hit_glyphs));
    std::cout << "tshgen: 96 ASCII codes, " << draw_glyphs << " GB2312 glyphs, written to " << out.string() << "\n";
    return 0;
}
