/*
 * Draws a small view background in each style and checks single pixels against the colours the
 * style should leave there. Render() fills in the three test colours, draws into a fresh bitmap
 * and returns it, so the tests share only constants. Pattern styles are probed on and beside their
 * lines, framed styles just outside the picture rectangle, and the gradient in its first, last and
 * middle rows. The remaining tests cover odd rectangles, other target bitmaps and stored style
 * numbers.
 */
#include <gtest/gtest.h>

#include "layers/ViewBackground.h"

using namespace layers;

namespace {

constexpr vcl::TColor kC1 = vcl::RGBColor(200, 210, 220);
constexpr vcl::TColor kC2 = vcl::RGBColor(10, 20, 30);
constexpr vcl::TColor kGrad = vcl::RGBColor(250, 0, 100);
const QRect kPicture(20, 16, 30, 20);  // inside a 80 x 60 view

TIEBitmap Render(TIEBackgroundStyle style, QRect picture = kPicture, int w = 80, int h = 60) {
  TViewBackground bg;
  bg.Background = kC1;
  bg.BackgroundColor2 = kC2;
  bg.GradientEndColor = kGrad;
  bg.Style = style;
  TIEBitmap out(w, h);
  RenderViewBackground(out, bg, picture);
  return out;
}

vcl::TColor At(const TIEBitmap& b, int x, int y) { return TRGB2TColor(b.Pixel(x, y)); }

struct Probe {
  int x, y;
  vcl::TColor expected;
};

struct StyleCase {
  TIEBackgroundStyle style;
  std::vector<Probe> probes;
};

}  // namespace

// Characteristic pixels of each pattern style: where its lines or cells fall.
TEST(ViewBackground, PatternStylesPutTheSecondColourOnTheirLines) {
  // Horizontal and vertical lines repeat every 8 pixels. The forward diagonals lie where x - y is
  // a multiple of 8, as at (11, 3), the backward ones where x + y is, as at (9, 7) with 16.
  // Chessboard cells are 8 wide and start with the first colour, so (7, 7) is still in the first
  // cell and (8, 0) in the second.
  const std::vector<StyleCase> cases = {
      {iebsSolid, {{0, 0, kC1}, {79, 59, kC1}, {8, 8, kC1}}},
      {iebsHorizontal, {{3, 0, kC2}, {3, 1, kC1}, {5, 8, kC2}, {5, 9, kC1}}},
      {iebsVertical, {{0, 5, kC2}, {1, 5, kC1}, {8, 3, kC2}}},
      {iebsFDiagonal, {{3, 3, kC2}, {11, 3, kC2}, {4, 3, kC1}}},
      {iebsBDiagonal, {{1, 7, kC2}, {9, 7, kC2}, {1, 1, kC1}}},
      {iebsCross, {{0, 3, kC2}, {3, 0, kC2}, {3, 3, kC1}}},
      {iebsDiagCross, {{3, 3, kC2}, {1, 7, kC2}, {1, 2, kC1}}},
      {iebsDiagonals, {{0, 0, kC2}, {1, 1, kC2}, {0, 1, kC1}, {6, 6, kC2}, {3, 3, kC1}}},
      {iebsChessboard, {{0, 0, kC1}, {7, 7, kC1}, {8, 0, kC2}, {0, 8, kC2}, {8, 8, kC1}}},
  };
  for (const auto& c : cases) {
    const TIEBitmap b = Render(c.style);
    for (const auto& p : c.probes)
      EXPECT_EQ(At(b, p.x, p.y), p.expected) << "style " << c.style << " at " << p.x << "," << p.y;
  }
}

TEST(ViewBackground, FramesAndShadowsSitAtThePicture) {
  // QRect's right() and bottom() name the last pixels inside, here 49 and 35, so adding 1 gives
  // the first pixel outside.
  const int right = kPicture.right(), bottom = kPicture.bottom();
  {
    const TIEBitmap b = Render(iebs3DBorder);
    const TRGB base = TColor2TRGB(kC1), above = b.Pixel(30, kPicture.top() - 1), below = b.Pixel(30, bottom + 1);
    EXPECT_GT(above.r, base.r) << "the raised bevel is lighter above";
    EXPECT_LT(below.r, base.r) << "and darker below";
    EXPECT_EQ(b.Pixel(30, bottom + 3), below);
    EXPECT_EQ(At(b, 30, bottom + 4), kC1) << "three rings wide";
    EXPECT_EQ(At(b, 0, 0), kC1);
  }
  {
    const TIEBitmap b = Render(iebsShadow);
    // A shadow moved by 6 pixels ends at (55, 41), so (56, 42) is background again.
    EXPECT_EQ(At(b, right + 3, bottom + 3), kC2);
    EXPECT_EQ(At(b, right + 6, bottom + 6), kC2);
    EXPECT_EQ(At(b, right + 7, bottom + 7), kC1);
    EXPECT_EQ(At(b, kPicture.left() - 1, kPicture.top() - 1), kC1);
  }
  {
    const TIEBitmap b = Render(iebsSoftShadow);
    // Only the order of the red values is checked: the full shadow colour's 10 is below core, core
    // is below edge, and core is below the background's 200.
    const TRGB core = b.Pixel(right + 2, bottom + 2), edge = b.Pixel(right + 8, bottom + 4);
    const TRGB base = TColor2TRGB(kC1);
    EXPECT_LT(core.r, base.r);
    EXPECT_GT(core.r, vcl::GetRValue(kC2)) << "a soft shadow never reaches the full shadow colour";
    EXPECT_LT(core.r, edge.r) << "it fades outwards";
    EXPECT_EQ(At(b, right + 4 + 8, bottom + 4), kC1) << "and ends after its radius";
    EXPECT_EQ(At(b, kPicture.left() - 2, kPicture.top() - 2), kC1);
  }
  {
    const TIEBitmap b = Render(iebsPhotoLike);
    EXPECT_EQ(At(b, kPicture.left(), kPicture.top()), vcl::clWhite) << "grey board under the picture";
    EXPECT_EQ(At(b, kPicture.left() + 8, kPicture.top()), vcl::clSilver);
    EXPECT_EQ(At(b, 0, 0), kC1) << "and only there";
    EXPECT_LT(b.Pixel(right + 2, bottom + 2).r, TColor2TRGB(kC1).r) << "with a soft shadow";
  }
}

TEST(ViewBackground, GradientRunsFromBackgroundToEndColourTopToBottom) {
  const TIEBitmap b = Render(iebsGradient);
  EXPECT_EQ(At(b, 0, 0), kC1);
  EXPECT_EQ(At(b, 79, 59), kGrad);
  for (int x : {0, 40, 79}) EXPECT_EQ(At(b, x, 30), At(b, 0, 30)) << "rows are uniform";
  const TRGB mid = b.Pixel(0, 30);
  // 60 rows make 59 steps, so row 30 has red 225.42 and green 103.22. With the tolerance of 0.5
  // only 225 and 103 pass.
  EXPECT_NEAR(mid.r, 200 + (250 - 200) * 30 / 59.0, 0.5);
  EXPECT_NEAR(mid.g, 210 + (0 - 210) * 30 / 59.0, 0.5);
  // With a single row there are no steps to divide by.
  EXPECT_EQ(At(Render(iebsGradient, kPicture, 5, 1), 0, 0), kC1) << "one row: the start colour";
}

// Pictures partly or wholly outside the view, or empty, must not crash any style.
TEST(ViewBackground, EveryStyleCopesWithAnyPictureRectangle) {
  // In order: empty, wholly outside, running out at the lower right, covering the whole view, and
  // a single pixel.
  const QRect rects[] = {QRect(), QRect(-50, -50, 30, 30), QRect(70, 50, 100, 100), QRect(-10, -10, 200, 200),
                         QRect(0, 0, 1, 1)};
  for (int s = 0; s < BackgroundStyleCount; ++s)
    for (const QRect& r : rects) {
      const TIEBitmap b = Render(static_cast<TIEBackgroundStyle>(s), r);
      EXPECT_EQ(b.Width(), 80);
      EXPECT_EQ(b.PixelFormat(), ie24RGB);
    }
  TIEBitmap empty;
  RenderViewBackground(empty, TViewBackground{}, kPicture);
  EXPECT_TRUE(empty.IsEmpty());
  // The target need not be 24-bit beforehand: an 8-bit grey bitmap comes out as ie24RGB.
  TIEBitmap grey(4, 4, ie8g);
  RenderViewBackground(grey, TViewBackground{}, kPicture);
  EXPECT_EQ(grey.PixelFormat(), ie24RGB);
}

TEST(ViewBackground, StoredStyleNumbersOutsideTheListReadAsChessboard) {
  EXPECT_EQ(BackgroundStyleFromInt(0), iebsSolid);
  EXPECT_EQ(BackgroundStyleFromInt(13), iebsPhotoLike);
  EXPECT_EQ(BackgroundStyleFromInt(14), iebsChessboard);
  EXPECT_EQ(BackgroundStyleFromInt(-1), iebsChessboard);
}
