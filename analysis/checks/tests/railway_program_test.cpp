// varl-rk on a fixture project: the three-span frame (a prestressed box girder built in stages)
// through varl-in, varl-dd, varl-mod, varl-et and varl-cmb answered for the railway code (the
// live-load results hand-chosen, the China-railway load as the live load).
#include <gtest/gtest.h>

#include <sstream>

#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

constexpr const char* kChainInputs = "analysis/combination/tests/chain_inputs.py";

class RailwayCheckProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file(p_.data_file(), read_file(source_file("examples/three-span-frame/DATA/frame.dat")));
        const std::vector<RunResult> r = run_chain(
            p_, {{"varl-in", ""}, {"varl-dd", "influence = no\n"}, {"varl-mod", ""}, {"varl-et", ""}});
        ASSERT_EQ(r.size(), 4u);
        ASSERT_EQ(r.back().exit_code, 0) << r.back().out << r.back().err;
        python_output(kChainInputs, "regrade " + shell_quoted(p_.temp("in-live.002")) + " 0 50");
        python_output(kChainInputs, "live-values " + shell_quoted(p_.dir() / "TEMP") + " 1 6 3");
        record_completed_run(p_, "varl-liv", {"varl-in", "varl-dd"});
        const RunResult cmb = p_.run_answered(bin_program("varl-cmb"), "combine.code = 铁路\n");
        ASSERT_EQ(cmb.exit_code, 0) << cmb.out << cmb.err;
    }
    RunResult run() const { return p_.run(bin_program("varl-rk")); }
    std::string report() const { return gbk_to_utf8(read_file(p_.result("varl-chk.out"))); }
    TempProject p_{test_receiver(44)};
};

TEST_F(RailwayCheckProgram, Smoke) {
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    std::cout << report();
}

}  // namespace
}  // namespace varl::testing
