// The ModelFile header of complete runs (through varl-in-stubbed), printed by the independent
// decoder tools/modeldump/modeldump.py and compared with the words written by hand from the
// layout: version flag, N (new format), NSECT at word flag + 2 as corrected after chapter 5
// changed it from 3 to 6, the other 13 counts in file order, the extras.
#include <gtest/gtest.h>

#include "analysis/input/tests/program_project.h"

namespace varl::test {
namespace {

const std::string kStubbed = VARL_IN_STUBBED;

std::string decode(const fs::path& model, int words) {
    return python_output("tools/modeldump/modeldump.py", model, "--words " + std::to_string(words));
}

// The counts after NSECT, as chapter 1 below gives them, in file order.
const char* kCounts =
    "NELEM = 10\nNPOIN = 11\nNSUPP = 2\nNMATE = 2\nNSUPT = 1\nNPDEK = 11\nNPCHK = 4\nNGROUP = 1\n"
    "NPMSU = 0\nNSTAGE = 300\nNPDIS = 2\nNDIATP = 0\nNDIAPH = 0\n";

// Chapter 3's element table follows the header: rows 1..10 of (i, i + 1), row after row.
std::string first_table_words(int header_words) {
    std::string s;
    const int values[] = {1, 2, 2, 3};
    for (int k = 0; k < 4; ++k)
        s += "word " + std::to_string(header_words + k + 1) + " = " + std::to_string(values[k]) + "\n";
    return s;
}

TEST(ModelFileOracle, HeaderWordsByName) {
    struct Case {
        const char* name;
        std::string chapter1;
        std::string expected;
    };
    const std::string counts_line = "10 11 2 1 3 2 11 4 1 0 300 2 0 0";
    const std::vector<Case> cases = {
        {"old format", counts_line + "\n",
         std::string("version_flag = 0\nNSECT = 6\n") + kCounts +
             "NSECT word = 2\nheader words = 15\nfollowing words = 20\n" + first_table_words(15)},
        {"new format, N = 16", "NEW VERSION\n16\n" + counts_line + " 0 2\n",
         std::string("version_flag = 1\nN = 16\nNSECT = 6\n") + kCounts +
             "IFDDEX1 = 0\nN_Grade_Struct_Safety = 2\nNSECT word = 3\nheader words = 18\nfollowing words = "
             "20\n" +
             first_table_words(18)},
        {"new format, N = 14", "NEW VERSION\n14\n" + counts_line + "\n",
         std::string("version_flag = 1\nN = 14\nNSECT = 6\n") + kCounts +
             "NSECT word = 3\nheader words = 16\nfollowing words = 20\n" + first_table_words(16)},
        {"new format, N = 17", "NEW VERSION\n17\n" + counts_line + "\n7 3\n5\n",
         std::string("version_flag = 1\nN = 17\nNSECT = 6\n") + kCounts +
             "IFDDEX1 = 7\nN_Grade_Struct_Safety = 3\nextra3 = 5\nNSECT word = 3\nheader words = 19\n"
             "following words = 20\n" +
             first_table_words(19)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject project(test_receiver(3));
        project.write_data(c.chapter1 + "1 1 2 1\n10 10 11\nover\n0\n");
        const RunResult r = project.run(kStubbed);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err << project.report_utf8();
        EXPECT_EQ(decode(project.temp("1-2.001"), 4), c.expected);
    }
}

}  // namespace
}  // namespace varl::test
