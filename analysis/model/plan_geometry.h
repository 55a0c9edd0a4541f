// Plan geometry of a girder curved in plan, for the finite-element analyses: the data checks, then
// mechanics::plan_angles with the staged analysis' rules (kStagedPlanAngles).
//
// The bridge axis is unrolled: a node's Z is its developed length along the axis (m), and an
// element of plan radius R (m; |R| > 10000 is straight) turns the axis by dZ / R (rad) over its
// length. The tangent angle at the i-end of element i is the sum of (Z_J - Z_I) / R over every
// element j with Z_J(j) <= Z_I(i) and Z_I(j) <= Z_I(i) + 1e-6; at the j-end it adds the element's
// own (Z_J - Z_I) / R. A member off the deck takes the axis angle at its middle, a joint's pier head
// that at the joint's common node (mechanics/plan_angles.h).
//
// The deck elements (both ends deck nodes) also give the chord from the first to the last deck
// point, summed in double precision: an arc from angle a_i to a_j adds R (sin a_j - sin a_i) along
// and R (cos a_i - cos a_j) across; a straight element of length L adds L cos a_j and L sin a_j.
// Every angle is then measured from the chord: the chord's direction
//     F = pi/2 - atan(X / Y) (+ pi when Y < 0)  for |Y| > 0.001, else 0 (X > 0) or pi
// is subtracted from both angles of every element.
//
// The global origin Z = 0 must lie on the deck: the first deck element with Z_I <= 0 <= Z_J holds
// it, and theta_0 = a_i - Z_I / R is the axis angle there (not reduced by F).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/files/model_file.h"
#include "analysis/mechanics/limits.h"

namespace varl::model {

struct PlanGeometryInput {
    std::span<const std::array<float, 2>> node_zy;       // Z, Y of nodes 1..NPOIN
    std::span<const std::array<std::int32_t, 2>> end_nodes;  // IPOIN, JPOIN per element
    std::span<const float> radius;                        // R per element
    std::span<const std::int32_t> deck_nodes;             // IPDEK
    std::span<const std::array<int, 4>> joints = {};      // rigid-frame joints: a, b, c, d
};

struct PlanGeometry {
    std::vector<std::array<float, 2>> theta;  // per element: angle at end I, at end J (rad)
    double chord_x = 0, chord_y = 0;          // the deck chord, along and across Z = 0 (m)
    double chord_angle = 0;                   // F (rad)
    double theta0 = mechanics::kAngleNotFound;  // axis angle at the origin; kAngleNotFound when none
    int origin_element = 0;                   // the deck element holding Z = 0; 0 when none
    bool origin_found() const { return theta0 > mechanics::kAngleNotFound; }
};

// An element the plan angles cannot take: a node outside the node table, a radius of 0 (or not a
// number: dZ / R would carry infinite angles into every element after it), or a deck element whose
// J end lies before its I end (its own dZ / R would turn the axis backwards, and every element
// after it would take that turn). The message is UTF-8.
struct PlanGeometryProblem {
    int element = 0;
    std::string message;
};

// The angles, the chord and the origin. Elements whose nodes lie outside the node table, whose
// radius is below 0.001 in size, or deck elements running towards smaller Z are returned as
// problems, and nothing else is computed.
PlanGeometry compute_plan_angles(const PlanGeometryInput& in, std::vector<PlanGeometryProblem>& problems);

// The nodes a, b, c, d of the model's rigid-frame joints, as PlanGeometryInput takes them.
std::vector<std::array<int, 4>> joint_nodes(std::span<const files::ModelRigidJoint> joints);

}  // namespace varl::model
