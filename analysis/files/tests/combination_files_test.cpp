// CombinedForceFigureFile and CheckForceFile: a file of three groups reads back; a file cut after
// its header (which left the envelope drawings without a drawing) and reals no combination has
// are refused, naming the file and the record.
#include "analysis/files/combination_files.h"

#include <gtest/gtest.h>

#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

// Two check points; group g holds the forces 10 g + b (maximum) and -(10 g + b) (minimum).
CombinedForceGroup group(int g) {
    CombinedForceGroup out;
    for (std::size_t b = 0; b < kCombinedComponents; ++b) {
        const float v = static_cast<float>(10 * g) + static_cast<float>(b);
        out[b] = {{v, -v}, {v, -v}};
    }
    return out;
}

// The header names `ids`; `groups` groups follow.
void write_figures(const std::string& path, const std::vector<std::int32_t>& ids, int groups) {
    RecordFile f(path, OpenMode::CreateNew);
    write_combined_force_header(f, 1, ids);
    for (int g = 1; g <= groups; ++g) write_combined_force_group(f, group(g));
    f.close();
}

TEST(CombinationFiles, FigureFileReadsBackItsGroups) {
    test::TempDir dir;
    const std::string path = dir.path("for-figc.016");
    write_figures(path, {1, 5}, 3);  // the ultimate results as two groups after the last id
    const CombinedForceFigureFile f = read_combined_force_figure_file(path, 2);
    EXPECT_EQ(f.ids, (std::vector<std::int32_t>{1, 5}));
    ASSERT_EQ(f.groups.size(), 3u);
    EXPECT_EQ(f.groups[2][6][1], (std::array<float, 2>{36, -36}));
}

TEST(CombinationFiles, RefusesCutAndImpossibleFiles) {
    test::TempDir dir;
    const std::string path = dir.path("for-figc.016"), checks = dir.path("forc-chk.052");
    struct Case {
        const char* what;
        int groups;        // groups written after a header of ids 1, 2 and 5
        int record, item;  // a word damaged, record 0 for none
        std::uint32_t word;
        const char* expected;
    };
    const Case cases[] = {
        {"cut after its header", 0, 0, 0, 0, "holds no group of combined forces after its header, which names 3"},
        {"a moment of -1E38", 3, 2, 1, test::bits(-1e38f),
         "group 1 Mx: combined force 2 = -1E+38, expected -1E+11 to 1E+11"},
        {"a torque of 3.4E38", 3, 21, 2, test::bits(3.4e38f), "group 3 Mz: combined force 1 = 3.4E+38"},
    };
    for (const Case& c : cases) {
        write_figures(path, {1, 2, 5}, c.groups);
        if (c.record > 0) test::put_record_word(path, c.record, c.item, c.word);
        const std::string e = test::error_of([&] { read_combined_force_figure_file(path, 2); });
        EXPECT_NE(e.find("CombinedForceFigureFile " + path), std::string::npos) << c.what << ": " << e;
        EXPECT_NE(e.find(c.expected), std::string::npos) << c.what << ": " << e;
    }
    {
        RecordFile f(checks, OpenMode::CreateNew);
        write_check_force_record(f, {0.5f, 0.25f, -0.1f});
        write_check_force_record(f, {0.5f, 1e15f, -0.1f});
        f.close();
    }
    const std::string e = test::error_of([&] { read_check_force_file(checks); });
    EXPECT_NE(e.find("CheckForceFile " + checks + " record 2: value 2 = 1E+15"), std::string::npos) << e;
}

}  // namespace
}  // namespace varl::files
