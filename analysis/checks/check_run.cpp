#include "analysis/checks/check_run.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/checks/check_error.h"
#include "analysis/checks/check_inputs.h"
#include "analysis/checks/check_source_lines.h"
#include "analysis/checks/construction_checks.h"
#include "analysis/checks/railway_service_loop.h"
#include "analysis/checks/service_report.h"
#include "analysis/checks/strength_loop.h"
#include "analysis/files/check_figure_file.h"
#include "analysis/files/check_files.h"
#include "analysis/files/combination_files.h"
#include "analysis/files/model_file.h"
#include "analysis/files/stage_files.h"
#include "analysis/program/chain.h"
#include "analysis/program/data_line_note.h"
#include "analysis/program/program.h"
#include "analysis/program/report.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace varl::checks {
namespace {

using program::show_u8;

constexpr std::string_view kReportName = program::kSectionCheckReportName;

// Where the titles and the run's own texts stand in the module window.
constexpr int kTitleX = 120, kTitleY = 54, kTitleColour = 9, kTitleBackground = 15, kLargeFont = 2;
constexpr program::StatusPlace kMessagePlace{120, 90, 6, 3, 1};

// The construction phase's title and its progress panel under it (x 24..524, y 113..136).
constexpr int kPhaseX = 120, kPhaseY = 90, kPhaseColour = 6, kSmallFont = 1;
constexpr int kPanelLeft = 24, kPanelRight = 524, kPanelTop = 113, kPanelBottom = 136;

void show_construction_progress(std::size_t done, std::size_t total) {
    draw_progress_bar(static_cast<int>(done), static_cast<int>(total), kPanelLeft, kPanelTop, kPanelRight,
                      kPanelBottom);
}

// The service phase's title and its panel (y 167..190), one step per check section and combination.
constexpr int kServiceY = 144, kServicePanelTop = 167, kServicePanelBottom = 190;

void show_service_progress(std::size_t done, std::size_t total) {
    draw_progress_bar(static_cast<int>(done), static_cast<int>(total), kPanelLeft, kServicePanelTop, kPanelRight,
                      kServicePanelBottom);
}

// The strength phase's title and its panel (y 221..244), one step per service check section.
constexpr std::string_view kStrengthTitle = "运营阶段验算(承载能力极限状态)";
constexpr int kStrengthY = 198, kStrengthPanelTop = 221, kStrengthPanelBottom = 244;

void show_strength_progress(std::size_t done, std::size_t total) {
    draw_progress_bar(static_cast<int>(done), static_cast<int>(total), kPanelLeft, kStrengthPanelTop, kPanelRight,
                      kStrengthPanelBottom);
}

// The colour of a warning in the window (the railway checks show it on the strength phase's row,
// which they do not use).
constexpr int kWarningColour = 4;

constexpr std::string_view kNoCheckText = "还没有读入数据或本题目没要求作截面验算";
// The control values of chapter 12 that ask for the checks, as DataLinesFile names them.
constexpr std::string_view kCheckModeValue = files::value_name::kIfchk, kCheckStagesValue = files::value_name::kNchks;

enum Input {
    kCheckInput,
    kPointGeometry,
    kSectionStage,
    kInputReport,
    kModel,
    kStageList,
    kSections,
    kPrestress,
    kTendons,
    kForces,
    kCombinedForces
};
constexpr std::array<program::RequiredInput, 11> kInputs = {{
    {files::kCheckInputFileName, "CheckInputFile"},
    {files::kCheckPointGeometryFileName, "CheckPointGeometryFile"},
    {files::kCheckSectionStageFileName, "CheckSectionStageFile"},
    {program::kInputCheckReportName, "InputCheckReport"},
    {files::kModelFileName, "ModelFile"},
    {files::kCheckStageListFileName, "CheckStageListFile"},
    {files::kCheckSectionFileName, "CheckSectionFile"},
    {files::kCheckSectionPrestressFileName, "CheckSectionPrestressFile"},
    {files::kCheckSectionTendonFileName, "CheckSectionTendonFile"},
    {files::kCheckForceFileName, "CheckForceFile"},
    {files::kCombinedForceFigureFileName, "CombinedForceFigureFile"},
}};

// The menu name of the section checks of the railway code, which check railway combinations.
std::string railway_check_step() {
    const ChainProgram* rk = chain_program(program::chain_table(), "varl-rk");
    return rk != nullptr ? std::string(rk->step) : std::string("varl-rk");
}

// The combinations varl-cmb formed were for the other family of codes than the program's: the
// highway checks cannot check railway combinations (they lack the ultimate group), so they stop;
// the railway checks apply the railway code whatever the data's year, so they check highway
// combinations and say so in the window and the report head.
std::optional<std::string> combination_family_warning(const CodeEdition& e, const std::string& path) {
    const std::int32_t family = files::read_combined_force_header(path).family;
    const bool railway_checks = e.code == DesignCode::Railway;
    if (!railway_checks && family == files::kRailwayFamily) {
        const std::string text = "内力组合是按铁路规范作的, 请用\"" + railway_check_step() + "\"验算";
        show_u8(text, kMessagePlace);
        throw RunStop{kErrorExitCode, false,
                      "内力组合文件" + path + ": 内力组合是按铁路规范作的(规范类别2), 公路桥规验算程序不验算铁路规范的组合; 请用\"" +
                          railway_check_step() + "\"(varl-rk)验算",
                      text};
    }
    if (railway_checks && family == files::kHighwayFamily)
        return "警告: 内力组合是按公路规范作的, 本程序按铁路桥规验算";
    return std::nullopt;
}

void show_edition_title(const CheckProgram& p, const CodeEdition& e) {
    std::string t = gbk(e.title);
    t.resize(std::max(t.size(), p.title_width), ' ');
    show_status_text(t, static_cast<int>(t.size()), kTitleX, kTitleY, kTitleColour, kTitleBackground, kLargeFont);
}

// NPCHK and NSTAGE of ModelFile's header.
files::ModelCounts model_counts(const std::string& path) {
    StreamFile stream(path, OpenMode::Existing);
    files::WordSource w(stream, "ModelFile");
    stream.close();
    return files::read_model_header(w).counts;
}

// The service stage's check points among StageForceFile's: the last check stage must be the final
// stage, whose record of CheckStageListFile holds CPIDX.
ServiceRecords service_records(const CheckRunFiles& in, const files::CheckInputFile& input) {
    const files::ModelCounts counts = model_counts(in.model);
    if (input.check_stages.back() != counts.nstage)
        throw FileError("CheckInputFile " + in.check_input + ": the last check stage is stage " +
                        std::to_string(input.check_stages.back()) + ", but the service stage is stage " +
                        std::to_string(counts.nstage) + ", the last of ModelFile " + in.model);
    const std::vector<files::CheckStageRecord> list = files::read_check_stage_list_file(
        in.stage_list, {counts.npchk, counts.nstage, input.check_stages, input.pair_counts});
    if (list.empty())
        throw FileError("CheckStageListFile " + in.stage_list + " holds no record of the service stage");
    return ServiceRecords(list.back().cpidx, static_cast<std::size_t>(input.pair_counts.back()), in.stage_list);
}

CheckRunFiles run_files(const std::vector<std::string>& in) {
    return {in[kCheckInput], in[kPointGeometry], in[kSectionStage], in[kModel],   in[kStageList],
            in[kSections],   in[kPrestress],     in[kTendons],      in[kForces]};
}

// The section types and the service inputs, read once.
ServiceStage read_service_stage(const CheckRunFiles& in, const RunInputs& r) {
    ServiceStage s;
    s.types = section_types(r.data.input, in.check_input);
    s.inputs = read_service_stage_inputs({in.sections, in.prestress, in.tendons, in.forces}, r.data, r.stage_stresses,
                                         *r.service);
    return s;
}

// The element's end nodes, every rigid-frame joint (a frame's joints pass the girder's moments into
// its piers, as the supports, which are named whole, carry its loads), the nodes of the joints at
// the element's ends (every joint node carries the element's end through the joint's arms) and the
// members at the supports' nodes (they carry the reactions).
void source_at_ends(const files::ModelElements& m, const files::ModelSupports& supports, std::size_t e,
                    CheckSource& source) {
    for (std::size_t k = 0; k < m.end_nodes.size(); ++k)
        for (const files::ModelSupport& s : supports.supports)
            if (m.end_nodes[k][0] == s.ipoin || m.end_nodes[k][1] == s.ipoin) {
                source.members.push_back(static_cast<int>(k) + 1);
                break;
            }
    source.nodes = {m.end_nodes[e][0], m.end_nodes[e][1]};
    for (std::size_t k = 0; k < m.joints.size(); ++k) {
        const files::ModelRigidJoint& j = m.joints[k];
        source.joints.push_back(static_cast<int>(k) + 1);
        const std::array<std::int32_t, 4> at = {j.a, j.b, j.c, j.d};
        if (std::find(at.begin(), at.end(), m.end_nodes[e][0]) == at.end() &&
            std::find(at.begin(), at.end(), m.end_nodes[e][1]) == at.end())
            continue;
        for (const std::int32_t n : at)
            if (n > 0) source.nodes.push_back(n);
    }
}

// The note naming the data lines of what a stop of the checks is about (UTF-8; empty when the
// project's DataLinesFile is not there). The element's end nodes and end section types come from
// ModelFile at `model_path`; a ModelFile that cannot be read leaves them out.
std::string subject_note(const CheckSubject& subject, const std::string& model_path) {
    const std::optional<files::DataLines> lines = program::stop_data_lines();
    if (!lines) return "";
    CheckSource source{.stage = subject.stage, .element = subject.element};
    source.tendons = subject.tendons;
    if (subject.section_type > 0) source.section_types.push_back(subject.section_type);
    if (subject.element > 0) {
        try {
            const files::ModelFile m = files::read_model_file(model_path);
            const auto e = static_cast<std::size_t>(subject.element - 1);
            if (e < m.elements.end_nodes.size() && e < m.sections.end_sections.size()) {
                const auto end = static_cast<std::size_t>(subject.end == 0 ? 0 : 1);
                if (subject.section_type == 0) source.section_types.push_back(m.sections.end_sections[e][end]);
                // A value at a stage comes from the whole element, whose section runs from the one
                // end's type to the other's: both types.
                if (subject.stage > 0) {
                    source.section_types.push_back(m.sections.end_sections[e][1 - end]);
                    source_at_ends(m.elements, m.supports, e, source);
                }
            }
        } catch (const std::exception&) {
            // told without the element's nodes and section types
        }
    }
    return check_source_note(*lines, source);
}

}  // namespace

RunInputs read_run_inputs(const CheckRunFiles& in, files::CheckInputFile input) {
    RunInputs r;
    r.data.input = std::move(input);
    r.data.points = read_points_by_stage(in.point_geometry, r.data.input);
    const std::size_t records = r.data.construction_points() + 2 * r.data.service_points();
    r.stage_stresses = files::read_check_section_stage_file(in.section_stage, records);
    r.service.emplace(service_records(in, r.data.input));
    return r;
}

ServiceStage run_service_stage(const CheckRunFiles& in, const RunInputs& r, const CodeEdition& e,
                               ServiceProgress progress) {
    ServiceStage s = read_service_stage(in, r);
    s.checks = run_service_loop(r.data, s.types, s.inputs, *r.service, {e.code, e.limits, e.service_rules},
                                in.point_geometry, progress);
    return s;
}

RailwayServiceResults run_railway_service_stage(const CheckRunFiles& in, const RunInputs& r,
                                                ServiceProgress progress) {
    const ServiceStage s = read_service_stage(in, r);
    return run_railway_service_loop(r.data, s.types, s.inputs, *r.service, in.point_geometry, progress);
}

const CodeEdition& edition_of(const CheckProgram& p, int year) {
    const CodeEdition* other = nullptr;
    for (const CodeEdition& e : p.editions) {
        if (e.year == year) return e;
        if (e.year == kAnyOtherYear) other = &e;
    }
    if (other == nullptr) throw std::logic_error(std::string(p.program) + ": no edition for year " + std::to_string(year));
    return *other;
}

int run_check_module(const CheckProgram& p) {
    show_u8(p.first_title, {kTitleX, kTitleY, kTitleColour, kTitleBackground, kLargeFont});
    RunContext& ctx = start_run(program::chain_files(p.program));
    const std::string input_path = program::require_inputs(ctx, std::span(kInputs).first(1), kMessagePlace)[0];
    files::CheckInputFile input = files::read_check_input_file(input_path);
    const CodeEdition& edition = edition_of(p, input.code_year);
    show_edition_title(p, edition);
    if (!input.check_mode() || input.check_stages.empty()) {
        show_u8(kNoCheckText, kMessagePlace);
        // The value that asks for no check: IFCHK when it is not a check mode, else NCHKS.
        const std::string_view value = input.check_mode() ? kCheckStagesValue : kCheckModeValue;
        const std::string lines = program::value_lines_note(value);
        throw RunStop{kErrorExitCode, false,
                      "CheckInputFile " + input_path + " asks for no section check (" +
                          (input.check_mode() ? "NCHKS < 1" : "IFCHK = " + std::to_string(input.ifchk)) + ")",
                      std::string(kNoCheckText) + "\n数据第十二章的" + std::string(value) + "=" +
                          std::to_string(input.check_mode() ? 0 : input.ifchk) + lines + ", 不要求作截面验算"};
    }

    const std::vector<std::string> in = program::require_inputs(ctx, kInputs, kMessagePlace);
    const std::optional<std::string> family_warning = combination_family_warning(edition, in[kCombinedForces]);
    const CheckRunFiles paths = run_files(in);
    const RunInputs r = read_run_inputs(paths, std::move(input));
    program::remove_reports(ctx, kReportName);
    TextFile report(ctx.file(kReportName), OpenMode::CreateNew);
    RunFiles::finished(report.path());  // the report stays when the run stops
    program::ReportWriter w(report);
    write_check_report_head(w, program::read_report_source_line(in[kInputReport]), edition.report);
    if (family_warning) {
        show_u8(*family_warning, {kPhaseX, kStrengthY, kWarningColour, kTitleBackground, kSmallFont});
        w.text(" ???" + *family_warning);
        w.blank();
    }
    try {
        if (r.data.construction_points() > 0) {
            show_u8(p.construction_title, {kPhaseX, kPhaseY, kPhaseColour, kTitleBackground, kSmallFont});
            draw_bevel_panel(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
        }
        const ConstructionChecks construction(r.data, r.stage_stresses, *edition.limits, edition.code,
                                              in[kPointGeometry], &show_construction_progress);
        show_u8(p.service_title, {kPhaseX, kServiceY, kPhaseColour, kTitleBackground, kSmallFont});
        draw_bevel_panel(kPanelLeft, kServicePanelTop, kPanelRight, kServicePanelBottom);
        if (edition.code == DesignCode::Railway) {
            write_railway_report(w, r.data, construction.stages_in_turn(),
                                 run_railway_service_stage(paths, r, &show_service_progress));
            report.close();
            return 0;
        }
        const ServiceStage service = run_service_stage(paths, r, edition, &show_service_progress);
        show_u8(kStrengthTitle, {kPhaseX, kStrengthY, kPhaseColour, kTitleBackground, kSmallFont});
        draw_bevel_panel(kPanelLeft, kStrengthPanelTop, kPanelRight, kStrengthPanelBottom);
        const std::vector<StrengthRecord> strength =
            check_ultimate_strength(r.data, service.types, service.inputs, *r.service, edition.code, paths.sections,
                                    paths.point_geometry, &show_strength_progress);
        bool skipped = write_ultimate_tables(w, r.data, strength, edition.report);
        RecordFile figure(ctx.file(files::kCheckFigureFileName), OpenMode::CreateNew);
        skipped |= write_construction_tables(w, figure, r.data, construction.stages_in_turn(), *edition.limits,
                                             edition.report);
        skipped |= write_service_tables(w, figure, r.data, service.checks, *edition.limits);
        figure.close();
        if (skipped) write_unchecked_sections(w, r.data.input.stage_pairs.back(), service.checks.checked);
    } catch (const CheckError& e) {
        // The message of the checks (GBK), with the data lines of what it is about, ends the
        // report and goes to the window.
        const std::string message = e.what() + (e.subject().known() ? gbk(subject_note(e.subject(), in[kModel])) : "");
        report.write_line(message);
        report.close();
        RunStop s{1, false, gbk_to_utf8(message)};
        s.in_report = true;
        throw s;
    }
    report.close();
    return 0;
}

}  // namespace varl::checks
