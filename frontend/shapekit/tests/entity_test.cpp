// Entities: extents, hit tests, rotation, moving, creation rules, palette and dash patterns, with
// expected values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "frontend/platform/recording_dc.h"
#include "frontend/shapekit/shape.h"
#include "frontend/shapekit/tests/stroke_font_fixture.h"

using namespace varl::shapekit;
constexpr float kPi = std::numbers::pi_v<float>;

namespace {

// A 400 x 300 view at scale 1 with the origins at 0: user (x, y) shows at device (x, 300 - y).
struct View {
    CRect client{0, 0, 400, 300};
    CFRect user;
    CWndInfo m;
    View(double scale = 1.0) {
        m.SetClientRect(&client, &user);
        m.SetInfo(scale, 0, 0);
    }
};

void ExpectRect(const CFRect& r, float l, float t, float rt, float b, float tol = 1e-5f) {
    EXPECT_NEAR(r.left, l, tol);
    EXPECT_NEAR(r.top, t, tol);
    EXPECT_NEAR(r.right, rt, tol);
    EXPECT_NEAR(r.bottom, b, tol);
}

}  // namespace

TEST(Entity, PaletteAndDashPatterns) {
    CLine l;
    struct Colour { int index; varl::platform::Colour rgb; };
    for (Colour c : {Colour{17, 0}, Colour{-1, 0}, Colour{15, 0x009C28}, Colour{2, 0xAA0000}, Colour{16, 0xFFFFFF}}) {
        l.SetColor(c.index);
        EXPECT_EQ(l.TranslateLineColor(), c.rgb) << c.index;
    }
    View v(0.01);
    l.SetWndInfo(&v.m);
    std::vector<int> px;
    l.SetLineType(4);
    SetTextScale(3);
    ASSERT_TRUE(l.TranslateLineStyle(px));
    EXPECT_EQ(px, (std::vector<int>{375, 75, 75, 75}));  // 1.25 / 0.01 x 3, 0.25 / 0.01 x 3
    SetTextScale(0);
    ASSERT_TRUE(l.TranslateLineStyle(px));
    EXPECT_EQ(px, (std::vector<int>{1, 1, 1, 1}));
    for (int solid : {0, 1, 10}) {
        l.SetLineType(solid);
        EXPECT_FALSE(l.TranslateLineStyle(px));
        EXPECT_TRUE(px.empty());
    }
    SetTextScale(1);
}

TEST(Entity, ArcExtents) {
    struct Case { float a0, a1, l, t, r, b; };
    const float h = kPi / 2;
    Case cases[] = {
        {0, h, 0, 1, 1, 0},
        {h, 0, -1, 1, 1, -1},                      // three quadrants
        {0.2f, 0.1f, -1, 1, 1, -1},                // same quadrant, start above end: whole circle
        {0.1f, 0.2f, std::cos(0.2f), std::sin(0.2f), std::cos(0.1f), std::sin(0.1f)},
        {2 * kPi, 2 * kPi + h, 0, 1, 1, 0},        // angles beyond pi, as diagram writers give
        {3 * kPi + 0.5f, 4 * kPi, -std::cos(0.5f), 0, 1, -1},  // -pi + 0.5 round to 0
    };
    for (Case c : cases) {
        CArc a;
        a.CreateArc(0, 0, 1, c.a0, c.a1, 1, 0);
        ExpectRect(a.CalculateRect(nullptr), c.l, c.t, c.r, c.b, 1e-5f);
    }
}

TEST(Entity, ArcThroughThreePointsPassesTheMiddlePoint) {
    struct Case { float x1, y1, x2, y2, x3, y3, start, end; };
    Case cases[] = {
        {1, 0, 0, 1, -1, 0, 0, kPi},         // upper half: counter-clockwise from 0 to pi
        {-1, 0, 0, -1, 1, 0, kPi, 0},        // lower half: from pi round to 0
        {0, 1, 1, 0, 0, -1, -kPi / 2, kPi / 2},
    };
    for (Case c : cases) {
        CArc a;
        ASSERT_TRUE(a.CreateArc3P(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, 1, 3));
        EXPECT_NEAR(a.GetCenter().x, 0, 1e-6);
        EXPECT_NEAR(a.GetCenter().y, 0, 1e-6);
        EXPECT_NEAR(a.GetRadius(), 1, 1e-6);
        EXPECT_NEAR(std::remainder(a.GetStAngle() - c.start, 2 * kPi), 0, 1e-6);
        EXPECT_NEAR(std::remainder(a.GetEndAngle() - c.end, 2 * kPi), 0, 1e-6);
        EXPECT_EQ(a.GetType(), 5);
    }
    CArc a;
    EXPECT_FALSE(a.CreateArc3P(0, 0, 1, 1, 2, 2, 1, 3));
}

TEST(Entity, ThreeCentreArcDerivesRadiusAndAngles) {
    CArc3C a;
    a.CreateArc3C(0, 0, 3, 4, 0, -5, 0, 0, 2);
    EXPECT_EQ(a.GetRadius(), 5.f);
    EXPECT_NEAR(a.GetStAngle(), 0.9273, 1e-4);
    EXPECT_FLOAT_EQ(a.GetEndAngle(), -kPi / 2);
    EXPECT_EQ(a.GetType(), 5);
}

TEST(Entity, SegmentHitTests) {
    View v;
    CLine l;
    l.CreateLine(10, 100, 60, 100, 1, 0);  // device y = 200
    l.SetWndInfo(&v.m);
    struct Case { int x, y; bool hit; };
    for (Case c : {Case{30, 203, true}, Case{30, 204, false}, Case{30, 197, true}, Case{8, 200, false},
                   Case{60, 200, true}})
        EXPECT_EQ(l.IsSelected(c.x, c.y), c.hit) << c.x << "," << c.y;
    CLine dot;  // both ends on one pixel: hit only in that row, within 3 columns
    dot.CreateLine(50, 50, 50.2f, 50.1f, 1, 0);
    dot.SetWndInfo(&v.m);
    EXPECT_TRUE(dot.IsSelected(53, 250));
    EXPECT_FALSE(dot.IsSelected(50, 251));
    CLine diag;
    diag.CreateLine(0, 0, 100, 100, 1, 0);  // device (0, 300) to (100, 200)
    diag.SetWndInfo(&v.m);
    EXPECT_TRUE(diag.IsSelected(52, 250));   // 1.4 pixels off
    EXPECT_FALSE(diag.IsSelected(55, 250));  // 3.5 pixels off
}

TEST(Entity, RoundHitTests) {
    View v;
    CCircle c;
    c.CreateCircle(100, 100, 20, 1, 0);  // device centre (100, 200), radius 20
    c.SetWndInfo(&v.m);
    EXPECT_TRUE(c.IsSelected(122, 200));
    EXPECT_FALSE(c.IsSelected(100, 200));
    EXPECT_FALSE(c.IsSelected(123, 200));
    CDonut d;
    d.CreateDonut(100, 100, 0, 10, 0);  // a filled disc
    d.SetWndInfo(&v.m);
    EXPECT_TRUE(d.IsSelected(100, 200));
    EXPECT_TRUE(d.IsSelected(112, 200));
    EXPECT_FALSE(d.IsSelected(113, 200));
    CArc a;
    a.CreateArc(100, 100, 20, 0, kPi / 2, 1, 0);  // upper right quarter
    a.SetWndInfo(&v.m);
    EXPECT_TRUE(a.IsSelected(114, 186));   // 45 degrees, upward on the screen
    EXPECT_FALSE(a.IsSelected(114, 214));  // -45 degrees: not on the arc
    a.CreateArc(100, 100, 20, 2 * kPi, 2.5f * kPi, 1, 0);  // the same arc, angles beyond 2 pi
    EXPECT_TRUE(a.IsSelected(114, 186));
    EXPECT_FALSE(a.IsSelected(114, 214));
}

TEST(Entity, RotateAndMove) {
    View v(0.5);
    CArc a;
    a.CreateArc(1, 0, 2, kPi / 2, 3, 1, 0);
    a.Rotate({0, 0}, kPi / 2);
    EXPECT_NEAR(a.GetCenter().x, 0, 1e-6);
    EXPECT_NEAR(a.GetCenter().y, 1, 1e-6);
    EXPECT_FLOAT_EQ(a.GetStAngle(), kPi);
    EXPECT_NEAR(a.GetEndAngle(), 3 + kPi / 2 - 2 * kPi, 1e-6);  // one step back into (-pi, pi]
    CText t;
    t.CreateText(2, 0, 1, 3, 1, "A", 0, 0);
    t.Rotate({0, 0}, 1);
    EXPECT_NEAR(t.GetAngle(), 4 - 2 * kPi, 1e-6);
    EXPECT_NEAR(t.GetPos().x, 2 * std::cos(1.f), 1e-6);

    CLine l;
    l.CreateLine(0, 0, 1, 1, 1, 0);
    l.SetWndInfo(&v.m);
    CFRect before = l.GetRect();
    l.Move(4, 2);  // device pixels at scale 0.5: x + 2, y - 1
    EXPECT_EQ(l.GetStart(), (CFPoint{2, -1}));
    EXPECT_EQ(l.GetRect(), before);  // the cached extents stay until recalculated
    ExpectRect(l.CalculateRect(nullptr), 2, 0, 3, -1);
    l.Move(CFPoint{1, 1});
    EXPECT_EQ(l.GetEnd(), (CFPoint{4, 1}));
}

TEST(Entity, RegionTests) {
    View v;
    CLine l;
    l.CreateLine(10, 100, 50, 150, 1, 0);  // device box (10, 150)-(50, 200)
    l.SetWndInfo(&v.m);
    EXPECT_TRUE(l.IsWithinRegion(10, 150, 50, 200));
    EXPECT_TRUE(l.IsIntersectRegion(10, 150, 50, 200));
    EXPECT_FALSE(l.IsWithinRegion(11, 150, 50, 200));
    EXPECT_TRUE(l.IsIntersectRegion(50, 200, 60, 210));  // touching corner
    EXPECT_FALSE(l.IsIntersectRegion(51, 150, 60, 210));
}

TEST(Entity, PolyGrowsByThirtyTwo) {
    CPoly p;
    EXPECT_EQ(p.Capacity(), 32);
    for (int k = 0; k < 32; ++k) p.Add({float(k), 0});
    EXPECT_EQ(p.Capacity(), 32);
    p.Add({32, 0});
    EXPECT_EQ(p.Capacity(), 64);
    // Created with 40 points, it takes a further point without overrunning.
    std::vector<float> xs(40, 1.f), ys(40, 2.f);
    CPoly q;
    q.CreatePoly(40, xs.data(), ys.data(), 0.5f, 1, 3);
    q.Add({7, 8});
    EXPECT_EQ(q.GetSegmentNumber(), 41);
    EXPECT_EQ(q.GetPoint(40), (CFPoint{7, 8}));
}

TEST(Entity, NumberTexts) {
    struct Case { float value; int decimals; const char* text; };
    for (Case c : {Case{3.14159f, 2, "3.14"}, Case{3.14159f, 0, "3."}, Case{12, 0, "12."}, Case{-0.5f, 1, "-0.5"},
                   Case{1e30f, 2, "1000000015047466219876688855040.00"}})
        EXPECT_EQ(FormatReal(c.value, c.decimals), c.text);
    CNumber n;
    n.CreateNumber(0, 0, 1, 0, 1, -7, 0, 0);
    EXPECT_EQ(n.GetText(), "-7");
    CReal r;
    r.CreateReal(0, 0, 1, 0, 1, 2.5f, 1, 0, 0);
    EXPECT_EQ(r.GetText(), "2.500000");  // created values show six decimals
}

TEST(Entity, TextExtentsMeasuredOnTheDeviceContext) {
    // Recording metrics: each byte is one cell as wide as the font's width, cy = the height.
    // "ABCD" 20 pixels high with ratio 0.5: cx = 4 x 10 = 40, cy = 20. The reference point
    // (100, 100) is device (100, 200).
    View v;
    varl::platform::RecordingDc dc(400, 300);
    struct Case { int just; float angle; float l, t, r, b; };
    Case cases[] = {
        {0, 0, 100, 120, 140, 100},
        {1, 0, 80, 120, 120, 100},
        {2, 0, 60, 120, 100, 100},
        {0, kPi / 2, 80, 140, 100, 100},  // turned up: the box stands left of the point
    };
    for (Case c : cases) {
        CText t;
        t.CreateText(100, 100, 20, c.angle, 0.5f, "ABCD", c.just, 0);
        t.SetWndInfo(&v.m);
        ExpectRect(t.CalculateRect(&dc), c.l, c.t, c.r, c.b, 1e-3f);
    }
    // Hit-test glyphs (grid 128): a bar up the left side of the cell, and a lone point at x = 128
    // that makes the advance 128 x 20 x 0.5 / 128 = 10 pixels. The bars stand at x = 100, 110,
    // 120, 130, from y = 200 up to 180.
    fixture::Strokes bar{{{0, 0}, {0, 128}}, {{128, 0}}};
    StrokeFonts fonts;
    fonts.hit.ascii = StrokeFontFile(StrokeFontFile::Ascii, 128,
                                     fixture::AsciiFont({{'A', bar}, {'B', bar}, {'C', bar}, {'D', bar}}));
    CText t;
    t.CreateText(100, 100, 20, 0, 0.5f, "ABCD", 0, 0);
    t.SetWndInfo(&v.m);
    t.SetStrokeFonts(&fonts);
    t.GetRect(&dc);
    EXPECT_TRUE(t.IsSelected(120, 190));
    EXPECT_TRUE(t.IsSelected(123, 190));   // 3 pixels off a stroke
    EXPECT_FALSE(t.IsSelected(125, 190));  // inside the box, between the strokes
    EXPECT_FALSE(t.IsSelected(100, 190));  // on the box edge: strictly inside only
    EXPECT_FALSE(t.IsSelected(150, 190));
}

TEST(Entity, LabelAndZoom) {
    CFontManager fm;
    fm.SetFontScale(150);
    CLabel l;
    l.SetFontManager(&fm);
    l.CreateLabel(10, 20, 2, 7, 0, 1);
    EXPECT_FLOAT_EQ(l.GetTextHeight(), 1.5f);
    ExpectRect(l.CalculateRect(nullptr), 7, 23, 13, 17);  // half side 1.5 x 2
    CText t;
    t.SetFontManager(&fm);
    t.CreateText(0, 0, 10, 0, 1, "A", 0, 0);
    t.ZoomOutText();
    t.ZoomOutText();
    EXPECT_FLOAT_EQ(t.GetTextHeight(), 6.4f);
}
