// The exposure correction's composition against the blend formulas written
// out here.
#include <gtest/gtest.h>

#include <cmath>

#include "adjust/Belichtunskorr.h"

namespace {

int screen(int a, int b) { return int(std::lround(255 - (255 - a) * (255 - b) / 255.0)); }
int multiply(int a, int b) { return int(std::lround(a * b / 255.0)); }

TEST(ExposureBlend, CopiesScreenOrMultiplyAtTheOpacityThroughTheMask) {
  TIEBitmap p(4, 1, ie24RGB);
  for (int x = 0; x < 4; ++x) p.SetPixel(x, 0, TRGB{uint8_t(x * 80), uint8_t(128), uint8_t(20 + x * 60)});
  struct Case {
    bool light;
    int factor, opacity;
  } cases[] = {{true, 1, 255}, {false, 1, 255}, {true, 3, 255}, {true, 1, 0}, {false, 2, 128}};
  for (const Case& k : cases) {
    const TIEBitmap out = ExposureBlend(p, k.light, k.factor, k.opacity, nullptr);
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) {
        const int v = p.ScanLine(0)[3 * x + c];
        int e = v;
        for (int i = 1; i < k.factor; ++i) e = k.light ? screen(e, v) : multiply(e, v);
        const int blended = k.light ? screen(v, e) : multiply(v, e);
        EXPECT_NEAR(out.ScanLine(0)[3 * x + c], v + (blended - v) * k.opacity / 255.0, 1)
            << k.light << " " << k.factor << " " << k.opacity << " x " << x;
      }
  }
  // A grey of one half becomes three quarters with one copy screened.
  TIEBitmap half(1, 1, ie24RGB);
  half.SetPixel(0, 0, TRGB{128, 128, 128});
  EXPECT_NEAR(ExposureBlend(half, true, 1, 255, nullptr).Pixel(0, 0).r, 192, 1);
  // Through a mask: 0 keeps the pixel, 255 takes the full effect.
  const uint8_t mask[4] = {0, 255, 0, 255};
  const TIEBitmap masked = ExposureBlend(p, true, 1, 255, mask);
  const TIEBitmap full = ExposureBlend(p, true, 1, 255, nullptr);
  EXPECT_EQ(masked.Pixel(0, 0), p.Pixel(0, 0));
  EXPECT_EQ(masked.Pixel(1, 0), full.Pixel(1, 0));
  EXPECT_EQ(masked.Pixel(2, 0), p.Pixel(2, 0));
}

}  // namespace
