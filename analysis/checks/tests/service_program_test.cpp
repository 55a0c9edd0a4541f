// VARL-HK's service stage on fixture projects through varl-in, varl-dd and varl-cmb (the
// live-load results hand-chosen values): a rectangular beam and a one-cell box girder with fillets
// and vertical prestressing bars, straight tendons, one construction check stage and four service
// check sections, the first without tendons; and the three-span frame (a curved tendon, a pier). Every value of the service loop against the files
// decoded and worked from first principles with numpy (service_oracle.py), every mark where that
// hand calculation puts it, and the report's rows against the same values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <sstream>

#include "analysis/checks/check_run.h"
#include "analysis/checks/tests/project_files.h"
#include "analysis/checks/tests/ultimate_table.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

using checks::CheckedValue;

constexpr const char* kOracle = "analysis/checks/tests/service_oracle.py";
constexpr const char* kChainInputs = "analysis/combination/tests/chain_inputs.py";
constexpr const char* kPatches = "analysis/checks/tests/fixture_patches.py";
// A fixture project: its data file, its check points (NPCHK), whether it has an earthquake (then
// varl-mod and varl-et run before varl-cmb) and its service check sections without tendons.
struct Fixture {
    const char* data;
    int points;
    bool seismic;
    std::vector<std::size_t> unchecked;  // 1-based
};
const Fixture kFixtures[] = {
    {"analysis/checks/tests/data/service-beam.dat", 4, false, {1}},
    {"analysis/checks/tests/data/service-box.dat", 4, false, {1}},
    // A curved tendon over three spans; the pier's sections (no tendons, no gradient) close the list.
    {"examples/three-span-frame/DATA/frame.dat", 6, true, {5, 6}},
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.data; }

// The project through varl-in, varl-dd (varl-mod, varl-et) and varl-cmb.
void prepare(const TempProject& p, const Fixture& f) {
    write_file(p.data_file(), read_file(source_file(f.data)));
    std::vector<ChainStep> steps = {{"varl-in", ""}, {"varl-dd", "influence = no\n"}};
    if (f.seismic) steps.insert(steps.end(), {{"varl-mod", ""}, {"varl-et", ""}});
    const std::vector<RunResult> r = run_chain(p, steps);
    ASSERT_EQ(r.size(), steps.size());
    ASSERT_EQ(r.back().exit_code, 0) << r.back().out << r.back().err;
    python_output(kChainInputs,
                  "live-values " + shell_quoted(p.dir() / "TEMP") + " 1 " + std::to_string(f.points) + " 3");
    record_completed_run(p, "varl-liv", {"varl-in", "varl-dd"});
    const RunResult cmb = p.run(bin_program("varl-cmb"));
    ASSERT_EQ(cmb.exit_code, 0) << cmb.out << cmb.err;
}

const checks::CodeEdition kEdition2004{checks::kAnyOtherYear, "", checks::DesignCode::Highway2004,
                                      &checks::highway_2004_limits(), {}, &checks::highway_2004_service_rules()};
const checks::CodeEdition kEdition1985{85, "", checks::DesignCode::Highway1985, &checks::highway_1985_limits(), {},
                                      &checks::highway_1985_service_rules()};

// The service loop in this process on the project's files, by an edition.
checks::ServiceStage service_stage(const TempProject& p, const checks::CodeEdition& edition = kEdition2004) {
    const checks::CheckRunFiles f = project_check_files(p);
    const checks::RunInputs r = checks::read_run_inputs(f, files::read_check_input_file(f.check_input));
    return checks::run_service_stage(f, r, edition);
}

void expect_value(const CheckedValue& got, double value, const std::string& mark, double limit) {
    EXPECT_NEAR(got.value, value, 1e-4);
    EXPECT_EQ(got.mark, mark == "*" ? '*' : ' ');
    EXPECT_NEAR(got.limit, limit, 1e-4);
}

// The report's rows of the normal edge stresses (element, node, top, bottom) in order.
std::vector<std::array<double, 2>> edge_rows(const std::string& report) {
    static const std::regex row(R"(^ +\d+ +[ij] +(-?\d*\.\d\d)\*? +(-?\d*\.\d\d)\*? +(-?\d*\.\d\d)$)");
    std::vector<std::array<double, 2>> out;
    const std::string service = report.substr(report.find("运营阶段验算"));
    for (const std::string& l : split_lines(service)) {
        std::smatch m;
        if (std::regex_match(l, m, row)) out.push_back({std::stod(m[1]), std::stod(m[2])});
    }
    return out;
}

class ServiceStageProgram : public ::testing::TestWithParam<Fixture> {
  protected:
    TempProject p_{test_receiver(43)};
};

// The service loop's values against the oracle's, line by line; the edge stresses per checked
// section in order (for the report's rows) and the count of marks.
struct Compared {
    std::vector<std::array<double, 2>> edges;
    int marks = 0;
};
Compared compare_with_oracle(const TempProject& p, const Fixture& f) {
    const std::size_t points = static_cast<std::size_t>(f.points);
    Compared out;
    const checks::ServiceStage s = service_stage(p);
    EXPECT_EQ(s.checks.combinations.size(), 3u);
    if (s.checks.combinations.size() != 3) return out;
    std::istringstream oracle(python_output(kOracle, "checks " + shell_quoted(p.dir() / "TEMP")));
    int lines = 0;
    for (std::string line; std::getline(oracle, line); ++lines) {
        SCOPED_TRACE(line);
        std::istringstream in(line);
        std::size_t comb = 0, j = 0;
        in >> comb >> j;
        EXPECT_TRUE(comb >= 1 && comb <= 3 && j >= 1 && j <= points);
        if (!(comb >= 1 && comb <= 3 && j >= 1 && j <= points)) return out;
        const std::optional<checks::ServicePointChecks>& got = s.checks.combinations[comb - 1].points[j - 1];
        if (line.find("unchecked") != std::string::npos) {
            EXPECT_FALSE(got.has_value());
            EXPECT_NE(std::find(f.unchecked.begin(), f.unchecked.end(), j), f.unchecked.end());
            continue;
        }
        EXPECT_TRUE(got.has_value());
        if (!got) continue;
        double top, bottom, elimit, principal, plimit;
        std::string tmark, bmark, pmark;
        in >> top >> tmark >> bottom >> bmark >> elimit >> principal >> pmark >> plimit;
        expect_value(got->edges[0], top, tmark, elimit);
        expect_value(got->edges[1], bottom, bmark, elimit);
        expect_value(got->principal, principal, pmark, plimit);
        out.edges.push_back({top, bottom});
        out.marks += (tmark == "*") + (bmark == "*") + (pmark == "*");
        if (comb != 3) continue;
        double spacing;
        std::size_t n;
        in >> spacing >> n;
        EXPECT_NEAR(got->stirrup_spacing, spacing, 1e-4);
        EXPECT_EQ(got->tendons.size(), n);
        for (const checks::TendonStress& t : got->tendons) {
            double ratio;
            in >> ratio;
            EXPECT_NEAR(t.ratio, ratio, 1e-4);
        }
    }
    EXPECT_EQ(lines, 3 * f.points);
    return out;
}

TEST_P(ServiceStageProgram, EveryValueAndMarkAgainstTheFilesWorkedByHand) {
    ASSERT_NO_FATAL_FAILURE(prepare(p_, GetParam()));
    const RunResult run = p_.run(bin_program("VARL-HK"));
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("运营阶段验算(正常使用极限状态)"), std::string::npos) << run.out;

    for (const fs::directory_entry& e : fs::directory_iterator(p_.dir() / "TEMP"))
        EXPECT_EQ(e.path().filename().string().rfind("sec-tmp", 0), std::string::npos) << e.path();  // no scratch files
    const Compared c = compare_with_oracle(p_, GetParam());
    EXPECT_GT(c.marks, 0);  // the fixtures' live loads crack an edge somewhere
    const std::vector<std::array<double, 2>> rows = edge_rows(gbk_to_utf8(read_file(p_.result("varl-chk.out"))));
    ASSERT_EQ(rows.size(), c.edges.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_NEAR(rows[k][0], c.edges[k][0], 0.005 + 1e-9);
        EXPECT_NEAR(rows[k][1], c.edges[k][1], 0.005 + 1e-9);
    }
    expect_ultimate_table(p_);
}

TEST_P(ServiceStageProgram, AnotherPlaceInStageForceFileAndACombinationWithoutTheDeadLoad) {
    // Service check sections 2 and 3 swapped among StageForceFile's check points (CPIDX of the
    // service record of CheckStageListFile), so each takes the other's place in the combination
    // records; and the standard-value combination's flag made -1 (formed without the dead load:
    // no prestress, no staged state).
    ASSERT_NO_FATAL_FAILURE(prepare(p_, GetParam()));
    const std::string temp = shell_quoted(p_.dir() / "TEMP");
    python_output(kPatches, "swap-places " + temp + " 2 3");
    python_output(kPatches, "flag " + temp + " 3 -1");
    compare_with_oracle(p_, GetParam());
    // The ultimate check takes each section's own records too (the flag -1 still counts a group).
    const RunResult run = p_.run(bin_program("VARL-HK"));
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    expect_ultimate_table(p_);
}

// The girder types' gradient records of CheckInputFile rewritten: T(y) = 1 - y/h at their node
// lines (a linear profile) with the deck temperature `t0`.
void rewrite_gradient(const TempProject& p, double t0) {
    python_output(kPatches, "linear-gradient " + shell_quoted(p.dir() / "TEMP") + " " + std::to_string(t0));
}

TEST_P(ServiceStageProgram, ALinearGradientAddsNoStress) {
    // The same checks with a linear gradient under T0 = 25 and with none (T0 = 0): a profile
    // linear in depth strains the section as a plane, which it follows freely.
    ASSERT_NO_FATAL_FAILURE(prepare(p_, GetParam()));
    rewrite_gradient(p_, 25.0);
    compare_with_oracle(p_, GetParam());
    const checks::ServiceStage linear = service_stage(p_);
    rewrite_gradient(p_, 0.0);
    const checks::ServiceStage none = service_stage(p_);
    ASSERT_EQ(linear.checks.combinations.size(), none.checks.combinations.size());
    for (std::size_t c = 0; c < none.checks.combinations.size(); ++c)
        for (std::size_t j = 0; j < none.checks.combinations[c].points.size(); ++j) {
            const auto& a = linear.checks.combinations[c].points[j];
            const auto& b = none.checks.combinations[c].points[j];
            ASSERT_EQ(a.has_value(), b.has_value());
            if (!a) continue;
            for (int e = 0; e < 2; ++e) EXPECT_NEAR(a->edges[e].value, b->edges[e].value, 1e-4);
            EXPECT_NEAR(a->principal.value, b->principal.value, 1e-4);
        }
}

TEST_P(ServiceStageProgram, TheStageAnalysisLineOfThePrestressIsThatOfItsTendons) {
    // eH of CheckSectionPrestressFile (varl-dd) against Σ se Ap cos α t3 / Σ se Ap cos α over the
    // section's tendons of CheckPointGeometryFile (varl-in) with CheckSectionTendonFile's se.
    ASSERT_NO_FATAL_FAILURE(prepare(p_, GetParam()));
    std::istringstream oracle(python_output(kOracle, "eh " + shell_quoted(p_.dir() / "TEMP")));
    int n = 0;
    for (std::string line; std::getline(oracle, line); ++n) {
        std::istringstream in(line);
        int j;
        double file, tendons;
        in >> j >> file >> tendons;
        EXPECT_NEAR(file, tendons, 1e-4) << line;
    }
    EXPECT_EQ(n, GetParam().points - static_cast<int>(GetParam().unchecked.size()));
}

// The former code's report rows of the edges (top max, top min, bottom max, bottom min) in order.
std::vector<std::array<double, 4>> edge_range_rows(const std::string& report) {
    static const std::regex row(
        R"(^ +\d+ +[ij] +(-?\d*\.\d\d)\*? +(-?\d*\.\d\d)\*? +(-?\d*\.\d\d)\*? +(-?\d*\.\d\d)\*? +\d*\.\d\d( +-?\d*\.\d)?$)");
    std::vector<std::array<double, 4>> out;
    const std::string service = report.substr(report.find("运营阶段验算"));
    for (const std::string& l : split_lines(service)) {
        std::smatch m;
        if (std::regex_match(l, m, row))
            out.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return out;
}

// The project combined and checked by JTJ 023-85: varl-cmb again on the live loads as the former
// code's (safety grade 0, 汽车-20: load combinations I and II, the group VI where it is formed,
// then the ultimate envelope), year 85 in CheckInputFile's first record.
void prepare_1985(const TempProject& p, const Fixture& f) {
    ASSERT_NO_FATAL_FAILURE(prepare(p, f));
    python_output(kChainInputs, "regrade " + shell_quoted(p.temp("in-live.002")) + " 0 2");
    const RunResult cmb = p.run(bin_program("varl-cmb"));
    ASSERT_EQ(cmb.exit_code, 0) << cmb.out << cmb.err;
    std::string input = read_file(p.temp("in-sechk.019"));
    const std::int32_t year = 85;
    std::memcpy(input.data() + 4, &year, 4);
    write_file(p.temp("in-sechk.019"), input);
}

TEST_P(ServiceStageProgram, FormerCodeEveryValueAndMarkAgainstTheFilesWorkedByHand) {
    // The same project combined and checked by JTJ 023-85 (prepare_1985). The temperature
    // stresses in combination II only, the edges' and principal stresses' ranges over both sets, stirrups and tendons in every
    // combination formed (service_oracle.py, check_point_85); the run through the strength loop to
    // its end.
    ASSERT_NO_FATAL_FAILURE(prepare_1985(p_, GetParam()));
    const RunResult run = p_.run(bin_program("VARL-HK"));
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("截面验算（按公路桥规JTJ 023-85）"), std::string::npos) << run.out;

    const Fixture& f = GetParam();
    const checks::ServiceStage s = service_stage(p_, kEdition1985);
    ASSERT_FALSE(s.checks.combinations.empty());
    const files::CheckInputFile data = files::read_check_input_file(p_.temp("in-sechk.019").string());
    std::istringstream oracle(python_output(kOracle, "checks " + shell_quoted(p_.dir() / "TEMP")));
    std::vector<std::array<double, 4>> edges;
    int lines = 0, marks = 0;
    for (std::string line; std::getline(oracle, line); ++lines) {
        SCOPED_TRACE(line);
        std::istringstream in(line);
        std::size_t comb = 0, j = 0;
        in >> comb >> j;
        ASSERT_TRUE(comb >= 1 && comb <= 3 && j >= 1 && j <= static_cast<std::size_t>(f.points));
        const auto formed = std::find_if(s.checks.combinations.begin(), s.checks.combinations.end(), [&](const auto& c) {
            return c.combination == static_cast<checks::ServiceCombination>(comb);
        });
        ASSERT_NE(formed, s.checks.combinations.end());
        const std::optional<checks::ServicePointChecks>& got = formed->points[j - 1];
        if (line.find("unchecked") != std::string::npos) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        std::array<double, 4> v{};
        std::array<std::string, 4> m;
        double elimit, pc, pt, lc, lt, spacing;
        std::string pcm, ptm;
        std::size_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) in >> v[k] >> m[k];
        in >> elimit >> pc >> pcm >> pt >> ptm >> lc >> lt >> spacing >> n;
        for (std::size_t k = 0; k < 4; ++k) {
            expect_value(got->edge_range[k], v[k], m[k], k % 2 == 0 ? elimit : 0.0);
            marks += m[k] == "*";
        }
        edges.push_back(v);
        expect_value(got->principal_range.compression, pc, pcm, lc);
        expect_value(got->principal_range.tension, pt, ptm, lt);
        EXPECT_NEAR(got->stirrup_spacing, spacing, 1e-4);
        ASSERT_EQ(got->tendons.size(), n);
        for (const checks::TendonStress& t : got->tendons) {
            double ratio, limit;
            std::string mark;
            in >> ratio >> mark >> limit;
            const int kind = data.tendon_materials[static_cast<std::size_t>(t.steel - 1)].ifstrand;
            const CheckedValue c = checks::check_tendon_ratio(checks::highway_1985_limits(),
                                                              static_cast<checks::ServiceCombination>(comb), kind,
                                                              t.ratio);
            expect_value(c, ratio, mark, limit);
        }
    }
    EXPECT_EQ(lines, static_cast<int>(s.checks.combinations.size()) * f.points);
    EXPECT_GT(marks, 0);
    const std::vector<std::array<double, 4>> rows =
        edge_range_rows(gbk_to_utf8(read_file(p_.result("varl-chk.out"))));
    ASSERT_EQ(rows.size(), edges.size());
    for (std::size_t k = 0; k < rows.size(); ++k)
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(rows[k][i], edges[k][i], 0.005 + 1e-9) << k << ' ' << i;
}

// The strength table's rows (force and capacity, kN m or kN) in order.
std::vector<std::array<double, 2>> strength_rows(const std::string& report) {
    static const std::regex row(R"(^ +\d+ +[ij] +(-?\d*\.\d\d)\*? +(-?\d*\.\d\d) +\S.*$)");
    const std::size_t from = report.find("承载能力极限状态"), to = report.find("正常使用极限状态");
    std::vector<std::array<double, 2>> out;
    for (const std::string& l : split_lines(report.substr(from, to - from))) {
        std::smatch m;
        if (std::regex_match(l, m, row)) out.push_back({std::stod(m[1]), std::stod(m[2])});
    }
    return out;
}

TEST(FormerCodeStrength, BeamBendingCapacitiesByHand) {
    // The rectangular beam by JTJ 023-85 (prepare_1985): the ultimate group after the groups I and
    // II; a section bent positively in all ten cases has the largest moment governing and the
    // capacity Σ fpd Ap (h0 − x/2) / 1.25 with Ra b x = Σ fpd Ap (service_oracle.py ultimate85).
    TempProject p{test_receiver(43)};
    ASSERT_NO_FATAL_FAILURE(prepare_1985(p, kFixtures[0]));
    const RunResult run = p.run(bin_program("VARL-HK"));
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    const std::vector<std::array<double, 2>> rows = strength_rows(gbk_to_utf8(read_file(p.result("varl-chk.out"))));
    std::istringstream oracle(python_output(kOracle, "ultimate85 " + shell_quoted(p.dir() / "TEMP")));
    std::size_t k = 0, compared = 0;
    for (std::string line; std::getline(oracle, line); ++k) {
        SCOPED_TRACE(line);
        ASSERT_LT(k, rows.size());
        if (line.find("other") != std::string::npos) continue;  // a case not of positive bending
        ++compared;
        std::istringstream in(line);
        int j;
        double m, mu;
        in >> j >> m >> mu;
        EXPECT_NEAR(rows[k][0], m, 0.005 + 1e-6 * m);
        EXPECT_NEAR(rows[k][1], 1000 * mu, 0.005 + 1e-6 * 1000 * mu);
    }
    EXPECT_EQ(k, rows.size());
    EXPECT_GE(compared, 2u);  // of the beam's three sections with the tendon, the two in the span
}

std::string fixture_name(const ::testing::TestParamInfo<Fixture>& i) {
    const std::string path = i.param.data;
    std::string name = path.substr(path.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name;
}
INSTANTIATE_TEST_SUITE_P(Fixtures, ServiceStageProgram, ::testing::ValuesIn(kFixtures), fixture_name);

}  // namespace
}  // namespace varl::testing
