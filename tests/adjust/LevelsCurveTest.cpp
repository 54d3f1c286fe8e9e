/*
 * Checks the 256-entry levels tables, the gamma read from a slider position, and the black and
 * white points found from histogram counts. The tests feed plain numbers to free functions and
 * compare single entries, without a picture. One test chains two of them, handing the slider's
 * gamma on as the curve's last argument.
 */
#include <cmath>

#include "MervaloTest.h"
#include "adjust/LevelsCurve.h"

class LevelsCurve : public mvtest::MervaloTest {};

TEST_F(LevelsCurve, DefaultsAreTheIdentityAndTheInputRangeStretches) {
  // Inside a test body the bare name finds the inherited fixture class, so the function needs the
  // leading ::.
  const TToneCurve id = ::LevelsCurve(0, 255, 0, 255, 1.0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(id[size_t(i)], i);
  // Input 10..245: at or below 10 black, from 245 white, linear between.
  const TToneCurve c = ::LevelsCurve(10, 245, 0, 255, 1.0);
  EXPECT_EQ(c[10], 0);
  EXPECT_EQ(c[245], 255);
  EXPECT_EQ(c[128], (int)std::nearbyint(255.0 * 118 / 235));
  // Output range 20..200.
  const TToneCurve o = ::LevelsCurve(0, 255, 20, 200, 1.0);
  EXPECT_EQ(o[0], 20);
  EXPECT_EQ(o[255], 200);
}

TEST_F(LevelsCurve, GammaSliderMapsAsTheWindowShowsIt) {
  // The values fit two slopes that meet at 50: 1 + (s - 50) / 20 above, so 99 gives 3.45, and 1 -
  // (50 - s) / 60 below, so 1 gives 0.1833.
  EXPECT_DOUBLE_EQ(LevelsGamma(50), 1.0);
  EXPECT_DOUBLE_EQ(LevelsGamma(70), 2.0);
  EXPECT_NEAR(LevelsGamma(1), 0.1833, 1e-4);
  EXPECT_DOUBLE_EQ(LevelsGamma(99), 3.45);
  EXPECT_DOUBLE_EQ(LevelsGamma(0), LevelsGamma(1));
  // Slider 70: g = 2, e = 0.5; 64 maps to Round(255 x sqrt(64 / 255)) = 128.
  EXPECT_EQ(::LevelsCurve(0, 255, 0, 255, LevelsGamma(70))[64], 128);
}

TEST_F(LevelsCurve, WarmAndColdLowerTheTopsOfTheirChannels) {
  const TIEChannelTables warm = LevelsColorTone(2, 0, 255);
  EXPECT_EQ(warm.R[255], 255);
  EXPECT_EQ(warm.G[255], 249);
  EXPECT_EQ(warm.B[255], 235);
  const TIEChannelTables cold = LevelsColorTone(-1, 0, 255);
  EXPECT_EQ(cold.R[255], 246);
  EXPECT_EQ(cold.G[255], 250);
  EXPECT_EQ(cold.B[255], 255);
}

TEST_F(LevelsCurve, AutomaticPointsStayInsideTheValues) {
  std::array<uint32_t, 256> c{};
  for (int v = 30; v <= 200; ++v) c[size_t(v)] = 100;
  TLevelsPoints p = AutoLevelsPoints(c, c, 100, 1.5, 0, 0, false);
  EXPECT_EQ(p.Black, 30);
  EXPECT_EQ(p.White, 200);
  // Nothing occupied: black and white stay where they are.
  std::array<uint32_t, 256> none{};
  none[0] = 1;
  // A count of 1 against a peak of 1000 is 0.1 percent, under the 1.5 passed in.
  p = AutoLevelsPoints(none, none, 1000, 1.5, 0, 0, false);
  EXPECT_EQ(p.Black, 0);
  EXPECT_EQ(p.White, 255);
  // One occupied value: the black point goes below the white point.
  std::array<uint32_t, 256> one{};
  one[100] = 50;
  p = AutoLevelsPoints(one, one, 50, 1.5, 0, 0, false);
  // Both points would fall on 100; moving black down by one keeps the input range from having no
  // width.
  EXPECT_EQ(p.White, 100);
  EXPECT_EQ(p.Black, 99);
}
