/*
 * Exercises CStringEx, a text kept in a block buffer whose size counts a trailing NUL. The tests
 * cover growth by whole block steps, deletion and replacement, substrings whose bounds are
 * clamped, forward, reverse and case-free searches, find-replace that resumes after the inserted
 * text, case change that leaves double-byte characters alone, and field splitting. Texts are
 * loaded through Fill after the block is set.
 */
#include "frontend/scribekit/string_ex.h"

#include <gtest/gtest.h>

#include "frontend/scribekit/tests/fill.h"

#include "common/gbk.h"

namespace varl::scribekit {
namespace {

using test::Fill;

TEST(StringEx, FreshBlockIsEmptyTextOfLengthOne) {
    CStringEx s;
    EXPECT_EQ(s.GetTextSize(), 0);
    s.SetBufferSize(65536);
    // Before a block is set the size is 0. Afterwards the block is all zero and the text is only
    // its terminator.
    EXPECT_EQ(s.GetTextSize(), 1);
    EXPECT_EQ(s.GetBufferSize(), 65536);
    EXPECT_EQ(std::string(s.GetData(), 65536), std::string(65536, '\0'));
}

TEST(StringEx, InsertGrowsByWholeStepsSizedToTheAddedText) {
    CStringEx s;
    s.SetBufferSize(65536);
    s.Insert(0, std::string(70000, 'x'));
    // 70000 bytes need ceil(70000 / 65536) = 2 more steps, so the block grows by 131072 to 196608.
    // That holds the 70001 bytes.
    EXPECT_EQ(s.GetBufferSize(), 65536 + 131072);
    EXPECT_EQ(s.GetTextSize(), 70001);
    EXPECT_EQ(s.GetAt(70000), '\0');
    s.Append("yz");
    EXPECT_EQ(s.Right(3), "xyz");
}

TEST(StringEx, DeleteReplaceAndSelections) {
    CStringEx s;
    Fill(s, "abcdef");
    s.Delete(2, -1);  // to the end of the text; the terminator stays
    EXPECT_EQ(s.Text(), "ab");
    EXPECT_EQ(s.GetTextSize(), 3);
    // Replaces one byte, "b", with three, giving "aXYZ".
    s.Replace(1, 1, "XYZ");
    EXPECT_EQ(s.Text(), "aXYZ");
    s.Delete(10, 2);  // beyond the text: nothing
    EXPECT_EQ(s.Text(), "aXYZ");
    struct Case { int first, count; const char* mid; };
    // Mid clamps its range. A negative start begins at 0 with the count kept, a count past the end
    // stops at the end, a start at the end gives "", and a negative count gives "".
    for (const Case& c : {Case{1, 2, "XY"}, Case{-3, 2, "aX"}, Case{3, 9, "Z"}, Case{4, 1, ""}, Case{1, -1, ""}})
        EXPECT_EQ(s.Mid(c.first, c.count), c.mid) << c.first << "," << c.count;
    EXPECT_EQ(s.Left(2), "aX");
    EXPECT_EQ(s.Right(2), "YZ");
    EXPECT_EQ(s.Right(9), "aXYZ");
}

TEST(StringEx, FindAndReverseFind) {
    CStringEx s;
    Fill(s, "abcabc");
    // With no start the reverse search takes the last match. A start of 2 allows only matches
    // beginning at or before 2.
    EXPECT_EQ(s.ReverseFind("abc"), 3);
    EXPECT_EQ(s.ReverseFind("abc", 2), 0);
    EXPECT_EQ(s.Find('c', 3), 5);
    EXPECT_EQ(s.Find('a', 4), -1);
    EXPECT_EQ(s.Find(""), -1);  // an empty find text finds nothing
    EXPECT_EQ(s.FindNoCase("ABC", 1), 3);
    EXPECT_EQ(s.FindNoCase('B'), 1);
}

TEST(StringEx, FindReplaceNeverSearchesTheReplacementAgain) {
    CStringEx s;
    Fill(s, "aaa");
    // The search resumes after each inserted "aa", so each original "a" is replaced once: three
    // replacements, six bytes.
    EXPECT_EQ(s.FindReplace("a", "aa", true), 3);
    EXPECT_EQ(s.Text(), "aaaaaa");
    CStringEx t;
    Fill(t, "Over over OVER");
    // false replaces only the first match, so the count is 1.
    EXPECT_EQ(t.FindReplaceNoCase("over", "END", false), 1);
    EXPECT_EQ(t.Text(), "END over OVER");
    EXPECT_EQ(t.FindReplaceNoCase("OVER", "x", true), 2);
    EXPECT_EQ(t.Text(), "END x x");
    // An empty find text replaces nothing.
    EXPECT_EQ(t.FindReplace("", "q", true), 0);
}

TEST(StringEx, CaseChangeLeavesDoubleByteCharactersWhole) {
    CStringEx s;
    const std::string mixed = gbk("Ab丄乤Z");  // 丄 is 81 41, 乤 is 81 61: trail bytes look like letters
    Fill(s, mixed);
    s.MakeLower();
    EXPECT_EQ(s.Text(), gbk("ab丄乤z"));
    s.MakeUpper();
    EXPECT_EQ(s.Text(), gbk("AB丄乤Z"));
}

TEST(StringEx, FieldsSplitAtTheDelimiter) {
    CStringEx s;
    Fill(s, "a,,b");
    // Two delimiters give three fields, the middle one empty. An index past the last field gives
    // "".
    EXPECT_EQ(s.GetFieldCount(','), 3);
    EXPECT_EQ(s.GetField(',', 0), "a");
    EXPECT_EQ(s.GetField(',', 1), "");
    EXPECT_EQ(s.GetField(',', 2), "b");
    EXPECT_EQ(s.GetField(',', 5), "");
    CStringEx d;
    Fill(d, "<x> <yy> <z");
    EXPECT_EQ(d.GetDelimitedField("<", ">", 0), "x");
    EXPECT_EQ(d.GetDelimitedField("<", ">", 1), "yy");
    // The third field has an opening "<" but no closing ">", so it gives "".
    EXPECT_EQ(d.GetDelimitedField("<", ">", 2), "");
}

}  // namespace
}  // namespace varl::scribekit
