#pragma once
// The brush model every painting kernel reads: the footprint (the brush
// distance of each offset -150..150 around the dab centre, 999 outside every
// brush) and the two fall-off tables (per distance 0..150 the weight with
// which the existing pixel is kept: 1 untouched, 0 replaced by the paint).
// The tables are built on a settings change, never during a stroke; the
// kernels only look values up. Every index is held to the tables' range, so
// a radius or distance of 151 or 10,000 reads like 150.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools {

inline constexpr int kBrushHalf = 150;        // the tables' half size: no radius or transition exceeds it
inline constexpr int kOutsideBrush = 999;     // a footprint cell outside every brush

struct TBrushTables {
  // Footprint: index [dx + 150][dy + 150], flat.
  std::vector<int> BrushDistanceTable = std::vector<int>((2 * kBrushHalf + 1) * (2 * kBrushHalf + 1), 0);
  // The same cells by rows: [dy + 150][dx + 150], for the kernels' row loops.
  std::vector<int> FootprintRows = std::vector<int>((2 * kBrushHalf + 1) * (2 * kBrushHalf + 1), 0);
  std::array<double, kBrushHalf + 1> OpacityFalloff{};
  std::array<double, kBrushHalf + 1> StrengthFalloff{};
  // Trunc(diff * OpacityFalloff[d]) for every distance and channel difference
  // -255..255, so a kernel mixes without a multiplication: the same values
  // as the formula, looked up.
  std::vector<int16_t> OpacityMix = std::vector<int16_t>((kBrushHalf + 1) * 511, 0);
  const int16_t* MixRow(int d) const { return OpacityMix.data() + size_t(clampIndex(d)) * 511 + 255; }

  // The footprint cell of an offset; outside -150..150 it is outside every brush.
  int Distance(int dx, int dy) const {
    if (dx < -kBrushHalf || dx > kBrushHalf || dy < -kBrushHalf || dy > kBrushHalf) return kOutsideBrush;
    return BrushDistanceTable[size_t((dx + kBrushHalf) * (2 * kBrushHalf + 1) + (dy + kBrushHalf))];
  }
  // The cells of one vertical offset, indexed by dx + 150.
  const int* Row(int dy) const { return FootprintRows.data() + size_t(dy + kBrushHalf) * (2 * kBrushHalf + 1); }
  // Copies the footprint into its rows (after every rebuild).
  void SyncRows();
  // The weights of a distance, the index held to 0..150.
  double Opacity(int d) const { return OpacityFalloff[size_t(clampIndex(d))]; }
  double Strength(int d) const { return StrengthFalloff[size_t(clampIndex(d))]; }
  static int clampIndex(int v) { return v < 0 ? 0 : (v > kBrushHalf ? kBrushHalf : v); }
};

// The tables of the main window, shared by every document.
TBrushTables& Brushes();

// Rebuilds both fall-off tables: keep = 1 - (percent / 100)^2 up to distance
// r - t, rising linearly to 1 at r, 1 beyond. radius and transition are held
// to 0..150 here; capping the transition at the radius is the caller's.
void BuildFalloff(TBrushTables& t, int radius, int transition, int deckung, int farbst);
// The square footprint: max(|dx|, |dy|).
void BuildSquareFootprint(TBrushTables& t);
// The round or elliptic footprint: 2,881 rays of 1/8 degree, distances 0..150
// along each, squeezed to roundness % across (when ellipse) and turned by
// angle degrees; cells no ray reaches stay 999. Later writes win.
void BuildEllipseBrushTable(TBrushTables& t, bool ellipse, int roundness, int angle);

}  // namespace tools
