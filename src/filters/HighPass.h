#pragma once
// The high-pass picture of the high-pass dialogs: the difference between a
// picture and its blurred copy, centred on grey 128. Per pixel, with the
// channel differences |P - Q|: all three below the threshold give grey 128;
// else, all three below 128, each channel becomes 128 + P - Q; else (a
// difference of 128 or more) the pixel keeps P. High-pass sharpening lays
// that picture over the original as overlay, hard light or soft light, as
// one to three stacked layers for strengths up to 300 %.
// 24-bit pictures (others are converted); rows run in parallel with the same
// bytes on one thread as on many; a radius of 0 or less changes nothing.
#include <cstdint>
#include <vector>

#include "imagepack/TIEBitmap.h"

namespace filters {

// One row of n pixels: h (the unblurred pixels) := the high-pass of h against q.
void HighPassRow(uint8_t* h, const uint8_t* q, int n, int threshold);
// picture := its high-pass picture against its Gaussian blur of spread radius.
void HighPass(TIEBitmap& picture, double radius, int threshold);
// The opacities of the stacked layers for a strength of 0..300 %: Trunc(S x
// 2.55) up to 100, then full layers and one of Trunc((S - 100k) x 2.55).
std::vector<int> HighPassLayerOpacities(int strength);
// High-pass sharpening: typ 0 overlay, 1 hard light, 2 soft light. The
// stacked layers are blended in one pass, in the order the layers would be.
void HighPassSharpen(TIEBitmap& picture, double radius, int threshold, int typ, int strength);

}  // namespace filters
