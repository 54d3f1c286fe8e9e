// Soft borders toward a colour.
#include "imagepack/IEBorderFade.h"

#include <algorithm>

#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

// Each byte is weighted in integers and the quotient is cut, not rounded: 255 and 0 with part 5 of
// 10 give 1275 / 10 = 127. Part 0 yields c1 and part equal to whole yields c2.
vcl::TColor BlendColors(vcl::TColor c1, vcl::TColor c2, int part, int whole) {
  // A band of width 0 has only its edge, which takes the first colour.
  if (whole == 0) return c1;
  vcl::TColor out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const long long a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
    const long long v = (a * (whole - part) + b * part) / whole;
    out |= vcl::TColor(vcl::ClampToByte(v)) << shift;
  }
  return out;
}

void FadeBitmapBorder(TIEBitmap& picture, const TBorderFade& fade) {
  if (picture.IsEmpty() || picture.PixelFormat() != ie24RGB) return;
  int x1 = fade.x1, y1 = fade.y1, x2 = fade.x2, y2 = fade.y2, width = fade.width;
  const vcl::TColor colour = fade.colour;
  if (x2 == 0) {
    const int w = picture.Width(), h = picture.Height();
    if (h < width) width = h / 2;
    if (w < width) width = w / 2;
    if (h < width || w < width) return;
    x1 = 0;
    y1 = 0;
    x2 = w - 1;
    y2 = h - 1;
  } else {
    // Corner differences, not pixel counts, limit the band: y1 = 0, y2 = 8 turns width 10 into 4.
    // Reversed corners produce a negative width that still exceeds the difference (-4 gives -2),
    // so the next check returns.
    if (y2 - y1 < width) width = (y2 - y1) / 2;
    if (x2 - x1 < width) width = (x2 - x1) / 2;
    if (y2 - y1 < width || x2 - x1 < width) return;
  }
  if (width < 0) return;
  const int pw = picture.Width();
  // Only the loop is clipped; distances below still count from the unclipped y1 and y2, so a
  // rectangle partly outside keeps its fade in place.
  const int rowFrom = std::max(y1, 0), rowTo = std::min(y2, picture.Height() - 1);
  if (rowTo < rowFrom) return;
  ie::ParallelRows(picture, rowTo - rowFrom + 1, [&](int b0, int b1) {
    for (int y = rowFrom + b0; y < rowFrom + b1; ++y) {
      TRGB* row = reinterpret_cast<TRGB*>(picture.ScanLine(y));
      // Columns outside the picture are skipped: a rectangle may reach past it.
      auto blend = [&](int from, int to, const auto& part) {
        for (int x = std::max(from, 0); x <= std::min(to, pw - 1); ++x)
          row[x] = TColor2TRGB(BlendColors(colour, TRGB2TColor(row[x]), part(x), width));
      };
      const int t = y - y1, u = y2 - y;
      if (t <= width) blend(x1 + t, x2 - t, [t](int) { return t; });
      if (u <= width) blend(x1 + u, x2 - u, [u](int) { return u; });
      // Side bands run on every row and read what the top and bottom bands wrote, so corner pixels
      // fade twice: with width 10, t = 2 and x - x1 = 5 keep 2/10, then 5/10, about a tenth.
      blend(x1, x1 + width, [x1](int x) { return x - x1; });
      blend(x2 - width, x2, [x2](int x) { return x2 - x; });
    }
  }, 4);
}

