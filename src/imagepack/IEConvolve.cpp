// Convolution with a small square kernel, edges repeated.
#include "imagepack/IEConvolve.h"

#include <algorithm>
#include <cmath>

#include "imagepack/IEParallel.h"

bool IEConvolve(TIEBitmap& bmp, const std::vector<double>& kernel, int side, double factor) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB || side < 1 || side % 2 == 0 ||
      kernel.size() != size_t(side) * size_t(side))
    return false;
  const int w = bmp.Width(), h = bmp.Height(), half = side / 2;
  const TIEBitmap src = bmp;
  // Each row reads its side rows through an index table of clamped columns.
  std::vector<int> cols(size_t(w) + 2 * half);
  for (int i = 0; i < int(cols.size()); ++i) cols[size_t(i)] = std::clamp(i - half, 0, w - 1);
  // Whole weights (the dialog's usual case) sum in integers; the interior
  // columns read their neighbours without the clamped-column table.
  bool whole = true;
  for (double k : kernel) whole = whole && k == std::trunc(k) && std::fabs(k) <= 1e6;
  std::vector<int> ik(kernel.size());
  for (size_t i = 0; i < kernel.size(); ++i) ik[i] = int(kernel[i]);
  // Round to nearest (halves away from zero), then hold to a byte.
  auto v = [factor](double s) { return uint8_t(std::clamp(std::round(s * factor), 0.0, 255.0)); };
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    std::vector<const TRGB*> rows(static_cast<size_t>(side));
    for (int y = y0; y < y1; ++y) {
      for (int r = 0; r < side; ++r) rows[size_t(r)] = src.PPixels_ie24RGB(0, std::clamp(y + r - half, 0, h - 1));
      TRGB* d = bmp.PPixels_ie24RGB(0, y);
      auto edgePixel = [&](int x) {
        double sr = 0, sg = 0, sb = 0;
        for (int r = 0; r < side; ++r) {
          const TRGB* row = rows[size_t(r)];
          const double* k = kernel.data() + size_t(r) * side;
          for (int c = 0; c < side; ++c) {
            const TRGB& p = row[cols[size_t(x + c)]];
            sr += k[c] * p.r, sg += k[c] * p.g, sb += k[c] * p.b;
          }
        }
        d[x] = TRGB{v(sb), v(sg), v(sr)};
      };
      const int xa = std::min(half, w), xb = std::max(xa, w - half);
      for (int x = 0; x < xa; ++x) edgePixel(x);
      if (whole) {
        for (int x = xa; x < xb; ++x) {
          int sr = 0, sg = 0, sb = 0;
          for (int r = 0; r < side; ++r) {
            const TRGB* p = rows[size_t(r)] + (x - half);
            const int* k = ik.data() + size_t(r) * side;
            for (int c = 0; c < side; ++c) sr += k[c] * p[c].r, sg += k[c] * p[c].g, sb += k[c] * p[c].b;
          }
          d[x] = TRGB{v(sb), v(sg), v(sr)};
        }
      } else {
        for (int x = xa; x < xb; ++x) edgePixel(x);
      }
      for (int x = xb; x < w; ++x) edgePixel(x);
    }
  });
  return true;
}
