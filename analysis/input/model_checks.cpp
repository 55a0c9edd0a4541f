#include "analysis/input/model_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/input/run_state.h"
#include "analysis/input/table_reader.h"
#include "analysis/mechanics/member_axis.h"
#include "analysis/mechanics/rigid_joint.h"
#include "analysis/runtime/format.h"

namespace varl::input {

namespace {

using Point = std::array<double, 2>;

std::string num(std::int64_t v) {
    return decimal_text(v);
}

double cross(const Point& o, const Point& a, const Point& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

double distance(const Point& a, const Point& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// The distance of p from the segment ab.
double distance_to_segment(const Point& p, const Point& a, const Point& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double l2 = dx * dx + dy * dy;
    if (l2 == 0) return distance(p, a);
    const double t = std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2, 0.0, 1.0);
    return distance(p, {a[0] + t * dx, a[1] + t * dy});
}

// Whether the segments ab and cd cross or come within kOutlineTouch of each other.
bool segments_meet(const Point& a, const Point& b, const Point& c, const Point& d) {
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return std::min({distance_to_segment(a, c, d), distance_to_segment(b, c, d), distance_to_segment(c, a, b),
                     distance_to_segment(d, a, b)}) < kOutlineTouch;
}

bool on_axis(const Point& a, const Point& b) {
    return std::fabs(a[0]) < kOutlineTouch && std::fabs(b[0]) < kOutlineTouch;
}

// The points with those that coincide with the one before (and a last one on the first) left out,
// each with its 1-based index in the list given.
std::vector<std::pair<Point, int>> distinct_points(std::span<const Point> points) {
    std::vector<std::pair<Point, int>> out;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!out.empty() && distance(out.back().first, points[k]) < kOutlineTouch) continue;
        out.emplace_back(points[k], static_cast<int>(k) + 1);
    }
    while (out.size() > 1 && distance(out.back().first, out.front().first) < kOutlineTouch) out.pop_back();
    return out;
}

}  // namespace

std::optional<OutlineFault> polygon_fault(std::span<const Point> points) {
    const std::vector<std::pair<Point, int>> p = distinct_points(points);
    const std::size_t n = p.size();
    if (n < 3) return std::nullopt;
    auto at = [&](std::size_t k) -> const Point& { return p[k % n].first; };
    for (std::size_t i = 0; i < n; ++i) {
        // The edge i (i to i + 1) and the one after it folding back: the point after lies on the
        // line of edge i, behind its end.
        const Point &a = at(i), &b = at(i + 1), &c = at(i + 2);
        const double len = distance(a, b);
        const double dot = (b[0] - a[0]) * (c[0] - b[0]) + (b[1] - a[1]) * (c[1] - b[1]);
        if (len > 0 && std::fabs(cross(a, b, c)) / len < kOutlineTouch && dot < 0)
            return OutlineFault{OutlineFault::Kind::fold, p[i].second, p[(i + 1) % n].second};
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours across the closing point
            if (on_axis(a, b) && on_axis(at(j), at(j + 1))) continue;
            if (segments_meet(a, b, at(j), at(j + 1)))
                return OutlineFault{OutlineFault::Kind::crossing, p[i].second, p[j].second};
        }
    }
    return std::nullopt;
}

std::optional<std::array<int, 2>> polygons_meet(std::span<const Point> a, std::span<const Point> b) {
    const std::vector<std::pair<Point, int>> p = distinct_points(a), q = distinct_points(b);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point &a0 = p[i].first, &a1 = p[(i + 1) % p.size()].first;
        for (std::size_t j = 0; j < q.size(); ++j) {
            const Point &b0 = q[j].first, &b1 = q[(j + 1) % q.size()].first;
            if (on_axis(a0, a1) || on_axis(b0, b1)) continue;
            if (segments_meet(a0, a1, b0, b1)) return std::array<int, 2>{p[i].second, q[j].second};
        }
    }
    return std::nullopt;
}

namespace {

// One outline as the checks see it: the outer outline's point numbers (point 1 at the origin,
// closed along the axis), the inner outline's (a cell or a manhole: for one cell, closed along the
// axis; for the right one of two cells, a closed polygon that must keep off the axis, where its
// mirror stands), the points that lie on the axis by the form (X = 0), and what the inner outline
// is called.
struct OutlineForm {
    std::vector<int> outer, inner, on_axis;
    bool inner_off_axis = false;
    std::string inner_name;
};

std::vector<int> point_range(int from, int to) {
    std::vector<int> out;
    for (int k = from; k <= to; ++k) out.push_back(k);
    return out;
}

// The checks of one outline (see the file comment); `where` names the type and its lines.
void check_outline(RunState& run, const SectionOutline& o, const OutlineForm& form, const std::string& where) {
    auto points = [&](const std::vector<int>& numbers) {
        std::vector<Point> out;
        for (int k : numbers) out.push_back({o.X(k), o.Y(k)});
        return out;
    };
    // The edge that begins at the k-th point (1-based) of the list, by its point numbers.
    auto edge = [](const std::vector<int>& numbers, int k) {
        const std::size_t a = static_cast<std::size_t>(k - 1);
        return "点" + num(numbers[a]) + "-" + num(numbers[(a + 1) % numbers.size()]);
    };
    // A half closed along the axis that leaves it is two halves touching at a point, no section.
    for (int k : form.on_axis) {
        if (std::fabs(o.X(k)) < kOutlineTouch) continue;
        fail_data_error(run, {error_line(" " + where + ": 点" + num(k) + "的X=" + short_real(o.X(k)) +
                                         ", 不在桥轴上: 右半截面的该点应在桥轴上(X=0), 轮廓沿桥轴闭合; "
                                         "请检查截面点的坐标")});
    }
    const std::vector<Point> outer = points(form.outer);
    if (const auto f = polygon_fault(outer)) {
        fail_data_error(run, {error_line(" " + where + ": 外轮廓的边" + edge(form.outer, f->first) + "与边" +
                                         edge(form.outer, f->second) +
                                         (f->kind == OutlineFault::Kind::fold ? "重叠(该处宽度或厚度为0)"
                                                                              : "相交或相接(轮廓自相交, 或某部分宽度或厚度为0)") +
                                         "; 请检查截面点的坐标")});
    }
    if (form.inner.empty()) return;
    const std::vector<Point> inner = points(form.inner);
    const std::string name = form.inner_name;
    if (const auto f = polygon_fault(inner)) {
        fail_data_error(run, {error_line(" " + where + ": " + name + "的边" + edge(form.inner, f->first) + "与边" +
                                         edge(form.inner, f->second) +
                                         (f->kind == OutlineFault::Kind::fold ? "重叠(该处宽度或厚度为0)"
                                                                              : "相交或相接(轮廓自相交)") +
                                         "; 请检查截面点的坐标")});
    }
    if (form.inner_off_axis) {
        for (std::size_t k = 0; k < inner.size(); ++k) {
            if (inner[k][0] >= kOutlineTouch) continue;
            fail_data_error(run, {error_line(" " + where + ": " + name + "的点" + num(form.inner[k]) + "的X=" +
                                             short_real(static_cast<float>(inner[k][0])) +
                                             ", 在桥轴上或越过桥轴: 左右两" + name + "相接或相交(中腹板厚度为0); "
                                             "请检查截面点的坐标")});
        }
    }
    if (const auto f = polygons_meet(outer, inner)) {
        fail_data_error(run, {error_line(" " + where + ": " + name + "的边" + edge(form.inner, (*f)[1]) + "与外轮廓的边" +
                                         edge(form.outer, (*f)[0]) + "相交或相接(" + name +
                                         "穿出截面, 或顶板、底板、腹板厚度为0); 请检查截面点的坐标")});
    }
}

// The top of a girder outline of the standard forms is its point 7 on the axis: the depth of the
// section, its top fibre and the distance from the centroid to the top (which the checks and the
// reinforcement estimate divide by) are taken there. A point above it puts part of the section
// above its top; warned at the outline's lines.
void check_girder_top(RunState& run, const SectionOutline& o, const std::string& where) {
    constexpr int kTopPoint = 7;
    for (int k = 1; k < kTopPoint; ++k) {
        if (!(o.Y(k) > o.Y(kTopPoint) + kOutlineTouch)) continue;
        report_warning(run, " " + where + ": 点" + num(k) + "的Y=" + short_real(o.Y(k)) + "高于点7(桥轴上的梁顶)的Y=" +
                                short_real(o.Y(kTopPoint)) +
                                ": 截面高度与梁顶纤维取自点7, 该截面有一部分在梁顶之上; 请检查截面点的坐标");
        return;
    }
}

// The outlines as entered: of the girder types (the outer outline of points 1..7, for one cell
// (NCELL 1) the cell of points 8..13, for two cells (NCELL 2) the right cell of points 8..15; a
// free outline (NCELL 100 + n) of its n points; other forms are described by their dimensions, not
// by an outline), of the box piers (the outer outline of points 1, 2, 3 and 7, the cell of points
// 8..13) and of the diaphragms (the girder's outer outline up to point 3, closed level at point
// 3's height; the manhole as the girder's cell).
void check_section_outlines(RunState& run) {
    const SectionTables& t = run.sections;
    const int ncell = t.ncell;
    const bool girder_outline = ncell == 0 || ncell == 1 || ncell == 2 || ncell >= 100;
    OutlineForm girder;
    girder.outer = point_range(1, ncell >= 100 ? t.npt : 7);
    if (ncell == 1) girder.inner = point_range(8, 13);
    if (ncell == 2) girder.inner = point_range(8, 15);
    girder.inner_off_axis = ncell == 2;
    if (ncell <= 2) girder.on_axis = {7};
    if (ncell == 1) girder.on_axis = {7, 8, 13};
    girder.inner_name = "箱室内轮廓";
    for (int type = 1; girder_outline && type <= t.nsect_girder; ++type) {
        const int entered = t.entered_number(type);
        bool seen = false;
        for (int k = 1; k < type; ++k) seen = seen || t.entered_number(k) == entered;
        if (seen || static_cast<std::size_t>(type) > t.outline.size()) continue;
        const std::string where = "主梁截面类型" + num(entered) + "的轮廓" +
                                  at_data_lines(row_line(t.girder_lines, entered), row_line(t.girder_last_lines, entered));
        check_outline(run, t.outline[static_cast<std::size_t>(type - 1)], girder, where);
        if (ncell < 100) check_girder_top(run, t.outline[static_cast<std::size_t>(type - 1)], where);
    }
    OutlineForm box;
    box.outer = {1, 2, 3, 7};
    box.inner = point_range(8, 13);
    box.on_axis = {7, 8, 13};
    box.inner_name = "箱室内轮廓";
    for (int b = 1; b <= t.nsect_box; ++b) {
        const int type = t.nsect_girder + b;
        if (static_cast<std::size_t>(type) > t.outline.size()) break;
        check_outline(run, t.outline[static_cast<std::size_t>(type - 1)], box,
                      "箱形墩截面类型" + num(t.entered_number(type)) + "的轮廓" +
                          at_data_lines(row_line(t.box_lines, b), row_line(t.box_last_lines, b)));
    }
    if (ncell != 1 && ncell != 2) return;
    OutlineForm diaphragm = girder;
    diaphragm.outer = {1, 2, 3, 7};
    diaphragm.inner_name = "人洞";
    // Behind the section types as numbered anew.
    const std::size_t nsect = static_cast<std::size_t>(t.box_last + t.nsect_solid);
    for (std::size_t k = 1; k <= t.diaphragm_lines.size() && nsect + k <= t.outline.size(); ++k) {
        const int d = static_cast<int>(k);
        check_outline(run, t.outline[nsect + k - 1], diaphragm,
                      "横隔板类型" + num(d) + "的轮廓" +
                          at_data_lines(row_line(t.diaphragm_lines, d), row_line(t.diaphragm_last_lines, d)));
    }
}

// Deck elements whose end nodes lie at one Z.
void check_deck_elements_along_z(RunState& run) {
    const ModelTables& m = run.model;
    const int npoin = static_cast<int>(m.z.size());
    const std::vector<std::uint8_t> deck = deck_node_mask(m);
    for (int e = 1; e <= m.nelem(); ++e) {
        const std::int32_t i = m.ipoin(e), j = m.jpoin(e);
        if (i < 1 || i > npoin || j < 1 || j > npoin || i == j) continue;
        if (!deck[static_cast<std::size_t>(i)] || !deck[static_cast<std::size_t>(j)]) continue;
        const float zi = m.z[static_cast<std::size_t>(i - 1)], zj = m.z[static_cast<std::size_t>(j - 1)];
        if (std::fabs(zi - zj) >= kOutlineTouch) continue;
        fail_data_error(run, {error_line(" 桥面单元" + num(e) + "的两端节点" + num(i) + "与" + num(j) + "的Z坐标相同(Z=" +
                                         short_real(zi) + "): 桥面单元沿Z方向, 两端须在不同的Z处; 节点坐标" +
                                         at_data_line_list({row_line(m.z_lines, i), row_line(m.z_lines, j)}) + ", 单元" +
                                         at_data_line_list(element_row_lines(m, e)))});
    }
}

// The creep loading age against the timeline: from the first installation to the start of the
// last stage every element has been loaded. An age up to kStandardLoadingAge is usual whatever the
// timeline (a precast girder stored until its concrete has its strength); one that, read as hours,
// falls within the timeline is most likely typed in hours.
void check_loading_age(RunState& run) {
    const CreepData& d = run.creep;
    const StageTables& st = run.stages;
    const ModelTables& m = run.model;
    if (d.ifcreep == 0 && d.ifshrink == 0) return;
    if (st.sdate.empty() || m.install_time.empty()) return;
    const double first = *std::min_element(m.install_time.begin(), m.install_time.end());
    const double span = st.sdate.back() - first;
    // Beyond the timeline, and within it once read as hours: an age typed in hours.
    if (!(span > 0) || !(d.t0 > std::max(span, kStandardLoadingAge)) || !(d.t0 / kHoursPerDay <= span)) return;
    report_warning(run, " 7.2 加载龄期To=" + short_real(d.t0) + "(天)" + at_data_line(d.t0_line) +
                            "超过本数据的整个施工过程: 从最早的单元安装时间" + short_real(static_cast<float>(first)) +
                            "天到最后阶段的开始时间" + short_real(st.sdate.back()) + "天" +
                            at_data_line(st.stage_lines.empty() ? 0 : st.stage_lines.back()) + "只有" +
                            short_real(static_cast<float>(span)) + "天; 龄期以天计, 是否以小时输入?");
}

// A support type that holds the rotation about the vertical axis (theta_y, K33) and leaves the
// movement along the bridge (w, K11) free. A bearing holds that rotation only by a couple of
// forces along the bridge at two bearings side by side (K33 = 2 K11b e^2, K11b each bearing's
// stiffness along the bridge, e their offset); with K11 = 0 no such couple acts, and the value is
// most likely the vertical stiffness K44, the next column, typed one place early. Warned at the
// type's line, with the first support that uses it.
void check_support_rotations(RunState& run) {
    const SupportTables& t = run.supports;
    const int nsupp = t.support_count();
    for (std::size_t k = 0; k < t.types.size(); ++k) {
        const SupportType& type = t.types[k];
        if (!(type.k[2] != 0.0f && type.k[0] == 0.0f)) continue;
        int user = 0;
        for (int s = 1; s <= nsupp && user == 0; ++s)
            if (std::abs(t.support(s).isupt) == static_cast<std::int32_t>(k) + 1) user = s;
        if (user == 0) continue;
        const Support sp = t.support(user);
        report_warning(run, " 6.1 支座类型" + num(static_cast<std::int64_t>(k) + 1) + "的K33(绕竖轴的转角θy)=" +
                                short_real(type.k[2]) + ", 而K11(顺桥向位移w)=0" +
                                at_data_line(k < t.type_lines.size() ? t.type_lines[k] : 0) +
                                ": 支座只能以并排两支座的顺桥向反力约束该转角(K33 = 2·K11·e·e), 顺桥向自由时无此约束; "
                                "是否把竖向刚度K44输入在了K33的位置?" +
                                (type.k[3] == 0.0f ? " 该类型的K44=0, 竖向不受约束." : "") + " (支座" + num(user) +
                                ", 节点" + num(sp.ipoin) + at_data_line(row_line(t.lines, user)) + ")");
    }
}

// A node level far from the others: the nodes of a bridge lie within its length of one another
// in height (a pier is lower than its span is long), so a level that departs from the middle
// level of all nodes by more than the structure's extent along Z is most likely typed in mm; the
// chain computes with it (a member standing kilometres high) and tells of it only where a member
// or a tendon meets it. Warned at the node's Y line.
void check_node_levels(RunState& run) {
    const ModelTables& m = run.model;
    if (m.y.size() < 2 || m.z.size() != m.y.size()) return;
    const auto [zlo, zhi] = std::minmax_element(m.z.begin(), m.z.end());
    const double extent = static_cast<double>(*zhi) - *zlo;
    if (!(extent > 0)) return;
    std::vector<float> sorted = m.y;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double middle = sorted[sorted.size() / 2];
    int worst = 0;
    double worst_off = extent * kNodeLevelExtents;
    for (std::size_t k = 0; k < m.y.size(); ++k) {
        const double off = std::fabs(m.y[k] - middle);
        if (off > worst_off) {
            worst_off = off;
            worst = static_cast<int>(k) + 1;
        }
    }
    if (worst == 0) return;
    report_warning(run, " 4.2 节点" + num(worst) + "的竖向坐标Y=" + short_real(m.y[static_cast<std::size_t>(worst - 1)]) +
                            "与全部节点竖向坐标的中值" + short_real(static_cast<float>(middle)) + "相差" +
                            three_decimals(worst_off) + "m, 大于结构沿Z方向的全长" + three_decimals(extent) +
                            "m: 坐标以米计, 是否以毫米输入或小数点错位?" +
                            at_data_line_list(row_origin_lines(m.y_lines, m.y_run_lines, worst)));
}

// The end nodes of members whose Z no row of 4.1 gave and no generation run wrote: they keep Z = 0,
// which puts the member across the structure (a generation flag IAUTO typed 0 for 1 leaves the
// nodes of its run out). Warned at the rows around the first of them and at the members' lines.
void check_member_nodes_placed(RunState& run) {
    const ModelTables& m = run.model;
    const int npoin = static_cast<int>(m.z.size());
    auto given = [&](int n) {
        const std::size_t k = static_cast<std::size_t>(n - 1);
        return (k < m.z_lines.size() && m.z_lines[k] > 0) || (k < m.z_run_lines.size() && m.z_run_lines[k] > 0);
    };
    std::vector<int> nodes, members;
    std::vector<std::uint8_t> named(static_cast<std::size_t>(npoin) + 1, 0);
    for (int e = 1; e <= m.nelem(); ++e) {
        bool member = false;
        for (const std::int32_t n : {m.ipoin(e), m.jpoin(e)}) {
            if (n < 1 || n > npoin || given(n)) continue;
            member = true;
            if (!named[static_cast<std::size_t>(n)]) named[static_cast<std::size_t>(n)] = 1, nodes.push_back(n);
        }
        if (member) members.push_back(e);
    }
    if (nodes.empty()) return;
    std::sort(nodes.begin(), nodes.end());
    constexpr std::size_t kNamed = 10;
    auto list = [&](const std::vector<int>& v) {
        std::string text;
        for (std::size_t k = 0; k < v.size() && k < kNamed; ++k) text += (k ? "," : "") + num(v[k]);
        return v.size() > kNamed ? text + "等" + num(static_cast<std::int64_t>(v.size())) + "个" : text;
    };
    report_warning(run, " 4.1 节点" + list(nodes) + "的Z坐标既未输入也未自动生成, 取0, 而单元" + list(members) +
                            "以它们为端节点(单元" + num(members.front()) + at_data_line_list(element_row_lines(m, members.front())) +
                            "): 是否漏输了这些节点, 或其前一行的自动生成标志IAUTO有误? 节点" + num(nodes.front()) + "前后的行" +
                            at_data_line_list(row_origin_lines(m.z_lines, m.z_run_lines, nodes.front())));
}

// A node whose Z lies beyond the deck's ends by more than kNodeBeyondDeck times the deck's length:
// the piers and their members stand under the deck, so the sign or the decimal point of that Z is
// most likely slipped. Warned at the node's Z line (the first such node).
void check_nodes_along_deck(RunState& run) {
    const ModelTables& m = run.model;
    const int npoin = static_cast<int>(m.z.size());
    float lo = 0, hi = 0;
    bool any = false;
    for (const std::int32_t n : m.deck_nodes) {
        if (n < 1 || n > npoin) continue;
        const float z = m.z[static_cast<std::size_t>(n - 1)];
        lo = any ? std::min(lo, z) : z, hi = any ? std::max(hi, z) : z, any = true;
    }
    const double length = static_cast<double>(hi) - static_cast<double>(lo);
    if (!any || !(length > 0)) return;
    for (int n = 1; n <= npoin; ++n) {
        const double z = m.z[static_cast<std::size_t>(n - 1)];
        const double beyond = std::max(lo - z, z - hi);
        if (!(beyond > kNodeBeyondDeck * length)) continue;
        report_warning(run, " 4.1 节点" + num(n) + "的Z=" + short_real(static_cast<float>(z)) + "在桥面节点的Z范围" +
                                short_real(lo) + "至" + short_real(hi) + "之外" + three_decimals(beyond) +
                                "m, 超过桥面长度的一半: 墩及其构件位于桥面之下, Z坐标的正负号或小数点是否有误?" +
                                at_data_line_list(row_origin_lines(m.z_lines, m.z_run_lines, n)));
        return;
    }
}

// The depth of a girder outline: the spread of the Y of its outer points.
double outline_depth(const SectionOutline& o, int points) {
    float lo = o.Y(1), hi = o.Y(1);
    for (int k = 2; k <= points; ++k) lo = std::min(lo, o.Y(k)), hi = std::max(hi, o.Y(k));
    return static_cast<double>(hi) - static_cast<double>(lo);
}

// A deck member whose two end sections differ in depth by more than kDepthStep times: a girder's
// depth varies along a haunch by far less over one member (the deepest box at a pier is some three
// times its depth at midspan, over the whole haunch), so one of the two outlines most likely holds
// a point typed ten times too large or small. Warned at the outline of the deeper type (a slip
// that deepens a section) and of the shallower one, and at the member's 3.2 line.
void check_member_depth_steps(RunState& run) {
    const SectionTables& t = run.sections;
    const ModelTables& m = run.model;
    const int ncell = t.ncell;
    if (!(ncell == 0 || ncell == 1 || ncell == 2 || ncell >= 100)) return;
    const int points = ncell >= 100 ? t.npt : 7;
    const int npoin = static_cast<int>(m.z.size());
    const std::vector<std::uint8_t> deck = deck_node_mask(m);
    auto girder = [&](int type) { return type >= 1 && type <= t.nsect_girder && static_cast<std::size_t>(type) <= t.outline.size(); };
    for (int e = 1; e <= m.nelem(); ++e) {
        const std::int32_t i = m.ipoin(e), j = m.jpoin(e);
        if (i < 1 || i > npoin || j < 1 || j > npoin || !deck[static_cast<std::size_t>(i)] || !deck[static_cast<std::size_t>(j)])
            continue;
        const int ti = m.isect(e), tj = m.jsect(e);
        if (!girder(ti) || !girder(tj)) continue;
        const double di = outline_depth(t.outline[static_cast<std::size_t>(ti - 1)], points);
        const double dj = outline_depth(t.outline[static_cast<std::size_t>(tj - 1)], points);
        if (!(std::min(di, dj) > 0) || !(std::max(di, dj) > kDepthStep * std::min(di, dj))) continue;
        const int deep = di > dj ? ti : tj, shallow = di > dj ? tj : ti;
        const std::array<long, 2> a = t.outline_data_lines(deep), b = t.outline_data_lines(shallow);
        report_warning(run, " 单元" + num(e) + "两端截面的梁高相差" + three_decimals(std::max(di, dj) / std::min(di, dj)) +
                                "倍: i端截面类型" + num(t.entered_number(ti)) + "高" + three_decimals(di) + "m, j端截面类型" +
                                num(t.entered_number(tj)) + "高" + three_decimals(dj) + "m; 梁高沿一个单元不会如此突变, "
                                "截面坐标是否小数点错位? 截面类型" + num(t.entered_number(deep)) + "的轮廓" +
                                at_data_lines(a[0], a[1]) + ", 截面类型" + num(t.entered_number(shallow)) + "的轮廓" +
                                at_data_lines(b[0], b[1]) + ", 单元的截面类型" + at_data_line(row_line(m.end_section_lines, e)));
        return;  // one warning: a slipped outline deepens the members on both sides of it
    }
}

// The depth of element e's section at its end at node n: the distance between the top and bottom
// corners of its outline there (0 when the outline is not known).
double end_depth(const RunState& run, int e, std::int32_t n) {
    const ModelTables& m = run.model;
    const std::vector<ElementOutline>& outlines = run.sections.element_outline;
    if (e < 1 || static_cast<std::size_t>(e) > outlines.size()) return 0;
    const ElementOutline& o = outlines[static_cast<std::size_t>(e - 1)];
    const std::size_t k = m.ipoin(e) == n ? 0 : 2;
    return std::hypot(static_cast<double>(o.a[k + 1]) - o.a[k], static_cast<double>(o.b[k + 1]) - o.b[k]);
}

// A rigid-frame joint whose outer further nodes b and d stand closer along the deck than a quarter
// of the depth of the section at its node a (mechanics::joint_spread_along_deck): the links act as
// one vertical line and the joint is no rigid one. A middle node c outside the span from b to d
// puts the middle link beside the outer ones instead of between them. Each warned at the joint's
// line and the lines of the nodes' Z; and so is a common node a outside b to d along the deck (a
// girder node typed for the one above c: the links reach it by arms along the girder).
void check_joint_spread(RunState& run) {
    const ModelTables& m = run.model;
    const auto npoin = static_cast<std::int32_t>(m.z.size());
    auto z_of = [&](std::int32_t n) { return static_cast<double>(m.z[static_cast<std::size_t>(n - 1)]); };
    for (std::size_t k = 0; k < m.joints.size(); ++k) {
        const RigidJoint& jt = m.joints[k];
        if (jt.a < 1 || jt.a > npoin || jt.b < 1 || jt.b > npoin || jt.c < 1 || jt.c > npoin || jt.d < 1 || jt.d > npoin)
            continue;
        double depth = 0;
        for (const int t : jt.through) depth = std::max(depth, end_depth(run, std::abs(t), jt.a));
        const double zb = z_of(jt.b), zc = z_of(jt.c), zd = z_of(jt.d);
        std::vector<long> lines;
        for (const std::int32_t n : {jt.b, jt.c, jt.d})
            for (long l : row_origin_lines(m.z_lines, m.z_run_lines, n)) lines.push_back(l);
        std::sort(lines.begin(), lines.end());
        const std::string joint = " 3.6 第" + num(static_cast<std::int64_t>(k) + 1) + "个刚构结点" + at_data_line(jt.line);
        auto node = [&](const char* name, std::int32_t n) {
            return std::string(name) + "=" + num(n) + "(Z=" + three_decimals(z_of(n)) + ")";
        };
        // The common node a stands above c on the girder: along the deck within b to d, as c.
        const auto outside = [&](double z) {
            return z < std::min(zb, zd) - mechanics::kShortestMember || z > std::max(zb, zd) + mechanics::kShortestMember;
        };
        if (outside(z_of(jt.a))) {
            std::vector<long> with_a = lines;
            for (long l : row_origin_lines(m.z_lines, m.z_run_lines, jt.a)) with_a.push_back(l);
            report_warning(run, joint + "的公共节点" + node("a", jt.a) + "不在" + node("b", jt.b) + "与" + node("d", jt.d) +
                                    "之间: 公共节点应在c的正上方(主梁上), 由它以水平刚臂连接b, c, d; 结点号或节点坐标是否有误? "
                                    "节点坐标见" + at_data_line_list(with_a));
        }
        if (depth > 0 && !mechanics::joint_spread_along_deck(zb, zd, depth)) {
            report_warning(run, joint + "的节点" + node("b", jt.b) + "与" + node("d", jt.d) + "沿桥向相距" +
                                    three_decimals(std::fabs(zb - zd)) + "m, 小于结点" + num(jt.a) + "处截面高度" +
                                    three_decimals(depth) +
                                    "m的1/4: 两端连接杆件近于共线, 不能以竖向力偶传递主梁弯矩, 刚构结点不起刚接作用; "
                                    "应将b, c, d沿桥向分开布置于墩顶(b, d在c的两侧); 节点坐标见" + at_data_line_list(lines));
            continue;
        }
        if (outside(zc)) {
            report_warning(run, joint + "的节点" + node("c", jt.c) + "不在" + node("b", jt.b) + "与" + node("d", jt.d) +
                                    "之间: 中间连接杆应位于两侧连接杆之间(墩轴线上, b, d在c的两侧); 结点号或节点坐标是否有误? "
                                    "节点坐标见" + at_data_line_list(lines));
        }
    }
}

// A master-slave pair whose two nodes lie farther apart than the deepest section at them: the
// pair makes the nodes' displacements equal (or springs them) and carries no lever arm between them,
// so it ties nodes at one place, across at most a section's depth (an arm's top at the girder's
// centroid, a bearing under the girder). Farther apart, a coordinate of one of them is most likely
// typed wrong (an arm's top typed 150 for 2.515). Warned at the pair's line and the nodes' lines
// (the node levels as the analyses take them, the deck nodes at their sections' centroids).
void check_pair_distances(RunState& run) {
    const ModelTables& m = run.model;
    const auto npoin = static_cast<std::int32_t>(m.z.size());
    if (m.y.size() != m.z.size()) return;
    for (std::size_t k = 0; k < m.pairs.size(); ++k) {
        const MasterSlavePair& p = m.pairs[k];
        if (p.ipm < 1 || p.ipm > npoin || p.ipsub < 1 || p.ipsub > npoin) continue;
        double depth = 0;
        for (int e = 1; e <= m.nelem(); ++e)
            for (const std::int32_t n : {p.ipm, p.ipsub})
                if (m.ipoin(e) == n || m.jpoin(e) == n) depth = std::max(depth, end_depth(run, e, n));
        const std::size_t a = static_cast<std::size_t>(p.ipm - 1), b = static_cast<std::size_t>(p.ipsub - 1);
        const double dz = static_cast<double>(m.z[a]) - m.z[b], dy = static_cast<double>(m.y[a]) - m.y[b];
        const double apart = std::hypot(dz, dy);
        if (!(depth > 0) || !(apart > kPairSpreadDepths * depth)) continue;
        std::vector<long> lines = node_coordinate_lines(m, p.ipm);
        for (long l : node_coordinate_lines(m, p.ipsub)) lines.push_back(l);
        std::sort(lines.begin(), lines.end());
        report_warning(run, " 4.4 第" + num(static_cast<std::int64_t>(k) + 1) + "对主从节点(主节点" + num(p.ipm) + "(Z=" +
                                three_decimals(m.z[a]) + ", Y=" + three_decimals(m.y[a]) + "), 从节点" + num(p.ipsub) +
                                "(Z=" + three_decimals(m.z[b]) + ", Y=" + three_decimals(m.y[b]) + "))" + at_data_line(p.line) +
                                "相距" + three_decimals(apart) + "m, 大于两节点处截面的最大高度" + three_decimals(depth) +
                                "m: 主从关系只使两节点的位移相等, 不计两节点之间的力臂, 两节点应在同一处(如刚臂上端位于主梁截面形心处); "
                                "节点坐标是否有误? 节点坐标见" + at_data_line_list(lines));
    }
}

}  // namespace

void check_read_model(RunState& run) {
    check_section_outlines(run);
    check_member_nodes_placed(run);
    check_nodes_along_deck(run);
    check_deck_elements_along_z(run);
    check_member_depth_steps(run);
    check_node_levels(run);
    check_loading_age(run);
    check_support_rotations(run);
    check_joint_spread(run);
    check_pair_distances(run);
    if (!run.deferred_refusal.empty()) fail_data_error(run, {run.deferred_refusal});
}

}  // namespace varl::input
