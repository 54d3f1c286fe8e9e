#pragma once
// Gaussian blur of a real standard deviation: the blur the sharpening family
// compares a picture with. Unlike IEBlur, whose radius is rounded to whole
// box widths (0.3 and 1.4 blur alike), every spread gives its own result.
//
// Pictures: 24-bit and 8-bit grey are filtered as they are (every channel);
// other formats and the alpha plane are left untouched. The edges extend
// outward. Rows are split over threads (ie::ParallelRows); one thread and
// many give the same bytes. A picture too large for the working memory
// throws std::bad_alloc before any pixel is written.
#include "imagepack/TIEBitmap.h"

// Up to this spread the blur is the sampled Gaussian itself (a kernel reaching
// 3 sigma, fixed-point weights, one rounding at the end); above it three box
// passes each way whose widths are chosen for sigma (boxes of two widths, so
// that the variance matches), each pass rounding to the byte.
inline constexpr double kIEGaussianExactLimit = 3.0;

// sigma <= 0 (or not a number) changes nothing.
void IEGaussianBlur(TIEBitmap& bmp, double sigma);

// How far the blur of sigma reads around a pixel, in pixels.
int IEGaussianReach(double sigma);
