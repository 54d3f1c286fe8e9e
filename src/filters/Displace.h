#pragma once
// Displacement by a mask picture: every pixel of a work area moves by the
// mask's red value (horizontally) and green value (vertically) at its place:
// d = Trunc((value - 128) x strength + 0.5), the target x - dx, y - dy. Each
// source pixel is written as a block (2 x 2 over the whole picture, 3 x 3 in
// a selection) up and left of its target, rows top to bottom, pixels left to
// right, block columns outer and rows inner, so a target keeps the last
// source that reached it. Over the whole picture the work picture has margins
// of Trunc(256 x strength) on each side; its fully transparent border is then
// cut off and the rest resampled (Lanczos3) back to the area's size, which
// fits content pushed beyond the edges back in. Places no source reached stay
// transparent (the caller fills them with a colour or lets the picture show).
#include <cstdint>

#include "imagepack/TIEBitmap.h"

namespace filters {

struct TDisplaceValues {
  int Horiz = 15, Vertik = 15;  // percent 0..250 (100 % = 128 pixels at the mask's ends)
  bool Selection = false;       // 3 x 3 blocks, no margins, no crop
  int SoftEdge = 0;             // 0 none, else the width of the feathered alpha edge
};

// The mask at w x h: stretched (Lanczos3), or (tile) one tile of width
// w div n with n = Trunc(w / mask width + 0.5) (at least 1), its aspect kept,
// repeated from the top left and cut at the edges. 24-bit.
TIEBitmap FitDisplacementMask(const TIEBitmap& mask, int w, int h, bool tile);

// The displaced area: source is the picture the pixels come from (the area is
// its part at origin with the mask's size); skip (may be null, the mask's
// size) marks pixels that stay where they are and are not moved (a
// selection's outside). The result has the mask's size and an alpha plane:
// 255 where a source pixel landed, 0 where none did, times skip's coverage.
TIEBitmap DisplaceArea(const TIEBitmap& source, int originX, int originY, const TIEBitmap& mask,
                       const uint8_t* coverage, const TDisplaceValues& v);

// The displaced area back into the picture at origin, through its alpha.
// With fill, places no source reached (alpha 0) inside the coverage (all of
// the area without one) take the fill colour instead.
void MergeDisplaced(TIEBitmap& picture, const TIEBitmap& work, int originX, int originY, const uint8_t* coverage,
                    bool fill, TRGB fillColour);

// The displacement of one pixel for a mask value at a strength in percent.
int DisplaceShift(int value, int percent);

}  // namespace filters
