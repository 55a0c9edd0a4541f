// varl-in on the example bridge (examples/three-span-frame): the check report of chapters 2 to 4
// against the text written by hand from the chapter layouts (the complete example runs to its end);
// and one fault or warning per row of chapters 2 to 4 on that bridge: the report line, the exit
// code, and whether ModelFile is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/input/tests/input_fixture.h"

namespace varl::test {
namespace {

const std::string kVarlIn = VARL_IN;

std::string source_dir() {
    return env_or("VARL_SOURCE", CH234_SOURCE);
}

// The example's data file in UTF-8.
std::string example_data() {
    return gbk_to_utf8(read_file(source_dir() + "/examples/three-span-frame/DATA/frame.dat"));
}

// The 1-based line of the text on which `needle` begins.
int line_of(const std::string& text, const std::string& needle) {
    const std::size_t at = text.find(needle);
    if (at == std::string::npos) return 0;
    int line = 1;
    for (std::size_t k = 0; k < at; ++k) line += text[k] == '\n';
    return line;
}

// A chapter title line: a blank and the title blank-padded to 70 GBK bytes.
std::string title(const std::string& utf8) {
    return " " + utf8 + std::string(70 - gbk(utf8).size(), ' ');
}

// An integer-table row line as echoed: its first 79 characters.
std::string echo(const std::string& s) {
    return s + std::string(79 - s.size(), ' ');
}

// The report of chapters 2 to 4 of the example, from the chapter layouts.
std::vector<std::string> expected_chapters_2_to_4() {
    std::vector<std::string> r = {
        "",
        title("第二章  材料特性"),
        "imate    E(I)     υ(I)     α(I)     γ(I)      Ra1(I)      Rl1(I)    R(I)",
        "  1 0.3450E+05  0.2000  0.100E-04     26.000     22.400      1.830     50",
        "  2 0.3250E+05  0.2000  0.100E-04     25.000     18.400      1.650     40",
        "",
        title("第三章  单元信息"),
        "",
        " 3.1 单元两端节点号",
        " IELEM IPOIN   JPOIN   IAUTO",
        echo("1   1  2   1"),
        echo("6   6  7"),
        echo("7   12 8"),
        echo("8   8  9"),
        echo("9   10 11"),
        echo("10  8  13"),
        "",
        " 3.2 单元两端截面类型号",
        " IELEM   ISECT   JSECT   IAUTO",
        echo("1   1  1   1"),
        echo("6   1  1"),
        echo("7   2  2   1"),
        echo("10  2  2"),
        "",
        " 3.3 单元材料类型号",
        " IELEM   IMATE   IAUTO",
        echo("1   1   1"),
        echo("6   1"),
        echo("7   2   1"),
        echo("10  2"),
        "",
        " 3.4 单元曲率半径",
        " IELEM      R      IAUTO",
        "    1   0.100000E+11",
        "    2   0.100000E+11",
        "    3    300.000    ",
        "    4    300.000    ",
        "    5   0.100000E+11",
        "    6   0.100000E+11",
        "    7   0.100000E+11",
        "    8   0.100000E+11",
        "    9   0.100000E+11",
        "   10   0.100000E+11",
        "",
        " 3.5 单元安装时间",
        " IELEM    DATEI     IAUTO",
    };
    // The girder (1 to 6) and the pier head (7, 10) on day 30, the piers (8, 9) on day 0.
    for (int e = 1; e <= 9; ++e)
        r.push_back("        " + std::to_string(e) + (e <= 7 ? "      30.0" : "       0.0"));
    r.push_back("       10      30.0");
    const std::vector<std::string> more = {
        "",
        " 3.6 刚构结点单元信息",
        "  NPRGD=   1",
        // The joint's row as the data give it (3 12 8 13 0.5): its number, a, b, c, d and r.
        "           a     b     c     d         r",
        "     1     3    12     8    13     0.500",
        "",
        title("第四章  节点信息"),
        "",
        " 4.1 节点Z坐标",
        "  IPOIN      Z        IAUTO",
        "   1          0.000",
        "   2         10.000",
        "   3         20.000",
        "   4         35.000",
        "   5         50.000",
        "   6         60.000",
        "   7         70.000",
        "   8         20.000",
        "   9         20.000",
        "  10         50.000",
        "  11         50.000",
        "  12         19.000",
        "  13         21.000",
        "",
        " 4.2 节点Y坐标",
        "  IPOIN      Y        IAUTO",
        "    1          0.000",
        "    2          0.000",
        "    3          0.000",
        "    4          0.000",
        "    5          0.000",
        "    6          0.000",
        "    7          0.000",
        "    8          1.000",
        "    9         12.000",
        "   10          2.000",
        "   11         12.000",
        "   12          1.000",
        "   13          1.000",
        "",
        " 4.3 桥面节点号",
        "  IPDEK    IPOIN    IAUTO",
        echo("1   1   1"),
        echo("7   7"),
        " 4.4 主从节点信息",
        " IPMSUB  IPM  IPSUB     IMS     ISTGACT ISTGNOA   ex    ex1",
        " STF_MSU(1~5,IPMSU)",
        " STF_MSU(6~9,IPMSU)",
        "     1     5  10   111222000     2     6     0.000     0.250",
        "   0.100000E+13   0.100000E+13   0.100000E+13   0.400000E+06   0.100000E+13",
        "   0.600000E+06   0.000000E+00   0.000000E+00   0.000000E+00",
        "",
        " 4.5 需计算活载位移的节点号",
        "  IPDIS     IPOIN    IAUTO",
        echo("1   2"),
        echo("2   6"),
        "",
        " 4.6 验算截面信息",
        " IGROUP=  1     NPIGR=   4     Is_precast=2     Lo=         25.000",
        "    I     IELEM     INODE",
        " IPCHK  IELEM  INODE  IAUTO",
        echo("1   1   0"),
        echo("2   2   1"),
        echo("3   3   1"),
        echo("4   4   1"),
        " IGROUP=  2     NPIGR=   2     Is_precast=1     Lo=          0.000",
        "    I     IELEM     INODE",
        " IPCHK  IELEM  INODE  IAUTO",
        echo("5   8   0"),
        echo("6   8   1"),
        "",
        " 4.7 横隔板位置",
        "  IPDIA  IPOIN IDIATP  IAUTO",
        echo("1   3   1"),
        echo("2   5   1"),
    };
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

TEST(Chapters2To4Program, ExampleBridgeReport) {
    TempProject project(test_receiver(41));
    project.write_data(example_data());
    const RunResult run = project.run(kVarlIn);
    // The example is complete: the run ends cleanly, keeps its ModelFile and the report goes on
    // with chapter 5.
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_TRUE(fs::exists(project.temp("1-2.001")));

    const std::vector<std::string> lines = project.report_lines_utf8();
    std::size_t begin = 0;
    while (begin < lines.size() && lines[begin] != title("第二章  材料特性")) ++begin;
    ASSERT_LT(begin, lines.size()) << project.report_utf8();
    std::size_t end = begin;
    while (end < lines.size() && lines[end] != title("第五章  截面几何尺寸")) ++end;
    ASSERT_LT(end, lines.size()) << project.report_utf8();
    // From the empty line before the chapter-2 title to the last line before chapter 5's.
    const std::vector<std::string> got(lines.begin() + static_cast<long>(begin) - 1,
                                       lines.begin() + static_cast<long>(end) - 1);
    const std::vector<std::string> want = expected_chapters_2_to_4();
    for (std::size_t k = 0; k < std::min(got.size(), want.size()); ++k) {
        EXPECT_EQ(got[k], want[k]) << "report line " << begin + k;
    }
    EXPECT_EQ(got.size(), want.size());
}

struct Row {
    const char* name;
    std::string from, to;  // one substitution in the example's data
    std::string line;      // the report line expected (at `from_end` lines before the end)
    int from_end;          // 1: the last line of the report, 2: the one before it
    bool fatal;
    // Further substitutions that keep the rest of the data file consistent with the first.
    std::vector<std::pair<std::string, std::string>> more = {};
};

const std::string kCounts =
    "   10   13    4     2     2     2     7     6     2      1     5      2     1      2";

std::vector<Row> rows(const std::string& data) {
    auto line_after = [&](const std::string& from, const std::string& to) {
        std::string d = data;
        d.replace(d.find(from), from.size(), to);
        return std::to_string(line_of(d, to));
    };
    const std::string pair = "1   5   10   111222000   2   6   0.0   0.25";
    const std::string kJoint = "3  12 8  13 0.5";
    return {
        // Chapter 2.
        {"concrete without grade", "34500    0.2   1.0E-5   26.0  22.4  1.83  50",
         "34500 0.2 1.0E-5 26.0 22.4 1.83", "        请阅读数据文件说明 docs/data-file.md 的第二章", 1, true},
        {"modulus zero", "34500    0.2", "0    0.2", " xxx错误! 第1种材料的弹性模量E(I)=0.0000(MPa), 应大于0",
         1, true},
        {"Poisson's ratio 0.5", "32500    0.2", "32500    0.5",
         " xxx错误! 第2种材料的泊松比υ=0.5超出后续计算程序能接受的范围(0至0.5, 不含0.5)", 1, true},
        {"short material line", "32500    0.2   1.0E-5   25.0  18.4  1.65  40", "32500 0.2 1.0E-5 25.0 18.4",
         " xxx错误! 第2种材料数据不足: 数据文件第" +
             line_after("32500    0.2   1.0E-5   25.0  18.4  1.65  40", "32500 0.2 1.0E-5 25.0 18.4") +
             "行只有5个数, 应为6个(E,υ,α,γ,Ra1,Rl1)或7个(再加混凝土标号R)",
         1, true},
        {"modulus above 3.0E5", "32500    0.2   1.0E-5   25.0  18.4  1.65  40",
         "350000 0.2 1.0E-5 25.0 0 0 40", " ???警告: 第2种材料的弹性模量E=3.5E+05(MPa)不在常见范围1E+04至3E+05之内", 0,
         false},
        {"expansion coefficient", "34500    0.2   1.0E-5", "34500    0.2   2.0E-5",
         " ???警告: 第1种材料的线膨胀系数α=2E-05(1/°C)不在常见范围1E-06至1.5E-05之内", 0, false},
        {"strength on steel", "32500    0.2   1.0E-5   25.0  18.4  1.65  40", "206000 0.3 1.2E-5 78.5 1 0 0",
         "  警告！非混凝土材料Ra1和Rl1必须填为0", 0, false},
        // Chapter 3.
        {"node above NPOIN", "9   10 11", "9   10 14", " xxxxxxx错误! 该值超限(不应小于1或大于13)", 1, true},
        {"element row missing", "9   10 11\n", "",
         " xxx错误! 3.1 单元两端节点号: 表中编号为9的行未输入, 其中的编号为0, 不是有效的编号", 1, true},
        {"unused node", kCounts,
         "   10   14    4     2     2     2     7     6     2      1     5      2     1      2",
         " ???警告: 节点  14不与任何单元相联", 0, false},
        // Chapter 5 describes the third type, a solid pier after the box pier, and chapter 12
        // gives its HSG and HXG after those of the other two.
        {"unused section type",
         kCounts,
         "   10   13    4     2     3     2     7     6     2      1     5      2     1      2",
         " ???警告: 截面类型   3从未用过",
         0,
         false,
         {{"\n1   0   1\n", "\n1   1   1\n"},
          {"; ---- 横隔板类型 1", "1.0 2.0\n; ---- 横隔板类型 1"},
          {" 0.40   1.60\n", " 0.40   1.60\n 0.0   2.0\n"}}},
        {"unused material", "7   2   1\n10  2\n", "7   1   1\n10  1\n", " ???警告: 材料类型   2从未用过", 0,
         false},
        {"joint line of three values", kJoint, "3  12 8",
         " xxx错误! 刚构结点单元数据不足(3.6每行至少4个数: 结点号a b c d)(数据文件第" +
             line_after(kJoint, "3  12 8") + "行).",
         1,
         true},
        {"joints above the capacity", "\n1\n" + kJoint, "\n21\n" + kJoint,
         " xxx错误! 刚构结点数NPRGD=21超出范围(应在0至20之间)", 1, true},
        {"joint node above NPOIN", kJoint, "3  12 8  14 0.5",
         " xxx错误! 刚构结点信息(3.6)第1行(数据文件第" + line_after(kJoint, "3  12 8  14 0.5") +
             "行)的节点号d=14不在1至13之间",
         1, true},
        // d moved to b's Z (19 m): the joint's outer links stand on one vertical line.
        {"joint on one vertical line", "13  21.0", "13  19.0",
         " ???警告: 3.6 第1个刚构结点(数据文件第" + line_after(kJoint, kJoint) +
             "行)的节点b=12(Z=19.000)与d=13(Z=19.000)沿桥向相距0.000m, 小于结点3处截面高度1.800m的1/4: "
             "两端连接杆件近于共线, 不能以竖向力偶传递主梁弯矩, 刚构结点不起刚接作用; "
             "应将b, c, d沿桥向分开布置于墩顶(b, d在c的两侧)",
         0, false},
        // Chapter 4.
        {"radius below half the chord", "3   300.0", "3   7.0",
         " xxx错误! 单元   3的曲率半径R=7.0000不能构成圆弧: |R|应不小于弦长的一半7.500", 2, true},
        {"radius zero", "4   300.0", "4   0.0",
         " xxx错误! 单元   4的曲率半径R=0.0000不能构成圆弧: |R|应不小于弦长的一半7.500", 2, true},
        {"master-slave line of four values", pair, "1   5   10   111222000",
         " xxx错误! 主从节点数据不足(4.4每行至少5个数: IPMSUB IPM IPSUB IMS ISTGACT)(数据文件第" +
             line_after(pair, "1   5   10   111222000") + "行).",
         1,
         true},
        {"slave node above NPOIN", pair, "1   5   14   111222000   2   6   0.0   0.25",
         " xxx错误! 主从节点信息(4.4)第1行(数据文件第" +
             line_after(pair, "1   5   14   111222000   2   6   0.0   0.25") +
             "行)的节点号IPSUB=14不在1至13之间",
         1, true},
        {"stage above NSTAGE", pair, "1   5   10   111222000   6   6   0.0   0.25",
         " xxx错误! 主从节点信息(4.4)第1行(数据文件第" +
             line_after(pair, "1   5   10   111222000   6   6   0.0   0.25") +
             "行)的施工阶段号ISTGACT=6不在1至5之间",
         1, true},
        {"eccentricity beyond 1 m", pair, "1   5   10   111222000   2   6   0.0   -1.01",
         " ???警告: 主从节点偏心距 ex > 1米: 第1对主从节点的ex=0.0000, ex1=-1.0100(数据文件第", 0, false},
        {"group out of order", "2   2   1   0.0", "3   2   1   0.0",
         " xxx错误! 验算截面组(4.6)第2行(数据文件第" + line_after("2   2   1   0.0", "3   2   1   0.0") +
             "行)的组号IGROUP=3应为2(各组按顺序输入)",
         1, true},
        {"negative group count", "1   4   0   25.0", "1   -4   0   25.0",
         " xxx错误! 验算截面组(4.6)第1行(数据文件第" + line_after("1   4   0   25.0", "1   -4   0   25.0") +
             "行)的验算截面数NPIGR=-4不应为负",
         1, true},
        {"group beyond NPCHK", "2   2   1   0.0", "2   3   1   0.0",
         " xxx错误! 验算截面组(4.6)第2行(数据文件第" + line_after("2   2   1   0.0", "2   3   1   0.0") +
             "行): 累计验算截面数7超过验算截面总数NPCHK=6",
         1, true},
        {"groups short of NPCHK", kCounts,
         "   10   13    4     2     2     2     7     7     2      1     5      2     1      2",
         " xxx错误! 各组验算截面数之和6不等于验算截面总数NPCHK=7(数据文件第", 1, true},
        {"check-section row missing", "6   8   1\n", "",
         " xxx错误! 4.6 验算截面信息: 表中编号为6的行未输入, 其中的编号为0, 不是有效的编号", 1, true},
        {"diaphragm type above NDIATP", "2   5   1\nover", "2   5   2\nover",
         " xxxxxxx错误! 该值超限(不应小于1或大于1)", 1, true},
    };
}

TEST(Chapters2To4Program, OneFaultOrWarningPerRow) {
    const std::string data = example_data();
    for (const Row& r : rows(data)) {
        SCOPED_TRACE(r.name);
        const std::size_t at = data.find(r.from);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(data.find(r.from, at + 1), std::string::npos) << "the substitution must be unique";
        std::string d = data;
        d.replace(at, r.from.size(), r.to);
        for (const auto& [from, to] : r.more) {
            const std::size_t more_at = d.find(from);
            ASSERT_NE(more_at, std::string::npos) << from;
            d.replace(more_at, from.size(), to);
        }
        TempProject project(test_receiver(42));
        project.write_data(d);
        const RunResult run = project.run(kVarlIn);
        const std::vector<std::string> lines = project.report_lines_utf8();
        if (r.fatal) {
            EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
            EXPECT_FALSE(fs::exists(project.temp("1-2.001")));
            ASSERT_GE(lines.size(), static_cast<std::size_t>(r.from_end));
            // The line, or the line followed by where its rows stand.
            EXPECT_EQ(lines[lines.size() - static_cast<std::size_t>(r.from_end)].rfind(r.line, 0), 0u)
                << project.report_utf8();
            EXPECT_EQ(project.report_utf8().find("END\n"), std::string::npos);
        } else {
            EXPECT_EQ(run.exit_code, 0) << run.out << run.err << project.report_utf8();
            EXPECT_TRUE(fs::exists(project.temp("1-2.001")));
            // The line, or the line followed by its place (a material and its data line).
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind(r.line, 0) == 0; }))
                << project.report_utf8();
            EXPECT_NE(run.out.find("有警告信息!"), std::string::npos);
        }
    }
}

TEST(Chapters2To4Program, ExampleRunsCleanThroughChapter4) {
    TempProject project(test_receiver(43));
    project.write_data(example_data());
    const RunResult run = project.run(kVarlIn);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err << project.report_utf8();
    EXPECT_EQ(run.out.find("有警告信息!"), std::string::npos) << project.report_utf8();
    EXPECT_EQ(project.report_utf8().find("警告"), std::string::npos);
}

}  // namespace
}  // namespace varl::test
