#!/usr/bin/python3
"""Reads the two drawing data files of the input check record by record, in the order and with the
item counts their layouts give, and prints every record with its name.

  SketchDataFile   ("\\temp\\in-d-fig.004")
  DiagramModelFile ("\\temp\\in-d-fig.005")

Both are sequential record files: each record framed by its byte count as a 4-byte little-endian
integer before and after it. Every item is 4 bytes: "int" a signed integer, "real" an IEEE single.

DiagramModelFile, in order:
  DM1  NPOIN, NELEM, NSTAGE (ints), Hmax (real), R(1..NELEM) (reals)
  DM2  per node: Z, -Y (2 reals)
  DM3  per element: IPOIN, JPOIN (2 ints)
  DM4  per node: -YR (real)
  DM5  N0 (int, written as 0); a record of N0 ints follows only when N0 > 0
  DM6  NPDEK (int)
  DM7  the NPDEK deck nodes (ints; an empty record when NPDEK <= 0)
  per stage 1..NSTAGE:
    DM8a NNODE, NACT (2 ints)
    DM8b the NNODE active nodes (ints; empty record when NNODE is 0)
    DM8c the NACT active elements (ints; empty record when NACT is 0)
  DM9  per deck element (both end nodes deck nodes, whatever its number; n of them, in their order
       along the deck: by the Z of the i-end, then by number): the plan angles at the i-end and the
       j-end (2 reals; an empty record when n = 0)

SketchDataFile, in order:
  SK1  per element: the four outline Z values (4 reals)
  SK2  per element: the four outline Y values, negated (4 reals)
  SK3  NSTLG (int)
  only when NSTLG > 0 (the input check refuses tendon types without tendon materials):
    SK4  NSTEL (int)
    SK5  NTURN(1..NSTLG) (ints)
    SK6  one record per tendon type g: per turning point ZT, -YT, -RT, 0.0 (4 reals)
    SK7  per tendon group 1..NSTEL: ISTLG, ISTLM, INS, IASM, IRMV (5 ints)
    SK8  per tendon group 1..NSTEL: ZT0, -YT0, ZT1, -YT1 (4 reals)
  per stage 1..NSTAGE:
    SK9a NNEW, NELOD, NSUP (3 ints)
    SK9b only when NSUP > 0: per support: node, kind (2 ints)
    SK9c only when NNEW > 0: the new element numbers (ints)
    SK9d only when NELOD > 0: per load: IELEM, ILDTP (ints), PQ, ZPQ (reals)

Usage: drawdump.py SKETCHFILE DIAGRAMFILE [--after-chapter 5|8|9]
  --after-chapter K   the files as the input check leaves them after chapter K: 5 ends them after
                      SK2 and DM7, 8 after SK8 (DiagramModelFile as for 5); 9 (the default) is the
                      whole layout.
Output: one line per record, "<file> <record> [<index>] (<n> items): <items>", with DiagramModelFile
first. Exit status 0 when both files hold exactly the records the layouts give, 1 (with a message
naming the file, the record and what was expected) otherwise, 2 on bad arguments.
"""
import struct
import sys


class LayoutError(Exception):
    pass


class RecordFile:
    def __init__(self, path, label):
        self.label = label
        self.records = []
        with open(path, "rb") as f:
            data = f.read()
        at = 0
        while at < len(data):
            if at + 4 > len(data):
                raise LayoutError("%s: %d bytes left after record %d, too few for a record frame"
                                  % (label, len(data) - at, len(self.records)))
            (n,) = struct.unpack_from("<i", data, at)
            if n < 0 or at + 8 + n > len(data) or struct.unpack_from("<i", data, at + 4 + n)[0] != n:
                raise LayoutError("%s: damaged frame of record %d at byte %d" % (label, len(self.records) + 1, at))
            self.records.append(data[at + 4:at + 4 + n])
            at += 8 + n
        self.pos = 0

    def take(self, name, kinds):
        """Reads the next record; kinds is a string of 'i' and 'f', one per item."""
        if self.pos >= len(self.records):
            raise LayoutError("%s: record %s (number %d) is missing: the file ends after %d records"
                              % (self.label, name, self.pos + 1, len(self.records)))
        rec = self.records[self.pos]
        self.pos += 1
        if len(rec) != 4 * len(kinds):
            raise LayoutError("%s: record %s (number %d) holds %d bytes; the layout gives %d items (%d bytes)"
                              % (self.label, name, self.pos, len(rec), len(kinds), 4 * len(kinds)))
        return list(struct.unpack("<" + kinds, rec)) if kinds else []

    def peek_counts(self, name, n):
        """The first n ints of the next record, without reading it."""
        if self.pos >= len(self.records) or len(self.records[self.pos]) < 4 * n:
            raise LayoutError("%s: record %s (number %d) is missing or shorter than its %d leading counts"
                              % (self.label, name, self.pos + 1, n))
        return list(struct.unpack_from("<" + "i" * n, self.records[self.pos]))

    def finish(self):
        if self.pos != len(self.records):
            raise LayoutError("%s: %d records beyond the layout's last (from record %d on)"
                              % (self.label, len(self.records) - self.pos, self.pos + 1))


def show(label, name, items):
    text = " ".join(("%d" % v) if isinstance(v, int) else ("%.9g" % v) for v in items)
    print("%s %s (%d items): %s" % (label, name, len(items), text))


def count(value):
    """The items of a list whose count may be written as 0 or less: none then."""
    return max(value, 0)


def read_diagram(dm, chapter):
    npoin, nelem, nstage = dm.peek_counts("DM1", 3)
    if npoin < 0 or nelem < 0 or nstage < 0:
        raise LayoutError("%s: DM1 counts NPOIN=%d NELEM=%d NSTAGE=%d are negative" % (dm.label, npoin, nelem, nstage))
    dm1 = dm.take("DM1", "iiif" + "f" * nelem)
    show(dm.label, "DM1", dm1)
    show(dm.label, "DM2", dm.take("DM2", "ff" * npoin))
    ends = dm.take("DM3", "ii" * nelem)
    show(dm.label, "DM3", ends)
    show(dm.label, "DM4", dm.take("DM4", "f" * npoin))
    (n0,) = dm.take("DM5", "i")
    show(dm.label, "DM5", [n0])
    if n0 > 0:
        show(dm.label, "DM5 list", dm.take("DM5 list", "i" * n0))
    (npdek,) = dm.take("DM6", "i")
    show(dm.label, "DM6", [npdek])
    deck = dm.take("DM7", "i" * count(npdek))
    show(dm.label, "DM7", deck)
    if chapter < 9:
        return nstage, nelem
    for s in range(1, nstage + 1):
        nnode, nact = dm.take("DM8a", "ii")
        show(dm.label, "DM8a %d" % s, [nnode, nact])
        show(dm.label, "DM8b %d" % s, dm.take("DM8b %d" % s, "i" * count(nnode)))
        show(dm.label, "DM8c %d" % s, dm.take("DM8c %d" % s, "i" * count(nact)))
    deck_set = set(deck)
    n = sum(1 for e in range(nelem) if ends[2 * e] in deck_set and ends[2 * e + 1] in deck_set)
    show(dm.label, "DM9", dm.take("DM9", "ff" * n))
    return nstage, nelem


def read_sketch(sk, nstage, nelem, chapter):
    show(sk.label, "SK1", sk.take("SK1", "ffff" * nelem))
    show(sk.label, "SK2", sk.take("SK2", "ffff" * nelem))
    if chapter < 8:
        return
    (nstlg,) = sk.take("SK3", "i")
    show(sk.label, "SK3", [nstlg])
    if nstlg > 0:
        (nstel,) = sk.take("SK4", "i")
        show(sk.label, "SK4", [nstel])
        nturn = sk.take("SK5", "i" * nstlg)
        show(sk.label, "SK5", nturn)
        for g in range(nstlg):
            show(sk.label, "SK6 %d" % (g + 1), sk.take("SK6 %d" % (g + 1), "ffff" * count(nturn[g])))
        show(sk.label, "SK7", sk.take("SK7", "iiiii" * count(nstel)))
        show(sk.label, "SK8", sk.take("SK8", "ffff" * count(nstel)))
    if chapter < 9:
        return
    for s in range(1, nstage + 1):
        nnew, nelod, nsup = sk.take("SK9a %d" % s, "iii")
        show(sk.label, "SK9a %d" % s, [nnew, nelod, nsup])
        if nsup > 0:
            show(sk.label, "SK9b %d" % s, sk.take("SK9b %d" % s, "ii" * nsup))
        if nnew > 0:
            show(sk.label, "SK9c %d" % s, sk.take("SK9c %d" % s, "i" * nnew))
        if nelod > 0:
            show(sk.label, "SK9d %d" % s, sk.take("SK9d %d" % s, "iiff" * nelod))


def main(argv):
    args = argv[1:]
    chapter = 9
    if "--after-chapter" in args:
        k = args.index("--after-chapter")
        try:
            chapter = int(args[k + 1])
        except (IndexError, ValueError):
            chapter = -1
        del args[k:k + 2]
    if len(args) != 2 or chapter not in (5, 8, 9):
        sys.stderr.write("usage: drawdump.py SKETCHFILE DIAGRAMFILE [--after-chapter 5|8|9]\n")
        return 2
    try:
        dm = RecordFile(args[1], "DiagramModelFile")
        sk = RecordFile(args[0], "SketchDataFile")
        nstage, nelem = read_diagram(dm, chapter)
        dm.finish()
        read_sketch(sk, nstage, nelem, chapter)
        sk.finish()
    except (LayoutError, OSError) as e:
        sys.stdout.flush()
        sys.stderr.write("drawdump: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
