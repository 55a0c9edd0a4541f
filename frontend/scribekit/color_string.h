// CColorString: the text of a colouring document (a CLineText) with the rules that colour it
// (keywords, titles, comments, quotes) and the colour runs of the last colouring pass. The pass
// runs over a range (the visible lines) and knows nothing of the text before it. Colours are
// 0x00BBGGRR values.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/scribekit/line_text.h"

namespace varl::scribekit {

using Colour = std::uint32_t;

// The runs of the last pass: run i covers the bytes from the end of run i - 1 (from the start
// position for run 0) up to, not including, its end offset.
class CColorArray {
public:
    int& StartPos() { return m_nStartPos; }
    int StartPos() const { return m_nStartPos; }
    void Reset() { m_colours.clear(); m_ends.clear(); }
    int GetColorNumber() const { return static_cast<int>(m_colours.size()); }
    Colour GetAt(int i) const { return m_colours[i]; }
    Colour operator[](int i) const { return m_colours[i]; }
    int GetColorPos(int i) const { return m_ends[i]; }
    void AddColor(Colour colour, int end) { m_colours.push_back(colour); m_ends.push_back(end); }

private:
    int m_nStartPos = 0;
    std::vector<Colour> m_colours;
    std::vector<int> m_ends;
};

// The runs of one line, handed to a view: end offsets and colours.
class CColorTable {
public:
    int GetColorCount() const { return static_cast<int>(m_colours.size()); }
    int GetColorPos(int i) const { return m_ends[i]; }
    Colour GetColor(int i) const { return m_colours[i]; }
    void AddColor(Colour colour, int end) { m_colours.push_back(colour); m_ends.push_back(end); }
    void Clear() { m_colours.clear(); m_ends.clear(); }

private:
    std::vector<int> m_ends;
    std::vector<Colour> m_colours;
};

struct CKeywordInfo {
    std::string m_keyword;
    Colour m_colour = 0xC80000;
    const std::string& Keyword() const { return m_keyword; }
    Colour Color() const { return m_colour; }
};

struct CTitleInfo {
    std::string m_title;
    Colour m_colour = 0xC800C8;
    const std::string& Title() const { return m_title; }
    Colour Color() const { return m_colour; }
};

// A comment or quote rule: from its begin marker to its end marker.
struct CCommentInfo {
    std::string m_begin = "//";
    std::string m_end = "\n";
    Colour m_colour = 0x00C800;
    const std::string& Begin() const { return m_begin; }
    const std::string& End() const { return m_end; }
    Colour Color() const { return m_colour; }
};

struct CQuoteInfo : CCommentInfo {
    CQuoteInfo() { m_colour = 0xC8C800; }
};

// Told of changes of a colouring buffer.
class CColorStringUpdate {
public:
    virtual ~CColorStringUpdate() = default;
    virtual void DoColorStringUpdate(int modified) = 0;
};

class CColorString : public CLineText {
public:
    static constexpr int kBuckets = 113;

    explicit CColorString(int = 1) {}

    bool AddKeyword(std::string_view word, Colour colour);
    bool AddTitle(std::string_view title, Colour colour);
    bool AddComment(std::string_view begin, std::string_view end, Colour colour);
    bool AddQuote(std::string_view begin, std::string_view end, Colour colour);
    const CKeywordInfo* KeywordLookup(std::string_view word) const;
    const CTitleInfo* TitleLookup(std::string_view text) const;
    void SetDefaults(Colour text, Colour second, Colour third);
    Colour DefaultColour() const { return m_crDefault; }

    Colour GetColor(int i) const;
    CColorArray& GetColorArray() { return m_colorArray; }
    const CColorArray& GetColorArray() const { return m_colorArray; }
    int GetColorNumber() const { return m_colorArray.GetColorNumber(); }
    int GetColorPos(int i) const { return m_colorArray.GetColorPos(i); }

    void AddUpdateTarget(CColorStringUpdate* target);
    void DoUpdate(int pos);

    // Bracketed edits: the outermost bracket's end rebuilds the line table.
    CColorString& Insert(int pos, std::string_view text);
    CColorString& Insert(int pos, char c) { return Insert(pos, std::string_view(&c, 1)); }
    CColorString& Return(int pos) { return Insert(pos, std::string_view("\n", 1)); }
    CColorString& SetAt(int pos, char c);
    CColorString& Delete(int pos, int count);
    CColorString& Replace(int pos, int count, std::string_view text);
    CColorString& Replace(int pos, int count, char c) { return Replace(pos, count, std::string_view(&c, 1)); }
    virtual void BeginUpdate(int, int);
    virtual void EndUpdate(int pos, int);
    void Process(int pos);

    // The colouring pass over start .. end - 1; always returns 1.
    int ParseTextColor(int start, int end);
    int RenderText() { return ParseTextColor(0, GetTextSize() - 1); }

    // The runs of the last pass that cover line `line` from offset `from` on, appended to table;
    // false when the pass did not reach that far.
    bool GetLineColorTable(int line, int from, CColorTable& table) const;
    void DispatchColor(int first, int from, int to, CColorTable& table) const;

    static bool IsTokenChar(char c);

private:
    bool ParseBlank(int& pos, int end);
    bool ParseComments(int& pos, int end);
    bool ParseQuotes(int& pos, int end);
    bool ParseKeywords(int& pos, int end);
    bool ParseTitle(int& pos, int end);
    bool ParseUnknown(int& pos, int end);
    bool TitleOrPlain(int& pos, int e);
    int GetComment(const CCommentInfo& rule, bool quote, int pos, int limit);
    bool IsCommentOrQuote(int pos) const;
    int LineEndFrom(int pos) const;
    bool StartsWith(int pos, std::string_view s) const;
    static int Bucket(std::string_view s);

    CColorArray m_colorArray;
    std::array<std::vector<std::unique_ptr<CKeywordInfo>>, kBuckets> m_keywordTable;
    std::array<std::vector<std::unique_ptr<CTitleInfo>>, kBuckets> m_titleTable;
    std::vector<std::unique_ptr<CCommentInfo>> m_commentRules;
    std::vector<std::unique_ptr<CQuoteInfo>> m_quoteRules;
    std::vector<CColorStringUpdate*> m_updateTargets;
    Colour m_crDefault = 0;
    Colour m_crSecond = 0;
    Colour m_crThird = 0;
    int m_nUpdateDepth = 0;
    int m_nUpdateStart = 0;
};

}  // namespace varl::scribekit
