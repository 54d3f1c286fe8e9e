#!/usr/bin/env python3
"""Draws the program's own tool-bar icons into share/icons/ as SVG files.

Every icon is drawn on one 16 x 16 grid from the few shapes below, with one
outline colour and width and one palette, so the set looks alike and stays
crisp at 16 and 32 pixels (24 pixels scales the grid by 1.5). Outlines sit on
half units so a one-unit stroke covers whole pixels. The grey set is made
from these pictures when they are loaded (their luminance), so the palette
keeps its colours apart in brightness too.

Run it after changing a picture; the SVG files are kept in the repository:
    tools/make_icons.py            writes share/icons/*.svg
"""
import contextlib
import math
import os
import sys

# ---- palette and pen ----------------------------------------------------------
INK = '#27313d'      # every outline
PAPER = '#ffffff'
MIST = '#e4eaf1'     # light surfaces: pages, screens
SKY = '#a9cbef'      # a picture's sky, selections' tint
BLUE = '#2f7bd6'
NAVY = '#1d4f91'
GREEN = '#3c9a4a'
RED = '#d8403a'
ORANGE = '#f29a2e'
YELLOW = '#f6cf3a'
PURPLE = '#8a56cc'
PINK = '#f08aa0'
SKIN = '#f3c7a0'
WOOD = '#a86a3c'
STEEL = '#8c97a4'
W = 1.0              # the shared outline width

ICONS = {}


def icon(name):
    def register(fn):
        ICONS[name] = fn
        return fn
    return register


def num(v):
    s = ('%.2f' % v).rstrip('0').rstrip('.')
    return '0' if s == '-0' else s


class Pic:
    def __init__(self):
        self.defs = []
        self.body = []
        self.ids = 0

    # ---- plain shapes --------------------------------------------------------
    # Round caps and joins are the set's own (svg() says so once); only other
    # ones and widths other than one unit are written out.
    def _style(self, fill, stroke, sw, op=None, dash=None, cap='round', join='round'):
        s = 'fill="%s"' % (fill or 'none')
        if stroke:
            s += ' stroke="%s"' % stroke
            if sw != 1:
                s += ' stroke-width="%s"' % num(sw)
            if cap != 'round':
                s += ' stroke-linecap="%s"' % cap
            if join != 'round':
                s += ' stroke-linejoin="%s"' % join
            if dash:
                s += ' stroke-dasharray="%s"' % dash
        if op is not None:
            s += ' opacity="%s"' % num(op)
        return s

    def rect(self, x, y, w, h, fill=PAPER, stroke=INK, sw=W, rx=0, op=None, dash=None, tf=None):
        r = ' rx="%s"' % num(rx) if rx else ''
        t = ' transform="%s"' % tf if tf else ''
        self.body.append('<rect x="%s" y="%s" width="%s" height="%s"%s %s%s/>' % (
            num(x), num(y), num(w), num(h), r, self._style(fill, stroke, sw, op, dash, join='miter'), t))

    def box(self, x0, y0, x1, y1, **kw):
        self.rect(x0, y0, x1 - x0, y1 - y0, **kw)

    def ellipse(self, cx, cy, rx, ry, fill=PAPER, stroke=INK, sw=W, op=None, dash=None):
        self.body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (
            num(cx), num(cy), num(rx), num(ry), self._style(fill, stroke, sw, op, dash)))

    def circle(self, cx, cy, r, **kw):
        self.ellipse(cx, cy, r, r, **kw)

    def path(self, d, fill=PAPER, stroke=INK, sw=W, op=None, dash=None, cap='round', join='round', tf=None):
        t = ' transform="%s"' % tf if tf else ''
        self.body.append('<path d="%s" %s%s/>' % (d, self._style(fill, stroke, sw, op, dash, cap, join), t))

    def line(self, pts, stroke=INK, sw=W, op=None, dash=None, cap='round'):
        d = 'M' + ' L'.join('%s %s' % (num(x), num(y)) for x, y in pts)
        self.path(d, fill=None, stroke=stroke, sw=sw, op=op, dash=dash, cap=cap)

    def poly(self, pts, fill=PAPER, stroke=INK, sw=W, op=None):
        d = 'M' + ' L'.join('%s %s' % (num(x), num(y)) for x, y in pts) + ' Z'
        self.path(d, fill=fill, stroke=stroke, sw=sw, op=op)

    # A bar with an outline: a thick stroke of ink under a thinner one of colour.
    def bar(self, pts, width, fill, cap='round'):
        self.line(pts, stroke=INK, sw=width + 2 * W, cap=cap)
        self.line(pts, stroke=fill, sw=width, cap=cap)

    # Shapes drawn inside turn with tf.
    @contextlib.contextmanager
    def group(self, tf):
        start = len(self.body)
        yield
        inner = ''.join(self.body[start:])
        del self.body[start:]
        self.body.append('<g transform="%s">%s</g>' % (tf, inner))

    # ---- gradients -----------------------------------------------------------
    def _id(self):
        self.ids += 1
        return 'g%d' % self.ids

    def linear(self, stops, x1=0, y1=0, x2=1, y2=0):
        gid = self._id()
        s = ''.join('<stop offset="%s" stop-color="%s"%s/>' % (
            num(o), c, ' stop-opacity="%s"' % num(a) if a != 1 else '') for o, c, a in stops)
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
            gid, num(x1), num(y1), num(x2), num(y2), s))
        return 'url(#%s)' % gid

    def radial(self, stops):
        gid = self._id()
        s = ''.join('<stop offset="%s" stop-color="%s"%s/>' % (
            num(o), c, ' stop-opacity="%s"' % num(a) if a != 1 else '') for o, c, a in stops)
        self.defs.append('<radialGradient id="%s" cx="0.5" cy="0.5" r="0.5">%s</radialGradient>' % (gid, s))
        return 'url(#%s)' % gid

    # ---- shared motifs -------------------------------------------------------
    # Marching ants: the outline of a selection.
    def ants_rect(self, x0, y0, x1, y1, rx=0, tint=True):
        if tint:
            self.box(x0, y0, x1, y1, fill=SKY, stroke=None, rx=rx, op=0.45)
        self.box(x0, y0, x1, y1, fill=None, stroke=PAPER, rx=rx)
        self.box(x0, y0, x1, y1, fill=None, stroke=INK, rx=rx, dash='2 2')

    def ants_ellipse(self, cx, cy, rx, ry, tint=True):
        if tint:
            self.ellipse(cx, cy, rx, ry, fill=SKY, stroke=None, op=0.45)
        self.ellipse(cx, cy, rx, ry, fill=None, stroke=PAPER)
        self.ellipse(cx, cy, rx, ry, fill=None, stroke=INK, dash='2 2')

    def ants_path(self, d, tint=True):
        if tint:
            self.path(d, fill=SKY, stroke=None, op=0.45)
        self.path(d, fill=None, stroke=PAPER)
        self.path(d, fill=None, stroke=INK, dash='2 2')

    # A landscape picture: sky, a hill and the sun.
    def picture(self, x0, y0, x1, y1, sun=True):
        self.box(x0, y0, x1, y1, fill=SKY)
        w, h = x1 - x0, y1 - y0
        hill = [(x0 + 0.5, y1 - 0.5), (x0 + 0.5, y1 - h * 0.3), (x0 + w * 0.38, y0 + h * 0.45),
                (x0 + w * 0.62, y1 - h * 0.32), (x0 + w * 0.78, y1 - h * 0.45), (x1 - 0.5, y1 - h * 0.25),
                (x1 - 0.5, y1 - 0.5)]
        self.poly(hill, fill=GREEN, stroke=None)
        if sun and w >= 6:
            self.circle(x1 - w * 0.27, y0 + h * 0.3, max(0.9, min(w, h) * 0.12), fill=YELLOW, stroke=None)
        self.box(x0, y0, x1, y1, fill=None)

    def page(self, x0, y0, x1, y1, fold=3, fill=PAPER):
        self.path('M%s %s H%s L%s %s V%s H%s Z' % (num(x0), num(y0), num(x1 - fold), num(x1), num(y0 + fold),
                                                   num(y1), num(x0)), fill=fill)
        self.path('M%s %s V%s H%s' % (num(x1 - fold), num(y0), num(y0 + fold), num(x1)), fill=None)

    def monitor(self, screen=MIST):
        # A screen with its foot; the screen's inside is 2.5..13.5 x 2.5..10.5.
        self.line([(8, 12), (8, 14)], sw=2, cap='butt')
        self.line([(4.5, 14.5), (11.5, 14.5)], sw=1.2)
        self.box(1.5, 1.5, 14.5, 11.5, fill=INK, rx=0.8)
        self.box(2.5, 2.5, 13.5, 10.5, fill=screen, stroke=None)

    def handle(self, x, y, s=2):
        self.rect(x - s / 2, y - s / 2, s, s, fill=PAPER, stroke=INK, sw=0.8)

    def star(self, cx, cy, r, fill=YELLOW, inner=0.38, points=4, sw=0.8):
        pts = []
        for i in range(points * 2):
            a = math.pi * i / points - math.pi / 2
            rr = r if i % 2 == 0 else r * inner
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        self.poly(pts, fill=fill, sw=sw)

    def arrow(self, pts, colour=INK, sw=1.5, head=2.6):
        self.line(pts, stroke=colour, sw=sw)
        (xa, ya), (xb, yb) = pts[-2], pts[-1]
        a = math.atan2(yb - ya, xb - xa)
        left = (xb - head * math.cos(a - 0.55), yb - head * math.sin(a - 0.55))
        right = (xb - head * math.cos(a + 0.55), yb - head * math.sin(a + 0.55))
        self.poly([left, (xb + 0.4 * math.cos(a), yb + 0.4 * math.sin(a)), right], fill=colour, stroke=colour, sw=0.6)

    def magnifier(self, cx=6.5, cy=6.5, r=4.5, lens=PAPER):
        self.bar([(cx + r * 0.75, cy + r * 0.75), (14, 14)], 1.6, WOOD)
        self.circle(cx, cy, r, fill=lens, sw=1.5)

    def layers(self, x0, y0, x1, y1, dy, colours):
        # Sheets seen at a slant, the last one on top.
        for i, c in enumerate(colours):
            o = dy * (len(colours) - 1 - i)
            sk = 2.5
            self.poly([(x0 + sk, y0 + o), (x1, y0 + o), (x1 - sk, y1 + o), (x0, y1 + o)], fill=c)

    def floppy(self, x0, y0, s, fill=BLUE):
        self.path('M%s %s H%s L%s %s V%s H%s Z' % (num(x0), num(y0), num(x0 + s - 1.5), num(x0 + s), num(y0 + 1.5),
                                                   num(y0 + s), num(x0)), fill=fill)
        self.box(x0 + s * 0.25, y0, x0 + s * 0.7, y0 + s * 0.35, fill=PAPER, sw=0.8)
        self.box(x0 + s * 0.2, y0 + s * 0.6, x0 + s * 0.8, y0 + s, fill=MIST, sw=0.8)

    def calendar(self, x0=1.5, y0=2.5, x1=14.5, y1=14.5):
        self.box(x0, y0, x1, y1, fill=PAPER, rx=0.8)
        self.box(x0, y0, x1, y0 + 3, fill=RED, rx=0.8)
        for i in range(3):
            for j in range(2):
                x = x0 + 2 + i * (x1 - x0 - 3) / 2.5
                y = y0 + 5 + j * 3
                if y + 1.5 <= y1:
                    self.rect(x - 0.75, y, 1.5, 1.5, fill=STEEL, stroke=None)
        self.line([(x0 + 3, y0 - 1.5), (x0 + 3, y0 + 1)], sw=1.5)
        self.line([(x1 - 3, y0 - 1.5), (x1 - 3, y0 + 1)], sw=1.5)

    def film(self, x0, y0, x1, y1):
        self.box(x0, y0, x1, y1, fill=INK)
        n = int((x1 - x0) // 2.5)
        for i in range(n):
            x = x0 + 1 + i * 2.5
            self.rect(x, y0 + 0.8, 1.2, 1, fill=PAPER, stroke=None)
            self.rect(x, y1 - 1.8, 1.2, 1, fill=PAPER, stroke=None)

    def checker(self, x0, y0, x1, y1, cell=2.5):
        self.box(x0, y0, x1, y1, fill=PAPER, stroke=None)
        y, r = y0, 0
        while y < y1 - 0.01:
            x, c = x0, r % 2
            while x < x1 - 0.01:
                if c % 2 == 0:
                    self.rect(x, y, min(cell, x1 - x), min(cell, y1 - y), fill='#c3cbd4', stroke=None)
                x += cell
                c += 1
            y += cell
            r += 1

    def letter_t(self, x, y, s=1.0, fill=INK):
        # A bold "T" of width 10 s and height 11 s from its top left corner.
        self.path('M%s %s h%s v%s h%s v%s h%s v%s h%s Z' % (
            num(x), num(y), num(10 * s), num(2.5 * s), num(-3.75 * s), num(8.5 * s), num(-2.5 * s),
            num(-8.5 * s), num(-3.75 * s)), fill=fill, stroke=None)

    def svg(self):
        d = '<defs>%s</defs>' % ''.join(self.defs) if self.defs else ''
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">\n'
                '<!-- drawn by tools/make_icons.py -->\n%s<g stroke-linecap="round" stroke-linejoin="round">\n%s\n</g>\n'
                '</svg>\n') % (d + '\n' if d else '', '\n'.join(self.body))


# ==== the painting and selection tools ===========================================

@icon('mv-hand')
def _(p):
    for x, top in ((5, 4.5), (7.5, 2.5), (10, 3), (12.5, 5)):
        p.bar([(x, top), (x, 9)], 1.3, SKIN)
    p.bar([(3.3, 12), (2.2, 8.2)], 1.4, SKIN)
    p.path('M3.5 8.5 H13.5 V11 Q13.5 14.5 10 14.5 H7 Q4.5 14.5 3.2 11.5 Z', fill=SKIN)
    for x, top in ((5, 4.5), (7.5, 2.5), (10, 3), (12.5, 5)):
        p.line([(x, 9), (x, 10)], stroke=SKIN, sw=1.3, cap='butt')


@icon('mv-pointer')
def _(p):
    p.path('M4.5 1.5 V13 L7.3 10.4 L9.2 14.6 L11.2 13.7 L9.3 9.6 H13 Z', fill=PAPER)


@icon('mv-select-rectangle')
def _(p):
    p.ants_rect(1.5, 3.5, 14.5, 12.5)


@icon('mv-select-ellipse')
def _(p):
    p.ants_ellipse(8, 8, 6.5, 4.5)


@icon('mv-select-square')
def _(p):
    p.ants_rect(2.5, 2.5, 13.5, 13.5)
    p.box(2.5, 2.5, 5.5, 5.5, fill=INK, stroke=None, op=0.8)


@icon('mv-select-circle')
def _(p):
    p.ants_ellipse(8, 8, 6, 6)
    p.circle(8, 8, 1.2, fill=INK, stroke=None)


@icon('mv-select-rounded')
def _(p):
    p.ants_rect(1.5, 2.5, 14.5, 13.5, rx=4)


@icon('mv-lasso')
def _(p):
    p.ants_path('M8 2.5 C12.8 2.5 14.8 5.8 13.2 8.3 C11.8 10.4 7.5 10.8 4.6 9.6 C1.6 8.3 2.2 2.5 8 2.5 Z')
    p.path('M5.2 9.8 C3.6 11.2 6.4 12.4 4.8 14.5', fill=None, sw=1.3)


@icon('mv-lasso-polygon')
def _(p):
    pts = [(2.5, 4.5), (11.5, 2.5), (13.5, 9.5), (7.5, 13.5), (2.5, 10.5)]
    p.ants_path('M' + ' L'.join('%s %s' % q for q in pts) + ' Z')
    for x, y in pts:
        p.handle(x, y)


@icon('mv-wand')
def _(p):
    p.bar([(2.5, 13.5), (9.5, 6.5)], 1.6, INK)
    p.line([(8.2, 7.8), (9.5, 6.5)], stroke=PAPER, sw=1.6, cap='butt')
    p.star(11.5, 4.5, 3.8)
    p.star(5, 3.5, 1.8, fill=PAPER, sw=0.7)
    p.star(13.5, 10.5, 1.6, fill=PAPER, sw=0.7)


@icon('mv-crop-selection')
def _(p):
    p.box(4.5, 4.5, 11.5, 11.5, fill=SKY, stroke=None)
    p.line([(4.5, 1), (4.5, 11.5), (15, 11.5)], sw=1.5, cap='butt')
    p.line([(1, 4.5), (11.5, 4.5), (11.5, 15)], sw=1.5, cap='butt')


@icon('mv-trim-transparent')
def _(p):
    p.checker(1.5, 1.5, 14.5, 14.5, cell=2)
    p.box(1.5, 1.5, 14.5, 14.5, fill=None, stroke=STEEL, dash='1.5 1.5')
    p.picture(4.5, 4.5, 11.5, 11.5, sun=False)
    for (x, y, dx, dy) in ((4.5, 4.5, -1, -1), (11.5, 4.5, 1, -1), (4.5, 11.5, -1, 1), (11.5, 11.5, 1, 1)):
        p.line([(x + 2.5 * dx, y), (x, y), (x, y + 2.5 * dy)], stroke=RED, sw=1.2)


@icon('edit-copy')
def _(p):
    p.page(1.5, 1.5, 9.5, 11.5, fold=2.5, fill=MIST)
    p.page(6.5, 4.5, 14.5, 14.5, fold=2.5)
    for y in (8.5, 10.5, 12.5):
        p.line([(8.5, y), (12.5, y)], stroke=STEEL)


@icon('edit-cut')
def _(p):
    p.line([(4.5, 1.5), (10.5, 10)], sw=1.5)
    p.line([(11.5, 1.5), (5.5, 10)], sw=1.5)
    p.circle(4.5, 12, 2.3, fill=RED, sw=1.2)
    p.circle(11.5, 12, 2.3, fill=RED, sw=1.2)
    p.circle(8, 6.5, 0.7, fill=INK, stroke=None)


@icon('edit-paste')
def _(p):
    p.box(2.5, 2.5, 11.5, 14.5, fill=WOOD, rx=1)
    p.box(5, 1.5, 9, 4, fill=STEEL, sw=0.8)
    p.page(6.5, 6.5, 14.5, 14.5, fold=2)
    for y in (9.5, 11.5):
        p.line([(8.5, y), (12.5, y)], stroke=STEEL)


def stamp(p, x, y, s=1.0, ink=RED):
    # A rubber stamp whose foot is centred at x and rests on y.
    p.line([(x - 5 * s, y + 1.2 * s), (x + 5 * s, y + 1.2 * s)], stroke=ink, sw=1.5 * s)
    p.box(x - 5 * s, y - 3 * s, x + 5 * s, y, fill=BLUE, sw=W)
    p.box(x - 1.2 * s, y - 6.5 * s, x + 1.2 * s, y - 3 * s, fill=STEEL, sw=W)
    p.ellipse(x, y - 8.2 * s, 2.6 * s, 2 * s, fill=WOOD, sw=W)


@icon('mv-clone')
def _(p):
    stamp(p, 8, 12.5)


@icon('mv-repair')
def _(p):
    t = 'rotate(-45 8 8)'
    p.rect(1, 5, 14, 6, fill=SKIN, rx=3, tf=t)
    p.rect(5.5, 5, 5, 6, fill='#e7a97a', stroke=INK, tf=t)
    for dx in (6.8, 9.2):
        for dy in (6.5, 9.5):
            p.path('M%s %s h0.01' % (num(dx), num(dy)), fill=None, stroke=INK, sw=0.9, tf=t)


@icon('mv-clone-tool')
def _(p):
    p.circle(5, 5, 3.2, fill=None, sw=1.2)
    p.line([(5, 0.5), (5, 9.5)], sw=1)
    p.line([(0.5, 5), (9.5, 5)], sw=1)
    stamp(p, 11, 13.5, s=0.6)


@icon('mv-copy-tool')
def _(p):
    p.box(1.5, 1.5, 8.5, 8.5, fill=SKY)
    p.ants_rect(7.5, 7.5, 14.5, 14.5, tint=False)
    p.arrow([(6, 6), (10.5, 10.5)], colour=BLUE, sw=1.3, head=2.4)


@icon('mv-clone-layer')
def _(p):
    p.layers(1, 9, 12, 13, 1.8, [MIST, SKY])
    stamp(p, 10, 8.5, s=0.65)


@icon('mv-red-eye')
def _(p):
    p.path('M1 8 Q8 1.5 15 8 Q8 14.5 1 8 Z', fill=PAPER, sw=1.2)
    p.circle(8, 8, 3.2, fill=RED, sw=1)
    p.circle(8, 8, 1.3, fill=INK, stroke=None)


@icon('mv-colour-transparent')
def _(p):
    p.checker(1.5, 1.5, 14.5, 14.5)
    p.poly([(1.5, 1.5), (14.5, 1.5), (1.5, 14.5)], fill=BLUE, stroke=None)
    p.box(1.5, 1.5, 14.5, 14.5, fill=None)
    p.line([(14.5, 1.5), (1.5, 14.5)], sw=1)


@icon('mv-pipette')
def _(p):
    p.bar([(3.5, 12.5), (9.5, 6.5)], 1.6, PAPER, cap='butt')
    p.bar([(9, 7), (12, 4)], 3, INK)
    p.line([(8, 5), (11, 8)], sw=1.5)
    p.path('M3 11.5 L4.5 13 L2.5 14.5 L1.5 14.5 Z', fill=BLUE, stroke=INK, sw=0.8)


def pencil(p, x=0, y=0, s=1.0):
    # A pencil from its tip at (2 s + x, 14 s + y) up to the top right.
    def pt(a, b):
        return '%s %s' % (num(a * s + x), num(b * s + y))
    p.path('M%s L%s L%s L%s L%s Z' % (pt(2, 14), pt(3, 10.5), pt(11.5, 2), pt(14, 4.5), pt(5.5, 13)), fill=YELLOW)
    p.path('M%s L%s L%s Z' % (pt(2, 14), pt(3, 10.5), pt(5.5, 13)), fill=SKIN)
    p.path('M%s L%s L%s Z' % (pt(2, 14), pt(2.5, 12.3), pt(3.7, 13.5)), fill=INK, stroke=INK, sw=0.6)
    p.line([(10 * s + x, 3.5 * s + y), (12.5 * s + x, 6 * s + y)], sw=1)


@icon('mv-pen')
def _(p):
    pencil(p)


@icon('mv-pen-line')
def _(p):
    p.line([(1.5, 14.5), (14.5, 14.5)], stroke=BLUE, sw=1.6)
    pencil(p, x=3.5, y=-3.2, s=0.8)


@icon('mv-pen-shapes')
def _(p):
    p.box(1.5, 5.5, 10.5, 14.5, fill=None, stroke=BLUE, sw=1.5)
    p.circle(10.5, 5.5, 4, fill=None, stroke=RED, sw=1.5)


@icon('mv-fill')
def _(p):
    p.path('M7.5 2.5 L12.5 7.5 L7.5 12.5 L2.5 7.5 Z', fill=PAPER)
    p.path('M3.5 8.5 L11.5 8.5 L7.5 12.5 Z', fill=BLUE, stroke=None)
    p.path('M7.5 2.5 L12.5 7.5 L7.5 12.5 L2.5 7.5 Z', fill=None)
    p.path('M6 4 Q4 0.5 1.8 3 Q1 4.5 3.5 6.5', fill=None, sw=1)
    p.path('M12.5 7.5 Q15 10.5 14.5 12.8 Q13.8 14.4 13 12.8 Q12.6 10.5 12.5 7.5 Z', fill=BLUE, sw=0.9)


@icon('mv-cursor-stamp')
def _(p):
    p.picture(1.5, 3.5, 12.5, 12.5)
    p.path('M8.5 5.5 V14.8 L10.6 12.9 L12 15.5 L13.4 14.8 L12.1 12.2 H14.8 Z', fill=PAPER, sw=0.9)


@icon('mv-fill-selection')
def _(p):
    p.box(1.5, 3.5, 14.5, 12.5, fill=BLUE, stroke=None)
    p.ants_rect(1.5, 3.5, 14.5, 12.5, tint=False)


def brush(p, tip=BLUE, x=0, y=0):
    # A paint brush from the top right down to its tip at the bottom left, moved by (x, y).
    p.bar([(14 + x, 2 + y), (9.5 + x, 6.5 + y)], 1.8, WOOD)
    p.bar([(9.5 + x, 6.5 + y), (8.2 + x, 7.8 + y)], 2.4, STEEL, cap='butt')
    p.path('M%s %s L%s %s Q%s %s %s %s Q%s %s %s %s Z' % (
        num(7.2 + x), num(7.3 + y), num(8.7 + x), num(8.8 + y), num(8.3 + x), num(13 + y), num(2.5 + x),
        num(14 + y), num(3.3 + x), num(8.7 + y), num(7.2 + x), num(7.3 + y)), fill=tip)


@icon('mv-brush')
def _(p):
    brush(p)


@icon('mv-brush-gradient')
def _(p):
    brush(p, tip=p.linear([(0, YELLOW, 1), (1, BLUE, 1)], 0, 1, 1, 0))


@icon('mv-brush-layer')
def _(p):
    p.layers(0.5, 10, 9, 13.5, 1.5, [MIST, SKY])
    brush(p, x=1, y=-2)


@icon('mv-brush-magic')
def _(p):
    brush(p, tip=PURPLE)
    p.star(4, 4, 3.3)


@icon('mv-brush-history')
def _(p):
    brush(p, x=1, y=0)
    p.circle(4.5, 4.5, 3.5, fill=PAPER, sw=1.1)
    p.line([(4.5, 2.5), (4.5, 4.5), (6, 5.5)], sw=1)


@icon('mv-soften')
def _(p):
    p.path('M8 1.5 C8 1.5 3 7.3 3 10.3 A5 5 0 0 0 13 10.3 C13 7.3 8 1.5 8 1.5 Z', fill=SKY, sw=1.2)
    p.path('M5.5 10.5 Q5.7 12.6 7.8 12.9', fill=None, stroke=PAPER, sw=1.2)


@icon('mv-sharpen')
def _(p):
    p.path('M8 15 L3 3.5 Q8 1 13 3.5 Z', fill=SKY, sw=1.2)
    p.path('M8 15 L6 3', fill=None, stroke=PAPER, sw=1)


@icon('mv-spray')
def _(p):
    p.box(2.5, 6.5, 8.5, 14.5, fill=BLUE, rx=1.5)
    p.box(4, 4, 7, 6.5, fill=STEEL, sw=0.9)
    p.box(4.8, 2.5, 6.2, 4, fill=INK, stroke=None)
    for x, y, r in ((10, 3.3, 0.8), (12.5, 2, 0.7), (12, 4.6, 0.9), (14.4, 4, 0.7), (10.8, 6.2, 0.7),
                    (13.8, 6.6, 0.8)):
        p.circle(x, y, r, fill=BLUE, stroke=None)


@icon('mv-sponge')
def _(p):
    p.path('M2 6 Q8 3 14 6 V12.5 Q8 9.5 2 12.5 Z', fill=YELLOW, sw=1.2)
    for x, y, r in ((5, 7.5, 0.9), (8.5, 6.8, 0.8), (11.2, 8, 0.9), (6.8, 9.8, 0.7), (10, 10.2, 0.7)):
        p.circle(x, y, r, fill='#b8901a', stroke=None)


@icon('mv-smudge')
def _(p):
    p.path('M2 13 Q5 9.5 8 12 Q10.5 14 13.5 11', fill=None, stroke=BLUE, sw=2.2)
    p.bar([(13, 2), (8.5, 7.5)], 2.6, SKIN)
    p.path('M10.5 4.2 Q12.5 4.2 12.3 6', fill=None, stroke=INK, sw=0.8)


@icon('mv-eraser')
def _(p):
    t = 'rotate(-45 8 8)'
    p.rect(2, 5, 12, 6, fill=PINK, rx=1, tf=t)
    p.rect(2, 5, 4.5, 6, fill=PAPER, rx=1, tf=t)
    p.line([(5.5, 14.5), (14.5, 14.5)], sw=1.2)


@icon('mv-quick-mask')
def _(p):
    p.box(1.5, 2.5, 14.5, 13.5, fill=RED, stroke=None, op=0.55)
    p.box(1.5, 2.5, 14.5, 13.5, fill=None)
    p.ellipse(8, 8, 4.5, 3.5, fill=PAPER, stroke=None)
    p.ants_ellipse(8, 8, 4.5, 3.5, tint=False)


def tray(p):
    p.line([(1.5, 11.5), (1.5, 14.5), (14.5, 14.5), (14.5, 11.5)], sw=1.2)


@icon('mv-selection-save')
def _(p):
    p.ants_rect(1.5, 1.5, 8.5, 6.5)
    tray(p)
    p.arrow([(11.5, 2), (11.5, 12)], colour=BLUE, sw=1.6, head=3)


@icon('mv-selection-restore')
def _(p):
    p.ants_rect(1.5, 1.5, 8.5, 6.5)
    tray(p)
    p.arrow([(11.5, 12.5), (11.5, 2)], colour=BLUE, sw=1.6, head=3)


@icon('mv-soft-selection')
def _(p):
    p.ellipse(8, 8, 7, 6, fill=p.radial([(0, BLUE, 1), (0.55, BLUE, 0.7), (1, BLUE, 0)]), stroke=None)
    p.ants_ellipse(8, 8, 4.5, 3.8, tint=False)


@icon('mv-selection-mask')
def _(p):
    p.box(1.5, 2.5, 14.5, 13.5, fill=INK)
    p.ellipse(8, 8, 4.5, 3.5, fill=PAPER, stroke=None)
    p.ellipse(8, 8, 4.5, 3.5, fill=None, stroke=RED, dash='2 1.5')


def move_cross(p, cx, cy, r, colour=INK):
    p.line([(cx - r, cy), (cx + r, cy)], stroke=colour, sw=1.2)
    p.line([(cx, cy - r), (cx, cy + r)], stroke=colour, sw=1.2)
    h = 1.6
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        tx, ty = cx + dx * (r + 0.4), cy + dy * (r + 0.4)
        p.poly([(tx, ty), (tx - dx * h - dy * h, ty - dy * h - dx * h), (tx - dx * h + dy * h, ty - dy * h + dx * h)],
               fill=colour, stroke=colour, sw=0.5)


@icon('mv-layer-move')
def _(p):
    p.layers(0.5, 8, 10.5, 12.5, 2.2, [MIST, BLUE])
    move_cross(p, 11.5, 4.5, 3.2)


@icon('mv-text')
def _(p):
    p.letter_t(3, 2.5)
    p.line([(2.5, 14.5), (13.5, 14.5)], stroke=BLUE, sw=1.2)


@icon('mv-text-curved')
def _(p):
    p.path('M1.5 14 Q8 4 14.5 14', fill=None, stroke=BLUE, sw=1.5)
    p.letter_t(4.5, 1.5, s=0.7)


@icon('mv-text-multiline')
def _(p):
    p.letter_t(1, 1.5, s=0.65)
    for y, x1 in ((4.5, 14.5), (8, 14.5), (11.5, 14.5), (14.5, 10.5)):
        x0 = 9 if y < 10 else 1.5
        p.line([(x0, y), (x1, y)], stroke=BLUE, sw=1.5)


@icon('mv-text-glow')
def _(p):
    p.circle(8, 7.5, 7.5, fill=p.radial([(0, YELLOW, 1), (0.6, YELLOW, 0.8), (1, YELLOW, 0)]), stroke=None)
    p.letter_t(3, 2)


@icon('mv-gradient')
def _(p):
    p.box(1.5, 2.5, 14.5, 13.5, fill=p.linear([(0, NAVY, 1), (0.5, BLUE, 1), (1, PAPER, 1)]))


# ==== the filter tool bar ==========================================================

def sizing(p, grow):
    # A picture in the corner of its new or old size, with the arrow between.
    p.box(1.5, 1.5, 14.5, 14.5, fill=None, stroke=STEEL, dash='2 1.5')
    if grow:
        p.picture(1.5, 7.5, 8.5, 14.5, sun=False)
        p.arrow([(9.5, 6.5), (13.5, 2.5)], sw=1.4, head=2.6)
    else:
        p.picture(7.5, 7.5, 14.5, 14.5, sun=False)
        p.arrow([(2.5, 2.5), (6.5, 6.5)], sw=1.4, head=2.6)


@icon('mv-resize')
def _(p):
    sizing(p, grow=True)


@icon('mv-rotate-free')
def _(p):
    with p.group('rotate(-18 8 9)'):
        p.picture(3.5, 5.5, 12.5, 12.5, sun=False)
    p.path('M2.5 5.5 Q4.5 1 9.5 1.6', fill=None, stroke=BLUE, sw=1.3)
    p.poly([(9, 0), (12, 1.8), (9.2, 3.4)], fill=BLUE, stroke=BLUE, sw=0.5)


@icon('mv-mirror-double')
def _(p):
    p.poly([(6.5, 2.5), (6.5, 13.5), (1.5, 13.5)], fill=BLUE)
    p.poly([(9.5, 2.5), (9.5, 13.5), (14.5, 13.5)], fill=SKY)
    p.line([(8, 0), (8, 16)], stroke=RED, sw=2, dash='2 2', cap='butt')


@icon('mv-rgb-channels')
def _(p):
    p.circle(8, 5.5, 4, fill=RED, sw=0.9, op=0.85)
    p.circle(5.2, 10.3, 4, fill=GREEN, sw=0.9, op=0.85)
    p.circle(10.8, 10.3, 4, fill=BLUE, sw=0.9, op=0.85)


@icon('mv-skew')
def _(p):
    p.poly([(5.5, 4.5), (14.5, 4.5), (10.5, 13.5), (1.5, 13.5)], fill=SKY)
    p.box(1.5, 4.5, 10.5, 13.5, fill=None, stroke=STEEL, dash='1.5 1.5')
    p.arrow([(6.5, 2), (12.5, 2)], sw=1.2, head=2.2)


@icon('mv-plugin')
def _(p):
    p.path('M2.5 5.5 H5.8 A1.9 1.9 0 1 1 9.2 5.5 H12.5 V8.8 A1.9 1.9 0 1 1 12.5 12.2 V14.5 H2.5 Z', fill=GREEN)


@icon('mv-blur')
def _(p):
    p.box(1.5, 2.5, 14.5, 13.5, fill=MIST)
    p.ellipse(8, 8, 5.5, 4.6, fill=p.radial([(0, BLUE, 1), (0.45, BLUE, 0.85), (1, BLUE, 0)]), stroke=None)
    p.box(1.5, 2.5, 14.5, 13.5, fill=None)


@icon('mv-sharp')
def _(p):
    p.box(1.5, 2.5, 14.5, 13.5, fill=MIST)
    p.star(8, 8, 5.2, fill=BLUE, inner=0.3, sw=0.9)
    p.box(1.5, 2.5, 14.5, 13.5, fill=None)


@icon('mv-moire')
def _(p):
    p.box(1.5, 2.5, 14.5, 13.5, fill=PAPER)
    for y in (5, 8, 11):
        p.path('M2 %s Q4 %s 6 %s T10 %s T14 %s' % (num(y), num(y - 2), num(y), num(y), num(y)), fill=None, stroke=BLUE,
               sw=1.2)
    p.box(1.5, 2.5, 14.5, 13.5, fill=None)


@icon('mv-convolve')
def _(p):
    for i in range(3):
        for j in range(3):
            c = BLUE if (i, j) == (1, 1) else SKY if (i + j) % 2 else PAPER
            p.rect(1.5 + i * 4.33, 1.5 + j * 4.33, 4.33, 4.33, fill=c, sw=1)


@icon('mv-masks')
def _(p):
    p.box(1.5, 2.5, 14.5, 13.5, fill=p.radial([(0, PAPER, 1), (0.5, PAPER, 1), (1, INK, 1)]))


@icon('mv-edge')
def _(p):
    p.box(1.5, 2.5, 14.5, 13.5, fill=PAPER)
    p.circle(5.5, 7, 2.5, fill=None, stroke=BLUE, sw=1.3)
    p.poly([(7.5, 11.5), (10.5, 5), (13.5, 11.5)], fill=None, stroke=BLUE, sw=1.3)


@icon('mv-effects')
def _(p):
    p.star(6.5, 9.5, 6.2, inner=0.32, sw=1)
    p.star(13, 3.5, 2.8, fill=PURPLE, inner=0.35, sw=0.8)


def chart(p):
    p.box(1.5, 1.5, 14.5, 14.5, fill=PAPER)
    p.line([(1.5, 14.5), (14.5, 1.5)], stroke=STEEL, sw=0.8, dash='1 1.2')


@icon('mv-gamma')
def _(p):
    chart(p)
    p.path('M1.5 14.5 Q3 4 14.5 1.5', fill=None, stroke=BLUE, sw=1.5)


@icon('mv-curves')
def _(p):
    chart(p)
    p.path('M1.5 14.5 C7 14.5 9 1.5 14.5 1.5', fill=None, stroke=BLUE, sw=1.5)
    p.circle(8, 8, 1.2, fill=PAPER, sw=0.9)


@icon('mv-exposure')
def _(p):
    p.box(1.5, 1.5, 14.5, 14.5, fill=PAPER)
    p.poly([(14.5, 1.5), (14.5, 14.5), (1.5, 14.5)], fill=INK)
    p.line([(3, 5), (7.5, 5)], sw=1.4, cap='butt')
    p.line([(5.25, 2.75), (5.25, 7.25)], sw=1.4, cap='butt')
    p.line([(8.5, 11.5), (13, 11.5)], stroke=PAPER, sw=1.4, cap='butt')


@icon('mv-colour-cast')
def _(p):
    p.box(1.5, 2.5, 8, 13.5, fill=ORANGE, stroke=None)
    p.box(8, 2.5, 14.5, 13.5, fill=p.linear([(0, '#8a8a8a', 1), (1, PAPER, 1)], 0, 1, 0, 0), stroke=None)
    p.box(1.5, 2.5, 14.5, 13.5, fill=None)
    p.arrow([(3.5, 8), (11.5, 8)], colour=INK, sw=1.3, head=2.2)


def bars(p, heights, x0=2, colour=INK, base=12.5):
    for i, h in enumerate(heights):
        p.rect(x0 + i * 1.5, base - h, 1.5, h, fill=colour, stroke=None)


@icon('mv-levels')
def _(p):
    bars(p, [1, 2.5, 5, 8, 9.5, 7, 5.5, 6.5, 4, 2])
    p.line([(1.5, 12.5), (14.5, 12.5)], sw=0.8)
    p.poly([(2, 13), (3.5, 15.5), (0.5, 15.5)], fill=INK, sw=0.7)
    p.poly([(8, 13), (9.5, 15.5), (6.5, 15.5)], fill=STEEL, sw=0.7)
    p.poly([(14, 13), (15.5, 15.5), (12.5, 15.5)], fill=PAPER, sw=0.7)


@icon('mv-histogram')
def _(p):
    p.box(1.5, 1.5, 14.5, 14.5, fill=PAPER)
    p.path('M2 14 L2 12 Q4 11 5 7 Q6 3.5 7.5 6 Q9 9 10 7.5 Q11.5 5 12.5 9 Q13.5 12.5 14 12.5 L14 14 Z', fill=BLUE,
           stroke=None)
    p.box(1.5, 1.5, 14.5, 14.5, fill=None)


@icon('mv-panorama')
def _(p):
    p.box(0.5, 4.5, 15.5, 11.5, fill=SKY)
    p.poly([(1, 11), (1, 9), (3.5, 6.5), (6, 9), (8.5, 6), (11.5, 9.2), (13, 7.8), (15, 9.5), (15, 11)], fill=GREEN,
           stroke=None)
    p.box(0.5, 4.5, 15.5, 11.5, fill=None)
    p.line([(8.5, 3), (8.5, 13)], stroke=RED, dash='2 1', cap='butt')


@icon('mv-scanlines')
def _(p):
    p.picture(1.5, 2.5, 14.5, 13.5, sun=False)
    for y in (4, 6, 8, 10, 12):
        p.line([(2, y + 0.5), (14, y + 0.5)], stroke=INK, sw=0.9, cap='butt', op=0.8)


@icon('mv-raster')
def _(p):
    p.box(1.5, 1.5, 14.5, 14.5, fill=PAPER)
    for v in (4.75, 8, 11.25):
        p.line([(v, 1.5), (v, 14.5)], stroke=RED, sw=1, cap='butt')
        p.line([(1.5, v), (14.5, v)], stroke=RED, sw=1, cap='butt')
    p.box(1.5, 1.5, 14.5, 14.5, fill=None)


@icon('mv-reflection')
def _(p):
    p.poly([(2, 8), (6, 2), (9, 5.5), (11, 3.5), (14, 8)], fill=BLUE)
    p.poly([(2, 8), (6, 14), (9, 10.5), (11, 12.5), (14, 8)], fill=BLUE, stroke=None, op=0.35)
    p.line([(1, 8), (15, 8)], sw=1)


@icon('mv-triangle-mirror')
def _(p):
    p.poly([(1.5, 1.5), (14.5, 1.5), (1.5, 14.5)], fill=BLUE, stroke=None)
    p.poly([(14.5, 1.5), (14.5, 14.5), (1.5, 14.5)], fill=SKY, stroke=None)
    p.box(1.5, 1.5, 14.5, 14.5, fill=None)
    p.line([(14.5, 1.5), (1.5, 14.5)], stroke=PAPER, sw=1.2, dash='1.5 1.5', cap='butt')


@icon('mv-soft-shadow')
def _(p):
    for i, o in enumerate((0.18, 0.28, 0.4)):
        d = 1.2 - i * 0.4
        p.box(4.5 - d, 4.5 - d, 15 + d - 0.5, 15 + d - 0.5, fill=INK, stroke=None, rx=1.5, op=o)
    p.box(1.5, 1.5, 11.5, 11.5, fill=SKY)


@icon('mv-border')
def _(p):
    p.box(0.5, 1.5, 15.5, 14.5, fill=RED)
    p.picture(3.5, 4.5, 12.5, 11.5, sun=False)


@icon('mv-picture-frame')
def _(p):
    p.box(0.5, 1.5, 15.5, 14.5, fill=WOOD)
    p.box(2.5, 3.5, 13.5, 12.5, fill=YELLOW, sw=0.8)
    p.picture(4, 5, 12, 11, sun=False)
    for x, y in ((0.5, 1.5), (15.5, 1.5), (0.5, 14.5), (15.5, 14.5)):
        p.line([(x, y), (x + (2 if x < 8 else -2), y + (2 if y < 8 else -2))], sw=0.8)


@icon('mv-tone-reduction')
def _(p):
    for i, c in enumerate((NAVY, BLUE, '#76a8e6', '#d3e4f8')):
        p.rect(1.5 + i * 3.25, 2.5, 3.25, 11, fill=c, stroke=None)
    p.box(1.5, 2.5, 14.5, 13.5, fill=None)


@icon('mv-collage')
def _(p):
    p.picture(1.5, 1.5, 8.5, 7.5, sun=False)
    p.box(8.5, 1.5, 14.5, 7.5, fill=ORANGE)
    p.box(1.5, 8.5, 7.5, 14.5, fill=PURPLE)
    p.picture(7.5, 7.5, 14.5, 14.5, sun=False)


@icon('mv-banner')
def _(p):
    p.picture(1.5, 1.5, 14.5, 14.5, sun=False)
    for y0 in (1.5, 11):
        p.box(1.5, y0, 14.5, y0 + 3.5, fill=RED)
        p.line([(4, y0 + 1.75), (12, y0 + 1.75)], stroke=PAPER, sw=1.2)


# ==== capture ======================================================================

@icon('mv-capture-dual-desktop')
def _(p):
    for x0 in (0.5, 8.5):
        p.line([(x0 + 3.5, 10.5), (x0 + 3.5, 13)], sw=1.5)
        p.line([(x0 + 1.5, 13.5), (x0 + 5.5, 13.5)], sw=1.2)
        p.box(x0, 3.5, x0 + 7, 10.5, fill=INK, rx=0.6)
        p.box(x0 + 1.2, 4.7, x0 + 5.8, 9.3, fill=SKY, stroke=None)


@icon('mv-capture-area')
def _(p):
    p.monitor()
    p.box(4.5, 4.5, 11.5, 8.5, fill=SKY, stroke=RED, sw=1)
    for x, y in ((4.5, 4.5), (11.5, 8.5)):
        p.rect(x - 1, y - 1, 2, 2, fill=RED, stroke=None)


@icon('mv-capture-window')
def _(p):
    p.monitor()
    p.box(4.5, 4.5, 11.5, 9.5, fill=PAPER, sw=1)
    p.box(4.5, 4.5, 11.5, 6, fill=BLUE, sw=1)


@icon('mv-capture-object')
def _(p):
    p.monitor()
    p.box(3.5, 4.5, 9.5, 7.5, fill=PAPER, stroke=RED, sw=1)
    p.path('M8.5 6.5 V13.2 L10 11.9 L11 13.8 L12 13.3 L11.1 11.4 H13 Z', fill=PAPER, sw=0.8)


@icon('mv-capture-polygon')
def _(p):
    p.monitor()
    pts = [(4.5, 8.5), (5.5, 4.5), (11.5, 4.5), (10.5, 8.5)]
    p.poly(pts, fill=SKY, stroke=RED, sw=1)
    for x, y in pts:
        p.rect(x - 0.8, y - 0.8, 1.6, 1.6, fill=RED, stroke=None)


# ==== objects ======================================================================

@icon('mv-object-arrow')
def _(p):
    p.arrow([(2.5, 13.5), (13, 3)], colour=BLUE, sw=1.8, head=4.2)


@icon('mv-object-rectangle')
def _(p):
    p.box(2.5, 3.5, 13.5, 12.5, fill=SKY, stroke=BLUE, sw=1.5)
    for x, y in ((2.5, 3.5), (13.5, 3.5), (2.5, 12.5), (13.5, 12.5)):
        p.handle(x, y)


@icon('mv-object-ellipse')
def _(p):
    p.ellipse(8, 8, 6, 4.5, fill=SKY, stroke=BLUE, sw=1.5)
    for x, y in ((2, 3.5), (14, 3.5), (2, 12.5), (14, 12.5)):
        p.handle(x, y)


@icon('mv-object-line')
def _(p):
    p.line([(2.5, 12.5), (13.5, 3.5)], stroke=BLUE, sw=1.8)
    p.handle(2.5, 12.5, 2.4)
    p.handle(13.5, 3.5, 2.4)


@icon('mv-object-polyline')
def _(p):
    pts = [(1.5, 12.5), (5, 4), (9.5, 11), (14, 3.5)]
    p.line(pts, stroke=BLUE, sw=1.8)
    for x, y in pts:
        p.handle(x, y, 2.2)


@icon('mv-object-label')
def _(p):
    p.path('M1.5 2.5 H14.5 V10.5 H7 L3.5 14 V10.5 H1.5 Z', fill=YELLOW)
    p.line([(4, 5), (12, 5)], sw=1)
    p.line([(4, 7.8), (10, 7.8)], sw=1)


@icon('mv-object-ruler')
def _(p):
    t = 'rotate(-45 8 8)'
    p.rect(-0.5, 5.5, 17, 5, fill=YELLOW, tf=t)
    for i in range(7):
        x = 1.5 + i * 2.2
        h = 2.2 if i % 2 == 0 else 1.3
        p.path('M%s 5.5 v%s' % (num(x), num(h)), fill=None, stroke=INK, sw=0.8, tf=t)


@icon('mv-object-area')
def _(p):
    pts = [(2, 4), (11, 2), (14, 9.5), (8, 14), (2.5, 11)]
    p.poly(pts, fill=GREEN, stroke=None, op=0.45)
    p.poly(pts, fill=None, stroke=GREEN, sw=1.5)
    for x, y in pts:
        p.handle(x, y, 2.2)


@icon('mv-object-distance')
def _(p):
    pts = [(2, 12), (6.5, 4), (10, 10), (14, 3)]
    p.line(pts, stroke=RED, sw=1.5)
    for x, y in pts:
        p.circle(x, y, 1.3, fill=PAPER, sw=0.9)
    p.line([(1.5, 14.5), (14.5, 14.5)], sw=0.9)
    for x in (1.5, 5.8, 10.2, 14.5):
        p.line([(x, 13.2), (x, 14.5)], sw=0.9)


@icon('mv-object-highlight')
def _(p):
    p.line([(1.5, 13), (10, 13)], stroke=YELLOW, sw=3, cap='butt', op=0.9)
    t = 'rotate(45 10 6)'
    p.rect(8, 0, 4, 10, fill=YELLOW, tf=t)
    p.rect(8, 0, 4, 3, fill=INK, stroke=INK, tf=t)


@icon('mv-object-angle')
def _(p):
    p.line([(13.5, 13.5), (2.5, 13.5), (11, 3)], stroke=BLUE, sw=1.6)
    p.path('M7.5 13.5 A5 5 0 0 0 5.6 9.6', fill=None, stroke=RED, sw=1.3)


# ==== the brush values =============================================================

@icon('mv-brush-radius')
def _(p):
    p.circle(8, 8, 6, fill=SKY, sw=1.2)
    p.line([(8, 8), (14, 8)], stroke=RED, sw=1.4)
    p.circle(8, 8, 1.2, fill=INK, stroke=None)


@icon('mv-brush-opacity')
def _(p):
    p.checker(1.5, 1.5, 14.5, 14.5)
    p.box(1.5, 1.5, 14.5, 14.5, fill=BLUE, stroke=None, op=0.55)
    p.box(1.5, 1.5, 14.5, 14.5, fill=None)


@icon('mv-brush-strength')
def _(p):
    for i, (h, c) in enumerate(((4, SKY), (8, '#6ea3e4'), (12, BLUE))):
        p.box(1.5 + i * 4.5, 14.5 - h, 5.5 + i * 4.5, 14.5, fill=c)


@icon('mv-brush-transition')
def _(p):
    p.circle(8, 8, 7, fill=p.radial([(0, BLUE, 1), (0.4, BLUE, 1), (1, BLUE, 0)]), stroke=None)
    p.circle(8, 8, 2.8, fill=None, stroke=PAPER, sw=0.8, dash='1 1')


@icon('mv-brush-step')
def _(p):
    for x in (3, 8, 13):
        p.circle(x, 7, 2.2, fill=BLUE, sw=1)
    p.line([(3, 12.5), (8, 12.5)], sw=1)
    p.line([(3, 11.3), (3, 13.7)], sw=1)
    p.line([(8, 11.3), (8, 13.7)], sw=1)


# ==== undo, zoom, page strip, print =================================================

@icon('mv-fade')
def _(p):
    p.box(1.5, 4.5, 14.5, 9.5, fill=p.linear([(0, BLUE, 1), (1, BLUE, 0.1)]))
    p.line([(1.5, 12.5), (14.5, 12.5)], sw=1.2)
    p.poly([(8, 10.5), (10, 14), (6, 14)], fill=PAPER, sw=0.9)


@icon('mv-zoom-area')
def _(p):
    p.ants_rect(1.5, 1.5, 11.5, 11.5, tint=False)
    p.magnifier(8, 8, 3.5)
    p.line([(6.5, 8), (9.5, 8)], sw=1.2)
    p.line([(8, 6.5), (8, 9.5)], sw=1.2)


@icon('mv-zoom-quality')
def _(p):
    p.magnifier(6, 6, 4.5, lens=SKY)
    for y, x in ((11.5, 4.5), (14, 9.5)):
        p.line([(1, y), (8.5 if y < 13 else 15, y)], stroke=INK, sw=1)
    p.box(3.5, 10, 5.5, 13, fill=BLUE, sw=0.8)
    p.box(8.5, 12.5, 10.5, 15.5, fill=BLUE, sw=0.8)


@icon('mv-loupe')
def _(p):
    p.box(0.5, 1.5, 10.5, 11.5, fill=MIST, rx=1)
    p.box(0.5, 1.5, 10.5, 3.5, fill=BLUE, rx=1)
    p.magnifier(9, 9, 3.5, lens=SKY)


@icon('mv-page-move-left')
def _(p):
    p.page(6.5, 1.5, 14.5, 14.5, fold=2.5)
    p.arrow([(9, 8), (1.5, 8)], colour=BLUE, sw=1.8, head=3.2)


@icon('mv-page-move-right')
def _(p):
    p.page(1.5, 1.5, 9.5, 14.5, fold=2.5)
    p.arrow([(7, 8), (14.5, 8)], colour=BLUE, sw=1.8, head=3.2)


@icon('mv-print-poster')
def _(p):
    p.box(1.5, 1.5, 14.5, 14.5, fill=PAPER)
    p.picture(2.5, 2.5, 13.5, 13.5, sun=True)
    p.line([(8, 1), (8, 15)], stroke=PAPER, sw=1.2, cap='butt')
    p.line([(1, 8), (15, 8)], stroke=PAPER, sw=1.2, cap='butt')
    p.line([(8, 1), (8, 15)], stroke=INK, sw=0.8, dash='1.2 1.2', cap='butt')
    p.line([(1, 8), (15, 8)], stroke=INK, sw=0.8, dash='1.2 1.2', cap='butt')


@icon('mv-print-simple')
def _(p):
    p.box(4.5, 1.5, 11.5, 6, fill=PAPER)
    p.box(1.5, 5.5, 14.5, 11.5, fill=STEEL, rx=1)
    p.box(4.5, 9.5, 11.5, 14.5, fill=PAPER)
    p.circle(12.5, 7.5, 0.7, fill=GREEN, stroke=None)


# ==== the picture browser ==========================================================

@icon('mv-view-style')
def _(p):
    for x0, y0 in ((1.5, 1.5), (8.5, 1.5), (1.5, 8.5), (8.5, 8.5)):
        p.picture(x0, y0, x0 + 6, y0 + 6, sun=False)


@icon('mv-selection-style')
def _(p):
    p.picture(1.5, 1.5, 7.5, 7.5, sun=False)
    p.box(1.5, 1.5, 7.5, 7.5, fill=None, stroke=RED, sw=0.8)
    p.picture(8.5, 8.5, 14.5, 14.5, sun=False)
    p.box(8.5, 8.5, 14.5, 14.5, fill=None, stroke=RED, sw=2)


@icon('mv-select-none')
def _(p):
    p.ants_rect(1.5, 2.5, 14.5, 13.5, tint=False)
    p.line([(4.5, 5), (11.5, 11)], stroke=RED, sw=1.8)
    p.line([(11.5, 5), (4.5, 11)], stroke=RED, sw=1.8)


@icon('mv-video-frames')
def _(p):
    p.film(0.5, 3.5, 15.5, 12.5)
    p.picture(2, 6, 7.5, 10, sun=False)
    p.picture(8.5, 6, 14, 10, sun=False)


@icon('mv-video-create')
def _(p):
    p.film(0.5, 1.5, 12.5, 9.5)
    p.poly([(5, 3.8), (9, 5.5), (5, 7.2)], fill=PAPER, stroke=None)
    p.circle(12, 12, 3.5, fill=GREEN, sw=1)
    p.line([(12, 10), (12, 14)], stroke=PAPER, sw=1.4, cap='butt')
    p.line([(10, 12), (14, 12)], stroke=PAPER, sw=1.4, cap='butt')


@icon('mv-slideshow')
def _(p):
    p.box(3.5, 1.5, 14.5, 9.5, fill=MIST)
    p.picture(1.5, 4.5, 12.5, 12.5, sun=False)
    p.circle(7, 8.5, 3.6, fill=INK, stroke=PAPER, sw=0.8, op=0.85)
    p.poly([(5.9, 6.6), (9, 8.5), (5.9, 10.4)], fill=PAPER, stroke=None)


@icon('mv-iptc')
def _(p):
    p.box(1.5, 2.5, 14.5, 13.5, fill=PAPER, rx=1)
    p.circle(5, 6.5, 1.8, fill=STEEL, stroke=None)
    p.path('M2.5 11.5 Q5 8 7.5 11.5 Z', fill=STEEL, stroke=None)
    for y in (5.5, 8, 10.5):
        p.line([(9, y), (13, y)], stroke=BLUE, sw=1.2)


@icon('mv-gps')
def _(p):
    p.path('M2 13 L5.5 11.5 L10.5 13.5 L14 12 V15 L10.5 15.5 L5.5 14 L2 15.5 Z', fill=GREEN, stroke=None, op=0.6)
    p.path('M8 14 C8 14 3.5 8.8 3.5 6 A4.5 4.5 0 0 1 12.5 6 C12.5 8.8 8 14 8 14 Z', fill=RED, sw=1.1)
    p.circle(8, 6, 1.7, fill=PAPER, stroke=None)


@icon('mv-pdf')
def _(p):
    p.page(2.5, 1.5, 13.5, 14.5)
    p.box(1.5, 8.5, 12, 13, fill=RED, stroke=None)
    for x in (3, 6, 9):
        p.line([(x, 10.75), (x + 2, 10.75)], stroke=PAPER, sw=1.5, cap='butt')


@icon('mv-tiff')
def _(p):
    p.box(5.5, 1.5, 14.5, 9.5, fill=MIST)
    p.box(3.5, 3.5, 12.5, 11.5, fill=MIST)
    p.picture(1.5, 5.5, 10.5, 14.5, sun=False)


@icon('mv-dicom')
def _(p):
    p.page(2.5, 1.5, 13.5, 14.5)
    p.path('M6.5 5 H9.5 V7.5 H12 V10.5 H9.5 V13 H6.5 V10.5 H4 V7.5 H6.5 Z', fill=RED, stroke=None)


@icon('mv-file-move')
def _(p):
    p.path('M1.5 5.5 H6 L7.5 7 H14.5 V14.5 H1.5 Z', fill=YELLOW)
    p.page(4.5, 0.5, 10.5, 8, fold=2)
    p.arrow([(12.5, 1.5), (12.5, 9)], colour=BLUE, sw=1.6, head=2.6)


@icon('mv-rename')
def _(p):
    p.box(0.5, 4.5, 15.5, 11.5, fill=PAPER, rx=1)
    for x in (2.5, 5.5):
        p.line([(x, 8), (x + 2, 8)], stroke=STEEL, sw=2, cap='butt')
    p.line([(10.5, 3), (10.5, 13)], stroke=BLUE, sw=1.2)
    p.line([(9, 3), (12, 3)], stroke=BLUE, sw=1)
    p.line([(9, 13), (12, 13)], stroke=BLUE, sw=1)


@icon('mv-file-reduce')
def _(p):
    sizing(p, grow=False)


@icon('mv-encrypt')
def _(p):
    p.path('M5 7.5 V5 A3 3 0 0 1 11 5 V7.5', fill=None, stroke=INK, sw=1.8)
    p.box(2.5, 7.5, 13.5, 14.5, fill=YELLOW, rx=1)
    p.circle(8, 10.5, 1.2, fill=INK, stroke=None)
    p.line([(8, 10.5), (8, 12.8)], sw=1.2)


@icon('mv-date')
def _(p):
    p.calendar()


@icon('mv-date-shift')
def _(p):
    p.calendar(1.5, 2.5, 11.5, 11.5)
    p.circle(12, 12, 3.5, fill=BLUE, sw=1)
    p.line([(10.2, 12), (13.8, 12)], stroke=PAPER, sw=1.2, cap='butt')
    p.line([(12, 10.2), (12, 13.8)], stroke=PAPER, sw=1.2, cap='butt')


@icon('mv-date-repair')
def _(p):
    p.calendar(1.5, 2.5, 11.5, 11.5)
    p.circle(12, 12, 3.5, fill=GREEN, sw=1)
    p.line([(10.3, 12), (11.6, 13.3), (13.8, 10.8)], stroke=PAPER, sw=1.3)


@icon('mv-copyright')
def _(p):
    p.circle(8, 8, 6.5, fill=PAPER, sw=1.2)
    p.path('M10.6 6 A3 3 0 1 0 10.6 10', fill=None, stroke=INK, sw=1.6)


@icon('mv-file-list')
def _(p):
    p.page(2.5, 1.5, 13.5, 14.5)
    for y in (5, 8, 11):
        p.circle(5, y, 0.9, fill=BLUE, stroke=None)
        p.line([(7, y), (11, y)], stroke=STEEL, sw=1.2)


@icon('mv-auto-tone')
def _(p):
    bars(p, [1.5, 3.5, 6, 8, 6.5, 4.5, 3, 2], x0=1.5, colour=BLUE, base=14.5)
    p.line([(1, 14.5), (14, 14.5)], sw=0.8)
    p.star(12, 4, 3.5)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'share', 'icons')
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith('.svg') and name[:-4] not in ICONS:
            os.remove(os.path.join(out, name))
    for name, draw in sorted(ICONS.items()):
        p = Pic()
        draw(p)
        with open(os.path.join(out, name + '.svg'), 'w') as f:
            f.write(p.svg())
    print('%d icons in %s' % (len(ICONS), os.path.normpath(out)), file=sys.stderr)


if __name__ == '__main__':
    main()
