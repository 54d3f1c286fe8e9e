#include "imagepack/IEGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "imagepack/IEParallel.h"

namespace {

// Moves whole pixels: out(x, y) = in(map(x, y)). Works in 64 x 64 tiles so
// that turned reads stay within the cache.
template <class T, class Map>
void remapPlane(const uint8_t* src, size_t sstride, uint8_t* dst, size_t dstride, int ow, int oh, const Map& map) {
  constexpr int kTile = 64;
  ie::ParallelRows(oh, [&](int y0, int y1) {
    for (int by = y0; by < y1; by += kTile) {
      const int ey = std::min(by + kTile, y1);
      for (int bx = 0; bx < ow; bx += kTile) {
        const int ex = std::min(bx + kTile, ow);
        for (int y = by; y < ey; ++y) {
          T* d = reinterpret_cast<T*>(dst + size_t(y) * dstride);
          for (int x = bx; x < ex; ++x) {
            int sx, sy;
            map(x, y, sx, sy);
            d[x] = *reinterpret_cast<const T*>(src + size_t(sy) * sstride + size_t(sx) * sizeof(T));
          }
        }
      }
    }
  });
}

template <class Map>
TIEBitmap remapExact(const TIEBitmap& src0, int ow, int oh, Map map) {
  TIEBitmap src = src0;
  if (src.PixelFormat() == ie1g) src.ConvertTo(ie8g);
  const TIEBitmap& cs = src;
  TIEBitmap out(ow, oh, src.PixelFormat());
  const size_t srow = size_t(src.RowLen()), drow = size_t(out.RowLen());
  switch (src.PixelFormat()) {
    case ie8g: remapPlane<uint8_t>(cs.Bits(), srow, out.Bits(), drow, ow, oh, map); break;
    case ie24RGB: remapPlane<TRGB>(cs.Bits(), srow, out.Bits(), drow, ow, oh, map); break;
    case ie48RGB: remapPlane<TRGB48>(cs.Bits(), srow, out.Bits(), drow, ow, oh, map); break;
    default: break;
  }
  if (cs.HasAlphaChannel()) {
    out.EnsureAlphaChannel();
    remapPlane<uint8_t>(cs.AlphaScanLine(0), size_t(src.Width()), out.AlphaScanLine(0), size_t(ow), ow, oh, map);
  }
  if (src0.PixelFormat() == ie1g) out.ConvertTo(ie1g);
  return out;
}

}  // namespace

TIEBitmap IERotate(const TIEBitmap& src0, double angle, bool antialias, TRGB background, bool transparentBackground) {
  if (src0.IsEmpty()) return src0;
  double a = std::fmod(angle, 360.0);
  if (a < 0) a += 360.0;
  const int w = src0.Width(), h = src0.Height();
  if (a == 0) return src0;
  if (a == 90) return remapExact(src0, h, w, [w](int x, int y, int& sx, int& sy) { sx = w - 1 - y; sy = x; });
  if (a == 180)
    return remapExact(src0, w, h, [w, h](int x, int y, int& sx, int& sy) { sx = w - 1 - x; sy = h - 1 - y; });
  if (a == 270) return remapExact(src0, h, w, [h](int x, int y, int& sx, int& sy) { sx = y; sy = h - 1 - x; });

  TIEBitmap src = src0;
  if (src.PixelFormat() != ie24RGB) src.ConvertTo(ie24RGB);
  const double rad = a * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
  const int ow = std::max(1, int(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6)));
  const int oh = std::max(1, int(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6)));
  TIEBitmap out(ow, oh, ie24RGB);
  const bool alpha = transparentBackground || src.HasAlphaChannel();
  if (alpha) out.EnsureAlphaChannel(0);
  TRGB* obits = reinterpret_cast<TRGB*>(out.Bits());
  uint8_t* oa = alpha ? out.AlphaScanLine(0) : nullptr;
  const TRGB* sbits = reinterpret_cast<const TRGB*>(std::as_const(src).Bits());
  const uint8_t* sa = src.HasAlphaChannel() ? std::as_const(src).AlphaScanLine(0) : nullptr;
  const uint8_t outsideA = transparentBackground ? 0 : 255;
  const double ocx = ow / 2.0, ocy = oh / 2.0, scx = w / 2.0, scy = h / 2.0;
  ie::ParallelRows(oh, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const double dy = y + 0.5 - ocy;
      for (int x = 0; x < ow; ++x) {
        const double dx = x + 0.5 - ocx;
        // Inverse of the turn: where in the source this pixel centre comes from.
        const double fx = dx * c - dy * s + scx - 0.5, fy = dx * s + dy * c + scy - 0.5;
        const size_t o = size_t(y) * size_t(ow) + size_t(x);
        if (!antialias) {
          const int ix = int(std::floor(fx + 0.5)), iy = int(std::floor(fy + 0.5));
          if (ix < 0 || iy < 0 || ix >= w || iy >= h) {
            obits[o] = background;
            if (oa) oa[o] = outsideA;
          } else {
            const size_t si = size_t(iy) * size_t(w) + size_t(ix);
            obits[o] = sbits[si];
            if (oa) oa[o] = sa ? sa[si] : 255;
          }
          continue;
        }
        const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
        if (ix < -1 || iy < -1 || ix >= w || iy >= h) {
          obits[o] = background;
          if (oa) oa[o] = outsideA;
          continue;
        }
        // 8-bit weights; outside samples are the background, so edges blend.
        const int wx = int((fx - ix) * 256 + 0.5), wy = int((fy - iy) * 256 + 0.5);
        const int wts[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
        int acc[3] = {0, 0, 0}, accA = 0;
        for (int k = 0; k < 4; ++k) {
          const int px = ix + (k & 1), py = iy + (k >> 1);
          TRGB p = background;
          int pa = outsideA;
          if (px >= 0 && py >= 0 && px < w && py < h) {
            const size_t si = size_t(py) * size_t(w) + size_t(px);
            p = sbits[si];
            pa = sa ? sa[si] : 255;
          }
          if (alpha) {  // weight colour by alpha so transparent corners add no colour
            const int wa = wts[k] * pa / 255;
            acc[0] += p.b * wa;
            acc[1] += p.g * wa;
            acc[2] += p.r * wa;
            accA += wa;
          } else {
            acc[0] += p.b * wts[k];
            acc[1] += p.g * wts[k];
            acc[2] += p.r * wts[k];
          }
        }
        if (alpha) {
          if (accA > 0) obits[o] = TRGB{uint8_t((acc[0] + accA / 2) / accA), uint8_t((acc[1] + accA / 2) / accA),
                                        uint8_t((acc[2] + accA / 2) / accA)};
          else obits[o] = background;
          oa[o] = uint8_t((accA * 255 + 32768) >> 16);
        } else {
          obits[o] = TRGB{uint8_t((acc[0] + 32768) >> 16), uint8_t((acc[1] + 32768) >> 16),
                          uint8_t((acc[2] + 32768) >> 16)};
        }
      }
    }
  });
  return out;
}

void IEFlipHorizontal(TIEBitmap& bmp) {
  if (bmp.IsEmpty()) return;
  const int w = bmp.Width();
  bmp = remapExact(bmp, w, bmp.Height(), [w](int x, int y, int& sx, int& sy) { sx = w - 1 - x; sy = y; });
}

void IEFlipVertical(TIEBitmap& bmp) {
  if (bmp.IsEmpty()) return;
  const int h = bmp.Height();
  bmp = remapExact(bmp, bmp.Width(), h, [h](int x, int y, int& sx, int& sy) { sx = x; sy = h - 1 - y; });
}

TIEBitmap IECrop(const TIEBitmap& src, const QRect& r) { return src.Copy(r.normalized()); }

QRect IENonZeroBounds(const uint8_t* plane, int w, int h, size_t stride) {
  if (!plane) return QRect();
  int x0 = w, x1 = -1, y0 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* a = plane + size_t(y) * stride;
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x)
      if (a[x]) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    if (y0 < 0) y0 = y;
    y1 = y;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
  }
  if (y0 < 0) return QRect();
  return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

QRect IEOpaqueBounds(const TIEBitmap& bmp) {
  if (!bmp.HasAlphaChannel()) return bmp.Rect();
  return IENonZeroBounds(bmp.AlphaScanLine(0), bmp.Width(), bmp.Height(), size_t(bmp.Width()));
}

TIEBitmap IEResizeCanvas(const TIEBitmap& src, const TIECanvas& c) {
  TIEBitmap out;
  const int nw = c.width, nh = c.height;
  if (nw <= 0 || nh <= 0) return out;
  out.Allocate(nw, nh, src.IsEmpty() ? ie24RGB : src.PixelFormat());
  out.Fill(c.fill);
  if (c.transparentFill || src.HasAlphaChannel()) out.EnsureAlphaChannel(c.transparentFill ? 0 : 255);
  const int dx = c.h == iehLeft ? 0 : (c.h == iehCenter ? (nw - src.Width()) / 2 : nw - src.Width());
  const int dy = c.v == ievTop ? 0 : (c.v == ievCenter ? (nh - src.Height()) / 2 : nh - src.Height());
  out.CopyRect(src, src.Rect(), dx, dy);
  return out;
}
