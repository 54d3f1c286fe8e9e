#pragma once
// A picture laid over another as a layer of the same size would be merged
// onto it: the blend table's operation at an opacity, one pass of rows (in
// parallel, the same bytes on one thread as on many). Several opacities lay
// the same layer on several times, in that order, as stacked copies would.
#include <initializer_list>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIERenderOperation.h"

namespace filters {

// Both 24-bit and of the same size; otherwise nothing changes.
void BlendOver(TIEBitmap& picture, const TIEBitmap& layer, TIERenderOperation op, const std::vector<int>& opacities);
inline void BlendOver(TIEBitmap& picture, const TIEBitmap& layer, TIERenderOperation op, int opacity = 255) {
  BlendOver(picture, layer, op, std::vector<int>{opacity});
}

}  // namespace filters
