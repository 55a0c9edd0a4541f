"""Prestress losses of a few tendons from the published formulas, with the tendon geometry worked
out directly (lengths and turning angles of the arcs and kinks, not by walking a path):

  friction (JTG D62-2004 6.2.2):  sigma_l1 = sigma_k (1 - exp(-(mu theta + k x)))
  anchorage draw-in with reverse friction (JTG D62-2004 appendix D, friction rate linearised):
      dsigma_d = sigma_k (mu theta_l + k l) / l,   l_f = sqrt(dL Ep / dsigma_d),
      sigma_l2(a) = 2 dsigma_d (l_f - a) for a < l_f;  when l_f > l the anchor-side loss is
      scaled by l_f / ((2 - l / l_f) l)

Prints one line per case: name and value (MPa)."""
import numpy as np

sk, mu, k, Ep = 1395.0, 0.25, 0.0015, 1.95e5

def friction(theta, s):
    return sk * (1.0 - np.exp(-(mu * theta + k * s)))

def anchorage(dL, theta_l, l, a):
    rate = (mu * theta_l + k * l) / l
    lf = np.sqrt(dL * Ep / sk / rate)
    if lf <= a:
        return 0.0
    loss = 2.0 * sk * rate * (lf - a)
    if l < lf:
        loss *= lf / ((2.0 - l / lf) * l)
    return loss

out = []
# Straight flat tendon of 40 m whose plan angle turns through 0.2 rad: mu theta = 0.05.
out.append(("plan_turn_40", friction(0.2, 40.0)))
# Straight flat tendon of 40 m, draw-in 6 mm: at the anchor, at 10 m and at 30 m (beyond l_f).
for a in (0.0, 10.0, 30.0):
    out.append(("anchor_straight_%g" % a, anchorage(0.006, 0.0, 40.0, a)))
out.append(("lf_straight", np.sqrt(0.006 * Ep / sk / k)))
# Straight 10 m, arc of R = 30 m through 0.3 rad, straight 15 m along the tangent.
R, beta = 30.0, 0.3
for g in (0.1, 0.3):  # points on the arc, at the angle g from its start
    out.append(("arc_in_%g" % g, friction(g, 10.0 + R * g)))
out.append(("arc_end", friction(beta, 10.0 + R * beta + 15.0)))
# Kinked polyline (0,0) - (20,1) - (40,0): the direction turns by 2 atan(1/20) at the kink.
out.append(("kink_end", friction(2.0 * np.arctan(1.0 / 20.0), 2.0 * np.hypot(20.0, 1.0))))
# Symmetric flat tendon of 60 m with a constant plan curvature 1/200 (phi = x / 200), jacked by
# the tension modes 0..3; draw-in 6 mm (l_f < half length) and 30 mm (l_f > half length).
L, c = 60.0, 1.0 / 200.0
for dL in (0.006, 0.03):
    for x in (5.0, 20.0, 30.0, 45.0):
        f1, f2 = friction(c * x, x), friction(c * (L - x), L - x)
        for itens in (0, 1, 2, 3):
            l = L / 2 if itens == 2 else L
            a1 = anchorage(dL, c * l, l, x)
            a2 = anchorage(dL, c * l, l, L - x)
            if itens == 0:
                f, a = f1, a1
            elif itens == 1:
                f, a = f2, a2
            elif itens == 2:
                f, a = min(f1, f2), max(a1, a2)
            else:
                f, a = (f1 + f2) / 2, (a1 + a2) / 2
            tag = "sym_%g_%g_%d" % (dL, x, itens)
            out.append((tag + "_f", f))
            out.append((tag + "_a", a))
for name, v in out:
    print(name, repr(float(v)))
