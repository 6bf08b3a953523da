#!/usr/bin/env python3
"""Makes the four pictures of the information dialog (data/sysWIN/info/).

Run from the repository root: python3 scripts/make_pictures.py
The pictures are uncompressed Windows bitmaps, each drawn here from simple
shapes so that they can be made again exactly:
  about0.bmp  320 x 200, 8 bits: the program's name over a drawn bracket
  about1.bmp  240 x 150, 8 bits: drafting paper (a pale grid)
  about2.bmp  160 x 100, 4 bits: pale rings
  about3.bmp  256 x 160, 24 bits: a pale sky of dots
"""
import math
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "..", "data", "sysWIN", "info")

# 5 x 7 dots of the letters used in the name.
LETTERS = {
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
}


def bmp(path, width, height, bits, palette, pixel):
    """pixel(x, y) gives a palette index (bits <= 8) or an (r, g, b) triple;
    y counts from the top."""
    stride = (width * bits + 31) // 32 * 4
    colours = len(palette) if bits <= 8 else 0
    offset = 14 + 40 + 4 * colours
    rows = bytearray()
    for y in range(height - 1, -1, -1):  # bottom row first
        row = bytearray(stride)
        for x in range(width):
            v = pixel(x, y)
            if bits == 24:
                r, g, b = v
                row[3 * x:3 * x + 3] = bytes((b, g, r))
            elif bits == 8:
                row[x] = v
            elif bits == 4:
                row[x // 2] |= v << (4 if x % 2 == 0 else 0)
        rows += row
    size = offset + len(rows)
    head = b"BM" + struct.pack("<IHHI", size, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(rows), 2835, 2835, colours, 0)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    with open(path, "wb") as f:
        f.write(head + info + pal + rows)


def about0():
    w, h = 320, 200
    palette = [(250, 250, 246), (30, 40, 90), (160, 170, 200), (200, 60, 40)] + [(0, 0, 0)] * 252
    name = "KVDRAFT"
    scale = 5

    def pixel(x, y):
        # The name, centred near the top.
        left = (w - len(name) * 6 * scale) // 2
        top = 24
        cx, cy = (x - left) // scale, (y - top) // scale
        if 0 <= cy < 7 and 0 <= cx < len(name) * 6 and x >= left and y >= top:
            i, col = divmod(cx, 6)
            if col < 5 and LETTERS[name[i]][cy][col] == "1":
                return 1
        # A bracket: an L-shaped plate with two holes, outlined.
        inside = (60 <= x <= 260 and 100 <= y <= 130) or (60 <= x <= 90 and 100 <= y <= 180)
        edge = inside and not ((62 <= x <= 258 and 102 <= y <= 128) or (62 <= x <= 88 and 102 <= y <= 178))
        for hx, hy in ((230, 115), (75, 160)):
            d = math.hypot(x - hx, y - hy)
            if 7.5 <= d <= 9:
                return 3
            if d < 7.5:
                inside = False
        if edge:
            return 1
        if inside:
            return 2
        return 0

    bmp(os.path.join(OUT, "about0.bmp"), w, h, 8, palette, pixel)


def about1():
    w, h = 240, 150
    palette = [(244, 248, 255), (210, 222, 245), (185, 200, 235)] + [(0, 0, 0)] * 253

    def pixel(x, y):
        if x % 30 == 0 or y % 30 == 0:
            return 2
        if x % 6 == 0 or y % 6 == 0:
            return 1
        return 0

    bmp(os.path.join(OUT, "about1.bmp"), w, h, 8, palette, pixel)


def about2():
    w, h = 160, 100
    palette = [(245, 252, 245), (220, 240, 222), (200, 230, 205)] + [(0, 0, 0)] * 13

    def pixel(x, y):
        d = math.hypot(x - 120, y - 70)
        ring = int(d) % 12
        return 2 if ring == 0 else 1 if ring < 3 else 0

    bmp(os.path.join(OUT, "about2.bmp"), w, h, 4, palette, pixel)


def about3():
    w, h = 256, 160

    def pixel(x, y):
        # A few pale dots on a pale warm ground, from a fixed sequence.
        if (x * 7919 + y * 104729) % 211 == 0:
            return (225, 205, 150)
        return (252, 248, 232)

    bmp(os.path.join(OUT, "about3.bmp"), w, h, 24, [], pixel)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    about0()
    about1()
    about2()
    about3()
