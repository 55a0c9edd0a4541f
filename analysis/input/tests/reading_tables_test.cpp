// The table readers on a clean copy: row lines, the generation code of a real row, end lines,
// ModelFile, the integer-table checks and warnings, and the fatal ends of a table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "analysis/input/checks.h"
#include "analysis/input/table_reader.h"
#include "analysis/input/tests/input_fixture.h"

namespace varl::input {
namespace {

std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

TEST(ReadingTables, RealRowsCodesAndEndLines) {
    TempProject dir;
    RunFixture f(dir,
                 "1 1.0 2.0 2.999\n"  // IAUTO 3 from the trailing real
                 "7 7.0 8.0\n"
                 "5 9 9 -0.5\n"  // trailing -0.5: IAUTO 0
                 "6 4\n"         // missing value: 0
                 "\n"            // the empty line a remark leaves
                 "over\nOVER\nnext\n");
    std::vector<float> t(14, -1.0f);
    read_real_table(f.run, RealTable{t, 2, 7});
    const std::vector<float> expected = {1, 2, -1, -1, -1, -1, 4, 5, 9, 9, 4, 0, 7, 8};
    EXPECT_EQ(t, expected);
    std::string line;
    ASSERT_TRUE(f.run.clean.read_line(line));
    EXPECT_EQ(line, "next");
}

TEST(ReadingTables, ExplicitProgressionReadsItsSixIntegers) {
    TempProject dir;
    RunFixture f(dir, "5 2.0\n1 3.0 80001\n3 5 5 1 0 0\nover\n");
    std::vector<float> t(6, 0.0f);
    read_real_table(f.run, RealTable{t, 1, 6});
    // Progression from the source row 5 (2.0) with the step T(1) - T(5) = 1 over rows 1..3.
    EXPECT_EQ(t, (std::vector<float>{3, 4, 5, 0, 2, 0}));
}

RunStop expect_stop(const std::function<void()>& body) {
    try {
        body();
    } catch (const RunStop& stop) {
        return stop;
    }
    ADD_FAILURE() << "the run did not stop";
    return {};
}

TEST(ReadingTables, RealIncrementErrorReportsBoundsSubtitleAndLines) {
    TempProject dir;
    RunFixture f(dir, "1 0.0 2\n10 9.0\nover\n");
    std::vector<float> t(12, 0.0f);
    RealTableOptions options;
    options.subtitle = gbk("桩号");
    RunStop stop = expect_stop([&] { read_real_table(f.run, RealTable{t, 1, 12}, options); });
    EXPECT_EQ(stop.exit_code, 1);
    EXPECT_FALSE(stop.post_done);
    EXPECT_EQ(f.report_lines(), (std::vector<std::string>{
                                    gbk(" 错误: 自动生成信息错误，增量与界限不匹配。"),
                                    gbk("     数据文件第2行: 10 9.0"),
                                    gbk("     该自动生成段: 数据文件第1行和第2行"),
                                    gbk("     界限：   1 至   10"),
                                    gbk("     子标题：桩号"),
                                    padded("1 0.0 2", 80),
                                    padded("10 9.0", 80),
                                }));
    EXPECT_EQ(test::last_screen_text(), "错误! 请<浏览数据检查结果>");
}

TEST(ReadingTables, CatenaryWithKNotAboveOneIsAReferenceError) {
    TempProject dir;
    RunFixture f(dir, "1 100 44444\n3 105 0.5\n5 100\nover\n");
    std::vector<float> t(5, 0.0f);
    const std::vector<float> stations = {0, 10, 20, 30, 40};
    RealTableOptions options;
    options.reference = ReferenceTable{stations, 1, 5};
    RunStop stop = expect_stop([&] { read_real_table(f.run, RealTable{t, 1, 5}, options); });
    EXPECT_EQ(stop.exit_code, 1);
    EXPECT_FALSE(stop.post_done);
    EXPECT_EQ(f.report_lines(),
              (std::vector<std::string>{" ERROR!", gbk("     界限：   1 至    5"), gbk("     子标题："),
                                        gbk("     原因：悬链线参数k应大于1"),
                                        gbk("     该自动生成段: 数据文件第1至3行")}));
    for (float v : t) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(test::last_screen_text(), "错误! 请<浏览数据检查结果>");
}

TEST(ReadingTables, RealRowNumberOutsideTheTable) {
    TempProject dir;
    RunFixture f(dir, "1501 1.0\nover\n");
    std::vector<float> t(1500, 0.0f);
    RunStop stop = expect_stop([&] { read_real_table(f.run, RealTable{t, 1, 1500}); });
    EXPECT_EQ(stop.exit_code, 1);
    EXPECT_FALSE(stop.post_done);
    EXPECT_EQ(
        f.report_lines(),
        (std::vector<std::string>{
            gbk(" xxx错误! 数值超限,变量 i=1501,其值不应小于   1,也不应大于1500, 值为1501(数据文件第1行)")}));
}

TEST(ReadingTables, UnreadableOrMissingDataEndTheRunWithTheDataLine) {
    struct Case {
        std::string clean;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"1 1.0\n2 1.0 abc\nover\n", " xxx错误! 数据文件第20行的数据\"abc\"不是合法的数值"},
        {"1 1.0\n2 1.0 NaN\nover\n", " xxx错误! 数据文件第20行的数据\"NaN\"不是合法的数值"},
        {"1 1.0\n2.5 1.0\nover\n", " xxx错误! 数据文件第20行的数据\"2.5\"不是合法的数值"},
        {"1 1.0\n2 1.0\n", " xxx错误! 数据文件在第20行之后意外结束,数据不完整"},
        {"1 1.0 2.0 2\n", " xxx错误! 数据文件在第10行之后意外结束,数据不完整"},
    };
    for (const Case& c : cases) {
        TempProject dir;
        RunFixture f(dir, c.clean);
        f.run.data_line_of_clean_line = {10, 20, 30};
        std::vector<float> t(4, 0.0f);
        RunStop stop = expect_stop([&] { read_real_table(f.run, RealTable{t, 2, 2}); });
        EXPECT_EQ(stop.exit_code, 1) << c.clean;
        EXPECT_FALSE(stop.post_done) << c.clean;
        EXPECT_EQ(f.report_lines(), (std::vector<std::string>{gbk(c.message)})) << c.clean;
    }
}

// Rows may come in any order and IAUTO may be negative: each of these tables reads to the table
// of the ascending file (0, 1, 2, 3, 4), stops at its end line, and refuses nothing.
TEST(ReadingTables, RowsInAnyOrderReadToTheAscendingTable) {
    const std::vector<float> ascending = {0, 1, 2, 3, 4};
    const char* const orders[] = {
        "1 0.0 1\n5 4.0\n",                            // ascending run
        "5 4.0 -1\n1 0.0\n",                           // descending run (negative IAUTO)
        "5 4.0\n1 0.0 1\n4 3.0\n",                     // the last row first
        "1 0.0 1\n5 4.0\n1 0.0\n",                     // row 1 given again at the end
        "2 1.0\n3 2.0\n4 3.0\n5 4.0\n1 0.0\n",           // the first row last
        "5 4.0\n4 3.0\n3 2.0\n2 1.0\n1 0.0\n",           // every row, descending
        "3 2.0 -2\n1 0.0\n5 4.0\n2 1.0\n4 3.0\n",        // a descending run, then the rest
    };
    for (const char* rows : orders) {
        SCOPED_TRACE(rows);
        TempProject dir;
        RunFixture f(dir, std::string(rows) + "over\nnext\n");
        std::vector<float> t(5, -1.0f);
        read_real_table(f.run, RealTable{t, 1, 5});
        EXPECT_EQ(t, ascending);
        std::string line;
        ASSERT_TRUE(f.run.clean.read_line(line));
        EXPECT_EQ(line, "next");
    }
    // The integer reader takes the same orders.
    for (const char* rows : {"5 4 -1\n1 0\n", "5 4\n1 0 1\n4 3\n", "1 0 1\n5 4\n1 0\n"}) {
        SCOPED_TRACE(rows);
        TempProject dir;
        RunFixture f(dir, std::string(rows) + "over\nnext\n");
        std::vector<std::int32_t> t(5, -1);
        ColumnLimits limits;
        set_column_limits(limits, 2, 1, 5, 0, 10);
        read_integer_table(f.run, IntegerTable{t, 1, 5}, limits);
        EXPECT_EQ(t, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    }
}

// A table whose end line is missing is told only where a line cannot be a row of it (a row number
// beyond the table, a word where a number is due, a value beyond its limits, in it or in the next
// table), and the message names the data line after which "over" is wanted.
TEST(ReadingTables, AMissingEndLineIsToldWithTheLineAfterWhichItIsWanted) {
    struct Case {
        const char* name;
        const char* clean;
        bool integer;  // a second table follows in the integer cases
    };
    const Case cases[] = {
        {"a row number beyond the table", "1 0.0 1\n3 2.0\n4 7.0\nover\n", false},
        {"a word where a number is due", "1 0.0 1\n3 2.0\n1 5.0\n2 abc\nover\n", false},
        {"a value beyond its limits", "1 3\n2 4\n3 5\n1 15\nover\n", true},
        {"the next table's rows fit, the one after them does not", "1 3\n2 4\n3 5\n1 1\n2 1\n3 1\nover\n1 1.0E20\nover\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject dir;
        RunFixture f(dir, c.clean);
        f.run.data_line_of_clean_line = {10, 20, 30, 40, 50, 60, 70, 80, 90};
        RunStop stop = expect_stop([&] {
            if (c.integer) {
                std::vector<std::int32_t> t(3, 0);
                ColumnLimits limits;
                set_column_limits(limits, 2, 1, 3, 0, 10);
                for (int k = 0; k < 2; ++k) read_integer_table(f.run, IntegerTable{t, 1, 3}, limits);
            } else {
                std::vector<float> t(3, 0.0f);
                read_real_table(f.run, RealTable{t, 1, 3});
            }
        });
        EXPECT_EQ(stop.exit_code, 1);
        const std::string wanted = c.integer ? "数据文件第30行之后可能缺少表结束行over" : "数据文件第20行之后可能缺少表结束行over";
        EXPECT_NE(stop.message.find(wanted), std::string::npos) << stop.message;
        const std::vector<std::string> report = f.report_lines();
        ASSERT_FALSE(report.empty());
        EXPECT_NE(gbk_to_utf8(report.back()).find(wanted), std::string::npos) << gbk_to_utf8(report.back());
    }
}

// A row given by two lines with different values, and a row of a real table no line gave, are
// told with their lines.
TEST(ReadingTables, RowsGivenTwiceOrNeverAreWarnedAbout) {
    TempProject dir;
    RunFixture f(dir, "1 0.0 1\n3 2.0\n5 4.0\n5 9.0\nover\n");
    f.run.data_line_of_clean_line = {10, 20, 30, 40, 50};
    std::vector<float> t(5, 0.0f);
    read_real_table(f.run, RealTable{t, 1, 5});
    const std::vector<std::string> report = f.report_lines();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(gbk_to_utf8(report[0]),
              " ???警告: 表中编号为5的行在数据文件第30行和第40行两次给出, 取后者(第40行); 若其中一行的编号输错, "
              "则该编号应有的行未输入");
    EXPECT_EQ(gbk_to_utf8(report[1]), " ???警告: 数据文件第10行至第40行的表中, 编号为4的行既未输入也未自动生成, 其值取0(编号4之前的行见数据文件第20行, "
              "编号4之后的行见数据文件第40行)");
    EXPECT_EQ(f.run.warning_flag, 1);
}

// A row given again with the values it had (two runs that share their joint row, the first row
// repeated at the end) is no mistake: no warning. A row then never given is still told.
TEST(ReadingTables, ARowGivenAgainWithItsValuesIsNoWarning) {
    struct Case {
        const char* name;
        const char* rows;
        bool integer;
        const char* missing;  // the warning about a row never given, or nullptr
    };
    const Case cases[] = {
        {"two runs sharing their joint row", "1 0.0 1\n3 2.0\n3 2.0 1\n5 4.0\n", false, nullptr},
        {"the first row again at the end", "1 0.0 1\n5 4.0\n1 0.0\n", false, nullptr},
        {"two integer runs sharing their joint row", "1 0 1\n3 2\n3 2 1\n5 4\n", true, nullptr},
        {"a row repeated in place of the next", "1 0.0\n2 1.0\n2 1.0\n4 3.0\n5 4.0\n", false,
         " ???警告: 数据文件第1行至第5行的表中, 编号为3的行既未输入也未自动生成, 其值取0(编号3之前的行见数据文件第3行, "
         "编号3之后的行见数据文件第4行)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject dir;
        RunFixture f(dir, std::string(c.rows) + "over\n");
        f.run.data_line_of_clean_line = {1, 2, 3, 4, 5, 6};
        if (c.integer) {
            std::vector<std::int32_t> t(5, -1);
            ColumnLimits limits;
            set_column_limits(limits, 2, 1, 5, 0, 10);
            read_integer_table(f.run, IntegerTable{t, 1, 5}, limits);
            EXPECT_EQ(t, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
        } else {
            std::vector<float> t(5, -1.0f);
            read_real_table(f.run, RealTable{t, 1, 5});
        }
        std::vector<std::string> warnings;
        for (const std::string& l : f.report_lines())
            if (gbk_to_utf8(l).rfind(" ???警告:", 0) == 0) warnings.push_back(gbk_to_utf8(l));
        EXPECT_EQ(warnings, c.missing ? std::vector<std::string>{c.missing} : std::vector<std::string>{});
        EXPECT_EQ(f.run.warning_flag, c.missing ? 1 : 0);
    }
}

// The missing end line hint: a table whose rows fell back after it was whole and went on with
// another row line may have read the next table's rows, and every table after it the rows of the
// one after that, so the hint follows a stop two tables later; a single row given again right
// before the end line is an order of rows a table may have, and a stop after it gets no hint.
TEST(ReadingTables, TheMissingEndLineHintFollowsAShiftAndNotARowGivenAgain) {
    struct Case {
        const char* name;
        const char* clean;
        const char* hint;  // the hint's text, or nullptr
    };
    const Case cases[] = {
        {"the end line after table 1 left out, the stop in table 3",
         "1 3\n2 4\n3 5\n1 1\n2 1\n3 1\nover\n1 2\n2 2\n3 2\nover\n1 50\nover\n", "数据文件第30行之后可能缺少表结束行over"},
        {"row 1 given again at the end of table 1, the stop in table 2", "1 3\n2 4\n3 5\n1 3\nover\n1 1\n4 1\nover\n",
         nullptr},
        {"row 1 given again at the end of table 1, the stop in table 3",
         "1 3\n2 4\n3 5\n1 6\nover\n1 1\n2 1\n3 1\nover\n1 50\nover\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject dir;
        RunFixture f(dir, c.clean);
        f.run.data_line_of_clean_line = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140};
        RunStop stop = expect_stop([&] {
            std::vector<std::int32_t> t(3, 0);
            ColumnLimits limits;
            set_column_limits(limits, 2, 1, 3, 0, 10);
            for (int k = 0; k < 3; ++k) read_integer_table(f.run, IntegerTable{t, 1, 3}, limits);
        });
        EXPECT_EQ(stop.exit_code, 1);
        const std::string report = gbk_to_utf8(f.report_lines().back());
        if (c.hint) {
            EXPECT_NE(stop.message.find(c.hint), std::string::npos) << stop.message;
            EXPECT_NE(report.find(c.hint), std::string::npos) << report;
        } else {
            EXPECT_EQ(stop.message.find("缺少表结束行over"), std::string::npos) << stop.message;
            EXPECT_EQ(report.find("缺少表结束行over"), std::string::npos) << report;
        }
    }
}

TEST(ReadingTables, IntegerTableWarnsAboutMissingRows) {
    TempProject dir;
    RunFixture f(dir, "1 3\n2 4\n4 5\nover\n");
    std::vector<std::int32_t> t(5, 0);
    ColumnLimits limits;
    set_column_limits(limits, 2, 1, 5, 0, 10);
    read_integer_table(f.run, IntegerTable{t, 1, 5}, limits);
    EXPECT_EQ(t, (std::vector<std::int32_t>{3, 4, 0, 5, 0}));
    EXPECT_EQ(f.report_lines(),
              (std::vector<std::string>{padded("1 3", 79), padded("2 4", 79), padded("4 5", 79),
                                        gbk(" ???警告: 本项只输入数据     3 行, 少于     5 行"),
                                        gbk("   如下各行未输入:"), "     3     5", "", ""}));
    EXPECT_EQ(f.run.warning_flag, 0);
}

TEST(ReadingTables, IntegerTableRequiredRowsAndFirstRow) {
    struct Case {
        int first_row;
        int required;
        bool warns;
    };
    for (Case c : {Case{1, 3, false}, Case{1, 4, true}, Case{2, 0, true}, Case{3, 0, true}}) {
        TempProject dir;
        RunFixture f(dir, "1 3\n2 4\n4 5\nover\n");
        f.run.table_first_row = c.first_row;
        std::vector<std::int32_t> t(5, 0);
        ColumnLimits limits;
        set_column_limits(limits, 2, 1, 5, 0, 10);
        IntegerTableOptions options;
        options.required_rows = c.required;
        read_integer_table(f.run, IntegerTable{t, 1, 5}, limits, options);
        EXPECT_EQ(f.report_lines().size(), c.warns ? 8u : 3u) << c.first_row << " " << c.required;
    }
    // From row 2: rows 2 and 4 of 4 given.
    TempProject dir;
    RunFixture f(dir, "1 3\n2 4\n4 5\nover\n");
    f.run.table_first_row = 2;
    std::vector<std::int32_t> t(5, 0);
    ColumnLimits limits;
    set_column_limits(limits, 2, 1, 5, 0, 10);
    read_integer_table(f.run, IntegerTable{t, 1, 5}, limits);
    EXPECT_EQ(f.report_lines()[3], gbk(" ???警告: 本项只输入数据     2 行, 少于     4 行"));
}

TEST(ReadingTables, IntegerRunGeneratesRows) {
    TempProject dir;
    RunFixture f(dir, "1 10 -4 2\n9 50 12\nover\n");
    std::vector<std::int32_t> t(18, 0);
    ColumnLimits limits;
    set_column_limits(limits, 3, 1, 9, -100, 100);
    read_integer_table(f.run, IntegerTable{t, 2, 9}, limits);
    EXPECT_EQ(t, (std::vector<std::int32_t>{10, -4, 0, 0, 20, 0, 0, 0, 30, 4, 0, 0, 40, 8, 0, 0, 50, 12}));
    const auto lines = f.report_lines();
    ASSERT_EQ(lines.size(), 2u + 5u);
    EXPECT_EQ(lines[4], "     2     4     6     8");
}

TEST(ReadingTables, IntegerIncrementErrors) {
    // The message names the run's data lines (its first to the last read) and the start and end rows
    // with their IAUTO.
    const std::pair<const char*, const char*> cases[] = {
        {"1 10 2\n9 51\nover\n", "(数据文件第1行和第2行: 起始行号1, 终止行号9, IAUTO=2)"},             // 41 is not 4 steps
        {"1 10 2\n8 50\nover\n", "(数据文件第1行和第2行: 起始行号1, 终止行号8, IAUTO=2)"},             // 7 rows are not steps of 2
        {"3 10 2\n3 10\nover\n", "(数据文件第1行和第2行: 起始行号3, 终止行号3, IAUTO=2)"},             // end row = start row
        {"1 10 2\n5 20 10\n5 30\nover\n", "(数据文件第1至3行: 起始行号1, 终止行号5, IAUTO=2)"}};  // no block fits
    for (const auto& [clean, where] : cases) {
        TempProject dir;
        RunFixture f(dir, clean);
        std::vector<std::int32_t> t(9, 0);
        ColumnLimits limits;
        set_column_limits(limits, 2, 1, 9, -100, 100);
        RunStop stop = expect_stop([&] { read_integer_table(f.run, IntegerTable{t, 1, 9}, limits); });
        EXPECT_EQ(stop.exit_code, 1) << clean;
        EXPECT_FALSE(stop.post_done) << clean;
        EXPECT_EQ(f.report_lines().back(), gbk(std::string("  xxxxxx错误! 自动生成时序号增量与其初值终值不匹配") + where))
            << clean;
    }
}

}  // namespace
}  // namespace varl::input
