#include "analysis/mechanics/plan_angles.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "analysis/mechanics/rigid_joint.h"

namespace varl::mechanics {

std::vector<int> deck_elements(const DeckTables& t) {
    const int nodes = static_cast<int>(t.node_z.size());
    std::vector<char> is_deck_node(static_cast<std::size_t>(std::max(nodes, 0)) + 1, 0);
    for (int node : t.deck_nodes) {
        if (node >= 1 && node <= nodes) is_deck_node[static_cast<std::size_t>(node)] = 1;
    }
    const auto deck_node = [&](int node) {
        return node >= 1 && node <= nodes && is_deck_node[static_cast<std::size_t>(node)];
    };
    std::vector<int> out;
    for (int e = 1; e <= t.elements(); ++e)
        if (deck_node(t.ipoin(e)) && deck_node(t.jpoin(e))) out.push_back(e);
    const auto z_i = [&](int e) { return t.node_z[static_cast<std::size_t>(t.ipoin(e) - 1)]; };
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return z_i(a) < z_i(b); });
    return out;
}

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
    // The deck elements carry the chord.
    std::vector<char> deck_element(ne, 0);
    for (const int e : deck_elements(t)) deck_element[static_cast<std::size_t>(e - 1)] = 1;
    const std::vector<char>& in_chord = deck_element;
    // The elements summed: all, or the deck elements wherever they stand in the numbering.
    std::vector<std::size_t> summed;
    for (std::size_t e = 0; e < ne; ++e)
        if (rules.summed == PlanAngleRules::Summed::all_elements || deck_element[e]) summed.push_back(e);

    // The axis angle at developed length z: the turns of the summed elements at or before z, and of
    // the deck element that z lies inside (beyond its ends by more than 1e-6 m) the part up to z.
    const auto axis_angle = [&](double z) {
        double a = 0;
        for (const std::size_t k : summed) {
            if (zj[k] <= z && zi[k] <= z + 1.0e-6) a += (zj[k] - zi[k]) / t.radius[k];
        }
        for (std::size_t k = 0; k < ne; ++k) {
            if (deck_element[k] && zi[k] < z - 1.0e-6 && z + 1.0e-6 < zj[k]) {
                a += (z - zi[k]) / t.radius[k];
                break;
            }
        }
        return a;
    };

    PlanAngles out;
    out.theta_i.resize(ne);
    out.theta_j.resize(ne);
    std::vector<double> ai(ne), aj(ne);
    double x = 0, y = 0;
    for (std::size_t i = 0; i < ne; ++i) {
        if (!in_chord[i]) {
            // A member off the deck (a pier, a pier head, an arm) takes the axis angle at its middle,
            // turned by its own radius to its ends: a straight member between two points of the
            // axis runs along their chord, a member curved with the deck follows it, and the angles
            // are the same whichever way the member or the bridge runs.
            const double zm = (zi[i] + zj[i]) / 2;
            const double am = axis_angle(zm);
            ai[i] = am - (zm - zi[i]) / t.radius[i];
            aj[i] = am + (zj[i] - zm) / t.radius[i];
            continue;
        }
        ai[i] = axis_angle(zi[i]);
        aj[i] = ai[i] + (zj[i] - zi[i]) / t.radius[i];
    }
    // A joint's pier head runs along the tangent at the joint's common node.
    for (const std::array<int, 4>& jt : t.joints) {
        if (jt[0] < 1 || jt[0] > nodes) continue;
        const double za = t.node_z[static_cast<std::size_t>(jt[0] - 1)];
        const JointMembers m = rigid_joint_members(t.end_nodes.first(2 * ne), jt[0], jt[1], jt[2], jt[3]);
        for (const int r : {m.b_to_c, m.c_to_d}) {
            if (r < 1 || r > static_cast<int>(ne) || deck_element[static_cast<std::size_t>(r - 1)]) continue;
            const std::size_t k = static_cast<std::size_t>(r - 1);
            const double aa = axis_angle(za);
            ai[k] = aa + (zi[k] - za) / t.radius[k];
            aj[k] = aa + (zj[k] - za) / t.radius[k];
        }
    }
    for (std::size_t i = 0; i < ne; ++i) {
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
