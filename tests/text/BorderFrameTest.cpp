// Coloured frames: the band colours of each style on a 40 × 30 picture with a
// width of 6 (F red, Z yellow), the exclusion of the style boxes, the fitted
// picture's growth and the mask.
#include <gtest/gtest.h>

#include "text/BorderFrame.h"

using namespace borderframe;

namespace {

constexpr vcl::TColor kRed = vcl::RGBColor(255, 0, 0), kYellow = vcl::RGBColor(255, 255, 0);
const TRGB kWhite{255, 255, 255};
TRGB rgb(int r, int g, int b) { return TRGB{uint8_t(b), uint8_t(g), uint8_t(r)}; }

struct TProbe {
  int x, y;
  TRGB colour;
  int alpha;
};

TIEBitmap draw(TBorderParams p, int w = 40, int h = 30, const TIEBitmap* bottom = nullptr) {
  TIEBitmap b = BlankFrame(w, h);
  DrawFrame(b, p, {}, bottom);
  return b;
}

void expect(const TIEBitmap& b, std::initializer_list<TProbe> probes, const char* what) {
  for (const TProbe& t : probes) {
    EXPECT_EQ(b.Pixel(t.x, t.y), t.colour) << what << " at " << t.x << "," << t.y;
    EXPECT_EQ(b.Alpha(t.x, t.y), t.alpha) << what << " at " << t.x << "," << t.y;
  }
}

TBorderParams params(void (*style)(TBorderStyle&)) {
  TBorderParams p;
  p.width = 6;
  p.from = kRed;
  p.to = kYellow;
  style(p.style);
  return p;
}

TEST(BorderFrame, StyleBandsOnARectangle) {
  // Gradient band: the edge in Z, depth 3 halfway (127), depth 6 in F, corners included.
  expect(draw(params([](TBorderStyle& s) { s.gradient = true; })),
         {{0, 15, rgb(255, 255, 0), 255},
          {3, 15, rgb(255, 127, 0), 255},
          {6, 15, rgb(255, 0, 0), 255},
          {7, 15, kWhite, 0},
          {39, 29, rgb(255, 255, 0), 255},
          {20, 26, rgb(255, 127, 0), 255}},
         "gradient");
  // Ridge (h = 3): Z, F at depth h, Z again at depth 2h; right edge exclusive.
  expect(draw(params([](TBorderStyle& s) { s.ridge = true; })),
         {{0, 15, rgb(255, 255, 0), 255},
          {1, 15, rgb(255, 170, 0), 255},
          {3, 15, rgb(255, 0, 0), 255},
          {6, 15, rgb(255, 255, 0), 255},
          {7, 15, kWhite, 0},
          {38, 15, rgb(255, 255, 0), 255},
          {39, 15, kWhite, 0}},
         "ridge");
  // Side light: top and left from F toward Z, bottom and right the other way.
  expect(draw(params([](TBorderStyle& s) { s.sideLight = true; })),
         {{0, 15, rgb(255, 0, 0), 255},
          {15, 0, rgb(255, 0, 0), 255},
          {38, 15, rgb(255, 255, 0), 255},
          {15, 28, rgb(255, 255, 0), 255},
          {3, 15, rgb(255, 127, 0), 255},
          {20, 15, kWhite, 0}},
         "side light");
  // Groove (h = 3): on the left F → Z down to depth h, then back to F at 2h.
  expect(draw(params([](TBorderStyle& s) { s.groove = true; })),
         {{0, 15, rgb(255, 0, 0), 255},
          {38, 15, rgb(255, 255, 0), 255},
          {3, 15, rgb(255, 255, 0), 255},
          {6, 15, rgb(255, 0, 0), 255},
          {20, 15, kWhite, 0}},
         "groove");
  // Plain: a pen of width 6 along the edges, half of it outside.
  expect(draw(params([](TBorderStyle&) {})),
         {{0, 15, rgb(255, 0, 0), 255}, {2, 15, rgb(255, 0, 0), 255}, {3, 15, kWhite, 0}, {39, 15, rgb(255, 0, 0), 255}},
         "plain");
}

TEST(BorderFrame, FlatBandIsMixedFiveToThreeWithTheBottomLayer) {
  TIEBitmap bottom(60, 50);
  bottom.Fill(rgb(80, 80, 80));
  TBorderParams p = params([](TBorderStyle& s) { s.flat = true; });
  p.width = 20;
  // Inset 0 is F, inset 10 is Z, inset 20 F again; each (5 × frame + 3 × 80) div 8.
  expect(draw(p, 60, 50, &bottom),
         {{0, 25, rgb(189, 30, 30), 255}, {10, 25, rgb(189, 189, 30), 255}, {20, 25, rgb(189, 30, 30), 255},
          {30, 25, kWhite, 0}},
         "flat");
  // One colour: a darker top-left and a lighter bottom-right bevel.
  p.to = kRed;
  const TIEBitmap same = draw(p, 60, 50, &bottom);
  // Blend(F, $808080, 128, 255) = (191, 64, 64); Blend(F, white, 128, 255) = (255, 128, 128).
  expect(same, {{0, 25, rgb((5 * 191 + 240) / 8, (5 * 64 + 240) / 8, (5 * 64 + 240) / 8), 255},
                {58, 25, rgb((5 * 255 + 240) / 8, (5 * 128 + 240) / 8, (5 * 128 + 240) / 8), 255}},
         "flat, one colour");
}

TEST(BorderFrame, EllipseLeavesTheCornersWhiteAndOpaqueAndTheMiddleClear) {
  TBorderParams p = params([](TBorderStyle&) {});
  p.ellipse = true;
  const TIEBitmap b = draw(p);
  expect(b, {{0, 0, kWhite, 255}, {39, 29, kWhite, 255}, {20, 15, kWhite, 0}}, "ellipse");
  EXPECT_EQ(b.Pixel(1, 15), rgb(255, 0, 0));  // the ring on the left
  EXPECT_EQ(b.Alpha(1, 15), 255);
}

TEST(BorderFrame, WideBandsMeetInTheMiddleWithoutFailing) {
  for (void (*style)(TBorderStyle&) :
       {+[](TBorderStyle& s) { s.gradient = true; }, +[](TBorderStyle& s) { s.ridge = true; },
        +[](TBorderStyle& s) { s.groove = true; }, +[](TBorderStyle& s) { s.sideLight = true; },
        +[](TBorderStyle& s) { s.flat = true; }, +[](TBorderStyle& s) { s.soft = true; },
        +[](TBorderStyle&) {}}) {
    TBorderParams p = params(style);
    p.width = 500;
    for (bool ellipse : {false, true}) {
      p.ellipse = ellipse;
      const TIEBitmap b = draw(p);
      EXPECT_EQ(QSize(b.Width(), b.Height()), QSize(40, 30));
    }
  }
}

TEST(BorderFrame, CheckingAStyleUnchecksTheOthersItExcludes) {
  auto all = [] {
    TBorderStyle s;
    s.gradient = s.ridge = s.groove = s.sideLight = s.flat = s.soft = s.fit = true;
    return s;
  };
  const struct {
    TStyleBox box;
    TBorderStyle after;
  } cases[] = {
      {sbSideLight, {.sideLight = true, .fit = true}},
      {sbGroove, {.groove = true, .fit = true}},
      {sbRidge, {.ridge = true, .fit = true}},
      {sbGradient, {.gradient = true, .fit = true}},
      {sbFlat, {.flat = true}},
      {sbSoft, all()},
      {sbFit, [&] {
         TBorderStyle s = all();
         s.flat = false;
         return s;
       }()},
  };
  for (const auto& c : cases) {
    TBorderStyle s = all();
    Check(s, c.box);
    EXPECT_EQ(s, c.after) << int(c.box);
  }
}

TEST(BorderFrame, FittingGrowsByTwiceTheWidthPlusFourCentred) {
  TIEBitmap pic(10, 8);
  pic.Fill(rgb(1, 2, 3));
  const TIEBitmap f = FitIntoFrame(pic, 6, vcl::RGBColor(9, 9, 9));
  ASSERT_EQ(QSize(f.Width(), f.Height()), QSize(10 + 16, 8 + 16));
  EXPECT_EQ(f.Pixel(8, 8), rgb(1, 2, 3));
  EXPECT_EQ(f.Pixel(17, 15), rgb(1, 2, 3));
  EXPECT_EQ(f.Pixel(7, 8), rgb(9, 9, 9));
  EXPECT_EQ(f.Pixel(18, 15), rgb(9, 9, 9));
}

TEST(BorderFrame, TheMaskClearsTheInsideAroundTheCentre) {
  const TIEBitmap frame = draw(params([](TBorderStyle& s) { s.gradient = true; }));
  const TIEBitmap m = MaskOf(frame);
  EXPECT_EQ(m.Pixel(20, 15), kMaskFill);
  EXPECT_EQ(m.Alpha(20, 15), 0);
  EXPECT_EQ(m.Alpha(0, 15), 255);
  EXPECT_EQ(m.Pixel(0, 15), rgb(255, 255, 0));
  // A picture smaller than the old fixed start point is cleared just the same.
  const TIEBitmap small = MaskOf(draw(params([](TBorderStyle& s) { s.gradient = true; }), 16, 16));
  EXPECT_EQ(small.Alpha(8, 8), 0);
}

}  // namespace
