/*
 * Pins down how the number helpers round, since each has its own rule: cutting off, nearest, ties
 * to even, or halves away from zero.
 */
#include <gtest/gtest.h>

#include "vcl/Numbers.h"

TEST(Numbers, OpacityConversions) {
  struct Case { long double percent; int opacity; };
  // Percent times 2.55 is cut off, not rounded: 50 gives 127.5 and so 127, 99 gives 252.45 and so
  // 252.
  for (Case c : {Case{0, 0}, Case{1, 2}, Case{50, 127}, Case{99, 252}, Case{100, 255}})
    EXPECT_EQ(vcl::PercentToOpacity(c.percent), c.opacity) << double(c.percent);
  struct Back { int opacity; int percent; };
  // The way back rounds to nearest: 127 is 49.8 percent and gives 50, 1 is 0.39 and gives 0.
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

TEST(Numbers, MulDivRoundsHalvesAwayFromZeroAndFailsAsMinusOne) {
  struct Case { int a, b, c, r; } cases[] = {
      {5, 1, 2, 3}, {-5, 1, 2, -3}, {5, -1, 2, -3}, {-5, -1, -2, -3},  // halves away from zero
      {7, 1, 3, 2}, {8, 1, 3, 3}, {24, 100, 25, 96}, {25, 100, 25, 100}, {0, 7, 5, 0},
      {2000000000, 3, 4, 1500000000},                                   // the product needs 64 bits
      {1, 1, 0, -1}, {2000000000, 2000000000, 1, -1},                    // division by 0, overflow
  };
  // The -1 for failure is also a possible quotient, so a caller can't tell the two apart by the
  // result.
  for (const Case& c : cases) EXPECT_EQ(vcl::MulDiv(c.a, c.b, c.c), c.r) << c.a << " * " << c.b << " / " << c.c;
}
