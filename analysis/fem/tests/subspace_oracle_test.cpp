// The subspace iteration against scipy.linalg.eigh on random symmetric positive-definite skyline
// matrices with lumped masses, some of them 0, and its stops on data it cannot solve.
#include <cmath>
#include <cstdio>
#include <random>

#include "analysis/fem/subspace.h"
#include "analysis/fem/tests/fem_test_util.h"

namespace varl::fem {
namespace {

// A random profile of column heights up to `band` and a symmetric, diagonally dominant matrix in
// it whose diagonal terms spread over five decades, as stiff and soft members spread a bridge's.
Skyline random_stiffness(std::mt19937& rng, int n, int band, std::vector<double>& dense) {
    return test::random_skyline(
        rng, n, band, 1.0e4,
        [](double sum, double u) { return sum + 10.0 + 1.0e4 * std::pow(10.0, 5.0 * std::fabs(u)); }, dense);
}

using test::scipy_modes;

struct Case {
    int n, band, p;
    double zero_mass_share;  // the share of equations without mass
    unsigned seed;
};

TEST(SubspaceIteration, LowestModesAgreeWithScipyEigh) {
    const Case cases[] = {
        {12, 3, 2, 0.0, 1},    // q = n: the subspace spans the whole space
        {60, 6, 4, 0.2, 2},    // some equations without mass
        {150, 12, 4, 0.3, 7},   // wider profile
        {300, 20, 30, 0.1, 16}, // the 30 modes the report holds, q = 60
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " p=" + std::to_string(c.p));
        std::mt19937 rng(c.seed);
        std::vector<double> dense;
        Skyline K = random_stiffness(rng, c.n, c.band, dense);
        std::uniform_real_distribution<double> u01(0.0, 1.0);
        std::vector<double> mass(static_cast<std::size_t>(c.n));
        for (double& m : mass) m = u01(rng) < c.zero_mass_share ? 0.0 : 0.5 + 10.0 * u01(rng);

        const int q = subspace_size(c.p, c.n);
        const std::vector<double> ref = scipy_modes(dense, mass, c.n, q);
        ASSERT_EQ(ref.size(), static_cast<std::size_t>(q + 1 + q * c.n));
        const EigenSolution sol = subspace_iteration(K, mass, c.p);
        ASSERT_EQ(sol.omega.size(), static_cast<std::size_t>(c.p));
        // Only where the subspace separates the modes asked from the rest (λp / λq+1 ≤ 0.5) does
        // the iteration promise them; the cases are chosen so that it does.
        if (q < c.n) {
            ASSERT_LE(ref[c.p - 1] / ref[q], 0.5);
        }
        for (int i = 0; i < c.p; ++i) {
            const double lambda = sol.omega[i] * sol.omega[i];
            EXPECT_NEAR(lambda, ref[i], 1e-6 * ref[i]) << "mode " << i + 1;
            // The vector up to its sign.
            const double* want = &ref[static_cast<std::size_t>(q + 1 + i * c.n)];
            std::span<const double> got = sol.phi.mode(static_cast<std::size_t>(i));
            double largest = 0, dot = 0;
            for (int k = 0; k < c.n; ++k) {
                largest = std::max(largest, std::fabs(want[k]));
                dot += want[k] * got[k] * mass[k];
            }
            const double sign = dot < 0 ? -1.0 : 1.0;
            for (int k = 0; k < c.n; ++k) EXPECT_NEAR(sign * got[k], want[k], 1e-6 * largest) << "mode " << i + 1 << " term " << k;
        }
        // Φᵀ M Φ = I.
        for (int i = 0; i < c.p; ++i)
            for (int j = 0; j <= i; ++j) {
                double s = 0;
                for (int k = 0; k < c.n; ++k) s += sol.phi.mode(i)[k] * mass[k] * sol.phi.mode(j)[k];
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-10) << i << "," << j;
            }
    }
}

using test::spring_chain;

// The stops on a mechanism and on too few masses, and the closed-form chain: EigenSolvers
// (lanczos_oracle_test.cpp), for both solvers.
TEST(SubspaceIteration, StopsWhenThePassesRunOut) {
    // Too few passes allowed for a chain whose modes are close.
    Skyline long_chain = spring_chain(200, 1000.0);
    std::vector<double> ones(200, 1.0);
    SubspaceOptions few;
    few.q = 4;
    few.max_passes = 3;
    try {
        (void)subspace_iteration(long_chain, ones, 3, few);
        ADD_FAILURE() << "converged in 3 passes";
    } catch (const EigenError& e) {
        EXPECT_EQ(e.kind(), EigenFailure::NoConvergence);
        EXPECT_EQ(e.detail(), 3);
    }
}

}  // namespace
}  // namespace varl::fem
