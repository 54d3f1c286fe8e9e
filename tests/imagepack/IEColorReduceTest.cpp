// Black and white, sepia and the median-cut colour reduction against their
// formulas written out here.
#include <gtest/gtest.h>

#include <set>

#include "imagepack/IEColorOps.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEQuantize.h"
#include "ColourSet.h"

namespace {

using mvtest::ColoursOf;

TEST(IEColorReduce, ThresholdAutomaticThresholdOrderedAndSepia) {
  // Grey levels (30 R + 59 G + 11 B) div 100 of 127 and 128 at threshold 128.
  TIEBitmap b(2, 1, ie24RGB);
  b.SetPixel(0, 0, TRGB{127, 127, 127});
  b.SetPixel(1, 0, TRGB{128, 128, 128});
  IEConvertToBWThreshold(b, 128);
  EXPECT_EQ(b.Pixel(0, 0), CreateRGB(0, 0, 0));
  EXPECT_EQ(b.Pixel(1, 0), CreateRGB(255, 255, 255));
  // Channel means 90, 120, 150: the automatic threshold is their grey level 114.
  TIEBitmap m(2, 1, ie24RGB);
  m.SetPixel(0, 0, TRGB{180, 120, 60});  // b, g, r
  m.SetPixel(1, 0, TRGB{120, 120, 120});
  EXPECT_EQ(IEAutoBWThreshold(m), (30 * 90 + 59 * 120 + 11 * 150) / 100);
  // Ordered: a flat grey turns about grey / 255 of an 8 x 8 block white.
  for (auto [grey, white] : {std::pair{0, 0}, std::pair{128, 32}, std::pair{255, 64}}) {
    TIEBitmap flat(8, 8, ie24RGB);
    flat.Fill(TRGB{uint8_t(grey), uint8_t(grey), uint8_t(grey)});
    IEConvertToBWOrdered(flat);
    int n = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) n += flat.Pixel(x, y).r == 255;
    EXPECT_EQ(n, white) << grey;
    EXPECT_EQ(ColoursOf(flat).size(), white == 0 || white == 64 ? 1u : 2u);
  }
  // Sepia 20 of grey 100 and of grey 250 (held to 255).
  TIEBitmap s(2, 1, ie24RGB);
  s.SetPixel(0, 0, TRGB{100, 100, 100});
  s.SetPixel(1, 0, TRGB{250, 250, 250});
  IEConvertToSepia(s, 20);
  EXPECT_EQ(s.Pixel(0, 0), CreateRGB(140, 120, 80));
  EXPECT_EQ(s.Pixel(1, 0), CreateRGB(255, 255, 230));
}

// Rows long enough for the vectorised pass and its remainder, of scattered
// colours, against the grey level written out; thresholds at and beyond the
// ends of the byte range.
TEST(IEColorReduce, ThresholdOnWideRowsMatchesTheGreyLevelAtEveryThreshold) {
  TIEBitmap src(203, 7, ie24RGB);
  uint32_t seed = 12345;
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      src.SetPixel(x, y, TRGB{uint8_t(seed >> 8), uint8_t(seed >> 16), uint8_t(seed >> 24)});
    }
  for (int t : {0, 1, 64, 127, 128, 200, 254, 255, 256, 1000}) {
    TIEBitmap b = src;
    IEConvertToBWThreshold(b, t);
    int wrong = 0;
    for (int y = 0; y < src.Height(); ++y)
      for (int x = 0; x < src.Width(); ++x) {
        const TRGB c = src.Pixel(x, y);
        const int grey = (30 * c.r + 59 * c.g + 11 * c.b) / 100;
        const uint8_t v = grey >= t ? 255 : 0;
        wrong += !(b.Pixel(x, y) == CreateRGB(v, v, v));
      }
    EXPECT_EQ(wrong, 0) << t;
  }
}

TEST(IEColorReduce, MedianCutKeepsFewColoursAndReducesMany) {
  // Three colours and room for more: the palette is exactly them.
  TIEBitmap three(30, 10, ie24RGB);
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 10; ++y)
      three.SetPixel(x, y, x < 10 ? TRGB{10, 20, 200} : x < 20 ? TRGB{250, 250, 250} : TRGB{0, 128, 0});
  const TIEBitmap before = three;
  EXPECT_EQ(IEMedianCutPalette(three, 16).size(), 3u);
  IEConvertToColors(three, 16);
  EXPECT_TRUE(three.SameContent(before));
  // Two colours asked for: the two largest groups' means.
  IEConvertToColors(three, 2);
  EXPECT_LE(ColoursOf(three).size(), 2u);
  // A colourful picture: at most the colours asked for, dithered or not, and
  // the same bytes on one thread.
  TIEBitmap rich(256, 64, ie24RGB);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) rich.SetPixel(x, y, TRGB{uint8_t(x), uint8_t(y * 4), uint8_t(255 - x)});
  for (int n : {16, 256})
    for (TIEDither d : {TIEDither::None, TIEDither::Ordered}) {
      TIEBitmap many = rich, one = rich;
      IEConvertToColors(many, n, d);
      EXPECT_LE(ColoursOf(many).size(), size_t(n)) << n;
      EXPECT_GT(ColoursOf(many).size(), size_t(n / 4)) << n;
      ie::SetMaxThreads(1);
      IEConvertToColors(one, n, d);
      ie::SetMaxThreads(0);
      EXPECT_TRUE(one.SameContent(many)) << n;
    }
}

}  // namespace
