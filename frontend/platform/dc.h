// The device context: the drawing calls that the front end's views, printouts and diagram
// programs make, described without any Qt type so that drawing code can be tested against a
// recording and run against a real surface alike. Two forms implement it:
//   RecordingDc (recording_dc.h)  keeps every call with its device arguments and the pen, brush
//                                 and font in force, and measures text with fixed fake metrics;
//   PainterDc (painter_dc.h)      draws with QPainter on a QImage, a QWidget or a QPrinter.
//
// Coordinates are device pixels, origin at the top left (moved by set_window_origin), x to the
// right, y downwards. Colours are 0x00BBGGRR (red in the low byte). Texts are GBK bytes.
//
// Drawing rules shared by both forms (and relied on by tests):
//  - line_to draws from the current position to (x, y): the start pixel is drawn, the end pixel
//    is not, and the current position becomes (x, y). A one-pixel pen steps one pixel along the
//    major axis per pixel drawn (Bresenham); a dashed pen's lengths count these pixels, starting
//    afresh at every line_to.
//  - rectangle, fill_rect, clip boxes and blits take boxes whose right and bottom edges are
//    excluded: rectangle(0, 0, 4, 3) covers x 0..3 and y 0..2.
//  - arc draws the part of the ellipse inscribed in the box from the radial line through the
//    start point counter-clockwise to the radial line through the end point; equal points draw
//    the whole ellipse.
//  - A font's height is its cell height in pixels (ascent + descent); width 0 keeps the face's
//    own proportions, any other width w stretches the glyphs horizontally so that the average
//    character (a Latin letter of a Chinese face) is w pixels wide; escapement (tenths of a
//    degree, counter-clockwise) turns the text about its reference point after the stretch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varl::platform {

using Colour = std::uint32_t;  // 0x00BBGGRR

constexpr Colour rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int red_of(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int green_of(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue_of(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0, cy = 0;
    bool operator==(const Size&) const = default;
};

// A box; right and bottom are excluded.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Box&) const = default;
};

struct Pen {
    enum Style { Solid, Dashed, None };
    Style style = Solid;
    int width = 1;               // pixels; 0 draws as 1
    Colour colour = 0;
    std::vector<int> dashes;     // Dashed: up to 6 lengths in pixels, on, off, on, ...
    bool operator==(const Pen&) const = default;
};

struct Brush {
    enum Style { Hollow, Solid, HorizontalHatch };
    Style style = Solid;
    Colour colour = 0xFFFFFF;
    bool operator==(const Brush&) const = default;
};

inline Pen solid_pen(int width, Colour c) {
    Pen p;
    p.width = width;
    p.colour = c;
    return p;
}
inline Pen dashed_pen(std::vector<int> dashes, Colour c) {
    Pen p;
    p.style = Pen::Dashed;
    p.colour = c;
    p.dashes = std::move(dashes);
    return p;
}
inline Pen null_pen() {
    Pen p;
    p.style = Pen::None;
    return p;
}

struct Font {
    int height = 16;       // cell height in pixels
    int width = 0;         // average character width in pixels; 0: the face's own
    int escapement = 0;    // tenths of a degree, counter-clockwise
    int weight = 400;      // 400 normal, 700 bold
    int charset = 134;     // 134 GB2312 (Chinese), 0 Latin
    std::string face;      // GBK, e.g. "宋体" or "Arial"; resolved by fonts.h
    bool operator==(const Font&) const = default;
};

inline Font make_font(std::string face, int height, int width = 0, int escapement = 0, int weight = 400,
                      int charset = 134) {
    Font f;
    f.height = height;
    f.width = width;
    f.escapement = escapement;
    f.weight = weight;
    f.charset = charset;
    f.face = std::move(face);
    return f;
}

// Where the reference point of a text lies on the text.
enum TextAlign : unsigned {
    AlignLeft = 0,
    AlignRight = 2,
    AlignCentre = 6,
    AlignTop = 0,
    AlignBottom = 8,
    AlignBaseline = 24,
};

enum class BackgroundMode { Transparent, Opaque };
enum class RasterOp { Copy, NotXor };  // NotXor: result = NOT (pen colour XOR screen colour)

class DeviceContext {
  public:
    virtual ~DeviceContext() = default;

    // Drawing state; each set_ returns nothing, the state stays until set again.
    virtual void set_pen(const Pen& pen) = 0;
    virtual void set_brush(const Brush& brush) = 0;
    virtual void set_font(const Font& font) = 0;
    virtual void set_background_mode(BackgroundMode mode) = 0;
    virtual void set_background_colour(Colour c) = 0;
    virtual void set_text_colour(Colour c) = 0;
    virtual void set_text_align(unsigned align) = 0;  // TextAlign flags or'ed
    virtual void set_raster_op(RasterOp op) = 0;
    // Logical point (0, 0) shows at device point (-x, -y) after set_window_origin(x, y).
    virtual void set_window_origin(int x, int y) = 0;

    // The state in force (callers that change it for a while restore it from these).
    virtual const Pen& pen() const = 0;
    virtual const Brush& brush() const = 0;
    virtual const Font& font() const = 0;
    virtual BackgroundMode background_mode() const = 0;
    virtual Colour background_colour() const = 0;
    virtual Colour text_colour() const = 0;
    virtual unsigned text_align() const = 0;
    virtual RasterOp raster_op() const = 0;
    virtual Point window_origin() const = 0;

    virtual void move_to(int x, int y) = 0;
    virtual void line_to(int x, int y) = 0;
    virtual void set_pixel(int x, int y, Colour c) = 0;
    // Ellipse inscribed in `box`, from the radial through `start` counter-clockwise to the radial
    // through `end`, drawn with the pen.
    virtual void arc(const Box& box, Point start, Point end) = 0;
    // Filled with the brush by the non-zero winding rule, outlined with the pen.
    virtual void polygon(const std::vector<Point>& points) = 0;
    // Outline with the pen inside the box, interior with the brush.
    virtual void rectangle(const Box& box) = 0;
    // Fills the box with a colour, pen and brush untouched.
    virtual void fill_rect(const Box& box, Colour c) = 0;

    // The size of a GBK text in the current font (escapement ignored).
    virtual Size text_extent(std::string_view gbk) = 0;
    virtual void text_out(int x, int y, std::string_view gbk) = 0;
    // Text with tab characters, the runs between tabs drawn left-aligned. Each tab moves to the
    // next tab stop to the right of the pen: with one stop s, stops lie every s pixels from
    // `tab_origin`; with several, at those distances from `tab_origin`, and beyond the last one
    // every 8 average characters; with none, every 8 average characters. Returns the size of the
    // text drawn.
    virtual Size tabbed_text_out(int x, int y, std::string_view gbk, const std::vector<int>& tab_stops,
                                 int tab_origin) = 0;

    virtual Box clip_box() = 0;          // in logical coordinates
    virtual bool is_printing() const = 0;
    virtual int pixels_per_inch() const = 0;
    // The ratio of printer pixels to screen pixels by which printouts scale their drawing (1 on a
    // screen).
    virtual double print_scale() const = 0;
    virtual void set_print_scale(double s) = 0;

    // An off-screen surface of the same kind, w x h pixels (of this context's size, each as many
    // device pixels as one of this context's), initially white.
    virtual std::unique_ptr<DeviceContext> create_memory_dc(int w, int h) = 0;
    // Copies the box (sx, sy, w, h) of `source` (a memory DC of this form) to (x, y).
    virtual void blit(int x, int y, int w, int h, DeviceContext& source, int sx, int sy) = 0;
    // The same, leaving out the source pixels whose colour is `key`.
    virtual void transparent_blit(int x, int y, int w, int h, DeviceContext& source, int sx, int sy,
                                  Colour key) = 0;
};

// The drawing state of a device context: what the set_ calls set.
struct DcState {
    Pen pen;
    Brush brush;
    Font font;
    BackgroundMode background_mode = BackgroundMode::Opaque;
    Colour background_colour = 0xFFFFFF, text_colour = 0;
    unsigned text_align = 0;
    RasterOp raster_op = RasterOp::Copy;
    Point window_origin;
    bool operator==(const DcState&) const = default;
};

// A device context that keeps its state in a DcState; both forms derive from it.
class StatefulDc : public DeviceContext {
  public:
    void set_pen(const Pen& pen) override { state_.pen = pen; }
    void set_brush(const Brush& brush) override { state_.brush = brush; }
    void set_font(const Font& font) override { state_.font = font; }
    void set_background_mode(BackgroundMode mode) override { state_.background_mode = mode; }
    void set_background_colour(Colour c) override { state_.background_colour = c; }
    void set_text_colour(Colour c) override { state_.text_colour = c; }
    void set_text_align(unsigned align) override { state_.text_align = align; }
    void set_raster_op(RasterOp op) override { state_.raster_op = op; }
    void set_window_origin(int x, int y) override { state_.window_origin = {x, y}; }

    const Pen& pen() const override { return state_.pen; }
    const Brush& brush() const override { return state_.brush; }
    const Font& font() const override { return state_.font; }
    BackgroundMode background_mode() const override { return state_.background_mode; }
    Colour background_colour() const override { return state_.background_colour; }
    Colour text_colour() const override { return state_.text_colour; }
    unsigned text_align() const override { return state_.text_align; }
    RasterOp raster_op() const override { return state_.raster_op; }
    Point window_origin() const override { return state_.window_origin; }

  protected:
    DcState state_;
};

}  // namespace varl::platform
