// CMessageView: the output window. A read-only, scrolling text view of the system's report
// lines (CMSGString), always showing the newest line after a message. A line sent with lParam 1
// is shown at once; one sent with lParam 0 (the start-up line) is stored and shown with the next
// line, or when the window first appears (nothing was painted before: its first paint shows every
// line it holds). The user selects with the mouse or with Shift and the caret keys (drawn white on black),
// copies (the GBK text goes to the clipboard as UTF-8) and selects all; there is no editing.
// While it has the focus a dotted frame runs round its client area.
#pragma once

#include <string>

#include "frontend/framework/messages.h"
#include "frontend/scribeview/edit_scroll_view.h"
#include "frontend/sketchkit/message_text.h"

namespace varl::sketchkit {

class CMessageView : public scribeview::CEditScrollView, public framework::MessageTarget {
  public:
    static constexpr int kCmdCopy = 57634;
    static constexpr int kCmdSelectAll = 32995;
    static constexpr int kLineHeight = 18;
    // The blank left of the text, so that the first character is seen whole.
    static constexpr int kLeftMargin = 4;

    explicit CMessageView(QWidget* parent = nullptr);

    // Adds a line (GBK); returns 0.
    int OnShowMessage(const std::string& text, int lparam);
    std::int64_t on_message(framework::Message m, const framework::MessageData& data) override;

    const CMSGString& Text() const { return m_text; }
    // The part of the text the window shows (the whole text but what waits for the next line).
    int ShownLength() const { return m_shown; }
    int FirstLine() const { return m_firstLine; }
    // The first column shown: the bottom bar's arrows and thumb move it, and the caret keys
    // scroll so that the caret stays in sight.
    int FirstColumn() const { return m_firstColumn; }
    void SetSelection(int start, int end);
    int SelStart() const { return m_selStart; }
    int SelEnd() const { return m_selEnd; }
    int Caret() const { return m_caret; }
    void OnEditCopy();
    void OnSelectAll() { SetSelection(0, m_text.GetLength()); }

    // Timer 2 scrolls while a drag selects beyond the window.
    static constexpr int kAutoScrollTimer = 2;
    static constexpr int kAutoScrollMs = 175;
    void on_timer(int id) override;

    bool on_command(int id) override;
    bool on_update_command(int id, framework::CommandState& state) override;

  protected:
    void on_draw(platform::DeviceContext& dc) override;
    void OnSize(int cx, int cy) override;
    void showEvent(QShowEvent* e) override;
    void OnVScroll(scribeview::ScrollAction action, int pos) override;
    void OnHScroll(scribeview::ScrollAction action, int pos) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    void CalcScrollSize();
    void ScrollToEnd();
    int VisibleLines() const;
    int VisibleColumns() const;
    // The text offset under a point; never inside a double-byte character.
    int OffsetAt(int x, int y) const;
    // The caret to `offset`; with `extend` the selection runs from the anchor to it, otherwise
    // it collapses there. The window scrolls so that the caret's line is seen.
    void MoveCaret(int offset, bool extend);
    // The offset in `line` at byte column `column`, never inside a double-byte character.
    int OffsetInLine(int line, int column) const;
    void PlaceCaret();
    void DrawFocusFrame(platform::DeviceContext& dc, platform::Size client);

    CMSGString m_text;
    int m_shown = 0;
    bool m_appeared = false;  // the window has been shown
    int m_firstLine = 0;
    int m_firstColumn = 0;
    int m_widest = 0;  // the widest line in bytes
    int m_selStart = 0, m_selEnd = 0, m_anchor = 0, m_caret = 0;
    int m_column = 0;  // the caret's column in its line, kept by Up and Down
    bool m_selecting = false;
    QPoint m_lastPoint;  // the pointer during a drag
    platform::Font m_font;
    int m_colWidth = 7;
};

}  // namespace varl::sketchkit
