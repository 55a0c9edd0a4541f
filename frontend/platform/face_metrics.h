// The proportions of a face as the screen draws it, for writers of other formats that size text by
// other measures (a DXF TEXT's height is the capital height of its style's font).
#pragma once

#include <string>

namespace varl::platform {

// The Song face as CAD programs know it: the font of a drawing's text style when no other is known.
inline constexpr const char* kCadSongFile = "simsun.ttc";
// The file of a Hei (sans) face that CAD programs find (Microsoft YaHei).
inline constexpr const char* kCadHeiFile = "msyh.ttc";

// Per em of the face (the font's pixel size), measured on the glyph outlines and the font's
// metrics at the face and character set that qfont_for resolves to.
struct FaceMetrics {
    std::string file;         // the face's font file name without its folder, e.g. "gkai00mp.ttf"
    std::string cad_file;     // the file CAD programs know the face by, e.g. "simsun.ttc" (fonts.h)
    double cap = 0;           // top of "X" above the baseline (the bottom of "x")
    double descender = 0;     // bottom of "p" below the baseline
    double cell = 0;          // ascent + descent: the text height of a device-context font
    double x_advance = 0;     // advance of "x", the average character a font's width stretches
    bool valid() const { return cap > 0 && descender >= 0 && cell > 0 && x_advance > 0; }
};

// The metrics of a face name (GBK) and character set, measured once per family.
FaceMetrics face_metrics(const std::string& face_gbk, int charset);

}  // namespace varl::platform
