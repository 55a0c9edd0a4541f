// The ModelFile header of complete runs of varl-in on a small complete data file, printed by the
// independent decoder tools/modeldump/modeldump.py and compared with the words written by hand
// from the layout: version flag, N (new format), NSECT at word flag + 2 as corrected after chapter
// 5 split each of the three girder types in two (3 to 6), the other 13 counts in file order, the
// extras.
#include <gtest/gtest.h>

#include "analysis/input/tests/input_fixture.h"
#include "analysis/testing/program_bridge.h"

namespace varl::test {
namespace {

const std::string kVarlIn = VARL_IN;

std::string decode(const fs::path& model, int words) {
    return python_output("tools/modeldump/modeldump.py", shell_quoted(model) + " --words " + std::to_string(words));
}

// The counts after NSECT, as chapter 1 below gives them, in file order.
const char* kCounts =
    "NELEM = 10\nNPOIN = 11\nNSUPP = 2\nNMATE = 2\nNSUPT = 1\nNPDEK = 11\nNPCHK = 4\nNGROUP = 1\n"
    "NPMSU = 0\nNSTAGE = 300\nNPDIS = 2\nNDIATP = 0\nNDIAPH = 0\n";

// The words after the header: the file's words less the header's.
std::string following_words(const fs::path& model, int header_words) {
    return "following words = " + std::to_string(fs::file_size(model) / 4 - header_words) + "\n";
}

// Chapter 2's segment follows the header: five words (E, Poisson's ratio, alpha, weight, grade) for
// each of the two materials. Chapter 3's element table comes next: rows 1..10 of (i, i + 1), row
// after row.
constexpr int kMaterialWords = 2 * 5;
std::vector<std::string> first_table_words(int header_words) {
    std::vector<std::string> s;
    const int values[] = {1, 2, 2, 3};
    for (int k = 0; k < 4; ++k)
        s.push_back("word " + std::to_string(header_words + kMaterialWords + k + 1) + " = " +
                    std::to_string(values[k]));
    return s;
}

TEST(ModelFileOracle, HeaderWordsByName) {
    struct Case {
        const char* name;
        std::string chapter1;
        bool graded;           // chapter 1 gives a structural safety grade
        std::string expected;  // the header's lines
        int header_words;
    };
    const std::string counts_line = kBridgeCounts;
    const std::vector<Case> cases = {
        {"old format", counts_line + "\n", false,
         std::string("version_flag = 0\nNSECT = 6\n") + kCounts + "NSECT word = 2\nheader words = 15\n", 15},
        {"new format, N = 16", "NEW VERSION\n16\n" + counts_line + " 0 2\n", true,
         std::string("version_flag = 1\nN = 16\nNSECT = 6\n") + kCounts +
             "IFDDEX1 = 0\nN_Grade_Struct_Safety = 2\nNSECT word = 3\nheader words = 18\n",
         18},
        {"new format, N = 14", "NEW VERSION\n14\n" + counts_line + "\n", false,
         std::string("version_flag = 1\nN = 14\nNSECT = 6\n") + kCounts +
             "NSECT word = 3\nheader words = 16\n",
         16},
        {"new format, N = 17", "NEW VERSION\n17\n" + counts_line + "\n7 3\n5\n", true,
         std::string("version_flag = 1\nN = 17\nNSECT = 6\n") + kCounts +
             "IFDDEX1 = 7\nN_Grade_Struct_Safety = 3\nextra3 = 5\nNSECT word = 3\nheader words = 19\n",
         19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject project(test_receiver(3));
        project.write_data(bridge_data(c.chapter1, c.graded, 1, ""));
        const RunResult r = project.run(kVarlIn);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err << project.report_utf8();
        const fs::path model = project.temp("1-2.001");
        const std::string got = decode(model, kMaterialWords + 4);
        const std::string head = c.expected + following_words(model, c.header_words);
        EXPECT_EQ(got.substr(0, head.size()), head);
        const std::vector<std::string> lines = split_lines(got);
        for (const std::string& word : first_table_words(c.header_words))
            EXPECT_TRUE(has_line(lines, word)) << word << "\n" << got;
    }
}

}  // namespace
}  // namespace varl::test
