#!/usr/bin/python3
"""Decodes the files that varl-in writes for chapters 10 to 12, record by record, as their readers
take them, and prints "<name> = <value>" lines (integers as written, reals as %.6g).

Every file here is a sequential record file: each record is framed by a 4-byte little-endian byte
count before and after it; items are 4-byte little-endian integers and IEEE reals.

Usage:
  ch1012dump.py live FILE          LiveLoadInputFile ("\\temp\\in-live.002")
  ch1012dump.py dynamics FILE      DynamicsInputFile ("\\temp\\1-3.006")
  ch1012dump.py groups CHECKINPUT POINTGEOMETRY
                                   counts the record groups of CheckPointGeometryFile
                                   ("\\temp\\in-sechk.023") against the pair counts of the check
                                   stages in CheckInputFile ("\\temp\\in-sechk.019")
  ch1012dump.py service CHECKINPUT POINTGEOMETRY [SECTIONFIGURE NPCHK]
                                   the check points of the last check stage (the service stage):
                                   MAXNGS, and per check point p its active tendons ngs(p) with each
                                   tendon's INS and ISTLM in the order written; with
                                   SectionFigureFile ("\\temp\\in_fig.sec") and the model's count of
                                   check sections also each active tendon's group number
  ch1012dump.py tail MODELFILE N   the last 2 N words of ModelFile as N pairs S1, S2
A file that ends early, holds a damaged frame or holds records the layout does not have ends the
tool with exit code 2 and a message on standard error.
"""
import struct
import sys


def fail(text):
    sys.stderr.write("ch1012dump: " + text + "\n")
    sys.exit(2)


def records(path):
    with open(path, "rb") as f:
        data = f.read()
    out = []
    at = 0
    while at < len(data):
        if at + 4 > len(data):
            fail("%s: cut frame at byte %d" % (path, at))
        (n,) = struct.unpack_from("<i", data, at)
        if n < 0 or at + 8 + n > len(data) or struct.unpack_from("<i", data, at + 4 + n)[0] != n:
            fail("%s: damaged frame of record %d" % (path, len(out) + 1))
        out.append(data[at + 4:at + 4 + n])
        at += 8 + n
    return out


class Record:
    """Reads the items of one record in order; asking for more than it holds is an error."""

    def __init__(self, path, number, data):
        self.where = "%s record %d" % (path, number)
        self.data = data
        self.pos = 0

    def i(self):
        if self.pos + 4 > len(self.data):
            fail(self.where + ": holds %d bytes; read asks for more" % len(self.data))
        (v,) = struct.unpack_from("<i", self.data, self.pos)
        self.pos += 4
        return v

    def r(self):
        if self.pos + 4 > len(self.data):
            fail(self.where + ": holds %d bytes; read asks for more" % len(self.data))
        (v,) = struct.unpack_from("<f", self.data, self.pos)
        self.pos += 4
        return v

    def done(self):
        if self.pos != len(self.data):
            fail(self.where + ": %d bytes left over" % (len(self.data) - self.pos))


class Reader:
    def __init__(self, path):
        self.path = path
        self.recs = records(path)
        self.next = 0

    def record(self, what):
        if self.next >= len(self.recs):
            fail("%s: ends before record %d (%s)" % (self.path, self.next + 1, what))
        self.next += 1
        return Record(self.path, self.next, self.recs[self.next - 1])

    def end(self):
        if self.next != len(self.recs):
            fail("%s: %d records after the last one of the layout" % (self.path, len(self.recs) - self.next))


def show(name, v):
    if isinstance(v, float):
        print("%s = %.6g" % (name, v))
    else:
        print("%s = %d" % (name, v))


def show_list(name, values):
    print("%s = %s" % (name, " ".join(("%.6g" % v) if isinstance(v, float) else str(v) for v in values)))


def live(path):
    """LiveLoadInputFile: the records of the service loads in their fixed order."""
    f = Reader(path)
    r = f.record("flags")
    flags = [r.i() for _ in range(5)]
    r.done()
    for name, v in zip(["prestress", "ITEMP", "IDISPT", "IWIND", "IEARTH"], flags):
        show(name, v)
    itemp, idispt, iwind = flags[1], flags[2], flags[3]
    if itemp > 0:
        r = f.record("uniform temperatures")
        show("sT1", r.r())
        show("sT2", r.r())
        r.done()
    if itemp == 2:
        r = f.record("non-uniform temperature")
        show("rT1", r.r())
        r.done()
    if idispt in (1, 2):
        r = f.record("support displacements")
        n = r.i()
        show("NDISPT", n)
        if idispt == 2:
            show("fact_creep_dispt", r.r())
        for k in range(1, n + 1):
            show_list("dispt(%d)" % k, [r.i(), r.r(), r.r(), r.r()])
        r.done()
    if iwind > 0:
        r = f.record("wind")
        show("WIND_PRESSURE", r.r())
        show("H_TRAIN", r.r())
        r.done()
    r = f.record("live loads")
    show("P", r.i())
    show("N_Grade_Struct_Safety", r.i())
    nlvld = r.i()
    show("NLVLD", nlvld)
    types = []
    for k in range(1, nlvld + 1):
        t = r.i()
        npos = r.i()
        types.append(t)
        show("LVLDTP(%d)" % k, t)
        show("NPOS(%d)" % k, npos)
        for j in range(1, npos + 1):
            show_list("position(%d,%d)" % (k, j), [r.r() for _ in range(5)])
        show("Factor_impact(%d)" % k, r.r())
    r.done()
    r = f.record("lane mark")
    show("lane_mark", r.i())
    r.done()
    if any(t == 0 for t in types):
        r = f.record("crowd")
        show("qcrowd", r.r())
        r.done()
    if any(t >= 100 for t in types):
        r = f.record("user vehicle")
        nl = r.i()
        ns = r.i()
        show("NSPLD", nl)
        show("NSPLDD", ns)
        show_list("PSPLD", [r.r() for _ in range(nl)])
        show_list("DISTS", [r.r() for _ in range(ns)])
        r.done()
    if any(11 <= t <= 16 for t in types):
        r = f.record("deck spans")
        n = r.i()
        show("NPSPRT", n)
        show_list("NJSPRT", [r.i() for _ in range(n)])
        show("IsTruckOrLane", r.i())
        r.done()
    f.end()


def dynamics(path):
    """DynamicsInputFile: the chapter's values and the model copy, or the single 0."""
    f = Reader(path)
    r = f.record("NFREQ or 0")
    first = r.i()
    r.done()
    if len(f.recs) == 1:
        show("IEARTH_record", first)
        f.end()
        return
    show("NFREQ", first)
    r = f.record("parameters")
    show("NSOIL", r.i())
    show("C1", r.r())
    show("C2", r.r())
    show("LD", r.i())
    show("q2", r.r())
    r.done()
    r = f.record("counts")
    names = ["NELEM", "NPOIN", "NSECT", "NMATE", "NSUPP", "NSUPT", "NPDEK"]
    counts = dict((n, r.i()) for n in names)
    r.done()
    for n in names:
        show(n, counts[n])
    ne, npn = counts["NELEM"], counts["NPOIN"]

    def ints(name, n):
        rr = f.record(name)
        v = [rr.i() for _ in range(n)]
        rr.done()
        show_list(name, v)
        return v

    def reals(name, n):
        rr = f.record(name)
        v = [rr.r() for _ in range(n)]
        rr.done()
        show_list(name, v)
        return v

    ints("end_nodes", 2 * ne)
    ints("end_sections", 2 * ne)
    ints("materials", ne)
    reals("gamma", counts["NMATE"])
    reals("node_z_yr", 2 * npn)
    reals("support_stiffness", 9 * counts["NSUPT"])
    ints("supports", 4 * counts["NSUPP"])
    ints("deck_nodes", counts["NPDEK"])
    r = f.record("NACT, NSTAGE")
    nact = r.i()
    show("NACT", nact)
    show("NSTAGE", r.i())
    r.done()
    ints("active_elements", nact)
    f.end()


def check_counts(check_input):
    """CheckInputFile records 1 to 4 in check mode: (MAXNGS, NSTGCHK, PAIRCOUNT)."""
    c = Reader(check_input)
    c.record("year")
    r = c.record("IFCHK")
    ifchk = r.i()
    r = c.record("NCHKS")
    nchks = r.i()
    if ifchk not in (1, 11):
        fail("%s: IFCHK %d is no check mode" % (check_input, ifchk))
    r = c.record("counts")
    for _ in range(5):
        r.i()
    maxngs = r.i()
    r.i()
    stages = [r.i() for _ in range(nchks)]
    pairs = [r.i() for _ in range(nchks)]
    r.done()
    return maxngs, stages, pairs


def point_groups(point_geometry):
    """The record groups of CheckPointGeometryFile, each (ngs, [(INS, ISTLM)] of its active tendons,
    nkdj)."""
    g = Reader(point_geometry)
    out = []
    while g.next < len(g.recs):
        r = g.record("group head")
        isect = r.i()
        r.r(), r.r(), r.r()
        ngs = r.i()
        r.i()
        nkdj = r.i()
        r.done()
        if isect < 1:
            fail("%s record %d: section type %d" % (point_geometry, g.next, isect))
        active = []
        if ngs:
            r = g.record("tendons")
            for _ in range(ngs):
                r.r()
                ins = r.i()
                r.r(), r.r()
                active.append((ins, r.i()))
            r.done()
        if nkdj:
            r = g.record("ducts")
            for _ in range(nkdj):
                r.r(), r.i(), r.r()
            r.done()
        out.append((ngs, active, nkdj))
    return out


def figure_tendon_numbers(path, ifchk, npchk, stages, pairs):
    """The group numbers of the active tendons per check point of the last check stage, from the
    chapter-12 records of SectionFigureFile: after chapter 5's records, IFCHK, then (NPCHK, NCHKS,
    NSTGCHK), then per check stage (stage, M), when M > 0 (CPIDX(1..NPCHK), M pairs) and per check
    point (ngs, nkdj), when ngs > 0 the active tendons (group, level, X), when nkdj > 0 the passing
    ones. The chapter-12 part is found as the IFCHK record followed by the stage-list record."""
    f = Reader(path)
    head = struct.pack("<%di" % (2 + len(stages)), npchk, len(stages), *stages)
    start = None
    for k in range(len(f.recs) - 1):
        if f.recs[k] == struct.pack("<i", ifchk) and f.recs[k + 1] == head:
            start = k + 2
    if start is None:
        fail("%s: no chapter-12 records (IFCHK %d, NPCHK %d, stages %s)" % (path, ifchk, npchk, stages))
    f.next = start
    numbers = []
    for j, (stage, m) in enumerate(zip(stages, pairs), 1):
        r = f.record("stage %d" % stage)
        got = (r.i(), r.i())
        r.done()
        if got != (stage, m):
            fail("%s record %d: stage and M %s, expected %s" % (path, f.next, got, (stage, m)))
        if m > 0:
            r = f.record("positions and pairs")
            for _ in range(npchk + 2 * m):
                r.i()
            r.done()
        numbers = []
        for _ in range(m):
            r = f.record("ngs, nkdj")
            ngs, nkdj = r.i(), r.i()
            r.done()
            active = []
            if ngs:
                r = f.record("active tendons")
                for _ in range(ngs):
                    active.append(r.i())
                    r.r(), r.r()
                r.done()
            if nkdj:
                r = f.record("passing tendons")
                for _ in range(nkdj):
                    r.i(), r.r(), r.r()
                r.done()
            numbers.append(active)
    return numbers


def service(check_input, point_geometry, section_figure=None, npchk=None):
    maxngs, stages, pairs = check_counts(check_input)
    show("MAXNGS", maxngs)
    groups_read = point_groups(point_geometry)
    if len(groups_read) != sum(pairs):
        fail("%s: %d groups for %d check points" % (point_geometry, len(groups_read), sum(pairs)))
    last = groups_read[len(groups_read) - pairs[-1]:] if pairs else []
    show("service points", len(last))
    numbers = None
    if section_figure is not None:
        r = Reader(check_input)
        r.record("year")
        ifchk = r.record("IFCHK").i()
        numbers = figure_tendon_numbers(section_figure, ifchk, npchk, stages, pairs)
    for p, (ngs, active, _) in enumerate(last, 1):
        show("ngs(%d)" % p, ngs)
        for k, (ins, istlm) in enumerate(active, 1):
            show_list("tendon(%d,%d)" % (p, k), [ins, istlm])
        if numbers is not None:
            if len(numbers[p - 1]) != ngs:
                fail("%s: check point %d has %d active tendons, CheckPointGeometryFile %d" %
                     (section_figure, p, len(numbers[p - 1]), ngs))
            show_list("groups(%d)" % p, numbers[p - 1])


def groups(check_input, point_geometry):
    """Counts the record groups of CheckPointGeometryFile: a group is record 1 (ISECT, three reals,
    ngs, kmat, nkdj), then a tendon record when ngs != 0 and a duct record when nkdj != 0."""
    _, stages, pairs = check_counts(check_input)
    show_list("NSTGCHK", stages)
    show_list("PAIRCOUNT", pairs)
    show("pairs", sum(pairs))
    show("groups", len(point_groups(point_geometry)))


def tail(path, n):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) % 4 or len(data) < 8 * n:
        fail("%s: %d bytes cannot end in %d pairs" % (path, len(data), n))
    words = struct.unpack("<%df" % (2 * n), data[len(data) - 8 * n:])
    for k in range(n):
        show("S1(%d)" % (k + 1), words[2 * k])
        show("S2(%d)" % (k + 1), words[2 * k + 1])


def main(argv):
    if len(argv) == 3 and argv[1] == "live":
        live(argv[2])
    elif len(argv) == 3 and argv[1] == "dynamics":
        dynamics(argv[2])
    elif len(argv) == 4 and argv[1] == "groups":
        groups(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "service":
        service(argv[2], argv[3])
    elif len(argv) == 6 and argv[1] == "service":
        service(argv[2], argv[3], argv[4], int(argv[5]))
    elif len(argv) == 4 and argv[1] == "tail":
        tail(argv[2], int(argv[3]))
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv)
