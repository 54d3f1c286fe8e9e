// Split toning: the two masks over the brightness scale, the toning colours
// and the build that lays them over the picture.
#include <gtest/gtest.h>

#include <cmath>

#include "adjust/SplitToning.h"

namespace {

using namespace splittone;

// The normal blend of s over b at coverage a (never exactly halfway: 255 is odd).
uint8_t Mix(int b, int s, int a) { return uint8_t(std::lround(b + (s - b) * a / 255.0)); }
TRGB Mix(TRGB b, TRGB s, int a) { return TRGB{Mix(b.b, s.b, a), Mix(b.g, s.g, a), Mix(b.r, s.r, a)}; }

TEST(SplitToning, TheMasksFollowTheRampsOfBalanceAndDensity) {
  TSplitToning t;
  std::array<uint8_t, 256> s = ShadowMask(t), h = HighlightMask(t);
  // Shadows: opaque below 100, half at 130 (Trunc 127.5), none from 161 on.
  EXPECT_EQ(s[0], 255);
  EXPECT_EQ(s[99], 255);
  EXPECT_EQ(s[100], 255);
  EXPECT_EQ(s[130], 127);
  EXPECT_EQ(s[160], 0);
  EXPECT_EQ(s[255], 0);
  // Highlights: none below 95, Trunc((1 - 25 / 60) x 255) at 130, opaque above 155.
  EXPECT_EQ(h[94], 0);
  EXPECT_EQ(h[130], 148);
  EXPECT_EQ(h[156], 255);
  // Balance -156: the whole scale is shadow, the highlight band starts at 251.
  t.balance = -156;
  s = ShadowMask(t);
  h = HighlightMask(t);
  for (int p = 0; p < 256; ++p) EXPECT_EQ(s[size_t(p)], 255) << p;
  EXPECT_EQ(h[250], 0);
  EXPECT_EQ(h[251], 0);
  EXPECT_EQ(h[252], 4);
  // A positive balance moves both thresholds down; up to 156 every value stays a mask value.
  t.balance = 50;
  EXPECT_EQ(ShadowMask(t)[80], 127);
  EXPECT_EQ(HighlightMask(t)[106], 255);
  for (int b = 96; b <= 156; b += 20) {
    t.balance = b;
    const std::array<uint8_t, 256> m = HighlightMask(t);
    for (int p = 1; p < 256; ++p) EXPECT_GE(m[size_t(p)], m[size_t(p - 1)]) << b << " " << p;
    EXPECT_EQ(m[255], 255) << b;
  }
  // Density: -100 weakens the shadows to Round(255 x 10 / 110) = 23, +55 the highlights to half.
  t = {};
  t.density = -100;
  EXPECT_EQ(ShadowMask(t)[0], 23);
  EXPECT_EQ(HighlightMask(t)[255], 255);
  t.density = 55;
  EXPECT_EQ(ShadowMask(t)[0], 255);
  EXPECT_EQ(HighlightMask(t)[255], 128);  // Round(127.5): to even
}

TEST(SplitToning, ToningColoursAreRedTurnedAndDesaturatedInHSL) {
  EXPECT_EQ(ToneColour(0, 100), CreateRGB(255, 0, 0));
  EXPECT_EQ(ToneColour(120, 100), CreateRGB(0, 255, 0));
  EXPECT_EQ(ToneColour(240, 100), CreateRGB(0, 0, 255));
  EXPECT_EQ(ToneColour(360, 100), CreateRGB(255, 0, 0));
  // Saturation 50 at lightness 0.5: 0.75 and 0.25 of 255.
  EXPECT_EQ(ToneColour(0, 50), CreateRGB(191, 64, 64));
  EXPECT_EQ(ToneColour(0, 0), CreateRGB(128, 128, 128));
  EXPECT_EQ(Operation(0), ielNormal);
  EXPECT_EQ(Operation(1), ielOverlay);
  EXPECT_EQ(Operation(2), ielColor);
}

TEST(SplitToning, TheBuildLaysBothColoursThroughMasksOfTheUntonedPicture) {
  TIEBitmap pic(4, 1);
  pic.SetPixel(0, 0, CreateRGB(50, 50, 50));
  pic.SetPixel(1, 0, CreateRGB(130, 130, 130));
  pic.SetPixel(2, 0, CreateRGB(200, 200, 200));
  pic.SetPixel(3, 0, CreateRGB(200, 40, 40));
  // Both off: unchanged, or only grey.
  TIEBitmap b = pic;
  Build(b, {});
  for (int x = 0; x < 4; ++x) EXPECT_EQ(b.Pixel(x, 0), pic.Pixel(x, 0));
  TSplitToning grey;
  grey.gray = true;
  Build(b, grey);
  const TRGB g = b.Pixel(3, 0);
  EXPECT_TRUE(g.r == g.g && g.g == g.b);
  // Shadows orange: covered below 100, half at 130, not at 200.
  TSplitToning t;
  t.hueShadows = 30;
  b = pic;
  Build(b, t);
  const TRGB orange = ToneColour(30, 100);
  EXPECT_EQ(b.Pixel(0, 0), orange);
  EXPECT_EQ(b.Pixel(1, 0), Mix(pic.Pixel(1, 0), orange, 127));
  EXPECT_EQ(b.Pixel(2, 0), pic.Pixel(2, 0));
  // With blue highlights as well, the 130 grey takes both, each through the mask of the grey itself.
  t.hueHighlights = 240;
  b = pic;
  Build(b, t);
  const TRGB blue = ToneColour(240, 100);
  EXPECT_EQ(b.Pixel(1, 0), Mix(Mix(pic.Pixel(1, 0), orange, 127), blue, 148));
  EXPECT_EQ(b.Pixel(2, 0), blue);
}

}  // namespace
