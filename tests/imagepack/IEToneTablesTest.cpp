// The one-click correction tables against their formulas written out here.
#include <gtest/gtest.h>

#include <cmath>

#include "imagepack/IEToneTables.h"

namespace {

// Each pair puts n into one bin per channel and into Count, so the bins of a channel add up to
// Count. The += lets pairs that share a channel value pile up: reds 150 x 3 and 150 x 1 leave
// R[150] = 4.
TIEHistogram Counts(std::initializer_list<std::pair<TRGB, uint32_t>> pixels) {
  TIEHistogram h;
  for (const auto& [p, n] : pixels) {
    h.R[p.r] += n;
    h.G[p.g] += n;
    h.B[p.b] += n;
    h.Count += n;
  }
  return h;
}

TEST(IEToneTables, StretchMapsBlackAndWhiteToTheEnds) {
  const TIEChannelTables t = IEStretchTables(50, 200);
  struct Case {
    int in, out;
  } cases[] = {{0, 0}, {50, 0}, {51, 2}, {125, 128}, {199, 253}, {200, 255}, {255, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(t.R[size_t(c.in)], c.out) << c.in;
    EXPECT_EQ(t.B[size_t(c.in)], c.out) << c.in;
  }
  // Between the ends the result is rounded half up: 51 gives 1.7, so 2, and 125 gives exactly
  // 127.5, so 128.
  for (int v = 51; v < 200; ++v)
    EXPECT_EQ(t.G[size_t(v)], int(std::floor((v - 50) / 150.0 * 255 + 0.5))) << v;
  // White at or below black: nothing changes.
  for (auto [b, w] : {std::pair{100, 100}, std::pair{120, 80}}) {
    const TIEChannelTables same = IEStretchTables(b, w);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(same.R[size_t(v)], v);
  }
}

TEST(IEToneTables, GammaNegativeAndTheChannelsAskedFor) {
  // The three flags choose red, green and blue in that order; green is switched off in the second
  // call, so its table has to stay the identity.
  const TIEChannelTables up = IEGammaTables(1.1), down = IEGammaTables(0.9, true, false, true);
  for (int v : {0, 1, 64, 128, 200, 255}) {
    EXPECT_EQ(up.G[size_t(v)], int(std::lround(255 * std::pow(v / 255.0, 1 / 1.1)))) << v;
    EXPECT_EQ(down.R[size_t(v)], int(std::lround(255 * std::pow(v / 255.0, 1 / 0.9)))) << v;
    EXPECT_EQ(down.G[size_t(v)], v);
    EXPECT_EQ(IENegativeTables().B[size_t(v)], 255 - v);
  }
  EXPECT_GT(up.R[128], 128);
  EXPECT_LT(down.R[128], 128);
}

TEST(IEToneTables, GreyWorldTurnsTheAverageColourGrey) {
  const TIEChannelTables t = IEGrayWorldTables(Counts({{TRGB{100, 50, 150}, 3}, {TRGB{0, 150, 150}, 1}}));
  // TRGB is b, g, r: means red 150, green 75, blue 75; grey 100.
  EXPECT_EQ(t.R[150], 100);
  EXPECT_EQ(t.G[75], 100);
  EXPECT_EQ(t.B[75], 100);
  // The green gain is 100 / 75, so 200 would become 266.7 and is clamped to 255.
  EXPECT_EQ(t.G[200], 255);  // held
  // Nothing counted: straight.
  const TIEChannelTables none = IEGrayWorldTables(TIEHistogram());
  for (int v = 0; v < 256; ++v) EXPECT_EQ(none.R[size_t(v)], v);
}

TEST(IEToneTables, AutoWhiteIgnoresStrayHighlights) {
  // 1000 pixels with red at most 200, and 4 (0.4 %) at 250.
  const TIEChannelTables t =
      IEAutoWhiteTables(Counts({{TRGB{100, 100, 200}, 996}, {TRGB{100, 100, 250}, 4}}));
  // White is taken at 200, not at the brightest value present; with 250 as white, 200 would only
  // reach 204.
  EXPECT_EQ(t.R[200], 255);
  EXPECT_EQ(t.R[100], int(std::lround(100 * 255.0 / 200)));
  // Green holds the single value 100, which is therefore its own white point.
  EXPECT_EQ(t.G[100], 255);
}

}  // namespace

namespace {

TEST(IEToneTables, GainOffsetStretchesTwoDeviationsAroundTheMean) {
  // Half the values 100, half 140: mean 120, sigma 20, so 80..160 -> 0..255.
  const TIEChannelTables t = IEGainOffsetTables(Counts({{TRGB{100, 100, 100}, 50}, {TRGB{140, 140, 140}, 50}}));
  struct Case {
    int in, out;
  } cases[] = {{80, 0}, {60, 0}, {100, 64}, {120, 128}, {140, 191}, {160, 255}, {200, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(t.R[size_t(c.in)], c.out) << c.in;
    EXPECT_EQ(t.B[size_t(c.in)], c.out) << c.in;
  }
  // One value only (no spread), or no pixels: nothing changes.
  for (const TIEHistogram& h : {Counts({{TRGB{90, 90, 90}, 10}}), TIEHistogram{}}) {
    const TIEChannelTables same = IEGainOffsetTables(h);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(same.G[size_t(v)], v);
  }
}

}  // namespace
