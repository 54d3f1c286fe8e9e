#include "adjust/MaskContrast.h"

#include <algorithm>
#include <vector>

#include "imagepack/IEBlur.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEParallel.h"
#include "imagepack/TIERenderOperation.h"

namespace maskcontrast {

int HighlightPoint(int lichter) { return 128 - lichter * 128 / 100; }
int ShadowPoint(int tiefen) { return tiefen * 128 / 100 + 127; }

std::string CurveText(int lichter, int tiefen) {
  return "0," + std::to_string(HighlightPoint(lichter)) + ",127,127,255," + std::to_string(ShadowPoint(tiefen)) +
         "|0,0,255,255|0,0,255,255|0,0,255,255";
}

namespace {

// Without saturation only the lightness of the brightest and the darkest
// channel is left: one entry for each pair (max * 256 + min), made by the
// library's own HSL variation so that rounding at the halves is the same.
const std::vector<uint8_t>& greyNegatives() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(65536, 0);
    for (int mx = 0; mx < 256; ++mx)
      for (int mn = 0; mn <= mx; ++mn) {
        uint8_t r = uint8_t(mx), g = uint8_t(mn), b = uint8_t(mn);
        IEHSLvarPixel(r, g, b, 0, -100, 0);
        t[size_t(mx * 256 + mn)] = uint8_t(255 - r);
      }
    return t;
  }();
  return table;
}

}  // namespace

uint8_t GreyNegative(TRGB c) {
  const int mx = std::max(c.r, std::max(c.g, c.b)), mn = std::min(c.r, std::min(c.g, c.b));
  return greyNegatives()[size_t(mx * 256 + mn)];
}

void Apply(TIEBitmap& picture, int radius, const TIEColorCurve& curve) {
  if (picture.IsEmpty()) return;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  const int w = picture.Width(), h = picture.Height();
  // All three channels of the grey mask are alike: one plane holds it.
  TIEBitmap mask;
  mask.AllocateForOverwrite(w, h, ie8g);
  const TIEBitmap& src = picture;
  const uint8_t* grey = greyNegatives().data();
  ie::ParallelRows(mask, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRGB* p = src.PPixels_ie24RGB(0, y);
      uint8_t* m = mask.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const int mx = std::max(p[x].r, std::max(p[x].g, p[x].b)), mn = std::min(p[x].r, std::min(p[x].g, p[x].b));
        m[x] = grey[mx * 256 + mn];
      }
    }
  });
  IEBlur(mask, radius);
  // The mask curve and hard light folded into one table per channel:
  // lut[mask * 256 + picture] is the blended byte.
  int (*hardLight)(int, int) = IEBlendInfo(ielHardLight).Channel;
  std::vector<uint8_t> lut(3 * 65536);
  const TIEColorCurve::TCurve channels[3] = {TIEColorCurve::Red, TIEColorCurve::Green, TIEColorCurve::Blue};
  for (int c = 0; c < 3; ++c) {
    const TIEColorCurve::TTable t = curve.ChannelTable(channels[c]);
    uint8_t* l = lut.data() + size_t(c) * 65536;
    for (int m = 0; m < 256; ++m)
      for (int s = 0; s < 256; ++s) l[m * 256 + s] = uint8_t(hardLight(t[size_t(m)], s));
  }
  const uint8_t *lr = lut.data(), *lg = lr + 65536, *lb = lg + 65536;
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = picture.PPixels_ie24RGB(0, y);
      const uint8_t* m = mask.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const size_t row = size_t(m[x]) << 8;
        p[x].r = lr[row + p[x].r];
        p[x].g = lg[row + p[x].g];
        p[x].b = lb[row + p[x].b];
      }
    }
  });
}

}  // namespace maskcontrast
