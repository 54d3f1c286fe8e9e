// Picture routines shared by many commands: saturation, vibrance, contrast,
// row blur, border fade and the colour-statistics transfer.
#include <cmath>
#include <mutex>

#include "imagepack/IEColorOps.h"
#include "mytools/MyTools.h"
#include "vcl/Numbers.h"

namespace mytools {

namespace {
bool is24(const TIEBitmap& b) { return !b.IsEmpty() && b.PixelFormat() == ie24RGB; }
}  // namespace

// ---------------------------------------------------------------------------
// Saturation and contrast

void SaturatePixel(int r, int g, int b, int& ro, int& go, int& bo, int amount) {
  IESaturatePixel(r, g, b, ro, go, bo, amount);
}

bool SaturateBitmap(TIEBitmap& target, const TIEBitmap& source, int amount) {
  if (!is24(source)) return false;
  TBusyCursor busy;
  return IESaturateBitmap(target, source, amount);
}

float PowerF(float base, float exponent) { return std::exp(std::log(base) * exponent); }

void ApplySaturationCurve(TIEBitmap& picture, int strength) {
  if (!is24(picture) || strength == 0) return;
  TBusyCursor busy;
  IEApplySaturationCurve(picture, strength);
}

void ContrastPixel(int x1, int x2, int x3, int& y1, int& y2, int& y3, int amount) {
  auto push = [amount](int x) {
    const int d = std::abs(127 - x) * amount / 255;
    return int(x > 127 ? ClampByte(x + d) : ClampByte(x - d));
  };
  y1 = push(x1);
  y2 = push(x2);
  y3 = push(x3);
}

// ---------------------------------------------------------------------------
// Row blur

namespace {

// Forward: each pixel becomes the mean of itself and the n - 1 pixels to its
// left as they are by then (already averaged). Past the row's start the
// window repeats the first pixel, which keeps its own value: a flat row stays
// flat up to its ends. A running sum of the averaged values keeps it linear
// in the width.
void blurRowForward(uint8_t* row, int w, int n) {
  const uint8_t edge[3] = {row[0], row[1], row[2]};
  int run[3];  // sum of the new values of the n - 1 pixels to the left
  for (int c = 0; c < 3; ++c) run[c] = (n - 1) * edge[c];
  for (int x = 0; x < w; ++x) {
    uint8_t* p = row + 3 * x;
    for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] + run[c]) / n);
    const int drop = x - (n - 1);
    for (int c = 0; c < 3; ++c) run[c] += p[c] - (drop >= 0 ? row[3 * drop + c] : edge[c]);
  }
}

// Backward: from the right end, each pixel becomes the mean of itself and the
// n - 1 pixels to its right, as the buffer holds them at that moment. Past
// the row's end the window repeats the last pixel (which keeps its value).
void blurRowBackward(uint8_t* row, int w, int n) {
  const uint8_t* last = row + 3 * (w - 1);
  const uint8_t edge[3] = {last[0], last[1], last[2]};
  auto at = [&](int i, int c) { return i < w ? int(row[3 * i + c]) : int(edge[c]); };
  int sum[3] = {0, 0, 0};
  for (int k = 0; k < n; ++k)
    for (int c = 0; c < 3; ++c) sum[c] += at(w - 1 + k, c);
  for (int x = w - 1; x >= 0; --x) {
    uint8_t* p = row + 3 * x;
    const uint8_t old[3] = {p[0], p[1], p[2]};
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(sum[c] / n);
    if (x == 0) break;
    // Window of x - 1: drops x + n - 1 (unchanged since it was summed), adds
    // x - 1, and holds x with its new value.
    for (int c = 0; c < 3; ++c) sum[c] += int(row[3 * (x - 1) + c]) - at(x + n - 1, c) + p[c] - old[c];
  }
}

}  // namespace

void BoxBlurRows(TIEBitmap& picture, bool both, bool forward, int n) {
  if (!is24(picture)) return;
  if (both) n /= 2;
  if (n <= 1) return;  // an average over one pixel changes nothing (and none would divide by zero)
  const int w = picture.Width();
  ForEachRowBand(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* row = picture.ScanLine(y);
      if (forward || both) blurRowForward(row, w, n);
      if (!forward || both) blurRowBackward(row, w, n);
    }
  });
}

// ---------------------------------------------------------------------------
// Border fade

// ---------------------------------------------------------------------------
// Colour statistics

namespace {

struct ChannelStats {
  int64_t mean[3] = {0, 0, 0};
  int64_t spread[3] = {0, 0, 0};
};

ChannelStats statsOf(const TIEBitmap& b) {
  // Histograms make both passes exact and independent of the picture's width.
  std::array<std::array<int64_t, 256>, 3> hist{};
  std::mutex merge;
  ForEachRowBand(b.Height(), [&](int y0, int y1) {
    std::array<std::array<int64_t, 256>, 3> h{};
    for (int y = y0; y < y1; ++y) {
      const uint8_t* p = b.ScanLine(y);
      for (int x = 0; x < b.Width(); ++x, p += 3)
        for (int c = 0; c < 3; ++c) ++h[c][p[c]];
    }
    std::lock_guard<std::mutex> lock(merge);
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) hist[c][v] += h[c][v];
  });
  ChannelStats s;
  const int64_t n = int64_t(b.Width()) * b.Height();
  for (int c = 0; c < 3; ++c) {
    int64_t sum = 0;
    for (int v = 0; v < 256; ++v) sum += hist[c][v] * v;
    s.mean[c] = sum / n;
    int64_t sq = 0;
    for (int v = 0; v < 256; ++v) sq += hist[c][v] * (v - s.mean[c]) * (v - s.mean[c]);
    s.spread[c] = sq != 0 ? vcl::Trunc(std::sqrt((long double)sq / n)) : 0;
  }
  return s;
}

}  // namespace

bool TransferColorStats(TIEBitmap& target, const TIEBitmap& source) {
  if (!is24(target) || !is24(source)) return false;
  TBusyCursor busy;
  const ChannelStats t = statsOf(target), s = statsOf(source);
  std::array<std::array<uint8_t, 256>, 3> map{};
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) {
      if (t.spread[c] == 0) {
        map[c][v] = uint8_t(v);  // a flat channel has no spread to scale: kept as it is
        continue;
      }
      const int64_t prod = (v - t.mean[c]) * s.spread[c];  // exact
      const double val = double(prod) / double(t.spread[c]) + double(s.mean[c]);
      map[c][v] = vcl::ClampToByte(vcl::Trunc(val));
    }
  ForEachRowBand(target, target.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* p = target.ScanLine(y);
      for (int x = 0; x < target.Width(); ++x, p += 3)
        for (int c = 0; c < 3; ++c) p[c] = map[c][p[c]];
    }
  });
  return true;
}

}  // namespace mytools
