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
    throw RunStop{kErrorExitCode, false,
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
    fields.assign(n(nelem), {});
    fields_case1.assign(n(nelem), {});
    internal_loads.assign(n(nelem), {});
}

void ResultTables::clear() {
    for (auto* t : {&displacements, &reactions, &reactions_case1}) t->assign(t->size(), {});
    for (auto* t : {&forces, &forces_case1}) t->assign(t->size(), {});
    for (auto* t : {&pair_forces, &pair_forces_case1}) t->assign(t->size(), {});
    for (auto* t : {&fields, &fields_case1}) t->assign(t->size(), {});
}

std::vector<CheckPoint> check_points(const model::BridgeModel& m) {
    std::vector<CheckPoint> out;
    for (const auto& c : m.nodes.check_sections) out.push_back({c[0], c[1]});
    return out;
}

}  // namespace varl::staged
