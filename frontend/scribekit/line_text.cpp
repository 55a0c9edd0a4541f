#include "frontend/scribekit/line_text.h"

#include <algorithm>

#include "frontend/scribekit/gbk_chars.h"

namespace varl::scribekit {

// Scans bytes from .. to - 1: a line feed starts a line and closes the running width.
void CLineText::ScanBytes(int from, int to, int& width) {
    const char* t = GetData();
    for (int i = from; i < to; ++i) {
        if (t[i] == '\n') {
            m_lineStarts.push_back(i + 1);
            m_nMaxWidth = std::max(m_nMaxWidth, width);
            width = 0;
        } else {
            width += t[i] == '\t' ? kTabWidth : 1;
        }
    }
    // The last line's width counts too, so that the widest line is always reachable.
    m_nMaxWidth = std::max(m_nMaxWidth, width);
}

void CLineText::SetLineCount(int lines) {
    m_nLineCount = m_nHeight = lines;
    m_nAverageLineLength = GetTextSize() / lines;
}

void CLineText::Reset(int) {
    m_lineStarts.assign(1, 0);
    m_nMaxWidth = 0;
    int width = 0;
    ScanBytes(0, TextLength(), width);
    SetLineCount(static_cast<int>(m_lineStarts.size()));
}

void CLineText::CalcTextSize(long& start, long& end, int& width) {
    ScanBytes(static_cast<int>(start), static_cast<int>(end), width);
    SetLength(static_cast<int>(end));
    start = end;
    SetLineCount(static_cast<int>(m_lineStarts.size()));
}

int CLineText::OffsetToLine(int offset) const {
    if (offset < 1) return 0;
    const int lines = m_nLineCount;
    int g = m_nAverageLineLength > 0 ? offset / m_nAverageLineLength : 0;
    g = std::min(g, lines - 1);
    if (offset < m_lineStarts[g]) {
        for (int k = g - 1; k >= 0; --k)
            if (m_lineStarts[k] <= offset) return k;
        return 0;
    }
    for (int k = g + 1; k < lines; ++k)
        if (offset < m_lineStarts[k]) return k - 1;
    return lines - 1;
}

int CLineText::GetLineOffset(int line) const {
    if (line < 0) return 0;
    if (line >= m_nLineCount) return GetTextSize();
    return m_lineStarts[line];
}

int CLineText::GetLineEndOffset(int line) const {
    if (line + 1 >= m_nLineCount) return GetTextSize();
    return m_lineStarts[line + 1] - 1;
}

int CLineText::GetLineSize(int line) const {
    if (line < 0 || line >= m_nLineCount) return 0;
    if (line + 1 >= m_nLineCount) return GetTextSize() - m_lineStarts[line];
    return m_lineStarts[line + 1] - m_lineStarts[line];
}

int CLineText::GetLineWidth(int line) const {
    const int n = GetLineSize(line) - 1;
    if (n <= 0) return 0;
    const char* t = GetData() + m_lineStarts[line];
    return n + (kTabWidth - 1) * static_cast<int>(std::count(t, t + n, '\t'));
}

std::string CLineText::GetLine(int line) const {
    if (line < 0 || line >= m_nLineCount) return {};
    const int n = GetLineSize(line) - 1;
    return std::string(GetData() + m_lineStarts[line], std::max(n, 0));
}

int CLineText::CalcCaretColumn(int line, int column) const {
    if (column < 1 || line < 0 || line >= m_nLineCount) return 0;
    const int start = m_lineStarts[line];
    const int end = start + std::max(GetLineSize(line) - 1, 0);
    int cells = 0;
    for (int i = start; cells < column;) {
        const int k = i < end ? GbkCharSize(GetData() + i, end - i) : 1;
        cells += k;
        i += k;
    }
    return cells;
}

void CLineText::MoveLineOffset(int line, int delta) {
    for (int k = std::max(line, 0); k < m_nLineCount; ++k) m_lineStarts[k] += delta;
}

void CLineText::RecalcLine(int pos) {
    const int L = OffsetToLine(pos);
    m_lineStarts.resize(L + 1);
    int width = 0;
    ScanBytes(std::max(pos, m_lineStarts[L]), TextLength(), width);
    SetLineCount(static_cast<int>(m_lineStarts.size()));
}

void CLineText::InsertCharIncremental(int pos, char c) {
    const int L = OffsetToLine(pos);
    CStringEx::Insert(pos, c);
    MoveLineOffset(L + 1, 1);
    m_nMaxWidth = std::max(m_nMaxWidth, GetLineWidth(L));
}

CBlackString& CBlackString::Insert(int pos, std::string_view text) {
    CStringEx::Insert(pos, text);
    Reset();
    return *this;
}

CBlackString& CBlackString::Insert(int pos, char c) {
    if (c == '\n') return Return(pos);
    InsertCharIncremental(pos, c);
    return *this;
}

CBlackString& CBlackString::Delete(int pos, int count) {
    CStringEx::Delete(pos, count);
    Reset();
    return *this;
}

CBlackString& CBlackString::Replace(int pos, int count, std::string_view text) {
    CStringEx::Replace(pos, count, text);
    Reset();
    return *this;
}

}  // namespace varl::scribekit
