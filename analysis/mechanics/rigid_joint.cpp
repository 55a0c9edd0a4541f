/*
 * Scans the element end-node list to find the receiving elements b→c and c→d, then collects the
 * elements at node a that the joint acts through. It tries three rules in turn and stops at the
 * first that yields any member; each member is signed negative when a is its j end.
 */
#include "analysis/mechanics/rigid_joint.h"

#include <cstddef>
#include <utility>

namespace varl::mechanics {

JointMembers rigid_joint_members(std::span<const int> end_nodes, int a, int b, int c, int d) {
    JointMembers out;
    const int n = static_cast<int>(end_nodes.size() / 2);
    auto ends = [&](int e) {
        // Element e's ends sit at indices 2(e-1) and 2e-1; element 3, for example, reads indices 4
        // and 5.
        const std::size_t k = 2 * static_cast<std::size_t>(e - 1);
        return std::pair<int, int>{end_nodes[k], end_nodes[k + 1]};
    };
    for (int e = 1; e <= n; ++e) {
        const auto [i, j] = ends(e);
        // A later match overwrites an earlier one, so among duplicate elements the
        // highest-numbered one is kept.
        if (i == b && j == c) out.b_to_c = e;
        else if (i == c && j == d) out.c_to_d = e;
    }
    auto signed_at_a = [&](int e) { return ends(e).second == a ? -e : e; };
    auto at_a = [&](int e) { return ends(e).first == a || ends(e).second == a; };
    // 1. the receiving elements that end at a
    for (int e = 1; e <= n; ++e)
        if ((e == out.b_to_c || e == out.c_to_d) && at_a(e)) out.through.push_back(signed_at_a(e));
    if (!out.through.empty()) return out;
    // 2. the members from a to b, c or d
    for (int e = 1; e <= n; ++e) {
        if (!at_a(e)) continue;
        const auto [i, j] = ends(e);
        const int other = i == a ? j : i;
        if (other == b || other == c || other == d) out.through.push_back(signed_at_a(e));
    }
    if (!out.through.empty()) return out;
    // 3. every member at a
    for (int e = 1; e <= n; ++e)
        if (at_a(e)) out.through.push_back(signed_at_a(e));
    return out;
}

}  // namespace varl::mechanics
