// The stage prestress of varl-dd against the mechanics, through varl-in and varl-dd, on the beams
// of beam_fixture.h (a rectangle 1.0 m x 1.6 m: A = 1.6 m2, I = 0.341333 m4, C50 concrete of
// E = 34500 MPa, spans of 30 m in members of 3 m, the node line at the centroid). The member forces
// are read from StageFigureFile, which holds for every stage and member the forces with the
// primary prestress (A + B + C, the reported ones) and without it (A + B, the concrete's own
// forces: the tendon's pull included); for a statically determinate beam the concrete carries
// N = -P cos a and Mx = -P e along the tendon and nothing where no tendon runs.
//
//   time losses: a tendon jacked in stage 1 loses over stage 2 its relaxation and its creep and
//     shrinkage loss; the concrete's axial force at a member end rises by Ap times the loss.
//     Expected: numpy evaluation of the CEB-FIP 1990 creep coefficient, shrinkage strain and
//     development (as JTG D62-2004 Appendix F gives them), the concrete stress at the tendon by
//     hand, and the loss expression of the stage prestress (stage_prestress.h);
//   removal: a tendon jacked in stage 1 and removed in stage 2 leaves the forces and deflection
//     of the self weight alone;
//   anchors inside members: the concrete forces between the anchors only, and the camber of the
//     constant moment P e between them by virtual work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "analysis/fem/tests/fem_test_util.h"
#include "analysis/files/stage_files.h"
#include "analysis/static/tests/chain_run.h"

namespace varl::test {
namespace {

constexpr double kL = 30.0, kEI = kBeamModulus * kBeamInertia;
constexpr double kStrand = 1.4e-4, kSigmaK = 1.395e6;  // m2, kN/m2

// Members' forces of a StageFigureFile record: end I N, Qx, My, Qy, Mx, Mz, Md, then end J.
enum Force { kN = 0, kShear = 3, kMx = 4 };
double force_at(const std::array<float, 14>& f, int end, Force c) {
    return f[static_cast<std::size_t>(7 * end + c)];
}

// The chain run with the members' forces of every stage from StageFigureFile.
struct BeamRun : ChainRun {
    explicit BeamRun(const BeamCase& b) : ChainRun(b) {
        if (complete())
            figures = files::read_stage_figure_file(project.temp("sta-figc.017").string(),
                                                    {layout.npoin, layout.nelem, b.stages});
    }
    // The concrete's force (A + B) at end `end` (0 I, 1 J) of member e after stage s.
    double concrete(int s, int e, int end, Force c) const {
        return force_at(
            figures.at(static_cast<std::size_t>(s - 1)).without_prestress.at(static_cast<std::size_t>(e - 1)),
            end, c);
    }
    double reported(int s, int e, int end, Force c) const {
        return force_at(
            figures.at(static_cast<std::size_t>(s - 1)).with_prestress.at(static_cast<std::size_t>(e - 1)),
            end, c);
    }
    std::vector<files::StageFigureSet> figures;
};

// A straight tendon of `ins` strands from girder abscissa a to b at e below the centroid (the
// data's Y runs downwards from the top, the centroid 0.8 m down).
BeamTendon straight_tendon(double a, double b, double e, int ins) {
    BeamTendon t;
    t.points = {{a, kBeamCentroid + e, 0.0}, {b, kBeamCentroid + e, 0.0}};
    t.ins = ins;
    return t;
}

// The values as the items of a Python list: "a,b,c,".
std::string python_list(const std::vector<double>& xs) {
    std::ostringstream s;
    s.precision(17);
    for (double x : xs) s << x << ',';
    return s.str();
}

// ---- creep, shrinkage and relaxation over a stage ------------------------------------------

// A simple span under its self weight q = 41.6 kN/m with a straight tendon of 40 strands 0.5 m
// below the centroid over the whole span, jacked from Z = 0 (k = 0.0015 /m, mu = 0, no draw-in)
// at the end of stage 1 (day 30); stage 2 runs to `end` days. CEB-FIP creep and shrinkage,
// RH = 0.4, age at loading To = 7 days, members installed on day 1. The relaxation value 0.3
// and Ryj = 1860 MPa.
BeamCase time_loss_beam(double end, double humidity) {
    BeamCase b;
    b.stages = 2;
    b.last_stage_end = end;
    b.ifcreep = 5;
    b.ifshrink = 1;
    b.humidity = humidity;
    b.tendons.push_back(straight_tendon(0.0, kL, 0.5, 40));
    b.tendon_material[4] = 0.3;     // RLEX
    b.tendon_material[6] = 0.0015;  // k
    return b;
}

// The loss of the tendon over stage 2 at the girder abscissae `xs` (kN/m2), from the published
// formulas in numpy, and JTG D62-2004 formula 6.2.7 for comparison:
//   sigma_1 = sigma_k exp(-k x), P = Ap sigma_1 (after friction, before the stage);
//   sigma_c = P/A + P e^2/I - M e/I, M = q x (L - x)/2 the self weight moment (compression +);
//   fcm = 0.8 x 50 + 8 MPa; notional size h = 2 A / u (u = 5.2 m the perimeter);
//   eps_cs = (160 + 10 x 5 (9 - fcm/10)) 1e-6 x 1.55 (1 - RH^3);
//   phi = phi_RH beta(fcm) beta(tl), phi_RH = 1 + (1 - RH)/(0.46 (h/0.1)^(1/3)),
//     beta(fcm) = 5.3/sqrt(fcm/10), beta(tl) = 1/(0.1 + tl^0.2), tl = To + 30 - 1 days;
//   creep developing over ages 0 .. t since jacking (t = end - 30): db = (t/(bH + t))^0.3,
//     bH = min(150 (1 + (1.2 RH)^18) h/0.1 + 250, 1500); shrinkage developing over the concrete's
//     ages tl .. tl + t by dbs = bs(tl + t) - bs(tl), bs(a) = sqrt((a - 3)/(a - 3 + 350 (h/0.1)^2));
//   loss_6 = (dbs eps_cs Ep + 0.8 db phi n sigma_c) / (1 + n (Ap/A + Ap e^2/I)(1 + phi/2)),
//     n = Ep/Ec;
//   relaxation: R_inf = 0.3 (0.52 sigma_1/fpk - 0.26) sigma_1, developed by r(t) (1 from 40 days).
// The concrete stress comes from the force of `force_strands` strands, the steel ratios (rho,
// rho_e) from `steel_strands` (the sum of s Ap, s = -1 for a tendon removed in the stage).
// Prints per x: the loss, then loss_6 of the stage analysis and loss_6 of formula 6.2.7
// (0.9 (Ep eps_cs(t, t0) + n sigma_c phi(t, t0)) / (1 + 15 rho rho_ps), the shrinkage developing
// by sqrt((t - ts)/(t - ts + 350 (h/0.1)^2)) from ts = 3 days, rho_ps = 1 + e^2 A/I).
// `fcm` (MPa) and the strength factor `kc` on loss_6 are those of the grade: 0.8 x 50 + 8 and 1 for
// C50.
std::vector<double> numpy_time_losses(const std::vector<double>& xs, double end, double humidity,
                                      int force_strands = 40, int steel_strands = 40, double fcm = 48.0,
                                      double kc = 1.0) {
    std::ostringstream py;
    py.precision(17);
    py << "import numpy as np\n"
          "L, A, I, u, q = 30.0, 1.6, 1.6**3/12, 5.2, 41.6\n"
          "Ec, Ep, sk, k, Ap, e, fpk = 3.45e7, 1.95e8, 1.395e6, 0.0015, 40*1.4e-4, 0.5, 1.86e6\n"
          "RH, To, tl = "
       << humidity << ", 7.0, 7.0 + 30.0 - 1.0\n"
       << "t = " << end << " - 30.0\n"
       << "Pc, As = " << force_strands << "*1.4e-4, " << steel_strands << "*1.4e-4\n"
       << "n = Ep/Ec\n"
       << "fcm, kc = " << fcm << ", " << kc << "\n"
          "h0 = 2*A/u\n"
          "h = h0\n"
          "eps = (160 + 10*5*(9 - fcm/10))*1e-6*1.55*(1 - RH**3)\n"
          "phi = (1 + (1 - RH)/(0.46*(h/0.1)**(1/3)))*5.3/np.sqrt(fcm/10)/(0.1 + tl**0.2)\n"
          "bH = min(150*(1 + (1.2*RH)**18)*h/0.1 + 250, 1500)\n"
          "db = (t/(bH + t))**0.3\n"
          "bsh = lambda a: np.sqrt((a - 3)/(a - 3 + 350*(h/0.1)**2))\n"
          "dbs = bsh(tl + t) - bsh(tl)\n"
          "r = 1.0 if t >= 40 else (0.25*t if t <= 2 else 0.013157894*t + 0.47368422)\n"
          "# formula 6.2.7 with the shrinkage development from 3 days\n"
          "bH0 = min(150*(1 + (1.2*RH)**18)*h0/0.1 + 250, 1500)\n"
          "phi0 = (1 + (1 - RH)/(0.46*(h0/0.1)**(1/3)))*5.3/np.sqrt(fcm/10)/(0.1 + tl**0.2)\n"
          "bs = lambda a: np.sqrt((a - 3)/(a - 3 + 350*(h0/0.1)**2))\n"
          "ages = np.array([tl, tl + t])\n"
          "for x in ["
       << python_list(xs) << "]:\n"
          "    s1 = sk*np.exp(-k*x)\n"
          "    P = Pc*s1\n"
          "    M = q*x*(L - x)/2\n"
          "    sc = P/A + P*e*e/I - M*e/I\n"
          "    l6 = kc*(dbs*eps*Ep + 0.8*db*phi*n*sc)/(1 + n*(As/A + As*e*e/I)*(1 + 0.5*phi))\n"
          "    rinf = max(0.0, 0.3*(0.52*s1/fpk - 0.26)*s1)\n"
          "    jtg = 0.9*(Ep*eps*(bs(ages[1]) - bs(ages[0])) + n*sc*phi0*(t/(bH0 + t))**0.3)/"
          "(1 + 15*(Ap/A)*(1 + e*e*A/I))\n"
          "    print(rinf*r + l6, l6, jtg)\n";
    return fem::test::python_numbers(py.str());
}

TEST(PrestressMechanics, CreepShrinkageAndRelaxationLossOverAStage) {
    // Member ends (member, end) at Z = 0, 9, 15 (midspan) and 30 m.
    const std::vector<std::pair<int, int>> ends = {{1, 0}, {3, 1}, {5, 1}, {10, 1}};
    const std::vector<double> xs = {0.0, 9.0, 15.0, 30.0};
    const double ap = 40 * kStrand;
    struct Case {
        double end, humidity;
    };
    for (const Case c : {Case{400.0, 0.4}, Case{60.0, 0.4}, Case{1000.0, 0.75}}) {
        SCOPED_TRACE("stage 2 to day " + std::to_string(c.end) + ", RH " + std::to_string(c.humidity));
        BeamRun run(time_loss_beam(c.end, c.humidity));
        ASSERT_TRUE(ran(run));
        const std::vector<double> want = numpy_time_losses(xs, c.end, c.humidity);
        ASSERT_EQ(want.size(), 3 * xs.size());
        for (std::size_t k = 0; k < xs.size(); ++k) {
            SCOPED_TRACE("Z = " + std::to_string(xs[k]));
            const auto [e, end] = ends[k];
            // After jacking the concrete carries the tendon's force after friction.
            const double p1 = ap * kSigmaK * std::exp(-0.0015 * xs[k]);
            EXPECT_NEAR(run.concrete(1, e, end, kN), -p1, 1e-3 * p1);
            const double loss = (run.concrete(2, e, end, kN) - run.concrete(1, e, end, kN)) / ap;
            EXPECT_NEAR(loss, want[3 * k], 0.01 * want[3 * k]);
            std::printf(
                "loss at Z = %.1f (stage 2 to day %.0f, RH %.2f): %.2f MPa (numpy %.2f MPa); creep and "
                "shrinkage part %.2f MPa, by JTG D62-2004 6.2.7 %.2f MPa\n",
                xs[k], c.end, c.humidity, loss / 1000, want[3 * k] / 1000, want[3 * k + 1] / 1000,
                want[3 * k + 2] / 1000);
        }
    }
}

// The same beam of C60 concrete: above C50 the mean strength is held at fcm = 48 MPa (not
// 0.8 x 60 + 8 = 56) and the loss takes the strength factor kc = sqrt(32.4 / fck), fck = 38.5 MPa of
// C60 from the code's table of concrete strengths.
TEST(PrestressMechanics, CreepShrinkageLossAboveC50) {
    const std::vector<std::pair<int, int>> ends = {{1, 0}, {5, 1}, {10, 1}};
    const std::vector<double> xs = {0.0, 15.0, 30.0};
    const double ap = 40 * kStrand, end = 400.0, humidity = 0.4;
    BeamCase b = time_loss_beam(end, humidity);
    b.grade = 60;
    BeamRun run(b);
    ASSERT_TRUE(ran(run));
    const std::vector<double> want = numpy_time_losses(xs, end, humidity, 40, 40, 48.0, std::sqrt(32.4 / 38.5));
    ASSERT_EQ(want.size(), 3 * xs.size());
    for (std::size_t k = 0; k < xs.size(); ++k) {
        SCOPED_TRACE("Z = " + std::to_string(xs[k]));
        const auto [e, e_end] = ends[k];
        const double loss = (run.concrete(2, e, e_end, kN) - run.concrete(1, e, e_end, kN)) / ap;
        EXPECT_NEAR(loss, want[3 * k], 0.01 * want[3 * k]);
    }
}

// Two tendons of 40 strands in one place, jacked together in stage 1 (one batch); the second is
// removed at the start of stage 2. The first loses over stage 2 as above, the concrete stress at
// it taken after the removal (the kept tendon's force and the self weight: the concrete creeps
// under what is left on it), its steel ratios from the sum of s Ap with s = -1 for the removed
// tendon: 0 here. (Removing the second tendon also relieves the concrete, which would raise the
// first one's stress by n sigma_c of the released force; the stage analysis counts elastic
// changes of older tendons only under newly jacked ones.)
TEST(PrestressMechanics, TendonRemovedInTheStageCountsAgainstTheSteelRatio) {
    const std::vector<std::pair<int, int>> ends = {{1, 0}, {5, 1}, {10, 1}};
    const std::vector<double> xs = {0.0, 15.0, 30.0};
    const double ap = 40 * kStrand, end = 400.0;
    BeamCase b = time_loss_beam(end, 0.4);
    b.tendons.push_back(b.tendons.front());
    for (BeamTendon& t : b.tendons) t.iasm = 10001;  // stage 1, batch 1
    b.tendons.back().irmv = 2;
    BeamRun run(b);
    ASSERT_TRUE(ran(run));
    const std::vector<double> want = numpy_time_losses(xs, end, 0.4, 40, 0);
    const std::vector<double> kept_only = numpy_time_losses(xs, end, 0.4, 40, 40);
    ASSERT_EQ(want.size(), 3 * xs.size());
    for (std::size_t k = 0; k < xs.size(); ++k) {
        SCOPED_TRACE("Z = " + std::to_string(xs[k]));
        const auto [e, at_end] = ends[k];
        const double sigma1 = -run.concrete(1, e, at_end, kN) / (2 * ap),
                     sigma2 = -run.concrete(2, e, at_end, kN) / ap;
        EXPECT_NEAR(sigma1, kSigmaK * std::exp(-0.0015 * xs[k]), 1e-3 * kSigmaK)
            << "no batch loss in one batch";
        EXPECT_NEAR(sigma1 - sigma2, want[3 * k], 0.01 * want[3 * k]);
        std::printf(
            "kept tendon's loss at Z = %.1f: %.2f MPa (numpy %.2f MPa); with the steel ratio of the kept "
            "tendon "
            "alone %.2f MPa\n",
            xs[k], (sigma1 - sigma2) / 1000, want[3 * k] / 1000, kept_only[3 * k] / 1000);
    }
}

// The creep-and-shrinkage loss of each of two tendons after ten years, against JTG D62-2004
// formula 6.2.7 with the CEB-FIP coefficients of its Appendix F, evaluated by hand in numpy:
//   sigma_l6 = 0.9 (Ep eps_cs(t, t0) + n sigma_pc phi(t, t0)) / (1 + 15 rho rho_ps),
//   eps_cs(t, t0) = eps_cs0 (beta_s(t - ts) - beta_s(t0 - ts)), ts = 3 days,
//   phi(t, t0) = phi_RH beta(fcm) beta(t0) beta_c(t - t0), on h = 2 A / u;
// t0 the concrete's age when the tendon is jacked, sigma_pc the concrete stress at the tendon
// from both tendons (after friction and the elastic shortening of tendon 1 by tendon 2) and the
// self weight, on the net section (the two ducts deducted); rho = sum Ap / A_n,
// rho_ps = 1 + e_ps^2 A_n / I_n with e_ps the eccentricity of the two tendons' centroid.
// Tendon 1 is evaluated at its own level, tendon 2 at its own.
//
// The stage analysis develops the loss stage by stage and by its own loss expression: stage 2
// (30 days) under both tendons, stage 3 under the forces at its start; creep with 0.8 where the
// formula has 0.9, shrinkage with 1 where it has 0.9, and the steel term n (rho + ...)(1 + phi/2)
// where it has 15 rho rho_ps. Those account for the difference that is left (printed).
std::vector<double> jtg_creep_shrinkage_losses(const std::vector<double>& xs, double end) {
    std::ostringstream py;
    py.precision(17);
    py << "import numpy as np\n"
          "L, A, I, u, q = 30.0, 1.6, 1.6**3/12, 5.2, 41.6e-3\n"
          "Ec, Ep, sk, k, Ap, Ad = 3.45e4, 1.95e5, 1395.0, 0.0015, 40*1.4e-4, 40*4.24e-4\n"
          "RH, To, inst, fcm = 0.55, 7.0, 1.0, 0.8*50 + 8\n"
          "n = Ep/Ec\n"
          "depth = [0.8 + 0.5, 0.8 + 0.4]   # tendon levels below the top\n"
          "An = A - 2*Ad\n"
          "ycn = (A*0.8 - Ad*sum(depth))/An   # centroid below the top\n"
          "In = I + A*(ycn - 0.8)**2 - sum(Ad*(y - ycn)**2 for y in depth)\n"
          "e = [y - ycn for y in depth]\n"
          "h = 2*A/u\n"
          "eps0 = (160 + 10*5*(9 - fcm/10))*1e-6*1.55*(1 - RH**3)\n"
          "bs = lambda a: np.sqrt(a/(a + 350*(h/0.1)**2))\n"
          "phiRH = 1 + (1 - RH)/(0.46*(h/0.1)**(1/3))\n"
          "bH = min(150*(1 + (1.2*RH)**18)*h/0.1 + 250, 1500)\n"
          "t = "
       << end << " - inst + To\n"
       << "t0 = [30.0 - inst + To, 60.0 - inst + To]\n"
          "eps_ps = sum(e)/2\n"
          "rho = 2*Ap/An\n"
          "rho_ps = 1 + eps_ps**2*An/In\n"
          "for x in ["
       << python_list(xs) << "]:\n"
          "    s1 = sk*np.exp(-k*x)\n"
          "    P2 = Ap*s1\n"
          "    P1 = Ap*(s1 - n*(P2/An + P2*e[1]*e[0]/In))\n"
          "    M = q*x*(L - x)/2\n"
          "    for j in range(2):\n"
          "        spc = (P1 + P2)/An + (P1*e[0] + P2*e[1])*e[j]/In - M*e[j]/In\n"
          "        phi = phiRH*5.3/np.sqrt(fcm/10)/(0.1 + t0[j]**0.2)*((t - t0[j])/(bH + t - t0[j]))**0.3\n"
          "        eps = eps0*(bs(t - 3) - bs(t0[j] - 3))\n"
          "        print(0.9*(Ep*eps + n*spc*phi)/(1 + 15*rho*rho_ps))\n";
    return fem::test::python_numbers(py.str());
}

// A simple span under its self weight with two straight tendons of 40 strands from Z = 0 to 30 m,
// tendon 1 0.5 m and tendon 2 0.4 m below the centroid, both with wobble k = 0.0015 /m, jacked at
// the ends of stages 1 and 2 (days 30 and 60); stage 3 runs to ten years after the first jacking.
// CEB-FIP creep and shrinkage, RH 0.55, To = 7 days, members installed on day 1, relaxation on.
TEST(PrestressMechanics, TwoTendonsCreepAndShrinkageLossAgainstTheDesignCode) {
    const double end = 30.0 + 3650.0;
    BeamCase b = time_loss_beam(end, 0.55);
    b.stages = 3;
    b.tendons.push_back(straight_tendon(0.0, kL, 0.4, 40));
    b.tendons.back().iasm = 2;
    b.loss_stages = {2, 3};
    BeamRun run(b);
    ASSERT_TRUE(ran(run));
    // Member ends at the anchors and at midspan.
    const std::vector<std::pair<int, char>> ends = {{1, 'i'}, {5, 'j'}, {10, 'j'}};
    const std::vector<double> xs = {0.0, 15.0, 30.0};
    const std::vector<double> want = jtg_creep_shrinkage_losses(xs, end);
    ASSERT_EQ(want.size(), 2 * xs.size());
    const std::vector<std::string> report = stage_report(run.project, 3);
    for (std::size_t k = 0; k < xs.size(); ++k) {
        for (int t = 1; t <= 2; ++t) {
            SCOPED_TRACE("Z = " + std::to_string(xs[k]) + ", tendon " + std::to_string(t));
            const std::vector<double> row = loss_row(report, ends[k].first, ends[k].second, t);
            ASSERT_EQ(row.size(), 6u);
            const double jtg = want[2 * k + static_cast<std::size_t>(t - 1)];
            EXPECT_NEAR(row[4], jtg, 0.10 * jtg);
            std::printf("tendon %d at Z = %.0f: creep and shrinkage loss %.2f MPa, JTG D62-2004 6.2.7 %.2f MPa "
                        "(%+.1f %%)\n",
                        t, xs[k], row[4], jtg, 100 * (row[4] / jtg - 1));
        }
    }
}

// ---- removal ---------------------------------------------------------------------------------

// Two continuous spans under their self weight q with a straight tendon 0.4 m below the centroid
// over both, jacked in stage 1 (its secondary moment 1.5 P e over the middle support) and removed
// in stage 2 with no creep and no relaxation: what is left is the continuous beam under q,
// Mx = q x (L - x)/2 - q L x / 8 in the first span (-q L^2 / 8 over the middle support), midspan
// deflection q L^4 / (192 E I) downwards (v of the report is positive downwards), no force in the
// concrete from the tendon.
TEST(PrestressMechanics, RemovedTendonLeavesTheSelfWeightAlone) {
    BeamCase b;
    b.spans = 2;
    b.stages = 2;
    b.tendons.push_back(straight_tendon(0.0, 2 * kL, 0.4, 40));
    b.tendons.back().irmv = 2;
    BeamRun run(b);
    ASSERT_TRUE(ran(run));
    const double q = kBeamWeight, p = 40 * kStrand * kSigmaK;
    auto moment = [&](double x) { return q * x * (kL - x) / 2 - q * kL * x / 8; };
    // Stage 1 holds the secondary moment, stage 2 has lost it.
    const double pier1 = run.reported(1, 10, 1, kMx), pier2 = run.reported(2, 10, 1, kMx);
    EXPECT_GT(std::fabs(pier1 - pier2), 0.9 * 1.5 * p * 0.4) << "the secondary moment was there in stage 1";
    const double hog = q * kL * kL / 8;
    EXPECT_NEAR(std::fabs(pier2), hog, 0.01 * hog);
    for (int e = 1; e <= 10; ++e) {
        for (int end = 0; end < 2; ++end) {
            const double x = 3.0 * (e - 1 + end), m = moment(x);
            SCOPED_TRACE("member " + std::to_string(e) + " end " + std::to_string(end));
            // Sagging and hogging of opposite signs: Mx = -pier2/hog * m in the report's sign.
            EXPECT_NEAR(run.reported(2, e, end, kMx), -pier2 / hog * m, 0.01 * hog);
            EXPECT_NEAR(run.concrete(2, e, end, kMx), run.reported(2, e, end, kMx), 1e-3 * hog)
                << "no primary prestress";
            EXPECT_NEAR(run.concrete(2, e, end, kN), 0.0, 1e-3 * p);
        }
    }
    const double sag = q * std::pow(kL, 4) / (192 * kEI);
    EXPECT_NEAR(run.tables(2).nodes.at(run.layout.node_at(0, 5))[3], sag, 0.01 * sag);
}

// ---- anchors inside members ------------------------------------------------------------------

// A weightless simple span with a straight tendon 0.4 m below the centroid from Z = a to Z = b,
// both anchors inside members: the concrete carries N = -P and Mx = -P e (hogging: the sign
// opposite to the self weight's) between the anchors and nothing outside; the midspan camber (v
// negative, upwards) of the
// constant moment P e on [a, b] by virtual work (unit load at midspan, m = x/2 up to L/2):
// P e / (E I) (integral of m over [a, b]) = P e ((L/2)^2 - a^2) / (2 E I) when b = L - a.
// Anchors at mid-member, a quarter in, and 0.5 m before the member's far end (the tendon then
// reaches only two of the member's eleven inner twelfths, and still acts there).
TEST(PrestressMechanics, TendonAnchoredInsideMembers) {
    const double e = 0.4, p = 40 * kStrand * kSigmaK;
    for (const double a : {4.5, 3.5, 5.5}) {
        SCOPED_TRACE("anchors at Z = " + std::to_string(a) + " and L - a");
        BeamCase beam;
        beam.unit_weight = 0.0;
        beam.tendons.push_back(straight_tendon(a, kL - a, e, 40));
        BeamRun run(beam);
        ASSERT_TRUE(ran(run));
        for (int m = 1; m <= 10; ++m) {
            for (int end = 0; end < 2; ++end) {
                const double x = 3.0 * (m - 1 + end);
                const bool inside = x > a && x < kL - a;
                SCOPED_TRACE("member " + std::to_string(m) + " end " + std::to_string(end));
                EXPECT_NEAR(run.concrete(1, m, end, kN), inside ? -p : 0.0, 1e-3 * p);
                EXPECT_NEAR(run.concrete(1, m, end, kMx), inside ? -p * e : 0.0, 1e-3 * p * e);
                EXPECT_NEAR(run.reported(1, m, end, kMx), 0.0, 1e-3 * p * e) << "no secondary moment";
            }
        }
        const double camber = p * e * (kL * kL / 4 - a * a) / (2 * kEI);
        EXPECT_NEAR(run.tables(1).nodes.at(run.layout.node_at(0, 5))[3], -camber, 0.01 * camber);
    }
}


// ---- a tendon with kinks ------------------------------------------------------------------------

// A polyline tendon of 40 strands through the weightless simple span, its turning points (Z, e)
// with e below the centroid, every one a kink (radius 0), jacked without friction: P = 40 Ap
// sigma_k all along. Statics of the determinate span: cut at x, the concrete carries the tendon's
// pull, N = -P cos a, Qy = P sin a and Mx = -P cos a e, a the tendon's inclination there (rising
// towards larger Z, sin a = -de/ds); a member's end takes the segment inside the member, so at a
// kink on a node the two members' ends differ by the kink's force P dtheta. No secondary forces:
// the forces with the prestress's primary part are zero. Midspan deflection by virtual work,
// v(L/2) = -(1/EI) Int P cos a e m dx, m = min(x, L - x)/2 (Simpson on each straight piece, exact
// for the products of linear functions). The tendon kinks on node 4 (Z = 9), inside member 6
// between its stations (Z = 16.6) and on a station inside member 8 (Z = 22.5); its mirror image
// (Z -> 30 - Z, the girder as if numbered from its other end) must give the same forces and
// deflections at the mirrored places (N, Mx equal, Qy opposite).
TEST(PrestressMechanics, KinkedTendonLoadsTheGirderByStaticsWhicheverWayItIsNumbered) {
    const double p = 40 * kStrand * kSigmaK;
    const std::vector<std::array<double, 2>> kinked = {{0.0, 0.0}, {9.0, 0.6}, {16.6, 0.5}, {22.5, 0.2}, {30.0, 0.0}};
    std::vector<std::array<double, 2>> mirrored;
    for (auto it = kinked.rbegin(); it != kinked.rend(); ++it) mirrored.push_back({kL - (*it)[0], (*it)[1]});

    struct Inclined {
        double cos, sin, e;
    };
    // The tendon at x on the segment holding (x, x + side 1E-6): cos a, sin a and e.
    auto at = [](const std::vector<std::array<double, 2>>& pts, double x, int side) {
        const double probe = x + side * 1.0e-6;
        for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
            const auto &a = pts[k], &b = pts[k + 1];
            if (probe < a[0] || probe > b[0]) continue;
            const double dz = b[0] - a[0], de = b[1] - a[1], s = std::hypot(dz, de);
            return Inclined{dz / s, -de / s, a[1] + de * (x - a[0]) / dz};
        }
        return Inclined{1.0, 0.0, 0.0};
    };
    // Int P cos a e m dx over [0, L] by Simpson on each piece between the kinks and midspan.
    auto deflection = [&](const std::vector<std::array<double, 2>>& pts) {
        std::vector<double> cuts = {kL / 2};
        for (const auto& q : pts) cuts.push_back(q[0]);
        std::sort(cuts.begin(), cuts.end());
        double sum = 0.0;
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const double a = cuts[k], b = cuts[k + 1];
            if (b - a < 1e-9) continue;
            auto f = [&](double x) {
                const Inclined t = at(pts, std::clamp(x, a + 1e-9, b - 1e-9), 0);
                return p * t.cos * t.e * std::min(x, kL - x) / 2;
            };
            sum += (b - a) / 6 * (f(a) + 4 * f(0.5 * (a + b)) + f(b));
        }
        return -sum / kEI;
    };

    auto beam_with = [](const std::vector<std::array<double, 2>>& pts) {
        BeamCase beam;
        beam.unit_weight = 0.0;
        BeamTendon t;
        for (const auto& q : pts) t.points.push_back({q[0], kBeamCentroid + q[1], 0.0});
        t.ins = 40;
        beam.tendons.push_back(t);
        return beam;
    };
    const BeamRun a(beam_with(kinked)), b(beam_with(mirrored));
    for (int r = 0; r < 2; ++r) {
        const BeamRun& run = r == 0 ? a : b;
        const auto& pts = r == 0 ? kinked : mirrored;
        SCOPED_TRACE(r == 0 ? "as numbered" : "mirrored");
        ASSERT_TRUE(ran(run));
        for (int m = 1; m <= 10; ++m) {
            for (int end = 0; end < 2; ++end) {
                const double x = 3.0 * (m - 1 + end);
                if (x == 0.0 || x == kL) continue;  // the anchors
                SCOPED_TRACE("member " + std::to_string(m) + " end " + std::to_string(end));
                const Inclined t = at(pts, x, end == 0 ? 1 : -1);
                EXPECT_NEAR(run.concrete(1, m, end, kN), -p * t.cos, 1e-4 * p);
                EXPECT_NEAR(run.concrete(1, m, end, kShear), p * t.sin, 1e-4 * p);
                EXPECT_NEAR(run.concrete(1, m, end, kMx), -p * t.cos * t.e, 1e-4 * p);
                for (Force c : {kN, kShear, kMx})
                    EXPECT_NEAR(run.reported(1, m, end, c), 0.0, 1e-4 * p) << "no secondary force " << c;
            }
        }
        const double v = deflection(pts);
        EXPECT_NEAR(run.tables(1).nodes.at(run.layout.node_at(0, 5))[3], v, 0.005 * std::fabs(v));
    }
    // The mirror at the mirrored places: member m end d is member 11 - m end 1 - d, node k node 10 - k.
    for (int m = 1; m <= 10; ++m) {
        for (int end = 0; end < 2; ++end) {
            SCOPED_TRACE("member " + std::to_string(m) + " end " + std::to_string(end));
            EXPECT_NEAR(a.concrete(1, m, end, kN), b.concrete(1, 11 - m, 1 - end, kN), 1e-5 * p);
            EXPECT_NEAR(a.concrete(1, m, end, kShear), -b.concrete(1, 11 - m, 1 - end, kShear), 1e-5 * p);
            EXPECT_NEAR(a.concrete(1, m, end, kMx), b.concrete(1, 11 - m, 1 - end, kMx), 1e-5 * p);
        }
    }
    const ReportTables ta = a.tables(1), tb = b.tables(1);
    const double scale = std::fabs(ta.nodes.at(a.layout.node_at(0, 5))[3]);
    for (int k = 0; k <= 10; ++k)
        EXPECT_NEAR(ta.nodes.at(a.layout.node_at(0, k))[3], tb.nodes.at(b.layout.node_at(0, 10 - k))[3], 1e-4 * scale)
            << "deflection of node " << k + 1;
}

// ---- a girder curved in plan -----------------------------------------------------------------

// The one-cell box of the first data template (right half, Y up from the bottom centre): deck
// 12 m wide with cantilevers, 1.8 m deep, webs 0.45 m with fillets.
const std::vector<double> kBoxOutline = {3.00, 0.00, 3.25, 1.40, 4.20, 1.55, 6.00, 1.62,
                                         6.00, 1.80, 0.00, 1.80, 0.00, 1.55, 2.30, 1.55,
                                         2.79, 1.35, 2.63, 0.45, 2.33, 0.25, 0.00, 0.25};
constexpr double kBoxDepth = 1.8;

// Area, centroid height (from the bottom) and second moment about the vertical axis of the box by
// the shoelace formula over the outer half outline (point 1 (0, 0) and points 2..7) less the
// cell's half outline (points 8..13).
struct Box {
    double a = 0, yc = 0, iy = 0;
};
Box box_section() {
    auto half = [](std::vector<std::array<double, 2>> p) {
        double a = 0, s = 0, i = 0;
        for (std::size_t k = 0; k < p.size(); ++k) {
            const auto& u = p[k];
            const auto& v = p[(k + 1) % p.size()];
            const double c = u[0] * v[1] - v[0] * u[1];
            a += c / 2;
            s += c * (u[1] + v[1]) / 6;
            i += c * (u[0] * u[0] + u[0] * v[0] + v[0] * v[0]) / 12;
        }
        return std::array<double, 3>{std::fabs(a), std::fabs(s), std::fabs(i)};
    };
    std::vector<std::array<double, 2>> outer = {{0.0, 0.0}}, cell;
    for (std::size_t k = 0; k < 12; k += 2) outer.push_back({kBoxOutline[k], kBoxOutline[k + 1]});
    for (std::size_t k = 12; k < 24; k += 2) cell.push_back({kBoxOutline[k], kBoxOutline[k + 1]});
    const auto o = half(outer), c = half(cell);
    return {2 * (o[0] - c[0]), (o[1] - c[1]) / (o[0] - c[0]), 2 * (o[2] - c[2])};
}

// A weightless 30 m cantilever of the box, circular in plan with radius R, fixed at Z = 0 with
// every term held.
BeamCase curved_box_cantilever(double radius) {
    BeamCase b;
    b.cantilever = true;
    b.unit_weight = 0.0;
    b.radius = radius;
    b.ncell = 1;
    b.outline = kBoxOutline;
    b.depth = kBoxDepth;
    return b;
}

enum Component { kAxial = 0, kQx = 1, kMy = 2, kQy = 3, kMxc = 4, kTorsion = 5, kDistortion = 6 };

// A weightless 30 m cantilever of the box, circular in plan with radius R, fixed at Z = 0 (every
// term held), with a tendon of 100 strands at the centroid level, `z` to the side of the axis,
// straight in elevation over the whole length, jacked to 1395 MPa without friction: P = 19530 kN.
// The tendon pulls on the girder radially with P / R per metre and at the free end with P along
// the tangent. The girder carries N = -P everywhere, the lateral moment P z and nothing else:
// no vertical bending, no torsion, no shear. With z = 0 every fibre shortens by eps = P / (E A)
// (no moment about the centroid): the sections stay radial and the arc shortens along its own
// circle. In the curved bar's strains (eps - y kappa)/(1 - y/R) to first order in y/R, the
// plan moment M = E Iy kappa - N Iy/(A R) = 0 gives kappa = -eps/R, the mean strain
// -eps (1 + i^2/R^2), i^2 = Iy/A, and u'' + u/R^2 = eps i^2/R^3 with u = u' = 0 at the fixed end:
// the free end moves back along its tangent by eps L (to 1 + i^2/R^2) and towards the centre by
// eps (i^2/R) (1 - cos(L/R)), a few thousandths of what a copy scaled about the fixed end would
// give (eps R (1 - cos(L/R))).
TEST(PrestressMechanics, TendonInAGirderCurvedInPlan) {
    const Box box = box_section();
    ASSERT_GT(box.a, 5.0);
    ASSERT_LT(box.a, 9.0);
    const double p = 100 * kStrand * kSigmaK;
    struct Case {
        double radius, z;
        bool friction = false;  // mu = 0.25, k = 0.0015 /m, jacked at Z = 0
    };
    for (const Case c : {Case{100.0, 0.0}, Case{60.0, 0.0}, Case{150.0, 0.0}, Case{100.0, 2.5},
                         Case{100.0, -2.5}, Case{100.0, 2.5, true}}) {
        SCOPED_TRACE("R = " + std::to_string(c.radius) + ", z = " + std::to_string(c.z) +
                     (c.friction ? ", friction" : ""));
        BeamCase b = curved_box_cantilever(c.radius);
        // The data's tendon Y runs downwards from the top: the centroid lies kBoxDepth - yc down.
        const double level = kBoxDepth - box.yc;
        // From end to end of the girder: the tendon lies over the deck's Z, on the radius R - z.
        b.tendons.push_back({{{0.0, level, 0.0}, {kL, level, 0.0}}, {0.0, 0.0, 1.0, 0.0, c.z}, 100});
        if (c.friction) {
            b.tendon_material[5] = 0.25;
            b.tendon_material[6] = 0.0015;
        }
        BeamRun run(b);
        ASSERT_TRUE(ran(run));
        for (int e = 1; e <= 10; ++e) {
            for (int end = 0; end < 2; ++end) {
                SCOPED_TRACE("member " + std::to_string(e) + " end " + std::to_string(end));
                const auto& f = run.figures.at(0).without_prestress.at(static_cast<std::size_t>(e - 1));
                const auto& all = run.figures.at(0).with_prestress.at(static_cast<std::size_t>(e - 1));
                auto at = [&](Component k) {
                    return static_cast<double>(f[static_cast<std::size_t>(7 * end + k)]);
                };
                // The tendon's force at the end: the tendon's own forces are the reported less the
                // concrete's. Friction by the loss rule: the angle s/R of the axis, the tendon's own
                // length s (1 - z/R) along its line.
                const double tendon = all[static_cast<std::size_t>(7 * end)] - at(kAxial);
                const double s = 3.0 * (e - 1 + end);
                const double want =
                    c.friction ? p * std::exp(-(0.25 / c.radius + 0.0015 * (1 - c.z / c.radius)) * s) : p;
                EXPECT_NEAR(tendon, want, 0.01 * p);
                // The concrete carries the tendon's pull at the section and nothing else.
                EXPECT_NEAR(at(kAxial), -tendon, 0.01 * p);
                EXPECT_NEAR(std::fabs(at(kMy)), tendon * std::fabs(c.z), 0.01 * p);
                for (Component k : {kQx, kQy}) EXPECT_NEAR(at(k), 0.0, 0.01 * p) << "shear " << k;
                for (Component k : {kMxc, kTorsion, kDistortion})
                    EXPECT_NEAR(at(k), 0.0, 0.01 * p) << "moment " << k;
                // The reported forces (with the tendon's own) hold no secondary force.
                for (Component k : {kAxial, kMy, kMxc})
                    EXPECT_NEAR(all[static_cast<std::size_t>(7 * end + k)], 0.0, 1e-3 * p)
                        << "reported " << k;
            }
        }
        // The tendon and the girder are in equilibrium by themselves: no reaction at the fixed end.
        const ReportTables t = run.tables(1);
        ASSERT_EQ(t.supports.size(), 1u);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(t.supports.at(1)[k], 0.0, 1.0) << "reaction " << k;
        if (c.z != 0.0) continue;
        // The free end along and across its tangent (w and u of the report).
        const double eps = p / (kBeamModulus * box.a), theta = kL / c.radius;
        const std::vector<double>& tip = t.nodes.at(run.layout.node_at(0, 10));
        ASSERT_EQ(tip.size(), 9u);
        const double scaled = eps * c.radius * (1 - std::cos(theta));
        const double across = eps * box.iy / box.a / c.radius * (1 - std::cos(theta));
        EXPECT_NEAR(std::fabs(tip[1]), across, 0.02 * across + 1e-3 * scaled) << "u, across";
        EXPECT_NEAR(std::fabs(tip[0]), eps * kL, 0.005 * eps * kL) << "w, along";
    }
}


// The end forces of the curved box cantilever of TendonInAGirderCurvedInPlan (no tendon, no
// weight) under a load at its free end, against statics about the centroid: at a member end an
// angle phi = (L - Z)/R back from the tip, the tip lies R sin(phi) ahead along the tangent and
// R (1 - cos(phi)) to the side.
//   vertical load V: Qy = V, bending moment Mx = V R sin(phi), torsion V R (1 - cos(phi)),
//     N = Qx = My = 0;
//   radial load H (an element load: at the shear centre): N = H sin(phi), Qx = H cos(phi), lateral
//     moment My = H R sin(phi), Qy = 0, no torsion. (H acts Y10 - Y0 from the centroid, so the
//     reported Mx is (Y10 - Y0) H sin(phi) = (Y10 - Y0) My / R; not compared here, Y10 being
//     varl-in's; CurvedMember.CantileverTipMovementsMatchCastiglianoOnTheArc checks the bending.)
TEST(PrestressMechanics, CurvedBoxCantileverUnderATipLoad) {
    const double load = 1000.0;
    struct Case {
        double radius;
        int type;  // element load type: 7 a concentrated Qy, 3 a concentrated Qx
    };
    for (const Case c : {Case{60.0, 7}, Case{150.0, 7}, Case{100.0, 3}}) {
        SCOPED_TRACE("R = " + std::to_string(c.radius) + ", load type " + std::to_string(c.type));
        BeamCase b = curved_box_cantilever(c.radius);
        b.last_stage_loads = {
            {10.0, static_cast<double>(c.type), c.type == 7 ? -load : load, 3.0}};  // at member 10's end J
        BeamRun run(b);
        ASSERT_TRUE(ran(run));
        for (int e = 1; e <= 10; ++e) {
            for (int end = 0; end < 2; ++end) {
                if (e == 10 && end == 1) continue;  // the loaded end itself
                SCOPED_TRACE("member " + std::to_string(e) + " end " + std::to_string(end));
                const double phi = (kL - 3.0 * (e - 1 + end)) / c.radius;
                const double ahead = c.radius * std::sin(phi), aside = c.radius * (1 - std::cos(phi));
                const auto& f = run.figures.at(0).with_prestress.at(static_cast<std::size_t>(e - 1));
                auto at = [&](Component k) {
                    return std::fabs(static_cast<double>(f[static_cast<std::size_t>(7 * end + k)]));
                };
                auto expect = [&](Component k, double want) {
                    EXPECT_NEAR(at(k), want, 0.01 * want + 1e-3 * load) << k;
                };
                if (c.type == 7) {
                    for (const auto& [k, want] : {std::pair{kQy, load},
                                                  {kMxc, load * ahead},
                                                  {kTorsion, load * aside},
                                                  {kAxial, 0.0},
                                                  {kQx, 0.0},
                                                  {kMy, 0.0}})
                        expect(k, want);
                } else {
                    for (const auto& [k, want] : {std::pair{kAxial, load * ahead / c.radius},
                                                  {kQx, load * std::cos(phi)},
                                                  {kMy, load * ahead},
                                                  {kQy, 0.0},
                                                  {kTorsion, 0.0}})
                        expect(k, want);
                }
            }
        }
    }
}


// The plan of a girder axis from its first node (heading 0 along Z) through members of length
// `len` and plan radius R each (1E20 straight): the heading theta (rad, d theta / ds = 1/R) and
// the point (x, z) = int (sin theta, cos theta) ds at every node. An arc of radius R from theta0
// to theta1 = theta0 + len/R moves x by R (cos theta0 - cos theta1) and z by R (sin theta1 -
// sin theta0).
struct PlanNode {
    double theta = 0, x = 0, z = 0;
};
std::vector<PlanNode> plan_nodes(const std::vector<double>& radii, double len) {
    std::vector<PlanNode> out(1);
    for (const double R : radii) {
        PlanNode a = out.back(), b;
        if (std::fabs(R) > 1e10) {
            b = {a.theta, a.x + len * std::sin(a.theta), a.z + len * std::cos(a.theta)};
        } else {
            b.theta = a.theta + len / R;
            b.x = a.x + R * (std::cos(a.theta) - std::cos(b.theta));
            b.z = a.z + R * (std::sin(b.theta) - std::sin(a.theta));
        }
        out.push_back(b);
    }
    return out;
}

// A statically determinate cantilever whose members are of other plan radii on either side of a
// node balances there as a beam does: the box cantilever of TendonInAGirderCurvedInPlan (30 m of
// ten 3 m members, fixed at Z = 0) with five members of one radius then five of another: straight
// then R 100 m, R 100 then straight, the compound R 100 then R 300, the reverse R 100 then
// R -100 (its tip member runs along Z again). Loaded at the tip, by statics of the plan (the tip
// at p_T with heading theta_T, a cut at p_c with heading theta_c):
//   a force H across the tip member (element load type 3 at member 10's end J): at every cut
//     N = H sin(theta_c - theta_T), Qx = H cos(theta_c - theta_T), My = H (p_T - p_c) x n_T; the
//     root reaction Rx = H cos(theta_T), Rz = H sin(theta_T), Rmy the moment of H about the root;
//   a moment M about the vertical (type 5 at the same end): My = M at every cut, N = Qx = 0, and
//     the root takes Rmy = M alone.
// Magnitudes are compared (the plan's sense is checked by the mirror tests). A node where the
// radius changes used to pass N + My/R from the curved member to the other one (a 100 kN tip force
// on straight then R 100 left the root 98.880 kN across and no force along, where statics gives
// 98.877 and 14.944; the tip moment put M/R = 10 kN along the root).
TEST(PrestressMechanics, CantileverOfTwoRadiiBalancesAtTheirNode) {
    constexpr double kForce = 100.0, kMoment = 1000.0, kMember = 3.0;
    struct Case {
        double first, second;  // the plan radii of members 1-5 and 6-10
    };
    for (const Case c : {Case{1.0e20, 100.0}, Case{100.0, 1.0e20}, Case{100.0, 300.0}, Case{100.0, -100.0}}) {
        for (const int type : {3, 5}) {
            SCOPED_TRACE("R " + std::to_string(c.first) + " then " + std::to_string(c.second) +
                         (type == 3 ? ", force across the tip" : ", moment about the vertical at the tip"));
            BeamCase b = curved_box_cantilever(c.first);
            b.radius_stretches = {{5, c.first}, {10, c.second}};
            const double load = type == 3 ? kForce : kMoment;
            b.last_stage_loads = {{10.0, static_cast<double>(type), load, kMember}};
            BeamRun run(b);
            ASSERT_TRUE(ran(run));
            std::vector<double> radii(5, c.first);
            radii.resize(10, c.second);
            const std::vector<PlanNode> plan = plan_nodes(radii, kMember);
            const PlanNode& tip = plan.back();
            // The tip force's direction (across the tip member) and its moment about a point.
            const double nx = std::cos(tip.theta), nz = -std::sin(tip.theta);
            auto moment_about = [&](const PlanNode& p) { return (tip.x - p.x) * nz - (tip.z - p.z) * nx; };
            double worst = 0;
            for (int e = 1; e <= 10; ++e) {
                for (int end = 0; end < 2; ++end) {
                    if (e == 10 && end == 1) continue;  // the loaded end itself
                    SCOPED_TRACE("member " + std::to_string(e) + " end " + std::to_string(end));
                    const PlanNode& cut = plan[static_cast<std::size_t>(e - 1 + end)];
                    const auto& f = run.figures.at(0).with_prestress.at(static_cast<std::size_t>(e - 1));
                    auto at = [&](Component k) { return std::fabs(static_cast<double>(f[static_cast<std::size_t>(7 * end + k)])); };
                    const double d = cut.theta - tip.theta;
                    const std::pair<Component, double> want[3] = {
                        {kAxial, type == 3 ? kForce * std::fabs(std::sin(d)) : 0.0},
                        {kQx, type == 3 ? kForce * std::fabs(std::cos(d)) : 0.0},
                        {kMy, type == 3 ? kForce * std::fabs(moment_about(cut)) : kMoment}};
                    for (const auto& [k, v] : want) {
                        EXPECT_NEAR(at(k), v, 2e-3 * v + 1e-3 * kForce) << "component " << k;
                        worst = std::max(worst, std::fabs(at(k) - v));
                    }
                }
            }
            const ReportTables t = run.tables(1);
            ASSERT_EQ(t.supports.size(), 1u);
            const std::vector<double>& r = t.supports.at(1);
            const double want[3] = {type == 3 ? kForce * std::fabs(std::cos(tip.theta)) : 0.0,
                                    type == 3 ? kForce * std::fabs(std::sin(tip.theta)) : 0.0,
                                    type == 3 ? kForce * std::fabs(moment_about(plan.front())) : kMoment};
            const std::size_t column[3] = {0, 2, 4};  // Rx, Rz, Rmy
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(std::fabs(r[column[k]]), want[k], 2e-3 * want[k] + 0.01) << "reaction " << column[k];
                worst = std::max(worst, std::fabs(std::fabs(r[column[k]]) - want[k]));
            }
            std::printf("R %+.0e then %+.0e, %s: root Rx %.3f Rz %.3f Rmy %.2f (statics %.3f %.3f %.2f), "
                        "largest difference %.4f\n",
                        c.first, c.second, type == 3 ? "tip force" : "tip moment", r[0], r[2], r[4], want[0], want[1],
                        want[2], worst);
        }
    }
}

// Two 40 m spans curved in plan (R = 60 and 100 m), fork bearings at the three supports holding
// the girder radially (and against twist; along the axis at the first only), one tendon of 172
// strands at the centroid over both spans, straight in elevation, jacked without friction to
// P = 33 592 kN. Every fibre of the girder shortens alike (N = -P, no moment about the
// centroid), so the arc shortens along its own circle (see TendonInAGirderCurvedInPlan): no
// support holds that movement, and the tendon leaves no plan moment and no bearing force. The
// scale of the fault this guards against is the lateral moment P Iy/(A R) of the axial strain's
// coupling with the plan curvature (a member counting it twice gave about twice that over the
// pier and bearing forces of its order over the span).
TEST(PrestressMechanics, CentroidTendonOnTwoCurvedSpansLeavesNoPlanMomentOrBearingForce) {
    // A rectangular box 4.0 x 2.5 m (webs 0.4 m, slabs 0.25 m; the one-cell form's twelve points,
    // some of them on the straight webs) and the box with cantilevers.
    const std::vector<double> rect = {2.0, 0.0,  2.0, 1.0, 2.0, 2.0, 2.0, 2.4,  2.0, 2.5,  0.0, 2.5,
                                      0.0, 2.25, 1.6, 2.25, 1.6, 2.0, 1.6, 1.0, 1.6, 0.25, 0.0, 0.25};
    struct Case {
        bool cantilevers;
        double radius;
    };
    for (const Case c : {Case{false, 100.0}, Case{false, 60.0}, Case{true, 100.0}, Case{true, 60.0}}) {
        SCOPED_TRACE(std::string(c.cantilevers ? "box with cantilevers" : "rectangular box") +
                     ", R = " + std::to_string(c.radius));
        BeamCase b;
        b.spans = 2;
        b.span = 40.0;
        b.per_span = 10;
        b.unit_weight = 0.0;
        b.radius = c.radius;
        b.ncell = 1;
        b.outline = c.cantilevers ? kBoxOutline : rect;
        b.depth = c.cantilevers ? kBoxDepth : 2.5;
        // Area, centroid and Iy of the rectangular box by hand; of the other by the shoelace sums.
        Box box = box_section();
        if (!c.cantilevers) {
            box.a = 4.0 * 2.5 - 3.2 * 2.0;
            box.yc = 1.25;
            box.iy = (2.5 * 4.0 * 4.0 * 4.0 - 2.0 * 3.2 * 3.2 * 3.2) / 12;
        }
        const double level = b.depth - box.yc;
        b.tendons.push_back({{{0.0, level, 0.0}, {80.0, level, 0.0}}, {0.0, 0.0, 1.0, 0.0, 0.0}, 172});
        BeamRun run(b);
        ASSERT_TRUE(ran(run));
        const double P = 172 * kStrand * kSigmaK;
        const double scale = P * box.iy / (box.a * c.radius);
        const ReportTables t = run.tables(1);
        const std::vector<double>& pier = t.elements.at(10);
        ASSERT_EQ(pier.size(), 18u);
        std::printf("plan moment over the pier %.2f kNm (scale %.1f)\n", pier[9 + 2], scale);
        EXPECT_NEAR(pier[9 + 2], 0.0, 0.01 * scale) << "plan moment over the pier";
        ASSERT_EQ(t.supports.size(), 3u);
        for (const auto& [k, r] : t.supports) {
            std::printf("support %d: horizontal %.3f %.3f kN\n", k, r[0], r[2]);
            EXPECT_NEAR(std::hypot(r[0], r[2]), 0.0, 0.01 * scale / b.span) << "bearing " << k;
        }
    }
}


// The torsion of a tendon off the axis, by statics. A weightless 30 m cantilever of the 1.0 x 1.6 m
// rectangle (fixed at Z = 0), straight or curved in plan at R = +-100 m, with one tendon of 10
// strands at X across the axis, jacked to 1395 MPa without friction (P = 1953 kN): from 0.5 m above
// the centroid at Z = 0 straight down to 0.5 m below it at Z = 15, then level to the free end.
// The concrete and the tendon beyond a section carry no load together, so the concrete's section
// force is the tendon's force at the cut, reversed: P along the tendon, which runs parallel to the
// section's tangent in plan (on the radius R - X, the centre of the arc on the side of +X for
// R > 0), at X across and e below the axis. Its only torque about the tangent is that of its
// vertical part V = P sin(theta) at X, tan(theta) = 1 / (15 (R - X) / R) (the tendon's own length
// over 15 m of deck), up to Z = 15, and none beyond. The torque's sense is that of the second dead
// load q2 at ex2 = X on the straight cantilever, whose torque at Z is s X q2 (L - Z) with the sign s
// of the program's torque: the tendon, pulling the concrete ahead of the cut up, gives -s V X.
// Within 0.5 %, straight and curved.
TEST(PrestressMechanics, TendonOffTheAxisTwistsTheGirderByItsVerticalForceAndLever) {
    auto cantilever = [](double radius) {
        BeamCase b;
        b.cantilever = true;
        b.unit_weight = 0.0;
        b.radius = radius;
        return b;
    };
    const double q2 = 10.0, x_q2 = 0.4;
    BeamCase dead = cantilever(1.0e20);
    dead.q2 = q2;
    dead.ex2 = x_q2;
    BeamRun reference(dead);
    ASSERT_TRUE(ran(reference));
    // The sign of the torque of a downward load on the side of +X, from member 1's end I.
    const double t_q2 = reference.concrete(1, 1, 0, static_cast<Force>(kTorsion));
    ASSERT_GT(std::fabs(t_q2), 0.5 * x_q2 * q2 * kL);
    EXPECT_NEAR(std::fabs(t_q2), x_q2 * q2 * kL, 0.005 * x_q2 * q2 * kL);
    const double s = t_q2 > 0 ? 1.0 : -1.0;

    const double p = 10 * kStrand * kSigmaK;
    struct Case {
        double radius, x;
    };
    std::map<std::pair<double, double>, std::vector<double>> torques;
    for (const Case c : {Case{1.0e20, 0.4}, Case{1.0e20, -0.4}, Case{100.0, 0.4}, Case{100.0, -0.4},
                         Case{-100.0, -0.4}, Case{-100.0, 0.4}}) {
        SCOPED_TRACE("R " + std::to_string(c.radius) + " X " + std::to_string(c.x));
        BeamCase b = cantilever(c.radius);
        b.tendons.push_back({{{0.0, kBeamCentroid - 0.5, 0.0}, {15.0, kBeamCentroid + 0.5, 0.0},
                              {kL, kBeamCentroid + 0.5, 0.0}},
                             {0.0, 0.0, 1.0, 0.0, c.x},
                             10});
        BeamRun run(b);
        ASSERT_TRUE(ran(run));
        // The tendon's own length over the 15 m of deck: 15 (R - X) / R.
        const double run_length = 15.0 * (1.0 - c.x / c.radius);
        const double v = p / std::sqrt(1.0 + run_length * run_length);
        const double want = -s * v * c.x;
        std::vector<double>& got = torques[{c.radius, c.x}];
        for (int e = 1; e <= 10; ++e) {
            const double z = 3.0 * (e - 1);  // member e's end I
            const double t = run.concrete(1, e, 0, static_cast<Force>(kTorsion));
            got.push_back(t);
            if (z == 15.0) continue;  // the kink itself
            EXPECT_NEAR(t, z < 15.0 ? want : 0.0, 0.005 * std::fabs(want))
                << "member " << e << " end I, Z " << z;
        }
        std::printf("R %+.0e X %+.1f: torque at Z = 0 %.2f, at Z = 12 %.2f (statics %.2f)\n", c.radius, c.x,
                    got[0], got[4], want);
    }
    // Mirrored in plan (R and X of the other sign) the torques are opposite.
    for (const Case c : {Case{100.0, 0.4}, Case{100.0, -0.4}, Case{1.0e20, 0.4}}) {
        const std::vector<double>& a = torques.at({c.radius, c.x});
        const std::vector<double>& m = torques.at({c.radius > 1e10 ? c.radius : -c.radius, -c.x});
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(m[k], -a[k], 0.05) << "member " << k + 1;
    }
}

}  // namespace
}  // namespace varl::test

namespace varl::test {
namespace {

// The same cantilever curved in plan at R = +-100 m in members of 6, 3, 1.5 and 1 m, one tendon of
// 10 strands without friction (P = 1953 kN), and the torque at every member end against the statics
// of the cut (see TendonOffTheAxisTwistsTheGirderByItsVerticalForceAndLever: the concrete carries
// -s V X, V = P sin(theta) the tendon's vertical force at the cut, theta its inclination on its own
// line of radius R - X):
//   a tendon at X = +-0.4 m falling 1 m over the whole 30 m: tan(theta) = 1 / (30 (R - X) / R), the
//     same torque at every section (26.13 kN m on the inner line, 25.92 on the outer);
//   a tendon on the axis (X = 0) falling 1 m over 15 m and then level: no torque anywhere, however
//     far the kink lies from the members' ends.
// Within 0.5 % of the torque V 0.4 of that tendon 0.4 m off the axis.
TEST(PrestressMechanics, TendonTorqueOnACurvedCantileverIsTheStaticsOfTheCutOnEveryMesh) {
    auto cantilever = [](double radius, int members) {
        BeamCase b;
        b.cantilever = true;
        b.unit_weight = 0.0;
        b.radius = radius;
        b.per_span = members;
        return b;
    };
    BeamCase dead = cantilever(1.0e20, 10);
    dead.q2 = 10.0;
    dead.ex2 = 0.4;
    BeamRun reference(dead);
    ASSERT_TRUE(ran(reference));
    const double s = reference.concrete(1, 1, 0, static_cast<Force>(kTorsion)) > 0 ? 1.0 : -1.0;

    const double p = 10 * kStrand * kSigmaK;
    struct Case {
        double radius, x, fall_over;  // the tendon falls 1 m over its first fall_over m of deck
    };
    for (const int members : {5, 10, 20, 30}) {
        for (const Case c : {Case{100.0, 0.4, kL}, Case{100.0, -0.4, kL}, Case{-100.0, 0.4, kL},
                             Case{-100.0, -0.4, kL}, Case{100.0, 0.0, 15.0}, Case{-100.0, 0.0, 15.0}}) {
            SCOPED_TRACE(std::to_string(members) + " members, R " + std::to_string(c.radius) + " X " +
                         std::to_string(c.x) + ", falling over " + std::to_string(c.fall_over) + " m");
            BeamCase b = cantilever(c.radius, members);
            std::vector<std::array<double, 3>> points = {{0.0, kBeamCentroid - 0.5, 0.0},
                                                         {c.fall_over, kBeamCentroid + 0.5, 0.0}};
            if (c.fall_over < kL) points.push_back({kL, kBeamCentroid + 0.5, 0.0});
            b.tendons.push_back({points, {0.0, 0.0, 1.0, 0.0, c.x}, 10});
            BeamRun run(b);
            ASSERT_TRUE(ran(run));
            const double own = c.fall_over * (1.0 - c.x / c.radius);
            const double v = p / std::sqrt(1.0 + own * own);
            const double want = -s * v * c.x;
            const double scale = v * 0.4;
            for (int e = 1; e <= members; ++e) {
                const double z = kL * (e - 1) / members;
                if (c.fall_over < kL && std::fabs(z - c.fall_over) < 1e-9) continue;  // the kink itself
                const double t = run.concrete(1, e, 0, static_cast<Force>(kTorsion));
                EXPECT_NEAR(t, z < c.fall_over ? want : 0.0, 0.005 * scale) << "member " << e << " end I, Z " << z;
            }
            std::printf("%2d members, R %+.0f X %+.1f over %2.0f m: torque at Z = 0 %.3f (statics %.3f)\n", members,
                        c.radius, c.x, c.fall_over, run.concrete(1, 1, 0, static_cast<Force>(kTorsion)), want);
        }
    }
}

}  // namespace
}  // namespace varl::test

namespace varl::test {
namespace {

// Creep and shrinkage of a statically determinate structure change no force: its concrete creeps
// and shrinks freely. The box cantilever (curved_box_cantilever, 30 m, fixed at Z = 0), straight
// or curved in plan at R = +-60, +-100 and 400 m, in 5 or 10 members, through stage 1 (days 0 to
// 30) and stage 2 (to day 1000) with CEB-FIP shrinkage (RH 0.55):
//   weightless, with shrinkage alone: no section force at any member end after either stage
//     (within 0.05 kN, kN m);
//   under its own weight (26 kN/m3) from stage 1, with creep too: at every member end every
//     section force of stage 2 equals that of stage 1, the statics of the self weight: N, Qx, My,
//     Qy, Mx, Mz and the distortion moment Md within 0.05 kN, kN m and 1E-4 of the force, the
//     bimoments B1 and B2 (the dead-load table of the stage report) within 0.05 kN m2 and 1E-4
//     of the largest bimoment of the girder. The distortion and the warping of the box are
//     hyperstatic within the girder (the frame of the section is the distortion's elastic
//     foundation, the fixed end holds the warping): only a creep of the same factor in all their
//     strains, the frame's too, is free. The fixed end is a support of springs of 1.0E12, the
//     stiffest the data take (a larger value is taken as 1.0E12): under the root's bimoments and
//     distortion moment it gives about 1E-8, the members strain with that give and creep with it,
//     and the springs, which do not creep, hold back c times the force it takes: at R 60 the root's
//     B1 changes by 0.85 kN m2 of 10,235 (8.3E-5, the same share at every radius and mesh), ten
//     times that on springs of 1.0E11 and a hundred times on 1.0E10. That share is what the 1E-4
//     leaves room for.
TEST(PrestressMechanics, CreepAndShrinkageOfADeterminateCurvedBoxChangeNoForce) {
    struct Case {
        double radius;
        int members;
        bool creep;
    };
    for (const Case c : {Case{60.0, 5, false}, Case{-60.0, 10, false}, Case{60.0, 10, true}, Case{-60.0, 5, true},
                         Case{100.0, 5, false}, Case{100.0, 10, false}, Case{-100.0, 5, false},
                         Case{400.0, 5, false}, Case{1.0e20, 5, false}, Case{100.0, 5, true},
                         Case{100.0, 10, true}, Case{-100.0, 10, true}, Case{400.0, 5, true},
                         Case{400.0, 10, true}, Case{1.0e20, 5, true}, Case{1.0e20, 10, true}}) {
        SCOPED_TRACE("R " + std::to_string(c.radius) + ", " + std::to_string(c.members) + " members" +
                     (c.creep ? ", self weight, creep and shrinkage" : ", shrinkage"));
        BeamCase b = curved_box_cantilever(c.radius);
        b.per_span = c.members;
        b.unit_weight = c.creep ? 26.0 : 0.0;
        b.stages = 2;
        b.last_stage_end = 1000.0;
        b.ifcreep = c.creep ? 5 : 0;
        b.ifshrink = 1;
        b.humidity = 0.55;
        BeamRun run(b);
        ASSERT_TRUE(ran(run));
        double worst = 0;
        for (int e = 1; e <= c.members; ++e) {
            for (int end = 0; end < 2; ++end) {
                for (Component k : {kAxial, kQx, kMy, kQy, kMxc, kTorsion, kDistortion}) {
                    const double before = c.creep ? run.concrete(1, e, end, static_cast<Force>(k)) : 0.0;
                    for (int stage : {1, 2}) {
                        const double got = run.concrete(stage, e, end, static_cast<Force>(k));
                        EXPECT_NEAR(got, before, 0.05 + 1e-4 * std::fabs(before))
                            << "stage " << stage << " member " << e << " end " << end << " component " << k;
                        worst = std::max(worst, std::fabs(got - before));
                    }
                }
            }
        }
        if (c.creep) {
            // The report's nine values of an end: N, Qx, My, Qy, Mx, B1, Md, B2, Mz.
            const ReportTables t1 = run.tables(1), t2 = run.tables(2);
            ASSERT_EQ(t1.elements.size(), static_cast<std::size_t>(c.members));
            double largest = 0;
            for (const auto& [e, v] : t1.elements)
                for (std::size_t k : {5, 7, 14, 16}) largest = std::max(largest, std::fabs(v.at(k)));
            for (const auto& [e, v] : t1.elements)
                for (std::size_t k : {5, 7, 14, 16}) {
                    const double got = t2.elements.at(e).at(k);
                    EXPECT_NEAR(got, v[k], 0.05 + 1e-4 * largest) << "bimoment, member " << e << " value " << k;
                    worst = std::max(worst, std::fabs(got - v[k]));
                }
        }
        std::printf("R %+.0e, %2d members%s: largest change %.4f\n", c.radius, c.members,
                    c.creep ? ", self weight and creep" : ", shrinkage", worst);
    }
}

// A structure of one concrete, built at once and loaded at one age, creeps without any change of
// its forces, however hyperstatic: every strain grows by the same factor, a deformation the
// supports allow because the elastic one was. Two continuous 30 m spans of the box on three
// bearings (every node's torsion, warping and distortion free but at the bearings), straight or
// curved in plan at R = 400 m, in 5 or 10 members a span, under their own weight and a
// second-phase load of 40 kN/m at 1.5 m off the axis from day 0 (it twists and distorts the
// box), creep (CEB-FIP, RH 0.55) from stage 1 (days 0 to 30) to stage 2 (to day 1000): at every
// member end every section force of stage 2 equals that of stage 1, N, Qx, My, Qy, Mx, Mz and Md
// each within 0.1 kN, kN m and a share of the largest of that component along the girder. The
// beam's strains creep by the mean force of each member, a constant curvature where the moment is
// parabolic: the share is 0.6 / m^2 for m members a span (2.4 % and 0.6 %), and on the curved
// girder the plan curvature passes that to the torque and the distortion. The straight girder's
// torque and distortion creep by their own field: within 1E-4.
TEST(PrestressMechanics, CreepOfAContinuousBoxOfOneAgeChangesNoForce) {
    for (const double radius : {1.0e20, 400.0}) {
        for (const int members : {5, 10}) {
            SCOPED_TRACE("R " + std::to_string(radius) + ", " + std::to_string(members) + " members a span");
            BeamCase b = curved_box_cantilever(radius);
            b.cantilever = false;
            b.spans = 2;
            b.per_span = members;
            b.unit_weight = 26.0;
            b.q2 = 40.0;
            b.ex2 = 1.5;
            b.date2 = 0.0;
            b.stages = 2;
            b.last_stage_end = 1000.0;
            b.ifcreep = 5;
            b.humidity = 0.55;
            BeamRun run(b);
            ASSERT_TRUE(ran(run));
            const int n = 2 * members;
            double worst[7] = {};
            for (Component k : {kAxial, kQx, kMy, kQy, kMxc, kTorsion, kDistortion}) {
                double largest = 0;
                for (int e = 1; e <= n; ++e)
                    for (int end = 0; end < 2; ++end)
                        largest = std::max(largest, std::fabs(run.concrete(1, e, end, static_cast<Force>(k))));
                const bool own_field = radius > 1e10 && (k == kTorsion || k == kDistortion);
                const double share = own_field ? 1e-4 : 0.6 / (members * members);
                for (int e = 1; e <= n; ++e)
                    for (int end = 0; end < 2; ++end) {
                        const double before = run.concrete(1, e, end, static_cast<Force>(k));
                        const double got = run.concrete(2, e, end, static_cast<Force>(k));
                        EXPECT_NEAR(got, before, 0.1 + share * largest)
                            << "member " << e << " end " << end << " component " << k;
                        worst[k] = std::max(worst[k], std::fabs(got - before) / std::max(largest, 1.0));
                    }
            }
            std::printf("R %+.0e, %2d members a span: largest change / largest force N %.1e Qx %.1e My %.1e "
                        "Qy %.1e Mx %.1e Mz %.1e Md %.1e\n",
                        radius, members, worst[0], worst[1], worst[2], worst[3], worst[4], worst[5], worst[6]);
        }
    }
}

}  // namespace
}  // namespace varl::test

namespace varl::test {
namespace {

// A free temperature strain of a statically determinate structure strains it without stress: the
// box cantilever (curved_box_cantilever, 30 m, held in every term at Z = 0), straight or curved in
// plan at R = +-60, +-100 and 400 m, in 5 or 10 members, heated uniformly by 20 deg C (dt1): in the
// temperature case of the report every section force at every member end (N, Qx, My, Qy, Mx, B1,
// Md, B2, Mz) and every reaction is 0 by statics. Within 1E-5 of the restrained axial force
// E alpha dT A (about 50,000 kN here): what the printed figures resolve.
TEST(PrestressMechanics, TemperatureOfADeterminateCurvedBoxLeavesNoForce) {
    struct Case {
        double radius;
        int members;
    };
    for (const Case c : {Case{60.0, 10}, Case{-60.0, 5}, Case{100.0, 5}, Case{100.0, 10}, Case{-100.0, 5},
                         Case{400.0, 5}, Case{400.0, 10}, Case{1.0e20, 5}}) {
        SCOPED_TRACE("R " + std::to_string(c.radius) + ", " + std::to_string(c.members) + " members");
        BeamCase b = curved_box_cantilever(c.radius);
        b.per_span = c.members;
        b.dt1 = 20.0;
        BeamRun run(b);
        ASSERT_TRUE(ran(run));
        const Box box = box_section();
        const double restrained = kBeamModulus * 1e-5 * 20.0 * box.a;
        const std::vector<std::string> report = stage_report(run.project, 1);
        double worst = 0;
        for (const char* title : {"由均匀温度变化引起"}) {
            const ReportTables t = read_report_tables(report, title);
            ASSERT_EQ(t.elements.size(), static_cast<std::size_t>(c.members)) << title;
            ASSERT_FALSE(t.supports.empty()) << title;
            for (const auto& [e, v] : t.elements)
                for (std::size_t k = 0; k < v.size(); ++k) {
                    EXPECT_NEAR(v[k], 0.0, 1e-5 * restrained) << title << " member " << e << " value " << k;
                    worst = std::max(worst, std::fabs(v[k]));
                }
            for (const auto& [s, r] : t.supports)
                for (std::size_t k = 0; k < 6; ++k) {
                    EXPECT_NEAR(r[k], 0.0, 1e-5 * restrained) << title << " support " << s << " component " << k;
                    worst = std::max(worst, std::fabs(r[k]));
                }
        }
        std::printf("R %+.0e, %2d members: largest temperature force %.4f (restrained N %.0f)\n", c.radius,
                    c.members, worst, restrained);
    }
}

}  // namespace
}  // namespace varl::test
