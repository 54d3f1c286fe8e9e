#pragma once
// Soft borders: a band along the edges of a picture (or of a rectangle in it)
// blended toward one colour, the edge taking the colour and the band's inner
// end keeping the picture. 24-bit pictures only; other formats are left
// alone. Rows are split over threads; the result equals a single-threaded run.
#include <cstdint>

#include "imagepack/TIEBitmap.h"
#include "vcl/Graphics.h"

// Per byte (all four): (c1 * (whole - part) + c2 * part) / whole; a band of
// width 0 is only its edge, which takes c1.
vcl::TColor BlendColors(vcl::TColor c1, vcl::TColor c2, int part, int whole);

struct TBorderFade {
  vcl::TColor colour = vcl::clWhite;   // what the edge becomes
  int width = 10;                      // of the band, in pixels
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the rectangle, corners included; x2 = 0: the picture's edges
};
// A band wider than half the area is narrowed to half of it.
void FadeBitmapBorder(TIEBitmap& picture, const TBorderFade& fade);
