#include "imagepack/IESobel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imagepack/IEParallel.h"

namespace {

// One output row from the rows above, at and below (bytes of a 24-bit row,
// the edge pixel repeated at both ends): the three channels interleaved, so
// one pass over 3 w bytes covers them all.
void SobelRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, int w, int16_t* gx,
              int16_t* gy) {
  const int n = 3 * w;
  // Inner bytes: the neighbours 3 bytes to the left and right.
  for (int i = 3; i < n - 3; ++i) {
    gx[i] = int16_t((up[i + 3] - up[i - 3]) + 2 * (mid[i + 3] - mid[i - 3]) + (down[i + 3] - down[i - 3]));
    gy[i] = int16_t((down[i - 3] + 2 * down[i] + down[i + 3]) - (up[i - 3] + 2 * up[i] + up[i + 3]));
  }
  // The first and last pixel repeat themselves outward.
  for (int side = 0; side < 2; ++side) {
    const int x = side == 0 ? 0 : w - 1;
    if (side == 1 && w == 1) break;
    for (int c = 0; c < 3; ++c) {
      const int i = 3 * x + c, l = 3 * std::max(0, x - 1) + c, r = 3 * std::min(w - 1, x + 1) + c;
      gx[i] = int16_t((up[r] - up[l]) + 2 * (mid[r] - mid[l]) + (down[r] - down[l]));
      gy[i] = int16_t((down[l] + 2 * down[i] + down[r]) - (up[l] + 2 * up[i] + up[r]));
    }
  }
  for (int i = 0; i < n; ++i) {
    const float m = std::sqrt(float(int(gx[i]) * gx[i] + int(gy[i]) * gy[i]));
    out[i] = uint8_t(std::min(255.0f, m + 0.5f));
  }
}

}  // namespace

bool IEEdgeDetectSobel(TIEBitmap& bmp) {
  if (bmp.IsEmpty()) return false;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const int w = bmp.Width(), h = bmp.Height();
  const TIEBitmap src = bmp;
  TIEBitmap out;
  out.AllocateForOverwrite(w, h, ie24RGB);
  ie::ParallelRows(out, h, [&](int y0, int y1) {
    std::vector<int16_t> gx(size_t(w) * 3), gy(size_t(w) * 3);
    for (int y = y0; y < y1; ++y)
      SobelRow(src.ScanLine(std::max(0, y - 1)), src.ScanLine(y), src.ScanLine(std::min(h - 1, y + 1)),
               out.ScanLine(y), w, gx.data(), gy.data());
  });
  bmp.SwapPixels(out);
  return true;
}
