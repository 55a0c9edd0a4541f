// The stage prestress's outputs of one member end over three stages, on plain values: the report
// row of the end resultant, the loss rows that add up the stages' losses (those of at most
// 0.1 kN/m2 left out), each member end adding up its own, report option 1 writing nothing while the
// losses still add up, and the losses ended after the last stage. Expected values by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "analysis/static/prestress_tables.h"
#include "analysis/static/tests/stage_results_fixture.h"
#include "common/gbk.h"

namespace varl::staged::test {
namespace {

std::vector<std::string> utf8_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::vector<std::string> out;
    std::istringstream text(gbk_to_utf8(s.str()));
    for (std::string l; std::getline(text, l);) out.push_back(l);
    return out;
}

TEST(PrestressOutputs, LossesOfAMemberEndOverThreeStages) {
    TempDir d;
    const std::string report_path = d / ("report.out");
    PrestressOutputs out(2, 2, nullptr, nullptr);
    TextFile report(report_path, OpenMode::CreateNew);
    // Member 2, end j: H = 1000 kN at 0.3 m above the reference, centroid at 0.8 m;
    // -V = -50 kN, -V z = -5 kN m, -H z = -20 kN m; tendon 1 at 1200 MPa, tendon 2 at 1300 MPa.
    EndResultant r{true, 1000.0, -50.0, 0.3, -5.0, -20.0};
    const std::array<float, 2> stresses = {1.2e6f, 1.3e6f};
    auto end_of = [&](const std::vector<TendonLosses>& losses) {
        std::vector<EndTendon> tendons;
        for (std::size_t t = 0; t < losses.size(); ++t)
            tendons.push_back({static_cast<int>(t) + 1, losses[t], stresses[t], true});
        out.member_end({2, 1, r, 0.8, false, tendons});
    };
    // Stage 1 (option 2): friction 20 MPa and anchorage 5 MPa of tendon 1; tendon 2 loses
    // 0.05 kN/m2 only (not counted).
    out.begin({1, 3, 2, &report, false, 0, {}});
    ASSERT_TRUE(out.loss_file());
    end_of({{20000.0, 5000.0, 0.05, 0.0, 0.0}, {0.05, 0.0, 0.0, 0.0, 0.0}});
    out.finish();
    EXPECT_EQ(out.accumulated(2, 1, 1), (std::array<float, 5>{20.0f, 5.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(out.accumulated(2, 1, 2), (std::array<float, 5>{})) << "0.05 kN/m2 is not counted";
    // Stage 2 (option 1): shortening 3 MPa, relaxation 1 MPa; nothing in the report.
    out.begin({2, 3, 1, &report, false, 0, {}});
    end_of({{0.0, 0.0, 3000.0, 1000.0, 0.0}, {}});
    out.finish();
    EXPECT_EQ(out.accumulated(2, 1, 1), (std::array<float, 5>{20.0f, 5.0f, 3.0f, 1.0f, 0.0f}));
    EXPECT_EQ(out.accumulated(2, 0, 1), (std::array<float, 5>{})) << "end i of member 2 untouched";
    // Stage 3 (option 2, the last): relaxation 0.5 MPa, creep and shrinkage 0.2 MPa.
    out.begin({3, 3, 2, &report, false, 0, {}});
    end_of({{0.0, 0.0, 0.0, 500.0, 200.0}, {}});
    out.finish();
    EXPECT_FALSE(out.loss_file());
    EXPECT_EQ(out.accumulated(2, 1, 1), (std::array<float, 5>{}));
    report.close();

    const std::vector<std::string> lines = utf8_lines(report_path);
    // One stage's table: the header, then before the row a blank line and the heading with the
    // loss table's spacing, the row, and the loss rows.
    auto stage_table = [](int stage, const std::string& loss_row) {
        return std::vector<std::string>{
            "",
            std::string(79, '_'),
            "",
            " <<<单元预加力 PRESTRESSING LOADS OF ELEMENTS (阶段 STAGE:   " + std::to_string(stage) + ")>>>",
            "",
            " 单元  端点   弯矩 Mx       轴力 N       剪力 Qy      弯矩 My      扭矩 Mz      畸矩 Md",
            "    2   j       500.00     -1000.00       -50.00       -20.00        -5.00        -5.00",
            "",
            "  ***本截面预应力损失累计值及有效预应力（MPa)***",
            " 钢束号      摩阻  锚具变形(反摩阻)  弹性压缩     钢筋松弛    收缩徐变   有效预应力",
            loss_row,
            ""};
    };
    std::vector<std::string> want =
        stage_table(1, "   1       20.000        5.000        0.000        0.000        0.000     1200.000");
    const std::vector<std::string> third =
        stage_table(3, "   1       20.000        5.000        3.000        1.500        0.200     1200.000");
    want.insert(want.end(), third.begin(), third.end());
    EXPECT_EQ(lines, want);
}

}  // namespace
}  // namespace varl::staged::test
