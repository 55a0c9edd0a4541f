#!/usr/bin/python3
"""Reference for the drawing primitives, text layout and stroke-font files, written from their
description alone (not from the C++ code). Each subcommand reads its numbers from argv and prints
its result as whitespace-separated integers or reals, one item per line.

  clip L T R B x1 y1 x2 y2          clipped ends "x1 y1 x2 y2", or "none"
  pattern L T R B x1 y1 x2 y2 n...  the move/draw steps of a dashed line: "M x y" / "L x y"
  circle cx cy r                    the 37 chord points of a circle
  arcseg cx cy r a1 a2              the chord points of a 2-degree arc segment
  arc3p x1 y1 x2 y2 x3 y3           "cx cy r sx sy ex ey" of the arc through three points, or "none"
  donut cx cy inner outer           the ring's pixels "x y", sorted
  fontrect px py angle cx cy just   the box "minX minY maxX maxY" of the turned text corners
  fontcheck file kind grid          checks a stroke-font file; prints a summary
  drawtext file grid x y s angle f just text_hex
                                    the segments "x1 y1 x2 y2" of an ASCII stroke text
"""
import math
import struct
import sys


def rnd(v):
    """Half away from zero."""
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)


def trunc(v):
    return int(math.trunc(v))


def clip(box, x1, y1, x2, y2):
    left, top, right, bottom = box
    xmin, xmax, ymin, ymax = left - 2, right, top - 2, bottom

    def code(x, y):
        c = 0
        if x < xmin:
            c |= 1
        if x > xmax:
            c |= 2
        if y > ymax:
            c |= 4
        if y < ymin:
            c |= 8
        return c

    a, b = [x1, y1], [x2, y2]
    ca, cb = code(*a), code(*b)
    while ca or cb:
        if ca & cb:
            return None
        c = ca if ca else cb
        ax, ay = a
        bx, by = b
        if c & 8:
            p = [trunc(ax + (bx - ax) * (ymin - ay) / (by - ay)), ymin]
        elif c & 4:
            p = [trunc(ax + (bx - ax) * (ymax - ay) / (by - ay)), ymax]
        elif c & 2:
            p = [xmax, trunc(ay + (by - ay) * (xmax - ax) / (bx - ax))]
        else:
            p = [xmin, trunc(ay + (by - ay) * (xmin - ax) / (bx - ax))]
        if c == ca:
            a, ca = p, code(*p)
        else:
            b, cb = p, code(*p)
    return a + b


def bresenham(x1, y1, x2, y2):
    """Pixels from (x1, y1) to (x2, y2), both included (the classic integer form)."""
    dx, dy = abs(x2 - x1), abs(y2 - y1)
    sx = 1 if x2 >= x1 else -1
    sy = 1 if y2 >= y1 else -1
    pts = [(x1, y1)]
    x, y = x1, y1
    if dx >= dy:
        err = 2 * dy - dx
        for _ in range(dx):
            if err > 0:
                y += sy
                err -= 2 * dx
            err += 2 * dy
            x += sx
            pts.append((x, y))
    else:
        err = 2 * dx - dy
        for _ in range(dy):
            if err > 0:
                x += sx
                err -= 2 * dy
            err += 2 * dx
            y += sy
            pts.append((x, y))
    return pts


def pattern(box, x1, y1, x2, y2, lengths):
    c = clip(box, x1, y1, x2, y2)
    if c is None:
        return []
    x1, y1, x2, y2 = c
    out = [("M", x1, y1)]
    if not lengths:
        return out + [("L", x2, y2)]
    walk = bresenham(x1, y1, x2, y2)[1:]
    index, left = 0, lengths[0]
    for k, (x, y) in enumerate(walk):
        left -= 1
        if left > 0:
            continue
        index = (index + 1) % len(lengths)
        left = lengths[index]
        out.append(("L" if index % 2 == 1 else "M", x, y))
        if k == len(walk) - 1:
            return out
    if index % 2 == 0:
        out.append(("L", x2, y2))
    return out


def circle(cx, cy, r):
    step = 0.17453292519943295
    return [(rnd(cx + r * math.cos(k * step)), rnd(cy + r * math.sin(k * step))) for k in range(37)]


def arcseg(cx, cy, r, a1, a2):
    two_pi = 2 * math.pi
    if a1 < 0:
        a1 += two_pi
    if a2 < 0:
        a2 += two_pi
    span = (a1 + two_pi if a1 <= a2 else a1) - a2
    step = 0.03490658503988659
    n = trunc(span / step) - 1
    pts = [(trunc(cx + r * math.cos(a1)), trunc(cy + r * math.sin(a1)))]
    for k in range(1, n + 1):
        t = a1 - k * step
        pts.append((rnd(cx + r * math.cos(t)), rnd(cy + r * math.sin(t))))
    pts.append((trunc(cx + r * math.cos(a2)), trunc(cy + r * math.sin(a2))))
    return pts


def arc3p(p1, p2, p3):
    """Circumcentre by the perpendicular bisectors; direction so that the arc drawn
    counter-clockwise on the screen (y down) from start to end passes the middle point."""
    (x1, y1), (x2, y2), (x3, y3) = p1, p2, p3
    if y1 > y3 or (y1 == y3 and x1 > x3):
        A, B = p1, p3
    else:
        A, B = p3, p1
    d = 2 * (x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2))
    if abs(d) < 3:
        return None
    ux = ((x1 * x1 + y1 * y1) * (y2 - y3) + (x2 * x2 + y2 * y2) * (y3 - y1) + (x3 * x3 + y3 * y3) * (y1 - y2)) / d
    uy = ((x1 * x1 + y1 * y1) * (x3 - x2) + (x2 * x2 + y2 * y2) * (x1 - x3) + (x3 * x3 + y3 * y3) * (x2 - x1)) / d
    cx, cy = rnd(ux), rnd(uy)
    r = rnd(math.hypot(A[0] - cx, A[1] - cy))

    def screen_angle(p):  # counter-clockwise as the screen shows it
        return math.atan2(-(p[1] - uy), p[0] - ux) % (2 * math.pi)

    a, b, m = screen_angle(A), screen_angle(B), screen_angle(p2)
    # From A counter-clockwise: does the sweep to B pass the middle point?
    if (m - a) % (2 * math.pi) < (b - a) % (2 * math.pi):
        s, e = A, B
    else:
        s, e = B, A
    return (cx, cy, r, s[0], s[1], e[0], e[1])


def midpoint_circle(r):
    pts = set()
    x, y, d = 0, r, 1 - r
    while x <= y:
        for px, py in ((x, y), (y, x)):
            for sx in (1, -1):
                for sy in (1, -1):
                    pts.add((sx * px, sy * py))
        if d < 0:
            d += 2 * x + 3
        else:
            d += 2 * (x - y) + 5
            y -= 1
        x += 1
    return pts


def donut(cx, cy, inner, outer):
    if outer <= inner:
        return []
    oc, ic = midpoint_circle(outer), midpoint_circle(max(inner, 0))
    out = []
    for dy in range(-outer, outer + 1):
        ho = max(abs(x) for x, y in oc if y == dy)
        row_in = [abs(x) for x, y in ic if y == dy]
        hole = min(row_in) if row_in else 0  # |x| < hole is inside the inner circle
        for dx in range(-ho, ho + 1):
            if abs(dx) >= hole:
                out.append((cx + dx, cy + dy))
    return sorted(out)


def fontrect(px, py, angle, cx, cy, just):
    if just == 1:
        xs = (-cx / 2, cx / 2)
    elif just == 2:
        xs = (-cx, 0)
    else:
        xs = (0, cx)
    corners = [(xs[0], 0), (xs[0], -cy), (xs[1], -cy), (xs[1], 0)]
    s, c = math.sin(angle), math.cos(angle)
    X = [px + x * c + y * s for x, y in corners]
    Y = [py + y * c - x * s for x, y in corners]
    return (min(X), min(Y), max(X), max(Y))


# ---- stroke-font files


def glyph_points(data, start, bound):
    """Strokes of a glyph: lists of (x, y); stops at 250 or at the bound."""
    strokes, cur, k = [], [], start
    while k < bound:
        b = data[k]
        if b == 250:
            break
        if b == 251:
            if cur:
                strokes.append(cur)
            cur = []
            k += 1
            continue
        if k + 1 >= bound:
            break
        cur.append((b, data[k + 1]))
        k += 2
    if cur:
        strokes.append(cur)
    return strokes


def ascii_glyph(data, c):
    at = (c - 32) * 4
    if at + 4 > len(data):
        return None
    start, end = struct.unpack_from("<hh", data, at)
    if start >= end or start < 0 or end > len(data):
        return None
    return glyph_points(data, start, min(end, len(data)))


def fontcheck(path, kind, grid):
    data = open(path, "rb").read()
    problems, glyphs, max_coord, ended = 0, 0, 0, 0
    if kind == "ascii":
        first = None
        for c in range(32, 128):
            start, end = struct.unpack_from("<hh", data, (c - 32) * 4)
            if start >= end:
                continue
            if first is None or start < first:
                first = start
            if not (0 <= start < end <= len(data)):
                problems += 1
                continue
            glyphs += 1
            if data[start:end].find(bytes([250])) >= 0:
                ended += 1
            for s in glyph_points(data, start, end):
                for x, y in s:
                    max_coord = max(max_coord, x, y)
    else:
        for row in range(0xA1, 0xF8):
            for col in range(0xA1, 0xFF):
                at = ((row - 33) & 0x7F) * 400 + ((col - 33) & 0x7F) * 4
                start, nxt = struct.unpack_from("<ii", data, at)
                if nxt < start:
                    continue
                if not (0 <= start <= nxt <= len(data)):
                    problems += 1
                    continue
                strokes = glyph_points(data, start, nxt)
                if not strokes:
                    continue
                glyphs += 1
                if 0xB0 <= row <= 0xF7 and not (row == 0xD7 and col >= 0xFA):
                    ended += 1  # the hanzi that have points
                for s in strokes:
                    for x, y in s:
                        max_coord = max(max_coord, x, y)
    print("size", len(data))
    print("problems", problems)
    print("glyphs", glyphs)
    print("counted", ended)  # ASCII: glyphs ending in 250; GB2312: hanzi with points
    print("maxcoord", max_coord)


def hanzi_in_gb2312():
    """The 6763 hanzi: rows B0..F7, columns A1..FE, less D7FA..D7FE."""
    n = 0
    for row in range(0xB0, 0xF8):
        for col in range(0xA1, 0xFF):
            if row == 0xD7 and col >= 0xFA:
                continue
            n += 1
    return n


def drawtext(path, grid, x, y, s, angle, f, just, text):
    data = open(path, "rb").read()
    ca, sa = math.cos(angle), math.sin(angle)
    items = []
    for ch in text:
        if ch < 32:
            continue
        g = ascii_glyph(data, ch)
        if g and any(g):
            X = max(px for st in g for px, _ in st)
            items.append((g, X * s * f / grid))
        else:
            items.append((None, s * f))
    px, py = x, y
    if just in (1, 2):
        W = sum(rnd(a) for _, a in items)
        if just == 1:
            W = W / 2
        px -= rnd(W * ca)
        py += rnd(W * sa)
    segs = []
    for g, adv in items:
        if g:
            for st in g:
                pts = []
                for gx, gy in st:
                    u, v = gx * s * f / grid, -gy * s / grid
                    pts.append((px + rnd(u * ca + v * sa), py + rnd(v * ca - u * sa)))
                for a, b in zip(pts, pts[1:]):
                    segs.append(a + b)
        px += rnd(adv * ca)
        py -= rnd(adv * sa)
    return segs


def main(argv):
    cmd, a = argv[1], argv[2:]
    if cmd == "clip":
        n = [int(v) for v in a]
        r = clip(n[0:4], *n[4:8])
        print("none" if r is None else " ".join(map(str, r)))
    elif cmd == "pattern":
        n = [int(v) for v in a]
        for op, x, y in pattern(n[0:4], *n[4:8], n[8:]):
            print(op, x, y)
    elif cmd == "circle":
        for p in circle(*[int(v) for v in a]):
            print(*p)
    elif cmd == "arcseg":
        for p in arcseg(int(a[0]), int(a[1]), int(a[2]), float(a[3]), float(a[4])):
            print(*p)
    elif cmd == "arc3p":
        n = [int(v) for v in a]
        r = arc3p((n[0], n[1]), (n[2], n[3]), (n[4], n[5]))
        print("none" if r is None else " ".join(map(str, r)))
    elif cmd == "donut":
        for p in donut(*[int(v) for v in a]):
            print(*p)
    elif cmd == "fontrect":
        print(*("%.6f" % v for v in fontrect(float(a[0]), float(a[1]), float(a[2]), int(a[3]), int(a[4]), int(a[5]))))
    elif cmd == "fontcheck":
        fontcheck(a[0], a[1], int(a[2]))
        print("gb2312hanzi", hanzi_in_gb2312())
    elif cmd == "drawtext":
        for sgm in drawtext(a[0], int(a[1]), int(a[2]), int(a[3]), int(a[4]), float(a[5]), float(a[6]), int(a[7]),
                            bytes.fromhex(a[8])):
            print(*sgm)
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main(sys.argv)
