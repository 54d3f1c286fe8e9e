#include "adjust/HueRanges.h"

#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

namespace hue {

namespace {

// Every pixel of a 24-bit bitmap with its range (-1 for greys) and integer
// HSV, and its alpha entry when marking (the plane made first); row bands on threads.
template <class F>
void eachPixel(TIEBitmap& bmp, bool markAlpha, F&& f) {
  if (markAlpha) bmp.EnsureAlphaChannel();
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      uint8_t* alpha = markAlpha ? bmp.AlphaScanLine(y) : nullptr;
      for (int x = 0; x < bmp.Width(); ++x) {
        int h, s, v;
        const int r = RangeOf(p[x].r, p[x].g, p[x].b, h, s, v);
        f(p[x], r, h, s, v, alpha ? &alpha[x] : nullptr);
      }
    }
  });
}

}  // namespace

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
  // The new S and V of each range as tables over 0..99. The factors are
  // doubles; the products are taken in extended precision, as the design's.
  struct TRangeTables {
    bool neutral;
    std::array<int, 100> s, v;
  };
  std::array<TRangeTables, kRangeCount> t;
  bool any = false;
  for (size_t r = 0; r < size_t(kRangeCount); ++r) {
    t[r].neutral = c.Neutral(int(r));
    any = any || !t[r].neutral;
    const long double sat = c.sat[r], val = c.val[r];
    for (int i = 0; i < 100; ++i) {
      t[r].s[size_t(i)] = int(vcl::Trunc(i * sat * (2 - val)));
      t[r].v[size_t(i)] = int(vcl::Trunc(i * val));
    }
  }
  if (!any) return;
  eachPixel(bmp, false, [&](TRGB& px, int r, int h, int s, int v, uint8_t*) {
    if (r < 0 || t[size_t(r)].neutral) return;
    const TRangeTables& k = t[size_t(r)];
    IEIntHSVToRGB(h + c.shift[size_t(r)], k.s[size_t(s)], k.v[size_t(v)], px.r, px.g, px.b);
  });
}

bool THSLCorrection::InOwnRange(int h) const {
  const int low = Low(), high = High();
  return (low >= 0 && high <= 360 && low < h && h < high) || (low > high && (h > low || h < high));
}

void HSLCorrection(TIEBitmap& bmp, const THSLCorrection& c, bool markAlpha) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB) return;
  // The own range counts once it has offsets: at rest (centre 0) it would
  // otherwise swallow the reds and leave their own sliders without effect.
  const bool own = c.sat[size_t(kRangeCount)] != 0 || c.lum[size_t(kRangeCount)] != 0;
  eachPixel(bmp, markAlpha, [&](TRGB& px, int r, int h, int, int, uint8_t* alpha) {
    if (alpha) *alpha = r < 0 ? 0 : 255;
    if (r < 0) return;
    const size_t i = own && c.InOwnRange(h) ? size_t(kRangeCount) : size_t(r);
    double hh, ss, ll;
    IERGBToHSL(px.r, px.g, px.b, hh, ss, ll);
    IEHSLToRGB(hh, ss + c.sat[i], ll + c.lum[i], px.r, px.g, px.b);
  });
}

void ScaleSaturation(TIEBitmap& bmp, const std::array<int, kRangeCount>& percent, bool markAlpha) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB) return;
  eachPixel(bmp, markAlpha, [&](TRGB& px, int r, int h, int s, int v, uint8_t* alpha) {
    const bool changed = r >= 0 && percent[size_t(r)] != 100;
    if (alpha) *alpha = changed ? 255 : 0;
    if (changed) IEIntHSVToRGB(h, s * percent[size_t(r)] / 100, v, px.r, px.g, px.b);
  });
}

void LowerSaturation(TIEBitmap& bmp, const std::array<int, kRangeCount>& percent) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB) return;
  bool any = false;
  for (int p : percent) any = any || p < 100;
  if (!any) return;
  eachPixel(bmp, false, [&](TRGB& px, int r, int, int, int, uint8_t*) {
    if (r < 0 || percent[size_t(r)] >= 100) return;
    double hh, ss, ll;
    IERGBToHSL(px.r, px.g, px.b, hh, ss, ll);
    IEHSLToRGB(hh, ss * percent[size_t(r)] / 100, ll, px.r, px.g, px.b);
  });
}

}  // namespace hue
