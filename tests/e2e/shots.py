#!/usr/bin/env python3
"""Screenshots (binary PPM from xhelper) and small pictures for the end-to-end
tests, with nothing but the standard library. Colours are RRGGBB in
screenshots and RRGGBBAA in pictures.

  shots.py box FILE [RRGGBB]              x y w h of the widest runs of white (or the
                                          given colour), from the first to the last row
                                          that has one
  shots.py expect FILE x y w h RRGGBB     every pixel of the rectangle has the colour
  shots.py near FILE x y w h RRGGBB D    every pixel of the rectangle is within D of the
                                          colour in each channel (a screen of fewer bits)
  shots.py connected FILE x0 y0 x1 y1 RRGGBB
                                          the two points are joined by pixels of the
                                          colour (8-connected)
  shots.py only FILE x y w h RRGGBB...    every pixel has one of the colours
  shots.py colours FILE x y w h           the colours of the rectangle, most common first
  shots.py spray FILE CX CY R RRGGBB      "hit possible rows columns": pixels of the disc of
                                          radius R around CX CY that differ from the colour,
                                          the disc's pixels, and the rows and columns hit
  shots.py count FILE x y w h RRGGBB     how many pixels of the rectangle differ from the colour
  shots.py same FILE FILE x y w h [dx dy] the rectangle is identical in both, moved by
                                          dx dy in the second
  shots.py scaled FILE FILE x y w h S D  the rectangle of the first, each pixel made an
                                          S x S block, is the second's rectangle at x*S y*S
                                          within D in each channel (a gradient drawn over
                                          more rows shades a little differently)
  shots.py diffbox FILE FILE x0 y0 x1 y1  "left top right bottom" (inclusive) of the
                                          pixels that differ inside [x0, x1) x [y0, y1),
                                          or "none"
  shots.py make FILE W H RRGGBBAA [X Y RRGGBBAA]...
                                          an RGBA PNG of one colour with single pixels set
  shots.py photo FILE W H                 an opaque RGB PNG of smooth shapes, as a photo has
  shots.py rmse FILE FILE LIMIT           two PNGs of one size differ by a root mean square
                                          below LIMIT (colour channels, 0 to 1)
  shots.py png FILE X Y                   "W H RRGGBBAA": the PNG's size and one pixel
  shots.py bmp FILE X Y                   the same for a top-down 32-bit BMP

The checks exit with 0 when they hold, 1 with a reason on standard error otherwise.
"""
import math
import struct
import sys
import zlib
from collections import deque


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


# ---------------------------------------------------------------- screenshots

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
        sys.exit(path + ": not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def rgb(image, x, y):
    width, height, pixels = image
    if not (0 <= x < width and 0 <= y < height):
        return None
    i = (y * width + x) * 3
    return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]


def box(image, colour=0xFFFFFF):
    width, height, _ = image
    best, rows = 0, []
    for y in range(height):
        run, x = 0, 0
        for x in range(width + 1):
            if x < width and rgb(image, x, y) == colour:
                run += 1
                continue
            if run > best:
                best, rows = run, [(y, x - run)]
            elif run == best and run > 0:
                rows.append((y, x - run))
            run = 0
    if best == 0:
        fail("no area of %06x on the window" % colour)
    # A row crossed by a mark (the pointer's preview) still lies inside the box.
    print(rows[0][1], rows[0][0], best, rows[-1][0] - rows[0][0] + 1)


def expect(image, x, y, w, h, colour):
    wrong = [(px, py) for py in range(y, y + h) for px in range(x, x + w) if rgb(image, px, py) != colour]
    if wrong:
        px, py = wrong[0]
        fail("%d of %d pixels differ from %06x; first %d,%d is %06x"
             % (len(wrong), w * h, colour, px, py, rgb(image, px, py) or 0))


def near(image, x, y, w, h, colour, distance):
    def off(c):
        return max(abs(((c >> k) & 0xFF) - ((colour >> k) & 0xFF)) for k in (16, 8, 0))
    wrong = [(px, py) for py in range(y, y + h) for px in range(x, x + w)
             if rgb(image, px, py) is None or off(rgb(image, px, py)) > distance]
    if wrong:
        px, py = wrong[0]
        fail("%d of %d pixels are further than %d from %06x; first %d,%d is %06x"
             % (len(wrong), w * h, distance, colour, px, py, rgb(image, px, py) or 0))


def connected(image, x0, y0, x1, y1, colour):
    if rgb(image, x0, y0) != colour:
        fail("start %d,%d is not %06x" % (x0, y0, colour))
    seen, queue = {(x0, y0)}, deque([(x0, y0)])
    while queue:
        x, y = queue.popleft()
        if (x, y) == (x1, y1):
            return
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in seen and rgb(image, *p) == colour:
                    seen.add(p)
                    queue.append(p)
    fail("no line of %06x from %d,%d reaches %d,%d" % (colour, x0, y0, x1, y1))


def only(image, x, y, w, h, colours):
    for py in range(y, y + h):
        for px in range(x, x + w):
            if rgb(image, px, py) not in colours:
                fail("pixel %d,%d is %06x, none of %s" % (px, py, rgb(image, px, py) or 0,
                                                        " ".join("%06x" % c for c in colours)))


def colours(image, x, y, w, h):
    counts = {}
    for py in range(y, y + h):
        for px in range(x, x + w):
            c = rgb(image, px, py)
            counts[c] = counts.get(c, 0) + 1
    print(" ".join("%06x" % c for c in sorted(counts, key=lambda c: -counts[c]) if c is not None))


def spray(image, cx, cy, r, background):
    hit = possible = 0
    rows, columns = set(), set()
    for py in range(cy - r, cy + r + 1):
        for px in range(cx - r, cx + r + 1):
            if (px - cx) ** 2 + (py - cy) ** 2 > r * r:
                continue
            possible += 1
            if rgb(image, px, py) != background:
                hit += 1
                rows.add(py)
                columns.add(px)
    print(hit, possible, len(rows), len(columns))


def count(image, x, y, w, h, colour):
    print(sum(rgb(image, px, py) != colour for py in range(y, y + h) for px in range(x, x + w)))


def same(a, b, x, y, w, h, dx=0, dy=0):
    for py in range(y, y + h):
        for px in range(x, x + w):
            first, second = rgb(a, px, py), rgb(b, px + dx, py + dy)
            if first != second:
                fail("pixel %d,%d differs: %06x then %06x" % (px, py, first or 0, second or 0))


def scaled(a, b, x, y, w, h, s, distance):
    off = []
    for py in range(y, y + h):
        for px in range(x, x + w):
            first = rgb(a, px, py)
            for k in range(s * s):
                qx, qy = px * s + k % s, py * s + k // s
                second = rgb(b, qx, qy)
                if first is None or second is None or any(
                        abs(((first >> shift) & 255) - ((second >> shift) & 255)) > distance for shift in (0, 8, 16)):
                    off.append("%d,%d is %06x, but %d,%d is %06x" % (px, py, first or 0, qx, qy, second or 0))
                    break
    if off:
        fail("%d pixels are not blocks: %s" % (len(off), "; ".join(off[:5])))


def diffbox(a, b, x0, y0, x1, y1):
    wa, ha, pa = a
    wb, hb, pb = b
    if (wa, ha) != (wb, hb):
        sys.exit("the screenshots differ in size")
    x0, y0, x1, y1 = max(x0, 0), max(y0, 0), min(x1, wa), min(y1, ha)
    found = None
    for y in range(y0, y1):
        row = y * wa * 3
        ra, rb = pa[row + x0 * 3:row + x1 * 3], pb[row + x0 * 3:row + x1 * 3]
        if ra == rb:
            continue
        for x in range(x0, x1):
            k = (x - x0) * 3
            if ra[k:k + 3] != rb[k:k + 3]:
                if found is None:
                    found = [x, y, x, y]
                found = [min(found[0], x), min(found[1], y), max(found[2], x), max(found[3], y)]
    print("none" if found is None else " ".join(map(str, found)))


# ---------------------------------------------------------------- pictures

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
    """Rows of R, G, B, A bytes of a PNG without interlacing, of any colour type: 8 bits a sample,
    or 1, 2 or 4 for grey and palette pictures."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG")
    at, idat, palette, alphas = 8, b"", b"", b""
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            alphas = body
        at += 12 + n
    bpp = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour_type)
    packed = depth in (1, 2, 4) and colour_type in (0, 3)
    if (depth != 8 and not packed) or bpp is None or interlace or (colour_type == 2 and alphas):
        sys.exit("unexpected PNG kind %d %d %d" % (depth, colour_type, interlace))

    def samples(line):
        # Below eight bits the first sample sits in the highest bits of a byte.
        if depth == 8:
            return line
        per, top = 8 // depth, (1 << depth) - 1
        values = [(line[x // per] >> (8 - depth * (x % per + 1))) & top for x in range(w)]
        return bytes(v * 255 // top for v in values) if colour_type == 0 else bytes(values)

    def rgba(line):
        line = samples(line)
        if colour_type == 6:
            return bytes(line)
        if colour_type == 2:
            return b"".join(line[i:i + 3] + b"\xff" for i in range(0, len(line), 3))
        if colour_type == 0:
            return b"".join(bytes([v, v, v, 255]) for v in line)
        if colour_type == 4:
            return b"".join(bytes([line[i]] * 3 + [line[i + 1]]) for i in range(0, len(line), 2))
        return b"".join(palette[3 * v:3 * v + 3] + bytes([alphas[v] if v < len(alphas) else 255]) for v in line)

    stride = w * bpp if depth == 8 else (w * depth + 7) // 8
    raw, out, prev = zlib.decompress(idat), [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + [0, a, b, (a + b) // 2, paeth(a, b, c)][f]) & 0xFF
        out.append(rgba(line))
        prev = line
    return w, h, out


def photo(path, w, h):
    # Soft waves and a bright disc: detail a camera would see, nothing finer than a few pixels.
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            disc = 90 if (x - w * 0.6) ** 2 + (y - h * 0.4) ** 2 < (h * 0.25) ** 2 else 0
            row += bytes((min(255, int(120 + 80 * math.sin(x * 0.11)) + disc),
                          int(128 + 90 * math.cos(y * 0.09)),
                          int(128 + 60 * math.sin((x + y) * 0.07))))
        rows.append(b"\0" + bytes(row))
    header = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                           chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def rmse(a, b, limit):
    wa, ha, ra = read_png(a)
    wb, hb, rb = read_png(b)
    if (wa, ha) != (wb, hb):
        fail("%d x %d against %d x %d" % (wa, ha, wb, hb))
    total = sum((ra[y][i] - rb[y][i]) ** 2 for y in range(ha) for i in range(wa * 4) if i % 4 != 3)
    value = math.sqrt(total / (wa * ha * 3)) / 255
    print("%.4f" % value)
    if value >= limit:
        fail("root mean square %.4f, not below %s" % (value, limit))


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


def main(args):
    command, numbers = args[0], lambda part: [int(a) for a in part]
    if command == "box":
        box(load(args[1]), *[int(c, 16) for c in args[2:3]])
    elif command == "expect":
        expect(load(args[1]), *numbers(args[2:6]), int(args[6], 16))
    elif command == "near":
        near(load(args[1]), *numbers(args[2:6]), int(args[6], 16), int(args[7]))
    elif command == "connected":
        connected(load(args[1]), *numbers(args[2:6]), int(args[6], 16))
    elif command == "only":
        only(load(args[1]), *numbers(args[2:6]), {int(c, 16) for c in args[6:]})
    elif command == "colours":
        colours(load(args[1]), *numbers(args[2:6]))
    elif command == "spray":
        spray(load(args[1]), *numbers(args[2:5]), int(args[5], 16))
    elif command == "count":
        count(load(args[1]), *numbers(args[2:6]), int(args[6], 16))
    elif command == "same":
        same(load(args[1]), load(args[2]), *numbers(args[3:9]))
    elif command == "scaled":
        scaled(load(args[1]), load(args[2]), *numbers(args[3:9]))
    elif command == "diffbox":
        diffbox(load(args[1]), load(args[2]), *numbers(args[3:7]))
    elif command == "make":
        dots = args[5:]
        make(args[1], int(args[2]), int(args[3]), args[4],
             [(int(dots[i]), int(dots[i + 1]), dots[i + 2]) for i in range(0, len(dots), 3)])
    elif command == "photo":
        photo(args[1], *numbers(args[2:4]))
    elif command == "rmse":
        rmse(args[1], args[2], float(args[3]))
    elif command == "png":
        png_pixel(args[1], *numbers(args[2:4]))
    elif command == "bmp":
        bmp_pixel(args[1], *numbers(args[2:4]))
    else:
        sys.exit(__doc__)


main(sys.argv[1:])
