#!/usr/bin/env python3
"""Damaged-input campaign over the analysis chain.

Builds base projects from the example data through the whole chain, then for each program under
test damages one of the files it reads (bit flips, damaged counts, NaN, infinities, 1E38, FLT_MAX
and denormals in reals, damaged record lengths, truncation, extension; number and line damage in
text inputs), runs the program headless on a fresh copy of its base project and judges the run:

  crash        ended by a signal (other than the campaign's own time-out)
  hang         still running after the time-out
  sanitizer    an AddressSanitizer or UndefinedBehaviourSanitizer report on standard error
  bad-output   exit code 0 with NaN, an infinity, a field of asterisks or a magnitude of at least
               1E15 in its outputs beyond what the undamaged run of the program writes
  refused      any other exit code (the program stopped on the damage, as it should)
  passed       exit code 0 and outputs without such values

Outputs are the files the chain's table lists as the program's own (varl-chain-order --files):
reports are scanned as GBK text, drawings decoded record by record (tools/bgfdump), the other files
word by word (a word counts when it is no small integer and, as a 4-byte real, is not finite or at
least 1E15). "Beyond the undamaged run": more such values in a file than the undamaged run wrote.

    damage_campaign.py --bin build/bin --work DIR [--per-program N] [--programs a,b] [--seed S]
                       [--jobs J] [--timeout SEC] [--keep-findings]

Exit status 0 when no run is a crash, a hang, a sanitizer report or bad output; 1 otherwise; 2 on
a base project that cannot be made. Each finding is listed with the seed that replays it
(--replay PROGRAM:CASE) and, with --keep-findings, its damaged file is kept under DIR/findings.
"""
import argparse
import concurrent.futures
import math
import os
import queue
import random
import re
import shutil
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "bgfdump"))
import bgfdump  # noqa: E402

# A value at least this large in magnitude in an output is absurd for any quantity of the chain
# (forces in kN, moments in kN m, stresses in kPa, lengths in m, periods in s).
ABSURD = 1.0e15
# A 4-byte word whose integer reading lies within this is taken as an integer, not as a real.
SMALL_INT = 10_000_000
FLT_MAX = 3.4028234663852886e38

FRAME = "examples/three-span-frame/DATA/frame.dat"
# The frame asked for a reinforcement estimate with torsion steel instead of section checks:
# sigma_e Ra Rl FCRACK ASTEL, the fillet depths of both section inputs, AKT RKT and AZT RZT.
ESTIMATE_CHAPTER = (
    "; 12.1 IFCHK\n 10\n; 12.2\n 200.0  300.0  1.5  1.2  1.0\n; 12.8\n 0.45   1.35\n 0.40   1.60\n"
    "; 12.9\n 1.131E-4   280.0\n; 12.10\n 2.0E-3   330.0\n")

ANSWERS = "influence = yes\nef.groups = 1\npf.groups = 1\n"
RAILWAY_ANSWERS = ANSWERS + "combine.code = 铁路\n"

# The bases: the data, the answers, the programs run in order; and which base serves which
# program under test.
BASES = {
    "frame": ("frame", ANSWERS, ["varl-in", "varl-dd", "varl-liv", "varl-mod", "varl-et", "varl-cmb", "VARL-HK",
                                 "varl-sf", "varl-df", "varl-ef"]),
    "railway": ("frame", RAILWAY_ANSWERS, ["varl-in", "varl-dd", "varl-liv", "varl-mod", "varl-et", "varl-cmb",
                                           "varl-rk"]),
    "estimate": ("estimate", ANSWERS, ["varl-in", "varl-dd", "varl-liv", "varl-mod", "varl-et", "varl-cmb",
                                       "varl-ps", "varl-pf"]),
}
PROGRAMS = ["varl-dd", "varl-liv", "varl-mod", "varl-et", "varl-cmb", "VARL-HK", "varl-rk", "varl-ps", "varl-df",
            "varl-sf", "varl-ef", "varl-pf"]
BASE_OF = {"varl-rk": "railway", "varl-ps": "estimate", "varl-pf": "estimate"}

SANITIZER = re.compile(rb"runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|SUMMARY: UndefinedBehavior")


# ---- the chain's table -------------------------------------------------------------------------

def chain_files(bin_dir, listing=None):
    """What each program reads and writes: varl-chain-order --files, or its output kept in a file
    (`listing`, for programs built without that option)."""
    if listing:
        with open(listing, encoding="utf-8") as f:
            out = f.read()
    else:
        out = subprocess.run([os.path.join(bin_dir, "varl-chain-order"), "--files"], check=True,
                             capture_output=True, text=True).stdout
    reads, writes = {}, {}
    for line in out.splitlines():
        parts = line.split()
        (reads if parts[1] == "reads" else writes)[parts[0]] = parts[2:]
    return reads, writes


def resolve(project, chain_name):
    """The files of the project a chain name stands for ('#' a digit; letter case ignored)."""
    folder, name = chain_name.strip("\\").split("\\", 1)
    pattern = re.compile("^" + re.escape(name.lower()).replace("\\#", "#").replace("#", "[0-9]") + "$")
    for d in os.listdir(project):
        if d.lower() == folder.lower() and os.path.isdir(os.path.join(project, d)):
            return sorted(os.path.join(project, d, f) for f in os.listdir(os.path.join(project, d))
                          if pattern.match(f.lower()))
    return []


# ---- projects ------------------------------------------------------------------------------------

def write_path_pth(project, bin_dir, data):
    lines = [bin_dir, project, data, "0", "0", "0", "0", "0"]
    old = os.path.join(project, "path.pth")
    if os.path.exists(old):  # keep the run values an earlier varl-in wrote
        with open(old, "rb") as f:
            kept = f.read().split(b"\n")
        if len(kept) >= 8:
            lines[3:8] = [v.decode("ascii", "replace") for v in kept[3:8]]
    with open(old, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("gbk"))


def data_text(kind):
    with open(os.path.join(ROOT, FRAME), "rb") as f:
        text = f.read().decode("gbk")
    if kind == "estimate":
        text = text[:text.index("; 12.1 IFCHK")] + ESTIMATE_CHAPTER
    return text


def run_program(bin_dir, project, program, answers, timeout):
    env = dict(os.environ, VARL_HEADLESS="1", VARL_ANSWERS=answers,
               UBSAN_OPTIONS="print_stacktrace=1", ASAN_OPTIONS="detect_leaks=0")
    start = time.monotonic()
    try:
        p = subprocess.run([os.path.join(bin_dir, program)], cwd=project, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=timeout)
        return p.returncode, p.stdout, p.stderr, time.monotonic() - start
    except subprocess.TimeoutExpired as e:
        return None, e.stdout or b"", e.stderr or b"", time.monotonic() - start


def make_base(bin_dir, work, name, timeout):
    kind, answers_text, programs = BASES[name]
    project = os.path.join(work, "base-" + name)
    shutil.rmtree(project, ignore_errors=True)
    for d in ("DATA", "TEMP", "RESULT", "GRAPH"):
        os.makedirs(os.path.join(project, d))
    data = os.path.join(project, "DATA", "bridge.dat")
    with open(data, "wb") as f:
        f.write(data_text(kind).encode("gbk"))
    answers = os.path.join(work, "answers-" + name)
    with open(answers, "w", encoding="utf-8") as f:
        f.write(answers_text)
    write_path_pth(project, bin_dir, data)
    for program in programs:
        code, out, err, _ = run_program(bin_dir, project, program, answers, timeout * 10)
        if code != 0:
            sys.stderr.write(out.decode("utf-8", "replace")[-2000:] + err.decode("utf-8", "replace")[-2000:])
            raise SystemExit("base %s: %s ended with %s" % (name, program, code))
    return project, answers


def copy_project(base, dest, bin_dir):
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(base, dest, symlinks=True)
    data = os.path.join(dest, "DATA", "bridge.dat")
    write_path_pth(dest, bin_dir, data)


# ---- scanning outputs -----------------------------------------------------------------------------

NUMBER = re.compile(rb"[-+]?(?:\d+\.\d*|\.\d+|\d+)(?:[EeDd][-+]?\d+)?")
# A field of asterisks is 2 to 25 of them (no numeric field of the reports is wider); a longer run is
# a rule line, which a report may quote from its inputs.
BAD_TEXT = re.compile(rb"NaN|Infinity|\bInf\b|(?<!\*)\*{2,25}(?!\*)")


def ascii_runs(data):
    """The single-byte runs of a GBK text (a double-byte character ends a run)."""
    out, run, i, n = [], bytearray(), 0, len(data)
    while i < n:
        b = data[i]
        if 0x81 <= b <= 0xFE and i + 1 < n:
            out.append(bytes(run))
            run = bytearray()
            i += 2
            continue
        run.append(b)
        i += 1
    out.append(bytes(run))
    return out


def text_findings(data):
    found = {}
    for run in ascii_runs(data):
        for m in BAD_TEXT.finditer(run):
            key = "asterisks" if m.group().startswith(b"*") else m.group().decode()
            found[key] = found.get(key, 0) + 1
        for m in NUMBER.finditer(run):
            try:
                v = float(m.group().replace(b"D", b"E").replace(b"d", b"e"))
            except ValueError:
                continue
            if abs(v) >= ABSURD:
                found["absurd"] = found.get("absurd", 0) + 1
    return found


def real_is_bad(v):
    return not math.isfinite(v) or abs(v) >= ABSURD


# Files of 8-byte reals (the modal loads, the stiffness matrix, the element matrices): scanned as
# such, a 4-byte half of an 8-byte real being no value.
DOUBLE_FILES = ("3-2.008", "2-3.007", "esm20", "esm25")


def double_findings(data):
    found = {}
    frames = record_frames(data)
    spans = [(p, n) for _, p, n in frames] if frames is not None else [(0, len(data))]
    for p, n in spans:
        for k in range(p, p + n - 7, 8):
            (v,) = struct.unpack_from("<d", data, k)
            if real_is_bad(v) and v != 0:
                key = "absurd" if math.isfinite(v) else "non-finite"
                found[key] = found.get(key, 0) + 1
    return found


def word_findings(data):
    found = {}
    for k in range(0, len(data) - 3, 4):
        (i,) = struct.unpack_from("<i", data, k)
        if -SMALL_INT <= i <= SMALL_INT:
            continue
        (v,) = struct.unpack_from("<f", data, k)
        if real_is_bad(v):
            key = "absurd" if math.isfinite(v) else "non-finite"
            found[key] = found.get(key, 0) + 1
    return found


def drawing_findings(data):
    found = {}

    def note(key):
        found[key] = found.get(key, 0) + 1

    try:
        records = bgfdump.decode(data)
    except bgfdump.BadFile:
        note("damaged drawing")
        return found
    for rec in records:
        if rec.get("rejected"):
            note("damaged drawing")
            continue
        for v in rec.get("fields", []):
            if isinstance(v, float) and real_is_bad(v):
                note("absurd" if math.isfinite(v) else "non-finite")
            elif isinstance(v, int) and v in (-2 ** 31, 2 ** 31 - 1):
                note("integer limit")
        for x, y in rec.get("points", []):
            if real_is_bad(x) or real_is_bad(y):
                note("absurd point")
        if rec.get("text"):
            for k, n in text_findings(rec["text"]).items():
                found["text " + k] = found.get("text " + k, 0) + n
    return found


def is_text(data):
    return b"\n" in data[:4096] and not any(b < 9 for b in data[:4096])


def scan_outputs(project, names):
    """{relative path: {kind: count}} over the files the chain names of the program stand for."""
    out = {}
    for chain_name in names:
        for path in resolve(project, chain_name):
            with open(path, "rb") as f:
                data = f.read()
            rel = os.path.relpath(path, project).lower()
            if rel.endswith(".bgf"):
                found = drawing_findings(data)
            elif os.path.basename(rel) in DOUBLE_FILES:
                found = double_findings(data)
            elif rel.startswith("result") or is_text(data):
                found = text_findings(data)
            else:
                found = word_findings(data)
            out[rel] = found
    return out


def beyond(scan, baseline):
    """The values of a damaged run's outputs beyond the undamaged run's."""
    extra = []
    for rel, found in scan.items():
        base = baseline.get(rel, {})
        for key, n in found.items():
            if n > base.get(key, 0):
                extra.append("%s: %d %s (undamaged run %d)" % (rel, n, key, base.get(key, 0)))
    return extra


# ---- damage --------------------------------------------------------------------------------------

def record_frames(data):
    """[(head offset, payload offset, length)] of a sequential record file, or None."""
    frames, pos = [], 0
    while pos < len(data):
        if len(data) - pos < 8:
            return None
        (n,) = struct.unpack_from("<I", data, pos)
        end = pos + 4 + n
        if n > len(data) or end + 4 > len(data) or struct.unpack_from("<I", data, end)[0] != n:
            return None
        frames.append((pos, pos + 4, n))
        pos = end + 4
    return frames


def payload_words(data):
    frames = record_frames(data)
    if frames is None:
        return list(range(0, len(data) - 3, 4)), None
    return [p + 4 * k for _, p, n in frames for k in range(n // 4)], frames


def real_words(data, words):
    out = []
    for k in words:
        (v,) = struct.unpack_from("<f", data, k)
        if math.isfinite(v) and 1e-30 < abs(v) < 1e30:
            out.append(k)
    return out


REALS = [float("nan"), float("inf"), -float("inf"), 1e38, -1e38, FLT_MAX, -FLT_MAX, 1e-40, -1e-40, 1e-38, 0.0,
         1e15, -1e15, 1e20, 1e30]


def damage_binary(data, rng):
    data = bytearray(data)
    words, frames = payload_words(bytes(data))
    op = rng.choices(["real", "int", "bits", "frame", "truncate", "extend"], [35, 25, 12, 10, 10, 8])[0]
    if op == "frame" and not frames:
        op = "int"
    if op in ("real", "int", "bits") and not words:
        op = "extend"
    if op == "real":
        candidates = real_words(bytes(data), words) or words
        k = rng.choice(candidates)
        (old,) = struct.unpack_from("<f", data, k)
        new = rng.choice(REALS + [-old, old * 1e6, old * 1e-6])
        struct.pack_into("<f", data, k, new)
        return bytes(data), "real at byte %d: %g -> %g" % (k, old, new)
    if op == "int":
        k = rng.choice(words)
        (old,) = struct.unpack_from("<i", data, k)
        new = rng.choice([0, -1, 1, old + 1, old - 1, 2 ** 31 - 1, -2 ** 31, 100000, -100000, (old * 1000) % 2 ** 31])
        struct.pack_into("<I", data, k, new & 0xFFFFFFFF)  # an integer out of range wraps as a 4-byte word
        return bytes(data), "integer at byte %d: %d -> %d" % (k, old, new)
    if op == "bits":
        flips = []
        for _ in range(rng.randint(1, 3)):
            k = rng.choice(words) + rng.randrange(4)
            b = rng.randrange(8)
            data[k] ^= 1 << b
            flips.append("%d.%d" % (k, b))
        return bytes(data), "bits flipped " + ",".join(flips)
    if op == "frame":
        head, payload, n = rng.choice(frames)
        at = rng.choice([head, payload + n])
        new = rng.choice([0, n + 4, max(n - 4, 0), n * 2 + 4, 2 ** 31 - 1, 0xFFFFFFFF])
        struct.pack_into("<I", data, at, new)
        return bytes(data), "record length at byte %d: %d -> %d" % (at, n, new)
    if op == "truncate":
        if frames and rng.random() < 0.5:
            cut = rng.choice(frames)[0]
        else:
            cut = rng.randrange(len(data)) if data else 0
        return bytes(data[:cut]), "cut at byte %d of %d" % (cut, len(data))
    if frames and rng.random() < 0.5:
        head, payload, n = rng.choice(frames)
        return bytes(data) + bytes(data[head:payload + n + 4]), "record at byte %d repeated at the end" % head
    extra = bytes(rng.randrange(256) for _ in range(rng.randint(1, 64)))
    return bytes(data) + extra, "%d bytes appended" % len(extra)


TEXT_VALUES = [b"NaN", b"Infinity", b"-Infinity", b"1E38", b"-1E38", b"3.4028235E38", b"1E-40", b"0",
               b"-1", b"2147483647", b"-2147483648", b"99999999999", b"1.0E15", b"x"]


def damage_text(data, rng):
    lines = data.split(b"\n")
    op = rng.choices(["number", "drop", "repeat", "truncate", "extend"], [50, 15, 10, 15, 10])[0]
    numbers = [(i, m) for i, line in enumerate(lines) for m in NUMBER.finditer(line)]
    if op == "number" and numbers:
        i, m = rng.choice(numbers)
        new = rng.choice(TEXT_VALUES)
        lines[i] = lines[i][:m.start()] + new + lines[i][m.end():]
        return b"\n".join(lines), "line %d: %s -> %s" % (i + 1, m.group().decode(), new.decode())
    if op == "drop" and len(lines) > 1:
        i = rng.randrange(len(lines))
        del lines[i]
        return b"\n".join(lines), "line %d removed" % (i + 1)
    if op == "repeat" and lines:
        i = rng.randrange(len(lines))
        lines.insert(i, lines[i])
        return b"\n".join(lines), "line %d repeated" % (i + 1)
    if op == "extend":
        return data + b"\n 1.0E38 NaN -7\n", "lines appended"
    cut = rng.randrange(len(data)) if data else 0
    return data[:cut], "cut at byte %d of %d" % (cut, len(data))


def damage(path, rng):
    with open(path, "rb") as f:
        data = f.read()
    if is_text(data):
        new, what = damage_text(data, rng)
    else:
        new, what = damage_binary(data, rng)
    with open(path, "wb") as f:
        f.write(new)
    return what


# ---- the campaign ------------------------------------------------------------------------------

def case_seed(seed, program, case):
    return "%d:%s:%d" % (seed, program, case)


def run_case(args, program, case, base, answers, inputs, writes, baseline, slot):
    rng = random.Random(case_seed(args.seed, program, case))
    project = os.path.join(args.work, "run-%d" % slot)
    copy_project(base, project, args.bin)
    present = [p for name in inputs for p in resolve(project, name)]
    target = rng.choice(present)
    what = damage(target, rng)
    damaged = None
    if args.keep_findings:
        with open(target, "rb") as f:
            damaged = f.read()
    code, out, err, seconds = run_program(args.bin, project, program, answers, args.timeout)
    rel = os.path.relpath(target, project)
    if code is None:
        verdict, detail = "hang", "no end after %gs" % args.timeout
    elif SANITIZER.search(err):
        verdict, detail = "sanitizer", err.decode("utf-8", "replace")[-1500:]
    elif code < 0:
        verdict, detail = "crash", "signal %d" % -code
    elif code == 0:
        extra = beyond(scan_outputs(project, writes), baseline)
        verdict, detail = ("bad-output", "; ".join(extra[:6])) if extra else ("passed", "")
    else:
        verdict, detail = "refused", ""
    return {"program": program, "case": case, "file": rel, "damage": what, "verdict": verdict, "detail": detail,
            "code": code, "seconds": seconds, "damaged": damaged}


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--per-program", type=int, default=20)
    ap.add_argument("--programs", default=",".join(PROGRAMS))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--first-case", type=int, default=0)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--keep-findings", action="store_true")
    ap.add_argument("--replay", help="PROGRAM:CASE, one case, its project kept in WORK/run-0")
    ap.add_argument("--chain-files", help="varl-chain-order --files output kept in a file")
    ap.add_argument("--base-bin", help="the programs that make the base projects (default: --bin), e.g. a "
                                       "release build's when --bin is a sanitizer build's")
    args = ap.parse_args(argv)
    args.bin = os.path.abspath(args.bin)
    args.work = os.path.abspath(args.work)
    os.makedirs(args.work, exist_ok=True)
    reads, writes = chain_files(args.bin, args.chain_files)

    if args.replay:
        program, case = args.replay.rsplit(":", 1)
        cases = {program: [int(case)]}
        args.jobs = 1
    else:
        cases = {p: list(range(args.first_case, args.first_case + args.per_program))
                 for p in args.programs.split(",") if p}
    bases = {}
    for program in cases:
        name = BASE_OF.get(program, "frame")
        if name not in bases:
            bases[name] = make_base(os.path.abspath(args.base_bin or args.bin), args.work, name, args.timeout)

    totals = {}
    findings = []
    for program, numbers in cases.items():
        base, answers = bases[BASE_OF.get(program, "frame")]
        # The undamaged run of the program on its base: its outputs are the yardstick.
        clean = os.path.join(args.work, "clean")
        copy_project(base, clean, args.bin)
        code, out, err, _ = run_program(args.bin, clean, program, answers, args.timeout * 10)
        if code != 0:
            sys.stderr.write(err.decode("utf-8", "replace")[-2000:])
            raise SystemExit("%s: the undamaged run ended with %s" % (program, code))
        baseline = scan_outputs(clean, writes[program])
        counts = {}
        # One worker folder per job: a case takes a free folder and gives it back.
        free = queue.Queue()
        for s in range(args.jobs):
            free.put(s)

        def one(c):
            s = free.get()
            try:
                return run_case(args, program, c, base, answers, reads[program], writes[program], baseline, s)
            finally:
                free.put(s)

        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(one, c) for c in numbers]
            seconds = 0.0
            for fut in concurrent.futures.as_completed(futures):
                r = fut.result()
                seconds += r["seconds"]
                counts[r["verdict"]] = counts.get(r["verdict"], 0) + 1
                if r["verdict"] not in ("refused", "passed"):
                    findings.append(r)
                    if args.keep_findings and r["damaged"] is not None:
                        keep = os.path.join(args.work, "findings", "%s-%d" % (program, r["case"]))
                        os.makedirs(keep, exist_ok=True)
                        with open(os.path.join(keep, os.path.basename(r["file"])), "wb") as f:
                            f.write(r["damaged"])
        totals[program] = counts
        print("%-9s %s (%.1f s a run)" % (program, " ".join("%s %d" % kv for kv in sorted(counts.items())),
                                         seconds / max(len(numbers), 1)), flush=True)
    for r in sorted(findings, key=lambda r: (r["program"], r["case"])):
        print("FINDING %s (replay %s:%d) %s: %s, %s [%s]" % (r["verdict"], r["program"], r["case"], r["file"],
                                                          r["damage"], r["detail"][:600], r["code"]))
    bad = sum(1 for r in findings)
    print("damaged inputs %d, findings %d" % (sum(sum(c.values()) for c in totals.values()), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
