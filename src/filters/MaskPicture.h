#pragma once
// A mask picture laid over a layer: the mask (rotated when asked, then
// stretched to the layer with the fast linear filter, negated unless
// inverted) becomes a layer whose alpha is (r + g + b) div 3 of its own
// colour, at the transparency Trunc(strength x 2.55), merged normally onto
// the layer's picture. 24-bit result without alpha.
#include <QString>

#include "imagepack/TIEBitmap.h"

namespace filters {

struct TMaskValues {
  bool Invert = false;
  bool Rotate = false;
  int Degrees = 180;
  int Strength = 100;  // 1..100
};

// The angle of the "Degrees" field: its whole number, 90 when it is none.
int MaskDegrees(const QString& text);
// Trunc(strength x 2.55).
int MaskTransparency(int strength);

TIEBitmap MaskComposite(const TIEBitmap& layer, const TIEBitmap& mask, const TMaskValues& v);

}  // namespace filters
