#!/usr/bin/env python3
"""Draws the ink package pictures of the sample bitmap module: one 8-bit bitmap per ink colour,
a carton in the ink's colour with a lighter front label and a drop of ink on it."""
import struct
from pathlib import Path

WIDTH, HEIGHT = 72, 96
# bitmap ID: (name, colour as red, green, blue)
INKS = {
    31199: ("clear", (200, 200, 200)),
    31200: ("black", (30, 30, 30)),
    31201: ("cyan", (0, 170, 230)),
    31202: ("magenta", (220, 0, 130)),
    31203: ("yellow", (245, 210, 0)),
    31204: ("light_cyan", (120, 210, 240)),
    31205: ("light_magenta", (240, 130, 200)),
    31206: ("dark_yellow", (190, 150, 0)),
    31207: ("grey", (128, 128, 128)),
    31208: ("photo_black", (60, 60, 60)),
    31209: ("matte_black", (10, 10, 10)),
    31210: ("red", (210, 30, 30)),
    31221: ("blue", (30, 60, 200)),
    31222: ("clear_coat", (225, 225, 235)),
    31223: ("light_grey", (180, 180, 180)),
}


def picture(colour):
    light = tuple(min(255, c + (255 - c) * 2 // 3) for c in colour)
    dark = tuple(c * 2 // 3 for c in colour)
    palette = [(255, 255, 255), colour, light, dark, (0, 0, 0)] + [(0, 0, 0)] * 251
    rows = []
    for y in range(HEIGHT):  # top to bottom; written bottom-up below
        row = []
        for x in range(WIDTH):
            index = 0
            if 6 <= x < 66 and 4 <= y < 92:
                index = 1
                if x in (6, 65) or y in (4, 91):
                    index = 3
                elif 14 <= x < 58 and 30 <= y < 74:
                    index = 2
                    cx, cy = 36, 56
                    if (x - cx) ** 2 + (y - cy) ** 2 * 2 < 80 or (abs(x - cx) < 2 + (y - 40) // 4 and 40 <= y < 52):
                        index = 1
            row.append(index)
        rows.append(bytes(row))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    bits = b"".join(reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(bits), 3780, 3780, 5, 0)
    offset = 14 + len(header) + len(table[: 5 * 4])
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return file_header + header + table[: 5 * 4] + bits


def main():
    folder = Path(__file__).resolve().parent
    for bitmap_id, (name, colour) in INKS.items():
        (folder / f"package_{bitmap_id}.bmp").write_bytes(picture(colour))


if __name__ == "__main__":
    main()
