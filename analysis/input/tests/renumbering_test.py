#!/usr/bin/python3
"""A model's results do not depend on how its elements and nodes are numbered, nor on the direction
of Z.

Every model the tests hold (the templates, the examples, the fixtures of the tests that are whole
data files, and girders made here: one with six steps of its centroid line, a bearing and a load at
steps; a frame with a rigid-frame joint at a girder node whose right half is cast later; a girder
with a box pier standing at one of its nodes under an eccentric deck finish; the
three-tendon girder curved in plan; template.003 curved in plan; the three-span frames with two
rigid-frame joints of two_joint_frame_test.py, their pier heads spread and upright, symmetric,
stepped at a joint and with a span cast later) is written anew by
renumber_data_file.py, once with its own numbers (row by row, the baseline) and then in random
numberings: elements (deck, piers and arms interleaved) and nodes permuted and the rows of every
table in random order, seeded by the model's name (one numbering per model; five for the stepped
girder; `--seeds=N` for more). The original models (templates, continuous-beam, the three-tendon
girders) also run five fixed orders. varl-in, varl-dd (with the influence surfaces), varl-liv,
the modal and seismic analyses (varl-mod, varl-et, where the data ask for them) and the structure
sketch (varl-sf) run on every file. Each numbering must give tendon.out line for line as the
baseline does, and the stage reports of varl-dd, the live-load report of varl-liv, the seismic
report of varl-et and the combination report of varl-cmb the same figures under the new numbers: every record of a report (a node, an
element end, a support, a tendon at an element end) is found again under its new number with the
same values, within 0.01 % or two units of the printed last digit (values at the round-off level of
their table, below 1E-7 of its largest, pass as equal; 1E-6 for the sums of the combinations). The developed deck of the sketch of the
operation stage, drawn with the plan angles of the deck elements, must be the same drawing.

Every model the mirror can write (every template and example) is also run
mirrored end for end (Z -> Zmin + Zmax - Z, each element along Z with its ends and end data
exchanged): its stage reports must give every quantity at the mirrored place as the mechanics of
the mirror has it (END_FOR_END: N, Mx, My and the bimoments equal, Qx, Qy, Mz and Md opposite at
the mirrored ends of the elements along Z; the displacements of the nodes they reach and the
reactions likewise), tendon.out with
each tendon's two ends exchanged, every row of the live-load report, governing and accompanying
values, mirrored (LIVE_COLUMNS; a row that is an exact mirror-image tie, the model having both
states with one governing value, is counted apart), and every row of the combination report, governing and accompanying values, at the
mirrored element ends (a row is one loading state, so the mirror's row is its image). Models with
members curved in plan are compared as the straight ones are: template.003 curved at R 400 m and at
R 100 m, each with and without its tendons, curved at R 200 m between straight approach spans, and
as an S-curve of R 250 m and -250 m, among them. Only the models of MIRROR_HELD are reported
without failing.

One model is template.003 curved in plan (R 400 m on its deck, its piers straight): besides the
comparisons, the plan angles varl-et takes (StiffnessMatrixFile) and the developed deck are checked
by hand against the chord of the arc, and varl-in must not warn about the deck's numbering. The
stepped girder's bearing at a step must be warned of once.

    renumbering_test.py BIN_DIR SOURCE_DIR [WORK_DIR] [--seeds=N] [--only=NAME]
"""
import glob
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RENUMBER = os.path.join(HERE, 'renumber_data_file.py')
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'tools', 'bgfdump'))
import bgfdump  # noqa: E402

# GraphFile record codes: a layer's begin and end, an arc (centre x, y, radius, from, to, colour,
# line type); the developed deck's axis is drawn in colour 12, chain line (type 4).
LAYER_BEGIN, LAYER_END, ARC = 17, 18, 5
DECK_AXIS = [12, 4]
# varl-in's warning that a curved deck is not numbered first, which it no longer gives.
NUMBERING_WARNING = '曲线桥的桥面单元不是单元1至'

ORDERS = [
    ('elements reversed', ['--elements', 'reverse']),
    ('elements shuffled', ['--elements', 'shuffle:7']),
    ('elements and nodes reversed', ['--elements', 'reverse', '--nodes', 'reverse']),
    ('elements and nodes shuffled', ['--elements', 'shuffle:11', '--nodes', 'shuffle:5']),
    ('deck elements after the others', ['--blocks', 'deck-last', '--nodes', 'shuffle:3']),
]


# template.003's plan radii (table 3.4), and the same deck curved: R 400 m on the deck elements
# 1-49, the piers 50-59 straight.
STRAIGHT_003 = ' 1    1.0E20   1\n 59   1.0E20\n'
CURVED_003 = ' 1    400.0   1\n 49   400.0\n 50   1.0E20   1\n 59   1.0E20\n'
CURVED_RADIUS = 400.0
CURVED_NAME = 'curved003'

# The three-tendon girder curved in plan: radius 150 m over its first half (elements 1-25), 300 m
# over its second (26-50), the two short tendons (groups 2 and 3) 2 m either side of the axis.
THREE_TENDON_CURVED = [
    (' 1    1.0E20   1\n 50   1.0E20\n', ' 1    150.0   1\n 25   150.0\n 26   300.0   1\n 50   300.0\n'),
    (' 2    0.0     0.0   1.0     0.0   0.0\n', ' 2    0.0     0.0   1.0     0.0   -2.0\n'),
    (' 3    100.0   0.0   101.0   0.0   0.0\n', ' 3    100.0   0.0   101.0   0.0   2.0\n'),
]


def edited_copy(path, edits, out_path):
    """`path` written to `out_path` with each (old, new) of `edits` made once (old must be there)."""
    text = open(path, encoding='utf-8').read()
    for old, new in edits:
        assert old in text, '%s: no %r' % (path, old)
        text = text.replace(old, new, 1)
    open(out_path, 'w', encoding='utf-8').write(text)
    return out_path


def curved_template(source, work):
    return edited_copy(os.path.join(source, 'data/example/src/template.003.utf8'), [(STRAIGHT_003, CURVED_003)],
                       os.path.join(work, CURVED_NAME[:-3] + '.' + CURVED_NAME[-3:] + '.utf8'))


# template.003 curved in plan at R 100 m as well, and at both radii without its tendons: the mirror
# of each is compared in full.
CURVED_003_R100 = CURVED_003.replace('400.0', '100.0')
# template.003 curved at R 200 m over its middle (elements 13 - 37) between straight approaches, and
# as an S-curve (R 250 m over elements 1 - 24, R -250 m over 25 - 49): members of other radii meet
# at deck nodes, which must balance and mirror as any other.
APPROACHES_003 = ' 1    1.0E20   1\n 12   1.0E20\n 13   200.0   1\n 37   200.0\n 38   1.0E20   1\n 59   1.0E20\n'
S_CURVE_003 = ' 1    250.0   1\n 24   250.0\n 25   -250.0   1\n 49   -250.0\n 50   1.0E20   1\n 59   1.0E20\n'


def curved_template_variants(source, work):
    template = os.path.join(source, 'data/example/src/template.003.utf8')
    out = [edited_copy(template, [(STRAIGHT_003, CURVED_003_R100)], os.path.join(work, 'curvedR100.003.utf8'))]
    out.append(edited_copy(template, [(STRAIGHT_003, APPROACHES_003)], os.path.join(work, 'approaches.003.utf8')))
    out.append(edited_copy(template, [(STRAIGHT_003, S_CURVE_003)], os.path.join(work, 'scurve.003.utf8')))
    for radius, edit in (('R400', CURVED_003), ('R100', CURVED_003_R100)):
        path = edited_copy(template, [(STRAIGHT_003, edit)], os.path.join(work, 'curved%sbare.003.utf8' % radius))
        out.append(without_tendons(path))
    return out


# The three-span girder with six steps of its centroid line and no tendons: section 2 (thicker
# bottom slab) over the end spans' first 10 m, section 3 (a box 2.6 m deep) over 10 m on the span
# side of each pier, section 1 elsewhere; the steps at nodes 6, 16, 21, 31, 36 and 46. The fixed
# bearing (type 1, held along Z) stands at the step node 16, and a 500 kN load acts at the step node
# 21 (at the i end of element 21) in stage 2; its live load has a second lane 3.5 m off the axis
# with a lateral force.
STEP_SECTIONS = (' 1    2   1\n 2    1   1   1\n 49   1   1\n 50   1   2\nover',
                 ' 1    2   2   1\n 5    2   2\n 6    1   1   1\n 15   1   1\n 16   3   3   1\n 20   3   3\n'
                 ' 21   1   1   1\n 30   1   1\n 31   3   3   1\n 35   3   3\n 36   1   1   1\n 45   1   1\n'
                 ' 46   2   2   1\n 50   2   2\nover')
STEP_GIRDER = [
    ('  50    51    4     2     2     1     51', '  50    51    4     2     3     1     51'),
    (STEP_SECTIONS[0], STEP_SECTIONS[1]),
    (' 2   0   1\n', ' 3   0   1\n'),
    ("; ---- 横隔板类型 1", " 3.00 0.00   3.25 2.20   4.20 2.35   6.00 2.42   6.00 2.60   0.00 2.60\n"
                          " 0.00 2.35   2.05 2.35   2.54 2.15   2.39 0.50   2.09 0.30   0.00 0.30\n"
                          " 0.0          'ex1'\n; ---- 横隔板类型 1"),
    (' 2    10.0   60.0    0\n 0\n', ' 2    10.0   60.0    0\n 1\n 1   21   7   500.0   0.0\nover\n'),
    (' 0.45   1.35\n 0.45   1.30\n', ' 0.45   1.35\n 0.45   1.30\n 0.45   1.85\n'),
    # a lane off the axis with a lateral force, 1 m above the deck: its ordinates take the sections'
    # Y10, Y20 and distortion factors at the steps
    (' 15   1\n      2.0  0.0  0.0   0.0    0.0\n',
     ' 15   2\n      2.0  0.0  0.0   0.0    0.0\n      1.0  0.3  0.0   3.5    1.0\n'),
]
STEP_NAME = 'stepgirder'
# The step nodes of the step girder and the warning varl-in gives for the bearing at node 16.
STEP_WARNING = '支座2(节点16)约束顺桥向位移'


def without_tendons(path):
    """The data file at `path` rewritten without its tendons (chapter 8 reduced to NSTLG = NSTLM = 0)."""
    text = open(path, encoding='utf-8').read()
    head, rest = text.split('第八章', 1)
    _, tail = rest.split('\n', 1)
    tail = tail[tail.index(';======================== 第九章'):]
    open(path, 'w', encoding='utf-8').write(head + '第八章\n 0   0\n' + tail)
    return path


def step_girder(work):
    """The step girder, made from the three-tendon girder: its sections stepped, its tendons left out."""
    return without_tendons(edited_copy(os.path.join(HERE, 'fixtures/three_tendon_girder.dat'), STEP_GIRDER,
                                       os.path.join(work, STEP_NAME + '.dat')))


# The three-span girder (without tendons) as a frame: at its middle node 26 (Z = 50) a rigid-frame
# joint to a pier head of three nodes 1 m apart, 2.6 m below the deck top (52 - 53 - 54, elements 51
# and 52), on a pier 53 - 55 fixed at its foot; the girder elements 26 to 50 (the right half) are cast
# in stage 2. The joint's common node is a girder node: it acts through the girder elements on both
# sides of it (25 and 26), through 25 alone in stage 1.
FRAME_NAME = 'framegirder'
FRAME_GIRDER = [
    ('  50    51    4     2     2     1     51', '  53    55    5     3     2     1     51'),
    (' 1    1   2   1\n 50   50  51\nover', ' 1    1   2   1\n 50   50  51\n 51   52  53\n 52   53  54\n 53   53  55\nover'),
    (' 50   1   2\nover', ' 50   1   2\n 51   1   1\n 52   1   1\n 53   1   1\nover'),
    (' 1    1   1\n 50   1\nover', ' 1    1   1\n 53   1\nover'),
    (' 1    1.0E20   1\n 50   1.0E20\nover', ' 1    1.0E20   1\n 53   1.0E20\nover'),
    (' 1    1.0   1\n 50   1.0\nover\n 0\n',
     ' 1    1.0   1\n 25   1.0\n 26   15.0   1\n 50   15.0\n 51   1.0   1\n 53   1.0\nover\n 1\n 26   52   53   54   0.0\n'),
    (' 1    0.0     1\n 51   100.0\nover', ' 1    0.0     1\n 51   100.0\n 52   49.0\n 53   50.0\n 54   51.0\n 55   50.0\nover'),
    (' 1    0.0    1\n 51   0.0\nover', ' 1    0.0    1\n 51   0.0\n 52   2.6\n 53   2.6\n 54   2.6\n 55   12.0\nover'),
    (' 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\nover',
     ' 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\n'
     ' 3  1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 0.0\nover'),
    (' 4    51   1   100   2\nover', ' 4    51   1   100   2\n 5    55   1   100   3\nover'),
    # The uniform temperature change only: a gradient through the depth would heat the pier (a
    # girder type standing upright) on one side along Z, which its mirror image cannot keep.
    (' 2   0   0   0\n 20.0   -20.0\n 14.0   5.5\n', ' 1   0   0   0\n 20.0   -20.0\n'),
]


def frame_girder(work):
    return without_tendons(edited_copy(os.path.join(HERE, 'fixtures/three_tendon_girder.dat'), FRAME_GIRDER,
                                       os.path.join(work, FRAME_NAME + '.dat')))


# The three-span girder (without tendons) with a box pier (section 1) standing at its middle node
# 26 (Z = 50) down to node 52 (Y = 12 m), fixed at its foot, and the deck finish 1 m off the axis
# (ex2 = 1.0), which twists and distorts the girder beside the pier: the pier keeps its own warping
# and distortion, so the girder's bimoments there are the same whichever way the pier and the
# girder are numbered or the bridge runs.
PIER_NAME = 'piergirder'
PIER_GIRDER = [
    ('  50    51    4     2     2     1     51', '  51    52    5     3     2     1     51'),
    (' 1    1   2   1\n 50   50  51\nover', ' 1    1   2   1\n 50   50  51\n 51   26  52\nover'),
    (' 50   1   2\nover', ' 50   1   2\n 51   1   1\nover'),
    (' 1    1   1\n 50   1\nover', ' 1    1   1\n 51   1\nover'),
    (' 1    1.0E20   1\n 50   1.0E20\nover', ' 1    1.0E20   1\n 51   1.0E20\nover'),
    (' 1    1.0   1\n 50   1.0\nover\n', ' 1    1.0   1\n 51   1.0\nover\n'),
    (' 1    0.0     1\n 51   100.0\nover', ' 1    0.0     1\n 51   100.0\n 52   50.0\nover'),
    (' 1    0.0    1\n 51   0.0\nover', ' 1    0.0    1\n 51   0.0\n 52   12.0\nover'),
    (' 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\nover',
     ' 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\n'
     ' 3  1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 0.0\nover'),
    (' 4    51   1   100   2\nover', ' 4    51   1   100   2\n 5    52   1   100   3\nover'),
    (' 30.0   63.4   0.0\n', ' 30.0   63.4   1.0\n'),
    (' 2   0   0   0\n 20.0   -20.0\n 14.0   5.5\n', ' 1   0   0   0\n 20.0   -20.0\n'),
]


def pier_girder(work):
    return without_tendons(edited_copy(os.path.join(HERE, 'fixtures/three_tendon_girder.dat'), PIER_GIRDER,
                                       os.path.join(work, PIER_NAME + '.dat')))


def models(source, work):
    """Every full data file the tests hold: the templates, the examples, the fixtures of the tests
    (data files that begin with the control chapter) and the girders made here."""
    out = [os.path.join(source, 'data/example/src/template.00%d.utf8' % k) for k in (1, 2, 3, 4)]
    out += sorted(glob.glob(os.path.join(source, 'examples/*/DATA/*.dat')))
    fixtures = []
    for path in sorted(glob.glob(os.path.join(source, 'analysis/**/tests/**/*.dat'), recursive=True)):
        head = open(path, 'rb').read(200)
        if head.startswith(b'NEW VERSION') or b'\xb5\xda\xd2\xbb\xd5\xc2' in head or '第一章'.encode() in head:
            fixtures.append(path)
    out += fixtures
    straight = os.path.join(HERE, 'fixtures/three_tendon_girder.dat')
    out.append(edited_copy(straight, THREE_TENDON_CURVED, os.path.join(work, 'three_tendon_curved_girder.dat')))
    out.append(curved_template(source, work))
    out += curved_template_variants(source, work)
    out.append(step_girder(work))
    out.append(frame_girder(work))
    out.append(pier_girder(work))
    # the three-span frames with two rigid-frame joints of their own test
    import two_joint_frame_test as two_joints
    out += [two_joints.data_file(name, work) for name in two_joints.CASES]
    return out


# varl-mod's stop when the data ask for no modes: varl-et is then not run either.
NO_MODES = '没要求计算自振特性'


CHAIN = ('varl-in', 'varl-dd', 'varl-liv', 'varl-mod', 'varl-et', 'varl-cmb', 'varl-sf')


def run_model(bin_dir, data, project, programs=CHAIN, influence='yes'):
    """The data file run through `programs` in a project folder of its own: None, or what stopped."""
    shutil.rmtree(project, ignore_errors=True)
    for d in ('DATA', 'TEMP', 'RESULT', 'GRAPH'):
        os.makedirs(os.path.join(project, d))
    raw = open(data, 'rb').read()
    try:
        raw = raw.decode('utf-8').encode('gbk')
    except UnicodeDecodeError:
        pass
    model = os.path.join(project, 'DATA', 'model.dat')
    open(model, 'wb').write(raw)
    with open(os.path.join(project, 'path.pth'), 'w') as f:
        f.write('%s\n%s\n%s\n0\n0\n0\n0\n0\n' % (bin_dir, project, model))
    answers = os.path.join(project, 'answers')
    open(answers, 'w').write('influence = %s\n' % influence)
    env = dict(os.environ, VARL_HEADLESS='1', VARL_ANSWERS=answers)
    for prog in programs:
        r = subprocess.run([os.path.join(bin_dir, prog)], cwd=project, env=env, capture_output=True)
        said = r.stdout.decode('utf-8', 'replace')
        if prog in ('varl-mod', 'varl-et') and r.returncode == 1 and NO_MODES in said:
            continue
        if r.returncode != 0:
            return '%s exit %d: %s' % (prog, r.returncode, said[-600:])
    return None


def read_map(path):
    maps = {'element': {}, 'node': {}}
    for line in open(path):
        if line.startswith(('flipped ', 'curved')):
            continue
        kind, old, new = line.split()
        maps[kind][int(old)] = int(new)
    return maps


NUMBER = re.compile(r'^[-+]?(\d+\.?\d*|\.\d+)([EeDd][-+]?\d+)?$')
# A column's name in a heading of a report (Mx, θy, Rmx, EXo, ...).
COLUMN_NAME = r'[A-Za-z0-9κθ]{1,3}'


# The title of a direction's table in the seismic report.
SEISMIC_TITLE = '地震引起的'


def report_records(path, maps, start='STAGE'):
    """The records of a stage report (or of the seismic report, its tables from the first line
    holding `start` on): {(context, labels, occurrence): [numbers as text]}, labels under the new
    numbers when maps are given; the largest value of each context; and the names of each
    context's columns (from its heading and the lines of names that continue it)."""
    lines = open(path, 'rb').read().decode('gbk', 'replace').splitlines()
    # The echo of the model before the first stage repeats the data under their numbers.
    first = next((k for k, l in enumerate(lines) if start in l), len(lines))
    lines = lines[first:]
    records, largest, seen, columns = {}, {}, {}, {}
    title, heading, kind = '', '', None
    element = None
    key = None
    for line in lines:
        toks = line.split()
        if not toks:
            continue
        if not all(NUMBER.match(t) or t in ('I', 'J', 'i', 'j') for t in toks):
            text = line.strip()
            if '---' in text or '<<<' in text or SEISMIC_TITLE in text:
                # a section's title
                title, kind, key = re.sub(r'\s+', ' ', text), None, None
            elif 'STAGE' in text:
                title = title.split('|')[0] + '|' + re.sub(r'\s+', ' ', text)
                kind, key = None, None
            elif text.startswith(('节点', '单元', '支座', '钢束号')):
                heading = ' '.join(toks)
                kind = ('support' if text.startswith('支座') else 'node' if text.startswith('节点')
                        else 'tendon' if text.startswith('钢束号') else 'element')
                columns[title + '|' + heading] = [t for t in toks if re.fullmatch(COLUMN_NAME, t)]
            elif not all(re.fullmatch(COLUMN_NAME, t) for t in toks):
                # other text ends the records of the heading; a line of column names alone
                # continues it
                kind, key = None, None
            elif kind is not None:
                columns[title + '|' + heading] += toks
            continue
        if kind is None:
            continue
        context = title + '|' + heading
        if re.fullmatch(r'\d+', toks[0]) and kind is not None:
            label = int(toks[0])
            if kind == 'element':
                label = maps['element'].get(label, label) if maps else label
                element = (label, toks[1] if len(toks) > 1 and toks[1] in 'IJij' else '')
                labels = element
                values = toks[2:] if element[1] else toks[1:]
            elif kind == 'node':
                labels = (maps['node'].get(label, label) if maps else label,)
                values = toks[1:]
            elif kind == 'support':
                node = int(toks[1])
                labels = (label, maps['node'].get(node, node) if maps else node)
                values = toks[2:]
            else:
                labels = (element, label)
                values = toks[1:]
            occurrence = seen.get((context, labels), 0)
            seen[(context, labels)] = occurrence + 1
            key = (context, labels, occurrence)
            records[key] = list(values)
        elif toks[0] in ('I', 'J', 'i', 'j') and key is not None and kind == 'element':
            element = (element[0], toks[0])
            labels = element
            occurrence = seen.get((context, labels), 0)
            seen[(context, labels)] = occurrence + 1
            key = (context, labels, occurrence)
            records[key] = toks[1:]
        elif key is not None:
            records[key] = records[key] + toks
        else:
            continue
        for t in records[key]:
            largest[context] = max(largest.get(context, 0.0), abs(float(t.replace('D', 'E'))))
    return records, largest, columns


def last_digit(text):
    mantissa, _, exponent = text.upper().replace('D', 'E').partition('E')
    decimals = len(mantissa.split('.')[1]) if '.' in mantissa else 0
    return 10.0 ** (-decimals + (int(exponent) if exponent else 0))


def same_value(a, b, scale):
    x, y = float(a.replace('D', 'E')), float(b.replace('D', 'E'))
    tol = max(2 * max(last_digit(a), last_digit(b)), 1.0e-4 * max(abs(x), abs(y)), 1.0e-7 * scale)
    return abs(x - y) <= tol


def compare_reports(base, other, maps):
    problems = []
    names = sorted(f for f in os.listdir(os.path.join(base, 'RESULT')) if f.startswith('dead'))
    if names != sorted(f for f in os.listdir(os.path.join(other, 'RESULT')) if f.startswith('dead')):
        return ['the stage reports differ in number']
    seismic = os.path.exists(os.path.join(base, 'RESULT', SEISMIC_REPORT))
    if seismic != os.path.exists(os.path.join(other, 'RESULT', SEISMIC_REPORT)):
        return ['one run has a seismic report, the other not']
    for name in names + ([SEISMIC_REPORT] if seismic else []):
        start = SEISMIC_TITLE if name == SEISMIC_REPORT else 'STAGE'
        a, scale, _ = report_records(os.path.join(base, 'RESULT', name), maps, start)
        b, _, _ = report_records(os.path.join(other, 'RESULT', name), None, start)
        if set(a) != set(b):
            missing = sorted(set(a) ^ set(b), key=str)[:3]
            problems.append('%s: records differ, e.g. %s' % (name, missing))
            continue
        for k in a:
            if len(a[k]) != len(b[k]) or not all(
                    same_value(x, y, scale.get(k[0], 0.0)) for x, y in zip(a[k], b[k])):
                problems.append('%s: %s %s: %s / %s' % (name, k[0][:60], k[1], a[k], b[k]))
                break
    if not os.path.exists(os.path.join(base, 'RESULT', 'tendon.out')):
        return problems
    base_t = open(os.path.join(base, 'RESULT', 'tendon.out'), 'rb').read().splitlines()[1:]
    other_t = open(os.path.join(other, 'RESULT', 'tendon.out'), 'rb').read().splitlines()[1:]
    if base_t != other_t:
        diff = [(x.decode('gbk', 'replace'), y.decode('gbk', 'replace'))
                for x, y in zip(base_t, other_t) if x != y][:2]
        problems.append('tendon.out differs: %s' % diff)
    return problems


SEISMIC_REPORT = 'varl-et.out'
LIVE_REPORT = 'varl-liv.out'
LIVE_HEADING = re.compile(r'(单元ELEMENT|节点POINT|支座BEARING):\s*(\d+)(?:\s*端点NODE:\s*([IJ]))?')


def live_records(path, maps):
    """The rows of the live-load report: {(heading, row, occurrence): [values as text]}, a heading
    an element end, a node or a support (elements and nodes under their new numbers when maps are
    given), a row its extreme (MAX Mx, MIN v, ...); and the largest value of each kind of heading."""
    records, seen, heading, largest = {}, {}, None, {}
    for line in open(path, 'rb').read().decode('gbk', 'replace').splitlines():
        h = LIVE_HEADING.search(line)
        if h:
            kind, number = h.group(1), int(h.group(2))
            if maps and kind != '支座BEARING':
                number = maps['element' if kind == '单元ELEMENT' else 'node'].get(number, number)
            heading = (kind, number, h.group(3) or '')
            continue
        toks = line.split()
        if heading is None or len(toks) < 3 or toks[0] not in ('MAX', 'MIN'):
            continue
        key = (heading, toks[0] + ' ' + toks[1])
        occurrence = seen.get(key, 0)
        seen[key] = occurrence + 1
        records[key + (occurrence,)] = toks[2:]
        for t in toks[2:]:
            if NUMBER.match(t):
                largest[heading[0]] = max(largest.get(heading[0], 0.0), abs(float(t.replace('D', 'E'))))
    return records, largest


def compare_row_reports(report, records_of, tolerance, base, other, maps):
    """The rows of `report` in `base` (numbers mapped by `maps`) against those of `other`:
    `records_of(path, maps)` gives {key: [tokens]} and the largest value by key, and
    `tolerance(key, largest)` the difference numbers of a row may have. The first difference."""
    path = os.path.join(base, 'RESULT', report)
    if not os.path.exists(path):
        return []
    a, largest = records_of(path, maps)
    b, _ = records_of(os.path.join(other, 'RESULT', report), None)
    if set(a) != set(b):
        return ['%s: rows differ, e.g. %s' % (report, sorted(set(a) ^ set(b), key=str)[:3])]
    for k in a:
        if len(a[k]) != len(b[k]) or not all(
                same_value(x, y, tolerance(k, largest)) if NUMBER.match(x) and NUMBER.match(y) else x == y
                for x, y in zip(a[k], b[k])):
            return ['%s: %s: %s / %s' % (report, ' '.join(str(p)[:40] for p in k[:-1]), a[k], b[k])]
    return []


def compare_live(base, other, maps):
    return compare_row_reports(LIVE_REPORT, live_records, lambda k, largest: largest[k[0][0]], base, other, maps)


COMBINATION_REPORT = 'varl-cmb.out'
COMBINATION_HEADING = re.compile(r'^\s*单元\s+(\d+)\s+节点\s+([ijIJ])\s*$')
# A combination's value sums the factored dead load, live loads and further cases, each at the
# round-off level of its own table (1E-7 of its largest): values below 1E-6 of the largest of their
# combination are at the sum's round-off level.
COMBINED_ROUND_OFF = 10.0


def combination_records(path, maps):
    """The rows of the combination report: {(title, element, end, row, occurrence): [values]}, the
    element under its new number when maps are given; and the largest value of each title."""
    records, seen, largest = {}, {}, {}
    title, heading = '', None
    for line in open(path, 'rb').read().decode('gbk', 'replace').splitlines():
        h = COMBINATION_HEADING.match(line)
        if h:
            e = int(h.group(1))
            heading = (maps['element'].get(e, e) if maps else e, h.group(2).lower())
            continue
        toks = line.split()
        if len(toks) >= 3 and toks[0] in ('MAX', 'MIN') and heading is not None:
            key = (title, heading, toks[0] + ' ' + toks[1])
            occurrence = seen.get(key, 0)
            seen[key] = occurrence + 1
            records[key + (occurrence,)] = toks[2:]
            for t in toks[2:]:
                if NUMBER.match(t):
                    largest[title] = max(largest.get(title, 0.0), abs(float(t.replace('D', 'E'))))
            continue
        text = line.strip()
        if text and not text.startswith('相应') and not NUMBER.match(toks[0] if toks else ''):
            if '<<<' in text or '组合' in text:
                title = re.sub(r'\s+', ' ', text) if '<<<' in text else title.split('|')[0] + '|' + text
            heading = None if not text.startswith('单元') else heading
    return records, largest


def compare_combination(base, other, maps):
    return compare_row_reports(COMBINATION_REPORT, combination_records,
                           lambda k, largest: COMBINED_ROUND_OFF * largest.get(k[0], 0.0), base, other, maps)
    a, scale = combination_records(path, maps)
    b, _ = combination_records(os.path.join(other, 'RESULT', COMBINATION_REPORT), None)
    if set(a) != set(b):
        return ['%s: rows differ, e.g. %s' % (COMBINATION_REPORT, sorted(set(a) ^ set(b), key=str)[:3])]
    for k in a:
        if len(a[k]) != len(b[k]) or not all(
                same_value(x, y, COMBINED_ROUND_OFF * scale.get(k[0], 0.0)) if NUMBER.match(x) and NUMBER.match(y)
                else x == y for x, y in zip(a[k], b[k])):
            return ['%s: %s %s %s: %s / %s' % (COMBINATION_REPORT, k[0][:40], k[1], k[2], a[k], b[k])]
    return []


def records(path):
    """The records of a sequential record file (each framed by its byte count before and after)."""
    data = open(path, 'rb').read()
    out, pos = [], 0
    while pos < len(data):
        n = struct.unpack_from('<i', data, pos)[0]
        out.append(data[pos + 4:pos + 4 + n])
        pos += n + 8
    return out


def last_sketch(project):
    """The GraphFile records of the sketch of the operation stage (the highest numbered)."""
    graph = os.path.join(project, 'GRAPH')
    names = sorted(f for f in os.listdir(graph) if re.fullmatch(r'S\d{3}\.BGF', f))
    return bgfdump.decode(open(os.path.join(graph, names[-1]), 'rb').read()) if names else []


def developed_deck(project):
    """The records of the sketch's second layer, the developed deck of the operation stage."""
    layers, current = [], None
    for r in last_sketch(project):
        if r['code'] == LAYER_BEGIN:
            current = []
        elif r['code'] == LAYER_END and current is not None:
            layers.append(current)
            current = None
        elif current is not None:
            current.append((r['code'], r.get('fields', [])))
    return layers[1] if len(layers) > 2 else []


def compare_sketches(base, other):
    a, b = developed_deck(base), developed_deck(other)
    if len(a) != len(b):
        return ['the developed deck has %d records, in its own numbers %d' % (len(b), len(a))]
    for k, ((code_a, fa), (code_b, fb)) in enumerate(zip(a, b)):
        if code_a != code_b or len(fa) != len(fb) or any(
                abs(x - y) > 1.0e-3 + 1.0e-4 * max(abs(x), abs(y)) for x, y in zip(fa, fb)):
            return ['developed deck record %d: %s %s / %s %s' % (k + 1, code_a, fa, code_b, fb)]
    return []


def curved_deck_by_hand(project):
    """The chord of template.003's deck curved at R = 400 m, by hand from the coordinates: the deck
    runs from Z0 to Z1 (its nodes' Z, DiagramModelFile records 2 and 7) and turns L / R, L = Z1 - Z0;
    the chord halves the turn, so a deck element from Z_I to Z_J has the plan angles
    (Z_I - Z0) / R - L / 2R and (Z_J - Z0) / R - L / 2R, and the chord is 2 R sin(L / 2R) long.
    Checked: the angles varl-et takes (StiffnessMatrixFile's last record) and the developed deck of
    the sketch (its axis arcs: the deck's ends at one height, 2 r sin(L / 2R) apart, r the drawn
    radius)."""
    problems = []
    dm = records(os.path.join(project, 'TEMP', 'in-d-fig.005'))
    zy = struct.unpack('<%df' % (len(dm[1]) // 4), dm[1])
    ends = struct.unpack('<%di' % (len(dm[2]) // 4), dm[2])
    deck = set(struct.unpack('<%di' % (len(dm[6]) // 4), dm[6]))
    z = zy[0::2]
    z0, z1 = min(z[n - 1] for n in deck), max(z[n - 1] for n in deck)
    half = (z1 - z0) / (2 * CURVED_RADIUS)
    k = records(os.path.join(project, 'TEMP', '2-3.007'))[-1]
    angles = struct.unpack('<%df' % (len(k) // 4), k)
    for e in range(len(ends) // 2):
        i, j = ends[2 * e], ends[2 * e + 1]
        if i not in deck or j not in deck:
            continue
        want = ((z[i - 1] - z0) / CURVED_RADIUS - half, (z[j - 1] - z0) / CURVED_RADIUS - half)
        got = angles[2 * e:2 * e + 2]
        if any(abs(g - w) > 2.0e-6 for g, w in zip(got, want)):
            problems.append('plan angles of deck element %d: %s, by hand %s' % (e + 1, got, want))
            break
    axis = [f for code, f in developed_deck(project) if code == ARC and f[5:7] == DECK_AXIS]
    if not axis:
        return problems + ['the developed deck has no axis arcs']
    # Arc fields: centre x, y, radius, from, to (rad); the deck runs from the first arc's `to` to
    # the last arc's `from`.
    cx, cy, r, _, start = axis[0][:5]
    p0 = (cx + r * math.cos(start), cy + r * math.sin(start))
    cx, cy, r, end = axis[-1][:4]
    p1 = (cx + r * math.cos(end), cy + r * math.sin(end))
    chord = 2 * r * math.sin(half)
    if abs(p1[1] - p0[1]) > 1.0e-4 * chord or abs(abs(p1[0] - p0[0]) - chord) > 1.0e-4 * chord:
        problems.append('developed deck from %s to %s, by hand a level chord %.3f long' % (p0, p1, chord))
    return problems


def curved_deck_checks(projects):
    """The hand checks of the curved deck, and no warning of varl-in about its numbering, in every
    order it ran in (`projects`: the folders of those runs)."""
    problems = []
    for project in projects:
        label = os.path.basename(project)[len(CURVED_NAME) + 1:]
        problems += ['%s: %s' % (label, p) for p in curved_deck_by_hand(project)]
        report = open(os.path.join(project, 'RESULT', 'input.chk'), 'rb').read().decode('gbk', 'replace')
        problems += ['%s: %s' % (label, l.strip()) for l in report.splitlines() if NUMBERING_WARNING in l]
    print('%s %s by hand, and read without a word on its numbering%s' % (
        'FAIL' if problems else 'ok  ', CURVED_NAME, ''.join('\n    ' + p for p in problems[:6])))
    return bool(problems)


# What a mirror does to each quantity of the reports, by the name of its column. A mirror P maps
# a polar vector (a force, a displacement) to P v and an axial vector (a moment, a rotation) to
# -P v, since a reflection reverses the sense of turning; a stress tensor to P sigma P. The mirror
# end for end is P = diag(1, 1, -1) in (X, Y, Z), each element along Z turned round so that its
# local z again runs along +Z; the mirror across the deck is P = diag(-1, 1, 1).
#   End for end (+1 the same value at the mirrored place, -1 the opposite one):
#   - N = int sigma_zz dA: sigma_zz is kept, +1. Qx = int sigma_zx, Qy = int sigma_zy: each holds
#     one Z index, -1. Mx = int y sigma_zz, My = int x sigma_zz: x, y and sigma_zz kept, +1.
#     Mz = int (x sigma_zy - y sigma_zx): -1.
#   - The bimoments B1, B2 = int omega sigma_zz with the warping functions omega(x, y) of the
#     section, which the mirror keeps: +1. The distortion moment Md acts in the section's plane
#     like the torque, through the shear flows sigma_zs: -1.
#   - w along Z: -1; u along X, v along Y: +1. theta_x, theta_y (axial, across Z): -1; theta_z
#     (axial, along Z): +1. The distortion kz turns the section's walls in its plane like theta_z:
#     +1. The warping amplitudes W1 = theta_z', W2 = kz' are derivatives along Z of quantities
#     that are kept: -1.
#   - Reactions as forces and moments at the node: Rx, Ry +1, Rz -1; Rmx, Rmy -1, Rmz +1. EXo is
#     a support's offset, data: not compared.
#   Across the deck (x -> -x; the sign each takes there):
#   - N +1; Qx -1 (sigma_zx holds one X index); Qy +1; Mx +1; My = int x sigma_zz -1;
#     Mz -1 (x sigma_zy and y sigma_zx both change sign); omega is odd in x, so B1, B2 -1; Md -1.
#   - w, v +1, u -1; theta_x +1, theta_y, theta_z -1; kz, W1, W2 -1.
#   - Rx -1, Ry, Rz +1; Rmx +1, Rmy, Rmz -1.
# The quantities that change sign across the deck are those that lie across it: zero on a
# structure and loading symmetric about its axis (LATERAL).
END_FOR_END = {'N': 1, 'Qx': -1, 'Qy': -1, 'Mx': 1, 'My': 1, 'Mz': -1, 'B1': 1, 'B2': 1, 'Md': -1,
               'w': -1, 'u': 1, 'v': 1, 'θx': -1, 'θy': -1, 'θz': 1, 'κz': 1, 'W1': -1, 'W2': -1,
               'Rx': 1, 'Ry': 1, 'Rz': -1, 'Rmx': -1, 'Rmy': -1, 'Rmz': 1}
ACROSS_THE_DECK = {'N': 1, 'Qx': -1, 'Qy': 1, 'Mx': 1, 'My': -1, 'Mz': -1, 'B1': -1, 'B2': -1, 'Md': -1,
                   'w': 1, 'u': -1, 'v': 1, 'θx': 1, 'θy': -1, 'θz': -1, 'κz': -1, 'W1': -1, 'W2': -1,
                   'Rx': -1, 'Ry': 1, 'Rz': 1, 'Rmx': 1, 'Rmy': -1, 'Rmz': -1}
LATERAL = {name for name, sign in ACROSS_THE_DECK.items() if sign < 0}


# The mirror assembles and solves the structure in another order: in the live-load and combination
# reports values below 1E-6 of the largest of their table (1E-7 elsewhere) are at its round-off level.
MIRROR_ROUND_OFF = 10.0
# In the stage reports 2E-6 of the largest of a table: varl-dd reads the tendons' turning points as
# 4-byte reals at their Z along the bridge, spaced 7.6E-6 m near Z = 80 m and 1.9E-6 m near
# Z = 20 m, so a path and its mirror image are not the same path (template.003's tendon 7, Z 19 to
# 81: its fillets' tangent points lie 1.50371933 m from its start and 1.50372314 m from its end,
# 3.8E-6 m apart, where its shape is symmetric). Over a fillet of R 10 m that turns the
# friction angle by a few 1E-7 rad: the friction loss 3 m from a jack differs from its mirror's by
# 0.52 of 40,458 kPa, and the cantilevers' movement v by 6E-9 to 9E-9 m from stage 7 on, 1.0E-6 to
# 1.2E-6 of the stage's largest v (template.003 with straight approaches: v of node 8 in stage 13,
# 0.209413E-04 against 0.209345E-04). Without friction, or with the wobble k alone, template.003
# mirrors to the last digit; without tendons too.
MIRROR_STAGE_ROUND_OFF = 2.0e-6
# A value agrees with its mirror within 0.02 % of itself (0.01 % elsewhere): through the 4-byte reals
# of the stage files, a curved girder's small transverse movement after eight stages of creep and
# prestress (v about 2.5 % of its table's largest) differs from its mirror's by 1E-4 of itself.
MIRROR_RELATIVE = 2.0e-4


def mirror_records(path, flipped):
    """The records of a stage report keyed as their mirror images: element ends of the exchanged
    elements swap I and J."""
    records, scale, _ = report_records(path, None)
    out = {}
    for (context, labels, occurrence), values in records.items():
        kind = context_kind(context)
        if kind == 'element' and isinstance(labels, tuple) and len(labels) == 2 and labels[0] in flipped:
            labels = (labels[0], {'I': 'J', 'J': 'I', 'i': 'j', 'j': 'i'}.get(labels[1], labels[1]))
        out[(context, labels, occurrence)] = values
    return out, scale


def context_kind(context):
    heading = context.split('|')[-1]
    return ('support' if heading.startswith('支座') else 'node' if heading.startswith('节点')
            else 'element' if heading.startswith('单元') else None)


def mirror_check(bin_dir, model, name, base, work):
    """The model mirrored end for end gives the mirrored results of its dead-load stage reports."""
    data = os.path.join(work, name + '.mirror')
    mapfile = data + '.map'
    r = subprocess.run([sys.executable, RENUMBER, model, data, '--mirror', '--map', mapfile], capture_output=True)
    if r.returncode != 0:
        print('skip %s mirrored: %s' % (name, r.stderr.decode('utf-8', 'replace').strip().split(': ')[-1]))
        return 0
    project = os.path.join(work, name + '-mirror')
    error = run_model(bin_dir, data, project)
    if error:
        print('FAIL %s mirrored: %s' % (name, error))
        return 1
    flipped = mirrored_elements(mapfile)
    # Every model's mirror, straight or curved in plan, is compared in full: across the deck, the
    # live loads and the combinations too; only the models of MIRROR_HELD are reported without
    # failing the test.
    held = MIRROR_HELD.get(name)
    problems, lateral = [], []
    along_z = {n for e, ends in element_ends(base).items() if e in flipped for n in ends}
    for report in sorted(f for f in os.listdir(os.path.join(base, 'RESULT')) if f.startswith('dead')):
        a, scale, columns = report_records(os.path.join(base, 'RESULT', report), None)
        b, _ = mirror_records(os.path.join(project, 'RESULT', report), flipped)
        for k, va in a.items():
            kind = context_kind(k[0])
            # an element that does not run along Z (a pier) keeps its ends and sees the mirror in its
            # own axes, and so does a node that only such elements reach (its values are printed in
            # the axes of one of them): not compared
            if kind is None or k not in b or (kind == 'element' and k[1][0] not in flipped) or (
                    kind == 'node' and k[1][0] not in along_z):
                continue
            vb = b[k]
            for c, column in enumerate(columns.get(k[0], [])):
                sign = END_FOR_END.get(column, 0)
                if sign == 0 or c >= len(va) or c >= len(vb):
                    continue
                x, y = float(va[c].replace('D', 'E')), sign * float(vb[c].replace('D', 'E'))
                tol = max(2 * max(last_digit(va[c]), last_digit(vb[c])), MIRROR_RELATIVE * max(abs(x), abs(y)),
                          MIRROR_STAGE_ROUND_OFF * scale.get(k[0], 0.0))
                if abs(x - y) > tol:
                    (lateral if column in LATERAL else problems).append(
                        '%s: %s %s %s: %s / mirrored %s' % (report, k[0][:50], k[1], column, va[c], vb[c]))
    problems += mirror_tendons(base, project)
    # the rows of the live-load report, governing and accompanying values, across the deck too
    live, live_lateral, live_ties = mirror_live(base, project, flipped)
    combined, combined_inputs = mirror_combination(base, project, flipped)
    problems += lateral + live + live_lateral + combined
    if live_ties:
        print('note %s mirrored: %d rows of the live-load report are exact mirror-image ties (every magnitude '
              'equal, signs the other way), e.g. %s' % (name, len(live_ties), live_ties[0]))
    if combined_inputs:
        print('note %s mirrored: %d rows of the combination report differ in accompanying values where the '
              'live-load report does or the earthquake enters, e.g. %s' % (name, len(combined_inputs),
                                                                          combined_inputs[0]))
    if held and problems:
        print('note %s mirrored (%s): %d values differ (%d across the deck, %d of the live loads, %d of the '
              'combinations), e.g. %s' % (name, held, len(problems), len(lateral) + len(live_lateral),
                                          len(live) + len(live_lateral), len(combined), problems[0]))
        problems = []
    print('%s %s mirrored end for end%s' % ('FAIL' if problems else 'ok  ', name,
                                            ''.join('\n    ' + p for p in problems[:4])))
    return bool(problems)


# The models whose mirror is reported but does not fail the test, and why.
MIRROR_HELD = {}


# The mirror of the live-load report: per kind of heading, the report's columns; each governing
# value changes under the mirror as END_FOR_END says of its column (a row MAX X of a column of sign
# -1 is the row MIN X of the mirror, negated). The columns across the deck are LATERAL's.
LIVE_COLUMNS = {
    '单元ELEMENT': ('Mx', 'N', 'Qy', 'Qx', 'My', 'Mz', 'Md'),
    '节点POINT': ('θx', 'w', 'v', 'u', 'θy', 'θz', 'κz'),
    '支座BEARING': ('Rx', 'Ry', 'Rz', 'Rmx', 'Rmy', 'Rmz'),
}


# The accompanying values of a live row are those of its loading state evaluated on the search grid
# of the governing component, which each model lays through the peak of that component's line; a
# peak on the jump of a shear-type line at the check section lies on one of two points 0.01 m apart,
# and the mirror's grid may pass through the other: the state's loads then stand 0.01 m from their
# image, and an accompanying value may differ by the line's slope over 0.01 m times the load, within
# 1E-3 of the row's largest value (template.004's Mz 1554.722 / 1554.347 beside Mx 2779.5). A
# different loading state (a tie taken the other way) differs by a part of the row itself.
LIVE_GRID_SHIFT = 1.0e-3


def mirror_live(base, project, flipped):
    """The rows of the live-load report of the mirrored model against the model's own, governing and
    accompanying values alike (a row is one loading state, so the mirror's row is its image): each
    value changes as its own column does (END_FOR_END). A row whose governing values agree but whose
    accompanying values have another sign while every magnitude agrees is an exact mirror-image tie
    (the model itself has the two states, mirror images of each other, with one governing value) and
    is counted apart. Returns (differences, differences across the deck, mirror-image ties)."""
    path = os.path.join(base, 'RESULT', LIVE_REPORT)
    if not os.path.exists(path):
        return [], [], []
    a, scale = live_records(path, None)
    b, _ = live_records(os.path.join(project, 'RESULT', LIVE_REPORT), None)
    problems, lateral, ties = [], [], []

    def agree(x, y, sign, row=0.0):
        mirrored = repr(sign * float(y.replace('D', 'E')))
        return same_value(x, mirrored, MIRROR_ROUND_OFF * scale[heading[0]]) or (
            abs(float(x)) <= 2 * last_digit(x) and abs(float(y)) <= 2 * last_digit(y)) or (
            abs(float(x) - float(mirrored)) <= LIVE_GRID_SHIFT * row)

    for (heading, row, occurrence), values in a.items():
        columns = LIVE_COLUMNS[heading[0]]
        extreme, name = row.split()
        if name not in columns:
            continue
        sign = END_FOR_END[name]
        end = heading[2]
        if heading[0] == '单元ELEMENT':
            # an element that does not run along Z (a pier) sees the mirror in its own axes
            if heading[1] not in flipped:
                continue
            end = {'I': 'J', 'J': 'I'}.get(end, end)
        other = ((heading[0], heading[1], end), row if sign > 0 else
                 ('MIN ' if extreme == 'MAX' else 'MAX ') + name, occurrence)
        c = columns.index(name)
        if other not in b or c >= len(values) or c >= len(b[other]):
            problems.append('%s: %s %s: no mirrored row' % (LIVE_REPORT, heading, row))
            continue
        mine, theirs = values[:len(columns)], b[other][:len(columns)]
        text = '%s: %s %s: %s / mirrored %s' % (LIVE_REPORT, heading, row, ' '.join(mine), ' '.join(theirs))
        largest = max(abs(float(t.replace('D', 'E'))) for t in mine + theirs)
        if not agree(values[c], b[other][c], sign):
            (lateral if name in LATERAL else problems).append(text)
        elif not all(agree(x, y, END_FOR_END[column], largest) for column, x, y in zip(columns, mine, theirs)):
            magnitudes = all(agree(x.lstrip('-'), y.lstrip('-'), 1, largest) for x, y in zip(mine, theirs))
            (ties if magnitudes else problems).append(text)
    return problems, lateral, ties


def mirror_combination(base, project, flipped):
    """The rows of the combination report of the mirrored model against the model's own at the
    mirrored element ends, governing and accompanying values alike: a row MAX X of a component of
    sign -1 (END_FOR_END) is the mirror's row MIN X, and each value of a row changes as its own
    component does (the column order of LIVE_COLUMNS' elements). Two differences come from the
    combination's inputs, not from the combination, and are reported apart: the accompanying values
    of a row whose live-load rows at that element end already differ from their mirror image in the
    live-load report, and those of a combination with an earthquake, whose response (a square root
    of a sum of squares) has no sign, so that the row adds it with the governing component's sign
    to every component. Returns (differences, differences from the inputs)."""
    path = os.path.join(base, 'RESULT', COMBINATION_REPORT)
    if not os.path.exists(path):
        return [], []
    a, largest = combination_records(path, None)
    b, _ = combination_records(os.path.join(project, 'RESULT', COMBINATION_REPORT), None)
    live_off = live_rows_off_mirror(base, project, flipped)
    quake = combinations_with_earthquake(path)
    columns = LIVE_COLUMNS['单元ELEMENT']
    problems, inputs = [], []
    for (title, (element, end), row, occurrence), values in a.items():
        # an element that does not run along Z (a pier) sees the mirror in its own axes
        if element not in flipped:
            continue
        extreme, name = row.split()
        mirrored_row = row if END_FOR_END[name] > 0 else ('MIN ' if extreme == 'MAX' else 'MAX ') + name
        other = (title, (element, {'i': 'j', 'j': 'i'}[end]), mirrored_row, occurrence)
        if other not in b:
            problems.append('%s: %s %s%s %s: no mirrored row' % (COMBINATION_REPORT, title[:40], element, end, row))
            continue
        off = [column for column, x, y in zip(columns, values, b[other]) if not same_value(
            x, repr(END_FOR_END[column] * float(y.replace('D', 'E'))), COMBINED_ROUND_OFF * largest[title])]
        if not off:
            continue
        text = '%s: %s %s%s %s %s: %s / mirrored %s' % (COMBINATION_REPORT, title[:40], element, end, row,
                                                     ','.join(off), values, b[other])
        from_inputs = name not in off and ((element, end, row) in live_off or
                                           quake.get((title, occurrence), False))
        (inputs if from_inputs else problems).append(text)
    return problems, inputs


def live_rows_off_mirror(base, project, flipped):
    """The rows of the live-load report, {(element, end, row)} with end 'i' or 'j', whose values
    (governing or accompanying) differ from those of the mirror's row at the mirrored end."""
    path = os.path.join(base, 'RESULT', LIVE_REPORT)
    if not os.path.exists(path):
        return set()
    a, scale = live_records(path, None)
    b, _ = live_records(os.path.join(project, 'RESULT', LIVE_REPORT), None)
    columns = LIVE_COLUMNS['单元ELEMENT']
    off = set()
    for (heading, row, occurrence), values in a.items():
        extreme, name = row.split()
        if heading[0] != '单元ELEMENT' or heading[1] not in flipped or name not in columns:
            continue
        mirrored_row = row if END_FOR_END[name] > 0 else ('MIN ' if extreme == 'MAX' else 'MAX ') + name
        other = ((heading[0], heading[1], {'I': 'J', 'J': 'I'}[heading[2]]), mirrored_row, occurrence)
        if other not in b or not all(
                same_value(x, repr(END_FOR_END[column] * float(y.replace('D', 'E'))),
                           MIRROR_ROUND_OFF * scale[heading[0]]) for column, x, y in zip(columns, values, b[other])):
            off.add((heading[1], heading[2].lower(), row))
    return off


def combinations_with_earthquake(path):
    """{(title, occurrence): whether the combination's factor lines hold an earthquake}, the title
    and the occurrence of its tables as combination_records keys them."""
    out, count, group, key = {}, {}, '', None
    for line in open(path, 'rb').read().decode('gbk', 'replace').splitlines():
        text = line.strip()
        if '<<<' in text:
            group = re.sub(r'\s+', ' ', text)
        elif text.startswith(('荷载分项系数', '荷载组合系数')):
            title = group + '|' + text
            key = (title, count.get(title, 0))
            count[title] = key[1] + 1
            out[key] = False
        elif not text:
            key = None
        elif key is not None and '地震' in text:
            out[key] = True
    return out


def tendon_lines(project):
    """The rows of tendon.out: {group: [left, right, total elongation (mm), length (m)]}."""
    path = os.path.join(project, 'RESULT', 'tendon.out')
    out = {}
    if not os.path.exists(path):
        return out
    for line in open(path, 'rb').read().decode('gbk', 'replace').splitlines():
        toks = line.split()
        if len(toks) == 5 and re.fullmatch(r'\d+', toks[0]) and all(NUMBER.match(t) for t in toks[1:]):
            out[int(toks[0])] = toks[1:]
    return out


def mirror_tendons(base, project):
    """A tendon mirrored end for end has its ends' elongations exchanged, its total and its length
    kept."""
    a, b = tendon_lines(base), tendon_lines(project)
    if set(a) != set(b):
        return ['tendon.out: groups %s / mirrored %s' % (sorted(a), sorted(b))]
    for g in a:
        left, right, total, length = a[g]
        mirrored = [b[g][1], b[g][0], b[g][2], b[g][3]]
        if not all(same_value(x, y, 0.0) for x, y in zip(a[g], mirrored)):
            return ['tendon.out group %d: %s / mirrored %s' % (g, a[g], b[g])]
    return []


# The title of the stage report's table of each element's end nodes (IELEM IPOIN JPOIN).
ELEMENT_ENDS_TITLE = '单元两端节点号'


def element_ends(project):
    """{element: (i node, j node)} from the echo of the model in the first stage report."""
    lines = open(os.path.join(project, 'RESULT', 'dead001.out'), 'rb').read().decode('gbk', 'replace').splitlines()
    start = next(k for k, l in enumerate(lines) if ELEMENT_ENDS_TITLE in l)
    out = {}
    for line in lines[start + 2:]:
        toks = line.split()
        if len(toks) != 3 or not all(t.isdigit() for t in toks):
            break
        out[int(toks[0])] = (int(toks[1]), int(toks[2]))
    return out


def mirrored_elements(mapfile):
    """The elements whose ends the mirror exchanged (the `flipped` lines of its map file)."""
    return {int(line.split()[1]) for line in open(mapfile) if line.startswith('flipped ')}


def step_warning_check(project):
    """varl-in warns once of the bearing that holds the step girder along Z at a step node."""
    report = open(os.path.join(project, 'RESULT', 'input.chk'), 'rb').read().decode('gbk', 'replace')
    count = report.count(STEP_WARNING)
    print('%s %s: the bearing at the step is warned of %d times' % ('ok  ' if count == 1 else 'FAIL',
                                                                    STEP_NAME, count))
    return count != 1


# The random numberings: elements (deck, piers and arms interleaved) and nodes permuted and the rows
# of every table written in random order, seeded by the model's name and the draw's number.
def random_orders(name, count):
    out = []
    for k in range(count):
        seed = zlib.crc32(('%s/%d' % (name, k)).encode())
        out.append(('random numbering %d' % (k + 1),
                    ['--blocks', 'mixed', '--elements', 'shuffle:%d' % seed, '--nodes', 'shuffle:%d' % (seed + 1),
                     '--rows', 'shuffle:%d' % (seed + 2)]))
    return out


# The models whose five fixed orders (ORDERS) are run besides the random numberings.
FIXED_ORDER_MODELS = ('template001', 'template002', 'template003', 'template004', 'continuous-beamdat',
                      'three_tendon_girderdat', 'three_tendon_curved_girderdat', CURVED_NAME)


def model_name(path, taken):
    base = os.path.basename(path).split('.')
    name = base[0] + (base[1][:3] if len(base) > 1 else '')
    if name in taken:
        name += '-' + re.sub(r'\W+', '-', os.path.relpath(os.path.dirname(path)))[-40:]
    taken.add(name)
    return name


def test_folders(args, usage, prefix):
    """BIN_DIR SOURCE_DIR [WORK_DIR] of a test's command line (a new temporary folder for WORK_DIR
    when not given); None, with the usage shown, when they are missing."""
    if len(args) < 2:
        print(usage, file=sys.stderr)
        return None
    work = args[2] if len(args) > 2 else tempfile.mkdtemp(prefix=prefix)
    os.makedirs(work, exist_ok=True)
    return os.path.abspath(args[0]), os.path.abspath(args[1]), work


def main(argv):
    args = [a for a in argv[1:] if not a.startswith('--')]
    seeds, only = 1, None
    for a in argv[1:]:
        if a.startswith('--seeds='):
            seeds = int(a.split('=', 1)[1])
        if a.startswith('--only='):
            only = a.split('=', 1)[1]
    folders = test_folders(args, __doc__, 'renumbering-')
    if folders is None:
        return 2
    bin_dir, source, work = folders
    failures = 0
    curved_runs = []  # the folders of this run's curved-deck projects (not those a run before left)
    taken = set()
    for model in models(source, work):
        name = model_name(model, taken)
        if only and name != only:
            continue
        base_file = os.path.join(work, name + '.same')
        if subprocess.run([sys.executable, RENUMBER, model, base_file], capture_output=True).returncode != 0:
            print('FAIL %s: the renumbering cannot read it' % name)
            failures += 1
            continue
        base = os.path.join(work, name + '-same')
        if name == CURVED_NAME:
            curved_runs.append(base)
        error = run_model(bin_dir, base_file, base)
        if error and model.startswith(os.path.join(source, 'analysis')):
            # a fixture of one chapter's reading, not a whole model: nothing to compare
            print('skip %s (varl-in or the chain stops on it in its own numbers)' % name)
            continue
        if error:
            # a template, an example or a girder made here must run
            print('FAIL %s (own numbers): %s' % (name, error[:300]))
            failures += 1
            continue
        orders = random_orders(name, 5 if name == STEP_NAME + 'dat' else seeds)
        if name in FIXED_ORDER_MODELS:
            orders = ORDERS + orders
        for label, order_args in orders:
            tag = re.sub(r'\W+', '-', label)
            data = os.path.join(work, '%s.%s' % (name, tag))
            mapfile = data + '.map'
            subprocess.run([sys.executable, RENUMBER, model, data, '--map', mapfile] + order_args, check=True)
            project = os.path.join(work, '%s-%s' % (name, tag))
            if name == CURVED_NAME:
                curved_runs.append(project)
            error = run_model(bin_dir, data, project)
            maps = read_map(mapfile)
            if error:
                problems = [error]
            else:
                problems = (compare_combination(base, project, maps) + compare_reports(base, project, maps) + compare_live(base, project, maps) +
                             compare_sketches(base, project))
            print('%s %s, %s%s' % ('FAIL' if problems else 'ok  ', name, label,
                                   ''.join('\n    ' + p for p in problems[:4])))
            failures += bool(problems)
        failures += mirror_check(bin_dir, model, name, base, work)
        if name == STEP_NAME + 'dat':
            failures += step_warning_check(base)
    failures += curved_deck_checks(curved_runs)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
