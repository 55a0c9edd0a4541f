// Drawing on the recording device context: marks, text layout with the fake metrics, the colour
// rules of the entity kinds, the dimension line, and the stroke-font reader on tiny files made
// byte by byte. Expected values are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <numbers>

#include "common/gbk.h"
#include "frontend/platform/recording_dc.h"
#include "frontend/shapekit/shape.h"
#include "frontend/shapekit/tests/stroke_font_fixture.h"

using namespace varl::shapekit;
using varl::platform::DcCall;
using varl::platform::RecordingDc;
constexpr double kPi = std::numbers::pi;

namespace {

struct View {
    CRect client{0, 0, 400, 300};
    CFRect user;
    CWndInfo m;
    explicit View(double scale = 1.0) {
        m.SetClientRect(&client, &user);
        m.SetInfo(scale, 0, 0);
    }
};

std::vector<DcCall> Calls(const RecordingDc& dc, const std::string& op) {
    std::vector<DcCall> out;
    for (const auto& c : dc.calls())
        if (c.op == op) out.push_back(c);
    return out;
}

// 'I': a bar up the middle of a cell 48 wide (grid 96: X = 48); '-' a bar across at half height.
StrokeFonts SmallFonts() {
    StrokeFonts f;
    auto ascii = fixture::AsciiFont({{'I', {{{24, 0}, {24, 96}}, {{48, 0}}}}, {'-', {{{0, 48}, {48, 48}}}},
                                     {'1', {{{24, 0}, {24, 96}}, {{48, 0}}}}, {'.', {{{24, 0}, {24, 4}}, {{48, 0}}}}});
    f.draw.ascii = StrokeFontFile(StrokeFontFile::Ascii, 96, ascii);
    f.hit.ascii = StrokeFontFile(StrokeFontFile::Ascii, 128, ascii);
    // 一 (D2BB) a bar across the middle of the cell, grid 120.
    auto hz = fixture::HanziFont({{{0xD2, 0xBB}, {{{10, 60}, {110, 60}}}}});
    f.draw.hanzi = StrokeFontFile(StrokeFontFile::Gb2312, 120, hz);
    f.hit.hanzi = StrokeFontFile(StrokeFontFile::Gb2312, 128, hz);
    return f;
}

}  // namespace

TEST(Draw, DotMarksNinePixels) {
    struct Case { varl::platform::Colour c, centre; };
    const Case cases[] = {{0x0000AA, 0x5555FF}, {0xFFFFFF, 0xFFFFFF}, {0xD2D2D2, 0xFFFFFF}, {0x000000, 0x555555}};
    for (const Case& k : cases) {
        RecordingDc dc;
        CGraphBase g;
        g.Dot(dc, 10, 20, k.c);
        auto px = Calls(dc, "set_pixel");
        ASSERT_EQ(px.size(), 9u);
        int sides = 0, corners = 0;
        for (const auto& p : px) {
            int dx = p.args[0] - 10, dy = p.args[1] - 20;
            if (dx == 0 && dy == 0) {
                EXPECT_EQ(p.colour, k.centre) << std::hex << k.c;
            } else if (dx == 0 || dy == 0) {
                EXPECT_EQ(p.colour, k.c);
                ++sides;
            } else {
                EXPECT_EQ(p.colour, 0xD2D2D2u);
                ++corners;
            }
        }
        EXPECT_EQ(sides, 4);
        EXPECT_EQ(corners, 4);
    }
}

TEST(Draw, ShowFontPlacesTheTopLeft) {
    // "ABCDEFGHIJ" at height 20, width 10: cx = 100, cy = 20.
    CMyFont font;
    font.font = varl::platform::make_font("Arial", 20, 10);
    font.valid = 1;
    struct Case { int just; double angle; int x, y; };
    const Case cases[] = {
        {1, 0, 150, 280},         // centred: (200 - 50, 300 - 20)
        {0, 0, 200, 280},         // start: (200, 300 - 20)
        {2, 0, 100, 280},         // end: (200 - 100, 280)
        {3, 0, 200, 280},         // out of range: as 0
        {-1, 0, 200, 280},
        {0, kPi / 2, 180, 300},   // (200 - 20 sin, 300 - 20 cos)
        {2, kPi / 2, 180, 400},   // (200 - (0 + 20), 300 + 100 - 0)
        {1, kPi / 6, 146, 307},   // (200 - 50 x 0.866 - 10, 300 + 25 - 17.32), truncated
    };
    for (const Case& c : cases) {
        RecordingDc dc;
        CGraphBase g;
        g.ShowFont(dc, 200, 300, static_cast<float>(c.angle), font, "ABCDEFGHIJ", c.just, 0x0000AA);
        auto t = Calls(dc, "text_out");
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].args[0], c.x) << c.just << " " << c.angle;
        EXPECT_EQ(t[0].args[1], c.y) << c.just << " " << c.angle;
        EXPECT_EQ(t[0].state.text_colour, 0x0000AAu);
        EXPECT_EQ(t[0].state.background_mode, varl::platform::BackgroundMode::Transparent);
        EXPECT_EQ(dc.background_mode(), varl::platform::BackgroundMode::Opaque);  // given back
    }
    font.valid = 0;
    RecordingDc dc;
    CGraphBase().ShowFont(dc, 200, 300, 0, font, "A", 0, 0);
    EXPECT_TRUE(dc.calls().empty());
}

TEST(Draw, LabelCircleAndPen) {
    // Radius 2 at scale 0.1: R = 20 pixels, pen 20 x 0.05 = 1 pixel; text height 2 x 0.75 = 1.5.
    View v(0.1);
    CFontManager fm;
    fm.Create(&v.m);
    CLabel l;
    l.SetFontManager(&fm);
    l.CreateLabel(10, 20, 2, 7, 0, 5);
    l.SetWndInfo(&v.m);
    fm.UpdateAllFont();
    EXPECT_FLOAT_EQ(l.GetTextHeight(), 1.5f);
    RecordingDc dc(400, 300);
    l.Show(dc);
    auto lines = Calls(dc, "line_to");
    ASSERT_EQ(lines.size(), 36u);
    CPoint c = v.m.UserToDevice(10, 20);  // (100, 100)
    for (const auto& s : lines) {
        EXPECT_NEAR(std::hypot(s.args[2] - c.x, s.args[3] - c.y), 20.0, 0.75);
        EXPECT_EQ(s.state.pen.width, 1);
        EXPECT_EQ(s.state.pen.colour, 0x0000AAu);
    }
    auto t = Calls(dc, "text_out");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "7");
    // Font height UserToDevice(1.5) = 15, cy = 15: the top at y - 7, centred on x.
    EXPECT_EQ(t[0].args[0], 100);
    EXPECT_EQ(t[0].args[1], 93);
    EXPECT_EQ(t[0].state.text_align, unsigned(varl::platform::AlignCentre | varl::platform::AlignTop));
}

TEST(Draw, ColourRulesPerKind) {
    // Colour 5 is 0x0000AA; the capture colour 0xD2D2D2; line type 2 is dashed.
    constexpr varl::platform::Colour red = 0x0000AA, grey = 0xD2D2D2, black = 0;
    View v;
    auto make = [](int kind, int type) -> CShape* {
        switch (kind) {
            case 0: { auto* s = new CLine; s->CreateLine(10, 10, 100, 10, type, 5); return s; }
            case 1: { auto* s = new CCircle; s->CreateCircle(100, 100, 20, type, 5); return s; }
            case 2: { auto* s = new CArc; s->CreateArc(100, 100, 20, 0, 1, type, 5); return s; }
            default: { auto* s = new CBox; s->CreateBox(10, 50, 60, 10, 0, type, 5); return s; }
        }
    };
    struct Case { int kind, type; bool captured, printing; varl::platform::Colour want; };
    const Case cases[] = {
        {0, 1, false, false, red},  {0, 1, true, false, grey},  {0, 1, true, true, red},    // a solid line on a printer: palette
        {0, 2, true, true, grey},   {3, 1, true, false, grey},  {3, 1, true, true, red},
        {1, 1, true, false, grey},  {1, 1, true, true, red},    {1, 2, true, true, black},  // round kinds: dashed on a printer black
        {2, 2, false, true, black}, {2, 2, true, false, grey},  {2, 1, false, false, red},
    };
    for (const Case& c : cases) {
        CShape* s = make(c.kind, c.type);
        s->SetWndInfo(&v.m);
        if (c.captured) s->Capture();
        RecordingDc dc(400, 300, 96, c.printing);
        s->Show(dc);
        auto lines = Calls(dc, "line_to");
        ASSERT_FALSE(lines.empty()) << c.kind;
        for (const auto& l : lines) EXPECT_EQ(l.state.pen.colour, c.want) << c.kind << " " << c.type << " " << c.captured << c.printing;
        delete s;
    }
    // Text kinds take the capture colour on a printer too; labels and dots do not.
    CFontManager fm;
    fm.Create(&v.m);
    CText t;
    t.SetFontManager(&fm);
    t.CreateText(50, 50, 20, 0, 0.5f, "AB", 0, 5);
    CLabel l;
    l.SetFontManager(&fm);
    l.CreateLabel(100, 100, 10, 3, 0, 5);
    fm.UpdateAllFont();
    t.SetWndInfo(&v.m), l.SetWndInfo(&v.m);
    t.Capture(), l.Capture();
    RecordingDc printer(400, 300, 96, true);
    t.Show(printer);
    l.Show(printer);
    auto texts = Calls(printer, "text_out");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].state.text_colour, grey);
    EXPECT_EQ(texts[1].state.text_colour, red);
    CDot d;
    d.CreatePoint(5, 5, 5);
    d.SetWndInfo(&v.m);
    d.Capture();
    RecordingDc screen(400, 300);
    d.Show(screen);
    EXPECT_EQ(Calls(screen, "set_pixel")[0].colour, red);
}

TEST(Draw, DashedLineFollowsTheScaledPattern) {
    // Line type 3 at scale 0.01, text scale 1: 0.25 / 0.01 = 25 and 0.125 / 0.01 = 12 pixels.
    View v(0.01);
    SetTextScale(1);
    CLine l;
    l.CreateLine(0, 1, 0.8f, 1, 3, 2);
    l.SetWndInfo(&v.m);
    RecordingDc dc(400, 300);
    l.Show(dc);
    auto lines = Calls(dc, "line_to");  // from x 0 to 80 at y 200: 0-25, 37-62, 74-80
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].args, (std::vector<int>{0, 200, 25, 200}));
    EXPECT_EQ(lines[1].args, (std::vector<int>{37, 200, 62, 200}));
    EXPECT_EQ(lines[2].args, (std::vector<int>{74, 200, 80, 200}));
}

TEST(Draw, DimensionArrowsTicksAndText) {
    View v;
    StrokeFonts fonts = SmallFonts();
    CDimension d;
    d.CreateDimension(100, 100, 200, 100, 11, 1, 5);  // device (100, 200) to (200, 200)
    d.SetTextHeight(20);
    d.SetWndInfo(&v.m);
    d.SetStrokeFonts(&fonts);
    RecordingDc dc(400, 300);
    d.Show(dc);
    auto polys = Calls(dc, "polygon");
    ASSERT_EQ(polys.size(), 2u);
    // Arrowheads point outward: the tip at the end, the other corners inward (L = 0.75 -> 1 pixel).
    EXPECT_EQ(polys[0].args[0], 100);
    EXPECT_GT(polys[0].args[2], 100);
    EXPECT_EQ(polys[1].args[0], 200);
    EXPECT_LT(polys[1].args[2], 200);
    EXPECT_EQ(polys[0].state.brush.style, varl::platform::Brush::HorizontalHatch);
    auto lines = Calls(dc, "line_to");
    // The line, two ticks of k = 1 pixel: offset (0, round(1 x 100 / 200)) = (0, 1), then the text
    // "11" in light red, size 20, width factor 0.618: each '1' advances round(48 x 20 x 0.618 / 96)
    // = 6, so the text starts at 150 - 6 and its bars stand at x 147 and 153, from y 200 - e
    // (e = round(0.1) = 0) up by 20.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0].args, (std::vector<int>{100, 200, 200, 200}));
    EXPECT_EQ(lines[1].args, (std::vector<int>{100, 201, 100, 199}));
    EXPECT_EQ(lines[2].args, (std::vector<int>{200, 201, 200, 199}));
    int text_segments = 0;
    for (const auto& l : lines)
        if (l.state.pen.colour == 0x5555FFu) {
            ++text_segments;
            EXPECT_LE(std::max(l.args[1], l.args[3]), 200);  // above the line
            EXPECT_GE(std::min(l.args[0], l.args[2]), 150 - 13);
            EXPECT_LE(std::max(l.args[0], l.args[2]), 150 + 13);  // centred
        }
    EXPECT_EQ(text_segments, 2);
    // Ends that coincide: the line and the arrowheads, no ticks and no text.
    CDimension z;
    z.CreateDimension(100, 100, 100, 100, 5, 1, 5);
    z.SetWndInfo(&v.m);
    z.SetStrokeFonts(&fonts);
    RecordingDc dz(400, 300);
    z.Show(dz);
    EXPECT_EQ(Calls(dz, "polygon").size(), 2u);
    EXPECT_EQ(Calls(dz, "line_to").size(), 1u);
}

TEST(Draw, StrokeTextAdvancesAndBox) {
    StrokeFonts fonts = SmallFonts();
    CGraphBase g;
    g.SetStrokeFonts(&fonts);
    struct Case { std::string text; int just; float f; int first_x; };
    // size 96: 'I' advances 48 x f; a space (no glyph) advances 96 x f; 一 96 x f.
    const Case cases[] = {
        {"I I", 0, 1.0f, 100 + 24},          // bars at 124 and 124 + 48 + 96
        {"I I", 2, 1.0f, 100 - 192 + 24},    // W = 48 + 96 + 48
        {"II", 1, 0.5f, 100 - 24 + 12},      // W = 24 + 24, half 24
        {"I\x01I", 0, 1.0f, 100 + 24},        // control characters skipped
    };
    for (const Case& c : cases) {
        RecordingDc dc(400, 300);
        g.DrawTextA(dc, 100, 200, 96, 0, c.text, c.f, c.just, 0, 1);
        auto lines = Calls(dc, "line_to");
        ASSERT_FALSE(lines.empty()) << c.text;
        EXPECT_EQ(lines[0].args[0], c.first_x) << c.text << " " << c.just;
        EXPECT_EQ(lines[0].args[1], 200);
        EXPECT_EQ(lines[0].args[3], 104);  // 96 up
    }
    RecordingDc dc(400, 300);
    CRect box = g.DrawTextA(dc, 100, 200, 96, 0, "I I", 1.0f, 0, 0, 1);
    EXPECT_EQ(box, (CRect{124, 104, 124 + 144 + 1 + 24, 201}));  // the lone points at x 148 and 292 count
    // Two-byte characters: 一 at size 120 (grid 120): a bar from x 10 to 110 at y 200 - 60.
    RecordingDc dh(400, 300);
    g.DrawTextA(dh, 100, 200, 120, 0, varl::gbk("一"), 1.0f, 0, 0, 1);
    auto h = Calls(dh, "line_to");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].args, (std::vector<int>{110, 140, 210, 140}));
}

TEST(Draw, StrokeFontFilesAreChecked) {
    namespace fs = std::filesystem;
    // Index entries beyond the file, a glyph running off its end without 250, a lone lead byte.
    std::vector<std::uint8_t> bad(96 * 4, 0);
    fixture::PutLe(bad, ('A' - 32) * 4, 5000, 2), fixture::PutLe(bad, ('A' - 32) * 4 + 2, 5100, 2);  // past the end
    fixture::PutLe(bad, ('B' - 32) * 4, -3, 2), fixture::PutLe(bad, ('B' - 32) * 4 + 2, 10, 2);      // negative
    fixture::PutLe(bad, ('C' - 32) * 4, 384, 2), fixture::PutLe(bad, ('C' - 32) * 4 + 2, 389, 2);    // to the file's end
    fixture::PutLe(bad, ('D' - 32) * 4, 384, 2), fixture::PutLe(bad, ('D' - 32) * 4 + 2, 900, 2);    // end past the file
    for (std::uint8_t b : {10, 0, 10, 96, 20}) bad.push_back(b);                                       // no 250, lone x
    StrokeFontFile f(StrokeFontFile::Ascii, 96, bad);
    StrokeGlyph g;
    EXPECT_FALSE(f.AsciiGlyph('A', g));
    EXPECT_FALSE(f.AsciiGlyph('B', g));
    ASSERT_TRUE(f.AsciiGlyph('C', g));
    ASSERT_EQ(g.strokes.size(), 1u);
    EXPECT_EQ(g.strokes[0], (std::vector<CPoint>{{10, 0}, {10, 96}}));
    EXPECT_FALSE(f.AsciiGlyph('D', g));
    EXPECT_FALSE(f.AsciiGlyph(200, g));  // beyond the index
    EXPECT_FALSE(f.AsciiGlyph(10, g));   // below 32
    // A GB2312 index that is cut short, and codes outside rows A1..F7 and columns A1..FE.
    StrokeFonts fonts = SmallFonts();
    StrokeFontFile cut(StrokeFontFile::Gb2312, 120, std::vector<std::uint8_t>(100, 0));
    EXPECT_FALSE(cut.HanziGlyph(0xD2, 0xBB, g));
    EXPECT_TRUE(fonts.draw.hanzi.HanziGlyph(0xD2, 0xBB, g));
    for (auto [b1, b2] : {std::pair{0xF8, 0xA1}, {0xA0, 0xA1}, {0xD2, 0xFF}, {0x81, 0x40}}) {
        EXPECT_FALSE(fonts.draw.hanzi.HanziGlyph(static_cast<unsigned char>(b1), static_cast<unsigned char>(b2), g))
            << std::hex << b1 << b2;
    }
    // Missing files: nothing drawn, nothing hit.
    StrokeFonts missing = LoadStrokeFonts((fs::temp_directory_path() / "no-such-font-folder").string());
    EXPECT_FALSE(missing.draw.ascii.Loaded());
    CGraphBase gb;
    gb.SetStrokeFonts(&missing);
    RecordingDc dc;
    gb.DrawTextA(dc, 10, 10, 20, 0, varl::gbk("I一"), 1, 0, 0, 1);
    EXPECT_TRUE(Calls(dc, "line_to").empty());
    // A string ending in a lone byte of 0x80 or more draws nothing for it.
    gb.SetStrokeFonts(&fonts);
    RecordingDc d2;
    gb.DrawTextA(d2, 10, 100, 96, 0, std::string("I\xD2"), 1, 0, 0, 1);
    EXPECT_EQ(Calls(d2, "line_to").size(), 1u);
    EXPECT_EQ(SplitStrokeText(std::string("\xD2" "A")).size(), 1u);  // lead byte dropped, A kept
}

TEST(Draw, TextGlyphHitTest) {
    // "I-" at height 128 pixels (scale 1), ratio 1, hit grid 128: the bar of I at x = 100 + 24 from
    // y = 200 up to 104; '-' after an advance of 48: from x 148 to 196 at y 200 - 48 = 152.
    View v;
    StrokeFonts fonts = SmallFonts();
    RecordingDc dc(400, 300);
    CText t;
    t.CreateText(100, 100, 128, 0, 1, "I-", 0, 0);
    t.SetWndInfo(&v.m);
    t.SetStrokeFonts(&fonts);
    t.CalculateRect(&dc);  // fake metrics: 2 cells of 128 -> box x 100..356, y 72..200
    struct Case { int x, y; bool hit; };
    const Case cases[] = {{124, 150, true}, {127, 110, true}, {128, 110, false}, {124, 100, false}, {160, 152, true},
                          {160, 155, true}, {160, 156, false}, {140, 120, false}};
    for (const Case& c : cases) EXPECT_EQ(t.IsSelected(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(Draw, NoDivisionByZeroScaleOrRadius) {
    CRect clip{0, 0, 400, 300};
    CGraphBase g;
    g.SetClientRect(&clip);
    RecordingDc dc;
    g.Circle(dc, 50, 50, 0);
    for (const auto& c : dc.calls()) EXPECT_EQ(c.args, (std::vector<int>{50, 50, 50, 50}));
    dc.clear_calls();
    g.Donut(dc, 50, 50, 0, 0);
    g.ArcSegment(dc, 50, 50, 0, 1, 2);
    g.Arc2P(dc, 10, 10, 10, 10, 0);
    g.ArcSegment3C(dc, 10, 10, 20, 20, 20, 20);
    g.Parabolic3P(dc, 5, 5, 5, 5, 5, 5);
    for (const auto& c : dc.calls())
        for (int a : c.args) EXPECT_TRUE(a >= -2 && a <= 400) << c.op;
    // A mapping of scale 0 measures a text as its reference point and draws no label circle of
    // a wrapped-round size.
    View v(0);
    CFontManager fm;
    fm.Create(&v.m);
    CText t;
    t.SetFontManager(&fm);
    t.CreateText(10, 10, 5, 0, 1, "A", 0, 0);
    t.SetWndInfo(&v.m);
    CFRect r = t.CalculateRect(&dc);
    EXPECT_TRUE(std::isfinite(r.left) && std::isfinite(r.top));
    EXPECT_FALSE(t.IsSelected(10, 10));
    fm.UpdateAllFont();
    RecordingDc d2;
    t.Show(d2);
    EXPECT_TRUE(d2.calls().empty());
}

TEST(Draw, SmallPrimitives) {
    RecordingDc dc;
    CGraphBase g;
    dc.set_pen(varl::platform::dashed_pen({4, 2}, 0x00AA00));
    EXPECT_EQ(CGraphBase::GetPenColor(dc), 0x00AA00u);
    EXPECT_EQ(CGraphBase::GetPenStyle(dc), 1);
    EXPECT_EQ(CGraphBase::GetPenLineWidth(dc), 1);
    // CircleW: the current style and colour at the given width, the old pen again.
    g.CircleW(dc, 50, 50, 10, 3);
    EXPECT_EQ(dc.calls().back().state.pen.width, 3);
    EXPECT_EQ(dc.calls().back().state.pen.style, varl::platform::Pen::Dashed);
    EXPECT_EQ(dc.pen().width, 1);
    // Trace: one unclipped line with its own pen.
    dc.clear_calls();
    g.Trace(dc, -20, 5, 30, 5, 4, 0x0000AA);
    ASSERT_EQ(dc.calls().size(), 1u);
    EXPECT_EQ(dc.calls()[0].args, (std::vector<int>{-20, 5, 30, 5}));
    EXPECT_EQ(dc.calls()[0].state.pen, varl::platform::solid_pen(4, 0x0000AA));
    // Cross-hairs.
    dc.clear_calls();
    g.Cross(dc, 10, 20, 0, 100, 5, 80);
    ASSERT_EQ(dc.calls().size(), 2u);
    EXPECT_EQ(dc.calls()[0].args, (std::vector<int>{0, 20, 100, 20}));
    EXPECT_EQ(dc.calls()[1].args, (std::vector<int>{10, 5, 10, 80}));
    dc.set_pen(varl::platform::null_pen());
    EXPECT_EQ(CGraphBase::GetPenColor(dc), 0u);
    EXPECT_EQ(CGraphBase::GetPenLineWidth(dc), 0);
}

TEST(Draw, ParabolaThroughThreePoints) {
    // y = -(x - 10)^2 / 10 + 10 through (0, 0), (10, 10), (20, 0): a = -0.1, b = 2, c = 0.
    RecordingDc dc;
    CGraphBase g;
    g.Parabolic3P(dc, 0, 0, 10, 10, 20, 0);
    std::map<int, std::pair<int, int>> columns;  // x -> smallest and largest y set
    for (const auto& c : dc.calls()) {
        ASSERT_EQ(c.op, "set_pixel");
        auto [it, fresh] = columns.try_emplace(c.args[0], c.args[1], c.args[1]);
        it->second.first = std::min(it->second.first, c.args[1]);
        it->second.second = std::max(it->second.second, c.args[1]);
    }
    ASSERT_EQ(columns.size(), 21u);
    for (int x = 0; x <= 20; ++x) {
        int y = static_cast<int>(std::lround(-0.1 * (x - 10) * (x - 10) + 10));
        EXPECT_LE(columns[x].first, y) << x;
        EXPECT_GE(columns[x].second, y) << x;
        if (x > 0) {  // connected: neighbouring columns' runs meet
            EXPECT_LE(columns[x].first, columns[x - 1].second + 1) << x;
            EXPECT_GE(columns[x].second, columns[x - 1].first - 1) << x;
        }
    }
    // Three points on a vertical line determine no parabola: a line to the second point.
    dc.clear_calls();
    g.Parabolic3P(dc, 5, 0, 5, 10, 5, 20);
    ASSERT_EQ(dc.calls().size(), 1u);
    EXPECT_EQ(dc.calls()[0].args, (std::vector<int>{5, 0, 5, 10}));
}

TEST(Draw, DamagedDrawingValuesStayInRange) {
    // Points mapped to the ends of the int range, angles far out, a width ratio of a million: drawn
    // without overflow, and a font a million pixels wide is not made.
    CRect clip{0, 0, 400, 300};
    CGraphBase g;
    g.SetClientRect(&clip);
    RecordingDc dc;
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    g.Dot(dc, big, small, 0);
    EXPECT_TRUE(dc.calls().empty());
    g.Arc(dc, big, 10, 50, 0, 1);
    g.Arc3C(dc, small, 0, 0, 0, 5, 5);
    g.Donut(dc, big, big, 1, 3);
    g.ArcSegment(dc, 100, 100, 20, -1e300, 1e300);
    g.ArcSegment(dc, 100, 100, 20, std::nan(""), 0);
    for (const auto& c : dc.calls())
        if (c.op == "line_to") {
            for (int a : c.args) EXPECT_TRUE(a >= -2 && a <= 400) << c.op;
        }
    View v;
    CFontManager fm;
    fm.Create(&v.m);
    int k = fm.GetFontIndex(10, 0, 1e6f);
    fm.UpdateFont(k);
    EXPECT_EQ(fm.GetFont(k).IsValid(), 0);
    k = fm.GetFontIndex(10, 0, 0.7f);
    fm.UpdateFont(k);
    EXPECT_EQ(fm.GetFont(k).IsValid(), 1);
}

TEST(Draw, ThickAndClosedKinds) {
    View v(0.1);
    // A trace 0.6 wide at scale 0.1 is drawn 6 pixels wide, captured on a screen in light grey.
    CTrace t;
    t.CreateTrace(1, 1, 20, 1, 0.6f, 2, 3);
    t.SetWndInfo(&v.m);
    t.Capture();
    RecordingDc dc(400, 300);
    t.Show(dc);
    auto lines = Calls(dc, "line_to");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].args, (std::vector<int>{10, 290, 200, 290}));
    EXPECT_EQ(lines[0].state.pen, varl::platform::solid_pen(6, 0xD2D2D2));
    // A dashed polygon on a printer: black pen with the pattern, hollow brush, transparent.
    CFPoint pts[] = {{1, 1}, {10, 1}, {5, 8}};
    CPolygon p;
    p.CreatePolygon(pts, 3, 0, 2, 5);
    p.SetWndInfo(&v.m);
    RecordingDc printer(400, 300, 96, true);
    p.Show(printer);
    auto polys = Calls(printer, "polygon");
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].args, (std::vector<int>{10, 290, 100, 290, 50, 220}));
    EXPECT_EQ(polys[0].state.pen.style, varl::platform::Pen::Dashed);
    EXPECT_EQ(polys[0].state.pen.colour, 0u);
    EXPECT_EQ(polys[0].state.brush.style, varl::platform::Brush::Hollow);
    EXPECT_EQ(polys[0].state.background_mode, varl::platform::BackgroundMode::Transparent);
    // A poly of three points draws two segments; of one point nothing.
    float xs[] = {1, 5, 9}, ys[] = {1, 5, 1};
    for (int n : {3, 1}) {
        CPoly poly;
        poly.CreatePoly(n, xs, ys, 0, 1, 2);
        poly.SetWndInfo(&v.m);
        RecordingDc d(400, 300);
        poly.Show(d);
        EXPECT_EQ(Calls(d, "line_to").size(), static_cast<std::size_t>(n - 1));
    }
}
