// The service tables of the section-check report against gfortran writing the same values in the
// report's statements (service_tables.f90): the three combinations with a section not checked,
// five tendons on two lines, ratios at and a step beyond the wire and bar limits; then the
// long-term combination alone (flags 0, 1, 0: no principal, stirrup or tendon table). And the
// service records of CheckFigureFile. The same for the former code's tables (range_tables.f90).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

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
    d.input.check_stages = {4};  // the service stage alone
    d.input.stage_pairs = {{{1, 0, 2, 0}, {2, 1, 2, 0}, {3, 0, 2, 0}}};
    d.points.service = std::vector<files::CheckPointGeometry>(3);
    // Strand, threaded (cold-drawn) bar, HRB400 (kind 3).
    d.input.tendon_materials = {{1, 195, 1860, 1260, 390}, {2, 200, 930, 770, 400}, {3, 200, 400, 330, 330}};
    return d;
}

// The report's service tables of `s` (UTF-8) and the records of CheckFigureFile they write, as
// 4-byte words.
struct Written {
    std::string report;
    std::vector<std::vector<std::uint32_t>> figure;
    bool skipped = false;
};
Written write_tables(const TempDir& dir, const checks::CheckData& d, const checks::ServiceChecks& s,
                     const checks::StressLimitEdition& e) {
    Written out;
    {
        TextFile f(dir / "report.out", OpenMode::CreateNew);
        RecordFile fig(dir / "fig.035", OpenMode::CreateNew);
        program::ReportWriter w(f);
        out.skipped = checks::write_service_tables(w, fig, d, s, e);
        f.close();
        fig.close();
    }
    out.report = gbk_to_utf8(read_file(dir / "report.out"));
    out.figure = file_records(dir / "fig.035");
    return out;
}

void expect_same_lines(const std::string& got, const std::string& want) {
    const std::vector<std::string> got_lines = split_lines(got), want_lines = split_lines(want);
    ASSERT_EQ(got_lines.size(), want_lines.size()) << got;
    for (std::size_t k = 0; k < got_lines.size(); ++k) EXPECT_EQ(got_lines[k], want_lines[k]) << "line " << k + 1;
}

std::vector<float> reals_of(const std::vector<std::uint32_t>& record) {
    std::vector<float> v(record.size());
    std::memcpy(v.data(), record.data(), 4 * record.size());
    return v;
}

ServicePointChecks point(CheckedValue top, CheckedValue bottom, CheckedValue principal) {
    ServicePointChecks p;
    p.edges = {top, bottom};
    p.principal = principal;
    return p;
}

// The three combinations formed over three sections, the first not checked; no values yet.
checks::ServiceChecks three_formed(checks::ServiceCheckForm form, const std::array<std::int32_t, 4>& flags) {
    checks::ServiceChecks s;
    s.form = form;
    s.flags = flags;
    s.checked = {false, true, true};
    s.combinations.resize(3);
    for (int c = 0; c < 3; ++c) {
        s.combinations[c].combination = static_cast<ServiceCombination>(c + 1);
        s.combinations[c].flag = 1;
        s.combinations[c].points.resize(3);
    }
    return s;
}

checks::ServiceChecks all_three() {
    checks::ServiceChecks s = three_formed(checks::ServiceCheckForm::CrackAndCompression, {1, 1, 1, 1});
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
    for (const checks::ServiceChecks& s : {all_three(), long_term_alone()}) {
        const Written w = write_tables(dir, d, s, checks::highway_2004_limits());
        if (!report.empty()) report += "==\n";
        report += w.report;
        for (const auto& r : w.figure) {
            const std::vector<float> v = reals_of(r);
            ASSERT_EQ(v.size(), 2u);
            figure.push_back({v[0], v[1]});
        }
        EXPECT_TRUE(w.skipped);  // section 1 was not checked
    }
    expect_same_lines(report, fortran_output(dir.dir(), read_file(source_file("analysis/checks/tests/service_tables.f90"))));
    // Per combination formed, per service check section: 0, 0 for the one not checked.
    const std::vector<std::array<float, 2>> records = {
        {0, 0}, {1.25f, -0.5f},    {2.5f, 0.75f}, {0, 0}, {0.5f, 1.0f}, {-0.25f, 2.0f},
        {0, 0}, {12.345f, 16.21f}, {3.0f, 4.5f},  {0, 0}, {0.5f, 1.0f}, {-0.25f, 2.0f},
    };
    EXPECT_EQ(figure, records);
}

// Edges (top max, top min, bottom max, bottom min) with their marks; the limits of combination I
// (14.0 = 0.5 · 28.0) or II, III (16.8), and 0 for the minima.
ServicePointChecks range_point(int comb, std::array<float, 4> v, std::array<char, 4> m, CheckedValue compression,
                         CheckedValue tension, float spacing) {
    const float limit = comb == 1 ? 14.0f : 16.8f;
    ServicePointChecks p;
    for (std::size_t k = 0; k < 4; ++k) p.edge_range[k] = {v[k], m[k], k % 2 == 0 ? limit : 0.0f};
    p.principal_range = {tension, compression};
    p.stirrup_spacing = spacing;
    return p;
}

checks::ServiceChecks three_combinations() {
    checks::ServiceChecks s = three_formed(checks::ServiceCheckForm::Range, {1, 1, 1, 0});
    auto& p1 = s.combinations[0].points;
    p1[1] = range_point(1, {12.5f, 0.5f, 14.0f, -0.01f}, {' ', ' ', ' ', '*'}, {16.8f, ' ', 16.8f}, {-2.09f, '*', -2.08f}, 1.25f);
    p1[2] = range_point(1, {14.01f, 1.0f, 3.0f, 2.0f}, {'*', ' ', ' ', ' '}, {16.81f, '*', 16.8f}, {-2.08f, ' ', -2.08f}, 0.123f);
    auto& p2 = s.combinations[1].points;
    p2[1] = range_point(2, {16.8f, -0.5f, 9.0f, 1.5f}, {' ', '*', ' ', ' '}, {18.2f, ' ', 18.2f}, {-2.34f, ' ', -2.34f}, 0.25f);
    p2[2] = range_point(2, {15.0f, 0.25f, 16.81f, 0.0f}, {' ', ' ', '*', ' '}, {3.0f, ' ', 18.2f}, {-2.35f, '*', -2.34f}, 0.2f);
    auto& p3 = s.combinations[2].points;
    p3[1] = range_point(3, {10.0f, 9.5f, 8.0f, 7.5f}, {' ', ' ', ' ', ' '}, {18.21f, '*', 18.2f}, {-1.0f, ' ', -2.34f}, 0.05f);
    p3[2] = range_point(3, {11.0f, 10.5f, 12.0f, 11.5f}, {' ', ' ', ' ', ' '}, {4.0f, ' ', 18.2f}, {-0.5f, ' ', -2.34f}, 0.25f);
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

// The values of `s` as range_tables.f90 reads them (Rab 28.0, Rlb 2.60: grade 40).
std::string range_input(const checks::CheckData& d, const checks::ServiceChecks& s) {
    std::string in = "28.0 2.6 " + std::to_string(s.combinations.size()) + " 4\n";
    char buf[128];
    for (const checks::ServiceCombinationChecks& c : s.combinations) {
        std::vector<std::size_t> at;
        for (std::size_t j = 0; j < c.points.size(); ++j)
            if (c.points[j]) at.push_back(j);
        in += std::to_string(static_cast<int>(c.combination)) + " " + std::to_string(at.size()) + "\n";
        auto head = [&](std::size_t j) {
            const files::CheckPair& p = d.pair(0, j);
            return std::to_string(p.ielem) + (p.inode == 0 ? " i" : " j");
        };
        for (std::size_t j : at) {
            const auto& e = c.points[j]->edge_range;
            std::snprintf(buf, sizeof buf, " %.9g %.9g %.9g %.9g\n", e[0].value, e[1].value, e[2].value, e[3].value);
            in += head(j) + buf;
        }
        for (std::size_t j : at) {
            const checks::PrincipalRange& p = c.points[j]->principal_range;
            std::snprintf(buf, sizeof buf, " %.9g %.9g\n", p.compression.value, p.tension.value);
            in += head(j) + buf;
        }
        for (std::size_t j : at) {
            std::snprintf(buf, sizeof buf, " %.9g\n", c.points[j]->stirrup_spacing);
            in += head(j) + buf;
        }
        for (std::size_t j : at) {
            in += head(j) + " " + std::to_string(c.points[j]->tendons.size());
            for (const checks::TendonStress& t : c.points[j]->tendons) {
                std::snprintf(buf, sizeof buf, " %d %.9g %d", t.number, t.ratio,
                              d.input.tendon_materials[static_cast<std::size_t>(t.steel - 1)].ifstrand);
                in += buf;
            }
            in += "\n";
        }
    }
    return in;
}

TEST(ServiceReport, FormerCodeStatementsAsGfortranWritesThemAndFourRealsPerFigureRecord) {
    // Load combinations I, II and III with a section not checked: combination II's and III's rows
    // without the tensile column and two count lines, a stirrup spacing of 1.25 printed as 1.000,
    // five tendons on two lines with ratios at and a step beyond the wire and cold-drawn bar
    // limits (0.85 in II and III, as the heading states), a HRB400 tendon held to the wire limit.
    TempDir dir;
    const checks::CheckData d = service_data();
    const checks::ServiceChecks s = three_combinations();
    const Written w = write_tables(dir, d, s, checks::highway_1985_limits());
    EXPECT_TRUE(w.skipped);
    expect_same_lines(w.report, fortran_output(dir.dir(), read_file(source_file("analysis/checks/tests/range_tables.f90")),
                                               range_input(d, s)));
    const std::vector<std::vector<float>> values = {
        {0, 0, 0, 0}, {12.5f, 0.5f, 14.0f, -0.01f}, {14.01f, 1.0f, 3.0f, 2.0f},
        {0, 0, 0, 0}, {16.8f, -0.5f, 9.0f, 1.5f},   {15.0f, 0.25f, 16.81f, 0.0f},
        {0, 0, 0, 0}, {10.0f, 9.5f, 8.0f, 7.5f},    {11.0f, 10.5f, 12.0f, 11.5f},
    };
    ASSERT_EQ(w.figure.size(), values.size());
    for (std::size_t r = 0; r < values.size(); ++r) EXPECT_EQ(reals_of(w.figure[r]), values[r]) << r;
}

}  // namespace
}  // namespace varl::testing
