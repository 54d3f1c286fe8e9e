/*
 * Pulls each channel's value towards a target brightness and spread, using the mean and deviation
 * of a window around it. The rows are split among threads, and each output row sums its window
 * afresh from the source rows, so no running total passes from row to row. The cost per pixel
 * therefore grows with the window's height but hardly with its width.
 */
#include "imagepack/IEWallis.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imagepack/IEParallel.h"

bool IEWallisFilter(TIEBitmap& bmp, const TIEWallisParams& p) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB) return false;
  const int W = bmp.Width(), H = bmp.Height(), n = 3 * W;
  const int rw = std::clamp(p.WinWidth, 0, 50), rh = std::clamp(p.WinHeight, 0, 50);
  const double count = double(2 * rw + 1) * (2 * rh + 1);
  const double M = std::clamp(p.Mean, 0, 100) * 2.55, D = std::max(0, p.StDev), A = std::max(0, p.InGain) / 10.0;
  const double b = std::clamp(p.Edge, 0, 100) / 100.0, L = std::max(0, p.Limit) / 10.0;
  const TIEBitmap src = bmp;  // every window reads the picture as it was
  ie::ParallelRows(bmp, H, [&](int y0, int y1) {
    // The sums of v and v^2 over the window, built per output row from the
    // horizontal window sums of its rows (each a sliding sum along the row).
    std::vector<uint32_t> hs(static_cast<size_t>(n)), hq(static_cast<size_t>(n));
    std::vector<uint64_t> s(static_cast<size_t>(n)), q(static_cast<size_t>(n));
    auto horizontal = [&](int y) {
      const uint8_t* row = src.ScanLine(std::clamp(y, 0, H - 1));
      for (int c = 0; c < 3; ++c) {
        auto at = [&](int x) -> uint32_t { return row[3 * std::clamp(x, 0, W - 1) + c]; };
        uint32_t sum = 0, sq = 0;
        for (int x = -rw; x <= rw; ++x) sum += at(x), sq += at(x) * at(x);
        for (int x = 0; x < W; ++x) {
          hs[size_t(3 * x + c)] = sum;
          hq[size_t(3 * x + c)] = sq;
          // The step may be negative, but unsigned wrap-around still leaves the right sum: from
          // 300, in 10 and out 20 give 290.
          const uint32_t in = at(x + rw + 1), out = at(x - rw);
          sum += in - out;
          sq += in * in - out * out;
        }
      }
    };
    for (int y = y0; y < y1; ++y) {
      std::fill(s.begin(), s.end(), 0);
      std::fill(q.begin(), q.end(), 0);
      for (int k = -rh; k <= rh; ++k) {
        horizontal(y + k);
        for (int i = 0; i < n; ++i) s[size_t(i)] += hs[size_t(i)], q[size_t(i)] += hq[size_t(i)];
      }
      const uint8_t* in = src.ScanLine(y);
      uint8_t* out = bmp.ScanLine(y);
      for (int i = 0; i < n; ++i) {
        const double m = double(s[size_t(i)]) / count;
        // Rounding can push the variance of a flat window slightly below zero, and the square root
        // of that would be NaN.
        const double sd = std::sqrt(std::max(0.0, double(q[size_t(i)]) / count - m * m));
        const double den = A * sd + D;
        // With A = 5, D = 50 and L = 5, a deviation of 20 gives 250 / 150 = 1.67. The denominator
        // is 0 when D is 0 and A or the deviation is too; the gain is then L.
        const double g = den > 0 ? std::min(A * D / den, L) : L;
        double v = (in[i] - m) * g + b * M + (1 - b) * m;
        if (p.Thresholding) v = v >= 128 ? 255 : 0;
        out[i] = uint8_t(std::clamp(std::lround(v), 0L, 255L));
      }
    }
  });
  return true;
}
