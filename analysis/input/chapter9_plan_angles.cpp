// The plan angles of the deck elements that chapter 9 writes to DiagramModelFile, taken from the
// tables chapter 8 computed them into, deck element by deck element along the deck. Kept apart because the
// tendon headers must not meet control.h and model.h in one translation unit.
#include <stdexcept>
#include <string>

#include "analysis/input/run_state.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/tendons.h"

namespace varl::input {

std::vector<float> deck_plan_angles_of_chapter8(RunState& run) {
    const PlanAngles& a = run.tendons.plan_angles;
    const std::vector<int> deck = deck_elements(deck_curved_line(run).tables);
    std::vector<float> out;
    out.reserve(2 * deck.size());
    for (const int e : deck) {
        const std::size_t k = static_cast<std::size_t>(e - 1);
        if (k >= a.theta_i.size() || k >= a.theta_j.size()) {
            throw std::logic_error("chapter 9 needs the plan angles of deck element " + std::to_string(e) +
                                   "; chapter 8 computed " + std::to_string(a.theta_i.size()));
        }
        out.push_back(a.theta_i[k]);
        out.push_back(a.theta_j[k]);
    }
    return out;
}

}  // namespace varl::input
