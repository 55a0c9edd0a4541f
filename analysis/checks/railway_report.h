// SectionCheckReport of the railway code: the head of every check report, the construction stages'
// edge stresses, and per load combination (主力, 主力 + 附加力) the tables of the service checks —
// edge and shear stresses, stirrup spacings, crack-resistance factors, principal stresses, strength
// safety factors, torsion spacings (when the data ask for torsion) and tendon stresses — each with
// its count of failures and its extremes, then the list of the sections not checked. No figure
// file goes with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/check_report.h"
#include "analysis/checks/construction_checks.h"
#include "analysis/checks/railway_checks.h"
#include "analysis/program/report.h"

namespace varl::checks {

// The report texts of the railway code (head, code line, construction clause).
const ReportTexts& railway_report_texts();

// The checks of one service check section under one combination.
struct RailwayPointRecords {
    RailwayEdgeRecord edges;
    float stirrup_spacing = 0;  // m (railway_stirrup_spacing)
    RailwayCrackRecord crack;
    RailwayPrincipalRecord principal;
    RailwayStrengthRecord strength;
    float torsion_stirrups = 0, torsion_bars = 0;  // spacings, m
    std::vector<RailwayTendonRecord> tendons;
};

// The records of one combination, per service check section in list order (nothing for a section
// not checked).
struct RailwayCombinationRecords {
    RailwayCombination comb = RailwayCombination::Main;
    std::vector<std::optional<RailwayPointRecords>> points;
};

struct RailwayServiceResults {
    std::vector<bool> checked;                            // per service check section
    std::vector<RailwayCombinationRecords> combinations;  // those computed, in order
    bool torsion_table = false;                           // the data ask for torsion (IFCHK 11)
};

// The whole report after its head (write_check_report_head with railway_report_texts()): the
// construction tables of `construction` (ConstructionChecks::stages_in_turn) and the service tables.
void write_railway_report(program::ReportWriter& w, const CheckData& d, const ConstructionStages& construction,
                          const RailwayServiceResults& service);

}  // namespace varl::checks
