#!/usr/bin/env python3
"""Draws the two busy animations of the wait windows as animated GIFs.

    Book.gif  a page turning in an open book (shown while processing)
    Wait.gif  an arc running round a ring (shown while querying)

Standard library only: a small rasteriser with 4x4 supersampling and a
GIF89a encoder. Run once; the GIFs are kept in data/other/.

    python3 tools/make_animations.py [output folder]
"""

import math
import os
import struct
import sys

WIDTH, HEIGHT = 45, 44
SAMPLES = 4                     # supersampling per axis
BACKDROP = (240, 240, 240)      # window colour that half-covered edge pixels blend into
TRANSPARENT = None


# ---------------------------------------------------------------- drawing

def render(scene):
    """scene(x, y) -> (r, g, b, a) or None at a sample point; returns rows of RGB or None."""
    rows = []
    for py in range(HEIGHT):
        row = []
        for px in range(WIDTH):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = scene(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if c is not None:
                        r += c[0] * c[3]
                        g += c[1] * c[3]
                        b += c[2] * c[3]
                        a += c[3]
            n = SAMPLES * SAMPLES
            if a / n < 0.25:
                row.append(TRANSPARENT)
                continue
            cover = a / n
            rgb = tuple(v / a for v in (r, g, b))
            # GIF has one-bit transparency: soften the edge against the window colour.
            rgb = tuple(round(cover * c + (1 - cover) * k) for c, k in zip(rgb, BACKDROP))
            row.append(quantize(rgb))
        rows.append(row)
    return rows


def quantize(rgb, step=8):
    return tuple(min(255, (c + step // 2) // step * step) for c in rgb)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def inside_polygon(x, y, pts):
    hit = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def near_segment(x, y, a, b, width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2


# Book: two pages on a cover, one page sweeping from right to left.
COVER = (96, 52, 28)
PAPER = (252, 250, 240)
PAPER_SHADE = (200, 196, 180)
INK = (150, 150, 160)
EDGE = (110, 100, 90)
SPINE_X, TOP, BOTTOM, PAGE_W = 22.5, 11.0, 33.0, 18.5


def text_lines(x, y, left, right):
    """Grey 'lines of text' across a page between left and right."""
    if left + 2 < x < right - 2:
        for k in range(5):
            ly = TOP + 4 + k * 3.6
            if ly <= y < ly + 1.1:
                return True
    return False


def book_scene(angle):
    c = math.cos(angle)
    lift = 5.0 * math.sin(angle)
    tip = SPINE_X + PAGE_W * c
    turning = [(SPINE_X, TOP), (tip, TOP - lift), (tip, BOTTOM - lift * 0.4), (SPINE_X, BOTTOM)]
    # The back of the page shows once it passes the spine.
    face = mix(PAPER, PAPER_SHADE, 1 - abs(c)) if c >= 0 else mix(PAPER_SHADE, PAPER, abs(c) * 0.8)

    def scene(x, y):
        if abs(tip - SPINE_X) > 0.3 and inside_polygon(x, y, turning):
            for i in range(4):
                if near_segment(x, y, turning[i], turning[(i + 1) % 4], 0.9):
                    return EDGE + (1.0,)
            return face + (1.0,)
        left = SPINE_X - PAGE_W
        right = SPINE_X + PAGE_W
        if TOP <= y <= BOTTOM and left <= x <= right:
            if abs(x - SPINE_X) < 0.6 or x < left + 0.8 or x > right - 0.8 or y < TOP + 0.8 or y > BOTTOM - 0.8:
                return EDGE + (1.0,)
            if text_lines(x, y, left, SPINE_X) or text_lines(x, y, SPINE_X, right):
                return INK + (1.0,)
            # Pages darken towards the spine.
            return mix(PAPER, PAPER_SHADE, max(0.0, 1 - abs(x - SPINE_X) / 4)) + (1.0,)
        if TOP + 2 <= y <= BOTTOM + 3 and left - 2 <= x <= right + 2:
            return COVER + (1.0,)
        return None

    return scene


# Wait: a pale ring with a dark arc whose tail fades, turning clockwise.
RING = (205, 218, 235)
ARC = (30, 90, 190)
CX, CY, R_OUT, R_IN = 22.5, 22.0, 19.0, 13.0
ARC_SPAN = math.radians(120)


def wait_scene(head):
    def scene(x, y):
        d = math.hypot(x - CX, y - CY)
        if not R_IN <= d <= R_OUT:
            return None
        a = math.atan2(y - CY, x - CX)
        behind = (head - a) % (2 * math.pi)     # how far this point trails the head
        if behind <= ARC_SPAN:
            return mix(ARC, RING, behind / ARC_SPAN) + (1.0,)
        return RING + (1.0,)

    return scene


# ---------------------------------------------------------------- GIF89a

def lzw_encode(indices, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    bits = nbits = 0

    def emit(code, size):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    def fresh():
        return {(i,): i for i in range(clear)}, end + 1, min_size + 1

    table, next_code, size = fresh()
    emit(clear, size)
    word = ()
    for k in indices:
        longer = word + (k,)
        if longer in table:
            word = longer
            continue
        emit(table[word], size)
        if next_code < 4096:
            table[longer] = next_code
            next_code += 1
            # The decoder adds its entry one code later, hence ">" and not ">=".
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table, next_code, size = fresh()
        word = (k,)
    if word:
        emit(table[word], size)
    emit(end, size)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def write_gif(path, frames, delay_ms):
    colours = sorted({c for f in frames for row in f for c in row if c is not TRANSPARENT})
    if len(colours) > 255:
        raise SystemExit(f"{path}: {len(colours)} colours, at most 255 fit beside the transparent one")
    palette = [BACKDROP] + colours           # index 0 is the transparent one
    depth = max(1, (len(palette) - 1).bit_length())
    palette += [(0, 0, 0)] * ((1 << depth) - len(palette))
    index = {c: i + 1 for i, c in enumerate(colours)}
    min_size = max(2, depth)

    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", WIDTH, HEIGHT, 0x80 | 0x70 | (depth - 1), 0, 0)
    for c in palette:
        gif += bytes(c)
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for frame in frames:
        # Disposal 2: clear to the background so transparent pixels show no earlier frame.
        gif += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, (2 << 2) | 1, delay_ms // 10, 0, 0)
        gif += struct.pack("<BHHHHB", 0x2C, 0, 0, WIDTH, HEIGHT, 0)
        pixels = [0 if c is TRANSPARENT else index[c] for row in frame for c in row]
        gif.append(min_size)
        gif += sub_blocks(lzw_encode(pixels, min_size))
    gif.append(0x3B)
    with open(path, "wb") as f:
        f.write(gif)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "other")
    os.makedirs(folder, exist_ok=True)

    book = [render(book_scene(math.pi * i / 9)) for i in range(10)]
    write_gif(os.path.join(folder, "Book.gif"), book, 100)

    wait = [render(wait_scene(2 * math.pi * i / 12)) for i in range(12)]
    write_gif(os.path.join(folder, "Wait.gif"), wait, 80)


if __name__ == "__main__":
    main()
