// The report conventions: head, message texts, the caret line, the range check of integer rows and
// the row-number check, with the way each ends the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/input/checks.h"
#include "analysis/input/table_reader.h"
#include "analysis/input/tests/input_fixture.h"
#include "analysis/runtime/window.h"

namespace varl::input {
namespace {

// The head is a blank line, the title, a blank line, the data file name line and a rule of 70
// asterisks.
TEST(ReadingChecks, ReportHeadIsFiveLines) {
    const std::string name = "/home/e/data/bridge.dat";
    auto head = report_head_lines(name);
    ASSERT_EQ(head.size(), 5u);
    EXPECT_EQ(head[0], "");
    EXPECT_EQ(head[1], gbk("          >>>>>VARL数据检查结果<<<<<"));
    EXPECT_EQ(head[2], "");
    // The name is padded to 256 characters after the label. This 23-character name gets 233
    // blanks.
    EXPECT_EQ(head[3], gbk("原始数据文件名:") + name + std::string(256 - name.size(), ' '));
    EXPECT_EQ(head[4], std::string(70, '*'));
}

// error_line writes three x's unless given a count. range_message always uses seven.
TEST(ReadingChecks, MessageTexts) {
    EXPECT_EQ(error_line(" 单元号重复"), gbk(" xxx错误! 单元号重复"));
    EXPECT_EQ(error_line(" a", 7), gbk(" xxxxxxx错误! a"));
    EXPECT_EQ(warning_line(" b"), gbk(" ???警告: b"));
    EXPECT_EQ(note_line(" c"), gbk(" ****注意: c"));
    EXPECT_EQ(range_message(1, 10), gbk(" xxxxxxx错误! 该值超限(不应小于1或大于10)"));
    EXPECT_EQ(range_message(-5, 300), gbk(" xxxxxxx错误! 该值超限(不应小于-5或大于300)"));
    // The index fields are four columns wide. 1501 fits, but 123456 and -1000 do not and print as
    // "****".
    EXPECT_EQ(index_range_message(1501, 1, 1500),
              gbk(" xxx错误! 数值超限,变量 i=1501,其值不应小于   1,也不应大于1500"));
    EXPECT_EQ(index_range_message(123456, -1000, 5),
              gbk(" xxx错误! 数值超限,变量 i=****,其值不应小于****,也不应大于   5"));
}

// The column is the 1-based start of the i-th value. An index past the last value points at the
// last token. A repeat token such as "2*99" stands for values 2 and 3, so both point at column 5.
TEST(ReadingChecks, ValueColumnsAndCaretLines) {
    struct Case {
        std::string line;
        int i;
        int column;
        std::string caret;
    };
    const std::vector<Case> cases = {
        {"   3  12   7", 2, 7, "      ^"},
        {"   3  12   7", 1, 4, "   ^"},
        {"   3  12   7", 9, 12, "           ^"},  // fewer values: the last token
        {"  3 2*99", 2, 5, "    ^"},              // both values of the repeat token
        {"  3 2*99", 3, 5, "    ^"},
        {"\t3,\t12", 2, 5, "\t ,\t^"},  // tabs and commas stay
        {"\xA1\xA1"
         "3\xA1\xA1"
         "12",
         2, 6, "\xA1\xA1 \xA1\xA1^"},  // full-width blanks separate
        {"", 1, 1, "^"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(locate_value_column(c.line, c.i), c.column) << c.line;
        EXPECT_EQ(caret_line(c.line, c.column), c.caret) << c.line;
    }
    // A value that begins at column 80: the caret line holds all 80 characters.
    std::string at80(79, ' ');
    at80 += "9";
    // A value starting at column 80 puts its caret in column 80. The caret line is not cut at 79.
    EXPECT_EQ(locate_value_column(at80, 1), 80);
    EXPECT_EQ(caret_line(at80, 80), std::string(79, ' ') + "^");
}

TEST(ReadingChecks, MissingRowsWarning) {
    const int missing[] = {3, 5};
    // The warning gives the rows read and the rows expected, lists the missing row numbers in
    // six-column fields ten to a line, and ends with two blank lines. With 12 missing rows there
    // are two list lines, so six lines in all.
    EXPECT_EQ(missing_rows_warning(3, 5, missing),
              (std::vector<std::string>{gbk(" ???警告: 本项只输入数据     3 行, 少于     5 行"),
                                        gbk("   如下各行未输入:"), "     3     5", "", ""}));
    std::vector<int> many = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    auto lines = missing_rows_warning(0, 12, many);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "     1     2     3     4     5     6     7     8     9    10");
    EXPECT_EQ(lines[3], "    11    12");
}

TEST(ReadingChecks, FixedIntegerFields) {
    EXPECT_EQ(fixed_int(1, 4), "   1");
    // Four columns fit down to -999. -1000 and 12345 need five and print as asterisks.
    EXPECT_EQ(fixed_int(-999, 4), "-999");
    EXPECT_EQ(fixed_int(-1000, 4), "****");
    EXPECT_EQ(fixed_int(12345, 4), "****");
}

// ---- range check through the integer table reader --------------------------------------------

struct RangeCase {
    const char* what;
    std::string row_line;
    std::string caret;
    std::string message;
};

TEST(ReadingChecksFiles, ValueOutOfItsLimitsStopsWithCaretAndMessage) {
    const std::vector<RangeCase> cases = {
        // The message names the value and its data line (the fixture's row stands on line 1).
        {"first column", "3  12   7", "   ^", " xxxxxxx错误! 该值超限(不应小于1或大于10), 值为12(数据文件第1行)"},
        {"repeat token", "3 2*99", "  ^", " xxxxxxx错误! 该值超限(不应小于1或大于10), 值为99(数据文件第1行)"},
        {"row number 0", "0 5 5", "^", " xxxxxxx错误! 该值超限(不应小于1或大于5), 值为0(数据文件第1行)"},
        {"second column", " 2, 4, -4", "  ,  , ^", " xxxxxxx错误! 该值超限(不应小于-3或大于3), 值为-4(数据文件第1行)"},
    };
    for (const RangeCase& c : cases) {
        TempProject dir;
        RunFixture f(dir, c.row_line + "\nover\n");
        std::vector<std::int32_t> values(10, 0);
        ColumnLimits limits;
        set_column_limits(limits, 3, 1, 5, 1, 10);
        // Only this case narrows one column's pair to -3..3, so that -4 is refused after 4 is
        // accepted.
        if (std::string(c.what) == "second column") limits.pairs[2] = {-3, 3};
        try {
            read_integer_table(f.run, IntegerTable{values, 2, 5}, limits);
            ADD_FAILURE() << c.what << ": no stop";
        } catch (const RunStop& stop) {
            EXPECT_EQ(stop.exit_code, 1) << c.what;
            EXPECT_FALSE(stop.post_done) << c.what;
        }
        std::string echo = c.row_line;
        echo.resize(79, ' ');
        EXPECT_EQ(f.report_lines(), (std::vector<std::string>{echo, c.caret, gbk(c.message)})) << c.what;
        EXPECT_EQ(values, std::vector<std::int32_t>(10, 0)) << c.what << ": the row is not stored";
        EXPECT_EQ(test::last_screen_text(), "错误! 请<浏览数据检查结果>") << c.what;
    }
}

TEST(ReadingChecksFiles, RowNumberOutsideTheTableWhateverItsLimits) {
    TempProject dir;
    RunFixture f(dir, "7 1\nover\n");
    std::vector<std::int32_t> values(5, 0);
    ColumnLimits limits;
    // The row number is also held to the table's own 5 rows, whatever its limits allow. Row 7 is
    // refused with the index-range message rather than the range message.
    set_column_limits(limits, 2, 1, 100, 0, 10);  // the limits allow row 7, the table has 5 rows
    try {
        read_integer_table(f.run, IntegerTable{values, 1, 5}, limits);
        FAIL() << "no stop";
    } catch (const RunStop& stop) {
        EXPECT_EQ(stop.exit_code, 1);
        EXPECT_FALSE(stop.post_done);
    }
    EXPECT_EQ(f.report_lines().back(),
              gbk(" xxx错误! 数值超限,变量 i=   7,其值不应小于   1,也不应大于   5, 值为7(数据文件第1行)"));
}

TEST(ReadingChecksFiles, FailIndexRangeWritesThePartLineAndPostsNoDone) {
    TempProject dir;
    RunFixture f(dir, "");
    // The upper bound itself is accepted. Only 1501 stops, and its report line names the value but
    // no data line.
    fail_index_range(f.run, 1500, 1, 1500);  // in range: nothing
    try {
        fail_index_range(f.run, 1501, 1, 1500);
        FAIL() << "no stop";
    } catch (const RunStop& stop) {
        EXPECT_EQ(stop.exit_code, 1);
        EXPECT_FALSE(stop.post_done);
    }
    EXPECT_EQ(
        f.report_lines(),
        (std::vector<std::string>{gbk(" xxx错误! 数值超限,变量 i=1501,其值不应小于   1,也不应大于1500, 值为1501")}));
    EXPECT_EQ(test::last_screen_text(), "有错误！请查看数据检查结果");
}

TEST(ReadingChecksFiles, DataErrorOfAChapterReader) {
    TempProject dir;
    RunFixture f(dir, "");
    try {
        // Every line given is written to the report. The stop carries the first line as plain
        // text, while the report holds its gbk() form.
        fail_data_error(f.run, {error_line(" 第一行"), gbk("   第二行")}, ErrorScreen::MarkError);
        FAIL() << "no stop";
    } catch (const RunStop& stop) {
        EXPECT_EQ(stop.exit_code, 1);
        EXPECT_FALSE(stop.post_done);
        EXPECT_EQ(stop.message, " xxx错误! 第一行");
    }
    EXPECT_EQ(f.report_lines(), (std::vector<std::string>{gbk(" xxx错误! 第一行"), gbk("   第二行")}));
}

TEST(ReadingChecksFiles, WarningSetsTheFlag) {
    TempProject dir;
    RunFixture f(dir, "");
    // A note leaves warning_flag at 0. A warning sets it to 1, and both lines go to the report.
    report_note(f.run, " n");
    EXPECT_EQ(f.run.warning_flag, 0);
    report_warning(f.run, " w");
    EXPECT_EQ(f.run.warning_flag, 1);
    EXPECT_EQ(f.report_lines(), (std::vector<std::string>{gbk(" ****注意: n"), gbk(" ???警告: w")}));
}

}  // namespace
}  // namespace varl::input
