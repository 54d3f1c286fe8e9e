/*
 * Checks the gradient model and everything painted from it, from the curve of one segment up to
 * the finished picture. The model's stops are turned into a one-dimensional colour strip,
 * DrawGradient lays out style patterns from the model, and RenderGradient fills a large square and
 * the target picture. The strip is first tested against fixed numbers and then serves as the
 * reference, so many later tests only name the strip index a pixel must show. Black to white is
 * the usual gradient, because each red value can then be worked out by hand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "imagepack/IEParallel.h"
#include "layers/GradientModel.h"
#include "vcl/Numbers.h"

using vcl::TColor;

namespace {

// Black at 0.0 to white at 1.0: strip values are then simply Trunc(255 x).
TFunkyGradient BlackToWhite() {
  TFunkyGradient g;
  g.ControlPoint[0].Color = vcl::clBlack;
  g.ControlPoint[1].Color = vcl::clWhite;
  return g;
}

// One channel is enough for the grey gradients, where red, green and blue are equal.
int Red(const TRGB& p) { return p.r; }

// Lifts the thread limit in the destructor, so the setting does not leak into later tests even if
// a test leaves early.
struct ThreadGuard {
  ~ThreadGuard() { ie::SetMaxThreads(0); }
};

}  // namespace

// A positive power gives x^p, so 0.5 with 3 is 0.125. A negative one mirrors the curve as 1 - (1 -
// x)^|p|, which makes -1 a straight line again: 1 - 0.7 = 0.3. The ends 0 and 1 stay fixed.
TEST(GradientMapping, PowersShapeTheSegment) {
  struct Case {
    double x, power, expected;
  } cases[] = {
      {0.25, -2, 0.4375},  // 1 - 0.75^2
      {0.5, 0, 0.5},       // power 0 counts as 1
      {0.5, 1, 0.5},
      {0.5, 2, 0.25},
      {0.5, 3, 0.125},
      {0.3, -1, 0.3},
      {0.0, -3, 0.0},
      {1.0, 4, 1.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(GradientMapping(c.x, c.power), c.expected) << c.x << " ^ " << c.power;
}

TEST(GradientModel, StartsWithTwoEnds) {
  TFunkyGradient g;
  EXPECT_EQ(g.N, 2);
  EXPECT_TRUE(g.ControlPoint[0].Active);
  EXPECT_TRUE(g.ControlPoint[1].Active);
  EXPECT_EQ(g.ControlPoint[0].Color, vcl::clBlue);
  EXPECT_EQ(g.ControlPoint[1].Color, vcl::clWhite);
  EXPECT_EQ(g.ControlPoint[1].Alpha, 1.0);
  // Unused slots carry their id and defaults from the start too, not only the two active ends.
  for (int i = 0; i < TFunkyGradient::MaxPoints; ++i) {
    const TControlPoint& p = g.ControlPoint[i];
    EXPECT_EQ(p.id, i);
    EXPECT_EQ(p.Active, i < 2);
    EXPECT_EQ(p.PolyPower, 0);
    EXPECT_EQ(p.ppIndex, 4);
    EXPECT_EQ(p.ssIndex, 0);
    EXPECT_EQ(p.Mapping, &GradientMapping);
  }
  EXPECT_EQ(g.SortedColors(), (std::vector<TColor>{vcl::clBlue, vcl::clWhite}));
}

TEST(GradientModel, AddedStopsFillTheWidestGapWithTheStripColour) {
  TFunkyGradient g;
  EXPECT_EQ(g.AddControlPoint(512), 2);
  // The only gap runs from 0 to 1, so the new stop lands in its middle. The next one finds two
  // gaps of 0.5 and takes the left.
  EXPECT_DOUBLE_EQ(g.ControlPoint[2].Alpha, 0.5);
  // Blue to white at pixel 290 of 580: half way on red and green.
  EXPECT_EQ(g.ControlPoint[2].Color, vcl::RGBColor(127, 127, 255));
  EXPECT_EQ(g.AddControlPoint(512), 3);
  EXPECT_DOUBLE_EQ(g.ControlPoint[3].Alpha, 0.25);  // the first of two equal gaps
  for (int i = 4; i < 9; ++i) EXPECT_EQ(g.AddControlPoint(512), i);
  EXPECT_EQ(g.N, 9);
  // With all nine slots taken, the call returns -1 and leaves the count alone.
  EXPECT_EQ(g.AddControlPoint(512), -1);
  EXPECT_EQ(g.N, 9);

  EXPECT_FALSE(g.RemoveControlPoint(1));  // the ends stay
  EXPECT_TRUE(g.RemoveControlPoint(5));
  EXPECT_FALSE(g.RemoveControlPoint(5));
  EXPECT_EQ(g.N, 8);
  EXPECT_EQ(g.AddControlPoint(512), 5);  // the lowest free index comes back

  // The second call runs on a model without inner stops and must change nothing. Afterwards
  // indexes are handed out from 2 again.
  g.ClearInnerPoints();
  g.ClearInnerPoints();
  EXPECT_EQ(g.N, 2);
  for (int i = 2; i < 9; ++i) EXPECT_EQ(g.AddControlPoint(512), i);
}

TEST(GradientStrip, InterpolatesAndTruncates) {
  const TFunkyGradient g = BlackToWhite();
  const auto s = GradientStrip(g, 1024, 11);
  ASSERT_EQ(s.size(), 11u);
  // Pixel i stands for i / 11, not i / 10, so the last value is Trunc(255 x 10 / 11) = 231 and the
  // strip stops short of white.
  const int expected[] = {0, 23, 46, 69, 92, 115, 139, 162, 185, 208, 231};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(Red(s[size_t(i)]), expected[i]) << i;
  EXPECT_EQ(s[5].g, s[5].r);
  EXPECT_EQ(s[5].b, s[5].r);
}

TEST(GradientStrip, ProductIsTruncatedInExtendedPrecision) {
  // 255 x 0.6 is 152.99999.. in extended precision; double rounding would give 153.
  const auto s = GradientStrip(BlackToWhite(), 1024, 10);
  EXPECT_EQ(Red(s[6]), 152);
}

TEST(GradientStrip, ColourStepCountMakesBands) {
  // One step: the threshold is the end position, so every inner pixel keeps
  // the colour of the first inner pixel.
  const auto hard = GradientStrip(BlackToWhite(), 1, 11);
  for (int i = 1; i < 11; ++i) EXPECT_EQ(Red(hard[size_t(i)]), 23) << i;
  EXPECT_EQ(Red(hard[0]), 0);

  // Threshold 20 / 5 = 4: a new colour at pixels 1, 6, 11, 16.
  const auto banded = GradientStrip(BlackToWhite(), 5, 20);
  // The colour changes once the distance from the last change exceeds the threshold, so bands are
  // five pixels wide, not four. The band from pixel 6 holds Trunc(255 x 6 / 20) = 76, and the last
  // one is cut off at pixel 19.
  const int at[] = {1, 6, 11, 16};
  for (int start : at)
    for (int i = start; i < std::min(start + 5, 20); ++i)
      EXPECT_EQ(Red(banded[size_t(i)]), int(vcl::Trunc(255.0L * start / 20))) << i;
}

TEST(GradientStrip, SegmentPowerAndCoincidentStops) {
  TFunkyGradient g = BlackToWhite();
  // The power of a stop shapes the segment to its right. Pixel 1 of 4 is x = 0.25, which maps to
  // 0.4375 and gives 111.
  g.ControlPoint[0].PolyPower = -2;
  const auto curved = GradientStrip(g, 1024, 4);
  EXPECT_EQ(Red(curved[1]), 111);  // 255 x 0.4375

  TFunkyGradient two = BlackToWhite();
  ASSERT_EQ(two.AddControlPoint(512), 2);
  ASSERT_EQ(two.AddControlPoint(512), 3);
  // Leaves a segment of no width between stops 2 and 3. Stop 2 colours the way up to the middle,
  // stop 3 the way from it.
  two.ControlPoint[2].Alpha = two.ControlPoint[3].Alpha = 0.5;
  two.ControlPoint[2].Color = vcl::clRed;
  two.ControlPoint[3].Color = vcl::clLime;
  const auto s = GradientStrip(two, 1024, 10);
  EXPECT_EQ(TRGB2TColor(s[5]), vcl::clLime);  // the second end line is drawn over the first
  EXPECT_EQ(Red(s[4]), 204);                  // black towards red: 255 x 4 / 5
  EXPECT_EQ(s[4].g, 0);
  // Pixel 6 is a fifth of the way from 0.5 to 1.0, so red and blue are 255 / 5 = 51.
  EXPECT_EQ(TRGB2TColor(s[6]), vcl::RGBColor(51, 255, 51));  // green towards white
}

// An 8 x 3 picture runs along x and a 3 x 8 one along y, each with a strip of 8 pixels: pixel 4 is
// Trunc(255 x 4 / 8) = 127. The first call is given the size, the second uses that of the bitmap.
TEST(GenerateGradient, FollowsTheLongerSide) {
  const TFunkyGradient g = BlackToWhite();
  TIEBitmap wide;
  GenerateGradient(g, 1024, wide, 8, 3);
  ASSERT_EQ(wide.Width(), 8);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(wide.Pixel(4, y).r, 127);
  EXPECT_EQ(wide.Pixel(1, 2).r, 31);
  TIEBitmap tall(3, 8);
  const auto colors = GenerateGradient(g, 1024, tall);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(tall.Pixel(x, 4).r, 127);
  EXPECT_EQ(colors.size(), 2u);
}

namespace {

// Expected patterns on an 8 x 8 canvas, black to white: F[i] = Trunc(255 i / 8)
// and the run A = F, mirrored F, F, mirrored F.
constexpr int kW = 8;
int F(int i) { return int(vcl::Trunc(255.0L * i / kW)); }
// Folds a position in the run back onto the eight strip values: k = 7 and k = 8 both give F(7),
// and k = 15 gives F(0). k must not be negative, which the callers check first.
int A(long long k) {
  const long long m = k % (2 * kW);
  return m < kW ? F(int(m)) : F(int(2 * kW - 1 - m));
}
// Lies outside 0 .. 255, so it cannot be mistaken for a red value.
constexpr int kUntouched = -1;

struct StyleCase {
  TGradientStyle style;
  int rotation;
  std::function<int(int x, int y)> expected;  // red of (x, y), or kUntouched
};

// Paints one style over a marker colour that no grey of the gradient can equal, so pixels the
// style skips stay visible.
TIEBitmap Pattern(TGradientStyle style, int rotation, int size = kW) {
  const TFunkyGradient g = BlackToWhite();
  TIEBitmap canvas(size, size);
  canvas.Fill(TRGB{0, 0, 77});  // red 77 marks pixels the pattern leaves
  DrawGradient(canvas, g, 1024, g.SortedColors(), style, TGradientStep(rotation));
  return canvas;
}

}  // namespace

TEST(DrawGradient, StylePatternsOnASmallCanvas) {
  // off(y) is the column where the run begins on row y, mostly left of the canvas. For
  // gsDiagonal_2L row 7 starts at -24, so column 7 shows k = 31, the last entry of the run. A
  // positive start leaves a hole: gsArrow_L starts row 7 at 1, and pixel (0, 7) stays untouched.
  auto rowRun = [](std::function<long long(int)> off) {
    return [off](int x, int y) {
      const long long k = x - off(y);
      return k >= 0 && k < 4 * kW ? A(k) : kUntouched;
    };
  };
  // The same with the axes swapped: off(x) is the row where the run begins in column x. This run
  // is three entries shorter, 29 instead of 32.
  auto colRun = [](std::function<long long(int)> off) {
    return [off](int x, int y) {
      const long long k = y - off(x);
      return k >= 0 && k < 4 * kW - 3 ? A(k) : kUntouched;
    };
  };
  // The last three styles leave the square canvas untouched here; RenderGradient paints them at
  // picture size, as the tests further down show.
  const StyleCase cases[] = {
      {gsHorizontal_L, 0, [](int x, int) { return F(kW - 1 - x); }},
      {gsHorizontal_R, 0, [](int x, int) { return F(x); }},
      {gsVertical_T, 0, [](int, int y) { return F(kW - 1 - y); }},
      {gsVertical_B, 0, [](int, int y) { return F(y); }},
      // Shear v = 0: slope 1, x = -(16 + row + 1).
      {gsDiagonal_2L, 0, rowRun([](int y) { return -17LL - y; })},
      // Shear v = 200: slope -1, x = -(8 + 16) + row + 1.
      {gsDiagonal_2R, 0, rowRun([](int y) { return -23LL + y; })},
      {gsArrow_L, 0, rowRun([](int y) { return y < 4 ? -(long long)y : 2LL * (y - 3) - y; })},
      {gsArrow_R, 0, rowRun([](int y) { return y < 4 ? y - 4LL : 4LL - y; })},
      {gsArrow_B, 0, colRun([](int x) { return x < 4 ? x - 4LL : 4LL - x; })},
      {gsArrow_T, 0, colRun([](int x) { return x < 4 ? -(long long)x : 2LL * (x - 3) - x; })},
      {gsRotation, 50, rowRun([](int) { return -20LL; })},
      {gsRotation, -50, colRun([](int) { return -20LL; })},
      {gsDiagonal_L, 0, [](int, int) { return kUntouched; }},
      {gsDiagonal_R, 0, [](int, int) { return kUntouched; }},
      {gsRadial, 0, [](int, int) { return kUntouched; }},
  };
  for (const StyleCase& c : cases) {
    const TIEBitmap canvas = Pattern(c.style, c.rotation);
    for (int y = 0; y < kW; ++y)
      for (int x = 0; x < kW; ++x) {
        const int e = c.expected(x, y);
        const TRGB p = canvas.Pixel(x, y);
        if (e == kUntouched) {
          EXPECT_EQ(p, (TRGB{0, 0, 77})) << GradientStyleCaption(c.style).toStdString() << " " << x << "," << y;
        } else {
          EXPECT_EQ(p, (TRGB{uint8_t(e), uint8_t(e), uint8_t(e)}))
              << GradientStyleCaption(c.style).toStdString() << " rot " << c.rotation << " at " << x << "," << y;
        }
      }
  }
}

TEST(DrawGradient, RotationEndsMatchTheDiagonalsAndHalfWayIsSymmetric) {
  const int n = 64;
  EXPECT_TRUE(Pattern(gsRotation, 0, n).SameContent(Pattern(gsDiagonal_2L, 0, n)));
  EXPECT_TRUE(Pattern(gsRotation, 100, n).SameContent(Pattern(gsDiagonal_2R, 0, n)));
  // At 50 every row starts at the same offset, which gives upright bands. On the 8 pixel canvas
  // that offset is -20, so the columns show F(4) .. F(7) and then F(7) .. F(4), a mirror image.
  const TIEBitmap half = Pattern(gsRotation, 50, n);
  const TIEBitmap down = Pattern(gsRotation, -50, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      EXPECT_EQ(half.Pixel(x, y), half.Pixel(n - 1 - x, y));
      EXPECT_EQ(half.Pixel(x, y), half.Pixel(x, 0));  // every row alike
      // -50 is the transposed picture, so x and y change places.
      EXPECT_EQ(down.Pixel(x, y), half.Pixel(y, x));  // the same along the other axis
    }
}

TEST(DrawGradient, FewerThanTwoColoursDrawNothing) {
  const TFunkyGradient g;
  TIEBitmap canvas(4, 4);
  canvas.Fill(TRGB{1, 2, 3});
  // The model has two stops but the list passed in has one colour, so it is the list that decides
  // whether anything is drawn.
  DrawGradient(canvas, g, 512, {vcl::clRed}, gsHorizontal_R, 0);
  EXPECT_EQ(canvas.Pixel(2, 2), (TRGB{1, 2, 3}));
}

namespace {

TGradientSettings Settings(TGradientStyle style, int rotation = 0) {
  TGradientSettings s;
  s.Style = style;
  s.Rotation = rotation;
  // Must match the 1024 that the tests below pass to GradientStrip, or the bands of the reference
  // strip would not line up with the picture.
  s.Colors = 1024;
  return s;
}

// Returns only the picture; the square is dropped. Tests that look at the square call
// RenderGradient themselves.
TIEBitmap Render(const TGradientSettings& s, int w, int h, TGradientRender* info = nullptr, bool selection = false) {
  TIEBitmap square, target(w, h);
  const TGradientRender r = RenderGradient(BlackToWhite(), s, square, target, w, h, selection);
  if (info) *info = r;
  return target;
}

}  // namespace

TEST(RenderGradient, OpacityAndRotationBar) {
  struct Case {
    int opacity, transparency;
  } cases[] = {{100, 255}, {50, 127}, {0, 0}, {1, 2}};
  for (const Case& c : cases) {
    TGradientSettings s = Settings(gsHorizontal_R);
    s.Opacity = c.opacity;
    TGradientRender r;
    Render(s, 4, 4, &r);
    EXPECT_EQ(r.LayerTransparency, c.transparency) << c.opacity;
    EXPECT_FALSE(r.RotationEnabled);
  }
  TGradientRender r;
  Render(Settings(gsRotation, 30), 4, 4, &r);
  EXPECT_TRUE(r.RotationEnabled);
}

TEST(RenderGradient, SquarePatternIsStretchedOntoThePicture) {
  const auto strip = GradientStrip(BlackToWhite(), 1024, GradientSquareSize);
  const TIEBitmap t = Render(Settings(gsHorizontal_R), 1024, 3);
  // The square is 2048 wide, so at 1024 each pixel takes every second column as it is, without
  // averaging. At a height of 512 the factor is 4 and row 300 takes entry 1200.
  for (int x : {0, 1, 100, 511, 1023}) EXPECT_EQ(t.Pixel(x, 1), strip[size_t(2 * x)]) << x;
  const TIEBitmap v = Render(Settings(gsVertical_B), 2, 512);
  EXPECT_EQ(v.Pixel(1, 300), strip[1200]);
  // The target came without an alpha channel; rendering adds one that is fully opaque.
  EXPECT_TRUE(t.HasAlphaChannel());
  EXPECT_TRUE(t.IsAlphaOpaque());
}

TEST(RenderGradient, DiagonalStylesWorkAtPictureSize) {
  // 290 + 290 = 580 strip pixels: one strip pixel per diagonal.
  const auto strip = GradientStrip(BlackToWhite(), 1024, TFunkyGradient::StripWidth);
  TIEBitmap square, target(290, 290);
  RenderGradient(BlackToWhite(), Settings(gsDiagonal_L), square, target, 290, 290, false);
  EXPECT_EQ(target.Pixel(0, 0), strip[0]);
  // The strip index is x + y, here 10 + 20. The far corner gives 289 + 289 = 578.
  EXPECT_EQ(target.Pixel(10, 20), strip[30]);
  EXPECT_EQ(target.Pixel(289, 289), strip[578]);
  // The square render keeps the plain left-to-right gradient.
  const auto big = GradientStrip(BlackToWhite(), 1024, GradientSquareSize);
  EXPECT_EQ(square.Pixel(700, 1500), big[700]);

  RenderGradient(BlackToWhite(), Settings(gsDiagonal_R), square, target, 290, 290, false);
  // The index is now (290 - x) + y: 1 at the top right, 290 at the top left, and 579, the last
  // entry, at the bottom left.
  EXPECT_EQ(target.Pixel(289, 0), strip[1]);
  EXPECT_EQ(target.Pixel(0, 0), strip[290]);
  EXPECT_EQ(target.Pixel(0, 289), strip[579]);  // column 0 is painted too
  EXPECT_EQ(target.Pixel(100, 150), strip[340]);
}

TEST(RenderGradient, RadialRingsOnAWidePicture) {
  const auto strip = GradientStrip(BlackToWhite(), 1024, GradientSquareSize);
  const TIEBitmap t = Render(Settings(gsRadial), 800, 400);
  // The last ellipse (g = 100) is the flat line from (100, 200) to (700, 200);
  // its colour comes from x = Trunc(100 x 2048 / 201 x 2) = 2037.
  EXPECT_EQ(t.Pixel(400, 200), strip[2037]);
  EXPECT_EQ(t.Pixel(150, 200), strip[2037]);
  EXPECT_EQ(t.Pixel(0, 0), strip[1]);  // outside every ellipse: the fill colour
  // A pen 3 pixels wide: column 1 lies on the strokes of ellipses 0 .. 3.
  EXPECT_GE(t.Pixel(1, 200).r, strip[40].r);
  // The bounds are the colours of ellipses 2 and 3: Trunc(2 x 2048 / 201 x 2) = 40 and Trunc(3 x
  // 2048 / 201 x 2) = 61.
  EXPECT_LE(t.Pixel(1, 200).r, strip[61].r);
  // Brightness grows towards the centre along the middle row.
  for (int x = 2; x < 100; x += 7) EXPECT_LE(t.Pixel(x, 200).r, t.Pixel(x + 7, 200).r) << x;

  const TIEBitmap sq = Render(Settings(gsRadial), 101, 101);
  const long double step = 2048.0L / 51;
  // 101 / 2 = 50 rings beyond the first give a step of 2048 / 51, so the centre takes entry
  // Trunc(2007.8) = 2007.
  EXPECT_EQ(sq.Pixel(50, 50), strip[size_t(vcl::Trunc(50 * step))]);
}

TEST(RenderGradient, RadialEqualsTheRingsTestedPixelByPixel) {
  // The radial style as written: ellipses g = 0 .. h/2 (while they fit) of
  // pen width 3, each pixel the innermost one reached walking from a row's
  // end towards its centre, outside them all the fill colour (strip[1]).
  const auto strip = GradientStrip(BlackToWhite(), 1024, GradientSquareSize);
  // Wide, tall, square, odd and even sizes, down to a single row or column, where half the height
  // or width is 0.
  for (QSize size : {QSize(37, 23), QSize(23, 37), QSize(64, 64), QSize(101, 100), QSize(1, 7), QSize(9, 1),
                     QSize(2, 2), QSize(640, 90)}) {
    const int pw = size.width(), ph = size.height();
    struct Ellipse {
      long double cx, cy, a2, b2;
      TRGB color;
    };
    std::vector<Ellipse> rings;
    // The + 1 keeps the divisor above zero for a picture one pixel high.
    const long double q = static_cast<long double>(pw) / ph, step = 2048.0L / (ph / 2 + 1);
    for (int g = 0; g <= ph / 2; ++g) {
      const long long gq = vcl::Trunc(g * q);
      // On wide pictures the vertical inset grows q times faster and ends the series. At 800 x 400
      // ring 100 has an inset of 200 and still fits; ring 101 would not.
      if (q > 1 && gq > ph / 2) break;
      const long long x0 = q > 1 ? g : gq, y0 = q > 1 ? gq : g, x1 = pw - x0, y1 = ph - y0;
      const long long sx = q > 1 ? vcl::Trunc(g * step * q) : vcl::Trunc(g * step);
      // The extra 1.5 is half the pen width, so a and b reach the outer edge of the stroke.
      const long double a = (x1 - x0) / 2.0L + 1.5L, b = (y1 - y0) / 2.0L + 1.5L;
      rings.push_back({(x0 + x1) / 2.0L, (y0 + y1) / 2.0L, a * a, b * b, strip[size_t(std::clamp(sx, 0LL, 2047LL))]});
    }
    auto inside = [](const Ellipse& r, long double X, long double Y) {
      // The ellipse equation multiplied by a2 x b2, which avoids the divisions.
      return (X - r.cx) * (X - r.cx) * r.b2 + (Y - r.cy) * (Y - r.cy) * r.a2 <= r.a2 * r.b2;
    };
    const TIEBitmap t = Render(Settings(gsRadial), pw, ph);
    for (int y = 0; y < ph; ++y) {
      std::vector<TRGB> expect(size_t(pw), strip[1]);
      // g carries over from pixel to pixel and only grows, so pixels must be visited from the
      // row's end inwards. While it is -1 the pixel keeps the fill colour.
      auto walk = [&](int x, int& g) {
        while (g + 1 < int(rings.size()) && inside(rings[size_t(g + 1)], x + 0.5L, y + 0.5L)) ++g;
        if (g >= 0) expect[size_t(x)] = rings[size_t(g)].color;
      };
      int g = -1, x = 0;
      // Pixels are tested at their centres. With an odd width the middle column belongs to this
      // half: 18.5 <= 18.5 for a width of 37.
      for (; x < pw && x + 0.5L <= pw / 2.0L; ++x) walk(x, g);
      // The right half starts outside all rings again, and its loop stops at x so that no column
      // is walked twice.
      g = -1;
      for (int r = pw - 1; r >= x; --r) walk(r, g);
      for (int c = 0; c < pw; ++c)
        ASSERT_EQ(t.Pixel(c, y), expect[size_t(c)]) << pw << "x" << ph << " at " << c << "," << y;
    }
  }
}

TEST(RenderGradient, TransparencyRamp) {
  struct Case {
    bool leftRight;
    int left, right;
    // Between the ramp ends alpha is the truncated share of 255: column 3 of 0 .. 10 gives 76.5
    // and so 76. Reversed, column 1 gives 229. With both ends at 5, column 5 itself is 0 in either
    // direction.
    std::vector<int> alpha;  // columns 0 .. 10
  } cases[] = {
      {false, 0, 10, {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255}},
      {true, 0, 10, {255, 229, 204, 178, 153, 127, 102, 76, 51, 25, 0}},
      {false, 4, 6, {0, 0, 0, 0, 0, 127, 255, 255, 255, 255, 255}},
      {true, 4, 6, {255, 255, 255, 255, 255, 127, 0, 0, 0, 0, 0}},
      {false, 5, 5, {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255}},  // no width: a hard edge
      {true, 5, 5, {255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TGradientSettings s = Settings(gsHorizontal_R);
    s.Transparency = true;
    s.LeftRight = c.leftRight;
    s.RampLeft = c.left;
    s.RampRight = c.right;
    // The picture is 11 wide, so ramp positions and columns are the same numbers.
    const TIEBitmap t = Render(s, 11, 3);
    for (int x = 0; x < 11; ++x)
      for (int y = 0; y < 3; ++y)
        EXPECT_EQ(t.Alpha(x, y), c.alpha[size_t(x)]) << c.leftRight << " " << c.left << ".." << c.right << " x " << x;
  }
}

TEST(RenderGradient, SelectionLeavesAlphaAlone) {
  TGradientSettings s = Settings(gsHorizontal_R);
  s.Transparency = true;
  s.RampRight = 10;
  TIEBitmap square, target(11, 2);
  // An odd start value, neither 0 nor 255, shows that the ramp was skipped and the channel was not
  // reset to opaque.
  target.EnsureAlphaChannel(9);
  RenderGradient(BlackToWhite(), s, square, target, 11, 2, true);
  EXPECT_EQ(target.Alpha(0, 0), 9);
  EXPECT_EQ(target.Alpha(10, 1), 9);
  // The colours are painted all the same; only alpha is left out.
  EXPECT_NE(target.Pixel(10, 0), (TRGB{0, 0, 0}));
}

TEST(RenderGradient, SameResultOnOneThreadAndOnMany) {
  ThreadGuard guard;
  TFunkyGradient g;
  g.AddControlPoint(512);
  g.ControlPoint[2].Color = vcl::clRed;
  g.ControlPoint[2].PolyPower = 3;
  // Each style is rendered with one thread and then without the limit, into separate bitmaps, so
  // nothing can carry over from the first run. The curved middle stop and the ramp make the rows
  // and columns uneven enough for a misplaced block to show.
  for (int style = 0; style < gsStyleCount; ++style) {
    TGradientSettings s;
    s.Style = TGradientStyle(style);
    s.Rotation = -40;
    s.Transparency = true;
    s.RampLeft = 30;
    s.RampRight = 200;
    TIEBitmap sq1, t1(333, 217), sq2, t2(333, 217);
    ie::SetMaxThreads(1);
    RenderGradient(g, s, sq1, t1, 333, 217, false);
    ie::SetMaxThreads(0);
    RenderGradient(g, s, sq2, t2, 333, 217, false);
    EXPECT_TRUE(t1.SameContent(t2)) << style;
    EXPECT_TRUE(sq1.SameContent(sq2)) << style;
  }
}

TEST(GradientStyles, CaptionsOfTheStyleList) {
  // The L names the side the gradient runs towards, which agrees with the pattern F(kW - 1 - x)
  // expected for this style above.
  EXPECT_EQ(GradientStyleCaption(gsHorizontal_L), "Horizontal rechts -> links");
  EXPECT_EQ(GradientStyleCaption(gsRotation), QString::fromUtf8("Rotation \u00b0"));
  EXPECT_EQ(GradientStyleCaption(gsRadial), "Radialer Verlauf");
  EXPECT_TRUE(GradientStyleCaption(TGradientStyle(14)).isEmpty());
}
