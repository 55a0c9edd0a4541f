// Keyboard editing, typed and input-method characters, the clipboard, undo and redo.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>

#include "common/gbk.h"
#include "frontend/framework/status.h"
#include "frontend/scribekit/gbk_chars.h"
#include "frontend/scribeview/edit_view.h"

namespace varl::scribeview {

namespace {

// Copies carry the raw GBK bytes under this format next to a UTF-8 text form, and a paste looks
// for it first so that the editor's own copies come back byte for byte.
constexpr const char* kGbkMime = "application/x-varl-gbk";

// Ctrl+Backspace and Ctrl+Delete treat only a blank or a line feed as the end of a word; tabs and
// other bytes count as part of the word.
bool is_word_stop(char c) { return c == ' ' || c == '\n'; }

// Maps the Qt keys that edit or move to the editor's key codes. Tab and Backtab both map to
// kKeyTab, since Shift is passed separately. 0 tells keyPressEvent that the key may carry text.
int virtual_key(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace: return kKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Shift: return kKeyShift;
    case Qt::Key_PageUp: return kKeyPrior;
    case Qt::Key_PageDown: return kKeyNext;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_Delete: return kKeyDelete;
    default: return 0;
    }
}

}  // namespace

// ---- Undo steps ----

void CTextEditView::RecordInsert(int pos, std::string_view text) {
    // Each Record call builds a one-item step and hands it to the document's history. Callers
    // record before they edit, because Range must still read the old bytes.
    auto step = std::make_unique<scribekit::CUndoInfo>();
    step->Add(scribekit::kUndoInsert, pos, text);
    doc_.SetUndoInfo(std::move(step));
}

// The removed bytes are kept so that undo can insert them again at `pos`.
void CTextEditView::RecordRemove(int pos, std::string_view text) {
    auto step = std::make_unique<scribekit::CUndoInfo>();
    step->Add(scribekit::kUndoRemove, pos, text);
    doc_.SetUndoInfo(std::move(step));
}

// Both the old and the new bytes are kept so that undo and redo can swap them at `pos`.
void CTextEditView::RecordReplace(int pos, std::string_view removed, std::string_view inserted) {
    auto step = std::make_unique<scribekit::CUndoInfo>();
    step->Add(scribekit::kUndoReplace, pos, removed, inserted);
    doc_.SetUndoInfo(std::move(step));
}

// After a change of the text: modified, new sizes, the caret in view, everything repainted.
void CTextEditView::AfterEdit() {
    // Typing, deleting and pasting always set the modified mark here. Undo and redo instead take
    // it from the history's IsClean.
    doc_.set_modified(true);
    CalcScrollSize();
    UpdateColors();
    ScrollToCaret();
    InvalidateAll();
    Place();
}

// ---- Qt events ----

bool CTextEditView::event(QEvent* e) {
    // Tab and Shift+Tab edit the text instead of moving the focus.
    if (e->type() == QEvent::KeyPress) {
        // Qt's widget event handling would use Tab and Backtab to move the focus before
        // keyPressEvent sees them, so they are passed on here and the event is reported as
        // handled.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return CEditScrollView::event(e);
}

void CTextEditView::keyPressEvent(QKeyEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Editing and moving keys go to OnKeyDown with their Shift and Ctrl state, whether or not the
    // key also carries text.
    if (const int vk = virtual_key(e->key())) {
        OnKeyDown(vk, shift, ctrl);
        return;
    }
    // A key with Alt (or Meta) is a command's or an access key, not text. AltGr's characters come
    // without these modifiers.
    const bool command_key = e->modifiers() & (Qt::AltModifier | Qt::MetaModifier);
    // Shortcuts and keys without text are left to the scroll view's own handling.
    if (ctrl || command_key || e->text().isEmpty()) {
        CEditScrollView::keyPressEvent(e);
        return;
    }
    // A character that GBK cannot hold makes the conversion fail, and the key is then dropped.
    // Each byte goes through OnChar, so a lead byte waits there for its trail byte.
    const auto bytes = try_utf8_to_gbk(e->text().toStdString());
    if (!bytes) return;
    for (unsigned char c : *bytes) OnChar(c);
}

void CTextEditView::inputMethodEvent(QInputMethodEvent* e) {
    // The committed text is split into GBK characters. For example, "中文A" gives 2 + 2 + 1 bytes,
    // which become two OnImeChar calls and one OnChar.
    const auto bytes = try_utf8_to_gbk(e->commitString().toStdString());
    if (bytes) {
        const std::string& b = *bytes;
        for (std::size_t i = 0; i < b.size();) {
            const int k = scribekit::GbkCharSize(b.data() + i, static_cast<int>(b.size() - i));
            if (k == 2) OnImeChar(static_cast<unsigned char>(b[i]), static_cast<unsigned char>(b[i + 1]));
            else OnChar(static_cast<unsigned char>(b[i]));
            i += k;
        }
    }
    // The event is accepted even when the conversion failed, so the commit is consumed either way.
    e->accept();
}

QVariant CTextEditView::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The caret's rectangle lets the input method place its candidate window at the caret.
    if (query == Qt::ImCursorRectangle) return caret_rect();
    if (query == Qt::ImEnabled) return true;
    return CEditScrollView::inputMethodQuery(query);
}

// ---- Typing ----

// A byte typed on the keyboard. A lead byte waits for its trail byte, so that a double-byte
// character always enters the text whole.
void CTextEditView::OnChar(unsigned char c) {
    // A waiting lead byte and this byte are typed together only if they form a two-byte character.
    // Otherwise the lead is dropped and `c` is handled as a new byte below.
    if (m_nPendingLead >= 0) {
        const char pair[2] = {static_cast<char>(m_nPendingLead), static_cast<char>(c)};
        m_nPendingLead = -1;
        if (scribekit::GbkCharSize(pair, 2) == 2) {
            TypeBytes(std::string_view(pair, 2));
            return;
        }
    }
    // Control bytes below 0x80 are ignored; Tab and Return reach the text through OnKeyDown
    // instead.
    if (c < 0x80 && !(c >= 0x20 && c < 0x7F)) return;
    // A byte in 0x81..0xFE is held as a lead byte until the next byte arrives.
    if (c >= 0x81 && c <= 0xFE) {
        m_nPendingLead = c;
        return;
    }
    const char b = static_cast<char>(c);
    TypeBytes(std::string_view(&b, 1));
}

void CTextEditView::OnImeChar(unsigned char lead, unsigned char trail) {
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    TypeBytes(std::string_view(pair, 2));
}

// One character (one or two bytes): over the character at the caret in overwrite mode (one
// character, whatever its size), over the selection, or inserted at the caret.
void CTextEditView::TypeBytes(std::string_view bytes) {
    // GetLength() - 1 is the last offset the caret can take, as Ctrl+End shows.
    const int end = doc_.GetLength() - 1;
    // Overwrite applies only without a selection and before a character on the line. It replaces
    // exactly one character, so typing 'a' over a two-byte character replaces 2 bytes with 1. At a
    // line feed or at the end, the byte is inserted instead.
    if (m_bOverwrite && m_nSelStart == m_nSelEnd && m_nCaret < end && doc_.GetAt(m_nCaret) != '\n') {
        const int n = NextChar(m_nCaret) - m_nCaret;
        RecordReplace(m_nCaret, doc_.Range(m_nCaret, m_nCaret + n), bytes);
        doc_.ReplaceText(m_nCaret, n, bytes);
        m_nCaret += static_cast<int>(bytes.size());
    } else if (m_nSelStart < m_nSelEnd) {
        RecordReplace(m_nSelStart, doc_.Range(m_nSelStart, m_nSelEnd), bytes);
        doc_.ReplaceText(m_nSelStart, m_nSelEnd - m_nSelStart, bytes);
        m_nCaret = m_nSelStart + static_cast<int>(bytes.size());
    } else {
        RecordInsert(m_nCaret, bytes);
        if (bytes.size() == 1) doc_.InsertChar(m_nCaret, bytes[0]);
        else doc_.InsertText(m_nCaret, bytes);
        m_nCaret += static_cast<int>(bytes.size());
    }
    Collapse(m_nCaret);
    // The kept column is a byte count from the line start, which Up, Down and the page keys later
    // pass to VerticalTarget.
    m_nCaretColumn = m_nCaret - LineStart(m_nCaret);
    AfterEdit();
    // A following Find Next starts from the new caret.
    m_nSearchPos = m_nCaret;
}

// Returns false, with nothing recorded, when there is no selection. It does not set the modified
// mark, so its callers do.
bool CTextEditView::ReplaceSelection(std::string_view text) {
    if (m_nSelStart >= m_nSelEnd) return false;
    RecordReplace(m_nSelStart, doc_.Range(m_nSelStart, m_nSelEnd), text);
    doc_.ReplaceText(m_nSelStart, m_nSelEnd - m_nSelStart, text);
    Collapse(m_nSelStart);
    CalcScrollSize();
    UpdateColors();
    Place();
    InvalidateAll();
    return true;
}

// Every CR is removed, so pasted text holds only '\n' line ends like the rest of the buffer.
void CTextEditView::StripCarriageReturns(std::string& text) { std::erase(text, '\r'); }

// ---- Keys ----

void CTextEditView::OnKeyDown(int key, bool shift, bool ctrl) {
    switch (key) {
    case kKeyBack: KeyBackspace(ctrl); break;
    case kKeyTab: KeyTab(shift); break;
    case kKeyReturn: KeyReturn(); break;
    // Shift pressed on its own fixes the anchor at the caret when nothing is selected, so that a
    // following Shift+arrow selects from there.
    case kKeyShift:
        if (m_nSelStart == m_nSelEnd) m_nAnchor = m_nCaret;
        break;
    case kKeyPrior:
    case kKeyNext: KeyPage(key, shift); break;
    case kKeyEnd:
    case kKeyHome: KeyEndHome(key, shift, ctrl); break;
    case kKeyLeft:
    case kKeyRight: KeyLeftRight(key, shift); break;
    case kKeyUp:
    case kKeyDown: KeyUpDown(key, shift); break;
    case kKeyInsert:
        m_bOverwrite = !m_bOverwrite;
        // The status bar is optional, so its overwrite indicator is updated only when one is
        // present.
        if (doc_.Services().status) doc_.Services().status->set_overwrite(m_bOverwrite);
        break;
    case kKeyDelete: KeyDelete(ctrl); break;
    default:
        Place();
        m_nSearchPos = m_nCaret;
        break;
    }
}

// Removes [from, to) as one undo step and collapses there.
void CTextEditView::RemoveRange(int from, int to) {
    // An empty range, such as Backspace at offset 0 with nothing selected, records no step and
    // changes nothing.
    if (from >= to) return;
    RecordRemove(from, doc_.Range(from, to));
    doc_.DeleteText(from, to - from);
    Collapse(from);
    m_nCaretColumn = m_nCaret - LineStart(m_nCaret);
    AfterEdit();
}

void CTextEditView::KeyBackspace(bool ctrl) {
    int from = m_nCaret, to = m_nCaret;
    if (m_nSelStart < m_nSelEnd) {
        from = m_nSelStart;
        to = m_nSelEnd;
    } else if (m_nCaret > 0) {
        const char c = doc_.GetAt(m_nCaret - 1);
        if (!ctrl || is_word_stop(c)) {
            // PrevChar steps back over a whole character, so a two-byte character is removed at
            // once.
            from = PrevChar(m_nCaret);
        } else {
            from = m_nCaret - 1;
            while (from > 0 && !is_word_stop(doc_.GetAt(from - 1))) --from;
            from = scribekit::GbkCharStart(doc_.GetTextBuffer(), doc_.GetLength() - 1, LineStart(from), from);
        }
    }
    RemoveRange(from, to);
}

void CTextEditView::KeyDelete(bool ctrl) {
    const int end = doc_.GetLength() - 1;
    int from = m_nCaret, to = m_nCaret;
    if (m_nSelStart < m_nSelEnd) {
        from = m_nSelStart;
        to = m_nSelEnd;
    } else {
        // With the caret at the last offset there is nothing after it to delete.
        if (m_nCaret + 1 > end) return;
        const char c = doc_.GetAt(m_nCaret);
        // Without Ctrl, or on a blank or line feed, one whole character is deleted. With Ctrl, the
        // deletion walks by whole characters up to the next blank or line feed.
        if (!ctrl || is_word_stop(c)) {
            to = NextChar(m_nCaret);
        } else {
            while (to < end && !is_word_stop(doc_.GetAt(to))) to = NextChar(to);
        }
    }
    RemoveRange(from, to);
}

void CTextEditView::KeyTab(bool shift) {
    // In insert mode a tab byte is inserted. In overwrite mode the caret only moves and the text
    // is left unchanged.
    if (!m_bOverwrite) {
        // Inserted at the caret; with Shift a selection grows over it.
        const char tab = '\t';
        RecordInsert(m_nCaret, std::string_view(&tab, 1));
        doc_.InsertChar(m_nCaret, tab);
        ++m_nCaret;
        if (shift && m_nSelStart < m_nSelEnd) ++m_nSelEnd;
        else Collapse(m_nCaret);
        AfterEdit();
    } else {
        // To the next multiple of four columns, never inside a character.
        const int line = doc_.OffsetToLine(m_nCaret);
        const int ls = doc_.GetLineOffset(line);
        const int lineEnd = ls + std::max(0, doc_.GetLineSize(line) - 1);
        int col = 0;
        // Columns count a tab as kTabWidth and every other byte as 1, so a two-byte character
        // counts 2. From column 5 the target is 8; from column 8 it is 12.
        for (int i = ls; i < m_nCaret; ++i) col += doc_.GetAt(i) == '\t' ? scribekit::kTabWidth : 1;
        const int target = (col / 4 + 1) * 4;
        int pos = m_nCaret;
        // The walk stops before the line's last byte. It may pass the target when a tab or a
        // two-byte character crosses it.
        while (col < target && pos < lineEnd) {
            col += doc_.GetAt(pos) == '\t' ? scribekit::kTabWidth : NextChar(pos) - pos;
            pos = NextChar(pos);
        }
        Collapse(pos);
        ScrollToCaret();
        Place();
    }
    m_nCaretColumn = m_nCaret - LineStart(m_nCaret);
}

void CTextEditView::KeyReturn() {
    if (!m_bOverwrite) {
        // Only a line feed is inserted, matching the '\n'-only buffer.
        RecordInsert(m_nCaret, "\n");
        doc_.InsertText(m_nCaret, "\n");
        Collapse(m_nCaret + 1);
        AfterEdit();
    } else {
        const int line = doc_.OffsetToLine(m_nCaret);
        // In overwrite mode Return moves to the next line's start without editing the text. On the
        // last line the caret stays where it is.
        if (line + 1 < doc_.GetLineCount()) Collapse(doc_.GetLineOffset(line + 1));
        CalcScrollSize();
        ScrollToCaret();
        InvalidateAll();
        Place();
    }
    m_nCaretColumn = 0;
}

// The offset in `line` at the kept caret column (before the line's end, never inside a
// character).
int CTextEditView::VerticalTarget(int line) const {
    // `last` is the offset of the line's final byte, normally its '\n'. Example: with a kept
    // column of 10 on "abc\n" (size 4, last 3), the result is ls + 3.
    const int ls = doc_.GetLineOffset(line);
    const int last = std::max(0, doc_.GetLineSize(line) - 1);
    const int col = m_nCaretColumn < last ? std::min(doc_.CalcCaretColumn(line, m_nCaretColumn), last) : last;
    return ls + col;
}

// Moves the caret to `target`: with Shift the selection runs from the anchor to it, otherwise
// the selection collapses there.
void CTextEditView::MoveCaret(int target, bool shift) {
    // A Shift move that starts without a selection anchors it at the old caret.
    if (shift) {
        if (m_nSelStart == m_nSelEnd) m_nAnchor = m_nCaret;
        m_nCaret = target;
        m_nSelStart = std::min(m_nAnchor, target);
        m_nSelEnd = std::max(m_nAnchor, target);
    } else {
        Collapse(target);
    }
    ScrollToCaret();
    UpdateColors();
    InvalidateAll();
    Place();
    m_nSearchPos = m_nCaret;
}

void CTextEditView::KeyPage(int key, bool shift) {
    const int line = doc_.OffsetToLine(m_nCaret);
    const int rows = std::max(1, ClientSize().cy / m_unitSize.cy);
    const int last = doc_.GetLineCount() - 1;
    if ((key == kKeyPrior && line == 0) || (key == kKeyNext && line >= last)) return;
    const int target = key == kKeyPrior ? std::max(0, line - rows) : std::min(last, line + rows);
    const int pos = VerticalTarget(target);
    if (shift) {
        MoveCaret(pos, true);
        return;
    }
    // The text moves with the caret, which keeps its row.
    const int moved = target - line;
    Collapse(pos);
    m_nFirstLine = std::clamp(m_nFirstLine + moved, 0, std::max(0, VertBar()->maximum()));
    SetVertThumb(m_nFirstLine);
    ScrollToCaret();
    UpdateColors();
    InvalidateAll();
    Place();
    m_nSearchPos = m_nCaret;
}

void CTextEditView::KeyEndHome(int key, bool shift, bool ctrl) {
    int target;
    const int line = doc_.OffsetToLine(m_nCaret);
    // With Ctrl the target is the text's start or its last offset. Otherwise it is the line's
    // start or the offset before its final byte.
    if (ctrl) {
        target = key == kKeyEnd ? doc_.GetLength() - 1 : 0;
    } else {
        const int ls = doc_.GetLineOffset(line);
        target = key == kKeyEnd ? ls + std::max(0, doc_.GetLineSize(line) - 1) : ls;
    }
    MoveCaret(target, shift);
    m_nCaretColumn = m_nCaret - LineStart(m_nCaret);
}

void CTextEditView::KeyLeftRight(int key, bool shift) {
    int target;
    if (key == kKeyLeft) {
        // At offset 0, Left does nothing unless a selection exists and Shift is up; in that case
        // the selection collapses to its start.
        if (m_nCaret <= 0 && (shift || m_nSelStart == m_nSelEnd)) return;
        target = !shift && m_nSelStart < m_nSelEnd ? m_nSelStart : PrevChar(m_nCaret);
    } else {
        const int end = doc_.GetLength() - 1;
        if (m_nCaret >= end && (shift || m_nSelStart == m_nSelEnd)) return;
        target = !shift && m_nSelStart < m_nSelEnd ? m_nSelEnd : NextChar(m_nCaret);
    }
    MoveCaret(target, shift);
    m_nCaretColumn = m_nCaret - LineStart(m_nCaret);
}

void CTextEditView::KeyUpDown(int key, bool shift) {
    const int line = doc_.OffsetToLine(m_nCaret);
    // On the first line Up, and on the last line Down, do nothing, and any selection is kept.
    if (key == kKeyUp ? line == 0 : line >= doc_.GetLineCount() - 1) return;
    if (!shift && m_nSelStart < m_nSelEnd) {
        // A selection collapses at its start (up) or its end (down).
        MoveCaret(key == kKeyUp ? m_nSelStart : m_nSelEnd, false);
        return;
    }
    const int target = key == kKeyUp ? line - 1 : line + 1;
    MoveCaret(VerticalTarget(target), shift);
}

// ---- Clipboard ----

void CTextEditView::OnEditCopy() {
    if (m_nSelStart >= m_nSelEnd) return;
    const std::string bytes = doc_.Range(m_nSelStart, m_nSelEnd);
    auto* data = new QMimeData;
    data->setData(kGbkMime, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // If the bytes do not convert from GBK, the text form is empty while the GBK form still
    // carries them.
    data->setText(QString::fromStdString(try_gbk_to_utf8(bytes).value_or(std::string())));
    QApplication::clipboard()->setMimeData(data);
}

void CTextEditView::OnEditCut() {
    if (m_nSelStart >= m_nSelEnd) return;
    OnEditCopy();
    // The cut is recorded as one replace step with empty new text. Since ReplaceSelection leaves
    // the modified mark alone, the cut sets it.
    ReplaceSelection("");
    doc_.set_modified(true);
}

// Our own copies come back byte for byte; other programs' text is converted to GBK (a text GBK
// cannot hold is not pasted).
void CTextEditView::OnEditPaste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return;
    std::string text;
    if (data->hasFormat(kGbkMime)) {
        const QByteArray raw = data->data(kGbkMime);
        text.assign(raw.constData(), static_cast<std::size_t>(raw.size()));
    } else if (data->hasText()) {
        const auto g = try_utf8_to_gbk(data->text().toStdString());
        if (!g) {
            if (doc_.Services().ui)
                doc_.Services().ui->message(gbk("粘贴"), gbk("剪贴板中的文字含有GBK无法表示的字符，没有粘贴。"),
                                            platform::ModalUi::Icon::Warning);
            return;
        }
        text = *g;
    } else {
        return;
    }
    // Text after the first NUL byte is dropped.
    text = text.substr(0, text.find('\0'));
    StripCarriageReturns(text);
    if (text.empty()) return;
    // A selection is replaced as one replace step; otherwise the text is inserted as one insert
    // step.
    if (m_nSelStart < m_nSelEnd) {
        ReplaceSelection(text);
    } else {
        RecordInsert(m_nCaret, text);
        doc_.InsertText(m_nCaret, text);
    }
    AfterEdit();
}

void CTextEditView::OnEditUndo() {
    // -1 means that there was no step to undo, so nothing is redrawn.
    if (doc_.Undo() == -1) return;
    // The modified mark follows the history's IsClean answer, so undoing back to that point clears
    // the mark.
    doc_.set_modified(!doc_.IsClean());
    // The document's line widths are recalculated before the view's scroll sizes, which depend on
    // them.
    doc_.RecalcScrollSize();
    CalcScrollSize();
    ScrollToCaret();
    UpdateColors();
    InvalidateAll();
}

void CTextEditView::OnEditRedo() {
    // Redo mirrors undo: -1 means no step to redo, and the modified mark again follows IsClean.
    if (doc_.Redo() == -1) return;
    doc_.set_modified(!doc_.IsClean());
    doc_.RecalcScrollSize();
    CalcScrollSize();
    ScrollToCaret();
    UpdateColors();
    InvalidateAll();
}

void CTextEditView::OnEditSelectAll() {
    m_nSelStart = 0;
    // The selection ends at the last caret offset, and the max keeps it at 0 for an empty text.
    // The caret itself is not moved.
    m_nSelEnd = std::max(0, doc_.GetLength() - 1);
    InvalidateAll();
}

}  // namespace varl::scribeview
