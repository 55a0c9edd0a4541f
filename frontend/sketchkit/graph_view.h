// CGraphView: a drawing in a window, in user coordinates with y up. A load fits the drawing to
// the window with a margin of 8 pixels; the view offers window zoom (a band dragged between two
// clicks), zoom in and out (the window shrinks to 1/1.2 or grows 1.2 times about its centre),
// previous window (a stack of earlier mappings), edge (fit again), all (back to the defined
// window), pan and dynamic zoom by dragging, and the stage animation. The pointer's user
// coordinates go to the status bar as " x =%12.5f , y =%12.5f".
//
// Both scroll bars are always shown (CScrollCtrl); the arrows move the drawing by 10 pixels,
// the thumb sets its place, a click in a bar's page area does nothing.
//
// Painting: the drawing is rendered once per mapping into a back buffer; every paint copies the
// buffer and then draws the cross-hair and the zoom band over it in the not-xor mode. Mouse
// moves only ask for a paint; nothing is drawn outside it.
//
// A fit never produces scale 0: a zoom band without width or height changes nothing, and an
// empty or one-point drawing is fitted as a unit square.
//
// CVARLWView adds printing: one page showing what the window shows, at the window's scale.
#pragma once

#include <QCursor>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/framework/documents.h"
#include "frontend/framework/messages.h"
#include "frontend/framework/printing.h"
#include "frontend/sketchkit/cursors.h"
#include "frontend/sketchkit/draw_doc.h"
#include "frontend/sketchkit/paths.h"
#include "frontend/sketchkit/scroll_ctrl.h"
#include "frontend/sketchkit/user_graph.h"

class QScrollBar;

namespace varl::sketchkit {

// The zoom history: earlier mappings, the newest on top.
class CStack {
  public:
    void Push(const CWndInfo& w) { items_.push_back(w); }
    CWndInfo Pop() {
        CWndInfo w = items_.back();
        items_.pop_back();
        return w;
    }
    CWndInfo GetTop() const { return items_.back(); }
    void FreeMem() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }

  private:
    std::vector<CWndInfo> items_;
};

// The status-bar text of a user point (GBK; ASCII only).
std::string CoordinateText(const CFPoint& p);

class CGraphView : public framework::View, public CUserGraphWnd, public framework::MessageTarget {
  public:
    static constexpr int kAnimationTimer = 0;
    static constexpr int kAnimationMs = 750;

    explicit CGraphView(CDrawDoc& doc, QWidget* parent = nullptr);
    ~CGraphView() override;

    CDrawDoc* GetDocument() const { return static_cast<CDrawDoc*>(document()); }

    void SetOperand(int id);
    int Operand() const { return m_nOperand; }
    int Clicks() const { return m_nClicks; }
    void CeaseOperation();
    void ZoomIn();
    void ZoomOut();
    void ZoomPrev();
    void ZoomEdge();
    void ZoomAll();
    void ScaleIn(double f);
    void ScaleDown(double f);
    int ZoomDepth() const { return m_zoomStack.Count(); }

    bool IsShapeLoaded() const;
    bool ClearContent();
    CFRect GetDrawingRect() const;
    // Fits the drawing (now, or at the first paint when the view has not been painted).
    void LoadFigure();
    void InitFigure();
    void InitAutoShowFigure();
    void SetEraseFlag(int flag) { m_bEraseFlag = flag; }
    void OnChangeScale();
    void InvalidateWindow();

    // Stage animation: `stage` is the open drawing's stage, `highest` the highest stage to look
    // for. Fixes one scale for all stages and starts the timer; false (with a message) when the
    // drawing to measure cannot be read.
    bool OnAutoShowGraph(int stage, int highest);
    void StopAnimation();
    bool Animating() const { return m_bAnimating; }
    int Stage() const { return m_nStage; }
    void on_timer(int id) override;
    // AutoShowGraph (w: the open drawing's stage, l: the highest stage) and SetDrawEraseFlag.
    std::int64_t on_message(framework::Message m, const framework::MessageData& data) override;

    // The latest status text ("" before the pointer moved over the view).
    const std::string& StatusText() const { return m_status; }
    const CCross& Cross() const { return m_cross; }
    void SetCrossColor(platform::Colour c) { m_cross.SetColor(c); }
    void on_update(framework::View* sender) override;
    // The width of the vertical bar and the height of the horizontal one; the client area is
    // the window less them.
    int BarExtent() const;
    QScrollBar* HorzBar() const { return m_hbar; }
    QScrollBar* VertBar() const { return m_vbar; }
    const CRect& DeviceLimit() const { return m_rcLimit; }

  protected:
    // Shows the drawing on `dc` in pixels s times finer than the screen's: the client rectangle,
    // the device origins and the scale taken by s and the fonts made at those sizes for the call,
    // the screen's mapping and fonts back after it. The client rectangle so scaled is filled white
    // first and, with `clip`, clips the drawing.
    void ShowFigureInPixelsOf(platform::DeviceContext& dc, double s, bool clip);
    void on_draw(platform::DeviceContext& dc) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    // Draws every entity that meets `test`.
    bool ShowFigure(platform::DeviceContext& dc, const CRect& test);

  private:
    void UpdatePos(CPoint pt);
    void Zoom();
    void PanWnd();
    void ZoomDynamic();
    void RedrawControl(platform::DeviceContext& dc);
    void SetOperationCursor(int id);
    // Fits `window` into the whole client rectangle; false when it has no size.
    bool ShowWindow(const CFRect& window);
    void FitExtents(const CFRect& extents);
    void FitWholeDrawing();
    // Fits of the whole drawing at most: text boxes change little with the scale, so two agree.
    static constexpr int kFitPasses = 4;
    void Attach();
    void UpdateBars();
    void OnScrollAction(bool horizontal, int action);
    // Moves the drawing by (dx, dy) pixels, held to the ends of the scroll range.
    void DealScroll(int dx, int dy);

    int m_nStage = 0;
    int m_nMargin = 8;
    CFRect m_frcAutoShow;
    CCross m_cross;
    bool m_bDrawn = false;
    bool m_bLoadPending = false;
    bool m_bAutoPending = false;
    bool m_bLButtonDown = false;
    int m_bEraseFlag = 1;
    int m_nOperand = 0, m_nPrevOperand = 0, m_nClicks = 0;
    CStack m_zoomStack;
    CPoint m_ptCur, m_ptPrev, m_ptAnchor;
    CFPoint m_fptCur, m_fptAnchor;
    bool m_bPointerIn = false;
    bool m_bAnimating = false;
    std::string m_status;
    std::unique_ptr<platform::DeviceContext> m_back;  // the drawing at the current mapping
    bool m_bBackValid = false;
    std::unique_ptr<platform::DeviceContext> m_measure;  // text is measured on it
    QScrollBar* m_hbar;
    QScrollBar* m_vbar;
};

class CVARLWView : public CGraphView, public framework::Printable {
  public:
    // The cross-hair is black.
    explicit CVARLWView(CDrawDoc& doc, QWidget* parent = nullptr) : CGraphView(doc, parent) { SetCrossColor(0); }
    int page_count() override { return 1; }
    void print_page(platform::DeviceContext& dc, int page) override;
};

}  // namespace varl::sketchkit
