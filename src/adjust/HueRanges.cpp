#include "adjust/HueRanges.h"

#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

namespace hue {

TRangeCorrection CorrectionOf(const std::array<int, kRangeCount>& hue, const std::array<int, kRangeCount>& sat,
                              const std::array<int, kRangeCount>& lum) {
  TRangeCorrection c;
  for (size_t i = 0; i < size_t(kRangeCount); ++i) {
    c.shift[i] = hue[i] / 3;  // truncates toward zero: -33..33 degrees
    c.sat[i] = (sat[i] + 100) / 100.0;
    c.val[i] = (lum[i] + 100) / 100.0;
  }
  return c;
}

void SelectiveColour(TIEBitmap& bmp, const TRangeCorrection& c) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB) return;
  bool any = false;
  for (int r = 0; r < kRangeCount; ++r) any = any || !c.Neutral(r);
  if (!any) return;
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      for (int x = 0; x < bmp.Width(); ++x) {
        int h, s, v;
        const int r = RangeOf(p[x].r, p[x].g, p[x].b, h, s, v);
        if (r < 0 || c.Neutral(r)) continue;
        const size_t i = size_t(r);
        // The factors are doubles; the products are taken in extended precision, as the design's.
        const int s2 = int(vcl::Trunc(s * static_cast<long double>(c.sat[i]) * (2 - static_cast<long double>(c.val[i]))));
        const int v2 = int(vcl::Trunc(v * static_cast<long double>(c.val[i])));
        IEIntHSVToRGB(h + c.shift[i], s2, v2, p[x].r, p[x].g, p[x].b);
      }
    }
  });
}

bool THSLCorrection::InOwnRange(int h) const {
  const int low = Low(), high = High();
  return (low >= 0 && high <= 360 && low < h && h < high) || (low > high && (h > low || h < high));
}

void HSLCorrection(TIEBitmap& bmp, const THSLCorrection& c, bool markAlpha) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB) return;
  if (markAlpha) bmp.EnsureAlphaChannel();
  // The own range counts once it has offsets: at rest (centre 0) it would
  // otherwise swallow the reds and leave their own sliders without effect.
  const bool own = c.sat[size_t(kRangeCount)] != 0 || c.lum[size_t(kRangeCount)] != 0;
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      uint8_t* alpha = markAlpha ? bmp.AlphaScanLine(y) : nullptr;
      for (int x = 0; x < bmp.Width(); ++x) {
        int h, s, v;
        const int r = RangeOf(p[x].r, p[x].g, p[x].b, h, s, v);
        if (alpha) alpha[x] = r < 0 ? 0 : 255;
        if (r < 0) continue;
        const size_t i = own && c.InOwnRange(h) ? size_t(kRangeCount) : size_t(r);
        double hh, ss, ll;
        IERGBToHSL(p[x].r, p[x].g, p[x].b, hh, ss, ll);
        IEHSLToRGB(hh, ss + c.sat[i], ll + c.lum[i], p[x].r, p[x].g, p[x].b);
      }
    }
  });
}

}  // namespace hue
