// varl-liv on fixture projects whose influence lines are closed forms (written by the fixture
// writer of tools/ from the layouts), with the result files read by the Python reader of tools/:
// the crowd and the sway force on simple-span and two-span lines, the same lines in other segment
// lengths, lines that start negative or are zero, a live load of no lane, a code 5 between two
// live loads, and the input tests: missing files, a code without a loading routine, counts that
// do not match.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "analysis/live/tests/live_fixture.h"
#include "common/done_listener.h"
#include "common/gbk.h"

namespace varl::live::test {
namespace {

namespace fs = std::filesystem;

const std::string kVarlLiv = VARL_LIV;

// Three check points on a deck of 40 m: the midspan moment of a 20 m simple span (a triangle of
// peak L/4 = 5 at 10 m; N carries a triangle of peak 1 there, so that its corresponding value is
// the crowd on 0..20 m times 10), a line that starts negative (-2 at 4 m, 0 at 8 m, +4 at 16 m, 0
// at 24 m: areas -8 and +32) and a zero line. Every kink lies on the grid of 0.5 m and of 2.0 m.
std::string three_lines(double step, const std::string& loads) {
    std::ostringstream s;
    s << "{\"deck\": {\"x0\": 100.0, \"length\": 40.0, \"step\": " << step << "}, \"crowd\": 3.5, \"loads\": ["
      << loads << "], \"forces\": ["
      << "{\"end\": 0, \"at\": 10.0, \"number\": 3, \"components\": [[\"polyline\", [[0,0],[10,5],[20,0]]],"
         " [\"polyline\", [[0,0],[10,1],[20,0]]]]},"
      << "{\"end\": 1, \"at\": 8.0, \"number\": 5, \"components\": [[\"polyline\", [[0,0],[4,-2],[8,0],[16,4],[24,0]]]]},"
      << "{\"end\": 0, \"at\": 30.0, \"number\": 7, \"components\": []}]";
    // Distortion lines of the same check points: +j on 0..20 m and -j on 20..40 m (triangles of
    // area 10 j each), so that each pair of LiveDistortionFile shows its live load and line.
    s << ", \"distortions\": [";
    const std::array<std::pair<int, double>, 3> at = {{{0, 10.0}, {1, 8.0}, {0, 30.0}}};
    for (int j = 1; j <= 3; ++j) {
        s << (j > 1 ? ", " : "") << "{\"end\": " << at[static_cast<std::size_t>(j - 1)].first
          << ", \"at\": " << at[static_cast<std::size_t>(j - 1)].second
          << ", \"number\": 1, \"components\": [[\"polyline\", [[0,0],[10," << j << "],[20,0],[30," << -j
          << "],[40,0]]]]}";
    }
    s << "]}";
    return s.str();
}

const std::string kCrowd = "{\"code\": 0, \"lanes\": 1, \"impact\": 1.0}";
const std::string kSway = "{\"code\": 51, \"lanes\": 1, \"impact\": 1.2}";
const std::string kNoLane = "{\"code\": 0, \"lanes\": 0, \"impact\": 1.0}";

// The expected Mx extremes (maximum, minimum) of each line for a load of intensity f: f x the
// positive and the negative area.
struct LineExpect {
    double max, min;
};
std::array<LineExpect, 3> expected(double f) {
    return {{{f * 50.0, 0.0}, {f * 32.0, -f * 8.0}, {0.0, 0.0}}};
}

TEST(LiveProgram, CrowdAndSwayOnClosedFormLinesInAnySegmentLength) {
    for (double step : {0.5, 2.0}) {
        TempProject p;
        write_fixture(p, three_lines(step, kCrowd + ", " + kSway + ", " + kNoLane));
        const RunResult r = p.run(kVarlLiv);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        const std::vector<Extremes> rec = read_extremes(p);
        ASSERT_EQ(rec.size(), 2u * 3u * 3u) << "step " << step;  // 2 x NLVLD x h1
        // Crowd 3.5 with impact 1.0; sway 5.5 with impact 1.2; the live load of no lane: zeros.
        const std::array<double, 3> intensity = {3.5, 5.5 * 1.2, 0.0};
        for (int k = 1; k <= 3; ++k) {
            const auto want = expected(intensity[static_cast<std::size_t>(k - 1)]);
            for (int j = 1; j <= 3; ++j) {
                const Extremes& mx = rec[static_cast<std::size_t>(2 * ((k - 1) * 3 + j) - 2)];
                const Extremes& mn = rec[static_cast<std::size_t>(2 * ((k - 1) * 3 + j) - 1)];
                const std::string where = "step " + std::to_string(step) + " load " + std::to_string(k) +
                                          " line " + std::to_string(j);
                EXPECT_NEAR(r_of(mx, 1, 1), want[static_cast<std::size_t>(j - 1)].max, 0.01) << where;
                EXPECT_NEAR(r_of(mn, 1, 1), want[static_cast<std::size_t>(j - 1)].min, 0.01) << where;
                for (double v : mx) EXPECT_TRUE(std::isfinite(v)) << where;
                for (double v : mn) EXPECT_TRUE(std::isfinite(v)) << where;
            }
            // The corresponding N of the midspan maximum: the load on 0..20 m over N's triangle (area 10).
            EXPECT_NEAR(r_of(rec[static_cast<std::size_t>(2 * (k - 1) * 3)], 1, 2),
                        intensity[static_cast<std::size_t>(k - 1)] * 10.0, 0.01);
        }
        for (double v : rec[12]) EXPECT_EQ(v, 0.0);  // no lane: every value 0, no sentinel
        // LiveDistortionFile: live load outer, line inner, maximum then minimum: +-f x 10 j.
        const std::vector<double> dist = read_distortions(p);
        ASSERT_EQ(dist.size(), 2u * 3u * 3u);
        for (int k = 1; k <= 3; ++k)
            for (int j = 1; j <= 3; ++j) {
                const double f = intensity[static_cast<std::size_t>(k - 1)] * 10.0 * j;
                EXPECT_NEAR(dist[static_cast<std::size_t>(2 * ((k - 1) * 3 + j) - 2)], f, 0.01) << k << " " << j;
                EXPECT_NEAR(dist[static_cast<std::size_t>(2 * ((k - 1) * 3 + j) - 1)], -f, 0.01) << k << " " << j;
            }
    }
}

TEST(LiveProgram, CrowdOnSingleLinesOfOtherShapes) {
    struct Case {
        const char* what;
        std::string deck, line;
        int component;
        double max, min, tolerance;
    };
    const std::vector<Case> cases = {
        // Moment over the middle support of 2 x 20 m: -x (L^2 - x^2) / (4 L^2) on each span; the
        // crowd on both spans gives -q L^2 / 8. The deck in 0.05 m segments keeps the trapezoids
        // of the cubic within 0.01 (the trapezoids' excess h^2 / 12 x (f'(L) - f'(0)) per span,
        // 0.05^2 / 12 x 0.75 x 2 x 3.5 < 0.002).
        {"support moment of two spans", "{\"x0\": 0.0, \"length\": 40.0, \"step\": 0.05}",
         "{\"end\": 1, \"at\": 20.0, \"number\": 10, \"components\": [[\"support_moment\", 20]]}", 1, 0.0,
         -3.5 * 20.0 * 20.0 / 8.0, 0.01},
        // Shear at the midspan of a 20 m simple span, the section at the I end of the element right
        // of it: -x/20 left of 10 m, 1 - x/20 right of it, area 2.5 each side. Read through the
        // point 0.01 beside the section, the first 0.01 m beyond the jump is loaded as a ramp: at
        // most 3.5 x 0.5 x 0.01 = 0.0175 short.
        {"shear across its jump", "{\"x0\": 0.0, \"length\": 20.0, \"step\": 0.5}",
         "{\"end\": 0, \"at\": 10.0, \"number\": 6, \"components\": "
         "[null, null, [\"polyline\", [[0,0],[10,-0.5],[10,0.5],[20,0]]]]}",
         3, 3.5 * 2.5, -3.5 * 2.5, 0.0175},
    };
    for (const Case& c : cases) {
        TempProject p;
        write_fixture(p, "{\"deck\": " + c.deck + ", \"crowd\": 3.5, \"loads\": [" + kCrowd + "], \"forces\": [" +
                             c.line + "]}");
        const RunResult r = p.run(kVarlLiv);
        ASSERT_EQ(r.exit_code, 0) << c.what << r.out << r.err;
        const std::vector<Extremes> rec = read_extremes(p);
        ASSERT_EQ(rec.size(), 2u) << c.what;
        EXPECT_NEAR(r_of(rec[0], c.component, c.component), c.max, c.tolerance) << c.what;
        EXPECT_NEAR(r_of(rec[1], c.component, c.component), c.min, c.tolerance) << c.what;
    }
}

TEST(LiveProgram, SpecialRailwayLoadIsMarkedInTheReport) {
    // The railway standard live load on the midspan moment of a 4 m span (impact 1): the special
    // load's middle 250 kN axle at midspan, 250 (1 + 2 x 0.25) = 375 kN m, above the ordinary
    // load's 220 x 1.5 = 330 (TB 10002.1); its row carries the travel direction and the "*" mark.
    TempProject p;
    write_fixture(p, "{\"deck\": {\"x0\": 0.0, \"length\": 4.0, \"step\": 0.1}, \"loads\": "
                     "[{\"code\": 50, \"lanes\": 1, \"impact\": 1.0}], \"forces\": [{\"end\": 1, \"at\": 2.0, "
                     "\"number\": 20, \"components\": [[\"polyline\", [[0,0],[2,1],[4,0]]]]}]}");
    const RunResult r = p.run(kVarlLiv);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<Extremes> rec = read_extremes(p);
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_NEAR(r_of(rec[0], 1, 1), 375.0, 0.01);
    const std::string report = gbk_to_utf8(varl::testing::read_file(p.result("varl-liv.out")));
    EXPECT_NE(report.find("顺Z轴*"), std::string::npos) << report;
}

TEST(LiveProgram, DisplacementAndReactionLinesWithoutForceLines) {
    // No check point: no force or distortion section in the report and no records. A midspan
    // deflection line of a 20 m span with EI = 1000 kN m2 under the crowd: 5 q L^4 / (384 EI)
    // = 7.2917 m; the left reaction's line 1 - x/20: q L / 2 = 35 kN.
    TempProject p;
    write_fixture(p, "{\"deck\": {\"x0\": 0.0, \"length\": 20.0, \"step\": 0.5}, \"crowd\": 3.5, \"loads\": [" +
                         kCrowd + "], \"displacements\": [{\"number\": 6, \"components\": [null, null, "
                                  "[\"midspan_deflection\", 20, 1000.0]]}], \"reactions\": [{\"number\": 1, "
                                  "\"components\": [null, [\"polyline\", [[0,1],[20,0]]]]}]}");
    const RunResult r = p.run(kVarlLiv);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(read_extremes(p).empty());
    EXPECT_TRUE(read_distortions(p).empty());
    const std::string report = gbk_to_utf8(varl::testing::read_file(p.result("varl-liv.out")));
    EXPECT_EQ(report.find("活载引起的内力"), std::string::npos);
    EXPECT_EQ(report.find("活载引起的扭曲弯矩"), std::string::npos);
    // The line is read at the deck points 0.5 m apart: the trapezoids of a cubic differ from its
    // integral by h^2 / 12 (f'(L) - f'(0)) (Euler-Maclaurin), f'(0) = -f'(L) = 3 L^2 / (48 EI) =
    // 0.025, so the crowd gives 7.29167 - 3.5 x 0.25 / 12 x 0.05 = 7.28802; E14.4 prints 0.7288E+01.
    const double exact = 5.0 * 3.5 * std::pow(20.0, 4) / (384.0 * 1000.0);
    EXPECT_NEAR(diagonal(p, "节点POINT:   6", " MAX  v ", 3), exact - 3.5 * 0.25 / 12.0 * 0.05, 0.001);
    EXPECT_NEAR(diagonal(p, "支座BEARING:   1", " MAX Ry ", 2), 35.0, 0.01);
}

// Displacement lines of absurd ordinates, as a damaged displacement file holds them, on a deck of
// 20 m: a midspan deflection line of EI = 1.0 kN m2 (peak L^3 / (48 EI) = 166.7 m per kN), whose
// crowd envelope 5 q L^4 / (384 EI) = 7,292 m lies beyond the deck's 20 m; and one of EI = 0.1
// (peak 1,667 m per kN), beyond what a displacement per unit load can be (a kilometre). A
// structure that stood under its own weight does not move so under a crowd: the run stops naming
// the displacement file (the envelope as a damaged file, the ordinate with the range it left), and
// prints no such envelope.
TEST(LiveProgram, DisplacementsBeyondTheDeckNameTheDamagedFile) {
    struct Case {
        const char* ei;
        const char* told;
    };
    for (const Case& c : {Case{"1.0", "错误！输入文件已损坏或被改动, 不能使用: InfluenceSurfaceFile "},
                          Case{"0.1", "expected -1000 to 1000"}}) {
        const char* ei = c.ei;
        SCOPED_TRACE(ei);
        TempProject p;
        write_fixture(p, "{\"deck\": {\"x0\": 0.0, \"length\": 20.0, \"step\": 0.5}, \"crowd\": 3.5, \"loads\": [" +
                             kCrowd + "], \"displacements\": [{\"number\": 6, \"components\": [null, null, "
                                      "[\"midspan_deflection\", 20, " + std::string(ei) + "]]}]}");
        const RunResult r = p.run(kVarlLiv);
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        const std::string told = r.out + r.err;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_NE(told.find("displacs.LIN"), std::string::npos) << told;
        const std::string report = gbk_to_utf8(varl::testing::read_file(p.result("varl-liv.out")));
        EXPECT_EQ(report.find("节点POINT:"), std::string::npos) << report;
        if (std::string(ei) == "1.0") {
            // The user guide's troubleshooting row, its parts in the order printed ("…" between them).
            const std::string row =
                "错误！输入文件已损坏或被改动, 不能使用: InfluenceSurfaceFile …displacs.LIN line …: live load … gives "
                "displacement component … = … m, beyond the deck's length of … m (the structure stood under its own "
                "weight in the static analysis); 请重新运行\"恒载内力计算\"(varl-dd)";
            EXPECT_NE(varl::testing::read_file(varl::testing::source_file("docs/user-guide.md")).find(row),
                      std::string::npos);
            std::size_t at = 0, from = 0;
            while (from <= row.size()) {
                const std::size_t gap = std::min(row.find("…", from), row.size());
                const std::string part = row.substr(from, gap - from);
                at = told.find(part, at);
                ASSERT_NE(at, std::string::npos) << part << "\n" << told;
                at += part.size();
                from = gap + std::string("…").size();
            }
        }
    }
}

TEST(LiveProgram, CodeFiveKeepsTheNumbersOfTheLiveLoadsAfterIt) {
    TempProject p;
    write_fixture(p, three_lines(0.5, kCrowd + ", {\"code\": 5, \"lanes\": 1, \"impact\": 1.0}, " + kSway));
    const RunResult r = p.run(kVarlLiv);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<Extremes> rec = read_extremes(p);
    ASSERT_EQ(rec.size(), 2u * 3u * 3u);
    // Live load 2's six records are zeros; live load 3 (the sway) sits at records 13..18.
    for (std::size_t q = 6; q < 12; ++q)
        for (double v : rec[q]) EXPECT_EQ(v, 0.0) << "record " << q + 1;
    EXPECT_NEAR(r_of(rec[0], 1, 1), 175.0, 0.01);
    EXPECT_NEAR(r_of(rec[12], 1, 1), 330.0, 0.01);
    EXPECT_NEAR(r_of(rec[15], 1, 1), -5.5 * 1.2 * 8.0, 0.01);
    EXPECT_EQ(read_distortions(p).size(), 18u);
    const std::string report = gbk_to_utf8(varl::testing::read_file(p.result("varl-liv.out")));
    EXPECT_NE(report.find(" LOAD TYPE =    5error"), std::string::npos);
    EXPECT_NE(report.find("列车摇摆力"), std::string::npos);
}

// A run that must stop: exit code 1, no result file left, and no done signal (a failure end).
struct Stop {
    const char* what;
    std::string fixture;          // the case written first
    const char* removed;          // a TEMP file removed after it ("" none)
    const char* message;          // in the program's output
};

TEST(LiveProgram, InputTestsStopBeforeAnyOutput) {
    const std::string good = three_lines(0.5, kCrowd);
    const std::vector<Stop> cases = {
        {"no LiveLoadInputFile", good, "in-live.002", "请先读入数据和计算影响面,然后再进行影响面加载"},
        {"no section-force lines", good, "FORCESS.LIN", "请先计算影响面,然后再进行影响面加载"},
        {"no StageForceFile", good, "sta-forc.012", "StageForceFile"},
        {"no distortion lines", good, "distorts.LIN", "distorts.LIN"},
        {"a code without a loading routine", three_lines(0.5, kCrowd + ", {\"code\": 30, \"lanes\": 1, \"impact\": 1.0}"),
         "", "live load 2 has code 30, which has no loading routine"},
        {"a user vehicle without axles", three_lines(0.5, kCrowd + ", {\"code\": 100, \"lanes\": 1, \"impact\": 1.0}"),
         "", "live load 2 (code 100): the user vehicle has 0 axle loads and 0 spacings"},
    };
    int receiver = 1;
    for (const Stop& c : cases) {
        TempProject p(varl::testing::test_receiver(receiver++));
        DoneListener listener(p.receiver());
        write_fixture(p, c.fixture);
        if (*c.removed) fs::remove(p.temp(c.removed));
        // Files of an older run are gone too.
        for (const char* f : {"liv-forc.015", "liv-forc.033"}) p.write("TEMP/" + std::string(f), "old");
        const RunResult r = p.run(kVarlLiv);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.what << ": " << r.out << r.err;
        EXPECT_EQ(listener.receive(std::chrono::milliseconds(300), 1).size(), 0u) << c.what;
        EXPECT_FALSE(fs::exists(p.temp("liv-forc.015"))) << c.what;
        EXPECT_FALSE(fs::exists(p.temp("liv-forc.033"))) << c.what;
    }
}

TEST(LiveProgram, ReportHeadQuotesTheWholeDataFilePath) {
    // A data file's path longer than 256 characters is quoted whole, never cut to a field.
    TempProject p;
    const std::string data = (p.dir() / "DATA" / (std::string(300, 'd') + ".dat")).string();
    p.write_path_pth(data);
    write_fixture(p, three_lines(2.0, kCrowd));
    const RunResult r = p.run(kVarlLiv);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<std::string> lines =
        varl::testing::split_lines(gbk_to_utf8(varl::testing::read_file(p.result("varl-liv.out"))));
    EXPECT_TRUE(varl::testing::has_line(lines, " 该结果对应的原始数据文件: " + data));
}

TEST(LiveProgram, CountsThatDoNotMatchNameBothFiles) {
    // StageForceFile names three check points; a force-line file of two lines does not fit it.
    TempProject p;
    write_fixture(p, three_lines(0.5, kCrowd));
    const fs::path three = p.temp("sta-forc.012");
    const fs::path keep = p.dir() / "sta-forc.keep";
    fs::copy_file(three, keep);
    write_fixture(p, "{\"deck\": {\"x0\": 100.0, \"length\": 40.0, \"step\": 0.5}, \"crowd\": 3.5, \"loads\": [" +
                         kCrowd + "], \"forces\": [{\"end\": 0, \"at\": 10.0, \"number\": 3}, "
                                  "{\"end\": 0, \"at\": 12.0, \"number\": 4}]}");
    fs::copy_file(keep, three, fs::copy_options::overwrite_existing);
    RunResult r = p.run(kVarlLiv);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("holds h1 = 2 lines"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("NPCHK (check points) = 3"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(p.temp("liv-forc.015")));

    // Lanes: the influence files hold one lane per line, LiveLoadInputFile now two.
    write_fixture(p, three_lines(0.5, kCrowd));
    const fs::path lines = p.dir() / "lines.keep";
    fs::copy_file(p.temp("FORCESS.LIN"), lines);
    write_fixture(p, three_lines(0.5, "{\"code\": 0, \"lanes\": 2, \"impact\": 1.0}"));
    fs::copy_file(lines, p.temp("FORCESS.LIN"), fs::copy_options::overwrite_existing);
    r = p.run(kVarlLiv);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("holds 1 lanes per line"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("has 2 (the sum of NPOS)"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace varl::live::test
