// Convolution with a small square kernel, edges repeated.
#include "imagepack/IEConvolve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "imagepack/IEParallel.h"

namespace {

// Bytes of a row summed per pass: the accumulators of one chunk stay in the
// first-level cache while every weight adds its shifted row to them.
constexpr int kChunk = 3 * 1024;

// acc[i] += k x p[i] over n bytes; int16_t accumulators when the kernel's
// whole range fits them (twice the lanes), int otherwise.
template <class Acc>
void AddWeighted(Acc* __restrict acc, const uint8_t* __restrict p, int k, int n) {
  const Acc kk = Acc(k);
  for (int i = 0; i < n; ++i) acc[i] = Acc(acc[i] + kk * Acc(p[i]));
}

}  // namespace

bool IEConvolve(TIEBitmap& bmp, const std::vector<double>& kernel, int side, double factor) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB || side < 1 || side > 5 || side % 2 == 0 ||
      kernel.size() != size_t(side) * size_t(side))
    return false;
  const int w = bmp.Width(), h = bmp.Height(), half = side / 2;
  const TIEBitmap src = bmp;
  // Each row reads its side rows through an index table of clamped columns.
  std::vector<int> cols(size_t(w) + 2 * half);
  for (int i = 0; i < int(cols.size()); ++i) cols[size_t(i)] = std::clamp(i - half, 0, w - 1);
  // Whole weights (the dialog's usual case) sum in integers over the
  // interleaved row bytes; others in doubles pixel by pixel.
  bool whole = true;
  int64_t positive = 0, negative = 0;
  for (double k : kernel) {
    whole = whole && k == std::trunc(k) && std::fabs(k) <= 9999;
    if (k > 0) positive += int64_t(k);
    else negative += int64_t(k);
  }
  std::vector<int> ik(kernel.size());
  for (size_t i = 0; i < kernel.size(); ++i) ik[i] = whole ? int(kernel[i]) : 0;
  // Round to nearest (halves away from zero), then hold to a byte.
  auto v = [factor](double s) { return uint8_t(std::clamp(std::round(s * factor), 0.0, 255.0)); };
  // Sums reach negative x 255 .. positive x 255: when that fits 16 bits, the
  // sums run in 16-bit lanes and a table gives the byte of each sum.
  const int64_t lo = negative * 255, hi = positive * 255;
  const bool narrow = whole && lo >= -32768 && hi <= 32767;
  std::vector<uint8_t> table;
  if (narrow) {
    table.resize(size_t(hi - lo + 1));
    for (int64_t s = lo; s <= hi; ++s) table[size_t(s - lo)] = v(double(s));
  }
  const int n = 3 * w, padded = 3 * (w + 2 * half);
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    std::vector<const TRGB*> rows(static_cast<size_t>(side));
    // The source rows, padded with their edge pixels, in a ring of side slots.
    std::vector<uint8_t> ring(whole ? size_t(side) * size_t(padded) : 0);
    std::vector<int> ringRow(static_cast<size_t>(side), -1);
    std::vector<int16_t> acc16(narrow ? size_t(kChunk) : 0);
    std::vector<int> acc32(whole && !narrow ? size_t(kChunk) : 0);
    for (int y = y0; y < y1; ++y) {
      for (int r = 0; r < side; ++r) rows[size_t(r)] = src.PPixels_ie24RGB(0, std::clamp(y + r - half, 0, h - 1));
      TRGB* d = bmp.PPixels_ie24RGB(0, y);
      if (!whole) {
        for (int x = 0; x < w; ++x) {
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
        }
        continue;
      }
      const uint8_t* slotOf[5];
      for (int r = 0; r < side; ++r) {
        const int sy = std::clamp(y + r - half, 0, h - 1), slot = sy % side;
        uint8_t* line = ring.data() + size_t(slot) * padded;
        slotOf[r] = line;
        if (ringRow[size_t(slot)] == sy) continue;
        ringRow[size_t(slot)] = sy;
        const uint8_t* row = reinterpret_cast<const uint8_t*>(rows[size_t(r)]);
        std::memcpy(line + 3 * half, row, size_t(n));
        for (int e = 0; e < half; ++e) {
          std::memcpy(line + 3 * e, row, 3);
          std::memcpy(line + 3 * (half + w + e), row + n - 3, 3);
        }
      }
      uint8_t* out = reinterpret_cast<uint8_t*>(d);
      for (int i0 = 0; i0 < n; i0 += kChunk) {
        const int len = std::min(kChunk, n - i0);
        if (narrow) std::fill(acc16.begin(), acc16.begin() + len, int16_t(0));
        else std::fill(acc32.begin(), acc32.begin() + len, 0);
        for (int r = 0; r < side; ++r)
          for (int c = 0; c < side; ++c) {
            const int k = ik[size_t(r) * side + c];
            if (k == 0) continue;
            const uint8_t* p = slotOf[r] + 3 * c + i0;
            if (narrow) AddWeighted(acc16.data(), p, k, len);
            else AddWeighted(acc32.data(), p, k, len);
          }
        if (narrow) {
          const uint8_t* t = table.data();
          const int base = int(-lo);
          for (int i = 0; i < len; ++i) out[i0 + i] = t[acc16[size_t(i)] + base];
        } else {
          for (int i = 0; i < len; ++i) out[i0 + i] = v(acc32[size_t(i)]);
        }
      }
    }
  });
  return true;
}
