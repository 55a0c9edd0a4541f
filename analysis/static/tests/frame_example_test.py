#!/usr/bin/python3
"""The shipped three-span frame example against an independent plane frame (numpy), in the vertical
plane of the bridge: the forces of its two piers under the settlement of pier 1's foot (10 mm, the
example's first settlement case, stage 5), and two properties of every stage: the reactions along
the bridge balance (no load acts along it), and in stage 1 pier 1's foot carries the pier's weight.

The frame is built from the example's data alone: the section outlines of chapter 5 integrated as
polygons (A, the centroid, I about the horizontal axis), the moduli of chapter 2, the node
coordinates (the deck nodes on the girder's centroid, Y0 below the deck top), and the model the
reference describes for a rigid-frame joint: three vertical links from the pier head's nodes b, c, d
up to the girder's level, reaching the common node a by rigid horizontal arms, of the section of
the girder members at a, a quarter (axial only), a half (axial and bending) and a quarter (axial
only) of their stiffness; the master-slave pair of pier 2 as springs between its two nodes in the
terms it ties (along the bridge and the rotation rigid, 1.0E12; vertically the entered 4.0E5), no
lever between them. The girder members curved in plan are taken straight (the plane frame has no
plan curvature). Members are Euler-Bernoulli beams; a rigid arm is a member 1e4 times the stiffest.

The example is run through varl-in and varl-dd twice: as shipped (its spans 2 and 3 curved in plan,
R = 300 m, which the plane frame takes straight: pier forces within 0.6 % of the pier's largest of
each kind) and with those members straight (within 0.05 %). The input check warns of nothing.

    frame_example_test.py BIN_DIR SOURCE_DIR WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys

import numpy as np

E_GIRDER, E_PIER = 3.45e7, 3.25e7  # kN/m2 (chapter 2: 34500 and 32500 MPa)
RIGID_SPRING = 1.0e12


def polygon(points):
    """Area, first moment about y = 0 and second moment about y = 0 of a closed polygon (z, y)."""
    a = s = i = 0.0
    n = len(points)
    for k in range(n):
        (x0, y0), (x1, y1) = points[k], points[(k + 1) % n]
        c = x0 * y1 - x1 * y0
        a += c / 2
        s += c * (y0 + y1) / 6
        i += c * (y0 * y0 + y0 * y1 + y1 * y1) / 12
    return a, s, i


def section(outer_half, inner_half):
    """A, the centroid's height above the bottom and I about it of a section symmetric about x = 0,
    given the right halves of its outline and of its cell, each from the axis round to the axis."""
    def full(half):
        pts = list(half) + [(-x, y) for x, y in reversed(half)]
        return pts
    ao, so, io = polygon(full(outer_half))
    ai, si, ii = polygon(full(inner_half))
    sign_o, sign_i = np.sign(ao), np.sign(ai)
    A = abs(ao) - abs(ai)
    S = sign_o * so - sign_i * si
    I0 = sign_o * io - sign_i * ii
    yc = S / A
    return A, yc, I0 - A * yc * yc


# Chapter 5: the girder (box 1.8 m deep, 12 m wide) and the hollow pier (2.0 m along the bridge).
GIRDER = section([(0.0, 0.0), (3.00, 0.00), (3.25, 1.40), (4.20, 1.55), (6.00, 1.62), (6.00, 1.80), (0.0, 1.80)],
                 [(0.0, 0.25), (2.33, 0.25), (2.63, 0.45), (2.79, 1.35), (2.30, 1.55), (0.0, 1.55)])
PIER = section([(0.0, 0.0), (2.50, 0.00), (2.50, 2.00), (0.0, 2.00)],
               [(0.0, 0.40), (1.90, 0.40), (2.10, 0.60), (2.10, 1.40), (1.90, 1.60), (0.0, 1.60)])


def frame():
    Ag, ycg, Ig = GIRDER
    Ap, _, Ip = PIER
    y0 = 1.80 - ycg  # the girder's centroid below the deck top: the deck nodes' Y
    # Points (z, y up): the data's Y is downward.
    P = {1: (0, -y0), 2: (10, -y0), 3: (20, -y0), 4: (35, -y0), 5: (50, -y0), 6: (60, -y0), 7: (70, -y0),
         8: (20, -1.0), 9: (20, -12.0), 10: (50, -2.0), 11: (50, -12.0), 12: (19, -1.0), 13: (21, -1.0),
         'b': (19, -y0), 'd': (21, -y0)}
    keys = list(P)
    idx = {k: n for n, k in enumerate(keys)}
    members = []  # (i, j, E, A, I, name)
    for i, j in [(1, 2), (2, 3), (3, 4), (4, 5), (5, 6), (6, 7)]:
        members.append((i, j, E_GIRDER, Ag, Ig, 'girder'))
    members.append((8, 9, E_PIER, Ap, Ip, 8))
    members.append((10, 11, E_PIER, Ap, Ip, 9))
    members.append((12, 8, E_PIER, Ap, Ip, 7))
    members.append((8, 13, E_PIER, Ap, Ip, 10))
    members.append(('b', 12, E_GIRDER, Ag / 4, 0.0, 'link b'))
    members.append((3, 8, E_GIRDER, Ag / 2, Ig / 2, 'link c'))
    members.append(('d', 13, E_GIRDER, Ag / 4, 0.0, 'link d'))
    big = 1e4 * max(E_GIRDER * Ag, E_PIER * Ap)
    members.append((3, 'b', 1.0, big, big, 'arm'))
    members.append((3, 'd', 1.0, big, big, 'arm'))
    return P, idx, members, y0


def solve(settle):
    P, idx, members, y0 = frame()
    n = 3 * len(P)
    K = np.zeros((n, n))
    mats = []
    for i, j, E, A, I, name in members:
        (zi, yi), (zj, yj) = P[i], P[j]
        L = np.hypot(zj - zi, yj - yi)
        c, s = (zj - zi) / L, (yj - yi) / L
        k = np.zeros((6, 6))
        ea = E * A / L
        k[0, 0] = k[3, 3] = ea
        k[0, 3] = k[3, 0] = -ea
        ei = E * I
        kb = np.array([[12, 6 * L, -12, 6 * L], [6 * L, 4 * L * L, -6 * L, 2 * L * L],
                       [-12, -6 * L, 12, -6 * L], [6 * L, 2 * L * L, -6 * L, 4 * L * L]]) * ei / L ** 3
        for r, rr in enumerate([1, 2, 4, 5]):
            for q, qq in enumerate([1, 2, 4, 5]):
                k[rr, qq] = kb[r, q]
        T = np.zeros((6, 6))
        for o in (0, 3):
            T[o, o], T[o, o + 1], T[o + 1, o], T[o + 1, o + 1], T[o + 2, o + 2] = c, s, -s, c, 1
        dofs = [3 * idx[i], 3 * idx[i] + 1, 3 * idx[i] + 2, 3 * idx[j], 3 * idx[j] + 1, 3 * idx[j] + 2]
        K[np.ix_(dofs, dofs)] += T.T @ k @ T
        mats.append((k, T, dofs, name))
    # Pier 2's pair between nodes 5 and 10: along the bridge and the rotation rigid, vertically 4.0E5.
    for dof, kv in ((0, RIGID_SPRING), (1, 4.0e5), (2, 5.0e12)):
        a, b = 3 * idx[5] + dof, 3 * idx[10] + dof
        K[a, a] += kv
        K[b, b] += kv
        K[a, b] -= kv
        K[b, a] -= kv
    # Supports as springs of 1.0E12: the pier feet in every term, the abutments vertically; a
    # settlement is the spring's displacement.
    F = np.zeros(n)
    springs = [(9, 0), (9, 1), (9, 2), (11, 0), (11, 1), (11, 2), (1, 1), (7, 1)]
    for node, dof in springs:
        q = 3 * idx[node] + dof
        K[q, q] += RIGID_SPRING
        if node == 9 and dof == 1:
            F[q] += RIGID_SPRING * (-settle)  # downward
    d = np.linalg.solve(K, F)
    out = {}
    for k, T, dofs, name in mats:
        if name in (8, 9):
            f = k @ (T @ d[dofs])
            out[name] = f
    return out


def frame_piers():
    """Per pier (8, 9): |N|, |Q|, |M| at end i and end j of the frame."""
    out = {}
    for e, f in solve(0.010).items():
        out[e] = [abs(f[0]), abs(f[1]), abs(f[2]), abs(f[3]), abs(f[4]), abs(f[5])]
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
    expected = frame_piers()
    Ap = PIER[0]
    failures = []
    for name, text, tol in (('as shipped', shipped, 0.006), ('straightened', straight, 0.0005)):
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
            rz = sum(r[2] for r in reactions.values())
            scale = max(abs(r[1]) for r in reactions.values())
            if abs(rz) > 1e-4 * scale:
                failures.append('%s: stage %d reactions along the bridge sum to %.3f kN' % (name, stage, rz))
        piers = table(report(project, 5), '单元内力---由支座沉降引起')
        for e in (8, 9):
            got = piers[e]
            values = [abs(got[0]), abs(got[3]), abs(got[4]), abs(got[5]), abs(got[8]), abs(got[9])]
            want = expected[e]
            for k, what in enumerate(('N', 'Q', 'M')):
                largest = max(want[k], want[k + 3])
                for end, off in (('i', 0), ('j', 3)):
                    if abs(values[k + off] - want[k + off]) > tol * largest:
                        failures.append('%s: pier element %d end %s %s %.3f, the frame %.3f'
                                        % (name, e, end, what, values[k + off], want[k + off]))
    for f in failures:
        print(f)
    print('%d failure(s)' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
