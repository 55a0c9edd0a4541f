#!/usr/bin/env python3
"""GraphFile decoder and encoder, written from the record table alone.

A GraphFile is a flat stream of little-endian 4-byte words: each record is an int32 code and its
fields; 'r' a float32, 'i' an int32, 'T' a text (int32 n, n bytes, pad to a multiple of 4),
'P' a point list (int32 n, n pairs of float32), 'C' a count that must be 0.

    bgfdump.py FILE            prints one JSON object per record (text as GBK decoded to UTF-8)
    bgfdump.py --encode JSON   reads a JSON list of records and writes the GraphFile to stdout

As a module: decode(data) -> list of dict; encode(records, pad=b"\\0") -> bytes. A record is
{"code": c, "fields": [...], "text": bytes, "points": [(x, y), ...]}; the fields are the scalar
fields in table order (floats for r, ints for i).
"""
import json
import struct
import sys

LAYOUT = {
    1: "rri",
    2: "rrrrii",
    3: "rrrii",
    4: "rrrrrrrri",
    5: "rrrrrii",
    6: "rrrrrii",
    7: "Prii",
    8: "rrrri",
    12: "Trrrrrii",
    13: "rrrrriii",
    14: "rrrrrriii",
    15: "rrriri",
    17: "",
    18: "",
    21: "Crii",
}


class BadFile(Exception):
    pass


def decode(data):
    """Records up to the end, or up to a code outside the table (which ends the list with
    {"code": c, "rejected": True})."""
    out = []
    pos = 0

    def word(fmt):
        nonlocal pos
        if len(data) - pos < 4:
            raise BadFile("cut short at byte %d" % pos)
        (v,) = struct.unpack_from("<" + fmt, data, pos)
        pos += 4
        return v

    while pos < len(data):
        code = word("i")
        layout = LAYOUT.get(code)
        if layout is None:
            out.append({"code": code, "rejected": True})
            break
        rec = {"code": code, "fields": []}
        for f in layout:
            if f == "T":
                n = word("i")
                if n < 0 or n + (-n % 4) > len(data) - pos:
                    raise BadFile("bad text length %d" % n)
                rec["text"] = bytes(data[pos:pos + n])
                pos += n + (-n % 4)
            elif f == "P":
                n = word("i")
                if n < 0 or 8 * n > len(data) - pos:
                    raise BadFile("bad point count %d" % n)
                rec["points"] = [(word("f"), word("f")) for _ in range(n)]
            elif f == "C":
                n = word("i")
                if n != 0:
                    raise BadFile("poly-line with %d segments" % n)
            else:
                rec["fields"].append(word("f" if f == "r" else "i"))
        out.append(rec)
    return out


def encode(records, pad=b"\0"):
    """pad: b"\\0" for zero bytes, or None to repeat the text's last byte."""
    out = bytearray()
    for rec in records:
        code = rec["code"]
        out += struct.pack("<i", code)
        layout = LAYOUT.get(code)
        if layout is None:
            for v in rec.get("fields", []):
                out += struct.pack("<i" if isinstance(v, int) else "<f", v)
            continue
        fields = iter(rec.get("fields", []))
        for f in layout:
            if f == "T":
                text = rec.get("text", b"")
                out += struct.pack("<i", len(text)) + text
                fill = pad if pad is not None else text[-1:]
                out += (fill or b"\0") * (-len(text) % 4)
            elif f == "P":
                pts = rec.get("points", [])
                out += struct.pack("<i", len(pts))
                for x, y in pts:
                    out += struct.pack("<ff", x, y)
            elif f == "C":
                out += struct.pack("<i", 0)
            else:
                out += struct.pack("<f" if f == "r" else "<i", next(fields))
    return bytes(out)


def main(argv):
    if len(argv) == 3 and argv[1] == "--encode":
        with open(argv[2], encoding="utf-8") as f:
            recs = json.load(f)
        for r in recs:
            if "text" in r:
                r["text"] = r["text"].encode("gbk")
            if "points" in r:
                r["points"] = [tuple(p) for p in r["points"]]
        sys.stdout.buffer.write(encode(recs))
        return 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        data = f.read()
    try:
        recs = decode(data)
    except BadFile as e:
        print("%s: %s" % (argv[1], e), file=sys.stderr)
        return 1
    for r in recs:
        if "text" in r:
            r["text"] = r["text"].decode("gbk", errors="replace")
        print(json.dumps(r, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
