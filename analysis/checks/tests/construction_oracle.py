#!/usr/bin/python3
"""The construction-stage edge checks of a project, decoded from the files' layouts with numpy.

Usage: construction_oracle.py TEMPDIR

Reads CheckInputFile (in-sechk.019: records 1 to 4, the section records, the materials, the check
stages' pair lists as its last NCHKS records), CheckPointGeometryFile (in-sechk.023: one record group
per check section, stage by stage) and CheckSectionStageFile (sta-seck.029: 8-byte records of two
reals, kPa). Prints per construction check stage "stage NSTGCHK", then per check section
"ELEM LETTER TOP TOPMARK BOTTOM BOTTOMMARK FC FT" (marks '*' or '-') for a checked one (tendons act
and ducts pass) and "ELEM LETTER unchecked" otherwise. Stresses are the file's / 1000 in 4-byte
reals; FC and FT from M3 and M4 of the section's material (the decimals the data were written
from) by the code year of record 1: JTG D62-2004 7.2.8 FC = 0.70 M3, FT = -1.15 M4; year 85,
JTJ 023-85 5.3.4 FC = k M3 with k = 0.70 for grades M5 up to 40, 0.75 from 50, linear between,
FT = -0.70 M4.
"""
import os
import sys

import numpy as np

from check_record_files import check_point_groups, ints, reals, records


def main(temp):
    recs = records(os.path.join(temp, "in-sechk.019"))
    year = int(ints(recs[0])[0])
    nchks = int(ints(recs[2])[0])
    head = ints(recs[3])
    nsect, nsect_girder, nstlm, nmate = (int(v) for v in head[:4])
    stages = [int(v) for v in head[7:7 + nchks]]
    pairs = [int(v) for v in head[7 + nchks:7 + 2 * nchks]]
    at = 4 + nsect + nsect_girder
    materials = [reals(recs[at + k]) for k in range(nmate)]
    pair_lists = []
    for j, rec in enumerate(recs[len(recs) - nchks:]):
        v = ints(rec)
        step = 4 if j == nchks - 1 else 2
        pair_lists.append([(int(v[step * k]), int(v[step * k + 1])) for k in range(pairs[j])])

    groups = [(p["ngs"], p["material"], p["nkdj"]) for p in check_point_groups(os.path.join(temp, "in-sechk.023"))]

    raw = np.fromfile(os.path.join(temp, "sta-seck.029"), dtype="<f4").reshape(-1, 2)
    s = 0
    for i in range(nchks - 1):
        print("stage %d" % stages[i])
        for j in range(pairs[i]):
            ngs, material, nkdj = groups[s]
            elem, node = pair_lists[i][j]
            letter = "i" if node == 0 else "j"
            if ngs * nkdj == 0:
                print("%d %s unchecked" % (elem, letter))
            else:
                m = materials[material - 1]
                # The data's strengths as the decimals they were written from (repr of the
                # 4-byte real: its shortest round-trip decimal).
                if year == 85:
                    grade = float(repr(m[4]))
                    k = 0.70 if grade <= 40 else 0.75 if grade >= 50 else 0.70 + (grade - 40) * 0.005
                    fc = np.float32(k * float(repr(m[2])))
                    ft = np.float32(-0.70 * float(repr(m[3])))
                else:
                    fc = np.float32(0.70 * float(repr(m[2])))
                    ft = np.float32(-1.15 * float(repr(m[3])))
                top = np.float32(raw[s][0]) / np.float32(1000)
                bottom = np.float32(raw[s][1]) / np.float32(1000)
                mark = lambda v: "*" if (v > fc or v < ft) else "-"
                print("%d %s %.9g %s %.9g %s %.9g %.9g" % (elem, letter, top, mark(top), bottom, mark(bottom), fc, ft))
            s += 1


if __name__ == "__main__":
    main(sys.argv[1])
