#include "analysis/model/plan_geometry.h"

#include <cmath>

#include "analysis/mechanics/plan_angles.h"

namespace varl::model {

PlanGeometry compute_plan_angles(const PlanGeometryInput& in, std::vector<PlanGeometryProblem>& problems) {
    PlanGeometry out;
    const std::size_t ne = std::min(in.end_nodes.size(), in.radius.size());
    const long npoin = static_cast<long>(in.node_zy.size());
    std::vector<float> node_z(static_cast<std::size_t>(npoin));
    for (std::size_t n = 0; n < node_z.size(); ++n) node_z[n] = in.node_zy[n][0];
    std::vector<int> ends(2 * ne);
    for (std::size_t e = 0; e < ne; ++e) {
        ends[2 * e] = in.end_nodes[e][0];
        ends[2 * e + 1] = in.end_nodes[e][1];
    }
    const mechanics::DeckTables tables{node_z, ends, in.radius.first(ne), in.deck_nodes,
                                       static_cast<int>(ne), in.joints};
    std::vector<char> is_deck(ne, 0);
    for (const int e : mechanics::deck_elements(tables)) is_deck[static_cast<std::size_t>(e - 1)] = 1;
    for (std::size_t e = 0; e < ne; ++e) {
        const auto [i, j] = in.end_nodes[e];
        if (i < 1 || i > npoin || j < 1 || j > npoin) {
            problems.push_back({static_cast<int>(e) + 1, "单元" + std::to_string(e + 1) + "的节点号" +
                                                             std::to_string(i) + ", " + std::to_string(j) +
                                                             "超出节点表(1至" + std::to_string(npoin) + ")"});
            continue;
        }
        if (!(std::fabs(in.radius[e]) >= 0.001f)) {
            problems.push_back({static_cast<int>(e) + 1, "单元" + std::to_string(e + 1) + "的曲率半径(" +
                                                             std::to_string(in.radius[e]) +
                                                             ")为零或无效: 直线单元须填|R|>10000的数"});
        }
        const double zi = node_z[static_cast<std::size_t>(i - 1)],
                     zj = node_z[static_cast<std::size_t>(j - 1)];
        if (is_deck[e] && zj < zi) {
            problems.push_back({static_cast<int>(e) + 1, "桥面单元" + std::to_string(e + 1) +
                                                             "的J端(Z=" + std::to_string(zj) +
                                                             ")在I端(Z=" + std::to_string(zi) +
                                                             ")之前: 桥面单元须沿Z增大的方向编排I、J端"});
        }
    }
    if (!problems.empty()) return out;

    const mechanics::PlanAngles a = mechanics::plan_angles(tables, mechanics::kStagedPlanAngles);
    out.theta.resize(ne);
    for (std::size_t i = 0; i < ne; ++i) out.theta[i] = {a.theta_i[i], a.theta_j[i]};
    out.chord_x = a.chord_x;
    out.chord_y = a.chord_y;
    out.chord_angle = a.chord_angle;
    if (a.reference_element != 0) {
        out.theta0 = a.reference_angle;
        out.origin_element = a.reference_element;
    }
    return out;
}

std::vector<std::array<int, 4>> joint_nodes(std::span<const files::ModelRigidJoint> joints) {
    std::vector<std::array<int, 4>> out;
    for (const files::ModelRigidJoint& j : joints) out.push_back({j.a, j.b, j.c, j.d});
    return out;
}

}  // namespace varl::model
