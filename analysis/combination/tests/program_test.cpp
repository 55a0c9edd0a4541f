// varl-cmb on a fixture project: the small bridge checked by varl-in and analysed by varl-dd, the
// live-load results and, where a test asks for it, LiveLoadInputFile and SeismicForceFile written
// by Python from their layouts (chain_inputs.py) over the files of completed runs of their writers
// (the three-span frame runs varl-mod and varl-et for SeismicForceFile). The stops, the dialogs through answer files and
// the report's head and factor lines.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "analysis/testing/support.h"
#include "common/done_listener.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

constexpr const char* kInputs = "analysis/combination/tests/chain_inputs.py";
constexpr const char* kOracle = "analysis/combination/tests/combination_oracle.py";
constexpr int kCheckPoints = 7;  // the small bridge's check sections

// The small bridge through varl-in and varl-dd, and the live-load results of its one live load.
class CmbProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file(p_.data_file(), read_file(source_file("examples/small-bridge/DATA/small.dat")));
        const std::vector<RunResult> r =
            run_chain(p_, {{"varl-in", ""}, {"varl-dd", "influence = no\n"}});
        ASSERT_EQ(r.size(), 2u);
        ASSERT_EQ(r.back().exit_code, 0) << r.back().out << r.back().err;
        listener_.receive(std::chrono::seconds(5), 2);  // the done signals of varl-in and varl-dd
        live_results(1);
    }
    std::size_t done_signals() { return listener_.receive(std::chrono::milliseconds(300), 1).size(); }
    // The live-load results written here stand for a completed run of varl-liv.
    void live_results(int nl) const {
        python_output(kInputs, "live-results " + shell_quoted(p_.dir() / "TEMP") + " " + std::to_string(nl) + " " +
                                   std::to_string(kCheckPoints));
        record_completed_run(p_, "varl-liv", {"varl-in", "varl-dd"});
    }
    // LiveLoadInputFile anew: flags "p,itemp,idispt,iwind,iearth", grade, loads "type:impact,...".
    void live_input(const std::string& flags, int grade, const std::string& loads) const {
        python_output(kInputs, "live-input " + shell_quoted(p_.temp("in-live.002")) + " " + flags + " 20,-10,14 " +
                                   std::to_string(grade) + " " + loads);
    }
    RunResult run(const std::string& answers = "") const {
        return answers.empty() ? p_.run(bin_program("varl-cmb")) : p_.run_answered(bin_program("varl-cmb"), answers);
    }
    std::vector<std::string> report() const {
        return split_lines(gbk_to_utf8(read_file(p_.result("varl-cmb.out"))));
    }
    TempProject p_{test_receiver(39)};
    DoneListener listener_{p_.receiver()};
};

TEST_F(CmbProgram, AMissingInputStopsWithItsMessageAndNoDoneSignal) {
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"in-sechk.019", "你还没有读入原始数据呢"},  {"sta-forc.012", "你还没有计算恒载内力呢"},
        {"sta-forc.31", "你还没有计算恒载内力呢"},   {"liv-forc.015", "你还没有进行影响面加载呢"},
        {"liv-forc.033", "LiveDistortionFile"},
    };
    const std::string pth = p_.path_pth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string kept = read_file(p_.temp(c.file));
        fs::remove(p_.temp(c.file));
        const RunResult r = run();
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
        EXPECT_FALSE(fs::exists(p_.result("varl-cmb.out")));
        EXPECT_EQ(p_.path_pth(), pth);
        EXPECT_EQ(done_signals(), 0u);  // a failure end posts no done signal
        write_file(p_.temp(c.file), kept);
    }
}

TEST_F(CmbProgram, ARunWritesTheHeadAndTheFactorLinesAndEndsWithTheCombinationCount) {
    // An older run's combined-force file is replaced; path.pth line 6 takes the count of its
    // groups, one envelope drawing each: the three service combinations and the three ultimate
    // ones of JTG D60-2004 (the basic combination and the two seismic ones, all three formed by
    // the 2004 passes), 3 + 3.
    write_file(p_.temp("for-figc.016"), "old");
    std::vector<std::string> pth = split_lines(p_.path_pth());
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(done_signals(), 1u);
    pth[5] = "    6";
    EXPECT_EQ(split_lines(p_.path_pth()), pth);
    EXPECT_NE(read_file(p_.temp("for-figc.016")), "old");
    EXPECT_EQ(file_records(p_.temp("for-figc.016")).size(), 1u + 6 * 7);

    const std::vector<std::string> lines = report();
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(lines[15], std::string(18, ' ') + "*******程序ＶＡＲＬ内力组合计算结果*******");
    // Line 4 of the input check's report, blank-padded to 256 bytes.
    std::string source = gbk_to_utf8(split_lines(read_file(p_.report_path()))[3]);
    const std::size_t bytes = gbk(source).size();
    EXPECT_EQ(lines[21], source + std::string(bytes < 256 ? 256 - bytes : 0, ' '));
    // The small bridge (JTG D60-2004, grade 2): both temperature records, 公路-I with 1 + mu from
    // its span. Short-term: vehicle 0.7; basic: two other actions (4.1.6: 1.4 x 0.7 = 0.98).
    EXPECT_TRUE(has_line(lines, "          <<<正常使用极限状态>>>"));
    EXPECT_TRUE(has_line(lines, "     公路-I        0.70"));
    EXPECT_TRUE(has_line(lines, "     温度变化        0.98"));
    EXPECT_TRUE(has_line(lines, "     自重,徐变,预应  1.20"));
}

TEST_F(CmbProgram, TheNameTableOfTheLiveLoads) {
    // The earlier codes (grade 0): crowd, 公路-I, UIC71 with ballast and a railway type outside
    // the table, each an ordinary load of combination I at 1.0.
    live_input("0,2,0,0,0", 0, "0:1.0,15:1.3,60:1.1,54:1.0");
    live_results(4);
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<std::string> lines = report();
    for (const char* name : {"人群        ", "公路-I      ", "UIC71有道碴 ", "非标准活载  "})
        EXPECT_TRUE(has_line(lines, std::string("     ") + name + "  1.00")) << name;
}

TEST_F(CmbProgram, AnswersWithoutTheManualDialogStopNamingIt) {
    write_file(p_.temp("for-figc.016"), "old");
    const std::string pth = p_.path_pth();
    const RunResult r = run("combine.mode = 人工组合\n");
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("\"manual\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("manual.service = "), std::string::npos) << r.err;
    // Nothing of the run is written: the older file stays, no report, path.pth as it was.
    EXPECT_EQ(read_file(p_.temp("for-figc.016")), "old");
    EXPECT_FALSE(fs::exists(p_.result("varl-cmb.out")));
    EXPECT_EQ(p_.path_pth(), pth);
}

TEST_F(CmbProgram, CancelInEitherDialogLeavesTheProjectAsItWas) {
    write_file(p_.temp("for-figc.016"), "old");
    const std::string pth = p_.path_pth();
    for (const char* answers : {"combine.cancel = yes\n", "combine.mode = 2\nmanual.cancel = yes\n"}) {
        SCOPED_TRACE(answers);
        const RunResult r = run(answers);
        EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
        EXPECT_EQ(done_signals(), 0u);
        EXPECT_EQ(read_file(p_.temp("for-figc.016")), "old");
        EXPECT_FALSE(fs::exists(p_.temp("forc-chk.052")));
        EXPECT_FALSE(fs::exists(p_.result("varl-cmb.out")));
        EXPECT_EQ(p_.path_pth(), pth);
    }
}

// StageForceFile's R7 word 2, the sections with geometry records, must be ModelFile's girder and
// box sections (the small bridge: one girder section, its slab, so 1); R8's end section types must
// be types of the model.
TEST_F(CmbProgram, AStageForceFileOutOfStepWithTheModelStops) {
    const fs::path file = p_.temp("sta-forc.012");
    const std::string kept = read_file(file);
    struct Case {
        std::size_t after_r7;  // 0: R7, 1: R8
        std::size_t word;
        std::uint32_t value;
        std::vector<std::string> messages;
    } cases[] = {
        {0, 1, 2, {"record 7", "is 2, but ModelFile has 1 girder and 0 box sections"}},
        {1, 0, 9, {"record 8: element 1 has the section type 9 at its end i", "section types 1..1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages[0]);
        std::vector<std::vector<std::uint32_t>> records = file_records(file);
        const auto& r1 = records[0];
        const std::int32_t npchk = as_int(r1[0]), npdis = as_int(r1[2]), nkeep = as_int(r1[3]);
        const std::size_t r7 = 1 + (npchk > 0 ? 2 : 0) + (npdis > 0 ? 1 : 0) + (nkeep > 0 ? 1 : 0) +
                               static_cast<std::size_t>(npchk);
        ASSERT_EQ(as_int(records[r7][1]), 1);
        records[r7 + c.after_r7][c.word] = c.value;
        std::string bytes;
        for (const auto& r : records) {
            const std::uint32_t n = static_cast<std::uint32_t>(r.size() * 4);
            bytes.append(reinterpret_cast<const char*>(&n), 4);
            bytes.append(reinterpret_cast<const char*>(r.data()), n);
            bytes.append(reinterpret_cast<const char*>(&n), 4);
        }
        write_file(file, bytes);
        const RunResult r = run();
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << m << "\n" << r.err;
        write_file(file, kept);
    }
}

TEST_F(CmbProgram, DataTheCodesCannotCombineStop) {
    struct Case {
        int grade;
        const char* loads;
        std::vector<const char*> messages;
    } cases[] = {
        // 汽-10 belongs to JTJ 023-85, not to JTG D60-2004.
        {2, "1:1.3", {"错误! 所填活载不是新公路规范活载或自定义活载", "      但却要求按新公路规范活载进行组合"}},
        // Grade 4 would give gamma0 = 0.8.
        {4, "15:1.3", {"structure safety grade is 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        live_input("0,2,0,0,0", c.grade, c.loads);
        const RunResult r = run();
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        for (const char* m : c.messages) EXPECT_NE(r.out.find(m), std::string::npos) << m << "\n" << r.out;
        EXPECT_FALSE(fs::exists(p_.result("varl-cmb.out")));
    }
}

// The small bridge (check mode, both temperature sets) with 公路-I (1 + mu = 1.2) and a crowd load
// whose results hold hand-chosen values: the six groups of CombinedForceFigureFile and the
// combination records of CheckSectionFile against the combinations computed in numpy from the
// component files.
TEST_F(CmbProgram, TheCombinedForcesAgainstTheComponentFiles) {
    live_input("0,2,0,0,0", 2, "15:1.2,0:1.0");
    python_output(kInputs, "live-values " + shell_quoted(p_.dir() / "TEMP") + " 2 " + std::to_string(kCheckPoints) +
                               " 7");
    ASSERT_TRUE(fs::exists(p_.temp("sta-seck.020")));
    const RunResult r = run();
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const double dev = std::stod(python_output(kOracle, "check " + shell_quoted(p_.dir() / "TEMP")));
    EXPECT_LT(dev, 1e-4);
    // CheckForceFile: 10 records per check point for each of the three service combinations.
    EXPECT_EQ(file_records(p_.temp("forc-chk.052")).size(), 3u * 10 * kCheckPoints);
}

// Inputs out of step with each other stop the run naming both files and the counts: the force
// sets of StageForceFile against LiveLoadInputFile's flags (the small bridge has both temperature
// sets), the live-load results against the live loads and check points; a run in check mode
// without CheckSectionFile stops naming it.
TEST_F(CmbProgram, InputsOutOfStepStopNamingTheFiles) {
    struct Case {
        const char* flags;
        int live_loads;
        const char* removed;
        std::vector<std::string> messages;
    } cases[] = {
        {"0,0,0,0,0", 1, "", {"StageForceFile", "0 further force sets", "LiveLoadInputFile", "records follow"}},
        {"0,2,0,0,0", 2, "", {"LiveForceExtremesFile", "must hold 14 records: 2 x 1 live loads", "7 check points"}},
        {"0,2,0,0,0", 1, "sta-seck.020", {"CheckSectionFile", "sta-seck.020"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        live_input(c.flags, 2, "15:1.2");
        live_results(c.live_loads);
        const std::string kept = *c.removed ? read_file(p_.temp(c.removed)) : "";
        if (*c.removed) fs::remove(p_.temp(c.removed));
        const RunResult r = run();
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << m << "\n" << r.err;
        if (*c.removed) write_file(p_.temp(c.removed), kept);
    }
}

// The three-span frame: a curved prestressed box girder framed into a box pier, both temperature
// sets, a settlement, wind and earthquake (its response from varl-mod and varl-et), one live load
// whose results are hand-chosen values.
class CmbFrame : public ::testing::Test {
  protected:
    static constexpr int kFramePoints = 6;
    virtual std::string frame_data() const { return read_file(source_file("examples/three-span-frame/DATA/frame.dat")); }
    void SetUp() override {
        write_file(p_.data_file(), frame_data());
        // The seismic response by the modal analysis and varl-et.
        const std::vector<RunResult> chain = run_chain(
            p_, {{"varl-in", ""}, {"varl-dd", "influence = no\n"}, {"varl-mod", ""}, {"varl-et", ""}});
        ASSERT_EQ(chain.size(), 4u);
        ASSERT_EQ(chain.back().exit_code, 0) << chain.back().out << chain.back().err;
        python_output(kInputs, "live-values " + temp_ + " 1 " + std::to_string(kFramePoints) + " 3");
        record_completed_run(p_, "varl-liv", {"varl-in", "varl-dd"});  // the live-load results written here
    }
    TempProject p_{test_receiver(40)};
    const std::string temp_ = shell_quoted(p_.dir() / "TEMP");
};

// JTG D60-2004 (公路-I): the six groups and the CheckSectionFile records against numpy, and
// CheckForceFile's records of three reals, 10 per check point and service combination.
TEST_F(CmbFrame, The2004CombinationsAgainstTheComponentFiles) {
    const RunResult r = p_.run(bin_program("varl-cmb"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_LT(std::stod(python_output(kOracle, "check " + temp_)), 1e-4);
    const std::vector<std::vector<std::uint32_t>> forces = file_records(p_.temp("forc-chk.052"));
    ASSERT_EQ(forces.size(), 3u * 10 * kFramePoints);
    for (const auto& rec : forces) EXPECT_EQ(rec.size(), 3u);
    // The primary prestress is inside the dead-load totals: no factor line lists it.
    EXPECT_EQ(gbk_to_utf8(read_file(p_.result("varl-cmb.out"))).find("预应力初内力"), std::string::npos);
}

// JTJ 023-85 (汽车-20): the groups I, II and VI and the envelope of the ultimate I and II with
// the increase coefficients and the dead-load factor against live loads of the other sign.
TEST_F(CmbFrame, The1985CombinationsAgainstTheComponentFiles) {
    python_output(kInputs, "regrade " + shell_quoted(p_.temp("in-live.002")) + " 0 2");
    const RunResult r = p_.run(bin_program("varl-cmb"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_LT(std::stod(python_output(kOracle, "check85 " + temp_)), 1e-4);
}

// The frame's data has an earthquake, so the run needs SeismicForceFile (the small bridge's runs
// above, without one, do not). The file varl-et completed is then replaced by hand-written ones,
// as an engineer's edit of a finished file: its records must be 6 per check point of
// StageForceFile.
TEST_F(CmbFrame, SeismicResponseIsNeededWithEarthquakeData) {
    const fs::path seismic = p_.temp("sta-forc.039");
    ASSERT_TRUE(fs::exists(seismic));
    fs::remove(seismic);
    RunResult r = p_.run(bin_program("varl-cmb"));
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("你还没有计算地震响应呢"), std::string::npos) << r.out;
    python_output(kInputs, "seismic " + shell_quoted(seismic) + " " + std::to_string(kFramePoints - 1));
    r = p_.run(bin_program("varl-cmb"));
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("must hold " + std::to_string(6 * kFramePoints) + " records: 6 x the " +
                         std::to_string(kFramePoints) + " check points of StageForceFile"),
              std::string::npos)
        << r.err;
    python_output(kInputs, "seismic " + shell_quoted(seismic) + " " + std::to_string(kFramePoints));
    r = p_.run(bin_program("varl-cmb"));
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // The seismic combinations of JTG D60-2004 4.1.6: dead 1.2, longitudinal 1.0, vertical 0.5.
    const std::vector<std::string> lines = split_lines(gbk_to_utf8(read_file(p_.result("varl-cmb.out"))));
    EXPECT_TRUE(has_line(lines, "     纵向地震        1.00"));
    EXPECT_TRUE(has_line(lines, "     竖向地震        0.50"));
}

// The frame on a solid pier 2.0 x 5.0 in place of its box pier.
class CmbSolidPierFrame : public CmbFrame {
  protected:
    std::string frame_data() const override {
        std::string text = CmbFrame::frame_data();
        const std::string counts = gbk("; NSECT_GIRDER NSECT_SOLID NCELL\n1   0   1");
        const std::size_t c = text.find(counts);
        const std::size_t from = text.find(gbk("; ---- 截面 2: 箱形墩")), to = text.find(gbk("; ---- 横隔板类型 1"));
        if (c == std::string::npos || from == std::string::npos || to == std::string::npos) return "";
        text.replace(from, to - from, gbk("; ---- 实心墩 (截面 2): B H\n 2.0 5.0\n"));
        text.replace(c, counts.size(), gbk("; NSECT_GIRDER NSECT_SOLID NCELL\n1   1   1"));
        return text;
    }
};

// CheckForceFile at the solid pier's check points: T / (k2 h b^2) with Saint-Venant's k2 (numpy
// series, side ratio 2.5) on the side where torsion and shear add; the combinations as before.
TEST_F(CmbSolidPierFrame, SolidPierTorsionAgainstSaintVenant) {
    const RunResult r = p_.run(bin_program("varl-cmb"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::istringstream dev(python_output(kOracle, "check " + temp_));
    double combined = 1, solid = 1;
    int compared = 0;
    dev >> combined >> solid >> compared;
    EXPECT_LT(combined, 1e-4);
    EXPECT_LT(solid, 5e-3);
    EXPECT_EQ(compared, 3 * 2 * 2 * 5);  // 3 combinations, 2 pier check points, max and min, 5 rows
}

// A second run with fewer combinations leaves none of the first run's CheckSectionFile records;
// a run stopped by SIGTERM leaves the static analysis's records alone.
TEST_F(CmbProgram, CheckSectionFileHoldsOnlyTheLastRunsRecords) {
    const std::string static_part = read_file(p_.temp("sta-seck.020"));
    live_input("0,2,0,0,0", 0, "2:1.3");  // JTJ 023-85: I and II in pass 1, their envelope in pass 2
    ASSERT_EQ(run().exit_code, 0);
    EXPECT_EQ(split_lines(p_.path_pth())[5], "    3");  // the groups I, II and the envelope
    const std::size_t first = read_file(p_.temp("sta-seck.020")).size();
    // The railway code, one pass with 主力 and 主+附: fewer records.
    live_input("0,2,0,0,0", 0, "50:1.0");
    const RunResult r = run("combine.code = 2\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string second = read_file(p_.temp("sta-seck.020"));
    EXPECT_LT(second.size(), first);
    // Static part, the flags record, 2 combinations x 10 records per check point.
    EXPECT_EQ(second.size(), static_part.size() + 16 * (1 + 2 * 10 * kCheckPoints));
    EXPECT_EQ(second.substr(0, static_part.size()), static_part);
    // The railway figures: header (2, 2, 1, 2) and one group of seven records per combination.
    const std::vector<std::vector<std::uint32_t>> figures = file_records(p_.temp("for-figc.016"));
    ASSERT_EQ(figures.size(), 1u + 2 * 7);
    EXPECT_EQ(figures[0], (std::vector<std::uint32_t>{2, 2, 1, 2}));
    EXPECT_EQ(split_lines(p_.path_pth())[5], "    2");
}

// A run that stops in the middle of a pass (here at the section stresses of the first combination,
// after its CheckSectionFile records: the girder type's Ix is 0) leaves the static analysis's
// records alone, and none of its own files.
TEST_F(CmbProgram, AStopMidPassLeavesTheStaticAnalysisRecords) {
    const std::string static_part = read_file(p_.temp("sta-seck.020"));
    ASSERT_EQ(run().exit_code, 0);
    ASSERT_GT(read_file(p_.temp("sta-seck.020")).size(), static_part.size());
    const fs::path property = p_.temp("1-2.004");
    std::string bytes = read_file(property);
    const float zero = 0;
    bytes.replace(4 + 4, 4, reinterpret_cast<const char*>(&zero), 4);  // record 1, P6 = Ix
    write_file(property, bytes);
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("section type 1: Ix, the second moment of area is 0"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(p_.temp("sta-seck.020")), static_part);
    EXPECT_FALSE(fs::exists(p_.temp("forc-chk.052")));
    EXPECT_FALSE(fs::exists(p_.temp("for-figc.016")));
    EXPECT_FALSE(fs::exists(p_.temp("sta-seck.cmb")));
}

}  // namespace
}  // namespace varl::testing
