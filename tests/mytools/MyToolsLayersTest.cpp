// Layer helpers, the shadowed text layer, shadows and the fitted rendering.
#include <gtest/gtest.h>

#include "MyToolsTestPictures.h"
#include "mytools/MyTools.h"

using namespace mytools;
using namespace mytools_test;

namespace {

// Bounds of the pixels with alpha above 0.
QRect OpaqueBounds(const TIEBitmap& b) {
  // The rectangle starts null and stays empty when no pixel shows, which callers can test with
  // isEmpty.
  QRect r;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Alpha(x, y) > 0) r |= QRect(x, y, 1, 1);
  return r;
}

}  // namespace

TEST(MyToolsLayerHelpers, AlignAndKind) {
  TIELayerList layers;
  layers.Reset(50, 40);
  layers[0].PosX = 5;
  // Nothing lies below the background, so it goes back to (0, 0) and loses its offset of 5.
  AlignLayerToBelow(layers);  // the background current
  EXPECT_EQ(layers[0].PosX, 0);
  EXPECT_EQ(layers[0].PosY, 0);
  EXPECT_TRUE(IsImageLayer(layers));
  layers.LayersAdd(Solid(10, 10, 1, 2, 3), 7, 9);
  layers.LayersAdd(Solid(10, 10, 1, 2, 3), 30, 20);
  // Each added layer becomes the current one. The layer at (30, 20) therefore moves to (7, 9), the
  // place of the layer directly beneath it, not to that of the background.
  AlignLayerToBelow(layers);
  EXPECT_EQ(layers.CurrentLayer().PosX, 7);
  EXPECT_EQ(layers.CurrentLayer().PosY, 9);
  layers.LayersAdd(ielkText);
  // IsImageLayer judges the current layer, now the text layer; the image layers below it do not
  // count.
  EXPECT_FALSE(IsImageLayer(layers));
}

TEST(MyToolsShadows, InnerShadowDarkensTheEdgesOnly) {
  TIEBitmap b = Solid(30, 30, 200, 0, 0);
  b.EnsureAlphaChannel(255);
  InnerShadow(b, vcl::clBlack, 0, 0, 3);
  // The bitmap has no transparent pixel, so its own border acts as the edge of the shape. The
  // centre, 15 pixels in, is out of the shadow's reach.
  EXPECT_LT(b.Pixel(0, 15).r, 150);
  EXPECT_EQ(b.Pixel(15, 15).r, 200);
  // A transparent pixel keeps its colour; the shape keeps its alpha.
  TIEBitmap hole = Solid(9, 9, 50, 50, 50);
  hole.EnsureAlphaChannel(255);
  // One transparent pixel gives the shape an inner edge, so the light colour must reach its
  // neighbour (4, 3) but not the hole itself.
  hole.SetAlpha(4, 4, 0);
  InnerShadow(hole, vcl::clWhite, 0, 0, 1);
  EXPECT_EQ(hole.Pixel(4, 4), CreateRGB(50, 50, 50));
  EXPECT_GT(hole.Pixel(4, 3).r, 50);
  EXPECT_EQ(hole.Alpha(4, 3), 255);
}

TEST(MyToolsShadows, SoftShadowFallsBesideTheShape) {
  TIEBitmap b(40, 40, ie24RGB);
  // All pixels start transparent, so only the 10 x 10 square drawn below casts a shadow. Moved by
  // 8 it covers 18 to 27, which puts (25, 25) well inside it, and (2, 2) and (35, 5) beyond the
  // blur.
  b.EnsureAlphaChannel(0);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) {
      b.SetPixel(x, y, CreateRGB(255, 255, 0));
      b.SetAlpha(x, y, 255);
    }
  SoftShadow(b, {.radius = 2, .dx = 8, .dy = 8, .colour = vcl::RGBColor(0, 0, 255), .intensity = 100,
                .alphaThreshold = 128});
  EXPECT_EQ(b.Pixel(15, 15), CreateRGB(255, 255, 0));  // the shape stays on top
  EXPECT_EQ(b.Alpha(15, 15), 255);
  EXPECT_GT(b.Alpha(25, 25), 200);                     // the shadow, moved by (8, 8)
  EXPECT_EQ(b.Pixel(25, 25), CreateRGB(0, 0, 255));
  EXPECT_EQ(b.Alpha(2, 2), 0);
  EXPECT_EQ(b.Alpha(35, 5), 0);
}

TEST(MyToolsTextLayer, PositionsKeyColourAndGrowth) {
  TIELayerList layers;
  layers.Reset(300, 120);
  struct Case {
    TTextPosition position;
    bool left, top, right, bottom;  // which edges the text sits at
  } cases[] = {{tpLeftTop, true, true, false, false}, {tpCentre, false, false, false, false},
               {tpRightBottom, false, false, true, true}, {tpLeftBottom, true, false, false, true},
               {tpRightTop, false, true, true, false}};
  // Every pass adds one more layer to the same list; the returned index must be that of the new,
  // current layer.
  for (const auto& c : cases) {
    const int idx = AddShadowTextLayer(layers, {.text = "Mervalo", .fontName = "DejaVu Sans", .fontSize = 16,
                                                .fontColor = vcl::clBlack, .fontStyle = fsBold,
                                                .layerTransparency = 200, .position = c.position});
    EXPECT_EQ(layers.LayersCurrent(), idx);
    const TIELayer& l = layers[idx];
    EXPECT_EQ(l.Transparency, 200);
    EXPECT_EQ(l.Width, 300);
    // The limits below are margins of the 300 x 120 layer: 60 at the sides and 6 or 10 at top and
    // bottom. Centred text must stay clear of all four.
    const QRect ink = OpaqueBounds(l.Bitmap());
    ASSERT_FALSE(ink.isEmpty()) << c.position;
    EXPECT_EQ(ink.left() < 60, c.left) << c.position;        // two blanks lead the text
    EXPECT_EQ(ink.top() < 6, c.top) << c.position;
    EXPECT_EQ(ink.right() > 240, c.right) << c.position;
    EXPECT_EQ(ink.bottom() > 110, c.bottom) << c.position;
    // If the key colour stayed opaque, the bounds would be the whole layer, 36000 pixels, against
    // the limit of 9000.
    EXPECT_LT(ink.width() * ink.height(), 300 * 120 / 4) << "the key colour around the text is transparent";
  }
  // White text: the key colour moves off white, so the text stays.
  const int white = AddShadowTextLayer(layers, {.text = "W", .fontName = "DejaVu Sans", .fontSize = 30,
                                                .fontColor = vcl::clWhite, .position = tpCentre});
  const TIEBitmap& wb = layers[white].Bitmap();
  bool whiteInk = false;
  for (int y = 0; y < wb.Height(); ++y)
    for (int x = 0; x < wb.Width(); ++x) whiteInk |= wb.Alpha(x, y) == 255 && wb.Pixel(x, y) == CreateRGB(255, 255, 255);
  EXPECT_TRUE(whiteInk);

  // Positions 2..8 let a small layer grow to hold the text; 0 and 1 cut it.
  TIELayerList small;
  small.Reset(20, 10);
  const int grown = AddShadowTextLayer(small, {.text = "a long text", .fontName = "DejaVu Sans", .fontSize = 20,
                                                .position = tpRightBottom, .centre = true});
  EXPECT_GT(small[grown].Width, 20);
  EXPECT_GT(small[grown].Height, 10);
  // The layer is larger than the background, so its position can be negative: a width of 120 would
  // give 10 - 60 = -50.
  EXPECT_EQ(small[grown].PosX, 10 - small[grown].Width / 2);  // centred on the background
  EXPECT_EQ(small[grown].PosY, 5 - small[grown].Height / 2);
  // The grown layer is current now, yet the new one takes its 20 x 10 size from the background.
  const int cut = AddShadowTextLayer(small, {.text = "a long text", .fontName = "DejaVu Sans", .fontSize = 20,
                                              .position = tpLeftMiddle});
  EXPECT_EQ(small[cut].Width, 20);
  EXPECT_EQ(small[cut].Height, 10);
}

TEST(MyToolsTextLayer, SoftShadowAndBevel) {
  TIELayerList layers;
  layers.Reset(200, 100);
  // Text at the top centre leaves room to the right and below, so the layer's edge does not cut
  // off the shadow that the second call adds.
  TShadowText text{.text = "O", .fontName = "DejaVu Sans", .fontSize = 40, .fontColor = vcl::RGBColor(200, 0, 0),
                   .fontStyle = fsBold, .position = tpCentreTop};
  const int plain = AddShadowTextLayer(layers, text);
  text.bevel = true;
  text.softShadow = true;
  text.softRadius = 3;
  text.softX = text.softY = 6;
  text.softColor = vcl::clBlue;
  const int shadowed = AddShadowTextLayer(layers, text);
  const QRect a = OpaqueBounds(layers[plain].Bitmap()), b = OpaqueBounds(layers[shadowed].Bitmap());
  // The shadow is moved by 6 each way, so it must show more than 3 pixels past the plain letter;
  // the rest is slack for the glyph's shape and the faint blur.
  EXPECT_GT(b.right(), a.right() + 3);
  EXPECT_GT(b.bottom(), a.bottom() + 3);
  // The bevel lights one side and shades the other.
  const TIEBitmap& bb = layers[shadowed].Bitmap();
  const TIEBitmap& pb = layers[plain].Bitmap();
  int changed = 0;
  // Only pixels that are opaque in the plain layer are compared, which leaves the shadow around
  // the letter out of the count. This needs the letter at the same place in both layers.
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x)
      if (pb.Alpha(x, y) == 255 && bb.Pixel(x, y) != pb.Pixel(x, y)) ++changed;
  EXPECT_GT(changed, 20);
}

TEST(MyToolsRenderFitted, CoversThenFitsTheOverlay) {
  TIEBitmap src(100, 50, ie24RGB);
  src.FillRect(QRect(0, 0, 50, 50), CreateRGB(255, 0, 0));
  src.FillRect(QRect(50, 0, 50, 50), CreateRGB(0, 0, 255));
  TIEBitmap t;
  // To cover 50 x 50 the source needs the larger of the scales 0.5 and 1. At scale 1 columns 25 to
  // 74 remain, so the seam at 50 lands on 25, between the last two pixels checked.
  RenderFitted(t, src, nullptr, {.width = 50, .height = 50, .blur = 0, .opacity = 1.0, .fill = vcl::clWhite});
  ASSERT_EQ(t.Width(), 50);
  ASSERT_EQ(t.Height(), 50);
  EXPECT_EQ(t.Pixel(0, 0), CreateRGB(255, 0, 0));  // the middle of the source, the sides cut off
  EXPECT_EQ(t.Pixel(49, 49), CreateRGB(0, 0, 255));
  EXPECT_EQ(t.Pixel(24, 10), CreateRGB(255, 0, 0));
  EXPECT_EQ(t.Pixel(25, 10), CreateRGB(0, 0, 255));

  const TIEBitmap overlay = Solid(100, 50, 0, 255, 0);
  // The overlay uses the smaller scale, 0.5, and starts at row (50 - 25) / 2 = 12. Blur and
  // opacity act on the background alone, so the overlay stays pure green.
  RenderFitted(t, src, &overlay, {.width = 50, .height = 50, .blur = 3, .opacity = 0.5, .fill = vcl::clWhite});
  EXPECT_EQ(t.Pixel(25, 25), CreateRGB(0, 255, 0));  // fitted: 50 x 25, centred
  EXPECT_EQ(t.Pixel(25, 12), CreateRGB(0, 255, 0));
  EXPECT_NE(t.Pixel(25, 5), CreateRGB(0, 255, 0));
  // This pixel is far from the seam, so the blur mixes red with red only. Half of red's green
  // value 0 and half of white's 255 give about 128.
  const TRGB faded = t.Pixel(2, 2);  // red at half opacity over white, blurred
  EXPECT_NEAR(faded.r, 255, 2);
  EXPECT_NEAR(faded.g, 128, 3);

  // A transparent overlay leaves the background as it is.
  TIEBitmap clear = Solid(100, 50, 0, 255, 0), plain;
  clear.EnsureAlphaChannel(0);
  RenderFitted(plain, src, nullptr, {.width = 50, .height = 50, .blur = 0, .opacity = 1.0, .fill = vcl::clWhite});
  RenderFitted(t, src, &clear, {.width = 50, .height = 50, .blur = 0, .opacity = 1.0, .fill = vcl::clWhite});
  // An overlay with alpha 0 everywhere must give the same picture as no overlay, even though its
  // colour is green and t still held the previous rendering.
  EXPECT_TRUE(t.SameContent(plain));
}
