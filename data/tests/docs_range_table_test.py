#!/usr/bin/env python3
"""The range table of docs/data-file.md ("The range of every typed value") against varl-in.

Each row of the page's table gives the bounds outside which a value is warned about and those outside
which it is refused. For each row the value is set, in a shipped data file that gives it (a place:
file, line, token), at every finite bound and just beyond it, varl-in is run, and what it says at the
value's line is compared with the page's words:

  inside the warned range (its bounds included; 0 where the row says "0 or")   nothing
  beyond a warned bound, within the refused range (its bounds included)         a warning
  beyond a refused bound                                                        a refusal

"At the line": a warning (" ???警告") or an error (" xxx…错误") line of varl-in's check report or
window that names the value's data line and that the unedited file's run does not write, the
messages of other rules (OTHER_RULES: two values of the line in the wrong order, a uniform rise and
fall of one sign) left aside. Anything else (a stop whose message does not name the line) disagrees. A refusal is such an error line
and exit code 1. A row whose bounds are shares of a reference of the model (" × the deck's length")
is tried at its upper bound times the reference the place's model has (worked out by hand below),
where one value moves the reference's quantity.

Rows listed in KNOWN_DISAGREEMENTS are those where varl-in does other than the row's bounds say and
the row's own "why" cell states it; the test fails when the page stops printing that, names the
disagreements, and fails when such a row agrees with its bounds. Rows in NO_PLACE have no value in
any shipped data file to try; every row a shipped file gives is tried.

    docs_range_table_test.py --bin BUILD/bin [--work DIR] [-j J] [--rows "E;M;HSG, HXG"]
"""
import argparse
import concurrent.futures
import math
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "slip-sweep"))
from slip_sweep import make_project, named_lines, read_text, run_program, value_spans  # noqa: E402

DOC = os.path.join(ROOT, "docs", "data-file.md")
BEGIN = "<!-- value ranges: the table of analysis/input/typed_ranges.cpp -->"
END = "<!-- end of the value ranges -->"

T1 = "data/example/src/template.001.utf8"
T2 = "data/example/src/template.002.utf8"
T3 = "data/example/src/template.003.utf8"
T4 = "data/example/src/template.004.utf8"
FRAME = "examples/three-span-frame/DATA/frame.dat"
ESTIMATE = "examples/simple-span-estimate/DATA/simple-span-estimate.dat"

# (chapter, symbol) -> (file, line, token (1-based among the line's values), the reference of a
# share's row). References, from the files: template.001's deck runs Z 0 to 30 m (length 30 m, the
# structure's extent along Z 30 m), its girder sections are 6.00 m half wide; template.003's section 10,
# the box pier's, is 4.0 m deep (its outline's largest Y; its girder sections 5.0 m at the piers).
PLACES = {
    ("2", "E"): (T1, 22, 1),
    ("2", "υ"): (T1, 22, 2),
    ("2", "α"): (T1, 22, 3),
    ("2", "γ"): (T1, 22, 4),
    ("2", "Ra1"): (T1, 22, 5),
    ("2", "Rl1"): (T1, 22, 6),
    ("2", "R"): (T1, 22, 7),
    ("3.6", "r"): (FRAME, 53, 5),
    ("4.4", "ex, ex1"): (FRAME, 83, 8),
    ("4.4", "STF_MSU"): (FRAME, 84, 4),
    ("4.6", "Lo"): (T1, 74, 4, 30.0),
    ("6.1", "K11 … K99"): (T1, 106, 2),
    ("6.1", "ex"): (T1, 106, 11),
    ("5", "depth (Y of the top)"): (T1, 90, 12, 30.0),
    ("5", "half width (largest X)"): (T1, 90, 9, 30.0),
    ("5", "ex1"): (T1, 92, 1, 6.0),
    ("5", "B, H"): (T3, 270, 1),
    ("5", "THICK"): (T1, 100, 1),
    ("7", "FA"): (T1, 118, 1),
    ("7", "FD"): (T1, 118, 2),
    ("7", "M"): (T1, 118, 3),
    ("7", "To"): (T1, 118, 4),
    ("7", "uk"): (T1, 120, 1),
    ("8.7", "ATUBE"): (T1, 162, 2),
    ("8.7", "ASTEL"): (T1, 162, 3),
    ("8.7", "Ey"): (T1, 162, 4),
    ("8.7", "σk"): (T1, 162, 5),
    ("8.7", "RLEX"): (T1, 162, 6),
    ("8.7", "μ"): (T1, 163, 1),
    ("8.7", "k"): (T1, 163, 2),
    ("8.7", "ΔL"): (T1, 163, 3),
    ("8.7", "Ryj"): (T1, 163, 4),
    ("8.7", "Ry"): (T1, 163, 5),
    ("8.7", "Ry'"): (T1, 163, 6),
    ("9.1", "date2"): (T1, 168, 1),
    ("9.1", "q2"): (T1, 168, 2),
    ("9.1", "ex2"): (T1, 168, 3, 6.0),
    ("10.2", "sT1, sT2"): (T1, 187, 1),
    ("10.2", "rT1"): (T1, 189, 1),
    ("10.2", "rT2"): (T1, 189, 2),
    ("10.3", "U, V, W"): (T2, 215, 3),
    ("10.4", "WIND_PRESSURE"): (T2, 218, 1),
    ("10.4", "H_TRAIN"): (T2, 218, 2),
    ("10.5", "FY"): (T1, 210, 1),
    ("10.5", "FX, FZ"): (T1, 210, 2),
    ("10.5", "EX"): (T1, 210, 4, 6.0),
    ("10.5", "EY"): (T1, 210, 5),
    ("10.5", "Factor_impact"): (T1, 215, 1),
    ("10.6", "qcrowd"): (T2, 247, 1),
    ("11", "C1"): (T3, 571, 2),
    ("11", "C2"): (T3, 571, 3),
    ("12.2", "σe"): (ESTIMATE, 139, 1),
    ("12.2", "Ra"): (ESTIMATE, 139, 2),
    ("12.2", "Rl"): (ESTIMATE, 139, 3),
    ("12.2", "FCRACK"): (ESTIMATE, 139, 4),
    ("12.2", "ASTEL"): (ESTIMATE, 139, 5),
    ("12.6", "Akj"): (T1, 235, 1),
    ("12.6", "Rkj"): (T1, 235, 2),
    ("12.7", "nv"): (T3, 585, 1),
    ("12.7", "Av"): (T3, 585, 2),
    ("12.7", "sv"): (T3, 585, 3),
    ("12.7", "σk"): (T3, 585, 4),
    ("12.7", "fk"): (T3, 585, 5),
    ("12.7", "k"): (T3, 586, 1),
    ("12.7", "σx"): (T3, 586, 2),
    ("12.7", "ΔL"): (T3, 586, 3),
    ("12.7", "Ev"): (T3, 586, 4),
    ("12.8", "HSG, HXG"): (T3, 597, 2, 4.0),
    ("12.9", "AKT"): (T4, 274, 1),
    ("12.10", "AZT"): (T4, 276, 1),
    ("10.7", "PSPLD"): (T4, 251, 1),
    ("10.7", "DISTS"): (T4, 252, 1),
    ("12.9", "RKT, RZT"): (T4, 274, 2),
}

# Rows no shipped data file gives a value of: the ITEMP 3 profile and the 1985 rules' slab thickness,
# the creep factor of IDISPT 2, a user vehicle's axles.
NO_PLACE = {("10.2", "dH"), ("10.2", "T"), ("10.3", "fact_creep_dispt")}

# Rows where varl-in does other than the bounds of the page say, each with the words of the row's own
# "why" cell that state the exception: the test fails when the page no longer prints them, and when
# the row agrees with its bounds (remove it then).
KNOWN_DISAGREEMENTS = {
    ("2", "R"): "0 or below refused with chapter 2's own message",
    ("7", "To"): "0 is told by chapter 7's own message where creep or shrinkage is computed; a negative age is "
                 "refused where the formulas of the 2004 rules compute creep",
}

# Messages of other rules than the range that may name the line at a bound: an order of two values of
# the line (a tensile strength above the compressive one), a uniform rise and fall of one sign, and the
# checks of a value against its structure or its code (a non-concrete's strengths, a concrete without
# weight or with one strength, the jacking stress against the strand's strength, the lanes against the
# deck's width, a load after the last stage or before the deck stands).
OTHER_RULES = ("两者是否填反", "同号", "非混凝土材料Ra1和Rl1必须填为0", "JTG D62-2004第6.1.3条",
               "所能布置的车道", "在任何阶段都不会施加", "超过本数据的整个施工过程", "γ=0只用于刚臂等无重构件",
               "混凝土的Ra1与Rl1都应给出", "早于最早安装的桥面单元")


def parse_number(text):
    text = text.strip().replace("−", "-")
    if text in ("∞", "+∞"):
        return math.inf
    if text == "-∞":
        return -math.inf
    return float(text)


class Row:
    def __init__(self, cells):
        self.chapter = cells[0]
        self.symbol = cells[1].strip("`")
        self.why = cells[6] if len(cells) > 6 else ""
        warned, refused = cells[4], cells[5]
        m = re.match(r"^(0 or )?(\S+) … (\S+)(?: × (.+))?$", warned)
        if not m:
            raise ValueError("row %s %s: warned range %r unread" % (self.chapter, self.symbol, warned))
        self.zero_ok = bool(m.group(1))
        self.lo, self.hi = parse_number(m.group(2)), parse_number(m.group(3))
        self.per = m.group(4) or ""
        self.refuse_hi_itself = self.refuse_lo_itself = False
        if refused == "–":
            self.refuse_lo, self.refuse_hi = -math.inf, math.inf
        else:
            # "a … b", or "a … b (a refused)" / "(b refused)" where a bound itself is refused.
            m = re.match(r"^(\S+) … (\S+)((?: \(\S+ refused\))*)$", refused)
            if not m:
                raise ValueError("row %s %s: refused range %r unread" % (self.chapter, self.symbol, refused))
            self.refuse_lo, self.refuse_hi = parse_number(m.group(1)), parse_number(m.group(2))
            itself = re.findall(r"\((\S+) refused\)", m.group(3))
            if any(b not in (m.group(1), m.group(2)) for b in itself):
                raise ValueError("row %s %s: refused range %r unread" % (self.chapter, self.symbol, refused))
            self.refuse_lo_itself = m.group(1) in itself
            self.refuse_hi_itself = m.group(2) in itself

    def key(self):
        return (self.chapter, self.symbol)


def page_rows():
    with open(DOC, encoding="utf-8") as f:
        text = f.read()
    table = text[text.index(BEGIN) + len(BEGIN):text.index(END)]
    rows = []
    for line in table.strip().split("\n")[2:]:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        rows.append(Row(cells))
    return rows


def beyond(bound, outward, integer):
    """The value just beyond a bound, outward (+1 above it, -1 below it)."""
    if integer:
        # Beyond 1.0E7 a step of 1 is lost in the single precision the value is read in.
        return bound + outward * max(1, int(abs(bound) * 1e-3))
    step = abs(bound) * 1e-3 if bound != 0 else 1e-3
    return bound + outward * step


def write_value(v, integer):
    if integer:
        return str(int(v))
    text = "%.9G" % v
    return text if ("." in text or "E" in text) else text + ".0"


def probes(row, integer):
    """[(value, expected)] of a row: expected "nothing", "warned" or "refused"."""
    out = []
    if row.zero_ok:
        out.append((0.0, "nothing"))

    def expected(v):
        if (v < row.refuse_lo or v > row.refuse_hi or (row.refuse_hi_itself and v == row.refuse_hi)
                or (row.refuse_lo_itself and v == row.refuse_lo)):
            return "refused"
        if (row.zero_ok and v == 0) or row.lo <= v <= row.hi:
            return "nothing"
        return "warned"

    for bound, outward in ((row.lo, -1), (row.hi, 1), (row.refuse_lo, -1), (row.refuse_hi, 1)):
        if not math.isfinite(bound):
            continue
        if integer and bound != int(bound):
            continue
        for v in (bound, beyond(bound, outward, integer)):
            if not any(v == p[0] for p in out):
                out.append((v, expected(v)))
    return out


def share_probes(row, reference):
    hi = row.hi * reference
    return [(hi, "nothing"), (beyond(hi, 1, False), "warned" if hi * 1.001 <= row.refuse_hi else "refused")]


def source_text(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        data = f.read()
    return data.decode("utf-8") if path.endswith(".utf8") else data.decode("gbk")


def with_value(text, line, token, value):
    lines = text.split("\n")
    spans = value_spans(lines[line - 1])
    a, b = spans[token - 1]
    lines[line - 1] = lines[line - 1][:a] + value + lines[line - 1][b:]
    return "\n".join(lines)


def told_at(bin_dir, folder, text, line):
    """(exit code, the warning and error lines naming `line`) of varl-in on the text."""
    make_project(folder, text.encode("gbk"), bin_dir)
    code, out, err, _ = run_program(bin_dir, folder, "varl-in", os.devnull, 60)
    lines = []
    chk = os.path.join(folder, "RESULT", "input.chk")
    if os.path.exists(chk):
        lines += read_text(chk).split("\n")
    for stream in (out, err):
        try:
            lines += stream.decode("utf-8").split("\n")
        except UnicodeDecodeError:
            lines += stream.decode("gbk", "replace").split("\n")
    said = set()
    for l in lines:
        if ("警告" in l or "错误" in l) and not any(o in l for o in OTHER_RULES) and line in named_lines(l):
            said.add(l.strip())
    return code, said


def verdict(code, said, base):
    new = said - base
    errors = [l for l in new if "错误" in l]
    if code not in (0, None) and errors:
        return "refused"
    if code not in (0, None):
        return "stopped elsewhere"
    return "warned" if new else "nothing"


def try_row(args, row, slot):
    place = PLACES[row.key()]
    path, line, token = place[:3]
    text = source_text(path)
    original = text.split("\n")[line - 1]
    spans = value_spans(original)
    if len(spans) < token:
        return ["%s: line %d of %s has no value %d" % (row.symbol, line, path, token)]
    token_text = original[spans[token - 1][0]:spans[token - 1][1]]
    integer = re.match(r"^[-+]?\d+$", token_text) is not None
    folder = os.path.join(args.work, "row-%d" % slot)
    code, base = told_at(args.bin, folder, text, line)
    if code != 0:
        return ["%s: the unedited %s does not pass varl-in" % (row.symbol, path)]
    tries = share_probes(row, place[3]) if row.per else probes(row, integer)
    problems = []
    for value, want in tries:
        written = write_value(value, integer)
        code, said = told_at(args.bin, folder, with_value(text, line, token, written), line)
        got = verdict(code, said, base)
        if got != want:
            problems.append("%s = %s (%s line %d): the page says %s, varl-in: %s%s" % (
                row.symbol, written, os.path.basename(path), line, want, got,
                (" (" + sorted(said - base)[0][:160] + ")") if said - base else ""))
    return problems


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--work")
    ap.add_argument("-j", "--jobs", type=int, default=2)
    ap.add_argument("--rows", help="symbols of the rows to try, separated by ';' (default all)")
    args = ap.parse_args(argv)
    args.bin = os.path.abspath(args.bin)
    own_work = args.work is None
    args.work = os.path.abspath(args.work or tempfile.mkdtemp(prefix="range-table-"))
    os.makedirs(args.work, exist_ok=True)

    rows = page_rows()
    failures = []
    keys = [r.key() for r in rows]
    for key in set(PLACES) | NO_PLACE | set(KNOWN_DISAGREEMENTS):
        if key not in keys:
            failures.append("%s %s is no row of the page's table" % key)
    for r in rows:
        if r.key() not in PLACES and r.key() not in NO_PLACE:
            failures.append("%s %s: a row of the page with no place to try it" % r.key())
    wanted = set(s.strip() for s in args.rows.split(";")) if args.rows else None
    tried = [r for r in rows if r.key() in PLACES and (wanted is None or r.symbol in wanted)]

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda kr: try_row(args, kr[1], kr[0]), enumerate(tried)))
    for row, problems in zip(tried, results):
        known = KNOWN_DISAGREEMENTS.get(row.key())
        if known and known not in row.why:
            failures.append("%s %s: the page does not print the exception \"%s\"" % (row.chapter, row.symbol, known))
        if known:
            if problems:
                print("known disagreement, %s %s (%s):" % (row.chapter, row.symbol, known))
                for p in problems:
                    print("    " + p)
            else:
                failures.append("%s %s agrees with the page now: remove it from KNOWN_DISAGREEMENTS" % row.key())
        else:
            failures.extend(problems)
    print("rows of the page %d, tried %d, without a place %d, known disagreements %d" % (
        len(rows), len(tried), len(NO_PLACE), len(KNOWN_DISAGREEMENTS)))
    for f in failures:
        print("FAIL " + f)
    if own_work:
        shutil.rmtree(args.work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
