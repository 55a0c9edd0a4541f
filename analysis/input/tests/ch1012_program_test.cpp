// varl-in with every chapter reader on the complete example (examples/continuous-beam): a complete
// run through chapters 10 to 12, its files decoded by tools/ch1012dump (python, written from the
// file layouts), and the "STOP" listing, which ends the run without leaving model files behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "analysis/input/tests/input_fixture.h"

namespace varl::test {
namespace {

std::string source() {
    return env_or("VARL_SOURCE", CH1012_SOURCE);
}

std::string example_data() {
    return read_file(source() + "/examples/continuous-beam/DATA/continuous-beam.dat");
}

std::string dump(const std::string& args) {
    return python_output("tools/ch1012dump/ch1012dump.py", args);
}

std::map<std::string, std::string> fields(const std::string& text) {
    std::map<std::string, std::string> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find(" = ");
        if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 3);
    }
    return v;
}

TEST(Chapters10To12Program, CompleteExampleRun) {
    TempProject project(test_receiver(5));
    write_file(project.data_file(), example_data());
    const RunResult r = project.run(VARL_IN);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err << project.report_utf8();
    // path.pth: 5 stages, the section-check flag 1.
    const std::vector<std::string> pth = split_lines(project.path_pth());
    ASSERT_EQ(pth.size(), 8u);
    EXPECT_EQ(pth[4], "    5");
    EXPECT_EQ(pth[6], "    1");

    // The data: ITEMP 2 (2004 rules), two settlements, wind, urban lanes (13, written as 11 with
    // the lane mark 4) and the crowd, deck-span nodes 1 11 21 31 (deck-node positions 1 11 21 31).
    const auto live = fields(dump("live '" + project.temp("in-live.002").string() + "'"));
    EXPECT_EQ(live.at("ITEMP"), "2");
    EXPECT_EQ(live.at("rT1"), "14");
    EXPECT_EQ(live.at("NDISPT"), "2");
    EXPECT_EQ(live.at("dispt(2)"), "4 0 0.01 0");
    EXPECT_EQ(live.at("LVLDTP(1)"), "11");
    EXPECT_EQ(live.at("Factor_impact(1)"), "1.24");
    EXPECT_EQ(live.at("lane_mark"), "4");
    EXPECT_EQ(live.at("qcrowd"), "6");
    EXPECT_EQ(live.at("NJSPRT"), "1 11 21 31");
    EXPECT_EQ(live.at("IsTruckOrLane"), "3");
    EXPECT_EQ(dump("dynamics '" + project.temp("1-3.006").string() + "'"), "IEARTH_record = 0\n");

    // One record group of CheckPointGeometryFile per pair of the check stages' lists.
    const auto g = fields(dump("groups '" + project.temp("in-sechk.019").string() + "' '" +
                               project.temp("in-sechk.023").string() + "'"));
    EXPECT_EQ(g.at("NSTGCHK"), "1 2 3 5");
    EXPECT_EQ(g.at("groups"), g.at("pairs"));
    EXPECT_NE(g.at("groups"), "0");
}

TEST(Chapters10To12Program, StopListingLeavesNoModelFiles) {
  // From column 1, and indented as every other data line of the templates is written.
  for (const char* stop : {"STOP\n", " STOP\n", "\tSTOP\n"}) {
    SCOPED_TRACE(stop);
    TempProject project(test_receiver(6));
    std::string data = example_data();
    const std::string block = gbk(" 2   1   1   0\n");
    const std::size_t at = data.find(block);
    ASSERT_NE(at, std::string::npos);
    // "STOP" after the uniform temperatures, where the look-ahead takes it.
    const std::string uniform = " 25.0   -25.0\n";
    const std::size_t u = data.find(uniform, at);
    ASSERT_NE(u, std::string::npos);
    data.insert(u + uniform.size(), stop);
    write_file(project.data_file(), data);
    const RunResult r = project.run(VARL_IN);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string report = project.report_utf8();
    EXPECT_NE(report.find("***各截面类型的节线(由程序自动转换生成)"), std::string::npos) << report;
    EXPECT_NE(report.find(" ISECT    1\n           BX             HY\n"), std::string::npos) << report;
    for (const char* name : {"1-2.001", "1-2.003", "1-2.004", "in-live.002", "in_fig.sec", "in-d-fig.004"}) {
        EXPECT_FALSE(fs::exists(project.temp(name))) << name;
    }
    // The run ends as the listing asks, not as a complete input check: path.pth is not rewritten.
    EXPECT_EQ(split_lines(project.path_pth())[4], "7");
  }
}

}  // namespace
}  // namespace varl::test
