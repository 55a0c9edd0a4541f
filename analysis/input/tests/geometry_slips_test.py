#!/usr/bin/python3
"""Geometry slips in every template and example: each is told at its data line, or the slipped
data still describe a structure and are read.

For every shipped model (data/example/src/template.00N.utf8, examples/*/DATA/*.dat) the test makes
the geometry slips of an engineer typing it:

  crossed     a section outline point (outer outline, cell, box pier, manhole of a diaphragm) moved
              across its neighbour: its X (or, where the two share X, its Y) mirrored about the
              neighbour's;
  web 0       a cell's or a box pier's web corners typed as the outer outline's (the web of no
              thickness), a slab's inner points typed at the outer face's level (top or bottom slab of
              no thickness), the middle web of a two-cell box of no thickness (its face on the axis);
              the web of an open or solid outline at X = 0; a cantilever's underside at the deck top
              (the flange of no thickness); a cantilever of no width (its points at the web's X: a
              girder without a flange, still a section); a solid pier's B or H 0;
  deck Z      a deck node's typed Z moved onto that of its neighbour along the deck (the nearest deck
              node whose Z does not come from the same row).

Each slipped file is read by varl-in alone (headless). The judge of each slip is the geometry itself,
worked out here in exact rational arithmetic from the numbers as typed (not from the program): the
section's whole outline, the half given mirrored about the axis, must be a simple polygon, each cell
a simple polygon strictly inside it and clear of the other cells, and the points the form puts on the
axis (the deck top's, a cell's ends) on it; the deck nodes' Z must rise strictly
along the deck. A slip that breaks this must be told: varl-in refuses or warns in a message the
unslipped run does not give, naming a changed line ("数据文件第N行", "第a至b行"). A slip that keeps
the geometry sound is a structure the data may mean, and varl-in must read it (end with 0).

Per model the slips are a fixed set: every outline point of every section type (a type typed as one
before it once), three deck nodes (near the start, the middle, the end).

    geometry_slips_test.py BIN_DIR SOURCE_DIR [WORK_DIR] [--only=NAME] [-v]
"""
import concurrent.futures
import os
import queue
import sys
import tempfile
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))


def load_sweep(source):
    sys.path.insert(0, os.path.join(source, "tools", "slip-sweep"))
    import slip_sweep  # noqa: E402
    return slip_sweep


# ---- exact plane geometry ------------------------------------------------------------------------

def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def on_segment(p, a, b):
    return cross(a, b, p) == 0 and min(a[0], b[0]) <= p[0] <= max(a[0], b[0]) and \
        min(a[1], b[1]) <= p[1] <= max(a[1], b[1])


def segments_share_a_point(a, b, c, d):
    d1, d2, d3, d4 = cross(c, d, a), cross(c, d, b), cross(a, b, c), cross(a, b, d)
    if ((d1 > 0 > d2) or (d1 < 0 < d2)) and ((d3 > 0 > d4) or (d3 < 0 < d4)):
        return True
    return on_segment(a, c, d) or on_segment(b, c, d) or on_segment(c, a, b) or on_segment(d, a, b)


def cleaned(points):
    out = []
    for p in points:
        if not out or out[-1] != p:
            out.append(p)
    while len(out) > 1 and out[-1] == out[0]:
        out.pop()
    return out


def whole(half_points):
    """The whole outline of a half given from a point on the axis round to a point on the axis:
    the half, then its mirror back."""
    return cleaned(list(half_points) + [(-x, y) for x, y in reversed(half_points)])


def simple(poly):
    """Whether the closed polygon is simple and encloses an area: no two edges share a point other
    than the common end of neighbours, and no neighbour folds back along the edge before it."""
    n = len(poly)
    if n < 3:
        return False
    area = sum(poly[i][0] * poly[(i + 1) % n][1] - poly[(i + 1) % n][0] * poly[i][1] for i in range(n))
    if area == 0:
        return False
    edges = [(poly[i], poly[(i + 1) % n]) for i in range(n)]
    for i in range(n):
        a, b = edges[i]
        c = edges[(i + 1) % n][1]
        if cross(a, b, c) == 0 and (b[0] - a[0]) * (c[0] - b[0]) + (b[1] - a[1]) * (c[1] - b[1]) < 0:
            return False
        for j in range(i + 2, n):
            if i == 0 and j == n - 1:
                continue
            if segments_share_a_point(a, b, *edges[j]):
                return False
    return True


def inside(p, poly):
    """Whether p lies inside the polygon (not on it)."""
    n, result = len(poly), False
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        if on_segment(p, a, b):
            return False
        if (a[1] > p[1]) != (b[1] > p[1]):
            x = a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
            if x > p[0]:
                result = not result
    return result


def apart(p, q):
    """Whether the two polygons' edges share no point."""
    for i in range(len(p)):
        for j in range(len(q)):
            if segments_share_a_point(p[i], p[(i + 1) % len(p)], q[j], q[(j + 1) % len(q)]):
                return False
    return True


def section_sound(outer, cells):
    if not simple(outer):
        return False
    for k, c in enumerate(cells):
        if not simple(c) or not apart(outer, c) or not inside(c[0], outer):
            return False
        for other in cells[:k]:
            if not apart(c, other) or inside(c[0], other) or inside(other[0], c):
                return False
    return True


# ---- the data file ------------------------------------------------------------------------------

class Value:
    """One typed number: its line (1-based), its place among the line's values, its text."""
    __slots__ = ("line", "column", "text")

    def __init__(self, line, column, text):
        self.line, self.column, self.text = line, column, text

    @property
    def exact(self):
        return Fraction(self.text.replace("D", "E").replace("d", "e"))


class Model:
    def __init__(self, sweep, name, data, answers):
        self.sweep, self.name, self.data, self.answers = sweep, name, data, answers
        self.lines = data.decode("gbk").split("\n")

    def values(self, k):
        line = self.lines[k]
        return [Value(k + 1, c + 1, line[a:b]) for c, (a, b) in enumerate(self.sweep.value_spans(line))]

    def data_lines(self, start=0):
        """Indices of the lines that hold values or an end line, from `start`."""
        for k in range(start, len(self.lines)):
            s = self.lines[k].strip()
            if not s or s.startswith(";"):
                continue
            yield k


def control(model):
    """(new version, the 14 counts as a dict, index of the line after chapter 1)."""
    it = model.data_lines()
    k = next(it)
    new = model.lines[k].strip().upper().startswith("NEW VERSION")
    counts, extra = [], 0
    if new:
        k = next(it)
        n = int(model.values(k)[0].text)
        extra = n - 14 if n > 14 else 0
        k = next(it)
    while True:
        counts += [int(v.text) for v in model.values(k)]
        if len(counts) >= 14 + extra:
            break
        k = next(it)
    names = "NELEM NPOIN NSUPP NSUPT NSECT NMATE NPDEK NPCHK NGROUP NPMSU NSTAGE NPDIS NDIATP NDIAPH".split()
    return new, dict(zip(names, counts)), k + 1


def tables_after(model, start, count):
    """The rows (lists of Values) of `count` tables ended by 'over', from line index `start`; the
    index after the last."""
    out, rows = [], []
    for k in model.data_lines(start):
        if model.lines[k].strip().lower().startswith("over"):
            out.append(rows)
            rows = []
            if len(out) == count:
                return out, k + 1
            continue
        rows.append(model.values(k))
    raise ValueError("%s: fewer tables than expected" % model.name)


def generated(rows, real):
    """The table's rows as {row: (value, line of the typed row it comes from or None)} with the
    linear runs (|IAUTO| 1..9999) filled in; None when the table uses another generation code."""
    typed = []
    for vals in rows:
        if not vals:
            continue
        r = int(vals[0].text)
        if real:
            v = vals[1].exact
            code = int(float(vals[2].text)) if len(vals) > 2 else 0
        else:
            v = int(vals[1].text)
            code = int(vals[2].text) if len(vals) > 2 else 0
        typed.append((r, v, code, vals))
    out = {}
    for k, (r, v, code, vals) in enumerate(typed):
        out[r] = (v, vals)
        if code == 0:
            continue
        if not (1 <= abs(code) < 10000) or k + 1 >= len(typed):
            return None
        r2, v2 = typed[k + 1][0], typed[k + 1][1]
        if typed[k + 1][2] != 0 and k + 2 < len(typed) and abs(typed[k + 1][2]) >= 10000:
            return None
        step = abs(code) * (1 if r2 > r else -1)
        steps = (r2 - r) // step
        for i in range(1, steps):
            out[r + i * step] = (v + (v2 - v) * Fraction(i, steps), None)
    return out


def sections(model, new, counts):
    """The typed chapter-5 values by kind: [(kind, type number, [Value...])]; kind is 'girder',
    'box', 'solid' or 'diaphragm'; and NCELL."""
    start = next(k for k, l in enumerate(model.lines) if "第五章" in l)
    it = model.data_lines(start)
    head = model.values(next(it))
    ng, ns, ncell = (int(v.text) for v in head[:3])
    nbox = counts["NSECT"] - ng - ns
    if ncell < 0:
        per_girder = 15
    elif ncell >= 100:
        per_girder = 2 * (ncell - 100 - 1) + 1
    else:
        per_girder = {0: 12, 1: 24, 2: 28}.get(ncell)
    if per_girder is None:
        return [], ncell
    dia = {1: 19, 2: 23}.get(ncell)

    def read(n):
        vals = []
        while len(vals) < n:
            vals += model.values(next(it))
        return vals

    out = []
    for t in range(ng):
        out.append(("girder", t + 1, read(per_girder + (1 if new else 0))[:per_girder]))
    for t in range(nbox):
        out.append(("box", t + 1, read(18)))
    for t in range(ns):
        out.append(("solid", t + 1, read(2)))
    if dia:
        for t in range(counts["NDIATP"]):
            out.append(("diaphragm", t + 1, read(dia)))
    return out, ncell


def outline_of(kind, ncell, values):
    """{point number: (x, y)} of a section's typed points (point 1 at the origin)."""
    v = [x.exact for x in values]
    pts = {1: (Fraction(0), Fraction(0))}
    if kind == "girder":
        n = {0: 7, 1: 13, 2: 15}.get(ncell, 0)
        for k in range(2, n + 1):
            pts[k] = (v[2 * (k - 2)], v[2 * (k - 2) + 1])
    elif kind in ("box", "diaphragm"):
        numbers = [2, 3] + list(range(7, 14 if kind == "box" or ncell == 1 else 16))
        for i, k in enumerate(numbers):
            pts[k] = (v[2 * i], v[2 * i + 1])
    return pts


def value_of_point(kind, ncell, k):
    """The index of point k's X among a section's values."""
    if kind == "girder":
        return 2 * (k - 2)
    numbers = [2, 3] + list(range(7, 16))
    return 2 * numbers.index(k)


def axis_points(kind, ncell):
    """The points that lie on the axis by the section's form: the half is closed along it."""
    return [7, 8, 13] if kind == "box" or ncell == 1 else [7]


def section_geometry(kind, ncell, pts):
    """(outer polygon, cell polygons) of the whole section."""
    if kind == "girder":
        outer = whole([pts[k] for k in range(1, 8)])
        if ncell == 1:
            return outer, [whole([pts[k] for k in range(8, 14)])]
        if ncell == 2:
            right = cleaned([pts[k] for k in range(8, 16)])
            return outer, [right, [(-x, y) for x, y in reversed(right)]]
        return outer, []
    top = pts[7] if kind == "box" else (pts[7][0], pts[3][1])
    outer = whole([pts[1], pts[2], pts[3], top])
    if kind == "diaphragm" and ncell == 2:
        right = cleaned([pts[k] for k in range(8, 16)])
        return outer, [right, [(-x, y) for x, y in reversed(right)]]
    return outer, [whole([pts[k] for k in range(8, 14)])]


class Slip:
    def __init__(self, model, what, changes, sound):
        self.model, self.what, self.changes, self.sound = model, what, changes, sound

    def text(self):
        lines = list(self.model.lines)
        for (line, column), new in sorted(self.changes.items(), key=lambda kv: (kv[0][0], -kv[0][1])):
            spans = self.model.sweep.value_spans(lines[line - 1])
            a, b = spans[column - 1]
            lines[line - 1] = lines[line - 1][:a] + new + lines[line - 1][b:]
        return "\n".join(lines).encode("gbk")

    def lines(self):
        return sorted(set(line for line, _ in self.changes))


def number_text(x):
    s = ("%.6f" % float(x)).rstrip("0")
    return s + "0" if s.endswith(".") else s


def section_slips(model, kind, number, ncell, values):
    pts = outline_of(kind, ncell, values)
    out = []

    def slip(what, moves):
        """moves: {point: (x, y)}"""
        new = dict(pts)
        changes = {}
        for k, (x, y) in moves.items():
            new[k] = (x, y)
            i = value_of_point(kind, ncell, k)
            for j, c in ((i, x), (i + 1, y)):
                if c != values[j].exact:
                    changes[(values[j].line, values[j].column)] = number_text(c)
        if not changes:
            return
        sound = all(new[k][0] == 0 for k in axis_points(kind, ncell)) and \
            section_sound(*section_geometry(kind, ncell, new))
        out.append(Slip(model, "%s %d: %s" % (kind, number, what), changes, sound))

    # A point moved across its neighbour.
    order = sorted(k for k in pts if k > 1)
    for k in order:
        nb = k + 1 if k + 1 in pts else None
        if nb is None:
            continue
        (x, y), (xn, yn) = pts[k], pts[nb]
        if x != xn:
            slip("point %d across point %d in X" % (k, nb), {k: (2 * xn - x, y)})
        elif y != yn:
            slip("point %d across point %d in Y" % (k, nb), {k: (x, 2 * yn - y)})
    # Parts of no width or thickness.
    if kind == "girder" and ncell in (0, 1, 2):
        slip("web of no width (points 2, 3 on the axis)", {2: (Fraction(0), pts[2][1]), 3: (Fraction(0), pts[3][1])})
        top = pts[6][1]
        slip("cantilever of no thickness (points 3-5 at the deck top)",
             {3: (pts[3][0], top), 4: (pts[4][0], top), 5: (pts[5][0], top)})
        slip("depth 0 (points 3-7 at the soffit)", {k: (pts[k][0], Fraction(0)) for k in range(3, 8)})
        # A cantilever of no width leaves a girder without a flange: still a section.
        slip("cantilever of no width (points 4-6 at point 3's X)", {k: (pts[3][0], pts[k][1]) for k in (4, 5, 6)})
    if (kind == "girder" and ncell == 1) or kind == "box":
        slip("web of no thickness (points 10, 11 on points 3, 2)", {10: pts[3], 11: pts[2]})
        outer_top = pts[7][1]
        slip("top slab of no thickness (points 8, 9 at the top)",
             {8: (pts[8][0], outer_top), 9: (pts[9][0], outer_top)})
        slip("bottom slab of no thickness (points 12, 13 at the soffit)",
             {12: (pts[12][0], Fraction(0)), 13: (pts[13][0], Fraction(0))})
    if (kind == "girder" or kind == "diaphragm") and ncell == 2:
        slip("middle web of no thickness (points 8, 13, 14, 15 on the axis)",
             {k: (Fraction(0), pts[k][1]) for k in (8, 13, 14, 15)})
    if kind == "diaphragm" and ncell == 1:
        slip("manhole on the soffit (points 12, 13 at Y 0)",
             {12: (pts[12][0], Fraction(0)), 13: (pts[13][0], Fraction(0))})
    if kind == "solid":
        for i, name in enumerate(("B", "H")):
            out.append(Slip(model, "solid %d: %s 0" % (number, name),
                            {(values[i].line, values[i].column): "0.0"}, False))
    return out


def deck_slips(model, counts, after_chapter1):
    """Deck nodes' Z moved onto a neighbour's (three nodes: near the start, the middle, the end)."""
    if counts["NPDEK"] < 2:
        return []
    # Chapter 2's NMATE lines hold no end line; chapter 3: tables 3.1-3.5, then NPRGD and its rows.
    _, k = tables_after(model, after_chapter1, 5)
    it = model.data_lines(k)
    j = next(it)
    for _ in range(int(model.values(j)[0].text)):
        j = next(it)
    (t41, t42, t43), _ = tables_after(model, j + 1, 3)
    z = generated(t41, True)
    deck = generated(t43, False)
    if z is None or deck is None:
        return []
    order = [deck[r][0] for r in sorted(deck)]
    typed = {}  # node -> its typed Z Value
    for vals in t41:
        if vals:
            typed[int(vals[0].text)] = vals[1]
    source = {n: (z[n][1][0].line if z[n][1] else None) for n in z}
    out = []
    candidates = [i for i, n in enumerate(order) if n in typed]
    picks = sorted(set(candidates[p] for p in (0, len(candidates) // 2, -1))) if candidates else []
    for i in picks:
        node = order[i]
        line = typed[node].line
        # The nearest deck node whose Z is not of this row: typed on another row, or generated.
        target = None
        for m in order[i - 1::-1] if i > 0 else []:
            if m in z and source.get(m) != line and not depends_on(t41, m, line):
                target = m
                break
        if target is None:
            for m in order[i + 1:]:
                if m in z and source.get(m) != line and not depends_on(t41, m, line):
                    target = m
                    break
        if target is None:
            continue
        new_z = z[target][0]
        changed = [list(v) for v in t41]
        for vals in changed:
            if vals and vals[1].line == line:
                vals[1] = Value(line, vals[1].column, number_text(new_z))
        z2 = generated(changed, True)
        zs = [z2[n][0] for n in order]
        sound = all(b > a for a, b in zip(zs, zs[1:]))
        out.append(Slip(model, "deck node %d's Z onto node %d's" % (node, target),
                        {(line, typed[node].column): number_text(new_z)}, sound))
    return out


def depends_on(rows, node, line):
    """Whether node's Z comes from the typed row at `line` (that row, or a run that starts or ends
    there)."""
    z = generated(rows, True)
    if z is None or node not in z:
        return True
    if z[node][1] is not None:
        return z[node][1][0].line == line
    # A generated node lies in the run between the nearest typed rows on either side of it.
    typed = sorted((int(v[0].text), v[0].line) for v in rows if v)
    lo = max((r for r, _ in typed if r < node), default=None)
    hi = min((r for r, _ in typed if r > node), default=None)
    return line in {l for r, l in typed if r in (lo, hi)}


def model_slips(model):
    new, counts, after = control(model)
    out = deck_slips(model, counts, after)
    secs, ncell = sections(model, new, counts)
    seen = set()
    for kind, number, values in secs:
        # A type typed like one before it gives the same slips.
        key = (kind, tuple(v.text for v in values))
        if key in seen:
            continue
        seen.add(key)
        out += section_slips(model, kind, number, ncell, values)
    return out


# ---- running varl-in ---------------------------------------------------------------------------

def run_in(sweep, bin_dir, project, data, answers):
    sweep.make_project(project, data, bin_dir)
    code, out, err, _ = sweep.run_program(bin_dir, project, "varl-in", answers, 120)
    messages = [l for l in sweep.decode(out + err).split("\n") if l.strip()]
    chk = os.path.join(project, "RESULT", "input.chk")
    if os.path.exists(chk):
        messages += [l for l in sweep.read_text(chk).split("\n") if "行" in l]
    return code, messages


def judge(sweep, bin_dir, work, base_messages, slip, slot):
    project = os.path.join(work, "run-%d" % slot)
    code, messages = run_in(sweep, bin_dir, project, slip.text(), slip.model.answers)
    if code is None or code < 0:
        return "varl-in did not end (%s)" % code
    base = set(m.strip() for m in base_messages)
    told = [m for m in messages if m.strip() not in base and set(slip.lines()) & sweep.named_lines(m)]
    if slip.sound:
        if code != 0:
            return "sound geometry refused (exit %d): %s" % (code, " / ".join(m.strip() for m in messages[-3:]))
        return None
    if told:
        return None
    last = " / ".join(m.strip() for m in messages[-3:])
    return "not told at line %s (exit %d): %s" % (",".join(map(str, slip.lines())), code, last[:300])


def main(argv):
    verbose = "-v" in argv
    only = [a.split("=", 1)[1] for a in argv if a.startswith("--only=")]
    args = [a for a in argv if not a.startswith("-")]
    bin_dir, source = os.path.abspath(args[0]), os.path.abspath(args[1])
    work = os.path.abspath(args[2]) if len(args) > 2 else tempfile.mkdtemp(prefix="geometry-slips-")
    os.makedirs(work, exist_ok=True)
    sweep = load_sweep(source)
    models = [Model(sweep, *f) for f in sweep.data_files() if not only or f[0] in only]
    failures, count = [], 0
    jobs = []
    for m in models:
        code, base = run_in(sweep, bin_dir, os.path.join(work, "base-" + m.name), m.data, m.answers)
        if code != 0:
            failures.append("%s: varl-in refuses the unslipped file" % m.name)
            continue
        for s in model_slips(m):
            jobs.append((m, base, s))
    slots = queue.Queue()
    for k in range(4):
        slots.put(k)

    def one(k):
        m, base, s = jobs[k]
        slot = slots.get()
        try:
            return judge(sweep, bin_dir, work, base, s, slot)
        finally:
            slots.put(slot)

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for (m, _, s), verdict in zip(jobs, pool.map(one, range(len(jobs)))):
            count += 1
            if verbose:
                print("%-22s %-70s %-6s %s" % (m.name, s.what, "sound" if s.sound else "fault", verdict or "ok"))
            if verdict:
                failures.append("%s: %s (lines %s): %s" % (m.name, s.what, s.lines(), verdict))
    for f in failures:
        print("FAIL " + f)
    print("%d slips over %d models, %d failed" % (count, len(models), len(failures)))
    return 1 if failures or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
