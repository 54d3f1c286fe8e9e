// The colour wheel: the hue of the angles around the centre (with the
// centre-row rule), the shades at the square's corners, the ring's bounds,
// and picking by press and drag.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "vcl/ColorWheel.h"

using namespace vcl;

namespace {

TEST(ColorWheel, HuesAroundTheCentre) {
  const int r = 73;
  const struct {
    int x, y;
    double angle;
    TColor hue;
  } cases[] = {
      {73, 10, 360, RGBColor(255, 0, 0)},    // top
      {130, 73, 90, RGBColor(128, 255, 0)},   // centre row, right: (120 - 90) * 4.25 = 127.5 -> 128 (ties to even)
      {10, 73, 270, RGBColor(128, 0, 255)},   // centre row, left
      {73, 130, 180, RGBColor(0, 255, 255)},  // bottom
      {113, 33, 45, RGBColor(255, 191, 0)},   // 45 * 4.25 = 191.25
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(WheelAngle(c.x, c.y, r), c.angle, 1e-9) << c.x << "," << c.y;
    EXPECT_EQ(WheelHue(WheelAngle(c.x, c.y, r)), c.hue) << c.x << "," << c.y;
  }
  EXPECT_TRUE(InWheelRing(73, 10, r));   // 63 from the centre: between 51 and 66
  EXPECT_FALSE(InWheelRing(73, 22, r));  // 51: on the inner bound, outside
  EXPECT_FALSE(InWheelRing(0, 0, r));
}

TEST(ColorWheel, TheSquaresCornersArePureHueWhiteAndBlack) {
  const int r = 73;  // square 38..108, side 70
  const TColor hue = RGBColor(0, 128, 255);
  EXPECT_EQ(WheelShade(hue, 38, 38, r), hue);
  EXPECT_EQ(WheelShade(hue, 108, 38, r), RGBColor(255, 255, 255));
  EXPECT_EQ(WheelShade(hue, 38, 108, r), RGBColor(0, 0, 0));
  EXPECT_EQ(WheelShade(hue, 108, 108, r), RGBColor(0, 0, 0));
  EXPECT_TRUE(InWheelSquare(108, 108, r));
  EXPECT_FALSE(InWheelSquare(109, 60, r));
}

TEST(ColorWheel, APressInTheRingTakesItsHueForTheSquareAndTheSquarePicksItsPixel) {
  TColorWheel wheel(nullptr, 146);
  QSignalSpy picked(&wheel, &TColorWheel::Picked);
  EXPECT_TRUE(wheel.PickAt(QPoint(73, 130), Qt::RightButton, true));
  EXPECT_EQ(wheel.Hue(), RGBColor(0, 255, 255));
  ASSERT_EQ(picked.size(), 1);
  EXPECT_EQ(picked[0][0].value<TColor>(), RGBColor(0, 255, 255));
  EXPECT_EQ(picked[0][1].value<Qt::MouseButton>(), Qt::RightButton);
  EXPECT_TRUE(wheel.PickAt(QPoint(108, 38), Qt::LeftButton, false));
  EXPECT_EQ(picked.last()[0].value<TColor>(), RGBColor(255, 255, 255));
  EXPECT_FALSE(wheel.PickAt(QPoint(2, 2), Qt::LeftButton, true));
  EXPECT_EQ(picked.size(), 2);
}

}  // namespace
