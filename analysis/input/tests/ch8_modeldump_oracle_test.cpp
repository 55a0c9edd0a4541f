// The chapter-8 segment of ModelFile read by the independent decoder tools/modeldump (python,
// written from the file layout), after a complete run of varl-in on the fixture complete.dat. Expected values
// by hand: type 2 is the tangent arc of R = 50 at the guide point (10, 1) between legs of slope +-0.1, so its
// arc runs from 10 -+ 50/sqrt(101) at 1 - 5/sqrt(101).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "analysis/input/tests/input_fixture.h"

namespace {

using namespace varl::test;

TEST(Chapter8ModelDump, TendonSegmentDecodedFromTheLayout) {
    TempProject project(test_receiver(3));
    write_file(project.data_file(), read_file(fs::path(CH8_FIXTURES) / "complete.dat"));
    const RunResult r = project.run(VARL_IN);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

    const std::string out_file = (project.dir() / "dump.txt").string();
    // Chapter 8's segment follows those of chapters 6 and 7, as the decoders count them.
    const fs::path model = project.temp("1-2.001");
    const long chapter6 = chapter6_word(model);
    const std::string ch67 =
        python_output("tools/modeldump/segments_6_9.py", shell_quoted(model) + " --supports-at " + std::to_string(chapter6));
    const long tendons_at =
        chapter6 + printed_number(ch67, "segment 6 words") + printed_number(ch67, "segment 7 words");
    const std::string cmd = env_or("VARL_PYTHON", "/usr/bin/python3") + " '" +
                            env_or("VARL_SOURCE", VARL_SOURCE_DIR) + "/tools/modeldump/modeldump.py' '" +
                            model.string() + "' --tendons-at " + std::to_string(tendons_at) + " >'" +
                            out_file + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::map<std::string, double> value;
    for (const std::string& l : split_lines(read_file(out_file))) {
        const std::size_t eq = l.find(" = ");
        if (eq != std::string::npos) value[l.substr(0, eq)] = std::stod(l.substr(eq + 3));
    }
    const double root = std::sqrt(101.0);
    const std::vector<std::pair<std::string, double>> want = {
        {"NSTLG", 2},
        {"NSTLM", 1},
        {"tendon_flag", 0},
        {"NTURN(1)", 3},
        {"NTURN(2)", 4},
        {"RT(1,1)", 999999995904.0},
        {"ZT(1,3)", 8.3},
        {"ZT(2,2)", 10 - 50 / root},
        {"YT(2,2)", 1 - 5 / root},
        {"RT(2,2)", 50},
        {"ZT(2,3)", 10 + 50 / root},
        {"RT(2,3)", 999999995904.0},
        {"NSTEL", 2},
        {"IASM(1)", 2},
        {"stage(1)", 1},
        {"ISTLG(2)", 2},
        {"X(2)", 0.3},
        {"material(1,3)", 1.95e8},
        {"material(1,4)", 1.395e6},
        {"material(1,12)", 1},
        {"tendon words", 63},
    };
    for (const auto& [name, v] : want) {
        ASSERT_TRUE(value.count(name)) << name;
        EXPECT_NEAR(value[name], v, 1e-4 * std::max(1.0, std::fabs(v))) << name;
    }
}

}  // namespace
