/*
 * Draws a document's text on a fixed character grid right of a gutter and tracks the caret and
 * selection as byte offsets into the document. Screen x positions come from walking a line from
 * its start with CharWidthAt, where tabs snap to a grid and each multibyte GBK character takes one
 * cell per byte. Painting, hit testing and scrolling all share m_nFirstLine and m_nFirstColumn;
 * CalcScrollSize clamps them and pushes them to the bars after any document or size change.
 * on_update has to run after the document changes, because it pulls the caret, search position and
 * arrow line back into the new text before repainting.
 */
#include "frontend/scribeview/edit_view.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPrinter>
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "common/gbk.h"
#include "frontend/framework/status.h"
#include "frontend/platform/painter_dc.h"
#include "frontend/scribekit/gbk_chars.h"
#include "frontend/scribeview/find_dialog.h"

namespace varl::scribeview {

using platform::Box;
using platform::Colour;
using platform::Point;
using scribekit::GbkCharSize;

namespace {

// Timer id and interval for auto-scrolling a drag outside the window; on_timer checks the id.
constexpr int kAutoScrollTimer = 2;
constexpr int kAutoScrollMs = 175;
constexpr Colour kGutterColour = 0xE1E1E1;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;



bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_printable(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// Rounds toward negative infinity for b > 0, so pixels left of the origin fall in negative cells:
// floor_div(-1, 10) is -((1 + 9) / 10) = -1, while -1 / 10 is 0.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

CTextEditView::CTextEditView(CEditDoc& doc, QWidget* parent) : CEditScrollView(parent), doc_(doc) {
    doc.add_view(*this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    // InitFont sets the cell size and margin that GetCaretPos needs, so it must come first.
    InitFont();
    m_ptCaret = GetCaretPos(m_nLeftMargin);
    // The gutter arrow: a black arrow pointing right on white, white being transparent.
    m_arrow = std::make_unique<platform::ImageDc>(20, 20);
    m_arrow->fill_rect({0, 0, 20, 20}, kWhite);
    m_arrow->set_pen(platform::solid_pen(1, kBlack));
    m_arrow->set_brush({platform::Brush::Solid, kBlack});
    m_arrow->polygon({{2, 7}, {9, 7}, {9, 3}, {16, 9}, {9, 15}, {9, 11}, {2, 11}});
}

CTextEditView::~CTextEditView() {
    if (m_pFindDialog) {
        m_pFindDialog->Detach();
        m_pFindDialog->close();
    }
}

// ---- Layout ----

void CTextEditView::InitFont() {
    m_font = platform::make_font(platform::kEditorFace, 18, 0, 0, 400, 134);
    // The cell is the extent of "A" in the font; every printable ASCII byte then takes one cell.
    platform::ImageDc probe(4, 4);
    probe.set_font(m_font);
    const platform::Size a = probe.text_extent("A");
    // Clamping to 1 keeps the many divisions by the cell size from dividing by zero.
    m_unitSize = {std::max(1, a.cx), std::max(1, a.cy)};
    m_nTabWidth = scribekit::kTabWidth * m_unitSize.cx;
    m_nLeftMargin = m_nMarginCells * m_unitSize.cx;
    CalcScrollSize();
}

void CTextEditView::OnSize(int cx, int cy) {
    // A repeated size does not recompute the scroll sizes.
    if (cx == m_sizeClient.cx && cy == m_sizeClient.cy) return;
    m_sizeClient = {cx, cy};
    UpdateColors();
    CalcScrollSize();
}

void CTextEditView::CalcScrollSize() {
    const TextExtent t = doc_.GetTotalWidth();
    const platform::Size c = ClientSize();
    const int cw = m_unitSize.cx, ch = m_unitSize.cy;
    m_sizeScroll = {std::max(0, t.cx + m_nLeftMargin / cw - c.cx / cw + 1), std::max(0, t.cy - c.cy / ch + 1)};
    // Columns: the widest line, the gutter and the columns kept free after a caret at a line's
    // end, so that the thumb can follow every first column the caret scrolls to.
    m_sizeTotal = {t.cx + m_nLeftMargin / cw + m_nScrollAhead + 1, t.cy};
    // A shrunken document cannot leave the view past its end; an empty total gives 0.
    if (m_nFirstColumn >= m_sizeTotal.cx) m_nFirstColumn = std::max(0, m_sizeTotal.cx - 1);
    if (m_nFirstLine >= m_sizeTotal.cy) m_nFirstLine = std::max(0, m_sizeTotal.cy - 1);
    // The ranges are set before the thumbs because a scroll bar clamps its value to its current
    // range.
    SetScrollSizes(m_sizeTotal);
    SetHorzThumb(m_nFirstColumn);
    SetVertThumb(m_nFirstLine);
}

void CTextEditView::on_update(framework::View*) {
    const int end = std::max(0, doc_.GetLength() - 1);
    int caret = std::min(m_nCaret, end);
    // GbkCharStart is given the start of the caret's line so the clamped caret does not stay
    // inside a multibyte character.
    if (caret > 0) caret = scribekit::GbkCharStart(doc_.GetTextBuffer(), end, LineStart(caret), caret);
    Collapse(caret);
    m_nCaretColumn = caret - LineStart(caret);
    m_nSearchPos = std::min(m_nSearchPos, end);
    m_nArrowLine = std::min(m_nArrowLine, std::max(0, doc_.GetLineCount() - 1));
    // -1 matches no position, so the next mouse move is never taken as unchanged.
    m_nLastClick = m_nLastMove = -1;
    CalcScrollSize();
    UpdateColors();
    Place();
    InvalidateAll();
}

int CTextEditView::LineStart(int pos) const { return doc_.GetLineOffset(doc_.OffsetToLine(pos)); }

int CTextEditView::PrevChar(int pos) const {
    if (pos <= 0) return 0;
    const int ls = LineStart(pos);
    // At the start of a line the step back is one byte, over the previous line's break; inside a
    // line GbkPrevChar works from the line start.
    if (pos <= ls) return pos - 1;
    return scribekit::GbkPrevChar(doc_.GetTextBuffer(), doc_.GetLength() - 1, ls, pos);
}

int CTextEditView::NextChar(int pos) const {
    const int end = doc_.GetLength() - 1;
    if (pos >= end) return end;
    // The remaining byte count is passed so a character's size is never taken from bytes past the
    // end.
    return pos + GbkCharSize(doc_.GetTextBuffer(pos), end - pos);
}

// The width in pixels of the character at pos drawn at x, tab stops on the grid of x0.
int CTextEditView::CharWidthAt(int pos, int x, int x0) const {
    const unsigned char c = static_cast<unsigned char>(doc_.GetAt(pos));
    // Worked example: x0 16, tab width 32, x 40: floor_div(24, 32) is 0, so the width is 16 + 32 -
    // 40 = 8 px, up to the stop at 48.
    if (c == '\t') return x0 + (floor_div(x - x0, m_nTabWidth) + 1) * m_nTabWidth - x;
    if (c >= 0x80) return GbkCharSize(doc_.GetTextBuffer(pos), doc_.GetLength() - 1 - pos) * m_unitSize.cx;
    if (is_printable(c) || is_blank(c)) return m_unitSize.cx;
    // Other control bytes take no width, matching PiecesOut, which does not draw them.
    return 0;
}

Point CTextEditView::TextPositionToScreenCoord(int pos) {
    pos = std::clamp(pos, 0, std::max(0, doc_.GetLength() - 1));
    const int line = doc_.OffsetToLine(pos);
    // x0 is the pixel x of the line's first column after horizontal scrolling, so it can be
    // negative.
    const int x0 = m_nLeftMargin - m_nFirstColumn * m_unitSize.cx;
    int x = x0;
    for (int i = doc_.GetLineOffset(line); i < pos;) {
        x += CharWidthAt(i, x, x0);
        i = NextChar(i);
    }
    // y is relative to the first visible line, negative for lines above the view.
    return {x, (line - m_nFirstLine) * m_unitSize.cy};
}

// The caret's pixel position; the status bar's second pane shows its line and its column
// counted from the start of the line.
Point CTextEditView::GetCaretPos(int x0) {
    Point p = TextPositionToScreenCoord(m_nCaret);
    // The caller's x0 replaces the margin; Place passes the margin itself, so there is no shift.
    p.x += x0 - m_nLeftMargin;
    if (framework::StatusBar* bar = doc_.Services().status) {
        char text[64];
        const int lineStartX = x0 - m_nFirstColumn * m_unitSize.cx;
        std::snprintf(text, sizeof text, "%4d , ", doc_.OffsetToLine(m_nCaret) + 1);
        const std::string line = text;
        // The column counts cells, not bytes: a tab or a two-byte character widens it, so 24 px at
        // 8 px cells is column 4.
        std::snprintf(text, sizeof text, "%4d\n", (p.x - lineStartX) / m_unitSize.cx + 1);
        bar->set_pane_text(1, gbk(" 行 =") + line + gbk("列 =") + text);
    }
    return p;
}

int CTextEditView::SelectionPoint(Point pt) {
    const int ch = m_unitSize.cy;
    // floor_div maps points above the top row to earlier lines; a line below 0 then becomes 0.
    int line = floor_div(pt.y, ch) + m_nFirstLine;
    if (line < 0) line = 0;
    // A point below the last line selects the end of the text.
    if (line >= doc_.GetLineCount()) return std::max(0, doc_.GetLength() - 1);
    const int ls = doc_.GetLineOffset(line);
    const int lineEnd = ls + std::max(0, doc_.GetLineSize(line) - 1);
    const int x0 = m_nLeftMargin - m_nFirstColumn * m_unitSize.cx;
    int x = x0, i = ls;
    while (i < lineEnd) {
        const int w = CharWidthAt(i, x, x0);
        // A point in a character's left half lands before it, in its right half after it: 8 px
        // cell at x 100 and pt.x 103 gives 104 >= 103, so it lands before.
        if (x + w / 2 >= pt.x) break;
        x += w;
        i = NextChar(i);
    }
    return std::min(i, lineEnd);
}

// ---- Painting ----

void CTextEditView::on_draw(platform::DeviceContext& dc) {
    Box clip = dc.clip_box();
    const platform::Size c = ClientSize();
    paint_bar_corner(dc, c.cx, c.cy);
    clip.right = std::min(clip.right, c.cx);
    clip.bottom = std::min(clip.bottom, c.cy);
    if (clip.width() <= 0 || clip.height() <= 0) return;
    // The clip is drawn offscreen with its own origin, so drawing uses client coordinates and the
    // result appears in one blit.
    auto off = dc.create_memory_dc(clip.width(), clip.height());
    off->set_window_origin(clip.left, clip.top);
    off->fill_rect(clip, kWhite);
    off->set_font(m_font);
    // With a length of 1 or less only the white background and the gutter are drawn.
    if (doc_.GetLength() > 1) DrawRectText(*off, clip);
    DrawArrow(*off, clip);
    dc.blit(clip.left, clip.top, clip.width(), clip.height(), *off, 0, 0);
}

void CTextEditView::DrawRectText(platform::DeviceContext& dc, const Box& rect) {
    const int lines = doc_.GetLineCount(), ch = m_unitSize.cy, cw = m_unitSize.cx;
    m_nFirstLine = std::clamp(m_nFirstLine, 0, std::max(0, lines - 1));
    const int first = std::clamp(rect.top / ch + m_nFirstLine, 0, lines - 1);
    const int last = std::clamp(rect.bottom / ch + m_nFirstLine, 0, lines - 1);
    const int x0 = m_nLeftMargin - cw * m_nFirstColumn;
    // tabOrigin lies on x0's tab grid in -T up to 0: x0 16, T 32 gives 16 - 32 = -16; x0 -40 gives
    // -40 + 32 = -8.
    const int tabOrigin = x0 - (floor_div(x0, m_nTabWidth) + 1) * m_nTabWidth;
    for (int row = first; row <= last; ++row) {
        CRange range;
        const int x = GetTextRange(row, rect.left, rect.right, x0, range);
        // A negative x means the line ends left of the clip, so nothing is drawn.
        if (x >= 0) LineTextOut(dc, x, (row - m_nFirstLine) * ch, range.start, range.end, tabOrigin, row);
    }
}

// The bytes of `line` that fall between the pixels left and right; the range starts on the first
// character that ends right of `left` (a Chinese character cut by the edge is drawn whole).
int CTextEditView::GetTextRange(int line, int left, int right, int x0, CRange& range) {
    // Text never starts under the gutter.
    left = std::max(left, m_nLeftMargin);
    const int ls = doc_.GetLineOffset(line);
    const int lineLast = ls + std::max(0, doc_.GetLineSize(line) - 1);
    int x = x0, i = ls;
    for (;;) {
        if (i >= lineLast) {
            // A line that ends left of the clip is skipped unless its final cell still reaches
            // past left.
            if (x + m_unitSize.cx <= left) return -1;
            break;
        }
        const int w = CharWidthAt(i, x, x0);
        // Zero-width bytes never start a range.
        if (x + w > left && w > 0) break;
        x += w;
        i = NextChar(i);
    }
    range.start = i;
    const int xs = x;
    // The last character cut by the right edge is included.
    while (x < right && i < lineLast) {
        x += CharWidthAt(i, x, x0);
        i = NextChar(i);
    }
    // The range stops at the line's last byte, so the line break itself is not drawn.
    range.end = std::min(i, lineLast);
    return xs;
}

int CTextEditView::PiecesOut(platform::DeviceContext& dc, int x, int y, int start, int end, int tabOrigin,
                             Colour colour) {
    // The selection is clipped into the range; with no selection both bounds are end, and the
    // whole range is one unselected piece.
    const int s0 = m_nSelStart < m_nSelEnd ? std::clamp(m_nSelStart, start, end) : end;
    const int s1 = m_nSelStart < m_nSelEnd ? std::clamp(m_nSelEnd, start, end) : end;
    const char* t = doc_.GetTextBuffer();
    const Colour oldText = dc.text_colour(), oldBack = dc.background_colour();
    auto piece = [&](int a, int b, bool selected) {
        if (a >= b) return;
        // Selected text is the inverse colour on black, so black text shows white.
        dc.set_text_colour(selected ? (colour ^ 0xFFFFFF) : colour);
        dc.set_background_colour(selected ? kBlack : oldBack);
        // Control characters other than the tab take no cell: they are not drawn.
        std::string bytes(t + a, static_cast<std::size_t>(b - a));
        std::erase_if(bytes, [](char ch) {
            const auto u = static_cast<unsigned char>(ch);
            return (u < 0x20 && u != '\t') || u == 0x7F;
        });
        // x advances by the drawn width so the next piece follows on.
        x += dc.tabbed_text_out(x, y, bytes, {m_nTabWidth}, tabOrigin).cx;
        dc.set_text_colour(oldText);
        dc.set_background_colour(oldBack);
    };
    piece(start, s0, false);
    piece(s0, s1, true);
    piece(s1, end, false);
    return x;
}

// A blank cell for an empty line (black inside the selection), else the pieces in black.
bool CTextEditView::LineTextOut(platform::DeviceContext& dc, int x, int y, int start, int end, int tabOrigin, int) {
    const char c = doc_.GetAt(start);
    // A range starting at a NUL byte draws nothing and reports false.
    if (c == '\0') return false;
    // A range starting at a line break is an empty line: one space is drawn so that a selected
    // empty line shows black.
    if (c == '\n') {
        const bool selected = m_nSelStart < m_nSelEnd && start >= m_nSelStart && start < m_nSelEnd;
        const Colour old = dc.background_colour();
        if (selected) dc.set_background_colour(kBlack);
        dc.text_out(x, y, " ");
        dc.set_background_colour(old);
        return true;
    }
    PiecesOut(dc, x, y, start, end, tabOrigin, kBlack);
    return true;
}

void CTextEditView::DrawArrow(platform::DeviceContext& dc, const Box& rect) {
    // The gutter is drawn only when the clip reaches into the margin.
    if (rect.left >= m_nLeftMargin) return;
    dc.fill_rect({0, 0, m_nLeftMargin, std::max(ClientSize().cy, rect.bottom)}, kGutterColour);
    const int y = (m_nArrowLine - m_nFirstLine) * m_unitSize.cy;
    // The arrow marks m_nArrowLine and is cut to 20 px and to one cell.
    if (y >= 0 && y < rect.bottom)
        dc.transparent_blit(0, y, std::min(20, m_nLeftMargin), std::min(20, m_unitSize.cy), *m_arrow, 0, 0, kWhite);
}

void CTextEditView::InvalidateLine(int line) { InvalidateLine(line, line); }

void CTextEditView::InvalidateLine(int first, int last) {
    if (first > last) std::swap(first, last);
    const int ch = m_unitSize.cy;
    // Only the text area right of the gutter is invalidated, rows first to last counted from the
    // first visible line.
    update(m_nLeftMargin, (first - m_nFirstLine) * ch, ClientSize().cx - m_nLeftMargin, (last - first + 1) * ch);
}

void CTextEditView::InvalidateAll() { update(); }

// ---- Caret and selection ----

void CTextEditView::Place() {
    m_ptCaret = GetCaretPos(m_nLeftMargin);
    set_caret_pos({m_ptCaret.x, m_ptCaret.y});
    ShowCaretIfRight();
}

void CTextEditView::ShowCaretIfRight() {
    // The caret is hidden while it is scrolled left under the gutter.
    if (m_bHasFocus) show_caret(m_ptCaret.x >= m_nLeftMargin);
}

void CTextEditView::Collapse(int pos) { m_nSelStart = m_nSelEnd = m_nCaret = pos; }

void CTextEditView::SetSelection(int a, int b) {
    if (a >= b) {
        m_nSelStart = b;
        m_nSelEnd = a;
    } else {
        m_nSelStart = a;
        m_nSelEnd = b;
    }
    // The caret goes to b, the second argument, even when b is before a.
    m_nCaret = b;
    m_nCaretColumn = b - LineStart(b);
    Place();
    InvalidateAll();
}

// Positions 0 .. the end of the text are accepted (the start of the text included, so that
// undoing an edit at offset 0 puts the caret there).
void CTextEditView::SetCurrentPosition(int pos) {
    // A position out of range is ignored without moving the caret.
    if (pos < 0 || pos >= doc_.GetLength()) return;
    m_nCaret = pos;
    AutoScrollToCaret();
}

void CTextEditView::focusInEvent(QFocusEvent* e) {
    CEditScrollView::focusInEvent(e);
    m_bHasFocus = true;
    // The caret exists only while the view has focus; focusOutEvent destroys it.
    create_caret(2, m_unitSize.cy);
    set_caret_pos({m_ptCaret.x, m_ptCaret.y});
    show_caret(true);
}

void CTextEditView::focusOutEvent(QFocusEvent* e) {
    CEditScrollView::focusOutEvent(e);
    show_caret(false);
    m_bHasFocus = false;
    destroy_caret();
}

// ---- Scrolling ----

// Moves the first line and column by whole cells and repaints.
void CTextEditView::ScrollBy(int dLines, int dCols) {
    // Only 0 bounds the values here; CalcScrollSize clamps them from above.
    m_nFirstLine = std::max(0, m_nFirstLine + dLines);
    m_nFirstColumn = std::max(0, m_nFirstColumn + dCols);
    SetHorzThumb(m_nFirstColumn);
    SetVertThumb(m_nFirstLine);
    UpdateColors();
    InvalidateAll();
}

namespace {
struct Shift {
    int lines = 0, cols = 0;
};
}  // namespace

bool CTextEditView::ScrollToCaret() {
    const int ch = m_unitSize.cy, cw = m_unitSize.cx;
    const platform::Size c = ClientSize();
    const int rows = std::max(1, c.cy / ch);
    const int line = doc_.OffsetToLine(m_nCaret);
    Shift s;
    if (line >= m_nFirstLine + rows) s.lines = line - rows + 1 - m_nFirstLine;
    else if (line < m_nFirstLine) s.lines = line - m_nFirstLine;
    const Point p = TextPositionToScreenCoord(m_nCaret);
    const int caretCol = (p.x - m_nLeftMargin) / cw + m_nFirstColumn;
    const int visible = std::max(1, (c.cx - m_nLeftMargin) / cw);
    // Worked example: 50 visible columns, first 0, caret column 60, 4 columns ahead: 60 + 4 + 1 -
    // 50 = 15, leaving columns 61 to 64 visible after the caret.
    if (p.x + cw > c.cx) s.cols = caretCol + m_nScrollAhead + 1 - visible - m_nFirstColumn;
    else if (p.x < m_nLeftMargin) s.cols = caretCol - m_nFirstColumn;
    if (s.lines || s.cols) ScrollBy(s.lines, s.cols);
    Place();
    return s.lines || s.cols;
}

void CTextEditView::AutoScrollToCaret() {
    // ScrollBy already invalidates, so only an unscrolled view repaints here.
    if (!ScrollToCaret()) repaint();
}

bool CTextEditView::ScrollToSelection() {
    const int caret = m_nCaret;
    // The caret is moved to the selection end only so that ScrollToCaret can be reused; it is
    // restored and placed again afterwards.
    m_nCaret = m_nSelEnd;
    const bool moved = ScrollToCaret();
    m_nCaret = caret;
    Place();
    return moved;
}

void CTextEditView::ScrollToPosition(int rows) {
    const int line = doc_.OffsetToLine(m_nCaret);
    ScrollBy(std::max(0, line - rows) - m_nFirstLine, 0);
    ScrollToCaret();
}

// Out of view, the text moves by as many lines as the caret did, so it keeps its row.
Point CTextEditView::ScrollToCurrent(int pos, bool setBars) {
    const int oldLine = doc_.OffsetToLine(m_nCaret);
    const int rows = std::max(1, ClientSize().cy / m_unitSize.cy);
    const int line = doc_.OffsetToLine(pos);
    m_nCaret = pos;
    if (line >= m_nFirstLine + rows || line < m_nFirstLine) ScrollBy(line - oldLine, 0);
    ScrollToCaret();
    if (setBars) {
        SetHorzThumb(m_nFirstColumn);
        SetVertThumb(m_nFirstLine);
    }
    return {m_nFirstColumn, m_nFirstLine};
}

void CTextEditView::OnHScroll(ScrollAction action, int pos) {
    switch (action) {
    case ScrollAction::LineUp:
        if (m_nFirstColumn > 0) ScrollBy(0, -1);
        break;
    case ScrollAction::LineDown:
        // The step right is bounded by the widest line, not by the bar's maximum; page actions do
        // nothing horizontally.
        if (m_nFirstColumn < doc_.GetTotalWidth().cx) ScrollBy(0, 1);
        break;
    case ScrollAction::Thumb:
        if (pos != m_nFirstColumn) ScrollBy(0, pos - m_nFirstColumn);
        break;
    default: break;
    }
    // The bar has already moved its own slider, so it is reset to the column the view really
    // shows.
    SetHorzThumb(m_nFirstColumn);
    Place();
}

void CTextEditView::OnVScroll(ScrollAction action, int pos) {
    // The bar's maximum is the last line that can be first, the total less a page.
    const int lastFirst = VertBar()->maximum();
    switch (action) {
    case ScrollAction::LineUp:
        if (m_nFirstLine >= 1) ScrollBy(-1, 0);
        break;
    case ScrollAction::LineDown:
        if (m_nFirstLine < lastFirst) ScrollBy(1, 0);
        break;
    // Page actions go through the same paging as the keyboard.
    case ScrollAction::PageUp: KeyPage(kKeyPrior, false); break;
    case ScrollAction::PageDown: KeyPage(kKeyNext, false); break;
    case ScrollAction::Thumb:
        if (pos != m_nFirstLine) ScrollBy(std::clamp(pos, 0, lastFirst) - m_nFirstLine, 0);
        break;
    }
    UpdateColors();
    SetVertThumb(m_nFirstLine);
    Place();
}

// ---- Mouse ----

void CTextEditView::mousePressEvent(QMouseEvent* e) {
    // Buttons other than the left one go to the base class.
    if (e->button() != Qt::LeftButton) return CEditScrollView::mousePressEvent(e);
    m_bMouseDown = true;
    m_bMouseMoved = false;
    const int pos = SelectionPoint({e->position().toPoint().x(), e->position().toPoint().y()});
    m_nAnchor = pos;
    m_nLastMove = pos;
    // Every click moves the caret, also one at the place of the previous click.
    Collapse(pos);
    m_nCaretColumn = pos - LineStart(pos);
    InvalidateAll();
    Place();
    m_nLastClick = pos;
    // A later search starts from the click.
    m_nSearchPos = m_nCaret;
}

void CTextEditView::mouseReleaseEvent(QMouseEvent* e) {
    m_bMouseDown = m_bMouseMoved = false;
    if (m_bAutoScroll) {
        // Releasing the button ends any auto-scroll.
        kill_timer(kAutoScrollTimer);
        m_bAutoScroll = false;
    }
    CEditScrollView::mouseReleaseEvent(e);
}

void CTextEditView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint q = e->position().toPoint();
    // The pointer is recorded even when not dragging; AutoScroll reads it on each tick.
    m_ptLastMouse = {q.x(), q.y()};
    m_bMouseMoved = true;
    if (!m_bMouseDown) return;
    const platform::Size c = ClientSize();
    // Outside the client area, over the bars included, the timer starts once, and each tick of
    // AutoScroll updates the selection.
    const bool inside = q.x() >= 0 && q.y() >= 0 && q.x() < c.cx && q.y() < c.cy;
    if (!inside) {
        if (!m_bAutoScroll) {
            set_timer(kAutoScrollTimer, kAutoScrollMs);
            m_bAutoScroll = true;
        }
        return;
    }
    if (m_bAutoScroll) {
        kill_timer(kAutoScrollTimer);
        m_bAutoScroll = false;
    }
    const int pos = SelectionPoint(m_ptLastMouse);
    // The view repaints only when the drag reaches a new position.
    if (pos != m_nLastMove) {
        m_nSelStart = std::min(m_nAnchor, pos);
        m_nSelEnd = std::max(m_nAnchor, pos);
        m_nCaret = pos;
        InvalidateAll();
        Place();
        m_nLastMove = pos;
    }
    m_nSearchPos = m_nCaret;
}

void CTextEditView::on_timer(int id) {
    if (id == kAutoScrollTimer) AutoScroll();
}

// While the pointer is outside the window the selection follows it line by line.
void CTextEditView::AutoScroll() {
    const platform::Size c = ClientSize();
    const Point q = m_ptLastMouse;
    // Back inside, mouseMoveEvent updates the selection instead.
    if (q.x >= 0 && q.y >= 0 && q.x < c.cx && q.y < c.cy) return;
    // The farther the pointer is outside, the larger the step: y -1 with 20 px lines maps to the
    // line above the first.
    const int pos = SelectionPoint(q);
    m_nSelStart = std::min(m_nAnchor, pos);
    m_nSelEnd = std::max(m_nAnchor, pos);
    SetCurrentPosition(pos);
    // The caret is set even where SetCurrentPosition rejected the position.
    m_nCaret = pos;
    UpdateColors();
    InvalidateAll();
    Place();
}

// The wheel moves the text as the vertical bar's thumb does.
void CTextEditView::wheelEvent(QWheelEvent* e) { QApplication::sendEvent(VertBar(), e); }

void CTextEditView::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint q = e->position().toPoint();
    const int pos = SelectionPoint({q.x(), q.y()});
    const int end = doc_.GetLength() - 1;
    // A run of non-blank bytes around the point is selected; on a blank or at the end the
    // selection is left as the press made it.
    if (pos >= 0 && pos < end && !is_blank(static_cast<unsigned char>(doc_.GetAt(pos)))) {
        int a = pos, b = pos;
        while (a > 0 && !is_blank(static_cast<unsigned char>(doc_.GetAt(a - 1)))) --a;
        while (b < end && !is_blank(static_cast<unsigned char>(doc_.GetAt(b)))) ++b;
        m_nSelStart = a;
        m_nSelEnd = b;
        m_nCaret = b;
        Place();
    }
    InvalidateAll();
    m_nSearchPos = m_nCaret;
}

}  // namespace varl::scribeview
