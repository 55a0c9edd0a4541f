// Member end forces of a solved load case and the extreme-fibre stresses of every element end.
//
// After the solution d (one value per equation) of a load case, every member of the stage gets its
// end forces f = K d, K the member's stored matrix (element-block record: the condensed matrix
// after end arms, end offsets and rotation, so f is in the member's own end frames); end offsets
// are removed from f (f O^-1), and so is the arm from a node to its end centroid at a step of the
// centroid line (fem::end_section_forces): the forces are those of the end sections about their
// own centroids.
//
// The end values of each member are fem::member_end_values (analysis/fem/end_forces.h): the
// components N, Qx, My, Qy, Mx, B1, Md, B2, Mz and a tenth value Ms E kz, physical whatever the
// member's plan radius; the rigid joints' members go into the fixed-end records by fem::add_joint_member_forces.
//
// Fibre stresses of an element end (kN/m2, compression positive), in cases 0 and 1 only, added to
// the check-section table: for fibre n = 1 (bottom, y1 = Y0) and n = 2 (top, y2 = dY) of the end's
// end-section values (Ix, A, Y0, dY):
//     sigma = (y_n Mx / Ix - N / A) lambda_n + (the table's value n)
//     tau   = |b My / Iy| lambda_n,   b = t2/2 (t4/2 for fibre 2 of a girder type when NCELL > 0)
//     value n = sigma - tau when sigma <= 0, else sigma + tau
// lambda_1 = 1 + t2/(2R), lambda_2 = 1 + t4/(2R) for girder types, else 1 (the plan curvature
// raises the stress at the inner flange edge); t2, t4 plate dimensions and Iy of the end's type.
#pragma once

#include <span>

#include "analysis/fem/element.h"
#include "analysis/fem/element_files.h"
#include "analysis/fem/end_forces.h"
#include "analysis/fem/element_loads.h"
#include "analysis/fem/model.h"
#include "analysis/model/bridge_model.h"
#include "analysis/static/end_sections.h"
#include "analysis/static/stage_tables.h"

namespace varl::staged {

// End forces of the stage's members after the solution of load case `case_number` of `stage`.
//
// Reads: `solution` (neq values, through `id`: 9 equation numbers per node, 0 = none), the members'
// element-block records in `files`, the geometry, sections, materials, supports, joints and pairs
// of `model`, the joints' receiving elements (T1, T2, T3) of `m` and the stage sections of
// `sections`.
// Writes, in this order:
//  1. rigid joints: for every joint whose element |e| is in `stage_elements` (the first joint record
//     of that element, the one the assembly built), its three members' forces f = K d / 4, rotated
//     to the directions of element |e|'s frame (= T1) with plan angle 0, go into `force_records`:
//     member 2 (further node 1) to T2's end i, member 3 to T2's end j and T3's end i, member 4 to
//     T3's end j (+s f at an end i, -s f at an end j, s = (-1, -1, 1, -1, 1, 0, 0, 0, -1)). The
//     middle member, assembled with half its stiffness, so gives a quarter to each element, and
//     the girder's end forces come out continuous across the joint's nodes; a receiving element 0
//     (none) gets nothing;
//  2. every element of `stage_elements`, in list order: its 20 end values added to
//     results.forces_case1 (case 1) or results.forces (any other case); for girder types while
//     NCELL lies outside 1..99 the thin-walled values (B1, Md, B2, tenth) are set to 0 instead; in
//     cases 0 and 1 the fibre stresses into results.check_stress;
//  3. every master-slave pair active in `stage` whose nodes touch an element and which has a spring:
//     its 18 forces f (master node nine, slave node nine) added to results.pair_forces_case1
//     (case 1) or results.pair_forces.
// With `member_fields`, the members that follow their own strain field (fem::follows_strain_field)
// add their 32 terms of the solution to results.fields_case1 (case 1) or results.fields; without
// it (no later step reads them: no creep, or the case's fields are cleared before a creep step
// comes) the terms are not recovered.
// Throws fem::FemError on a zero-length member, an element-block record never written, a table
// smaller than the model, or a check section with a zero A, Ix or Iy.
void element_end_forces(std::span<const double> solution, std::span<const int> id,
                        std::span<const int> stage_elements, int stage, int case_number,
                        std::span<fem::ForceRecord> force_records, ResultTables& results,
                        const model::BridgeModel& m, const EndSectionTables& sections,
                        const fem::Model& model, fem::ElementFiles& files, bool member_fields = true);

}  // namespace varl::staged
