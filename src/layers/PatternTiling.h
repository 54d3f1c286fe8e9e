#pragma once
// Tiling a picture with a pattern: mirrored tiles (neighbours mirror each
// other horizontally, every other row vertically), centred, each blended onto
// the base at an opacity. The pattern is first brought to a size between a
// tenth and a half of the picture's width, then to a tile size that divides
// the picture into a whole number of tiles as closely as the design's
// extended-precision division gives.
#include "imagepack/TIEBitmap.h"

struct TPatternTiling {
  bool Resample = false;  // the pattern is first resampled to ResampleWidth (aspect kept, Lanczos 3)
  int ResampleWidth = 0;
  double kx = 0, ky = 0;  // picture size in pattern sizes, as the design's Doubles
  int TileWidth = 0, TileHeight = 0;
  int Columns = 0, Rows = 0;  // Trunc(kx) + 1, Trunc(ky) + 1
  int OffsetX = 0, OffsetY = 0;  // <= 0: the tiling is centred
};

// The geometry for a W x H picture and a w x h pattern (the pattern's size
// after the first resample is worked out here too). Empty sizes give Columns 0.
TPatternTiling PatternTilingFor(int W, int H, int w, int h);

// Tiles base with pattern at opacity (0..255); the result has base's size and
// format 24-bit (base's alpha kept). An empty pattern leaves base as it is.
TIEBitmap TilePattern(const TIEBitmap& base, const TIEBitmap& pattern, int opacity);
