#include "frontend/platform/painter_dc.h"

#include <QPagedPaintDevice>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "common/gbk.h"
#include "frontend/platform/fonts.h"
#include "frontend/platform/recording_dc.h"

namespace varl::platform {

namespace {

QString qtext(std::string_view gbk) {
    return QString::fromStdString(gbk_to_utf8(gbk));
}

// The box of an image's device pixels under w x h device-independent pixels at (x, y).
QRect device_rect(const QImage& image, int x, int y, int w, int h) {
    const double r = image.devicePixelRatio();
    return QRect(static_cast<int>(std::lround(x * r)), static_cast<int>(std::lround(y * r)),
                 static_cast<int>(std::lround(w * r)), static_cast<int>(std::lround(h * r)));
}

// The angle of the radial line from the centre c through p, degrees counter-clockwise from the x
// axis as seen on the screen (y downwards).
double radial_degrees(double cx, double cy, Point p) {
    return std::atan2(-(p.y - cy), p.x - cx) * 180.0 / std::numbers::pi;
}

}  // namespace

QColor qcolour(Colour c) {
    return QColor(red_of(c), green_of(c), blue_of(c));
}

Colour colour_of(QRgb c) {
    return rgb(qRed(c), qGreen(c), qBlue(c));
}

std::vector<Point> line_pixels(Point a, Point b) {
    std::vector<Point> out;
    const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    const int n = std::max(dx, dy);
    out.reserve(static_cast<std::size_t>(n));
    int x = a.x, y = a.y;
    if (dx >= dy) {
        int err = 2 * dy - dx;
        for (int i = 0; i < n; ++i) {
            out.push_back({x, y});
            if (err > 0) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x += sx;
        }
    } else {
        int err = 2 * dx - dy;
        for (int i = 0; i < n; ++i) {
            out.push_back({x, y});
            if (err > 0) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y += sy;
        }
    }
    return out;
}

PainterDc::PainterDc(QImage& image) {
    begin(image, false);
}

PainterDc::PainterDc(QWidget& widget) {
    begin(widget, false);
}

PainterDc::PainterDc(QPagedPaintDevice& printer) {
    begin(printer, true);
    print_scale_ = dpi_ / 96.0;
}

PainterDc::~PainterDc() {
    if (painter_.isActive()) painter_.end();
}

void PainterDc::begin(QPaintDevice& device, bool printing) {
    painter_.begin(&device);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    width_ = device.width();
    height_ = device.height();
    if (const auto* image = dynamic_cast<const QImage*>(&device)) {
        width_ = static_cast<int>(std::lround(image->deviceIndependentSize().width()));
        height_ = static_cast<int>(std::lround(image->deviceIndependentSize().height()));
    }
    dpi_ = device.logicalDpiX();
    printing_ = printing;
    use_font();
    previous_font_ = state_.font;
    previous_qfont_ = qfont_;
    previous_cells_ = cells_;
}

void PainterDc::set_font(const Font& font) {
    if (font == state_.font) return;
    // A caller that measures with a font of its own and selects the old one again switches
    // between two fonts: the one before is kept made.
    std::swap(state_.font, previous_font_);
    std::swap(qfont_, previous_qfont_);
    std::swap(cells_, previous_cells_);
    if (font == state_.font) return;
    state_.font = font;
    use_font();
}

void PainterDc::use_font() {
    cells_ = cell_font_for(state_.font);
    qfont_ = cells_ ? cells_->chinese : qfont_for(state_.font);
}

int PainterDc::advance(const QString& s) const {
    if (!cells_) return QFontMetrics(qfont_).horizontalAdvance(s);
    int cells = 0;
    for (QChar c : s) cells += c.unicode() < 0x80 ? 1 : c.isLowSurrogate() ? 0 : 2;
    return cells * cells_->cell;
}

void PainterDc::draw_text(int x, int base, const QString& s) {
    if (!cells_) {
        painter_.setFont(qfont_);
        painter_.drawText(QPoint(x, base), s);
        return;
    }
    for (qsizetype i = 0; i < s.size(); ++i) {
        const bool ascii = s[i].unicode() < 0x80;
        const qsizetype n = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        painter_.setFont(ascii ? cells_->latin : cells_->chinese);
        painter_.drawText(QPoint(x, base), s.mid(i, n));
        x += (ascii ? 1 : 2) * cells_->cell;
        i += n - 1;
    }
}

void PainterDc::set_window_origin(int x, int y) {
    state_.window_origin = {x, y};
    painter_.setWorldTransform(QTransform::fromTranslate(-x, -y) * QTransform::fromScale(view_scale_, view_scale_));
}

void PainterDc::set_view_scale(double s) {
    view_scale_ = s > 0 ? s : 1.0;
    set_window_origin(state_.window_origin.x, state_.window_origin.y);
}

void PainterDc::use_rop() {
    painter_.setCompositionMode(state_.raster_op == RasterOp::NotXor && !printing_
                                    ? QPainter::RasterOp_NotSourceXorDestination
                                    : QPainter::CompositionMode_SourceOver);
}

QPen PainterDc::outline_pen(double width) const {
    width = std::max(width, 1.0 / view_scale_);
    QPen p(qcolour(state_.pen.colour), width);
    if (state_.pen.style == Pen::Dashed && !state_.pen.dashes.empty()) {
        QList<qreal> pattern;
        for (int v : state_.pen.dashes) pattern << std::max(v, 1) / width;
        if (pattern.size() % 2 == 1) pattern << pattern;
        p.setDashPattern(pattern);
    }
    return p;
}

void PainterDc::draw_segment(Point a, Point b) {
    if (state_.pen.style == Pen::None) return;
    if (printing_) {
        // The printer draws the line itself at its resolution; a hairline is as wide as a screen
        // pixel on paper (print_scale printer pixels, in the coordinates of the view scale).
        QPen p = outline_pen(state_.pen.width <= 1 ? print_scale_ / view_scale_ : state_.pen.width);
        p.setCapStyle(Qt::RoundCap);
        painter_.setPen(p);
        painter_.drawLine(QPoint(a.x, a.y), QPoint(b.x, b.y));
        return;
    }
    std::vector<Point> pixels = line_pixels(a, b);
    // Which pixels are on: all for a solid pen, else the dash pattern counted from the start.
    std::vector<bool> on(pixels.size(), true);
    if (state_.pen.style == Pen::Dashed && !state_.pen.dashes.empty()) {
        std::vector<int> d(state_.pen.dashes.begin(), state_.pen.dashes.begin() + std::min<std::size_t>(6, state_.pen.dashes.size()));
        if (d.size() % 2 == 1) d.insert(d.end(), d.begin(), d.end());  // an odd pattern repeats off/on swapped
        int period = 0;
        for (int& v : d) period += (v = std::max(v, 0));
        if (period > 0) {
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                int pos = static_cast<int>(i % static_cast<std::size_t>(period));
                std::size_t k = 0;
                while (pos >= d[k]) pos -= d[k++];
                on[i] = k % 2 == 0;
            }
        }
    }
    use_rop();
    const QColor c = qcolour(state_.pen.colour);
    if (state_.pen.width <= 1) {
        QPolygon pts, gaps;
        for (std::size_t i = 0; i < pixels.size(); ++i) (on[i] ? pts : gaps) << QPoint(pixels[i].x, pixels[i].y);
        painter_.setPen(QPen(c, 1));
        painter_.drawPoints(pts);
        if (state_.background_mode == BackgroundMode::Opaque && !gaps.isEmpty()) {
            painter_.setPen(QPen(qcolour(state_.background_colour), 1));
            painter_.drawPoints(gaps);
        }
    } else {
        QPen p(c, state_.pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter_.setPen(p);
        for (std::size_t i = 0; i < pixels.size();) {
            if (!on[i]) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < pixels.size() && on[j + 1]) ++j;
            painter_.drawLine(QPoint(pixels[i].x, pixels[i].y), QPoint(pixels[j].x, pixels[j].y));
            i = j + 1;
        }
    }
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PainterDc::line_to(int x, int y) {
    draw_segment(current_, {x, y});
    current_ = {x, y};
}

void PainterDc::set_pixel(int x, int y, Colour c) {
    painter_.fillRect(QRect(x, y, 1, 1), qcolour(c));
}

void PainterDc::arc(const Box& b, Point start, Point end) {
    if (state_.pen.style == Pen::None) return;
    const double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
    double a0 = radial_degrees(cx, cy, start);
    double span = radial_degrees(cx, cy, end) - a0;
    while (span <= 0) span += 360.0;
    use_rop();
    painter_.setPen(outline_pen(std::max(state_.pen.width, 1)));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawArc(QRect(b.left, b.top, b.width() - 1, b.height() - 1), static_cast<int>(std::lround(a0 * 16)),
                     static_cast<int>(std::lround(span * 16)));
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

namespace {

QBrush qbrush(const Brush& b) {
    switch (b.style) {
        case Brush::Hollow:
            return Qt::NoBrush;
        case Brush::Solid:
            return QBrush(qcolour(b.colour));
        case Brush::HorizontalHatch:
            return QBrush(qcolour(b.colour), Qt::HorPattern);
    }
    return Qt::NoBrush;
}

}  // namespace

void PainterDc::polygon(const std::vector<Point>& points) {
    if (points.size() < 2) return;
    QPolygon poly;
    for (const Point& p : points) poly << QPoint(p.x, p.y);
    use_rop();
    painter_.setBackgroundMode(state_.background_mode == BackgroundMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(qcolour(state_.background_colour));
    if (state_.brush.style != Brush::Hollow) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(qbrush(state_.brush));
        painter_.drawPolygon(poly, Qt::WindingFill);
    }
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (std::size_t i = 0; i < points.size(); ++i) draw_segment(points[i], points[(i + 1) % points.size()]);
}

void PainterDc::rectangle(const Box& b) {
    if (b.width() <= 0 || b.height() <= 0) return;
    if (state_.brush.style != Brush::Hollow) {
        use_rop();
        painter_.setBackgroundMode(state_.background_mode == BackgroundMode::Opaque ? Qt::OpaqueMode
                                                                                : Qt::TransparentMode);
        painter_.setBackground(qcolour(state_.background_colour));
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(qbrush(state_.brush));
        painter_.drawRect(QRect(b.left, b.top, b.width(), b.height()));
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const int r = b.right - 1, bt = b.bottom - 1;
    if (state_.pen.style == Pen::None) return;
    // The outline runs round the box's edge pixels, each pixel drawn once (so that a not-xor
    // outline drawn twice leaves nothing).
    if (b.width() == 1) return draw_segment({b.left, b.top}, {b.left, b.bottom});
    if (b.height() == 1) return draw_segment({b.left, b.top}, {b.right, b.top});
    draw_segment({b.left, b.top}, {r, b.top});
    draw_segment({r, b.top}, {r, bt});
    draw_segment({r, bt}, {b.left, bt});
    draw_segment({b.left, bt}, {b.left, b.top});
}

void PainterDc::fill_rect(const Box& b, Colour c) {
    if (b.width() <= 0 || b.height() <= 0) return;
    painter_.fillRect(QRect(b.left, b.top, b.width(), b.height()), qcolour(c));
}

Size PainterDc::text_extent(std::string_view gbk) {
    QFontMetrics fm(qfont_);
    return {advance(qtext(gbk)), fm.ascent() + fm.descent()};
}

void PainterDc::text_out(int x, int y, std::string_view gbk) {
    const QString s = qtext(gbk);
    QFontMetrics fm(qfont_);
    const int cx = advance(s), ascent = fm.ascent(), descent = fm.descent();
    int ox = 0;
    if ((state_.text_align & AlignCentre) == AlignCentre)
        ox = -cx / 2;
    else if (state_.text_align & AlignRight)
        ox = -cx;
    int base = ascent;  // top
    if ((state_.text_align & AlignBaseline) == AlignBaseline)
        base = 0;
    else if (state_.text_align & AlignBottom)
        base = -descent;
    painter_.save();
    painter_.translate(x, y);
    if (state_.font.escapement != 0) painter_.rotate(-state_.font.escapement / 10.0);
    if (state_.background_mode == BackgroundMode::Opaque)
        painter_.fillRect(QRect(ox, base - ascent, cx, ascent + descent), qcolour(state_.background_colour));
    painter_.setPen(qcolour(state_.text_colour));
    draw_text(ox, base, s);
    painter_.restore();
}

Size PainterDc::tabbed_text_out(int x, int y, std::string_view gbk, const std::vector<int>& tab_stops,
                                int tab_origin) {
    QFontMetrics fm(qfont_);
    std::vector<std::pair<int, std::string_view>> runs;
    int cx = tabbed_advance(gbk, x, tab_stops, tab_origin, 8 * advance(QStringLiteral("x")),
                            [&](std::string_view run) { return advance(qtext(run)); }, &runs);
    const unsigned align = state_.text_align;
    state_.text_align = align & ~static_cast<unsigned>(AlignCentre);
    for (const auto& [rx, run] : runs) text_out(rx, y, run);
    state_.text_align = align;
    return {cx, fm.ascent() + fm.descent()};
}

Box PainterDc::clip_box() {
    QRect r(0, 0, static_cast<int>(std::ceil(width_ / view_scale_)), static_cast<int>(std::ceil(height_ / view_scale_)));
    if (painter_.hasClipping()) r = r.intersected(painter_.clipBoundingRect().toAlignedRect().translated(-state_.window_origin.x, -state_.window_origin.y));
    return {r.left() + state_.window_origin.x, r.top() + state_.window_origin.y, r.right() + 1 + state_.window_origin.x, r.bottom() + 1 + state_.window_origin.y};
}

std::unique_ptr<DeviceContext> PainterDc::create_memory_dc(int w, int h) {
    const QPaintDevice* device = painter_.device();
    return std::make_unique<ImageDc>(w, h, device && !printing_ ? device->devicePixelRatioF() : 1.0);
}

const QImage* PainterDc::source_image(DeviceContext& source) const {
    auto* img = dynamic_cast<ImageDc*>(&source);
    return img ? &img->image() : nullptr;
}

void PainterDc::blit(int x, int y, int w, int h, DeviceContext& source, int sx, int sy) {
    const QImage* src = source_image(source);
    if (!src) return;
    painter_.save();
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.drawImage(QPoint(x, y), *src, device_rect(*src, sx, sy, w, h));
    painter_.restore();
}

void PainterDc::transparent_blit(int x, int y, int w, int h, DeviceContext& source, int sx, int sy, Colour key) {
    const QImage* src = source_image(source);
    if (!src) return;
    QImage part = src->copy(device_rect(*src, sx, sy, w, h)).convertToFormat(QImage::Format_ARGB32);
    const QRgb k = qRgb(red_of(key), green_of(key), blue_of(key));
    for (int j = 0; j < part.height(); ++j) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(j));
        for (int i = 0; i < part.width(); ++i)
            if ((line[i] & 0xFFFFFF) == (k & 0xFFFFFF)) line[i] = 0;
    }
    painter_.save();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.drawImage(QPoint(x, y), part);
    painter_.restore();
}

ImageDc::ImageDc(int w, int h, double pixel_ratio)
    : image_(std::make_unique<QImage>(static_cast<int>(std::ceil(std::max(w, 1) * pixel_ratio)),
                                      static_cast<int>(std::ceil(std::max(h, 1) * pixel_ratio)), QImage::Format_RGB32)) {
    image_->setDevicePixelRatio(pixel_ratio);
    image_->fill(Qt::white);
    begin(*image_, false);
}

ImageDc::~ImageDc() {
    if (painter().isActive()) painter().end();
}

}  // namespace varl::platform
