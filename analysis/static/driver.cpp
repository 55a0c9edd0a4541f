#include "analysis/static/driver.h"

#include <array>
#include <functional>
#include <string>

#include "analysis/fem/element_files.h"
#include "analysis/fem/node_numbering.h"
#include "analysis/files/influence_files.h"
#include "analysis/files/load_files.h"
#include "analysis/files/model_file.h"
#include "analysis/files/scratch_files.h"
#include "analysis/files/section_files.h"
#include "analysis/files/stage_files.h"
#include "analysis/files/stiffness_file.h"
#include "analysis/model/fem_tables.h"
#include "analysis/model/plan_geometry.h"
#include "analysis/program/chain.h"
#include "analysis/program/program.h"
#include "analysis/program/report.h"
#include "analysis/runtime/answers.h"
#include "analysis/runtime/window.h"
#include "analysis/static/model_loading.h"
#include "analysis/static/stage_loop.h"
#include "analysis/static/stage_results.h"
#include "analysis/static/stage_segments.h"
#include "analysis/static/time_effects.h"
#include "analysis/static/work_areas.h"
#include "common/gbk.h"

namespace varl::staged {
namespace {

using program::kCellHeight;
using program::kCellWidth;
using program::show_u8;

// The inputs varl-dd reads, in the order they are checked: ModelFile first (its absence means the
// input check has not run), then the section files, the input check's report and the service loads.
constexpr std::array<program::RequiredInput, 5> kInputs = {{
    {files::kModelFileName, "ModelFile"},
    {files::kSectionPropertyFileName, "SectionPropertyFile"},
    {files::kSectionGeometryFileName, "SectionGeometryFile"},
    {program::kInputCheckReportName, "InputCheckReport"},
    {files::kLiveLoadInputFileName, "LiveLoadInputFile"},
}};

}  // namespace

const std::span<const std::string_view> kOwnedTempFiles(program::chain_files("varl-dd").temp);

const ProgramFiles& program_files() {
    return program::chain_files("varl-dd");
}

int run_static_analysis_module() {
    show_u8("计算恒载内力与位移", {20 * kCellWidth, 3 * kCellHeight, 9, 15, 2});
    // Asked before any file is touched.
    const bool influence = ask_yes_no("influence", gbk("是否计算影响面？"), gbk("计算选择"));
    const long start_seconds = time_of_day_hundredths() / 100;

    RunContext& ctx = start_run(program_files());
    program::remove_reports(ctx, program::kTendonReportName);
    program::remove_reports(ctx, program::kStageReportPattern);

    const std::vector<std::string> inputs = program::require_inputs(ctx, kInputs);
    const std::string& model_path = inputs[0];
    ModelPaths paths{inputs[3], inputs[4], inputs[2], inputs[1]};

    StreamFile model_stream(model_path, OpenMode::Existing);
    files::WordSource words(model_stream, "ModelFile");
    model_stream.close();

    fem::ElementFiles element_files;
    element_files.open(ctx.file(fem::kElementMatrixFileName), ctx.file(fem::kElementBlockFileName), OpenMode::CreateNew);
    RecordFile load_scratch(ctx.file(files::kLoadCaseScratchName), OpenMode::CreateNew);
    TextFile report(ctx.file(program::numbered_name(program::kStageReportPattern, 1)), OpenMode::CreateNew);
    RunFiles::finished(report.path());  // a report stays when the run stops
    RecordFile stage_forces(ctx.file(files::kStageForceFileName), OpenMode::CreateNew);
    RecordFile stage_figures(ctx.file(files::kStageFigureFileName), OpenMode::CreateNew);

    ModelEcho echo(report, paths.input_report);
    const model::BridgeModel m =
        model::read_bridge_model(words, model_sources(paths), model::staged_reading_rules(), std::ref(echo));
    write_stage_force_header(stage_forces, m, check_points(m));
    // Data the time functions cannot take (a concrete grade outside their table, creep without a
    // notional size) stop the run here, before the first stage.
    if (const std::vector<std::string> problems = time_effect_data_problems(m); !problems.empty()) {
        std::string text;
        for (const std::string& l : problems) {
            report.write_line(l);
            text += gbk_to_utf8(l) + "\n";
        }
        report.flush();
        throw RunStop{kErrorExitCode, false, text};
    }

    const WorkAreas areas = place_work_areas(m);
    if (!areas.fits()) {
        std::string text;
        for (const std::string& l : work_area_overflow_lines(areas)) text += l + "\n";
        report.flush();
        throw RunStop{kErrorExitCode, false, text};
    }

    // Plan geometry: a model whose origin is not on the deck cannot be placed.
    std::vector<model::PlanGeometryProblem> problems;
    const std::vector<std::array<int, 4>> joints = model::joint_nodes(m.elements.joints);
    const model::PlanGeometry plan = model::compute_plan_angles(
        {m.sections.node_zy, m.elements.end_nodes, m.elements.radii, m.nodes.deck_nodes, joints}, problems);
    if (!problems.empty()) {
        std::string text;
        for (const model::PlanGeometryProblem& p : problems) text += "错误！" + p.message + "\n";
        throw RunStop{kErrorExitCode, false, text};
    }
    if (!plan.origin_found()) {
        const std::string origin = "错误！总体坐标系原点不在结构范围之内", help = "参阅数据文件说明 docs/data-file.md 的 Units, axes and signs";
        show_u8(origin, {10 * kCellWidth, 10 * kCellHeight, 5, 15, 1});
        show_u8(help, {10 * kCellWidth, 11 * kCellHeight, 5, 15, 1});
        throw RunStop{kErrorExitCode, false, origin + "\n" + help};
    }

    const fem::NodeNumbering numbering = model::node_numbering(m);
    for (const std::string& l : fem::bandwidth_report_lines(numbering)) report.write_line(l);

    StageRun run{&m, &plan, &numbering, &words, &report, &element_files, &stage_forces, &stage_figures,
                 start_seconds, &ctx, influence, echo.report_source_line()};
    drive_construction_stages(run);
    report.close();
    stage_forces.close();
    stage_figures.close();
    element_files.close();
    load_scratch.close_and_delete();
    return 0;
}

}  // namespace varl::staged
