#include "analysis/fem/lanczos.h"

#include <cblas.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace varl::fem {
namespace {

// A column whose M-norm falls below this share of its norm before orthogonalisation lies in the
// span of the basis: the Krylov space is (numerically) invariant there.
constexpr double kDependent = 1.0e-10;
// Orthogonalisation against V is repeated while a pass leaves less than this share of the norm.
constexpr double kKeptShare = 0.7071067811865476;

// Uniform numbers in [-1, 1) from a fixed seed (splitmix64), so that every run starts alike.
class StartNumbers {
  public:
    double next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
    }

  private:
    std::uint64_t state_ = 0x5EED;
};

// Uninitialised room for `count` doubles, in pages of 2 MiB where the kernel grants them: the
// basis is written once, vector after vector, and a first touch of its small pages one by one
// costs more than the products that read it.
struct RoomRelease {
    void operator()(double* p) const { std::free(p); }
};
std::unique_ptr<double[], RoomRelease> room_for(std::size_t count) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t bytes = std::max<std::size_t>((count * sizeof(double) + kHugePage - 1) / kHugePage, 1) * kHugePage;
    void* p = std::aligned_alloc(kHugePage, bytes);
    if (p == nullptr) throw std::bad_alloc();
    madvise(p, bytes, MADV_HUGEPAGE);  // a hint: without it the small pages serve as well
    return std::unique_ptr<double[], RoomRelease>(static_cast<double*>(p));
}

// The Krylov basis V (column-major: k vectors of n terms, room for `width`), the factorised K and
// the masses, with the block operations of the iteration.
class Basis {
  public:
    Basis(const Skyline& K, std::span<const double> mass, int width, int b)
        : K_(K), mass_(mass), n_(K.neq), b_(b), v_(room_for(static_cast<std::size_t>(n_) * width)) {}

    int size() const { return k_; }
    const double* data() const { return v_.get(); }

    // W (n x b, row-major) becomes K⁻¹ M W.
    void apply(std::vector<double>& w, int columns) const {
        for (int i = 0; i < n_; ++i)
            for (int c = 0; c < columns; ++c) w[static_cast<std::size_t>(i) * columns + c] *= mass_[i];
        solve_skyline_block(K_, w, columns);
    }

    // W -= V (Vᵀ M W) over the k columns of V, column by column as matrix-vector products on the
    // BLAS (W has too few columns for a matrix product to pay for packing V); a second pass
    // follows where the first removed more than 1 - 1/√2 of a column's norm, which leaves the
    // rounding of the first in it. `coefficients` (k x b, row-major) receives the sum of the
    // passes' Vᵀ M W.
    void orthogonalise(std::vector<double>& w, std::vector<double>& coefficients) const {
        coefficients.assign(static_cast<std::size_t>(k_) * b_, 0.0);
        if (k_ == 0) return;
        std::vector<double> mw(static_cast<std::size_t>(n_)), pass(static_cast<std::size_t>(k_));
        for (int c = 0; c < b_; ++c) {
            for (int round = 0; round < 2; ++round) {
                const double before = norm(w, b_, c);
                for (int i = 0; i < n_; ++i) mw[i] = mass_[i] * w[static_cast<std::size_t>(i) * b_ + c];
                cblas_dgemv(CblasColMajor, CblasTrans, n_, k_, 1.0, v_.get(), n_, mw.data(), 1, 0.0,
                            pass.data(), 1);
                cblas_dgemv(CblasColMajor, CblasNoTrans, n_, k_, -1.0, v_.get(), n_, pass.data(), 1, 1.0,
                            w.data() + c, b_);
                for (int j = 0; j < k_; ++j) coefficients[static_cast<std::size_t>(j) * b_ + c] += pass[j];
                if (norm(w, b_, c) > kKeptShare * before) break;
            }
        }
    }

    // W = Q R with the columns of Q M-orthonormal to each other (modified Gram-Schmidt, twice; W
    // M-orthogonal to V already); R (b x b, row-major, upper triangular) in `r`. A column dependent
    // on those before it is set to 0 with its diagonal term of R; their indices are returned.
    std::vector<int> orthonormalise(std::vector<double>& w, std::vector<double>& r) const {
        r.assign(static_cast<std::size_t>(b_) * b_, 0.0);
        std::vector<int> dependent;
        for (int c = 0; c < b_; ++c) {
            const double before = norm(w, b_, c);
            for (int round = 0; round < 2; ++round)
                for (int prior = 0; prior < c; ++prior) {
                    const double h = dot(w, b_, prior, w, b_, c);
                    axpy(-h, w, b_, prior, w, b_, c);
                    r[static_cast<std::size_t>(prior) * b_ + c] += h;
                }
            const double length = norm(w, b_, c);
            const bool independent = length > kDependent * before;
            if (!independent) dependent.push_back(c);
            r[static_cast<std::size_t>(c) * b_ + c] = independent ? length : 0.0;
            for (int i = 0; i < n_; ++i) {
                double& t = w[static_cast<std::size_t>(i) * b_ + c];
                t = independent ? t / length : 0.0;
            }
        }
        return dependent;
    }

    // Column c of W (M-orthonormal columns, c among them set to 0) replaced by K⁻¹ M x, x from
    // `numbers`, M-orthogonalised twice against V and the other columns of W and normalised. When
    // nothing is left of it (V and W span the whole range of K⁻¹ M, as when the basis takes every
    // equation with mass) the column stays 0: it adds a zero row and column to H, a Ritz value 0
    // below every mode.
    void fresh_direction(std::vector<double>& w, int c, StartNumbers& numbers) const {
        std::vector<double> x(static_cast<std::size_t>(n_));
        for (double& t : x) t = numbers.next();
        apply(x, 1);
        const double before = norm(x, 1, 0);
        for (int round = 0; round < 2; ++round) {
            for (int j = 0; j < k_; ++j) {
                const double* vj = v_.get() + static_cast<std::size_t>(j) * n_;
                double h = 0.0;
                for (int i = 0; i < n_; ++i) h += vj[i] * mass_[i] * x[i];
                for (int i = 0; i < n_; ++i) x[i] -= h * vj[i];
            }
            for (int other = 0; other < b_; ++other)
                if (other != c) axpy(-dot(w, b_, other, x, 1, 0), w, b_, other, x, 1, 0);
        }
        const double length = norm(x, 1, 0);
        if (!(length > kDependent * before)) return;
        for (int i = 0; i < n_; ++i) w[static_cast<std::size_t>(i) * b_ + c] = x[i] / length;
    }

    // Appends the b columns of W to V.
    void append(const std::vector<double>& w) {
        for (int i = 0; i < n_; ++i)
            for (int c = 0; c < b_; ++c)
                v_.get()[static_cast<std::size_t>(k_ + c) * n_ + i] = w[static_cast<std::size_t>(i) * b_ + c];
        k_ += b_;
    }

  private:
    double dot(const std::vector<double>& x, int ldx, int cx, const std::vector<double>& y, int ldy,
               int cy) const {
        double s = 0.0;
        for (int i = 0; i < n_; ++i)
            s += x[static_cast<std::size_t>(i) * ldx + cx] * mass_[i] *
                 y[static_cast<std::size_t>(i) * ldy + cy];
        return s;
    }
    double norm(const std::vector<double>& x, int ld, int c) const {
        return std::sqrt(std::max(dot(x, ld, c, x, ld, c), 0.0));
    }
    void axpy(double a, const std::vector<double>& x, int ldx, int cx, std::vector<double>& y, int ldy,
              int cy) const {
        for (int i = 0; i < n_; ++i)
            y[static_cast<std::size_t>(i) * ldy + cy] += a * x[static_cast<std::size_t>(i) * ldx + cx];
    }

    const Skyline& K_;
    std::span<const double> mass_;
    int n_, b_;
    int k_ = 0;
    std::unique_ptr<double[], RoomRelease> v_;
};

// The Ritz pairs of the k x k projection H (row-major with `width` columns; the upper triangle is
// used): θ descending in `theta`, the vectors as the columns of the returned k x k matrix.
std::vector<double> ritz_pairs(const std::vector<double>& h, int width, int k, std::vector<double>& theta,
                               int step) {
    std::vector<double> s(static_cast<std::size_t>(k) * k);
    for (int r = 0; r < k; ++r)
        for (int c = r; c < k; ++c) {
            const double t = h[static_cast<std::size_t>(r) * width + c];
            if (!std::isfinite(t)) {
                throw EigenError(EigenFailure::NotFinite, step,
                                 "projected term (" + std::to_string(r + 1) + "," + std::to_string(c + 1) +
                                     ") not finite");
            }
            s[static_cast<std::size_t>(r) * k + c] = s[static_cast<std::size_t>(c) * k + r] = t;
        }
    if (!symmetric_eigen(s, k, theta)) {
        throw EigenError(EigenFailure::QlNoShift, step,
                         "QL iteration without convergence in step " + std::to_string(step));
    }
    return s;
}

// How many of the p largest Ritz values have ‖R s_last‖ > tol θ, s_last the last b terms of the
// vector (column of s, k x k) and R the coupling of the next block. When none, a θ ≤ 0 among them
// throws Massless.
int unconverged_modes(const std::vector<double>& s, const std::vector<double>& theta,
                      const std::vector<double>& r, int k, int b, int p, double tol) {
    int count = 0;
    for (int i = 0; i < p; ++i) {
        double res2 = 0.0;
        for (int row = 0; row < b; ++row) {
            double t = 0.0;
            for (int col = row; col < b; ++col)
                t += r[static_cast<std::size_t>(row) * b + col] *
                     s[static_cast<std::size_t>(k - b + col) * k + i];
            res2 += t * t;
        }
        if (std::sqrt(res2) > tol * std::abs(theta[i])) ++count;
    }
    if (count > 0) return count;
    for (int i = 0; i < p; ++i) {
        if (theta[i] <= 0.0) {
            throw EigenError(EigenFailure::Massless, i + 1,
                             "mode " + std::to_string(i + 1) + " carries no mass");
        }
    }
    return 0;
}

}  // namespace

int lanczos_basis_limit(int vectors, int r, int b) {
    return (std::min(vectors, r) + b - 1) / b * b;
}

EigenSolution lanczos_modes(Skyline& K, std::span<const double> mass, int p, const LanczosOptions& options) {
    const int n = K.neq;
    if (options.block < 1)
        throw std::invalid_argument("lanczos_modes: blocks of " + std::to_string(options.block));
    // The range of K⁻¹ M, where the basis lies, has dimension r.
    const int r = equations_with_mass(n, mass, p, "lanczos_modes");
    const int b = std::min(options.block, r);
    const double tol = options.tol;
    const int width =
        lanczos_basis_limit(options.max_vectors > 0 ? options.max_vectors : std::max(10 * p, p + 60), r, b);

    std::vector<double> scratch(static_cast<std::size_t>(n)), none(static_cast<std::size_t>(n));
    factor_skyline(K, scratch, none, 2);

    int passes = 0, next_check = 0;
    Basis basis(K, mass, width, b);
    StartNumbers numbers;
    std::vector<double> w(static_cast<std::size_t>(n) * b), coupling, coefficients;
    for (double& t : w) t = numbers.next();
    basis.apply(w, b);
    std::vector<int> dependent = basis.orthonormalise(w, coupling);
    std::vector<double> h(static_cast<std::size_t>(width) * width, 0.0), theta, s;
    for (int step = 0;; ++step) {
        for (int c : dependent) basis.fresh_direction(w, c, numbers);
        basis.append(w);
        // The next block: W = K⁻¹ M Q, its projection on V into the newest columns of H.
        const int first = basis.size() - b;
        basis.apply(w, b);
        if (options.on_pass) options.on_pass(step + 1);
        basis.orthogonalise(w, coefficients);
        for (int row = 0; row < basis.size(); ++row)
            for (int c = 0; c < b; ++c)
                h[static_cast<std::size_t>(row) * width + first + c] =
                    coefficients[static_cast<std::size_t>(row) * b + c];
        dependent = basis.orthonormalise(w, coupling);
        // The Ritz pairs are checked once the basis holds p vectors; while u modes are left, the
        // next check comes u / 2 vectors later (at least one block): the dense eigenproblem of H
        // costs k³, the block steps it saves only the vectors overshot.
        const bool last = basis.size() + b > width;
        if (basis.size() >= p && (step + 1 >= next_check || last)) {
            s = ritz_pairs(h, width, basis.size(), theta, step + 1);
            const int left = unconverged_modes(s, theta, coupling, basis.size(), b, p, tol);
            if (left == 0) {
                passes = step + 1;
                break;
            }
            next_check = step + 1 + std::max(1, left / (2 * b));
        }
        if (last) {
            throw EigenError(EigenFailure::NoConvergence, step + 1,
                             "no convergence in " + std::to_string(step + 1) + " steps");
        }
    }

    // φ = V s for the p largest θ, scaled to φᵀ M φ = 1; ω = 1/√θ ascending.
    const int k = basis.size();
    std::vector<double> x(static_cast<std::size_t>(n) * p);
    cblas_dgemm(CblasRowMajor, CblasTrans, CblasNoTrans, n, p, k, 1.0, basis.data(), n, s.data(), k, 0.0,
                x.data(), p);
    EigenSolution out;
    out.passes = passes;
    set_modes(out, x, p, mass, theta, p);
    return out;
}

int eigenvalues_below(Skyline& K, std::span<const double> mass, double sigma) {
    if (mass.size() != static_cast<std::size_t>(K.neq))
        throw std::invalid_argument("eigenvalues_below: " + std::to_string(mass.size()) + " masses for " +
                                    std::to_string(K.neq) + " equations");
    for (int i = 1; i <= K.neq; ++i) K.k[static_cast<std::size_t>(K.maxa[i]) - 1] -= sigma * mass[i - 1];
    std::vector<double> scratch(static_cast<std::size_t>(K.neq));
    return negative_pivots(K, scratch);
}

namespace {

// Whether a Sturm count on K = `terms` confirms the modes of `sol`: as many eigenvalues below
// σ = λ_p (1 − kSturmShift) as computed λ below σ. A σ where a pivot is 0 moves down (at most
// kSturmShifts times); a σ that cannot be counted confirms nothing.
bool sturm_confirms(const EigenSolution& sol, Skyline& K, const std::vector<double>& terms,
                    std::span<const double> mass) {
    double sigma = sol.omega.back() * sol.omega.back();
    for (int shift = 0; shift < kSturmShifts; ++shift) {
        sigma *= 1.0 - kSturmShift;
        K.k = terms;
        const int count = eigenvalues_below(K, mass, sigma);
        if (count < 0) continue;
        int computed = 0;
        for (double w : sol.omega) computed += w * w < sigma ? 1 : 0;
        return count == computed;
    }
    return false;
}

}  // namespace

EigenSolution natural_modes(Skyline& K, std::span<const double> mass, int p, const ModeSearchOptions& options) {
    const std::vector<double> terms = K.k;  // K before lanczos_modes factorises it
    try {
        EigenSolution sol = lanczos_modes(K, mass, p, options.lanczos);
        if (sturm_confirms(sol, K, terms, mass)) return sol;
    } catch (const EigenError& e) {
        if (e.kind() != EigenFailure::NoConvergence) throw;
    }
    K.k = terms;
    return subspace_iteration(K, mass, p, options.subspace);
}

}  // namespace varl::fem
