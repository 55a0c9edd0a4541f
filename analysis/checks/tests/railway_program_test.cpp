// varl-rk on the fixture projects of the service stage made 32 m simple beams (a rectangular beam
// and a one-cell box girder with fillets and vertical prestressing bars, straight tendons, one
// construction check stage and four service check sections, the first without tendons), asked
// for torsion, through varl-in, varl-dd and varl-cmb answered for the railway code (铁路; the
// live-load results hand-chosen values of the China-railway load). Every value of the railway loop against
// the files decoded and worked from first principles with numpy (railway_oracle.py; the strength factors by
// scipy's equilibrium of the bending section), and the run end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <regex>
#include <set>
#include <sstream>

#include "analysis/checks/check_run.h"
#include "analysis/checks/tests/project_files.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

using checks::CheckedValue;

constexpr const char* kOracle = "analysis/checks/tests/railway_oracle.py";
constexpr const char* kChainInputs = "analysis/combination/tests/chain_inputs.py";
constexpr int kCheckPoints = 4;

// A fixture of the service stage as a 32 m simple beam asking for torsion: its span (the last
// node's abscissa, the tendons' right ends, the check group's length) 32 m, IFCHK 11 and the
// torsion steel after the cut depths (AKT RKT, AZT RZT).
struct Fixture {
    const char* name;
    const char* file;
    const char* span;  // a pattern of the span as the data write it
};

std::string railway_fixture(const Fixture& f) {
    std::string out;
    const std::regex span(f.span);
    for (const std::string& line :
         split_lines(read_file(source_file(std::string("analysis/checks/tests/data/") + f.file))))
        out += (line.rfind(';', 0) == 0 ? line : std::regex_replace(line, span, "32.0")) + "\n";
    out = std::regex_replace(out, std::regex("(; section checks:[^\n]*\n) 1\n"), "$1 11\n");
    return out + " 1.131E-4   280.0\n 2.011E-4   330.0\n";
}

void prepare(const TempProject& p, const Fixture& f) {
    write_file(p.data_file(), railway_fixture(f));
    const std::vector<RunResult> r = run_chain(p, {{"varl-in", ""}, {"varl-dd", "influence = no\n"}});
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r.back().exit_code, 0) << r.back().out << r.back().err;
    python_output(kChainInputs, "regrade " + shell_quoted(p.temp("in-live.002")) + " 0 50");
    python_output(kChainInputs, "live-values " + shell_quoted(p.dir() / "TEMP") + " 1 " +
                                    std::to_string(kCheckPoints) + " 3");
    record_completed_run(p, "varl-liv", {"varl-in", "varl-dd"});
    const RunResult cmb = p.run_answered(bin_program("varl-cmb"), "combine.code = 铁路\n");
    ASSERT_EQ(cmb.exit_code, 0) << cmb.out << cmb.err;
}

// The railway loop in this process on the project's files.
checks::RailwayServiceResults railway_stage(const TempProject& p) {
    const checks::CheckRunFiles f = project_check_files(p);
    const checks::RunInputs r = checks::read_run_inputs(f, files::read_check_input_file(f.check_input));
    return checks::run_railway_service_stage(f, r);
}

void expect_checked(const CheckedValue& got, double value, bool failed, double limit) {
    EXPECT_NEAR(got.value, value, 1e-3);
    EXPECT_EQ(got.mark, failed ? '*' : ' ') << got.value << " against " << limit;
    EXPECT_NEAR(got.limit, limit, 1e-4);
}

// CheckInputFile with every torsion width (the words after AKT RKT AZT RZT of its torsion record,
// in these fixtures the last record of 4 + NSECT words) set to `w`.
void set_torsion_widths(const TempProject& p, float w) {
    std::vector<std::vector<std::uint32_t>> records = file_records(p.temp("in-sechk.019"));
    const std::size_t nsect = records.at(3).at(0);
    const auto torsion =
        std::find_if(records.rbegin(), records.rend(), [&](const auto& r) { return r.size() == 4 + nsect; });
    ASSERT_NE(torsion, records.rend());
    std::fill(torsion->begin() + 4, torsion->end(), std::bit_cast<std::uint32_t>(w));
    std::string bytes;
    for (const std::vector<std::uint32_t>& r : records) {
        const std::uint32_t n = static_cast<std::uint32_t>(4 * r.size());
        bytes.append(reinterpret_cast<const char*>(&n), 4);
        bytes.append(reinterpret_cast<const char*>(r.data()), n);
        bytes.append(reinterpret_cast<const char*>(&n), 4);
    }
    write_file(p.temp("in-sechk.019"), bytes);
}

std::set<std::string> temp_files(const TempProject& p) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(p.dir() / "TEMP")) out.insert(e.path().filename().string());
    return out;
}

class RailwayCheckProgram : public ::testing::TestWithParam<Fixture> {
  protected:
    TempProject p_{test_receiver(44)};
};

TEST_P(RailwayCheckProgram, EveryValueAndMarkAgainstTheFilesWorkedByHand) {
    ASSERT_NO_FATAL_FAILURE(prepare(p_, GetParam()));
    const checks::RailwayServiceResults s = railway_stage(p_);
    ASSERT_EQ(s.combinations.size(), 2u);
    EXPECT_TRUE(s.torsion_table);
    std::istringstream oracle(python_output(kOracle, shell_quoted(p_.dir() / "TEMP")));
    int lines = 0, marks = 0;
    for (std::string line; std::getline(oracle, line); ++lines) {
        SCOPED_TRACE(line);
        std::istringstream in(line);
        std::size_t comb = 0, j = 0;
        in >> comb >> j;
        ASSERT_TRUE(comb >= 1 && comb <= 2 && j >= 1 && j <= kCheckPoints);
        const std::optional<checks::RailwayPointRecords>& got = s.combinations[comb - 1].points[j - 1];
        if (line.find("unchecked") != std::string::npos) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        double tmax, tmin, bmax, bmin, shear, limit, shear_limit, kt, kb, pt, pc, spacing, s1, s2, k;
        std::size_t n;
        in >> tmax >> tmin >> bmax >> bmin >> shear >> limit >> shear_limit >> kt >> kb >> pt >> pc >>
            spacing >> s1 >> s2 >> k >> n;
        const auto outside = [&](double v) { return v > limit || v < 0; };
        expect_checked(got->edges.top_max, tmax, outside(tmax), limit);
        expect_checked(got->edges.top_min, tmin, outside(tmin), limit);
        expect_checked(got->edges.bottom_max, bmax, outside(bmax), limit);
        expect_checked(got->edges.bottom_min, bmin, outside(bmin), limit);
        expect_checked(got->edges.shear, shear, shear > shear_limit, shear_limit);
        const double fc = limit / (comb == 1 ? 0.50 : 0.55);
        const double fct = fc > 30 ? 3.1 : 2.7;
        const bool top_judged = kb > kt;  // only the smaller factor is judged
        expect_checked(got->crack.top, kt, top_judged && kt < 1.2, 1.2);
        expect_checked(got->crack.bottom, kb, !top_judged && kb < 1.2, 1.2);
        expect_checked(got->principal.tension, pt, pt < -fct, -fct);
        expect_checked(got->principal.compression, pc, pc > 0.6 * fc, 0.6 * fc);
        const double k1 = comb == 1 ? 2.0 : 1.8;
        expect_checked(got->strength.factor, k, k < k1, k1);
        EXPECT_NEAR(got->stirrup_spacing, spacing, 1e-4);
        EXPECT_NEAR(got->torsion_stirrups, s1, 1e-4);
        EXPECT_NEAR(got->torsion_bars, s2, 1e-4);
        ASSERT_EQ(got->tendons.size(), n);
        for (const checks::RailwayTendonRecord& t : got->tendons) {
            double ratio, range, allowed;
            in >> ratio >> range >> allowed;
            EXPECT_NEAR(t.ratio, ratio, 1e-4);
            EXPECT_NEAR(t.range, range, 1e-3);
            EXPECT_EQ(t.allowed, allowed);
        }
        for (const CheckedValue* v :
             {&got->edges.top_max, &got->edges.top_min, &got->edges.bottom_max, &got->edges.bottom_min,
              &got->edges.shear, &got->crack.top, &got->crack.bottom, &got->principal.tension,
              &got->principal.compression, &got->strength.factor})
            marks += v->mark == '*';
    }
    EXPECT_EQ(lines, 2 * kCheckPoints);
    EXPECT_GT(marks, 0);
}

TEST_P(RailwayCheckProgram, RunsToItsEndWithTheReportAndNoFileInTemp) {
    ASSERT_NO_FATAL_FAILURE(prepare(p_, GetParam()));
    const std::set<std::string> before = temp_files(p_);
    const RunResult r = p_.run(bin_program("varl-rk"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("截面验算（按铁路桥规）"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("运营阶段验算"), std::string::npos) << r.out;
    EXPECT_EQ(temp_files(p_), before);
    const std::string report = gbk_to_utf8(read_file(p_.result("varl-chk.out")));
    EXPECT_NE(report.find("--------根据规范: TB10002.3-99---------"), std::string::npos);
    EXPECT_NE(report.find("荷载组合: 主力 + 附加力"), std::string::npos);
    EXPECT_NE(report.find("各截面抗扭钢筋间距计算值(m)"), std::string::npos);
    // The section without tendons closes the report.
    EXPECT_NE(report.find("下列断面无预应力筋, 未予验算:"), std::string::npos);
}

TEST_P(RailwayCheckProgram, AMissingInputStopsNamingItWithoutAReport) {
    ASSERT_NO_FATAL_FAILURE(prepare(p_, GetParam()));
    fs::remove(p_.temp("forc-chk.052"));
    const RunResult r = p_.run(bin_program("varl-rk"));
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("CheckForceFile"), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(fs::exists(p_.result("varl-chk.out")));
}

TEST_P(RailwayCheckProgram, ATorsionCoreOfNoAreaStopsInTheWindowAndTheReport) {
    // Every torsion width set to 0.08 m: the core bt = W − 0.08 has no area, and Wt and the
    // spacings no meaning.
    ASSERT_NO_FATAL_FAILURE(prepare(p_, GetParam()));
    ASSERT_NO_FATAL_FAILURE(set_torsion_widths(p_, 0.08f));
    const RunResult r = p_.run(bin_program("varl-rk"));
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("抗扭核心无面积"), std::string::npos) << r.out;
    const std::string report = gbk_to_utf8(read_file(p_.result("varl-chk.out")));
    EXPECT_NE(report.find("抗扭核心无面积"), std::string::npos);
}

// The checks of the other family of codes: the highway checks refuse combinations formed by the
// railway code (they hold no ultimate group) and name the railway checks; the railway checks, which
// apply the railway code whatever the data's year, check combinations formed by the highway codes
// and warn of it in the window and at the head of the report.
TEST(CheckFamily, TheHighwayChecksRefuseRailwayCombinationsAndTheRailwayChecksWarnOfHighwayOnes) {
    TempProject p(test_receiver(45));
    ASSERT_NO_FATAL_FAILURE(prepare(p, Fixture{"Beam", "service-beam.dat", "\\b12\\.0\\b"}));
    const RunResult hk = p.run(bin_program("VARL-HK"));
    EXPECT_EQ(hk.exit_code, 1) << hk.out << hk.err;
    EXPECT_NE(hk.out.find("内力组合是按铁路规范作的, 请用\"截面验算(按铁路规范)\"验算"), std::string::npos) << hk.out;
    EXPECT_EQ(hk.out.find("varl-cmb"), std::string::npos) << hk.out;
    EXPECT_NE(hk.err.find("varl-rk"), std::string::npos) << hk.err;
    // The stop's detail on standard error is Chinese too.
    EXPECT_NE(hk.err.find("内力组合是按铁路规范作的(规范类别2), 公路桥规验算程序不验算铁路规范的组合"), std::string::npos)
        << hk.err;
    EXPECT_FALSE(fs::exists(p.result("varl-chk.out")));

    const std::string warning = "警告: 内力组合是按公路规范作的, 本程序按铁路桥规验算";
    const RunResult railway = p.run(bin_program("varl-rk"));
    ASSERT_EQ(railway.exit_code, 0) << railway.out << railway.err;
    EXPECT_EQ(railway.out.find(warning), std::string::npos) << railway.out;

    const RunResult cmb = p.run_answered(bin_program("varl-cmb"), "combine.code = 公路或城市\n");
    ASSERT_EQ(cmb.exit_code, 0) << cmb.out << cmb.err;
    const RunResult rk = p.run(bin_program("varl-rk"));
    ASSERT_EQ(rk.exit_code, 0) << rk.out << rk.err;
    EXPECT_NE(rk.out.find(warning), std::string::npos) << rk.out;
    const std::vector<std::string> report = split_lines(gbk_to_utf8(read_file(p.result("varl-chk.out"))));
    const auto at = std::find(report.begin(), report.end(), " ???" + warning);
    ASSERT_NE(at, report.end());
    // At the head: before the first table of the checks.
    const auto first_table = std::find_if(report.begin(), report.end(), [](const std::string& l) {
        return l.find("施工阶段应力验算") != std::string::npos;
    });
    EXPECT_LT(at, first_table);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RailwayCheckProgram,
                         ::testing::Values(Fixture{"Beam", "service-beam.dat", "\\b12\\.0\\b"},
                                           Fixture{"Box", "service-box.dat", "\\b18\\.0\\b"}),
                         [](const ::testing::TestParamInfo<Fixture>& i) {
                             return std::string(i.param.name);
                         });

// The railway example with a jacking stress of 20000 MPa for 1395 (varl-in warns of it and passes
// it): the service stage's tendon stress ratio σy/Ryj comes out at about -6.3, beyond the F5.3 of
// its table. varl-rk stops in Chinese naming the stage, the element and end, and the likely causes,
// where it stopped in English on the format.
TEST(RailwayCheckStops, FarTooMuchPrestressStopsInChineseNamingTheSection) {
    TempProject p;
    ASSERT_TRUE(write_data_with_jacking_stress(p, gbk_to_utf8(read_file(source_file("examples/railway-beam/DATA/railway-beam.dat"))), "20000.0"));
    const std::string answers = read_file(source_file("examples/railway-beam/answers"));
    const std::vector<RunResult> r = run_chain(
        p, {{"varl-in", answers}, {"varl-dd", answers}, {"varl-liv", answers}, {"varl-cmb", answers},
            {"varl-rk", answers}});
    ASSERT_EQ(r.size(), 5u) << r.back().out << r.back().err;
    const RunResult& rk = r.back();
    EXPECT_EQ(rk.exit_code, 1) << rk.out << rk.err;
    const std::string stop = "错误！第2阶段单元3的i端截面的钢束应力比或应力幅过大, 超出报告的输出宽度";
    EXPECT_NE(rk.err.find(stop), std::string::npos) << rk.err;
    EXPECT_EQ(rk.err.find("does not fit"), std::string::npos) << rk.err;
    EXPECT_NE(gbk_to_utf8(read_file(p.result("varl-chk.out"))).find(stop), std::string::npos);
}

}  // namespace
}  // namespace varl::testing
