#include "analysis/diagrams/quantity.h"

#include <algorithm>
#include <cmath>

#include "analysis/diagrams/plan_drawing.h"
#include "analysis/files/check_files.h"
#include "analysis/files/estimate_files.h"
#include "analysis/files/group_drawing_files.h"
#include "analysis/files/stage_files.h"
#include "analysis/program/chain.h"
#include "analysis/program/program.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"

namespace varl::diagrams {
namespace {

// The text unit of the quantity drawing.
constexpr float U = 4.5f;
// A quantity drawn no farther than this from the chain draws no line (1 % of the largest).
constexpr float kValueThreshold = 4.5f;
// The largest quantity below which the drawing has no scale.
constexpr float kNoScale = 0.001f;
// The title: "钢束用量估算简图 (束)" of which the first 16 bytes are written (also for areas).
constexpr const char* kTitle = "钢束用量估算简图";
// The smallest label height, also the height before a group's first segment.
constexpr float kLabelHeight = 8.57f * U;

struct Extents {
    float xmin = 0, xmax = 0, ymin = 0;
};

float segment_length(const GroupScaling& at, int p, int q) {
    return diagrams::segment_length(at.x, at.y, p, q);
}

// The structure line, one line per segment (colour 6): the chosen groups, which widen the extents
// (starting from the first check point), and, when asked, the others, which do not.
Extents draw_structure_segments(GraphDrawing& g, const SectionGroups& s, const GroupScaling& at,
                                const GroupChoice& choice) {
    Extents e{at.x[0], at.x[0], at.y[0]};
    for (int grp = 1; grp <= s.groups(); ++grp) {
        const bool chosen = choice.chosen(grp);
        if (!chosen && !choice.unchosen) continue;
        for (int p = s.first(grp); p < s.end(grp); ++p) {
            if (chosen) {
                e.xmin = std::min(e.xmin, at.x[p]);
                e.xmax = std::max(e.xmax, at.x[p]);
                e.ymin = std::min(e.ymin, at.y[p]);
            }
            if (p + 1 < s.end(grp)) g.line(at.x[p], at.y[p], at.x[p + 1], at.y[p + 1], 6, 1);
        }
    }
    return e;
}

struct SideCall {
    float side = 1;  // +1 top (left of the chain), -1 bottom (right)
    float kv = 0, largest = 0, size = 0;
};

// draw_group_quantities for one side: q = side x Q, ordinate O = (X - s q kv, Y + c q kv).
void draw_group_quantities(GraphDrawing& g, const SectionGroups& s, const GroupScaling& at,
                           const std::vector<std::int32_t>& quantity, const GroupChoice& choice, const SideCall& call) {
    const float kv = call.kv;
    const std::int32_t justify = static_cast<std::int32_t>(1.0f - call.side);
    for (int grp : choice.groups) {
        const int first = s.first(grp), last = s.end(grp) - 1;
        if (last <= first) continue;
        float c = 1, sn = 0, theta = 90, h = kLabelHeight;
        for (int p = first; p < last; ++p) {
            const int q = p + 1;
            const float q0 = call.side * static_cast<float>(quantity[p]), q1 = call.side * static_cast<float>(quantity[q]);
            const float len = segment_length(at, p, q);
            if (len >= kShortestLine) {
                c = (at.x[q] - at.x[p]) / len;
                sn = (at.y[q] - at.y[p]) / len;
                theta = std::asin(sn) * 180.0f / kPi + 90.0f;
            }
            const float ox0 = at.x[p] - sn * q0 * kv, oy0 = at.y[p] + c * q0 * kv;
            const float ox1 = at.x[q] - sn * q1 * kv, oy1 = at.y[q] + c * q1 * kv;
            if (std::fabs(q0 * kv) > kValueThreshold || std::fabs(q1 * kv) > kValueThreshold) {
                if (len > call.size * 0.001f) g.line(ox0, oy0, ox1, oy1, 9, 1);
                g.line(at.x[p], at.y[p], ox0, oy0, 5, 3);
                if (q == last) g.line(at.x[q], at.y[q], ox1, oy1, 5, 3);
            }
            h = len >= kShortestLine ? std::min(std::max(0.15f * len, kLabelHeight), 0.85f * len) : 0.5f * h;
            if (!choice.values) continue;
            const float dx = -(3.0f * sn + 1.7f * c) * U, dy = (3.0f * c - 1.7f * sn) * U * call.side;
            const bool coincident = len < kShortestLine;
            if (!coincident || std::fabs(q1 - q0) > 0.1f * call.largest + 0.1f) {
                const float t = coincident ? 0.5f * h : 0.0f;
                g.number(ox1 + dx + t * c, oy1 + dy + t * sn, h, theta, 0.66f, quantity[q], justify, 10);
            }
            if (p == first) g.number(ox0 + dx, oy0 + dy, h, theta, 0.66f, quantity[p], justify, 10);
        }
    }
}

// The drawing's title under the chosen groups, with its underline and bar (colour 9).
void draw_quantity_title(GraphDrawing& g, float xm, float ymin, bool values) {
    const float ty = ymin - (values ? 115.0f * U : 45.0f * U);
    g.text(xm, ty, 25.0f * U, 0, 0.66f, gbk(kTitle), kLeft, 9);
    g.line(xm, ty - 4.5f * U, xm + 260.0f * U, ty - 4.5f * U, 9, 1);
    g.trace(xm, ty - 8.3f * U, xm + 260.0f * U, ty - 8.3f * U, 4.0f * U, 9, 1);
}

constexpr std::array<program::RequiredInput, 2> kInputs = {{
    {files::kCheckInputFileName, "CheckInputFile"},
    {files::kStageForceFileName, "StageForceFile"},
}};
// varl-ps's quantities, read as the output of its last run only when that run completed.
constexpr std::array<program::RequiredInput, 1> kEstimateInput = {{
    {files::kReinforcementFigureFileName, "ReinforcementFigureFile"},
}};

}  // namespace

GraphDrawing quantity_drawing(const SectionGroups& s, const GroupScaling& at,
                              const std::vector<std::array<std::int32_t, 2>>& quantities, const GroupChoice& choice) {
    GraphDrawing g;
    Extents e = draw_structure_segments(g, s, at, choice);
    std::vector<std::int32_t> top(quantities.size()), bottom(quantities.size());
    for (std::size_t p = 0; p < quantities.size(); ++p) {
        top[p] = quantities[p][0];
        bottom[p] = quantities[p][1];
    }
    float largest = 0;
    for (int grp : choice.groups)
        for (int p = s.first(grp); p < s.end(grp); ++p)
            largest = std::max({largest, static_cast<float>(top[p]), static_cast<float>(bottom[p])});
    const float kv = largest > kNoScale ? kOrdinateLength / largest : 0.0f;
    const float xm = (e.xmin + e.xmax) / 2 - 111.428596f * U;
    const int start = choice.first_point(s);
    float high = at.y[start], low = at.y[start];
    for (int grp : choice.groups)
        for (int p = s.first(grp); p < s.end(grp); ++p) {
            high = std::max(high, at.y[p] + static_cast<float>(top[p]) * kv);
            low = std::min(low, at.y[p] - static_cast<float>(bottom[p]) * kv);
        }
    e.ymin = std::min(e.ymin, low);
    const float size = std::max(std::fabs(high - low), std::fabs(e.xmax - e.xmin));
    draw_group_quantities(g, s, at, top, choice, {1, kv, largest, size});
    draw_group_quantities(g, s, at, bottom, choice, {-1, kv, largest, size});
    draw_quantity_title(g, xm, e.ymin, choice.values);
    return g;
}

int run_quantity_diagram_module() {
    program::show_u8("钢束用量图图形数据计算", {160, 90, 9, 15, 2});
    RunContext& ctx = start_run(ProgramFiles{"varl-pf", {}, {}});
    const std::vector<std::string> inputs = program::require_inputs(ctx, kInputs);
    const files::CheckInputFile head = files::read_check_input_head(inputs[0]);
    if (!head.estimate_requested()) {
        const char* text = "本计算题目没有要求进行钢筋估算";
        program::show_u8(text, {160, 126, 12, 15, 1});
        throw RunStop{kErrorExitCode, false, std::string(text) + " (CheckInputFile IFCHK = " + std::to_string(head.ifchk) + ")", text};
    }
    // varl-ps's ReinforcementFigureFile is looked for only once the data asks for an estimate.
    const std::string quantities_path = program::require_inputs(ctx, kEstimateInput)[0];
    const SectionGroups groups = read_section_groups(inputs[1]);
    const files::ReinforcementQuantities quantities =
        files::read_reinforcement_figure_file(quantities_path, groups.elements.size());
    const GroupScaling scaled = scale_check_points(groups, inputs[1]);

    // Asked before any output begins, so that a Cancel changes nothing.
    const GroupChoice choice = group_choice(run_dialog(section_group_dialog("pf", "钢筋用量示意图", groups.groups())));

    begin_run_outputs(ctx, program::chain_files("varl-pf"));
    program::remove_reports(ctx, files::kQuantityDrawingName);
    write_name_list(ctx.file(files::kQuantityNameListName), gbk(" 钢束用量示意图(文件名:PF)"));
    quantity_drawing(groups, scaled, quantities, choice)
        .save(ctx.file(files::kQuantityDrawingName), ctx.file(files::kQuantityDrawingScratchName));
    return 0;
}

}  // namespace varl::diagrams
