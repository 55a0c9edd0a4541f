#!/usr/bin/python3
"""Section properties of a width profile by exact polygon integration (numpy), independent of the
section-check library's trapezoid sums.

The profile (full width w at depth y below the top edge, levels top down) is drawn as a closed
polygon symmetric about the vertical axis; A, the first and second moments come from Green's
theorem over its edges (shoelace sums), and the part above a cut depth is the polygon clipped by
the half-plane above the cut (Sutherland-Hodgman), integrated the same way.

stdin:  hsg hxg
        w y            (one line per level)
stdout: A yc I S_hsg S_c S_hxg Ac_hsg Ac_c Ac_hxg b_hsg b_c b_hxg
        (static moments about the centroid of the part above HSG, above the centroid, below HXG)
"""
import sys

import numpy as np


def polygon(levels):
    right = [(w / 2.0, -y) for w, y in levels]
    left = [(-w / 2.0, -y) for w, y in reversed(levels)]
    return np.array(right + left)


def moments(p):
    """A, ∫z dA, ∫z² dA of a closed polygon (x, z), either orientation (absolute area)."""
    x, z = p[:, 0], p[:, 1]
    x1, z1 = np.roll(x, -1), np.roll(z, -1)
    cross = x * z1 - x1 * z
    a = cross.sum() / 2.0
    qz = ((z + z1) * cross).sum() / 6.0
    izz = ((z * z + z * z1 + z1 * z1) * cross).sum() / 12.0
    sign = 1.0 if a >= 0 else -1.0
    return sign * a, sign * qz, sign * izz


def clip_above(p, zc):
    """The part of polygon p with z >= zc."""
    out = []
    n = len(p)
    for i in range(n):
        a, b = p[i], p[(i + 1) % n]
        ina, inb = a[1] >= zc, b[1] >= zc
        if ina:
            out.append(a)
        if ina != inb:
            t = (zc - a[1]) / (b[1] - a[1])
            out.append(a + t * (b - a))
    return np.array(out) if len(out) >= 3 else None


def width_at(p, zc):
    """Total length of the horizontal line z = zc inside the polygon (one convex-in-x slice)."""
    xs = []
    n = len(p)
    for i in range(n):
        a, b = p[i], p[(i + 1) % n]
        if (a[1] - zc) * (b[1] - zc) < 0 or (a[1] == zc) != (b[1] == zc):
            if a[1] == b[1]:
                continue
            t = (zc - a[1]) / (b[1] - a[1])
            if 0 <= t <= 1:
                xs.append(a[0] + t * (b[0] - a[0]))
    xs = sorted(set(round(v, 12) for v in xs))
    return sum(xs[i + 1] - xs[i] for i in range(0, len(xs) - 1, 2)) if len(xs) >= 2 else 0.0


def main():
    rows = [list(map(float, l.split())) for l in sys.stdin if l.strip()]
    hsg, hxg = rows[0]
    levels = [(w, y) for w, y in rows[1:]]
    p = polygon(levels)
    a, qz, izz = moments(p)
    zc = qz / a
    yc = -zc
    inertia = izz - a * zc * zc
    out = [a, yc, inertia]
    s, ac, b = [], [], []
    for k, depth in enumerate((hsg, yc, hxg)):
        part = clip_above(p, -depth)
        pa, pq, _ = moments(part) if part is not None else (0.0, 0.0, 0.0)
        if k < 2:
            s.append(abs(pq - pa * zc))
            ac.append(pa)
        else:
            s.append(abs(pq - pa * zc))  # the part below has the opposite static moment
            ac.append(a - pa)
        b.append(width_at(p, -depth))
    print(" ".join("%.17g" % v for v in out + s + ac + b))


if __name__ == "__main__":
    main()
