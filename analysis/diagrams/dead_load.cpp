#include "analysis/diagrams/dead_load.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/files/codec_support.h"
#include "analysis/files/drawing_files.h"
#include "analysis/files/scratch_files.h"
#include "analysis/files/stage_files.h"
#include "analysis/program/chain.h"
#include "analysis/program/program.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"
#include "common/project_path.h"

namespace varl::diagrams {

namespace {

// The stage drawings, in the order the name list gives them.
constexpr std::array<std::string_view, 3> kStagePatterns = {
    files::kDisplacementDrawingPattern, files::kForceDrawingPattern, files::kStressDrawingPattern};
constexpr std::array<std::string_view, 2> kEnvelopes = {files::kForceEnvelopeDrawingName,
                                                        files::kStressEnvelopeDrawingName};

constexpr std::array<program::RequiredInput, 3> kInputs = {{
    {files::kDiagramElementListFileName, "DiagramElementListFile"},
    {files::kDiagramModelFileName, "DiagramModelFile"},
    {files::kStageFigureFileName, "StageFigureFile"},
}};

// The layer titles (per stage, envelope) of the force drawings, component k = 1..7, and of the
// stress drawings, edge k = 1 (upper), 2 (lower).
struct LayerTitles {
    const char* stage;
    const char* envelope;
};
constexpr std::array<LayerTitles, 7> kForceTitles = {{
    {"轴力图 Nz (kN)", "轴力包络图N (kN)"},
    {"横向剪力图 Qx (kN)", "横向剪力包络图Qx (kN) "},
    {"横向弯矩图 My (kN-M)", "横向弯矩包络图My(kN-M)"},
    {"竖向剪力图 Qy (kN)", "竖向剪力包络图Qy (kN) "},
    {"竖向弯矩图 Mx (kN-M)", "竖向弯矩包络图Mx(kN-M)"},
    {"扭矩图 Tz (kN-M)", "扭矩包络图Mz(kN-M)"},
    {"畸矩图 Md (kN-M)", "畸矩包络图Md(kN-M)"},
}};
constexpr std::array<LayerTitles, 2> kStressTitles = {{
    {"截面上缘应力图(MPa)", "上缘应力包络图(MPa)"},
    {"截面下缘应力图(MPa)", "下缘应力包络图(MPa)"},
}};
constexpr std::size_t kForceTitleWidth = 22, kStressTitleWidth = 31, kStageTitleWidth = 34;
// The two bending moments (My, Mx) are drawn on the tension side.
bool bending_component(int k) {
    return k == 3 || k == 5;
}

constexpr int kForceComponents = 7, kEdges = 2;
// kN/m2 to MPa.
constexpr float kStressUnit = 0.001f;

// The stage drawing of `pattern` for a stage, e.g. "DF007.bgf".
std::string stage_drawing_name(std::string_view pattern, int stage) {
    return program::numbered_name(files::in_graph_folder(pattern), stage);
}

const std::string& prestress_note(bool with_prestress) {
    static const std::string with = gbk_fit(gbk("包括预应力初内力"), 18);
    static const std::string without = gbk_fit(gbk("不包括预应力初内力"), 18);
    return with_prestress ? with : without;
}

[[noreturn]] void model_error(const std::string& path, const std::string& what) {
    throw RunStop{kErrorExitCode, false, "DiagramModelFile " + path + ": " + what};
}

// Every node and element number of DiagramModelFile and DiagramElementListFile checked against
// its table, and the model in plan: node x = Z (DM2), y = -YR (DM4).
PlanModel checked_plan_model(const files::DiagramModelFile& d, const files::DiagramElementList& chosen,
                             const std::string& model_path, const std::string& list_path) {
    PlanModel m;
    const auto npoin = static_cast<std::int32_t>(d.node_z_minus_y.size());
    const auto nelem = static_cast<std::int32_t>(d.end_nodes.size());
    for (const auto& zy : d.node_z_minus_y) m.plan_x.push_back(zy[0]);
    m.plan_y = d.minus_yr;
    for (std::size_t n = 0; n < m.plan_x.size(); ++n)
        if (!std::isfinite(m.plan_x[n]) || !std::isfinite(m.plan_y[n]))
            model_error(model_path,
                        "the coordinates of node " + std::to_string(n + 1) + " are not finite numbers");
    for (std::size_t e = 0; e < d.end_nodes.size(); ++e)
        for (std::int32_t n : d.end_nodes[e])
            if (n < 1 || n > npoin)
                model_error(model_path, "DM3: element " + std::to_string(e + 1) + " has the end node " +
                                            std::to_string(n) + ", outside 1.." + std::to_string(npoin));
    m.end_nodes = d.end_nodes;
    for (std::size_t s = 0; s < d.stages.size(); ++s) {
        const std::string stage = "stage " + std::to_string(s + 1);
        for (std::int32_t n : d.stages[s].active_nodes)
            if (n < 1 || n > npoin)
                model_error(model_path, "DM8b of " + stage + ": node " + std::to_string(n) + " outside 1.." +
                                            std::to_string(npoin));
        for (std::int32_t e : d.stages[s].active_elements)
            if (e < 1 || e > nelem)
                model_error(model_path, "DM8c of " + stage + ": element " + std::to_string(e) +
                                            " outside 1.." + std::to_string(nelem));
        const std::vector<std::int32_t> zero = zero_length_elements(m, d.stages[s].active_elements);
        if (!zero.empty())
            model_error(model_path,
                        "element " + std::to_string(zero.front()) + " of " + stage +
                            " has both ends on one point in plan; no diagram can be drawn along it");
    }
    for (std::int32_t e : chosen.elements)
        if (e < 1 || e > nelem)
            throw RunStop{kErrorExitCode, false,
                          "DiagramElementListFile " + list_path + ": element " + std::to_string(e) +
                              " outside 1.." + std::to_string(nelem)};
    return m;
}

// Label mode 2: the chosen elements and their end nodes.
void choose(LayerSettings& s, const PlanModel& m, const files::DiagramElementList& chosen) {
    s.chosen_elements.assign(m.end_nodes.size() + 1, false);
    s.chosen_nodes.assign(m.plan_x.size() + 1, false);
    for (std::int32_t e : chosen.elements) {
        s.chosen_elements[static_cast<std::size_t>(e)] = true;
        for (std::int32_t n : m.end_nodes[static_cast<std::size_t>(e - 1)])
            s.chosen_nodes[static_cast<std::size_t>(n)] = true;
    }
}

// Component k (1..7) of a force set into `v`: per element its value at end i and at end j.
void force_component(const std::vector<std::array<float, 14>>& set, int k, EndValues& v) {
    v.resize(set.size());
    for (std::size_t e = 0; e < set.size(); ++e)
        v[e] = {set[e][static_cast<std::size_t>(k - 1)], set[e][static_cast<std::size_t>(k + 6)]};
}

// Edge k (1 upper, 2 lower) of the stresses into `v`, in MPa.
void stress_edge(const std::vector<std::array<float, 4>>& stresses, int k, EndValues& v) {
    v.resize(stresses.size());
    for (std::size_t e = 0; e < stresses.size(); ++e)
        v[e] = {stresses[e][static_cast<std::size_t>(k - 1)] * kStressUnit,
                stresses[e][static_cast<std::size_t>(k + 1)] * kStressUnit};
}

// Removes the stage drawings, DE.bgf and SE.BGF of older runs (any letter case).
void sweep_older_drawings(const RunContext& ctx) {
    for (std::string_view pattern : kStagePatterns) program::remove_reports(ctx, pattern);
    for (std::string_view name : kEnvelopes) program::remove_reports(ctx, name);
}

// dead-nam.100: the three stage drawings of every drawn stage, one 9-character name a line.
void write_name_list(const RunContext& ctx, const StageRange& r) {
    TextFile list(ctx.file(files::kDeadLoadNameListName), OpenMode::CreateNew);
    for (int s = r.first; s <= r.last; ++s)
        for (std::string_view pattern : kStagePatterns) list.write_line(stage_drawing_name(pattern, s));
    list.close();
}

// What the stage loop keeps from one stage to the next.
struct Run {
    Run(const PlanModel& m, PlanScaling s) : model(m), scaling(std::move(s)), order(drawing_order(m)) {}
    const PlanModel& model;
    PlanScaling scaling;
    std::vector<int> order;  // the model's drawing_order, for every stage's plan
    LayerSettings settings;
    DeadLoadOptions options;
    std::array<Envelope, kForceComponents> forces;
    std::array<Envelope, kEdges> stresses;
    std::string scratch;  // where each drawing is written before it is renamed into GRAPH
    GraphDrawing drawing;  // every drawing in turn, encoded in the one buffer
    DrawingPoints stacked;  // the node positions of the layer being drawn
    EndValues values;       // the values of the layer being drawn
    const files::DiagramStage* planned = nullptr;  // the stage whose elements `plan` holds
    ElementPlan plan;
    std::optional<FolderNames> graph;  // GRAPH, listed once its older drawings are gone
};

// A layer of a stacked drawing: draws component or edge k and returns its height.
using LayerDrawer = std::function<float(GraphDrawing& g, const LayerGeometry& geo, int k)>;

constexpr std::array<int, kForceComponents> kForceOrder = {1, 2, 3, 4, 5, 6, 7};
// The stress drawings stack the lower edge first.
constexpr std::array<int, kEdges> kEdgeOrder = {2, 1};

// A drawing of layers stacked bottom to top, written whole to `path`: each layer drawn on the
// plan's positions moved up by the plan gap plus the height of every layer below it, between
// layer marks when `marks` is set.
void stacked_drawing(Run& run, const files::DiagramStage& lists, std::span<const int> order, bool marks,
                     const LayerDrawer& layer, const std::string& path) {
    GraphDrawing& g = run.drawing;
    g.clear();
    if (run.planned != &lists) {
        run.plan = plan_elements(run.model, run.order, lists.active_elements);
        run.planned = &lists;
    }
    DrawingPoints& at = run.stacked;
    at = run.scaling.points;
    const LayerGeometry geo{run.model, at, lists.active_elements, lists.active_nodes, &run.plan};
    for (int k : order) {
        if (marks) g.layer_begin();
        const float height = layer(g, geo, k);
        if (marks) g.layer_end();
        shift_points(at.x, at.y, static_cast<int>(at.y.size()), 0, run.scaling.gap + height);
    }
    g.save(path, run.scratch);
}

std::string stage_drawing_path(Run& run, std::string_view pattern, int stage) {
    return run.graph->path(stage_drawing_name(pattern, stage));
}

// The layer titles in GBK, cut and padded to their widths, converted once for the run.
struct GbkTitles {
    std::array<std::string, kForceComponents> force_stage, force_envelope;
    std::array<std::string, kEdges> stress_stage, stress_envelope;
};

const GbkTitles& gbk_titles() {
    static const GbkTitles titles = [] {
        GbkTitles t;
        for (std::size_t k = 0; k < kForceTitles.size(); ++k) {
            t.force_stage[k] = gbk_fit(gbk(kForceTitles[k].stage), kForceTitleWidth);
            t.force_envelope[k] = gbk_fit(gbk(kForceTitles[k].envelope), kForceTitleWidth);
        }
        for (std::size_t k = 0; k < kStressTitles.size(); ++k) {
            t.stress_stage[k] = gbk_fit(gbk(kStressTitles[k].stage), kStressTitleWidth);
            t.stress_envelope[k] = gbk_fit(gbk(kStressTitles[k].envelope), kForceTitleWidth);
        }
        return t;
    }();
    return titles;
}

// Component or edge k (1-based) of a title list.
template <std::size_t N>
const std::string& title_of(const std::array<std::string, N>& titles, int k) {
    return titles[static_cast<std::size_t>(k - 1)];
}

// The three drawings of stage s, and its values taken into the envelopes.
void draw_stage(Run& run, const files::StageFigureSet& f, const files::DiagramStage& lists, int s) {
    const std::vector<std::array<float, 14>>& set =
        run.options.prestress ? f.with_prestress : f.without_prestress;
    const std::array<int, 1> one = {1};
    stacked_drawing(
        run, lists, one, true,
        [&](GraphDrawing& g, const LayerGeometry& geo, int) {
            run.settings.centre_x =
                draw_displacement_layer(g, geo, f.nodes, run.options.displacement_choice, s, run.settings);
            return 0.0f;
        },
        stage_drawing_path(run, files::kDisplacementDrawingPattern, s));
    stacked_drawing(
        run, lists, kForceOrder, true,
        [&](GraphDrawing& g, const LayerGeometry& geo, int k) {
            EndValues& v = run.values;
            force_component(set, k, v);
            run.forces[static_cast<std::size_t>(k - 1)].take(v, s);
            const std::string& title = title_of(gbk_titles().force_stage, k);
            return draw_stage_layer(g, geo, v, bending_component(k), stage_title(s, title, kStageTitleWidth),
                                    k == kForceComponents ? prestress_note(run.options.prestress) : "",
                                    run.settings);
        },
        stage_drawing_path(run, files::kForceDrawingPattern, s));
    stacked_drawing(
        run, lists, kEdgeOrder, true,
        [&](GraphDrawing& g, const LayerGeometry& geo, int k) {
            EndValues& v = run.values;
            stress_edge(f.fibre_stresses, k, v);
            run.stresses[static_cast<std::size_t>(k - 1)].take(v, s);
            const std::string& title = title_of(gbk_titles().stress_stage, k);
            return draw_stage_layer(g, geo, v, false, stage_title(s, title, kStageTitleWidth),
                                    k == 1 ? prestress_note(true) : "", run.settings);
        },
        stage_drawing_path(run, files::kStressDrawingPattern, s));
}

// DE.bgf (seven layers) and SE.BGF (no layer marks), over the last stage's structure.
void draw_envelopes(Run& run, const RunContext& ctx, const files::DiagramStage& last) {
    stacked_drawing(
        run, last, kForceOrder, true,
        [&](GraphDrawing& g, const LayerGeometry& geo, int k) {
            return draw_envelope_layer(
                g, geo, run.forces[static_cast<std::size_t>(k - 1)], bending_component(k),
                title_of(gbk_titles().force_envelope, k),
                k == kForceComponents ? prestress_note(run.options.prestress) : "", run.settings);
        },
        ctx.file(files::kForceEnvelopeDrawingName));
    stacked_drawing(
        run, last, kEdgeOrder, false,
        [&](GraphDrawing& g, const LayerGeometry& geo, int k) {
            return draw_envelope_layer(g, geo, run.stresses[static_cast<std::size_t>(k - 1)], false,
                                       title_of(gbk_titles().stress_envelope, k),
                                       k == 1 ? prestress_note(true) : "", run.settings);
        },
        ctx.file(files::kStressEnvelopeDrawingName));
}

// The dialog's edit and scroll pairs.
constexpr std::array<ScrollPair, 3> kPairs = {
    {{"first", "first_bar"}, {"last", "last_bar"}, {"scale", "scale_bar"}}};
constexpr int kLargestPercent = 500;

// The edits must hold whole numbers, the scale 1 to 500.
std::string check_fields(const DialogValues& v) {
    std::string error = check_whole_numbers(kPairs, v);
    if (error.empty()) error = check_stage_order(v);
    if (!error.empty()) return error;
    const DialogField& f = v.field("scale");
    const int n = edit_number(v, "scale", 0);
    if (n < 1 || n > kLargestPercent)
        return field_wants(f, "1到" + std::to_string(kLargestPercent) + "之间的整数");
    return {};
}

}  // namespace

DialogSpec dead_load_dialog(int nstage) {
    DialogSpec d = cancellable_dialog("df", "内力图位移图选项", kPairs);
    DialogField label = dialog_field(DialogField::Choice, "label", "标示");
    label.options = {gbk("标全部数值"), gbk("标指定单元数值"), gbk("不标数值")};
    DialogField displacement = dialog_field(DialogField::Choice, "displacement", "位移");
    displacement.options = {gbk("标水平位移"), gbk("标竖向位移"), gbk("标以上两者中较大者")};
    displacement.chosen = 2;
    d.fields = {label, displacement, dialog_field(DialogField::Check, "prestress", "包括预应力初内力？")};
    for (DialogField& f : stage_range_fields(nstage, "到第几阶段为止？")) d.fields.push_back(std::move(f));
    d.fields.push_back(edit_field("scale", "比例（%）", "100"));
    d.fields.push_back(scroll_field("scale_bar", kLargestPercent, kLargestPercent + 1 - 100));
    d.validate = check_fields;
    return d;
}

DeadLoadOptions dead_load_options(const DialogValues& v) {
    DeadLoadOptions o;
    o.labels = static_cast<LabelMode>(v.chosen("label") + 1);
    o.displacement_choice = v.chosen("displacement") + 1;
    o.prestress = v.checked("prestress");
    o.first = edit_number(v, "first", 1);
    o.last = edit_number(v, "last", 1);
    o.percent = edit_number(v, "scale", 100);
    return o;
}

int run_dead_load_diagram_module() {
    program::show_u8("内力图位移图数据生成", {160, 54, 9, 15, 2});
    // The run's own files are removed only after the dialog, so that a Cancel changes nothing.
    RunContext& ctx = start_run(ProgramFiles{"varl-df", {}, {}});
    const std::vector<std::string> inputs = program::require_inputs(ctx, kInputs);
    const files::DiagramElementList chosen = files::read_diagram_element_list_file(inputs[0]);
    const files::DiagramModelFile model_file = files::read_diagram_file(inputs[1]);
    const PlanModel model = checked_plan_model(model_file, chosen, inputs[1], inputs[0]);
    const int nstage = model_file.nstage;
    if (nstage < 1) model_error(inputs[1], "the model has no construction stage to draw");
    std::optional<PlanScaling> scaling = scale_plan(model);
    if (!scaling)
        model_error(inputs[1], "all nodes lie on one point in plan; the structure has no extent to draw");

    Run run(model, *scaling);
    run.options = dead_load_options(run_dialog(dead_load_dialog(nstage)));
    run.scratch = ctx.file(files::kDrawingScratchName);
    const StageRange range = clamp_stage_range(run.options.first, run.options.last, nstage);
    run.settings.scale = kOrdinateLength * static_cast<float>(run.options.percent) / 100.0f;
    run.settings.labels = run.options.labels;
    choose(run.settings, model, chosen);

    begin_run_outputs(ctx, program::chain_files("varl-df"));
    sweep_older_drawings(ctx);
    run.graph.emplace(ctx.file(files::kGraphFolderName));
    write_name_list(ctx, range);

    const files::StageFigureCounts counts{static_cast<std::int32_t>(model.plan_x.size()),
                                          static_cast<std::int32_t>(model.end_nodes.size()), nstage};
    files::StageFigureReader figures(inputs[2], counts);
    files::StageFigureSet f;
    draw_bevel_panel(24, 109, 524, 133);
    for (int s = 1; s <= range.last; ++s) {
        static const std::string operation = gbk("运营阶段:"), construction = gbk("施工阶段:");
        if (s >= range.first)
            show_status_text((s == nstage ? operation : construction) + three_columns(s), 12, 160, 90, 6, 15, 1);
        // The reader holds every value within its file's range (finite).
        figures.next(f);
        if (s < range.first) continue;
        draw_stage(run, f, model_file.stages[static_cast<std::size_t>(s - 1)], s);
        draw_progress_bar(s, range.last, 24, 109, 524, 133);
    }
    draw_envelopes(run, ctx, model_file.stages[static_cast<std::size_t>(range.last - 1)]);
    return 0;
}

}  // namespace varl::diagrams
