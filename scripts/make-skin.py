#!/usr/bin/env python3
"""Draws the default skin picture, Resources/skin/default.bmp.

The program cuts a few sprites out of this 512 x 512 picture (rows counted
up from the bottom edge, as the image library delivers them; x1 and y1 are
the far edges, so 76..90 covers the pixel columns 76 to 89):

  x 76..90,   y 497..512  Raise button icon of a track (up arrow)
  x 91..105,  y 497..512  Lower button icon of a track (down arrow)
  x 106..210, y 497..512  label strip of a layer
  x 211..330, y 497..512  label strip of the output render widget
  x 0..240,   y 437..452  clip status bar while the clip stands still
  x 0..240,   y 452..467  clip status bar while the clip moves

Plain Python, no packages: run it from anywhere and it rewrites the picture
byte for byte the same.
"""

import os
import struct

SIZE = 512
BACKGROUND = (48, 48, 48)

# A 5 x 7 pixel font for the labels, one string of rows per glyph, top row first.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01111", "10000", "10000", "10111", "10001", "10001", "01111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


class Picture:
    def __init__(self, size, colour):
        self.size = size
        self.rows = [[colour] * size for _ in range(size)]

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.rows[y][x] = colour

    def fill(self, x0, x1, y0, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def strip(self, x0, x1, y0, y1, top, bottom, edge):
        """A rectangle shaded from the top colour down to the bottom one, with a one-pixel edge."""
        height = y1 - y0
        for y in range(y0, y1):
            f = (y - y0) / max(1, height - 1)
            shade = tuple(round(b + (t - b) * f) for t, b in zip(top, bottom))
            self.fill(x0, x1, y, y + 1, shade)
        for x in range(x0, x1):
            self.put(x, y0, edge)
            self.put(x, y1 - 1, edge)
        for y in range(y0, y1):
            self.put(x0, y, edge)
            self.put(x1 - 1, y, edge)

    def text(self, x, y, label, colour):
        """Writes the label with its lower-left corner at (x, y)."""
        for i, ch in enumerate(label):
            for r, bits in enumerate(GLYPHS[ch]):
                for c, bit in enumerate(bits):
                    if bit == "1":
                        self.put(x + i * 6 + c, y + 6 - r, colour)

    def centred_text(self, x0, x1, y0, y1, label, colour):
        width = len(label) * 6 - 1
        self.text(x0 + (x1 - x0 - width) // 2, y0 + (y1 - y0 - 7) // 2, label, colour)

    def triangle(self, x0, y0, width, height, up, colour):
        """A filled isosceles triangle in the box, pointing up or down."""
        for row in range(height):
            f = row / max(1, height - 1)
            half = round((width - 1) / 2 * (f if not up else 1 - f))
            centre = x0 + (width - 1) // 2
            self.fill(centre - half, centre + half + 1, y0 + row, y0 + row + 1, colour)

    def save_bmp(self, path):
        """An 8-bit BMP with run-length encoded rows (BI_RLE8), bottom row first."""
        palette = sorted({colour for row in self.rows for colour in row})
        if len(palette) > 256:
            raise SystemExit("the skin uses more than 256 colours")
        index = {colour: i for i, colour in enumerate(palette)}
        data = bytearray()
        for y, row in enumerate(self.rows):
            x = 0
            while x < self.size:
                run = 1
                while x + run < self.size and run < 255 and row[x + run] == row[x]:
                    run += 1
                data += bytes((run, index[row[x]]))
                x += run
            # End of row; the last row ends with the end of the picture
            # instead (some readers take a row end there as a row too many).
            data += bytes((0, 1 if y == self.size - 1 else 0))
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + bytes(4 * (256 - len(palette)))
        offset = 14 + 40 + len(table)
        header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
        info = struct.pack("<IiiHHIIiiII", 40, self.size, self.size, 1, 8, 1, len(data), 2835, 2835, 256, 0)
        with open(path, "wb") as f:
            f.write(header + info + table + data)


def track_icon(pic, x0, x1, up):
    pic.strip(x0, x1, 497, 512, (110, 110, 110), (70, 70, 70), (140, 140, 140))
    pic.triangle(x0 + 3, 501, x1 - x0 - 6, 7, up, (235, 235, 235))


def main():
    pic = Picture(SIZE, BACKGROUND)
    track_icon(pic, 76, 90, up=True)
    track_icon(pic, 91, 105, up=False)

    pic.strip(106, 210, 497, 512, (70, 90, 120), (35, 45, 65), (110, 130, 160))
    pic.centred_text(106, 210, 497, 512, "LAYER", (230, 235, 245))

    pic.strip(211, 330, 497, 512, (120, 70, 70), (60, 30, 30), (170, 110, 110))
    pic.centred_text(211, 330, 497, 512, "OUTPUT", (245, 235, 230))

    # The clip's status bar: grey and still, or green and moving.
    pic.strip(0, 240, 437, 452, (95, 95, 95), (55, 55, 55), (130, 130, 130))
    pic.fill(8, 10, 441, 448, (220, 220, 220))
    pic.fill(12, 14, 441, 448, (220, 220, 220))
    pic.centred_text(0, 240, 437, 452, "STILL", (220, 220, 220))

    pic.strip(0, 240, 452, 467, (60, 130, 70), (25, 70, 35), (100, 170, 110))
    for i in range(3):
        for row in range(7):
            half = 3 - abs(3 - row)
            pic.fill(8 + i * 6, 8 + i * 6 + half + 1, 456 + row, 457 + row, (230, 245, 230))
    pic.centred_text(0, 240, 452, 467, "PLAYING", (230, 245, 230))

    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "..", "Resources", "skin", "default.bmp")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    pic.save_bmp(target)


if __name__ == "__main__":
    main()
