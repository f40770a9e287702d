#!/usr/bin/env python3
"""Draws the program's own pictures: the program icon in several sizes and
the main window's background. Plain Python (zlib only), so anyone can redraw
them: python3 data/images/draw_images.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, rows, alpha):
    """rows: list of bytearrays, RGB or RGBA per pixel."""
    raw = bytearray()
    bpp = 4 if alpha else 3
    prev = bytearray(width * bpp)
    for row in rows:
        # "Up" filter: smooth gradients compress far better.
        raw.append(2)
        raw.extend((row[i] - prev[i]) & 0xFF for i in range(len(row)))
        prev = row

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    colour_type = 6 if alpha else 2
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp01(x):
    return 0.0 if x < 0 else 1.0 if x > 1 else x


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


# --- icon --------------------------------------------------------------------
# Drawn on a 64-unit square: a blue rounded tile, three white bars (the
# books) and a gold arrow rising over them (the trade).

def rounded_box_distance(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - hw + r
    qy = abs(y - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def segment_distance(x, y, ax, ay, bx, by):
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy))
    return math.hypot(px - dx * t, py - dy * t)


def triangle_inside(x, y, pts):
    (x1, y1), (x2, y2), (x3, y3) = pts
    d1 = (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2)
    d2 = (x - x3) * (y2 - y3) - (x2 - x3) * (y - y3)
    d3 = (x - x1) * (y3 - y1) - (x3 - x1) * (y - y1)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


BARS = [(14, 40, 8, 50), (28, 32, 8, 50), (42, 24, 8, 50)]  # x, top, width, bottom
ARROW = [(10, 36), (24, 26), (34, 30), (50, 14)]
HEAD = [(54, 9), (43, 13), (51, 21)]


def icon_sample(x, y):
    """Colour (r, g, b, a) at a point of the 64-unit icon."""
    d = rounded_box_distance(x, y, 32, 32, 29, 29, 12)
    if d > 0:
        return None
    top, bottom = (72, 142, 226), (22, 70, 146)
    colour = mix(top, bottom, clamp01((y - 3) / 58))
    if d > -1.6:  # a darker rim
        colour = mix(colour, (14, 46, 100), 0.7)
    # a soft highlight on the upper half
    if y < 30:
        colour = mix(colour, (255, 255, 255), 0.10 * (1 - y / 30))
    for bx, btop, bw, bbottom in BARS:
        if rounded_box_distance(x, y, bx + bw / 2, (btop + bbottom) / 2, bw / 2, (bbottom - btop) / 2, 1.5) <= 0:
            colour = (246, 249, 255)
    on_arrow = any(segment_distance(x, y, *ARROW[i], *ARROW[i + 1]) <= 2.6 for i in range(len(ARROW) - 1))
    if on_arrow or triangle_inside(x, y, HEAD):
        colour = (250, 196, 52)
    return colour


def draw_icon(size):
    grid = 4  # samples per pixel side
    scale = 64.0 / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(grid):
                for sx in range(grid):
                    c = icon_sample((px + (sx + 0.5) / grid) * scale, (py + (sy + 0.5) / grid) * scale)
                    if c:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            n = grid * grid
            if a:
                row.extend((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row.extend((0, 0, 0, 0))
        rows.append(row)
    write_png(os.path.join(HERE, "program-%d.png" % size), size, size, rows, True)


# --- background ----------------------------------------------------------------
# A calm diagonal blue with two wide, soft light bands; it is stretched over
# the main window's document area at any size, so it holds no hard edge.

def draw_background(width, height):
    light, deep = (104, 156, 212), (30, 72, 134)
    rows = []
    for y in range(height):
        v = y / (height - 1)
        row = bytearray()
        for x in range(width):
            u = x / (width - 1)
            t = clamp01(0.55 * (1 - u) + 0.45 * v)
            colour = mix(light, deep, t)
            # two soft bands, sine-shaped across the picture
            band1 = math.exp(-((v - (0.62 + 0.12 * math.sin(u * 3.1 + 0.4))) / 0.07) ** 2)
            band2 = math.exp(-((v - (0.74 + 0.10 * math.sin(u * 2.6 + 1.3))) / 0.035) ** 2)
            colour = mix(colour, (255, 255, 255), 0.10 * band1 + 0.07 * band2)
            row.extend(round(c) for c in colour)
        rows.append(row)
    write_png(os.path.join(HERE, "background.png"), width, height, rows, False)


if __name__ == "__main__":
    for s in (16, 24, 32, 48, 64, 128, 256):
        draw_icon(s)
    draw_background(1280, 800)
