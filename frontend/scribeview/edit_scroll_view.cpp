/*
 * A widget with its own horizontal and vertical scroll bars that count in text cells, not pixels.
 * The bars sit along the bottom and right edges, and the client area is the rest; resizeEvent
 * places them and then hands the client size to OnSize. SetScrollSizes stores the totals, and
 * UpdateBars derives each bar's range and page step from the client size divided by m_unitSize. A
 * user action on a bar reaches the derived view as OnHScroll or OnVScroll with the slider's
 * position, and SetHorzThumb and SetVertThumb write positions back without emitting signals.
 */
#include "frontend/scribeview/edit_scroll_view.h"

#include <algorithm>

namespace varl::scribeview {

CEditScrollView::CEditScrollView(QWidget* parent)
    : framework::View(parent), hbar_(new QScrollBar(Qt::Horizontal, this)), vbar_(new QScrollBar(Qt::Vertical, this)) {
    for (QScrollBar* bar : {hbar_, vbar_}) {
        bar->setFocusPolicy(Qt::NoFocus);
        // The range stays empty until SetScrollSizes supplies totals.
        bar->setRange(0, 0);
        // The captured bar pointer lets Action tell which bar fired.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int a) { Action(bar, a); });
    }
}

platform::Size CEditScrollView::ClientSize() const {
    // A widget narrower or shorter than a bar gives a zero client size rather than a negative one.
    return {std::max(0, width() - vbar_->sizeHint().width()), std::max(0, height() - hbar_->sizeHint().height())};
}

void CEditScrollView::resizeEvent(QResizeEvent* e) {
    const int bw = vbar_->sizeHint().width(), bh = hbar_->sizeHint().height();
    const platform::Size c = ClientSize();
    hbar_->setGeometry(0, c.cy, c.cx, bh);
    vbar_->setGeometry(c.cx, 0, bw, c.cy);
    View::resizeEvent(e);
    // OnSize runs after the bars are placed, so the derived view sees the final client size.
    OnSize(c.cx, c.cy);
}

void CEditScrollView::SetScrollSizes(platform::Size total) {
    m_totalDev = {std::max(0, total.cx), std::max(0, total.cy)};
    UpdateBars();
}

// The bars run from 0 to the total less a page, so the thumb's last position shows the last
// page; the handle's size is the page.
void CEditScrollView::UpdateBars() {
    // A nested call made while the bars are being changed returns at once.
    if (m_bInsideUpdate) return;
    m_bInsideUpdate = true;
    // A window with no room beside the bars shows none.
    if (width() <= vbar_->sizeHint().width() || height() <= hbar_->sizeHint().height()) {
        if (width() > 0 && height() > 0) {
            hbar_->hide();
            vbar_->hide();
        }
        m_bInsideUpdate = false;
        return;
    }
    const platform::Size c = ClientSize();
    // Page sizes are in cells: a 400 px client with 8 px columns gives pageX 50, so a total of 120
    // columns gives the range 0 to 70.
    const int pageX = c.cx / std::max(1, m_unitSize.cx), pageY = c.cy / std::max(1, m_unitSize.cy);
    // Blocking signals keeps range changes that clamp the value from reaching Action.
    const QSignalBlocker bh(hbar_), bv(vbar_);
    hbar_->setRange(0, std::max(0, m_totalDev.cx - pageX));
    hbar_->setPageStep(std::max(1, pageX));
    vbar_->setRange(0, std::max(0, m_totalDev.cy - pageY));
    vbar_->setPageStep(std::max(1, pageY));
    hbar_->show();
    vbar_->show();
    // m_bFits is false only when both totals exceed their page.
    m_bFits = !(m_totalDev.cx > pageX && m_totalDev.cy > pageY);
    m_bInsideUpdate = false;
}

void CEditScrollView::SetHorzThumb(int pos) {
    const QSignalBlocker b(hbar_);
    hbar_->setSliderPosition(pos);
    hbar_->setValue(pos);
}

void CEditScrollView::SetVertThumb(int pos) {
    const QSignalBlocker b(vbar_);
    vbar_->setSliderPosition(pos);
    vbar_->setValue(pos);
}

// The bar has moved its slider already; the view decides where it really goes and sets it.
void CEditScrollView::Action(QScrollBar* bar, int action) {
    ScrollAction a;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: a = ScrollAction::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: a = ScrollAction::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: a = ScrollAction::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: a = ScrollAction::PageDown; break;
    case QAbstractSlider::SliderMove:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum: a = ScrollAction::Thumb; break;
    default: return;
    }
    const int pos = bar->sliderPosition();
    if (bar == hbar_) OnHScroll(a, pos);
    else OnVScroll(a, pos);
}

}  // namespace varl::scribeview
