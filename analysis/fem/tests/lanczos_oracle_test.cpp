// The block Lanczos modes against scipy.linalg.eigh: a two-span beam bending in two planes (a
// square section gives every bending frequency twice; a section 1e-4 off square, pairs 5e-5
// apart), random skyline matrices with some masses 0; both eigen-solvers on a spring chain of
// closed form and on data they cannot solve; the Sturm count of eigenvalues below a shift and the
// modes it verifies against numpy and scipy.
#include <array>
#include <cmath>
#include <random>

#include "analysis/fem/lanczos.h"
#include "analysis/fem/tests/fem_test_util.h"

namespace varl::fem {
namespace {

using test::scipy_modes;
using test::spring_chain;

// The symmetric n x n matrix `dense` (row-major) in skyline storage, each column from its first
// non-zero term.
Skyline dense_skyline(const std::vector<double>& dense, int n) {
    Skyline s;
    s.neq = n;
    s.maxa.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int c = 0; c < n; ++c) {
        int top = 0;  // the first row with a term in column c
        while (top < c && dense[static_cast<std::size_t>(top) * n + c] == 0.0) ++top;
        s.maxa[c + 1] = s.maxa[c] + (c - top + 1);
    }
    s.k.assign(s.length(), 0.0);
    for (int c = 1; c <= n; ++c)
        for (int r = s.top(c); r <= c; ++r) s.at(r, c) = dense[static_cast<std::size_t>(r - 1) * n + c - 1];
    return s;
}

// A continuous beam over three pins (spans l1 and l2, elements of length h) bending in the x-y
// plane (v, θz; EIz) and in the x-z plane (w, θy; EIy), with lumped masses m h on v and w and
// none on the rotations. Equations node by node in the order v, θz, w, θy, the pinned v and w
// left out. `dense` receives K in full, `mass` the diagonal of M.
Skyline two_span_beam(double l1, double l2, double h, double eiz, double eiy, double m,
                      std::vector<double>& dense, std::vector<double>& mass) {
    const int e1 = static_cast<int>(std::lround(l1 / h)),
              elements = e1 + static_cast<int>(std::lround(l2 / h));
    const int nodes = elements + 1;
    // eq[node][d]: 0-based equation of term d (v, θz, w, θy), -1 when pinned.
    std::vector<std::array<int, 4>> eq(static_cast<std::size_t>(nodes));
    int n = 0;
    for (int i = 0; i < nodes; ++i) {
        const bool pinned = i == 0 || i == e1 || i == elements;
        for (int d = 0; d < 4; ++d) eq[i][d] = pinned && d % 2 == 0 ? -1 : n++;
    }
    dense.assign(static_cast<std::size_t>(n) * n, 0.0);
    mass.assign(static_cast<std::size_t>(n), 0.0);
    for (int e = 0; e < elements; ++e) {
        for (int plane = 0; plane < 2; ++plane) {
            const double ei = plane == 0 ? eiz : eiy;
            // Terms (v1, θ1, v2, θ2): EI/h³ [12 6h -12 6h; 6h 4h² -6h 2h²; ...].
            const double c = ei / (h * h * h);
            const double ke[4][4] = {{12 * c, 6 * h * c, -12 * c, 6 * h * c},
                                     {6 * h * c, 4 * h * h * c, -6 * h * c, 2 * h * h * c},
                                     {-12 * c, -6 * h * c, 12 * c, -6 * h * c},
                                     {6 * h * c, 2 * h * h * c, -6 * h * c, 4 * h * h * c}};
            const int at[4] = {eq[e][2 * plane], eq[e][2 * plane + 1], eq[e + 1][2 * plane],
                               eq[e + 1][2 * plane + 1]};
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b)
                    if (at[a] >= 0 && at[b] >= 0)
                        dense[static_cast<std::size_t>(at[a]) * n + at[b]] += ke[a][b];
            for (int end : {at[0], at[2]})
                if (end >= 0) mass[end] += 0.5 * m * h;
        }
    }
    return dense_skyline(dense, n);
}

// `copies` identical, uncoupled chains in one K, one after the other: each n = springs.size()
// equations, spring i between equation i and i - 1 (the first one to the ground), mass m_i at
// equation i. Every eigenvalue of a chain is an eigenvalue of the whole of multiplicity `copies`.
Skyline identical_chains(int copies, const std::vector<double>& springs, const std::vector<double>& masses,
                         std::vector<double>& dense, std::vector<double>& mass) {
    const int c = static_cast<int>(springs.size()), n = copies * c;
    dense.assign(static_cast<std::size_t>(n) * n, 0.0);
    mass.clear();
    for (int copy = 0; copy < copies; ++copy) {
        mass.insert(mass.end(), masses.begin(), masses.end());
        for (int i = 0; i < c; ++i) {
            const std::size_t e = static_cast<std::size_t>(copy * c + i);
            dense[e * n + e] += springs[i];
            if (i == 0) continue;
            dense[(e - 1) * n + e - 1] += springs[i];
            dense[e * n + e - 1] = dense[(e - 1) * n + e] = -springs[i];
        }
    }
    return dense_skyline(dense, n);
}

// The modes of `sol` against scipy's (scipy_modes layout, p + 1 values then p vectors): each λ
// to 1e-9 relative (the fine beam's K rounds both solutions' lowest λ at about 2e-10); each of
// scipy's vectors inside the span of ours whose λ equal its own to 1e-8 (the squares of its
// M-projections on them sum to 1), which holds for a repeated pair, where the vectors are any
// M-orthonormal pair of the plane (when p cuts a multiplet, its vectors among the p are any ones of
// its space and only their λ are compared); and Φᵀ M Φ = I.
void expect_modes(const EigenSolution& sol, const std::vector<double>& ref, const std::vector<double>& mass,
                  int n, int p) {
    ASSERT_EQ(ref.size(), static_cast<std::size_t>(p + 1 + p * n));
    ASSERT_EQ(sol.omega.size(), static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i) {
        EXPECT_NEAR(sol.omega[i] * sol.omega[i], ref[i], 1e-9 * ref[i]) << "mode " << i + 1;
        if (std::fabs(ref[p] / ref[i] - 1.0) <= 1e-8) continue;  // any vector of a multiplet p cuts
        const double* want = &ref[static_cast<std::size_t>(p + 1 + i * n)];
        double captured = 0;
        for (int j = 0; j < p; ++j) {
            if (std::fabs(ref[j] / ref[i] - 1.0) > 1e-8) continue;
            double dot = 0;
            for (int k = 0; k < n; ++k) dot += want[k] * mass[k] * sol.phi.mode(j)[k];
            captured += dot * dot;
        }
        EXPECT_NEAR(captured, 1.0, 1e-8) << "mode " << i + 1;
    }
    for (int i = 0; i < p; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += sol.phi.mode(i)[k] * mass[k] * sol.phi.mode(j)[k];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-9) << i + 1 << "," << j + 1;
        }
}

TEST(LanczosModes, TwoSpanBeamInTwoPlanesAgreesWithScipyEigh) {
    // Spans 24 m and 36 m of elements 0.4 m long: 151 nodes, 298 equations with mass. A concrete
    // beam: E = 3.45e7 kN/m2, a 0.5 m square section (I = 0.5⁴/12 m4), 0.625 t/m.
    const double ei = 3.45e7 * std::pow(0.5, 4) / 12.0;
    struct Case {
        double eiy_over_eiz;
        int p;
    };
    const Case cases[] = {
        {1.0, 12},     // six repeated pairs
        {1.0001, 11},  // six pairs 5e-5 apart, the last one cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("EIy/EIz=" + std::to_string(c.eiy_over_eiz) + " p=" + std::to_string(c.p));
        std::vector<double> dense, mass;
        Skyline K = two_span_beam(24.0, 36.0, 0.4, ei, ei * c.eiy_over_eiz, 0.625, dense, mass);
        const int n = K.neq;
        const std::vector<double> ref = scipy_modes(dense, mass, n, c.p);
        const EigenSolution sol = lanczos_modes(K, mass, c.p);
        expect_modes(sol, ref, mass, n, c.p);
    }
}

TEST(LanczosModes, RandomSkylinesAgreeWithScipyEigh) {
    struct Case {
        int n, band, p;
        double zero_mass_share;
        unsigned seed;
    };
    const Case cases[] = {
        {12, 3, 2, 0.0, 1},      // the basis fills the whole space
        {150, 12, 4, 0.3, 7},    // some equations without mass
        {300, 20, 30, 0.1, 16},  // the 30 modes the report holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " p=" + std::to_string(c.p));
        std::mt19937 rng(c.seed);
        std::vector<double> dense;
        Skyline K = test::random_skyline(
            rng, c.n, c.band, 1.0e4,
            [](double sum, double u) { return sum + 10.0 + 1.0e4 * std::pow(10.0, 5.0 * std::fabs(u)); },
            dense);
        std::uniform_real_distribution<double> u01(0.0, 1.0);
        std::vector<double> mass(static_cast<std::size_t>(c.n));
        for (double& m : mass) m = u01(rng) < c.zero_mass_share ? 0.0 : 0.5 + 10.0 * u01(rng);
        const std::vector<double> ref = scipy_modes(dense, mass, c.n, c.p);
        const EigenSolution sol = lanczos_modes(K, mass, c.p);
        expect_modes(sol, ref, mass, c.n, c.p);
    }
}

// Both eigen-solvers with their default options.
struct Solver {
    const char* name;
    EigenSolution (*modes)(Skyline&, std::span<const double>, int);
};
const Solver kSolvers[] = {
    {"lanczos", [](Skyline& K, std::span<const double> m, int p) { return lanczos_modes(K, m, p); }},
    {"subspace", [](Skyline& K, std::span<const double> m, int p) { return subspace_iteration(K, m, p); }},
};

TEST(EigenSolvers, SpringChainFrequenciesInClosedForm) {
    // n equal masses m on n springs k, fixed at one end, free at the other:
    // ω_j = 2 sqrt(k/m) sin((2j - 1) π / (2 (2n + 1))).
    struct Case {
        const Solver& solver;
        int n, p;
        double tol;
    };
    const Case cases[] = {
        {kSolvers[0], 400, 30, 1e-10},
        {kSolvers[0], 5, 5, 1e-10},  // every mode: the basis spans the whole space in blocks of two
        {kSolvers[1], 40, 5, 1e-8},
        {kSolvers[1], 5, 5, 1e-8},
    };
    const double k = 2500.0, m = 3.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solver.name);
        Skyline K = spring_chain(c.n, k);
        const std::vector<double> mass(static_cast<std::size_t>(c.n), m);
        const EigenSolution sol = c.solver.modes(K, mass, c.p);
        for (int j = 1; j <= c.p; ++j) {
            const double want = 2.0 * std::sqrt(k / m) * std::sin((2 * j - 1) * M_PI / (2.0 * (2 * c.n + 1)));
            EXPECT_NEAR(sol.omega[j - 1], want, c.tol * want) << "mode " << j;
        }
    }
}

TEST(EigenSolvers, StopOnAMechanismAndOnTooFewMasses) {
    for (const Solver& solver : kSolvers) {
        SCOPED_TRACE(solver.name);
        // A free chain end turned into a mechanism: the last spring gone leaves a zero pivot.
        Skyline mechanism = spring_chain(6, 1000.0);
        mechanism.at(6, 6) = 0.0;
        mechanism.at(5, 6) = 0.0;
        std::vector<double> mass(6, 1.0);
        EXPECT_THROW((void)solver.modes(mechanism, mass, 2), FemError);

        // Two equations with mass cannot give three modes.
        Skyline chain = spring_chain(6, 1000.0);
        std::vector<double> two = {0, 1, 0, 0, 2, 0};
        try {
            (void)solver.modes(chain, two, 3);
            ADD_FAILURE() << "three modes from two masses";
        } catch (const EigenError& e) {
            EXPECT_EQ(e.kind(), EigenFailure::Massless);
        }
    }
}

TEST(LanczosModes, StopsWhenTheBasisIsFull) {
    // A basis of two blocks of four is too small for the three lowest modes of a long chain.
    Skyline long_chain = spring_chain(200, 1000.0);
    std::vector<double> ones(200, 1.0);
    LanczosOptions few;
    few.block = 4;
    few.max_vectors = 8;
    try {
        (void)lanczos_modes(long_chain, ones, 3, few);
        ADD_FAILURE() << "converged with 8 vectors";
    } catch (const EigenError& e) {
        EXPECT_EQ(e.kind(), EigenFailure::NoConvergence);
        EXPECT_EQ(e.detail(), 2);
    }
}

TEST(SturmCount, NegativePivotsOfTheShiftedMatrixCountNumpysEigenvaluesBelowTheShift) {
    // A random K of 10 equations, three of them without mass; numpy counts the finite λ of
    // eigh(M, K) (μ = 1/λ, λ = inf for the massless directions) below each σ.
    const int n = 10;
    std::mt19937 rng(5);
    std::vector<double> dense;
    const Skyline K = test::random_skyline(
        rng, n, 4, 1.0e3, [](double sum, double u) { return sum + 1.0e3 * std::pow(10.0, 3.0 * std::fabs(u)); },
        dense);
    const std::vector<double> mass = {2.0, 0.0, 1.5, 3.0, 0.0, 0.5, 1.0, 4.0, 0.0, 2.5};
    const std::vector<double> sigmas = {10.0, 300.0, 1.0e3, 3.0e3, 1.0e4, 3.0e4, 1.0e5, 1.0e6, 1.0e8};
    const std::vector<double> want = test::python_numbers(
        "import numpy as np, scipy.linalg as sl\nn=10\nK=np.array([" + test::python_list(dense) +
        "]).reshape(n,n)\nm=np.array([" + test::python_list(mass) + "])\nmu=sl.eigh(np.diag(m),K,eigvals_only=True)\n"
        "lam=1.0/mu[mu>1e-14*mu.max()]\nfor s in [" + test::python_list(sigmas) + "]: print(int((lam<s).sum()))\n");
    ASSERT_EQ(want.size(), sigmas.size());
    EXPECT_GT(want.back(), want.front());  // the σ span the spectrum
    for (std::size_t i = 0; i < sigmas.size(); ++i) {
        Skyline shifted = K;
        EXPECT_EQ(eigenvalues_below(shifted, mass, sigmas[i]), want[i]) << "sigma=" << sigmas[i];
    }
    // A chain of springs k with masses 1: K - σM with σ = 2k has the first pivot exactly 0.
    Skyline chain = spring_chain(4, 500.0);
    EXPECT_EQ(eigenvalues_below(chain, std::vector<double>(4, 1.0), 1000.0), -1);
}

TEST(NaturalModes, VerifiedModesAgreeWithScipyEighWhereTheLanczosBlockFallsShort) {
    // A chain of five springs (kN/m) and masses (t), one of them 0.
    const std::vector<double> springs = {1000.0, 1500.0, 800.0, 1200.0, 900.0},
                              masses = {2.0, 1.5, 0.0, 3.0, 1.0};
    struct Case {
        const char* name;
        int copies, p;
        int block, max_vectors;  // Lanczos options (max_vectors 0: the default)
        int fallback;            // 1: the subspace iteration must give the modes, 0: Lanczos, -1: either
    };
    const Case cases[] = {
        {"three identical chains: each eigenvalue thrice", 3, 6, 2, 0, -1},
        {"three identical chains, the last triple cut", 3, 4, 2, 0, -1},
        {"two identical chains, p cuts a pair: no false alarm", 2, 3, 2, 0, 0},
        {"a basis of one block without convergence", 3, 3, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> dense, mass;
        Skyline K = identical_chains(c.copies, springs, masses, dense, mass);
        const std::vector<double> ref = scipy_modes(dense, mass, K.neq, c.p);
        ModeSearchOptions options;
        options.lanczos.block = c.block;
        options.lanczos.max_vectors = c.max_vectors;
        bool subspace_ran = false;
        options.subspace.on_pass = [&](int) { subspace_ran = true; };
        const EigenSolution sol = natural_modes(K, mass, c.p, options);
        expect_modes(sol, ref, mass, static_cast<int>(mass.size()), c.p);
        if (c.fallback >= 0) {
            EXPECT_EQ(subspace_ran, c.fallback == 1);
        }
    }
}

}  // namespace
}  // namespace varl::fem
