#pragma once
// Resampling a picture to another size.
//
// Separable: one horizontal and one vertical pass with weights computed once
// per output column and row, in 14-bit fixed point. When shrinking, the
// filter widens by the scale factor (an area-aware filter: no aliasing);
// rfFastLinear and rfBilinear interpolate between the two nearest pixels
// whatever the scale (rfFastLinear with 8-bit weights, the cheapest).
// 24-bit and 8-bit grey are resampled as they are, other formats through
// 24-bit; the alpha plane goes through the same filter.
#include "imagepack/TIEBitmap.h"

TIEBitmap IEResample(const TIEBitmap& src, int newWidth, int newHeight, TResampleFilter filter);

// Tests: use the plain C++ passes only (the vector passes must give the same bytes).
void IEResampleScalarOnly(bool on);
