#pragma once
// Colour reduction by median cut: the picture's colours are counted on a
// 5-bit-per-channel histogram (32768 cells); the box of occupied cells is
// cut, always the box with the most pixels that can still be cut, across
// its longest side at the median pixel, until there are as many boxes as
// colours asked for (or no box can be cut). Each box's colour is the mean
// of its pixels, rounded. Every pixel then takes the palette colour nearest
// to its cell's mean (squared RGB distance; ties to the lower index).
// With ordered dithering each channel is first moved by the 8 x 8 Bayer
// matrix, (M + 0.5) / 64 - 0.5 of the palette's spacing 255 / cbrt(colours),
// before it is looked up. 24-bit pictures stay 24-bit (at most `colours`
// colours); others are converted first. Rows run in parallel, same bytes on
// one thread.
#include <vector>

#include "imagepack/TIEBitmap.h"

enum class TIEDither { None, Ordered };

// The palette median cut finds for a picture (2..256 colours).
std::vector<TRGB> IEMedianCutPalette(const TIEBitmap& bmp, int colours);
// The picture reduced to that palette.
void IEConvertToColors(TIEBitmap& bmp, int colours, TIEDither dither = TIEDither::None);
