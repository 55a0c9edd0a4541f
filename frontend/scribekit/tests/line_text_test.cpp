/*
 * Checks the line table of CBlackString: where each line starts and ends, line widths in cells
 * with a tab counted as four, which line an offset falls in, and how the table follows edits. It
 * also checks that a table built block by block through CalcTextSize equals one rebuilt from the
 * whole text. The last test covers how CalcCaretColumn moves a column off the middle of a
 * double-byte character. Most texts are loaded through Fill.
 */
#include "frontend/scribekit/line_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/gbk.h"
#include "frontend/scribekit/tests/fill.h"

namespace varl::scribekit {
namespace {

using test::Fill;

TEST(LineText, TwoLinesTableAndExtents) {
    CBlackString s;
    Fill(s, "ab\ncd");
    // The length counts the terminating NUL: five bytes of text plus one.
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(s.GetLineCount(), 2);
    EXPECT_EQ(s.GetLineOffset(1), 3);
    EXPECT_EQ(s.GetLine(0), "ab");
    EXPECT_EQ(s.GetLine(1), "cd");
    // Asking for a line past the last one gives an empty string.
    EXPECT_EQ(s.GetLine(2), "");
    EXPECT_EQ(s.GetLineEndOffset(0), 2);
    EXPECT_EQ(s.GetLineEndOffset(1), 6);
    EXPECT_EQ(s.GetLineSize(1), 3);
    // cx is the widest line in cells, cy the number of lines.
    EXPECT_EQ(s.GetTotalWidth().cx, 2);
    EXPECT_EQ(s.GetTotalWidth().cy, 2);
}

TEST(LineText, WidthsCountTabsAsFourCellsAndTheLastLineToo) {
    CBlackString s;
    Fill(s, "a\n\tbc");  // the widest line is the last: 4 + 2 cells
    EXPECT_EQ(s.GetLineWidth(1), 6);
    EXPECT_EQ(s.GetTotalWidth().cx, 6);
}

TEST(LineText, OffsetToLineAtStartsInsideAndBeyond) {
    CBlackString s;
    Fill(s, "one\ntwo\n\nfour\nfive");
    struct Case { int offset, line; };
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{8, 2}, Case{9, 3}, Case{14, 4},
                         Case{18, 4}, Case{99, 4}})
        EXPECT_EQ(s.OffsetToLine(c.offset), c.line) << c.offset;
}

TEST(LineText, TypingMovesOnlyTheLaterLineStarts) {
    CBlackString s;
    Fill(s, "l0\nl1\nl2\nl3\nl4\nl5");
    std::vector<int> before;
    for (int k = 0; k < s.GetLineCount(); ++k) before.push_back(s.GetLineOffset(k));
    s.Insert(s.GetLineOffset(3) + 1, 'x');
    for (int k = 0; k < s.GetLineCount(); ++k) EXPECT_EQ(s.GetLineOffset(k), before[k] + (k >= 4 ? 1 : 0)) << k;
    EXPECT_EQ(s.GetLine(3), "lx3");
    s.Insert(0, 'y');  // a line-feed-free insertion at the very start
    EXPECT_EQ(s.GetLineOffset(1), 4);
}

TEST(LineText, EmptyTextHasOneLineAndEditsRebuild) {
    CBlackString s;
    s.SetBufferSize(CStringEx::kBlockStep);
    // Reset leaves only the terminator, which still counts as one line.
    s.Reset();
    EXPECT_EQ(s.GetLineCount(), 1);
    s.Insert(0, "a\nb\nc");
    EXPECT_EQ(s.GetLineCount(), 3);
    // Removes "\nb", leaving "a\nc" in two lines.
    s.Delete(1, 2);
    EXPECT_EQ(s.GetLineCount(), 2);
    s.Return(0);
    EXPECT_EQ(s.GetLineCount(), 3);
}

}  // namespace
}  // namespace varl::scribekit

namespace varl::scribekit {
namespace {

// Filling the table block by block (a line split between blocks) gives the table of one rebuild.
TEST(LineText, BlockwiseTableEqualsRebuild) {
    const std::string text = "first line\n\tsecond\nthird line is longest\nend";
    CBlackString blocks;
    blocks.SetBufferSize(CStringEx::kBlockStep);
    std::copy(text.begin(), text.end(), blocks.GetData());
    long start = 0;
    int width = 0;
    for (long end : {15L, 30L, static_cast<long>(text.size())}) blocks.CalcTextSize(start, end, width);
    // The length set is the text plus its terminator, as Fill would leave it.
    blocks.SetLength(static_cast<int>(text.size()) + 1);
    CBlackString whole;
    Fill(whole, text);
    ASSERT_EQ(blocks.GetLineCount(), whole.GetLineCount());
    for (int k = 0; k < whole.GetLineCount(); ++k) EXPECT_EQ(blocks.GetLineOffset(k), whole.GetLineOffset(k));
    // 21 is the cell count of "third line is longest", the widest line.
    EXPECT_EQ(blocks.GetTotalWidth().cx, 21);
    EXPECT_EQ(whole.GetTotalWidth().cx, 21);
}

}  // namespace
}  // namespace varl::scribekit

namespace varl::scribekit {
namespace {

TEST(LineText, CaretColumnNeverFallsInsideADoubleByteCharacter) {
    CBlackString s;
    Fill(s, "x\n" + gbk("a丂b第三章"));  // cells: a=1, 丂=2-3, b=4, 第=5-6, ...
    struct Case { int column, cells; };
    // A column inside a double-byte character moves to its second cell: 2 gives 3, and 5 gives 6.
    // The text is 10 cells, so columns 11 and 14 lie past it and come back unchanged.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 3}, Case{3, 3}, Case{4, 4}, Case{5, 6}, Case{11, 11}, Case{14, 14}})
        EXPECT_EQ(s.CalcCaretColumn(1, c.column), c.cells) << c.column;
}

}  // namespace
}  // namespace varl::scribekit
