#include "frontend/shapekit/graph_base.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace varl::shapekit {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kTenDegrees = 0.17453292519943295;
constexpr double kTwoDegrees = 0.03490658503988659;
using i64 = long long;

// A radius beyond this many pixels fills no ring: its rows would be walked one by one.
constexpr int kMaxDonutRadius = 1 << 16;

// Device arithmetic is done in 64 bits and held to the int range at the end: a damaged drawing
// maps to points at the ends of that range, whose neighbours overflow int.
int Clamped(i64 v) {
    return static_cast<int>(std::clamp<i64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Colour Brighter(Colour c) {
    auto up = [](int v) { return std::min(v + 85, 255); };
    return platform::rgb(up(platform::red_of(c)), up(platform::green_of(c)), up(platform::blue_of(c)));
}

// The Bresenham walk from a towards b, one pixel per step of the longer axis; the shorter axis
// steps when the error term e falls to 0 or below (e starts at major - 2 minor + 1, loses 2 minor
// per step and gains 2 major after each step of the shorter axis), the same pixels the device
// context draws for a one-pixel line.
struct Walk {
    i64 x, y, sx, sy, major, minor, e;
    bool x_major;
    Walk(CPoint a, CPoint b) : x(a.x), y(a.y) {
        i64 dx = std::llabs(i64(b.x) - a.x), dy = std::llabs(i64(b.y) - a.y);
        sx = b.x >= a.x ? 1 : -1;
        sy = b.y >= a.y ? 1 : -1;
        x_major = dx >= dy;
        major = x_major ? dx : dy;
        minor = x_major ? dy : dx;
        e = major - 2 * minor + 1;
    }
    void Step() {
        if (e <= 0) {
            if (x_major)
                y += sy;
            else
                x += sx;
            e += 2 * major;
        }
        e -= 2 * minor;
        if (x_major)
            x += sx;
        else
            y += sy;
    }
};

// The midpoint circle of radius r: for each row offset 0..r the half-widths of its pixels,
// smallest and largest |x|.
struct RowSpan {
    int lo = 1 << 30, hi = -1;
};
std::vector<RowSpan> MidpointRows(int r) {
    std::vector<RowSpan> rows(static_cast<std::size_t>(r) + 1);
    auto mark = [&](int px, int py) {
        RowSpan& s = rows[static_cast<std::size_t>(py)];
        s.lo = std::min(s.lo, px);
        s.hi = std::max(s.hi, px);
    };
    int x = 0, y = r, d = 1 - r;
    while (x <= y) {
        mark(x, y), mark(y, x);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
    return rows;
}

// Keeps the font, text alignment, background mode and text colour of a device context and gives
// them back when a text routine ends; selects the font, a transparent background and the colour.
class TextState {
  public:
    TextState(DeviceContext& dc, const platform::Font& font, Colour c)
        : dc_(dc), font_(dc.font()), align_(dc.text_align()), mode_(dc.background_mode()), colour_(dc.text_colour()) {
        dc.set_font(font);
        dc.set_background_mode(platform::BackgroundMode::Transparent);
        dc.set_text_colour(c);
    }
    ~TextState() {
        dc_.set_text_colour(colour_);
        dc_.set_background_mode(mode_);
        dc_.set_text_align(align_);
        dc_.set_font(font_);
    }
    TextState(const TextState&) = delete;
    TextState& operator=(const TextState&) = delete;

  private:
    DeviceContext& dc_;
    platform::Font font_;
    unsigned align_;
    platform::BackgroundMode mode_;
    Colour colour_;
};

// The box (cx - r, cy - r, cx + r, cy + r) of a device arc.
CRect Square(int cx, int cy, int r) {
    return {Clamped(i64(cx) - r), Clamped(i64(cy) - r), Clamped(i64(cx) + r), Clamped(i64(cy) + r)};
}

}  // namespace

void CGraphBase::Dot(DeviceContext& dc, int x, int y, Colour c) const {
    constexpr Colour grey = 0xD2D2D2;
    constexpr int far = 1 << 30;  // a mark this far off shows nowhere
    if (x <= -far || x >= far || y <= -far || y >= far) return;
    dc.set_pixel(x - 1, y, c), dc.set_pixel(x + 1, y, c), dc.set_pixel(x, y - 1, c), dc.set_pixel(x, y + 1, c);
    dc.set_pixel(x - 1, y - 1, grey), dc.set_pixel(x + 1, y - 1, grey);
    dc.set_pixel(x - 1, y + 1, grey), dc.set_pixel(x + 1, y + 1, grey);
    dc.set_pixel(x, y, Brighter(c));
}

bool ClipLine(const CRect& clip, int& x1, int& y1, int& x2, int& y2) {
    const double xmin = double(clip.left) - 2, xmax = clip.right, ymin = double(clip.top) - 2, ymax = clip.bottom;
    auto code = [&](double x, double y) {
        int c = 0;
        if (x < xmin) c |= 1;
        if (x > xmax) c |= 2;
        if (y > ymax) c |= 4;
        if (y < ymin) c |= 8;
        return c;
    };
    double ax = x1, ay = y1, bx = x2, by = y2;
    int ca = code(ax, ay), cb = code(bx, by);
    while (ca | cb) {
        if (ca & cb) return false;
        int c = ca ? ca : cb;
        double x, y;
        if (c & 8) {
            y = ymin, x = std::trunc(ax + (bx - ax) * (ymin - ay) / (by - ay));
        } else if (c & 4) {
            y = ymax, x = std::trunc(ax + (bx - ax) * (ymax - ay) / (by - ay));
        } else if (c & 2) {
            x = xmax, y = std::trunc(ay + (by - ay) * (xmax - ax) / (bx - ax));
        } else {
            x = xmin, y = std::trunc(ay + (by - ay) * (xmin - ax) / (bx - ax));
        }
        if (c == ca)
            ax = x, ay = y, ca = code(ax, ay);
        else
            bx = x, by = y, cb = code(bx, by);
    }
    x1 = static_cast<int>(ax), y1 = static_cast<int>(ay), x2 = static_cast<int>(bx), y2 = static_cast<int>(by);
    return true;
}

void CGraphBase::Line(DeviceContext& dc, int x1, int y1, int x2, int y2) const {
    if (clip_ && !ClipLine(*clip_, x1, y1, x2, y2)) return;
    dc.move_to(x1, y1);
    dc.line_to(x2, y2);
}

// The dash stepper: walks the clipped line pixel by pixel; after each step the current element of
// the pattern loses a pixel, and when it runs out the next element (modulo the count) begins with
// its full length: entering a gap draws up to the current pixel, entering a dash moves there. At
// the end of the line a dash still running is drawn up to the end point. A change on the last
// step ends the line there.
void CGraphBase::PatternLine(DeviceContext& dc, const std::vector<int>& lengths, int x1, int y1, int x2,
                             int y2) const {
    // Without a clip rectangle the walk is still held to a square of 2^20 pixels about the origin,
    // so that a damaged drawing's far-off line is not walked pixel by pixel for minutes.
    static constexpr CRect far{-(1 << 20), -(1 << 20), 1 << 20, 1 << 20};
    if (!ClipLine(clip_ ? *clip_ : far, x1, y1, x2, y2)) return;
    dc.move_to(x1, y1);
    if (lengths.empty()) {
        dc.line_to(x2, y2);
        return;
    }
    const std::size_t count = lengths.size();
    std::size_t index = 0;
    int left = lengths[0];
    Walk w({x1, y1}, {x2, y2});
    for (i64 k = 0; k < w.major; ++k) {
        w.Step();
        if (--left > 0) continue;
        index = (index + 1) % count;
        left = lengths[index];
        if (index % 2 == 1)
            dc.line_to(static_cast<int>(w.x), static_cast<int>(w.y));
        else
            dc.move_to(static_cast<int>(w.x), static_cast<int>(w.y));
        if (k + 1 == w.major) return;
    }
    if (index % 2 == 0) dc.line_to(x2, y2);
}

void CGraphBase::Circle(DeviceContext& dc, int cx, int cy, int r) const {
    platform::Brush hollow;
    hollow.style = platform::Brush::Hollow;
    dc.set_brush(hollow);
    CPoint prev{RoundHalfAway(double(cx) + r), cy};
    for (int k = 1; k <= 36; ++k) {
        double t = k * kTenDegrees;
        CPoint p{RoundHalfAway(cx + r * std::cos(t)), RoundHalfAway(cy + r * std::sin(t))};
        Line(dc, prev, p);
        prev = p;
    }
}

void CGraphBase::CircleW(DeviceContext& dc, int cx, int cy, int r, int width) const {
    platform::Pen old = dc.pen(), pen = old;
    pen.width = width;
    dc.set_pen(pen);
    Circle(dc, cx, cy, r);
    dc.set_pen(old);
}

void CGraphBase::Arc(DeviceContext& dc, int cx, int cy, int r, double a1, double a2) const {
    dc.arc(Square(cx, cy, r), {Clamped(i64(cx) + RoundHalfAway(r * std::cos(a1))), Clamped(i64(cy) + RoundHalfAway(r * std::sin(a1)))},
           {Clamped(i64(cx) + RoundHalfAway(r * std::cos(a2))), Clamped(i64(cy) + RoundHalfAway(r * std::sin(a2)))});
}

// 1. A negative angle gains 2 pi.
// 2. span = (a1 + 2 pi when a1 <= a2, else a1) - a2; n = trunc(span / 2 degrees) - 1, at most 179
//    (one turn: angles from a damaged drawing never make the walk longer).
// 3. Points: (trunc(cx + r cos a1), trunc(cy + r sin a1)); n points at a1 - 2, a1 - 4, ... degrees,
//    rounded; (trunc(cx + r cos a2), trunc(cy + r sin a2)); joined with the clipped Line.
void CGraphBase::ArcSegment(DeviceContext& dc, int cx, int cy, int r, double a1, double a2) const {
    if (a1 < 0) a1 += kTwoPi;
    if (a2 < 0) a2 += kTwoPi;
    double span = (a1 <= a2 ? a1 + kTwoPi : a1) - a2;
    const double q = std::trunc(span / kTwoDegrees) - 1;
    const int n = std::isfinite(q) ? static_cast<int>(std::clamp(q, -1.0, 179.0)) : -1;
    CPoint prev{TruncToInt(cx + r * std::cos(a1)), TruncToInt(cy + r * std::sin(a1))};
    for (int k = 1; k <= n; ++k) {
        double t = a1 - k * kTwoDegrees;
        CPoint p{RoundHalfAway(cx + r * std::cos(t)), RoundHalfAway(cy + r * std::sin(t))};
        Line(dc, prev, p);
        prev = p;
    }
    Line(dc, prev, {TruncToInt(cx + r * std::cos(a2)), TruncToInt(cy + r * std::sin(a2))});
}

void CGraphBase::Arc3C(DeviceContext& dc, int cx, int cy, int sx, int sy, int ex, int ey) const {
    int r = RoundHalfAway(std::hypot(double(sx) - cx, double(sy) - cy));
    dc.arc(Square(cx, cy, r), {sx, sy}, {ex, ey});
}

void CGraphBase::ArcSegment3C(DeviceContext& dc, int x0, int y0, int x1, int y1, int x2, int y2) const {
    double r = (std::hypot(double(x1) - x0, double(y1) - y0) + std::hypot(double(x2) - x0, double(y2) - y0)) / 2;
    double mx = (double(x1) + x2) / 2, my = (double(y1) + y2) / 2;
    double dx = double(x2) - x1, dy = double(y2) - y1, half = std::hypot(dx, dy) / 2;
    if (half == 0 || r < half) return;
    double h = std::sqrt(r * r - half * half);
    double nx = -dy / (2 * half), ny = dx / (2 * half);  // a unit normal of the chord
    if ((double(x0) - mx) * nx + (double(y0) - my) * ny < 0) nx = -nx, ny = -ny;
    double cx = mx + h * nx, cy = my + h * ny;
    double a1 = std::atan2(y1 - cy, x1 - cx), a2 = std::atan2(y2 - cy, x2 - cx);
    if (a1 < 0) a1 += kTwoPi;
    if (a2 < 0) a2 += kTwoPi;
    if (a1 <= a2) a1 += kTwoPi;
    CPoint prev{x1, y1};
    for (double t = a1 - kTenDegrees; t > a2; t -= kTenDegrees) {
        CPoint p{RoundHalfAway(cx + r * std::cos(t)), RoundHalfAway(cy + r * std::sin(t))};
        Line(dc, prev, p);
        prev = p;
    }
    Line(dc, prev, {x2, y2});
}

void CGraphBase::Arc2P(DeviceContext& dc, int x1, int y1, int x2, int y2, int r) const {
    double dx = double(x2) - x1, dy = double(y2) - y1, half = std::hypot(dx, dy) / 2;
    if (half == 0 || r < half) return;
    double h = std::sqrt(double(r) * r - half * half);
    // Left of the way from the first point to the second on the screen (y down): normal (dy, -dx).
    double cx = (double(x1) + x2) / 2 + h * dy / (2 * half), cy = (double(y1) + y2) / 2 - h * dx / (2 * half);
    int icx = RoundHalfAway(cx), icy = RoundHalfAway(cy);
    Arc(dc, icx, icy, r, std::atan2(y1 - cy, x1 - cx), std::atan2(y2 - cy, x2 - cx));
}

// 1. A is whichever of the first and third points has the larger y (on equal y the larger x), B the
//    other.
// 2. g = 2 ((x2 - Ax)(Ay - By) + (Ax - Bx)(Ay - y2)); |g| < 3: collinear, nothing drawn.
// 3. h = Ax^2 + Ay^2 - Bx^2 - By^2, l = Ax^2 + Ay^2 - x2^2 - y2^2; centre
//    (round(((Ay - y2) h - (Ay - By) l) / g), -round(((Ax - x2) h - (Ax - Bx) l) / g)), the
//    circumcentre; radius round(|centre - A|).
// 4. Direction: the device arc runs counter-clockwise on the screen, so it goes from A to B when
//    A, the middle point and B turn counter-clockwise as the screen shows them (the cross product
//    (P - A) x (B - A) with y taken upward is positive), else from B to A: the arc drawn is the
//    one through the middle point, on whichever side of AB it lies.
// 5. The device arc with the box (cx - r, cy - r, cx + r, cy + r) from the start to the end.
// A centre straight above or below the middle point or A is an arc like any other and is drawn.
void CGraphBase::Arc3P(DeviceContext& dc, int x1, int y1, int x2, int y2, int x3, int y3) const {
    bool first_is_a = y1 > y3 || (y1 == y3 && x1 > x3);
    const double ax = first_is_a ? x1 : x3, ay = first_is_a ? y1 : y3;
    const double bx = first_is_a ? x3 : x1, by = first_is_a ? y3 : y1;
    const double px = x2, py = y2;
    double g = 2 * ((px - ax) * (ay - by) + (ax - bx) * (ay - py));
    if (std::fabs(g) < 3) return;
    double h = ax * ax + ay * ay - bx * bx - by * by, l = ax * ax + ay * ay - px * px - py * py;
    int cx = RoundHalfAway(((ay - py) * h - (ay - by) * l) / g);
    int cy = -RoundHalfAway(((ax - px) * h - (ax - bx) * l) / g);
    int r = RoundHalfAway(std::hypot(ax - cx, ay - cy));
    // With y upward: (P - A) = (px - ax, ay - py), (B - A) = (bx - ax, ay - by).
    const bool a_to_b = (px - ax) * (ay - by) - (ay - py) * (bx - ax) > 0;
    CPoint A{static_cast<int>(ax), static_cast<int>(ay)}, B{static_cast<int>(bx), static_cast<int>(by)};
    dc.arc(Square(cx, cy, r), a_to_b ? A : B, a_to_b ? B : A);
}

// With a = 0 the clipped line between the rounded end values. Otherwise, column by column from
// x1 to x2, the pixels from round(y(x - 1/2)) to round(y(x + 1/2)) (only y(x) at the two ends):
// a connected curve. Columns and rows are held to the clip rectangle (without one, columns to
// +-2^20 and rows to +-2^15 pixels about y(x)).
void CGraphBase::Parabolic(DeviceContext& dc, int x1, int x2, double a, double b, double c) const {
    auto y = [&](double x) { return a * x * x + b * x + c; };
    if (a == 0) {
        Line(dc, x1, RoundHalfAway(y(x1)), x2, RoundHalfAway(y(x2)));
        return;
    }
    const Colour colour = dc.pen().colour;
    const int step = x2 >= x1 ? 1 : -1;
    {  // only the columns the clip rectangle shows (without one, those within 2^20 of the origin)
        const int lo = clip_ ? clip_->left - 2 : -(1 << 20), hi = clip_ ? clip_->right : 1 << 20;
        if (std::max(x1, x2) < lo || std::min(x1, x2) > hi) return;
        if (step > 0) x1 = std::max(x1, lo), x2 = std::min(x2, hi);
        else x1 = std::min(x1, hi), x2 = std::max(x2, lo);
    }
    for (i64 x = x1;; x += step) {
        double lo_x = x == x1 ? x : x - 0.5 * step, hi_x = x == x2 ? x : x + 0.5 * step;
        i64 ya = RoundHalfAway(y(lo_x)), yb = RoundHalfAway(y(hi_x)), ym = RoundHalfAway(y(double(x)));
        i64 top = std::min({ya, yb, ym}), bottom = std::max({ya, yb, ym});
        if (clip_) {
            top = std::max<i64>(top, clip_->top - 2);
            bottom = std::min<i64>(bottom, clip_->bottom);
        } else {
            top = std::max<i64>(top, ym - (1 << 15));
            bottom = std::min<i64>(bottom, ym + (1 << 15));
        }
        top = std::max<i64>(top, std::numeric_limits<int>::min());
        bottom = std::min<i64>(bottom, std::numeric_limits<int>::max());
        for (i64 row = top; row <= bottom; ++row) dc.set_pixel(static_cast<int>(x), static_cast<int>(row), colour);
        if (x == x2) break;
    }
}

void CGraphBase::Parabolic3P(DeviceContext& dc, int x1, int y1, int x2, int y2, int x3, int y3) const {
    const double X1 = x1, X2 = x2, X3 = x3, Y1 = y1, Y2 = y2, Y3 = y3;
    double m = X1 * X1 * (X2 - X3) - X2 * X2 * (X1 - X3) + X3 * X3 * (X1 - X2);
    if (m == 0) {
        Line(dc, x1, y1, x2, y2);
        return;
    }
    // Cramer's rule on a xi^2 + b xi + c = yi.
    double a = (Y1 * (X2 - X3) - Y2 * (X1 - X3) + Y3 * (X1 - X2)) / m;
    double b = (X1 * X1 * (Y2 - Y3) - X2 * X2 * (Y1 - Y3) + X3 * X3 * (Y1 - Y2)) / m;
    double c = (X1 * X1 * (X2 * Y3 - X3 * Y2) - X2 * X2 * (X1 * Y3 - X3 * Y1) + X3 * X3 * (X1 * Y2 - X2 * Y1)) / m;
    Parabolic(dc, x1, x3, a, b, c);
}

// Row dy (|dy| <= outer) of the ring: the outer midpoint circle reaches |x| <= ho = its largest
// half-width on that row; when |dy| <= inner, the pixels with |x| < hi (the inner circle's
// smallest half-width on the row) are the hole. Each span is one line_to, its end pixel past the
// span's last pixel.
void CGraphBase::Donut(DeviceContext& dc, int cx, int cy, int inner, int outer) const {
    if (outer < inner || outer < 0) return;
    if (outer == inner) {
        Circle(dc, cx, cy, outer);
        return;
    }
    if (outer > kMaxDonutRadius) return;
    inner = std::max(inner, 0);
    const platform::Pen old = dc.pen();
    dc.set_pen(platform::solid_pen(1, old.colour));
    const std::vector<RowSpan> out = MidpointRows(outer), in = MidpointRows(inner);
    auto span = [&](i64 y, int from, int to) {
        dc.move_to(Clamped(i64(cx) + from), Clamped(y));
        dc.line_to(Clamped(i64(cx) + to + 1), Clamped(y));
    };
    for (int dy = -outer; dy <= outer; ++dy) {
        const int ady = std::abs(dy);
        const i64 y = i64(cy) + dy;
        if (clip_ && (y < clip_->top - 2 || y > clip_->bottom)) continue;
        int ho = out[static_cast<std::size_t>(ady)].hi;
        int hi = ady <= inner ? in[static_cast<std::size_t>(ady)].lo : 0;
        if (hi <= 0) {
            span(y, -ho, ho);
        } else {
            span(y, -ho, -hi);
            span(y, hi, ho);
        }
    }
    dc.set_pen(old);
}

void CGraphBase::Trace(DeviceContext& dc, int x1, int y1, int x2, int y2, int width, Colour c) const {
    const platform::Pen old = dc.pen();
    dc.set_pen(platform::solid_pen(width, c));
    dc.move_to(x1, y1);
    dc.line_to(x2, y2);
    dc.set_pen(old);
}

void CGraphBase::Cross(DeviceContext& dc, int x, int y, int left, int right, int top, int bottom) const {
    dc.move_to(left, y);
    dc.line_to(right, y);
    dc.move_to(x, top);
    dc.line_to(x, bottom);
}

Colour CGraphBase::GetPenColor(const DeviceContext& dc) {
    return dc.pen().style == platform::Pen::None ? 0 : dc.pen().colour;
}
int CGraphBase::GetPenStyle(const DeviceContext& dc) {
    return dc.pen().style == platform::Pen::Dashed ? 1 : 0;
}
int CGraphBase::GetPenLineWidth(const DeviceContext& dc) {
    return dc.pen().style == platform::Pen::None ? 0 : dc.pen().width;
}

CRect CGraphBase::DrawTextA(DeviceContext& dc, int x, int y, int size, double angle, std::string_view gbk,
                            float width_factor, int justification, Colour c, int pen_width) const {
    const platform::Pen old = dc.pen();
    dc.set_pen(platform::solid_pen(pen_width, c));
    bool empty = true;
    CRect box{};
    LayOutStrokeText(
        GetStrokeFonts().draw, x, y, size, angle, gbk, width_factor, justification,
        [&](CPoint a, CPoint b) { Line(dc, a, b); },
        [&](CPoint p) {
            if (empty) {
                box = {p.x, p.y, p.x + 1, p.y + 1};
                empty = false;
            } else {
                box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + 1),
                       std::max(box.bottom, p.y + 1)};
            }
        });
    dc.set_pen(old);
    return box;
}

void CGraphBase::ShowFont(DeviceContext& dc, int x, int y, float angle, const CMyFont& font, std::string_view gbk,
                          int justification, Colour c) const {
    if (!font.IsValid()) return;
    TextState keep(dc, font.font, c);
    platform::Size ext = dc.text_extent(gbk);
    const double cx = ext.cx, cy = ext.cy, s = std::sin(angle), co = std::cos(angle);
    double ox, oy;
    if (justification == 1) {
        const double d = ext.cx / 2;
        ox = x - d * co - cy * s, oy = y + d * s - cy * co;
    } else if (justification == 2) {
        ox = x - (cx * co + cy * s), oy = y + cx * s - cy * co;
    } else {
        ox = x - cy * s, oy = y - cy * co;
    }
    dc.set_text_align(platform::AlignLeft | platform::AlignTop);
    dc.text_out(TruncToInt(ox), TruncToInt(oy), gbk);
}

CFRect CGraphBase::GetFontRect(DeviceContext& dc, const CWndInfo& m, float x, float y, float angle, float height,
                               float ratio, const std::string& face_gbk, std::string_view gbk, int justification) {
    const double scale = m.GetScale(), H = m.GetDeviceHeight();
    const float uox = m.GetUserOrgx(), uoy = m.GetUserOrgy();
    const double hpx = height;
    auto user = [&](double X, double Y) {
        return CFPoint{static_cast<float>(X * scale - uox), static_cast<float>((H - Y) * scale - uoy)};
    };
    if (!(hpx >= 0.5 && hpx <= CFontManager::kMaxHeight && std::isfinite(x) && std::isfinite(y) &&
          std::fabs(ratio) <= 100 && gbk.size() * (hpx * std::fabs(ratio) + 1) < 1e9)) {
        CFPoint p = user(x, y);
        return {p.x, p.y, p.x, p.y};
    }
    platform::Font font;
    font.face = face_gbk;
    font.charset = 1;
    font.weight = 500;
    font.escapement = RoundHalfAway(angle * 1800 / kPi);
    font.height = RoundHalfAway(hpx);
    font.width = RoundHalfAway(hpx * ratio);
    const platform::Font old = dc.font();
    dc.set_font(font);
    platform::Size ext = dc.text_extent(gbk);
    dc.set_font(old);
    const double cx = ext.cx, cy = ext.cy;
    const double x0 = justification == 1 ? -cx / 2 : justification == 2 ? -cx : 0, x1 = x0 + cx;
    const double corners[4][2] = {{x0, 0}, {x0, -cy}, {x1, -cy}, {x1, 0}};
    const double s = std::sin(angle), c = std::cos(angle);
    double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
    for (const auto& k : corners) {
        double X = x + k[0] * c + k[1] * s, Y = y + k[1] * c - k[0] * s;
        minx = std::min(minx, X), maxx = std::max(maxx, X), miny = std::min(miny, Y), maxy = std::max(maxy, Y);
    }
    CFPoint tl = user(minx, miny), br = user(maxx, maxy);
    return {tl.x, tl.y, br.x, br.y};
}

void CGraphBase::ShowLabel(DeviceContext& dc, int x, int y, int radius, float angle, const CMyFont& font,
                           std::string_view gbk, Colour c) const {
    if (!font.IsValid()) return;
    TextState keep(dc, font.font, c);
    const int cy = dc.text_extent(gbk).cy;
    Circle(dc, x, y, radius);
    const int half = cy / 2;
    dc.set_text_align(platform::AlignCentre | platform::AlignTop);
    dc.text_out(TruncToInt(x - half * std::sin(angle)), TruncToInt(y - half * std::cos(angle)), gbk);
}

}  // namespace varl::shapekit
