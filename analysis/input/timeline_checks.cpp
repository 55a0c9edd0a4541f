#include "analysis/input/timeline_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/input/plausibility.h"
#include "analysis/input/run_state.h"
#include "analysis/input/table_reader.h"
#include "analysis/input/tendons.h"
#include "analysis/mechanics/limits.h"
#include "analysis/mechanics/tendon_geometry.h"

namespace varl::input {
namespace {

std::string num(std::int64_t v) {
    return decimal_text(v);
}

// "第c阶段", or that no stage holds the element.
std::string built_in(int stage) {
    return stage > 0 ? "在第" + num(stage) + "阶段才安装" : "的安装时间不在任何阶段之内, 从未安装";
}

// The extent [lo, hi] along the deck axis of group k's turning points (their Z as the static
// analysis places them: on the curved line unless the tendon Z values are taken as given).
struct Extent {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
};
Extent tendon_extent(const RunState& run, const mechanics::CurvedLine& curve, int k) {
    const TendonTables& t = run.tendons;
    const TendonGroup& grp = t.groups[static_cast<std::size_t>(k - 1)];
    const TendonPlacement& pl = t.placements[static_cast<std::size_t>(k - 1)];
    Extent e;
    for (const TurningPoint& p : t.types[static_cast<std::size_t>(grp.istlg - 1)]) {
        Checked<TurningPoint> b = tendon_local_to_bridge(p.z, p.r, p.y, pl, k);
        if (!b.ok()) continue;  // refused with the placements
        double z = b.value.z;
        if (t.tendon_flag != 1) {
            Checked<mechanics::CurvedPosition> at = tendon_on_curved_line(curve, z, pl.x);
            if (!at.ok()) continue;
            z = at.value.distance;
        }
        e.lo = std::min(e.lo, z);
        e.hi = std::max(e.hi, z);
    }
    return e;
}

// The lines of element e's installation time (3.5): its row, or the generation run that wrote it.
std::vector<long> install_origin(const ModelTables& m, int e) {
    return row_origin_lines(m.install_lines, m.install_run_lines, e);
}

// An element load of a stage on an element that does not stand in it.
void check_loads(RunState& run, const std::vector<int>& built) {
    const ModelTables& m = run.model;
    const StageTables& st = run.stages;
    for (const StageLoadLine& l : st.load_lines) {
        if (l.element < 1 || static_cast<std::size_t>(l.element) > built.size()) continue;
        const int c = built[static_cast<std::size_t>(l.element - 1)];
        if (c > 0 && c <= l.stage) continue;
        fail_data_error(run, {error_line(" 第" + num(l.stage) + "阶段的第" + num(l.load) + "个单元荷载作用在单元" +
                                         num(l.element) + "上, 而单元" + num(l.element) + built_in(c) +
                                         "(安装时间DATEI=" + short_real(m.install_time[static_cast<std::size_t>(l.element - 1)]) +
                                         "): 该阶段中此单元尚不存在, 荷载将被丢弃; 请将荷载移至单元安装的阶段或核对单元号" +
                                         at_data_line(l.line) + ", 单元" + num(l.element) + "的安装时间" +
                                         at_data_line_list(install_origin(m, l.element)))});
    }
}

// A tendon group tensioned before a deck element it runs through is built.
void check_tendons(RunState& run, const std::vector<int>& built) {
    const TendonTables& t = run.tendons;
    if (!t.has_tendons() || t.nstel < 1) return;
    const ModelTables& m = run.model;
    const int npoin = static_cast<int>(m.z.size());
    std::vector<char> deck(static_cast<std::size_t>(npoin) + 1, 0);
    for (std::int32_t n : m.deck_nodes)
        if (n >= 1 && n <= npoin) deck[static_cast<std::size_t>(n)] = 1;
    const mechanics::CurvedLine curve = deck_curved_line(run);
    for (int k = 1; k <= t.nstel; ++k) {
        const TendonGroup& grp = t.groups[static_cast<std::size_t>(k - 1)];
        const Extent x = tendon_extent(run, curve, k);
        if (!(x.hi > x.lo)) continue;
        // The latest-built element the tendon runs through (index 0), and the latest it reaches
        // into by less than the share of its length (index 1: a warning).
        struct Reach {
            int latest = -1, element = 0;
            double from = 0, to = 0, into = 0;  // the element's extent along Z, the length reached
        };
        Reach through[2];
        for (int e = 1; e <= m.nelem() && static_cast<std::size_t>(e) <= built.size(); ++e) {
            const std::int32_t a = m.ipoin(e), b = m.jpoin(e);
            if (a < 1 || a > npoin || b < 1 || b > npoin) continue;
            if (!m.deck_nodes.empty() && !(deck[static_cast<std::size_t>(a)] && deck[static_cast<std::size_t>(b)])) continue;
            const double za = m.z[static_cast<std::size_t>(a - 1)], zb = m.z[static_cast<std::size_t>(b - 1)];
            const double z0 = std::min(za, zb), z1 = std::max(za, zb);
            const double into = std::min(z1, x.hi) - std::max(z0, x.lo);
            if (into <= kTendonEndTolerance) continue;
            Reach& r = through[into <= kTendonIntoElementShare * (z1 - z0) ? 1 : 0];
            const int c = built[static_cast<std::size_t>(e - 1)];
            const int order = c > 0 ? c : std::numeric_limits<int>::max();  // never built: the latest
            if (order > r.latest) r = Reach{order, e, z0, z1, into};
        }
        const long line = k <= static_cast<int>(t.lines.groups.size()) ? t.lines.groups[static_cast<std::size_t>(k - 1)] : 0;
        const long placement_line =
            k <= static_cast<int>(t.lines.placements.size()) ? t.lines.placements[static_cast<std::size_t>(k - 1)] : 0;
        if (through[0].element == 0 || through[0].latest <= grp.iasm) {
            // An end drawn into a segment cast later: its anchorage would lie in concrete not yet
            // there; a few centimetres past a joint are taken as the joint.
            const Reach& r = through[1];
            if (r.element == 0 || r.latest <= grp.iasm) continue;
            const int c = built[static_cast<std::size_t>(r.element - 1)];
            report_warning(run, " 编号为" + num(k) + "的钢筋在第" + num(grp.iasm) + "阶段张拉, 但其端部伸入单元" +
                                    num(r.element) + "(Z=" + three_decimals(r.from) + "至" + three_decimals(r.to) +
                                    "m)" + three_decimals(r.into) + "m, 而该单元" + built_in(c) +
                                    ": 张拉时锚固端尚无混凝土; 请核对钢筋的端点或张拉阶段IASM" + at_data_line(line));
            continue;
        }
        const int element = through[0].element;
        const double from = through[0].from, to = through[0].to;
        const int c = built[static_cast<std::size_t>(element - 1)];
        fail_data_error(run, {error_line(" 编号为" + num(k) + "的钢筋在第" + num(grp.iasm) + "阶段张拉, 但它穿过的单元" +
                                         num(element) + "(Z=" + three_decimals(from) + "至" + three_decimals(to) + "m)" +
                                         built_in(c) + ": 张拉时该处尚无混凝土, 预加力将施加于不存在的结构; 张拉阶段IASM应不早于" +
                                         (c > 0 ? "第" + num(c) + "阶段" : std::string("单元的安装阶段")) +
                                         at_data_line(line) + "; 钢筋的局部坐标方位" + at_data_line(placement_line) +
                                         ", 单元" + num(element) + "的安装时间" +
                                         at_data_line_list(install_origin(m, element)))});
    }
}

// The first stage in which node n stands (0: none).
int first_stage_of(const std::vector<int>& node_stage, std::int32_t n) {
    return n >= 1 && static_cast<std::size_t>(n) <= node_stage.size() ? node_stage[static_cast<std::size_t>(n - 1)] : 0;
}

// "; 节点n所在单元的两端节点号与安装时间见(数据文件第…行)": where the stage a node first stands in
// comes from, the 3.1 rows and 3.5 times of the elements at the node; for a node on no element the
// lines of the 3.1 table.
std::string node_stage_lines(const ModelTables& m, std::int32_t n) {
    std::vector<long> lines;
    long first = 0, last = 0;
    for (int e = 1; e <= m.nelem(); ++e) {
        const long row = static_cast<std::size_t>(e) <= m.end_node_lines.size() ? m.end_node_lines[static_cast<std::size_t>(e - 1)] : 0;
        if (row > 0) {
            first = first == 0 ? row : std::min(first, row);
            last = std::max(last, row);
        }
        if (m.ipoin(e) != n && m.jpoin(e) != n) continue;
        for (long l : element_row_lines(m, e)) lines.push_back(l);
        for (long l : install_origin(m, e)) lines.push_back(l);
    }
    if (lines.empty()) {
        const std::string table = at_data_lines(first, last);
        return table.empty() ? std::string() : "; 单元两端节点号(3.1)见" + table;
    }
    const std::string listed = at_data_line_list(lines);
    return listed.empty() ? std::string() : "; 节点" + num(n) + "所在单元的两端节点号与安装时间见" + listed;
}

// A master-slave link with a stiffness, active in a stage in whose structure one of its nodes does
// not stand: the static analysis cannot couple a node that is not there and stops in that stage.
// A link without stiffness couples nothing and may be set early.
void check_link_nodes(RunState& run, const std::vector<int>& node_stage) {
    const std::vector<std::array<int, 2>>& missing = run.stages.link_node_missing;
    for (std::size_t i = 0; i < run.model.pairs.size() && i < missing.size(); ++i) {
        const MasterSlavePair& p = run.model.pairs[i];
        const auto [s, n] = missing[i];
        if (s == 0) continue;
        const int f = first_stage_of(node_stage, n);
        const std::string stands = f > s    ? "在第" + num(f) + "阶段才有单元"
                                   : f > 0 ? "在第" + num(s) + "阶段不在任何单元上"
                                           : "不在任何已安装的单元上";
        // The stage from which both nodes stand, for the advice.
        const int fm = first_stage_of(node_stage, p.ipm), fs = first_stage_of(node_stage, p.ipsub);
        const int both = fm > 0 && fs > 0 ? std::max(fm, fs) : 0;
        fail_data_error(run, {error_line(" 第" + num(static_cast<std::int64_t>(i + 1)) + "对主从节点(主节点" +
                                         num(p.ipm) + ", 从节点" + num(p.ipsub) + ")在第" + num(s) +
                                         "阶段起作用(ISTGACT=" + num(p.istgact) + ", 有连接刚度), 而节点" + num(n) +
                                         stands + ": 该阶段中此节点尚不存在, 无法连接; 生效阶段ISTGACT应不早于" +
                                         (both > s ? "第" + num(both) + "阶段" : std::string("两节点都有单元的阶段")) +
                                         at_data_line(p.line) + node_stage_lines(run.model, n))});
    }
}

// A support or a master-slave link removed before its node stands never acts: told at its line and
// the lines of the elements at its node (3.1 and 3.5; the 3.1 table for a node on no element, whose
// end node may have been typed as another's).
void check_supports_and_links(RunState& run, const std::vector<int>& node_stage) {
    const int nstage = run.control.nstage;
    auto first_stage = [&](std::int32_t n) { return first_stage_of(node_stage, n); };
    const SupportTables& s = run.supports;
    for (int k = 1; k <= s.support_count(); ++k) {
        const Support sp = s.support(k);
        if (sp.iasm > nstage || sp.irmv <= sp.iasm) continue;  // warned as never installed
        const int f = first_stage(sp.ipoin);
        if (f > 0 && sp.irmv > f) continue;
        const long line = static_cast<std::size_t>(k) <= s.lines.size() ? s.lines[static_cast<std::size_t>(k - 1)] : 0;
        report_warning(run, " 第" + num(k) + "个支座(节点" + num(sp.ipoin) + ")在第" + num(sp.irmv) + "阶段拆除, 而节点" +
                                num(sp.ipoin) + (f > 0 ? "在第" + num(f) + "阶段才有单元" : "不在任何已安装的单元上") +
                                ": 该支座从未起作用" + at_data_line(line) + node_stage_lines(run.model, sp.ipoin));
    }
    for (std::size_t i = 0; i < run.model.pairs.size(); ++i) {
        const MasterSlavePair& p = run.model.pairs[i];
        if (p.istgact > nstage) continue;
        const int fm = first_stage(p.ipm), fs = first_stage(p.ipsub);
        const int f = fm > 0 && fs > 0 ? std::max(fm, fs) : 0;
        if (f > 0 && p.istgnoa > f) continue;
        report_warning(run, " 第" + num(static_cast<std::int64_t>(i + 1)) + "对主从节点(" + num(p.ipm) + ", " +
                                num(p.ipsub) + ")自第" + num(p.istgnoa) + "阶段起不再作用, 而" +
                                (f > 0 ? "两节点在第" + num(f) + "阶段才都有单元" : "两节点不都在已安装的单元上") +
                                ": 该主从关系从未起作用" + at_data_line(p.line));
    }
}

// The second-stage dead load (deck finish, barriers) against the data's own timeline. The static
// analysis puts q2 on the deck in the stage whose span holds date2, on the deck elements standing
// then, and on a deck element built later in its own stage. A date2 at or after the last stage's end
// is applied in no stage. A date2 before the first deck element is installed puts the finish on a
// deck not yet there: q2 comes on together with the girders' own weight, in the stage that builds
// the first of them (before their prestress, their creep from that day), where a finish is laid on
// a finished deck; warned at date2's line and the first deck element's installation line.
void check_second_dead_load(RunState& run, const std::vector<int>& built) {
    const StageTables& st = run.stages;
    const ModelTables& m = run.model;
    if (std::fabs(st.q2) < mechanics::kLeastSecondDeadLoad || st.edate.empty()) return;
    const int npoin = static_cast<int>(m.z.size());
    const std::vector<std::uint8_t> deck = deck_node_mask(m);
    int first = 0;  // the deck element installed first (of those a stage builds)
    for (int e = 1; e <= m.nelem() && static_cast<std::size_t>(e) <= built.size(); ++e) {
        const std::int32_t i = m.ipoin(e), j = m.jpoin(e);
        if (i < 1 || i > npoin || j < 1 || j > npoin || !deck[static_cast<std::size_t>(i)] || !deck[static_cast<std::size_t>(j)] ||
            built[static_cast<std::size_t>(e - 1)] == 0)
            continue;
        if (first == 0 || m.install_time[static_cast<std::size_t>(e - 1)] < m.install_time[static_cast<std::size_t>(first - 1)])
            first = e;
    }
    if (first > 0 && st.date2 < m.install_time[static_cast<std::size_t>(first - 1)]) {
        const float t = m.install_time[static_cast<std::size_t>(first - 1)];
        report_warning(run, " 9.1 二期恒载的作用时间date2=" + short_real(st.date2) + "早于最早安装的桥面单元" + num(first) +
                                "的安装时间DATEI=" + short_real(t) + ": 二期恒载q2=" + short_real(st.q2) +
                                "kN/m(桥面铺装、护栏等)将在桥面尚不存在时施加, 与梁的自重在第" +
                                num(built[static_cast<std::size_t>(first - 1)]) +
                                "阶段同时作用; 二期恒载应在桥面建成之后施加, 请核对date2" + at_data_line(st.dead_load_line) +
                                ", 单元" + num(first) + "的安装时间" + at_data_line_list(install_origin(m, first)));
        return;
    }
    const float end = st.edate.back();
    if (st.date2 < end) return;
    report_warning(run, " 9.1 二期恒载的作用时间date2=" + short_real(st.date2) + "不早于最后阶段(第" +
                            num(static_cast<std::int64_t>(st.edate.size())) + "阶段)的终止时间EDATE=" + short_real(end) +
                            ": 二期恒载q2=" + short_real(st.q2) + "kN/m在任何阶段都不会施加; 请核对date2" +
                            at_data_line(st.dead_load_line));
}

// The nine springs of a support type in node order (w, u, θy, v, θx, ...): the vertical spring v
// and the rotation θx that holds the girder in its vertical plane.
constexpr std::size_t kVerticalSpring = 3;
constexpr std::size_t kVerticalPlaneRotation = 4;

bool holds(const SupportType& type, std::size_t k) {
    return type.k[k] >= kRestrainingStiffness;
}

// "第2至4阶段", "第3阶段起" (never removed): the stages support s acts in.
std::string stage_span(const Support& s, int nstage) {
    if (s.irmv > nstage) return "第" + num(s.iasm) + "阶段起";
    if (s.irmv - 1 == s.iasm) return "第" + num(s.iasm) + "阶段";
    return "第" + num(s.iasm) + "至" + num(s.irmv - 1) + "阶段";
}

// Two supports on one node that act in no common stage, each in some stage, and hold a common
// freedom (both springs at least kRestrainingStiffness).
bool acts_in_turn_on_one_node(const Support& a, const Support& b, const SupportType* ta, const SupportType* tb,
                              int nstage) {
    const auto acts = [&](const Support& s) { return s.iasm <= nstage && s.iasm < s.irmv; };
    if (!ta || !tb || !acts(a) || !acts(b)) return false;
    for (std::size_t k = 0; k < ta->k.size() && k < tb->k.size(); ++k)
        if (holds(*ta, k) && holds(*tb, k)) return true;
    return false;
}

// Supports that leave the structure of a stage free to fall or to turn in its vertical plane: in a
// stage in which supports act, none holds vertically, or all that do stand on one node without a
// rotational spring (a bearing's vertical stiffness typed in the next column, both bearings typed
// on one node). Two supports that act together on one node are warned about as well.
void check_support_holding(RunState& run) {
    const SupportTables& s = run.supports;
    const int nstage = run.control.nstage;
    auto type_of = [&](const Support& sp) -> const SupportType* {
        return sp.isupt >= 1 && static_cast<std::size_t>(sp.isupt) <= s.types.size()
                   ? &s.types[static_cast<std::size_t>(sp.isupt - 1)]
                   : nullptr;
    };
    auto line_of = [&](int k) { return static_cast<std::size_t>(k) <= s.lines.size() ? s.lines[static_cast<std::size_t>(k - 1)] : 0L; };
    // Two supports on one node acting in a common stage.
    for (int k = 2; k <= s.support_count(); ++k) {
        const Support b = s.support(k);
        for (int j = 1; j < k; ++j) {
            const Support a = s.support(j);
            const int first = std::max(a.iasm, b.iasm), last = std::min({a.irmv, b.irmv, nstage + 1});
            if (a.ipoin != b.ipoin) continue;
            if (first >= last) {
                // One after the other on one node: the node held in turn by two rows (a temporary
                // support replaced by the bearing in the stage it is removed) or a support's node
                // typed as another's, which leaves its own node free. Told when both hold a
                // common freedom and both act at all.
                if (!acts_in_turn_on_one_node(a, b, type_of(a), type_of(b), nstage)) continue;
                report_warning(run, " 第" + num(k) + "个支座与第" + num(j) + "个支座都在节点" + num(b.ipoin) + "上(第" +
                                        num(j) + "个作用于" + stage_span(a, nstage) + ", 第" + num(k) + "个作用于" +
                                        stage_span(b, nstage) + "), 在同一方向约束该节点: 节点号是否有误? 若是该节点的"
                                        "支座依次更换(如临时支座换为永久支座), 可不理会" +
                                        at_data_line_list({line_of(j), line_of(k)}));
                break;
            }
            // The static analysis adds the springs of both at the node and places them at one
            // offset, that of the last with an ex other than 0: two bearings at different ex act as one, without the couple
            // of twin bearings.
            const SupportType* ta = type_of(a);
            const SupportType* tb = type_of(b);
            std::string offsets;
            if (ta && tb && ta->ex != tb->ex) {
                const bool later = tb->ex != 0.0f;  // a support of ex = 0 leaves the other's offset
                offsets = ", 且作用于同一点(偏心取第" + num(later ? k : j) + "个支座的ex=" +
                          short_real(later ? tb->ex : ta->ex) + "m, 而非各自的ex=" +
                          short_real(ta->ex) + "m与" + short_real(tb->ex) +
                          "m), 不能抵抗扭转; 双支座应输入为一个支座, 其抗扭刚度K99=2*K44*e*e(两支座距桥轴各e)";
            }
            report_warning(run, " 第" + num(k) + "个支座与第" + num(j) + "个支座都在节点" + num(b.ipoin) + "上, 在第" +
                                    num(first) + "阶段同时作用: 两者的刚度叠加于同一节点" + offsets + "; 节点号是否有误?" +
                                    at_data_lines(std::min(line_of(j), line_of(k)), std::max(line_of(j), line_of(k))));
            break;
        }
    }
    for (int stage = 1; stage <= nstage; ++stage) {
        std::vector<int> acting;
        for (int k = 1; k <= s.support_count(); ++k) {
            const Support sp = s.support(k);
            if (sp.iasm <= stage && stage < sp.irmv && type_of(sp)) acting.push_back(k);
        }
        if (acting.empty()) continue;
        std::vector<std::int32_t> vertical_nodes;
        bool turning_held = false;
        int free_support = 0;  // the first acting support without a vertical spring
        for (int k : acting) {
            const Support sp = s.support(k);
            const SupportType& type = *type_of(sp);
            if (holds(type, kVerticalSpring)) {
                if (std::find(vertical_nodes.begin(), vertical_nodes.end(), sp.ipoin) == vertical_nodes.end())
                    vertical_nodes.push_back(sp.ipoin);
                turning_held = turning_held || holds(type, kVerticalPlaneRotation);
            } else if (free_support == 0) {
                free_support = k;
            }
        }
        if (vertical_nodes.size() >= 2 || (vertical_nodes.size() == 1 && turning_held)) continue;
        // The support to look at: one without a vertical spring, or else the last on the node.
        const int k = free_support > 0 ? free_support : acting.back();
        const Support sp = s.support(k);
        const long type_line = static_cast<std::size_t>(sp.isupt) <= s.type_lines.size()
                                   ? s.type_lines[static_cast<std::size_t>(sp.isupt - 1)]
                                   : 0;
        const std::string why =
            vertical_nodes.empty()
                ? "没有支座有竖向刚度K44, 结构将下落"
                : "只有节点" + num(vertical_nodes.front()) + "有竖向支承且无转动刚度K55, 结构将绕该节点转动";
        report_warning(run, " 第" + num(stage) + "阶段作用的支座中" + why + "(几何可变): 第" + num(k) + "个支座(节点" +
                                num(sp.ipoin) + ", 支座类型" + num(sp.isupt) + ")" +
                                (free_support > 0 ? std::string("的竖向刚度K44为0") : std::string()) +
                                "; 请核对支座类型的刚度是否填错列, 或支座的节点号" + at_data_line(line_of(k)) +
                                (type_line > 0 ? "(支座类型见数据文件第" + num(type_line) + "行)" : std::string()));
        return;
    }
}

// A vertical spring typed in kN/mm where kN/m is asked (a thousand times too soft): the structure's
// weight, shared by its vertical supports in the last stage, would settle a support more than
// kLargestSpringSettlementShare of the deck's length (a sag no bearing or foundation is designed
// for). Rigid and free springs are left alone.
constexpr double kLargestSpringSettlementShare = 1.0 / 300.0;

void check_vertical_springs(RunState& run) {
    const SupportTables& s = run.supports;
    const ModelTables& m = run.model;
    const SectionTables& st = run.sections;
    const int nstage = run.control.nstage;
    const auto [zmin, zmax] = deck_z_range(m);
    if (!(zmax > zmin) || nstage < 1) return;
    // The structure's self weight (kN): unit weight times the mean of the end areas times length.
    double weight = 0;
    for (int e = 1; e <= m.nelem(); ++e) {
        const std::int32_t mat = m.element_material[static_cast<std::size_t>(e - 1)];
        const std::int32_t a = m.isect(e), b = m.jsect(e);
        const int ntypes = static_cast<int>(st.area_values.size());
        if (mat < 1 || static_cast<std::size_t>(mat) > m.materials.size() || a < 1 || a > ntypes || b < 1 || b > ntypes)
            continue;
        const double area = 0.5 * (static_cast<double>(st.area(a)) + st.area(b));
        weight += m.materials[static_cast<std::size_t>(mat - 1)].gamma * area * element_length(m, e);
    }
    if (!(weight > 0) || !std::isfinite(weight)) return;
    std::vector<int> acting;
    for (int k = 1; k <= s.support_count(); ++k) {
        const Support sp = s.support(k);
        if (sp.iasm <= nstage && nstage < sp.irmv && sp.isupt >= 1 && static_cast<std::size_t>(sp.isupt) <= s.types.size() &&
            holds(s.types[static_cast<std::size_t>(sp.isupt - 1)], kVerticalSpring))
            acting.push_back(k);
    }
    if (acting.empty()) return;
    const double reaction = weight / static_cast<double>(acting.size());
    const double most = kLargestSpringSettlementShare * (zmax - zmin);
    for (int k : acting) {
        const Support sp = s.support(k);
        const float kv = s.types[static_cast<std::size_t>(sp.isupt - 1)].k[kVerticalSpring];
        const double settlement = reaction / kv;
        if (settlement <= most) continue;
        const long line = static_cast<std::size_t>(sp.isupt) <= s.type_lines.size() ? s.type_lines[static_cast<std::size_t>(sp.isupt - 1)] : 0;
        report_warning(run, " 6.1 支座类型" + num(sp.isupt) + "的竖向刚度K44=" + short_real(kv) +
                                 "kN/m过小: 结构自重平均分配到各竖向支座约" + num(std::llround(reaction)) + "kN, 支座约沉降" +
                                 three_decimals(settlement) + "m, 超过桥长" + three_decimals(zmax - zmin) +
                                 "m的1/300; 刚度是否以kN/mm输入(应以kN/m计)?" + at_data_line(line));
        return;
    }
}

}  // namespace

void note_link_nodes(const ModelTables& m, int s, std::span<const std::int32_t> nodes, StageTables& st) {
    st.link_node_missing.resize(m.pairs.size(), {0, 0});
    for (std::size_t i = 0; i < m.pairs.size(); ++i) {
        const MasterSlavePair& p = m.pairs[i];
        std::array<int, 2>& missing = st.link_node_missing[i];
        if (missing[0] != 0 || s < p.istgact || s >= p.istgnoa) continue;
        // A link without stiffness couples nothing and may be set early.
        if (std::all_of(p.stiffness.begin(), p.stiffness.end(), [](float k) { return k == 0.0f; })) continue;
        for (const std::int32_t n : {p.ipm, p.ipsub}) {
            if (std::binary_search(nodes.begin(), nodes.end(), n)) continue;
            missing = {s, n};
            break;
        }
    }
}

std::vector<int> element_build_stages(const ModelTables& m, const StageTables& st) {
    std::vector<int> out(m.install_time.size(), 0);
    const std::size_t nstage = std::min(st.sdate.size(), st.edate.size());
    for (std::size_t e = 0; e < out.size(); ++e) {
        const float t = m.install_time[e];
        for (std::size_t s = 0; s < nstage; ++s) {
            if (built_in_span(t, st.sdate[s], st.edate[s])) {
                out[e] = static_cast<int>(s) + 1;
                break;
            }
        }
    }
    return out;
}

std::vector<int> node_first_stages(const ModelTables& m, const std::vector<int>& element_stages) {
    const int npoin = static_cast<int>(m.z.size());
    std::vector<int> out(static_cast<std::size_t>(npoin), 0);
    for (int e = 1; e <= m.nelem() && static_cast<std::size_t>(e) <= element_stages.size(); ++e) {
        const int c = element_stages[static_cast<std::size_t>(e - 1)];
        if (c == 0) continue;
        for (std::int32_t n : {m.ipoin(e), m.jpoin(e)}) {
            if (n < 1 || n > npoin) continue;
            int& f = out[static_cast<std::size_t>(n - 1)];
            f = f == 0 ? c : std::min(f, c);
        }
    }
    return out;
}

void check_stage_timeline(RunState& run) {
    const std::vector<int> built = element_build_stages(run.model, run.stages);
    check_loads(run, built);
    check_tendons(run, built);
    const std::vector<int> node_stage = node_first_stages(run.model, built);
    check_link_nodes(run, node_stage);
    check_supports_and_links(run, node_stage);
    check_second_dead_load(run, built);
    check_support_holding(run);
    check_vertical_springs(run);
}

}  // namespace varl::input
