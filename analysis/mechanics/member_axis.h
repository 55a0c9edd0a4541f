// The axis of a girder member: the line through the centroids of its two end sections. Where the
// centroid line of the deck steps at a node (two deck members meeting there with end sections of
// different Y0), the node lies halfway between the highest and the lowest of those centroids, and
// each member end reaches its own centroid by a rigid arm along Y from the node: the arms are
// half the step each, up and down, so that neither the numbering of the members nor the direction
// of Z decides which member is taken as inclined (none is). Elsewhere a deck node lies on the
// centroid of its girder section and a member's axis is the chord between its nodes. The input,
// its checks and the static analysis take the node levels, the end centroids and the member
// lengths from these routines.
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

// The depth below the deck top (m, Y0's sense) at which each deck node lies (index n for node n,
// index 0 unused): halfway between the lowest and the highest Y0 of the end sections that meet at
// the node in the members whose two end nodes are deck nodes (deck_nodes); NaN for a node that is
// no deck node or that no such member reaches. `y0` holds Y0 per section type 1..n (index 0 for
// type 1); a type outside it counts as Y0 = 0. Nodes outside 1..npoin are not deck nodes.
std::vector<double> deck_node_levels(std::span<const MemberEnds> members, std::span<const int> deck_nodes,
                                     std::span<const float> y0, int npoin);

// The distance along Y (m) of the centroid of each end section (end i, end j) of every member from
// its end node: for a member whose two end nodes are deck nodes, Y0(end's section) minus the
// node's level (deck_node_levels); every other end is on its node: 0. Offsets below
// kLeastCentroidOffset are 0.
std::vector<std::array<float, 2>> centroid_offsets(std::span<const MemberEnds> members,
                                                   std::span<const int> deck_nodes, std::span<const float> y0,
                                                   int npoin);

// The length of a member (m): the distance between its end centroids (Y_i + d_i, Z_i) and
// (Y_j + d_j, Z_j), sqrt((Y_j + d_j - Y_i - d_i)^2 + (Z_j - Z_i)^2), d the ends' centroid offsets.
// Element loads are placed along it, its stiffness spans it and the input checks a load position
// against it.
double member_length(double yi, double zi, double yj, double zj, double di, double dj);

// The shortest member (m) the analyses take: a member_length below it is no member (its stiffness
// terms, EI / L^3, overflow what the structure's matrix holds), and the input refuses it.
inline constexpr double kShortestMember = 0.001;

}  // namespace varl::mechanics
