#!/usr/bin/env python3
"""Writes the category icons data/Icons/*.png that the shipped templates name.

Usage:
    tools/make_icons.py [--output DIR]
    tools/make_icons.py --check DIR     fail when DIR does not hold exactly the icons this script makes

Each icon is a 32 x 32 RGBA picture of a filled disc in the category's colour
with a darker rim and a soft highlight, anti-aliased by 4 x 4 supersampling,
on a transparent background. The output is the same on every run. Standard
library only (zlib and struct write the PNG).
"""

import argparse
import os
import struct
import sys
import zlib

SIZE = 32
SUPERSAMPLE = 4
RADIUS = 14.5          # of the disc, in pixels
RIM = 2.0              # width of the darker rim
HIGHLIGHT = (11.0, 10.0, 7.0)   # centre x, centre y, radius of the highlight

# File name (without .png) and colour (red, green, blue). The names are the
# ones the templates and example planners refer to.
ICONS = [
    ("Appointment", (52, 120, 220)),
    ("Bill", (40, 160, 80)),
    ("Birthday", (235, 90, 160)),
    ("Deadline", (215, 40, 40)),
    ("Event", (120, 80, 200)),
    ("Exam", (200, 60, 30)),
    ("Family", (245, 150, 40)),
    ("Holiday", (250, 205, 40)),
    ("Leave", (60, 185, 175)),
    ("Meeting", (70, 90, 170)),
    ("Project", (30, 110, 150)),
    ("PublicHoliday", (190, 30, 60)),
    ("School", (120, 170, 40)),
    ("Sick", (150, 150, 150)),
    ("Sport", (20, 150, 210)),
    ("Star", (240, 180, 0)),
    ("Term", (90, 140, 60)),
    ("Training", (160, 110, 60)),
    ("Travel", (0, 170, 130)),
]


def coverage(cx, cy, radius, x, y):
    """Share of pixel (x, y) inside the circle, by supersampling."""
    inside = 0
    for sy in range(SUPERSAMPLE):
        for sx in range(SUPERSAMPLE):
            px = x + (sx + 0.5) / SUPERSAMPLE
            py = y + (sy + 0.5) / SUPERSAMPLE
            if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                inside += 1
    return inside / (SUPERSAMPLE * SUPERSAMPLE)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def render(colour):
    """Rows of RGBA bytes."""
    centre = SIZE / 2.0
    rim_colour = tuple(c * 3 // 5 for c in colour)
    light = mix(colour, (255, 255, 255), 0.55)
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            outer = coverage(centre, centre, RADIUS, x, y)
            inner = coverage(centre, centre, RADIUS - RIM, x, y)
            glow = coverage(HIGHLIGHT[0], HIGHLIGHT[1], HIGHLIGHT[2], x, y) * inner
            rgb = mix(rim_colour, colour, inner)
            rgb = mix(rgb, light, glow * 0.6)
            row += bytes(rgb) + bytes([round(255 * outer)])
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\x00" + r for r in rows)                     # filter 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def make_all():
    return {name + ".png": png(render(colour)) for name, colour in ICONS}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--output", default=os.path.join(here, "..", "data", "Icons"))
    parser.add_argument("--check", metavar="DIR")
    args = parser.parse_args()

    icons = make_all()
    if args.check:
        present = sorted(f for f in os.listdir(args.check) if f.lower().endswith(".png"))
        if present != sorted(icons):
            print("icons differ: expected %s, found %s" % (sorted(icons), present), file=sys.stderr)
            return 1
        for name, data in icons.items():
            with open(os.path.join(args.check, name), "rb") as f:
                if f.read() != data:
                    print("%s is not what this script makes" % name, file=sys.stderr)
                    return 1
        return 0

    os.makedirs(args.output, exist_ok=True)
    for name, data in icons.items():
        with open(os.path.join(args.output, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
