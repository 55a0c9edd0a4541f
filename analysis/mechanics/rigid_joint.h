// The members through which a rigid-frame joint acts, found from the structure's topology alone,
// so that neither the numbering of the elements nor the direction of Z changes them.
//
// A joint names its common node a and three further nodes b, c, d, with elements b -> c (the
// joint's first receiving element) and c -> d (its second). Its link members take their section and
// direction from the members at a it acts through:
//  1. the receiving elements themselves where one of them ends at a (a pier head split at the
//     girder node: b = a);
//  2. otherwise the elements at a whose other end is b, c or d (a pier head member from a);
//  3. otherwise every element at a (the girder members on both sides of a joint at a girder node).
// The joint acts through each of them alike, each with an equal share of the links' stiffness.
#pragma once

#include <span>
#include <vector>

namespace varl::mechanics {

struct JointMembers {
    // The members the joint acts through, in increasing number, each signed: -e when a is its j
    // end, +e when a is its i end.
    std::vector<int> through;
    int b_to_c = 0, c_to_d = 0;  // the receiving elements (0: none; of several alike, the highest)
};

// `end_nodes` holds per element 1..n its i and j node (2n values).
JointMembers rigid_joint_members(std::span<const int> end_nodes, int a, int b, int c, int d);

// Whether a joint's links pass the girder's moment to the pier head as a couple of vertical
// forces: its outer further nodes b and d stand apart along the deck, |Z(b) - Z(d)| at least
// kJointSpreadMin (m). Where they stand on one vertical line (a pier head split along its height,
// b, c, d on the pier's axis) the outer links are axial and collinear, pass no couple, and the
// moment goes only through the middle link's bending and the members themselves.
inline constexpr double kJointSpreadMin = 0.001;
inline bool joint_spread_along_deck(double zb, double zd) {
    return zb - zd >= kJointSpreadMin || zd - zb >= kJointSpreadMin;
}

}  // namespace varl::mechanics
