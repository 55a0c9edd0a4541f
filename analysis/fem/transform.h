// Transformation of a member's end terms from its own frame to the global directions.
//
// The 18 end terms (end i 1..9, end j 10..18, node order w, u, theta_y, v, theta_x, W2, kz, W1,
// theta_z) of the member frame are d_member = C d_global with C = P E O T:
//   T  block-diagonal rotation, per end with the plan angle a of that end and the direction
//      cosines c1 (vertical), c2:   w' = c2 cos a w + c2 sin a u + c1 v,  u' = -sin a w + cos a u,
//      theta_y' = c2 theta_y + c1 sin a theta_x - c1 cos a theta_z,
//      v' = -c1 cos a w - c1 sin a u + c2 v,  theta_x' = cos a theta_x + sin a theta_z,
//      theta_z' = c1 theta_y - c2 sin a theta_x + c2 cos a theta_z,  W2, kz, W1 unchanged;
//   E  end arms (the rigid arm from each node to its member end, across the axis e and along it a):
//      identity plus E(1,5) = ei, E(2,9) = ei, E(4,5) = ai, E(2,3) = ai, and at end j E(10,14) = ej,
//      E(11,18) = ej, E(13,14) = aj, E(11,12) = aj (w' += e theta_x', u' += e theta_z',
//      v' += a theta_x', u' += a theta_y' from the node to the member end);
//   O  end offsets: identity plus O(1,3) = xi, O(4,9) = -xi, O(10,12) = xj, O(13,18) = -xj;
//   P  plan rotation of a member curved in plan (k = plan_curvature = 1/R, h = plan_lever): the
//      member's end term theta_y is u' = phi - (w - h theta_x)/R, phi the section's plan rotation
//      that the node holds, so P(3,1) = -k, P(3,5) = k h and alike at end j (identity when
//      straight). Without it two members of other radii at one node would share u' instead of
//      phi, and the force a curved member puts on the node's w would be N + M/R: the node would
//      lose M/R wherever the radius changes.
// A matrix argument `M` holds n rows of 18 values; n = 18 is a square member matrix.
#pragma once

#include <array>

#include "analysis/fem/element.h"

namespace varl::fem {

// The 9 x 9 rotation block of one end.
std::array<std::array<double, 9>, 9> rotation_block(double c1, double c2, double alpha);

// Transposes the n x n matrix A (row-major) in place.
void transpose_square(double* A, int n);

// flag 1: transpose M (18 x 18) first; then M = M E with the arms of f (sign -1: M E^-1, the arms
// taken off). Nothing more when the arms are all 0.
void add_eccentricity_terms(int flag, double* M, int n, const MemberFrame& f, double sign = 1.0);

// mode 0: M = M O; mode 1: transpose M (18 x 18), then M O; mode 2: M = M O^T; mode 3: M = M O^-1
// (the offsets negated).
void offset_transform(int mode, double* M, int n, double xi, double xj);

// M = M P (P of f, above): each row x gets x(w) -= k x(theta_y), x(theta_x) += k h x(theta_y) at
// both ends. Nothing when the member is straight.
void add_plan_rotation_terms(double* M, int n, const MemberFrame& f);

// mode 0 (member matrix, n = 18): M P E [O]; transpose; M P E [O]; M T (O when offset_flag is 1):
//   the stored form, not symmetric. For row vectors (n != 18): M P E [O] T.
// mode 1: n = 18 transposes first; then M T. On a mode-0 result: C^T K C.
// mode 2: M T^T (row vectors rotated back).
void transform_element_matrix(int mode, double* M, int offset_flag, int n, const MemberFrame& f);

// The member's 18 end displacements from its nodes' (global directions, node order): d = P E O T d.
void member_end_displacements(double* d, const MemberFrame& f);

// End offsets of a member between nodes ni and nj in stage `stage` (lengths across the bridge, the
// same whichever way the member runs): an active support at an end node gives x = ex(type); a rigid
// joint whose common node is an end node x = -ex; for a pair (pair != 0) every active pair at its
// master node x = -ex and at its slave node x = ex1 - ex. A later hit replaces an earlier one; only non-zero values are taken
// and each sets the offset flag.
void member_end_offsets(int pair, int ni, int nj, int stage, const Model& model, MemberFrame& f);

}  // namespace varl::fem
