#include "analysis/dynamics/modal_inputs.h"

#include "analysis/dynamics/seismic_loads.h"
#include "analysis/fem/lumped_masses.h"
#include "analysis/files/model_file.h"
#include "analysis/model/fem_tables.h"
#include "analysis/model/model_reading.h"
#include "analysis/program/data_line_note.h"
#include "analysis/runtime/run_stop.h"

namespace varl::dynamics {
namespace {

// The model tables of the mass computation: nodes from ModelFile (the ordinates the stiffness was
// built on), elements, materials and deck nodes from DynamicsInputFile, the end angles from
// StiffnessMatrixFile, A, Ix, Iy of every section type from SectionPropertyFile.
struct MassTables {
    std::vector<fem::Node> nodes;
    std::vector<fem::Element> elements;
    std::vector<fem::Material> materials;
    std::vector<fem::SectionType> sections;
    std::vector<int> deck, members;
    fem::Model model() const {
        fem::Model m{};
        m.nodes = nodes;
        m.elements = elements;
        m.materials = materials;
        m.sections = sections;
        m.deck_nodes = deck;
        return m;
    }
};

MassTables mass_tables(const files::DynamicsInputFile& d, const files::StiffnessMatrixFile& k,
                       const model::BridgeModel& m) {
    MassTables t;
    for (const auto& zy : m.sections.node_zy) t.nodes.push_back({zy[1], zy[0]});
    for (std::size_t e = 0; e < d.end_nodes.size(); ++e) {
        fem::Element el;
        el.i = d.end_nodes[e][0];
        el.j = d.end_nodes[e][1];
        el.si = d.end_sections[e][0];
        el.sj = d.end_sections[e][1];
        el.material = d.materials[e];
        el.alpha_i = k.plan_angles[e][0];
        el.alpha_j = k.plan_angles[e][1];
        t.elements.push_back(el);
    }
    for (float gamma : d.unit_weights) t.materials.push_back({0.0f, 0.0f, gamma});
    for (const model::SectionData& s : m.section_data) t.sections.push_back(model::fem_section_type(s));
    t.deck.assign(d.deck_nodes.begin(), d.deck_nodes.end());
    t.members.assign(d.active_elements.begin(), d.active_elements.end());
    return t;
}

}  // namespace

// The control value that asks for the modes, as DataLinesFile names it.
constexpr std::string_view kEarthquakeValue = files::value_name::kIearth;

void require_modes_asked(const files::DynamicsInputFile& d, const std::string& path, const program::StatusPlace& at) {
    if (d.nfreq != 0) return;
    const std::string headline = "当前题目没要求计算自振特性和地震响应";
    program::show_u8(headline, at);
    const std::string again = "再从\"数据读入与检查\"(varl-in)起依次重新运行";
    if (!d.earthquake) {
        const std::string lines = program::value_lines_text(kEarthquakeValue);
        throw RunStop{kErrorExitCode, false,
                      headline + "\nthe data ask for no seismic analysis: chapter 10 gives IEARTH = 0 (DynamicsInputFile " +
                          path + " holds record 1 alone); for one, set IEARTH to 1 in 10.1, give chapter 11 and " +
                          "run the chain again from varl-in",
                      headline + "\n数据第十章10.1的IEARTH为0, 不作地震分析; 如需计算, 请将IEARTH改为1并填写第十一章" +
                          "(NFREQ; NSOIL C1 C2 LD), " + again + (lines.empty() ? "" : "\nIEARTH在" + lines)};
    }
    throw RunStop{kErrorExitCode, false,
                  headline + "\nDynamicsInputFile " + path + " record 1: NFREQ = 0, no modes asked for; give 1 to " +
                      std::to_string(kMaxModes) + " in 11.1 and run the chain again from varl-in",
                  headline + "\n数据第十一章11.1的振型数NFREQ为0; 请填1至" + std::to_string(kMaxModes) + ", " + again};
}

ModalInputs read_modal_inputs(const ModalInputPaths& paths) {
    ModalInputs in;
    in.dynamics = files::read_dynamics_file(paths.dynamics);
    if (in.dynamics.nfreq == 0) {
        throw FileError("DynamicsInputFile " + paths.dynamics + " record 1: NFREQ = 0, no modes asked for");
    }
    in.stiffness = files::read_stiffness_matrix_file(paths.stiffness, in.dynamics.nelem);
    StreamFile stream(paths.model, OpenMode::Existing);
    files::WordSource words(stream, "ModelFile");
    stream.close();
    in.model = model::read_bridge_model(words, {"", paths.section_geometry, paths.section_properties},
                                        model::seismic_reading_rules());
    return in;
}

std::vector<double> modal_masses(const ModalInputs& in) {
    const MassTables t = mass_tables(in.dynamics, in.stiffness, in.model);
    return fem::lumped_masses(t.model(), t.members, in.dynamics.q2, kGravity, in.stiffness.id,
                              static_cast<int>(in.stiffness.maxa.size()));
}

}  // namespace varl::dynamics
