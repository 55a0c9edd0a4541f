"""Decodes the ModelFile segment of chapter 5 (cross-section types), which follows the segment of
chapter 4 word by word (little-endian 4-byte words; integers 32-bit signed, reals IEEE single):

  per element 1..NELEM: the section types at end 1 and end 2, after renumbering    (2 x NELEM integers)
  NSECT_GIRDER (after renumbering), NSECT_BOX, NSECT_SOLID, NCELL                   (4 integers)
  per node 1..NPOIN: Z, Y (Y of the deck nodes raised to their section's centroid)  (2 x NPOIN reals)
  per node 1..NPOIN: YR, the second ordinate of the drawings                        (NPOIN reals)

Output lines: "element <e>: ISECT=<i> JSECT=<j>", "NSECT_GIRDER = <n>" (and the other three counts),
"node <n>: Z=<z> Y=<y> YR=<yr>", then "segment 5 words = <count>".
"""
from segments_2_4 import Words


def dump(words, pos, counts, path="ModelFile"):
    """Prints the chapter-5 segment that begins at word index pos (0-based) and returns the index
    after it. counts: the header's counts by name."""
    w = Words(words, pos, path)
    nelem = max(counts["NELEM"], 0)
    npoin = max(counts["NPOIN"], 0)
    ends = w.ints(2 * nelem, "the element end section types")
    for k in range(nelem):
        print("element %d: ISECT=%d JSECT=%d" % (k + 1, ends[2 * k], ends[2 * k + 1]))
    for name in ("NSECT_GIRDER", "NSECT_BOX", "NSECT_SOLID", "NCELL"):
        print("%s = %d" % (name, w.take(name)))
    zy = w.reals(2 * npoin, "the node coordinates")
    yr = w.reals(npoin, "the second ordinates YR")
    for n in range(npoin):
        print("node %d: Z=%s Y=%s YR=%s" % (n + 1, zy[2 * n], zy[2 * n + 1], yr[n]))
    print("segment 5 words = %d" % (w.pos - pos))
    return w.pos
