// Zoom maths, resampling, compositing and the selection mask, without widgets.
#include "imagepack/view/Resample.h"
#include "imagepack/view/ViewGeometry.h"
#include "imagepack/view/ViewRenderer.h"
#include "imagepack/view/ViewSelection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "imagepack/IEMix.h"

using namespace view;

using view::ViewGeometry;

namespace {

// These tests check the canvas's maths on plain values, with no widget: mapping between screen and
// picture, resampling, compositing layers into a QImage, and the selection mask. The renderer and
// zoom cases set up their view with geometry(), whose zoom is in percent, and flat test pictures
// come from solid(). Results are compared with numbers worked out by hand or, for the fast linear
// filter, with a second per-pixel formula. TRGB literals list blue first, so TRGB{0, 0, 200} reads
// back as QColor(200, 0, 0).
ViewGeometry geometry(QSize bmp, QSize client, double zoom, bool center) {
  ViewGeometry g;
  g.SetCenter(center);
  g.SetBitmapSize(bmp);
  g.SetClientSize(client);
  g.SetZoom(zoom);
  return g;
}

// The ie24RGB bitmap starts with colour only; a test that needs transparency calls
// EnsureAlphaChannel afterwards and gives the starting alpha.
TIEBitmap solid(int w, int h, TRGB c) {
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(c);
  return b;
}

}  // namespace

TEST(ViewGeometryTest, MapsBothWaysAndKeepsThePointUnderTheCursorWhenZooming) {
  struct Case { QSize bmp, client; double zoom; bool center; QPointF screen; double newZoom; };
  // The cases cover pictures larger and smaller than the client, zooming in and out, and both
  // placements. In the fourth, screen point 10 at 400 % is picture point 2.5; at 800 % that lies
  // at 20, so the view must scroll to 10 to keep it under the pointer.
  const Case cases[] = {
      {{6000, 4000}, {1600, 1000}, 100, true, {800, 500}, 200},
      {{6000, 4000}, {1600, 1000}, 25, true, {123, 77}, 33.3},
      {{300, 200}, {1600, 1000}, 100, true, {700, 450}, 400},   // small picture, centred
      {{300, 200}, {1600, 1000}, 400, false, {10, 10}, 800},
      {{6000, 4000}, {1600, 1000}, 800, false, {1500, 900}, 50},
  };
  for (const Case& c : cases) {
    ViewGeometry g = geometry(c.bmp, c.client, c.zoom, c.center);
    // The picture point is taken before ZoomAt, because the checks below map it through the new
    // zoom. It keeps its fraction: a value rounded to whole pixels would fail the 1e-9 round trip.
    const QPointF b = g.Scr2Bmp(c.screen);
    const QPointF back = g.Bmp2Scr(b);
    EXPECT_NEAR(back.x(), c.screen.x(), 1e-9);
    EXPECT_NEAR(back.y(), c.screen.y(), 1e-9);
    g.ZoomAt(c.screen.x(), c.screen.y(), c.newZoom);
    EXPECT_DOUBLE_EQ(g.Zoom(), c.newZoom);
    // Unless the scroll range stops it, the same picture point stays under the pointer (within a pixel).
    const bool clampedX = g.ViewX() == 0 || g.ViewX() == g.MaxViewX();
    // A picture that fits has a scroll range of 0, so its axis counts as stopped and is skipped.
    // The 300 x 200 picture at 400 % is 1200 x 800 in a 1600 x 1000 client, so neither axis is
    // checked there.
    const bool clampedY = g.ViewY() == 0 || g.ViewY() == g.MaxViewY();
    if (!clampedX) EXPECT_NEAR(g.XBmp2Scr(b.x()), c.screen.x(), 1.0);
    if (!clampedY) EXPECT_NEAR(g.YBmp2Scr(b.y()), c.screen.y(), 1.0);
  }
}

TEST(ViewGeometryTest, FitShowsTheWholePictureAndScrollStaysInRange) {
  ViewGeometry g = geometry({6000, 4000}, {1600, 1000}, 100, true);
  // Fit takes the smaller of the two ratios: 1600 / 6000 is 26.7 %, 1000 / 4000 is 25 %, so the
  // height decides.
  g.Fit();
  EXPECT_DOUBLE_EQ(g.Zoom(), 25.0);
  EXPECT_EQ(g.MaxViewX(), 0);  // 1500 x 1000 fits
  g.SetZoom(100);
  // One value lies below the range and one above it; each axis is clamped on its own, y to the
  // zoomed height less the client height.
  g.SetViewXY(-50, 999999);
  EXPECT_EQ(g.ViewX(), 0);
  EXPECT_EQ(g.ViewY(), 4000 - 1000);
  ViewGeometry small = geometry({100, 50}, {400, 300}, 100, true);
  // Half of the free space goes before the picture: (400 - 100) / 2 = 150 across and (300 - 50) /
  // 2 = 125 down.
  EXPECT_EQ(small.OffsetX(), 150);
  EXPECT_EQ(small.OffsetY(), 125);
  EXPECT_EQ(small.PictureScreenRect(), QRect(150, 125, 100, 50));
}

TEST(ResampleTest, KernelsKeepFlatAreasFlatAndAverageWhenShrinking) {
  TIEBitmap flat = solid(40, 30, TRGB{10, 120, 250});
  for (int f = 0; f < rfFilterCount; ++f) {
    // 40 to 17 and 30 to 11 are uneven ratios, so the pixels get differing sets of kernel weights.
    // Each set has to add up to exactly one, or the flat colour would drift by a step.
    TIEBitmap out = view::ResampleRegion(flat, QRectF(0, 0, 40, 30), 17, 11, TResampleFilter(f));
    ASSERT_EQ(out.Width(), 17);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 17; ++x) {
        EXPECT_EQ(out.Pixel(x, y), (TRGB{10, 120, 250})) << view::ResampleFilterName(TResampleFilter(f)) << " " << x << "," << y;
        // The source has no alpha channel, and the result must still read as fully opaque.
        EXPECT_EQ(out.Alpha(x, y), 255) << view::ResampleFilterName(TResampleFilter(f));
      }
  }
  // Black and white columns shrunk 2:1 by a box average to mid grey; the
  // projections keep the dark or the light line.
  TIEBitmap stripes(8, 2, ie24RGB);
  // Even columns are black and odd ones white, so at 2:1 each output pixel covers one of each: the
  // average is 127.5, rounded to 128, while the projections pick 0 or 255.
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 2; ++y) stripes.SetPixel(x, y, x % 2 ? TRGB{255, 255, 255} : TRGB{0, 0, 0});
  EXPECT_EQ(view::ResampleRegion(stripes, QRectF(0, 0, 8, 2), 4, 1, rfWICFant).Pixel(1, 0).g, 128);
  EXPECT_EQ(view::ResampleRegion(stripes, QRectF(0, 0, 8, 2), 4, 1, rfProjectBW).Pixel(1, 0).g, 0);
  EXPECT_EQ(view::ResampleRegion(stripes, QRectF(0, 0, 8, 2), 4, 1, rfProjectWB).Pixel(1, 0).g, 255);
}

TEST(ResampleTest, TransparentPixelsDoNotBleedTheirColour) {
  TIEBitmap b = solid(8, 8, TRGB{0, 0, 0});
  // All pixels start as transparent black; the loop then makes columns 4 to 7 opaque red.
  b.EnsureAlphaChannel(0);
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) { b.SetPixel(x, y, TRGB{0, 0, 255}); b.SetAlpha(x, y, 255); }
  // Output columns 0 and 1 come from the clear half, 2 and 3 from the red one. The Lanczos kernel
  // is wider than one output pixel and reaches across the edge, so the alpha checks give limits
  // instead of exact values.
  TIEBitmap out = view::ResampleRegion(b, QRectF(0, 0, 8, 8), 4, 4, rfLanczos3);
  // Next to the edge the colour that shows is pure red, not darkened by the
  // black of the transparent pixels; the transparent side stays (almost) clear.
  EXPECT_LT(out.Alpha(1, 2), 60);
  EXPECT_EQ(out.Pixel(1, 2), (TRGB{0, 0, 255}));
  EXPECT_GT(out.Alpha(2, 2), 200);
  EXPECT_EQ(out.Pixel(2, 2), (TRGB{0, 0, 255}));
  EXPECT_EQ(out.Pixel(3, 2), (TRGB{0, 0, 255}));
  EXPECT_LT(out.Alpha(0, 0), 10);
}

TEST(RendererTest, CompositesLayersWithOpacityAlphaAndMaskAtZoom) {
  TIEBitmap base = solid(20, 10, TRGB{0, 0, 200});
  TIEBitmap top = solid(4, 4, TRGB{0, 200, 0});
  top.EnsureAlphaChannel(255);
  top.SetAlpha(0, 0, 0);
  TIEBitmap mask(4, 4, ie8g);
  mask.Bits()[0] = 0;
  for (size_t i = 0; i < mask.ByteSize(); ++i) mask.Bits()[i] = 255;
  // Mask pixel (3, 3) belongs to the layer placed at (5, 2), so it hides picture pixel (8, 5),
  // which is checked below.
  mask.ScanLine(3)[3] = 0;  // masked out pixel
  // Layers are listed from the bottom up. They point at the local bitmaps and the mask, which
  // therefore have to live until the last render.
  std::vector<view::RenderLayer> layers(2);
  layers[0].Bitmap = &base;
  layers[0].Width = 20;
  layers[0].Height = 10;
  layers[1].Bitmap = &top;
  layers[1].PosX = 5;
  layers[1].PosY = 2;
  layers[1].Width = 4;
  layers[1].Height = 4;
  layers[1].Opacity = 128;
  layers[1].Mask = &mask;
  for (double zoom : {100.0, 200.0}) {
    ViewGeometry g = geometry({20, 10}, {40, 20}, zoom, false);
    QImage out(40, 20, QImage::Format_RGB32);
    out.fill(QColor(1, 2, 3));
    view::RenderOptions opt;
    // Without a filter each picture pixel becomes a block of k x k equal screen pixels, so at()
    // can read the block's first pixel.
    opt.Filter = rfNone;
    view::RenderComposite(out, out.rect(), g, layers, opt);
    const int k = int(zoom / 100);
    auto at = [&](int bx, int by) { return QColor(out.pixel(bx * k, by * k)); };
    EXPECT_EQ(at(0, 0), QColor(200, 0, 0)) << zoom;
    EXPECT_EQ(at(5, 2), QColor(200, 0, 0)) << "transparent pixel of the top layer";
    EXPECT_EQ(at(8, 5), QColor(200, 0, 0)) << "masked pixel";
    // 128/255 of green over red: 200 + (0 - 200) * 128 / 255 rounded.
    EXPECT_EQ(at(6, 3), QColor(100, 100, 0)) << zoom;
    // At 100 % the picture covers only 20 x 10 of the 40 x 20 image; at 200 % it fills it and
    // there is no outside to check.
    if (zoom == 100) EXPECT_EQ(QColor(out.pixel(39, 19)), QColor(1, 2, 3)) << "outside the picture is left alone";
  }
}

TEST(RendererTest, FastLinearFilterMixesTheFourNearestPixels) {
  // The fast filter written out per pixel: the source point of a screen
  // pixel's centre, its four neighbours mixed along the row first (weight
  // Round(fraction * 256)), then between the rows, each step rounded; alpha
  // the same way; the result over the background by its alpha.
  TIEBitmap pic(53, 37, ie24RGB);
  pic.EnsureAlphaChannel(255);
  for (int y = 0; y < 37; ++y)
    for (int x = 0; x < 53; ++x) {
      // The products wrap at 256, which gives neighbouring pixels large jumps, so a wrong
      // neighbour or weight shows up in the result.
      pic.SetPixel(x, y, CreateRGB((x * 37 + y * 11) & 255, (x * 5 + y * 29) & 255, (x * y) & 255));
      pic.SetAlpha(x, y, uint8_t((x * 13 + y * 7) & 255));
    }
  // The weight runs from 0 to 256 and adding 128 rounds before the shift: halfway from 0 to 255 is
  // (255 * 128 + 128) >> 8 = 128.
  auto lerp = [](int a, int b, int f) { return a + (((b - a) * f + 128) >> 8); };
  for (double zoom : {26.6, 61.0, 150.0, 333.0}) {
    ViewGeometry g = geometry({53, 37}, {90, 70}, zoom, true);
    const ViewMapping m = g.Mapping();
    std::vector<view::RenderLayer> layers(1);
    layers[0].Bitmap = &pic;
    layers[0].Width = 53;
    layers[0].Height = 37;
    QImage out(90, 70, QImage::Format_RGB32);
    out.fill(QColor(10, 20, 30));
    view::RenderComposite(out, out.rect(), g, layers, view::RenderOptions{rfFastLinear});
    const QRect pr = m.PictureRect.intersected(out.rect());
    for (int sy = pr.top(); sy <= pr.bottom(); ++sy)
      for (int sx = pr.left(); sx <= pr.right(); ++sx) {
        // The half added takes the screen pixel's centre, the half taken off counts from the
        // source pixels' centres. At scale 1 and origin 0, screen pixel 10 gives exactly 10.
        const double lx = (sx + 0.5 - m.OriginX) / m.Scale - 0.5, ly = (sy + 0.5 - m.OriginY) / m.Scale - 0.5;
        if (lx < -0.5 || ly < -0.5 || lx >= 52.5 || ly >= 36.5) continue;  // beyond the layer's pixels
        // Left of the first pixel's centre lx is negative. floor(-0.3) gives -1 and a fraction of
        // 0.7; a plain cast would give 0 and a negative weight.
        int ax = int(std::floor(lx)), ay = int(std::floor(ly));
        const int fx = int(std::lround((lx - ax) * 256));
        int fy = int(std::lround((ly - ay) * 256));
        // A fraction such as 0.999 rounds to a weight of 256, which means the next row alone: step
        // to that row and mix nothing.
        if (fy == 256) ++ay, fy = 0;
        // Neighbours beyond the border repeat the edge pixel: with ax = -1 both columns become 0.
        const int x0 = std::clamp(ax, 0, 52), x1 = std::clamp(ax + 1, 0, 52);
        const int y0 = std::clamp(ay, 0, 36), y1 = fy == 0 ? y0 : std::clamp(ay + 1, 0, 36);
        // Colour is mixed without regard to alpha, so the colour of transparent pixels does count
        // here, unlike in the Lanczos resampling test.
        auto channel = [&](auto get) {
          return lerp(lerp(get(x0, y0), get(x1, y0), fx), lerp(get(x0, y1), get(x1, y1), fx), fy);
        };
        const int a = channel([&](int x, int y) { return int(pic.Alpha(x, y)); });
        const int r = channel([&](int x, int y) { return int(pic.Pixel(x, y).r); });
        const int gr = channel([&](int x, int y) { return int(pic.Pixel(x, y).g); });
        const int b = channel([&](int x, int y) { return int(pic.Pixel(x, y).b); });
        // With a mixed alpha of 0 the background must stay as it was; otherwise it is blended once
        // with the already rounded channel values.
        const QColor expect = a == 0 ? QColor(10, 20, 30)
                                     : QColor(IEMix255(10, r, a), IEMix255(20, gr, a), IEMix255(30, b, a));
        ASSERT_EQ(QColor(out.pixel(sx, sy)), expect) << "zoom " << zoom << " at " << sx << "," << sy;
      }
  }
}

TEST(RendererTest, QualityFilterPathMatchesFastPathOnFlatPictures) {
  TIEBitmap base = solid(600, 400, TRGB{30, 60, 90});
  std::vector<view::RenderLayer> layers(1);
  layers[0].Bitmap = &base;
  layers[0].Width = 600;
  layers[0].Height = 400;
  // At 26.6 % the picture measures 159.6 x 106.4 screen pixels, so it is a little too high for the
  // client and its width is no whole number.
  ViewGeometry g = geometry({600, 400}, {160, 100}, 26.6, true);
  for (TResampleFilter f : {rfFastLinear, rfLanczos3, rfBicubic, rfNone}) {
    QImage out(160, 100, QImage::Format_RGB32);
    out.fill(Qt::black);
    view::RenderComposite(out, out.rect(), g, layers, view::RenderOptions{f});
    const QRect pr = g.PictureScreenRect();
    EXPECT_EQ(QColor(out.pixel(pr.center())), QColor(90, 60, 30)) << view::ResampleFilterName(f);
    // The corner pixel must have the full colour too, with none of the black behind it mixed in.
    EXPECT_EQ(QColor(out.pixel(pr.left(), pr.top())), QColor(90, 60, 30)) << view::ResampleFilterName(f);
  }
}

TEST(ViewSelectionTest, ShapesCombineByModeAndKeepTheirBounds) {
  view::ViewSelection s;
  s.SetPictureSize(100, 80);
  s.Rect(QRect(10, 10, 20, 20), iespReplace);
  EXPECT_EQ(s.Bounds(), QRect(10, 10, 20, 20));
  s.Rect(QRect(50, 40, 10, 10), iespAdd);
  // The bounds span both squares, x 10 to 59 and y 10 to 49, though the space between them, such
  // as (40, 35), is not selected.
  EXPECT_EQ(s.Bounds(), QRect(10, 10, 50, 40));
  EXPECT_TRUE(s.IsPointInside(55, 45));
  EXPECT_FALSE(s.IsPointInside(40, 35));
  s.Rect(QRect(0, 0, 100, 20), iespSubtract);
  // Rows 0 to 19 are removed, which leaves the first square only its rows 20 to 29; the second is
  // untouched, so the bounds shrink from the top.
  EXPECT_EQ(s.Bounds(), QRect(10, 20, 50, 30));
  s.Rect(QRect(0, 0, 40, 80), iespIntersect);
  // Only columns below 40 survive, so the second square goes and the bounds close around what is
  // left of the first.
  EXPECT_EQ(s.Bounds(), QRect(10, 20, 20, 10));
  s.Move(-15, 100);  // all of it leaves the picture
  EXPECT_FALSE(s.Selected());
  s.Rect(QRect(-5, -5, 10, 10), iespReplace);  // clipped to the picture
  EXPECT_EQ(s.Bounds(), QRect(0, 0, 5, 5));
  s.Invert();
  EXPECT_FALSE(s.IsPointInside(2, 2));
  EXPECT_TRUE(s.IsPointInside(50, 50));
  // The bounds cover the whole picture again although the corner is a hole: they enclose the
  // selected pixels and don't say that all inside are selected.
  EXPECT_EQ(s.Bounds(), QRect(0, 0, 100, 80));
}

TEST(ViewSelectionTest, OutlineRunsAlongThePixelBorder) {
  view::ViewSelection s;
  s.SetPictureSize(50, 50);
  s.Rect(QRect(10, 5, 20, 8), iespReplace);
  // The outline follows pixel edges, not centres: 20 selected columns give a width of 20, not 19.
  EXPECT_EQ(s.Outline().boundingRect(), QRectF(10, 5, 20, 8));
  s.Ellipse(QRect(0, 0, 50, 50), iespReplace);
  s.Rect(QRect(20, 20, 10, 10), iespSubtract);  // a hole adds an inner border
  const QRectF b = s.Outline().boundingRect();
  // The hole lies inside, so the outer border alone sets the bounding box; the tolerance allows
  // for the ellipse's extreme pixels.
  EXPECT_NEAR(b.width(), 50, 1);
  EXPECT_TRUE(s.Outline().elementCount() > 8);
  EXPECT_FALSE(s.IsPointInside(25, 25));
  EXPECT_TRUE(s.IsPointInside(15, 25));
}
