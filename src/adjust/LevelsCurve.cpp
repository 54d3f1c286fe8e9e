/*
 * Computes 256-entry tone tables and finds the input range that can feed them. The black and white
 * points of AutoLevelsPoints fit the s and l of LevelsCurve, and LevelsColorTone runs that curve
 * once per colour channel with its own output top. Nothing is kept between calls.
 */
#include "adjust/LevelsCurve.h"

#include <algorithm>
#include <cmath>

#include "vcl/Numbers.h"

double LevelsGamma(int p) {
  p = std::clamp(p, 1, 99);
  if (p > 50) return 1.0 + (p - 50) / 20.0;
  if (p < 50) return 1.0 - (50 - p) / 60.0;
  return 1.0;
}

TToneCurve LevelsCurve(int s, int l, int low, int high, double g) {
  // Stopping s at 254 leaves room for l = s + 1, so l - s is at least 1 and the division for k is
  // defined.
  s = std::clamp(s, 0, 254);
  l = std::clamp(l, s + 1, 255);
  low = std::clamp(low, 0, 255);
  high = std::clamp(high, 0, 255);
  // The design raises in single precision: the table follows its rounding.
  const float e = float(1.0 / std::max(g, 0.01));
  const int range = high - low;
  // k scales the power so that it reaches range at i = l. With s = 0, l = 255, output 0..255 and g
  // = 2, input 64 gives 8 x 15.97 = 127.75, stored as 128.
  const float k = float(range) / std::pow(float(l - s), e);
  TToneCurve c;
  for (int i = 0; i < 256; ++i) {
    int out;
    if (i <= s) out = low;
    else if (i >= l) out = high;
    else out = low + int(vcl::Round((long double)(std::pow(float(i - s), e) * k)));
    c[size_t(i)] = vcl::ClampToByte(out);
  }
  return c;
}

TIEChannelTables LevelsColorTone(int v, int s, int l) {
  v = std::clamp(v, -10, 10);
  const int m = std::abs(v);
  int topR = 255, topG = 255, topB = 255;
  if (v > 0) {
    topB = 255 - 10 * m;
    topG = 255 - 3 * m;
  } else if (v < 0) {
    topR = 255 - 9 * m;
    topG = 255 - 5 * m;
  }
  TIEChannelTables t;
  t.R = LevelsCurve(s, l, 0, topR, 1.0);
  t.G = LevelsCurve(s, l, 0, topG, 1.0);
  t.B = LevelsCurve(s, l, 0, topB, 1.0);
  return t;
}

TLevelsPoints AutoLevelsPoints(const std::array<uint32_t, 256>& counts, const std::array<uint32_t, 256>& red,
                               uint32_t max, double automWert, double lowClip, double highClip, bool skipPeaks) {
  TLevelsPoints p;
  if (max == 0) return p;
  const double f = 100.0 / max;
  auto occupied = [&](const std::array<uint32_t, 256>& c, int v) { return f * c[size_t(v)] >= automWert; };
  int b = int(vcl::Trunc((long double)lowClip * 255 / 100));
  b = std::clamp(b, 0, 255);
  // Raises the start to the highest value in 0..15 that the red counts leave unoccupied, whichever
  // channel is being measured.
  if (skipPeaks)
    for (int v = 0; v <= 15; ++v)
      if (!occupied(red, v)) b = std::max(b, v);
  while (b <= 255 && !occupied(counts, b)) ++b;
  p.Black = b > 255 ? 0 : b;  // nothing occupied: black stays black
  int w = skipPeaks ? 250 : int(vcl::Trunc(255 - (long double)highClip * 255 / 100));
  w = std::clamp(w, 0, 255);
  int u = 255;
  for (int v = 245; v <= 255; ++v)
    if (!occupied(red, v)) {
      u = v;
      break;
    }
  w = std::min(w, u);
  while (w >= 0 && !occupied(counts, w)) --w;
  p.White = w < 0 ? 255 : w;
  // With White = 0 both points end at 0; LevelsCurve then widens the range to 0..1.
  if (p.Black >= p.White) p.Black = std::max(0, p.White - 1);
  return p;
}
