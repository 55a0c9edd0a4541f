#!/usr/bin/python3
"""Expected tables of the row-generation cases, computed in double precision with numpy.

Usage: generation_oracle.py CASES OUT

Each case of CASES gives a table (its typed rows, all other values zero), an optional reference
table and one generation run or explicit progression:
    case NAME
    table NCOL NROW
    ref NCOL NROW v...            (row after row)
    row R v1 .. vNCOL
    gen CODE R1 R2 E R4 B K       (R2 = E below code 22222; R4 and B = 0 without blocks)
    prog R1 STEP LAST SOURCE BOUND ROWSTEP GROUP FACTOR
    end
OUT receives for each case "case NAME" and one line of the NCOL*NROW values, row after row.

The curves are formed from their own geometry, not from the reader's formulas: the parabola by
np.polyfit through the three typed points, the circle by the intersection of the perpendicular
bisectors of two chords, the catenary y = y_v - A (cosh((x - x_v)/c) - 1) from its vertex, its end
point and cosh(H/c) = k.
"""
import sys

import numpy as np


def x_of(ref, col, r):
    """x of table row r for table column col: column min(col, ncol) of the reference."""
    ncol, values = ref
    c = min(col, ncol)
    return values[r - 1, c - 1]


def curve(code, col, t, ref, r1, r2, e, k):
    """The curve of one column as a function of x, through the typed rows (block 0)."""
    x1, x2, x3 = (x_of(ref, col, r) for r in (r1, r2, e))
    y1, y2, y3 = t[r1 - 1, col - 1], t[r2 - 1, col - 1], t[e - 1, col - 1]
    if code == 11111:
        slope = (y3 - y1) / (x3 - x1)
        return lambda x: y1 + slope * (x - x1)
    if code == 22222:
        p = np.polyfit([x1, x2, x3], [y1, y2, y3], 2)
        return lambda x: np.polyval(p, x)
    if code == 33333:
        a, b, c = np.array([x1, y1]), np.array([x2, y2]), np.array([x3, y3])
        m = np.array([b - a, c - b])
        rhs = np.array([(b @ b - a @ a) / 2, (c @ c - b @ b) / 2])
        centre = np.linalg.solve(m, rhs)
        radius = np.linalg.norm(a - centre)
        side = np.sign(y2 - centre[1])
        return lambda x: centre[1] + side * np.sqrt(radius**2 - (x - centre[0]) ** 2)
    if code == 44444:
        half = (x3 - x1) / 2
        cpar = half / np.arccosh(k)
        amp = (y2 - y1) / (np.cosh((x1 - x2) / cpar) - 1)
        return lambda x: y2 - amp * (np.cosh((x - x2) / cpar) - 1)
    raise ValueError(code)


def generate(t, ref, code, r1, r2, e, r4, b, k):
    ncol = t.shape[1]
    linear = code < 10000
    step = code if linear else 1
    nsteps = (e - r1) // step
    q = (r4 - e) // b if b != 0 else 1
    last_block = q if b != 0 else 0
    for col in range(1, ncol + 1):
        y1 = t[r1 - 1, col - 1]
        ye = t[e - 1, col - 1]
        f = None if linear else curve(code, col, t, ref, r1, r2, e, k)
        for i in range(last_block + 1):
            s = r1 + i * b
            if i > 0:
                t[s - 1, col - 1] = y1 + i * (t[r4 - 1, col - 1] - t[e - 1, col - 1]) / q
            ys = t[s - 1, col - 1]
            for n in range(1, nsteps + 1):
                r = s + n * step
                if linear:
                    value = ys + n * (ye - y1) / nsteps
                else:
                    x = x_of(ref, col, r) - x_of(ref, col, s) + x_of(ref, col, r1)
                    value = f(x) - y1 + ys
                t[r - 1, col - 1] = value


def progression(t, r1, step, last, source, bound, row_step, group, factor):
    ncol = t.shape[1]
    nrows = int((last - r1 + step) / step)
    nrep = int((bound - source) / row_step)
    for i in range(1, ncol + 1):
        if group <= 0:
            target = i
        else:
            # Groups of `group` columns in reverse order, each group in its own order.
            n_groups = ncol // group
            g = (i - 1) // group
            target = (n_groups - 1 - g) * group + (i - 1) % group + 1
        src = t[source - 1, i - 1]
        delta = t[r1 - 1, target - 1] - src
        for j in range(nrows):
            a = r1 + j * step
            t[a - 1, target - 1] = src + (j + 1) * delta
            for p in range(1, nrep + 1):
                t[a + p * abs(row_step) - 1, target - 1] = t[a - 1, target - 1] + factor * (
                    t[source + p * row_step - 1, i - 1] - src
                )


def main():
    cases_path, out_path = sys.argv[1], sys.argv[2]
    out = []
    t = ref = None
    name = ""
    with open(cases_path) as f:
        for raw in f:
            w = raw.split()
            if not w:
                continue
            if w[0] == "case":
                name, t, ref = w[1], None, (0, np.zeros((0, 0)))
            elif w[0] == "table":
                t = np.zeros((int(w[2]), int(w[1])))
            elif w[0] == "ref":
                ncol, nrow = int(w[1]), int(w[2])
                ref = (ncol, np.array([float(v) for v in w[3:]]).reshape(nrow, ncol))
            elif w[0] == "row":
                r = int(w[1])
                t[r - 1, :] = [float(v) for v in w[2:]]
            elif w[0] == "gen":
                code, r1, r2, e, r4, b = (int(v) for v in w[1:7])
                generate(t, ref, code, r1, r2, e, r4, b, float(w[7]))
            elif w[0] == "prog":
                progression(t, *(int(v) for v in w[1:9]))
            elif w[0] == "end":
                out.append("case " + name)
                out.append(" ".join(repr(float(v)) for v in t.reshape(-1)))
    with open(out_path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
