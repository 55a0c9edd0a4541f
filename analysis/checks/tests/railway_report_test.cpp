// The railway report against gfortran: railway_report_oracle.f90 writes the report of a small run
// from the report's layout (its statements, counts and extremes); the writer, given the same
// records, must write the same bytes. The run: one construction stage (stage 3) of two sections,
// the second not checked; the service stage of three sections, the second not checked; both
// combinations; torsion asked for; a bending factor of a compression zone beyond 0.4 h0 (−1.5,
// unmarked by the check: the report marks it, warns and counts it); a stirrup spacing of 1.5 m
// printed as it is; tendons at the ratio 0.6 and at their allowed range (not marked), at 0.61 and
// beyond their range (marked), three of them on two lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/checks/railway_report.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::checks {
namespace {

using testing::TempDir;

CheckData run_data() {
    CheckData d;
    d.input.check_stages = {3, 9};
    d.input.pair_counts = {2, 3};
    d.input.stage_pairs = {{{1, 0}, {2, 1}}, {{1, 0}, {2, 1}, {3, 0}}};
    return d;
}

ConstructionStages construction() {
    ConstructionRecord checked;
    checked.checked = true;
    checked.top = 12.3456f;
    checked.bottom = -2.5f;
    checked.marks = {' ', '*'};
    return {1, [checked](std::size_t) { return std::vector<ConstructionRecord>{checked, ConstructionRecord{}}; }};
}

CheckedValue v(float value, char mark) {
    return {value, mark, 0};
}

RailwayServiceResults service() {
    RailwayPointRecords first;
    first.edges = {v(10.5f, ' '), v(2.25f, ' '), v(17.0f, '*'), v(-0.5f, '*'), v(3.2f, ' ')};
    first.stirrup_spacing = 0.15f;
    first.crack = {v(1.35f, ' '), v(1.1f, '*')};
    first.principal = {v(-0.8f, ' '), v(12.5f, ' ')};
    first.strength = {v(2.35f, ' '), StrengthCase::Bending};
    first.torsion_stirrups = 0.123f;
    first.torsion_bars = 0.456f;
    first.tendons = {{5, 0.55f, 120.5f, 150.0f}};
    RailwayPointRecords third;
    third.edges = {v(8.0f, ' '), v(1.0f, ' '), v(12.0f, ' '), v(0.75f, ' '), v(6.0f, '*')};
    third.stirrup_spacing = 1.5f;
    third.crack = {v(100.0f, ' '), v(2.5f, ' ')};
    third.principal = {v(-3.5f, '*'), v(21.0f, '*')};
    third.strength = {v(-1.5f, ' '), StrengthCase::Bending};
    third.torsion_stirrups = third.torsion_bars = 1.0f;
    third.tendons = {{1, 0.6f, 140.0f, 140.0f}, {2, 0.61f, 30.0f, 80.0f}, {3, 0.4f, 95.25f, 80.0f}};

    RailwayServiceResults r;
    r.checked = {true, false, true};
    r.torsion_table = true;
    r.combinations.push_back({RailwayCombination::Main, {first, std::nullopt, third}});
    first.stirrup_spacing = 0.17f;
    third.strength = {v(1.7f, '*'), StrengthCase::CompressionLargeEccentricity};
    r.combinations.push_back({RailwayCombination::MainAndAdditional, {first, std::nullopt, third}});
    return r;
}

TEST(RailwayReport, EveryLineAsGfortranWritesIt) {
    TempDir dir;
    {
        TextFile f(dir / "varl-chk.out", OpenMode::CreateNew);
        program::ReportWriter w(f);
        write_check_report_head(w, gbk("原始数据文件名: /data/rail.dat"), railway_report_texts());
        write_railway_report(w, run_data(), construction(), service());
        f.close();
    }
    const std::string ours = testing::read_file(dir / "varl-chk.out");
    TempDir oracle_dir;
    const std::string source =
        testing::read_file(testing::source_file("analysis/checks/tests/railway_report_oracle.f90"));
    const std::string theirs = testing::fortran_output(oracle_dir.dir(), gbk(source));
    const std::vector<std::string> a = testing::split_lines(gbk_to_utf8(ours));
    const std::vector<std::string> b = testing::split_lines(gbk_to_utf8(theirs));
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
    EXPECT_EQ(a.size(), b.size());
    EXPECT_EQ(ours, theirs);
}

TEST(RailwayReport, OnlyTheAdditionalLoadsAndNoSectionChecked) {
    // F(1) = 0: only the 主力 + 附加力 group, with 0.55 in its §6.3.11 line; no section checked: the
    // minima print their start 10.00, the maxima 0.00, the smallest factors 100.00, and the closing
    // list names the three service sections (I5 and the node letter each, on one line).
    TempDir dir;
    RailwayServiceResults r;
    r.checked = {false, false, false};
    r.combinations.push_back(
        {RailwayCombination::MainAndAdditional, {std::nullopt, std::nullopt, std::nullopt}});
    {
        TextFile f(dir / "varl-chk.out", OpenMode::CreateNew);
        program::ReportWriter w(f);
        write_railway_report(w, run_data(), construction(), r);
        f.close();
    }
    const std::vector<std::string> lines =
        testing::split_lines(gbk_to_utf8(testing::read_file(dir / "varl-chk.out")));
    const auto count = [&](const std::string& text) { return std::count(lines.begin(), lines.end(), text); };
    EXPECT_EQ(count("             +++++++++++++ 荷载组合: 主力 + 附加力 +++++++++++++"), 1);
    EXPECT_EQ(count("             +++++++++++++ 荷载组合: 主力 ++++++++++++++"), 0);
    EXPECT_EQ(count("             --- 最大压应力 σc≤0.55fc (MPa) 且不容许出现拉应力"), 1);
    EXPECT_EQ(count("   上缘最小应力=     10.00"), 1);
    EXPECT_EQ(count("   下缘最小应力=     10.00"), 1);
    EXPECT_EQ(count("   上缘最大应力=      0.00"), 1);
    EXPECT_EQ(count("   上缘抗裂安全系数最小值=100.00"), 1);
    EXPECT_EQ(count("             正截面强度最小比值(承载能力/内力绝对值)=100.00"), 1);
    EXPECT_EQ(count("    1i    2j    3i"), 1);
}

}  // namespace
}  // namespace varl::checks
