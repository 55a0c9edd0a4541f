// The skeleton's numbered report names and the removal of an older run's reports: which names a
// pattern takes (digits only where it has '#', any letter case elsewhere, the same length) and
// which it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/program/program.h"
#include "analysis/testing/support.h"

namespace varl::program {
namespace {

TEST(NumberedName, FillsTheHashRunWithTheZeroPaddedNumber) {
    struct Case {
        std::string pattern;
        int n;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"\\result\\dead###.out", 1, "\\result\\dead001.out"},
        {"\\result\\dead###.out", 300, "\\result\\dead300.out"},
        // A number wider than the run keeps all its digits (never cut).
        {"\\result\\dead###.out", 1234, "\\result\\dead1234.out"},
        {"\\result\\tendon.out", 5, "\\result\\tendon.out"},
    };
    for (const Case& c : cases) EXPECT_EQ(numbered_name(c.pattern, c.n), c.want) << c.pattern << " " << c.n;
}

TEST(RemoveReports, TakesOnlyTheNamesThePatternMatches) {
    testing::TempDir dir("varl-reports");
    const testing::fs::path result = dir.dir() / "RESULT";
    testing::fs::create_directories(result);
    const std::vector<std::string> go = {"dead001.out", "DEAD300.OUT", "Dead999.Out"};
    const std::vector<std::string> stay = {"dead1000.out", "dead01.out", "deadab1.out", "dead001.out.bak",
                                           "xdead001.out", "tendon.out"};
    for (const std::string& n : go) testing::write_file(result / n, "old");
    for (const std::string& n : stay) testing::write_file(result / n, "keep");
    RunContext c;
    c.project_folder_fs = dir.path();
    remove_reports(c, "\\result\\dead###.out");
    for (const std::string& n : go) EXPECT_FALSE(testing::fs::exists(result / n)) << n;
    for (const std::string& n : stay) EXPECT_TRUE(testing::fs::exists(result / n)) << n;
}

}  // namespace
}  // namespace varl::program
