#!/usr/bin/env python3
"""Sentences of the guides (docs/*.md) against the programs that they describe.

Each check below reads a sentence of a guide, runs the programs on a small edit of a shipped data file,
and compares what the sentence says with what happens:

- a message the guide quotes stands in the program's output as quoted: the quote is taken from the guide
  itself (so that a changed guide is tried as it now reads), each "…" matching any text of one line
  and each named placeholder (the stage S, the node N, the line n) a number;
- what the sentence says the program does (its exit code, the data lines it names, the files it writes
  or leaves alone, the rule it follows) is checked against the run and against values worked out by
  hand from the data file, or by Python's hashlib for a digest.

    docs_sentences_test.py --bin BUILD/bin [--work DIR] [--only NAME,...]
"""
import argparse
import concurrent.futures
import hashlib
import math
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "slip-sweep"))
from slip_sweep import DEFAULT_ANSWERS, decode, make_project, named_lines, read_text, run_program  # noqa: E402

T1 = "data/example/src/template.001.utf8"
FRAME = "examples/three-span-frame/DATA/frame.dat"
NUMBER = r"-?[0-9][0-9.E+-]*"
# The freedoms of a node as the programs name them (the guide lists w, u, θy, v, θx, W2, κz, W1, θz).
FREEDOM = r"(?:w|u|θy|v|θx|W2|κz|W1|θz)\([^)]*\)"


def guide(name):
    """The guide's text with its lines joined as the page shows them (a line break inside a paragraph
    or a code span reads as one space)."""
    with open(os.path.join(ROOT, "docs", name), encoding="utf-8") as f:
        return re.sub(r"[ \t]*\n[ \t]*", " ", f.read())


def source_text(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        data = f.read()
    return data.decode("utf-8") if path.endswith(".utf8") else data.decode("gbk")


def edited(text, *pairs):
    """The text with each (old, new) replaced once; old must stand in it exactly once."""
    for old, new in pairs:
        if text.count(old) != 1:
            raise AssertionError("the fixture's text %r stands %d times" % (old, text.count(old)))
        text = text.replace(old, new)
    return text


def line_of(text, needle):
    """The 1-based data line that holds `needle` (exactly one)."""
    found = [k + 1 for k, line in enumerate(text.split("\n")) if needle in line]
    if len(found) != 1:
        raise AssertionError("%r stands on lines %s" % (needle, found))
    return found[0]


def quote_pattern(quote, holes=None):
    """A regular expression of a message as the guide quotes it: "…" any text of one line, each hole
    (the guide's placeholder with its neighbours, e.g. "第S施工阶段") its own expression."""
    p = re.escape(quote)
    for hole, rx in (holes or {}).items():
        p = p.replace(re.escape(hole), rx)
    return re.compile(p.replace(re.escape("…"), ".*?"))


class Run:
    def __init__(self, code, out):
        self.code, self.out = code, out


class Checks:
    """Collects the failures of one check, each with its check's name."""

    def __init__(self):
        self.failures = []
        self.name = ""

    def expect(self, ok, what):
        if not ok:
            self.failures.append("%s: %s" % (self.name, what))
        return ok

    def in_guide(self, text, doc, what="the guide"):
        """The sentence stands in the guide (so that the check tries what the guide says now)."""
        return self.expect(text in doc, "%s no longer says %r" % (what, text))

    def quoted(self, quote, doc, run, holes=None):
        """The quote stands in the guide and, as quoted, in the run's output; the match."""
        if not self.in_guide(quote, doc):
            return None
        m = quote_pattern(quote, holes).search(run.out)
        self.expect(m is not None, "the program's output holds no %r:\n%s" % (quote, run.out[-3000:]))
        return m


class Project:
    def __init__(self, args, name, text):
        self.args = args
        self.folder = os.path.join(args.work, name)
        self.data = os.path.join(self.folder, "DATA", "bridge.dat")
        make_project(self.folder, text.encode("gbk"), args.bin)

    def run(self, program):
        code, out, err, _ = run_program(self.args.bin, self.folder, program, DEFAULT_ANSWERS, 300)
        text = decode(out) + "\n" + decode(err)
        chk = os.path.join(self.folder, "RESULT", "input.chk")
        if program == "varl-in" and os.path.exists(chk):
            text += "\n" + read_text(chk)
        return Run(code, text)

    def files(self):
        """{path: SHA-256} of every file the project holds but the lock."""
        out = {}
        for d, _, names in os.walk(self.folder):
            for n in names:
                if n == ".varl.lock":
                    continue
                p = os.path.join(d, n)
                with open(p, "rb") as f:
                    out[os.path.relpath(p, self.folder)] = hashlib.sha256(f.read()).hexdigest()
        return out


# ---- data-file.md, chapter 3.6: the rigid-frame joint's placement ---------------------------------

def frame_joint(args, c):
    """b, c and d spread along the deck (the frame example: b, c, d at Z 19, 20, 21 m) are as the joint
    needs them; b and d at one Z, varl-in warns at the joint's line and goes on."""
    doc = guide("data-file.md")
    c.in_guide("That needs b, c and d spread along the deck at the pier head's level, b and d on either side "
               "of c", doc)
    c.in_guide("varl-in warns at the joint's line, with the lines of the nodes' Z, where b and d lie closer along "
               "the deck than a quarter of the depth of the section at a", doc)
    quote = " ???警告: 3.6 第k个刚构结点(数据文件第n行)的节点b=…(Z=…)与d=…(Z=…)沿桥向相距…m, 小于结点…处截面高度…m的1/4…"
    holes = {"第k个": r"第(\d+)个", "第n行": r"第(\d+)行"}
    shipped = source_text(FRAME)
    joint_line = line_of(shipped, "3  12 8  13 0.5")  # the one joint: a = 3, b = 12, c = 8, d = 13
    for what, text, warned in [
        ("as shipped (d at Z 21 m)", shipped, False),
        ("d at b's Z of 19 m", edited(shipped, ("\n13  21.0", "\n13  19.0")), True),
    ]:
        c.name = "3.6 joint placement, " + what
        run = Project(args, "joint", text).run("varl-in")
        c.expect(run.code == 0, "varl-in ended with %s, not 0:\n%s" % (run.code, run.out[-2000:]))
        if warned:
            m = c.quoted(quote, doc, run, holes)
            if m:
                c.expect(m.group(1) == "1" and m.group(2) == str(joint_line),
                         "the warning names joint %s at line %s, not joint 1 at line %d" %
                         (m.group(1), m.group(2), joint_line))
        else:
            c.expect(not quote_pattern(quote, holes).search(run.out), "a joint spread along the deck is warned")


# ---- data-file.md: what input.chk holds --------------------------------------------------------

def input_chk(args, c):
    """input.chk echoes every chapter (the 3.6 joint rows among them) and names, for an integer out of
    its table's range, the value's own data line; chapter 11 warns about C1 and C2 outside the bounds the
    guide gives (0.3 ... 3.4 and 0.1 ... 0.7) and about nothing inside them."""
    doc = guide("data-file.md")
    c.in_guide("Every value is echoed into RESULT/input.chk under its chapter's heading", doc)
    c.in_guide("Both send the engineer to input.chk, whose message names the data line of the value it is about", doc)
    c.in_guide("warns about C1 outside 0.3 … 3.4 or C2 outside 0.1 … 0.7", doc)

    c.name = "input.chk: an integer out of its table's range"
    t1 = source_text(T1)
    text = edited(t1, ("\n 22   22  23\n", "\n 22   22  99\n"))
    line = line_of(text, " 22   22  99")
    run = Project(args, "range", text).run("varl-in")
    c.expect(run.code == 1, "varl-in ended with %s, not 1" % run.code)
    chk = os.path.join(args.work, "range", "RESULT", "input.chk")
    report = read_text(chk) if os.path.exists(chk) else ""
    told = [l for l in report.split("\n") if "该值超限" in l]
    if c.expect(len(told) == 1, "input.chk holds %d range messages:\n%s" % (len(told), report[-2000:])):
        c.expect("值为99" in told[0] and line in named_lines(told[0]),
                 "input.chk's message names not the value 99 at line %d: %s" % (line, told[0]))

    c.name = "input.chk: the 3.6 joint rows"
    run = Project(args, "joints", source_text(FRAME)).run("varl-in")
    report = read_text(os.path.join(args.work, "joints", "RESULT", "input.chk"))
    # The one joint: a = 3, b = 12, c = 8, d = 13, r = 0.5.
    c.expect(re.search(r"^ +1 +3 +12 +8 +13 +0\.500 *$", report, re.M) is not None,
             "input.chk does not echo the joint's row 1 3 12 8 13 0.5:\n%s" %
             report[report.find("3.6"):report.find("3.6") + 400])

    shipped = " 2   1.3   0.30   8\n"
    for c1, c2, warned in [("0.3", "0.10", set()), ("3.4", "0.70", set()), ("0.2", "0.30", {"C1"}),
                           ("0", "0.30", {"C1"}), ("3.5", "0.30", {"C1"}), ("1.3", "0.05", {"C2"}),
                           ("1.3", "0", {"C2"}), ("1.3", "0.75", {"C2"})]:
        c.name = "11.2 C1 %s C2 %s" % (c1, c2)
        text = edited(t1, (shipped, " 2   %s   %s   8\n" % (c1, c2)))
        run = Project(args, "seismic", text).run("varl-in")
        c.expect(run.code == 0, "varl-in ended with %s, not 0" % run.code)
        told = {k for k, word in (("C1", "重要性系数 C1="), ("C2", "综合影响系数 C2=")) if word in run.out}
        c.expect(told == warned, "varl-in warns about %s, not %s" % (sorted(told) or "nothing", sorted(warned) or "nothing"))


# ---- data-file.md, chapter 6.1: twin bearings --------------------------------------------------

def twin_bearings(args, c):
    """Two supports on one node act at one point, the ex of the last of them with an ex other than 0,
    their springs added; varl-in warns at their 6.2 lines, saying so. template.001 with a third support
    (type 3) at node 22 beside support 2 (type 2): the counts NSUPP and NSUPT 3."""
    doc = guide("data-file.md")
    c.in_guide("twin bearings that resist torsion are entered as one support whose type holds the torsion θz: "
               "K99 = 2·K44·e² for two bearings at ±e from the axis", doc)
    c.in_guide("two supports on one node act at one point, the `ex` of the last of them with an `ex` other "
               "than 0, with their springs added, and varl-in warns about them at their 6.2 lines, saying so", doc)
    t1 = source_text(T1)
    base = edited(t1, ("  22    23    2     2     2     1 ", "  22    23    3     3     2     1 "),
                  (" 2    22   1   100   2\nover", " 2    22   1   100   2\n 3    22   1   100   3\nover"))
    type2 = " 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\n"
    # (ex of type 2, ex of type 3, the support whose ex both take: the last with an ex other than 0)
    for ex2, ex3, taken in [("2.0", "-2.0", (3, -2.0)), ("2.0", "0.0", (2, 2.0)), ("0.0", "-2.0", (3, -2.0)),
                            ("0.0", "0.0", None)]:
        c.name = "6.1 twin bearings at ex %s and %s" % (ex2, ex3)
        text = edited(base, (type2, type2[:-4] + ex2 + "\n" + type2.replace(" 2 ", " 3 ", 1)[:-4] + ex3 + "\n"))
        lines = {line_of(text, " 2    22   1   100   2"), line_of(text, " 3    22   1   100   3")}
        run = Project(args, "twin", text).run("varl-in")
        c.expect(run.code == 0, "varl-in ended with %s, not 0:\n%s" % (run.code, run.out[-2000:]))
        told = [l for l in run.out.split("\n") if "警告" in l and "节点22上" in l]
        if not c.expect(len(told) >= 1, "no warning of the two supports at node 22:\n%s" % run.out[-3000:]):
            continue
        w = told[0]
        c.expect(lines <= named_lines(w), "the warning names lines %s, not the 6.2 lines %s: %s" %
                 (sorted(named_lines(w)), sorted(lines), w))
        c.expect("两者的刚度叠加于同一节点" in w, "the warning does not say the springs add: " + w)
        if taken:
            m = re.search(r"作用于同一点\(偏心取第(\d+)个支座的ex=(%s)m" % NUMBER, w)
            c.expect(m is not None and (int(m.group(1)), float(m.group(2))) == taken,
                     "the warning does not say that both act at support %d's ex of %g m: %s" % (taken + (w,)))
            c.expect("K99=2*K44*e*e" in w, "the warning does not give the torsion spring of twin bearings: " + w)
        else:
            c.expect("作用于同一点" not in w, "two supports without offsets are said to lose a couple: " + w)


def midspan_torque(folder, element):
    """Mz at end I of `element` in dead001.out's dead-load table of element forces, whose rows are
    "e I N Qx My Qy Mx" and "B1 Md B2 Mz"."""
    lines = read_text(os.path.join(folder, "RESULT", "dead001.out")).split("\n")
    start = next(k for k, l in enumerate(lines) if "单元内力---由恒载引起" in l)
    for k in range(start, len(lines) - 1):
        t = lines[k].split()
        if len(t) == 7 and t[0] == str(element) and t[1] == "I":
            return float(lines[k + 1].split()[3])
    return None


def support_reaction(folder, node):
    """Ry of the first support at `node` in dead001.out's table of support reactions, whose rows are
    "support node Rx Ry Rz Rmx Rmy Rmz EXo"."""
    lines = read_text(os.path.join(folder, "RESULT", "dead001.out")).split("\n")
    start = next(k for k, l in enumerate(lines) if "支座反力---由恒载引起" in l)
    for l in lines[start:]:
        t = l.split()
        if len(t) == 9 and t[1] == str(node):
            return float(t[3])
    return None


def twin_bearings_torsion(args, c):
    """What the two entries do in the static analysis. template.001 in stage 1 carries its own weight
    alone, symmetric about the girder's axis, on its fixed bearing at node 2 (which holds the torsion θz)
    and at node 22 (type 2), without a torsion spring at node 22:
    - two supports at node 22 at ex +2 and -2 m, twin bearings entered as offset supports, act at one
      point, the last's ex of -2 m: the span carries the torque of one support at node 22 at ex -2 m, all
      along to node 2 (the couple twin bearings at ±2 m would make is not there);
    - at ex +2 and 0 they act at +2 m: the torque of one support at +2 m, the same with the other sign;
    - one support whose type holds K99 = 2·K44·e² = 8.0E12 (two bearings of 1.0E12 at ±2 m), as the
      page says to enter them: the span carries no torque (below 0.1 % of the offset ones')."""
    doc = guide("data-file.md")
    c.name = "6.1 twin bearings, the static analysis"
    c.in_guide("two supports on one node act at one point, the `ex` of the last of them with an `ex` other "
               "than 0, with their springs added", doc)
    t1 = source_text(T1)
    type2 = " 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\n"
    free = " 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 0.0    "  # no torsion spring; ex follows
    two = edited(t1, ("  22    23    2     2     2     1 ", "  22    23    3     3     2     1 "),
                 (" 2    22   1   100   2\nover", " 2    22   1   100   2\n 3    22   1   100   3\nover"))
    cases = {
        "two at +2 and -2": edited(two, (type2, free + "2.0\n" + free.replace(" 2 ", " 3 ", 1) + "-2.0\n")),
        "two at +2 and 0": edited(two, (type2, free + "2.0\n" + free.replace(" 2 ", " 3 ", 1) + "0.0\n")),
        "one at -2": edited(t1, (type2, free + "-2.0\n")),
        "one at +2": edited(t1, (type2, free + "2.0\n")),
        "one with K99 8.0E12": edited(t1, (type2, type2.replace("1.0E12 0.0\n", "8.0E12 0.0\n"))),
    }
    torque, reaction = {}, {}
    for what, text in cases.items():
        c.name = "6.1 twin bearings, the static analysis, " + what
        p = Project(args, "twin-static", text)
        for program in ("varl-in", "varl-dd"):
            run = p.run(program)
            if not c.expect(run.code == 0, "%s ended with %s:\n%s" % (program, run.code, run.out[-2000:])):
                break
        else:
            torque[what] = midspan_torque(p.folder, 12)
            reaction[what] = support_reaction(p.folder, 22)
    c.name = "6.1 twin bearings, the static analysis"
    if not c.expect(len(torque) == len(cases) and None not in torque.values(), "torques %s" % torque):
        return
    scale = abs(torque["one at -2"])
    c.expect(scale > 1000.0, "one support 2 m off the axis passes no torque: %s" % torque)
    for two_of, one_of in [("two at +2 and -2", "one at -2"), ("two at +2 and 0", "one at +2")]:
        c.expect(abs(torque[two_of] - torque[one_of]) <= 1e-4 * scale,
                 "%s: %g kN m, %s: %g kN m" % (two_of, torque[two_of], one_of, torque[one_of]))
    c.expect(abs(torque["one at +2"] + torque["one at -2"]) <= 1e-4 * scale, "the sides are not mirror images: %s" % torque)
    c.expect(abs(torque["one with K99 8.0E12"]) <= 1e-3 * scale, "the torsion spring leaves a torque: %s" % torque)
    # Statics of the span from node 22 to midspan: no load on it twists it, so its torque is the
    # bearing's vertical reaction times its offset, 2 m (the member at node 22 slopes: the offset is
    # a length across it all the same).
    for what in ("one at -2", "one at +2"):
        c.expect(abs(abs(torque[what]) - 2.0 * reaction[what]) <= 1e-3 * scale,
                 "%s: torque %g kN m, reaction %g kN at 2 m" % (what, torque[what], reaction[what]))


# ---- data-file.md, chapter 10.2: STOP after the uniform temperature values ---------------------------

def stop_listing(args, c):
    """A line STOP right after sT1 sT2 (template.001's line " 20.0   -20.0"), from column 1 or indented,
    ends varl-in with exit code 0 after listing the node lines of every section type, no model file
    written; after 10.1's values it is no number and varl-in stops."""
    doc = guide("data-file.md")
    c.in_guide("A line `STOP` (from column 1 or indented, as every data line of the templates is) right after "
               "the uniform values `sT1 sT2` ends the run (exit code 0, no model files written) after listing the "
               "node lines of every section type (`BX` width, `HY` depth)", doc)
    c.in_guide("Anywhere else (right after 10.1, say) `STOP` is not a number and stops varl-in.", doc)
    t1 = source_text(T1)
    after_uniform = " 20.0   -20.0\n"
    after_101 = " 2   0   0   1\n"
    for what, line, after, code in [
        ("STOP from column 1", "STOP", after_uniform, 0),
        ("STOP indented by a space", " STOP", after_uniform, 0),
        ("STOP indented by a tab", "\tSTOP", after_uniform, 0),
        ("STOP right after 10.1", " STOP", after_101, 1),
    ]:
        c.name = "10.2 " + what
        p = Project(args, "stop", edited(t1, (after, after + line + "\n")))
        run = p.run("varl-in")
        c.expect(run.code == code, "varl-in ended with %s, not %d:\n%s" % (run.code, code, run.out[-2000:]))
        if code == 0:
            for isect in (1, 2):  # template.001's two section types (NSECT 2)
                c.expect(re.search(r"ISECT\s+%d\s+BX\s+HY" % isect, run.out) is not None,
                         "no listing of section type %d's node lines (BX, HY):\n%s" % (isect, run.out[-2000:]))
            written = sorted(os.listdir(os.path.join(p.folder, "TEMP")))
            c.expect("1-2.001" not in written, "the model file 1-2.001 was written: %s" % written)


# ---- user-guide.md: the stale input check ---------------------------------------------------------

def stale_check(args, c):
    """varl-in records the data file's size and SHA-256 digest in .varl.checked; a later program refuses,
    with exit code 1 and changing nothing, a data file whose bytes differ, one that is missing, or a
    damaged record; a file saved again unchanged passes; a project without the record is judged by the
    chain alone."""
    doc = guide("user-guide.md")
    quote = ("数据文件\"…\"在上次数据读入与检查之后已被改动(或已换为另一文件), 检查及其后各步的结果已过时, 不能再用; "
             "请重新运行\"数据读入与检查\"(varl-in)")
    c.name = "stale check, the record"
    c.in_guide("VARL-CHECKED-DATA 1 bytes <the data file's size> sha256 <the SHA-256 digest of its bytes, 64 "
               "lower-case hex digits>", doc)
    c.in_guide("The rule goes by content, not by time: a file saved again unchanged (only its time new) passes.",
               doc)
    row = "| 数据文件\"…\"在上次数据读入与检查之后已被改动…; 请重新运行\"数据读入与检查\"(varl-in) (or …不存在或无法读出…, …记录已损坏…) |"
    c.in_guide(row, doc, "the troubleshooting table")
    t1 = source_text(T1)
    p = Project(args, "stale", t1)
    run = p.run("varl-in")
    if not c.expect(run.code == 0, "varl-in ended with %s:\n%s" % (run.code, run.out[-2000:])):
        return
    with open(p.data, "rb") as f:
        data = f.read()
    record_path = os.path.join(p.folder, ".varl.checked")
    with open(record_path, "rb") as f:
        record = f.read()
    want = "VARL-CHECKED-DATA 1\nbytes %d\nsha256 %s\n" % (len(data), hashlib.sha256(data).hexdigest())
    c.expect(record.decode("ascii", "replace") == want, "the record is %r, not %r" % (record, want))

    def refused(what, words):
        c.name = "stale check, " + what
        before = p.files()
        r = p.run("varl-dd")
        c.expect(r.code == 1, "varl-dd ended with %s, not 1:\n%s" % (r.code, r.out[-2000:]))
        for w in words:
            c.expect(w in r.out, "varl-dd does not say %r:\n%s" % (w, r.out[-2000:]))
        after = p.files()
        changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
        c.expect(not changed, "the refusal changed %s" % changed)
        return r

    # Edited and saved: a comment line added.
    with open(p.data, "ab") as f:
        f.write("; 改动\n".encode("gbk"))
    c.name = "stale check, an edited file"
    r = refused("an edited file", [])
    c.quoted(quote, doc, r)
    c.quoted("数据文件\"…\"在上次数据读入与检查之后已被改动…; 请重新运行\"数据读入与检查\"(varl-in)", doc, r)
    # Another file chosen in path.pth: the bytes of another data file.
    other = os.path.join(p.folder, "DATA", "other.dat")
    with open(other, "wb") as f:
        f.write(source_text(FRAME).encode("gbk"))
    with open(os.path.join(p.folder, "path.pth"), "rb") as f:
        pth = f.read()
    with open(os.path.join(p.folder, "path.pth"), "wb") as f:
        f.write(pth.replace(b"bridge.dat", b"other.dat"))
    c.name = "stale check, another file chosen"
    c.quoted(quote, doc, refused("another file chosen", []))
    with open(os.path.join(p.folder, "path.pth"), "wb") as f:
        f.write(pth)
    # Missing.
    os.remove(p.data)
    refused("a missing file", ["不存在或无法读出"])
    # The record damaged, the file as checked.
    with open(p.data, "wb") as f:
        f.write(data)
    with open(record_path, "wb") as f:
        f.write(b"VARL-CHECKED-DATA 1\nbytes 12\n")
    refused("a damaged record", ["记录已损坏"])
    # Saved again unchanged, only its time new: passes.
    with open(record_path, "wb") as f:
        f.write(record)
    st = os.stat(p.data)
    os.utime(p.data, (st.st_atime + 3600, st.st_mtime + 3600))
    c.name = "stale check, saved again unchanged"
    r = p.run("varl-dd")
    c.expect(r.code == 0, "varl-dd ended with %s, not 0:\n%s" % (r.code, r.out[-2000:]))
    # Without the record after a completed check of a state that records: refused as damaged.
    c.in_guide("once such a check has completed, its record is always there, and a program that finds it gone "
               "refuses as for a damaged record", doc)
    os.remove(record_path)
    with open(p.data, "ab") as f:
        f.write("; 改动\n".encode("gbk"))
    refused("no record after a completed check", ["记录已损坏", ".varl.checked不存在"])
    # Without the record, the state from before it: the chain's state alone.
    c.in_guide("A project without the record whose state comes from before it (`VARL-CHAIN-STATE 1`, or "
               "hand-made files) is judged by the chain's state alone.", doc)
    state_path = os.path.join(p.folder, ".varl.chain")
    with open(state_path, "rb") as f:
        state = f.read()
    with open(state_path, "wb") as f:
        f.write(state.replace(b"VARL-CHAIN-STATE 2\n", b"VARL-CHAIN-STATE 1\n", 1))
    c.name = "stale check, no record, a state from before it"
    r = p.run("varl-liv")
    c.expect(r.code == 0, "varl-liv ended with %s, not 0:\n%s" % (r.code, r.out[-2000:]))


# ---- user-guide.md, troubleshooting: the mechanism and the extent stops ------------------------------

def mechanism_stops(args, c):
    """varl-dd's stops on a structure that is, or barely is not, a mechanism, as the troubleshooting table
    quotes them. template.001: a simple span of 30 m (nodes at Z 0 to 30 m, all at Y 0), its fixed
    bearing type 1 at node 2, its movable bearing type 2 at node 22."""
    doc = guide("user-guide.md")
    t1 = source_text(T1)
    type1 = " 1  1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\n"
    type2 = " 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\n"
    mechanism = ("错误！第S施工阶段的结构是机构(几何可变): 在节点N的自由度θy(绕竖轴转角)处刚度矩阵主元过小(主元…, "
                 "该方程组装时的对角元…), 该阶段缺少支座或连接; 可能的原因: …; 请检查该阶段的支座(6.2)、支座刚度(6.1)、"
                 "单元安装时间(3.5)和主从节点(4.4)")
    extent = "错误！第S施工阶段第K工况的结构是机构或接近机构(几何可变): 节点N的自由度v(竖向位移)为…m, 超过结构自身的全长…m"
    extent_end = ", 该阶段的支座或连接几乎没有刚度; 可能的原因: …; 请检查…"
    holes = {"第S施工阶段": r"第(\d+)施工阶段", "节点N": r"节点(\d+)", "θy(绕竖轴转角)": FREEDOM,
             "第K工况": r"第\d+工况", "v(竖向位移)为…m": r"v\(竖向位移\)为(%s)m" % NUMBER,
             "全长…m": r"全长(%s)m" % NUMBER}
    cases = [
        # Neither bearing holds the span across (K22 = 0): it slides sideways, a mechanism in u.
        ("no bearing holds the span across",
         edited(t1, (type1, type1.replace(" 1.0E12 1.0E12 0.0", " 1.0E12 0.0    0.0", 1)),
                (type2, type2.replace("0.0    1.0E12 0.0", "0.0    0.0    0.0", 1))),
         [mechanism], [], None),
        # A movable bearing of K44 1.0E-3 kN/m: the pivot of the span's turn about the fixed bearing falls
        # below 1.0E-8 of its diagonal, a mechanism.
        ("a movable bearing of K44 1.0E-3",
         edited(t1, (type2, type2.replace("1.0E12 0.0 0.0", "1.0E-3 0.0 0.0", 1))),
         [mechanism], ["template.001's movable bearing with a `K44` of 20 kN/m in place of 1.0E12; at 1.0E-3 its "
                       "pivot falls below 1.0E-8 of its diagonal and the mechanism stop above comes first"], None),
        # The movable bearing's vertical spring 20 kN/m: the span turns about the fixed bearing and node 22
        # settles by half the span's own weight (some 2,500 kN) over 20 kN/m, more than 100 m, beyond the
        # span's extent of 30 m (the larger of its nodes' Z span, 0 to 30 m, and Y span, all at Y 0).
        ("a movable bearing of K44 20 kN/m",
         edited(t1, (type2, type2.replace("1.0E12 0.0 0.0", "20.0 0.0 0.0", 1))),
         [extent, extent_end], [], 30.0),
    ]
    for what, text, quotes, sentences, extent_m in cases:
        c.name = "varl-dd stop, " + what
        for sentence in sentences:
            c.in_guide(sentence, doc)
        p = Project(args, "mechanism", text)
        first = p.run("varl-in")
        if not c.expect(first.code == 0, "varl-in ended with %s:\n%s" % (first.code, first.out[-2000:])):
            continue
        run = p.run("varl-dd")
        c.expect(run.code == 1, "varl-dd ended with %s, not 1:\n%s" % (run.code, run.out[-2000:]))
        c.expect("Main element" not in run.out, "an English solver line follows the stop:\n" + run.out[-2000:])
        for q in quotes:
            m = c.quoted(q, doc, run, holes)
            if m and extent_m is not None and q == extent:
                moved, whole = float(m.group(3)), float(m.group(4))
                c.expect(abs(whole - extent_m) < 1e-3, "the extent named is %g m, not %g m" % (whole, extent_m))
                c.expect(abs(moved) > extent_m, "the motion named, %g m, is within the extent" % moved)


# ---- data-file.md: the slip sweep's classes ------------------------------------------------------

def slip_classes(args, c):
    """The slip sweep judges a slip told, harmless, moved or stopped as the page defines them. One slip of
    template.001 for each, its class known from the page's own sentences and the bridge's statics:
    - E of the concrete times 1000 (line 22): the range table warns above 3E5 MPa, naming the line: told;
    - the fixed bearing's K11 times 10 (line 106): "values above 1.0E12 are taken as 1.0E12", so nothing
      changes: harmless;
    - the deck finish q2 over 10 (line 168, 63.4 to 6.34 kN/m): within the range table's 0 … 400 and no
      quantity refused, a quarter of the dead load gone: moved;
    - the movable bearing removed in stage 2 (line 111, IRMV 100 to 2): a span on one bearing is a
      mechanism from stage 2 on, which varl-dd names by stage, node and freedom and, through varl-in's
      index of the data lines, by the lines of the supports it finds as its cause: told, by varl-dd;
    - a straight element's radius 1.0E20 typed ten times as large (line 43): "a radius beyond the straight
      marker 1.0E20 is taken as the marker", so nothing changes: harmless.
    No slip of the shipped files stops without its line any more (the page: "went from 605 stops without
    the line to none"), so the stopped class is checked on the page alone.
    With `--programs varl-in` the sweep runs the input check alone."""
    doc = guide("data-file.md")
    for sentence in [
        "- **told**: a program warned about it or refused it naming the slipped line;",
        "- **harmless**: every program ran to its end and no governing result moved by more than 2 %;",
        "- **moved**: the chain ran through without naming the line and a governing result moved by more than 2 %",
        "- **stopped**: a program stopped without naming the line.",
        "the later programs' stops on a structure the slip made impossible (a mechanism, named by its stage, "
        "node and freedom)",
        "`--programs` runs a part of the chain, in its order (`--programs varl-in` sweeps the input check alone)",
        "A radius beyond the straight marker 1.0E20 is taken as the marker.",
        "The full sweep of the whole chain (30,707 slips) went from 605 stops without the line to none.",
    ]:
        c.name = "slip sweep, the page"
        c.in_guide(sentence, doc)
    import slip_sweep
    name, data, answers = [f for f in slip_sweep.data_files() if f[0] == "template.001"][0]
    wanted = {(22, 1, "x1000"): ("told", "varl-in"), (106, 2, "x10"): ("harmless", ""),
              (168, 2, "/10"): ("moved", ""), (111, 4, "right"): ("told", "varl-dd"),
              (43, 2, "x10"): ("harmless", "")}
    slips = [sl for sl in slip_sweep.all_slips([(name, data, answers)]) if (sl.line, sl.column, sl.slip) in wanted]
    c.name = "slip sweep"
    c.expect(len(slips) == len(wanted), "the sweep makes %d of the %d slips" % (len(slips), len(wanted)))
    for programs in (slip_sweep.CHAIN, ["varl-in"]):
        sweep = argparse.Namespace(bin=args.bin, work=os.path.join(args.work, "sweep"), programs=programs,
                                   timeout=300)
        os.makedirs(sweep.work, exist_ok=True)
        base = slip_sweep.make_base(sweep, name, data, answers)
        c.name = "slip sweep over %s" % ",".join(programs)
        c.expect(base.programs[0] == "varl-in" and set(base.programs) <= set(programs),
                 "the sweep runs %s" % base.programs)
        for sl in slips:
            verdict, program = wanted[(sl.line, sl.column, sl.slip)]
            if programs == ["varl-in"] and (verdict, program) != ("told", "varl-in"):
                verdict, program = "harmless", ""  # no later program runs, no result to move
            row = slip_sweep.judge(sweep, base, sl, 0)
            what = "line %d %s %s -> %s" % (sl.line, sl.slip, sl.token, sl.new)
            c.expect((row["verdict"], row["program"]) == (verdict, program),
                     "%s judged %s by %s, not %s by %s (%s)" % (what, row["verdict"], row["program"], verdict,
                                                                program or "none", row["detail"]))
            if row["verdict"] == "told":
                c.expect(sl.line in named_lines(row["detail"]), "%s: the message names no line %d" % (what, sl.line))
            if row["verdict"] == "moved":
                c.expect(float(row["move"].rstrip("%")) > 2.0, "%s moved by %s" % (what, row["move"]))
            if row["verdict"] == "told" and program == "varl-dd":
                m = re.search(r"第(\d+)施工阶段的结构是机构\(几何可变\): 在节点(\d+)的自由度" + FREEDOM, row["detail"])
                c.expect(m is not None and m.group(1) == "2", "%s: the stop names no mechanism of stage 2: %s" %
                         (what, row["detail"]))
            if row["verdict"] == "stopped":
                c.expect("element plan radii" in row["detail"], "%s: the stop is not ModelFile's radius: %s" %
                         (what, row["detail"]))


# ---- small girders and frames written here --------------------------------------------------------

# A one-cell box 12 m wide and 1.8 m deep (the templates' standard section): the right half of its
# outline and of its cell, then ex1.
BOX = (" 3.00 0.00   3.25 1.40   4.20 1.55   6.00 1.62   6.00 1.80   0.00 1.80\n"
       " 0.00 1.55   2.30 1.55   2.79 1.35   2.63 0.45   2.33 0.25   0.00 0.25\n 0.0")
CONCRETE = " 34500 0.2 1.0E-5 26.0 22.4 1.83 50"
# Support types (6.1): every freedom held; a bearing held along the bridge; a roller; the turn in the
# vertical plane (θx) alone held.
FIXED = " 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 0.0"
HELD = " 1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0"
ROLLER = " 0.0 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0"
TURN = " 0.0 0.0 0.0 0.0 1.0E12 0.0 0.0 0.0 0.0 0.0"
# A stiff arm's material: E 1000 times the concrete's, weightless, no strengths.
STIFF = " 34500000 0.2 1.0E-5 0.0 0.0 0.0 50"


def girder_data(spans, per_span, types, supports, stages, creep=True, radius="1.0E20", nodes=(), members=(),
                joints=(), materials=(CONCRETE,), girder=(1, BOX), solid=None, uniform=None, gradient=None):
    """A data file of a deck of `spans` (m), `per_span` members each (or a list, span by span), at Y 0 (the
    deck top), curved in plan at `radius` (straight by default), every member of the `girder` type (NCELL
    and its outline's lines: the box), installed on day 1, plus further `nodes` {n: (Z, Y)}, `members`
    [(i, j, material[, section type])] and rigid-frame `joints` ["a b c d r"] (a `solid` pier type "B H",
    type 2, when given); `types` {type: 6.1 values}, `supports` [(node, IASM, IRMV, type)], `stages`
    [(start, end)] in days; no tendons, no deck finish, no temperature but a `uniform` change (°C) and the
    2004 code's `gradient` "T1 T2" when given. Creep by the CEB-FIP rule (RH 0.75, loading age 7 days), no
    shrinkage."""
    counts = per_span if isinstance(per_span, (list, tuple)) else [per_span] * len(spans)
    deck = sum(counts)
    z = [0.0]
    for length, m in zip(spans, counts):
        z += [z[-1] + length * (k + 1) / m for k in range(m)]
    nodes = dict(nodes)
    npoin = deck + 1 + len(nodes)
    nelem = deck + len(members)
    rows = [(k + 1, k + 1, k + 2, 1, 1) for k in range(deck)]
    rows += [(deck + k + 1,) + tuple(m) + (1,) * (4 - len(m)) for k, m in enumerate(members)]
    t = ["NEW VERSION", "16",
         " %d %d %d %d %d %d %d 1 1 0 %d 1 0 0" % (nelem, npoin, len(supports), len(types), 1 + bool(solid),
                                                   len(materials), deck + 1, len(stages)),
         " 0 2"]
    t += list(materials)
    t += [" %d %d %d" % r[:3] for r in rows] + ["over"]
    t += [" %d %d %d" % (r[0], r[4], r[4]) for r in rows] + ["over"]
    t += [" %d %d" % (r[0], r[3]) for r in rows] + ["over"]
    t += [" %d %s" % (r[0], radius if r[0] <= deck else "1.0E20") for r in rows] + ["over"]
    t += [" %d 1.0" % r[0] for r in rows] + ["over"]
    t += [" %d" % len(joints)] + [" " + j for j in joints]
    t += [" %d %.6f" % (k + 1, zk) for k, zk in enumerate(z)]
    t += [" %d %.6f" % (n, zy[0]) for n, zy in sorted(nodes.items())] + ["over"]
    t += [" %d 0.0" % (k + 1) for k in range(deck + 1)]
    t += [" %d %.6f" % (n, zy[1]) for n, zy in sorted(nodes.items())] + ["over"]
    t += [" %d %d" % (k + 1, k + 1) for k in range(deck + 1)] + ["over"]
    t += [" 1 %d" % (counts[0] // 2 + 1), "over"]
    t += [" 1 1 0 %.1f" % spans[0], " 1 1 0", "over"]
    t += [" 1 %d %d" % (bool(solid), girder[0]), girder[1]] + ([" " + solid] if solid else [])
    t += [" %d %s" % (k, v) for k, v in sorted(types.items())] + ["over"]
    t += [" %d %d %d %d %d" % (k + 1, n, a, r, ty) for k, (n, a, r, ty) in enumerate(supports)] + ["over"]
    t += [" 5 0" if creep else " 0 0", " 0.8 0.4 0.75 7.0", " 0.5", " 0 0"]
    t += [" 5.0 0.0 0.0", " 1", " %d" % len(stages)]
    for k, (start, end) in enumerate(stages):
        t += [" %d %.1f %.1f 0" % (k + 1, start, end), " 0"]
    ends = [1 + sum(counts[:k]) for k in range(len(spans) + 1)]
    if gradient:
        t += [" 2 0 0 0", " %.1f 0.0" % (uniform or 20.0), " " + gradient]
    else:
        t += [" 1 0 0 0", " %.1f 0.0" % uniform] if uniform else [" 0 0 0 0"]
    t += [" 1", " 15 1", " 1.0 0.0 0.0 0.0 0.0", " 1.205",
          " %d 2" % len(ends), " " + " ".join(str(n) for n in ends)]
    t += [" 1", " %d" % len(stages), " " + " ".join(str(s + 1) for s in range(len(stages))), " 0",
          " 4.524E-4 280.0", " 0.45 1.35" if girder[1] == BOX else " 0.2 0.8"] + ([" 0 0"] if solid else []) + [""]
    return "\n".join(t)


def joint_frame(spread, r=0.0, exact=False, pier_material=1, **more):
    """A girder of 30 + 40 + 30 m in 2 m members on rollers at both ends, framed at Z 30 and 70 m (nodes 16
    and 36) into two piers fixed 12 m below the deck top, every member of the box: the pier heads
    b -> c -> d (elements 51, 52 and 54, 55) 2.6 m below the deck top at Z −spread, 0, +spread of the joint,
    the piers (53, 56) from c; the first joint's `r` as given. `exact`: no 3.6 joints, but a member of
    material 2 (E 1000 times the girder's, weightless) from a down to c; `pier_material` that of the pier
    heads and piers. The further arguments go to girder_data."""
    nodes, members, joints = {}, [], []
    for a, first in ((16, 52), (36, 56)):
        z = 2.0 * (a - 1)
        b, c, d, foot = first, first + 1, first + 2, first + 3
        nodes.update({b: (z - spread, 2.6), c: (z, 2.6), d: (z + spread, 2.6), foot: (z, 12.0)})
        members += [(b, c, pier_material), (c, d, pier_material), (c, foot, pier_material)]
        joints.append("%d %d %d %d %.1f" % (a, b, c, d, r if a == 16 else 0.0))
    if exact:
        members += [(16, 53, 2), (36, 57, 2)]
    more.setdefault("materials", (CONCRETE, STIFF) if exact else (CONCRETE,))
    return girder_data([30.0, 40.0, 30.0], [15, 20, 15], {1: ROLLER, 2: FIXED},
                       [(1, 1, 100, 1), (51, 1, 100, 1), (55, 1, 100, 2), (59, 1, 100, 2)], [(0.0, 10.0)],
                       creep=False, nodes=nodes, members=members, joints=[] if exact else joints, **more)


def element_forces(folder, stage):
    """{element: {"I": [...], "J": [...]}} of the dead-load table of element forces of the stage report,
    each end's N Qx My Qy Mx B1 Md B2 Mz."""
    lines = read_text(os.path.join(folder, "RESULT", "dead%03d.out" % stage)).split("\n")
    start = next(k for k, l in enumerate(lines) if "单元内力---由恒载引起" in l)
    out, e = {}, None
    for k in range(start, len(lines) - 1):
        t = lines[k].split()
        if len(t) == 7 and t[1] == "I" and t[0].isdigit():
            e = int(t[0])
            if e in out:
                break
            out[e] = {"I": [float(v) for v in t[2:] + lines[k + 1].split()]}
        elif len(t) == 6 and t[0] == "J" and e is not None:
            out[e]["J"] = [float(v) for v in t[1:] + lines[k + 1].split()]
    return out


def run_models(args, c, models, stages=(1,)):
    """Each model {name: data text} through varl-in and varl-dd in a folder of its own, three at a time:
    {name: {stage: element forces}} of the models that ran."""
    def one(item):
        name, text = item
        p = Project(args, name, text)
        for program in ("varl-in", "varl-dd"):
            run = p.run(program)
            if run.code != 0:
                return name, "%s ended with %s:\n%s" % (program, run.code, run.out[-1500:])
        return name, {s: element_forces(p.folder, s) for s in stages}
    out = {}
    with concurrent.futures.ThreadPoolExecutor(3) as pool:
        for name, got in pool.map(one, models.items()):
            if c.expect(not isinstance(got, str), "%s: %s" % (name, got)):
                out[name] = got
    return out


# ---- data-file.md, chapter 3.6, and engineering.md: the joint is semi-rigid ------------------------

def pier_top_moments_by_frame(spread, exact):
    """The moments at the pier tops (at c) of joint_frame under its own weight, by an independent space frame
    in numpy (analysis/static/tests/space_frame.py): Euler-Bernoulli members of the box's A and Ix from its
    outline by the polygon formulas, the deck's nodes on its centroid, the joint as the page describes it,
    three vertical links from b, c and d up to a's level reaching a by rigid arms, a quarter (axial only), a
    half and a quarter (axial only) of the section at a; or, `exact`, a member 1000 times as stiff from a to c."""
    import numpy as np
    for folder in (("analysis", "static", "tests"), ("analysis", "input", "tests")):
        if os.path.join(ROOT, *folder) not in sys.path:
            sys.path.insert(0, os.path.join(ROOT, *folder))
    import space_frame
    from rigid_joint_frame_test import polygon
    outer = [(0.0, 0.0)] + [tuple(map(float, p)) for p in zip(*[iter(BOX.split()[:12])] * 2)]
    cell = [tuple(map(float, p)) for p in zip(*[iter(BOX.split()[12:24])] * 2)]
    (ao, so, io), (ac, sc, ic) = ([abs(v) for v in polygon(outer)], [abs(v) for v in polygon(cell)])
    area, first, second = 2 * (ao - ac), 2 * (so - sc), 2 * (io - ic)
    yc = first / area
    inertia, yo = second - area * yc * yc, outer[-1][1] - yc
    e_mod, weight, rigid = 34500.0e3, 26.0 * area, 1.0e12
    f = space_frame.SpaceFrame()
    weighted, names = [], []

    def member(name, i, j, k=1.0, axial=1.0, bend=1.0, arm_j=(0.0, 0.0, 0.0), loaded=True):
        f.member(name, i, j, k * axial * e_mod * area, k * bend * e_mod * inertia, k * bend * e_mod * inertia,
                 k * bend * e_mod * inertia, (0, 1, 0), arm_j=arm_j, weight=weight if loaded else 0.0)
        names.append(name)
        if loaded:
            weighted.append(name)

    for n in range(1, 52):  # global X along the deck's Z, Z down (the data's Y)
        f.node(n, (2.0 * (n - 1), 0.0, yo))
    for e in range(1, 51):
        member(e, e, e + 1)
    for a, first_node in ((16, 52), (36, 56)):
        z = 2.0 * (a - 1)
        b, c, d, foot = range(first_node, first_node + 4)
        for n, x, y in ((b, z - spread, 2.6), (c, z, 2.6), (d, z + spread, 2.6), (foot, z, 12.0)):
            f.node(n, (x, 0.0, y))
        member(("head", b), b, c)
        member(("head", c), c, d)
        member(("pier", a), c, foot)
        if exact:
            member(("arm", a), a, c, k=1000.0, loaded=False)
            continue
        for further, axial, bend in ((b, 0.25, 0.0), (c, 0.5, 0.5), (d, 0.25, 0.0)):
            top = f.nodes[further].copy()
            top[2] = yo
            member(("link", further), further, a, axial=axial, bend=bend, arm_j=top - f.nodes[a], loaded=False)
    for n in (1, 51):  # rollers, held across the frame's plane
        f.support(n, np.eye(3), [0, rigid, rigid, rigid, 0, 0])
    for n in (55, 59):
        f.support(n, np.eye(3), [rigid] * 6)
    _, forces = f.solve(members=names, weighted=weighted)
    return [-forces[("pier", a)][4] for a in (16, 36)]


def joint_semi_rigid(args, c):
    """The frame of the sentence (joint_frame) at each spread: under its own weight the moment at the pier's
    top (its member's end at c) against that of the same frame with an exact rigid joint, a member 1000
    times as stiff from a down to c in place of the 3.6 joint, by the independent space frame against the
    sentence's figures, and varl-dd's moments against the space frame's within 0.1 %."""
    doc = guide("data-file.md")
    sentence = ("On a frame of 30 + 40 + 30 m in 2 m members on rollers at its ends, girder, pier heads and piers "
                "all of one box 1.8 m deep, b, c and d 2.6 m below the deck top and the piers' feet fixed 12 m below "
                "it, under its own weight, the column top's moment is 23.7 % low at ±0.3 m, 8.9 % at ±1.2 m and "
                "4.9 % at ±2.5 m.")
    c.name = "3.6 semi-rigid joint, the page"
    if not c.in_guide(sentence, doc):
        return
    c.in_guide("on the frame of 30 + 40 + 30 m of data-file.md (3.6) 23.7 % at ±0.3 m, 8.9 % at ±1.2 m and "
               "4.9 % at ±2.5 m", guide("engineering.md"), "engineering.md")
    low = {float(s): float(f) for f, s in re.findall(r"([0-9.]+) % (?:low )?at ±([0-9.]+) m", sentence)}
    models = {(s, exact): joint_frame(s, exact=exact) for s in low for exact in (False, True)}
    got = run_models(args, c, {"joint-%g-%s" % k: v for k, v in models.items()})
    for s, figure in low.items():
        c.name = "3.6 semi-rigid joint, spread ±%g m" % s
        frame = {exact: pier_top_moments_by_frame(s, exact) for exact in (False, True)}
        for k, pier in enumerate((53, 56)):  # the piers' top members, their I end at c
            short = 100.0 * (1.0 - frame[False][k] / frame[True][k])
            c.expect(abs(short - figure) <= 0.05, "the frame's column top is %.2f %% low, not %.1f %%" % (short, figure))
            for exact in (False, True):
                run = got.get("joint-%g-%s" % (s, exact))
                if run is None:
                    continue
                moment = run[1][pier]["I"][4]
                c.expect(abs(moment - frame[exact][k]) <= 1e-3 * abs(frame[exact][k]),
                         "pier member %d%s: the column top's moment %.3f, the frame's %.3f" %
                         (pier, ", exact joint" if exact else "", moment, frame[exact][k]))


def joint_offset(args, c):
    """3.6's r on the frame of joint_frame (spread ±1.2 m), the first joint's r 0, +0.5 and −0.5 m:
    with r 0 nothing twists; otherwise the girder's vertical force into the links, V (the jump of its Qy at
    a, elements 15 and 16), acting r off the links makes the moment V·r about the bridge's axis, which the
    girder's torque (its jump at a), the pier's transverse moment My and its transverse shear Qx over the
    height h from a (the girder's centroid, Yo below the deck top) down to c (2.6 m) take: by statics of the
    joint, ΔMz − My + Qx·h = V·r, within 0.2 % of V·r."""
    doc = guide("data-file.md")
    c.name = "3.6 r, the page"
    c.in_guide("`r` (m) offsets the joint across the bridge as a master–slave pair's `ex` does (4.4): the members at a "
               "are offset by −r, so that a vertical force passed through the joint makes a torque; 0 (the default) "
               "for a pier on the girder's axis.", doc)
    c.in_guide("; 3.6 NPRGD, then a b c d r: joint at girder node 3, pier head 12 - 8 - 13 (Z 19, 20, 21), r 0.5 m "
               "1 3  12 8  13 0.5", doc)
    models = {"offset %+.1f" % r: joint_frame(1.2, r=r) for r in (0.0, 0.5, -0.5)}
    got = run_models(args, c, models)
    report = read_text(os.path.join(args.work, "offset +0.5", "RESULT", "input.chk"))
    yo = section_echo(report).get(1, [None])[0]
    if not c.expect(len(got) == 3 and yo is not None, "not every model ran"):
        return
    for r in (0.0, 0.5, -0.5):
        c.name = "3.6 r %+.1f" % r
        e = got["offset %+.1f" % r][1]
        v = e[16]["I"][3] - e[15]["J"][3]
        parts = (e[15]["J"][8] - e[16]["I"][8], -e[53]["I"][2], e[53]["I"][1] * (2.6 - yo))
        if r == 0.0:
            c.expect(max(abs(x) for x in parts) <= 1e-4 * v, "with r 0 the joint twists: %s" % (parts,))
        else:
            c.expect(abs(parts[1]) > 0.5 * abs(v * r) and abs(sum(parts) - v * r) <= 2e-3 * abs(v * r),
                     "ΔMz %.1f, −My %.1f and Qx·h %.1f of the pier do not make V·r = %.1f · %g" % (parts + (v, r)))


def uniform_temperature(args, c):
    """The frame of joint_frame (spread ±1.2 m) under a uniform rise of 20 °C, its girder of one concrete and
    its pier heads and piers of another (material 2, the same but for α), with its own weight acting, the
    temperature's own table read:
    - the girder's α 0, the piers' 1.0E-5: the pier from its fixed foot 12 m below the deck top up to c at
      2.6 m grows by α ΔT 9.4 m = 1.88 mm, and c rises by that (v negative, down positive) within 1 % (the
      forces the lift makes shorten the pier by far less);
    - the girder's α 1.0E-5, the piers' 0: the piers take no temperature (c rises by less than 2 % of
      1.88 mm), nor do the joint's links: a and c, h = 2.6 m − Yo apart, move apart vertically by less
      than 2 % of the α ΔT h that links taking it would grow by."""
    doc = guide("data-file.md")
    c.name = "10.2 uniform change, the page"
    c.in_guide("The uniform change loads every member of the structure, piers, pier heads and stiff arms included, "
               "each with its own material's α (a material of α 0 leaves its members unloaded; the links of a "
               "rigid-frame joint take none)", doc)
    cold = CONCRETE.replace(" 1.0E-5 ", " 0.0 ")
    models = {"warm piers": joint_frame(1.2, pier_material=2, uniform=20.0, materials=(cold, CONCRETE)),
              "warm girder": joint_frame(1.2, pier_material=2, uniform=20.0, materials=(CONCRETE, cold))}
    got = run_models(args, c, models)
    if not c.expect(len(got) == 2, "not every model ran"):
        return
    heading = "节点位移---由均匀温度变化引起"
    grown = 1.0e-5 * 20.0 * (12.0 - 2.6)
    c.name = "10.2 uniform change, the piers warmed"
    v = node_displacements(os.path.join(args.work, "warm piers"), 1, heading)
    c.expect(abs(v[53][3] + grown) <= 0.01 * grown, "c rises by %.4f mm, not α ΔT 9.4 m = %.4f mm" %
             (-1000 * v[53][3], 1000 * grown))
    c.name = "10.2 uniform change, the girder warmed"
    folder = os.path.join(args.work, "warm girder")
    v = node_displacements(folder, 1, heading)
    yo = section_echo(read_text(os.path.join(folder, "RESULT", "input.chk"))).get(1, [0.0])[0]
    link = 1.0e-5 * 20.0 * (2.6 - yo)
    c.expect(abs(v[53][3]) <= 0.02 * grown, "the pier of α 0 moves c by %.4f mm vertically" % (1000 * v[53][3]))
    c.expect(abs(v[16][3] - v[53][3]) <= 0.02 * link, "a and c move apart by %.4f mm: the links took %.4f mm?" %
             (1000 * (v[16][3] - v[53][3]), 1000 * link))

    # The temperature difference: a simple span of the box (20 m, 10 members) and beside it a cantilever of
    # 8 m of a solid pier type, fixed at its root. The span cambers under the gradient; the cantilever, of
    # no girder type, takes none and stays where it is.
    c.name = "10.2 temperature difference"
    c.in_guide("the temperature difference loads the girder types' members only", doc)
    text = girder_data([20.0], 10, {1: HELD, 2: ROLLER, 3: FIXED}, [(1, 1, 100, 1), (11, 1, 100, 2), (12, 1, 100, 3)],
                       [(0.0, 10.0)], creep=False, nodes={12: (6.0, 5.0), 13: (14.0, 5.0)}, members=[(12, 13, 1, 2)],
                       solid="1.0 2.0", gradient="14.0 5.5")
    p = Project(args, "gradient", text)
    runs = [p.run(program) for program in ("varl-in", "varl-dd")]
    if c.expect(all(r.code == 0 for r in runs), "the run stopped:\n%s" % runs[-1].out[-1500:]):
        v = node_displacements(p.folder, 1, "节点位移---由非均匀温度变化引起")
        c.expect(abs(v[6][3]) > 1e-4, "the span does not camber: midspan v %g m" % v[6][3])
        c.expect(abs(v[13][3]) <= 1e-3 * abs(v[6][3]), "the solid cantilever's tip moves by %g m" % v[13][3])


# ---- engineering.md: the creep rule's dependence on the mesh -----------------------------------------

def creep_mesh(args, c):
    """The creep rule loads each member with the creep of its mean end forces. On the box of the templates,
    cast on day 1, creep (CEB-FIP) over stage 2 (days 10 to 3650), whose factor c = 1 − e^(−Δφ) every
    member shares (one section, one age):
    - a cantilever of 30 m in m members, fixed at Z 0, its tip held from turning from stage 2 on: by
      Dischinger's rule the tip takes c times the moment of a cantilever guided at its tip, w L²/6 (a third
      of the root's w L²/2 of stage 1), times 1 + 1/(2m²) (the trapezoidal sum of the parabola w x²/2 over
      m members against its integral); c is taken from m = 20;
    - two spans of 30 m in m members each, on three bearings from the start: one age, so creep should
      change no force; the mean end forces move the pier moment by −0.75·c/m² of itself (the closed form
      of the same sum against the continuous beam's redundant);
    - the same girder curved in plan at R 400 m and 60 m: the torque at the pier moves by the sentence's
      share of the largest torque, ten members a span bringing it within 1 %."""
    doc = guide("engineering.md")
    sentence = ("the pier moment of a two-span girder of one age under its own weight moves by −0.75·c/m² of itself "
                "(−2.25 % at 5 members a span, −0.56 % at 10, −0.14 % at 20, c = 0.75), the torque of a curved box "
                "at its pier by 3.7 % of its largest torque at 5 members a span (two spans of 30 m, R 60 to 400 m), "
                "and the moment with which creep closes a cantilever held at its tip from turning once it carries "
                "its weight (a balanced cantilever closed at midspan) by the factor 1 + 1/(2m²), m members along "
                "the cantilever. Eight members a span, and eight a cantilever, keep the moments within 1 %, ten a "
                "span the torque;")
    c.name = "creep mesh, the page"
    if not c.in_guide(sentence, doc):
        return
    moved = {int(m): float(f.replace("−", "-")) for f, m in re.findall(r"([−-][0-9.]+) % at (\d+)", sentence)}
    c.expect(sorted(moved) == [5, 10, 20], "the figures of the two-span girder: %s" % moved)
    # the sentence's figures are its formula at c = 0.75, rounded to their digits
    for m, figure in moved.items():
        c.expect(abs(figure - (-0.75 * 0.75 / m ** 2 * 100)) <= 0.005 + 1e-9,
                 "%g %% at %d members is not −0.75·0.75/m² = %.4f %%" % (figure, m, -0.75 * 0.75 / m ** 2 * 100))
    torque_share = float(re.search(r"by ([0-9.]+) % of its largest torque", sentence).group(1))
    stages = [(0.0, 10.0), (10.0, 3650.0)]
    models = {}
    for m in (5, 8, 20):
        models["cantilever-%d" % m] = girder_data([30.0], m, {1: FIXED, 2: TURN}, [(1, 1, 100, 1), (m + 1, 2, 100, 2)],
                                                  stages)
    for radius, counts in (("1.0E20", (5, 8, 10, 20)), ("400.0", (5, 8, 10)), ("60.0", (5,))):
        for m in counts:
            models["two-span-%s-%d" % (radius, m)] = girder_data(
                [30.0, 30.0], m, {1: ROLLER, 2: HELD}, [(1, 1, 100, 1), (m + 1, 1, 100, 2), (2 * m + 1, 1, 100, 1)],
                stages, radius=radius)
    got = run_models(args, c, models, stages=(1, 2))
    if not c.expect(len(got) == len(models), "not every model ran"):
        return

    def tip(m, stage):
        return got["cantilever-%d" % m][stage][m]["J"][4]

    # the root's moment of stage 1, -w L²/2, by statics of the cantilever alone
    third = {m: -got["cantilever-%d" % m][1][1]["I"][4] / 3.0 for m in (5, 8, 20)}
    c.name = "creep mesh, the cantilever closed by creep"
    creep = tip(20, 2) / third[20] / (1 + 1 / (2 * 20 ** 2))
    c.expect(0.5 < creep < 0.95, "the creep factor c = %.4f" % creep)
    for m in (5, 8):
        factor = tip(m, 2) / (creep * third[m])
        c.expect(abs(factor - (1 + 1 / (2 * m ** 2))) <= 2e-4,
                 "%d members: the tip's moment is %.5f times c w L²/6, not 1 + 1/(2m²) = %.5f" %
                 (m, factor, 1 + 1 / (2 * m ** 2)))
    c.expect(tip(8, 2) / (creep * third[8]) - 1 < 0.01, "eight members leave the closure beyond 1 %")

    c.name = "creep mesh, two spans of one age"
    for m in (5, 8, 10, 20):
        run = got["two-span-1.0E20-%d" % m]
        before, after = run[1][m]["J"][4], run[2][m]["J"][4]
        share = (after - before) / before * 100
        c.expect(abs(share - (-0.75 * creep / m ** 2 * 100)) <= 0.01 * abs(share) + 0.002,
                 "%d members: the pier moment %.3f -> %.3f, %.4f %%, not −0.75·c/m² = %.4f %% (c %.4f)" %
                 (m, before, after, share, -0.75 * creep / m ** 2 * 100, creep))
        if m in moved:
            c.expect(abs(share * 0.75 / creep - moved[m]) <= 0.005 + 1e-3,
                     "%d members: %.4f %% at c = 0.75, not the page's %g %%" % (m, share * 0.75 / creep, moved[m]))
        if m == 8:
            c.expect(abs(share) < 1.0, "eight members a span move the pier moment by %.3f %%" % share)

    c.name = "creep mesh, the torque of a curved box"
    for radius, m in (("400.0", 5), ("60.0", 5), ("400.0", 8), ("400.0", 10)):
        run = got["two-span-%s-%d" % (radius, m)]
        largest = max(abs(v[end][8]) for v in run[1].values() for end in ("I", "J"))
        at_pier = abs(run[2][m]["J"][8] - run[1][m]["J"][8]) / largest * 100 * 0.75 / creep
        if m == 5:
            c.expect(abs(at_pier - torque_share) <= 0.05 + 1e-3,
                     "R %s m: the pier's torque moves by %.3f %% of the largest at c = 0.75, not %g %%" %
                     (radius, at_pier, torque_share))
        else:
            c.expect((at_pier < 1.0) == (m == 10), "R %s m, %d members a span: the pier's torque moves by %.3f %% "
                     "of the largest (eight beyond 1 %%, ten within)" % (radius, m, at_pier))


# ---- data-file.md: a support's EXo --------------------------------------------------------------

def reactions(folder, stage):
    """{support: (node, Ry, Rmz, EXo)} of the dead-load reaction table of the stage report, whose rows are
    "support node Rx Ry Rz Rmx Rmy Rmz EXo"."""
    lines = read_text(os.path.join(folder, "RESULT", "dead%03d.out" % stage)).split("\n")
    start = next(k for k, l in enumerate(lines) if "支座反力---由恒载引起" in l)
    out = {}
    for l in lines[start:]:
        t = l.split()
        if len(t) == 9 and t[0].isdigit():
            if int(t[0]) in out:
                break
            out[int(t[0])] = (int(t[1]), float(t[3]), float(t[7]), float(t[8]))
    return out


def support_offset(args, c):
    """EXo is where a support's vertical reaction acts across the bridge, ex + Rmz / Ry. template.001 (a
    30 m span whose loads lie on its axis: the own weight, the deck finish at ex2 0, its tendons) on its
    fixed bearing at node 2, which holds the torsion, and the movable one at node 22 (type 2):
    - type 2 free to twist (K99 0) at ex ±2 m carries its vertical force alone and reads its ex; the fixed
      bearing takes the span's torque and reads −ex, so that the two resultants balance about the axis on
      which the load lies (equal Ry: EXo1·Ry1 + EXo2·Ry2 = 0);
    - type 2 holding the torsion (K99 1.0E12) at ex 2 m reads 0, and so does the fixed bearing: the
      resultants under the load;
    - a third support at midspan (node 12) holding the span only across (K22), at ex 1.5 m, carries no
      vertical force and reads its ex."""
    doc = guide("data-file.md")
    c.name = "EXo, the page"
    c.in_guide("so EXo = ex + Rmz / Ry: a bearing that carries only its vertical force reads its own `ex`; two "
               "bearings holding the torsion at one offset under a load on the axis read 0 (the resultant under "
               "the load). A support whose |Ry| is below 0.001 kN, or whose resultant would lie more than 1000 m "
               "from the bearing, carries a couple, not a force with a place: its EXo is the bearing's `ex`", doc)
    t1 = source_text(T1)
    type2 = " 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\n"
    free = " 2  0.0    1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 0.0    "
    across = " 3  0.0    1.0E12 0.0 0.0    0.0 0.0 0.0    0.0 0.0    1.5\n"
    cases = {  # name: (text, {support: EXo})
        "free at +2": (edited(t1, (type2, free + "2.0\n")), {1: -2.0, 2: 2.0}),
        "free at -2": (edited(t1, (type2, free + "-2.0\n")), {1: 2.0, 2: -2.0}),
        "held at +2": (edited(t1, (type2, type2[:-4] + "2.0\n")), {1: 0.0, 2: 0.0}),
        "a third across": (edited(t1, ("  22    23    2     2     2     1 ", "  22    23    3     3     2     1 "),
                                  (" 2    22   1   100   2\nover", " 2    22   1   100   2\n 3    12   1   100   3\nover"),
                                  (type2, type2 + across)), {1: 0.0, 2: 0.0, 3: 1.5}),
    }
    for what, (text, want) in cases.items():
        c.name = "EXo, type 2 " + what
        p = Project(args, "exo", text)
        runs = [p.run(program) for program in ("varl-in", "varl-dd")]
        if not c.expect(all(r.code == 0 for r in runs), "the run stopped:\n%s" % runs[-1].out[-1500:]):
            continue
        for stage in (1, 2):
            got = reactions(p.folder, stage)
            c.expect({s: round(v[3], 2) for s, v in got.items()} == want,
                     "stage %d: EXo %s, not %s" % (stage, {s: v[3] for s, v in got.items()}, want))
            ex = {1: 0.0, 2: {"free at +2": 2.0, "free at -2": -2.0, "held at +2": 2.0}.get(what, 0.0), 3: 1.5}
            for s, (node, ry, rmz, exo) in got.items():
                if abs(ry) >= 0.001:
                    c.expect(abs(exo - (ex[s] + rmz / ry)) <= 0.006, "support %d: EXo %g is not ex + Rmz / Ry = %g" %
                             (s, exo, ex[s] + rmz / ry))
            c.expect(abs(sum(v[1] * v[3] for v in got.values())) <= 1e-3 * sum(abs(v[1]) for v in got.values()),
                     "stage %d: the resultants do not balance about the axis: %s" % (stage, got))


# ---- data-file.md: warnings of varl-in the round added --------------------------------------------

def input_warnings(args, c):
    """The END line, a concrete's weight and strengths, a deck finish before the deck and two deck elements
    over one stretch, each on an edit of template.001 (its last data line the trailing section's, its
    material on line 22, date2 on line 168, its elements installed on day 1); a pair's link code and
    offset, and its nodes far apart; a 1985 steel kind."""
    doc = guide("data-file.md")
    c.name = "warnings, the page"
    c.in_guide("and then, optionally, chapter 13: `END` (any letter case) alone on its line, the end of the data. "
               "Data lines after the last value read are warned about at their lines", doc)
    c.in_guide("the `END` line is none of them, and lines after it are warned about as lying beyond the end.", doc)
    c.in_guide("its unit weight γ = 0 is warned about at its line", doc)
    c.in_guide("and so is one of its strengths `Ra1`, `Rl1` left 0 while the other is given.", doc)
    c.in_guide("A date2 before the first deck element is installed lays the finish on a deck not yet there (q2 then "
               "comes on with the girders' own weight, in the stage that builds the first of them): a warning at its "
               "line and that element's installation line.", doc)
    c.in_guide("any other digit, a tenth digit or a negative code stops the run at the pair's line, naming the degree "
               "of freedom", doc)
    c.in_guide("beyond 1 m gets a warning (1 m itself none)", doc)
    c.in_guide("(template.003's arm top typed 150 for 2.515 puts it 147 m from its girder node)", doc)
    c.in_guide("the 1985 highway rules 0 to 4, and varl-in warns of another kind under them", doc)
    c.in_guide("no two deck elements over one stretch of the deck (their extents along Z overlapping by more than 1 mm: "
               "an end node typed as its neighbour, `11 10 12` for `11 11 12`, leaves a deck node hanging on one "
               "element; named at both elements' 3.1 lines)", doc)
    quote = " ???警告:数据文件第a至b行的数据没有被读入…"
    holes = {"第a至b行": r"第(\d+)至(\d+)行"}
    t1 = source_text(T1)
    last = len(t1.rstrip("\n").split("\n"))
    material = " 34500    0.2     1.0E-5      26.0         22.4      1.83      50"
    rows = " 1    1   2   1\n 22   22  23\nover"
    # (name, text, exit code, [(words, data lines)] each a warning or stop that must stand with its lines,
    #  words no warning may hold)
    cases = [
        ("END after the data", t1 + "END\n", 0, [], ["没有被读入"]),
        ("END in lower case", t1 + "end\n", 0, [], ["没有被读入"]),
        ("three lines before END", t1 + " 1 2 3\n 4 5 6\n 7 8 9\nEND\n", 0, [], []),
        ("a line after END", t1 + "END\n 1 2 3\n", 0, [("在文件结束行END", {last + 1, last + 2})], []),
        ("a concrete of weight 0", edited(t1, (material, material.replace("26.0", " 0.0"))), 0,
         [("的容重γ=0", {22})], []),
        ("a concrete without Ra1", edited(t1, (material, material.replace("22.4", " 0.0"))), 0,
         [("抗压设计强度Ra1=0", {22})], []),
        ("a concrete without Rl1", edited(t1, (material, material.replace("1.83", "0.00"))), 0,
         [("Rl1=0", {22})], []),
        ("a deck finish before the deck", edited(t1, (" 30.0   63.4   0.0", " 0.5   63.4   0.0")), 0,
         [("早于最早安装的桥面单元1的安装时间", {168, 47})], []),
        ("element 11 typed 11 10 12", edited(t1, (rows, " 1    1   2   1\n 10   10  11\n 11   10  12\n 12   12  13  1\n"
                                                       " 22   22  23\nover")), 1, [("重叠", {27, 28})], []),
    ]
    # the frame example's one master-slave pair (line 83), template.003's first (line 194, its slave node 61's
    # Y on line 182), the 1985 example's tendon material (IFSTRAND on line 72)
    frame = source_text(FRAME)
    pair = "111222000   2   6   0.0   0.25"
    t3 = source_text("data/example/src/template.003.utf8")
    old_code = source_text("examples/beam-1985-torsion/DATA/beam-1985-torsion.dat")
    cases += [
        ("IMS with a digit 3", edited(frame, (pair, pair.replace("111222", "111232"))), 1, [("第5位(自由度θx)为3", {83})],
         []),
        ("IMS of ten digits", edited(frame, (pair, "1" + pair)), 1, [("多于9位", {83})], []),
        ("IMS negative", edited(frame, (pair, "-" + pair)), 1, [("为负", {83})], []),
        ("a pair's ex of 1 m", edited(frame, (pair, pair.replace(" 0.0 ", " 1.0 "))), 0, [], ["ex > 1米"]),
        ("a pair's ex of 1.1 m", edited(frame, (pair, pair.replace(" 0.0 ", " 1.1 "))), 0, [("ex > 1米", {83})], []),
        ("an arm's top typed 150 for 2.515", edited(t3, (" 61   2.515\n", " 61   150\n")), 0,
         [("相距147.484m", {194, 182})], []),
        ("IFSTRAND 5 under the 1985 rules", edited(old_code, ("390.0  1\n", "390.0  5\n")), 0,
         [("钢种IFSTRAND=5", {72})], []),
    ]
    for what, text, code, told, silent in cases:
        c.name = "varl-in, " + what
        run = Project(args, "warn", text).run("varl-in")
        c.expect(run.code == code, "varl-in ended with %s, not %d:\n%s" % (run.code, code, run.out[-1500:]))
        for words, lines in told:
            said = [l for l in run.out.split("\n") if words in l]
            if c.expect(said, "no message with %r:\n%s" % (words, run.out[-1500:])):
                c.expect(lines <= named_lines(said[0]), "the message names lines %s, not %s: %s" %
                         (sorted(named_lines(said[0])), sorted(lines), said[0]))
        for words in silent:
            c.expect(words not in run.out, "varl-in says %r:\n%s" % (words, run.out[-1500:]))
        if what == "three lines before END":
            m = c.quoted(quote, doc, run, holes)
            if m:
                c.expect((int(m.group(1)), int(m.group(2))) == (last + 1, last + 3),
                         "the warning names lines %s to %s, not %d to %d" % (m.group(1), m.group(2), last + 1, last + 3))


# ---- data-file.md: the answers to a newcomer's questions, each example run -----------------------------

def node_displacements(folder, stage, heading="节点位移---由恒载引起"):
    """{node: [w, u, θy, v, θx]} of a table of node displacements of the stage report (the dead load's, or
    the one under `heading`)."""
    lines = read_text(os.path.join(folder, "RESULT", "dead%03d.out" % stage)).split("\n")
    start = next(k for k, l in enumerate(lines) if heading in l)
    out = {}
    for l in lines[start:]:
        t = l.split()
        if len(t) == 6 and t[0].isdigit():
            if int(t[0]) in out:
                break
            out[int(t[0])] = [float(v) for v in t[1:]]
        elif "单元内力" in l:
            break
    return out


def section_echo(report):
    """{type: [values]} of the echoed section properties ("ISECT Yo A Ix Iy", "ISECT A Ix Iy" for the
    solid types) in input.chk."""
    out, on = {}, False
    for l in report.split("\n"):
        t = l.split()
        if t[:1] == ["ISECT"] and "Ix" in t:
            on = True
        elif on and len(t) in (4, 5) and t[0].isdigit():
            out[int(t[0])] = [float(v) for v in t[1:]]
        else:
            on = False
    return out


def newcomer_answers(args, c):
    """The example lines of the answers: the falsework of template.003 (its type 3 at the side spans'
    nodes from stage 10, which casts them, to stage 12), a free outline of n = 4 (a square of 1 m) and a
    solid type B H on a horizontal member, each run through varl-in and varl-dd."""
    doc = guide("data-file.md")
    E, GAMMA = 34500.0e3, 26.0  # the girders' concrete: kPa, kN/m³

    # A span cast on falsework.
    c.name = "falsework, the page"
    c.in_guide("A span cast on falsework: its elements are installed in the casting stage (3.5), and the falsework "
               "is a support type that holds the span vertically (K44) and, where the span stands on nothing else "
               "yet, along and across the bridge too (K11, K22), so that it is no mechanism", doc)
    falsework = " 3  1.0E12 1.0E12 0.0    1.0E12 0.0    0.0    0.0    0.0    0.0    0.0"
    support = " 5    4    10   12    3    '左边跨临时支架'"
    t3 = source_text("data/example/src/template.003.utf8")
    for line in (falsework, support):
        c.in_guide(line, doc)
        c.expect(t3.count(line + "\n") == 1, "template.003 does not hold the line %r" % line)
    c.in_guide("template.003 casts its side spans so (type 3, installed in stage 10, which casts them, and removed at "
               "the middle closure in stage 12); its falsework pushes up in stage 10, under the side spans cast on it, "
               "and pulls them down in stage 11, when their closure tendons lift them: a support pulls as readily as it "
               "pushes", doc)
    p = Project(args, "falsework", t3)
    runs = [p.run(program) for program in ("varl-in", "varl-dd")]
    c.name = "falsework, template.003"
    if c.expect(all(r.code == 0 for r in runs), "the run stopped:\n%s" % runs[-1].out[-1500:]):
        c.expect("警告" not in runs[0].out, "varl-in warns:\n%s" % runs[0].out[-1500:])
        for stage, sign in ((9, None), (10, 1), (11, -1), (12, None)):
            got = reactions(p.folder, stage)
            if sign is None:
                c.expect(5 not in got, "stage %d reports the falsework: %s" % (stage, got.get(5)))
            elif c.expect(5 in got and got[5][0] == 4, "stage %d reports no falsework at node 4" % stage):
                c.expect(got[5][1] * sign > 1.0, "stage %d: the falsework's Ry is %g" % (stage, got[5][1]))
    for freedom, edit in (("K11", falsework.replace(" 3  1.0E12 1.0E12", " 3  0.0    1.0E12")),
                          ("K22", falsework.replace(" 3  1.0E12 1.0E12", " 3  1.0E12 0.0   "))):
        c.name = "falsework without %s" % freedom
        p = Project(args, "falsework", edited(t3, (falsework, edit)))
        runs = [p.run(program) for program in ("varl-in", "varl-dd")]
        c.expect(runs[0].code == 0 and runs[1].code == 1 and "第10施工阶段的结构是机构" in runs[1].out,
                 "no mechanism stop in stage 10 (exit %s, %s):\n%s" % (runs[0].code, runs[1].code, runs[1].out[-1500:]))

    # A free outline of n points: NCELL 105 reads points 2, 3 and 4, then the torsion constant's line; 104
    # on the same lines points 2 and 3 alone, the pair after them on their line not read.
    c.name = "free outline, the page"
    c.in_guide("n in `NCELL` = 100 + n counts point 1 and the closing point n, both (0, 0) and not entered: 105 reads "
               "points 2, 3, 4 and the torsion constant: `0.5 0.0  0.5 1.0  0.0 1.0` then `0.1406` on the next line "
               "(a square of 1.0 m, J = 0.1406 a⁴); 104 on the same lines reads points 2 and 3 alone, a triangle of "
               "half the area.", doc)
    # Yo A Ix Iy by hand: the square 1 m by 1 m; the triangles (0, 0), (±0.5, 0), (±0.5, 1): A 2 (0.5 / 2),
    # the centroid a third up, Ix 2 b h³/36 with b 0.5, h 1, Iy 2 ∫ x² 2x dx from 0 to 0.5
    for ncell, echo_want, inertia in ((105, [0.5, 1.0, 1 / 12, 1 / 12], 1 / 12),
                                      (104, [2 / 3, 0.5, 2 * 0.5 / 36, 2 * 2 * 0.5 ** 4 / 4], 2 * 0.5 / 36)):
        c.name = "free outline, NCELL %d" % ncell
        # a simple span of 20 m in 10 members: midspan deflection 5 w L⁴ / (384 E I), w = γ A
        text = girder_data([20.0], 10, {1: HELD, 2: ROLLER}, [(1, 1, 100, 1), (11, 1, 100, 2)], [(0.0, 10.0)],
                           creep=False, girder=(ncell, " 0.5 0.0  0.5 1.0  0.0 1.0\n 0.1406\n 0.0"))
        p = Project(args, "outline", text)
        runs = [p.run(program) for program in ("varl-in", "varl-dd")]
        if not c.expect(all(r.code == 0 for r in runs), "the run stopped:\n%s" % runs[-1].out[-1500:]):
            continue
        c.expect("警告" not in runs[0].out, "varl-in warns:\n%s" % runs[0].out[-1500:])
        echo = section_echo(read_text(os.path.join(p.folder, "RESULT", "input.chk"))).get(1, [])
        c.expect(len(echo) == 4 and all(abs(a - b) <= 6e-5 for a, b in zip(echo, echo_want)),
                 "Yo A Ix Iy are echoed as %s, not %s" % (echo, [round(v, 4) for v in echo_want]))
        v = node_displacements(p.folder, 1)[6][3]
        want = 5 * GAMMA * echo_want[1] * 20.0 ** 4 / (384 * E * inertia)
        c.expect(abs(v - want) <= 0.005 * want, "the midspan deflects %g m, not 5 w L⁴/(384 E I) = %g m" % (v, want))

    # A solid type B H on a horizontal member bends in the vertical plane with B·H³/12.
    c.name = "solid type on a horizontal member, the page"
    c.in_guide("A solid pier type `B H` (chapter 5) used for horizontal pier-head members keeps `H` in the section's "
               "own depth: on a horizontal member `H` stands vertical and `B` across the bridge, so the member bends "
               "in the vertical plane with B·H³/12.", doc)
    # beside a simple span, a cantilever of 8 m of B 1.0 H 2.0, level 5 m below the deck, fixed at node 4:
    # its tip deflects w L⁴ / (8 E I), w = γ B H, I = B H³ / 12 (H B³ / 12 would give four times as much)
    text = girder_data([20.0], 2, {1: HELD, 2: ROLLER, 3: FIXED}, [(1, 1, 100, 1), (3, 1, 100, 2), (4, 1, 100, 3)],
                       [(0.0, 10.0)], creep=False, nodes={4: (6.0, 5.0), 5: (14.0, 5.0)}, members=[(4, 5, 1, 2)],
                       solid="1.0 2.0")
    p = Project(args, "solid", text)
    runs = [p.run(program) for program in ("varl-in", "varl-dd")]
    c.name = "solid type on a horizontal member"
    if c.expect(all(r.code == 0 for r in runs), "the run stopped:\n%s" % runs[-1].out[-1500:]):
        v = node_displacements(p.folder, 1)[5][3]
        want = GAMMA * 2.0 * 8.0 ** 4 / (8 * E * 2.0 ** 3 / 12)
        c.expect(abs(v - want) <= 0.005 * want, "the tip deflects %g m, not w L⁴/(8 E B H³/12) = %g m" % (v, want))


# ---- data-file.md, chapter 8.6: friction over a reverse curve -----------------------------------------

def reverse_curve_friction(args, c):
    """template.001's 30 m deck curved at R +150 m over its first 15 m (elements 1 - 11, to node 12 at
    Z 15) and -300 m over the rest, with one level tendon on the axis (two turning points at Y 1.2 m, no
    bend in elevation) jacked from its first end: its elongation is σk/Ey ∫ e^−(μθ(x)+kx) dx over its
    30 m, θ(x) the angle turned so far, x/150 up to 15 m and then 0.1 + (x − 15)/300, every bend counted
    (the net angle 0.1 − (x − 15)/300 would give 1.3 mm more); μ 0.25, k 0.0015, σk 1395 MPa, Ey 1.95E5
    MPa, summed by the midpoint rule (30,000 steps)."""
    doc = guide("data-file.md")
    c.name = "reverse curve, the page"
    c.in_guide("The angle its friction takes (θ of σk·e^−(μθ+kx)) is the sum of every bend, in plan and in elevation, "
               "whichever way each turns: over a reverse curve (R +150 m on 15 m of deck, then −300 m on 15 m) a level "
               "tendon turns through 0.1 + 0.05 = 0.15 rad, not the net 0.05.", doc)
    t1 = source_text(T1)
    tendons = t1[t1.index(" 3   1\n; 8.2"):t1.index(";\n;======================== 第九章")]
    one = (" 1   1\n 1    2\nover\n 0.0    1.20   0.0\n 30.0   1.20   0.0\nover\n 1\n 1    1   1   30   1   100   0\n"
           "over\n 1    0.0   0.0   1.0   0.0   0.0\nover\n 1   4.24E-4  1.40E-4  1.95E5  1395.0  0.3\n"
           "     0.25     0.0015   0.006   1860.0  1260.0  390.0  1\n")
    text = edited(t1, (tendons, one), (" 1    1.0E20   1\n 22   1.0E20\nover",
                                        " 1    150.0   1\n 11   150.0\n 12   -300.0   1\n 22   -300.0\nover"))

    def elongation(theta, steps=30000):
        dx = 30.0 / steps
        return 1395.0 / 1.95e5 * 1000.0 * sum(math.exp(-0.25 * theta((k + 0.5) * dx) - 0.0015 * (k + 0.5) * dx) * dx
                                              for k in range(steps))

    every = elongation(lambda x: x / 150.0 if x <= 15.0 else 0.1 + (x - 15.0) / 300.0)
    net = elongation(lambda x: x / 150.0 if x <= 15.0 else 0.1 - (x - 15.0) / 300.0)
    p = Project(args, "reverse", text)
    runs = [p.run(program) for program in ("varl-in", "varl-dd")]
    c.name = "reverse curve, the tendon's elongation"
    if not c.expect(all(r.code == 0 for r in runs), "the run stopped:\n%s" % runs[-1].out[-1500:]):
        return
    rows = [l.split() for l in read_text(os.path.join(p.folder, "RESULT", "tendon.out")).split("\n")]
    row = next((r for r in rows if len(r) == 5 and r[0] == "1"), None)
    if c.expect(row is not None, "tendon.out holds no row of tendon 1"):
        got = float(row[3])
        c.expect(abs(got - every) <= 0.06 and abs(got - net) > 1.0,
                 "the elongation %.1f mm is not %.2f mm (every bend) but near %.2f mm (the net angle)" % (got, every, net))


CHECKS = {
    "frame-joint": frame_joint,
    "input-chk": input_chk,
    "twin-bearings": twin_bearings,
    "twin-bearings-torsion": twin_bearings_torsion,
    "stop-listing": stop_listing,
    "stale-check": stale_check,
    "mechanism-stops": mechanism_stops,
    "slip-classes": slip_classes,
    "joint-semi-rigid": joint_semi_rigid,
    "joint-offset": joint_offset,
    "uniform-temperature": uniform_temperature,
    "creep-mesh": creep_mesh,
    "support-offset": support_offset,
    "input-warnings": input_warnings,
    "newcomer-answers": newcomer_answers,
    "reverse-curve-friction": reverse_curve_friction,
}


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--work")
    ap.add_argument("--only", help="the checks to run, separated by commas (default all): " + ", ".join(CHECKS))
    args = ap.parse_args(argv)
    args.bin = os.path.abspath(args.bin)
    own_work = args.work is None
    args.work = os.path.abspath(args.work or tempfile.mkdtemp(prefix="docs-sentences-"))
    os.makedirs(args.work, exist_ok=True)
    wanted = args.only.split(",") if args.only else list(CHECKS)
    c = Checks()
    for name in wanted:
        c.name = name
        before = len(c.failures)
        CHECKS[name](args, c)
        print("%-22s %s" % (name, "ok" if len(c.failures) == before else "%d failures" % (len(c.failures) - before)))
    for f in c.failures:
        print("FAIL " + f)
    if own_work and not c.failures:
        shutil.rmtree(args.work, ignore_errors=True)
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
