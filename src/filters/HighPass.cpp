/*
 * Builds the grey-centred difference against a blurred copy and, for sharpening, blends it back.
 * HighPassSharpen runs HighPass on a copy, so the picture itself stays the untouched base for the
 * layers.
 */
#include "filters/HighPass.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "imagepack/IEGaussian.h"
#include "imagepack/IEParallel.h"
#include "imagepack/TIERenderOperation.h"
#include "vcl/Numbers.h"

namespace filters {

void HighPassRow(uint8_t* h, const uint8_t* q, int n, int threshold) {
  for (int x = 0; x < n; ++x, h += 3, q += 3) {
    const int d0 = std::abs(h[0] - q[0]), d1 = std::abs(h[1] - q[1]), d2 = std::abs(h[2] - q[2]);
    if (d0 < threshold && d1 < threshold && d2 < threshold) {
      h[0] = h[1] = h[2] = 128;
    } else if (d0 < 128 && d1 < 128 && d2 < 128) {
      // With every difference at most 127 the sum stays within 1 (128 - 127) and 255 (128 + 127).
      for (int c = 0; c < 3; ++c) h[c] = uint8_t(std::clamp(128 + h[c] - q[c], 1, 255));
    }
  }
}

namespace {
// The negated comparison also refuses a NaN radius.
bool prepare(TIEBitmap& picture, double radius) {
  if (picture.IsEmpty() || !(radius > 0)) return false;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  return true;
}
}  // namespace

void HighPass(TIEBitmap& picture, double radius, int threshold) {
  if (!prepare(picture, radius)) return;
  // The copy takes the blur because HighPassRow needs the sharp pixels in picture, which it
  // overwrites.
  TIEBitmap blurred = picture;
  IEGaussianBlur(blurred, radius);
  ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      HighPassRow(picture.ScanLine(y), std::as_const(blurred).ScanLine(y), picture.Width(), threshold);
  });
}

// 250 gives 255, 255 and Trunc(50 x 2.55) = 127, so three layers.
std::vector<int> HighPassLayerOpacities(int strength) {
  const int s = std::clamp(strength, 0, 300);
  auto part = [](int v) { return int(vcl::Trunc(static_cast<long double>(v) * 2.55L)); };
  if (s <= 100) return {part(s)};
  if (s <= 200) return {255, part(s - 100)};
  return {255, 255, part(s - 200)};
}

void HighPassSharpen(TIEBitmap& picture, double radius, int threshold, int typ, int strength) {
  if (!prepare(picture, radius)) return;
  TIEBitmap high = picture;
  HighPass(high, radius, threshold);
  // Adding typ relies on overlay, hard light and soft light having consecutive operation numbers.
  const TIERenderOperation op = IEToRenderOperation(int(ielOverlay) + std::clamp(typ, 0, 2));
  const std::vector<int> opacities = HighPassLayerOpacities(strength);
  const int w = picture.Width();
  ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int a : opacities)
        IEBlendRow(op, std::as_const(high).PPixels_ie24RGB(0, y), nullptr, a, nullptr, picture.PPixels_ie24RGB(0, y),
                   nullptr, w, y);
  });
}

}  // namespace filters
