// Equation numbering, the skyline (active-column) profile, assembly of the members and supports
// of a construction stage, and the skyline solver with support reactions and release loads.
//
// Equation numbers `id`: 9 entries per node (node n at 9(n - 1) .. 9n - 1, 0-based), in the node
// order w, u, theta_y, v, theta_x, W2, kz, W1, theta_z; 0 = no equation, else 1..neq.
// Skyline: column c (1-based) holds rows c - h(c) + 1 .. c at positions maxa[c-1] + 1 .. maxa[c]
// (1-based, the diagonal last, maxa[0] = 0); K(r, c), r <= c, is at r + maxa[c] - c.
#pragma once

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "analysis/fem/element.h"
#include "analysis/fem/model.h"

namespace varl::fem {

// The diagonal stiffness that locks the warping and distortion terms (W2, kz, W1) of the end
// nodes of solid-pier members, and of girder members when the girder shape code is not a box.
inline constexpr double kLockPenalty = 1.0e20;

// The stage's symmetric stiffness in skyline storage.
struct Skyline {
    int neq = 0;
    std::vector<long> maxa;  // neq + 1 entries, maxa[0] = 0
    std::vector<double> k;   // maxa[neq] entries
    int half_bandwidth = 0;
    // The diagonal K(i, i) as assembled, before elimination (entry i - 1), kept by the
    // factorisation for the pivot test of the solutions; empty before it.
    std::vector<double> diagonal;

    long length() const { return maxa.empty() ? 0 : maxa[neq]; }
    int top(int c) const { return c - static_cast<int>(maxa[c] - maxa[c - 1]) + 1; }
    // K(r, c), 1-based, r and c inside the profile of column max(r, c).
    double& at(int r, int c) {
        if (r > c) std::swap(r, c);
        return k[r + maxa[c] - c - 1];
    }
};

// Position (1-based) of K(i, j) in the skyline vector: min + maxa[max] - max.
inline long skyline_address(int i, int j, std::span<const long> maxa) {
    const int lo = i < j ? i : j, hi = i < j ? j : i;
    return lo + maxa[hi] - hi;
}

// Entries first..last (1-based) of id are set to 1 and the others to 0; the nodes not in
// `stage_nodes` get no equations; then the nodes are numbered in `node_order` (node_order[k] is the
// node numbered k-th), within a node in the node order of its terms. Returns neq.
int number_equations(std::span<int> id, int first, int last, std::span<const int> stage_nodes,
                     std::span<const int> node_order);

// Column heights from the couplings of the stage: within a node; end i and end j of every stage
// element; a rigid joint's common node and those of its further nodes that are in the stage; an
// active master-slave pair's master and slave. Nodes first_node..last_node are visited. Sizes
// sky.maxa and sky.k (cleared) and sets the half-bandwidth.
void skyline_profile(Skyline& sky, std::span<const int> id, int neq, int first_node, int last_node,
                     std::span<const int> stage_elements, std::span<const int> stage_nodes,
                     int stage, const Model& model);

// Clears the skyline vector and adds every member of the stage: each element of the list
// (recomputed when it is in `compute` and read_all is false, otherwise read from the element-block
// file), after the last one the active master-slave pairs, and after each element the three
// members of its rigid joint (modes 2, 3, 4 with the factors 0.25, 0.5, 0.25).
void assemble_stiffness(Skyline& sky, std::span<const int> id, std::span<const int> stage_elements,
                        std::span<const int> compute, bool read_all,
                        std::span<const int> stage_nodes, int stage, const Model& model,
                        ElementWork& w, ElementFiles& files);

// The members of the stage whose matrices are computed anew: the new members, and every member
// with an end node at which a support with a non-zero offset is installed or removed in this stage
// (its end offsets, part of the stored matrix, change). The others are read from the
// element-block file.
std::vector<int> members_to_compute(std::span<const int> stage_elements,
                                    std::span<const int> new_elements, int stage,
                                    const Model& model);

// Adds the member matrix in w.K18 (global directions) times `scale` at nodes ni (end i) and nj.
void add_member_matrix(Skyline& sky, std::span<const int> id, const Mat18& K, int ni, int nj,
                       double scale);

// The springs of every support record in global directions: the 9 x 9 block at the support's
// node, its spring constants rotated by the end angle of the member end the reports take at the
// node (report_ends: the deck's members along the deck first, then the others by number; none
// when no element touches the node). They do not change from stage to stage, so a run forms
// them once.
struct SupportSprings {
    std::vector<std::array<std::array<double, 9>, 9>> k;
    std::vector<char> placed;  // 1: an element touches the support's node (0: none)
};
SupportSprings rotated_support_springs(const Model& model, ElementWork& w);

// Support springs of the active supports at nodes first_node..last_node (springs: the model's
// rotated_support_springs); then the locking penalties (kLockPenalty replaces the diagonal) on W2,
// kz, W1 of the end nodes of the members that need them.
void add_support_springs(Skyline& sky, std::span<const int> id, int first_node, int last_node,
                         std::span<const int> stage_elements, int stage, const Model& model,
                         const SupportSprings& springs);

// Texts of the pivot stops: the stage analysis names the [K]-matrix, the seismic response its
// G-matrix ("  Main element of the G-MATRIX is too small!" in both places).
enum class PivotText { KMatrix, GMatrix };

// The pivot test. Elimination takes from an equation's diagonal K(i, i) the stiffness that the
// equations before it already hold; what is left, the pivot d_i, is the stiffness of the motion
// of equation i with those equations held. A mechanism leaves d_i = 0 in exact arithmetic and, in
// double precision, a residue of the rounding of the terms eliminated into it (about n u K, u =
// 1.1E-16, K up to the 1.0E12 of rigid springs and links), so that no fixed limit tells it: the
// residue of a girder turning about its one supported node among springs of 1.0E12 is up to 4
// (template.004), far above 0.001. Against the equation's own diagonal the two lie apart: the
// mechanisms of the templates and examples with their supports broken one at a time leave
// d_i / K(i, i) of at most 4.0E-10, the valid models at least 1.5E-6 (the largest benchmark
// model; 8.3E-6 in the examples: a pier's 8.3E6 under a link of 1.0E12). A valid ratio is that
// of the softest stiffness to the stiffest one eliminated into the equation, so the limit 1.0E-8
// still takes a stiffness of 1.0E4 under a rigid link of 1.0E12, and lies 25 times above the
// largest rounding residue met. A pivot below 0.001 stops as well, as it always did.
inline constexpr double kPivotRatio = 1.0e-8;
inline constexpr double kSmallestPivot = 0.001;

// Whether pivot d of an equation whose diagonal was k before elimination holds (false for 0, a
// negative d and NaN).
inline bool pivot_holds(double d, double k) {
    return d >= kSmallestPivot && d >= kPivotRatio * k;
}

// The stop of the solver on a pivot below its threshold: the FemError lines below, the equation
// (1-based) at which the pivot was met, the pivot and the equation's diagonal before elimination.
// The structure is a mechanism there: the equations up to it leave a motion free that takes no
// stiffness.
class PivotError : public FemError {
  public:
    PivotError(std::vector<std::string> lines, int equation, double pivot = 0, double diagonal = 0)
        : FemError(std::move(lines)), equation_(equation), pivot_(pivot), diagonal_(diagonal) {}
    int equation() const { return equation_; }
    double pivot() const { return pivot_; }
    double diagonal() const { return diagonal_; }

  private:
    int equation_;
    double pivot_, diagonal_;
};

// The node degree of freedom that equation `equation` (1..neq) is numbered to in `id`: the node
// (1-based) and the slot (0-based) of the node's order w, u, theta_y, v, theta_x, W2, kz, W1,
// theta_z; node 0 when no entry of id holds the equation.
struct NodeFreedom {
    int node = 0;
    int slot = 0;
};
NodeFreedom equation_freedom(std::span<const int> id, int equation);

// Solver modes.
// 2: K = L D L^T in place (scratch `a` is overwritten); 3: b becomes the solution of K x = b with
// the factorised K; 1: both; 4: b = K a with the unfactorised K. Any other value acts as 1.
// A pivot that does not hold (pivot_holds against the equation's diagonal as assembled, which
// the factorisation keeps in sky.diagonal; zero, negative or NaN included) throws PivotError with
// an empty line, " Error 1! Main element of the [K]-MATRIX is too small!" (factorisation) or
// "Error 2!" (solution) and " i=" (I6), 5 blanks, "Kii=" (E15.6).
void factor_skyline(Skyline& sky, std::span<double> a, std::span<double> b, int mode,
                    PivotText text = PivotText::KMatrix);

// The factorisation (factor_skyline mode 2) of a sequence of matrices, each mostly the one before
// with columns added or changed at its end, as a construction stage's stiffness is the stage's
// before: the factors of column c depend on columns 1..c of K alone, so the columns before the
// first one whose profile or terms differ (bit for bit) from the last matrix's are the last
// factors' columns as they stand, and only the columns from there on are factorised.
class ProfileFactors {
  public:
    // K = L D L^T of sky (scratch `a`), the same factors and the same pivot stops as
    // factor_skyline(sky, a, b, 2, text) gives. sky's terms are taken over to compare the next
    // matrix with (sky.k is left unspecified: the next skyline_profile sizes and clears it).
    void factor(Skyline& sky, std::span<double> a, PivotText text = PivotText::KMatrix);
    // b becomes the solution of K x = b with the last factors (factor_skyline mode 3).
    void solve(std::span<double> b, PivotText text = PivotText::KMatrix);
    // The last factors, valid until the next call of factor (empty before the first).
    const Skyline& factors() const { return factors_; }

  private:
    Skyline factors_;
    std::vector<double> terms_;  // the last matrix's terms, as assembled
};

// The quadratic form d^T K d from the factors K = L D L^T that factor_skyline mode 2 (or
// ProfileFactors) leaves in `factors` (D on the diagonal, L(c, r) at K(r, c) above it):
// sum_i D_i z_i^2 with z = L^T d, z_r = d_r + sum_{c > r} L(c, r) d_c. d holds neq entries (kN m
// for displacements in m and rad: twice the strain energy of the motion d).
double factored_quadratic_form(const Skyline& factors, std::span<const double> d);

// The inertia of a symmetric, possibly indefinite K: K = L D L^T in place by the elimination of
// factor_skyline mode 2 (scratch `a`), every pivot accepted. Returns the number of negative pivots
// d_i, or -1 when a pivot is 0 or not finite. For K − σM (K positive definite, M diagonal, M ≥ 0)
// the count is the number of eigenvalues of K φ = λ M φ below σ (the Sturm sequence property).
int negative_pivots(Skyline& sky, std::span<double> a);

// Solves K X = B for `nrhs` right-hand sides at once with the factors of factor_skyline (mode 2):
// one sweep of the profile serves every column. B holds row i (equation i + 1) of all columns at
// b[i * nrhs .. i * nrhs + nrhs - 1]. Pivots are checked as in mode 3.
void solve_skyline_block(const Skyline& sky, std::span<double> b, int nrhs,
                         PivotText text = PivotText::KMatrix);

// The support component order: u, v, w, theta_x, theta_y, theta_z, kz, W1, W2 as node terms.
inline constexpr std::array<int, 9> kSupportOrder = {1, 3, 0, 4, 2, 8, 6, 7, 5};

// Columns -K(q, .) of the supported equations of the stage, taken from the assembled matrix before
// the supports are added, one per active support and component with an equation, in the support
// record order and the support component order; held in double precision. Only the terms inside
// the profile are kept: (r, -K(q, r)) for the equations r of nodes first_node..last_node whose
// pair with q lies inside the skyline (every other term of the column is 0).
using SparseColumn = std::vector<std::pair<int, double>>;
// Column q without the supports, negated, for the equations flagged in in_range (index: equation).
void prescribed_dof_load(Skyline& sky, std::span<const char> in_range, int q, SparseColumn& w);
struct SupportColumns {
    std::vector<SparseColumn> columns;
};
SupportColumns store_load_vectors(Skyline& sky, std::span<const int> id, int first_node,
                                  int last_node, int stage, const Model& model);
// The same into `out`, whose columns' memory is used again (a stage loop keeps one SupportColumns).
void store_load_vectors(SupportColumns& out, Skyline& sky, std::span<const int> id, int first_node,
                        int last_node, int stage, const Model& model);

// Reaction tables: 9 values per support record in the support component order.
using ReactionTable = std::span<std::array<float, 9>>;
// Master-slave force tables: 18 values per pair (master node, then slave node, node order).
using PairForceTable = std::span<std::array<float, 18>>;

// The share of each support in the reaction of its node. The reaction of a node is the force of
// all the springs there; supports active at one node in a stage act at one point, and each takes
// the part its own springs carry: in the support's own directions (the frame its springs are
// turned from, rotated_support_springs) component c of support s takes k_s(c) / sum_t k_t(c) of the
// node's, the sum over the supports active at the node; a component whose sum is 0 is shared
// equally. In global directions the share is S_s = T^T diag(k_s(c) / sum_t k_t(c)) T, T the
// rotation of the end frame, so that the spring force K_s d of each support is S_s of the node's
// K d, and the shares of a node add up to the identity. A support alone at its node has no share:
// it takes the whole reaction as it stands.
struct ReactionShares {
    // Per support record: 1 + its entry in `share`; 0 when it is alone at its node or not active.
    std::vector<int> index;
    std::vector<std::array<std::array<double, 9>, 9>> share;  // node order
};
ReactionShares reaction_shares(int stage, const Model& model);
// R, a node's reaction in the support component order, becomes support s's share of it (unchanged
// when the support has no share).
void take_share(const ReactionShares& shares, std::size_t s, std::array<double, 9>& R);

// Before the solution: table entry += P(q) for every active support component with an equation
// (the support's share of it, reaction_shares, where supports share the node).
void add_support_loads(std::span<const double> load, ReactionTable table, std::span<const int> id,
                       int stage, const Model& model);
// After the solution: table entry += sum_r column(r) d(r), so that it becomes P(q) - (K d)(q)
// (the support's share of it where supports share the node).
void support_reactions(const SupportColumns& cols, std::span<const double> d, ReactionTable table,
                       std::span<const int> id, int stage, const Model& model);

// Loads that release the supports removed in `stage` (end stage == stage): load(q) += R(c) -
// delta(c) R(v), with delta = -sin a (h1 - h0) on theta_x and cos a (h1 - h0) on theta_z and kz,
// a the end angle of the member end the reports take at the node (0 when none), h0 the removed support's offset
// and h1 that of the last support installed at the node in this stage (0 when none).
void release_support_loads(std::span<double> load, ReactionTable table, std::span<const int> id,
                           int stage, const Model& model);
// The same for master-slave pairs removed in `stage`, at the master and then the slave node, with
// the pair's stored forces F; the pair's 18 forces are then set to 0.
void release_pair_loads(std::span<double> load, PairForceTable table, std::span<const int> id,
                        int stage, const Model& model);

}  // namespace varl::fem
