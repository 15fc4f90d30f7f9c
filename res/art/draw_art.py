#!/usr/bin/env python3
"""Draws every picture of the program into res/pictures/.

The output is deterministic: the same Pillow and fonts give the same bytes. Shapes are drawn at
four times the final size and reduced with a Lanczos filter; small captions are drawn at the
final size so that FreeType's hinting keeps them sharp.
"""

import math
import os
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    # A python3 from a version manager may lack the system's Pillow (python3-pil).
    SYSTEM_PYTHON = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.path.exists(
        SYSTEM_PYTHON
    ):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    sys.exit("draw_art.py needs Pillow (Debian package python3-pil)")

SS = 4  # supersampling factor

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "pictures"))

# Palette shared by every picture. The pictures are drawn on a clear background so that they sit
# on whatever the theme puts behind the lists, light or dark.
CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255)
INK = (44, 55, 69)
SLATE = (72, 88, 107)
SLATE_L = (126, 143, 162)
GREY_L = (222, 228, 235)
GREY_M = (186, 196, 208)
BLUE = (40, 120, 214)
BLUE_D = (28, 92, 176)
BLUE_L = (106, 176, 240)
SKY = (190, 226, 250)
ORANGE = (247, 168, 40)
ORANGE_D = (222, 132, 22)
RED = (222, 56, 48)
GREEN = (70, 176, 96)
GREEN_D = (44, 138, 76)
TEAL = (22, 158, 146)
CARD = (218, 162, 104)
CARD_D = (184, 128, 72)
CARD_L = (236, 196, 144)
TAPE = (246, 226, 186)
SUN = (252, 196, 48)

FONT_DIRS = [
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/dejavu",
    "/usr/local/share/fonts/dejavu",
]


def load_font(name, size):
    """DejaVu from the system; Pillow's built-in font when it is missing."""
    for folder in FONT_DIRS:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    print(f"warning: {name} not found (install fonts-dejavu-core); using a fallback font",
          file=sys.stderr)
    try:
        return ImageFont.load_default(size)
    except TypeError:
        return ImageFont.load_default()


class Pen:
    """Draws in design units on a supersampled canvas.

    `size` is the final size in pixels, `design` the width of the design space that maps onto
    it. Line widths are in design units. `at` and `scale` move later shapes (a local frame).
    """

    def __init__(self, size, design=None, mode="RGBA", bg=CLEAR):
        self.size = size
        self.f = size[0] * SS / (design or size[0])
        self.img = Image.new(mode, (size[0] * SS, size[1] * SS), bg)
        self.d = ImageDraw.Draw(self.img)
        self.ox, self.oy, self.sc = 0.0, 0.0, 1.0

    def frame(self, ox=0.0, oy=0.0, sc=1.0):
        self.ox, self.oy, self.sc = ox, oy, sc

    def pt(self, x, y):
        return ((self.ox + x * self.sc) * self.f, (self.oy + y * self.sc) * self.f)

    def pts(self, points):
        return [self.pt(x, y) for x, y in points]

    def box(self, x0, y0, x1, y1):
        a = self.pt(x0, y0)
        b = self.pt(x1, y1)
        return [round(a[0]), round(a[1]), round(b[0]) - 1, round(b[1]) - 1]

    def w(self, width):
        return max(1, round(width * self.f))

    def rrect(self, x0, y0, x1, y1, r=0.0, fill=None, outline=None, lw=0.0):
        b = self.box(x0, y0, x1, y1)
        kw = {"outline": outline, "width": self.w(lw)} if outline else {}
        self.d.rounded_rectangle(b, radius=max(0, r * self.sc * self.f), fill=fill, **kw)

    def ellipse(self, cx, cy, rx, ry=None, fill=None, outline=None, lw=0.0):
        ry = rx if ry is None else ry
        b = self.box(cx - rx, cy - ry, cx + rx, cy + ry)
        kw = {"outline": outline, "width": self.w(lw)} if outline else {}
        self.d.ellipse(b, fill=fill, **kw)

    def poly(self, points, fill=None, outline=None, lw=0.0):
        kw = {"outline": outline, "width": self.w(lw)} if outline else {}
        self.d.polygon(self.pts(points), fill=fill, **kw)

    def line(self, points, fill, lw, caps=True):
        p = self.pts(points)
        width = self.w(lw)
        self.d.line(p, fill=fill, width=width, joint="curve")
        if caps:
            for x, y in (p[0], p[-1]):
                r = width / 2
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def gradient(self, shape, top, bottom):
        """Fills `shape` (a function drawing onto an ImageDraw in white) with a vertical ramp."""
        mask = Image.new("L", self.img.size, 0)
        shape(ImageDraw.Draw(mask))
        h = self.img.size[1]
        ramp = Image.new(self.img.mode, (1, h))
        for y in range(h):
            t = y / max(1, h - 1)
            ramp.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
        ramp = ramp.resize(self.img.size)
        self.img.paste(ramp, (0, 0), mask)

    def gradient_rrect(self, x0, y0, x1, y1, r, top, bottom):
        """A rounded rectangle filled with the canvas-high vertical ramp of `gradient`."""
        box = self.box(x0, y0, x1, y1)
        self.gradient(lambda d: d.rounded_rectangle(box, radius=r * self.sc * self.f, fill=255),
                      top, bottom)

    def final(self):
        """The picture at its final size."""
        if self.img.mode == "RGBA":
            small = self.img.convert("RGBa").resize(self.size, Image.LANCZOS)
            return small.convert("RGBA")
        return self.img.resize(self.size, Image.LANCZOS)


def svg_colour(rgb):
    return "#%02x%02x%02x" % rgb


class SvgPen:
    """Pen's drawing calls as SVG elements, in design units, for the scalable icon.

    Pillow strokes outlines inside a shape's box, so rectangles and ellipses are inset by half
    the line width to cover the same area. Only the calls the program icon makes are needed.
    """

    def __init__(self, design):
        self.design = design
        self.ox, self.oy, self.sc = 0.0, 0.0, 1.0
        self.elements = []
        self.defs = []

    def frame(self, ox=0.0, oy=0.0, sc=1.0):
        self.ox, self.oy, self.sc = ox, oy, sc

    def pt(self, x, y):
        return (self.ox + x * self.sc, self.oy + y * self.sc)

    @staticmethod
    def num(v):
        return ("%.2f" % v).rstrip("0").rstrip(".")

    def paint(self, fill, outline, lw):
        out = 'fill="%s"' % (svg_colour(fill) if fill else "none")
        if outline:
            out += ' stroke="%s" stroke-width="%s"' % (svg_colour(outline),
                                                       self.num(lw * self.sc))
        return out

    def rect_element(self, x0, y0, x1, y1, r, attrs, inset):
        (ax, ay), (bx, by) = self.pt(x0, y0), self.pt(x1, y1)
        n = self.num
        return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (
            n(ax + inset), n(ay + inset), n(bx - ax - 2 * inset), n(by - ay - 2 * inset),
            n(max(0.0, r * self.sc - inset)), attrs)

    def rrect(self, x0, y0, x1, y1, r=0.0, fill=None, outline=None, lw=0.0):
        inset = lw * self.sc / 2 if outline else 0.0
        self.elements.append(
            self.rect_element(x0, y0, x1, y1, r, self.paint(fill, outline, lw), inset))

    def ellipse(self, cx, cy, rx, ry=None, fill=None, outline=None, lw=0.0):
        ry = rx if ry is None else ry
        inset = lw * self.sc / 2 if outline else 0.0
        x, y = self.pt(cx, cy)
        n = self.num
        self.elements.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (
            n(x), n(y), n(rx * self.sc - inset), n(ry * self.sc - inset),
            self.paint(fill, outline, lw)))

    def poly(self, points, fill=None, outline=None, lw=0.0):
        coords = " ".join("%s,%s" % tuple(map(self.num, self.pt(x, y))) for x, y in points)
        self.elements.append('<polygon points="%s" %s/>' % (coords,
                                                             self.paint(fill, outline, lw)))

    def gradient_rrect(self, x0, y0, x1, y1, r, top, bottom):
        # Pen's ramp runs over the whole canvas, not the shape.
        name = "ramp%d" % len(self.defs)
        self.defs.append(
            '<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" '
            'y2="%s"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            "</linearGradient>" % (name, self.design, svg_colour(top), svg_colour(bottom)))
        self.elements.append(self.rect_element(x0, y0, x1, y1, r, 'fill="url(#%s)"' % name, 0))

    def group(self, transform):
        """Later elements go into a group with `transform`, until `end_group`."""
        self.elements.append('<g transform="%s">' % transform)

    def end_group(self):
        self.elements.append("</g>")

    def text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">' % ((self.design,) * 4))
        defs = ["<defs>"] + self.defs + ["</defs>"] if self.defs else []
        return "\n".join([head] + defs + self.elements + ["</svg>", ""])


def ellipse_points(cx, cy, rx, ry, angle_deg=0.0, n=48):
    a = math.radians(angle_deg)
    out = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        out.append((cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a)))
    return out


def arc_points(cx, cy, r, a0, a1, n=24):
    return [
        (cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
         cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n)))
        for i in range(n + 1)
    ]


# ---------------------------------------------------------------- small glyphs


def note_head(pen, cx, cy, size, color):
    pen.poly(ellipse_points(cx, cy, size * 0.62, size * 0.45, -22), fill=color)


def beamed_notes(pen, x, y, size, color):
    """Two beamed eighth notes; (x, y) is the left head's centre, `size` its width."""
    gap = size * 1.55
    rise = size * 0.45
    stem_h = size * 2.1
    sw = size * 0.24
    heads = [(x, y), (x + gap, y - rise)]
    for hx, hy in heads:
        note_head(pen, hx, hy, size, color)
        sx = hx + size * 0.60
        pen.poly([(sx - sw, hy - stem_h), (sx, hy - stem_h), (sx, hy - size * 0.1),
                  (sx - sw, hy + size * 0.1)], fill=color)
    bt = size * 0.50
    (x0, y0), (x1, y1) = [(hx + size * 0.60, hy - stem_h) for hx, hy in heads]
    pen.poly([(x0 - sw, y0), (x1, y1), (x1, y1 + bt), (x0 - sw, y0 + bt)], fill=color)


def single_note(pen, x, y, size, color):
    """One eighth note with a flag; (x, y) is the head's centre."""
    note_head(pen, x, y, size, color)
    sw = size * 0.24
    stem_h = size * 2.2
    sx = x + size * 0.60
    top = y - stem_h
    pen.poly([(sx - sw, top), (sx, top), (sx, y - size * 0.1), (sx - sw, y + size * 0.1)],
             fill=color)
    flag = [(sx - sw * 0.5, top)]
    flag += [(sx + size * 0.75 * math.sin(t * math.pi * 0.9), top + size * 1.25 * t)
             for t in (0.15, 0.35, 0.55, 0.75, 0.9, 1.0)]
    flag += [(sx + size * 0.40, top + size * 1.0), (sx, top + size * 0.55)]
    pen.poly(flag, fill=color)


# ---------------------------------------------------------------- category pictures (64 x 64)

CAT_LW = 2.0
CAPTION_FONT = "DejaVuSans-Bold.ttf"
CAPTION_SIZE = 11


# Dark lettering on a light label reads on a light and on a dark list alike; on a light list the
# label does not show.
LABEL = (255, 255, 255, 235)


def label(d, box, radius):
    d.rounded_rectangle(box, radius=radius, fill=LABEL)


def caption(img, text):
    d = ImageDraw.Draw(img)
    font = load_font(CAPTION_FONT, CAPTION_SIZE)
    x0, y0, x1, y1 = d.textbbox((32, 60), text, font=font, anchor="ms")
    label(d, (x0 - 3, y0 - 2, x1 + 2, y1 + 2), 3)
    d.text((32, 60), text, font=font, fill=INK, anchor="ms")
    return img


def category_audio():
    p = Pen((64, 64))
    # Loudspeaker: magnet and cone.
    p.rrect(7, 18, 17, 32, 2, fill=SLATE, outline=INK, lw=CAT_LW)
    p.poly([(15, 19), (29, 8), (29, 42), (15, 31)], fill=SLATE_L, outline=INK, lw=CAT_LW)
    p.rrect(15, 18, 17, 32, 0, fill=INK)
    beamed_notes(p, 37.5, 25, 7.5, BLUE)
    single_note(p, 42, 41, 6.5, BLUE_D)
    return caption(p.final(), "Audio")


def category_image():
    p = Pen((64, 64))
    p.rrect(21, 9, 37, 17, 2.5, fill=SLATE, outline=INK, lw=CAT_LW)
    p.rrect(6, 14, 58, 45, 5, fill=SLATE, outline=INK, lw=CAT_LW)
    p.rrect(8, 16, 56, 22, 0, fill=SLATE_L)
    p.rrect(6, 14, 58, 45, 5, outline=INK, lw=CAT_LW)
    p.rrect(46, 17, 53, 21, 1, fill=ORANGE)
    p.ellipse(32, 30.5, 12.5, fill=GREY_L, outline=INK, lw=CAT_LW)
    p.ellipse(32, 30.5, 8, fill=BLUE, outline=INK, lw=1.5)
    p.ellipse(32, 30.5, 3.5, fill=BLUE_D)
    p.ellipse(29.3, 27.8, 2.0, fill=WHITE)
    return caption(p.final(), "Image")


def category_video():
    p = Pen((64, 64))
    cx, cy, r = 26, 25, 19
    # Film leaving the reel along its bottom edge.
    p.poly([(cx, cy + r - 10), (60, cy + r - 10), (56, cy + r), (cx, cy + r)],
           fill=SLATE, outline=INK, lw=CAT_LW)
    for i in range(5):
        x = 38 + i * 4.6
        p.rrect(x, cy + r - 7.5, x + 2.4, cy + r - 2.5, 0.4, fill=WHITE)
    p.ellipse(cx, cy, r, fill=BLUE, outline=INK, lw=CAT_LW)
    for i in range(5):
        a = math.radians(-90 + i * 72)
        p.ellipse(cx + 10.5 * math.cos(a), cy + 10.5 * math.sin(a), 4.2, fill=WHITE,
                  outline=INK, lw=1.0)
    p.ellipse(cx, cy, 3, fill=INK)
    return caption(p.final(), "Video")


def category_java():
    p = Pen((64, 64))
    lw = CAT_LW
    left, right = 28, 39
    top, turn = 17, 32
    cx = 24
    outer = right - cx
    inner = left - cx
    shape = [(left, top), (right, top), (right, turn)]
    shape += arc_points(cx, turn, outer, 0, 90)
    shape += [(15, turn + outer), (15, turn + inner + 1)]
    shape += arc_points(cx, turn, inner + 1, 90, 0)
    shape = shape[:-1] + [(left, turn)]
    p.poly(shape, fill=RED, outline=INK, lw=lw)
    p.ellipse((left + right) / 2, 8.5, 5.8, fill=RED, outline=INK, lw=lw)
    return caption(p.final(), "Java")


def category_custom():
    p = Pen((64, 64))
    top = [(9, 21), (22, 13), (57, 13), (44, 21)]
    front = [(9, 21), (44, 21), (44, 46), (9, 46)]
    side = [(44, 21), (57, 13), (57, 38), (44, 46)]
    p.poly(side, fill=CARD_D)
    p.poly(front, fill=CARD)
    p.poly(top, fill=CARD_L)
    # Tape over the lid and down the front.
    p.poly([(24.5, 21), (37.5, 13), (42.5, 13), (29.5, 21)], fill=TAPE)
    p.poly([(24.5, 21), (29.5, 21), (29.5, 30), (24.5, 30)], fill=TAPE)
    # Edges.
    p.line([(9, 21), (44, 21), (57, 13)], INK, 1.5, caps=False)
    p.line([(44, 21), (44, 46)], INK, 1.5, caps=False)
    p.poly([(9, 21), (22, 13), (57, 13), (57, 38), (44, 46), (9, 46)], outline=INK, lw=CAT_LW)
    return caption(p.final(), "Custom")


# ---------------------------------------------------------------- file icons (50 x 50)

FILE_LW = 2.0
PAGE = (9, 3, 41, 47)
FOLD = 10
BADGE_FONT = "DejaVuSans-Bold.ttf"
BADGE_SIZE = 9


def page(pen):
    x0, y0, x1, y1 = PAGE
    outline = [(x0, y0), (x1 - FOLD, y0), (x1, y0 + FOLD), (x1, y1), (x0, y1)]
    pen.poly(outline, fill=WHITE, outline=INK, lw=FILE_LW)
    pen.poly([(x1 - FOLD, y0), (x1, y0 + FOLD), (x1 - FOLD, y0 + FOLD)], fill=GREY_L,
             outline=INK, lw=FILE_LW)


def sound_file():
    p = Pen((50, 50))
    page(p)
    beamed_notes(p, 19.5, 34, 7.0, BLUE)
    return p.final()


BADGE_COLOURS = {"MID": TEAL, "MP3": BLUE, "WAV": ORANGE_D}


def typed_sound_file(tag):
    p = Pen((50, 50))
    page(p)
    beamed_notes(p, 20.5, 24, 5.5, BLUE)
    p.rrect(4, 30, 39, 42, 2, fill=BADGE_COLOURS[tag])
    img = p.final()
    d = ImageDraw.Draw(img)
    d.text((21.5, 40), tag, font=load_font(BADGE_FONT, BADGE_SIZE), fill=WHITE, anchor="ms")
    return img


def picture_file():
    p = Pen((50, 50))
    page(p)
    x0, y0, x1, y1 = 14, 17, 36, 39
    p.rrect(x0, y0, x1, y1, 1, fill=SKY)
    p.ellipse(30.5, 22.5, 3, fill=SUN)
    p.poly([(x0, 33), (21, 25), (28, 33), (28, y1), (x0, y1)], fill=GREEN_D)
    p.poly([(22, y1), (30, 29), (x1, 34), (x1, y1)], fill=GREEN)
    p.rrect(x0, y0, x1, y1, 1, outline=INK, lw=1.5)
    return p.final()


def video_file():
    p = Pen((50, 50))
    page(p)
    x0, y0, x1, y1 = 9, 17, 41, 39
    p.rrect(x0, y0, x1, y1, 0, fill=SLATE, outline=INK, lw=FILE_LW)
    for i in range(5):
        x = 12 + i * 6
        p.rrect(x, y0 + 2.5, x + 3, y0 + 5, 0.5, fill=WHITE)
        p.rrect(x, y1 - 5, x + 3, y1 - 2.5, 0.5, fill=WHITE)
    p.poly([(21.5, 22.5), (30.5, 28), (21.5, 33.5)], fill=ORANGE)
    return p.final()


# ---------------------------------------------------------------- the folding phone


def flip_phone(p, detail):
    """An open clamshell in a 100 x 240 local frame (set with Pen.frame)."""
    lw = p.lw_phone
    # Hinge first so both halves overlap it.
    p.rrect(10, 108, 90, 132, 10, fill=SLATE_L, outline=INK, lw=lw)
    # Lid.
    p.rrect(0, 0, 100, 114, 20, fill=SLATE, outline=INK, lw=lw)
    scr = (12, 24, 88, 100)
    p.gradient_rrect(*scr, 8, BLUE_L, BLUE)
    if detail >= 2:
        # The screen shows a folder and a short list, as this program would.
        p.rrect(20, 34, 42, 50, 2.5, fill=ORANGE_D)
        p.rrect(20, 31, 30, 36, 1.5, fill=ORANGE_D)
        p.rrect(20, 37, 42, 50, 2.5, fill=ORANGE)
        for i, wid in enumerate((34, 26, 30)):
            y = 60 + i * 12
            p.rrect(20, y, 26, y + 6, 1.5, fill=WHITE)
            p.rrect(30, y + 1, 30 + wid, y + 5, 2, fill=(226, 240, 252))
    p.rrect(*scr, 8, outline=INK, lw=lw * 0.75)
    p.rrect(38, 10, 62, 15, 2.5, fill=INK)
    # Base.
    p.rrect(0, 126, 100, 240, 20, fill=SLATE, outline=INK, lw=lw)
    if detail >= 1:
        p.ellipse(50, 150, 11, fill=GREY_M, outline=INK, lw=lw * 0.6)
        p.ellipse(50, 150, 4.5, fill=SLATE_L)
        p.rrect(13, 144, 31, 152, 4, fill=GREY_M)
        p.rrect(69, 144, 87, 152, 4, fill=GREY_M)
        for row in range(4):
            for col in range(3):
                x = 16 + col * 25
                y = 170 + row * 15
                p.rrect(x, y, x + 18, y + 9, 4, fill=GREY_L)
    else:
        for row in range(3):
            p.rrect(16, 150 + row * 24, 84, 164 + row * 24, 6, fill=GREY_L)


def folder(p, x0, y0, x1, y1, lw, arrows):
    w, h = x1 - x0, y1 - y0
    r = h * 0.1
    p.rrect(x0, y0, x0 + w * 0.42, y0 + h * 0.3, r, fill=ORANGE_D, outline=INK, lw=lw)
    p.rrect(x0, y0 + h * 0.14, x1, y1, r, fill=ORANGE_D, outline=INK, lw=lw)
    p.rrect(x0, y0 + h * 0.26, x1, y1, r, fill=ORANGE, outline=INK, lw=lw)
    if not arrows:
        return
    # Two opposed arrows: files go both ways.
    cy = y0 + h * 0.63
    t = h * arrows
    head = t * 2.2
    mx0, mx1 = x0 + w * 0.2, x1 - w * 0.2
    for dy, rightward in ((-t * 1.25, True), (t * 1.25, False)):
        yc = cy + dy
        if rightward:
            tip, base = mx1, mx1 - head * 0.9
            p.rrect(mx0, yc - t / 2, base + 1, yc + t / 2, t * 0.3, fill=WHITE)
        else:
            tip, base = mx0, mx0 + head * 0.9
            p.rrect(base - 1, yc - t / 2, mx1, yc + t / 2, t * 0.3, fill=WHITE)
        p.poly([(base, yc - head / 2), (tip, yc), (base, yc + head / 2)], fill=WHITE)


def program_icon(size, design=256):
    """The program icon; small sizes are drawn with fewer details and heavier lines, and the
    smallest without the folder's arrows, which would blur into its face."""
    small = size <= 32
    tiny = size <= 24
    p = Pen((size, size), design=design)
    phone = Pen((size, size), design=design)
    phone.lw_phone = 20 if tiny else 14 if small else 8
    phone.frame(38, 10, 1.0)
    flip_phone(phone, detail=0 if small else 1)
    tilt = phone.img.rotate(8, resample=Image.BICUBIC, center=phone.pt(50, 120))
    p.img.alpha_composite(tilt)
    if tiny:
        folder(p, 100, 124, 252, 246, 20, 0)
    elif small:
        folder(p, 104, 128, 250, 244, 14, 0.15)
    else:
        folder(p, 112, 136, 248, 240, 8, 0.09)
    return p.final()


def scalable_program_icon(design=256):
    """The large program icon as SVG: the same shapes, the phone turned as in program_icon."""
    p = SvgPen(design)
    p.lw_phone = 8
    p.frame(38, 10, 1.0)
    cx, cy = p.pt(50, 120)
    # Pillow turns counter-clockwise for a positive angle, SVG clockwise.
    p.group("rotate(-8 %s %s)" % (p.num(cx), p.num(cy)))
    flip_phone(p, detail=1)
    p.end_group()
    p.frame()
    folder(p, 112, 136, 248, 240, 8, 0.09)
    return p.text()


# ---------------------------------------------------------------- splash (416 x 340)


def splash():
    p = Pen((416, 340))
    cx, cy = 116, 170
    # Tinted, half-clear discs: a soft light behind the phone on a light list, a glow on a dark
    # one.
    p.ellipse(cx, cy, 110, fill=BLUE_L + (56,))
    p.ellipse(cx, cy, 84, fill=BLUE_L + (72,))

    phone = Pen((416, 340))
    phone.lw_phone = 2.6
    phone.frame(cx - 50, cy - 120, 1.0)
    flip_phone(phone, detail=2)
    tilt = phone.img.rotate(7, resample=Image.BICUBIC, center=phone.pt(50, 120))
    p.img.alpha_composite(tilt)
    p.d = ImageDraw.Draw(p.img)

    left = 236
    img = p.final()
    d = ImageDraw.Draw(img)
    label(d, (left - 8, 114, left + 170, 216), 12)
    d.rounded_rectangle((left + 2, 175, left + 42, 179), radius=2, fill=ORANGE)
    d.text((left, 165), "Zorvak", font=load_font("DejaVuSans-Bold.ttf", 40), fill=INK,
           anchor="ls")
    d.text((left + 2, 202), "Phone file manager", font=load_font("DejaVuSans.ttf", 14),
           fill=SLATE, anchor="ls")
    return img


# ---------------------------------------------------------------- output


def pictures():
    yield "128.png", program_icon(256)
    yield "128-48.png", program_icon(48)
    yield "128-32.png", program_icon(32)
    for size in (16, 22, 24, 64, 128):
        yield "128-%d.png" % size, program_icon(size)
    yield "134.png", category_audio()
    yield "132.png", category_image()
    yield "130.png", category_video()
    yield "133.png", category_java()
    yield "131.png", category_custom()
    yield "151.png", sound_file()
    yield "149.png", typed_sound_file("MID")
    yield "150.png", typed_sound_file("MP3")
    yield "148.png", typed_sound_file("WAV")
    yield "152.png", picture_file()
    yield "154.png", video_file()
    yield "136.png", splash()


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, img in pictures():
        img.save(os.path.join(OUT, name), optimize=True)
        print(f"{name} {img.size[0]}x{img.size[1]} {img.mode}")
    with open(os.path.join(OUT, "128.svg"), "w", encoding="utf-8") as svg:
        svg.write(scalable_program_icon())
    print("128.svg scalable")


if __name__ == "__main__":
    main()
