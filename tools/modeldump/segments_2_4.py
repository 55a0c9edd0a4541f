"""Decodes the ModelFile segments of chapters 2 to 4, which follow the header word by word
(little-endian 4-byte words; integers 32-bit signed, reals IEEE single precision):

chapter 2, per material 1..NMATE:        E (kPa), nu, alpha, gamma, grade R          (5 reals)
chapter 3:  per element: IPOIN, JPOIN                                                (2 x NELEM integers)
            per element: IMATE                                                       (NELEM integers)
            per element: R (plan radius)                                             (NELEM reals)
            per element: DATEI (installation time)                                   (NELEM reals)
            NPRGD                                                                    (1 integer)
            per joint: a, b, c, d, e (integers), r (real)                            (only when NPRGD > 0)
            per joint: T1, T2, T3 (integers)                                         (only when NPRGD > 0)
chapter 4:  deck nodes                                                               (NPDEK integers, when > 0)
            per master-slave pair: IPM, IPSUB, IMS, ISTGACT, ISTGNOA (integers),
                                   ex, ex1, STF_MSU(1..9) (reals)                    (when NPMSU > 0)
            live-load displacement nodes                                             (NPDIS integers, when > 0)
            when NPCHK > 0: the last check-section number of each group 1..NGROUP, then
                            IELEM, INODE per check section                           (NGROUP + 2 x NPCHK integers)
            per diaphragm: IPOIN, IDIATP                                             (2 x NDIAPH integers, when > 0)

Reals are printed in the shortest %g form that gives the same single-precision value back
(30, 0.25, 4e+05, 3.45e+07, 1e+10).
"""
import struct
import sys


def real_text(word):
    value = struct.unpack("<f", struct.pack("<i", word))[0]
    if value != value or value in (float("inf"), float("-inf")):
        return repr(value)
    # The shortest of the %g forms that give the same single-precision value back (the fewest
    # digits among equally short ones): 30 rather than 3e+01, 4e+05 rather than 400000.
    forms = [text for text in ("%.*g" % (digits, value) for digits in range(1, 10))
             if struct.unpack("<f", struct.pack("<f", float(text)))[0] == value]
    return min(forms, key=len)


class Words:
    def __init__(self, words, pos, path):
        self.words = words
        self.pos = pos
        self.path = path

    def take(self, what):
        if self.pos >= len(self.words):
            sys.stderr.write("modeldump: %s: ends at word %d, before %s\n" % (self.path, self.pos, what))
            sys.exit(2)
        value = self.words[self.pos]
        self.pos += 1
        return value

    def ints(self, n, what):
        return [self.take(what) for _ in range(n)]

    def reals(self, n, what):
        return [real_text(self.take(what)) for _ in range(n)]


def dump(words, pos, counts, path="ModelFile"):
    """Prints the segments of chapters 2 to 4 that begin at word index pos (0-based) and returns
    the index after them. counts: the header's counts by name."""
    w = Words(words, pos, path)
    start = pos

    for i in range(1, max(counts["NMATE"], 0) + 1):
        e, nu, alpha, gamma, grade = w.reals(5, "material %d" % i)
        print("material %d: E=%s nu=%s alpha=%s gamma=%s R=%s" % (i, e, nu, alpha, gamma, grade))

    nelem = counts["NELEM"]
    ends = w.ints(2 * nelem, "the element end nodes")
    mates = w.ints(nelem, "the element materials")
    radii = w.reals(nelem, "the element radii")
    times = w.reals(nelem, "the installation times")
    for k in range(nelem):
        print("element %d: IPOIN=%d JPOIN=%d IMATE=%d R=%s DATEI=%s"
              % (k + 1, ends[2 * k], ends[2 * k + 1], mates[k], radii[k], times[k]))
    nprgd = w.take("NPRGD")
    print("NPRGD = %d" % nprgd)
    if nprgd > 0:
        rows = []
        for k in range(nprgd):
            a, b, c, d, e = w.ints(5, "joint %d" % (k + 1))
            r = w.reals(1, "joint %d" % (k + 1))[0]
            rows.append((a, b, c, d, e, r))
        for k in range(nprgd):
            t1, t2, t3 = w.ints(3, "joint %d elements" % (k + 1))
            a, b, c, d, e, r = rows[k]
            print("joint %d: a=%d b=%d c=%d d=%d e=%d r=%s T1=%d T2=%d T3=%d" % (k + 1, a, b, c, d, e, r, t1, t2, t3))

    if counts["NPDEK"] > 0:
        print("deck nodes: " + " ".join(str(v) for v in w.ints(counts["NPDEK"], "the deck nodes")))
    for k in range(1, max(counts["NPMSU"], 0) + 1):
        ipm, ipsub, ims, act, noa = w.ints(5, "pair %d" % k)
        ex, ex1 = w.reals(2, "pair %d" % k)
        stf = w.reals(9, "pair %d stiffnesses" % k)
        print("pair %d: IPM=%d IPSUB=%d IMS=%d ISTGACT=%d ISTGNOA=%d ex=%s ex1=%s STF=%s"
              % (k, ipm, ipsub, ims, act, noa, ex, ex1, " ".join(stf)))
    if counts["NPDIS"] > 0:
        print("displacement nodes: " + " ".join(str(v) for v in w.ints(counts["NPDIS"], "the displacement nodes")))
    if counts["NPCHK"] > 0:
        lasts = w.ints(counts["NGROUP"], "the group counts") if counts["NGROUP"] > 0 else []
        print("group last check sections: " + " ".join(str(v) for v in lasts))
        for k in range(1, counts["NPCHK"] + 1):
            ielem, inode = w.ints(2, "check section %d" % k)
            print("check section %d: IELEM=%d INODE=%d" % (k, ielem, inode))
    for k in range(1, max(counts["NDIAPH"], 0) + 1):
        ipoin, idiatp = w.ints(2, "diaphragm %d" % k)
        print("diaphragm %d: IPOIN=%d IDIATP=%d" % (k, ipoin, idiatp))

    print("segments 2-4 words = %d" % (w.pos - start))
    return w.pos
