// The device context drawn with QPainter, over a QImage, a QWidget (inside its paint event) or a
// QPrinter (or a PDF writer). Everything is aliased (no anti-aliasing), so that a pixel is either the colour drawn or
// untouched, as the system's drawings and their tests expect. The rules of dc.h hold; besides:
//  - one-pixel pens (width 0 or 1) are drawn pixel by pixel along the Bresenham line, the start
//    pixel drawn and the end pixel not, the gaps of a dashed pen in the background colour when the
//    background mode is opaque; wider pens draw each dash (or the whole line) as a line of that
//    width with round ends, gaps left as they are;
//  - the not-xor raster op applies on images and widgets; a printer draws with copy;
//  - text is converted from GBK once per call; the opaque background of text is its extent box;
//  - a font's width stretches the glyphs horizontally, then the escapement turns them;
//  - a cell font (fonts.h: the editor's) lays each character on its cells, one for ASCII and two
//    for any other, drawing ASCII in its Latin face and the rest in its Chinese face;
//  - a memory device context has the device pixel ratio of the device it was made for, so that a
//    view drawn through one is drawn at the screen's own resolution.
#pragma once

#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

#include "frontend/platform/dc.h"
#include "frontend/platform/fonts.h"

class QPagedPaintDevice;
class QWidget;

namespace varl::platform {

class PainterDc : public StatefulDc {
  public:
    explicit PainterDc(QImage& image);
    explicit PainterDc(QWidget& widget);  // inside the widget's paintEvent
    // A printer, or a PDF writer printing to a file of the caller's.
    explicit PainterDc(QPagedPaintDevice& printer);
    ~PainterDc() override;

    QPainter& painter() { return painter_; }

    void set_font(const Font& font) override;
    void set_window_origin(int x, int y) override;
    // Multiplies drawing coordinates by `s` on their way to the device, after the window
    // origin: a printout drawn in screen pixels keeps its size on paper.
    void set_view_scale(double s);
    double view_scale() const { return view_scale_; }

    void move_to(int x, int y) override { current_ = {x, y}; }
    void line_to(int x, int y) override;
    void set_pixel(int x, int y, Colour c) override;
    void arc(const Box& box, Point start, Point end) override;
    void polygon(const std::vector<Point>& points) override;
    void rectangle(const Box& box) override;
    void fill_rect(const Box& box, Colour c) override;

    Size text_extent(std::string_view gbk) override;
    void text_out(int x, int y, std::string_view gbk) override;
    Size tabbed_text_out(int x, int y, std::string_view gbk, const std::vector<int>& tab_stops,
                         int tab_origin) override;

    Box clip_box() override;
    bool is_printing() const override { return printing_; }
    int pixels_per_inch() const override { return dpi_; }
    double print_scale() const override { return print_scale_; }
    void set_print_scale(double s) override { print_scale_ = s; }

    std::unique_ptr<DeviceContext> create_memory_dc(int w, int h) override;
    void blit(int x, int y, int w, int h, DeviceContext& source, int sx, int sy) override;
    void transparent_blit(int x, int y, int w, int h, DeviceContext& source, int sx, int sy,
                          Colour key) override;

  protected:
    PainterDc() = default;
    void begin(QPaintDevice& device, bool printing);

  private:
    void use_rop();
    void draw_segment(Point a, Point b);
    // The pen of lines drawn by the painter: colour, width (in the current coordinates, at least one
    // device pixel) and the dash pattern of a dashed pen.
    QPen outline_pen(double width) const;
    const QImage* source_image(DeviceContext& source) const;
    void use_font();
    // The width of a text in the current font (on cells for a cell font).
    int advance(const QString& s) const;
    // Draws s with its baseline's left end at (x, base) in the current painter coordinates.
    void draw_text(int x, int base, const QString& s);

    QPainter painter_;
    QFont qfont_;
    std::optional<CellFont> cells_;
    // The font selected before the current one, as made (see set_font).
    Font previous_font_;
    QFont previous_qfont_;
    std::optional<CellFont> previous_cells_;
    Point current_;
    int width_ = 0, height_ = 0, dpi_ = 96;
    bool printing_ = false;
    double print_scale_ = 1.0;
    double view_scale_ = 1.0;
};

// A memory device context: a white image of its own with a PainterDc on it.
class ImageDc : public PainterDc {
  public:
    // w x h device-independent pixels, at `pixel_ratio` device pixels each.
    ImageDc(int w, int h, double pixel_ratio = 1.0);
    ~ImageDc() override;
    // The image drawn so far (the painter draws straight into it).
    const QImage& image() const { return *image_; }

  private:
    std::unique_ptr<QImage> image_;
};

QColor qcolour(Colour c);
Colour colour_of(QRgb c);

// The pixels of a line from a to b, a included and b excluded (Bresenham, one pixel per step of
// the major axis).
std::vector<Point> line_pixels(Point a, Point b);

}  // namespace varl::platform
