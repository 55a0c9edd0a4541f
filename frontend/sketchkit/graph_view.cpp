/*
 * Shows a CDrawDoc's entity list through a user-to-device mapping, m_wndInfo, with scroll bars
 * along the bottom and right. Painting copies a back surface, which is redrawn only after
 * InvalidateWindow marks it stale. Fitting a drawing is deferred until the first paint, through
 * m_bLoadPending and m_bAutoPending. Zoom and pan commands arrive through SetOperand, and mouse
 * events drive them through the click counter m_nClicks, ending in CeaseOperation. The stage
 * animation steps a timer through the following stage files with the document's AutoLoadFile.
 * Printing draws the same figure at the printer's resolution through ShowFigureInPixelsOf.
 */
#include "frontend/sketchkit/graph_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "common/gbk.h"
#include "frontend/framework/status.h"
#include "frontend/platform/painter_dc.h"

namespace varl::sketchkit {

using shapekit::CShape;

// Each value takes 12 places with 5 decimals: (1.5, -2) gives " x =     1.50000 , y =
// -2.00000".
std::string CoordinateText(const CFPoint& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " x =%12.5f , y =%12.5f", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

CGraphView::CGraphView(CDrawDoc& doc, QWidget* parent)
    : framework::View(parent), m_hbar(new QScrollBar(Qt::Horizontal, this)), m_vbar(new QScrollBar(Qt::Vertical, this)) {
    // Registering with the document comes first, so that Attach, IsShapeLoaded and LoadFigure
    // below find it through GetDocument.
    doc.add_view(*this);
    for (QScrollBar* b : {m_hbar, m_vbar}) {
        b->setSingleStep(CScrollCtrl::kLineStep);
        // Each bar's actions go to OnScrollAction, and the event filter lets a press on a bar
        // cancel a window-zoom band.
        connect(b, &QScrollBar::actionTriggered, this, [this, b](int action) { OnScrollAction(b == m_hbar, action); });
        b->installEventFilter(this);
    }
    // Tracking lets moves without a button update the coordinates and the cross-hair; the opaque
    // attribute holds because on_draw covers the whole client with the back surface.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_measure = std::make_unique<platform::ImageDc>(8, 8);
    // The client area leaves out the bars' extent on the right and at the bottom.
    m_rcClient = {0, 0, std::max(0, width() - BarExtent()), std::max(0, height() - BarExtent())};
    m_frcUser = m_wndInfo.DeviceToUser(m_rcClient);
    Attach();
    // A document reads its file before its view is made: the drawing's extents were measured
    // without this view's mapping, so they are measured again and the drawing fitted at the
    // first paint, at the size the window then has.
    if (IsShapeLoaded()) {
        doc.GetShapeManager()->ReCalcRect();
        LoadFigure();
    }
    SetOperationCursor(0);
}

CGraphView::~CGraphView() {
    if (CDrawDoc* d = GetDocument()) {
        // The pane is cleared and the document is detached from this view's mapping and measuring
        // context, so lists made later do not keep pointers into this view.
        if (d->Services().status) d->Services().status->set_pane_text(1, "");
        d->Attach(nullptr, nullptr);
        d->remove_view(*this);
    }
}

void CGraphView::Attach() {
    if (CDrawDoc* d = GetDocument()) d->Attach(&m_wndInfo, m_measure.get());
}

bool CGraphView::IsShapeLoaded() const {
    const CDrawDoc* d = GetDocument();
    // A drawing counts as loaded when its list has a first entity.
    return d && const_cast<CDrawDoc*>(d)->GetShapeManager()->GetHead() != nullptr;
}

bool CGraphView::ClearContent() {
    CDrawDoc* d = GetDocument();
    if (!d) return false;
    d->GetShapeManager()->ClearContents();
    InvalidateWindow();
    return true;
}

CFRect CGraphView::GetDrawingRect() const {
    CDrawDoc* d = GetDocument();
    return d ? d->GetShapeManager()->GetRect() : CFRect{};
}

void CGraphView::InvalidateWindow() {
    // Clearing the flag makes the next on_draw rebuild the back surface.
    m_bBackValid = false;
    UpdateBars();
    update();
}

int CGraphView::BarExtent() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

void CGraphView::UpdateBars() {
    const CScrollCtrl::Bar h = CScrollCtrl::Horizontal(m_rcLimit, m_rcClient),
                           v = CScrollCtrl::Vertical(m_rcLimit, m_rcClient);
    const std::pair<QScrollBar*, CScrollCtrl::Bar> bars[] = {{m_hbar, h}, {m_vbar, v}};
    for (const auto& [bar, b] : bars) {
        // Signals are blocked, so setting the range and value does not call back into the scroll
        // handlers.
        const QSignalBlocker quiet(bar);
        bar->setRange(0, b.max);
        bar->setPageStep(bar == m_hbar ? m_rcClient.width() : m_rcClient.height());
        bar->setValue(std::clamp(b.pos, 0, b.max));
    }
}

void CGraphView::DealScroll(int dx, int dy) {
    // CScrollCtrl returns the move that the limits allow, and a zero move leaves the view
    // untouched.
    const CPoint d = CScrollCtrl::DealScroll(dx, dy, m_rcLimit, m_rcClient);
    if (d.x == 0 && d.y == 0) return;
    m_bEraseFlag = 0;
    m_wndInfo.MoveOrg(d.x, -d.y);
    AfterFit();
    InvalidateWindow();
}

void CGraphView::OnScrollAction(bool horizontal, int action) {
    QScrollBar* bar = horizontal ? m_hbar : m_vbar;
    const CScrollCtrl::Bar b = horizontal ? CScrollCtrl::Horizontal(m_rcLimit, m_rcClient)
                                          : CScrollCtrl::Vertical(m_rcLimit, m_rcClient);
    int shift = 0;  // the drawing's move, right or down
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: shift = CScrollCtrl::kLineStep; break;
        case QAbstractSlider::SliderSingleStepAdd: shift = -CScrollCtrl::kLineStep; break;
        // The shift is the old position minus the slider's: dragging from 100 to 130 gives -30,
        // which moves the drawing left or up by 30 pixels.
        case QAbstractSlider::SliderMove: shift = b.pos - bar->sliderPosition(); break;
        default: break;  // the page area does nothing
    }
    if (horizontal)
        DealScroll(shift, 0);
    else
        DealScroll(0, shift);
    // The bar takes the position reached, not the one the action proposed.
    const CScrollCtrl::Bar now = horizontal ? CScrollCtrl::Horizontal(m_rcLimit, m_rcClient)
                                            : CScrollCtrl::Vertical(m_rcLimit, m_rcClient);
    const QSignalBlocker quiet(bar);
    bar->setSliderPosition(std::clamp(now.pos, 0, now.max));
}

void CGraphView::on_update(framework::View*) { InvalidateWindow(); }

// The fonts follow the new scale, and so do the texts' boxes: a text's extent in user units
// changes with the pixel size it is drawn at.
void CGraphView::OnChangeScale() {
    if (CDrawDoc* d = GetDocument()) {
        d->GetShapeManager()->UpdateAllFont();
        d->GetShapeManager()->ReCalcRect();
    }
    InvalidateWindow();
}

void CGraphView::FitExtents(const CFRect& extents) {
    // The drawing is fitted inside the client less the margin: a client of 0,0,800,600 with a
    // margin of 10 gives 10,10,790,590.
    const CRect inner{m_rcClient.left + m_nMargin, m_rcClient.top + m_nMargin, m_rcClient.right - m_nMargin,
                      m_rcClient.bottom - m_nMargin};
    // If the mapping cannot be set, nothing else is done.
    if (!SetUserToDeviceCenter(extents, inner)) return;
    const CFRect whole = m_frcUser;
    // The whole client's user rectangle is recorded with DefineWindow, and the fonts and extents
    // then follow the new scale.
    DefineWindow(whole, m_rcClient);
    m_bEraseFlag = 1;
    OnChangeScale();
}

void CGraphView::LoadFigure() {
    // Before the first paint the fit is only marked as pending; clearing the auto flag lets a
    // plain load replace a pending fixed-scale one.
    if (!m_bDrawn) {
        m_bLoadPending = true;
        m_bAutoPending = false;
        return;
    }
    InitFigure();
}

// Fits the drawing's extents, measures the texts again at the fitted scale and fits again while
// the extents so measured reach beyond the fitted ones.
void CGraphView::FitWholeDrawing() {
    m_frcExtents = GetDrawingRect();
    // At most kFitPasses fits are made. If the extents were 0..100 and the texts measured after
    // the fit reach 105, the union 0..105 is fitted again; the loop stops as soon as the union
    // adds nothing.
    for (int pass = 0; pass < kFitPasses; ++pass) {
        FitExtents(m_frcExtents);
        CFRect both = m_frcExtents;
        both.Union(GetDrawingRect());
        if (both == m_frcExtents) break;
        m_frcExtents = both;
    }
}

void CGraphView::InitFigure() { FitWholeDrawing(); }

void CGraphView::InitAutoShowFigure() {
    if (!m_bDrawn) {
        m_bLoadPending = true;
        m_bAutoPending = true;
        return;
    }
    // The frame measured in OnAutoShowGraph is fitted, not the drawing itself, so every stage
    // keeps one scale; the extents are then taken from the drawing.
    FitExtents(m_frcAutoShow);
    m_frcExtents = GetDrawingRect();
}

bool CGraphView::ShowWindow(const CFRect& w) {
    if (!SetUserToDeviceCenter(w, m_rcClient)) return false;
    OnChangeScale();
    return true;
}

void CGraphView::SetOperationCursor(int id) {
    // Pan and dynamic zoom get their own cursors; every other operation hides the pointer behind
    // the cross-hair.
    if (id == kCmdPan || id == kCmdDynamicZoom)
        setCursor(MakeCursor(id == kCmdPan ? 147 : 148));
    else
        setCursor(Qt::BlankCursor);  // the cross-hair stands in for the pointer
}

void CGraphView::SetOperand(int id) {
    // The previous operation is kept for a right-click to resume. The one-shot zooms run at once
    // and end in CeaseOperation, which sets the operand back to 0 and leaves the zoom as the
    // previous operation, so a right-click repeats it.
    m_nPrevOperand = m_nOperand;
    m_nOperand = id;
    m_nClicks = 0;
    switch (id) {
        case kCmdWindowZoom:
            m_cross.SetShowFlag(1);
            m_cross.SetOperateFlag(1);
            break;
        case kCmdZoomIn: ZoomIn(); break;
        case kCmdZoomOut: ZoomOut(); break;
        case kCmdZoomAll: ZoomAll(); break;
        case kCmdZoomPrev: ZoomPrev(); break;
        case kCmdZoomEdge: ZoomEdge(); break;
        case kCmdPan:
        case kCmdDynamicZoom:
            m_cross.SetShowFlag(0);
            m_cross.SetOperateFlag(1);
            break;
        default: break;
    }
    SetOperationCursor(m_nOperand);
    update();
}

void CGraphView::CeaseOperation() {
    // The cross-hair is shown again and takes no clicks.
    m_nPrevOperand = m_nOperand;
    m_nOperand = 0;
    m_nClicks = 0;
    m_cross.SetShowFlag(1);
    m_cross.SetOperateFlag(0);
    SetOperationCursor(0);
    update();
}

void CGraphView::ScaleIn(double f) {
    // A factor that is not positive, NaN included, does nothing.
    if (!IsShapeLoaded() || !(f > 0)) return;
    const CFRect u = m_frcUser;
    // Each side moves in by w·k/2 with k = f/(f+1), so the width becomes w/(f+1); f = 1 gives k =
    // 0.5 and halves the window.
    const double k = f / (f + 1), w = static_cast<double>(u.right) - u.left, h = static_cast<double>(u.top) - u.bottom;
    ShowWindow({static_cast<float>(u.left + w * k / 2), static_cast<float>(u.top - h * k / 2),
                static_cast<float>(u.right - w * k / 2), static_cast<float>(u.bottom + h * k / 2)});
}

void CGraphView::ScaleDown(double f) {
    if (!IsShapeLoaded() || !(f > 0)) return;
    const CRect e = m_wndInfo.UserToDevice(GetDrawingRect());
    const CRect& c = m_rcClient;
    const int qw = c.width() / 4, qh = c.height() / 4;
    // Zooming out stops once the drawing's device box already lies within the client's middle
    // half: for an 800-pixel-wide client, x between 200 and 600.
    if (e.left >= c.left + qw && e.right <= c.right - qw && e.top >= c.top + qh && e.bottom <= c.bottom - qh) return;
    const CFRect u = m_frcUser;
    const double w = static_cast<double>(u.right) - u.left, h = static_cast<double>(u.top) - u.bottom;
    // Each side moves out by w·f/2, so the width becomes w·(1+f).
    ShowWindow({static_cast<float>(u.left - w * f / 2), static_cast<float>(u.top + h * f / 2),
                static_cast<float>(u.right + w * f / 2), static_cast<float>(u.bottom - h * f / 2)});
}

void CGraphView::ZoomIn() {
    if (IsShapeLoaded()) {
        // The mapping before the change is pushed so that ZoomPrev can return to it.
        m_zoomStack.Push(m_wndInfo);
        ScaleIn(m_zoomFactor);
        m_bEraseFlag = 0;
    }
    CeaseOperation();
}

void CGraphView::ZoomOut() {
    if (IsShapeLoaded()) {
        m_zoomStack.Push(m_wndInfo);
        const CFRect u = m_frcUser;
        // The window grows by the zoom factor, as in ScaleDown, but with no check on how small the
        // drawing already is.
        const double f = m_zoomFactor, w = static_cast<double>(u.right) - u.left,
                     h = static_cast<double>(u.top) - u.bottom;
        ShowWindow({static_cast<float>(u.left - w * f / 2), static_cast<float>(u.top + h * f / 2),
                    static_cast<float>(u.right + w * f / 2), static_cast<float>(u.bottom - h * f / 2)});
        m_bEraseFlag = 0;
    }
    CeaseOperation();
}

void CGraphView::ZoomPrev() {
    if (IsShapeLoaded() && m_zoomStack.Count() > 0) {
        const CWndInfo w = m_zoomStack.Pop();
        // The popped mapping restores both the scale and the user origin.
        m_wndInfo.SetInfo(w.GetScale(), w.GetUserOrgx(), w.GetUserOrgy());
        AfterFit();
        OnChangeScale();
        m_bEraseFlag = 0;
    }
    CeaseOperation();
}

void CGraphView::ZoomAll() {
    if (IsShapeLoaded()) {
        // The current mapping is pushed, so ZoomPrev undoes this zoom as well.
        m_zoomStack.Push(m_wndInfo);
        PopDefinedWindow();
        OnChangeScale();
        m_bEraseFlag = 0;
    }
    CeaseOperation();
}

void CGraphView::ZoomEdge() {
    if (IsShapeLoaded()) {
        // The whole drawing is refitted, and nothing is pushed onto the zoom stack.
        FitWholeDrawing();
        m_bEraseFlag = 0;
    }
    CeaseOperation();
}

// ---- painting ----

bool CGraphView::ShowFigure(platform::DeviceContext& dc, const CRect& test) {
    CDrawDoc* d = GetDocument();
    // Returns false when there is no document or the list is empty, and draws nothing then.
    if (!d || !d->GetShapeManager()->GetHead()) return false;
    dc.set_raster_op(platform::RasterOp::Copy);
    // Only entities whose region meets `test` are drawn.
    for (CShape* s = d->GetShapeManager()->GetHead(); s; s = s->Next())
        if (s->IsIntersectRegion(test)) s->Show(dc);
    return true;
}

void CGraphView::ShowFigureInPixelsOf(platform::DeviceContext& dc, double s, bool clip) {
    // At scale 1 with no clip, the figure is drawn straight into the client.
    if (s == 1.0 && !clip) {
        dc.fill_rect(m_rcClient, platform::rgb(255, 255, 255));
        ShowFigure(dc, m_rcClient);
        return;
    }
    const CRect screen = m_rcClient;
    // The client rectangle and mapping are saved so that both can be restored after drawing.
    const CWndInfo mapping = m_wndInfo;
    auto scaled = [s](int v) { return shapekit::RoundHalfAway(v * s); };
    // With s = 2, the client 0,0,800,600 becomes 0,0,1600,1200, the device origin is doubled and
    // the scale is halved.
    m_rcClient = {scaled(screen.left), scaled(screen.top), scaled(screen.right), scaled(screen.bottom)};
    m_wndInfo.SetInfo(mapping.GetScale() / s, scaled(mapping.GetDeviceOrgx()), scaled(mapping.GetDeviceOrgy()));
    CDrawDoc* d = GetDocument();
    // The fonts are built for the scaled mapping, and rebuilt at the end for the restored one, so
    // on-screen measuring is unchanged.
    if (d) d->GetShapeManager()->UpdateAllFont();
    auto* p = dynamic_cast<platform::PainterDc*>(&dc);
    if (p && clip)
        p->painter().setClipRect(QRect(m_rcClient.left, m_rcClient.top, m_rcClient.width(), m_rcClient.height()));
    dc.fill_rect(m_rcClient, platform::rgb(255, 255, 255));
    ShowFigure(dc, m_rcClient);
    if (p && clip) p->painter().setClipping(false);
    m_rcClient = screen;
    m_wndInfo.SetInfo(mapping);
    if (d) d->GetShapeManager()->UpdateAllFont();
}

void CGraphView::RedrawControl(platform::DeviceContext& dc) {
    if (m_nOperand == kCmdWindowZoom && m_nClicks == 2) {
        const platform::Pen pen = dc.pen();
        const platform::RasterOp op = dc.raster_op();
        dc.set_pen(platform::solid_pen(1, platform::rgb(255, 85, 85)));
        // The band is drawn with NotXor; the pen and raster op are restored afterwards.
        dc.set_raster_op(platform::RasterOp::NotXor);
        const CPoint a = m_wndInfo.UserToDevice(m_fptAnchor);
        CCross::Rectangle(dc, a.x, a.y, m_ptCur.x, m_ptCur.y);
        dc.set_pen(pen);
        dc.set_raster_op(op);
        return;
    }
    // The cross-hair is drawn only while the pointer is inside the client.
    if (m_bPointerIn) m_cross.Show(dc, m_ptCur, m_rcClient);
}

void CGraphView::on_draw(platform::DeviceContext& dc) {
    if (!m_bDrawn) {
        // The first paint runs the fit deferred by LoadFigure or InitAutoShowFigure, now that the
        // client has its real size.
        m_bDrawn = true;
        if (m_bLoadPending) {
            m_bLoadPending = false;
            if (m_bAutoPending)
                InitAutoShowFigure();
            else
                InitFigure();
        }
    }
    const int w = m_rcClient.width(), h = m_rcClient.height();
    paint_bar_corner(dc, w, h);
    // The bar corner is painted even when the client is empty.
    if (w <= 0 || h <= 0) return;
    // The back surface has the screen's pixel ratio q (create_memory_dc). The drawing is drawn on
    // it in device pixels: the mapping q times finer, the surface's own scaling undone, so that
    // lines as well as texts are drawn at the screen's resolution, not drawn at 1 and enlarged.
    auto* kept = dynamic_cast<platform::ImageDc*>(m_back.get());
    if (kept != nullptr && kept->image().deviceIndependentSize() != QSizeF(w, h)) m_bBackValid = false;
    // A change of window size or screen pixel ratio makes the kept surface stale.
    if (kept != nullptr && kept->image().devicePixelRatio() != std::max(1.0, devicePixelRatioF())) m_bBackValid = false;
    if (!m_bBackValid || !m_back) {
        m_back = dc.create_memory_dc(w, h);
        auto* back = dynamic_cast<platform::ImageDc*>(m_back.get());
        const double q = back != nullptr ? back->image().devicePixelRatio() : 1.0;
        // With q = 2 the surface's own scaling is undone, and the figure is drawn at twice the
        // client's pixels before the scaling is put back.
        if (q > 1) back->set_view_scale(1.0 / q);
        ShowFigureInPixelsOf(*m_back, q > 1 ? q : 1.0, false);
        if (q > 1) back->set_view_scale(1.0);
        m_bBackValid = true;
    }
    // The cross-hair or band is drawn over the copied surface on every paint, never into it.
    dc.blit(0, 0, w, h, *m_back, 0, 0);
    RedrawControl(dc);
}

void CGraphView::resizeEvent(QResizeEvent* e) {
    framework::View::resizeEvent(e);
    const int bar = BarExtent();
    m_rcClient = {0, 0, std::max(0, width() - bar), std::max(0, height() - bar)};
    // The bars are laid along the client's bottom and right edges.
    m_hbar->setGeometry(0, m_rcClient.bottom, m_rcClient.right, bar);
    m_vbar->setGeometry(m_rcClient.right, 0, bar, m_rcClient.bottom);
    m_frcUser = m_wndInfo.DeviceToUser(m_rcClient);
    // The scroll limit is the device box of m_defUserRect under the current mapping.
    m_rcLimit = m_wndInfo.UserToDevice(m_defUserRect);
    InvalidateWindow();
}

// ---- the mouse ----

void CGraphView::UpdatePos(CPoint pt) {
    // With snapping on, the device point is snapped before it is stored; the previous point is
    // kept in m_ptPrev.
    if (GetSnapFlag()) pt = PrecisePos(pt, m_fSnapStep);
    m_ptPrev = m_ptCur;
    m_ptCur = pt;
    m_fptCur = m_wndInfo.DeviceToUser(pt);
}

void CGraphView::Zoom() {
    // The first click fixes the anchor, and the band then follows the pointer; with three clicks
    // the view zooms to the band.
    if (m_nClicks == 1) {
        m_ptAnchor = m_ptCur;
        m_fptAnchor = m_fptCur;
        m_nClicks = 2;
        m_bEraseFlag = 1;
    } else if (m_nClicks == 3) {
        const CRect band{std::min(m_ptAnchor.x, m_ptCur.x), std::min(m_ptAnchor.y, m_ptCur.y),
                         std::max(m_ptAnchor.x, m_ptCur.x), std::max(m_ptAnchor.y, m_ptCur.y)};
        // A band without width or height would fit nothing: the view stays as it is.
        if (band.width() > 0 && band.height() > 0 && IsShapeLoaded()) {
            const CWndInfo before = m_wndInfo;
            if (SetUserToDevice(m_wndInfo.DeviceToUser(band), m_rcClient)) {
                // The earlier mapping is pushed only when the band's mapping was set, so ZoomPrev
                // never returns to a zoom that did not happen.
                m_zoomStack.Push(before);
                OnChangeScale();
            }
        }
        CeaseOperation();
    }
    update();
}

void CGraphView::PanWnd() {
    if (m_nClicks != 2 || !m_bLButtonDown) return;
    // The anchor moves with the pointer, so each move pans by its own step: anchor (100,100) and
    // pointer (110,95) give DealScroll(10,-5).
    const int dx = m_ptCur.x - m_ptAnchor.x, dy = m_ptCur.y - m_ptAnchor.y;
    m_ptAnchor = m_ptCur;
    DealScroll(dx, dy);
}

void CGraphView::ZoomDynamic() {
    if (m_nClicks != 2 || !m_bLButtonDown) return;
    // Dragging up zooms in and dragging down zooms out: 50 pixels up gives ScaleIn(0.16), a width
    // divided by 1.16.
    const int dy = m_ptAnchor.y - m_ptCur.y;
    m_ptAnchor = m_ptCur;
    m_fptAnchor = m_fptCur;
    m_bEraseFlag = 0;
    if (dy > 0)
        ScaleIn(dy * 0.0032);
    else if (dy < 0)
        ScaleDown(-dy * 0.0032);
}

void CGraphView::mousePressEvent(QMouseEvent* e) {
    const CPoint pt{static_cast<int>(e->position().x()), static_cast<int>(e->position().y())};
    UpdatePos(pt);
    if (e->button() == Qt::RightButton) {
        // A right-click resumes the previous operation when idle, stops pan or dynamic zoom, and
        // leaves a window zoom as it is.
        if (m_nOperand == 0)
            SetOperand(m_nPrevOperand);
        else if (m_nOperand == kCmdPan || m_nOperand == kCmdDynamicZoom)
            CeaseOperation();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    m_bLButtonDown = true;
    switch (m_nOperand) {
        case kCmdWindowZoom:
            // A press with the band out is the second corner and ends the band; any other press
            // starts it.
            m_nClicks = m_nClicks == 2 ? 3 : 1;
            Zoom();
            break;
        case kCmdPan:
        case kCmdDynamicZoom:
            m_ptAnchor = m_ptCur;
            m_fptAnchor = m_fptCur;
            // Setting the clicks to 2 lets the following moves pan or zoom while the button is
            // held.
            m_nClicks = 2;
            break;
        default: break;
    }
}

void CGraphView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_bLButtonDown = false;
    // After release, pan and dynamic zoom wait at one click until the next press.
    if ((m_nOperand == kCmdPan || m_nOperand == kCmdDynamicZoom) && m_nClicks == 2) m_nClicks = 1;
    // A band dragged out with the button held ends where the button is released, as a second
    // click ends it; a release where the button went down (a click) leaves the band to follow
    // the pointer to the second click.
    if (m_nOperand == kCmdWindowZoom && m_nClicks == 2) {
        UpdatePos(CPoint{static_cast<int>(e->position().x()), static_cast<int>(e->position().y())});
        if ((QPoint(m_ptCur.x, m_ptCur.y) - QPoint(m_ptAnchor.x, m_ptAnchor.y)).manhattanLength() >=
            QApplication::startDragDistance()) {
            m_nClicks = 3;
            Zoom();
        }
    }
}

void CGraphView::mouseMoveEvent(QMouseEvent* e) {
    // A window behind the active one keeps its cursor and the status bar keeps the active one's text.
    if (CDrawDoc* d = GetDocument(); d && d->Services().takes_pointer && !d->Services().takes_pointer(*this)) return;
    const CPoint pt{static_cast<int>(e->position().x()), static_cast<int>(e->position().y())};
    // A repeat of the same point inside the client costs nothing.
    if (pt == m_ptCur && m_bPointerIn) return;
    UpdatePos(pt);
    // The right and bottom edges count as inside.
    m_bPointerIn = pt.x >= 0 && pt.y >= 0 && pt.x <= m_rcClient.right && pt.y <= m_rcClient.bottom;
    CFPoint shown = m_fptCur;
    // The shown coordinates are snapped in user units as well, so the text shows whole snap steps.
    if (GetSnapFlag()) shown = PrecisePos(shown, m_fSnapStep);
    m_status = CoordinateText(shown);
    if (CDrawDoc* d = GetDocument(); d && d->Services().status) d->Services().status->set_pane_text(1, m_status);
    switch (m_nOperand) {
        case kCmdWindowZoom:
            // Any click count calls Zoom; at two clicks it only redraws the band.
            if (m_nClicks) Zoom();
            break;
        case kCmdPan: PanWnd(); break;
        case kCmdDynamicZoom: ZoomDynamic(); break;
        default: break;
    }
    update();
}

// A press on a scroll bar is no corner of a window-zoom band: a band begun is given up (the
// window zoom stays chosen, waiting for its first corner again) and the bar does what it does.
bool CGraphView::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == m_hbar || watched == m_vbar) && e->type() == QEvent::MouseButtonPress &&
        m_nOperand == kCmdWindowZoom && m_nClicks != 0) {
        // Clearing the clicks drops the band, and the bar still receives the press.
        m_nClicks = 0;
        update();
    }
    return framework::View::eventFilter(watched, e);
}

void CGraphView::leaveEvent(QEvent* e) {
    // The cross-hair is hidden while the pointer is outside.
    m_bPointerIn = false;
    update();
    framework::View::leaveEvent(e);
}

// ---- the stage animation ----

bool CGraphView::OnAutoShowGraph(int stage, int highest) {
    CDrawDoc* d = GetDocument();
    if (!d) return false;
    StopAnimation();
    const StagePath sp = SplitStagePath(d->path());
    std::optional<std::string> file;
    // The highest existing stage file from `highest` down to 2 is taken, then stage 1, then the
    // document's own file: with highest = 3 the order is 3, 2, 1.
    for (int s = highest; s > 1 && !file; --s) file = FindStageFile(sp, s);
    if (!file) file = FindStageFile(sp, 1);
    if (!file) file = d->path();
    {
        std::ifstream probe(*file, std::ios::binary);
        // A file that cannot be opened shows an error and starts no animation.
        if (!probe) {
            if (d->Services().ui)
                d->Services().ui->message(gbk("自动显示"), AnnounceLine("读取文件%s时发生错误!\n", *file),
                                          platform::ModalUi::Icon::Error);
            return false;
        }
    }
    struct Bar : shapekit::ProgressSink {
        framework::Progress p;
        explicit Bar(framework::StatusBar* s) : p(s, gbk("正在准备进行自动显示..."), 40, 100) {}
        void SetPos(int v) override { p.set_pos(v); }
    } bar(d->Services().status);
    CFRect extents;
    // Only the extents are measured from that file, and they become the fixed frame for every
    // step.
    d->GetShapeManager()->GetShapeSize(extents, *file, &bar);
    m_frcAutoShow = extents;
    m_nStage = stage;
    InitAutoShowFigure();
    InvalidateWindow();
    // The timer starts only after the first fit has been made.
    set_timer(kAnimationTimer, kAnimationMs);
    m_bAnimating = true;
    return true;
}

void CGraphView::StopAnimation() {
    kill_timer(kAnimationTimer);
    m_bAnimating = false;
}

void CGraphView::on_timer(int id) {
    CDrawDoc* d = GetDocument();
    if (id != kAnimationTimer || !d || !m_bAnimating) return;
    // Stopping the timer keeps it from firing again while the save question or the load is
    // running.
    kill_timer(kAnimationTimer);  // paused while this step runs and asks
    const std::optional<std::string> next = FindStageFile(SplitStagePath(d->path()), m_nStage + 1);
    if (!next) {
        StopAnimation();
        return;
    }
    // A modified drawing is offered for saving first, and cancelling ends the animation.
    if (d->is_modified() && d->Services().ui &&
        d->save_if_modified(*d->Services().ui) == platform::ModalUi::Choice::Cancel) {
        StopAnimation();
        return;
    }
    if (!d->AutoLoadFile(*next)) {
        StopAnimation();
        return;
    }
    ++m_nStage;
    // The document takes the stage's path, so the next step searches from it.
    d->SetPathName(*next);
    set_timer(kAnimationTimer, kAnimationMs);
}

std::int64_t CGraphView::on_message(framework::Message m, const framework::MessageData& data) {
    if (m == framework::Message::AutoShowGraph)
        OnAutoShowGraph(static_cast<int>(data.w), static_cast<int>(std::clamp<std::int64_t>(data.l, 0, 1000000)));
    else if (m == framework::Message::SetDrawEraseFlag)
        SetEraseFlag(static_cast<int>(data.w));
    return 0;
}

// ---- printing ----

// The page loop hands over a context that scales screen pixels to printer pixels. The drawing is
// drawn in printer pixels instead (ShowFigureInPixelsOf), so that lines, arcs and texts are placed
// and drawn at the printer's resolution.
void CVARLWView::print_page(platform::DeviceContext& dc, int) {
    auto* p = dynamic_cast<platform::PainterDc*>(&dc);
    // The context's scale is read, reset to 1 while the figure is drawn in printer pixels with
    // clipping, and restored afterwards.
    const double s = p ? p->view_scale() : 1.0;
    if (p) p->set_view_scale(1.0);
    ShowFigureInPixelsOf(dc, s, true);
    if (p) p->set_view_scale(s);
}

}  // namespace varl::sketchkit
