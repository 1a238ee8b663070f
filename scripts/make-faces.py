#!/usr/bin/env python3
"""Draws the programmable map's three faces into Resources/skin/.

Each face is a PNG picture and an XML description of its facets:

  keyboardmap.png / .xml  a computer keyboard: F1 to F12, digits, letters,
                          space and the arrows, in the classic key codes
                          (letters and digits as their upper-case ASCII,
                          space 32, Left 316, Up 317, Right 318, Down 319,
                          F1 342 ... F12 353), no modifier (keyA 0)
  midimap.png / .xml      a MIDI controller on channel 0: eight knobs
                          (controllers 20 to 27), eight faders (controllers
                          30 to 37), eight pads (notes 36 to 43) and a
                          claviature of two octaves and a note (48 to 72)
  dmxmap.png / .xml       a DMX desk of 24 channel faders (keyA 0, keyB 1
                          to 24)

A facet's rectangle is in picture pixels, x from the left edge and y up from
the bottom edge, as the program reads it. Knobs are square, faders more than
ten times as tall as wide, pads neither, so the program tells them apart by
their shape; piano keys say so with "claviature".

Plain Python, no packages: run it from anywhere and it rewrites the six
files byte for byte the same.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SKIN = os.path.join(HERE, "..", "Resources", "skin")


class Picture:
    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        # Rows bottom first, as the facets count y.
        self.rows = [[colour] * width for _ in range(height)]

    def fill(self, x1, y1, x2, y2, colour):
        for y in range(max(0, y1), min(self.height, y2)):
            row = self.rows[y]
            for x in range(max(0, x1), min(self.width, x2)):
                row[x] = colour

    def box(self, x1, y1, x2, y2, face, edge):
        self.fill(x1, y1, x2, y2, edge)
        self.fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, face)

    def png(self):
        raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in reversed(self.rows))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


class Description:
    def __init__(self, iotype):
        self.iotype = iotype
        self.faces = []

    def face(self, x1, y1, x2, y2, keyA, keyB, comment, claviature=None):
        extra = ' claviature="%s"' % claviature if claviature else ""
        self.faces.append('  <face x1="%d" y1="%d" x2="%d" y2="%d" keyA="%d" keyB="%d" comment="%s"%s />' %
                          (x1, y1, x2, y2, keyA, keyB, comment, extra))

    def xml(self):
        return '<facemap iotype="%s">\n%s\n</facemap>\n' % (self.iotype, "\n".join(self.faces))


def write(name, picture, description):
    with open(os.path.join(SKIN, name + ".png"), "wb") as out:
        out.write(picture.png())
    with open(os.path.join(SKIN, name + ".xml"), "w", newline="\n") as out:
        out.write(description.xml())


KEY_FACE = (70, 70, 74)
KEY_EDGE = (140, 140, 150)


def keyboard():
    picture = Picture(960, 380, (30, 30, 34))
    description = Description("keyboard")
    unit = 60

    def key(x, y, width, code, label):
        x1, y1, x2, y2 = x, y, x + width - 4, y + unit - 4
        picture.box(x1, y1, x2, y2, KEY_FACE, KEY_EDGE)
        description.face(x1, y1, x2, y2, 0, code, label)

    for i in range(12):
        key(10 + i * unit, 310, unit, 342 + i, "F%d" % (i + 1))
    for i, digit in enumerate("1234567890"):
        key(10 + i * unit, 250, unit, ord(digit), digit)
    rows = ["QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"]
    for r, letters in enumerate(rows):
        for i, letter in enumerate(letters):
            key(10 + r * 20 + i * unit, 190 - r * unit, unit, ord(letter), letter)
    key(130, 10, 6 * unit, 32, "space")
    key(780, 70, unit, 317, "up")
    key(720, 10, unit, 316, "left")
    key(780, 10, unit, 319, "down")
    key(840, 10, unit, 318, "right")
    write("keyboardmap", picture, description)


def midi():
    picture = Picture(800, 400, (24, 24, 28))
    description = Description("midi")
    for i in range(8):
        x = 20 + i * 60
        picture.box(x, 330, x + 40, 370, (90, 90, 96), KEY_EDGE)
        description.face(x, 330, x + 40, 370, 0, 20 + i, "knob %d" % (i + 1))
        picture.box(x + 14, 140, x + 26, 310, (50, 50, 54), KEY_EDGE)
        description.face(x + 14, 140, x + 26, 310, 0, 30 + i, "fader %d" % (i + 1))
    for i in range(8):
        x = 520 + (i % 4) * 68
        y = 300 - (i // 4) * 60
        picture.box(x, y, x + 60, y + 50, (110, 40, 40), KEY_EDGE)
        description.face(x, y, x + 60, y + 50, 0, 36 + i, "pad %d" % (i + 1))
    white = [0, 2, 4, 5, 7, 9, 11]
    black = {1: 0, 3: 1, 6: 3, 8: 4, 10: 5}
    width = 50
    whites = [(octave * 12 + step) for octave in range(2) for step in white] + [24]
    for i, offset in enumerate(whites):
        x = 20 + i * width
        picture.box(x, 10, x + width - 2, 120, (230, 230, 230), (60, 60, 60))
        description.face(x, 10, x + width - 2, 120, 0, 48 + offset, "note %d" % (48 + offset), "white")
    for octave in range(2):
        for step, after in sorted(black.items()):
            x = 20 + (octave * 7 + after + 1) * width - 15
            picture.box(x, 50, x + 30, 120, (20, 20, 20), (90, 90, 90))
            description.face(x, 50, x + 30, 120, 0, 48 + octave * 12 + step, "note %d" % (48 + octave * 12 + step),
                             "black")
    write("midimap", picture, description)


def dmx():
    picture = Picture(980, 260, (28, 30, 26))
    description = Description("dmx")
    for channel in range(1, 25):
        x = 10 + (channel - 1) * 40
        picture.box(x, 20, x + 30, 240, (60, 64, 56), KEY_EDGE)
        description.face(x, 20, x + 30, 240, 0, channel, "channel %d" % channel)
    write("dmxmap", picture, description)


if __name__ == "__main__":
    os.makedirs(SKIN, exist_ok=True)
    keyboard()
    midi()
    dmx()
