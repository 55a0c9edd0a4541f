#include "analysis/mechanics/box_section.h"

#include <cmath>
#include <cstdio>

#include "common/gbk.h"

namespace varl::mechanics {

namespace {

using LD = long double;

// Determinant of a 3 x 3 matrix, rows first.
LD determinant_3x3(const LD m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// True when a 2 x 2 determinant d = p - q has lost all but a few digits to cancellation (or is 0).
bool vanishing(LD d, LD p, LD q) {
    return std::fabs(d) <= 1.0e-12L * (std::fabs(p) + std::fabs(q));
}

std::string fmt(LD v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.5g", static_cast<double>(v));
    return buf;
}

// Points of the plate contour: 1..41 on the plate centre lines, 42..45 extra shear-flow points
// (cantilever roots at 5 and 29, web tops at 5 and 29).
constexpr int kContour = 46;
using ContourArray = std::array<LD, kContour>;

// The plate model handed to the thin-walled computation: the plate dimensions (m; h = D1,
// bt = D3, bb = D4, tw = D5, tt = D6, tb = D7, tm = D8, d2 = D2 and the fillet and haunch sizes
// D9..D14), the section's own A (m²), Ix, Iy (m⁴) and Yo (m, centroid below the top face), the
// radius R (m; negative for a curve the other way, 1e20 when straight) and NCELL.
struct Plates {
    LD h, bt, bb, tw, tt, tb, tm, d2, d9, d10, d11, d12, d13, d14;
    LD a, ix, iy, yo;
    LD R;
    int ncell;
};

class ThinWalledBox {
  public:
    ThinWalledBox(const Plates& pl, const SectionOutline& o, int type_number, BoxSectionResult& r)
        : pl_(pl), o_(o), tn_(type_number), r_(r) {}

    // Fills r.p[4..14], r.q, r.sp, r.fm; false on failure (status and message set).
    bool run();

  private:
    bool fail(SectionStatus st, const std::string& what) {
        r_.status = st;
        r_.message = section_error_message(tn_, what);
        return false;
    }
    void warping(bool mode1, LD yc, LD cq, LD bw, LD f, ContourArray& w);
    void shear_flows(const ContourArray& w, ContourArray& q) const;
    LD simpson(const ContourArray& f, const ContourArray& g) const;
    void stress_points();
    void first_moments();

    const Plates& pl_;
    const SectionOutline& o_;
    int tn_;
    BoxSectionResult& r_;

    // Derived plate quantities (see run() for their meaning).
    LD h = 0, bt = 0, bb = 0, tw = 0, tt = 0, tb = 0, tm = 0, D2 = 0, R = 0;
    LD et = 0, eb = 0, e2 = 0, s = 0, Lw = 0, Aw = 0, hL = 0, bs = 0, bd = 0, bc = 0, bch = 0;
    LD A2 = 0, S = 0, q0 = 0, c4 = 0, c5 = 0, lc = 0, Tf = 0, IbZ = 0, IZf = 0, U = 0, c8 = 0;
    // Intermediate results of run(), each used by a computation after the one that makes it.
    LD ys = 0, yd = 0, lam = 0, x1 = 0, x2 = 0, blam = 0, bsp = 0;
    ContourArray z{}, y{}, q1{}, q2{}, q3{}, q4{};
};

bool ThinWalledBox::run() {
    h = pl_.h;
    bt = pl_.bt;
    bb = pl_.bb;
    tw = pl_.tw;
    tt = pl_.tt;
    tb = pl_.tb;
    tm = pl_.tm;
    D2 = pl_.d2;
    R = pl_.R;
    const LD A = pl_.a, Ix = pl_.ix, Iy = pl_.iy;

    if (!(h > 0) || !(bt > 0) || !(bb > 0) || !(tw > 0) || !(tt > 0) || !(tb > 0)) {
        return fail(SectionStatus::BadOutline, "箱形截面的板件尺寸必须大于零: 高度 D1=" + fmt(h) +
                                                   ", 顶板宽 D3=" + fmt(bt) + ", 底板宽 D4=" + fmt(bb) +
                                                   ", 腹板厚 D5=" + fmt(tw) + ", 顶板厚 D6=" + fmt(tt) +
                                                   ", 底板厚 D7=" + fmt(tb) + ". 请检查截面点的坐标.");
    }
    const LD half_width = std::fmax(std::fmax(D2, bt), bb) / 2;
    if (!(std::fabs(R) > half_width * (1 + 1.0e-6L))) {
        return fail(SectionStatus::BadOutline, "曲率半径 R=" + fmt(R) + " 不大于截面半宽 " + fmt(half_width) +
                                                   ", 无法计算弯箱截面常数.");
    }

    // Derived plate quantities, all lengths in m:
    //   et, eb   depth of the centroid below the top flange mid-plane, its height above the bottom
    //            one; e2 = h - 2 et = eb - et
    //   s        web slope, horizontal run per unit depth of one web (0 for vertical webs)
    //   Lw, Aw   length of one web along its centre line, its area tw Lw; hL = h / Lw its cosine
    //   bs, bd   bt + bb and bt - bb
    //   bc       width between the web centre lines at the centroid level (interpolated linearly
    //            between bt and bb); bch = bc h
    //   A2       twice the area enclosed by the cell centre lines, h (bt + bb)
    //   S        integral of ds / t round the cell; q0 = A2 / S is the Bredt shear flow of the cell
    //            per unit rate of twist with G = 1, so that A2 q0 = A2² / S is Bredt's torsion constant
    //   c4, c5   shorthands h / 3 - et / 2 and 2 bt + bb of the web integrals
    //   lc       length of one cantilever beyond the web top, (D2 - bt) / 2
    //   Tf, IbZ  tt D2³ (12 times the top flange's Iy) and the bottom flange's own Iy, tb bb³ / 12;
    //            IZf = Tf / 12 + IbZ, the flanges' Iy about the axis
    //   U        tb bb², shorthand of the bottom flange terms
    //   c8       Iy of the two webs about the axis (m⁴): along one web z runs linearly from bb / 2
    //            to bt / 2, so the integral of z² t ds is Aw (bb² + bt bb + bt²) / 12
    et = pl_.yo - tt / 2;
    eb = h - et;
    e2 = h - 2 * et;
    s = (bt - bb) / (2 * h);
    Lw = std::sqrt(h * h + (bt - bb) * (bt - bb) / 4);
    Aw = tw * Lw;
    hL = h / Lw;
    bs = bt + bb;
    bd = bt - bb;
    bc = (et / h) * bb + (1 - et / h) * bt;
    bch = bc * h;
    A2 = h * (bt + bb);
    S = bt / tt + bb / tb + 2 * Lw / tw;
    q0 = A2 / S;
    c4 = h / 3 - et / 2;
    c5 = 2 * bt + bb;
    lc = (D2 - bt) / 2;
    Tf = tt * D2 * D2 * D2;
    IbZ = tb * bb * bb * bb / 12;
    IZf = Tf / 12 + IbZ;
    U = tb * bb * bb;
    c8 = Aw * (bb * bb + bt * bt + bt * bb) / 6;
    // 2/3 as the decimal form of the 4-byte real nearest to it (0.666666686534...), not the exact
    // fraction: the section constants are defined with this value, so that a project's section
    // files stay bit-identical from one version of the programs to the next (the difference, 2e-8
    // relative, is far below the data's accuracy).
    const LD two3 = 0.666666687L;
    const LD et2 = et * et, eb2 = eb * eb, bt2 = bt * bt, bb2 = bb * bb;

    // Curvature coupling constants and the twist centre.
    //    The twist centre is the pole about which the sectorial coordinate w of the closed box
    //    is free of the bending coordinates. Taking a trial pole on the axis at the centroid's
    //    level and moving it down by delta and sideways by Q1 gives the 2 x 2 system
    //        -Iy delta + C6 Q1 = C7,    C4 delta + Ix Q1 = C5.
    //    C7 is the sectorial product with z of the trial coordinate (m⁵); C4, C5 and C6 are the
    //    couplings that curvature brings in through the fibre-length factor 1 / (1 - z / R),
    //    all proportional to 1 / R (C4 in m⁴, C5 in m⁵, C6 in m⁴); C1, C3 (m³) and C2 (m⁴) are
    //    parts of them. For a straight member C4 = C5 = C6 = 0, so Q1 = 0 and delta = -C7 / Iy,
    //    the classical shear-centre offset. at and ab (m²) are the trial coordinate at the web
    //    tops and bottoms: the open-section part z y less the closed-cell part q0 z / t.
    const LD at = 0.5L * bt * (et - q0 / tt);
    const LD ab = -0.5L * bb * (eb - q0 / tb);
    // C7 = integral of omega z dA over the plates, omega the sectorial coordinate about the point
    // on the axis at the centroid's level with the closed-cell correction; linear omega on each
    // plate. A cantilever (length lc, thickness tt) runs from at at its root (z = bt / 2) to
    // 0.5 (et D2 - (q0 / tt) bt) at its edge (z = D2 / 2); both together give
    // lc tt (at (3 bt + 2 lc) + omega_edge (3 bt + 4 lc)) / 6.
    const LD C7 = (0.5L * (et * D2 - (q0 / tt) * bt) * lc * tt * (4 * lc + 3 * bt) +
                   (lc * tt * (3 * bt + 2 * lc) + bt2 * tt + Aw * c5) * at + ((bs + bb) * Aw + U) * ab) /
                  6;
    const LD C1 = 0.125L *
                      (((2 * bt - 3 * D2) * et + (3 * Aw / tt) * e2) * bt2 +
                       3 * bb * eb * tb * (two3 * bb2 / tb + bt2 / tt + (2 * Lw / tw) * bs)) /
                      R +
                  3 * Lw * Lw * (bc * c4 - 0.25L * s * e2 * e2) / R;
    const LD V = 0.5L * bc * A2 + eb * bb2 / 3;
    const LD C5 = (0.5L * eb * bb * tb * V - (et / 12) * (et * Tf - 3 * eb * bt2 * bb * tb) +
                   (0.25L * bt2 * et * e2 + bch * bc * c4 - 0.25L * s * bch * e2 * e2) * Aw) /
                      R -
                  C1 * q0;
    const LD C2 = Aw * (0.25L * bc * e2 - two3 * bc * s * (h * h - 3 * et * eb) +
                        (s * s / (2 * h)) * (eb2 * eb2 - et2 * et2));
    const LD C3 = (D2 * D2 * tt + 2 * Aw * bs + U) / 8;
    const LD C4 = -((IbZ * eb - et * Tf / 12) + C2) / R;
    const LD C6 = 0.5L * (Aw / R) * ((s * et + bc) * bs * et + bc * bc * e2) +
                  0.25L * bb2 * tb * (bc * (et + h) - (eb2 - 2 * et2) * s) / R - C3 * A2 / R -
                  (s * tw / (hL * R)) * (two3 * bc * (eb2 * eb + et2 * et) - 0.5L * (eb2 * eb2 - et2 * et2));
    // Determinant of the system; `vanishing` tests it relative to its two products, which are
    // large (m⁸) and may cancel.
    const LD Dn = -Ix * Iy - C4 * C6;
    if (vanishing(Dn, Ix * Iy, C4 * C6)) {
        return fail(SectionStatus::SingularSystem, "扭转中心方程组的行列式为零, 无法计算截面常数.");
    }
    const LD delta = (Ix * C7 - C6 * C5) / Dn;
    const LD Q1 = (-Iy * C5 - C4 * C7) / Dn;
    // ys: depth of the twist centre below the top flange mid-plane (m). A slab (NCELL <= 0) is no
    // box: its centres are put at the top flange mid-plane.
    ys = pl_.ncell >= 1 ? et + delta : et;

    // The start value of the distortion ratio.
    //    The straight-member form of the centre condition below: there G4 = Ed - lm Ec and G8
    //    is linear in lm, the centre lies x1 = G8 / G4 below the centroid, and the ratio must
    //    satisfy lm b(y) = b(h - y) at its level y (b the width between the webs at depth y
    //    below the top flange mid-plane). Ee = b(et) and Ef = b(h - et) are the widths at the
    //    centroid's level; 2 s = bd / h is the change of width per unit depth. Eliminating x1
    //    leaves the quadratic qa lm² - qb lm + qc = 0. g1, g2 (m²) are -z y at the web top and
    //    at the cantilever edge; Fe, Ea..Ed are the plate integrals that G4 and G8 are made of.
    const LD g1 = -0.5L * bt * et, g2 = -0.5L * D2 * et;
    const LD Fe = (2 * Aw * bt * bs + U * bd) / 8;
    const LD Ea = 0.5L * g1 * (Aw * bs + U / 3) + D2 * D2 * g2 * tt / 6 - (U / 24 - C3) * (et * bd + bb * h);
    const LD Eb = ((bs + bb) * Aw / 3 + 0.5L * bb2 * tb - 4 * C3) * 0.25L * bch;
    const LD Ec = c8 + (C3 * bd - Fe), Ed = IZf - C3 * bd + Fe;
    const LD Ee = bt - 2 * s * et, Ef = 2 * s * et + bb;
    const LD qa = 2 * s * Eb + Ec * Ee;
    const LD qb = Ed * Ee - 2 * s * (Ea + Eb) + Ec * Ef;
    const LD qc = 2 * s * Ea + Ed * Ef;
    const StartRatio start = distortion_start_ratio(qa, qb, qc, s);
    if (start.status == SectionStatus::NegativeDiscriminant) {
        return fail(start.status,
                    "畸变比初值方程的判别式为负 (b*b-4ac<0), 无法计算截面常数. 请检查腹板斜度和板件尺寸.");
    }
    if (start.status != SectionStatus::Ok) {
        return fail(start.status, "畸变比初值方程退化 (a=b=0), 无法计算截面常数.");
    }

    // The distortion ratio and the distortion centre. For a ratio lm the centre equations
    //    G4 x1 + G3 x2 = G8, G5 x1 + G2 x2 = G9 give the centre's level y = et + x1 below the top
    //    flange mid-plane; the ratio belonging to that level is
    //    lambda(y) = (bd y + h bb) / (h b(y)), b(y) = bt - y bd / h the width between the webs
    //    there. The distortion ratio is the fixed point lm = lambda(y(lm)), the one root of
    //    f(lm) = lambda(y(lm)) - lm in (0, 1.5], found by bisection to full precision.
    // B0 (m⁵): the part of G9 that does not depend on lm.
    const LD B0 = (et2 * Tf / 12 - 0.25L * et * bt2 * Aw * e2) / R - 0.25L * bb * eb * et * bt2 * tb / R -
                  eb2 * tb * bb2 * bb / (6 * R);
    // Solves the centre equations for the ratio lm; false when they are singular.
    // G1..G9 (m², m⁴ or m⁵, counting lengths as for C1..C7): the coefficients of the
    // distortion-centre system for the ratio lm. G4, G3 / G5, G2 take the places of Iy, C6 / C4,
    // Ix in the twist-centre system (signs aside), the webs' terms weighted by lm because the webs
    // turn against the flanges (G4 holds the flanges' Iy, IZf, less lm times the webs', c8).
    // cx1 is the centre's depth below the centroid, cx2 its sideways offset (Q2, 0 when
    // straight).
    auto centre = [&](LD lm, LD& cx1, LD& cx2) {
        const LD G1 = (lm * bc - bb) * h - bd * et;
        const LD G2 = Ix * lm;
        const LD G3 = C6 * lm;
        const LD G4 = IZf - c8 * lm - (C3 * bd - Fe) * (1 + lm);
        const LD G5 = ((1 + lm) * 0.25L * ((bt2 - bb2) * eb * bb * tb + bt2 * e2 * Aw) +
                       (IbZ * eb - Tf * et / 12) - lm * C2) /
                      R;
        const LD G7 = 0.5L * (bch * lm - bt * et);
        const LD G8 =
            ((G7 + 0.25L * G1) * U + ((bt + 2 * bb) * G7 + g1 * c5) * Aw + D2 * D2 * tt * g2) / 6 - C3 * G1;
        const LD G9 = (lm * bc * Aw / R) * (h * bc * c4 - 0.5L * s * (eb2 - 0.5L * et2) * e2) + B0 +
                      bb * 0.5L * lm * bc * eb * tb * A2 / R;
        const LD det = G2 * G4 - G3 * G5;
        if (vanishing(det, G2 * G4, G3 * G5)) return false;
        cx1 = (G8 * G2 - G9 * G3) / det;
        cx2 = (G9 * G4 - G5 * G8) / det;
        return true;
    };
    // f(lm) and the width b(y) at the centre; false when the centre equations are singular or the
    // width vanishes.
    auto excess = [&](LD lm, LD& f, LD& width) {
        LD cx1 = 0, cx2 = 0;
        if (!centre(lm, cx1, cx2)) return false;
        const LD yy = et + cx1;
        width = bt - yy * bd / h;
        if (!(std::fabs(width) > 1.0e-12L)) return false;
        f = (bd * yy + h * bb) / (h * width) - lm;
        return true;
    };
    // Bracket the root: the start value first, then a scan of (0, 1.5].
    // The scan takes 150 equal steps from 1e-6 to 1.5 (the ratio is 1 for vertical webs and
    // bb / bt for a centre at the top flange, so 1.5 bounds it generously for box girders, whose
    // top is the wider flange) and stops at the first change of sign; bisection then halves the
    // bracket to the last bits of long double (1e-15 relative, at most 200 halvings). Without a
    // sign change the scanned ratio of the smallest |f| is taken; the start value (or 1) remains
    // only when no scanned ratio could be evaluated.
    const LD lo_end = 1.0e-6L, hi_end = 1.5L;
    constexpr int kScan = 150;
    LD lo = 0, hi = 0, flo = 0, fhi = 0, width = 0;
    bool bracketed = false;
    LD best = start.lambda > lo_end && start.lambda <= hi_end ? start.lambda : 1, best_f = -1;
    LD prev_l = 0, prev_f = 0;
    bool prev_ok = false;
    for (int i = 0; i <= kScan; ++i) {
        const LD lm = lo_end + (hi_end - lo_end) * i / kScan;
        LD f = 0;
        const bool ok = excess(lm, f, width);
        if (ok && (best_f < 0 || std::fabs(f) < best_f)) {
            best = lm;
            best_f = std::fabs(f);
        }
        if (ok && prev_ok && (f == 0 || (f > 0) != (prev_f > 0))) {
            lo = prev_l, flo = prev_f, hi = lm, fhi = f;
            bracketed = true;
            break;
        }
        prev_ok = ok, prev_l = lm, prev_f = f;
    }
    if (bracketed) {
        for (int it = 0; it < 200 && hi - lo > 1.0e-15L * hi; ++it) {
            const LD mid = (lo + hi) / 2;
            LD fm = 0;
            if (!excess(mid, fm, width)) break;
            if ((fm > 0) == (flo > 0)) {
                lo = mid, flo = fm;
            } else {
                hi = mid, fhi = fm;
            }
        }
        lam = std::fabs(flo) <= std::fabs(fhi) ? lo : hi;
    } else {
        // No change of sign: the ratio that comes nearest to its own level.
        lam = best;
    }
    LD f_end = 0;
    if (!centre(lam, x1, x2) || !excess(lam, f_end, blam)) {
        return fail(SectionStatus::SingularSystem, "畸变中心方程组的行列式为零, 无法计算截面常数.");
    }
    const LD yl = et + x1;
    // yd: depth of the distortion centre below the top flange mid-plane (m); blam (set by the last
    // `excess`) the width between the webs at that depth.
    yd = pl_.ncell >= 1 ? yl : et;

    // Torsion constants about the twist and distortion centres.
    //    Twisting about a centre turns each plate about it; the "polar" moment sums (distance of
    //    the plate's centre line from the centre)² x plate area. The top flange (all of D2) lies
    //    ys below, the bottom flange h - ys above the twist centre; a web line lies hL bsp / 2
    //    from it, bsp being the width between the webs at the centre's depth (the perpendicular
    //    from the centre to a sloped web is the half width times its cosine hL). Both webs
    //    together give 2 Aw (hL bsp / 2)² = 0.5 Aw (hL bsp)². In the distortion mode the webs turn
    //    lm times as far as the flanges, hence lm² in P10 and lm in the mixed moment P9, whose
    //    flange terms carry a minus because in distortion the flanges turn the other way to the
    //    webs (the sign sigma of `warping`). All m⁴.
    bsp = (ys / h) * bb + (1 - ys / h) * bt;
    const LD P8 = ys * ys * D2 * tt + (h - ys) * (h - ys) * bb * tb + 0.5L * Aw * (hL * bsp) * (hL * bsp);
    const LD P10 =
        yd * yd * D2 * tt + (h - yd) * (h - yd) * bb * tb + 0.5L * Aw * (hL * blam) * (hL * blam) * lam * lam;
    const LD P9 = 0.5L * hL * hL * Aw * bsp * blam * lam - ys * yd * D2 * tt - (h - ys) * (h - yd) * bb * tb;
    if (!(P8 > 0))
        return fail(SectionStatus::SingularSystem, "截面极惯性矩 Ic11 不大于零, 无法计算截面常数.");

    // Warping functions and shear flows. Each warping function is made mean-free by taking off
    // its mean over the walls, integral of w t ds / integral of t ds, by the Simpson weights of
    // the warping constants; R and -R then give mirror-image values.
    warping(true, ys, Q1, bsp, 1, q3);
    warping(false, yd, x2, blam, lam, q4);
    ContourArray unit{};
    unit.fill(1);
    const LD wall_area = simpson(unit, unit);
    for (ContourArray* w : {&q3, &q4}) {
        const LD mean = simpson(*w, unit) / wall_area;
        for (int k = 1; k <= 41; ++k) (*w)[static_cast<std::size_t>(k)] -= mean;
    }
    shear_flows(q3, q1);
    shear_flows(q4, q2);

    // Warping constants and the warping shear coefficient.
    //    Iw_ij = integral of wi wj t ds (m⁶). k1 = 1 - J / Ic11 with Bredt's J = A2² / S: the
    //    fraction of the polar moment that the closed cell's free (Saint-Venant) torsion does
    //    not carry, which couples warping to shear deformation of the walls.
    const LD P11 = simpson(q3, q3), P12 = simpson(q4, q3), P13 = simpson(q4, q4);
    const LD P15 = 1 - A2 * A2 / (S * P8);

    // The transverse frame of the cross-section.
    //    Distortion bends the plates across the section like a closed plane frame of strips of
    //    unit length (inertia t³ / 12, E = 1). kw, kt, kb = 12 l / t³ = l / I are the
    //    flexibilities (m⁻²) of a web, the top flange between the webs and the bottom flange.
    //    The corner loads of a distortion are antisymmetric, so the moment runs linearly along
    //    each member between its end moments; a member whose ends carry Ms m1 and -Ms m2 stores
    //    the energy k (m1² - m1 m2 + m2²) Ms² / 3 (integral of M² / I ds). P14 = Ad sums that
    //    over the frame.
    //    One cell: rho = n1, the bottom over the top corner moment, from equal rotation of each
    //    corner's two members; Ms, the top corner moment of unit distortion: the relative turn
    //    (1 + lm) of webs and flanges, scaled by blam / bt, times the corner stiffness
    //    6 / ((2 - rho) kw + kt) of the frame.
    //    Two cells: solve_two_cell_frame on the half frame; Ms from the same relative turn over
    //    the flexibilities of the middle web and bottom flange that meet there.
    const LD kw = 12 * Lw / (tw * tw * tw), kt = 12 * bt / (tt * tt * tt), kb = 12 * bb / (tb * tb * tb);
    LD Q7 = 0, Q8 = 0, Q9 = 0, Q10 = 0, P14 = 0;
    if (tm < 1.0e-5L) {
        const LD rho = (bt * kt + c5 * kw) / ((bt + 2 * bb) * kw + bb * kb);
        Q7 = rho;
        Q8 = 6 * blam * (1 + lam) / (bt * ((2 - rho) * kw + kt));
        P14 = Q8 * Q8 * (kt + kb * rho * rho + 2 * kw * (1 - rho + rho * rho)) / 3;
    } else {
        const LD Iw = tw * tw * tw / 12, It = tt * tt * tt / 12, Ib = tb * tb * tb / 12,
                 Im = tm * tm * tm / 24;
        const LD a = h, b2 = bb / 2;
        const FrameSolution fr = solve_two_cell_frame(a, bt / 2, b2, Lw, Iw, It, Ib, Im);
        if (fr.status != SectionStatus::Ok) {
            return fail(fr.status, "双室箱横向框架方程组的行列式过小 (|D| is too small), 无法计算截面常数.");
        }
        Q7 = fr.x1;
        Q9 = fr.x2;
        Q10 = fr.x3;
        Q8 = 6 * (lam + 1) / (a * (2 * Q10 - Q9) / Im + b2 * (2 * Q10 - Q7) / Ib);
        // The whole middle web (inertia tm^3 / 12) carries the end moments 2 X2 and 2 X3 of the
        // two halves: its share of the energy is 4 (12 h / tm^3) (X2^2 - X2 X3 + X3^2) / 3.
        const LD km = 48 * h / (tm * tm * tm);
        P14 = Q8 * Q8 *
              (2 * kw * (1 - Q7 + Q7 * Q7) + kt * (1 - Q9 + Q9 * Q9) + kb * (Q7 * Q7 - Q7 * Q10 + Q10 * Q10) +
               km * (Q9 * Q9 - Q9 * Q10 + Q10 * Q10)) /
              3;
    }

    // Levels (depths below the top face) and the rest of Q.
    //    The centres' depths were measured from the top flange mid-plane; + tt / 2 refers them to
    //    the top face, like Yo (Q3 = et + tt / 2 = Yo).
    const LD values_p[11] = {A, Ix, Iy, P8, P9, P10, P11, P12, P13, P14, P15};
    const LD values_q[10] = {Q1, x2, et + 0.5L * tt, ys + 0.5L * tt, yd + 0.5L * tt, lam, Q7, Q8, Q9, Q10};
    for (int i = 0; i < 11; ++i) r_.p[static_cast<std::size_t>(4 + i)] = static_cast<float>(values_p[i]);
    for (int i = 0; i < 10; ++i) r_.q[static_cast<std::size_t>(i)] = static_cast<float>(values_q[i]);

    stress_points();
    first_moments();

    auto finite = [](const auto& arr) {
        for (float v : arr)
            if (!std::isfinite(v)) return false;
        return true;
    };
    bool all_finite = finite(r_.p) && finite(r_.q) && finite(r_.fm);
    for (const auto& row : r_.sp) all_finite = all_finite && finite(row);
    if (!all_finite) {
        return fail(SectionStatus::SingularSystem, "箱形截面常数的计算结果超出实数范围. 请检查截面尺寸.");
    }
    return true;
}

// The warping function (sectorial coordinate, m²) of one mode at contour points 1..41, and the
// contour coordinates z, y of those points. Mode 1 (twist): pole at depth yc = ys below the top
// flange mid-plane and cq = Q1 aside, webs at the width bw = bsp, f = 1. Mode 2 (distortion):
// pole at yd, cq = x2, bw = blam, the webs' term scaled by f = lm, and the sign sigma = -1 on the
// flange terms, since in distortion the flanges turn the opposite way to the webs.
// Each value is the integral of r ds (r the distance from the pole to the wall's tangent) from
// the axis point of the top flange along the contour: on the top flange z yc (pole depth times
// abscissa), down a web the web term grows with the depth y, on the bottom flange by (h - yc)
// times the run from the web. On a curved box each term is divided by the fibre-length factors
// (1 - z / R) of the points involved. Mode 1 also takes off the closed-cell part, the Bredt flow
// q0 = A2 / S divided by the wall thickness and accumulated along the contour (integral of
// q0 / t ds), which makes the twist warping of the closed cell single-valued.
void ThinWalledBox::warping(bool mode1, LD yc, LD cq, LD bw, LD f, ContourArray& w) {
    const LD sigma = mode1 ? 1 : -1;
    // Abscissae of the plate points, j = 1..5 from the axis (top flange, bottom flange) or from the
    // web top (cantilever); Zw(k), k = 1..9, down the web from its top (bt / 2) to its foot (bb / 2).
    auto Zt = [&](int j) { return bt * (j - 1) / 8; };
    auto Zc = [&](int j) { return (bt + (D2 - bt) * (j - 1) / 4) / 2; };
    auto Zb = [&](int j) { return bb * (j - 1) / 8; };
    auto Zw = [&](int k) { return bt / 2 - (k - 1) * bd / 16; };
    // The closed-cell part of the top flange value at abscissa zz.
    auto closed_top = [&](LD zz) {
        return (2 - zz / R) * zz * A2 / (2 * (1 - zz / R) * (1 - zz / R) * tt * S);
    };

    // The bottom axis point is reached down both webs; on a curved box the two walks differ by
    // what the closed-cell term leaves open, and the point takes their mean so that the walls of
    // both halves count alike.
    LD bottom_axis_right = 0;
    for (int M : {1, -1}) {
        LD top[6], cant[6], web[10], bot[6];
        for (int j = 1; j <= 5; ++j) {
            const LD zz = M * Zt(j);
            top[j] = sigma * zz * yc / (1 - zz / R) - (mode1 ? closed_top(zz) : 0);
        }
        for (int j = 1; j <= 5; ++j) {
            const LD zz = M * Zc(j);
            cant[j] = sigma * zz * yc / (1 - zz / R) - (mode1 ? closed_top(M * bt / 2) : 0);
        }
        for (int k = 1; k <= 9; ++k) {
            const LD yy = (k - 1) * h / 8;
            const LD X = (1 - M * Zw(k) / R) * (1 - M * bt / (2 * R));
            web[k] = top[5] + M * f * (bw / 2 - M * cq) * yy / X -
                     (mode1 ? (1 - M * (Zw(k) / 2 + bt / 4) / R) * yy * M * A2 / (tw * S * X * X * hL) : 0);
        }
        for (int j = 1; j <= 5; ++j) {
            const LD Xb = (1 - M * Zb(j) / R) * (1 - M * bb / (2 * R));
            const LD arm = bb / 2 - Zb(j);
            bot[j] = web[9] + sigma * (h - yc) * arm * M / Xb -
                     (mode1 ? (1 - M * (Zb(j) / 2 + bb / 4) / R) * M * A2 * arm / (Xb * Xb * S * tb) : 0);
        }
        auto put = [&](int point, LD value, LD zz, LD yy) {
            w[static_cast<std::size_t>(point)] = value;
            z[static_cast<std::size_t>(point)] = zz;
            y[static_cast<std::size_t>(point)] = yy;
        };
        const LD ytop = -et, ybot = h - et;
        auto yweb = [&](int k) { return (k - 1) * h / 8 - et; };
        if (M == 1) {
            bottom_axis_right = bot[1];
            for (int j = 1; j <= 5; ++j) put(j, top[j], Zt(j), ytop);         // 1..5
            for (int k = 2; k <= 9; ++k) put(4 + k, web[k], Zw(k), yweb(k));  // 6..13
            for (int j = 4; j >= 1; --j) put(18 - j, bot[j], Zb(j), ybot);    // 14..17
            for (int j = 2; j <= 5; ++j) put(32 + j, cant[j], Zc(j), ytop);   // 34..37
        } else {
            for (int j = 2; j <= 5; ++j) put(16 + j, bot[j], -Zb(j), ybot);     // 18..21
            for (int k = 8; k >= 1; --k) put(30 - k, web[k], -Zw(k), yweb(k));  // 22..29
            for (int j = 4; j >= 1; --j) put(34 - j, top[j], -Zt(j), ytop);     // 30..33
            for (int j = 2; j <= 5; ++j) put(36 + j, cant[j], -Zc(j), ytop);    // 38..41
            w[17] = (bottom_axis_right + bot[1]) / 2;
        }
    }
}

// The sectorial first moment of a warping function w along the contour, Q(s) = integral of
// w t ds (m⁴); the warping shear flow is proportional to it. Integrated by trapezoids over the
// plate intervals (bt / 8, lc / 4, Lw / 8, bb / 8), each value weighted by the curvature factor of
// its fibre: 1 - z / R on the top flange and cantilevers, R / (R - z) on the webs and the bottom
// flange (both 1 for a straight member). The walk starts from 0 at the axis point of the top flange
// (1 and 33, before the closed-cell flow below is added) and at the cantilevers' free edges (37,
// 41). At a web top three plates meet: the web receives the
// top flange's flow less the cantilever's (44, 45).
void ThinWalledBox::shear_flows(const ContourArray& w, ContourArray& q) const {
    q.fill(0);
    auto cf = [&](int k) { return 1 - z[static_cast<std::size_t>(k)] / R; };
    auto W = [&](int k) { return w[static_cast<std::size_t>(k)]; };
    auto Q = [&](int k) -> LD& { return q[static_cast<std::size_t>(k)]; };
    // Top flange from the axis, both ways.
    for (int k = 2; k <= 5; ++k) Q(k) = Q(k - 1) + (cf(k - 1) * W(k - 1) + cf(k) * W(k)) * bt * tt / 16;
    for (int k = 32; k >= 29; --k) Q(k) = Q(k + 1) - (cf(k + 1) * W(k + 1) + cf(k) * W(k)) * bt * tt / 16;
    // Cantilevers from their free edges to their roots (42 at point 5, 43 at point 29).
    auto wz = [&](int n, LD& wn, LD& zn) {
        const int at = n == 42 ? 5 : n == 43 ? 29 : n;
        wn = W(at);
        zn = z[static_cast<std::size_t>(at)];
    };
    auto cantilever = [&](const int(*pairs)[2], LD sign) {
        for (int i = 0; i < 4; ++i) {
            const int nw = pairs[i][0], pv = pairs[i][1];
            LD wn, zn, wp, zp;
            wz(nw, wn, zn);
            wz(pv, wp, zp);
            Q(nw) = Q(pv) + sign * ((1 - zn / R) * wn + (1 - zp / R) * wp) * lc * tt / 8;
        }
    };
    static constexpr int right[4][2] = {{36, 37}, {35, 36}, {34, 35}, {42, 34}};
    static constexpr int left[4][2] = {{40, 41}, {39, 40}, {38, 39}, {43, 38}};
    cantilever(right, -1);
    cantilever(left, 1);
    // Web tops.
    Q(44) = Q(5) - Q(42);
    Q(45) = Q(29) - Q(43);
    // Round the cell: web, bottom flange, web.
    Q(6) = Q(44) + (W(6) * cf(6) + W(5) * cf(5)) * Aw / 16;
    auto rr = [&](int k) { return R / (R - z[static_cast<std::size_t>(k)]); };
    for (int k = 7; k <= 28; ++k) {
        const LD c = (k >= 14 && k <= 21) ? bb * tb / 32 : Aw / 32;
        Q(k) = Q(k - 1) + (W(k) + W(k - 1)) * (rr(k - 1) + rr(k)) * c;
    }
    // Going round the cell from the right web top (44) to the left one must arrive at Q(45), the
    // flow that the left top flange and cantilever give there. The discrete sums and the two curvature
    // weightings leave a small misfit E, spread linearly over the 24 intervals of the walk.
    const LD E = Q(45) - (Q(28) + (W(28) + W(29)) * (Aw / 32) * (2 - z[28] / R - z[29] / R));
    for (int k = 6; k <= 28; ++k) Q(k) += (k - 5) * E / 24;
    // Constant flow of the closed cell that makes the moment of the flows about the pole vanish.
    // The flow in a closed cell is fixed only up to a constant circulating flow F. Its moment
    // about the twist centre is F A2 (A2 twice the cell area); the flows of warping must have no
    // resultant torque, so F = (moment of the flows found) / A2. The moment is summed interval
    // by interval by trapezoids: ck is the lever (perpendicular distance of the plate from the
    // centre: ys, h - ys, hL bsp / 2 for the webs) times half the interval length, and each
    // flow is weighted by the square of its curvature factor. F is taken off the closed part of
    // the contour only (points 1..33, 44, 45); the cantilevers are open and keep their flows.
    LD sum = 0;
    for (int k = 2; k <= 41; ++k) {
        int j = k - 1;
        int prev_at = k - 1;  // contour point where Q(j) acts
        if (k == 6) j = 44;
        if (k == 34) j = 42, prev_at = 5;
        if (k == 38) j = 43, prev_at = 29;
        const LD qk = k == 29 ? Q(45) : Q(k);
        LD ck;
        if (k <= 5 || (k >= 30 && k <= 33)) {
            ck = ys * bt / 16;
        } else if (k >= 14 && k <= 21) {
            ck = (h - ys) * bb / 16;
        } else if (k >= 34) {
            ck = ys * lc / 8;
        } else {
            ck = bsp * hL * Lw / 32;  // webs, 6..13 and 22..29
        }
        const LD rk = rr(k), rp = rr(prev_at);
        sum += ck * (qk * rk * rk + Q(j) * rp * rp);
    }
    const LD F = sum / A2;
    for (int k = 1; k <= 33; ++k) Q(k) -= F;
    Q(44) -= F;
    Q(45) -= F;
}

// Integral of f g t ds over the walls (m⁶ for two warping functions) by Simpson's rule on each of
// the six plates: 8 intervals on the top flange (points 29..33 and 1..5; point 33 duplicates point
// 1 and does not enter), the webs and the bottom flange, 4 on each cantilever; weights 1 4 2 .. 4 1
// times (interval length) t / 3.
LD ThinWalledBox::simpson(const ContourArray& f, const ContourArray& g) const {
    static constexpr int top[9] = {29, 30, 31, 32, 1, 2, 3, 4, 5};
    static constexpr int web_r[9] = {5, 6, 7, 8, 9, 10, 11, 12, 13};
    static constexpr int bottom[9] = {13, 14, 15, 16, 17, 18, 19, 20, 21};
    static constexpr int web_l[9] = {21, 22, 23, 24, 25, 26, 27, 28, 29};
    static constexpr int cant_r[5] = {5, 34, 35, 36, 37};
    static constexpr int cant_l[5] = {29, 38, 39, 40, 41};
    static constexpr LD w9[9] = {1, 4, 2, 4, 2, 4, 2, 4, 1};
    static constexpr LD w5[5] = {1, 4, 2, 4, 1};
    auto plate = [&](const int* pts, int n, const LD* wts, LD len, LD t) {
        LD acc = 0;
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(pts[i]);
            acc += wts[i] * f[k] * g[k];
        }
        return len * t / 3 * acc;
    };
    const LD lcant = (D2 - bt) / 8;
    return plate(top, 9, w9, bt / 8, tt) + plate(web_r, 9, w9, Lw / 8, tw) +
           plate(bottom, 9, w9, bb / 8, tb) + plate(web_l, 9, w9, Lw / 8, tw) +
           plate(cant_r, 5, w5, lcant, tt) + plate(cant_l, 5, w5, lcant, tt);
}

// Values of the four contour functions at the ten stress points. Each point is placed on the plate
// it belongs to (top flange, web centre line, bottom flange) and takes its values from the contour
// segment nearest to it, interpolated along that segment; of equally near segments the later one
// counts, so a point at a junction takes the values of the segment that starts there.
void ThinWalledBox::stress_points() {
    // The five stress points of the half z > 0 (y down from the centroid, m); 6..10 mirror them:
    //   1 top flange mid-plane, inside the web by half the web's horizontal width tw Lw / h and the
    //     haunch height D11 (kept within 0..bt / 2);
    //   2 web centre line just under the upper fillet or haunch, max(D9, D11) below the flange;
    //   3 web centre line at the centroid's level;
    //   4 web centre line just over the lower fillet, D13 above the bottom flange;
    //   5 bottom flange mid-plane at the web centre line.
    // Values: SP1, SP2 the sectorial first moments of modes 1 and 2, SP3, SP4 their warping
    // functions. The search runs over the segments 1..17 of the half (top flange from the axis, web,
    // bottom flange to the axis); 1e-9 of the section's size decides ties.
    const LD d11 = pl_.d11, d9 = pl_.d9, d13 = pl_.d13;
    auto web_z = [&](LD yy) { return bt / 2 - s * (yy + et); };  // web centre line
    LD pz[5], py[5];
    py[0] = -et;
    pz[0] = std::fmin(std::fmax(bt / 2 - d11 - tw * Lw / (2 * h), LD(0)), bt / 2);
    py[1] = std::fmax(d9, d11) + tt / 2 - et;
    py[2] = 0;
    py[3] = eb - tb / 2 - d13;
    for (int i = 1; i <= 3; ++i) pz[i] = web_z(py[i]);
    py[4] = eb;
    pz[4] = bb / 2;

    const LD scale = bt + bb + h;
    for (int i = 0; i < 10; ++i) {
        const bool mirror = i >= 5;
        const LD sz = mirror ? -pz[i - 5] : pz[i], sy = py[mirror ? i - 5 : i];
        int best_a = 0, best_b = 0;
        LD best_t = 0, best_d = 0;
        for (int k = 1; k <= 17; ++k) {
            const int a = mirror ? 34 - k : k, b = mirror ? 33 - k : k + 1;
            const LD za = z[static_cast<std::size_t>(a)], ya = y[static_cast<std::size_t>(a)];
            const LD dz = z[static_cast<std::size_t>(b)] - za, dy = y[static_cast<std::size_t>(b)] - ya;
            const LD len2 = dz * dz + dy * dy;
            LD t = len2 > 0 ? ((sz - za) * dz + (sy - ya) * dy) / len2 : 0;
            t = std::fmin(std::fmax(t, LD(0)), LD(1));
            const LD ez = za + t * dz - sz, ey = ya + t * dy - sy;
            const LD dist = std::sqrt(ez * ez + ey * ey);
            if (best_a == 0 || dist <= best_d + 1.0e-9L * scale) {
                best_d = best_a == 0 ? dist : std::fmin(best_d, dist);
                best_a = a;
                best_b = b;
                best_t = t;
            }
        }
        // The shear flows of a web segment start from the web-top flows 44 and 45.
        const int qa = best_a == 5 ? 44 : best_a == 29 ? 45 : best_a;
        auto lerp = [&](const ContourArray& v, int a) {
            return v[static_cast<std::size_t>(a)] +
                   best_t * (v[static_cast<std::size_t>(best_b)] - v[static_cast<std::size_t>(a)]);
        };
        const auto col = static_cast<std::size_t>(i);
        r_.sp[0][col] = static_cast<float>(lerp(q1, qa));
        r_.sp[1][col] = static_cast<float>(lerp(q2, qa));
        r_.sp[2][col] = static_cast<float>(lerp(q3, best_a));
        r_.sp[3][col] = static_cast<float>(lerp(q4, best_a));
    }
}

// First moments of area (m³) about the centroidal horizontal axis of the part of the section
// beyond each stress level, for the shear stress V S / (I b): FM1 the top flange between the
// fillets, FM2 at the top of the web, FM3 at the centroid, FM4 at the bottom of the web and FM5
// the bottom flange. Areas are taken from the outline (w = X3 - X10 the web's horizontal width, dY
// the height of the lower fillet, v the web's run over the height Y12 of the bottom slab).
// Two cells: the flange moments are shared among the webs in proportion to their widths, n the
// total width 2 w + tm, so q, q' and q'' are first moments per unit web width and tw times them a
// web's share; f = tm q / 2 is half the middle web's share. The fillets and haunches are triangles whose
// centroid lies a third of their height from the plate: 0.333 is that third to three places, the
// value the first moments are defined with (a project's section files depend on it to the bit).
void ThinWalledBox::first_moments() {
    const SectionOutline& o = o_;
    const LD X2 = o.X(2), X3 = o.X(3), X9 = o.X(9), X10 = o.X(10), X12 = o.X(12);
    const LD Y3 = o.Y(3), Y6 = o.Y(6), Y11 = o.Y(11), Y12 = o.Y(12);
    const LD ebp = h - et;
    const LD w = X3 - X10, dY = Y11 - Y12;
    const LD v = Y3 != 0 ? ((X3 - X2) / Y3) * Y12 : 0;
    const LD D9 = pl_.d9, D10 = pl_.d10, D11 = pl_.d11, D12 = pl_.d12, D13 = pl_.d13, D14 = pl_.d14;
    LD fm[5];
    fm[0] = 2 * et * X9 * tt;
    const LD n = 2 * w + tm;
    if (tm > 1.0e-5L && n != 0) {
        const LD qq = D2 * tt * et / n;
        const LD f = 0.5L * tm * qq;
        fm[0] -= f;
        const LD q1p =
            qq +
            ((et - 0.333L * D11 - 0.5L * tt) * D12 * D11 + 2 * (et - 0.333L * D9 - 0.5L * tt) * D10 * D9) / n;
        fm[1] = tw * q1p;
        const LD q2p = q1p + 0.5L * (Y3 - ebp - 0.5L * tb) * (Y3 - ebp - 0.5L * tb);
        fm[2] = tw * q2p;
        fm[3] = tw * (q2p - 0.5L * (ebp - 0.5L * tb) * (ebp - 0.5L * tb));
        fm[4] = (ebp - 0.333L * D13 - 0.5L * tb) * D14 * D13 + bb * tb * ebp +
                ((h - D13) / 2 - ebp) * tm * (h - D13) - f;
    } else {
        fm[4] = 2 * Y12 * X12 * ebp;
        fm[3] = 2 * ((ebp - Y12 / 6) * v * Y12 * 0.5L + (ebp - 0.5L * (dY + Y12)) * w * dY + X2 * Y12 * ebp +
                     (ebp - 0.5L * Y12 - dY / 3) * (v + X2 - X12 - w) * dY);
        fm[2] = fm[3] + (ebp - Y11) * (ebp - Y11) * w;
        fm[1] = fm[2] - (et - Y6 + Y3) * (et - Y6 + Y3) * w;
    }
    r_.fm.fill(0);
    for (int i = 0; i < 5; ++i) {
        r_.fm[static_cast<std::size_t>(i)] = static_cast<float>(fm[i]);
        r_.fm[static_cast<std::size_t>(i + 5)] = static_cast<float>(fm[i]);
    }
}

}  // namespace

StartRatio distortion_start_ratio(long double a, long double b, long double c, long double s) {
    StartRatio r;
    const LD L = 1;
    if (s < 1.0e-7L) {
        r.lambda = 1;
        return r;
    }
    if (std::fabs(a) < 1.0e-15L) {
        if (b == 0) {
            r.status = SectionStatus::SingularSystem;
            return r;
        }
        r.lambda = c / b;
        return r;
    }
    const LD disc = b * b - 4 * a * c;
    if (disc < 0) {
        r.status = SectionStatus::NegativeDiscriminant;
        return r;
    }
    const LD r1 = 0.5L * (b - std::sqrt(disc)) / a;
    const LD r2 = 0.5L * (b + std::sqrt(disc)) / a;
    if (r2 > 0 && r2 <= 1.0000001L && r1 >= 0 && r1 <= 1) {
        r.lambda = r1;
    } else {
        const LD cand = (r2 > 1.0000001L || r2 <= 0) ? r1 : r2;
        r.lambda = (cand > L || cand < 0) ? L : cand;
    }
    return r;
}

FrameSolution solve_two_cell_frame(long double a, long double b1, long double b2, long double lw,
                                   long double iw, long double it, long double ib, long double im) {
    FrameSolution r;
    const LD m[3][3] = {
        {b2 / ib + lw / iw, a / im + b1 / it, -(a / im + b2 / ib)},
        {-(2 * lw / (3 * iw) + b2 / ib), -a / (3 * im), b2 / ib + 2 * a / (3 * im)},
        {-(lw * (b1 + 2 * b2) / iw + 2 * b2 * b2 / ib), -b1 * b1 / it, b2 * b2 / ib},
    };
    const LD rhs[3] = {lw / iw + b1 / it, -lw / (3 * iw), -(lw * (2 * b1 + b2) / iw + 2 * b1 * b1 / it)};
    const LD det = determinant_3x3(m);
    if (!(std::fabs(det) >= 0.0001L)) {
        r.status = SectionStatus::FrameDeterminantTooSmall;
        return r;
    }
    LD x[3];
    for (int col = 0; col < 3; ++col) {
        LD mc[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) mc[i][j] = j == col ? rhs[i] : m[i][j];
        x[col] = determinant_3x3(mc) / det;
    }
    r.x1 = x[0];
    r.x2 = x[1];
    r.x3 = x[2];
    return r;
}

BoxSectionResult compute_box_section(const BoxSectionInput& in) {
    BoxSectionResult r;
    r.outline = in.outline;
    SectionOutline& o = r.outline;
    const int tn = in.type_number;
    const int ncell = in.ncell;
    auto failed = [&r](SectionStatus st, std::string msg) {
        r.status = st;
        r.message = std::move(msg);
        return r;
    };

    if (in.kind == SectionKind::SolidPier) {
        return failed(SectionStatus::BadOutline, section_error_message(tn, "实心墩截面不是箱形截面."));
    }
    const bool girder = in.kind == SectionKind::Girder;
    if (girder && ncell > 2 && ncell < 100) {
        return failed(SectionStatus::BadOutline,
                      section_error_message(tn, "主梁截面形式代码 NCELL=" + std::to_string(ncell) +
                                                    " 无定义 (应为负数, 0, 1, 2 或大于等于 100)."));
    }
    const bool free_outline = girder && ncell >= 100;
    const int count = section_point_count(in.kind, ncell);
    if (free_outline && count > kOutlinePoints) {
        return failed(SectionStatus::TooManyPoints,
                      section_error_message(tn, "截面轮廓点数 " + std::to_string(count) + " 超过 70."));
    }
    if (free_outline && count < 3) {
        return failed(SectionStatus::BadOutline,
                      section_error_message(tn, "截面轮廓点数 " + std::to_string(count) + " 少于 3."));
    }
    if (!std::isfinite(in.radius) || in.radius == 0) {
        return failed(SectionStatus::BadOutline, section_error_message(tn, "曲率半径为零."));
    }

    // Slabs: keep the void data of points 8 and 9, then give the slab an inner contour of no area.
    SlabVoids voids;
    if (girder && ncell <= 0) {
        if (ncell < 0) voids = {-ncell, o.X(8), o.Y(8), o.X(9)};
        const float mid = o.Y(7) / 2;
        for (int k = 8; k <= 15; ++k) o.set(k, 0, mid);
    }

    const PlateDimensions pd =
        free_outline ? free_outline_plate_dimensions(o, count) : box_plate_dimensions(o, in.kind, ncell, tn);
    if (pd.status != SectionStatus::Ok) return failed(pd.status, pd.message);
    AreaProperties ap = polygon_properties(o, count, free_outline, pd.top_level, tn);
    if (ap.status != SectionStatus::Ok) return failed(ap.status, ap.message);
    const double ix_solid = ap.ix;
    if (voids.n > 0) {
        ap = subtract_voids(ap, voids, tn);
        if (ap.status != SectionStatus::Ok) return failed(ap.status, ap.message);
    }
    r.d = pd.d;
    r.p[0] = static_cast<float>(ap.yo);
    r.p[1] = static_cast<float>(ap.a);
    r.p[2] = static_cast<float>(ap.ix);
    r.p[3] = static_cast<float>(ap.iy);
    r.p[4] = r.p[1];
    r.p[5] = r.p[2];
    r.p[6] = r.p[3];

    // A free outline has no plate model. Its given torsion constant J stands in for the polar
    // moments (Ic11 = Ic22 = J, Ic12 = J / 2) with k1 = 0, so that all of Ic11 is Saint-Venant
    // torsion; the warping constants and the frame energy take the large stand-in 1000 J, which
    // keeps warping and distortion small; the centres sit at the centroid (Q3 = Q4 = Q5 = Yo,
    // Q1 = Q2 = 0), the ratios are 1 and Ms = 1e6 stands for a stiff frame.
    if (free_outline) {
        const float j = in.torsion_constant;
        r.p[7] = j;
        r.p[8] = 0.5f * j;
        r.p[9] = j;
        r.p[10] = r.p[11] = r.p[12] = r.p[13] = 1000 * j;
        r.p[14] = 0;
        r.q = {0, 0, r.p[0], r.p[0], r.p[0], 1.0f, 1.0f, 1.0e6f, 0, 0};
    } else if (in.kind == SectionKind::Diaphragm && ncell <= 0) {
        // No box to idealise: area properties and levels only.
        r.q[2] = r.q[3] = r.q[4] = r.p[0];
    } else {
        const Plates pl{pd.D(1),
                        pd.D(3),
                        pd.D(4),
                        pd.D(5),
                        pd.D(6),
                        pd.D(7),
                        pd.D(8),
                        pd.D(2),
                        pd.D(9),
                        pd.D(10),
                        pd.D(11),
                        pd.D(12),
                        pd.D(13),
                        pd.D(14),
                        r.p[1],
                        r.p[2],
                        r.p[3],
                        r.p[0],
                        static_cast<LD>(in.radius),
                        ncell};
        ThinWalledBox box(pl, o, tn, r);
        if (!box.run()) return r;
        if (girder && ncell <= 0) {
            // A slab is no thin-walled box: its Saint-Venant torsion constant replaces the Bredt
            // value through k1, so that (1 - k1) Ic11 = J.
            const double j = slab_torsion_constant(o, ix_solid, ap.ix);
            if (j > 0 && r.p[7] > 0) r.p[14] = static_cast<float>(1.0 - j / double(r.p[7]));
        }
    }

    r.ex1 = girder && !free_outline ? o.X(kOutlinePoints) : 0.0f;
    r.level = r.q[2];
    r.area = r.p[4];
    r.ix = r.p[5];
    o.X(1) = r.level;
    return r;
}

std::vector<float> geometry_record_items(const BoxSectionResult& r) {
    std::vector<float> items;
    items.reserve(53);
    for (const auto& row : r.sp) items.insert(items.end(), row.begin(), row.end());
    items.insert(items.end(), r.fm.begin(), r.fm.end());
    return items;
}

std::vector<float> property_record_items(const BoxSectionResult& r) {
    std::vector<float> items;
    items.reserve(36);
    items.insert(items.end(), r.p.begin() + 4, r.p.end());
    items.insert(items.end(), r.q.begin(), r.q.end());
    items.insert(items.end(), r.d.begin(), r.d.end());
    items.push_back(r.ex1);
    return items;
}

double DistortionLever::operator()(double z) const {
    const double a = std::fabs(z);
    if (a <= b) return s * z;
    // Odd in z; beyond the web the lever may change its sign.
    return (z < 0 ? -1.0 : 1.0) * (s * b + c * (a - b));
}

DistortionLever distortion_lever(std::span<const float, 14> d, std::span<const float, 10> q) {
    const double h = d[0], bt = d[2], bb = d[3], tw = d[4], tt = d[5];
    DistortionLever l;
    if (!(bt > 0 && tw > 0 && tt > 0 && h > 0)) return l;
    const double lw = std::sqrt(h * h + (bt - bb) * (bt - bb) / 4);
    const double kt = 12 * bt / (tt * tt * tt), kw = 12 * lw / (tw * tw * tw);
    const double lambda = q[5], n1 = q[6], n2 = q[8];
    const double flange = kt * (2 - n2) / 2, web = kw * (2 - n1);
    if (!(flange + web > 0)) return l;
    l.b = bt / 2;
    // The web spacing at the distortion centre's depth yd below the top flange mid-plane, over bt.
    const double yd = q[4] - tt / 2;
    const double scale = (bt - yd * (bt - bb) / h) / bt;
    l.s = lambda * scale;
    l.c = scale * (lambda - flange / (flange + web) * (1 + lambda));
    return l;
}

double distortion_weight_moment(double iy, const DistortionLever& lever, std::span<const float, 14> d) {
    const double b = lever.b, e = d[1] / 2.0, tt = d[5];
    if (!(e > b && b > 0)) return iy;
    return lever.s * iy - 2 * (lever.s - lever.c) * tt * ((e * e * e - b * b * b) / 3 - b * (e * e - b * b) / 2);
}

}  // namespace varl::mechanics
