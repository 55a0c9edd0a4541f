// CStringEx: the whole text of an edited file in one contiguous, NUL-terminated byte block that
// grows in 64 KiB steps. Callers read and write the bytes in place. Positions are byte offsets;
// the length counts the terminating NUL (0 without a block, 1 for an empty text). Searches and
// case changes walk GBK characters, so a match never starts inside a double-byte character and
// a trail byte is never taken for a Latin letter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varl::scribekit {

class CStringEx {
public:
    static constexpr int kBlockStep = 65536;

    CStringEx() = default;
    virtual ~CStringEx() = default;
    CStringEx(const CStringEx&) = delete;
    CStringEx& operator=(const CStringEx&) = delete;

    // A block of `size` bytes; an object without text gets an empty text (length 1). The size
    // is raised to hold the current length.
    void SetBufferSize(int size);
    int GetBufferSize() const { return static_cast<int>(m_buffer.size()); }
    void ClearContents();
    int GetTextSize() const { return m_nLength; }
    void SetLength(int n);

    char* GetData() { return m_buffer.data(); }
    const char* GetData() const { return m_buffer.data(); }
    // The text bytes, terminating NUL excluded.
    std::string_view Text() const;
    int TextLength() const { return m_nLength > 0 ? m_nLength - 1 : 0; }

    void Insert(int pos, std::string_view text);
    void Insert(int pos, char c) { Insert(pos, std::string_view(&c, 1)); }
    // Removes count bytes at pos (count < 0 or too large: to the end of the text). The
    // terminating NUL is never removed.
    void Delete(int pos, int count);
    void Replace(int pos, int count, std::string_view text);
    void Append(std::string_view text);

    char GetAt(int pos) const { return m_buffer[pos]; }
    void SetAt(int pos, char c) { m_buffer[pos] = c; }

    void MakeUpper();
    void MakeLower();

    int Find(char c, int start = 0) const;
    int Find(std::string_view s, int start = 0) const;
    int FindNoCase(char c, int start = 0) const;
    int FindNoCase(std::string_view s, int start = 0) const;
    // Highest match at or before start (-1 or beyond the text: from the last character).
    int ReverseFind(std::string_view s, int start = -1) const;
    int ReverseFindNoCase(std::string_view s, int start = -1) const;
    int ReverseFindNoCase(char c, int start = -1) const { return ReverseFindNoCase(std::string_view(&c, 1), start); }
    // Replaces the first (or every) match; returns the number of replacements. A replacement is
    // never searched again. An empty find text replaces nothing.
    int FindReplace(std::string_view find, std::string_view repl, bool all);
    int FindReplaceNoCase(std::string_view find, std::string_view repl, bool all);

    std::string GetField(std::string_view delim, int index) const;
    std::string GetField(char delim, int index) const { return GetField(std::string_view(&delim, 1), index); }
    int GetFieldCount(std::string_view delim) const;
    int GetFieldCount(char delim) const { return GetFieldCount(std::string_view(&delim, 1)); }
    std::string GetDelimitedField(std::string_view open, std::string_view close, int index) const;

    // Selections of the text (terminating NUL never included).
    std::string Mid(int first, int count) const;
    std::string Mid(int first) const { return Mid(first, TextLength() - first); }
    std::string Left(int count) const;
    std::string Right(int count) const;

private:
    int FindImpl(std::string_view s, int start, bool noCase) const;
    int ReverseFindImpl(std::string_view s, int start, bool noCase) const;
    int FindReplaceImpl(std::string_view find, std::string_view repl, bool all, bool noCase);
    bool MatchAt(int pos, std::string_view s, bool noCase) const;
    void Grow(int added);

    std::vector<char> m_buffer;  // the block; its size is the block size
    int m_nLength = 0;
};

}  // namespace varl::scribekit
