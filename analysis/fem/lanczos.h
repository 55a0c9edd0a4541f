// The lowest natural modes of a structure by block Lanczos in shift-invert form: K φ = ω² M φ with
// K the assembled stiffness in skyline storage (symmetric positive definite, kN/m and kN m/rad)
// and M a lumped, diagonal mass (t, t m2; some terms may be 0).
//
// The operator A = K⁻¹ M is symmetric in the M inner product (x, y) = xᵀ M y, and its eigenvalues
// μ = 1/ω² are largest for the lowest modes. Starting from a block of b vectors, the Krylov basis
// V = [Q0, Q1, ...] is built block by block: W = K⁻¹ M Qj (one block solve with the factor of K),
// W is M-orthogonalised twice against all of V (full reorthogonalisation: the coefficients are the
// projection H = Vᵀ M A V) and then within itself, W = Q(j+1) B(j+1) (B upper triangular). The
// Ritz pairs (θ, s) of H approximate (μ, φ = V s), with the residual
// ‖A V s − θ V s‖_M = ‖B(j+1) s_j‖ (s_j: the last b terms of s). The iteration stops when the p
// largest θ each have a residual of at most tol·θ. A block of b vectors finds eigenvalues up to
// b-fold (a repeated pair of a symmetric structure among them). Every vector of V lies in the
// range of K⁻¹ M, where the M inner product is definite even when some masses are 0.
#pragma once

#include <functional>
#include <span>

#include "analysis/fem/skyline.h"
#include "analysis/fem/subspace.h"

namespace varl::fem {

struct LanczosOptions {
    int block = 2;         // b, vectors per block
    double tol = 1.0e-10;  // largest residual ‖A φ − μ φ‖_M / μ of a converged mode (φᵀ M φ = 1)
    int max_vectors = 0;   // largest basis (0: max(10 p, p + 60))
    std::function<void(int)> on_pass;  // told the number of every block step done (progress)
};

// The largest basis of `vectors` vectors when r equations carry mass: at most r, then rounded up
// to whole blocks of b (the columns beyond r stay 0).
int lanczos_basis_limit(int vectors, int r, int b);

// The p lowest modes of (K, diag(mass)); 1 <= p <= n, mass.size() == n; ω ascending, each φ with
// φᵀ M φ = 1. K is factorised in place (factor_skyline: a pivot that does not hold, as of a mechanism,
// throws FemError). Fewer than p equations with mass, or a converged μ ≤ 0, throw EigenError
// Massless; a basis of max_vectors without convergence throws NoConvergence (detail: the block
// steps done); a projected term that is not finite throws NotFinite.
EigenSolution lanczos_modes(Skyline& K, std::span<const double> mass, int p,
                            const LanczosOptions& options = {});

// The options of natural_modes: the Lanczos search and the subspace iteration it falls back on.
struct ModeSearchOptions {
    LanczosOptions lanczos;
    SubspaceOptions subspace;
};

// The Sturm check's shift lies this far (relative) below the p-th computed eigenvalue, so that an
// eigenvalue repeated at λ_p itself is not counted; a zero pivot moves it down by the same factor,
// at most kSturmShifts times.
inline constexpr double kSturmShift = 1.0e-7;
inline constexpr int kSturmShifts = 3;

// The number of eigenvalues λ = ω² of (K, diag(mass)) below σ (1/s²): the negative pivots of
// K − σM (negative_pivots), or -1 when a pivot is 0 or not finite. K (unfactorised) is overwritten.
int eigenvalues_below(Skyline& K, std::span<const double> mass, double sigma);

// The p lowest modes, verified: lanczos_modes, then a Sturm count of the eigenvalues below
// σ = λ_p (1 − kSturmShift) must equal the number of computed λ below σ (a block of b vectors can
// miss an eigenvalue of multiplicity above b). When it does not, or when the Lanczos basis fills
// without convergence, the modes come from subspace_iteration on the same K, whose own stops then
// apply. Other failures throw as in lanczos_modes. K is overwritten.
EigenSolution natural_modes(Skyline& K, std::span<const double> mass, int p, const ModeSearchOptions& options = {});

}  // namespace varl::fem
