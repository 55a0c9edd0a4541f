#include "analysis/combination/driver.h"

#include <array>
#include <filesystem>
#include <string>

#include "analysis/combination/combination_report.h"
#include "analysis/combination/dialogs.h"
#include "analysis/combination/inputs.h"
#include "analysis/combination/results_report.h"
#include "analysis/files/section_files.h"
#include "analysis/files/check_files.h"
#include "analysis/files/combination_files.h"
#include "analysis/files/live_files.h"
#include "analysis/files/load_files.h"
#include "analysis/files/model_file.h"
#include "analysis/files/seismic_files.h"
#include "analysis/files/stage_files.h"
#include "analysis/program/chain.h"
#include "analysis/program/data_line_note.h"
#include "analysis/program/program.h"
#include "analysis/program/report.h"
#include "analysis/runtime/files.h"
#include "common/gbk.h"
#include "common/path_pth.h"

namespace varl::combination {
namespace {

// path.pth in the folder the program runs in.
constexpr const char* kPathPth = "path.pth";


// Where a missing input's text is shown.
constexpr program::StatusPlace kMissingPlace{20 * program::kCellWidth, 7 * program::kCellHeight, 5, 3, 1};

// The inputs, in the order they are checked; the first four have their own texts.
enum Input { kCheckInput, kStageForce, kStageForceAux, kLiveExtremes, kLiveLoadInput, kLiveDistortion,
             kInputReport, kModel, kSectionGeometry, kSectionProperty };
constexpr std::array<program::RequiredInput, 10> kInputs = {{
    {files::kCheckInputFileName, "CheckInputFile", "你还没有读入原始数据呢"},
    {files::kStageForceFileName, "StageForceFile", "你还没有计算恒载内力呢"},
    {files::kStageForceAuxFileName, "StageForceAuxFile", "你还没有计算恒载内力呢"},
    {files::kLiveForceExtremesFileName, "LiveForceExtremesFile", "你还没有进行影响面加载呢"},
    {files::kLiveLoadInputFileName, "LiveLoadInputFile"},
    {files::kLiveDistortionFileName, "LiveDistortionFile"},
    {program::kInputCheckReportName, "InputCheckReport"},
    {files::kModelFileName, "ModelFile"},
    {files::kSectionGeometryFileName, "SectionGeometryFile"},
    {files::kSectionPropertyFileName, "SectionPropertyFile"},
}};
constexpr std::array<program::RequiredInput, 1> kSeismicInput = {{
    {files::kSeismicForceFileName, "SeismicForceFile", "你还没有计算地震响应呢"},
}};
// In check mode the static analysis's CheckSectionFile, which the run extends.
constexpr std::array<program::RequiredInput, 1> kCheckSectionInput = {{
    {files::kCheckSectionFileName, "CheckSectionFile"},
}};

// The section counts of the model: NSECT and NDIATP from ModelFile's header, the girder, box and
// solid section counts and NCELL from its chapter-5 segment.
SectionCounts read_section_counts(const std::string& model_path) {
    StreamFile stream(model_path, OpenMode::Existing);
    files::WordSource w(stream, "ModelFile");
    stream.close();
    const files::ModelHeader h = files::read_model_header(w);
    files::read_model_materials(w, h.counts);
    files::read_model_elements(w, h.counts);
    files::read_model_node_lists(w, h.counts);
    const files::ModelSections s = files::read_model_sections(w, h.counts);
    return {h.counts.nsect, h.counts.ndiatp, s.nsect_girder, s.nsect_box, s.nsect_solid, s.ncell};
}

// What the combination takes from StageForceFile's model records, checked against the model.
files::StageForceHeader read_stage_force_head(const std::string& path, const SectionCounts& sections) {
    files::RecordSource src(path, "StageForceFile");
    files::StageForceHeader h = files::read_stage_force_model_records(src);
    if (h.nsgeo != sections.girder + sections.box)
        throw RunStop{kErrorExitCode, false,
                      "StageForceFile " + path + ", record 7: its second word, the number of sections with " +
                          "geometry records, is " + std::to_string(h.nsgeo) + ", but ModelFile has " +
                          std::to_string(sections.girder) + " girder and " + std::to_string(sections.box) +
                          " box sections; run the static analysis (varl-dd) again"};
    return h;
}

// The two lines shown when a live load does not belong to the 2004 code.
[[noreturn]] void stop_outside_2004(const LoadData& d, std::size_t j) {
    const std::string first = "错误! 所填活载不是新公路规范活载或自定义活载";
    const std::string second = "      但却要求按新公路规范活载进行组合";
    program::show_u8(first, {20 * program::kCellWidth, 160, 12, 2, 1});
    program::show_u8(second, {20 * program::kCellWidth, 184, 12, 2, 1});
    const std::string lines = program::item_lines_note(files::DataItem::live_load, static_cast<long>(j) + 1);
    throw RunStop{kErrorExitCode, false,
                  first + "\n" + second + "\n(活载" + std::to_string(j + 1) + "的LVLDTP=" +
                      std::to_string(d.loads[j].code) + ")" +
                      (lines.empty() ? "" : "\n活载" + std::to_string(j + 1) + "的数据" + lines)};
}

// What a run writes besides the report: CombinedForceFigureFile, and in check mode CheckForceFile
// and the combination part of CheckSectionFile. The combination part is written into a copy of
// CheckSectionFile cut back to the static analysis's records, a file of this run that a stop
// removes; the finished copy replaces CheckSectionFile at the end of the run. So a stopped run,
// by an error or a signal, leaves CheckSectionFile with the static analysis's records alone.
struct Outputs {
    RecordFile figures;
    bool figure_header = false;
    bool checks = false;
    RecordFile check_forces;
    DirectFile check_sections;
    std::string check_section_path, check_section_work;
    long record = 0;  // the last CheckSectionFile record written, 0 before the flags
    std::int32_t r0 = 0;
    int groups = 0;  // the groups of seven records written to CombinedForceFigureFile
};

void open_check_outputs(Outputs& o, const RunContext& ctx) {
    o.checks = true;
    o.check_section_path = program::require_inputs(ctx, kCheckSectionInput)[0];
    o.r0 = files::cut_check_section_file(o.check_section_path);
    o.check_section_work = ctx.file(files::kCheckSectionWorkFileName);
    RunFiles::begun(o.check_section_work);
    std::filesystem::copy_file(o.check_section_path, o.check_section_work,
                               std::filesystem::copy_options::overwrite_existing);
    o.check_sections.open(o.check_section_work, OpenMode::Existing, files::kCheckSectionRecordLength);
    o.check_sections.hold_writes();
    o.check_forces.open(ctx.file(files::kCheckForceFileName), OpenMode::CreateNew);
}

void close_outputs(Outputs& o) {
    o.figures.close();
    if (!o.checks) return;
    o.check_forces.close();
    o.check_sections.close();
    RunFiles::finished(o.check_section_work);
    std::filesystem::rename(o.check_section_work, o.check_section_path);
}

// The figure header: the service combinations formed, and 5 for the ultimate results of a
// highway or urban run. The family is written as the number the header's readers take it by.
static_assert(static_cast<std::int32_t>(Family::Highway) == files::kHighwayFamily &&
              static_cast<std::int32_t>(Family::Railway) == files::kRailwayFamily);
void write_figure_header(Outputs& o, const FactorTables& t, Family family) {
    std::vector<std::int32_t> ids;
    for (int k = 1; k <= kCombinations; ++k)
        if (t.flag[k - 1] != 0) ids.push_back(k);
    if (family == Family::Highway) ids.push_back(files::kUltimateResultsId);
    files::write_combined_force_header(o.figures, static_cast<std::int32_t>(family), ids);
    o.figure_header = true;
}

// The components whose rows the section checks read, in their order: Mx, N, Qy, Mz, Md.
constexpr std::array<int, 5> kCheckedComponents = {1, 2, 3, 6, 7};

void write_check_section_records(Outputs& o, const FactorTables& t, const CombinationResult& r) {
    if (o.record == 0) {
        files::write_check_section_flags(o.check_sections, o.r0, t.flag);
        o.record = o.r0;
    }
    for (const PointResult& p : r.points)
        for (const ForceRows* rows : {&p.max, &p.min})
            for (int b : kCheckedComponents) {
                const Forces& f = (*rows)[static_cast<std::size_t>(b - 1)];
                files::write_check_section_forces(o.check_sections, ++o.record, {f[0], f[1], f[2], f[5]});
            }
}

// Publishes one combination: the report's table, the figure records and the check records.
void publish(program::ReportWriter& w, Outputs& o, const CombinationModel& m, const FactorTables& t,
             Family family, const CombinationResult& r) {
    write_combined_forces_report(w, r, m.places, m.sections, m.kinds);
    if (!o.figure_header) write_figure_header(o, t, family);
    files::CombinedForceGroup g;
    for (std::size_t b = 0; b < files::kCombinedComponents; ++b)
        for (const PointResult& p : r.points) g[b].push_back({p.max[b][b], p.min[b][b]});
    files::write_combined_force_group(o.figures, g);
    ++o.groups;
    if (o.checks) write_check_section_records(o, t, r);
}

// The section stresses of a service combination: for every check point and extreme the stresses
// of each row, the governing web's torsional stresses of the rows Mx, N, Qy, Mz, Md into
// CheckForceFile, and the distortion stresses of box sections.
void write_section_stresses(program::ReportWriter& w, Outputs& o, const CombinationModel& m,
                            const CombinationInputs& in, const CombinationResult& r) {
    write_stress_heading(w);
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        const CheckPointPlace& place = m.places[i];
        const SectionConstants& sec = m.sections[static_cast<std::size_t>(place.section - 1)];
        const StressPoints pts = stress_point_coordinates(sec);
        const StressPlace where{i + 1, place.element, place.end, place.section};
        for (bool maximum : {true, false}) {
            const ForceRows& rows = maximum ? r.points[i].max : r.points[i].min;
            for (int b : kCheckedComponents) {
                const CheckForceResult c =
                    check_forces(rows[static_cast<std::size_t>(b - 1)], in.dead[i][2], sec, pts, m.radii[i], m.kinds, where);
                if (o.checks) files::write_check_force_record(o.check_forces, c.record);
            }
            if (has_distortion_table(m.kinds, place.section)) {
                const float dm = maximum ? r.points[i].dm_max : r.points[i].dm_min;
                write_distortion_stresses(w, place, maximum, distortion_stresses(sec, pts, dm, where), sec.D(8) > 0);
            }
        }
    }
}

// The combination passes: the head of the report, then per group its heading, and for each
// combination its factor lines and results (the earlier highway code's ultimate group: the factor
// lines of each combination, the note, then their envelope).
void write_passes(program::ReportWriter& w, Outputs& o, const std::string& source_line, const LoadData& d,
                  const PassSettings& settings, CombinationChoice& choice, const CombinationModel& m,
                  const CombinationInputs& in) {
    write_report_head(w, source_line);
    const int passes = 3 - static_cast<int>(choice.family);
    const Edition e = settings.edition;
    for (int g = 1; g <= passes; ++g) {
        begin_pass(choice.tables, d, choice.family, e, choice.mode, g);
        write_group_heading(w, g);
        const std::vector<CombinationResult> results = combine_pass(in, d, choice.tables, settings, g);
        if (e == Edition::Earlier && g == 2) {
            for (int k : formed_combinations(choice.tables, e, g))
                write_factor_lines(w, choice.tables, d, e, choice.family, g, k);
            write_envelope_note(w);
            publish(w, o, m, choice.tables, choice.family, results.front());
            continue;
        }
        for (const CombinationResult& r : results) {
            write_factor_lines(w, choice.tables, d, e, choice.family, g, r.k);
            publish(w, o, m, choice.tables, choice.family, r);
            if (g == 1) write_section_stresses(w, o, m, in, r);
        }
    }
}

}  // namespace

const ProgramFiles& program_files() {
    return program::chain_files("varl-cmb");
}

LoadData read_load_data(const std::string& path) {
    const files::LiveLoadInputFile l = files::read_live_load_file(path);
    if (l.safety_grade < 0 || l.safety_grade > 3)
        throw RunStop{kErrorExitCode, false,
                      "LiveLoadInputFile " + path + ": the structure safety grade is " +
                          std::to_string(l.safety_grade) +
                          "; it must be 1, 2 or 3 (the 2004 code) or 0 (the earlier highway code or the railway code)"};
    LoadData d;
    d.prestress = l.prestress;
    d.itemp = l.itemp;
    d.idispt = l.idispt;
    d.iwind = l.iwind;
    d.iearth = l.iearth;
    if (l.itemp > 0) {
        d.t1 = l.st1;
        d.t2 = l.st2;
    }
    d.t3 = l.itemp == 2 ? l.rt1 : 0.0f;
    if (l.idispt > 0) d.settlements = static_cast<std::int32_t>(l.displaced.size());
    d.v = l.safety_grade;
    for (const files::LiveLoadCase& c : l.cases) d.loads.push_back({c.type, c.impact});
    return d;
}

void rewrite_combination_count(const std::string& path_pth, int count) {
    PathPth p = read_path_pth(path_pth, 4, true);
    p.run_values[1] = count;
    write_file_atomically(path_pth, path_pth_fixed_width_text(p));
}

int run_combination_module() {
    // Nothing is written or removed before the dialogs are answered: a Cancel leaves the project
    // as it was. The run is recorded in the chain's state, and the outputs downstream and its own
    // removed, once they are.
    static const ProgramFiles start_files{"varl-cmb", {}, program_files().kept};
    RunContext& ctx = start_run(start_files);
    const std::vector<std::string> in = program::require_inputs(ctx, kInputs, kMissingPlace);

    const files::CheckInputFile check = files::read_check_input_file(in[kCheckInput]);
    const SectionCounts sections = read_section_counts(in[kModel]);
    const files::StageForceHeader stage = read_stage_force_head(in[kStageForce], sections);
    const LoadData d = read_load_data(in[kLiveLoadInput]);
    // Every IEARTH that forms the seismic combinations (IEARTH > 0) needs the seismic response.
    if (d.iearth > 0) program::require_inputs(ctx, kSeismicInput, kMissingPlace);
    const std::string source_line = program::read_report_source_line(in[kInputReport]);

    const Edition e = edition_of(d.v);
    if (e == Edition::Highway2004)
        if (auto bad = first_load_outside_2004(d)) stop_outside_2004(d, *bad);

    const InputPaths paths{in[kStageForce],
                           in[kStageForceAux],
                           in[kSectionGeometry],
                           in[kSectionProperty],
                           in[kLiveExtremes],
                           in[kLiveDistortion],
                           ctx.file(files::kSeismicForceFileName),
                           in[kLiveLoadInput]};
    const CombinationModel model = read_combination_model(stage, sections, paths);
    const CombinationInputs inputs = read_combination_inputs(paths, stage.check_points.size(), d);

    CombinationChoice choice = choose_combination_contents(d, e);

    begin_run_outputs(ctx, program_files());
    program::remove_reports(ctx, program::kCombinationReportName);
    TextFile report(ctx.file(program::kCombinationReportName), OpenMode::CreateNew);
    RunFiles::finished(report.path());  // the report stays when the run stops
    Outputs out;
    out.figures.open(ctx.file(files::kCombinedForceFigureFileName), OpenMode::CreateNew);
    // The section checks' files are written in check mode only: the estimates read the figures.
    if (check.check_mode()) open_check_outputs(out, ctx);
    program::ReportWriter w(report);
    const PassSettings settings{e, choice.family, choice.mode, importance_factor(d.v)};
    write_passes(w, out, source_line, d, settings, choice, model, inputs);
    report.close();
    close_outputs(out);
    // The count the workspace lists envelope drawings by: varl-ef draws one per group written.
    rewrite_combination_count(kPathPth, out.groups);
    return 0;
}

}  // namespace varl::combination
