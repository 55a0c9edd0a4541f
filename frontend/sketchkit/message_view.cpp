/*
 * Shows the output history in a scrolled, read-only pane with a caret, a mouse or keyboard
 * selection and copy to the clipboard. Text arrives through the ShowMessage message into a
 * CMSGString. m_shown marks how much of it is displayed and reachable by the caret, so text added
 * without the show flag stays hidden until a later shown message or the first show of the window.
 * Columns count bytes, and a byte from 0x81 up starts a two-column character. Every caret move
 * goes through MoveCaret, which clamps it, updates the selection and scrolls it into view.
 */
#include "frontend/sketchkit/message_view.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <optional>

#include "common/gbk.h"
#include "frontend/platform/painter_dc.h"

namespace varl::sketchkit {

CMessageView::CMessageView(QWidget* parent) : CEditScrollView(parent) {
    m_font = platform::make_font(gbk("宋体"), 14, 0, 0, 400, 134);
    platform::ImageDc measure(8, 8);
    measure.set_font(m_font);
    // Measured once on a small off-screen image, and at least 1 so the divisions by it in
    // VisibleColumns, OffsetAt and on_timer never divide by zero.
    m_colWidth = std::max(1, measure.text_extent("A").cx);
    m_unitSize = {m_colWidth, kLineHeight};
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
}

// At least one line and one column, even when the client area is smaller than a line or than the
// margin.
int CMessageView::VisibleLines() const { return std::max(1, ClientSize().cy / kLineHeight); }
int CMessageView::VisibleColumns() const { return std::max(1, (ClientSize().cx - kLeftMargin) / m_colWidth); }

void CMessageView::CalcScrollSize() {
    int widest = 0;
    // The widest line in bytes, which is its width in columns here; it bounds horizontal
    // scrolling.
    for (int i = 0; i < m_text.GetLineCount(); ++i) widest = std::max(widest, static_cast<int>(m_text.GetLine(i).size()));
    m_widest = widest;
    // The vertical range counts only the lines holding shown text, not lines appended but still
    // hidden.
    SetScrollSizes({widest, m_text.OffsetToLine(m_shown) + 1});
    // Keeps the first column inside the new width, e.g. 0..39 when the widest line has 40 bytes.
    m_firstColumn = std::clamp(m_firstColumn, 0, std::max(0, widest - 1));
    SetHorzThumb(m_firstColumn);
}

void CMessageView::ScrollToEnd() {
    const int last = m_text.GetLineCount() - 1;
    // Puts the last line at the bottom: with 50 lines and 20 visible the first line is 30; fewer
    // lines than fit start at 0.
    m_firstLine = std::max(0, last - VisibleLines() + 1);
    SetVertThumb(m_firstLine);
}

int CMessageView::OnShowMessage(const std::string& text, int lparam) {
    const int before = m_text.GetLength();
    // The length with nothing trimmed: 8000 bytes plus a 300-byte line must lose at least 110; if
    // whole lines of 120 bytes go, the new length is 8180 and the shift is 8300 - 8180 = 120.
    const int dropped = before + static_cast<int>(text.size());
    m_text.Append(text);
    // What was dropped from the top moves every offset back.
    const int shift = dropped - m_text.GetLength();
    // Offsets that pointed into the trimmed part become 0.
    auto moved = [&](int o) { return std::max(0, o - shift); };
    m_selStart = moved(m_selStart), m_selEnd = moved(m_selEnd), m_anchor = moved(m_anchor), m_caret = moved(m_caret);
    // Only lparam 1 shows the new text; any other value keeps the shown length, moved with the
    // trim and capped at the new length, so the added text stays hidden.
    if (lparam != 1) {
        m_shown = std::min(moved(m_shown), m_text.GetLength());
        return 0;
    }
    m_shown = m_text.GetLength();
    // The newest line is shown from its start.
    m_firstColumn = 0;
    CalcScrollSize();
    ScrollToEnd();
    // Caret and anchor go to the end of the now fully shown text; the selection bounds are left as
    // they were.
    m_caret = m_anchor = m_shown;
    PlaceCaret();
    update();
    return 0;
}

std::int64_t CMessageView::on_message(framework::Message m, const framework::MessageData& data) {
    // The message's l value is the show flag.
    if (m == framework::Message::ShowMessage) return OnShowMessage(data.text, static_cast<int>(data.l));
    return 0;
}

void CMessageView::SetSelection(int start, int end) {
    // Either order of ends is accepted; both are clamped to the whole history, not just the shown
    // part.
    m_selStart = std::clamp(std::min(start, end), 0, m_text.GetLength());
    m_selEnd = std::clamp(std::max(start, end), 0, m_text.GetLength());
    update();
}

void CMessageView::OnEditCopy() {
    if (m_selStart >= m_selEnd) return;
    const std::string bytes = m_text.Range(m_selStart, m_selEnd);
    // The history holds GBK bytes; the clipboard gets UTF-8, or the raw bytes when the conversion
    // fails.
    const std::string utf8 = try_gbk_to_utf8(bytes).value_or(bytes);
    QApplication::clipboard()->setText(QString::fromStdString(utf8));
}

bool CMessageView::on_command(int id) {
    // True tells the caller the command was handled here.
    if (id == kCmdCopy) return OnEditCopy(), true;
    if (id == kCmdSelectAll) return OnSelectAll(), true;
    return false;
}

bool CMessageView::on_update_command(int id, framework::CommandState& state) {
    // Only Copy's state is decided here; it is enabled while the selection is not empty.
    if (id != kCmdCopy) return false;
    state.enabled = m_selStart < m_selEnd;
    return true;
}

// A taller window shows more of the lines above rather than blank lines below the last one (the
// lines given while the window was still small scrolled it to its last line).
void CMessageView::OnSize(int, int) {
    CalcScrollSize();
    // Counts the lines holding shown text; e.g. with 30 such lines and 25 now visible, the first
    // line is capped at 5.
    const int lines = m_text.OffsetToLine(std::max(0, m_shown - 1)) + 1;
    m_firstLine = std::min(m_firstLine, std::max(0, lines - VisibleLines()));
    SetVertThumb(m_firstLine);
    PlaceCaret();
}

void CMessageView::showEvent(QShowEvent* e) {
    CEditScrollView::showEvent(e);
    // Only the first show takes in everything appended while the window was hidden and scrolls to
    // the end; later shows keep the position.
    if (m_appeared) return;
    m_appeared = true;
    m_shown = m_text.GetLength();
    CalcScrollSize();
    ScrollToEnd();
    PlaceCaret();
}

namespace {

// The first line or column after a scroll-bar action, within 0..last; nothing for the page areas.
std::optional<int> scrolled(scribeview::ScrollAction action, int pos, int first, int last) {
    switch (action) {
        case scribeview::ScrollAction::LineUp: return std::max(0, first - 1);
        case scribeview::ScrollAction::LineDown: return std::min(last, first + 1);
        case scribeview::ScrollAction::Thumb: return std::clamp(pos, 0, last);
        default: return std::nullopt;
    }
}

}  // namespace

void CMessageView::OnVScroll(scribeview::ScrollAction action, int pos) {
    const std::optional<int> to = scrolled(action, pos, m_firstLine, std::max(0, m_text.GetLineCount() - 1));
    if (!to) return;
    m_firstLine = *to;
    SetVertThumb(m_firstLine);
    update();
}

void CMessageView::OnHScroll(scribeview::ScrollAction action, int pos) {
    const std::optional<int> to = scrolled(action, pos, m_firstColumn, std::max(0, m_widest - 1));
    if (!to) return;
    m_firstColumn = *to;
    SetHorzThumb(m_firstColumn);
    // The caret is placed again because its pixel x depends on the first column.
    PlaceCaret();
    update();
}

int CMessageView::OffsetAt(int x, int y) const {
    if (m_text.GetLineCount() == 0) return 0;
    // The row under y, clamped to the existing lines, so a point below the last line picks the
    // last line.
    const int line = std::clamp(m_firstLine + y / kLineHeight, 0, m_text.GetLineCount() - 1);
    // Adding half a column rounds x to the nearest character boundary: with 7-pixel columns, 10
    // pixels past the margin gives column 1 and 11 pixels column 2.
    return OffsetInLine(line, m_firstColumn + std::max(0, (x - kLeftMargin + m_colWidth / 2) / m_colWidth));
}

void CMessageView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_selecting = true;
    setFocus();
    m_anchor = OffsetAt(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
    // The click sets the anchor and collapses the selection to it.
    MoveCaret(m_anchor, false);
    // The caret's column is remembered so later Up and Down moves aim for it.
    m_column = m_caret - m_text.GetLineOffset(std::max(0, m_text.OffsetToLine(m_caret)));
}

void CMessageView::mouseMoveEvent(QMouseEvent* e) {
    if (!m_selecting) return;
    m_lastPoint = e->position().toPoint();
    const platform::Size c = ClientSize();
    // Above or below the client area the timer takes over, moving one line per tick; back inside,
    // the pointer sets the caret directly.
    if (m_lastPoint.y() < 0 || m_lastPoint.y() >= c.cy) {
        set_timer(kAutoScrollTimer, kAutoScrollMs);
        return;
    }
    kill_timer(kAutoScrollTimer);
    MoveCaret(OffsetAt(m_lastPoint.x(), m_lastPoint.y()), true);
}

void CMessageView::on_timer(int id) {
    if (id != kAutoScrollTimer || !m_selecting || m_text.GetLineCount() == 0) return;
    // One line further in the direction of the pointer.
    const int line = m_text.OffsetToLine(m_caret) + (m_lastPoint.y() < 0 ? -1 : 1);
    // The caret stops at the last line holding shown text.
    const int last = m_text.OffsetToLine(std::max(0, m_shown - 1));
    // Here x is truncated, not rounded as in OffsetAt.
    MoveCaret(OffsetInLine(std::clamp(line, 0, last), m_firstColumn + std::max(0, (m_lastPoint.x() - kLeftMargin) / m_colWidth)), true);
    update();
}

int CMessageView::OffsetInLine(int line, int column) const {
    const std::string s = m_text.GetLine(line);
    int i = 0;
    while (i < static_cast<int>(s.size()) && i < column) {
        const int w = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) >= 0x81 ? 2 : 1;
        // A character that would cross the column is not entered: in a line of one ASCII byte and
        // then a two-byte character, column 2 gives offset 1 in the line.
        if (i + w > column) break;
        i += w;
    }
    return m_text.GetLineOffset(line) + i;
}

void CMessageView::PlaceCaret() {
    if (m_text.GetLineCount() == 0) return;
    const int line = m_text.OffsetToLine(m_caret);
    const int col = m_caret - m_text.GetLineOffset(line);
    // Columns and bytes coincide, so x is the caret's byte offset in the line less the first
    // column, times the column width; it may fall outside the client area.
    set_caret_pos(QPoint(kLeftMargin + (col - m_firstColumn) * m_colWidth, (line - m_firstLine) * kLineHeight));
}

void CMessageView::MoveCaret(int offset, bool extend) {
    // Text beyond m_shown is hidden, so the caret never goes past it.
    m_caret = std::clamp(offset, 0, m_shown);
    // Without extend the anchor follows the caret, leaving an empty selection.
    if (!extend) m_anchor = m_caret;
    SetSelection(m_anchor, m_caret);
    if (m_text.GetLineCount() > 0) {
        const int line = m_text.OffsetToLine(m_caret);
        // Scrolls just enough to bring the caret's line, and below its column, into view.
        if (line < m_firstLine) m_firstLine = line;
        if (line >= m_firstLine + VisibleLines()) m_firstLine = line - VisibleLines() + 1;
        SetVertThumb(m_firstLine);
        const int col = m_caret - m_text.GetLineOffset(line);
        if (col < m_firstColumn) m_firstColumn = col;
        if (col >= m_firstColumn + VisibleColumns()) m_firstColumn = col - VisibleColumns() + 1;
        SetHorzThumb(m_firstColumn);
    }
    PlaceCaret();
}

void CMessageView::keyPressEvent(QKeyEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier, ctrl = e->modifiers() & Qt::ControlModifier;
    // Copy and select-all work even while there is no text.
    if (ctrl && e->key() == Qt::Key_C) return OnEditCopy();
    if (ctrl && e->key() == Qt::Key_A) return OnSelectAll();
    if (m_text.GetLineCount() == 0) return;
    const int line = m_text.OffsetToLine(m_caret), start = m_text.GetLineOffset(line);
    // The line's last byte before its line feed.
    const int end = start + static_cast<int>(m_text.GetLine(line).size());
    const int last = m_text.OffsetToLine(std::max(0, m_shown - 1));
    const char* t = m_text.Text().c_str();
    // Vertical moves aim at the remembered column and stop at the last shown line; their cases
    // return before m_column is reset, so the column survives passing through shorter lines.
    auto vertical = [&](int to) { MoveCaret(OffsetInLine(std::clamp(to, 0, last), m_column), shift); };
    switch (e->key()) {
        case Qt::Key_Home: MoveCaret(ctrl ? 0 : start, shift); break;
        case Qt::Key_End: MoveCaret(ctrl ? m_shown : end, shift); break;
        case Qt::Key_Left:
            if (m_caret > 0) {
                // One character back: at a line start the line feed, else the last character
                // found walking from the line start (so a trail byte is never taken alone).
                int prev = m_caret - 1;
                for (int i = start; m_caret > start && i < m_caret;) {
                    prev = i;
                    i += static_cast<unsigned char>(t[i]) >= 0x81 && i + 1 < m_caret ? 2 : 1;
                }
                MoveCaret(prev, shift);
            }
            break;
        case Qt::Key_Right:
            // Steps over both bytes of a two-byte character; MoveCaret clamps the result to the
            // shown text.
            if (m_caret < m_shown) MoveCaret(m_caret + (static_cast<unsigned char>(t[m_caret]) >= 0x81 ? 2 : 1), shift);
            break;
        case Qt::Key_Up: vertical(line - 1); return;
        case Qt::Key_Down: vertical(line + 1); return;
        case Qt::Key_PageUp: vertical(line - VisibleLines()); return;
        case Qt::Key_PageDown: vertical(line + VisibleLines()); return;
        default: return CEditScrollView::keyPressEvent(e);
    }
    // After horizontal moves the remembered column becomes the caret's new column.
    m_column = m_caret - m_text.GetLineOffset(m_text.OffsetToLine(m_caret));
}

void CMessageView::focusInEvent(QFocusEvent* e) {
    CEditScrollView::focusInEvent(e);
    // A caret two pixels wide and as tall as the font is made on each focus gain and destroyed on
    // each loss.
    create_caret(2, m_font.height);
    PlaceCaret();
    show_caret(true);
    update();
}

void CMessageView::focusOutEvent(QFocusEvent* e) {
    CEditScrollView::focusOutEvent(e);
    destroy_caret();
    // Repainting removes the focus frame.
    update();
}

void CMessageView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_selecting = false;
    // Releasing the button also stops the autoscroll.
    kill_timer(kAutoScrollTimer);
}

void CMessageView::on_draw(platform::DeviceContext& dc) {
    const platform::Size c = ClientSize();
    paint_bar_corner(dc, c.cx, c.cy);
    dc.fill_rect({0, 0, c.cx, c.cy}, platform::rgb(255, 255, 255));
    DrawFocusFrame(dc, c);
    // Nothing but the background is drawn before any text is marked as shown.
    if (m_shown == 0) return;
    dc.set_font(m_font);
    dc.set_background_mode(platform::BackgroundMode::Opaque);
    // Lines after the last one holding shown text are not drawn.
    const int last = m_text.OffsetToLine(std::max(0, m_shown - 1));
    for (int line = m_firstLine, y = 0; line <= last && y < c.cy; ++line, y += kLineHeight) {
        const int start = m_text.GetLineOffset(line);
        const std::string s = m_text.GetLine(line);
        // Runs of one colour: before, inside and after the selection.
        const int a = std::clamp(m_selStart - start, 0, static_cast<int>(s.size()));
        const int b = std::clamp(m_selEnd - start, 0, static_cast<int>(s.size()));
        // Lines start left of the margin by the columns scrolled away.
        int x = kLeftMargin - m_firstColumn * m_colWidth;
        const std::pair<int, int> runs[] = {{0, a}, {a, b}, {b, static_cast<int>(s.size())}};
        for (int r = 0; r < 3; ++r) {
            const auto [from, to] = runs[r];
            if (from >= to) continue;
            const bool selected = r == 1;
            // The selected run is white on black, the others black on white, each with an opaque
            // background.
            dc.set_text_colour(selected ? platform::rgb(255, 255, 255) : 0);
            dc.set_background_colour(selected ? 0 : platform::rgb(255, 255, 255));
            const std::string part = s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
            // Each run starts where the previous one ended; tab stops fall every kTabSize columns.
            x += dc.tabbed_text_out(x, y, part, {CMSGString::kTabSize * m_colWidth}, 0).cx;
        }
    }
    DrawFocusFrame(dc, c);
}

// A dotted frame one pixel inside the client area's edge while the view has the focus (drawn
// under and over the text, so that no line's background covers it).
void CMessageView::DrawFocusFrame(platform::DeviceContext& dc, platform::Size client) {
    if (!hasFocus()) return;
    // A dashed one-pixel pen with a hollow brush draws only the outline.
    dc.set_pen(platform::Pen{platform::Pen::Dashed, 1, 0, {1, 1}});
    dc.set_brush(platform::Brush{platform::Brush::Hollow, 0});
    dc.rectangle({0, 0, client.cx, client.cy});
}

}  // namespace varl::sketchkit
