#include "analysis/combination/inputs.h"

#include <algorithm>

#include "analysis/files/live_files.h"
#include "analysis/files/section_files.h"
#include "analysis/files/seismic_files.h"
#include "analysis/runtime/run_stop.h"

namespace varl::combination {

namespace {

[[noreturn]] void stop(const std::string& message) {
    throw RunStop{kErrorExitCode, false, message};
}

// Runs a reader whose count the other file fixes; a failure is reported with that contract.
template <typename Read>
auto read_counted(const std::string& contract, Read read) {
    try {
        return read();
    } catch (const FileError& e) {
        stop(contract + "\n" + e.what());
    }
}

}  // namespace

CombinationModel read_combination_model(const files::StageForceHeader& h, const SectionCounts& counts,
                                        const InputPaths& paths) {
    CombinationModel m;
    const std::int32_t ngeo = counts.girder + counts.box, types = counts.types();
    m.kinds = {ngeo, counts.ncell, counts.girder};
    for (std::size_t e = 0; e < h.end_sections.size(); ++e)
        for (int end = 0; end < 2; ++end) {
            const std::int32_t s = h.end_sections[e][static_cast<std::size_t>(end)];
            if (s < 1 || s > types)
                stop("StageForceFile " + paths.stage_force + ", record 8: element " + std::to_string(e + 1) +
                     " has the section type " + std::to_string(s) + " at its end " + (end == 0 ? "i" : "j") +
                     ", but ModelFile has the section types 1.." + std::to_string(types));
        }
    for (const auto& cp : h.check_points) {
        const std::size_t e = static_cast<std::size_t>(cp[0] - 1);
        if (e >= h.end_sections.size() || e >= h.radii.size())
            stop("StageForceFile " + paths.stage_force + ": check point of element " + std::to_string(cp[0]) +
                 " beyond the " + std::to_string(h.end_sections.size()) + " elements of record 8");
        const int end = cp[1] == 0 ? 0 : 1;
        m.places.push_back({cp[0], end, h.end_sections[e][static_cast<std::size_t>(end)]});
        m.radii.push_back(h.radii[e]);
    }
    const files::SectionFileCounts fc{ngeo, counts.solid, counts.ndiatp};
    const std::vector<files::SectionGeometryRecord> geometry = files::read_section_geometry_file(paths.section_geometry, fc);
    const files::SectionPropertyFile property = files::read_section_property_file(paths.section_property, fc);
    for (std::int32_t s = 0; s < ngeo; ++s) {
        SectionConstants c;
        const files::SectionGeometryRecord& g = geometry[static_cast<std::size_t>(s)];
        std::copy(g.fm.begin(), g.fm.begin() + 10, c.g.begin());
        const std::array<float, 36> items = files::property_items(property.box_types[static_cast<std::size_t>(s)]);
        std::copy(items.begin(), items.begin() + 11, c.a.begin());
        std::copy(items.begin() + 11, items.begin() + 21, c.c.begin());
        std::copy(items.begin() + 21, items.begin() + 35, c.d.begin());
        m.sections.push_back(c);
    }
    for (const files::SolidPierPropertyRecord& r : property.solid_types) {
        SectionConstants c;
        c.solid = true;
        c.a = {r.a, r.ix, r.iy, r.j, r.wt, r.gamma};
        c.d[0] = r.h;
        c.d[1] = r.b;
        m.sections.push_back(c);
    }
    return m;
}

CombinationInputs read_combination_inputs(const InputPaths& paths, std::size_t n, const LoadData& d) {
    CombinationInputs in;
    const bool prestress = d.prestress > 0;
    const std::int32_t further = (d.itemp > 0 ? 2 : 0) + (d.iwind > 0 ? 1 : 0) + d.settlements;
    const std::string stage_contract =
        "StageForceFile " + paths.stage_force + " must hold, after the dead-load forces and distortion moments, " +
        (prestress ? "the primary prestress and " : "") + std::to_string(further) +
        " further force sets (two temperature sets when ITEMP > 0, wind when IWIND > 0, " +
        std::to_string(d.settlements) + " settlements) as LiveLoadInputFile " + paths.live_load_input +
        " asks for; run the static analysis (varl-dd) again";
    const files::StageForceFile stage = read_counted(stage_contract, [&] {
        return files::read_stage_force_file(paths.stage_force, {prestress, further});
    });
    in.dead = stage.cases.dead_load;
    in.distortion = stage.cases.distortion;
    in.primary_prestress = stage.cases.primary_prestress;
    std::size_t set = 0;
    if (d.itemp > 0) {
        in.temperature[0] = stage.cases.further[set++];
        in.temperature[1] = stage.cases.further[set++];
    }
    if (d.iwind > 0) in.wind = stage.cases.further[set++];
    while (set < stage.cases.further.size()) in.settlements.push_back(stage.cases.further[set++]);
    in.aux = read_counted("StageForceAuxFile " + paths.stage_force_aux + " must hold one record per check point of "
                          "StageForceFile (" + std::to_string(n) + ")",
                          [&] { return files::read_stage_force_aux_file(paths.stage_force_aux, n); });

    const std::size_t nl = d.loads.size();
    const std::string live_counts = std::to_string(2 * nl * n) + " records: 2 x " + std::to_string(nl) +
                                    " live loads of LiveLoadInputFile " + paths.live_load_input + " x " +
                                    std::to_string(n) + " check points of StageForceFile " + paths.stage_force;
    const std::vector<files::LiveExtremeMatrix> extremes = read_counted(
        "LiveForceExtremesFile " + paths.live_extremes + " must hold " + live_counts,
        [&] { return files::read_live_force_extremes_file(paths.live_extremes, nl, n); });
    const std::vector<float> distortion = read_counted(
        "LiveDistortionFile " + paths.live_distortion + " must hold " + live_counts,
        [&] { return files::read_live_distortion_file(paths.live_distortion, nl, n); });
    in.live.assign(nl, std::vector<LiveExtremes>(n));
    for (std::size_t j = 0; j < nl; ++j)
        for (std::size_t i = 0; i < n; ++i) {
            LiveExtremes& e = in.live[j][i];
            const std::size_t q = j * n + i;
            e.max = extremes[2 * q];
            e.min = extremes[2 * q + 1];
            e.dm_max = distortion[2 * q];
            e.dm_min = distortion[2 * q + 1];
        }

    if (d.iearth > 0) {
        const files::SeismicForceFile seismic = read_counted(
            "SeismicForceFile " + paths.seismic + " must hold " + std::to_string(6 * n) + " records: 6 x the " +
                std::to_string(n) + " check points of StageForceFile " + paths.stage_force,
            [&] { return files::read_seismic_force_file(paths.seismic, n); });
        for (std::size_t k = 0; k < files::kSeismicDirections; ++k) {
            in.seismic[k].forces = seismic.directions[k].forces;
            in.seismic[k].warping = seismic.directions[k].distortion;
        }
    }
    return in;
}

}  // namespace varl::combination
