#include "filters/LayerBlend.h"

#include <utility>

#include "imagepack/IEParallel.h"

namespace filters {

void BlendOver(TIEBitmap& picture, const TIEBitmap& layer, TIERenderOperation op, const std::vector<int>& opacities) {
  if (picture.IsEmpty() || picture.PixelFormat() != ie24RGB || layer.PixelFormat() != ie24RGB ||
      layer.Width() != picture.Width() || layer.Height() != picture.Height())
    return;
  const int w = picture.Width();
  // Opaque on both sides: each opacity's blend folded into one table.
  if (!picture.HasAlphaChannel() && !layer.HasAlphaChannel()) {
    std::vector<std::vector<uint8_t>> luts;
    for (int a : opacities) {
      std::vector<uint8_t> lut(65536);
      if (!IEBuildCoverageLut(op, a, lut.data())) {
        luts.clear();
        break;
      }
      luts.push_back(std::move(lut));
    }
    if (!luts.empty()) {
      ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
          for (const auto& lut : luts) IEBlendRowLut(lut.data(), layer.PPixels_ie24RGB(0, y), picture.PPixels_ie24RGB(0, y), w);
      });
      return;
    }
  }
  ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int a : opacities)
        IEBlendRow(op, layer.PPixels_ie24RGB(0, y), nullptr, a, nullptr, picture.PPixels_ie24RGB(0, y), nullptr, w, y);
  });
}

}  // namespace filters
