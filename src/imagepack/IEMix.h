#pragma once
// The weighted mix of two 8-bit values that coverage, alpha and opacity use
// everywhere: (a * (255 - k) + b * k) / 255 rounded to the nearest whole
// number (255 is odd, so there is never a tie). k = 0 gives a, 255 gives b.
#include <cstdint>

#include "imagepack/TIEBitmap.h"

constexpr uint8_t IEMix255(int a, int b, int k) { return uint8_t((a * (255 - k) + b * k + 127) / 255); }

constexpr TRGB IEMix255(TRGB a, TRGB b, int k) {
  return TRGB{IEMix255(a.b, b.b, k), IEMix255(a.g, b.g, k), IEMix255(a.r, b.r, k)};
}
