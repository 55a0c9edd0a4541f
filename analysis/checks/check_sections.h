// The sections of the check points as the service and strength checks take them: per section type
// its width profile, cut depths and properties (one section_property_pass each, once per run), the
// tendon steels of the run, and per check point its type's record with the tendons added
// (load_section_properties).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/section_properties.h"

namespace varl::checks {

struct SectionType {
    std::vector<NodeLine> profile;  // (BX, HY) of CheckInputFile, depths from the top edge
    CutDepths cuts;                 // HSG, HXG as the checks take them (corrected_cut_depths)
    SectionRecord record;           // the concrete section without tendons
    // The temperature gradient per degree at the profile's levels (girder types; empty otherwise).
    std::vector<float> temperatures;
};

// Every section type of CheckInputFile at `path`. A girder type's temperature list must hold one
// value per profile level (FileError naming the file and the section type otherwise); a profile
// the properties cannot be made of stops with CheckError.
std::vector<SectionType> section_types(const files::CheckInputFile& input, const std::string& path);

// The tendon steels of the run: E (thousands of MPa), the design strengths and the steel kind.
std::vector<SteelMaterial> tendon_steels(const files::CheckInputFile& input);

// The active tendons of check point p, in the file's order, as the section routines take them; the
// inclination is the file's slope (its sign reversed back) taken as the angle, as cos α sees it.
std::vector<Tendon> point_tendons(const files::CheckPointGeometry& p);

// The section of check point p: its type's record with every active tendon added as
// (Ep/Ec − 1)·n·a at its depth, Ec = M1 of the point's concrete. The type and steel numbers are
// those read_points_by_stage has checked.
SectionState check_point_section(const CheckData& d, std::span<const SectionType> types,
                                 std::span<const SteelMaterial> steels, const files::CheckPointGeometry& p);

// The deck temperature change T0 of the temperature gradient: rT1 of the last girder type that
// carries a temperature record (one value for the bridge, repeated in each), 0 when none does.
double deck_temperature(const files::CheckInputFile& input);

}  // namespace varl::checks
