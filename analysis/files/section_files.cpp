#include "analysis/files/section_files.h"

#include <algorithm>

#include "analysis/files/value_ranges.h"
#include "analysis/mechanics/limits.h"

namespace varl::files {

namespace {

constexpr const char* kGeometryName = "SectionGeometryFile";
constexpr const char* kPropertyName = "SectionPropertyFile";

// The fields of a property record in file order.
std::array<float*, 21> named_property_fields(SectionPropertyRecord& r) {
    return {&r.a,  &r.ix, &r.iy, &r.ic11, &r.ic12, &r.ic22, &r.iw11, &r.iw12, &r.iw22, &r.ad, &r.k1,
            &r.q1, &r.q2, &r.y0, &r.y10,  &r.y20,  &r.k,    &r.n1,   &r.ms,   &r.n2,   &r.n3};
}

std::array<float*, 8> solid_fields(SolidPierPropertyRecord& r) {
    return {&r.a, &r.ix, &r.iy, &r.j, &r.wt, &r.gamma, &r.h, &r.b};
}

// A record of N reals, each within `range`.
template <std::size_t N>
std::array<float, N> read_reals(RecordSource& src, std::string_view what, RealRange range) {
    RecordReader r = src.next_exact(what, N);
    std::array<float, N> out{};
    src.reals(r, out, "value", range);
    return out;
}

std::string numbered(const char* what, std::size_t k) {
    return std::string(what) + " " + std::to_string(k + 1);
}

void check_counts(const std::string& where, const SectionFileCounts& c) {
    check_range(where, "girder and box-pier types", c.box_types, 0, mechanics::kMaxSectionTypes);
    check_range(where, "solid-pier types", c.solid_types, 0, mechanics::kMaxSectionTypes);
    check_range(where, "diaphragm types", c.diaphragm_types, 0, mechanics::kMaxDiaphragmTypes);
}

}  // namespace

namespace {

// A property record of 36 reals: A, Ix, Iy (the constants the stresses and stiffnesses divide by),
// the other section values, and ex1 last (an eccentricity, the not-reached marker included).
SectionPropertyRecord read_property_record(RecordSource& src, const std::string& what) {
    RecordReader r = src.next_exact(what, 36);
    std::array<float, 36> items{};
    src.reals(r, std::span<float>(items.data(), 3), "A, Ix, Iy", kSectionConstantRange);
    src.reals(r, std::span<float>(items.data() + 3, 32), "value", kSectionValueRange);
    items[35] = src.real(r, "ex1", kLevelRange);
    return property_record_from(items);
}

}  // namespace

std::array<float, 53> geometry_items(const SectionGeometryRecord& r) {
    std::array<float, 53> items{};
    auto out = items.begin();
    for (const auto& row : r.sp) out = std::copy(row.begin(), row.end(), out);
    std::copy(r.fm.begin(), r.fm.end(), out);
    return items;
}

SectionGeometryRecord geometry_record_from(const std::array<float, 53>& items) {
    SectionGeometryRecord r;
    auto in = items.begin();
    for (auto& row : r.sp) {
        std::copy_n(in, row.size(), row.begin());
        in += static_cast<std::ptrdiff_t>(row.size());
    }
    std::copy_n(in, r.fm.size(), r.fm.begin());
    return r;
}

std::array<float, 36> property_items(const SectionPropertyRecord& r) {
    SectionPropertyRecord copy = r;
    std::array<float, 36> items{};
    std::size_t k = 0;
    for (float* p : named_property_fields(copy)) items[k++] = *p;
    for (float d : r.d) items[k++] = d;
    items[k] = r.ex1;
    return items;
}

SectionPropertyRecord property_record_from(const std::array<float, 36>& items) {
    SectionPropertyRecord r;
    std::size_t k = 0;
    for (float* p : named_property_fields(r)) *p = items[k++];
    for (float& d : r.d) d = items[k++];
    r.ex1 = items[k];
    return r;
}

std::array<float, 8> solid_property_items(const SolidPierPropertyRecord& r) {
    SolidPierPropertyRecord copy = r;
    std::array<float, 8> items{};
    std::size_t k = 0;
    for (float* p : solid_fields(copy)) items[k++] = *p;
    return items;
}

void write_section_geometry_record(RecordFile& f, const SectionGeometryRecord& r) {
    f.write(real_record(geometry_items(r)));
}

void write_section_property_record(RecordFile& f, const SectionPropertyRecord& r) {
    f.write(real_record(property_items(r)));
}

void write_solid_pier_property_record(RecordFile& f, const SolidPierPropertyRecord& r) {
    f.write(real_record(solid_property_items(r)));
}

void write_largest_stage_loads(RecordFile& f, std::int32_t nelod) {
    f.write(RecordBuilder().i32(nelod));
}

void write_section_geometry_file(const std::string& path, const std::vector<SectionGeometryRecord>& records) {
    RecordFile f(path, OpenMode::CreateNew);
    for (const SectionGeometryRecord& r : records) write_section_geometry_record(f, r);
    f.close();
}

void write_section_property_file(const std::string& path, const SectionPropertyFile& p) {
    RecordFile f(path, OpenMode::CreateNew);
    for (const SectionPropertyRecord& r : p.box_types) write_section_property_record(f, r);
    for (const SolidPierPropertyRecord& r : p.solid_types) write_solid_pier_property_record(f, r);
    for (const SectionPropertyRecord& r : p.diaphragm_types) write_section_property_record(f, r);
    write_largest_stage_loads(f, p.largest_stage_loads);
    f.close();
}

std::vector<SectionGeometryRecord> read_section_geometry_file(const std::string& path, const SectionFileCounts& c) {
    check_counts(std::string(kGeometryName) + " " + path, c);
    RecordSource src(path, kGeometryName);
    std::vector<SectionGeometryRecord> out(size_of(c.box_types));
    for (std::size_t k = 0; k < out.size(); ++k) {
        out[k] = geometry_record_from(read_reals<53>(src, numbered("section type", k), kSectionValueRange));
    }
    src.expect_end();
    return out;
}

SectionPropertyFile read_section_property_file(const std::string& path, const SectionFileCounts& c) {
    check_counts(std::string(kPropertyName) + " " + path, c);
    RecordSource src(path, kPropertyName);
    SectionPropertyFile p;
    p.box_types.resize(size_of(c.box_types));
    for (std::size_t k = 0; k < p.box_types.size(); ++k) {
        p.box_types[k] = read_property_record(src, numbered("section type", k));
    }
    p.solid_types.resize(size_of(c.solid_types));
    for (std::size_t k = 0; k < p.solid_types.size(); ++k) {
        const auto items = read_reals<8>(src, numbered("solid-pier type", k), kSectionValueRange);
        // A, Ix, Iy, J: the constants the stresses and stiffnesses divide by or scale with.
        check_real_range(src.name() + " " + path + " " + numbered("solid-pier type", k), "A, Ix, Iy, J",
                         std::span<const float>(items.data(), 4), kSectionConstantRange);
        std::size_t i = 0;
        for (float* f : solid_fields(p.solid_types[k])) *f = items[i++];
    }
    p.diaphragm_types.resize(size_of(c.diaphragm_types));
    for (std::size_t k = 0; k < p.diaphragm_types.size(); ++k) {
        p.diaphragm_types[k] = read_property_record(src, numbered("diaphragm type", k));
    }
    RecordReader r = src.next("largest NELOD");
    p.largest_stage_loads = src.count(r, "NELOD", 0, mechanics::kMaxStageLoads);
    src.finish(r);
    src.expect_end();
    return p;
}

}  // namespace varl::files
