#!/usr/bin/env python3
"""Draws the page's icon (the home screen's and the tab's): a night street of houses with lit
windows and the hero's orange grappling line up to a roof edge, in the menu's colours. Written as
a PNG with the standard library alone.

Usage: make_icon.py SIZE OUT.png
"""
import math
import struct
import sys
import zlib

NIGHT = (0x0D, 0x14, 0x24)
HOUSE = (0x22, 0x30, 0x52)
HOUSE_FAR = (0x17, 0x22, 0x3C)
WINDOW = (0xFF, 0xD1, 0x66)
LINE = (0xF0, 0x93, 0x2B)

# Houses as (left, right, top) in 0..1 of the icon, far row then near row; the street's kerb is at 0.86.
FAR = [(0.02, 0.22, 0.40), (0.20, 0.40, 0.30), (0.58, 0.80, 0.36), (0.78, 0.98, 0.44)]
NEAR = [(0.08, 0.34, 0.50), (0.36, 0.62, 0.22), (0.66, 0.92, 0.56)]
KERB = 0.86
HOOK = (0.62, 0.22)      # where the line catches: the tall house's roof edge
HERO = (0.20, KERB)      # where it starts: the hero on the street


def colour_at(x, y):
    # The line, two pixels wide at 192, with a round hook at its top.
    hx, hy = HOOK
    px, py = HERO
    dx, dy = hx - px, hy - py
    t = max(0.0, min(1.0, ((x - px) * dx + (y - py) * dy) / (dx * dx + dy * dy)))
    if math.hypot(x - (px + t * dx), y - (py + t * dy)) < 0.014 or math.hypot(x - hx, y - hy) < 0.03:
        return LINE
    if math.hypot(x - px, y - (py - 0.05)) < 0.045:  # the hero's head and body, a dot on the street
        return LINE
    for row, shade in ((NEAR, HOUSE), (FAR, HOUSE_FAR)):
        for left, right, top in row:
            if left <= x <= right and top <= y <= KERB:
                # Lit windows in a grid, some dark.
                u, v = (x - left) / (right - left), (y - top)
                col, line = int(u * 4), int(v / 0.07)
                inside = 0.2 < (u * 4) % 1 < 0.75 and 0.3 < (v / 0.07) % 1 < 0.8 and v > 0.04
                if shade is HOUSE and inside and (col * 7 + line * 3) % 5 != 0:
                    return WINDOW
                return shade
    return NIGHT


def png(size):
    rows = []
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            # Four samples a pixel for smooth edges.
            samples = [colour_at((i + a) / size, (j + b) / size) for a in (0.25, 0.75) for b in (0.25, 0.75)]
            row += bytes(sum(s[k] for s in samples) // 4 for k in range(3))
        rows.append(bytes(row))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + \
        chunk(b"IEND", b"")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[2], "wb") as f:
        f.write(png(int(sys.argv[1])))
