#!/usr/bin/env python3
"""Sweeps of valid and broken variants of the data templates and example projects through the chain.

supports   Every template and example with its supports broken one way at a time, each variant run
           through varl-in and varl-dd (with the influence surfaces):
             stiffness  one support's type with one of its stiffnesses set to 0 (a new type);
             soft       the same with the stiffness set to 1.0E-3 in place of 0: a structure that
                        barely stands, whose displacements run beyond its extent;
             moved      one support moved onto another support's node;
             one-node   every support moved onto the node of one of them;
             late       one support installed a stage later than the data install it;
             early      one support removed the stage after the one it is installed in.
           A variant passes when it runs with every node displacement smaller than the structure's
           extent (the larger of its length and height, from the node coordinates the input check
           echoes) and every rotation below 1 rad, or when it is refused: by varl-in at a line of the
           data file, or by varl-dd in Chinese as a mechanism naming the node and its freedom
           ("节点N的自由度…", after a pivot that does not hold or a displacement beyond the extent),
           with no English line of the solver after it, leaving none of varl-dd's TEMP outputs (varl-chain-order --files).
           By default a sample of each model's variants runs (always the one-node variant, the last
           support moved onto the first one's node, the last support without vertical stiffness and
           with a vertical stiffness of 1.0E-3, then a seeded choice up to --per-model); --full runs them all.
levels     A box girder (template.001, its girder 1.8 m and 3.0 m high) and a solid slab (the small
           bridge) with one outline point moved to depths beside the levels the input check adds to
           every section for the temperature gradient (0.1 m and 0.4 m below the top), up to 1 mm
           above and below, each run through the chain to VARL-HK: none may stop.

    structure_sweep.py supports|levels --bin build/bin --work DIR [--full] [--per-model N]
                                       [--seed S] [--jobs J] [--keep]

Exit status 0 when every variant passes, 1 otherwise (each failure listed with its model and
variant), 2 when a model's supports cannot be found in its data file.
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "slip-sweep"))
import slip_sweep  # noqa: E402  (the project folder a run stands in, made alike for both sweeps)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# The freedoms of a support type's stiffnesses K11..K99, in the data's order.
FREEDOMS = ["w", "u", "θy", "v", "θx", "W2", "κz", "W1", "θz"]
NUMBER = re.compile(r"^[-+]?(\d+\.?\d*|\.\d+)([eEdD][-+]?\d+)?$")
MECHANISM = re.compile(r"结构是机构(或接近机构)?\(几何可变\): 在?节点\d+的自由度(w|u|θy|v|θx|W2|κz|W1|θz)\(")
# The solver's own lines, which the Chinese stop says in full.
SOLVER_LINE = re.compile(r"Main element of the")
# The stiffness a soft variant gives in place of a support's (kN/m, kN m/rad).
SOFT = 1.0e-3
DATA_LINE = re.compile(r"数据文件第\d+行")
ANSWERS = "influence = yes\nef.groups = 1\npf.groups = 1\n"


def read_text(path):
    raw = open(path, "rb").read()
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("gbk")


def tokens(line):
    """The values of a data line: quoted texts and comments left out."""
    line = re.sub(r"'[^']*'", "", line)
    if line.lstrip().startswith(";"):
        return []
    return line.split(";")[0].split()


class Model:
    """A data file with its control line and chapter-6 tables located (0-based line indices)."""

    def __init__(self, name, path):
        self.name = name
        self.lines = read_text(path).split("\n")
        toks = [tokens(l) for l in self.lines]
        data = [i for i, t in enumerate(toks) if t]
        first = 1 if toks[data[0]][0].upper() == "NEW" else 0
        self.control = next(i for i in data[first:first + 3] if len(toks[i]) == 14)
        counts = [int(float(v)) for v in toks[self.control]]
        self.nsupp, self.nsupt, self.nstage = counts[2], counts[3], counts[10]
        self.types = self.support_rows = None
        for a, i in enumerate(data):
            t = toks[i]
            if len(t) != 11 or t[0] != "1" or not all(NUMBER.match(v) for v in t):
                continue
            rows = data[a:a + self.nsupt]
            if all(len(toks[r]) == 11 and toks[r][0] == str(n + 1) for n, r in enumerate(rows)) and \
                    toks[data[a + self.nsupt]][0].lower() == "over":
                b = a + self.nsupt + 1
                supports = []
                while toks[data[b]][0].lower() != "over":
                    supports.append(data[b])
                    b += 1
                self.types, self.support_rows = rows, supports
                break
        if self.types is None or len(self.support_rows) != self.nsupp:
            raise ValueError("%s: the support tables (6.1, 6.2) of %d types and %d supports not found"
                             % (name, self.nsupt, self.nsupp))
        # K11..K99 and ex of each type
        self.stiffness = [[float(v) for v in toks[r][1:11]] for r in self.types]
        # ISUPP IPOIN IASM IRMV ISUPT
        self.supports = [[int(float(v)) for v in toks[r][:5]] for r in self.support_rows]

    def variant(self, supports, new_type=None):
        """The data file with the supports given and, when new_type is given, one more type."""
        lines = list(self.lines)
        for r, s in zip(self.support_rows, supports):
            lines[r] = " %d %d %d %d %d" % tuple(s)
        if new_type is not None:
            # (Short values: a data line is read up to its 80th column.)
            lines[self.types[-1]] += "\n %d %s" % (self.nsupt + 1, " ".join("%.4G" % v for v in new_type))
            control = tokens(lines[self.control])
            control[3] = str(self.nsupt + 1)
            lines[self.control] = " " + " ".join(control)
        return "\n".join(lines)

    def broken_variants(self):
        """(kind, description, data text) of every broken variant."""
        out = []
        for k, s in enumerate(self.supports):
            for c, v in enumerate(self.stiffness[s[4] - 1][:9]):
                if v == 0:
                    continue
                t = list(self.stiffness[s[4] - 1])
                t[c] = 0.0
                changed = [list(x) for x in self.supports]
                changed[k][4] = self.nsupt + 1
                out.append(("stiffness", "support %d without its %s stiffness" % (s[0], FREEDOMS[c]),
                            self.variant(changed, t)))
                t = list(t)
                t[c] = SOFT
                out.append(("soft", "support %d with a %s stiffness of %.4G" % (s[0], FREEDOMS[c], SOFT),
                            self.variant(changed, t)))
        for k, s in enumerate(self.supports):
            for m, t in enumerate(self.supports):
                if k != m and s[1] != t[1]:
                    changed = [list(x) for x in self.supports]
                    changed[k][1] = t[1]
                    out.append(("moved", "support %d moved onto node %d (support %d)" % (s[0], t[1], t[0]),
                                self.variant(changed)))
        for node in sorted({s[1] for s in self.supports}):
            changed = [list(x) for x in self.supports]
            for x in changed:
                x[1] = node
            out.append(("one-node", "every support on node %d" % node, self.variant(changed)))
        for k, s in enumerate(self.supports):
            if s[2] + 1 < s[3] and s[2] + 1 <= self.nstage:
                changed = [list(x) for x in self.supports]
                changed[k][2] += 1
                out.append(("late", "support %d installed in stage %d" % (s[0], s[2] + 1), self.variant(changed)))
                changed = [list(x) for x in self.supports]
                changed[k][3] = s[2] + 1
                out.append(("early", "support %d removed in stage %d" % (s[0], s[2] + 1), self.variant(changed)))
        return out

    def sample(self, per_model, rng):
        every = self.broken_variants()
        first, last = self.supports[0], self.supports[-1]
        chosen = [v for v in every if v[0] == "one-node" and v[1] == "every support on node %d" % first[1]]
        chosen += [v for v in every if v[1] == "support %d moved onto node %d (support %d)" % (last[0], first[1], first[0])]
        chosen += [v for v in every if v[1] in ("support %d without its v stiffness" % last[0],
                                                 "support %d with a v stiffness of %.4G" % (last[0], SOFT))]
        rest = [v for v in every if v not in chosen]
        rng.shuffle(rest)
        return chosen + rest[:max(0, per_model - len(chosen))]


def models():
    """(name, path) of every installed template and every example project's data file."""
    return [("template.%03d" % k, None) for k in range(1, 5)] + sorted(
        (os.path.basename(os.path.dirname(os.path.dirname(p))) + "/" + os.path.basename(p), p)
        for p in (os.path.join(ROOT, "examples", d, "DATA", f)
                  for d in os.listdir(os.path.join(ROOT, "examples"))
                  if os.path.isdir(os.path.join(ROOT, "examples", d, "DATA"))
                  for f in os.listdir(os.path.join(ROOT, "examples", d, "DATA")) if f.endswith(".dat")))


def make_project(folder, data_text, bin_dir):
    slip_sweep.make_project(folder, data_text.encode("gbk"), bin_dir)
    with open(os.path.join(folder, "answers"), "w", encoding="utf-8") as f:
        f.write(ANSWERS)


def run(folder, bin_dir, program, timeout=300):
    env = dict(os.environ, VARL_HEADLESS="1", VARL_ANSWERS=os.path.join(folder, "answers"))
    r = subprocess.run([os.path.join(bin_dir, program)], cwd=folder, env=env, capture_output=True, timeout=timeout)
    return r.returncode, (r.stdout + r.stderr).decode("utf-8", "replace")


def report_text(folder, name):
    path = os.path.join(folder, "RESULT", name)
    return open(path, "rb").read().decode("gbk", "replace") if os.path.exists(path) else ""


def extent(folder):
    """The larger of the ranges of the node coordinates Z and Y echoed by the input check."""
    ranges = []
    lines = report_text(folder, "input.chk").split("\n")
    for title in ("4.1 节点Z坐标", "4.2 节点Y坐标"):
        at = next(i for i, l in enumerate(lines) if l.strip() == title)
        values = []
        for l in lines[at + 2:]:
            t = l.split()
            if len(t) < 2 or not NUMBER.match(t[0]) or not NUMBER.match(t[1]):
                break
            values.append(float(t[1]))
        ranges.append(max(values) - min(values))
    return max(ranges)


def largest_displacements(folder):
    """The largest |w|, |u|, |v| and the largest rotation of the node displacement tables of every
    stage report of varl-dd."""
    move = turn = 0.0
    for name in sorted(os.listdir(os.path.join(folder, "RESULT"))):
        if not name.startswith("dead"):
            continue
        on = False
        node_line = False
        for l in report_text(folder, name).split("\n"):
            if "节点位移" in l:
                on, node_line = True, False
                continue
            t = l.split()
            if on and "___" in l:
                on = False
            if not on or not t or not all(NUMBER.match(v) for v in t):
                continue
            values = [abs(float(v)) for v in t]
            if len(values) == 6 and float(t[0]).is_integer():  # node, w, u, θy, v, θx
                move = max(move, values[1], values[2], values[4])
                turn = max(turn, values[3], values[5])
            elif len(values) == 4:  # W2, κz, W1, θz
                turn = max(turn, values[3])
    return move, turn


def owned_temp_files(bin_dir, program):
    """The names (lower case) of the TEMP files `program` writes, from the chain's table."""
    r = subprocess.run([os.path.join(bin_dir, "varl-chain-order"), "--files"], capture_output=True, text=True,
                       check=True)
    for line in r.stdout.split("\n"):
        t = line.split()
        if t[:2] == [program, "writes"]:
            return [f.split("\\")[-1].lower() for f in t[2:] if f.lower().startswith("\\temp\\")]
    raise ValueError("varl-chain-order lists no files %s writes" % program)


def project_folder(work, number, name):
    return os.path.join(work, "%03d-%s" % (number, re.sub(r"[^A-Za-z0-9.]+", "-", name)))


def judge_supports(case, bin_dir, work, keep, dd_files):
    number, (name, kind, what, text) = case
    folder = project_folder(work, number, name)
    make_project(folder, text, bin_dir)
    code, out = run(folder, bin_dir, "varl-in")
    verdict = None
    if code != 0:
        verdict = None if DATA_LINE.search(out) else "varl-in stopped (exit %d) without naming a data line: %s" % (
            code, out.strip().split("\n")[-1])
    else:
        code, out = run(folder, bin_dir, "varl-dd")
        if code == 0:
            move, turn = largest_displacements(folder)
            size = extent(folder)
            if not (move < size and turn < 1.0):
                verdict = "varl-dd ran (exit 0) with a displacement of %.3g m and a rotation of %.3g rad in a " \
                          "structure of %.3g m" % (move, turn, size)
        elif not MECHANISM.search(out):
            verdict = "varl-dd stopped (exit %d) without naming the node and freedom of a mechanism: %s" % (
                code, out.strip().split("\n")[-1])
        elif SOLVER_LINE.search(out):
            verdict = "varl-dd told the mechanism with the solver's English line after it: %s" % (
                out.strip().split("\n")[-1])
        else:
            left = [f for f in os.listdir(os.path.join(folder, "TEMP")) if f.lower() in dd_files]
            if left:
                verdict = "varl-dd refused the mechanism but left its outputs %s" % ", ".join(left)
    if verdict is None and not keep:
        shutil.rmtree(folder, ignore_errors=True)
    return name, what, verdict


def outline_variants():
    """(model, description, data text) of the outline points moved beside the added levels."""
    out = []
    template = read_text(os.path.join(ROOTS["bin"], "..", "example", "template.001")).split("\n")
    # Section types 1 and 2 of template.001: outer points 2..7, (3.25, 1.40) a web point, (6.00,
    # 1.62) the cantilever's tip underside; the top at 1.80. Raised by `rise`, the girder is 1.80 +
    # rise high; the web point, then the tip, is put `depth` below the top.
    def girder(rise, point, depth):
        lines = list(template)
        for k, l in enumerate(lines):
            if l.startswith(" 3.00 0.00   3.25 1.40   4.20 1.55"):
                top = 1.80 + rise
                web = "%.4f" % (1.40 + rise if point != "web" else top - depth)
                tip = "%.4f" % (1.62 + rise if point != "tip" else top - depth)
                lines[k] = " 3.00 0.00   3.25 %s   4.20 %.4f   6.00 %s   6.00 %.4f   0.00 %.4f" % (
                    web, 1.55 + rise, tip, top, top)
                inner = lines[k + 1].split()
                inner[1] = inner[3] = "%.4f" % (float(inner[1]) + rise)
                inner[5] = "%.4f" % (float(inner[5]) + rise)
                lines[k + 1] = " " + " ".join(inner)
        return "\n".join(lines)
    small = read_text(os.path.join(ROOT, "examples", "small-bridge", "DATA", "small.dat")).split("\n")
    # The slab, 0.60 m: its outline point `point` (the haunch's foot, 3.85 0.30, or the
    # cantilever's tip underside, 4.50 0.45) put `depth` below the top.
    def slab(point, depth):
        lines = list(small)
        for k, l in enumerate(lines):
            if l.startswith(" 3.75 0.00   3.85 0.30"):
                x = point.split()[0]
                lines[k] = l.replace(point, "%s %.4f" % (x, 0.60 - depth), 1)
        return "\n".join(lines)
    steps = [-0.0010, -0.0005, -0.0001, 0.0, 0.0001, 0.0005, 0.0010]
    for rise in (0.0, 1.2):
        for point, level in (("web", 0.4), ("tip", 0.1)):
            for d in steps:
                out.append(("template.001", "girder %.2f m, %s point %.4f m below the top" % (1.8 + rise, point, level + d),
                            girder(rise, point, level + d)))
    for point, level in (("4.50 0.45", 0.1), ("3.85 0.30", 0.4)):
        for d in steps:
            out.append(("small-bridge", "slab point %s moved %.4f m below the top" % (point, level + d),
                        slab(point, level + d)))
    return out


ROOTS = {}
LEVEL_CHAIN = ["varl-in", "varl-dd", "varl-liv", "varl-mod", "varl-et", "varl-cmb", "VARL-HK"]
NOT_ASKED = "当前题目没要求计算自振特性和地震响应"


def judge_levels(case, bin_dir, work, keep, _):
    number, (name, what, text) = case
    folder = project_folder(work, number, name)
    make_project(folder, text, bin_dir)
    verdict = None
    skipped = set()
    for program in LEVEL_CHAIN:
        if program == "varl-et" and "varl-mod" in skipped:
            continue
        code, out = run(folder, bin_dir, program)
        if code != 0 and program == "varl-mod" and NOT_ASKED in out:
            skipped.add(program)
            continue
        if code != 0:
            verdict = "%s stopped (exit %d): %s" % (program, code, out.strip().split("\n")[-1])
            break
    if verdict is None and not keep:
        shutil.rmtree(folder, ignore_errors=True)
    return name, what, verdict


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("sweep", choices=["supports", "levels"])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--full", action="store_true")
    ap.add_argument("--per-model", type=int, default=6)
    ap.add_argument("--seed", type=int, default=89)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--keep", action="store_true", help="keep the projects of failed variants")
    a = ap.parse_args()
    bin_dir = os.path.abspath(a.bin)
    ROOTS["bin"] = bin_dir
    work = os.path.abspath(a.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    cases = []
    if a.sweep == "supports":
        rng = random.Random(a.seed)
        for name, path in models():
            path = path or os.path.join(bin_dir, "..", "example", name)
            try:
                m = Model(name, path)
            except (ValueError, StopIteration) as e:
                print("structure_sweep: %s" % e, file=sys.stderr)
                return 2
            variants = m.broken_variants() if a.full else m.sample(a.per_model, rng)
            cases += [(name, kind, what, text) for kind, what, text in variants]
        judge, extra = judge_supports, owned_temp_files(bin_dir, "varl-dd")
    else:
        cases, judge, extra = outline_variants(), judge_levels, None
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for name, what, verdict in pool.map(lambda c: judge(c, bin_dir, work, a.keep, extra), enumerate(cases, 1)):
            if verdict:
                failures += 1
                print("FAIL %s: %s: %s" % (name, what, verdict))
    print("structure_sweep %s: %d variants, %d failed" % (a.sweep, len(cases), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
