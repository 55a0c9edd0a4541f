// The batch elastic shortening of tendons at one member end against the textbook loss
// (m - 1)/(2m) n sigma_pc, sigma_pc = P/A + P e e / I + P z z / Ilat the concrete stress at the
// tendons' centroid, for a light prestress (where the loss hardly lowers the force): within 2 %.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/static/stage_prestress.h"

namespace varl::staged {
namespace {

TEST(BatchShortening, EqualBatchesGiveTheTextbookLoss) {
    // A box of A = 6 m2, I = 4 m4, Ilat = 20 m4, centroid 1.1 m above the end reference ordinate;
    // tendons 0.9 m below it (e_t = 0.2) and 1.5 m to the side; 1395 MPa on 0.004 m2, n = 6.
    const SectionAtEnd sec{6.0, 4.0, 20.0, 1.1};
    const double ap = 0.004, sigma = 1.395e6, et = 0.2, z = 1.5, n = 6.0;
    const double p = ap * sigma, e = sec.yc - et;
    const double sigma_pc = p / sec.a + p * e * e / sec.i + p * z * z / sec.ilat;
    for (int m : {1, 2, 4}) {
        SCOPED_TRACE(m);
        const NewTendonSums sums{m, ap, p, p * et, ap * et, -p * z, -ap * z};
        const BatchShortening b = batch_shortening(sums, sec, n);
        const double want = (m - 1) / (2.0 * m) * n * sigma_pc;
        if (m == 1) {
            EXPECT_EQ(b.loss, 0.0);
        } else {
            EXPECT_NEAR(b.loss, want, 0.02 * want);
        }
        EXPECT_NEAR(b.force, p - ap * b.loss, 1e-9 * p) << "the force left after the loss";
    }
    EXPECT_EQ(batch_shortening(NewTendonSums{}, sec, n).loss, 0.0) << "no new tendons";
}

}  // namespace
}  // namespace varl::staged
