#!/usr/bin/python3
"""The shipped three-span frame example against an independent space frame (numpy): the forces of
its two piers (N, the shear and the moment along the bridge at the head and the foot) and of pier
1's head (its two members at the pier's axis, the links' forces on the head's nodes in their
records) under the settlement of pier 1's foot (10 mm, the example's first settlement case, stage
5), and two
properties of every stage: the reactions along the bridge balance (no load acts along it), and in
stage 1 pier 1's foot carries the pier's weight.

The frame is built from the example's data alone (space_frame.py): the deck's axis in plan as the
data give it (straight to Z = 20, an arc of R = 300 m to Z = 50, straight on along its end
tangent), each girder member a run of straight chords on it (8 a member; 16 change no figure by
0.05 %); the section outlines of chapter 5 integrated as polygons (A, the centroid, I about both
axes) and Bredt's torsion constant of each cell's midline; the moduli of chapter 2 with G = E / 2.4
(Poisson's ratio 0.2); the deck nodes on the girder's centroid (Y0 below the deck top), the piers
vertical under them; the model the reference describes for a rigid-frame joint: three vertical
links from the pier head's nodes b, c, d up to the girder's level, reaching the common node a by
rigid horizontal arms, of the section of the girder members at a, a quarter (axial only), a half
(every stiffness) and a quarter (axial only) of their stiffness, the joint's offset setting the
girder's ends at a off the node across the deck; the master-slave pair of pier 2 as springs in the
deck's axes at its master node in the terms it ties, its slave end on the arm its offset gives; the
abutments holding the deck across, vertically and in twist. Members are Euler-Bernoulli beams with
Saint-Venant torsion (the program's member is one too in bending; its warping and distortion,
which the frame leaves out, change the piers' forces along the bridge by little: the torsion
constants taken 10 % off move them by 0.01 %).

The example is run through varl-in and varl-dd twice, as shipped and with its curved members
straight (the frame's axis straight as well): every figure within 0.5 % of the frame's. The
plane frame this test took before, blind to the curve, was 0.53 % off at pier 1's foot. The input
check warns of nothing.

    frame_example_test.py BIN_DIR SOURCE_DIR WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import space_frame as sf  # noqa: E402

E_GIRDER, E_PIER = 3.45e7, 3.25e7  # kN/m2 (chapter 2: 34500 and 32500 MPa)
NU = 0.2                            # Poisson's ratio of both concretes: G = E / (2 (1 + nu))
RIGID = 1.0e12                      # the springs of the supports and of the pair's rigid terms
RADIUS = 300.0                      # plan radius of elements 3 and 4 (Z 20 to 50)
SUPPORT_Z = {1: 20.0, 2: 50.0, 3: 0.0, 4: 70.0}  # 6.2: supports at nodes 9, 11, 1, 7 (4.1: Z 20, 50, 0, 70)
CHORDS = 8                          # straight chords a girder member; 16 checks the convergence
CONVERGED = 0.0005                  # what twice the chords may change, of each figure
TOLERANCE = 0.005                   # the program against the frame, of each figure


def polygon(points):
    """Area, int y dA, int y^2 dA and int x^2 dA of a closed polygon (x, y), signed by its sense."""
    a = s = iyy = ixx = 0.0
    n = len(points)
    for k in range(n):
        (x0, y0), (x1, y1) = points[k], points[(k + 1) % n]
        c = x0 * y1 - x1 * y0
        a += c / 2
        s += c * (y0 + y1) / 6
        iyy += c * (y0 * y0 + y0 * y1 + y1 * y1) / 12
        ixx += c * (x0 * x0 + x0 * x1 + x1 * x1) / 12
    return np.array([a, s, iyy, ixx])


def section(outer_half, inner_half):
    """A, the centroid's height above the bottom, I about the horizontal axis through it and I about
    the vertical axis of symmetry of a section symmetric about x = 0, given the right halves of its
    outline and of its cell, each from the axis round to the axis."""
    def full(half):
        return list(half) + [(-x, y) for x, y in reversed(half)]
    o, i = polygon(full(outer_half)), polygon(full(inner_half))
    A, S, Ih, Iv = np.sign(o[0]) * o - np.sign(i[0]) * i
    yc = S / A
    return A, yc, Ih - A * yc * yc, Iv


# Chapter 5: the girder (box 1.8 m deep, 12 m wide) and the hollow pier (2.0 m along the bridge).
GIRDER = section([(0.0, 0.0), (3.00, 0.00), (3.25, 1.40), (4.20, 1.55), (6.00, 1.62), (6.00, 1.80), (0.0, 1.80)],
                 [(0.0, 0.25), (2.33, 0.25), (2.63, 0.45), (2.79, 1.35), (2.30, 1.55), (0.0, 1.55)])
PIER = section([(0.0, 0.0), (2.50, 0.00), (2.50, 2.00), (0.0, 2.00)],
               [(0.0, 0.40), (1.90, 0.40), (2.10, 0.60), (2.10, 1.40), (1.90, 1.60), (0.0, 1.60)])


def bredt(area, walls):
    """Bredt's torsion constant 4 Am^2 / (sum of s / t) of a one-cell section: Am the area the
    walls' midline encloses, walls (s, t) their midline lengths and thicknesses."""
    return 4 * area * area / sum(s / t for s, t in walls)


def girder_torsion():
    """The cell's midline: the top slab's at y = 1.675 (0.25 thick), the bottom slab's at 0.125 (0.25),
    the webs' halfway between the outer line x = 3.00 + y 0.25/1.40 and the parallel inner line
    through (2.63, 0.45), their thickness normal to them. The cantilevers' open-section share
    (b t^3 / 3, some 0.5 %) is left out."""
    slope = 0.25 / 1.40
    across = 3.00 + 0.45 * slope - 2.63          # the web's width along x
    t_web = across / np.hypot(1.0, slope)
    def x_mid(y):
        return 3.00 + y * slope - across / 2
    top, bottom = 1.675, 0.125
    height = top - bottom
    area = (x_mid(top) + x_mid(bottom)) * height
    web = height * np.hypot(1.0, slope)
    return bredt(area, [(2 * x_mid(top), 0.25), (2 * x_mid(bottom), 0.25), (web, t_web), (web, t_web)])


def pier_torsion():
    """The pier's midline: 4.6 m by 1.6 m, walls 0.4 m (the cell's corner chamfers left out)."""
    return bredt(4.6 * 1.6, [(4.6, 0.4), (1.6, 0.4), (4.6, 0.4), (1.6, 0.4)])


DOWN = np.array([0.0, 0.0, 1.0])


class Axis:
    """The deck's axis in plan: straight from Z = 0 to 20, an arc of `radius` to Z = 50 turning
    towards +Y, straight on to Z = 70 (radius None: straight throughout). Z is the developed length."""

    def __init__(self, radius):
        self.radius = radius

    def angle(self, s):
        return 0.0 if self.radius is None or s <= 20 else (min(s, 50.0) - 20) / self.radius

    def plan(self, s):
        R = self.radius
        if R is None or s <= 20:
            return np.array([s, 0.0])
        if s <= 50:
            a = (s - 20) / R
            return np.array([20 + R * np.sin(a), R * (1 - np.cos(a))])
        a = self.angle(50.0)
        return self.plan(50.0) + (s - 50) * np.array([np.cos(a), np.sin(a)])

    def tangent(self, s):
        a = self.angle(s)
        return np.array([np.cos(a), np.sin(a), 0.0])

    def across(self, s):
        """Horizontal, to the left of the tangent: towards the centre of the arc."""
        a = self.angle(s)
        return np.array([-np.sin(a), np.cos(a), 0.0])

    def point(self, s, depth):
        p = self.plan(s)
        return np.array([p[0], p[1], depth])


def frame(radius, chords, settle):
    """The example as a space frame (global X, Y horizontal, Z down from the deck top), every
    member of the service stage present; `settle` moves pier 1's foot down (m)."""
    Ag, ycg, Ihg, Ivg = GIRDER
    Ap, _, Ihp, Ivp = PIER
    Jg, Jp = girder_torsion(), pier_torsion()
    Gg, Gp = E_GIRDER / (2 * (1 + NU)), E_PIER / (2 * (1 + NU))
    y0 = 1.80 - ycg  # the deck nodes lie on the girder's centroid, Y0 below the deck top
    ax = Axis(radius)
    f = sf.SpaceFrame()
    # The joint's offset 0.5 (chapter 3.6) sets the ends of the girder members at node 3 off the
    # node by 0.5 m across the deck, towards the centre of the arc: node 3 with its links and
    # pier 1 stands 0.5 m outside the girder's axis.
    arm3 = 0.5 * ax.across(20.0)
    f.node(3, ax.point(20.0, y0) - arm3)
    for m, (s0, s1) in enumerate(((0, 10), (10, 20), (20, 35), (35, 50), (50, 60), (60, 70)), 1):
        keys = []
        for s in np.linspace(s0, s1, chords + 1):
            key = 3 if s == 20 else ('deck', round(float(s), 9))
            if key not in f.nodes:
                f.node(key, ax.point(s, y0))
            keys.append(key)
        for c in range(chords):
            a, b = keys[c], keys[c + 1]
            ai = arm3 if a == 3 else np.zeros(3)
            aj = arm3 if b == 3 else np.zeros(3)
            chord = f.nodes[b] + aj - f.nodes[a] - ai
            f.member(('girder', m, c), a, b, E_GIRDER * Ag, Gg * Jg, E_GIRDER * Ihg, E_GIRDER * Ivg,
                     np.cross(DOWN, chord), arm_i=ai, arm_j=aj)
    # Pier 1 under node 3 (nodes 8 at Y 1, 9 at Y 12), its head 12 - 8 - 13 along the tangent; the
    # pier members bend along the bridge over the section's 2.0 m (Ih) and across it over 5.0 m (Iv).
    t3, n3 = ax.tangent(20.0), ax.across(20.0)
    foot = f.nodes[3] * np.array([1, 1, 0])
    f.node(8, foot + 1.0 * DOWN)
    f.node(9, foot + 12.0 * DOWN)
    f.node(12, f.nodes[8] - t3)
    f.node(13, f.nodes[8] + t3)
    pier = (E_PIER * Ap, Gp * Jp, E_PIER * Ihp, E_PIER * Ivp)
    f.member(8, 8, 9, *pier, n3)
    f.member(7, 12, 8, *pier, n3)
    f.member(10, 8, 13, *pier, n3)
    # The joint: links of the girder's section standing from 12, 8 and 13 up to node 3's level,
    # reaching node 3 by a rigid horizontal arm; a quarter of the axial stiffness at the faces, half
    # of every stiffness (axial, bending both ways, Saint-Venant torsion) on the axis.
    for further, axial, rest in ((12, 0.25, 0.0), (8, 0.5, 0.5), (13, 0.25, 0.0)):
        top = f.nodes[further] * np.array([1, 1, 0]) + f.nodes[3] * np.array([0, 0, 1])
        f.member(('link', further), further, 3, axial * E_GIRDER * Ag, rest * Gg * Jg, rest * E_GIRDER * Ihg,
                 rest * E_GIRDER * Ivg, n3, arm_j=top - f.nodes[3])
    # Pier 2 (nodes 10 at Y 2, 11 at Y 12) under node 5, tied to it by the pair 111222000 in the
    # deck's axes at node 5: along, across and the turn in plan rigid, vertically 4.0E5, the turn
    # along the bridge 5.0E12 (taken as the rigid 1.0E12), the twist free; its slave end 0.25 m
    # (ex1) off node 10 away from the arc's centre.
    t5, n5 = ax.tangent(50.0), ax.across(50.0)
    top5 = ax.point(50.0, 0.0)
    f.node(10, top5 + 2.0 * DOWN)
    f.node(11, top5 + 12.0 * DOWN)
    f.member(9, 10, 11, *pier, n5)
    f.spring(('deck', 50.0), 10, np.vstack([t5, n5, DOWN]), [RIGID, RIGID, 4.0e5, 0.0, RIGID, RIGID],
             arm_j=-0.25 * n5)
    # The pier feet fixed; the abutments (type 2) hold the deck across, vertically and in twist.
    f.support(9, np.eye(3), [RIGID] * 6, settlement=(0, 0, settle, 0, 0, 0))
    f.support(11, np.eye(3), [RIGID] * 6)
    for s in (0.0, 70.0):
        f.support(('deck', s), np.vstack([ax.tangent(s), ax.across(s), DOWN]), [0, RIGID, RIGID, RIGID, 0, 0])
    return f


def frame_piers(radius, chords=CHORDS):
    """Per pier (elements 8, 9) and pier-head member (7, 10): |N|, |Q|, |M| along the bridge at end
    i and end j under the settlement of 10 mm of pier 1's foot. The pier-head members' records hold
    the links' forces on their nodes too (the whole link at b and d, half the middle link at c on
    each side), as the program reports them."""
    f = frame(radius, chords, 0.010)
    disp, forces = f.solve()
    for further, shares in ((12, ((7, 0, 1.0),)), (8, ((7, 6, 0.5), (10, 0, 0.5))), (13, ((10, 6, 1.0),))):
        m = f.members[('link', further)]
        d = np.concatenate([disp[further], disp[3]])
        g = (m['C'].T @ (m['k'] @ (m['C'] @ d)))[:6]  # on the link at its further node, global axes
        for r, end, part in shares:
            R = f.members[r]['R']
            forces[r][end:end + 3] += part * (R @ g[:3])
            forces[r][end + 3:end + 6] += part * (R @ g[3:])
    out = {}
    for e in (8, 9, 7, 10):
        v = forces[e]
        # local x along the member, z along the bridge (the piers) or down (the head): N, the shear
        # along z, the moment about y
        out[e] = [abs(v[0]), abs(v[2]), abs(v[4]), abs(v[6]), abs(v[8]), abs(v[10])]
    return out


def run(bin_dir, text, project):
    shutil.rmtree(project, ignore_errors=True)
    for d in ('DATA', 'TEMP', 'RESULT', 'GRAPH'):
        os.makedirs(os.path.join(project, d))
    data = os.path.join(project, 'DATA', 'frame.dat')
    open(data, 'wb').write(text.encode('gbk'))
    with open(os.path.join(project, 'path.pth'), 'w') as f:
        f.write('%s\n%s\n%s\n0\n0\n0\n0\n0\n' % (bin_dir, project, data))
    answers = os.path.join(project, 'answers')
    open(answers, 'w').write('influence = no\n')
    env = dict(os.environ, VARL_HEADLESS='1', VARL_ANSWERS=answers)
    for prog in ('varl-in', 'varl-dd'):
        r = subprocess.run([os.path.join(bin_dir, prog)], cwd=project, env=env, capture_output=True)
        if r.returncode != 0:
            raise SystemExit('%s exit %d: %s' % (prog, r.returncode, r.stdout.decode('utf-8', 'replace')[-600:]))


def report(project, stage):
    return open(os.path.join(project, 'RESULT', 'dead%03d.out' % stage), 'rb').read().decode('gbk')


def table(text, title):
    """The rows of the first table after `title`: element -> [N Qx My Qy Mx] of end I and end J, or
    for reactions support -> [Rx Ry Rz Rmx Rmy Rmz]."""
    at = text.index(title)
    end = text.find('______', at)
    end = len(text) if end < 0 else end
    rows, current = {}, None
    for line in text[at:end].splitlines():
        m = re.match(r'^\s+(\d+)\s+I\s+(.*)$', line)
        if m:
            current = int(m.group(1))
            rows[current] = [float(v) for v in m.group(2).split()]
            continue
        m = re.match(r'^\s+J\s+(.*)$', line)
        if m and current is not None:
            rows[current] += [float(v) for v in m.group(1).split()]
            continue
        m = re.match(r'^\s+(\d+)\s+(\d+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)', line)
        if m:
            rows[int(m.group(1))] = [float(m.group(3)), float(m.group(4)), float(m.group(5))]
    return rows


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    bin_dir, source, work = argv[1:4]
    shipped = open(os.path.join(source, 'examples', 'three-span-frame', 'DATA', 'frame.dat'), 'rb').read().decode('gbk')
    straight = shipped.replace('3   300.0\n4   300.0\n', '3   1.0E10\n4   1.0E10\n')
    if straight == shipped:
        raise SystemExit('the example\'s curved members were not found')
    Ap = PIER[0]
    failures = []
    for name, text, radius in (('as shipped', shipped, RADIUS), ('straightened', straight, None)):
        expected = frame_piers(radius)
        # the chords converge: twice as many move no figure by 0.05 % of itself
        finer = frame_piers(radius, 2 * CHORDS)
        for e in (8, 9, 7, 10):
            for k in range(6):
                if abs(finer[e][k] - expected[e][k]) > CONVERGED * expected[e][k] + 1.0e-6:
                    failures.append('%s: the frame\'s pier %d figure %d moves from %.3f to %.3f with twice the chords'
                                    % (name, e, k, expected[e][k], finer[e][k]))
        project = os.path.join(work, name.replace(' ', '-'))
        run(bin_dir, text, project)
        check = open(os.path.join(project, 'RESULT', 'input.chk'), 'rb').read().decode('gbk')
        if '警告' in check:
            failures.append('%s: the input check warns' % name)
        # Stage 1: the piers alone under their own weight; pier 1's foot carries its 11 m.
        foot = table(report(project, 1), '单元内力---由恒载引起')[8]
        weight = 11.0 * Ap * 25.0
        if abs(foot[5] + weight) > 1e-4 * weight or abs(foot[8]) > 1e-3 or abs(foot[9]) > 1e-3:
            failures.append('%s: stage 1 pier 1 foot N %.3f Qy %.3f Mx %.3f, expected N %.3f and no shear'
                            % (name, foot[5], foot[8], foot[9], -weight))
        for stage in range(1, 6):
            reactions = table(report(project, stage), '支座反力---由恒载引起')
            # Each support reports Rx, Rz across and along the axis at its node, turned by the plan
            # angle there (0 before the curve, (Z - 20) / R on it, 30 / R beyond it); the horizontal
            # reactions balance in one frame: w = c Rz - s Rx, u = c Rx + s Rz.
            rw = ru = 0.0
            for support, r in reactions.items():
                a = 0.0 if radius is None else min(max(SUPPORT_Z[support] - 20.0, 0.0), 30.0) / radius
                rw += np.cos(a) * r[2] - np.sin(a) * r[0]
                ru += np.cos(a) * r[0] + np.sin(a) * r[2]
            scale = max(abs(r[1]) for r in reactions.values())
            if abs(rw) > 1e-4 * scale or abs(ru) > 1e-4 * scale:
                failures.append('%s: stage %d horizontal reactions sum to %.3f kN along and %.3f kN across the '
                                'first span' % (name, stage, rw, ru))
        piers = table(report(project, 5), '单元内力---由支座沉降引起')
        # the piers at both ends; the pier head at its middle node (its ends at b and d read 0)
        for e, ends in ((8, ('i', 'j')), (9, ('i', 'j')), (7, ('j',)), (10, ('i',))):
            got = piers[e]
            values = [abs(got[0]), abs(got[3]), abs(got[4]), abs(got[5]), abs(got[8]), abs(got[9])]
            want = expected[e]
            for k, what in enumerate(('N', 'Q', 'M')):
                for end, off in (('i', 0), ('j', 3)):
                    if end not in ends:
                        continue
                    if abs(values[k + off] - want[k + off]) > TOLERANCE * want[k + off]:
                        failures.append('%s: pier element %d end %s %s %.3f, the frame %.3f'
                                        % (name, e, end, what, values[k + off], want[k + off]))
    for f in failures:
        print(f)
    print('%d failure(s)' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
