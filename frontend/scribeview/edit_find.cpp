// Searching, the commands of the views, printing and the colour view's drawing.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <algorithm>

#include "common/gbk.h"
#include "frontend/scribekit/gbk_chars.h"
#include "frontend/scribeview/edit_view.h"
#include "frontend/scribeview/find_dialog.h"

namespace varl::scribeview {

namespace {

// The screen resolution that printouts map from.
using framework::kScreenPpi;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_word_edge(char c) { return c == ' ' || c == '\n' || c == '\t'; }

}  // namespace

// ---- Searching ----

// A search starts on a character boundary at or after `start`; an empty pattern finds nothing.
int CTextEditView::SearchString(int start, std::string_view pattern, bool matchCase) const {
    const int end = doc_.GetLength() - 1;
    if (pattern.empty() || start < 0 || start >= end) return -1;
    const int ls = doc_.GetLineOffset(doc_.OffsetToLine(start));
    const int b = scribekit::GbkCharStart(doc_.GetTextBuffer(), end, ls, start);
    if (b < start) start = b + scribekit::GbkCharSize(doc_.GetTextBuffer(b), end - b);
    return matchCase ? doc_.Text().Find(pattern, start) : doc_.Text().FindNoCase(pattern, start);
}

// Whole word: a blank, a line feed or a tab (or the text's edge) on both sides.
bool CTextEditView::IsStringWholeWord(int pos, int len) const {
    if (pos < 0) return false;
    const int end = doc_.GetLength() - 1;
    const bool before = pos == 0 || is_word_edge(doc_.GetAt(pos - 1));
    const bool after = pos + len >= end || is_word_edge(doc_.GetAt(pos + len));
    return before && after;
}

int CTextEditView::FindFrom(int start, const std::string& pattern, bool matchCase, bool wholeWord) {
    for (;;) {
        const int p = SearchString(start, pattern, matchCase);
        if (p < 0 || !wholeWord || IsStringWholeWord(p, static_cast<int>(pattern.size()))) return p;
        start = p + static_cast<int>(pattern.size());
    }
}

// Selects a match, the caret at its end, its line `rows` rows below the top.
void CTextEditView::ShowMatch(int pos, int len, int rows) {
    SetSelection(pos, pos + len);
    ScrollToPosition(rows);
    UpdateColors();
    Place();
    InvalidateLine(doc_.OffsetToLine(pos));
}

std::string CTextEditView::WordAtCaret(int* wordStart, int* wordEnd) const {
    const int end = doc_.GetLength() - 1;
    if (m_nSelStart < m_nSelEnd) {
        *wordStart = m_nSelStart;
        *wordEnd = m_nSelEnd;
        return doc_.Range(m_nSelStart, m_nSelEnd);
    }
    *wordStart = *wordEnd = m_nCaret;
    if (m_nCaret >= end || is_space(doc_.GetAt(m_nCaret))) return {};
    int a = m_nCaret, b = m_nCaret;
    while (a > 0 && !is_space(doc_.GetAt(a - 1))) --a;
    while (b < end && !is_space(doc_.GetAt(b))) ++b;
    *wordStart = a;
    *wordEnd = b;
    return doc_.Range(a, b);
}

void CTextEditView::OnEditFind() {
    int a, b;
    const std::string word = WordAtCaret(&a, &b);
    if (!word.empty()) m_strFind = word;
    InitFindReplace(true, m_strFind);
}

void CTextEditView::OnEditReplace() {
    int a, b;
    const std::string word = WordAtCaret(&a, &b);
    if (!word.empty()) m_strFind = word;
    if (m_nSelStart == m_nSelEnd) SetSelection(a, b);
    InitFindReplace(false, m_strFind);
}

void CTextEditView::InitFindReplace(bool findOnly, const std::string& findWhat) {
    if (m_pFindDialog) m_pFindDialog->close();
    m_pFindDialog = new CFindReplaceDialog(findOnly, findWhat, [this](const FindRequest& r) { OnFindReplace(r); }, this);
    m_pFindDialog->show();
    m_pFindDialog->raise();
    m_pFindDialog->activateWindow();
}

void CTextEditView::OnEditFindnext() {
    if (m_strFind.empty()) return;
    if (m_nSearchPos >= doc_.GetLength() - 1) m_nSearchPos = 0;
    const int p = SearchString(m_nSearchPos, m_strFind, false);
    if (p < 0) {
        m_nSearchPos = 0;
        return;
    }
    ShowMatch(p, static_cast<int>(m_strFind.size()), 4);
    m_nSearchPos = p + 1;
}

void CTextEditView::OnFindReplace(const FindRequest& r) {
    const bool matchCase = r.flags & FindRequest::MatchCase;
    const bool wholeWord = r.flags & FindRequest::WholeWord;
    if (r.flags & FindRequest::Closing) return;

    if (r.flags & FindRequest::ReplaceAll) {
        m_strFind = r.find;
        m_strReplace = r.replace;
        if (m_strFind.empty()) return;
        const int flen = static_cast<int>(m_strFind.size()), rlen = static_cast<int>(m_strReplace.size());
        auto group = std::make_unique<scribekit::CListUndoInfo>(scribekit::kUndoReplace);
        int pos = 0;
        for (int p; (p = FindFrom(pos, m_strFind, matchCase, wholeWord)) >= 0;) {
            // The group keeps the bytes that were there, whatever their letter case.
            group->Add(p, doc_.Range(p, p + flen), m_strReplace);
            doc_.ReplaceText(p, flen, m_strReplace);
            m_nSelStart = p;
            m_nSelEnd = m_nCaret = p + rlen;
            pos = p + rlen;
        }
        m_nSearchPos = m_nCaret;
        if (group->m_items.empty()) return;
        doc_.SetUndoInfo(std::move(group));
        doc_.set_modified(true);
        CalcScrollSize();
        ScrollToPosition(3);
        UpdateColors();
        InvalidateAll();
        return;
    }

    if (r.flags & FindRequest::Replace) {
        m_strFind = r.find;
        m_strReplace = r.replace;
        if (m_strFind.empty()) return;
        const int flen = static_cast<int>(m_strFind.size());
        // Only a selection that is a match of the find text is replaced.
        const bool selIsMatch = m_nSelEnd - m_nSelStart == flen &&
                                SearchString(m_nSelStart, m_strFind, matchCase) == m_nSelStart &&
                                (!wholeWord || IsStringWholeWord(m_nSelStart, flen));
        if (selIsMatch) {
            RecordReplace(m_nSelStart, doc_.Range(m_nSelStart, m_nSelEnd), m_strReplace);
            doc_.ReplaceText(m_nSelStart, flen, m_strReplace);
            Collapse(m_nSelStart + static_cast<int>(m_strReplace.size()));
            m_nSearchPos = m_nCaret;
            doc_.set_modified(true);
            CalcScrollSize();
            UpdateColors();
            InvalidateAll();
        }
        if (m_nSearchPos >= doc_.GetLength() - 1) m_nSearchPos = 0;
        const int p = FindFrom(m_nSearchPos, m_strFind, matchCase, wholeWord);
        if (p < 0) {
            m_nSearchPos = 0;
            InvalidateAll();
            return;
        }
        ShowMatch(p, flen, 4);
        m_nSearchPos = p;
        return;
    }

    // Find next; searching upwards is not offered by the editor.
    m_strFind = r.find;
    if (m_strFind.empty() || !(r.flags & FindRequest::Down)) return;
    if (m_nSearchPos >= doc_.GetLength() - 1) m_nSearchPos = 0;
    const int p = FindFrom(m_nSearchPos, m_strFind, matchCase, wholeWord);
    if (p < 0) {
        m_nSearchPos = 0;
        return;
    }
    ShowMatch(p, static_cast<int>(m_strFind.size()), 4);
    m_nSearchPos = p + 1;
}

bool CTextEditView::FindTitle(std::string_view title) {
    m_strFind = std::string(title);
    if (m_strFind.empty()) return false;
    const int pos = SearchString(0, m_strFind, false);
    if (pos < 0) return false;
    Collapse(pos);
    SetSelection(pos, pos);
    ScrollToPosition(4);
    m_nArrowLine = doc_.OffsetToLine(pos);
    UpdateColors();
    Place();
    InvalidateAll();
    return true;
}

// The chapter list's entry ("第一章 控制变量"): the heading word before its last blank is searched;
// a file without Chinese headings is searched for "Chapter <n>".
int CTextEditView::OnTitleFind(int chapterNumber, std::string_view title) {
    const std::size_t blank = title.rfind(' ');
    const std::string_view word = blank == std::string_view::npos ? std::string_view() : title.substr(0, blank);
    if (!FindTitle(word)) FindTitle("Chapter " + std::to_string(chapterNumber));
    return 0;
}

CFindReplaceDialog* CTextEditView::FindDialog() const { return m_pFindDialog.data(); }

std::int64_t CTextEditView::on_message(framework::Message m, const framework::MessageData& data) {
    if (m == framework::Message::FindTitle) return OnTitleFind(static_cast<int>(data.w), data.text);
    return 0;
}

// ---- Commands ----

namespace {
// The view's handler of command `id`, or nothing when the view does not take the command.
using EditHandler = void (CTextEditView::*)();
EditHandler edit_handler(int id) {
    switch (id) {
    case kCmdEditUndo: return &CTextEditView::OnEditUndo;
    case kCmdEditRedo: return &CTextEditView::OnEditRedo;
    case kCmdEditCopy: return &CTextEditView::OnEditCopy;
    case kCmdEditCut: return &CTextEditView::OnEditCut;
    case kCmdEditPaste: return &CTextEditView::OnEditPaste;
    case kCmdEditSelectAll: return &CTextEditView::OnEditSelectAll;
    case kCmdEditFind: return &CTextEditView::OnEditFind;
    case kCmdEditReplace: return &CTextEditView::OnEditReplace;
    case kCmdEditFindNext: return &CTextEditView::OnEditFindnext;
    case kCmdPrintDirect: return &CTextEditView::OnPrintDirect;
    default: return nullptr;
    }
}
}  // namespace

bool CTextEditView::on_command(int id) {
    const EditHandler handler = edit_handler(id);
    if (!handler) return false;
    (this->*handler)();
    return true;
}

bool CTextEditView::handles_command(int id) const { return edit_handler(id) != nullptr; }

// The print dialog and the preview are the host's (its printer set-up, its dialogs); the view
// prints at once on the default printer.
void CTextEditView::OnPrintDirect() {
    QPrinter printer(QPrinter::HighResolution);
    PrintTo(printer);
}

bool CTextEditView::on_update_command(int id, framework::CommandState& state) {
    switch (id) {
    case kCmdEditUndo: state.enabled = doc_.CanUndo(); return true;
    case kCmdEditRedo: state.enabled = doc_.CanRedo(); return true;
    case kCmdEditCopy:
    case kCmdEditCut: state.enabled = m_nSelStart < m_nSelEnd; return true;
    case kCmdEditPaste: {
        const QMimeData* d = QApplication::clipboard()->mimeData();
        state.enabled = d && d->hasText();
        return true;
    }
    case kCmdEditFind: state.enabled = doc_.GetLength() > 0; return true;
    case kCmdIndicatorOverwrite: state.enabled = m_bOverwrite; return true;
    default: return false;
    }
}

// ---- Printing ----

// Each page holds (page height in screen pixels) / (line height) - 1 rows. A line wider than the
// page from the gutter's width to its right edge continues on the rows below it, so that a
// printed file loses no text; the pages are laid out in rows.
void CTextEditView::PreparePrinting(QPrinter& printer) {
    const int dpi = std::max(1, printer.resolution());
    const QRect page = printer.pageLayout().paintRectPixels(dpi);
    const int screenHeight = kScreenPpi * page.height() / dpi;
    const int screenWidth = kScreenPpi * page.width() / dpi;
    m_nLinesPerPage = std::max(1, screenHeight / m_unitSize.cy - 1);
    const int columns = (screenWidth - m_nLeftMargin) / m_unitSize.cx;
    m_printRows.clear();
    for (int line = 0; line < doc_.GetLineCount(); ++line)
        for (std::string& row : scribekit::GbkWrapRows(doc_.GetLine(line), columns, scribekit::kTabWidth))
            m_printRows.push_back(std::move(row));
}

int CTextEditView::page_count() { return static_cast<int>(m_printRows.size()) / m_nLinesPerPage + 1; }

// Every row in black, whatever colours the view shows.
void CTextEditView::print_page(platform::DeviceContext& dc, int page) {
    const int first = (page - 1) * m_nLinesPerPage;
    const int last = std::min(first + m_nLinesPerPage, static_cast<int>(m_printRows.size()));
    dc.set_font(m_font);
    dc.set_text_colour(0x000000);
    dc.set_background_mode(platform::BackgroundMode::Transparent);
    for (int row = first; row < last; ++row)
        dc.text_out(m_nLeftMargin, (row - first) * m_unitSize.cy, m_printRows[static_cast<std::size_t>(row)]);
}

bool CTextEditView::PrintTo(QPrinter& printer) {
    return framework::print(*this, printer, kScreenPpi);
}

// ---- The colour view ----

CColorEditView::CColorEditView(CColorEditDoc& doc, QWidget* parent) : CTextEditView(doc, parent), cdoc_(doc) {}

// The visible lines are coloured before they are drawn.
void CColorEditView::DrawRectText(platform::DeviceContext& dc, const platform::Box& rect) {
    const int lines = cdoc_.GetLineCount();
    const int last = std::min(m_nFirstLine + ClientSize().cy / m_unitSize.cy, lines - 1);
    const int first = std::min(m_nFirstLine, lines - 1);
    const int start = cdoc_.GetLineOffset(first);
    const int end = std::min(cdoc_.GetLineOffset(last) + cdoc_.GetLineSize(last), cdoc_.GetLength() - 1);
    cdoc_.RenderWindow(start, end);
    m_bRenderPending = false;
    CTextEditView::DrawRectText(dc, rect);
}

bool CColorEditView::LineTextOut(platform::DeviceContext& dc, int x, int y, int start, int end, int tabOrigin,
                                 int line) {
    scribekit::CColorTable table;
    if (!cdoc_.GetLineColorTable(line, start, table) || table.GetColorCount() == 0) {
        // Nothing coloured here: an empty line shows its selection cell, other text is black.
        return CTextEditView::LineTextOut(dc, x, y, start, end, tabOrigin, line);
    }
    int from = start;
    for (int i = 0; i < table.GetColorCount() && from < end; ++i) {
        const int to = std::min(table.GetColorPos(i), end);
        if (to > from) x = PiecesOut(dc, x, y, from, to, tabOrigin, table.GetColor(i));
        from = std::max(from, table.GetColorPos(i));
    }
    if (from < end) PiecesOut(dc, x, y, from, end, tabOrigin, 0x000000);
    return true;
}

}  // namespace varl::scribeview
