/*
 * Two synthetic pictures are computed in full on the first call, whichever one is asked for, and
 * later calls return references to the same pair.
 */
#pragma once
// The two 1920 x 1080 pictures the transition benchmarks pass between.
#include "imagepack/TIEBitmap.h"

namespace mvbench {

inline const TIEBitmap& TransitionPicture(int which) {
  constexpr int W = 1920, H = 1080;
  static const TIEBitmap pics[2] = {[] {
                                      TIEBitmap b(W, H, ie24RGB);
                                      // The casts keep the low eight bits, so the ramps restart
                                      // every 256 pixels: x = 300 stores 44.
                                      for (int y = 0; y < H; ++y)
                                        for (int x = 0; x < W; ++x)
                                          *b.PPixels_ie24RGB(x, y) = TRGB{uint8_t(x), uint8_t(y), uint8_t(x ^ y)};
                                      return b;
                                    }(),
                                    [] {
                                      TIEBitmap b(W, H, ie24RGB);
                                      // Here the first component restarts about every 85 rows: y =
                                      // 86 gives 258, stored as 2.
                                      for (int y = 0; y < H; ++y)
                                        for (int x = 0; x < W; ++x)
                                          *b.PPixels_ie24RGB(x, y) = TRGB{uint8_t(y * 3), uint8_t(x + y), 90};
                                      return b;
                                    }()};
  // The index is used as it comes, so which must be 0 or 1.
  return pics[which];
}

}  // namespace mvbench
