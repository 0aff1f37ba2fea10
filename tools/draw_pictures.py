#!/usr/bin/python3
"""Draws every picture of the Kalvor editor into resources/.

Run by hand from the repository root:   /usr/bin/python3 tools/draw_pictures.py
Needs Debian's python3-pil, python3-numpy, fonts-dejavu-core and fonts-dejavu-extra. The output is deterministic
(fixed random seeds), so running it again reproduces the committed files byte for byte
as long as the same Pillow and zlib are used.

Which file plays which part (the editor code names them by their BinaryData identifiers):

    KalvorBackG.png            background seen through the meter windows (RGB, opaque)
    KalvorFondo01.png          faceplate: the whole front, with three transparent meter windows
    DranekBY.png               dimming overlay shown while bypassed
    About.png / Historia.png   credits and history pictures
    Logo.png                   logo button
    Fader.png                  fader thumb
    Knob Tobel.png             large dark knob strip            (EQ, TILT)
    Knob Tobel2.png            small silver knob in a light ring (COMP, COMPDW)
    Knob Tobel3.png            small teal knob                  (TRIODE, PENTODE, TAPE)
    Knob Tobel4.png            small cream bar knob             (BLEND)
    Dranek Peque Knob01.png    lamp on, amber
    Dranek Peque Knob02.png    lamp off, dark red
    Dranek Peque Knob03.png    15 x 15 switch off, grey-white
    Dranek Peque Knob04.png    15 x 15 switch on, green
    Dranek Peque Knob05.png    15 x 15 switch on, orange
    Dranek Peque Knob06.png    filter toggle off (lever down)
    Dranek Peque Knob07.png    filter toggle on (lever up)
    Dranek Peque Knob08.png    side-chain push button
"""
import math
import os
import sys

import numpy as np
from PIL import Image

sys.dont_write_bytecode = True  # leave no cache folder next to the script
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from paint import (Canvas, circle, font, polar, pointer_dir, ring, rrect, segment, smooth)  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

W, H = 767, 575
FRAMES = 81

# Transparent meter windows of the faceplate, inclusive pixel ranges (x0, y0, x1, y1).
WINDOWS = [(48, 267, 57, 538), (707, 267, 717, 538), (455, 372, 590, 376)]

# Rotary sliders of the editor (x, y of the 55 x 55 slider) and the strip each one uses. The knob is
# drawn into the 55 x 37 area above the 18-pixel text box, as a 36 x 36 square at (x + 8, y).
KNOBS = {
    "EQ": (305, 281, "large"), "TILT": (403, 281, "large"),
    "COMP": (249, 360, "silver"), "COMPDW": (323, 360, "silver"),
    "TRIODE": (303, 440, "teal"), "PENTODE": (407, 440, "teal"), "TAPE": (508, 440, "teal"),
    "BLEND": (470, 511, "cream"),
}
SWITCHES = {"EQBYPASS": (236, 519), "COMPBYPASS": (324, 519), "DISTORBYPASS": (410, 519),
            "FLIP": (236, 545), "PARALLEL": (410, 545), "BYPASS": (584, 545)}
FILTER_SWITCH = (519, 279, 18, 35)
SC_BUTTON = (406, 366, 23, 23)
LAMPS = [(500, 292), (392, 373)]
FADERS = [10, 720]  # x of the two 36 x 306 faders at y 260

# Panels of the rack, top to bottom (y0, y1), between the meter bays.
RACK_X0, RACK_X1 = 102, 665
PANELS = {"eq": (250, 336.5), "comp": (338, 415), "harm": (416, 503), "console": (505, 571)}

DARK_TEXT = (0x57, 0x57, 0x5B)
LIGHT_TEXT = (0xC6, 0xC6, 0xCC)


def knob_centre(name):
    x, y, _ = KNOBS[name]
    return x + 26.0, y + 18.0


def save(img, name):
    img.save(os.path.join(OUT, name), optimize=True)


# ------------------------------------------------------------------------------------------------
# Metal helpers
# ------------------------------------------------------------------------------------------------

def concentric_metal(X, Y, cx, cy, base, amp, seed, rings=0.025):
    """Concentrically brushed metal: conic highlights towards upper left and lower right, fine rings."""
    r, phi = polar(X, Y, cx, cy)
    rng = np.random.default_rng(seed)
    table = rng.normal(size=4096).astype(np.float32)
    table = np.convolve(table, np.ones(3) / 3, mode="same")
    idx = np.clip((r * 40).astype(int), 0, 4095)
    light = base + amp * np.cos(2 * (phi + math.pi / 4)) + rings * table[idx]
    light += 0.35 * amp * np.cos(phi + math.pi / 4)  # the upper left side faces the light a little more
    return np.clip(light, 0, 1)


def grey(v, tint=(1.0, 1.0, 1.0)):
    v = np.asarray(v, np.float32)
    return np.stack([v * tint[0], v * tint[1], v * tint[2]], axis=-1)


def shade_lerp(a, b, f):
    a = np.asarray(a, np.float32) / 255.0
    b = np.asarray(b, np.float32) / 255.0
    f = np.asarray(f, np.float32)[..., None]
    return a * (1 - f) + b * f


def vertical_light(Y, cy, r):
    """0 at the top of a round part, 1 at its bottom."""
    return np.clip((Y - (cy - r)) / (2 * r), 0, 1)


# ------------------------------------------------------------------------------------------------
# Knob strips
# ------------------------------------------------------------------------------------------------

def strip(size, draw_frame):
    out = Image.new("RGBA", (size, size * FRAMES))
    for k in range(FRAMES):
        c = Canvas(size, size, 2)
        draw_frame(c, k)
        out.paste(c.image(), (0, k * size))
    return out


def large_knob(c, k):
    s = c.w
    cx = cy = s / 2
    dx, dy = pointer_dir(k)
    box = (0, 0, s, s)
    # soft contact shadow
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy + 1.5, 46.5, 4.0), (0, 0, 0, 150)))
    # knurled skirt turning with the knob
    def skirt(X, Y):
        r, phi = polar(X, Y, cx, cy)
        t = math.atan2(dx, -dy)
        ridge = 0.5 + 0.5 * np.cos(60 * (phi - t))
        v = 0.10 + 0.07 * ridge + 0.08 * (1 - vertical_light(Y, cy, 46))
        return circle(X, Y, cx, cy, 46), grey(v, (1.0, 1.0, 1.06))
    c.paint(box, skirt)
    # chamfer between skirt and cap
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 40.5),
                               grey(0.42 - 0.34 * vertical_light(Y, cy, 40.5))))
    # brushed cap
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 37.5),
                               grey(concentric_metal(X, Y, cx, cy, 0.22, 0.07, 11), (1.0, 1.0, 1.05))))
    # faint inner edge shadow
    c.paint(box, lambda X, Y: (ring(X, Y, cx, cy, 35.5, 37.5, 1.5) * 0.35, (0, 0, 0)))
    # pointer: white line on the cap and a tick on the skirt
    c.paint(box, lambda X, Y: (segment(X, Y, cx + dx * 13, cy + dy * 13, cx + dx * 35, cy + dy * 35, 3.4),
                               (250, 250, 250)))
    c.paint(box, lambda X, Y: (segment(X, Y, cx + dx * 41.5, cy + dy * 41.5, cx + dx * 45, cy + dy * 45, 2.2),
                               (235, 235, 235)))


def silver_knob(c, k):
    s = c.w
    cx = cy = s / 2
    dx, dy = pointer_dir(k)
    box = (0, 0, s, s)
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy + 1.0, 23.8, 2.5), (0, 0, 0, 140)))
    # light ring with its notch
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 23.5),
                               shade_lerp((236, 236, 238), (160, 160, 166), vertical_light(Y, cy, 23.5))))
    c.paint(box, lambda X, Y: (ring(X, Y, cx, cy, 22.3, 23.5) * 0.35, (60, 60, 66)))
    c.paint(box, lambda X, Y: (segment(X, Y, cx + dx * 18.5, cy + dy * 18.5, cx + dx * 24, cy + dy * 24, 1.7),
                               (30, 30, 34)))
    # dark groove between ring and knob
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 18.6), (45, 45, 50)))
    # silver knob with a bevel
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 17.6),
                               shade_lerp((245, 245, 247), (110, 110, 116), vertical_light(Y, cy, 17.6))))
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 15.8),
                               grey(concentric_metal(X, Y, cx, cy, 0.70, 0.13, 23), (1.0, 1.0, 1.02))))
    c.paint(box, lambda X, Y: (segment(X, Y, cx + dx * 6.5, cy + dy * 6.5, cx + dx * 14.5, cy + dy * 14.5, 1.2),
                               (40, 40, 44)))


def teal_knob(c, k):
    s = c.w
    cx = cy = s / 2
    dx, dy = pointer_dir(k)
    box = (0, 0, s, s)
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy + 1.0, 23.5, 2.5), (0, 0, 0, 120)))
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 23.2),
                               shade_lerp((40, 118, 122), (8, 52, 56), vertical_light(Y, cy, 23.2))))

    def body(X, Y):
        d = np.hypot(X - (cx - 6), Y - (cy - 7)) / 30.0
        col = shade_lerp((96, 196, 198), (22, 104, 110), np.clip(d, 0, 1))
        return circle(X, Y, cx, cy, 20.3), col
    c.paint(box, body)
    c.paint(box, lambda X, Y: (ring(X, Y, cx, cy, 19.0, 20.3) * 0.25 * (1 - vertical_light(Y, cy, 20)),
                               (255, 255, 255)))
    c.paint(box, lambda X, Y: (circle(X, Y, cx + dx * 14, cy + dy * 14 + 0.6, 2.9, 1.2) * 0.5, (0, 30, 32)))
    c.paint(box, lambda X, Y: (circle(X, Y, cx + dx * 14, cy + dy * 14, 2.6), (252, 252, 250)))


def cream_knob(c, k):
    s = c.w
    cx = cy = s / 2
    dx, dy = pointer_dir(k)
    box = (0, 0, s, s)
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy + 1.0, 23.5, 2.5), (0, 0, 0, 130)))
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 23.0),
                               shade_lerp((236, 228, 204), (150, 140, 114), vertical_light(Y, cy, 23))))
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 20.8),
                               shade_lerp((222, 212, 186), (196, 186, 160), vertical_light(Y, cy, 21))))
    # the bar across the knob, its shadow first
    a0 = (cx - dx * 17, cy - dy * 17)
    a1 = (cx + dx * 17, cy + dy * 17)
    c.paint(box, lambda X, Y: (segment(X, Y, a0[0] + 0.8, a0[1] + 1.8, a1[0] + 0.8, a1[1] + 1.8, 6.2, 2.5) * 0.45,
                               (60, 50, 30)))

    def bar(X, Y):
        # lit from above: lighter on the side of the bar that faces up
        nx, ny = -dy, dx
        side = ((X - cx) * nx + (Y - cy) * ny) / 6.0 * (-1 if ny > 0 else 1)
        col = shade_lerp((214, 204, 178), (250, 245, 230), np.clip(0.5 + 0.5 * side, 0, 1))
        return segment(X, Y, a0[0], a0[1], a1[0], a1[1], 6.0), col
    c.paint(box, bar)
    c.paint(box, lambda X, Y: (segment(X, Y, cx + dx * 3, cy + dy * 3, cx + dx * 20.5, cy + dy * 20.5, 1.25),
                               (12, 12, 12)))


# ------------------------------------------------------------------------------------------------
# Small pictures
# ------------------------------------------------------------------------------------------------

def fader_cap():
    c = Canvas(19, 19, 4)
    cx = cy = 9.5
    box = (0, 0, 19, 19)
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 9.4), shade_lerp((235, 235, 238), (70, 70, 76),
                                                                      vertical_light(Y, cy, 9.4))))
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 8.2),
                               grey(concentric_metal(X, Y, cx, cy, 0.66, 0.14, 5, 0.03), (1.0, 1.0, 1.03))))
    c.paint(box, lambda X, Y: (segment(X, Y, 2.4, cy + 0.7, 16.6, cy + 0.7, 0.45), (255, 255, 255, 120)))
    c.paint(box, lambda X, Y: (segment(X, Y, 2.0, cy, 17.0, cy, 0.7), (25, 25, 28)))
    return c.image()


def lamp(on):
    c = Canvas(10, 10, 4)
    box = (0, 0, 10, 10)
    c.paint(box, lambda X, Y: (circle(X, Y, 5, 5, 4.95), (18, 16, 16, 230)))
    if on:
        def lens(X, Y):
            d = np.hypot(X - 4.6, Y - 4.4) / 4.2
            inner = shade_lerp((255, 236, 150), (255, 168, 24), np.clip(d * 1.4, 0, 1))
            outer = shade_lerp((255, 168, 24), (196, 88, 0), np.clip((d - 0.7) / 0.4, 0, 1))
            return circle(X, Y, 5, 5, 3.9), np.where((d < 0.7)[..., None], inner, outer)
    else:
        def lens(X, Y):
            d = np.hypot(X - 4.6, Y - 4.4) / 4.2
            return circle(X, Y, 5, 5, 3.9), shade_lerp((120, 22, 18), (44, 6, 6), np.clip(d, 0, 1))
    c.paint(box, lens)
    c.paint(box, lambda X, Y: (circle(X, Y, 3.7, 3.5, 1.1, 0.8) * (0.75 if on else 0.45), (255, 255, 255)))
    return c.image()


def square_key(face_top, face_bottom, glow=None):
    c = Canvas(15, 15, 4)
    box = (0, 0, 15, 15)
    c.paint(box, lambda X, Y: (rrect(X, Y, 0, 0, 15, 15, 2.2, 0.25), (8, 8, 10, 170)))
    c.paint(box, lambda X, Y: (rrect(X, Y, 1.5, 1.5, 13.5, 13.5, 1.6, 0.25),
                               shade_lerp(face_top, face_bottom, np.clip((Y - 1.5) / 12, 0, 1))))
    if glow is not None:
        c.paint(box, lambda X, Y: (rrect(X, Y, 3.0, 3.0, 12.0, 11.0, 3.0, 2.0) * 0.55, glow))
    c.paint(box, lambda X, Y: (rrect(X, Y, 2.2, 2.0, 12.8, 3.0, 0.5, 0.25) * 0.45, (255, 255, 255)))
    c.paint(box, lambda X, Y: (rrect(X, Y, 1.5, 12.4, 13.5, 13.5, 0.8, 0.25) * 0.35, (0, 0, 0)))
    return c.image()


def toggle_lever(up):
    c = Canvas(18, 35, 4)
    box = (0, 0, 18, 35)
    cx, cy = 9.0, 17.5
    tip_y = 4.0 if up else 31.0
    # shadow of the bat on the plate
    c.paint(box, lambda X, Y: (segment(X, Y, cx + 1.2, cy + 1.5, cx + 1.2, tip_y + 1.5, 2.6, 1.5) * 0.5, (0, 0, 0)))
    # hexagon nut
    def nut(X, Y):
        r, phi = polar(X, Y, cx, cy)
        sector = (phi + math.pi / 6) % (math.pi / 3) - math.pi / 6
        apothem = 6.6
        d = r * np.cos(sector)
        return smooth(apothem - d, 0.5), shade_lerp((150, 150, 156), (48, 48, 54), vertical_light(Y, cy, 7))
    c.paint(box, nut)
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 4.3), shade_lerp((90, 90, 96), (210, 210, 216),
                                                                    vertical_light(Y, cy, 4.3))))
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 3.0), (30, 30, 34)))

    def bat(X, Y):
        t = np.clip((cy - Y) / (cy - tip_y), 0, 1)
        hw = 1.5 + 1.1 * t
        inside = smooth(hw - np.abs(X - cx), 0.5) * smooth(np.minimum(Y - min(cy, tip_y), max(cy, tip_y) - Y) + 0.5,
                                                            0.5)
        u = np.clip((X - cx) / np.maximum(hw, 0.1), -1, 1)
        v = 0.55 + 0.40 * np.cos((u + 0.35) * 1.7) - 0.12 * t
        return inside, grey(np.clip(v, 0, 1), (1.0, 1.0, 1.03))
    c.paint(box, bat)
    c.paint(box, lambda X, Y: (circle(X, Y, cx, tip_y, 2.9), shade_lerp((250, 250, 252), (120, 120, 126),
                                                                       vertical_light(Y, tip_y, 2.9))))
    return c.image()


def side_chain_button():
    c = Canvas(23, 23, 4)
    cx = cy = 11.5
    box = (0, 0, 23, 23)
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy + 0.6, 11.2, 1.4), (0, 0, 0, 150)))
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 11.0), shade_lerp((150, 150, 156), (40, 40, 44),
                                                                     vertical_light(Y, cy, 11))))
    c.paint(box, lambda X, Y: (circle(X, Y, cx, cy, 9.6), (6, 6, 7)))

    def cap(X, Y):
        d = np.hypot(X - (cx - 2.5), Y - (cy - 3.0)) / 12.0
        return circle(X, Y, cx, cy, 8.8), shade_lerp((58, 58, 62), (10, 10, 11), np.clip(d, 0, 1))
    c.paint(box, cap)
    c.paint(box, lambda X, Y: (ring(X, Y, cx, cy, 7.6, 8.8, 0.6) * 0.35 * (1 - vertical_light(Y, cy, 9)),
                               (255, 255, 255)))
    c.paint(box, lambda X, Y: (circle(X, Y, cx - 3.0, cy - 3.5, 2.2, 1.8) * 0.22, (255, 255, 255)))
    return c.image()


def logo():
    c = Canvas(68, 28, 4)
    cx, cy = 10.5, 14.0
    box = (0, 0, 68, 28)
    c.paint(box, lambda X, Y: (ring(X, Y, cx, cy, 8.4, 10.0, 0.3), (255, 255, 255)))
    # emblem: a stylised K made of a stem and two strokes, inside the ring
    c.paint(box, lambda X, Y: (segment(X, Y, cx - 2.8, cy - 4.8, cx - 2.8, cy + 4.8, 1.05, 0.3), (255, 255, 255)))
    c.paint(box, lambda X, Y: (segment(X, Y, cx - 1.8, cy + 0.4, cx + 3.6, cy - 4.6, 0.95, 0.3), (255, 255, 255)))
    c.paint(box, lambda X, Y: (segment(X, Y, cx - 0.3, cy - 0.9, cx + 3.8, cy + 4.8, 0.95, 0.3), (255, 255, 255)))
    img = c.downsampled()
    f = font("DejaVuSansCondensed-Bold", 13)
    img.text(23, 14, "Kalvor", f, (255, 255, 255), anchor="lm")
    return img.image()


# ------------------------------------------------------------------------------------------------
# Information pictures
# ------------------------------------------------------------------------------------------------

PANEL = (0x26, 0x24, 0x26)


def info_panel():
    c = Canvas(473, 203, 1)
    c.rect(0, 0, 473, 203, PANEL + (237,))
    c.paint((0, 0, 473, 203), lambda X, Y: (rrect(X, Y, 4, 4, 469, 199, 3, 1) - rrect(X, Y, 5, 5, 468, 198, 2, 1),
                                            (92, 88, 92)))
    return c


def about():
    c = info_panel()
    c.text(236.5, 30, "Kalvor", font("DejaVuSans-Bold", 26), (238, 236, 238), anchor="mm", spacing=1.0)
    c.text(236.5, 55, "VERSION 1.0.1", font("DejaVuSans", 10), (200, 150, 70), anchor="mm", spacing=2.5)
    c.rect(176, 71, 297, 72, (96, 92, 96))
    f = font("DejaVuSans", 12)
    lines = ["Signal processing and sound design: Nerith Audio",
             "Interface and artwork: Nerith Audio design studio",
             "Testing: the Nerith Audio listening panel"]
    for i, s in enumerate(lines):
        c.text(236.5, 95 + i * 20, s, f, (214, 212, 216), anchor="mm")
    c.text(236.5, 170, "Thank you for making music with Kalvor.", font("DejaVuSans-Oblique", 11),
           (170, 166, 172), anchor="mm")
    c.text(236.5, 188, "\u00a9 2026 Nerith Audio", font("DejaVuSans", 9), (130, 126, 132), anchor="mm")
    return c.image()


def wrap(text, fnt, width):
    words, lines, cur = text.split(), [], ""
    for w in words:
        trial = (cur + " " + w).strip()
        if fnt.getlength(trial) <= width:
            cur = trial
        else:
            lines.append(cur)
            cur = w
    lines.append(cur)
    return lines


def history():
    c = info_panel()
    english = ("Nerith Audio began as a small workshop that repaired and built studio equipment for local "
               "musicians. Years spent with mixing consoles, tape machines and valve amplifiers taught us how "
               "much character lives in a signal path. Kalvor gathers that experience in one channel strip.")
    spanish = ("Nerith Audio naci\u00f3 como un peque\u00f1o taller que reparaba y constru\u00eda equipos de "
               "estudio para m\u00fasicos locales. A\u00f1os junto a consolas, magnet\u00f3fonos y amplificadores "
               "de v\u00e1lvulas nos ense\u00f1aron cu\u00e1nto car\u00e1cter vive en una cadena de se\u00f1al. "
               "Kalvor re\u00fane esa experiencia en un solo canal.")
    title = font("DejaVuSans-Bold", 11)
    body = font("DejaVuSans", 10)
    c.text(20, 13, "OUR HISTORY", title, (200, 150, 70), spacing=1.5)
    y = 32
    for s in wrap(english, body, 433):
        c.text(20, y, s, body, (214, 212, 216))
        y += 13
    y += 6
    for x in range(20, 453, 8):
        c.rect(x, y, x + 4, y + 1, (120, 116, 122))
    y += 9
    c.text(20, y, "NUESTRA HISTORIA", title, (200, 150, 70), spacing=1.5)
    y += 19
    for s in wrap(spanish, body, 433):
        c.text(20, y, s, body, (214, 212, 216))
        y += 13
    assert y <= 198, "history text does not fit"
    return c.image()


# ------------------------------------------------------------------------------------------------
# Background and faceplate
# ------------------------------------------------------------------------------------------------

def background():
    c = Canvas(W, H, 1, (15, 11, 6))
    c.texture(0, 0, W, H, 0.06, 3, streak=6, vertical=True)
    return c.image("RGB")


def screw(c, x, y, r=4.2, turn=0.4):
    c.paint((x - r - 3, y - r - 3, x + r + 3, y + r + 3),
            lambda X, Y: (circle(X, Y, x + 0.3, y + 0.8, r + 0.6, 1.2) * 0.7, (0, 0, 0)))
    c.paint((x - r - 1, y - r - 1, x + r + 1, y + r + 1),
            lambda X, Y: (circle(X, Y, x, y, r, 0.5),
                          grey(concentric_metal(X, Y, x, y, 0.55, 0.16, 7, 0.02))))
    dx, dy = math.cos(turn), math.sin(turn)
    for ax, ay in ((dx, dy), (-dy, dx)):
        c.paint((x - r, y - r, x + r, y + r),
                lambda X, Y, ax=ax, ay=ay: (segment(X, Y, x - ax * r * 0.7, y - ay * r * 0.7,
                                                    x + ax * r * 0.7, y + ay * r * 0.7, 0.55, 0.5), (30, 30, 32)))


def panel(c, x0, y0, x1, y1, top, bottom, seed, texture=0.05, r=3.0):
    c.paint((x0 - 3, y0 - 2, x1 + 3, y1 + 4), lambda X, Y: (rrect(X, Y, x0, y0 + 1.0, x1, y1 + 1.5, r, 2.0) * 0.7,
                                                            (0, 0, 0)))
    c.vgradient(x0, y0, x1, y1, top, bottom, r)
    c.texture(x0, y0, x1, y1, texture, seed, streak=90, r=r)
    # bevel: lit top edge, shaded bottom edge
    c.paint((x0, y0, x1, y0 + 2), lambda X, Y: (rrect(X, Y, x0 + 1, y0, x1 - 1, y0 + 1, 0.5, 0.5) * 0.22,
                                                (255, 255, 255)))
    c.paint((x0, y1 - 2, x1, y1), lambda X, Y: (rrect(X, Y, x0 + 1, y1 - 1, x1 - 1, y1, 0.5, 0.5) * 0.30, (0, 0, 0)))


def recess(c, x0, y0, x1, y1, r=1.5, fill=(8, 8, 9)):
    """A slot cut into the panel: dark, with a lit lower edge and a shadowed upper edge."""
    c.paint((x0 - 1, y0 - 1, x1 + 1, y1 + 2), lambda X, Y: (rrect(X, Y, x0, y0, x1, y1 + 1, r, 0.5) * 0.18,
                                                            (255, 255, 255)))
    c.rounded(x0, y0, x1, y1, r, fill)
    c.paint((x0, y0, x1, y0 + 3), lambda X, Y: (rrect(X, Y, x0, y0, x1, y0 + 2, r, 1.0) * 0.6, (0, 0, 0)))


def dotted_arc(c, cx, cy, radius, col, major):
    n = 21
    for i in range(n):
        t = math.radians(-150 + 300 * i / (n - 1))
        x, y = cx + radius * math.sin(t), cy - radius * math.cos(t)
        big = i in (0, n // 2, n - 1)
        c.disc(x, y, major if big else major * 0.62, col, soft=0.8)


def knob_seat(c, cx, cy):
    c.paint((cx - 24, cy - 22, cx + 24, cy + 26), lambda X, Y: (circle(X, Y, cx + 0.5, cy + 2.0, 17.5, 4.0) * 0.75,
                                                                (0, 0, 0)))


def faceplate():
    c = Canvas(W, H, 2, (27, 26, 29))
    c.texture(0, 0, W, H, 0.05, 1, streak=200)

    # top bar: plain and dark, home of About, History, the logo and the preset bar
    c.vgradient(0, 0, W, 39, (22, 21, 23), (15, 14, 16))
    c.rect(0, 39, W, 40, (6, 6, 7))
    c.rect(0, 40, W, 41, (52, 51, 55))
    c.rounded(507, 2, 717, 21, 2, (10, 10, 11))          # field behind the preset list
    c.paint((506, 1, 718, 22), lambda X, Y: (rrect(X, Y, 506.5, 1.5, 717.5, 21.5, 2.5, 0.5) -
                                             rrect(X, Y, 507.5, 2.5, 716.5, 20.5, 1.5, 0.5), (44, 43, 47)))

    # header plate
    hx0, hy0, hx1, hy1 = 6, 45, 761, 246
    panel(c, hx0, hy0, hx1, hy1, (44, 43, 47), (30, 29, 32), 2, texture=0.07, r=4)
    def sheen(X, Y):
        d = np.hypot((X - 383.5) / 330.0, (Y - 128.0) / 105.0)
        return np.clip(1 - d, 0, 1) ** 2 * 0.07, (255, 255, 255)
    c.paint((hx0, hy0, hx1, hy1), sheen)
    c.paint((hx0, hy0, hx1, hy1), lambda X, Y: ((rrect(X, Y, 28, 66, 739, 226, 3, 0.5) -
                                                 rrect(X, Y, 29, 67, 738, 225, 2, 0.5)) * 0.5, (90, 90, 98)))
    for x, y in ((17, 56), (750, 56), (17, 235), (750, 235)):
        screw(c, x, y, 4.4, 0.3 + x * 0.01)
    # ventilation slots on both sides of the header
    for bx in (38, 583):
        for row in range(8):
            for col in range(3):
                x0 = bx + col * 50
                y0 = 84 + row * 16
                recess(c, x0, y0, x0 + 42, y0 + 6, 3.0, (7, 7, 8))

    # meter bays
    for bx0, bx1 in ((4, 99), (668, 763)):
        panel(c, bx0, 250, bx1, 571, (36, 35, 39), (28, 27, 30), 4, texture=0.05)
    # rack panels
    dark_top, dark_bottom = (58, 57, 62), (44, 43, 47)
    for name, (y0, y1) in PANELS.items():
        x0, x1 = RACK_X0, RACK_X1
        if name == "harm":
            panel(c, x0, y0, x1, y1, (216, 213, 204), (196, 193, 184), 6, texture=0.025)
        else:
            panel(c, x0, y0, x1, y1, dark_top, dark_bottom, 7 + len(name), texture=0.05)
        screw(c, x0 + 8.5, (y0 + y1) / 2, 3.6, 0.8 + y0 * 0.01)
        screw(c, x1 - 8.5, (y0 + y1) / 2, 3.6, 0.2 + y0 * 0.02)

    # level meter slots and fader slots
    recess(c, 45, 262, 60, 543, 1.5)
    recess(c, 704, 262, 720, 543, 1.5)
    for fx in FADERS:
        mid = fx + 18
        recess(c, mid - 4.5, 264, mid + 4.5, 545, 3.5, (6, 6, 7))
        for i in range(7):
            y = 536 - i * 44
            long_tick = i == 3
            x0, x1 = (fx + 2, fx + 8) if fx < 300 else (fx + 29, fx + 35)
            if long_tick:
                x0, x1 = (x0 - 1, x1) if fx < 300 else (x0, x1 + 1)
            c.rect(x0, y - 0.5, x1, y + 0.5, (150, 150, 158) if long_tick else (110, 110, 118))
    # level scale ticks beside the meters
    for i in range(7):
        y = 267 + i * 44.2
        c.rect(61, y - 0.5, 66, y + 0.5, (120, 120, 128))
        c.rect(698, y - 0.5, 703, y + 0.5, (120, 120, 128))

    # gain-reduction meter slot with its ticks
    recess(c, 451, 368, 594, 380, 1.5)
    for lx in (419, 447, 472, 500, 522, 548):
        x = lx + 40
        c.rect(x - 0.5, 365, x + 0.5, 367, (130, 130, 138))
        c.rect(x - 0.5, 382, x + 0.5, 384, (130, 130, 138))

    # knob seats and dotted arcs
    for name, (x, y, kind) in KNOBS.items():
        cx, cy = knob_centre(name)
        knob_seat(c, cx, cy)
        on_light = kind == "teal"
        dotted_arc(c, cx, cy, 22.5, (92, 90, 86) if on_light else (170, 170, 178), 1.35)

    # a framed corner for the master bypass: its caption sits left of the switch
    c.paint((536, 536, 610, 570), lambda X, Y: ((rrect(X, Y, 539.5, 538.5, 606.5, 566.5, 3, 0.5) -
                                                 rrect(X, Y, 540.5, 539.5, 605.5, 565.5, 2, 0.5)) * 0.8,
                                                (84, 84, 90)))
    # switch seats
    for x, y in SWITCHES.values():
        c.rounded(x - 1.5, y - 1.5, x + 16.5, y + 16.5, 2.5, (10, 10, 11))
    fx, fy, fw, fh = FILTER_SWITCH
    recess(c, fx - 2, fy + 2, fx + fw + 2, fy + fh - 2, 3.0, (16, 16, 18))
    for lx, ly in LAMPS:
        c.disc(lx + 5, ly + 5, 6.8, (70, 70, 76))
        c.disc(lx + 5, ly + 5, 5.8, (8, 8, 9))
    sx, sy, sw, _ = SC_BUTTON
    c.disc(sx + sw / 2, sy + sw / 2, 13.4, (70, 70, 76))
    c.disc(sx + sw / 2, sy + sw / 2, 12.6, (8, 8, 9))

    face = c.downsampled()
    face_text(face)

    img = face.image()
    arr = np.array(img)
    arr[..., 3] = faceplate_alpha()
    return Image.fromarray(arr, "RGBA")


def face_text(c):
    title = font("DejaVuSansCondensed-Bold", 10)
    sub = font("DejaVuSansCondensed", 8)
    small = font("DejaVuSansCondensed-Bold", 8)
    accents = {"eq": (90, 150, 200), "comp": (220, 150, 50), "harm": (30, 130, 135), "console": (215, 110, 40)}
    titles = {"eq": ("EQUALISER", "TONE \u00b7 TILT \u00b7 BAND LIMIT"),
              "comp": ("COMPRESSOR", "DRIVE \u00b7 MIX \u00b7 SIDE CHAIN"),
              "harm": ("HARMONICS", "VALVE & TAPE SATURATION"),
              "console": ("CONSOLE", "ROUTING & BLEND")}
    for name, (y0, y1) in PANELS.items():
        light = name == "harm"
        cy = (y0 + y1) / 2
        c.rect(122, cy - 11, 124.5, cy + 11, accents[name])
        c.text(131, cy - 2, titles[name][0], title, DARK_TEXT if light else (196, 196, 204), anchor="ls", spacing=1.6)
        c.text(131, cy + 10, titles[name][1], sub, (104, 102, 98) if light else (128, 128, 136), anchor="ls",
               spacing=0.6)

    # header
    word = font("DejaVuSans-Bold", 50)
    mask_x = 383.5
    c.text(mask_x, 131 + 1.5, "KALVOR", word, (0, 0, 0, 170), anchor="ms", spacing=14)
    c.text(mask_x, 131, "KALVOR", word, (214, 214, 220), anchor="ms", spacing=14)
    c.text(mask_x, 164, "STEREO  CHANNEL  STRIP", font("DejaVuSans-Bold", 10), (200, 150, 70), anchor="ms",
           spacing=3.5)
    c.rect(230, 160, 268, 161, (120, 92, 50))
    c.rect(499, 160, 537, 161, (120, 92, 50))
    c.text(mask_x, 214, "NERITH AUDIO", font("DejaVuSans", 9), (130, 130, 138), anchor="ms", spacing=4)

    # filter switch markings
    c.text(543, 288, "ON", small, (150, 150, 158), anchor="ls")
    c.text(543, 313, "OFF", small, (150, 150, 158), anchor="ls")

    # console: the chain order row, flip and the parallel blend
    lab = (178, 178, 186)
    ends = []
    for x, s in ((256, "1 EQ"), (344, "2 COMP"), (430, "3 HARM")):
        ox, _, mw, _ = c.text(x, 530, s, small, lab, anchor="ls", spacing=0.4)
        ends.append(ox + mw)
    for xa, xb in ((ends[0] + 4, SWITCHES["COMPBYPASS"][0] - 5), (ends[1] + 4, SWITCHES["DISTORBYPASS"][0] - 5)):
        arrow(c, xa, xb, 526.5, (150, 150, 158))
    c.text(256, 556, "FLIP  1 \u21c4 2", small, lab, anchor="ls", spacing=0.4)
    c.text(430, 556, "PARALLEL", small, lab, anchor="ls", spacing=0.2)
    c.text(524, 532, "BLEND", small, lab, anchor="ls", spacing=0.6)


def arrow(c, xa, xb, y, col):
    c.paint((xa - 1, y - 5, xb + 1, y + 5), lambda X, Y: (segment(X, Y, xa, y, xb - 2, y, 0.55, 0.8), col))
    c.paint((xb - 6, y - 5, xb + 1, y + 5),
            lambda X, Y: (np.clip(smooth(X - (xb - 5), 0.8) * smooth((xb - X) * 0.7 - np.abs(Y - y), 0.8), 0, 1), col))


def faceplate_alpha():
    """Opaque front with three fully transparent meter windows, each with a one-pixel soft rim."""
    a = np.full((H, W), 255, np.uint8)
    for x0, y0, x1, y1 in WINDOWS:
        a[y0 - 1:y1 + 2, x0 - 1:x1 + 2] = 110
        for cx, cy in ((x0 - 1, y0 - 1), (x1 + 1, y0 - 1), (x0 - 1, y1 + 1), (x1 + 1, y1 + 1)):
            a[cy, cx] = 180
        a[y0:y1 + 1, x0:x1 + 1] = 0
    return a


# ------------------------------------------------------------------------------------------------
# Self-check of what the editor relies on
# ------------------------------------------------------------------------------------------------

SIZES = {
    "KalvorBackG.png": ((767, 575), "RGB"), "KalvorFondo01.png": ((767, 575), "RGBA"),
    "DranekBY.png": ((1889, 691), "RGBA"), "About.png": ((473, 203), "RGBA"), "Historia.png": ((473, 203), "RGBA"),
    "Logo.png": ((68, 28), "RGBA"), "Fader.png": ((19, 19), "RGBA"),
    "Knob Tobel.png": ((100, 8100), "RGBA"), "Knob Tobel2.png": ((50, 4050), "RGBA"),
    "Knob Tobel3.png": ((50, 4050), "RGBA"), "Knob Tobel4.png": ((50, 4050), "RGBA"),
    "Dranek Peque Knob01.png": ((10, 10), "RGBA"), "Dranek Peque Knob02.png": ((10, 10), "RGBA"),
    "Dranek Peque Knob03.png": ((15, 15), "RGBA"), "Dranek Peque Knob04.png": ((15, 15), "RGBA"),
    "Dranek Peque Knob05.png": ((15, 15), "RGBA"), "Dranek Peque Knob06.png": ((18, 35), "RGBA"),
    "Dranek Peque Knob07.png": ((18, 35), "RGBA"), "Dranek Peque Knob08.png": ((23, 23), "RGBA"),
}


def check():
    for name, (size, mode) in SIZES.items():
        with open(os.path.join(OUT, name), "rb") as f:
            head = f.read(29)
        assert head[:8] == b"\x89PNG\r\n\x1a\n", name
        bit_depth, colour_type, interlace = head[24], head[25], head[28]
        assert bit_depth == 8 and interlace == 0, name
        assert colour_type == (2 if mode == "RGB" else 6), name
        img = Image.open(os.path.join(OUT, name))
        assert img.size == size and img.mode == mode, (name, img.size, img.mode)

    a = np.array(Image.open(os.path.join(OUT, "KalvorFondo01.png")))[..., 3].astype(int)
    window = np.zeros((H, W), bool)
    rim = np.zeros((H, W), bool)
    for x0, y0, x1, y1 in WINDOWS:
        rim[y0 - 1:y1 + 2, x0 - 1:x1 + 2] = True
        window[y0:y1 + 1, x0:x1 + 1] = True
    rim &= ~window
    assert (a[window] == 0).all(), "meter windows must be fully transparent"
    assert ((a[rim] > 0) & (a[rim] < 255)).all(), "window rims must be partly transparent"
    assert (a[~(window | rim)] == 255).all(), "faceplate must be opaque outside the windows"

    bg = np.array(Image.open(os.path.join(OUT, "KalvorBackG.png"))).reshape(-1, 3).mean(axis=0)
    assert np.abs(bg - (15, 11, 6)).max() < 3, bg
    dim = np.array(Image.open(os.path.join(OUT, "DranekBY.png")))
    assert (dim[..., :3] == 0).all() and (dim[..., 3] == 166).all()
    for name in ("Knob Tobel.png", "Knob Tobel2.png", "Knob Tobel3.png", "Knob Tobel4.png"):
        img = np.array(Image.open(os.path.join(OUT, name)))
        w = img.shape[1]
        assert img.shape[0] // w == FRAMES
        frames = img.reshape(FRAMES, w, w, 4)[..., 3]
        corners = max(frames[:, :4, :4].max(), frames[:, :4, -4:].max(), frames[:, -4:, :4].max(),
                      frames[:, -4:, -4:].max())
        assert corners == 0, (name, corners)  # transparent outside the knob


# ------------------------------------------------------------------------------------------------

def main():
    os.makedirs(OUT, exist_ok=True)
    save(background(), "KalvorBackG.png")
    save(faceplate(), "KalvorFondo01.png")
    overlay = Image.new("RGBA", (1889, 691), (0, 0, 0, 166))
    save(overlay, "DranekBY.png")
    save(about(), "About.png")
    save(history(), "Historia.png")
    save(logo(), "Logo.png")
    save(fader_cap(), "Fader.png")
    save(lamp(True), "Dranek Peque Knob01.png")
    save(lamp(False), "Dranek Peque Knob02.png")
    save(square_key((236, 236, 232), (176, 176, 172)), "Dranek Peque Knob03.png")
    save(square_key((150, 240, 140), (30, 150, 50), (200, 255, 190)), "Dranek Peque Knob04.png")
    save(square_key((255, 200, 110), (226, 112, 18), (255, 236, 170)), "Dranek Peque Knob05.png")
    save(toggle_lever(False), "Dranek Peque Knob06.png")
    save(toggle_lever(True), "Dranek Peque Knob07.png")
    save(side_chain_button(), "Dranek Peque Knob08.png")
    save(strip(100, large_knob), "Knob Tobel.png")
    save(strip(50, silver_knob), "Knob Tobel2.png")
    save(strip(50, teal_knob), "Knob Tobel3.png")
    save(strip(50, cream_knob), "Knob Tobel4.png")
    check()


if __name__ == "__main__":
    sys.exit(main())
