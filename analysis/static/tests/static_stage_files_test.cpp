// The files varl-dd hands to the later programs, counted by the Python decoders written from the
// layouts (analysis/files/tests/stage_files_oracle.py for the stage files, layout_oracle.py for
// varl-in's CheckStageListFile), and two whole-run properties: a rigid-frame joint's end forces do
// not change when a master-slave pair without stiffness is added elsewhere (pairs and joint
// members keep their own element-block records), and every template and example runs through with
// the done signal.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <regex>

#include "analysis/testing/beam_fixture.h"
#include "analysis/static/tests/report_reader.h"
#include "analysis/static/tests/static_fixture.h"
#include "common/done_listener.h"

namespace varl::test {
namespace {

struct Decoded {
    int status = -1;
    std::string out;
};

// Runs a decoder of the source tree; its exit status and output.
Decoded decode(const std::string& script, const std::string& args) {
    const std::string cmd = env_or("VARL_PYTHON", "/usr/bin/python3") + " '" + env_or("VARL_SOURCE", ".") + "/" +
                            script + "' " + args + " 2>&1; echo \"status = $?\"";
    Decoded d;
    d.out = command_output(cmd);
    d.status = static_cast<int>(printed_number(d.out, "status"));
    return d;
}

std::string q(const fs::path& p) {
    return '\'' + p.string() + "'";
}

// M, the number of check sections in place, of every check stage of CheckStageListFile.
std::map<int, int> check_stage_counts(const TempProject& p, int npchk, int nstage) {
    const Decoded d = decode("analysis/files/tests/layout_oracle.py",
                             "stages " + q(p.temp("in-insta.036")) + " " + std::to_string(npchk) + " " +
                                 std::to_string(nstage) + " " + q(p.temp("in-sechk.019")));
    std::map<int, int> m;
    const std::regex line(R"(stage (\d+) M = (\d+))");
    for (const std::string& l : split_lines(d.out)) {
        std::smatch hit;
        if (std::regex_match(l, hit, line)) m[std::stoi(hit[1])] = std::stoi(hit[2]);
    }
    return m;
}

const char* kStageFiles = "analysis/files/tests/stage_files_oracle.py";

// The continuous-beam example: 30 elements, 31 nodes, 5 stages, 16 check sections, check stages
// 1, 2, 3 and 5; tendons (the primary-prestress set is written); temperature, two settlements and
// wind in the operation stage: cases 2, 4, 5, 6, 7 each write a further set.
TEST(StaticStageFiles, RecordCountsOfAnExampleWithCheckStages) {
    TempProject p;
    const fs::path data = fs::path(env_or("VARL_SOURCE", ".")) / "examples/continuous-beam/DATA/continuous-beam.dat";
    ASSERT_TRUE(run_input_check(p, read_file(data)));
    const RunResult r = run_static(p);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

    Decoded d = decode(kStageFiles, "forces " + q(p.temp("sta-forc.012")) + " 1 5");
    EXPECT_EQ(d.status, 0) << d.out;
    d = decode(kStageFiles, "aux " + q(p.temp("sta-forc.31")));
    EXPECT_EQ(d.status, 0) << d.out;
    EXPECT_EQ(printed_number(d.out, "records"), 16);
    d = decode(kStageFiles, "figure " + q(p.temp("sta-figc.017")) + " 31 30");
    EXPECT_EQ(d.status, 0) << d.out;
    EXPECT_EQ(printed_number(d.out, "records"), 5 * (1 + 2 * 30 + 1));

    const std::map<int, int> m = check_stage_counts(p, 16, 5);
    ASSERT_EQ(m.size(), 4u) << "check stages 1, 2, 3 and 5";
    int construction = 0;
    for (const auto& [stage, count] : m) construction += stage == 5 ? 0 : count;
    d = decode(kStageFiles, "seck029 " + q(p.temp("sta-seck.029")));
    EXPECT_EQ(d.status, 0) << d.out;
    EXPECT_EQ(printed_number(d.out, "records"), construction + 2 * m.at(5));
    d = decode(kStageFiles, "seck020 " + q(p.temp("sta-seck.020")));
    EXPECT_EQ(d.status, 0) << d.out;
    EXPECT_EQ(printed_number(d.out, "records"), 1 + construction);
    // Record 1 names the next free record, four times.
    const int next = 2 + construction;
    EXPECT_NE(d.out.find("record 1 = " + std::to_string(next) + " " + std::to_string(next) + " " +
                         std::to_string(next) + " " + std::to_string(next)),
              std::string::npos)
        << d.out;
    EXPECT_FALSE(fs::exists(p.temp("2-3.007"))) << "IEARTH is 0";
}

TEST(StaticStageFiles, WithoutCheckSections) {
    BeamCase beam;
    beam.check_sections = false;
    beam.stages = 3;
    TempProject p;
    ASSERT_TRUE(run_input_check(p, gbk(beam_data(beam))));
    ASSERT_EQ(run_static(p).exit_code, 0);
    Decoded d = decode(kStageFiles, "forces " + q(p.temp("sta-forc.012")) + " 0 0");
    EXPECT_EQ(d.status, 0) << d.out;
    EXPECT_NE(d.out.find("R1 = 0 0 1 2"), std::string::npos) << d.out;  // NPCHK, NGROUP, NPDIS, NKEEP
    d = decode(kStageFiles, "aux " + q(p.temp("sta-forc.31")));
    EXPECT_EQ(printed_number(d.out, "records"), 0);
    d = decode(kStageFiles, "figure " + q(p.temp("sta-figc.017")) + " 11 10");
    EXPECT_EQ(printed_number(d.out, "records"), 3 * (1 + 2 * 10 + 1));
    EXPECT_TRUE(fs::exists(p.temp("sta-seck.029")));
    EXPECT_EQ(fs::file_size(p.temp("sta-seck.029")), 0u);
    EXPECT_FALSE(fs::exists(p.temp("sta-seck.020")));
}

// With IEARTH 1 the operation stage's stiffness goes to StiffnessMatrixFile; numpy rebuilds K
// from the skyline and checks it against MAXA and ID: symmetric, with a positive diagonal, and
// positive definite once scaled by its diagonal (the supports' 1e12 springs and the 1e20 locks
// would drown the smallest eigenvalues otherwise).
TEST(StaticStageFiles, StiffnessMatrixForTheDynamicAnalysis) {
    BeamCase beam;
    beam.iearth = 1;
    beam.intensity = 7;  // an intensity of the spectrum: the input check takes no other
    TempProject p;
    ASSERT_TRUE(run_input_check(p, gbk(beam_data(beam))));
    ASSERT_EQ(run_static(p).exit_code, 0);
    const std::string script =
        "import sys, numpy as np\n"
        "from scipy.io import FortranFile\n"
        "f = FortranFile(sys.argv[1], 'r')\n"
        "n, neq, nid = f.read_record('<i4')\n"
        "sky = np.array([f.read_record('<f8')[0] for _ in range(n)])\n"
        "maxa = f.read_record('<i4'); ids = f.read_record('<i4'); ang = f.read_record('<f4')\n"
        "K = np.zeros((neq, neq))\n"
        "prev = 0\n"
        "ok = maxa[-1] == n and nid == len(ids) and sorted(set(ids[ids > 0])) == list(range(1, neq + 1))\n"
        "for c in range(neq):\n"
        "    h = maxa[c] - prev\n"
        "    ok = ok and 1 <= h <= c + 1\n"
        "    for t in range(h):\n"
        "        K[c - t, c] = K[c, c - t] = sky[prev + h - 1 - t]\n"
        "    prev = maxa[c]\n"
        "ok = ok and np.allclose(K, K.T) and np.all(np.diag(K) > 0)\n"
        "d = np.sqrt(np.abs(np.diag(K)))\n"
        "ok = ok and np.linalg.eigvalsh(K / np.outer(d, d)).min() > 0\n"
        "print('neq = %d' % neq); print('angles = %d' % len(ang)); print('ok = %d' % int(ok))\n";
    write_file(p.dir() / "k.py", script);
    const std::string out = command_output(env_or("VARL_PYTHON", "/usr/bin/python3") + " " + q(p.dir() / "k.py") +
                                           " " + q(p.temp("2-3.007")));
    EXPECT_EQ(printed_number(out, "ok"), 1) << out;
    EXPECT_EQ(printed_number(out, "angles"), 20);  // 2 x NELEM
    // 11 nodes of 9 terms, none fixed by the equation numbering (the supports are springs).
    EXPECT_EQ(printed_number(out, "neq"), 99);
}

// The three-span frame: its rigid-frame joint with and without an extra master-slave pair of no
// stiffness between the girder's end nodes. Every element end force of every stage stays.
TEST(StaticStageFiles, AZeroPairElsewhereLeavesTheJointAlone) {
    const fs::path data = fs::path(env_or("VARL_SOURCE", ".")) / "examples/three-span-frame/DATA/frame.dat";
    const std::string text = gbk_to_utf8(read_file(data));
    auto run = [&](const std::string& t, int stages) {
        TempProject p;
        EXPECT_TRUE(run_input_check(p, gbk(t)));
        const RunResult r = run_static(p);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        std::vector<ReportTables> out;
        for (int s = 1; s <= stages; ++s) out.push_back(read_report_tables(stage_report(p, s), "由恒载引起"));
        return out;
    };
    const std::vector<ReportTables> plain = run(text, 5);
    std::string with_pair = text;
    const std::string counts = "   10   13    4     2     2     2     7     6     2      1     5      2     1      2";
    const std::size_t at = with_pair.find(counts);
    ASSERT_NE(at, std::string::npos);
    with_pair.replace(at, counts.size(), "   10   13    4     2     2     2     7     6     2      2     5      2     1      2");
    const std::string pair_end = "1.0E6  2.0E6  3.0E6  4.0E5  5.0E12  6.0E5  7.0  8.0  9.0\n";
    const std::size_t p2 = with_pair.find(pair_end);
    ASSERT_NE(p2, std::string::npos);
    with_pair.insert(p2 + pair_end.size(), "2   1   7   000000000   1   6   0.0   0.0\n");
    const std::vector<ReportTables> paired = run(with_pair, 5);
    ASSERT_EQ(plain.size(), paired.size());
    int compared = 0;
    for (std::size_t s = 0; s < plain.size(); ++s) {
        for (const auto& [e, v] : plain[s].elements) {
            ASSERT_TRUE(paired[s].elements.count(e)) << "stage " << s + 1 << " element " << e;
            const std::vector<double>& w = paired[s].elements.at(e);
            for (std::size_t c = 0; c < v.size(); ++c) {
                EXPECT_NEAR(w[c], v[c], 0.002 + 1e-5 * std::fabs(v[c])) << "stage " << s + 1 << " element " << e;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100);
}

TEST(StaticStageFiles, EveryTemplateRunsWithTheDoneSignal) {
    const fs::path bin = env_or("VARL_BIN", ".");
    for (const char* t : {"template.001", "template.002", "template.003", "template.004"}) {
        SCOPED_TRACE(t);
        TempProject p(test_receiver(11));
        ASSERT_TRUE(run_input_check(p, read_file(bin.parent_path() / "example" / t)));
        DoneListener listener(p.receiver());
        const RunResult r = run_static(p);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(listener.receive(std::chrono::seconds(5), 1).size(), 1u);
    }
}

}  // namespace
}  // namespace varl::test
