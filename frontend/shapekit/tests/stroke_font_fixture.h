// Tiny stroke-font files written byte by byte from the file layout, for the tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

// A glyph: strokes of (x, y) grid points; the bytes are x y x y ... 251 between strokes, 250 last.
using Strokes = std::vector<std::vector<std::pair<int, int>>>;

inline std::vector<std::uint8_t> GlyphBytes(const Strokes& g) {
    std::vector<std::uint8_t> b;
    for (std::size_t s = 0; s < g.size(); ++s) {
        if (s > 0) b.push_back(251);
        for (auto [x, y] : g[s]) b.push_back(static_cast<std::uint8_t>(x)), b.push_back(static_cast<std::uint8_t>(y));
    }
    b.push_back(250);
    return b;
}

inline void PutLe(std::vector<std::uint8_t>& b, std::size_t at, long v, int bytes) {
    for (int k = 0; k < bytes; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((v >> (8 * k)) & 0xFF);
}

// ASCII kind: index for codes 32..127 (int16 start, int16 end), then the glyphs.
inline std::vector<std::uint8_t> AsciiFont(const std::map<int, Strokes>& glyphs) {
    std::vector<std::uint8_t> b(96 * 4, 0);
    for (const auto& [c, g] : glyphs) {
        auto bytes = GlyphBytes(g);
        long start = static_cast<long>(b.size());
        b.insert(b.end(), bytes.begin(), bytes.end());
        PutLe(b, static_cast<std::size_t>(c - 32) * 4, start, 2);
        PutLe(b, static_cast<std::size_t>(c - 32) * 4 + 2, static_cast<long>(b.size()), 2);
    }
    return b;
}

// GB2312 kind: a chain of 87 x 100 + 1 int32 offsets (the entry of a character is its offset
// and the next one), then the glyphs in index order; characters not given have no bytes.
inline std::vector<std::uint8_t> HanziFont(const std::map<std::pair<int, int>, Strokes>& glyphs) {
    const std::size_t words = 87 * 100 + 1;
    std::vector<std::uint8_t> b(words * 4, 0);
    std::map<std::size_t, Strokes> by_index;
    for (const auto& [code, g] : glyphs)
        by_index[static_cast<std::size_t>((code.first - 33) & 0x7F) * 100 + static_cast<std::size_t>((code.second - 33) & 0x7F)] = g;
    for (std::size_t k = 0; k < words; ++k) {
        PutLe(b, k * 4, static_cast<long>(b.size()), 4);
        auto it = by_index.find(k);
        if (it != by_index.end() && k + 1 < words) {
            auto bytes = GlyphBytes(it->second);
            b.insert(b.end(), bytes.begin(), bytes.end());
        }
    }
    return b;
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace fixture
