/*
 * Keeps the text in one vector whose size is the block size, with the text and its NUL counted in
 * m_nLength. Insert, Delete and Append keep the NUL last and enlarge the block through Grow;
 * Replace and the find-and-replace loops are built on Delete and Insert. Searches step by GBK
 * character size from their start, and MatchAt tests one candidate position, folding ASCII case
 * when asked. Field and substring helpers read the text through Text or TextLength and never
 * include the NUL.
 */
#include "frontend/scribekit/string_ex.h"

#include <algorithm>
#include <cstring>

#include "frontend/scribekit/gbk_chars.h"

namespace varl::scribekit {

namespace {
// Folds only A-Z; double-byte characters are compared exactly instead.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}  // namespace

void CStringEx::SetBufferSize(int size) {
    // The floor of length + 1 keeps the text, its NUL and one spare byte; without text the block
    // is zero-filled and the length becomes 1, an empty text.
    if (size < m_nLength + 1) size = m_nLength + 1;
    if (m_nLength == 0) {
        m_buffer.assign(size, '\0');
        m_nLength = 1;
        return;
    }
    m_buffer.resize(size, '\0');
}

void CStringEx::ClearContents() {
    // Swapping with an empty vector releases the memory; length 0 then means no block.
    std::vector<char>().swap(m_buffer);
    m_nLength = 0;
}

void CStringEx::SetLength(int n) {
    if (n < 0) n = 0;
    // Only grows; bytes between the old and new length are left as they are.
    if (n >= GetBufferSize()) Grow(n - m_nLength);
    m_nLength = n;
}

std::string_view CStringEx::Text() const { return std::string_view(m_buffer.data(), TextLength()); }

// Growth: the block grows by whole 64 KiB steps sized to the added bytes.
void CStringEx::Grow(int added) {
    if (added < 0) added = 0;
    // Example: added 10 gives one step of 65536 and added 70000 two, 131072; even 0 adds a full
    // step, so after the caller's check the new block is larger than old + added.
    const int step = (added / kBlockStep + 1) * kBlockStep;
    m_buffer.resize(m_buffer.size() + step, '\0');
}

void CStringEx::Insert(int pos, std::string_view text) {
    const int n = static_cast<int>(text.size());
    if (n == 0) return;
    // An object without a block first gets an empty text, so old is at least 1 below.
    if (m_nLength == 0) SetBufferSize(kBlockStep);
    const int old = m_nLength;
    // Example: "ab" (length 3) with Insert(5, "X") clamps pos to 2; the memmove of old - pos bytes
    // carries the NUL to 3, giving "abX" with length 4.
    pos = std::clamp(pos, 0, old - 1);  // at most the terminating NUL's position (appends)
    if (old + n >= GetBufferSize()) Grow(n);
    std::memmove(m_buffer.data() + pos + n, m_buffer.data() + pos, old - pos);
    std::memcpy(m_buffer.data() + pos, text.data(), n);
    m_nLength = old + n;
}

void CStringEx::Delete(int pos, int count) {
    const int textLen = TextLength();
    if (pos < 0 || pos >= textLen) return;
    if (count < 0 || count > textLen - pos) count = textLen - pos;
    // The move covers the rest of the text plus its NUL, and the freed tail is zeroed: "abcd"
    // (length 5) with Delete(1, 2) leaves "ad" and length 3.
    std::memmove(m_buffer.data() + pos, m_buffer.data() + pos + count, m_nLength - pos - count);
    m_nLength -= count;
    std::memset(m_buffer.data() + m_nLength, 0, count);
}

void CStringEx::Replace(int pos, int count, std::string_view text) {
    // When pos lies past the text nothing is removed and Insert's clamp appends the text.
    Delete(pos, count);
    Insert(pos, text);
}

void CStringEx::Append(std::string_view text) {
    if (m_nLength == 0) SetBufferSize(kBlockStep);
    Insert(m_nLength - 1, text);
}

void CStringEx::MakeUpper() { GbkUpperAscii(m_buffer.data(), TextLength()); }
void CStringEx::MakeLower() { GbkLowerAscii(m_buffer.data(), TextLength()); }

// Compares s with the text at pos character by character: Latin letters of single-byte
// characters without regard to case when noCase, double-byte characters exactly.
bool CStringEx::MatchAt(int pos, std::string_view s, bool noCase) const {
    const int end = TextLength();
    const char* t = m_buffer.data();
    int i = 0;
    while (i < static_cast<int>(s.size())) {
        if (pos + i >= end) return false;
        // Character sizes must agree at each step, so a single byte in s never matches half of a
        // double-byte character.
        const int k = GbkCharSize(t + pos + i, end - pos - i);
        const int ks = GbkCharSize(s.data() + i, static_cast<int>(s.size()) - i);
        if (k != ks) return false;
        if (k == 1) {
            if (noCase ? lower(t[pos + i]) != lower(s[i]) : t[pos + i] != s[i]) return false;
        } else if (t[pos + i] != s[i] || t[pos + i + 1] != s[i + 1]) {
            return false;
        }
        i += k;
    }
    return true;
}

int CStringEx::FindImpl(std::string_view s, int start, bool noCase) const {
    const int end = TextLength();
    if (s.empty() || start < 0) return -1;
    const char* t = m_buffer.data();
    // Candidates are character starts counted from start, and the scan ends once s no longer fits.
    for (int i = start; i + static_cast<int>(s.size()) <= end; i += GbkCharSize(t + i, end - i))
        if (MatchAt(i, s, noCase)) return i;
    return -1;
}

int CStringEx::Find(char c, int start) const { return FindImpl(std::string_view(&c, 1), start, false); }
int CStringEx::Find(std::string_view s, int start) const { return FindImpl(s, start, false); }
int CStringEx::FindNoCase(char c, int start) const { return FindImpl(std::string_view(&c, 1), start, true); }
int CStringEx::FindNoCase(std::string_view s, int start) const { return FindImpl(s, start, true); }

int CStringEx::ReverseFindImpl(std::string_view s, int start, bool noCase) const {
    const int end = TextLength();
    if (s.empty() || end < 1) return -1;
    if (start < 0 || start >= end) start = end - 1;
    const char* t = m_buffer.data();
    int found = -1;
    // Character starts can only be found walking forward, so the scan runs from 0 and keeps the
    // last hit at or before start; that match may extend past start.
    for (int i = 0; i <= start; i += GbkCharSize(t + i, end - i))
        if (MatchAt(i, s, noCase)) found = i;
    return found;
}

int CStringEx::ReverseFind(std::string_view s, int start) const { return ReverseFindImpl(s, start, false); }
int CStringEx::ReverseFindNoCase(std::string_view s, int start) const { return ReverseFindImpl(s, start, true); }

int CStringEx::FindReplaceImpl(std::string_view find, std::string_view repl, bool all, bool noCase) {
    int count = 0;
    // The next search starts after the inserted replacement: "a" to "aa" in "aXa" gives "aaXa",
    // then a search from 2 finds the 'a' at 3, giving "aaXaa" and a count of 2.
    for (int p = FindImpl(find, 0, noCase); p >= 0; p = FindImpl(find, p + int(repl.size()), noCase)) {
        Replace(p, static_cast<int>(find.size()), repl);
        ++count;
        if (!all) break;
    }
    return count;
}

int CStringEx::FindReplace(std::string_view find, std::string_view repl, bool all) {
    return FindReplaceImpl(find, repl, all, false);
}
int CStringEx::FindReplaceNoCase(std::string_view find, std::string_view repl, bool all) {
    return FindReplaceImpl(find, repl, all, true);
}

std::string CStringEx::GetField(std::string_view delim, int index) const {
    const std::string_view text = Text();
    if (index < 0 || delim.empty()) return {};
    std::size_t pos = 0;
    std::string_view field;
    // Empty fields count: "a,,b" split at "," has field 1 empty. After the last field pos is set
    // past the end, so a larger index returns empty.
    for (int k = 0; k <= index; ++k) {
        if (pos > text.size()) return {};
        const std::size_t d = text.find(delim, pos);
        if (d == std::string_view::npos) {
            field = text.substr(pos);
            pos = text.size() + 1;
        } else {
            field = text.substr(pos, d - pos);
            pos = d + delim.size();
        }
    }
    return std::string(field);
}

int CStringEx::GetFieldCount(std::string_view delim) const {
    const std::string_view text = Text();
    if (delim.empty()) return 1;
    int count = 1;
    // Non-overlapping delimiters plus one, so "a,,b" has 3 fields and empty text 1.
    for (std::size_t p = text.find(delim); p != std::string_view::npos; p = text.find(delim, p + delim.size()))
        ++count;
    return count;
}

std::string CStringEx::GetDelimitedField(std::string_view open, std::string_view close, int index) const {
    const std::string_view text = Text();
    if (index < 0 || open.empty() || close.empty()) return {};
    std::size_t pos = 0;
    std::string_view field;
    for (int k = 0; k <= index; ++k) {
        const std::size_t o = text.find(open, pos);
        if (o == std::string_view::npos) return {};
        const std::size_t start = o + open.size();
        const std::size_t c = text.find(close, start);
        if (c == std::string_view::npos) return {};
        field = text.substr(start, c - start);
        // The next opener is sought from just after this opener, not after its closer.
        pos = start;
    }
    return std::string(field);
}

std::string CStringEx::Mid(int first, int count) const {
    const int end = TextLength();
    first = std::max(first, 0);
    count = std::max(count, 0);
    // A start at or past the text's end gives empty; the count is clipped to the text.
    if (first >= end) return {};
    return std::string(m_buffer.data() + first, std::min(count, end - first));
}

std::string CStringEx::Left(int count) const { return Mid(0, count); }

std::string CStringEx::Right(int count) const {
    const int end = TextLength();
    // Clipping makes Right(99) on "abc" return "abc".
    count = std::clamp(count, 0, end);
    return std::string(m_buffer.data() + end - count, count);
}

}  // namespace varl::scribekit
