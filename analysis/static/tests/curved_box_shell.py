# A one-cell box girder with cantilevers, curved in plan, as a shell model for CalculiX: two equal
# spans on three supports, under its own weight or a line load on the deck. Prints ("name value"
# lines) the midspan deflection of the first span (the mean of the cell's four corners), the turns
# of the slabs and of the webs there, the bearings' vertical forces and torques and, by statics of
# the first span cut at the pier, the pier moment and torque, and the load per metre of axis.
# Bearings hold the girder by springs of 1e10 kN/m (kN m/rad) to ground nodes, whose reactions are
# the bearing forces.
#
#   curved_box_shell.py CCX WORKDIR RADIUS SPAN ALONG HELD NU LOAD
#
# LOAD "weight": the plates' own weight; "edge:X:Q": a line load of Q kN per metre of the girder
# axis along the top slab at x = X (a node line of the mesh, for example the deck's edge +-6).
#
# The plates lie on the mid-surfaces of the section (y up from the bottom, x outwards from the
# girder axis, m):
#   top slab with the cantilevers  y = 1.675, x from -6 to 6, t = 0.25;
#   bottom slab                     y = 0.125, between the webs, t = 0.25;
#   webs                            x = 2.775 + 0.25 y / 1.55 (and its mirror), from the bottom to
#                                   the top slab, normal thickness 0.45 cos(atan(0.25 / 1.55)).
# The girder axis (the centroid of the plates, in plan on the circle of radius RADIUS) runs over
# 2 SPAN along the arc, in ALONG eight-node shells (S8R) per span.
#
# A diaphragm keeps the cross-section's shape in its own plane and leaves it free to warp: the
# in-plane motion of every node of its section follows a hub at the centroid (two translations
# and the rotation about the tangent; *EQUATION). The supports (arc abscissae 0, SPAN, 2 SPAN)
# have one each; with HELD = 1 every station between the shells has one as well. Bearings at the
# supports' hubs hold the radial and vertical translation and the rotation about the tangent (a
# fork), as a bearing of the girder model does at its node; the first support's bottom centre
# node is held along the arc.
# Concrete E = 3.45e7 kN/m2, Poisson's ratio NU, weight 26 kN/m3.
import math
import os
import subprocess
import sys

import numpy as np

ccx, work, R, span, along, held = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), \
    int(sys.argv[5]), int(sys.argv[6])
E, NU, GAMMA = 3.45e7, float(sys.argv[7]), 26.0
LOAD = sys.argv[8].split(":")
EDGE_X, EDGE_Q = (float(LOAD[1]), float(LOAD[2])) if LOAD[0] == "edge" else (None, 0.0)
T_SLAB, T_WEB = 0.25, 0.45 * 1.55 / math.hypot(1.55, 0.25)
Y_TOP, Y_BOT = 1.675, 0.125


def web_x(y):
    return 2.775 + 0.25 * y / 1.55


# Plates of the section: end points (x, y), thickness, element count across.
XW_TOP, XW_BOT = web_x(Y_TOP), web_x(Y_BOT)
plates = [
    ((-6.0, Y_TOP), (-XW_TOP, Y_TOP), T_SLAB, 3),      # left cantilever
    ((-XW_TOP, Y_TOP), (XW_TOP, Y_TOP), T_SLAB, 6),    # top slab over the cell
    ((XW_TOP, Y_TOP), (6.0, Y_TOP), T_SLAB, 3),        # right cantilever
    ((-XW_BOT, Y_BOT), (-XW_TOP, Y_TOP), T_WEB, 2),    # left web
    ((XW_BOT, Y_BOT), (XW_TOP, Y_TOP), T_WEB, 2),      # right web
    ((-XW_BOT, Y_BOT), (XW_BOT, Y_BOT), T_SLAB, 6),    # bottom slab
]

# Centroid height of the plates (the girder axis).
area = sum(math.dist(a, b) * t for a, b, t, _ in plates)
yc = sum(math.dist(a, b) * t * (a[1] + b[1]) / 2 for a, b, t, _ in plates) / area

n_along = 2 * along                  # shells along the whole girder
n_half = 2 * n_along                 # half-steps along (the mid-side nodes)
theta_end = 2 * span / R


def position(x, y, k):
    """Global coordinates of section point (x, y) at half-step k along the arc (Z up, 0 at the axis)."""
    th = theta_end * k / n_half
    return ((R + x) * math.cos(th), (R + x) * math.sin(th), y - yc)


nodes = {}       # key -> node number
coords = []      # node number - 1 -> (x, y, z)
section_of = {}  # node number -> (x, y, k)


def node(x, y, k):
    key = (round(x, 6), round(y, 6), k)
    if key not in nodes:
        nodes[key] = len(coords) + 1
        coords.append(position(x, y, k))
        section_of[nodes[key]] = (x, y, k)
    return nodes[key]


shells = []     # (set, [8 nodes])
ring_points = []  # per plate, the section points (x, y) at the half-steps across
for p, ((x0, y0), (x1, y1), t, n) in enumerate(plates):
    pts = [(x0 + (x1 - x0) * j / (2 * n), y0 + (y1 - y0) * j / (2 * n)) for j in range(2 * n + 1)]
    ring_points.append(pts)
    for i in range(n_along):
        for j in range(n):
            a, b, c = 2 * j, 2 * j + 1, 2 * j + 2
            k0, k1, k2 = 2 * i, 2 * i + 1, 2 * i + 2
            corner = [node(*pts[a], k0), node(*pts[c], k0), node(*pts[c], k2), node(*pts[a], k2)]
            mid = [node(*pts[b], k0), node(*pts[c], k1), node(*pts[b], k2), node(*pts[a], k1)]
            shells.append((p, corner + mid))

# Diaphragms: at the stations (even half-steps) of the supports, or at every station when held.
# Each ties the in-plane motion of its section's nodes to a hub H (radial and vertical
# translation, cylindrical axes) and a rotation node P (DOF 1: the rotation phi about the
# tangent e_t, e_r x e_t = e_z): u_r = U_r + phi z, u_z = U_z - phi x (x outwards, z above the
# centroid).
support_steps = [0, n_half // 2, n_half]
stations = list(range(0, n_half + 1, 2)) if held else support_steps
diaphragms = {}  # station -> (hub, rotation node, ring nodes)
for k in stations:
    hub = len(coords) + 1
    coords.append(position(0.0, yc, k))
    rot = len(coords) + 1
    coords.append(position(0.0, yc + 1.0, k))
    ring = sorted({node(*pt, k) for pts in ring_points for pt in pts})
    diaphragms[k] = (hub, rot, ring)

# Bearings: stiff axial springs from the supports' hubs (radial and vertical) and rotation nodes
# (DOF 1) to fixed ground nodes, whose reactions are the bearing forces.
K_BEARING = 1.0e10
ground = {}  # (station, what) -> (ground node, spring's far node)
for k in support_steps:
    hub, rot, _ = diaphragms[k]
    th = theta_end * k / n_half
    for what, at, offset in (("radial", hub, (math.cos(th), math.sin(th), 0.0)), ("vertical", hub, (0.0, 0.0, -1.0)),
                             ("torque", rot, (1.0, 0.0, 0.0))):
        coords.append(tuple(a + b for a, b in zip(coords[at - 1], offset)))
        ground[(k, what)] = (len(coords), at)

os.makedirs(work, exist_ok=True)
with open(os.path.join(work, "box.inp"), "w") as f:
    f.write("*NODE, NSET=NALL\n")
    for i, (x, y, z) in enumerate(coords):
        f.write(f"{i + 1}, {x:.9f}, {y:.9f}, {z:.9f}\n")
    eid = 1
    for p, ((_, _), (_, _), t, _) in enumerate(plates):
        f.write(f"*ELEMENT, TYPE=S8R, ELSET=P{p}\n")
        for q, nn in shells:
            if q == p:
                f.write(f"{eid}, " + ", ".join(map(str, nn)) + "\n")
                eid += 1
    f.write("*ELEMENT, TYPE=SPRINGA, ELSET=BEARINGS\n")
    for g_, at in ground.values():
        f.write(f"{eid}, {at}, {g_}\n")
        eid += 1
    f.write(f"*SPRING, ELSET=BEARINGS\n\n{K_BEARING}\n")
    f.write(f"*MATERIAL, NAME=CONC\n*ELASTIC\n{E}, {NU}\n*DENSITY\n{GAMMA / 9.81}\n")
    for p, (_, _, t, _) in enumerate(plates):
        f.write(f"*SHELL SECTION, ELSET=P{p}, MATERIAL=CONC\n{t}\n")
    # The hubs in cylindrical axes about the plan centre: 1 radial, 2 along the arc, 3 vertical.
    f.write("*NSET, NSET=HUBS\n" + "\n".join(str(h) for h, _, _ in diaphragms.values()) + "\n")
    f.write("*TRANSFORM, NSET=HUBS, TYPE=C\n0., 0., 0., 0., 0., 1.\n")
    f.write("*EQUATION\n")
    for k, (hub, rot, ring) in diaphragms.items():
        th = theta_end * k / n_half
        c, s_ = math.cos(th), math.sin(th)
        for n_ in ring:
            x, y, _ = section_of[n_]
            z = y - yc
            radial = [(n_, 1, c), (n_, 2, s_)] if abs(c) >= abs(s_) else [(n_, 2, s_), (n_, 1, c)]
            terms = [t for t in radial if t[2] != 0.0] + [(hub, 1, -1.0)] + ([(rot, 1, -z)] if z != 0 else [])
            f.write(f"{len(terms)}\n" + ", ".join(f"{a}, {b}, {v:.12g}" for a, b, v in terms) + "\n")
            terms = [(n_, 3, 1.0), (hub, 3, -1.0)] + ([(rot, 1, x)] if x != 0 else [])
            f.write(f"{len(terms)}\n" + ", ".join(f"{a}, {b}, {v:.12g}" for a, b, v in terms) + "\n")
    first_bottom = node(0.0, Y_BOT, 0)
    f.write("*BOUNDARY\n")
    for k, (hub, rot, _) in diaphragms.items():
        f.write(f"{hub}, 2, 2\n{rot}, 2, 3\n")   # no stiffness of their own there
    for g_, _ in ground.values():
        f.write(f"{g_}, 1, 3\n")
    f.write(f"{first_bottom}, 2, 2\n")           # along the arc (global Y at the first support)
    f.write("*STEP\n*STATIC\n")
    if EDGE_X is None:
        f.write("*DLOAD\n")
        for p in range(len(plates)):
            f.write(f"P{p}, GRAV, 9.81, 0., 0., -1.\n")
    else:
        # A quadratic edge of the shells takes 1/6, 4/6, 1/6 of its load at its three nodes.
        per_edge = EDGE_Q * 2 * span / n_along
        f.write("*CLOAD\n")
        for k in range(n_half + 1):
            share = 4 / 6 if k % 2 else (1 / 6 if k in (0, n_half) else 2 / 6)
            f.write(f"{node(EDGE_X, Y_TOP, k)}, 3, {-share * per_edge:.9g}\n")
    mid = n_half // 4
    corners = [node(-XW_TOP, Y_TOP, mid), node(XW_TOP, Y_TOP, mid), node(-XW_BOT, Y_BOT, mid),
               node(XW_BOT, Y_BOT, mid)]
    bearings = [g_ for g_, _ in ground.values()]
    f.write("*NSET, NSET=MID\n" + "\n".join(map(str, corners)) + "\n")
    f.write("*NSET, NSET=BEARINGS\n" + "\n".join(map(str, bearings)) + "\n")
    f.write("*NODE PRINT, NSET=MID\nU\n*NODE PRINT, NSET=BEARINGS\nRF\n*END STEP\n")

env = dict(os.environ, OMP_NUM_THREADS="1")
subprocess.run([ccx, "-i", "box"], cwd=work, env=env, check=True, stdout=subprocess.DEVNULL)

# Read the two tables of box.dat: displacements, then forces.
tables, cur = [], None
for line in open(os.path.join(work, "box.dat")):
    if "displacements" in line or "forces" in line:
        cur = {}
        tables.append(cur)
        continue
    parts = line.split()
    if cur is not None and len(parts) == 4:
        try:
            cur[int(parts[0])] = [float(v) for v in parts[1:]]
        except ValueError:
            pass
u, rf = tables[0], tables[1]
deflection = -sum(u[n_][2] for n_ in corners) / 4
# Rotations about the tangent at midspan (u_r = phi z, u_z = -phi x): of the slabs between the
# webs (from the corners' vertical displacements; the mean of top and bottom) and of the webs
# (from their ends' radial displacements; the mean of the two).
th_mid = theta_end * mid / n_half
radial = {n_: u[n_][0] * math.cos(th_mid) + u[n_][1] * math.sin(th_mid) for n_ in corners}
phi_slabs = (-(u[corners[1]][2] - u[corners[0]][2]) / (2 * XW_TOP) -
             (u[corners[3]][2] - u[corners[2]][2]) / (2 * XW_BOT)) / 2
phi_webs = ((radial[corners[0]] - radial[corners[2]]) + (radial[corners[1]] - radial[corners[3]])) / (2 * (Y_TOP - Y_BOT))

# Bearing forces on the girder (the reactions at the ground nodes, passed on by the springs): the
# vertical force and the torque about the tangent (the rotation node's DOF 1).
bearing = {key: np.array(rf[g_]) for key, (g_, _) in ground.items()}
for name, k in zip(("A", "B", "C"), support_steps):
    print(f"V{name} {bearing[(k, 'vertical')][2]:.6f}")
    print(f"T{name} {bearing[(k, 'torque')][0]:.6f}")

# The first span cut at the pier (half-step n_half/2): moments of the first bearings' forces and
# of the weight of the first span about the pier section's centroid, split into the component
# about the radial axis (the pier moment) and about the tangent (the pier torque).
thb = theta_end / 2
C = np.array([R * math.cos(thb), R * math.sin(thb), 0.0])
e_r = np.array([math.cos(thb), math.sin(thb), 0.0])
e_t = np.array([-math.sin(thb), math.cos(thb), 0.0])
# The first support's forces: the vertical force at the axis (R, 0) and the torque about the
# tangent there (global Y at the first support).
M = np.cross(np.array([R, 0.0, 0.0]) - C, np.array([0.0, 0.0, bearing[(0, 'vertical')][2]])) + \
    np.array([0.0, bearing[(0, 'torque')][0], 0.0])
# The loads of the first span, by Gauss-Legendre over the span's angle (and over each plate's
# width for the weight): at radius R + x a load per unit angle of weight t (R + x) per unit
# width, or Q R for the line load.
g, w = np.polynomial.legendre.leggauss(12)
th = (g + 1) / 2 * thb
wth = w / 2 * thb
if EDGE_X is None:
    lines = []
    for (x0, y0), (x1, y1), t, _ in plates:
        width = math.dist((x0, y0), (x1, y1))
        lines += [(x0 + (x1 - x0) * s, GAMMA * t * width * ws * (R + x0 + (x1 - x0) * s))
                  for s, ws in zip((g + 1) / 2, w / 2)]
else:
    lines = [(EDGE_X, EDGE_Q * R)]
for x, per_angle in lines:
    for a, wa in zip(th, wth):
        P = np.array([(R + x) * math.cos(a), (R + x) * math.sin(a), 0.0])
        M += np.cross(P - C, np.array([0.0, 0.0, -per_angle * wa]))
print(f"M_pier {M @ e_r:.6f}")
print(f"T_pier {M @ e_t:.6f}")
print(f"deflection {deflection:.9f}")
print(f"phi_slabs {phi_slabs:.9g}")
print(f"phi_webs {phi_webs:.9g}")
print(f"load_per_m {GAMMA * area if EDGE_X is None else EDGE_Q:.6f}")
print(f"centroid {yc:.6f}")
