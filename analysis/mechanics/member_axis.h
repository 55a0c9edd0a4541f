// The axis of a girder member: the line through the centroids of its two end sections. The input
// puts every deck node on the centroid of one girder section that meets it, so a member's axis is
// the chord between its nodes except where the centroid line steps at a node (two deck members
// meeting there with sections of different Y0): there the end of the other member has its centroid
// off the node, and its axis starts from that centroid. The input check and the static analysis
// take the member's end centroids and its length from these routines.
//
// Ordinates are those of the model's node table (Y, m; the centroid of an end section lies at the
// node's Y plus the end's offset d, Y0 being the centroid's depth below the deck top in the same
// sense); Z along the bridge (m).
#pragma once

#include <array>
#include <span>
#include <vector>

namespace varl::mechanics {

// Steps of the centroid line below 1 mm count as none: a section's Y0 is entered to the millimetre
// and held as a 4-byte real, so two entries of one Y0 differ by rounding only.
inline constexpr double kLeastCentroidOffset = 0.001;

// One member's end nodes i, j and end section types si, sj (1-based, as in the model data).
struct MemberEnds {
    int i = 0, j = 0;
    int si = 0, sj = 0;
};

// The distance along Y (m) of the centroid of each end section (end i, end j) of every member from
// its end node. A deck node lies on the centroid of the end section that meets it in the first
// member (member order) whose two end nodes are deck nodes (deck_nodes); the end of another deck
// member at that node whose section has another Y0 has its centroid at Y0(end) - Y0(node's section)
// from the node; every other end is on its node: 0. Offsets below kLeastCentroidOffset are 0.
// `y0` holds Y0 per section type 1..n (index 0 for type 1); a type outside it counts as Y0 = 0.
// Nodes outside 1..npoin are not deck nodes.
std::vector<std::array<float, 2>> centroid_offsets(std::span<const MemberEnds> members,
                                                   std::span<const int> deck_nodes, std::span<const float> y0,
                                                   int npoin);

// The length of a member (m): the distance between its end centroids (Y_i + d_i, Z_i) and
// (Y_j + d_j, Z_j), sqrt((Y_j + d_j - Y_i - d_i)^2 + (Z_j - Z_i)^2), d the ends' centroid offsets.
// Element loads are placed along it, its stiffness spans it and the input checks a load position
// against it.
double member_length(double yi, double zi, double yj, double zj, double di, double dj);

}  // namespace varl::mechanics
