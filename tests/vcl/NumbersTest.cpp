#include <gtest/gtest.h>

#include "vcl/Numbers.h"

TEST(Numbers, OpacityConversions) {
  struct Case { long double percent; int opacity; };
  for (Case c : {Case{0, 0}, Case{1, 2}, Case{50, 127}, Case{99, 252}, Case{100, 255}})
    EXPECT_EQ(vcl::PercentToOpacity(c.percent), c.opacity) << double(c.percent);
  struct Back { int opacity; int percent; };
  for (Back b : {Back{0, 0}, Back{127, 50}, Back{128, 50}, Back{255, 100}, Back{1, 0}, Back{2, 1}})
    EXPECT_EQ(vcl::OpacityToPercent(b.opacity), b.percent) << b.opacity;
}

TEST(Numbers, TruncAndRoundTiesToEven) {
  EXPECT_EQ(vcl::Trunc(2.9L), 2);
  EXPECT_EQ(vcl::Trunc(-2.9L), -2);
  struct Case { long double x; long long r; };
  for (Case c : {Case{0.5L, 0}, Case{1.5L, 2}, Case{2.5L, 2}, Case{-0.5L, 0}, Case{-1.5L, -2}, Case{2.6L, 3}})
    EXPECT_EQ(vcl::Round(c.x), c.r) << double(c.x);
}
