#include "analysis/dynamics/seismic_response.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/dynamics/seismic_loads.h"
#include "analysis/files/codec_support.h"

namespace varl::dynamics {
namespace {

std::size_t ix(int number) {
    return static_cast<std::size_t>(number - 1);
}

// SectionForceRecord components (0-based within an end's ten): Mx, N, Qy, Qx, My, Mz, Md.
constexpr std::array<int, 7> kSectionForceComponents = {4, 0, 3, 1, 2, 8, 6};
constexpr int kDistortion = 6;  // kz in the node order

// The squares of one mode's end forces of every stage element, with the joints' member forces.
void add_end_force_squares(std::span<const double> d, const FinalStructure& s, const ResponseModel& r,
                           fem::ElementFiles& files, SrssSums& sums) {
    const fem::Model& model = *r.model;
    std::vector<fem::ForceRecord> records(static_cast<std::size_t>(model.nelem()));
    for (fem::ForceRecord& rec : records) rec.fill(0.0f);
    fem::add_joint_member_forces(d, s.id, s.elements, r.joint_receivers, records, model, files);
    for (const int e : s.elements) {
        const fem::MemberEndValues v = fem::member_end_values(e, d, s.id, s.stage, records[ix(e)], model, files);
        const fem::Element& el = model.element(e);
        std::array<double, 20>& out = sums.forces[ix(e)];
        for (int end = 0; end < 2; ++end) {
            const auto& values = v.end[static_cast<std::size_t>(end)];
            for (int c = 0; c < 10; ++c) out[static_cast<std::size_t>(10 * end + c)] += values[c] * values[c];
            if (!fem::reports_thin_walled(end == 0 ? el.si : el.sj, model.counts))
                for (int c : fem::kThinWalledValues) out[static_cast<std::size_t>(10 * end + c)] = 0.0;
        }
    }
}

// The squares of one mode's node displacements, in the axes of the element end the reports take
// at each node.
void add_displacement_squares(std::span<const double> d, const FinalStructure& s, const ResponseModel& r,
                              SrssSums& sums) {
    for (const int n : s.nodes) {
        std::array<double, 9> v{};
        for (int k = 0; k < 9; ++k) {
            const int q = s.id[9 * ix(n) + static_cast<std::size_t>(k)];
            v[static_cast<std::size_t>(k)] = q > 0 ? d[ix(q)] : 0.0;
        }
        const auto [e, end] = r.first_end[ix(n)];
        if (e != 0) v = fem::node_values_in_member_axes(v, e, end, s.stage, *r.model);
        for (std::size_t k = 0; k < 9; ++k) sums.displacements[ix(n)][k] += v[k] * v[k];
    }
}

// The squares of one mode's reactions: the load at the supported equations `load` and the solution
// `d`, turned into the axes of the element end the reports take at each support node.
void add_reaction_squares(std::span<const double> load, std::span<const double> d, const FinalStructure& s,
                          const ResponseModel& r, SrssSums& sums) {
    const fem::Model& model = *r.model;
    std::vector<std::array<float, 9>> table(model.supports.size());
    for (auto& row : table) row.fill(0.0f);
    fem::add_support_loads(load, table, s.id, s.stage, model);
    fem::support_reactions(s.support_columns, d, table, s.id, s.stage, model);
    for (std::size_t k = 0; k < model.supports.size(); ++k) {
        const fem::Support& sp = model.supports[k];
        if (!fem::active_in(sp.first_stage, sp.end_stage, s.stage)) continue;
        double theta = 0;
        const bool at_node = sp.node >= 1 && sp.node <= model.npoin();
        if (const auto [e, end] = at_node ? r.reaction_ends[ix(sp.node)] : std::array<int, 2>{0, 0}; e != 0) {
            const fem::Element& el = model.element(e);
            theta = end == 0 ? el.alpha_i : el.alpha_j;
        }
        const std::array<double, 6> t = fem::turned_reaction(table[k], theta);
        for (std::size_t c = 0; c < 6; ++c) sums.reactions[k][c] += t[c] * t[c];
    }
}

template <std::size_t N>
std::vector<std::array<double, N>> roots(const std::vector<std::array<double, N>>& sums) {
    std::vector<std::array<double, N>> out(sums.size());
    for (std::size_t k = 0; k < sums.size(); ++k)
        for (std::size_t c = 0; c < N; ++c) out[k][c] = std::sqrt(sums[k][c]);
    return out;
}

}  // namespace

program::WorkAreas place_seismic_work_areas(const model::BridgeModel& m, long real_capacity, long integer_capacity) {
    program::WorkAreas a{program::WorkArea(real_capacity), program::WorkArea(integer_capacity)};
    const files::ModelCounts& c = m.counts();
    const long nelem = c.nelem, npoin = c.npoin;

    program::WorkArea& i = a.integers;
    i.place("ISECT, JSECT", 2 * nelem);
    i.place("diaphragms", 2L * c.ndiaph);
    i.place("check points", 2L * c.npchk);
    i.place("supports", 4L * c.nsupp);
    i.place("stage elements", nelem);
    i.place("stage nodes", npoin);
    i.place("third stage list", nelem);
    i.place("diagonal addresses", 9 * npoin);
    i.place("equation numbers", 9 * npoin);
    i.place("IPDIS", c.npdis);
    i.place("IPOIN, JPOIN", 2 * nelem);
    i.place("IMATE", nelem);
    i.place("IPDEK", c.npdek);
    i.place("NPIGR", c.ngroup + 1L);
    i.place("reserve", nelem);

    program::WorkArea& r = a.reals;
    r.place("Zj", npoin);
    r.place("Yj", npoin);
    r.place("support types", 500);
    r.place("DATEI", nelem);
    r.place("stage times", c.nstage + 1L);
    r.place("node Y", npoin + 1);
    r.place("property records", 11L * m.nsect);
    r.place("ten-value records", 10L * m.nsect);
    r.place("plate dimensions", 14L * m.nsect);
    r.place("SP1, SP2", 20L * m.nsgeo);
    r.place("SP3, SP4", 20L * m.nsgeo);
    r.place("geometry values", 13L * m.nsgeo);
    r.place("element sums", 20 * nelem);
    r.place("node sums", 9 * npoin);
    r.place("support sums", 9L * c.nsupp);
    r.place("stiffness column", 9 * npoin);
    r.place("link forces", 20 * nelem);
    return a;
}

void FinalStructure::factorise() {
    std::vector<double> scratch(static_cast<std::size_t>(sky.neq), 0.0), b(static_cast<std::size_t>(sky.neq), 0.0);
    fem::factor_skyline(sky, scratch, b, 2, fem::PivotText::GMatrix);
}

FinalStructure assemble_final_structure(const files::ModelStage& last, int stage, const fem::Model& model,
                                        const fem::NodeNumbering& numbering, fem::ElementWork& w,
                                        fem::ElementFiles& files) {
    FinalStructure s;
    s.stage = stage;
    s.elements.assign(last.active_elements.begin(), last.active_elements.end());
    s.nodes.assign(last.active_nodes.begin(), last.active_nodes.end());
    s.first_node = last.smallest_node;
    s.last_node = last.largest_node;
    const int npoin = model.npoin();
    for (const int e : s.elements) files::check_range("the last stage's element list", "element", e, 1, model.nelem());
    for (const int n : s.nodes) files::check_range("the last stage's node list", "node", n, 1, npoin);
    s.id.assign(9 * static_cast<std::size_t>(std::max(npoin, 0)), 0);
    const int neq = fem::number_equations(s.id, 1, 9 * npoin, s.nodes, numbering.order);
    fem::skyline_profile(s.sky, s.id, neq, s.first_node, s.last_node, s.elements, s.nodes, stage, model);
    fem::assemble_stiffness(s.sky, s.id, s.elements, {}, true, s.nodes, stage, model, w, files);
    s.support_columns = fem::store_load_vectors(s.sky, s.id, s.first_node, s.last_node, stage, model);
    fem::add_support_springs(s.sky, s.id, s.first_node, s.last_node, s.elements, stage, model,
                             fem::rotated_support_springs(model, w));
    return s;
}

std::string equation_table_difference(const FinalStructure& s, const files::StiffnessMatrixFile& k) {
    if (k.id.size() != s.id.size())
        return "StiffnessMatrixFile holds " + std::to_string(k.id.size()) + " equation numbers, the final structure " +
               std::to_string(s.id.size());
    for (std::size_t q = 0; q < s.id.size(); ++q) {
        if (k.id[q] != s.id[q])
            return "StiffnessMatrixFile numbers term " + std::to_string(q % 9 + 1) + " of node " + std::to_string(q / 9 + 1) +
                   " as equation " + std::to_string(k.id[q]) + ", the final structure as " + std::to_string(s.id[q]);
    }
    if (k.maxa.size() != static_cast<std::size_t>(s.neq()))
        return "StiffnessMatrixFile holds " + std::to_string(k.maxa.size()) + " equations, the final structure " +
               std::to_string(s.neq());
    for (int c = 1; c <= s.neq(); ++c) {
        if (k.maxa[ix(c)] != s.sky.maxa[static_cast<std::size_t>(c)])
            return "StiffnessMatrixFile places the diagonal of equation " + std::to_string(c) + " at " +
                   std::to_string(k.maxa[ix(c)]) + ", the final structure at " +
                   std::to_string(s.sky.maxa[static_cast<std::size_t>(c)]);
    }
    return "";
}

std::vector<double> direction_load(std::span<const double> mode_load, std::span<const int> id, int d) {
    std::vector<double> v(mode_load.size(), 0.0);
    const int slot = kTranslationSlot[static_cast<std::size_t>(d)];
    for (std::size_t n = 0; n + 9 <= id.size(); n += 9) {
        const int q = id[n + static_cast<std::size_t>(slot)];
        if (q > 0 && static_cast<std::size_t>(q) <= v.size()) v[ix(q)] = mode_load[ix(q)];
    }
    return v;
}

void SrssSums::reset(int nelem, int npoin, int nsupp) {
    forces.assign(static_cast<std::size_t>(std::max(nelem, 0)), {});
    displacements.assign(static_cast<std::size_t>(std::max(npoin, 0)), {});
    reactions.assign(static_cast<std::size_t>(std::max(nsupp, 0)), {});
}

ResponseModel response_model(const model::BridgeModel& m, const fem::Model& model,
                             std::span<const int> final_elements) {
    ResponseModel r;
    r.model = &model;
    for (const files::ModelRigidJoint& j : m.elements.joints) r.joint_receivers.push_back({j.t2, j.t3});
    r.first_end = fem::report_ends(model);
    r.reaction_ends = fem::report_ends(model, final_elements);
    return r;
}

std::vector<std::vector<double>> solve_modes(const FinalStructure& s, const std::vector<std::vector<double>>& loads) {
    const std::size_t n = static_cast<std::size_t>(s.neq()), p = loads.size();
    std::vector<double> block(n * p, 0.0);
    for (std::size_t j = 0; j < p; ++j) {
        files::require_length("the modal loads", "mode load", loads[j].size(), n);
        for (std::size_t i = 0; i < n; ++i) block[i * p + j] = loads[j][i];
    }
    fem::solve_skyline_block(s.sky, block, static_cast<int>(p), fem::PivotText::GMatrix);
    std::vector<std::vector<double>> out(p, std::vector<double>(n));
    for (std::size_t j = 0; j < p; ++j)
        for (std::size_t i = 0; i < n; ++i) out[j][i] = block[i * p + j];
    return out;
}

void add_mode_response(std::span<const double> load, std::span<const double> d, const FinalStructure& s,
                       const ResponseModel& r, fem::ElementFiles& files, SrssSums& sums) {
    add_end_force_squares(d, s, r, files, sums);
    add_reaction_squares(load, d, s, r, sums);
    add_displacement_squares(d, s, r, sums);
}

DirectionResults combined(const SrssSums& sums) {
    return {roots(sums.displacements), roots(sums.forces), roots(sums.reactions)};
}

files::SeismicDirectionForces seismic_direction_forces(const DirectionResults& r, const model::BridgeModel& m,
                                                       const fem::Model& model) {
    files::SeismicDirectionForces out;
    for (std::size_t k = 0; k < m.nodes.check_sections.size(); ++k) {
        const int e = m.nodes.check_sections[k][0], end = m.nodes.check_sections[k][1];
        const std::string where = "ModelFile check section " + std::to_string(k + 1);
        files::check_range(where, "element", e, 1, model.nelem());
        files::check_range(where, "end flag", end, 0, 1);
        const fem::Element& el = model.element(e);
        const int node = end == 0 ? el.i : el.j;
        files::check_range(where, "node of the element's end", node, 1, model.npoin());
        files::SectionForces f{};
        for (std::size_t q = 0; q < 7; ++q)
            f[q] = static_cast<float>(r.forces[ix(e)][static_cast<std::size_t>(10 * end + kSectionForceComponents[q])]);
        out.forces.push_back(f);
        const double E = model.material(el.material, e).E;
        const double ms = model.section(end == 0 ? el.si : el.sj, e).g[7];
        out.distortion.push_back(static_cast<float>(E * r.displacements[ix(node)][kDistortion] * ms));
    }
    return out;
}

}  // namespace varl::dynamics
