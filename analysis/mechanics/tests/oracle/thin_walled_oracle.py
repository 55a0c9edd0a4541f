#!/usr/bin/python3
"""Independent models of box-girder cross-sections for the section tests.

  thin_walled_oracle.py walls   < outlines   torsion constant of the real walls of boxes
  thin_walled_oracle.py plates  < plates     shear centre, warping constant and J of plate models
  thin_walled_oracle.py frame   < plates     distortion energy of the cross-section as a plane frame
  thin_walled_oracle.py solid   < outlines   Saint-Venant torsion constant of solid sections

Every input line is one case: a name and numbers; every output line the name and the results.

walls: NAME NCELL X2 Y2 X3 Y3 ... (the half outline from point 2 on, 12 or 14 points). The walls
  are taken on their centre lines: the top and bottom slabs at their mid-depth on the axis, the
  outer web midway between its outer face (points 2-3) and its inner face (points 10-11), as thick
  as the distance between the two faces, the middle web of two cells on the axis, 2 X14 thick.
  Prints NAME J (Bredt-Batho over all cells, the middle web included).

plates: NAME h bt bb tw tt tb d2 tm et Iy_section. A plate model: top plate between web centres bt
  wide at y = 0, bottom plate bb wide at y = -h, sloped webs tw thick, cantilevers of the top plate
  thickness out to +-d2/2, a middle web tm thick on the axis when tm > 0. Prints NAME ys Iw J Iy
  ys2 Iw2: ys the depth of the shear centre of the plates below the top plate, Iw the warping
  constant about it (mean-free sectorial coordinate), J by Bredt-Batho, Iy the plates' second
  moment of area about the vertical axis; ys2 and Iw2 the same with the section's own centroid
  depth et and Iy_section in place of the plates' (the section's twist centre from the plates'
  sectorial moment).

frame: NAME h bt bb tw tt tb tm. The closed frame of the cross-section (plate centre lines,
  bending stiffness t^3/12 per unit length, axial stiffness far above it), solved by the direct
  stiffness method under a self-equilibrated antisymmetric set of corner forces (vertical forces up
  at the right corners and down at the left, balanced by horizontal forces on the flanges), which
  distorts the section. Prints NAME rho m_mid_top m_mid_bot energy: the moments relative to the top
  web corner moment at the bottom web corner and, for two cells, at the top and bottom of the whole
  middle web, and the bending energy integral of M^2 / I ds for a top web corner moment of 1.

solid: NAME NVOID X2 Y2 ... X7 Y7 [spacing depth diameter]. The half outline of points 1..7 of a
  slab (point 1 at the origin) with NVOID circular voids (odd: one on the axis). The Prandtl stress
  function is solved by finite differences on successively finer grids and extrapolated. Prints
  NAME J.
"""
import sys

import numpy as np
import scipy.sparse as sp
import scipy.sparse.linalg as spla


def cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


class ThinWalled:
    """Thin-walled section of straight walls between nodes; cells given as anticlockwise cycles."""

    def __init__(self, nodes, walls, cells):
        self.p = np.array(nodes, dtype=float)
        self.walls = walls  # (a, b, t)
        self.cells = cells

    def lengths(self):
        return np.array([np.linalg.norm(self.p[b] - self.p[a]) for a, b, _ in self.walls])

    def cell_flows(self):
        """Saint-Venant circulation of each cell per unit twist (G = 1): Bredt-Batho."""
        n = len(self.cells)
        L = self.lengths()
        orient = np.zeros((n, len(self.walls)))
        area = np.zeros(n)
        for i, cyc in enumerate(self.cells):
            for k in range(len(cyc)):
                a, b = cyc[k], cyc[(k + 1) % len(cyc)]
                area[i] += cross(self.p[a], self.p[b]) / 2
                for w, (wa, wb, _) in enumerate(self.walls):
                    if (wa, wb) == (a, b):
                        orient[i, w] = 1
                    elif (wa, wb) == (b, a):
                        orient[i, w] = -1
        flex = np.array([L[w] / t for w, (_, _, t) in enumerate(self.walls)])
        m = (orient * flex) @ orient.T
        psi = np.linalg.solve(m, 2 * area) if n else np.zeros(0)
        wall_flow = orient.T @ psi if n else np.zeros(len(self.walls))
        return psi, area, wall_flow

    def torsion_constant(self):
        psi, area, _ = self.cell_flows()
        return float(2 * psi @ area)

    def sectorial(self, pole):
        """Sectorial coordinate at the nodes about `pole`, closed cells by their Bredt flows."""
        _, _, flow = self.cell_flows()
        L = self.lengths()
        rows, rhs = [], []
        nn = len(self.p)
        for w, (a, b, t) in enumerate(self.walls):
            r = np.zeros(nn)
            r[b], r[a] = 1, -1
            rows.append(r)
            rhs.append(cross(self.p[a] - pole, self.p[b] - pole) - flow[w] * L[w] / t)
        r = np.zeros(nn)
        r[0] = 1
        rows.append(r)
        rhs.append(0)
        w, *_ = np.linalg.lstsq(np.array(rows), np.array(rhs), rcond=None)
        return w

    def integral(self, f, g):
        """Integral of f g t ds for functions linear along each wall, given at the nodes."""
        L = self.lengths()
        s = 0.0
        for w, (a, b, t) in enumerate(self.walls):
            s += t * L[w] * (2 * f[a] * g[a] + f[a] * g[b] + f[b] * g[a] + 2 * f[b] * g[b]) / 6
        return s

    def shear_centre_and_warping(self):
        one = np.ones(len(self.p))
        x, y = self.p[:, 0], self.p[:, 1]
        area = self.integral(one, one)
        xc, yc = self.integral(x, one) / area, self.integral(y, one) / area
        xb, yb = x - xc, y - yc
        w0 = self.sectorial(np.zeros(2))
        # Moving the pole to C adds -Cx y + Cy x (plus a constant) to the sectorial coordinate.
        m = np.array([[-self.integral(y, xb), self.integral(x, xb)],
                      [-self.integral(y, yb), self.integral(x, yb)]])
        r = -np.array([self.integral(w0, xb), self.integral(w0, yb)])
        c = np.linalg.solve(m, r)
        w = self.sectorial(c)
        w -= self.integral(w, one) / area
        return c, self.integral(w, w), self.integral(xb, xb)


def face_x(p, q, y):
    return p[0] + (y - p[1]) * (q[0] - p[0]) / (q[1] - p[1])


def walls_case(f):
    ncell = int(f[0])
    v = [float(a) for a in f[1:]]
    P = {k + 2: (v[2 * k], v[2 * k + 1]) for k in range(len(v) // 2)}
    tt = P[7][1] - P[8][1]
    tb = P[13][1]
    ytop, ybot = P[7][1] - tt / 2, tb / 2
    dout = np.subtract(P[3], P[2])
    dout /= np.linalg.norm(dout)
    tw = abs(cross(np.subtract(P[11], P[2]), dout))
    xt = (face_x(P[2], P[3], ytop) + face_x(P[11], P[10], ytop)) / 2
    xb = (face_x(P[2], P[3], ybot) + face_x(P[11], P[10], ybot)) / 2
    if ncell == 1:
        nodes = [(xb, ybot), (xt, ytop), (-xt, ytop), (-xb, ybot)]
        walls = [(0, 1, tw), (1, 2, tt), (2, 3, tw), (3, 0, tb)]
        cells = [[0, 1, 2, 3]]
    else:
        tm = 2 * P[14][0]
        nodes = [(xb, ybot), (xt, ytop), (0, ytop), (-xt, ytop), (-xb, ybot), (0, ybot)]
        walls = [(0, 1, tw), (1, 2, tt), (2, 3, tt), (3, 4, tw), (4, 5, tb), (5, 0, tb), (5, 2, tm)]
        cells = [[0, 1, 2, 5], [5, 2, 3, 4]]
    return [ThinWalled(nodes, walls, cells).torsion_constant()]


def plate_model(h, bt, bb, tw, tt, tb, d2, tm):
    nodes = [(bb / 2, -h), (bt / 2, 0), (0, 0), (-bt / 2, 0), (-bb / 2, -h), (0, -h),
             (d2 / 2, 0), (-d2 / 2, 0)]
    walls = [(0, 1, tw), (1, 2, tt), (2, 3, tt), (3, 4, tw), (4, 5, tb), (5, 0, tb),
             (1, 6, tt), (3, 7, tt)]
    if tm > 0:
        walls.append((5, 2, tm))
        cells = [[0, 1, 2, 5], [5, 2, 3, 4]]
    else:
        cells = [[0, 1, 3, 4]]
        walls = [(0, 1, tw), (1, 3, tt), (3, 4, tw), (4, 0, tb), (1, 6, tt), (3, 7, tt)]
    return ThinWalled(nodes, walls, cells)


def plates_case(f):
    h, bt, bb, tw, tt, tb, d2, tm, et, iy_section = (float(a) for a in f)
    model = plate_model(h, bt, bb, tw, tt, tb, d2, tm)
    c, iw, iy = model.shear_centre_and_warping()
    # The twist centre of the section: the sectorial moment of the plates about the point on the
    # axis at the section's centroid (et below the top plate) over the section's own Iy.
    one = np.ones(len(model.p))
    x = model.p[:, 0]
    w_et = model.sectorial(np.array([0.0, -et]))
    ys_section = et + model.integral(w_et, x) / iy_section
    w = model.sectorial(np.array([0.0, -ys_section]))
    w -= model.integral(w, one) / model.integral(one, one)
    return [-c[1], iw, model.torsion_constant(), iy, ys_section, model.integral(w, w)]


def frame_case(f):
    """Plane frame by the direct stiffness method: beams with axial stiffness far above bending."""
    h, bt, bb, tw, tt, tb, tm = (float(a) for a in f)
    two = tm > 0
    # Nodes: 0 top right, 1 bottom right, 2 bottom left, 3 top left (+ 4 top middle, 5 bottom middle).
    nodes = [(bt / 2, 0), (bb / 2, -h), (-bb / 2, -h), (-bt / 2, 0)]
    if two:
        nodes += [(0, 0), (0, -h)]
        members = [(0, 1, tw), (1, 5, tb), (5, 2, tb), (2, 3, tw), (3, 4, tt), (4, 0, tt), (4, 5, tm)]
    else:
        members = [(0, 1, tw), (1, 2, tb), (2, 3, tw), (3, 0, tt)]
    nodes = np.array(nodes)
    ndof = 3 * len(nodes)
    K = np.zeros((ndof, ndof))
    for a, b, t in members:
        d = nodes[b] - nodes[a]
        L = np.linalg.norm(d)
        c, s = d / L
        EI = t ** 3 / 12
        EA = 1e6 * EI / L ** 2 * 1e4
        k = np.array([[EA / L, 0, 0, -EA / L, 0, 0],
                      [0, 12 * EI / L ** 3, 6 * EI / L ** 2, 0, -12 * EI / L ** 3, 6 * EI / L ** 2],
                      [0, 6 * EI / L ** 2, 4 * EI / L, 0, -6 * EI / L ** 2, 2 * EI / L],
                      [-EA / L, 0, 0, EA / L, 0, 0],
                      [0, -12 * EI / L ** 3, -6 * EI / L ** 2, 0, 12 * EI / L ** 3, -6 * EI / L ** 2],
                      [0, 6 * EI / L ** 2, 2 * EI / L, 0, -6 * EI / L ** 2, 4 * EI / L]])
        T = np.zeros((6, 6))
        for i in (0, 3):
            T[i:i + 2, i:i + 2] = [[c, s], [-s, c]]
            T[i + 2, i + 2] = 1
        g = T.T @ k @ T
        idx = [3 * a, 3 * a + 1, 3 * a + 2, 3 * b, 3 * b + 1, 3 * b + 2]
        K[np.ix_(idx, idx)] += g
    # Vertical forces up at the right corners and down at the left (shared by the top and bottom
    # corners in proportion to the flange widths), balanced by horizontal forces on the flanges.
    F = np.zeros(ndof)
    V = 1.0
    F[3 * 0 + 1] += V * (bt / (bt + bb))
    F[3 * 1 + 1] += V * (bb / (bt + bb))
    F[3 * 3 + 1] -= V * (bt / (bt + bb))
    F[3 * 2 + 1] -= V * (bb / (bt + bb))
    # Moment of the vertical forces: V (bt^2 + bb^2) / (bt + bb) anticlockwise; cancel it by
    # horizontal flange forces H at the top (to +x) and H at the bottom (to -x): moment -H h.
    Mv = V * (bt * bt + bb * bb) / (bt + bb)
    H = Mv / h
    F[3 * 0] += H / 2
    F[3 * 3] += H / 2
    F[3 * 1] -= H / 2
    F[3 * 2] -= H / 2
    assert abs(F[0::3].sum()) < 1e-12 and abs(F[1::3].sum()) < 1e-12
    assert abs((nodes[:, 0] * F[1::3] - nodes[:, 1] * F[0::3]).sum()) < 1e-9
    # Supports against rigid-body motion only (three dofs at the bottom middle).
    fixed = [3 * 1 + 1, 3 * 2 + 1, 3 * 1] if not two else [3 * 5, 3 * 5 + 1, 3 * 1 + 1]
    free = [i for i in range(ndof) if i not in fixed]
    u = np.zeros(ndof)
    u[free] = np.linalg.solve(K[np.ix_(free, free)], F[free])
    moments = {}
    energy = 0.0
    for a, b, t in members:
        d = nodes[b] - nodes[a]
        L = np.linalg.norm(d)
        c, s = d / L
        EI = t ** 3 / 12
        T = np.zeros((6, 6))
        for i in (0, 3):
            T[i:i + 2, i:i + 2] = [[c, s], [-s, c]]
            T[i + 2, i + 2] = 1
        ul = T @ u[[3 * a, 3 * a + 1, 3 * a + 2, 3 * b, 3 * b + 1, 3 * b + 2]]
        # End moments (sagging positive along a -> b, no member loads).
        ma = -(6 * EI / L ** 2 * (ul[1] - ul[4]) + EI / L * (4 * ul[2] + 2 * ul[5]))
        mb = 6 * EI / L ** 2 * (ul[1] - ul[4]) + EI / L * (2 * ul[2] + 4 * ul[5])
        moments[(a, b)] = (ma, mb)
        energy += L / EI * (ma * ma + ma * mb + mb * mb) / 3
    m_top = abs(moments[(0, 1)][0])
    m_bot = abs(moments[(0, 1)][1])
    if two:
        mm = moments[(4, 5)]
        return [m_bot / m_top, abs(mm[0]) / m_top, abs(mm[1]) / m_top, energy / m_top ** 2]
    return [m_bot / m_top, 0.0, 0.0, energy / m_top ** 2]


def in_polygon(px, py, poly):
    inside = np.zeros(px.shape, dtype=bool)
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        cond = (y1 > py) != (y2 > py)
        with np.errstate(divide="ignore", invalid="ignore"):
            xs = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
        inside ^= cond & (px < xs)
    return inside


def prandtl(poly, circles, hgrid):
    """J = 2 * integral of phi, with laplacian(phi) = -2 in the material, phi = 0 on the outer
    boundary and phi constant on each void's boundary, found by finite differences on a square
    grid of cells of side hgrid. Each void is one unknown whose equation is the circulation
    condition: the flux of grad(phi) into it equals 2 times its area."""
    xs = np.array([p[0] for p in poly])
    ys = np.array([p[1] for p in poly])
    x = np.arange(xs.min() + hgrid / 2, xs.max(), hgrid)
    y = np.arange(ys.min() + hgrid / 2, ys.max(), hgrid)
    X, Y = np.meshgrid(x, y, indexing="ij")
    inside = in_polygon(X, Y, poly)
    void = np.full(X.shape, -1)
    for k, (cx, cy, d) in enumerate(circles):
        void[inside & ((X - cx) ** 2 + (Y - cy) ** 2 < (d / 2) ** 2)] = k
    solid = inside & (void < 0)
    ns = int(solid.sum())
    n = ns + len(circles)
    # Unknown of every cell: its own for material, its void's for void cells, -1 outside.
    idx = -np.ones(X.shape, dtype=int)
    idx[solid] = np.arange(ns)
    for k in range(len(circles)):
        idx[void == k] = ns + k
    rows, cols, vals = [], [], []
    diag = np.zeros(n)
    pad = np.pad(idx, 1, constant_values=-1)
    for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        nb = pad[1 + di:1 + di + X.shape[0], 1 + dj:1 + dj + X.shape[1]]
        me = idx
        # Every link from a cell of an unknown to a neighbour of another unknown (or outside).
        link = (me >= 0) & (nb != me)
        m, o = me[link], nb[link]
        np.add.at(diag, m, 1.0)
        inner = o >= 0
        rows.append(m[inner])
        cols.append(o[inner])
        vals.append(-np.ones(inner.sum()))
    b = np.zeros(n)
    b[:ns] = 2 * hgrid * hgrid
    for k in range(len(circles)):
        b[ns + k] = 2 * hgrid * hgrid * (void == k).sum()
    rows.append(np.arange(n))
    cols.append(np.arange(n))
    vals.append(diag)
    A = sp.csr_matrix((np.concatenate(vals), (np.concatenate(rows), np.concatenate(cols))), shape=(n, n))
    phi = spla.spsolve(A.tocsc(), b)
    total = phi[:ns].sum()
    for k in range(len(circles)):
        total += phi[ns + k] * (void == k).sum()
    return 2 * total * hgrid * hgrid


def solid_case(f):
    nvoid = int(f[0])
    v = [float(a) for a in f[1:]]
    half = [(0.0, 0.0)] + [(v[2 * k], v[2 * k + 1]) for k in range(6)]
    poly = half + [(-x, y) for x, y in reversed(half[1:-1])]
    circles = []
    if nvoid:
        s, depth, d = v[12:15]
        top = half[6][1]
        xs = ([0.0] if nvoid % 2 else []) + [
            (s if nvoid % 2 else s / 2) + i * s for i in range(nvoid // 2)]
        for xc in xs:
            circles.append((xc, top - depth, d))
            if xc > 0:
                circles.append((-xc, top - depth, d))
    depth_total = max(p[1] for p in poly) - min(p[1] for p in poly)
    hs = [depth_total / m for m in (24, 48, 96)]
    js = [prandtl(poly, circles, hg) for hg in hs]
    # The error falls as h^2 (smooth part) with an h term from the staircase boundary; Richardson
    # over the three grids removes both leading terms.
    j1, j2, j3 = js
    r1 = 2 * j2 - j1
    r2 = 2 * j3 - j2
    return [(4 * r2 - r1) / 3]


def main():
    mode = sys.argv[1]
    fn = {"walls": walls_case, "plates": plates_case, "frame": frame_case, "solid": solid_case}[mode]
    for line in sys.stdin:
        f = line.split()
        if not f:
            continue
        out = fn(f[1:])
        print(f[0], " ".join("%.10g" % v for v in out))


if __name__ == "__main__":
    main()
