#pragma once
// The relief (emboss) of the relief dialogs: a grey picture of the
// difference between each pixel's weighted lightness and that of the pixel
// `height` steps away in the light's direction, centred on 128. The plain
// relief weights red, green and blue 0.33, 0.16, 0.11, the sharpening relief
// 0.33, 0.56, 0.11 (neither sums to one: the plain relief is darker by
// design). Reading pixels beyond an edge takes the nearest edge pixel.
// Works on 24-bit pictures (others are converted); rows run in parallel and
// give the same bytes on one thread as on many.
#include "imagepack/TIEBitmap.h"

namespace filters {

struct TReliefParams {
  int Direction = 3;    // -4..4: the light's angle in steps of 45 degrees
  int Height = 1;       // pixels between the compared ones
  int Strength = 100;   // percent
  bool Sharpen = false;  // the sharpening relief's weights
};

// The offset of the compared pixel for a direction (-4 and 4 are the same).
QPoint ReliefOffset(int direction, int height);
// picture := its relief, grey.
void Relief(TIEBitmap& picture, const TReliefParams& p);
// The sharpening relief laid over the picture with blend operation 14 + typ
// (0 overlay, 1 hard light, 2 soft light) at full opacity.
void ReliefSharpen(TIEBitmap& picture, const TReliefParams& p, int typ);

}  // namespace filters
