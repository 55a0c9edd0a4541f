#!/usr/bin/python3
"""Independent section properties for the section tests.

  section_oracle.py props  < description    area properties of whole sections
  section_oracle.py torsion r1 r2 ...        rectangle torsion coefficients by Saint-Venant's series

Description lines (lengths in metres, y upward, x from the axis of symmetry):
  case NAME                 starts a section
  ring_sym x1 y1 x2 y2 ...  a boundary given by its right half, a path from the axis to the axis;
                            the full ring is the path followed by its mirror image
  ring_pair x1 y1 ...       a closed boundary on the right of the axis; its mirror image is another
  circle xc yc d            a circular hole (with its mirror image when xc > 0)
  end                       prints: NAME A Ix Iy Yo
The first ring of a case is the outer boundary, the others are holes. Every ring is integrated as a
closed polygon of the whole section by Green's theorem, whatever its walking direction.
"""
import sys

import numpy as np


def ring_moments(xy):
    """Area, first moment about x, second moments about the x and y axes of a closed polygon."""
    x = xy[:, 0]
    y = xy[:, 1]
    xn = np.roll(x, -1)
    yn = np.roll(y, -1)
    c = x * yn - xn * y
    a = c.sum() / 2
    sx = ((y + yn) * c).sum() / 6
    ixx = ((y * y + y * yn + yn * yn) * c).sum() / 12
    iyy = ((x * x + x * xn + xn * xn) * c).sum() / 12
    if a < 0:
        a, sx, ixx, iyy = -a, -sx, -ixx, -iyy
    return np.array([a, sx, ixx, iyy])


def circle_moments(xc, yc, d):
    r = d / 2
    a = np.pi * r * r
    i0 = np.pi * r ** 4 / 4
    return np.array([a, a * yc, i0 + a * yc * yc, i0 + a * xc * xc])


def props(lines):
    out = []
    name = None
    rings = []
    circles = []
    for line in lines:
        f = line.split()
        if not f:
            continue
        if f[0] == "case":
            name, rings, circles = f[1], [], []
        elif f[0] == "ring_sym":
            p = np.array(f[1:], dtype=float).reshape(-1, 2)
            mirror = p[::-1].copy()
            mirror[:, 0] *= -1
            rings.append(np.vstack([p, mirror]))
        elif f[0] == "ring_pair":
            p = np.array(f[1:], dtype=float).reshape(-1, 2)
            m = p.copy()
            m[:, 0] *= -1
            rings.append(p)
            rings.append(m)
        elif f[0] == "circle":
            xc, yc, d = map(float, f[1:4])
            circles.append((xc, yc, d))
            if xc > 0:
                circles.append((-xc, yc, d))
        elif f[0] == "end":
            total = ring_moments(rings[0])
            for r in rings[1:]:
                total = total - ring_moments(r)
            for c in circles:
                total = total - circle_moments(*c)
            a, sx, ixx, iyy = total
            yc = sx / a
            top = rings[0][:, 1].max()
            out.append("%s %.12g %.12g %.12g %.12g" % (name, a, ixx - a * yc * yc, iyy, top - yc))
    return out


def torsion(r):
    """Saint-Venant torsion of a rectangle with sides b <= h, r = h / b: J = beta h b^3,
    Wt = alpha h b^2 (largest stress at the middle of the long side) and the ratio of the stress
    at the middle of the short side to the largest stress."""
    n = np.arange(1, 400, 2, dtype=float)
    t = np.tanh(n * np.pi * r / 2)
    beta = (1 - 192 / (np.pi ** 5 * r) * (t / n ** 5).sum()) / 3
    # Prandtl stress function over -b/2 < x < b/2, -h/2 < y < h/2 (b = 1), phi / (G theta):
    # phi = 1/4 - x^2 - 8/pi^3 sum (-1)^k / n^3 cosh(n pi y) / cosh(n pi r / 2) cos(n pi x).
    sign = (-1.0) ** ((n - 1) / 2)
    # Stress at the middle of the long side, |d phi / dx| at x = 1/2, y = 0:
    e = np.exp(-n * np.pi * r / 2)
    sech = 2 * e / (1 + e * e)
    tau_long = 1 - 8 / np.pi ** 2 * (sech / n ** 2).sum()
    # Stress at the middle of the short side, |d phi / dy| at x = 0, y = r/2:
    tau_short = 8 / np.pi ** 2 * (sign * t / n ** 2).sum()
    # Torque T = 2 G theta int phi = beta h b^3 G theta; largest stress tau_long G theta b.
    alpha = beta / tau_long
    gamma = tau_short / tau_long
    return beta, alpha, gamma


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "props":
        print("\n".join(props(sys.stdin.read().splitlines())))
    elif len(sys.argv) >= 2 and sys.argv[1] == "torsion":
        for s in sys.argv[2:]:
            b, a, g = torsion(float(s))
            print("%s %.9f %.9f %.9f" % (s, b, a, g))
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
