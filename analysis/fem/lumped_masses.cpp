#include "analysis/fem/lumped_masses.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "analysis/fem/element.h"
#include "analysis/fem/transform.h"

namespace varl::fem {
namespace {

// The warping terms' share of the smallest other mass term.
constexpr double kWarpingShare = 1.0e-4;

// The diagonal of one member end in the member's axes (node order w, u, θy, v, θx, W2, κz, W1, θz).
std::array<double, 9> end_mass_diagonal(double ma, double mb, double area, double ix, double iy) {
    const double f = ma * area + mb;
    const double gm = ma + (area != 0.0 ? mb / area : 0.0);
    std::array<double, 9> d{};
    d[0] = d[1] = d[3] = f;
    d[2] = gm * iy;
    d[4] = gm * ix;
    d[8] = gm * (ix + iy);
    const double warping = kWarpingShare * std::min({f, d[2], d[4], d[8]});
    d[5] = d[6] = d[7] = warping;
    return d;
}

}  // namespace

std::vector<double> lumped_masses(const Model& model, std::span<const int> members, double q2, double g,
                                  std::span<const std::int32_t> id, int neq) {
    if (id.size() < static_cast<std::size_t>(model.npoin()) * 9) {
        throw std::invalid_argument("lumped_masses: " + std::to_string(id.size()) + " equation numbers for " +
                                    std::to_string(model.npoin()) + " nodes");
    }
    std::vector<double> m(static_cast<std::size_t>(neq), 0.0);
    for (int e : members) {
        const Element& el = model.element(e);
        const SectionType& si = model.section(el.si, e);
        const SectionType& sj = model.section(el.sj, e);
        const double area = 0.5 * (static_cast<double>(si.p[0]) + sj.p[0]);
        const double ix = 0.5 * (static_cast<double>(si.p[1]) + sj.p[1]);
        const double iy = 0.5 * (static_cast<double>(si.p[2]) + sj.p[2]);
        const MemberFrame f = element_geometry(e, model);
        const double ma = model.material(el.material, e).gamma / g * 0.5 * f.L;
        const bool deck = listed(model.deck_nodes, el.i) && listed(model.deck_nodes, el.j);
        const double mb = deck ? q2 / g * 0.5 * f.L : 0.0;
        const std::array<double, 9> d = end_mass_diagonal(ma, mb, area, ix, iy);
        for (int end = 0; end < 2; ++end) {
            const int node = end == 0 ? el.i : el.j;
            const auto T = rotation_block(f.c1, f.c2, end == 0 ? f.alpha_i : f.alpha_j);
            for (int k = 0; k < 9; ++k) {
                const std::int32_t eq = id[static_cast<std::size_t>(node - 1) * 9 + k];
                if (eq <= 0) continue;
                double sum = 0.0;
                for (int r = 0; r < 9; ++r) sum += d[r] * T[r][k] * T[r][k];
                m[static_cast<std::size_t>(eq - 1)] += sum;
            }
        }
    }
    return m;
}

}  // namespace varl::fem
