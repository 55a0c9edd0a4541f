#!/usr/bin/env python3
"""Reader and writer of the front end's project files, written from their layouts alone.

  projectfiles.py bpj-read FILE        prints each tree: "tree N", then per item
                                       "DEPTH IMAGE SELECTED DATA HEXTEXT"
  projectfiles.py bpj-write FILE       writes FILE from the same listing on standard input
  projectfiles.py dpr-read FILE        prints "count N", then "entry I HEXPATH"
  projectfiles.py dpr-write FILE HEX.. writes FILE with the given entries (hex GBK paths)
  projectfiles.py pth-read FILE        prints the eight lines of path.pth: lines 1 to 3 as hex with
                                       trailing blanks dropped, lines 4 to 8 as integers

Project file (.bpj), per tree (three trees): per item one TAB per depth level, the GBK text,
CR LF, then three little-endian int32 (image, selected image, item data); "OVER" CR LF ends the
tree. A tree also ends at an empty line or the end of the file; depths count from the TABs of the
tree's first line. VARLW.dpr: int32 count, then per entry 260 bytes: the GBK path, zero-padded.
"""
import struct
import sys


def bpj_read(data):
    trees = []
    pos = 0
    for _ in range(3):
        tree = []
        base = None
        while pos < len(data):
            lf = data.find(b"\n", pos)
            end = len(data) if lf < 0 else lf
            line = data[pos:end]
            pos = len(data) if lf < 0 else lf + 1
            if line.endswith(b"\r"):
                line = line[:-1]
            if line == b"" or line == b"OVER":
                break
            tabs = len(line) - len(line.lstrip(b"\t"))
            if base is None:
                base = tabs
            image, selected, item_data = struct.unpack_from("<iii", data, pos)
            pos += 12
            tree.append((max(tabs - base, 0), image, selected, item_data, line[tabs:]))
        trees.append(tree)
    return trees


def bpj_bytes(trees):
    out = bytearray()
    for tree in trees:
        for depth, image, selected, item_data, text in tree:
            out += b"\t" * depth + text + b"\r\n" + struct.pack("<iii", image, selected, item_data)
        out += b"OVER\r\n"
    return bytes(out)


def dpr_read(data):
    (count,) = struct.unpack_from("<i", data, 0)
    if count < 0 or 4 + 260 * count > len(data):
        raise SystemExit("count %d does not fit %d bytes" % (count, len(data)))
    return [data[4 + 260 * i: 4 + 260 * (i + 1)].split(b"\0", 1)[0] for i in range(count)]


def main(argv):
    cmd, path = argv[1], argv[2]
    if cmd == "bpj-read":
        with open(path, "rb") as f:
            for n, tree in enumerate(bpj_read(f.read()), 1):
                print("tree %d" % n)
                for depth, image, selected, item_data, text in tree:
                    print("%d %d %d %d %s" % (depth, image, selected, item_data, text.hex()))
    elif cmd == "bpj-write":
        trees = []
        for line in sys.stdin.read().splitlines():
            if line.startswith("tree"):
                trees.append([])
            elif line.strip():
                depth, image, selected, item_data, text = line.split()
                trees[-1].append((int(depth), int(image), int(selected), int(item_data), bytes.fromhex(text)))
        with open(path, "wb") as f:
            f.write(bpj_bytes(trees))
    elif cmd == "dpr-read":
        with open(path, "rb") as f:
            entries = dpr_read(f.read())
        print("count %d" % len(entries))
        for i, e in enumerate(entries):
            print("entry %d %s" % (i, e.hex()))
    elif cmd == "dpr-write":
        entries = [bytes.fromhex(h) for h in argv[3:]]
        with open(path, "wb") as f:
            f.write(struct.pack("<i", len(entries)) + b"".join(e.ljust(260, b"\0") for e in entries))
    elif cmd == "pth-read":
        with open(path, "rb") as f:
            lines = f.read().split(b"\n")
        for i in range(8):
            line = lines[i].rstrip(b"\r") if i < len(lines) else b""
            print(line.rstrip(b" ").hex() if i < 3 else int(line or b"0"))
    else:
        raise SystemExit("unknown command " + cmd)


if __name__ == "__main__":
    main(sys.argv)
