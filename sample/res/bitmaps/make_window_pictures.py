#!/usr/bin/env python3
"""Draws the pictures of the status window's views for the sample bitmap module: status pictures,
job pictures, state animation frames, the paused mark, maintenance box and media pictures, and
the info icon. Writes 8-bit BMP files (16-colour palette) and one ICO file next to this script.
Run by hand after changing a picture; the build uses the committed files."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Palette (red, green, blue). Index 0 is the background white.
PALETTE = [
    (255, 255, 255), (0, 0, 0), (64, 64, 64), (128, 128, 128), (192, 192, 192), (224, 224, 224),
    (0, 150, 60), (170, 230, 190), (235, 160, 0), (255, 225, 150), (210, 30, 30), (250, 190, 190),
    (30, 90, 200), (170, 200, 250), (245, 245, 235), (255, 0, 255),
]
W, K, DG, G, LG, XG, GN, LGN, AM, LAM, RD, LRD, BL, LBL, PA, MAG = range(16)


class Img:
    def __init__(self, w, h, bg=W):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill, line=None):
        for y in range(y0, y1):
            for x in range(x0, x1):
                edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
                self.set(x, y, line if (edge and line is not None) else fill)

    def disc(self, cx, cy, r, fill, line=None):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r:
                    self.set(x, y, line if (line is not None and d > (r - 1.5) ** 2) else fill)

    def line(self, x0, y0, x1, y1, c, t=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i / n
            y = y0 + (y1 - y0) * i / n
            for dx in range(t):
                for dy in range(t):
                    self.set(int(round(x)) + dx - t // 2, int(round(y)) + dy - t // 2, c)


def badge(img, cx, cy, r, kind):
    """A round sign: ok (check), warn (!), error (x), info (i), ink (drop)."""
    colours = {"ok": (GN, W), "warn": (AM, K), "error": (RD, W), "info": (BL, W), "ink": (AM, K)}
    fill, mark = colours[kind]
    img.disc(cx, cy, r, fill, DG)
    t = max(2, r // 4)
    if kind == "ok":
        img.line(cx - r // 2, cy, cx - r // 8, cy + r // 2 - 1, mark, t)
        img.line(cx - r // 8, cy + r // 2 - 1, cx + r // 2, cy - r // 2, mark, t)
    elif kind in ("warn", "ink"):
        img.rect(cx - t // 2, cy - r // 2 - 1, cx - t // 2 + t, cy + r // 6, mark)
        img.rect(cx - t // 2, cy + r // 3, cx - t // 2 + t, cy + r // 3 + t, mark)
    elif kind == "error":
        img.line(cx - r // 2, cy - r // 2, cx + r // 2, cy + r // 2, mark, t)
        img.line(cx - r // 2, cy + r // 2, cx + r // 2, cy - r // 2, mark, t)
    elif kind == "info":
        img.rect(cx - t // 2, cy - r // 2, cx - t // 2 + t, cy - r // 2 + t, mark)
        img.rect(cx - t // 2, cy - r // 8, cx - t // 2 + t, cy + r // 2 + 1, mark)


def printer(img, x, y, w, h, paper_out=0, cover_open=False, tray_empty=False, jam=False):
    """A desk printer: paper in the rear tray, body, output slot, panel light."""
    if not tray_empty:
        img.rect(x + w // 4, y, x + 3 * w // 4, y + h // 3, PA, G)
    body_top = y + h // 4
    if cover_open:
        img.rect(x + 4, body_top - h // 6, x + w - 4, body_top, XG, DG)
    img.rect(x, body_top, x + w, y + h - h // 8, LG, DG)
    img.rect(x + 2, body_top + 2, x + w - 2, body_top + (h // 5), XG)
    slot_y = body_top + h // 3
    img.rect(x + w // 6, slot_y, x + w - w // 6, slot_y + 3, DG)
    if paper_out:
        img.rect(x + w // 4, slot_y + 2, x + 3 * w // 4, slot_y + 2 + paper_out, PA, G)
    if jam:
        for i in range(5):
            img.line(x + w // 3 + i * 4, slot_y - 6 + (i % 2) * 5, x + w // 3 + i * 4 + 4, slot_y - 6 + ((i + 1) % 2) * 5, G, 2)
    img.rect(x + w - w // 5, body_top + 5, x + w - w // 5 + 5, body_top + 9, GN)
    img.rect(x + 3, y + h - h // 8, x + 10, y + h, DG)
    img.rect(x + w - 10, y + h - h // 8, x + w - 3, y + h, DG)


def status_picture(kind, **kw):
    img = Img(111, 88)
    printer(img, 6, 14, 84, 66, **kw)
    if kind:
        badge(img, 88, 22, 17, kind)
    return img


def ink_picture(kind):
    img = Img(111, 88)
    printer(img, 6, 24, 70, 56)
    # An ink cartridge with a low level.
    img.rect(74, 10, 100, 70, W, DG)
    img.rect(76, 56, 98, 68, AM)
    badge(img, 88, 24, 12, kind)
    return img


def job_picture(step):
    img = Img(111, 88)
    printer(img, 12, 10, 86, 62, paper_out=4 + step * 7)
    return img


def state_frames(lit_colour, dim_colour, count):
    """A strip of five lamps; in frame n lamp n (mod 5) is lit."""
    frames = []
    for n in range(count):
        img = Img(120, 42)
        img.rect(2, 8, 118, 34, XG, G)
        for i in range(5):
            on = (i % count) == n if count > 1 else True
            img.disc(16 + i * 22, 21, 8, lit_colour if on else dim_colour, DG)
        frames.append(img)
    return frames


def paused():
    img = Img(32, 32)
    img.disc(15, 15, 14, LBL, BL)
    img.rect(10, 8, 14, 23, BL)
    img.rect(18, 8, 22, 23, BL)
    return img


def maintenance(kind):
    img = Img(73, 42)
    img.rect(6, 8, 46, 38, LG, DG)
    img.rect(8, 24, 44, 36, G)
    img.rect(10, 4, 42, 8, DG)
    if kind:
        badge(img, 58, 20, 12, kind)
    return img


def media(kind):
    img = Img(32, 32)
    if kind == "roll":
        img.rect(4, 10, 28, 24, PA, G)
        img.disc(8, 17, 7, XG, DG)
        img.disc(8, 17, 2, DG)
    elif kind == "sheet":
        img.rect(8, 3, 26, 29, PA, G)
        img.rect(6, 5, 24, 31, PA, G)
        for y in range(10, 26, 4):
            img.line(9, y, 21, y, LG)
    else:
        img.rect(6, 6, 26, 26, W, G)
        img.line(6, 26, 26, 6, RD, 2)
    return img


def write_bmp(name, img):
    row = (img.w + 3) & ~3
    bits = bytearray()
    for y in range(img.h - 1, -1, -1):
        line = bytes(img.px[y]) + bytes(row - img.w)
        bits += line
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, img.w, img.h, 1, 8, 0, len(bits), 2835, 2835, len(PALETTE), len(PALETTE))
    off = 14 + len(header) + len(pal)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", off + len(bits), 0, 0, off) + header + pal + bits)


def write_ico(name, images):
    """An icon file of 32-bit images (white counts as transparent)."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for img in images:
        xor = bytearray()
        for y in range(img.h - 1, -1, -1):
            for x in range(img.w):
                c = img.px[y][x]
                r, g, b = PALETTE[c]
                xor += struct.pack("<BBBB", b, g, r, 0 if c == W else 255)
        mask_row = ((img.w + 31) // 32) * 4
        andm = bytearray()
        for y in range(img.h - 1, -1, -1):
            bitsrow = bytearray(mask_row)
            for x in range(img.w):
                if img.px[y][x] == W:
                    bitsrow[x // 8] |= 0x80 >> (x % 8)
            andm += bitsrow
        hdr = struct.pack("<IiiHHIIiiII", 40, img.w, img.h * 2, 1, 32, 0, len(xor) + len(andm), 0, 0, 0, 0)
        blob = hdr + xor + andm
        entries.append(struct.pack("<BBBBHHII", img.w, img.h, 0, 0, 1, 32, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs))


def info_icon(size):
    img = Img(size, size)
    badge(img, size // 2, size // 2, size // 2 - 1, "info")
    return img


def main():
    # Status pictures by the picture values of the dialog type table.
    write_bmp("status_750.bmp", status_picture("error", tray_empty=False))
    write_bmp("status_751.bmp", status_picture("warn", tray_empty=True))
    write_bmp("status_752.bmp", status_picture("error", jam=True))
    write_bmp("status_758.bmp", status_picture("warn"))
    write_bmp("status_759.bmp", status_picture("ok"))
    write_bmp("status_760.bmp", status_picture("warn", tray_empty=True))
    write_bmp("status_761.bmp", ink_picture("ink"))
    write_bmp("status_762.bmp", status_picture("warn", cover_open=True))
    # Second frames: the same printer without its sign, so that the sign blinks.
    write_bmp("status_770.bmp", status_picture(None, tray_empty=True))
    write_bmp("status_772.bmp", status_picture(None))
    write_bmp("status_810.bmp", status_picture(None, cover_open=True))
    write_bmp("status_826.bmp", status_picture(None))
    for i in range(3):
        write_bmp("job_%d.bmp" % (589 + i), job_picture(i))
    for i, img in enumerate(state_frames(GN, LGN, 3)):
        write_bmp("state_%d.bmp" % (595 + i), img)
    for i, img in enumerate(state_frames(AM, LAM, 2)):
        write_bmp("state_%d.bmp" % (598 + i), img)
    for i, img in enumerate(state_frames(RD, LRD, 2)):
        write_bmp("state_%d.bmp" % (600 + i), img)
    write_bmp("paused_640.bmp", paused())
    write_bmp("maint_15111.bmp", maintenance(None))
    write_bmp("maint_15112.bmp", maintenance("warn"))
    write_bmp("maint_15113.bmp", maintenance("error"))
    write_bmp("media_1909.bmp", media("none"))
    write_bmp("media_1910.bmp", media("roll"))
    write_bmp("media_1911.bmp", media("sheet"))
    write_ico("info_631.ico", [info_icon(32), info_icon(16)])


if __name__ == "__main__":
    main()
