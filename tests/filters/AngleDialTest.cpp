// The angle dial of the filter dialogs: what it draws and how a drag turns it.
#include <gtest/gtest.h>

#include "MervaloTest.h"
#include "filters/AngleDial.h"

#include <cmath>

using filters::TAngleDial;

namespace {
const QRgb kMaroon = qRgb(128, 0, 0), kGrey = qRgb(128, 128, 128);
}

TEST(AngleDial, DrawsTheCircleAndTheDiameterAtTheAngle) {
  TAngleDial d;
  EXPECT_EQ(d.size(), QSize(80, 80));
  for (int angle : {0, 90, 135}) {
    SCOPED_TRACE(angle);
    d.SetAngle(angle);
    const QImage& p = d.Picture();
    const double a = angle * M_PI / 180;
    // Both ends of the diameter, half way along it, and the centre square.
    const QPoint end(40 + int(std::lround(30 * std::cos(a))), 40 - int(std::lround(30 * std::sin(a))));
    const QPoint half(40 + int(std::lround(15 * std::cos(a))), 40 - int(std::lround(15 * std::sin(a))));
    EXPECT_EQ(p.pixel(end), kMaroon);
    EXPECT_EQ(p.pixel(QPoint(80, 80) - end), kMaroon);
    EXPECT_EQ(p.pixel(half), kMaroon);
    EXPECT_EQ(p.pixel(39, 39), kMaroon);
    EXPECT_EQ(p.pixel(2, 2), kGrey);  // outside the circle
  }
}

TEST(AngleDial, DragsTurnItInStepsOfFiveAndWrap) {
  TAngleDial d;
  int reported = -1, reports = 0;
  d.OnChange = [&](int a) {
    reported = a;
    ++reports;
  };
  d.SetAngle(355);
  d.DragTo(0, 0);  // from (0, 0) to (0, 0): nothing
  EXPECT_EQ(d.Angle(), 355);
  EXPECT_EQ(reports, 0);
  d.DragTo(1, 0);  // right: +5
  EXPECT_EQ(d.Angle(), 360);
  d.DragTo(1, 1);  // down: 360 wraps to 0 first, then +5
  EXPECT_EQ(d.Angle(), 5);
  d.DragTo(0, 1);  // left: -5
  EXPECT_EQ(d.Angle(), 0);
  d.DragTo(0, 0);  // up: 0 wraps to 360 first, then -5
  EXPECT_EQ(d.Angle(), 355);
  d.DragTo(5, -3);  // right and up in one move: +5 and -5
  EXPECT_EQ(d.Angle(), 355);
  EXPECT_EQ(reported, 355);
  EXPECT_EQ(reports, 4);
}
