#pragma once
// Pictures shared by the benchmarks.
#include <algorithm>
#include <cmath>
#include <random>

#include "imagepack/TIEBitmap.h"

namespace mvbench {

constexpr int kPhotoW = 6000, kPhotoH = 4000;

// 6000 x 4000 of smooth gradients with a little noise: the colour locality of
// a photograph, which decides how well table reads stay in the caches and
// how much a blur-difference filter finds to change.
inline const TIEBitmap& Photo() {
  static const TIEBitmap pic = [] {
    TIEBitmap b(kPhotoW, kPhotoH, ie24RGB);
    std::mt19937 rng(1);
    for (int y = 0; y < kPhotoH; ++y) {
      uint8_t* p = b.ScanLine(y);
      for (int x = 0; x < kPhotoW; ++x, p += 3) {
        const int n = int(rng() % 9) - 4;
        p[0] = uint8_t(std::clamp(int(128 + 120 * std::sin(x * 0.001 + y * 0.0003)) + n, 0, 255));
        p[1] = uint8_t(std::clamp(int(255.0 * y / kPhotoH) + n, 0, 255));
        p[2] = uint8_t(std::clamp(int(255.0 * x / kPhotoW) + n, 0, 255));
      }
    }
    return b;
  }();
  return pic;
}

}  // namespace mvbench
