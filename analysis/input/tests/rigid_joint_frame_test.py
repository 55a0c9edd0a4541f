#!/usr/bin/python3
"""A rigid-frame joint at a girder node against an independent plane-frame model.

The frame: the girder of fifty 2 m elements (Z 0 to 100 m, box section 1 of the three-tendon girder,
on rollers at both ends) framed at its middle node 26 into a pier head of three nodes 1 m apart
(52 - 53 - 54 at Z 49, 50, 51, 2.6 m below the deck top, members 51 and 52) on a pier 53 - 55 fixed
at its foot (Y 12.0 m); every member of section 1, no creep, no shrinkage, no tendons, no deck
finish: the only load is the members' own weight. Two cases: every member cast in stage 1, and the
right span (elements 26 - 50) cast in stage 2; each run in the model's own numbers and with the
elements and nodes numbered backwards. varl-dd's pier-head N (members 51, 52), pier N and
joint-face moments (element 25 at its J end, 26 at its I end) must agree within 0.5 % with the
model here, and the reactions of every stage must balance the weight's moment about the pier's
foot (unbalanced) within 0.5 % of the joint-face moment.

The model here is a plane frame in numpy (Z along the bridge, Y down; three freedoms a node, w, v and
the rotation in the Z-Y plane), Euler-Bernoulli members with consistent loads, its section values
from the outline of section 1 by the polygon formulas (area, centroid, second moment about the
horizontal axis through the centroid): the girder's nodes at the centroid, the pier head's and the
pier's on their given Y. The joint is three link members from the pier head's nodes up to the
girder node, each a vertical member from its pier-head node to the girder's level, the two outer
ones reaching the girder node by a rigid horizontal arm of 1 m: the outer links carry a quarter of
the section's axial stiffness and no bending, the middle one half its axial and half its bending
stiffness (the joint's stiffness as the data-file reference describes it, a quarter, a half and a
quarter, the outer links pinned). The links are the same whichever girder members the joint takes,
since those share one section. Stage 2's weight acts on the structure of stage 2, the right span's
own weight included, and the stage results add up.

With every member cast at once (a symmetric load) the joint does not turn; with the right span cast
later it turns under the left span's weight alone, and links laid otherwise (along the girder's axis,
their arms across it) leave the reactions out of balance (34,395 kN m about the pier's foot) and
the joint-face moments 4 % and 34 % off.

    rigid_joint_frame_test.py BIN_DIR SOURCE_DIR [WORK_DIR]
"""
import os
import subprocess
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import renumbering_test as rt  # noqa: E402

TOLERANCE = 0.005

# The data: the three-tendon girder's file edited into the frame.
FRAME = [
    ('  50    51    4     2     2     1     51    11    1      0     3      3     1      4',
     '  53    55    3     3     2     1     51    11    1      0     3      3     1      0'),
    (' 1    1   2   1\n 50   50  51\nover', ' 1    1   2   1\n 50   50  51\n 51   52  53\n 52   53  54\n 53   53  55\nover'),
    (' 1    2   1\n 2    1   1   1\n 49   1   1\n 50   1   2\nover', ' 1    1   1   1\n 53   1   1\nover'),
    (' 1    1   1\n 50   1\nover', ' 1    1   1\n 53   1\nover'),
    (' 1    1.0E20   1\n 50   1.0E20\nover', ' 1    1.0E20   1\n 53   1.0E20\nover'),
    (' 1    0.0     1\n 51   100.0\nover', ' 1    0.0     1\n 51   100.0\n 52   49.0\n 53   50.0\n 54   51.0\n 55   50.0\nover'),
    (' 1    0.0    1\n 51   0.0\nover', ' 1    0.0    1\n 51   0.0\n 52   2.6\n 53   2.6\n 54   2.6\n 55   12.0\nover'),
    (' 1    1    1\n 2    16   1\n 3    36   1\n 4    51   1\nover\n', ''),
    (' 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\nover',
     ' 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\n'
     ' 3  1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 0.0\nover'),
    (' 1    1    1   100   2\n 2    16   1   100   1\n 3    36   1   100   2\n 4    51   1   100   2\nover',
     ' 1    1    1   100   2\n 2    51   1   100   2\n 3    55   1   100   3\nover'),
    (' 5   1\n', ' 0   0\n'),
    (' 30.0   63.4   0.0', ' 30.0   0.0   0.0'),
    (' 2   0   0   0\n 20.0   -20.0\n 14.0   5.5\n', ' 0   0   0   0\n'),
    (' 4   2\n 1   16   36   51\n', ' 3   2\n 1   26   51\n'),
]
ALL_CAST = (' 1    1.0   1\n 50   1.0\nover\n 0\n', ' 1    1.0   1\n 53   1.0\nover\n 1\n 26   52   53   54   0.0\n')
RIGHT_LATER = (' 1    1.0   1\n 50   1.0\nover\n 0\n',
               ' 1    1.0   1\n 25   1.0\n 26   15.0   1\n 50   15.0\n 51   1.0   1\n 53   1.0\nover\n'
               ' 1\n 26   52   53   54   0.0\n')

# Material and section 1 of the data (E MPa, unit weight kN/m3; the right half of the outline,
# outer points 1 - 7 and the cell's points 8 - 13, Y up from the soffit).
E = 34500.0e3
GAMMA = 26.0
OUTER = [(0.0, 0.0), (3.00, 0.00), (3.25, 1.40), (4.20, 1.55), (6.00, 1.62), (6.00, 1.80), (0.00, 1.80)]
CELL = [(0.00, 1.55), (2.30, 1.55), (2.79, 1.35), (2.63, 0.45), (2.33, 0.25), (0.00, 0.25)]


def polygon(points):
    """Area, first and second moments about Y = 0 of a closed polygon (signed by its sense)."""
    a = s = i = 0.0
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        c = x0 * y1 - x1 * y0
        a += c / 2
        s += c * (y0 + y1) / 6
        i += c * (y0 * y0 + y0 * y1 + y1 * y1) / 12
    return a, s, i


def section():
    """A, the centroid's depth below the top and Ix of section 1 (whole section: twice the half)."""
    # each half outline runs from the axis and back to it, closed along the axis
    ao, so, io = (abs(v) for v in polygon(OUTER))
    ac, sc, ic = (abs(v) for v in polygon(CELL))
    A = 2 * (ao - ac)
    S = 2 * (so - sc)
    I0 = 2 * (io - ic)
    yc = S / A
    return A, 1.80 - yc, I0 - A * yc * yc


def frame_results(right_later):
    """Pier-head N (51, 52), pier N (53 at its top) and the joint-face moments (25 J, 26 I) of the
    plane frame, summed over the stages, as varl-dd reports them: N positive in tension, Mx
    positive where it sags."""
    A, yo, I = section()
    q = GAMMA * A
    nodes = {n: (2.0 * (n - 1), yo) for n in range(1, 52)}
    nodes.update({52: (49.0, 2.6), 53: (50.0, 2.6), 54: (51.0, 2.6), 55: (50.0, 12.0)})
    members = {e: (e, e + 1) for e in range(1, 51)}
    members.update({51: (52, 53), 52: (53, 54), 53: (53, 55)})
    index = {n: k for k, n in enumerate(sorted(nodes))}
    ndof = 3 * len(nodes)

    def local(L, ea, ei):
        k = np.zeros((6, 6))
        k[np.ix_([0, 3], [0, 3])] = ea / L * np.array([[1, -1], [-1, 1]])
        b = ei / L ** 3 * np.array([[12, 6 * L, -12, 6 * L], [6 * L, 4 * L * L, -6 * L, 2 * L * L],
                                    [-12, -6 * L, 12, -6 * L], [6 * L, 2 * L * L, -6 * L, 4 * L * L]])
        k[np.ix_([1, 2, 4, 5], [1, 2, 4, 5])] = b
        return k

    def rotation(c, s):
        r = np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])
        t = np.zeros((6, 6))
        t[:3, :3] = r
        t[3:, 3:] = r
        return t

    def arm(rz, ry):
        """Freedoms of a point (rz, ry) from a node, rigidly attached, from the node's freedoms."""
        return np.array([[1, 0, -ry], [0, 1, rz], [0, 0, 1]])

    def geometry(i, j):
        (zi, yi), (zj, yj) = nodes[i], nodes[j]
        L = np.hypot(zj - zi, yj - yi)
        return L, (zj - zi) / L, (yj - yi) / L

    def dofs(n):
        return [3 * index[n] + k for k in range(3)]

    stage_members = [list(range(1, 54))] if not right_later else [list(range(1, 26)) + [51, 52, 53],
                                                                  list(range(1, 54))]
    total = {}
    for stage, present in enumerate(stage_members):
        K = np.zeros((ndof, ndof))
        F = np.zeros(ndof)
        for e in present:
            i, j = members[e]
            L, c, s = geometry(i, j)
            T = rotation(c, s)
            K[np.ix_(dofs(i) + dofs(j), dofs(i) + dofs(j))] += T.T @ local(L, E * A, E * I) @ T
        # the joint's links from the pier head's nodes up to node 26
        common = nodes[26]
        for further, share_a, share_i in ((52, 0.25, 0.0), (53, 0.5, 0.5), (54, 0.25, 0.0)):
            fz, fy = nodes[further]
            L = fy - common[1]
            T = rotation(0.0, -1.0)  # from the pier head up to the girder's level
            k = T.T @ local(L, share_a * E * A, share_i * E * I) @ T
            B = np.zeros((6, 6))
            B[:3, :3] = np.eye(3)
            B[3:, 3:] = arm(fz - common[0], 0.0)
            K[np.ix_(dofs(further) + dofs(26), dofs(further) + dofs(26))] += B.T @ k @ B
        # the members cast in this stage load the structure with their weight (consistent loads)
        new = present if stage == 0 else [e for e in present if e not in stage_members[0]]
        fixed = {}
        for e in new:
            i, j = members[e]
            L, c, s = geometry(i, j)
            T = rotation(c, s)
            # gravity along +Y in local components: along the axis s q, across it c q
            qa, qn = s * q, c * q
            f = np.array([qa * L / 2, qn * L / 2, qn * L * L / 12, qa * L / 2, qn * L / 2, -qn * L * L / 12])
            fixed[e] = f
            F[dofs(i) + dofs(j)] += T.T @ f
        for n, springs in ((1, (0, 1)), (51, (0, 1)), (55, (0, 1, 2))):
            for k in springs:
                if n in (1, 51) and k == 0:
                    continue
                K[dofs(n)[k], dofs(n)[k]] += 1.0e12
        used = [d for d in range(ndof) if K[d, d] != 0]
        u = np.zeros(ndof)
        u[used] = np.linalg.solve(K[np.ix_(used, used)], F[used])
        for e in present:
            i, j = members[e]
            L, c, s = geometry(i, j)
            T = rotation(c, s)
            f = local(L, E * A, E * I) @ T @ u[dofs(i) + dofs(j)] - fixed.get(e, np.zeros(6))
            total[e] = total.get(e, np.zeros(6)) + f
    # end forces on the member: at end i N = -f0 (tension positive), the sagging moment -f2 ... at
    # end j N = f3, sagging moment f5
    return {'pier head 51 N': total[51][3], 'pier head 52 N': -total[52][0], 'pier 53 N': -total[53][0],
            'face 25 J Mx': total[25][5], 'face 26 I Mx': -total[26][2]}


# The figures compared: (element, end, column of the stage report), the model's element numbers.
FIGURES = {'pier head 51 N': (51, 'J', 0), 'pier head 52 N': (52, 'I', 0), 'pier 53 N': (53, 'I', 0),
           'face 25 J Mx': (25, 'J', 4), 'face 26 I Mx': (26, 'I', 4)}
NUMBERINGS = [('own numbers', []), ('numbered backwards', ['--elements', 'reverse', '--nodes', 'reverse'])]


def reported(project, maps):
    """The FIGURES from the last stage report, found under the numbers of the run (maps: old to new)."""
    names = sorted(f for f in os.listdir(os.path.join(project, 'RESULT')) if f.startswith('dead'))
    records, _, _ = rt.report_records(os.path.join(project, 'RESULT', names[-1]), None)
    out = {}
    for name, (e, end, column) in FIGURES.items():
        new = maps['element'][e] if maps else e
        for (context, labels, occurrence), values in records.items():
            if rt.context_kind(context) == 'element' and labels == (new, end) and occurrence == 0 and \
                    '单元内力' in context:
                out[name] = float(values[column].replace('D', 'E'))
    return out


def unbalanced(project):
    """The largest moment, over the stage reports, by which the reactions and the weight fail to
    balance about the pier's foot (Z = 50): the weight of the girder's halves, the pier head's and
    the pier's stand symmetric about it or on it, so the bearings' Ry (supports 1 and 2, at Z 0 and
    100) and the foot's moment Rmx (support 3) must give (Ry1 - Ry2) 50 = |Rmx| in every stage, the
    halves' weights cancelling where both stand; the left span alone in stage 1 adds its weight's
    moment 25 W (W its weight, counted from the reactions: Ry1 + Ry3 less the pier's and pier
    head's)."""
    worst = 0.0
    A, _, _ = section()
    q = GAMMA * A
    for name in sorted(f for f in os.listdir(os.path.join(project, 'RESULT')) if f.startswith('dead')):
        records, _, _ = rt.report_records(os.path.join(project, 'RESULT', name), None)
        ry, rmx = {}, {}
        for (context, labels, occurrence), values in records.items():
            if rt.context_kind(context) == 'support' and occurrence == 0:
                ry[labels[0]] = float(values[1])
                rmx[labels[0]] = float(values[3])
        total = sum(ry.values())
        left_alone = ry[2] == 0.0
        weight_moment = 0.0
        if left_alone:
            # the left span's weight W at 25 m from the foot; the pier and its head stand on it
            weight_moment = 25 * (total - q * (2.0 + 9.4))
        worst = max(worst, abs(abs(50 * (ry[1] - ry[2]) - weight_moment) - abs(rmx[3])))
    return worst


def main(argv):
    args = [a for a in argv[1:] if not a.startswith('--')]
    folders = rt.test_folders(args, __doc__, 'joint-frame-')
    if folders is None:
        return 2
    bin_dir, _, work = folders
    failures = 0
    for case, stages in (('every member cast in stage 1', ALL_CAST), ('right span cast in stage 2', RIGHT_LATER)):
        staged = stages is RIGHT_LATER
        tag = 'later' if staged else 'all'
        data = rt.without_tendons(rt.edited_copy(os.path.join(HERE, 'fixtures/three_tendon_girder.dat'),
                                                 FRAME + [stages], os.path.join(work, 'frame-%s.dat' % tag)))
        want = frame_results(staged)
        for label, order in NUMBERINGS:
            numbered = os.path.join(work, 'frame-%s-%s.dat' % (tag, len(order)))
            mapfile = numbered + '.map'
            subprocess.run([sys.executable, rt.RENUMBER, data, numbered, '--map', mapfile] + order, check=True)
            project = os.path.join(work, 'frame-%s-%d' % (tag, len(order)))
            error = rt.run_model(bin_dir, numbered, project, ('varl-in', 'varl-dd'), 'no')
            problems = [error] if error else []
            if not error:
                got = reported(project, rt.read_map(mapfile))
                scale = abs(want['pier 53 N'])
                for name, value in want.items():
                    # N positive in tension, Mx positive where it sags: the model's moments are hogging
                    expected = -value if name.endswith('Mx') else value
                    if name not in got:
                        problems.append('%s: not reported' % name)
                    elif abs(got[name] - expected) > TOLERANCE * max(abs(expected), 0.01 * scale if 'head' in name else 0):
                        problems.append('%s: varl-dd %.1f, plane frame %.1f' % (name, got[name], expected))
                off = unbalanced(project)
                if off > TOLERANCE * abs(want['face 25 J Mx']):
                    problems.append('the reactions leave %.1f kN m of the weight about the pier foot' % off)
            print('%s %s, %s%s' % ('FAIL' if problems else 'ok  ', case, label,
                                   ''.join('\n    ' + p for p in problems)))
            failures += bool(problems)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
