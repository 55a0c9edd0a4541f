// The data-file grammar: clean copy, value counts, digit fields, version header and table end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "analysis/input/grammar.h"
#include "analysis/input/tests/reading_fixture.h"

namespace varl::input {
namespace {

struct CleanCase {
    const char* what;
    std::string line;
    std::optional<std::string> clean;  // nothing: the line is dropped
};

TEST(ReadingGrammar, CleanLineEdgeCases) {
    const std::vector<CleanCase> cases = {
        {"blanks then comment", "   ; note", std::nullopt},
        {"comment at column 1", ";1 2 3", std::nullopt},
        {"full-width semicolon at column 1", "\xA3\xBB note", std::nullopt},
        {"blanks then full-width semicolon", "  \xA3\xBB 1 2", std::nullopt},
        {"full-width blank then comment", "\xA1\xA1 ; x", std::nullopt},
        {"empty line", "", std::nullopt},
        {"blank line", "      ", std::nullopt},
        {"values then comment keep the blank", "1 2 ; note", "1 2 "},
        {"full-width semicolon after values", "1 2\xA3\xBBnote", "1 2"},
        {"remark between values", "1 2 'remark' 3", "1 2  3"},
        {"remark only", "'remark only'", ""},
        {"remark only after blanks", "   'r'   ", "   "},
        {"unmatched apostrophe", "1 2 'no closing", "1 2 "},
        {"comment right after remark", "1 'r';x", "1 "},
        {"empty remark", "1 ''2", "1 2"},
        {"remark right after remark", "1 'a''b' 2", "1  2"},
        {"tabs only", "\t\t", "\t\t"},
        {"leading blanks kept, trailing dropped", "  1 2   ", "  1 2"},
        {"leading full-width blank kept",
         "\xA1\xA1"
         "5 6",
         "\xA1\xA1"
         "5 6"},
        {"Chinese text whose bytes hold A3 BB across two characters", "1 \xB0\xA3\xBB\xA1 2",
         "1 \xB0\xA3\xBB\xA1 2"},
        {"apostrophe inside comment", "1 ; it's", "1 "},
        {"NEW VERSION copied", "NEW VERSION", "NEW VERSION"},
    };
    for (const CleanCase& c : cases) {
        EXPECT_EQ(clean_data_line(c.line), c.clean) << c.what;
    }
}

TEST(ReadingGrammar, LineIsCutAt256Characters) {
    std::string line(300, '7');
    auto clean = clean_data_line(line);
    ASSERT_TRUE(clean);
    EXPECT_EQ(*clean, std::string(256, '7'));
    // A comment mark in column 257 is not seen; one in column 256 is.
    EXPECT_EQ(*clean_data_line(std::string(251, '1') + "     ;"), std::string(251, '1'));
    EXPECT_EQ(*clean_data_line(std::string(250, '1') + "     ;"), std::string(250, '1') + "     ");
}

TEST(ReadingGrammar, CleanCopyKeepsDataLineNumbers) {
    const std::vector<std::string> data = {"; head",          "NEW VERSION", "",      "  1 2 ; c",
                                           "'only a remark'", "\t",          "   ;x", "over"};
    CleanCopy copy = make_clean_input_copy(data);
    EXPECT_EQ(copy.lines, (std::vector<std::string>{"NEW VERSION", "  1 2 ", "", "\t", "over"}));
    EXPECT_EQ(copy.data_line, (std::vector<long>{2, 4, 5, 6, 8}));
}

TEST(ReadingGrammar, ValueCounts) {
    // 70 values (7 tokens of 10*1.0) within the first 80 columns, then 20 beyond column 80.
    std::string ninety;
    for (int k = 0; k < 7; ++k) ninety += "10*1.0 ";
    ninety.resize(80, ' ');
    for (int k = 0; k < 20; ++k) ninety += " 2";
    std::string straddling(78, ' ');
    straddling += "12345";  // begins at column 79

    const std::vector<std::pair<std::string, int>> cases = {
        {"1 2 3", 3},
        {"3*0.0", 3},
        {"1,2 , 3", 3},
        {"1\t2\t\t3", 3},
        {"", 0},
        {" , ,\t", 0},
        {"2*1 3*2 4", 6},
        {"1\xA1\xA1"
         "2",
         2},                      // full-width blank separates
        {"\xB0\xA1\xA1\xA2", 1},  // two Chinese characters: no full-width blank inside
        {ninety, 70},
        {straddling, 1},
        {"99999999999*1", 2147483647},
        {"1 2 3*", 5},
    };
    for (const auto& [line, count] : cases) EXPECT_EQ(count_values(line), count) << line;
}

TEST(ReadingGrammar, NumberFields) {
    EXPECT_EQ(convert_number_field("12*5", 1, 2).value, 12);
    EXPECT_EQ(convert_number_field("12*5", 1, 2).count, 2);
    EXPECT_EQ(convert_number_field("a1b2", 1, 4).value, 12);
    EXPECT_EQ(convert_number_field("a1b2", 1, 4).count, 2);
    EXPECT_EQ(convert_number_field("905", 2, 3).value, 5);
    EXPECT_EQ(convert_number_field("123", 3, 1).value, 0);
    EXPECT_EQ(convert_number_field("123", 3, 1).count, 0);
    EXPECT_EQ(convert_number_field("00000000000000000042", 1, 20).value, 42);
    EXPECT_EQ(convert_number_field("55555555555", 1, 11).value, 2147483647);

    std::string text = "xxxxx";
    EXPECT_EQ(convert_number_field(-45, text, 2), 3);
    EXPECT_EQ(text, "x-45x");
    std::string empty;
    EXPECT_EQ(convert_number_field(1500, empty, 1), 4);
    EXPECT_EQ(empty, "1500");
}

TEST(ReadingGrammar, VersionHeaderAndTableEndWords) {
    EXPECT_TRUE(is_version_header("NEW VERSION"));
    EXPECT_TRUE(is_version_header("NEW VERSION 2"));
    EXPECT_FALSE(is_version_header(" NEW VERSION"));
    EXPECT_FALSE(is_version_header("New Version"));
    EXPECT_FALSE(is_version_header("NEW VERSIO"));
    for (const char* word : {"over", "OVER", "Over", "oVER", "overall"})
        EXPECT_TRUE(is_table_end_line(word)) << word;
    for (const char* word : {" over", "ove", "0ver", ""}) EXPECT_FALSE(is_table_end_line(word)) << word;
}

// ---- on files ----------------------------------------------------------------------------------

TEST(ReadingGrammarFiles, CleanCopyOfAFileIsPositionedAtItsFirstLine) {
    TempFolder dir;
    const std::string data = dir.write("data.txt", "; head\r\n1 2 'r' 3\n\n   ;\nover\n");
    TextFile source(data, OpenMode::Existing);
    TextFile target(dir.path("clean.tmp"), OpenMode::CreateNew);
    std::vector<long> map;
    make_clean_input_copy(source, target, map);
    EXPECT_EQ(map, (std::vector<long>{2, 5}));
    std::string line;
    ASSERT_TRUE(target.read_line(line));
    EXPECT_EQ(line, "1 2  3");
    ASSERT_TRUE(target.read_line(line));
    EXPECT_EQ(line, "over");
    EXPECT_FALSE(target.read_line(line));
    target.close();
    EXPECT_EQ(read_bytes(dir.path("clean.tmp")), "1 2  3\nover\n");
}

TEST(ReadingGrammarFiles, VersionHeaderWritesTheFlagAndPositions) {
    for (auto [first, flag, next] :
         {std::tuple{"NEW VERSION", 1, "5 6"}, std::tuple{" NEW VERSION", 0, " NEW VERSION"}}) {
        TempFolder dir;
        RunFixture f(dir, std::string(first) + "\n5 6\n");
        EXPECT_EQ(read_version_header(f.run), flag);
        std::string line;
        ASSERT_TRUE(f.run.clean.read_line(line));
        EXPECT_EQ(line, next);
        f.run.model_file.close();
        EXPECT_EQ(read_bytes(dir.path("model.bin")), std::string(reinterpret_cast<const char*>(&flag), 4));
    }
}

TEST(ReadingGrammarFiles, TableEndTestConsumesOnlyEndLines) {
    TempFolder dir;
    RunFixture f(dir, "over\nOVER\nOver\noVER\n over\n1 2\n");
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(check_table_end(f.run));
    bool end_of_data = true;
    EXPECT_FALSE(check_table_end(f.run, &end_of_data));
    EXPECT_FALSE(end_of_data);
    EXPECT_EQ(f.run.table_end_test_line, " over" + std::string(75, ' '));
    EXPECT_EQ(count_line_values(f.run.clean, 2), -1);  // " over" is one value; stepped back again
    std::string line;
    ASSERT_TRUE(f.run.clean.read_line(line));
    EXPECT_EQ(line, " over");
    EXPECT_EQ(count_line_values(f.run.clean, 3), -1);
    ASSERT_TRUE(f.run.clean.read_line(line));
    EXPECT_EQ(line, "1 2");
    EXPECT_FALSE(check_table_end(f.run, &end_of_data));
    EXPECT_TRUE(end_of_data);
}

TEST(ReadingGrammarFiles, LetterInANumberFieldNamesTheDataLine) {
    TempFolder dir;
    RunFixture f(dir, "1 2\n3 x4\n");
    f.run.data_line_of_clean_line = {7, 12};
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    read_list(f.run, {&a, &b});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    try {
        read_list(f.run, {&c, &d});
        FAIL() << "no stop";
    } catch (const RunStop& stop) {
        EXPECT_EQ(stop.exit_code, 1);
        EXPECT_FALSE(stop.post_done);
    }
    EXPECT_EQ(f.report_lines(),
              (std::vector<std::string>{gbk(" xxx错误! 数据文件第12行的数据\"x4\"不是合法的数值")}));
}

TEST(ReadingGrammarFiles, EndOfDataInAReadIsADataError) {
    TempFolder dir;
    RunFixture f(dir, "1\n");
    f.run.data_line_of_clean_line = {3};
    std::int32_t a = 0, b = 0;
    EXPECT_THROW(read_list(f.run, {&a, &b}), RunStop);
    EXPECT_EQ(f.report_lines(),
              (std::vector<std::string>{gbk(" xxx错误! 数据文件在第3行之后意外结束,数据不完整")}));
}

TEST(ReadingGrammarFiles, FullWidthBlankSeparatesValues) {
    TempFolder dir;
    RunFixture f(dir,
                 "\xA1\xA1"
                 "1\xA1\xA1"
                 "2.5\n");
    std::int32_t a = 0;
    float b = 0;
    read_list(f.run, {&a, &b});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2.5f);
}

}  // namespace
}  // namespace varl::input
