#!/usr/bin/env python3
"""Writes the preferences' icons 611 (notices, amber) and 612 (sound, grey) and tray icon pictures 502 and 503 of the sample package: the printer of
picture 501 (bitmaps/printer_ready.bmp) with its light in the colour of tray icon 1 (blue) and 2
(red) instead of icon 0's green. Run it again after changing printer_ready.bmp."""
import os
import struct

from make_tray_pictures import rgb, write_icon

HERE = os.path.dirname(os.path.abspath(__file__))
LIGHT = 7  # palette index of the light in printer_ready.bmp


def main():
    bitmaps = os.path.join(HERE, "bitmaps")
    source = open(os.path.join(bitmaps, "printer_ready.bmp"), "rb").read()
    header = struct.unpack("<I", source[14:18])[0]
    at = 14 + header + 4 * LIGHT
    for name, (r, g, b) in (("printer_icon1.bmp", (0x25, 0x63, 0xEB)), ("printer_icon2.bmp", (0xDC, 0x26, 0x26))):
        data = source[:at] + bytes((b, g, r, 0)) + source[at + 4:]
        with open(os.path.join(bitmaps, name), "wb") as f:
            f.write(data)
    icons = os.path.join(HERE, "icons")
    write_icon(os.path.join(icons, "notify_611.ico"), rgb("#E3B341"))
    write_icon(os.path.join(icons, "sound_612.ico"), rgb("#6B7280"))


if __name__ == "__main__":
    main()
