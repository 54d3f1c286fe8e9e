#pragma once
// The colour border along transparency: the opaque part of a picture grows
// by a border of solid colour into the transparent area next to it (an
// outline around a cut-out), optionally after a transparent margin was made
// around a picture that has none, and its new alpha edge is feathered.
//
// 24-bit pictures with or without alpha (without: all opaque). Alpha is first
// hardened: above 219 opaque, else transparent. The growth is one dilation of
// the opaque area by a (2n + 1) x (2n + 1) square (running counts along rows,
// then columns: constant time per pixel), the new pixels opaque in the
// colour.
#include <functional>

#include "imagepack/TIEBitmap.h"

namespace filters {

struct TTransparencyBorder {
  int Width = 2;                 // n, 1..200
  uint32_t Color = 0x0000FF;     // 0x00BBGGRR
  int Softness = 0;              // feather width of the alpha edge, 0..250
  bool AddTransparency = false;  // first a soft-shadow margin of n pixels
};

// False when the picture had no transparency to grow into (after the
// margin, when asked): the alpha is hardened and nothing else changes.
// stopped, when given, is asked between rows; a stop leaves the growth
// unfinished.
bool TransparencyBorder(TIEBitmap& picture, const TTransparencyBorder& p, const std::function<bool()>& stopped = {});

}  // namespace filters
