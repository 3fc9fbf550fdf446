#!/usr/bin/env python3
"""Draws the pictures of the cartridge dialogs for the sample bitmap module: one icon per ink
(779 to 791) for the ink information dialog, the warning icon (32124) of the cartridge warning,
and the picture of the double-sided wait (30500, 418 x 102). Writes 32-bit ICO files and a 24-bit
BMP next to this script. Run by hand after changing a picture; the build uses the committed files."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
NONE = None  # transparent

# Ink icons: (resource id, body colour, label colour).
INKS = [
    (779, (20, 20, 20)), (780, (70, 70, 70)), (781, (0, 160, 230)), (782, (220, 0, 130)),
    (783, (120, 210, 245)), (784, (245, 140, 200)), (785, (250, 220, 0)), (786, (130, 130, 130)),
    (787, (190, 190, 190)), (788, (230, 90, 20)), (789, (30, 160, 60)), (790, (60, 60, 200)),
    (791, (150, 60, 160)),
]


def canvas(w, h, fill=NONE):
    return [[fill] * w for _ in range(h)]


def rect(px, x0, y0, x1, y1, fill, line=None):
    for y in range(y0, y1):
        for x in range(x0, x1):
            edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
            px[y][x] = line if (edge and line is not None) else fill


def cartridge(size, colour):
    px = canvas(size, size)
    s = size / 32.0
    x0, x1 = int(8 * s), int(24 * s)
    rect(px, x0, int(4 * s), x1, int(29 * s), (235, 235, 235), (60, 60, 60))
    rect(px, x0 + 1, int(12 * s), x1 - 1, int(28 * s), colour)
    rect(px, int(13 * s), int(1 * s), int(19 * s), int(4 * s) + 1, (120, 120, 120), (60, 60, 60))
    return px


def warning(size):
    px = canvas(size, size)
    for y in range(2, size - 2):
        half = (y - 2) * (size - 4) // (2 * (size - 4))
        cx = size // 2
        for x in range(cx - half, cx + half + 1):
            edge = x in (cx - half, cx + half) or y == size - 3
            px[y][x] = (120, 70, 0) if edge else (250, 200, 0)
    bar = max(2, size // 10)
    rect(px, size // 2 - bar // 2, size // 3, size // 2 - bar // 2 + bar, size * 2 // 3, (20, 20, 20))
    rect(px, size // 2 - bar // 2, size * 3 // 4, size // 2 - bar // 2 + bar, size * 3 // 4 + bar, (20, 20, 20))
    return px


def write_ico(name, images):
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for px in images:
        h, w = len(px), len(px[0])
        xor = bytearray()
        for y in range(h - 1, -1, -1):
            for x in range(w):
                c = px[y][x]
                xor += struct.pack("<BBBB", 0, 0, 0, 0) if c is None else struct.pack("<BBBB", c[2], c[1], c[0], 255)
        mask_row = ((w + 31) // 32) * 4
        andm = bytearray()
        for y in range(h - 1, -1, -1):
            row = bytearray(mask_row)
            for x in range(w):
                if px[y][x] is None:
                    row[x // 8] |= 0x80 >> (x % 8)
            andm += row
        hdr = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(andm), 0, 0, 0, 0)
        blob = hdr + xor + andm
        entries.append(struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs))


def write_bmp24(name, px):
    h, w = len(px), len(px[0])
    row = (w * 3 + 3) & ~3
    bits = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            c = px[y][x] or (255, 255, 255)
            line += bytes((c[2], c[1], c[0]))
        bits += line + bytes(row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    off = 14 + len(header)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", off + len(bits), 0, 0, off) + header + bits)


def turn_paper():
    """The double-sided wait: a printed sheet, an arrow, and the sheet turned over."""
    px = canvas(418, 102, (255, 255, 255))
    rect(px, 40, 10, 140, 92, (250, 250, 250), (60, 60, 60))
    for y in range(22, 80, 8):
        rect(px, 52, y, 128, y + 3, (120, 120, 120))
    rect(px, 278, 10, 378, 92, (250, 250, 250), (60, 60, 60))
    # Arrow from left to right.
    rect(px, 165, 48, 240, 55, (0, 110, 200))
    for i in range(14):
        rect(px, 240 + i, 38 + i, 241 + i, 65 - i, (0, 110, 200))
    return px


def main():
    for icon_id, colour in INKS:
        write_ico("ink_%d.ico" % icon_id, [cartridge(32, colour), cartridge(16, colour)])
    write_ico("csic_warning_32124.ico", [warning(48), warning(32)])
    write_bmp24("duplex_30500.bmp", turn_paper())


if __name__ == "__main__":
    main()
