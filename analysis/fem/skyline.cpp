#include "analysis/fem/skyline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/fem/element_files.h"
#include "analysis/fem/end_forces.h"
#include "analysis/fem/transform.h"
#include "analysis/runtime/format.h"
#include "analysis/runtime/unwritable_values.h"

namespace varl::fem {

namespace {

int eq_of(std::span<const int> id, int node, int comp) {
    if (node < 1) return 0;
    const std::size_t k = 9 * (static_cast<std::size_t>(node) - 1) + static_cast<std::size_t>(comp);
    return k < id.size() ? id[k] : 0;
}

// Eight doubles handled as one value by the block solve (GCC vector extension; element-wise
// operations, each rounded as its scalar form).
constexpr std::size_t kLanes = 8;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));
// (Passed by reference: a vector this wide has no register convention without AVX-512.)
void load_lanes(Lanes& v, const double* p) { std::memcpy(&v, p, sizeof v); }
void store_lanes(double* p, const Lanes& v) { std::memcpy(p, &v, sizeof v); }

[[noreturn]] void pivot_error(int which, int i, double d, double k, PivotText text) {
    // The message quotes the pivot as it is, NaN included.
    const ScopedUnwritableValues quote(false);
    throw PivotError({"",
                      text == PivotText::GMatrix ? "  Main element of the G-MATRIX is too small!"
                      : which == 1 ? " Error 1! Main element of the [K]-MATRIX is too small!"
                                   : " Error 2! Main element of the [K]-MATRIX is too small!",
                      fformat("(' i=',I6,5X,'Kii=',E15.6)", {i, d})},
                     i, d, k);
}

// The diagonal before elimination of equation i (1-based) of factors `sky`; for factors that
// keep none (formed elsewhere), the pivot itself, so that only the smallest pivot applies.
double assembled_diagonal(const Skyline& sky, int i, double d) {
    return sky.diagonal.size() >= static_cast<std::size_t>(i) ? sky.diagonal[static_cast<std::size_t>(i) - 1] : d;
}

// The member end a node's supports take their axes from (report_ends: the deck's members along the
// deck first, then the others by number), so that neither the numbering nor the direction of Z
// decides it: {member, end 0 (i) or 9 (j)}; member 0 where none ends at the node.
std::array<int, 2> node_end(const std::vector<std::array<int, 2>>& ends, int node) {
    if (node < 1 || static_cast<std::size_t>(node) > ends.size()) return {0, 0};
    const std::array<int, 2>& at = ends[static_cast<std::size_t>(node - 1)];
    return {at[0], 9 * at[1]};
}

// Makes room for `size` terms in v, at least twice what it held before when it must grow, so that
// a vector that grows a little from stage to stage reuses the memory of the one before instead of
// taking new memory every stage. The terms are not carried over: the caller assigns them anew.
template <class T>
void reserve_doubling(std::vector<T>& v, std::size_t size) {
    if (size <= v.capacity()) return;
    const std::size_t capacity = std::max(size, 2 * v.capacity());
    v.clear();
    v.reserve(capacity);
}

}  // namespace

int number_equations(std::span<int> id, int first, int last, std::span<const int> stage_nodes,
                     std::span<const int> node_order) {
    for (std::size_t k = 0; k < id.size(); ++k)
        id[k] = (static_cast<int>(k) + 1 >= first && static_cast<int>(k) + 1 <= last) ? 1 : 0;
    const int npoin = static_cast<int>(id.size() / 9);
    const std::vector<char> in_stage = number_mask(stage_nodes, npoin);
    for (int n = 1; n <= npoin; ++n)
        if (!marked(in_stage, n))
            for (int c = 0; c < 9; ++c) id[9 * (n - 1) + c] = 0;
    int neq = 0;
    for (int n : node_order) {
        if (n < 1 || n > npoin)
            throw FemError({" node " + std::to_string(n) + " of the node order outside 1.." +
                            std::to_string(npoin)});
        for (int c = 0; c < 9; ++c)
            if (id[9 * (n - 1) + c] != 0) id[9 * (n - 1) + c] = ++neq;
    }
    return neq;
}

NodeFreedom equation_freedom(std::span<const int> id, int equation) {
    if (equation < 1) return {};
    for (std::size_t k = 0; k < id.size(); ++k)
        if (id[k] == equation) return {static_cast<int>(k / 9) + 1, static_cast<int>(k % 9)};
    return {};
}

void skyline_profile(Skyline& sky, std::span<const int> id, int neq, int first_node, int last_node,
                     std::span<const int> stage_elements, std::span<const int> stage_nodes,
                     int stage, const Model& model) {
    // The column heights h(c) are gathered in maxa[c] and summed into the addresses in place. The
    // profile grows from stage to stage: maxa, like the skyline vector below, grows by doubling.
    reserve_doubling(sky.maxa, static_cast<std::size_t>(neq) + 1);
    sky.maxa.assign(static_cast<std::size_t>(neq) + 1, 1);
    std::vector<long>& h = sky.maxa;
    auto couple = [&](int p, int q) {
        int rows[9], cols[9];
        for (int a = 0; a < 9; ++a) {
            rows[a] = eq_of(id, p, a);
            cols[a] = eq_of(id, q, a);
        }
        // Column max(r, c) reaches up to row min(r, c): height |r - c| + 1. The heights of
        // column r are gathered before they are stored.
        for (const int r : rows) {
            if (r == 0) continue;
            long hr = h[static_cast<std::size_t>(r)];
            for (const int c : cols) {
                if (c == 0) continue;
                if (c > r)
                    h[static_cast<std::size_t>(c)] = std::max(h[static_cast<std::size_t>(c)], static_cast<long>(c - r + 1));
                else
                    hr = std::max(hr, static_cast<long>(r - c + 1));
            }
            h[static_cast<std::size_t>(r)] = hr;
        }
    };
    // The stage's bounds cut to the model's nodes: a node outside 1..npoin has no equations.
    first_node = std::max(first_node, 1);
    last_node = std::min(last_node, static_cast<int>(id.size() / 9));
    auto in_bounds = [&](int p) { return p >= first_node && p <= last_node; };
    // Each node with itself, each member's end j with its end i, the further nodes of a rigid
    // joint with its common node and an active pair's slave with its master (the heights are
    // maxima: the order of the couplings does not matter).
    for (int p = first_node; p <= last_node; ++p) couple(p, p);
    for (int e : stage_elements) {
        const Element& el = model.element(e);
        if (in_bounds(el.j)) couple(el.j, el.i);
    }
    for (const RigidJoint& j : model.joints)
        if (in_bounds(j.common))
            for (int f : j.further)
                if (listed(stage_nodes, f)) couple(j.common, f);
    for (const NodePair& pr : model.pairs)
        if (in_bounds(pr.master) && active_in(pr.first_stage, pr.end_stage, stage)) couple(pr.master, pr.slave);
    sky.neq = neq;
    sky.half_bandwidth = 0;
    sky.maxa[0] = 0;
    for (int k = 1; k <= neq; ++k) {
        const long hk = sky.maxa[k];
        sky.maxa[k] = sky.maxa[k - 1] + hk;
        if (k >= 2) sky.half_bandwidth = std::max(sky.half_bandwidth, static_cast<int>(hk) - 1);
    }
    const std::size_t length = static_cast<std::size_t>(sky.length());
    reserve_doubling(sky.k, length);
    sky.k.assign(length, 0.0);
}

std::vector<int> members_to_compute(std::span<const int> stage_elements,
                                    std::span<const int> new_elements, int stage,
                                    const Model& model) {
    std::vector<int> out;
    for (int e : stage_elements) {
        const Element& el = model.element(e);
        bool changed = listed(new_elements, e);
        if (!changed)
            visit_supports_at(model, el.i, el.j, [&](std::size_t s) {
                const Support& sp = model.supports[s];
                if (sp.node != el.i && sp.node != el.j) return false;
                if (sp.first_stage != stage && sp.end_stage != stage) return false;
                changed = model.support_type(sp.type, static_cast<int>(s) + 1).ex != 0.0f;
                return changed;
            });
        if (changed) out.push_back(e);
    }
    return out;
}

void add_member_matrix(Skyline& sky, std::span<const int> id, const Mat18& K, int ni, int nj,
                       double scale) {
    int eq[18];  // the equation numbers of the member's 18 end terms (0: none)
    int top[18];  // the top row of column eq[b]
    long base[18];  // K(r, eq[b]) at k[r + base[b]]
    for (int a = 0; a < 18; ++a) {
        const int c = eq_of(id, a < 9 ? ni : nj, a % 9);
        eq[a] = c;
        top[a] = c == 0 ? 0 : sky.top(c);
        base[a] = c == 0 ? 0 : sky.maxa[static_cast<std::size_t>(c)] - c - 1;
    }
    for (int a = 0; a < 18; ++a) {
        const int r = eq[a];
        if (r == 0) continue;
        for (int b = 0; b < 18; ++b) {
            const int c = eq[b];
            if (c == 0 || r > c) continue;
            if (r < top[b])
                throw FemError({" member between nodes " + std::to_string(ni) + " and " +
                                std::to_string(nj) + " lies outside the stage's profile"});
            sky.k[static_cast<std::size_t>(r + base[b])] += scale * K[a][b];
        }
    }
}

namespace {

// w.K (mode-0 form) to global directions in w.K18.
void to_global(ElementWork& w) {
    copy_condensed_block(1, w.K, w.K18);
    transform_element_matrix(1, &w.K18[0][0], 0, 18, w.frame);
}

// The link members of every rigid joint whose first member in the stage (in the order `through`
// gives them) is e: the three links built once for each of the joint's members in the stage, each
// time with a 1 / n share of the links' stiffness (n the number of those members), so that a joint
// acts through the members at its common node alike (mechanics::rigid_joint_members).
void assemble_joint(Skyline& sky, std::span<const int> id, int e, std::span<const int> stage_elements,
                    const std::vector<std::vector<int>>& through, int stage, const Model& model,
                    ElementWork& w, ElementFiles& files) {
    static constexpr double kScale[3] = {0.25, 0.5, 0.25};
    for (std::size_t k = 0; k < model.joints.size(); ++k) {
        const RigidJoint& jt = model.joints[k];
        std::vector<std::size_t> sides;
        for (std::size_t s = 0; s < through[k].size(); ++s)
            if (listed(stage_elements, std::abs(through[k][s]))) sides.push_back(s);
        if (sides.empty() || std::abs(through[k][sides.front()]) != e) continue;
        const double share = 1.0 / static_cast<double>(sides.size());
        const Node& common = model.node(jt.common, "rigid joint common node");
        for (const std::size_t side : sides) {
            const int g = through[k][side];
            for (int m = 0; m < 3; ++m) {
                const int f = jt.further[m];
                const Node& further = model.node(f, "rigid joint further node");
                const int ni = g < 0 ? jt.common : f, nj = g < 0 ? f : jt.common;
                w.frame = joint_link_frame(g, jt.common, f, model);
                const double length = std::fabs(static_cast<double>(further.y) - common.y);
                straight_element_stiffness(w, std::abs(g), m + 2, length,
                                           joint_link_record(model, static_cast<int>(k) + 1, static_cast<int>(side), m + 2),
                                           stage, model, files);
                to_global(w);
                add_member_matrix(sky, id, w.K18, ni, nj, kScale[m] * share);
            }
        }
    }
}

}  // namespace

void assemble_stiffness(Skyline& sky, std::span<const int> id, std::span<const int> stage_elements,
                        std::span<const int> compute, bool read_all,
                        std::span<const int> stage_nodes, int stage, const Model& model,
                        ElementWork& w, ElementFiles& files) {
    (void)stage_nodes;
    std::fill(sky.k.begin(), sky.k.end(), 0.0);
    std::vector<std::vector<int>> through(model.joints.size());
    for (std::size_t k = 0; k < through.size(); ++k) through[k] = joint_through(model, static_cast<int>(k) + 1);
    for (std::size_t n = 0; n < stage_elements.size(); ++n) {
        const int e = stage_elements[n];
        const Element& el = model.element(e);
        const bool computed = !read_all && listed(compute, e);
        if (computed) {
            if (el.si > model.counts.n_geo) {
                w.frame.ei = w.frame.ej = 0;
                straight_element_stiffness(w, e, 1, 0.0, 0, stage, model, files);
            } else {
                curved_element_stiffness(w, e, 0, stage, model, files);
            }
            to_global(w);
        } else {
            // A member read from the block file: its global matrix is kept until the record changes.
            ElementFiles::GlobalBlock& g = files.global_block(e);
            if (!g.valid) {
                w.frame = element_geometry(e, model);
                files.read_block(e, w.K);
                to_global(w);
                g.K = w.K18;
                g.valid = true;
            }
            add_member_matrix(sky, id, g.K, el.i, el.j, 1.0);
        }
        if (computed) add_member_matrix(sky, id, w.K18, el.i, el.j, 1.0);
        const bool last = n + 1 == stage_elements.size();
        if (last) {
            for (std::size_t j = 0; j < model.pairs.size(); ++j) {
                const NodePair& p = model.pairs[j];
                if (!active_in(p.first_stage, p.end_stage, stage)) continue;
                if (curved_element_stiffness(w, 0, static_cast<int>(j) + 1, stage, model, files) ==
                    0)
                    continue;
                to_global(w);
                add_member_matrix(sky, id, w.K18, p.master, p.slave, 1.0);
            }
        }
        assemble_joint(sky, id, e, stage_elements, through, stage, model, w, files);
    }
}

// SupportSprings::placed of a support whose type number is outside the table of support types.
constexpr char kTypeOutside = 2;

SupportSprings rotated_support_springs(const Model& model, ElementWork& w) {
    SupportSprings out;
    out.k.resize(model.supports.size());
    out.placed.assign(model.supports.size(), 0);
    const std::vector<std::array<int, 2>> ends = report_ends(model);
    for (std::size_t s = 0; s < model.supports.size(); ++s) {
        const Support& sp = model.supports[s];
        const auto [e, end] = node_end(ends, sp.node);
        if (e == 0) continue;
        // A type outside the table stops the stage that uses the support (add_support_springs),
        // as it did when the springs were formed there.
        const std::size_t type = static_cast<std::size_t>(sp.type < 0 ? -sp.type : sp.type);
        if (type < 1 || type > model.support_types.size()) {
            out.placed[s] = kTypeOutside;
            continue;
        }
        const SupportType& st = model.support_type(sp.type, static_cast<int>(s) + 1);
        for (auto& row : w.K18) row.fill(0.0);
        for (int c = 0; c < 9; ++c) w.K18[end + c][end + c] = st.k[c];
        MemberFrame f;
        f.c1 = 0;
        f.c2 = 1;
        f.alpha_i = model.elements[e - 1].alpha_i;
        f.alpha_j = model.elements[e - 1].alpha_j;
        transform_element_matrix(0, &w.K18[0][0], 0, 18, f);
        transform_element_matrix(1, &w.K18[0][0], 0, 18, f);
        for (int a = 0; a < 9; ++a)
            for (int b = 0; b < 9; ++b) out.k[s][a][b] = w.K18[end + a][end + b];
        out.placed[s] = 1;
    }
    return out;
}

void add_support_springs(Skyline& sky, std::span<const int> id, int first_node, int last_node,
                         std::span<const int> stage_elements, int stage, const Model& model,
                         const SupportSprings& springs) {
    if (springs.k.size() != model.supports.size())
        throw FemError({" support springs formed for " + std::to_string(springs.k.size()) + " supports, the model has " +
                        std::to_string(model.supports.size())});
    for (std::size_t s = 0; s < model.supports.size(); ++s) {
        const Support& sp = model.supports[s];
        if (!active_in(sp.first_stage, sp.end_stage, stage)) continue;
        if (sp.node < first_node || sp.node > last_node) continue;
        if (springs.placed[s] == kTypeOutside) (void)model.support_type(sp.type, static_cast<int>(s) + 1);  // throws
        if (!springs.placed[s]) continue;
        for (int a = 0; a < 9; ++a) {
            const int r = eq_of(id, sp.node, a);
            if (r == 0) continue;
            for (int b = 0; b < 9; ++b) {
                const int c = eq_of(id, sp.node, b);
                if (c == 0 || r > c) continue;
                sky.at(r, c) += springs.k[s][a][b];
            }
        }
    }
    // A node's warping and distortion terms are held where a member sharing them has no warping
    // rigidity of its own, and where no member of the stage shares them (every member there keeps
    // its own, own_warping_ends: a pier standing at a girder node before the girder is built).
    const SectionCounts& n = model.counts;
    const bool box = n.ncell >= 1 && n.ncell <= 99;
    const bool own = std::any_of(model.own_warping.begin(), model.own_warping.end(),
                                 [](const std::array<char, 2>& x) { return x[0] != 0 || x[1] != 0; });
    if (n.n_solid == 0 && box && !own) return;
    auto lock = [&](int node) {
        for (int c = 5; c <= 7; ++c) {
            const int q = eq_of(id, node, c);
            if (q != 0) sky.at(q, q) = kLockPenalty;
        }
    };
    std::vector<char> shared;  // per node: 1 when a stage member shares its terms
    if (own) shared.assign(static_cast<std::size_t>(model.npoin()) + 1, 0);
    for (int e : stage_elements) {
        const Element& el = model.element(e);
        for (int end = 0; end < 2; ++end) {
            if (own_warping_end(model, e, end)) continue;
            const int node = end == 0 ? el.i : el.j;
            if (own && node >= 1 && node <= model.npoin()) shared[static_cast<std::size_t>(node)] = 1;
            if (!section_warps(el.si, n)) lock(node);
        }
    }
    if (own)
        for (int e : stage_elements) {
            const Element& el = model.element(e);
            for (int end = 0; end < 2; ++end) {
                const int node = end == 0 ? el.i : el.j;
                if (own_warping_end(model, e, end) && node >= 1 && node <= model.npoin() &&
                    shared[static_cast<std::size_t>(node)] == 0)
                    lock(node);
            }
        }
}

namespace {

// K = L D L^T in place, column by column (scratch `a`): each pivot d_j is passed to check(j, d) before
// column j's terms below it are divided by it. The last pivot d_n is not passed (no division).
template <class PivotCheck>
void factor_profile(Skyline& sky, std::span<double> a, PivotCheck check, int first_column = 2) {
    const int n = sky.neq;
    auto K = [&](int r, int c) -> double& { return sky.k[r + sky.maxa[c] - c - 1]; };
    // The diagonal as assembled, for the pivot test (the columns before first_column keep theirs).
    sky.diagonal.resize(static_cast<std::size_t>(std::max(n, 0)));
    double* const diagonal = sky.diagonal.data();
    if (n >= 1 && first_column <= 2) diagonal[0] = K(1, 1);
    double* const kd = sky.k.data();
    // K(k, c) at kd[k + base(c)].
    auto base = [&](int c) { return sky.maxa[static_cast<std::size_t>(c)] - c - 1; };
    for (int i = std::max(2, first_column); i <= n; ++i) {
        const int ti = sky.top(i);
        int j = ti;
        // Terms j and j + 1 of column i side by side: g_j -= K(k, j) a(k) over k from
        // max(ti, top(j)) to j - 1, g_j+1 the same over its own k up to j - 1 and then k = j,
        // which takes a(j) = g_j. Each sum keeps its order; the two chains overlap.
        for (; j + 1 < i; j += 2) {
            const long bj = base(j), bn = base(j + 1);
            const int k1 = std::max(ti, sky.top(j)), k2 = std::max(ti, sky.top(j + 1));
            double g1 = K(j, i), g2 = K(j + 1, i);
            const int both = std::min(std::max(k1, k2), j);
            int k = std::min(k1, k2);
            if (k1 < k2) {
                for (; k < both; ++k) g1 -= kd[k + bj] * a[k - 1];
            } else {
                for (; k < both; ++k) g2 -= kd[k + bn] * a[k - 1];
            }
            for (; k < j; ++k) {
                const double ak = a[k - 1];
                g1 -= kd[k + bj] * ak;
                g2 -= kd[k + bn] * ak;
            }
            a[j - 1] = g1;
            const double d1 = K(j, j);
            check(j, d1);
            K(j, i) = g1 / d1;
            if (j >= k2) g2 -= kd[j + bn] * a[j - 1];
            a[j] = g2;
            const double d2 = K(j + 1, j + 1);
            check(j + 1, d2);
            K(j + 1, i) = g2 / d2;
        }
        for (; j < i; ++j) {
            double g = K(j, i);
            for (int k = std::max(ti, sky.top(j)); k < j; ++k) g -= K(k, j) * a[k - 1];
            a[j - 1] = g;
            const double d = K(j, j);
            check(j, d);
            K(j, i) = g / d;
        }
        double s = 0;
        for (int j = ti; j < i; ++j) s += a[j - 1] * K(j, i);
        diagonal[i - 1] = K(i, i);
        K(i, i) -= s;
    }
}

}  // namespace

void factor_skyline(Skyline& sky, std::span<double> a, std::span<double> b, int mode,
                    PivotText text) {
    const int n = sky.neq;
    if (mode < 1 || mode > 4) mode = 1;
    if (b.size() < static_cast<std::size_t>(n) || (mode != 3 && a.size() < static_cast<std::size_t>(n)))
        throw FemError({" solver vectors shorter than the " + std::to_string(n) + " equations"});
    auto K = [&](int r, int c) -> double& { return sky.k[r + sky.maxa[c] - c - 1]; };
    if (mode == 4) {
        std::fill(b.begin(), b.begin() + n, 0.0);
        if (n >= 1) b[0] = K(1, 1) * a[0];
        for (int i = 2; i <= n; ++i) {
            double s = K(i, i) * a[i - 1];
            for (int j = sky.top(i); j < i; ++j) {
                b[j - 1] += K(j, i) * a[i - 1];
                s += K(j, i) * a[j - 1];
            }
            b[i - 1] += s;
        }
        return;
    }
    if (mode == 1 || mode == 2) {
        factor_profile(sky, a, [text, &sky](int j, double d) {
            const double k = sky.diagonal[static_cast<std::size_t>(j) - 1];
            if (!pivot_holds(d, k)) pivot_error(1, j, d, k, text);
        });
        if (mode == 2) return;
    }
    // Forward reduction, rows r and r + 1 side by side: s_r sums K(j, r) b(j) over j from top(r)
    // to r - 1, s_r+1 the same over its own j up to r - 1 and then j = r, which takes b(r) once
    // s_r is taken off it. Each sum keeps its order.
    int r = 2;
    for (; r + 1 <= n; r += 2) {
        const int t1 = sky.top(r), t2 = sky.top(r + 1);
        double s1 = 0, s2 = 0;
        const int both = std::min(std::max(t1, t2), r);
        int j = std::min(t1, t2);
        if (t1 < t2) {
            for (; j < both; ++j) s1 += K(j, r) * b[j - 1];
        } else {
            for (; j < both; ++j) s2 += K(j, r + 1) * b[j - 1];
        }
        for (; j < r; ++j) {
            const double bj = b[j - 1];
            s1 += K(j, r) * bj;
            s2 += K(j, r + 1) * bj;
        }
        b[r - 1] -= s1;
        if (r >= t2) s2 += K(r, r + 1) * b[r - 1];
        b[r] -= s2;
    }
    for (; r <= n; ++r) {
        double s = 0;
        for (int j = sky.top(r); j < r; ++j) s += K(j, r) * b[j - 1];
        b[r - 1] -= s;
    }
    for (int i = 1; i <= n; ++i) {
        const double d = K(i, i), k = assembled_diagonal(sky, i, d);
        if (!pivot_holds(d, k)) pivot_error(2, i, d, k, text);
        b[i - 1] /= d;
    }
    for (int i = n; i >= 2; --i)
        for (int j = sky.top(i); j < i; ++j) b[j - 1] -= K(j, i) * b[i - 1];
}

double factored_quadratic_form(const Skyline& factors, std::span<const double> d) {
    const int n = factors.neq;
    if (d.size() < static_cast<std::size_t>(n))
        throw FemError({" a vector shorter than the " + std::to_string(n) + " equations"});
    std::vector<double> z(d.begin(), d.begin() + n);
    for (int c = 2; c <= n; ++c) {
        const double dc = d[static_cast<std::size_t>(c) - 1];
        if (dc == 0.0) continue;
        const double* column = factors.k.data() + factors.maxa[static_cast<std::size_t>(c)] - c - 1;
        for (int r = factors.top(c); r < c; ++r) z[static_cast<std::size_t>(r) - 1] += column[r] * dc;
    }
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double zi = z[static_cast<std::size_t>(i) - 1];
        sum += factors.k[static_cast<std::size_t>(factors.maxa[static_cast<std::size_t>(i)]) - 1] * zi * zi;
    }
    return sum;
}

namespace {

// The first column (1-based) at which the profile and terms of `sky` differ from those of the
// skyline of addresses `maxa` (neq + 1 entries) and terms `k`, bit for bit; sky.neq + 1 when
// every column of sky is the same there.
int first_changed_column(const Skyline& sky, std::span<const long> maxa, std::span<const double> k) {
    if (sky.maxa.empty()) return 1;
    const int common = std::min(sky.neq, static_cast<int>(maxa.size()) - 1);
    int same = 0;  // columns 1..same have the same addresses
    while (same < common && sky.maxa[static_cast<std::size_t>(same) + 1] == maxa[static_cast<std::size_t>(same) + 1])
        ++same;
    // The terms of those columns, compared a block at a time.
    const std::size_t terms = static_cast<std::size_t>(sky.maxa[static_cast<std::size_t>(same)]);
    constexpr std::size_t kBlock = 512;
    std::size_t d = 0;
    while (d < terms) {
        const std::size_t len = std::min(kBlock, terms - d);
        if (std::memcmp(sky.k.data() + d, k.data() + d, len * sizeof(double)) != 0) break;
        d += len;
    }
    while (d < terms && std::memcmp(sky.k.data() + d, k.data() + d, sizeof(double)) == 0) ++d;
    if (d == terms) return same + 1;
    // The column that holds term d: the first whose address (its diagonal's position) passes d.
    const auto column = std::upper_bound(sky.maxa.begin() + 1, sky.maxa.begin() + same + 1, static_cast<long>(d));
    return static_cast<int>(column - sky.maxa.begin());
}

}  // namespace

void ProfileFactors::factor(Skyline& sky, std::span<double> a, PivotText text) {
    const int n = sky.neq;
    if (a.size() < static_cast<std::size_t>(n))
        throw FemError({" solver vectors shorter than the " + std::to_string(n) + " equations"});
    const int first = first_changed_column(sky, factors_.maxa, terms_);
    // Columns 1..first - 1 of the factors stand; the later ones are taken from sky and factorised.
    const std::size_t kept = static_cast<std::size_t>(first > 1 ? sky.maxa[static_cast<std::size_t>(first) - 1] : 0);
    factors_.neq = n;
    factors_.half_bandwidth = sky.half_bandwidth;
    factors_.maxa.assign(sky.maxa.begin(), sky.maxa.end());
    factors_.k.resize(static_cast<std::size_t>(sky.length()));
    std::copy(sky.k.begin() + static_cast<std::ptrdiff_t>(kept), sky.k.end(), factors_.k.begin() + static_cast<std::ptrdiff_t>(kept));
    // The assembled terms are kept to compare the next matrix with.
    terms_.swap(sky.k);
    try {
        factor_profile(
            factors_, a,
            [text, this](int j, double d) {
                const double k = factors_.diagonal[static_cast<std::size_t>(j) - 1];
                if (!pivot_holds(d, k)) pivot_error(1, j, d, k, text);
            },
            first);
    } catch (...) {
        // A stop leaves a column half factorised: no later matrix may take columns from these.
        factors_ = Skyline();
        terms_.clear();
        throw;
    }
}

void ProfileFactors::solve(std::span<double> b, PivotText text) {
    factor_skyline(factors_, {}, b, 3, text);
}

int negative_pivots(Skyline& sky, std::span<double> a) {
    const int n = sky.neq;
    if (a.size() < static_cast<std::size_t>(n))
        throw FemError({" solver vectors shorter than the " + std::to_string(n) + " equations"});
    factor_profile(sky, a, [](int, double) {});
    // A pivot of 0 (or inf, NaN) stays on the diagonal, and every term it divided into is inf or
    // NaN: the diagonal alone tells whether the factors hold.
    int negative = 0;
    for (int i = 1; i <= n; ++i) {
        const double d = sky.k[static_cast<std::size_t>(sky.maxa[i]) - 1];
        if (d == 0.0 || !std::isfinite(d)) return -1;
        if (d < 0.0) ++negative;
    }
    return negative;
}

namespace {

// Columns of a block swept together by the kernels below: kChunk lane groups (64 columns), each
// an independent chain of operations, so that the multiply-subtracts of several groups are in
// flight at once. Every column still receives its operations in the order of the scalar solve.
constexpr std::size_t kChunk = 8;
constexpr std::size_t kChunkColumns = kChunk * kLanes;
// Of each whole chunk, the first kEarlyGroups lane groups are divided by their pivot in the forward
// reduction, the others at the start of their row's back substitution: the divider then works
// beside the multiply-subtracts of both sweeps instead of holding up one of them. x / d is the
// same number wherever it is formed.
constexpr std::size_t kEarlyGroups = kChunk / 2;

// x(i) = x(i) s - f_0 x(r_0) - f_1 x(r_1) - ... over the columns [0, m) of row xi, the terms in
// order, the same operations in every column (a zero factor adds nothing and is skipped); s = 1/d
// as a division by d when `divide`, except for the lane groups of whole chunks that
// divide_early_groups has divided already. term(t) gives the factor f_t and the row x(r_t).
// kChunk groups of kLanes columns are kept in registers over the sum.
template <class Term>
[[gnu::always_inline]] inline void update_row(double* xi, std::size_t m, int count, bool divide, double d, Term term) {
    const std::size_t chunked = m - m % kChunkColumns, wide = m - m % kLanes;
    for (std::size_t r = 0; r < chunked; r += kChunkColumns) {
        Lanes acc[kChunk], x;
#pragma GCC unroll 8
        for (std::size_t g = 0; g < kChunk; ++g) {
            load_lanes(acc[g], xi + r + g * kLanes);
            if (divide && g >= kEarlyGroups) acc[g] /= d;
        }
        for (int t = 0; t < count; ++t) {
            const auto [f, xj] = term(t);
            if (f == 0) continue;
#pragma GCC unroll 8
            for (std::size_t g = 0; g < kChunk; ++g) {
                load_lanes(x, xj + r + g * kLanes);
                acc[g] -= f * x;
            }
        }
#pragma GCC unroll 8
        for (std::size_t g = 0; g < kChunk; ++g) store_lanes(xi + r + g * kLanes, acc[g]);
    }
    for (std::size_t r = chunked; r < wide; r += kLanes) {
        Lanes acc, x;
        load_lanes(acc, xi + r);
        if (divide) acc /= d;
        for (int t = 0; t < count; ++t) {
            const auto [f, xj] = term(t);
            if (f == 0) continue;
            load_lanes(x, xj + r);
            acc -= f * x;
        }
        store_lanes(xi + r, acc);
    }
    for (std::size_t r = wide; r < m; ++r) {
        double acc = xi[r];
        if (divide) acc /= d;
        for (int t = 0; t < count; ++t) {
            const auto [f, xj] = term(t);
            if (f != 0) acc -= f * xj[r];
        }
        xi[r] = acc;
    }
}

// Two rows at once over the whole chunks [0, w) of rows xa and xb:
//   xa = xa sa - sum_t fa_t x(r_t),  xb = xb sb - sum_t fb_t x(r_t) - fab xa,
// the second row's last term taken from the first row's new values; each row's terms in order,
// the same operations as update_row gives each row alone. term(t) gives {fa_t, fb_t, x(r_t)}, a
// zero factor skipped; sa = 1/da and sb = 1/db as divisions of the late groups when `divide`.
// Both rows share every load of x(r_t), and their 2 kChunk independent chains keep the
// multiply-subtract units busy where one row's kChunk would wait on their latency.
struct PairTerm {
    double fa, fb;
    const double* x;
};
template <class Term>
[[gnu::always_inline]] inline void update_pair(double* xa, double* xb, std::size_t w, int count, bool divide,
                                               double da, double db, double fab, Term term) {
    for (std::size_t r = 0; r < w; r += kChunkColumns) {
        Lanes a[kChunk], c[kChunk], x;
#pragma GCC unroll 8
        for (std::size_t g = 0; g < kChunk; ++g) {
            load_lanes(a[g], xa + r + g * kLanes);
            load_lanes(c[g], xb + r + g * kLanes);
            if (divide && g >= kEarlyGroups) {
                a[g] /= da;
                c[g] /= db;
            }
        }
        for (int t = 0; t < count; ++t) {
            const PairTerm p = term(t);
            const double* xr = p.x + r;
            if (p.fa != 0 && p.fb != 0) {
#pragma GCC unroll 8
                for (std::size_t g = 0; g < kChunk; ++g) {
                    load_lanes(x, xr + g * kLanes);
                    a[g] -= p.fa * x;
                    c[g] -= p.fb * x;
                }
            } else if (p.fa != 0) {
#pragma GCC unroll 8
                for (std::size_t g = 0; g < kChunk; ++g) {
                    load_lanes(x, xr + g * kLanes);
                    a[g] -= p.fa * x;
                }
            } else if (p.fb != 0) {
#pragma GCC unroll 8
                for (std::size_t g = 0; g < kChunk; ++g) {
                    load_lanes(x, xr + g * kLanes);
                    c[g] -= p.fb * x;
                }
            }
        }
#pragma GCC unroll 8
        for (std::size_t g = 0; g < kChunk; ++g) {
            store_lanes(xa + r + g * kLanes, a[g]);
            if (fab != 0) c[g] -= fab * a[g];
            store_lanes(xb + r + g * kLanes, c[g]);
        }
    }
}

// x(i) = x(i) / d in the first kEarlyGroups lane groups of every chunk of the w columns of row xi.
[[gnu::always_inline]] inline void divide_early_groups(double* xi, std::size_t w, double d) {
    for (std::size_t r = 0; r < w; r += kChunkColumns) {
#pragma GCC unroll 8
        for (std::size_t g = 0; g < kEarlyGroups; ++g) {
            Lanes v;
            load_lanes(v, xi + r + g * kLanes);
            v /= d;
            store_lanes(xi + r + g * kLanes, v);
        }
    }
}

// The factor L(r, c) (r < c, inside the profile of column c).
double factor(const Skyline& sky, int r, int c) { return sky.k[static_cast<std::size_t>(r + sky.maxa[c] - c - 1)]; }
double pivot(const Skyline& sky, int i) { return sky.k[static_cast<std::size_t>(sky.maxa[i] - 1)]; }

// The rows of a block: row i (1-based) of w columns at base + (i - 1) stride.
struct BlockRows {
    double* base;
    std::size_t stride, w;
    double* operator()(int i) const { return base + static_cast<std::size_t>(i - 1) * stride; }
};

// The forward reduction: x(i) -= L(j, i) x(j) for the factors of column i above its diagonal
// (from row `first` on; the rows above it are zero), one after another in order of j, in every
// column of the block alike (so a column's result does not depend on the block it is solved
// in); zero factors add nothing and are skipped. No column reaches further up than `reach` rows,
// so row i - reach is final once row i is reduced: with `early`, its early groups are divided
// then. The rows go two at a time over whole chunks, one at a time otherwise.
[[gnu::always_inline]] inline void forward_reduction(const Skyline& sky, const BlockRows& row, int first, int reach,
                                                     bool early) {
    const int n = sky.neq;
    const bool pairs = row.w % kChunkColumns == 0;
    int divided = 0;
    auto divide_final = [&](int reduced) {
        if (!early) return;
        for (; divided < std::min(n, reduced - reach); ++divided)
            divide_early_groups(row(divided + 1), row.w, pivot(sky, divided + 1));
    };
    int i = std::max(2, first);
    for (; pairs && i + 1 <= n; i += 2) {
        const int ta = std::max(sky.top(i), first), tb = std::max(sky.top(i + 1), first);
        const int lo = std::min(ta, tb);
        const double fab = i >= tb ? factor(sky, i, i + 1) : 0.0;
        update_pair(row(i), row(i + 1), row.w, i - lo, false, 1.0, 1.0, fab, [&](int t) {
            const int j = lo + t;
            return PairTerm{j >= ta ? factor(sky, j, i) : 0.0, j >= tb ? factor(sky, j, i + 1) : 0.0, row(j)};
        });
        divide_final(i + 1);
    }
    for (; i <= n; ++i) {
        const int j0 = std::max(sky.top(i), first);
        const double* l = &sky.k[static_cast<std::size_t>(j0 + sky.maxa[i] - i - 1)];  // L(j0.., i)
        const double* xj0 = row(j0);
        update_row(row(i), row.w, i - j0, false, 1.0, [&](int t) {
            return std::pair<double, const double*>{l[t], xj0 + static_cast<std::size_t>(t) * row.stride};
        });
        divide_final(i);
    }
    divide_final(n + reach);
}

// Division and back substitution row by row, from the last: x(j) = x(j) / D(j) - sum_i L(j, i)
// x(i) over the columns i > j whose profile reaches row j, in descending order of i, the order
// in which a column-by-column back substitution (x(j) -= L(i, j) x(i) for i = n, n - 1, ...)
// applies them. Rows j and j - 1 go together over whole chunks (row j - 1's last term is row j).
// `terms` holds room for `reach` terms (allocated by the caller: nothing is thrown from the sweep).
[[gnu::always_inline]] inline void back_substitution(const Skyline& sky, const BlockRows& row, int reach,
                                                     std::vector<std::pair<double, const double*>>& terms) {
    const int n = sky.neq;
    const bool pairs = row.w % kChunkColumns == 0;
    int j = n;
    for (; pairs && j - 1 >= 1; j -= 2) {
        const int hi = std::min(n, j + reach);
        const double fab = sky.top(j) <= j - 1 ? factor(sky, j - 1, j) : 0.0;
        update_pair(row(j), row(j - 1), row.w, hi - j, true, pivot(sky, j), pivot(sky, j - 1), fab, [&](int t) {
            const int i = hi - t, top = sky.top(i);
            return PairTerm{top <= j ? factor(sky, j, i) : 0.0, top <= j - 1 ? factor(sky, j - 1, i) : 0.0, row(i)};
        });
    }
    for (; j >= 1; --j) {
        terms.clear();
        for (int i = std::min(n, j + reach); i > j; --i)
            if (sky.top(i) <= j) terms.push_back({factor(sky, j, i), row(i)});
        update_row(row(j), row.w, static_cast<int>(terms.size()), true, pivot(sky, j),
                   [&](int t) { return terms[static_cast<std::size_t>(t)]; });
    }
}

// solve_skyline_block on rows first..n (the rows above `first` are zero): the whole chunks of
// the block first, the further columns after them; compiled for the processor's widest vectors
// (the element-wise operations round alike on every one). Nothing is thrown from it: an exception
// does not pass through a function of several clones (the process ends instead of the program's
// handler taking it), so the caller tests the pivots and allocates the back substitution's terms.
__attribute__((target_clones("avx512f", "avx2", "default")))
void sweep_block(const Skyline& sky, double* b, std::size_t m, int first, int reach,
                 std::vector<std::pair<double, const double*>>& terms) {
    const std::size_t chunked = m - m % kChunkColumns;
    if (chunked > 0) {
        const BlockRows rows{b, m, chunked};
        forward_reduction(sky, rows, first, reach, true);
        back_substitution(sky, rows, reach, terms);
    }
    if (chunked < m) {
        const BlockRows rows{b + chunked, m, m - chunked};
        forward_reduction(sky, rows, first, reach, false);
        back_substitution(sky, rows, reach, terms);
    }
}

}  // namespace

void solve_skyline_block(const Skyline& sky, std::span<double> b, int nrhs, PivotText text) {
    const int n = sky.neq;
    const std::size_t m = static_cast<std::size_t>(nrhs > 0 ? nrhs : 0);
    if (m == 0) return;
    if (b.size() < static_cast<std::size_t>(n) * m)
        throw FemError({" solver block shorter than the " + std::to_string(n) + " equations"});
    auto row = [&](int i) { return b.data() + static_cast<std::size_t>(i - 1) * m; };
    // The rows above the first non-zero one stay zero in the forward reduction, and add nothing
    // to the rows below: it starts there (the influence loads are local to a member or a node).
    int first = 1;
    while (first <= n && std::all_of(row(first), row(first) + m, [](double v) { return v == 0; })) ++first;
    for (int i = 1; i <= n; ++i) {
        const double d = pivot(sky, i), k = assembled_diagonal(sky, i, d);
        if (!pivot_holds(d, k)) pivot_error(2, i, d, k, text);
    }
    int reach = 0;
    for (int i = 2; i <= n; ++i) reach = std::max(reach, i - sky.top(i));
    std::vector<std::pair<double, const double*>> terms;
    terms.reserve(static_cast<std::size_t>(reach));
    sweep_block(sky, b.data(), m, first, reach, terms);
}

void prescribed_dof_load(Skyline& sky, std::span<const char> in_range, int q, SparseColumn& w) {
    w.clear();
    // Row q of K holds rows top(q)..q of column q and, beyond the diagonal, the columns c > q
    // whose profile reaches up to q; no column further than the half-bandwidth does.
    for (int r = sky.top(q); r <= q; ++r) {
        if (in_range[static_cast<std::size_t>(r)]) w.push_back({r, -sky.at(r, q)});
    }
    const int last = std::min(sky.neq, q + sky.half_bandwidth);
    for (int c = q + 1; c <= last; ++c) {
        if (sky.top(c) <= q && in_range[static_cast<std::size_t>(c)]) w.push_back({c, -sky.at(q, c)});
    }
}

SupportColumns store_load_vectors(Skyline& sky, std::span<const int> id, int first_node,
                                  int last_node, int stage, const Model& model) {
    SupportColumns out;
    store_load_vectors(out, sky, id, first_node, last_node, stage, model);
    return out;
}

void store_load_vectors(SupportColumns& out, Skyline& sky, std::span<const int> id, int first_node,
                        int last_node, int stage, const Model& model) {
    std::size_t count = 0;
    // The equations of nodes first_node..last_node (index: equation number).
    std::vector<char> in_range(static_cast<std::size_t>(sky.neq) + 1, 0);
    const int npoin = static_cast<int>(id.size() / 9);
    for (int node = std::max(first_node, 1); node <= std::min(last_node, npoin); ++node)
        for (int c = 0; c < 9; ++c) {
            const int r = eq_of(id, node, c);
            if (r > 0 && r <= sky.neq) in_range[static_cast<std::size_t>(r)] = 1;
        }
    for (const Support& sp : model.supports) {
        if (!active_in(sp.first_stage, sp.end_stage, stage)) continue;
        for (int comp : kSupportOrder) {
            const int q = eq_of(id, sp.node, comp);
            if (q == 0) continue;
            if (count == out.columns.size()) out.columns.emplace_back();
            prescribed_dof_load(sky, in_range, q, out.columns[count++]);
        }
    }
    out.columns.resize(count);
}

ReactionShares reaction_shares(int stage, const Model& model) {
    ReactionShares out;
    const std::size_t ns = model.supports.size();
    out.index.assign(ns, 0);
    std::vector<std::pair<int, std::size_t>> active;  // (node, support record), by node
    for (std::size_t s = 0; s < ns; ++s) {
        const Support& sp = model.supports[s];
        if (active_in(sp.first_stage, sp.end_stage, stage)) active.push_back({sp.node, s});
    }
    std::sort(active.begin(), active.end());
    std::vector<std::array<int, 2>> ends;
    for (std::size_t first = 0; first < active.size();) {
        std::size_t last = first + 1;
        while (last < active.size() && active[last].first == active[first].first) ++last;
        const std::size_t n = last - first;
        if (n < 2) {
            first = last;
            continue;
        }
        if (ends.empty()) ends = report_ends(model);
        // The springs in the support's own directions, node order; none where no member ends at
        // the node or the type lies outside the table (rotated_support_springs places none).
        const auto [e, end] = node_end(ends, active[first].first);
        std::vector<std::array<double, 9>> k(n);
        std::array<double, 9> sum{};
        for (std::size_t g = 0; g < n; ++g) {
            const std::size_t s = active[first + g].second;
            const int t = model.supports[s].type;
            const std::size_t type = static_cast<std::size_t>(t < 0 ? -t : t);
            k[g].fill(0.0);
            if (e != 0 && type >= 1 && type <= model.support_types.size()) {
                const SupportType& st = model.support_type(t, static_cast<int>(s) + 1);
                for (int c = 0; c < 9; ++c) k[g][c] = st.k[c];
            }
            for (int c = 0; c < 9; ++c) sum[c] += k[g][c];
        }
        const double alpha = e == 0 ? 0.0 : end == 0 ? model.elements[e - 1].alpha_i : model.elements[e - 1].alpha_j;
        const std::array<std::array<double, 9>, 9> T = rotation_block(0.0, 1.0, alpha);
        for (std::size_t g = 0; g < n; ++g) {
            double sigma[9];
            for (int c = 0; c < 9; ++c) sigma[c] = sum[c] != 0 ? k[g][c] / sum[c] : 1.0 / static_cast<double>(n);
            std::array<std::array<double, 9>, 9> S{};
            for (int a = 0; a < 9; ++a)
                for (int b = 0; b < 9; ++b)
                    for (int c = 0; c < 9; ++c) S[a][b] += T[c][a] * sigma[c] * T[c][b];
            out.share.push_back(S);
            out.index[active[first + g].second] = static_cast<int>(out.share.size());
        }
        first = last;
    }
    return out;
}

void take_share(const ReactionShares& shares, std::size_t s, std::array<double, 9>& R) {
    if (s >= shares.index.size() || shares.index[s] == 0) return;
    const auto& S = shares.share[static_cast<std::size_t>(shares.index[s] - 1)];
    double node[9];  // R in node order
    for (int c = 0; c < 9; ++c) node[kSupportOrder[c]] = R[c];
    for (int c = 0; c < 9; ++c) {
        const int a = kSupportOrder[c];
        double v = 0;
        for (int b = 0; b < 9; ++b) v += S[a][b] * node[b];
        R[c] = v;
    }
}

namespace {

// table[s] += R (support component order) at the components with an equation: the whole of R for
// a support alone at its node, its share (take_share) otherwise.
void add_reaction(ReactionTable table, std::size_t s, std::array<double, 9>& R, const ReactionShares& shares,
                  std::span<const int> id, int node) {
    take_share(shares, s, R);
    for (int c = 0; c < 9; ++c)
        if (eq_of(id, node, kSupportOrder[c]) != 0) table[s][c] += static_cast<float>(R[c]);
}

}  // namespace

void add_support_loads(std::span<const double> load, ReactionTable table, std::span<const int> id,
                       int stage, const Model& model) {
    const ReactionShares shares = reaction_shares(stage, model);
    for (std::size_t s = 0; s < model.supports.size(); ++s) {
        const Support& sp = model.supports[s];
        if (!active_in(sp.first_stage, sp.end_stage, stage)) continue;
        std::array<double, 9> R{};
        for (int c = 0; c < 9; ++c) {
            const int q = eq_of(id, sp.node, kSupportOrder[c]);
            if (q != 0) R[c] = load[q - 1];
        }
        add_reaction(table, s, R, shares, id, sp.node);
    }
}

void support_reactions(const SupportColumns& cols, std::span<const double> d, ReactionTable table,
                       std::span<const int> id, int stage, const Model& model) {
    const ReactionShares shares = reaction_shares(stage, model);
    std::size_t next = 0;
    for (std::size_t s = 0; s < model.supports.size(); ++s) {
        const Support& sp = model.supports[s];
        if (!active_in(sp.first_stage, sp.end_stage, stage)) continue;
        std::array<double, 9> R{};
        for (int c = 0; c < 9; ++c) {
            const int q = eq_of(id, sp.node, kSupportOrder[c]);
            if (q == 0) continue;
            if (next >= cols.columns.size())
                throw FemError({" support columns do not match the supports of the stage"});
            double sum = 0;
            for (const auto& [r, v] : cols.columns[next++]) sum += v * d[static_cast<std::size_t>(r - 1)];
            R[c] = sum;
        }
        add_reaction(table, s, R, shares, id, sp.node);
    }
}

namespace {

// sin and cos of the end angle of the member end at `node` (node_end); unchanged when none.
void node_angle(const Model& model, const std::vector<std::array<int, 2>>& ends, int node, double& sn,
                double& cs) {
    const auto [e, end] = node_end(ends, node);
    if (e == 0) return;
    const double a = end == 0 ? model.elements[e - 1].alpha_i : model.elements[e - 1].alpha_j;
    sn = std::sin(a);
    cs = std::cos(a);
}

// Adds F(c) - delta(c) F(v) at the node's equations; F in the node order.
void add_release(std::span<double> load, std::span<const int> id, int node, const double* F,
                 double sn, double cs, double dh) {
    for (int c = 0; c < 9; ++c) {
        const int q = eq_of(id, node, c);
        if (q == 0) continue;
        double delta = 0;
        if (c == 4) delta = -sn * dh;
        if (c == 8 || c == 6) delta = cs * dh;
        load[q - 1] += F[c] - delta * F[3];
    }
}

}  // namespace

void release_support_loads(std::span<double> load, ReactionTable table, std::span<const int> id,
                           int stage, const Model& model) {
    double sn = 0, cs = 1;  // angle 0 until an element gives one
    std::vector<std::array<int, 2>> ends;
    for (std::size_t s = 0; s < model.supports.size(); ++s) {
        const Support& sp = model.supports[s];
        if (sp.end_stage != stage) continue;
        if (ends.empty()) ends = report_ends(model);
        node_angle(model, ends, sp.node, sn, cs);
        const double h0 = model.support_type(sp.type, static_cast<int>(s) + 1).ex;
        double h1 = 0;
        for (std::size_t t = 0; t < model.supports.size(); ++t)
            if (model.supports[t].first_stage == stage && model.supports[t].node == sp.node)
                h1 = model.support_type(model.supports[t].type, static_cast<int>(t) + 1).ex;
        double F[9];  // the reaction in node order
        for (int c = 0; c < 9; ++c) F[kSupportOrder[c]] = table[s][c];
        add_release(load, id, sp.node, F, sn, cs, h1 - h0);
    }
}

void release_pair_loads(std::span<double> load, PairForceTable table, std::span<const int> id,
                        int stage, const Model& model) {
    double sn = 0, cs = 1;
    std::vector<std::array<int, 2>> ends;
    for (std::size_t j = 0; j < model.pairs.size(); ++j) {
        const NodePair& p = model.pairs[j];
        if (p.end_stage != stage) continue;
        if (ends.empty()) ends = report_ends(model);
        for (int side = 0; side < 2; ++side) {
            const int node = side == 0 ? p.master : p.slave;
            node_angle(model, ends, node, sn, cs);
            auto offset = [side](const NodePair& q) {
                return side == 0 ? static_cast<double>(q.ex) : static_cast<double>(q.ex) - q.ex1;
            };
            const double h0 = offset(p);
            double h1 = 0;
            for (const NodePair& q : model.pairs)
                if (q.first_stage == stage && q.master == p.master && q.slave == p.slave)
                    h1 = offset(q);
            double F[9];
            for (int c = 0; c < 9; ++c) F[c] = table[j][9 * side + c];
            add_release(load, id, node, F, sn, cs, h1 - h0);
        }
        table[j].fill(0.0f);
    }
}

}  // namespace varl::fem
