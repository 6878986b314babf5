#!/usr/bin/env python3
"""Compares two screenshots (binary PPM) of the same window.

diffbox A B X0 Y0 X1 Y1: the bounding box "left top right bottom" (inclusive)
of the pixels that differ inside [X0, X1) x [Y0, Y1), or "none".
"""
import sys


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def diffbox(a, b, x0, y0, x1, y1):
    wa, ha, pa = load(a)
    wb, hb, pb = load(b)
    if (wa, ha) != (wb, hb):
        sys.exit("the screenshots differ in size")
    x0, y0, x1, y1 = max(x0, 0), max(y0, 0), min(x1, wa), min(y1, ha)
    box = None
    for y in range(y0, y1):
        row = y * wa * 3
        ra, rb = pa[row + x0 * 3:row + x1 * 3], pb[row + x0 * 3:row + x1 * 3]
        if ra == rb:
            continue
        for x in range(x0, x1):
            k = (x - x0) * 3
            if ra[k:k + 3] != rb[k:k + 3]:
                if box is None:
                    box = [x, y, x, y]
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    print("none" if box is None else " ".join(map(str, box)))


if __name__ == "__main__" and len(sys.argv) == 8 and sys.argv[1] == "diffbox":
    diffbox(sys.argv[2], sys.argv[3], *map(int, sys.argv[4:8]))
elif __name__ == "__main__":
    sys.exit(__doc__)
