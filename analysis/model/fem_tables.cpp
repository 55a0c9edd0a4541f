#include "analysis/model/fem_tables.h"

namespace varl::model {

fem::SectionType fem_section_type(const SectionData& s) {
    fem::SectionType t;
    if (s.short_record) {
        const files::SolidPierPropertyRecord& r = s.solid;
        t.p = {r.a, r.ix, r.iy, r.j, r.wt, r.gamma, 0, 0, 0, 0, 0};
        t.t[0] = r.h;
        t.t[1] = r.b;
        return t;
    }
    const files::SectionPropertyRecord& r = s.property;
    t.p = {r.a, r.ix, r.iy, r.ic11, r.ic12, r.ic22, r.iw11, r.iw12, r.iw22, r.ad, r.k1};
    t.g = {r.q1, r.q2, r.y0, r.y10, r.y20, r.k, r.n1, r.ms, r.n2, r.n3};
    t.t = r.d;
    t.ecc_increment = r.ex1;
    return t;
}

fem::NodeNumbering node_numbering(const BridgeModel& m) {
    std::vector<std::array<int, 2>> pair_nodes;
    for (const files::ModelMasterSlavePair& p : m.nodes.pairs) pair_nodes.push_back({p.ipm, p.ipsub});
    std::vector<std::array<int, 4>> joint_nodes;
    for (const files::ModelRigidJoint& j : m.elements.joints) joint_nodes.push_back({j.a, j.b, j.c, j.d});
    return fem::renumber_nodes({m.npoin(), m.elements.end_nodes, pair_nodes, joint_nodes, true, 3});
}

FemTables::FemTables(const BridgeModel& m, const PlanGeometry& plan) {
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
    for (const SectionData& s : m.section_data) sections.push_back(fem_section_type(s));
    for (const files::ModelSupport& s : m.supports.supports)
        supports.push_back({s.ipoin, s.iasm, s.irmv, s.isupt});
    for (const files::ModelSupportType& t : m.supports.types) support_types.push_back({t.k, t.ex});
    for (const files::ModelMasterSlavePair& p : m.nodes.pairs)
        pairs.push_back({p.ipm, p.ipsub, p.istgact, p.istgnoa, p.ex, p.ex1, p.stiffness});
    for (const files::ModelRigidJoint& j : m.elements.joints)
        joints.push_back({j.a, {j.b, j.c, j.d}, j.e, j.r});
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
    diaphragm_index_ = fem::diaphragm_index(diaphragms, deck_nodes, static_cast<int>(nodes.size()));
    model_.deck_marks = diaphragm_index_.deck;
    model_.diaphragms_start = diaphragm_index_.start;
    model_.diaphragms_at = diaphragm_index_.at;
    model_.counts = {m.sections.nsect_girder, m.nsgeo, m.nsect_data, m.sections.nsect_solid,
                     m.sections.ncell};
    centroid_offsets = fem::centroid_offsets(model_);
    model_.centroid_offsets = centroid_offsets;
    own_warping = fem::own_warping_ends(model_);
    model_.own_warping = own_warping;
}

}  // namespace varl::model
