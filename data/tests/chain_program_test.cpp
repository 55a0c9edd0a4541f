// Every data-file template and every example project through the whole analysis chain, headless,
// in a fresh project: each program of the chain's table (varl-chain-order, in the table's order, so
// that a program joining the table joins this run) is run once, and each must end as its project's
// row says: with exit code 0, or, where the data asks for no such run, with exit code 1 and the
// program's line that says so. Every template and example must have a row, so that none escapes.
//
// A new template or example project is one more row of kProjects.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/testing/support.h"

namespace {

namespace fs = std::filesystem;

using varl::testing::env_or;
using varl::testing::read_file;
using varl::testing::RunResult;
using varl::testing::source_file;
using varl::testing::split_lines;
using varl::testing::TempProject;

// A program that the data asks not to run: it ends with exit code 1 and prints `line`; with no line
// it is not started (the checker of the other code than the combinations').
struct NotAsked {
    const char* program;
    const char* line;
};

// The lines of the programs that find their run not asked for (UTF-8, as the programs print them).
constexpr const char* kNoEstimate = "本计算题目没有要求进行钢筋估算";          // varl-ps, varl-pf
// varl-mod and varl-et without the earthquake: the data ask for neither (a line telling what to
// change follows).
constexpr const char* kNoModes = "当前题目没要求计算自振特性和地震响应";
constexpr const char* kNoCheck = "还没有读入数据或本题目没要求作截面验算";    // VARL-HK, varl-rk
// Not run: a railway combination is checked by varl-rk, not by the highway checker VARL-HK.
constexpr const char* kOtherCodesChecker = nullptr;

// One project of the table.
struct Project {
    const char* name;     // the test's name
    const char* data;     // "template.NNN" (the installed template) or a data file of the source tree
    const char* answers;  // the answer file, from the source tree
    std::vector<NotAsked> not_asked;
};

// Shown by the test runner in place of the row's bytes.
void PrintTo(const Project& p, std::ostream* os) {
    *os << p.data;
}

constexpr const char* kDemoAnswers = "examples/demo.answers";

// None of these projects asks for the reinforcement estimate (IFCHK is 1 or 11, or 0), so varl-ps
// and varl-pf say so. Without the earthquake (IEARTH = 0) varl-mod and varl-et are not asked for.
const std::vector<Project> kProjects = {
    {"SimplySupported", "template.001", kDemoAnswers, {{"varl-ps", kNoEstimate}, {"varl-pf", kNoEstimate}}},
    {"ContinuousBeam",
     "template.002",
     kDemoAnswers,
     {{"varl-mod", kNoModes}, {"varl-et", kNoModes}, {"varl-ps", kNoEstimate}, {"varl-pf", kNoEstimate}}},
    {"RigidFrame", "template.003", kDemoAnswers, {{"varl-ps", kNoEstimate}, {"varl-pf", kNoEstimate}}},
    {"CurvedBox", "template.004", kDemoAnswers, {{"varl-ps", kNoEstimate}, {"varl-pf", kNoEstimate}}},
    {"ExampleContinuousBeam",
     "examples/continuous-beam/DATA/continuous-beam.dat",
     kDemoAnswers,
     {{"varl-mod", kNoModes}, {"varl-et", kNoModes}, {"varl-ps", kNoEstimate}, {"varl-pf", kNoEstimate}}},
    {"ExampleSimpleSpanCrowd",
     "examples/simple-span-crowd/DATA/simple-span-crowd.dat",
     kDemoAnswers,
     {{"varl-mod", kNoModes}, {"varl-et", kNoModes}, {"varl-ps", kNoEstimate}, {"varl-pf", kNoEstimate}}},
    {"ExampleSmallBridge",
     "examples/small-bridge/DATA/small.dat",
     kDemoAnswers,
     {{"varl-mod", kNoModes}, {"varl-et", kNoModes}, {"varl-ps", kNoEstimate}, {"varl-pf", kNoEstimate}}},
    {"ExampleThreeSpanFrame",
     "examples/three-span-frame/DATA/frame.dat",
     kDemoAnswers,
     {{"varl-ps", kNoEstimate}, {"varl-pf", kNoEstimate}}},
    {"ExampleTwoSpanCrowd",
     "examples/two-span-crowd/DATA/two-span-crowd.dat",
     kDemoAnswers,
     {{"varl-mod", kNoModes}, {"varl-et", kNoModes}, {"varl-ps", kNoEstimate}, {"varl-pf", kNoEstimate}}},
    // The estimate (IFCHK 10) to its drawing: no section check is asked.
    {"ExampleSimpleSpanEstimate",
     "examples/simple-span-estimate/DATA/simple-span-estimate.dat",
     "examples/simple-span-estimate/answers",
     {{"varl-mod", kNoModes}, {"varl-et", kNoModes}, {"VARL-HK", kNoCheck}, {"varl-rk", kNoCheck}}},
    // The railway combination, checked by varl-rk.
    {"ExampleRailwayBeam",
     "examples/railway-beam/DATA/railway-beam.dat",
     "examples/railway-beam/answers",
     {{"varl-mod", kNoModes},
      {"varl-et", kNoModes},
      {"VARL-HK", kOtherCodesChecker},
      {"varl-ps", kNoEstimate},
      {"varl-pf", kNoEstimate}}},
    // The 1985 highway code with torsion (IFCHK 11).
    {"ExampleBeam1985Torsion",
     "examples/beam-1985-torsion/DATA/beam-1985-torsion.dat",
     "examples/beam-1985-torsion/answers",
     {{"varl-mod", kNoModes}, {"varl-et", kNoModes}, {"varl-ps", kNoEstimate}, {"varl-pf", kNoEstimate}}},
};

// The data file of a row: an installed template, else a file of the source tree.
fs::path data_file(const Project& p) {
    const std::string data = p.data;
    if (data.rfind("template.", 0) == 0) return fs::path(env_or("VARL_BIN", ".")).parent_path() / "example" / data;
    return source_file(data);
}

// The programs of the chain's table in its order (the first word of each line of varl-chain-order).
std::vector<std::string> chain_programs() {
    std::vector<std::string> out;
    const std::string order = varl::testing::command_output(
        varl::testing::shell_quoted(varl::testing::bin_program("varl-chain-order")));
    for (const std::string& line : split_lines(order)) {
        std::istringstream words(line);
        std::string program;
        if (words >> program) out.push_back(program);
    }
    return out;
}

class ChainRun : public ::testing::TestWithParam<Project> {};

TEST_P(ChainRun, EveryProgramEndsAsTheDataAsks) {
    const Project& row = GetParam();
    const std::vector<std::string> programs = chain_programs();
    ASSERT_FALSE(programs.empty()) << "varl-chain-order lists no program";
    std::map<std::string, const char*> not_asked;
    for (const NotAsked& n : row.not_asked) {
        EXPECT_NE(std::find(programs.begin(), programs.end(), n.program), programs.end())
            << n.program << " is not a program of the chain's table";
        not_asked[n.program] = n.line;
    }

    const fs::path data = data_file(row);
    ASSERT_TRUE(fs::is_regular_file(data)) << "missing data file " << data;
    const std::string answers = read_file(source_file(row.answers));
    ASSERT_FALSE(answers.empty()) << "missing answer file " << row.answers;
    TempProject project;
    varl::testing::write_file(project.data_file(), read_file(data));
    // path.pth names the installed programs' folder (which holds the vehicle table) on its first
    // line, as the front end writes it.
    project.set_program_folder(varl::testing::installed_program_folder());

    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        const auto n = not_asked.find(program);
        if (n != not_asked.end() && n->second == nullptr) continue;
        const RunResult r = project.run_answered(varl::testing::bin_program(program), answers);
        const std::string output = r.out + r.err;
        if (n == not_asked.end()) {
            EXPECT_EQ(r.exit_code, 0) << output;
        } else {
            EXPECT_EQ(r.exit_code, 1) << output;
            EXPECT_NE(output.find(n->second), std::string::npos) << "no line \"" << n->second << "\":\n" << output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Projects, ChainRun, ::testing::ValuesIn(kProjects),
                         [](const ::testing::TestParamInfo<Project>& info) { return std::string(info.param.name); });

// Every installed template and every example project's data file is a row of the table.
TEST(ChainRunTable, HoldsEveryTemplateAndExample) {
    std::set<fs::path> rows;
    for (const Project& p : kProjects) rows.insert(fs::weakly_canonical(data_file(p)));
    const std::vector<fs::path> files = varl::testing::template_and_example_data_files();
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files) EXPECT_TRUE(rows.count(fs::weakly_canonical(f))) << f << " has no row";
}

}  // namespace
