#!/usr/bin/env python3
"""Writes the status window's icon of the sample package (icon 621): a printer in 16 x 16 and
32 x 32, grey body, white paper, green ready light. Run it again after changing the picture."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
BODY = (0x4B, 0x55, 0x63)
PAPER = (0xFF, 0xFF, 0xFF)
LIGHT = (0x16, 0xA3, 0x4A)
CLEAR = None


def picture(size):
    s = size / 16.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            fx, fy = x / s, y / s
            if 4 <= fx < 12 and 1 <= fy < 6:
                row.append(PAPER)
            elif 1 <= fx < 15 and 6 <= fy < 12:
                row.append(LIGHT if 12 <= fx < 14 and 7 <= fy < 8.5 else BODY)
            elif 4 <= fx < 12 and 12 <= fy < 15:
                row.append(PAPER)
            else:
                row.append(CLEAR)
        rows.append(row)
    return rows


def image(size):
    pixels = picture(size)
    xor = b""
    mask = b""
    for y in reversed(range(size)):
        row = b"".join(struct.pack("BBBB", *(c[2], c[1], c[0], 255) if c else (0, 0, 0, 0)) for c in pixels[y])
        xor += row
        bits = 0
        out = b""
        for x in range(size):
            bits = (bits << 1) | (1 if pixels[y][x] is None else 0)
            if x % 8 == 7:
                out += bytes([bits])
                bits = 0
        mask += out + b"\0" * ((4 - len(out) % 4) % 4)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def main():
    images = [image(16), image(32)]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in zip((16, 32), images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(os.path.join(HERE, "icons", "window_621.ico"), "wb") as f:
        f.write(directory + b"".join(images))


if __name__ == "__main__":
    main()
