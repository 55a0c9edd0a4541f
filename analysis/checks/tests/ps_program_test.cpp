// varl-ps on fixture projects whose inputs are written from the file layouts with
// scipy.io.FortranFile (StageForceFile, CombinedForceFigureFile and CheckInputFile by the group
// drawings' fixture writer; EstimateInputFile here). Expected quantities are hand calculations;
// the report's data line is gfortran's G10.3 of the same REAL(4) values; ReinforcementFigureFile
// is decoded word by word.
#include <gtest/gtest.h>

#include <sstream>

#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::checks {
namespace {

using namespace varl::testing;

// Three check points on elements 1, 2, 3 with end flags 0, 1, 0 (ends i, j, i); section types 1, 2, 1: a
// rectangle 1 m by 2 m (A 2, I 2/3, y_t = y_b = 1) and a box.
struct Estimate {
    int ifchk = 10;
    std::string parameters = "200, 300, 1.5, 1.2, 1.0";  // sigma_e, Ra, Rl, Kf, Asteel
    std::string types = "1, 2, 1";
    std::string widths = "0.5, 0.5";
    std::string sections = "2, 2/3, 1, 1, 6.5, 9.2, 0.9, 1.6";  // A, I, y_t, y_b per type
    std::string mx = "[[8000,-2000],[0,0],[0,0]]";   // per point (Mmax, Mmin), kN m
    std::string mz = "[[200,-1500],[0,0],[0,0]]";    // per point (Tmax, Tmin)
    std::string ids = "[1]";                          // CombinedForceFigureFile's header ids
    std::vector<std::string> more;                    // Mx of the groups after the first (no torque)
    int first_element = 1;                            // the element of the first check point
};

void write_fixture(const TempProject& p, const Estimate& e) {
    const std::string zero = "[[0,0],[0,0],[0,0]]";
    auto group = [&](const std::string& mx, const std::string& mz) {
        return "[" + mx + "," + zero + "," + zero + "," + zero + "," + zero + "," + mz + "," + zero + "]";
    };
    std::string groups = group(e.mx, e.mz);
    for (const std::string& mx : e.more) groups += ',' + group(mx, zero);
    const std::string json = "{\"points\":[[0,0],[10,0],[20,0]],\"bounds\":[0,3],\"family\":1,\"ids\":" + e.ids +
                             ",\"groups\":[" + groups + "],\"ifchk\":" + std::to_string(e.ifchk) +
                             ",\"first_element\":" + std::to_string(e.first_element) + "}";
    python_output("analysis/diagrams/tests/group_fixture.py", shell_quoted(p.dir() / "TEMP") + " " + shell_quoted(json));
    std::ostringstream code;
    code << "import numpy as np\nfrom scipy.io import FortranFile\n"
         << "f = FortranFile(" << shell_quoted(p.temp("in-sechk.008")) << ", 'w', header_dtype='<u4')\n"
         << "f.write_record(np.array([" << e.ifchk << "], '<i4').tobytes() + np.array([" << e.parameters
         << "], '<f4').tobytes())\n"
         << "f.write_record(np.array([2], '<i4').tobytes() + np.array([" << e.sections << "], '<f4').tobytes())\n"
         << "f.write_record(np.array([" << e.types << "], '<i4'))\n";
    if (e.ifchk == 10 || e.ifchk == -10) {
        code << "f.write_record(np.array([1.131e-4, 280, 2.262e-4, 280, " << e.widths << "], '<f4'))\n";
    }
    code << "f.close()\n";
    python_code_output(code.str());
    p.write("RESULT/input.chk", "\n\n\n" + std::string(" ") + p.data_file().string() + "\n");
}

std::vector<std::string> report_lines(const TempProject& p) {
    return split_lines(gbk_to_utf8(read_file(p.result("varl-ps.out"))));
}

std::vector<std::int32_t> figure_words(const TempProject& p) {
    std::vector<std::int32_t> out;
    for (const auto& r : read_int_records(p.temp("pre-figc.025"))) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// G10.3 of REAL(4) values as gfortran writes them.
std::string gfortran_g103(const std::string& values, int count) {
    TempProject dir;
    const std::string src = "program p\n  real(4) :: v(" + std::to_string(count) + ")\n  v = [" + values +
                            "]\n  write(*,'(" + std::to_string(count) + "G10.3)') v\nend program\n";
    std::string out = fortran_output(dir.dir(), src);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(VarlPs, KernMethodAreasAndTorsionSpacings) {
    TempProject p;
    write_fixture(p, {});
    const RunResult r = p.run(bin_program("varl-ps"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    // Point 1 (rectangle): kern method by hand, top 6810 / 226666.67 m^2 = 30044.1 mm^2, bottom
    // 11210 / 226666.67 = 49455.9 mm^2: stored truncated, printed to the nearest with F10.0.
    EXPECT_EQ(figure_words(p), (std::vector<std::int32_t>{30044, 49455, 0, 0, 0, 0}));
    const std::vector<std::string> lines = report_lines(p);
    EXPECT_TRUE(has_line(lines, "     1      i    30044.    49456."));
    EXPECT_TRUE(has_line(lines, "     2      j        0.        0."));
    EXPECT_TRUE(has_line(lines, gbk_to_utf8(gfortran_g103("200., 300., 1.5, 1.2, 1.0", 5))));
    EXPECT_TRUE(has_line(lines, gbk_to_utf8(gfortran_g103("1.131e-4, 280., 2.262e-4, 280.", 4))));
    // Torsion: Acor = (2 - 0.08)(0.5 - 0.08) = 0.8064, T = 1.5 MN m:
    // 1.52 * 1.131e-4 * 280 * 0.8064 / 1.5 = 0.0259 (stirrups), twice that for the bars.
    EXPECT_TRUE(has_line(lines, "     1      i            0.026            0.052"));
}

// A bridge of more than 999 elements: the element numbers from 1000 on are printed whole in the
// same columns (two blanks and four digits where three and three stood), never as asterisks.
TEST(VarlPs, ElementNumbersFromAThousandKeepTheirColumns) {
    TempProject p;
    Estimate e;
    e.first_element = 998;
    write_fixture(p, e);
    const RunResult r = p.run(bin_program("varl-ps"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<std::string> lines = report_lines(p);
    EXPECT_TRUE(has_line(lines, "   998      i    30044.    49456."));
    EXPECT_TRUE(has_line(lines, "  1000      i        0.        0."));
    EXPECT_TRUE(has_line(lines, "   998      i            0.026            0.052"));
}

// A lever-arm run (IFCHK -10) of the parameters and point 1's (Mmax, Mmin); its report lines and
// ReinforcementFigureFile's words.
struct LeverArmRun {
    std::vector<std::string> lines;
    std::vector<std::int32_t> words;
};
LeverArmRun lever_arm_run(const std::string& parameters, const std::string& point1) {
    TempProject p;
    Estimate e;
    e.ifchk = -10;
    e.parameters = parameters;
    e.mx = "[" + point1 + ",[0,0],[0,0]]";
    write_fixture(p, e);
    const RunResult r = p.run(bin_program("varl-ps"));
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    if (r.exit_code != 0) return {};
    return {report_lines(p), figure_words(p)};
}

TEST(VarlPs, LeverArmAreaAndCountRounding) {
    // Lever arm 0.85 * 2 m: -276.284 kN m / (1.7 * 2e5) = 812.6 mm^2 at the top: printed "813.",
    // stored 812.
    LeverArmRun run = lever_arm_run("200, 3400, 0.05, 1.2, 1.0", "[0,-276.284]");
    EXPECT_EQ(run.words, (std::vector<std::int32_t>{812, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(has_line(run.lines, "     1      i      813.        0."));
    EXPECT_TRUE(has_line(run.lines, gbk_to_utf8(gfortran_g103("200., 3400., 0.05, 1.2, 1.0", 5))));
    // Tendons of 2^-13 m^2 at 1024 MPa (S = 125 kN): 531.25 / (1.7 * 125) = 2.5 tendons: 3.
    run = lever_arm_run("1024, 3400, 0.05, 1.2, 0.0001220703125", "[531.25,0]");
    EXPECT_EQ(run.words, (std::vector<std::int32_t>{0, 3, 0, 0, 0, 0}));
    EXPECT_TRUE(has_line(run.lines, "     1      i           0         3"));
}

// A 2004 highway file: the header counts the service combinations 1, 2, 3 and the basic ultimate
// combination (id 5), while the file holds two more groups (zeros, as the seismic ones are
// written). Point 1 (the rectangle: h = 2, a_t = a_b = 0.85, k_u = k_l = 1/3, W = 2/3,
// S = 200000 kN) has (7000, 4000) in combination 1, nothing in 2 and 3, (9000, 5000) in the basic
// combination, the header's last group, which works on S / 1.25.
Estimate basic_combination_governs(int ifchk) {
    Estimate e;
    e.ifchk = ifchk;
    e.mx = "[[7000,4000],[0,0],[0,0]]";
    e.ids = "[1,2,3,5]";
    const std::string zero = "[[0,0],[0,0],[0,0]]";
    e.more = {zero, zero, "[[9000,5000],[0,0],[0,0]]", zero, zero};
    return e;
}

TEST(VarlPs, TheHeadersGroupsAndItsLastOnTheReducedWorkingValue) {
    struct Case {
        const char* name;
        int ifchk;
        std::int32_t bottom;  // mm^2, truncated
    };
    // Kern method, basic combination: P1 = max(1.2 * 9000 - 1500 * 2/3, 9000) = 9800,
    // P2 = min(1.2 * 5000 + 1000, 5000) = 5000; top = ((a_b - k_l) P1 - (a_b + k_u) P2) / D < 0
    // (0.516667 * 9800 < 1.183333 * 5000), so bottom = P1 / ((a_b + k_u) S / 1.25)
    // = 9800 * 1.25 / (1.183333 * 200000) = 0.0517606 m^2 (on the full S: 41408, 0.8 of it);
    // combination 1 needs 7400 / (1.183333 * 200000) = 31268 mm^2.
    // Lever-arm method: 9000 * 1.25 / (0.85 * 2 * 200000) = 0.0330882 m^2 (combination 1 20588).
    const Case cases[] = {{"kern method", 0, 51760}, {"lever-arm method", -10, 33088}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p;
        write_fixture(p, basic_combination_governs(c.ifchk));
        const RunResult r = p.run(bin_program("varl-ps"));
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(figure_words(p), (std::vector<std::int32_t>{0, c.bottom, 0, 0, 0, 0}));
    }
}

TEST(VarlPs, RefusedRunsWriteNothing) {
    struct Case {
        const char* name;
        Estimate e;
        const char* message;  // a part of the message shown
        const char* removed = nullptr;  // a TEMP file taken away
    };
    Estimate no_estimate, zero_steel, no_core, short_types, edge_at_centroid, short_file;
    no_estimate.ifchk = 1;
    zero_steel.parameters = "200, 300, 1.5, 1.2, 0";
    no_core.widths = "0.5, 0.08";
    short_types.types = "1, 2";
    edge_at_centroid.sections = "2, 2/3, 1, 1, 6.5, 9.2, 0.9, 0";
    short_file.ids = "[1,2,3,5]";
    short_file.more = {"[[0,0],[0,0],[0,0]]", "[[0,0],[0,0],[0,0]]"};
    const Case cases[] = {
        {"IFCHK 1", no_estimate, "本计算题目没有要求进行钢筋估算"},
        {"Asteel 0", zero_steel, "Asteel=0.000000"},
        {"torsion width 0.08", no_core, "截面类型2的抗扭宽度"},
        {"two section types for three points", short_types, "EstimateInputFile"},
        {"bottom edge at the centroid", edge_at_centroid, "截面类型2的 A, yt, yb 应大于0"},
        {"three groups under a header of four", short_file, "文件头给出 4 个组合, 文件只有 3 个"},
        {"EstimateInputFile missing", Estimate{}, "EstimateInputFile", "in-sechk.008"},
        {"CombinedForceFigureFile missing", Estimate{}, "CombinedForceFigureFile", "for-figc.016"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p;
        write_fixture(p, c.e);
        if (c.removed) fs::remove(p.temp(c.removed));
        const RunResult r = p.run(bin_program("varl-ps"));
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
        EXPECT_FALSE(fs::exists(p.result("varl-ps.out")));
        EXPECT_FALSE(fs::exists(p.temp("pre-figc.025")));
    }
}

}  // namespace
}  // namespace varl::checks
