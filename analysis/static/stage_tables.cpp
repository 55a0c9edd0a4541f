#include "analysis/static/stage_tables.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "analysis/runtime/run_stop.h"

namespace varl::staged {
namespace {

// The load cases of a stage by number: 0 the dead load, 1 the prestress, 2 to 4 the temperature
// cases, 5 the wind, 6 on the settlement of support displacement j = k - 5.
std::string case_name(int k) {
    if (k == 0) return "load case 0 (dead load)";
    if (k == 1) return "load case 1 (prestress)";
    if (k <= 3) return "load case " + std::to_string(k) + " (uniform temperature change)";
    if (k == 4) return "load case 4 (temperature gradient)";
    if (k == 5) return "load case 5 (wind)";
    return "load case " + std::to_string(k) + " (support settlement " + std::to_string(k - 5) + ")";
}

bool holds_in_float(double v) {
    return std::isfinite(v) && std::fabs(v) <= FLT_MAX;
}

[[noreturn]] void stop_on(const std::string& quantity, double value, int stage, int k) {
    throw RunStop{1, false,
                  "stage " + std::to_string(stage) + ", " + case_name(k) + ": " + quantity + " = " +
                      std::to_string(value) +
                      ", not a finite 4-byte real; the data (a unit weight, a load or a stiffness far beyond a "
                      "bridge's) lead to a value that no output can hold"};
}

// The first non-finite entry of rows of end forces or reactions, reported as
// "<what> <k> <component name>".
template <std::size_t N>
void check_rows(const std::vector<std::array<float, N>>& rows, const char* what, int stage, int k) {
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < N; ++c)
            if (!std::isfinite(rows[r][c]))
                stop_on(std::string(what) + " " + std::to_string(r + 1) + " component " + std::to_string(c + 1),
                        rows[r][c], stage, k);
}

}  // namespace

void require_finite_case(std::span<const double> solution, std::span<const int> id, const ResultTables& tables,
                         int stage, int case_number) {
    for (std::size_t slot = 0; slot < id.size(); ++slot) {
        const int q = id[slot];
        if (q < 1 || static_cast<std::size_t>(q) > solution.size()) continue;
        const double v = solution[static_cast<std::size_t>(q - 1)];
        if (!holds_in_float(v))
            stop_on("displacement " + std::to_string(slot % 9 + 1) + " of node " + std::to_string(slot / 9 + 1), v,
                    stage, case_number);
    }
    check_rows(tables.forces, "end force of element", stage, case_number);
    check_rows(tables.forces_case1, "end force of element", stage, case_number);
    check_rows(tables.reactions, "reaction of support", stage, case_number);
    check_rows(tables.reactions_case1, "reaction of support", stage, case_number);
    check_rows(tables.pair_forces, "force of master-slave pair", stage, case_number);
    check_rows(tables.pair_forces_case1, "force of master-slave pair", stage, case_number);
}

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
