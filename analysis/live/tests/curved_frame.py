# A girder curved in plan as a space frame of short straight members along its axis (six freedoms
# a node: three translations, three rotations), for the lateral side of loads on a curved deck.
#
# The plan: the axis starts at the origin along +Z; for R > 0 the centre of the arc lies at
# (X, Z) = (R, 0), on the side of +X, so a point at arc length s lies at X = R (1 - cos(s/R)),
# Z = R sin(s/R), and the lateral unit vector +X of its section is (cos(s/R), -sin(s/R)) (the
# tangent turned to the right); R < 0 mirrors it. Y is up in this script.
#
# Members: E I about the horizontal axis (vertical bending), G J, E A and E Iy (lateral bending);
# supports hold, at their node, any of the translations along the tangent, across (radial) and
# vertically and the rotation about the tangent, by springs of 1e12 (kN/m, kN m/rad); a support
# offset ex carries its vertical spring at ex across the axis (rigidly joined to the node).
#
# Input (JSON on stdin):
#   {"R": m, "nodes": [s...], "EI": , "GJ": , "EA": , "EIy": ,
#    "supports": [{"s": , "hold": "tcvr" (letters: tangent, cross, vertical, rotation), "ex": 0}],
#    "cut": s of the section read, "loads": [[s, P down kN, e m], ...] or "influence": e,
#    with "influence" optionally "vehicle": {"axles": [kN...], "gaps": [m...], "step": m}}
# Output: the sagging moment Mx and the torque Mz at `cut` (the torque positive as a right-hand
# vector along +s), and each support's vertical reaction (up) and torque; for "influence", the
# influence line of Mx at `cut` for a unit load at e, node by node, and with "vehicle" the largest
# and smallest sum of axle load times ordinate over every place of the vehicle on the girder,
# driven either way, axles off the girder taking nothing ("vehicle MAX MIN").
import json
import sys

import numpy as np

d = json.load(sys.stdin)
R = float(d["R"])
s = np.array(d["nodes"], dtype=float)
n = len(s)
phi = s / R
pos = np.stack([R * (1 - np.cos(phi)), np.zeros(n), R * np.sin(phi)], axis=1)
tangent = np.stack([np.sin(phi), np.zeros(n), np.cos(phi)], axis=1)
lateral = np.stack([np.cos(phi), np.zeros(n), -np.sin(phi)], axis=1)
up = np.array([0.0, 1.0, 0.0])
EI, GJ, EA, EIy = (float(d[k]) for k in ("EI", "GJ", "EA", "EIy"))


def member_stiffness(L):
    """Local 12 x 12 stiffness: x along the member, y up, z = x cross y (horizontal)."""
    k = np.zeros((12, 12))
    a = EA / L
    k[np.ix_([0, 6], [0, 6])] = [[a, -a], [-a, a]]
    t = GJ / L
    k[np.ix_([3, 9], [3, 9])] = [[t, -t], [-t, t]]
    for (v, r, EIb, sg) in ((1, 5, EI, 1.0), (2, 4, EIy, -1.0)):
        c = EIb / L ** 3
        idx = [v, r, v + 6, r + 6]
        kb = c * np.array([[12, 6 * L, -12, 6 * L], [6 * L, 4 * L * L, -6 * L, 2 * L * L],
                           [-12, -6 * L, 12, -6 * L], [6 * L, 2 * L * L, -6 * L, 4 * L * L]])
        if sg < 0:  # bending in x-z: the rotation about y turns the other way
            kb = kb * np.array([1, -1, 1, -1])[:, None] * np.array([1, -1, 1, -1])[None, :]
        k[np.ix_(idx, idx)] += kb
    return k


N = 6 * n
K = np.zeros((N, N))
members = []
for i in range(n - 1):
    dvec = pos[i + 1] - pos[i]
    L = np.linalg.norm(dvec)
    ex_ = dvec / L
    ez = np.cross(ex_, up)
    ez /= np.linalg.norm(ez)
    ey = np.cross(ez, ex_)
    lam = np.stack([ex_, ey, ez])
    T = np.zeros((12, 12))
    for b in range(4):
        T[3 * b:3 * b + 3, 3 * b:3 * b + 3] = lam
    kg = T.T @ member_stiffness(L) @ T
    dofs = list(range(6 * i, 6 * i + 12))
    K[np.ix_(dofs, dofs)] += kg
    members.append((i, T, member_stiffness(L), dofs))

BIG = 1.0e12


def node_at(x):
    k = int(np.argmin(np.abs(s - x)))
    assert abs(s[k] - x) < 1e-6, x
    return k


springs = []  # (node, direction in 6 (force, moment) about the node, kind)
for sup in d["supports"]:
    k = node_at(sup["s"])
    ex = float(sup.get("ex", 0.0))
    for letter in sup["hold"]:
        if letter == "t":
            g = np.concatenate([tangent[k], np.zeros(3)])
        elif letter == "c":
            g = np.concatenate([lateral[k], np.zeros(3)])
        elif letter == "v":  # vertical at ex across: displacement up + rotation x (ex lateral)
            g = np.concatenate([up, np.cross(ex * lateral[k], up)])
        elif letter == "r":
            g = np.concatenate([np.zeros(3), tangent[k]])
        springs.append((k, g, letter))
        dofs = list(range(6 * k, 6 * k + 6))
        K[np.ix_(dofs, dofs)] += BIG * np.outer(g, g)


def load_vector(loads):
    F = np.zeros(N)
    for x, P, e in loads:
        k = node_at(x)
        f = -P * up
        F[6 * k:6 * k + 3] += f
        F[6 * k + 3:6 * k + 6] += np.cross(e * lateral[k], f)
    return F


def section_forces(u, cut):
    """Sagging moment and torque (along +s) at node `cut`, from the member ending there."""
    k = node_at(cut)
    i, T, kl, dofs = members[k - 1]
    f = kl @ (T @ u[dofs])
    return f[11], f[9]  # end j: moment about local z (sagging), torque about local x


def reactions(u):
    out = []
    for sup in d["supports"]:
        k = node_at(sup["s"])
        v = t = 0.0
        for kk, g, letter in springs:
            if kk != k:
                continue
            force = -BIG * g @ u[6 * k:6 * k + 6]
            if letter == "v":
                v += force
            if letter == "r":
                t += force
        out.append((v, t))
    return out


cut = float(d["cut"])
if "influence" in d:
    e = float(d["influence"])
    cols = np.stack([load_vector([(x, 1.0, e)]) for x in s], axis=1)
    U = np.linalg.solve(K, cols)
    eta = np.array([section_forces(U[:, j], cut)[0] for j in range(n)])
    print("influence", " ".join(f"{v:.9g}" for v in eta))
    if "vehicle" in d:
        axles = np.array(d["vehicle"]["axles"], dtype=float)
        offsets = np.concatenate([[0.0], np.cumsum(d["vehicle"]["gaps"])])
        step = float(d["vehicle"].get("step", 0.05))
        front = np.arange(s[0] - offsets[-1], s[-1] + offsets[-1] + step, step)
        sums = []
        for direction in (1.0, -1.0):
            x = front[:, None] + direction * offsets[None, :]
            sums.append((np.interp(x, s, eta, left=0.0, right=0.0) * axles[None, :]).sum(axis=1))
        sums = np.concatenate(sums)
        print(f"vehicle {sums.max():.9g} {sums.min():.9g}")
else:
    u = np.linalg.solve(K, load_vector(d["loads"]))
    mx, mz = section_forces(u, cut)
    print(f"Mx {mx:.9g}")
    print(f"Mz {mz:.9g}")
    for j, (v, t) in enumerate(reactions(u)):
        print(f"support{j + 1} {v:.9g} {t:.9g}")
