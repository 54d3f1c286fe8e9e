#pragma once
// Detail sharpening: sharpens only where a pixel's brightness differs enough
// from its blurred surroundings, after an optional luminance and colour noise
// reduction, and optionally only where an edge mask made from the same
// differences lets it through. The sharpening is laid over the picture in
// luminosity, so colours keep their hue.
//
// Brightness V is the HSV value on the scale 0..99 (each channel x 99 / 255,
// rounded, the largest of the three). 24-bit pictures only (others are left
// as they are); the alpha plane is never changed. Rows run in parallel bands
// (ie::ParallelRows): one thread and many give the same bytes. The progress
// callback, when given, is called on the calling thread between bands.
#include <functional>

#include "imagepack/TIEBitmap.h"

namespace filters {

// What the routine leaves in the picture: the result, or (while the user
// looks at them) the detected details or the edge mask as a grey picture.
enum class TSharpenPlusShow { Result, Details, Mask };

// The dialog's track-bar positions.
struct TSharpenPlusParams {
  int Strong = 75;     // amount in percent, 0..150
  int Radius = 10;     // blur radius in tenths of a pixel, 1..100
  int Detail = 100;    // 0..100: which brightness differences count as details
  int Mask = 0;        // 0..100: the edge-mask threshold, 0 no mask
  int SoftEdge = 2;    // 0..40: the mask's blur in fifths of a pixel
  int Luminanz = 0;    // 0..100: luminance noise reduction (blur position / 25)
  int Color = 0;       // 0..100: colour noise reduction (blur position / 5)
  TSharpenPlusShow Show = TSharpenPlusShow::Result;
};

// HSV value 0..99 of a pixel.
int SharpenPlusBrightness(TRGB p);
// D = Trunc(25 - sqrt(detail x 6.25)): 25 at 0, 0 at 100.
int SharpenPlusDetailThreshold(int detail);
// M = Trunc(sqrt(mask)): 0..10.
int SharpenPlusMaskThreshold(int mask);
// The sharpened layer's opacity: 255, above an amount of 90 255 - Trunc(amount / 6).
int SharpenPlusOpacity(int strong);
// The edge mask's value of a brightness difference h at threshold M > 0:
// 255 from M on, Trunc((|h| / M)^4 x 255) above M div 2, otherwise 0.
int SharpenPlusMaskValue(int h, int m);

// progress: 0..98 while it works, 0 at the end.
void SharpenPlus(TIEBitmap& picture, const TSharpenPlusParams& p, const std::function<void(int)>& progress = {});

}  // namespace filters
