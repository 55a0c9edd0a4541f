// The drawing primitives in device pixels that every entity draws through (and that the views use
// for rubber bands and cross-hairs): marks, clipped and dashed lines, circles and arcs drawn as
// chords, device arcs through three points, parabolas, filled rings, thick lines, cross-hairs,
// rectangles, polygons, stroke-font text and the layout of device-font text.
//
// Coordinates are device pixels (x right, y down), angles radians measured as the device sees them
// (a positive angle turns from +x towards +y) unless a routine says otherwise. Rounding is half
// away from zero, truncation toward zero. Each routine draws with the pen and brush already
// selected unless it says otherwise.
#pragma once

#include <string_view>
#include <vector>

#include "frontend/platform/dc.h"
#include "frontend/shapekit/font_manager.h"
#include "frontend/shapekit/geometry.h"
#include "frontend/shapekit/stroke_font.h"

namespace varl::shapekit {

using platform::Colour;
using platform::DeviceContext;

class CGraphBase {
  public:
    // The clip rectangle of Line and PatternLine (not owned); none: lines are not clipped.
    void SetClientRect(const CRect* r) { clip_ = r; }
    // The stroke fonts DrawTextA and the glyph hit tests use (not owned); none: the installed ones.
    void SetStrokeFonts(const StrokeFonts* f) { fonts_ = f; }
    const StrokeFonts& GetStrokeFonts() const { return fonts_ ? *fonts_ : InstalledStrokeFonts(); }

    // A mark of 9 pixels: the four side neighbours in `c`, the four diagonal ones light grey
    // (0xD2D2D2), the centre `c` with red, green and blue each raised by 85 (at most 255).
    void Dot(DeviceContext& dc, int x, int y, Colour c) const;
    // A line clipped (Cohen-Sutherland) to the clip rectangle widened by 2 pixels to the left and
    // to the top: x from left - 2 to right, y from top - 2 to bottom, bounds included. A moved end
    // takes the crossing with the bound, the other coordinate computed in reals and truncated.
    void Line(DeviceContext& dc, int x1, int y1, int x2, int y2) const;
    void Line(DeviceContext& dc, CPoint a, CPoint b) const { Line(dc, a.x, a.y, b.x, b.y); }
    // A clipped line drawn in dashes: `lengths` are pixels, dash, gap, dash, ... (up to 6); none
    // draws a plain line. The pattern starts afresh at every call (see graph_base.cpp).
    void PatternLine(DeviceContext& dc, const std::vector<int>& lengths, int x1, int y1, int x2, int y2) const;
    // 36 chords through (round(cx + r cos t), round(cy + r sin t)), t = 0, 10, ..., 360 degrees,
    // with the clipped Line; leaves a hollow brush selected.
    void Circle(DeviceContext& dc, int cx, int cy, int r) const;
    // Circle with a pen of the current style and colour `width` pixels wide; the old pen again.
    void CircleW(DeviceContext& dc, int cx, int cy, int r, int width) const;
    // The device arc of the circle (cx, cy, r) from the radial at a1 counter-clockwise on the
    // screen to the radial at a2; radial points (cx + round(r cos a), cy + round(r sin a)).
    void Arc(DeviceContext& dc, int cx, int cy, int r, double a1, double a2) const;
    // Chords from a1 down to a2 (counter-clockwise on the screen) in steps of 2 degrees; see .cpp.
    void ArcSegment(DeviceContext& dc, int cx, int cy, int r, double a1, double a2) const;
    // The device arc about (cx, cy) of radius round(|start - centre|) from start to end.
    void Arc3C(DeviceContext& dc, int cx, int cy, int sx, int sy, int ex, int ey) const;
    // Chords of 10 degrees of the circle through both ends whose radius is the mean distance of
    // the ends from (x0, y0), its centre on the side of (x0, y0), from the first end down to the
    // second.
    void ArcSegment3C(DeviceContext& dc, int x0, int y0, int x1, int y1, int x2, int y2) const;
    // The arc of radius r through two points, its centre to the left of the way from the first to
    // the second as the screen shows it; nothing when the points are further apart than 2 r.
    void Arc2P(DeviceContext& dc, int x1, int y1, int x2, int y2, int r) const;
    // The device arc of the circle through three points that passes the middle one (x2, y2);
    // nothing for points within |g| < 3 of collinear (see .cpp).
    void Arc3P(DeviceContext& dc, int x1, int y1, int x2, int y2, int x3, int y3) const;
    // y = a x^2 + b x + c (device units) from x1 to x2, pixel by pixel in the pen's colour.
    void Parabolic(DeviceContext& dc, int x1, int x2, double a, double b, double c) const;
    // The parabola through three points, from x1 to x3; a line to the second point when they
    // determine none.
    void Parabolic3P(DeviceContext& dc, int x1, int y1, int x2, int y2, int x3, int y3) const;
    // A ring filled in the pen's colour by horizontal spans between the midpoint circles of radii
    // inner and outer; outer < inner draws nothing, outer = inner draws Circle.
    void Donut(DeviceContext& dc, int cx, int cy, int inner, int outer) const;
    // One unclipped line with a solid pen of `width` and `c`; the old pen again.
    void Trace(DeviceContext& dc, int x1, int y1, int x2, int y2, int width, Colour c) const;
    // Cross-hairs: (left, y)-(right, y) and (x, top)-(x, bottom), unclipped.
    void Cross(DeviceContext& dc, int x, int y, int left, int right, int top, int bottom) const;
    void Polygon(DeviceContext& dc, const std::vector<CPoint>& points) const { dc.polygon(points); }
    void Rectangle(DeviceContext& dc, int l, int t, int r, int b) const { dc.rectangle({l, t, r, b}); }
    void Rectangle(DeviceContext& dc, const CRect& r) const { dc.rectangle(r); }

    // The pen in force: colour, style (0 solid, 1 dashed) and width; 0 for each when no pen is
    // selected (a null pen).
    static Colour GetPenColor(const DeviceContext& dc);
    static int GetPenStyle(const DeviceContext& dc);
    static int GetPenLineWidth(const DeviceContext& dc);

    // Stroke-font text (LayOutStrokeText with the drawing set) with a solid pen of `pen_width` and
    // `c`, segments through the clipped Line; returns the box of every glyph point drawn (right and
    // bottom one past the largest x and y), empty when nothing was drawn. The old pen again.
    CRect DrawTextA(DeviceContext& dc, int x, int y, int size, double angle, std::string_view gbk,
                    float width_factor, int justification, Colour c, int pen_width) const;

    // A device-font text whose reference point (x, y) is its bottom-left (justification 0),
    // bottom-centre (1) or bottom-right (2) (any other counts as 0), turned by `angle` (radians,
    // counter-clockwise on the screen), in the text colour `c`. A font that is not valid draws
    // nothing. With cx, cy the text's extent, the top-left drawn at is (truncated):
    //   0: (x - cy sin a, y - cy cos a)
    //   1: (x - d cos a - cy sin a, y + d sin a - cy cos a), d = cx / 2 (integer division)
    //   2: (x - (cx cos a + cy sin a), y + cx sin a - cy cos a)
    void ShowFont(DeviceContext& dc, int x, int y, float angle, const CMyFont& font, std::string_view gbk,
                  int justification, Colour c) const;
    // The user-unit box of a text measured with a temporary font (the face, character set 1,
    // weight 500, escapement round(angle x 1800 / pi), height round(h), width round(h x ratio)):
    // the extent's corners relative to the reference point (x, y) (device pixels as reals; y down)
    // for the justification, turned by the angle (X = x + u cos a + v sin a,
    // Y = y + v cos a - u sin a), mapped back with `m`. A text no font can be made for (height
    // below half a pixel or above 8192) is the reference point itself.
    static CFRect GetFontRect(DeviceContext& dc, const CWndInfo& m, float x, float y, float angle, float height,
                              float ratio, const std::string& face_gbk, std::string_view gbk, int justification);
    // A number in a circle: nothing when the font is not valid; else Circle of `radius` with the
    // current pen and the text centred with its top at (x - (cy/2) sin a, y - (cy/2) cos a), cy
    // its height (integer division, truncated), in `c`.
    void ShowLabel(DeviceContext& dc, int x, int y, int radius, float angle, const CMyFont& font,
                   std::string_view gbk, Colour c) const;

  private:
    const CRect* clip_ = nullptr;
    const StrokeFonts* fonts_ = nullptr;
};

// The pixels a clipped line keeps: false when the line is dropped. Exposed for the tests.
bool ClipLine(const CRect& clip, int& x1, int& y1, int& x2, int& y2);

}  // namespace varl::shapekit
