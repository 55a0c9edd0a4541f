#include "frontend/shapekit/shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "frontend/shapekit/acad_dwg.h"

namespace varl::shapekit {

namespace {
double g_text_scale = 1.0;
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

const std::vector<float>& DashPattern(int line_type) {
    static const std::vector<float> patterns[8] = {
        {0.5f, 0.25f},
        {0.25f, 0.125f},
        {1.25f, 0.25f, 0.25f, 0.25f},
        {1.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
        {0.f, 0.25f},
        {0.5f, 0.25f, 0.f, 0.25f},
        {0.5f, 0.25f, 0.5f, 0.25f, 0.f, 0.25f},
        {0.5f, 0.25f, 0.f, 0.25f, 0.f, 0.25f},
    };
    return patterns[line_type - 2];
}

namespace {

// Into [-pi, pi).
double Normalise(double a) {
    if (!std::isfinite(a)) return 0;
    return a - kTwoPi * std::floor((a + kPi) / kTwoPi);
}

// One step of 2 pi into (-pi, pi], compared in single precision (so that pi itself stays).
float OneStep(float a) {
    constexpr float pi = std::numbers::pi_v<float>;
    if (a > pi) return a - 2 * pi;
    if (a <= -pi) return a + 2 * pi;
    return a;
}

// Device arithmetic is done in 64 bits or in double: a damaged drawing maps to pixels at the ends
// of the int range, whose differences overflow int.
using i64 = long long;

double Distance(CPoint a, int x, int y) {
    return std::hypot(static_cast<double>(x) - a.x, static_cast<double>(y) - a.y);
}

}  // namespace

double TextScale() { return g_text_scale; }
void SetTextScale(double s) { g_text_scale = s; }

platform::Colour CShape::TranslateLineColor() const {
    static constexpr platform::Colour palette[17] = {
        0x000000, 0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA, 0x0055AA, 0xD2D2D2,
        0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x009C28, 0xFFFFFF};
    return colour_ >= 0 && colour_ <= 16 ? palette[colour_] : 0x000000;
}

bool CShape::TranslateLineStyle(std::vector<int>& pixels) const {
    pixels.clear();
    if (line_type_ < 2 || line_type_ > 9) return false;
    double scale = Mapping().GetScale();
    for (float len : DashPattern(line_type_)) {
        double px = len / scale * g_text_scale;
        pixels.push_back(px <= 1 ? 1 : TruncToInt(px));
    }
    return true;
}

const CWndInfo& CShape::Mapping() const {
    static const CWndInfo unit;  // scale 1, origins 0: for entities not yet given a view
    return mapping_ ? *mapping_ : unit;
}

CFRect CShape::GetRect(DeviceContext* dc) {
    if (pending_) {
        pending_ = 0;
        return CalculateRect(dc);
    }
    return extents_;
}

bool CShape::IsWithinRegion(int l, int t, int r, int b) {
    CRect d = Mapping().UserToDevice(GetRect());
    return d.left >= l && d.right <= r && d.top >= t && d.bottom <= b;
}

bool CShape::IsIntersectRegion(int l, int t, int r, int b) {
    if (!finite_) return false;
    CRect d = Mapping().UserToDevice(GetRect());
    return r >= d.left && d.right >= l && b >= d.top && d.bottom >= t;
}

void CShape::Move(int dx, int dy) {
    double s = Mapping().GetScale();
    MoveBy(static_cast<float>(dx * s), static_cast<float>(-dy * s));
}

bool HitSegment(int px, int py, CPoint a, CPoint b, bool special_axes) {
    auto between = [](int v, int p, int q) { return v >= std::min(p, q) && v <= std::max(p, q); };
    if (special_axes && a.x == b.x) return std::llabs(i64(px) - a.x) <= kHitPixels && between(py, a.y, b.y);
    if (special_axes && a.y == b.y) return std::llabs(i64(py) - a.y) <= kHitPixels && between(px, a.x, b.x);
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    double len = std::hypot(dx, dy);
    if (len == 0) return px == a.x && py == a.y;
    double dist = std::fabs((double(px) - a.x) * dy - (double(py) - a.y) * dx) / len;
    return RoundHalfAway(dist) <= kHitPixels && between(px, a.x, b.x) && between(py, a.y, b.y);
}

CFPoint RotatePoint(const CFPoint& p, const CFPoint& c, float angle) {
    double s = std::sin(angle), co = std::cos(angle);
    double x = p.x - c.x, y = p.y - c.y;
    return {static_cast<float>(c.x + x * co - y * s), static_cast<float>(c.y + x * s + y * co)};
}

float VectorAngle(float dx, float dy) {
    if (dx == 0) return dy == 0 ? 0.f : static_cast<float>(dy > 0 ? kPi / 2 : -kPi / 2);
    return static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
}

// ---- CDot

void CDot::CreatePoint(float x, float y, int colour) {
    p_ = {x, y};
    colour_ = colour;
    type_ = graphfile::kDot;
}
void CDot::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = type_;
    r.add(p_.x).add(p_.y).add(colour_);
    w.write(r);
}
void CDot::Read(const graphfile::Record& rec) {
    type_ = graphfile::kDot;
    p_ = {rec.real(0), rec.real(1)};
    colour_ = rec.integer(2);
}
CFRect CDot::CalculateRect(DeviceContext*) { return Store({p_.x, p_.y, p_.x, p_.y}); }
bool CDot::IsSelected(int x, int y) const { return RoundHalfAway(Distance(Mapping().UserToDevice(p_), x, y)) < kHitPixels; }
void CDot::SaveAsDWG(CAcadDWG& dwg) const { dwg.wpoint(p_.x, p_.y); }

// ---- CLine, CTrace

void CLine::CreateLine(float x1, float y1, float x2, float y2, int line_type, int colour) {
    a_ = {x1, y1};
    b_ = {x2, y2};
    line_type_ = line_type;
    colour_ = colour;
    type_ = graphfile::kLine;
}
void CLine::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = type_;
    r.add(a_.x).add(a_.y).add(b_.x).add(b_.y).add(colour_).add(line_type_);
    w.write(r);
}
void CLine::Read(const graphfile::Record& rec) {
    type_ = graphfile::kLine;
    a_ = {rec.real(0), rec.real(1)};
    b_ = {rec.real(2), rec.real(3)};
    colour_ = rec.integer(4);
    line_type_ = rec.integer(5);
}
CFRect BoxOf(const CFPoint& a, const CFPoint& b) {
    return {std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
}

CFRect CLine::CalculateRect(DeviceContext*) { return Store(BoxOf(a_, b_)); }
bool CLine::IsSelected(int x, int y) const {
    return HitSegment(x, y, Mapping().UserToDevice(a_), Mapping().UserToDevice(b_));
}
void CLine::Rotate(const CFPoint& c, float a) {
    a_ = RotatePoint(a_, c, a);
    b_ = RotatePoint(b_, c, a);
}
void CLine::MoveBy(float dx, float dy) {
    a_.x += dx, a_.y += dy;
    b_.x += dx, b_.y += dy;
}
void CLine::SaveAsDWG(CAcadDWG& dwg) const { dwg.wline(colour_, line_type_, a_.x, a_.y, b_.x, b_.y); }

void CTrace::CreateTrace(float x1, float y1, float x2, float y2, float width, int line_type, int colour) {
    CreateLine(x1, y1, x2, y2, line_type, colour);
    thickness_ = width;
    type_ = graphfile::kTrace;
}
void CTrace::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = type_;
    r.add(a_.x).add(a_.y).add(b_.x).add(b_.y).add(thickness_).add(colour_).add(line_type_);
    w.write(r);
}
void CTrace::Read(const graphfile::Record& rec) {
    type_ = graphfile::kTrace;
    a_ = {rec.real(0), rec.real(1)};
    b_ = {rec.real(2), rec.real(3)};
    thickness_ = rec.real(4);
    colour_ = rec.integer(5);
    line_type_ = rec.integer(6);
}
void CTrace::SaveAsDWG(CAcadDWG& dwg) const {
    // Corners: start + n, start - n, end + n, end - n; n = half the width along the left normal.
    double dx = b_.x - a_.x, dy = b_.y - a_.y, len = std::hypot(dx, dy);
    double nx = len > 0 ? -dy / len * thickness_ / 2 : 0, ny = len > 0 ? dx / len * thickness_ / 2 : 0;
    dwg.wtrace(colour_, line_type_, a_.x + nx, a_.y + ny, a_.x - nx, a_.y - ny, b_.x + nx, b_.y + ny, b_.x - nx,
               b_.y - ny);
}

// ---- CPoly, CPolyLine, CPolygon, CBox

void CPoly::CreatePoly(int n, const float* xs, const float* ys, float thickness, int line_type, int colour) {
    n = std::max(n, 0);
    xs_.assign(xs, xs + n);
    ys_.assign(ys, ys + n);
    thickness_ = thickness;
    line_type_ = line_type;
    colour_ = colour;
    type_ = graphfile::kPoly;
}
void CPoly::Add(const CFPoint& p) {
    if (xs_.size() == xs_.capacity()) {
        xs_.reserve(xs_.size() + 32);
        ys_.reserve(ys_.size() + 32);
    }
    xs_.push_back(p.x);
    ys_.push_back(p.y);
}
void CPoly::ClearContent() {
    xs_.clear(), xs_.shrink_to_fit();
    ys_.clear(), ys_.shrink_to_fit();
}
void CPoly::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = type_;
    r.xs = xs_;
    r.ys = ys_;
    r.add(thickness_).add(colour_).add(line_type_);
    w.write(r);
}
void CPoly::Read(const graphfile::Record& rec) {
    type_ = graphfile::kPoly;
    xs_ = rec.xs;
    ys_ = rec.ys;
    thickness_ = rec.real(0);
    colour_ = rec.integer(1);
    line_type_ = rec.integer(2);
}
CFRect CPoly::CalculateRect(DeviceContext*) {
    if (xs_.empty()) return Store({});
    auto [x0, x1] = std::minmax_element(xs_.begin(), xs_.end());
    auto [y0, y1] = std::minmax_element(ys_.begin(), ys_.end());
    return Store({*x0, *y1, *x1, *y0});
}
bool CPoly::IsSelected(int x, int y) const {
    for (std::size_t k = 1; k < xs_.size(); ++k)
        if (HitSegment(x, y, Mapping().UserToDevice(xs_[k - 1], ys_[k - 1]), Mapping().UserToDevice(xs_[k], ys_[k])))
            return true;
    return false;
}
void CPoly::Rotate(const CFPoint& c, float a) {
    for (std::size_t k = 0; k < xs_.size(); ++k) {
        CFPoint p = RotatePoint({xs_[k], ys_[k]}, c, a);
        xs_[k] = p.x, ys_[k] = p.y;
    }
}
void CPoly::MoveBy(float dx, float dy) {
    for (float& x : xs_) x += dx;
    for (float& y : ys_) y += dy;
}

void CPolyLine::CreatePolyLine(float thickness, int line_type, int colour) {
    thickness_ = thickness;
    line_type_ = line_type;
    colour_ = colour;
    type_ = graphfile::kPoly;
}
void CPolyLine::Write(graphfile::Writer& w) const {
    graphfile::Record r;  // code 7 with no points
    r.code = graphfile::kPoly;
    r.add(thickness_).add(colour_).add(line_type_);
    w.write(r);
}
void CPolyLine::Read(const graphfile::Record& rec) {
    type_ = graphfile::kPoly;
    thickness_ = rec.real(0);
    colour_ = rec.integer(1);
    line_type_ = rec.integer(2);
}

void CPolygon::CreatePolygon(const CFPoint* points, int n, float thickness, int line_type, int colour) {
    v_.assign(points, points + std::max(n, 0));
    thickness_ = thickness;
    line_type_ = line_type;
    colour_ = colour;
    type_ = graphfile::kPolygon;
}
void CPolygon::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = type_;
    for (const CFPoint& p : v_) r.xs.push_back(p.x), r.ys.push_back(p.y);
    r.add(thickness_).add(colour_).add(line_type_);
    w.write(r);
}
void CPolygon::Read(const graphfile::Record& rec) {
    type_ = graphfile::kPolygon;
    v_.clear();
    for (std::size_t k = 0; k < rec.xs.size(); ++k) v_.push_back({rec.xs[k], rec.ys[k]});
    thickness_ = rec.real(0);
    colour_ = rec.integer(1);
    line_type_ = rec.integer(2);
}
CFRect CPolygon::CalculateRect(DeviceContext*) {
    if (v_.empty()) return Store({});
    CFRect r{v_[0].x, v_[0].y, v_[0].x, v_[0].y};
    for (const CFPoint& p : v_) r.Union({p.x, p.y, p.x, p.y});
    return Store(r);
}
bool CPolygon::IsSelected(int x, int y) const {
    if (v_.size() < 2) return false;
    for (std::size_t k = 0; k < v_.size(); ++k)
        if (HitSegment(x, y, Mapping().UserToDevice(v_[k]), Mapping().UserToDevice(v_[(k + 1) % v_.size()])))
            return true;
    return false;
}
void CPolygon::Rotate(const CFPoint& c, float a) {
    for (CFPoint& p : v_) p = RotatePoint(p, c, a);
}
void CPolygon::MoveBy(float dx, float dy) {
    for (CFPoint& p : v_) p.x += dx, p.y += dy;
}

void CBox::CreateBox(float x1, float y1, float x2, float y2, float thickness, int line_type, int colour) {
    a_ = {x1, y1};
    b_ = {x2, y2};
    thickness_ = thickness;
    line_type_ = line_type;
    colour_ = colour;
    type_ = graphfile::kBox;
}
void CBox::Write(graphfile::Writer& w) const {
    graphfile::Record r;  // no layout of its own: x1, y1, x2, y2, thickness, colour
    r.code = type_;
    r.add(a_.x).add(a_.y).add(b_.x).add(b_.y).add(thickness_).add(colour_);
    w.write(r);
}
void CBox::Read(const graphfile::Record& rec) {
    type_ = rec.code;
    if (rec.words.size() < 6) return;
    a_ = {rec.real(0), rec.real(1)};
    b_ = {rec.real(2), rec.real(3)};
    thickness_ = rec.real(4);
    colour_ = rec.integer(5);
}
bool CBox::IsSelected(int x, int y) const {
    CPoint p = Mapping().UserToDevice(a_), q = Mapping().UserToDevice(b_);
    auto between = [](int v, int s, int t) { return v >= std::min(s, t) && v <= std::max(s, t); };
    auto near = [](int v, int w) { return std::llabs(i64(v) - w) <= kHitPixels; };
    return ((near(x, p.x) || near(x, q.x)) && between(y, p.y, q.y)) ||
           ((near(y, p.y) || near(y, q.y)) && between(x, p.x, q.x));
}
void CBox::Rotate(const CFPoint& c, float a) {
    a_ = RotatePoint(a_, c, a);
    b_ = RotatePoint(b_, c, a);
}
void CBox::MoveBy(float dx, float dy) {
    a_.x += dx, a_.y += dy;
    b_.x += dx, b_.y += dy;
}
void CBox::SaveAsDWG(CAcadDWG& dwg) const { dwg.wbox(colour_, line_type_, thickness_, a_.x, a_.y, b_.x, b_.y); }

// ---- CCircle, CDonut

void CCircle::CreateCircle(float cx, float cy, float r, int line_type, int colour) {
    c_ = {cx, cy};
    r_ = r;
    line_type_ = line_type;
    colour_ = colour;
    type_ = graphfile::kCircle;
}
void CCircle::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = type_;
    r.add(c_.x).add(c_.y).add(r_).add(colour_).add(line_type_);
    w.write(r);
}
void CCircle::Read(const graphfile::Record& rec) {
    type_ = graphfile::kCircle;
    c_ = {rec.real(0), rec.real(1)};
    r_ = rec.real(2);
    colour_ = rec.integer(3);
    line_type_ = rec.integer(4);
}
bool CCircle::IsSelected(int x, int y) const {
    return std::llabs(i64(RoundHalfAway(Distance(Mapping().UserToDevice(c_), x, y))) - Mapping().UserToDevice(r_)) <
           kHitPixels;
}
void CCircle::SaveAsDWG(CAcadDWG& dwg) const { dwg.wcircle(colour_, line_type_, c_.x, c_.y, r_); }

void CDonut::CreateDonut(float cx, float cy, float inner, float outer, int colour) {
    c_ = {cx, cy};
    ri_ = inner;
    ro_ = outer;
    colour_ = colour;
    type_ = graphfile::kDonut;
}
void CDonut::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = type_;
    r.add(c_.x).add(c_.y).add(ri_).add(ro_).add(colour_);
    w.write(r);
}
void CDonut::Read(const graphfile::Record& rec) {
    type_ = graphfile::kDonut;
    c_ = {rec.real(0), rec.real(1)};
    ri_ = rec.real(2);
    ro_ = rec.real(3);
    colour_ = rec.integer(4);
}
bool CDonut::IsSelected(int x, int y) const {
    i64 ri = Mapping().UserToDevice(ri_), ro = Mapping().UserToDevice(ro_);
    i64 d = TruncToInt(Distance(Mapping().UserToDevice(c_), x, y));
    return std::llabs(d - (ri + ro) / 2) < (ro - ri) / 2 + kHitPixels;
}
void CDonut::SaveAsDWG(CAcadDWG& dwg) const { dwg.wdoughnut(colour_, c_.x, c_.y, ri_, ro_); }

// ---- CArc, CArc3C

void CArc::CreateArc(float cx, float cy, float r, float start, float end, int line_type, int colour) {
    c_ = {cx, cy};
    r_ = r;
    a0_ = start;
    a1_ = end;
    line_type_ = line_type;
    colour_ = colour;
    type_ = graphfile::kArc;
}

bool CArc::CreateArc3P(float x1, float y1, float x2, float y2, float x3, float y3, int line_type, int colour) {
    if (y1 > y3 || (y1 == y3 && x1 < x3)) std::swap(x1, x3), std::swap(y1, y3);
    double a = 2.0 * ((double(x1) - x3) * (double(y1) - y2) - (double(y1) - y3) * (double(x1) - x2));
    if (a == 0) return false;
    // Circumcentre from |c - p1|^2 = |c - p2|^2 = |c - p3|^2.
    double s1 = double(x1) * x1 + double(y1) * y1, s2 = double(x2) * x2 + double(y2) * y2,
           s3 = double(x3) * x3 + double(y3) * y3;
    double d = 2.0 * (x1 * (double(y2) - y3) + x2 * (double(y3) - y1) + x3 * (double(y1) - y2));
    double cx = (s1 * (double(y2) - y3) + s2 * (double(y3) - y1) + s3 * (double(y1) - y2)) / d;
    double cy = (s1 * (double(x3) - x2) + s2 * (double(x1) - x3) + s3 * (double(x2) - x1)) / d;
    float r = static_cast<float>(std::hypot(x1 - cx, y1 - cy));
    float f1 = VectorAngle(static_cast<float>(x1 - cx), static_cast<float>(y1 - cy));
    float f3 = VectorAngle(static_cast<float>(x3 - cx), static_cast<float>(y3 - cy));
    if (a > 0)
        CreateArc(static_cast<float>(cx), static_cast<float>(cy), r, f3, f1, line_type, colour);
    else
        CreateArc(static_cast<float>(cx), static_cast<float>(cy), r, f1, f3, line_type, colour);
    return true;
}

void CArc::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = graphfile::kArc;
    r.add(c_.x).add(c_.y).add(r_).add(a0_).add(a1_).add(colour_).add(line_type_);
    w.write(r);
}
void CArc::Read(const graphfile::Record& rec) {
    type_ = graphfile::kArc;
    c_ = {rec.real(0), rec.real(1)};
    r_ = rec.real(2);
    a0_ = rec.real(3);
    a1_ = rec.real(4);
    colour_ = rec.integer(5);
    line_type_ = rec.integer(6);
}

// The counter-clockwise sweep from a0 to a1 in [0, 2 pi); equal angles sweep the whole circle.
static double Sweep(double a0, double a1) {
    double s = Normalise(a1) - Normalise(a0);
    if (s <= 0) s += kTwoPi;
    return s;
}
static bool OnArc(double phi, double a0, double sweep) {
    double d = Normalise(phi) - Normalise(a0);
    if (d < 0) d += kTwoPi;
    return d <= sweep;
}

CFRect CArc::CalculateRect(DeviceContext*) {
    // Angles are brought into [-pi, pi) first: writers may hold any value (0 to 4 pi is common).
    double a0 = Normalise(a0_), a1 = Normalise(a1_), sweep = Sweep(a0, a1);
    double xs[6] = {c_.x + r_ * std::cos(a0), c_.x + r_ * std::cos(a1)};
    double ys[6] = {c_.y + r_ * std::sin(a0), c_.y + r_ * std::sin(a1)};
    int n = 2;
    const double axes[4][3] = {{0, 1, 0}, {kPi / 2, 0, 1}, {-kPi, -1, 0}, {-kPi / 2, 0, -1}};
    for (const auto& ax : axes)
        if (OnArc(ax[0], a0, sweep)) xs[n] = c_.x + r_ * ax[1], ys[n] = c_.y + r_ * ax[2], ++n;
    CFRect r{static_cast<float>(xs[0]), static_cast<float>(ys[0]), static_cast<float>(xs[0]), static_cast<float>(ys[0])};
    for (int k = 1; k < n; ++k) {
        float x = static_cast<float>(xs[k]), y = static_cast<float>(ys[k]);
        r.Union({x, y, x, y});
    }
    return Store(r);
}

bool CArc::IsSelected(int x, int y) const {
    CPoint c = Mapping().UserToDevice(c_);
    int d = TruncToInt(Distance(c, x, y));
    if (std::llabs(i64(d) - Mapping().UserToDevice(r_)) >= kHitPixels) return false;
    double phi = std::atan2(double(c.y) - y, double(x) - c.x);  // y upward
    return OnArc(phi, a0_, Sweep(a0_, a1_));
}

void CArc::Rotate(const CFPoint& c, float a) {
    c_ = RotatePoint(c_, c, a);
    a0_ = OneStep(a0_ + a);
    a1_ = OneStep(a1_ + a);
}

void CArc::SaveAsDWG(CAcadDWG& dwg) const { dwg.warc(colour_, line_type_, c_.x, c_.y, r_, a0_, a1_); }

void CArc3C::CreateArc3C(float cx, float cy, float sx, float sy, float ex, float ey, float spare1, float spare2,
                         int colour) {
    c_ = {cx, cy};
    s_ = {sx, sy};
    e_ = {ex, ey};
    spare1_ = spare1;
    spare2_ = spare2;
    colour_ = colour;
    Derive();
}
void CArc3C::Read(const graphfile::Record& rec) {
    c_ = {rec.real(0), rec.real(1)};
    s_ = {rec.real(2), rec.real(3)};
    e_ = {rec.real(4), rec.real(5)};
    spare1_ = rec.real(6);
    spare2_ = rec.real(7);
    colour_ = rec.integer(8);
    Derive();
}
void CArc3C::Derive() {
    type_ = graphfile::kArc;
    r_ = static_cast<float>(RoundHalfAway(std::hypot(double(s_.x) - c_.x, double(s_.y) - c_.y)));
    a0_ = VectorAngle(s_.x - c_.x, s_.y - c_.y);
    a1_ = VectorAngle(e_.x - c_.x, e_.y - c_.y);
}
void CArc3C::SaveAsDWG(CAcadDWG& dwg) const { dwg.warc3(colour_, line_type_, s_.x, s_.y, c_.x, c_.y, e_.x, e_.y); }

// ---- Text kinds

void CTextBase::Place(float x, float y, float h, float angle, float ratio, int just, int colour) {
    p_ = {x, y};
    h_ = h;
    angle_ = angle;
    ratio_ = ratio;
    just_ = just;
    colour_ = colour;
}

void CTextBase::FetchFont() { font_ = fm_ ? fm_->GetFontIndex(h_, angle_, ratio_) : -1; }

CFRect CTextBase::CalculateRect(DeviceContext* dc) {
    if (!dc) return Store({p_.x, p_.y, p_.x, p_.y});
    const CWndInfo& m = Mapping();
    const double scale = m.GetScale();
    if (!(scale > 0)) return Store({p_.x, p_.y, p_.x, p_.y});
    const double px = p_.x / scale + m.GetDeviceOrgx(), py = m.GetDeviceHeight() - p_.y / scale - m.GetDeviceOrgy();
    const double hpx = FontScale() * h_ / scale;
    return Store(GetFontRect(*dc, m, static_cast<float>(px), static_cast<float>(py), angle_, static_cast<float>(hpx),
                             ratio_, fm_ ? fm_->GetFontStyle() : std::string("Arial"), text_, just_));
}

bool CTextBase::IsSelected(int x, int y) const {
    CRect d = Mapping().UserToDevice(extents_);
    if (!(d.left < x && x < d.right && d.top < y && y < d.bottom)) return false;
    const CWndInfo& m = Mapping();
    CPoint ref = m.UserToDevice(p_);
    bool hit = false;
    LayOutStrokeText(GetStrokeFonts().hit, ref.x, ref.y, m.UserToDevice(h_), angle_, text_, ratio_, just_,
                     [&](CPoint a, CPoint b) { hit = hit || HitSegment(x, y, a, b); });
    return hit;
}

void CTextBase::Rotate(const CFPoint& c, float a) {
    p_ = RotatePoint(p_, c, a);
    angle_ = OneStep(angle_ + a);
}

void CTextBase::ZoomOutText() {
    h_ *= 0.8f;
    FetchFont();
}

void CTextBase::ApplyFontScale() {
    h_ *= FontScale();
    FetchFont();
}

void CText::CreateText(float x, float y, float h, float angle, float ratio, const std::string& gbk, int just,
                       int colour) {
    Place(x, y, h, angle, ratio, just, colour);
    text_ = gbk;
    type_ = graphfile::kText;
    FetchFont();
}
void CText::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = type_;
    r.text = text_;
    r.add(p_.x).add(p_.y).add(h_).add(angle_).add(ratio_).add(just_).add(colour_);
    w.write(r, graphfile::Pad::Zero);
}
void CText::Read(const graphfile::Record& rec) {
    type_ = graphfile::kText;
    text_ = rec.text;
    Place(rec.real(0), rec.real(1), rec.real(2), rec.real(3), rec.real(4), rec.integer(5), rec.integer(6));
    FetchFont();
}
void CText::SaveAsDWG(CAcadDWG& dwg) const { dwg.wtext(colour_, p_.x, p_.y, h_ * FontScale(), angle_, ratio_, text_, just_); }

void CNumber::CreateNumber(float x, float y, float h, float angle, float ratio, int value, int just, int colour) {
    Place(x, y, h, angle, ratio, just, colour);
    value_ = value;
    text_ = std::to_string(value);
    type_ = graphfile::kNumber;
    FetchFont();
}
void CNumber::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = type_;
    r.add(p_.x).add(p_.y).add(h_).add(angle_).add(ratio_).add(value_).add(just_).add(colour_);
    w.write(r);
}
void CNumber::Read(const graphfile::Record& rec) {
    type_ = graphfile::kNumber;
    Place(rec.real(0), rec.real(1), rec.real(2), rec.real(3), rec.real(4), rec.integer(6), rec.integer(7));
    value_ = rec.integer(5);
    text_ = std::to_string(value_);
    FetchFont();
}
void CNumber::SaveAsDWG(CAcadDWG& dwg) const {
    dwg.wnumb(colour_, p_.x, p_.y, h_ * FontScale(), angle_, ratio_, value_, just_);
}

std::string FormatReal(float value, int decimals) {
    decimals = std::clamp(decimals, 0, 40);
    int n = std::snprintf(nullptr, 0, "%#.*f", decimals, static_cast<double>(value));
    std::string s(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%#.*f", decimals, static_cast<double>(value));
    s.resize(static_cast<std::size_t>(std::max(n, 0)));
    return s;
}

void CReal::CreateReal(float x, float y, float h, float angle, float ratio, float value, int decimals, int just,
                       int colour) {
    Place(x, y, h, angle, ratio, just, colour);
    value_ = value;
    decimals_ = decimals;
    text_ = FormatReal(value, 6);
    type_ = graphfile::kReal;
    FetchFont();
}
void CReal::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = type_;
    r.add(p_.x).add(p_.y).add(h_).add(angle_).add(ratio_).add(value_).add(decimals_).add(just_).add(colour_);
    w.write(r);
}
void CReal::Read(const graphfile::Record& rec) {
    type_ = graphfile::kReal;
    Place(rec.real(0), rec.real(1), rec.real(2), rec.real(3), rec.real(4), rec.integer(7), rec.integer(8));
    value_ = rec.real(5);
    decimals_ = rec.integer(6);
    text_ = FormatReal(value_, decimals_);
    FetchFont();
}
void CReal::SaveAsDWG(CAcadDWG& dwg) const {
    dwg.wrel(colour_, p_.x, p_.y, h_ * FontScale(), angle_, ratio_, decimals_, value_, just_);
}

// ---- CLabel

void CLabel::CreateLabel(float x, float y, float radius, int number, float angle, int colour) {
    c_ = {x, y};
    r_ = radius;
    number_ = number;
    angle_ = angle;
    colour_ = colour;
    type_ = graphfile::kLabel;
    CreateText();
}
void CLabel::CreateText() {
    h_ = r_ * 0.75f;
    ratio_ = 0.618f;
    font_ = fm_ ? fm_->GetFontIndex(h_, angle_, ratio_) : -1;
}
void CLabel::Write(graphfile::Writer& w) const {
    graphfile::Record r;
    r.code = type_;
    r.add(c_.x).add(c_.y).add(r_).add(number_).add(angle_).add(colour_);
    w.write(r);
}
void CLabel::Read(const graphfile::Record& rec) {
    type_ = graphfile::kLabel;
    c_ = {rec.real(0), rec.real(1)};
    r_ = rec.real(2);
    number_ = rec.integer(3);
    angle_ = rec.real(4);
    colour_ = rec.integer(5);
    CreateText();
}
CFRect CLabel::CalculateRect(DeviceContext*) {
    float s = (fm_ ? fm_->GetFontScale() : 1.0f) * r_;
    return Store({c_.x - s, c_.y + s, c_.x + s, c_.y - s});
}
bool CLabel::IsSelected(int x, int y) const {
    return TruncToInt(Distance(Mapping().UserToDevice(c_), x, y)) < i64(Mapping().UserToDevice(r_)) + kHitPixels;
}
void CLabel::ZoomOutText() {
    r_ *= 0.8f;
    CreateText();
}
void CLabel::ApplyFontScale() {
    r_ *= fm_ ? fm_->GetFontScale() : 1.0f;
    CreateText();
}
void CLabel::SaveAsDWG(CAcadDWG& dwg) const {
    dwg.wlabel(colour_, c_.x, c_.y, r_ * (fm_ ? fm_->GetFontScale() : 1.0f), angle_, number_);
}

// ---- CDimension

void CDimension::CreateDimension(float x1, float y1, float x2, float y2, float value, int line_type, int colour) {
    a_ = {x1, y1};
    b_ = {x2, y2};
    value_ = value;
    line_type_ = line_type;
    colour_ = colour;
    type_ = graphfile::kLine;
}
CFRect CDimension::CalculateRect(DeviceContext*) { return Store(BoxOf(a_, b_)); }
bool CDimension::IsSelected(int x, int y) const {
    return HitSegment(x, y, Mapping().UserToDevice(a_), Mapping().UserToDevice(b_));
}
void CDimension::Rotate(const CFPoint& c, float a) {
    a_ = RotatePoint(a_, c, a);
    b_ = RotatePoint(b_, c, a);
}
void CDimension::MoveBy(float dx, float dy) {
    a_.x += dx, a_.y += dy;
    b_.x += dx, b_.y += dy;
}

}  // namespace varl::shapekit
