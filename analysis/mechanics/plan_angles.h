// Plan angles of the elements of a girder curved in plan: the tangent direction of the bridge axis
// at both ends of every element, measured from the chord of the deck.
//
// The axis is unrolled: a node's Z is its developed length along the axis (m), and an element of
// plan radius R (m) turns the axis by dZ / R (rad) over its length dZ = Z_J - Z_I.
//   A(z)   = sum of dZ(k) / R(k) over the summed elements k that lie at or before z
//            (Z_J(k) <= z and Z_I(k) <= z + 1e-6), plus (z - Z_I(d)) / R(d) of the deck element d
//            that z lies inside (Z_I(d) + 1e-6 < z < Z_J(d) - 1e-6), the axis angle at z;
//   a deck element:     a_i(i) = A(Z_I(i)),  a_j(i) = a_i(i) + dZ(i) / R(i);
//   any other element (piers, pier heads, arms), from the axis angle at its middle z_m:
//                       a_i(i) = A(z_m) - (z_m - Z_I(i)) / R(i),  a_j(i) = A(z_m) + (Z_J(i) - z_m) / R(i),
//   so that a straight member between two points of the axis runs along their chord, one curved
//   with the deck follows it, and no angle depends on which way the member or the bridge runs.
// The chord elements carry a plan point from (0, 0), X along the direction a = 0 and Y across it
// (double precision): an arc from a_i to a_j adds R (sin a_j - sin a_i) to X and R (cos a_i - cos a_j)
// to Y (exact for any R); a straight element (|R| above the rules' limit) adds dZ along X, or dZ in
// the direction of its end tangent a_j. The chord's direction
//     F = pi/2 - atan(X / Y), plus pi when Y < 0,   for |Y| > 0.001;   else 0 when X > 0, pi when not
// is subtracted from every a_i and a_j. The origin: the first chord element with Z_I <= 0 <= Z_J
// holds Z = 0, where the axis angle is a_i - Z_I / R (not reduced by F).
//
// The chord elements are the deck elements (deck_elements below), wherever they stand in the
// numbering. The two programs that work the angles out each take their own rules (which elements
// are summed, when an element is straight and what it then adds, the digits of pi); the presets
// below are those rules (the modal and seismic analyses take the staged analysis' angles from
// StiffnessMatrixFile). Where the rules coincide (no element beyond the deck before an element's
// i-end with a length along Z, no straight element after the axis has turned) the presets give the
// same angles to the last digit but one of a 4-byte real.
#pragma once

#include <algorithm>
#include <array>
#include <numbers>
#include <span>
#include <vector>

#include "analysis/mechanics/limits.h"

namespace varl::mechanics {

// The element and node tables the plan geometry reads. Node and element numbers are 1-based;
// node_z[k - 1] is the Z of node k, end nodes and radius[e - 1] belong to element e.
struct DeckTables {
    std::span<const float> node_z;    // Z of nodes 1..NPOIN (storage index node - 1)
    std::span<const int> end_nodes;   // i- and j-end node of elements 1..n, two per element
    std::span<const float> radius;    // plan radius of elements 1..n
    std::span<const int> deck_nodes;  // the deck node list
    int deck_element_count = 0;       // the deck's elements (both end nodes deck nodes)
    // The rigid-frame joints: common node a and further nodes b, c, d. Their receiving members
    // (b -> c, c -> d; rigid_joint_members) that are not deck elements run along the axis' tangent
    // at a, the direction in which the joint's links reach b and d: they take A(Z_a), turned by
    // their own radius to their ends (A(Z_a) + (Z_I - Z_a) / R at end i, + (Z_J - Z_a) / R at end j).
    std::span<const std::array<int, 4>> joints = {};

    // The number of elements the tables describe.
    int elements() const { return static_cast<int>(std::min(end_nodes.size() / 2, radius.size())); }
    // End nodes and radius of element e (1-based, 1 <= e <= elements()).
    int ipoin(int e) const { return end_nodes[2 * static_cast<std::size_t>(e - 1)]; }
    int jpoin(int e) const { return end_nodes[2 * static_cast<std::size_t>(e - 1) + 1]; }
    float r(int e) const { return radius[static_cast<std::size_t>(e - 1)]; }
};

struct PlanAngleRules {
    // Which elements' dZ / R enter the sums a_i.
    enum class Summed {
        all_elements,
        deck_elements,  // the elements whose two end nodes are deck nodes
    };
    // What a straight element adds to the plan point.
    enum class StraightStep {
        along_origin_direction,  // dZ along X
        along_end_tangent,       // dZ (cos a_j, sin a_j)
    };
    Summed summed = Summed::all_elements;
    double straight_radius = 0;  // |R| above this: a straight element in the chord (m)
    StraightStep straight_step = StraightStep::along_end_tangent;
    double pi = 0;  // pi as the chord direction takes it (pi/2 is half of it)
};

// The input check: the deck elements summed, |R| > 100000 straight, a straight element's length
// along X.
inline constexpr PlanAngleRules kInputCheckPlanAngles{
    PlanAngleRules::Summed::deck_elements, kStraightChordRadius,
    PlanAngleRules::StraightStep::along_origin_direction, std::numbers::pi};
// The staged static analysis: every element summed, |R| > 10000 straight along its end tangent,
// pi with ten digits.
inline constexpr PlanAngleRules kStagedPlanAngles{
    PlanAngleRules::Summed::all_elements, kStraightElementRadius,
    PlanAngleRules::StraightStep::along_end_tangent, 3.141592654};

struct PlanAngles {
    std::vector<float> theta_i;  // per element, at its i-end, measured from the deck chord (rad)
    std::vector<float> theta_j;  // per element, at its j-end (rad)
    double chord_x = 0;          // the chord's plan point X, along a = 0 (m)
    double chord_y = 0;          // and Y, across (m)
    double chord_angle = 0;      // F, subtracted from the angles (rad)
    int reference_element = 0;   // first chord element with Z_I <= 0 <= Z_J; 0 when none
    double reference_angle = 0;  // axis angle at Z = 0, not reduced by F (rad); 0 when none
};

// The deck elements of `tables`: the elements whose two end nodes are both deck nodes, wherever
// they stand in the numbering, in their order along the deck (by the Z of their i-end, then by
// number). An end node outside the node table makes no deck element. The chord, the summed
// elements of the input check and every per-deck-element table written for the drawings take
// their deck elements from here.
std::vector<int> deck_elements(const DeckTables& tables);

// The angles of every element of `tables` by `rules`. Every end node must lie in the node table
// (std::out_of_range otherwise); the callers check the data and word their own messages.
PlanAngles plan_angles(const DeckTables& tables, const PlanAngleRules& rules);

}  // namespace varl::mechanics
