// Chapter 8 and the "OUTPUT TENDON COOR" section through the driver: varl-in runs on the data files
// of fixtures/ch8, each a two-element straight deck with the tendons of its case. A complete run
// lists the tendon coordinates; every fatal case ends with its message in the report, exit code 1,
// and no ModelFile left in TEMP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/input/tests/ch8_report_lines.h"
#include "analysis/input/tests/input_fixture.h"

namespace {

using namespace varl::test;

RunResult run_fixture(TempProject& project, const std::string& fixture) {
    write_file(project.data_file(), read_file(fs::path(CH8_FIXTURES) / fixture));
    return project.run(VARL_IN);
}

TEST(Chapter8Program, CompleteRunListsTendonCoordinates) {
    TempProject project(test_receiver(1));
    const RunResult r = run_fixture(project, "complete.dat");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(project.temp("1-2.001")));

    // The section follows "END"; type 1 has a straight segment of 2.0 and one of 1.3 (slope 0.5
    // both), stepped by hand: 0.5, 1.0, 1.5, 2.0, then 0.4 and 0.9 into the second and its end.
    const std::vector<std::string> lines = project.report_lines_utf8();
    std::vector<std::string> want = {"END"};
    want.insert(want.end(), kType1CoordinateReport.begin(), kType1CoordinateReport.end());
    want.insert(want.end(), {"", "    钢筋几何类型号:    2"});
    std::size_t end = 0;
    while (end < lines.size() && lines[end] != "END") ++end;
    ASSERT_LT(end + want.size(), lines.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[end + i], want[i]) << i;
    // Type 2: the guide points (0,0), (10,1), (20,0) become 4 turning points with legs of 5.025,
    // 9.950 and 5.025 along Z; none is a whole number of steps, so they give 10 + 1, 19 + 1 and
    // 10 + 1 points after the first: 43, the last the end turning point (20, 0).
    EXPECT_EQ(lines.back(), "   43            20.000          0.000");
}

TEST(Chapter8Program, FatalCasesStopWithTheirMessage) {
    struct Case {
        const char* fixture;
        const char* message;
    };
    const Case cases[] = {
        {"types_without_materials.dat", " xxx错误! 有钢束几何类型(NSTLG=2)而无钢筋材料类型(NSTLM=0)"},
        {"materials_without_types.dat", " xxx错误! 有钢筋材料类型(NSTLM=2)而无钢束几何类型(NSTLG=0)"},
        {"too_many_types.dat", " XXX错误! 几何类型数或物理类型数501太多,NSTLG不应>500 NSTLM不应>20"},
        {"arc_too_tight.dat", " xxx错误! 几何类型1的转折点1--2间圆弧半径3.0000小于弦长之半5.0000"},
        {"material_type_out_of_range.dat", " xxxxxxx错误! 该值超限(不应小于1或大于1)"},
        {"material_number_out_of_range.dat", " xxx错误! 第1个钢筋材料的编号3超出范围,应为1至1"},
        {"mirror_type_out_of_range.dat", " xxx错误! 几何类型2的NTURN=-1000: 不是合法的镜像类型号"},
        {"mirror_defined_later.dat", " xxx错误! 几何类型1的NTURN=-2: 被镜像的几何类型2须在本类型之前定义"},
        {"too_many_groups.dat", " XXX错误! 钢筋总组数NSTEL=1001太多,不应>1000"},
        // A deck beside Z = 0 is refused at the deck nodes' line, before the tendons are placed on it.
        {"no_deck_element_at_zero.dat", " 4.3 桥面节点号: 错误！总体坐标系原点不在结构范围之内"},
        {"report_too_many_points.dat", " xxx错误! 钢筋几何类型1按0.5m分段需输出2201个坐标点, 超过上限2112"},
        {"report_z_decreasing.dat", " xxx错误! 钢筋几何类型1的转折点2--3的Z坐标递减(10.000 -> 5.000)"},
    };
    int k = 10;
    for (const Case& c : cases) {
        TempProject project(test_receiver(++k));
        const RunResult r = run_fixture(project, c.fixture);
        EXPECT_EQ(r.exit_code, 1) << c.fixture << "\n" << r.out << r.err;
        EXPECT_FALSE(fs::exists(project.temp("1-2.001"))) << c.fixture;
        const std::string report = project.report_utf8();
        EXPECT_NE(report.find(c.message), std::string::npos) << c.fixture << "\n" << report;
        EXPECT_EQ(report.find("NaN"), std::string::npos) << c.fixture;
    }
}

}  // namespace
