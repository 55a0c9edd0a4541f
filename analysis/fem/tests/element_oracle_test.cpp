// The thin-walled member against closed forms computed with numpy.
#include <cmath>

#include "analysis/fem/element.h"
#include "analysis/fem/tests/fem_test_util.h"

namespace varl::fem {
namespace {

// Beam-theory stiffness of a straight member in the node order of both ends (w, u, theta_y, v,
// theta_x, theta_z; the warping and distortion terms left out), built in numpy from EA/L, the
// Euler-Bernoulli bending matrices and GJ/L.
std::vector<double> closed_form(double E, double G, double A, double Ix, double Iy, double J,
                                double L) {
    char script[2048];
    std::snprintf(script, sizeof script, R"(
import numpy as np
E,G,A,Ix,Iy,J,L = %.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g
K = np.zeros((18,18))
def put(idx, k):
    for a,ia in enumerate(idx):
        for b,ib in enumerate(idx):
            K[ia,ib] += k[a,b]
bar = np.array([[1,-1],[-1,1]])
def beam(EI):
    return EI/L**3*np.array([[12,6*L,-12,6*L],[6*L,4*L*L,-6*L,2*L*L],[-12,-6*L,12,-6*L],[6*L,2*L*L,-6*L,4*L*L]])
put([0,9], E*A/L*bar)
put([1,2,10,11], beam(E*Iy))
put([3,4,12,13], beam(E*Ix))
put([8,17], G*J/L*bar)
for v in K.ravel(): print(repr(float(v)))
)",
                  E, G, A, Ix, Iy, J, L);
    return test::python_numbers(script);
}

TEST(ThinWalledMember, StraightCondensedEqualsBeamTheory) {
    struct Case {
        double L;
        std::array<double, 11> p;
    };
    // Box-girder constants (A, Ix, Iy, Ic11, Ic12, Ic22, Iw11, Iw12, Iw22, Ad, k1); Ic12 and k1
    // are 0 so that torsion is pure Saint-Venant and the closed form holds.
    const Case cases[] = {
        {2.5, {6.52, 4.21, 25.3, 8.14, 0.0, 0.62, 2.1, 0.45, 1.6, 0.31, 0.0}},
        {12.0, {9.80, 7.93, 61.0, 15.2, 0.0, 1.10, 5.3, 1.2, 4.4, 0.55, 0.0}},
        {0.8, {0.35, 0.0286, 0.0114, 0.0312, 0.0, 0.02, 0.004, 0.001, 0.003, 0.01, 0.0}},
    };
    const double E = 3.45e7, G = 1.4375e7;
    for (const Case& c : cases) {
        ElementWork w;
        thin_walled_stiffness(w, c.p, 0.0, 0.0, 0.0, E, G, c.L, kStraightRadius);
        condense_internal_dofs(w, 0, nullptr, 1);
        const auto ref = closed_form(E, G, c.p[0], c.p[1], c.p[2], c.p[3], c.L);
        ASSERT_EQ(ref.size(), 324u);
        const int beam_dofs[] = {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 17};
        for (int a : beam_dofs)
            for (int b : beam_dofs) {
                const double want = ref[a * 18 + b];
                const double scale =
                    std::sqrt(std::fabs(ref[a * 18 + a]) * std::fabs(ref[b * 18 + b]));
                EXPECT_NEAR(w.K[14 + a][14 + b], want, 1e-6 * scale)
                    << "L=" << c.L << " (" << a + 1 << "," << b + 1 << ")";
            }
    }
}

}  // namespace
}  // namespace varl::fem
