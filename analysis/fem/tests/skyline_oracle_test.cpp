// The skyline solver against numpy on random symmetric positive-definite matrices.
#include <cstdio>
#include <random>

#include "analysis/fem/skyline.h"
#include "analysis/fem/tests/fem_test_util.h"

namespace varl::fem {
namespace {

// A random profile of heights up to 8 and a random symmetric, diagonally dominant (so
// positive-definite) matrix inside it; `dense` is the same matrix in full.
Skyline random_matrix(std::mt19937& rng, int n, std::vector<double>& dense) {
    return test::random_skyline(rng, n, 8, 50.0, [](double sum, double u) { return sum + 1.0 + std::fabs(u) * 100.0; },
                                dense);
}

using test::python_list;

TEST(SkylineSolver, AgreesWithNumpySolveAndProduct) {
    std::mt19937 rng(20261214);
    for (int n : {1, 2, 7, 40, 150}) {
        std::vector<double> dense;
        Skyline s = random_matrix(rng, n, dense);
        std::uniform_real_distribution<double> val(-10.0, 10.0);
        std::vector<double> b(n), a(n);
        for (auto& x : b) x = val(rng);
        for (auto& x : a) x = val(rng);
        const std::string script = "import numpy as np\nn=" + std::to_string(n) +
                                   "\nK=np.array([" + python_list(dense) +
                                   "]).reshape(n,n)\nb=np.array([" + python_list(b) +
                                   "])\na=np.array([" + python_list(a) +
                                   "])\nfor v in np.linalg.solve(K,b): print(repr(float(v)))\n"
                                   "for v in K@a: print(repr(float(v)))\n";
        const auto ref = test::python_numbers(script);
        ASSERT_EQ(ref.size(), 2u * n);

        std::vector<double> prod(n), scratch(n);
        factor_skyline(s, a, prod, 4);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(prod[i], ref[n + i], 1e-10 * std::fabs(ref[n + i]) + 1e-10);

        std::vector<double> x = b;
        factor_skyline(s, scratch, x, 1);
        double xmax = 0;
        for (int i = 0; i < n; ++i) xmax = std::max(xmax, std::fabs(ref[i]));
        for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], ref[i], 1e-10 * xmax) << "n=" << n << " i=" << i;
    }
}


// Several right-hand sides solved in one sweep of the factors, against numpy column by column, for
// block widths below one vector of columns, beyond one group of vectors and with a remainder of
// single columns, and two whole groups over an odd number of rows (whole groups go two rows at a
// time, a last row alone); zero terms inside the profile and zero leading rows (where the forward
// reduction starts later) included. Each column must also equal, bit for bit, the same column
// solved alone: an influence line does not depend on the block it is solved in.
TEST(SkylineSolver, BlockOfColumnsAgreesWithNumpySolve) {
    std::mt19937 rng(20261215);
    struct Case {
        int n, m, zero_rows;
    };
    for (const Case c : {Case{1, 5, 0}, Case{9, 5, 0}, Case{60, 5, 0}, Case{60, 45, 3}, Case{40, 70, 7},
                         Case{41, 128, 2}, Case{2, 64, 0}}) {
        const int n = c.n, m = c.m;
        std::vector<double> dense;
        Skyline s = random_matrix(rng, n, dense);
        // Every fifth term above the diagonal made zero (in the profile, as a stiffness has them).
        for (int col = 2; col <= n; ++col)
            for (int r = s.top(col); r < col; ++r)
                if ((r + col) % 5 == 0) s.at(r, col) = dense[(r - 1) * n + col - 1] = dense[(col - 1) * n + r - 1] = 0.0;
        std::uniform_real_distribution<double> val(-10.0, 10.0);
        std::vector<double> b(static_cast<std::size_t>(n) * m);  // row i of every column together
        for (auto& x : b) x = val(rng);
        std::fill(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(c.zero_rows) * m, 0.0);
        const std::string script = "import numpy as np\nn=" + std::to_string(n) + "\nK=np.array([" + python_list(dense) +
                                   "]).reshape(n,n)\nB=np.array([" + python_list(b) + "]).reshape(n," +
                                   std::to_string(m) + ")\nfor v in np.linalg.solve(K,B).flatten(): print(repr(float(v)))\n";
        const auto ref = test::python_numbers(script);
        ASSERT_EQ(ref.size(), b.size());
        std::vector<double> scratch(n), unused(n);
        factor_skyline(s, scratch, unused, 2);
        std::vector<double> block = b;
        solve_skyline_block(s, block, m);
        double xmax = 0;
        for (double v : ref) xmax = std::max(xmax, std::fabs(v));
        for (std::size_t i = 0; i < b.size(); ++i)
            EXPECT_NEAR(block[i], ref[i], 1e-10 * xmax) << "n=" << n << " m=" << m << " i=" << i;
        for (int k = 0; k < m; ++k) {
            std::vector<double> x(n);
            for (int i = 0; i < n; ++i) x[i] = b[static_cast<std::size_t>(i) * m + k];
            solve_skyline_block(s, x, 1);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(block[static_cast<std::size_t>(i) * m + k], x[i]) << "n=" << n << " m=" << m << " column " << k << " row " << i;
        }
    }
}

}  // namespace
}  // namespace varl::fem
