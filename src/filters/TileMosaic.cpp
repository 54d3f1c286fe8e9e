// The tile mosaic: grid, centre square, tiling.
#include "filters/TileMosaic.h"

#include <algorithm>
#include <cstring>

#include "imagepack/IEParallel.h"

namespace filters {

TTileGrid TileGrid(int width, int height, int size) {
  if (size < 1 || width < 1 || height < 1) return {};
  // Int keeps the integer part of the real quotient.
  auto count = [size](int n) { return int(double(n - 1) / size + 0.5); };
  return {count(width), count(height)};
}

TIEBitmap CentreSquare(const TIEBitmap& picture, int size) {
  if (picture.IsEmpty() || size < 1) return {};
  const int x0 = std::max(0, picture.Width() / 2 - size / 2), y0 = std::max(0, picture.Height() / 2 - size / 2);
  const int w = std::min(size, picture.Width() - x0), h = std::min(size, picture.Height() - y0);
  TIEBitmap out(w, h, picture.PixelFormat());
  const int bpp = TIEBitmap::BitsPerPixel(picture.PixelFormat()) / 8;
  for (int y = 0; y < h; ++y) std::memcpy(out.ScanLine(y), picture.ScanLine(y0 + y) + size_t(x0) * bpp, size_t(w) * bpp);
  return out;
}

void TileMosaic(TIEBitmap& picture, const TIEBitmap& tile, int size) {
  if (picture.IsEmpty() || tile.IsEmpty() || size < 1 || picture.PixelFormat() != ie24RGB ||
      tile.PixelFormat() != ie24RGB)
    return;
  const int w = picture.Width(), h = picture.Height();
  const int tw = std::min(size, tile.Width()), th = std::min(size, tile.Height());
  // Every row of the picture takes its tile row at each grid column (the
  // grid covers the whole picture, so this is the same as drawing the tiles).
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const int ty = y % size;
      if (ty >= th) continue;
      uint8_t* d = picture.ScanLine(y);
      const uint8_t* s = tile.ScanLine(ty);
      for (int x = 0; x < w; x += size) {
        const int n = std::min(tw, w - x);
        std::memcpy(d + size_t(x) * 3, s, size_t(n) * 3);
      }
    }
  });
}

}  // namespace filters
