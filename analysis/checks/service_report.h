// The service-stage tables of SectionCheckReport under the 2004 highway code and the service
// records of CheckFigureFile: per serviceability combination formed, the normal edge stresses of
// the check sections with their marks and limits (short-term and long-term: the smallest, the crack
// check; standard values: the largest), then the principal stresses (short-term: the smallest
// principal tension; standard values: the largest principal compression), and under the standard
// values the stirrup spacings and the tendons' stress ratios against 0.65 fpk (wire and strand) or
// 0.80 fpk (threaded bar). The long-term combination's principal stresses are not printed: the code
// sets no limit on them.
#pragma once

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/service_loop.h"
#include "analysis/program/report.h"
#include "analysis/runtime/files.h"

namespace varl::checks {

// Writes the tables and, per combination formed and service check section, the section's edge
// stresses to CheckFigureFile (0, 0 when it was not checked). Returns true when a service check
// section was not checked (the report's closing list then names it).
bool write_service_tables(program::ReportWriter& w, RecordFile& figure, const CheckData& d, const ServiceChecks& s,
                          const StressLimitEdition& e);

}  // namespace varl::checks
