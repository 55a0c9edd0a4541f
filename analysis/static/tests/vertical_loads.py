#!/usr/bin/python3
"""The vertical load a bridge model carries at the end of every stage, from its files alone:
ModelFile ("1-2.001", a stream of little-endian 4-byte words) and SectionPropertyFile ("1-2.004",
sequential records framed by 4-byte byte counts), decoded from their layouts.

Loads summed, stage after stage (kN, downwards):
  self weight of the members new in the stage: gamma L (A_i + A_j) / 2, the area varying linearly
      between the end section types (gamma of the member's material, L its length);
  diaphragms at the end nodes of new deck members (both ends deck nodes): gamma A_d t_d of the
      diaphragm type (area and thickness D11), the whole of it at the girder's first or last deck
      node, half of it from each deck member at any other node;
  element loads of the stage along the member's transverse axis Qy: type 7 (concentrated, PQ) and
      type 8 (PQ per metre over ZPQ metres), of which the vertical part is c2 = dz / L (a member
      inclined in the vertical plane takes the rest as a horizontal force); any other type stops
      this script;
  the second-phase load q2 on every deck member in place in the stage whose interval holds DATE2,
      and on deck members new in later stages: q2 L.

Usage: vertical_loads.py MODELFILE SECTIONPROPERTYFILE
Prints "stage S load = X" per stage (%.9g).
"""
import math
import struct
import sys


def fail(text):
    sys.stderr.write("vertical_loads: " + text + "\n")
    sys.exit(2)


class Words:
    def __init__(self, path):
        data = open(path, "rb").read()
        self.w, self.at = data, 0

    def i(self, n=1):
        v = struct.unpack_from("<%di" % n, self.w, self.at)
        self.at += 4 * n
        return list(v)

    def f(self, n=1):
        v = struct.unpack_from("<%df" % n, self.w, self.at)
        self.at += 4 * n
        return list(v)


def records(path):
    data, at, out = open(path, "rb").read(), 0, []
    while at < len(data):
        (n,) = struct.unpack_from("<i", data, at)
        out.append(data[at + 4:at + 4 + n])
        at += 8 + n
    return out


def main(model_path, property_path):
    m = Words(model_path)
    flag = m.i()[0]
    if flag == 1:
        nvals = m.i()[0]
    (nsect, nelem, npoin, nsupp, nmate, nsupt, npdek, npchk, ngroup, npmsu, nstage, npdis, ndiatp,
     ndiaph) = m.i(14)
    if flag == 1 and nvals > 14:
        m.i(nvals - 14)
    gamma = [m.f(5)[3] for _ in range(nmate)]
    ends = [m.i(2) for _ in range(nelem)]
    mate = m.i(nelem)
    m.f(nelem)
    m.f(nelem)
    nprgd = m.i()[0]
    for _ in range(nprgd):
        m.i(5)
        m.f()
    m.i(3 * nprgd)
    deck = m.i(npdek)
    for _ in range(npmsu):
        m.i(5)
        m.f(11)
    m.i(npdis)
    if npchk > 0:
        m.i(ngroup)
        m.i(2 * npchk)
    diaphragms = [m.i(2) for _ in range(ndiaph)]
    end_types = [m.i(2) for _ in range(nelem)]
    girder, box, solid, ncell = m.i(4)
    zy = [m.f(2) for _ in range(npoin)]
    m.f(npoin)
    m.f(10 * nsupt)
    m.i(4 * nsupp)
    m.i(2)
    m.f(9)
    nstlg, nstlm, _ = m.i(3)
    if nstlg * nstlm != 0:
        nturn = m.i(nstlg)
        m.f(3 * sum(nturn))
        nstel = m.i()[0]
        m.i(7 * nstel)
        m.f(5 * nstel)
        m.f(12 * nstlm)
    date2, q2, _ = m.f(3)

    recs = records(property_path)
    nsgeo = girder + box
    area, thick = {}, {}
    for s in range(nsgeo):
        v = struct.unpack("<36f", recs[s])
        area[s + 1] = v[0]
    for s in range(solid):
        area[nsgeo + s + 1] = struct.unpack("<8f", recs[nsgeo + s])[0]
    for t in range(ndiatp):
        v = struct.unpack("<36f", recs[nsgeo + solid + t])
        area[nsect + t + 1] = v[0]
        thick[nsect + t + 1] = v[21 + 10]

    deck_set = set(deck)

    def length(e):
        a, b = ends[e - 1]
        return math.hypot(zy[b - 1][0] - zy[a - 1][0], zy[b - 1][1] - zy[a - 1][1])

    def is_deck(e):
        a, b = ends[e - 1]
        return a in deck_set and b in deck_set

    total = 0.0
    for s in range(1, nstage + 1):
        t0, t1 = m.f(2)
        nact, _, _, nnode, _, _, nnew, nelod, _ = m.i(9)
        active = m.i(max(nact, 0))
        m.i(max(nnode, 0))
        new = m.i(max(nnew, 0))
        loads = []
        for _ in range(max(nelod, 0)):
            e, typ = m.i(2)
            pq, zpq = m.f(2)
            loads.append((e, typ, pq, zpq))
        for e in new:
            g = gamma[mate[e - 1] - 1]
            si, sj = end_types[e - 1]
            total += g * length(e) * (area[si] + area[sj]) / 2
            if ndiaph > 0 and is_deck(e):
                a, b = ends[e - 1]
                for node, typ in diaphragms:
                    d = nsect + typ
                    w = g * area[d] * thick[d]
                    if node == a:
                        total += w * (1.0 if node == deck[0] else 0.5)
                    elif node == b:
                        total += w * (1.0 if node == deck[-1] else 0.5)
        for e, typ, pq, zpq in loads:
            a, b = ends[e - 1]
            dz = zy[b - 1][0] - zy[a - 1][0]
            dy = zy[b - 1][1] - zy[a - 1][1]
            c2 = dz / length(e) if abs(dy / length(e)) >= 0.001 else math.copysign(1.0, dz)
            if typ == 7:
                total += pq * c2
            elif typ == 8:
                total += pq * zpq * c2
            else:
                fail("stage %d: element load of type %d" % (s, typ))
        if abs(q2) >= 1e-5 and t1 > date2:
            for e in active:
                if is_deck(e) and (t0 <= date2 or e in new):
                    total += q2 * length(e)
        print("stage %d load = %.9g" % (s, total))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        fail(__doc__)
    main(sys.argv[1], sys.argv[2])
