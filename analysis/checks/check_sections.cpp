#include "analysis/checks/check_sections.h"

#include "analysis/runtime/files.h"

namespace varl::checks {

std::vector<SectionType> section_types(const files::CheckInputFile& input, const std::string& path) {
    std::vector<SectionType> out;
    for (std::size_t s = 0; s < input.sections.size(); ++s) {
        const files::CheckSectionLines& lines = input.sections[s];
        SectionType& t = out.emplace_back();
        for (const std::array<float, 2>& l : lines.lines) t.profile.push_back({l[0], l[1]});
        const int number = static_cast<int>(s + 1);
        merge_close_levels(t.profile);
        check_profile(t.profile, number);
        if (lines.has_temperature) {
            if (lines.temperatures.size() != t.profile.size())
                throw FileError("CheckInputFile " + path + ", section type " + std::to_string(number) + ": " +
                                std::to_string(lines.temperatures.size()) +
                                " temperatures of the gradient, but its profile has " +
                                std::to_string(t.profile.size()) + " levels");
            t.temperatures = lines.temperatures;
        }
        t.cuts = corrected_cut_depths(lines.hsg, lines.hxg, t.profile.back().depth);
        t.record = section_property_pass(t.profile, t.cuts.hsg, t.cuts.hxg, number);
    }
    return out;
}

std::vector<SteelMaterial> tendon_steels(const files::CheckInputFile& input) {
    std::vector<SteelMaterial> out;
    for (const files::CheckTendonMaterial& m : input.tendon_materials) out.push_back({m.ey, m.ry, m.ry2, m.ifstrand});
    return out;
}

std::vector<Tendon> point_tendons(const files::CheckPointGeometry& p) {
    std::vector<Tendon> tendons;
    for (const files::ActiveTendon& a : p.active)
        tendons.push_back({a.astel, a.ins, a.level, -a.reversed_slope, a.istlm});
    return tendons;
}

SectionState check_point_section(const CheckData& d, std::span<const SectionType> types,
                                 std::span<const SteelMaterial> steels, const files::CheckPointGeometry& p) {
    const SectionType& t = types[static_cast<std::size_t>(p.section_type - 1)];
    const double ec = d.input.materials[static_cast<std::size_t>(p.material - 1)][0];
    return load_section_properties(t.record, t.profile, t.cuts.hsg, t.cuts.hxg, point_tendons(p), steels, ec);
}

double deck_temperature(const files::CheckInputFile& input) {
    double t0 = 0;
    for (const files::CheckSectionLines& s : input.sections)
        if (s.has_temperature) t0 = s.rt1;
    return t0;
}

}  // namespace varl::checks
