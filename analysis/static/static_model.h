// The bridge model as the staged static analysis holds it: plain tables filled from the codecs of
// ModelFile, the two section files and LiveLoadInputFile, plus the few values the analysis derives
// from them (shear moduli, the section-type ranges, the creep code selector, the element-end
// section tables).
//
// Numbers stored inside the tables (nodes, elements, section types, materials) are 1-based as in
// the data; the vectors are 0-based, so entry k - 1 belongs to number k. Units are those of the
// model files: lengths in m, moduli in kN/m2, forces in kN, times in days.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/files/load_files.h"
#include "analysis/files/model_file.h"

namespace varl::staged {

// Material: E, Poisson's ratio nu, thermal expansion alpha, unit weight gamma (kN/m3), the
// derived shear modulus G = 0.5 E / (1 + nu) and the concrete grade R (0 when none).
struct Material {
    float e = 0, nu = 0, alpha = 0, gamma = 0, g = 0, grade = 0;
};

// The section data of one section type, in the order of the section files.
//  - girder and box-pier types 1..NSGEO: the full property record and the geometry record;
//  - solid-pier types NSGEO+1..NSECT_DATA: the short record (A, Ix, Iy, J, Wt, gamma in the
//    first six property words, H and B in plates[0] and plates[1], ex1 = 0);
//  - diaphragm types NSECT_DATA+1..NSECT: the full property record, no geometry.
struct SectionData {
    bool short_record = false;    // a solid-pier type
    bool has_geometry = false;
    std::array<float, 11> property{};  // A Ix Iy Ic11 Ic12 Ic22 Iw11 Iw12 Iw22 Ad k1
    std::array<float, 10> ten{};       // Q1 Q2 Y0 Y10 Y20 k n1 Ms n2 n3
    std::array<float, 14> plates{};    // D1..D14
    float ex1 = 0;
    std::array<float, 20> sp12{};      // stress-point values SP1(1..10), SP2(1..10)
    std::array<float, 20> sp34{};      // SP3(1..10), SP4(1..10)
    std::array<float, 10> fm{};        // FM1..FM10 (FM1..FM5: section moduli)
};

// Element-end section values: Ix (m4), A (m2), Y0 (m, centroid above the section's reference) and,
// in the table, dY, the eccentricity reference of the end (m).
struct EndSectionBase {
    float ix = 0, a = 0, y0 = 0;
};
struct EndSection {
    float ix = 0, a = 0, y0 = 0, dy = 0;
};

// The operation-stage loads that the static analysis takes from LiveLoadInputFile.
struct ServiceLoads {
    std::int32_t itemp = 0, idispt = 0, iwind = 0, iearth = 0;
    float dt1 = 0, dt2 = 0, dt = 0;      // uniform changes and the gradient's top value (deg C)
    float fact_creep_dispt = 0;          // creep factor of the settlements (0 for IDISPT 1)
    std::vector<files::DisplacedSupport> settlements;  // ndispt entries: support, three components
    float wind_pressure = 0, train_height = 0;
    std::vector<files::LiveLoadCase> live_loads;       // NLVLD: type, positions FV FH FL EX EY, impact
};

struct StaticModel {
    files::ModelHeader header;
    std::int32_t nsect_data = 0;  // NSECT as read (without the diaphragm types)
    std::int32_t nsect = 0;       // NSECT_DATA + NDIATP: every section type
    std::vector<Material> materials;
    files::ModelElements elements;   // end nodes, materials, plan radii, installation times, joints
    files::ModelNodeLists nodes;     // deck nodes, pairs, displacement nodes, check sections, diaphragms
    std::vector<std::int32_t> group_counts;  // NPIGR(0..NGROUP), NPIGR(0) = 0; empty when NPCHK = 0
    files::ModelSections sections;   // end section types, section counts, node Z and Y, YR
    std::int32_t nsgeo = 0;          // NSECT_GIRDER + NSECT_BOX: types with a geometry record
    files::ModelSupports supports;
    files::ModelCreep creep;         // IFCREEP reduced by the code selector
    std::int32_t creep_code = 1;     // 1, -1 (IFCREEP 2 or 3 as read) or -2 (IFCREEP 4 and above)
    ServiceLoads service;
    files::ModelTendons tendons;     // counts and, when NSTLG > 0, types, groups and materials
    std::int32_t nturnmax = 0, nstel = 0;
    float date2 = 0, q2 = 0, ex2 = 0;  // second-phase dead load: time, load (kN/m), eccentricity
    std::vector<SectionData> section_data;  // NSECT types
    std::vector<std::array<EndSectionBase, 2>> end_base;  // per element, end I and end J
    std::vector<std::array<EndSection, 2>> end_table;
    std::int32_t largest_stage_loads = 0;  // the trailing integer of SectionPropertyFile
    std::string report_source_line;        // line 4 of InputCheckReport (GBK, whole)

    const files::ModelCounts& counts() const { return header.counts; }
    int nelem() const { return header.counts.nelem; }
    int npoin() const { return header.counts.npoin; }
};

// IFCREEP as read -> (code selector, IFCREEP kept): 4 and above give -2 and IFCREEP - 4; 2 and 3
// give -1 and IFCREEP - 2; anything else gives 1 and IFCREEP unchanged.
std::array<std::int32_t, 2> creep_code_selector(std::int32_t ifcreep);

// The end-section values of an end whose section type has the data `s`: for a full record Ix and A
// of the property record, Y0 of the ten-value record, and dY = Y0 - D1, less (D6 + D7) / 2 when the
// girder form code NCELL lies in 1..99 (a box whose reference lies at mid-depth of the top slab
// pair); for a solid pier of height H (D1) Y0 = H / 2 and dY = -H / 2.
EndSection end_section_of(const SectionData& s, std::int32_t ncell);

// Builds end_base and end_table from the end section types; an end whose type lies outside
// 1..NSECT keeps zeros.
void build_end_section_tables(StaticModel& m);

// After a stage: end_table takes Ix, A and Y0 from end_base and moves dY with Y0, keeping the
// distance Y0 - dY of each end.
void refresh_end_section_table(StaticModel& m);

}  // namespace varl::staged
