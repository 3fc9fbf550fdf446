#!/usr/bin/env python3
"""Writes the tray agent's pictures of the sample package: the three notification-area icons
(one solid colour each with a dark one-pixel edge, so that a screenshot tells them apart, each
drawn at 16, 20, 24 and 32 pixels for 100 to 200 % scaling: a stretched picture shows a thicker
edge) and the 16 x 16 pictures of the tray menu's extension items. Run it again after changing a
picture."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 16
EDGE = (0x20, 0x20, 0x20)
WHITE = (0xFF, 0xFF, 0xFF)


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


ICON_SIZES = (16, 20, 24, 32)


def dib_rows(pixels):
    """Bottom-up rows of 24-bit BGR pixels, each row padded to 4 bytes."""
    out = b""
    for y in reversed(range(len(pixels))):
        row = b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in pixels[y])
        out += row + b"\0" * ((4 - len(row) % 4) % 4)
    return out


def icon_image(size, colour):
    pixels = [[EDGE if x in (0, size - 1) or y in (0, size - 1) else colour for x in range(size)]
              for y in range(size)]
    xor = dib_rows(pixels)
    mask = b"\0" * (((size + 31) // 32) * 4 * size)  # 1-bit AND mask, rows padded to 32 bits: all opaque
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def write_icon(path, colour):
    images = [icon_image(size, colour) for size in ICON_SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    for size, image in zip(ICON_SIZES, images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(image), offset)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(directory + b"".join(images))


def write_bitmap(path, shapes):
    pixels = [[WHITE] * SIZE for _ in range(SIZE)]
    for colour, inside in shapes:
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(x, y):
                    pixels[y][x] = colour
    bits = dib_rows(pixels)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(file_header + info + bits)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def main():
    icons = os.path.join(HERE, "icons")
    os.makedirs(icons, exist_ok=True)
    for index, colour in enumerate(("#1FA043", "#2563EB", "#DC2626")):  # green, blue, red
        write_icon(os.path.join(icons, "tray%d.ico" % index), rgb(colour))
    bitmaps = os.path.join(HERE, "bitmaps")
    blue, amber, cyan, green, purple, pink = map(rgb, ("#1F6FEB", "#E3B341", "#0EA5E9", "#16A34A",
                                                       "#9333EA", "#F472B6"))
    write_bitmap(os.path.join(bitmaps, "menu_nozzle.bmp"),  # nozzle check: four lines of a pattern
                 [(blue, rect(2, 3, 3, 12)), (blue, rect(6, 3, 7, 12)), (blue, rect(10, 3, 11, 12)),
                  (amber, rect(13, 3, 14, 12))])
    write_bitmap(os.path.join(bitmaps, "menu_clean.bmp"),  # head cleaning: a drop
                 [(cyan, lambda x, y: (y >= 2 and abs(x - 7.5) <= (y - 2) * 0.5 and y <= 9)
                   or (x - 7.5) ** 2 + (y - 10) ** 2 <= 16)])
    write_bitmap(os.path.join(bitmaps, "menu_update.bmp"),  # driver update: an arrow up
                 [(green, lambda x, y: (2 <= y <= 7 and abs(x - 7.5) <= y - 1) or rect(6, 8, 9, 14)(x, y))])
    write_bitmap(os.path.join(bitmaps, "menu_order.bmp"),  # ink ordering: an ink bottle
                 [(purple, rect(4, 6, 11, 14)), (pink, rect(6, 2, 9, 5))])


if __name__ == "__main__":
    main()
