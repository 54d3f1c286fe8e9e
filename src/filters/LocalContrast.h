#pragma once
// Local contrast: each pixel pushed away from (or drawn towards) the average
// of its neighbourhood, the average a fast box blur of three running-sum
// passes in 16.16 fixed point. Works on 24-bit pictures (others are
// converted); rows and columns run in parallel with the same bytes on one
// thread as on many.
#include <array>
#include <vector>

#include "imagepack/TIEBitmap.h"

namespace filters {

// The passes' half-widths for a radius: none for 0; below 3, R passes of 1
// (boxes of width 1: no change); otherwise three: with x = R / 3 and b =
// Trunc(x), b + 1, b + 1, b when x's fraction is 0.5 or more, else b + 1, b,
// b; R = 3 gives 1, 1, 1.
std::vector<int> LocalContrastHalfWidths(int radius);
// The box blur: every row gets the passes in turn, then every column. A pass
// of half-width m averages 2m - 1 pixels centred on each one with the weight
// Round(65536 / (2m - 1)): out = (sum x weight) shr 16; beyond the ends the
// nearest edge pixel repeats.
void LocalContrastBlur(TIEBitmap& picture, int radius);
// k = Trunc(-c' x 2.55), c' = contrast, halved (cut toward zero) below 0;
// new = clamp(k x (blurred - src) div 255 + src) with the division cut toward
// zero. Contrast 0 changes nothing; 100 gives 2 x src - blurred.
void fxLocalContrast(TIEBitmap& picture, int radius, int contrast);

}  // namespace filters
