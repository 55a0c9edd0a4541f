"""The sequential record files of the section checks as numpy reads them: every record's bytes, a
record's 4-byte little-endian integers or reals, and the record groups of CheckPointGeometryFile.
Shared by the checks' oracle scripts."""
import numpy as np
from scipy.io import FortranFile


def records(path):
    f = FortranFile(path, "r")
    out = []
    while True:
        try:
            out.append(f.read_record(np.uint8).tobytes())
        except Exception:
            break
    return out


def ints(rec):
    return np.frombuffer(rec, dtype="<i4")


def reals(rec):
    return np.frombuffer(rec, dtype="<f4")


def check_point_groups(path):
    """CheckPointGeometryFile (in-sechk.023): per record group its section type, material, active
    tendons (ASTEL, INS, level, reversed slope, ISTLM; record 2 when ngs > 0) and the duct count nkdj
    (record 3 follows when it is positive), from record 1's 28 bytes: type, dYo, dIx, dA, ngs,
    material, nkdj."""
    geo = records(path)
    groups = []
    g = 0
    while g < len(geo):
        h = geo[g]
        ngs = int(ints(h[16:20])[0])
        nkdj = int(ints(h[24:28])[0])
        tendons = []
        if ngs > 0:
            r = geo[g + 1]
            for k in range(ngs):
                b = r[20 * k:20 * k + 20]
                tendons.append((reals(b[0:4])[0], int(ints(b[4:8])[0]), reals(b[8:12])[0], reals(b[12:16])[0],
                                int(ints(b[16:20])[0])))
        groups.append({"type": int(ints(h[0:4])[0]), "material": int(ints(h[20:24])[0]), "tendons": tendons,
                       "ngs": ngs, "nkdj": nkdj})
        g += 1 + (ngs > 0) + (nkdj > 0)
    return groups
