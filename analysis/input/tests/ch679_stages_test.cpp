// Chapter 9 read in-process from a clean copy. A five-stage example (worked by hand below) gives the
// ModelFile stage segment word by word, the stage records of SketchDataFile, DiagramModelFile and
// StageScratchFile, and the warning for an element that is never in the structure; then the
// stage-time messages, the rigid-joint stop and every fatal check of the stage rows.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <variant>
#include <vector>

#include "analysis/input/chapters_6_9.h"
#include "analysis/input/control.h"
#include "analysis/input/model.h"
#include "analysis/input/tests/ch679_fixture.h"

namespace varl::input {
namespace {

using test::as_int;
using test::as_real;
using test::ChapterRun;

// Elements 1..n along a line of nodes 1..n+1 with the given installation times; NSTAGE stages.
void set_model(RunState& state, int nstage, const std::vector<float>& install_times) {
    const int n = static_cast<int>(install_times.size());
    ControlData& c = state.control;
    c = ControlData{};
    c.nelem = n;
    c.npoin = n + 1;
    c.nstage = nstage;
    ModelTables& m = state.model;
    m = ModelTables{};
    for (int e = 1; e <= n; ++e) {
        m.end_nodes.push_back(e);
        m.end_nodes.push_back(e + 1);
        m.element_material.push_back(1);
        m.radius.push_back(1.0E10f);
    }
    m.install_time = install_times;
    for (int k = 0; k <= n; ++k) m.z.push_back(10.0f * k);
    m.y.assign(m.z.size(), 0.0f);
    state.supports = SupportTables{};
}

// Support 1 at node 1 (type 1, spring in K11: kind 2) in stages 1 and 2; support 2 at node 4
// (type 2, spring in K55: kind 3) from stage 2 on.
void set_supports(RunState& state) {
    SupportTables& t = state.supports;
    t.types.assign(2, SupportType{});
    t.types[0].k[0] = 1.0E8f;
    t.types[1].k[4] = 1.0f;
    t.table = {1, 1, 3, 1, 4, 2, 100, 2};
}

// Stage times: 1: 0-10; 2: 10.05-20; 3..5 generated from row 3 (20-30, IAUTO 1) to the end row
// 5 (40-50) in steps of 10. Elements 1 and 2 are installed at 5 (stage 1), 3 at 15 (stage 2), 4
// at 35 (stage 4), 5 at 100 (never). Losses are listed for stage 1 and the NOOUT = 2 stages 4, 5.
// Row 1 carries two loads (the second's element written 2.999 is element 3), row 2 none, and row
// 3..5 one load, repeated in stages 3, 4 and 5.
const std::string kStages =
    "over\n"
    "10 25.5\n"
    "2\n"
    "4 5\n"
    "1 0 10 0\n"
    "over\n"
    "2\n"
    "over\n"
    "1 1 2 -10.5 0.5\n"
    "2 2.999 1 3 1.25\n"
    "over\n"
    "2 10.05 20 0\n"
    "0\n"
    "3 20 30 1\n"
    "5 40 50\n"
    "1\n"
    "1 4 1 -5 0\n"
    "over\n";

struct Words {
    const std::vector<std::uint32_t>& w;
    std::size_t at = 0;
    std::vector<std::int32_t> ints(std::size_t n) {
        std::vector<std::int32_t> v;
        for (std::size_t k = 0; k < n; ++k) v.push_back(as_int(w.at(at++)));
        return v;
    }
    float real() { return as_real(w.at(at++)); }
};

using Ints = std::vector<std::int32_t>;

TEST(Chapter9Stages, FiveStageExample) {
    ChapterRun run(kStages);
    set_model(run.state, 5, {5, 5, 15, 35, 100});
    set_supports(run.state);
    const std::vector<float> angles = {0.1f, 0.2f, 0.2f, 0.3f};  // two deck elements
    float q2 = 0;
    ASSERT_TRUE(run.read([&](RunState& r) { q2 = read_chapter9_stages(r, angles); })) << run.stop.message;
    EXPECT_EQ(q2, 25.5f);

    // ModelFile: date2, q2, ex2 (two values given: ex2 = 0); then per stage SDATE, EDATE, the nine
    // counts (NACT, first, last, NNODE, smallest, largest node, NNEW, NELOD, output flag), the
    // active elements, nodes, new elements and the row's loads.
    const std::vector<std::uint32_t> all = run.words();
    Words w{all};
    EXPECT_EQ(w.real(), 10.0f);
    EXPECT_EQ(w.real(), 25.5f);
    EXPECT_EQ(w.real(), 0.0f);
    struct Stage {
        float sdate, edate;
        Ints counts, elements, nodes, new_elements;
        bool loads_row1;  // else the load of row 3
        int nloads;
    };
    const Stage stages[] = {
        {0, 10, {2, 1, 2, 3, 1, 3, 2, 2, 2}, {1, 2}, {1, 2, 3}, {1, 2}, true, 2},
        {10.05f, 20, {3, 1, 3, 4, 1, 4, 1, 0, 0}, {1, 2, 3}, {1, 2, 3, 4}, {3}, false, 0},
        {20, 30, {3, 1, 3, 4, 1, 4, 0, 1, 0}, {1, 2, 3}, {1, 2, 3, 4}, {}, false, 1},
        {30, 40, {4, 1, 4, 5, 1, 5, 1, 1, 2}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}, {4}, false, 1},
        {40, 50, {4, 1, 4, 5, 1, 5, 0, 1, 2}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}, {}, false, 1},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.sdate);
        EXPECT_EQ(w.real(), s.sdate);
        EXPECT_EQ(w.real(), s.edate);
        EXPECT_EQ(w.ints(9), s.counts);
        EXPECT_EQ(w.ints(s.elements.size()), s.elements);
        EXPECT_EQ(w.ints(s.nodes.size()), s.nodes);
        EXPECT_EQ(w.ints(s.new_elements.size()), s.new_elements);
        if (s.nloads == 2) {
            EXPECT_EQ(w.ints(2), (Ints{1, 2}));
            EXPECT_EQ(w.real(), -10.5f);
            EXPECT_EQ(w.real(), 0.5f);
            EXPECT_EQ(w.ints(2), (Ints{3, 1}));
            EXPECT_EQ(w.real(), 3.0f);
            EXPECT_EQ(w.real(), 1.25f);
        } else if (s.nloads == 1) {
            EXPECT_EQ(w.ints(2), (Ints{4, 1}));
            EXPECT_EQ(w.real(), -5.0f);
            EXPECT_EQ(w.real(), 0.0f);
        }
    }
    EXPECT_EQ(w.at, all.size());

    // SketchDataFile: NNEW, NELOD, NSUP; the (node, kind) pairs; the new elements; the loads.
    const float m10_5 = -10.5f, f3 = 3.0f, f1_25 = 1.25f, m5 = -5.0f, half = 0.5f;
    auto bits = [](float f) { return static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(f)); };
    const std::vector<Ints> want_sketch = {
        {2, 2, 1},
        {1, 2},
        {1, 2},
        {1, 2, bits(m10_5), bits(half), 3, 1, bits(f3), bits(f1_25)},
        {1, 0, 2},
        {1, 2, 4, 3},
        {3},
        {0, 1, 1},
        {4, 3},
        {4, 1, bits(m5), 0},
        {1, 1, 1},
        {4, 3},
        {4},
        {4, 1, bits(m5), 0},
        {0, 1, 1},
        {4, 3},
        {4, 1, bits(m5), 0},
    };
    std::vector<Ints> sketch;
    for (const auto& r : run.records("sketch.rec")) sketch.push_back(Ints(r.begin(), r.end()));
    EXPECT_EQ(sketch, want_sketch);

    // DiagramModelFile: NNODE, NACT; nodes; elements per stage; then the deck plan angles.
    const std::vector<Ints> want_diagram = {
        {3, 2},       {1, 2, 3},       {1, 2},          {4, 3},
        {1, 2, 3, 4}, {1, 2, 3},       {4, 3},          {1, 2, 3, 4},
        {1, 2, 3},    {5, 4},          {1, 2, 3, 4, 5}, {1, 2, 3, 4},
        {5, 4},       {1, 2, 3, 4, 5}, {1, 2, 3, 4},    {bits(0.1f), bits(0.2f), bits(0.2f), bits(0.3f)},
    };
    std::vector<Ints> diagram;
    for (const auto& r : run.records("diagram.rec")) diagram.push_back(Ints(r.begin(), r.end()));
    EXPECT_EQ(diagram, want_diagram);

    std::vector<Ints> scratch;
    for (const auto& r : run.records("temp88.tmp")) scratch.push_back(Ints(r.begin(), r.end()));
    EXPECT_EQ(scratch,
              (std::vector<Ints>{{2, 1, 2}, {3, 1, 2, 3}, {3, 1, 2, 3}, {4, 1, 2, 3, 4}, {4, 1, 2, 3, 4}}));

    std::vector<Ints> property;
    for (const auto& r : run.records("property.rec")) property.push_back(Ints(r.begin(), r.end()));
    EXPECT_EQ(property, (std::vector<Ints>{{2}}));  // the largest NELOD

    // The echo of the rows and loads, and the element that is never in the structure.
    const std::vector<std::string> lines = run.report_lines();
    const std::vector<std::string> want_lines = {
        " NOOUT",
        "    2",
        " NOOUTSTG(I)",
        "    4    5",
        " 9.3 各阶段信息",
        "",
        " ****************",
        "ISTAGE,SDATE,EDATE,IAUTO",
        "   1            0.0           10.0 0",
        " NELOD=    2",
        " IELOD,IELEM,ILDTP,PQ,ZPQ, IAUTO",
        "    1    1    2        -10.500          0.500",
        "    2    3    1          3.000          1.250",
        "",
        " ****************",
        "ISTAGE,SDATE,EDATE,IAUTO",
        "   2           10.1           20.0 0",
        " NELOD=    0",
        " IELOD,IELEM,ILDTP,PQ,ZPQ, IAUTO",
        "",
        " ****************",
        "ISTAGE,SDATE,EDATE,IAUTO",
        "   3           20.0           30.0 1",
        " ISTAGE1,SDATE1,EDATE1",
        "   5           40.0           50.0",
        " NELOD=    1",
        " IELOD,IELEM,ILDTP,PQ,ZPQ, IAUTO",
        "    1    4    1         -5.000          0.000",
        " ???警告: 单元   5在任何施工阶段都不在结构中: 其安装时间DATEI=     "
        "100.0不在任何阶段的开始与终止时间之间, 该单元从未安装",
    };
    const int first = test::line_index(lines, " NOOUT");
    ASSERT_GE(first, 0);
    ASSERT_EQ(lines.size(), first + want_lines.size());
    for (std::size_t i = 0; i < want_lines.size(); ++i) EXPECT_EQ(lines[first + i], want_lines[i]) << i;
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " 9.1 二期恒载信息");
    EXPECT_EQ(lines[2].rfind(" date2=", 0), 0u) << lines[2];
    EXPECT_EQ(run.state.warning_flag, 1);
}

// One element; stage rows "s sdate edate 0" with no loads; NOOUT 0.
std::string simple_stages(const std::vector<std::pair<float, float>>& times) {
    std::string text = "over\n0 0\n0\n";
    for (std::size_t s = 0; s < times.size(); ++s) {
        text += std::to_string(s + 1) + " " + std::to_string(times[s].first) + " " +
                std::to_string(times[s].second) + " 0\n0\n";
    }
    return text + "over\n";
}

TEST(Chapter9Stages, StageWithoutActiveElementsAndNoLossList) {
    ChapterRun run(simple_stages({{0, 10}, {10.05f, 20}}));
    set_model(run.state, 2, {15});
    ASSERT_TRUE(run.read([&](RunState& r) { read_chapter9_stages(r, {}); })) << run.stop.message;
    const std::vector<std::uint32_t> all = run.words();
    Words w{all};
    w.at = 3;
    EXPECT_EQ(w.real(), 0.0f);
    EXPECT_EQ(w.real(), 10.0f);
    // No active element: first = NELEM, last = 0, smallest node = NPOIN, largest 0; no lists.
    EXPECT_EQ(w.ints(9), (Ints{0, 1, 0, 0, 2, 0, 0, 0, 0}));
    w.at += 2;
    EXPECT_EQ(w.ints(9), (Ints{1, 1, 1, 2, 1, 2, 1, 0, 0}));  // output flag 0 with NOOUT = 0
    std::vector<Ints> scratch;
    for (const auto& r : run.records("temp88.tmp")) scratch.push_back(Ints(r.begin(), r.end()));
    EXPECT_EQ(scratch, (std::vector<Ints>{{0}, {1, 1}}));
}

TEST(Chapter9Stages, ContinuityWarnings) {
    struct Case {
        float second_start;
        bool warned;
    };
    for (const Case& c : {Case{10.05f, false}, Case{10.2f, true}, Case{9.98f, true}, Case{10.0f, false}}) {
        ChapterRun run(simple_stages({{0, 10}, {c.second_start, 20}}));
        set_model(run.state, 2, {5});
        ASSERT_TRUE(run.read([&](RunState& r) { read_chapter9_stages(r, {}); })) << c.second_start;
        // The warning names the lines of the two stages' rows (clean lines 4 and 6 here).
        std::string warning;
        for (const std::string& l : run.report_lines())
            if (l.rfind(" ???警告: 下列两阶段的时间不连续或重叠:   1   2", 0) == 0) warning = l;
        EXPECT_EQ(!warning.empty(), c.warned) << c.second_start;
        if (c.warned) {
            EXPECT_NE(warning.find("第1阶段终止于10.000(数据文件第4行)"), std::string::npos) << warning;
            EXPECT_NE(warning.find("(数据文件第6行)"), std::string::npos) << warning;
        }
        EXPECT_EQ(run.state.warning_flag, c.warned ? 1 : 0) << c.second_start;
    }
}

TEST(Chapter9Stages, StageTimeErrorsEndTheRunAfterTheNote) {
    struct Case {
        const char* name;
        std::vector<float> install;
        std::vector<std::pair<float, float>> times;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"installed at the end of stage 1 and the start of stage 2",
         {5, 10},
         {{0, 10}, {10, 20}},
         {" xxx错误! 单元   2 的安装时间等于第  1 阶段的终止时间(数据文件第4行)",
          " xxx错误! 单元   2 的安装时间等于第  2 阶段的开始时间(数据文件第6行)"}},
        {"installed between two stages",
         {11},
         {{0, 10}, {12, 20}},
         {" xxx错误! 单元   1 的安装时间处于第  1 阶段的终止时间和(数据文件第4行、第6行)", "      第  2 阶段的开始时间之间"}},
    };
    for (const Case& c : cases) {
        ChapterRun run(simple_stages(c.times));
        set_model(run.state, 2, c.install);
        EXPECT_FALSE(run.read([&](RunState& r) { read_chapter9_stages(r, {}); })) << c.name;
        EXPECT_EQ(run.stop.exit_code, 1) << c.name;
        // The stop's message is the first clash, with the lines of its stage rows (clean lines 4
        // and 6 here).
        EXPECT_NE(run.stop.message.find(c.errors.front()), std::string::npos) << c.name << ": " << run.stop.message;
        const std::vector<std::string> lines = run.report_lines();
        for (const std::string& e : c.errors) EXPECT_TRUE(test::has_line(lines, e)) << c.name << ": " << e;
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 3], "");
        EXPECT_EQ(lines[lines.size() - 2],
                  " ****注意: 单元的安装时间必须大于(不能小于或等于)阶段的开始时间,");
        EXPECT_EQ(lines.back(), "           且小于(不能大于或等于)其终止时间");
    }
}

TEST(Chapter9Stages, RigidJointWhoseElementsAreNotInstalledTogether) {
    RigidJoint jt;
    jt.a = 2;
    jt.b = 1;
    jt.c = 3;
    jt.d = 4;
    jt.t1 = 1;
    jt.t2 = 2;
    jt.t3 = 3;
    ChapterRun run(kStages);
    set_model(run.state, 5, {5, 5, 15, 35, 100});
    run.state.model.joints = {jt};
    EXPECT_FALSE(run.read([&](RunState& r) { read_chapter9_stages(r, {}); }));
    EXPECT_EQ(run.stop.exit_code, 1);
    const std::vector<std::string> lines = run.report_lines();
    ASSERT_GE(lines.size(), 4u);
    const std::vector<std::string> want = {
        "", " xxx错误! 第 1 个刚构结点单元所关联的三个单元没有同时安装或拆除", " 请查§3.5,§3.6,§3.1",
        "   阶段号:    1; 单元号:    1    2    3; 节点号:    2    1    3    4"};
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), want);
}

// A generation row whose end row is its own start covers that stage alone: the next row starts
// at the following stage, and nothing is generated.
TEST(Chapter9Stages, EndRowEqualToItsStartCoversOneStage) {
    ChapterRun run("over\n0 0\n0\n1 0 10 1\n1 0 10\n0\n2 10 20 0\n0\nover\n");
    set_model(run.state, 2, {5});
    ASSERT_TRUE(run.read([&](RunState& r) { read_chapter9_stages(r, {}); })) << run.stop.message;
    EXPECT_EQ(run.state.stages.sdate, (std::vector<float>{0, 10}));
    EXPECT_EQ(run.state.stages.edate, (std::vector<float>{10, 20}));
}

TEST(Chapter9Stages, FatalChecksOfRowsAndLoads) {
    struct Case {
        const char* name;
        std::string clean;
        std::string message;
    };
    const std::string head = "over\n0 0\n0\n";
    const Case cases[] = {
        {"stage skipped", head + "1 0 10 0\n0\n3 10 20 0\n0\nover\n",
         " xxx错误! 施工阶段号ISTAGE=3不对,应为2(数据文件第6行): 各阶段须从1至NSTAGE=3按顺序各输入一次"},
        {"stage repeated", head + "1 0 10 0\n0\n1 10 20 0\n0\nover\n",
         " xxx错误! 施工阶段号ISTAGE=1不对,应为2(数据文件第6行): 各阶段须从1至NSTAGE=3按顺序各输入一次"},
        {"end row beyond NSTAGE", head + "1 0 10 1\n4 30 40\n0\nover\n",
         " xxx错误! 自动生成的终止阶段号ISTAGE1=4不对,应在1至3之间(数据文件第5行)"},
        {"end row before its start", head + "1 0 10 0\n0\n2 10 20 1\n1 0 10\n0\nover\n",
         " xxx错误! 自动生成的终止阶段号ISTAGE1=1不对,应在2至3之间(数据文件第7行)"},
        {"NELOD above 300", head + "1 0 30 0\n301\n",
         " xxx错误! 第1阶段的单元荷载数NELOD=301超出范围,应在0至300之间(数据文件第5行)"},
        {"NELOD negative", head + "1 0 30 0\n-1\n",
         " xxx错误! 第1阶段的单元荷载数NELOD=-1超出范围,应在0至300之间(数据文件第5行)"},
        {"load on element 0", head + "1 0 30 0\n1\n1 0 1 5 0\nover\n",
         " xxx错误! 第1阶段的第1个单元荷载的单元号IELEM=0不在1至1之间(数据文件第6行)"},
        {"load row not given", head + "1 0 30 0\n2\n1 1 1 5 0\nover\n",
         " xxx错误! 第1阶段的第2个单元荷载的单元号IELEM=0不在1至1之间: 该行没有输入, 见NELOD=2(数据文件第5行)"},
        {"load on element beyond NELEM", head + "1 0 30 0\n1\n1 2 1 5 0\nover\n",
         " xxx错误! 第1阶段的第1个单元荷载的单元号IELEM=2不在1至1之间(数据文件第6行)"},
        {"load number beyond NELOD", head + "1 0 30 0\n1\n3 1 1 5 0\nover\n",
         " xxx错误! 数值超限,变量 i=   3,其值不应小于   1,也不应大于   1, 值为3(数据文件第6行)"},
        // A stage whose start is not before its end stops at its row (the end row of a generated
        // stage), before the stages after it are read.
        {"stage start equal to its end", head + "1 0 10 0\n0\n2 20 20 0\n0\n3 20 30 0\n0\nover\n",
         " xxx错误! 施工阶段2的开始时间SDATE=20.000大于或等于终止时间EDATE=20.000(开始时间应小于终止时间; "
         "两者是否填反?)(数据文件第6行)"},
        {"stage start after its end", head + "1 0 10 0\n0\n2 30 20 0\n0\n3 20 30 0\n0\nover\n",
         " xxx错误! 施工阶段2的开始时间SDATE=30.000大于或等于终止时间EDATE=20.000(开始时间应小于终止时间; "
         "两者是否填反?)(数据文件第6行)"},
        {"generated stage without duration", head + "1 0 10 1\n3 20 20\n0\nover\n",
         " xxx错误! 施工阶段3的开始时间SDATE=20.000大于或等于终止时间EDATE=20.000(开始时间应小于终止时间; "
         "两者是否填反?)(数据文件第5行)"},
        {"NOOUT above 300", "over\n0 0\n301\n",
         " xxx错误! 输出预应力损失的阶段数NOOUT=301太多,不应大于300(数据文件第3行)"},
    };
    for (const Case& c : cases) {
        ChapterRun run(c.clean);
        set_model(run.state, 3, {5});
        EXPECT_FALSE(run.read([&](RunState& r) { read_chapter9_stages(r, {}); })) << c.name;
        EXPECT_EQ(run.stop.exit_code, 1) << c.name;
        const std::vector<std::string> lines = run.report_lines();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), c.message) << c.name;
    }
}

}  // namespace
}  // namespace varl::input
