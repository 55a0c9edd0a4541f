// CLineText: a CStringEx with a table of line starts and the text's extent in character cells,
// shared by the plain and the colouring buffers. Lines end with a line feed; the last line ends
// at the terminating NUL. Every byte is one cell (a double-byte character two), a tab 4 cells.
#pragma once

#include <string>
#include <vector>

#include "frontend/scribekit/string_ex.h"

namespace varl::scribekit {

inline constexpr int kTabWidth = 4;

struct TextExtent {
    int cx = 0;  // widest line in cells
    int cy = 0;  // number of lines
};

class CLineText : public CStringEx {
public:
    CLineText() = default;

    // Rebuilds the line table and the extents from the whole text.
    void Reset(int = 0);
    // Extends the line table over bytes start .. end - 1 of a text being filled block by block;
    // `width` carries the running width of the unfinished line across calls.
    void CalcTextSize(long& start, long& end, int& width);
    int OffsetToLine(int offset) const;
    std::string GetLine(int line) const;
    int GetLineCount() const { return m_nLineCount; }
    int GetLineOffset(int line) const;
    int GetLineEndOffset(int line) const;
    int GetLineSize(int line) const;
    int GetLineWidth(int line) const;
    TextExtent GetTotalWidth() const { return {m_nMaxWidth, m_nHeight}; }
    void MoveLineOffset(int line, int delta);
    void AddLineOffset(int offset) { m_lineStarts.push_back(offset); }
    void RecalcLine(int pos);
    int GetLength() const { return GetTextSize(); }
    // The cell count reached by walking line `line` from its start, character by character,
    // until `column` cells are covered: column itself, or column + 1 when the last step crossed
    // a double-byte character (so no caret falls inside one); 0 when column < 1. Past the
    // line's end each cell is one step.
    int CalcCaretColumn(int line, int column) const;

protected:
    // One character typed at pos (not a line feed): the later line starts move by one.
    void InsertCharIncremental(int pos, char c);

private:
    void ScanBytes(int from, int to, int& width);
    void SetLineCount(int lines);

    std::vector<int> m_lineStarts{0};
    int m_nMaxWidth = 0;
    int m_nHeight = 1;
    int m_nAverageLineLength = 0;
    int m_nLineCount = 1;
};

// The plain text of a report.
class CBlackString : public CLineText {
public:
    CBlackString& Insert(int pos, std::string_view text);
    CBlackString& Insert(int pos, char c);
    CBlackString& Delete(int pos, int count);
    CBlackString& Replace(int pos, int count, std::string_view text);
    CBlackString& Replace(int pos, int count, char c) { return Replace(pos, count, std::string_view(&c, 1)); }
    CBlackString& Return(int pos) { return Insert(pos, std::string_view("\n", 1)); }
};

}  // namespace varl::scribekit
