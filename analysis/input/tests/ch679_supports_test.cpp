// Chapter 6 read in-process from a clean copy: stiffness types stored and written by their type
// number whatever the input order, the echo, the warnings, the active supports of a stage, and
// every fatal case of the chapter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/input/chapters_6_9.h"
#include "analysis/input/control.h"
#include "analysis/input/tests/ch679_fixture.h"

namespace varl::input {
namespace {

using test::as_int;
using test::as_real;
using test::ChapterRun;

void set_counts(RunState& state, int nsupt, int nsupp) {
    ControlData& c = state.control;
    c = ControlData{};
    c.nsupt = nsupt;
    c.nsupp = nsupp;
    c.npoin = 5;
    c.nstage = 4;
}

// Three types given in the order 3, 2, 1: type 3 has K55 = 2.0 and |ex| = 1.0 exactly; type 2 has
// only zero stiffnesses and ex = 1.5; type 1 has K11 = K22 = 1.0E8 and no ex. Five supports: two
// are never installed (IRMV = IASM; IASM > NSTAGE).
const std::string kChapter =
    "over\n"
    "3 0 0 0 0 2.0 0 0 0 0 -1.0\n"
    "2 0 0 0 0 0 0 0 0 0 1.5\n"
    "1 1.0E8 1.0E8 0 0 0 0 0 0 0\n"
    "over\n"
    "1 1 1 3 1\n"
    "2 5 2 2 2\n"
    "3 3 5 6 3\n"
    "4 4 2 10000 3\n"
    "5 2 1 4 2\n"
    "over\n";

TEST(Chapter6Supports, TypesAreKeptAndWrittenByTheirNumber) {
    ChapterRun run(kChapter);
    set_counts(run.state, 3, 5);
    ASSERT_TRUE(run.read(read_chapter6_supports)) << run.stop.message;

    const std::vector<std::uint32_t> w = run.words();
    ASSERT_EQ(w.size(), 3u * 10u + 5u * 4u);
    // Type 1, type 2, type 3: ten reals each, the type number not written.
    const float want_types[3][10] = {
        {1.0E8f, 1.0E8f, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 1.5f},
        {0, 0, 0, 0, 2.0f, 0, 0, 0, 0, -1.0f},
    };
    for (int t = 0; t < 3; ++t) {
        for (int k = 0; k < 10; ++k) EXPECT_EQ(as_real(w[10 * t + k]), want_types[t][k]) << t << " " << k;
    }
    const std::int32_t want_table[] = {1, 1, 3, 1, 5, 2, 2, 2, 3, 5, 6, 3, 4, 2, 10000, 3, 2, 1, 4, 2};
    for (int k = 0; k < 20; ++k) EXPECT_EQ(as_int(w[30 + k]), want_table[k]) << k;

    // Active supports as (node, kind): type 1 springs in K11 (kind 2), type 3 in K55 (kind 3),
    // type 2 in neither (kind 1).
    using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;
    const SupportTables& t = run.state.supports;
    EXPECT_EQ(list_active_supports(t, 1), (Pairs{{1, 2}, {2, 1}}));
    EXPECT_EQ(list_active_supports(t, 2), (Pairs{{1, 2}, {4, 3}, {2, 1}}));
    EXPECT_EQ(list_active_supports(t, 3), (Pairs{{4, 3}, {2, 1}}));
    EXPECT_EQ(list_active_supports(t, 4), (Pairs{{4, 3}}));
}

TEST(Chapter6Supports, EchoAndWarnings) {
    ChapterRun run(kChapter);
    set_counts(run.state, 3, 5);
    ASSERT_TRUE(run.read(read_chapter6_supports)) << run.stop.message;
    const std::vector<std::string> lines = run.report_lines();
    const std::vector<std::string> want_head = {"", " 6.1 支座刚度", "  ISUPT", " K11,K22,K33,K44,K55",
                                                " K66 K77 K88 K99 ex"};
    ASSERT_GE(lines.size(), 20u);
    for (std::size_t i = 0; i < want_head.size(); ++i) EXPECT_EQ(lines[i], want_head[i]);
    const std::vector<std::string> want_types = {
        "    3",
        "  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.2000E+01",
        "  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00 -0.1000E+01",  // |ex| = 1.0: no warning
        // |ex| = 1.5: told by its range at its line before the echo.
        " ???警告:  6.1 支座类型2的支座偏心距ex=1.5(m)不在常见范围-1至1之内: 小数点是否错位(应为0.15?); 偏心以米计(数据文件第3行)",
        "    2",
        "  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00",
        "  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.1500E+01",
        "    1",
        "  0.1000E+09  0.1000E+09  0.0000E+00  0.0000E+00  0.0000E+00",
        "  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00",  // no ex: 0.0
        " 6.2 支座安装信息",
        " ISUPP    IPOIN    IASM     IRMV     ISUPT   IAUTO",
    };
    for (std::size_t i = 0; i < want_types.size(); ++i) EXPECT_EQ(lines[5 + i], want_types[i]) << i;
    int never = 0;
    for (const std::string& l : lines)
        never += l.rfind(" ???警告: 该支座从未安装 (IASM > NSTAGE 或 IRMV <= IASM", 0) == 0;  // then the support
    EXPECT_EQ(never, 2);  // supports 2 (IRMV = IASM) and 3 (IASM > NSTAGE)
    EXPECT_EQ(run.state.warning_flag, 1);
}

TEST(Chapter6Supports, FatalCases) {
    struct Case {
        const char* name;
        std::string clean;
        const char* message;
    };
    const std::string table = "over\n1 1 1 3 1\n2 2 1 3 2\nover\n";
    const Case cases[] = {
        {"too few values", "1 1 2 3 4 5 6 7 8\n2 0 0 0 0 0 0 0 0 0\n" + table, " xxx错误! 支座刚度数据不足(6.1每行至少10个数: ISUPT K11 ... K99)(数据文件第1行)."},
        {"type 0", "0 1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0 0\n" + table,
         " xxx错误! 支座刚度类型号ISUPT=0不在1至2之间(数据文件第1行)"},
        {"type above NSUPT", "1 1 0 0 0 0 0 0 0 0\n3 0 0 0 0 0 0 0 0 0\n" + table,
         " xxx错误! 支座刚度类型号ISUPT=3不在1至2之间(数据文件第2行)"},
        {"type repeated (type 2 missing)", "1 1 0 0 0 0 0 0 0 0\n1 0 0 0 0 0 0 0 0 0\n" + table,
         " xxx错误! 支座刚度类型号ISUPT=1重复输入(数据文件第2行)"},
        {"support type above NSUPT", "1 1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0 0\nover\n1 1 1 3 3\nover\n",
         // The value 3 on the fixture's fourth line (1 1 1 3 3).
         " xxxxxxx错误! 该值超限(不应小于1或大于2), 值为3(数据文件第4行)"},
    };
    for (const Case& c : cases) {
        ChapterRun run(c.clean);
        set_counts(run.state, 2, 2);
        EXPECT_FALSE(run.read(read_chapter6_supports)) << c.name;
        EXPECT_EQ(run.stop.exit_code, 1) << c.name;
        EXPECT_FALSE(run.stop.post_done) << c.name;
        const std::vector<std::string> lines = run.report_lines();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), c.message) << c.name;
    }
}

}  // namespace
}  // namespace varl::input
