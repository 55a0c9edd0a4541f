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
// forces: its outer further nodes b and d stand apart along the deck by s = |Z(b) - Z(d)| of at
// least kJointSpreadDepthShare times the depth h of the section at its node a. The links (a
// quarter, a half and a quarter of the section's stiffness, of length L) resist a turn of a by the
// couple of the outer links' axial forces, K_c = (E A / 4 L) 2 (s / 2)^2 = E A s^2 / (8 L) with c
// below a, and by their bending, K_b = about 4 E I / L; K_c / K_b = s^2 / (32 r^2), r = sqrt(I / A)
// from 0.29 h (a solid rectangle) to about 0.4 h (a box). Below s = h / 4 the couple gives less than
// 3 % of that: the links act as one vertical line (a pier head split along its height, b, c, d on
// the pier's axis, or spread by a few centimetres), the moment goes only through the middle link's
// bending and the members themselves, and a spread of millimetres leaves pier-head members whose
// stiffness swamps the structure's.
inline constexpr double kJointSpreadDepthShare = 0.25;
inline bool joint_spread_along_deck(double zb, double zd, double depth) {
    const double s = zb > zd ? zb - zd : zd - zb;
    return s >= kJointSpreadDepthShare * depth;
}

}  // namespace varl::mechanics
