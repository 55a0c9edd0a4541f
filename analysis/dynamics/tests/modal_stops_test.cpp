// varl-mod's stops: no modes asked, an intensity or a soil class outside the spectrum, more modes
// than the report holds, counts that differ between the files, a missing input, and a damaged
// stiffness matrix. Each ends with its message and exit code, no ModalLoadFile is left
// behind, and a stop after the report's head leaves the report with its message.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "analysis/dynamics/tests/modal_chain.h"
#include "analysis/files/load_files.h"
#include "analysis/files/stiffness_file.h"
#include "analysis/testing/beam_fixture.h"
#include "common/done_listener.h"

namespace varl::test {
namespace {

// The middle node's vertical term loses all its stiffness: its column and row of the skyline are
// zeroed, so the beam hangs free there (a mechanism); everything else of the file stays.
void free_middle_node(const TempProject& p) {
    const std::string path = p.temp("2-3.007").string();
    files::StiffnessMatrixFile k = files::read_stiffness_matrix_file(path, 10);
    const int eq = k.id[5 * 9 + 3];  // node 6 of 11, v
    ASSERT_GT(eq, 0);
    const int neq = static_cast<int>(k.maxa.size());
    for (int c = eq; c <= neq; ++c) {
        const int top = c - (k.maxa[c - 1] - (c > 1 ? k.maxa[c - 2] : 0)) + 1;
        for (int r = top; r <= c; ++r)
            if (r == eq || c == eq) k.skyline[static_cast<std::size_t>(k.maxa[c - 1] - (c - r) - 1)] = 0.0;
    }
    files::write_stiffness_matrix_file(path, k);
}

// The middle node's vertical diagonal term negated (a damaged sign bit): the matrix is not
// positive definite, and its pivot there is about minus twice the term.
void negate_middle_diagonal(const TempProject& p) {
    const std::string path = p.temp("2-3.007").string();
    files::StiffnessMatrixFile k = files::read_stiffness_matrix_file(path, 10);
    const int eq = k.id[5 * 9 + 3];  // node 6 of 11, v
    ASSERT_GT(eq, 0);
    double& diagonal = k.skyline[static_cast<std::size_t>(k.maxa[static_cast<std::size_t>(eq) - 1]) - 1];
    ASSERT_GT(diagonal, 0.0);
    diagonal = -diagonal;
    files::write_stiffness_matrix_file(path, k);
}

// DynamicsInputFile changed by `change` after varl-in wrote it: the modal analysis' own checks of
// values that varl-in refuses in the data (the intensity 6, 31 modes, the soil class 5).
std::function<void(const TempProject&)> dynamics_changed(std::function<void(files::DynamicsInputFile&)> change) {
    return [change](const TempProject& p) {
        const std::string path = p.temp("1-3.006").string();
        files::DynamicsInputFile d = files::read_dynamics_file(path);
        change(d);
        files::write_dynamics_file(path, d);
    };
}

// DynamicsInputFile with a node more than the structure the static analysis solved.
void one_node_more(const TempProject& p) {
    const std::string path = p.temp("1-3.006").string();
    files::DynamicsInputFile d = files::read_dynamics_file(path);
    d.npoin += 1;
    d.node_z_yr.push_back({0.0f, 5.0f});
    files::write_dynamics_file(path, d);
}

TEST(ModalStops, MessagesExitCodesAndNoModalLoads) {
    struct Case {
        const char* what;
        std::function<void(BeamCase&)> data;
        std::function<void(const TempProject&)> before_mod;
        int exit_code;
        const char* message;
        bool report = false;  // the stop comes after the report's head: the report keeps it and the message
        // A data stop after the report's head: the beginning of the report's last line, the
        // run-time's line of a stopped run with the window's text (a numerical failure ends the
        // report with its own lines instead).
        const char* last_line = nullptr;
        const char* also = nullptr;  // a further part of the message
    };
    const auto earthquake = [](BeamCase& b) { ask_for_modes(b, 3); };
    const Case cases[] = {
        {"no earthquake asked", [](BeamCase& b) { b.iearth = 0; }, {}, 1,
         "当前题目没要求计算自振特性和地震响应\n数据第十章10.1的IEARTH为0, 不作地震分析; 如需计算, 请将IEARTH改为1"},
        // Every error stop exits with 1, the intensity's too. varl-in refuses these values, so the
        // dynamic data are changed after it.
        {"intensity 6", earthquake, dynamics_changed([](files::DynamicsInputFile& d) { d.ld = 6; }), 1,
         "错误! 地震烈度大于9度或小于7度", true, " xxx错误! 运行中止, 本报告不完整: 错误! 地震烈度大于9度或小于7度 DynamicsInputFile "},
        {"soil class 5", earthquake, dynamics_changed([](files::DynamicsInputFile& d) { d.nsoil = 5; }), 1, "--Nsoil--!"},
        {"31 modes", earthquake, dynamics_changed([](files::DynamicsInputFile& d) { d.nfreq = 31; }), 1, "record 1: NFREQ = 31, expected 1 to 30"},
        {"a node more than the stiffness has", earthquake, one_node_more, 1,
         "record 1: ID length = 99, expected 9 NPOIN = 108"},
        {"ModelFile missing", earthquake,
         [](const TempProject& p) { std::filesystem::remove(p.temp("1-2.001")); }, 1, "ModelFile"},
        {"SectionPropertyFile missing", earthquake,
         [](const TempProject& p) { std::filesystem::remove(p.temp("1-2.004")); }, 1, "SectionPropertyFile"},
        {"InputCheckReport missing", earthquake,
         [](const TempProject& p) { std::filesystem::remove(p.result("input.chk")); }, 1, "InputCheckReport"},
        // StiffnessMatrixFile is the stiffness of a structure that stood in the static analysis: a
        // pivot that fails in it, a zero (a term's column cleared) or one below zero (a matrix not
        // positive definite), is the file's damage, told at the node and freedom, not a mechanism.
        {"a column of the stiffness cleared", earthquake, free_middle_node, 1,
         "错误！输入文件已损坏或被改动, 不能使用: StiffnessMatrixFile ", true, nullptr,
         "节点6的自由度v(竖向位移)处主元不为正(主元0.000E+00"},
        // A girder without weight has no mass: its first mode has none (varl-in warns of the
        // concrete's weight 0 and lets it pass).
        {"a girder without weight", [](BeamCase& b) { ask_for_modes(b, 3); b.unit_weight = 0.0; }, {}, 1,
         "振型 1 无质量, 可能数据有问题\n(有质量的自由度少于所求的振型数, 第1阶振型没有质量)", true},
        // Two elements, the first node clamped: 27 equations, of which the terms that carry mass
        // are fewer than the 27 modes asked.
        {"more modes than masses", [](BeamCase& b) { ask_for_modes(b, 27); b.per_span = 2; b.cantilever = true; }, {}, 1,
         "无质量, 可能数据有问题\n(有质量的自由度少于所求的振型数, 第", true},
        // The same structure asked for 30 modes: more than its equations.
        {"more modes than equations", [](BeamCase& b) { ask_for_modes(b, 30); b.per_span = 2; b.cantilever = true; }, {}, 1,
         "错误! 数据第十一章的振型数NFREQ=30多于结构的方程数27, 结构至多有27个振型, 请减小NFREQ"},
        {"a diagonal term negated", earthquake, negate_middle_diagonal, 1,
         "错误！输入文件已损坏或被改动, 不能使用: StiffnessMatrixFile ", true, nullptr,
         "节点6的自由度v(竖向位移)处主元不为正(主元-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeamCase b;
        c.data(b);
        const ModalChain run(beam_data(b), c.before_mod);
        ASSERT_EQ(run.runs.size(), 3u) << run.why();
        EXPECT_EQ(run.runs[2].exit_code, c.exit_code) << run.why();
        const std::string told = run.runs[2].out + run.runs[2].err;
        EXPECT_NE(told.find(c.message), std::string::npos) << run.why();
        if (c.also != nullptr) {
            EXPECT_NE(told.find(c.also), std::string::npos) << told;
            EXPECT_NE(told.find("请重新运行\"恒载内力计算\"(varl-dd)"), std::string::npos) << told;
            // The user guide's troubleshooting row shows the stop in the words printed (the file's
            // name there "…").
            const std::string guide = testing::read_file(testing::source_file("docs/user-guide.md"));
            EXPECT_NE(guide.find(std::string(c.message) + "… (varl-mod)"), std::string::npos) << c.message;
            EXPECT_NE(guide.find("由此得到的最终结构刚度矩阵在节点N的自由度…处主元不为正(主元…, 该方程组装时的对角元…), 矩阵不正定"),
                      std::string::npos);
            for (const char* part : {": 由此得到的最终结构刚度矩阵在节点", "的自由度", "处主元不为正(主元", ", 该方程组装时的对角元",
                                     "), 矩阵不正定"})
                EXPECT_NE(told.find(part), std::string::npos) << part << "\n" << told;
        }
        // A damaged file is no mechanism, and no English line of the solver follows the stop.
        EXPECT_EQ(told.find("结构是机构"), std::string::npos) << told;
        EXPECT_EQ(told.find("Main element"), std::string::npos) << told;
        EXPECT_FALSE(std::filesystem::exists(run.project.temp("3-2.008")));
        const std::string report = gbk_to_utf8(testing::read_file(run.project.result("varl-mod.out")));
        if (c.report) {
            EXPECT_EQ(report.rfind(" 该结果对应的原始数据文件", 0), 0u) << report;
            EXPECT_NE(report.find(c.message), std::string::npos) << report;
            if (c.last_line != nullptr) {
                const std::vector<std::string> lines = testing::split_lines(report);
                ASSERT_FALSE(lines.empty());
                EXPECT_EQ(lines.back().rfind(c.last_line, 0), 0u) << lines.back();
            }
        } else {
            EXPECT_EQ(report, "");
        }
    }
}

// Data without an earthquake (chapter 10's IEARTH = 0): varl-mod and varl-et both stop (exit
// code 1, no report) telling that the data ask for no seismic analysis and what to change, not
// that another program is to run first (varl-mod refuses these data itself). The cure they give
// works: IEARTH 1 with chapter 11, and the chain from varl-in on completes through varl-et.
TEST(ModalStops, WithoutAnEarthquakeBothProgramsTellTheCureInTheData) {
    BeamCase b;
    b.iearth = 0;
    TempProject p;
    testing::write_file(p.data_file(), gbk(beam_data(b)));
    const std::vector<RunResult> runs =
        testing::run_chain(p, {{"varl-in", ""}, {"varl-dd", "influence = no\n"}});
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[1].exit_code, 0) << runs[1].out << runs[1].err;
    for (const char* program : {"varl-mod", "varl-et"}) {
        SCOPED_TRACE(program);
        const RunResult r = p.run(testing::bin_program(program));
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("当前题目没要求计算自振特性和地震响应"), std::string::npos) << r.out;
        // The line as the user guide shows it.
        const std::string cure =
            "数据第十章10.1的IEARTH为0, 不作地震分析; 如需计算, 请将IEARTH改为1并填写第十一章(NFREQ; NSOIL C1 C2 LD), "
            "再从\"数据读入与检查\"(varl-in)起依次重新运行";
        EXPECT_NE(r.out.find(cure), std::string::npos) << r.out;
        EXPECT_NE(testing::read_file(testing::source_file("docs/user-guide.md")).find(cure), std::string::npos);
        EXPECT_EQ(r.out.find("请先运行"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("你还没有"), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(p.result(std::string(program) + ".out")));
    }
    // The cure as told.
    ask_for_modes(b, 2);
    testing::write_file(p.data_file(), gbk(beam_data(b)));
    const std::vector<RunResult> cured = testing::run_chain(
        p, {{"varl-in", ""}, {"varl-dd", "influence = no\n"}, {"varl-mod", ""}, {"varl-et", ""}});
    ASSERT_EQ(cured.size(), 4u);
    EXPECT_EQ(cured[3].exit_code, 0) << cured[3].out << cured[3].err;
}

// A missing input is a failure end: its message, exit code 1 and no done signal for the front end
// (which would take the signal for a complete run).
TEST(ModalStops, AMissingInputPostsNoDoneSignal) {
    struct Case {
        const char* file;  // in TEMP, removed before varl-mod runs
        const char* message;
    } cases[] = {
        {"1-3.006", "请先读入数据和计算恒载内力,然后再计算自振特性"},
        {"2-3.007", "请先计算恒载内力,然后再计算自振特性"},
    };
    BeamCase b;
    ask_for_modes(b, 3);
    int receiver = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempProject p(testing::test_receiver(receiver++));
        DoneListener listener(p.receiver());
        testing::write_file(p.data_file(), gbk(beam_data(b)));
        const std::vector<RunResult> runs =
            testing::run_chain(p, {{"varl-in", ""}, {"varl-dd", "influence = no\n"}});
        ASSERT_EQ(runs.size(), 2u);
        ASSERT_EQ(runs[1].exit_code, 0) << runs[1].out << runs[1].err;
        ASSERT_EQ(listener.receive(std::chrono::seconds(5), 2).size(), 2u);  // varl-in's and varl-dd's
        std::filesystem::remove(p.temp(c.file));
        const RunResult r = p.run(testing::bin_program("varl-mod"));
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_TRUE(listener.receive(std::chrono::milliseconds(300), 1).empty());
    }
}

}  // namespace
}  // namespace varl::test
