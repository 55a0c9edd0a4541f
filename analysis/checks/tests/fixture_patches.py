#!/usr/bin/python3
"""Changes to a fixture project's files that the service-stage tests make, from the layouts.

Usage:
  fixture_patches.py swap-places TEMPDIR J K   CPIDX(J) and CPIDX(K) of the service record of
                                               CheckStageListFile (in-insta.036) swapped
  fixture_patches.py flag TEMPDIR I VALUE      CheckSectionFile's (sta-seck.020) combination flag
                                               F(I) at record R0 set to VALUE
  fixture_patches.py linear-gradient TEMPDIR T0
                                               every girder type's gradient record of
                                               CheckInputFile (in-sechk.019): T = 1 - y/h at its
                                               node lines, the deck temperature T0
"""
import sys

import numpy as np
from scipy.io import FortranFile

from check_record_files import records


def write_records(path, recs):
    with FortranFile(path, "w") as g:
        for r in recs:
            g.write_record(np.frombuffer(r, dtype=np.uint8))


def swap_places(temp, j, k):
    path = temp + "/in-insta.036"
    recs = records(path)
    last = np.frombuffer(recs[-1], dtype="<i4").copy()
    last[int(j)], last[int(k)] = last[int(k)], last[int(j)]
    recs[-1] = last.tobytes()
    write_records(path, recs)


def flag(temp, i, value):
    path = temp + "/sta-seck.020"
    s = np.fromfile(path, dtype="<i4")
    s[4 * (s[0] - 1) + int(i) - 1] = int(value)
    s.tofile(path)


def linear_gradient(temp, t0):
    path = temp + "/in-sechk.019"
    recs = records(path)
    head = np.frombuffer(recs[3], dtype="<i4")
    at = 4
    for s in range(int(head[0])):
        if s < int(head[1]):
            t = bytearray(recs[at])
            lines = recs[at + 1]
            n = int(np.frombuffer(lines[0:4], dtype="<i4")[0])
            y = np.frombuffer(lines[12:12 + 8 * n], dtype="<f4").reshape(-1, 2)[:, 1]
            t[0:4] = np.float32(float(t0)).tobytes()
            t[16:16 + 4 * n] = (1 - y / y[-1]).astype("<f4").tobytes()
            recs[at] = bytes(t)
            at += 1
        at += 1
    write_records(path, recs)


if __name__ == "__main__":
    {"swap-places": swap_places, "flag": flag, "linear-gradient": linear_gradient}[sys.argv[1]](*sys.argv[2:])
