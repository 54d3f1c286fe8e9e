// The quick correction's engine: the node table of its curves, and ticks on
// a small picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "adjust/QuickCorrection.h"
#include "mytools/MyTools.h"

namespace {

using quickcorr::TNodeMove;
using quickcorr::TQuickParams;
using Moves = std::vector<TNodeMove>;

Moves stepMoves(const TQuickParams& p) {
  Moves out;
  for (const quickcorr::TLightStep& s : quickcorr::LightnessSteps(p)) out.insert(out.end(), s.moves.begin(), s.moves.end());
  return out;
}

TEST(QuickCorrection, NodeTableOfTheCurves) {
  struct Case {
    const char* name;
    TQuickParams p;
    Moves moves;
  } cases[] = {
      {"exposure +150", {.Exposure = 150}, {{2, 105, 0}, {1, 0, 105}}},
      {"exposure -150", {.Exposure = -150}, {{2, 255, 150}, {1, 150, 255}}},
      {"black 100, white 200", {.Black = 100, .White = 200}, {{1, 90, 255}, {2, 206, 0}}},
      {"brightness +100", {.Brightness = 100}, {{2, 253, 0}, {1, 130, 35}}},
      {"brightness -100", {.Brightness = -100}, {{2, 255, 2}, {1, 220, 125}}},
      {"highlights 100", {.Highlights = 100}, {{2, 210, 85}, {1, 60, 195}}},
      {"shadows 100", {.Shadows = 100}, {{2, 192, 53}, {1, 50, 125}}},
      {"defaults", {}, {}},
  };
  for (const Case& k : cases) EXPECT_EQ(stepMoves(k.p), k.moves) << k.name;
  EXPECT_EQ(quickcorr::ColourCastMoves(-128), (Moves{{2, 255, 0}, {1, 128, 255}}));
  EXPECT_EQ(quickcorr::ColourCastMoves(128), (Moves{{2, 127, 0}, {1, 0, 255}}));
  EXPECT_EQ(quickcorr::ContrastMoves(100), (Moves{{2, 80, 205}, {3, 175, 50}}));
  EXPECT_EQ(quickcorr::ContrastMoves(-100), (Moves{{2, 50, 175}, {3, 205, 80}}));
  // The region sliders with the split buttons at home: x 210, 159, 96, 45.
  const Moves home = quickcorr::RegionMoves({});
  ASSERT_EQ(home.size(), 4u);
  EXPECT_EQ(home[0], (TNodeMove{4, 210, 45}));
  EXPECT_EQ(home[1], (TNodeMove{3, 159, 96}));
  EXPECT_EQ(home[2], (TNodeMove{2, 96, 159}));
  EXPECT_EQ(home[3], (TNodeMove{1, 45, 210}));
  EXPECT_EQ(quickcorr::RegionMoves({.RegionLights = 100})[0], (TNodeMove{4, 210, 5}));
}

TIEBitmap picture() {
  TIEBitmap b(64, 4, ie24RGB);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 64; ++x) b.SetPixel(x, y, TRGB{uint8_t(x * 4), uint8_t(y * 60), uint8_t(255 - x * 4)});
  return b;
}

TEST(QuickCorrection, DefaultsGiveTheOpeningPictureAndTintDoesNotDependOnExposure) {
  const TIEBitmap p = picture();
  TIEBitmap out;
  ASSERT_TRUE(quickcorr::Tick(p, {}, out));
  EXPECT_TRUE(out.SameContent(p));
  // A mild tint with and without exposure, on greys the round trip does not
  // clip: the same a plane (the a and b planes are curved once, whatever
  // the lightness steps do).
  TIEBitmap greys(32, 2, ie24RGB);
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 2; ++y) greys.SetPixel(x, y, TRGB{uint8_t(90 + x), uint8_t(90 + x), uint8_t(90 + x)});
  TIEBitmap tinted, both, labT, labB;
  ASSERT_TRUE(quickcorr::Tick(greys, {.Tint = 10}, tinted));
  ASSERT_TRUE(quickcorr::Tick(greys, {.Tint = 10, .Exposure = 20}, both));
  ASSERT_TRUE(mytools::SplitLab(tinted, labT, QLatin1Char('m'), true));
  ASSERT_TRUE(mytools::SplitLab(both, labB, QLatin1Char('m'), true));
  for (int x = 0; x < 32; ++x) EXPECT_NEAR(labT.Pixel(x, 0).g, labB.Pixel(x, 0).g, 2) << x;
  EXPECT_FALSE(tinted.SameContent(greys));
  EXPECT_GT(IELuma601(both.Pixel(5, 0)), IELuma601(tinted.Pixel(5, 0)));
  // Exposure lightens, a contrast preset and the region sliders change the picture, ticks do not add up.
  TIEBitmap light, again, preset, region;
  ASSERT_TRUE(quickcorr::Tick(p, {.Exposure = 60}, light));
  ASSERT_TRUE(quickcorr::Tick(p, {.Exposure = 60}, again));
  EXPECT_TRUE(light.SameContent(again));
  EXPECT_GT(IELuma601(light.Pixel(20, 1)), IELuma601(p.Pixel(20, 1)));
  ASSERT_TRUE(quickcorr::Tick(p, {.CurveMode = true, .Preset = 4}, preset));
  EXPECT_FALSE(preset.SameContent(p));
  TIEBitmap dark(8, 2, ie24RGB);
  dark.Fill(TRGB{30, 30, 30});
  ASSERT_TRUE(quickcorr::Tick(dark, {.RegionShadows = 100}, region));
  EXPECT_GT(IELuma601(region.Pixel(3, 1)), 30);
  // A saved preset whose file is gone leaves the curve straight.
  TIEBitmap gone;
  ASSERT_TRUE(quickcorr::Tick(p, {.CurveMode = true, .Preset = 9, .PresetFile = QStringLiteral("/nonexistent/x.crv")}, gone));
  EXPECT_TRUE(gone.SameContent(p));
}

}  // namespace
