#include "analysis/fem/mechanism.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <vector>

namespace varl::fem {
namespace {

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

    // The part's active supports and, per freedom, the nodes where one of them holds (a spring of
    // at least kHoldingSpring), with the types that do not hold and their stiffness.
    std::vector<int> supports;
    std::set<int> support_nodes;
    std::array<std::set<int>, 9> held;
    std::array<std::map<int, float>, 9> free_types;  // type -> its stiffness below kHoldingSpring
    for (std::size_t s = 0; s < model.supports.size(); ++s) {
        const Support& sp = model.supports[s];
        if (!active_in(sp.first_stage, sp.end_stage, stage) || !in_part(sp.node)) continue;
        const int t = sp.type < 0 ? -sp.type : sp.type;
        if (t < 1 || static_cast<std::size_t>(t) > model.support_types.size()) continue;
        supports.push_back(static_cast<int>(s) + 1);
        support_nodes.insert(sp.node);
        const SupportType& st = model.support_types[static_cast<std::size_t>(t) - 1];
        for (int c = 0; c < 9; ++c) {
            const float k = st.k[static_cast<std::size_t>(c)];
            if (spring_holds(k))
                held[static_cast<std::size_t>(c)].insert(sp.node);
            else
                free_types[static_cast<std::size_t>(c)].emplace(t, k);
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
        auto none_hold = [&](int c) { return held[static_cast<std::size_t>(c)].empty(); };
        // All supports on one node: the part turns about it only where they leave a turn free.
        const bool turns_at_one = none_hold(kThetaY) || none_hold(kThetaX) || none_hold(kThetaZ);
        if (nodes.size() == 1 && turns_at_one &&
            std::count_if(in_stage.begin(), in_stage.end(), [](char c) { return c != 0; }) > 1) {
            causes.push_back("该部分的支座" + number_list(supports) + "都在节点" + std::to_string(nodes[0]) +
                             "上(6.2), 结构可绕该节点转动");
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
                           "刚度" + value_text(k) + "小于" + value_text(kHoldingSpring) + ", 几乎不起支承作用(6.1)";
            }
            std::string text;
            if (!zero.empty())
                text = "支座类型" + number_list(zero) + "的" + std::string(kFreedomNames[static_cast<std::size_t>(c)]) +
                       "刚度为0(6.1)";
            if (!soft.empty()) text += (text.empty() ? "" : ", ") + soft;
            return text;
        };
        for (const int c : {kW, kU, kV, kThetaZ})
            if (none_hold(c))
                causes.push_back("该部分没有一个支座在" + std::string(kFreedomNames[static_cast<std::size_t>(c)]) +
                                 "方向有刚度(" + types(c) + ")");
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
                             std::to_string(p.slave) + ")不连接" + free + "(4.4)");
    }
    // A warping or distortion term belongs to the sections of the members at the node.
    if (is_section_term(slot)) {
        std::vector<int> members;
        std::set<int> sections;
        for (const int e : stage_elements) {
            if (e < 1 || e > model.nelem()) continue;
            const Element& el = model.elements[static_cast<std::size_t>(e) - 1];
            if (el.i != node && el.j != node) continue;
            members.push_back(e);
            sections.insert(el.i == node ? el.si : el.sj);
        }
        if (!members.empty())
            causes.push_back(std::string(kFreedomNames[static_cast<std::size_t>(slot)]) + "是节点" + std::to_string(node) +
                             "处单元" + number_list(members) + "的截面(截面类型" +
                             number_list(std::vector<int>(sections.begin(), sections.end())) +
                             ")的变形, 其刚度只来自这些截面, 支座不约束它: 请检查第五章的截面尺寸(截面轮廓是否自交, 板件的宽度或厚度是否为0)");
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
    text += std::string(kWhatToCheck);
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
        if (std::fabs(work) >= kHoldingSpring * square) return std::nullopt;
    }
    // Translations first: a turn of the whole structure moves its far end by as many extents as
    // it turns radians, and the settlement there is what the user recognises.
    for (const bool rotations : {false, true}) {
        std::optional<ExcessiveMotion> worst;
        double worst_ratio = 1.0;
        for (std::size_t k = 0; k < id.size(); ++k) {
            const int q = id[k];
            const int slot = static_cast<int>(k % 9);
            if (q < 1 || static_cast<std::size_t>(q) > solution.size() || is_section_term(slot) ||
                is_rotation(slot) != rotations)
                continue;
            const double v = solution[static_cast<std::size_t>(q) - 1];
            const double ratio = std::fabs(v) / (rotations ? kLargestRotation : extent);
            if (ratio > worst_ratio) {  // (false for NaN, which the finiteness checks tell)
                worst_ratio = ratio;
                worst = ExcessiveMotion{static_cast<int>(k / 9) + 1, slot, v};
            }
        }
        if (worst) return worst;
    }
    return std::nullopt;
}

std::string excessive_motion_text(const ExcessiveMotion& m, double extent, int stage, std::string_view load_case,
                                  const Model& model, std::span<const int> stage_elements) {
    const bool rotation = is_rotation(m.slot);
    std::string text = "错误！第" + std::to_string(stage) + "施工阶段" + std::string(load_case) +
                       "的结构是机构或接近机构(几何可变): 节点" + std::to_string(m.node) + "的自由度" +
                       std::string(kFreedomNames[static_cast<std::size_t>(m.slot)]) + "为" + value_text(m.value) +
                       (rotation ? "rad, 超过1rad(使距离为结构全长" + value_text(extent) + "m的点移动超过全长)"
                                 : "m, 超过结构自身的全长" + value_text(extent) + "m") +
                       ", 该阶段的支座或连接几乎没有刚度";
    const std::string causes = mechanism_causes(model, stage_elements, stage, m.node, m.slot);
    if (!causes.empty()) text += "; 可能的原因: " + causes;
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
