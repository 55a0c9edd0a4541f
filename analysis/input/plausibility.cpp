// The plausibility checks of varl-in (plausibility.h): values of the right kind that no quantity
// of the described bridge can have, named by the data file's line.
#include "analysis/input/plausibility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "analysis/files/model_file.h"
#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/input/model_file.h"
#include "analysis/input/run_state.h"
#include "analysis/input/table_reader.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/mechanics/tendon_geometry.h"
#include "analysis/model/plan_geometry.h"
#include "common/gbk.h"

namespace varl::input {
namespace {

std::string num(std::int64_t v) {
    return decimal_text(v);
}

// A length in metres with three decimals, for messages.
std::string metres(double v) {
    return three_decimals(v);
}

[[noreturn]] void refuse(InputRun& run, const std::string& utf8_text) {
    fail_data_error(run, {error_line(utf8_text)});
}

// " (数据文件第b行)" for a row a line gave; " (数据文件第a行至第b行自动生成)" for a row the run of
// lines a to b generated.
std::string row_source(const std::vector<long>& lines, const std::vector<long>& run_lines, std::size_t i) {
    const long last = i < lines.size() ? lines[i] : 0;
    const long first = i < run_lines.size() ? run_lines[i] : 0;
    if (first > 0 && last > first) return "(数据文件第" + num(first) + "行至第" + num(last) + "行自动生成)";
    return at_data_line(last);
}

long line_at(const std::vector<long>& lines, std::size_t i) {
    if (lines.empty()) return 0;
    return lines[std::min(i, lines.size() - 1)];
}

// One deck element's extent along Z with the top and bottom levels of the girder at its ends.
struct DeckSpan {
    float z1 = 0, z2 = 0;                  // z1 <= z2
    float top1 = 0, bottom1 = 0, top2 = 0, bottom2 = 0;
    int element = 0;
};

// The deck elements (both end nodes deck nodes) sorted by their start along Z.
std::vector<DeckSpan> deck_spans(const RunState& run) {
    const ModelTables& m = run.model;
    const SectionTables& t = run.sections;
    const int npoin = static_cast<int>(m.z.size());
    std::vector<std::uint8_t> deck(static_cast<std::size_t>(npoin) + 1, 0);
    for (std::int32_t n : m.deck_nodes)
        if (n >= 1 && n <= npoin) deck[static_cast<std::size_t>(n)] = 1;
    std::vector<DeckSpan> spans;
    for (int e = 1; e <= m.nelem() && static_cast<std::size_t>(e) <= t.element_outline.size(); ++e) {
        const std::int32_t n1 = m.ipoin(e), n2 = m.jpoin(e);
        if (n1 < 1 || n1 > npoin || n2 < 1 || n2 > npoin) continue;
        if (!deck[static_cast<std::size_t>(n1)] || !deck[static_cast<std::size_t>(n2)]) continue;
        const ElementOutline& o = t.element_outline[static_cast<std::size_t>(e - 1)];
        DeckSpan s{o.a[0], o.a[2], o.b[0], o.b[1], o.b[2], o.b[3]};
        if (s.z1 > s.z2) s = DeckSpan{o.a[2], o.a[0], o.b[2], o.b[3], o.b[0], o.b[1]};
        s.element = e;
        spans.push_back(s);
    }
    std::sort(spans.begin(), spans.end(), [](const DeckSpan& a, const DeckSpan& b) { return a.z1 < b.z1; });
    return spans;
}

// The deck element that holds z; nothing when none does.
const DeckSpan* deck_span_at(const std::vector<DeckSpan>& spans, double z) {
    auto it = std::upper_bound(spans.begin(), spans.end(), z, [](double v, const DeckSpan& s) { return v < s.z1; });
    if (it == spans.begin()) return nullptr;
    --it;
    return z > it->z2 ? nullptr : &*it;  // the spans are disjoint: none before reaches z
}

// The top and bottom of the girder at z (linear along the element that holds z); nothing when no
// deck element holds it.
std::optional<std::pair<double, double>> girder_levels_at(const std::vector<DeckSpan>& spans, double z) {
    const DeckSpan* it = deck_span_at(spans, z);
    if (!it) return std::nullopt;
    const double len = static_cast<double>(it->z2) - it->z1;
    const double f = len > 0 ? (z - it->z1) / len : 0.0;
    return std::make_pair(it->top1 + f * (static_cast<double>(it->top2) - it->top1),
                          it->bottom1 + f * (static_cast<double>(it->bottom2) - it->bottom1));
}

// "; 该处梁(单元e)的节点坐标与截面见(数据文件第…行)": where the girder levels at a place come from,
// the coordinates of the element's nodes and the outlines of its end sections.
std::string girder_place_text(const RunState& run, int e) {
    const ModelTables& m = run.model;
    const SectionTables& t = run.sections;
    if (e < 1 || e > m.nelem()) return {};
    std::vector<long> lines = element_node_lines(m, e);
    // The element's section types (3.2): its row, or the generation run that wrote it.
    for (long l : row_origin_lines(m.end_section_lines, integer_run_first_lines(m.end_section_lines), e))
        lines.push_back(l);
    // The end types are numbers as renumbered: their outlines' lines through the entered numbers.
    for (const std::int32_t s : {m.isect(e), m.jsect(e)}) {
        const auto [first, last] = t.outline_data_lines(s);
        for (long l = first; l > 0 && l <= std::max(first, last); ++l) lines.push_back(l);
    }
    const std::string listed = at_data_line_list(lines);
    return listed.empty() ? std::string() : "; 该处梁(单元" + num(e) + ")的节点坐标与截面见" + listed;
}

// "; 桥面两端节点的坐标见(数据文件第…行)": the lines of the deck nodes at the ends zmin and zmax.
std::string deck_ends_text(const ModelTables& m, double zmin, double zmax) {
    std::vector<long> lines;
    for (const std::int32_t n : m.deck_nodes) {
        if (n < 1 || static_cast<std::size_t>(n) > m.z.size()) continue;
        const double z = m.z[static_cast<std::size_t>(n - 1)];
        if (z != zmin && z != zmax) continue;
        for (long l : row_origin_lines(m.z_lines, m.z_run_lines, n)) lines.push_back(l);
    }
    const std::string listed = at_data_line_list(lines);
    return listed.empty() ? std::string() : "; 桥面两端节点的坐标见" + listed;
}

const std::vector<long>& point_lines(const TendonLines& lines, int type) {
    static const std::vector<long> none;
    return type >= 1 && static_cast<std::size_t>(type) <= lines.points.size()
               ? lines.points[static_cast<std::size_t>(type - 1)]
               : none;
}

long group_line(const std::vector<long>& lines, int k) {
    return line_at(lines, static_cast<std::size_t>(k - 1));
}

// The entered point of a type nearest to the local abscissa x (0-based; 0 when none).
std::size_t nearest_entered_point(const TendonLines& lines, int type, double x) {
    if (type < 1 || static_cast<std::size_t>(type) > lines.entered.size()) return 0;
    const std::vector<TurningPoint>& pts = lines.entered[static_cast<std::size_t>(type - 1)];
    std::size_t best = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (std::fabs(pts[i].z - x) < std::fabs(pts[best].z - x)) best = i;
    return best;
}

// " 请检查几何类型g点i的坐标(数据文件第n行)与该钢筋的局部坐标方位(数据文件第m行)"
std::string tendon_lines_text(const TendonLines& lines, int type, std::size_t point, int k) {
    return ": 请检查几何类型" + num(type) + "的第" + num(static_cast<std::int64_t>(point + 1)) + "个点的坐标" +
           at_data_line(line_at(point_lines(lines, type), point)) + "与编号为" + num(k) + "的钢筋的局部坐标方位" +
           at_data_line(group_line(lines.placements, k)) + "及其张拉信息(几何类型号)" + at_data_line(group_line(lines.groups, k));
}

// How far the bridge point (z, y) lies outside the girder (0 inside) and the girder's depth
// there; nothing where no deck element holds z.
struct Outside {
    double distance = 0, depth = 0, top = 0, bottom = 0;
};
std::optional<Outside> outside_girder(const std::vector<DeckSpan>& spans, double z, double y) {
    const auto levels = girder_levels_at(spans, z);
    if (!levels) return std::nullopt;
    const auto [top, bottom] = *levels;
    return Outside{std::max({top - y, y - bottom, 0.0}), bottom - top, top, bottom};
}

// How far each turning point of group k lies beyond the deck's ends [zmin, zmax].
void check_tendon_reach(RunState& run, const TendonTables& t, int k, double zmin, double zmax) {
    const TendonLines& lines = t.lines;
    const TendonGroup& grp = t.groups[static_cast<std::size_t>(k - 1)];
    const TendonPlacement& pl = t.placements[static_cast<std::size_t>(k - 1)];
    const std::vector<TurningPoint>& pts = t.types[static_cast<std::size_t>(grp.istlg - 1)];
    double worst = 0, worst_z = 0;
    std::size_t worst_point = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Checked<TurningPoint> b = tendon_local_to_bridge(pts[i].z, pts[i].r, pts[i].y, pl, k);
        if (!b.ok()) continue;  // the placement check has refused it
        const double z = b.value.z;
        const double beyond = std::max(zmin - z, z - zmax);
        if (beyond > worst) {
            worst = beyond;
            worst_z = z;
            worst_point = i;
        }
    }
    if (worst <= kTendonEndTolerance) return;
    const std::string text = " 编号为" + num(k) + "的钢筋(几何类型" + num(grp.istlg) + ")的一端位于Z=" +
                             metres(worst_z) + "m, 在桥面(Z=" + metres(zmin) + "至" + metres(zmax) + "m)之外" +
                             metres(worst) + "m";
    const std::string lines_text =
        tendon_lines_text(lines, grp.istlg, nearest_entered_point(lines, grp.istlg, pts[worst_point].z), k) +
        deck_ends_text(run.model, zmin, zmax);
    if (worst > kTendonOutsideShare * (zmax - zmin)) {
        refuse(run, text + ", 超过桥长的" + num(static_cast<std::int64_t>(kTendonOutsideShare * 100)) + "%" +
                        lines_text);
    }
    report_warning(run, text + ", 桥面之外的部分不受力" + lines_text);
}

// The depth check of group k along its path.
void check_tendon_depth(RunState& run, const TendonTables& t, int k, const std::vector<DeckSpan>& spans) {
    const TendonLines& lines = t.lines;
    const TendonGroup& grp = t.groups[static_cast<std::size_t>(k - 1)];
    const TendonPlacement& pl = t.placements[static_cast<std::size_t>(k - 1)];
    const std::vector<TurningPoint>& pts = t.types[static_cast<std::size_t>(grp.istlg - 1)];
    if (pts.size() < 2) return;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        if (pts[i + 1].z < pts[i].z) return;  // a profile only along increasing Z can be sampled
    const double x0 = pts.front().z, x1 = pts.back().z;
    const long steps = std::clamp<long>(static_cast<long>(std::ceil((x1 - x0) / kTendonSampleStep)), 1, 100000);
    double worst = 0, worst_share = 0, worst_x = 0, worst_z = 0, worst_y = 0, worst_top = 0, worst_bottom = 0;
    for (long s = 0; s <= steps; ++s) {
        const double x = x0 + (x1 - x0) * static_cast<double>(s) / static_cast<double>(steps);
        Checked<ElevationAt> e = tendon_elevation_at(pts, x, k);
        if (!e.ok() || e.value.outside) continue;
        Checked<TurningPoint> b = tendon_local_to_bridge(static_cast<float>(x), kStraightTendonRadius,
                                                         static_cast<float>(e.value.y), pl, k);
        if (!b.ok()) continue;
        const std::optional<Outside> o = outside_girder(spans, b.value.z, b.value.y);
        if (!o || o->distance <= worst) continue;  // beyond the deck: the reach check speaks of it
        worst = o->distance;
        worst_share = o->depth > 0 ? o->distance / o->depth : std::numeric_limits<double>::infinity();
        worst_x = x;
        worst_z = b.value.z;
        worst_y = b.value.y;
        worst_top = o->top;
        worst_bottom = o->bottom;
    }
    if (worst > kTendonDepthTolerance) {
        const std::string text = " 编号为" + num(k) + "的钢筋(几何类型" + num(grp.istlg) + ")在Z=" + metres(worst_z) +
                                 "m处的竖向坐标Y=" + metres(worst_y) + "m, 在该处梁顶(Y=" + metres(worst_top) +
                                 "m)与梁底(Y=" + metres(worst_bottom) + "m)之外" + metres(worst) + "m";
        const DeckSpan* span = deck_span_at(spans, worst_z);
        const std::string lines_text =
            tendon_lines_text(lines, grp.istlg, nearest_entered_point(lines, grp.istlg, worst_x), k) +
            (span ? girder_place_text(run, span->element) : std::string());
        if (worst_share > kTendonOutsideDepthShare) {
            refuse(run, text + ", 超过梁高的" + num(static_cast<std::int64_t>(kTendonOutsideDepthShare * 100)) +
                            "%" + lines_text);
        }
        report_warning(run, text + ", 钢筋位于截面之外" + lines_text);
        return;
    }
    // The points as entered: a guide or turning point is a corner of the tangent polygon, which
    // the curve cuts, so one outside the girder may be meant: a warning.
    if (static_cast<std::size_t>(grp.istlg) > lines.entered.size()) return;
    const std::vector<TurningPoint>& entered = lines.entered[static_cast<std::size_t>(grp.istlg - 1)];
    std::optional<std::size_t> far;
    Outside far_out;
    double far_z = 0, far_y = 0;
    for (std::size_t i = 0; i < entered.size(); ++i) {
        Checked<TurningPoint> b = tendon_local_to_bridge(entered[i].z, kStraightTendonRadius, entered[i].y, pl, k);
        if (!b.ok()) continue;
        const std::optional<Outside> o = outside_girder(spans, b.value.z, b.value.y);
        if (!o || o->distance <= std::max(kTendonDepthTolerance, far_out.distance)) continue;
        far = i;
        far_out = *o;
        far_z = b.value.z;
        far_y = b.value.y;
    }
    if (!far) return;
    report_warning(run, " 编号为" + num(k) + "的钢筋(几何类型" + num(grp.istlg) + ")的第" +
                            num(static_cast<std::int64_t>(*far + 1)) + "个输入点位于Z=" + metres(far_z) + "m, Y=" +
                            metres(far_y) + "m, 在该处梁顶(Y=" + metres(far_out.top) + "m)与梁底(Y=" +
                            metres(far_out.bottom) + "m)之外" + metres(far_out.distance) + "m" +
                            tendon_lines_text(lines, grp.istlg, *far, k));
}

// The lateral place of group k, its offset X from the girder axis, against the deck's half width
// (the depth check's tolerance and share, of the deck's width).
void check_tendon_lateral(InputRun& run, const TendonTables& t, int k, double half_width) {
    if (!(half_width > 0)) return;
    const TendonGroup& grp = t.groups[static_cast<std::size_t>(k - 1)];
    const float x = t.placements[static_cast<std::size_t>(k - 1)].x;
    const double beyond = std::fabs(x) - half_width;
    if (!(beyond > kTendonDepthTolerance) && std::isfinite(x)) return;
    const std::string text = " 编号为" + num(k) + "的钢筋(几何类型" + num(grp.istlg) + ")的横向位置X=" + metres(x) +
                             "m, 在桥面(半宽" + metres(half_width) + "m)之外" + metres(beyond) + "m";
    const std::string line = ": 请检查该钢筋的局部坐标方位" + at_data_line(group_line(t.lines.placements, k));
    if (!(beyond <= kTendonOutsideDepthShare * 2 * half_width)) {
        refuse(run, text + ", 超过桥面宽度的" + num(static_cast<std::int64_t>(kTendonOutsideDepthShare * 100)) +
                        "%(X以米计, 自梁轴线算起)" + line);
    }
    report_warning(run, text + ", 钢筋位于截面之外" + line);
}

}  // namespace

void check_element_slenderness(InputRun& run, const ModelTables& m, std::span<const float> depth,
                               std::span<const std::string> section_places) {
    auto place_of = [&](std::int32_t s) -> std::string {
        return s >= 1 && static_cast<std::size_t>(s) <= section_places.size() ? section_places[static_cast<std::size_t>(s - 1)]
                                                                              : std::string();
    };
    const int npoin = static_cast<int>(m.z.size());
    auto depth_of = [&](std::int32_t s) -> double {
        return s >= 1 && static_cast<std::size_t>(s) <= depth.size() ? depth[static_cast<std::size_t>(s - 1)] : 0.0;
    };
    for (int e = 1; e <= m.nelem(); ++e) {
        const std::int32_t n1 = m.ipoin(e), n2 = m.jpoin(e);
        if (n1 < 1 || n1 > npoin || n2 < 1 || n2 > npoin) continue;
        const std::size_t i1 = static_cast<std::size_t>(n1 - 1), i2 = static_cast<std::size_t>(n2 - 1);
        const double dz = static_cast<double>(m.z[i2]) - m.z[i1];
        const double dy = static_cast<double>(m.y[i2]) - m.y[i1];
        const double length = element_length(m, e);
        const double h = std::max(depth_of(m.isect(e)), depth_of(m.jsect(e)));
        if (!(h > 0) || length <= kSlenderElementRatio * h) continue;
        // The coordinate that makes the element long, with the lines of its two values.
        const bool along_z = std::fabs(dz) >= std::fabs(dy);
        const std::vector<float>& v = along_z ? m.z : m.y;
        const std::vector<long>& lines = along_z ? m.z_lines : m.y_lines;
        const std::vector<long>& run_lines = along_z ? m.z_run_lines : m.y_run_lines;
        const std::string axis = along_z ? "Z" : "Y";
        auto node_text = [&](std::int32_t n, std::size_t i) {
            return "节点" + num(n) + "的" + axis + "=" + short_real(v[i]) + row_source(lines, run_lines, i);
        };
        const std::string text = " 单元" + num(e) + "长" + metres(length) + "m, 为其截面高度" + metres(h) + "m的" +
                                 num(static_cast<std::int64_t>(length / h)) + "倍";
        std::string nodes = node_text(n1, i1) + ", " + node_text(n2, i2);
        // The depth comes from the deeper of the two end sections.
        const std::int32_t deeper = depth_of(m.isect(e)) >= depth_of(m.jsect(e)) ? m.isect(e) : m.jsect(e);
        if (const std::string place = place_of(deeper); !place.empty()) nodes += "; 截面高度见" + place;
        if (length > kMaxElementSlenderness * h) {
            refuse(run, text + ", 超过" + num(static_cast<std::int64_t>(kMaxElementSlenderness)) +
                            "倍: 请检查节点坐标的单位是否为米: " + nodes);
        }
        report_warning(run, text + ", 请核对节点坐标: " + nodes);
    }
}

float check_girder_dimensions(RunState& run, const SectionOutline& o, int npt, long data_line,
                              const std::string& what) {
    float depth = 0, half_width = 0;
    for (int k = 2; k <= std::min(npt, kOutlinePoints); ++k) {
        depth = std::max(depth, o.Y(k));
        half_width = std::max(half_width, std::fabs(o.X(k)));
    }
    const auto [zmin, zmax] = deck_z_range(run.model);
    if (zmax > zmin) {
        check_typed_share(run, Typed::GirderDepth, depth, zmax - zmin, data_line, what);
        check_typed_share(run, Typed::GirderHalfWidth, half_width, zmax - zmin, data_line, what);
    }
    return half_width;
}

// The deck is one line along Z, each of its stretches carried by one element between two
// neighbouring deck nodes. Two deck elements whose extents along Z overlap by more than
// kDeckOverlapTolerance carry that stretch twice (its weight, its stiffness, its live load) and
// leave a deck node between them hanging on one of them (an end node typed as its neighbour:
// 11 10 12 for 11 11 12); refused at both elements' 3.1 lines, naming a deck node the longer one
// passes over. Two neighbouring deck nodes apart along Z that no deck element joins leave the deck
// open between them (an end node typed as a node off the deck): warned at their 4.3 lines and the
// lines of the elements at them, as a deck of two girders with an open joint between them may be
// meant. Called once the deck order holds (every deck element runs along Z).
void check_deck_stretches(InputRun& run, const ModelTables& m, std::span<const long> deck_lines) {
    const int npoin = static_cast<int>(m.z.size());
    auto z_of = [&](std::int32_t n) { return static_cast<double>(m.z[static_cast<std::size_t>(n - 1)]); };
    const std::vector<std::uint8_t> deck = deck_node_mask(m);
    struct Span {
        double z1, z2;
        int element;
    };
    std::vector<Span> spans;
    for (int e = 1; e <= m.nelem(); ++e) {
        const std::int32_t i = m.ipoin(e), j = m.jpoin(e);
        if (i < 1 || i > npoin || j < 1 || j > npoin || !deck[static_cast<std::size_t>(i)] || !deck[static_cast<std::size_t>(j)])
            continue;
        spans.push_back({std::min(z_of(i), z_of(j)), std::max(z_of(i), z_of(j)), e});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.z1 != b.z1 ? a.z1 < b.z1 : a.element < b.element;
    });
    // The element reaching farthest along Z of those begun so far: the next one must begin at its
    // end or beyond.
    const Span* reach = nullptr;
    for (const Span& s : spans) {
        if (reach == nullptr || s.z1 >= reach->z2 - kDeckOverlapTolerance) {
            if (reach == nullptr || s.z2 > reach->z2) reach = &s;
            continue;
        }
        const Span& a = *reach;
        const Span& longer = a.z2 - a.z1 >= s.z2 - s.z1 ? a : s;
        // A deck node strictly inside the longer element: the node the other element hangs on.
        std::int32_t inside = 0;
        for (std::int32_t n : m.deck_nodes) {
            if (n < 1 || n > npoin || n == m.ipoin(longer.element) || n == m.jpoin(longer.element)) continue;
            if (z_of(n) > longer.z1 + kDeckOverlapTolerance && z_of(n) < longer.z2 - kDeckOverlapTolerance) {
                inside = n;
                break;
            }
        }
        auto element_text = [&](const Span& x) {
            return "桥面单元" + num(x.element) + "(节点" + num(m.ipoin(x.element)) + "至" + num(m.jpoin(x.element)) +
                   ", Z=" + metres(x.z1) + "至" + metres(x.z2) + "m)";
        };
        const Span& first = a.element < s.element ? a : s;
        const Span& second = a.element < s.element ? s : a;
        std::vector<long> lines = element_row_lines(m, first.element);
        for (long l : element_row_lines(m, second.element)) lines.push_back(l);
        std::sort(lines.begin(), lines.end());
        refuse(run, " 3.1 " + element_text(first) + "与" + element_text(second) + "在Z=" + metres(s.z1) + "至" +
                        metres(std::min(a.z2, s.z2)) + "m重叠: 两个桥面单元不能覆盖同一段桥面" +
                        (inside > 0 ? ", 桥面节点" + num(inside) + "(Z=" + metres(z_of(inside)) + ")位于单元" +
                                          num(longer.element) + "的两端之间"
                                    : std::string()) +
                        "; 每段桥面应由相邻两桥面节点间的一个单元承担, 单元的两端节点号是否有误? 单元" +
                        num(first.element) + "与" + num(second.element) + "的两端节点号见" + at_data_line_list(lines));
    }
    // The spans are disjoint now: a stretch between neighbouring deck nodes is carried when a span
    // holds its middle.
    const std::vector<std::int32_t>& deck_order = m.deck_nodes;
    for (std::size_t k = 1; k < deck_order.size(); ++k) {
        const std::int32_t a = deck_order[k - 1], b = deck_order[k];
        if (a < 1 || a > npoin || b < 1 || b > npoin || !(z_of(b) - z_of(a) > kDeckOverlapTolerance)) continue;
        const double middle = 0.5 * (z_of(a) + z_of(b));
        auto after = std::upper_bound(spans.begin(), spans.end(), middle, [](double v, const Span& x) { return v < x.z1; });
        if (after != spans.begin() && std::prev(after)->z2 > middle) continue;
        std::vector<long> lines = {k - 1 < deck_lines.size() ? deck_lines[k - 1] : 0, k < deck_lines.size() ? deck_lines[k] : 0};
        std::string elements;
        for (int e = 1; e <= m.nelem(); ++e) {
            const std::int32_t i = m.ipoin(e), j = m.jpoin(e);
            if (i != a && j != a && i != b && j != b) continue;
            elements += (elements.empty() ? "" : ", ") + num(e) + "(节点" + num(i) + "至" + num(j) + ")";
            for (long l : element_row_lines(m, e)) lines.push_back(l);
        }
        std::sort(lines.begin(), lines.end());
        report_warning(run, " 4.3 相邻的桥面节点" + num(a) + "(Z=" + metres(z_of(a)) + ")与" + num(b) + "(Z=" + metres(z_of(b)) +
                                ")之间没有桥面单元: 桥面在此中断, 该段桥面不承受荷载, 两侧的梁互不相连; 若非两梁之间的伸缩缝, "
                                "两节点之间应有一个单元, 单元的两端节点号是否有误? 两节点上的单元" + elements +
                                "; 见" + at_data_line_list(lines));
        return;
    }
}

// Two members from one node whose other ends lie along the same direction from it (the sine of
// the angle between them below kCollinearSine): the shorter one lies on the longer, its far node
// inside the longer without being joined to it, and that stretch of the structure is carried twice
// (a pier's end node typed as its foot: four pier elements fanning into the foot; a rigid arm's
// end node typed as the pier's foot: the arm down the pier). Warned at both elements' 3.1 lines,
// once an element; a pair of deck elements is the deck's own check (check_deck_stretches), and two
// members between the same two nodes are not taken for it.
void check_overlapping_members(InputRun& run, const ModelTables& m) {
    constexpr double kCollinearSine = 1.0e-3;
    const int npoin = static_cast<int>(m.z.size());
    const std::vector<std::uint8_t> deck = deck_node_mask(m);
    const auto known = [&](std::int32_t n) { return n >= 1 && n <= npoin; };
    const auto z_of = [&](std::int32_t n) { return static_cast<double>(m.z[static_cast<std::size_t>(n - 1)]); };
    const auto y_of = [&](std::int32_t n) { return static_cast<double>(m.y[static_cast<std::size_t>(n - 1)]); };
    const auto is_deck = [&](int e) { return deck[static_cast<std::size_t>(m.ipoin(e))] && deck[static_cast<std::size_t>(m.jpoin(e))]; };
    // The members at each node.
    std::vector<std::vector<int>> at(static_cast<std::size_t>(npoin) + 1);
    for (int e = 1; e <= m.nelem(); ++e) {
        if (!known(m.ipoin(e)) || !known(m.jpoin(e)) || m.ipoin(e) == m.jpoin(e)) continue;
        at[static_cast<std::size_t>(m.ipoin(e))].push_back(e);
        at[static_cast<std::size_t>(m.jpoin(e))].push_back(e);
    }
    std::vector<char> told(static_cast<std::size_t>(m.nelem()) + 1, 0);
    for (std::int32_t n = 1; n <= npoin; ++n) {
        const std::vector<int>& members = at[static_cast<std::size_t>(n)];
        for (std::size_t p = 0; p < members.size(); ++p) {
            for (std::size_t q = p + 1; q < members.size(); ++q) {
                const int e1 = members[p], e2 = members[q];
                if (told[static_cast<std::size_t>(e1)] || told[static_cast<std::size_t>(e2)] || (is_deck(e1) && is_deck(e2)))
                    continue;
                const std::int32_t a = m.ipoin(e1) == n ? m.jpoin(e1) : m.ipoin(e1);
                const std::int32_t b = m.ipoin(e2) == n ? m.jpoin(e2) : m.ipoin(e2);
                if (a == b) continue;
                const double uz = z_of(a) - z_of(n), uy = y_of(a) - y_of(n);
                const double vz = z_of(b) - z_of(n), vy = y_of(b) - y_of(n);
                const double lu = std::hypot(uz, uy), lv = std::hypot(vz, vy);
                if (!(lu > 0.0 && lv > 0.0) || uz * vz + uy * vy <= 0.0 ||
                    std::fabs(uz * vy - uy * vz) > kCollinearSine * lu * lv)
                    continue;
                const int shorter = lu <= lv ? e1 : e2, longer = lu <= lv ? e2 : e1;
                const std::int32_t inside = lu <= lv ? a : b;
                told[static_cast<std::size_t>(e1)] = told[static_cast<std::size_t>(e2)] = 1;
                std::vector<long> lines = element_row_lines(m, e1);
                for (long l : element_row_lines(m, e2)) lines.push_back(l);
                const auto text = [&](int e) {
                    return "单元" + num(e) + "(节点" + num(m.ipoin(e)) + "至" + num(m.jpoin(e)) + ")";
                };
                report_warning(run, " 3.1 " + text(e1) + "与" + text(e2) + "都从节点" + num(n) + "沿同一方向伸出: 单元" +
                                        num(shorter) + "的节点" + num(inside) + "位于单元" + num(longer) +
                                        "上却不与它相连, 两个单元重叠在同一段结构上; 单元的两端节点号是否有误?" +
                                        at_data_line_list(lines));
            }
        }
    }
}

void check_deck_along_z(InputRun& run, const ModelTables& m, std::span<const long> deck_lines) {
    const int npoin = static_cast<int>(m.z.size());
    auto z_of = [&](std::int32_t n) { return m.z[static_cast<std::size_t>(n - 1)]; };
    auto node_text = [&](std::int32_t n) {
        return "节点" + num(n) + "(Z=" + short_real(z_of(n)) + row_source(m.z_lines, m.z_run_lines, static_cast<std::size_t>(n - 1)) + ")";
    };
    const std::vector<std::int32_t>& deck = m.deck_nodes;
    for (std::size_t k = 1; k < deck.size(); ++k) {
        const std::int32_t a = deck[k - 1], b = deck[k];
        if (a < 1 || a > npoin || b < 1 || b > npoin || z_of(b) >= z_of(a)) continue;
        refuse(run, " 4.3 桥面节点号: 第" + num(static_cast<std::int64_t>(k + 1)) + "个桥面节点(" + node_text(b) + ")在第" +
                        num(static_cast<std::int64_t>(k)) + "个桥面节点(" + node_text(a) + ")" +
                        "之前: 桥面节点须按Z增大的顺序排列" + at_data_line(k < deck_lines.size() ? deck_lines[k] : 0));
    }
    std::vector<std::array<float, 2>> zy;
    for (int n = 0; n < npoin; ++n) zy.push_back({m.z[static_cast<std::size_t>(n)], m.y[static_cast<std::size_t>(n)]});
    const std::vector<std::array<std::int32_t, 2>> ends = int_pairs(m.end_nodes);
    std::vector<model::PlanGeometryProblem> problems;
    const model::PlanGeometry plan = model::compute_plan_angles({zy, ends, m.radius, deck, m.joint_nodes}, problems);
    for (const model::PlanGeometryProblem& p : problems) {
        const std::int32_t i = m.ipoin(p.element), j = m.jpoin(p.element);
        const bool nodes_known = i >= 1 && i <= npoin && j >= 1 && j <= npoin;
        // The element's end nodes (3.1) and its radius (3.4) are where the problem may lie as well.
        const std::size_t at = static_cast<std::size_t>(p.element - 1);
        const long radius_line = at < m.radius_lines.size() ? m.radius_lines[at] : 0;
        refuse(run, " " + p.message + (nodes_known ? ": " + node_text(i) + ", " + node_text(j) : std::string()) +
                        "; 单元" + num(p.element) + "的两端节点号" + at_data_line_list(element_row_lines(m, p.element)) +
                        ", 曲率半径" +
                        at_data_line(radius_line));
    }
    if (problems.empty()) {
        check_deck_stretches(run, m, deck_lines);
        check_overlapping_members(run, m);
    }
    // The analyses measure the plan angles from the deck element across Z = 0: without one the
    // static analysis cannot place the structure.
    if (problems.empty() && !plan.origin_found() && !deck.empty()) {
        const std::int32_t first = deck.front(), last = deck.back();
        if (first >= 1 && first <= npoin && last >= 1 && last <= npoin) {
            refuse(run, " 4.3 桥面节点号: 错误！总体坐标系原点不在结构范围之内: 桥面从" + node_text(first) + "到" +
                            node_text(last) + ", 没有跨越Z=0的桥面单元; 桥面须包含Z=0" +
                            at_data_line(deck_lines.empty() ? 0 : deck_lines.front()));
        }
    }
}

void check_effective_length(InputRun& run, const ModelTables& m, float lo, const std::string& place) {
    if (lo < 0.0f || !std::isfinite(lo)) {
        refuse(run, place + "的跨径(计算长度)Lo=" + short_real(lo) + "m, 不应为负");
    }
    check_typed(run, Typed::EffectiveLength, lo, 0, place + "的");
    const auto extent = [](const std::vector<float>& v) {
        if (v.empty()) return 0.0f;
        const auto [lo_it, hi_it] = std::minmax_element(v.begin(), v.end());
        return *hi_it - *lo_it;
    };
    const double largest = std::max(extent(m.z), extent(m.y));
    if (largest > 0 && lo > kEffectiveLengthExtents * largest) {
        report_warning(run, place + "的跨径(计算长度)Lo=" + short_real(lo) + "m, 大于结构全长" + metres(largest) +
                                "m的两倍, 请核对其单位是否为米");
    }
}

void check_tendon_stages(RunState& run, const TendonTables& t, int nstage) {
    const TendonLines& lines = t.lines;
    for (int k = 1; k <= t.nstel && static_cast<std::size_t>(k) <= t.groups.size(); ++k) {
        const TendonGroup& g = t.groups[static_cast<std::size_t>(k - 1)];
        if (g.iasm <= nstage) {
            // Removed in the stage it is tensioned in (or before): the prestress acts in no stage.
            if (g.irmv <= g.iasm)
                report_warning(run, " 编号为" + num(k) + "的钢筋的拆除阶段IRMV=" + num(g.irmv) + "不晚于张拉阶段IASM=" +
                                        num(g.iasm) + ": 该组钢筋张拉后即被拆除, 其预加力在任何阶段都不起作用; "
                                        "IRMV应大于IASM(不拆除时填大于NSTAGE的数)" +
                                        at_data_line(group_line(lines.groups, k)));
            continue;
        }
        refuse(run, " 编号为" + num(k) + "的钢筋的安装阶段IASM=" + num(g.iasm) + "大于施工阶段数NSTAGE=" + num(nstage) +
                        ", 该组钢筋将不会安装" + at_data_line(group_line(lines.groups, k)) + " (" +
                        count_with_line(run.control, &ControlData::nstage) + ")");
    }
}

std::pair<double, double> deck_z_range(const ModelTables& m) {
    double zmin = std::numeric_limits<double>::infinity(), zmax = -zmin;
    for (std::int32_t n : m.deck_nodes) {
        if (n < 1 || static_cast<std::size_t>(n) > m.z.size()) continue;
        zmin = std::min<double>(zmin, m.z[static_cast<std::size_t>(n - 1)]);
        zmax = std::max<double>(zmax, m.z[static_cast<std::size_t>(n - 1)]);
    }
    return {zmin, zmax};
}

void check_tendons_in_girder(RunState& run, const TendonTables& t) {
    const auto [zmin, zmax] = deck_z_range(run.model);
    if (!(zmax > zmin)) return;  // no deck to place tendons against
    const std::vector<DeckSpan> spans = deck_spans(run);
    const double half_width = deck_half_width(run.sections);
    for (int k = 1; k <= t.nstel; ++k) {
        check_tendon_reach(run, t, k, zmin, zmax);
        check_tendon_depth(run, t, k, spans);
        check_tendon_lateral(run, t, k, half_width);
    }
}

namespace {

// The jacking stress the codes allow, as a share of the characteristic strength fpk (JTG D62-2004
// 6.1.3; JTJ 023-85 alike): strands and wires 0.75 fpk, bars 0.90 fpk, and 0.05 fpk more where the
// tendon is over-tensioned. A jacking stress above the larger is beyond what any code lets a jack
// give (σk 0.85 fpk for 0.75): a warning at the line, naming the share.
constexpr double kStrandJackingShare = 0.75;
constexpr double kBarJackingShare = 0.90;
constexpr double kOverTensioningShare = 0.05;
// IFSTRAND of bars.
constexpr int kBarSteel = 2;

// Whether material `m` is used, and only by groups of one unit (INS = 1).
bool whole_tendon_units(const TendonTables& t, int m) {
    bool used = false;
    for (const TendonGroup& g : t.groups) {
        if (g.istlm != m) continue;
        if (g.ins != 1) return false;
        used = true;
    }
    return used;
}

void check_jacking_limit(InputRun& run, double sigma_k, double fpk, float kind, long line, const std::string& what) {
    if (!(fpk > 0) || !(sigma_k > 0)) return;
    const bool bars = static_cast<int>(kind + 0.1f) == kBarSteel;
    const double share = bars ? kBarJackingShare : kStrandJackingShare;
    const double most = (share + kOverTensioningShare) * fpk;
    if (static_cast<float>(sigma_k) <= static_cast<float>(most)) return;
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2f", sigma_k / fpk);
    report_warning(run, what + "张拉控制应力σk=" + short_real(static_cast<float>(sigma_k)) + "MPa为标准强度Ryj=" +
                            short_real(static_cast<float>(fpk)) + "MPa的" + ratio + "倍, 超过规范允许的" + (bars ? "0.90" : "0.75") + "Ryj(超张拉时" + (bars ? "0.95" : "0.80") +
                            "Ryj, JTG D62-2004第6.1.3条): 张拉时钢筋可能断裂, 请核对σk与Ryj" + at_data_line(line));
}

}  // namespace

void check_tendon_materials(InputRun& run, const TendonTables& t) {
    const TendonLines& lines = t.lines;
    static const std::array<const char*, 12> kNames = {"ATUBE(m2)", "ASTEL(m2)", "Ey(MPa)",  "σk(MPa)",
                                                       "RLEX",      "μ",         "k",        "ΔL(m)",
                                                       "Ryj(MPa)",  "Ry(MPa)",   "Ry'(MPa)", "IFSTRAND"};
    for (std::size_t i = 0; i < t.materials.size(); ++i) {
        const std::array<float, 12> items = files::tendon_material_items(t.materials[i]);
        for (std::size_t k = 0; k < items.size(); ++k) {
            const files::RealRange& r = files::kTendonMaterialRanges[k];
            if (r.holds(items[k])) continue;
            const double f = kTendonMaterialHeldPerEntered[k];
            std::string bounds = short_real(static_cast<float>(r.lo / f)) + "至" + short_real(static_cast<float>(r.hi / f));
            if (r.least > 0) bounds += ", 不为0时其绝对值不小于" + short_real(static_cast<float>(r.least / f));
            const long line = i < lines.materials.size() ? lines.materials[i][k] : 0;
            refuse(run, " 第" + num(static_cast<std::int64_t>(i + 1)) + "种钢筋材料的" + kNames[k] + "=" +
                            short_real(static_cast<float>(items[k] / f)) + "超出范围(" + bounds +
                            "), 后续计算程序不能接受; 请检查其单位(面积以m2计)" + at_data_line(line));
        }
    }
    // Each value against its range as entered (MPa), the areas and the strengths with their
    // neighbours, whose exchange is the likely slip.
    static constexpr std::array<Typed, 11> kRows = {
        Typed::DuctArea, Typed::StrandArea, Typed::TendonModulus, Typed::JackingStress,
        Typed::Relaxation, Typed::Friction, Typed::Wobble, Typed::AnchorSlip,
        Typed::TendonCharacteristic, Typed::TendonTensile, Typed::TendonCompressive};
    static constexpr std::array<int, 11> kNeighbour = {1, 0, -1, 8, -1, -1, -1, -1, 9, 8, 9};
    for (std::size_t i = 0; i < t.materials.size(); ++i) {
        const std::array<float, 12> items = files::tendon_material_items(t.materials[i]);
        std::array<double, 11> entered{};
        for (std::size_t k = 0; k < entered.size(); ++k) entered[k] = items[k] / kTendonMaterialHeldPerEntered[k];
        const std::string what = " 第" + num(static_cast<std::int64_t>(i + 1)) + "种钢筋材料的";
        for (std::size_t k = 0; k < kRows.size(); ++k) {
            const long line = i < lines.materials.size() ? lines.materials[i][k] : 0;
            std::optional<TypedNeighbour> beside;
            if (kNeighbour[k] >= 0) {
                const std::size_t n = static_cast<std::size_t>(kNeighbour[k]);
                beside = TypedNeighbour{kRows[n], entered[n]};
            }
            // A unit larger than a bar, used only by groups of one unit, is a whole tendon entered
            // as one (75 strands: 0.0105 m2), which the checks take as its strands.
            if (kRows[k] == Typed::StrandArea && whole_tendon_units(t, static_cast<int>(i + 1))) {
                refuse_uncomputable(run, kRows[k], entered[k], line, what);
                continue;
            }
            check_typed(run, kRows[k], entered[k], line, what, beside);
        }
        // The order of the strengths: σk and Ry below Ryj.
        const long line = i < lines.materials.size() ? lines.materials[i][8] : 0;
        check_typed_order(run, Typed::JackingStress, entered[3], Typed::TendonCharacteristic, entered[8], line, what);
        check_typed_order(run, Typed::TendonTensile, entered[9], Typed::TendonCharacteristic, entered[8], line, what);
        check_typed_order(run, Typed::TendonCompressive, entered[10], Typed::TendonTensile, entered[9], line, what);
        check_jacking_limit(run, entered[3], entered[8], items[11], i < lines.materials.size() ? lines.materials[i][3] : 0,
                            what);
        // A duct holds its strand: its area per strand is the larger.
        check_typed_order(run, Typed::StrandArea, entered[1], Typed::DuctArea, entered[0],
                          i < lines.materials.size() ? lines.materials[i][1] : 0, what);
    }
}

int lanes_on_width(double width) {
    constexpr double kOneLaneBelow = 7.0, kLaneWidth = 3.5;
    if (!(width >= kOneLaneBelow)) return 1;
    return 2 + static_cast<int>(std::floor((width - kOneLaneBelow) / kLaneWidth + 1.0e-9));
}

double largest_lane_factor(int lanes) {
    static constexpr double kFactor[] = {1.20, 1.00, 0.80, 0.67, 0.60, 0.55, 0.52, 0.50};
    const int n = std::max(lanes, 1);
    const double f = n <= 8 ? kFactor[n - 1] : kFactor[7];
    return n * f;
}

void check_lane_count(InputRun& run, int lvldtp, float fy, float half_width, const std::string& what, long data_line) {
    const bool highway_lanes = (lvldtp >= 1 && lvldtp <= 4) || (lvldtp >= 11 && lvldtp <= 16);
    if (!highway_lanes || !(half_width > 0)) return;
    const double width = 2.0 * half_width;
    const int lanes = lanes_on_width(width);
    const double most = largest_lane_factor(lanes);
    if (static_cast<float>(std::fabs(fy)) <= static_cast<float>(most) * 1.001f) return;
    report_warning(run, what + "FY=" + short_real(fy) + "超过桥面宽度" + metres(width) + "m所能布置的车道: 按JTG D60-2004第4.3.1条至多" +
                            num(lanes) + "个车道, FY(车道数乘以横向折减系数)至多" + metres(most) +
                            "; 车道数或FY是否有误?" + at_data_line(data_line));
}

float deck_half_width(const SectionTables& t) {
    float half = 0;
    for (int s = 1; s <= t.nsect_girder && static_cast<std::size_t>(s) <= t.outline.size(); ++s) {
        const SectionOutline& o = t.outline[static_cast<std::size_t>(s - 1)];
        for (int p = 1; p <= t.npt && p <= kOutlinePoints; ++p) half = std::max(half, std::fabs(o.X(p)));
    }
    return half;
}

void check_lane_eccentricity(InputRun& run, float ex, float half_width, double deck_length, const std::string& what,
                             long data_line) {
    const double limit = std::max(2.0 * half_width, deck_length);
    const std::string text = what + "的偏心EX=" + short_real(ex) + "m";
    if (limit > 0 && !(std::fabs(ex) <= limit)) {
        refuse(run, text + ", 大于桥面全宽" + metres(2.0 * half_width) + "m与桥长" + metres(deck_length) +
                        "m, 荷载不在桥上; 偏心以米计" + at_data_line(data_line) + count_hint(run));
    }
    if (!(half_width > 0) || std::fabs(ex) <= half_width) return;
    report_warning(run, text + ", 大于桥面半宽" + metres(half_width) + "m, 荷载合力位于桥面之外" +
                            at_data_line(data_line));
}

void check_element_load(InputRun& run, int stage, int k, int element, int type, float zpq, double length,
                        long data_line) {
    const std::string load = " 第" + num(stage) + "阶段的第" + num(k) + "个单元荷载(单元" + num(element) + ")";
    if (type < kFirstElementLoadType || type > kLastElementLoadType) {
        refuse(run, load + "的荷载类型ILDTP=" + num(type) + "不在" + num(kFirstElementLoadType) + "至" +
                        num(kLastElementLoadType) + "之间, 静力分析程序没有这种荷载" + at_data_line(data_line));
    }
    if (!(zpq >= 0) || zpq > length + kLoadPositionTolerance) {
        refuse(run, load + "的位置ZPQ=" + short_real(zpq) + "m不在0至单元长度" + metres(length) + "m之间" +
                        at_data_line(data_line));
    }
}

}  // namespace varl::input
