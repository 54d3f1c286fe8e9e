#include "imagepack/IEColorOps.h"

#include <mutex>
#include <vector>

#include "imagepack/IEParallel.h"
#include "imagepack/IEMix.h"
#include "imagepack/TIEMask.h"

namespace {

template <class F>
void forRows(TIEBitmap& bmp, F f) {
  if (bmp.PixelFormat() != ie24RGB && bmp.PixelFormat() != ie8g) bmp.ConvertTo(ie24RGB);
  uint8_t* bits = bmp.Bits();
  const size_t row = size_t(bmp.RowLen());
  ie::ParallelRows(bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) f(y, bits + size_t(y) * row);
  });
}
}  // namespace

void IENegative(TIEBitmap& bmp) {
  if (bmp.IsEmpty()) return;
  forRows(bmp, [&](int, uint8_t* p) {
    for (int i = 0; i < bmp.RowLen(); ++i) p[i] = uint8_t(255 - p[i]);
  });
}

void IEConvertToGray(TIEBitmap& bmp) {
  if (bmp.IsEmpty() || bmp.PixelFormat() == ie8g) return;
  const int w = bmp.Width();
  forRows(bmp, [&](int, uint8_t* row) {
    TRGB* p = reinterpret_cast<TRGB*>(row);
    for (int x = 0; x < w; ++x) {
      uint8_t g = IELuma601(p[x]);
      p[x] = TRGB{g, g, g};
    }
  });
}

void IERemoveAlpha(TIEBitmap& bmp, TRGB bg) {
  if (bmp.IsEmpty() || !bmp.HasAlphaChannel()) return;
  const int w = bmp.Width();
  const TIEBitmap& cb = bmp;
  const uint8_t* alpha = cb.AlphaScanLine(0);
  const bool grey = bmp.PixelFormat() == ie8g;
  const uint8_t bgGrey = IELuma601(bg);
  forRows(bmp, [&](int y, uint8_t* row) {
    const uint8_t* a = alpha + size_t(y) * size_t(w);
    auto over = [](int c, int b, int k) { return IEMix255(b, c, k); };
    for (int x = 0; x < w; ++x) {
      if (grey) {
        row[x] = over(row[x], bgGrey, a[x]);
      } else {
        TRGB& p = reinterpret_cast<TRGB*>(row)[x];
        p = TRGB{over(p.b, bg.b, a[x]), over(p.g, bg.g, a[x]), over(p.r, bg.r, a[x])};
      }
    }
  });
  bmp.RemoveAlphaChannel();
}

TIEHistogram IEGetHistogram(const TIEBitmap& src, const TIEMask* sel) {
  TIEHistogram h;
  if (src.IsEmpty()) return h;
  TIEBitmap bmp = src;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const bool useSel = sel && !sel->IsEmpty() && sel->Width() == bmp.Width() && sel->Height() == bmp.Height();
  std::mutex m;
  const TIEBitmap& cb = bmp;
  ie::ParallelRows(cb.Height(), [&](int y0, int y1) {
    TIEHistogram part;  // per band, summed at the end: integer sums, same result in any order
    for (int y = y0; y < y1; ++y) {
      const TRGB* p = reinterpret_cast<const TRGB*>(cb.ScanLine(y));
      const uint8_t* s = useSel ? sel->ScanLine(y) : nullptr;
      for (int x = 0; x < cb.Width(); ++x) {
        if (s && !s[x]) continue;
        ++part.R[p[x].r];
        ++part.G[p[x].g];
        ++part.B[p[x].b];
        ++part.Gray[IELuma601(p[x])];
        ++part.Count;
      }
    }
    std::lock_guard<std::mutex> lock(m);
    for (int i = 0; i < 256; ++i) {
      h.R[size_t(i)] += part.R[size_t(i)];
      h.G[size_t(i)] += part.G[size_t(i)];
      h.B[size_t(i)] += part.B[size_t(i)];
      h.Gray[size_t(i)] += part.Gray[size_t(i)];
    }
    h.Count += part.Count;
  });
  return h;
}
