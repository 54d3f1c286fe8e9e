#pragma once
// The distinct colours of a picture, as 0xRRGGBB.
#include <cstdint>
#include <set>

#include "imagepack/TIEBitmap.h"

namespace mvtest {

inline uint32_t ColourKey(TRGB p) { return uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b; }

inline std::set<uint32_t> ColoursOf(const TIEBitmap& b) {
  std::set<uint32_t> out;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) out.insert(ColourKey(b.Pixel(x, y)));
  return out;
}

}  // namespace mvtest
