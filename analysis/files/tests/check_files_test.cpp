// CheckInputFile, CheckStageListFile and CheckPointGeometryFile: round trips in both modes, and pair
// counts that disagree with the stage list named.
#include "analysis/files/check_files.h"

#include <gtest/gtest.h>

#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

CheckInputFile check_mode_file() {
    CheckInputFile c;
    c.code_year = 2004;
    c.ifchk = 11;
    c.nsect = 2;
    c.nsect_girder = 1;
    c.nstlm = 1;
    c.nmate = 1;
    c.i_vpres = 1;
    c.maxngs = 3;
    c.check_stages = {2, 5};
    c.pair_counts = {1, 2};
    CheckSectionLines girder;
    girder.has_temperature = true;
    girder.rt1 = 14;
    girder.s1 = 2.5f;
    girder.s2 = -0.3f;
    girder.temperatures = {1, 0.5f, 0};
    girder.hsg = 0.3f;
    girder.hxg = 0.2f;
    girder.lines = {{12, 0}, {12, 0.25f}, {6, 2.0f}};
    CheckSectionLines pier;
    pier.lines = {{2, 0}, {2, 1.5f}};
    c.sections = {girder, pier};
    c.materials = {{3.45f, 1e-5f, 23.1f, 2.65f, 50, 2e-4f, 2.0f}};
    c.tendon_materials = {{1, 195, 1.86f, 1.26f, 1.26f}};
    c.akj = 1e-4f;
    c.rkj = 280e3f;
    c.vpres_code = 2;
    c.vpres = {1, 2, 3, 4, 5, 6, 7, 8};
    c.torsion = {1e-4f, 280e3f, 2e-4f, 330e3f};
    c.torsion_widths = {12, 2};
    c.stage_pairs = {{{3, 0, 0, 0}}, {{3, 1, 1, 30}, {7, 0, 0, 25}}};
    return c;
}

TEST(CheckFiles, RoundTrip) {
    test::TempDir dir;
    const CheckInputFile c = check_mode_file();
    CheckInputFile estimate;
    estimate.code_year = 85;
    estimate.ifchk = 10;
    for (const CheckInputFile* f : std::vector<const CheckInputFile*>{&c, &estimate}) {
        write_check_input_file(dir.path("in-sechk.019"), *f);
        EXPECT_EQ(read_check_input_file(dir.path("in-sechk.019")), *f);
    }

    const CheckStageListCounts counts{3, 5, {2, 4, 5}, {1, 0, 2}};
    const std::vector<CheckStageRecord> stages = {{{1, 0, 0}, {{3, 0, 0, 0}}},
                                                  {{0, 1, 2}, {{3, 1, 1, 30}, {7, 0, 0, 25}}}};
    write_check_stage_list_file(dir.path("in-insta.036"), stages, counts);
    EXPECT_EQ(read_check_stage_list_file(dir.path("in-insta.036"), counts), stages);

    const std::vector<CheckPointGeometry> points = {
        {1, 0.01f, -0.002f, 0.05f, 1, {{1.4e-3f, 12, -0.8f, 0.02f, 1}}, {{4e-3f, 12, -0.8f}, {4e-3f, 9, -1.1f}}},
        {2, 0, 0, 0, 1, {}, {}}};
    write_check_point_geometry_file(dir.path("in-sechk.023"), points);
    EXPECT_EQ(read_check_point_geometry_file(dir.path("in-sechk.023")), points);
}

TEST(CheckFiles, NamesAStageRecordThatDisagreesWithItsPairCount) {
    test::TempDir dir;
    {
        RecordFile f(dir.path("list"), OpenMode::CreateNew);
        f.write(RecordBuilder().i32(2).i32(1).i32(2).i32(3).i32(0).i32(5).i32(1));
    }
    const std::string e =
        test::error_of([&] { read_check_stage_list_file(dir.path("list"), {2, 9, {4}, {3}}); });
    EXPECT_NE(e.find("CheckStageListFile"), std::string::npos) << e;
    EXPECT_NE(e.find("record 1 (check stage 4): M, the pairs of the stage = 2, expected 3 to 3"), std::string::npos)
        << e;
    {
        RecordFile f(dir.path("points"), OpenMode::CreateNew);
        f.write(RecordBuilder().i32(1).f32(0).f32(0).f32(0).i32(2).i32(1).i32(0));
    }
    EXPECT_NE(test::error_of([&] { read_check_point_geometry_file(dir.path("points")); })
                  .find("record 2 (check section 1, active tendons): the file ends before it"),
              std::string::npos);
}

// Words of CheckInputFile, CheckStageListFile and CheckPointGeometryFile that no bridge has: each
// refused with the file, the record and the value.
TEST(CheckFiles, RefusesImpossibleWords) {
    test::TempDir dir;
    const std::string input = dir.path("in-sechk.019"), points = dir.path("in-sechk.023");
    const std::vector<CheckPointGeometry> geometry = {
        {1, 0.01f, -0.002f, 0.05f, 1, {{1.4e-3f, 12, -0.8f, 0.02f, 1}}, {{4e-3f, 12, -0.8f}}}};
    struct Case {
        const char* what;
        const std::string* file;
        int record, item;
        std::uint32_t word;
        const char* expected;
    };
    const Case cases[] = {
        {"I_VPRES a NaN's bits", &input, 4, 4, test::kNanBits, "I_VPRES = 2143289344, expected 0 to 1"},
        {"the code word a NaN's bits", &input, 4, 6, test::kNanBits, "the record's code 3 = 2143289344, expected 3 to 3"},
        {"HXG of 1E38", &input, 6, 2, test::bits(1e38f), "HXG = 1E+38, expected -1000000 to 1000000"},
        {"a modulus of -1", &input, 8, 0, test::bits(-1.0f), "E = -1, expected 0 to 1E+11"},
        {"a negative torsion area", &input, 12, 0, test::bits(-1e-4f), "AKT = -0.0001, expected 0 to 100"},
        {"an element end 2", &input, 14, 1, 2, "record 14 (pairs of check stage 2) 1: pair's INODE = 2, expected 0 to 1"},
        {"a material a NaN's bits", &points, 1, 5, test::kNanBits, "element material = 2143289344, expected 1 to 50"},
        {"a section constant of 1E-40", &points, 1, 2, test::bits(1e-40f), "dIx = 9.999946E-41, expected -1000000 to 1000000, 0 or at least 1E-12 in magnitude"},
        {"a tendon of -1 strands", &points, 2, 1, static_cast<std::uint32_t>(-1), "INS = -1, expected 0 to 10000"},
        {"a tendon level of 3.4E38", &points, 3, 2, test::bits(3.4e38f), "level = 3.4E+38, expected -1E+21 to 1E+21"},
    };
    const auto write = [&] {
        write_check_input_file(input, check_mode_file());
        write_check_point_geometry_file(points, geometry);
    };
    const auto read = [&] {
        read_check_input_file(input);
        read_check_point_geometry_file(points);
    };
    for (const Case& c : cases) {
        const std::string e = test::error_after_damage(write, *c.file, c.record, c.item, c.word, read);
        EXPECT_NE(e.find(*c.file + " record " + std::to_string(c.record)), std::string::npos) << c.what << ": " << e;
        EXPECT_NE(e.find(c.expected), std::string::npos) << c.what << ": " << e;
    }
}

}  // namespace
}  // namespace varl::files
