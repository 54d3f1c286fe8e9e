#pragma once
// Pixel effects of the main window's effect commands, one formula each. All
// work on 24-bit pictures (other formats are left alone and give false) and
// leave the alpha plane as it is; the neighbourhood filters read beyond the
// picture's edge as the nearest edge pixel. Rows run in parallel bands with
// the same result as on one thread, except the error diffusion, which runs
// column by column on one thread.
#include <cstdint>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIEMask.h"

// The maximum-entropy threshold (Kapur, Sahoo and Wong) of the grey levels
// (30 R + 59 G + 11 B) div 100: the t that maximises the sum of the entropies
// of the levels below and from t. 128 for a picture of one level.
int IEEntropyThreshold(const TIEBitmap& bmp);

// Error diffusion to black and white, column by column from the left, each
// column from the top: L = Trunc(0.2989 R + 0.5866 G + 0.1145 B) plus the
// error carried to the pixel; above 255 the pixel turns white and 255 is
// taken off, else black. A quarter of what is left goes to the pixel below
// and to the next column's pixels one row up and level; the rest to the next
// column one row down. The carried columns are as tall as the picture.
bool IEPixelDistribution(TIEBitmap& bmp);

// Median sharpening: with m the median of the WindowX x WindowY box, each
// channel v becomes v + Multiplier (v - m) (clamped) where |v - m| exceeds
// Threshold, and stays otherwise.
bool IEMedianSharpen(TIEBitmap& bmp, int windowX, int windowY, double multiplier, int threshold);

// Automatic sharpening: with b the 3 x 3 box mean, each channel v becomes
// v + Intensity / 100 x (v - b) (rounded, clamped) where |v - b| exceeds
// Rate x 255 (the flat parts and fine noise stay as they are).
bool IEAutoSharp(TIEBitmap& bmp, int intensity, double rate);

// The number of distinct colours of a picture (any format, taken as 24-bit).
int IECalcImageNumColors(const TIEBitmap& bmp);
// The first colour value v = R + 256 G + 65536 B (v < 16581376) that no pixel
// has, -1 when every one is used. Both mark the used values in a bitset
// (2 MB) in one pass.
int IEFirstUnusedColor(const TIEBitmap& bmp);

// The selected part of a layer (sel in the layer's coordinates, as large as
// the layer) takes the alpha value, in proportion to the selection's
// coverage; the layer gains an alpha plane when it has none.
bool IESetSelectedAreaAlpha(TIEBitmap& bmp, const TIEMask& sel, uint8_t alpha);
