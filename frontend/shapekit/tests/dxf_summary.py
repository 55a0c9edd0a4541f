"""Prints what ezdxf reads from a DXF file, one line per fact, for the exporter's tests.

    dxf_summary.py FILE        version, audit errors, code page, extents, line types, entities
    dxf_summary.py --arcs R a0 a1 ...   ezdxf's bounding box of arcs of radius R about (0, 0)
                                        with the angle pairs given in radians
    dxf_summary.py --shapes FILE        for each dashed line type: its name, the shape of its
                                        pattern and that of ezdxf's standard type of the name
                                        ("none" when there is none); L long dash, S short dash,
                                        . dot, g gap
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


def shape(elements):
    longest = max([v for v in elements if v > 0], default=0)
    return "".join("g" if v < 0 else "." if v == 0 else "L" if v >= 0.99 * longest else "S" for v in elements)


def shapes(path):
    from ezdxf.tools import standards
    known = {name: pattern[1:] for name, _, pattern in standards.linetypes()}
    # Not in ezdxf's table; the common CAD line type file defines it as "A,.5,-.25,.5,-.25,0,-.25".
    known.setdefault("BORDER", [0.5, -0.25, 0.5, -0.25, 0.0, -0.25])
    doc = ezdxf.readfile(path)
    for lt in doc.linetypes:
        if lt.dxf.name.upper() in ("BYBLOCK", "BYLAYER", "CONTINUOUS"):
            continue
        ours = [t.value for t in lt.pattern_tags.tags if t.code == 49]
        std = known.get(lt.dxf.name.upper())
        print(lt.dxf.name, shape(ours), shape(std) if std is not None else "none")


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
        if lt.dxf.name.upper() not in ("BYBLOCK", "BYLAYER", "CONTINUOUS"):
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
    elif sys.argv[1] == "--shapes":
        shapes(sys.argv[2])
    else:
        summary(sys.argv[1])
