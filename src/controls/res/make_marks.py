#!/usr/bin/env python3
"""Draws the ink meter's mark bitmaps (16 colours) and their masks into this folder.

Warning marks: a yellow triangle with a black edge and a black "!"; error marks: a red disc with
a white cross. Each mask is black where the mark is and white around it. Run it again after a
change; the .bmp files are committed.
"""
import math
import os
import struct

# The 16 standard colours as (red, green, blue).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, RED, YELLOW, WHITE = 0, 9, 11, 15  # indices into PALETTE given as (r, g, b)


def write_bmp(path, pixels):
    h, w = len(pixels), len(pixels[0])
    stride = ((w + 1) // 2 + 3) & ~3
    rows = b""
    for row in reversed(pixels):
        data = bytearray(stride)
        for x, c in enumerate(row):
            data[x // 2] |= c << (4 if x % 2 == 0 else 0)
        rows += bytes(data)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    offset = 14 + len(header) + len(table)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset))
        f.write(header + table + rows)


def warning(size):
    img, mask = [], []
    for y in range(size):
        irow, mrow = [], []
        for x in range(size):
            cx = abs(x + 0.5 - size / 2)
            top = (size - 1) * (1 - 2 * cx / size)  # apex at the top centre
            t = y >= size - 1 - top
            if not t:
                irow.append(WHITE); mrow.append(WHITE); continue
            edge = y == size - 1 or y - 1 < size - 1 - (size - 1) * (1 - 2 * (cx + 1) / size)
            bar = cx < max(1, size / 12) and size * 0.35 <= y < size * 0.7
            dot = cx < max(1, size / 12) and size * 0.78 <= y < size * 0.9
            irow.append(BLACK if edge or bar or dot else YELLOW); mrow.append(BLACK)
        img.append(irow); mask.append(mrow)
    return img, mask


def error(size):
    img, mask = [], []
    r = size / 2
    for y in range(size):
        irow, mrow = [], []
        for x in range(size):
            dx, dy = x + 0.5 - r, y + 0.5 - r
            if math.hypot(dx, dy) > r:
                irow.append(WHITE); mrow.append(WHITE); continue
            cross = abs(abs(dx) - abs(dy)) < max(1.0, size / 10) and abs(dx) < r * 0.5
            irow.append(WHITE if cross else RED); mrow.append(BLACK)
        img.append(irow); mask.append(mrow)
    return img, mask


here = os.path.dirname(os.path.abspath(__file__))
for kind, sizes, draw in (("warn", (30, 24, 15, 8), warning), ("err", (28, 22, 14, 7), error)):
    for size in sizes:
        img, mask = draw(size)
        write_bmp(os.path.join(here, f"{kind}{size}.bmp"), img)
        write_bmp(os.path.join(here, f"{kind}{size}_mask.bmp"), mask)
