/*
 * Builds 24-bit bitmaps for tests, either noise that repeats for the same seed or one solid
 * colour.
 */
#pragma once
// Pictures shared by the MyTools tests.
#include <random>

#include "imagepack/TIEBitmap.h"

namespace mytools_test {

inline TIEBitmap RandomPicture(int w, int h, unsigned seed) {
  TIEBitmap b(w, h, ie24RGB);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    // Three bytes per pixel; row padding is not filled.
    for (int i = 0; i < w * 3; ++i) p[i] = uint8_t(rng());
  }
  return b;
}

inline TIEBitmap Solid(int w, int h, int r, int g, int b) {
  TIEBitmap bmp(w, h, ie24RGB);
  bmp.Fill(CreateRGB(r, g, b));
  return bmp;
}

}  // namespace mytools_test
