// The creep and shrinkage rules against an independent script of the CEB-FIP 1990 model code
// formulas and the code tables (tests/oracle/creep_oracle.py, run with the system python).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/mechanics/creep_rules.h"
#include "analysis/testing/support.h"

namespace {

struct OracleCase {
    int kind, rule;
    float rh, t0, h, fcm;
    double expected;
};

std::vector<OracleCase> run_oracle() {
    const std::string out = varl::testing::python_output("analysis/mechanics/tests/oracle/creep_oracle.py", "");
    std::vector<OracleCase> cases;
    std::istringstream in(out);
    OracleCase c;
    while (in >> c.kind >> c.rule >> c.rh >> c.t0 >> c.h >> c.fcm >> c.expected) cases.push_back(c);
    return cases;
}

TEST(CreepOracle, MatchesModelCodeFormulasAndTables) {
    const std::vector<OracleCase> cases = run_oracle();
    ASSERT_GT(cases.size(), 1000u);
    for (const OracleCase& c : cases) {
        const double got = varl::creep::creep_shrinkage_coefficient(c.kind, c.rh, c.t0, c.h, c.rule, c.fcm);
        EXPECT_NEAR(got, c.expected, 2e-6 * std::fabs(c.expected) + 1e-12)
            << "kind " << c.kind << " rule " << c.rule << " RH " << c.rh << " t0 " << c.t0 << " h " << c.h
            << " fcm " << c.fcm;
    }
}

// The two cases named for the formula rule, to the figures given.
TEST(CreepOracle, NamedFormulaCases) {
    using varl::creep::creep_shrinkage_coefficient;
    EXPECT_NEAR(creep_shrinkage_coefficient(2, 0.8f, 28.0f, 0.8f, 4, 40.0f), 1.5758, 5e-5);
    EXPECT_NEAR(creep_shrinkage_coefficient(1, 0.8f, 28.0f, 0.8f, 4, 40.0f), 3.101E-4, 5e-8);
    EXPECT_NEAR(creep_shrinkage_coefficient(2, 0.7f, 7.0f, 0.3f, 4, 48.0f), 2.2294, 5e-5);
    EXPECT_NEAR(creep_shrinkage_coefficient(1, 0.7f, 7.0f, 0.3f, 4, 48.0f), 3.768E-4, 5e-8);
    // Loaded at the age 0: beta(t0) = 1 / (0.1 + 0) = 10, so phi_0 = (1 + 0.3 / (0.46 * 3^(1/3))) *
    // 5.3 / sqrt(4.8) * 10 = 35.1301, finite.
    EXPECT_NEAR(creep_shrinkage_coefficient(2, 0.7f, 0.0f, 0.3f, 4, 48.0f), 35.1301, 5e-4);
}

}  // namespace
