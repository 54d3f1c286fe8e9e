#pragma once
// The Wallis filter: local contrast adapted towards a target. Per channel,
// with m and s the mean and standard deviation of the window of
// (2 WinWidth + 1) x (2 WinHeight + 1) pixels around a pixel (the edges
// repeated outward), the value v becomes
//   (v - m) x g + b x M + (1 - b) x m,   g = min(A x D / (A x s + D), L),
// with the target mean M = Mean % of 255, the target deviation D = StDev
// levels, the contrast gain A = InGain / 10, the brightness weight
// b = Edge / 100 and the gain limit L = Limit / 10; rounded and held to
// 0..255. With Thresholding the result becomes 0 or 255 (at 128).
// 24-bit pictures (others are left as they are); rows run in parallel with
// the same bytes as on one thread.
#include "imagepack/TIEBitmap.h"

struct TIEWallisParams {
  int WinWidth = 2, WinHeight = 2;  // 0..50
  int Mean = 50, StDev = 50, InGain = 50, Edge = 10, Limit = 50;
  bool Thresholding = false;
};

bool IEWallisFilter(TIEBitmap& bmp, const TIEWallisParams& p = {});
