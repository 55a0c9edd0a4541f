#include "frontend/platform/recording_dc.h"

#include <algorithm>
#include <climits>

namespace varl::platform {

RecordingDc::RecordingDc(int w, int h, int dpi, bool printing) : w_(w), h_(h), dpi_(dpi), printing_(printing) {}

DcCall& RecordingDc::record(const char* op, std::vector<int> args) {
    DcCall c;
    c.op = op;
    c.args = std::move(args);
    c.state = state_;
    calls_.push_back(std::move(c));
    return calls_.back();
}

void RecordingDc::line_to(int x, int y) {
    record("line_to", {dx(current_.x), dy(current_.y), dx(x), dy(y)});
    current_ = {x, y};
}

void RecordingDc::set_pixel(int x, int y, Colour c) {
    record("set_pixel", {dx(x), dy(y)}).colour = c;
}

void RecordingDc::arc(const Box& b, Point s, Point e) {
    record("arc", {dx(b.left), dy(b.top), dx(b.right), dy(b.bottom), dx(s.x), dy(s.y), dx(e.x), dy(e.y)});
}

void RecordingDc::polygon(const std::vector<Point>& points) {
    std::vector<int> a;
    for (const Point& p : points) {
        a.push_back(dx(p.x));
        a.push_back(dy(p.y));
    }
    record("polygon", std::move(a));
}

void RecordingDc::rectangle(const Box& b) {
    record("rectangle", {dx(b.left), dy(b.top), dx(b.right), dy(b.bottom)});
}

void RecordingDc::fill_rect(const Box& b, Colour c) {
    record("fill_rect", {dx(b.left), dy(b.top), dx(b.right), dy(b.bottom)}).colour = c;
}

Size RecordingDc::text_extent(std::string_view gbk) {
    // In 64 bits, held to the int range: a font of absurd width must not overflow the extent.
    const long long cx = static_cast<long long>(gbk.size()) * cell_width(state_.font);
    return {static_cast<int>(std::clamp<long long>(cx, INT_MIN, INT_MAX)), state_.font.height};
}

void RecordingDc::text_out(int x, int y, std::string_view gbk) {
    Size s = text_extent(gbk);
    record("text_out", {dx(x), dy(y), s.cx, s.cy}).text = gbk;
}

Size RecordingDc::tabbed_text_out(int x, int y, std::string_view gbk, const std::vector<int>& tab_stops,
                                  int tab_origin) {
    const int cell = cell_width(state_.font);
    int cx = tabbed_advance(gbk, x, tab_stops, tab_origin, 8 * cell,
                            [&](std::string_view run) { return static_cast<int>(run.size()) * cell; }, nullptr);
    std::vector<int> a{dx(x), dy(y), cx, state_.font.height, dx(tab_origin)};
    a.insert(a.end(), tab_stops.begin(), tab_stops.end());
    record("tabbed_text_out", std::move(a)).text = gbk;
    return {cx, state_.font.height};
}

Box RecordingDc::clip_box() {
    const Point o = state_.window_origin;
    return {o.x, o.y, w_ + o.x, h_ + o.y};
}

std::unique_ptr<DeviceContext> RecordingDc::create_memory_dc(int w, int h) {
    return std::make_unique<RecordingDc>(w, h, dpi_, false);
}

void RecordingDc::blit(int x, int y, int w, int h, DeviceContext&, int sx, int sy) {
    record("blit", {dx(x), dy(y), w, h, sx, sy});
}

void RecordingDc::transparent_blit(int x, int y, int w, int h, DeviceContext&, int sx, int sy, Colour key) {
    record("transparent_blit", {dx(x), dy(y), w, h, sx, sy}).colour = key;
}

}  // namespace varl::platform
