#!/usr/bin/env python3
"""Pictures for the canvas clipboard tests, with nothing but the standard library.

  pictures.py make FILE W H RRGGBBAA [X Y RRGGBBAA]...   an RGBA PNG of one colour
                                                          with single pixels set
  pictures.py png FILE X Y       "W H RRGGBBAA": the PNG's size and one pixel
  pictures.py bmp FILE X Y       the same for a top-down 32-bit BMP (B, G, R, A bytes)
  pictures.py box FILE           "x y w h" of the widest run of white pixels in a
                                 binary PPM screenshot, from its first to its last row
"""
import struct
import sys
import zlib


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def make(path, w, h, colour, dots):
    rows = [[bytes.fromhex(colour)] * w for _ in range(h)]
    for x, y, c in dots:
        rows[y][x] = bytes.fromhex(c)
    raw = b"".join(b"\0" + b"".join(row) for row in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG")
    at, idat = 8, b""
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    if depth != 8 or colour_type not in (2, 6) or interlace:
        sys.exit("unexpected PNG kind %d %d %d" % (depth, colour_type, interlace))
    bpp = 4 if colour_type == 6 else 3
    raw, stride, out, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + [0, a, b, (a + b) // 2, paeth(a, b, c)][f]) & 0xFF
        out.append(bytes(line) if bpp == 4 else b"".join(line[i:i + 3] + b"\xff" for i in range(0, stride, 3)))
        prev = line
    return w, h, out


def png_pixel(path, x, y):
    w, h, rows = read_png(path)
    print(w, h, rows[y][x * 4:x * 4 + 4].hex())


def bmp_pixel(path, x, y):
    data = open(path, "rb").read()
    offset, = struct.unpack("<I", data[10:14])
    w, h, planes, bits = struct.unpack("<iiHH", data[18:30])
    if data[:2] != b"BM" or h >= 0 or bits != 32:
        sys.exit("not a top-down 32-bit BMP")
    b, g, r, a = data[offset + (y * w + x) * 4:offset + (y * w + x) * 4 + 4]
    print(w, -h, bytes([r, g, b, a]).hex())


def box(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    w, h, px = int(fields[1]), int(fields[2]), data[pos + 1:]
    runs = []  # the widest run of every row: length, x
    for y in range(h):
        row, run, widest = px[y * w * 3:(y + 1) * w * 3], 0, (0, 0)
        for x in range(w + 1):
            if x < w and row[x * 3:x * 3 + 3] == b"\xff\xff\xff":
                run += 1
                continue
            widest = max(widest, (run, -(x - run)))
            run = 0
        runs.append(widest)
    # A row crossed by a mark (the pointer's preview) still lies inside the box.
    best = max(runs)
    rows = [y for y in range(h) if runs[y] == best]
    print(-best[1], rows[0], best[0], rows[-1] - rows[0] + 1)


command = sys.argv[1]
if command == "make":
    args = sys.argv[6:]
    make(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5],
         [(int(args[i]), int(args[i + 1]), args[i + 2]) for i in range(0, len(args), 3)])
elif command == "png":
    png_pixel(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
elif command == "bmp":
    bmp_pixel(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
elif command == "box":
    box(sys.argv[2])
else:
    sys.exit(__doc__)
