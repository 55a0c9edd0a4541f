#include "analysis/model/plan_geometry.h"

#include <cmath>

#include "analysis/mechanics/limits.h"

namespace varl::model {

PlanGeometry compute_plan_angles(const PlanGeometryInput& in, std::vector<PlanGeometryProblem>& problems) {
    PlanGeometry out;
    const std::size_t ne = std::min(in.end_nodes.size(), in.radius.size());
    const long npoin = static_cast<long>(in.node_zy.size());
    std::vector<char> deck(static_cast<std::size_t>(npoin) + 1, 0);
    for (std::int32_t n : in.deck_nodes) {
        if (n >= 1 && n <= npoin) deck[static_cast<std::size_t>(n)] = 1;
    }
    std::vector<double> zi(ne), zj(ne), r(ne);
    std::vector<char> is_deck(ne, 0);
    for (std::size_t e = 0; e < ne; ++e) {
        const auto [i, j] = in.end_nodes[e];
        if (i < 1 || i > npoin || j < 1 || j > npoin) {
            problems.push_back({static_cast<int>(e) + 1, "单元" + std::to_string(e + 1) + "的节点号" +
                                                             std::to_string(i) + ", " + std::to_string(j) +
                                                             "超出节点表(1至" + std::to_string(npoin) + ")"});
            continue;
        }
        zi[e] = in.node_zy[static_cast<std::size_t>(i - 1)][0];
        zj[e] = in.node_zy[static_cast<std::size_t>(j - 1)][0];
        r[e] = in.radius[e];
        is_deck[e] = deck[static_cast<std::size_t>(i)] && deck[static_cast<std::size_t>(j)];
        if (is_deck[e] && zj[e] < zi[e]) {
            problems.push_back({static_cast<int>(e) + 1,
                                "桥面单元" + std::to_string(e + 1) + "的J端(Z=" + std::to_string(zj[e]) +
                                    ")在I端(Z=" + std::to_string(zi[e]) + ")之前: 桥面单元须沿Z增大的方向编排I、J端"});
        }
    }
    if (!problems.empty()) return out;

    out.theta.resize(ne);
    std::vector<double> ai(ne), aj(ne);
    double x = 0, y = 0;
    for (std::size_t i = 0; i < ne; ++i) {
        double a = 0;
        for (std::size_t k = 0; k < ne; ++k) {
            if (zj[k] <= zi[i] && zi[k] <= zi[i] + 1.0e-6) a += (zj[k] - zi[k]) / r[k];
        }
        ai[i] = a;
        aj[i] = a + (zj[i] - zi[i]) / r[i];
        if (!is_deck[i]) continue;
        const double len = zj[i] - zi[i];
        if (std::fabs(r[i]) > mechanics::kStraightElementRadius) {
            x += len * std::cos(aj[i]);
            y += len * std::sin(aj[i]);
        } else {
            x += r[i] * (std::sin(aj[i]) - std::sin(ai[i]));
            y += r[i] * (std::cos(ai[i]) - std::cos(aj[i]));
        }
        if (zi[i] <= 0 && 0 <= zj[i] && !out.origin_found()) {
            out.theta0 = ai[i] - zi[i] / r[i];
            out.origin_element = static_cast<int>(i) + 1;
        }
    }
    out.chord_x = x;
    out.chord_y = y;
    double f;
    if (std::fabs(y) > 0.001) {
        f = 1.570796327 - std::atan(x / y);
        if (y < 0) f += 3.141592654;
    } else {
        f = x > 0 ? 0.0 : 3.141592654;
    }
    out.chord_angle = f;
    for (std::size_t i = 0; i < ne; ++i) {
        out.theta[i] = {static_cast<float>(ai[i] - f), static_cast<float>(aj[i] - f)};
    }
    return out;
}

}  // namespace varl::model
