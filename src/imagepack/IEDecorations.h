#pragma once
// Decorations of a picture: a raster of dots, a fading reflection below it,
// rounded corners. Each works on 24-bit pictures (others are converted
// first) and runs on the row-band helper, giving the same bytes on any
// number of threads.
#include "imagepack/TIEBitmap.h"

// A raster of single dots in color: the pixel (x, y) takes it when x and y
// are both multiples of spacing + 1, so spacing pixels lie between two dots
// (a spacing below 1 counts as 1). The alpha plane is left as it is.
void IEPaintMark(TIEBitmap& bmp, int spacing, TRGB color);

// The picture with its mirror image below it: r = Trunc(h x percentage / 100)
// rows are added (percentage held to 0..100), row h + k showing row h - 1 - k
// with alpha maxAlpha - (maxAlpha - minAlpha) x k / max(r - 1, 1) (cut to a
// whole number; both alphas held to 0..255). The picture's own rows keep
// their pixels and alpha. The result has an alpha plane.
TIEBitmap IEReflection(const TIEBitmap& src, int minAlpha, int maxAlpha, int percentage);

// Rounded corners: at each corner the part outside the quarter ellipse of
// width roundWidth and height roundHeight (the ellipse's diameters, held to
// the picture's size) becomes transparent; a pixel on the curve keeps the
// share of its 4 x 4 sub-samples that lie inside as its alpha (times the
// alpha it had). Nothing happens for a diameter below 2.
void IERoundImage(TIEBitmap& bmp, int roundWidth, int roundHeight);

// The triangle mirror: the lower-left triangle of src (below its diagonal
// from the top-left to the bottom-right corner, the diagonal included) is
// kept, and the upper-right one takes its mirror image across that
// diagonal: out(x, y) = src(x, y) where y / (h - 1) >= x / (w - 1), else
// src(Round(y (w - 1) / (h - 1)), Round(x (h - 1) / (w - 1))) - on a square
// the transposed picture. Opaque 24-bit result of src's size.
TIEBitmap IETriangleMirror(const TIEBitmap& src);
