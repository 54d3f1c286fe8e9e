#include "filters/SharpenPlus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "imagepack/IEGaussian.h"
#include "imagepack/IEParallel.h"
#include "imagepack/TIERenderOperation.h"
#include "vcl/Numbers.h"

namespace filters {

namespace {

// Brightness per channel value: 99 / 255 never lands on a half, so rounding has no ties.
const std::array<uint8_t, 256>& brightnessTable() {
  static const std::array<uint8_t, 256> t = [] {
    std::array<uint8_t, 256> a{};
    for (int c = 0; c < 256; ++c) a[c] = uint8_t(vcl::Round(c * 99.0L / 255.0L));
    return a;
  }();
  return t;
}

inline int brightness(const std::array<uint8_t, 256>& t, TRGB p) { return t[std::max({p.r, p.g, p.b})]; }

inline uint8_t clampByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// The rows in eight bands one after the other, each band split over the
// threads; between bands progress shows Trunc(row x 96 / height).
void bandedRows(std::initializer_list<TIEBitmap*> written, int h, const std::function<void(int)>& progress,
                const std::function<void(int, int)>& body) {
  constexpr int kBands = 8;
  for (int b = 0; b < kBands; ++b) {
    const int y0 = int(int64_t(h) * b / kBands), y1 = int(int64_t(h) * (b + 1) / kBands);
    if (y1 <= y0) continue;
    ie::ParallelRows(written, y1 - y0, [&](int a, int z) { body(y0 + a, y0 + z); });
    if (progress) progress(int(int64_t(y1) * 96 / h));
  }
}

// One noise reduction: a blurred copy in which edges (a brightness change of
// more than 25 outside the darkest and lightest tones) keep their pixels,
// laid over the picture at opacity 220 in the given blend operation.
void reduceNoise(TIEBitmap& picture, double radius, TIERenderOperation op, const std::function<void(int)>& progress) {
  const auto& vt = brightnessTable();
  TIEBitmap layer = picture;
  IEGaussianBlur(layer, radius);
  const int w = picture.Width();
  bandedRows({&picture, &layer}, picture.Height(), progress, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = picture.PPixels_ie24RGB(0, y);
      TRGB* l = layer.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        const int v = brightness(vt, p[x]);
        if (std::abs(v - brightness(vt, l[x])) > 25 && v >= 11 && v <= 89) l[x] = p[x];
      }
      IEBlendRow(op, l, nullptr, 220, nullptr, p, nullptr, w, y);
    }
  });
}

// The mask blurred by the soft edge, its levels stretched (the darkest and
// lightest 0.5 % to 0 and 255) and laid over itself in overlay.
void finishMask(TIEBitmap& mask, int softEdge) {
  if (softEdge > 0) IEGaussianBlur(mask, softEdge / 5.0);
  const int w = mask.Width(), h = mask.Height();
  std::array<int64_t, 256> hist{};
  for (int y = 0; y < h; ++y) {
    const uint8_t* m = mask.ScanLine(y);
    for (int x = 0; x < w; ++x) ++hist[m[x]];
  }
  const int64_t clip = int64_t(w) * h / 200;
  int lo = 0, hi = 255;
  for (int64_t sum = 0; lo < 255 && (sum += hist[lo]) <= clip;) ++lo;
  for (int64_t sum = 0; hi > 0 && (sum += hist[hi]) <= clip;) --hi;
  std::array<uint8_t, 256> lut{};
  const auto overlay = IEBlendInfo(ielOverlay).Channel;
  for (int v = 0; v < 256; ++v) {
    const int s = hi > lo ? clampByte(int(vcl::Round((v - lo) * 255.0L / (hi - lo)))) : v;
    lut[v] = clampByte(overlay(s, s));
  }
  ie::ParallelRows(mask, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* m = mask.ScanLine(y);
      for (int x = 0; x < w; ++x) m[x] = lut[m[x]];
    }
  });
}

// A grey plane shown as the picture.
void showGrey(TIEBitmap& picture, const TIEBitmap& grey) {
  const int w = picture.Width();
  ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = picture.PPixels_ie24RGB(0, y);
      const uint8_t* g = grey.ScanLine(y);
      for (int x = 0; x < w; ++x) p[x] = TRGB{g[x], g[x], g[x]};
    }
  });
}

}  // namespace

int SharpenPlusBrightness(TRGB p) { return brightness(brightnessTable(), p); }

int SharpenPlusDetailThreshold(int detail) {
  return int(vcl::Trunc(25.0L - std::sqrt(static_cast<long double>(std::clamp(detail, 0, 100)) * 6.25L)));
}

int SharpenPlusMaskThreshold(int mask) {
  return int(vcl::Trunc(std::sqrt(static_cast<long double>(std::clamp(mask, 0, 100)))));
}

int SharpenPlusOpacity(int strong) { return strong > 90 ? 255 - int(vcl::Trunc(strong / 6.0L)) : 255; }

int SharpenPlusMaskValue(int h, int m) {
  const int a = std::abs(h);
  if (a >= m) return 255;
  if (a > m / 2) {
    const long double q = static_cast<long double>(a) / m;
    return clampByte(int(vcl::Trunc(q * q * q * q * 255.0L)));
  }
  return 0;
}

void SharpenPlus(TIEBitmap& picture, const TSharpenPlusParams& p, const std::function<void(int)>& progress) {
  if (picture.IsEmpty() || picture.PixelFormat() != ie24RGB) return;
  const int w = picture.Width(), h = picture.Height();
  const bool details = p.Show == TSharpenPlusShow::Details, maskShow = p.Show == TSharpenPlusShow::Mask;

  // Noise reductions first: the sharpening must not pick up the noise.
  if (p.Luminanz > 0) reduceNoise(picture, p.Luminanz / 25.0, ielLuminosity, progress);
  if (p.Color > 0) reduceNoise(picture, p.Color / 5.0, ielColor, progress);

  // The blurred copy; the sharpened layer is written over it pixel by pixel
  // (each pixel reads only its own blurred value).
  TIEBitmap layer = picture;
  IEGaussianBlur(layer, std::clamp(p.Radius, 1, 100) / 10.0);
  const int strong = std::clamp(p.Strong, 0, 150);
  const int d = SharpenPlusDetailThreshold(p.Detail), m = SharpenPlusMaskThreshold(p.Mask);
  const bool useMask = !details && (m > 0 || maskShow);
  TIEBitmap grey;  // the details or the mask
  if (details || useMask) grey.Allocate(w, h, ie8g);
  const auto& vt = brightnessTable();
  bandedRows({&layer, &grey}, h, progress, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRGB* src = picture.PPixels_ie24RGB(0, y);
      TRGB* l = layer.PPixels_ie24RGB(0, y);
      uint8_t* g = grey.IsEmpty() ? nullptr : grey.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const TRGB pp = src[x], q = l[x];
        const int vp = brightness(vt, pp);
        const int hd = vp - brightness(vt, q);
        const int ha = std::abs(hd);
        if (details) {
          const int md = int(vcl::Trunc(hd * 2.55L));
          if (ha < d) {
            const long double r = static_cast<long double>(hd) / d;
            g[x] = clampByte(int(vcl::Trunc(r * r * r * r * md)) + 128);
          } else {
            g[x] = clampByte(md + 128);
          }
          continue;
        }
        l[x] = pp;  // unsharpened unless a detail below
        if (ha >= d && !maskShow && vp >= 16 && vp <= 84)
          l[x] = TRGB{clampByte(pp.b + (pp.b - q.b) * strong / 100), clampByte(pp.g + (pp.g - q.g) * strong / 100),
                      clampByte(pp.r + (pp.r - q.r) * strong / 100)};
        if (useMask) g[x] = uint8_t(m > 0 ? SharpenPlusMaskValue(hd, m) : 255);
      }
    }
  });
  if (details) {
    showGrey(picture, grey);
    if (progress) progress(0);
    return;
  }
  if (useMask) finishMask(grey, std::clamp(p.SoftEdge, 0, 40));
  if (progress) progress(98);
  if (maskShow) {
    showGrey(picture, grey);
    if (progress) progress(0);
    return;
  }
  // The sharpened layer in luminosity, through the mask when there is one;
  // unchanged pixels stay as they are.
  const int opacity = SharpenPlusOpacity(strong);
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* dst = picture.PPixels_ie24RGB(0, y);
      const TRGB* l = layer.PPixels_ie24RGB(0, y);
      const uint8_t* g = m > 0 ? grey.ScanLine(y) : nullptr;
      for (int x = 0; x < w; ++x)
        if (l[x] != dst[x]) IEBlendRow(ielLuminosity, l + x, nullptr, opacity, g ? g + x : nullptr, dst + x, nullptr, 1, y);
    }
  });
  if (progress) progress(0);
}

}  // namespace filters
