// The construction-stage loop of varl-dd: stage after stage, the stage's segment of ModelFile, the
// equations of its nodes, the stiffness of its members and supports factorised once, and its load
// cases, each solved with those factors and reported.
//
// Stage s of NSTAGE is a construction stage for s < NSTAGE and the operation stage for s = NSTAGE.
// The load cases k of a stage:
//   0  the stage's dead-load step (new members' weight, element loads, supports removed, prestress
//      and creep of the stage): only adds its displacements and forces to the totals
//   1  the second dead-load step (prestress and creep; without tendons nothing is solved) and the
//      report of the totals
//   2, 3, 4  uniform changes dt1, dt2 and the gradient dt (operation stage, ITEMP != 0)
//   5  wind (operation stage, IWIND != 0)
//   5 + j  settlement j (operation stage, IDISPT != 0), in two passes
// The totals of cases 0 and 1 run on from stage to stage; from case 2 on each case starts from
// cleared tables.
#pragma once

#include <string>
#include <vector>

#include "analysis/fem/element_files.h"
#include "analysis/fem/node_numbering.h"
#include "analysis/files/codec_support.h"
#include "analysis/model/bridge_model.h"
#include "analysis/model/plan_geometry.h"
#include "analysis/runtime/files.h"
#include "analysis/shell/shell.h"
#include "analysis/static/stage_tables.h"

namespace varl::staged {

// What the loop takes from the driver.
struct StageRun {
    const model::BridgeModel* model = nullptr;
    const model::PlanGeometry* plan = nullptr;
    const fem::NodeNumbering* numbering = nullptr;
    files::WordSource* words = nullptr;  // ModelFile, positioned at the first stage segment
    TextFile* first_report = nullptr;    // dead001.out, after the echo and the bandwidth lines
    fem::ElementFiles* element_files = nullptr;
    RecordFile* stage_forces = nullptr;   // StageForceFile, its header written
    RecordFile* stage_figures = nullptr;  // StageFigureFile
    long start_seconds = 0;               // time of day at the start of the run
    const RunContext* project = nullptr;  // the project's files by their system names
    bool influence = false;               // compute the influence surfaces after the last stage
    std::string report_source_line;       // line 4 of InputCheckReport (GBK, whole): the reports' head
};

// The number of load cases C of stage s (cases 0..C run): 1 in a construction stage, ndispt + 5 in
// the operation stage.
int stage_case_count(int s, int nstage, int ndispt);

// The progress text of stage s: "施工阶段:" or "运营阶段:" (the last stage), s (I3), 7 blanks,
// "计算完成: ", 100 s / NSTAGE (I3), "%     累计时间: ", hours (I2), ":", minutes and seconds as
// two digits each; GBK.
std::string stage_progress_text(int s, int nstage, long elapsed_seconds);

// Runs every stage and reads ModelFile to its end, then, when asked, writes the influence surfaces
// of the final structure (analysis/static/influence.h) (the temperature resultants of the girder types
// follow the last stage segment); throws RunStop, FileError or fem::FemError on a failure.
void drive_construction_stages(StageRun& run);

}  // namespace varl::staged
