// The service stage of the railway check run: per load combination formed — main loads (flag F(1))
// and main plus additional loads (F(2)) — and per service check section, the stresses of its ten
// force cases, the strength safety factor of every case, the torsion spacings and the railway
// checks (railway_checks.h), kept in memory for the report (railway_report.h).
//
// The inputs are those of the highway service stage, read once by read_service_stage_inputs; the
// fourth value of a force record is the torque. The normal stresses of a case are those of its
// forces with the staged state at the edges (flag > 0) and the prestress added at the inner fibres,
// so that at every fibre the loads' part is the stress less σp; the temperature gradient acts in
// the combination with additional loads only.
#pragma once

#include <span>
#include <string>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/check_sections.h"
#include "analysis/checks/railway_report.h"
#include "analysis/checks/service_loop.h"

namespace varl::checks {

// The railway loop; `progress` is called once per check section and combination formed. A torsion
// core of no area (a torsion width or a depth not above 0.08 m, IFCHK 11) stops with CheckError.
RailwayServiceResults run_railway_service_loop(const CheckData& d, std::span<const SectionType> types,
                                               const ServiceStageInputs& in, const ServiceRecords& records,
                                               const std::string& geometry_path,
                                               ServiceProgress progress = nullptr);

}  // namespace varl::checks
