#include <gtest/gtest.h>

#include <vector>

#include "imagepack/IEMagicWand.h"

namespace {

// 20 x 12, white; a blue frame (columns 2..9, rows 2..9) around a green one-pixel
// hole at (5, 5) and a green 2 x 2 hole at (7, 3); a separate blue square at
// (14, 2)..(16, 4); a near-blue pixel at (3, 8) that differs by 12 in red.
TIEBitmap Fixture() {
  TIEBitmap b(20, 12);
  b.Fill(TRGB{255, 255, 255});
  b.FillRect(QRect(2, 2, 8, 8), TRGB{200, 0, 0});
  b.SetPixel(5, 5, TRGB{0, 200, 0});
  b.FillRect(QRect(7, 3, 2, 2), TRGB{0, 200, 0});
  b.FillRect(QRect(14, 2, 3, 3), TRGB{200, 0, 0});
  b.SetPixel(3, 8, TRGB{200, 0, 12});
  return b;
}

int Count(const TIEMask& m) {
  int n = 0;
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x) n += m.Value(x, y) == 255 ? 1 : m.Value(x, y) != 0 ? 1000 : 0;
  return n;
}

TEST(MagicWand, ModesTakeTheConnectedAreaItsHolesOrEveryMatch) {
  struct Case {
    TIEMagicWandMode mode;
    int tolerance;
    bool closeHoles;
    int count;                     // selected pixels (a value other than 0 or 255 counts 1000)
    bool hole, bigHole, other, near;  // (5,5), (7,3), (14,2), (3,8)
  };
  const Case cases[] = {
      {iewExclusive, 10, false, 64 - 1 - 4 - 1, false, false, false, false},
      {iewExclusive, 12, false, 64 - 1 - 4, false, false, false, true},  // 12 is still within
      {iewInclusive, 10, false, 64, true, true, false, true},            // holes filled, the near pixel too
      {iewGlobal, 10, false, 64 - 1 - 4 - 1 + 9, false, false, true, false},
      // The 3 x 3 maximum closes the holes and grows the area by a pixel all round.
      {iewExclusive, 10, true, 10 * 10, true, true, false, true},
  };
  const TIEBitmap pic = Fixture();
  for (const Case& c : cases) {
    TMagicWandParams p;
    p.mode = c.mode;
    p.tolerance = c.tolerance;
    p.sampleRadius = 0;
    p.closeHoles = c.closeHoles;
    const auto area = IEMagicWand(pic, QPoint(2, 2), p);
    ASSERT_TRUE(area.has_value());
    ASSERT_EQ(area->Width(), 20);
    ASSERT_EQ(area->Height(), 12);
    const int row = int(&c - cases);
    EXPECT_EQ(Count(*area), c.count) << row;
    EXPECT_EQ(area->IsPointInside(5, 5), c.hole) << row;
    EXPECT_EQ(area->IsPointInside(7, 3), c.bigHole) << row;
    EXPECT_EQ(area->IsPointInside(14, 2), c.other) << row;
    EXPECT_EQ(area->IsPointInside(3, 8), c.near) << row;
    EXPECT_FALSE(area->IsPointInside(0, 0)) << row;
  }
}

TEST(MagicWand, ReferenceIsTheSampleSquaresAverage) {
  // A dark pixel inside a light area: with a sample of 3 x 3 the reference
  // is close to the light colour, so the light area matches and the dark
  // pixel does not; without a sample the seed alone decides.
  TIEBitmap b(9, 9);
  b.Fill(TRGB{180, 180, 180});
  b.SetPixel(4, 4, TRGB{100, 100, 100});  // average of the 3 x 3 square: (8 * 180 + 100) / 9 = 171
  TMagicWandParams p;
  p.tolerance = 9;
  p.mode = iewGlobal;
  p.sampleRadius = 1;
  auto area = IEMagicWand(b, QPoint(4, 4), p);
  ASSERT_TRUE(area);
  EXPECT_TRUE(area->IsPointInside(0, 0));
  EXPECT_FALSE(area->IsPointInside(4, 4));
  p.tolerance = 8;  // 180 - 171 = 9 is now too far
  area = IEMagicWand(b, QPoint(4, 4), p);
  ASSERT_TRUE(area);
  EXPECT_TRUE(area->IsEmpty()) << "not even the seed matches its own sample's average";
  p.sampleRadius = 0;
  area = IEMagicWand(b, QPoint(4, 4), p);
  ASSERT_TRUE(area);
  EXPECT_EQ(Count(*area), 1);
  // The sample is cut at the picture's edge: a corner averages 2 x 2 pixels.
  b.SetPixel(0, 0, TRGB{0, 0, 0});
  p.sampleRadius = 1;
  p.tolerance = 45;  // (3 * 180 + 0) / 4 = 135: 180 is exactly 45 away
  area = IEMagicWand(b, QPoint(0, 0), p);
  ASSERT_TRUE(area);
  EXPECT_TRUE(area->IsPointInside(8, 8));
  EXPECT_FALSE(area->IsPointInside(0, 0));
}

TEST(MagicWand, OutsideSeedsAndOtherFormats) {
  const TIEBitmap pic = Fixture();
  for (QPoint seed : {QPoint(-1, 0), QPoint(0, -1), QPoint(20, 0), QPoint(0, 12)})
    EXPECT_FALSE(IEMagicWand(pic, seed, {}).has_value()) << seed.x() << "," << seed.y();
  EXPECT_FALSE(IEMagicWand(TIEBitmap(), QPoint(0, 0), {}).has_value());

  // A grey picture is compared as its 24-bit copy.
  TIEBitmap grey(6, 4, ie8g);
  grey.FillRect(QRect(0, 0, 3, 4), TRGB{40, 40, 40});
  grey.FillRect(QRect(3, 0, 3, 4), TRGB{90, 90, 90});
  TMagicWandParams p;
  p.sampleRadius = 0;
  const auto area = IEMagicWand(grey, QPoint(4, 1), p);
  ASSERT_TRUE(area);
  EXPECT_EQ(area->BoundingBox(), QRect(3, 0, 3, 4));
}

TEST(MagicWand, ReportsProgressOverTheRows) {
  TIEBitmap b(10, 100);
  b.Fill(TRGB{1, 2, 3});
  std::vector<int> seen;
  const auto area = IEMagicWand(b, QPoint(0, 0), {}, [&](int p) { seen.push_back(p); });
  ASSERT_TRUE(area);
  EXPECT_TRUE(area->IsFull());
  EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

}  // namespace
