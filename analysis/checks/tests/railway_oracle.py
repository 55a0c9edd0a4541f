#!/usr/bin/python3
"""The railway service-stage checks of a project, decoded from the files' layouts with numpy.

Usage: railway_oracle.py TEMPDIR

The files are decoded as service_oracle.py decodes them (its Project, transformed section, fibre
stresses, temperature gradient and vertical prestress, worked from first principles). Every force
case must be one of bending by the strength check's classification (|N| <= 0.01 MN, or
|N h / (6 M)| < 0.05, or <= 0.1 with N in tension), where the crack check takes the plastic factor
of the edge; the script stops on any other case.

Prints per combination formed (1 main loads, 2 main plus additional loads: F(1), F(2)) and service
check section j (1-based) "C j unchecked" or
  C j TMAX TMIN BMAX BMIN SHEAR EDGELIMIT SHEARLIMIT KT KB PT PC SPACING S1 S2 K N (RATIO RANGE ALLOWED)*N
by TB 10002.3-99 with fc, fct of its table of strengths (C40: 27.0, 2.7; C50: 33.5, 3.1):
  - forces below 0.99 kN, kN m in magnitude count as 0, the torque at least 1 kN m;
  - the normal stresses S: the edges sigma_A + the forces less (MB, NB) when F > 0, the inner
    fibres the forces' plus the prestress sigma_p; the loads' part S - sigma_p; the temperature
    gradient (combination 2 only) with its full value or -0.5 times it;
  - edges (6.3.11) between 0 and 0.50 fc (0.55 fc with the additional loads); the shear (6.3.15)
    |tau + tau_p| at the centroid against 0.17 fc + 0.55 sigma_y;
  - the crack factors (6.3.9) K sigma <= sigma_p + gamma fct, gamma = 2 S / W of the edge
    (1 in the cases coded 2, 4, 7), per edge the smallest factor of at least 0.1 (else 100);
  - the principal stresses (6.3.9) by Mohr under the loads times K4 = 1.2 (tau likewise, tau_p
    and sigma_p as they are), PT the smallest, PC the largest;
  - the stirrup spacing (6.3.17) Rk Ak / (-sigma_tp 0.6 b K2), K2 = 1.8 / 1.6, over the
    unfactored principal tensions, at most 0.2 m, fibres and cases without tension left out;
  - the tendons (6.3.13, 6.3.14): p = se - Ep/Ec sigma_c at the tendon's depth on the edges'
    max(S, S + T, S - 0.5 T) less sigma_p; the largest p / fpk; the range, 1.5 times when sigma_c
    < 0 in each of the first six cases; allowed 140, 150, 80 MPa by steel kind 0, 1, other;
  - the strength factor (6.2): the smallest Mu / |M| of the cases (100 for |M| < 0.0001), Mu by
    strength.py's equilibrium of the bending section (scipy) with fc and the limit 0.4 h0;
  - IFCHK 11: the torsion spacings 1.52 AKT RKT bt ht / Tq and 1.52 AZT RZT bt ht / Tq (smallest
    over the cases), bt = W - 0.08, ht = h - 0.08; 0 when Tq / Wt exceeds 0.51 sqrt(grade), at most
    1.0 when it stays within 0.38 fct (Wt = b^2 (3 h - b) / 6 of the core); 0 and 0 otherwise.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "section_check_oracle"))
from service_oracle import (Project, case_normal, case_shear, gradient, point_inputs, print_checks,  # noqa: E402
                            records, reals)
import strength  # noqa: E402

RAILWAY_STRENGTHS = {40: (27.0, 2.7), 50: (33.5, 3.1)}
K2 = {1: 1.8, 2: 1.6}
K4 = 1.2
RANGES = {0: 140.0, 1: 150.0}


def negligible(v):
    return 0.0 if abs(v) < 0.99 else v


def first_steel_record(pr):
    """The index of CheckInputFile's first steel record: after records 1 to 4, the section types'
    records and the materials."""
    return 4 + len(pr.sections) + sum(s["temps"] is not None for s in pr.sections) + len(pr.materials)


def torsion_record(pr):
    at = first_steel_record(pr) + len(pr.steels) + 1 + (pr.vpres is not None)
    return reals(records(pr.path("in-sechk.019"))[at])


def mohr(sy, s, t):
    mean = (sy + s) / 2
    radius = np.sqrt(((s - sy) / 2) ** 2 + t ** 2)
    return mean - radius, mean + radius


def crack_factor(sigma, p, sig_a, gfct):
    if sigma < -0.001:
        if p >= 0:
            return (p + gfct) / -sigma
        return None if sig_a == 0 else gfct / -sig_a
    if sigma <= 0 or p >= 0.001:
        return 100.0
    return None if p == 0 else (gfct + sigma) / -p


def bending(m, n, h):
    q = abs(n * h / (6 * m)) if abs(m) > 0.00001 else 100.0
    return abs(n) <= 0.01 or q < 0.05 or (q <= 0.1 and n < 0)


def strength_factor(pr, p, st, sp, fc, moments):
    sec = st["sec"]
    tendons = []
    for k, t in enumerate(p["tendons"]):
        raw = pr.steel_records[t["steel"] - 1]
        tendons.append([t["a"] * t["n"], t["y"], raw[2], raw[3], raw[0], pr.se(p["j"], k)])
    case = {"profile": [[float(b), float(y)] for b, y in zip(sec["b"], sec["y"])], "tendons": tendons,
            "ec": st["ec"], "sig_top": sp[0], "sig_bot": sp[4]}
    least = None
    for mx in moments:
        if abs(mx) < 0.0001:
            k = 100.0
        else:
            case["m"] = mx
            _, mu = strength.bend(case, strength.Section(case, mx < 0), fc, 0.4, False)
            k = mu / abs(mx)
        if least is None or k < least:
            least = k
    return least


def check_point(pr, comb, group, j):
    x = point_inputs(pr, comb, j)
    p, st, mat, sp, taup, sy = x["p"], x["st"], x["mat"], x["sp"], x["taup"], x["sy"]
    grade = int(round(mat[4]))
    fc, fct = RAILWAY_STRENGTHS[grade]
    temp = gradient(pr, st, mat) if comb == 2 else np.zeros(5)
    S = np.zeros((5, 10))
    tau = np.zeros((3, 10))
    tq = np.zeros(10)
    moments = []
    for c in range(10):
        at = 10 * pr.npchk * group + 10 * x["g"] + c
        row = pr.rows[at]
        mx, n, v = negligible(row[0]) / 1000.0, -negligible(row[1]) / 1000.0, row[2] / 1000.0
        tq[c] = max(abs(row[3]), 1.0) / 1000.0
        moments.append(mx)
        if not bending(mx, n, st["h"]):
            sys.exit("combination %d, section %d, case %d: not bending (M %g, N %g)" % (comb, j + 1, c + 1, mx, n))
        s = case_normal(x, mx, n)
        s[1:4] += sp[1:4]
        S[:, c] = s
        tau[:, c] = case_shear(x, v, pr.torsion[at])
    T = temp[:, None] * np.ones((1, 10))
    three = np.array([S, S + T, S - 0.5 * T])
    load = three - sp[None, :, None]
    # Edges and shear.
    limit = (0.50 if comb == 1 else 0.55) * fc
    tmax, tmin, bmax, bmin = three[:, 0].max(), three[:, 0].min(), three[:, 4].max(), three[:, 4].min()
    shear = np.abs(tau[1] + taup[1]).max()
    shear_limit = 0.17 * fc + 0.55 * sy
    # Crack factors.
    lo = load.min(axis=0)
    gamma = [2 * st["S"][1] * st["yc"] / st["I"], 2 * st["S"][1] * (st["h"] - st["yc"]) / st["I"]]
    factors = []
    for e, f in enumerate((0, 4)):
        ks = []
        for c in range(10):
            k = crack_factor(lo[f, c], sp[f], S[f, c], gamma[e] * fct)
            if k is not None and k >= 0.1:
                ks.append(k)
        factors.append(min(ks + [100.0]))
    # Principal stresses under K4 and unfactored.
    pt, pc = mohr(sy, K4 * lo[1:4] + sp[1:4, None], K4 * tau + taup[:, None])
    ut, _ = mohr(sy, lo[1:4] + sp[1:4, None], tau + taup[:, None])
    spacing = 0.2
    for k in range(3):
        for c in range(10):
            if ut[k, c] < 0:
                spacing = min(spacing, pr.rkj * pr.akj / (-ut[k, c] * 0.6 * st["b"][k] * K2[comb]))
    # Torsion.
    s1 = s2 = 0.0
    if pr.ifchk == 11:
        t = torsion_record(pr)
        akt, rkt, azt, rzt = t[:4]
        bt = float(repr(np.float32(t[4 + p["type"] - 1]))) - 0.08
        ht = st["h"] - 0.08
        b, hh = min(bt, ht), max(bt, ht)
        wt = b * b * (3 * hh - b) / 6
        s1 = (1.52 * akt * rkt * bt * ht / tq).min()
        s2 = (1.52 * azt * rzt * bt * ht / tq).min()
        tmax_t = (tq / wt).max()
        if tmax_t > 0.51 * np.sqrt(mat[4]):
            s1 = s2 = 0.0
        elif tmax_t <= 0.38 * fct:
            s1, s2 = min(s1, 1.0), min(s2, 1.0)
    p["j"] = j
    k = strength_factor(pr, p, st, sp, fc, moments)
    out = "%d %d %.7g %.7g %.7g %.7g %.7g %.7g %.7g %.7g %.7g %.7g %.7g %.7g %.7g %.7g %.9g %d" % (
        comb, j + 1, tmax, tmin, bmax, bmin, shear, limit, shear_limit, factors[0], factors[1], pt.min(), pc.max(),
        spacing, s1, s2, k, len(p["tendons"]))
    # Tendons.
    hi = load.max(axis=0)
    for k, t in enumerate(p["tendons"]):
        steel = pr.steels[t["steel"] - 1]
        sc = hi[0] + (hi[4] - hi[0]) * t["y"] / st["h"]
        ps = pr.se(j, k) - steel["ep"] / st["ec"] * sc
        rng = ps.max() - ps.min()
        if sc[:6].max() < 0:
            rng *= 1.5
        out += " %.7g %.7g %.7g" % (ps.max() / steel["fpk"], rng, RANGES.get(steel["kind"], 80.0))
    return out


def steel_records(pr):
    """Ep, fpk, fpd, f'pd of every steel record of CheckInputFile (after the kind)."""
    recs = records(pr.path("in-sechk.019"))
    at = first_steel_record(pr)
    return [reals(recs[at + k][4:20]) for k in range(len(pr.steels))]


def main(temp):
    pr = Project(temp)
    pr.steel_records = steel_records(pr)
    print_checks(pr, (1, 2), check_point)


if __name__ == "__main__":
    main(sys.argv[1])
