// The transition catalogue: every entry draws a frame of the asked size that
// starts as picture A, ends as picture B and is neither of them half-way.
#include <gtest/gtest.h>

#include <QSet>
#include <cmath>

#include "video/Transitions.h"

namespace {

// Renders transitions between two generated pictures and compares the frames pixel by pixel. The
// two gradients differ in red at every pixel of the sizes used here, so a frame's pixel shows
// which picture it came from, or that it was mixed. One test runs through the whole catalogue at
// fixed percentages; the others look up an entry by name and check its seed, its edge or its soft
// band.
TIEBitmap Gradient(int w, int h, bool second) {
  TIEBitmap b(w, h, ie24RGB);
  // The casts to 8 bits do not wrap up to a width of 256 and a height of 156. Larger pictures
  // would repeat colours, and in row 180 both reds would be 20.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      *b.PPixels_ie24RGB(x, y) = second ? TRGB{uint8_t(200 - y), 30, uint8_t(x)} : TRGB{20, uint8_t(x), uint8_t(100 + y)};
  return b;
}

TEST(Transitions, EveryEntryRunsFromAToBAndIsNeitherHalfWay) {
  const QSize size(160, 120);
  const TIEBitmap a = Gradient(160, 120, false), b = Gradient(160, 120, true);
  // A picture of another size is drawn stretched to the frame.
  const TIEBitmap other = Gradient(200, 90, true);
  // At 100 % just the second picture shows, so the frame's corner can be compared with the corner
  // of the 200 x 90 source.
  const TIEBitmap stretched = transitions::Render(5, a, other, 100, size);
  EXPECT_EQ(stretched.Width(), 160);
  EXPECT_EQ(stretched.Height(), 120);
  EXPECT_EQ(stretched.Pixel(0, 0), other.Pixel(0, 0));
  const QStringList names = transitions::Names();
  ASSERT_EQ(names.size(), transitions::kCount);
  // The set drops repeated names, so its size falls below kCount as soon as two are equal.
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), transitions::kCount) << "two transitions share a name";
  for (int i = 0; i < transitions::kCount; ++i) {
    SCOPED_TRACE(transitions::Name(i).toStdString());
    // 30 % is checked for size and pixel format alone; the content is compared at 0, 50 and 100 %.
    for (double percent : {0.0, 30.0, 50.0, 100.0}) {
      const TIEBitmap f = transitions::Render(i, a, b, percent, size);
      ASSERT_EQ(f.Width(), 160);
      ASSERT_EQ(f.Height(), 120);
      ASSERT_EQ(f.PixelFormat(), ie24RGB);
      if (percent == 0) {
        EXPECT_TRUE(f.SameContent(a));
      } else if (percent == 100) {
        EXPECT_TRUE(f.SameContent(b));
      } else if (percent == 50) {
        EXPECT_FALSE(f.SameContent(a));
        EXPECT_FALSE(f.SameContent(b));
      }
    }
  }
  // kCount is one past the last index and gives an empty name; a frame size that is not valid
  // gives an empty bitmap.
  EXPECT_TRUE(transitions::Name(transitions::kCount).isEmpty());
  EXPECT_TRUE(transitions::Render(3, a, b, 50, QSize()).IsEmpty());
}

TEST(Transitions, ADissolveFollowsItsSeed) {
  const TIEBitmap a = Gradient(64, 48, false), b = Gradient(64, 48, true);
  const int dissolve = transitions::Names().indexOf(QString::fromUtf8("Auflösen 1"));
  // indexOf gives -1 for a missing name, and the test must stop before that is used as an index.
  ASSERT_GE(dissolve, 0);
  const TIEBitmap one = transitions::Render(dissolve, a, b, 40, QSize(64, 48), 7);
  EXPECT_TRUE(one.SameContent(transitions::Render(dissolve, a, b, 40, QSize(64, 48), 7)));
  EXPECT_FALSE(one.SameContent(transitions::Render(dissolve, a, b, 40, QSize(64, 48), 8)));
  // About 40 % of the pixels have turned.
  int turned = 0;
  // Of 64 x 48 = 3072 pixels about 1229 should be B's; the tolerance of 0.05 allows some 154
  // either way.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) turned += one.Pixel(x, y) == b.Pixel(x, y);
  EXPECT_NEAR(turned / (64.0 * 48.0), 0.4, 0.05);
}

TEST(Transitions, AWipeToTheRightHasTurnedItsLeftPart) {
  const TIEBitmap a = Gradient(100, 10, false), b = Gradient(100, 10, true);
  const int wipe = transitions::Names().indexOf("Wischen nach rechts");
  ASSERT_GE(wipe, 0);
  const TIEBitmap f = transitions::Render(wipe, a, b, 25, QSize(100, 10));
  // At 25 % of 100 columns the edge lies at column 25: 0 to 24 are B's, and 25 is the first of
  // A's.
  EXPECT_EQ(f.Pixel(10, 5), b.Pixel(10, 5));
  EXPECT_EQ(f.Pixel(24, 5), b.Pixel(24, 5));
  EXPECT_EQ(f.Pixel(25, 5), a.Pixel(25, 5));
  EXPECT_EQ(f.Pixel(90, 5), a.Pixel(90, 5));
}

// A diagonal wipe turns what lies before its edge (u + v) / 2 < p; a soft
// wipe blends a band between B's and A's pixels and copies the rest.
TEST(Transitions, DiagonalAndSoftWipesTurnExactlyTheirSide) {
  const TIEBitmap a = Gradient(100, 40, false), b = Gradient(100, 40, true);
  const int diagonal = transitions::Names().indexOf("Wischen nach rechts unten");
  ASSERT_GE(diagonal, 0);
  const TIEBitmap d = transitions::Render(diagonal, a, b, 50, QSize(100, 40));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      // Measured at pixel centres: (49, 19) gives (0.495 + 0.4875) / 2 = 0.49125 and is B's, (50,
      // 20) gives 0.50875 and is still A's.
      const double edge = ((x + 0.5) / 100 + (y + 0.5) / 40) / 2;
      if (std::abs(edge - 0.5) < 1e-6) continue;
      ASSERT_EQ(d.Pixel(x, y), edge < 0.5 ? b.Pixel(x, y) : a.Pixel(x, y)) << x << "," << y;
    }
  const int soft = transitions::Names().indexOf("Wischen weich nach rechts 25");
  ASSERT_GE(soft, 0);
  const TIEBitmap f = transitions::Render(soft, a, b, 50, QSize(100, 40));
  int blended = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      const TRGB pa = a.Pixel(x, y), pb = b.Pixel(x, y), pf = f.Pixel(x, y);
      if (pf == pa || pf == pb) continue;
      ++blended;
      // A mixed pixel must lie between its two sources. Green is x in A and 30 in B, so at x = 60
      // it may run from 30 to 60.
      ASSERT_TRUE(pf.g >= std::min(pa.g, pb.g) && pf.g <= std::max(pa.g, pb.g)) << x << "," << y;
    }
  // Over 40 rows the limits mean a band of more than 10 and fewer than 40 columns on average.
  EXPECT_GT(blended, 40 * 10) << "no soft band";
  EXPECT_LT(blended, 40 * 40) << "the band covers too much";
  EXPECT_EQ(f.Pixel(2, 20), b.Pixel(2, 20));
  EXPECT_EQ(f.Pixel(97, 20), a.Pixel(97, 20));
}

}  // namespace
