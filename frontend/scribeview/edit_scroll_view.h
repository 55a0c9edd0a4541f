// CEditScrollView: the scrolling base of the edit views. The scroll bars count in text units
// (columns and lines, the unit size being the character cell) and are always shown; the derived
// views keep their own first visible line and column and move the thumbs themselves. The
// client area is the widget less the two bars.
//
// The thumb range is the total itself, never scaled down to 16 bits (the bars hold any int), so
// the thumb's position is always a line or column number and the last line is reached by it.
#pragma once

#include <QScrollBar>

#include "frontend/framework/documents.h"
#include "frontend/platform/dc.h"

namespace varl::scribeview {

// The scroll-bar actions a view is told of.
enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Thumb };

class CEditScrollView : public framework::View {
  public:
    explicit CEditScrollView(QWidget* parent = nullptr);

    // Sets the totals in columns (cx) and lines (cy) and updates the bars.
    void SetScrollSizes(platform::Size total);
    void UpdateBars();
    // The client area (the widget less the bars) in pixels.
    platform::Size ClientSize() const;
    // True when the total fits the page in at least one direction.
    bool Fits() const { return m_bFits; }
    platform::Size TotalSize() const { return m_totalDev; }
    QScrollBar* HorzBar() const { return hbar_; }
    QScrollBar* VertBar() const { return vbar_; }
    void SetHorzThumb(int pos);
    void SetVertThumb(int pos);

  protected:
    void resizeEvent(QResizeEvent* e) override;
    virtual void OnSize(int /*cx*/, int /*cy*/) {}
    virtual void OnHScroll(ScrollAction /*action*/, int /*pos*/) {}
    virtual void OnVScroll(ScrollAction /*action*/, int /*pos*/) {}

    platform::Size m_unitSize{1, 1};  // one column's width and one line's height in pixels

  private:
    void Action(QScrollBar* bar, int action);

    QScrollBar* hbar_;
    QScrollBar* vbar_;
    platform::Size m_totalDev;
    bool m_bFits = false;
    bool m_bInsideUpdate = false;
};

}  // namespace varl::scribeview
