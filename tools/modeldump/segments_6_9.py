#!/usr/bin/python3
"""Decodes the ModelFile segments of chapters 6 and 7 (supports, creep and shrinkage) and of
chapter 9 (construction stages), little-endian 4-byte words, integers 32-bit signed, reals IEEE
single. The counts NSUPT, NSUPP and NSTAGE come from the file's header.

Chapter 6 (follows chapter 5):
  per support type 1..NSUPT: K11 K22 K33 K44 K55 K66 K77 K88 K99 ex          (10 reals each)
  per support 1..NSUPP: IPOIN IASM IRMV ISUPT                                  (4 integers each)
Chapter 7 (follows chapter 6):
  IFCREEP IFSHRINK (integers); FA FD K1 K2 eps_cs To h phi (reals); M (real)
Chapter 9 (follows chapter 8):
  date2 q2 ex2 (reals); then per stage 1..NSTAGE:
  SDATE EDATE (reals); NACT first last NNODE node_min node_max NNEW NELOD flag (integers);
  NACT active elements, NNODE active nodes, NNEW new elements (integers, each list only when its
  count is above 0); per load: IELEM ILDTP (integers) PQ ZPQ (reals)

Usage: segments_6_9.py MODELFILE --supports-at W   (chapters 6 and 7 from word W, 1-based)
       segments_6_9.py MODELFILE --stages-at W     (chapter 9 from word W)
Output: "<name> = <value>" lines (reals as %.7g), lists as space-separated values, then
"segment 6 words = <n>" and "segment 7 words = <n>", or "segment 9 words = <n>".
"""
import struct
import sys


def fail(text):
    sys.stderr.write("segments_6_9: " + text + "\n")
    sys.exit(2)


class Reader:
    def __init__(self, path, words, pos):
        self.path, self.words, self.pos = path, words, pos

    def word(self, name):
        if self.pos >= len(self.words):
            fail("%s: ends at word %d, before %s" % (self.path, self.pos, name))
        w = self.words[self.pos]
        self.pos += 1
        return w

    def int(self, name):
        return self.word(name)

    def real(self, name):
        return struct.unpack("<f", struct.pack("<i", self.word(name)))[0]

    def ints(self, n, name):
        return [self.int(name) for _ in range(n)]


def header_counts(path, words):
    """NSUPT, NSUPP and NSTAGE from the header: flag, [N], NSECT, NELEM NPOIN NSUPP NMATE NSUPT
    NPDEK NPCHK NGROUP NPMSU NSTAGE ..."""
    if not words or words[0] not in (0, 1):
        fail("%s: word 1 is not a version flag" % path)
    base = 1 + words[0]  # 0-based index of NSECT
    if len(words) < base + 14:
        fail("%s: shorter than its header" % path)
    names = ["NSECT", "NELEM", "NPOIN", "NSUPP", "NMATE", "NSUPT", "NPDEK", "NPCHK", "NGROUP",
             "NPMSU", "NSTAGE", "NPDIS", "NDIATP", "NDIAPH"]
    return dict(zip(names, words[base:base + 14]))


def dump_6_7(path, words, pos, counts):
    r = Reader(path, words, pos)
    for t in range(1, max(counts["NSUPT"], 0) + 1):
        values = [r.real("support type %d" % t) for _ in range(10)]
        print("type %d = %s" % (t, " ".join("%.7g" % v for v in values)))
    for k in range(1, max(counts["NSUPP"], 0) + 1):
        print("support %d = %s" % (k, " ".join(str(v) for v in r.ints(4, "support %d" % k))))
    print("segment 6 words = %d" % (r.pos - pos))
    start7 = r.pos
    print("IFCREEP = %d" % r.int("IFCREEP"))
    print("IFSHRINK = %d" % r.int("IFSHRINK"))
    for name in ("FA", "FD", "K1", "K2", "eps_cs", "To", "h", "phi", "M"):
        print("%s = %.7g" % (name, r.real(name)))
    print("segment 7 words = %d" % (r.pos - start7))


def dump_9(path, words, pos, counts):
    r = Reader(path, words, pos)
    for name in ("date2", "q2", "ex2"):
        print("%s = %.7g" % (name, r.real(name)))
    for s in range(1, max(counts["NSTAGE"], 0) + 1):
        sdate, edate = r.real("SDATE"), r.real("EDATE")
        c = r.ints(9, "the counts of stage %d" % s)
        nact, nnode, nnew, nelod = c[0], c[3], c[6], c[7]
        print("stage %d: SDATE = %.7g EDATE = %.7g" % (s, sdate, edate))
        print("stage %d: counts = %s" % (s, " ".join(str(v) for v in c)))
        for name, n in (("elements", nact), ("nodes", nnode), ("new", nnew)):
            values = r.ints(n, "the %s of stage %d" % (name, s)) if n > 0 else []
            print("stage %d: %s =%s" % (s, name, "".join(" %d" % v for v in values)))
        for k in range(1, nelod + 1):
            ielem, ildtp = r.int("IELEM"), r.int("ILDTP")
            pq, zpq = r.real("PQ"), r.real("ZPQ")
            print("stage %d: load %d = %d %d %.7g %.7g" % (s, k, ielem, ildtp, pq, zpq))
    print("segment 9 words = %d" % (r.pos - pos))


def main(argv):
    if len(argv) < 4 or argv[2] not in ("--supports-at", "--stages-at"):
        fail("usage: segments_6_9.py MODELFILE --supports-at W | --stages-at W")
    path = argv[1]
    with open(path, "rb") as f:
        data = f.read()
    if len(data) % 4 != 0:
        fail("%s: %d bytes, not a whole number of 4-byte words" % (path, len(data)))
    words = list(struct.unpack("<%di" % (len(data) // 4), data))
    counts = header_counts(path, words)
    start = int(argv[3]) - 1
    if argv[2] == "--supports-at":
        dump_6_7(path, words, start, counts)
    else:
        dump_9(path, words, start, counts)


if __name__ == "__main__":
    main(sys.argv)
