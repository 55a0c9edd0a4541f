#!/usr/bin/python3
"""Writes a data file anew with its elements and nodes numbered otherwise: the same structure under
other numbers, for tests that a model's results do not depend on its numbering.

    renumber_data_file.py IN OUT [--elements ORDER] [--nodes ORDER] [--blocks deck-first|deck-last|mixed]
                         [--rows ORDER] [--mirror] [--map MAPFILE]

ORDER is `same`, `reverse` or `shuffle:SEED`. Elements are renumbered within two blocks, the deck
elements (both end nodes deck nodes), which keep the numbers 1..n, and the others after them (with
`--blocks deck-last` the others first and the deck elements after them; with `--blocks mixed` all
of them in one block, deck, pier and arm elements interleaved); nodes over all of them. `--rows`
writes the rows of every rewritten table in that order (`same`: by row number).

`--mirror` writes the same structure mirrored end for end: every node's Z becomes Zmin + Zmax - Z,
every element whose ends lie at different Z has its ends (3.1) and its end section types (3.2)
exchanged, the deck node list (4.3) and the deck span nodes (10.5) run the other way, a check
section at an element end (4.6) moves to the other end of an exchanged element, an element load
(9.3) on an exchanged element moves to the mirrored place with the sign of its component in the
mirror (LOAD_MIRROR_SIGNS; a distributed one only over the whole element), a rigid-frame joint
(3.6) whose members b -> c and c -> d run along Z exchanges its nodes b and d, a tendon group (8.5,
8.6) takes the mirror image of its geometry type at the mirrored place and is jacked from its
other end, and an imposed support displacement along Z (10.3) turns round. A load the mirror cannot
write (a warping or distortion component, a distributed load over part of an element) is refused
(exit code 2). A mirrored file with members curved in plan gets a line `curved` in MAPFILE.

Every table that names an element or a node is rewritten with the new numbers:
3.1-3.5 (rows by element, 3.1's values nodes), 3.6 (joint nodes), 4.1 and 4.2 (rows by node), 4.3,
4.4, 4.5, 4.6 (elements), 4.7, 6.2 (nodes), the element loads of 9.3, the deck span nodes of 10.5
and the trailing ELEMENT NUMBER DRAW list. Rewritten tables are written row by row, without row
generation, so a model compares with the same file written with `same` orders. The other chapters
are copied line for line. MAPFILE receives `element OLD NEW` and `node OLD NEW` lines, and a `flipped OLD` line
for every element the mirror exchanged the ends of.

A file using a form this writer cannot follow (a block-repeated run, a generation code other than a
linear run, ITEMP 3, a fixed user vehicle) is refused with exit code 2.
"""
import random
import re
import sys


class Refused(Exception):
    pass


# The sign an element load's component (ILDTP = 2c - 1 or 2c; c = 1 along Z, 2 along X, 3 about Y,
# 4 along Y, 5 about X, 9 about Z) takes on an element the mirror turns round; the warping and
# distortion components (6, 7, 8) are not mirrored.
LOAD_MIRROR_SIGNS = {1: -1, 2: 1, 3: -1, 4: 1, 5: -1, 9: 1}


def clean(line):
    """The data of one line, as the reader takes it: comments and remarks removed."""
    line = line[:256]
    if line.strip().startswith((';', '；')):
        return ''
    for mark in (';', '；'):
        k = line.find(mark)
        if k >= 0:
            line = line[:k]
    out, inside = [], False
    for ch in line:
        if ch == "'":
            inside = not inside
            continue
        if not inside:
            out.append(ch)
    return ''.join(out).rstrip('\r\n')


def tokens(text):
    out = []
    for t in re.split(r'[\s,]+', text.strip()):
        if not t:
            continue
        m = re.fullmatch(r'(\d+)\*(.*)', t)
        out.extend([m.group(2)] * int(m.group(1)) if m else [t])
    return out


def is_over(text):
    return text[:4].lower() == 'over'


class Reader:
    def __init__(self, lines):
        self.lines = lines
        self.data = [i for i, l in enumerate(lines) if clean(l).strip()]
        self.k = 0  # index into self.data

    def line(self):
        if self.k >= len(self.data):
            raise Refused('the file ends early')
        return self.data[self.k]

    def text(self):
        return clean(self.lines[self.line()])

    def skip_over(self):
        while self.k < len(self.data) and is_over(self.text()):
            self.k += 1

    def read(self, n):
        """One free-format read of n values: (values, line indices)."""
        values, used = [], []
        while len(values) < n:
            used.append(self.line())
            values.extend(tokens(self.text()))
            self.k += 1
        return values[:n], used

    def count(self):
        return len(tokens(self.text()))

    def table(self):
        """The rows up to the table end: (rows as token lists, first and last line index)."""
        self.skip_over()
        rows, first, last = [], None, None
        while not is_over(self.text()):
            i = self.line()
            first = i if first is None else first
            last = i
            rows.append(tokens(self.text()))
            self.k += 1
        self.k += 1
        self.skip_over()
        return rows, first, last


def num(t):
    return float(t.replace('d', 'e').replace('D', 'e'))


def expand(rows, ncols, integer):
    """The rows of a table with its linear runs written out: {row: [values]}."""
    parsed = []
    for r in rows:
        row = int(num(r[0]))
        vals = [num(v) for v in r[1:1 + ncols]]
        if len(vals) < ncols:
            raise Refused('a row of %d values where %d are due: %s' % (len(vals), ncols, r))
        code = 0
        if len(r) > 1 + ncols:
            x = num(r[1 + ncols])
            code = int(abs(x) + 0.01) * (1 if x >= 0 else -1)
        parsed.append((row, vals, code))
    out = {}
    for k, (row, vals, code) in enumerate(parsed):
        out[row] = vals
        if code == 0 or (k > 0 and parsed[k - 1][2] != 0):
            continue
        if abs(code) >= 10000 or k + 1 >= len(parsed):
            raise Refused('generation code %d' % code)
        end, evals, ecode = parsed[k + 1]
        if ecode != 0:
            # an end row with a code of its own repeats the run in blocks
            raise Refused('a run repeated in blocks (row %d)' % end)
        if (end - row) % code != 0 or (end - row) * code <= 0:
            raise Refused('a run from row %d to %d by %d' % (row, end, code))
        steps = (end - row) // code
        for j in range(1, steps):
            values = []
            for a, b in zip(vals, evals):
                if integer:
                    if (int(b) - int(a)) % steps:
                        raise Refused('an integer run without equal steps (row %d)' % row)
                    values.append(int(a) + (int(b) - int(a)) // steps * j)
                else:
                    values.append(a + (b - a) * j / steps)
            out[row + code * j] = values
    return out


def fmt(v, integer):
    return '%d' % int(v) if integer else repr(float(v))


def decode_turn_count(code):
    for lo, hi, off in ((1, 999, 0), (1001, 1999, 1000), (2001, 9999, 2000), (10001, 99999, 10000)):
        if lo <= code <= hi:
            return code - off
    return 0


def order(how, items):
    items = list(items)
    if how == 'same':
        return items
    if how == 'reverse':
        return items[::-1]
    if how.startswith('shuffle:'):
        random.Random(int(how.split(':', 1)[1])).shuffle(items)
        return items
    raise Refused('unknown order ' + how)


def renumber(lines, element_order, node_order, blocks='deck-first', row_order='same', mirror=False):
    rd = Reader(lines)
    edits = {}  # first line index -> (last line index, new lines)

    def replace(first, last, new_lines):
        edits[first] = (last, new_lines)

    # Chapter 1.
    new_form = rd.text().startswith('NEW VERSION')
    if new_form:
        rd.k += 1
        n = int(rd.read(1)[0][0])
    counts = [int(v) for v in rd.read(14)[0]]
    n_grade = 0
    if new_form and n > 14:
        extras = rd.read(n - 14)[0]
        n_grade = int(num(extras[1])) if len(extras) > 1 else 0
    (nelem, npoin, nsupp, nsupt, nsect, nmate, npdek, npchk, ngroup, npmsu, nstage, npdis, ndiatp,
     ndiaph) = counts
    # Chapter 2.
    for _ in range(nmate):
        rd.skip_over()
        rd.read(rd.count())
    # Chapter 3.
    t31 = rd.table()
    t3x = [rd.table() for _ in range(4)]
    rd.skip_over()
    nprgd = int(rd.read(1)[0][0])
    joints = []
    for _ in range(nprgd):
        vals, used = rd.read(min(rd.count(), 5))
        joints.append((vals, used))
    e31 = expand(t31[0], 2, True)
    deck = set()
    # Chapter 4.
    t41 = rd.table()
    t42 = rd.table()
    t43 = rd.table() if npdek > 0 else None
    if t43:
        deck = {int(v[0]) for v in expand(t43[0], 1, True).values()}
    pairs = []
    if npmsu > 0:
        rd.skip_over()
        for _ in range(npmsu):
            vals, used = rd.read(min(rd.count(), 8))
            if '2' in vals[3]:
                rd.read(9)
            pairs.append((vals, used))
        rd.skip_over()
    t45 = rd.table() if npdis > 0 else None
    groups = []
    if npchk > 0:
        for _ in range(ngroup):
            rd.skip_over()
            rd.read(4 if n_grade > 0 else 2)
            groups.append(rd.table())
    t47 = rd.table() if ndiaph > 0 else None
    # Chapter 5 is passed over: 6.1 is the last NSUPT lines before the first table end after it.
    while not is_over(rd.text()):
        rd.k += 1
    rd.k += 1
    rd.skip_over()
    t62 = rd.table()
    # Chapter 7.
    rd.skip_over()
    rd.read(2)
    rd.skip_over()
    rd.read(4)
    rd.read(1)
    # Chapter 8.
    rd.skip_over()
    t81 = rd.read(2)
    nstlg, nstlm = [abs(int(v)) for v in t81[0]]
    t82 = t85 = t86 = None
    if nstlg * nstlm:
        t82 = rd.table()
        codes = expand(t82[0], 1, True)
        rd.skip_over()
        for g in range(1, nstlg + 1):
            c = int(codes[g][0])
            if c < 0:
                continue
            for _ in range(decode_turn_count(c)):
                rd.read(3)
        rd.skip_over()
        rd.read(1)
        t85 = rd.table()
        t86 = rd.table()
        rd.skip_over()
        rd.read(13 * nstlm)
    # Chapter 9.
    rd.skip_over()
    rd.read(min(rd.count(), 3))
    rd.skip_over()
    noout = int(rd.read(1)[0][0])
    if noout > 0:
        rd.read(noout)
    covered = 0
    loads = []
    while covered < nstage:
        rd.skip_over()
        row = rd.read(4)[0]
        covered = int(row[0])
        if int(row[3]) != 0:
            covered = max(covered, int(rd.read(3)[0][0]))
        rd.skip_over()
        nelod = int(rd.read(1)[0][0])
        if nelod > 0:
            loads.append(rd.table())
    # Chapter 10.
    rd.skip_over()
    itemp, idispt, iwind, iearth = [int(v) for v in rd.read(4)[0]]
    if itemp > 0:
        rd.skip_over()
        rd.read(2)
        if itemp == 2:
            rd.skip_over()
            rd.read(2)
        elif itemp == 3:
            raise Refused('ITEMP 3')
    settlements = None
    if idispt > 0:
        rd.skip_over()
        ndispt = int(rd.read(1)[0][0])
        if idispt == 2:
            rd.read(1)
        if ndispt > 0:
            settlements = rd.read(4 * ndispt)
    if iwind > 0:
        rd.skip_over()
        rd.read(2)
    rd.skip_over()
    nlvld = int(rd.read(1)[0][0])
    types = []
    for _ in range(nlvld):
        rd.skip_over()
        head = tokens(rd.text())
        types.append(int(head[0]))
        rd.read(2 + 5 * int(head[1]) + (1 if n_grade > 0 else 0))
    spans = None
    if 0 in types:
        rd.skip_over()
        rd.read(1)
    if any(t >= 100 for t in types):
        if min(t for t in types if t >= 100) != 100:
            raise Refused('a fixed user vehicle')
        rd.skip_over()
        nl = int(rd.read(1)[0][0])
        rd.skip_over()
        rd.read(nl)
        rd.skip_over()
        if nl > 1:
            rd.read(nl - 1)
    if any(11 <= t <= 16 for t in types):
        rd.skip_over()
        nsp = int(rd.read(rd.count())[0][0])
        spans = rd.read(nsp)

    # The new numbers.
    deck_elements = sorted(e for e, (i, j) in e31.items() if i in deck and j in deck)
    others = sorted(e for e in e31 if e not in set(deck_elements))
    new_e = {}
    layout = ((deck_elements, 0), (others, len(deck_elements)))
    if blocks == 'deck-last':
        layout = ((others, 0), (deck_elements, len(others)))
    elif blocks not in ('deck-first', 'mixed'):
        raise Refused('unknown block order ' + blocks)
    if blocks == 'mixed':
        layout = ((sorted(e31), 0),)
    for block, base in layout:
        for k, old in enumerate(order(element_order, block)):
            new_e[old] = base + k + 1
    new_n = {old: k + 1 for k, old in enumerate(order(node_order, range(1, npoin + 1)))}

    # The mirror end for end: Z -> Zmin + Zmax - Z; the elements whose ends lie at different Z
    # run the other way.
    z = {r: v[0] for r, v in expand(t41[0], 1, False).items()}
    flipped, zmap, lengths = set(), {}, {}
    if mirror:
        lo, hi = min(z.values()), max(z.values())
        zmap = {n: lo + hi - v for n, v in z.items()}
        ys = {r: v[0] for r, v in expand(t42[0], 1, False).items()}
        for e, (i, j) in e31.items():
            if z[int(i)] != z[int(j)]:
                flipped.add(e)
            lengths[e] = ((z[int(j)] - z[int(i)]) ** 2 + (ys[int(j)] - ys[int(i)]) ** 2) ** 0.5

    def rows_by(table, ncols, integer, key, value_maps, fmts, transform=None):
        rows, first, last = table
        full = expand(rows, ncols, integer)
        new_rows = {}
        for r, vals in full.items():
            if transform:
                vals = transform(r, list(vals))
            new_rows[key(r)] = [m(v) for m, v in zip(value_maps, vals)]
        keys = order(row_order, sorted(new_rows))
        text = [' %d   %s\n' % (r, '   '.join(f(v) for f, v in zip(fmts, new_rows[r]))) for r in keys]
        replace(first, last, text)

    def exchanged(r, vals):
        return vals[::-1] if r in flipped else vals

    def reversed_list(table):
        """A list table (row k -> value) with its values the other way round."""
        full = expand(table[0], 1, True)
        rows = sorted(full)
        values = [full[r] for r in rows][::-1]
        return dict(zip(rows, values))

    same = lambda v: v
    integer = lambda v: '%d' % int(v)
    real = lambda v: repr(float(v))
    nmap = lambda v: new_n[int(v)]
    emap = lambda v: new_e[int(v)]
    rows_by(t31, 2, True, emap, [nmap, nmap], [integer, integer], exchanged if mirror else None)
    for t, ncols, is_int in zip(t3x, (2, 1, 1, 1), (True, True, False, False)):
        rows_by(t, ncols, is_int, emap, [same] * ncols, [integer if is_int else real] * ncols,
                exchanged if mirror and ncols == 2 else None)
    for vals, used in joints:
        # where the mirror turns the members b -> c and c -> d round (a pier head along Z), they run
        # d -> c and c -> b: the joint's b and d exchange; a joint down a pier keeps them
        a, b, c, d = vals[:4]
        turned = mirror and any(e in flipped and {int(i), int(j)} == {int(b), int(c)} for e, (i, j) in e31.items())
        nodes = [str(new_n[int(v)]) for v in ((a, d, c, b) if turned else (a, b, c, d))]
        replace(used[0], used[-1], [' ' + '   '.join(nodes + vals[4:]) + '\n'])
    rows_by(t41, 1, False, nmap, [same], [real], (lambda r, v: [zmap[r]]) if mirror else None)
    rows_by(t42, 1, False, nmap, [same], [real])
    if t43:
        deck_list = reversed_list(t43) if mirror else None
        rows_by(t43, 1, True, same, [nmap], [integer], (lambda r, v: deck_list[r]) if mirror else None)
    for vals, used in pairs:
        first = clean(lines[used[0]])
        toks = tokens(first)
        toks[1] = str(new_n[int(toks[1])])
        toks[2] = str(new_n[int(toks[2])])
        replace(used[0], used[0], [' ' + '   '.join(toks) + '\n'])
    if t45:
        rows_by(t45, 1, True, same, [nmap], [integer])
    def check_end(r, vals):
        # a check section at an end of an exchanged element moves to its other end
        e, end = int(vals[0]), int(vals[1])
        return [e, 1 - end if e in flipped and end in (0, 1) else end]

    for g in groups:
        rows_by(g, 2, True, same, [emap, same], [integer, integer], check_end if mirror else None)
    if t47:
        rows_by(t47, 2, True, same, [nmap, same], [integer, integer])
    rows_by(t62, 4, True, same, [nmap, same, same, same], [integer] * 4)
    def mirrored_load(r, vals):
        # A load on an element whose ends the mirror exchanged: in the element's frame a force along
        # its axis, a moment about X or about Y turns round, a force along X or Y and a torque keep
        # their sign; a concentrated load moves to its distance from the other end.
        e, kind, pq, zpq = int(vals[0]), int(vals[1]), vals[2], vals[3]
        if e not in flipped:
            return vals
        length = lengths[e]
        component = (kind + 1) // 2
        if component not in LOAD_MIRROR_SIGNS:
            raise Refused('element load %d of type %d cannot be mirrored' % (r, kind))
        pq = LOAD_MIRROR_SIGNS[component] * pq
        if kind % 2 == 1:
            return [e, kind, pq, max(length - zpq, 0.0)]
        if zpq >= length - 1.0e-3:
            return [e, kind, pq, zpq]
        raise Refused('element load %d of type %d over %g m of %g cannot be mirrored' % (r, kind, zpq, length))

    for t in loads:
        rows_by(t, 4, False, same, [emap, same, same, same], [integer, integer, real, real],
                mirrored_load if mirror else None)
    if mirror and t82:
        # Tendons: a group of a type with points takes that type's mirror image (a type -k added
        # after the others), a group of a mirror image -k takes type k; its origin goes to the
        # mirrored Z and its local axis keeps its run along Z and turns its slope over, so that a
        # local point (x, y) of the mirrored type, (-x, y), lies at the mirror of the original
        # point. A tendon jacked from its first end is jacked from its last, and the other way.
        codes = expand(t82[0], 1, True)
        added = {}
        for k in sorted(codes):
            if int(codes[k][0]) > 0:
                added[k] = nstlg + len(added) + 1
        mirror_type = {k: (added[k] if int(c[0]) > 0 else -int(c[0])) for k, c in codes.items()}
        sign = -1 if int(t81[0][0]) < 0 else 1
        replace(t81[1][0], t81[1][-1], [' %d   %s\n' % (sign * (nstlg + len(added)), t81[0][1])])
        rows = [' %d   %d\n' % (k, int(codes[k][0])) for k in sorted(codes)]
        rows += [' %d   %d\n' % (new, -k) for k, new in sorted(added.items(), key=lambda kv: kv[1])]
        replace(t82[1], t82[2], rows)
        jacking = {0: 1, -1: 1, 1: 0}
        rows_by(t85, 6, True, same, [same] * 6, [integer] * 6,
                lambda r, v: [mirror_type[int(v[0])]] + v[1:5] + [jacking.get(int(v[5]), int(v[5]))])
        def placed(r, v):
            zt0, yt0, zt1, yt1, x = v
            return [lo + hi - zt0, yt0, lo + hi - zt0 + (zt1 - zt0), yt0 - (yt1 - yt0), x]
        rows_by(t86, 5, False, same, [same] * 5, [real] * 5, placed)
    if mirror and settlements:
        # an imposed displacement along Z turns round
        vals, used = settlements
        groups4 = [vals[k:k + 4] for k in range(0, len(vals), 4)]
        replace(used[0], used[-1], [' %s   %s   %s   %r\n' % (g[0], g[1], g[2], -num(g[3])) for g in groups4])
    if spans:
        vals, used = spans
        if mirror:
            vals = vals[::-1]
        replace(used[0], used[-1], [' ' + '   '.join(str(new_n[int(v)]) for v in vals) + '\n'])
    # The trailing element list of the drawing.
    for k in range(rd.k, len(rd.data)):
        if clean(lines[rd.data[k]]).strip().upper().startswith('ELEMENT NUMBER DRAW'):
            rd.k = k + 1
            count = int(rd.read(1)[0][0])
            vals, used = rd.read(count)
            replace(used[0], used[-1], [' ' + '   '.join(str(new_e[int(v)]) for v in vals) + '\n'])
            break

    out, i = [], 0
    while i < len(lines):
        if i in edits:
            last, new_lines = edits[i]
            out.extend(new_lines)
            i = last + 1
        else:
            out.append(lines[i])
            i += 1
    curved = any(abs(v[0]) < 1.0e4 for v in expand(t3x[2][0], 1, False).values())
    return out, new_e, new_n, flipped, bool(mirror and curved)


def main(argv):
    args = argv[1:]
    opts = {'--elements': 'same', '--nodes': 'same', '--blocks': 'deck-first', '--rows': 'same', '--map': None,
            '--mirror': False}
    paths = []
    while args:
        a = args.pop(0)
        if a == '--mirror':
            opts[a] = True
        elif a in opts:
            opts[a] = args.pop(0)
        else:
            paths.append(a)
    if len(paths) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    raw = open(paths[0], 'rb').read()
    try:
        text, encoding = raw.decode('utf-8'), 'utf-8'
    except UnicodeDecodeError:
        text, encoding = raw.decode('gbk'), 'gbk'
    lines = text.splitlines(keepends=True)
    try:
        out, new_e, new_n, flipped, curved = renumber(lines, opts['--elements'], opts['--nodes'], opts['--blocks'], opts['--rows'],
                                     opts['--mirror'])
    except (Refused, IndexError, ValueError, KeyError) as e:
        print('renumber_data_file: %s: %s' % (paths[0], e), file=sys.stderr)
        return 2
    with open(paths[1], 'wb') as f:
        f.write(''.join(out).encode(encoding))
    if opts['--map']:
        with open(opts['--map'], 'w') as f:
            for old, new in sorted(new_e.items()):
                f.write('element %d %d\n' % (old, new))
            for old, new in sorted(new_n.items()):
                f.write('node %d %d\n' % (old, new))
            for e in sorted(flipped):
                f.write('flipped %d\n' % e)
            if curved:
                f.write('curved\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
