#pragma once
// Contours: the pixels of a picture that differ from a blurred copy of
// themselves by more than a threshold, drawn grey (the mean of the channel
// differences) on a plain ground; everything else is the ground. The result
// is opaque and of the picture's size; the picture is not changed.
//
// 24-bit input (other formats are converted for the work); rows are split
// over threads (ie::ParallelRows), one thread and many give the same bytes.
#include <cstdint>

#include "imagepack/TIEBitmap.h"

namespace filters {

struct TContourParams {
  double Radius = 0.6;        // of the blur (the picture library's, rounded to whole pixels)
  int Threshold = 0;          // levels (per channel, or of the channel sum)
  bool ByColour = false;      // compare each channel on its own, else the sum of the three
  uint32_t Ground = 0xFFFFFF; // packed colour (red in the low byte) of the pixels that are no contour
};

TIEBitmap FindContours(const TIEBitmap& picture, const TContourParams& p);

}  // namespace filters
