/*
 * Holds two separate operations on 24-bit pictures: a radial distortion and the drawing of a grey
 * vignette. RadialStretch takes its coefficients, for instance from DistortionCoefficients, and
 * resamples the picture from a copy of itself. DrawVignette replaces pixels with ring greys looked
 * up in VignetteTable, so its result is a grey mask and not a darkened photo.
 */
#include "filters/LensCorrection.h"

#include <algorithm>
#include <cmath>

#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

namespace filters {

// 200 gives a = 0.2 and d = 1, a factor of 1.2 at r = 1; -200 gives a = -0.2 and d = 0.8, a factor
// of 0.6 there.
TLensCoefficients DistortionCoefficients(int position) {
  TLensCoefficients k;
  k.a = position / 1000.0;
  k.d = position < 0 ? 1 + k.a : 1;
  return k;
}

void RadialStretch(TIEBitmap& picture, const TLensCoefficients& k) {
  if (picture.IsEmpty() || picture.PixelFormat() != ie24RGB) return;
  if (k.a == 0 && k.b == 0 && k.c == 0 && k.d == 1) return;
  // Output pixels read from other places in the picture, so the source must not change while rows
  // are written.
  const TIEBitmap src = picture;
  const int w = picture.Width(), h = picture.Height();
  const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
  // r is 1 at half the shorter side; the lower bound of 1 keeps a one-pixel side from giving a
  // unit of 0.5.
  const double unit = std::max(1.0, std::min(w, h) / 2.0);
  const uint8_t* bits = src.Bits();
  const size_t stride = size_t(src.RowLen());
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* out = picture.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const double dx = (x - cx) / unit, dy = (y - cy) / unit;
        const double r = std::sqrt(dx * dx + dy * dy);
        // The factor maps an output pixel to its source: above 1 it reads farther from the centre,
        // so the content shrinks.
        const double f = ((k.a * r + k.b) * r + k.c) * r + k.d;
        const double sx = cx + dx * f * unit, sy = cy + dy * f * unit;
        uint8_t* o = out + 3 * x;
        // Sources outside the picture become black; the negated test catches NaN as well.
        if (!(sx >= 0 && sy >= 0 && sx <= w - 1 && sy <= h - 1)) {
          o[0] = o[1] = o[2] = 0;
          continue;
        }
        // Stopping at w - 2 keeps a right neighbour: at sx = w - 1, fx becomes 1 and the last
        // column is taken whole. A side of one pixel uses index 0 twice.
        const int ix = std::min(int(sx), w - 2 < 0 ? 0 : w - 2), iy = std::min(int(sy), h - 2 < 0 ? 0 : h - 2);
        const int jx = std::min(ix + 1, w - 1), jy = std::min(iy + 1, h - 1);
        const double fx = sx - ix, fy = sy - iy;
        const uint8_t* p00 = bits + size_t(iy) * stride + 3 * ix;
        const uint8_t* p10 = bits + size_t(iy) * stride + 3 * jx;
        const uint8_t* p01 = bits + size_t(jy) * stride + 3 * ix;
        const uint8_t* p11 = bits + size_t(jy) * stride + 3 * jx;
        for (int c = 0; c < 3; ++c) {
          const double top = p00[c] + (p10[c] - p00[c]) * fx, bottom = p01[c] + (p11[c] - p01[c]) * fx;
          o[c] = uint8_t(std::clamp(int(top + (bottom - top) * fy + 0.5), 0, 255));
        }
      }
    }
  });
}

// The curve rises from 0 to 128 and then stays flat. Strength 100 is a straight line; at 50 entry
// 32 becomes 128 x sqrt(0.25) = 64.
std::array<uint8_t, 256> VignetteTable(int strength) {
  std::array<uint8_t, 256> t{};
  const long double s = std::clamp(strength, 2, 100) / 100.0L;
  for (int j = 0; j < 256; ++j)
    t[j] = j > 128 ? 128 : uint8_t(vcl::Trunc(128.0L * std::pow(static_cast<long double>(j) / 128.0L, s)));
  return t;
}

void DrawVignette(TIEBitmap& picture, int strength, int width, bool darken) {
  if (picture.IsEmpty() || picture.PixelFormat() != ie24RGB) return;
  const auto t = VignetteTable(strength);
  const int w = picture.Width(), h = picture.Height();
  const bool landscape = w >= h;
  const int L = landscape ? w : h, S = landscape ? h : w;
  const int lo = S / 3, half = L / 2;
  // For 600 x 300 at width 100, q = 128 / (100 + 300) = 0.32, so mid grey is reached only at the
  // centre; width 50 reaches it at F = 100.
  const long double q = 128.0L / ((lo + half) * std::clamp(width, 1, 100) / 100.0L);
  const double k = double(S) / L;
  // The grey of the ring at step F.
  auto grey = [&](int F) {
    const long double I = (lo + F) * q;
    const int index = I > 128 ? 128 : int(vcl::Trunc(I));
    const int g = t[size_t(std::clamp(index, 0, 255))];
    // Lightening mirrors the curve around 128, so both kinds meet at mid grey; the min is for g =
    // 0, which would give 256.
    return uint8_t(darken ? g : std::min(255, 256 - g));
  };
  // The rings are similar ellipses: the one at step F has the half axes
  // L / 2 - F and (L / 2 - F) k. A pixel lies on the ring of the step its
  // distance from the centre, measured along the long axis, gives; the
  // innermost ring reached wins, as each smaller ellipse is drawn over the
  // larger ones.
  const double cx = w / 2.0, cy = h / 2.0;
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* row = picture.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const double du = (landscape ? x + 0.5 - cx : y + 0.5 - cy);
        // Dividing by k stretches the short axis to the long one, so an ellipse can be measured as
        // a circle.
        const double dv = (landscape ? y + 0.5 - cy : x + 0.5 - cx) / k;
        const double rho = std::sqrt(du * du + dv * dv);
        const int F = int(std::floor(L / 2.0 - rho));
        // These pixels keep their old values: in 600 x 300 the corners lie about 423 from the
        // centre, beyond L / 2 + lo = 400.
        if (F < -lo) continue;  // outside the largest ellipse
        const uint8_t g = F > half ? 128 : grey(F);
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = g;
      }
    }
  });
}

}  // namespace filters
