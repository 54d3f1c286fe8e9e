#include <QPolygon>

#include "MervaloTest.h"
#include "imagepack/TImageEnProc.h"
#include "layers/GradientMap.h"

class GradientMapTest : public mvtest::MervaloTest {};

namespace {
// An ordered strip whose entries tell their own index.
TGradientLut indexLut() {
  TGradientLut lut;
  for (int k = 0; k < 256; ++k) lut[size_t(k)] = CreateRGB(k, 255 - k, 7);
  return lut;
}
}  // namespace

TEST_F(GradientMapTest, PixelsTakeTheEntryOfTheirChannelMean) {
  struct Case {
    TRGB in;
    int entry;
  };
  // (B + G + R) div 3: black the left end, white the right end, pure red a third.
  const Case cases[] = {{CreateRGB(0, 0, 0), 0},     {CreateRGB(255, 255, 255), 255}, {CreateRGB(255, 0, 0), 85},
                        {CreateRGB(0, 0, 255), 85},  {CreateRGB(1, 1, 0), 0},          {CreateRGB(100, 50, 0), 50},
                        {CreateRGB(254, 255, 255), 254}};
  TIEBitmap bmp(int(std::size(cases)), 1);
  for (int i = 0; i < int(std::size(cases)); ++i) bmp.SetPixel(i, 0, cases[i].in);
  ASSERT_TRUE(ApplyGradientMap(bmp, indexLut(), bmp.Rect()));
  for (int i = 0; i < int(std::size(cases)); ++i) EXPECT_EQ(bmp.Pixel(i, 0).r, cases[i].entry) << i;
}

TEST_F(GradientMapTest, TransparentPixelsTurnWhiteAndTheRegionBounds) {
  TIEBitmap bmp(4, 3);
  bmp.Fill(CreateRGB(30, 30, 30));
  bmp.EnsureAlphaChannel();
  bmp.SetAlpha(1, 1, 0);
  bmp.SetAlpha(2, 1, 1);
  ASSERT_TRUE(ApplyGradientMap(bmp, indexLut(), QRect(1, 1, 2, 2)));
  EXPECT_EQ(bmp.Pixel(1, 1), CreateRGB(255, 255, 255));  // whatever the strip holds
  EXPECT_EQ(bmp.Pixel(2, 1), CreateRGB(30, 225, 7));      // nearly transparent is still mapped
  EXPECT_EQ(bmp.Pixel(0, 0), CreateRGB(30, 30, 30));      // outside the region
  EXPECT_EQ(bmp.Pixel(3, 2), CreateRGB(30, 30, 30));
  TIEBitmap grey(2, 2, ie8g);
  EXPECT_FALSE(ApplyGradientMap(grey, indexLut(), grey.Rect()));
}

TEST_F(GradientMapTest, OnlySelectedPixelsChangeInsideTheProcessingStep) {
  TIELayerList layers;
  layers.Reset(8, 8, CreateRGB(200, 200, 200));
  TIEMask sel(8, 8);
  // A triangle: its box covers more than it selects.
  sel.SelectPolygon(QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(0, 8)}));
  TImageEnProc proc(&layers, &sel);
  ASSERT_TRUE(MapCurrentLayer(proc, indexLut()));
  const TIEBitmap& b = layers[0].Bitmap();
  EXPECT_EQ(b.Pixel(1, 1), CreateRGB(200, 55, 7));
  EXPECT_EQ(b.Pixel(7, 7), CreateRGB(200, 200, 200));  // outside the selection
  EXPECT_EQ(b.Pixel(6, 5), CreateRGB(200, 200, 200));  // inside the box, not selected
  ASSERT_EQ(proc.UndoCount(), 1);
  EXPECT_EQ(proc.UndoCaptions(0), "Verlaufsumsetzung");
  proc.Undo();
  EXPECT_EQ(layers[0].Bitmap().Pixel(1, 1), CreateRGB(200, 200, 200));
}

TEST_F(GradientMapTest, StripEndsAreTheGradientEnds) {
  // A hard step from red to blue along a 580 x 12 strip: the resampled
  // strip starts with the left colour and ends with the right one.
  TIEBitmap strip(580, 12);
  strip.FillRect(QRect(0, 0, 290, 12), CreateRGB(255, 0, 0));
  strip.FillRect(QRect(290, 0, 290, 12), CreateRGB(0, 0, 255));
  const TGradientLut lut = GradientLutFrom(strip);
  EXPECT_EQ(lut[0], CreateRGB(255, 0, 0));
  EXPECT_EQ(lut[100], CreateRGB(255, 0, 0));
  EXPECT_EQ(lut[160], CreateRGB(0, 0, 255));
  EXPECT_EQ(lut[255], CreateRGB(0, 0, 255));
  // The document command's strip keeps the picture's shape: 256 wide.
  const TIEBitmap scratch = GradientMapScratch(strip, 640, 480);
  EXPECT_EQ(scratch.Width(), 256);
  EXPECT_EQ(scratch.Height(), 192);
  EXPECT_EQ(scratch.Pixel(0, 0), CreateRGB(255, 0, 0));
  EXPECT_EQ(scratch.Pixel(255, 0), CreateRGB(0, 0, 255));
}
