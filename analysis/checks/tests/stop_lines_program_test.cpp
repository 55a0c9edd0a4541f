// The check programs' stops name the data lines of what they are about, read off varl-in's index
// of the data lines: a data file with one slipped number run through the chain, and the stop's
// message and the report's last line checked for the slipped line, found by hand in the file.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

// A data template with word `column` (1-based, blank-separated) of line `line` replaced by `value`.
std::string slipped(const std::string& data_utf8, int line, int column, const std::string& value) {
    std::istringstream in(data_utf8);
    std::string out, text;
    for (int n = 1; std::getline(in, text); ++n) {
        if (n == line) {
            std::istringstream words(text);
            std::vector<std::string> w;
            for (std::string x; words >> x;) w.push_back(x);
            w.at(static_cast<std::size_t>(column - 1)) = value;
            text.clear();
            for (const std::string& x : w) text += " " + x;
        }
        out += text + "\n";
    }
    return out;
}

// Whether `message` names data line `line`: "第N行", or a run "第a至b行" that holds it.
bool names_line(const std::string& message, int line) {
    static const std::regex ref("第(\\d+)行|第(\\d+)至(\\d+)行");
    for (std::sregex_iterator m(message.begin(), message.end(), ref), end; m != end; ++m) {
        const int a = std::stoi((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
        const int b = (*m)[1].matched ? a : std::stoi((*m)[3].str());
        if (a <= line && line <= b) return true;
    }
    return false;
}

struct Slip {
    const char* name;
    const char* data;  // the template
    int line, column;
    const char* value;
    const char* stop;   // the stop's first words
    bool modes;         // the data ask for the modes and the seismic analysis (IEARTH = 1)
    bool gbk_data = false;  // the data file is GBK (an example's), not a UTF-8 template
};

// The text (UTF-8) of a data file of the source tree.
std::string data_text(const Slip& s) {
    const std::string bytes = read_file(source_file(s.data));
    return s.gbk_data ? gbk_to_utf8(bytes) : bytes;
}

// The stops of VARL-HK on a stress of a check section too large for the report.
TEST(CheckStopLines, AStressTooLargeToReportNamesTheLinesItComesFrom) {
    const Slip slips[] = {
        // Line 106 of template.002: the first row of section type 1's outline, its 10th number the
        // bottom slab's depth 1.80 m typed as 18.0. Element 11 runs from type 2 to type 1 (line 39
        // of 3.2: "11 2 1"), whose outline rows are lines 106 and 107.
        {"a section type's outline", "data/example/src/template.002.utf8", 106, 10, "18.0",
         "错误！第2阶段单元11的i端截面的上缘拉应力与控制拉应力之比σct/f′tk=", false},
        // Line 162 of template.001: the tendon material row (8.7), its jacking stress 1395 MPa typed
        // as 20000; the material rows follow the tendons' placements (8.6) before chapter 9.
        {"a tendon material's jacking stress", "data/example/src/template.001.utf8", 162, 5, "20000.0",
         "错误！第2阶段单元2的i端截面的下缘拉应力与控制拉应力之比σct/f′tk=", true},
        // Line 19 of the frame: the first pier, element 8 from the joint's node 8 to its foot 9,
        // its top node typed 11, the other pier's foot: the element joins the two feet and the
        // joint stands on no pier. The elements at the supports' nodes (3.1, lines 16 to 20) carry
        // the reactions.
        {"a pier element's node typed as another pier's foot", "examples/three-span-frame/DATA/frame.dat", 19, 2, "11",
         "错误！第3阶段单元2的j端截面的下缘拉应力与控制拉应力之比σct/f′tk=", true, true},
    };
    for (const Slip& s : slips) {
        TempProject p;
        write_file(p.data_file(), gbk(slipped(data_text(s), s.line, s.column, s.value)));
        const std::string answers = "influence = yes\n";
        std::vector<ChainStep> steps = {{"varl-in", answers}, {"varl-dd", answers}, {"varl-liv", answers}};
        if (s.modes) steps.insert(steps.end(), {{"varl-mod", answers}, {"varl-et", answers}});
        steps.insert(steps.end(), {{"varl-cmb", answers}, {"VARL-HK", answers}});
        const std::vector<RunResult> r = run_chain(p, steps);
        ASSERT_EQ(r.size(), steps.size()) << s.name << r.back().out << r.back().err;
        const RunResult& hk = r.back();
        EXPECT_EQ(hk.exit_code, 1) << s.name << hk.out << hk.err;
        EXPECT_NE(hk.err.find(s.stop), std::string::npos) << s.name << hk.err;
        EXPECT_TRUE(names_line(hk.err, s.line)) << s.name << hk.err;
        EXPECT_TRUE(names_line(gbk_to_utf8(read_file(p.result("varl-chk.out"))), s.line)) << s.name;
    }
}

// A control value typed so that it asks for nothing of the program that then runs: the program's
// stop names the value's line.
TEST(CheckStopLines, AValueThatAsksForNothingNamesItsLine) {
    struct Case {
        const char* name;
        const char* data;
        int line, column;
        const char* value;
        std::vector<std::string> programs;  // the chain, the program that stops last
        const char* stop;
    };
    const Case cases[] = {
        // Line 255 of template.002: IFCHK (12.1) 1 typed as 0, which asks for the reinforcement
        // estimate in place of the checks.
        {"IFCHK", "data/example/src/template.002.utf8", 255, 1, "0",
         {"varl-in", "varl-dd", "varl-liv", "varl-cmb", "VARL-HK"}, "数据第十二章的IFCHK=0(数据文件第255行)"},
        // Line 185 of template.001: 10.1's fourth value IEARTH 1 typed as 0.
        {"IEARTH", "data/example/src/template.001.utf8", 185, 4, "0", {"varl-in", "varl-dd", "varl-liv", "varl-mod"},
         "IEARTH在数据文件第185行"},
    };
    for (const Case& c : cases) {
        TempProject p;
        write_file(p.data_file(), gbk(slipped(read_file(source_file(c.data)), c.line, c.column, c.value)));
        std::vector<ChainStep> steps;
        for (const std::string& program : c.programs) steps.push_back({program, "influence = yes\n"});
        const std::vector<RunResult> r = run_chain(p, steps);
        ASSERT_EQ(r.size(), steps.size()) << c.name << r.back().out << r.back().err;
        EXPECT_EQ(r.back().exit_code, 1) << c.name;
        EXPECT_NE(r.back().out.find(c.stop), std::string::npos) << c.name << r.back().out << r.back().err;
    }
}

}  // namespace
}  // namespace varl::testing
