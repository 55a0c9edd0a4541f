#include "analysis/fem/mechanism.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <vector>

#include "analysis/files/data_lines.h"

namespace varl::fem {
namespace {

using files::DataItem;
using files::DataLines;

// The freedoms of a node in the node order (slots of kFreedomNames).
constexpr int kW = 0, kU = 1, kThetaY = 2, kV = 3, kThetaX = 4, kW2 = 5, kW1 = 7, kThetaZ = 8;
// What a mechanism stop asks to check.
constexpr std::string_view kWhatToCheck = "; 请检查该阶段的支座(6.2)、支座刚度(6.1)、单元安装时间(3.5)和主从节点(4.4)";
// The largest rotation (rad) of a standing structure: one that moves a point at the distance L
// (the structure's extent) by more than L.
constexpr double kLargestRotation = 1.0;

bool is_rotation(int slot) { return slot == kThetaY || slot == kThetaX || slot == kThetaZ; }
// W2, κz, W1: terms of a section's deformation, not lengths.
bool is_section_term(int slot) { return slot >= kW2 && slot <= kW1; }

// At most this many members or pairs are named in a cause.
constexpr std::size_t kNamed = 3;

std::string number_list(const std::vector<int>& numbers, const char* joiner = ", ") {
    std::string s;
    for (std::size_t k = 0; k < numbers.size() && k < kNamed; ++k) s += (k ? joiner : "") + std::to_string(numbers[k]);
    if (numbers.size() > kNamed) s += "等";
    return s;
}

std::string value_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3E", v);
    return buf;
}

// Nodes 1..n joined into parts (union-find with path halving).
struct Parts {
    std::vector<int> up;
    explicit Parts(int n) : up(static_cast<std::size_t>(n) + 1) { std::iota(up.begin(), up.end(), 0); }
    bool holds(int a) const { return a >= 1 && static_cast<std::size_t>(a) < up.size(); }
    int root(int a) {
        while (up[static_cast<std::size_t>(a)] != a) a = up[static_cast<std::size_t>(a)] = up[static_cast<std::size_t>(up[static_cast<std::size_t>(a)])];
        return a;
    }
    void join(int a, int b) {
        if (holds(a) && holds(b)) up[static_cast<std::size_t>(root(a))] = root(b);
    }
};

// Whether a spring holds: at least kHoldingSpring (a NaN holds nothing).
bool spring_holds(double k) { return std::fabs(k) >= kHoldingSpring; }

bool couples(const NodePair& p) {
    return std::any_of(p.k.begin(), p.k.end(), [](float v) { return v != 0.0f; });
}

// The data lines of items `numbers` of a kind (all of them, merged), none without the index.
std::vector<long> item_lines(const DataLines* d, DataItem kind, std::span<const int> numbers) {
    std::vector<long> lines;
    if (!d) return lines;
    for (const int n : numbers) {
        const std::span<const long> l = d->lines(kind, n);
        lines.insert(lines.end(), l.begin(), l.end());
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}
std::vector<long> item_lines(const DataLines* d, DataItem kind, int number) {
    return item_lines(d, kind, std::span<const int>(&number, 1));
}

// "6.1" -> "(6.1)" without lines, "(6.1, 数据文件第107行)" with them.
std::string where(std::string_view place, std::span<const long> lines) {
    const std::string text = files::data_line_text(lines);
    return "(" + std::string(place) + (text.empty() ? "" : ", " + text) + ")";
}
// ", 数据文件第107行" (or nothing) to close a parenthesis already opened.
std::string and_lines(std::span<const long> lines) {
    const std::string text = files::data_line_text(lines);
    return text.empty() ? "" : ", " + text;
}

// The note of members named as built or not built: "(3.5 单元安装时间)", with the index
// "(3.5 单元安装时间, 数据文件第30行; 两端节点3.1, 数据文件第20至21行)" (a member's end node typed wrong
// leaves it apart from the part it belongs to, or joins it to another).
std::string member_note(const DataLines* d, std::span<const int> members) {
    const std::string install = files::data_line_text(item_lines(d, DataItem::element_install, members));
    const std::string ends = files::data_line_text(item_lines(d, DataItem::element_nodes, members));
    return "(3.5 单元安装时间" + (install.empty() ? "" : ", " + install) +
           (ends.empty() ? "" : "; 两端节点3.1, " + ends) + ")";
}

int support_type_number(const Support& sp) {
    return sp.type < 0 ? -sp.type : sp.type;
}

// The negative springs of the supports active in `stage` and of its active pairs: a negative
// stiffness does not hold, it makes the stiffness matrix indefinite (a sign lost in typing).
std::vector<std::string> negative_springs(const Model& model, int stage, const DataLines* d) {
    std::vector<std::string> out;
    std::set<int> types;
    for (const Support& sp : model.supports)
        if (active_in(sp.first_stage, sp.end_stage, stage)) types.insert(support_type_number(sp));
    for (const int t : types) {
        if (t < 1 || static_cast<std::size_t>(t) > model.support_types.size()) continue;
        const SupportType& st = model.support_types[static_cast<std::size_t>(t) - 1];
        for (int c = 0; c < 9; ++c) {
            const float k = st.k[static_cast<std::size_t>(c)];
            if (k < 0.0f)
                out.push_back("支座类型" + std::to_string(t) + "的" + std::string(kFreedomNames[static_cast<std::size_t>(c)]) +
                              "刚度为负值(" + value_text(k) + "; 6.1" + and_lines(item_lines(d, DataItem::support_type, t)) +
                              "), 负刚度不能支承结构, 使刚度矩阵不正定");
        }
    }
    for (std::size_t p = 0; p < model.pairs.size(); ++p) {
        const NodePair& pr = model.pairs[p];
        if (!active_in(pr.first_stage, pr.end_stage, stage)) continue;
        for (int c = 0; c < 9; ++c) {
            const float k = pr.k[static_cast<std::size_t>(c)];
            if (k < 0.0f)
                out.push_back("主从节点第" + std::to_string(p + 1) + "对的" +
                              std::string(kFreedomNames[static_cast<std::size_t>(c)]) + "刚度为负值(" + value_text(k) +
                              "; 4.4" + and_lines(item_lines(d, DataItem::pair, static_cast<int>(p) + 1)) +
                              "), 负刚度使刚度矩阵不正定");
        }
    }
    return out;
}

// The data behind node `node` when no cause shows (only with the index): its coordinates, the
// end nodes and section types of the stage's members at it, and the supports of its part with
// their types.
std::string data_at_node(const Model& model, std::span<const int> stage_elements, int node,
                         std::span<const int> supports, const DataLines* d) {
    if (!d) return "";
    std::vector<int> members;
    for (const int e : stage_elements) {
        if (e < 1 || e > model.nelem()) continue;
        const Element& el = model.elements[static_cast<std::size_t>(e) - 1];
        if (el.i == node || el.j == node) members.push_back(e);
    }
    std::vector<int> types;
    for (const int s : supports) types.push_back(support_type_number(model.supports[static_cast<std::size_t>(s) - 1]));
    std::string text = "与节点" + std::to_string(node) + "有关的数据: 其坐标" +
                       where("4.1, 4.2", item_lines(d, DataItem::node, node));
    if (!members.empty())
        text += ", 该处单元" + number_list(members) + "的两端节点" +
                where("3.1", item_lines(d, DataItem::element_nodes, members)) + "和截面类型" +
                where("3.2", item_lines(d, DataItem::element_sections, members));
    if (!supports.empty())
        text += ", 该部分的支座" + number_list(std::vector<int>(supports.begin(), supports.end())) +
                where("6.2", item_lines(d, DataItem::support, supports)) + "及其支座类型" +
                where("6.1", item_lines(d, DataItem::support_type, types));
    return text;
}

}  // namespace

namespace {

// The causes (mechanism_causes) and the part's supports active in the stage.
struct Causes {
    std::string text;
    std::vector<int> supports;
};

Causes causes_of(const Model& model, std::span<const int> stage_elements, int stage, int node, int slot,
                 const files::DataLines* d) {
    const int npoin = model.npoin();
    Parts parts(npoin);
    if (!parts.holds(node)) return {};
    const std::vector<char> built = number_mask(stage_elements, model.nelem());
    std::vector<char> in_stage(static_cast<std::size_t>(npoin) + 1, 0);
    for (const int e : stage_elements) {
        if (e < 1 || e > model.nelem()) continue;
        const Element& el = model.elements[static_cast<std::size_t>(e) - 1];
        parts.join(el.i, el.j);
        for (const int n : {el.i, el.j})
            if (parts.holds(n)) in_stage[static_cast<std::size_t>(n)] = 1;
    }
    for (const RigidJoint& j : model.joints)
        if (marked(built, std::abs(j.element)))
            for (const int f : j.further) parts.join(j.common, f);
    for (const NodePair& p : model.pairs)
        if (active_in(p.first_stage, p.end_stage, stage) && couples(p)) parts.join(p.master, p.slave);
    const int part = parts.root(node);
    auto in_part = [&](int n) { return parts.holds(n) && parts.root(n) == part; };

    // A negative spring comes first: it holds by its magnitude below, but makes the matrix
    // indefinite.
    std::vector<std::string> causes = negative_springs(model, stage, d);

    // The part's active supports and, per freedom, the nodes where one of them holds (a spring of
    // at least kHoldingSpring), with the types that do not hold and their stiffness; the supports
    // on the part's nodes that do not act in this stage.
    std::vector<int> supports, idle;
    std::set<int> support_nodes;
    std::array<std::set<int>, 9> held;
    std::array<std::map<int, std::vector<int>>, 9> holding;  // node -> the supports that hold there
    std::array<std::map<int, float>, 9> free_types;  // type -> its stiffness below kHoldingSpring
    for (std::size_t s = 0; s < model.supports.size(); ++s) {
        const Support& sp = model.supports[s];
        if (!in_part(sp.node)) continue;
        if (!active_in(sp.first_stage, sp.end_stage, stage)) {
            idle.push_back(static_cast<int>(s) + 1);
            continue;
        }
        const int t = support_type_number(sp);
        if (t < 1 || static_cast<std::size_t>(t) > model.support_types.size()) continue;
        supports.push_back(static_cast<int>(s) + 1);
        support_nodes.insert(sp.node);
        const SupportType& st = model.support_types[static_cast<std::size_t>(t) - 1];
        for (int c = 0; c < 9; ++c) {
            const float k = st.k[static_cast<std::size_t>(c)];
            if (spring_holds(k)) {
                held[static_cast<std::size_t>(c)].insert(sp.node);
                holding[static_cast<std::size_t>(c)][sp.node].push_back(static_cast<int>(s) + 1);
            } else {
                free_types[static_cast<std::size_t>(c)].emplace(t, k);
            }
        }
    }
    const std::size_t support_causes = causes.size();
    // Members that would join the part to the rest, not built yet; the part's members built.
    std::vector<int> members, part_members;
    for (int e = 1; e <= model.nelem(); ++e) {
        const Element& el = model.elements[static_cast<std::size_t>(e) - 1];
        if (!marked(built, e) && (in_part(el.i) || in_part(el.j))) members.push_back(e);
    }
    for (const int e : stage_elements)
        if (e >= 1 && e <= model.nelem() && in_part(model.elements[static_cast<std::size_t>(e) - 1].i))
            part_members.push_back(e);
    std::sort(part_members.begin(), part_members.end());
    if (supports.empty()) {
        std::string c = "节点" + std::to_string(node) + "所在的结构部分在该阶段没有支座, 也不与有支座的部分相连";
        // Pairs that would join the part to the rest, not active yet.
        std::vector<int> pairs;
        for (std::size_t k = 0; k < model.pairs.size(); ++k) {
            const NodePair& p = model.pairs[k];
            if ((in_part(p.master) || in_part(p.slave)) && !(active_in(p.first_stage, p.end_stage, stage) && couples(p)))
                pairs.push_back(static_cast<int>(k) + 1);
        }
        if (!members.empty())
            c += "; 与它相连的单元" + number_list(members) + "在该阶段尚未安装" + member_note(d, members);
        // With the index, the part's members that this stage builds: an installation time typed
        // too early builds a member before the members or supports that hold it, an end node typed
        // wrong sets it apart.
        if (d && !item_lines(d, DataItem::element_install, part_members).empty())
            c += "; 该部分在该阶段已安装的单元" + number_list(part_members) + member_note(d, part_members);
        // The members at the nodes numbered next to it that do not reach the part: nodes are
        // numbered along a member, so a member that used to end at the node (its end node typed
        // as another) is likely among them.
        std::vector<int> beside;
        for (int e = 1; e <= model.nelem(); ++e) {
            const Element& el = model.elements[static_cast<std::size_t>(e) - 1];
            const bool next = std::abs(el.i - node) == 1 || std::abs(el.j - node) == 1;
            if (next && !in_part(el.i) && !in_part(el.j)) beside.push_back(e);
        }
        if (!beside.empty())
            c += "; 编号与节点" + std::to_string(node) + "相邻的节点上有不与该部分相连的单元" + number_list(beside) +
                 ", 其两端节点号是否有误" + where("3.1", item_lines(d, DataItem::element_nodes, beside));
        if (!pairs.empty())
            c += "; 与它相连的主从节点第" + number_list(pairs) + "对在该阶段未生效或刚度为0" +
                 where("4.4", item_lines(d, DataItem::pair, pairs));
        // With the index and no pair named, the model's pairs: one with a node typed wrong joins
        // other nodes.
        if (d && pairs.empty() && !model.pairs.empty()) {
            std::vector<int> all(model.pairs.size());
            std::iota(all.begin(), all.end(), 1);
            const std::vector<long> l = item_lines(d, DataItem::pair, all);
            if (!l.empty()) c += "; 全桥的主从节点见4.4(" + files::data_line_text(l) + ")";
        }
        causes.push_back(c);
    } else {
        std::vector<int> nodes(support_nodes.begin(), support_nodes.end());
        auto none_hold = [&](int c) { return held[static_cast<std::size_t>(c)].empty(); };
        // All supports on one node: the part turns about it only where they leave a turn free.
        const bool turns_at_one = none_hold(kThetaY) || none_hold(kThetaX) || none_hold(kThetaZ);
        if (nodes.size() == 1 && turns_at_one &&
            std::count_if(in_stage.begin(), in_stage.end(), [](char c) { return c != 0; }) > 1) {
            causes.push_back("该部分的支座" + number_list(supports) + "都在节点" + std::to_string(nodes[0]) + "上" +
                             where("6.2", item_lines(d, DataItem::support, supports)) + ", 结构可绕该节点转动");
        }
        // The types that do not hold freedom c: "支座类型2的v(竖向位移)刚度为0(6.1)", a soft spring
        // with its value.
        auto types = [&](int c) {
            std::vector<int> zero;
            std::string soft;
            for (const auto& [t, k] : free_types[static_cast<std::size_t>(c)]) {
                if (k == 0.0f)
                    zero.push_back(t);
                else if (soft.empty())
                    soft = "支座类型" + std::to_string(t) + "的" + std::string(kFreedomNames[static_cast<std::size_t>(c)]) +
                           "刚度" + value_text(k) + "小于" + value_text(kHoldingSpring) + ", 几乎不起支承作用" +
                           where("6.1", item_lines(d, DataItem::support_type, t));
            }
            std::string text;
            if (!zero.empty())
                text = "支座类型" + number_list(zero) + "的" + std::string(kFreedomNames[static_cast<std::size_t>(c)]) +
                       "刚度为0" + where("6.1", item_lines(d, DataItem::support_type, zero));
            if (!soft.empty()) text += (text.empty() ? "" : ", ") + soft;
            return text;
        };
        for (const int c : {kW, kU, kV, kThetaZ})
            if (none_hold(c))
                causes.push_back("该部分没有一个支座在" + std::string(kFreedomNames[static_cast<std::size_t>(c)]) +
                                 "方向有刚度(" + types(c) + ")");
        // With the index: "(节点1上的支座1见6.2, 数据文件第57行)".
        auto held_at = [&](int at_node, const std::vector<int>& at) -> std::string {
            const std::vector<long> l = item_lines(d, DataItem::support, at);
            if (l.empty()) return "";
            return "(节点" + std::to_string(at_node) + "上的支座" + number_list(at) + "见6.2, " + files::data_line_text(l) + ")";
        };
        if (nodes.size() > 1) {
            // Two supports at two nodes hold a turn; held at one node only, the part turns about it.
            const std::set<int>& v = held[static_cast<std::size_t>(kV)];
            if (v.size() == 1 && none_hold(kThetaX)) {
                const std::vector<int>& at = holding[static_cast<std::size_t>(kV)][*v.begin()];
                causes.push_back("竖向有刚度的支座只在节点" + std::to_string(*v.begin()) + "上(" + types(kV) +
                                 "), 结构可在竖平面内绕该节点转动" + held_at(*v.begin(), at));
            }
            std::set<int> h = held[static_cast<std::size_t>(kW)];
            h.insert(held[static_cast<std::size_t>(kU)].begin(), held[static_cast<std::size_t>(kU)].end());
            if (h.size() == 1 && none_hold(kThetaY)) {
                std::vector<int> at = holding[static_cast<std::size_t>(kW)][*h.begin()];
                for (const int s : holding[static_cast<std::size_t>(kU)][*h.begin()])
                    if (!listed(at, s)) at.push_back(s);
                std::sort(at.begin(), at.end());
                // With the index, the types that leave w or u free (a stiffness typed 0 among them).
                std::string free;
                if (d)
                    for (const int c : {kW, kU}) {
                        const std::string t = types(c);
                        if (!t.empty()) free += (free.empty() ? "(" : "; ") + t;
                    }
                if (!free.empty()) free += ")";
                causes.push_back("水平向有刚度的支座只在节点" + std::to_string(*h.begin()) + "上" + free +
                                 ", 结构可在平面内绕该节点转动" + held_at(*h.begin(), at));
            } else if (const std::set<int>& u = held[static_cast<std::size_t>(kU)]; u.size() == 1 && none_hold(kThetaY)) {
                // A girder straight in plan turns about the one node held across: w held elsewhere
                // on its axis does not stop the turn.
                const std::vector<int>& at = holding[static_cast<std::size_t>(kU)][*u.begin()];
                causes.push_back("横向有刚度的支座只在节点" + std::to_string(*u.begin()) + "上(" + types(kU) +
                                 "), 结构(在平面内为直线时)可在平面内绕该节点转动" + held_at(*u.begin(), at));
            }
        }
    }
    // The part's supports that do not act in the stage, where the supports that act leave a
    // motion free: an installation or removal stage typed wrong.
    if (causes.size() > support_causes && !idle.empty()) {
        std::string c = "该部分的支座" + number_list(idle) + "在该阶段不起作用(";
        for (std::size_t k = 0; k < idle.size() && k < kNamed; ++k) {
            const Support& sp = model.supports[static_cast<std::size_t>(idle[k]) - 1];
            c += (k ? ", " : "") + std::string("支座") + std::to_string(idle[k]) + "在第" + std::to_string(sp.first_stage) +
                 "阶段安装、第" + std::to_string(sp.end_stage) + "阶段拆除";
        }
        c += "; 6.2" + and_lines(item_lines(d, DataItem::support, idle)) + ")";
        causes.push_back(c);
    }
    if (causes.size() > support_causes && d) {
        // With the index, where the supports leave the part free: the members that would join it
        // to the rest, not built yet (an installation time typed late), and the lines of all the
        // supports (one typed at another node, or in another stage, holds another part).
        if (!supports.empty() && !members.empty())
            causes.push_back("与该部分相连的单元" + number_list(members) + "在该阶段尚未安装" + member_note(d, members));
        std::vector<int> all(model.supports.size());
        std::iota(all.begin(), all.end(), 1);
        const std::vector<long> l = item_lines(d, DataItem::support, all);
        if (!l.empty()) causes.push_back("全桥的支座见6.2(" + files::data_line_text(l) + ")");
    }
    // Active links of the part that couple their nodes but leave a motion of the rigid body free
    // (w, u, θy, v, θx, θz): a hinge in the part, named with the freedoms it leaves free.
    for (std::size_t k = 0; k < model.pairs.size(); ++k) {
        const NodePair& p = model.pairs[k];
        if (!active_in(p.first_stage, p.end_stage, stage) || !couples(p) || !(in_part(p.master) || in_part(p.slave)))
            continue;
        std::string free;
        for (const int c : {kW, kU, kThetaY, kV, kThetaX, kThetaZ})
            if (!spring_holds(p.k[static_cast<std::size_t>(c)]))
                free += (free.empty() ? "" : ", ") + std::string(kFreedomNames[static_cast<std::size_t>(c)]);
        if (!free.empty())
            causes.push_back("主从节点第" + std::to_string(k + 1) + "对(主节点" + std::to_string(p.master) + ", 从节点" +
                             std::to_string(p.slave) + ")不连接" + free +
                             where("4.4", item_lines(d, DataItem::pair, static_cast<int>(k) + 1)));
    }
    // A warping or distortion term belongs to the sections of the members at the node.
    if (is_section_term(slot)) {
        std::vector<int> at_node;
        std::set<int> sections;
        for (const int e : stage_elements) {
            if (e < 1 || e > model.nelem()) continue;
            const Element& el = model.elements[static_cast<std::size_t>(e) - 1];
            if (el.i != node && el.j != node) continue;
            at_node.push_back(e);
            // A member's stiffness comes from the sections of both its ends.
            sections.insert(el.si);
            sections.insert(el.sj);
        }
        if (!at_node.empty()) {
            const std::vector<int> types(sections.begin(), sections.end());
            causes.push_back(std::string(kFreedomNames[static_cast<std::size_t>(slot)]) + "是节点" + std::to_string(node) +
                             "处单元" + number_list(at_node) + "的截面(截面类型" + number_list(types) +
                             and_lines(item_lines(d, DataItem::section_type, types)) +
                             ")的变形, 其刚度只来自这些截面, 支座不约束它: 请检查第五章的截面尺寸(截面轮廓是否自交, "
                             "板件的宽度或厚度是否为0)和单元的截面类型" +
                             where("3.2", item_lines(d, DataItem::element_sections, at_node)));
        }
    }
    std::string out;
    for (const std::string& c : causes) out += (out.empty() ? "" : "; ") + c;
    return {out, supports};
}

// "; 可能的原因: ..." or, when no cause shows, the data behind the node (with the index).
std::string causes_or_data(const Model& model, std::span<const int> stage_elements, int stage, int node, int slot,
                           const files::DataLines* d) {
    const Causes c = causes_of(model, stage_elements, stage, node, slot, d);
    if (!c.text.empty()) return "; 可能的原因: " + c.text;
    const std::string data = data_at_node(model, stage_elements, node, c.supports, d);
    return data.empty() ? "" : "; 请核对" + data;
}

}  // namespace

std::string mechanism_causes(const Model& model, std::span<const int> stage_elements, int stage, int node, int slot,
                             const files::DataLines* d) {
    return causes_of(model, stage_elements, stage, node, slot, d).text;
}

std::string mechanism_text(const PivotError& e, std::span<const int> id, int stage, const Model* model,
                           std::span<const int> stage_elements, const files::DataLines* lines) {
    const NodeFreedom f = equation_freedom(id, e.equation());
    std::string text = "错误！第" + std::to_string(stage) + "施工阶段的结构是机构(几何可变): 在";
    if (f.node > 0)
        text += "节点" + std::to_string(f.node) + "的自由度" + std::string(kFreedomNames[static_cast<std::size_t>(f.slot)]);
    else
        text += "方程" + std::to_string(e.equation());
    text += "处刚度矩阵主元过小(主元" + value_text(e.pivot()) + ", 该方程组装时的对角元" + value_text(e.diagonal()) +
            "), 该阶段缺少支座或连接";
    if (model && f.node > 0) text += causes_or_data(*model, stage_elements, stage, f.node, f.slot, lines);
    text += std::string(kWhatToCheck);
    return text;
}

std::string element_stiffness_text(const ElementStiffnessError& e, int stage, const Model& model,
                                   const files::DataLines* lines) {
    std::string text = "错误！第" + std::to_string(stage) + "施工阶段: 单元" + std::to_string(e.element()) +
                       "的内部自由度" + std::to_string(e.term()) + "没有刚度";
    if (e.element() >= 1 && e.element() <= model.nelem()) {
        const Element& el = model.elements[static_cast<std::size_t>(e.element()) - 1];
        const int types[] = {el.si, el.sj};
        text += "; 可能的原因: 该单元的截面(i端截面类型" + std::to_string(el.si) + ", j端截面类型" + std::to_string(el.sj) +
                and_lines(item_lines(lines, DataItem::section_type, types)) +
                ")有宽度或厚度为0的板件(如宽度为0的翼缘), 请检查第五章的截面尺寸";
        const std::vector<long> given = item_lines(lines, DataItem::element_sections, e.element());
        if (!given.empty()) text += "和该单元的截面类型" + where("3.2", given);
    }
    return text;
}

double structure_extent(const Model& model) {
    if (model.nodes.empty()) return 0.0;
    auto span = [&](auto coordinate) {
        const auto [lo, hi] = std::minmax_element(model.nodes.begin(), model.nodes.end(), [&](const Node& a, const Node& b) {
            return coordinate(a) < coordinate(b);
        });
        return static_cast<double>(coordinate(*hi)) - static_cast<double>(coordinate(*lo));
    };
    const double extent = std::max(span([](const Node& n) { return n.z; }), span([](const Node& n) { return n.y; }));
    return std::isfinite(extent) ? extent : 0.0;
}

namespace {

// The largest motion beyond what a standing structure can show among `count` nodes, node i being
// node_of(i) (1-based) with the value value_of(i, slot) at each freedom (nothing where it holds
// none): the translation beyond L of the largest magnitude, else the rotation beyond 1 of the
// largest magnitude, the first among equals; the warping and distortion terms left out.
template <class NodeOf, class ValueOf>
std::optional<ExcessiveMotion> largest_beyond_extent(std::size_t count, NodeOf node_of, ValueOf value_of,
                                                     double extent) {
    if (!(extent > 0.0)) return std::nullopt;
    // Translations first: a turn of the whole structure moves its far end by as many extents as
    // it turns radians, and the settlement there is what the user recognises. One pass over the
    // nodes finds the worst of both kinds (each the first in node order among equals).
    struct Worst {
        std::optional<ExcessiveMotion> motion;
        double ratio = 1.0;
    };
    std::array<Worst, 2> worst;  // translations, rotations
    static constexpr std::array<int, 6> kMotionSlots = {kW, kU, kThetaY, kV, kThetaX, kThetaZ};
    const double limit[2] = {extent, kLargestRotation};
    for (std::size_t i = 0; i < count; ++i) {
        for (const int slot : kMotionSlots) {
            const std::optional<double> v = value_of(i, slot);
            if (!v) continue;
            const std::size_t kind = is_rotation(slot) ? 1 : 0;
            // Within the limit the ratio is at most 1 (the quotient rounds monotonically): no
            // division for the motions of a standing structure.
            if (!(std::fabs(*v) > limit[kind])) continue;
            const double ratio = std::fabs(*v) / limit[kind];
            if (ratio > worst[kind].ratio) {  // (false for NaN, which the finiteness checks tell)
                worst[kind].ratio = ratio;
                worst[kind].motion = ExcessiveMotion{node_of(i), slot, *v};
            }
        }
    }
    return worst[0].motion ? worst[0].motion : worst[1].motion;
}

}  // namespace

bool holds_along(double work, double square) {
    return std::fabs(work) >= kHoldingSpring * square;
}

std::optional<ExcessiveMotion> motion_beyond_extent(std::span<const double> solution, std::span<const int> id,
                                                    double extent, std::span<const double> load) {
    if (!(extent > 0.0)) return std::nullopt;
    if (!load.empty()) {
        // The stiffness along the motion, d^T F / d^T d: a structure that stands holds its motion
        // with at least the stiffness of a bearing, whatever the load.
        double work = 0.0, square = 0.0;
        for (std::size_t q = 0; q < solution.size() && q < load.size(); ++q) {
            work += solution[q] * load[q];
            square += solution[q] * solution[q];
        }
        if (holds_along(work, square)) return std::nullopt;
    }
    // A solution no term of which goes beyond the smaller limit has no motion beyond either (the
    // warping and distortion terms taken too: the test only spares the pass over the nodes).
    const double least = std::min(extent, kLargestRotation);
    if (std::none_of(solution.begin(), solution.end(), [&](double v) { return std::fabs(v) > least; }))
        return std::nullopt;
    return largest_beyond_extent(
        id.size() / 9, [](std::size_t i) { return static_cast<int>(i) + 1; },
        [&](std::size_t i, int slot) -> std::optional<double> {
            const int q = id[9 * i + static_cast<std::size_t>(slot)];
            if (q < 1 || static_cast<std::size_t>(q) > solution.size()) return std::nullopt;
            return solution[static_cast<std::size_t>(q) - 1];
        },
        extent);
}

std::optional<ExcessiveMotion> values_beyond_extent(std::span<const int> nodes,
                                                    std::span<const std::array<double, 9>> values, double extent) {
    return largest_beyond_extent(
        std::min(nodes.size(), values.size()), [&](std::size_t i) { return nodes[i]; },
        [&](std::size_t i, int slot) -> std::optional<double> { return values[i][static_cast<std::size_t>(slot)]; },
        extent);
}

namespace {

// The nodes at the two ends of the coordinate that sets the extent (structure_extent): Z where
// its span is at least Y's, and the name of the coordinate.
std::pair<std::array<int, 2>, const char*> extent_nodes(const Model& model) {
    auto ends = [&](auto coordinate) {
        std::array<int, 2> n{1, 1};
        for (int k = 1; k <= model.npoin(); ++k) {
            const float v = coordinate(model.nodes[static_cast<std::size_t>(k) - 1]);
            if (v < coordinate(model.nodes[static_cast<std::size_t>(n[0]) - 1])) n[0] = k;
            if (v > coordinate(model.nodes[static_cast<std::size_t>(n[1]) - 1])) n[1] = k;
        }
        return n;
    };
    const auto z = [](const Node& n) { return n.z; };
    const auto y = [](const Node& n) { return n.y; };
    const std::array<int, 2> nz = ends(z), ny = ends(y);
    const auto span = [&](const std::array<int, 2>& n, auto coordinate) {
        return static_cast<double>(coordinate(model.nodes[static_cast<std::size_t>(n[1]) - 1])) -
               coordinate(model.nodes[static_cast<std::size_t>(n[0]) - 1]);
    };
    if (span(nz, z) >= span(ny, y)) return {nz, "Z"};
    return {ny, "Y"};
}

}  // namespace

std::string excessive_motion_text(const ExcessiveMotion& m, double extent, int stage, std::string_view load_case,
                                  const Model& model, std::span<const int> stage_elements,
                                  const files::DataLines* lines) {
    const bool rotation = is_rotation(m.slot);
    // The extent is the span of the nodes' coordinates: a coordinate typed wrong sets it.
    std::string extent_note;
    if (lines && model.npoin() > 0) {
        const auto [ends, axis] = extent_nodes(model);
        const int both[] = {ends[0], ends[1]};
        const std::vector<long> at = item_lines(lines, DataItem::node, both);
        if (!at.empty())
            extent_note = "(全长为节点" + std::to_string(ends[0]) + "与节点" + std::to_string(ends[1]) + "的" + axis +
                          "坐标之差, " + files::data_line_text(at) + ")";
    }
    std::string text = "错误！第" + std::to_string(stage) + "施工阶段" + std::string(load_case) +
                       "的结构是机构或接近机构(几何可变): 节点" + std::to_string(m.node) + "的自由度" +
                       std::string(kFreedomNames[static_cast<std::size_t>(m.slot)]) + "为" + value_text(m.value) +
                       (rotation ? "rad, 超过1rad(使距离为结构全长" + value_text(extent) + "m的点移动超过全长)"
                                 : "m, 超过结构自身的全长" + value_text(extent) + "m") +
                       extent_note + ", 该阶段的支座或连接几乎没有刚度";
    text += causes_or_data(model, stage_elements, stage, m.node, m.slot, lines);
    text += std::string(kWhatToCheck);
    return text;
}

bool not_positive_definite(const PivotError& e) {
    return !(e.pivot() > 0.0);
}

std::string damaged_stiffness_text(const PivotError& e, std::span<const int> id, std::string_view sources,
                                   std::string_view cure) {
    const NodeFreedom f = equation_freedom(id, e.equation());
    const bool indefinite = not_positive_definite(e);
    std::string text = "错误！输入文件已损坏或被改动, 不能使用: " + std::string(sources) + ": 由此得到的最终结构刚度矩阵在";
    if (f.node > 0)
        text += "节点" + std::to_string(f.node) + "的自由度" + std::string(kFreedomNames[static_cast<std::size_t>(f.slot)]);
    else
        text += "方程" + std::to_string(e.equation());
    text += std::string(indefinite ? "处主元不为正(主元" : "处主元过小(主元") + value_text(e.pivot()) +
            ", 该方程组装时的对角元" + value_text(e.diagonal()) + ")" + (indefinite ? ", 矩阵不正定" : "") +
            "; 静力分析求解同一结构时它是稳定的, 故这不是结构的问题, 而是文件与静力分析所用的不同; " + std::string(cure);
    return text;
}

}  // namespace varl::fem
