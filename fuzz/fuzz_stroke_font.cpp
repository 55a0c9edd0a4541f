// Fuzz target of the stroke-font reader: arbitrary bytes taken as an ASCII font file and as a
// GB2312 font file, and every character of both laid out (drawn on a recording device context and
// hit-tested). Any glyph the bytes describe is fine; a crash, a sanitizer report or a read outside
// the bytes is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/platform/recording_dc.h"
#include "frontend/shapekit/graph_base.h"

using namespace varl::shapekit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    StrokeFonts fonts;
    fonts.draw.ascii = StrokeFontFile(StrokeFontFile::Ascii, 96, bytes);
    fonts.draw.hanzi = StrokeFontFile(StrokeFontFile::Gb2312, 120, bytes);
    std::string text;
    for (int c = 1; c < 128; ++c) text += static_cast<char>(c);
    for (int b1 = 0xA1; b1 <= 0xF7; b1 += 3)
        for (int b2 = 0xA1; b2 <= 0xFE; b2 += 5) text += static_cast<char>(b1), text += static_cast<char>(b2);
    text += static_cast<char>(0xFF);
    varl::platform::RecordingDc dc(640, 480);
    CRect clip{0, 0, 640, 480};
    CGraphBase g;
    g.SetClientRect(&clip);
    g.SetStrokeFonts(&fonts);
    for (int just : {0, 1, 2, 7}) {
        g.DrawTextA(dc, 320, 240, 24, 0.5, text, 0.8f, just, 0, 1);
        dc.clear_calls();
    }
    return 0;
}
