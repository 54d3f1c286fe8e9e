// Convolution with a small square kernel, edges repeated.
#include "imagepack/IEConvolve.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>

#include "imagepack/IEParallel.h"

bool IEConvolve(TIEBitmap& bmp, const std::vector<double>& kernel, int side, double factor) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB || side < 1 || side > 5 || side % 2 == 0 ||
      kernel.size() != size_t(side) * size_t(side))
    return false;
  const int w = bmp.Width(), h = bmp.Height(), half = side / 2;
  const TIEBitmap src = bmp;
  // Each row reads its side rows through an index table of clamped columns.
  std::vector<int> cols(size_t(w) + 2 * half);
  for (int i = 0; i < int(cols.size()); ++i) cols[size_t(i)] = std::clamp(i - half, 0, w - 1);
  // Whole weights (the dialog's usual case) sum in integers over channel
  // planes; others in doubles pixel by pixel.
  bool whole = true;
  for (double k : kernel) whole = whole && k == std::trunc(k) && std::fabs(k) <= 9999;
  std::vector<int> ik(kernel.size());
  for (size_t i = 0; i < kernel.size(); ++i) ik[i] = int(kernel[i]);
  // Round to nearest (halves away from zero), then hold to a byte.
  auto v = [factor](double s) { return uint8_t(std::clamp(std::round(s * factor), 0.0, 255.0)); };
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    std::vector<const TRGB*> rows(static_cast<size_t>(side));
    const int padded = w + 2 * half;
    std::array<std::vector<int16_t>, 3> planes;
    std::array<std::vector<int>, 3> sums;
    std::vector<int> ringRow(static_cast<size_t>(side), -1);
    if (whole)
      for (int ch = 0; ch < 3; ++ch) {
        planes[size_t(ch)].resize(size_t(side) * size_t(padded));
        sums[size_t(ch)].resize(size_t(w));
      }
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
      if (whole) {
        // Channel planes of each source row, padded with the edge pixels (made
        // once per band and row, kept in a ring of side slots), then one
        // multiply-add pass per weight over the whole row (vectorised).
        int slotOf[5];
        for (int r = 0; r < side; ++r) {
          const int sy = std::clamp(y + r - half, 0, h - 1), slot = sy % side;
          slotOf[r] = slot;
          if (ringRow[size_t(slot)] == sy) continue;
          ringRow[size_t(slot)] = sy;
          const TRGB* row = rows[size_t(r)];
          for (int i = 0; i < padded; ++i) {
            const TRGB& p = row[cols[size_t(i)]];
            planes[0][size_t(slot) * padded + i] = p.r;
            planes[1][size_t(slot) * padded + i] = p.g;
            planes[2][size_t(slot) * padded + i] = p.b;
          }
        }
        for (int ch = 0; ch < 3; ++ch) {
          int* acc = sums[size_t(ch)].data();
          std::fill(acc, acc + w, 0);
          for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
              const int k = ik[size_t(r) * side + c];
              if (k == 0) continue;
              const int16_t* p = planes[size_t(ch)].data() + size_t(slotOf[r]) * padded + c;
              for (int x = 0; x < w; ++x) acc[x] += k * p[x];
            }
        }
        for (int x = 0; x < w; ++x) d[x] = TRGB{v(sums[2][size_t(x)]), v(sums[1][size_t(x)]), v(sums[0][size_t(x)])};
        continue;
      }
      for (int x = 0; x < w; ++x) edgePixel(x);
    }
  });
  return true;
}
