// The tint pass: the brightness bands with their soft edges, the colour
// families' byte tests, and the grey formula.
#include <gtest/gtest.h>

#include <cmath>

#include "adjust/TintPass.h"

namespace {

int eye(TRGB p) { return int(std::floor(0.33L * p.r + 0.56L * p.g + 0.11L * p.b)); }
// A reddish colour whose eye grey is c (found by its red channel).
TRGB reddish(int c) {
  // Green stops at 225 so that red, at least 30 higher, still fits in a byte. That lead keeps the
  // colour from being grey already, so a grey result proves the conversion. The lowest green that
  // fits wins: grey 60 gives (182, 0, 0), as 0.33 x 182 = 60.06.
  for (int g = 0; g < 226; ++g)
    for (int r = g + 30; r < 256; ++r) {
      const TRGB p = CreateRGB(uint8_t(r), uint8_t(g), uint8_t(g / 2));
      if (eye(p) == c) return p;
    }
  ADD_FAILURE() << "no colour of grey " << c;
  return {};
}
bool isGrey(TRGB p) { return p.r == p.g && p.g == p.b; }

TEST(Tint, TheShadowBandFadesTheColourBackBetween75And108) {
  const TTintOptions o{.shadows = true};
  for (int c : {60, 74}) EXPECT_TRUE(isGrey(TintPixel(reddish(c), o))) << c;
  const TRGB full = reddish(108);
  EXPECT_EQ(TintPixel(full, o), full);
  // Half way at 91: 17 of 34 parts of the colour.
  const TRGB half = reddish(91), out = TintPixel(half, o);
  // The fade has 108 - 74 = 34 parts, and 91 lies 17 above 74. Here the colour is (254, 12, 6), so
  // red becomes (91 x 17 + 254 x 17) / 34 = 172; the integer division drops the half.
  EXPECT_EQ(out.r, (91 * 17 + half.r * 17) / 34);
  EXPECT_EQ(out.g, (91 * 17 + half.g * 17) / 34);
}

TEST(Tint, MidtonesAndHighlightsGreyTheirBands) {
  const TTintOptions mid{.midtones = true};
  for (int c : {89, 130, 172}) EXPECT_TRUE(isGrey(TintPixel(reddish(c), mid))) << c;
  for (int c : {54, 203}) EXPECT_EQ(TintPixel(reddish(c), mid), reddish(c)) << c;
  // 60 lies on the soft edge between 54, still untouched, and 89, fully grey, so part of the
  // colour must remain.
  EXPECT_FALSE(isGrey(TintPixel(reddish(60), mid)));
  const TTintOptions high{.highlights = true};
  EXPECT_TRUE(isGrey(TintPixel(reddish(182), high)));
  EXPECT_EQ(TintPixel(reddish(150), high), reddish(150));
}

TEST(Tint, ColourFamiliesByTheirByteTests) {
  struct Case {
    TRGB c;
    TTintOptions o;
    bool passes;
  } cases[] = {
      {CreateRGB(255, 0, 0), {.red = true}, true},  // condition 2
      {CreateRGB(255, 0, 0), {.green = true}, false},
      {CreateRGB(0, 200, 0), {.green = true}, true},
      {CreateRGB(0, 0, 255), {.blue = true}, true},
      {CreateRGB(230, 220, 20), {.yellow = true}, true},
      {CreateRGB(20, 200, 210), {.cyan = true}, true},
      {CreateRGB(200, 20, 210), {.magenta = true}, true},
      {CreateRGB(128, 128, 128),
       {.red = true, .yellow = true, .green = true, .cyan = true, .blue = true, .magenta = true},
       false},
  };
  // With every family ticked, the neutral grey must still pass none of them.
  for (const Case& k : cases)
    EXPECT_EQ(TintFamilyPasses(k.o, k.c.r, k.c.g, k.c.b), k.passes) << int(k.c.r) << "," << int(k.c.g) << "," << int(k.c.b);
  // The family's grey follows "Optimiert".
  EXPECT_EQ(TintPixel(CreateRGB(255, 0, 0), {.red = true}), CreateRGB(84, 84, 84));
  // The plain mean is 255 / 3 = 85, while the weighted grey is 0.33 x 255 = 84.15, cut to 84. The
  // check before this one leaves the option unset, so it also relies on optimised being on by
  // default.
  EXPECT_EQ(TintPixel(CreateRGB(255, 0, 0), {.red = true, .optimised = false}), CreateRGB(85, 85, 85));
}

TEST(Tint, NothingCheckedLeavesThePicture) {
  TIEBitmap b(2, 1);
  b.SetPixel(0, 0, CreateRGB(255, 0, 0));
  b.SetPixel(1, 0, CreateRGB(10, 200, 30));
  TIEBitmap out = b;
  // Optimised is on even in empty options; it only picks the grey formula and must not grey
  // anything by itself.
  TintBitmap(out, {});
  for (int x = 0; x < 2; ++x) EXPECT_EQ(out.Pixel(x, 0), b.Pixel(x, 0));
}

}  // namespace
