#!/usr/bin/env python3
"""Writes cache/previous_canvas.bmp files for the painting tests.

  cache_bmp.py FILE KIND

KIND is one of
  split       800 x 600, the top half opaque red, the bottom half transparent
  truncated   the split picture cut short in the middle of its pixels
  bottom-up   the split picture stored bottom-up (positive height)
  narrow      3 pixels wide, below the smallest canvas the cache may hold
  far-pixels  the pixel offset points past the end of the file
  huge        a header promising 65,536 x 65,536 pixels over a few bytes

Pixels are written as the program stores them: bytes blue, green, red, alpha.
"""
import struct
import sys

RED = bytes((0, 0, 255, 255))
CLEAR = bytes((0, 0, 0, 0))


def header(width, height, offset=122, file_size=None):
    if file_size is None:
        file_size = offset + width * abs(height) * 4
    h = b"BM" + struct.pack("<IIII", file_size & 0xFFFFFFFF, 0, offset, 108)
    h += struct.pack("<iiHHIIiiII", width, height, 1, 32, 3, 0, 0, 0, 0, 0)
    h += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    return h + bytes(122 - len(h))  # colour space and gamma stay zero


def split_pixels(width=800, height=600):
    row_red, row_clear = RED * width, CLEAR * width
    return row_red * (height // 2) + row_clear * (height - height // 2)


def build(kind):
    pixels = split_pixels()
    if kind == "split":
        return header(800, -600) + pixels
    if kind == "truncated":
        return (header(800, -600) + pixels)[: 122 + len(pixels) // 2]
    if kind == "bottom-up":
        return header(800, 600) + pixels
    if kind == "narrow":
        return header(3, -600) + split_pixels(3, 600)
    if kind == "far-pixels":
        return header(800, -600, offset=0xFFFFFF00) + pixels
    if kind == "huge":
        return header(65536, -65536) + RED * 16
    sys.exit("unknown kind " + kind)


with open(sys.argv[1], "wb") as f:
    f.write(build(sys.argv[2]))
