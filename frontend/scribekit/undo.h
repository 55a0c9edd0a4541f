// CUndo: a bounded history of text edits that can be undone and redone. The text's owner (a
// document) supplies Insert, Delete and ScrollToCurrent; the views record each edit as a step
// (CUndoInfo, or CListUndoInfo for a group such as a replace-all). Positions are byte offsets.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varl::scribekit {

// Edit types: text inserted, text removed, text removed and another inserted at one position.
enum : int { kUndoInsert = 1, kUndoRemove = -1, kUndoReplace = 0 };

// One recorded edit: what was inserted and what was removed, and where.
struct CUndoListItem {
    int m_nInsertPos = 0;
    std::string m_insertText;
    int m_nRemovePos = 0;
    std::string m_removeText;
    int InsertLength() const { return static_cast<int>(m_insertText.size()); }
    int RemoveLength() const { return static_cast<int>(m_removeText.size()); }
};

class CAbstractUndoInfo {
public:
    virtual ~CAbstractUndoInfo() = default;
    virtual int IsListType() const = 0;
};

class CUndoInfo : public CAbstractUndoInfo {
public:
    int IsListType() const override { return 0; }
    // type kUndoRemove: text removed at pos; kUndoInsert: text inserted at pos.
    void Add(int type, int pos, std::string_view text);
    void Add(int pos, char ch) { Add(kUndoInsert, pos, std::string_view(&ch, 1)); }
    // Both texts at pos (typing over a selection, replacing a match).
    void Add(int type, int pos, std::string_view removed, std::string_view inserted);

    int m_nType = kUndoReplace;
    CUndoListItem m_edit;
};

// A group of edits of one type, each recorded after the earlier ones were made.
class CListUndoInfo : public CAbstractUndoInfo {
public:
    explicit CListUndoInfo(int type) : m_nType(type) {}
    int IsListType() const override { return 1; }
    void Add(int pos, std::string_view text);
    void Add(int pos, std::string_view removed, std::string_view inserted);

    int m_nType;
    std::vector<CUndoListItem> m_items;  // oldest first
};

class CUndo {
public:
    explicit CUndo(long levels = 8, long size = 32768) : m_nMaxSize(size), m_nLevels(levels) {}
    virtual ~CUndo() = default;
    CUndo(const CUndo&) = delete;
    CUndo& operator=(const CUndo&) = delete;

    // Records a step unless recording is suspended (then the step is dropped).
    void SetUndoInfo(std::unique_ptr<CAbstractUndoInfo> step);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    int Undo();
    int Redo();
    void Cancel();
    void DisableCheckPoint() { ++m_nCheckPoint; }
    void EnableCheckPoint() { if (m_nCheckPoint > 0) --m_nCheckPoint; }
    // Forgets every step (the text was replaced as a whole: old offsets mean nothing any more).
    void ClearUndoHistory();
    // The clean state is the text as its file holds it: marked after a read or a save, or marked
    // unreachable when the text was read with a change (a conversion). Undo and redo keep count,
    // so that undoing back to the text of the file makes it clean again; a new edit after undoing
    // past the clean state, or a step that falls out of the history, makes it unreachable.
    void MarkClean() { m_nCleanDistance = 0; }
    void MarkNeverClean() { m_nCleanDistance = kNeverClean; }
    bool IsClean() const { return m_nCleanDistance == 0; }
    int UndoCount() const { return static_cast<int>(m_undo.size()); }

protected:
    virtual void Insert(int pos, std::string_view text) = 0;
    virtual void Delete(int pos, int count) = 0;
    virtual void ScrollToCurrent(int pos) = 0;
    // Replaces count bytes at pos by text; an owner that can do it in one step overrides it.
    virtual void Replace(int pos, int count, std::string_view text) {
        Delete(pos, count);
        Insert(pos, text);
    }

private:
    void AddUndo(std::unique_ptr<CAbstractUndoInfo> step);
    int DoUndo(const CAbstractUndoInfo& step);
    int DoRedo(const CAbstractUndoInfo& step);
    // One item's edit taken back or made again; the position the caret goes to is returned (and
    // scrolled to when `scroll`: a group scrolls once, after its last item).
    int UndoItem(int type, const CUndoListItem& e, bool group, bool scroll);
    int RedoItem(int type, const CUndoListItem& e, bool scroll);

    std::deque<std::unique_ptr<CAbstractUndoInfo>> m_undo;  // newest at the front
    std::deque<std::unique_ptr<CAbstractUndoInfo>> m_redo;  // newest at the front
    void MoveFromClean(int steps);

    static constexpr int kNeverClean = -(1 << 30);
    long m_nMaxSize;
    long m_nLevels;
    int m_nCheckPoint = 0;
    // Undo steps from the text to its clean state (redo steps when negative), or kNeverClean.
    int m_nCleanDistance = 0;
};

}  // namespace varl::scribekit
