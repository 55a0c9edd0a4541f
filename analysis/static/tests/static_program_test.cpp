// varl-dd on fixture projects after varl-in: the whole ModelFile read to its last word for every
// template and example with the counts echoed as the independent decoder tools/modeldump reads
// them; and the stops: no ModelFile, a damaged or out-of-step ModelFile, a count beyond its table,
// a missing section or load file, an origin outside the deck, old outputs removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "analysis/testing/beam_fixture.h"
#include "analysis/testing/program_bridge.h"
#include "analysis/static/tests/static_fixture.h"
#include "common/done_listener.h"

namespace varl::test {
namespace {

TEST(StaticProgram, EveryTemplateAndExampleIsReadToItsLastWord) {
    const std::vector<fs::path> files = template_and_example_data_files();
    ASSERT_GE(files.size(), 7u);
    analyse_each(files, [](const fs::path&, const TempProject& p, const RunResult& r) {
        EXPECT_TRUE(read_to_the_end(r)) << r.out << r.err;

        // The control echo against the counts the independent decoder reads from ModelFile.
        const std::string dump = python_output("tools/modeldump/modeldump.py", shell_quoted(p.temp("1-2.001")));
        auto n = [&](const char* name) { return static_cast<std::int32_t>(printed_number(dump, name)); };
        const std::vector<std::string> report = stage_report(p, 1);
        const std::string heading = std::string(10, ' ') + "控制变量";
        auto i7 = [&](std::initializer_list<const char*> names) {
            std::string line;
            char buf[16];
            for (const char* name : names) {
                std::snprintf(buf, sizeof buf, "%7d", n(name));
                line += buf;
            }
            return line;
        };
        EXPECT_EQ(line_after(report, heading, 2), i7({"NELEM", "NPOIN", "NSUPP", "NSECT", "NMATE", "NSUPT", "NPDEK"}));
        EXPECT_EQ(line_after(report, heading, 4),
                  i7({"NPCHK", "NGROUP", "NPMSU", "NSTAGE", "NPDIS", "NDIATP", "NDIAPH"}));
        // One report per stage, each after the report source line.
        const int nstage = n("NSTAGE");
        ASSERT_TRUE(fs::exists(p.dir() / "RESULT" / "dead001.out"));
        const std::vector<std::string> last = stage_report(p, nstage);
        ASSERT_FALSE(last.empty());
        EXPECT_EQ(last[0].rfind("原始数据文件名:", 0), 0u) << last[0];
        EXPECT_TRUE(has_line(last, " ***单元荷载***"));
        EXPECT_TRUE(fs::exists(p.temp("sta-forc.012")));
        EXPECT_FALSE(fs::exists(p.temp("temp24.tmp")));
    });
}

// The small bridge of varl-in's tests with 3 stages.
std::string small_bridge() {
    std::string counts = kBridgeCounts;
    counts.replace(counts.find(" 300 "), 5, " 3 ");
    std::string text = bridge_data(counts + "\n", false, 0, "");
    // Only the first three stage rows stay.
    const std::string fourth = "\n4 90.0 120.0 0\n0\n";
    const std::size_t a = text.find(fourth);
    const std::size_t b = text.find("; chapter 10");
    text.erase(a + 1, b - a - 1);
    return gbk(text);
}

class StaticStops : public ::testing::Test {
  protected:
    StaticStops() : project_(test_receiver(7)), listener_(project_.receiver()) {}
    void SetUp() override {
        ASSERT_TRUE(run_input_check(project_, small_bridge()));
        listener_.receive(std::chrono::seconds(2), 1);  // varl-in's own signal
    }
    size_t posts() { return listener_.receive(std::chrono::milliseconds(300), 1).size(); }
    fs::path model() const { return project_.temp("1-2.001"); }

    TempProject project_;
    DoneListener listener_;
};

TEST_F(StaticStops, TheSmallBridgeIsRead) {
    const RunResult r = run_static(project_);
    EXPECT_TRUE(read_to_the_end(r)) << r.out << r.err;
    EXPECT_EQ(posts(), 1u);
    // Stage 2 runs from day 30 to day 60 (the stage table of the data).
    EXPECT_TRUE(has_line(stage_report(project_, 2), "          起始时间:    30.0天     结束时间:    60.0天"));
}

TEST_F(StaticStops, NoModelFileExitsOneWithoutTheDoneSignal) {
    fs::remove(model());
    const RunResult r = run_static(project_);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("你还没有运行\"数据读入与检查\""), std::string::npos) << r.out;
    EXPECT_EQ(posts(), 0u);
    EXPECT_FALSE(fs::exists(project_.dir() / "RESULT" / "dead001.out"));
}

TEST_F(StaticStops, OldOutputsAreRemovedBeforeTheRun) {
    // Outputs of an older run, among them an influence file that a run answered No writes no more.
    for (const char* name : {"FORCESS.LIN", "reactios.lin", "2-3.007", "sta-seck.029", "temp45.tmp"})
        write_file(project_.temp(name), "old");
    write_file(project_.dir() / "RESULT" / "dead009.out", "old");
    write_file(project_.dir() / "RESULT" / "DEAD010.OUT", "old");
    write_file(project_.dir() / "RESULT" / "tendon.out", "old");
    const RunResult r = run_static(project_, "no");
    EXPECT_TRUE(read_to_the_end(r)) << r.err;
    // Files this run does not write (no influence surfaces, no earthquake, no tendons) are gone;
    // the check-section stage file is written anew.
    for (const char* name : {"FORCESS.LIN", "reactios.lin", "2-3.007", "temp45.tmp"})
        EXPECT_FALSE(fs::exists(project_.temp(name))) << name;
    EXPECT_NE(read_file(project_.temp("sta-seck.029")), "old");
    for (const char* name : {"dead009.out", "DEAD010.OUT", "tendon.out"})
        EXPECT_FALSE(fs::exists(project_.dir() / "RESULT" / name)) << name;
    EXPECT_TRUE(fs::exists(project_.dir() / "RESULT" / "dead003.out"));
}

// Word positions of the small bridge's ModelFile (0-based): a header of 15 words (old format),
// 2 materials of 5 words, then 2 x 10 end nodes, 10 materials, 10 radii, 10 installation times:
// NPRGD at 75. Then 11 deck nodes, 2 displacement nodes, 1 group count and 4 check-section pairs,
// 2 x 10 end section types and 4 section counts: node 1's Z at 122, node k's at 122 + 2 (k - 1).
constexpr std::size_t kNprgdWord = 75;
constexpr std::size_t kFirstNodeZ = 122;

TEST_F(StaticStops, DamagedModelFilesStopWithTheirMessage) {
    const std::vector<std::uint32_t> words = file_words(model());
    ASSERT_EQ(words[kNprgdWord], 0u);
    struct Case {
        const char* name;
        std::vector<std::uint32_t> words;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"cut in half", {words.begin(), words.begin() + words.size() / 2}, "the file ends"});
    cases.push_back({"one word short", {words.begin(), words.end() - 1}, "out of step"});
    std::vector<std::uint32_t> longer = words;
    longer.push_back(0);
    cases.push_back({"one word over", longer, "out of step"});
    std::vector<std::uint32_t> joints = words;
    joints[kNprgdWord] = 21;  // the joint table holds 20
    cases.push_back({"21 rigid joints", joints, "NPRGD = 21, expected 0 to 20"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_words(model(), c.words);
        const RunResult r = run_static(project_);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("ModelFile"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(posts(), 0u);
        EXPECT_FALSE(fs::exists(project_.temp("esm25")));
    }
}

// ModelFile words of the small bridge (0-based; see above): material 1's unit weight, element 1's
// installation time, support 1's node (after the 11 YR from 144 and one support type of 10 words),
// and the start of stage 1's segment (after 8 support words, 11 of chapter 7, 3 of chapter 8 and
// 3 of the stage head): SDATE EDATE NACT, first and last element, NNODE, smallest and largest node.
constexpr std::size_t kUnitWeightWord = 18, kInstallTimeWord = 65, kSupportNodeWord = 165;
constexpr std::size_t kStage1 = 190;
constexpr std::size_t kLastElement = kStage1 + 4, kSmallestNode = kStage1 + 6, kLargestNode = kStage1 + 7;

std::uint32_t nan_word() {
    return 0x7fc00000u;
}

TEST_F(StaticStops, NumbersOutsideTheirTablesAndNonFiniteRealsStopNamingTheField) {
    const std::vector<std::uint32_t> words = file_words(model());
    ASSERT_EQ(as_real(words[kUnitWeightWord]), 25.0f);
    ASSERT_EQ(as_real(words[kInstallTimeWord]), 1.0f);
    ASSERT_EQ(words[kSupportNodeWord], 1u);
    ASSERT_EQ(words[kLastElement], 10u);
    ASSERT_EQ(words[kSmallestNode], 1u);
    ASSERT_EQ(words[kLargestNode], 11u);
    struct Case {
        const char* name;
        std::size_t word;
        std::uint32_t value;
        const char* message;
    };
    const Case cases[] = {
        {"a support at node 0", kSupportNodeWord, 0, "support 1 IPOIN = 0, expected 1 to 11"},
        {"a NaN unit weight", kUnitWeightWord, nan_word(), "material gamma = nan, expected a finite number"},
        // varl-in refuses such a unit weight in the data (the report cannot print it).
        {"a unit weight of 1.0E38", kUnitWeightWord, real_word(1.0E38f),
         "material gamma = 1E+38, expected -1E+11 to 1E+11"},
        {"a NaN installation time", kInstallTimeWord, nan_word(),
         "element installation times = nan, expected a finite number"},
        {"a smallest node of -2^31", kSmallestNode, 0x80000000u,
         "stage 1 smallest active node = -2147483648, expected 0 to 11"},
        {"a largest node of 2^31-1", kLargestNode, 0x7fffffffu,
         "stage 1 largest active node = 2147483647, expected 0 to 11"},
        {"a last element of 2^31-1", kLastElement, 0x7fffffffu,
         "stage 1 last active element = 2147483647, expected 0 to 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> damaged = words;
        damaged[c.word] = c.value;
        write_words(model(), damaged);
        const RunResult r = run_static(project_);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("ModelFile"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("word " + std::to_string(c.word + 1) + ": " + c.message), std::string::npos) << r.err;
        EXPECT_EQ(posts(), 0u);
        EXPECT_FALSE(fs::exists(project_.temp("esm25")));
        EXPECT_FALSE(fs::exists(project_.temp("sta-forc.012")));
    }
}

// Data that no bridge has (a wind pressure of 1E38, whose solution no 4-byte real holds, beyond the
// ranges the static analysis reads and the field its report echoes it in): the input check refuses
// it in Chinese at its data line, so that
// the static analysis never meets it (its reader's own stop on such a word is tested above on a
// damaged ModelFile; a unit weight beyond its printed field is refused with the materials).
TEST(StaticImpossibleValues, StopNamingTheQuantityStageAndCase) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;  // text replaced in the data
        const char* message;
    };
    const Case cases[] = {
        {"a wind pressure of 1.0E38",
         {{"; chapter 10: temperature, one lane load case, deck spans\n2 0 0 0\n20.0 -20.0\n14.0 5.5\n",
           "; chapter 10\n2 0 1 0\n20.0 -20.0\n14.0 5.5\n1.0E38 2.0\n"}},
         "风压=1E+38(kPa)超出恒载计算结果以F12.4格式输出该值所能表示的范围(-999999.94至9999999)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data = gbk_to_utf8(small_bridge());
        for (const auto& [from, to] : c.edits) {
            const std::size_t at = data.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            data.replace(at, from.size(), to);
        }
        TempProject project;
        EXPECT_FALSE(run_input_check(project, gbk(data)));
        const std::string report = gbk_to_utf8(read_file(project.dir() / "RESULT" / "input.chk"));
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_NE(report.find("(数据文件第"), std::string::npos);
        const RunResult r = run_static(project);
        EXPECT_NE(r.exit_code, 0);
        EXPECT_EQ(r.err.find("expected -1E+11 to 1E+11"), std::string::npos) << r.err;
    }
}

// Data errors that only the stages meet: each stops with exit 1, its message on standard error in
// UTF-8 and in the stage's report. varl-in refuses such a link in the data; here ModelFile is
// edited after it (the pair's words IPM IPSUB IMS ISTGACT ISTGNOA, ISTGACT 2 made 1).
TEST(StaticStageDataErrors, StopNamingWhatAndWhere) {
    const fs::path frame = fs::path(env_or("VARL_SOURCE", ".")) / "examples/three-span-frame/DATA/frame.dat";
    struct Case {
        const char* name;
        std::string data;                                  // UTF-8
        std::vector<std::uint32_t> words, edited;          // a run of ModelFile's words, and as edited
        const char* message;
    };
    const Case cases[] = {
        {"a link active before its slave node", gbk_to_utf8(read_file(frame)), {5, 10, 111222000, 2, 6},
         {5, 10, 111222000, 1, 6},
         "错误！主从节点第1对(主节点5, 从节点10)在施工阶段1已生效(ISTGACT=1), 但节点5在该阶段尚不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject project;
        ASSERT_TRUE(run_input_check(project, gbk(c.data)));
        std::vector<std::uint32_t> words = file_words(project.temp("1-2.001"));
        const auto at = std::search(words.begin(), words.end(), c.words.begin(), c.words.end());
        ASSERT_NE(at, words.end());
        std::copy(c.edited.begin(), c.edited.end(), at);
        write_words(project.temp("1-2.001"), words);
        const RunResult r = run_static(project);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(has_line(stage_report(project, 1), c.message));
    }
}

// template.002 with a wind pressure of 9999999 kPa (varl-in warns of it; the echo's F12.4 shows
// it): the service stage's wind case gives member forces of some 1E9, beyond the F14.3 of the
// force table. The stop names the stage, the case and the element in Chinese, with the likely
// causes, on standard error and as the last line of the stage's report.
TEST(StaticResultTables, AnEffectBeyondItsFieldStopsNamingTheStageCaseAndElement) {
    std::string data = read_file(fs::path(env_or("VARL_SOURCE", ".")) / "data/example/src/template.002.utf8");
    const std::string wind = "\n 0.8   1.5\n";
    const std::size_t at = data.find(wind);
    ASSERT_NE(at, std::string::npos);
    data.replace(at, wind.size(), "\n 9999999   1.5\n");
    TempProject project;
    ASSERT_TRUE(run_input_check(project, gbk(data)));
    const RunResult r = run_static(project);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    // (element 1 is the first row of 3.1, line 31 of the template)
    const std::string told = "错误！第5施工阶段第5工况单元1(数据文件第31行)的内力过大, 超出报告的输出宽度";
    EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("does not fit"), std::string::npos) << r.err;
    const std::vector<std::string> report = stage_report(project, 5);
    ASSERT_FALSE(report.empty());
    EXPECT_NE(report.back().find(told), std::string::npos) << report.back();
}

// A support removed in stage 2 (the far bearing of a simple span, IRMV 2) leaves the span pinned
// at node 1 alone there: a mechanism that turns about the vertical axis (u, θy) and in its plane
// (v, θx). In the node order w, u, θy, v, θx the first motion without stiffness is whole once the
// equations reach node 11's θy, where the solver meets the pivot. The stop tells it in Chinese with
// the stage, the node and the freedom (and no English line of the solver after it), exit code 1,
// and the stage's report ends with the line of a stopped run.
TEST(StaticMechanism, ASupportLeftOffIsToldWithTheStageNodeAndFreedom) {
    BeamCase b;
    b.stages = 2;
    std::string data = beam_data(b);
    const std::string far = "\n2 11 1 999 2\n";
    const std::size_t at = data.find(far);
    ASSERT_NE(at, std::string::npos) << data;
    data.replace(at, far.size(), "\n2 11 1 2 2\n");
    TempProject project;
    ASSERT_TRUE(run_input_check(project, gbk(data)));
    const RunResult r = run_static(project);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    const std::string told = "错误！第2施工阶段的结构是机构(几何可变): 在节点11的自由度θy(绕竖轴转角)处刚度矩阵主元过小";
    EXPECT_NE(r.out.find(told), std::string::npos) << r.out;
    EXPECT_EQ((r.out + r.err).find("Main element of the [K]-MATRIX"), std::string::npos) << r.out << r.err;
    const std::vector<std::string> report = stage_report(project, 2);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back().rfind(" xxx错误! 运行中止, 本报告不完整: " + told, 0), 0u) << report.back();
    EXPECT_EQ(report.back().find("Main element of the [K]-MATRIX"), std::string::npos) << report.back();
}

// The number that follows `label` in `text` ("...v(竖向位移)为-6.240E+05m" -> -6.24E5); NaN when
// the label is not there.
double number_after(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// A simple span whose movable bearing holds the girder with K44 = 1.0E-3 kN/m in place of 1.0E12:
// the girder turns about its fixed bearing, and the soft spring carries half its weight. The
// beam of the fixture: a 1.0 m x 1.6 m rectangle of 26 kN/m3 over 30 m (nodes 1 to 11 at Z 0 to
// 30, bearings at nodes 1 and 11): weight 41.6 kN/m x 30 m = 1248 kN, the spring's share 624 kN,
// so node 11 settles 624 / 1.0E-3 = 6.24E5 m (v positive downwards), far beyond the structure's
// extent of 30 m (the node
// coordinates). template.001 with the same slip (type 2, the movable bearing at node 22, K44 =
// 1.0E-3): its fixed bearing at node 2 is the only vertical support that holds. Each stops in the
// first stage's dead-load case in Chinese as a structure that is or almost is a mechanism, naming
// the node and the freedom, with the soft spring among the causes, no English solver line, exit
// code 1, and the stage report ending with the stop. The stop names the data lines (read off the
// data by hand): the soft type's 6.1 line, the fixed bearing's 6.2 line and, for the fixture, the
// Z lines of nodes 1 and 11 that make the extent.
TEST(StaticMechanism, AStructureThatBarelyStandsIsRefused) {
    struct Case {
        const char* what;
        std::string data;
        std::string from, to;   // the support type line and its soft form
        const char* told;       // the beginning of the stop
        double settles;         // the named displacement (m), 0 when not checked
        const char* cause;
        const char* lines;      // what the stop names with its data lines
    };
    BeamCase b;
    const std::string beam = beam_data(b);
    const std::string template001 =
        read_file(fs::path(env_or("VARL_SOURCE", ".")) / "data/example/src/template.001.utf8");
    const Case cases[] = {
        {"the fixture's simple span", beam, "\n2 0.0 1.0E12 0.0 1.0E12 0.0", "\n2 0.0 1.0E12 0.0 1.0E-3 0.0",
         "错误！第1施工阶段第0工况的结构是机构或接近机构(几何可变): 节点11的自由度v(竖向位移)为", 6.24e5,
         "竖向有刚度的支座只在节点1上(支座类型2的v(竖向位移)刚度1.000E-03小于1.000E+03, 几乎不起支承作用(6.1, "
         "数据文件第55行)), 结构可在竖平面内绕该节点转动(节点1上的支座1见6.2, 数据文件第57行)",
         "超过结构自身的全长3.000E+01m(全长为节点1与节点11的Z坐标之差, 数据文件第28行、第38行、第40至41行)"},
        {"template.001", template001, "\n 2  0.0    1.0E12 0.0 1.0E12 0.0", "\n 2  0.0    1.0E12 0.0 1.0E-3 0.0",
         "错误！第1施工阶段", 0.0, "竖向有刚度的支座只在节点2上(支座类型2的v(竖向位移)刚度1.000E-03小于1.000E+03",
         "几乎不起支承作用(6.1, 数据文件第107行)), 结构可在竖平面内绕该节点转动(节点2上的支座1见6.2, 数据文件第110行)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = c.data;
        const std::size_t at = data.find(c.from);
        ASSERT_NE(at, std::string::npos);
        data.replace(at, c.from.size(), c.to);
        TempProject project;
        ASSERT_TRUE(run_input_check(project, gbk(data)));
        const RunResult r = run_static(project);
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.told), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("结构是机构"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.cause), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.lines), std::string::npos) << r.out;
        EXPECT_EQ((r.out + r.err).find("Main element"), std::string::npos) << r.out << r.err;
        if (c.settles != 0.0) {
            EXPECT_NEAR(number_after(r.out, c.told), c.settles, 0.005 * std::fabs(c.settles)) << r.out;
            EXPECT_NEAR(number_after(r.out, "超过结构自身的全长"), 30.0, 1e-3) << r.out;
        }
        const std::vector<std::string> report = stage_report(project, 1);
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back().rfind(" xxx错误! 运行中止, 本报告不完整: 错误！第1施工阶段", 0), 0u) << report.back();
    }
}

// The structure's own extent as the input check echoes the data's node coordinates: the larger of
// the ranges of Z (4.1) and Y (4.2).
double echoed_extent(const TempProject& p) {
    const std::vector<std::string> lines = split_lines(gbk_to_utf8(read_file(p.report_path())));
    double extent = 0.0;
    for (const char* title : {" 4.1 节点Z坐标", " 4.2 节点Y坐标"}) {
        const auto at = std::find(lines.begin(), lines.end(), std::string(title));
        if (at == lines.end()) return std::nan("");
        double lo = INFINITY, hi = -INFINITY;
        for (auto l = at + 2; l != lines.end(); ++l) {
            std::istringstream in(*l);
            int node = 0;
            double c = 0.0;
            if (!(in >> node >> c)) break;
            lo = std::min(lo, c), hi = std::max(hi, c);
        }
        extent = std::max(extent, hi - lo);
    }
    return extent;
}

// The largest translation (w, u, v) and rotation (θy, θx, θz) the node displacement tables of every
// stage report print.
std::array<double, 2> largest_printed_motion(const TempProject& p) {
    std::array<double, 2> most{0.0, 0.0};
    for (const fs::directory_entry& e : fs::directory_iterator(p.dir() / "RESULT")) {
        if (e.path().filename().string().rfind("dead", 0) != 0) continue;
        bool table = false;
        for (const std::string& l : split_lines(gbk_to_utf8(read_file(e.path())))) {
            if (l.find("节点位移---") != std::string::npos) table = true;
            if (l.find("___") != std::string::npos) table = false;
            std::istringstream in(l);
            std::vector<double> v;
            for (double x; in >> x;) v.push_back(std::fabs(x));
            if (!table || !in.eof()) continue;
            if (v.size() == 6) {  // node, w, u, θy, v, θx
                most[0] = std::max({most[0], v[1], v[2], v[4]});
                most[1] = std::max({most[1], v[3], v[5]});
            } else if (v.size() == 4) {  // W2, κz, W1, θz
                most[1] = std::max(most[1], v[3]);
            }
        }
    }
    return most;
}

// No stage report prints a node displacement beyond the structure's own extent nor a rotation
// beyond 1 rad: every template and example runs and stays within; a movable bearing held by a
// spring of next to no stiffness lets the dead-load totals pile up over the stages beyond the
// structure while each stage's increment stays within it, and the run is refused at the stage the
// totals pass it, in Chinese, naming the node, the freedom and the data lines:
//  - template.001, K44 of type 2 (the movable bearing at node 23) 1.0E2 kN/m in place of 1.0E12:
//    stage 1 settles the end less than the 30 m span, stage 2 (the second-phase load and creep)
//    takes the total beyond it;
//  - the beam fixture over a 200 m span in two stages, a 1.0 m x 4.0 m rectangle, its movable
//    bearing (node 11) on 104 kN/m: by statics the spring takes half of each stage's load, the
//    beam's weight 1.0 x 4.0 x 26 = 104 kN/m in stage 1 (10400 kN: 100 m) and the second-phase
//    124.8 kN/m in stage 2 (12480 kN: 120 m), 220 m in all at node 11. Each stage turns the beam
//    less than 1 rad: v / L plus the end slope w L^3 / 24 EI of its bending (EI = 34500E3 x
//    4^3 / 12 kN m2: 0.19 and 0.23 rad).
TEST(StaticMechanism, NoStageReportPrintsADisplacementBeyondTheStructure) {
    struct Case {
        std::string what;
        std::string data;  // GBK
        const char* told;  // the beginning of the stop; nullptr for a model that runs
        double settles;    // the named displacement by statics (m), 0 when not checked
        const char* lines; // what the stop names with its data lines
    };
    std::vector<Case> cases;
    for (const fs::path& f : template_and_example_data_files())
        cases.push_back({f.filename().string(), read_file(f), nullptr, 0.0, ""});
    std::string t1 = read_file(fs::path(env_or("VARL_SOURCE", ".")) / "data/example/src/template.001.utf8");
    const std::string movable = "\n 2  0.0    1.0E12 0.0 1.0E12 0.0";
    t1.replace(t1.find(movable), movable.size(), "\n 2  0.0    1.0E12 0.0 1.0E2 0.0");
    cases.push_back({"template.001 on a spring of 1.0E2 kN/m", gbk(t1),
                     "错误！第2施工阶段第1工况(各阶段累计的位移)的结构是机构或接近机构(几何可变): 节点23的自由度v(竖向位移)为",
                     0.0, "支座类型2的v(竖向位移)刚度1.000E+02小于1.000E+03, 几乎不起支承作用(6.1, 数据文件第107行)"});
    BeamCase b;
    b.span = 200.0;
    b.depth = 4.0;
    b.stages = 2;
    b.date2 = 45.0;
    b.q2 = 124.8;
    b.check_sections = false;
    std::string beam = beam_data(b);
    const std::string beam_movable = "\n2 0.0 1.0E12 0.0 1.0E12 0.0";
    ASSERT_NE(beam.find(beam_movable), std::string::npos) << beam;
    beam.replace(beam.find(beam_movable), beam_movable.size(), "\n2 0.0 1.0E12 0.0 104.0 0.0");
    cases.push_back({"a 200 m span on a spring of 104 kN/m", gbk(beam),
                     "错误！第2施工阶段第1工况(各阶段累计的位移)的结构是机构或接近机构(几何可变): 节点11的自由度v(竖向位移)为",
                     220.0, "超过结构自身的全长2.000E+02m"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempProject project;
        ASSERT_TRUE(run_input_check(project, c.data));
        const double extent = echoed_extent(project);
        ASSERT_GT(extent, 0.0);
        const RunResult r = run_static(project);
        const std::array<double, 2> most = largest_printed_motion(project);
        EXPECT_LT(most[0], extent) << "a translation beyond the structure's " << extent << " m";
        EXPECT_LT(most[1], 1.0) << "a rotation beyond 1 rad";
        if (c.told == nullptr) {
            EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
            continue;
        }
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.told), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.lines), std::string::npos) << r.out;
        if (c.settles != 0.0) {
            EXPECT_NEAR(number_after(r.out, c.told), c.settles, 0.005 * c.settles) << r.out;
        }
    }
}

// A typing slip that varl-in lets pass and the static analysis stops on: the stop names the data
// line the slip is on, through varl-in's index of the data lines. Each slip is one of template.001
// or of the continuous-beam example; the lines are read off those files by hand (template.001:
// section type 1's outline on lines 90 and 91, support types 1 and 2 on lines 106 and 107,
// support 1 on line 110; continuous-beam: node Z from line 68 to 69, Y from 72 to 73).
TEST(StaticMechanism, TheStopNamesTheSlippedDataLine) {
    struct Case {
        const char* what;
        const char* file;  // under the source folder
        bool utf8;         // the file is UTF-8 (a template's source), else GBK
        std::string from, to;
        const char* named;
    };
    const Case cases[] = {
        {"a web's top point one tenth as high", "data/example/src/template.001.utf8", true,
         "\n 3.00 0.00   3.25 1.40", "\n 3.00 0.00   3.25 0.14",
         "没有刚度; 可能的原因: 该单元的截面(i端截面类型2, j端截面类型1, 数据文件第90至91行、第94至95行)"},
        {"the movable bearing's transverse stiffness typed 0", "data/example/src/template.001.utf8", true,
         "\n 2  0.0    1.0E12 0.0 1.0E12", "\n 2  0.0    0.0    0.0 1.0E12",
         "(支座类型2的w(纵向位移)刚度为0(6.1, 数据文件第107行); 支座类型2的u(横向位移)刚度为0(6.1, 数据文件第107行))"},
        {"the fixed bearing installed in stage 2", "data/example/src/template.001.utf8", true,
         "\n 1    2    1   100   1", "\n 1    2    2   100   1",
         "该部分的支座1在该阶段不起作用(支座1在第2阶段安装、第100阶段拆除; 6.2, 数据文件第110行)"},
        {"the fixed bearing's torsion stiffness typed negative", "data/example/src/template.001.utf8", true,
         "\n 1  1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12", "\n 1  1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 -1.0E12",
         "支座类型1的θz(扭转角)刚度为负值(-1.000E+12; 6.1, 数据文件第106行)"},
        {"the last node's Z ten times as far", "examples/continuous-beam/DATA/continuous-beam.dat", false,
         "\n 31   90.0\n", "\n 31   900.0\n", "(全长为节点1与节点31的Z坐标之差, 数据文件第68至69行、第72至73行)"},
        // template.003's pier 1 (3.1: line 52, element 50 from its head node 51 to 52, a run to
        // line 53, element 53 from 54 to the foot 55) with the head typed 60, the other pier's
        // foot: node 51 hangs on the arm; element 50 now ends at node 52, next to it.
        {"a pier's head node typed as a foot", "data/example/src/template.003.utf8", true,
         "\n 50   51  52  1", "\n 50   60  52  1",
         "编号与节点51相邻的节点上有不与该部分相连的单元49, 50, 其两端节点号是否有误(3.1, 数据文件第50至52行)"},
        // The same run's end row (line 53) with its first node typed 60: the run's elements 51 to 53
        // leave node 52 on element 50 alone; element 51 (from the run of lines 52 and 53) ends at
        // node 53.
        {"a pier run's end row typed onto a foot", "data/example/src/template.003.utf8", true,
         "\n 53   54  55\n", "\n 53   60  55\n",
         "编号与节点52相邻的节点上有不与该部分相连的单元51, 其两端节点号是否有误(3.1, 数据文件第52至53行)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = read_file(fs::path(env_or("VARL_SOURCE", ".")) / c.file);
        const std::size_t at = data.find(c.from);
        ASSERT_NE(at, std::string::npos);
        data.replace(at, c.from.size(), c.to);
        TempProject project;
        ASSERT_TRUE(run_input_check(project, c.utf8 ? gbk(data) : data));
        const RunResult r = run_static(project);
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.named), std::string::npos) << r.out;
    }
}

// A bearing 0.5 m off the axis under a pier carries the pier's load with a torque of R ex, whichever
// way the pier's members are numbered: template.003 with its fixed bearings (type 1) at 0.5 m, its
// pier 1 (elements 50 to 53, nodes 51 to 55) numbered from its foot up. Statics of the bearing: the
// vertical reaction R of the last stage's dead load times 0.5 m about the bridge axis, the same at
// both piers of the symmetric bridge and the same as with the pier numbered from its head down.
TEST(StaticOffsets, ABearingOffsetActsAlikeWhicheverWayItsMemberRuns) {
    const std::string source = read_file(fs::path(env_or("VARL_SOURCE", ".")) / "data/example/src/template.003.utf8");
    const std::string type1 = "\n 1  1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 0.0";
    const std::string pier = "\n 50   51  52  1\n 53   54  55\n";
    auto reactions = [&](bool upward) {
        std::string data = source;
        data.replace(data.find(type1), type1.size(), type1.substr(0, type1.size() - 3) + "0.5");
        if (upward) data.replace(data.find(pier), pier.size(), "\n50 52 51\n51 53 52\n52 54 53\n53 55 54\n");
        TempProject project;
        EXPECT_TRUE(run_input_check(project, gbk(data)));
        EXPECT_EQ(run_static(project).exit_code, 0);
        // Support rows of the last stage's dead-load reactions: support, node, Rx, Ry, Rz, Rmx, Rmy, Rmz.
        const std::string out = gbk_to_utf8(read_file(project.dir() / "RESULT" / "dead014.out"));
        std::istringstream in(out.substr(out.find("支座反力---由恒载引起")));
        std::string line;
        std::vector<std::array<double, 8>> rows;
        while (rows.size() < 2 && std::getline(in, line)) {
            std::istringstream fields(line);
            std::array<double, 8> v{};
            if (fields >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7] && (v[1] == 55 || v[1] == 60))
                rows.push_back(v);
        }
        EXPECT_EQ(rows.size(), 2u);
        return rows;
    };
    const auto down = reactions(false), up = reactions(true);
    ASSERT_EQ(down.size(), 2u);
    ASSERT_EQ(up.size(), 2u);
    for (const auto& rows : {down, up}) {
        for (const auto& r : rows) EXPECT_NEAR(std::fabs(r[7]), 0.5 * r[3], 0.01 * r[3]);  // |Rmz| = R ex
        EXPECT_NEAR(rows[0][7], rows[1][7], 0.001 * std::fabs(rows[0][7]));              // both piers alike
    }
    EXPECT_NEAR(up[0][7], down[0][7], 0.001 * std::fabs(down[0][7]));
}

// Bytes after the last record of a file varl-dd reads: a part of a word after ModelFile's last
// word, a record or a byte after the last check stage's record of CheckStageListFile.
TEST(StaticTrailingBytes, AfterTheLastRecordStop) {
    std::string data = gbk_to_utf8(small_bridge());
    const std::size_t at = data.find(bridge_chapter12(0));
    ASSERT_NE(at, std::string::npos);
    std::string checks = bridge_chapter12(1);
    checks.replace(checks.find("\n1 300\n"), 7, "\n1 3\n");  // check stages 1 and 3
    data.replace(at, bridge_chapter12(0).size(), checks);
    const std::string frame_of_one_int = std::string("\x04\0\0\0\x01\0\0\0\x04\0\0\0", 12);
    struct Case {
        const char* name;
        const char* file;
        std::string appended;
        const char* message;
    };
    const Case cases[] = {
        {"one byte after ModelFile", "1-2.001", std::string(1, '\0'), "1 bytes follow word"},
        {"three bytes after ModelFile", "1-2.001", std::string(3, '\x7f'), "3 bytes follow word"},
        {"a record after CheckStageListFile's last", "in-insta.036", frame_of_one_int,
         "records follow record 2, the last of the check stages"},
        {"a byte after CheckStageListFile's last record", "in-insta.036", std::string(1, '\0'),
         "records follow record 2, the last of the check stages"},
    };
    TempProject project;
    ASSERT_TRUE(run_input_check(project, gbk(data)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = project.temp(c.file);
        const std::string kept = read_file(file);
        const RunResult whole = run_static(project);
        ASSERT_EQ(whole.exit_code, 0) << whole.err;
        write_file(file, kept + c.appended);
        const RunResult r = run_static(project);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        write_file(file, kept);
    }
}

TEST_F(StaticStops, MissingOrShortInputFilesAreNamed) {
    const std::string property = read_file(project_.temp("1-2.004"));
    write_file(project_.temp("1-2.004"), property.substr(0, property.size() - 20));
    RunResult r = run_static(project_);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("SectionPropertyFile"), std::string::npos) << r.err;
    // What was echoed before stays in the report.
    EXPECT_TRUE(has_line(stage_report(project_, 1), " 二期恒载信息"));
    write_file(project_.temp("1-2.004"), property);

    for (const auto& [file, name] : std::vector<std::pair<fs::path, std::string>>{
             {project_.temp("1-2.003"), "SectionGeometryFile"},
             {project_.temp("in-live.002"), "LiveLoadInputFile"},
             {project_.dir() / "RESULT" / "input.chk", "InputCheckReport"}}) {
        const std::string keep = read_file(file);
        fs::remove(file);
        r = run_static(project_);
        EXPECT_EQ(r.exit_code, 1) << name;
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(project_.dir() / "RESULT" / "dead001.out")) << name;
        write_file(file, keep);
    }
}

TEST_F(StaticStops, AnOriginBeforeTheDeckStops) {
    std::vector<std::uint32_t> words = file_words(model());
    // Every node moved 1 m along the axis: the deck runs from Z = 1 to 21.
    for (int k = 0; k < 11; ++k) {
        std::uint32_t& w = words[kFirstNodeZ + 2 * static_cast<std::size_t>(k)];
        EXPECT_EQ(as_real(w), 2.0f * static_cast<float>(k)) << k;
        w = real_word(as_real(w) + 1.0f);
    }
    write_words(model(), words);
    const RunResult r = run_static(project_);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("错误！总体坐标系原点不在结构范围之内"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("参阅数据文件说明 docs/data-file.md 的 Units, axes and signs"), std::string::npos);
    // Standard error carries the stop too, in UTF-8.
    EXPECT_NE(r.err.find("错误！总体坐标系原点不在结构范围之内"), std::string::npos) << r.err;
    EXPECT_EQ(posts(), 0u);
    EXPECT_FALSE(has_line(stage_report(project_, 1), " *******带宽优化结果*******"));
}

}  // namespace
}  // namespace varl::test
