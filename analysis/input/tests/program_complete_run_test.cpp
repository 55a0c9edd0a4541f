// Complete runs of varl-in on a small complete data file: the trailing sections and
// DiagramElementListFile, the path.pth rewrite, the done signal, and a range error in an integer
// table.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "analysis/input/tests/input_fixture.h"
#include "analysis/testing/program_bridge.h"
#include "common/done_listener.h"

namespace varl::test {
namespace {

const std::string kVarlIn = VARL_IN;

// The bridge with chapter 1 in the old format (NELEM 10, NPOIN 11, NSTAGE 300), IFCHK for chapter
// 12 and `tail` after it.
std::string bridge(int ifchk, const std::string& tail) {
    return bridge_data(kBridgeCounts + "\n", false, ifchk, tail);
}

// The number of lines of a data text (its last line ends with a line feed).
int line_count(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class CompleteRunTest : public ::testing::Test {
  protected:
    CompleteRunTest() : project_(test_receiver(2)), listener_(project_.receiver()) {}
    // Messages posted: waits up to `wait` for one, then briefly for a second.
    size_t posts(std::chrono::milliseconds wait) {
        size_t n = listener_.receive(wait, 1).size();
        if (n > 0) n += listener_.receive(std::chrono::milliseconds(100), 1).size();
        return n;
    }
    std::vector<std::vector<std::int32_t>> element_list() const {
        return read_int_records(project_.temp("sta_elem_draw.nub"));
    }

    TempProject project_;
    DoneListener listener_;
};

TEST_F(CompleteRunTest, CompleteRunRewritesPathPthAndPostsOnce) {
    project_.write_data(bridge(-1, ""));  // the data end right after chapter 12
    const RunResult r = project_.run(kVarlIn);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err << project_.report_utf8();
    EXPECT_EQ(posts(std::chrono::seconds(5)), 1u);

    // path.pth: lines 1 to 3 in 256 columns, then the receiver, NSTAGE, 0, the flag (IFCHK -1
    // gives 1) and 0 in 5 columns.
    auto pad = [](const std::string& s) { return s + std::string(256 - s.size(), ' '); };
    char receiver[8];
    std::snprintf(receiver, sizeof receiver, "%5ld", project_.receiver());
    EXPECT_EQ(project_.path_pth(), pad("/opt/varl/bin") + "\n" + pad(project_.dir().string()) + "\n" +
                                       pad(project_.data_file().string()) + "\n" + receiver +
                                       "\n  300\n    0\n    1\n    0\n");

    // Without an element-list section: NELEM and 1..NELEM.
    const auto rec = element_list();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0], std::vector<std::int32_t>{10});
    EXPECT_EQ(rec[1], (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    const auto lines = project_.report_lines_utf8();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"", "", " 第十三章 文件结束符", "END"}));
    EXPECT_FALSE(fs::exists(project_.temp("inputdat.tmp")));
    EXPECT_TRUE(fs::exists(project_.temp("1-2.001")));
    EXPECT_NE(r.out.find("数据读入结束."), std::string::npos);
    EXPECT_NE(r.out.find("请查看<数据检查结果>,确认无误后再进行下一步计算"), std::string::npos);
}

TEST_F(CompleteRunTest, SectionCheckFlagFollowsIfchk) {
    const std::vector<std::pair<int, const char*>> cases = {{0, "    0"},  {10, "    0"}, {-10, "    0"},
                                                            {-1, "    1"}, {1, "    1"},  {11, "    1"}};
    for (const auto& [ifchk, line7] : cases) {
        SCOPED_TRACE(ifchk);
        project_.write_path_pth(project_.data_file().string());
        project_.write_data(bridge(ifchk, ""));
        ASSERT_EQ(project_.run(kVarlIn).exit_code, 0);
        EXPECT_EQ(split_lines(project_.path_pth())[6], line7);
        EXPECT_EQ(posts(std::chrono::seconds(5)), 1u);
    }
}

TEST_F(CompleteRunTest, ElementNumberDrawSection) {
    struct Case {
        const char* name;
        std::string tail;
        std::vector<std::vector<std::int32_t>> records;  // empty: a fatal data error
        std::string message;
    };
    const std::vector<Case> cases = {
        {"three numbers over two lines", "over\nELEMENT NUMBER DRAW\n3\n2 5\n10\n", {{3}, {2, 5, 10}}, ""},
        {"without a table end line", "ELEMENT NUMBER DRAW\n2 ; two\n7, 1\n", {{2}, {7, 1}}, ""},
        {"n = 0", "ELEMENT NUMBER DRAW\n0\n", {{0}, {}}, ""},
        {"negative n", "ELEMENT NUMBER DRAW\n-4\n", {{-4}, {}}, ""},
        {"lower-case tendon words are no section",
         "output tendon coor\n",
         {{10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
         ""},
        {"other text after chapter 12",
         "Element number draw\n3\n1 2 3\n",
         {{10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
         ""},
        {"more than 1500",
         "ELEMENT NUMBER DRAW\n1501\n",
         {},
         " xxx错误! ELEMENT NUMBER DRAW: 绘图单元数目1501超过上限1500(数据文件第" +
             std::to_string(line_count(bridge(0, "ELEMENT NUMBER DRAW\n1501\n"))) + "行)"},
        {"number above NELEM",
         "ELEMENT NUMBER DRAW\n3\n1 11 2\n",
         {},
         " xxx错误! ELEMENT NUMBER DRAW: 第2个单元号11不在1至10之间(数据文件第" +
             std::to_string(line_count(bridge(0, "ELEMENT NUMBER DRAW\n3\n1 11 2\n"))) + "行)"},
        {"number 0",
         "ELEMENT NUMBER DRAW\n2\n0 4\n",
         {},
         " xxx错误! ELEMENT NUMBER DRAW: 第1个单元号0不在1至10之间(数据文件第" +
             std::to_string(line_count(bridge(0, "ELEMENT NUMBER DRAW\n2\n0 4\n"))) + "行)"},
        // The data end after the file's last line; the message goes on to name the count that asked
        // for the numbers, with its line.
        {"too few numbers",
         "ELEMENT NUMBER DRAW\n4\n1 2\n",
         {},
         " xxx错误! 数据文件在第" + std::to_string(line_count(bridge(0, "ELEMENT NUMBER DRAW\n4\n1 2\n"))) +
             "行之后意外结束,数据不完整 (此处读入的数据项由"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project_.write_path_pth(project_.data_file().string());
        project_.write_data(bridge(0, c.tail));
        const RunResult r = project_.run(kVarlIn);
        if (!c.records.empty()) {
            ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
            EXPECT_EQ(element_list(), c.records);
            EXPECT_EQ(posts(std::chrono::seconds(5)), 1u);
        } else {
            EXPECT_EQ(r.exit_code, 1);
            if (!c.message.empty()) {
                const auto lines = project_.report_lines_utf8();
                // The report line that begins with the message.
                EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& l) { return l.rfind(c.message, 0) == 0; }),
                          lines.end())
                    << project_.report_utf8();
            }
            EXPECT_TRUE(r.out.find("有错误！请查看数据检查结果") != std::string::npos ||
                        r.out.find("尚未提供") != std::string::npos)
                << r.out;
            // No ModelFile, no element list, path.pth keeps its old values, nothing posted.
            EXPECT_TRUE(fs::is_empty(project_.dir() / "TEMP"));
            EXPECT_EQ(split_lines(project_.path_pth())[4], "7");
            EXPECT_EQ(posts(std::chrono::milliseconds(200)), 0u);
        }
    }
}

// A value outside its limits in an integer table: the echo line, the caret line under the first
// character of the value and the message with the limits; a non-zero exit, nothing posted, and no
// ModelFile left behind.
TEST_F(CompleteRunTest, OutOfLimitsIntegerRow) {
    // Row 3 of the element end nodes names node 12 of 11.
    std::string data = bridge(0, "");
    const std::string rows = "1 1 2 1\n10 10 11\n";
    ASSERT_NE(data.find(rows), std::string::npos);
    data.replace(data.find(rows), rows.size(), "1 1 2 1\n3 12 7\n10 10 11\n");
    project_.write_data(data);
    const RunResult r = project_.run(kVarlIn);
    EXPECT_NE(r.exit_code, 0);
    const auto lines = project_.report_lines_utf8();
    // The echo line is the first 79 of the row line's 80 blank-padded characters.
    const auto at = std::find(lines.begin(), lines.end(), "3 12 7" + std::string(73, ' '));
    ASSERT_NE(at, lines.end()) << project_.report_utf8();
    ASSERT_GE(lines.end() - at, 3);
    EXPECT_EQ(at[1], "  ^");
    // The message names the value with its own data line, then the counts of the table and of the
    // one before it (3.1 after chapter 2's materials), each with its line: the counts stand on line 2
    // of the bridge.
    const std::string::size_type row = data.find("\n3 12 7\n");
    const int row_line = line_count(data.substr(0, row + 1)) + 1;
    EXPECT_EQ(at[2], " xxxxxxx错误! 该值超限(不应小于1或大于11), 值为12(数据文件第" + std::to_string(row_line) +
                         "行) (此处读入的表的行数或编号上限由NMATE=2(数据文件第2行)、"
                         "NELEM=10(数据文件第2行)、NPOIN=11(数据文件第2行)给出, 请核对)");
    EXPECT_FALSE(fs::exists(project_.temp("1-2.001")));
    EXPECT_TRUE(fs::is_empty(project_.dir() / "TEMP"));
    EXPECT_EQ(posts(std::chrono::milliseconds(300)), 0u);
    EXPECT_NE(r.out.find("错误! 请<浏览数据检查结果>"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace varl::test
