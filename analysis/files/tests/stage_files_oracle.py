#!/usr/bin/python3
"""Test oracle of the stage analysis files: decodes StageForceFile, StageForceAuxFile and
StageFigureFile with scipy.io.FortranFile (sequential records, 4-byte little-endian byte counts
around each record) and CheckSectionFile and CheckSectionStageFile with numpy (direct access, no
record marks), from their layouts alone. Prints one "<name> = <values>" line per field, integers
as %d and reals as %.9g, separated by blanks, and "records = N" with the count of records.

Usage: stage_files_oracle.py forces FILE PRESTRESS FURTHER   (PRESTRESS 0 or 1: the primary-prestress set)
       stage_files_oracle.py dead FILE     (the head and the first stage's dead-load set, no more)
       stage_files_oracle.py aux FILE
       stage_files_oracle.py figure FILE NPOIN NELEM
       stage_files_oracle.py seck020 FILE
       stage_files_oracle.py seck029 FILE
Exit status 2, with a message, when a file does not hold exactly the records its layout gives.
"""
import sys

import numpy as np
from scipy.io import FortranFile, FortranEOFError


def fail(text):
    sys.stderr.write("stage_files_oracle: " + text + "\n")
    sys.exit(2)


def show(name, values):
    out = []
    for v in values:
        if isinstance(v, (int, np.integer)):
            out.append("%d" % v)
        else:
            out.append("%.9g" % v)
    print("%s = %s" % (name, " ".join(out)))


class Sequential:
    def __init__(self, path):
        f = FortranFile(path, "r", header_dtype="<u4")
        self.recs = []
        while True:
            try:
                self.recs.append(f.read_record("<u1").tobytes())
            except FortranEOFError:
                break
        f.close()
        self.path, self.next = path, 0
        show("records", [len(self.recs)])

    def raw(self, what):
        if self.next >= len(self.recs):
            fail("%s: ends before %s (record %d)" % (self.path, what, self.next + 1))
        rec = self.recs[self.next]
        self.next += 1
        return rec

    def take(self, what, kind, n):
        rec = self.raw(what)
        if len(rec) != 4 * n:
            fail("%s: %s holds %d bytes, the layout gives %d" % (self.path, what, len(rec), 4 * n))
        return np.frombuffer(rec, dtype=kind)

    def end(self):
        if self.next != len(self.recs):
            fail("%s: %d records after the layout's last" % (self.path, len(self.recs) - self.next))


def section_sets(f, name, npchk):
    for p in range(npchk):
        show("%s %d" % (name, p + 1), f.take(name, "<f4", 7))


def forces_head(path, f):
    """Decodes StageForceFile's records 1 to 8; returns NPCHK."""
    r1 = f.take("R1", "<i4", 12)
    show("R1", r1)
    npchk, ngroup, npdis, nkeep = (int(v) for v in r1[:4])
    if npchk > 0:
        show("R2", f.take("R2", "<i4", 2 * npchk))
        show("R3", f.take("R3", "<i4", ngroup + 1))
    if npdis > 0:
        show("R4", f.take("R4", "<i4", npdis))
    if nkeep > 0:
        show("R5", f.take("R5", "<i4", nkeep))
    for p in range(npchk):
        show("R6 %d" % (p + 1), f.take("R6", "<f4", 2))
    r7 = f.raw("R7")
    head = np.frombuffer(r7[:12], dtype="<i4")
    nelem = int(head[2])
    if len(r7) != 12 + 4 * nelem:
        fail("%s: R7 holds %d bytes for NELEM %d" % (path, len(r7), nelem))
    show("R7", head)
    show("R7 radii", np.frombuffer(r7[12:], dtype="<f4"))
    if nelem > 0:
        show("R8", f.take("R8", "<i4", 2 * nelem))
    return npchk


def forces(path, prestress, further):
    f = Sequential(path)
    npchk = forces_head(path, f)
    section_sets(f, "dead", npchk)
    for p in range(npchk):
        show("distortion %d" % (p + 1), f.take("distortion", "<f4", 1))
    if prestress:
        section_sets(f, "prestress", npchk)
    for j in range(further):
        section_sets(f, "further %d" % (j + 1), npchk)
    f.end()


def dead(path):
    """The head and the dead-load section set of the file's first stage only."""
    f = Sequential(path)
    section_sets(f, "dead", forces_head(path, f))


def aux(path):
    f = Sequential(path)
    for p in range(len(f.recs)):
        show("aux %d" % (p + 1), f.take("aux", "<f4", 7))
    f.end()


def figure(path, npoin, nelem):
    f = Sequential(path)
    per_set = 2 + 2 * nelem
    if len(f.recs) % per_set != 0:
        fail("%s: %d records are no whole number of stage sets of %d" % (path, len(f.recs), per_set))
    for s in range(len(f.recs) // per_set):
        show("stage %d nodes" % (s + 1), f.take("nodes", "<f4", 2 * npoin))
        for e in range(nelem):
            show("stage %d element %d with" % (s + 1, e + 1), f.take("with", "<f4", 14))
            show("stage %d element %d without" % (s + 1, e + 1), f.take("without", "<f4", 14))
        show("stage %d stresses" % (s + 1), f.take("stresses", "<f4", 4 * nelem))
    f.end()


def direct(path, length):
    data = np.fromfile(path, dtype=np.uint8)
    if len(data) % length != 0:
        fail("%s: %d bytes are no whole number of %d-byte records" % (path, len(data), length))
    show("records", [len(data) // length])
    return data.reshape(-1, length)


def seck020(path):
    recs = direct(path, 16)
    if len(recs) == 0:
        fail("%s: no record 1" % path)
    show("record 1", recs[0].view("<i4"))
    for r in range(1, len(recs)):
        show("record %d" % (r + 1), recs[r].view("<f4"))


def seck029(path):
    recs = direct(path, 8)
    for r in range(len(recs)):
        show("record %d" % (r + 1), recs[r].view("<f4"))


def main(argv):
    if len(argv) < 3:
        fail("usage: see the module text")
    kind, path = argv[1], argv[2]
    if kind == "forces":
        forces(path, int(argv[3]) != 0, int(argv[4]))
    elif kind == "dead":
        dead(path)
    elif kind == "aux":
        aux(path)
    elif kind == "figure":
        figure(path, int(argv[3]), int(argv[4]))
    elif kind == "seck020":
        seck020(path)
    elif kind == "seck029":
        seck029(path)
    else:
        fail("unknown kind " + kind)


if __name__ == "__main__":
    main(sys.argv)
