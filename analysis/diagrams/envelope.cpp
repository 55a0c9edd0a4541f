#include "analysis/diagrams/envelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/diagrams/plan_drawing.h"
#include "analysis/files/combination_files.h"
#include "analysis/files/group_drawing_files.h"
#include "analysis/files/stage_files.h"
#include "analysis/program/chain.h"
#include "analysis/program/program.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"

namespace varl::diagrams {
namespace {

constexpr float G = kTextUnit;
constexpr int kComponents = 7;
// The file record (1-based: Mx, N, Qy, Qx, My, Mz, Md) drawn as component k = 1..7.
constexpr std::array<int, kComponents> kRecordOf = {2, 3, 1, 4, 5, 6, 7};
// The bending moment Mx, whose ordinates and value sides are mirrored.
constexpr int kMirroredRecord = 1;
constexpr std::array<const char*, kComponents> kComponentTitles = {
    "结构轴力包络图N(kN)",        "结构竖向剪力包络图Qy(kN)", "结构竖向弯矩包络图Mx(kN-M)",
    "结构横向剪力包络图Qx(kN)",   "结构横向弯矩包络图My(kN-M)", "结构扭矩包络图Mz(kN-M)",
    "结构畸矩包络图Md(kN-M)"};
constexpr std::size_t kComponentTitleBytes = 26;
// An ordinate drawn no farther than this from the structure line draws no envelope line (1 % of
// the largest ordinate).
constexpr float kValueThreshold = 4.5f;
// Values below this magnitude are drawn and written as 0.
constexpr float kSmallValue = 0.5f;
// The slope of a segment too short to have one, so that it never continues a straight run.
constexpr float kNoSine = 1e20f;
// The largest value magnitude below which a component has no scale.
constexpr float kNoScale = 0.001f;

// The page positions of the check points, moved up layer by layer.
struct Page {
    std::vector<float> x, y;
};

float segment_length(const Page& at, int p, int q) {
    return diagrams::segment_length(at.x, at.y, p, q);
}

// The sine dy / length of the segment p -> p + 1, or kNoSine when it is shorter than kShortestLine.
float segment_sine(const Page& at, int p) {
    const float len = segment_length(at, p, p + 1);
    return len < kShortestLine ? kNoSine : (at.y[p + 1] - at.y[p]) / len;
}

struct Extents {
    float xmin = 0, xmax = 0, ymin = 0;
    void widen(float x, float y) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
    }
};

// The structure line of the chosen groups (and of the others when they are drawn too): per group
// a polyline of the check points whose collinear runs (sines within 0.001) are one line, colour 6.
// Every point drawn widens the extents, which start from the first check point.
Extents draw_structure_polyline(GraphDrawing& g, const SectionGroups& s, const Page& at, const GroupChoice& choice) {
    Extents e{at.x[0], at.x[0], at.y[0]};
    for (int grp = 1; grp <= s.groups(); ++grp) {
        if (!choice.unchosen && !choice.chosen(grp)) continue;
        const int first = s.first(grp), last = s.end(grp) - 1;
        for (int p = first; p <= last; ++p) e.widen(at.x[p], at.y[p]);
        if (last <= first) continue;
        int anchor = first;
        float reference = segment_sine(at, first);
        if (reference == kNoSine) reference = 0;
        for (int p = first; p < last; ++p) {
            const float sine = segment_sine(at, p);
            if (std::fabs(sine - reference) > 0.001f) {
                g.line(at.x[anchor], at.y[anchor], at.x[p], at.y[p], 6, 1);
                anchor = p;
                reference = sine;
            }
            if (p == last - 1) g.line(at.x[anchor], at.y[anchor], at.x[last], at.y[last], 6, 1);
        }
    }
    return e;
}

// One envelope of a component (the maxima or the minima) over the chosen groups.
struct EnvelopeCall {
    bool minima = false;
    float side = 1;  // sigma: +1 maxima, -1 minima, both negated for the mirrored record
    float kv = 0, mv = 0, size = 0;
};

// A value beside its ordinate point q: the real (2 decimals), the element number of the check
// point on a label and the end letter, turned with the segment (angle theta degrees).
void write_value(GraphDrawing& g, float x, float y, float hv, float theta, float value, std::int32_t element,
                 std::int32_t end_flag, float side) {
    const float t = 0.1f * hv;
    const float radians = theta * kPi / 180.0f;
    const float ct = std::cos(radians), st = std::sin(radians);
    const std::int32_t justify = static_cast<std::int32_t>(1.0f - side);
    g.real(x, y, hv, theta, 0.66f, value, 2, justify, 10);
    g.label(x - t * ct, y - t * st, t, element, theta, 5);
    g.text(x + t * st, y - 0.5f * t * ct, t, theta, 0.66f, end_flag == 0 ? "i" : "j", kCentre, 6);
}

// draw_group_envelope: v1 the values drawn (those below kSmallValue in magnitude are set to 0 in
// place), v2 the other envelope. Ordinate point O(q) = (X - s v kv, Y + c v kv), on the left
// normal of the segment (c, s).
void draw_group_envelope(GraphDrawing& g, const SectionGroups& s, const Page& at, std::vector<float>& v1,
                         const std::vector<float>& v2, const GroupChoice& choice, const EnvelopeCall& call) {
    for (float& v : v1)
        if (std::fabs(v) < kSmallValue) v = 0;
    const float kv = call.kv;
    for (int grp : choice.groups) {
        const int first = s.first(grp), last = s.end(grp) - 1;
        if (last <= first) continue;
        float c = 1, sn = 0, theta = 90;
        for (int p = first; p < last; ++p) {
            const int q = p + 1;
            const float len = segment_length(at, p, q);
            if (len >= kShortestLine) {
                c = (at.x[q] - at.x[p]) / len;
                sn = (at.y[q] - at.y[p]) / len;
                theta = std::asin(sn) * 180.0f / kPi + 90.0f;
            }
            const float ox0 = at.x[p] - sn * v1[p] * kv, oy0 = at.y[p] + c * v1[p] * kv;
            const float ox1 = at.x[q] - sn * v1[q] * kv, oy1 = at.y[q] + c * v1[q] * kv;
            const bool drawn = std::fabs(v1[p] * kv) > kValueThreshold || std::fabs(v1[q] * kv) > kValueThreshold;
            if (len > call.size * 0.001f && drawn) g.line(ox0, oy0, ox1, oy1, 9, 1);
            if (q == last && std::fabs(v1[q] * kv) > kValueThreshold) g.line(at.x[q], at.y[q], ox1, oy1, 5, 3);
            if (call.minima) {
                const float qx = at.x[p] - sn * v2[p] * kv, qy = at.y[p] + c * v2[p] * kv;
                float ax = qx, ay = qy, bx = ox0, by = oy0;
                if (v1[p] * v2[p] > 0) {
                    ax = at.x[p];
                    ay = at.y[p];
                    const bool own = std::fabs(v1[p]) >= std::fabs(v2[p]);
                    bx = own ? ox0 : qx;
                    by = own ? oy0 : qy;
                }
                if (std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay)) > kValueThreshold)
                    g.line(ax, ay, bx, by, 5, 3);
            }
            if (!choice.values) continue;
            const float hv = std::clamp(0.49f * len, 5.0f * G, 10.0f * G);
            const float dx = -(sn + c) * G, dy = (c - sn) * G * call.side;
            const bool coincident = len < call.size * 0.001f;
            const bool repeated = coincident && std::fabs(v1[q] - v1[p]) <= 0.1f + 0.1f * call.mv &&
                                  std::fabs(v1[q]) >= std::fabs(v1[p]);
            if (!repeated) {
                const float t = coincident ? 0.1f * hv : 0.0f;
                write_value(g, ox1 + dx + t * c, oy1 + dy + t * sn, hv, theta, v1[q], s.elements[q][0],
                            s.elements[q][1], call.side);
            }
            if (p == first)
                write_value(g, ox0 + dx, oy0 + dy, hv, theta, v1[p], s.elements[p][0], s.elements[p][1], call.side);
        }
    }
}

// draw_component_envelope: component k (1..7) from `record` (its (maximum, minimum) pairs);
// returns the rise z of the diagram.
float draw_component_envelope(GraphDrawing& g, const SectionGroups& s, const Page& at,
                              const std::vector<std::array<float, 2>>& record, int k, const GroupChoice& choice) {
    const int rec = kRecordOf[static_cast<std::size_t>(k - 1)];
    const Extents structure = draw_structure_polyline(g, s, at, choice);
    std::vector<float> vmax(record.size()), vmin(record.size());
    for (std::size_t p = 0; p < record.size(); ++p) {
        vmax[p] = record[p][0];
        vmin[p] = record[p][1];
    }
    float hi = -std::numeric_limits<float>::max(), lo = std::numeric_limits<float>::max();
    bool any = false;
    for (int grp : choice.groups)
        for (int p = s.first(grp); p < s.end(grp); ++p) {
            hi = std::max(hi, vmax[p]);
            lo = std::min(lo, vmin[p]);
            any = true;
        }
    const float mv = any ? std::max(std::fabs(hi), std::fabs(lo)) : 0.0f;
    float kv = mv > kNoScale ? kOrdinateLength / mv : 0.0f;
    if (rec == kMirroredRecord) kv = -kv;
    const float xm = (structure.xmin + structure.xmax) / 2 - 195.0f * G;

    const int start = choice.first_point(s);
    float top = at.y[start], low = at.y[start], z = 0;
    for (int grp : choice.groups)
        for (int p = s.first(grp); p < s.end(grp); ++p) {
            const float up = at.y[p] + vmax[p] * kv;
            if (up > top) {
                top = up;
                z = vmax[p] * kv;
            }
            low = std::min(low, at.y[p] + vmin[p] * kv);
        }
    const float ymin = std::min(structure.ymin, low);
    const float size = std::max(std::fabs(top - low), std::fabs(structure.xmax - structure.xmin));

    const float mirror = rec == kMirroredRecord ? -1.0f : 1.0f;
    draw_group_envelope(g, s, at, vmax, vmin, choice, {false, mirror, kv, mv, size});
    draw_group_envelope(g, s, at, vmin, vmax, choice, {true, -mirror, kv, mv, size});

    float ty = ymin - (choice.values ? 200.0f * G : 80.0f * G);
    if (k == 1) ty -= 100.0f * G;
    const float h = 45.0f * G, xt = xm - 8.58f * h, xe = xm + 6.6f * h;
    g.text(xt, ty, h, 0, 0.66f, gbk_fit(gbk(kComponentTitles[static_cast<std::size_t>(k - 1)]), kComponentTitleBytes),
           kLeft, 9);
    g.line(xt, ty - 8.0f * G, xe, ty - 8.0f * G, 9, 1);
    g.trace(xt, ty - 15.0f * G, xe, ty - 15.0f * G, 4.0f * G, 9, 1);
    return std::fabs(z);
}

constexpr std::array<const char*, 5> kHighwayNames = {"组合 I ", "组合II ", "组合III", "组合VI ", "       "};
constexpr std::array<const char*, 5> kRailwayNames = {"主力   ", "主+附  ", "       ", "主+地震", "       "};

constexpr std::array<program::RequiredInput, 2> kInputs = {{
    {files::kStageForceFileName, "StageForceFile"},
    {files::kCombinedForceFigureFileName, "CombinedForceFigureFile"},
}};

}  // namespace

std::string combination_title(int family, int id) {
    const std::size_t k = static_cast<std::size_t>(id - 1);
    if (family == 2) return gbk_fit(gbk("铁路荷载组合"), 16) + gbk(kRailwayNames[k]);
    return gbk(id == files::kUltimateResultsId ? "承载能力极限状态" : "正常使用极限状态") + gbk(kHighwayNames[k]);
}

GraphDrawing envelope_drawing(const SectionGroups& s, const GroupScaling& scaled, const EnvelopeRecords& records,
                              const GroupChoice& choice, const std::string& title) {
    GraphDrawing g;
    Page at{scaled.x, scaled.y};
    const float pitch = scaled.height + kOrdinateLength + 300.0f * G;
    const int n = static_cast<int>(at.x.size());
    float z = 0;
    for (int k = 1; k <= kComponents; ++k) {
        g.layer_begin();
        z = draw_component_envelope(g, s, at, records[static_cast<std::size_t>(kRecordOf[k - 1] - 1)], k, choice);
        shift_points(at.x, at.y, n, 0, pitch + z);
        g.layer_end();
    }
    const auto [xlo, xhi] = std::minmax_element(at.x.begin(), at.x.end());
    const float ylo = *std::min_element(at.y.begin(), at.y.end());
    g.text((*xlo + *xhi) / 2, ylo - z - 50.0f * G, 50.0f * G, 0, 0.66f, title, kCentre, 5);
    return g;
}

std::string envelope_name_line(int n) {
    return gbk(" 内力包络图 (文件名: EF001~" + program::numbered_name("EF###", n) + ")");
}

int run_envelope_diagram_module() {
    program::show_u8("包络图图形数据计算", {160, 90, 9, 15, 2});
    // The run's own files are removed only after the dialog, so that a Cancel changes nothing.
    RunContext& ctx = start_run(ProgramFiles{"varl-ef", {}, {}});
    const std::vector<std::string> inputs = program::require_inputs(ctx, kInputs);
    const std::string& figures_path = inputs[1];
    const SectionGroups groups = read_section_groups(inputs[0]);
    const files::CombinedForceFigureFile figures =
        files::read_combined_force_figure_file(figures_path, groups.elements.size());
    const GroupScaling scaled = scale_check_points(groups, inputs[0]);

    const GroupChoice choice = group_choice(run_dialog(section_group_dialog("ef", "VARL----包络图计算", groups.groups())));

    begin_run_outputs(ctx, program::chain_files("varl-ef"));
    program::remove_reports(ctx, files::kEnvelopeDrawingPattern);
    const int n = static_cast<int>(figures.groups.size());
    write_name_list(ctx.file(files::kEnvelopeNameListName), envelope_name_line(n));
    const std::string scratch = ctx.file(files::kEnvelopeDrawingScratchName);
    for (int j = 1; j <= n; ++j) {
        // Groups beyond the header's ids (the ultimate ones after the service combinations) take
        // the header's last id.
        const std::size_t at = std::min(static_cast<std::size_t>(j - 1), figures.ids.size() - 1);
        const std::string title = combination_title(figures.family, figures.ids[at]);
        const GraphDrawing g = envelope_drawing(groups, scaled, figures.groups[static_cast<std::size_t>(j - 1)], choice, title);
        g.save(ctx.file(program::numbered_name(files::kEnvelopeDrawingPattern, j)), scratch);
    }
    return 0;
}

}  // namespace varl::diagrams
