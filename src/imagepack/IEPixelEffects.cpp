/*
 * Analyses and alters pictures pixel by pixel. The sharpening filters read from a separate copy
 * while parallel bands write the result, so no band sees another's output. The error diffusion
 * instead carries state from column to column and must stay sequential. Both colour queries share
 * one bitset of used 24-bit values, and the threshold search works from a grey histogram alone.
 */
#include "imagepack/IEPixelEffects.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "imagepack/IEBlur.h"
#include "imagepack/IEParallel.h"

namespace {

bool usable(const TIEBitmap& b) { return b.PixelFormat() == ie24RGB && !b.IsEmpty(); }

uint8_t clamp8(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// The three source rows around y (edges repeated), as byte rows.
struct TRows {
  const uint8_t *up, *mid, *down;
};
// At the top and bottom rows the missing neighbour is the row itself, so callers need no edge case
// vertically.
TRows rowsAround(const TIEBitmap& src, int y) {
  const int h = src.Height();
  return {src.ScanLine(std::max(0, y - 1)), src.ScanLine(y), src.ScanLine(std::min(h - 1, y + 1))};
}

// One bit per 24-bit colour value R + 256 G + 65536 B that a pixel has.
std::vector<uint64_t> usedColours(const TIEBitmap& src) {
  std::vector<uint64_t> used((1u << 24) / 64, 0);
  if (src.IsEmpty()) return used;
  TIEBitmap conv;
  const TIEBitmap* b = &src;
  if (src.PixelFormat() != ie24RGB) {
    // The conversion happens on a local copy, so the caller's picture keeps its format.
    conv = src;
    conv.ConvertTo(ie24RGB);
    b = &conv;
  }
  for (int y = 0; y < b->Height(); ++y) {
    const TRGB* p = b->PPixels_ie24RGB(0, y);
    for (int x = 0; x < b->Width(); ++x) {
      const uint32_t v = uint32_t(p[x].r) | uint32_t(p[x].g) << 8 | uint32_t(p[x].b) << 16;
      // The upper bits pick the word and the low six the bit: value 200 is bit 8 of word 3.
      used[v >> 6] |= uint64_t(1) << (v & 63);
    }
  }
  return used;
}

}  // namespace

int IEEntropyThreshold(const TIEBitmap& bmp) {
  if (!usable(bmp)) return 128;
  std::vector<double> hist(256, 0);
  for (int y = 0; y < bmp.Height(); ++y) {
    const TRGB* p = bmp.PPixels_ie24RGB(0, y);
    // The weights add up to 100, so white gives 255 and the index stays inside the histogram.
    for (int x = 0; x < bmp.Width(); ++x) hist[size_t((30 * p[x].r + 59 * p[x].g + 11 * p[x].b) / 100)] += 1;
  }
  const double total = double(bmp.Width()) * bmp.Height();
  std::vector<double> cum(256);
  double run = 0;
  for (int i = 0; i < 256; ++i) cum[size_t(i)] = run += hist[size_t(i)] / total;
  int best = 128;
  double bestH = -1;
  for (int t = 1; t < 256; ++t) {
    const double lo = cum[size_t(t - 1)], hi = 1 - lo;
    // With one side empty there is no split and the division below would fail. A picture of one
    // level skips every t this way and keeps 128.
    if (lo <= 0 || hi <= 0) continue;
    double h = 0;
    for (int i = 0; i < 256; ++i) {
      const double p = hist[size_t(i)] / total;
      if (p <= 0) continue;
      // Each side's probabilities are scaled to add up to 1, so both entropies can be summed in
      // one loop.
      const double q = p / (i < t ? lo : hi);
      h -= q * std::log(q);
    }
    // Only a strictly greater sum replaces the best, so ties keep the lowest t: half 0 and half
    // 255 gives 1.
    if (h > bestH) {
      bestH = h;
      best = t;
    }
  }
  return best;
}

bool IEPixelDistribution(TIEBitmap& bmp) {
  if (!usable(bmp)) return false;
  const int w = bmp.Width(), h = bmp.Height();
  // Index k of a column belongs to row k - 1: one entry above and two below.
  std::vector<int> P(size_t(h) + 3, 0), N(size_t(h) + 3, 0);
  for (int x = 0; x < w; ++x) {
    // What the last column left for this one becomes P, and the old buffer is cleared to collect
    // errors for the next.
    P.swap(N);
    std::fill(N.begin(), N.end(), 0);
    for (int y = 0; y < h; ++y) {
      TRGB& px = bmp.PPixels_ie24RGB(0, y)[x];
      int e = int(px.r * 0.2989 + px.g * 0.5866 + px.b * 0.1145) + P[size_t(y) + 1];
      if (e > 255) {
        px = TRGB{255, 255, 255};
        e -= 255;
      } else {
        px = TRGB{0, 0, 0};
      }
      // div rounds towards zero, as the carried sums may be negative.
      const int q = e / 4;
      // The last share takes the division's remainder, so no error is lost inside the picture: 101
      // splits into 25, 25, 25 and 26. Shares aimed above the first row or below the last land in
      // the spare entries and are never read.
      P[size_t(y) + 2] += q;
      N[size_t(y)] += q;
      N[size_t(y) + 1] += q;
      N[size_t(y) + 2] += e - 3 * q;
    }
  }
  return true;
}

bool IEMedianSharpen(TIEBitmap& bmp, int windowX, int windowY, double multiplier, int threshold) {
  if (!usable(bmp)) return false;
  // The filter runs on a copy because the original values are still needed for the difference.
  TIEBitmap median = bmp;
  IEMedianFilter(median, {.WindowX = windowX, .WindowY = windowY});
  const int w = bmp.Width();
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* v = bmp.ScanLine(y);
      const uint8_t* m = std::as_const(median).ScanLine(y);
      for (int i = 0; i < 3 * w; ++i) {
        const int d = int(v[i]) - m[i];
        // With v 120, m 100, multiplier 0.5 and threshold 10, the difference 20 passes and v
        // becomes 130.
        if (std::abs(d) > threshold) v[i] = clamp8(int(std::lround(v[i] + multiplier * d)));
      }
    }
  });
  return true;
}

bool IEAutoSharp(TIEBitmap& bmp, int intensity, double rate) {
  if (!usable(bmp)) return false;
  const TIEBitmap src = bmp;
  const int w = bmp.Width();
  const double gain = intensity / 100.0, limit = rate * 255;
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRows r = rowsAround(src, y);
      uint8_t* out = bmp.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        // Byte offsets of the left, middle and right pixel; at the picture's sides the missing one
        // falls back to the middle.
        const int l = 3 * (x > 0 ? x - 1 : x), c = 3 * x, rr = 3 * (x + 1 < w ? x + 1 : x);
        for (int k = 0; k < 3; ++k) {
          const int sum = r.up[l + k] + r.up[c + k] + r.up[rr + k] + r.mid[l + k] + r.mid[c + k] + r.mid[rr + k] +
                          r.down[l + k] + r.down[c + k] + r.down[rr + k];
          const double d = r.mid[c + k] - sum / 9.0;
          // At intensity 100 and rate 0.1 the limit is 25.5. A 145 among eight 100s has mean 105
          // and difference 40, so it becomes 185.
          if (std::fabs(d) > limit) out[c + k] = clamp8(int(std::lround(r.mid[c + k] + gain * d)));
        }
      }
    }
  });
  return true;
}

int IECalcImageNumColors(const TIEBitmap& bmp) {
  int n = 0;
  for (uint64_t word : usedColours(bmp)) n += std::popcount(word);
  return n;
}

int IEFirstUnusedColor(const TIEBitmap& bmp) {
  // The values the search may answer stop below 0xFD0300 (16581376).
  constexpr int kLimit = 16581376;
  const std::vector<uint64_t> used = usedColours(bmp);
  for (int w = 0; w * 64 < kLimit; ++w) {
    if (used[size_t(w)] == ~uint64_t(0)) continue;
    // Counting the ones from the lowest bit finds the first clear bit: a word ending in 0111 gives
    // 3. Full words were skipped above, so one exists.
    const int v = w * 64 + std::countr_one(used[size_t(w)]);
    return v < kLimit ? v : -1;
  }
  return -1;
}

bool IESetSelectedAreaAlpha(TIEBitmap& bmp, const TIEMask& sel, uint8_t alpha) {
  if (bmp.IsEmpty() || sel.IsEmpty() || sel.Width() != bmp.Width() || sel.Height() != bmp.Height()) return false;
  // Done only after the size checks, so a refused call adds no alpha plane.
  bmp.EnsureAlphaChannel();
  const QRect box = sel.BoundingBox();
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const uint8_t* c = sel.ScanLine(y);
    uint8_t* a = bmp.AlphaScanLine(y);
    // Adding 127 rounds to the nearest value: alpha 0 over 255 at coverage 128 gives 127. Full
    // coverage gives exactly alpha, and uncovered pixels are skipped.
    for (int x = box.left(); x <= box.right(); ++x)
      if (c[x]) a[x] = uint8_t((a[x] * (255 - c[x]) + alpha * c[x] + 127) / 255);
  }
  return true;
}
