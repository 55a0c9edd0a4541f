// The plan angles of the deck elements that chapter 9 writes to DiagramModelFile, taken from the
// tables chapter 8 computed them into. Kept apart because the tendon headers must not meet
// control.h and model.h in one translation unit.
#include <stdexcept>
#include <string>

#include "analysis/input/run_state.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/tendons.h"

namespace varl::input {

std::vector<float> deck_plan_angles_of_chapter8(RunState& run, int n) {
    const PlanAngles& a = run.tendons.plan_angles;
    if (n < 0) n = 0;
    if (static_cast<std::size_t>(n) > a.theta_i.size() || static_cast<std::size_t>(n) > a.theta_j.size()) {
        throw std::logic_error("chapter 9 needs the plan angles of " + std::to_string(n) +
                               " deck elements; chapter 8 computed " + std::to_string(a.theta_i.size()));
    }
    std::vector<float> out;
    out.reserve(2 * static_cast<std::size_t>(n));
    for (int e = 0; e < n; ++e) {
        out.push_back(a.theta_i[static_cast<std::size_t>(e)]);
        out.push_back(a.theta_j[static_cast<std::size_t>(e)]);
    }
    return out;
}

}  // namespace varl::input
