#!/usr/bin/python3
"""A three-span frame with two rigid-frame joints against an independent frame (numpy), and the
balance of the forces at every node of its reports.

The frame: the three-span girder of fifty 2 m elements (Z 0 to 100 m, spans 30 + 40 + 30 m, on
rollers at both ends, no tendons, no creep, no shrinkage, no deck finish, no temperature: the only
load is the members' own weight) framed at nodes 16 and 36 (Z 30 and 70) into two piers fixed at
their feet (Y 12 m) through a rigid-frame joint each. Every pier and pier-head member has section 1.
The cases, each run through varl-in and varl-dd:
  heads spread   the pier head split in three along the deck: b, c, d at Z -1, 0, +1 m from the
                 joint, 2.6 m below the deck top, the pier from c;
  heads upright  the pier head split along its height: b, c, d on the pier's axis, 2.0, 3.0 and
                 4.0 m below the deck top, the pier from d (the input check warns of it);
with three ways of building: every member cast in stage 1 (symmetric); the girder's left span
(elements 1 - 15) of section 2, the rest of section 1, so that the centroid line steps at the
joint of node 16 (section 2's cell has a thicker floor); the right span (elements 36 - 50) cast
later, in stage 2.

The frame here is built from the data alone (space_frame.py, a space frame of Euler-Bernoulli
members held across its plane, nothing acting out of it): section areas, centroids and second
moments from the outlines by the polygon formulas; the deck nodes on the centroid of their
girder section, a node where the centroid line steps halfway between the two centroids with each
member reaching its own by a rigid vertical arm; the joint as the data-file reference describes
it, three vertical links from b, c, d up to the joint node's level reaching it by rigid horizontal
arms, of the section of the girder members at the joint node, a quarter (axial only), a half
(every stiffness) and a quarter (axial only) of it, each girder member there giving an equal
share (a joint whose other span is not yet cast acts through the one member there). The weight of
the members cast in a stage acts on the structure of that stage, and the stages add up. The
pier-head members' records hold the links' forces on their nodes as well (the forces the links
take from b, c, d, turned into the member's axes: the whole link at b and d, half of the middle
link at c on each side), so that those nodes balance; the frame reports them the same way.

Checked in every stage report: N, Qy and Mx at both ends of every element within 0.5 % of the
frame's (plus 0.01 % of the largest of the kind); every node's member-end forces (turned from
each member's axes into the plane's, the moment carried to the node over a member's arm) and its
reaction balance; each joint as a body (its node, its pier head's nodes and members and the
links) balances under the girder's and the pier's end forces on it and the pier head's weight.

    two_joint_frame_test.py BIN_DIR SOURCE_DIR [WORK_DIR]
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', '..', 'static', 'tests'))
import renumbering_test as rt  # noqa: E402
from rigid_joint_frame_test import polygon  # noqa: E402
import space_frame as sf  # noqa: E402

TOLERANCE = 0.005     # of the frame's value
FLOOR = 1.0e-4        # of the largest value of the kind in the stage
BALANCE = 2.0e-5      # a node's residue, of the largest force (kN) or moment (kN m) of the stage

E = 34500.0e3         # kN/m2
GAMMA = 26.0          # kN/m3
RIGID = 1.0e12
STAGES = 3            # the data's stages: 1 and 2 build, 3 is the service stage

# Sections 1 and 2 of the data: the right half of the outline (Y up from the soffit) and of the cell.
OUTER = [(0.0, 0.0), (3.00, 0.00), (3.25, 1.40), (4.20, 1.55), (6.00, 1.62), (6.00, 1.80), (0.00, 1.80)]
CELLS = {1: [(0.00, 1.55), (2.30, 1.55), (2.79, 1.35), (2.63, 0.45), (2.33, 0.25), (0.00, 0.25)],
         2: [(0.00, 1.55), (2.05, 1.55), (2.54, 1.35), (2.39, 0.50), (2.09, 0.30), (0.00, 0.30)]}

JOINTS = {16: (52, 53, 54, 55), 36: (56, 57, 58, 59)}  # joint node: b, c, d and the pier's foot


def section(k):
    """A, Y0 (the centroid's depth below the top) and Ix of section k (twice the half)."""
    ao, so, io = (abs(v) for v in polygon(OUTER))
    ac, sc, ic = (abs(v) for v in polygon(CELLS[k]))
    A, S, I0 = 2 * (ao - ac), 2 * (so - sc), 2 * (io - ic)
    yc = S / A
    return A, 1.80 - yc, I0 - A * yc * yc


# The cases: name -> (heads, girder sections, staging).
CASES = {
    'spread-symmetric': ('spread', 'one', 'together'),
    'upright-symmetric': ('upright', 'one', 'together'),
    'spread-step': ('spread', 'step', 'together'),
    'upright-step': ('upright', 'step', 'together'),
    'spread-late': ('spread', 'one', 'late'),
    'upright-late': ('upright', 'one', 'late'),
}


def head_nodes(heads):
    """The pier nodes 52 - 59: (Z, Y) of b, c, d of each joint and of its pier's foot; the pier's top."""
    out, tops = {}, {}
    for a, (b, c, d, foot) in JOINTS.items():
        z = 2.0 * (a - 1)
        if heads == 'spread':
            out.update({b: (z - 1, 2.6), c: (z, 2.6), d: (z + 1, 2.6)})
            tops[a] = c
        else:
            out.update({b: (z, 2.0), c: (z, 3.0), d: (z, 4.0)})
            tops[a] = d
        out[foot] = (z, 12.0)
    return out, tops


def members(heads):
    """Elements 51 - 56: the pier heads (b -> c, c -> d) and the piers (top -> foot)."""
    _, tops = head_nodes(heads)
    out = {}
    e = 51
    for a, (b, c, d, foot) in JOINTS.items():
        out[e], out[e + 1], out[e + 2] = (b, c), (c, d), (tops[a], foot)
        e += 3
    return out


def girder_section(e, sections):
    return 2 if sections == 'step' and e <= 15 else 1


def data_file(name, work):
    """The case's data file, edited from the three-tendon girder."""
    heads, sections, staging = CASES[name]
    nodes, _ = head_nodes(heads)
    extra = members(heads)
    element_rows = ''.join(' %d   %d  %d\n' % (e, i, j) for e, (i, j) in sorted(extra.items()))
    section_rows = (' 1    2   2   1\n 15   2   2\n 16   1   1   1\n 56   1   1\nover' if sections == 'step'
                    else ' 1    1   1   1\n 56   1   1\nover')
    joints = ' 2\n 16   52   53   54   0.0\n 36   56   57   58   0.0\n'
    times = (' 1    1.0   1\n 35   1.0\n 36   15.0   1\n 50   15.0\n 51   1.0   1\n 56   1.0\nover\n' if staging == 'late'
             else ' 1    1.0   1\n 56   1.0\nover\n')
    edits = [
        ('  50    51    4     2     2     1     51    11    1      0     3      3     1      4',
         '  56    59    4     3     2     1     51    11    1      0     3      3     1      0'),
        (' 1    1   2   1\n 50   50  51\nover', ' 1    1   2   1\n 50   50  51\n' + element_rows + 'over'),
        (' 1    2   1\n 2    1   1   1\n 49   1   1\n 50   1   2\nover', section_rows),
        (' 1    1   1\n 50   1\nover', ' 1    1   1\n 56   1\nover'),
        (' 1    1.0E20   1\n 50   1.0E20\nover', ' 1    1.0E20   1\n 56   1.0E20\nover'),
        (' 1    1.0   1\n 50   1.0\nover\n 0\n', times + joints),
        (' 1    0.0     1\n 51   100.0\nover',
         ' 1    0.0     1\n 51   100.0\n' + ''.join(' %d   %.1f\n' % (n, zy[0]) for n, zy in sorted(nodes.items())) + 'over'),
        (' 1    0.0    1\n 51   0.0\nover',
         ' 1    0.0    1\n 51   0.0\n' + ''.join(' %d   %.1f\n' % (n, zy[1]) for n, zy in sorted(nodes.items())) + 'over'),
        (' 1    1    1\n 2    16   1\n 3    36   1\n 4    51   1\nover\n', ''),
        (' 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\nover',
         ' 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\n'
         ' 3  1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 0.0\nover'),
        (' 1    1    1   100   2\n 2    16   1   100   1\n 3    36   1   100   2\n 4    51   1   100   2\nover',
         ' 1    1    1   100   2\n 2    51   1   100   2\n 3    55   1   100   3\n 4    59   1   100   3\nover'),
        (' 5   1\n', ' 0   0\n'),
        (' 30.0   63.4   0.0', ' 30.0   0.0   0.0'),
        (' 2   0   0   0\n 20.0   -20.0\n 14.0   5.5\n', ' 0   0   0   0\n'),
    ]
    path = os.path.join(work, 'two-joint-%s.dat' % name)
    return rt.without_tendons(rt.edited_copy(os.path.join(HERE, 'fixtures/three_tendon_girder.dat'), edits, path))


class Model:
    """The case as a frame in the plane of the data's Z (global X) and Y (global Z, down)."""

    def __init__(self, name):
        heads, sections, staging = CASES[name]
        self.sections = {k: section(k) for k in (1, 2)}
        self.section_of = {e: girder_section(e, sections) for e in range(1, 51)}
        self.section_of.update({e: 1 for e in range(51, 57)})
        self.members = {e: (e, e + 1) for e in range(1, 51)}
        self.members.update(members(heads))
        self.receivers = {16: (51, 52), 36: (54, 55)}
        y0 = {k: s[1] for k, s in self.sections.items()}
        # deck node levels: on the centroid, halfway where the centroid line steps
        self.pos = {}
        for n in range(1, 52):
            around = [y0[self.section_of[e]] for e in (n - 1, n) if 1 <= e <= 50]
            self.pos[n] = (2.0 * (n - 1), (min(around) + max(around)) / 2)
        self.pos.update(head_nodes(heads)[0])
        # a girder end's arm along Y from its node to its centroid
        self.arm = {}
        for e in range(1, 51):
            for end, n in (('I', e), ('J', e + 1)):
                self.arm[(e, end)] = y0[self.section_of[e]] - self.pos[n][1]
        self.stages = ([list(range(1, 36)) + list(range(51, 57)), list(range(1, 57))] if staging == 'late'
                       else [list(range(1, 57))])

    def point(self, n):
        z, y = self.pos[n]
        return np.array([z, 0.0, y])

    def solve(self):
        """Per stage: the members present and their end forces summed over the stages so far, as the
        reports give them: {e: (N, Qy, Mx at I, then at J)}."""
        out, total = [], {}
        for k, present in enumerate(self.stages):
            new = present if k == 0 else [e for e in present if e not in self.stages[k - 1]]
            f = sf.SpaceFrame()
            for n in self.pos:
                f.node(n, self.point(n))
            for e in present:
                A, _, I = self.sections[self.section_of[e]]
                i, j = self.members[e]
                ai = (0, 0, self.arm.get((e, 'I'), 0.0))
                aj = (0, 0, self.arm.get((e, 'J'), 0.0))
                # nothing acts across the plane: any torsion and lateral rigidity holds it
                f.member(e, i, j, E * A, E * I, E * I, E * I, (0, 1, 0), ai, aj, weight=GAMMA * A)
            links = {}
            for a, (b, c, d, _) in JOINTS.items():
                through = [g for g in (a - 1, a) if g in present]
                for g in through:
                    A, _, I = self.sections[self.section_of[g]]
                    share = 1.0 / len(through)
                    for further, axial, rest in ((b, 0.25, 0.0), (c, 0.5, 0.5), (d, 0.25, 0.0)):
                        top = self.point(further)
                        top[2] = self.pos[a][1]
                        key = ('link', a, g, further)
                        s = share * E
                        f.member(key, further, a, axial * s * A, rest * s * I, rest * s * I, rest * s * I, (0, 1, 0),
                                 arm_j=top - self.point(a))
                        links[key] = (a, further)
            for n in (1, 51):
                f.support(n, np.eye(3), [0, RIGID, RIGID, RIGID, 0, 0])
            for n in (55, 59):
                f.support(n, np.eye(3), [RIGID] * 6)
            disp, forces = f.solve(members=list(f.members), weighted=new)
            # the links' forces on b, c, d join the pier-head members' records
            for key, (a, further) in links.items():
                m = f.members[key]
                d6 = np.concatenate([disp[further], disp[a]])
                g = (m['C'].T @ (m['k'] @ (m['C'] @ d6)))[:6]  # on the link at its further node, global
                first, second = self.receivers[a]
                b, c, d, _ = JOINTS[a]
                for r, end, part in {b: ((first, 0, 1.0),), c: ((first, 6, 0.5), (second, 0, 0.5)),
                                     d: ((second, 6, 1.0),)}[further]:
                    R = f.members[r]['R']
                    forces[r][end:end + 3] += part * (R @ g[:3])
                    forces[r][end + 3:end + 6] += part * (R @ g[3:])
            for e in present:
                v = forces[e]
                # local x along the member, z = x cross y: the program's w' and v'; its theta_x' is
                # the turn about -y
                rep = np.array([-v[0], -v[2], -v[4], v[6], v[8], v[10]])
                total[e] = total.get(e, np.zeros(6)) + rep
            out.append({e: total[e].copy() for e in present})
        return out


def reported(project, stage):
    """{e: [N, Qy, Mx at I, then at J]} and {support node: (Ry, Rz, Rmx)} of a stage report."""
    path = os.path.join(project, 'RESULT', 'dead%03d.out' % stage)
    records, _, _ = rt.report_records(path, None)
    ends, reactions = {}, {}
    for (context, labels, occurrence), v in records.items():
        if occurrence != 0:
            continue
        kind = rt.context_kind(context)
        if kind == 'element' and '单元内力---由恒载引起' in context:
            e, end = labels
            off = 0 if end == 'I' else 3
            ends.setdefault(e, [0.0] * 6)[off:off + 3] = [float(v[0]), float(v[3]), float(v[4])]
        elif kind == 'support' and '支座反力---由恒载引起' in context:
            reactions[labels[1]] = (float(v[1]), float(v[2]), float(v[3]))
    return ends, reactions


def end_actions(model, e, values):
    """The forces of the nodes on member e at its ends, in the plane's axes (Fz along Z, Fy along Y
    down, M turning Z towards Y), each with the point it acts at: {node: [(Fz, Fy, M, z, y)]}."""
    i, j = model.members[e]
    (zi, yi), (zj, yj) = model.pos[i], model.pos[j]
    di, dj = model.arm.get((e, 'I'), 0.0), model.arm.get((e, 'J'), 0.0)
    dz, dy = zj - zi, (yj + dj) - (yi + di)
    L = np.hypot(dz, dy)
    c2, c1 = dz / L, dy / L
    out = {}
    for node, (n, q, m), sign, d in ((i, values[0:3], -1, di), (j, values[3:6], 1, dj)):
        fw, fv, mt = sign * n, sign * q, -sign * m  # on the member, its own axes
        Fz, Fy = c2 * fw - c1 * fv, c1 * fw + c2 * fv
        z, y = model.pos[node]
        out.setdefault(node, []).append((Fz, Fy, mt, z, y + d))
    return out


def balance(model, present, ends, reactions):
    """The residues of every node and of each joint as a body."""
    problems = []
    acts = {}
    for e in present:
        for node, items in end_actions(model, e, ends[e]).items():
            acts.setdefault(node, []).extend((e, *it) for it in items)
    force_scale = max(max(abs(v[k]) for v in ends.values() for k in (0, 1, 3, 4)), 1.0)
    moment_scale = max(max(abs(v[k]) for v in ends.values() for k in (2, 5)), 1.0)
    support_nodes = {1: 1, 51: 2, 55: 3, 59: 4}

    def residue(items, about, extra=(0.0, 0.0, 0.0)):
        fz, fy, m = extra
        for _, Fz, Fy, M, z, y in items:
            # on the node: the member's actions reversed; the moment carried from the force's point
            fz -= Fz
            fy -= Fy
            m -= M + (z - about[0]) * Fy - (y - about[1]) * Fz
        return fz, fy, m

    def check(label, r):
        if abs(r[0]) > BALANCE * force_scale or abs(r[1]) > BALANCE * force_scale or \
                abs(r[2]) > BALANCE * moment_scale:
            problems.append('%s: residue %.3f kN along Z, %.3f kN along Y, %.3f kN m' % (label, *r))

    for node, items in sorted(acts.items()):
        if node in JOINTS:
            continue
        extra = (0.0, 0.0, 0.0)
        if node in support_nodes and node in reactions:
            ry, rz, rmx = reactions[node]
            extra = (-rz, -ry, -rmx)  # the reported reaction is the node's push on its support
        check('node %d' % node, residue(items, model.pos[node], extra))
    for a, (b, c, d, _) in JOINTS.items():
        inside = set(model.receivers[a])
        items = [it for n in (a, b, c, d) for it in acts.get(n, []) if it[0] not in inside]
        # the pier head members' weight, at their middles
        wz, wy, wm = 0.0, 0.0, 0.0
        for e in inside:
            i, j = model.members[e]
            (zi, yi), (zj, yj) = model.pos[i], model.pos[j]
            W = GAMMA * model.sections[1][0] * np.hypot(zj - zi, yj - yi)
            wy += W
            wm += ((zi + zj) / 2 - model.pos[a][0]) * W
        check('joint at node %d as a body' % a, residue(items, model.pos[a], (wz, wy, wm)))
    return problems


def main(argv):
    args = [a for a in argv[1:] if not a.startswith('--')]
    folders = rt.test_folders(args, __doc__, 'two-joint-')
    if folders is None:
        return 2
    bin_dir, _, work = folders
    failures = 0
    for name in CASES:
        data = data_file(name, work)
        project = os.path.join(work, name)
        error = rt.run_model(bin_dir, data, project, ('varl-in', 'varl-dd'), 'no')
        problems = [error] if error else []
        if not error:
            model = Model(name)
            results = model.solve()
            for stage in range(1, STAGES + 1):
                # the stages after the last one that builds change nothing
                want = results[min(stage, len(results)) - 1]
                got, reactions = reported(project, stage)
                scale = [max(abs(v[k]) for v in want.values()) for k in range(6)]
                for e, w in sorted(want.items()):
                    for k, what in enumerate(('N I', 'Qy I', 'Mx I', 'N J', 'Qy J', 'Mx J')):
                        kind_scale = max(scale[k % 3], scale[k % 3 + 3])
                        if e not in got or abs(got[e][k] - w[k]) > TOLERANCE * abs(w[k]) + FLOOR * kind_scale:
                            problems.append('stage %d element %d %s: varl-dd %s, the frame %.3f'
                                            % (stage, e, what, got[e][k] if e in got else 'none', w[k]))
                            break
                problems += ['stage %d %s' % (stage, p) for p in balance(model, list(want), got, reactions)]
        print('%s %s%s' % ('FAIL' if problems else 'ok  ', name, ''.join('\n    ' + p for p in problems[:8])))
        failures += bool(problems)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
