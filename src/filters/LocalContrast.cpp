/*
 * Strengthens or weakens local contrast by comparing each sample with a blurred copy of the
 * picture. fxLocalContrast turns the contrast into a factor k, has LocalContrastBlur smooth a copy
 * and moves each byte along its difference from that copy. The blur takes its box sizes from
 * LocalContrastHalfWidths, then runs the row passes through boxPass and the column passes itself,
 * both with running sums. Pictures are converted to 24 bits first, because the loops count three
 * bytes per pixel.
 */
#include "filters/LocalContrast.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

namespace filters {

// Radius 10 gives x = 3.33 and b = 3, so 4, 3, 3: boxes 7, 5 and 5 pixels wide. Radius 5 gives 2,
// 2, 1.
std::vector<int> LocalContrastHalfWidths(int radius) {
  if (radius <= 0) return {};
  if (radius < 3) return std::vector<int>(size_t(radius), 1);
  if (radius == 3) return {1, 1, 1};
  const double x = radius / 3.0;
  const int b = int(std::trunc(x));
  if (x - b >= 0.5) return {b + 1, b + 1, b};
  return {b + 1, b, b};
}

namespace {

// One pass over n samples of 3 channels, `step` bytes apart, in place: the
// running sum of 2m - 1 samples, edges repeated.
void boxPass(uint8_t* line, int n, size_t step, int m, std::vector<uint8_t>& copy) {
  const int width = 2 * m - 1, reach = m - 1;
  if (width <= 1 || n <= 0) return;
  // Width 7 gives 9362, and a window sum of 700 becomes 700 x 9362 >> 16 = 99, cut rather than
  // rounded. The weight shrinks as the box grows, so the product stays near 255 x 65536 and fits
  // 32 bits.
  const uint32_t weight = uint32_t(vcl::Round(65536.0L / width));
  copy.resize(size_t(n) * 3);
  // The line is overwritten as the window moves, yet samples behind it must still be subtracted
  // with their old values.
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) copy[size_t(i) * 3 + size_t(c)] = line[size_t(i) * step + size_t(c)];
  auto at = [&](int i, int c) { return uint32_t(copy[size_t(std::clamp(i, 0, n - 1)) * 3 + size_t(c)]); };
  for (int c = 0; c < 3; ++c) {
    uint32_t sum = 0;
    for (int i = -reach; i <= reach; ++i) sum += at(i, c);
    for (int i = 0; i < n; ++i) {
      line[size_t(i) * step + size_t(c)] = uint8_t(std::min<uint32_t>(255, (sum * weight) >> 16));
      // On entry sum covers i - reach to i + reach; adding before subtracting moves it on by one
      // without dipping below zero.
      sum += at(i + reach + 1, c);
      sum -= at(i - reach, c);
    }
  }
}

}  // namespace

void LocalContrastBlur(TIEBitmap& picture, int radius) {
  const std::vector<int> passes = LocalContrastHalfWidths(radius);
  if (passes.empty() || picture.IsEmpty()) return;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  const int w = picture.Width(), h = picture.Height();
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
    std::vector<uint8_t> copy;
    for (int y = y0; y < y1; ++y)
      for (int m : passes) boxPass(picture.ScanLine(y), w, 3, m, copy);
  });
  // Columns: a band of columns per thread, walking down the rows with one
  // running sum per column and channel (the rows stay in the cache).
  for (int m : passes) {
    const int width = 2 * m - 1, reach = m - 1;
    if (width <= 1) continue;
    const uint32_t weight = uint32_t(vcl::Round(65536.0L / width));
    const TIEBitmap src = picture;  // the pass reads the rows as they were
    // The range split here is columns, not rows: each band writes its own bytes of every row.
    ie::ParallelRows(picture, w, [&](int x0, int x1) {
      const size_t n = size_t(x1 - x0) * 3, first = size_t(x0) * 3;
      std::vector<uint32_t> sum(n, 0);
      auto row = [&](int y) { return src.ScanLine(std::clamp(y, 0, h - 1)) + first; };
      for (int i = -reach; i <= reach; ++i) {
        const uint8_t* r = row(i);
        for (size_t j = 0; j < n; ++j) sum[j] += r[j];
      }
      for (int y = 0; y < h; ++y) {
        uint8_t* out = picture.ScanLine(y) + first;
        for (size_t j = 0; j < n; ++j) out[j] = uint8_t(std::min<uint32_t>(255, (sum[j] * weight) >> 16));
        const uint8_t* in = row(y + reach + 1);
        const uint8_t* gone = row(y - reach);
        // The difference may wrap when gone is the larger; unsigned arithmetic still brings sum to
        // the right value.
        for (size_t j = 0; j < n; ++j) sum[j] += uint32_t(in[j]) - gone[j];
      }
    }, 1);
  }
}

void fxLocalContrast(TIEBitmap& picture, int radius, int contrast) {
  const int c = contrast >= 0 ? contrast : contrast / 2;
  // Contrast 50 gives k = -127 and -50, halved to -25, gives 63. Contrast -1 is halved to 0 and
  // changes nothing.
  const int k = int(vcl::Trunc(static_cast<long double>(-c) * 2.55L));
  if (k == 0 || picture.IsEmpty()) return;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  TIEBitmap blurred = picture;
  LocalContrastBlur(blurred, radius);
  const int n = picture.Width() * 3;
  ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* s = picture.ScanLine(y);
      const uint8_t* b = std::as_const(blurred).ScanLine(y);
      // With k = -127, a sample of 100 over an average of 90 becomes 1270 / 255 + 100 = 104.
      for (int i = 0; i < n; ++i) s[i] = uint8_t(std::clamp(k * (int(b[i]) - int(s[i])) / 255 + s[i], 0, 255));
    }
  });
}

}  // namespace filters
