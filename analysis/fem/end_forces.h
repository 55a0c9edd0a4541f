// Member end forces of a solved load vector, and the node and support values turned into the
// axes of a member end, as every analysis on the final structure reports them.
//
// After the solution d (one value per equation) every member gets its end forces f = K d, K the
// member's stored element-block matrix (the condensed matrix after end arms, end offsets and
// rotation, so f is in the member's own end frames); end offsets are removed from f (f O^-1).
// A member end's forces are the section forces of its end section about its own centroid, where
// the member's axis ends: the rigid arm from the node to that centroid (a step of the centroid line,
// fem::element_geometry) is no part of the section and is taken off (end_section_forces).
//
// Element end components, in this order (kN, kN m):
//     N, Qx, My, Qy, Mx, B1, Md, B2, Mz  and a tenth value Ms E kz
// from f by the signs k = (-1, -1, 1, -1, 1, 1, 1, 1, -1): end i component c = k_c f_c, end j
// component c = -k_c f_(9+c). The member's fixed-end forces (ForceRecord, same signs, at the nodes)
// are added, then the end arm is taken off (end_section_forces). The stored matrix turns a curved
// member's end terms to the section's plan rotation (transform.h, P), so these are the physical
// forces whatever the member's radius: N alone on w, the plan moment on phi. The tenth value is
// Ms E kz (Ms of the end's section type, E of the member's material, kz the end node's distortion
// displacement).
#pragma once

#include <array>
#include <span>
#include <vector>

#include "analysis/fem/element.h"
#include "analysis/fem/element_files.h"
#include "analysis/fem/element_loads.h"
#include "analysis/fem/model.h"

namespace varl::fem {

// The signs k from a member's own end terms to the reported components of end i (end j takes -k).
inline constexpr int kEndSign[9] = {-1, -1, 1, -1, 1, 1, 1, 1, -1};

// Whether an end of section type s reports its thin-walled values (B1, Md, B2 and Ms E kz): not
// for a girder type (s <= n_girder) while the girder shape code NCELL lies outside 1..99 (a solid
// girder, a slab or a free outline, whose warping and distortion terms are locked); those values
// are reported as 0.
inline bool reports_thin_walled(int s, const SectionCounts& n) {
    return s > n.n_girder || (n.ncell >= 1 && n.ncell <= 99);
}
// The thin-walled values of an end's ten (0-based): B1, Md, B2 and Ms E kz.
inline constexpr int kThinWalledValues[4] = {5, 6, 7, 9};

// The forces of end `end` (0 i, 1 j) of a member about its end centroid from those about its node,
// v (N, Qx, My, Qy, Mx, B1, Md, B2, Mz, signs applied) in place: v E^-1 with the member's end arm
// (transform.h; e across the axis, a along it, g from element_geometry), that is
//     Mx += e N + a Qy,   My += a Qx,   Mz -= e Qx,
// M_end = M_node - arm x force for the arm d along y of a step of the centroid line. Nothing
// changes at an end on its node.
void end_section_forces(double* v, int end, const MemberFrame& g);

// The 18 end displacements of a member between nodes ni and nj (0 where a term has no equation).
void gather_end_displacements(std::span<const double> d, std::span<const int> id, int ni, int nj,
                              double* out);

// f = scale K d with K the member block (rows and columns 15..32 of a record, ElementFiles::block),
// d the 18 end terms.
void member_block_forces(std::span<const double> block, const double* d, double scale, double* f);

// The rigid joints' members: for every joint and every member e it acts through in
// `stage_elements` (joint_through; n of them), the three links built with e, their forces
// f = K d / (4 n), the forces on the link's further node turned to the global directions
// (T_link^T f) and from there into the receiving member's own end frame (T_r, its direction cosines
// and that end's plan angle), go into `records`, so that each member's record holds its forces in
// its own axes whatever the member's direction: member 2 (further node 1) to receiver 1's end i,
// member 3 to receiver 1's end j and receiver 2's end i, member 4 to receiver 2's end j (+s f at an
// end i, -s f at an end j, s = (-1, -1, 1, -1, 1, 0, 0, 0, -1)). The middle member, assembled with
// half its stiffness, so gives a quarter to each element, and the receiving members' end forces
// balance at the joint's nodes b, c, d; a receiver 0 (none) gets nothing. `receivers[k]` are joint
// k's two receiving elements (b -> c and c -> d).
void add_joint_member_forces(std::span<const double> d, std::span<const int> id,
                             std::span<const int> stage_elements,
                             std::span<const std::array<int, 2>> receivers,
                             std::span<ForceRecord> records, const Model& model, ElementFiles& files);

// The ten values of each end of member e (header above), with the fixed-end forces `record`.
// The member's end offsets are those of `stage` (supports and rigid joints). `d_end` receives the
// member's 18 end displacements when not null.
struct MemberEndValues {
    std::array<std::array<double, 10>, 2> end{};
};
MemberEndValues member_end_values(int e, std::span<const double> d, std::span<const int> id,
                                  int stage, const ForceRecord& record, const Model& model,
                                  ElementFiles& files, double* d_end = nullptr);

// The frame in which the reports show a node's values at an end of member e in `stage`: the
// member's plan angles, level (direction cosines c1 = 0, c2 = 1, whatever the member's slope, so
// that w is horizontal and v vertical), without its arms, with its end offsets xi, xj.
MemberFrame report_frame(int e, int stage, const Model& model);

// The nine node values v (node order, global directions) of node `node` turned into the axes of
// end `end` (0 i, 1 j) of member e as the reports show them: report_frame's rotation T, then the
// end offsets of `stage` (O^T).
std::array<double, 9> node_values_in_member_axes(const std::array<double, 9>& v, int e, int end,
                                                 int stage, const Model& model);

// A support's reaction turned into the axes of the member end it is reported at, from its nine
// values r in the support component order (u, v, w, theta_x, theta_y, theta_z, kz, W1, W2), with
// theta the plan angle at that end (the node's freedoms are physical whatever the radii of the
// members there, so no term of the member's curvature enters):
//   Rx = c r1 - s r3, Ry = r2, Rz = s r1 + c r3, Rmx = c r4 + s r6, Rmy = r5, Rmz = c r6 - s r4.
std::array<double, 6> turned_reaction(const std::array<float, 9>& r, double theta);

}  // namespace varl::fem
