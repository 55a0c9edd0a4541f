// The driver's small completion rules as functions: the 5-column fields of the path.pth rewrite,
// the section-check flag, long paths kept whole, and the NSECT correction of ModelFile.
#include <gtest/gtest.h>

#include <cstdint>

#include "analysis/input/driver.h"
#include "analysis/input/model_file.h"
#include "analysis/input/tests/input_fixture.h"

namespace varl::test {
namespace {

using namespace varl::input;

// Each case pins i5 to a field exactly five characters wide, right-aligned. A value needing more
// than five characters becomes five asterisks: 100000 has six digits and -10000 needs a sign plus
// five digits, so both print as "*****", while 99999 and -9999 just fit.
TEST(PathPthRewrite, FiveColumnFields) {
    const std::vector<std::pair<long, const char*>> cases = {
        {300, "  300"},   {0, "    0"},      {99999, "99999"}, {100000, "*****"},
        {-9999, "-9999"}, {-10000, "*****"}, {-1, "   -1"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(i5(v), text) << v;
}

// Every nonzero value tried, of either sign, gives flag 1, except 10 and -10. Those two give 0,
// the same as 0 itself.
TEST(PathPthRewrite, SectionCheckFlag) {
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {10, 0}, {-10, 0}, {-1, 1},
                                                    {1, 1}, {11, 1}, {-3, 1},  {2, 1}};
    for (const auto& [ifchk, flag] : cases) EXPECT_EQ(section_check_flag(ifchk), flag) << ifchk;
}

TEST(PathPthRewrite, LinesPaddedAndLongPathsKeptWhole) {
    ProjectPathLines p;
    const std::string long_path = "/data/" + std::string(300, 'x') + "/b.dat";
    p.text = {"/bin   ", "/proj", long_path};
    p.receiver = 123456;
    // The rewrite strips trailing blanks from each path line and pads it to 256 characters: "/bin"
    // + 252 blanks. The 312-character path is longer than that and is written whole, not cut. The
    // five-column fields follow: receiver 123456 overflows to "*****", then 300, 0, 1 and 0.
    const std::string text = path_pth_rewrite_text(p, 300, 1);
    const auto lines = split_lines(text);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "/bin" + std::string(252, ' '));
    EXPECT_EQ(lines[1], "/proj" + std::string(251, ' '));
    EXPECT_EQ(lines[2], long_path);
    EXPECT_EQ(lines[3], "*****");
    EXPECT_EQ(lines[4], "  300");
    EXPECT_EQ(lines[5], "    0");
    EXPECT_EQ(lines[6], "    1");
    EXPECT_EQ(lines[7], "    0");
    // The text ends in a newline and uses bare LF line ends, with no CR anywhere.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

// Little-endian words written and read here by hand.
std::string words(const std::vector<std::int32_t>& w) {
    std::string s;
    for (std::int32_t v : w) {
        const auto u = static_cast<std::uint32_t>(v);
        // Bytes go out least significant first. So -1 gives four 0xff bytes, and 20 gives 0x14
        // followed by three zero bytes.
        for (int b = 0; b < 4; ++b) s.push_back(static_cast<char>((u >> (8 * b)) & 0xff));
    }
    return s;
}

TEST(ModelFileHeader, NsectCorrectedAtWordFlagPlusTwo) {
    TempProject project(test_receiver(4));
    const fs::path model = project.temp("1-2.001");
    // Old format: 0, NSECT, 13 counts, then two segment words. New format N = 16: 1, 16, NSECT, ...
    const std::vector<std::int32_t> old_words = {0, 20, 10, 11, 2, 2, 1, 11, 4, 1, 0, 300, 2, 0, 0, 77, 78};
    const std::vector<std::int32_t> new_words = {1, 16, 20,  10, 11, 2, 2, 1, 11, 4,
                                                 1, 0,  300, 2,  0,  0, 0, 2, 77};
    for (const auto& [flag, w] : {std::pair{0, old_words}, std::pair{1, new_words}}) {
        SCOPED_TRACE(flag);
        write_file(model, words(w));
        // The patch must rewrite only the NSECT word. The file is compared byte for byte with the
        // original, in which just that word changes.
        patch_model_nsect(model.string(), flag, 23);
        std::vector<std::int32_t> want = w;
        // Index flag+1 counts from 0, so it is word flag+2 counting from 1: word 2 in the old form
        // and word 3 in the new.
        want[flag + 1] = 23;
        EXPECT_EQ(read_file(model), words(want));

        StreamFile f(model.string(), OpenMode::Existing);
        const ModelHeader h = read_model_header(f);
        EXPECT_EQ(h.version_flag, flag);
        EXPECT_EQ(h.counts.nsect, 23);
        EXPECT_EQ(h.counts.nelem, 10);
        EXPECT_EQ(h.counts.nstage, 300);
        EXPECT_EQ(h.counts.ndiaph, 0);
        // The header length follows the version flag. It ends where the segment words begin.
        EXPECT_EQ(h.words, flag == 0 ? 15 : 18);
        if (flag == 1) {
            EXPECT_EQ(h.counts.safety_grade(), 2);
        }
    }
}

// Each damaged header must throw FileError rather than read past its end or take a wrong layout.
TEST(ModelFileHeader, DamagedHeadersRefused) {
    TempProject project(test_receiver(5));
    const fs::path model = project.temp("1-2.001");
    const std::vector<std::vector<std::int32_t>> cases = {
        {},                                                          // empty
        {2, 1, 2, 3},                                                // no version flag
        {0, 20, 10, 11},                                             // short header
        {1, 35, 20, 10, 11, 2, 2, 1, 11, 4, 1, 0, 300, 2, 0, 0},     // N beyond the extras table
        {1, 16, 20, 10, 11, 2, 2, 1, 11, 4, 1, 0, 300, 2, 0, 0, 0},  // one extra missing
    };
    for (const auto& w : cases) {
        write_file(model, words(w));
        StreamFile f(model.string(), OpenMode::Existing);
        EXPECT_THROW(read_model_header(f), FileError) << w.size();
    }
    // A two-word file has no word at index 2, where flag 1 puts NSECT, so the patch must refuse
    // it.
    write_file(model, words({0, 1}));
    EXPECT_THROW(patch_model_nsect(model.string(), 1, 5), FileError);
}

}  // namespace
}  // namespace varl::test
