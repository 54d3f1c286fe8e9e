#pragma once
// The channel mixer's pass: one output channel (red, green, blue, or all
// three as grey) becomes a weighted sum of the three source channels, with
// signed weights in percent (-200..200), each term cut to an integer and the
// sum held to 0..255. The other channels of the target keep their values.
#include "imagepack/TIEBitmap.h"

namespace channelmix {

enum TOutput { Red = 0, Green = 1, Blue = 2, Grey = 3 };

struct TWeights {
  int red = 100, green = 0, blue = 0;
};

// source and target of the same size, 24-bit; otherwise nothing changes.
void Mix(const TIEBitmap& source, TIEBitmap& target, const TWeights& w, TOutput output);

}  // namespace channelmix
