// The lowest natural modes of a structure by subspace iteration: K φ = ω² M φ with K the assembled
// stiffness in skyline storage (symmetric positive definite, kN/m and kN m/rad) and M a lumped,
// diagonal mass (t, t m2; some terms may be 0).
//
// A subspace of q vectors X is iterated: X̄ = K⁻¹ M X; the problem is projected on X̄
// (Kp = X̄ᵀ K X̄, Mp = X̄ᵀ M X̄) and the q x q problem is solved for μ = 1/ω² through the Cholesky
// factor Kp = Uᵀ U: S = U⁻ᵀ Mp U⁻¹ is reduced to tridiagonal form by Householder reflections and
// its eigenvalues μ and vectors Z are found by the implicit-shift QL algorithm; X becomes X̄ U⁻¹ Z.
// The starting vectors are the mass vector and unit vectors at the equations with the largest
// ratios m_i / k_ii. A pass converges when each of the p largest μ has changed by at most `tol`
// relative to the pass before. Each mode converges by the factor (λ_i / λ_{q+1}) per pass, so q
// well above p (subspace_size) keeps the pass count small when eigenvalues cluster.
#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/fem/skyline.h"

namespace varl::fem {

// Mode vectors: n equations by p modes, column after column (mode j at [j n, (j + 1) n)).
struct ModeVectors {
    std::size_t n = 0;
    std::size_t p = 0;
    std::vector<double> values;
    std::span<const double> mode(std::size_t j) const { return {values.data() + j * n, n}; }
    std::span<double> mode(std::size_t j) { return {values.data() + j * n, n}; }
};

struct EigenSolution {
    std::vector<double> omega;  // p circular frequencies, ascending (rad/s)
    ModeVectors phi;            // p modes, each with φᵀ M φ = 1
    int passes = 0;
};

struct SubspaceOptions {
    int q = 0;               // subspace size (0: subspace_size(p, n))
    double tol = 1.0e-12;    // relative change of each μ between two passes
    int max_passes = 501;
    std::function<void(int)> on_pass;  // told the number of every pass done (progress)
};

// The subspace size for p modes of n equations: min(max(2p, p + 8), n).
int subspace_size(int p, int n);

// Why the iteration stopped without a result.
enum class EigenFailure {
    ReducedPivot,   // a Cholesky pivot of Kp not positive: X̄ lost rank (fewer independent
                    // mass directions than q) or K is not positive definite
    QlNoShift,      // the QL algorithm did not isolate an eigenvalue within 30 iterations
    NotFinite,      // a projected term or an eigenvalue estimate is not a finite number
    Massless,       // μ ≤ 0 for a requested mode: fewer than p modes carry mass
    NoConvergence,  // max_passes passes without convergence
};

class EigenError : public std::runtime_error {
  public:
    EigenError(EigenFailure kind, int detail, const std::string& what)
        : std::runtime_error(what), kind_(kind), detail_(detail) {}
    EigenFailure kind() const { return kind_; }
    int detail() const { return detail_; }  // the pivot row, the mode or the pass count (1-based)

  private:
    EigenFailure kind_;
    int detail_;
};

// The p lowest modes of (K, diag(mass)); 1 <= p <= n, mass.size() == n. K is factorised in place
// (factor_skyline: a pivot that does not hold, as of a mechanism, throws FemError). Other failures throw
// EigenError.
EigenSolution subspace_iteration(Skyline& K, std::span<const double> mass, int p, const SubspaceOptions& options = {});

// The number r of equations with mass (m > 0): only they take part in the modes, r of them giving
// r finite eigenvalues. Checks an eigen-solver's arguments (1 <= p <= n, n masses; otherwise
// std::invalid_argument naming `solver`) and throws EigenError Massless when r < p.
int equations_with_mass(int n, std::span<const double> mass, int p, const char* solver);

// The p modes of an eigen-solver into `out`: ω_j = 1/√μ_j and φ_j column j of x (row-major, n
// rows of `columns` terms, n = mass.size()) scaled to φᵀ M φ = 1.
void set_modes(EigenSolution& out, std::span<const double> x, int columns, std::span<const double> mass,
               std::span<const double> mu, int p);

// The eigenvalues and eigenvectors of the symmetric n x n matrix A (row-major; overwritten by the
// vectors, column k belonging to eigenvalue k), eigenvalues in descending order. Householder
// tridiagonalisation, then implicit-shift QL. Returns false when QL needed more than 30
// iterations for an eigenvalue.
bool symmetric_eigen(std::vector<double>& A, int n, std::vector<double>& eigenvalues);

}  // namespace varl::fem
