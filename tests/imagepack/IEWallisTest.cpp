// The Wallis filter against its formula written out here.
#include <gtest/gtest.h>

#include <cmath>

#include "imagepack/IEParallel.h"
#include "imagepack/IEWallis.h"

namespace {

TEST(IEWallis, FlatAreasMoveTowardsTheTargetMeanAndEdgesGainContrast) {
  // A flat picture: no deviation, so v = b M + (1 - b) m = 0.1 x 127.5 + 0.9 x 40.
  TIEBitmap flat(9, 7, ie24RGB);
  flat.Fill(TRGB{40, 40, 40});
  ASSERT_TRUE(IEWallisFilter(flat));
  EXPECT_EQ(flat.Pixel(4, 3), CreateRGB(49, 49, 49));
  EXPECT_EQ(flat.Pixel(0, 0), CreateRGB(49, 49, 49));  // the edges repeat outward
  // A vertical step 100 | 150: at the pixel left of it, the 5 x 5 window holds
  // three columns of 100 and two of 150.
  TIEBitmap step(10, 6, ie24RGB);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) step.SetPixel(x, y, x < 5 ? TRGB{100, 100, 100} : TRGB{150, 150, 150});
  TIEBitmap out = step;
  ASSERT_TRUE(IEWallisFilter(out));
  const double m = 120, sd = std::sqrt(0.6 * 100 * 100 + 0.4 * 150 * 150 - m * m);
  const double g = std::min(5.0 * 50 / (5.0 * sd + 50), 5.0);
  EXPECT_EQ(out.Pixel(4, 2).r, std::lround((100 - m) * g + 0.1 * 127.5 + 0.9 * m));
  EXPECT_LT(out.Pixel(4, 2).r, 100);  // the dark side darker, the light side lighter
  EXPECT_GT(out.Pixel(5, 2).r, 150);
  // Thresholding gives black and white only; one thread gives the same bytes.
  TIEBitmap bw = step;
  ASSERT_TRUE(IEWallisFilter(bw, {.Thresholding = true}));
  EXPECT_EQ(bw.Pixel(4, 2).r, 0);
  EXPECT_EQ(bw.Pixel(5, 2).r, 255);
  TIEBitmap big(300, 200, ie24RGB), single;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) big.SetPixel(x, y, TRGB{uint8_t(x * y), uint8_t(x), uint8_t(y)});
  single = big;
  TIEBitmap many = big;
  ASSERT_TRUE(IEWallisFilter(many));
  ie::SetMaxThreads(1);
  ASSERT_TRUE(IEWallisFilter(single));
  ie::SetMaxThreads(0);
  EXPECT_TRUE(single.SameContent(many));
  // Other formats are left alone.
  TIEBitmap grey(4, 4, ie8g);
  EXPECT_FALSE(IEWallisFilter(grey));
}

}  // namespace
