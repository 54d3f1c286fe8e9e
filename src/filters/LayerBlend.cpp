/*
 * Merges a same-sized layer onto a picture in place, finishing all opacities of a row before the
 * next row.
 */
#include "filters/LayerBlend.h"

#include <utility>

#include "imagepack/IEParallel.h"

namespace filters {

void BlendOver(TIEBitmap& picture, const TIEBitmap& layer, TIERenderOperation op, const std::vector<int>& opacities) {
  if (picture.IsEmpty() || picture.PixelFormat() != ie24RGB || layer.PixelFormat() != ie24RGB ||
      layer.Width() != picture.Width() || layer.Height() != picture.Height())
    return;
  const int w = picture.Width();
  // Each pass blends onto the result of the one before; an empty opacity list leaves the picture
  // unchanged.
  ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int a : opacities)
        IEBlendRow(op, layer.PPixels_ie24RGB(0, y), nullptr, a, nullptr, picture.PPixels_ie24RGB(0, y), nullptr, w, y);
  });
}

}  // namespace filters
