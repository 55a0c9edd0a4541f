// The service tables of the section-check report against gfortran writing the same values in the
// report's statements (service_tables.f90): the three combinations with a section not checked,
// five tendons on two lines, ratios at and a step beyond the wire and bar limits; then the
// long-term combination alone (flags 0, 1, 0: no principal, stirrup or tendon table). And the
// service records of CheckFigureFile.
#include <gtest/gtest.h>

#include "analysis/checks/service_report.h"
#include "analysis/files/check_figure_file.h"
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
    d.input.tendon_materials = {{1, 195, 1860, 1260, 390}, {2, 200, 930, 770, 400}};  // strand, threaded bar
    return d;
}

ServicePointChecks point(CheckedValue top, CheckedValue bottom, CheckedValue principal) {
    ServicePointChecks p;
    p.edges = {top, bottom};
    p.principal = principal;
    return p;
}

checks::ServiceChecks all_three() {
    checks::ServiceChecks s;
    s.flags = {1, 1, 1, 1};
    s.checked = {false, true, true};
    s.combinations.resize(3);
    for (int c = 0; c < 3; ++c) {
        s.combinations[c].combination = static_cast<ServiceCombination>(c + 1);
        s.combinations[c].flag = 1;
        s.combinations[c].points.resize(3);
    }
    auto& p1 = s.combinations[0].points;
    p1[1] = point({1.25f, ' ', 0}, {-0.5f, '*', 0}, {-1.2f, '*', -1.06f});
    p1[2] = point({2.5f, ' ', 0}, {0.75f, ' ', 0}, {-0.3f, ' ', -1.06f});
    auto& p2 = s.combinations[1].points;
    p2[1] = point({0.5f, ' ', 0}, {1.0f, ' ', 0}, {3.0f, ' ', 19.44f});
    p2[2] = point({-0.25f, '*', 0}, {2.0f, ' ', 0}, {4.0f, ' ', 19.44f});
    auto& p3 = s.combinations[2].points;
    p3[1] = point({12.345f, ' ', 16.2f}, {16.21f, '*', 16.2f}, {5.0f, ' ', 19.44f});
    p3[1]->stirrup_spacing = 0.123f;
    p3[1]->tendons = {{1, 1, 0.65f}, {2, 1, 0.651f}, {3, 2, 0.79f}, {4, 2, 0.81f}, {5, 1, 0.3f}};
    p3[2] = point({3.0f, ' ', 16.2f}, {4.5f, ' ', 16.2f}, {4.0f, ' ', 19.44f});
    p3[2]->stirrup_spacing = 0.25f;
    p3[2]->tendons = {{6, 1, 0.6f}};
    return s;
}

checks::ServiceChecks long_term_alone() {
    checks::ServiceChecks s = all_three();
    s.flags = {0, 1, 0, 1};
    s.combinations = {s.combinations[1]};
    return s;
}

TEST(ServiceReport, TheStatementsAsGfortranWritesThemAndTheFigureRecords) {
    TempDir dir;
    const checks::CheckData d = service_data();
    std::string report;
    std::vector<std::array<float, 2>> figure;
    bool skipped = false;
    for (const checks::ServiceChecks& s : {all_three(), long_term_alone()}) {
        {
            TextFile f(dir / "report.out", OpenMode::CreateNew);
            RecordFile fig(dir / "fig.035", OpenMode::CreateNew);
            program::ReportWriter w(f);
            skipped = checks::write_service_tables(w, fig, d, s, checks::highway_2004_limits());
            f.close();
            fig.close();
        }
        if (!report.empty()) report += "==\n";
        report += gbk_to_utf8(read_file(dir / "report.out"));
        const std::vector<std::array<float, 2>> r = files::read_check_figure_file(dir / "fig.035");
        figure.insert(figure.end(), r.begin(), r.end());
        EXPECT_TRUE(skipped);  // section 1 was not checked
    }
    const std::string want = fortran_output(dir.dir(), read_file(source_file("analysis/checks/tests/service_tables.f90")));
    const std::vector<std::string> got_lines = split_lines(report), want_lines = split_lines(want);
    ASSERT_EQ(got_lines.size(), want_lines.size()) << report;
    for (std::size_t k = 0; k < got_lines.size(); ++k) EXPECT_EQ(got_lines[k], want_lines[k]) << "line " << k + 1;
    // Per combination formed, per service check section: 0, 0 for the one not checked.
    const std::vector<std::array<float, 2>> records = {
        {0, 0}, {1.25f, -0.5f},    {2.5f, 0.75f}, {0, 0}, {0.5f, 1.0f}, {-0.25f, 2.0f},
        {0, 0}, {12.345f, 16.21f}, {3.0f, 4.5f},  {0, 0}, {0.5f, 1.0f}, {-0.25f, 2.0f},
    };
    EXPECT_EQ(figure, records);
}

}  // namespace
}  // namespace varl::testing
