// The outputs of the stage analysis after each solved load case: the stage's report tables
// (node displacements, element end forces, support reactions), the diagram records of
// StageFigureFile, the operation stage's records of StageForceFile and StageForceAuxFile, and the
// construction check stages' records of CheckSectionFile. File layouts: analysis/files/stage_files.h.
//
// Load cases k of a stage: 0 and 1 the dead-load steps (their results are totals over the stages);
// in the operation stage (the last one, NSTAGE) also 2 and 3 the uniform temperature changes dt1
// and dt2, 4 the non-uniform temperature change dt, 5 the wind and 5 + j support settlement j. Case
// 0 only adds its displacements to the totals. A case 2..4 whose temperature |T| <= 1.0E-5 is quiet:
// it neither adds displacements nor writes report tables (its force records are still written).
//
// Element forces are reported as F = A + B + C (A the common table, B the case-1 table, C the
// primary prestress); in the operation-stage cases from 2 on the tables hold that case alone and
// the report leaves C, the dead-load state's prestress, out even when the tables keep it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/fem/model.h"
#include "analysis/files/stage_files.h"
#include "analysis/model/bridge_model.h"
#include "analysis/runtime/files.h"
#include "analysis/static/check_section_files.h"
#include "analysis/static/stage_tables.h"

namespace varl::staged {

// One solved case of a stage.
struct StageCase {
    int stage = 0;         // s, 1..NSTAGE
    int k = 0;             // case number
    int output_level = 0;  // the stage's output flag: 1 leaves out the node lines and the force tables
    bool check_stage = false;  // s is in the check-stage list
    std::span<const std::int32_t> elements;  // the stage's element list
    std::span<const std::int32_t> nodes;     // the stage's node list
    // Equation numbers, nine per node (node n's terms at 9 (n - 1) .. 9 (n - 1) + 8, 0 for none),
    // and the case's solution (entry e - 1 for equation e). An empty solution adds nothing (a case
    // 1 that solved nothing reports the totals case 0 left).
    std::span<const std::int32_t> id;
    std::span<const double> solution;
};

// The open outputs. stage_figures and stage_forces must be open; check_sections is needed in case
// 1 of a construction check stage (its CheckSectionFile and record counter are used).
struct StageOutputs {
    TextFile* report = nullptr;           // the stage's StageReport
    RecordFile* stage_figures = nullptr;  // StageFigureFile
    RecordFile* stage_forces = nullptr;   // StageForceFile
    std::string force_aux_path;           // StageForceAuxFile, created anew in case 1 of the operation stage
    CheckSectionFiles* check_sections = nullptr;
};

// The member ends the reports take at the nodes (fem::report_ends), which depend on the model alone
// and are worked out once per run: the members in the order the reports look through them
// (fem::report_member_order) and the end so found at each node among all members (index node - 1).
struct ReportOrder {
    explicit ReportOrder(const fem::Model& model);
    std::vector<int> members;
    std::vector<std::array<int, 2>> node_ends;
};

// The model records of StageForceFile (R1..R8), written once before the first stage. The supports
// listed (NKEEP, R5) are those present in the operation stage: IASM <= NSTAGE < IRMV.
void write_stage_force_header(RecordFile& f, const model::BridgeModel& m,
                              const std::vector<CheckPoint>& points);

// The supports present in the operation stage (1-based, increasing).
std::vector<std::int32_t> kept_supports(const model::BridgeModel& m);

// Component c (0-based: N, Qx, My, Qy, Mx, B1, Md, B2, Mz) of the reported force A + B + C at end
// `end` (0 I, 1 J) of element e (1-based), summed in that order in 4-byte reals.
float total_end_force(const ResultTables& t, int e, int end, int c);

// One SectionForceRecord (Mx, N, Qy, Qx, My, Mz, Md of the check point's end) per check point:
// mode 1 A + B + C, mode 2 C, mode 3 A, any other mode -(B + C).
void write_section_forces(RecordFile& f, const std::vector<CheckPoint>& points, const ResultTables& t, int mode);

// Node n's displacement totals once case c is added: D(n) plus the case's solution at the node's
// equations, summed in 4-byte reals as write_stage_results adds them (D itself unchanged).
std::array<float, 9> case_totals(const StageCase& c, const ResultTables& t, int n);

// What node n's line of the reports gives for its totals `d`: the nine values in the frame of the
// member end the reports take at the node (order.node_ends), in the global directions where no
// member ends there.
std::array<double, 9> reported_node_values(const std::array<float, 9>& d, int n, int stage, const fem::Model& fm,
                                           const ReportOrder& order);

// The results of case c.k of stage c.stage (see the header comment). Adds the solution to the
// displacement totals D and, in case 1, sets the saved displacements; nothing else of `t` changes.
//
// A node of the stage that is an end of no element keeps its totals as they stand: its line shows
// D(n, 1..9) in the global directions and its saved displacement is D(n, 1). A support of the stage
// whose node is an end of no element of the stage's list is reported with cos = 1, sin = 0:
// Rx..Rmz = r1..r6 (and EXo from them).
void write_stage_results(const StageCase& c, const model::BridgeModel& m, const fem::Model& fm,
                         const ReportOrder& order, const std::vector<CheckPoint>& points, ResultTables& t,
                         StageOutputs& out);

// The report line of support m (1-based) from its nine reaction values r (support component order
// u, v, w, theta_x, theta_y, theta_z, kz, W1, W2), with theta the plan angle at the node of the
// element end it is reported at (fem::turned_reaction):
//   Rx = c r1 - s r3, Ry = r2, Rz = s r1 + c r3, Rmx = c r4 + s r6, Rmy = r5, Rmz = c r6 - s r4,
//   EXo = reaction_offset(Ry, Rmz, ex), ex the support type's offset.
// Written as I3, I4 (the node) and 7F12.2; a reaction too wide for its field stops the run naming
// stage `stage` and case `k` (result_lines.h).
std::string reaction_line(int support, int node, const std::array<float, 9>& r, double theta, double ex, int stage,
                          int k);

// EXo, the transverse offset (m) of a support's resultant: where its vertical reaction Ry (kN,
// upwards) acts across the bridge, measured from the axis through the support's node, positive
// on the side of +X (where R > 0 puts the centre of the arc). The reaction's values are those of
// the bearing, ex from the axis (support type), with Rmz (kN m) its moment about the bearing's
// longitudinal axis: EXo = ex + Rmz / Ry. A bearing that carries only its vertical force reads ex.
// Where |Ry| < kLeastOffsetReaction or the resultant lies more than kLargestReactionOffset from the
// bearing (the reaction a couple, with no place of its own) it is ex, the bearing's place.
double reaction_offset(double ry, double rmz, double ex);

}  // namespace varl::staged
