"""A plane frame of prismatic Euler-Bernoulli members (axial and bending), solved with numpy.

Points (z, y) with z along the bridge and y up (m). Each member joins two points with its area A
(m2) and moment of inertia I (m4); a rigid link is a member whose A and I are `rigid` times the
largest of the frame's. Loads per case: point loads (point, dof, value; dofs 0 along z, 1 along y
up, 2 the rotation counter-clockwise; kN, kN m) and loads q (kN/m, downwards) along members, taken
with their fixed-end forces so that every member's end forces are exact. Held terms: (point, dof).

Prints, per case and per asked member end (member, end 0 i / 1 j), one line
    case <c> member <m> end <e>: N Q M
the section forces of that end (N tension positive, M sagging positive, Q the shear), kN and kN m;
then per asked displacement (point, dof) one line
    case <c> point <p> dof <d>: value
(m along z and y up, rad).

Usage: plane_frame.py '<json>' with keys E, points, members ([i, j, A, I]), held, cases (each with
"points" and "loads"), ends, and optionally displacements ([point, dof]) and rigid (default 1e4).
"""
import json
import sys

import numpy as np


def member_matrices(p, m, E):
    (zi, yi), (zj, yj) = p[m[0]], p[m[1]]
    L = np.hypot(zj - zi, yj - yi)
    c, s = (zj - zi) / L, (yj - yi) / L
    A, I = m[2], m[3]
    k = np.zeros((6, 6))
    ea = E * A / L
    k[0, 0] = k[3, 3] = ea
    k[0, 3] = k[3, 0] = -ea
    kb = np.array([[12, 6 * L, -12, 6 * L], [6 * L, 4 * L * L, -6 * L, 2 * L * L],
                   [-12, -6 * L, 12, -6 * L], [6 * L, 2 * L * L, -6 * L, 4 * L * L]]) * E * I / L ** 3
    idx = [1, 2, 4, 5]
    for r in range(4):
        for q in range(4):
            k[idx[r], idx[q]] = kb[r, q]
    T = np.zeros((6, 6))
    for o in (0, 3):
        T[o, o], T[o, o + 1], T[o + 1, o], T[o + 1, o + 1], T[o + 2, o + 2] = c, s, -s, c, 1
    return k, T, L, c, s


def fixed_end(q, L, c, s):
    """End forces that hold a member under q (kN/m, downwards) in its own axes."""
    a, t = -q * s, -q * c  # along the axis and across it (local y)
    return np.array([-a * L / 2, -t * L / 2, -t * L * L / 12, -a * L / 2, -t * L / 2, t * L * L / 12])


def main():
    p = json.loads(sys.argv[1])
    E = p["E"]
    pts = p["points"]
    members = [list(m) for m in p["members"]]
    rigid = p.get("rigid", 1e4)
    big_a = max(m[2] for m in members if m[2] > 0)
    big_i = max(m[3] for m in members if m[3] > 0)
    for m in members:
        if m[2] == "rigid" or m[2] <= 0:
            m[2], m[3] = rigid * big_a, rigid * big_i
    n = 3 * len(pts)
    K = np.zeros((n, n))
    mats = []
    for m in members:
        k, T, L, c, s = member_matrices(pts, m, E)
        dofs = [3 * m[0], 3 * m[0] + 1, 3 * m[0] + 2, 3 * m[1], 3 * m[1] + 1, 3 * m[1] + 2]
        K[np.ix_(dofs, dofs)] += T.T @ k @ T
        mats.append((k, T, L, c, s, dofs))
    held = {3 * a + b for a, b in p["held"]}
    free = [d for d in range(n) if d not in held]
    for ci, case in enumerate(p["cases"]):
        F = np.zeros(n)
        fixed = [np.zeros(6) for _ in members]
        for a, b, v in case.get("points", []):
            F[3 * a + b] += v
        for mi, q in case.get("loads", []):
            k, T, L, c, s, dofs = mats[mi]
            fe = fixed_end(q, L, c, s)
            fixed[mi] += fe
            F[dofs] -= T.T @ fe
        d = np.zeros(n)
        d[free] = np.linalg.solve(K[np.ix_(free, free)], F[free])
        for mi, end in p["ends"]:
            k, T, L, c, s, dofs = mats[mi]
            f = k @ (T @ d[dofs]) + fixed[mi]
            if end == 0:
                N, Q, M = -f[0], f[1], -f[2]
            else:
                N, Q, M = f[3], -f[4], f[5]
            print("case %d member %d end %d: %.10g %.10g %.10g" % (ci, mi, end, N, Q, M))
        for a, b in p.get("displacements", []):
            print("case %d point %d dof %d: %.10g" % (ci, a, b, d[3 * a + b]))


if __name__ == "__main__":
    main()
