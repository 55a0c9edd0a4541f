/*
 * Draws the view's pointer marks on a given device context and paints the two custom cursor
 * pictures. Each Show draws with a one-pixel pen in the mark's colour in not-xor mode, set up
 * through XorPen, whose destructor puts the caller's pen and raster op back when Show returns.
 * CCross::Rectangle draws the square outline that both marks use.
 */
#include "frontend/sketchkit/cursors.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace varl::sketchkit {

namespace {

// Pen and raster op of the pointer marks; the caller's state comes back afterwards.
struct XorPen {
    platform::DeviceContext& dc;
    platform::Pen pen;
    platform::RasterOp op;
    // The caller's pen and raster op are saved before being replaced, for the destructor to
    // restore.
    XorPen(platform::DeviceContext& d, platform::Colour c) : dc(d), pen(d.pen()), op(d.raster_op()) {
        dc.set_pen(platform::solid_pen(1, c));
        dc.set_raster_op(platform::RasterOp::NotXor);
    }
    ~XorPen() {
        dc.set_pen(pen);
        dc.set_raster_op(op);
    }
};

}  // namespace

void CCross::Rectangle(platform::DeviceContext& dc, int l, int t, int r, int b) {
    // A closed outline of four lines that starts and ends at (l, t).
    dc.move_to(l, t);
    dc.line_to(l, b);
    dc.line_to(r, b);
    dc.line_to(r, t);
    dc.line_to(l, t);
}

bool CCross::Show(platform::DeviceContext& dc, CPoint pt, const CRect& client) const {
    // A hidden cross, or a point outside the client area (edges count as inside), draws nothing
    // and returns false.
    if (!m_bShow || pt.x < client.left || pt.x > client.right || pt.y < client.top || pt.y > client.bottom)
        return false;
    XorPen x(dc, m_colour);
    // The capture square spans pt ± 3 and is left out while a command runs.
    if (!m_bOperate) Rectangle(dc, pt.x - 3, pt.y - 3, pt.x + 3, pt.y + 3);
    dc.move_to(client.left, pt.y);
    dc.line_to(client.right, pt.y);
    dc.move_to(pt.x, client.top);
    dc.line_to(pt.x, client.bottom);
    return true;
}

bool CCursorRect::Show(platform::DeviceContext& dc, CPoint pt) const {
    if (!m_bShow) return false;
    XorPen x(dc, m_colour);
    // The pick box runs from pt - 3 to pt + 4, one pixel further right and down than the cross's
    // square.
    CCross::Rectangle(dc, pt.x - 3, pt.y - 3, pt.x + 4, pt.y + 4);
    return true;
}

QCursor MakeCursor(int id) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    // Only 147 gives the pan cursor; every other identifier, 148 included, gives the magnifier.
    if (id == 147) {
        // Four arrows from the centre.
        p.drawLine(16, 4, 16, 28);
        p.drawLine(4, 16, 28, 16);
        // Each entry is an arrow tip at one end of the two lines with a direction sign; the
        // vertical tips (x == 16) open their heads toward the centre along dy, and the horizontal
        // ones along dx, e.g. the tip (16,4) gets heads to (12,8) and (20,8).
        for (auto [x, y, dx, dy] : {std::array{16, 4, 1, 1}, {16, 28, 1, -1}, {4, 16, 1, 1}, {28, 16, -1, 1}}) {
            if (x == 16) {
                p.drawLine(x, y, x - 4, y + 4 * dy);
                p.drawLine(x, y, x + 4, y + 4 * dy);
            } else {
                p.drawLine(x, y, x + 4 * dx, y - 4);
                p.drawLine(x, y, x + 4 * dx, y + 4);
            }
        }
        p.end();
        // The hot spot is the crossing of the two lines.
        return QCursor(pm, 16, 16);
    }
    // A magnifier with + above the lens and - below it.
    p.drawEllipse(6, 8, 14, 14);
    p.drawLine(18, 20, 27, 29);
    p.drawLine(10, 4, 16, 4);
    p.drawLine(13, 1, 13, 7);
    p.drawLine(10, 26, 14, 26);
    p.end();
    return QCursor(pm, 13, 15);
}

}  // namespace varl::sketchkit
