"""Plan angles of a girder curved in plan, worked out from the geometry of the axis.

Reads one model as JSON on standard input:
  {"z": [node Z...], "elements": [[i, j, R]...], "deck": [deck nodes...],
   "summed": "all" | "deck", "straight": limit, "step": "along_x" | "tangent"}
and prints, one per line: theta_i theta_j of every element, then "chord F", then "origin e a".

The deck elements are those whose two end nodes are deck nodes, whatever their numbers. The axis
angle grows by ds / R along the developed length s: at s it sums dZ / R over the summed elements
(all, or the deck elements) wholly at or before s and adds the part up to s of the deck element s
lies inside. A deck element takes the axis angle at its i-end; any other element the angle at its
middle, turned by its own radius to its ends (a straight member between two points of the axis
runs along their chord). The chord's plan point is the integral
of the unit tangent (cos a(s), sin a(s)) along the deck elements, a(s) = a_i + (s - Z_I) / R, evaluated by
adaptive quadrature (scipy.integrate.quad), not by the arc formulas; under the "along_x" rule a
straight element adds its length dZ along X instead. The chord direction is atan2(Y, X) taken in
[0, 2 pi), or 0 / pi when the chord lies within 0.001 of the X axis. Angles are measured from it.
"""
import json
import math
import sys

import numpy as np
from scipy.integrate import quad


def main():
    m = json.load(sys.stdin)
    z = np.array(m["z"], dtype=np.float32).astype(float)
    el = m["elements"]
    radius = [float(np.float32(r)) for _, _, r in el]
    zi = [z[i - 1] for i, _, _ in el]
    zj = [z[j - 1] for _, j, _ in el]
    n = len(el)
    deck = set(m["deck"])
    chord = [el[i][0] in deck and el[i][1] in deck for i in range(n)]
    summed = [k for k in range(n) if m["summed"] == "all" or chord[k]]
    def axis(s):
        """The axis angle at s: the summed elements wholly at or before s, and the part up to s of
        the deck element s lies inside."""
        a = sum((zj[k] - zi[k]) / radius[k] for k in summed if zj[k] <= s and zi[k] <= s + 1e-6)
        inside = [k for k in range(n) if chord[k] and zi[k] < s - 1e-6 < s + 1e-6 < zj[k]]
        if inside:
            a += (s - zi[inside[0]]) / radius[inside[0]]
        return a

    a_i, a_j = [], []
    for i in range(n):
        if chord[i]:
            a_i.append(axis(zi[i]))
            a_j.append(a_i[i] + (zj[i] - zi[i]) / radius[i])
        else:
            # off the deck: the axis angle at the member's middle, turned by its own radius
            mid = (zi[i] + zj[i]) / 2
            a_i.append(axis(mid) - (mid - zi[i]) / radius[i])
            a_j.append(axis(mid) + (zj[i] - mid) / radius[i])

    x = y = 0.0
    origin = (0, 0.0)
    for i in range(n):
        if not chord[i]:
            continue
        length = zj[i] - zi[i]
        if abs(radius[i]) > m["straight"] and m["step"] == "along_x":
            x += length
        elif length != 0:
            tangent = lambda s, k=i: a_i[k] + (s - zi[k]) / radius[k]
            x += quad(lambda s: math.cos(tangent(s)), zi[i], zj[i], epsabs=1e-12, epsrel=1e-13)[0]
            y += quad(lambda s: math.sin(tangent(s)), zi[i], zj[i], epsabs=1e-12, epsrel=1e-13)[0]
        if origin[0] == 0 and zi[i] <= 0 <= zj[i]:
            origin = (i + 1, a_i[i] - zi[i] / radius[i])
    if abs(y) > 0.001:
        f = math.atan2(y, x) % (2 * math.pi)
    else:
        f = 0.0 if x > 0 else math.pi
    for i in range(n):
        print(f"{a_i[i] - f:.12f} {a_j[i] - f:.12f}")
    print(f"chord {f:.12f}")
    print(f"origin {origin[0]} {origin[1]:.12f}")


main()
