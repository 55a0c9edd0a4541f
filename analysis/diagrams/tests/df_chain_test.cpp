// varl-df after varl-in and varl-dd: the bending moment of a two-span beam under its self weight
// against the closed form, the forces with the primary prestress against StageFigureFile decoded
// from its layout, and every template and example drawn with finite numbers only.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "analysis/diagrams/tests/drawing_records.h"
#include "analysis/testing/support.h"

namespace varl::diagrams {
namespace {

using namespace varl::testing;

// The chain varl-in, varl-dd (no influence surfaces), varl-df with the answers `df` for varl-df.
std::vector<RunResult> draw(const TempProject& p, const std::string& data_gbk, const std::string& df) {
    write_file(p.data_file(), data_gbk);
    return run_chain(p, {{bin_program("varl-in"), ""},
                         {bin_program("varl-dd"), "influence = no\n"},
                         {bin_program("varl-df"), df}});
}

// Two equal spans L = 30 m under the self weight q = 26 kN/m3 x 1.6 m2 = 41.6 kN/m: the moment over
// the middle support is -q L^2 / 8 = -4680 kN m (the three-moment equation), the largest value in
// magnitude of the Mx layer of the force drawing.
TEST(DeadLoadChain, TwoSpanMomentOverTheMiddleSupport) {
    TempProject p;
    const auto runs = draw(p, read_file(source_file("analysis/diagrams/tests/two_spans.dat")), "");
    ASSERT_EQ(runs.size(), 3u);
    ASSERT_EQ(runs.back().exit_code, 0) << runs.back().out << runs.back().err;
    const double q = 26.0 * 1.6, L = 30.0, support = -q * L * L / 8;
    double extreme = 0;
    for (const auto& r : test::decode_drawing(p.path("GRAPH/DF001.bgf")))
        if (r.layer == 4 && r.code == 14 && std::fabs(r.fields[5]) > std::fabs(extreme))
            extreme = r.fields[5];
    EXPECT_NEAR(extreme, support, 0.005 * std::fabs(support));
}

// The values of StageFigureFile's force records of each element, "with" or "without" the primary
// prestress, as stage_files_oracle.py decodes them: per element its 14 values.
std::map<int, std::vector<double>> force_records(const TempProject& p, int stage, int npoin, int nelem,
                                                 const std::string& which) {
    const std::string out = python_output("analysis/files/tests/stage_files_oracle.py",
                                          "figure " + shell_quoted(p.temp("sta-figc.017")) + " " +
                                              std::to_string(npoin) + " " + std::to_string(nelem));
    std::map<int, std::vector<double>> v;
    const std::string head = "stage " + std::to_string(stage) + " element ";
    for (const std::string& line : split_lines(out)) {
        if (!line.starts_with(head) || line.find(" " + which + " = ") == std::string::npos) continue;
        std::istringstream in(line.substr(head.size()));
        int e = 0;
        std::string with, eq;
        in >> e >> with >> eq;
        for (double x; in >> x;) v[e].push_back(x);
    }
    return v;
}

// The continuous-beam example (3 x 30 m, tendons; 31 nodes, 30 elements, 5 stages), drawn with the
// primary prestress: every value of the service stage's force drawing, by the element its circled
// label names, is one of that element's end values of the record with the primary prestress.
TEST(DeadLoadChain, PrestressTickedDrawsTheRecordWithThePrimaryPrestress) {
    TempProject p;
    const std::string data = read_file(source_file("examples/continuous-beam/DATA/continuous-beam.dat"));
    const auto runs = draw(p, data, "df.prestress = on\ndf.first = 5\n");
    ASSERT_EQ(runs.size(), 3u);
    ASSERT_EQ(runs.back().exit_code, 0) << runs.back().out << runs.back().err;
    const auto with = force_records(p, 5, 31, 30, "with");
    const auto without = force_records(p, 5, 31, 30, "without");
    ASSERT_EQ(with.size(), 30u);
    const auto records = test::decode_drawing(p.path("GRAPH/DF005.bgf"));
    int compared = 0;
    bool prestress_seen = false;  // a value that the record without the primary prestress lacks
    for (std::size_t k = 0; k + 1 < records.size(); ++k) {
        const auto& r = records[k];
        if (r.code != 14 || records[k + 1].code != 15) continue;
        const int e = static_cast<int>(records[k + 1].fields[3]);
        const auto& v = with.at(e);
        const std::size_t c = static_cast<std::size_t>(r.layer);
        EXPECT_TRUE(r.fields[5] == v[c] || r.fields[5] == v[c + 7])
            << "element " << e << " layer " << r.layer << ": " << r.fields[5] << " not " << v[c] << " / "
            << v[c + 7];
        const auto& w = without.at(e);
        prestress_seen = prestress_seen || (r.fields[5] != w[c] && r.fields[5] != w[c + 7]);
        ++compared;
    }
    EXPECT_GT(compared, 0);
    EXPECT_TRUE(prestress_seen);
}

// Every template and example through the chain with the demo's answers: varl-df ends with 0 and
// every number of every drawing is finite.
TEST(DeadLoadChain, EveryTemplateAndExampleDrawsFiniteNumbers) {
    const std::string answers = read_file(source_file("examples/demo.answers"));
    const std::vector<fs::path> files = template_and_example_data_files();
    ASSERT_GE(files.size(), 7u);
    for (const fs::path& data : files) {
        SCOPED_TRACE(data.string());
        TempProject p;
        const auto runs = draw(p, read_file(data), answers);
        ASSERT_EQ(runs.size(), 3u) << runs.back().out << runs.back().err;
        EXPECT_EQ(runs.back().exit_code, 0) << runs.back().out << runs.back().err;
        std::vector<std::string> drawings;
        for (const auto& f : fs::directory_iterator(p.dir() / "GRAPH")) drawings.push_back(f.path().string());
        ASSERT_FALSE(drawings.empty());
        std::string args;
        for (const auto& d : drawings) args += ' ' + shell_quoted(d);
        const std::string out = python_output("analysis/diagrams/tests/bgf_records.py", args);
        for (const std::string& line : split_lines(out)) {
            const std::string numbers = line.substr(0, line.find(" | "));
            EXPECT_EQ(numbers.find("nan"), std::string::npos) << line;
            EXPECT_EQ(numbers.find("inf"), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace varl::diagrams
