// The tendon side of the check-section geometry. This unit includes the tendon headers and none of
// model.h and control.h (they define constants of the same names).
#include "analysis/input/run_state.h"
#include "analysis/input/check_section_tendons.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "analysis/input/tendons.h"

namespace varl::input {

int tendon_geometry_type_count(RunState& run) {
    return run.tendons.nstlg;
}

int tendon_material_count(RunState& run) {
    return run.tendons.nstlm;
}

int tendon_group_count(RunState& run) {
    return run.tendons.nstel;
}

std::vector<files::ModelTendonMaterial> tendon_material_rows(RunState& run) {
    return run.tendons.materials;
}

struct TendonPointCache::Entries {
    // The deck's curved line with its elements' order along it, worked out at the first section.
    std::optional<CurvedLine> line;
    int mapping_flag = -1;
    // Per group (index g - 1): the placed points, or the problem met placing them.
    std::vector<std::optional<Checked<std::vector<TurningPoint>>>> groups;
};

TendonPointCache::TendonPointCache() : entries(std::make_unique<Entries>()) {}
TendonPointCache::~TendonPointCache() = default;

PassingTendons tendons_passing_section(RunState& run, const SectionFrame& frame, TendonPointCache& cache) {
    PassingTendons out;
    const TendonTables& t = run.tendons;
    if (!t.has_tendons()) return out;
    TendonPointCache::Entries& cached = *cache.entries;
    if (!cached.line) cached.line = deck_curved_line(run);
    const CurvedLine& line = *cached.line;
    const std::size_t groups =
        std::min({t.groups.size(), t.placements.size(), static_cast<std::size_t>(t.nstel)});
    for (std::size_t g = 0; g < groups; ++g) {
        const TendonGroup& group = t.groups[g];
        if (group.istlg < 1 || static_cast<std::size_t>(group.istlg) > t.types.size() || group.istlm < 1 ||
            static_cast<std::size_t>(group.istlm) > t.materials.size()) {
            continue;  // chapter 8 has refused such a group already
        }
        SectionProfileRequest req;
        req.tendon = static_cast<int>(g + 1);
        req.points = t.types[static_cast<std::size_t>(group.istlg - 1)];
        req.placement = t.placements[g];
        req.mapping_flag = frame.mapping_flag;
        req.line = &line;
        req.cosine = frame.cz;
        req.sine = frame.cy;
        req.direction = group.itens;
        req.stations = frame.stations;
        if (cached.mapping_flag != frame.mapping_flag) {
            cached.groups.clear();
            cached.mapping_flag = frame.mapping_flag;
        }
        if (cached.groups.size() < groups) cached.groups.resize(groups);
        if (!cached.groups[g]) cached.groups[g] = tendon_points_in_bridge(req);
        const Checked<std::vector<TurningPoint>>& placed = *cached.groups[g];
        if (!placed.ok()) {
            out.problem = placed.problem->message;
            return out;
        }
        // A group clear of all the member's stations is not at the section (its profile would be
        // the outside mark throughout).
        if (tendon_clear_of_stations(placed.value, req)) continue;
        const Checked<SectionProfile> p = tendon_profile_from_bridge_points(placed.value, req);
        if (!p.ok()) {
            out.problem = p.problem->message;
            return out;
        }
        const SectionProfile& prof = p.value;
        const std::size_t at = static_cast<std::size_t>(frame.check_station);
        if (prof.elevation[at] > kNotGivenMark) continue;
        std::array<bool, kStations> given{};
        for (std::size_t k = 0; k < given.size(); ++k) given[k] = prof.elevation[k] <= kNotGivenMark;
        if (!tendon_crosses_member(given)) continue;
        const files::ModelTendonMaterial& m = t.materials[static_cast<std::size_t>(group.istlm - 1)];
        PassingTendon pt;
        pt.group = static_cast<int>(g + 1);
        pt.istlm = group.istlm;
        pt.ins = group.ins;
        pt.iasm = group.iasm;
        pt.irmv = group.irmv;
        pt.atube = m.duct_area;
        pt.astel = m.strand_area;
        pt.level = static_cast<float>(prof.elevation[at] - frame.reference_elevation);
        pt.slope = prof.inclination[at];
        pt.x = t.placements[g].x;
        out.tendons.push_back(pt);
    }
    return out;
}

}  // namespace varl::input
