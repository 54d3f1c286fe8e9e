/*
 * Grows the opaque area of a 24-bit picture by a square window and paints the gained pixels in one
 * colour. After the optional margin, alpha is forced to 0 or 255. A parallel pass over the rows
 * then fills a mask, and a serial pass slides column counts down that mask while it writes alpha
 * and colour. Feathering comes last, because the growth needs hard alpha.
 */
#include "filters/TransparencyBorder.h"

#include <algorithm>
#include <vector>

#include "imagepack/IEEffects.h"
#include "imagepack/IEParallel.h"

namespace filters {

bool TransparencyBorder(TIEBitmap& picture, const TTransparencyBorder& p, const std::function<bool()>& stopped) {
  if (picture.IsEmpty() || picture.PixelFormat() != ie24RGB) return false;
  const int n = std::clamp(p.Width, 1, 200);
  if (p.AddTransparency) {
    TIESoftShadowParams s;
    s.Radius = n;
    s.AdaptSize = true;
    s.Color = 0;
    s.Intensity = 100;
    s.AlphaThreshold = 128;
    picture.EnsureAlphaChannel(255);
    IEAddSoftShadow(picture, s);
  }
  picture.EnsureAlphaChannel(255);
  const int w = picture.Width(), h = picture.Height();
  // Hard alpha: opaque above 219, transparent otherwise.
  bool transparent = false;
  for (int y = 0; y < h; ++y) {
    uint8_t* a = picture.AlphaScanLine(y);
    for (int x = 0; x < w; ++x) {
      a[x] = a[x] > 219 ? 255 : 0;
      transparent |= a[x] == 0;
    }
  }
  if (!transparent) return false;
  // Rows: opaque within n to either side.
  std::vector<uint8_t> across(size_t(w) * size_t(h));
  ie::ParallelRows(h, [&](int y0, int y1) {
    std::vector<int> sum(size_t(w) + 1);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* a = std::as_const(picture).AlphaScanLine(y);
      for (int x = 0; x < w; ++x) sum[size_t(x) + 1] = sum[size_t(x)] + (a[x] == 255);
      uint8_t* out = &across[size_t(y) * w];
      // Prefix sums give the window's count in one subtraction: with n = 2, x = 5 takes sum[8] -
      // sum[3], the pixels 3..7.
      for (int x = 0; x < w; ++x) out[x] = sum[size_t(std::min(w, x + n + 1))] - sum[size_t(std::max(0, x - n))] > 0;
    }
  });
  // Columns of that, a window of 2n + 1 rows sliding down: the square. The
  // new pixels take the colour.
  const TRGB colour = TColor2TRGB(p.Color);
  std::vector<int> count(static_cast<size_t>(w), 0);
  auto addRow = [&](int y, int d) {
    if (y < 0 || y >= h) return;
    const uint8_t* r = &across[size_t(y) * w];
    for (int x = 0; x < w; ++x) count[size_t(x)] += d * r[x];
  };
  // Loads rows 0..n-1, so that row n completes the window at y = 0. With n = 2, y = 5 adds row 7
  // and drops row 2.
  for (int y = 0; y < n && y < h; ++y) addRow(y, 1);
  for (int y = 0; y < h; ++y) {
    // A stop ends only the growth; the feathering still runs and the result is true.
    if (stopped && stopped()) break;
    addRow(y + n, 1);
    addRow(y - n - 1, -1);
    uint8_t* a = picture.AlphaScanLine(y);
    TRGB* px = picture.PPixels_ie24RGB(0, y);
    for (int x = 0; x < w; ++x)
      if (count[size_t(x)] > 0 && a[x] != 255) {
        a[x] = 255;
        px[x] = colour;
      }
  }
  if (p.Softness > 0) IEFeatherEdges(picture, std::min(p.Softness, 250));
  return true;
}

}  // namespace filters
