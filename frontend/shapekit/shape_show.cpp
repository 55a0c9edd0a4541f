// Drawing of the entities: each maps its geometry with the view mapping and draws through the
// primitives of CGraphBase, choosing its pen by the colour rules of its kind.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "frontend/shapekit/shape.h"

namespace varl::shapekit {

namespace {

// Restores the pen, brush and background of a device context when a Show ends.
class KeepDcState {
  public:
    explicit KeepDcState(DeviceContext& dc)
        : dc_(dc), pen_(dc.pen()), brush_(dc.brush()), mode_(dc.background_mode()), bg_(dc.background_colour()) {}
    ~KeepDcState() {
        dc_.set_pen(pen_);
        dc_.set_brush(brush_);
        dc_.set_background_mode(mode_);
        dc_.set_background_colour(bg_);
    }
    KeepDcState(const KeepDcState&) = delete;
    KeepDcState& operator=(const KeepDcState&) = delete;

  private:
    DeviceContext& dc_;
    platform::Pen pen_;
    platform::Brush brush_;
    platform::BackgroundMode mode_;
    Colour bg_;
};

}  // namespace

platform::Pen CShape::OutlinePen(const DeviceContext& dc) const {
    std::vector<int> dashes;
    const bool dashed = TranslateLineStyle(dashes);
    if (dc.is_printing()) return dashed ? platform::dashed_pen(dashes, 0x000000) : platform::solid_pen(1, TranslateLineColor());
    const Colour c = ShowColour(dc, false);
    return dashed ? platform::dashed_pen(dashes, c) : platform::solid_pen(1, c);
}

void CShape::SelectSegmentPen(DeviceContext& dc, bool dashed) const {
    Colour c = captured_ ? capture_colour_ : TranslateLineColor();
    if (dc.is_printing() && !dashed) c = TranslateLineColor();
    dc.set_pen(platform::solid_pen(1, c));
}

void CShape::ShowSegment(DeviceContext& dc, CPoint a, CPoint b, const std::vector<int>& dashes) const {
    if (dashes.empty())
        Line(dc, a, b);
    else
        PatternLine(dc, dashes, a.x, a.y, b.x, b.y);
}

void CDot::Show(DeviceContext& dc) {
    CPoint p = Mapping().UserToDevice(p_);
    Dot(dc, p.x, p.y, TranslateLineColor());
}

void CLine::Show(DeviceContext& dc) {
    KeepDcState keep(dc);
    std::vector<int> dashes;
    SelectSegmentPen(dc, TranslateLineStyle(dashes));
    ShowSegment(dc, Mapping().UserToDevice(a_), Mapping().UserToDevice(b_), dashes);
}

void CTrace::Show(DeviceContext& dc) {
    KeepDcState keep(dc);
    dc.set_pen(OutlinePen(dc));
    CPoint a = Mapping().UserToDevice(a_), b = Mapping().UserToDevice(b_);
    Trace(dc, a.x, a.y, b.x, b.y, Mapping().UserToDevice(thickness_), ShowColour(dc, false));
}

void CPoly::Show(DeviceContext& dc) {
    KeepDcState keep(dc);
    std::vector<int> dashes;
    SelectSegmentPen(dc, TranslateLineStyle(dashes));
    for (std::size_t k = 1; k < xs_.size(); ++k)
        ShowSegment(dc, Mapping().UserToDevice(xs_[k - 1], ys_[k - 1]), Mapping().UserToDevice(xs_[k], ys_[k]), dashes);
}

void CPolygon::Show(DeviceContext& dc) {
    if (v_.size() < 2) return;
    const platform::Pen old = dc.pen();
    dc.set_pen(OutlinePen(dc));
    platform::Brush hollow;
    hollow.style = platform::Brush::Hollow;
    dc.set_brush(hollow);  // stays selected
    dc.set_background_mode(platform::BackgroundMode::Transparent);
    std::vector<CPoint> pts;
    for (const CFPoint& p : v_) pts.push_back(Mapping().UserToDevice(p));
    Polygon(dc, pts);
    dc.set_pen(old);
}

void CBox::Show(DeviceContext& dc) {
    KeepDcState keep(dc);
    std::vector<int> dashes;
    SelectSegmentPen(dc, TranslateLineStyle(dashes));
    const CWndInfo& m = Mapping();
    CPoint p11 = m.UserToDevice(a_.x, a_.y), p21 = m.UserToDevice(b_.x, a_.y), p22 = m.UserToDevice(b_.x, b_.y),
           p12 = m.UserToDevice(a_.x, b_.y);
    ShowSegment(dc, p11, p21, dashes);
    ShowSegment(dc, p21, p22, dashes);
    ShowSegment(dc, p22, p12, dashes);
    ShowSegment(dc, p12, p11, dashes);
}

void CCircle::Show(DeviceContext& dc) {
    const platform::Pen old = dc.pen();
    dc.set_pen(OutlinePen(dc));
    CPoint c = Mapping().UserToDevice(c_);
    Circle(dc, c.x, c.y, Mapping().UserToDevice(r_));
    dc.set_pen(old);
}

void CDonut::Show(DeviceContext& dc) {
    KeepDcState keep(dc);
    dc.set_pen(OutlinePen(dc));
    CPoint c = Mapping().UserToDevice(c_);
    Donut(dc, c.x, c.y, Mapping().UserToDevice(ri_), Mapping().UserToDevice(ro_));
}

// The angles are negated: device y points down, so that the chords run counter-clockwise on the
// screen from the start angle to the end angle.
void CArc::Show(DeviceContext& dc) {
    KeepDcState keep(dc);
    dc.set_pen(OutlinePen(dc));
    CPoint c = Mapping().UserToDevice(c_);
    ArcSegment(dc, c.x, c.y, Mapping().UserToDevice(r_), -static_cast<double>(a0_), -static_cast<double>(a1_));
}

// Text kinds take the capture colour when captured, on a printer too.
void CTextBase::Show(DeviceContext& dc) {
    if (!fm_ || font_ < 0 || font_ >= fm_->Allocated()) return;
    CPoint p = Mapping().UserToDevice(p_);
    ShowFont(dc, p.x, p.y, angle_, fm_->GetFont(font_), text_, just_, ShowColour(dc, true));
}

// R = trunc(UserToDevice(radius) x font scale); the circle's pen is R x 0.05 pixels wide
// (truncated).
void CLabel::Show(DeviceContext& dc) {
    if (!fm_ || font_ < 0 || font_ >= fm_->Allocated()) return;
    KeepDcState keep(dc);
    const Colour c = ShowColour(dc, false);
    const int R = TruncToInt(Mapping().UserToDevice(r_) * static_cast<double>(fm_->GetFontScale()));
    dc.set_pen(platform::solid_pen(TruncToInt(R * 0.05), c));
    CPoint p = Mapping().UserToDevice(c_);
    ShowLabel(dc, p.x, p.y, R, angle_, fm_->GetFont(font_), std::to_string(number_), c);
}

// t = the direction of the dimension (user units), L the arrow length, h the half-angle.
// Arrowheads: (a, a + L at t + h, a + L at t - h) and (b, b + L at t + pi - h, b + L at t + pi + h),
// filled with a horizontal hatch in the palette colour on an opaque background of that colour.
// Ticks: with (dx, dy) the device vector from a to b, D its length and k the mapped tick length,
// from end + o to end - o, o = (round(-k dy / 2D), round(k dx / 2D)). Text: the value with six
// significant digits, centred on the device midpoint moved by e = the mapped tick length x 0.125
// along (dy / D, -dx / D), in the stroke font at the mapped text height, angle t, width factor
// 0.618, light red (0x5555FF).
void CDimension::Show(DeviceContext& dc) {
    KeepDcState keep(dc);
    const CWndInfo& m = Mapping();
    const Colour colour = ShowColour(dc, false), palette = TranslateLineColor();
    dc.set_pen(platform::solid_pen(1, colour));
    const double t = VectorAngle(b_.x - a_.x, b_.y - a_.y), L = arrow_, h = half_angle_;
    auto at = [&](CFPoint p, double angle) {
        return m.UserToDevice(static_cast<float>(p.x + L * std::cos(angle)), static_cast<float>(p.y + L * std::sin(angle)));
    };
    const CPoint pa = m.UserToDevice(a_), pb = m.UserToDevice(b_);
    const std::vector<CPoint> head1{pa, at(a_, t + h), at(a_, t - h)};
    const std::vector<CPoint> head2{pb, at(b_, t + std::numbers::pi - h), at(b_, t + std::numbers::pi + h)};
    dc.set_background_mode(platform::BackgroundMode::Opaque);
    dc.set_background_colour(palette);
    dc.set_brush({platform::Brush::HorizontalHatch, palette});
    Line(dc, pa, pb);
    Polygon(dc, head1);
    Polygon(dc, head2);
    const double dx = double(pb.x) - pa.x, dy = double(pb.y) - pa.y, D = std::hypot(dx, dy);
    if (D == 0) return;
    const int k = m.UserToDevice(tick_);
    const double ox = RoundHalfAway(-k * dy / (2 * D)), oy = RoundHalfAway(k * dx / (2 * D));
    auto tick = [&](CPoint p) {
        Line(dc, {RoundHalfAway(p.x + ox), RoundHalfAway(p.y + oy)}, {RoundHalfAway(p.x - ox), RoundHalfAway(p.y - oy)});
    };
    tick(pa);
    tick(pb);
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value_));
    const int e = m.UserToDevice(tick_ * 0.125f);
    const CPoint anchor{RoundHalfAway((double(pa.x) + pb.x) / 2 + e * dy / D),
                        RoundHalfAway((double(pa.y) + pb.y) / 2 - e * dx / D)};
    DrawTextA(dc, anchor.x, anchor.y, m.UserToDevice(text_h_), t, text, 0.618f, 1, 0x5555FF, 1);
}

}  // namespace varl::shapekit
