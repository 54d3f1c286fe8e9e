/*
 * Tones a 24-bit picture in place, with one colour for its dark pixels and one for its light
 * pixels. Build turns the settings into two 256-entry mask tables and two rows of constant colour,
 * then blends each picture row through masks looked up by pixel brightness. The balance shifts
 * both ramps by the same offset. Where the ramps overlap, the highlight colour lies on top,
 * because it is blended second.
 */
#include "adjust/SplitToning.h"

#include <algorithm>
#include <vector>

#include "imagepack/IEColorOps.h"
#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

namespace splittone {

namespace {

// Balance: f widens the shadow band upward, g moves both thresholds down.
int offsetOf(const TSplitToning& t) {
  // At most one of f and g is above 0, so the offset is the balance negated: -50 gives +50, 30
  // gives -30.
  const int f = t.balance < 0 ? -t.balance : 0, g = t.balance > 0 ? t.balance : 0;
  return f - g;
}

uint8_t clamped(long long v) { return uint8_t(std::clamp<long long>(v, 0, 255)); }

}  // namespace

// At balance 0, brightness 99 gives 255, 130 gives 127 and 160 gives 0. Density -100 keeps 10/110
// of that, so an opaque entry becomes 23 rather than 0.
std::array<uint8_t, 256> ShadowMask(const TSplitToning& t) {
  const long double v = t.density < 0 ? (110 - std::abs(t.density)) / 110.0L : 1;
  const int o = offsetOf(t);
  std::array<uint8_t, 256> m{};
  for (int p = 0; p < 256; ++p) {
    if (p < o + 100) m[size_t(p)] = clamped(vcl::Round(255 * v));
    else if (p > o + 160) m[size_t(p)] = 0;
    else m[size_t(p)] = clamped(vcl::Round(vcl::Trunc((o + 160 - p) / 60.0L * 255) * v));
  }
  return m;
}

// At balance 0, brightness 95 gives 0, 125 gives 127 and 156 gives 255, so both masks are above 0
// from 96 to 159.
std::array<uint8_t, 256> HighlightMask(const TSplitToning& t) {
  const long double u = t.density > 0 ? (110 - t.density) / 110.0L : 1;
  const int o = offsetOf(t), w = o + 155;
  std::array<uint8_t, 256> m{};
  for (int p = 0; p < 256; ++p) {
    if (p > w) m[size_t(p)] = clamped(vcl::Round(255 * u));
    else if (p < o + 95) m[size_t(p)] = 0;
    else m[size_t(p)] = clamped(vcl::Round(vcl::Trunc((1 - (w - p) / 60.0L) * 255) * u));
  }
  return m;
}

TRGB ToneColour(int hue, int sat) {
  TRGB c = CreateRGB(255, 0, 0);
  IEHSLvarPixel(c.r, c.g, c.b, hue, sat - 100, 0);
  return c;
}

TIERenderOperation Operation(int effect) {
  switch (effect) {
    case 1: return ielOverlay;
    case 2: return ielColor;
    default: return ielNormal;
  }
}

void Build(TIEBitmap& picture, const TSplitToning& t) {
  if (picture.IsEmpty() || picture.PixelFormat() != ie24RGB) return;
  // Comes before the hue check, so the picture turns grey even with both hues off.
  if (t.gray) IEConvertToGray(picture);
  const bool shadows = t.hueShadows >= 0, highlights = t.hueHighlights >= 0;
  if (!shadows && !highlights) return;
  const std::array<uint8_t, 256> sm = ShadowMask(t), hm = HighlightMask(t);
  const TIERenderOperation op = Operation(t.effect);
  const int w = picture.Width();
  const std::vector<TRGB> shadowRow(size_t(w), ToneColour(t.hueShadows, t.satShadows)),
      highlightRow(size_t(w), ToneColour(t.hueHighlights, t.satHighlights));
  ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
    // Allocated inside the lambda, so bands running in parallel do not share mask buffers.
    std::vector<uint8_t> sMask(static_cast<size_t>(w)), hMask(static_cast<size_t>(w));
    for (int y = y0; y < y1; ++y) {
      TRGB* row = picture.PPixels_ie24RGB(0, y);
      // Both masks follow the picture as it was before either colour.
      for (int x = 0; x < w; ++x) {
        const int p = Brightness(row[x]);
        sMask[size_t(x)] = sm[size_t(p)];
        hMask[size_t(x)] = hm[size_t(p)];
      }
      if (shadows) IEBlendRow(op, shadowRow.data(), nullptr, 255, sMask.data(), row, nullptr, w, y);
      if (highlights) IEBlendRow(op, highlightRow.data(), nullptr, 255, hMask.data(), row, nullptr, w, y);
    }
  });
}

}  // namespace splittone
