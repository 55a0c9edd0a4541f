// The drawing primitives and the text layout on the recording device context, against the
// reference written in Python from their description (tests/oracle/draw_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <map>
#include <set>
#include <sstream>

#include "frontend/platform/recording_dc.h"
#include "common/gbk.h"
#include "frontend/shapekit/shape.h"
#include "frontend/shapekit/tests/stroke_font_fixture.h"

using namespace varl::shapekit;
using varl::platform::RecordingDc;

namespace {

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// The reference's output lines, each split into words.
std::vector<std::vector<std::string>> Reference(const std::string& args) {
    std::string cmd = Env("VARL_PYTHON", "/usr/bin/python3") + " " + Env("VARL_SOURCE", ".") +
                      "/frontend/shapekit/tests/oracle/draw_reference.py " + args;
    std::vector<std::vector<std::string>> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << cmd;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        out.push_back(w);
    }
    return out;
}

std::vector<int> Ints(const std::vector<std::string>& w, std::size_t from = 0) {
    std::vector<int> v;
    for (std::size_t k = from; k < w.size(); ++k) v.push_back(std::stoi(w[k]));
    return v;
}

std::string Join(std::initializer_list<double> v) {
    std::ostringstream s;
    s.precision(17);
    for (double x : v) s << x << ' ';
    return s.str();
}

// The line_to records as x0 y0 x1 y1.
std::vector<std::vector<int>> Segments(const RecordingDc& dc) {
    std::vector<std::vector<int>> out;
    for (const auto& c : dc.calls())
        if (c.op == "line_to") out.push_back(c.args);
    return out;
}

// The reference's "M x y" / "L x y" steps as segments.
std::vector<std::vector<int>> StepsToSegments(const std::vector<std::vector<std::string>>& steps) {
    std::vector<std::vector<int>> out;
    int x = 0, y = 0;
    for (const auto& w : steps) {
        int nx = std::stoi(w[1]), ny = std::stoi(w[2]);
        if (w[0] == "L") out.push_back({x, y, nx, ny});
        x = nx, y = ny;
    }
    return out;
}

// Consecutive points as segments.
std::vector<std::vector<int>> Chords(const std::vector<std::vector<std::string>>& pts) {
    std::vector<std::vector<int>> out;
    for (std::size_t k = 1; k < pts.size(); ++k)
        out.push_back({std::stoi(pts[k - 1][0]), std::stoi(pts[k - 1][1]), std::stoi(pts[k][0]), std::stoi(pts[k][1])});
    return out;
}

}  // namespace

TEST(PrimitivesOracle, DashStepperWalksLikeTheReference) {
    const CRect clip{0, 0, 400, 300};
    struct Case { int x1, y1, x2, y2; std::vector<int> dashes; };
    const Case cases[] = {
        {0, 0, 20, 0, {5, 3}},                 // 0-5, 8-13, 16-20
        {10, 5, 10, 47, {5, 3}},               // vertical
        {3, 4, 40, 31, {6, 2, 1, 2}},          // diagonal, shallow
        {50, 10, 38, 90, {7, 3, 1, 3, 1, 3}},  // steep, leftward
        {0, 0, 15, 15, {5, 5}},                // a change on the last step
        {-30, 20, 60, 20, {4, 4}},             // clipped first
    };
    for (const Case& c : cases) {
        RecordingDc dc(400, 300);
        CGraphBase g;
        g.SetClientRect(&clip);
        g.PatternLine(dc, c.dashes, c.x1, c.y1, c.x2, c.y2);
        std::string args = "pattern 0 0 400 300 " + std::to_string(c.x1) + " " + std::to_string(c.y1) + " " +
                           std::to_string(c.x2) + " " + std::to_string(c.y2);
        for (int d : c.dashes) args += ' ' + std::to_string(d);
        EXPECT_EQ(Segments(dc), StepsToSegments(Reference(args))) << args;
    }
    // The case the description states outright.
    RecordingDc dc;
    CGraphBase g;
    g.SetClientRect(&clip);
    g.PatternLine(dc, {5, 3}, 0, 0, 20, 0);
    EXPECT_EQ(Segments(dc), (std::vector<std::vector<int>>{{0, 0, 5, 0}, {8, 0, 13, 0}, {16, 0, 20, 0}}));
}

TEST(PrimitivesOracle, ClippingAgainstTheWidenedBox) {
    const CRect clip{10, 20, 110, 120};  // widened: x 8..110, y 18..120
    const int cases[][4] = {
        {-50, 50, 5, 60},     // wholly left: dropped
        {9, 50, 60, 70},      // ends 1 pixel left of the box: whole
        {40, 19, 60, 90},     // ends 1 pixel above it: whole
        {-40, 30, 200, 100},  // crosses both sides
        {50, 0, 70, 300},     // crosses top and bottom
        {0, 0, 200, 200},     // diagonal through the corner region
        {111, 50, 150, 60},   // wholly right
        {60, 121, 90, 140},   // wholly below
    };
    for (const auto& c : cases) {
        RecordingDc dc(400, 300);
        CGraphBase g;
        g.SetClientRect(&clip);
        g.Line(dc, c[0], c[1], c[2], c[3]);
        auto ref = Reference("clip 10 20 110 120 " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                             std::to_string(c[2]) + " " + std::to_string(c[3]));
        ASSERT_EQ(ref.size(), 1u);
        if (ref[0][0] == "none")
            EXPECT_TRUE(Segments(dc).empty()) << c[0] << "," << c[1];
        else
            EXPECT_EQ(Segments(dc), std::vector<std::vector<int>>{Ints(ref[0])}) << c[0] << "," << c[1];
    }
}

TEST(PrimitivesOracle, CircleChordsAndArcSegments) {
    const CRect clip{0, 0, 400, 300};
    {
        RecordingDc dc(400, 300);
        CGraphBase g;
        g.SetClientRect(&clip);
        g.Circle(dc, 100, 80, 10);
        auto chords = Segments(dc);
        EXPECT_EQ(chords, Chords(Reference("circle 100 80 10")));
        ASSERT_EQ(chords.size(), 36u);
        EXPECT_EQ((std::vector<int>{chords[0][0], chords[0][1]}), (std::vector<int>{110, 80}));
        EXPECT_EQ((std::vector<int>{chords[8][2], chords[8][3]}), (std::vector<int>{100, 90}));  // at 90 degrees
        EXPECT_EQ(dc.brush().style, varl::platform::Brush::Hollow);
    }
    struct Arc { int r; double a1, a2; std::size_t points; };
    const double pi = std::numbers::pi;
    const Arc arcs[] = {
        {50, 0.0, -pi / 2, 2 + 44},     // a quarter: span 90 degrees, n = 45 - 1
        {40, 1.0, 0.99, 2},             // under 2 degrees: the two ends only
        {30, -0.5, 2.0, 0},             // the long way round
        {25, 2.0, 2.0, 0},              // equal angles: the whole circle
    };
    for (const Arc& a : arcs) {
        RecordingDc dc(400, 300);
        CGraphBase g;
        g.SetClientRect(&clip);
        g.ArcSegment(dc, 200, 150, a.r, a.a1, a.a2);
        auto ref = Reference("arcseg 200 150 " + std::to_string(a.r) + " " + Join({a.a1, a.a2}));
        EXPECT_EQ(Segments(dc), Chords(ref)) << a.a1 << " " << a.a2;
        if (a.points) { EXPECT_EQ(ref.size(), a.points); }
    }
}

TEST(PrimitivesOracle, Arc3PCentreRadiusAndDirection) {
    const int cases[][6] = {
        {-10 + 100, 100, 100, 90, 110, 100},  // upper half; its centre x is the middle point's: drawn
        {100, 100, 130, 140, 160, 100},       // ends level, the middle point below them
        {100, 50, 150, 100, 100, 150},        // the centre straight above A: drawn
        {50, 50, 80, 30, 120, 70},
        {200, 40, 150, 60, 210, 150},
        {20, 200, 60, 120, 140, 110},
        {0, 0, 5, 5, 10, 10},                 // collinear: nothing
        {0, 0, 5, 5, 10, 11},                 // |g| < 3: nothing
    };
    for (const auto& c : cases) {
        RecordingDc dc(400, 300);
        CGraphBase g;
        g.Arc3P(dc, c[0], c[1], c[2], c[3], c[4], c[5]);
        std::string args = "arc3p";
        for (int v : c) args += ' ' + std::to_string(v);
        auto ref = Reference(args);
        ASSERT_EQ(ref.size(), 1u);
        if (ref[0][0] == "none") {
            EXPECT_TRUE(dc.calls().empty()) << args;
            continue;
        }
        auto r = Ints(ref[0]);  // cx cy r sx sy ex ey
        ASSERT_EQ(dc.calls().size(), 1u) << args;
        EXPECT_EQ(dc.calls()[0].args,
                  (std::vector<int>{r[0] - r[2], r[1] - r[2], r[0] + r[2], r[1] + r[2], r[3], r[4], r[5], r[6]}))
            << args;
    }
}

TEST(PrimitivesOracle, DonutSpansCoverTheRing) {
    const int cases[][2] = {{5, 4}, {0, 6}, {3, 9}, {8, 12}, {1, 2}, {10, 11}};
    for (const auto& c : cases) {
        RecordingDc dc(400, 300);
        CGraphBase g;
        g.Donut(dc, 100, 100, c[0], c[1]);
        std::set<std::pair<int, int>> drawn;
        std::size_t count = 0;
        for (const auto& call : dc.calls()) {
            ASSERT_EQ(call.op, "line_to");
            ASSERT_EQ(call.args[1], call.args[3]);  // horizontal spans
            for (int x = call.args[0]; x < call.args[2]; ++x) drawn.insert({x, call.args[1]}), ++count;
        }
        EXPECT_EQ(count, drawn.size()) << "spans overlap";
        std::set<std::pair<int, int>> ref;
        for (const auto& w : Reference("donut 100 100 " + std::to_string(c[0]) + " " + std::to_string(c[1])))
            ref.insert({std::stoi(w[0]), std::stoi(w[1])});
        EXPECT_EQ(drawn, ref) << c[0] << "/" << c[1];
        if (c[1] < c[0]) { EXPECT_TRUE(dc.calls().empty()); }
    }
}

TEST(PrimitivesOracle, FontRectCornersTurnWithTheText) {
    // Fake metrics: "ABCDE" at height 20, ratio 0.5: cx = 5 x 10, cy = 20. Mapping scale 0.5, client
    // height 300, origins 0: user = (X x 0.5, (300 - Y) x 0.5).
    CRect client{0, 0, 400, 300};
    CFRect user;
    CWndInfo m;
    m.SetClientRect(&client, &user);
    m.SetInfo(0.5, 0, 0);
    const double pi = std::numbers::pi;
    for (double angle : {0.0, pi / 6, pi / 2}) {
        for (int just : {0, 1, 2}) {
            RecordingDc dc(400, 300);
            CFRect r = CGraphBase::GetFontRect(dc, m, 200, 150, static_cast<float>(angle), 20, 0.5f, "Arial", "ABCDE", just);
            auto ref = Reference("fontrect 200 150 " + Join({angle}) + " 50 20 " + std::to_string(just));
            ASSERT_EQ(ref[0].size(), 4u);
            const double minX = std::stod(ref[0][0]), minY = std::stod(ref[0][1]), maxX = std::stod(ref[0][2]),
                         maxY = std::stod(ref[0][3]);
            EXPECT_NEAR(r.left, minX * 0.5, 1e-3) << angle << " " << just;
            EXPECT_NEAR(r.top, (300 - minY) * 0.5, 1e-3);
            EXPECT_NEAR(r.right, maxX * 0.5, 1e-3);
            EXPECT_NEAR(r.bottom, (300 - maxY) * 0.5, 1e-3);
        }
    }
}

TEST(PrimitivesOracle, StrokeTextSegmentsFollowTheReference) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("shapekit_stroke_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 'A' a tent, 'B' a box with a pen-up; space has no glyph.
    fixture::WriteFile((dir / kAsciiDrawFont).string(),
                       fixture::AsciiFont({{'A', {{{0, 0}, {24, 96}, {48, 0}}, {{12, 48}, {36, 48}}}},
                                           {'B', {{{0, 0}, {0, 96}, {40, 96}, {40, 0}, {0, 0}}}}}));
    StrokeFonts fonts = LoadStrokeFonts(dir.string());
    const double pi = std::numbers::pi;
    struct Case { int size; double angle; float f; int just; std::string text; };
    const Case cases[] = {
        {48, 0, 1.0f, 0, "AB"}, {48, 0, 1.0f, 2, "AB"}, {30, pi / 6, 0.618f, 1, "A B"}, {40, pi / 2, 0.8f, 2, "BA"}};
    for (const Case& c : cases) {
        RecordingDc dc(400, 300);
        CGraphBase g;
        g.SetStrokeFonts(&fonts);
        g.DrawTextA(dc, 200, 150, c.size, c.angle, c.text, c.f, c.just, 0x0000FF, 1);
        std::string hex;
        char b[3];
        for (unsigned char ch : c.text) std::snprintf(b, sizeof b, "%02x", ch), hex += b;
        auto ref = Reference("drawtext " + (dir / kAsciiDrawFont).string() + " 96 200 150 " + std::to_string(c.size) +
                             " " + Join({c.angle, c.f}) + std::to_string(c.just) + " " + hex);
        std::vector<std::vector<int>> want;
        for (const auto& w : ref) want.push_back(Ints(w));
        EXPECT_EQ(Segments(dc), want) << c.text << " " << c.just;
    }
    fs::remove_all(dir);
}

// The files tshgen wrote into the program folder, read by the reference's own reader.
TEST(StrokeFontsOracle, GeneratedFilesHoldEveryCharacter) {
    const std::string bin = Env("VARL_BIN", "build/bin");
    struct File { const char* name; const char* kind; int grid; int glyphs; };
    const File files[] = {{kAsciiDrawFont, "ascii", 96, 95}, {kAsciiHitFont, "ascii", 128, 95},
                          {kHanziDrawFont, "gb", 120, 6763}, {kHanziHitFont, "gb", 128, 6763}};
    for (const File& f : files) {
        std::map<std::string, long> v;
        for (const auto& w : Reference(std::string("fontcheck ") + bin + "/" + f.name + " " + f.kind + " " +
                                       std::to_string(f.grid)))
            if (w.size() == 2) v[w[0]] = std::stol(w[1]);
        EXPECT_EQ(v["problems"], 0) << f.name;
        EXPECT_LT(v["maxcoord"], 250) << f.name;
        EXPECT_LE(v["maxcoord"], f.grid) << f.name;
        EXPECT_EQ(v["counted"], f.glyphs) << f.name;  // every printable ASCII glyph ends; all 6763 hanzi
        EXPECT_EQ(v["gb2312hanzi"], 6763);
        if (std::string(f.kind) == "ascii") { EXPECT_LT(v["size"], 32 * 1024) << f.name; }
    }
}

TEST(StrokeFontsOracle, GeneratedSetDrawsAndHits) {
    const std::string bin = Env("VARL_BIN", "build/bin");
    StrokeFonts fonts = LoadStrokeFonts(bin);
    ASSERT_TRUE(fonts.draw.ascii.Loaded() && fonts.draw.hanzi.Loaded() && fonts.hit.ascii.Loaded());
    // Justification 2 ends the last glyph's ink at the reference x: the reference's segments.
    RecordingDc dc(400, 300);
    CGraphBase g;
    g.SetStrokeFonts(&fonts);
    g.DrawTextA(dc, 300, 150, 40, 0, "HL", 1.0f, 2, 0, 1);
    auto ref = Reference("drawtext " + bin + "/" + kAsciiDrawFont + " 96 300 150 40 0 1 2 484c");
    std::vector<std::vector<int>> want;
    int right = -1000;
    for (const auto& w : ref) {
        want.push_back(Ints(w));
        right = std::max({right, want.back()[0], want.back()[2]});
    }
    EXPECT_EQ(Segments(dc), want);
    EXPECT_NEAR(right, 300, 1);  // L's foot ends at its advance
    // A hanzi draws strokes inside its cell: 中 at 120 pixels lies within x 300..420, y 30..150.
    RecordingDc dh(800, 600);
    g.DrawTextA(dh, 300, 150, 120, 0, varl::gbk("中"), 1.0f, 0, 0, 1);
    auto segs = Segments(dh);
    ASSERT_GT(segs.size(), 8u);
    for (const auto& s : segs) {
        EXPECT_TRUE(s[0] >= 300 && s[0] <= 420 && s[1] >= 30 && s[1] <= 150);
    }
    // Hit test with the hit-test set (grid 128, 4 units per Hershey unit). Hershey's H spans x -10
    // to 10 with bars at x = -6 and 6 from y = -12 to 9 and a crossbar at y = -2; at 128 pixels
    // from (100, 200) the bars stand at x 100 + 4 x 4 = 116 and 100 + 16 x 4 = 164, from y
    // 200 - 7 x 4 = 172 up to 200 - 28 x 4 = 88, the crossbar at y 200 - 18 x 4 = 128.
    CRect client{0, 0, 400, 300};
    CFRect user;
    CWndInfo m;
    m.SetClientRect(&client, &user);
    m.SetInfo(1.0, 0, 0);
    CText t;
    t.CreateText(100, 100, 128, 0, 1, "H", 0, 0);
    t.SetWndInfo(&m);
    t.SetStrokeFonts(&fonts);
    t.CalculateRect(&dc);  // fake metrics: x 100..228, y 72..200
    EXPECT_TRUE(t.IsSelected(116, 150));
    EXPECT_TRUE(t.IsSelected(140, 130));
    EXPECT_FALSE(t.IsSelected(140, 150));  // between the strokes
    EXPECT_FALSE(t.IsSelected(140, 100));
}
