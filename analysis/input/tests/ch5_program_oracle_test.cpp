// varl-in on the fixture with every kind of section type, its files read back by the decoders
// written from the layouts: tools/modeldump (the chapter-5 segment of
// ModelFile) and tools/drawdump (the chapter-5 records of the drawing data files).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "analysis/input/tests/input_fixture.h"

namespace varl::test {
namespace {

// The lines a decoder of the source tree prints (python_output throws when it fails).
std::vector<std::string> decoded(const std::string& script, const std::string& args) {
    return split_lines(python_output(script, args));
}

class Chapter5Decoded : public ::testing::Test {
  protected:
    Chapter5Decoded() : project(test_receiver(55)) {
        write_file(project.data_file(), read_file(std::string(CH5_FIXTURES) + "/all_kinds.dat"));
        const RunResult r = project.run(VARL_IN);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    }
    TempProject project;
};

TEST_F(Chapter5Decoded, ModelFileSegment) {
    std::vector<std::string> o;
    ASSERT_NO_THROW(o = decoded("tools/modeldump/modeldump.py", shell_quoted(project.temp("1-2.001")) + " --segments"));
    EXPECT_TRUE(has_line(o, "NSECT = 6"));
    // End types after renumbering: 1 1 | 2 3 | 4 4 | 5 5 | 6 6.
    EXPECT_TRUE(has_line(o, "element 2: ISECT=2 JSECT=3"));
    EXPECT_TRUE(has_line(o, "element 5: ISECT=6 JSECT=6"));
    for (const char* l : {"NSECT_GIRDER = 4", "NSECT_BOX = 1", "NSECT_SOLID = 1", "NCELL = 1"})
        EXPECT_TRUE(has_line(o, l)) << l;
    // 2 x 5 end types, 4 counts, 2 x 6 coordinates, 6 second ordinates.
    EXPECT_TRUE(has_line(o, "segment 5 words = 32"));
    // Deck nodes raised by the box girder's Yo (0.8405 by hand), their YR lowered by it; the pier
    // feet as entered.
    const std::regex node(R"(^node (\d+): Z=(\S+) Y=(\S+) YR=(\S+)$)");
    int seen = 0;
    for (const std::string& l : o) {
        std::smatch m;
        if (!std::regex_match(l, m, node)) continue;
        const int n = std::stoi(m[1]);
        const double y = std::stod(m[3]), yr = std::stod(m[4]);
        ++seen;
        if (n <= 4) {
            EXPECT_NEAR(y, 0.840543, 1e-5) << l;
            EXPECT_NEAR(yr, -0.840543, 1e-5) << l;
        } else {
            EXPECT_EQ(y, -8.0) << l;
            EXPECT_EQ(yr, -8.0) << l;
        }
    }
    EXPECT_EQ(seen, 6);
}

TEST_F(Chapter5Decoded, DrawingDataRecords) {
    std::vector<std::string> o;
    ASSERT_NO_THROW(o = decoded("tools/drawdump/drawdump.py", shell_quoted(project.temp("in-d-fig.004")) + " " +
                                                                  shell_quoted(project.temp("in-d-fig.005"))));
    // Chapter 5 writes DM1 to DM7 and SK1, SK2, once each; the later chapters' records follow.
    const std::regex chapter5_record(R"(^(DiagramModelFile DM[1-7]|SketchDataFile SK[12]) \()");
    std::size_t chapter5_records = 0;
    for (const std::string& l : o) chapter5_records += std::regex_search(l, chapter5_record) ? 1 : 0;
    EXPECT_EQ(chapter5_records, 9u);
    EXPECT_TRUE(has_line(o, "DiagramModelFile DM3 (10 items): 1 2 2 3 3 4 5 2 6 3"));
    EXPECT_TRUE(has_line(o, "DiagramModelFile DM7 (4 items): 1 2 3 4"));
    EXPECT_TRUE(has_line(o,
                    "SketchDataFile SK1 (20 items): 0 0 10 10 10 10 20 20 20 20 30 30 10.75 9.25 10.75 9.25 "
                    "21 19 21 19"));
}

}  // namespace
}  // namespace varl::test
