#include "analysis/model/model_reading.h"

#include <algorithm>

#include "analysis/files/load_files.h"
#include "analysis/files/section_files.h"
#include "analysis/runtime/files.h"

namespace varl::model {
namespace {

// The operation-stage loads of LiveLoadInputFile, in the analyses' names.
ServiceLoads service_loads_of(const files::LiveLoadInputFile& f) {
    ServiceLoads l;
    l.itemp = f.itemp;
    l.idispt = f.idispt;
    l.iwind = f.iwind;
    l.iearth = f.iearth;
    if (f.itemp >= 1) {
        l.dt1 = f.st1;
        l.dt2 = f.st2;
    }
    if (f.itemp == 2) l.dt = f.rt1;
    if (f.idispt >= 1) {
        l.settlements = f.displaced;
        l.fact_creep_dispt = f.idispt >= 2 ? f.creep_factor : 0.0f;
    }
    if (f.iwind >= 1) {
        l.wind_pressure = f.wind_pressure;
        l.train_height = f.train_height;
    }
    l.live_loads = f.cases;
    return l;
}

void tell(const ModelPartSink& sink, ModelPart part, const BridgeModel& m) {
    if (sink) sink(part, m);
}

void read_header_and_materials(files::WordSource& w, BridgeModel& m, const ModelPartSink& sink) {
    m.header = files::read_model_header(w);
    m.nsect_data = m.header.counts.nsect;
    m.nsect = m.nsect_data + m.header.counts.ndiatp;
    tell(sink, ModelPart::header, m);
    const std::vector<files::ModelMaterial> read = files::read_model_materials(w, m.header.counts);
    m.materials.clear();
    for (const files::ModelMaterial& r : read) {
        m.materials.push_back({r.e, r.nu, r.alpha, r.gamma, 0.5f * r.e / (1.0f + r.nu), r.grade});
    }
    tell(sink, ModelPart::materials, m);
}

void read_structure(files::WordSource& w, BridgeModel& m, const ModelPartSink& sink) {
    const files::ModelCounts& c = m.counts();
    m.elements = files::read_model_elements(w, c);
    tell(sink, ModelPart::elements, m);
    m.nodes = files::read_model_node_lists(w, c);
    m.group_counts.clear();
    if (c.npchk > 0) {
        m.group_counts.push_back(0);
        m.group_counts.insert(m.group_counts.end(), m.nodes.group_last_sections.begin(),
                              m.nodes.group_last_sections.end());
    }
    tell(sink, ModelPart::node_lists, m);
    m.sections = files::read_model_sections(w, c);
    m.nsgeo = m.sections.nsect_girder + m.sections.nsect_box;
    tell(sink, ModelPart::sections, m);
    m.supports = files::read_model_supports(w, c);
    tell(sink, ModelPart::supports, m);
    m.creep = files::read_model_creep(w);
    const auto [code, ifcreep] = creep_code_selector(m.creep.ifcreep);
    m.creep_code = code;
    m.creep.ifcreep = ifcreep;
    tell(sink, ModelPart::creep, m);
}

void read_tendons(files::WordSource& w, const ReadingRules& rules, BridgeModel& m,
                  const ModelPartSink& sink) {
    const long at = w.word();
    files::ModelTendons t = files::read_model_tendons(w);
    if (t.nstlg > 0 && t.nstlm == 0) {
        w.fail(at, "NSTLG = " + std::to_string(t.nstlg) +
                       " tendon geometry types with NSTLM = 0 tendon materials; the tendon data are written "
                       "for both counts or for neither");
    }
    m.tendons = rules.tendons ? std::move(t) : files::ModelTendons{};
    m.nturnmax = 0;
    m.nstel = 0;
    if (m.tendons.nstlg > 0) {
        for (const auto& type : m.tendons.types)
            m.nturnmax = std::max(m.nturnmax, static_cast<std::int32_t>(type.size()));
        m.nstel = static_cast<std::int32_t>(m.tendons.groups.size());
    }
    tell(sink, ModelPart::tendons, m);
}

SectionData full_section(const files::SectionPropertyRecord& r, const ReadingRules& rules) {
    SectionData s;
    s.property = r;
    if (!rules.section_ex1) s.property.ex1 = 0;
    return s;
}

void read_sections(files::WordSource& w, const ModelSources& sources, const ReadingRules& rules,
                   BridgeModel& m, const ModelPartSink& sink) {
    files::ModelStages head;
    files::read_model_stage_head(w, head);
    m.date2 = head.date2;
    m.q2 = head.q2;
    m.ex2 = head.ex2;
    tell(sink, ModelPart::second_dead_load, m);

    const std::int32_t solid = m.sections.nsect_solid;
    if (m.nsect_data != m.nsgeo + solid) {
        throw FileError("ModelFile: NSECT = " + std::to_string(m.nsect_data) +
                        " section types, but NSECT_GIRDER + NSECT_BOX + NSECT_SOLID = " +
                        std::to_string(m.sections.nsect_girder) + " + " +
                        std::to_string(m.sections.nsect_box) + " + " + std::to_string(solid) +
                        "; the section files cannot be followed");
    }
    const files::SectionFileCounts counts{m.nsgeo, solid, m.counts().ndiatp};
    const std::vector<files::SectionGeometryRecord> geometry =
        files::read_section_geometry_file(sources.section_geometry, counts);
    const files::SectionPropertyFile properties =
        files::read_section_property_file(sources.section_properties, counts);

    m.section_data.clear();
    for (std::int32_t s = 1; s <= m.nsect; ++s) {
        SectionData d;
        if (s <= m.nsgeo) {
            d = full_section(properties.box_types[static_cast<std::size_t>(s - 1)], rules);
            d.has_geometry = true;
            d.geometry = geometry[static_cast<std::size_t>(s - 1)];
        } else if (s <= m.nsect_data) {
            d.short_record = true;
            d.solid = properties.solid_types[static_cast<std::size_t>(s - m.nsgeo - 1)];
        } else {
            d = full_section(properties.diaphragm_types[static_cast<std::size_t>(s - m.nsect_data - 1)],
                             rules);
        }
        m.section_data.push_back(d);
    }
    m.largest_stage_loads = properties.largest_stage_loads;
    tell(sink, ModelPart::section_data, m);
}

}  // namespace

BridgeModel read_bridge_model(files::WordSource& w, const ModelSources& sources, const ReadingRules& rules,
                              const ModelPartSink& sink) {
    BridgeModel m;
    read_header_and_materials(w, m, sink);
    read_structure(w, m, sink);
    if (rules.service_loads) {
        m.service = service_loads_of(files::read_live_load_file(sources.live_loads));
        tell(sink, ModelPart::service_loads, m);
    }
    read_tendons(w, rules, m, sink);
    read_sections(w, sources, rules, m, sink);
    return m;
}

}  // namespace varl::model
