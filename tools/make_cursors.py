#!/usr/bin/env python3
"""Draws the canvas tools' pointer pictures (32 x 32 PNG, black with a white
rim on transparency) into src/mytools/res/cursors/. Run it after changing a
picture; the PNGs are kept in the repository. Hot spots live in
src/mytools/Cursors.cpp."""
import math, os, struct, zlib

W = H = 32

def png(path, px):
    raw = b''.join(b'\x00' + bytes(c for p in row for c in p) for row in px)
    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

class Pic:
    def __init__(self):
        self.ink = set()
    def dot(self, x, y):
        if 0 <= x < W and 0 <= y < H: self.ink.add((int(x), int(y)))
    def line(self, x0, y0, x1, y1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.dot(round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t))
    def rect(self, x0, y0, x1, y1, dashed=False):
        for x in range(x0, x1 + 1):
            if not dashed or x % 4 < 2: self.dot(x, y0); self.dot(x, y1)
        for y in range(y0, y1 + 1):
            if not dashed or y % 4 < 2: self.dot(x0, y); self.dot(x1, y)
    def ellipse(self, cx, cy, rx, ry, dashed=False):
        for i in range(360):
            if dashed and i % 30 >= 15: continue
            a = math.radians(i)
            self.dot(round(cx + rx * math.cos(a)), round(cy + ry * math.sin(a)))
    def cross(self, x, y, r=5):
        self.line(x - r, y, x - 2, y); self.line(x + 2, y, x + r, y)
        self.line(x, y - r, x, y - 2); self.line(x, y + 2, x, y + r)
    def pixels(self):
        out = [[(0, 0, 0, 0)] * W for _ in range(H)]
        for (x, y) in self.ink:  # a white rim keeps the pointer visible on dark pictures
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    if 0 <= x + dx < W and 0 <= y + dy < H and (x + dx, y + dy) not in self.ink:
                        out[y + dy][x + dx] = (255, 255, 255, 255)
        for (x, y) in self.ink: out[y][x] = (0, 0, 0, 255)
        return out

def pen(p):  # 1: pen, tip at the top left
    p.line(1, 1, 4, 10); p.line(1, 1, 10, 4); p.line(4, 10, 22, 28); p.line(10, 4, 28, 22); p.line(22, 28, 28, 22)
def ellipse_sel(p):  # 3
    p.cross(5, 5); p.ellipse(19, 19, 10, 7, dashed=True)
def rect_sel(p):  # 4
    p.cross(5, 5); p.rect(12, 12, 29, 26, dashed=True)
def fill(p):  # 5: bucket
    p.cross(5, 5); p.rect(14, 14, 26, 28); p.line(14, 14, 20, 9); p.line(20, 9, 26, 14)
def spray(p):  # 6
    p.cross(5, 5)
    for (x, y) in [(14, 10), (18, 12), (12, 15), (16, 17), (20, 16), (13, 20), (18, 21), (22, 19)]: p.dot(x, y)
    p.rect(22, 22, 28, 30)
def lasso(p):  # 7
    p.cross(5, 5); p.ellipse(19, 16, 10, 6); p.line(14, 21, 12, 29)
def hsv(p):  # 9: small cross-hair of the colour box
    p.cross(15, 15, 7); p.ellipse(15, 15, 3, 3)
def pipette(p):  # 12
    p.line(1, 30, 14, 17); p.line(3, 30, 16, 17); p.rect(14, 11, 20, 17); p.line(20, 11, 26, 5)
def maskview(p):  # 13
    p.cross(5, 5); p.ellipse(20, 20, 9, 9); p.ellipse(20, 20, 4, 4)
def brush(p):  # 14: a round tip
    p.cross(5, 5); p.ellipse(20, 20, 7, 7); p.line(25, 25, 30, 30)
def wand(p):  # 15
    p.cross(5, 5); p.line(12, 12, 29, 29); p.line(13, 12, 30, 29)
    for (x, y) in [(16, 6), (6, 16), (20, 10), (10, 20)]: p.dot(x, y)
def polygon(p):  # 16
    p.cross(5, 5); p.line(12, 28, 18, 12); p.line(18, 12, 29, 20); p.line(29, 20, 12, 28)
def sponge(p):  # 1781
    p.cross(5, 5); p.rect(13, 16, 29, 27)
    for (x, y) in [(16, 19), (21, 22), (26, 19), (18, 24), (24, 25)]: p.dot(x, y)
def crop(p):  # 1785
    p.line(8, 0, 8, 24); p.line(8, 24, 31, 24); p.line(0, 8, 24, 8); p.line(24, 8, 24, 31)

PICTURES = {1: pen, 3: ellipse_sel, 4: rect_sel, 5: fill, 6: spray, 7: lasso, 9: hsv, 12: pipette, 13: maskview,
            14: brush, 15: wand, 16: polygon, 1781: sponge, 1785: crop}

if __name__ == '__main__':
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'mytools', 'res', 'cursors')
    os.makedirs(here, exist_ok=True)
    for n, draw in PICTURES.items():
        p = Pic()
        draw(p)
        png(os.path.join(here, 'cursor%d.png' % n), p.pixels())
