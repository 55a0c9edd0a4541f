#include "analysis/files/data_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/runtime/open_file.h"

namespace varl::files {
namespace {

TEST(DataLines, RoundTripKeepsEveryItemAndDropsRepeatsAndZeros) {
    DataLines d;
    d.add(DataItem::node, 7, {70, 57, 0, 57});
    d.add(DataItem::section_type, 12, {240, 241, 242});
    d.add(DataItem::section_type, 12, {239});
    d.add_value("IFCHK", {239});
    const std::string text = format_data_lines(d);
    EXPECT_EQ(text,
              "VARL-DATA-LINES 1\n"
              "node 7 57 70\n"
              "section-type 12 239 240 241 242\n"
              "value IFCHK 239\n");
    const DataLines back = parse_data_lines(text, "x");
    EXPECT_EQ(back, d);
    EXPECT_EQ(std::vector<long>(back.lines(DataItem::node, 7).begin(), back.lines(DataItem::node, 7).end()),
              (std::vector<long>{57, 70}));
    EXPECT_TRUE(back.lines(DataItem::node, 8).empty());
    EXPECT_TRUE(back.lines(DataItem::support, 7).empty());
    EXPECT_EQ(back.value_lines("IFCHK").size(), 1u);
}

TEST(DataLines, ADamagedFileIsNamedWithItsLine) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "line 0: the file is empty"},
        {"VARL-DATA-LINES 2\n", "line 1: expected"},
        {"VARL-DATA-LINES 1\nnode 7 57", "line 2: the line is not ended"},
        {"VARL-DATA-LINES 1\nnodes 7 57\n", "line 2: unknown kind \"nodes\""},
        {"VARL-DATA-LINES 1\nnode 0 57\n", "line 2: key \"0\""},
        {"VARL-DATA-LINES 1\nnode 7 70 57\n", "line 2: line numbers not ascending"},
        {"VARL-DATA-LINES 1\nnode 7 -3\n", "line 2: line number \"-3\""},
        {"VARL-DATA-LINES 1\nnode 7 3\nnode 7 4\n", "line 3: item node 7 stands twice"},
        {"VARL-DATA-LINES 1\nnode 7\n", "line 2: expected a kind"},
    };
    for (const auto& c : cases) {
        try {
            parse_data_lines(c.text, "T/1-2.lin");
            ADD_FAILURE() << c.text;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("T/1-2.lin"), std::string::npos);
        }
    }
}

TEST(DataLines, TextNamesLinesAndRunsAsTheReaderOfAMessageReadsThem) {
    const struct {
        std::vector<long> lines;
        std::size_t most;
        const char* text;
    } cases[] = {
        {{}, 8, ""},
        {{0}, 8, ""},
        {{12}, 8, "数据文件第12行"},
        {{15, 12}, 8, "数据文件第12行、第15行"},
        {{20, 21, 22, 23, 24, 50}, 8, "数据文件第20至24行、第50行"},
        {{1, 3, 5, 7}, 2, "数据文件第1行、第3行等"},
    };
    for (const auto& c : cases) EXPECT_EQ(data_line_text(c.lines, c.most), c.text);
}

// A block of lines is spelled out line by line, except one longer than an item may hold (an index
// damaged into a block of 1E8 lines names its two ends).
TEST(DataLines, ABlockIsItsLinesOrItsTwoEndsWhenLongerThanAnItem) {
    EXPECT_EQ(line_run(20, 23), (std::vector<long>{20, 21, 22, 23}));
    EXPECT_EQ(line_run(20, 20), (std::vector<long>{20}));
    EXPECT_EQ(line_run(20, 0), (std::vector<long>{20}));
    EXPECT_TRUE(line_run(0, 30).empty());
    EXPECT_EQ(line_run(5, 99'999'999), (std::vector<long>{5, 99'999'999}));
    EXPECT_EQ(data_line_text(line_run(5, 99'999'999)), "数据文件第5行、第99999999行");
}

}  // namespace
}  // namespace varl::files
