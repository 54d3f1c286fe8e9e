/*
 * Builds the lookup tables that the dab kernels read. The fall-off weights and the footprint are
 * independent and can be rebuilt separately, but each has a second form to keep in step:
 * OpacityMix is derived from OpacityFalloff in the same call, and both footprint builders finish
 * with SyncRows. Brushes hands out the one shared set.
 */
#include "tools/BrushTables.h"

#include <algorithm>
#include <cmath>

#include "vcl/Numbers.h"

namespace tools {

TBrushTables& Brushes() {
  static TBrushTables t;
  return t;
}

void BuildFalloff(TBrushTables& t, int radius, int transition, int deckung, int farbst) {
  const int r = TBrushTables::clampIndex(radius), tr = std::min(TBrushTables::clampIndex(transition), r);
  // Opacity acts quadratically: half the opacity keeps three quarters of the pixel.
  const double keepA = 1.0 - (deckung / 100.0) * (deckung / 100.0);
  const double keepB = 1.0 - (farbst / 100.0) * (farbst / 100.0);
  // Radius 10, transition 4 and deckung 50 give keepA 0.75 and a slope of 0.0625, so distances 6
  // to 10 weigh 0.75, 0.8125, 0.875, 0.9375 and 1. With no transition the slope is 0 and the rim
  // at r stays at keepA.
  const double slopeA = tr > 0 ? (1.0 - keepA) / tr : 0.0, slopeB = tr > 0 ? (1.0 - keepB) / tr : 0.0;
  t.OpacityFalloff.fill(1.0);
  t.StrengthFalloff.fill(1.0);
  for (int d = 0; d <= r; ++d) {
    t.OpacityFalloff[size_t(d)] = keepA;
    t.StrengthFalloff[size_t(d)] = keepB;
  }
  // The soft rim: from keep at r - t up to 1 at r.
  for (int d = r - tr; d <= r; ++d) {
    const int k = d - (r - tr);
    t.OpacityFalloff[size_t(d)] = keepA + k * slopeA;
    t.StrengthFalloff[size_t(d)] = keepB + k * slopeB;
  }
  // Runs last because it reads the finished weights; the shift by 255 matches MixRow, which points
  // at difference 0.
  for (int d = 0; d <= kBrushHalf; ++d)
    for (int diff = -255; diff <= 255; ++diff)
      t.OpacityMix[size_t(d) * 511 + size_t(diff + 255)] = int16_t(int(diff * t.OpacityFalloff[size_t(d)]));
}

void TBrushTables::SyncRows() {
  constexpr int n = 2 * kBrushHalf + 1;
  for (int dx = 0; dx < n; ++dx)
    for (int dy = 0; dy < n; ++dy) FootprintRows[size_t(dy * n + dx)] = BrushDistanceTable[size_t(dx * n + dy)];
}

void BuildSquareFootprint(TBrushTables& t) {
  for (int dx = -kBrushHalf; dx <= kBrushHalf; ++dx)
    for (int dy = -kBrushHalf; dy <= kBrushHalf; ++dy)
      t.BrushDistanceTable[size_t((dx + kBrushHalf) * (2 * kBrushHalf + 1) + (dy + kBrushHalf))] =
          std::max(std::abs(dx), std::abs(dy));
  t.SyncRows();
}

void BuildEllipseBrushTable(TBrushTables& t, bool ellipse, int roundness, int angle) {
  std::fill(t.BrushDistanceTable.begin(), t.BrushDistanceTable.end(), kOutsideBrush);
  constexpr int N = kBrushHalf;
  const long long k = ellipse ? vcl::Round(static_cast<long double>(roundness) * N / 100) : N;
  const double ratio = std::min(1.0, double(k) / N);
  const double alpha = angle * M_PI / 180.0, ca = std::cos(alpha), sa = std::sin(alpha);
  for (int s = 0; s <= 2880; ++s) {
    const double theta = s / 2880.0 * 360.0 * M_PI / 180.0, ct = std::cos(theta), st = std::sin(theta);
    for (int o = 0; o <= N; ++o) {
      const double u = ct * o * ratio, v = st * o;
      // Round half to even, as the shared helper does.
      const int dx = int(vcl::Round(u * ca - v * sa)), dy = int(vcl::Round(u * sa + v * ca));
      if (dx < -N || dx > N || dy < -N || dy > N) continue;
      // With ratio 0.5 and angle 0 the ray along x puts distances 3, 4 and 5 all on dx = 2, and 5
      // stays.
      t.BrushDistanceTable[size_t((dx + N) * (2 * N + 1) + (dy + N))] = o;
    }
  }
  t.SyncRows();
}

}  // namespace tools
