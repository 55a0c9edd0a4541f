#include "frontend/sketchkit/scroll_ctrl.h"

#include <algorithm>

namespace varl::sketchkit {

namespace {

// A position p in 0..max moved by a drawing shift d (the position goes down by d): the shift
// that remains after the ends.
int Cut(int d, int pos, int max) {
    if (d == 0 || max == 0) return 0;  // nothing to scroll: the drawing fits
    if (d > 0 && pos <= 0) return 0;
    if (d < 0 && pos >= max) return 0;
    const int target = std::clamp(pos - d, 0, max);
    return pos - target;
}

}  // namespace

CScrollCtrl::Bar CScrollCtrl::Horizontal(const shapekit::CRect& limit, const shapekit::CRect& client) {
    return {client.left - limit.left, std::max(0, limit.width() - client.width())};
}

CScrollCtrl::Bar CScrollCtrl::Vertical(const shapekit::CRect& limit, const shapekit::CRect& client) {
    return {client.top - limit.top, std::max(0, limit.height() - client.height())};
}

shapekit::CPoint CScrollCtrl::DealScroll(int dx, int dy, const shapekit::CRect& limit, const shapekit::CRect& client) {
    const Bar h = Horizontal(limit, client), v = Vertical(limit, client);
    return {Cut(dx, h.pos, h.max), Cut(dy, v.pos, v.max)};
}

}  // namespace varl::sketchkit
