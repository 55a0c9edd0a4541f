// The tables the stage analysis of varl-dd shares between its routines: the result tables that
// the solution of each load case fills and the outputs read.
//
// Result tables, 4-byte reals, indexed 0-based by element, node, support record or master-slave
// pair (entry k - 1 belongs to number k). Force components per element end, in this order:
//     N, Qx, My, Qy, Mx, B1, Md, B2, Mz  (and, in the 10-value tables, a tenth value Ms E kz)
// (kN, kN m; B1 and B2 the bimoments, Md the distortion moment); displacements per node in the
// node order w, u, theta_y, v, theta_x, W2, kz, W1, theta_z (m, rad).
#pragma once

#include <array>
#include <span>
#include <vector>

#include "analysis/model/bridge_model.h"

namespace varl::staged {

struct ResultTables {
    std::vector<std::array<float, 9>> displacements;     // D, per node: totals of cases 0 and 1
    std::vector<std::array<float, 20>> forces;           // A, per element: end I ten, end J ten
    std::vector<std::array<float, 20>> forces_case1;     // B, the same for the solutions of case 1
    std::vector<std::array<float, 18>> prestress_forces; // C, per element: end I nine, end J nine
    std::vector<std::array<float, 9>> reactions;         // R, per support, fem::kSupportOrder
    std::vector<std::array<float, 9>> reactions_case1;   // T
    std::vector<std::array<float, 18>> pair_forces;      // per pair: master node nine, slave nine
    std::vector<std::array<float, 18>> pair_forces_case1;
    std::vector<float> saved_displacement;               // per node, kept from case 1 of each stage
    std::vector<std::array<float, 4>> check_stress;      // per element: end I fibres 1, 2; end J 1, 2
    // Per member that follows its strain field (fem::follows_strain_field), summed over the solved
    // cases as the force tables A (fields) and B (fields_case1) are: its 32 terms in its own frame
    // (d) and the displacement whose strains e5..e11 are the free strains creep has given it
    // (crept, e0_k = B_k crept), so that its warping and distortion stresses are
    // RD_k B_k (d - crept).
    struct MemberField {
        std::array<double, 32> d{}, crept{};
    };
    std::vector<MemberField> fields, fields_case1;
    // Per member, the internal load terms of the case being solved (fem::LoadTargets::internal).
    std::vector<std::array<double, 14>> internal_loads;

    void allocate(int nelem, int npoin, int nsupp, int npmsu);
    // Clears D, A, B, R, T, the pair tables and the member fields (the saved displacements, C and
    // the check-section stresses keep their values).
    void clear();
};

// Stops the run (RunStop, exit code 1) when load case `case_number` of `stage` has solved to a
// value that no 4-byte real of the outputs holds: a displacement of the solution (equations
// numbered by `id`, 9 per node) beyond the float range or not finite, or a non-finite end force of
// an element or reaction of a support in `tables`. The message names the quantity, the node,
// element or support, the stage and the case, and that the data lead there (a weight, a load or a
// stiffness far outside what a bridge has), so that no such value reaches a file of the chain.
void require_finite_case(std::span<const double> solution, std::span<const int> id, const ResultTables& tables,
                         int stage, int case_number);

// A check point: an element end named in the model's check-section list.
struct CheckPoint {
    int element = 0;  // 1-based
    int end = 0;      // 0 end I, 1 end J
};
std::vector<CheckPoint> check_points(const model::BridgeModel& m);

}  // namespace varl::staged
