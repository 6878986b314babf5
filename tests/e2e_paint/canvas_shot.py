#!/usr/bin/env python3
"""Reads window screenshots (binary PPM from xhelper) for the painting tests.

  canvas_shot.py box FILE [RRGGBB]              x y w h of the canvas: the widest runs
                                                of white (or the given colour) pixels
  canvas_shot.py expect FILE x y w h RRGGBB     every pixel of the rectangle has the colour
  canvas_shot.py connected FILE x0 y0 x1 y1 RRGGBB
                                                the two points are joined by pixels of the
                                                colour (8-connected)
  canvas_shot.py only FILE x y w h RRGGBB...    every pixel has one of the colours
  canvas_shot.py colours FILE x y w h           the colours of the rectangle, most common first
  canvas_shot.py same FILE FILE x y w h [dx dy] the rectangle is identical in both, moved
                                                by dx dy in the second

Exit status 0 when the check holds, 1 with a reason on standard error otherwise.
"""
import sys
from collections import deque


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("not a binary PPM: " + path)
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def rgb(image, x, y):
    width, height, pixels = image
    if not (0 <= x < width and 0 <= y < height):
        return None
    i = (y * width + x) * 3
    return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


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
    print(rows[0][1], rows[0][0], best, rows[-1][0] - rows[0][0] + 1)


def expect(image, x, y, w, h, colour):
    wrong = [(px, py) for py in range(y, y + h) for px in range(x, x + w) if rgb(image, px, py) != colour]
    if wrong:
        px, py = wrong[0]
        fail("%d of %d pixels differ from %06x; first %d,%d is %06x"
             % (len(wrong), w * h, colour, px, py, rgb(image, px, py) or 0))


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


def same(a, b, x, y, w, h, dx=0, dy=0):
    for py in range(y, y + h):
        for px in range(x, x + w):
            first, second = rgb(a, px, py), rgb(b, px + dx, py + dy)
            if first != second:
                fail("pixel %d,%d differs: %06x then %06x" % (px, py, first or 0, second or 0))


def main(args):
    command = args[0]
    if command == "box":
        box(load(args[1]), *[int(c, 16) for c in args[2:3]])
    elif command == "expect":
        x, y, w, h = map(int, args[2:6])
        expect(load(args[1]), x, y, w, h, int(args[6], 16))
    elif command == "connected":
        x0, y0, x1, y1 = map(int, args[2:6])
        connected(load(args[1]), x0, y0, x1, y1, int(args[6], 16))
    elif command == "only":
        x, y, w, h = map(int, args[2:6])
        only(load(args[1]), x, y, w, h, {int(c, 16) for c in args[6:]})
    elif command == "colours":
        x, y, w, h = map(int, args[2:6])
        colours(load(args[1]), x, y, w, h)
    elif command == "same":
        x, y, w, h, *shift = map(int, args[3:9])
        same(load(args[1]), load(args[2]), x, y, w, h, *shift)
    else:
        fail("unknown command " + command)


main(sys.argv[1:])
