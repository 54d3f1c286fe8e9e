// The Lab levels, the grey-point read-out and the cast correction against
// values worked out here.
#include <gtest/gtest.h>

#include <cmath>

#include "imagepack/IELab.h"

namespace {

TEST(LabLevels, MirroredAxisAt20And230WithAndWithoutTheFixedMidpoint) {
  // Slider (20, 230): the input range is 255 - 230 = 25 .. 255 - 20 = 235.
  struct Case {
    int in, fixed, free;
  } cases[] = {{0, 0, 0},       {24, 0, 0},       {25, 0, 0},     {127, 126, 123}, {128, 128, 125},
               {129, 129, 126}, {235, 254, 254}, {236, 255, 255}, {255, 255, 255}};
  const auto fixed = IELabAxisTable(20, 230, true), free = IELabAxisTable(20, 230, false);
  for (const Case& c : cases) {
    EXPECT_EQ(fixed[size_t(c.in)], c.fixed) << c.in;
    EXPECT_EQ(free[size_t(c.in)], c.free) << c.in;
  }
  // Every entry of the free table by the double-precision factor.
  const double k = 255.0 / 210.0;
  for (int c = 25; c <= 235; ++c) EXPECT_EQ(free[size_t(c)], int(double(c - 25) * k)) << c;
  // The fixed halves: 128 / 103 below the midpoint, 128 / 108 above.
  for (int c = 25; c < 128; ++c) EXPECT_EQ(fixed[size_t(c)], int(double(c - 25) * (128.0 / 103.0))) << c;
  for (int c = 129; c <= 235; ++c) EXPECT_EQ(fixed[size_t(c)], 128 + int(double(c - 128) * (128.0 / 108.0))) << c;
}

TEST(LabLevels, LightnessAxisIsNotMirroredAndTheNeutralSlidersChangeNothing) {
  const auto t = IELabLightnessTable(40, 200);
  for (int c = 0; c < 256; ++c) {
    const int want = c < 40 ? 0 : c > 200 ? 255 : (c - 40) * 255 / 160;
    EXPECT_EQ(t[size_t(c)], want) << c;
  }
  TIELabLevels neutral;
  EXPECT_TRUE(neutral.Neutral());
  const TIEChannelTables id = IELabLevelTables(neutral);
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(id.R[size_t(c)], c);
    EXPECT_EQ(id.G[size_t(c)], c);
    EXPECT_EQ(id.B[size_t(c)], c);
  }
  TIEBitmap lab(4, 2, ie24RGB);
  lab.Fill(CreateRGB(10, 130, 250));
  const TIEBitmap before = lab;
  EXPECT_FALSE(IEApplyLabLevels(lab, neutral));
  EXPECT_TRUE(lab.SameContent(before));
}

TEST(LabLevels, EachByteGoesThroughItsOwnAxis) {
  // Byte 2 is L, byte 1 a, byte 0 b.
  TIELabLevels p;
  p.aLeft = 20;
  p.aRight = 230;
  p.bLeft = 0;
  p.bRight = 200;  // b range 55 .. 255
  p.LLeft = 40;
  p.LRight = 200;
  TIEBitmap lab(3, 3, ie24RGB);
  lab.Fill(CreateRGB(/*L*/ 120, /*a*/ 127, /*b*/ 100));
  ASSERT_TRUE(IEApplyLabLevels(lab, p));
  const TRGB px = lab.Pixel(2, 1);
  EXPECT_EQ(px.r, (120 - 40) * 255 / 160);
  EXPECT_EQ(px.g, 123);
  EXPECT_EQ(px.b, int(double(100 - 55) * (255.0 / 200.0)));
}

TEST(LabReadout, ThreeByThreeMeanItsLabAndTheBorder) {
  TIEBitmap rgb(5, 4, ie24RGB);
  rgb.Fill(CreateRGB(128, 128, 128));
  // One bright pixel inside the 3 x 3 around (2, 2): the mean is sum div 9 per channel.
  rgb.SetPixel(3, 3, CreateRGB(255, 0, 137));
  TIELabReadout r;
  ASSERT_TRUE(IELabReadout3x3(rgb, 2, 2, r));
  EXPECT_EQ(r.mean, CreateRGB((8 * 128 + 255) / 9, (8 * 128) / 9, (8 * 128 + 137) / 9));
  // A neutral grey reads a = b = 0 and its L byte by the L* formula.
  ASSERT_TRUE(IELabReadout3x3(rgb, 1, 1, r));
  EXPECT_EQ(r.mean, CreateRGB(128, 128, 128));
  EXPECT_EQ(r.a, 0);
  EXPECT_EQ(r.b, 0);
  const double y = std::pow((128 / 255.0 + 0.055) / 1.055, 2.4);
  EXPECT_EQ(r.L, int(std::nearbyint((116.0 * std::cbrt(y) - 16.0) * 2.55)));
  // Within one pixel of an edge nothing is read and the last values stay.
  TIELabReadout kept;
  kept.a = 7;
  for (auto [x, y2] : {std::pair{0, 2}, std::pair{4, 2}, std::pair{2, 0}, std::pair{2, 3}, std::pair{-3, 9}}) {
    EXPECT_FALSE(IELabReadout3x3(rgb, x, y2, kept)) << x << "," << y2;
    EXPECT_EQ(kept.a, 7);
  }
  // A reddish grey point reads a positive a.
  TIEBitmap red(3, 3, ie24RGB);
  red.Fill(CreateRGB(180, 120, 120));
  ASSERT_TRUE(IELabReadout3x3(red, 1, 1, r));
  EXPECT_GT(r.a, 10);
}

TEST(LabCastCorrection, GreyPointValuesSetOneThumb) {
  struct Case {
    int c, left, right;
  } cases[] = {{-10, 21, 255}, {10, 0, 236}, {0, 0, 255}, {-60, 225, 255}, {60, 0, 173}};
  for (const Case& k : cases) {
    const double v = 128.0 / (k.c + 128) * 255.0;
    const TIECastThumbs t = IECastCorrectionThumbs(k.c);
    EXPECT_EQ(t.left, k.left) << k.c;
    EXPECT_EQ(t.right, k.right) << k.c;
    EXPECT_EQ(k.c <= 0 ? t.left : t.right, k.c <= 0 ? int(v - 255) : int(v)) << k.c;
  }
}

}  // namespace
