// SectionGeometryFile and SectionPropertyFile as varl-in writes them for every data template and
// example: read to their end, and printed line for line as the Python decoders print them.
#include "analysis/files/model_file.h"

#include <gtest/gtest.h>

#include "analysis/files/section_files.h"
#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

using test::format;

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
    const test::WrittenFiles written;
    for (const test::WrittenProject& p : written.all()) {
        SCOPED_TRACE(p.name);
        const ModelFile m = read_model_file(p.temp("1-2.001").string());
        const SectionFileCounts c{m.sections.nsect_girder + m.sections.nsect_box, m.sections.nsect_solid,
                                  m.header.counts.ndiatp};
        std::vector<SectionGeometryRecord> g;
        SectionPropertyFile prop;
        ASSERT_NO_THROW(g = read_section_geometry_file(p.temp("1-2.003").string(), c));
        ASSERT_NO_THROW(prop = read_section_property_file(p.temp("1-2.004").string(), c));
        EXPECT_EQ(test::python_output("analysis/files/tests/layout_oracle.py",
                                      "geometry " + test::shell_quoted(p.temp("1-2.003")) + " " + std::to_string(c.box_types)),
                  geometry_lines(g));
        EXPECT_EQ(test::python_output("analysis/files/tests/layout_oracle.py",
                                      "property " + test::shell_quoted(p.temp("1-2.004")) + " " +
                                          std::to_string(c.box_types) + " " + std::to_string(c.solid_types) + " " +
                                          std::to_string(c.diaphragm_types)),
                  property_lines(prop));
        // Every girder and box-pier type has a positive area.
        for (const SectionPropertyRecord& r : prop.box_types) EXPECT_GT(r.a, 0.0f);
    }
}

}  // namespace
}  // namespace varl::files
