"""Small anti-aliased painting kit on numpy arrays, used by draw_pictures.py.

A Canvas holds premultiplied RGBA in float32, optionally supersampled. Shapes are
given as coverage functions of pixel-centre coordinates in output pixels, so edges
come out anti-aliased even without supersampling.
"""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"


def font(name, size):
    return ImageFont.truetype("%s/%s.ttf" % (FONT_DIR, name), size)


def rgb(c):
    return np.array(c[:3], np.float32) / 255.0


def smooth(edge_distance, softness=1.0):
    """Coverage from a signed distance (positive inside), one output pixel of ramp."""
    return np.clip(edge_distance / softness + 0.5, 0.0, 1.0)


def circle(X, Y, cx, cy, r, soft=1.0):
    return smooth(r - np.hypot(X - cx, Y - cy), soft)


def ring(X, Y, cx, cy, r0, r1, soft=1.0):
    d = np.hypot(X - cx, Y - cy)
    return smooth(r1 - d, soft) * smooth(d - r0, soft)


def rrect(X, Y, x0, y0, x1, y1, r, soft=1.0):
    """Rounded rectangle covering [x0, x1] x [y0, y1] (edges on those lines)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx = np.abs(X - cx) - hx
    qy = np.abs(Y - cy) - hy
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0)
    return smooth(r - outside, soft)


def segment(X, Y, x0, y0, x1, y1, half_width, soft=1.0):
    """Capsule between two points: a line with round caps."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = np.clip(((X - x0) * dx + (Y - y0) * dy) / max(length2, 1e-9), 0, 1)
    d = np.hypot(X - (x0 + t * dx), Y - (y0 + t * dy))
    return smooth(half_width - d, soft)


def polar(X, Y, cx, cy):
    """Radius and clockwise angle from twelve o'clock, in radians."""
    return np.hypot(X - cx, Y - cy), np.arctan2(X - cx, -(Y - cy))


def pointer_dir(k, frames=81):
    """Unit vector of the pointer in frame k: seven o'clock to five o'clock, clockwise."""
    t = math.radians(-150 + 300 * k / (frames - 1))
    return math.sin(t), -math.cos(t)


class Canvas:
    def __init__(self, w, h, ss=1, fill=None):
        self.w, self.h, self.ss = w, h, ss
        self.rgb = np.zeros((h * ss, w * ss, 3), np.float32)
        self.a = np.zeros((h * ss, w * ss), np.float32)
        if fill is not None:
            self.rect(0, 0, w, h, fill)

    # -- region access -------------------------------------------------------------------------
    def _region(self, box):
        x0, y0, x1, y1 = box
        s = self.ss
        ix0, iy0 = max(0, int(math.floor(x0 * s))), max(0, int(math.floor(y0 * s)))
        ix1, iy1 = min(self.w * s, int(math.ceil(x1 * s))), min(self.h * s, int(math.ceil(y1 * s)))
        if ix1 <= ix0 or iy1 <= iy0:
            return None
        xs = (np.arange(ix0, ix1, dtype=np.float32) + 0.5) / s
        ys = (np.arange(iy0, iy1, dtype=np.float32) + 0.5) / s
        X, Y = np.meshgrid(xs, ys)
        return (slice(iy0, iy1), slice(ix0, ix1)), X, Y

    def paint(self, box, fn):
        """fn(X, Y) -> (coverage, colour) where colour is an RGB(A) tuple or an (h, w, 3) array in 0..1."""
        reg = self._region(box)
        if reg is None:
            return
        sl, X, Y = reg
        cov, col = fn(X, Y)
        cov = np.asarray(cov, np.float32) * np.ones_like(X)
        if isinstance(col, tuple):
            if len(col) == 4:
                cov = cov * (col[3] / 255.0)
            col = rgb(col)
        col = np.broadcast_to(col, X.shape + (3,))
        # Soft-edge coverage that is computed in output pixels is scaled down with supersampling.
        self.rgb[sl] = self.rgb[sl] * (1 - cov[..., None]) + col * cov[..., None]
        self.a[sl] = self.a[sl] * (1 - cov) + cov

    def erase(self, box, fn):
        """Multiplies alpha (and premultiplied colour) by 1 - coverage."""
        reg = self._region(box)
        if reg is None:
            return
        sl, X, Y = reg
        cov = fn(X, Y)
        self.rgb[sl] *= (1 - cov)[..., None]
        self.a[sl] *= 1 - cov

    # -- convenience shapes --------------------------------------------------------------------
    def rect(self, x0, y0, x1, y1, col):
        self.paint((x0, y0, x1, y1), lambda X, Y: (rrect(X, Y, x0, y0, x1, y1, 0, 1.0 / self.ss), col))

    def rounded(self, x0, y0, x1, y1, r, col):
        self.paint((x0 - 1, y0 - 1, x1 + 1, y1 + 1), lambda X, Y: (rrect(X, Y, x0, y0, x1, y1, r, 1.0 / self.ss), col))

    def disc(self, cx, cy, r, col, soft=None):
        soft = soft or 1.0 / self.ss
        self.paint((cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2), lambda X, Y: (circle(X, Y, cx, cy, r, soft), col))

    def vgradient(self, x0, y0, x1, y1, top, bottom, r=0):
        t, b = rgb(top), rgb(bottom)

        def fn(X, Y):
            f = np.clip((Y - y0) / max(1e-6, y1 - y0), 0, 1)[..., None]
            return rrect(X, Y, x0, y0, x1, y1, r, 1.0 / self.ss), t * (1 - f) + b * f

        self.paint((x0 - 1, y0 - 1, x1 + 1, y1 + 1), fn)

    def texture(self, x0, y0, x1, y1, amount, seed, streak=40, r=0, vertical=False):
        """Brushed-metal streaks: brightens and darkens the colour along horizontal (or vertical) streaks."""
        rng = np.random.default_rng(seed)
        reg = self._region((x0, y0, x1, y1))
        if reg is None:
            return
        sl, X, Y = reg
        h, w = X.shape
        if vertical:
            h, w = w, h
        k = max(2, int(streak * self.ss))
        n = rng.normal(size=(h, w + k)).astype(np.float32)
        c = np.cumsum(n, axis=1)
        n = (c[:, k:] - c[:, :-k])[:, :w] / math.sqrt(k)
        n += 0.4 * rng.normal(size=(h, w)).astype(np.float32)
        if vertical:
            n = n.T
        cov = rrect(X, Y, x0, y0, x1, y1, r, 1.0 / self.ss)
        factor = 1 + amount * n * cov
        self.rgb[sl] = np.clip(self.rgb[sl] * factor[..., None], 0, self.a[sl][..., None])

    def text(self, x, y, s, fnt, col, anchor="la", spacing=0.0):
        """Text drawn at output resolution (hinted), then composited. spacing adds pixels between letters."""
        mask = text_mask(s, fnt, spacing)
        mw, mh = mask.size
        ax = {"l": 0, "m": mw / 2, "r": mw}[anchor[0]]
        ay = {"a": 0, "m": mh / 2, "s": mh - fnt.getmetrics()[1], "d": mh}[anchor[1]]
        ox, oy = int(round(x - ax)), int(round(y - ay))
        self.blit_mask(np.asarray(mask, np.float32) / 255.0, ox, oy, col)
        return ox, oy, mw, mh

    def blit_mask(self, m, ox, oy, col):
        assert self.ss == 1
        h, w = m.shape
        x0, y0 = max(0, ox), max(0, oy)
        x1, y1 = min(self.w, ox + w), min(self.h, oy + h)
        if x1 <= x0 or y1 <= y0:
            return
        cov = m[y0 - oy:y1 - oy, x0 - ox:x1 - ox]
        if len(col) == 4:
            cov = cov * (col[3] / 255.0)
        c = rgb(col)
        self.rgb[y0:y1, x0:x1] = self.rgb[y0:y1, x0:x1] * (1 - cov[..., None]) + c * cov[..., None]
        self.a[y0:y1, x0:x1] = self.a[y0:y1, x0:x1] * (1 - cov) + cov

    # -- output ----------------------------------------------------------------------------------
    def downsampled(self):
        s = self.ss
        out = Canvas(self.w, self.h, 1)
        out.rgb = self.rgb.reshape(self.h, s, self.w, s, 3).mean(axis=(1, 3))
        out.a = self.a.reshape(self.h, s, self.w, s).mean(axis=(1, 3))
        return out

    def image(self, mode="RGBA"):
        c = self if self.ss == 1 else self.downsampled()
        a = np.clip(c.a, 0, 1)
        col = np.where(a[..., None] > 1e-6, c.rgb / np.maximum(a[..., None], 1e-6), 0)
        px = np.clip(np.round(col * 255), 0, 255).astype(np.uint8)
        if mode == "RGB":
            return Image.fromarray(px, "RGB")
        al = np.clip(np.round(a * 255), 0, 255).astype(np.uint8)
        return Image.fromarray(np.dstack([px, al]), "RGBA")


def text_mask(s, fnt, spacing=0.0):
    """Grey-level mask of a one-line text, with extra letter spacing when asked."""
    asc, desc = fnt.getmetrics()
    if spacing == 0:
        width = int(math.ceil(fnt.getlength(s))) + 2
    else:
        width = int(math.ceil(sum(fnt.getlength(ch) for ch in s) + spacing * (len(s) - 1))) + 2
    img = Image.new("L", (width, asc + desc), 0)
    d = ImageDraw.Draw(img)
    if spacing == 0:
        d.text((0, 0), s, font=fnt, fill=255)
    else:
        x = 0.0
        for ch in s:
            d.text((x, 0), ch, font=fnt, fill=255)
            x += fnt.getlength(ch) + spacing
    return img
