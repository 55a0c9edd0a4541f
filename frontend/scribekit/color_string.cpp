#include "frontend/scribekit/color_string.h"

#include <algorithm>

#include "frontend/scribekit/gbk_chars.h"

namespace varl::scribekit {

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_high(char c) { return static_cast<unsigned char>(c) >= 0x80; }
}  // namespace

// The bucket of a word: the sum of its bytes taken as signed values, modulo 113, non-negative.
int CColorString::Bucket(std::string_view s) {
    int sum = 0;
    for (char c : s) sum += static_cast<signed char>(c);
    return ((sum % kBuckets) + kBuckets) % kBuckets;
}

bool CColorString::AddKeyword(std::string_view word, Colour colour) {
    m_keywordTable[Bucket(word)].push_back(std::make_unique<CKeywordInfo>(CKeywordInfo{std::string(word), colour}));
    return true;
}

bool CColorString::AddTitle(std::string_view title, Colour colour) {
    m_titleTable[Bucket(title)].push_back(std::make_unique<CTitleInfo>(CTitleInfo{std::string(title), colour}));
    return true;
}

namespace {
template <typename Rule>
void add_rule(std::vector<std::unique_ptr<Rule>>& rules, std::string_view begin, std::string_view end, Colour colour) {
    auto rule = std::make_unique<Rule>();
    rule->m_begin.assign(begin);
    rule->m_end.assign(end);
    rule->m_colour = colour;
    rules.push_back(std::move(rule));
}
}  // namespace

bool CColorString::AddComment(std::string_view begin, std::string_view end, Colour colour) {
    add_rule(m_commentRules, begin, end, colour);
    return true;
}

bool CColorString::AddQuote(std::string_view begin, std::string_view end, Colour colour) {
    add_rule(m_quoteRules, begin, end, colour);
    return true;
}

const CKeywordInfo* CColorString::KeywordLookup(std::string_view word) const {
    for (const auto& k : m_keywordTable[Bucket(word)])
        if (k->m_keyword == word) return k.get();
    return nullptr;
}

const CTitleInfo* CColorString::TitleLookup(std::string_view text) const {
    for (const auto& t : m_titleTable[Bucket(text)])
        if (t->m_title == text) return t.get();
    return nullptr;
}

void CColorString::SetDefaults(Colour text, Colour second, Colour third) {
    m_crDefault = text;
    m_crSecond = second;
    m_crThird = third;
}

Colour CColorString::GetColor(int i) const {
    if (i < 0 || i >= m_colorArray.GetColorNumber()) return m_crDefault;
    return m_colorArray.GetAt(i);
}

void CColorString::AddUpdateTarget(CColorStringUpdate* target) {
    if (std::find(m_updateTargets.begin(), m_updateTargets.end(), target) == m_updateTargets.end())
        m_updateTargets.push_back(target);
}

void CColorString::DoUpdate(int pos) {
    for (auto* t : m_updateTargets) t->DoColorStringUpdate(pos);
}

CColorString& CColorString::Insert(int pos, std::string_view text) {
    BeginUpdate(0, 1);
    CStringEx::Insert(pos, text);
    EndUpdate(pos, static_cast<int>(text.size()));
    return *this;
}

CColorString& CColorString::SetAt(int pos, char c) {
    BeginUpdate(0, 1);
    CStringEx::SetAt(pos, c);
    EndUpdate(pos, 1);
    return *this;
}

CColorString& CColorString::Delete(int pos, int count) {
    CStringEx::Delete(pos, count);
    Reset();
    return *this;
}

CColorString& CColorString::Replace(int pos, int count, std::string_view text) {
    CStringEx::Replace(pos, count, text);
    Reset();
    return *this;
}

void CColorString::BeginUpdate(int, int) {
    if (m_nUpdateDepth < 1) m_nUpdateStart = GetTextSize();
    ++m_nUpdateDepth;
}

void CColorString::EndUpdate(int pos, int) {
    const int depth = m_nUpdateDepth;
    if (m_nUpdateDepth > 0) --m_nUpdateDepth;
    if (pos < m_nUpdateStart) m_nUpdateStart = pos;
    if (depth == 1) Process(m_nUpdateStart);
}

// The runs are rebuilt by the next pass; the line table now.
void CColorString::Process(int) { Reset(); }

bool CColorString::IsTokenChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '#' || c == '_' || c == '.';
}

bool CColorString::StartsWith(int pos, std::string_view s) const {
    return !s.empty() && pos + static_cast<int>(s.size()) <= TextLength() && Text().substr(pos, s.size()) == s;
}

// The position of the line feed that ends the line holding pos, or the end of the text.
int CColorString::LineEndFrom(int pos) const {
    const std::size_t lf = Text().find('\n', pos);
    return lf == std::string_view::npos ? TextLength() : static_cast<int>(lf);
}

int CColorString::ParseTextColor(int start, int end) {
    m_colorArray.Reset();
    m_colorArray.StartPos() = start;
    end = std::min(end, TextLength());
    int pos = start;
    while (pos < end) {
        if (ParseBlank(pos, end) || ParseComments(pos, end) || ParseQuotes(pos, end) || ParseKeywords(pos, end) ||
            ParseTitle(pos, end))
            continue;
        ParseUnknown(pos, end);
    }
    return 1;
}

bool CColorString::ParseBlank(int& pos, int end) {
    if (!is_space(GetAt(pos))) return false;
    while (pos < end && is_space(GetAt(pos))) ++pos;
    m_colorArray.AddColor(m_crDefault, pos);
    return true;
}

// Applies a comment (or quote) rule at pos: the run ends after the end marker, or (comments
// only) at the line feed that ends the line, or at the end of the text. A line feed right
// after the run joins it. Returns the new position (pos when the rule does not apply).
int CColorString::GetComment(const CCommentInfo& rule, bool quote, int pos, int limit) {
    if (rule.m_begin.empty() || rule.m_end.empty() || pos >= limit || !StartsWith(pos, rule.m_begin)) return pos;
    const std::string_view text = Text();
    const std::size_t after = pos + rule.m_begin.size();
    std::size_t runEnd;
    const std::size_t e = text.find(rule.m_end, after);
    if (e != std::string_view::npos) {
        runEnd = e + rule.m_end.size();
    } else if (quote) {
        return pos;
    } else {
        const std::size_t lf = text.find('\n', after);
        runEnd = lf != std::string_view::npos ? lf : text.size();
    }
    if (runEnd < text.size() && text[runEnd] == '\n') ++runEnd;
    m_colorArray.AddColor(rule.m_colour, static_cast<int>(runEnd));
    return static_cast<int>(runEnd);
}

bool CColorString::ParseComments(int& pos, int end) {
    for (const auto& rule : m_commentRules) {
        const int p = GetComment(*rule, false, pos, end);
        if (p != pos) { pos = p; return true; }
    }
    return false;
}

bool CColorString::ParseQuotes(int& pos, int end) {
    for (const auto& rule : m_quoteRules) {
        const int p = GetComment(*rule, true, pos, end);
        if (p != pos) { pos = p; return true; }
    }
    return false;
}

bool CColorString::ParseKeywords(int& pos, int end) {
    if (!IsTokenChar(GetAt(pos))) return false;
    int e = pos;
    while (e < end && IsTokenChar(GetAt(e))) ++e;
    const std::string_view token = Text().substr(pos, e - pos);
    if (const CKeywordInfo* k = KeywordLookup(token)) {
        m_colorArray.AddColor(k->m_colour, e);
        pos = e;
        return true;
    }
    return TitleOrPlain(pos, e);
}

// The word pos .. e - 1: a registered title colours from there to the end of its line (true);
// any other word is plain text (false, so the further steps are tried after it).
bool CColorString::TitleOrPlain(int& pos, int e) {
    if (const CTitleInfo* t = TitleLookup(Text().substr(pos, e - pos))) {
        pos = LineEndFrom(e);
        m_colorArray.AddColor(t->m_colour, pos);
        return true;
    }
    m_colorArray.AddColor(m_crDefault, e);
    pos = e;
    return false;
}

// A title starts with a double-byte character, '*' or '?' (so that the check report's "???"
// warning title can be found) and runs to the first blank or line feed.
bool CColorString::ParseTitle(int& pos, int end) {
    if (pos >= end) return false;
    const char c = GetAt(pos);
    if (!is_high(c) && c != '*' && c != '?') return false;
    const int textEnd = TextLength();
    int e = pos;
    while (e < end && e < textEnd && GetAt(e) != ' ' && GetAt(e) != '\n') e += GbkCharSize(GetData() + e, textEnd - e);
    if (e == pos) return false;
    return TitleOrPlain(pos, e);
}

bool CColorString::IsCommentOrQuote(int pos) const {
    for (const auto& r : m_commentRules)
        if (StartsWith(pos, r->m_begin)) return true;
    for (const auto& r : m_quoteRules)
        if (StartsWith(pos, r->m_begin)) return true;
    return false;
}

// Other text: up to a line feed, a comment or quote opener, or a token character. At least one
// character is always taken, so the pass moves on past an opener that no rule applies to.
bool CColorString::ParseUnknown(int& pos, int end) {
    if (pos >= end) return false;
    const int textEnd = TextLength();
    const int from = pos;
    if (!IsTokenChar(GetAt(pos))) {
        do {
            pos += GbkCharSize(GetData() + pos, textEnd - pos);
        } while (pos < textEnd && !IsTokenChar(GetAt(pos)) && GetAt(pos) != '\n' && !IsCommentOrQuote(pos));
    }
    if (pos == from) pos += GbkCharSize(GetData() + pos, textEnd - pos);
    m_colorArray.AddColor(m_crDefault, pos);
    return true;
}

bool CColorString::GetLineColorTable(int line, int from, CColorTable& table) const {
    const int last = (line + 1 < GetLineCount() ? GetLineOffset(line + 1) : GetTextSize()) - 1;
    const int runs = m_colorArray.GetColorNumber();
    if (runs == 0 || from >= last) return false;
    for (int i = 0; i < runs; ++i) {
        const int begin = i == 0 ? m_colorArray.StartPos() : m_colorArray.GetColorPos(i - 1);
        if (m_colorArray.GetColorPos(i) > from && begin <= from) {
            DispatchColor(i, from, last, table);
            return true;
        }
    }
    return false;
}

void CColorString::DispatchColor(int first, int from, int to, CColorTable& table) const {
    if (to < 1) return;
    for (int i = first; i < m_colorArray.GetColorNumber(); ++i) {
        const int e = std::clamp(m_colorArray.GetColorPos(i), from, to + 1);
        table.AddColor(m_colorArray.GetAt(i), e);
        if (e >= to) break;
    }
}

}  // namespace varl::scribekit
