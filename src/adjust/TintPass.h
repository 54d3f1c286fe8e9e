#pragma once
// The tint pass ("entfärben"): takes the colour out of the shadows, the
// midtones or the highlights (by brightness, with soft transitions) and out
// of the pixels that byte comparisons of their channels call red, yellow,
// green, cyan, blue or magenta. Each step sees the pixel as the one before
// left it. 24-bit only; row bands on threads; alpha stays.
#include "imagepack/TIEBitmap.h"

struct TTintOptions {
  bool shadows = false, midtones = false, highlights = false;
  bool red = false, yellow = false, green = false, cyan = false, blue = false, magenta = false;
  bool optimised = true;  // grey by the eye (0.33, 0.56, 0.11), else (R + G + B) / 3
  bool Any() const { return shadows || midtones || highlights || red || yellow || green || cyan || blue || magenta; }
};

// The colour families' test on one colour, in the order red, yellow, green, cyan, blue, magenta.
bool TintFamilyPasses(const TTintOptions& o, uint8_t r, uint8_t g, uint8_t b);
TRGB TintPixel(TRGB p, const TTintOptions& o);
void TintBitmap(TIEBitmap& bmp, const TTintOptions& o);
