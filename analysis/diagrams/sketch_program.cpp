#include "analysis/diagrams/sketch_program.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "analysis/diagrams/plan_drawing.h"
#include "analysis/files/drawing_files.h"
#include "analysis/files/scratch_files.h"
#include "analysis/mechanics/plan_angles.h"
#include "analysis/program/chain.h"
#include "analysis/program/program.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/runtime/window.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"
#include "common/project_path.h"

namespace varl::diagrams {

namespace {

constexpr std::array<program::RequiredInput, 2> kInputs = {{
    {files::kSketchDataFileName, "SketchDataFile"},
    {files::kDiagramModelFileName, "DiagramModelFile"},
}};

constexpr std::array<ScrollPair, 4> kPairs = {{{"node_step", "node_step_bar"},
                                               {"element_step", "element_step_bar"},
                                               {"first", "first_bar"},
                                               {"last", "last_bar"}}};
// The range of the two step bars.
constexpr int kLargestStep = 100;
// The kind of a linearly varying load, whose ZPQ is its end value, not a position.
constexpr std::int32_t kLinearLoad = 20;

[[noreturn]] void bad(const std::string& file, const std::string& path, const std::string& what) {
    throw RunStop{kErrorExitCode, false, file + " " + path + ": " + what};
}

// Every number in `list` within 1..count, else a stop naming the file, the record and the number.
void check_numbers(std::span<const std::int32_t> list, std::size_t count, const std::string& file,
                   const std::string& path, const std::string& record, const char* what) {
    for (std::int32_t n : list)
        if (n < 1 || static_cast<std::size_t>(n) > count)
            bad(file, path,
                record + ": " + what + " " + std::to_string(n) + " outside 1.." + std::to_string(count));
}

void check_finite(std::span<const float> v, const std::string& file, const std::string& path,
                  const std::string& record) {
    for (float x : v)
        if (!std::isfinite(x)) bad(file, path, record + " holds a value that is not a finite number");
}

template <std::size_t N>
void check_finite_rows(std::span<const std::array<float, N>> rows, const std::string& file,
                       const std::string& path, const std::string& record) {
    for (const auto& r : rows) check_finite(r, file, path, record);
}

struct Inputs {
    files::SketchDataFile sketch;
    files::DiagramModelFile model;
    std::string sketch_path, model_path;
};

// Every count and number of the two files checked against the table it indexes.
void check_inputs(const Inputs& in) {
    const files::DiagramModelFile& d = in.model;
    const files::SketchDataFile& k = in.sketch;
    const std::string dm = "DiagramModelFile", sk = "SketchDataFile";
    const std::size_t npoin = d.node_z_minus_y.size(), nelem = d.end_nodes.size();
    check_finite_rows<2>(d.node_z_minus_y, dm, in.model_path, "DM2");
    for (std::size_t e = 0; e < nelem; ++e)
        check_numbers(d.end_nodes[e], npoin, dm, in.model_path, "DM3 element " + std::to_string(e + 1), "end node");
    check_numbers(d.deck_nodes, npoin, dm, in.model_path, "DM7", "deck node");
    for (std::size_t s = 0; s < d.stages.size(); ++s) {
        const std::string stage = " of stage " + std::to_string(s + 1);
        check_numbers(d.stages[s].active_nodes, npoin, dm, in.model_path, "DM8b" + stage, "node");
        check_numbers(d.stages[s].active_elements, nelem, dm, in.model_path, "DM8c" + stage, "element");
        const files::SketchStage& t = k.stages[s];
        const std::string supports = "SK9b" + stage, loads = "SK9d" + stage;  // named once for the stage
        for (const auto& [node, kind] : t.supports)
            check_numbers(std::span(&node, 1), npoin, sk, in.sketch_path, supports, "support node");
        check_numbers(t.new_elements, nelem, sk, in.sketch_path, "SK9c" + stage, "element");
        for (const files::SketchStageLoad& l : t.loads) {
            check_numbers(std::span(&l.ielem, 1), nelem, sk, in.sketch_path, loads, "loaded element");
            check_finite(std::array{l.pq, l.zpq}, sk, in.sketch_path, loads);
        }
    }
    check_finite_rows<4>(k.outline_z, sk, in.sketch_path, "SK1");
    check_finite_rows<4>(k.outline_minus_y, sk, in.sketch_path, "SK2");
    for (std::size_t t = 0; t < k.tendon_types.size(); ++t)
        check_finite_rows<4>(k.tendon_types[t], sk, in.sketch_path, "SK6 tendon type " + std::to_string(t + 1));
    check_finite_rows<4>(k.tendon_placements, sk, in.sketch_path, "SK8");
    for (std::size_t g = 0; g < k.tendon_groups.size(); ++g)
        check_numbers(std::span(&k.tendon_groups[g].istlg, 1), k.tendon_types.size(), sk, in.sketch_path,
                      "SK7 tendon placement " + std::to_string(g + 1), "tendon shape");
}

// The deck elements of the model along the deck, in the order DM9 gives their plan angles.
std::vector<std::int32_t> deck_elements_along(const files::DiagramModelFile& d) {
    std::vector<float> node_z;
    for (const auto& zy : d.node_z_minus_y) node_z.push_back(zy[0]);
    std::vector<int> ends;
    for (const auto& [i, j] : d.end_nodes) ends.insert(ends.end(), {i, j});
    const std::vector<int> deck = mechanics::deck_elements({node_z, ends, d.radii, d.deck_nodes, 0});
    return {deck.begin(), deck.end()};
}

// The model scaled so that the node cloud's larger extent is kSketchSize long.
SketchModel scaled_model(const Inputs& in) {
    const files::DiagramModelFile& d = in.model;
    const files::SketchDataFile& k = in.sketch;
    PlanModel plan;
    for (const auto& zy : d.node_z_minus_y) {
        plan.plan_x.push_back(zy[0]);
        plan.plan_y.push_back(zy[1]);
    }
    const std::optional<PlanScaling> scaling = scale_plan(plan, kSketchSize);
    if (!scaling)
        bad("DiagramModelFile", in.model_path, "all nodes lie on one point in plan; the structure has no extent to draw");
    const float f = scaling->factor;
    SketchModel m;
    m.x = scaling->points.x;
    m.y = scaling->points.y;
    m.end_nodes = d.end_nodes;
    for (float r : d.radii) m.radius.push_back(r * f);
    for (std::size_t e = 0; e < d.end_nodes.size(); ++e) {
        std::array<Point, 4> c;
        for (std::size_t j = 0; j < 4; ++j) c[j] = {k.outline_z[e][j] * f, k.outline_minus_y[e][j] * f};
        m.corners.push_back(c);
    }
    m.width = d.hmax * f;
    m.deck_nodes = d.deck_nodes;
    m.deck_elements = deck_elements_along(d);
    m.deck_angles = d.plan_angles;
    for (const auto& shape : k.tendon_types) {
        std::vector<std::array<float, 3>> points;
        for (const auto& p : shape) points.push_back({p[0] * f, p[1] * f, p[2] * f});
        m.tendon_shapes.push_back(std::move(points));
    }
    for (std::size_t t = 0; t < k.tendon_groups.size(); ++t) {
        const auto& g = k.tendon_groups[t];
        const auto& p = k.tendon_placements[t];
        m.placements.push_back({g.istlg, g.iasm, g.irmv, {p[0] * f, p[1] * f}, {p[2] * f, p[3] * f}});
    }
    m.nstage = d.nstage;
    m.scale = f;
    return m;
}

// Stage s's lists; the load positions scaled by f (a linear load's ZPQ is its end value and stays).
SketchStageData stage_data(const Inputs& in, int s, float f) {
    const files::DiagramStage& d = in.model.stages[static_cast<std::size_t>(s - 1)];
    const files::SketchStage& k = in.sketch.stages[static_cast<std::size_t>(s - 1)];
    SketchStageData out{s, d.active_nodes, d.active_elements, k.new_elements, k.supports, {}};
    for (const files::SketchStageLoad& l : k.loads) {
        const std::int32_t kind = std::abs(l.ildtp);
        out.loads.push_back({l.ielem, kind, l.pq, kind == kLinearLoad ? l.zpq : l.zpq * f});
    }
    return out;
}

std::string three_digits(int n) {
    return program::numbered_name("###", n);
}

// stru-nam.100: the title, the count of names, the sketches of the range one name a line.
void write_name_list(const RunContext& ctx, const StageRange& r) {
    TextFile list(ctx.file(files::kSketchNameListName), OpenMode::CreateNew);
    list.write_line(sketch_list_title(r));
    char count[16];
    std::snprintf(count, sizeof count, "%3d", r.last - r.first + 1);
    list.write_line(count);
    for (int s = r.first; s <= r.last; ++s)
        list.write_line(program::numbered_name(files::kSketchDrawingPattern.substr(files::kGraphFolderName.size()), s));
    list.close();
}

void show_skipped(std::vector<std::string>& skipped) {
    for (const std::string& line : skipped) ModuleWindow::instance().message(gbk(line));
    skipped.clear();
}

}  // namespace

DialogSpec sketch_dialog(int nstage) {
    DialogSpec d = cancellable_dialog("sf", "VARL----结构简图计算", kPairs);
    DialogField loads = dialog_field(DialogField::Check, "loads", "画荷载？");
    loads.checked = true;
    d.fields = {loads,
                edit_field("node_step", "每隔几个节点标一个节点号？", "1"),
                scroll_field("node_step_bar", kLargestStep, kLargestStep),
                edit_field("element_step", "每隔几个单元标一个单元号？", "1"),
                scroll_field("element_step_bar", kLargestStep, kLargestStep)};
    for (DialogField& f : stage_range_fields(nstage, "到第几阶段结束？")) d.fields.push_back(std::move(f));
    d.validate = [](const DialogValues& v) {
        const std::string error = check_whole_numbers(kPairs, v);
        return error.empty() ? check_stage_order(v) : error;
    };
    return d;
}

SketchChoice sketch_choice(const DialogValues& v, int nstage) {
    SketchChoice c;
    c.loads = v.checked("loads");
    auto step = [&](const char* id) {
        const int n = edit_number(v, id, 1);
        return n > 0 ? n : kNoStep;
    };
    c.node_step = step("node_step");
    c.element_step = step("element_step");
    c.range = clamp_stage_range(edit_number(v, "first", 1), edit_number(v, "last", nstage), nstage);
    return c;
}

std::string sketch_list_title(const StageRange& r) {
    return gbk_fit(gbk(" 结构离散图(文件名:S") + three_digits(r.first) + "~S" + three_digits(r.last) + ".bgf)", 80);
}

int run_structure_sketch_module() {
    program::show_u8("结构简图数据生成", {160, 45, 9, 15, 2});
    // The run's own files are removed only after the dialog, so that a Cancel changes nothing.
    RunContext& ctx = start_run(ProgramFiles{"varl-sf", {}, {}});
    const std::vector<std::string> paths = program::require_inputs(ctx, kInputs);
    Inputs in;
    in.sketch_path = paths[0];
    in.model_path = paths[1];
    in.model = files::read_diagram_file(in.model_path);
    const int nstage = in.model.nstage;
    in.sketch = files::read_sketch_file(
        in.sketch_path, {static_cast<std::int32_t>(in.model.end_nodes.size()), nstage});
    if (nstage < 1) bad("DiagramModelFile", in.model_path, "the model has no construction stage to draw");
    check_inputs(in);
    const SketchModel model = scaled_model(in);

    const SketchChoice choice = sketch_choice(run_dialog(sketch_dialog(nstage)), nstage);
    begin_run_outputs(ctx, program::chain_files("varl-sf"));
    program::remove_reports(ctx, files::kSketchDrawingPattern);
    FolderNames graph(ctx.file(files::kGraphFolderName));  // listed once its older sketches are gone
    write_name_list(ctx, choice.range);

    const SketchOptions options{choice.node_step, choice.element_step, choice.loads ? kSketchLoadScale : 0.0f};
    const std::string scratch = ctx.file(files::kSketchScratchName);
    std::vector<std::string> skipped;
    GraphDrawing drawing;
    draw_bevel_panel(24, 117, 524, 140);
    for (int s = 1; s <= choice.range.last; ++s) {
        static const std::string operation = gbk("运营阶段:"), construction = gbk("施工阶段:");
        show_status_text((s == nstage ? operation : construction) + three_columns(s), 12, 200, 90, 6, 15, 1);
        if (s >= choice.range.first) {
            const SketchStageData stage = stage_data(in, s, model.scale);
            if (s == nstage && model.deck_elements.size() > model.deck_angles.size())
                bad("DiagramModelFile", in.model_path,
                    "DM9 holds the plan angles of " + std::to_string(model.deck_angles.size()) +
                        " deck elements, the model has " + std::to_string(model.deck_elements.size()));
            drawing.clear();
            draw_stage_sketch(drawing, model, stage, options, skipped);
            drawing.save(graph.path(program::numbered_name(files::in_graph_folder(files::kSketchDrawingPattern), s)),
                         scratch);
            show_skipped(skipped);
        }
        draw_progress_bar(s, choice.range.last, 24, 117, 524, 140);
    }
    return 0;
}

}  // namespace varl::diagrams
