#!/usr/bin/python3
"""Independent resultants of the 2004 temperature gradient over a section given by its half outline.

Usage: temperature_gradient_oracle.py [--voids N S DEPTH D] T1 T2 X1 Y1 X2 Y2 ...
(the closed half outline, X >= 0, Y upward; --voids: N circular voids of diameter D at spacing S,
centres DEPTH below the top face, one on the axis when N is odd). Prints "S1 = <v>", "S2 = <v>" and
"yo = <v>".

From the gradient's definition: depth d below the top of the section; the temperature per degree
of T1 is 1 - (1 - T2/T1) d / 0.1 down to 0.1, then falls linearly from T2/T1 to 0 over
e = min(H - 0.1, 0.3), and is 0 below. The full width b(d) is twice the length of the horizontal
line at that depth inside the half outline, less the chords 2 sqrt(r^2 - (d - depth)^2) of the
voids. S1 = int b T dd, S2 = int b T (yo - d) dd with yo the
depth of the centroid below the top. Integrals by scipy's adaptive quadrature, split at every
corner depth and every break of the profile.
"""
import sys

from scipy import integrate


def main(argv):
    nvoid, radius, vdepth = 0, 0.0, 0.0
    if argv[1] == "--voids":
        nvoid, radius, vdepth = int(argv[2]), float(argv[5]) / 2, float(argv[4])
        argv = argv[:1] + argv[6:]
    t1, t2 = float(argv[1]), float(argv[2])
    v = [float(a) for a in argv[3:]]
    pts = list(zip(v[0::2], v[1::2]))
    if pts[0] != pts[-1]:
        pts.append(pts[0])
    top = max(p[1] for p in pts)
    # The top face: the highest point on the axis.
    pts_top_face = max(p[1] for p in pts if p[0] == 0.0)
    height = top - min(p[1] for p in pts)

    def width(d):
        y = top - d
        xs = []
        for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
            if (ya <= y < yb) or (yb <= y < ya):
                xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
        xs.sort()
        solid = 2.0 * sum(xs[k + 1] - xs[k] for k in range(0, len(xs) - 1, 2))
        dz = d - (vdepth + top - pts_top_face)
        if nvoid and abs(dz) < radius:
            solid -= nvoid * 2.0 * (radius * radius - dz * dz) ** 0.5
        return solid

    e = min(height - 0.1, 0.3)

    def shape(d):
        r = t2 / t1
        if d <= 0.1:
            return 1.0 - (1.0 - r) * d / 0.1
        if e > 0.001 and d <= 0.1 + e:
            return r * (0.1 + e - d) / e
        return 0.0

    centre = vdepth + top - pts_top_face
    voids = [centre - radius, centre, centre + radius] if nvoid else []
    breaks = sorted(set([top - p[1] for p in pts] + [0.1, 0.1 + e] + voids))
    breaks = [b for b in breaks if 0.0 <= b <= height]

    def integral(f):
        return integrate.quad(f, 0.0, height, points=breaks[1:-1], limit=400, epsabs=1e-13, epsrel=1e-12)[0]

    area = integral(width)
    yo = integral(lambda d: width(d) * d) / area
    s1 = integral(lambda d: width(d) * shape(d))
    s2 = integral(lambda d: width(d) * shape(d) * (yo - d))
    print("S1 = %.10g" % s1)
    print("S2 = %.10g" % s2)
    print("yo = %.10g" % yo)


if __name__ == "__main__":
    main(sys.argv)
