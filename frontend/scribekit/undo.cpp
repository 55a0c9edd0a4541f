#include "frontend/scribekit/undo.h"

namespace varl::scribekit {

void CUndoInfo::Add(int type, int pos, std::string_view text) {
    m_nType = type;
    if (type == kUndoRemove) {
        m_edit.m_nRemovePos = pos;
        m_edit.m_removeText.assign(text);
    } else if (type == kUndoInsert) {
        m_edit.m_nInsertPos = pos;
        m_edit.m_insertText.assign(text);
    }
}

void CUndoInfo::Add(int type, int pos, std::string_view removed, std::string_view inserted) {
    m_nType = type;
    m_edit = CUndoListItem{pos, std::string(inserted), pos, std::string(removed)};
}

void CListUndoInfo::Add(int pos, std::string_view text) {
    CUndoListItem item;
    if (m_nType == kUndoRemove) item = CUndoListItem{0, {}, pos, std::string(text)};
    else if (m_nType == kUndoInsert) item = CUndoListItem{pos, std::string(text), 0, {}};
    m_items.push_back(std::move(item));
}

void CListUndoInfo::Add(int pos, std::string_view removed, std::string_view inserted) {
    m_items.push_back(CUndoListItem{pos, std::string(inserted), pos, std::string(removed)});
}

void CUndo::SetUndoInfo(std::unique_ptr<CAbstractUndoInfo> step) {
    if (!step) return;
    if (m_nCheckPoint >= 1) {
        MarkNeverClean();  // the edit is made without a step that could take it back
        return;
    }
    // The clean state waiting among the redo steps goes with them.
    if (m_nCleanDistance < 0) MarkNeverClean();
    MoveFromClean(1);
    AddUndo(std::move(step));
    m_redo.clear();
}

void CUndo::MoveFromClean(int steps) {
    if (m_nCleanDistance != kNeverClean) m_nCleanDistance += steps;
}

// Keeps at most levels + 1 steps: the oldest is dropped when the list already holds more than
// `levels`.
void CUndo::AddUndo(std::unique_ptr<CAbstractUndoInfo> step) {
    if (static_cast<long>(m_undo.size()) > m_nLevels) m_undo.pop_back();
    m_undo.push_front(std::move(step));
    if (m_nCleanDistance > static_cast<int>(m_undo.size())) MarkNeverClean();
}

int CUndo::Undo() {
    if (m_undo.empty()) return -1;
    m_redo.push_front(std::move(m_undo.front()));
    m_undo.pop_front();
    MoveFromClean(-1);
    return DoUndo(*m_redo.front());
}

int CUndo::Redo() {
    if (m_redo.empty()) return -1;
    auto step = std::move(m_redo.front());
    m_redo.pop_front();
    const CAbstractUndoInfo& ref = *step;
    MoveFromClean(1);
    AddUndo(std::move(step));
    return DoRedo(ref);
}

void CUndo::Cancel() {
    if (m_undo.empty()) return;
    MarkNeverClean();  // the text leaves the history's track
    DoUndo(*m_undo.front());
}

void CUndo::ClearUndoHistory() {
    m_undo.clear();
    m_redo.clear();
    if (!IsClean()) MarkNeverClean();
}

int CUndo::UndoItem(int type, const CUndoListItem& e, bool group, bool scroll) {
    int at = -1;
    if (type == kUndoInsert) {
        Delete(e.m_nInsertPos, e.InsertLength());
        at = group ? e.m_nInsertPos + e.InsertLength() : e.m_nInsertPos;
    } else {
        if (type == kUndoReplace && e.m_nInsertPos == e.m_nRemovePos)
            Replace(e.m_nInsertPos, e.InsertLength(), e.m_removeText);
        else {
            if (type == kUndoReplace) Delete(e.m_nInsertPos, e.InsertLength());
            Insert(e.m_nRemovePos, e.m_removeText);
        }
        at = e.m_nRemovePos + e.RemoveLength();
    }
    if (scroll) ScrollToCurrent(at);
    return at;
}

int CUndo::RedoItem(int type, const CUndoListItem& e, bool scroll) {
    int at = -1;
    if (type == kUndoInsert) {
        Insert(e.m_nInsertPos, e.m_insertText);
        at = e.m_nInsertPos;
    } else if (type == kUndoRemove) {
        Delete(e.m_nRemovePos, e.RemoveLength());
        at = e.m_nRemovePos;
    } else {
        if (e.m_nInsertPos == e.m_nRemovePos)
            Replace(e.m_nRemovePos, e.RemoveLength(), e.m_insertText);
        else {
            Delete(e.m_nRemovePos, e.RemoveLength());
            Insert(e.m_nInsertPos, e.m_insertText);
        }
        at = e.m_nInsertPos + e.InsertLength();
    }
    if (scroll) ScrollToCurrent(at);
    return at;
}

// A group is undone newest item first and redone oldest first: each item's positions are those
// of the text when it was recorded. The view follows once, to where the last item leaves the
// caret: scrolling after each of thousands of items would redo the layout thousands of times.
int CUndo::DoUndo(const CAbstractUndoInfo& step) {
    if (!step.IsListType()) {
        const auto& s = static_cast<const CUndoInfo&>(step);
        return UndoItem(s.m_nType, s.m_edit, false, true);
    }
    const auto& g = static_cast<const CListUndoInfo&>(step);
    int at = -1;
    for (auto it = g.m_items.rbegin(); it != g.m_items.rend(); ++it) at = UndoItem(g.m_nType, *it, true, false);
    if (!g.m_items.empty()) ScrollToCurrent(at);
    return at;
}

int CUndo::DoRedo(const CAbstractUndoInfo& step) {
    if (!step.IsListType()) {
        const auto& s = static_cast<const CUndoInfo&>(step);
        return RedoItem(s.m_nType, s.m_edit, true);
    }
    const auto& g = static_cast<const CListUndoInfo&>(step);
    int at = -1;
    for (const auto& item : g.m_items) at = RedoItem(g.m_nType, item, false);
    if (!g.m_items.empty()) ScrollToCurrent(at);
    return at;
}

}  // namespace varl::scribekit
