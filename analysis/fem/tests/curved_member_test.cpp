// Members curved in plan against the curved bar: a circular cantilever under tip forces, by
// Castigliano's theorem on the arc.
#include <cmath>

#include "analysis/fem/tests/fem_structure.h"

namespace varl::fem {
namespace {

enum { W, U, TY, V, TX, W2, KZ, W1, TZ };  // node terms

constexpr double kE = 3.45e7, kG = 1.4375e7;
constexpr double kA = 7.0, kIx = 3.0, kIy = 60.0, kJ = 6.5;

// n members along an arc of length L and radius R (u towards the centre), fixed at s = 0 with
// every term held; Y10 - Y0 = h.
test::ModelData curved_cantilever(double R, double L, int n, double h) {
    test::ModelData d = test::member_chain(L, n, 1);
    for (Element& e : d.elements) {
        e.radius = static_cast<float>(R);
        e.alpha_i = static_cast<float>(d.nodes[e.i - 1].z / R);
        e.alpha_j = static_cast<float>(d.nodes[e.j - 1].z / R);
    }
    SectionType s;
    s.p = {float(kA), float(kIx), float(kIy), float(kJ), 0.5f, 1.6f, 2.1f, 0.45f, 1.6f, 0.31f, 0.2f};
    s.g[2] = 1.2f;
    s.g[3] = static_cast<float>(1.2 + h);
    s.g[4] = 1.5f;
    d.sections = {s};
    d.materials = {{float(kE), float(kG), 0.0f}};
    d.counts.n_girder = d.counts.n_geo = d.counts.n_data = 1;
    d.counts.ncell = 1;  // a box girder, with warping and distortion
    SupportType all;
    all.k.fill(1.0e13f);
    d.support_types = {all};
    d.supports = {{1, 1, 99, 1}};
    return d;
}

// Tip movements of the circular cantilever (arc L, radius R) by Castigliano's theorem, for a tip
// force Ft along the tip's tangent at the centroid (the member's w) and Fr towards the centre and
// Fv upwards at the shear centre (u and v), h = Y10 - Y0 from the centroid. At a section
// psi = (L - s)/R back from the tip (tip R sin psi ahead, R (1 - cos psi) towards the centre):
//   N  = Ft cos psi - Fr sin psi                    (tension)
//   M  = Ft R (1 - cos psi) + Fr R sin psi          (plan moment, conjugate to kappa)
//   Mx = Fv R sin psi + h Fr sin psi                (vertical bending about the centroid: the
//                                                    radial force acts h from it)
//   T  = Fv R (1 - cos psi) + (h Ft sin psi)        (torsion about the shear centre)
// The curved bar's complementary energy, with its axial strain and plan curvature coupled as in a
// bar of finite width (fibre strains (eps - y kappa)/(1 - y/R) to first order in y/R):
//   U* = int N^2/(2 E A) + (M + N Iy/(A R))^2/(2 E Iy) + Mx^2/(2 E Ix) + T^2/(2 G J) ds,
// and the movement along each force is dU*/dF. The movements returned are those whose
// derivative takes no torsion (T of Ft multiplies only dT/dFt, which the thin-walled member's
// warping resists beyond G J): along Ft and towards the centre for any forces, up for Fv = Ft = 0.
// The integrals by 64-point Gauss-Legendre on the arc.
struct TipMovement {
    double along = 0, inward = 0, up = 0;
};
TipMovement castigliano(double R, double L, double h, double Ft, double Fr, double Fv) {
    // 64-point rule from the 2-point rule on 32 equal pieces: exact for the smooth integrands to
    // far below the tolerance.
    const double g = 1.0 / std::sqrt(3.0);
    TipMovement m;
    const int pieces = 32;
    for (int k = 0; k < pieces; ++k)
        for (double x : {-g, g}) {
            const double s = L * (k + 0.5 + 0.5 * x) / pieces, ds = L / pieces / 2;
            const double psi = (L - s) / R, sn = std::sin(psi), cs = std::cos(psi);
            const double N = Ft * cs - Fr * sn, M = Ft * R * (1 - cs) + Fr * R * sn;
            const double Mx = Fv * R * sn + h * Fr * sn, T = Fv * R * (1 - cs);
            const double c = kIy / (kA * R);
            const double kappa = (M + c * N) / (kE * kIy), eps = N / (kE * kA) + c * kappa;
            // d/dF of each resultant: dN/dFt = cos, dN/dFr = -sin, dM/dFt = R(1 - cos), ...
            m.along += (eps * cs + kappa * R * (1 - cs)) * ds;
            m.inward += (-eps * sn + kappa * R * sn + Mx * h * sn / (kE * kIx)) * ds;
            m.up += (Mx * R * sn / (kE * kIx) + T * R * (1 - cs) / (kG * kJ)) * ds;
        }
    return m;
}

TEST(CurvedMember, CantileverTipMovementsMatchCastiglianoOnTheArc) {
    const double L = 30;
    const int n = 20;
    for (double R : {60.0, 100.0, 150.0})
        for (double h : {0.0, 0.45}) {
            const test::ModelData d = curved_cantilever(R, L, n, h);
            const double th = L / R, c = std::cos(th), s = std::sin(th);
            for (int force = 0; force < 2; ++force) {
                SCOPED_TRACE("R = " + std::to_string(R) + ", h = " + std::to_string(h) +
                             (force == 0 ? ", radial" : ", tangential"));
                const double F = 1000.0;
                const double Ft = force == 1 ? F : 0.0, Fr = force == 0 ? F : 0.0;
                const test::StageSolution sol =
                    test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) {
                        // Tangent (c, s) and inward normal (-s, c) of the tip in (w, u).
                        test::nodal_load(load, id, n + 1, W, Ft * c - Fr * s);
                        test::nodal_load(load, id, n + 1, U, Ft * s + Fr * c);
                    });
                const double w = sol.at(n + 1, W), u = sol.at(n + 1, U);
                const TipMovement want = castigliano(R, L, h, Ft, Fr, 0.0);
                const double along = w * c + u * s, inward = -w * s + u * c;
                const double big = std::max(std::fabs(want.along), std::fabs(want.inward));
                if (force == 0 || h == 0.0) {
                    EXPECT_NEAR(along, want.along, 0.005 * std::fabs(want.along) + 1e-6 * big);
                }
                EXPECT_NEAR(inward, want.inward, 0.005 * std::fabs(want.inward) + 1e-6 * big);
                // The radial force, h from the centroid, bends the member vertically (with h = 0
                // only the box's distortion, which the rigid-section bar leaves out, lifts it a
                // little).
                if (force == 0 && h != 0.0) {
                    EXPECT_NEAR(sol.at(n + 1, V), want.up, 0.005 * std::fabs(want.up));
                }
            }
        }
}

}  // namespace
}  // namespace varl::fem
