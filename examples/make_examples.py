#!/usr/bin/env python3
"""Writes the sample files of the face show into this folder: the palette x.col, a few face
files and the face list faces.dat. Run it from anywhere: python3 examples/make_examples.py"""

import colorsys
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Colour indices of the face colours at the start of the palette. Colour 0 is transparent in
# faces, so dark strokes use INK.
BLACK, WHITE, SKIN, SKIN_DARK, RED, DARK_RED, BLUE, BROWN, YELLOW, ORANGE, GREEN, GREEN_DARK, \
    GREY, GREY_DARK, PINK, PURPLE, INK = range(17)

FACE_COLOURS = [
    (0, 0, 0), (63, 63, 63), (63, 50, 38), (50, 34, 22), (58, 8, 8), (36, 4, 6),
    (10, 22, 60), (30, 18, 8), (63, 56, 10), (63, 36, 4), (20, 52, 16), (8, 32, 8),
    (44, 46, 50), (22, 24, 28), (63, 40, 48), (40, 16, 52), (3, 3, 8),
]


def palette_bytes():
    """768 bytes of 6-bit levels: the face colours, then a bright hue wheel at four levels."""
    entries = list(FACE_COLOURS)
    for k in range(256 - len(entries)):
        hue = (k % 60) / 60.0
        value = 1.0 - 0.2 * (k // 60)
        r, g, b = colorsys.hsv_to_rgb(hue, 0.85, max(value, 0.2))
        entries.append((round(r * 63), round(g * 63), round(b * 63)))
    return bytes(level for entry in entries for level in entry)


class Face:
    def __init__(self, width, height):
        assert 1 <= width <= 50 and 1 <= height <= 40
        self.width, self.height = width, height
        self.pixels = [[0] * width for _ in range(height)]

    def put(self, x, y, colour):
        # Keep a transparent margin of 2 pixels, so the faces move without leaving trails.
        if 2 <= x < self.width - 2 and 2 <= y < self.height - 2:
            self.pixels[y][x] = colour

    def ellipse(self, cx, cy, rx, ry, colour):
        for y in range(self.height):
            for x in range(self.width):
                if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                    self.put(x, y, colour)

    def head(self, cx, cy, rx, ry, fill, outline):
        self.ellipse(cx, cy, rx, ry, outline)
        self.ellipse(cx, cy, rx - 1.2, ry - 1.2, fill)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def smile(self, cx, cy, r, colour, start=20, end=160, thick=1.2):
        for y in range(self.height):
            for x in range(self.width):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                angle = math.degrees(math.atan2(y + 0.5 - cy, x + 0.5 - cx))
                if abs(d - r) <= thick / 2 + 0.3 and start <= angle <= end:
                    self.put(x, y, colour)

    def eyes(self, cx, cy, gap, r, pupil=INK):
        for ex in (cx - gap, cx + gap):
            self.ellipse(ex, cy, r, r * 1.2, WHITE)
            self.ellipse(ex + 0.6, cy + 0.6, r * 0.5, r * 0.6, pupil)

    def data(self):
        return bytes([self.width, self.height]) + bytes(v for row in self.pixels for v in row)


def smiley():
    f = Face(40, 40)
    f.head(20, 20, 17, 17, YELLOW, ORANGE)
    f.eyes(20, 15, 6, 3.2, BLUE)
    f.ellipse(10, 23, 2.5, 1.5, PINK)
    f.ellipse(30, 23, 2.5, 1.5, PINK)
    f.smile(20, 20, 10, DARK_RED, thick=2)
    return f


def bearded():
    f = Face(38, 40)
    f.head(19, 20, 15, 17, SKIN, SKIN_DARK)
    f.ellipse(19, 8, 14, 6, BROWN)
    f.ellipse(19, 31, 12, 7, BROWN)
    f.rect(14, 26, 24, 27, DARK_RED)
    f.eyes(19, 17, 6, 2.6)
    f.rect(18, 19, 20, 23, SKIN_DARK)
    return f


def alien():
    f = Face(48, 36)
    f.head(24, 19, 21, 14, GREEN, GREEN_DARK)
    for ex in (15, 33):
        f.ellipse(ex, 16, 6, 4, INK)
        f.ellipse(ex + 1.5, 15, 1.5, 1.2, WHITE)
    f.smile(24, 20, 7, GREEN_DARK, start=40, end=140)
    return f


def robot():
    f = Face(36, 40)
    f.rect(17, 2, 18, 7, GREY_DARK)
    f.ellipse(17.5, 3.5, 2, 2, RED)
    f.rect(4, 8, 31, 36, GREY_DARK)
    f.rect(6, 10, 29, 34, GREY)
    f.rect(9, 15, 14, 20, INK)
    f.rect(21, 15, 26, 20, INK)
    f.rect(11, 17, 12, 18, RED)
    f.rect(23, 17, 24, 18, RED)
    for x in range(10, 26, 3):
        f.rect(x, 27, x + 1, 30, WHITE)
    return f


def grumpy():
    f = Face(40, 38)
    f.head(20, 20, 16, 16, PINK, PURPLE)
    f.eyes(20, 17, 6, 2.8)
    f.rect(9, 11, 16, 12, INK)
    f.rect(24, 11, 31, 12, INK)
    f.smile(20, 35, 9, INK, start=-140, end=-40, thick=2)
    return f


FACES = [("smiley.fac", smiley), ("beard.fac", bearded), ("alien.fac", alien),
         ("robot.fac", robot), ("grumpy.fac", grumpy)]


def main():
    with open(os.path.join(HERE, "x.col"), "wb") as out:
        out.write(palette_bytes())
    for name, make in FACES:
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(make().data())
    with open(os.path.join(HERE, "faces.dat"), "wb") as out:
        out.write(b"".join(name.encode() + b"\r\n" for name, _ in FACES))


if __name__ == "__main__":
    main()
