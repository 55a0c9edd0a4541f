// The rows a printed line is wrapped into (GbkWrapRows); each case's rows worked out by hand on
// its cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/gbk.h"
#include "frontend/scribekit/gbk_chars.h"

namespace varl::scribekit {
namespace {

struct WrapCase {
    const char* name;
    std::string line;  // GBK
    int columns;
    std::vector<std::string> rows;  // GBK
};

TEST(WrapRows, RowsBreakBetweenFieldsAndNeverBetweenASignAndItsDigits) {
    const std::string id = "    124";  // 7 cells
    const WrapCase cases[] = {
        // A report row whose last number would begin at cell 20 of 20: its sign would stand alone
        // at the edge. It begins the next row whole; the blanks before it are dropped.
        {"a negative number at the right edge", id + "   10.125   -1135.655", 20, {id + "   10.125", "-1135.655"}},
        // The same at 30 cells fits whole.
        {"the row that fits", id + "   10.125   -1135.655", 30, {id + "   10.125   -1135.655"}},
        // Fields closing up without a blank (a number filling its whole format field) longer than
        // the row: cut before the second number's sign, not after the most that fits ("-1135.6").
        {"numbers run together", "-2.250-1135.655", 12, {"-2.250", "-1135.655"}},
        // No number in reach: the sign at the edge goes to the next row with its digits.
        {"a sign at the edge of a long field", "ABCDEFG-123", 8, {"ABCDEFG", "-123"}},
        // An exponent's sign is no number's start: the cut is after the most that fits.
        {"an exponent in a long field", "1.2345678E-05", 9, {"1.2345678", "E-05"}},
        // A field longer than two rows: full rows, the rest on the last.
        {"a long word", "LONG0123456789", 5, {"LONG0", "12345", "6789"}},
        // Double-byte characters count two cells and are never cut; a tab goes to its stop.
        {"Chinese words", gbk("第一章 总体说明"), 8, {gbk("第一章"), gbk("总体说明")}},
        {"an odd cell left for a double-byte character", gbk("a第一章"), 6, {gbk("a第一"), gbk("章")}},
        {"a tab", "a\tb", 8, {"a   b"}},
        {"indentation wider than the row", "      x", 4, {"x"}},
        {"indentation that fits", "  x y", 4, {"  x", "y"}},
        {"an empty line", "", 10, {""}},
    };
    for (const WrapCase& c : cases) {
        std::vector<std::string> rows = GbkWrapRows(c.line, c.columns, 4);
        EXPECT_EQ(rows, c.rows) << c.name;
        for (const std::string& r : rows) EXPECT_LE(static_cast<int>(r.size()), c.columns) << c.name;
    }
}

}  // namespace
}  // namespace varl::scribekit
