#!/usr/bin/python3
"""Draws the editor's embedded pictures into resources/ (quick first versions)."""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
W, H = 767, 575
WINDOWS = [(48, 267, 57, 538), (707, 267, 717, 538), (455, 372, 590, 376)]


def save(img, name):
    img.save(os.path.join(OUT, name), optimize=True)


def faceplate_alpha():
    a = np.full((H, W), 255, np.uint8)
    for x0, y0, x1, y1 in WINDOWS:
        a[y0 - 1:y1 + 2, x0 - 1:x1 + 2] = 128
        a[y0:y1 + 1, x0:x1 + 1] = 0
    return a


def knob_strip(size, body, mark):
    strip = Image.new("RGBA", (size, size * 81), (0, 0, 0, 0))
    for k in range(81):
        f = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
        d = ImageDraw.Draw(f)
        c = size * 2
        r = size * 1.8
        d.ellipse((c - r, c - r, c + r, c + r), fill=body)
        t = math.radians(-150 + 300 * k / 80)
        dx, dy = math.sin(t), -math.cos(t)
        d.line((c + dx * r * 0.3, c + dy * r * 0.3, c + dx * r * 0.9, c + dy * r * 0.9), fill=mark, width=size // 6)
        strip.paste(f.resize((size, size), Image.BOX), (0, k * size))
    return strip


def simple(size, shape, fill, outline=None):
    w, h = size
    img = Image.new("RGBA", (w * 4, h * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    box = (2, 2, w * 4 - 3, h * 4 - 3)
    if shape == "ellipse":
        d.ellipse(box, fill=fill, outline=outline, width=4)
    else:
        d.rectangle(box, fill=fill, outline=outline, width=4)
    return img.resize((w, h), Image.BOX)


def main():
    os.makedirs(OUT, exist_ok=True)
    save(Image.new("RGB", (W, H), (15, 11, 6)), "KalvorBackG.png")
    face = Image.new("RGBA", (W, H), (40, 39, 42, 255))
    d = ImageDraw.Draw(face)
    d.rectangle((0, 0, W, 38), fill=(20, 19, 21, 255))
    d.rectangle((102, 416, 665, 502), fill=(200, 198, 190, 255))
    face.putalpha(Image.fromarray(faceplate_alpha()))
    save(face, "KalvorFondo01.png")
    save(Image.new("RGBA", (1889, 691), (0, 0, 0, 166)), "DranekBY.png")
    save(Image.new("RGBA", (473, 203), (0x26, 0x24, 0x26, 237)), "About.png")
    save(Image.new("RGBA", (473, 203), (0x26, 0x24, 0x26, 237)), "Historia.png")
    save(simple((68, 28), "rect", (255, 255, 255, 255)), "Logo.png")
    save(simple((19, 19), "ellipse", (180, 180, 185, 255)), "Fader.png")
    save(knob_strip(100, (50, 50, 52, 255), (255, 255, 255, 255)), "Knob Tobel.png")
    save(knob_strip(50, (200, 200, 205, 255), (40, 40, 40, 255)), "Knob Tobel2.png")
    save(knob_strip(50, (30, 140, 140, 255), (255, 255, 255, 255)), "Knob Tobel3.png")
    save(knob_strip(50, (230, 220, 190, 255), (0, 0, 0, 255)), "Knob Tobel4.png")
    small = [
        ((10, 10), "ellipse", (255, 170, 30, 255), None),
        ((10, 10), "ellipse", (90, 10, 10, 255), None),
        ((15, 15), "rect", (215, 215, 210, 255), (20, 20, 20, 170)),
        ((15, 15), "rect", (60, 200, 80, 255), (20, 20, 20, 170)),
        ((15, 15), "rect", (250, 140, 30, 255), (20, 20, 20, 170)),
        ((18, 35), "rect", (120, 120, 125, 255), None),
        ((18, 35), "rect", (160, 160, 165, 255), None),
        ((23, 23), "ellipse", (10, 10, 10, 255), None),
    ]
    for i, s in enumerate(small, 1):
        save(simple(*s), "Dranek Peque Knob%02d.png" % i)


if __name__ == "__main__":
    sys.exit(main())
