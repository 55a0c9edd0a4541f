#include "analysis/fem/mechanism.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <set>
#include <vector>

namespace varl::fem {
namespace {

// The freedoms of a node in the node order (slots of kFreedomNames).
constexpr int kW = 0, kU = 1, kThetaY = 2, kV = 3, kThetaX = 4, kThetaZ = 8;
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

bool couples(const NodePair& p) {
    return std::any_of(p.k.begin(), p.k.end(), [](float v) { return v != 0.0f; });
}

}  // namespace

std::string mechanism_causes(const Model& model, std::span<const int> stage_elements, int stage, int node, int slot) {
    const int npoin = model.npoin();
    Parts parts(npoin);
    if (!parts.holds(node)) return "";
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

    // The part's active supports and, per freedom, the nodes where one of them has stiffness.
    std::vector<int> supports;
    std::set<int> support_nodes;
    std::array<std::set<int>, 9> held;
    std::array<std::set<int>, 9> free_types;  // types without stiffness in a freedom
    for (std::size_t s = 0; s < model.supports.size(); ++s) {
        const Support& sp = model.supports[s];
        if (!active_in(sp.first_stage, sp.end_stage, stage) || !in_part(sp.node)) continue;
        const int t = sp.type < 0 ? -sp.type : sp.type;
        if (t < 1 || static_cast<std::size_t>(t) > model.support_types.size()) continue;
        supports.push_back(static_cast<int>(s) + 1);
        support_nodes.insert(sp.node);
        const SupportType& st = model.support_types[static_cast<std::size_t>(t) - 1];
        for (int c = 0; c < 9; ++c) {
            if (st.k[static_cast<std::size_t>(c)] != 0.0f)
                held[static_cast<std::size_t>(c)].insert(sp.node);
            else
                free_types[static_cast<std::size_t>(c)].insert(t);
        }
    }
    std::vector<std::string> causes;
    if (supports.empty()) {
        std::string c = "节点" + std::to_string(node) + "所在的结构部分在该阶段没有支座, 也不与有支座的部分相连";
        // Members and pairs that would join the part to the rest, not built or not active yet.
        std::vector<int> members, pairs;
        for (int e = 1; e <= model.nelem(); ++e) {
            const Element& el = model.elements[static_cast<std::size_t>(e) - 1];
            if (!marked(built, e) && (in_part(el.i) || in_part(el.j))) members.push_back(e);
        }
        for (std::size_t k = 0; k < model.pairs.size(); ++k) {
            const NodePair& p = model.pairs[k];
            if ((in_part(p.master) || in_part(p.slave)) && !(active_in(p.first_stage, p.end_stage, stage) && couples(p)))
                pairs.push_back(static_cast<int>(k) + 1);
        }
        if (!members.empty()) c += "; 与它相连的单元" + number_list(members) + "在该阶段尚未安装(3.5 单元安装时间)";
        if (!pairs.empty()) c += "; 与它相连的主从节点第" + number_list(pairs) + "对在该阶段未生效或刚度为0(4.4)";
        causes.push_back(c);
    } else {
        std::vector<int> nodes(support_nodes.begin(), support_nodes.end());
        if (nodes.size() == 1 && std::count_if(in_stage.begin(), in_stage.end(), [](char c) { return c != 0; }) > 1) {
            causes.push_back("该部分的支座" + number_list(supports) + "都在节点" + std::to_string(nodes[0]) +
                             "上(6.2), 结构可绕该节点转动");
        }
        auto types = [&](int c) {
            const std::set<int>& t = free_types[static_cast<std::size_t>(c)];
            return "支座类型" + number_list(std::vector<int>(t.begin(), t.end())) + "的" +
                   std::string(kFreedomNames[static_cast<std::size_t>(c)]) + "刚度为0(6.1)";
        };
        auto none_hold = [&](int c) { return held[static_cast<std::size_t>(c)].empty(); };
        for (const int c : {kW, kU, kV, kThetaZ})
            if (none_hold(c))
                causes.push_back("该部分没有一个支座在" + std::string(kFreedomNames[static_cast<std::size_t>(c)]) +
                                 "方向有刚度(" + types(c) + ")");
        if (slot >= 5 && slot <= 7 && none_hold(slot))
            causes.push_back("该部分没有一个支座在" + std::string(kFreedomNames[static_cast<std::size_t>(slot)]) +
                             "方向有刚度(" + types(slot) + ")");
        if (nodes.size() > 1) {
            // Two supports at two nodes hold a turn; held at one node only, the part turns about it.
            const std::set<int>& v = held[static_cast<std::size_t>(kV)];
            if (v.size() == 1 && none_hold(kThetaX))
                causes.push_back("竖向有刚度的支座只在节点" + std::to_string(*v.begin()) + "上(" + types(kV) +
                                 "), 结构可在竖平面内绕该节点转动");
            std::set<int> h = held[static_cast<std::size_t>(kW)];
            h.insert(held[static_cast<std::size_t>(kU)].begin(), held[static_cast<std::size_t>(kU)].end());
            if (h.size() == 1 && none_hold(kThetaY))
                causes.push_back("水平向有刚度的支座只在节点" + std::to_string(*h.begin()) +
                                 "上, 结构可在平面内绕该节点转动");
        }
    }
    std::string out;
    for (const std::string& c : causes) out += (out.empty() ? "" : "; ") + c;
    return out;
}

std::string mechanism_text(const PivotError& e, std::span<const int> id, int stage, const Model* model,
                           std::span<const int> stage_elements) {
    const NodeFreedom f = equation_freedom(id, e.equation());
    std::string text = "错误！第" + std::to_string(stage) + "施工阶段的结构是机构(几何可变): 在";
    if (f.node > 0)
        text += "节点" + std::to_string(f.node) + "的自由度" + std::string(kFreedomNames[static_cast<std::size_t>(f.slot)]);
    else
        text += "方程" + std::to_string(e.equation());
    text += "处刚度矩阵主元过小(主元" + value_text(e.pivot()) + ", 该方程组装时的对角元" + value_text(e.diagonal()) +
            "), 该阶段缺少支座或连接";
    const std::string causes = model && f.node > 0 ? mechanism_causes(*model, stage_elements, stage, f.node, f.slot) : "";
    if (!causes.empty()) text += "; 可能的原因: " + causes;
    text += "; 请检查该阶段的支座(6.2)、支座刚度(6.1)、单元安装时间(3.5)和主从节点(4.4)";
    for (const std::string& l : e.lines())
        if (!l.empty()) text += "\n" + l;
    return text;
}

std::string element_stiffness_text(const ElementStiffnessError& e, int stage, const Model& model) {
    std::string text = "错误！第" + std::to_string(stage) + "施工阶段: 单元" + std::to_string(e.element()) +
                       "的内部自由度" + std::to_string(e.term()) + "没有刚度";
    if (e.element() >= 1 && e.element() <= model.nelem()) {
        const Element& el = model.elements[static_cast<std::size_t>(e.element()) - 1];
        text += "; 可能的原因: 该单元的截面(i端截面类型" + std::to_string(el.si) + ", j端截面类型" + std::to_string(el.sj) +
                ")有宽度或厚度为0的板件(如宽度为0的翼缘), 请检查第五章的截面尺寸";
    }
    for (const std::string& l : e.lines())
        if (!l.empty()) text += "\n" + l;
    return text;
}

}  // namespace varl::fem
