#!/usr/bin/python3
"""Brute-force maximum of a load pattern of point loads and uniform loads on a piecewise-linear
influence line, the pattern moving as one piece in both travel directions.

Reads from standard input one JSON object:
  {"w": [...], "o": [...],              abscissae (increasing, m) and ordinates of the line
   "patterns": [PATTERN, ...],          alternatives: at each position the largest of them counts
   "trial_step": s, "origin": g,        optional: head positions g + s t only (default: 1 mm steps)
   "directions": [1]}                   optional: the travel directions tried (default: [1, -1])
  PATTERN: {"points": [[b, P], ...],    point load P (kN) at b m behind the head
            "uniform": [[b1, b2, q, "signed" | "positive" | "negative"], ...],
                                        q (kN/m) from b1 to b2 m behind the head (b2 may be 1e9),
                                        on the whole line, on its positive or its negative parts
            "outside_positive": [b1, b2, q],   optional: q on the positive parts of the line
                                        outside b1 .. b2 behind the head
            "positive_beyond_zero": q,  optional: q on the positive parts of the line ahead of
                                        its first zero point at or ahead of the head (less 3 mm);
                                        the zero points are the interior points of ordinate 0
                                        and the sign changes; none, nothing loaded
            "spread": [v, [c0, c1, c2]]}  optional: each point load spread over the points b - v, b,
                                        b + v with the shares c0, c1, c2
and prints "max = <value>", "x = <head abscissa>", "d = <direction, 1 or -1>" and "pattern = <index
of the governing alternative>". An axle off the line adds nothing (the line is 0 outside).
"""
import json
import sys

import numpy as np


def with_crossings(w, o):
    """The line with its linear zero crossings inserted as points (so that max(o, 0) stays linear)."""
    ws, os_ = [w[0]], [o[0]]
    for i in range(1, len(w)):
        if o[i - 1] * o[i] < 0:
            t = o[i - 1] / (o[i - 1] - o[i])
            ws.append(w[i - 1] + t * (w[i] - w[i - 1]))
            os_.append(0.0)
        ws.append(w[i])
        os_.append(o[i])
    return np.asarray(ws), np.asarray(os_)


class Line:
    def __init__(self, w, o):
        self.w, self.o = with_crossings(np.asarray(w, float), np.asarray(o, float))
        self.parts = {"signed": (self.o, self._cumulative(self.o)),
                      "positive": (np.maximum(self.o, 0.0), self._cumulative(np.maximum(self.o, 0.0))),
                      "negative": (np.minimum(self.o, 0.0), self._cumulative(np.minimum(self.o, 0.0)))}
        self.pos = self.parts["positive"][1]
        # The zero points: interior points of ordinate 0 (the crossings are among them now).
        self.zeros = self.w[1:-1][self.o[1:-1] == 0.0]

    def _cumulative(self, o):
        return np.concatenate(([0.0], np.cumsum(np.diff(self.w) * (o[1:] + o[:-1]) / 2.0)))

    def value(self, x):
        return np.interp(x, self.w, self.o, left=0.0, right=0.0)

    def integral(self, a, b, kind):
        """The integral of the line ("signed"), of its positive or its negative part from a to b (arrays, a <= b)."""
        o, cum = self.parts[kind]

        def F(x):
            x = np.clip(x, self.w[0], self.w[-1])
            i = np.clip(np.searchsorted(self.w, x, side="right") - 1, 0, len(self.w) - 2)
            ox = np.interp(x, self.w, o)
            return cum[i] + (x - self.w[i]) * (o[i] + ox) / 2.0

        return F(b) - F(a)


def pattern_value(line, pat, x, d):
    total = np.zeros_like(x)
    spread = pat.get("spread")
    for b, p in pat.get("points", []):
        if spread:
            v, shares = spread
            for off, c in zip((-v, 0.0, v), shares):
                total += p * c * line.value(x - d * (b + off))
        else:
            total += p * line.value(x - d * b)
    for b1, b2, q, kind in pat.get("uniform", []):
        lo, hi = (x - b2, x - b1) if d == 1 else (x + b1, x + b2)
        total += q * line.integral(lo, hi, kind)
    if "outside_positive" in pat:
        b1, b2, q = pat["outside_positive"]
        lo, hi = (x - b2, x - b1) if d == 1 else (x + b1, x + b2)
        total += q * (line.pos[-1] - line.integral(lo, hi, "positive"))
    if "positive_beyond_zero" in pat and len(line.zeros):
        assert d == 1, "positive_beyond_zero: the line is read in the travel direction"
        q = pat["positive_beyond_zero"]
        k = np.searchsorted(line.zeros, x - 0.003, side="left")
        ahead = k < len(line.zeros)
        z = np.where(ahead, line.zeros[np.minimum(k, len(line.zeros) - 1)], line.w[-1])
        total += np.where(ahead, q * line.integral(z, np.full_like(z, line.w[-1]), "positive"), 0.0)
    return total


def main():
    data = json.load(sys.stdin)
    w = np.asarray(data["w"], float)
    o = np.asarray(data["o"], float)
    reach = 0.0
    for pat in data["patterns"]:
        for b, _ in pat.get("points", []):
            reach = max(reach, b + 1.0)
        for u in pat.get("uniform", []):
            reach = max(reach, min(u[1], w[-1] - w[0]))
    best = (-np.inf, 0.0, 1, 0)
    for d in data.get("directions", (1, -1)):
        line = Line(w, o) if d == 1 else Line(w[-1] - w[::-1], o[::-1])
        if "trial_step" in data:
            # The positions on the reversed line are those of the grid read from the other end.
            x = data["origin"] + data["trial_step"] * np.arange(int((w[-1] - w[0] + reach) / data["trial_step"]) + 2)
        else:
            x = np.arange(int(np.floor(w[0] * 1000.0)) - 1, int(np.ceil((w[-1] + reach) * 1000.0)) + 2) / 1000.0
        for k, pat in enumerate(data["patterns"]):
            total = pattern_value(line, pat, x, 1)
            i = int(np.argmax(total))
            if total[i] > best[0] + 1e-9:
                best = (total[i], x[i], d, k)
    print("max = %.6f" % best[0])
    print("x = %.6f" % best[1])
    print("d = %d" % best[2])
    print("pattern = %d" % best[3])


if __name__ == "__main__":
    main()
