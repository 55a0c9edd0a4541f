/*
 * Tests CColorString's colouring pass, its keyword and title tables, and the rule sets from
 * InstallDataRules and InstallCheckRules. Each test loads text with Fill, runs RenderText or
 * ParseTextColor over a range, and reads the result as the run table, where each run gives the
 * offset its colour ends at, or as a colour per byte built from that table. The last test feeds
 * random bytes over random ranges and checks only that runs advance and cover the range.
 */
#include "frontend/scribekit/color_string.h"

#include <gtest/gtest.h>

#include <random>

#include "frontend/scribekit/tests/fill.h"

#include "common/gbk.h"
#include "frontend/scribekit/edit_rules.h"

namespace varl::scribekit {
namespace {

using test::Fill;

constexpr Colour kDefault = 0x000000;

// One run as the table reports it: end is the offset where its colour stops.
struct ColourRun {
    int end;
    Colour colour;
    bool operator==(const ColourRun&) const = default;
};

std::vector<ColourRun> Runs(const CColorString& s) {
    std::vector<ColourRun> runs;
    for (int i = 0; i < s.GetColorNumber(); ++i) runs.push_back({s.GetColorPos(i), s.GetColor(i)});
    return runs;
}

// Colour of every byte of the text after a pass over the whole text.
std::vector<Colour> ByteColours(CColorString& s) {
    s.RenderText();
    std::vector<Colour> out;
    int from = s.GetColorArray().StartPos();
    // Each run colours bytes from the previous run's end up to its own, bytes past the text
    // dropped; index i is offset i only when the table starts at 0.
    for (const ColourRun& r : Runs(s)) {
        for (int i = from; i < r.end && i < s.TextLength(); ++i) out.push_back(r.colour);
        from = r.end;
    }
    return out;
}

TEST(ColorString, CommentToLineFeedTakesTheLineFeed) {
    CColorString s;
    s.AddComment(";", "\n", 0x11);
    Fill(s, "a ;word\n");
    s.RenderText();
    // In "a ;word\n" runs end after 'a' (1) and the space (2), and the comment run reaches 8, one
    // past the line feed at 7.
    EXPECT_EQ(Runs(s), (std::vector<ColourRun>{{1, kDefault}, {2, kDefault}, {8, 0x11}}));
}

TEST(ColorString, QuotedCommentAndUnclosedComment) {
    CColorString s;
    s.AddComment("\"", "\"", 0x22);
    Fill(s, "\"x\" y");
    s.RenderText();
    ASSERT_GE(s.GetColorNumber(), 2);
    // The quoted comment with both quotes spans bytes 0..2, so its run ends at 3.
    EXPECT_EQ(Runs(s)[0], (ColourRun{3, 0x22}));
    for (int i = 1; i < s.GetColorNumber(); ++i) EXPECT_EQ(s.GetColor(i), kDefault);

    CColorString open;
    open.AddComment("/*", "*/", 0x33);
    Fill(open, "a /* never closed");
    // An opener with no closer colours through to the last byte.
    EXPECT_EQ(ByteColours(open).back(), 0x33u);
}

TEST(ColorString, KeywordTokensHoldNoDigits) {
    CColorString s;
    s.AddKeyword("ABC", 0x44);
    Fill(s, "ABC1");
    const auto c = ByteColours(s);
    // The digit ends the token, so only "ABC" is looked up and '1' stays default.
    EXPECT_EQ(c, (std::vector<Colour>{0x44, 0x44, 0x44, kDefault}));
}

TEST(ColorString, BucketsHoldCollidingAndNegativeSumsAndDuplicates) {
    CColorString s;
    s.AddKeyword("a", 1);      // byte sum 97
    s.AddKeyword("a\x71", 4);  // 97 + 113: the same bucket
    EXPECT_EQ(s.KeywordLookup("a")->Color(), 1u);
    EXPECT_EQ(s.KeywordLookup("a\x71")->Color(), 4u);
    s.AddTitle(gbk("第五章"), 5);
    EXPECT_EQ(s.TitleLookup(gbk("第五章"))->Color(), 5u);
    s.AddKeyword("END", 6);
    s.AddKeyword("END", 7);
    // Of two entries with the same text the first added is found.
    EXPECT_EQ(s.KeywordLookup("END")->Color(), 6u);
    EXPECT_EQ(s.KeywordLookup("Over"), nullptr);
}

TEST(ColorString, GetColorOutsideTheRunsIsTheDefault) {
    CColorString s;
    s.SetDefaults(0x123456, 0, 0);
    Fill(s, "abc");
    s.RenderText();
    // Run indices outside the table give the first colour passed to SetDefaults.
    EXPECT_EQ(s.GetColor(-1), 0x123456u);
    EXPECT_EQ(s.GetColor(99), 0x123456u);
    const int lines = s.GetLineCount();
    s.Insert(1, "\n\n");
    EXPECT_EQ(s.GetLineCount(), lines + 2);
}

TEST(ColorString, QuoteOpenerWithoutCloserDoesNotStopThePass) {
    CColorString s;
    s.AddQuote("'", "'", 0x55);
    Fill(s, "x ' y");
    s.RenderText();
    // The unclosed quote does not stop the pass: the last run still ends at the text length, 5.
    EXPECT_EQ(Runs(s).back().end, 5);
}

TEST(DataRules, ColoursKeywordsTitlesAndComments) {
    CColorString s;
    InstallDataRules(s);
    const std::string text = gbk("第三章 总体信息\nOVER Over over ; note\n'ab\ncd' x\n");
    Fill(s, text);
    const auto c = ByteColours(s);
    const int titleLine = static_cast<int>(gbk("第三章 总体信息").size());
    for (int i = 0; i < titleLine; ++i) EXPECT_EQ(c[i], kDataTitleColour) << i;
    const int l1 = s.GetLineOffset(1);
    // Of the three spellings only the all-upper and all-lower ones take the keyword colour.
    EXPECT_EQ(c[l1], kKeywordColour);           // OVER
    EXPECT_EQ(c[l1 + 5], kDefault);             // Over
    EXPECT_EQ(c[l1 + 10], kKeywordColour);      // over
    EXPECT_EQ(c[l1 + 15], kDataCommentColour);  // ;
    const int l2 = s.GetLineOffset(2);
    EXPECT_EQ(c[l2 + 4], kDataCommentColour);   // the quote runs on across the line end
    EXPECT_EQ(c[l2 + 6], kDataCommentColour);
    EXPECT_EQ(c[l2 + 8], kDefault);             // x
}

TEST(CheckRules, KeywordFollowedByEqualsAndTitles) {
    CColorString s;
    InstallCheckRules(s);
    const std::string text = " NELEM=12\n" + gbk("错误! 单元号超界\n???警告: 注意\n");
    Fill(s, text);
    const auto c = ByteColours(s);
    // In " NELEM=12" the name at 1..5 is a keyword while '=' and the digits at 6..8 stay default.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(c[i], kKeywordColour) << i;
    for (int i = 6; i < 9; ++i) EXPECT_EQ(c[i], kDefault) << i;
    EXPECT_EQ(c[s.GetLineOffset(1)], 0x0000E1u);
    EXPECT_EQ(c[s.GetLineEndOffset(1) - 1], 0x0000E1u);
    EXPECT_EQ(c[s.GetLineOffset(2)], 0xFF00E1u);
}

TEST(ColorString, LineColorTableCoversTheLineFromItsOffset) {
    CColorString s;
    InstallDataRules(s);
    Fill(s, "aa\nEND x\nzz");
    s.ParseTextColor(s.GetLineOffset(1), s.GetLineEndOffset(1));
    CColorTable before;
    EXPECT_FALSE(s.GetLineColorTable(0, 0, before));  // before the range of the pass
    CColorTable t;
    ASSERT_TRUE(s.GetLineColorTable(1, s.GetLineOffset(1), t));
    ASSERT_GE(t.GetColorCount(), 2);
    EXPECT_EQ(t.GetColor(0), kKeywordColour);
    // "END" ends three bytes into the line, where the keyword run stops.
    EXPECT_EQ(t.GetColorPos(0), s.GetLineOffset(1) + 3);
    EXPECT_GE(t.GetColorPos(t.GetColorCount() - 1), s.GetLineEndOffset(1));
}

}  // namespace
}  // namespace varl::scribekit

namespace varl::scribekit {
namespace {

// Any bytes (cut or invalid GBK pairs, NULs, markers without their ends) over any range: the
// pass ends, its runs follow each other and cover the range.
TEST(ColorString, PassCoversAnyRangeOfAnyBytes) {
    // The fixed seed makes each failing round reproducible from its number.
    std::mt19937 rng(11);
    // Keyword and marker bytes mixed with lone double-byte lead bytes and a NUL.
    const std::string alphabet = std::string("ab END over;'\"\n\t*?\x81\x40\xb5\xda\xff\x80") + std::string(1, '\0');
    for (int round = 0; round < 300; ++round) {
        CColorString s;
        InstallDataRules(s);
        std::string text;
        for (int n = static_cast<int>(rng() % 60); n > 0; --n) text += alphabet[rng() % alphabet.size()];
        Fill(s, text);
        const int len = s.TextLength();
        const int start = len ? static_cast<int>(rng() % len) : 0;
        // start lies in 0 .. len - 1 (0 for empty text) and end in start .. len.
        const int end = start + static_cast<int>(rng() % (len - start + 1));
        s.ParseTextColor(start, end);
        int prev = start;
        for (int i = 0; i < s.GetColorNumber(); ++i) {
            // Run ends must rise strictly from start: no empty or backward runs.
            ASSERT_GT(s.GetColorPos(i), prev) << "round " << round << " run " << i;
            prev = s.GetColorPos(i);
        }
        // The last run reaches the range's end without passing the text's end.
        EXPECT_GE(prev, end) << "round " << round;
        EXPECT_LE(prev, len) << "round " << round;
    }
}

}  // namespace
}  // namespace varl::scribekit
