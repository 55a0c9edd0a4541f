// SectionGeometryFile ("\temp\1-2.003") and SectionPropertyFile ("\temp\1-2.004"): the section
// constants of every section type, one record per type, written by the input check's section
// computation and read by the static, dynamic and combination analyses. Both are sequential record
// files (4-byte reals and integers).
//
// SectionGeometryFile: one record per girder and box-pier type (NSECT_GIRDER + NSECT_BOX), in type
// order, 53 reals: the values at the ten stress points SP1(1..10), SP2(1..10), SP3(1..10),
// SP4(1..10), then the first moments of area and frame constants FM1..FM13.
//
// SectionPropertyFile, in order:
//   one record per girder and box-pier type (NSECT_GIRDER + NSECT_BOX), 36 reals: P5..P15 (A, Ix,
//       Iy, the torsion constants Ic11 Ic12 Ic22, the warping constants Iw11 Iw12 Iw22, Ad, k1),
//       Q1..Q10 (Q1, Q2, Y0, Y10, Y20, k, n1, Ms, n2, n3), the plate dimensions D1..D14 and ex1;
//   one record per solid-pier type (NSECT_SOLID), 8 reals: A, Ix, Iy, J, Wt, gamma, H, B;
//   one record per diaphragm type (NDIATP), 36 reals as for a girder type;
//   one record of one integer: the largest element-load count NELOD of the stage rows.
// Lengths in m (areas m^2, moments m^4).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/codec_support.h"
#include "analysis/runtime/files.h"

namespace varl::files {

// The chain names of the files (the project folder's suffix, resolved by RunContext::file).
// SectionGeometryFile.
inline constexpr std::string_view kSectionGeometryFileName = "\\temp\\1-2.003";
// SectionPropertyFile.
inline constexpr std::string_view kSectionPropertyFileName = "\\temp\\1-2.004";

struct SectionGeometryRecord {
    std::array<std::array<float, 10>, 4> sp{};  // SP1..SP4 at stress points 1..10
    std::array<float, 13> fm{};                 // FM1..FM13
    bool operator==(const SectionGeometryRecord&) const = default;
};

// The property record of a girder, box-pier or diaphragm type (P5..P15, Q1..Q10, D1..D14, ex1).
struct SectionPropertyRecord {
    float a = 0, ix = 0, iy = 0;            // P5 P6 P7
    float ic11 = 0, ic12 = 0, ic22 = 0;     // P8 P9 P10
    float iw11 = 0, iw12 = 0, iw22 = 0;     // P11 P12 P13
    float ad = 0, k1 = 0;                   // P14 P15
    float q1 = 0, q2 = 0, y0 = 0, y10 = 0, y20 = 0, k = 0, n1 = 0, ms = 0, n2 = 0, n3 = 0;  // Q1..Q10
    std::array<float, 14> d{};              // D1..D14
    float ex1 = 0;
    bool operator==(const SectionPropertyRecord&) const = default;
};

struct SolidPierPropertyRecord {
    float a = 0, ix = 0, iy = 0, j = 0, wt = 0, gamma = 0, h = 0, b = 0;
    bool operator==(const SolidPierPropertyRecord&) const = default;
};

// The counts that size both files (from ModelFile's chapter-5 segment and header).
struct SectionFileCounts {
    std::int32_t box_types = 0;   // NSECT_GIRDER + NSECT_BOX
    std::int32_t solid_types = 0; // NSECT_SOLID
    std::int32_t diaphragm_types = 0;  // NDIATP
};

struct SectionPropertyFile {
    std::vector<SectionPropertyRecord> box_types;        // girder and box-pier types
    std::vector<SolidPierPropertyRecord> solid_types;
    std::vector<SectionPropertyRecord> diaphragm_types;
    std::int32_t largest_stage_loads = 0;                // NELOD
    bool operator==(const SectionPropertyFile&) const = default;
};

// The 53 items of a geometry record in file order, and back.
std::array<float, 53> geometry_items(const SectionGeometryRecord& r);
SectionGeometryRecord geometry_record_from(const std::array<float, 53>& items);
// The 36 items of a property record in file order, and back.
std::array<float, 36> property_items(const SectionPropertyRecord& r);
SectionPropertyRecord property_record_from(const std::array<float, 36>& items);
std::array<float, 8> solid_property_items(const SolidPierPropertyRecord& r);

// Appending one record to an open file.
void write_section_geometry_record(RecordFile& f, const SectionGeometryRecord& r);
void write_section_property_record(RecordFile& f, const SectionPropertyRecord& r);
void write_solid_pier_property_record(RecordFile& f, const SolidPierPropertyRecord& r);
void write_largest_stage_loads(RecordFile& f, std::int32_t nelod);

// Whole files, created anew at `path`.
void write_section_geometry_file(const std::string& path, const std::vector<SectionGeometryRecord>& records);
void write_section_property_file(const std::string& path, const SectionPropertyFile& p);

// Whole files; a record of another length, a missing record or one after the last is an error.
std::vector<SectionGeometryRecord> read_section_geometry_file(const std::string& path, const SectionFileCounts& c);
SectionPropertyFile read_section_property_file(const std::string& path, const SectionFileCounts& c);

}  // namespace varl::files
