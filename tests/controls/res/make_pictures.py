#!/usr/bin/env python3
"""Writes the pictures of the control tests into this folder (committed; run again after a change).

frame_red/green/blue.bmp: 24 x 16, one colour each (the frames of an animation).
keyed.bmp: 24 x 16, left half magenta (left out by transparent drawing), right half black.
short_table.bmp: an 8-bit bitmap that claims 256 colours but whose colour table and pixels end
  early, as a damaged resource module could hold.
palette256.bmp: 8-bit, 16 x 8, 256 colours, every pixel entry 1 (pure green).
overlay.ico: 16 x 16, 32 bits, blue.
"""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def bmp24(name, w, h, pixel):
    stride = (w * 3 + 3) & ~3
    rows = b""
    for y in reversed(range(h)):
        row = b"".join(struct.pack("<BBB", *reversed(pixel(x, y))) for x in range(w))
        rows += row + bytes(stride - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(os.path.join(here, name), "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54) + info + rows)


for name, colour in (("frame_red.bmp", (255, 0, 0)), ("frame_green.bmp", (0, 255, 0)), ("frame_blue.bmp", (0, 0, 255))):
    bmp24(name, 24, 16, lambda x, y, c=colour: c)
bmp24("keyed.bmp", 24, 16, lambda x, y: (255, 0, 255) if x < 12 else (0, 0, 0))

# 256 colours claimed, three table entries and no pixels present.
info = struct.pack("<IiiHHIIiiII", 40, 16, 8, 1, 8, 0, 0, 0, 0, 256, 0)
short = info + bytes(12)
with open(os.path.join(here, "short_table.bmp"), "wb") as f:
    f.write(struct.pack("<2sIHHI", b"BM", 14 + len(short), 0, 0, 14 + 40 + 1024) + short)

table = bytearray(1024)
table[4:8] = bytes((0, 255, 0, 0))  # entry 1: green (blue, green, red, 0)
pixels = bytes([1]) * (16 * 8)
info = struct.pack("<IiiHHIIiiII", 40, 16, 8, 1, 8, 0, len(pixels), 0, 0, 256, 0)
with open(os.path.join(here, "palette256.bmp"), "wb") as f:
    body = info + bytes(table) + pixels
    f.write(struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, 14 + 40 + 1024) + body)

# Icon: directory, one 16 x 16 32-bit image with its AND mask.
xor = struct.pack("<BBBB", 255, 0, 0, 255) * (16 * 16)  # blue, opaque
andmask = bytes(4 * 16)
image = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0) + xor + andmask
with open(os.path.join(here, "overlay.ico"), "wb") as f:
    f.write(struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(image), 22) + image)
