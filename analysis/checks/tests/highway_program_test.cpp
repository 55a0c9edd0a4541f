// VARL-HK on a fixture project: the three-span frame (a prestressed box girder built in stages)
// through varl-in, varl-dd, varl-mod, varl-et and varl-cmb (the live-load results hand-chosen). The construction-stage edge checks against the files decoded with
// numpy (construction_oracle.py) and JTG D62-2004 §7.2.8 by hand at the limits; the stops.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>

#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

constexpr const char* kOracle = "analysis/checks/tests/construction_oracle.py";
constexpr const char* kChainInputs = "analysis/combination/tests/chain_inputs.py";

class HighwayCheckProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file(p_.data_file(), read_file(source_file("examples/three-span-frame/DATA/frame.dat")));
        const std::vector<RunResult> r = run_chain(
            p_, {{"varl-in", ""}, {"varl-dd", "influence = no\n"}, {"varl-mod", ""}, {"varl-et", ""}});
        ASSERT_EQ(r.size(), 4u);
        ASSERT_EQ(r.back().exit_code, 0) << r.back().out << r.back().err;
        // The live-load results are hand-chosen values standing for a run of varl-liv.
        python_output(kChainInputs, "live-values " + shell_quoted(p_.dir() / "TEMP") + " 1 6 3");
        record_completed_run(p_, "varl-liv", {"varl-in", "varl-dd"});
        const RunResult cmb = p_.run(bin_program("varl-cmb"));
        ASSERT_EQ(cmb.exit_code, 0) << cmb.out << cmb.err;
    }
    RunResult run() const { return p_.run(bin_program("VARL-HK")); }
    std::string report() const { return gbk_to_utf8(read_file(p_.result("varl-chk.out"))); }
    // Replaces the 4 bytes at `offset` of a TEMP file by `v`.
    void patch(const std::string& file, std::size_t offset, std::int32_t v) const {
        std::string b = read_file(p_.temp(file));
        ASSERT_LE(offset + 4, b.size());
        std::memcpy(b.data() + offset, &v, 4);
        write_file(p_.temp(file), b);
    }
    TempProject p_{test_receiver(42)};
};

// A record of a sequential record file: its byte count around the 4-byte integers.
std::string int_record(std::initializer_list<std::int32_t> v) {
    const std::int32_t n = static_cast<std::int32_t>(4 * v.size());
    std::string b(reinterpret_cast<const char*>(&n), 4);
    for (std::int32_t x : v) b.append(reinterpret_cast<const char*>(&x), 4);
    return b + std::string(reinterpret_cast<const char*>(&n), 4);
}

struct Row {
    int element = 0;
    std::string node;
    double top = 0, bottom = 0, fc = 0, ft = 0;
    std::string top_mark, bottom_mark;
    double top_ratio = -1, bottom_ratio = -1;  // -1: no bracket
};

// The construction rows of the report, in order.
std::vector<Row> construction_rows(const std::string& report) {
    static const std::regex row(
        R"(^ +(\d+) +([ij]) +(-?\d*\.\d\d)(?:\((\d*\.\d\d)\))?(\*?) *(-?\d*\.\d\d)(?:\((\d*\.\d\d)\))?(\*?) +(-?\d*\.\d\d) +(-?\d*\.\d\d)$)");
    std::vector<Row> out;
    for (const std::string& l : split_lines(report)) {
        std::smatch m;
        if (!std::regex_match(l, m, row)) continue;
        Row r{std::stoi(m[1]), m[2], std::stod(m[3]), std::stod(m[6]), std::stod(m[9]), std::stod(m[10]), m[5], m[8]};
        if (m[4].matched) r.top_ratio = std::stod(m[4]);
        if (m[7].matched) r.bottom_ratio = std::stod(m[7]);
        out.push_back(r);
    }
    return out;
}

TEST_F(HighwayCheckProgram, ConstructionEdgesAgainstTheLimitsOfTheirConcrete) {
    // Stage 2's first two check sections (CheckSectionStageFile records 3 and 4) set at and about
    // the limits of the data's concrete: f'ck 22.4 and f'tk 1.83 give 0.70 · 22.4 = 15.68 and
    // −1.15 · 1.83 = −2.1045 MPa. 15680 and −2104.5 kPa (the limits) pass; 15681 and −2104.6 fail.
    std::string s = read_file(p_.temp("sta-seck.029"));
    const float set[4] = {15680.0f, -2104.5f, 15681.0f, -2104.6f};
    std::memcpy(s.data() + 16, set, sizeof set);
    write_file(p_.temp("sta-seck.029"), s);

    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 3) << r.out << r.err;  // the ultimate checks are not yet built
    EXPECT_NE(r.out.find("截面验算（按公路桥规JTG D62-2004）"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("施工阶段验算(正常使用极限状态)"), std::string::npos) << r.out;
    const std::vector<Row> rows = construction_rows(report());
    std::istringstream oracle(python_output(kOracle, shell_quoted(p_.dir() / "TEMP")));
    std::size_t k = 0;
    int failures = 0;
    for (std::string line; std::getline(oracle, line);) {
        if (line.rfind("stage", 0) == 0 || line.find("unchecked") != std::string::npos) continue;
        std::istringstream in(line);
        Row want;
        in >> want.element >> want.node >> want.top >> want.top_mark >> want.bottom >> want.bottom_mark >> want.fc >>
            want.ft;
        SCOPED_TRACE(line);
        ASSERT_LT(k, rows.size());
        const Row& got = rows[k++];
        EXPECT_EQ(got.element, want.element);
        EXPECT_EQ(got.node, want.node);
        EXPECT_NEAR(got.top, want.top, 0.005);
        EXPECT_NEAR(got.bottom, want.bottom, 0.005);
        EXPECT_NEAR(got.fc, want.fc, 0.005);
        EXPECT_NEAR(got.ft, want.ft, 0.005);
        EXPECT_EQ(got.top_mark, want.top_mark == "*" ? "*" : "");
        EXPECT_EQ(got.bottom_mark, want.bottom_mark == "*" ? "*" : "");
        // An edge in tension shows σct / f'tk = σ / ft · 1.15.
        if (want.top < 0) {
            EXPECT_NEAR(got.top_ratio, want.top / want.ft * 1.15, 0.005);
        }
        if (want.bottom < 0) {
            EXPECT_NEAR(got.bottom_ratio, want.bottom / want.ft * 1.15, 0.005);
        }
        failures += (want.top_mark == "*") + (want.bottom_mark == "*");
    }
    EXPECT_EQ(k, rows.size());
    // The fixture's own stresses all pass; the two set beyond the limits fail, those at them pass.
    EXPECT_EQ(failures, 2);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].top_mark + rows[0].bottom_mark, "");
    EXPECT_EQ(rows[1].top_mark + rows[1].bottom_mark, "**");
    EXPECT_FALSE(fs::exists(p_.temp("sec-fig.035")));  // a stopped run leaves none
}

TEST_F(HighwayCheckProgram, AGradeTheCodeDoesNotAdmitStopsInTheWindowAndTheReport) {
    // Every concrete material's grade M5 (the fifth real of CheckInputFile's material records,
    // which follow records 1 to 4 and the section types' records) set to 120, beyond C80.
    python_code_output(
        "import numpy as np\n"
        "from scipy.io import FortranFile\n"
        "p = " + shell_quoted(p_.temp("in-sechk.019")) + "\n"
        "f = FortranFile(p, 'r'); recs = []\n"
        "while True:\n"
        "    try: recs.append(f.read_record(np.uint8).tobytes())\n"
        "    except Exception: break\n"
        "f.close()\n"
        "head = np.frombuffer(recs[3], dtype='<i4')\n"
        "at = 4 + int(head[0]) + int(head[1])\n"
        "for k in range(int(head[3])):\n"
        "    m = np.frombuffer(recs[at + k], dtype='<f4').copy(); m[4] = 120; recs[at + k] = m.tobytes()\n"
        "g = FortranFile(p, 'w')\n"
        "for r in recs: g.write_record(np.frombuffer(r, dtype=np.uint8))\n"
        "g.close()\n");
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    const std::vector<std::string> report_lines = split_lines(report());
    ASSERT_FALSE(report_lines.empty());
    const std::string message = report_lines.back();
    EXPECT_FALSE(message.empty());
    EXPECT_NE(r.out.find(message), std::string::npos) << "window:\n" << r.out << "report's last line: " << message;
    EXPECT_FALSE(fs::exists(p_.temp("sec-fig.035")));
}

TEST_F(HighwayCheckProgram, StopsWithoutAReport) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        int exit_code;
        const char* message;
    };
    const std::string input = read_file(p_.temp("in-sechk.019"));
    const std::string geometry = read_file(p_.temp("in-sechk.023"));
    const std::string stage = read_file(p_.temp("sta-seck.029"));
    const std::string sections = read_file(p_.temp("sta-seck.020"));
    const std::string forces = read_file(p_.temp("forc-chk.052"));
    std::int32_t r0 = 0;  // CheckSectionFile's first word
    std::memcpy(&r0, sections.data(), 4);
    const std::string short_part = "need records up to " + std::to_string(r0 + 180) +
                                   " (10 per force case set of 6 check points), but the file ends at record " +
                                   std::to_string(r0 + 179);
    const Case cases[] = {
        {"no check asked for",
         [&] { write_file(p_.temp("in-sechk.019"), int_record({2004}) + int_record({0}) + int_record({0})); }, 1,
         "还没有读入数据或本题目没要求作截面验算"},
        {"year 85", [&] { patch("in-sechk.019", 4, 85); }, 3, "not yet built"},
        {"CheckInputFile missing", [&] { fs::remove(p_.temp("in-sechk.019")); }, 1, "CheckInputFile"},
        {"material out of range", [&] { patch("in-sechk.023", 24, 99); }, 1, "material 99"},
        {"last check stage not the final stage",
         [&] {
             // Record 4 after three records of one integer (12 bytes each): its byte count, then
             // seven counts and NSTGCHK(1..NCHKS); NCHKS is record 3's value (byte 28).
             std::int32_t nchks = 0;
             std::memcpy(&nchks, input.data() + 28, 4);
             patch("in-sechk.019", 36 + 4 + 4 * (7 + nchks - 1), 2);
         },
         1, "the last check stage is stage 2"},
        {"stage stresses cut short",
         [&] { write_file(p_.temp("sta-seck.029"), stage.substr(0, stage.size() - 8)); }, 1, "sta-seck.029"},
        // The combination part ends one record before the last of the three service combinations'
        // (records R0 + 1 .. R0 + 3 · 10 · 6 of 16 bytes; R0 is the first word).
        {"combination part cut short",
         [&] { write_file(p_.temp("sta-seck.020"), sections.substr(0, 16 * static_cast<std::size_t>(r0 + 179))); }, 1,
         short_part.c_str()},
        // The last record of CheckForceFile (three reals and the two byte counts) gone.
        {"torsion stresses cut short",
         [&] { write_file(p_.temp("forc-chk.052"), forces.substr(0, forces.size() - 20)); }, 1, "CheckForceFile"},
        {"member class beyond 4",
         [&] {
             // The service stage's pairs close CheckInputFile: per pair IELEM, INODE, the class
             // and Lo (16 bytes) in its last record, whose byte count ends the file.
             std::int32_t length = 0;
             std::memcpy(&length, input.data() + input.size() - 4, 4);
             const std::size_t first = input.size() - 4 - static_cast<std::size_t>(length);
             for (std::size_t k = 0; k < static_cast<std::size_t>(length) / 16; ++k)
                 patch("in-sechk.019", first + 16 * k + 8, 5);
         },
         1, "member class 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const RunResult r = run();
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
        EXPECT_FALSE(fs::exists(p_.temp("sec-fig.035")));
        if (c.exit_code == 3 || std::string(c.what) == "no check asked for") {
            EXPECT_FALSE(fs::exists(p_.result("varl-chk.out")));
        }
        write_file(p_.temp("in-sechk.019"), input);
        write_file(p_.temp("in-sechk.023"), geometry);
        write_file(p_.temp("sta-seck.029"), stage);
        write_file(p_.temp("sta-seck.020"), sections);
        write_file(p_.temp("forc-chk.052"), forces);
    }
}

// VARL-HK is a line of the chain's table after varl-dd: its run is recorded in the chain's state
// with the runs it reads (begun, as it does not yet end with 0), a new run of varl-dd takes its report
// away, and after a varl-dd run that did not complete (killed recording its completion, its files
// all written) it refuses, naming varl-dd, and writes no report.
TEST_F(HighwayCheckProgram, AfterAStaticAnalysisThatDidNotCompleteItRefusesNamingIt) {
    const RunResult first = run();
    ASSERT_EQ(first.exit_code, 3) << first.out << first.err;
    ASSERT_TRUE(fs::exists(p_.result("varl-chk.out")));
    const std::string state = read_file(p_.path(".varl.chain"));
    EXPECT_TRUE(std::regex_search(state, std::regex(R"(\nbegun VARL-HK \d+ varl-in=\d+ varl-dd=\d+ varl-cmb=\d+\n)"))) << state;

    const RunResult dd =
        run_signalled(p_, "varl-dd", "influence = no\n", {"KILL", "rename", "", 2});
    ASSERT_NE(dd.exit_code, 0) << dd.out << dd.err;
    EXPECT_FALSE(fs::exists(p_.result("varl-chk.out")));

    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("run varl-dd first"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(p_.result("varl-chk.out")));
}

}  // namespace
}  // namespace varl::testing
