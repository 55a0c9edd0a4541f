// The former highway code's service tables of the section-check report against gfortran writing
// the same values in the report's statements (range_tables.f90): load combinations I, II and III
// with a section not checked, combination II's and III's rows without the tensile column and two
// count lines, a stirrup spacing of 1.25 printed as 1.000, five tendons on two lines with ratios
// at and a step beyond the wire and cold-drawn bar limits (0.85 in II and III, as the heading
// states), a HRB400 tendon held to the wire limit; and CheckFigureFile's service records of four
// reals, zeros for the section not checked.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/checks/service_report.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

using checks::CheckedValue;
using checks::ServiceCombination;
using checks::ServicePointChecks;

checks::CheckData service_data() {
    checks::CheckData d;
    d.input.stage_pairs = {{{1, 0, 2, 0}, {2, 1, 2, 0}, {3, 0, 2, 0}}};
    d.points = {std::vector<files::CheckPointGeometry>(3)};
    // Strand, cold-drawn bar (kind 2), HRB400 (kind 3).
    d.input.tendon_materials = {{1, 195, 1860, 1260, 390}, {2, 200, 750, 600, 400}, {3, 200, 400, 330, 330}};
    return d;
}

// Edges (top max, top min, bottom max, bottom min) with their marks; the limits of combination I
// (14.0 = 0.5 · 28.0) or II, III (16.8), and 0 for the minima.
ServicePointChecks point(int comb, std::array<float, 4> v, std::array<char, 4> m, CheckedValue compression,
                         CheckedValue tension, float spacing) {
    const float limit = comb == 1 ? 14.0f : 16.8f;
    ServicePointChecks p;
    for (std::size_t k = 0; k < 4; ++k) p.edge_range[k] = {v[k], m[k], k % 2 == 0 ? limit : 0.0f};
    p.principal_range = {tension, compression};
    p.stirrup_spacing = spacing;
    return p;
}

checks::ServiceChecks three_combinations() {
    checks::ServiceChecks s;
    s.form = checks::ServiceCheckForm::Range;
    s.flags = {1, 1, 1, 0};
    s.checked = {false, true, true};
    s.combinations.resize(3);
    for (int c = 0; c < 3; ++c) {
        s.combinations[c].combination = static_cast<ServiceCombination>(c + 1);
        s.combinations[c].flag = 1;
        s.combinations[c].points.resize(3);
    }
    auto& p1 = s.combinations[0].points;
    p1[1] = point(1, {12.5f, 0.5f, 14.0f, -0.01f}, {' ', ' ', ' ', '*'}, {16.8f, ' ', 16.8f}, {-2.09f, '*', -2.08f}, 1.25f);
    p1[2] = point(1, {14.01f, 1.0f, 3.0f, 2.0f}, {'*', ' ', ' ', ' '}, {16.81f, '*', 16.8f}, {-2.08f, ' ', -2.08f}, 0.123f);
    auto& p2 = s.combinations[1].points;
    p2[1] = point(2, {16.8f, -0.5f, 9.0f, 1.5f}, {' ', '*', ' ', ' '}, {18.2f, ' ', 18.2f}, {-2.34f, ' ', -2.34f}, 0.25f);
    p2[2] = point(2, {15.0f, 0.25f, 16.81f, 0.0f}, {' ', ' ', '*', ' '}, {3.0f, ' ', 18.2f}, {-2.35f, '*', -2.34f}, 0.2f);
    auto& p3 = s.combinations[2].points;
    p3[1] = point(3, {10.0f, 9.5f, 8.0f, 7.5f}, {' ', ' ', ' ', ' '}, {18.21f, '*', 18.2f}, {-1.0f, ' ', -2.34f}, 0.05f);
    p3[2] = point(3, {11.0f, 10.5f, 12.0f, 11.5f}, {' ', ' ', ' ', ' '}, {4.0f, ' ', 18.2f}, {-0.5f, ' ', -2.34f}, 0.25f);
    const std::array<std::array<float, 5>, 3> five = {{{0.65f, 0.651f, 0.80f, 0.801f, 0.65f},
                                                       {0.70f, 0.701f, 0.85f, 0.851f, 0.70f},
                                                       {0.70f, 0.701f, 0.85f, 0.851f, 0.70f}}};
    const std::array<float, 3> one = {0.66f, 0.69f, 0.71f};
    for (std::size_t c = 0; c < 3; ++c) {
        auto& p = s.combinations[c].points;
        p[1]->tendons = {{1, 1, five[c][0]}, {2, 1, five[c][1]}, {3, 2, five[c][2]}, {4, 2, five[c][3]}, {5, 3, five[c][4]}};
        p[2]->tendons = {{6, 3, one[c]}};
    }
    return s;
}

TEST(RangeReport, TheStatementsAsGfortranWritesThemAndFourRealsPerFigureRecord) {
    TempDir dir;
    const checks::CheckData d = service_data();
    {
        TextFile f(dir / "report.out", OpenMode::CreateNew);
        RecordFile fig(dir / "fig.035", OpenMode::CreateNew);
        program::ReportWriter w(f);
        EXPECT_TRUE(checks::write_service_tables(w, fig, d, three_combinations(), checks::highway_1985_limits()));
        f.close();
        fig.close();
    }
    const std::string report = gbk_to_utf8(read_file(dir / "report.out"));
    const std::string want = fortran_output(dir.dir(), read_file(source_file("analysis/checks/tests/range_tables.f90")));
    const std::vector<std::string> got_lines = split_lines(report), want_lines = split_lines(want);
    ASSERT_EQ(got_lines.size(), want_lines.size()) << report;
    for (std::size_t k = 0; k < got_lines.size(); ++k) EXPECT_EQ(got_lines[k], want_lines[k]) << "line " << k + 1;

    const std::vector<std::vector<std::uint32_t>> records = file_records(dir / "fig.035");
    ASSERT_EQ(records.size(), 9u);
    const std::array<std::array<float, 4>, 9> values = {{
        {0, 0, 0, 0}, {12.5f, 0.5f, 14.0f, -0.01f}, {14.01f, 1.0f, 3.0f, 2.0f},
        {0, 0, 0, 0}, {16.8f, -0.5f, 9.0f, 1.5f},   {15.0f, 0.25f, 16.81f, 0.0f},
        {0, 0, 0, 0}, {10.0f, 9.5f, 8.0f, 7.5f},    {11.0f, 10.5f, 12.0f, 11.5f},
    }};
    for (std::size_t r = 0; r < records.size(); ++r) {
        ASSERT_EQ(records[r].size(), 4u) << r;
        for (std::size_t k = 0; k < 4; ++k) {
            float v;
            std::memcpy(&v, &records[r][k], 4);
            EXPECT_EQ(v, values[r][k]) << r << ' ' << k;
        }
    }
}

}  // namespace
}  // namespace varl::testing
