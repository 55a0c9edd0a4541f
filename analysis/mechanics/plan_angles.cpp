#include "analysis/mechanics/plan_angles.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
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

namespace {

// The axis angles A(z) (plan_angles.h) at a set of lengths z, each the very sum the definition
// takes (the turns of the summed elements in the order of their numbers, then the part of the deck
// element z lies inside), found in one sweep along z instead of a pass over the elements per z:
//  - an element's turn enters A from the first length z with Z_J <= z and Z_I <= z + 1e-6 on
//    (the condition holds for every greater z); the sums are kept in the order of the element
//    numbers, so that an element entering before one of a smaller number (a member off the deck
//    numbered first) is added where the definition adds it and the sums after it are taken again;
//    turns of exactly 0 (a vertical pier) change no sum and are left out;
//  - the deck element z lies inside is the first by number with Z_I < z - 1e-6 and
//    z + 1e-6 < Z_J: those with Z_I below the bound are taken in as z grows, and one whose Z_J
//    falls to z + 1e-6 is dropped for good.
// Lengths or ends that are not finite leave the sweep empty (at() answers nothing).
class AxisAngles {
  public:
    AxisAngles(std::vector<double> z, const std::vector<double>& zi, const std::vector<double>& zj,
               const std::vector<double>& turn, const std::vector<std::size_t>& summed,
               const std::vector<char>& deck_element, std::span<const float> radius) {
        const auto finite = [](double v) { return std::isfinite(v); };
        if (!std::all_of(z.begin(), z.end(), finite) || !std::all_of(zi.begin(), zi.end(), finite) ||
            !std::all_of(zj.begin(), zj.end(), finite))
            return;
        std::sort(z.begin(), z.end());
        z.erase(std::unique(z.begin(), z.end()), z.end());
        const std::size_t m = z.size();
        std::vector<double> a(m, 0.0);
        // The summed turns: each element from the first length at which it counts.
        std::vector<std::pair<std::size_t, std::size_t>> entering;  // (first length, element)
        for (const std::size_t k : summed) {
            if (turn[k] == 0) continue;
            const std::size_t from = static_cast<std::size_t>(
                std::partition_point(z.begin(), z.end(), [&](double v) { return !(zj[k] <= v && zi[k] <= v + 1.0e-6); }) -
                z.begin());
            if (from < m) entering.emplace_back(from, k);
        }
        std::sort(entering.begin(), entering.end());
        std::vector<std::size_t> in;  // the elements counted so far, by number
        std::vector<double> sum;      // sum[p]: the sum up to and with in[p], in that order
        std::size_t next = 0;
        for (std::size_t q = 0; q < m; ++q) {
            for (; next < entering.size() && entering[next].first == q; ++next) {
                const std::size_t k = entering[next].second;
                const std::size_t p = static_cast<std::size_t>(std::upper_bound(in.begin(), in.end(), k) - in.begin());
                in.insert(in.begin() + static_cast<std::ptrdiff_t>(p), k);
                sum.insert(sum.begin() + static_cast<std::ptrdiff_t>(p), 0.0);
                for (std::size_t r = p; r < in.size(); ++r) sum[r] = (r == 0 ? 0.0 : sum[r - 1]) + turn[in[r]];
            }
            a[q] = sum.empty() ? 0.0 : sum.back();
        }
        // The deck element each length lies inside.
        std::vector<std::size_t> by_start;
        for (std::size_t k = 0; k < deck_element.size(); ++k)
            if (deck_element[k]) by_start.push_back(k);
        std::stable_sort(by_start.begin(), by_start.end(), [&](std::size_t x, std::size_t y) { return zi[x] < zi[y]; });
        std::set<std::size_t> open;  // begun before z - 1e-6 and not yet ended at or before z + 1e-6
        std::size_t started = 0;
        for (std::size_t q = 0; q < m; ++q) {
            const double v = z[q];
            for (; started < by_start.size() && zi[by_start[started]] < v - 1.0e-6; ++started)
                open.insert(by_start[started]);
            while (!open.empty() && !(v + 1.0e-6 < zj[*open.begin()])) open.erase(open.begin());
            if (!open.empty()) {
                const std::size_t k = *open.begin();
                a[q] += (v - zi[k]) / radius[k];
            }
        }
        z_ = std::move(z);
        a_ = std::move(a);
    }

    std::optional<double> at(double z) const {
        const auto p = std::lower_bound(z_.begin(), z_.end(), z);
        if (p == z_.end() || *p != z) return std::nullopt;
        return a_[static_cast<std::size_t>(p - z_.begin())];
    }

  private:
    std::vector<double> z_, a_;
};

}  // namespace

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
    std::vector<double> turn(ne);
    for (std::size_t k = 0; k < ne; ++k) turn[k] = (zj[k] - zi[k]) / t.radius[k];
    const auto direct_axis_angle = [&](double z) {
        double a = 0;
        for (const std::size_t k : summed) {
            if (zj[k] <= z && zi[k] <= z + 1.0e-6) a += turn[k];
        }
        for (std::size_t k = 0; k < ne; ++k) {
            if (deck_element[k] && zi[k] < z - 1.0e-6 && z + 1.0e-6 < zj[k]) {
                a += (z - zi[k]) / t.radius[k];
                break;
            }
        }
        return a;
    };
    // Every length the angles are asked at, answered at once in one sweep along z (axis_angles).
    std::vector<double> asked;
    for (std::size_t i = 0; i < ne; ++i) asked.push_back(in_chord[i] ? zi[i] : (zi[i] + zj[i]) / 2);
    for (const std::array<int, 4>& jt : t.joints)
        if (jt[0] >= 1 && jt[0] <= nodes) asked.push_back(t.node_z[static_cast<std::size_t>(jt[0] - 1)]);
    const AxisAngles swept(asked, zi, zj, turn, summed, deck_element, t.radius);
    const auto axis_angle = [&](double z) {
        const std::optional<double> a = swept.at(z);
        return a ? *a : direct_axis_angle(z);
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
