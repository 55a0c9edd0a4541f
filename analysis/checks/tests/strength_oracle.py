#!/usr/bin/python3
"""The inputs of the ultimate-strength check of a project's service check sections, decoded from
the files' layouts with numpy, for a test to hand to the strength routine of the library.

Usage: strength_oracle.py TEMPDIR

Reads CheckInputFile (in-sechk.019: records 1 to 4, the section types' records, the materials, the
tendon steels, the torsion record when IFCHK = 11, the check stages' pair lists as its last NCHKS
records), CheckPointGeometryFile (in-sechk.023: one record group per check section, stage by stage;
the service stage's are the last), CheckStageListFile (in-insta.036: its last record, the service
stage's, M, CPIDX(1..NPCHK) and M quadruples), CheckSectionFile (sta-seck.020: 16-byte records,
record 1 R0, record R0 the flags F(1..4), then ten records per group and check point of
StageForceFile), CheckSectionPrestressFile (sta-seck.021: 16-byte records, the construction check
sections' first) and CheckSectionTendonFile (sta-seck.022: 8-byte records, MAXNGS per service
check section). The first ultimate group follows the service groups present (F(1..3) != 0) and the
fourth combination's (F(4) != 0); service place j is the check point g with CPIDX(g) = j.

Prints, as numbers separated by blanks: IFCHK, AKT RKT AZT RZT (0 when IFCHK != 11), the count of
checked service check sections, then per checked section: element, node, member material's E
(thousands of MPa) and grade, Lo, HSG, HXG, the torsion width W (0 when IFCHK != 11), the level
count n and n pairs (width, depth), Np (kN) and eH (m), the tendon count and per tendon ASTEL, INS,
level, reversed slope, ISTLM, se (MPa), the steel count and per steel E, Ry, Ry', IFSTRAND, and
the ten force records (Mx, N, Qy, Mz) of the first ultimate group.
"""
import os
import sys

import numpy as np

from check_record_files import check_point_groups, ints, reals, records


def num(v):
    return repr(float(np.float32(v)))


def main(temp):
    recs = records(os.path.join(temp, "in-sechk.019"))
    ifchk = int(ints(recs[1])[0])
    nchks = int(ints(recs[2])[0])
    head = ints(recs[3])
    nsect, nsect_girder, nstlm, nmate, i_vpres, maxngs = (int(v) for v in head[:6])
    pairs = [int(v) for v in head[7 + nchks:7 + 2 * nchks]]
    at = 4
    sections = []
    for k in range(nsect):
        if k < nsect_girder:
            at += 1
        r = recs[at]
        nl = int(ints(r[:4])[0])
        hsg, hxg = reals(r[4:12])
        lines = reals(r[12:12 + 8 * nl]).reshape(nl, 2)
        sections.append((hsg, hxg, lines))
        at += 1
    materials = [reals(recs[at + k]) for k in range(nmate)]
    at += nmate
    steels = []
    for k in range(nstlm):
        r = recs[at + k]
        steels.append((int(ints(r[:4])[0]), reals(r[4:20])))
    at += nstlm + 1 + (1 if i_vpres == 1 else 0)
    torsion = reals(recs[at]) if ifchk == 11 else np.zeros(4 + nsect, dtype="<f4")
    last = ints(recs[-1])
    quads = [(int(last[4 * k]), int(last[4 * k + 1]), float(reals(recs[-1][16 * k + 12:16 * k + 16])[0]))
             for k in range(pairs[-1])]

    groups = [(p["type"], p["material"], p["tendons"], p["nkdj"])
              for p in check_point_groups(os.path.join(temp, "in-sechk.023"))]
    m = pairs[-1]
    construction = sum(pairs[:-1])
    service = groups[len(groups) - m:]

    lst = records(os.path.join(temp, "in-insta.036"))[-1]
    mm = int(ints(lst[:4])[0])
    npchk = (len(lst) - 4 - 16 * mm) // 4
    cpidx = [int(v) for v in ints(lst[4:4 + 4 * npchk])]
    point = {j: g for g, j in enumerate(cpidx) if j > 0}

    raw = open(os.path.join(temp, "sta-seck.020"), "rb").read()
    r0 = int(np.frombuffer(raw[0:4], dtype="<i4")[0])
    flags = np.frombuffer(raw[16 * (r0 - 1):16 * (r0 - 1) + 16], dtype="<i4")
    rows = np.frombuffer(raw[16 * r0:], dtype="<f4").reshape(-1, 4)
    q = sum(1 for f in flags[:3] if f != 0) + (1 if flags[3] != 0 else 0)
    prestress = np.fromfile(os.path.join(temp, "sta-seck.021"), dtype="<f4").reshape(-1, 4)
    tendon_file = open(os.path.join(temp, "sta-seck.022"), "rb").read()

    out = [str(ifchk)] + [num(v) for v in torsion[:4]]
    checked = [j for j in range(m) if service[j][2] and service[j][3] > 0]
    out.append(str(len(checked)))
    for j in checked:
        stype, material, tendons, _ = service[j]
        elem, node, lo = quads[j]
        hsg, hxg, lines = sections[stype - 1]
        mat = materials[material - 1]
        out += [str(elem), str(node), num(mat[0]), num(mat[4]), num(lo), num(hsg), num(hxg), num(torsion[4 + stype - 1])]
        out.append(str(len(lines)))
        out += [num(v) for v in lines.flatten()]
        p = prestress[construction + j]
        out += [num(p[0]), num(p[2])]
        out.append(str(len(tendons)))
        for k, t in enumerate(tendons):
            b = tendon_file[8 * (j * maxngs + k):8 * (j * maxngs + k) + 8]
            se = np.frombuffer(b[4:8], dtype="<f4")[0]
            out += [num(t[0]), str(t[1]), num(t[2]), num(t[3]), str(t[4]), num(se)]
        out.append(str(len(steels)))
        for kind, v in steels:
            out += [num(v[0]), num(v[2]), num(v[3]), str(kind)]
        g = point[j + 1]
        base = 10 * npchk * q + 10 * g
        out += [num(v) for v in rows[base:base + 10].flatten()]
    print(" ".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
