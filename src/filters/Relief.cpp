/*
 * Computes a grey relief of a picture and can blend it back over the original to sharpen it.
 * Relief works in place in two passes: it first stores the lightness of every pixel, then writes
 * the differences at the distance ReliefOffset gives. ReliefSharpen runs Relief on a copy and
 * blends that copy row by row into the picture.
 */
#include "filters/Relief.h"

#include <QPoint>
#include <algorithm>
#include <utility>
#include <cmath>
#include <vector>

#include "imagepack/IEParallel.h"
#include "imagepack/TIERenderOperation.h"

namespace filters {

// The clamped direction plus 4 is the table index: direction 3 with height 2 reads entry 7 and
// gives (2, 2), to the right and down; direction 0 gives (-2, 0).
QPoint ReliefOffset(int direction, int height) {
  // By direction -4..4: the compared pixel's column and row steps.
  static const int dx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
  static const int dy[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
  const int i = std::clamp(direction, -4, 4) + 4;
  return QPoint(dx[i] * height, dy[i] * height);
}

void Relief(TIEBitmap& picture, const TReliefParams& p) {
  if (picture.IsEmpty()) return;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  const int w = picture.Width(), h = picture.Height();
  // Weighted lightness per pixel, cut to a whole number as the relief has always done.
  const double s = p.Strength / 100.0;
  const double wr = 0.33, wg = p.Sharpen ? 0.56 : 0.16, wb = 0.11;
  // Filled completely before anything is written, because the second pass overwrites the picture
  // while comparing with pixels of other rows.
  std::vector<int> light(size_t(w) * size_t(h));
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRGB* row = reinterpret_cast<const TRGB*>(std::as_const(picture).ScanLine(y));
      int* l = light.data() + size_t(y) * size_t(w);
      for (int x = 0; x < w; ++x) l[x] = int(std::trunc(s * wr * row[x].r + s * wg * row[x].g + s * wb * row[x].b));
    }
  });
  // A negative height counts as 0; each pixel is then compared with itself and the result is an
  // even 128.
  const QPoint d = ReliefOffset(p.Direction, std::max(0, p.Height));
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const int* l = light.data() + size_t(y) * size_t(w);
      const int* other = light.data() + size_t(std::clamp(y + d.y(), 0, h - 1)) * size_t(w);
      TRGB* out = reinterpret_cast<TRGB*>(picture.ScanLine(y));
      for (int x = 0; x < w; ++x) {
        // Equal lightness gives 128; 100 against 60 gives 168, and 60 against 100 gives 88.
        const uint8_t v = uint8_t(std::clamp(l[x] + 128 - other[std::clamp(x + d.x(), 0, w - 1)], 0, 255));
        out[x] = TRGB{v, v, v};
      }
    }
  });
}

void ReliefSharpen(TIEBitmap& picture, const TReliefParams& p, int typ) {
  if (picture.IsEmpty()) return;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  TReliefParams q = p;
  q.Sharpen = true;
  // The relief needs its own copy, since the untouched picture is the base of the blend.
  TIEBitmap relief = picture;
  Relief(relief, q);
  const TIERenderOperation op = IEToRenderOperation(int(ielOverlay) + std::clamp(typ, 0, 2));
  const int w = picture.Width();
  ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      IEBlendRow(op, std::as_const(relief).PPixels_ie24RGB(0, y), nullptr, 255, nullptr, picture.PPixels_ie24RGB(0, y),
                 nullptr, w, y);
  });
}

}  // namespace filters
