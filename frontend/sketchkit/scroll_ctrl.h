// CScrollCtrl: the graph view's scroll bars in pixels. The scrollable area is the device limit,
// the defined window (the whole fitted drawing) in pixels at the current scale; a bar's position
// is how far the client area lies right of (or below) the limit's left (top) edge. The bars count
// in pixels: the window system's bars hold any int, so no scaling to 16 bits is needed.
//
// Scrolling moves the mapping's device origin; a move towards an end already reached is
// dropped, a move past an end is cut to reach it exactly, and a drawing that fits the window in
// one direction does not move in that direction.
#pragma once

#include "frontend/shapekit/geometry.h"

namespace varl::sketchkit {

class CScrollCtrl {
  public:
    static constexpr int kLineStep = 10;  // pixels per arrow click

    struct Bar {
        int pos = 0;  // may lie outside 0..max when the drawing was moved off the range
        int max = 0;
    };
    // The bars for a limit and a client rectangle.
    static Bar Horizontal(const shapekit::CRect& limit, const shapekit::CRect& client);
    static Bar Vertical(const shapekit::CRect& limit, const shapekit::CRect& client);

    // The pixels (dx, dy) a pan of (dx, dy) may really move (drawing right and down for
    // positive values); both 0 when nothing may move.
    static shapekit::CPoint DealScroll(int dx, int dy, const shapekit::CRect& limit, const shapekit::CRect& client);
};

}  // namespace varl::sketchkit
