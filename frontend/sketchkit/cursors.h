// The graph view's own pointer: a cross-hair of two lines through the pointer across the client
// area with a capture square at the crossing (CCross), and a small pick box (CCursorRect). Both
// draw in the not-xor mode on the context they are given; the view draws them over its back
// buffer at each paint, so they need no erasing. MakeCursor gives the cursors of pan (147) and
// dynamic zoom (148).
#pragma once

#include <QCursor>

#include "frontend/shapekit/graph_base.h"

namespace varl::sketchkit {

using shapekit::CPoint;
using shapekit::CRect;

class CCross {
  public:
    void SetColor(platform::Colour c) { m_colour = c; }
    platform::Colour Color() const { return m_colour; }
    void SetShowFlag(int f) { m_bShow = f; }
    int ShowFlag() const { return m_bShow; }
    // 1 while a command runs: the capture square is left out.
    void SetOperateFlag(int f) { m_bOperate = f; }
    int OperateFlag() const { return m_bOperate; }
    // Draws the cross at `pt` when shown and `pt` lies in `client` (edges included).
    bool Show(platform::DeviceContext& dc, CPoint pt, const CRect& client) const;
    static void Rectangle(platform::DeviceContext& dc, int l, int t, int r, int b);

  private:
    shapekit::CGraphBase m_graph;
    int m_bShow = 1;
    int m_bOperate = 0;
    platform::Colour m_colour = 170;
};

class CCursorRect {
  public:
    void SetShowFlag(int f) { m_bShow = f; }
    void SetColor(platform::Colour c) { m_colour = c; }
    bool Show(platform::DeviceContext& dc, CPoint pt) const;

  private:
    int m_bShow = 0;
    platform::Colour m_colour = 0;
};

// 147: pan (a hand of four arrows); 148: dynamic zoom (a magnifier with + above and - below).
QCursor MakeCursor(int id);

}  // namespace varl::sketchkit
