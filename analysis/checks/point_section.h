// The section of a check point as the checks take it from the check data: the width profile of its
// section type, the bare section's properties, its tendons and their steel records, and the
// section with the tendons added (section_properties.h). Units m, m², MPa; moduli in thousands of
// MPa, as CheckInputFile holds them (E × 1e-6 of kN/m²).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/section_properties.h"

namespace varl::checks {

struct PointSection {
    int type = 0;                       // section type, 1-based
    std::vector<NodeLine> profile;      // the type's width profile, top edge first
    CutDepths cuts;                     // HSG and HXG as the checks take them
    SectionRecord bare;                 // the type's section without tendons
    std::vector<Tendon> tendons;        // the tendons acting at the point, in the file's order
    std::vector<SteelMaterial> steels;  // every steel record of CheckInputFile
    double ec = 0;                      // the concrete's modulus M1
    SectionState state;                 // the section with the tendons' transformed areas
    double depth() const { return profile.empty() ? 0.0 : static_cast<double>(profile.back().depth); }
};

// The steel records of CheckInputFile: modulus Ey × 1e-6, design strengths Ry and Ry' (MPa) and the
// steel kind IFSTRAND.
std::vector<SteelMaterial> tendon_steels(const files::CheckInputFile& input);

// The section of check point `p` (of check stage `stage`, place `section` in its list, 0-based).
// A tendon's inclination is the angle of its slope (the file's reversed slope; the sign does not
// count where it is used, through cos α). Throws CheckError for a bad profile and FileError naming
// CheckPointGeometryFile at `path` for a material outside CheckInputFile's table.
PointSection point_section(const CheckData& d, const files::CheckPointGeometry& p, std::size_t stage,
                           std::size_t section, const std::string& path);

}  // namespace varl::checks
