"""A haunched girder of rectangular section as a plane frame of many short prismatic members.

The girder: spans given along Z, a rectangle of width b whose depth is h_low at the midspans and the
abutments and rises parabolically to h_pier over each pier within `haunch` m on either side:
    h(z) = h_low + (h_pier - h_low) (1 - s / haunch)^2,  s the distance to the nearest pier (< haunch).
The deck top is level; the axis is the centroid line y = -h(z)/2 (y up). Each interval between the
given deck stations is cut into `sub` straight members between points of the centroid line, each with
the true section at its middle (A = b h, I = b h^3 / 12) and Euler-Bernoulli stiffness (axial and
bending). Supports at the centroid line under the abutments and piers: every support holds the
vertical movement, the first abutment also the horizontal one. The own weight is gamma b h(z) per
metre along Z (the weight of the vertical slice), lumped at the points of each short member.

Prints, one number a line: the vertical deflection (m, downwards positive) at Z = deflection_z under a
unit downward load there; then for each section Z the moment (kN m, sagging positive) under a unit
downward load at each station in turn; then for each section Z the moment under the own weight.

Usage: haunched_girder.py '<json>' with keys spans, h_low, h_pier, haunch, b, E, gamma, stations,
sections, deflection_z, sub. A section is taken just to the right of its station when its side is
"right" (the I end of the member beginning there), else just to the left.
"""
import json
import sys

import numpy as np

from plane_frame import member_matrices


def main():
    p = json.loads(sys.argv[1])
    spans = p["spans"]
    piers = list(np.cumsum(spans)[:-1])
    supports_z = [0.0] + [float(v) for v in np.cumsum(spans)]

    def depth(z):
        s = min(abs(z - q) for q in piers)
        if s >= p["haunch"]:
            return p["h_low"]
        return p["h_low"] + (p["h_pier"] - p["h_low"]) * (1 - s / p["haunch"]) ** 2

    stations = p["stations"]
    zs = []
    for a, c in zip(stations[:-1], stations[1:]):
        for k in range(p["sub"]):
            zs.append(a + (c - a) * k / p["sub"])
    zs.append(stations[-1])
    zs = np.array(zs)
    ys = np.array([-depth(z) / 2 for z in zs])
    n = len(zs)
    ndof = 3 * n
    K = np.zeros((ndof, ndof))
    weight = np.zeros(ndof)
    members = []
    b, E, gamma = p["b"], p["E"], p["gamma"]
    for m in range(n - 1):
        dz = zs[m + 1] - zs[m]
        h = depth((zs[m] + zs[m + 1]) / 2)
        A, I = b * h, b * h ** 3 / 12
        k, T, _, _, _ = member_matrices([(zs[m], ys[m]), (zs[m + 1], ys[m + 1])], (0, 1, A, I), E)
        dofs = list(range(3 * m, 3 * m + 6))
        K[np.ix_(dofs, dofs)] += T.T @ k @ T
        members.append((k, T, dofs))
        w = gamma * b * h * dz
        weight[3 * m + 1] -= w / 2
        weight[3 * m + 4] -= w / 2
    held = []
    for z in supports_z:
        i = int(np.argmin(abs(zs - z)))
        held.append(3 * i + 1)
        if z == 0.0:
            held.append(3 * i)
    free = [d for d in range(ndof) if d not in held]
    Kf = K[np.ix_(free, free)]

    def solve(loads):
        d = np.zeros((ndof, loads.shape[1]))
        d[free, :] = np.linalg.solve(Kf, loads[free, :])
        return d

    def moment(d, z, side):
        i = int(np.argmin(abs(zs - z)))
        if side == "right":
            k, T, dofs = members[i]
            return -(k @ (T @ d[dofs]))[2]
        k, T, dofs = members[i - 1]
        return (k @ (T @ d[dofs]))[5]

    points = [int(np.argmin(abs(zs - z))) for z in stations] + [int(np.argmin(abs(zs - p["deflection_z"])))]
    loads = np.zeros((ndof, len(points) + 1))
    for c, i in enumerate(points):
        loads[3 * i + 1, c] = -1.0
    loads[:, -1] = weight
    d = solve(loads)
    out = [-d[3 * points[-1] + 1, len(points) - 1]]
    for z, side in p["sections"]:
        for c in range(len(stations)):
            out.append(moment(d[:, c], z, side))
    for z, side in p["sections"]:
        out.append(moment(d[:, -1], z, side))
    for v in out:
        print(repr(float(v)))


main()
