// varl-in on a data file with every kind of section type: the run completes, the report holds the chapter-5
// echo, recdump shows the section file records with the item counts of their layouts, and the NSECT word of
// ModelFile holds the renumbered count.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "analysis/input/tests/input_fixture.h"

namespace varl::test {
namespace {

struct Dump {
    int status = -1;
    std::vector<std::string> lines;
};

Dump recdump(const TempProject& p, const char* temp_name) {
    const std::string bin = env_or("VARL_BIN", "");
    const fs::path out = p.dir() / "recdump.txt";
    const std::string cmd = "'" + bin + "/recdump' --seq --as f '" + p.temp(temp_name).string() + "' >'" +
                            out.string() + "' 2>&1";
    const int st = std::system(cmd.c_str());
    Dump d;
    d.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    d.lines = split_lines(read_file(out));
    return d;
}

// The byte counts of the records recdump lists.
std::vector<int> record_bytes(const Dump& d) {
    std::vector<int> out;
    const std::regex re(R"(^record (\d+) \((\d+) bytes\):)");
    for (const std::string& l : d.lines) {
        std::smatch m;
        if (std::regex_search(l, m, re)) out.push_back(std::stoi(m[2]));
    }
    return out;
}

class Chapter5Program : public ::testing::Test {
  protected:
    Chapter5Program() : project(test_receiver(5)) {
        write_file(project.data_file(), read_file(std::string(CH5_FIXTURES) + "/all_kinds.dat"));
    }
    TempProject project;
};

TEST_F(Chapter5Program, EverySectionKind) {
    const RunResult r = project.run(VARL_IN);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err << project.report_utf8();

    const std::string rep = project.report_utf8();
    for (const char* heading :
         {" 第五章  截面几何尺寸", " 5.1 主梁截面类型数,实心墩截面类型数及主梁截面形式代码",
          " 5.2 主梁截面几何尺寸", " 5.3 箱形墩截面几何尺寸", " 5.4 实心墩截面几何尺寸",
          " 5.5 横隔板几何尺寸", " ****  新旧截面几何类型号对照 ****"}) {
        EXPECT_NE(rep.find(heading), std::string::npos) << heading;
    }
    // The box girder's properties (shoelace sums by hand: A = 2 * 1.6125, Yo = 0.8405).
    EXPECT_NE(rep.find("   1       0.8405       3.2250       1.8995       8.3062"), std::string::npos);

    // SectionGeometryFile: 4 renumbered girder types and the box pier, 53 reals each.
    const Dump geo = recdump(project, "1-2.003");
    ASSERT_EQ(geo.status, 0);
    EXPECT_EQ(record_bytes(geo), (std::vector<int>(5, 53 * 4)));
    // SectionPropertyFile: 36 reals per girder and box-pier type, 8 for the solid pier, 36 for the
    // diaphragm; then chapter 9's record of one integer (the largest NELOD).
    const Dump prop = recdump(project, "1-2.004");
    ASSERT_EQ(prop.status, 0);
    EXPECT_EQ(record_bytes(prop), (std::vector<int>{144, 144, 144, 144, 144, 32, 144, 4}));

    // NSECT, word 3 of a "NEW VERSION" ModelFile, holds the count after renumbering: 4 entered
    // types, the first two split in two by curvature.
    const std::string model = read_file(project.temp("1-2.001"));
    ASSERT_GE(model.size(), 12u);
    std::int32_t nsect = 0;
    std::memcpy(&nsect, model.data() + 8, 4);
    EXPECT_EQ(nsect, 6);
    // SectionFigureFile: chapter 5's counts as entered, end types, 2 girders, a box pier, the
    // solid pier; then chapter 12's record of IFCHK.
    const auto fig = read_int_records(project.temp("in_fig.sec"));
    ASSERT_EQ(fig.size(), 7u);
    EXPECT_EQ(fig[0], (std::vector<std::int32_t>{4, 2, 1, 1, 13}));
    EXPECT_EQ(fig[6], std::vector<std::int32_t>{0});
}

// A data error of chapter 5 ends the run with exit code 1 and removes the section files it had begun.
TEST_F(Chapter5Program, DeckNodeWithoutDeckElementStops) {
    std::string data = read_file(std::string(CH5_FIXTURES) + "/all_kinds.dat");
    // Deck nodes 1, 2 and 4: node 4 ends only element 3, whose other end (node 3) is no deck node.
    data = std::regex_replace(data, std::regex("  5     6     2     1     4     1     4 "),
                              "  5     6     2     1     4     1     3 ");
    data =
        std::regex_replace(data, std::regex("1 1\n2 2\n3 3\n4 4\nover\n; 4.7"), "1 1\n2 2\n3 4\nover\n; 4.7");
    write_file(project.data_file(), data);
    const RunResult r = project.run(VARL_IN);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(project.report_utf8().find("桥面节点   4不是任何桥面单元"), std::string::npos)
        << project.report_utf8();
    EXPECT_FALSE(fs::exists(project.temp("1-2.003")));
    EXPECT_FALSE(fs::exists(project.temp("in_fig.sec")));
}

}  // namespace
}  // namespace varl::test
