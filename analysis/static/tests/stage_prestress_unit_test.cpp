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


// A rectangle 0.6 m wide and 1.5 m deep (reference at the bottom) with two ducts of 0.005 m2 at
// 0.2 m and 0.5 m: the composite of the rectangle and the holes, by hand.
TEST(EndSections, NetAndTransformedSectionsByComposition) {
    const double b = 0.6, h = 1.5, a = b * h, i = b * h * h * h / 12;
    const SectionAtEnd gross{a, i, 1.0, h / 2};
    const double ad = 0.01;
    PointAreas ducts;
    ducts.add(0.005, 0.2);
    ducts.add(0.005, 0.5);
    const SectionAtEnd n = net_section(gross, ducts);
    const double c = (a * h / 2 - 0.005 * 0.2 - 0.005 * 0.5) / (a - ad);
    const double in = i + a * (h / 2 - c) * (h / 2 - c) - 0.005 * (0.2 - c) * (0.2 - c) - 0.005 * (0.5 - c) * (0.5 - c);
    EXPECT_NEAR(n.a, a - ad, 1e-12);
    EXPECT_NEAR(n.yc, c, 1e-12);
    // Each duct at its own depth: no spread of the two is lost (2 x 0.005 x 0.15^2 lumped at their
    // common centroid).
    EXPECT_NEAR(n.i, in, 1e-9);
    EXPECT_EQ(net_section(gross, PointAreas{}).a, a) << "no ducts";

    // Tendons of 0.003 m2 in the lower duct, n = 6, grouted: steel (n - 1) Ap and grout 0.005 m2
    // both at 0.2 m added to the net section.
    PointAreas steel, grout;
    steel.add(0.003, 0.2);
    grout.add(0.005, 0.2);
    const SectionAtEnd t = transformed_section(n, 6.0, steel, grout);
    const double added = 5 * 0.003 + 0.005;
    const double ct = (n.a * n.yc + added * 0.2) / (n.a + added);
    EXPECT_NEAR(t.a, n.a + added, 1e-12);
    EXPECT_NEAR(t.yc, ct, 1e-12);
    EXPECT_NEAR(t.i, n.i + n.a * (ct - n.yc) * (ct - n.yc) + added * (0.2 - ct) * (0.2 - ct), 1e-9);
    // Without a grout area the grout is 2.25 Ap at the tendons.
    const SectionAtEnd u = transformed_section(n, 6.0, steel, PointAreas{});
    EXPECT_NEAR(u.a, n.a + 5 * 0.003 + 2.25 * 0.003, 1e-12);
}

// Two tendons jacked in one stage near the top and the bottom of the rectangle 0.6 m x 1.5 m
// (depths below the top edge): ducts of 0.005 m2 at 1.45 m and 0.15 m, each with 0.003 m2 of steel
// (n = 6) and grouted. By hand, the composite of the rectangle, the two holes and at each duct
// 5 x 0.003 m2 of steel and 0.005 m2 of grout, every part at its own depth:
//   net          A = 0.89 m2,  yc = 0.749438202 m,  I = 0.164499719 m4
//   transformed  A = 0.93 m2,  yc = 0.751612903 m,  I = 0.181497581 m4
// and under N = -8000 kN, M = -2400 kN m the bottom edge stress N/A + M (1.5 - yc)/I =
// -18498.31 kN/m2. The pair lumped at its common centroid (0.8 m) would lose 0.0415 m4 of I.
TEST(EndSections, TwoTendonsOfOneStageEachAtItsOwnDepth) {
    const double b = 0.6, h = 1.5;
    const SectionAtEnd gross{b * h, b * h * h * h / 12, 1.0, h / 2};
    PointAreas ducts, steel;
    for (double e : {1.45, 0.15}) {
        ducts.add(0.005, e);
        steel.add(0.003, e);
    }
    const SectionAtEnd n = net_section(gross, ducts);
    EXPECT_NEAR(n.a, 0.89, 1e-12);
    EXPECT_NEAR(n.yc, 0.749438202247191, 1e-12);
    EXPECT_NEAR(n.i, 0.16449971910112357, 1e-12);
    const SectionAtEnd t = transformed_section(n, 6.0, steel, ducts);
    EXPECT_NEAR(t.a, 0.93, 1e-12);
    EXPECT_NEAR(t.yc, 0.7516129032258064, 1e-12);
    EXPECT_NEAR(t.i, 0.1814975806451613, 1e-12);
    const double N = -8000, M = -2400;
    EXPECT_NEAR(N / t.a + M * (h - t.yc) / t.i, -18498.310177192387, 1e-6);
}


// A straight level tendon 30 m long, sigma_k = 1395 MPa, Ep = 195 GPa: without friction it stretches
// sigma_k L / Ep = 214.6 mm in all, at the jacking end, or half at each end when jacked at both;
// with wobble k alone and jacked at both ends each half stretches (sigma_k / (Ep k)) (1 - e^(-k L / 2)).
TEST(TendonElongation, SharedByTheJacksByTheTensionMode) {
    const double length = 30, sigma_k = 1.395e6, ep = 1.95e8;
    TendonPath path;
    path.points = {{0.0f, 1.2f, mechanics::kStraightTendonRadius}, {30.0f, 1.2f, mechanics::kStraightTendonRadius}};
    files::ModelTendonMaterial mat;
    mat.modulus = static_cast<float>(ep);
    mat.control_stress = static_cast<float>(sigma_k);
    const double whole = sigma_k * length / ep;
    struct Mode {
        int direction;
        double left, right;
    };
    for (const Mode m : {Mode{0, whole, 0}, Mode{-1, whole, 0}, Mode{1, 0, whole}, Mode{2, whole / 2, whole / 2},
                         Mode{3, whole / 2, whole / 2}}) {
        SCOPED_TRACE(m.direction);
        path.direction = m.direction;
        const TendonElongation e = tendon_elongation(path, mat, {}, 1);
        EXPECT_NEAR(e.left, m.left, 1e-9);
        EXPECT_NEAR(e.right, m.right, 1e-9);
        EXPECT_NEAR(e.length, length, 1e-9);
    }
    const double k = 0.0015;
    mat.wobble = static_cast<float>(k);
    path.direction = 2;
    const TendonElongation e = tendon_elongation(path, mat, {}, 1);
    const double half = sigma_k / (ep * static_cast<double>(mat.wobble)) * (1 - std::exp(-static_cast<double>(mat.wobble) * length / 2));
    EXPECT_NEAR(e.left, half, 1e-5 * half);
    EXPECT_NEAR(e.right, half, 1e-5 * half);
}

}  // namespace
}  // namespace varl::staged
