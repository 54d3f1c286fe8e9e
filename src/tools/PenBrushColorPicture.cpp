/*
 * Computes the picker's colours from plain geometry and keeps no state. TPickerGeometry::For must
 * come first, as hit tests, hue, shade and drawing all take their measures from it. A ring point
 * goes through PickerHue to PickerHueColor, a square point through PickerShade.
 */
#include "tools/PenBrushColorPicture.h"

#include <cmath>

#include "vcl/Numbers.h"

namespace tools {

namespace {

int roundEven(long double v) { return int(vcl::Round(v)); }

uint32_t pack(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

}  // namespace

// For 147 x 146: half 73, inner 51, outer 66, lo 38, hi 108, n 70. n is at least 1 because
// PickerShade divides by it.
TPickerGeometry TPickerGeometry::For(int width, int height) {
  TPickerGeometry g;
  g.half = std::min(width / 2, height / 2);
  g.inner = roundEven(0.7L * g.half);
  g.outer = roundEven(0.9L * g.half);
  g.lo = roundEven(0.52L * g.half);
  g.hi = roundEven(1.48L * g.half);
  g.n = std::max(1, roundEven(0.96L * g.half));
  return g;
}

bool TPickerGeometry::InRing(QPoint p) const {
  const double d = std::hypot(double(p.x() - half), double(p.y() - half));
  return d > inner && d < outer;
}

bool TPickerGeometry::InSquare(QPoint p) const { return p.x() >= lo && p.x() <= hi && p.y() >= lo && p.y() <= hi; }

// dy = 0 is answered first to avoid a division by zero. atan covers half a turn, the additions the
// rest: dx 10, dy -10 gives -45 + 180 = 135. Straight up yields 360, the same red as 0.
double PickerHue(const TPickerGeometry& g, QPoint p) {
  const double dx = p.x() - g.half, dy = g.half - p.y();
  if (dy == 0) return dx > 0 ? 90 : 270;
  double h = std::atan(dx / dy) * 180 / M_PI;
  if (dx > 0 && dy < 0) h += 180;
  if (dx <= 0) h += dy > 0 ? 360 : 180;
  return h;
}

// In each sixth one channel moves by 4.25 per degree: 135 gives (0, 255, 64), from 15 * 4.25 =
// 63.75.
uint32_t PickerHueColor(double h) {
  const long double k = 4.25L;  // 255 / 60
  if (h < 60) return pack(255, roundEven(h * k), 0);
  if (h < 120) return pack(roundEven((120 - h) * k), 255, 0);
  if (h < 180) return pack(0, 255, roundEven((h - 120) * k));
  if (h < 240) return pack(0, roundEven((240 - h) * k), 255);
  if (h < 300) return pack(roundEven((h - 240) * k), 0, 255);
  return pack(255, 0, roundEven((360 - h) * k));
}

// fx fades towards white, then fy towards black. Halfway along the top row, a channel of 0 has t =
// 128 and becomes 127.
uint32_t PickerShade(const TPickerGeometry& g, QPoint p, uint32_t c) {
  const long double fx = 1 - (p.x() - g.lo) / (long double)g.n, fy = 1 - (p.y() - g.lo) / (long double)g.n;
  auto one = [&](int comp) {
    const int t = roundEven((255 - comp) * fx);
    return roundEven((255 - t) * fy);
  };
  return pack(one(int(c & 0xFF)), one(int((c >> 8) & 0xFF)), one(int((c >> 16) & 0xFF)));
}

// Points outside the ring keep their pixels.
void DrawPickerRing(QImage& picture, const TPickerGeometry& g) {
  for (int y = 0; y <= 2 * g.half && y < picture.height(); ++y)
    for (int x = 0; x <= 2 * g.half && x < picture.width(); ++x) {
      if (!g.InRing({x, y})) continue;
      const uint32_t c = PickerHueColor(PickerHue(g, {x, y}));
      picture.setPixel(x, y, qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    }
}

void DrawPickerSquare(QImage& picture, const TPickerGeometry& g, uint32_t c) {
  for (int y = g.lo; y <= g.hi && y < picture.height(); ++y)
    for (int x = g.lo; x <= g.hi && x < picture.width(); ++x) {
      const uint32_t s = PickerShade(g, {x, y}, c);
      picture.setPixel(x, y, qRgb(int(s & 0xFF), int((s >> 8) & 0xFF), int((s >> 16) & 0xFF)));
    }
}

}  // namespace tools
