// The retouch brush's dabs: under the brush each mode gives what its
// routine gives on the whole picture, the coverage (shape, feathering,
// transparency), the stroke and what a dab leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "imagepack/IEArtistic.h"
#include "imagepack/IEBlur.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEPixelEffects.h"
#include "imagepack/IEPreviewEffects.h"
#include "imagepack/IERetouch.h"
#include "vcl/Numbers.h"

namespace {

// Ramps, a hard edge and a scatter of values: every effect has something to change.
TIEBitmap Fixture(int w = 64, int h = 48) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int n = (x * 37 + y * 91 + x * y * 13) % 97;
      b.SetPixel(x, y, TRGB{uint8_t(x < 30 ? 40 + n : 200 - n), uint8_t(4 * x + n / 2), uint8_t(5 * y + n)});
    }
  return b;
}

TIERetouchParams Hard(TIERetouchMode mode) {
  TIERetouchParams p;
  p.RetouchMode = mode;
  p.BrushWidth = p.BrushHeight = 21;
  p.Feathering = 0;
  p.Transparency = 255;
  return p;
}

bool InCircle21(int dx, int dy) { return std::hypot(dx / 10.5, dy / 10.5) < 1; }

// Each channel: the mean of the pixels of its block of the picture's grid, cut.
TIEBitmap BlockMeans(const TIEBitmap& in, int block) {
  TIEBitmap out = in;
  for (int y = 0; y < in.Height(); ++y)
    for (int x = 0; x < in.Width(); ++x) {
      const int x0 = x / block * block, y0 = y / block * block;
      int r = 0, g = 0, b = 0, n = 0;
      for (int yy = y0; yy < std::min(y0 + block, in.Height()); ++yy)
        for (int xx = x0; xx < std::min(x0 + block, in.Width()); ++xx, ++n) {
          const TRGB p = in.Pixel(xx, yy);
          r += p.r, g += p.g, b += p.b;
        }
      out.SetPixel(x, y, TRGB{uint8_t(b / n), uint8_t(g / n), uint8_t(r / n)});
    }
  return out;
}

TEST(Retouch, UnderTheBrushEachModeGivesWhatItsRoutineGivesOnTheWholePicture) {
  struct TCase {
    TIERetouchMode mode;
    std::function<void(TIEBitmap&)> whole;
  } cases[] = {
      {iermBlur, [](TIEBitmap& b) { IEBlur(b, 5); }},
      {iermMotionBlur, [](TIEBitmap& b) { IEMotionBlur(b, 0, 15); }},  // the stroke runs to the right
      {iermAutoSharpen, [](TIEBitmap& b) { IEAutoSharp(b, 65, 0.25); }},
      {iermSharpen, [](TIEBitmap& b) { IESharpen(b, 10, 1); }},
      {iermUnsharpen, [](TIEBitmap& b) { IEUnsharpMask(b, 2, 1, 0); }},
      {iermSmooth, [](TIEBitmap& b) { IEMedianFilter(b, TIEMedianParams{.WindowX = 11, .WindowY = 11}); }},
      {iermPixelize, [](TIEBitmap& b) { b = BlockMeans(b, 5); }},
      {iermBrightness,
       [](TIEBitmap& b) {
         for (int y = 0; y < b.Height(); ++y)
           for (int i = 0; i < b.Width() * 3; ++i) b.ScanLine(y)[i] = uint8_t(std::min(255, b.ScanLine(y)[i] + 10));
       }},
      {iermSaturation, [](TIEBitmap& b) { IESaturateBitmap(b, b, 76); }},  // Trunc(30 x 2.55)
      {iermWave, [](TIEBitmap& b) { IEWave(b, 4, 16, 0); }},
      {iermPencilSketch, [](TIEBitmap& b) { IEPencilSketch(b, TIEPencilSketchParams{}); }},
  };
  for (const TCase& k : cases)
    for (const QPoint centre : {QPoint(37, 23), QPoint(3, 44)}) {  // inside, and cut by two edges
      SCOPED_TRACE(testing::Message() << "mode " << int(k.mode) << " at " << centre.x() << "," << centre.y());
      const TIEBitmap before = Fixture();
      TIEBitmap expected = before;
      k.whole(expected);
      TIEBitmap bmp = before;
      const QRect changed = IERetouchDab(bmp, centre, centre - QPoint(4, 0), Hard(k.mode));
      EXPECT_EQ(changed, QRect(centre - QPoint(10, 10), QSize(21, 21)) & bmp.Rect());
      int differing = 0, painted = 0;
      for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) {
          const bool under = InCircle21(x - centre.x(), y - centre.y());
          const TRGB want = under ? expected.Pixel(x, y) : before.Pixel(x, y);
          if (bmp.Pixel(x, y) != want) ++differing;
          if (bmp.Pixel(x, y) != before.Pixel(x, y)) ++painted;
        }
      EXPECT_EQ(differing, 0);
      EXPECT_GT(painted, 0);
    }
}

TEST(Retouch, TheSmudgePullsTheBlurredPictureFromWhereTheBrushStoodByItsPressure) {
  const TIEBitmap before = Fixture();
  TIEBitmap blurred = before;
  IEBoxBlurPlane(blurred.ScanLine(0), blurred.Width(), blurred.Height(), 3, blurred.RowLen(), 3);
  TIERetouchParams p = Hard(iermSmudge);  // pressure 15 of 20, smudge blur 3
  TIEBitmap bmp = before;
  const QPoint centre(40, 20), previous(33, 17);
  IERetouchDab(bmp, centre, previous, p);
  for (int y = 10; y <= 30; ++y)
    for (int x = 30; x <= 50; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      if (!InCircle21(x - 40, y - 20)) {
        ASSERT_EQ(bmp.Pixel(x, y), before.Pixel(x, y));
        continue;
      }
      const TRGB o = before.Pixel(x, y), s = blurred.Pixel(x - 7, y - 3);
      auto mix = [](int o, int s) { return uint8_t(o + vcl::Round((s - o) * 0.75L)); };
      ASSERT_EQ(bmp.Pixel(x, y), (TRGB{mix(o.b, s.b), mix(o.g, s.g), mix(o.r, s.r)}));
    }
  // Pressure 0 moves nothing.
  p.SmudgePressure = 0;
  TIEBitmap still = before;
  IERetouchDab(still, centre, previous, p);
  EXPECT_EQ(still.Pixel(40, 20), before.Pixel(40, 20));
}

TEST(Retouch, CoverageFollowsShapeFeatheringAndTransparency) {
  TIEBitmap flat(41, 41, ie24RGB);
  auto dab = [&](TIERetouchParams p) {
    flat.Fill(TRGB{100, 100, 100});
    p.RetouchMode = iermBrightness;
    p.BrightnessAdjustment = 100;
    IERetouchDab(flat, {20, 20}, {20, 20}, p);
    return std::array<int, 4>{flat.Pixel(20, 20).g, flat.Pixel(30, 20).g, flat.Pixel(30, 30).g, flat.Pixel(31, 20).g};
  };
  TIERetouchParams p = Hard(iermBrightness);
  // Full strength: inside 200; the box's corner only with the rectangle; nothing beyond the box.
  EXPECT_EQ(dab(p), (std::array<int, 4>{200, 200, 100, 100}));
  p.BrushShape = iebsRectangle;
  EXPECT_EQ(dab(p), (std::array<int, 4>{200, 200, 200, 100}));
  // Transparency 128 of 255: 100 + Round(100 x 128 / 255) = 150.
  p.BrushShape = iebsCircle;
  p.Transparency = 128;
  EXPECT_EQ(dab(p)[0], 150);
  // Feathering 2: the rim pixel half a pixel inside the edge takes a quarter.
  p.Transparency = 255;
  p.Feathering = 2;
  EXPECT_EQ(dab(p), (std::array<int, 4>{200, 125, 100, 100}));
  // An even side has its middle between two pixels: 20 wide covers 10..29 around 20.
  p = Hard(iermBrightness);
  p.BrushShape = iebsRectangle;
  p.BrushWidth = 20;
  EXPECT_EQ(IERetouchBrushBox(p, {20, 20}, flat.Rect().size()), QRect(10, 10, 20, 21));
  EXPECT_GT(IERetouchShapeCoverage(p, -10, 0), 0);
  EXPECT_GT(IERetouchShapeCoverage(p, 9, 0), 0);
  EXPECT_EQ(IERetouchShapeCoverage(p, 10, 0), 0);
  // Transparency 0 paints nothing.
  p.Transparency = 0;
  EXPECT_EQ(dab(p)[0], 100);
}

TEST(Retouch, AStrokeDabsAlongItsWholePathAndLeavesAlphaAndOtherFormatsAlone) {
  TIEBitmap bmp(80, 40, ie24RGB);
  bmp.Fill(TRGB{50, 50, 50});
  bmp.EnsureAlphaChannel(77);
  TIERetouchParams p = Hard(iermBrightness);
  p.BrushWidth = p.BrushHeight = 9;
  const QRect changed = IERetouchLine(bmp, {10, 20}, {60, 20}, p);
  // The first dab is the press's; the segment's start at 12, two pixels on.
  EXPECT_EQ(changed, QRect(QPoint(8, 16), QPoint(64, 24)));
  for (int x = 10; x <= 60; ++x) EXPECT_GE(bmp.Pixel(x, 20).g, 60) << x;
  EXPECT_EQ(bmp.Pixel(30, 30).g, 50);
  EXPECT_EQ(bmp.Pixel(70, 20).g, 50);
  EXPECT_EQ(bmp.Alpha(30, 20), 77);
  TIEBitmap grey(20, 20, ie8g);
  grey.Fill(TRGB{50, 50, 50});
  EXPECT_TRUE(IERetouchDab(grey, {10, 10}, {10, 10}, p).isEmpty());
  EXPECT_EQ(grey.Pixel(10, 10).g, 50);
}

}  // namespace
