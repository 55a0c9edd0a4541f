#include "analysis/dynamics/seismic_run.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/dynamics/modal_inputs.h"
#include "analysis/dynamics/seismic_report.h"
#include "analysis/dynamics/seismic_response.h"
#include "analysis/fem/element_files.h"
#include "analysis/fem/mechanism.h"
#include "analysis/files/load_files.h"
#include "analysis/files/modal_load_file.h"
#include "analysis/files/model_file.h"
#include "analysis/files/section_files.h"
#include "analysis/files/seismic_files.h"
#include "analysis/files/stiffness_file.h"
#include "analysis/model/fem_tables.h"
#include "analysis/model/model_reading.h"
#include "analysis/program/chain.h"
#include "analysis/program/program.h"
#include "analysis/program/report.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::dynamics {
namespace {

using program::show_u8;

// Where a missing input's text is shown; these stops post no done signal.
constexpr program::StatusPlace kMissingPlace{160, 126, 5, 3, 1};

// The inputs, in the order they are checked: ModelFile (the input check has run), the section
// files, the element-block file (the static analysis has run), ModalLoadFile (the modal analysis
// has run), then the files those programs write with them.
constexpr std::array<program::RequiredInput, 9> kInputs = {{
    {files::kModelFileName, "ModelFile", "你还没有读入原始数据呢"},
    {files::kSectionPropertyFileName, "SectionPropertyFile"},
    {files::kSectionGeometryFileName, "SectionGeometryFile"},
    {fem::kElementBlockFileName, "ElementBlockFile", "你还没有计算恒载内力呢"},
    {files::kModalLoadFileName, "ModalLoadFile", "你还没有计算自振特性呢"},
    {fem::kElementMatrixFileName, "ElementMatrixFile"},
    {program::kInputCheckReportName, "InputCheckReport"},
    {files::kDynamicsInputFileName, "DynamicsInputFile"},
    {files::kStiffnessMatrixFileName, "StiffnessMatrixFile"},
}};
enum Input { kModel, kProperties, kGeometry, kBlocks, kModalLoads, kMatrices, kInputReport, kDynamics, kStiffness };

// The progress text of direction d: "计算第    振型", the direction's title, "地震响应"; the mode number
// (I3) is drawn into the gap.
void show_direction(int d) {
    const std::string text = gbk("计算第    振型") +
                             gbk_fit(gbk(kSeismicDirectionTitles[static_cast<std::size_t>(d)]), 7) + gbk("地震响应");
    show_status_text(text, static_cast<int>(text.size()), 160, 162, 6, 3, 1);
}
void show_mode(int m) {
    const std::string text = fformat("(I3)", {m});
    show_status_text(text, static_cast<int>(text.size()), 208, 162, 6, 3, 1);
}

// The lines of a numerical failure written into the report, then the stop.
[[noreturn]] void stop_with_report(TextFile& report, const std::vector<std::string>& utf8_lines) {
    std::string text;
    for (const std::string& l : utf8_lines) {
        report.write_line(gbk(l));
        text += l + "\n";
    }
    report.flush();
    RunStop s{1, false, text};
    s.in_report = true;
    throw s;
}

// The plan angles the static analysis used: StiffnessMatrixFile's last record.
model::PlanGeometry plan_of(const files::StiffnessMatrixFile& k) {
    model::PlanGeometry plan;
    plan.theta = k.plan_angles;
    return plan;
}

// The stage segments up to the last one, which is returned.
files::ModelStage last_stage(files::WordSource& words, const files::ModelCounts& c) {
    files::ModelStage st;
    for (int s = 1; s <= c.nstage; ++s) st = files::read_model_stage(words, c, s);
    return st;
}

}  // namespace

const ProgramFiles& seismic_program_files() {
    return program::chain_files("varl-et");
}

namespace {

// The model, the final structure and the three directions' responses into the report (after its
// head) and `forces`; throws FileError, fem::FemError or RunStop.
files::SeismicForceFile analyse(const std::vector<std::string>& in, TextFile& report) {
    StreamFile model_stream(in[kModel], OpenMode::Existing);
    files::WordSource words(model_stream, "ModelFile");
    model_stream.close();
    const model::BridgeModel m = model::read_bridge_model(
        words, {"", in[kGeometry], in[kProperties]}, model::seismic_reading_rules());

    const program::WorkAreas areas = place_seismic_work_areas(m);
    if (!areas.fits()) {
        std::string text;
        for (const std::string& l : program::work_area_overflow_lines(areas)) text += l + "\n";
        throw RunStop{kErrorExitCode, false, text};
    }

    const files::StiffnessMatrixFile stiffness = files::read_stiffness_matrix_file(in[kStiffness], m.nelem());
    const model::PlanGeometry plan = plan_of(stiffness);
    const fem::NodeNumbering numbering = model::node_numbering(m);
    for (const std::string& l : fem::bandwidth_report_lines(numbering)) report.write_line(l);

    model::FemTables tables(m, plan);
    const fem::Model& model = tables.model();
    fem::ElementFiles element_files;
    element_files.open_read_only(in[kMatrices], in[kBlocks]);
    fem::ElementWork w;

    const files::ModelStage last = last_stage(words, m.counts());
    FinalStructure s = assemble_final_structure(last, m.counts().nstage, model, numbering, w, element_files);
    if (const std::string diff = equation_table_difference(s, stiffness); !diff.empty())
        throw RunStop{kErrorExitCode, false,
                      "错误！最终结构的方程编号与静力分析的不同: " + diff + "; 请重新运行" + program::step_text("varl-dd")};
    // The static analysis factorised this same structure with the same pivot test: a pivot that
    // fails here comes from the files it is assembled from (the supports and links of ModelFile,
    // the member records), damaged or altered, not from the structure.
    const std::string members = "ElementMatrixFile " + in[kMatrices] + ", ElementBlockFile " + in[kBlocks];
    const auto stop_on_pivot = [&](const fem::PivotError& e) {
        stop_with_report(report, {fem::damaged_stiffness_text(e, s.id, "ModelFile " + in[kModel] + ", " + members,
                                                              "请从" + program::step_text("varl-in") + "起依次重新运行")});
    };
    try {
        s.factorise();
    } catch (const fem::PivotError& e) {
        stop_on_pivot(e);
    }
    const double extent = fem::structure_extent(model);
    // The final structure stood under its own weight in the static analysis: a response that moves
    // it further than its extent comes from a load read from a damaged file.
    const auto stop_beyond_extent = [&](const std::string& which, const fem::ExcessiveMotion& far) {
        program::stop_on_damaged_input("ModalLoadFile " + in[kModalLoads] + " (" + members + "): " + which + ": node " +
                                           std::to_string(far.node) + " " +
                                           std::string(fem::kFreedomNames[static_cast<std::size_t>(far.slot)]) + " = " +
                                           std::to_string(far.value) + ", beyond the structure's own extent of " +
                                           std::to_string(extent) + " m, which it keeps under its own weight",
                                       kInputs, in);
    };

    const files::DynamicsInputFile dyn = files::read_dynamics_file(in[kDynamics]);
    const std::int32_t p = dyn.earthquake ? dyn.nfreq : 0;
    const files::ModalLoadFile modal = files::read_modal_load_file(in[kModalLoads], p, s.neq());
    const ResponseModel rm = response_model(m, model, s.elements);
    SrssSums sums;
    files::SeismicForceFile forces;
    for (int d = 0; d < 3; ++d) {
        show_direction(d);
        sums.reset(m.nelem(), m.npoin(), m.counts().nsupp);
        std::vector<std::vector<double>> loads;
        for (const std::vector<double>& mode : modal.loads) loads.push_back(direction_load(mode, s.id, d));
        std::vector<std::vector<double>> displacements;
        try {
            displacements = solve_modes(s, loads);
        } catch (const fem::PivotError& e) {
            stop_on_pivot(e);
        }
        for (std::size_t j = 0; j < displacements.size(); ++j)
            if (const std::optional<fem::ExcessiveMotion> far = fem::motion_beyond_extent(displacements[j], s.id, extent))
                stop_beyond_extent("mode " + std::to_string(j + 1) + ", direction " + std::to_string(d + 1), *far);
        for (std::size_t j = 0; j < loads.size(); ++j) {
            show_mode(static_cast<int>(j) + 1);
            add_mode_response(loads[j], displacements[j], s, rm, element_files, sums);
        }
        const DirectionResults r = combined(sums);
        // The combined displacements the report prints (the square root of the sum of the modes'
        // squares, which may exceed every mode's own): beyond the extent as well, they come from
        // the modal loads.
        std::vector<std::array<double, 9>> printed;
        printed.reserve(s.nodes.size());
        for (const int n : s.nodes) printed.push_back(r.displacements[static_cast<std::size_t>(n) - 1]);
        if (const std::optional<fem::ExcessiveMotion> far = fem::values_beyond_extent(s.nodes, printed, extent))
            stop_beyond_extent("the modes combined, direction " + std::to_string(d + 1), *far);
        write_direction_tables(report, d, r, s, model);
        forces.directions[static_cast<std::size_t>(d)] = seismic_direction_forces(r, m, model);
    }
    element_files.close();
    return forces;
}

}  // namespace

int run_seismic_analysis_module() {
    show_u8("计算地震力引起的内力和位移", {80, 72, 9, 15, 2});
    RunContext& ctx = start_run(seismic_program_files());
    program::remove_reports(ctx, program::kSeismicReportName);
    // Before the modal loads, whether the data ask for a seismic analysis at all: without one
    // the modal analysis writes none, and the cure is in the data, not in running it.
    const std::span<const program::RequiredInput> inputs(kInputs);
    (void)program::require_inputs(ctx, inputs.first(kModalLoads), kMissingPlace);
    const std::string dynamics = program::require_inputs(ctx, inputs.subspan(kDynamics, 1), kMissingPlace)[0];
    require_modes_asked(files::read_dynamics_file(dynamics), dynamics, kMissingPlace);
    const std::vector<std::string> in = program::require_inputs(ctx, kInputs, kMissingPlace);

    TextFile report(ctx.file(program::kSeismicReportName), OpenMode::CreateNew);
    RunFiles::finished(report.path());  // the report stays when the run stops
    write_seismic_report_head(report, program::read_report_source_line(in[kInputReport]));
    // A failure of the finite-element routines, like a file that cannot be read, is an input that
    // no longer matches the structure the static analysis solved (a damaged or hand-edited file):
    // a data stop, which the run-time ends the report with (a pivot that fails is told in
    // analyse, at the node and freedom).
    try {
        const files::SeismicForceFile forces = analyse(in, report);
        files::write_seismic_force_file(ctx.file(files::kSeismicForceFileName), forces);
    } catch (const fem::FemError& e) {
        program::stop_on_damaged_input(e.what(), kInputs, in);
    } catch (const FileError& e) {
        program::stop_on_damaged_input(e.what(), kInputs, in);
    }
    report.close();
    return 0;
}

}  // namespace varl::dynamics
