// SectionGeometryFile and SectionPropertyFile: round trips, a property record made by hand read into
// its named fields, wrong record lengths named, and the files varl-in writes read to their end in
// agreement with the layout oracle.
#include "analysis/files/section_files.h"

#include <gtest/gtest.h>

#include "analysis/files/model_file.h"
#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

using test::format;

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

std::string property_lines(const SectionPropertyFile& p) {
    static const char* names[] = {"A",  "Ix", "Iy", "Ic11", "Ic12", "Ic22", "Iw11", "Iw12", "Iw22", "Ad", "k1",
                                  "Q1", "Q2", "Y0", "Y10",  "Y20",  "k",    "n1",   "Ms",   "n2",   "n3"};
    std::string o;
    auto record = [&](const char* label, std::size_t k, const SectionPropertyRecord& r) {
        const float fields[] = {r.a,  r.ix, r.iy, r.ic11, r.ic12, r.ic22, r.iw11, r.iw12, r.iw22, r.ad, r.k1,
                                r.q1, r.q2, r.y0, r.y10,  r.y20,  r.k,    r.n1,   r.ms,   r.n2,   r.n3};
        for (std::size_t i = 0; i < 21; ++i) {
            o += format("%s %zu %s = %.9g\n", label, k + 1, names[i], static_cast<double>(fields[i]));
        }
        for (std::size_t i = 0; i < 14; ++i) {
            o += format("%s %zu D%zu = %.9g\n", label, k + 1, i + 1, static_cast<double>(r.d[i]));
        }
        o += format("%s %zu ex1 = %.9g\n", label, k + 1, static_cast<double>(r.ex1));
    };
    for (std::size_t k = 0; k < p.box_types.size(); ++k) record("type", k, p.box_types[k]);
    for (std::size_t k = 0; k < p.solid_types.size(); ++k) {
        const SolidPierPropertyRecord& s = p.solid_types[k];
        const std::pair<const char*, float> f[] = {{"A", s.a},  {"Ix", s.ix},       {"Iy", s.iy}, {"J", s.j},
                                                   {"Wt", s.wt}, {"gamma", s.gamma}, {"H", s.h},   {"B", s.b}};
        for (const auto& [name, v] : f) o += format("solid %zu %s = %.9g\n", k + 1, name, static_cast<double>(v));
    }
    for (std::size_t k = 0; k < p.diaphragm_types.size(); ++k) record("diaphragm", k, p.diaphragm_types[k]);
    o += format("NELOD = %d\n", p.largest_stage_loads);
    return o;
}

std::string geometry_lines(const std::vector<SectionGeometryRecord>& g) {
    std::string o;
    for (std::size_t k = 0; k < g.size(); ++k) {
        for (std::size_t s = 0; s < 4; ++s) {
            for (std::size_t p = 0; p < 10; ++p) {
                o += format("type %zu SP%zu(%zu) = %.9g\n", k + 1, s + 1, p + 1, static_cast<double>(g[k].sp[s][p]));
            }
        }
        for (std::size_t j = 0; j < 13; ++j) {
            o += format("type %zu FM%zu = %.9g\n", k + 1, j + 1, static_cast<double>(g[k].fm[j]));
        }
    }
    return o;
}

TEST(SectionFilesWritten, ReadToTheirEndAsTheOracleReads) {
    for (const test::WrittenProject& p : test::WrittenFiles::all()) {
        SCOPED_TRACE(p.name);
        const ModelFile m = read_model_file(p.temp("1-2.001").string());
        const SectionFileCounts c{m.sections.nsect_girder + m.sections.nsect_box, m.sections.nsect_solid,
                                  m.header.counts.ndiatp};
        std::vector<SectionGeometryRecord> g;
        SectionPropertyFile prop;
        ASSERT_NO_THROW(g = read_section_geometry_file(p.temp("1-2.003").string(), c));
        ASSERT_NO_THROW(prop = read_section_property_file(p.temp("1-2.004").string(), c));
        EXPECT_EQ(test::python_output("analysis/files/tests/layout_oracle.py",
                                      "geometry " + test::quoted(p.temp("1-2.003")) + " " + std::to_string(c.box_types)),
                  geometry_lines(g));
        EXPECT_EQ(test::python_output("analysis/files/tests/layout_oracle.py",
                                      "property " + test::quoted(p.temp("1-2.004")) + " " +
                                          std::to_string(c.box_types) + " " + std::to_string(c.solid_types) + " " +
                                          std::to_string(c.diaphragm_types)),
                  property_lines(prop));
        // Every girder and box-pier type has a positive area.
        for (const SectionPropertyRecord& r : prop.box_types) EXPECT_GT(r.a, 0.0f);
    }
}

}  // namespace
}  // namespace varl::files
