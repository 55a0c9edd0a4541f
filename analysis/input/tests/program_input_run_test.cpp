// Runs of the built varl-in in a temporary project: the report head and the chapter-1 echo in both
// formats, the chapter-1 errors, and the start failures.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>

#include "analysis/input/tests/input_fixture.h"
#include "analysis/testing/program_bridge.h"
#include "common/done_listener.h"

namespace varl::test {
namespace {

std::string varl_in() {
    return env_or("VARL_BIN", "build/bin") + "/varl-in";
}

std::string padded(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// The report head, written by hand: empty line, title, empty line, the data file name in a
// 256-character field, seventy '*'.
std::vector<std::string> expected_head(const std::string& data_file) {
    return {"", "          >>>>>VARL数据检查结果<<<<<", "", "原始数据文件名:" + padded(data_file, 256),
            std::string(70, '*')};
}

// The chapter title in the report: an empty line, then a blank and the title in 70 GBK bytes (the
// eight Chinese characters fill 16 bytes, plus 2 blanks: 18 bytes, 52 blanks follow).
std::vector<std::string> expected_title(const std::string& title_utf8, int gbk_bytes) {
    return {"", " " + title_utf8 + std::string(70 - gbk_bytes, ' ')};
}

// The chapter-1 echo of the counts NELEM 10, NPOIN 11, NSUPP 2, NSUPT 1, NSECT 3, NMATE 2,
// NPDEK 11, NPCHK 4, NGROUP 1, NPMSU 0, NSTAGE 300, NPDIS 2, NDIATP 0, NDIAPH 0, in echo order,
// labels right-justified in 8 columns, values in 4.
const std::vector<std::string> kCountEcho = {
    " 控制变量:",   "  NELEM=  10", "  NPOIN=  11", "  NSUPP=   2", "  NSECT=   3",
    "  NMATE=   2", "  NSUPT=   1", "  NPDEK=  11", "  NPMSU=   0", " NSTAGE= 300",
    "  NPDIS=   2", "  NPCHK=   4", " NDIATP=   0", " NDIAPH=   0",
};

const std::vector<std::string> kCapacities = {
    " ---控制变量允许最大值:",
    "  NELEM=1500",
    "  NPOIN=1501",
    "  NSUPP= 200",
    "  NSECT=1000",
    "  NMATE=  50",
    "  NSUPT=  50",
    "  NPDEK=1501",
    "  NPMSU= 500",
    " NSTAGE= 300",
    "  NPDIS=1501",
    "  NPCHK=3000",
    " NDIATP= 300",
    " NDIAPH= 300",
    "",
    "",
    "   NLINE  70",
    "  NGROUP 200",
    "   NSTLG 500",
    "   NSTLM  20",
    "   NSTEL1000",
    " NTURN:(转折点数目限制)  60",
    " NTURN:(导线点数目限制)  31",
};

void append(std::vector<std::string>& a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
}

bool contains_line(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}

class InputRunTest : public ::testing::Test {
  protected:
    InputRunTest() : project_(test_receiver(1)), listener_(project_.receiver()) {}

    // Messages posted: waits up to `wait` for one, then briefly for a second.
    size_t posts(std::chrono::milliseconds wait) {
        size_t n = listener_.receive(wait, 1).size();
        if (n > 0) n += listener_.receive(std::chrono::milliseconds(100), 1).size();
        return n;
    }

    TempProject project_;
    DoneListener listener_;
};

TEST_F(InputRunTest, OldFormatChapterOneEchoAndStopAtChapterTwo) {
    project_.write_data(
        "; a small bridge\n"
        "  10 11 2 1 3 2 11 4 1 0 300 2 0 0  ; the control counts\n");
    const RunResult r = project_.run(varl_in());

    std::vector<std::string> want = expected_head(project_.data_file().string());
    append(want, expected_title("第一章  控制数据", 16));
    append(want, kCountEcho);
    append(want, kCapacities);
    append(want, expected_title("第二章  材料特性", 16));
    const auto lines = project_.report_lines_utf8();
    ASSERT_GE(lines.size(), want.size()) << project_.report_utf8();
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]) << "report line " << i + 1;
    // The data end after chapter 1, so the run stops in chapter 2 with an error line.
    ASSERT_GT(lines.size(), want.size());
    EXPECT_EQ(lines[want.size()].rfind(" xxx错误!", 0), 0u) << lines[want.size()];
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.out.find("第一章  控制数据"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("第二章  材料特性"), std::string::npos) << r.out;
    // A stopped run leaves no TEMP file behind, posts nothing and keeps path.pth.
    EXPECT_FALSE(fs::exists(project_.temp("1-2.001")));
    EXPECT_FALSE(fs::exists(project_.temp("inputdat.tmp")));
    EXPECT_TRUE(fs::is_empty(project_.dir() / "TEMP"));
    EXPECT_EQ(posts(std::chrono::milliseconds(300)), 0u);
    EXPECT_EQ(split_lines(project_.path_pth())[4], "7");
}

TEST_F(InputRunTest, NewFormatChapterOneEchoWithExtras) {
    project_.write_data(
        "NEW VERSION\n"
        "16   ; N\n"
        "10 11 2 1 3 2 11 4 1 0 300 2 0 0\n"
        "0 2\n");
    project_.run(varl_in());

    std::vector<std::string> want = expected_head(project_.data_file().string());
    append(want, expected_title("第一章  控制数据", 16));
    append(want, {"  NVERB =  16", ""});
    append(want, kCountEcho);
    append(want, {" IFDDEX1             =   0", "N_Grade_Struct_Safety=   2"});
    append(want, kCapacities);
    append(want, expected_title("第二章  材料特性", 16));
    const auto lines = project_.report_lines_utf8();
    ASSERT_GE(lines.size(), want.size()) << project_.report_utf8();
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]) << "report line " << i + 1;
}

// Chapter-1 data with the lines each must write, whether the run ends in chapter 1 (exit 1, no
// chapter-2 title), and whether the warning flag shows.
struct ChapterOneCase {
    const char* name;
    const char* data;
    std::vector<std::string> lines;
    bool ends_in_chapter1;
};

TEST_F(InputRunTest, ChapterOneChecks) {
    const std::vector<ChapterOneCase> cases = {
        {"limits pass", "1500 1501 200 50 1000 50 1501 3000 200 500 300 1501 300 300\n", {}, false},
        {"NELEM above capacity",
         "1501 1501 2 1 3 2 11 4 1 0 300 2 0 0\n",
         {" xxx错误! 上面的某控制变量值超限: NELEM=1501, 允许最大值为1500(数据文件第1行)", "  NELEM=1500"},
         true},
        {"NGROUP above capacity (not echoed)",
         "10 11 2 1 3 2 11 4 201 0 300 2 0 0\n",
         {" xxx错误! 上面的某控制变量值超限: NGROUP=201, 允许最大值为200(数据文件第1行)"},
         true},
        {"negative count",
         "10 11 -2 1 3 2 11 4 1 0 300 2 0 0\n",
         {"  NSUPP=  -2", " xxx错误! 控制变量NSUPP=-2 不应为负值(数据文件第1行)"},
         true},
        {"a bridge without members",
         "0 11 2 1 3 2 11 4 1 0 300 2 0 0\n",
         {" xxx错误! 控制变量NELEM=0: 桥梁没有单元, 无法计算(数据文件第1行)"},
         true},
        {"NPDEK above NPOIN", "10 11 2 1 3 2 12 4 1 0 300 2 0 0\n", {" xxx错误! NPDEK > NPOIN (NPDEK=12, NPOIN=11)(数据文件第1行)"}, true},
        {"warnings",
         "2 9 10 11 12 3 9 4 1 5 300 2 10 10\n",
         {" ???警告: NSUPP > NPOIN(数据文件第1行)", " ???警告: NSUPT > NSUPP(数据文件第1行)",
          " ???警告: NSECT > NPOIN(数据文件第1行)", " ???警告: NMATE > NELEM(数据文件第1行)",
          " ???警告: NPMSU > NPOIN/2(数据文件第1行)", " ???警告: NDIATP > NPOIN(数据文件第1行)",
          " ???警告: NDIAPH > NPOIN(数据文件第1行)"},
         false},
        {"N above the extras table",
         "NEW VERSION\n35\n10 11 2 1 3 2 11 4 1 0 300 2 0 0\n",
         {"  NVERB =  35", " xxx错误! NVERB应在0至34之间(控制变量14个, 附加变量最多20个)(数据文件第2行)"},
         true},
        {"safety grade 4 and an excess",
         "NEW VERSION\n16\n1501 11 2 1 3 2 11 4 1 0 300 2 0 0 0 4\n",
         {"N_Grade_Struct_Safety=   4", " xxx错误! N_Grade_Struct_Safety=4不在1至3之间(0为未给出)(数据文件第3行)",
          " xxx错误! 上面的某控制变量值超限: NELEM=1501, 允许最大值为1500(数据文件第3行)"},
         true},
        {"letters in a count",
         "10 11 2 1 3 2 II 4 1 0 300 2 0 0\n",
         {" xxx错误! 数据文件第1行的数据\"II\"不是合法的数值"},
         true},
        {"data end inside chapter 1",
         "; only a comment\n10 11 2\n",
         {" xxx错误! 数据文件在第2行之后意外结束,数据不完整"},
         true},
        // No data line at all: the file named, no "after line 0".
        {"comments only",
         "; a first comment\n; a second comment\n",
         {" xxx错误! 数据文件" + project_.data_file().string() + "中没有数据(只有空行和注释),在第1章之前已结束"},
         true},
    };
    for (const ChapterOneCase& c : cases) {
        SCOPED_TRACE(c.name);
        project_.write_data(c.data);
        const RunResult r = project_.run(varl_in());
        const auto lines = project_.report_lines_utf8();
        for (const std::string& l : c.lines)
            EXPECT_TRUE(contains_line(lines, l)) << l << "\n" << project_.report_utf8();
        const bool chapter2 = contains_line(lines, expected_title("第二章  材料特性", 16)[1]);
        EXPECT_EQ(chapter2, !c.ends_in_chapter1);
        EXPECT_NE(r.exit_code, 0);
        if (c.ends_in_chapter1) {
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_NE(r.out.find("有错误！请查看数据检查结果"), std::string::npos) << r.out;
        }
        EXPECT_FALSE(fs::exists(project_.temp("1-2.001")));
        EXPECT_EQ(posts(std::chrono::milliseconds(100)), 0u);
    }
}

// A count above its capacity ends the run after the chapter's whole echo, so its error line stands
// above the capacities: the report ends with the line of a stopped run and the error, and the
// window shows "有错误！请查看数据检查结果" with it (exit code 1).
TEST_F(InputRunTest, AStopAfterTheWholeChapterOneEchoClosesTheReport) {
    project_.write_data("1501 1501 2 1 3 2 11 4 1 0 300 2 0 0\n");
    const RunResult r = project_.run(varl_in());
    EXPECT_EQ(r.exit_code, 1);
    const std::string error = " xxx错误! 上面的某控制变量值超限: NELEM=1501, 允许最大值为1500(数据文件第1行)";
    EXPECT_NE(r.out.find("有错误！请查看数据检查结果\n" + error), std::string::npos) << r.out;
    const auto lines = project_.report_lines_utf8();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), " xxx错误! 运行中止, 本报告不完整: " + error);
}

// A stage in which no member is installed yet is reported as a warning line, stage by stage.
TEST_F(InputRunTest, StagesWithoutMembersAreWarnings) {
    struct Case {
        const char* install_time;  // of every member; the stages run 30 days each from day 0
        std::vector<int> empty_stages;
    };
    const Case cases[] = {{"1.0", {}}, {"31.0", {1}}, {"61.0", {1, 2}}};
    const std::string installed = "1 1.0 1\n10 1.0\nover\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.install_time);
        std::string data = bridge_data(kBridgeCounts + "\n", false, 0, "");
        // The deck slab's mean thickness (dH, m) and the estimate's values (σe, Ra, Rl in MPa, the
        // crack factor, the steel unit) within their ranges, so that only the stages can warn.
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"14.0 5.5\n", "14.0 0.25\n"},
                                       {"1200.0 280.0 280.0 0.2 1.0E-3\n", "280.0 22.4 1.83 1.2 1.0E-3\n"}}) {
            const std::size_t value = data.find(from);
            ASSERT_NE(value, std::string::npos) << from;
            data.replace(value, from.size(), to);
        }
        const std::size_t at = data.find(installed);
        ASSERT_NE(at, std::string::npos);
        data.replace(at, installed.size(),
                     std::string("1 ") + c.install_time + " 1\n10 " + c.install_time + "\nover\n");
        project_.write_data(data);
        const RunResult r = project_.run(varl_in());
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const auto lines = project_.report_lines_utf8();
        for (int s = 1; s <= 3; ++s) {
            // The warning, then the stage row's line.
            const std::string warning = " ???警告: 施工阶段" + std::to_string(s) + "没有单元(没有单元的安装时间早于该阶段的结束时间)";
            const bool warned = std::any_of(lines.begin(), lines.end(),
                                            [&](const std::string& l) { return l.rfind(warning, 0) == 0; });
            const bool empty = std::find(c.empty_stages.begin(), c.empty_stages.end(), s) != c.empty_stages.end();
            EXPECT_EQ(warned, empty) << "stage " << s;
        }
        EXPECT_EQ(r.out.find("有警告信息!") != std::string::npos, !c.empty_stages.empty()) << r.out;
    }
}

// The start failures: each its message in the window, exit code 1, nothing posted, no report.
TEST_F(InputRunTest, StartFailures) {
    struct Case {
        const char* name;
        std::string path_pth;  // empty: no path.pth at all
        bool write_data;
        const char* screen;
    };
    const std::string dir = project_.dir().string();
    const std::string data = project_.data_file().string();
    const std::vector<Case> cases = {
        {"no path.pth", "", true, "错误！尚未建立或打开项目"},
        {"two lines only", "/opt/varl/bin\n" + dir + "\n", true, "错误！尚未指定或建立当前数据文件"},
        {"no line 4", "/opt/varl/bin\n" + dir + "\n" + data + "\n", true,
         "错误！path.pth缺第4行(前端接收号)"},
        {"line 4 not an integer", "/opt/varl/bin\n" + dir + "\n" + data + "\n12ab\n0\n0\n0\n0\n", true,
         "错误！path.pth第4行不是整数"},
        {"blank project folder", "/opt/varl/bin\n   \n" + data + "\n5\n0\n0\n0\n0\n", true,
         "错误！尚未建立或打开项目"},
        {"missing data file", "/opt/varl/bin\n" + dir + "\n" + dir + "/DATA/none.dat\n5\n0\n0\n0\n0\n", true,
         "数据文件不存在! 重新设置文件名"},
        {"empty data file line", "/opt/varl/bin\n" + dir + "\n\n5\n0\n0\n0\n0\n", true,
         "数据文件不存在! 重新设置文件名"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(project_.dir() / "path.pth");
        fs::remove(project_.report_path());
        if (!c.path_pth.empty()) project_.write_raw_path_pth(c.path_pth);
        project_.write_data("10 11 2 1 3 2 11 4 1 0 300 2 0 0\n");
        const RunResult r = project_.run(varl_in());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.out.find(c.screen), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(project_.report_path()));
        EXPECT_TRUE(fs::is_empty(project_.dir() / "TEMP"));
        EXPECT_EQ(posts(std::chrono::milliseconds(100)), 0u);
        if (!c.path_pth.empty()) {
            EXPECT_EQ(project_.path_pth(), c.path_pth);  // left as it was
        }
    }
}

}  // namespace
}  // namespace varl::test
