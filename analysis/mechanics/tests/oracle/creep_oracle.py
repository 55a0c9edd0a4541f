#!/usr/bin/python3
"""Independent reference values for the creep and shrinkage rules.

The formulas are those of the CEB-FIP Model Code 1990 (notional creep coefficient, eq. 2.1-64 to
2.1-69; notional shrinkage coefficient, eq. 2.1-76 to 2.1-79), written here in the code's own
units (h in mm, fcm0 = 10 MPa, h0 = 100 mm, RH0 = 100 %, t1 = 1 day). The tables are the code
tables of the final creep coefficient and shrinkage strain by humidity, notional size and age at
loading, interpolated piecewise linearly with numpy.interp (constant beyond the table ends).

Prints one case per line: kind rule RH t0 h fcm expected (kind 1 shrinkage, 2 creep). Inputs are
rounded to 4-byte reals first, as the program holds them.
"""
import sys

import numpy as np

# ---- CEB-FIP Model Code 1990 ----
FCM0 = 10.0    # MPa
H0 = 100.0     # mm
RH0 = 100.0    # %
T1 = 1.0       # day
BETA_SC = 5.0  # cement type N / R


def mc90_notional_creep(rh_fraction, t0, h_m, fcm):
    rh = 100.0 * rh_fraction
    h = 1000.0 * h_m
    phi_rh = 1.0 + (1.0 - rh / RH0) / (0.46 * (h / H0) ** (1.0 / 3.0))
    beta_fcm = 5.3 / (fcm / FCM0) ** 0.5
    beta_t0 = 1.0 / (0.1 + (t0 / T1) ** 0.2)
    return phi_rh * beta_fcm * beta_t0


def mc90_notional_shrinkage(rh_fraction, fcm):
    """eps_cs0 = eps_s(fcm) * beta_RH; negative is shortening. Valid for 40 % <= RH < 99 %."""
    rh = 100.0 * rh_fraction
    eps_s = (160.0 + 10.0 * BETA_SC * (9.0 - fcm / FCM0)) * 1e-6
    assert 40.0 <= rh < 99.0
    beta_srh = 1.0 - (rh / RH0) ** 3
    beta_rh = -1.55 * beta_srh
    return eps_s * beta_rh


# ---- Code tables ----
# Humidity tables: per kind, (h <= 0.2 m triple, h >= 0.6 m triple), triple by t0 <= 6, <= 60, > 60.
HUMID = {1: ((0.00026, 0.00023, 0.00016), (0.00021, 0.00021, 0.00020)),
         2: ((2.7, 2.2, 1.4), (2.1, 1.9, 1.7))}
DRY = {1: ((0.00043, 0.00032, 0.00019), (0.00031, 0.00030, 0.00028)),
       2: ((3.8, 3.0, 1.7), (2.9, 2.5, 2.0))}
# Size-and-age tables: rows h = 0.1, 0.2, 0.3, 0.6 m; columns t0 = 3, 7, 14, 28, 60 days.
SIZE_H = [0.1, 0.2, 0.3, 0.6]
AGE_T = [3.0, 7.0, 14.0, 28.0, 60.0]
SIZE_AGE = {1: [[0.00025, 0.00023, 0.00020, 0.00017, 0.00014],
                [0.00020, 0.00019, 0.00018, 0.00016, 0.00014],
                [0.00017, 0.00016, 0.00016, 0.00015, 0.00013],
                [0.00011, 0.00011, 0.00011, 0.00011, 0.00010]],
            2: [[3.0, 2.6, 2.2, 1.8, 1.4],
                [2.5, 2.2, 1.9, 1.5, 1.2],
                [2.3, 2.0, 1.7, 1.4, 1.1],
                [2.0, 1.8, 1.5, 1.2, 1.0]]}


def by_age_class(t0, triple):
    if t0 <= 6.0:
        return triple[0]
    if t0 <= 60.0:
        return triple[1]
    return triple[2]


def humidity_table(kind, rh, t0, h):
    def entry(table):
        small, large = table[kind]
        return float(np.interp(h, [0.2, 0.6], [by_age_class(t0, small), by_age_class(t0, large)]))
    return float(np.interp(rh, [0.55, 0.75], [entry(DRY), entry(HUMID)]))


def size_age_table(kind, rh, t0, h):
    rows = [float(np.interp(t0, AGE_T, row)) for row in SIZE_AGE[kind]]
    v = float(np.interp(h, SIZE_H, rows))
    return 1.3 * v if rh < 0.4 else v


def expected(kind, rule, rh, t0, h, fcm):
    if rule in (0, 1):
        return humidity_table(kind, rh, t0, h)
    if rule in (2, 3):
        return size_age_table(kind, rh, t0, h)
    if kind == 1:
        return -mc90_notional_shrinkage(rh, fcm)  # the program gives shrinkage as a positive strain
    return mc90_notional_creep(rh, t0, h, fcm)


def f32(v):
    return float(np.float32(v))


def main():
    cases = []
    # The cases of the task and the worked values of the rules, checked here against the sources.
    checks = [((2, 4, 0.8, 28.0, 0.8, 40.0), 1.5758, 5e-5), ((1, 4, 0.8, 28.0, 0.8, 40.0), 3.101e-4, 5e-8),
              ((2, 4, 0.7, 7.0, 0.3, 48.0), 2.2294, 5e-5), ((1, 4, 0.7, 7.0, 0.3, 48.0), 3.768e-4, 5e-8),
              ((2, 0, 0.65, 28.0, 0.2, 40.0), 2.6, 1e-9), ((1, 2, 0.8, 7.0, 0.15, 40.0), 0.00021, 1e-12),
              ((1, 2, 0.3, 7.0, 0.15, 40.0), 0.000273, 1e-12)]
    for args, value, tol in checks:
        got = expected(*args)
        if abs(got - value) > tol:
            sys.exit("oracle self-check failed for %r: %r, expected %r" % (args, got, value))
        cases.append(args)

    # Size-and-age table: every grid point, with and without the dry-air factor, and between them.
    for kind in (1, 2):
        for rh in (0.8, 0.3):
            for h in SIZE_H + [0.05, 0.15, 0.25, 0.45, 0.8]:
                for t0 in AGE_T + [1.0, 5.0, 10.0, 20.0, 40.0, 100.0]:
                    cases.append((kind, 2 if rh > 0.5 else 3, rh, t0, h, 30.0))
    # Humidity tables: both tables at their own grid, the band between them, the band limits.
    for kind in (1, 2):
        for rh in (0.9, 0.75, 0.7, 0.65, 0.6, 0.55, 0.4):
            for h in (0.1, 0.2, 0.3, 0.45, 0.6, 1.0):
                for t0 in (3.0, 6.0, 30.0, 60.0, 90.0):
                    cases.append((kind, 0 if h < 0.4 else 1, rh, t0, h, 30.0))
    # Model-code formulas over a grid of strengths, humidities, sizes and ages.
    for kind in (1, 2):
        for fcm in (20.0, 30.0, 48.0, 60.0):
            for rh in (0.45, 0.6, 0.8, 0.95):
                for h in (0.1, 0.3, 0.8, 1.5):
                    for t0 in (3.0, 7.0, 28.0, 365.0):
                        cases.append((kind, 5 if kind == 1 else 4, rh, t0, h, fcm))

    for kind, rule, rh, t0, h, fcm in cases:
        rh, t0, h, fcm = f32(rh), f32(t0), f32(h), f32(fcm)
        print("%d %d %.9g %.9g %.9g %.9g %.12e" % (kind, rule, rh, t0, h, fcm, expected(kind, rule, rh, t0, h, fcm)))


if __name__ == "__main__":
    main()
