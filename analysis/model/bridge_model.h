// The bridge model as the finite-element analyses hold it (the staged static analysis, the modal
// and the seismic analyses): plain tables filled from the codecs of ModelFile, the two section
// files and LiveLoadInputFile, plus the few values the analyses derive from them (shear moduli,
// the section-type ranges, the creep code selector). It is read once and stays unchanged for the
// run; what a stage changes (the net and transformed element-end sections, the creep data scaled
// by the size factor) is state of the analysis that runs the stages.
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
#include "analysis/files/section_files.h"

namespace varl::model {

// Material: E, Poisson's ratio nu, thermal expansion alpha, unit weight gamma (kN/m3), the
// derived shear modulus G = 0.5 E / (1 + nu) and the concrete grade R (0 when none).
struct Material {
    float e = 0, nu = 0, alpha = 0, gamma = 0, g = 0, grade = 0;
};

// The section data of one section type, as the section files hold it.
//  - girder and box-pier types 1..NSGEO: the full property record and the geometry record;
//  - solid-pier types NSGEO+1..NSECT_DATA: the short record (A, Ix, Iy, J, Wt, gamma, H, B);
//  - diaphragm types NSECT_DATA+1..NSECT: the full property record, no geometry.
struct SectionData {
    bool short_record = false;  // a solid-pier type: `solid` holds its record, `property` zeros
    bool has_geometry = false;
    files::SectionPropertyRecord property;  // A .. k1, Q1 .. Q10, D1 .. D14, ex1
    files::SolidPierPropertyRecord solid;
    files::SectionGeometryRecord geometry;  // SP1..SP4 and FM1..FM13 (has_geometry), else zeros
};

// The operation-stage loads that the static analysis takes from LiveLoadInputFile.
struct ServiceLoads {
    std::int32_t itemp = 0, idispt = 0, iwind = 0, iearth = 0;
    float dt1 = 0, dt2 = 0, dt = 0;                    // uniform changes and the gradient's top value (deg C)
    float fact_creep_dispt = 0;                        // creep factor of the settlements (0 for IDISPT 1)
    std::vector<files::DisplacedSupport> settlements;  // ndispt entries: support, three components
    float wind_pressure = 0, train_height = 0;
    std::vector<files::LiveLoadCase> live_loads;  // NLVLD: type, positions FV FH FL EX EY, impact
};

struct BridgeModel {
    files::ModelHeader header;
    std::int32_t nsect_data = 0;  // NSECT as read (without the diaphragm types)
    std::int32_t nsect = 0;       // NSECT_DATA + NDIATP: every section type
    std::vector<Material> materials;
    files::ModelElements elements;  // end nodes, materials, plan radii, installation times, joints
    files::ModelNodeLists nodes;    // deck nodes, pairs, displacement nodes, check sections, diaphragms
    std::vector<std::int32_t> group_counts;  // NPIGR(0..NGROUP), NPIGR(0) = 0; empty when NPCHK = 0
    files::ModelSections sections;           // end section types, section counts, node Z and Y, YR
    std::int32_t nsgeo = 0;                  // NSECT_GIRDER + NSECT_BOX: types with a geometry record
    files::ModelSupports supports;
    files::ModelCreep creep;      // IFCREEP reduced by the code selector
    std::int32_t creep_code = 1;  // 1, -1 (IFCREEP 2 or 3 as read) or -2 (IFCREEP 4 and above)
    ServiceLoads service;
    files::ModelTendons tendons;  // counts and, when NSTLG > 0, types, groups and materials
    std::int32_t nturnmax = 0, nstel = 0;
    float date2 = 0, q2 = 0, ex2 = 0;       // second-phase dead load: time, load (kN/m), eccentricity
    std::vector<SectionData> section_data;  // NSECT types
    std::int32_t largest_stage_loads = 0;   // the trailing integer of SectionPropertyFile

    const files::ModelCounts& counts() const { return header.counts; }
    int nelem() const { return header.counts.nelem; }
    int npoin() const { return header.counts.npoin; }
};

// IFCREEP as read -> (code selector, IFCREEP kept): 4 and above give -2 and IFCREEP - 4; 2 and 3
// give -1 and IFCREEP - 2; anything else gives 1 and IFCREEP unchanged.
std::array<std::int32_t, 2> creep_code_selector(std::int32_t ifcreep);

}  // namespace varl::model
