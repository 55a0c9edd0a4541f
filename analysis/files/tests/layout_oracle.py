#!/usr/bin/python3
"""Test oracle of the file codecs: decodes SectionGeometryFile, SectionPropertyFile, CheckInputFile,
CheckStageListFile and CheckPointGeometryFile from their layouts alone (sequential records framed by a 4-byte
little-endian byte count before and after; items 4-byte little-endian integers and IEEE reals)
and prints one "<name> = <value>" line per field, integers as %d and reals as %.9g.

Usage: layout_oracle.py geometry FILE BOXTYPES
       layout_oracle.py property FILE BOXTYPES SOLIDTYPES DIAPHRAGMTYPES
       layout_oracle.py check FILE
       layout_oracle.py stages FILE NPCHK NSTAGE CHECKINPUTFILE
       layout_oracle.py points FILE
Exit status 2, with a message, when a file does not hold exactly the records its layout gives.
"""
import struct
import sys

PROPERTY_NAMES = (["A", "Ix", "Iy", "Ic11", "Ic12", "Ic22", "Iw11", "Iw12", "Iw22", "Ad", "k1",
                   "Q1", "Q2", "Y0", "Y10", "Y20", "k", "n1", "Ms", "n2", "n3"]
                  + ["D%d" % i for i in range(1, 15)] + ["ex1"])
SOLID_NAMES = ["A", "Ix", "Iy", "J", "Wt", "gamma", "H", "B"]


def fail(text):
    sys.stderr.write("layout_oracle: " + text + "\n")
    sys.exit(2)


class Records:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self.path, self.recs, at = path, [], 0
        while at < len(data):
            (n,) = struct.unpack_from("<i", data, at)
            if n < 0 or at + 8 + n > len(data) or struct.unpack_from("<i", data, at + 4 + n)[0] != n:
                fail("%s: damaged frame of record %d" % (path, len(self.recs) + 1))
            self.recs.append(data[at + 4:at + 4 + n])
            at += 8 + n
        self.next = 0

    def take(self, kinds):
        """The next record, which must hold exactly the items of `kinds` ('i' and 'f')."""
        if self.next >= len(self.recs):
            fail("%s: ends before record %d" % (self.path, self.next + 1))
        rec = self.recs[self.next]
        self.next += 1
        if len(rec) != 4 * len(kinds):
            fail("%s: record %d holds %d bytes, the layout gives %d" % (self.path, self.next, len(rec), 4 * len(kinds)))
        return list(struct.unpack("<" + kinds, rec))

    def lead(self, n):
        """The first n integers of the next record."""
        if self.next >= len(self.recs) or len(self.recs[self.next]) < 4 * n:
            fail("%s: record %d is missing or too short" % (self.path, self.next + 1))
        return list(struct.unpack_from("<%di" % n, self.recs[self.next]))

    def end(self):
        if self.next != len(self.recs):
            fail("%s: %d records after the layout's last" % (self.path, len(self.recs) - self.next))


def show(name, v):
    print(("%s = %d" if isinstance(v, int) else "%s = %.9g") % (name, v))


def geometry(path, ntypes):
    f = Records(path)
    for k in range(1, ntypes + 1):
        v = f.take("f" * 53)
        for s in range(4):
            for p in range(10):
                show("type %d SP%d(%d)" % (k, s + 1, p + 1), v[10 * s + p])
        for j in range(13):
            show("type %d FM%d" % (k, j + 1), v[40 + j])
    f.end()


def prop(path, nbox, nsolid, ndia):
    f = Records(path)
    for label, n, names in (("type", nbox, PROPERTY_NAMES), ("solid", nsolid, SOLID_NAMES),
                            ("diaphragm", ndia, PROPERTY_NAMES)):
        for k in range(1, n + 1):
            for name, v in zip(names, f.take("f" * len(names))):
                show("%s %d %s" % (label, k, name), v)
    show("NELOD", f.take("i")[0])
    f.end()


def check_counts(path):
    f = Records(path)
    year = f.take("i")[0]
    ifchk = f.take("i")[0]
    return f, year, ifchk


def check(path):
    f, year, ifchk = check_counts(path)
    show("year", year)
    show("IFCHK", ifchk)
    if ifchk not in (1, 11):
        show("zero", f.take("i")[0])
        f.end()
        return
    nchks = f.take("i")[0]
    show("NCHKS", nchks)
    head = f.take("i" * (7 + 2 * nchks))
    for name, v in zip(["NSECT", "NSECT_GIRDER", "NSTLM", "NMATE", "I_VPRES", "MAXNGS", "code"], head):
        show(name, v)
    nsect, ngirder, nstlm, nmate, ivpres = head[0], head[1], head[2], head[3], head[4]
    stages, pairs = head[7:7 + nchks], head[7 + nchks:]
    for j in range(nchks):
        show("stage %d NSTGCHK" % (j + 1), stages[j])
        show("stage %d PAIRCOUNT" % (j + 1), pairs[j])
    for k in range(1, nsect + 1):
        if k <= ngirder:
            nl = f.lead(4)[3]
            v = f.take("fffi" + "f" * nl)
            for name, x in zip(["rT1", "S1", "S2", "NL"], v):
                show("section %d %s" % (k, name), x)
            for l in range(nl):
                show("section %d T(%d)" % (k, l + 1), v[4 + l])
        nl = f.lead(1)[0]
        v = f.take("iff" + "ff" * nl)
        show("section %d lines" % k, v[0])
        show("section %d HSG" % k, v[1])
        show("section %d HXG" % k, v[2])
        for l in range(nl):
            show("section %d BX(%d)" % (k, l + 1), v[3 + 2 * l])
            show("section %d HY(%d)" % (k, l + 1), v[4 + 2 * l])
    for m in range(1, nmate + 1):
        for name, v in zip(["E", "alpha", "Ra1", "Rl1", "R", "eps_cs", "phi"], f.take("f" * 7)):
            show("material %d %s" % (m, name), v)
    for t in range(1, nstlm + 1):
        for name, v in zip(["IFSTRAND", "Ey", "Ryj", "Ry", "Ry2"], f.take("iffff")):
            show("tendon material %d %s" % (t, name), v)
    akj, rkj = f.take("ff")
    show("Akj", akj)
    show("Rkj", rkj)
    if ivpres == 1:
        v = f.take("i" + "f" * 8)
        show("vpres code", v[0])
        for i in range(8):
            show("vpres(%d)" % (i + 1), v[1 + i])
    if ifchk == 11:
        v = f.take("ffff" + "f" * nsect)
        for name, x in zip(["AKT", "RKT", "AZT", "RZT"], v):
            show(name, x)
        for k in range(nsect):
            show("W(%d)" % (k + 1), v[4 + k])
    for j in range(nchks):
        last = j == nchks - 1
        v = f.take(("iiif" if last else "ii") * pairs[j])
        width = 4 if last else 2
        for p in range(pairs[j]):
            show("stage %d pair %d IELEM" % (j + 1, p + 1), v[width * p])
            show("stage %d pair %d INODE" % (j + 1, p + 1), v[width * p + 1])
            if last:
                show("stage %d pair %d Is_precast" % (j + 1, p + 1), v[width * p + 2])
                show("stage %d pair %d Lo" % (j + 1, p + 1), v[width * p + 3])
    f.end()


def stages(path, npchk, nstage, check_input):
    c, _, ifchk = check_counts(check_input)
    nchks = c.take("i")[0]
    head = c.take("i" * (7 + 2 * nchks))
    stage_numbers, pairs = head[7:7 + nchks], head[7 + nchks:]
    f = Records(path)
    for j in range(nchks):
        if pairs[j] <= 0:
            continue
        last = stage_numbers[j] == nstage
        v = f.take("i" + "i" * npchk + ("iiif" if last else "ii") * pairs[j])
        s = stage_numbers[j]
        show("stage %d M" % s, v[0])
        for g in range(npchk):
            show("stage %d CPIDX(%d)" % (s, g + 1), v[1 + g])
        width = 4 if last else 2
        for p in range(pairs[j]):
            at = 1 + npchk + width * p
            show("stage %d pair %d IELEM" % (s, p + 1), v[at])
            show("stage %d pair %d INODE" % (s, p + 1), v[at + 1])
            if last:
                show("stage %d pair %d Is_precast" % (s, p + 1), v[at + 2])
                show("stage %d pair %d Lo" % (s, p + 1), v[at + 3])
    f.end()


def points(path):
    f = Records(path)
    g = 0
    while f.next < len(f.recs):
        g += 1
        v = f.take("ifffiii")
        for name, x in zip(["type", "dYo", "dIx", "dA", "ngs", "material", "nkdj"], v):
            show("point %d %s" % (g, name), x)
        ngs, nkdj = v[4], v[6]
        if ngs > 0:
            w = f.take("fiffi" * ngs)
            for t in range(ngs):
                for name, x in zip(["ASTEL", "INS", "level", "-slope", "ISTLM"], w[5 * t:5 * t + 5]):
                    show("point %d active %d %s" % (g, t + 1, name), x)
        if nkdj > 0:
            w = f.take("fif" * nkdj)
            for t in range(nkdj):
                for name, x in zip(["ATUBE", "INS", "level"], w[3 * t:3 * t + 3]):
                    show("point %d passing %d %s" % (g, t + 1, name), x)
    f.end()


def main(argv):
    if len(argv) == 4 and argv[1] == "geometry":
        geometry(argv[2], int(argv[3]))
    elif len(argv) == 6 and argv[1] == "property":
        prop(argv[2], int(argv[3]), int(argv[4]), int(argv[5]))
    elif len(argv) == 3 and argv[1] == "check":
        check(argv[2])
    elif len(argv) == 3 and argv[1] == "points":
        points(argv[2])
    elif len(argv) == 6 and argv[1] == "stages":
        stages(argv[2], int(argv[3]), int(argv[4]), argv[5])
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv)
