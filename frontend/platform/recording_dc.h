// A device context that draws nothing and records every drawing call, with its arguments in
// device pixels (the window origin applied) and the pen, brush, font and text state in force, so
// that drawing code can be tested call by call.
//
// Text is measured with fixed fake metrics, so that text layout is testable with exact numbers:
// every GBK byte is one cell `w` pixels wide (w = the font's width, or half its height when the
// width is 0), so a Chinese character is 2w; the text is `height` pixels high, of which
// ascent = height - height/4 and descent = height/4. A tab's advance follows tabbed_text_out's rule
// with 8 cells as the default step.
#pragma once

#include <string>
#include <vector>

#include "frontend/platform/dc.h"

namespace varl::platform {

struct DcCall {
    std::string op;         // "line_to", "set_pixel", "arc", "polygon", "rectangle", "fill_rect",
                            // "text_out", "tabbed_text_out", "blit", "transparent_blit"
    std::vector<int> args;  // device pixels; see RecordingDc for the order per op
    std::string text;       // GBK, for the text calls
    Colour colour = 0;      // set_pixel, fill_rect: the colour; transparent_blit: the key
    DcState state;          // pen, brush, font, colours, alignment, raster op and origin in force
};

// Arguments recorded per op:
//   line_to          x0, y0, x1, y1 (from the current position)
//   set_pixel        x, y                     (colour in `colour`)
//   arc              left, top, right, bottom, xs, ys, xe, ye
//   polygon          x0, y0, x1, y1, ...
//   rectangle        left, top, right, bottom
//   fill_rect        left, top, right, bottom (colour in `colour`)
//   text_out         x, y, extent cx, extent cy
//   tabbed_text_out  x, y, extent cx, extent cy, tab origin, tab stops...
//   blit             x, y, w, h, sx, sy       (transparent_blit: key in `colour`)
class RecordingDc : public StatefulDc {
  public:
    // A surface of w x h device pixels (its clip box), `dpi` pixels per inch, printing or not.
    explicit RecordingDc(int w = 800, int h = 600, int dpi = 96, bool printing = false);

    const std::vector<DcCall>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }
    Point current_position() const { return current_; }

    // Fake metrics of a font (see above).
    static int cell_width(const Font& f) { return f.width > 0 ? f.width : f.height / 2; }
    static int ascent(const Font& f) { return f.height - f.height / 4; }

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

  private:
    DcCall& record(const char* op, std::vector<int> args);
    int dx(int x) const { return x - state_.window_origin.x; }
    int dy(int y) const { return y - state_.window_origin.y; }

    std::vector<DcCall> calls_;
    Point current_;
    int w_, h_, dpi_;
    bool printing_;
    double print_scale_ = 1.0;
};

// The advance of a GBK text with tabs, measured by `measure` (the width of a run without tabs),
// by the tab rule of DeviceContext::tabbed_text_out, `default_step` being 8 average characters;
// the text starts at x. Shared by both device-context forms.
template <class Measure>
int tabbed_advance(std::string_view gbk, int x, const std::vector<int>& tab_stops, int tab_origin,
                   int default_step, Measure measure, std::vector<std::pair<int, std::string_view>>* runs) {
    int pos = x;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = gbk.find('\t', start);
        std::string_view run = gbk.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (runs && !run.empty()) runs->emplace_back(pos, run);
        pos += measure(run);
        if (tab == std::string_view::npos) break;
        int next = -1;
        int step = default_step;
        if (tab_stops.size() == 1) {
            step = tab_stops[0];
        } else {
            for (int s : tab_stops)
                if (tab_origin + s > pos) {
                    next = tab_origin + s;
                    break;
                }
        }
        if (next < 0) {
            step = step > 0 ? step : 1;
            // The next multiple of step from the origin to the right of pos (floor division, so
            // that an origin to the right of the text keeps the same grid).
            int rel = pos - tab_origin;
            int below = rel >= 0 ? rel / step : -((-rel + step - 1) / step);
            next = tab_origin + (below + 1) * step;
        }
        pos = next;
        start = tab + 1;
    }
    return pos - x;
}

}  // namespace varl::platform
