// The decorations: the dot raster's spacing, the reflection's size, order
// and fading, and the rounded corners' transparency.
#include <gtest/gtest.h>

#include <cstring>

#include "imagepack/IEDecorations.h"
#include "imagepack/IEParallel.h"

namespace {

const TRGB kGrey = CreateRGB(100, 100, 100), kRed = CreateRGB(255, 0, 0);

TIEBitmap Flat(int w, int h, TRGB c = kGrey) {
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(c);
  return b;
}

TEST(Decorations, TheRasterLeavesSpacingPixelsBetweenItsDots) {
  struct Case {
    int spacing;
    int step;
  } cases[] = {{1, 2}, {0, 2}, {-3, 2}, {3, 4}, {7, 8}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.spacing);
    TIEBitmap b = Flat(37, 29);
    IEPaintMark(b, k.spacing, kRed);
    for (int y = 0; y < 29; ++y)
      for (int x = 0; x < 37; ++x)
        ASSERT_EQ(b.Pixel(x, y), (x % k.step == 0 && y % k.step == 0) ? kRed : kGrey) << x << "," << y;
  }
  // Bands of any height meet the same rows.
  TIEBitmap many = Flat(50, 301), one = many;
  IEPaintMark(many, 2, kRed);
  ie::SetMaxThreads(1);
  IEPaintMark(one, 2, kRed);
  ie::SetMaxThreads(0);
  EXPECT_EQ(std::memcmp(one.Bits(), many.Bits(), many.ByteSize()), 0);
}

TEST(Decorations, TheReflectionMirrorsTheRowsAndFades) {
  TIEBitmap b(3, 100, ie24RGB);
  for (int y = 0; y < 100; ++y) b.FillRect(QRect(0, y, 3, 1), CreateRGB(y, 0, 0));
  const TIEBitmap r = IEReflection(b, 0, 220, 80);
  ASSERT_EQ(r.Width(), 3);
  ASSERT_EQ(r.Height(), 180);
  EXPECT_EQ(r.Pixel(1, 50), CreateRGB(50, 0, 0));
  EXPECT_EQ(r.Alpha(1, 50), 255);
  EXPECT_EQ(r.Pixel(1, 100), CreateRGB(99, 0, 0));  // the last row first
  EXPECT_EQ(r.Pixel(1, 179), CreateRGB(20, 0, 0));
  EXPECT_EQ(r.Alpha(1, 100), 220);
  EXPECT_EQ(r.Alpha(1, 179), 0);
  for (int y = 101; y < 180; ++y) EXPECT_LE(r.Alpha(0, y), r.Alpha(0, y - 1));
  // A transparent pixel stays transparent in the reflection.
  b.EnsureAlphaChannel(255);
  b.SetAlpha(0, 99, 0);
  EXPECT_EQ(IEReflection(b, 0, 220, 80).Alpha(0, 100), 0);
  EXPECT_EQ(IEReflection(b, 0, 220, 0).Height(), 100);
}

TEST(Decorations, RoundedCornersAreTransparentOutsideTheirCurve) {
  TIEBitmap b = Flat(100, 60);
  IERoundImage(b, 20, 20);
  ASSERT_TRUE(b.HasAlphaChannel());
  for (QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 59), QPoint(99, 59), QPoint(2, 1)})
    EXPECT_EQ(b.Alpha(corner.x(), corner.y()), 0) << corner.x() << "," << corner.y();
  for (QPoint inside : {QPoint(10, 0), QPoint(0, 10), QPoint(50, 30), QPoint(6, 6), QPoint(93, 53)})
    EXPECT_EQ(b.Alpha(inside.x(), inside.y()), 255) << inside.x() << "," << inside.y();
  // The curve itself is soft, and the four corners mirror each other.
  const int edge = b.Alpha(3, 2);
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
  EXPECT_EQ(b.Alpha(96, 2), edge);
  EXPECT_EQ(b.Alpha(3, 57), edge);
  EXPECT_EQ(b.Pixel(0, 0), kGrey);  // only the alpha changes
  // A diameter below 2 changes nothing.
  TIEBitmap kept = Flat(10, 10);
  IERoundImage(kept, 1, 1);
  EXPECT_FALSE(kept.HasAlphaChannel());
}

TEST(Decorations, TheTriangleMirrorKeepsTheLowerLeftHalfAndMirrorsIt) {
  TIEBitmap sq(6, 6, ie24RGB);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) sq.SetPixel(x, y, CreateRGB(x * 40, y * 40, 7));
  const TIEBitmap m = IETriangleMirror(sq);
  ASSERT_EQ(QSize(m.Width(), m.Height()), QSize(6, 6));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(m.Pixel(x, y), y >= x ? sq.Pixel(x, y) : sq.Pixel(y, x)) << x << "," << y;
  // A rectangle mirrors across its own diagonal; alpha goes.
  TIEBitmap wide(9, 3, ie24RGB);
  for (int x = 0; x < 9; ++x) wide.FillRect(QRect(x, 0, 1, 3), CreateRGB(x * 20, 0, 0));
  wide.EnsureAlphaChannel(10);
  const TIEBitmap r = IETriangleMirror(wide);
  EXPECT_FALSE(r.HasAlphaChannel());
  EXPECT_EQ(r.Pixel(8, 2), wide.Pixel(8, 2));  // on the diagonal
  EXPECT_EQ(r.Pixel(0, 2), wide.Pixel(0, 2));  // below it
  EXPECT_EQ(r.Pixel(8, 0), wide.Pixel(0, 2));  // the top-right corner mirrors the bottom-left one
}

}  // namespace
