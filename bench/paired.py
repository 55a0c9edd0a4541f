#!/usr/bin/env python3
"""Paired comparison of two builds of the chain: old against new, in one run.

Every program of the chain runs on the same models from both program folders, alternately, pinned
to one core (the old program, then the new one, then the next pair in the other order), so that the
drift of a shared machine's speed weighs on both sides alike. For each program it reports, over the
pairs, the new CPU time (user + system of the process, as the kernel accounts the child) over the
old one, and the peak resident memory of both; with --callgrind it runs the chain once more per side
under callgrind and reports the instructions each program executed, which do not depend on the
machine's load. The files every program leaves in the project (TEMP, RESULT, GRAPH and the project
folder itself; path.pth, which names the program folder, aside) must be identical between the two
sides: any difference is listed and makes the exit status 1.

A speed claim comes from such a pair in one run (docs/performance.md), never from two figures taken
on different days.

Models (--models, default all):
  highway, estimate, railway  the limit model's variants (make_large_model.py --variant: 1500
                              elements, 300 stages), written into the work folder when --variants
                              names no folder holding them;
  template.003                the shipped template (the highway chain), from the new build's
                              example folder;
  scaling_N                   the limit bridge N elements long (make_large_model.py --elements N,
                              highway variant), for callgrind where the limit model takes too long.
The highway chain runs varl-in, varl-dd (influence surfaces), varl-liv, varl-mod, varl-et, varl-cmb,
VARL-HK, varl-ef, varl-df and varl-sf; the estimate variant then varl-ps and varl-pf, the railway
variant varl-rk (after the programs before them, run but not counted again).

  python3 bench/paired.py --old OLD/build/bin --new build/bin [--pairs 5] [--core 7]
          [--models highway,template.003] [--callgrind [MODELS]] [--work DIR] [--keep]
  python3 bench/paired.py --old-rev 9c085fd --old-tree /work/wt-old --new build/bin ...
--old-rev makes the old tree (git worktree add OLD_TREE REV, when it is not there) and builds its
programs with the same cmake line as the project's build; --new-rev and --new-tree likewise.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

HIGHWAY = ["varl-in", "varl-dd", "varl-liv", "varl-mod", "varl-et", "varl-cmb", "VARL-HK", "varl-ef",
           "varl-df", "varl-sf"]
PREPARED = ["varl-in", "varl-dd", "varl-liv", "varl-mod", "varl-et", "varl-cmb"]
# model kind -> (programs run, programs counted)
CHAINS = {
    "highway": (HIGHWAY, HIGHWAY),
    "estimate": (PREPARED + ["varl-ps", "varl-pf"], ["varl-ps", "varl-pf"]),
    "railway": (PREPARED + ["varl-rk"], ["varl-rk"]),
}
ALL_PROGRAMS = HIGHWAY + ["varl-ps", "varl-pf", "varl-rk"]
# The check-section groups of the limit model: varl-ef and varl-pf draw every one.
LIMIT_GROUPS = 151
# Elapsed and clock times in the programs' window texts are not outputs of the model.
# (seconds: "s", or 秒 in GBK or UTF-8).
TIME_PATTERNS = [re.compile(rb"[0-9]+(\.[0-9]+)? *(s\b|\xc3\xeb|\xe7\xa7\x92)"), re.compile(rb"[0-9]+:[0-9]{2}:[0-9]{2}")]
# The differences listed at the most (a side that did not run lists every file of the other).
LISTED_DIFFERENCES = 60
CMAKE_LINE = ["-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache",
              "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]


def log(*a):
    print(*a, file=sys.stderr, flush=True)


def build_tree(rev, tree, jobs):
    """The program folder of `rev` built in `tree` (made as a git worktree when it is not there)."""
    if not os.path.isdir(tree):
        subprocess.run(["git", "-C", ROOT, "worktree", "add", tree, rev], check=True)
    build = os.path.join(tree, "build")
    if not os.path.isfile(os.path.join(build, "build.ninja")):
        subprocess.run(["cmake", "-S", tree, "-B", build] + CMAKE_LINE, check=True, stdout=subprocess.DEVNULL)
    # The programs and the vehicle table they read beside them (HIGHWAY.LOD).
    subprocess.run(["cmake", "--build", build, "-j", str(jobs), "--target"] + ALL_PROGRAMS + ["varl_vehicle_table"],
                   check=True)
    return os.path.join(build, "bin")


class Model:
    def __init__(self, name, path, kind, groups):
        self.name, self.path, self.kind, self.groups = name, path, kind, groups


def make_models(names, variants, work, new_bin):
    models = []
    for name in names:
        if name in CHAINS:
            path = os.path.join(variants, name + ".dat") if variants else ""
            if not os.path.isfile(path):
                path = os.path.join(work, "models", name + ".dat")
                if not os.path.isfile(path):
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_large_model.py"), path,
                                    "--variant", name], check=True)
            models.append(Model(name, path, name, LIMIT_GROUPS))
        elif name.startswith("scaling_"):
            n = int(name.split("_", 1)[1])
            path = os.path.join(work, "models", name + ".dat")
            if not os.path.isfile(path):
                os.makedirs(os.path.dirname(path), exist_ok=True)
                subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_large_model.py"), path,
                                "--variant", "highway", "--elements", str(n)], check=True)
            models.append(Model(name, path, "highway", n // 10 + 1))
        elif name.startswith("template."):
            path = os.path.join(new_bin, "..", "example", name)
            if not os.path.isfile(path):
                sys.exit("paired: no %s beside the new program folder (%s)" % (name, path))
            models.append(Model(name, os.path.realpath(path), "highway", 0))
        else:
            sys.exit("paired: unknown model %s" % name)
    return models


def answers_for(model, program, folder):
    """The answer file of a program's dialogs on this model ("" for none)."""
    text = ""
    if program == "varl-dd":
        text = "influence = yes\n"
    elif program in ("varl-ef", "varl-pf") and model.groups > 0:
        key = "ef" if program == "varl-ef" else "pf"
        text = "%s.groups = %s\n" % (key, " ".join(str(g) for g in range(1, model.groups + 1)))
    if not text:
        return ""
    path = os.path.join(folder, "answers-%s-%s" % (model.name, program))
    with open(path, "w") as f:
        f.write(text)
    return path


def new_project(folder, model, bin_dir):
    if os.path.exists(folder):
        shutil.rmtree(folder)
    for sub in ("DATA", "TEMP", "RESULT", "GRAPH"):
        os.makedirs(os.path.join(folder, sub))
    data = os.path.join(folder, "DATA", os.path.basename(model.path))
    shutil.copyfile(model.path, data)
    with open(os.path.join(folder, "path.pth"), "w") as f:
        f.write("%s\n%s\n%s\n0\n0\n0\n0\n0\n" % (os.path.realpath(bin_dir), folder, data))


def run_program(project, command, answers, logfile, core=None):
    """Runs `command` in `project` headless; (exit code, CPU s, peak MiB) by the kernel's accounting."""
    env = dict(os.environ, VARL_HEADLESS="1")
    env.pop("VARL_ANSWERS", None)
    if answers:
        env["VARL_ANSWERS"] = answers
    # taskset pins the program and becomes it (exec). A child keeps the peak of the process it was
    # forked from, here the interpreter's: the program's own peak is taken by GNU time, forked
    # first, which then starts it; the CPU time is the child's, time's own a millisecond of it.
    if core is not None:
        command = ["taskset", "-c", str(core)] + command
    peak_file = logfile + ".peak"
    command = ["/usr/bin/time", "-o", peak_file, "-f", "%M"] + command
    with open(logfile, "wb") as out:
        p = subprocess.Popen(command, cwd=project, env=env, stdout=out, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
    peak = 0.0
    with open(peak_file) as f:
        for line in f:
            if line.strip().isdigit():
                peak = int(line) / 1024.0
    return p.returncode, usage.ru_utime + usage.ru_stime, peak


def project_files(project):
    out = {}
    for base, _, files in os.walk(project):
        for f in files:
            rel = os.path.relpath(os.path.join(base, f), project)
            # path.pth names the program folder; the lock names the process that held it.
            if rel not in ("path.pth", ".varl.lock"):
                out[rel] = os.path.join(base, f)
    return out


def same_bytes(a, b):
    if os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True


def same_content(a, b, old_project, new_project):
    """Whether two files are the same but for the project folder they name (the two sides' folders
    have names of one length, so that a report's fixed fields are the same)."""
    if same_bytes(a, b):
        return True
    if os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read().replace(old_project.encode(), new_project.encode()) == fb.read()


def compare_projects(old, new):
    """The differences between two projects' files (names only in one, contents that differ)."""
    a, b = project_files(old), project_files(new)
    diffs = ["only in old: " + n for n in sorted(set(a) - set(b))]
    diffs += ["only in new: " + n for n in sorted(set(b) - set(a))]
    diffs += ["differs: " + n for n in sorted(set(a) & set(b)) if not same_content(a[n], b[n], old, new)]
    return diffs


def masked(path):
    with open(path, "rb") as f:
        text = f.read()
    for p in TIME_PATTERNS:
        text = p.sub(b"<time>", text)
    return text


class Side:
    """One build's state on one model: its project folder and its figures per program."""

    def __init__(self, name, bin_dir, folder):
        self.name, self.bin, self.folder = name, os.path.realpath(bin_dir), folder
        self.project = os.path.join(folder, "project")
        self.cpu, self.peak, self.instructions, self.exits = {}, {}, {}, {}


def timed_pairs(model, sides, pairs, core, work, problems):
    programs, counted = CHAINS[model.kind]
    for i in range(pairs):
        order = sides if i % 2 == 0 else sides[::-1]
        for s in sides:
            new_project(s.project, model, s.bin)
        for program in programs:
            answers = answers_for(model, program, work)
            for s in order:
                logfile = os.path.join(s.folder, "%s.log" % program)
                code, cpu, peak = run_program(s.project, [os.path.join(s.bin, program)], answers, logfile, core)
                s.exits.setdefault(program, set()).add(code)
                if program in counted:
                    s.cpu.setdefault(program, []).append(cpu)
                    s.peak[program] = max(s.peak.get(program, 0.0), peak)
            if masked(os.path.join(sides[0].folder, "%s.log" % program)).replace(
                    sides[0].project.encode(), sides[1].project.encode()) != \
                    masked(os.path.join(sides[1].folder, "%s.log" % program)):
                problems.append("%s, pair %d: %s's window texts differ (%s)" %
                                (model.name, i + 1, program, " / ".join(os.path.join(s.folder, program + ".log")
                                                                        for s in sides)))
        if i == 0:
            for d in compare_projects(sides[0].project, sides[1].project):
                problems.append("%s: %s" % (model.name, d))
        log("%s: pair %d of %d done" % (model.name, i + 1, pairs))


def callgrind_totals(path):
    with open(path) as f:
        for line in f:
            if line.startswith("totals:") or line.startswith("summary:"):
                return int(line.split()[1])
    return None


def callgrind_chain(model, side, work, counted_only):
    """Runs the side's chain once under callgrind (the programs not counted natively)."""
    programs, counted = CHAINS[model.kind]
    new_project(side.project, model, side.bin)
    for program in programs:
        answers = answers_for(model, program, work)
        logfile = os.path.join(side.folder, "%s.cg.log" % program)
        command = [os.path.join(side.bin, program)]
        out = os.path.join(side.folder, "callgrind.%s.%s" % (model.name, program))
        if program in counted or not counted_only:
            command = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + command
        code, _, _ = run_program(side.project, command, answers, logfile)
        if program in counted:
            side.instructions[program] = callgrind_totals(out) if os.path.isfile(out) else None
            side.exits.setdefault(program, set()).add(code)


def run_callgrind(model, sides, work, problems):
    """Both sides' callgrind chains at once, one process each (instruction counts do not depend on
    the load), and their projects compared."""
    import threading
    threads = [threading.Thread(target=callgrind_chain, args=(model, s, work, True)) for s in sides]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for d in compare_projects(sides[0].project, sides[1].project):
        problems.append("%s (callgrind run): %s" % (model.name, d))


def ratio_text(x):
    return "%.3f" % x if x is not None else ""


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--old", help="the old program folder (with --old-rev: built there)")
    ap.add_argument("--new", help="the new program folder")
    ap.add_argument("--old-rev"), ap.add_argument("--old-tree")
    ap.add_argument("--new-rev"), ap.add_argument("--new-tree")
    ap.add_argument("--jobs", type=int, default=4, help="build jobs for --old-rev/--new-rev")
    ap.add_argument("--pairs", type=int, default=5)
    ap.add_argument("--core", type=int, default=7, help="the core the timed runs are pinned to")
    ap.add_argument("--models", default="highway,estimate,railway,template.003")
    ap.add_argument("--callgrind", nargs="?", const="*", default=None,
                    help="run callgrind on these models (comma-separated; all of --models when none given)")
    ap.add_argument("--variants", default=os.path.join(ROOT, "build", "bench", "variants"),
                    help="a folder holding highway.dat, estimate.dat, railway.dat")
    ap.add_argument("--work", help="the work folder (default: a new one in the temporary folder)")
    ap.add_argument("--keep", action="store_true", help="keep the work folder")
    a = ap.parse_args()

    if a.old_rev:
        a.old = build_tree(a.old_rev, a.old_tree or sys.exit("paired: --old-rev needs --old-tree"), a.jobs)
    if a.new_rev:
        a.new = build_tree(a.new_rev, a.new_tree or sys.exit("paired: --new-rev needs --new-tree"), a.jobs)
    if not a.old or not a.new:
        sys.exit("paired: give --old and --new (or --old-rev/--new-rev)")
    work = a.work or tempfile.mkdtemp(prefix="varl-paired-")
    os.makedirs(work, exist_ok=True)
    names = a.models.split(",")
    models = make_models(names, a.variants, work, a.new)
    cg_names = set(names if a.callgrind == "*" else (a.callgrind.split(",") if a.callgrind else []))
    load_start = os.getloadavg()[0]
    started = time.time()
    problems, rows = [], []
    for model in models:
        sides = [Side("old", a.old, os.path.join(work, model.name, "old")),
                 Side("new", a.new, os.path.join(work, model.name, "new"))]
        if a.pairs > 0:
            timed_pairs(model, sides, a.pairs, a.core, work, problems)
        if model.name in cg_names:
            log("%s: callgrind runs" % model.name)
            run_callgrind(model, sides, work, problems)
        old, new = sides
        for program in CHAINS[model.kind][1]:
            if old.exits.get(program) != new.exits.get(program):
                problems.append("%s: %s exit codes old %s, new %s" % (model.name, program,
                                                                     sorted(old.exits.get(program, [])),
                                                                     sorted(new.exits.get(program, []))))
            row = {"model": model.name, "program": program, "exit": sorted(new.exits.get(program, []))}
            if program in old.cpu:
                pair_ratios = [n / o for o, n in zip(old.cpu[program], new.cpu[program]) if o > 0]
                row["old_cpu"] = statistics.median(old.cpu[program])
                row["new_cpu"] = statistics.median(new.cpu[program])
                row["ratio"] = statistics.median(pair_ratios) if pair_ratios else None
                row["ratio_range"] = (min(pair_ratios), max(pair_ratios)) if pair_ratios else None
                row["old_peak"], row["new_peak"] = old.peak[program], new.peak[program]
            if program in old.instructions and old.instructions[program] and new.instructions.get(program):
                row["old_ir"], row["new_ir"] = old.instructions[program], new.instructions[program]
                row["ir_ratio"] = new.instructions[program] / old.instructions[program]
            rows.append(row)
        if not a.keep:
            for s in sides:
                shutil.rmtree(s.project, ignore_errors=True)

    print("Paired run: old %s, new %s; %d pairs on core %d; load average %.1f at the start, %.1f at the end; "
          "%.0f s." % (a.old, a.new, a.pairs, a.core, load_start, os.getloadavg()[0], time.time() - started))
    print()
    print("| model | program | old CPU s (median) | new CPU s | CPU new/old (median of pairs; range) "
          "| old peak MiB | new peak MiB | old instructions | new instructions | instructions new/old |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |")
    for r in rows:
        rng = r.get("ratio_range")
        print("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            r["model"], r["program"],
            "%.3f" % r["old_cpu"] if "old_cpu" in r else "", "%.3f" % r["new_cpu"] if "new_cpu" in r else "",
            ("%s (%.3f–%.3f)" % (ratio_text(r.get("ratio")), rng[0], rng[1])) if rng else "",
            "%.1f" % r["old_peak"] if "old_peak" in r else "", "%.1f" % r["new_peak"] if "new_peak" in r else "",
            "{:,}".format(r["old_ir"]) if "old_ir" in r else "", "{:,}".format(r["new_ir"]) if "new_ir" in r else "",
            ratio_text(r.get("ir_ratio"))))
    print()
    if problems:
        print("Differences (%d):" % len(problems))
        for p in problems[:LISTED_DIFFERENCES]:
            print("- " + p)
        if len(problems) > LISTED_DIFFERENCES:
            print("- (%d more)" % (len(problems) - LISTED_DIFFERENCES))
    else:
        print("Every output file of every program identical between old and new.")
    if a.keep:
        print("work folder kept: " + work)
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
