// The drawing entities. CShape holds what every entity shares (attributes, list links, the view
// mapping, cached extents, palette, dash patterns); the sixteen entity classes add their
// geometry, their GraphFile record (common/graph_file.h), extents, hit tests in device pixels
// (tolerance 3), rotation, moving and export. Entities own their arrays and texts as values:
// a copy is independent of its source.
#pragma once

#include <string>
#include <vector>

#include "common/graph_file.h"
#include "frontend/platform/dc.h"
#include "frontend/shapekit/font_manager.h"
#include "frontend/shapekit/geometry.h"
#include "frontend/shapekit/graph_base.h"

namespace varl::shapekit {

class CAcadDWG;
using platform::DeviceContext;

// The process-wide text scale: the truncated drawing width x 0.005 of the drawing read last
// (1 before any read). It scales dash lengths and goes to the exporter.
double TextScale();
void SetTextScale(double s);

// The dash pattern of line types 2..9 in user units: dash, gap, dash, ... (a zero dash is a dot).
const std::vector<float>& DashPattern(int line_type);
// The extents of the box with corners a and b.
CFRect BoxOf(const CFPoint& a, const CFPoint& b);

// Hit tolerance in device pixels.
inline constexpr int kHitPixels = 3;

// Colours while drawing: the capture colour (light grey) stands for the palette colour while an
// entity is captured; each kind says whether a printer takes it too (see ShowColour).
class CShape : public CGraphBase {
  public:
    CShape() = default;
    CShape(const CShape&) = default;
    CShape& operator=(const CShape&) = default;
    virtual ~CShape() = default;

    int GetType() const { return type_; }
    void SetType(int t) { type_ = t; }
    int GetLayer() const { return layer_; }
    // False for an entity read from a record with a value that is not finite: it is neither drawn
    // nor part of the extents (it is kept, and saved as it was read).
    bool IsFinite() const { return finite_; }
    void SetLayer(int l) { layer_ = l; }
    int GetLineType() const { return line_type_; }
    void SetLineType(int t) { line_type_ = t; }
    int GetColor() const { return colour_; }
    void SetColor(int c) { colour_ = c; }
    float GetLinethick() const { return thickness_; }
    void SetLineThick(float t) { thickness_ = t; }
    CWndInfo* GetWndInfo() const { return mapping_; }
    void Capture() { captured_ = 1; }
    void Release() { captured_ = 0; }
    int isCaptured() const { return captured_; }
    CShape* Next() const { return next_; }
    CShape* Prev() const { return prev_; }

    // 0x00BBGGRR of the colour index; black outside 0..16.
    platform::Colour TranslateLineColor() const;
    // Line types 2..9: the dash pattern in pixels (length / scale x text scale, at least 1,
    // truncated), returns true; any other type: solid, empty pattern, false.
    bool TranslateLineStyle(std::vector<int>& pixels) const;

    virtual void ClearContent() {}
    // Stores the mapping and clips the primitives to its client rectangle.
    virtual void SetWndInfo(CWndInfo* m) {
        mapping_ = m;
        SetClientRect(m ? m->GetClientRectPtr() : nullptr);
    }
    bool IsWithinRegion(const CRect& r) { return IsWithinRegion(r.left, r.top, r.right, r.bottom); }
    bool IsWithinRegion(int l, int t, int r, int b);
    bool IsIntersectRegion(const CRect& r) { return IsIntersectRegion(r.left, r.top, r.right, r.bottom); }
    bool IsIntersectRegion(int l, int t, int r, int b);  // false for an entity that is not finite
    // The cached extents; computed (and cached) on the first call.
    CFRect GetRect(DeviceContext* dc = nullptr);
    virtual void ZoomOutText() {}
    // A text kind takes its font manager's scale into its own size (the text is as large at the
    // scale 100 % as it was shown before) and fetches its font again.
    virtual void ApplyFontScale() {}

    // Writes the record with its code.
    virtual void Write(graphfile::Writer& w) const = 0;
    // Takes the fields of a record whose layout the reader has checked.
    virtual void Read(const graphfile::Record& rec) = 0;
    // Draws the entity through the mapping.
    virtual void Show(DeviceContext& dc) = 0;
    // Computes, stores and returns the extents (user units).
    virtual CFRect CalculateRect(DeviceContext* dc) = 0;
    bool IsSelected(const CPoint& p) const { return IsSelected(p.x, p.y); }
    virtual bool IsSelected(int x, int y) const = 0;
    // Turns about a user point by an angle in radians, counter-clockwise.
    virtual void Rotate(const CFPoint& centre, float angle) = 0;
    void Move(const CFPoint& d) { MoveBy(d.x, d.y); }
    void Move(float dx, float dy) { MoveBy(dx, dy); }
    // Device pixels: x += dx x scale, y -= dy x scale.
    void Move(int dx, int dy);
    void Move(const CPoint& d) { Move(d.x, d.y); }
    virtual void SaveAsDWG(CAcadDWG& dwg) const = 0;

  protected:
    virtual void MoveBy(float dx, float dy) = 0;
    CFRect Store(const CFRect& r) {
        extents_ = r;
        return r;
    }
    // The colour to draw in: the capture colour when captured and (unless `printer_too`) drawing on
    // a screen, else the palette colour.
    platform::Colour ShowColour(const DeviceContext& dc, bool printer_too) const {
        return captured_ && (printer_too || !dc.is_printing()) ? capture_colour_ : TranslateLineColor();
    }
    // The pen of the round kinds, of CPolygon and of CTrace before its own: on a screen the capture
    // or palette colour, solid or dashed by the line type; on a printer the palette colour when
    // solid and black when dashed.
    platform::Pen OutlinePen(const DeviceContext& dc) const;
    // Draws a segment with a 1-pixel solid pen as CLine, CPoly and CBox do: the clipped Line for
    // solid line types, PatternLine with the pixel pattern for dashed ones.
    void ShowSegment(DeviceContext& dc, CPoint a, CPoint b, const std::vector<int>& dashes) const;
    // Selects the 1-pixel solid pen of the segment kinds: the capture colour when captured, else the
    // palette colour; a solid line on a printer takes the palette colour.
    void SelectSegmentPen(DeviceContext& dc, bool dashed) const;
    // The mapping in use; a default one (scale 1) when the entity has none.
    const CWndInfo& Mapping() const;

    float thickness_ = 0;
    int layer_ = 0;
    int type_ = 0;
    int line_type_ = 1;
    int colour_ = 0;
    platform::Colour capture_colour_ = 0xD2D2D2;
    int captured_ = 0;
    int pending_ = 1;
    bool finite_ = true;  // false for a record with a coordinate or size that is not finite
    CShape* next_ = nullptr;
    CShape* prev_ = nullptr;
    CWndInfo* mapping_ = nullptr;
    CFRect extents_;

    friend class CShapeManager;
};

// Segment hit test in device pixels: vertical and horizontal segments by distance along the
// normal, others by the rounded perpendicular distance with the point inside the segment's box.
bool HitSegment(int px, int py, CPoint a, CPoint b, bool special_axes = true);
// (x, y) turned about c by `angle` radians.
CFPoint RotatePoint(const CFPoint& p, const CFPoint& c, float angle);

class CDot : public CShape {
  public:
    void CreatePoint(float x, float y, int colour);
    CFPoint GetPoint() const { return p_; }
    void SetPoint(CFPoint p) { p_ = p; }
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void Show(DeviceContext& dc) override;
    CFRect CalculateRect(DeviceContext*) override;
    bool IsSelected(int x, int y) const override;
    void Rotate(const CFPoint& c, float a) override { p_ = RotatePoint(p_, c, a); }
    void SaveAsDWG(CAcadDWG& dwg) const override;

  protected:
    void MoveBy(float dx, float dy) override { p_.x += dx, p_.y += dy; }
    CFPoint p_;
};

// A segment (CLine) and its thick form (CTrace, width = the line thickness).
class CLine : public CShape {
  public:
    void CreateLine(float x1, float y1, float x2, float y2, int line_type, int colour);
    CFPoint GetStart() const { return a_; }
    CFPoint GetEnd() const { return b_; }
    void SetStart(CFPoint p) { a_ = p; }
    void SetEnd(CFPoint p) { b_ = p; }
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void Show(DeviceContext& dc) override;
    CFRect CalculateRect(DeviceContext*) override;
    bool IsSelected(int x, int y) const override;
    void Rotate(const CFPoint& c, float a) override;
    void SaveAsDWG(CAcadDWG& dwg) const override;

  protected:
    void MoveBy(float dx, float dy) override;
    CFPoint a_, b_;
};

class CTrace : public CLine {
  public:
    void CreateTrace(float x1, float y1, float x2, float y2, float width, int line_type, int colour);
    void Show(DeviceContext& dc) override;
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void SaveAsDWG(CAcadDWG& dwg) const override;
};

// An open polyline. Points are held in vectors: Add grows them by 32 when full.
class CPoly : public CShape {
  public:
    CPoly() { xs_.reserve(32), ys_.reserve(32); }
    void CreatePoly(int n, const float* xs, const float* ys, float thickness, int line_type, int colour);
    void Add(const CFPoint& p);
    int GetSegmentNumber() const { return static_cast<int>(xs_.size()); }
    int Capacity() const { return static_cast<int>(xs_.capacity()); }
    CFPoint GetPoint(int k) const { return {xs_.at(static_cast<std::size_t>(k)), ys_.at(static_cast<std::size_t>(k))}; }
    void ClearContent() override;
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void Show(DeviceContext& dc) override;
    CFRect CalculateRect(DeviceContext*) override;
    bool IsSelected(int x, int y) const override;
    void Rotate(const CFPoint& c, float a) override;
    void SaveAsDWG(CAcadDWG&) const override {}

  protected:
    void MoveBy(float dx, float dy) override;
    std::vector<float> xs_, ys_;
};

// A chain of segment objects. No segment kind exists, so a poly-line is always empty: it writes
// code 7 with no points (an empty poly when read back), has zero extents and is never hit.
class CPolyLine : public CShape {
  public:
    void CreatePolyLine(float thickness, int line_type, int colour);
    int GetSegmentNumber() const { return 0; }
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void Show(DeviceContext&) override {}
    CFRect CalculateRect(DeviceContext*) override { return Store({}); }
    bool IsSelected(int, int) const override { return false; }
    void Rotate(const CFPoint&, float) override {}
    void SaveAsDWG(CAcadDWG&) const override {}

  protected:
    void MoveBy(float, float) override {}
};

// A closed outline; written with code 20, which the reader refuses.
class CPolygon : public CShape {
  public:
    void CreatePolygon(const CFPoint* points, int n, float thickness, int line_type, int colour);
    void SetEdgeNumber(int n) { v_.assign(static_cast<std::size_t>(std::max(n, 0)), CFPoint{}); }
    int GetEdgeNumber() const { return static_cast<int>(v_.size()); }
    void SetVertex(int k, CFPoint p) { v_.at(static_cast<std::size_t>(k)) = p; }
    CFPoint GetVertex(int k) const { return v_.at(static_cast<std::size_t>(k)); }
    void ClearContent() override { v_.clear(); }
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void Show(DeviceContext& dc) override;
    CFRect CalculateRect(DeviceContext*) override;
    bool IsSelected(int x, int y) const override;
    void Rotate(const CFPoint& c, float a) override;
    void SaveAsDWG(CAcadDWG&) const override {}

  protected:
    void MoveBy(float dx, float dy) override;
    std::vector<CFPoint> v_;
};

// An axis-parallel rectangle given by two corners, (x1, y1) the top-left; written with code 19,
// which the reader refuses.
class CBox : public CShape {
  public:
    void CreateBox(float x1, float y1, float x2, float y2, float thickness, int line_type, int colour);
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void Show(DeviceContext& dc) override;
    CFRect CalculateRect(DeviceContext*) override { return Store({a_.x, a_.y, b_.x, b_.y}); }
    bool IsSelected(int x, int y) const override;
    void Rotate(const CFPoint& c, float a) override;
    void SaveAsDWG(CAcadDWG& dwg) const override;

  protected:
    void MoveBy(float dx, float dy) override;
    CFPoint a_, b_;
};

class CCircle : public CShape {
  public:
    void CreateCircle(float cx, float cy, float r, int line_type, int colour);
    CFPoint GetCenter() const { return c_; }
    void SetCenter(CFPoint c) { c_ = c; }
    float GetRadius() const { return r_; }
    void SetRadius(float r) { r_ = r; }
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void Show(DeviceContext& dc) override;
    CFRect CalculateRect(DeviceContext*) override { return Store({c_.x - r_, c_.y + r_, c_.x + r_, c_.y - r_}); }
    bool IsSelected(int x, int y) const override;
    void Rotate(const CFPoint& c, float a) override { c_ = RotatePoint(c_, c, a); }
    void SaveAsDWG(CAcadDWG& dwg) const override;

  protected:
    void MoveBy(float dx, float dy) override { c_.x += dx, c_.y += dy; }
    CFPoint c_;
    float r_ = 0;
};

class CDonut : public CShape {
  public:
    void CreateDonut(float cx, float cy, float inner, float outer, int colour);
    CFPoint GetCenter() const { return c_; }
    void SetCenter(CFPoint c) { c_ = c; }
    float GetExterRadius() const { return ro_; }
    float GetInterRadius() const { return ri_; }
    void SetExterRadius(float r) { ro_ = r; }
    void SetInterRadius(float r) { ri_ = r; }
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void Show(DeviceContext& dc) override;
    CFRect CalculateRect(DeviceContext*) override { return Store({c_.x - ro_, c_.y + ro_, c_.x + ro_, c_.y - ro_}); }
    bool IsSelected(int x, int y) const override;
    void Rotate(const CFPoint& c, float a) override { c_ = RotatePoint(c_, c, a); }
    void SaveAsDWG(CAcadDWG& dwg) const override;

  protected:
    void MoveBy(float dx, float dy) override { c_.x += dx, c_.y += dy; }
    CFPoint c_;
    float ro_ = 0, ri_ = 0;
};

// An arc counter-clockwise from the start angle to the end angle (radians).
class CArc : public CShape {
  public:
    void CreateArc(float cx, float cy, float r, float start, float end, int line_type, int colour);
    // The arc of the circle through three points that passes the second; false (nothing made)
    // for collinear points.
    bool CreateArc3P(float x1, float y1, float x2, float y2, float x3, float y3, int line_type, int colour);
    CFPoint GetCenter() const { return c_; }
    void SetCenter(CFPoint c) { c_ = c; }
    float GetRadius() const { return r_; }
    void SetRadius(float r) { r_ = r; }
    float GetStAngle() const { return a0_; }
    float GetEndAngle() const { return a1_; }
    void SetStAngle(float a) { a0_ = a; }
    void SetEndAngle(float a) { a1_ = a; }
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void Show(DeviceContext& dc) override;
    CFRect CalculateRect(DeviceContext*) override;
    bool IsSelected(int x, int y) const override;
    void Rotate(const CFPoint& c, float a) override;
    void SaveAsDWG(CAcadDWG& dwg) const override;

  protected:
    void MoveBy(float dx, float dy) override { c_.x += dx, c_.y += dy; }
    CFPoint c_;
    float r_ = 0, a0_ = 0, a1_ = 0;
    float spare1_ = 0, spare2_ = 0;
};

// An arc given by centre, start point and end point (record code 4); it saves as an arc record
// (code 5) with the derived radius (rounded to whole units) and angles.
class CArc3C : public CArc {
  public:
    void CreateArc3C(float cx, float cy, float sx, float sy, float ex, float ey, float spare1, float spare2,
                     int colour);
    void Read(const graphfile::Record& rec) override;
    void SaveAsDWG(CAcadDWG& dwg) const override;

  private:
    void Derive();
    CFPoint s_, e_;
};

// The angle of (dx, dy): quadrant-correct, +-pi/2 on the y axis, 0 for the zero vector.
float VectorAngle(float dx, float dy);

// The text kinds: a string (CText), an integer (CNumber), a real with fixed decimals (CReal). They
// are measured on a device context with a temporary font and share one font per key in their
// font manager.
class CTextBase : public CShape {
  public:
    void SetFontManager(CFontManager* m) { fm_ = m; }
    CFPoint GetPos() const { return p_; }
    void SetPos(CFPoint p) { p_ = p; }
    float GetTextHeight() const { return h_; }
    void SetTextHeight(float h) { h_ = h; }
    float GetAngle() const { return angle_; }
    void SetAngle(float a) { angle_ = a; }
    int GetJustifyMode() const { return just_; }
    void SetJustifyMode(int j) { just_ = j; }
    float GetScale() const { return ratio_; }
    void SetScale(float r) { ratio_ = r; }
    const std::string& GetText() const { return text_; }
    int GetFontIndex() const { return font_; }

    void Show(DeviceContext& dc) override;
    CFRect CalculateRect(DeviceContext* dc) override;
    // Inside the device box of the cached extents (strictly) and on a stroke of the text's glyphs
    // in the hit-test stroke font (within 3 pixels of a segment), the glyphs laid out at the
    // reference point with the height mapped to pixels without the font scale.
    bool IsSelected(int x, int y) const override;
    void Rotate(const CFPoint& c, float a) override;
    void ZoomOutText() override;
    void ApplyFontScale() override;

  protected:
    void MoveBy(float dx, float dy) override { p_.x += dx, p_.y += dy; }
    void Place(float x, float y, float h, float angle, float ratio, int just, int colour);
    void FetchFont();
    float FontScale() const { return fm_ ? fm_->GetFontScale() : 1.0f; }

    int font_ = -1;
    int just_ = 0;
    CFPoint p_;
    float h_ = 0, ratio_ = 0, angle_ = 0;
    std::string text_;
    CFontManager* fm_ = nullptr;
};

class CText : public CTextBase {
  public:
    void CreateText(float x, float y, float h, float angle, float ratio, const std::string& gbk, int just, int colour);
    void SetText(const std::string& gbk) { text_ = gbk; }
    void ClearContent() override { text_.clear(); }
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void SaveAsDWG(CAcadDWG& dwg) const override;
};

class CNumber : public CTextBase {
  public:
    CNumber() { thickness_ = 1.0f; }
    void CreateNumber(float x, float y, float h, float angle, float ratio, int value, int just, int colour);
    int GetValue() const { return value_; }
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void SaveAsDWG(CAcadDWG& dwg) const override;

  private:
    int value_ = 0;
};

class CReal : public CTextBase {
  public:
    // The text is the value with six decimals, whatever `decimals` holds.
    void CreateReal(float x, float y, float h, float angle, float ratio, float value, int decimals, int just,
                    int colour);
    float GetValue() const { return value_; }
    int GetDecimals() const { return decimals_; }
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void SaveAsDWG(CAcadDWG& dwg) const override;

  private:
    float value_ = 0;
    int decimals_ = 0;
};

// Fixed notation with `decimals` digits after the point, the point always shown; decimals outside
// 0..40 are taken as 0 and 40. No length limit.
std::string FormatReal(float value, int decimals);

// A number in a circle: text height = radius x 0.75, width ratio 0.618.
class CLabel : public CShape {
  public:
    void SetFontManager(CFontManager* m) { fm_ = m; }
    void CreateLabel(float x, float y, float radius, int number, float angle, int colour);
    void CreateText();
    CFPoint GetCenter() const { return c_; }
    void SetCenter(CFPoint c) { c_ = c; }
    int GetNumber() const { return number_; }
    void SetNumber(int n) { number_ = n; }
    float GetRadius() const { return r_; }
    void SetRadius(float r) { r_ = r; }
    float GetAngle() const { return angle_; }
    void SetAngle(float a) { angle_ = a; }
    float GetTextHeight() const { return h_; }
    void Write(graphfile::Writer& w) const override;
    void Read(const graphfile::Record& rec) override;
    void Show(DeviceContext& dc) override;
    CFRect CalculateRect(DeviceContext*) override;
    bool IsSelected(int x, int y) const override;
    void Rotate(const CFPoint& c, float a) override { c_ = RotatePoint(c_, c, a); }
    void ZoomOutText() override;
    void ApplyFontScale() override;
    void SaveAsDWG(CAcadDWG& dwg) const override;

  protected:
    void MoveBy(float dx, float dy) override { c_.x += dx, c_.y += dy; }

  private:
    int font_ = -1;
    CFPoint c_;
    float h_ = 0, angle_ = 0, ratio_ = 0.618f;
    int number_ = 0;
    float r_ = 0;
    CFontManager* fm_ = nullptr;
};

// A dimension line: a segment with an arrowhead and a tick at each end and its value written
// along it in the stroke font. It has no record of its own: the entity list leaves it out of saved
// files, and it writes nothing to the exporter. A dimension whose ends coincide draws its line and
// arrowheads but no ticks and no text (it has no direction to set them across).
class CDimension : public CShape {
  public:
    void CreateDimension(float x1, float y1, float x2, float y2, float value, int line_type, int colour);
    CFPoint GetStart() const { return a_; }
    CFPoint GetEnd() const { return b_; }
    void SetStart(CFPoint p) { a_ = p; }
    void SetEnd(CFPoint p) { b_ = p; }
    void SetLinetype(int t) { line_type_ = t; }
    float GetValue() const { return value_; }
    float GetTextHeight() const { return text_h_; }
    void SetTextHeight(float h) { text_h_ = h; }
    void Write(graphfile::Writer&) const override {}
    void Read(const graphfile::Record&) override {}
    void Show(DeviceContext& dc) override;
    CFRect CalculateRect(DeviceContext*) override;
    bool IsSelected(int x, int y) const override;
    void Rotate(const CFPoint& c, float a) override;
    void SaveAsDWG(CAcadDWG&) const override {}

  protected:
    void MoveBy(float dx, float dy) override;

  private:
    float tick_ = 0.8f;  // tick length, user units
    CFPoint a_, b_;
    float arrow_ = 0.75f;            // arrowhead length, user units
    float half_angle_ = 0.2094395f;  // arrowhead half-angle, radians (12 degrees)
    float value_ = 0;
    float text_h_ = 0.75f;  // text height, user units (as long as an arrowhead)
};

}  // namespace varl::shapekit
