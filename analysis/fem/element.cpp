#include "analysis/fem/element.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "analysis/fem/element_files.h"
#include "analysis/fem/transform.h"
#include "analysis/mechanics/member_axis.h"
#include "analysis/runtime/format.h"

namespace varl::fem {

namespace {

// Degrees of freedom (0-based) of each field, in the order of its shape functions.
constexpr int kW[4] = {0, 1, 14, 23};
constexpr int kU[6] = {2, 3, 15, 16, 24, 25};
constexpr int kV[6] = {4, 5, 17, 18, 26, 27};
constexpr int kW2[4] = {6, 7, 19, 28};
constexpr int kKz[4] = {8, 9, 20, 29};
constexpr int kW1[4] = {10, 11, 21, 30};
constexpr int kTz[4] = {12, 13, 22, 31};
// Which shape functions stand for a slope (multiplied by L/2).
constexpr bool kSlope4[4] = {false, true, false, false};
constexpr bool kSlope6[6] = {false, true, false, true, false, true};

// Value, first and second x-derivative coefficients of one field at a Gauss point.
struct Field {
    double val[6], d1[6], d2[6];
    int n;
};

// Field coefficients from n shape functions (value, d/dxi, d2/dxi2; d2 may be null): a value
// function is used as it is, a slope function times h = L/2; x-derivatives take s = 2/L per order.
Field make_field(int n, const double* v, const double* d1, const double* d2, const bool* slope,
                 double h, double s) {
    Field f{};
    f.n = n;
    for (int k = 0; k < n; ++k) {
        const double m = slope[k] ? h : 1.0;
        f.val[k] = v[k] * m;
        f.d1[k] = d1[k] * s * m;
        f.d2[k] = d2 ? d2[k] * s * s * m : 0.0;
    }
    return f;
}

double mean(float a, float b) { return (static_cast<double>(a) + static_cast<double>(b)) / 2.0; }

// Four terms of a load vector handled as one value (GCC vector extension; element-wise
// operations, each rounded as its scalar form).
using Terms4 = double __attribute__((vector_size(4 * sizeof(double))));

// acc[r] = sum over c < n of cols[c][r] x[c], for r < ld (a multiple of 8), the sum taken from
// +0 over the columns in order: eight terms at a time, held in two vectors of four over the
// columns (each term the operations of its scalar form, in the same order).
__attribute__((target_clones("avx512f", "avx2", "default")))
void scaled_column_sum(const double* const* cols, const double* x, std::size_t n, std::size_t ld, double* acc) {
    for (std::size_t r = 0; r < ld; r += 8) {
        Terms4 a0{}, a1{};
        for (std::size_t c = 0; c < n; ++c) {
            Terms4 k0, k1;
            std::memcpy(&k0, cols[c] + r, sizeof k0);
            std::memcpy(&k1, cols[c] + r + 4, sizeof k1);
            a0 += k0 * x[c];
            a1 += k1 * x[c];
        }
        std::memcpy(acc + r, &a0, sizeof a0);
        std::memcpy(acc + r + 4, &a1, sizeof a1);
    }
}

}  // namespace

void shape_functions(double x, int order, int family, double* out) {
    const double x2 = x * x, x3 = x2 * x, x4 = x3 * x, x5 = x4 * x;
    if (family == 4) {
        if (order == 0) {
            out[0] = 1 - x2;
            out[1] = x - x3;
            out[2] = (x2 - x3) / 2;
            out[3] = (x2 + x3) / 2;
        } else if (order == 1) {
            out[0] = -2 * x;
            out[1] = 1 - 3 * x2;
            out[2] = x - 1.5 * x2;
            out[3] = x + 1.5 * x2;
        } else {
            out[0] = -2;
            out[1] = -6 * x;
            out[2] = 1 - 3 * x;
            out[3] = 1 + 3 * x;
        }
        return;
    }
    if (order == 0) {
        out[0] = 1 - 2 * x2 + x4;
        out[1] = x - 2 * x3 + x5;
        out[2] = x2 - 1.25 * x3 - 0.5 * x4 + 0.75 * x5;
        out[3] = (x2 - x3 - x4 + x5) / 4;
        out[4] = x2 + 1.25 * x3 - 0.5 * x4 - 0.75 * x5;
        out[5] = (-x2 - x3 + x4 + x5) / 4;
    } else if (order == 1) {
        out[0] = -4 * x + 4 * x3;
        out[1] = 1 - 6 * x2 + 5 * x4;
        out[2] = 2 * x - 3.75 * x2 - 2 * x3 + 3.75 * x4;
        out[3] = (2 * x - 3 * x2 - 4 * x3 + 5 * x4) / 4;
        out[4] = 2 * x + 3.75 * x2 - 2 * x3 - 3.75 * x4;
        out[5] = (-2 * x - 3 * x2 + 4 * x3 + 5 * x4) / 4;
    } else {
        out[0] = -4 + 12 * x2;
        out[1] = -12 * x + 20 * x3;
        out[2] = 2 - 7.5 * x - 6 * x2 + 15 * x3;
        out[3] = (2 - 6 * x - 12 * x2 + 20 * x3) / 4;
        out[4] = 2 + 7.5 * x - 6 * x2 - 15 * x3;
        out[5] = (-2 - 6 * x + 12 * x2 + 20 * x3) / 4;
    }
}

std::array<GaussPoint, 6> set_gauss_points() {
    // Six-point Gauss-Legendre rule, kept with these seven-digit constants.
    static constexpr double xs[6] = {-0.9324695, -0.6612094, -0.2386192,
                                     0.2386192,  0.6612094,  0.9324695};
    static constexpr double ws[6] = {0.1713245, 0.3607616, 0.4679139,
                                     0.4679139, 0.3607616, 0.1713245};
    std::array<GaussPoint, 6> g{};
    for (int k = 0; k < 6; ++k) {
        g[k].xi = xs[k];
        g[k].weight = ws[k];
        shape_functions(xs[k], 0, 4, g[k].n4.data());
        shape_functions(xs[k], 1, 4, g[k].dn4.data());
        shape_functions(xs[k], 0, 6, g[k].h6.data());
        shape_functions(xs[k], 1, 6, g[k].dh6.data());
        shape_functions(xs[k], 2, 6, g[k].d2h6.data());
    }
    return g;
}

MemberFrame element_geometry(int e, const Model& model) {
    const Element& el = model.element(e);
    const Node& a = model.node(el.i, "end i");
    const Node& b = model.node(el.j, "end j");
    const double di = centroid_offset(model, e, 0), dj = centroid_offset(model, e, 1);
    // The axis runs between the end centroids (y + d at each end).
    const double dy = (static_cast<double>(b.y) + dj) - (static_cast<double>(a.y) + di);
    const double dz = static_cast<double>(b.z) - a.z;
    MemberFrame f;
    const double chord = mechanics::member_length(a.y, a.z, b.y, b.z, di, dj);
    if (!(chord >= mechanics::kShortestMember)) {
        throw FemError({"", fformat("(' 错误！单元',I4,'的长度',E12.5,'m小于',F5.3,'m(两端截面形心间的距离), 请检查两端节点的坐标')",
                                    {e, chord, mechanics::kShortestMember}),
                        fformat("(' 节点i,j与Y(i),Y(j),Z(i),Z(j):',2I5,4E15.5)",
                                {el.i, el.j, a.y, b.y, a.z, b.z})});
    }
    f.c1 = dy / chord;
    f.c2 = dz / chord;
    f.L = chord;
    if (std::fabs(f.c1) < 0.001) {
        f.c1 = 0;
        f.c2 = dz < 0 ? -1.0 : 1.0;
    }
    // The arm d along y from a node to its end centroid: d c1 along the axis, -d c2 across it.
    f.ai = di * f.c1;
    f.aj = dj * f.c1;
    f.ei = -di * f.c2;
    f.ej = -dj * f.c2;
    f.alpha_i = el.alpha_i;
    f.alpha_j = el.alpha_j;
    const double R = member_plan_radius(el, model);
    if (R != kStraightRadius && el.si <= model.counts.n_geo) {
        const SectionType& sa = model.section(el.si, e);
        const SectionType& sb = model.section(el.sj, e);
        f.plan_curvature = 1.0 / R;
        f.plan_lever = mean(sa.g[3], sb.g[3]) - mean(sa.g[2], sb.g[2]);
    }
    return f;
}

std::array<double, 11> scale_section_constants(double E, const std::array<double, 11>& p,
                                               double G) {
    return {E * p[0],
            E * p[1],
            E * p[2],
            G * p[3] * (1 - p[10]),
            G * (p[10] * p[3] - p[4]),
            G * (p[5] - p[4]),
            G * p[4],
            E * (p[6] - p[7]),
            E * (p[8] - p[7]),
            E * p[7],
            E * p[9]};
}

void element_stiffness_terms(const GaussPoint& gp, double L, double R, double g3, double g4,
                             double g5, const std::array<double, 11>& rd,
                             std::array<std::array<double, 32>, 11>& B) {
    for (auto& row : B) row.fill(0.0);
    const double h = L / 2, s = 2 / L;
    const Field w = make_field(4, gp.n4.data(), gp.dn4.data(), nullptr, kSlope4, h, s);
    const Field &w2 = w, &kz = w, &w1 = w, &tz = w;
    const Field u = make_field(6, gp.h6.data(), gp.dh6.data(), gp.d2h6.data(), kSlope6, h, s);
    const Field& v = u;
    const double ratio = rd[2] / rd[0];
    for (int k = 0; k < 4; ++k) {
        B[0][kW[k]] += w.d1[k];
        B[0][kKz[k]] += (g5 - g3) * kz.val[k] / R;
        B[0][kTz[k]] -= (g4 - g3) * tz.val[k] / R;
        B[1][kKz[k]] -= kz.val[k] / R;
        B[1][kTz[k]] += tz.val[k] / R;
        B[3][kTz[k]] += tz.d1[k];
        B[4][kTz[k]] += tz.d1[k];
        B[4][kW1[k]] -= w1.val[k];
        B[5][kKz[k]] += kz.d1[k];
        B[5][kW2[k]] -= w2.val[k];
        B[6][kTz[k]] += tz.d1[k];
        B[6][kKz[k]] += kz.d1[k];
        B[6][kW2[k]] -= w2.val[k];
        B[6][kW1[k]] -= w1.val[k];
        B[7][kW1[k]] += w1.d1[k];
        B[8][kW2[k]] += w2.d1[k];
        B[9][kW2[k]] += w2.d1[k];
        B[9][kW1[k]] += w1.d1[k];
        B[10][kKz[k]] += kz.val[k];
    }
    // kappa = u'' + (w' - h v'') / R, h = g4 - g3: e3 = -kappa, e1 takes -(RD3/RD1) kappa / R.
    const double h_sc = g4 - g3;
    for (int k = 0; k < 4; ++k) {
        B[0][kW[k]] -= ratio * w.d1[k] / (R * R);
        B[2][kW[k]] -= w.d1[k] / R;
    }
    for (int k = 0; k < 6; ++k) {
        B[0][kU[k]] -= ratio * u.d2[k] / R + u.val[k] / R;
        B[0][kV[k]] += ratio * h_sc * v.d2[k] / (R * R);
        B[1][kV[k]] -= v.d2[k];
        B[2][kU[k]] -= u.d2[k];
        B[2][kV[k]] += h_sc * v.d2[k] / R;
        B[3][kV[k]] += v.d1[k] / R;
        B[4][kV[k]] += v.d1[k] / R;
        B[6][kV[k]] += v.d1[k] / R;
    }
}

double member_plan_radius(const Element& el, const Model& model) {
    return el.si <= model.counts.n_girder ? static_cast<double>(el.radius) : kStraightRadius;
}

bool section_warps(int si, const SectionCounts& n) {
    const bool box = n.ncell >= 1 && n.ncell <= 99;
    return si <= n.n_geo && (si > n.n_girder || box);
}

namespace {

MemberStrains strains_of(const std::array<double, 11>& p, double g3, double g4, double g5, double E, double G,
                         double L, double R, bool warps) {
    MemberStrains m;
    m.L = L;
    m.R = R;
    m.g3 = g3;
    m.g4 = g4;
    m.g5 = g5;
    m.warps = warps;
    m.rd = scale_section_constants(E, p, G);
    if (!warps) {
        // Saint-Venant torsion alone: G Ic11 (1 - k1) on e4, nothing on e5..e11.
        for (std::size_t k = 4; k < 11; ++k) m.rd[k] = 0;
    }
    return m;
}

// The solid member's constants as its loads are reduced (reduce_internal_loads): A, Ix, Iy, J.
std::array<double, 11> solid_constants(const SectionType& a, const SectionType& b) {
    return {mean(a.p[0], b.p[0]), mean(a.p[1], b.p[1]), mean(a.p[2], b.p[2]), mean(a.p[3], b.p[3]), 0, 0, 0, 0, 0, 0, 0};
}

}  // namespace

MemberStrains member_strains(int e, const Model& model) {
    const Element& el = model.element(e);
    const SectionType& a = model.section(el.si, e);
    const SectionType& b = model.section(el.sj, e);
    const Material& mat = model.material(el.material, e);
    const double L = element_geometry(e, model).L;
    if (el.si > model.counts.n_geo)
        return strains_of(solid_constants(a, b), 0, 0, 0, mat.E, mat.G, L, kStraightRadius, false);
    std::array<double, 11> p{};
    for (int k = 0; k < 11; ++k) p[k] = mean(a.p[k], b.p[k]);
    const double R = member_plan_radius(el, model);
    return strains_of(p, mean(a.g[2], b.g[2]), mean(a.g[3], b.g[3]), mean(a.g[4], b.g[4]), mat.E, mat.G, L, R,
                      section_warps(el.si, model.counts));
}

void member_strain_matrix(const GaussPoint& gp, const MemberStrains& m, std::array<std::array<double, 32>, 11>& B) {
    element_stiffness_terms(gp, m.L, m.R, m.g3, m.g4, m.g5, m.rd, B);
    if (!m.warps) {
        // The distortion's coupling with the axial strain and the vertical curvature goes too.
        for (auto& row : B)
            for (const int* dofs : {kW2, kKz, kW1})
                for (int k = 0; k < 4; ++k) row[dofs[k]] = 0;
    }
}

namespace {

bool same_strains(const MemberStrains& a, const MemberStrains& b) {
    return a.L == b.L && a.R == b.R && a.g3 == b.g3 && a.g4 == b.g4 && a.g5 == b.g5 && a.rd == b.rd &&
           a.warps == b.warps;
}

// The member's load matrices G and Kf (StrainLoadMatrices), formed at its first use and again
// whenever its constants differ from those they were formed for.
const StrainLoadMatrices& strain_load_matrices(ElementWork& w, int e, const MemberStrains& m, std::size_t first) {
    if (e < 1) throw FemError({" element number " + std::to_string(e) + " of a free-strain load"});
    const std::size_t ei = static_cast<std::size_t>(e - 1);
    if (w.strain_loads.size() <= ei) w.strain_loads.resize(ei + 1);
    StrainLoadMatrices& s = w.strain_loads[ei];
    if (s.set && s.first == first && same_strains(s.key, m)) return s;
    s.set = true;
    s.key = m;
    s.first = first;
    for (auto& row : s.Gt) row.fill(0.0);
    std::array<double, 32 * 32> Kf{};
    for (const GaussPoint& gp : w.gauss) {
        member_strain_matrix(gp, m, w.B);
        const double f = gp.weight * m.L / 2;
        for (std::size_t i = 0; i < 32; ++i)
            for (std::size_t k = 0; k < 11; ++k) s.Gt[k][i] += f * w.B[k][i];
        if (!m.warps) continue;
        for (std::size_t k = first; k < 11; ++k) {
            const double fk = f * m.rd[k];
            if (fk == 0) continue;
            for (std::size_t i = 0; i < 32; ++i) {
                const double bi = w.B[k][i] * fk;
                if (bi == 0) continue;
                for (std::size_t j = 0; j < 32; ++j) Kf[i * 32 + j] += bi * w.B[k][j];
            }
        }
    }
    // The terms whose row or column of Kf holds an entry that is not 0.
    s.kf_n = 0;
    s.kf.clear();
    if (m.warps)
        for (std::size_t i = 0; i < 32; ++i) {
            bool used = false;
            for (std::size_t j = 0; j < 32 && !used; ++j) used = Kf[i * 32 + j] != 0 || Kf[j * 32 + i] != 0;
            if (used) s.kf_terms[s.kf_n++] = static_cast<std::uint8_t>(i);
        }
    s.kf_ld = (s.kf_n + 7) / 8 * 8;
    s.kf.assign(s.kf_ld * s.kf_n, 0.0);
    for (std::size_t c = 0; c < s.kf_n; ++c)
        for (std::size_t r = 0; r < s.kf_n; ++r) s.kf[c * s.kf_ld + r] = Kf[s.kf_terms[r] * 32u + s.kf_terms[c]];
    return s;
}

}  // namespace

void add_initial_stress_loads(ElementWork& w, int e, const MemberStrains& m, std::array<double, 11> s0, double* F) {
    if (!m.warps)
        for (std::size_t k = 4; k < 11; ++k) s0[k] = 0;
    const StrainLoadMatrices& s = strain_load_matrices(w, e, m, kFirstFieldStrain);
    // The terms of s0 that are not 0 (one to three of the eleven), in order (scaled_column_sum
    // over the columns of G): a product with an exact 0 changes no sum (which starts at +0), and each row's sum
    // takes the same products in the same order, so that each is the full one, to the bit.
    std::array<const double*, 11> cols;
    std::array<double, 11> x;
    std::size_t n = 0;
    for (std::size_t k = 0; k < 11; ++k)
        if (s0[k] != 0) {
            cols[n] = s.Gt[k].data();
            x[n++] = s0[k];
        }
    std::array<double, 32> sum;
    scaled_column_sum(cols.data(), x.data(), n, 32, sum.data());
    for (std::size_t i = 0; i < 32; ++i) F[i] += sum[i];
}

void add_strain_field_loads(ElementWork& w, int e, const MemberStrains& m, std::size_t first, double scale,
                            const double* d, double* F) {
    if (!m.warps) return;
    const StrainLoadMatrices& s = strain_load_matrices(w, e, m, first);
    // Kf d over the terms Kf holds, column by column in the order of the terms, each row's sum
    // taking the products in that order; the entries that are 0 and the terms of d that are 0
    // add nothing to a sum (which starts at +0), so that each is the full product's, to the bit,
    // and a row of Kf that is all 0 leaves its F as it is.
    std::array<const double*, 32> cols;
    std::array<double, 32> x;
    std::size_t n = 0;
    for (std::size_t c = 0; c < s.kf_n; ++c) {
        const double dc = d[s.kf_terms[c]];
        if (dc == 0) continue;
        cols[n] = s.kf.data() + c * s.kf_ld;
        x[n++] = dc;
    }
    std::array<double, 32> sum;
    scaled_column_sum(cols.data(), x.data(), n, s.kf_ld, sum.data());
    for (std::size_t r = 0; r < s.kf_n; ++r) F[s.kf_terms[r]] += scale * sum[r];
}

std::array<double, 2> diaphragm_stiffness(int e, const Model& model) {
    std::array<double, 2> k{};
    const Element& el = model.element(e);
    if (model.diaphragms.empty()) return k;
    // The model's index (Model::diaphragms_start) where it holds both end nodes, else the lists.
    const std::size_t indexed = model.diaphragms_start.empty() || model.deck_marks.empty()
                                    ? 0
                                    : std::min(model.diaphragms_start.size(), model.deck_marks.size()) - 1;
    const auto in_index = [&](int n) { return n >= 1 && static_cast<std::size_t>(n) <= indexed; };
    const bool index = in_index(el.i) && in_index(el.j);
    const auto deck = [&](int n) {
        return index ? model.deck_marks[static_cast<std::size_t>(n)] != 0 : listed(model.deck_nodes, n);
    };
    if (!deck(el.i) || !deck(el.j)) return k;
    const Material& mat = model.material(el.material, e);
    const auto add = [&](const Diaphragm& d) {
        const int end = d.node == el.i ? 0 : d.node == el.j ? 1 : -1;
        if (end < 0) return;
        const SectionType& ds = model.section(model.counts.n_data + d.type, e);
        const bool first = end == 0 ? d.node == model.deck_nodes.front() : d.node == model.deck_nodes.back();
        const double f = first ? 1.0 : 0.5;
        k[static_cast<std::size_t>(end)] += f * static_cast<double>(ds.t[10]) * mat.E * ds.p[9];
    };
    if (!index) {
        for (const Diaphragm& d : model.diaphragms) add(d);
        return k;
    }
    // The diaphragms at the two end nodes, merged in the order of their table.
    const auto at = [&](int n) {
        const auto from = static_cast<std::size_t>(model.diaphragms_start[static_cast<std::size_t>(n - 1)]);
        const auto to = static_cast<std::size_t>(model.diaphragms_start[static_cast<std::size_t>(n)]);
        return model.diaphragms_at.subspan(from, to - from);
    };
    visit_merged(at(el.i), el.j == el.i ? std::span<const int>() : at(el.j), [&](std::size_t d) {
        add(model.diaphragms[d]);
        return false;
    });
    return k;
}

bool follows_strain_field(int e, const Model& model) {
    const Element& el = model.element(e);
    return el.si <= model.counts.n_geo && section_warps(el.si, model.counts) && !own_warping_end(model, e, 0) &&
           !own_warping_end(model, e, 1);
}

void recover_internal_terms(const LoadCondensation& c, const double* y, double* d) {
    // Unrolled (each sum still taken term by term in order): the loops' own steps cost more than
    // the products.
#pragma GCC unroll 14
    for (int i = 13; i >= 0; --i) {
        const auto& col = c.column[static_cast<std::size_t>(i)];
        double s = 0;
#pragma GCC unroll 31
        for (int j = i + 1; j < 32; ++j) s += col[static_cast<std::size_t>(j)] * d[j];
        d[i] = y[i] - s / c.pivot[static_cast<std::size_t>(i)];
    }
}

void thin_walled_stiffness(ElementWork& w, const std::array<double, 11>& p, double g3, double g4,
                           double g5, double E, double G, double L, double R, bool warps) {
    for (auto& row : w.K) row.fill(0.0);
    const MemberStrains m = strains_of(p, g3, g4, g5, E, G, L, R, warps);
    const auto& rd = m.rd;
    // K_ij += f sum_k RD_k B_ki B_kj (i <= j), the sum over the strains k whose B_ki and B_kj are
    // both not 0, k ascending. Taken strain by strain over the terms of each row B_k that are not 0
    // (a quarter of them), each pair's sum in its own accumulator: the same products added in the
    // same order as pair by pair over all eleven strains, so that every entry is the same to the bit.
    std::array<double, 32 * 32> sum;
    for (const GaussPoint& gp : w.gauss) {
        member_strain_matrix(gp, m, w.B);
        const double f = gp.weight * L / 2;
        sum.fill(0.0);
        for (std::size_t k = 0; k < 11; ++k) {
            const auto& b = w.B[k];
            std::array<std::uint8_t, 32> nz;
            std::size_t n = 0;
            for (std::size_t j = 0; j < 32; ++j)
                if (b[j] != 0) nz[n++] = static_cast<std::uint8_t>(j);
            for (std::size_t a = 0; a < n; ++a) {
                const std::size_t i = nz[a];
                const double ri = rd[k] * b[i];
                for (std::size_t c = a; c < n; ++c) sum[i * 32 + nz[c]] += ri * b[nz[c]];
            }
        }
        for (std::size_t i = 0; i < 32; ++i)
            for (std::size_t j = i; j < 32; ++j) w.K[i][j] += f * sum[i * 32 + j];
    }
    if (!warps) {
        // The warping and distortion terms are free of the member: the internal ones take a unit
        // stiffness of the matrix's scale, so that their condensation leaves the rest unchanged.
        double dmax = 0;
        for (int i = 0; i < 32; ++i) dmax = std::max(dmax, std::fabs(w.K[i][i]));
        for (const int* dofs : {kW2, kKz, kW1})
            for (int k = 0; k < 2; ++k) w.K[dofs[k]][dofs[k]] = dmax;
    }
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < i; ++j) w.K[i][j] = w.K[j][i];
}

namespace {

// Eliminates the internal terms 1..14 of w.K (lower triangle) in w.work; with `factors` it keeps
// each term's pivot and column as they are when that term is eliminated.
void eliminate_internal(ElementWork& w, int element, LoadCondensation* factors) {
    auto& A = w.work;
    double dmax = 0;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c <= r; ++c) A[r][c] = A[c][r] = w.K[r][c];
        dmax = std::max(dmax, std::fabs(w.K[r][r]));
    }
    for (int i = 0; i < 14; ++i) {
        const double piv = A[i][i];
        if (!(piv > 1.0e-12 * dmax) || !std::isfinite(piv)) {
            throw ElementStiffnessError({"", fformat("(' ERROR! ELEMENT ',I4,' INTERNAL DOF ',I2,"
                                                     "' HAS NO STIFFNESS, PIVOT=',E15.6)",
                                                     {element, i + 1, piv})},
                                        element, i + 1);
        }
        for (int c = i + 1; c < 32; ++c) A[i][c] /= piv;
        for (int r = i + 1; r < 32; ++r) {
            const double f = A[r][i];
            if (f == 0) continue;
            for (int c = i + 1; c < 32; ++c) A[r][c] -= f * A[i][c];
        }
        // Column i below the diagonal is left as it was before this step's row updates.
        if (factors != nullptr) {
            factors->pivot[static_cast<std::size_t>(i)] = piv;
            for (int c = i + 1; c < 32; ++c) factors->column[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] = A[c][i];
        }
    }
    if (factors != nullptr) {
        factors->valid = true;
        factors->released = 0;  // until release_own_terms takes the member's own terms out
        factors->own_valid = false;
    }
}

}  // namespace

void load_condensation(ElementWork& w, int element, LoadCondensation& out) {
    eliminate_internal(w, element, &out);
}


namespace {

// F(i) = F(i) / D(i), then F(r) -= L(r, i) F(i) for r > i, over the 14 internal terms in order:
// the rows up to the next multiple of four one by one, the rest four at a time (the same
// operations on every term as one by one). With two vectors each of them takes its own
// operations, in the same order; they share the pass over the factors, and the two chains of
// divisions and updates run side by side.
template <int Vectors>
[[gnu::always_inline]] inline void condense_vectors(const LoadCondensation& c, double* const (&F)[Vectors]) {
    for (int i = 0; i < 14; ++i) {
        const auto& col = c.column[static_cast<std::size_t>(i)];
        const double piv = c.pivot[static_cast<std::size_t>(i)];
        double fi[Vectors];
        for (int v = 0; v < Vectors; ++v) {
            fi[v] = F[v][i] / piv;
            F[v][i] = fi[v];
        }
        int r = i + 1;
        for (; r % 4 != 0; ++r)
            for (int v = 0; v < Vectors; ++v) F[v][r] -= col[static_cast<std::size_t>(r)] * fi[v];
        for (; r < 32; r += 4) {
            Terms4 l;
            std::memcpy(&l, col.data() + r, sizeof l);
            for (int v = 0; v < Vectors; ++v) {
                Terms4 x;
                std::memcpy(&x, F[v] + r, sizeof x);
                x -= l * fi[v];
                std::memcpy(F[v] + r, &x, sizeof x);
            }
        }
    }
}

}  // namespace

__attribute__((target_clones("avx512f", "avx2", "default")))
void condense_load(const LoadCondensation& c, double* F) {
    double* const vectors[1] = {F};
    condense_vectors<1>(c, vectors);
}

__attribute__((target_clones("avx512f", "avx2", "default")))
void condense_loads(const LoadCondensation& c, double* F, double* F2) {
    double* const vectors[2] = {F, F2};
    condense_vectors<2>(c, vectors);
}

namespace {

// w.K becomes the condensed matrix (condense_internal_dofs flag 0); with `factors` the load
// condensation of the matrix before it is kept as well.
void condensed_matrix(ElementWork& w, int element, LoadCondensation* factors) {
    eliminate_internal(w, element, factors);
    const auto& A = w.work;
    for (int r = 12; r < 32; ++r)
        for (int c = 12; c <= r; ++c) w.K[r][c] = w.K[c][r] = A[r][c];
}

}  // namespace

void condense_internal_dofs(ElementWork& w, int flag, double* F, int element) {
    if (flag == 1) {
        LoadCondensation c;
        load_condensation(w, element, c);
        condense_load(c, F);
        return;
    }
    condensed_matrix(w, element, nullptr);
}

void condense_stiffness(ElementWork& w, int element, LoadCondensation& factors) {
    condensed_matrix(w, element, &factors);
}

void release_load(const LoadCondensation& c, double* F) {
    if (c.released == 0) return;
    double fc[6];
    for (int k = 0; k < c.released; ++k) fc[k] = F[c.terms[static_cast<std::size_t>(k)]];
    for (int r = 12; r < 32; ++r)
        for (int k = 0; k < c.released; ++k) F[r] -= c.load[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)] * fc[k];
    for (int k = 0; k < c.released; ++k) F[c.terms[static_cast<std::size_t>(k)]] = 0;
}

namespace {

// X = K_cc^-1 B for the n x n block K_cc of the released terms (symmetric, positive definite:
// the member's own warping and distortion stiffness), B n columns of 32 terms, by Gauss-Jordan
// elimination. Returns false when a pivot is not positive.
bool solve_released(double (&a)[6][6], std::array<std::array<double, 32>, 6>& b, int n) {
    for (int p = 0; p < n; ++p) {
        const double d = a[p][p];
        if (!(d > 0) || !std::isfinite(d)) return false;
        for (int c = 0; c < n; ++c) a[p][c] /= d;
        for (double& v : b[static_cast<std::size_t>(p)]) v /= d;
        for (int r = 0; r < n; ++r) {
            if (r == p || a[r][p] == 0) continue;
            const double f = a[r][p];
            for (int c = 0; c < n; ++c) a[r][c] -= f * a[p][c];
            for (int t = 0; t < 32; ++t) b[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)] -= f * b[static_cast<std::size_t>(p)][static_cast<std::size_t>(t)];
        }
    }
    return true;
}

// The released terms of member e's ends that keep their own warping and distortion
// (own_warping_ends; only a member whose section warps), 0-based among the 32.
int released_terms(int e, const Model& model, std::array<int, 6>& terms) {
    const Element& el = model.element(e);
    int n = 0;
    if (!section_warps(el.si, model.counts)) return 0;
    for (int end = 0; end < 2; ++end)
        if (own_warping_end(model, e, end))
            for (int t = 5; t <= 7; ++t) terms[static_cast<std::size_t>(n++)] = 14 + 9 * end + t;
    return n;
}

// The rows K_cc^-1 K_cr of the matrix in w.K over the terms 12..31 (0 elsewhere), c the n released
// terms c.terms: for the symmetric matrix, the columns of K_rc K_cc^-1. False when K_cc is not
// positive definite.
bool released_rows(const ElementWork& w, int n, const LoadCondensation& c,
                   std::array<std::array<double, 32>, 6>& rows) {
    double a[6][6];
    for (int p = 0; p < n; ++p) {
        for (int q = 0; q < n; ++q) a[p][q] = w.K[static_cast<std::size_t>(c.terms[p])][static_cast<std::size_t>(c.terms[q])];
        rows[static_cast<std::size_t>(p)].fill(0.0);
        for (int t = 12; t < 32; ++t) rows[static_cast<std::size_t>(p)][static_cast<std::size_t>(t)] = w.K[static_cast<std::size_t>(c.terms[p])][static_cast<std::size_t>(t)];
    }
    return solve_released(a, rows, n);
}

}  // namespace

void release_own_terms(ElementWork& w, int e, const Model& model, LoadCondensation& c) {
    c.released = 0;
    const int n = released_terms(e, model, c.terms);
    if (n == 0) return;
    c.released = n;
    // c.load from the condensed matrix in the member's own frame.
    if (!released_rows(w, n, c, c.load)) c.released = 0;
}

void release_stored_terms(ElementWork& w, LoadCondensation& c) {
    const int n = c.released;
    if (n == 0) return;
    // The stored matrix S = C^T K C leaves the warping and distortion terms as they are (C is the
    // identity on them), so S_cc = K_cc; own = K_cc^-1 S_cr, and S becomes S - S_rc own.
    if (!released_rows(w, n, c, c.own)) {
        c.released = 0;
        return;
    }
    c.own_valid = true;
    double col[32][6];
    for (int r = 12; r < 32; ++r)
        for (int k = 0; k < n; ++k) col[r][k] = w.K[static_cast<std::size_t>(r)][static_cast<std::size_t>(c.terms[k])];
    for (int r = 12; r < 32; ++r)
        for (int t = 12; t < 32; ++t) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += col[r][k] * c.own[static_cast<std::size_t>(k)][static_cast<std::size_t>(t)];
            w.K[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)] -= s;
        }
    for (int k = 0; k < n; ++k) {
        const auto t = static_cast<std::size_t>(c.terms[k]);
        for (int r = 12; r < 32; ++r) w.K[t][static_cast<std::size_t>(r)] = w.K[static_cast<std::size_t>(r)][t] = 0;
        c.own[static_cast<std::size_t>(k)][t] = 0;  // the term's own column: d_c is not a node term
    }
    for (auto& row : c.own)
        for (int k = 0; k < n; ++k) row[static_cast<std::size_t>(c.terms[k])] = 0;
}

void straight_member_terms(Mat32& K, double E, double G, double A, double Ix, double Iy, double J,
                           double L) {
    for (auto& row : K) row.fill(0.0);
    auto set = [&](int r, int c, double v) {  // 1-based, lower triangle mirrored
        K[r - 1][c - 1] = v;
        K[c - 1][r - 1] = v;
    };
    const double ea = E * A / L;
    set(15, 15, ea);
    set(24, 24, ea);
    set(24, 15, -ea);
    auto bending = [&](int a, int b, int c, int d, double I) {  // value i, slope i, value j, slope j
        const double k12 = 12 * E * I / (L * L * L), k6 = 6 * E * I / (L * L), k4 = 4 * E * I / L,
                     k2 = 2 * E * I / L;
        set(a, a, k12);
        set(c, c, k12);
        set(c, a, -k12);
        set(b, a, k6);
        set(d, a, k6);
        set(c, b, -k6);
        set(d, c, -k6);
        set(b, b, k4);
        set(d, d, k4);
        set(d, b, k2);
    };
    bending(16, 17, 25, 26, Iy);
    bending(18, 19, 27, 28, Ix);
    const double gj = G * J / L;
    set(23, 23, gj);
    set(32, 32, gj);
    set(32, 23, -gj);
}

void check_finite(const double* v, std::size_t n, int element, const char* what) {
    for (std::size_t k = 0; k < n; ++k)
        if (!std::isfinite(v[k]))
            throw FemError({"", fformat("(' ERROR! ELEMENT ',I4,1X,A,' IS NOT FINITE:"
                                        " CHECK ITS RADIUS AND SECTION CONSTANTS')",
                                        {element, std::string(what)})});
}

void copy_condensed_block(int flag, Mat32& K, Mat18& K18) {
    for (int r = 0; r < 18; ++r)
        for (int c = 0; c < 18; ++c) {
            if (flag == 1)
                K18[r][c] = K[r + 14][c + 14];
            else
                K[r + 14][c + 14] = K18[r][c];
        }
}

namespace {

// Copy, transform in mode 0 and copy back.
void transform_mode0(ElementWork& w) {
    copy_condensed_block(1, w.K, w.K18);
    transform_element_matrix(0, &w.K18[0][0], w.frame.offset_flag, 18, w.frame);
    copy_condensed_block(0, w.K, w.K18);
}

}  // namespace

int curved_element_stiffness(ElementWork& w, int e, int pair, int stage, const Model& model,
                             ElementFiles& files) {
    for (auto& row : w.K) row.fill(0.0);
    if (pair != 0) {
        if (pair < 1 || pair > static_cast<int>(model.pairs.size()))
            throw FemError({" master-slave pair " + std::to_string(pair) + " does not exist"});
        const NodePair& np = model.pairs[pair - 1];
        // The pair's frame: the end angle of the first member at its master or slave node in the
        // order the reports take (report_member_order: the deck's members along the deck, then the
        // others by number), whatever the members' numbers.
        int found = 0, end_flag = 0;
        for (const int k : report_member_order(model)) {
            const Element& el = model.elements[k - 1];
            if (el.i == np.master || el.i == np.slave) {
                found = k;
                end_flag = 0;
            } else if (el.j == np.master || el.j == np.slave) {
                found = k;
                end_flag = 9;
            }
            if (found != 0) break;
        }
        if (found == 0) return 0;
        for (int m = 1; m <= 9; ++m) {
            const double k = np.k[m - 1];
            w.K[13 + m][13 + m] = w.K[22 + m][22 + m] = k;
            w.K[13 + m][22 + m] = w.K[22 + m][13 + m] = -k;
        }
        w.frame = element_geometry(found, model);
        w.frame.c1 = 0;
        w.frame.c2 = 1;
        w.frame.ei = w.frame.ej = w.frame.ai = w.frame.aj = 0;
        w.frame.plan_curvature = 0;  // a pair's springs hold the nodes' own terms
        if (end_flag == 0)
            w.frame.alpha_j = w.frame.alpha_i;
        else
            w.frame.alpha_i = w.frame.alpha_j;
        member_end_offsets(pair, np.master, np.slave, stage, model, w.frame);
        transform_mode0(w);
        files.write_block(pair_record(model.nelem(), static_cast<int>(model.joints.size()), pair),
                          w.K);
        return found;
    }

    const Element& el = model.element(e);
    const SectionType& a = model.section(el.si, e);
    const SectionType& b = model.section(el.sj, e);
    std::array<double, 11> p{};
    for (int k = 0; k < 11; ++k) p[k] = mean(a.p[k], b.p[k]);
    w.frame = element_geometry(e, model);
    member_end_offsets(0, el.i, el.j, stage, model, w.frame);
    const Material& mat = model.material(el.material, e);
    const double R = member_plan_radius(el, model);
    thin_walled_stiffness(w, p, mean(a.g[2], b.g[2]), mean(a.g[3], b.g[3]), mean(a.g[4], b.g[4]),
                          mat.E, mat.G, w.frame.L, R, section_warps(el.si, model.counts));
    check_finite(&w.K[0][0], 32 * 32, e, "STIFFNESS");
    files.write_matrix(e, w.K);
    // The matrix just written is the one the member's loads are condensed with (the elimination's
    // factors kept with the files, as reduce_internal_loads would form them from the record).
    condense_stiffness(w, e, files.condensation(e, true));

    const std::array<double, 2> diaphragm = diaphragm_stiffness(e, model);
    w.K[20][20] += diaphragm[0];
    w.K[29][29] += diaphragm[1];
    // A member end that keeps its own warping and distortion (own_warping_ends): those terms
    // are condensed out, free, so that the node's terms stay its in-line members'.
    LoadCondensation& factors = files.condensation(e, true);
    release_own_terms(w, e, model, factors);
    transform_mode0(w);
    release_stored_terms(w, factors);
    files.write_block(e, w.K);
    return e;
}

MemberFrame joint_link_frame(int g, int common, int further, const Model& model) {
    MemberFrame f = element_geometry(std::abs(g), model);
    const Node& a = model.node(common, "rigid joint common node");
    const Node& b = model.node(further, "rigid joint further node");
    // the link runs from its i node to its j node: further -> common, or common -> further for g < 0
    const double rise = g < 0 ? static_cast<double>(b.y) - a.y : static_cast<double>(a.y) - b.y;
    f.ei = f.ej = f.ai = f.aj = 0;
    f.plan_curvature = 0;
    if (std::fabs(rise) >= 0.001) {
        f.c1 = rise > 0 ? 1.0 : -1.0;
        f.c2 = 0;
    }
    const double r = static_cast<double>(b.z) - a.z;  // the arm from the common node, along Z
    (g < 0 ? f.ei : f.ej) = r * f.c1;
    // A link is straight: both its ends take g's plan angle at the common node, so that a rigid
    // motion of its nodes leaves it unstrained where g is curved in plan.
    f.alpha_i = f.alpha_j = g < 0 ? f.alpha_j : f.alpha_i;
    return f;
}

void straight_element_stiffness(ElementWork& w, int e, int mode, double length, long record,
                                int stage, const Model& model, ElementFiles& files) {
    const Element& el = model.element(e);
    const SectionType& a = model.section(el.si, e);
    const SectionType& b = model.section(el.sj, e);
    const Material& mat = model.material(el.material, e);
    const MemberFrame link = w.frame;
    w.frame = element_geometry(e, model);
    const double A = mean(a.p[0], b.p[0]);
    double Ix = mean(a.p[1], b.p[1]), Iy = mean(a.p[2], b.p[2]);
    // Torsion constant: p4 of a solid section; for thin-walled types p4 is Ic11 = integral of
    // rho^2 dA, and the Saint-Venant part is (1 - k1) Ic11, as in the thin-walled element.
    double J = mean(a.p[3], b.p[3]);
    if (el.si <= model.counts.n_geo) J *= 1 - mean(a.p[10], b.p[10]);
    double L = w.frame.L;
    if (mode == 1) {
        member_end_offsets(0, el.i, el.j, stage, model, w.frame);
    } else {
        L = std::max(length, 0.01);
        w.frame.c1 = link.c1;
        w.frame.c2 = link.c2;
        w.frame.ei = link.ei;
        w.frame.ej = link.ej;
        w.frame.alpha_i = link.alpha_i;
        w.frame.alpha_j = link.alpha_j;
        w.frame.ai = w.frame.aj = 0;  // a joint member's arms are across it only
        w.frame.plan_curvature = 0;
        w.frame.xi = w.frame.xj = 0;
        w.frame.offset_flag = 0;
        if (mode == 2 || mode == 4) Ix = Iy = J = 0;
    }
    straight_member_terms(w.K, mat.E, mat.G, A, Ix, Iy, J, L);
    check_finite(&w.K[0][0], 32 * 32, e, "STIFFNESS");
    if (mode == 1) files.write_matrix(e, w.K);
    transform_mode0(w);
    files.write_block(mode == 1 ? e : record, w.K);
}

void element_interpolation_matrix(double xi, double s, std::array<std::array<double, 32>, 9>& N) {
    for (auto& row : N) row.fill(0.0);
    double f[4], g[6], dg[6];
    shape_functions(xi, 0, 4, f);
    shape_functions(xi, 0, 6, g);
    shape_functions(xi, 1, 6, dg);
    const int* cubic[5] = {kW, kW2, kKz, kW1, kTz};
    const int cubic_rows[5] = {0, 5, 6, 7, 8};
    for (int k = 0; k < 5; ++k) {
        const int* d = cubic[k];
        auto& row = N[cubic_rows[k]];
        row[d[0]] = f[0];
        row[d[1]] = s * f[1];
        row[d[2]] = f[2];
        row[d[3]] = f[3];
    }
    const int* quintic[2] = {kU, kV};
    const int value_rows[2] = {1, 3};
    for (int k = 0; k < 2; ++k) {
        const int* d = quintic[k];
        auto& val = N[value_rows[k]];
        auto& slope = N[value_rows[k] + 1];
        for (int m = 0; m < 6; ++m) {
            val[d[m]] = kSlope6[m] ? s * g[m] : g[m];
            slope[d[m]] = kSlope6[m] ? dg[m] : dg[m] / s;
        }
    }
}

InterpolationFactors interpolation_factors(double x, double L) {
    const double xi = x / (L / 2) - 1, s = L / 2;
    double f[4], g[6], dg[6];
    shape_functions(xi, 0, 4, f);
    shape_functions(xi, 0, 6, g);
    shape_functions(xi, 1, 6, dg);
    InterpolationFactors out;
    out.cubic = {f[0], s * f[1], f[2], f[3]};
    for (int m = 0; m < 6; ++m) {
        out.value[static_cast<std::size_t>(m)] = kSlope6[m] ? s * g[m] : g[m];
        out.slope[static_cast<std::size_t>(m)] = kSlope6[m] ? dg[m] : dg[m] / s;
    }
    return out;
}

void add_interpolated_load(const InterpolationFactors& n, const double* q, double* F) {
    // F += N^T q with N = element_interpolation_matrix at x, formed term by term: every member
    // term belongs to one field (w, W2, kz, W1, theta_z: one row of N; u, v: a value row and a
    // slope row), so each column of N has one or two entries; the zero entries are skipped as
    // in the full product. Each term's products are summed from 0 and the sum added to F.
    // (Every term of F is added once, so they are taken field by field; the loops are unrolled so
    // that the sums stay in registers, and a skipped product is chosen away by a bit mask instead
    // of a branch: the same values as the sum from 0 with the products of the non-zero entries.)
    static constexpr const int* cubic[5] = {kW, kW2, kKz, kW1, kTz};
    static constexpr int cubic_rows[5] = {0, 5, 6, 7, 8};
    // All ones where the entry is not 0 (NaN included), else none.
    auto kept = [](double entry) { return std::uint64_t{0} - static_cast<std::uint64_t>(entry != 0); };
    // a where the mask is all ones, else b.
    auto choose = [](std::uint64_t mask, double a, double b) {
        return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) | (std::bit_cast<std::uint64_t>(b) & ~mask));
    };
#pragma GCC unroll 5
    for (int k = 0; k < 5; ++k) {
        const double qk = q[cubic_rows[k]];
#pragma GCC unroll 4
        for (int m = 0; m < 4; ++m) {
            const double c = n.cubic[static_cast<std::size_t>(m)];
            F[cubic[k][m]] += choose(kept(c), 0.0 + c * qk, 0.0);
        }
    }
    static constexpr const int* quintic[2] = {kU, kV};
    static constexpr int value_rows[2] = {1, 3};
#pragma GCC unroll 2
    for (int k = 0; k < 2; ++k) {
        const double qv = q[value_rows[k]], qs = q[value_rows[k] + 1];
#pragma GCC unroll 6
        for (int m = 0; m < 6; ++m) {
            const double val = n.value[static_cast<std::size_t>(m)], slope = n.slope[static_cast<std::size_t>(m)];
            const double t = choose(kept(val), 0.0 + val * qv, 0.0);
            F[quintic[k][m]] += choose(kept(slope), t + slope * qs, t);
        }
    }
}

void add_interpolated_load(const double* q, double x, double L, double* F) {
    add_interpolated_load(interpolation_factors(x, L), q, F);
}

}  // namespace varl::fem
