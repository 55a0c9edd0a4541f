// Chapters 10, 11 and 12 read in-process on the small bridge of ch1012_fixture.h: the echo lines
// and records the data file's description gives, the "STOP" listing, and one fixture per fatal
// data error (message, exit code 1, no done signal).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/input/tests/ch1012_fixture.h"

namespace varl::input {
namespace {

using test::as_real;
using test::Ch1012Project;
using test::Reader;

// Substring test for the report and message checks; an empty `part` always matches.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// `2 1 0 0` turns on the gradient and the displacements. Support 2 is removed in stage 2 of the
// fixture, so only support 1's displacement survives. `2\n1 3` gives deck-span nodes 1 and 3.
TEST(Chapter10, EchoAndRecordsOfTheEdgeCases) {
    Ch1012Project p;
    // sT1 = 0 and sT2 = 25 are exchanged; a removed support is dropped with a warning; type 13 is
    // echoed as 13 and written as 11 with the lane mark 4.
    const auto stop = p.run(Reader::Chapter10,
                            "2 1 0 0\n0.0 25.0\n25.0 6.7\n2\n1 0.0 -0.01 0.0 2 0.0 -0.02 0.0\n"
                            "1\n13 1 1 0 0 0 0 1.1\n2\n1 3\n");
    // The message is streamed only when the assertion fails, that is when `stop` holds a value, so
    // dereferencing it there is fine.
    ASSERT_FALSE(stop) << stop->message;
    const std::string report = p.report_utf8();
    // The uniform pair was entered as 0.0 25.0; the echo shows it after the exchange, as 25.00
    // 0.00.
    EXPECT_TRUE(contains(report, "\n     25.00      0.00\n")) << report;
    EXPECT_TRUE(contains(report, " ???警告: 支座  2 已经拆除,无法发生强迫位移,程序将忽略它")) << report;
    EXPECT_TRUE(contains(
        report, " NDISPT=    1\n NJDISPT,U,V,W\n    1         0.0000        -0.0100         0.0000\n"))
        << report;
    EXPECT_TRUE(contains(report, "\n   13    1\n")) << report;
    EXPECT_TRUE(contains(report, "  车辆/车道荷载标志IsTruckOrLane=   2")) << report;  // one value: 2
    // Set by the dropped-support warning above.
    EXPECT_EQ(p.state.warning_flag, 1);
    const auto r = p.records("in-live.002");
    // LiveLoadInputFile holds seven records for this data. Indices 1, 3, 4, 5 and 6 are the
    // uniform temperatures, the displacements, the live loads, the lane mark and the deck-span
    // nodes.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(as_real(r[1][0]), 25.0f);
    EXPECT_EQ(as_real(r[1][1]), 0.0f);
    EXPECT_EQ(r[3].size(), 5u);  // NDISPT 1, support 1 and its three values
    EXPECT_EQ(r[3][0], 1u);
    EXPECT_EQ(r[4][3], 11u);  // type 13 written as 11
    EXPECT_EQ(r[5], std::vector<std::uint32_t>{4});
    // Deck nodes 1 and 3 are positions 1 and 3 of the deck-node list.
    EXPECT_EQ(r[6], (std::vector<std::uint32_t>{2, 1, 3, 2}));
}

TEST(Chapter10, EveryAxleLoadIsTested) {
    Ch1012Project p;
    // Four axle loads; only the last, 600, exceeds 500 kN. The warning shows that each value is
    // tested, not just the first.
    const auto stop =
        p.run(Reader::Chapter10, "0 0 0 0\n1\n101 1 0 0 0 0 0 1.0\n100 100 100 600\n3 1.4 7 1.4 4\n");
    ASSERT_FALSE(stop) << stop->message;
    EXPECT_TRUE(contains(p.report_utf8(), " 警告：自定义荷载轴重大于500kN"));
    EXPECT_EQ(p.state.warning_flag, 1);
}

TEST(Chapter10, StopListsNodeLinesAndLeavesNoModelFiles) {
    Ch1012Project p;
    // `STOP` right after chapter 10's first line lists the node lines and ends the run normally:
    // exit code 0 with the done signal.
    const auto stop = p.run(Reader::Chapter10, "0 0 0 0\nSTOP\n");
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->exit_code, 0);
    EXPECT_TRUE(stop->post_done);
    const std::string report = p.report_utf8();
    // Girder type 1, the 1 m x 1 m rectangle, lists width 1 at heights 0 and 1. Pier type 2 (B
    // 1.0, H 2.0) lists width 1 at heights 0 and 2.
    EXPECT_TRUE(contains(report,
                         "***各截面类型的节线(由程序自动转换生成)\n\n\n ISECT    1\n"
                         "           BX             HY\n"
                         "          1.000          0.000\n          1.000          1.000\n"))
        << report;
    EXPECT_TRUE(contains(report,
                         " ISECT    2\n           BX             HY\n          1.000          0.000\n"
                         "          1.000          2.000\n"))
        << report;
    // ModelFile and LiveLoadInputFile were begun in this run: no later program may take them.
    EXPECT_FALSE(std::filesystem::exists(p.temp("1-2.001")));
    EXPECT_FALSE(std::filesystem::exists(p.temp("in-live.002")));
    EXPECT_TRUE(std::filesystem::exists(p.dir.report_path()));
}

// One fatal-error case: the reader that must stop, its chapter text and a fragment expected in the
// report.
struct FatalCase {
    const char* name;
    Reader reader;
    const char* text;
    const char* message;  // part of the report's last lines
};

// `ch10` is the smallest chapter 10: no gradient, displacement, wind or seismic data and zero live
// loads. `ch12_tail` completes chapter 12 after the check-stage list under test. The fixture has 2
// supports and 3 stages, which gives the 1..2 and 1..3 bounds in the messages.
TEST(Chapters10To12, FatalDataErrors) {
    const std::string ch10 = "0 0 0 0\n0\n";
    const std::string ch12_tail = "0\n0.0001 2.8e5\n0.05 0.12 0.0 0.0\n";
    const std::vector<FatalCase> cases = {
        {"IDISPT outside 0..2", Reader::Chapter10, "0 3 0 0\n", "IDISPT=3 非法"},
        {"too many displaced supports", Reader::Chapter10, "0 1 0 0\n31\n", "NDISPT=31 不在0至30之间"},
        {"displaced support unknown", Reader::Chapter10, "0 1 0 0\n1\n7 0 0 0\n", "支座号7不在1至2之间"},
        {"too many live loads", Reader::Chapter10, "0 0 0 0\n7\n", "NLVLD=7 不在0至6之间"},
        {"too many positions", Reader::Chapter10, "0 0 0 0\n1\n1 31\n", "NPOS=31 不在0至30之间"},
        {"too many axle loads", Reader::Chapter10, "0 0 0 0\n1\n100 1 0 0 0 0 0 1.0\n1001\n", "NSPLD=1001"},
        {"vehicle type without counts", Reader::Chapter10, "0 0 0 0\n1\n107 1 0 0 0 0 0 1.0\n1 2\n",
         "活载类型107不是已定义的自定义车辆"},
        {"deck-span line of three values", Reader::Chapter10,
         "0 0 0 0\n1\n15 1 0 0 0 0 0 1.0\n3 1 2\n1 2 3\n", "实有3个"},
        {"deck-span node not a deck node", Reader::Chapter10, "0 0 0 0\n1\n15 1 0 0 0 0 0 1.0\n2\n1 4\n",
         "NJSPRT(2)=4 不是桥面节点"},
        {"one deck-span node", Reader::Chapter10, "0 0 0 0\n1\n15 1 0 0 0 0 0 1.0\n1\n1\n",
         "NPSPRT=1 不在2至3"},
        {"check stage out of range", Reader::Chapter12, "1\n2\n1 4\n", "第2个验算阶段号4不在1至3之间"},
        {"check stage repeated", Reader::Chapter12, "1\n3\n1 1 3\n", "第2个验算阶段号1重复"},
        {"check stages out of order", Reader::Chapter12, "1\n2\n2 1\n",
         "第2个验算阶段号1小于前一个验算阶段号"},
        {"more check stages than stages", Reader::Chapter12, "1\n4\n1 2 3 3\n", "NCHKS=4 大于施工阶段数"},
        {"IFCHK not allowed", Reader::Chapter12, "2\n", "IFCHK=    2 数值非法(应为0, 1, 10, 11, -1或-10)"},
    };
    for (const FatalCase& c : cases) {
        // A fresh project per case, so no file or table state carries over from the previous case.
        Ch1012Project p;
        std::optional<RunStop> stop;
        if (c.reader == Reader::Chapter10) {
            stop = p.run(Reader::Chapter10, c.text);
        } else {
            // Chapter 12 cases first run the minimal chapter 10, which must itself end without a
            // stop.
            ASSERT_FALSE(p.run(Reader::Chapter10, ch10)) << c.name;
            stop = p.run(Reader::Chapter12, std::string(c.text) + ch12_tail);
        }
        ASSERT_TRUE(stop) << c.name;
        EXPECT_EQ(stop->exit_code, 1) << c.name;
        EXPECT_FALSE(stop->post_done) << c.name;
        const std::string report = p.report_utf8();
        EXPECT_TRUE(contains(report, c.message)) << c.name << "\n" << report;
        // Every fatal message carries the error marker as well as its own text.
        EXPECT_TRUE(contains(report, "错误")) << c.name;
    }
}

TEST(Chapter12, ShortCheckElementAndTwiceListedElementAreFatal) {
    // Each case changes the fixture's tables before the readers run, then expects chapter 12 to
    // stop with its message.
    struct Case {
        const char* name;
        void (*change)(Ch1012Project&);
        const char* message;
    };
    const std::vector<Case> cases = {
        {"short element",
         [](Ch1012Project& p) {
             // Node 2 moves to Z 0.005, so element 1 (nodes 1-2) is 0.005 long and holds check
             // section 1. Node 4 moves with it, keeping the pier under node 2.
             p.state.model.z[1] = 0.005f;
             p.state.model.z[3] = 0.005f;
         },
         "第1个验算截面所在的单元1长度为"},
        {"element twice in a stage",
         [](Ch1012Project& p) {
             // Stage 2's element list is written to the stage scratch file by `run`, so the
             // duplicate reaches chapter 12 there.
             p.stages[1] = {1, 2, 2};
         },
         "第2阶段的单元表中单元2出现两次"},
    };
    for (const Case& c : cases) {
        Ch1012Project p;
        c.change(p);
        ASSERT_FALSE(p.run(Reader::Chapter10, "0 0 0 0\n0\n")) << c.name;
        const auto stop = p.run(Reader::Chapter12, "1\n3\n1 2 3\n0\n0.0001 2.8e5\n0.05 0.12 0.0 0.0\n");
        ASSERT_TRUE(stop) << c.name;
        EXPECT_EQ(stop->exit_code, 1) << c.name;
        EXPECT_FALSE(stop->post_done) << c.name;
        EXPECT_TRUE(contains(p.report_utf8(), c.message)) << c.name << "\n" << p.report_utf8();
    }
    // The short-element message sends the engineer to sub-chapter 4.6, where check sections are given.
    Ch1012Project p;
    // Same short-element setup again, this time to check the hint appended to the message.
    p.state.model.z[1] = 0.005f;
    p.state.model.z[3] = 0.005f;
    ASSERT_FALSE(p.run(Reader::Chapter10, "0 0 0 0\n0\n"));
    ASSERT_TRUE(p.run(Reader::Chapter12, "1\n3\n1 2 3\n0\n0.0001 2.8e5\n0.05 0.12 0.0 0.0\n"));
    EXPECT_TRUE(contains(p.report_utf8(), "(请检查4.6验算截面与单元节点坐标)")) << p.report_utf8();
}

TEST(Chapter12, MissingServiceStageIsAppendedWithAWarning) {
    Ch1012Project p;
    ASSERT_FALSE(p.run(Reader::Chapter10, "0 0 0 0\n0\n"));
    // Only stages 1 and 2 are listed. The last stage, 3, is the service stage; it is appended,
    // giving NCHKS 3 and IFCHK 1.
    const auto stop = p.run(Reader::Chapter12, "1\n2\n1 2\n0\n0.0001 2.8e5\n0.05 0.12 0.0 0.0\n");
    ASSERT_FALSE(stop) << stop->message;
    EXPECT_EQ(p.ifchk, 1);
    const std::string report = p.report_utf8();
    EXPECT_TRUE(contains(report,
                         " 警告! 运营阶段没有作为验算阶段,程序自动将其加入\n  nchks=  3\n"
                         "  (NSTGCHK(i),i=1,NCHKS)\n    1    2    3\n"))
        << report;
    EXPECT_EQ(p.state.warning_flag, 1);
    // CheckInputFile record 4: NSECT, NSECT_GIRDER, NSTLM, NMATE, I_VPRES, MAXNGS, 3, stages, pairs.
    const auto r = p.records("in-sechk.019");
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[2], std::vector<std::uint32_t>{3});
    // Values: 2 sections, 1 girder section, 0 tendon materials, 1 material, 0, 0, then NCHKS 3,
    // stages 1 2 3, and pair counts 2 3 3. Stage 1 has two pairs because it holds elements 1 and 3
    // only.
    EXPECT_EQ(r[3], (std::vector<std::uint32_t>{2, 1, 0, 1, 0, 0, 3, 1, 2, 3, 2, 3, 3}));
    // The pair lists: stage 1 holds elements 1 and 3 only.
    const std::size_t n = r.size();
    // Stage 1's pairs are the check sections (1, 0) and (3, 1); check section (2, 1) is absent
    // because element 2 is inactive in stage 1.
    EXPECT_EQ(r[n - 3], (std::vector<std::uint32_t>{1, 0, 3, 1}));
    EXPECT_EQ(r[n - 1].size(), 12u);  // three quadruples for the service stage
    EXPECT_TRUE(contains(report, " istage,ielem,inode,ngs,nkdj   1   3   1   0   0\n")) << report;
}

TEST(Chapter12, EstimateModeFiles) {
    Ch1012Project p;
    ASSERT_FALSE(p.run(Reader::Chapter10, "0 0 0 0\n0\n"));
    // IFCHK 0 selects the estimate mode, which reads one line of five values instead of check
    // stages.
    const auto stop = p.run(Reader::Chapter12, "0\n1 2 3 4 5\n");
    ASSERT_FALSE(stop) << stop->message;
    // CheckInputFile carries only the code year and two zeros in this mode.
    EXPECT_EQ(p.records("in-sechk.019"), (std::vector<std::vector<std::uint32_t>>{{2004}, {0}, {0}}));
    const auto e = p.records("in-sechk.008");
    ASSERT_EQ(e.size(), 3u);
    ASSERT_EQ(e[1].size(), 9u);
    // Type 1: A 1, Ix 1/12, Yo 0.5, height of the centroid 0.5; type 2: A 2, Ix 8/12, Yo 1, 1.
    const float want[] = {1.0f, 1.0f / 12, 0.5f, 0.5f, 2.0f, 8.0f / 12, 1.0f, 1.0f};
    // `k + 1` skips the record's first value; the next eight are four reals per section type.
    for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(as_real(e[1][k + 1]), want[k]) << k;
    // The values equal the elements' first-end sections in `end_sections` (1, 1, 2).
    EXPECT_EQ(e[2], (std::vector<std::uint32_t>{1, 1, 2}));
}

TEST(Chapter12, FreeOutlineCentroidHeightUsesTheTopLevel) {
    Ch1012Project p;
    // Girder type 1 as a free outline of 5 points (the closing point included): the 1 x 1
    // rectangle, whose point 7 is not its top. Height of the centroid above the bottom: 1 - 0.5.
    SectionTables& t = p.state.sections;
    // NCELL 105 with points 2..4 set makes type 1 a free outline. Point 7 stays unset, so a top
    // taken from point 7 would not be 1.
    t.ncell = 105;
    t.outline[0] = SectionOutline{};
    t.outline[0].set(2, 0.5f, 0.0f);
    t.outline[0].set(3, 0.5f, 1.0f);
    t.outline[0].set(4, 0.0f, 1.0f);
    ASSERT_FALSE(p.run(Reader::Chapter10, "0 0 0 0\n0\n"));
    const auto stop = p.run(Reader::Chapter12, "0\n1 2 3 4 5\n");
    ASSERT_FALSE(stop) << stop->message;
    const auto e = p.records("in-sechk.008");
    ASSERT_EQ(e.size(), 3u);
    EXPECT_FLOAT_EQ(as_real(e[1][3]), 0.5f);  // Yo
    // The top level is 1 and Yo is 0.5, so the centroid height is 1 - 0.5 = 0.5.
    EXPECT_FLOAT_EQ(as_real(e[1][4]), 0.5f);  // top level - Yo
}

}  // namespace
}  // namespace varl::input
