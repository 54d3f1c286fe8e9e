#pragma once
// The gradient map: every pixel takes the colour the gradient has at its
// brightness, the mean (B + G + R) div 3 of its channels, so dark pixels take
// the left end of the strip and light ones the right end. A fully
// transparent pixel becomes white whatever the gradient. The lookup strip
// holds 256 colours; the editor makes it from its 580 pixel strip, the
// document command from the square render stretched to the picture.
#include <QRect>
#include <array>

#include "imagepack/TIEBitmap.h"

class TImageEnProc;

using TGradientLut = std::array<TRGB, 256>;

// Row 0 of a picture resampled to 256 pixels wide, keeping its aspect ratio,
// with the bicubic filter (a picture narrower than one pixel gives black).
TGradientLut GradientLutFrom(const TIEBitmap& strip);
// The document command's strip: the square render stretched to w x h (the
// picture or the selection), then resampled to 256 pixels wide; row 0 of the
// result is the strip. Returned whole, as the scratch view holds it.
TIEBitmap GradientMapScratch(const TIEBitmap& square, int w, int h);

// One row: n pixels, alpha null for an opaque row. stripLength entries of
// strip are valid; brightness values past them keep the pixel.
void GradientMapRow(TRGB* px, const uint8_t* alpha, int n, const TRGB* strip, int stripLength);
// The rows and columns of region of a 24-bit bitmap, on the row-band helper.
// Other formats are left alone (false).
bool ApplyGradientMap(TIEBitmap& bmp, const TGradientLut& lut, const QRect& region);
// The map of the current layer inside a processing step named
// "Verlaufsumsetzung": the selection's bounding box (or the whole layer),
// written back through the selection's coverage; the step goes on the
// processing object's undo list. False when the layer is no image layer.
bool MapCurrentLayer(TImageEnProc& proc, const TGradientLut& lut);
