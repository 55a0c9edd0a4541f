"""The automatic combinations of JTG D60-2004 computed from the component files of a project, and
compared with what varl-cmb wrote, every file decoded with numpy from its layout.

  check TEMP
      TEMP the project's TEMP folder. Reads LiveLoadInputFile (the case flags, temperatures,
      settlement count, safety grade, live loads with their impact factors; at most one vehicle and
      one crowd load), StageForceFile and StageForceAuxFile, both live-load result files and, with
      earthquake data, SeismicForceFile. Prints the largest relative deviation (over values above
      1e-3 of the largest; below it, relative to the largest) of CombinedForceFigureFile's groups
      and, when CheckSectionFile is there, of its combination records, and of CheckForceFile's
      records at the check points of straight box girders and box piers: Bredt's shear flow T / (2 A0) over the
      web's thickness, tau = (Md - T) / (K D5) with K = (D3 + D4) D1 = 2 A0 from the section's plate
      dimensions (SectionPropertyFile), signed like the shear Qy - Qy(dead) of the web it governs
      (the web where torsion and shear add), the same at the web's three points; a second number,
      the deviation at solid piers B x H from T / (k2 h b^2) with Saint-Venant's k2 from its series
      (the rectangle table the input check interpolates is within 0.5 % of it), and the number of
      solid-pier records compared.

  check85 TEMP
      The same for JTJ 023-85 (safety grade 0, ordinary live loads only): the formed combinations
      I (dead, live loads, settlement at 1.0), II (with temperature and wind), VI (dead, the
      longitudinal and half the vertical earthquake), then the envelope of the ultimate combinations
      I (dead 1.2, live 1.4) and II (dead 1.1, live, temperature, settlement and wind 1.3), their
      dead and live factors raised by the increase coefficient of the live load's share
      r = |L / (D + L)| of the extreme (1.05 for 0.05 <= r < 0.33, 1.03 below 0.5), the dead-load
      factor 0.3 lower where the live extreme is of the other sign; every value of a row with the
      factors found at its extreme. A dead-load extreme within tau of 0 has no sign: of the
      factor raised and the factor 0.3 lower, the one with the worse accompanying values.

  figure TEMP GROUP COMPONENT
      CombinedForceFigureFile's header words on one line, then per check point the maximum and
      minimum of combination GROUP (1-based in the file's order: 4 the basic combination of a
      JTG D60-2004 run) for COMPONENT (1 Mx, 2 N, 3 Qy, 4 Qx, 5 My, 6 Mz, 7 Md), one line each.

The factors (JTG D60-2004 4.1.6, 4.1.7): short-term vehicle 0.7 without impact, crowd 1.0;
long-term 0.4 both; standard values the live loads with impact; temperature and settlement 1.0 in
the three, wind 0.75, 0.75, 1.0. Basic: dead 1.2 (1.0 where favourable), vehicle 1.4 with impact;
the other variable actions (crowd, the uniform change, the gradient) 1.4 psi_c, psi_c = 0.9 - 0.1 n
for n of them besides the leading one (the vehicle, else the crowd, else temperature at 1.4); wind
1.1, settlement 1.0. Seismic: dead 1.2 (1.0 favourable), the longitudinal or the transverse
earthquake 1.0 with half the vertical one, settlement 1.0, times max(gamma0, 1). The dead load is
split into its part without the secondary forces (StageForceFile plus StageForceAuxFile) and the
secondary forces B + C (minus StageForceAuxFile), two permanent actions. A row is one loading
state: each action takes one factor for the whole row, 1.0 where its value of the row's governing
component is favourable, 1.2 otherwise; where that value is within tau of 0 (its table's level)
the states tie, and the row takes the one whose accompanying values are the worse (as in the
envelope below, at the level of the two actions' tables; 1.2 when they tie too). The
primary prestress is in the dead-load totals and is not added again. The uniform change is taken
as computed (T1) or times T2 / T1, the gradient as computed or times -0.5 (4.3.10), wind and
earthquake either way, each where unfavourable; a favourable live extreme is left out. Every live
value holds the impact factor and is divided by it.

Round-off: a governing value within tau = 1E-5 S of 0, S the largest magnitude of its kind (forces
N, Qy, Qx; moments Mx, My, Mz, Md) in its table (the case or the live load at every check point,
factored), is neither favourable nor unfavourable and adds nothing; in the envelope of JTJ 023-85
two combinations whose extremes are within tau of the two combinations' rows tie, and the first
accompanying component, in the order Mx, N, Qy, Qx, My, Mz, Md, whose magnitudes differ by more
than tau decides for the larger.
"""
import os
import sys

import numpy as np


def records(path):
    out = []
    with open(path, "rb") as f:
        data = f.read()
    p = 0
    while p < len(data):
        n = int(np.frombuffer(data[p:p + 4], "<i4")[0])
        out.append(data[p + 4:p + 4 + n])
        p += 8 + n
    return out


def ints(r):
    return np.frombuffer(r, "<i4")


def reals(r):
    return np.frombuffer(r, "<f4").astype(float)


def load_data(temp):
    recs = records(os.path.join(temp, "in-live.002"))
    f = list(ints(recs[0]))
    prestress, itemp, idispt, iwind, iearth = f
    k = 1
    t1 = t2 = t3 = 0.0
    if itemp > 0:
        t1, t2 = reals(recs[k])[:2]
        k += 1
    if itemp == 2:
        t3 = reals(recs[k])[0]
        k += 1
    nset = 0
    if idispt > 0:
        nset = int(ints(recs[k])[0])
        k += 1
    if iwind > 0:
        k += 1
    r = recs[k]
    w = ints(r)
    grade, nl = int(w[1]), int(w[2])
    loads, p = [], 3
    for _ in range(nl):
        code, m = int(w[p]), int(w[p + 1])
        p += 2 + 5 * m
        loads.append((code, float(np.frombuffer(r[4 * p:4 * p + 4], "<f4")[0])))
        p += 1
    return dict(prestress=prestress, itemp=itemp, iwind=iwind, iearth=iearth, t1=t1, t2=t2, t3=t3,
                settlements=nset, grade=grade, loads=loads)


def stage_sets(temp, d):
    recs = records(os.path.join(temp, "sta-forc.012"))
    r1 = ints(recs[0])
    n, npdis, nkeep = r1[0], r1[2], r1[3]
    k = 1 + (2 if n > 0 else 0) + (1 if npdis > 0 else 0) + (1 if nkeep > 0 else 0) + n
    nelem = ints(recs[k])[2]
    k += 1 + (1 if nelem > 0 else 0)

    def take():
        nonlocal k
        out = np.array([reals(recs[k + i]) for i in range(n)])
        k += n
        return out

    sets = {"dead": take()}
    k += n  # the distortion moments
    if d["prestress"] > 0:
        take()
    if d["itemp"] > 0:
        sets["t1"], sets["t2"] = take(), take()
    if d["iwind"] > 0:
        sets["wind"] = take()
    sets["settlements"] = [take() for _ in range(d["settlements"])]
    assert k == len(recs), (k, len(recs))
    sets["aux"] = np.array([reals(r) for r in records(os.path.join(temp, "sta-forc.31"))])
    return n, sets


ETA = 1e-5
FORCES = (1, 2, 3)  # N, Qy, Qx among Mx, N, Qy, Qx, My, Mz, Md


def level(*tables):
    """tau of each of the 7 components over the rows of `tables` (arrays ending in 7 values)."""
    m = np.concatenate([np.abs(np.asarray(t, dtype=float)).reshape(-1, 7) for t in tables])
    force, moment = ETA * m[:, list(FORCES)].max(), ETA * np.delete(m, list(FORCES), axis=1).max()
    return np.array([force if a in FORCES else moment for a in range(7)])


def add_case(rmax, rmin, r, f, v):
    """rmax[i, b, a]: the temperature set r[i, a] with factor f either as it is or times v."""
    lev1, lev2 = level(f * r), level(f * v * r)
    for i in range(r.shape[0]):
        r1 = f * r[i]
        r2 = v * r1
        for b in range(7):
            up, lev = (r1, lev1) if r1[b] > r2[b] else (r2, lev2)
            if up[b] > lev[b]:
                rmax[i, b] += up
            down, lev = (r1, lev1) if r1[b] < r2[b] else (r2, lev2)
            if down[b] < -lev[b]:
                rmin[i, b] += down


def block(live, j, i, n, maximum):
    m = live[2 * (j * n + i) + (0 if maximum else 1)]
    # (a, b) at (b - 1) + 7 (a - 1): row b of the result takes m[b + 7 a] for a = 0..6.
    return np.array([[m[b + 7 * a] for a in range(7)] for b in range(7)])


def live_level(live, j, n):
    """tau of live load j's table, unfactored."""
    return level(live[2 * j * n:2 * (j + 1) * n])


def add_live(rmax, rmin, live, j, n, f):
    lev = live_level(live, j, n)
    for i in range(n):
        for maximum, rows in ((True, rmax), (False, rmin)):
            blk = block(live, j, i, n, maximum)
            for b in range(7):
                e = blk[b, b]
                if (maximum and e > lev[b]) or (not maximum and e < -lev[b]):
                    rows[i, b] += f * blk[b]


def further(rmax, rmin, sets, d, f_temp, f_wind, f_settle):
    if d["itemp"] > 0 and f_temp:
        t1, t2 = d["t1"], d["t2"]
        v = t2 / t1 if abs(t1) > 1e-5 else (t1 / t2 if abs(t2) > 1e-5 else 0.0)
        add_case(rmax, rmin, sets["t1"], f_temp, v)
        add_case(rmax, rmin, sets["t2"], f_temp, -0.5)
    if d["iwind"] > 0 and f_wind:
        add_case(rmax, rmin, sets["wind"], f_wind, -1.0)
    for st in sets["settlements"]:
        add_case(rmax, rmin, st, f_settle, 1.0)


def ultimate_dead(n, sets, extra):
    """The basic or a seismic combination's rows with the permanent actions and the further cases
    `extra`, and the rows whose permanent actions are open: [(i, maximum, b, [open parts])]."""
    rmax, rmin = np.zeros((n, 7, 7)), np.zeros((n, 7, 7))
    parts = permanent_parts(sets)
    levels = [level(p) for p in parts]
    opened = []
    for i in range(n):
        for maximum, rows in ((True, rmax), (False, rmin)):
            for b in range(7):
                held = []
                for p, part in enumerate(parts):
                    x = part[i, b]
                    if abs(x) <= levels[p][b]:
                        held.append(p)
                        f = 1.2
                    else:
                        f = 1.0 if (x < 0 if maximum else x > 0) else 1.2
                    rows[i, b] += f * part[i]
                if held:
                    opened.append((i, maximum, b, held))
    rmax += extra[0]
    rmin += extra[1]
    return rmax, rmin, opened


def permanent_parts(sets):
    """The dead load without its secondary forces, and the secondary forces B + C."""
    return sets["dead"] + sets["aux"], -sets["aux"]


def settle(rmax, rmin, sets, opened):
    """Each row whose permanent actions' governing values are within tau of 0 takes, of the states
    those actions allow (1.2 or 1.0 each), the one with the worse accompanying values (1.2 on a
    tie)."""
    parts = permanent_parts(sets)
    lev = level(*parts)
    for i, maximum, b, held in opened:
        rows = rmax if maximum else rmin
        best = rows[i, b].copy()
        for mask in range(1, 1 << len(held)):
            state = rows[i, b].copy()
            for bit, p in enumerate(held):
                if mask >> bit & 1:
                    state -= 0.2 * parts[p][i]
            if worse(state, best, b, lev):
                best = state
        rows[i, b] = best


def seismic(temp, n):
    recs = records(os.path.join(temp, "sta-forc.039"))
    out = []
    for dcn in range(3):
        out.append(np.array([reals(recs[2 * n * dcn + i]) for i in range(n)]))
    return out


def check_forces(temp, n, groups, dead):
    """The largest deviation of CheckForceFile's records at straight box check points."""
    recs = records(os.path.join(temp, "sta-forc.012"))
    r1 = ints(recs[0])
    npdis, nkeep = r1[2], r1[3]
    points = ints(recs[1]).reshape(-1, 2)
    k = 1 + 2 + (1 if npdis > 0 else 0) + (1 if nkeep > 0 else 0) + n
    r7 = recs[k]
    nelem = ints(r7)[2]
    radii = np.frombuffer(r7[12:12 + 4 * nelem], "<f4")
    ends = ints(recs[k + 1]).reshape(-1, 2)
    ngeo = int(ints(r7)[1])
    prop = records(os.path.join(temp, "1-2.004"))
    got = np.array([reals(r) for r in records(os.path.join(temp, "forc-chk.052"))])
    assert got.shape == (3 * 10 * n, 3), got.shape
    dev = solid = 0.0
    compared = 0
    for g in range(3):
        rmax, rmin = groups[g]
        for i in range(n):
            e, end = points[i]
            sec = ends[e - 1][0 if end == 0 else 1]
            closed = sec <= ngeo and (sec > r1[5] or r1[4] > 0)  # box piers; girders with cells
            if sec > ngeo:
                # Solid pier B x H: T / (k2 h b^2), on the side where it adds to the shear.
                a, ix, iy, j, wt, gamma, hh, bb = reals(prop[sec - 1])
                h, b = max(hh, bb), min(hh, bb)
                modulus = saint_venant_k2(h / b) * h * b * b
            elif not closed or abs(radii[e - 1]) < 1e9:
                continue
            else:
                dd = reals(prop[sec - 1])[21:35]
                kk = (dd[2] + dd[3]) * dd[0]
            for x, rows in enumerate((rmax, rmin)):
                for m, b in enumerate((0, 1, 2, 5, 6)):
                    row = rows[i, b]
                    have = got[10 * n * g + 10 * i + 5 * x + m]
                    if sec > ngeo:
                        tau = row[5] / modulus
                        want = 0.001 * tau if (row[2] - dead[i, 2]) * tau > 0 else -0.001 * tau
                        solid = max(solid, np.abs(have - want).max() / max(abs(want), 1e-6))
                        compared += 1
                        continue
                    tau = (row[6] - row[5]) / (kk * dd[4])
                    want = 0.001 * tau if (row[2] - dead[i, 2]) * tau >= 0 else -0.001 * tau
                    dev = max(dev, np.abs(have - want).max() / max(abs(want), 1e-6))
    return dev, solid, compared


def saint_venant_k2(r):
    """Saint-Venant's k2 of a rectangle of side ratio r: the largest stress is T / (k2 h b^2)."""
    n = np.arange(1, 401, 2, dtype=float)
    k1 = (1 - 192 / np.pi**5 / r * np.sum(np.tanh(n * np.pi * r / 2) / n**5)) / 3
    sech = 2 * np.exp(-n * np.pi * r / 2) / (1 + np.exp(-n * np.pi * r))
    return k1 / (1 - 8 / np.pi**2 * np.sum(sech / n**2))


def check(temp):
    d = load_data(temp)
    n, sets = stage_sets(temp, d)
    live = np.fromfile(os.path.join(temp, "liv-forc.015"), "<f4").astype(float).reshape(-1, 49)
    vehicle = [j for j, (c, _) in enumerate(d["loads"]) if 11 <= c <= 16 or 100 <= c <= 104]
    crowd = [j for j, (c, _) in enumerate(d["loads"]) if c == 0]
    assert len(vehicle) <= 1 and len(crowd) <= 1 and len(vehicle) + len(crowd) == len(d["loads"])
    gamma0 = 1.2 - 0.1 * d["grade"]
    groups = []
    for k in range(3):
        rmax = np.repeat(sets["dead"][:, None, :], 7, axis=1).copy()
        rmin = rmax.copy()
        for j in vehicle:
            imp = d["loads"][j][1]
            add_live(rmax, rmin, live, j, n, (0.7, 0.4, imp)[k] / imp)
        for j in crowd:
            imp = d["loads"][j][1]
            add_live(rmax, rmin, live, j, n, (1.0, 0.4, imp)[k] / imp)
        further(rmax, rmin, sets, d, 1.0, 0.75 if k < 2 else 1.0, 1.0)
        groups.append((rmax, rmin))
    # Basic combination.
    n_t = 0
    if d["itemp"] > 0:
        n_t = (1 if abs(d["t1"]) > 0.01 or abs(d["t2"]) > 0.01 else 0) + (1 if abs(d["t3"]) > 0.01 else 0)
    psi = lambda others: 1.4 * (0.9 - 0.1 * others)
    if vehicle:
        f_crowd, f_temp = psi(n_t + 1), psi(n_t + (1 if crowd else 0))
    elif crowd:
        f_crowd, f_temp = 1.4, psi(n_t)
    else:
        f_crowd, f_temp = 0.0, 1.4
    if n_t == 0:
        f_temp = 0.0
    amax, amin = np.zeros((n, 7, 7)), np.zeros((n, 7, 7))
    further(amax, amin, sets, d, f_temp, 1.1, 1.0)
    rmax, rmin, opened = ultimate_dead(n, sets, (amax, amin))
    for j in vehicle:
        add_live(rmax, rmin, live, j, n, 1.4)
    for j in crowd:
        add_live(rmax, rmin, live, j, n, f_crowd)
    settle(rmax, rmin, sets, opened)
    groups.append((gamma0 * rmax, gamma0 * rmin))
    # Seismic combinations.
    for k in (2, 3):
        if d["iearth"] == 0:
            groups.append((np.zeros((n, 7, 7)), np.zeros((n, 7, 7))))
            continue
        quake = seismic(temp, n)
        amax, amin = np.zeros((n, 7, 7)), np.zeros((n, 7, 7))
        further(amax, amin, sets, d, 0.0, 0.0, 1.0)
        rmax, rmin, opened = ultimate_dead(n, sets, (amax, amin))
        add_case(rmax, rmin, quake[0 if k == 2 else 1], 1.0, -1.0)
        add_case(rmax, rmin, quake[2], 0.5, -1.0)
        settle(rmax, rmin, sets, opened)
        g = max(gamma0, 1.0)
        groups.append((g * rmax, g * rmin))

    dev = compare(temp, n, groups, [4, 1, 1, 2, 3, 5], [1, 1, 1, 0])
    solid, compared = 0.0, 0
    if os.path.exists(os.path.join(temp, "forc-chk.052")):
        box, solid, compared = check_forces(temp, n, groups, sets["dead"])
        dev = max(dev, box)
    print(f"{dev:.3e} {solid:.3e} {compared}")


def increase(r):
    return 1.0 if r < 0.05 else 1.05 if r < 0.33 else 1.03 if r < 0.5 else 1.0


def worse(a, b, g, lev):
    """Row a's accompanying values worse than row b's (component g governing)."""
    for k in range(7):
        if k != g and abs(abs(a[k]) - abs(b[k])) > lev[k]:
            return abs(a[k]) > abs(b[k])
    return False


def envelope_85(n, sets, live, d, combos):
    """combos: (dead factor, live factor, further-case factor) of I and II in order."""
    env_max, env_min = None, None
    dead = sets["dead"] + sets["aux"]
    dead_lev, live_lev = level(dead), live_level(live, 0, n)
    for fd, fl, ff in combos:
        amax, amin = np.zeros((n, 7, 7)), np.zeros((n, 7, 7))
        if ff:
            further(amax, amin, sets, d, ff, ff, ff)
        for i in range(n):
            for maximum, rows in ((True, amax), (False, amin)):
                blk = block(live, 0, i, n, maximum)
                for b in range(7):
                    e = blk[b, b]
                    lv = e if (e > live_lev[b] if maximum else e < -live_lev[b]) else 0.0
                    db = dead[i, b] if abs(dead[i, b]) > dead_lev[b] else 0.0
                    total = db + lv
                    total = total if abs(total) >= 1e-6 else 1e-6
                    coef = increase(abs(lv / total))
                    fdead = fd - 0.3 if lv * db < 0 and fd > 0.3 else fd * coef
                    row = rows[i, b] + fdead * dead[i] + (fl * coef * blk[b] if lv != 0 else 0.0)
                    if db == 0 and lv != 0 and fd > 0.3:
                        # a dead load of no sign: opposed or not, the worse accompanying values
                        alt = row + (fd - 0.3 - fdead) * dead[i]
                        row = alt if worse(alt, row, b, dead_lev) else row
                    rows[i, b] = row
        if env_max is None:
            env_max, env_min = amax, amin
            continue
        lev = level(env_max, env_min, amax, amin)
        for i in range(n):
            for maximum, env, rows in ((True, env_max, amax), (False, env_min, amin)):
                for b in range(7):
                    x, held = rows[i, b, b], env[i, b, b]
                    if abs(x - held) <= lev[b]:
                        take = worse(rows[i, b], env[i, b], b, lev)
                    else:
                        take = x > held if maximum else x < held
                    if take:
                        env[i, b] = rows[i, b]
    return env_max, env_min


def check85(temp):
    d = load_data(temp)
    n, sets = stage_sets(temp, d)
    live = np.fromfile(os.path.join(temp, "liv-forc.015"), "<f4").astype(float).reshape(-1, 49)
    assert d["grade"] == 0 and len(d["loads"]) == 1 and 1 <= d["loads"][0][0] <= 4
    second = d["itemp"] > 0 or d["settlements"] > 0 or d["iwind"] > 0
    ids = [1] + ([2] if second else []) + ([4] if d["iearth"] > 0 else [])
    groups = []
    for k in ids:
        rmax = np.repeat(sets["dead"][:, None, :], 7, axis=1).copy()
        rmin = rmax.copy()
        if k <= 2:
            add_live(rmax, rmin, live, 0, n, 1.0)
            further(rmax, rmin, sets, d, 1.0 if k == 2 else 0.0, 1.0 if k == 2 else 0.0, 1.0)
        else:
            quake = seismic(temp, n)
            add_case(rmax, rmin, quake[0], 1.0, -1.0)
            add_case(rmax, rmin, quake[2], 0.5, -1.0)
        groups.append((rmax, rmin))
    combos = [(1.2, 1.4, 0.0)] + ([(1.1, 1.3, 1.3)] if second else [])
    groups.append(envelope_85(n, sets, live, d, combos))
    flags = [1 if k in ids else 0 for k in (1, 2, 3, 4)]
    print(f"{compare(temp, n, groups, [len(ids) + 1, 1] + ids + [5], flags):.3e}")


def compare(temp, n, groups, header, flags):
    fig = records(os.path.join(temp, "for-figc.016"))
    head = list(ints(fig[0]))
    assert head == header, head
    assert len(fig) == 1 + 7 * len(groups), len(fig)
    got, want = [], []
    for g, (rmax, rmin) in enumerate(groups):
        for b in range(7):
            v = reals(fig[1 + 7 * g + b]).reshape(n, 2)
            got += list(v[:, 0]) + list(v[:, 1])
            want += [rmax[i, b, b] for i in range(n)] + [rmin[i, b, b] for i in range(n)]
    dev = deviation(got, want)
    sec = os.path.join(temp, "sta-seck.020")
    if os.path.exists(sec):
        data = np.fromfile(sec, "<i4")
        r0 = data[0]
        got_flags = list(data[4 * (r0 - 1):4 * r0])
        assert got_flags == flags, got_flags
        rows = np.frombuffer(data[4 * r0:].tobytes(), "<f4").astype(float).reshape(-1, 4)
        assert rows.shape[0] == 10 * n * len(groups), rows.shape
        want = []
        for rmax, rmin in groups:
            for i in range(n):
                for r in (rmax, rmin):
                    for b in (0, 1, 2, 5, 6):
                        want += [r[i, b, 0], r[i, b, 1], r[i, b, 2], r[i, b, 5]]
        dev = max(dev, deviation(list(rows.reshape(-1)), want))
    return dev


def deviation(got, want):
    got, want = np.array(got), np.array(want)
    scale = max(np.abs(want).max(), 1e-9)
    keep = np.abs(want) > 1e-3 * scale
    small = np.abs(got[~keep] - want[~keep]).max() / scale if (~keep).any() else 0.0
    rel = (np.abs(got[keep] - want[keep]) / np.abs(want[keep])).max() if keep.any() else 0.0
    return max(rel, small)


def figure(temp, group, component):
    fig = records(os.path.join(temp, "for-figc.016"))
    print(" ".join(str(v) for v in ints(fig[0])))
    for mx, mn in reals(fig[1 + 7 * (int(group) - 1) + int(component) - 1]).reshape(-1, 2):
        print(f"{mx:.8e} {mn:.8e}")


if __name__ == "__main__":
    {"check": check, "check85": check85, "figure": figure}[sys.argv[1]](*sys.argv[2:])
