// SectionGeometryFile and SectionPropertyFile: round trips, a property record made by hand read into
// its named fields, and wrong record lengths named.
#include "analysis/files/section_files.h"

#include <gtest/gtest.h>

#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

SectionPropertyFile sample_properties() {
    SectionPropertyFile p;
    for (int t = 0; t < 3; ++t) {
        std::array<float, 36> items{};
        for (std::size_t i = 0; i < items.size(); ++i) items[i] = static_cast<float>(100 * t + i) + 0.5f;
        (t < 2 ? p.box_types : p.diaphragm_types).push_back(property_record_from(items));
    }
    p.solid_types.push_back({1.2f, 0.4f, 0.9f, 0.7f, 0.3f, 25.0f, 2.0f, 1.5f});
    p.largest_stage_loads = 4;
    return p;
}

TEST(SectionFiles, RoundTrip) {
    test::TempDir dir;
    const SectionPropertyFile p = sample_properties();
    write_section_property_file(dir.path("1-2.004"), p);
    EXPECT_EQ(read_section_property_file(dir.path("1-2.004"), {2, 1, 1}), p);

    std::vector<SectionGeometryRecord> g(2);
    g[0].sp[3][9] = -4.5f;
    g[1].fm[12] = 7.25f;
    write_section_geometry_file(dir.path("1-2.003"), g);
    EXPECT_EQ(read_section_geometry_file(dir.path("1-2.003"), {2, 0, 0}), g);
}

// A girder record of 36 reals 1..36 written item by item: P5 is A, P15 is k1, Q1..Q10 follow,
// then D1..D14 and ex1 last.
TEST(SectionFiles, PropertyRecordFieldsInFileOrder) {
    test::TempDir dir;
    {
        RecordFile f(dir.path("p"), OpenMode::CreateNew);
        RecordBuilder r;
        for (int i = 1; i <= 36; ++i) r.f32(static_cast<float>(i));
        f.write(r);
        f.write(RecordBuilder().f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).f32(7).f32(8));
        f.write(RecordBuilder().i32(0));
    }
    const SectionPropertyFile p = read_section_property_file(dir.path("p"), {1, 1, 0});
    const SectionPropertyRecord& r = p.box_types.at(0);
    EXPECT_EQ(r.a, 1);
    EXPECT_EQ(r.ix, 2);
    EXPECT_EQ(r.ic11, 4);
    EXPECT_EQ(r.iw22, 9);
    EXPECT_EQ(r.k1, 11);
    EXPECT_EQ(r.q1, 12);
    EXPECT_EQ(r.y0, 14);
    EXPECT_EQ(r.n3, 21);
    EXPECT_EQ(r.d[0], 22);
    EXPECT_EQ(r.d[13], 35);
    EXPECT_EQ(r.ex1, 36);
    EXPECT_EQ(p.solid_types.at(0).gamma, 6);
    EXPECT_EQ(p.solid_types.at(0).b, 8);
}

TEST(SectionFiles, NamesTheRecordOfADamagedFile) {
    test::TempDir dir;
    write_section_property_file(dir.path("p"), sample_properties());
    struct Case {
        SectionFileCounts counts;
        const char* expected;
    };
    const Case cases[] = {
        {{3, 1, 1}, "record 3 (section type 3): holds 8 items, expected 36"},
        {{2, 1, 2}, "record 5 (diaphragm type 2): holds 1 items, expected 36"},
        {{2, 1, 0}, "record 4 (largest NELOD): NELOD = 1128824832, expected 0 to 300"},
        {{2, 0, 1}, "record 3 (diaphragm type 1): holds 8 items, expected 36"},
        {{2, 1, 1 + 300}, "diaphragm types = 301, expected 0 to 300"},
    };
    for (const Case& c : cases) {
        const std::string e = test::error_of([&] { read_section_property_file(dir.path("p"), c.counts); });
        EXPECT_NE(e.find("SectionPropertyFile"), std::string::npos) << e;
        EXPECT_NE(e.find(c.expected), std::string::npos) << e;
    }
    std::vector<SectionGeometryRecord> g(1);
    write_section_geometry_file(dir.path("g"), g);
    EXPECT_NE(test::error_of([&] { read_section_geometry_file(dir.path("g"), {0, 0, 0}); })
                  .find("records follow record 0"),
              std::string::npos);
}

// Words no section has, each refused with the record, the field and the value.
TEST(SectionFiles, RefusesImpossibleWords) {
    test::TempDir dir;
    const std::string p = dir.path("1-2.004"), g = dir.path("1-2.003");
    const test::DamagedWord cases[] = {
        {&p, 1, 0, test::bits(1e-40f), "record 1 (section type 1): A, Ix, Iy 1 = 9.999946E-41"},
        {&p, 2, 1, test::bits(-1e38f), "record 2 (section type 2): A, Ix, Iy 2 = -1E+38, expected -1000000 to 1000000"},
        {&p, 1, 20, test::bits(3.4e38f), "record 1 (section type 1): value 18 = 3.4E+38"},
        {&p, 1, 35, test::bits(1e38f), "record 1 (section type 1): ex1 = 1E+38, expected -1E+21 to 1E+21"},
        {&p, 3, 3, test::bits(1e-39f), "solid-pier type 1: A, Ix, Iy, J 4 = 1E-39"},
        {&g, 1, 40, test::bits(-1e20f), "record 1 (section type 1): value 41 = -1E+20"},
    };
    const auto write = [&] {
        write_section_property_file(p, sample_properties());
        write_section_geometry_file(g, std::vector<SectionGeometryRecord>(1));
    };
    const auto read = [&] {
        read_section_property_file(p, {2, 1, 1});
        read_section_geometry_file(g, {1, 0, 0});
    };
    for (const test::DamagedWord& c : cases) {
        const std::string e = test::error_after_damage(write, *c.file, c.record, c.item, c.word, read);
        EXPECT_NE(e.find(c.expected), std::string::npos) << e;
    }
}

}  // namespace
}  // namespace varl::files
