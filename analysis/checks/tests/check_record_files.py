"""The sequential record files of the section checks as numpy reads them: every record's bytes, and
a record's 4-byte little-endian integers or reals. Shared by the checks' oracle scripts."""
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
