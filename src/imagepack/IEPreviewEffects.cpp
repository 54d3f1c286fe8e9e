/*
 * Shades or warps a picture in place, converting it to 24-bit first. The two warps only supply a
 * function from an output pixel to a source position; a shared routine samples a private copy
 * there and writes the rows in parallel. The relief shading instead reads slopes from a grey plane
 * finished before any pixel changes. Parameters that would have no effect return early, before the
 * format is touched.
 */
#include "imagepack/IEPreviewEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "imagepack/IEParallel.h"

namespace {

void make24(TIEBitmap& bmp) {
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
}

// The bilinear sample of s at (fx, fy), pixel centres at whole numbers,
// positions beyond the picture held to its edge.
TRGB bilinear(const TIEBitmap& s, double fx, double fy) {
  const int w = s.Width(), h = s.Height();
  fx = std::clamp(fx, 0.0, w - 1.0);
  fy = std::clamp(fy, 0.0, h - 1.0);
  // The second column and row are held to the last one, so a position exactly on the edge reads no
  // pixel outside.
  const int x0 = int(fx), y0 = int(fy), x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const double tx = fx - x0, ty = fy - y0;
  const TRGB a = *s.PPixels_ie24RGB(x0, y0), b = *s.PPixels_ie24RGB(x1, y0);
  const TRGB c = *s.PPixels_ie24RGB(x0, y1), d = *s.PPixels_ie24RGB(x1, y1);
  auto mix = [&](uint8_t p, uint8_t q, uint8_t r, uint8_t t) {
    const double top = p + (q - p) * tx, bottom = r + (t - r) * tx;
    // Both rows are mixed across first, then down: 100 and 200 at tx 0.25 give 125 for the top
    // row.
    return uint8_t(std::lround(top + (bottom - top) * ty));
  };
  return TRGB{mix(a.b, b.b, c.b, d.b), mix(a.g, b.g, c.g, d.g), mix(a.r, b.r, c.r, d.r)};
}

// Every pixel of bmp from the sample of a copy of it at where(x, y).
template <class Where>
void remap(TIEBitmap& bmp, Where where) {
  // The copy gets its own buffers before the bands start, since they overwrite bmp while others
  // still sample the old pixels.
  const TIEBitmap src = [&] {
    TIEBitmap c = bmp;
    c.Detach();
    return c;
  }();
  const int w = bmp.Width();
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* o = bmp.PPixels_ie24RGB(0, y);
      // Where the function returns false the pixel is not written and keeps its value exactly,
      // without a resampling step.
      for (int x = 0; x < w; ++x) {
        QPointF p;
        if (where(x, y, p)) o[x] = bilinear(src, p.x(), p.y());
      }
    }
  });
}

}  // namespace

void IEBumpMap(TIEBitmap& bmp, double lightAngle, int depth) {
  if (bmp.IsEmpty() || depth == 0) return;
  make24(bmp);
  const int w = bmp.Width(), h = bmp.Height();
  // The grey plane first: the shading reads neighbours the bands overwrite.
  std::vector<uint8_t> grey(size_t(w) * h);
  ie::ParallelRows(h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRGB* p = std::as_const(bmp).PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) grey[size_t(y) * w + x] = IELuma601(p[x]);
    }
  });
  const double rad = lightAngle * std::numbers::pi / 180, cx = std::cos(rad), cy = std::sin(rad);
  // Scaled so that depth 100 and a full grey step of 255 along the light double the brightness. A
  // negative depth swaps lit and shaded slopes.
  const double k = depth / 100.0 / 255.0;
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      const uint8_t* up = grey.data() + size_t(std::max(y - 1, 0)) * w;
      const uint8_t* down = grey.data() + size_t(std::min(y + 1, h - 1)) * w;
      const uint8_t* row = grey.data() + size_t(y) * w;
      for (int x = 0; x < w; ++x) {
        const int gx = row[std::min(x + 1, w - 1)] - row[std::max(x - 1, 0)], gy = down[x] - up[x];
        // Flat areas have no slope, so f is 1 and they stay unchanged. At angle 0 and depth 100,
        // gx 51 gives f 1.2, and a channel of 100 becomes 120.
        const double f = 1 + k * (gx * cx + gy * cy);
        auto ch = [f](uint8_t c) { return uint8_t(std::clamp(std::lround(c * f), 0L, 255L)); };
        p[x] = TRGB{ch(p[x].b), ch(p[x].g), ch(p[x].r)};
      }
    }
  });
}

void IELens(TIEBitmap& bmp, QPointF centre, double radius, double refraction) {
  if (bmp.IsEmpty() || radius < 1 || refraction <= 0 || refraction == 1) return;
  make24(bmp);
  remap(bmp, [&](int x, int y, QPointF& p) {
    const double dx = x - centre.x(), dy = y - centre.y(), d = std::hypot(dx, dy);
    // The centre is left out because the next line divides by d. At the rim the mapping reaches
    // the pixel's own position, so the lens joins its surroundings without a jump.
    if (d >= radius || d == 0) return false;
    // For radius 100, refraction 2 and d 50 the factor is 0.5, so the sample lies 25 from the
    // centre and the middle looks enlarged. Below 1 it shrinks.
    const double s = radius * std::pow(d / radius, refraction) / d;
    p = QPointF(centre.x() + dx * s, centre.y() + dy * s);
    return true;
  });
}

void IEWave(TIEBitmap& bmp, double amplitude, double wavelength, double phase) {
  if (bmp.IsEmpty() || amplitude == 0 || wavelength < 1) return;
  make24(bmp);
  const double k = 2 * std::numbers::pi / wavelength, ph = phase * std::numbers::pi / 180;
  remap(bmp, [&](int x, int y, QPointF& p) {
    // The horizontal shift depends on the row and the vertical one on the column. With amplitude
    // 10, wavelength 100 and phase 0, row 25 samples 10 pixels further right.
    p = QPointF(x + amplitude * std::sin(k * y + ph), y + amplitude * std::sin(k * x + ph));
    return true;
  });
}
