#pragma once
// Point operations on whole pictures: negative, grey, alpha removal, histogram.
// Pixels in 24-bit and 8-bit grey are changed as they are; other formats are
// converted to 24-bit first.
#include <array>
#include <cstdint>

#include "imagepack/TIEBitmap.h"

class TIEMask;

void IENegative(TIEBitmap& bmp);
// Rec.601 luma into all three channels; the picture stays 24-bit.
void IEConvertToGray(TIEBitmap& bmp);
// Composes the picture over a solid colour and drops the alpha plane.
void IERemoveAlpha(TIEBitmap& bmp, TRGB background);

struct TIEHistogram {
  std::array<uint32_t, 256> R{}, G{}, B{}, Gray{};
  uint64_t Count = 0;  // pixels counted
};
// Counts every pixel, or only those with a non-zero selection value.
TIEHistogram IEGetHistogram(const TIEBitmap& bmp, const TIEMask* selection = nullptr);
