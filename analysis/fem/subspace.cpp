#include "analysis/fem/subspace.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace varl::fem {
namespace {

// Row-major dense matrices of the reduced problem.
struct Dense {
    int n = 0;
    std::vector<double> a;
    explicit Dense(int size) : n(size), a(static_cast<std::size_t>(size) * size, 0.0) {}
    double& operator()(int r, int c) { return a[static_cast<std::size_t>(r) * n + c]; }
    double operator()(int r, int c) const { return a[static_cast<std::size_t>(r) * n + c]; }
};

// Householder reduction of the symmetric matrix z (row-major n x n) to tridiagonal form: diagonal
// d, sub-diagonal e (e[i] couples rows i - 1 and i, e[0] = 0); z receives the orthogonal
// transformation Q with A = Q T Qᵀ.
void householder_tridiagonalize(std::vector<double>& z, int n, std::vector<double>& d, std::vector<double>& e) {
    auto a = [&](int r, int c) -> double& { return z[static_cast<std::size_t>(r) * n + c]; };
    for (int i = n - 1; i > 0; --i) {
        const int l = i - 1;
        double h = 0.0;
        if (l > 0) {
            double scale = 0.0;
            for (int k = 0; k <= l; ++k) scale += std::abs(a(i, k));
            if (scale == 0.0) {
                e[i] = a(i, l);  // the row is already reduced: no reflection
            } else {
                for (int k = 0; k <= l; ++k) {
                    a(i, k) /= scale;
                    h += a(i, k) * a(i, k);
                }
                double f = a(i, l);
                double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
                e[i] = scale * g;
                h -= f * g;
                a(i, l) = f - g;
                f = 0.0;
                for (int j = 0; j <= l; ++j) {
                    a(j, i) = a(i, j) / h;
                    g = 0.0;
                    for (int k = 0; k <= j; ++k) g += a(j, k) * a(i, k);
                    for (int k = j + 1; k <= l; ++k) g += a(k, j) * a(i, k);
                    e[j] = g / h;
                    f += e[j] * a(i, j);
                }
                const double hh = f / (h + h);
                for (int j = 0; j <= l; ++j) {
                    f = a(i, j);
                    e[j] = g = e[j] - hh * f;
                    for (int k = 0; k <= j; ++k) a(j, k) -= f * e[k] + g * a(i, k);
                }
            }
        } else {
            e[i] = a(i, l);
        }
        d[i] = h;
    }
    d[0] = 0.0;
    e[0] = 0.0;
    // Accumulation of the reflections, with indices of the vectors' own size type: the products
    // r n + c of the positions are formed without a detour through int.
    const std::size_t m = static_cast<std::size_t>(n);
    auto q = [&](std::size_t r, std::size_t c) -> double& { return z[r * m + c]; };
    for (std::size_t i = 0; i < m; ++i) {
        if (d[i] != 0.0) {
            for (std::size_t j = 0; j < i; ++j) {
                double g = 0.0;
                for (std::size_t k = 0; k < i; ++k) g += q(i, k) * q(k, j);
                for (std::size_t k = 0; k < i; ++k) q(k, j) -= g * q(k, i);
            }
        }
        d[i] = q(i, i);
        q(i, i) = 1.0;
        for (std::size_t j = 0; j < i; ++j) q(j, i) = q(i, j) = 0.0;
    }
}

// Eigenvalues d and vectors (columns of z) of the tridiagonal matrix (d, e) of
// householder_tridiagonalize by the QL algorithm with implicit shifts; z holds Q on entry. A
// sub-diagonal term counts as zero when it is below the machine precision relative to its two
// diagonal neighbours. False when an eigenvalue takes more than 30 iterations.
bool ql_eigenvalues(std::vector<double>& z, int n, std::vector<double>& d, std::vector<double>& e) {
    constexpr double kEps = std::numeric_limits<double>::epsilon();
    constexpr int kMaxIterations = 30;
    auto zz = [&](int r, int c) -> double& { return z[static_cast<std::size_t>(r) * n + c]; };
    for (int i = 1; i < n; ++i) e[i - 1] = e[i];
    e[n - 1] = 0.0;
    for (int l = 0; l < n; ++l) {
        int iterations = 0;
        int m;
        do {
            for (m = l; m < n - 1; ++m) {
                const double dd = std::abs(d[m]) + std::abs(d[m + 1]);
                if (std::abs(e[m]) <= kEps * dd) break;
            }
            if (m == l) break;
            if (iterations++ == kMaxIterations) return false;
            double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
            double r = std::hypot(g, 1.0);
            g = d[m] - d[l] + e[l] / (g + std::copysign(r, g));
            double s = 1.0, c = 1.0, p = 0.0;
            int i;
            bool underflow = false;
            for (i = m - 1; i >= l; --i) {
                double f = s * e[i];
                const double b = c * e[i];
                e[i + 1] = r = std::hypot(f, g);
                if (r == 0.0) {
                    d[i + 1] -= p;
                    e[m] = 0.0;
                    underflow = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2.0 * c * b;
                d[i + 1] = g + (p = s * r);
                g = c * r - b;
                for (int k = 0; k < n; ++k) {
                    f = zz(k, i + 1);
                    zz(k, i + 1) = s * zz(k, i) + c * f;
                    zz(k, i) = c * zz(k, i) - s * f;
                }
            }
            if (underflow) continue;
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0;
        } while (true);
    }
    return true;
}

// Starting vectors (row-major n x q): column 0 the mass vector, column j > 0 a unit vector at the
// equation with the j-th largest ratio m_i / k_ii (the first of equal ratios), so that the
// subspace starts where the mass is large against the stiffness.
std::vector<double> starting_vectors(const Skyline& K, std::span<const double> mass, int q) {
    const int n = K.neq;
    std::vector<double> ratio(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) ratio[i] = std::abs(mass[i] / K.k[K.maxa[i + 1] - 1]);
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ratio[a] > ratio[b]; });
    std::vector<double> x(static_cast<std::size_t>(n) * q, 0.0);
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i) * q] = mass[i];
    for (int j = 1; j < q; ++j) x[static_cast<std::size_t>(order[j - 1]) * q + j] = 1.0;
    return x;
}

// The q x q projections Kp = X̄ᵀ Y (Y = M X, so that Kp = X̄ᵀ K X̄) and Mp = X̄ᵀ M X̄, all
// row-major with q columns, as dense products on the BLAS (dgemm; `mxbar` is room for the n x q
// product M X̄). Both are symmetric in exact arithmetic; the upper triangle is kept and mirrored.
void project(std::span<const double> xbar, std::span<const double> y, std::span<const double> mass, int n, int q,
             std::vector<double>& mxbar, Dense& kp, Dense& mp) {
    const auto rows = static_cast<std::size_t>(q);
    mxbar.resize(static_cast<std::size_t>(n) * rows);
    for (int i = 0; i < n; ++i) {
        const std::size_t o = static_cast<std::size_t>(i) * rows;
        for (std::size_t c = 0; c < rows; ++c) mxbar[o + c] = mass[static_cast<std::size_t>(i)] * xbar[o + c];
    }
    cblas_dgemm(CblasRowMajor, CblasTrans, CblasNoTrans, q, q, n, 1.0, xbar.data(), q, y.data(), q, 0.0, kp.a.data(), q);
    cblas_dgemm(CblasRowMajor, CblasTrans, CblasNoTrans, q, q, n, 1.0, xbar.data(), q, mxbar.data(), q, 0.0,
                mp.a.data(), q);
    for (int r = 0; r < q; ++r)
        for (int c = r + 1; c < q; ++c) {
            kp(c, r) = kp(r, c);
            mp(c, r) = mp(r, c);
        }
}

// Kp = Uᵀ U (U upper triangular, returned in u); throws EigenError at a pivot that is not positive.
Dense cholesky_upper(const Dense& kp) {
    const int q = kp.n;
    Dense u(q);
    for (int i = 0; i < q; ++i) {
        double s = kp(i, i);
        for (int k = 0; k < i; ++k) s -= u(k, i) * u(k, i);
        if (!std::isfinite(s)) {
            throw EigenError(EigenFailure::NotFinite, i + 1, "projected stiffness not finite at row " + std::to_string(i + 1));
        }
        if (s <= 0.0) {
            throw EigenError(EigenFailure::ReducedPivot, i + 1,
                             "projected stiffness pivot " + std::to_string(i + 1) + " not positive");
        }
        u(i, i) = std::sqrt(s);
        for (int j = i + 1; j < q; ++j) {
            double t = kp(i, j);
            for (int k = 0; k < i; ++k) t -= u(k, i) * u(k, j);
            u(i, j) = t / u(i, i);
        }
    }
    return u;
}

// S = U⁻ᵀ Mp U⁻¹ (symmetric, row-major).
Dense standard_form(const Dense& u, const Dense& mp) {
    const int q = u.n;
    // W = Mp U⁻¹: row r of W solves w U = mp_r (forward over the columns).
    Dense w(q);
    for (int r = 0; r < q; ++r) {
        for (int c = 0; c < q; ++c) {
            double t = mp(r, c);
            for (int k = 0; k < c; ++k) t -= w(r, k) * u(k, c);
            w(r, c) = t / u(c, c);
        }
    }
    // S = U⁻ᵀ W: column c of S solves Uᵀ s = w_c.
    Dense s(q);
    for (int c = 0; c < q; ++c) {
        for (int r = 0; r < q; ++r) {
            double t = w(r, c);
            for (int k = 0; k < r; ++k) t -= u(k, r) * s(k, c);
            s(r, c) = t / u(r, r);
        }
    }
    for (int r = 0; r < q; ++r)
        for (int c = r + 1; c < q; ++c) s(r, c) = s(c, r) = 0.5 * (s(r, c) + s(c, r));
    return s;
}

// Q = U⁻¹ Z, column by column, from the last row upwards.
Dense back_substitute_upper(const Dense& u, const Dense& z) {
    const int q = u.n;
    Dense out(q);
    for (int c = 0; c < q; ++c) {
        for (int r = q - 1; r >= 0; --r) {
            double t = z(r, c);
            for (int k = r + 1; k < q; ++k) t -= u(r, k) * out(k, c);
            out(r, c) = t / u(r, r);
        }
    }
    return out;
}

}  // namespace

int subspace_size(int p, int n) {
    return std::min(std::max(2 * p, p + 8), n);
}

bool symmetric_eigen(std::vector<double>& A, int n, std::vector<double>& eigenvalues) {
    eigenvalues.assign(static_cast<std::size_t>(n), 0.0);
    if (n == 0) return true;
    std::vector<double> e(static_cast<std::size_t>(n), 0.0);
    householder_tridiagonalize(A, n, eigenvalues, e);
    if (!ql_eigenvalues(A, n, eigenvalues, e)) return false;
    // Descending order, each vector moved with its value.
    for (int i = 0; i < n - 1; ++i) {
        int k = i;
        for (int j = i + 1; j < n; ++j)
            if (eigenvalues[j] > eigenvalues[k]) k = j;
        if (k == i) continue;
        std::swap(eigenvalues[i], eigenvalues[k]);
        for (int r = 0; r < n; ++r) std::swap(A[static_cast<std::size_t>(r) * n + i], A[static_cast<std::size_t>(r) * n + k]);
    }
    return true;
}

int equations_with_mass(int n, std::span<const double> mass, int p, const char* solver) {
    if (p < 1 || p > n || mass.size() != static_cast<std::size_t>(n)) {
        throw std::invalid_argument(std::string(solver) + ": " + std::to_string(p) + " modes of " + std::to_string(n) +
                                    " equations with " + std::to_string(mass.size()) + " masses");
    }
    const int r = static_cast<int>(std::count_if(mass.begin(), mass.end(), [](double m) { return m > 0.0; }));
    if (r < p) {
        throw EigenError(EigenFailure::Massless, r + 1,
                         std::to_string(r) + " equations carry mass, fewer than the " + std::to_string(p) + " modes asked");
    }
    return r;
}

EigenSolution subspace_iteration(Skyline& K, std::span<const double> mass, int p, const SubspaceOptions& options) {
    const int n = K.neq;
    // A subspace wider than r would hold vectors that K⁻¹ M maps to 0.
    const int r = equations_with_mass(n, mass, p, "subspace_iteration");
    const int q = std::clamp(options.q > 0 ? options.q : subspace_size(p, n), p, r);
    const auto nq = static_cast<std::size_t>(n) * q;

    std::vector<double> x = starting_vectors(K, mass, q);
    std::vector<double> scratch(static_cast<std::size_t>(n)), none(static_cast<std::size_t>(n));
    factor_skyline(K, scratch, none, 2);

    std::vector<double> y(nq), xbar(nq), mu(static_cast<std::size_t>(q), 0.0), previous(static_cast<std::size_t>(q), 0.0);
    std::vector<double> mxbar;
    Dense kp(q), mp(q);
    EigenSolution out;
    for (int pass = 1;; ++pass) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < q; ++j) y[static_cast<std::size_t>(i) * q + j] = mass[i] * x[static_cast<std::size_t>(i) * q + j];
        xbar = y;
        solve_skyline_block(K, xbar, q);
        project(xbar, y, mass, n, q, mxbar, kp, mp);

        const Dense u = cholesky_upper(kp);
        Dense s = standard_form(u, mp);
        if (!symmetric_eigen(s.a, q, mu)) {
            throw EigenError(EigenFailure::QlNoShift, pass, "QL iteration without convergence in pass " + std::to_string(pass));
        }
        const Dense qm = back_substitute_upper(u, s);
        // X = X̄ Q (n x q times q x q), on the BLAS.
        cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, n, q, q, 1.0, xbar.data(), q, qm.a.data(), q, 0.0,
                    x.data(), q);
        if (options.on_pass) options.on_pass(pass);

        bool converged = pass > 1;
        for (int i = 0; i < p; ++i) {
            if (!std::isfinite(mu[i])) {
                throw EigenError(EigenFailure::NotFinite, i + 1, "eigenvalue estimate of mode " + std::to_string(i + 1) + " not finite");
            }
            if (mu[i] <= 0.0) {
                throw EigenError(EigenFailure::Massless, i + 1, "mode " + std::to_string(i + 1) + " carries no mass");
            }
            if (std::abs(previous[i] / mu[i] - 1.0) > options.tol) converged = false;
        }
        out.passes = pass;
        if (converged) break;
        if (pass >= options.max_passes) {
            throw EigenError(EigenFailure::NoConvergence, pass, "no convergence in " + std::to_string(pass) + " passes");
        }
        previous = mu;
    }

    set_modes(out, x, q, mass, mu, p);
    return out;
}

void set_modes(EigenSolution& out, std::span<const double> x, int columns, std::span<const double> mass,
               std::span<const double> mu, int p) {
    const auto n = static_cast<int>(mass.size());
    out.omega.resize(static_cast<std::size_t>(p));
    out.phi.n = static_cast<std::size_t>(n);
    out.phi.p = static_cast<std::size_t>(p);
    out.phi.values.assign(static_cast<std::size_t>(n) * p, 0.0);
    for (int j = 0; j < p; ++j) {
        out.omega[j] = 1.0 / std::sqrt(mu[j]);
        std::span<double> v = out.phi.mode(static_cast<std::size_t>(j));
        double gm = 0.0;
        for (int i = 0; i < n; ++i) {
            v[i] = x[static_cast<std::size_t>(i) * columns + j];
            gm += mass[i] * v[i] * v[i];
        }
        const double scale = 1.0 / std::sqrt(gm);
        for (double& c : v) c *= scale;
    }
}

}  // namespace varl::fem
