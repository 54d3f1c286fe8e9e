// The forward-push warp: what lies under the brush moves with the pointer,
// most at the centre; nothing outside the brush changes.
#include <gtest/gtest.h>

#include "imagepack/IEWarp.h"

namespace {

// Black, with a white column at x = 20.
TIEBitmap Stripe(TIEPixelFormat pf = ie24RGB) {
  TIEBitmap b(41, 41);
  b.Fill(TRGB{0, 0, 0});
  for (int y = 0; y < 41; ++y) b.SetPixel(20, y, TRGB{255, 255, 255});
  if (pf != ie24RGB) b.ConvertTo(pf);
  return b;
}

TEST(Warp, ThePushCarriesTheStripeAlongAndFadesToTheEdge) {
  TIEBitmap b = Stripe();
  const QRect changed = IEWarpPush(b, QPointF(20.5, 20.5), QPointF(24.5, 20.5), 10);
  EXPECT_FALSE(changed.isEmpty());
  // At the centre the column has moved the whole push to the right ...
  EXPECT_EQ(b.Pixel(24, 20), (TRGB{255, 255, 255}));
  EXPECT_EQ(b.Pixel(20, 20), (TRGB{0, 0, 0}));
  // ... at the rim of the brush it stays where it was.
  EXPECT_EQ(b.Pixel(20, 10), (TRGB{255, 255, 255}));
  EXPECT_EQ(b.Pixel(20, 40), (TRGB{255, 255, 255}));
  // Outside the brush's box nothing is touched.
  const TIEBitmap before = Stripe();
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x)
      if (!changed.contains(x, y)) ASSERT_EQ(b.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
}

TEST(Warp, NothingChangesWithoutAMoveARadiusOrAFormatItKnows) {
  struct {
    QPointF from, to;
    int radius;
    TIEPixelFormat pf;
  } cases[] = {{{20, 20}, {20, 20}, 10, ie24RGB},
               {{20, 20}, {25, 20}, 0, ie24RGB},
               {{20, 20}, {25, 20}, 10, ie1g},
               {{200, 200}, {205, 200}, 10, ie24RGB}};  // the brush lies outside
  for (const auto& k : cases) {
    TIEBitmap b = Stripe(k.pf);
    const TIEBitmap before = b;
    EXPECT_TRUE(IEWarpPush(b, k.from, k.to, k.radius).isEmpty());
    for (int y = 0; y < 41; ++y)
      for (int x = 0; x < 41; ++x) ASSERT_EQ(b.Pixel(x, y), before.Pixel(x, y));
  }
}

TEST(Warp, GreyPicturesAndTheAlphaPlaneArePushedToo) {
  TIEBitmap b = Stripe(ie8g);
  b.EnsureAlphaChannel(255);
  for (int y = 0; y < 41; ++y) b.SetAlpha(20, y, 0);
  IEWarpPush(b, QPointF(20.5, 20.5), QPointF(23.5, 20.5), 8);
  EXPECT_EQ(b.Pixel(23, 20).r, 255);
  EXPECT_EQ(b.Alpha(23, 20), 0);
  EXPECT_EQ(b.Alpha(20, 20), 255);
}

}  // namespace
