#!/usr/bin/python3
"""Prints the header of a ModelFile ("\\temp\\1-2.001") word by word, with the names of the words.

ModelFile is a plain stream of little-endian 4-byte words without record marks. Its header:
  word 1      version flag: 1 when the data file begins with "NEW VERSION", else 0
  word 2      N, the number of chapter-1 values (only when the flag is 1)
  next word   NSECT; its position is word (flag + 2), counted from 1
  13 words    NELEM NPOIN NSUPP NMATE NSUPT NPDEK NPCHK NGROUP NPMSU NSTAGE NPDIS NDIATP NDIAPH
  N - 14      extra values (flag 1 and N > 14 only): IFDDEX1, N_Grade_Struct_Safety, then unnamed
The chapter segments follow; this tool reports how many words they take.

Usage: modeldump.py MODELFILE [--words K]   (--words also lists the first K words after the header)
       modeldump.py MODELFILE --tendons-at W   (decodes the chapter-8 segment that begins at word W)
       modeldump.py MODELFILE --segments       (also decodes the segments of chapters 2 to 5)
Output lines: "<name> = <value>", one per header word, then "NSECT word = <position>",
"header words = <count>" and "following words = <count>".
"""
import struct
import sys

COUNTS_AFTER_NSECT = ["NELEM", "NPOIN", "NSUPP", "NMATE", "NSUPT", "NPDEK", "NPCHK", "NGROUP",
                      "NPMSU", "NSTAGE", "NPDIS", "NDIATP", "NDIAPH"]
EXTRA_NAMES = ["IFDDEX1", "N_Grade_Struct_Safety"]


def fail(text):
    sys.stderr.write("modeldump: " + text + "\n")
    sys.exit(2)


def dump_tendons(path, words, start):
    """The prestressing-tendon segment (chapter 8), from its first word (1-based):
      NSTLG, NSTLM, tendon flag (ints); when NSTLG * NSTLM != 0 also
      NTURN(1..NSTLG) (ints); per type g and turning point i: ZT, YT, RT (reals, 1.0E12 straight);
      NSTEL (int); per group: ISTLG ISTLM INS IASM IRMV ITENS stage (7 ints);
      per group: ZT0 YT0 ZT1 YT1 X (5 reals); per material: 12 reals.
    Prints "<name> = <value>" lines (reals as %.6g) and "tendon words = <count>"."""
    pos = start - 1

    def take(name, real=False):
        nonlocal pos
        if pos >= len(words):
            fail("%s: ends at word %d, before %s" % (path, pos, name))
        w = words[pos]
        pos += 1
        if real:
            v = struct.unpack("<f", struct.pack("<i", w))[0]
            print("%s = %.6g" % (name, v))
        else:
            v = w
            print("%s = %d" % (name, v))
        return v

    nstlg = take("NSTLG")
    nstlm = take("NSTLM")
    take("tendon_flag")
    if nstlg * nstlm != 0:
        nturn = [take("NTURN(%d)" % g) for g in range(1, nstlg + 1)]
        for g, n in enumerate(nturn, 1):
            for i in range(1, n + 1):
                for name in ("ZT", "YT", "RT"):
                    take("%s(%d,%d)" % (name, g, i), True)
        nstel = take("NSTEL")
        for k in range(1, nstel + 1):
            for name in ("ISTLG", "ISTLM", "INS", "IASM", "IRMV", "ITENS", "stage"):
                take("%s(%d)" % (name, k))
        for k in range(1, nstel + 1):
            for name in ("ZT0", "YT0", "ZT1", "YT1", "X"):
                take("%s(%d)" % (name, k), True)
        for m in range(1, nstlm + 1):
            for j in range(1, 13):
                take("material(%d,%d)" % (m, j), True)
    print("tendon words = %d" % (pos - (start - 1)))


def main(argv):
    if len(argv) >= 4 and argv[2] == "--tendons-at":
        with open(argv[1], "rb") as f:
            data = f.read()
        if len(data) % 4 != 0:
            fail("%s: %d bytes, not a whole number of 4-byte words" % (argv[1], len(data)))
        dump_tendons(argv[1], list(struct.unpack("<%di" % (len(data) // 4), data)), int(argv[3]))
        return
    if len(argv) < 2:
        fail("usage: modeldump.py MODELFILE [--words K]")
    path = argv[1]
    show = 0
    if len(argv) >= 4 and argv[2] == "--words":
        show = int(argv[3])
    with open(path, "rb") as f:
        data = f.read()
    if len(data) % 4 != 0:
        fail("%s: %d bytes, not a whole number of 4-byte words" % (path, len(data)))
    words = list(struct.unpack("<%di" % (len(data) // 4), data))
    pos = 0

    def take(name):
        nonlocal pos
        if pos >= len(words):
            fail("%s: ends at word %d, before %s" % (path, pos, name))
        value = words[pos]
        pos += 1
        print("%s = %d" % (name, value))
        return value

    flag = take("version_flag")
    if flag not in (0, 1):
        fail("%s: word 1 is %d, not a version flag (0 or 1)" % (path, flag))
    n = take("N") if flag == 1 else 0
    nsect_word = pos + 1
    take("NSECT")
    for name in COUNTS_AFTER_NSECT:
        take(name)
    extras = n - 14 if flag == 1 and n > 14 else 0
    for i in range(extras):
        take(EXTRA_NAMES[i] if i < len(EXTRA_NAMES) else "extra%d" % (i + 1))
    print("NSECT word = %d" % nsect_word)
    print("header words = %d" % pos)
    print("following words = %d" % (len(words) - pos))
    if "--segments" in argv[2:]:
        # The segments of chapters 2 to 4 after the header (segments_2_4.py).
        import segments_2_4
        counts = dict(zip(["NSECT"] + COUNTS_AFTER_NSECT, words[nsect_word - 1:nsect_word + 13]))
        after_4 = segments_2_4.dump(words, pos, counts, path)
        # The segment of chapter 5 (segment_5.py), when the file holds one.
        if after_4 < len(words):
            import segment_5
            segment_5.dump(words, after_4, counts, path)
    for k in range(min(show, len(words) - pos)):
        print("word %d = %d" % (pos + k + 1, words[pos + k]))


if __name__ == "__main__":
    main(sys.argv)
