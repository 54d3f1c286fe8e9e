// Picture routines: saturation, vibrance, contrast, row blur, border fade and
// the colour-statistics transfer.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "MyToolsTestPictures.h"
#include "mytools/MyTools.h"

using namespace mytools;
using namespace mytools_test;

namespace {

TIEBitmap GreyRow(const std::vector<int>& v) {
  TIEBitmap b(int(v.size()), 1, ie24RGB);
  for (size_t x = 0; x < v.size(); ++x) b.SetPixel(int(x), 0, CreateRGB(v[x], v[x], v[x]));
  return b;
}

std::vector<int> RedOf(const TIEBitmap& b, int y = 0) {
  std::vector<int> out;
  for (int x = 0; x < b.Width(); ++x) out.push_back(b.Pixel(x, y).r);
  return out;
}

// The row blur exactly as described: each step sums the buffer as it stands.
void LiteralBlurRow(uint8_t* row, int w, bool both, bool forward, int n) {
  if (both) n /= 2;
  if (n <= 1) return;
  // Past either end the window repeats the edge pixel as it was.
  auto at = [&](int i, int c, const uint8_t edge[3]) { return i < 0 || i >= w ? int(edge[c]) : int(row[3 * i + c]); };
  if (forward || both) {
    const uint8_t edge[3] = {row[0], row[1], row[2]};
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        int s = 0;
        for (int k = 0; k < n; ++k) s += at(x - k, c, edge);
        row[3 * x + c] = uint8_t(s / n);
      }
  }
  if (!forward || both) {
    const uint8_t edge[3] = {row[3 * (w - 1)], row[3 * (w - 1) + 1], row[3 * (w - 1) + 2]};
    for (int x = w - 1; x >= 0; --x)
      for (int c = 0; c < 3; ++c) {
        int s = 0;
        for (int k = 0; k < n; ++k) s += at(x + k, c, edge);
        row[3 * x + c] = uint8_t(s / n);
      }
  }
}

}  // namespace

TEST(MyToolsSaturation, SaturatePixelCases) {
  int r, g, b;
  SaturatePixel(200, 100, 30, r, g, b, -255);
  EXPECT_EQ(r, 110);  // (200 + 100 + 30) div 3
  EXPECT_EQ(g, 110);
  EXPECT_EQ(b, 110);
  SaturatePixel(200, 100, 30, r, g, b, 0);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(g, 100);
  EXPECT_EQ(b, 30);
  SaturatePixel(200, 100, 30, r, g, b, 255);
  EXPECT_EQ(r, 255);  // 200 + 90, clamped
  EXPECT_EQ(g, 90);
  EXPECT_EQ(b, 0);
  SaturatePixel(101, 100, 100, r, g, b, 100);
  EXPECT_EQ(r, 101);  // 100 * 1 div 255 = 0: cut toward zero
  EXPECT_EQ(g, 100);

  TIEBitmap pic = RandomPicture(9, 4, 1), out;
  ASSERT_TRUE(SaturateBitmap(out, pic, -255));
  for (int x = 0; x < 9; ++x) {
    const TRGB p = out.Pixel(x, 2), o = pic.Pixel(x, 2);
    EXPECT_EQ(p, CreateRGB((o.r + o.g + o.b) / 3, (o.r + o.g + o.b) / 3, (o.r + o.g + o.b) / 3));
  }
}

TEST(MyToolsSaturation, SaturationCurveKeepsHueValueAndGrey) {
  const TIEBitmap pic = RandomPicture(40, 30, 2);
  TIEBitmap same = pic;
  ApplySaturationCurve(same, 0);
  EXPECT_TRUE(same.SameContent(pic));

  TIEBitmap grey(3, 1, ie24RGB);
  grey.SetPixel(0, 0, CreateRGB(0, 0, 0));
  grey.SetPixel(1, 0, CreateRGB(128, 128, 128));
  grey.SetPixel(2, 0, CreateRGB(255, 255, 255));
  const TIEBitmap greyBefore = grey;
  ApplySaturationCurve(grey, 100);
  EXPECT_TRUE(grey.SameContent(greyBefore));

  TIEBitmap more = pic, less = pic;
  ApplySaturationCurve(more, 60);
  ApplySaturationCurve(less, -60);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const TRGB o = pic.Pixel(x, y), m = more.Pixel(x, y), l = less.Pixel(x, y);
      const int omax = std::max({o.r, o.g, o.b}), omin = std::min({o.r, o.g, o.b});
      ASSERT_EQ(std::max({m.r, m.g, m.b}), omax);  // value kept
      ASSERT_LE(std::min({m.r, m.g, m.b}), omin);  // saturation raised
      ASSERT_GE(std::min({l.r, l.g, l.b}), omin);  // lowered
    }
  // Low saturations rise more than high ones.
  TIEBitmap two(2, 1, ie24RGB);
  two.SetPixel(0, 0, CreateRGB(200, 180, 180));  // s = 0.1
  two.SetPixel(1, 0, CreateRGB(200, 40, 40));    // s = 0.8
  ApplySaturationCurve(two, 100);
  EXPECT_GT(180 - two.Pixel(0, 0).g, 40 - two.Pixel(1, 0).g);
  EXPECT_EQ(two.Pixel(0, 0).g, two.Pixel(0, 0).b);  // hue kept
  EXPECT_FLOAT_EQ(PowerF(8.0f, 1.0f / 3.0f), 2.0f);
}

TEST(MyToolsContrast, ContrastPixelCases) {
  struct Case {
    int x, amount, y;
  } cases[] = {
      {127, 255, 127}, {128, 255, 129}, {128, 100, 128}, {200, 255, 255}, {200, 100, 228},
      {50, 100, 20},   {0, 255, 0},     {255, 0, 255},   {126, 255, 125},
  };
  for (const auto& c : cases) {
    int a, b, d;
    ContrastPixel(c.x, 127, 0, a, b, d, c.amount);
    EXPECT_EQ(a, c.y) << c.x << " " << c.amount;
    EXPECT_EQ(b, 127);
  }
  int a, b, d;
  ContrastPixel(10, 127, 250, a, b, d, 255);  // first to first, and so on
  EXPECT_EQ(a, 0);
  EXPECT_EQ(d, 255);
}

TEST(MyToolsRowBlur, HandComputedRows) {
  struct Case {
    bool both, forward;
    int n;
    std::vector<int> want;
  } cases[] = {
      {false, true, 1, {10, 20, 30, 40, 50}},   // one pixel: unchanged
      {false, false, 1, {10, 20, 30, 40, 50}},
      {false, true, 2, {10, 15, 22, 31, 40}},   // over already averaged pixels; the first pixel repeats
      {false, false, 2, {19, 28, 37, 45, 50}},  // the last pixel repeats: no colour from the other end
      {true, true, 4, {15, 21, 28, 35, 40}},    // n halved, forward then backward
      {false, true, 3, {10, 13, 17, 23, 30}},
      {false, false, 3, {29, 36, 42, 46, 50}},
      {true, false, 1, {10, 20, 30, 40, 50}},   // halved to 0: nothing to average
  };
  for (const auto& c : cases) {
    TIEBitmap row = GreyRow({10, 20, 30, 40, 50});
    BoxBlurRows(row, c.both, c.forward, c.n);
    EXPECT_EQ(RedOf(row), c.want) << c.both << c.forward << c.n;
  }
}

TEST(MyToolsRowBlur, AFlatRowStaysFlatUpToItsEnds) {
  // Neither a dark band nor the other end's colour comes in at the edges.
  for (int mode = 0; mode < 3; ++mode) {
    TIEBitmap row = GreyRow({90, 90, 90, 90, 90, 90});
    BoxBlurRows(row, mode == 2, mode == 0, 9);
    EXPECT_EQ(RedOf(row), (std::vector<int>{90, 90, 90, 90, 90, 90})) << mode;
  }
}

TEST(MyToolsRowBlur, MatchesTheLiteralRuleOnRandomRows) {
  for (int n : {2, 3, 7, 16, 33, 40, 90}) {
    for (int mode = 0; mode < 3; ++mode) {
      const bool both = mode == 2, forward = mode == 0;
      TIEBitmap pic = RandomPicture(37, 23, unsigned(n * 3 + mode));
      TIEBitmap want = pic;
      for (int y = 0; y < want.Height(); ++y) LiteralBlurRow(want.ScanLine(y), want.Width(), both, forward, n);
      BoxBlurRows(pic, both, forward, n);
      ASSERT_TRUE(pic.SameContent(want)) << "n " << n << " mode " << mode;
    }
  }
}

TEST(MyToolsBorderFade, WholePictureCases) {
  TIEBitmap pic(20, 10, ie24RGB);  // black
  FadeBitmapBorder(pic, {.colour = vcl::clWhite, .width = 20});  // 10 high: the band is 5 wide
  struct Case {
    int x, y, v;
  } cases[] = {
      {0, 0, 255},   // the edge takes the colour
      {10, 0, 255},  {19, 9, 255}, {0, 5, 255},
      {10, 5, 51},   // bottom band at distance 4: (255 * 1 + 0 * 4) / 5
      {2, 5, 153},   // left band at distance 2
      {10, 4, 51},   // top band at distance 4
      {7, 5, 51},    // the top band ends here (distance 5: unchanged), the bottom one is at 4
  };
  for (const auto& c : cases) EXPECT_EQ(pic.Pixel(c.x, c.y), CreateRGB(c.v, c.v, c.v)) << c.x << "," << c.y;

  // A narrow picture narrows the band: 3 wide gives width 1.
  TIEBitmap tiny(3, 9, ie24RGB);
  FadeBitmapBorder(tiny, {.colour = vcl::clWhite, .width = 8});
  EXPECT_EQ(tiny.Pixel(0, 4).r, 255);
  EXPECT_EQ(tiny.Pixel(1, 4).r, 0);
  // A rectangle one row high has a band of width 0: only its edge takes the colour.
  TIEBitmap flat(4, 4, ie24RGB);
  FadeBitmapBorder(flat, {.colour = vcl::clWhite, .width = 5, .x1 = 1, .y1 = 1, .x2 = 3, .y2 = 1});
  EXPECT_EQ(flat.Pixel(2, 1).r, 255);
  EXPECT_EQ(flat.Pixel(2, 2).r, 0);
  // An upside-down rectangle holds no band: nothing happens.
  TIEBitmap none(4, 4, ie24RGB);
  FadeBitmapBorder(none, {.colour = vcl::clWhite, .width = 1, .x1 = 1, .y1 = 3, .x2 = 3, .y2 = 1});
  EXPECT_TRUE(none.SameContent(TIEBitmap(4, 4, ie24RGB)));
}

TEST(MyToolsBorderFade, RectangleCases) {
  TIEBitmap pic(20, 20, ie24RGB);
  pic.Fill(CreateRGB(0, 0, 0));
  FadeBitmapBorder(pic, {.colour = vcl::RGBColor(200, 100, 50), .width = 3, .x1 = 2, .y1 = 2, .x2 = 12, .y2 = 8});
  EXPECT_EQ(pic.Pixel(2, 2), CreateRGB(200, 100, 50));
  EXPECT_EQ(pic.Pixel(12, 8), CreateRGB(200, 100, 50));
  EXPECT_EQ(pic.Pixel(1, 2), CreateRGB(0, 0, 0));   // outside the rectangle: untouched
  EXPECT_EQ(pic.Pixel(13, 8), CreateRGB(0, 0, 0));
  EXPECT_EQ(pic.Pixel(7, 5), CreateRGB(0, 0, 0));   // inside the band's inner end
  EXPECT_EQ(pic.Pixel(3, 5), CreateRGB(133, 66, 33));  // left band at distance 1: 2/3 of the colour
  // A rectangle reaching past the picture is clipped, never written outside.
  TIEBitmap edge(6, 6, ie24RGB);
  FadeBitmapBorder(edge, {.colour = vcl::clWhite, .width = 2, .x1 = -3, .y1 = -3, .x2 = 8, .y2 = 8});
  EXPECT_EQ(edge.Pixel(0, 0).r, 0);  // 3 pixels inside the rectangle's corner: past its band
  EXPECT_EQ(edge.Pixel(5, 5).r, 0);
}

TEST(MyToolsColourStats, TransferColorStatsCases) {
  const TIEBitmap pic = RandomPicture(33, 17, 3);
  TIEBitmap same = pic;
  ASSERT_TRUE(TransferColorStats(same, pic));
  EXPECT_TRUE(same.SameContent(pic));

  // Target 0/100 (mean 50, spread 50) takes source 100/200 (mean 150, spread 50).
  TIEBitmap target = GreyRow({0, 100, 0, 100}), source = GreyRow({100, 200});
  ASSERT_TRUE(TransferColorStats(target, source));
  EXPECT_EQ(RedOf(target), (std::vector<int>{100, 200, 100, 200}));
  // Spread doubles: 60/100 (mean 80, spread 20) takes 0/200 (mean 100, spread 100), clamped at 0.
  TIEBitmap t2 = GreyRow({60, 100, 90}), s2 = GreyRow({0, 200});
  ASSERT_TRUE(TransferColorStats(t2, s2));
  // mean 83, spread Trunc(sqrt((529 + 289 + 49) / 3)) = 17: (60-83)*100/17+100 = -35.3 -> 0
  EXPECT_EQ(RedOf(t2), (std::vector<int>{0, 200, 141}));

  // A flat channel is kept; the others still move. Any width works.
  TIEBitmap wide(20000, 1, ie24RGB);
  for (int x = 0; x < 20000; ++x) wide.SetPixel(x, 0, CreateRGB(x % 2 ? 90 : 10, 42, 0));
  TIEBitmap src(2, 1, ie24RGB);
  src.SetPixel(0, 0, CreateRGB(0, 0, 0));
  src.SetPixel(1, 0, CreateRGB(200, 255, 255));
  ASSERT_TRUE(TransferColorStats(wide, src));
  EXPECT_EQ(wide.Pixel(0, 0), CreateRGB(0, 42, 0));
  EXPECT_EQ(wide.Pixel(1, 0), CreateRGB(200, 42, 0));
}
