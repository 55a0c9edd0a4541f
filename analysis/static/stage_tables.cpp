#include "analysis/static/stage_tables.h"

#include <cstdlib>

namespace varl::staged {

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

std::vector<CheckPoint> check_points(const model::BridgeModel& m) {
    std::vector<CheckPoint> out;
    for (const auto& c : m.nodes.check_sections) out.push_back({c[0], c[1]});
    return out;
}

}  // namespace varl::staged
