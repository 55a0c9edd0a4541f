// Chapters 6, 7 and 9 through the driver: varl-in runs on the data files of fixtures/ch679, each a
// three-element frame without deck or tendons with the case's chapters 6, 7 and 9. A complete
// run writes the chapters' ModelFile segments and warns of the element that is never in the
// structure; each mended check ends the run with its message, exit code 1 and no ModelFile or
// StageScratchFile left in TEMP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/input/tests/input_fixture.h"

namespace {

using namespace varl::test;

RunResult run_fixture(TempProject& project, const std::string& fixture) {
    write_file(project.data_file(), read_file(fs::path(CH679_FIXTURES) / fixture));
    return project.run(VARL_IN);
}

TEST(Chapters679Program, CompleteRun) {
    TempProject project(test_receiver(1));
    const RunResult r = run_fixture(project, "complete.dat");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("有警告信息!"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(project.temp("temp88.tmp")));  // a scratch file, gone after the run

    const std::vector<std::string> lines = project.report_lines_utf8();
    bool warned = false;
    for (const std::string& l : lines) {
        // Told at the line of its installation time.
        warned |= l.rfind(" ???警告: 单元   3在任何施工阶段都不在结构中: 其安装时间DATEI=     100.0"
                          "不在任何阶段的开始与终止时间之间, 该单元从未安装(数据文件第",
                          0) == 0;
    }
    EXPECT_TRUE(warned);

    // Chapter 6 follows the header and the segments of chapters 2 to 5: type 1 (given on the
    // second line: K55 = 1.0, ex = 0.2), then type 2 (K11 = K22 = 1.0E8), then the two supports.
    const fs::path model = project.temp("1-2.001");
    const long chapter6 = chapter6_word(model);
    ASSERT_GT(chapter6, 15);
    const std::vector<std::uint32_t> w = file_words(model);
    std::size_t at = static_cast<std::size_t>(chapter6 - 1);
    ASSERT_GE(w.size(), at + 28u + 11u + 3u + 3u + 11u);
    EXPECT_EQ(as_real(w[at + 4]), 1.0f);
    EXPECT_EQ(as_real(w[at + 9]), 0.2f);
    EXPECT_EQ(as_real(w[at + 10]), 1.0E8f);
    EXPECT_EQ(as_real(w[at + 11]), 1.0E8f);
    at += 20;
    const std::int32_t supports[] = {1, 1, 4, 1, 4, 2, 4, 2};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(as_int(w[at + k]), supports[k]) << k;
    at += 8;
    // Chapter 7: IFCREEP 0, IFSHRINK 1; FA, FD, K1, K2, εcs, To, h, φ; M. The girder section is
    // a 2 x 1 rectangle: h = 2 A / u = 4 / 6; humidity tables at M = 0.8, h >= 0.6, To = 28.
    EXPECT_EQ(as_int(w[at]), 0);
    EXPECT_EQ(as_int(w[at + 1]), 1);
    EXPECT_NEAR(as_real(w[at + 6]), 0.00021f, 1e-9f);
    EXPECT_NEAR(as_real(w[at + 8]), 4.0f / 6.0f, 1e-6f);
    EXPECT_NEAR(as_real(w[at + 9]), 1.9f, 1e-6f);
    at += 11;
    // Chapter 8 without tendons: NSTLG, NSTLM and the tendon flag, all 0.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(as_int(w[at + k]), 0) << k;
    at += 3;
    // Chapter 9: date2, q2, ex2; stage 1 (0-10): element 1 with nodes 1 and 2, new, one load,
    // losses listed (stage 1 is always in a non-empty list).
    EXPECT_EQ(as_real(w[at + 1]), 25.5f);
    EXPECT_EQ(as_real(w[at + 2]), 0.1f);
    at += 3;
    EXPECT_EQ(as_real(w[at]), 0.0f);
    EXPECT_EQ(as_real(w[at + 1]), 10.0f);
    const std::int32_t counts[] = {1, 1, 1, 2, 1, 2, 1, 1, 2};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(as_int(w[at + 2 + k]), counts[k]) << k;
}

TEST(Chapters679Program, MendedChecksStopWithTheirMessage) {
    // A message that names a data-file line gives it as "{line}": the line of the case's faulty
    // row in its fixture.
    struct Case {
        const char* fixture;
        std::string message;
        const char* row;  // the faulty row, when the message names its line
    };
    const Case cases[] = {
        {"support_type_repeated.dat", " xxx错误! 支座刚度类型号ISUPT=2重复输入(数据文件第{line}行)",
         "2 0 0 0 0 1.0 0 0 0 0 0.2"},
        {"support_type_out_of_range.dat", " xxx错误! 支座刚度类型号ISUPT=3不在1至2之间(数据文件第{line}行)",
         "3 0 0 0 0 1.0 0 0 0 0 0.2"},
        {"negative_ifcreep.dat",
         " xxx错误! 收缩徐变计算标志不应为负: IFCREEP=-1, IFSHRINK=1 (IFCREEP应为0至5, IFSHRINK应为0或1)"
         "(数据文件第{line}行)",
         "-1 1"},
        {"negative_ifshrink.dat",
         " xxx错误! 收缩徐变计算标志不应为负: IFCREEP=0, IFSHRINK=-1 (IFCREEP应为0至5, IFSHRINK应为0或1)"
         "(数据文件第{line}行)",
         "0 -1"},
        // NSTAGE stands with the other counts on the fixtures' line 4.
        {"stage_rows_out_of_order.dat",
         " xxx错误! 施工阶段号ISTAGE=2不对,应为1(数据文件第{line}行): 各阶段须从1至NSTAGE=3(数据文件第4行)"
         "按顺序各输入一次 (此处读入的数据项由NSTAGE=3(数据文件第4行)、NOOUT=1(数据文件第53行)决定, 请核对)",
         "2 0 10 0"},
        {"nelod_out_of_range.dat",
         " xxx错误! 第1阶段的单元荷载数NELOD=301超出范围,应在0至300之间(数据文件第{line}行)", "301"},
        {"load_element_out_of_range.dat",
         " xxx错误! 第1阶段的第1个单元荷载的单元号IELEM=7不在1至3之间(数据文件第{line}行)", "1 7 1 -10 0.5"},
    };
    // The 1-based line of `row` in the fixture (0 when it is not there).
    auto line_of_row = [](const char* fixture, const std::string& row) {
        const std::vector<std::string> lines = split_lines(read_file(fs::path(CH679_FIXTURES) / fixture));
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (lines[k] == row) return static_cast<int>(k + 1);
        }
        return 0;
    };
    int k = 10;
    for (const Case& c : cases) {
        TempProject project(test_receiver(k++));
        const RunResult r = run_fixture(project, c.fixture);
        EXPECT_EQ(r.exit_code, 1) << c.fixture << r.out << r.err;
        const std::vector<std::string> lines = project.report_lines_utf8();
        ASSERT_FALSE(lines.empty()) << c.fixture;
        std::string message = c.message;
        if (*c.row) {
            const int line = line_of_row(c.fixture, c.row);
            ASSERT_GT(line, 0) << c.fixture;
            message.replace(message.find("{line}"), 6, std::to_string(line));
        }
        EXPECT_EQ(lines.back(), message) << c.fixture;
        EXPECT_FALSE(fs::exists(project.temp("1-2.001"))) << c.fixture;
        EXPECT_FALSE(fs::exists(project.temp("temp88.tmp"))) << c.fixture;
    }
}

}  // namespace
