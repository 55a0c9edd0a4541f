// Chapters 10 to 12 against outside oracles: the files decoded by tools/ch1012dump (python, written
// from the file layouts) compared with the records the layouts give for the data, the temperature
// resultants in ModelFile's tail against hand values, and a box section's resultants against an
// independent numerical integration of the gradient's definition (tests/oracle).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/mechanics/section_props.h"
#include "analysis/mechanics/temperature_gradient.h"
#include "analysis/input/tests/ch1012_fixture.h"

namespace varl::input {

using namespace varl::mechanics;
namespace {

using test::Ch1012Project;
using test::Reader;

using varl::testing::python_output;

std::string dump(const std::string& args) {
    return python_output("tools/ch1012dump/ch1012dump.py", args);
}

std::map<std::string, double> values_of(const std::string& text) {
    std::map<std::string, double> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find(" = ");
        if (eq != std::string::npos) v[line.substr(0, eq)] = std::stod(line.substr(eq + 3));
    }
    return v;
}

const char* const kCheckMode = "1\n3\n1 2 3\n0\n0.0001 2.8e5\n0.05 0.12 0.0 0.0\n";

TEST(Chapter10To12Oracle, ExampleWithCodeGradientCrowdLaneAndVehicle) {
    Ch1012Project p;
    const auto stop = p.run_all(
        "2 1 1 0\n0.0 25.0\n25.0 6.7\n2\n1 0.0 -0.01 0.0 2 0.0 -0.02 0.0\n1.5 0.8\n3\n0 1 1 0 0 0 0 1.0\n"
        "15 2 1 0 0 0 0 1 0 0 0.5 0 1.2\n101 1 1 0 0 0 0 1.0\n3.5\n60 120 120 140\n3 1.4 7 1.4 4\n2 3\n1 3\n",
        "", "0\n1 2 3 4 5\n");
    ASSERT_FALSE(stop) << stop->message << "\n" << p.report_utf8();
    EXPECT_EQ(dump("live '" + p.temp("in-live.002") + "'"),
              "prestress = 0\nITEMP = 2\nIDISPT = 1\nIWIND = 1\nIEARTH = 0\nsT1 = 25\nsT2 = 0\nrT1 = 25\n"
              "NDISPT = 1\ndispt(1) = 1 0 -0.01 0\nWIND_PRESSURE = 1.5\nH_TRAIN = 0.8\nP = 3\n"
              "N_Grade_Struct_Safety = 2\nNLVLD = 3\nLVLDTP(1) = 0\nNPOS(1) = 1\nposition(1,1) = 1 0 0 0 0\n"
              "Factor_impact(1) = 1\nLVLDTP(2) = 15\nNPOS(2) = 2\nposition(2,1) = 1 0 0 0 0\n"
              "position(2,2) = 1 0 0 0.5 0\nFactor_impact(2) = 1.2\nLVLDTP(3) = 101\nNPOS(3) = 1\n"
              "position(3,1) = 1 0 0 0 0\nFactor_impact(3) = 1\nlane_mark = 1\nqcrowd = 3.5\nNSPLD = 4\n"
              "NSPLDD = 5\nPSPLD = 60 120 120 140\nDISTS = 3 1.4 7 1.4 4\nNPSPRT = 2\nNJSPRT = 1 3\n"
              "IsTruckOrLane = 3\n");
    EXPECT_EQ(dump("dynamics '" + p.temp("1-3.006") + "'"), "IEARTH_record = 0\n");
    // The 1 m x 1 m rectangle with T1 25 and T2 6.7 by the 2004 rules (hand values in
    // ch1012_gradient_test.cpp): the two reals at the end of ModelFile.
    const auto tail = values_of(dump("tail '" + p.temp("1-2.001") + "' 1"));
    EXPECT_NEAR(tail.at("S1(1)"), 0.1036, 0.1036e-3);
    EXPECT_NEAR(tail.at("S2(1)"), 0.0412, 0.0412e-3);
}

TEST(Chapter10To12Oracle, ExampleWithUserGradientSeismicAndCheckSections) {
    Ch1012Project p;
    const auto stop = p.run_all(
        "3 2 0 1\n10.0 -5.0\n20.0\n1 1.0 0.0\n2 0.5 0.0\n1\n0.3\n1 0.0 0.0 -0.005\n1\n100 1 0 0 0 0 0 "
        "1.3\n3\n"
        "100 200 300\n4 5\n",
        "4\n2 0.2 0.45 8\n", kCheckMode);
    ASSERT_FALSE(stop) << stop->message << "\n" << p.report_utf8();
    // A user gradient carries its top temperature as a code gradient does (ITEMP 2, record 3).
    EXPECT_EQ(
        dump("live '" + p.temp("in-live.002") + "'"),
        "prestress = 0\nITEMP = 2\nIDISPT = 2\nIWIND = 0\nIEARTH = 1\nsT1 = 10\nsT2 = -5\nrT1 = 20\n"
        "NDISPT = 1\nfact_creep_dispt = 0.3\ndispt(1) = 1 0 0 -0.005\nP = 3\nN_Grade_Struct_Safety = 2\n"
        "NLVLD = 1\nLVLDTP(1) = 100\nNPOS(1) = 1\nposition(1,1) = 0 0 0 0 0\nFactor_impact(1) = 1.3\n"
        "lane_mark = 1\nNSPLD = 3\nNSPLDD = 2\nPSPLD = 100 200 300\nDISTS = 4 5\n");
    EXPECT_EQ(
        dump("dynamics '" + p.temp("1-3.006") + "'"),
        "NFREQ = 4\nNSOIL = 2\nC1 = 0.2\nC2 = 0.45\nLD = 8\nq2 = 45\nNELEM = 3\nNPOIN = 4\nNSECT = 2\n"
        "NMATE = 1\nNSUPP = 2\nNSUPT = 1\nNPDEK = 3\nend_nodes = 1 2 2 3 4 2\nend_sections = 1 1 1 1 2 2\n"
        "materials = 1 1 1\ngamma = 26\nnode_z_yr = 0 0 10 0 20 0 10 -8\n"
        "support_stiffness = 1e+07 2e+07 3e+07 4e+07 5e+07 6e+07 7e+07 8e+07 9e+07\n"
        "supports = 1 1 4 1 4 1 2 1\ndeck_nodes = 1 2 3\nNACT = 3\nNSTAGE = 3\nactive_elements = 1 2 3\n");
    // One record group per pair of the check stages' lists (stage 1: 2 pairs, stages 2 and 3: 3).
    const auto g =
        values_of(dump("groups '" + p.temp("in-sechk.019") + "' '" + p.temp("in-sechk.023") + "'"));
    EXPECT_EQ(g.at("pairs"), 8);
    EXPECT_EQ(g.at("groups"), 8);
    // User temperatures 1 at the top and 0 at the bottom of the 1 m rectangle:
    // S1 = 1/2, S2 = int_0^1 (1 - y)(1/2 - y) dy = 1/12.
    const auto tail = values_of(dump("tail '" + p.temp("1-2.001") + "' 1"));
    EXPECT_NEAR(tail.at("S1(1)"), 0.5, 1e-6);
    EXPECT_NEAR(tail.at("S2(1)"), 1.0 / 12, 1e-4);
}

TEST(Chapter10To12Oracle, BoxSectionGradientMatchesNumericalIntegration) {
    // The half outline of a one-cell box with sloping webs and cantilevers (closed, anticlockwise,
    // the cell cut open along the axis): corner depths 0, 0.2, 0.25, 0.45, 1.75, 2.0, so that the
    // profile breaks at 0.1 and 0.4 fall on sloping edges.
    const std::vector<float> xs = {0, 1.5f, 2.0f, 4.0f, 4.0f, 0, 0, 1.6f, 1.3f, 0, 0};
    const std::vector<float> ys = {0, 0, 1.55f, 1.8f, 2.0f, 2.0f, 1.75f, 1.75f, 0.25f, 0.25f, 0};
    const NodeLines nl = cut_outline_into_node_lines(xs, ys);
    ASSERT_TRUE(nl.ok()) << nl.message;
    SectionOutline o;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) o.set(static_cast<int>(k + 1), xs[k], ys[k]);
    const AreaProperties a = polygon_properties(o, static_cast<int>(xs.size() - 1), true, 2.0);
    ASSERT_EQ(a.status, SectionStatus::Ok) << a.message;
    const TemperatureProfile prof = code_temperature_profile(nl.lines, 2004, 25.0f, 6.7f, 6.7f);
    const TemperatureResultants r = temperature_resultants(prof.lines, prof.shape, static_cast<float>(a.yo));

    std::string args = "25 6.7";
    for (std::size_t k = 0; k < xs.size(); ++k)
        args += ' ' + std::to_string(xs[k]) + " " + std::to_string(ys[k]);
    const auto want = values_of(python_output("analysis/mechanics/tests/oracle/temperature_gradient_oracle.py", args));
    EXPECT_NEAR(a.yo, want.at("yo"), 1e-5);
    EXPECT_NEAR(r.s1, want.at("S1"), 1e-3 * want.at("S1"));
    // S2 sums strips of at most 2 % of the depth with the strip rule of the data description;
    // for this box it lies 0.15 % from the exact integral.
    EXPECT_NEAR(r.s2, want.at("S2"), 5e-3 * std::abs(want.at("S2")));
}

}  // namespace
}  // namespace varl::input
