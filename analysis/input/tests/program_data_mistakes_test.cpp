// varl-in on the continuous rigid-frame example with one plausible data mistake typed into it
// each: a value in the wrong unit, a tendon outside its girder or installed after the last stage,
// a missing table end, a load type the static analysis has not, and the mistakes of the reading
// itself (a Chinese comma, a full-width digit, an index out of its table). Each is refused (exit
// code 1) or warned about (exit code 0, a warning line in the report) in Chinese, naming the
// edited line of the data file; after a refusal the static analysis and the structure sketch
// refuse to run on the stopped check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "analysis/input/tests/input_fixture.h"

namespace varl::test {
namespace {

std::string template_003() {
    return read_file(fs::path(VARL_SOURCE_DIR) / "data/example/src/template.003.utf8");
}

// `text` with its 1-based line `line` replaced: `from` by `to` within it, or the whole line
// removed when `from` is empty.
std::string edited(const std::string& text, long line, const std::string& from, const std::string& to) {
    std::vector<std::string> lines = split_lines(text);
    EXPECT_GE(line, 1);
    EXPECT_LE(line, static_cast<long>(lines.size()));
    std::string& l = lines[static_cast<std::size_t>(line - 1)];
    if (from.empty()) {
        lines.erase(lines.begin() + (line - 1));
    } else {
        const std::size_t at = l.find(from);
        EXPECT_NE(at, std::string::npos) << "line " << line << ": " << l;
        if (at != std::string::npos) l.replace(at, from.size(), to);
    }
    std::string out;
    for (const std::string& s : lines) out += s + "\n";
    return out;
}

// The first report line that begins with `prefix` and holds `part`.
std::string report_line_with(const std::vector<std::string>& lines, const std::string& prefix, const std::string& part) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0 && l.find(part) != std::string::npos) return l;
    return {};
}

enum class Outcome { Refused, Warned };

struct Mistake {
    const char* name;
    long line;         // the line of template.003 edited
    const char* from;  // "" removes the line
    const char* to;
    Outcome outcome;
    const char* says;  // a part of the Chinese message
};

const Mistake kMistakes[] = {
    // Caught by the reading itself.
    {"a Chinese comma", 148, " 1    0.0     1", " 1，   0.0     1", Outcome::Refused, "不是合法的数值"},
    {"a full-width digit", 149, " 4    9.0", " 4    ９.0", Outcome::Refused, "不是合法的数值"},
    {"an end node beyond the node table", 55, " 57   59  60", " 57   59  99", Outcome::Refused, "该值超限"},
    // A table's end line left out: named where the table should have ended (the line before).
    {"no end line after table 3.1", 59, "", "", Outcome::Refused, "缺少表结束行over"},
    // A node's Z in millimetres: a member 90 km long.
    {"a node Z in millimetres", 165, "180.0", "180000", Outcome::Refused, "请检查节点坐标的单位是否为米"},
    // A check group's span negative.
    {"a negative span of a check group", 204, "80.0", "-80.0", Outcome::Refused, "不应为负"},
    // A tendon type's guide point 6.25 m below the deck top where the box is 5.0 m deep.
    {"a tendon point below the girder", 316, "0.25", "6.25", Outcome::Warned, "梁底(Y=5.000m)之外1.250m"},
    // A tendon type's point so deep that the tendon itself leaves the girder.
    {"a tendon path below the girder", 367, "2.55", "5.55", Outcome::Refused, "超过梁高的10%"},
    // A tendon group installed in stage 15 of 14.
    {"a tendon installed after the last stage", 383, " 12   100", " 15   100", Outcome::Refused,
     "安装阶段IASM=15大于施工阶段数NSTAGE=14"},
    // A tendon group placed at 280 m on the 180 m bridge.
    {"a tendon placed beyond the bridge", 392, "65.0    0.0   66.0", "280.0   0.0   281.0", Outcome::Refused,
     "在桥面(Z=0.000至180.000m)之外"},
    // A strand area in mm2.
    {"a strand area in mm2", 395, "1.40E-4", "140", Outcome::Refused, "ASTEL(m2)=140"},
    // An element load type the static analysis has not.
    {"an element load of type 25", 412, " 7 ", " 25 ", Outcome::Refused, "荷载类型ILDTP=25不在1至18之间"},
    // A lane eccentricity in millimetres.
    {"a lane eccentricity in millimetres", 558, "-2.55", "-2550", Outcome::Refused, "大于桥面全宽12.000m与桥长180.000m"},
    // A count of chapter 1 typed wrong makes a table read the wrong rows: the failed read names the
    // count's line too (NMATE 3 read as 30: the fourth "material" is the next table's first row).
    {"NMATE typed as 30", 32, "11    3     50", "11    30    50", Outcome::Refused, "NMATE=30"},
    // The section counts of chapter 5 against NSECT.
    {"NSECT_GIRDER typed as 90", 228, " 9   1   1", " 90   1   1", Outcome::Refused, "NSECT_GIRDER=90"},
    // A negative creep switch.
    {"a negative creep switch", 298, " 5   1", " -5   1", Outcome::Refused, "收缩徐变计算标志不应为负"},
    // An element load on an element that does not exist.
    {"an element load on element 120", 412, " 12 ", " 120 ", Outcome::Refused, "IELEM=120不在1至59之间"},
    // A span node that is no deck node.
    {"a span node 0", 565, " 1   15", " 0   15", Outcome::Refused, "不是桥面节点"},
    // A drawn element that does not exist.
    {"a drawn element 0", 604, "  1  2  3", "  0  2  3", Outcome::Refused, "第1个单元号0不在1至59之间"},
    // A flag or a count that decides which values follow, typed wrong: the read that fails further on
    // names it with its line.
    {"ITEMP typed as 20", 531, " 2   1   1   1", " 20   1   1   1", Outcome::Refused, "ITEMP=20"},
    {"the safety grade typed as 0", 34, "  0        1", "  0        0", Outcome::Refused, "N_Grade_Struct_Safety=0"},
    {"NELOD of a stage typed as 0", 410, " 4", " 0", Outcome::Refused, "的NELOD=0"},
    {"NSTEL typed as 210", 373, " 21", " 210", Outcome::Refused, "NSTEL=210"},
    {"a live-load code typed as 15000", 556, "15   5", "15000   5", Outcome::Refused, "活载类型15000"},
    // An installation time in hours: the tendon tensioned in stage 1 runs through an element built
    // in stage 14; the message names the element's installation row.
    {"an installation time typed as 2000", 126, "2.0", "2000.0", Outcome::Refused, "张拉时该处尚无混凝土"},
    // A pier's foot typed 350 m below the deck of the 180 m bridge (Z from 0 to 180 m): a node level
    // departing from the others by more than the bridge is long, warned at the node's line.
    {"a pier foot 350 m deep", 179, "35.0", "350.0", Outcome::Warned, "节点55的竖向坐标Y=350"},
};

TEST(DataMistakes, VarlInRefusesOrWarnsNamingTheEditedLineInChinese) {
    const std::string original = template_003();
    ASSERT_FALSE(original.empty());
    for (const Mistake& m : kMistakes) {
        SCOPED_TRACE(m.name);
        TempProject p;
        p.write_data(edited(original, m.line, m.from, m.to));
        const RunResult r = p.run(bin_program("varl-in"));
        const std::vector<std::string> report = p.report_lines_utf8();
        std::string message;
        if (m.outcome == Outcome::Refused) {
            EXPECT_EQ(r.exit_code, 1) << r.out;
            message = report_line_with(report, " x", m.says);
            // The window's standard error says the same.
            EXPECT_NE(r.err.find(m.says), std::string::npos) << r.err;
            EXPECT_TRUE(fs::is_empty(p.dir() / "TEMP"));
        } else {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            message = report_line_with(report, " ???警告:", m.says);
        }
        ASSERT_FALSE(message.empty()) << m.says;
        // The message names the edited line, or the line before when the line was removed (a
        // range message names it on standard error, the report showing the row with a caret).
        const std::vector<long> lines = named_data_lines(m.outcome == Outcome::Refused ? message + r.err : message);
        const bool named = std::any_of(lines.begin(), lines.end(), [&](long n) { return std::labs(n - m.line) <= 1; });
        EXPECT_TRUE(named) << message;
    }
}

// One edit of a template's line: `from` replaced by `to` within it, or the line removed when `from`
// is empty.
struct Edit {
    long line;
    const char* from;
    std::string to;
};

struct TemplateMistake {
    const char* name;
    const char* file;  // the template, under data/example/src/, or an example's data file
    std::vector<Edit> edits;
    Outcome outcome;
    const char* says;  // a part of the Chinese message (a warning or an error line)
    long named;        // the data line the message names (within 1)
};

// A template's text (under data/example/src/, UTF-8), or an example's data file ("examples/...",
// GBK), in UTF-8.
std::string template_text(const char* file) {
    const std::string name = file;
    if (name.rfind("examples/", 0) == 0) return gbk_to_utf8(read_file(fs::path(VARL_SOURCE_DIR) / name));
    return read_file(fs::path(VARL_SOURCE_DIR) / "data/example/src" / file);
}

// The rows of table 3.1 from element `first` to `last` written out one a line (element k from node
// k to node k + 1, as a generation run gives them), with element `changed`'s row given as `row`.
std::string element_rows(int first, int last, int changed, const char* row) {
    std::string out;
    for (int k = first; k <= last; ++k) {
        if (k > first) out += "\n";
        out += k == changed ? std::string(row)
                            : " " + std::to_string(k) + "    " + std::to_string(k) + "   " + std::to_string(k + 1);
    }
    return out;
}

// Runs varl-in in the project `p` on the template `file` with `edits` typed into it.
RunResult run_on_edited_template(const TempProject& p, const char* file, const std::vector<Edit>& edits) {
    std::string text = template_text(file);
    EXPECT_FALSE(text.empty()) << file;
    for (const Edit& e : edits) text = edited(text, e.line, e.from, e.to);
    p.write_data(text);
    return p.run(bin_program("varl-in"));
}

// Mistakes that the chain cannot mean or that are unusual, each typed into a template: each is
// refused (exit code 1) or warned about (exit code 0) by varl-in in Chinese, in a report line that
// names the edited line of the data file.
const std::vector<TemplateMistake>& template_mistakes() {
    static const std::vector<TemplateMistake> kList = {
        {"a node row typed twice", "template.003.utf8", {{170, "61   50.0", "62   50.0"}}, Outcome::Warned,
         "表中编号为62的行在数据文件第170行和第171行两次给出", 170},
        {"a node row never given", "template.003.utf8", {{170, "61   50.0", "62   50.0"}}, Outcome::Warned,
         "编号为61的行既未输入也未自动生成", 171},
        {"E in kPa", "template.003.utf8", {{38, "34500 ", "34500000 "}}, Outcome::Warned, "请检查E是否以千帕输入", 38},
        {"E and the unit weight exchanged", "template.003.utf8",
         {{38, "34500    0.2     1.0E-5      26.0", "26       0.2     1.0E-5      34500"}}, Outcome::Refused,
         "请检查E与γ是否填反", 38},
        {"a seismic coefficient C1 of 13", "template.003.utf8", {{571, "1.3", "13"}}, Outcome::Warned,
         "重要性系数 C1=13", 571},
        {"an intensity of 6", "template.003.utf8", {{571, "0.30   7", "0.30   6"}}, Outcome::Refused,
         "设防烈度 LD=6", 571},
        {"NFREQ 0", "template.003.utf8", {{569, "15", "0"}}, Outcome::Refused, "振型数 NFREQ=0", 569},
        {"NFREQ 31", "template.003.utf8", {{569, "15", "31"}}, Outcome::Refused, "振型数 NFREQ=31", 569},
        {"a creep loading age of 0", "template.003.utf8", {{300, "5.0", "0.0"}}, Outcome::Warned, "加载龄期To=0", 300},
        {"a uniform change of 68 degrees", "template.003.utf8", {{533, "20.0   -20.0", "68.0   -20.0"}}, Outcome::Warned,
         "均匀温度变化68", 533},
        {"a gradient of 57 degrees", "template.003.utf8", {{535, "14.0", "57.0"}}, Outcome::Warned,
         "非均匀温度 rT1=57", 535},
        {"the uniform fall entered positive", "template.003.utf8", {{533, "-20.0", "20.0"}}, Outcome::Warned,
         "同号", 533},
        {"a live-load code 5", "template.003.utf8", {{556, "15   5", "5    5"}}, Outcome::Refused, "LVLDTP=5", 556},
        {"a live-load code 17", "template.003.utf8", {{556, "15   5", "17   5"}}, Outcome::Refused, "LVLDTP=17", 556},
        {"deck nodes numbered against Z", "template.003.utf8",
         {{186, " 1    1    1", " 1    50   1"}, {187, " 50   50", " 50   1"}}, Outcome::Refused,
         "桥面节点须按Z增大的顺序排列", 187},
        {"a node Z out of order", "template.003.utf8", {{165, "180.0", "172.0"}}, Outcome::Refused,
         "桥面节点须按Z增大的顺序排列", 165},
        {"a deck beside Z = 0", "template.003.utf8", {{148, " 1    0.0     1", " 1    1.0     1"}}, Outcome::Refused,
         "总体坐标系原点不在结构范围之内", 186},
        {"two coincident tendon points", "template.003.utf8", {{317, "12.0", "2.0"}}, Outcome::Refused, "间距为零", 317},
        {"a support removed before it is installed", "template.003.utf8", {{293, "10   12", "10   9"}},
         Outcome::Warned, "该支座从未安装", 293},
        {"a duplicate element row", "template.003.utf8", {{58, " 59   62  56", " 58   62  56"}}, Outcome::Refused,
         "两次给出", 58},
        {"a section outline in the wrong order", "template.003.utf8",
         {{231, " 3.25 0.000   3.25 4.350   4.25 4.650   6.00 4.800   6.00 5.000   0.00 5.000",
           " 0.00 0.800   2.15 0.800   2.45 1.100   2.45 4.420   1.85 4.720   0.00 4.720"},
          {232, " 0.00 4.720   1.85 4.720   2.45 4.420   2.45 1.100   2.15 0.800   0.00 0.800",
           " 0.00 5.000   6.00 5.000   6.00 4.800   4.25 4.650   3.25 4.350   3.25 0.000"}},
         Outcome::Refused, "请检查截面点的顺序", 231},
        {"an element from a node to itself", "template.003.utf8", {{57, " 58   61  51", " 58   61  61"}},
         Outcome::Refused, "两端节点号相同", 57},
        {"a stage that activates nothing", "template.003.utf8", {{406, " 1    0.0    20.0", " 1    0.0    0.5"}},
         Outcome::Refused, "施工阶段1没有单元", 406},
        {"a stage whose start and end are swapped", "template.003.utf8", {{409, " 2    20.0   30.0", " 2    30.0   20.0"}},
         Outcome::Refused, "开始时间SDATE=30", 409},
        {"a stage whose start equals its end", "template.003.utf8", {{409, " 2    20.0   30.0", " 2    30.0   30.0"}},
         Outcome::Refused, "大于或等于终止时间EDATE=30", 409},
        {"two overlapping stages", "template.003.utf8", {{409, " 2    20.0", " 2    19.0"}}, Outcome::Warned,
         "不连续或重叠", 409},
        {"a curvature radius below half its element's chord", "template.004.utf8", {{54, "200.0", "1.0"}},
         Outcome::Refused, "不能构成圆弧", 54},
        // The end line after table 4.1 left out: tables 4.2 and 4.3 read the rows of the tables after
        // them, and the stop comes in table 4.3.
        {"no end line after table 4.1", "template.001.utf8", {{59, "", ""}}, Outcome::Refused, "缺少表结束行over", 58},
        // Data that the stages would drop or undo in silence, each told at its own line.
        {"a second dead load after the last stage", "template.001.utf8", {{168, "30.0", "4000.0"}}, Outcome::Warned,
         "二期恒载q2=63.400kN/m在任何阶段都不会施加", 168},
        {"a tendon removed in the stage it is tensioned", "template.001.utf8", {{151, "30   1   100", "30   1   1  "}},
         Outcome::Warned, "该组钢筋张拉后即被拆除", 151},
        {"a check stage beyond NSTAGE", "template.001.utf8", {{231, "1   2   3", "1   2   4"}}, Outcome::Refused,
         "第3个验算阶段号4不在1至3之间", 231},
        {"NSTAGE 0", "template.001.utf8", {{16, "0     3      3", "0     0      3"}}, Outcome::Refused,
         "控制变量NSTAGE=0", 16},
        {"a negative loading age with the 2004 creep rules", "template.001.utf8", {{118, "7.0", "-1.0"}},
         Outcome::Refused, "加载龄期不应<0", 118},
        // Element 22 installed on day 9999, after the last stage: told at its own line (the
        // tendons through it are then refused at theirs).
        {"an element never built", "template.001.utf8", {{48, " 22   1.0", " 21   1.0\n 22   9999.0"}},
         Outcome::Refused, "该单元从未安装", 49},
        // The first span's tendon drawn 0.2 m into the 3 m segment cast in stage 2 (0.3 m refused).
        {"a tendon end in a segment cast a stage later", "template.002.utf8",
         {{180, " 1    0.0    0.0   1.0 ", " 1    0.2    0.0   1.2 "}}, Outcome::Warned,
         "其端部伸入单元13(Z=36.000至39.000m)0.200m", 175},
        {"both bearings typed on one node", "template.001.utf8", {{111, " 2    22", " 2    2 "}}, Outcome::Warned,
         "第2个支座与第1个支座都在节点2上", 111},
        {"a bearing's vertical stiffness typed in the next column", "template.001.utf8",
         {{107, "0.0    1.0E12 0.0 1.0E12 0.0 0.0", "0.0    1.0E12 0.0 0.0    1.0E12 0.0"}}, Outcome::Warned,
         "第2个支座(节点22, 支座类型2)的竖向刚度K44为0", 111},
        // The code's own limit: 0.75 fpk of strands, 0.80 when over-tensioned.
        {"a jacking stress of 0.85 fpk", "template.001.utf8", {{162, "1395.0", "1581.0"}}, Outcome::Warned,
         "超过规范允许的0.75Ryj", 162},
        // The range table's rows, each at its line.
        {"E 9999", "template.001.utf8", {{22, "34500 ", "9999  "}}, Outcome::Warned, "弹性模量E=9999", 22},
        {"E 5000", "template.001.utf8", {{22, "34500 ", "5000  "}}, Outcome::Warned, "弹性模量E=5000", 22},
        {"α 1.0E-4", "template.001.utf8", {{22, "1.0E-5", "1.0E-4"}}, Outcome::Warned, "线膨胀系数α=0.0001", 22},
        {"υ 0.5", "template.001.utf8", {{22, "0.2 ", "0.5 "}}, Outcome::Refused, "泊松比υ=0.5", 22},
        {"υ -0.5", "template.001.utf8", {{22, "0.2 ", "-0.5"}}, Outcome::Refused, "泊松比υ=-0.5", 22},
        {"a bearing's ex of 1.5 m", "template.001.utf8",
         {{106, "0.0 1.0E12 0.0 1.0E12 0.0", "0.0 1.0E12 0.0 1.0E12 1.5"}}, Outcome::Warned, "支座偏心距ex=1.5", 106},
        {"a link's ex of 1.5 m", "template.003.utf8", {{194, "0.0", "1.5"}}, Outcome::Warned, "偏心距 ex > 1米", 194},
        {"a loading age of half a day", "template.001.utf8", {{118, "7.0", "0.5"}}, Outcome::Warned, "加载龄期To=0.5", 118},
        {"a loading age of 3651 days", "template.001.utf8", {{118, "7.0", "3651"}}, Outcome::Warned, "加载龄期To=3651",
         118},
        // A generated node that turns back: named by the run of lines that generated it.
        {"a generated node Z that runs back", "template.001.utf8", {{57, "29.6", "0.3"}}, Outcome::Refused,
         "数据文件第56行至第57行自动生成", 56},
        // The haunches against their own section's depth (the box pier is 4.0 m deep).
        {"a box pier's lower haunch below its depth", "template.003.utf8", {{597, "3.40", "4.50"}}, Outcome::Warned,
         "截面类型10的梗胁距梁顶距离=4.5(m)不在常见范围0至4", 597},
        // Values plausible alone, impossible for their structure.
        // An elastic bearing of 2.0E6 kN/m typed in kN/mm: the 30 m girder's 4.6 MN would settle it 1.15 m
        // (26 kN/m3 x 5.92 m2 x 30 m shared by two bearings, over 2000 kN/m).
        {"a vertical spring in kN/mm", "template.001.utf8",
         {{107, "0.0    1.0E12 0.0 1.0E12 0.0", "0.0    1.0E12 0.0 2000.0 0.0"}}, Outcome::Warned,
         "支座类型2的竖向刚度K44=2000.0kN/m过小", 107},
        {"six lanes on a 12 m deck", "template.001.utf8", {{210, "2.0  0.0  0.0   0.0", "6.1  0.0  0.0   0.0"}},
         Outcome::Warned, "FY=6.1000超过桥面宽度12.000m所能布置的车道", 210},
        {"a gradient with its sign flipped", "template.001.utf8", {{189, "14.0", "-14.0"}}, Outcome::Warned,
         "rT1=-14.000, rT2=5.5000 异号", 189},
        // Values that the whole model shows wrong, each told at its line.
        // A cell's web point typed 1 m out: the cell runs through the web (the outer web lies at
        // X = 3.00 + 0.25 Y / 1.40, 3.24 m at Y = 1.35).
        {"a cell through its web", "template.001.utf8", {{91, "2.79 1.35", "3.79 1.35"}}, Outcome::Refused,
         "箱室内轮廓的边点10-11与外轮廓的边点2-3相交", 91},
        // The cell's bottom on the girder's bottom face: a bottom slab of no thickness.
        {"a bottom slab of no thickness", "template.001.utf8", {{91, "2.33 0.25   0.00 0.25", "2.33 0.00   0.00 0.00"}},
         Outcome::Refused, "底板厚 D7=0", 91},
        // Node 2 typed at node 1's Z with sections that differ at its ends: element 1 would stand
        // vertical between the two centroids.
        {"two deck nodes at one Z", "template.001.utf8", {{56, " 2    0.4", " 2    0.0"}, {31, " 1    2   2", " 1    1   2"}},
         Outcome::Refused, "桥面单元1的两端节点1与2的Z坐标相同", 56},
        // The age in hours: 168 days where the last stage starts on day 60.
        {"a loading age in hours", "template.001.utf8", {{118, "7.0", "168.0"}}, Outcome::Warned, "加载龄期To=168", 118},
        {"a gradient typed with both signs negative", "template.001.utf8", {{189, "14.0   5.5", "-14.0  -5.5"}},
         Outcome::Warned, "都为负", 189},
        {"a loss output stage beyond NSTAGE", "template.001.utf8", {{171, "3", "4"}}, Outcome::Refused,
         "输出预应力损失的阶段号4不在1至3之间", 171},
        {"E in Pa", "template.001.utf8", {{22, "34500 ", "3.45E10 "}}, Outcome::Refused, "弹性模量E=3.45", 22},
        {"E 1.01E8 MPa", "template.001.utf8", {{22, "34500 ", "1.01E8 "}}, Outcome::Refused, "弹性模量E=1.01", 22},
        {"E 0", "template.001.utf8", {{22, "34500 ", "0     "}}, Outcome::Refused, "应大于0", 22},
        // Twin bearings at ±2 m entered as two supports on one node act at one point.
        {"twin bearings on one node", "template.001.utf8",
         {{111, " 2    22", " 2    2 "},
          {106, "1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0", "1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 -2.0"},
          {107, "0.0 0.0 1.0E12 0.0 1.0E12 0.0", "0.0 0.0 1.0E12 0.0 1.0E12 2.0"}},
         Outcome::Warned, "不能抵抗扭转", 111},
        // A movable bearing's vertical stiffness typed one column early, into K33 (the rotation about
        // the vertical axis), and typed into both: no bearing holds that rotation with the movement
        // along the bridge free (K11 = 0), as it needs the bearings' forces along the bridge.
        {"K44 typed into K33", "template.001.utf8", {{107, "1.0E12 0.0 1.0E12 0.0 0.0", "1.0E12 1.0E12 0.0 0.0 0.0"}},
         Outcome::Warned, "是否把竖向刚度K44输入在了K33的位置? 该类型的K44=0", 107},
        {"K44 typed into K33 as well", "template.001.utf8",
         {{107, "1.0E12 0.0 1.0E12 0.0 0.0", "1.0E12 1.0E12 1.0E12 0.0 0.0"}}, Outcome::Warned,
         "是否把竖向刚度K44输入在了K33的位置?", 107},
        // Stops that name their lines.
        {"tendon guide points out of order along Z", "template.001.utf8", {{133, "8.0 ", "23.0"}}, Outcome::Refused,
         "Z坐标递减", 133},
        {"a direction point on the origin", "template.001.utf8", {{156, "0.0   0.0   1.0", "0.0   0.0   0.0"}},
         Outcome::Refused, "重合", 156},
        {"a bend radius that does not fit", "template.001.utf8", {{133, "30.0", "3000.0"}}, Outcome::Warned,
         "圆弧与相邻线段重叠", 133},
        {"a zero-length element", "template.001.utf8", {{58, " 23   30.0", " 23   29.6"}}, Outcome::Refused, "长度为0", 58},
        {"a short 6.1 line", "template.001.utf8",
         {{106, " 1  1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0", " 1  1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0"}},
         Outcome::Refused, "支座刚度数据不足", 106},
        {"a short 4.4 line", "template.003.utf8", {{194, "111110001   1   100   0.0   0.0", "111110001"}},
         Outcome::Refused, "主从节点数据不足", 194},
        {"a short 3.6 line", "template.003.utf8", {{144, " 0", " 1\n 15  16  17"}}, Outcome::Refused,
         "刚构结点单元数据不足", 145},
        {"the check groups' sum", "template.001.utf8", {{16, "23    11", "23    12"}}, Outcome::Refused,
         "各组验算截面数之和", 16},
        {"IFCHK 7", "template.001.utf8", {{228, "1", "7"}}, Outcome::Refused, "IFCHK", 228},
        // Values the reading takes but a later program cannot, each told at its own line.
        // A stage's end on day 3,650,000 (10,000 years): beyond the ±1,000,000 days the static
        // analysis reads.
        {"a stage end beyond the days the analysis reads", "template.001.utf8", {{180, "3650.0", "3650000.0"}},
         Outcome::Refused, "天: 时间以天计", 180},
        {"a negative IEARTH", "template.001.utf8", {{185, " 2   0   0   1", " 2   0   0   -1"}}, Outcome::Refused,
         "IEARTH=-1 不应为负", 185},
        // NCHKS 5 typed 0: the stage list is read as I_VPRES; the message names NCHKS's line too.
        {"NCHKS typed as 0", "template.003.utf8", {{576, " 5", " 0"}}, Outcome::Refused, "I_VPRES=9", 576},
        // NSUPP 2 typed 20 with the two rows of 6.2: supports 3 to 20 would stand on node 0.
        {"NSUPP larger than the supports given", "template.001.utf8", {{16, "23    2     2", "23    20    2"}},
         Outcome::Refused, "支座3既未输入也未自动生成", 16},
        // Node 2's Z 0.4 typed 0.0004 (its Y is node 1's): element 1 is 0.4 mm long.
        {"an element 0.4 mm long", "template.001.utf8", {{56, " 2    0.4", " 2    0.0004"}}, Outcome::Refused,
         "小于静力分析可取的最短单元长度0.001m", 56},
        // The deck top typed 23.0 for 2.30: a box 23 m deep, whose warping constant is beyond 1E6.
        {"a box 23 m deep", "template.004.utf8", {{109, "8.00 2.30   0.00 2.30", "8.00 2.30   0.00 23.0"}},
         Outcome::Refused, "翘曲常数(第7个截面特性值)", 109},
        {"a span division point given twice", "template.003.utf8", {{565, " 1   15   36   50", " 1   15   15   50"}},
         Outcome::Refused, "NJSPRT(3)=15 与NJSPRT(2)=15相同", 565},
        {"a member class of 10", "template.001.utf8", {{74, " 1    11   1   29.2", " 1    11   10  29.2"}},
         Outcome::Refused, "Is_precast=10不在0至4之间", 74},
        // The rigid arm's grade 50 typed 500, with the 2004 creep rules (IFCREEP 5).
        {"a grade of 500 under the 2004 creep rules", "template.003.utf8", {{46, "0.0       50 ", "0.0       500"}},
         Outcome::Refused, "混凝土标号R=500超出规范的C15至C80", 46},
        // Element 11's end type 3 typed 11 (the rigid arm, whose 12.8 haunch depths are 0): the check
        // section at its i-end would compute the shear stress at the top edge.
        {"a check section on the rigid arm's type", "template.003.utf8", {{70, " 11   3   2", " 11   11   2"}},
         Outcome::Refused, "处截面宽度为0", 70},
        {"a negative distortion spring", "template.001.utf8",
         {{106, "1.0E12 0.0 0.0 1.0E12 0.0 1.0E12", "1.0E12 0.0 0.0 -1.0E12 0.0 1.0E12"}}, Outcome::Warned,
         "K77=-0.10000E+13为负", 106},
        // The deck top on the axis typed 1.70 where the deck edge stands at 1.80.
        {"a girder top below the deck edge", "template.001.utf8", {{90, "6.00 1.80   0.00 1.80", "6.00 1.80   0.00 1.70"}},
         Outcome::Warned, "点6的Y=1.8000高于点7", 90},
        // Section 5's deck top at the axis 2.900 typed 29.0: ten times the depth of the sections
        // beside it, on one member.
        {"a deck top ten times too high", "template.003.utf8", {{247, "0.00 2.900", "0.00 29.0"}}, Outcome::Warned,
         "两端截面的梁高相差", 247},
        // Pier 2's generation flag 1 typed 0: its nodes 57 to 59 keep Z = 0 (the 4.2 run still places
        // their Y), and its members run back across the bridge.
        {"a pier's node run not generated", "template.003.utf8", {{168, " 56   130.0   1", " 56   130.0   0"}},
         Outcome::Warned, "节点57,58,59的Z坐标既未输入也未自动生成", 168},
        // Pier 2's top node Z 130.0 typed -130.0: 130 m before the deck's start.
        {"a pier node's Z with its sign lost", "template.003.utf8", {{168, " 56   130.0", " 56   -130.0"}},
         Outcome::Warned, "节点56的Z=-130.00在桥面节点的Z范围", 168},
        // A line of values after the last section the data can hold: read by nothing.
        {"values after the last section", "template.001.utf8",
         {{241, "OUTPUT TENDON COOR", "OUTPUT TENDON COOR\n 1  2  3"}}, Outcome::Warned,
         "数据文件第242行的数据没有被读入", 242},
        // Chapter 7 left out: its place is taken by chapter 8's first line (line 300 once the
        // four lines are gone).
        {"chapter 7 left out", "template.003.utf8", {{301, "", ""}, {300, "", ""}, {299, "", ""}, {298, "", ""}},
         Outcome::Refused, "第七章是否漏写", 300},
        // Numbers left over before the END line (chapter 13) stay warned; so do lines after it.
        {"values before the END line", "template.001.utf8",
         {{241, "OUTPUT TENDON COOR", "OUTPUT TENDON COOR\n 1  2  3\nEND"}}, Outcome::Warned,
         "数据文件第242行的数据没有被读入", 242},
        {"values after the END line", "template.003.utf8", {{606, " 49", " 49\n END\n 50 51"}}, Outcome::Warned,
         "在文件结束行END(数据文件第607行)之后", 608},
        // Two deck elements over one stretch: template.001's 3.1 rows written out (line 26 holds
        // elements 1 to 21, element k on line 25 + k) with element 11 typed from node 10: elements
        // 10 and 11 both start at node 10 and node 11 hangs on element 10 alone.
        {"two deck elements over one stretch", "template.001.utf8",
         {{26, " 1    1   2   1", element_rows(1, 21, 11, " 11   10  12")}}, Outcome::Refused,
         "桥面单元10(节点10至11, Z=12.080至13.540m)与桥面单元11(节点10至12, Z=12.080至15.000m)在Z=12.080至13.540m重叠", 36},
        {"the last deck element over its neighbour's stretch", "examples/simple-span-estimate/DATA/simple-span-estimate.dat",
         {{40, "30 30 31", "30 29 31"}}, Outcome::Refused, "桥面节点30(Z=29.000)位于单元30的两端之间", 40},
        // template.003's 3.1 rows of the deck written out (line 50 holds elements 1 to 48, element k
        // on line 49 + k) with element 20 typed to the pier-head node 52: deck nodes 20 and 21 are
        // joined by no deck element.
        {"a deck element typed to a node off the deck", "template.003.utf8",
         {{50, " 1    1   2   1", element_rows(1, 48, 20, " 20   20  52")}}, Outcome::Warned,
         "相邻的桥面节点20(Z=69.000)与21(Z=73.000)之间没有桥面单元", 69},
        // The girder concrete's unit weight 26.0 typed 0.0 beside its strengths and grade; its
        // compressive strength left 0.
        {"a concrete without weight", "template.001.utf8", {{22, "26.0 ", "0.0  "}}, Outcome::Warned,
         "第1种材料(弹性模量E=34500MPa, 混凝土强度Ra1, Rl1, 标号R=50, 是混凝土)的容重γ=0", 22},
        {"a concrete with one strength", "template.001.utf8", {{22, "22.4 ", "0.0  "}}, Outcome::Warned,
         "的抗压设计强度Ra1=0", 22},
        // The deck finish's time typed 0.0 for 30.0: before the girder, cast on day 1.0, exists.
        {"a deck finish before the deck", "template.001.utf8", {{168, "30.0", "0.0"}}, Outcome::Warned,
         "二期恒载的作用时间date2=0.0000早于最早安装的桥面单元1的安装时间DATEI=1.0000", 168},
        // A link code with a digit no link has: θx typed 3.
        {"an IMS digit 3", "template.003.utf8", {{194, "111110001", "111130001"}}, Outcome::Refused,
         "IMS=111130001的第5位(自由度θx)为3", 194},
        // A pier foot's fixed type given an offset of 7 m, as a bearing type is.
        {"a pier foot's offset of 7 m", "template.003.utf8", {{284, "1.0E12 1.0E12 0.0", "1.0E12 1.0E12 7.0"}},
         Outcome::Warned, "支座类型1的支座偏心距ex=7(m)", 284},
        // The joint's pier-head nodes 12 and 13 (Z 19.0 and 21.0 about c at 20.0) typed 5 cm and
        // 2 mm from c: the outer links stand on one vertical line below the 1.8 m girder.
        {"joint heads spread by 5 cm", "examples/three-span-frame/DATA/frame.dat",
         {{65, "12  19.0", "12  19.95"}, {66, "13  21.0", "13  20.05"}}, Outcome::Warned,
         "的节点b=12(Z=19.950)与d=13(Z=20.050)沿桥向相距0.100m, 小于结点3处截面高度1.800m的1/4", 53},
        {"joint heads spread by 2 mm", "examples/three-span-frame/DATA/frame.dat",
         {{65, "12  19.0", "12  19.998"}, {66, "13  21.0", "13  20.002"}}, Outcome::Warned,
         "沿桥向相距0.004m", 53},
        // Node 12's Z typed 22.0 for 19.0: b and d both beyond c.
        {"a joint's c outside b to d", "examples/three-span-frame/DATA/frame.dat", {{65, "12  19.0", "12  22.0"}},
         Outcome::Warned, "的节点c=8(Z=20.000)不在b=12(Z=22.000)与d=13(Z=21.000)之间", 65},
        // template.003's arm top (node 61) typed 150 for 2.515: the pair ties it to girder node 15
        // 147 m above.
        {"a master-slave pair 147 m apart", "template.003.utf8", {{182, "2.515", "150"}}, Outcome::Warned,
         "第1对主从节点(主节点15(Z=50.000, Y=2.516), 从节点61(Z=50.000, Y=150.000))", 194},
        // template.002's pier P2 (support 4, node 21, from stage 2) typed on node 13, where the
        // temporary support 3 stands in stage 1 and is removed in stage 2: node 13 is held
        // vertically by one and then the other, node 21 by none.
        {"a support typed on a temporary support's node", "template.002.utf8", {{133, " 4    21", " 4    13"}},
         Outcome::Warned, "第4个支座与第3个支座都在节点13上(第3个作用于第1阶段, 第4个作用于第2阶段起), 在同一方向约束该节点",
         133},
        // template.003's pier 1 (3.1: line 52, element 50 from its head 51 to 52, a run to line 53,
        // element 53 from 54 to the foot 55) with element 50's second node typed 55, the foot: the
        // run writes elements 51 to 53 from nodes 52, 53, 54 to 55, four members down one line.
        {"a pier's members fanned into its foot", "template.003.utf8", {{52, " 50   51  52  1", " 50   51  55  1"}},
         Outcome::Warned, "单元50(节点51至55)与单元51(节点52至55)都从节点55沿同一方向伸出", 52},
        // The pier-top arm of pier 1 (line 57, element 58 from the girder's node 61 to the pier head
        // 51) typed down to the foot 55: the arm runs down the pier.
        {"a rigid arm typed down to the pier's foot", "template.003.utf8", {{57, " 58   61  51", " 58   61  55"}},
         Outcome::Warned, "都从节点55沿同一方向伸出: 单元53的节点54位于单元58上却不与它相连", 57},
        // The frame's joint (line 53: a b c d = 3 12 8 13) with its girder node a typed 1, the
        // abutment's node at Z = 0, 19 m before b.
        {"a joint's girder node typed as the abutment's", "examples/three-span-frame/DATA/frame.dat",
         {{53, "3  12 8  13", "1  12 8  13"}}, Outcome::Warned,
         "的公共节点a=1(Z=0.000)不在b=12(Z=19.000)与d=13(Z=21.000)之间", 53},
        // The frame's pier 1 (line 19, element 8 from node 8 to its foot 9) with its foot typed 11,
        // the other pier's: no element reaches node 9, where support 1 stands; the warning names
        // the 3.1 table (lines 16 to 21).
        {"a pier's foot typed as the other pier's", "examples/three-span-frame/DATA/frame.dat",
         {{19, "8   8  9", "8   8  11"}}, Outcome::Warned, "而节点9不在任何已安装的单元上: 该支座从未起作用", 19},
        // The abutment A3 (support 6, node 31, from stage 3) typed on node 13: the temporary support
        // there is gone in stage 2, the girder's end at node 31 stands on nothing.
        {"a support typed on a removed support's node", "template.002.utf8", {{135, " 6    31", " 6    13"}},
         Outcome::Warned, "第6个支座与第3个支座都在节点13上(第3个作用于第1阶段, 第6个作用于第3阶段起)", 135},
    };
    return kList;
}

TEST(DataMistakes, MistakesTypedIntoTemplatesAreToldInChineseAtTheirLines) {
    for (const TemplateMistake& m : template_mistakes()) {
        SCOPED_TRACE(m.name);
        TempProject p;
        const RunResult r = run_on_edited_template(p, m.file, m.edits);
        EXPECT_EQ(r.exit_code, m.outcome == Outcome::Refused ? 1 : 0) << r.err;
        const std::vector<std::string> report = p.report_lines_utf8();
        std::string message;
        for (const std::string& l : report)
            if (message.empty() && l.find(m.says) != std::string::npos) message = l;
        if (message.empty()) {
            ADD_FAILURE() << "no report line says " << m.says;
            continue;
        }
        // An error line, or a warning line (a refusal may follow a warning that names the line).
        EXPECT_TRUE(message.find("错误") != std::string::npos || message.find("???警告:") != std::string::npos) << message;
        const std::vector<long> lines = named_data_lines(message);
        const bool named = std::any_of(lines.begin(), lines.end(), [&](long n) { return std::labs(n - m.named) <= 1; });
        EXPECT_TRUE(named) << message;
        if (m.outcome == Outcome::Refused) {
            EXPECT_TRUE(fs::is_empty(p.dir() / "TEMP"));
        }
    }
}

// Data the reference allows, typed into the templates: varl-in takes each (exit code 0). A value
// that is unusual but computable is warned about in a line that names the edited line; an order of
// rows a table may have, and a value that is not used, get no warning at all (the templates give
// none).
struct AllowedData {
    const char* name;
    const char* file;
    std::vector<Edit> edits;
    const char* says;  // a part of the warning, or nullptr for none
    long named;        // the data line the warning names
};

TEST(DataMistakes, DataTheReferenceAllowsAreTakenWithTheirWarningsAtTheirLines) {
    const std::vector<AllowedData> cases = {
        {"a rigid arm with E = 3.0E6 MPa and strengths", "template.003.utf8",
         {{46, "  300000   0.2     1.0E-5      0.0          0.0       0.0",
           "  3.0E6    0.2     1.0E-5      0.0          22.4      1.83"}},
         "若为刚臂, Ra1与Rl1应填0", 46},
        {"a concrete modulus in kPa", "template.001.utf8", {{22, "34500 ", "34500000 "}}, "请检查E是否以千帕输入", 22},
        {"a concrete modulus in GPa", "template.002.utf8", {{27, "34500 ", "34.5 "}}, "小于1000.0MPa", 27},
        {"two uniform rises", "template.003.utf8", {{533, "20.0   -20.0", "20.0   10.0"}}, "sT1=20.000, sT2=10.000 同号", 533},
        {"two uniform falls", "template.004.utf8", {{209, "20.0   -20.0", "-10.0   -20.0"}}, "sT1=-10.000, sT2=-20.000 同号",
         209},
        {"a loading age of 0 with creep", "template.002.utf8", {{142, "7.0", "0.0"}}, "加载龄期To=0", 142},
        {"a loading age of 0 with creep and shrinkage off", "template.001.utf8",
         {{116, " 5   1", " 0   0"}, {118, "7.0", "0.0"}}, nullptr, 0},
        {"two runs sharing their joint row", "template.001.utf8",
         {{56, " 2    0.4     1", " 2    0.4     1\n 12   15.0\n 12   15.0    1"}}, nullptr, 0},
        {"row 1 given again at the end of table 4.1", "template.001.utf8", {{58, " 23   30.0", " 23   30.0\n 1    0.0"}},
         nullptr, 0},
        // Valid values the checks once refused or warned about.
        {"rigid springs of 1.0E15 and 1.0E20", "template.001.utf8", {{106, " 1  1.0E12 1.0E12", " 1  1.0E15 1.0E20"}},
         nullptr, 0},
        // Twin fixed bearings at +-2 m, each 1.0E12 along the bridge: K33 = 2 K11 e^2 = 8.0E12.
        {"twin fixed bearings holding the rotation about the vertical axis", "template.001.utf8",
         {{106, " 1  1.0E12 1.0E12 0.0 1.0E12", " 1  1.0E12 1.0E12 8.0E12 1.0E12"}}, nullptr, 0},
        {"a whole tendon of 75 strands as one unit", "template.001.utf8",
         {{162, "1.40E-4", "0.0105"}, {151, "30   1", "1    1"}, {152, "30   1", "1    1"}, {153, "36   1", "1    1"}},
         nullptr, 0},
        {"a 50 mm threaded bar", "template.001.utf8", {{162, "4.24E-4  1.40E-4", "4.0E-3   1.96E-3"}}, nullptr, 0},
        {"no friction", "template.001.utf8", {{163, "0.25 ", "0.0  "}}, nullptr, 0},
        {"Ry taken as fpk (railway)", "template.001.utf8", {{163, "1260.0", "1860.0"}}, nullptr, 0},
        {"a jacking stress of 0.80 fpk (over-tensioned)", "template.001.utf8", {{162, "1395.0", "1488.0"}}, nullptr, 0},
        {"haunches of the 12 m solid type at 5.5 and 6.0 m", "template.003.utf8", {{598, " 0.0    0.0", " 5.5    6.0"}},
         nullptr, 0},
        {"a humidity of 4.8 (the highest the analysis computes)", "template.001.utf8", {{118, "0.75", "4.8 "}},
         "相对湿度M=4.8", 118},
        // Every radius above 10000 m marks a straight element.
        {"a straight radius of 1.0E21", "template.001.utf8", {{43, "1.0E20", "1.0E21"}}, nullptr, 0},
        // An earthquake switch of 10 asks for the earthquake as 1 does.
        {"IEARTH 10", "template.001.utf8", {{185, " 2   0   0   1", " 2   0   0   10"}}, nullptr, 0},
        // The END line (chapter 13) ends the data: after chapter 12, after the tendon coordinates
        // asked for and after the elements to draw, in any letter case.
        {"END after chapter 12", "template.002.utf8", {{265, " 0.45   1.05", " 0.45   1.05\nEND"}}, nullptr, 0},
        {"END after OUTPUT TENDON COOR", "template.001.utf8", {{241, "OUTPUT TENDON COOR", "OUTPUT TENDON COOR\nEnd"}},
         nullptr, 0},
        {"end after ELEMENT NUMBER DRAW", "template.003.utf8", {{606, " 49", " 49\n  end  "}}, nullptr, 0},
    };
    for (const AllowedData& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p;
        const RunResult r = run_on_edited_template(p, c.file, c.edits);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const std::vector<std::string> report = p.report_lines_utf8();
        EXPECT_EQ(report_line_with(report, " x", "错误"), "");
        if (c.says == nullptr) {
            EXPECT_EQ(report_line_with(report, " ???警告:", ""), "");
            continue;
        }
        const std::string warning = report_line_with(report, " ???警告:", c.says);
        ASSERT_FALSE(warning.empty()) << c.says;
        const std::vector<long> lines = named_data_lines(warning);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.named), lines.end()) << warning;
    }
}

// A loading age of 0 days is computed with: the static analysis runs through every stage on it,
// with creep and shrinkage (the 2004 rules are finite at 0) and without them (not read).
TEST(DataMistakes, TheStaticAnalysisComputesWithALoadingAgeOfZero) {
    for (const char* switches : {" 5   1", " 0   0"}) {
        SCOPED_TRACE(switches);
        TempProject p;
        ASSERT_EQ(run_on_edited_template(p, "template.001.utf8", {{116, " 5   1", switches}, {118, "7.0", "0.0"}}).exit_code,
                  0);
        const RunResult r = p.run_answered(bin_program("varl-dd"), "influence = no\n");
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        for (const fs::directory_entry& f : fs::directory_iterator(p.dir() / "RESULT")) {
            const std::string body = read_file(f.path());
            EXPECT_EQ(body.find("NaN"), std::string::npos) << f.path();
            EXPECT_EQ(body.find("nan"), std::string::npos) << f.path();
        }
    }
}

// A straight radius beyond the marker 1.0E20 is straight: the static analysis reads the model
// varl-in writes for it.
TEST(DataMistakes, TheStaticAnalysisReadsAStraightRadiusBeyondTheMarker) {
    TempProject p;
    ASSERT_EQ(run_on_edited_template(p, "template.001.utf8", {{43, "1.0E20", "-1.0E25"}, {44, "1.0E20", "1.0E30"}}).exit_code,
              0);
    const RunResult r = p.run_answered(bin_program("varl-dd"), "influence = no\n");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
}

TEST(DataMistakes, TheStaticAnalysisAndTheSketchRefuseAfterARefusedCheck) {
    TempProject p;
    p.write_data(edited(template_003(), 395, "1.40E-4", "140"));
    ASSERT_EQ(p.run(bin_program("varl-in")).exit_code, 1);
    for (const char* program : {"varl-dd", "varl-sf"}) {
        SCOPED_TRACE(program);
        const RunResult r = p.run_answered(bin_program(program), "influence = no\n");
        EXPECT_NE(r.exit_code, 0) << r.out;
        EXPECT_TRUE(fs::is_empty(p.dir() / "GRAPH"));
    }
}

// Stops whose message on standard error (the window's line) names the data lines to look at, read
// off the files by hand: an element installed at its stage's start (template.001: element 1's time
// on line 47 typed 0.0, stage 1 starting on day 0.0 on line 174); a joint's c typed as the pier's
// foot (the frame's joint on line 53, c = 8 typed 9: the pier 8-9 is its own foot); 12.8 one row
// short (template.001's line 238 gone: its two rows are set by NSECT on line 16); the gradient
// line ITEMP 2 asks for left out (template.001's line 189: the stop names the ITEMP of line 185
// first of the values that decided what was read).
TEST(DataMistakes, StopsNameTheirLinesOnStandardError) {
    const struct {
        const char* name;
        std::string text;
        std::vector<Edit> edits;
        const char* says;  // the part of standard error's message with the lines
    } cases[] = {
        {"an element installed at its stage's start", template_text("template.001.utf8"), {{47, " 1    1.0", " 1    0.0"}},
         "单元   1 的安装时间等于第  1 阶段的开始时间(数据文件第47行、第174行)"},
        {"a joint's c typed as the pier's foot",
         gbk_to_utf8(read_file(fs::path(VARL_SOURCE_DIR) / "examples/three-span-frame/DATA/frame.dat")),
         {{53, "3  12 8  13", "3  12 9  13"}},
         "第 1 个刚构结点单元所关联的三个单元没有同时安装或拆除(数据文件第53行)"},
        {"a 12.8 row missing", template_text("template.001.utf8"), {{238, "", ""}},
         "(此处读入的表的行数或编号上限由NSECT=2(数据文件第16行)给出"},
        {"the gradient line of ITEMP 2 missing", template_text("template.001.utf8"), {{189, "", ""}},
         "(此处读入的数据项由ITEMP=2、IDISPT=0、IWIND=0、IEARTH=1(数据文件第185行)、"},
        // A generated row is named by its run's lines: template.001's run of 3.1 (line 26, element
        // 1 from node 1 to 2, to line 27, element 22 from 22 to 23) with element 1's first node
        // typed 22, the support's node: element 21, generated, runs from 22 to 22.
        {"a generated element from a node to itself", template_text("template.001.utf8"),
         {{26, " 1    1   2   1", " 1    22  2   1"}},
         "3.1 单元21的两端节点号相同(均为22), 单元须连接两个不同的节点(数据文件第26行和第27行)"},
        // The frame's run of 3.1 (line 16, element 1 from node 1, to line 17, element 6 from 6 to
        // 7) with element 1's first node typed 11, a pier foot: element 5 runs from 7 back to 6.
        {"a generated deck element against Z",
         gbk_to_utf8(read_file(fs::path(VARL_SOURCE_DIR) / "examples/three-span-frame/DATA/frame.dat")),
         {{16, "1   1  2   1", "1   11  2   1"}}, "单元5的两端节点号(数据文件第16行和第17行)"},
        // The end row of template.001's run of 3.5 (line 47, element 1 at day 1.0, to line 48,
        // element 22 at 1.0) typed 0.0, stage 1's start on line 174: the run writes element 22's
        // time as 1.0 less 21 steps of 1/21 in 4-byte reals, 0 within their round-off.
        {"a run's end row installed at its stage's start", template_text("template.001.utf8"),
         {{48, " 22   1.0", " 22   0.0"}}, "单元  22 的安装时间等于第  1 阶段的开始时间(数据文件第48行、第174行)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        for (const Edit& e : c.edits) text = edited(text, e.line, e.from, e.to);
        TempProject p;
        p.write_data(text);
        const RunResult r = p.run(bin_program("varl-in"));
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace varl::test
