#!/usr/bin/env python3
"""Slip sweep: the typing slips of an engineer, applied to every number of the shipped data files,
and what the analysis chain makes of each.

For every numeric value of the data templates (data/example/src/template.00N.utf8) and of the
example projects (examples/*/DATA/*.dat) the sweep makes the slips people make in typing it:

  x10, /10       the decimal point moved one place
  x1000, /1000   a unit typed in place of the one asked for (mm for m, kPa for MPa, N for kN)
  sign           the sign lost or added
  left, right    the value of the neighbouring column of the line typed in its place

and the slips that type a value equal to another row's, found by the rows the input check indexes for
each item of the model (its TEMP/1-2.lin, of a varl-in run over the unslipped file):

  stage-start    an element's installation time (3.5) typed as the start time of the stage it falls
                 in (chapter 9)
  support-node   a node of an element (3.1, either end), of a rigid joint (3.6, any of a b c d) or of
                 a support (6.2) typed as the node of a support (a pier foot, an abutment; for a
                 support, another one's)

(an integer stays an integer: x10 appends a digit, /10 drops one), runs the chain over each slipped
file headless (varl-in, varl-dd, varl-liv, varl-mod, varl-et, varl-cmb and the check program the
data ask for: VARL-HK, varl-rk or varl-ps; a program the unslipped file does not run to its end,
as the modal analysis of data without earthquake data, is left out) and judges the slip:

  told       a program of the chain warned about it or refused it naming the slipped line ("数据文件第
             N行", "第N行和第M行", "第N至M行") in a message the unslipped run does not write
  harmless   every program ran to its end and no governing result moved by more than 2 %
  moved      every program ran to its end without naming the line and a governing result moved by
             more than 2 % (the result, its value before and after, and the move are listed)
  stopped    a program stopped without naming the line (its last words are listed)

The governing results, read from the reports of the chain:

  envelope   RESULT/varl-cmb.out: for each combination and each force (Mx N Qy Qx My Mz Md), the
             largest value of its MAX rows and the smallest of its MIN rows over the check sections;
  dead       the support reactions of the last stage's dead load (the last RESULT/deadNNN.out);
  live       the live-load reactions' MAX and MIN of RESULT/varl-liv.out, support by support;
  check      the check report's figures of each check (RESULT/varl-chk.out: each "… = value" and
             "…数: n" line, the smallest strength ratio, the extreme stresses, the failing sections);
  estimate   the reinforcement estimate (RESULT/varl-ps.out): the largest steel areas of the top and
             the bottom over the sections, the smallest spacings of the torsion steel.

A result's move is |after - before| over a scale: a force, moment or reaction against the largest of
its kind in the same block (so that a value near 0 on a straight girder, 0.000 becoming 0.004, is no
move), a check figure against max(|before|, 1). A result the slipped run no longer writes, or one
it newly writes, has moved by 100 %.

    slip_sweep.py --bin BUILD/bin --work DIR [--sample N] [--seed S] [-j J] [--budget SEC]
                  [--files a,b] [--csv FILE] [--timeout SEC] [--programs varl-in,...] [--no-stopped]
                  [--slips x10,stage-start,...]

--bin is the program folder, so that two builds can be swept alike. --sample N takes N slips drawn
with the seed from all of them (all when not given); --budget stops starting new slips after that
many seconds (the slips not run are counted as such); --slips keeps the slips of the kinds named (default all). The table (one row per slip) goes to --csv
(default DIR/slips.csv), the summary to standard output and DIR/summary.txt. Exit status 0 when every
slip run was classified (whatever the counts; with --no-stopped, none stopped), 1 when a run could not be (a program ended by a
signal or timed out) or no slip was judged, and a message when an unslipped file does not run through.
"""
import argparse
import concurrent.futures
import csv
import os
import queue
import random
import re
import shutil
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "damage-campaign"))
from damage_campaign import run_program, write_path_pth  # noqa: E402

CHAIN = ["varl-in", "varl-dd", "varl-liv", "varl-mod", "varl-et", "varl-cmb", "VARL-HK", "varl-rk", "varl-ps"]
# VARL-HK and varl-rk check by the highway and the railway code and write the same report: the one of
# the code the answers form the combinations by runs.
RAILWAY_ANSWER = re.compile(r"^combine\.code\s*=\s*铁路", re.M)
# A governing result moved by more than this share is a move.
MOVE = 0.02
VALUE_SLIPS = ["x10", "/10", "x1000", "/1000", "sign", "left", "right"]
ROW_SLIPS = ["stage-start", "support-node"]
SLIPS = VALUE_SLIPS + ROW_SLIPS
# The index of data lines varl-in writes in the project (its items: "<kind> <key> <line> ...").
INDEX_FILE = os.path.join("TEMP", "1-2.lin")
DEFAULT_ANSWERS = os.path.join(ROOT, "examples", "demo.answers")

NUMBER = re.compile(r"^[-+]?(?:\d+\.?\d*|\.\d+)(?:[EeDd][-+]?\d+)?$")
# The data line a message names: "数据文件第12行", "第12行和第13行", "第56至57行", "第56-57行",
# "第56行至第57行".
LINE_REF = re.compile(r"第\s*(\d+)\s*(?:行\s*)?(?:(?:至|到|~|-|–|—)\s*(?:第\s*)?(\d+)\s*)?行")


# ---- the data files and their numbers ----------------------------------------------------------------

def data_files():
    """[(name, GBK bytes, answers file)] of the shipped data files."""
    out = []
    src = os.path.join(ROOT, "data", "example", "src")
    for f in sorted(os.listdir(src)):
        if f.endswith(".utf8"):
            with open(os.path.join(src, f), encoding="utf-8") as h:
                out.append((f[:-len(".utf8")], h.read().encode("gbk"), DEFAULT_ANSWERS))
    examples = os.path.join(ROOT, "examples")
    for d in sorted(os.listdir(examples)):
        folder = os.path.join(examples, d, "DATA")
        if not os.path.isdir(folder):
            continue
        answers = os.path.join(examples, d, "answers")
        for f in sorted(os.listdir(folder)):
            if f.endswith(".dat"):
                with open(os.path.join(folder, f), "rb") as h:
                    out.append((d, h.read(), answers if os.path.exists(answers) else DEFAULT_ANSWERS))
    return out


def value_spans(line):
    """[(start, end)] of the numeric values of a data line (text after ';' or between quotes is no
    value)."""
    spans = []
    cut = len(line)
    for stop in (";", "'"):
        k = line.find(stop)
        if k >= 0:
            cut = min(cut, k)
    for m in re.finditer(r"\S+", line[:cut]):
        if NUMBER.match(m.group()):
            spans.append((m.start(), m.end()))
    return spans


def column_names(comment, count):
    """The column names a table's heading comment gives, when it gives one per value."""
    text = comment.lstrip(";").strip()
    text = re.sub(r"^\d+(?:\.\d+)*\s*", "", text)
    if ":" in text:
        text = text.split(":", 1)[1]
    text = re.sub(r"\([^)]*\)", " ", text)
    names = re.findall(r"[A-Za-z][A-Za-z0-9_']*|[α-ωΑ-Ωμσυγ][A-Za-z0-9_']*", text)
    return names if len(names) == count else None


def format_like(token, v):
    """v written as the token was: an integer as an integer, a real with a point or an exponent."""
    if re.match(r"^[-+]?\d+$", token):
        return str(int(v))
    if "e" in token.lower() or "d" in token.lower() or (v != 0 and (abs(v) >= 1e7 or abs(v) < 1e-4)):
        return ("%.6E" % v).replace("E+0", "E+").replace("E-0", "E-")
    s = ("%.8f" % v).rstrip("0")
    return s + "0" if s.endswith(".") else s


def slipped(tokens, k, slip):
    """The text the slip puts in place of tokens[k], or None when it changes nothing."""
    token = tokens[k]
    v = float(token.replace("D", "E").replace("d", "e"))
    is_int = re.match(r"^[-+]?\d+$", token) is not None
    if slip in ("left", "right"):
        j = k - 1 if slip == "left" else k + 1
        if j < 0 or j >= len(tokens) or float(tokens[j].replace("D", "E").replace("d", "e")) == v:
            return None
        return tokens[j]
    if slip == "sign":
        if v == 0:
            return None
        return token[1:] if token.startswith("-") else "-" + token.lstrip("+")
    factor = {"x10": 10.0, "/10": 0.1, "x1000": 1000.0, "/1000": 0.001}[slip]
    if is_int:
        new = int(v * factor) if factor > 1 else int(v / round(1 / factor))
    else:
        new = v * factor
    text = format_like(token, new)
    return None if float(text.replace("D", "E")) == v else text


class Slip:
    __slots__ = ("file", "line", "column", "name", "section", "token", "slip", "new")

    def __init__(self, **kw):
        for k, v in kw.items():
            setattr(self, k, v)

    def key(self):
        return "%s:%d:%d:%s" % (self.file, self.line, self.column, self.slip)


def all_slips(files, kinds=SLIPS, indexes=None):
    """Every slip of the kinds of every number of the files, in file and line order (the row slips
    from indexes: {file: the input check's index of its rows}, see data_index)."""
    out = []
    for name, data, _ in files:
        if indexes is not None and name in indexes:
            out.extend(row_slips(name, data.decode("gbk").split("\n"), indexes[name], kinds))
        lines = data.decode("gbk").split("\n")
        section, heading = "", ""
        for i, line in enumerate(lines):
            stripped = line.strip()
            if stripped.lower() == "over":
                heading = ""
                continue
            if stripped.startswith(";"):
                m = re.match(r";\s*(\d+\.\d+)", stripped)
                if m:
                    section, heading = m.group(1), ""
                elif "第" in stripped and "章" in stripped:
                    m = re.search(r"第(\S+)章", stripped)
                    section, heading = ("第%s章" % m.group(1) if m else section), ""
                if re.search(r"[A-Za-z]", stripped):
                    heading = stripped
                continue
            spans = value_spans(line)
            if not spans:
                continue
            tokens = [line[a:b] for a, b in spans]
            names = column_names(heading, len(tokens))
            for k in range(len(tokens)):
                for slip in (v for v in VALUE_SLIPS if v in kinds):
                    new = slipped(tokens, k, slip)
                    if new is None:
                        continue
                    out.append(Slip(file=name, line=i + 1, column=k + 1, name=names[k] if names else "",
                                    section=section, token=tokens[k], slip=slip, new=new))
    return out


def data_index(args, name, data, answers):
    """{kind: {key: [line, ...]}} of the rows of the file, from the index of data lines varl-in writes
    on the unslipped file."""
    project = os.path.join(args.work, "index-" + name)
    make_project(project, data, args.bin)
    code, _, _, _ = run_program(args.bin, project, "varl-in", answers, args.timeout)
    path = os.path.join(project, INDEX_FILE)
    if code != 0 or not os.path.exists(path):
        raise SystemExit("%s: varl-in writes no index of data lines on the unslipped file" % name)
    index = {}
    with open(path, encoding="ascii") as f:
        for line in f.read().split("\n")[2:]:
            words = line.split()
            if len(words) >= 3:
                index.setdefault(words[0], {})[words[1]] = [int(w) for w in words[2:]]
    return index


def row_slips(name, lines, index, kinds):
    """The slips that type a value equal to another row's (ROW_SLIPS), for the rows the index names."""

    def rows(kind):
        """[(line, tokens)] of the rows of a kind: the lines its items name (a generated item names the
        rows of its run), each once."""
        out = set()
        for at in index.get(kind, {}).values():
            for n in at:
                tokens = [lines[n - 1][a:b] for a, b in value_spans(lines[n - 1])]
                if tokens:
                    out.add((n, tuple(tokens)))
        return sorted(out)

    def number(token):
        return float(token.replace("D", "E").replace("d", "e"))

    out = []

    def add(n, column, section, column_name, tokens, kind, new):
        if number(new) != number(tokens[column - 1]):
            out.append(Slip(file=name, line=n, column=column, name=column_name, section=section,
                            token=tokens[column - 1], slip=kind, new=new))

    if "stage-start" in kinds:
        # A stage row: ISTAGE SDATE EDATE; the stage an installation time falls in is the first whose
        # span [SDATE, EDATE] holds it.
        stages = [(number(t[1]), number(t[2])) for _, t in rows("stage") if len(t) >= 3]
        for n, tokens in rows("element-install"):
            if len(tokens) < 2:
                continue
            t = number(tokens[1])
            start = next((a for a, b in stages if a <= t <= b), None)
            if start is not None:
                add(n, 2, "3.5", "DATEI", tokens, "stage-start", format_like(tokens[1], start))
    if "support-node" in kinds:
        supports = rows("support")
        feet = sorted(set(t[1] for _, t in supports if len(t) >= 2), key=int)
        # The node columns: an element's IPOIN JPOIN, a joint's a b c d, a support's IPOIN.
        tables = [("element-nodes", "3.1", [(2, "IPOIN"), (3, "JPOIN")]),
                  ("joint", "3.6", [(1, "a"), (2, "b"), (3, "c"), (4, "d")]),
                  ("support", "6.2", [(2, "IPOIN")])]
        for kind, section, columns in tables:
            for n, tokens in (supports if kind == "support" else rows(kind)):
                for column, column_name in columns:
                    if column > len(tokens) or not re.match(r"^\d+$", tokens[column - 1]):
                        continue
                    for foot in feet:
                        add(n, column, section, column_name, tokens, "support-node", foot)
    return out


def apply_slip(data, slip):
    lines = data.decode("gbk").split("\n")
    line = lines[slip.line - 1]
    a, b = value_spans(line)[slip.column - 1]
    lines[slip.line - 1] = line[:a] + slip.new + line[b:]
    return "\n".join(lines).encode("gbk")


# ---- the governing results -----------------------------------------------------------------------

FLOAT = r"-?\d+\.\d*(?:[EeDd][-+]?\d+)?"


def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("gbk", "replace")


def envelope(text, out):
    """The combination envelope: per combination block and force, the top of the MAX rows and the
    bottom of the MIN rows; the scale of a block's forces and moments."""
    state, block, columns = "", 0, []
    for line in text.split("\n"):
        m = re.search(r"<<<(.*?)>>>", line)
        if m:
            state, block = m.group(1).strip(), 0
            continue
        if "各验算截面内力" in line:
            block += 1
            continue
        if "相应" in line:
            columns = [c.replace("相应", "") for c in line.split()]
            continue
        m = re.match(r"^\s*(MAX|MIN)\s+(\S+)\s+(.*)$", line)
        if not m or m.group(2) not in columns:
            continue
        values = [float(v) for v in re.findall(FLOAT, m.group(3))]
        if len(values) < len(columns):
            continue
        c = m.group(2)
        v = values[columns.index(c)]
        kind = "moment" if c.startswith("M") else "force"
        key = ("envelope %s #%d %s %s" % (state, block, m.group(1), c), "envelope %s #%d %s" % (state, block, kind))
        old = out.get(key[0])
        if old is None or (m.group(1) == "MAX" and v > old[0]) or (m.group(1) == "MIN" and v < old[0]):
            out[key[0]] = (v, key[1])


def dead_reactions(text, out):
    """The support reactions of the last dead-load block of a stage's report."""
    blocks = text.split("支座反力---由恒载引起")
    if len(blocks) < 2:
        return False
    names = ["Rx", "Ry", "Rz", "Rmx", "Rmy", "Rmz"]
    for line in blocks[-1].split("\n")[1:]:
        if "____" in line:
            break
        m = re.match(r"^\s*(\d+)\s+(\d+)\s+(.*)$", line)
        if not m:
            continue
        values = re.findall(FLOAT, m.group(3))
        for name, v in zip(names, values):
            kind = "moment" if name.startswith("Rm") else "force"
            out["dead reaction support %s %s" % (m.group(1), name)] = (float(v), "reaction " + kind)
    return True


def live_reactions(text, out):
    part = text.split("活载引起的支座反力", 1)
    if len(part) < 2:
        return
    load, support, columns = 0, "", []
    for line in part[1].split("\n"):
        if "说明" in line:
            load += 1
        m = re.search(r"支座BEARING:\s*(\d+)", line)
        if m:
            support = m.group(1)
            continue
        if "相应" in line:
            columns = [c.replace("相应", "") for c in line.split() if c.startswith("相应")]
            continue
        m = re.match(r"^\s*(MAX|MIN)\s+(\S+)\s+(.*)$", line)
        if not m or m.group(2) not in columns:
            continue
        values = re.findall(FLOAT, m.group(3))
        c = m.group(2)
        kind = "moment" if c.startswith("Rm") else "force"
        out["live reaction load %d support %s %s %s" % (load, support, m.group(1), c)] = (
            float(values[columns.index(c)]), "reaction " + kind)


def report_figures(text, name, out):
    """The summary lines of a check or estimate report ("label = value", "label数: n"), each label
    counted in order."""
    seen = {}
    for line in text.split("\n"):
        m = re.match(r"^\s*(\S.*?)\s*[=:：]\s*(-?\d+\.?\d*(?:[Ee][-+]?\d+)?)\s*$", line)
        if not m:
            continue
        label = re.sub(r"\s+", " ", m.group(1))
        seen[label] = seen.get(label, 0) + 1
        out["%s %s #%d" % (name, label, seen[label])] = (float(m.group(2)), None)


def estimate_figures(text, out):
    """The reinforcement estimate: the largest steel areas of the top and bottom over the sections,
    the smallest spacings of the torsion stirrups and bars."""
    part = ""
    for line in text.split("\n"):
        if "最小用量" in line:
            part = "area"
            continue
        if "钢筋间距" in line:
            part = "spacing"
            continue
        m = re.match(r"^\s*\d+\s+[ij]\s+(-?[\d.]+(?:[Ee][-+]?\d+)?)\s+(-?[\d.]+(?:[Ee][-+]?\d+)?)\s*$", line)
        if not m or not part:
            continue
        for k, name in enumerate(("top", "bottom") if part == "area" else ("stirrups", "bars")):
            v = float(m.group(k + 1))
            key = "estimate %s %s" % (part, name)
            old = out.get(key)
            if old is None or (part == "area" and v > old[0]) or (part == "spacing" and v < old[0]):
                out[key] = (v, "estimate area" if part == "area" else None)


def governing(project):
    out = {}
    result = os.path.join(project, "RESULT")
    names = set(os.listdir(result)) if os.path.isdir(result) else set()
    if "varl-cmb.out" in names:
        envelope(read_text(os.path.join(result, "varl-cmb.out")), out)
    for f in sorted((n for n in names if re.match(r"dead\d+\.out$", n)), reverse=True):
        if dead_reactions(read_text(os.path.join(result, f)), out):
            break
    if "varl-liv.out" in names:
        live_reactions(read_text(os.path.join(result, "varl-liv.out")), out)
    if "varl-chk.out" in names:
        report_figures(read_text(os.path.join(result, "varl-chk.out")), "check", out)
    if "varl-ps.out" in names:
        estimate_figures(read_text(os.path.join(result, "varl-ps.out")), out)
    return out


def scales(results):
    scale = {}
    for v, group in results.values():
        if group:
            scale[group] = max(scale.get(group, 0.0), abs(v))
    return scale


def moves(before, after):
    """[(share, result, before, after)] of the results moved by more than MOVE, largest first."""
    sb, sa = scales(before), scales(after)
    out = []
    for key in set(before) | set(after):
        if key not in after:
            out.append((1.0, key, before[key][0], None))
            continue
        if key not in before:
            out.append((1.0, key, None, after[key][0]))
            continue
        (v0, group), (v1, _) = before[key], after[key]
        scale = max(sb.get(group, 0.0), sa.get(group, 0.0)) if group else max(abs(v0), 1.0)
        if scale == 0:
            continue
        share = abs(v1 - v0) / scale
        if share > MOVE:
            out.append((share, key, v0, v1))
    out.sort(key=lambda m: (-m[0], m[1]))
    return out


# ---- runs ----------------------------------------------------------------------------------------

def decode(data):
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("gbk", "replace")


def make_project(folder, data, bin_dir):
    shutil.rmtree(folder, ignore_errors=True)
    for d in ("DATA", "TEMP", "RESULT", "GRAPH"):
        os.makedirs(os.path.join(folder, d))
    path = os.path.join(folder, "DATA", "bridge.dat")
    with open(path, "wb") as f:
        f.write(data)
    write_path_pth(folder, bin_dir, path)


def run_chain(bin_dir, project, programs, answers, timeout):
    """Runs the programs in order, stopping at the first that does not end with 0: (messages,
    the program that stopped or None, how it ended)."""
    messages = []
    for program in programs:
        code, out, err, _ = run_program(bin_dir, project, program, answers, timeout)
        messages.extend((program, l) for l in decode(out + err).split("\n") if l.strip())
        if code != 0:
            return messages, program, code
    return messages, None, 0


def run_chain_checked(bin_dir, project, programs, answers, timeout):
    """run_chain, with the lines of varl-in's check report (RESULT/input.chk) that name a line."""
    messages, stopped, code = run_chain(bin_dir, project, programs, answers, timeout)
    chk = os.path.join(project, "RESULT", "input.chk")
    if os.path.exists(chk):
        messages.extend(("varl-in", l) for l in read_text(chk).split("\n") if "行" in l)
    return messages, stopped, code


def named_lines(message):
    lines = set()
    for m in LINE_REF.finditer(message):
        a = int(m.group(1))
        b = int(m.group(2)) if m.group(2) else a
        if b - a <= 1000:
            lines.update(range(a, b + 1))
    return lines


class Base:
    def __init__(self, name, data, answers, programs, messages, results):
        self.name, self.data, self.answers = name, data, answers
        self.programs, self.messages, self.results = programs, messages, results


def make_base(args, name, data, answers):
    """Runs the unslipped file: the programs it runs to the end, its messages and results."""
    project = os.path.join(args.work, "base-" + name)
    make_project(project, data, args.bin)
    programs = []
    with open(answers, encoding="utf-8") as f:
        other = "VARL-HK" if RAILWAY_ANSWER.search(f.read()) else "varl-rk"
    for program in (p for p in CHAIN if p != other and p in args.programs):
        code, _, _, _ = run_program(args.bin, project, program, answers, args.timeout)
        if code == 0:
            programs.append(program)
        elif code is None or code < 0:
            raise SystemExit("%s: %s ended with %s on the unslipped file" % (name, program, code))
    if "varl-in" not in programs:
        raise SystemExit("%s: varl-in refuses the unslipped file" % name)
    # Again, on a fresh project, with only the programs that ran through: the reference.
    make_project(project, data, args.bin)
    messages, stopped, code = run_chain_checked(args.bin, project, programs, answers, args.timeout)
    if stopped:
        raise SystemExit("%s: %s ended with %s on the unslipped file" % (name, stopped, code))
    results = governing(project)
    # Once more: the chain gives the same results on the same file, so that a move is the slip's.
    make_project(project, data, args.bin)
    run_chain_checked(args.bin, project, programs, answers, args.timeout)
    again = moves(results, governing(project))
    if again:
        raise SystemExit("%s: two runs of the unslipped file differ: %s %s -> %s" % ((name,) + again[0][1:]))
    return Base(name, data, answers, programs, set(m for _, m in messages), results)


def judge(args, base, slip, slot):
    project = os.path.join(args.work, "run-%d" % slot)
    make_project(project, apply_slip(base.data, slip), args.bin)
    start = time.monotonic()
    messages, stopped, code = run_chain_checked(args.bin, project, base.programs, base.answers, args.timeout)
    seconds = time.monotonic() - start
    told = [(p, m.strip()) for p, m in messages if m not in base.messages and slip.line in named_lines(m)]
    row = {"verdict": "", "program": "", "detail": "", "result": "", "before": "", "after": "", "move": "",
           "seconds": "%.1f" % seconds}
    if told:
        row.update(verdict="told", program=told[0][0], detail=told[0][1][:300])
        return row
    if stopped is not None:
        if code is None or code < 0:
            row.update(verdict="unclassified", program=stopped,
                       detail="no end after %gs" % args.timeout if code is None else "signal %d" % -code)
            return row
        last = [m for p, m in messages if p == stopped]
        row.update(verdict="stopped", program=stopped, detail=" / ".join(m.strip() for m in last[-3:])[:300])
        return row
    moved = moves(base.results, governing(project))
    if not moved:
        row["verdict"] = "harmless"
        return row
    share, key, v0, v1 = moved[0]
    warned = [m.strip() for p, m in messages if m not in base.messages and ("警告" in m or "错误" in m)]
    row.update(verdict="moved", result=key, before="" if v0 is None else "%g" % v0,
               after="" if v1 is None else "%g" % v1, move="%.1f%%" % (100 * share),
               detail=("; warned without its line: " + warned[0][:200]) if warned else "")
    return row


# ---- the sweep -----------------------------------------------------------------------------------

FIELDS = ["file", "line", "column", "section", "name", "value", "slip", "slipped", "verdict", "program", "result",
          "before", "after", "move", "detail", "seconds"]


def summary(rows, total, not_run):
    counts = {}
    for r in rows:
        counts[r["verdict"]] = counts.get(r["verdict"], 0) + 1
    lines = ["slips in all %d (of %d slips of the files), run %d, not run (time budget) %d" %
             (len(rows) + not_run, total, len(rows), not_run)]
    n = max(len(rows), 1)
    for v in ("told", "harmless", "moved", "stopped", "unclassified"):
        lines.append("  %-12s %6d  %5.1f %%" % (v, counts.get(v, 0), 100.0 * counts.get(v, 0) / n))
    moved = [r for r in rows if r["verdict"] == "moved"]
    if moved:
        lines.append("silent and moved, by value and slip (the largest move of each):")
        classes = {}
        for r in moved:
            key = (r["file"], r["section"], r["name"] or "col %s" % r["column"], r["slip"])
            share = float(r["move"].rstrip("%"))
            if key not in classes or share > classes[key][0]:
                classes[key] = (share, r, classes.get(key, (0, None, 0))[2] + 1)
            else:
                classes[key] = (classes[key][0], classes[key][1], classes[key][2] + 1)
        for key, (share, r, count) in sorted(classes.items(), key=lambda kv: -kv[1][0]):
            lines.append("  %s %s %s %s (line %s: %s -> %s, %d slip%s): %s %s -> %s (%s)" % (
                key[0], key[1], key[2], key[3], r["line"], r["value"], r["slipped"], count, "" if count == 1 else "s",
                r["result"], r["before"] or "-", r["after"] or "-", r["move"]))
    stopped = [r for r in rows if r["verdict"] == "stopped"]
    if stopped:
        lines.append("stopped without the line:")
        for r in stopped:
            lines.append("  %s line %s (%s %s) %s %s -> %s: %s: %s" % (
                r["file"], r["line"], r["section"], r["name"] or "col %s" % r["column"], r["slip"], r["value"],
                r["slipped"], r["program"], r["detail"][:160]))
    return "\n".join(lines)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="the program folder of the build to sweep")
    ap.add_argument("--work", required=True)
    ap.add_argument("--sample", type=int, help="N slips drawn with the seed (default: all)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("-j", "--jobs", type=int, default=2)
    ap.add_argument("--budget", type=float, help="seconds after which no new slip is started")
    ap.add_argument("--timeout", type=float, default=120, help="seconds a program may run")
    ap.add_argument("--files", help="the data files to sweep (template.001, railway-beam, ...; default all)")
    ap.add_argument("--csv")
    ap.add_argument("--programs", default=",".join(CHAIN),
                    help="the programs of the chain to run, in chain order (default all; varl-in alone sweeps the "
                         "input check)")
    ap.add_argument("--slips", default=",".join(SLIPS),
                    help="the kinds of slip to make (default all: %s)" % ",".join(SLIPS))
    ap.add_argument("--no-stopped", action="store_true",
                    help="exit 1 as well when a slip is judged stopped (a stop without the slipped line)")
    args = ap.parse_args(argv)
    args.programs = [p for p in CHAIN if p in args.programs.split(",")]
    kinds = args.slips.split(",")
    if set(kinds) - set(SLIPS):
        raise SystemExit("no such kind of slip: %s" % ", ".join(sorted(set(kinds) - set(SLIPS))))
    started = time.monotonic()
    args.bin = os.path.abspath(args.bin)
    args.work = os.path.abspath(args.work)
    os.makedirs(args.work, exist_ok=True)
    files = data_files()
    if args.files:
        wanted = args.files.split(",")
        unknown = set(wanted) - set(f[0] for f in files)
        if unknown:
            raise SystemExit("no such data file: %s" % ", ".join(sorted(unknown)))
        files = [f for f in files if f[0] in wanted]
    indexes = None
    if set(kinds) & set(ROW_SLIPS):
        indexes = {name: data_index(args, name, data, answers) for name, data, answers in files}
    slips = all_slips(files, kinds, indexes)
    total = len(slips)
    if args.sample is not None and args.sample < total:
        chosen = set(random.Random(args.seed).sample(range(total), args.sample))
        slips = [s for k, s in enumerate(slips) if k in chosen]
    # In a seeded random order, so that slips left by the time budget are a random share.
    random.Random(args.seed).shuffle(slips)
    bases = {}
    for name, data, answers in files:
        if any(s.file == name for s in slips):
            bases[name] = make_base(args, name, data, answers)
            print("%-22s runs %s" % (name, " ".join(bases[name].programs)), flush=True)

    free = queue.Queue()
    for s in range(args.jobs):
        free.put(s)
    lock = threading.Lock()
    rows, not_run = [], 0

    def one(slip):
        if args.budget is not None and time.monotonic() - started > args.budget:
            return slip, None
        s = free.get()
        try:
            return slip, judge(args, bases[slip.file], slip, s)
        finally:
            free.put(s)

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for slip, row in pool.map(one, slips):
            if row is None:
                not_run += 1
                continue
            row.update(file=slip.file, line=slip.line, column=slip.column, section=slip.section, name=slip.name,
                       value=slip.token, slip=slip.slip, slipped=slip.new)
            with lock:
                rows.append(row)
                if len(rows) % 100 == 0:
                    print("%d slips judged, %.0f s" % (len(rows), time.monotonic() - started), flush=True)
    rows.sort(key=lambda r: (r["file"], r["line"], r["column"], SLIPS.index(r["slip"])))
    path = args.csv or os.path.join(args.work, "slips.csv")
    with open(path, "w", newline="", encoding="utf-8") as f:
        w = csv.DictWriter(f, fieldnames=FIELDS)
        w.writeheader()
        for r in rows:
            w.writerow({k: r.get(k, "") for k in FIELDS})
    text = summary(rows, total, not_run)
    with open(os.path.join(args.work, "summary.txt"), "w", encoding="utf-8") as f:
        f.write(text + "\n")
    print(text)
    print("table: %s" % path)
    if not rows:
        print("no slip was judged (the time budget ran out first)")
        return 1
    if any(r["verdict"] == "unclassified" for r in rows):
        return 1
    if args.no_stopped and any(r["verdict"] == "stopped" for r in rows):
        print("slips stopped without their line (--no-stopped)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
