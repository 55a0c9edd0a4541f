#include "analysis/mechanics/plan_angles.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace varl::mechanics {

PlanAngles plan_angles(const DeckTables& t, const PlanAngleRules& rules) {
    const std::size_t ne = static_cast<std::size_t>(t.elements());
    const int nodes = static_cast<int>(t.node_z.size());
    std::vector<double> zi(ne), zj(ne);
    for (std::size_t e = 0; e < ne; ++e) {
        const int el = static_cast<int>(e) + 1;
        for (int node : {t.ipoin(el), t.jpoin(el)}) {
            if (node < 1 || node > nodes) {
                throw std::out_of_range("plan_angles: element " + std::to_string(el) + " has node " +
                                        std::to_string(node) + " outside 1.." + std::to_string(nodes));
            }
        }
        zi[e] = t.node_z[static_cast<std::size_t>(t.ipoin(el) - 1)];
        zj[e] = t.node_z[static_cast<std::size_t>(t.jpoin(el) - 1)];
    }
    // The deck elements: both end nodes deck nodes.
    std::vector<char> is_deck_node(static_cast<std::size_t>(nodes) + 1, 0);
    for (int node : t.deck_nodes) {
        if (node >= 1 && node <= nodes) is_deck_node[static_cast<std::size_t>(node)] = 1;
    }
    std::vector<char> deck_element(ne, 0);
    for (std::size_t e = 0; e < ne; ++e) {
        const int el = static_cast<int>(e) + 1;
        deck_element[e] = is_deck_node[static_cast<std::size_t>(t.ipoin(el))] &&
                          is_deck_node[static_cast<std::size_t>(t.jpoin(el))];
    }
    std::vector<char> in_chord(ne, 0);
    if (rules.chord == PlanAngleRules::Chord::deck_node_pairs) {
        in_chord = deck_element;
    } else {
        const std::size_t n = t.deck_nodes.empty() ? 0 : std::min(ne, t.deck_nodes.size() - 1);
        std::fill_n(in_chord.begin(), n, 1);
    }
    // The elements summed: all, or the deck elements wherever they stand in the numbering.
    std::vector<std::size_t> summed;
    for (std::size_t e = 0; e < ne; ++e)
        if (rules.summed == PlanAngleRules::Summed::all_elements || deck_element[e]) summed.push_back(e);

    PlanAngles out;
    out.theta_i.resize(ne);
    out.theta_j.resize(ne);
    std::vector<double> ai(ne), aj(ne);
    double x = 0, y = 0;
    for (std::size_t i = 0; i < ne; ++i) {
        double a = 0;
        for (const std::size_t k : summed) {
            if (zj[k] <= zi[i] && zi[k] <= zi[i] + 1.0e-6) a += (zj[k] - zi[k]) / t.radius[k];
        }
        ai[i] = a;
        aj[i] = a + (zj[i] - zi[i]) / t.radius[i];
        if (!in_chord[i]) continue;
        const double r = t.radius[i];
        const double len = zj[i] - zi[i];
        if (std::fabs(r) <= rules.straight_radius) {
            x += r * (std::sin(aj[i]) - std::sin(ai[i]));
            y += r * (std::cos(ai[i]) - std::cos(aj[i]));
        } else if (rules.straight_step == PlanAngleRules::StraightStep::along_end_tangent) {
            x += len * std::cos(aj[i]);
            y += len * std::sin(aj[i]);
        } else {
            x += len;
        }
        if (out.reference_element == 0 && zi[i] <= 0 && zj[i] >= 0) {
            out.reference_element = static_cast<int>(i) + 1;
            out.reference_angle = ai[i] - zi[i] / r;  // carried back from the i-end over -Z_I
        }
    }
    out.chord_x = x;
    out.chord_y = y;
    double f;
    if (std::fabs(y) > 0.001) {
        f = rules.pi / 2 - std::atan(x / y);
        if (y < 0) f += rules.pi;
    } else {
        f = x > 0 ? 0.0 : rules.pi;
    }
    out.chord_angle = f;
    for (std::size_t i = 0; i < ne; ++i) {
        out.theta_i[i] = static_cast<float>(ai[i] - f);
        out.theta_j[i] = static_cast<float>(aj[i] - f);
    }
    return out;
}

}  // namespace varl::mechanics
