#!/usr/bin/env python3
"""Expands the compact resource sources of the driver UI resource module into a resource script
and its pictures, and checks the counts the module promises its hosts.

    gen_uires.py --file-name uires64.dll --out DIR

Reads uires_strings.txt, uires_dialogs.txt and uires_preview.txt next to this script; writes
DIR/uires.rc and the bitmaps, icons and cursors it names into DIR/pictures. Every resource is
Japanese (language 1041) and the same in both builds except the version resource, which names
the build's file."""

import argparse
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
VERSION = (0, 5, 0, 53)

# What hosts rely on: the string table's size and shape, the kinds of string by ID range, the
# dialog templates, the sliders, and dialog 900's meters and their labels.
STRING_COUNT = 1376
STRING_RUNS = 118
STRING_KINDS = [(1, 658), (1100, 1245), (1350, 1454), (1470, 1495), (1500, 1527), (1530, 1616),
                (1650, 1805), (1890, 2277), (2300, 2319), (2400, 2736), (2880, 3040), (5000, 6818),
                (8017, 8025), (14996, 14999), (16152, 16153), (17000, 17202), (30100, 30131),
                (32071, 32116), (57607, 57607), (57643, 57643)]
DIALOGS = [900, 901, 902, 2960, 5010, 5060, 5180, 5400, 5420, 5430, 5500, 5540, 5700, 5750, 5780,
           5810, 5835, 5840, 5860, 5960, 6050, 6150, 6230, 6380, 6400, 6500, 6600, 6650, 6680, 6700,
           16150, 30010, 30020, 31108, 32022, 32023, 32024, 32025, 32028]
SLIDERS = 19
METERS = list(range(2132, 2141))
METER_LABELS = list(range(2141, 2150))


def fail(message):
    sys.exit("gen_uires: " + message)


def source_lines(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if line and not line.startswith("#"):
                yield number, line


def expand(template, index, ident):
    """{i}, {n} and [a|b|c] of one generated text."""
    def pick(m):
        words = m.group(1).split("|")
        return words[(index - 1) % len(words)]
    text = re.sub(r"\[([^\]]*)\]", pick, template)
    return text.replace("{i}", str(index)).replace("{n}", str(ident)).strip()


def rc_text(text):
    """A text as an rc string literal: quotes doubled, "\\n" kept as the escape it is."""
    return '"' + text.replace('"', '""') + '"'


# ---- strings -------------------------------------------------------------------------------

def read_strings():
    strings = {}
    for number, line in source_lines("uires_strings.txt"):
        m = re.match(r"(\d+)(?:-(\d+))?\s+(.*)$", line)
        if not m:
            fail(f"uires_strings.txt:{number}: not 'ID text' or 'FIRST-LAST text'")
        first = int(m.group(1))
        last = int(m.group(2) or first)
        for ident in range(first, last + 1):
            if ident in strings:
                fail(f"uires_strings.txt:{number}: string {ident} given twice")
            text = expand(m.group(3), ident - first + 1, ident)
            if not text:
                fail(f"uires_strings.txt:{number}: string {ident} is empty")
            strings[ident] = text
    return strings


def runs_of(ids):
    runs = []
    for ident in sorted(ids):
        if runs and runs[-1][1] == ident - 1:
            runs[-1][1] = ident
        else:
            runs.append([ident, ident])
    return runs


def check_strings(strings):
    runs = runs_of(strings)
    if len(strings) != STRING_COUNT or len(runs) != STRING_RUNS:
        fail(f"{len(strings)} strings in {len(runs)} runs; the module promises "
             f"{STRING_COUNT} in {STRING_RUNS}")
    for ident in strings:
        if not any(lo <= ident <= hi for lo, hi in STRING_KINDS):
            fail(f"string {ident} lies outside every kind of string")
    for lo, hi in STRING_KINDS:
        if lo not in strings or hi not in strings:
            fail(f"the strings {lo} .. {hi} must begin and end with a string")


def emit_strings(strings):
    out = ["STRINGTABLE", "BEGIN"]
    out += [f"  {ident}, {rc_text(strings[ident])}" for ident in sorted(strings)]
    out += ["END", ""]
    return out


# ---- dialogs -------------------------------------------------------------------------------

WS_CHILD, WS_VISIBLE, WS_TABSTOP, WS_GROUP = 0x40000000, 0x10000000, 0x00010000, 0x00020000
WS_BORDER, WS_VSCROLL, WS_POPUP = 0x00800000, 0x00200000, 0x80000000
WS_CAPTION, WS_SYSMENU = 0x00C00000, 0x00080000
DS_SETFONT, DS_MODALFRAME, DS_3DLOOK, DS_CONTROL = 0x40, 0x80, 0x4, 0x400
WS_EX_CLIENTEDGE = 0x200

DIALOG_STYLES = {
    "page": DS_SETFONT | DS_3DLOOK | DS_CONTROL | WS_CHILD | WS_CAPTION,
    "modal": DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    "child": DS_SETFONT | DS_3DLOOK | DS_CONTROL | WS_CHILD,
}

# Control kinds: window class, style bits beyond WS_CHILD | WS_VISIBLE, extended style.
CONTROLS = {
    "label": ("Static", WS_GROUP, 0),
    "group": ("Button", 0x7, 0),
    "button": ("Button", WS_TABSTOP, 0),
    "default": ("Button", 0x1 | WS_TABSTOP, 0),
    "check": ("Button", 0x3 | WS_TABSTOP, 0),
    "radio": ("Button", 0x9, 0),
    "combo": ("ComboBox", 0x3 | WS_VSCROLL | WS_TABSTOP, 0),
    "edit": ("Edit", 0x80 | WS_TABSTOP, WS_EX_CLIENTEDGE),
    "list": ("SysListView32", 0x1 | 0x4 | 0x8 | WS_TABSTOP, WS_EX_CLIENTEDGE),
    "tree": ("SysTreeView32", 0x1 | 0x2 | 0x4 | 0x20 | WS_TABSTOP, WS_EX_CLIENTEDGE),
    "slider": ("msctls_trackbar32", 0x1 | WS_TABSTOP, 0),
    "updown": ("msctls_updown32", 0x2 | 0x4 | 0x10 | 0x20, 0),
    "listbox": ("ListBox", 0x1 | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE),
    "meter": ("OVInkMeterLIB", 0, 0),
    "picture": ("Static", 0xE, 0),
    "icon": ("Static", 0x3, 0),
}
MULTILINE_EDIT = 0x4 | 0x40 | WS_VSCROLL  # an edit taller than one line


def read_dialogs():
    dialogs = []
    for number, line in source_lines("uires_dialogs.txt"):
        words = re.findall(r'"[^"]*"|\S+', line)
        if words[0] == "dialog":
            ident, kind, width, height, caption = words[1:6]
            if kind not in DIALOG_STYLES:
                fail(f"uires_dialogs.txt:{number}: unknown dialog kind {kind}")
            dialogs.append({"id": int(ident), "kind": kind, "size": (int(width), int(height)),
                            "caption": caption.strip('"'), "controls": []})
            continue
        if not dialogs or words[0] not in CONTROLS:
            fail(f"uires_dialogs.txt:{number}: unknown control kind {words[0]}")
        kind, ident = words[0], int(words[1])
        x, y, w, h = (int(v) for v in words[2:6])
        text = words[6].strip('"')
        count, dx, dy = 1, 0, 0
        if len(words) > 7:
            count, dx, dy = int(words[7].lstrip("*")), int(words[8]), int(words[9])
        for i in range(count):
            dialogs[-1]["controls"].append({
                "kind": kind, "id": ident if ident < 0 else ident + i,
                "rect": (x + i * dx, y + i * dy, w, h), "text": expand(text, i + 1, ident)})
    return dialogs


def check_dialogs(dialogs):
    numbers = [d["id"] for d in dialogs]
    if sorted(numbers) != sorted(DIALOGS) or len(set(numbers)) != len(numbers):
        fail(f"dialogs {sorted(numbers)} differ from the module's set")
    sliders = sum(c["kind"] == "slider" for d in dialogs for c in d["controls"])
    if sliders != SLIDERS:
        fail(f"{sliders} sliders; the templates promise {SLIDERS}")
    page = next(d for d in dialogs if d["id"] == 900)
    meters = [c["id"] for c in page["controls"] if c["kind"] == "meter"]
    labels = [c["id"] for c in page["controls"] if c["kind"] == "label" and c["id"] in METER_LABELS]
    if meters != METERS or labels != METER_LABELS:
        fail("dialog 900 must hold the meters 2132 .. 2140 and their labels 2141 .. 2149")
    for d in dialogs:
        ids = [c["id"] for c in d["controls"] if c["id"] > 2]
        if len(ids) != len(set(ids)):
            fail(f"dialog {d['id']} uses a control ID twice")


def emit_dialogs(dialogs, font_size, font_face):
    out = []
    for d in dialogs:
        width, height = d["size"]
        out.append(f"{d['id']} DIALOGEX 0, 0, {width}, {height}")
        out.append(f"STYLE 0x{DIALOG_STYLES[d['kind']]:08X}")
        if d["caption"]:
            out.append(f"CAPTION {rc_text(d['caption'])}")
        out.append(f"FONT {font_size}, {rc_text(font_face)}, 400, 0, 0x80")
        out.append("BEGIN")
        for c in d["controls"]:
            cls, style, exstyle = CONTROLS[c["kind"]]
            if c["kind"] == "edit" and c["rect"][3] > 20:
                style |= MULTILINE_EDIT
            text = c["text"]
            text = text[1:] if text.startswith("#") else rc_text(text)  # "#ID": a resource
            x, y, w, h = c["rect"]
            out.append(f'  CONTROL {text}, {c["id"]}, "{cls}", 0x{WS_CHILD | WS_VISIBLE | style:08X}, '
                       f"{x}, {y}, {w}, {h}, 0x{exstyle:X}")
        out += ["END", ""]
    return out


# ---- preview menus, toolbars, accelerators -----------------------------------------------------

VIRTUAL_KEYS = {"VK_INSERT": 0x2D, "VK_DELETE": 0x2E}


def read_preview():
    p = {"labels": {}, "optional": set(), "menus": {}, "toolbars": {}, "variants": [], "accelerators": {}}
    for number, line in source_lines("uires_preview.txt"):
        head, _, rest = line.partition(" ")
        if head == "label":
            ident, text = rest.split(" ", 1)
            p["labels"][int(ident)] = text
        elif head == "optional":
            p["optional"] = {int(v) for v in rest.split()}
        elif head == "menu":
            name, body = rest.split(":", 1)
            popups = []
            for part in body.split("|"):
                m = re.match(r'\s*"([^"]*)"\s*(.*)$', part)
                items = [0 if v == "-" else int(v) for v in m.group(2).split()]
                popups.append((m.group(1), items))
            p["menus"][name.strip()] = popups
        elif head == "toolbar":
            shape, body = rest.split(":", 1)
            name, width, height = shape.split()
            p["toolbars"][name] = (int(width), int(height), [int(v) for v in body.split()])
        elif head == "variant":
            numbers = [int(v) for v in rest.split()]
            p["variants"].append((numbers[0], set(numbers[1:])))
        elif head == "accelerator":
            name, key, command = rest.split()
            p["accelerators"].setdefault(int(name), []).append((VIRTUAL_KEYS[key], int(command)))
        else:
            fail(f"uires_preview.txt:{number}: unknown line {head}")
    return p


def variant_items(items, optional, chosen):
    """The items of one variant: optional commands it lacks left out, separators tidied."""
    kept = [i for i in items if i not in optional or i in chosen]
    tidy = []
    for i in kept:
        if i == 0 and (not tidy or tidy[-1] == 0):
            continue
        tidy.append(i)
    while tidy and tidy[-1] == 0:
        tidy.pop()
    return tidy


def preview_resources(p):
    """Menus and toolbars by number, each a list of items (menus: popups with items)."""
    menus, toolbars = {}, {}
    for number, chosen in p["variants"]:
        menus[number] = [(title, variant_items(items, p["optional"], chosen)) for title, items in p["menus"]["bar"]]
        width, height, items = p["toolbars"]["bar"]
        toolbars[number] = (width, height, variant_items(items, p["optional"], chosen))
    for name, popups in p["menus"].items():
        if name != "bar":
            menus[int(name)] = popups
    for name, bar in p["toolbars"].items():
        if name != "bar":
            toolbars[int(name)] = bar
    return menus, toolbars


def check_preview(p, menus, toolbars, strings):
    commands = {i for popups in menus.values() for _, items in popups for i in items if i}
    commands |= {i for _, _, items in toolbars.values() for i in items if i}
    for command in sorted(commands):
        if command not in p["labels"]:
            fail(f"command {command} has no menu text")
        if "\\n" not in strings.get(command, ""):
            fail(f"command {command} needs a status text and a tool tip in the string table")


def emit_menus(menus, labels):
    out = []
    for number in sorted(menus):
        out += [f"{number} MENUEX", "BEGIN"]
        for title, items in menus[number]:
            out += [f"  POPUP {rc_text(title)}", "  BEGIN"]
            for item in items:
                if item == 0:
                    out.append('    MENUITEM "", 0, 0x800')  # MFT_SEPARATOR
                else:
                    out.append(f"    MENUITEM {rc_text(labels[item])}, {item}")
            out.append("  END")
        out += ["END", ""]
    return out


def emit_toolbars(toolbars):
    # Type 241 as hosts read it: 16-bit version 1, button width and height, count, the items.
    out = []
    for number in sorted(toolbars):
        width, height, items = toolbars[number]
        words = [1, width, height, len(items)] + items
        out += [f"{number} 241", "BEGIN", "  " + ", ".join(str(w) for w in words), "END", ""]
    return out


def emit_accelerators(accelerators):
    out = []
    for number, keys in sorted(accelerators.items()):
        out += [f"{number} ACCELERATORS", "BEGIN"]
        out += [f"  {key}, {command}, VIRTKEY" for key, command in keys]
        out += ["END", ""]
    return out


# ---- pictures ------------------------------------------------------------------------------

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)


class Canvas:
    """A picture of palette indices, drawn with a few plain shapes."""

    def __init__(self, width, height, fill=WHITE):
        self.width, self.height = width, height
        self.px = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def frame(self, x, y, w, h, colour):
        self.rect(x, y, w, 1, colour)
        self.rect(x, y + h - 1, w, 1, colour)
        self.rect(x, y, 1, h, colour)
        self.rect(x + w - 1, y, 1, h, colour)

    def disc(self, cx, cy, r, colour):
        for yy in range(self.height):
            for xx in range(self.width):
                if (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2 <= r * r:
                    self.put(xx, yy, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for s in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * s / steps), round(y0 + (y1 - y0) * s / steps), colour)

    def blit(self, other, x, y):
        for yy in range(other.height):
            for xx in range(other.width):
                self.put(x + xx, y + yy, other.px[yy][xx])


def dib(canvas, bits, palette, height_factor=1, mask=None):
    """A device-independent bitmap: header, colour table, rows from the bottom (and an AND mask)."""
    def rows(values_of_row, depth):
        data = b""
        for y in reversed(range(canvas.height)):
            row = values_of_row(y)
            packed = 0
            nbits = 0
            out = bytearray()
            for v in row:
                packed = (packed << depth) | v
                nbits += depth
                if nbits == 8:
                    out.append(packed)
                    packed, nbits = 0, 0
            if nbits:
                out.append(packed << (8 - nbits))
            out += b"\0" * (-len(out) % 4)
            data += bytes(out)
        return data
    pixels = rows(lambda y: canvas.px[y], bits)
    and_mask = rows(lambda y: mask[y], 1) if mask is not None else b""
    header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height * height_factor, 1, bits, 0,
                         len(pixels) + len(and_mask), 0, 0, len(palette), len(palette))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + table + pixels + and_mask


def write_bmp(path, canvas):
    body = dib(canvas, 4, PALETTE)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, 14 + 40 + 4 * len(PALETTE)) + body)


def write_icon(path, canvas, transparent=WHITE):
    mask = [[1 if v == transparent else 0 for v in row] for row in canvas.px]
    image = dib(canvas, 4, PALETTE, 2, mask)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", canvas.width, canvas.height, 16, 0, 1, 4, len(image), 22))
        f.write(image)


def write_cursor(path, canvas, hotspot):
    # Monochrome: black and white where drawn, transparent (AND 1, XOR 0) elsewhere.
    mono = Canvas(canvas.width, canvas.height, 0)
    mask = []
    for y, row in enumerate(canvas.px):
        mask.append([1 if v == FUCHSIA else 0 for v in row])
        for x, v in enumerate(row):
            mono.px[y][x] = 1 if v == WHITE else 0
    image = dib(mono, 1, [(0, 0, 0), (255, 255, 255)], 2, mask)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 2, 1))
        f.write(struct.pack("<BBBBHHII", canvas.width, canvas.height, 0, 0, hotspot[0], hotspot[1], len(image), 22))
        f.write(image)


def printer(canvas, x, y, w, h, accent):
    canvas.rect(x + w // 5, y, w * 3 // 5, h // 3, WHITE)
    canvas.frame(x + w // 5, y, w * 3 // 5, h // 3, BLACK)
    canvas.rect(x, y + h // 3, w, h // 2, SILVER)
    canvas.frame(x, y + h // 3, w, h // 2, BLACK)
    canvas.rect(x + w * 3 // 4, y + h // 3 + 3, max(2, w // 8), max(2, h // 10), accent)
    canvas.rect(x + w // 5, y + h * 5 // 6 - 1, w * 3 // 5, h // 6, WHITE)
    canvas.frame(x + w // 5, y + h * 5 // 6 - 1, w * 3 // 5, h // 6, BLACK)


def page(canvas, x, y, w, h, colour=WHITE):
    canvas.rect(x, y, w, h, colour)
    canvas.frame(x, y, w, h, BLACK)


def dialog_pictures():
    pics = {}
    c = Canvas(64, 48, SILVER)
    page(c, 8, 4, 48, 40)
    c.rect(14, 10, 36, 20, BLUE)
    pics[16151] = c
    c = Canvas(48, 48, SILVER)
    for k in range(3):
        page(c, 20 - 4 * k, 2 + 4 * k, 22, 16)
    printer(c, 4, 20, 40, 26, LIME)
    pics[30005] = c
    c = Canvas(96, 120, SILVER)
    page(c, 8, 4, 80, 112)
    for x in range(14, 82, 4):
        c.put(x, 10, GREY)
        c.put(x, 109, GREY)
    for y in range(10, 110, 4):
        c.put(14, y, GREY)
        c.put(81, y, GREY)
    pics[32016] = c
    c = Canvas(80, 72, SILVER)
    colours = [BLUE, GREEN, RED, OLIVE]
    for k in range(4):
        page(c, 6 + (k % 2) * 36, 4 + (k // 2) * 34, 32, 30)
        c.rect(14 + (k % 2) * 36, 12 + (k // 2) * 34, 16, 14, colours[k])
    pics[32017] = c
    c = Canvas(120, 120, SILVER)
    for k in range(9):
        page(c, 6 + (k % 3) * 36, 6 + (k // 3) * 36, 36, 36, AQUA if (k % 2) else WHITE)
    pics[32019] = c
    c = Canvas(48, 48, SILVER)
    printer(c, 2, 4, 44, 40, LIME)
    pics[32026] = c
    c = Canvas(160, 90, SILVER)
    page(c, 4, 4, 152, 82)
    c.disc(80, 45, 32, AQUA)
    c.disc(80, 45, 28, WHITE)
    c.rect(66, 36, 28, 4, BLACK)
    c.rect(66, 46, 20, 4, BLACK)
    pics[32027] = c
    c = Canvas(120, 60, WHITE)
    c.frame(4, 4, 112, 52, RED)
    c.frame(5, 5, 110, 50, RED)
    for k in range(3):
        c.rect(14, 16 + k * 12, 92 - k * 20, 4, RED)
    pics[32030] = c
    return pics


def button_glyph(command, width, height):
    c = Canvas(width, height, SILVER)
    cx, cy = width // 2, height // 2
    if command in (57607,):
        printer(c, cx - 8, 1, 16, height - 2, LIME)
    elif command in (32074, 32076, 32077):
        c.disc(cx - 1, cy - 1, 5, BLACK)
        c.disc(cx - 1, cy - 1, 4, WHITE)
        c.line(cx + 2, cy + 2, cx + 6, cy + 6, BLACK)
        c.rect(cx - 3, cy - 1, 5, 1, BLACK)
        c.rect(cx - 1, cy - 3, 1, 5, BLACK)
    elif command in (32075, 32073, 32079):
        c.disc(cx - 1, cy - 1, 5, BLACK)
        c.disc(cx - 1, cy - 1, 4, WHITE)
        c.line(cx + 2, cy + 2, cx + 6, cy + 6, BLACK)
        c.rect(cx - 3, cy - 1, 5, 1, BLACK)
    elif command in (32080, 32081):
        sign = 1 if command == 32080 else -1
        for k in range(6):
            c.rect(cx - sign * 3 + sign * k, cy - 5 + k, 1, 11 - 2 * k, NAVY)
    elif command in (32083, 32084):
        page(c, cx - 5, 2, 10, height - 4)
        colour = RED if command == 32083 else GREEN
        c.line(cx - 3, cy, cx - 1, cy + 3, colour)
        c.line(cx - 1, cy + 3, cx + 4, cy - 3, colour)
    elif command in (32085, 57643):
        c.frame(cx - 7, cy - 5, 14, 10, RED)
        c.rect(cx - 4, cy - 1, 8, 2, RED if command == 32085 else GREY)
    elif command == 32116:
        for k, colour in enumerate((AQUA, FUCHSIA, YELLOW)):
            c.disc(cx - 3 + 3 * k, cy - 1 + (k % 2) * 2, 3.5, colour)
    elif command == 32087:
        c.disc(cx, cy, 6, BLUE)
        c.rect(cx - 1, cy - 3, 2, 4, WHITE)
        c.rect(cx - 1, cy + 2, 2, 2, WHITE)
    elif command == 32086:
        c.line(cx - 4, cy - 4, cx + 4, cy + 4, RED)
        c.line(cx - 4, cy + 4, cx + 4, cy - 4, RED)
    else:
        page(c, cx - 5, 2, 10, height - 4, AQUA)
    c.frame(0, 0, width, height, GREY)
    return c


def toolbar_strip(width, height, items):
    buttons = [i for i in items if i]
    strip = Canvas(width * len(buttons), height, SILVER)
    for k, command in enumerate(buttons):
        strip.blit(button_glyph(command, width, height), k * width, 0)
    return strip


def icon_picture(accent, badge):
    """A printer with its state light, and a round badge in the corner when one is given."""
    c = Canvas(32, 32, WHITE)
    printer(c, 2, 4, 28, 24, accent)
    if badge is not None:
        c.disc(24, 24, 7.5, BLACK)
        c.disc(24, 24, 6.5, badge)
        c.rect(23, 20, 2, 5, WHITE if badge != YELLOW else BLACK)
        c.rect(23, 26, 2, 2, WHITE if badge != YELLOW else BLACK)
    return c


ICONS = {920: (BLUE, BLUE), 921: (YELLOW, YELLOW), 922: (GREEN, None), 30000: (LIME, None),
         30001: (YELLOW, YELLOW), 30002: (RED, RED), 30003: (GREY, None), 30004: (BLUE, BLUE)}


def cursor_pictures():
    magnifier = Canvas(32, 32, FUCHSIA)
    magnifier.disc(12, 12, 10, BLACK)
    magnifier.disc(12, 12, 8, WHITE)
    magnifier.disc(12, 12, 7, FUCHSIA)
    for k in range(9):
        magnifier.rect(19 + k, 19 + k, 3, 3, BLACK)
    move = Canvas(32, 32, FUCHSIA)
    move.rect(14, 2, 4, 28, BLACK)
    move.rect(2, 14, 28, 4, BLACK)
    move.rect(15, 3, 2, 26, WHITE)
    move.rect(3, 15, 26, 2, WHITE)
    for k in range(5):
        for x0, y0, horizontal in ((16, 1 + k, True), (16, 30 - k, True), (1 + k, 16, False), (30 - k, 16, False)):
            if horizontal:
                move.rect(x0 - k - 1, y0, 2 * k + 2, 1, BLACK)
            else:
                move.rect(x0, y0 - k - 1, 1, 2 * k + 2, BLACK)
    return {32014: (magnifier, (12, 12)), 32029: (move, (16, 16))}


def emit_pictures(out_dir, toolbars):
    pictures = os.path.join(out_dir, "pictures")
    os.makedirs(pictures, exist_ok=True)
    out = []

    def resource(number, kind, canvas, writer, ext, *extra):
        path = os.path.join(pictures, f"{number}.{ext}")
        writer(path, canvas, *extra)
        out.append(f'{number} {kind} "{path}"')

    # The ink meter's marks 15000 .. 15015 are the meter's own bitmaps.
    out.append('#include "controls/res/ink_marks.rc"')
    for number, canvas in sorted(dialog_pictures().items()):
        resource(number, "BITMAP", canvas, write_bmp, "bmp")
    for number, (width, height, items) in sorted(toolbars.items()):
        resource(number, "BITMAP", toolbar_strip(width, height, items), write_bmp, "bmp")
    for number, (accent, mark) in sorted(ICONS.items()):
        resource(number, "ICON", icon_picture(accent, mark), write_icon, "ico")
    for number, (canvas, hotspot) in sorted(cursor_pictures().items()):
        resource(number, "CURSOR", canvas, write_cursor, "cur", hotspot)
    out.append("")
    return out


# ---- version -------------------------------------------------------------------------------

def emit_version(file_name):
    numbers = ", ".join(str(v) for v in VERSION)
    dotted = ".".join(str(v) for v in VERSION)
    stem = os.path.splitext(file_name)[0]
    values = [("CompanyName", "ORVIK"), ("FileDescription", "プリンタードライバー画面のリソース"),
              ("FileVersion", dotted), ("InternalName", stem), ("LegalCopyright", "ORVIK"),
              ("OriginalFilename", file_name), ("ProductName", "ZEVA プリンタードライバー"),
              ("ProductVersion", dotted)]
    out = ["1 VERSIONINFO", f" FILEVERSION {numbers}", f" PRODUCTVERSION {numbers}",
           " FILEFLAGSMASK 0x3F", " FILEFLAGS 0x0", " FILEOS 0x40004", " FILETYPE 0x2", " FILESUBTYPE 0x0",
           "BEGIN", '  BLOCK "StringFileInfo"', "  BEGIN", '    BLOCK "041104B0"', "    BEGIN"]
    out += [f'      VALUE "{name}", {rc_text(value)}' for name, value in values]
    out += ["    END", "  END", '  BLOCK "VarFileInfo"', "  BEGIN", '    VALUE "Translation", 0x411, 1200',
            "  END", "END", ""]
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--file-name", required=True, help="the build's file name, for the version resource")
    parser.add_argument("--out", required=True, help="folder for uires.rc and its pictures")
    args = parser.parse_args()

    strings = read_strings()
    check_strings(strings)
    dialogs = read_dialogs()
    check_dialogs(dialogs)
    preview = read_preview()
    menus, toolbars = preview_resources(preview)
    check_preview(preview, menus, toolbars, strings)

    os.makedirs(args.out, exist_ok=True)
    rc = ["// Generated by gen_uires.py from the uires_*.txt sources; do not edit.",
          "#pragma code_page(65001)", "LANGUAGE 0x11, 0x01", ""]
    rc += emit_strings(strings)
    rc += emit_dialogs(dialogs, strings[16152], strings[16153])
    rc += emit_menus(menus, preview["labels"])
    rc += emit_toolbars(toolbars)
    rc += emit_accelerators(preview["accelerators"])
    rc += emit_pictures(args.out, toolbars)
    rc += emit_version(args.file_name)
    path = os.path.join(args.out, "uires.rc")
    with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(rc))
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
