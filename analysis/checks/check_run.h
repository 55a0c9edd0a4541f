// The run of a section-check program, shared by the check programs of every code: read the check
// data, check the construction stages, check the service stage, write the report and end. What
// differs between the programs and between the editions of a code is data (CheckProgram and
// CodeEdition): titles, limits, report texts; an edition of the railway code (DesignCode::Railway)
// checks the service stage by its own loop and report.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/check_report.h"
#include "analysis/checks/check_sections.h"
#include "analysis/checks/material_strengths.h"
#include "analysis/checks/railway_report.h"
#include "analysis/checks/service_loop.h"
#include "analysis/checks/service_stresses.h"
#include "analysis/checks/stress_checks.h"

namespace varl::checks {

// The design-code year of CheckInputFile that selects an edition; kAnyOtherYear matches every
// year no other edition of the program names.
inline constexpr int kAnyOtherYear = -1;

struct CodeEdition {
    int year = kAnyOtherYear;
    std::string_view title;      // UTF-8, shown in place of the program's first title
    DesignCode code = DesignCode::Highway2004;
    const StressLimitEdition* limits = nullptr;
    ReportTexts report;
    const ServiceStressRules* service_rules = nullptr;  // how the service stresses are formed
};

struct CheckProgram {
    std::string_view program;      // e.g. "VARL-HK"
    std::string_view first_title;  // UTF-8
    std::size_t title_width = 0;   // the edition's title is shown blank-padded to this width (bytes)
    std::span<const CodeEdition> editions;
    // The titles of the construction and the service phase (UTF-8).
    std::string_view construction_title = "施工阶段验算(正常使用极限状态)";
    std::string_view service_title = "运营阶段验算(正常使用极限状态)";
};

// The edition that `year` selects (std::logic_error when none does: the program's table lacks
// its kAnyOtherYear line).
const CodeEdition& edition_of(const CheckProgram& p, int year);

// The files a check run reads (paths).
struct CheckRunFiles {
    std::string check_input, point_geometry, section_stage, model, stage_list;
    std::string sections, prestress, tendons, forces;  // the service stage's
};

// The check data: CheckInputFile, its check-section states by stage, and the stage stresses of
// CheckSectionStageFile (the construction stages' records, then the service stage's two per point).
struct RunInputs {
    CheckData data;
    std::vector<std::array<float, 2>> stage_stresses;
    std::optional<ServiceRecords> service;
};

// Reads CheckPointGeometryFile, CheckSectionStageFile, ModelFile's header and CheckStageListFile's
// service record against `input` (FileError naming the file otherwise).
RunInputs read_run_inputs(const CheckRunFiles& in, files::CheckInputFile input);

// The service stage: its inputs read once (the strength loop reads them too), the section types'
// properties, and the serviceability checks of every combination formed.
struct ServiceStage {
    std::vector<SectionType> types;
    ServiceStageInputs inputs;
    ServiceChecks checks;
};
ServiceStage run_service_stage(const CheckRunFiles& in, const RunInputs& r, const CodeEdition& e,
                               ServiceProgress progress = nullptr);

// The service stage of the railway code on the same reading of the service inputs: its loop's
// records for the railway report.
RailwayServiceResults run_railway_service_stage(const CheckRunFiles& in, const RunInputs& r,
                                                ServiceProgress progress = nullptr);

// The body of the program's run (run_module calls it).
int run_check_module(const CheckProgram& p);

}  // namespace varl::checks
