#include "imagepack/IEChannels.h"

#include <cstring>

#include "imagepack/IEParallel.h"

bool IEDisposeChannels(TIEBitmap& bmp, const char* pattern) {
  if (!pattern || std::strlen(pattern) != 3 || bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB) return false;
  // Byte offsets in a pixel (blue, green, red) of the old channel for the new red, green, blue.
  int from[3];
  for (int i = 0; i < 3; ++i) {
    switch (pattern[i]) {
      case 'R': from[i] = 2; break;
      case 'G': from[i] = 1; break;
      case 'B': from[i] = 0; break;
      default: return false;
    }
  }
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* p = bmp.ScanLine(y);
      for (int x = 0; x < bmp.Width(); ++x, p += 3) {
        const uint8_t old[3] = {p[0], p[1], p[2]};
        p[2] = old[from[0]];
        p[1] = old[from[1]];
        p[0] = old[from[2]];
      }
    }
  });
  return true;
}
