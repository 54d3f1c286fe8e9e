#!/usr/bin/env python3
"""Draws the 72 pictures of the cursor-stamp picker (32 x 32 PNG, black with
a white rim on transparency) into src/mytools/res/stampcursors/, with index.txt
(one line a picture: screen-cursor number, name, hot spot x and y) and the
resource file. Run it after changing a picture; the files are kept in the
repository."""
import math, os
from make_cursors import Pic, png

# The picker's numbers and the names of their pictures: 20 is "c79", 21..39
# are "c2".."c20", 40..88 "c22".."c70", 89..91 "c76".."c78".
NAMES = [(20, 'c79')] + [(21 + i, 'c%d' % (2 + i)) for i in range(19)] + \
        [(40 + i, 'c%d' % (22 + i)) for i in range(49)] + [(89, 'c76'), (90, 'c77'), (91, 'c78')]
assert len(NAMES) == 72

def poly(p, pts):
    for (a, b) in zip(pts, pts[1:] + pts[:1]): p.line(a[0], a[1], b[0], b[1])

def regular(p, n, r, turn=0.0, star=False, cx=16, cy=16):
    pts = []
    k = 2 * n if star else n
    for i in range(k):
        rr = r if not star or i % 2 == 0 else r * 0.45
        a = math.radians(turn + 360.0 * i / k - 90)
        pts.append((round(cx + rr * math.cos(a)), round(cy + rr * math.sin(a))))
    poly(p, pts)

def arrow(p, angle):
    # From the centre outward; the tip is the hot spot.
    a = math.radians(angle)
    tx, ty = round(16 + 13 * math.cos(a)), round(16 + 13 * math.sin(a))
    bx, by = round(16 - 12 * math.cos(a)), round(16 - 12 * math.sin(a))
    p.line(bx, by, tx, ty)
    for s in (150, -150):
        b = a + math.radians(s)
        p.line(tx, ty, round(tx + 7 * math.cos(b)), round(ty + 7 * math.sin(b)))
    return (tx, ty)

def heart(p, r):
    pts = []
    for i in range(0, 360, 6):
        t = math.radians(i)
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((round(16 + x * r / 16), round(15 - y * r / 16)))
    poly(p, pts)

def shapes():
    out = []
    for a in range(0, 360, 45):                                   # 8 arrows
        out.append(lambda p, a=a: arrow(p, a))
    for n in (3, 4, 5, 6, 8):                                     # 5 polygons, 5 stars
        out.append(lambda p, n=n: regular(p, n, 13))
    for n in (4, 5, 6, 7, 8):
        out.append(lambda p, n=n: regular(p, n, 14, star=True))
    for r in (4, 7, 10, 13):                                      # 4 circles, 4 rings
        out.append(lambda p, r=r: p.ellipse(16, 16, r, r))
    for r in (6, 9, 12, 14):
        out.append(lambda p, r=r: (p.ellipse(16, 16, r, r), p.ellipse(16, 16, r - 3, r - 3)))
    for r in (6, 9, 12, 14):                                      # 4 hearts
        out.append(lambda p, r=r: heart(p, r))
    for s in (4, 7, 10, 13):                                      # 4 squares, 4 diamonds
        out.append(lambda p, s=s: p.rect(16 - s, 16 - s, 16 + s, 16 + s))
    for s in (5, 8, 11, 14):
        out.append(lambda p, s=s: poly(p, [(16, 16 - s), (16 + s, 16), (16, 16 + s), (16 - s, 16)]))
    for r in (5, 8, 11, 14):                                      # 4 crosses, 4 saltires
        out.append(lambda p, r=r: (p.line(16 - r, 16, 16 + r, 16), p.line(16, 16 - r, 16, 16 + r)))
    for r in (5, 8, 11, 14):
        out.append(lambda p, r=r: (p.line(16 - r, 16 - r, 16 + r, 16 + r), p.line(16 - r, 16 + r, 16 + r, 16 - r)))
    for t in range(0, 90, 15):                                    # 6 turned triangles, 6 turned stars
        out.append(lambda p, t=t: regular(p, 3, 13, turn=t + 10))
    for t in range(0, 60, 10):
        out.append(lambda p, t=t: regular(p, 5, 13, turn=t + 5, star=True))
    for k in range(4):                                            # 4 ellipses, 4 spirals
        out.append(lambda p, k=k: p.ellipse(16, 16, 14, 4 + 3 * k))
    for k in range(4):
        def spiral(p, k=k):
            pts = [(round(16 + (1 + i * 0.12 * (k + 2)) * math.cos(i * 0.25)),
                    round(16 + (1 + i * 0.12 * (k + 2)) * math.sin(i * 0.25))) for i in range(60)]
            for (a, b) in zip(pts, pts[1:]): p.line(a[0], a[1], b[0], b[1])
        out.append(spiral)
    def check(p):
        p.line(5, 17, 12, 25); p.line(12, 25, 27, 7)
    def moon(p):
        p.ellipse(16, 16, 12, 12); p.ellipse(21, 13, 10, 10)
    def sun(p):
        p.ellipse(16, 16, 6, 6)
        for i in range(8):
            a = math.radians(45 * i)
            p.line(round(16 + 9 * math.cos(a)), round(16 + 9 * math.sin(a)),
                   round(16 + 14 * math.cos(a)), round(16 + 14 * math.sin(a)))
    def target(p):
        for r in (3, 7, 11, 14): p.ellipse(16, 16, r, r)
    def hourglass(p):
        poly(p, [(7, 3), (25, 3), (7, 29), (25, 29)])
    def flash(p):
        poly(p, [(18, 2), (8, 18), (15, 18), (12, 30), (24, 12), (17, 12)])
    for f in (check, moon, sun, target, hourglass, flash):
        out.append(f)
    return out

if __name__ == '__main__':
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'mytools', 'res', 'stampcursors')
    os.makedirs(here, exist_ok=True)
    pictures = shapes()
    assert len(pictures) == 72, len(pictures)
    lines, files = [], []
    for (number, name), draw in zip(NAMES, pictures):
        p = Pic()
        hot = draw(p)
        hot = hot if isinstance(hot, tuple) and len(hot) == 2 and all(isinstance(v, int) for v in hot) else (16, 16)
        png(os.path.join(here, name + '.png'), p.pixels())
        lines.append('%d %s %d %d' % (number, name, hot[0], hot[1]))
        files.append('    <file alias="%s.png">stampcursors/%s.png</file>' % (name, name))
    open(os.path.join(here, 'index.txt'), 'w').write('\n'.join(lines) + '\n')
    qrc = ['<RCC>', '  <qresource prefix="/mervalo/stampcursors">',
           '    <file alias="index.txt">stampcursors/index.txt</file>'] + files + ['  </qresource>', '</RCC>']
    open(os.path.join(here, '..', 'stampcursors.qrc'), 'w').write('\n'.join(qrc) + '\n')
