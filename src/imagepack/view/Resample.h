#pragma once
// Resampling of a picture region to a new size with the filters of the zoom
// list: separable kernels (triangle, Hermite, Bell, B-spline, Lanczos 3,
// Mitchell, bicubic, box), min/max projections, and the two point/linear
// filters. Alpha is resampled premultiplied so that transparent pixels do not
// bleed their colour into the edge.
#include "imagepack/TIEBitmap.h"
#include "imagepack/view/ViewTypes.h"

#include <QRectF>

namespace view {

// True for the filters cheap enough to run on every repaint.
bool IsFastFilter(TResampleFilter f);
// True for nearest-neighbour filters.
bool IsPointFilter(TResampleFilter f);
// Display name in the zoom-filter list order.
const char* ResampleFilterName(TResampleFilter f);

// Resamples src's region srcRect (picture pixels, may be fractional and may
// reach outside src, which counts as transparent) to dstW x dstH pixels.
// The result is 24-bit with an alpha plane.
TIEBitmap ResampleRegion(const TIEBitmap& src, const QRectF& srcRect, int dstW, int dstH, TResampleFilter filter);

}  // namespace view
