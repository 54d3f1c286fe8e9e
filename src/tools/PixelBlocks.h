#pragma once
// The square pixel blocks the tools read around a press: pipettes, picks and
// the wand drag's reference colour.
#include <cstdint>

#include "imagepack/TIEBitmap.h"

namespace tools {

struct TBlockSum {
  int r = 0, g = 0, b = 0;  // channel sums
  int count = 0;            // pixels summed; 0: none
  // Each channel Trunc(sum / count), packed with red low.
  uint32_t Mean() const {
    return count ? uint32_t(r / count) | (uint32_t(g / count) << 8) | (uint32_t(b / count) << 16) : 0;
  }
};

// Sums the channels of the (2 radius + 1)^2 block around (x, y). clip cuts
// the block to the picture; without it the block must lie inside whole (both
// its corners), or nothing is summed.
inline TBlockSum BlockSum(const TIEBitmap& bmp, int x, int y, int radius, bool clip) {
  TBlockSum s;
  auto inside = [&](int px, int py) { return px >= 0 && py >= 0 && px < bmp.Width() && py < bmp.Height(); };
  if (bmp.IsEmpty() || (!clip && !(inside(x - radius, y - radius) && inside(x + radius, y + radius)))) return s;
  for (int yy = y - radius; yy <= y + radius; ++yy)
    for (int xx = x - radius; xx <= x + radius; ++xx) {
      if (!inside(xx, yy)) continue;
      const TRGB p = bmp.Pixel(xx, yy);
      s.r += p.r;
      s.g += p.g;
      s.b += p.b;
      ++s.count;
    }
  return s;
}

}  // namespace tools
