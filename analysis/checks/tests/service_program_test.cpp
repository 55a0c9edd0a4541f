// VARL-HK's service stage on two fixture projects through varl-in, varl-dd and varl-cmb (the
// live-load results hand-chosen values): a rectangular beam and a one-cell box girder with fillets
// and vertical prestressing bars, straight tendons, one construction check stage and four service
// check sections, the first without tendons. Every value of the service loop against the files
// decoded and worked from first principles with numpy (service_oracle.py), every mark where that
// hand calculation puts it, and the report's rows against the same values.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "analysis/checks/check_run.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

using checks::CheckedValue;

constexpr const char* kOracle = "analysis/checks/tests/service_oracle.py";
constexpr const char* kChainInputs = "analysis/combination/tests/chain_inputs.py";
constexpr int kCheckPoints = 4;

// The project through varl-in, varl-dd and varl-cmb.
void prepare(const TempProject& p, const std::string& data) {
    write_file(p.data_file(), read_file(source_file("analysis/checks/tests/data/" + data)));
    const std::vector<RunResult> r = run_chain(p, {{"varl-in", ""}, {"varl-dd", "influence = no\n"}});
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r.back().exit_code, 0) << r.back().out << r.back().err;
    python_output(kChainInputs,
                  "live-values " + shell_quoted(p.dir() / "TEMP") + " 1 " + std::to_string(kCheckPoints) + " 3");
    record_completed_run(p, "varl-liv", {"varl-in", "varl-dd"});
    const RunResult cmb = p.run(bin_program("varl-cmb"));
    ASSERT_EQ(cmb.exit_code, 0) << cmb.out << cmb.err;
}

checks::CheckRunFiles run_files(const TempProject& p) {
    auto t = [&](const char* name) { return p.temp(name).string(); };
    return {t("in-sechk.019"), t("in-sechk.023"), t("sta-seck.029"), t("1-2.001"),      t("in-insta.036"),
            t("sta-seck.020"), t("sta-seck.021"), t("sta-seck.022"), t("forc-chk.052")};
}

// The service loop in this process on the project's files, by the 2004 edition.
checks::ServiceStage service_stage(const TempProject& p) {
    const checks::CheckRunFiles f = run_files(p);
    const checks::RunInputs r = checks::read_run_inputs(f, files::read_check_input_file(f.check_input));
    const checks::CodeEdition edition{checks::kAnyOtherYear, "", checks::DesignCode::Highway2004,
                                      &checks::highway_2004_limits(), {}, &checks::highway_2004_service_rules()};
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

class ServiceStageProgram : public ::testing::TestWithParam<const char*> {
  protected:
    TempProject p_{test_receiver(43)};
};

TEST_P(ServiceStageProgram, EveryValueAndMarkAgainstTheFilesWorkedByHand) {
    ASSERT_NO_FATAL_FAILURE(prepare(p_, GetParam()));
    const RunResult run = p_.run(bin_program("VARL-HK"));
    EXPECT_EQ(run.exit_code, 3) << run.out << run.err;  // the ultimate checks are not yet built
    EXPECT_NE(run.out.find("运营阶段验算(正常使用极限状态)"), std::string::npos) << run.out;

    const checks::ServiceStage s = service_stage(p_);
    ASSERT_EQ(s.checks.combinations.size(), 3u);
    std::istringstream oracle(python_output(kOracle, "checks " + shell_quoted(p_.dir() / "TEMP")));
    std::vector<std::array<double, 2>> edges;
    int lines = 0, marks = 0;
    for (std::string line; std::getline(oracle, line); ++lines) {
        SCOPED_TRACE(line);
        std::istringstream in(line);
        std::size_t comb = 0, j = 0;
        in >> comb >> j;
        ASSERT_TRUE(comb >= 1 && comb <= 3 && j >= 1 && j <= kCheckPoints);
        const std::optional<checks::ServicePointChecks>& got = s.checks.combinations[comb - 1].points[j - 1];
        if (line.find("unchecked") != std::string::npos) {
            EXPECT_FALSE(got.has_value());
            EXPECT_EQ(j, 1u);  // the section without tendons
            continue;
        }
        ASSERT_TRUE(got.has_value());
        double top, bottom, elimit, principal, plimit;
        std::string tmark, bmark, pmark;
        in >> top >> tmark >> bottom >> bmark >> elimit >> principal >> pmark >> plimit;
        expect_value(got->edges[0], top, tmark, elimit);
        expect_value(got->edges[1], bottom, bmark, elimit);
        expect_value(got->principal, principal, pmark, plimit);
        edges.push_back({top, bottom});
        marks += (tmark == "*") + (bmark == "*") + (pmark == "*");
        if (comb != 3) continue;
        double spacing;
        std::size_t n;
        in >> spacing >> n;
        EXPECT_NEAR(got->stirrup_spacing, spacing, 1e-4);
        ASSERT_EQ(got->tendons.size(), n);
        for (const checks::TendonStress& t : got->tendons) {
            double ratio;
            in >> ratio;
            EXPECT_NEAR(t.ratio, ratio, 1e-4);
        }
    }
    EXPECT_EQ(lines, 3 * kCheckPoints);
    EXPECT_GT(marks, 0);  // the fixtures' live loads crack an edge somewhere

    const std::vector<std::array<double, 2>> rows = edge_rows(gbk_to_utf8(read_file(p_.result("varl-chk.out"))));
    ASSERT_EQ(rows.size(), edges.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_NEAR(rows[k][0], edges[k][0], 0.005 + 1e-9);
        EXPECT_NEAR(rows[k][1], edges[k][1], 0.005 + 1e-9);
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
    EXPECT_EQ(n, kCheckPoints - 1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ServiceStageProgram, ::testing::Values("service-beam.dat", "service-box.dat"));

}  // namespace
}  // namespace varl::testing
