/*
 * Builds a check point's section from the check data: copies and checks its type's width profile,
 * takes the cut depths corrected to the profile's depth, and computes the bare section's
 * properties. It then adds the point's active tendons with the file's steel records and the
 * concrete modulus to get the section state with the tendons' transformed areas. Each step feeds
 * the next, so the order matters.
 */
#include "analysis/checks/point_section.h"

#include <cmath>

namespace varl::checks {

std::vector<SteelMaterial> tendon_steels(const files::CheckInputFile& input) {
    std::vector<SteelMaterial> out;
    for (const files::CheckTendonMaterial& m : input.tendon_materials)
        out.push_back({static_cast<double>(m.ey), static_cast<double>(m.ry), static_cast<double>(m.ry2), m.ifstrand});
    return out;
}

PointSection point_section(const CheckData& d, const files::CheckPointGeometry& p, std::size_t stage,
                           std::size_t section, const std::string& path) {
    PointSection s;
    s.type = p.section_type;
    // section_type is 1-based; at() throws for a type outside the table.
    const files::CheckSectionLines& lines = d.input.sections.at(static_cast<std::size_t>(p.section_type - 1));
    for (const std::array<float, 2>& l : lines.lines) s.profile.push_back({l[0], l[1]});
    check_profile(s.profile, s.type);
    // The cuts need the profile's last depth, so the profile must be filled and checked first.
    s.cuts = corrected_cut_depths(data_decimal(lines.hsg), data_decimal(lines.hxg), s.depth());
    s.bare = section_property_pass(s.profile, s.cuts.hsg, s.cuts.hxg, s.type);
    for (const files::ActiveTendon& t : p.active)
        s.tendons.push_back({static_cast<double>(t.astel), t.ins, static_cast<double>(t.level),
                             std::atan(static_cast<double>(t.reversed_slope)), t.istlm});
    s.steels = tendon_steels(d.input);
    (void)d.concrete(p, stage, section, path);  // the material number checked against the table
    // The material number is 1-based and column 0 holds the modulus; the concrete() call above
    // checks the number before this unchecked index.
    s.ec = static_cast<double>(d.input.materials[static_cast<std::size_t>(p.material - 1)][0]);
    s.state = load_section_properties(s.bare, s.profile, s.cuts.hsg, s.cuts.hxg, s.tendons, s.steels, s.ec);
    return s;
}

}  // namespace varl::checks
