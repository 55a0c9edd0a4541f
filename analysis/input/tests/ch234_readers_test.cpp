// The readers of chapters 2 to 4 run in-process on small data: the echo lines, the warnings, the
// values kept in the model tables and the ModelFile words (read back here byte by byte), and the
// fatal data errors (exit code 1, no done signal, nothing of the chapter after the error).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "analysis/input/chapters_2_4.h"
#include "analysis/input/control.h"
#include "analysis/input/grammar.h"
#include "analysis/input/model.h"
#include "analysis/input/run_state.h"
#include "analysis/input/tests/input_fixture.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"

namespace varl::input {
namespace {

using varl::test::read_file;

// A word of ModelFile: an integer or a real, compared by its bits.
using Word = std::variant<std::int32_t, float>;

std::uint32_t bits(const Word& w) {
    std::uint32_t u;
    if (std::holds_alternative<std::int32_t>(w)) {
        std::int32_t v = std::get<std::int32_t>(w);
        std::memcpy(&u, &v, 4);
    } else {
        float v = std::get<float>(w);
        std::memcpy(&u, &v, 4);
    }
    return u;
}

// The run's files in a temporary project: the data (UTF-8 here, GBK on disk) as clean copy, an
// empty report and an empty ModelFile; the control counts as given.
class ReaderRun {
  public:
    ReaderRun(const std::string& utf8_data, const ControlData& counts) {
        project_.write_data(utf8_data);
        state.warning_flag = 0;
        state.table_first_row = 1;
        TextFile data(project_.data_file().string(), OpenMode::Existing);
        state.clean.open(project_.temp("clean.tmp").string(), OpenMode::CreateNew);
        make_clean_input_copy(data, state);
        state.report.open(project_.report_path().string(), OpenMode::CreateNew);
        state.model_file.open(project_.temp("model.001").string(), OpenMode::CreateNew);
        state.control = counts;
    }
    ~ReaderRun() {
        state.clean.close();
        state.report.close();
        state.model_file.close();
    }

    std::vector<std::string> report() const {
        state.report.flush();
        std::vector<std::string> lines;
        std::istringstream in(gbk_to_utf8(read_file(project_.report_path())));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::vector<std::uint32_t> words() const {
        state.model_file.flush();
        const std::string b = read_file(project_.temp("model.001"));
        std::vector<std::uint32_t> w(b.size() / 4);
        std::memcpy(w.data(), b.data(), w.size() * 4);
        return w;
    }

    // Runs a reader that must end the run; returns the stop.
    template <class F>
    RunStop expect_stop(F reader) const {
        try {
            reader();
        } catch (const RunStop& s) {
            return s;
        }
        ADD_FAILURE() << "the reader did not end the run";
        return RunStop{-1, true, ""};
    }

  public:
    mutable RunState state;  // the run the readers are called on

  private:
    TempProject project_;  // the run's files lie in it; the destructor closes them first
};

std::vector<std::uint32_t> expected_words(std::initializer_list<Word> words) {
    std::vector<std::uint32_t> out;
    for (const Word& w : words) out.push_back(bits(w));
    return out;
}

ControlData counts_for_materials(int nmate) {
    ControlData c;
    c.nmate = nmate;
    c.nelem = 10;
    return c;
}

// ---- chapter 2 ---------------------------------------------------------------------------------

TEST(Chapter2, SevenValueLinesEchoAndHoldKilopascals) {
    ReaderRun run("34500 0.2 1.0E-5 26.0 22.4 1.83 50\n206000, 0.3, 1.2E-5, 78.5, 0, 0, 0\n",
                  counts_for_materials(2));
    read_chapter2_materials(run.state);
    EXPECT_EQ(run.report(), (std::vector<std::string>{
                                "imate    E(I)     υ(I)     α(I)     γ(I)      Ra1(I)      Rl1(I)    R(I)",
                                "  1 0.3450E+05  0.2000  0.100E-04     26.000     22.400      1.830     50",
                                "  2 0.2060E+06  0.3000  0.120E-04     78.500      0.000      0.000      0",
                            }));
    EXPECT_EQ(run.words(),
              expected_words({3.45e7f, 0.2f, 1.0e-5f, 26.0f, 50.0f, 2.06e8f, 0.3f, 1.2e-5f, 78.5f, 0.0f}));
    const Material& m1 = run.state.model.materials[0];
    EXPECT_FLOAT_EQ(m1.e, 3.45e7f);
    EXPECT_FLOAT_EQ(m1.ra1, 22400.0f);
    EXPECT_FLOAT_EQ(m1.rl1, 1830.0f);
    EXPECT_EQ(m1.grade, 50);
    EXPECT_EQ(run.state.warning_flag, 0);
}

TEST(Chapter2, LastLineOfSixValuesDropsTheGradeColumn) {
    ReaderRun run("34500 0.2 1.0E-5 26.0 22.4 1.83 50\n206000 0.3 1.2E-5 78.5 0 0\n",
                  counts_for_materials(2));
    read_chapter2_materials(run.state);
    EXPECT_EQ(run.report(), (std::vector<std::string>{
                                "imate    E(I)     υ(I)     α(I)     γ(I)      Ra1(I)      Rl1(I)",
                                "  1 0.3450E+05  0.2000  0.100E-04     26.000     22.400      1.830",
                                "  2 0.2060E+06  0.3000  0.120E-04     78.500      0.000      0.000",
                            }));
    // The grade entered on the first line is still written.
    EXPECT_EQ(run.words()[4], bits(50.0f));
}

TEST(Chapter2, WarningsAtTheBounds) {
    // The range table's warnings, naming the material (and its line after the slip).
    const std::string e_warning = " ???警告: 第1种材料的弹性模量E=3E+05(MPa)不在常见范围1E+04至3E+05之内";
    const std::string alpha_warning = " ???警告: 第1种材料的线膨胀系数α=";
    const std::string strength_warning = "  警告！非混凝土材料Ra1和Rl1必须填为0";
    struct Case {
        const char* line;
        std::string warning;  // empty: none
    };
    const Case cases[] = {
        {"3.0E5 0.3 1.2E-5 78.5 0 0 0", ""},
        {"300001 0.3 1.2E-5 78.5 0 0 0", e_warning},
        {"34500 0.2 1.0E-6 26 22.4 1.83 50", ""},
        {"34500 0.2 1.5E-5 26 22.4 1.83 50", ""},
        {"34500 0.2 0.9E-6 26 22.4 1.83 50", alpha_warning},
        {"34500 0.2 1.6E-5 26 22.4 1.83 50", alpha_warning},
        // E exactly 1.0E5 is neither concrete nor steel: no grade asked, no strength warning.
        {"1.0E5 0.2 1.0E-5 26 22.4 1.83", ""},
        {"2.0E5 0.3 1.2E-5 78.5 1 0 0", strength_warning},
        {"2.0E5 0.3 1.2E-5 78.5 0 0.5 0", strength_warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReaderRun run(std::string(c.line) + "\n", counts_for_materials(1));
        read_chapter2_materials(run.state);
        const std::vector<std::string> lines = run.report();
        ASSERT_EQ(lines.size(), c.warning.empty() ? 2u : 3u);
        if (!c.warning.empty()) {
            // The warning's text, then the material and its line.
            EXPECT_EQ(lines[2].substr(0, c.warning.size()), c.warning);
        }
        EXPECT_EQ(run.state.warning_flag, c.warning.empty() ? 0 : 1);
    }
}

TEST(Chapter2, FatalMaterialsEndTheRunBeforeModelFile) {
    struct Case {
        const char* data;
        std::vector<std::string> last_lines;
    };
    const Case cases[] = {
        {"34500 0.2 1.0E-5 26 22.4 1.83\n",
         {"  错误！新版本软件要求必须填写混凝土材料标号(数据文件第1行),", "        请阅读数据文件说明 docs/data-file.md 的第二章"}},
        {"0 0.2 1.0E-5 26 22.4 1.83 50\n", {" xxx错误! 第1种材料的弹性模量E(I)=0.0000(MPa), 应大于0(数据文件第1行)"}},
        {"-5 0.2 1.0E-5 26 22.4 1.83 50\n", {" xxx错误! 第1种材料的弹性模量E(I)=-5.0000(MPa), 应大于0(数据文件第1行)"}},
        {"34500 0.5 1.0E-5 26 22.4 1.83 50\n",
         {" xxx错误! 第1种材料的泊松比υ=0.5超出后续计算程序能接受的范围(0至0.5, 不含0.5): 请核对其数值(数据文件第1行)"}},
        {"34500 -1 1.0E-5 26 22.4 1.83 50\n",
         {" xxx错误! 第1种材料的泊松比υ=-1超出后续计算程序能接受的范围(0至0.5, 不含0.5): 请核对其数值(数据文件第1行)"}},
        {"34500 0.6 1.0E-5 26 22.4 1.83 50\n",
         {" xxx错误! 第1种材料的泊松比υ=0.6超出后续计算程序能接受的范围(0至0.5, 不含0.5): 请核对其数值(数据文件第1行)"}},
        // A short line would take its missing values from the next material's line.
        {"34500 0.2 1.0E-5 26 22.4\n32500 0.2 1.0E-5 25 18.4 1.65 40\n",
         {" xxx错误! 第1种材料数据不足: 数据文件第1行只有5个数, "
          "应为6个(E,υ,α,γ,Ra1,Rl1)或7个(再加混凝土标号R)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        ReaderRun run(c.data, counts_for_materials(1));
        const RunStop stop = run.expect_stop([&] { read_chapter2_materials(run.state); });
        EXPECT_EQ(stop.exit_code, 1);
        EXPECT_FALSE(stop.post_done);
        const std::vector<std::string> lines = run.report();
        ASSERT_GE(lines.size(), c.last_lines.size());
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.last_lines.size()), lines.end()),
                  c.last_lines);
        EXPECT_TRUE(run.words().empty());
    }
}

// ---- chapter 3 ---------------------------------------------------------------------------------

ControlData counts_for_elements() {
    ControlData c;
    c.nelem = 3;
    c.npoin = 5;
    c.nsect = 3;
    c.nmate = 2;
    c.nstage = 4;
    return c;
}

const char* kElementTables =
    "1 1 2 1\n3 3 4\nover\n"  // 3.1 with a generation run
    "1 1 1\n2 1 2\n3 2 2\nover\n"
    "1 1 1\n3 1\nover\n"
    "1 1.0E10\n2 300.0\n3 -250.5\nover\n"
    "1 30.0 1\n3 50.0\nover\n";

TEST(Chapter3, EchoWarningsAndModelFileWords) {
    ReaderRun run(std::string(kElementTables) + "1\n2 1 2 3 0.75\n", counts_for_elements());
    read_chapter3_elements(run.state);
    const std::string pad(79, ' ');
    auto echo = [&](std::string s) { return s + pad.substr(s.size()); };
    EXPECT_EQ(run.report(), (std::vector<std::string>{
                                "",
                                " 3.1 单元两端节点号",
                                " IELEM IPOIN   JPOIN   IAUTO",
                                echo("1 1 2 1"),
                                echo("3 3 4"),
                                " ???警告: 节点   5不与任何单元相联",
                                "",
                                " 3.2 单元两端截面类型号",
                                " IELEM   ISECT   JSECT   IAUTO",
                                echo("1 1 1"),
                                echo("2 1 2"),
                                echo("3 2 2"),
                                " ???警告: 截面类型   3从未用过",
                                "",
                                " 3.3 单元材料类型号",
                                " IELEM   IMATE   IAUTO",
                                echo("1 1 1"),
                                echo("3 1"),
                                " ???警告: 材料类型   2从未用过",
                                "",
                                " 3.4 单元曲率半径",
                                " IELEM      R      IAUTO",
                                "    1   0.100000E+11",
                                "    2    300.000    ",
                                "    3   -250.500    ",
                                "",
                                " 3.5 单元安装时间",
                                " IELEM    DATEI     IAUTO",
                                "        1      30.0",
                                "        2      40.0",
                                "        3      50.0",
                                "",
                                " 3.6 刚构结点单元信息",
                                "  NPRGD=   1",
                                // The joint's row as read: 2 1 2 3 0.75.
                                "           a     b     c     d         r",
                                "     1     2     1     2     3     0.750",
                            }));
    EXPECT_EQ(run.state.warning_flag, 1);
    // Joint 2 1 2 3: element 1 runs 1 -> 2 (T2), element 2 runs 2 -> 3 (T3); both end at the common
    // node 2, so the joint acts through both, the first written: element 1, whose j-end node 2 is
    // (-1, T1 = 1).
    EXPECT_EQ(run.words(),
              expected_words({1,     2,     2, 3, 3, 4, 1, 1, 1,  1.0e10f, 300.0f, -250.5f, 30.0f,
                              40.0f, 50.0f, 1, 2, 1, 2, 3, -1, 0.75f, 1,      1,      2}));
    EXPECT_EQ(run.state.model.joints[0].through, (std::vector<int>{-1, 2}));
    EXPECT_EQ(run.state.model.isect(2), 1);
    EXPECT_EQ(run.state.model.jsect(2), 2);
}

TEST(Chapter3, JointRowsOfFourAndSixValuesAndNoJoints) {
    struct Case {
        const char* joints;
        std::vector<std::uint32_t> tail;  // the words after DATEI
    };
    const Case cases[] = {
        {"0\n", expected_words({0})},
        {"1\n3 3 4 5\n", expected_words({1, 3, 3, 4, 5, 3, 0.0f, 3, 3, 0})},
        {"1\n3 3 4 5 0.5 99\n", expected_words({1, 3, 3, 4, 5, 3, 0.5f, 3, 3, 0})},
        {"2\n3 3 4 5 0.5\n4 2 3 4 -1\n",
         expected_words({2, 3, 3, 4, 5, 3, 0.5f, 4, 2, 3, 4, -3, -1.0f, 3, 3, 0, 3, 2, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joints);
        ReaderRun run(std::string(kElementTables) + c.joints, counts_for_elements());
        read_chapter3_elements(run.state);
        const std::vector<std::uint32_t> w = run.words();
        ASSERT_EQ(w.size(), 15 + c.tail.size());
        EXPECT_EQ(std::vector<std::uint32_t>(w.begin() + 15, w.end()), c.tail);
    }
}

TEST(Chapter3, FatalJointData) {
    struct Case {
        const char* joints;
        std::string message;
    };
    const Case cases[] = {
        {"1\n3 3 4\n", " xxx错误! 刚构结点单元数据不足(3.6每行至少4个数: 结点号a b c d)(数据文件第19行)."},
        {"21\n", " xxx错误! 刚构结点数NPRGD=21超出范围(应在0至20之间)(数据文件第18行)"},
        {"-1\n", " xxx错误! 刚构结点数NPRGD=-1超出范围(应在0至20之间)(数据文件第18行)"},
        {"2\n3 3 4 5\n0 3 4 5\n", " xxx错误! 刚构结点信息(3.6)第2行(数据文件第20行)的节点号a=0不在1至5之间"},
        {"1\n3 3 4 6 0.5\n", " xxx错误! 刚构结点信息(3.6)第1行(数据文件第19行)的节点号d=6不在1至5之间"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joints);
        ReaderRun run(std::string(kElementTables) + c.joints, counts_for_elements());
        const RunStop stop = run.expect_stop([&] { read_chapter3_elements(run.state); });
        EXPECT_EQ(stop.exit_code, 1);
        EXPECT_FALSE(stop.post_done);
        EXPECT_EQ(run.report().back(), c.message);
    }
}

// ---- chapter 4 ---------------------------------------------------------------------------------

// Elements 1 -> 2, 2 -> 3 (girder) and 2 -> 4 (pier), radii as given.
ControlData counts_for_nodes() {
    ControlData c;
    c.nelem = 3;
    c.npoin = 4;
    c.npdek = 3;
    c.npmsu = 3;
    c.nstage = 4;
    c.npdis = 1;
    c.npchk = 3;
    c.ngroup = 2;
    c.ndiatp = 1;
    c.ndiaph = 1;
    c.extras[1] = 2;  // 2004 rules
    c.code_year = 2004;
    return c;
}

void set_elements(RunState& state, float r1 = 1.0e10f) {
    ModelTables& m = state.model;
    m.end_nodes = {1, 2, 2, 3, 2, 4};
    m.element_material = {1, 1, 1};
    m.radius = {r1, 1.0e10f, 1.0e10f};
}

const char* kCoordinates = "1 0.0 1\n3 20.0\n4 10.0\nover\n1 0\n4 -8.0\nover\n";

std::string node_lists(const std::string& pairs, const std::string& groups) {
    return std::string(kCoordinates) + "1 1\n2 2\n3 3\nover\n" + pairs + "1 4\nover\n" + groups +
           "1 2 1\nover\n";
}

const char* kPairs =
    "1 2 4 111111111 2 5 -1.0 0.0\n"
    "2 3 4 222 1 3 0.999\n1 2 3 4 5 6 7 8 5.0E12\n"
    "3 1 4 0 4\n"
    "over\n";

const char* kGroups = "1 2 0 25.0\n1 1 0\n2 2 1\nover\n2 1 1 0\n3 3 1\nover\n";

TEST(Chapter4, EchoAndModelFileWords) {
    ReaderRun run(node_lists(kPairs, kGroups), counts_for_nodes());
    set_elements(run.state);
    read_chapter4_nodes(run.state);
    const std::string pad(79, ' ');
    auto echo = [&](std::string s) { return s + pad.substr(s.size()); };
    EXPECT_EQ(run.report(), (std::vector<std::string>{
                                "",
                                " 4.1 节点Z坐标",
                                "  IPOIN      Z        IAUTO",
                                "   1          0.000",
                                "   2         10.000",
                                "   3         20.000",
                                "   4         10.000",
                                "",
                                " 4.2 节点Y坐标",
                                "  IPOIN      Y        IAUTO",
                                "    1          0.000",
                                "    2          0.000",
                                "    3          0.000",
                                "    4         -8.000",
                                "",
                                " 4.3 桥面节点号",
                                "  IPDEK    IPOIN    IAUTO",
                                echo("1 1"),
                                echo("2 2"),
                                echo("3 3"),
                                " 4.4 主从节点信息",
                                " IPMSUB  IPM  IPSUB     IMS     ISTGACT ISTGNOA   ex    ex1",
                                " STF_MSU(1~5,IPMSU)",
                                " STF_MSU(6~9,IPMSU)",
                                "     1     2   4   111111111     2     5    -1.000     0.000",
                                "   0.100000E+13   0.100000E+13   0.100000E+13   0.100000E+13   0.100000E+13",
                                "   0.100000E+13   0.100000E+13   0.100000E+13   0.100000E+13",
                                "     2     3   4         222     1     3     0.999     0.000",
                                "   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00",
                                "   0.000000E+00   0.700000E+01   0.800000E+01   0.100000E+13",
                                "     3     1   4           0     4    14     0.000     0.000",
                                "   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00",
                                "   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00",
                                "",
                                " 4.5 需计算活载位移的节点号",
                                "  IPDIS     IPOIN    IAUTO",
                                echo("1 4"),
                                "",
                                " 4.6 验算截面信息",
                                " IGROUP=  1     NPIGR=   2     Is_precast=2     Lo=         25.000",
                                "    I     IELEM     INODE",
                                " IPCHK  IELEM  INODE  IAUTO",
                                echo("1 1 0"),
                                echo("2 2 1"),
                                " IGROUP=  2     NPIGR=   1     Is_precast=1     Lo=          0.000",
                                "    I     IELEM     INODE",
                                " IPCHK  IELEM  INODE  IAUTO",
                                echo("3 3 1"),
                                "",
                                " 4.7 横隔板位置",
                                "  IPDIA  IPOIN IDIATP  IAUTO",
                                echo("1 2 1"),
                            }));
    const float k = 1.0e12f;
    EXPECT_EQ(run.words(),
              expected_words({1,    2,    3,  // deck nodes
                              2,    4,    111111111, 2,    5,    -1.0f,  0.0f, k,    k,    k,    k,
                              k,    k,    k,         k,    k,  // pair 1
                              3,    4,    222,       1,    3,    0.999f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              0.0f, 0.0f, 7.0f,      8.0f, k,    1,      4,    0,    4,    14,   0.0f,
                              0.0f, 0.0f, 0.0f,      0.0f, 0.0f, 0.0f,   0.0f, 0.0f, 0.0f, 0.0f,
                              4,                                     // displacement nodes
                              2,    3,                               // group ends
                              1,    0,    2,         1,    3,    1,  // check sections
                              2,    1}));                            // diaphragm
    const ModelTables& m = run.state.model;
    // Element 3 (2 -> 4) has one deck end only.
    EXPECT_EQ(m.deck_element_count, 2);
    EXPECT_EQ(m.check_precast, (std::vector<std::int32_t>{2, 2, 1}));
    EXPECT_EQ(m.check_lo, (std::vector<float>{25.0f, 25.0f, 0.0f}));
    // An offset of exactly 1 m lies within the range and is not warned.
    EXPECT_EQ(run.state.warning_flag, 0);
}

TEST(Chapter4, OldCodeRulesReadTwoGroupValuesAndNoCheckSectionsSkipTheSubChapter) {
    {
        ControlData c = counts_for_nodes();
        c.extras[1] = 0;
        c.code_year = 85;
        c.npmsu = 0;
        c.npchk = 2;
        c.ngroup = 1;
        ReaderRun run(node_lists("", "1 2 1 30.0\n1 1 0\n2 2 1\nover\n"), c);
        set_elements(run.state);
        read_chapter4_nodes(run.state);
        const std::vector<std::string> r = run.report();
        EXPECT_NE(std::find(r.begin(), r.end(),
                            " IGROUP=  1     NPIGR=   2     Is_precast=0     Lo=          0.000"),
                  r.end());
        EXPECT_EQ(run.words(), expected_words({1, 2, 3, 4, 2, 1, 0, 2, 1, 2, 1}));
    }
    {
        ControlData c = counts_for_nodes();
        c.npmsu = 0;
        c.npchk = 0;  // NGROUP stays 2
        ReaderRun run(node_lists("", ""), c);
        set_elements(run.state);
        read_chapter4_nodes(run.state);
        for (const std::string& line : run.report()) EXPECT_EQ(line.find("4.6"), std::string::npos);
        EXPECT_EQ(run.words(), expected_words({1, 2, 3, 4, 2, 1}));
    }
}

TEST(Chapter4, FatalNodeListData) {
    struct Case {
        const char* name;
        std::string data;
        float r1;
        std::string message;
    };
    const std::string pair_tail = "over\n";
    const Case cases[] = {
        {"pair line of four values", node_lists("1 2 4 0\n" + pair_tail, kGroups), 1.0e10f,
         " xxx错误! 主从节点数据不足(4.4每行至少5个数: IPMSUB IPM IPSUB IMS ISTGACT)(数据文件第12行)."},
        {"master node 0", node_lists("1 0 4 0 2\n" + pair_tail, kGroups), 1.0e10f,
         " xxx错误! 主从节点信息(4.4)第1行(数据文件第12行)的节点号IPM=0不在1至4之间"},
        {"slave node above NPOIN", node_lists("1 2 5 0 2\n" + pair_tail, kGroups), 1.0e10f,
         " xxx错误! 主从节点信息(4.4)第1行(数据文件第12行)的节点号IPSUB=5不在1至4之间"},
        {"stage 0", node_lists("1 2 4 0 0\n" + pair_tail, kGroups), 1.0e10f,
         " xxx错误! 主从节点信息(4.4)第1行(数据文件第12行)的施工阶段号ISTGACT=0不在1至4之间(NSTAGE=4)"},
        {"stage above NSTAGE", node_lists("1 2 4 0 5\n" + pair_tail, kGroups), 1.0e10f,
         " xxx错误! 主从节点信息(4.4)第1行(数据文件第12行)的施工阶段号ISTGACT=5不在1至4之间(NSTAGE=4)"},
        {
            "end stage 0",
            node_lists("1 2 4 0 1 0\n" + pair_tail, kGroups),
            1.0e10f,
            " xxx错误! "
            "主从节点信息(4.4)第1行(数据文件第12行)的施工阶段号ISTGNOA=0应不小于1(大于NSTAGE表示始终有效)",
        },
        {"group out of order", node_lists(kPairs, "2 2 0 25.0\n"), 1.0e10f,
         " xxx错误! 验算截面组(4.6)第1行(数据文件第19行)的组号IGROUP=2应为1(各组按顺序输入)"},
        {"negative count", node_lists(kPairs, "1 -1 0 25.0\n"), 1.0e10f,
         " xxx错误! 验算截面组(4.6)第1行(数据文件第19行)的验算截面数NPIGR=-1不应为负"},
        {"beyond NPCHK", node_lists(kPairs, "1 2 0 25.0\n1 1 0\n2 2 1\nover\n2 2 1 0\n"), 1.0e10f,
         " xxx错误! 验算截面组(4.6)第2行(数据文件第23行): 累计验算截面数4超过验算截面总数NPCHK=3"},
        {"sum below NPCHK", node_lists(kPairs, "1 1 0 25.0\n1 1 0\nover\n2 1 1 0\n2 3 1\nover\n"), 1.0e10f,
         " xxx错误! 各组验算截面数之和2不等于验算截面总数NPCHK=3, 各组NPIGR见(数据文件第19行、第22行)"},
        // Element 1 runs from Z = 0 to Z = 10: a radius of 4.9 cannot span it. The chord comes
        // from node 1 (Z at line 1, Y at line 5) and node 2 (Z generated by lines 1 to 2, Y given
        // by no row, between the rows at lines 5 and 6).
        {"radius below half the chord", node_lists(kPairs, kGroups), 4.9f,
         " xxx错误! 单元   1的曲率半径R=4.9000不能构成圆弧: |R|应不小于弦长的一半5.000, "
         "弦长由两端节点的坐标(数据文件第1行、第2行、第5行、第6行)得出"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun run(c.data, counts_for_nodes());
        set_elements(run.state, c.r1);
        const RunStop stop = run.expect_stop([&] { read_chapter4_nodes(run.state); });
        EXPECT_EQ(stop.exit_code, 1);
        EXPECT_FALSE(stop.post_done);
        const std::vector<std::string> r = run.report();
        const bool radius = c.message.find("曲率半径") != std::string::npos;
        ASSERT_GE(r.size(), radius ? 2u : 1u);
        EXPECT_EQ(r[r.size() - (radius ? 2 : 1)], c.message);
        if (std::string(c.name) == "sum below NPCHK") {
            // The group ends and the check sections are written before the message.
            const std::vector<std::uint32_t> w = run.words();
            ASSERT_GE(w.size(), 8u);
            EXPECT_EQ(std::vector<std::uint32_t>(w.end() - 8, w.end()),
                      expected_words({1, 2, 1, 0, 3, 1, 0, 0}));
        }
    }
}

}  // namespace
}  // namespace varl::input
