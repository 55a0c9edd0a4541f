// The element-end sections of the staged analysis: state of the stage loop, not of the model.
// They start from the gross sections of the end section types; the prestress of a stage deducts
// the ducts from the base section (the net section) and puts the newly grouted tendons into the
// stage section (the transformed section); after every stage the stage section is set back to the
// base section.
//
// Units: Ix m4, A m2, Y0 and dY m.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/model/bridge_model.h"

namespace varl::staged {

// Element-end section values: Ix (m4), A (m2), Y0 (m, centroid above the section's reference) and,
// in the stage table, dY, the eccentricity reference of the end (m).
struct EndSectionBase {
    float ix = 0, a = 0, y0 = 0;
};
struct EndSection {
    float ix = 0, a = 0, y0 = 0, dy = 0;
};

// Per element (0-based), end I and end J: the base section (the gross one until the ducts are
// deducted) and the stage section.
struct EndSectionTables {
    std::vector<std::array<EndSectionBase, 2>> base;
    std::vector<std::array<EndSection, 2>> table;
};

// The end-section values of an end whose section type has the data `s`: for a full record Ix and A
// of the property record, Y0 of the ten-value record, and dY = Y0 - D1, less (D6 + D7) / 2 when the
// girder form code NCELL lies in 1..99 (a box whose reference lies at mid-depth of the top slab
// pair); for a solid pier of height H Y0 = H / 2 and dY = -H / 2.
EndSection end_section_of(const model::SectionData& s, std::int32_t ncell);

// The tables at the start of the run, from the end section types; an end whose type lies outside
// 1..NSECT keeps zeros.
EndSectionTables gross_end_sections(const model::BridgeModel& m);

// After a stage: the stage table takes Ix, A and Y0 from the base and moves dY with Y0, keeping the
// distance Y0 - dY of each end.
void refresh_end_section_table(EndSectionTables& t);

}  // namespace varl::staged
