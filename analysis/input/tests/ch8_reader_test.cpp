// Chapter 8 read in-process from a clean copy: geometry types through the reader against closed
// forms (tangent arc from guide points, angle mode, mirror), the ModelFile and SketchDataFile
// segments word by word, the guide-point warnings, the fatal checks, and the tendon coordinate
// report against lines written by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/input/tendons.h"
#include "analysis/input/tests/ch8_deck_setup.h"
#include "analysis/input/tests/ch8_report_lines.h"
#include "analysis/input/tests/input_fixture.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"

namespace varl::input {
namespace {

using test::set_deck_model;

using varl::test::as_int;
using varl::test::as_real;
using varl::test::has_line;

// True when one of the lines begins with the given text.
bool has_line_starting(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// One run of the chapter-8 reader on a clean copy, with its report, ModelFile and SketchDataFile
// in a temporary folder.
class Ch8Run : public InProcessRun {
  public:
    explicit Ch8Run(const std::string& clean_text) : InProcessRun(clean_text) {
        add_record_file("sketch.rec", state.files.sketch);
    }

    // Reads the chapter; true when it ended without a stop.
    bool read() {
        return InProcessRun::read([this](RunState& r) { read_chapter8_tendons(r, handoff); });
    }
    bool report_coordinates() {
        return InProcessRun::read([this](RunState& r) { report_tendon_coordinates(r, handoff); });
    }
    // SketchDataFile records as 4-byte words (framing read by hand).
    std::vector<std::vector<std::uint32_t>> sketch_records() { return records("sketch.rec"); }

    ChapterHandoff handoff;
};

bool has_text(const std::vector<std::string>& lines, const std::string& want) {
    for (const std::string& l : lines) {
        if (l.find(want) != std::string::npos) return true;
    }
    return false;
}

std::string f15(double a, double b, double c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%15.3f%15.3f%15.3f", a, b, c);
    return buf;
}

// A straight deck from Z = -20 to 20 in two elements; five stages.
void plain_deck(RunState& state) {
    set_deck_model(state, 5, {-20, 0, 20}, {{1, 2, 1.0E10f}, {2, 3, 1.0E10f}});
}

const char* kMaterial = "1 1.4E-4 1.39E-4 1.95E5 1395 0.01 0.25 0.0015 0.006 1860 1260 1260 1\n";

// Guide points (0,0), (10,1), (20,0) with R = 50 (type 1), a two-point type in the angle mode
// with 20 degrees (type 2), and the mirror of type 1 (type 3).
const std::string kGeometry = std::string(
                                  "3 1\n"
                                  "1 2003\n2 1002\n3 -1\nover\n"
                                  "0 0 0\n10 1 50\n20 0 0\n"
                                  "0 0 20\n10 0 0\n"
                                  "over\n1\nover\n"
                                  "1 3 1 1 30002 5 1\nover\n"
                                  "1 10 0 11 0 0\nover\n") +
                              kMaterial;

TEST(Chapter8, GeometryTypesThroughTheReader) {
    Ch8Run r(kGeometry);
    plain_deck(r.state);
    ASSERT_TRUE(r.read()) << r.stop.message;

    // Closed forms: both legs turn by atan(0.1) at (10, 1), so the tangent length is
    // R tan(atan 0.1) = 5 and the centre lies on the bisector, R / cos(atan 0.1) below (10, 1).
    const double c = 10 / std::sqrt(101.0), s = 1 / std::sqrt(101.0);
    const double za = 10 - 5 * c, zb = 10 + 5 * c, yab = 1 - 5 * s;
    const double centre_y = 1 - 50 * std::sqrt(1.01);
    const double angle_radius = 5 / std::sin(10 * std::numbers::pi / 180);  // (L/2) / sin 10deg

    const std::vector<std::uint32_t> w = r.words();
    ASSERT_EQ(w.size(), 3u + 3 + 3 * (4 + 2 + 4) + 1 + 7 + 5 + 12);
    EXPECT_EQ(as_int(w[0]), 3);
    EXPECT_EQ(as_int(w[1]), 1);
    EXPECT_EQ(as_int(w[2]), 0);
    EXPECT_EQ(as_int(w[3]), 4);
    EXPECT_EQ(as_int(w[4]), 2);
    EXPECT_EQ(as_int(w[5]), 4);
    const double straight = 1.0E12f;  // as a 4-byte real: 999999995904
    const double type1[4][3] = {{0, 0, straight}, {za, yab, 50}, {zb, yab, straight}, {20, 0, straight}};
    const double type2[2][3] = {{0, 0, angle_radius}, {10, 0, straight}};
    const double type3[4][3] = {{-20, 0, straight}, {-zb, yab, 50}, {-za, yab, straight}, {0, 0, straight}};
    std::size_t at = 6;
    auto expect_points = [&](const double(*pts)[3], int n, const char* what) {
        for (int i = 0; i < n; ++i, at += 3) {
            for (int k = 0; k < 3; ++k) {
                const double want = pts[i][k];
                EXPECT_NEAR(as_real(w[at + k]), want, want == straight ? 0.0 : 1e-4)
                    << what << " point " << i + 1;
            }
        }
    };
    expect_points(type1, 4, "type 1");
    expect_points(type2, 2, "type 2");
    expect_points(type3, 4, "type 3");
    // The arc of type 1 as written has the closed-form centre: R from both of its ends.
    EXPECT_NEAR(std::hypot(za - 10, yab - centre_y), 50, 1e-4);
    EXPECT_NEAR(std::hypot(as_real(w[9]) - 10, as_real(w[10]) - centre_y), 50, 1e-4);
    EXPECT_NEAR(std::hypot(as_real(w[12]) - 10, as_real(w[13]) - centre_y), 50, 1e-4);

    // The echo: the processed points, straight segments shown with radius 0.
    const std::vector<std::string> lines = r.report_lines();
    EXPECT_TRUE(has_line(lines, " ISTLG=    1"));
    EXPECT_TRUE(has_line(lines, "  ZT             YT             RT"));
    EXPECT_TRUE(has_line(lines, f15(za, yab, 50)));
    EXPECT_TRUE(has_line(lines, f15(zb, yab, 0)));
    EXPECT_TRUE(has_line(lines, f15(0, 0, angle_radius)));
    EXPECT_TRUE(has_line(lines, f15(-zb, yab, 50)));
    EXPECT_TRUE(has_line(lines, "  NSTLG=    3     NSTLM=    1"));
    EXPECT_EQ(r.handoff.tendon_flag, 0);
    EXPECT_EQ(r.state.warning_flag, 0);
}

TEST(Chapter8, SegmentsOfModelFileAndSketchDataFile) {
    // NSTLG entered negative: tendon Z values are taken as given (flag 1). Two groups, the first
    // tensioned in stage 2 (IASM 30002 -> 3 and stage 2); two materials given in reverse order.
    Ch8Run r(
        "-1 2\n1 2\nover\n0 1 0\n10 2 0\n2\nover\n"
        "1 1 2 4 30002 6 1\n2 1 1 5 5 8 -1\nover\n"
        "1 -3 0.5 -2 0.5 0.25\n2 1 -0.5 2 -0.5 0\nover\n"
        "2 1 0.003 3 4 5 6 7 8 9 10 11 12\n"
        "1 0.1 0.002 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1 1.2\n");
    plain_deck(r.state);
    ASSERT_TRUE(r.read()) << r.stop.message;
    EXPECT_EQ(r.handoff.tendon_flag, 1);

    const std::vector<std::uint32_t> w = r.words();
    const std::vector<std::int32_t> head = {1, 2, 1, 2};
    ASSERT_EQ(w.size(), 4u + 6 + 1 + 14 + 10 + 24);
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(as_int(w[i]), head[i]) << i;
    const float pts[6] = {0, 1, 1.0E12f, 10, 2, 1.0E12f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(as_real(w[4 + i]), pts[i]) << i;
    EXPECT_EQ(as_int(w[10]), 2);
    const std::int32_t groups[14] = {1, 2, 4, 3, 6, 1, 2, 1, 1, 5, 5, 8, -1, 0};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(as_int(w[11 + i]), groups[i]) << "group word " << i;
    const float places[10] = {-3, 0.5f, -2, 0.5f, 0.25f, 1, -0.5f, 2, -0.5f, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(as_real(w[25 + i]), places[i]) << "placement word " << i;
    // Materials by number; Ey, sigma_k, Ryj and both Ry values (3, 4, 9, 10, 11) times 1000; the
    // strand areas (value 2) within what the chain computes with.
    for (int m = 1; m <= 2; ++m) {
        for (int j = 1; j <= 12; ++j) {
            float entered = m == 1 ? 0.1f * j : static_cast<float>(j);
            if (j == 2) entered = m == 1 ? 0.002f : 0.003f;
            const bool kpa = j == 3 || j == 4 || j == 9 || j == 10 || j == 11;
            EXPECT_FLOAT_EQ(as_real(w[35 + 12 * (m - 1) + (j - 1)]), kpa ? entered * 1000 : entered)
                << "material " << m << " value " << j;
        }
    }

    const auto rec = r.sketch_records();
    ASSERT_EQ(rec.size(), 6u);
    EXPECT_EQ(rec[0], std::vector<std::uint32_t>{1});
    EXPECT_EQ(rec[1], std::vector<std::uint32_t>{2});
    EXPECT_EQ(rec[2], std::vector<std::uint32_t>{2});
    const float sk6[8] = {0, -1, 0, 0, 10, -2, 0, 0};  // ZT, -YT, -RT (0 when straight), 0
    ASSERT_EQ(rec[3].size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(as_real(rec[3][i]), sk6[i]) << i;
    const std::int32_t sk7[10] = {1, 2, 4, 3, 6, 1, 1, 5, 5, 8};
    ASSERT_EQ(rec[4].size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(as_int(rec[4][i]), sk7[i]) << i;
    const float sk8[8] = {-3, -0.5f, -2, -0.5f, 1, 0.5f, 2, 0.5f};
    ASSERT_EQ(rec[5].size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(as_real(rec[5][i]), sk8[i]) << i;

    const std::vector<std::string> lines = r.report_lines();
    EXPECT_TRUE(has_line(lines, "  NSTLG=   -1     NSTLM=    2"));
    EXPECT_TRUE(has_line(lines, "     2"));  // NSTEL, I6
    EXPECT_TRUE(has_line(lines, "    1       -3.000        0.500       -2.000        0.500        0.250"));
    // Material 1 as entered: I3 6E12.4 / 3X 6E12.4.
    EXPECT_TRUE(
        has_line(lines, "  1  0.1000E+00  0.2000E-02  0.3000E+00  0.4000E+00  0.5000E+00  0.6000E+00"));
    EXPECT_TRUE(
        has_line(lines, "     0.7000E+00  0.8000E+00  0.9000E+00  0.1000E+01  0.1100E+01  0.1200E+01"));
    EXPECT_TRUE(has_line(lines, "  ISTLM,ATUBE,ASTEL,Ey,σk,RLEX,μ,k,ΔL,Ryj,Ry,Ry\",IFSTRAND"));
}

TEST(Chapter8, NoTendonsWritesThreeWordsAndOneRecord) {
    Ch8Run r("0 0\n");
    plain_deck(r.state);
    ASSERT_TRUE(r.read()) << r.stop.message;
    const std::vector<std::uint32_t> w = r.words();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w, (std::vector<std::uint32_t>{0, 0, 0}));
    EXPECT_EQ(r.sketch_records(), (std::vector<std::vector<std::uint32_t>>{{0}}));
}

// A deck of two arcs of R = 100 over Z -10..0..10 turns by 0.1 per element; its chord points
// half-way, at 0.1, so the angles measured from it are -0.1, 0 | 0, 0.1. Computed also when the
// chapter has no tendons.
TEST(Chapter8, ElementPlanAnglesFromTheDeckTables) {
    Ch8Run r("0 0\n");
    set_deck_model(r.state, 5, {-10, 0, 10}, {{1, 2, 100}, {2, 3, 100}});
    ASSERT_TRUE(r.read()) << r.stop.message;
    const std::span<const float> ai = element_plan_angles_i(r.state), aj = element_plan_angles_j(r.state);
    ASSERT_EQ(ai.size(), 2u);
    ASSERT_EQ(aj.size(), 2u);
    EXPECT_NEAR(ai[0], -0.1, 1e-6);
    EXPECT_NEAR(aj[0], 0.0, 1e-6);
    EXPECT_NEAR(ai[1], 0.0, 1e-6);
    EXPECT_NEAR(aj[1], 0.1, 1e-6);
    EXPECT_EQ(r.state.tendons.plan_angles.reference_element, 1);
}

// Guide points with a radius of the wrong sign, and one too large for its legs: both corrected,
// with the warning lines, and the warning flag set.
TEST(Chapter8, GuidePointWarnings) {
    const std::string tail =
        std::string("over\n1\nover\n1 1 1 1 1 1 1\nover\n1 -10 0 -9 0 0\nover\n") + kMaterial;
    {
        Ch8Run r("1 1\n1 2003\nover\n0 0 0\n10 1 -50\n20 0 0\n" + tail);
        plain_deck(r.state);
        ASSERT_TRUE(r.read()) << r.stop.message;
        const std::vector<std::string> lines = r.report_lines();
        // The warning names the guide point's data line.
        EXPECT_TRUE(has_line_starting(lines, " ???警告: 几何类型1的导线点2所对应的曲线半径符号可能反了(数据文件第"));
        EXPECT_TRUE(has_line(lines, "       原R= -50.0000     程序已将其更正. "));
        EXPECT_TRUE(has_line(lines, "       另一种可能是该导线点坐标有误. 请仔细核对确认"));
        EXPECT_EQ(r.state.warning_flag, 1);
        const std::vector<std::uint32_t> w = r.words();
        EXPECT_NEAR(as_real(w[3 + 1 + 3 + 2]), 50, 1e-4);  // the arc's radius, now positive
    }
    {
        // R = 5000 would need a tangent of 500 on legs of sqrt(101): cut to 0.98 sqrt(101), and
        // the radius to that over tan(atan 0.1), that is 98.4886.
        Ch8Run r("1 1\n1 2003\nover\n0 0 0\n10 1 5000\n20 0 0\n" + tail);
        plain_deck(r.state);
        ASSERT_TRUE(r.read()) << r.stop.message;
        const std::vector<std::string> lines = r.report_lines();
        EXPECT_TRUE(has_line_starting(lines, " ???警告: 圆弧与相邻线段重叠,所填数据可能有错,程序将调整曲线半径(数据文件第"));
        EXPECT_TRUE(has_line(
            lines, "      几何类型号:  1  导线点:  2  调整前Rij=    5000.000  调整后Rij=      98.489"));
        EXPECT_EQ(r.state.warning_flag, 1);
    }
}

// Fatal cases of the chapter: the report line that says what and where, and the stop with exit
// code 1 without the done signal.
TEST(Chapter8, FatalDataErrors) {
    struct Case {
        const char* what;
        std::string data;
        const char* message;  // a text of the report's last lines
    };
    const std::string ok_group = "over\n1\nover\n1 1 1 1 1 1 1\nover\n";
    const std::string ok_place = "1 -10 0 -9 0 0\nover\n";
    const std::vector<Case> cases = {
        {"types without materials", "2 0\n", "有钢束几何类型(NSTLG=2)而无钢筋材料类型(NSTLM=0)"},
        {"materials without types", "0 3\n", "有钢筋材料类型(NSTLM=3)而无钢束几何类型(NSTLG=0)"},
        {"too many types", "-501 1\n", " XXX错误! 几何类型数或物理类型数501太多,NSTLG不应>500 NSTLM不应>20"},
        {"too many materials", "1 21\n",
         " XXX错误! 几何类型数或物理类型数 21太多,NSTLG不应>500 NSTLM不应>20"},
        {"arc narrower than its chord", "1 1\n1 2\nover\n0 0 3\n10 0 0\n" + ok_group + ok_place + kMaterial,
         "几何类型1的转折点1--2间圆弧半径3.0000小于弦长之半5.0000"},
        {"mirror of a later type", "2 1\n1 -2\n2 2\nover\n0 0 0\n10 0 0\n" + ok_group,
         "几何类型1的NTURN=-2: 被镜像的几何类型2须在本类型之前定义"},
        {"mirror of no type", "2 1\n1 2\n2 -1000\nover\n0 0 0\n10 0 0\n" + ok_group,
         "几何类型2的NTURN=-1000: 不是合法的镜像类型号"},
        {"too many turning points", "1 1\n1 61\nover\n", " XXX错误! 几何类型  1的转折点太多.不应>60"},
        {"too many guide points", "1 1\n1 2032\nover\n", " XXX错误! 几何类型  1的导线点太多.不应>31"},
        {"too many tendon groups", "1 1\n1 2\nover\n0 0 0\n10 0 0\nover\n1001\nover\n",
         " XXX错误! 钢筋总组数NSTEL=1001太多,不应>1000"},
        {"material type out of range", "1 1\n1 2\nover\n0 0 0\n10 0 0\nover\n1\nover\n1 1 2 1 1 1 1\nover\n",
         "错误! 该值超限(不应小于1或大于1)"},
        {"group not given", "1 1\n1 2\nover\n0 0 0\n10 0 0\nover\n2\nover\n1 1 1 1 1 1 1\nover\n",
         " xxx错误! 编号为   2的钢筋张拉信息没有输入"},
        {"tensioned in the service stage",
         "1 1\n1 2\nover\n0 0 0\n10 0 0\nover\n1\nover\n1 1 1 1 10005 1 1\nover\n",
         " xxx错误! 编号为   1的钢筋张拉阶段大于或等于运营阶段号"},
        {"type of one point", "1 1\n1 1\nover\n0 0 0\nover\n1\nover\n1 1 1 1 1 1 1\nover\n",
         "编号为   1的钢筋所用几何类型1只有1个转折点, 至少应有2个"},
        {"placement not given",
         "1 1\n1 2\nover\n0 0 0\n10 0 0\n" + ok_group + "over\nover\nover\n" + kMaterial,
         " xxx错误! 编号为   1的钢筋局部坐标方位没有输入"},
        {"placement points coincide", "1 1\n1 2\nover\n0 0 0\n10 0 0\n" + ok_group + "1 3 0 3 0 0\nover\n",
         "(钢筋编号1, 几何类型1, 转折点1)"},
        {"material number out of range",
         "1 1\n1 2\nover\n0 0 0\n10 0 0\n" + ok_group + ok_place + "2 1 1 1 1 1 1 1 1 1 1 1 1\n",
         "第1个钢筋材料的编号2超出范围,应为1至1"},
        {"material given twice",
         "1 2\n1 2\nover\n0 0 0\n10 0 0\n" + ok_group + ok_place +
             "1 1 1 1 1 1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1 1 1 1 1 1\n",
         "钢筋材料编号1重复输入"},
    };
    for (const Case& c : cases) {
        Ch8Run r(c.data);
        plain_deck(r.state);
        EXPECT_FALSE(r.read()) << c.what;
        EXPECT_EQ(r.stop.exit_code, 1) << c.what;
        EXPECT_FALSE(r.stop.post_done) << c.what;
        EXPECT_TRUE(has_text(r.report_lines(), c.message)) << c.what;
    }
}

// The chapter's messages begin with their blank and their mark (" xxx错误!", " ???警告:") or their
// indent, never with a double quote: the warning of a guide point's radius sign, two guide points
// in one place past the first leg, and the groups never given their tensioning or placement.
TEST(Chapter8, NoMessageOpensWithADoubleQuote) {
    const std::string ok_group = "over\n1\nover\n1 1 1 1 1 1 1\nover\n";
    const std::string ok_place = "1 -10 0 -9 0 0\nover\n";
    const std::string tail = ok_group + ok_place + kMaterial;
    struct Case {
        const char* what;
        std::string data;
        bool completes;
        const char* message;  // the message line, as it begins
    };
    const std::vector<Case> cases = {
        {"radius of the wrong sign", "1 1\n1 2003\nover\n0 0 0\n10 1 -50\n20 0 0\n" + tail, true,
         " ???警告: 几何类型1的导线点2所对应的曲线半径符号可能反了"},
        {"guide points 2 and 3 in one place", "1 1\n1 2003\nover\n0 0 0\n10 1 0\n10 1 0\n" + tail, false,
         " xxx错误! 几何类型1的导线点2--3间距为零"},
        {"group not given", "1 1\n1 2\nover\n0 0 0\n10 0 0\nover\n2\nover\n1 1 1 1 1 1 1\nover\n", false,
         " xxx错误! 编号为   2的钢筋张拉信息没有输入"},
        {"tensioned in the service stage",
         "1 1\n1 2\nover\n0 0 0\n10 0 0\nover\n1\nover\n1 1 1 1 10005 1 1\nover\n", false,
         " xxx错误! 编号为   1的钢筋张拉阶段大于或等于运营阶段号"},
        {"placement not given", "1 1\n1 2\nover\n0 0 0\n10 0 0\n" + ok_group + "over\nover\nover\n" + kMaterial,
         false, " xxx错误! 编号为   1的钢筋局部坐标方位没有输入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ch8Run r(c.data);
        plain_deck(r.state);
        EXPECT_EQ(r.read(), c.completes) << r.stop.message;
        const std::vector<std::string> lines = r.report_lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(c.message, 0) == 0; }));
        for (const std::string& l : lines) {
            const std::size_t first = l.find_first_not_of(' ');
            EXPECT_FALSE(first != std::string::npos && l[first] == '"') << l;
        }
    }
}

// Without a deck element from Z <= 0 to Z >= 0 a tendon cannot be placed along the curved line;
// with NSTLG negative its Z values are used as given and the deck does not matter.
TEST(Chapter8, NoDeckElementAtZeroNamesTendonAndPoint) {
    const std::string body =
        std::string("1\n1 2\nover\n0 0 0\n10 0 0\nover\n1\nover\n1 1 1 1 1 1 1\nover\n") +
        "1 5 0 6 0 0\nover\n" + kMaterial;
    {
        Ch8Run r("1 " + body);
        set_deck_model(r.state, 5, {5, 10, 20}, {{1, 2, 500}, {2, 3, 500}});
        EXPECT_FALSE(r.read());
        EXPECT_EQ(r.stop.exit_code, 1);
        EXPECT_TRUE(has_text(r.report_lines(), " xxx错误! 编号为   1的钢筋转折点1: 没有跨越Z=0的桥面单元"));
    }
    {
        Ch8Run r("-1 " + body);
        set_deck_model(r.state, 5, {5, 10, 20}, {{1, 2, 500}, {2, 3, 500}});
        EXPECT_TRUE(r.read()) << r.stop.message;
    }
}

// ---- the tendon coordinate report ----------------------------------------------------------------

// A straight type from (5, 1) to (7, 2) to (8.3, 2.65); the report lines are worked by hand in
// ch8_report_lines.h.
TEST(TendonCoordinateReport, TwoMetreAndOnePointThreeSegments) {
    Ch8Run r(std::string("1 1\n1 3\nover\n5 1 0\n7 2 0\n8.3 2.65 0\nover\n1\nover\n1 1 1 1 1 1 1\nover\n") +
             "1 -10 0 -9 0 0\nover\n" + kMaterial);
    plain_deck(r.state);
    ASSERT_TRUE(r.read()) << r.stop.message;
    const std::size_t before = r.report_lines().size();
    ASSERT_TRUE(r.report_coordinates()) << r.stop.message;
    const std::vector<std::string> lines = r.report_lines();
    const std::vector<std::string>& want = varl::test::kType1CoordinateReport;
    ASSERT_EQ(lines.size(), before + want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[before + i], want[i]) << i;
}

TEST(TendonCoordinateReport, PointsOfOneType) {
    auto straight = [](std::vector<std::pair<float, float>> zy) {
        std::vector<TurningPoint> p;
        for (auto [z, y] : zy) p.push_back({z, y, kStraightTendonRadius});
        return p;
    };
    struct Case {
        const char* what;
        std::vector<TurningPoint> points;
        std::vector<double> z;  // expected z of the points, from the first turning point
    };
    const std::vector<Case> cases = {
        {"shorter than a step", straight({{3, 0}, {3.4f, 1}}), {0, 0.4}},
        {"whole steps", straight({{0, 0}, {1.5f, 0}}), {0, 0.5, 1.0, 1.5}},
        {"vertical step", straight({{0, 0}, {1, 0}, {1, 2}, {1.5f, 2}}), {0, 0.5, 1.0, 1.0, 1.5}},
        {"no points", {}, {}},
    };
    for (const Case& c : cases) {
        ReportPointsResult r = tendon_report_points(1, c.points);
        ASSERT_FALSE(r.problem) << c.what;
        ASSERT_EQ(r.points.size(), c.z.size()) << c.what;
        for (std::size_t i = 0; i < c.z.size(); ++i) EXPECT_NEAR(r.points[i].z, c.z[i], 1e-5) << c.what << i;
    }
    // The arc of radius 5 from (0, 0) to (6, 0), centre (3, -4): the points lie on the circle.
    const std::vector<TurningPoint> arc = {{0, 0, 5}, {6, 0, kStraightTendonRadius}};
    ReportPointsResult a = tendon_report_points(2, arc);
    ASSERT_FALSE(a.problem);
    ASSERT_EQ(a.points.size(), 13u);
    for (const ReportPoint& p : a.points) EXPECT_NEAR(std::hypot(p.z - 3, p.y + 4), 5, 1e-4) << p.z;

    // Capacity: 1056 m is 2112 steps of 0.5, 2113 points with the first, one more than the list
    // holds; 1055.5 m fits.
    EXPECT_TRUE(tendon_report_points(1, straight({{0, 0}, {1056.0f, 0}})).too_many);
    ReportPointsResult fits = tendon_report_points(1, straight({{0, 0}, {1055.5f, 0}}));
    EXPECT_FALSE(fits.too_many);
    EXPECT_EQ(fits.points.size(), 2112u);
    // Z running backwards.
    ReportPointsResult back = tendon_report_points(4, straight({{0, 0}, {10, 0}, {5, 0}}));
    ASSERT_TRUE(back.problem);
    EXPECT_EQ(back.problem->kind, GeometryProblem::Kind::points_not_increasing);
    EXPECT_EQ(back.problem->point, 2);
}

}  // namespace
}  // namespace varl::input
