// Displacement by a mask picture: fitting the mask, the scatter, the fit back.
#include "filters/Displace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imagepack/IEEffects.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEResample.h"
#include "vcl/Numbers.h"

namespace filters {

int DisplaceShift(int value, int percent) {
  // Trunc rounds toward zero: 255 at 100 % gives 127, 0 gives Trunc(-127.5) = -127.
  return int(vcl::Trunc((value - 128) * (static_cast<long double>(percent) / 100) + 0.5L));
}

TIEBitmap FitDisplacementMask(const TIEBitmap& mask, int w, int h, bool tile) {
  if (mask.IsEmpty() || w < 1 || h < 1) return {};
  TIEBitmap m = mask;
  if (m.PixelFormat() != ie24RGB) m.ConvertTo(ie24RGB);
  if (!tile) return IEResample(m, w, h, rfLanczos3);
  const double per = double(w) / m.Width();
  const int n = per >= 1 ? int(per + 0.5) : 1;
  const int tw = std::max(1, w / n);
  const int th = std::max(1, int(vcl::Round(static_cast<long double>(m.Height()) * tw / m.Width())));
  const TIEBitmap t = IEResample(m, tw, th, rfLanczos3);
  TIEBitmap out(w, h, ie24RGB);
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = t.ScanLine(y % th);
    uint8_t* d = out.ScanLine(y);
    for (int x = 0; x < w; x += tw) std::memcpy(d + size_t(x) * 3, s, size_t(std::min(tw, w - x)) * 3);
  }
  return out;
}

TIEBitmap DisplaceArea(const TIEBitmap& source, int originX, int originY, const TIEBitmap& mask,
                       const uint8_t* coverage, const TDisplaceValues& v) {
  if (source.IsEmpty() || mask.IsEmpty() || source.PixelFormat() != ie24RGB || mask.PixelFormat() != ie24RGB)
    return {};
  const int w = mask.Width(), h = mask.Height();
  const long double hs = static_cast<long double>(v.Horiz) / 100, vs = static_cast<long double>(v.Vertik) / 100;
  const int mx = v.Selection ? 0 : int(vcl::Trunc(256 * hs)), my = v.Selection ? 0 : int(vcl::Trunc(256 * vs));
  const int ww = w + 2 * mx, wh = h + 2 * my;
  TIEBitmap work;
  work.AllocateForOverwrite(ww, wh, ie24RGB);
  work.EnsureAlphaForOverwrite();
  const int lo = -2, hi = v.Selection ? 0 : -1;
  // The shifts of each mask value, computed once.
  int shiftX[256], shiftY[256];
  for (int i = 0; i < 256; ++i) shiftX[i] = DisplaceShift(i, v.Horiz), shiftY[i] = DisplaceShift(i, v.Vertik);
  const int minShift = *std::min_element(shiftY, shiftY + 256), maxShift = *std::max_element(shiftY, shiftY + 256);
  std::vector<TRGB*> rowPtr(static_cast<size_t>(wh));
  std::vector<uint8_t*> alphaPtr(static_cast<size_t>(wh));
  for (int y = 0; y < wh; ++y) rowPtr[size_t(y)] = work.PPixels_ie24RGB(0, y), alphaPtr[size_t(y)] = work.AlphaScanLine(y);
  const int x0 = std::max(0, -originX), x1 = std::min(w, source.Width() - originX);
  // Each band owns a run of work rows [b0, b1) and goes through every mask
  // row that can reach it in the one order the overwriting depends on, writing
  // only its own rows: each place gets its writes in the same order as in a
  // single pass, so the bytes do not depend on the bands.
  const int reach = maxShift - minShift + hi - lo + 1;
  ie::ParallelRows(wh, [&](int b0, int b1) {
    for (int y = b0; y < b1; ++y) {
      std::fill(rowPtr[size_t(y)], rowPtr[size_t(y)] + ww, TRGB{255, 255, 255});
      std::memset(alphaPtr[size_t(y)], 0, size_t(ww));
    }
    // ty + j in [b0, b1) for some shift and j: y - maxShift + my/2 + lo <= b1 - 1 and y - minShift + my/2 + hi >= b0.
    const int yFirst = std::max({0, -originY, b0 - hi + minShift - my / 2});
    const int yEnd = std::min({h, source.Height() - originY, b1 - 1 - lo + maxShift - my / 2 + 1});
    for (int y = yFirst; y < yEnd; ++y) {
      const TRGB* src = source.PPixels_ie24RGB(0, originY + y);
      const TRGB* m = mask.PPixels_ie24RGB(0, y);
      const uint8_t* cov = coverage ? coverage + size_t(y) * w : nullptr;
      for (int x = x0; x < x1; ++x) {
        if (cov && cov[x] == 0) continue;
        const int tx = x - shiftX[m[x].r] + mx / 2, ty = y - shiftY[m[x].g] + my / 2;
        if (ty + hi < b0 || ty + lo >= b1) continue;
        const TRGB colour = src[originX + x];
        if (tx + lo >= 0 && tx + hi < ww && ty + lo >= b0 && ty + hi < b1) {
          // The whole block inside: no tests per write.
          for (int i = lo; i <= hi; ++i)
            for (int j = lo; j <= hi; ++j) {
              rowPtr[size_t(ty + j)][tx + i] = colour;
              alphaPtr[size_t(ty + j)][tx + i] = 255;
            }
          continue;
        }
        for (int i = lo; i <= hi; ++i) {
          const int px = tx + i;
          if (px < 0 || px >= ww) continue;
          for (int j = lo; j <= hi; ++j) {
            const int py = ty + j;
            if (py < b0 || py >= b1) continue;
            rowPtr[size_t(py)][px] = colour;
            alphaPtr[size_t(py)][px] = 255;
          }
        }
      }
    }
  }, std::max(16, 2 * reach));
  if (!v.Selection) {
    // Content pushed beyond the edges comes back in: the written part, fitted to the area.
    const QRect box = IEOpaqueBounds(work);
    if (box.isEmpty()) return {};
    // The cut copied band by band: its first writes touch fresh memory, which is slow on one thread.
    TIEBitmap cut;
    cut.AllocateForOverwrite(box.width(), box.height(), ie24RGB);
    cut.EnsureAlphaForOverwrite();
    ie::ParallelRows(cut, box.height(), [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        std::memcpy(cut.ScanLine(y), rowPtr[size_t(box.top() + y)] + box.left(), size_t(box.width()) * 3);
        std::memcpy(cut.AlphaScanLine(y), alphaPtr[size_t(box.top() + y)] + box.left(), size_t(box.width()));
      }
    });
    work = std::move(cut);
    if (work.Width() != w || work.Height() != h) work = IEResample(work, w, h, rfLanczos3);
  }
  if (coverage)
    for (int y = 0; y < h; ++y) {
      uint8_t* a = work.AlphaScanLine(y);
      const uint8_t* c = coverage + size_t(y) * w;
      for (int x = 0; x < w; ++x) a[x] = uint8_t((a[x] * c[x] + 127) / 255);
    }
  if (v.SoftEdge > 0) IEFeatherEdges(work, v.SoftEdge);
  return work;
}

void MergeDisplaced(TIEBitmap& picture, const TIEBitmap& work, int originX, int originY, const uint8_t* coverage,
                    bool fill, TRGB fillColour) {
  if (picture.PixelFormat() != ie24RGB || work.IsEmpty() || !work.HasAlphaChannel()) return;
  const int w = work.Width(), h = work.Height();
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    const int py = originY + y;
    if (py < 0 || py >= picture.Height()) continue;
    const TRGB* s = work.PPixels_ie24RGB(0, y);
    const uint8_t* a = work.AlphaScanLine(y);
    const uint8_t* c = coverage ? coverage + size_t(y) * w : nullptr;
    TRGB* d = picture.PPixels_ie24RGB(0, py);
    for (int x = 0; x < w; ++x) {
      const int px = originX + x;
      if (px < 0 || px >= picture.Width()) continue;
      if (fill && a[x] == 0 && (!c || c[x] > 0)) {
        d[px] = fillColour;
        continue;
      }
      const int k = a[x];
      auto mix = [k](int top, int under) { return uint8_t((top * k + under * (255 - k) + 127) / 255); };
      d[px] = k == 255 ? s[x] : TRGB{mix(s[x].b, d[px].b), mix(s[x].g, d[px].g), mix(s[x].r, d[px].r)};
    }
  }
  });
}

}  // namespace filters
