#include "analysis/static/stage_tables.h"

#include <cstdlib>

namespace varl::staged {

FemTables::FemTables(const StaticModel& m, const PlanGeometry& plan) {
    for (const auto& zy : m.sections.node_zy) nodes.push_back({zy[1], zy[0]});
    const std::size_t ne = m.elements.end_nodes.size();
    for (std::size_t e = 0; e < ne; ++e) {
        fem::Element el;
        el.i = m.elements.end_nodes[e][0];
        el.j = m.elements.end_nodes[e][1];
        el.si = m.sections.end_sections[e][0];
        el.sj = m.sections.end_sections[e][1];
        el.material = m.elements.materials[e];
        el.radius = m.elements.radii[e];
        if (e < plan.theta.size()) {
            el.alpha_i = plan.theta[e][0];
            el.alpha_j = plan.theta[e][1];
        }
        elements.push_back(el);
    }
    for (const Material& mt : m.materials) materials.push_back({mt.e, mt.g, mt.gamma});
    for (const SectionData& s : m.section_data) {
        fem::SectionType t;
        t.p = s.property;
        t.g = s.ten;
        t.t = s.plates;
        t.ecc_increment = s.ex1;
        sections.push_back(t);
    }
    for (const files::ModelSupport& s : m.supports.supports) supports.push_back({s.ipoin, s.iasm, s.irmv, s.isupt});
    for (const files::ModelSupportType& t : m.supports.types) support_types.push_back({t.k, t.ex});
    for (const files::ModelMasterSlavePair& p : m.nodes.pairs)
        pairs.push_back({p.ipm, p.ipsub, p.istgact, p.istgnoa, p.ex, p.ex1, p.stiffness});
    for (const files::ModelRigidJoint& j : m.elements.joints) joints.push_back({j.a, {j.b, j.c, j.d}, j.e, j.r});
    deck_nodes.assign(m.nodes.deck_nodes.begin(), m.nodes.deck_nodes.end());
    for (const auto& d : m.nodes.diaphragms) diaphragms.push_back({d[0], d[1]});
    model_.nodes = nodes;
    model_.elements = elements;
    model_.materials = materials;
    model_.sections = sections;
    model_.supports = supports;
    model_.support_types = support_types;
    model_.pairs = pairs;
    model_.joints = joints;
    model_.deck_nodes = deck_nodes;
    model_.diaphragms = diaphragms;
    support_index_ = fem::support_index(supports, static_cast<int>(nodes.size()));
    model_.supports_start = support_index_.start;
    model_.supports_at = support_index_.at;
    model_.counts = {m.sections.nsect_girder, m.nsgeo, m.nsect_data, m.sections.nsect_solid, m.sections.ncell};
}

void ResultTables::allocate(int nelem, int npoin, int nsupp, int npmsu) {
    auto n = [](int v) { return static_cast<std::size_t>(v > 0 ? v : 0); };
    displacements.assign(n(npoin), {});
    forces.assign(n(nelem), {});
    forces_case1.assign(n(nelem), {});
    prestress_forces.assign(n(nelem), {});
    reactions.assign(n(nsupp), {});
    reactions_case1.assign(n(nsupp), {});
    pair_forces.assign(n(npmsu), {});
    pair_forces_case1.assign(n(npmsu), {});
    saved_displacement.assign(n(npoin), 0.0f);
    check_stress.assign(n(nelem), {});
}

void ResultTables::clear() {
    for (auto* t : {&displacements, &reactions, &reactions_case1}) t->assign(t->size(), {});
    for (auto* t : {&forces, &forces_case1}) t->assign(t->size(), {});
    for (auto* t : {&pair_forces, &pair_forces_case1}) t->assign(t->size(), {});
}

std::vector<CheckPoint> check_points(const StaticModel& m) {
    std::vector<CheckPoint> out;
    for (const auto& c : m.nodes.check_sections) out.push_back({c[0], c[1]});
    return out;
}

}  // namespace varl::staged
