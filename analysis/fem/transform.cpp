#include "analysis/fem/transform.h"

#include <cmath>
#include <utility>

namespace varl::fem {

namespace {

// The terms of a rotation block (rotation_block) and where each one stands: the block's every
// entry that may be other than 0, so that its places are known where it is applied (rotate_rows).
enum class RotationTerm {
    c2_ca,
    c2_sa,
    c1,
    minus_sa,
    ca,
    c2,
    c1_sa,
    minus_c1_ca,
    minus_c1_sa,
    sa,
    one,
    minus_c2_sa
};
struct RotationEntry {
    int row, col;
    RotationTerm term;
};
// The nine terms of a node, in their order.
struct NodeTerm {
    enum { w, u, ty, v, tx, W2, kz, W1, tz };
};
constexpr RotationEntry kRotationEntries[] = {
    {NodeTerm::w, NodeTerm::w, RotationTerm::c2_ca},
    {NodeTerm::w, NodeTerm::u, RotationTerm::c2_sa},
    {NodeTerm::w, NodeTerm::v, RotationTerm::c1},
    {NodeTerm::u, NodeTerm::w, RotationTerm::minus_sa},
    {NodeTerm::u, NodeTerm::u, RotationTerm::ca},
    {NodeTerm::ty, NodeTerm::ty, RotationTerm::c2},
    {NodeTerm::ty, NodeTerm::tx, RotationTerm::c1_sa},
    {NodeTerm::ty, NodeTerm::tz, RotationTerm::minus_c1_ca},
    {NodeTerm::v, NodeTerm::w, RotationTerm::minus_c1_ca},
    {NodeTerm::v, NodeTerm::u, RotationTerm::minus_c1_sa},
    {NodeTerm::v, NodeTerm::v, RotationTerm::c2},
    {NodeTerm::tx, NodeTerm::tx, RotationTerm::ca},
    {NodeTerm::tx, NodeTerm::tz, RotationTerm::sa},
    {NodeTerm::W2, NodeTerm::W2, RotationTerm::one},
    {NodeTerm::kz, NodeTerm::kz, RotationTerm::one},
    {NodeTerm::W1, NodeTerm::W1, RotationTerm::one},
    {NodeTerm::tz, NodeTerm::ty, RotationTerm::c1},
    {NodeTerm::tz, NodeTerm::tx, RotationTerm::minus_c2_sa},
    {NodeTerm::tz, NodeTerm::tz, RotationTerm::c2_ca},
};

}  // namespace

std::array<std::array<double, 9>, 9> rotation_block(double c1, double c2, double alpha) {
    const double sa = std::sin(alpha), ca = std::cos(alpha);
    std::array<std::array<double, 9>, 9> T{};
#pragma GCC unroll 19
    for (const RotationEntry& e : kRotationEntries) {
        double t = 0;
        switch (e.term) {
            case RotationTerm::c2_ca:
                t = c2 * ca;
                break;
            case RotationTerm::c2_sa:
                t = c2 * sa;
                break;
            case RotationTerm::c1:
                t = c1;
                break;
            case RotationTerm::minus_sa:
                t = -sa;
                break;
            case RotationTerm::ca:
                t = ca;
                break;
            case RotationTerm::c2:
                t = c2;
                break;
            case RotationTerm::c1_sa:
                t = c1 * sa;
                break;
            case RotationTerm::minus_c1_ca:
                t = -c1 * ca;
                break;
            case RotationTerm::minus_c1_sa:
                t = -c1 * sa;
                break;
            case RotationTerm::sa:
                t = sa;
                break;
            case RotationTerm::one:
                t = 1;
                break;
            case RotationTerm::minus_c2_sa:
                t = -c2 * sa;
                break;
        }
        T[static_cast<std::size_t>(e.row)][static_cast<std::size_t>(e.col)] = t;
    }
    return T;
}

void transpose_square(double* A, int n) {
    for (int r = 0; r < n; ++r)
        for (int c = r + 1; c < n; ++c) std::swap(A[r * n + c], A[c * n + r]);
}

void add_eccentricity_terms(int flag, double* M, int n, const MemberFrame& f, double sign) {
    if (flag == 1) transpose_square(M, 18);
    const double ei = sign * f.ei, ej = sign * f.ej, ai = sign * f.ai, aj = sign * f.aj;
    if (ei == 0 && ej == 0 && ai == 0 && aj == 0) return;
    // E = I + N with N's rows (w, u, v) apart from its columns (theta_y, theta_x, theta_z), so that
    // N N = 0 and E^-1 = I - N (sign -1); each column of M E is its own plus those of N's rows.
    for (int r = 0; r < n; ++r) {
        double* x = M + 18 * r;
        x[4] += ei * x[0] + ai * x[3];
        x[8] += ei * x[1];
        x[2] += ai * x[1];
        x[13] += ej * x[9] + aj * x[12];
        x[17] += ej * x[10];
        x[11] += aj * x[10];
    }
}

void add_plan_rotation_terms(double* M, int n, const MemberFrame& f) {
    const double k = f.plan_curvature, kh = f.plan_curvature * f.plan_lever;
    if (k == 0) return;
    for (int r = 0; r < n; ++r) {
        double* x = M + 18 * r;
        for (int o : {0, 9}) {
            x[o + 0] -= k * x[o + 2];
            x[o + 4] += kh * x[o + 2];
        }
    }
}

void member_end_displacements(double* d, const MemberFrame& f) {
    transform_element_matrix(2, d, 0, 1, f);  // (T d)^T = d^T T^T
    offset_transform(2, d, 1, f.xi, f.xj);    // O d
    // E d: w += e theta_x, u += e theta_z + a theta_y, v += a theta_x at each end.
    const double e[2] = {f.ei, f.ej}, a[2] = {f.ai, f.aj};
    for (int end = 0; end < 2; ++end) {
        double* x = d + 9 * end;
        x[0] += e[end] * x[4];
        x[1] += e[end] * x[8] + a[end] * x[2];
        x[3] += a[end] * x[4];
        // P d: theta_y = u' = phi - (w - h theta_x)/R.
        x[2] += f.plan_curvature * (f.plan_lever * x[4] - x[0]);
    }
}

void offset_transform(int mode, double* M, int n, double xi, double xj) {
    if (mode == 1) transpose_square(M, 18);
    if (mode == 3) {
        xi = -xi;
        xj = -xj;
    }
    for (int r = 0; r < n; ++r) {
        double* x = M + 18 * r;
        if (mode == 2) {
            x[0] += xi * x[2];
            x[3] -= xi * x[8];
            x[9] += xj * x[11];
            x[12] -= xj * x[17];
        } else {
            x[8] -= xi * x[3];
            x[2] += xi * x[0];
            x[17] -= xj * x[12];
            x[11] += xj * x[9];
        }
    }
}

namespace {

using Block9 = std::array<std::array<double, 9>, 9>;

// For each column c of y = x T (or of y = x T^T): the rows k, in increasing order, where T(k, c)
// (or T(c, k)) may be other than 0 (kRotationEntries), at [start[c], start[c + 1]) of k; every
// other entry of a rotation block is 0.
struct RotationPlaces {
    std::array<int, 10> start{};
    std::array<int, std::size(kRotationEntries)> k{};
};
constexpr RotationPlaces rotation_places(bool transposed) {
    RotationPlaces out;
    int n = 0;
    for (int c = 0; c < 9; ++c) {
        out.start[static_cast<std::size_t>(c)] = n;
        for (int k = 0; k < 9; ++k)
            for (const RotationEntry& e : kRotationEntries)
                if ((transposed ? e.row == c && e.col == k : e.row == k && e.col == c))
                    out.k[static_cast<std::size_t>(n++)] = k;
    }
    out.start[9] = n;
    return out;
}

// rotation_block(c1, c2, alpha), kept for the arguments of the last few calls: members one after
// another mostly share their frame (a straight girder), and a member's end i mostly has the angle
// of the end j before it (a girder curved in plan), so the sine and cosine need not be taken again
// for them. A block returned stays valid until a later call replaces its entry; a call never
// replaces the entry of `keep` (the block of the member's other end, still in use).
// (A key of -0 matches +0: the entries that differ then are zeros, which rotate_rows skips.)
const Block9& kept_rotation_block(double c1, double c2, double alpha, const Block9* keep) {
    struct Kept {
        bool valid = false;
        double c1 = 0, c2 = 0, alpha = 0;
        Block9 T{};
    };
    thread_local std::array<Kept, 4> kept;
    thread_local std::size_t next = 0;
    for (Kept& k : kept)
        if (k.valid && k.c1 == c1 && k.c2 == c2 && k.alpha == alpha) return k.T;
    if (&kept[next].T == keep) next = (next + 1) % kept.size();
    Kept& k = kept[next];
    next = (next + 1) % kept.size();
    k.T = rotation_block(c1, c2, alpha);
    k.c1 = c1;
    k.c2 = c2;
    k.alpha = alpha;
    k.valid = true;
    return k.T;
}

// Each row x of M becomes x T (transposed: x T^T): y(c) = sum over k of x(k) T(k, c), the
// products in order of k, the zero entries of T skipped (only the places where rotation_block
// may set a term are looked at, unrolled on those places).
template <bool transposed>
void rotate_rows(double* M, int n, const MemberFrame& f) {
    static constexpr RotationPlaces P = rotation_places(transposed);
    const Block9& Ti = kept_rotation_block(f.c1, f.c2, f.alpha_i, nullptr);
    const Block9& Tj = kept_rotation_block(f.c1, f.c2, f.alpha_j, &Ti);
    double y[18];
    for (int r = 0; r < n; ++r) {
        double* x = M + 18 * r;
#pragma GCC unroll 2
        for (int end = 0; end < 2; ++end) {
            const auto& T = end == 0 ? Ti : Tj;
            const int o = 9 * end;
#pragma GCC unroll 9
            for (int c = 0; c < 9; ++c) {
                double s = 0;
                for (int m = P.start[static_cast<std::size_t>(c)];
                     m < P.start[static_cast<std::size_t>(c) + 1]; ++m) {
                    const int k = P.k[static_cast<std::size_t>(m)];
                    const double t = transposed ? T[c][k] : T[k][c];
                    if (t != 0) s += x[o + k] * t;
                }
                y[o + c] = s;
            }
        }
        for (int c = 0; c < 18; ++c) x[c] = y[c];
    }
}

}  // namespace

void transform_element_matrix(int mode, double* M, int offset_flag, int n, const MemberFrame& f) {
    if (mode == 0) {
        add_plan_rotation_terms(M, n, f);
        add_eccentricity_terms(0, M, n, f);
        if (offset_flag == 1) offset_transform(0, M, n, f.xi, f.xj);
        if (n == 18) {
            transpose_square(M, 18);
            add_plan_rotation_terms(M, n, f);
            add_eccentricity_terms(0, M, n, f);
            if (offset_flag == 1) offset_transform(0, M, n, f.xi, f.xj);
        }
        rotate_rows<false>(M, n, f);
    } else if (mode == 1) {
        if (n == 18) transpose_square(M, 18);
        rotate_rows<false>(M, n, f);
    } else {
        rotate_rows<true>(M, n, f);
    }
}

void member_end_offsets(int pair, int ni, int nj, int stage, const Model& model, MemberFrame& f) {
    f.xi = f.xj = 0;
    f.offset_flag = 0;
    // An offset is a length across the bridge, the same whichever way the member runs: a member
    // numbered from its far end (a pier from its foot up) turns its axis in the vertical plane but
    // not the transverse direction the offset lies along. Scaling it by c1 + c2 would scale it by
    // sin + cos of a sloped member's angle (1.03 at 1.7 degrees) and put it on the other side of a
    // member numbered backwards.
    constexpr double s = 1.0;
    auto take = [&](int node, double x) {
        if (x == 0) return;
        if (node == ni) {
            f.xi = x;
            f.offset_flag = 1;
        }
        if (node == nj) {
            f.xj = x;
            f.offset_flag = 1;
        }
    };
    visit_supports_at(model, ni, nj, [&](std::size_t k) {
        const Support& sp = model.supports[k];
        if (!active_in(sp.first_stage, sp.end_stage, stage)) return false;
        if (sp.node != ni && sp.node != nj) return false;
        take(sp.node, s * model.support_type(sp.type, static_cast<int>(k) + 1).ex);
        return false;
    });
    for (const RigidJoint& j : model.joints) take(j.common, -s * j.ex);
    if (pair != 0) {
        for (const NodePair& p : model.pairs) {
            if (!active_in(p.first_stage, p.end_stage, stage)) continue;
            take(p.master, -s * p.ex);
            take(p.slave, s * (static_cast<double>(p.ex1) - p.ex));
        }
    }
}

}  // namespace varl::fem
