#!/usr/bin/python3
"""The service-stage checks of a project, decoded from the files' layouts with numpy.

Usage: service_oracle.py checks TEMPDIR | eh TEMPDIR | ultimate85 TEMPDIR

Reads CheckInputFile (in-sechk.019), CheckPointGeometryFile (in-sechk.023), StageForceFile's first
record (sta-forc.012: NPCHK), the service record of CheckStageListFile (in-insta.036: CPIDX),
CheckSectionFile (sta-seck.020: R0, the flags at R0, the combination rows after it),
CheckForceFile (forc-chk.052), CheckSectionStageFile (sta-seck.029), CheckSectionPrestressFile
(sta-seck.021) and CheckSectionTendonFile (sta-seck.022).

"checks" prints, per service combination formed (1 short-term, 2 long-term, 3 standard values;
JTJ 023-85, year 85: I, II, III) and service check section j (1-based):
  C j unchecked
  C j TOP TOPMARK BOTTOM BOTTOMMARK EDGELIMIT PRINCIPAL PMARK PLIMIT [SPACING N RATIO...]
marks '*' or '-'; the spacing and the tendon ratios in combination 3 only; year 85:
  C j TOPMAX M TOPMIN M BOTTOMMAX M BOTTOMMIN M EDGELIMIT PCMAX M PTMIN M LC LT SPACING N (RATIO M LIMIT)...
in every combination (check_point_85 gives the clauses). The mechanics, worked
from first principles rather than from the check's routines:
  - the transformed section by Gauss quadrature over the trapezoids of the width profile, the
    tendons as point areas (Ep/Ec - 1) n a; static moments of the parts cut off at HSG, the
    centroid and HXG; fibre stresses N/A + M (yc - y)/I;
  - the edges: sigma_A of the staged analysis + the combined forces less (MB, NB); the inner fibres
    the combined forces plus the prestress Np, Mp = Np (yc - eH);
  - the temperature gradient q (T(y) - TN/A - TM (yc - y)/I), TN and TM integrated over the
    transformed section (the concrete widths, and the tendons' added areas at the temperature of
    their depth: they follow the concrete's strain), applied as min(S, S + 0.8 sT, S - 0.4 sT) (combinations 1, 2) or
    max(S, S + sT, S - 0.5 sT) (3) (JTG D60-2004 4.3.10's factors);
  - JTG D62-2004: the crack check 6.3.1 (sigma_st - 0.85 / 0.80 / 1.0 sigma_pc against 0, 0,
    -0.7 ftk by member class; long-term against 0), 7.1.5 (edges against 0.5 fck), principal
    stresses by Mohr's circle with tau = V S/(I b) + tau_p and the torsion stress along the shear,
    sigma_y of the vertical bars, 6.3.1 (-0.6, -0.4, -0.7, -0.5 ftk) and 7.1.6 (0.6 fck); the
    stirrups fsk Asv / (-sigma_tp b) where sigma_tp <= -0.5 ftk, at most 0.25 m; the tendons
    (se - Ep/Ec sigma_c) / fpk with sigma_c the concrete stress at the tendon's depth;
  - fck and ftk of JTG D62-2004 Table 3.1.3 (C40: 26.8, 2.40; C50: 32.4, 2.65).

"eh" prints per checked service check section "j EH_FILE EH_TENDONS": eH of
CheckSectionPrestressFile and sum(se Ap cos a t3) / sum(se Ap cos a) over the section's tendons of
CheckPointGeometryFile with their se of CheckSectionTendonFile.
"""
import os
import sys

import numpy as np

from check_record_files import check_point_groups, ints, records


def reals(b):
    return np.frombuffer(b, dtype="<f4").astype(np.float64)


TABLE_3_1_3 = {40: (26.8, 2.40), 50: (32.4, 2.65)}
GAUSS_X, GAUSS_W = np.polynomial.legendre.leggauss(4)


class Project:
    def __init__(self, temp):
        self.temp = temp
        recs = records(self.path("in-sechk.019"))
        self.year = int(ints(recs[0])[0])
        self.ifchk = int(ints(recs[1])[0])
        nchks = int(ints(recs[2])[0])
        head = ints(recs[3])
        nsect, ngirder, nstlm, nmate, ivpres, self.maxngs = (int(v) for v in head[:6])
        self.stages = [int(v) for v in head[7:7 + nchks]]
        self.pairs = [int(v) for v in head[7 + nchks:7 + 2 * nchks]]
        at = 4
        self.sections = []
        for s in range(nsect):
            t0, temps = 0.0, None
            if s < ngirder:
                r = recs[at]
                t0 = float(reals(r[0:4])[0])
                nl = int(ints(r[12:16])[0])
                temps = reals(r[16:16 + 4 * nl])
                at += 1
            r = recs[at]
            nl = int(ints(r[0:4])[0])
            hsg, hxg = reals(r[4:12])
            lines = reals(r[12:12 + 8 * nl]).reshape(-1, 2)
            at += 1
            self.sections.append({"t0": t0, "temps": temps, "b": lines[:, 0], "y": lines[:, 1],
                                  "hsg": hsg, "hxg": hxg})
        self.t0 = 0.0
        for s in self.sections:
            if s["temps"] is not None:
                self.t0 = s["t0"]
        self.materials = [reals(recs[at + k]) for k in range(nmate)]
        at += nmate
        self.steels = []
        for k in range(nstlm):
            r = recs[at + k]
            self.steels.append({"kind": int(ints(r[0:4])[0]), "ep": float(reals(r[4:8])[0]),
                                "fpk": float(reals(r[8:12])[0]), "fpd": float(reals(r[12:16])[0])})
        at += nstlm
        self.akj, self.rkj = reals(recs[at])[:2]
        at += 1
        self.vpres = None
        if ivpres == 1:
            r = recs[at]
            self.vpres = (int(ints(r[0:4])[0]), reals(r[4:36]))
        last = ints(recs[len(recs) - 1])
        m = self.pairs[-1]
        self.service_pairs = [(int(last[4 * k]), int(last[4 * k + 1]), int(last[4 * k + 2])) for k in range(m)]

        groups = [dict(g, tendons=[{"a": float(a), "n": n, "y": float(y), "slope": float(slope), "steel": steel}
                                   for a, n, y, slope, steel in g["tendons"]])
                  for g in check_point_groups(self.path("in-sechk.023"))]
        self.construction = sum(self.pairs[:-1])
        self.points = groups[self.construction:]

        self.npchk = int(ints(records(self.path("sta-forc.012"))[0][0:4])[0])
        cpidx = ints(records(self.path("in-insta.036"))[-1])[1:1 + self.npchk]
        self.g_of = {int(j) - 1: g for g, j in enumerate(cpidx) if j > 0}

        raw = np.fromfile(self.path("sta-seck.020"), dtype="<i4").reshape(-1, 4)
        self.r0 = int(raw[0][0])
        self.flags = [int(v) for v in raw[self.r0 - 1]]
        self.rows = np.fromfile(self.path("sta-seck.020"), dtype="<f4").reshape(-1, 4)[self.r0:].astype(np.float64)
        self.torsion = np.array([reals(r) for r in records(self.path("forc-chk.052"))])
        self.stage = np.fromfile(self.path("sta-seck.029"), dtype="<f4").reshape(-1, 2).astype(np.float64)
        self.prestress = np.fromfile(self.path("sta-seck.021"), dtype="<f4").reshape(-1, 4).astype(np.float64)
        ten = np.fromfile(self.path("sta-seck.022"), dtype="<i4").reshape(-1, 2)
        self.tendon_numbers = ten[:, 0]
        self.tendon_se = ten[:, 1].view("<f4").astype(np.float64)

    def path(self, name):
        return os.path.join(self.temp, name)

    def se(self, j, k):
        return self.tendon_se[j * self.maxngs + k]


def width_at(sec, y, below):
    """The width at depth y; at a level shared by two node lines, the lower (below) or upper one."""
    ys, bs = sec["y"], sec["b"]
    for i in range(len(ys) - 1):
        y0, y1 = ys[i], ys[i + 1]
        inside = (y0 <= y < y1) if below else (y0 < y <= y1)
        if inside and y1 > y0:
            return bs[i] + (bs[i + 1] - bs[i]) * (y - y0) / (y1 - y0)
    return bs[-1] if y >= ys[-1] else bs[0]


def integrate(sec, f, top, bottom):
    """Integral of b(y) f(y) dy from depth top to bottom over the profile's trapezoids."""
    ys, bs = sec["y"], sec["b"]
    total = 0.0
    for i in range(len(ys) - 1):
        a, b = max(ys[i], top), min(ys[i + 1], bottom)
        if b <= a or ys[i + 1] <= ys[i]:
            continue
        y = (a + b) / 2 + (b - a) / 2 * GAUSS_X
        w = bs[i] + (bs[i + 1] - bs[i]) * (y - ys[i]) / (ys[i + 1] - ys[i])
        total += float(np.sum(GAUSS_W * w * f(y))) * (b - a) / 2
    return total


def section_state(pr, p):
    sec = pr.sections[p["type"] - 1]
    h = float(sec["y"][-1])
    hsg, hxg = float(sec["hsg"]), float(sec["hxg"])
    if hsg < 0.05 - 1e-9:
        hsg = 0.2 * h
    if abs(hxg - h) < 0.05 - 1e-9:
        hxg = 0.8 * h
    ec = pr.materials[p["material"] - 1][0]
    points = [((pr.steels[t["steel"] - 1]["ep"] / ec - 1) * t["n"] * t["a"], t["y"]) for t in p["tendons"]]
    area = integrate(sec, lambda y: 1.0, 0, h) + sum(d for d, _ in points)
    first = integrate(sec, lambda y: y, 0, h) + sum(d * y for d, y in points)
    yc = first / area
    inertia = integrate(sec, lambda y: (y - yc) ** 2, 0, h) + sum(d * (y - yc) ** 2 for d, y in points)
    s_hsg = integrate(sec, lambda y: yc - y, 0, hsg) + sum(d * (yc - y) for d, y in points if y < hsg)
    s_yc = integrate(sec, lambda y: yc - y, 0, yc) + sum(d * (yc - y) for d, y in points if y < yc)
    s_hxg = integrate(sec, lambda y: y - yc, hxg, h) + sum(d * (y - yc) for d, y in points if y > hxg)
    widths = [width_at(sec, hsg, True), width_at(sec, yc, False), width_at(sec, hxg, False)]
    depths = np.array([0.0, hsg, yc, hxg, h])
    return {"sec": sec, "h": h, "A": area, "yc": yc, "I": inertia, "S": np.abs([s_hsg, s_yc, s_hxg]),
            "b": np.array(widths), "depths": depths, "ec": ec, "points": points}


def fibres(st, m, n):
    return n / st["A"] + m * (st["yc"] - st["depths"]) / st["I"]


def gradient(pr, st, mat):
    sec = st["sec"]
    if sec["temps"] is None or abs(pr.t0) == 0:
        return np.zeros(5)
    q = pr.t0 * mat[0] * mat[1] * 1000.0
    temps = sec["temps"]
    t_of = lambda y: np.interp(y, sec["y"], temps)
    tn = integrate(sec, t_of, 0, st["h"]) + sum(d * t_of(y) for d, y in st["points"])
    tm = integrate(sec, lambda y: t_of(y) * (st["yc"] - y), 0, st["h"]) + \
        sum(d * t_of(y) * (st["yc"] - y) for d, y in st["points"])
    t = np.array([temps[0], t_of(st["depths"][1]), t_of(st["depths"][2]), t_of(st["depths"][3]), temps[-1]])
    return q * (t - tn / st["A"] - tm * (st["yc"] - st["depths"]) / st["I"])


def vertical_stress(pr, st, mat):
    if pr.vpres is None:
        return 0.0
    nv, (av, sv, sk, _, k, sx, dl, ev) = pr.vpres[0], pr.vpres[1]
    e, h, b = 1000.0 * ev, st["h"], st["b"][1]
    s1 = sk - sx - dl * e / h - (1 - np.exp(-k * h)) * sk
    spc = s1 * nv * av / (b * sv)
    s6 = 0.8 * (mat[5] * e + 0.001 * 0.8 * mat[6] * spc * e / mat[0])
    return (0.95 * s1 - s6) * nv * av / (b * sv)


def point_inputs(pr, comb, j):
    """What the stresses of service check section j in combination comb start from: the point p,
    its section state st and material mat, the flag, the prestress fibre stresses sp and shear taup
    (none when the flag is not positive), the staged edges sa and (MB, NB), the vertical stress sy
    and the StageForceFile point g of its records."""
    p = pr.points[j]
    st = section_state(pr, p)
    mat = pr.materials[p["material"] - 1]
    flag = pr.flags[comb - 1]
    m = len(pr.points)
    np_, vp, ep = (pr.prestress[pr.construction + j][:3] / [1000.0, 1000.0, 1.0]) if flag > 0 else (0.0, 0.0, 0.0)
    mb, nb = pr.stage[pr.construction + m + j] / 1000.0
    return {"p": p, "st": st, "mat": mat, "flag": flag, "sp": fibres(st, np_ * (st["yc"] - ep), np_),
            "taup": vp * st["S"] / (st["b"] * st["I"]), "sa": pr.stage[pr.construction + j] / 1000.0,
            "mb": mb, "nb": nb, "sy": vertical_stress(pr, st, mat), "g": pr.g_of[j]}


def case_normal(x, mx, n):
    """The fibre stresses of a case's forces (MN m, MN; compression positive) on the inputs x of
    point_inputs: with the flag positive the edges sigma_A + the stresses of the forces less (MB, NB)."""
    st = x["st"]
    s = fibres(st, mx, n)
    if x["flag"] > 0:
        rest = fibres(st, mx - x["mb"], n + x["nb"])
        s[0], s[4] = x["sa"][0] + rest[0], x["sa"][1] + rest[4]
    return s


def case_shear(x, v, tor):
    """The shear V S / (I b) at the three cuts with the torsion shear stresses tor added in its
    direction (subtracted where it is 0), the prestress's shear not included."""
    st = x["st"]
    t = v * st["S"] / (st["b"] * st["I"])
    return np.where(t * tor > 0, t + tor, t - tor)


def point_stresses(pr, comb, group, j):
    """The normal-stress sets (two, 5 x 10), the shear (3 x 10), the prestress fibre stresses, the
    vertical stress and the section state of service check section j in combination comb."""
    x = point_inputs(pr, comb, j)
    st = x["st"]
    st_gradient = gradient(pr, st, x["mat"])
    sets = np.zeros((2, 5, 10))
    tau = np.zeros((3, 10))
    for c in range(10):
        at = 10 * pr.npchk * group + 10 * x["g"] + c
        mx, n, v = pr.rows[at][0] / 1000.0, -pr.rows[at][1] / 1000.0, pr.rows[at][2] / 1000.0
        s = case_normal(x, mx, n)
        if pr.year == 85:
            # JTJ 023-85: the gradient only in combination II, set 1 at its largest, set 2 at its smallest.
            both = [s, s + st_gradient, s - 0.5 * st_gradient] if comb == 2 else [s]
            sets[0][:, c], sets[1][:, c] = np.maximum.reduce(both), np.minimum.reduce(both)
        elif comb == 3:
            sets[:, :, c] = np.maximum.reduce([s, s + st_gradient, s - 0.5 * st_gradient])
        else:
            sets[:, :, c] = np.minimum.reduce([s, s + 0.8 * st_gradient, s - 0.4 * st_gradient])
        tau[:, c] = case_shear(x, v, pr.torsion[at]) + x["taup"]
    return {"p": x["p"], "st": st, "mat": x["mat"], "sets": sets, "tau": tau, "sp": x["sp"], "sy": x["sy"]}


def mohr(x):
    """Principal tension and compression at the inner fibres over both sets (the prestress added)."""
    inner = x["sets"][:, 1:4] + x["sp"][None, 1:4, None]
    mean = (x["sy"] + inner) / 2
    radius = np.sqrt(((inner - x["sy"]) / 2) ** 2 + x["tau"][None] ** 2)
    return (mean - radius).min(axis=0), (mean + radius).max(axis=0)


def tendon_ratios(pr, x, j):
    sl = x["sets"][0] - x["sp"][:, None]
    out = []
    for k, t in enumerate(x["p"]["tendons"]):
        steel = pr.steels[t["steel"] - 1]
        sc = sl[0] + (sl[4] - sl[0]) * t["y"] / x["st"]["h"]
        out.append(((pr.se(j, k) - steel["ep"] / x["st"]["ec"] * sc).max() / steel["fpk"], steel["kind"]))
    return out


def check_point(pr, comb, group, j):
    x = point_stresses(pr, comb, group, j)
    st, mat, sp = x["st"], x["mat"], x["sp"]
    S = x["sets"][0]
    fck, ftk = TABLE_3_1_3[int(round(mat[4]))]
    member_class = pr.service_pairs[j][2]
    factor, limit = 1.0, 0.0
    if comb == 1:
        factor = {1: 0.85, 2: 0.80}.get(member_class, 1.0)
        limit = -0.7 * ftk if member_class in (3, 4) else 0.0
    crack = S + factor * sp[:, None]
    crack[[0, 4]] = S[[0, 4]] - (1 - factor) * sp[[0, 4], None]
    if comb == 3:
        top, bottom, elimit = crack[0].max(), crack[4].max(), 0.5 * fck
        tmark, bmark = top > elimit, bottom > elimit
    else:
        top, bottom, elimit = crack[0].min(), crack[4].min(), limit
        tmark, bmark = top < elimit, bottom < elimit
    tension, compression = mohr(x)
    if comb == 1:
        plimit = -{1: 0.6, 2: 0.4, 3: 0.7, 4: 0.5}[member_class] * ftk
        principal = tension.min()
        pmark = principal < plimit
    else:
        plimit = 0.6 * fck
        principal = compression.max()
        pmark = principal > plimit
    mk = lambda b: "*" if b else "-"
    out = "%d %d %.7g %s %.7g %s %.7g %.7g %s %.7g" % (comb, j + 1, top, mk(tmark), bottom, mk(bmark), elimit,
                                                      principal, mk(pmark), plimit)
    if comb == 3:
        spacing = 0.25
        for k in range(3):
            for c in range(10):
                if tension[k, c] <= -0.5 * ftk and st["b"][k] > 0:
                    spacing = min(spacing, pr.rkj * pr.akj / (-tension[k, c] * st["b"][k]))
        ratios = tendon_ratios(pr, x, j)
        out += " %.7g %d" % (spacing, len(ratios)) + "".join(" %.7g" % r for r, _ in ratios)
    return out


# JTJ 023-85's standard strengths Rab, Rlb of the grades (the code's table).
STANDARD_1985 = {30: (21.0, 2.10), 40: (28.0, 2.60), 50: (35.0, 3.00)}


def check_point_85(pr, comb, group, j):
    """JTJ 023-85: 5.2.21/5.2.22 the edges' largest and smallest over both sets within 0 and
    0.5 Rab (I) or 0.6 Rab (II, III); 5.2.24 the principal compression against 0.6 / 0.65 Rab and
    tension against -0.8 / -0.9 Rlb; 5.2.18 stirrups g Rkj Akj / (-sigma b) where
    sigma < -t Rlb (t 0.5, g 1 in I; 0.55, 1.1 otherwise), at most 0.25; 5.2.25 the tendons'
    ratios against 0.65 / 0.70, cold-drawn bar (kind 2) 0.80 / 0.85."""
    x = point_stresses(pr, comb, group, j)
    rab, rlb = STANDARD_1985[int(round(x["mat"][4]))]
    first = comb == 1
    limit = (0.5 if first else 0.6) * rab
    mk = lambda b: "*" if b else "-"
    out = "%d %d" % (comb, j + 1)
    for f in (0, 4):
        values = x["sets"][:, f, :]
        for v in (values.max(), values.min()):
            out += " %.7g %s" % (v, mk(v > limit or v < 0))
    out += " %.7g" % limit
    tension, compression = mohr(x)
    lc, lt = (0.6 if first else 0.65) * rab, -(0.8 if first else 0.9) * rlb
    out += " %.7g %s %.7g %s %.7g %.7g" % (compression.max(), mk(compression.max() > lc), tension.min(),
                                           mk(tension.min() < lt), lc, lt)
    t, g = (0.5, 1.0) if first else (0.55, 1.1)
    spacing = 0.25
    for k in range(3):
        for c in range(10):
            if tension[k, c] < -t * rlb and x["st"]["b"][k] > 0:
                spacing = min(spacing, g * pr.rkj * pr.akj / (-tension[k, c] * x["st"]["b"][k]))
    ratios = tendon_ratios(pr, x, j)
    out += " %.7g %d" % (spacing, len(ratios))
    for r, kind in ratios:
        lim = (0.80 if first else 0.85) if kind == 2 else (0.65 if first else 0.70)
        out += " %.7g %s %.2f" % (r, mk(r > lim), lim)
    return out


def print_checks(pr, combinations, check):
    """Per combination formed of `combinations` (F(comb) != 0) and service check section, its line
    check(pr, comb, group, j), or "comb j unchecked" for a section without tendons or ducts."""
    group = 0
    for comb in combinations:
        if pr.flags[comb - 1] == 0:
            continue
        for j, p in enumerate(pr.points):
            if p["ngs"] * p["nkdj"] == 0:
                print("%d %d unchecked" % (comb, j + 1))
            else:
                print(check(pr, comb, group, j))
        group += 1


def ultimate85(pr):
    """JTJ 023-85 bending of a rectangle with its tendons below the compression zone, for each
    checked service check section whose ultimate cases (the group after the service combinations
    formed and, when F(4) != 0, the fourth) all bend it positively (M >= 0.99 kN m, the axial force
    small beside it: |N h / (6 M)| < 0.05, the check's bending case): Ra b x / gamma_c = sum fpd Ap / gamma_s with gamma_c = gamma_s = 1.25, so x = sum fpd Ap
    / (Ra b) (below xi_jy h0: 0.40 for wire and strand), and Mu = sum fpd Ap (h0 - x/2) / gamma_s,
    h0 the depth of the tendons' pull; Ra = 0.7 g (1 - 2 c) / (1 - c), c = 0.145 for grades 22.5
    to 45 (the strength the check takes for the grade). Prints "j M MU" (kN m, MN m) with M the
    case of the smallest capacity ratio, or "j other"."""
    group = sum(1 for f in pr.flags[:3] if f != 0) + (1 if pr.flags[3] != 0 else 0)
    for j, p in enumerate(pr.points):
        if p["ngs"] * p["nkdj"] == 0:
            continue
        sec = pr.sections[p["type"] - 1]
        grade = float(repr(np.float32(pr.materials[p["material"] - 1][4])))
        ra = 0.7 * grade * (1 - 2 * 0.145) / (1 - 0.145)
        rows = [pr.rows[10 * pr.npchk * group + 10 * pr.g_of[j] + c] for c in range(10)]
        h = float(sec["y"][-1])
        bending = all(r[0] >= 0.99 and abs(r[1] * h / (6 * r[0])) < 0.05 for r in rows)
        if len(set(float(b) for b in sec["b"])) != 1 or not bending:
            print("%d other" % (j + 1))
            continue
        pull = sum(pr.steels[t["steel"] - 1]["fpd"] * t["a"] * t["n"] for t in p["tendons"])
        h0 = sum(pr.steels[t["steel"] - 1]["fpd"] * t["a"] * t["n"] * t["y"] for t in p["tendons"]) / pull
        x = pull / (ra * float(sec["b"][0]))
        assert x <= 0.40 * h0
        mu = pull * (h0 - x / 2) / 1.25
        print("%d %.9g %.9g" % (j + 1, max(r[0] for r in rows), mu))


def checks(pr):
    print_checks(pr, (1, 2, 3), check_point_85 if pr.year == 85 else check_point)


def eh(pr):
    for j, p in enumerate(pr.points):
        if p["ngs"] * p["nkdj"] == 0:
            continue
        force = moment = 0.0
        for k, t in enumerate(p["tendons"]):
            h = pr.se(j, k) * t["a"] * t["n"] / np.sqrt(1 + t["slope"] ** 2)
            force += h
            moment += h * t["y"]
        print("%d %.9g %.9g" % (j + 1, pr.prestress[pr.construction + j][2], moment / force))


if __name__ == "__main__":
    {"checks": checks, "eh": eh, "ultimate85": ultimate85}[sys.argv[1]](Project(sys.argv[2]))
