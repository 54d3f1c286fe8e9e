// The effects of the effect preview dialog: what leaves a picture alone, what
// stays where it is, and which way each one moves or shades.
#include <gtest/gtest.h>

#include <cstring>

#include "imagepack/IEParallel.h"
#include "imagepack/IEPreviewEffects.h"

namespace {

TIEBitmap Stripes(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, x % 10 < 5 ? CreateRGB(200, 150, 100) : CreateRGB(40, 60, 80));
  return b;
}

bool Same(const TIEBitmap& a, const TIEBitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && std::memcmp(a.Bits(), b.Bits(), a.ByteSize()) == 0;
}

TEST(PreviewEffects, NeutralSettingsLeaveThePictureAlone) {
  const TIEBitmap src = Stripes(40, 30);
  TIEBitmap b = src;
  IEBumpMap(b, 45, 0);
  IELens(b, QPointF(20, 15), 10, 1.0);
  IELens(b, QPointF(20, 15), 0.5, 2.0);
  IEWave(b, 0, 20, 0);
  IEWave(b, 5, 0.5, 0);
  EXPECT_TRUE(Same(b, src));
  // A flat picture has nothing to light.
  TIEBitmap flat(20, 20, ie24RGB);
  flat.Fill(CreateRGB(90, 90, 90));
  const TIEBitmap flatBefore = flat;
  IEBumpMap(flat, 0, 100);
  EXPECT_TRUE(Same(flat, flatBefore));
}

TEST(PreviewEffects, TheBumpMapLightsTheEdgesFacingTheLight) {
  TIEBitmap b = Stripes(40, 4);
  IEBumpMap(b, 0, 100);  // light from the right
  // Column 4 is bright with a dark right neighbour: its edge faces away (darker);
  // column 9 is dark with a bright right neighbour: lit.
  EXPECT_LT(b.Pixel(4, 1).r, 200);
  EXPECT_GT(b.Pixel(9, 1).r, 40);
  EXPECT_EQ(b.Pixel(2, 1), CreateRGB(200, 150, 100));  // inside a stripe: flat
}

TEST(PreviewEffects, TheLensMagnifiesItsMiddleAndKeepsTheRest) {
  const TIEBitmap src = Stripes(101, 101);
  TIEBitmap b = src;
  IELens(b, QPointF(50, 50), 30, 2.0);
  EXPECT_EQ(b.Pixel(50, 50), src.Pixel(50, 50));  // the centre stays
  EXPECT_EQ(b.Pixel(5, 5), src.Pixel(5, 5));      // outside the circle
  EXPECT_EQ(b.Pixel(50, 85), src.Pixel(50, 85));
  EXPECT_FALSE(Same(b, src));
  // Magnified: a pixel 14 to the right shows what lay 30 (14 / 30)^2 = 6.5 away.
  EXPECT_EQ(b.Pixel(64, 50), src.Pixel(56, 50));
  EXPECT_NE(src.Pixel(64, 50), src.Pixel(56, 50));
}

TEST(PreviewEffects, TheWaveShiftsRowsSidewaysAndRunsTheSameOnOneThread) {
  TIEBitmap line(60, 60, ie24RGB);
  line.Fill(CreateRGB(0, 0, 0));
  line.FillRect(QRect(30, 0, 1, 60), CreateRGB(255, 255, 255));
  TIEBitmap b = line;
  IEWave(b, 4, 60, 90);  // row 0 samples 4 pixels to the right
  EXPECT_EQ(b.Pixel(26, 0), CreateRGB(255, 255, 255));
  EXPECT_EQ(b.Pixel(30, 0), CreateRGB(0, 0, 0));
  ie::SetMaxThreads(1);
  TIEBitmap one = line;
  IEWave(one, 4, 60, 90);
  ie::SetMaxThreads(0);
  EXPECT_TRUE(Same(one, b));
}

}  // namespace
