#!/usr/bin/env python3
"""Writes the program's bitmaps, icons and cursors into orvo/resources/.

The pictures are flat colours, borders and simple glyphs, drawn pixel by
pixel, so every run gives the same bytes (screenshots stay reproducible).
Usage: scripts/make_resources.py [output folder]  (default: orvo/resources)
"""
import os
import struct
import sys


def bmp24(width, height, pixel):
    """A bottom-up 24-bit BMP; pixel(x, y) returns (r, g, b)."""
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def caption_band(x, y):
    # Bitmap 132, 100 x 26: a dark blue-grey band, lighter at the top.
    return lerp((86, 98, 122), (38, 44, 58), y / 25.0)


def close_button(x, y):
    # Bitmap 451, 50 x 20: two 25 x 20 images (normal, hot). Cyan (0, 255, 255)
    # is the transparent key; the button is a rounded square with an X.
    hot = x >= 25
    lx = x - 25 if hot else x
    if lx in (0, 24) or y in (0, 19) or (lx in (1, 23) and y in (1, 18)):
        return (0, 255, 255)
    face = (200, 60, 50) if hot else (96, 106, 128)
    edge = (255, 255, 255) if hot else (200, 205, 215)
    if lx in (1, 23) or y in (1, 18):
        return edge
    cx, cy = lx - 12, y - 9.5
    if abs(cx) <= 5 and abs(cy) <= 5.5 and (abs(cx - cy) <= 1.0 or abs(cx + cy) <= 1.0):
        return (255, 255, 255)
    return face


def edge_vertical(x, y):
    # Bitmaps 657 / 658, 4 x 38: the side strips.
    return [(60, 68, 84), (110, 120, 140), (90, 100, 118), (50, 56, 70)][x]


def edge_bottom(x, y):
    # Bitmap 656, 38 x 4: the bottom strip.
    return [(90, 100, 118), (110, 120, 140), (60, 68, 84), (40, 46, 58)][y]


def msg_button(hot):
    # Bitmaps 315 (normal) and 316 (mouse over), 60 x 25; black is transparent.
    def pixel(x, y):
        if (x in (0, 59) and y in (0, 1, 23, 24)) or (y in (0, 24) and x in (0, 1, 58, 59)):
            return (0, 0, 0)
        if x in (0, 59) or y in (0, 24):
            return (40, 40, 40)
        top, bottom = ((90, 150, 220), (30, 80, 160)) if hot else ((120, 120, 120), (70, 70, 70))
        return lerp(top, bottom, y / 24.0)
    return pixel


def skin_scroll(x, y):
    # Bitmap 535, 144 x 48: 16 x 16 cells. Row 0 serves the vertical bar (up arrow,
    # down arrow, track, thumb), row 1 the horizontal one (left, right, track, thumb).
    col, row = x // 16, y // 16
    cx, cy = x % 16, y % 16
    edge = cx in (0, 15) or cy in (0, 15)
    if row > 1 or col > 3:
        return (90, 90, 96)
    if col == 2:
        return (58, 58, 64)  # track
    if col == 3:
        return (40, 40, 40) if edge else (150, 150, 158)  # thumb
    if edge:
        return (40, 40, 40)
    # Arrow cells: a triangle pointing up/down (row 0) or left/right (row 1).
    a, b = (cy, cx) if row == 0 else (cx, cy)
    if col == 1:
        a = 15 - a
    if 4 <= a <= 10 and abs(b - 7.5) <= (a - 4) * 0.75:
        return (230, 230, 235)
    return (110, 110, 118)


def app_icon(x, y):
    # Icon 128, 32 x 32: a camera lens on blue.
    d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
    if d < 6:
        return (20, 20, 30)
    if d < 10:
        return (200, 200, 210)
    return (0, 90, 170)


def drag_cursor(x, y):
    # Cursor 1000, 32 x 32: an arrow; magenta is transparent.
    if x <= y < 20 and x < 12:
        return (0, 0, 0) if x == 0 or x == y or y == 19 else (255, 255, 255)
    return (255, 0, 255)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "orvo", "resources")
    files = {
        "bitmaps/132.bmp": bmp24(100, 26, caption_band),
        "bitmaps/451.bmp": bmp24(50, 20, close_button),
        "bitmaps/657.bmp": bmp24(4, 38, edge_vertical),
        "bitmaps/658.bmp": bmp24(4, 38, edge_vertical),
        "bitmaps/656.bmp": bmp24(38, 4, edge_bottom),
        "bitmaps/315.bmp": bmp24(60, 25, msg_button(False)),
        "bitmaps/316.bmp": bmp24(60, 25, msg_button(True)),
        "bitmaps/535.bmp": bmp24(144, 48, skin_scroll),
        "icons/128.bmp": bmp24(32, 32, app_icon),
        "cursors/1000.bmp": bmp24(32, 32, drag_cursor),
    }
    for name, data in files.items():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    with open(os.path.join(out, "cursors", "1000.hot"), "w") as f:
        f.write("0 0\n")


if __name__ == "__main__":
    main()
