"""Prints what ezdxf reads from a DXF file, one line per fact, for the exporter's tests.

    dxf_summary.py FILE        version, audit errors, code page, extents, line types, entities
    dxf_summary.py --arcs R a0 a1 ...   ezdxf's bounding box of arcs of radius R about (0, 0)
                                        with the angle pairs given in radians
"""
import math
import sys

import ezdxf
from ezdxf import bbox


def arcs(argv):
    r = float(argv[0])
    vals = [float(v) for v in argv[1:]]
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for a0, a1 in zip(vals[0::2], vals[1::2]):
        e = msp.add_arc((0, 0), r, math.degrees(a0), math.degrees(a1))
        box = bbox.extents([e])
        print("%.6f %.6f %.6f %.6f" % (box.extmin.x, box.extmax.y, box.extmax.x, box.extmin.y))
    c = msp.add_circle((0, 0), r)
    box = bbox.extents([c])
    print("%.6f %.6f %.6f %.6f" % (box.extmin.x, box.extmax.y, box.extmax.x, box.extmin.y))


def summary(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print("version", doc.dxfversion)
    print("errors", len(auditor.errors))
    for err in auditor.errors:
        print("error", err.message)
    print("codepage", doc.header.get("$DWGCODEPAGE"))
    lo, hi = doc.header.get("$EXTMIN"), doc.header.get("$EXTMAX")
    print("extents %g %g %g %g" % (lo[0], lo[1], hi[0], hi[1]))
    for lt in doc.linetypes:
        if lt.dxf.name.startswith("VARL"):
            tags = lt.pattern_tags.tags
            print("ltype", lt.dxf.name, " ".join("%g" % t.value for t in tags if t.code in (40, 49)))
    for e in doc.modelspace():
        t = e.dxftype()
        words = [t, str(e.dxf.color), e.dxf.linetype]
        if t == "ARC":
            words += ["%.3f" % e.dxf.start_angle, "%.3f" % e.dxf.end_angle, "%g" % e.dxf.radius]
        elif t == "TEXT":
            words += [e.dxf.text.encode("gbk").hex(), "%g" % e.dxf.height, str(e.dxf.halign)]
        elif t == "LWPOLYLINE":
            words += [str(len(e)), "%g" % e.dxf.const_width]
        elif t == "POLYLINE":
            words += [str(len(e.vertices)), "%g" % e.dxf.default_start_width]
        print(" ".join(words))


if __name__ == "__main__":
    if sys.argv[1] == "--arcs":
        arcs(sys.argv[2:])
    else:
        summary(sys.argv[1])
