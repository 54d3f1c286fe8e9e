/*
 * Builds lookup tables from numbers or a histogram and never touches pixels. Apart from the
 * negative, each function starts from identity tables and returns them when its input gives
 * nothing to work with, so a caller can apply the result either way. The two white balances reduce
 * each channel to one factor and share one helper for it.
 */
#include "imagepack/IEToneTables.h"

#include <algorithm>
#include <cmath>

#include "vcl/Numbers.h"

namespace {
std::array<uint8_t, 256> scaled(long double factor) {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) t[size_t(v)] = vcl::ClampToByte(vcl::Round(v * factor));
  return t;
}
}  // namespace

TIEChannelTables IEStretchTables(int black, int white) {
  TIEChannelTables t = TIEChannelTables::Identity();
  // Clamped before the comparison, so 300 and 400 both become 255 and change nothing.
  black = std::clamp(black, 0, 255);
  white = std::clamp(white, 0, 255);
  if (white <= black) return t;
  for (int v = 0; v < 256; ++v) {
    int out;
    // With 50 and 200, value 125 gives floor(75 / 150 x 255 + 0.5) = 128.
    if (v <= black) out = 0;
    else if (v >= white) out = 255;
    // Floor of x + 0.5: halves round up, as the stretch always did.
    else out = int(std::floor((long double)(v - black) / (white - black) * 255.0L + 0.5L));
    t.R[size_t(v)] = t.G[size_t(v)] = t.B[size_t(v)] = vcl::ClampToByte(out);
  }
  return t;
}

TIEChannelTables IEGammaTables(double gamma, bool red, bool green, bool blue) {
  TIEChannelTables t = TIEChannelTables::Identity();
  if (gamma <= 0) return t;
  std::array<uint8_t, 256> g{};
  for (int v = 0; v < 256; ++v)
    g[size_t(v)] = vcl::ClampToByte(vcl::Round(255.0L * std::pow(v / 255.0L, 1.0L / gamma)));
  if (red) t.R = g;
  if (green) t.G = g;
  if (blue) t.B = g;
  return t;
}

TIEChannelTables IENegativeTables() {
  TIEChannelTables t;
  for (int v = 0; v < 256; ++v) t.R[size_t(v)] = t.G[size_t(v)] = t.B[size_t(v)] = uint8_t(255 - v);
  return t;
}

TIEChannelTables IEGrayWorldTables(const TIEHistogram& h) {
  TIEChannelTables t = TIEChannelTables::Identity();
  long double sum[3] = {0, 0, 0}, n = 0;
  const std::array<uint32_t, 256>* c[3] = {&h.R, &h.G, &h.B};
  for (int v = 0; v < 256; ++v) {
    for (int k = 0; k < 3; ++k) sum[k] += (long double)v * (*c[k])[size_t(v)];
    // Red alone gives the pixel count, so all three channels must hold equally many counts.
    n += h.R[size_t(v)];
  }
  if (n <= 0) return t;
  const long double mean[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
  const long double grey = (mean[0] + mean[1] + mean[2]) / 3;
  std::array<uint8_t, 256>* out[3] = {&t.R, &t.G, &t.B};
  // Means 100, 120 and 140 give grey 120, so red is scaled by 1.2. The test avoids dividing by
  // zero.
  for (int k = 0; k < 3; ++k)
    if (mean[k] > 0) *out[k] = scaled(grey / mean[k]);
  return t;
}

TIEChannelTables IEAutoWhiteTables(const TIEHistogram& h) {
  TIEChannelTables t = TIEChannelTables::Identity();
  const std::array<uint32_t, 256>* c[3] = {&h.R, &h.G, &h.B};
  std::array<uint8_t, 256>* out[3] = {&t.R, &t.G, &t.B};
  for (int k = 0; k < 3; ++k) {
    uint64_t total = 0;
    for (uint32_t n : *c[k]) total += n;
    if (total == 0) continue;
    // From the top down until more than 0.5 % of the pixels lie above.
    const uint64_t allowed = total / 200;
    // Of 1000 pixels 5 may lie above: with 3 at 255, 2 at 254 and 4 at 253, the walk stops at 253.
    // Below 200 pixels none may.
    uint64_t above = 0;
    int white = 255;
    while (white > 0 && above + (*c[k])[size_t(white)] <= allowed) above += (*c[k])[size_t(white--)];
    if (white > 0) *out[k] = scaled(255.0L / white);
  }
  return t;
}

TIEChannelTables IEGainOffsetTables(const TIEHistogram& h) {
  TIEChannelTables t = TIEChannelTables::Identity();
  long double n = 0, sum = 0, sq = 0;
  for (const std::array<uint32_t, 256>* c : {&h.R, &h.G, &h.B})
    for (int v = 0; v < 256; ++v) {
      n += (*c)[size_t(v)];
      sum += (long double)v * (*c)[size_t(v)];
      sq += (long double)v * v * (*c)[size_t(v)];
    }
  if (n <= 0) return t;
  // Rounding can push a flat picture's variance just below zero; the max keeps the square root
  // from giving NaN.
  const long double mean = sum / n, sigma = std::sqrt(std::max(0.0L, sq / n - mean * mean));
  const long double lo = std::max(0.0L, mean - 2 * sigma), hi = std::min(255.0L, mean + 2 * sigma);
  if (hi - lo < 1) return t;
  for (int v = 0; v < 256; ++v) {
    const uint8_t e = vcl::ClampToByte(vcl::Round((v - lo) * 255.0L / (hi - lo)));
    t.R[size_t(v)] = t.G[size_t(v)] = t.B[size_t(v)] = e;
  }
  return t;
}
