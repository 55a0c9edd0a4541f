#!/usr/bin/python3
"""Writes the inputs of the check-section group drawings into a project's TEMP folder from their
layouts alone, with scipy.io.FortranFile (sequential records, 4-byte byte counts around each
record), and prints the check points' page positions as the drawings must place them.

    group_fixture.py TEMP JSON

JSON: {"points": [[Z, YR], ...], "bounds": [NPIGR(0), ..., NPIGR(NG)],
       "npdis": 0, "nkeep": 0,                       (StageForceFile R4 and R5 present when > 0)
       "family": 1, "ids": [1, 2, 5],                (CombinedForceFigureFile header)
       "groups": [[[[max, min] per point] per record Mx N Qy Qx My Mz Md] per group],
       "ifchk": 10,                                   (CheckInputFile, estimate mode)
       "quantities": [[top, bottom] per point]}      (ReinforcementFigureFile)
Absent keys leave their file unwritten. Check point p lies on element p + first (end flag p mod 2),
first being the key "first_element" (default 1).

StageForceFile model records: R1 NPCHK NGROUP NPDIS NKEEP NCELL NSECT_GIRDER 1 2 3 4 5 6; R2 per
check point element and end flag; R3 NPIGR(0..NG); R4 NPDIS nodes; R5 NKEEP supports (increasing);
R6 per check point Z, YR; R7 NELOD NSGEO NELEM and NELEM radii; R8 per element two section types.

Also writes the chain's state (.varl.chain beside TEMP) as completed runs of varl-in, varl-dd and
varl-cmb, and of varl-ps when the case gives its quantities.

Printed: one line "p X Y" per check point p (from 1): the page position (s Z, -s YR), s = 4500 /
max(Z extent, YR extent), in single precision.
"""
import json
import os
import sys

import numpy as np
from scipy.io import FortranFile


def i4(*v):
    return np.array(v, dtype="<i4")


def f4(*v):
    return np.array(v, dtype="<f4")


def write(temp, name, records):
    with FortranFile(os.path.join(temp, name), "w", header_dtype="<u4") as f:
        for r in records:
            f.write_record(r)


def main(argv):
    temp, case = argv[1], json.loads(argv[2])
    points = case["points"]
    n = len(points)
    bounds = case["bounds"]
    first = case.get("first_element", 1)
    nelem = n + first
    npdis, nkeep = case.get("npdis", 0), case.get("nkeep", 0)
    rec = [i4(n, len(bounds) - 1, npdis, nkeep, 1, 1, 1, 2, 3, 4, 5, 6)]
    rec.append(i4(*[v for p in range(n) for v in (p + first, p % 2)]))
    rec.append(i4(*bounds))
    if npdis > 0:
        rec.append(i4(*range(1, npdis + 1)))
    if nkeep > 0:
        rec.append(i4(*range(1, nkeep + 1)))
    rec += [f4(*pt) for pt in points]
    rec.append(np.concatenate([i4(0, 1, nelem).view("<f4"), np.zeros(nelem, dtype="<f4")]))
    rec.append(i4(*([1] * (2 * nelem))))
    write(temp, "sta-forc.012", rec)

    if "groups" in case:
        ids = case["ids"]
        rec = [i4(len(ids), case["family"], *ids)]
        for group in case["groups"]:
            for component in group:
                rec.append(f4(*[v for pair in component for v in pair]))
        write(temp, "for-figc.016", rec)
    if "ifchk" in case:
        write(temp, "in-sechk.019", [i4(2004), i4(case["ifchk"]), i4(0)])
    if "quantities" in case:
        write(temp, "pre-figc.025", [i4(*[v for pair in case["quantities"] for v in pair])])

    # The chain's state as completed runs of the input check, the static analysis and the load
    # combination leave it.
    estimate = "completed varl-ps 4 varl-in=1 varl-dd=2 varl-cmb=3\n" if "quantities" in case else ""
    with open(os.path.join(temp, "..", ".varl.chain"), "w") as f:
        f.write("VARL-CHAIN-STATE 1\nnext-run 5\ncompleted varl-in 1\ncompleted varl-dd 2 varl-in=1\n"
                "completed varl-cmb 3 varl-in=1 varl-dd=2\n" + estimate)

    z = np.array([p[0] for p in points], dtype=np.float32)
    y = -np.array([p[1] for p in points], dtype=np.float32)
    s = np.float32(4500.0) / max(z.max() - z.min(), y.max() - y.min())
    for p in range(n):
        print("%d %.9g %.9g" % (p + 1, s * z[p], s * y[p]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
