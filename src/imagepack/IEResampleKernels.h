#pragma once
// The resampling kernels of the filter list: the weight of a source sample at
// distance x (source pixels, at scale 1) and the radius past which it is 0.
// The picture routines and the view's region resampler build their taps from
// this one table, so a filter looks the same on screen and in the picture.
#include "imagepack/TIEBitmap.h"

struct TIEResampleKernel {
  double Support;
  double (*Weight)(double x);
};

const TIEResampleKernel& IEResampleKernel(TResampleFilter f);
