// The banner picture: band geometry and text placement as tables, the
// unchanged copy without frames and bands, opaque black text on a black
// band, shadows by direction and the batch's file names.
#include <gtest/gtest.h>

#include "imagepack/IEEffects.h"
#include "print/BannerCompose.h"

namespace {

TIEBitmap plain(int w, int h, TRGB c = TRGB{90, 140, 200}) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

TEST(BannerCompose, GeometryTable) {
  EXPECT_EQ(banner::BandHeight(1000, 100), 100);
  EXPECT_EQ(banner::BandHeight(999, 100), 99);  // truncated
  EXPECT_EQ(banner::BandHeight(640, 500), 320);
  const struct { int h, w, tw, x; } xs[] = {
      {banner::bhLeft, 400, 120, 10}, {banner::bhCenter, 400, 120, 340}, {banner::bhRight, 400, 120, 655}};
  for (const auto& c : xs) EXPECT_EQ(banner::TextX(c.h, c.w, c.tw), c.x) << c.h;
  const struct { int v, b, th, y; } ys[] = {
      {banner::bvTop, 100, 60, 0}, {banner::bvMiddle, 100, 61, 70}, {banner::bvBottom, 100, 61, 80}};
  for (const auto& c : ys) EXPECT_EQ(banner::TextY(c.v, c.b, c.th), c.y) << c.v;
  const QPoint dirs[] = {{7, 0}, {7, 7}, {0, 7}, {-7, 7}, {0, 0}, {-7, 0}, {-7, -7}, {0, -7}, {7, -7}};
  for (int d = 0; d < 9; ++d) EXPECT_EQ(banner::ShadowOffset(d, 7), dirs[d]) << d;
  EXPECT_EQ(banner::BatchTarget("/tmp/out/", "/pics/a.jpg"), "/tmp/out/Ba_a.jpg");
  EXPECT_EQ(banner::BatchTarget("/tmp/out", "/pics/a.jpg"), "/tmp/out/Ba_a.jpg");
}

TEST(BannerCompose, NothingToDoGivesAPixelEqualCopy) {
  const TIEBitmap src = plain(300, 200);
  banner::TBannerParams p;
  EXPECT_TRUE(banner::Compose(src, p).SameContent(src));
  // Too narrow: nothing, even with bands asked for.
  p.Top = p.Bottom = true;
  const TIEBitmap narrow = plain(4, 50);
  EXPECT_TRUE(banner::Compose(narrow, p).SameContent(narrow));
}

TEST(BannerCompose, BandsAddTheirHeightAndColour) {
  banner::TBannerParams p;
  p.Top = p.Bottom = true;
  p.TopText.Text.clear();
  p.BottomText.Text.clear();
  const TIEBitmap out = banner::Compose(plain(1000, 500), p);
  ASSERT_EQ(out.Width(), 1000);
  ASSERT_EQ(out.Height(), 700);
  EXPECT_EQ(out.Pixel(500, 50), (TRGB{0, 0, 255}));     // upper band red ($0000FF)
  EXPECT_EQ(out.Pixel(500, 650), (TRGB{0, 255, 255}));  // lower band yellow
  EXPECT_EQ(out.Pixel(500, 350), (TRGB{90, 140, 200}));  // the picture between
  // The final dark edge of radius 1 darkens the outermost pixels.
  EXPECT_LT(out.Pixel(0, 350).r, 200);
}

TEST(BannerCompose, BlackTextOnABlackBandStaysOpaque) {
  banner::TBannerParams p;
  p.Top = true;
  p.TopColor = 0xFFFFFF;
  p.TopText.Text = QStringLiteral("WWWW");
  p.TopText.FontSize = 30;
  p.TopText.Color = 0x000000;
  const TIEBitmap onWhite = banner::Compose(plain(600, 300), p);
  p.TopColor = 0x000000;
  p.TopText.Color = 0x000500;  // the colour an old key trick would have made a hole of
  const TIEBitmap onBlack = banner::Compose(plain(600, 300), p);
  // Where the text is (dark on white), the black band shows text colour, never the picture or white.
  int textPixels = 0;
  for (int y = 2; y < 58; ++y)
    for (int x = 2; x < 598; ++x) {
      if (onWhite.Pixel(x, y).r > 64) continue;
      ++textPixels;
      const TRGB c = onBlack.Pixel(x, y);
      EXPECT_LE(c.r + c.g + c.b, 15) << x << "," << y;
    }
  EXPECT_GT(textPixels, 100);
}

TEST(BannerCompose, TextShadowFallsInItsDirection) {
  banner::TBannerParams p;
  p.Top = true;
  p.TopColor = 0xFFFFFF;
  p.TopText.Text = QStringLiteral("I");
  p.TopText.FontSize = 20;
  p.TopText.Color = 0xFFFFFF;  // white text: only the shadow shows
  p.TopText.ShadowWidth = 20;
  p.TopText.Horizontal = banner::bhCenter;
  p.TopText.ShadowColor = 0x000000;
  auto darkest = [](const TIEBitmap& b, int& at) {
    int best = 256 * 3;
    for (int x = 5; x < b.Width() - 5; ++x) {
      const TRGB c = b.Pixel(x, 20);
      if (c.r + c.g + c.b < best) best = c.r + c.g + c.b, at = x;
    }
    return best;
  };
  p.TopText.ShadowDirection = banner::sdEast;
  int east = 0, west = 0;
  EXPECT_LT(darkest(banner::Compose(plain(400, 200), p), east), 100);
  p.TopText.ShadowDirection = banner::sdWest;
  EXPECT_LT(darkest(banner::Compose(plain(400, 200), p), west), 100);
  EXPECT_GT(east, west + 10);
}

TEST(BannerCompose, EdgeStripsGiveTheWholePicturesPixels) {
  TIEBitmap noisy(300, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) *noisy.PPixels_ie24RGB(x, y) = TRGB{uint8_t(x * 7 + y), uint8_t(y * 3), uint8_t(x ^ y)};
  const struct { double r; int dx, dy; } cases[] = {{1, 0, 0}, {0, 12, 12}, {0, -12, -12}, {6, 0, 0}, {3, 5, -2}};
  for (const auto& c : cases) {
    TIEBitmap whole = noisy, strips = noisy;
    whole.Detach();
    IEAddInnerShadow(whole, c.r, c.dx, c.dy, 0x123456);
    banner::EdgeInnerShadow(strips, strips.Rect(), c.r, c.dx, c.dy, 0x123456);
    EXPECT_TRUE(strips.SameContent(whole)) << c.r << " " << c.dx << " " << c.dy;
  }
  for (bool soft : {false, true})
    for (int frame : {3, 8, 20}) {
      banner::TBannerParams p;
      p.BandFrame = frame;
      p.BandFrameSoft = soft;
      p.BandFrameColor = 0x402010;
      for (bool top : {true, false})
        EXPECT_TRUE(banner::BandPicture(600, 120, p, top).SameContent(banner::BandPicture(600, 120, p, top, true)))
            << soft << " " << frame << " " << top;
    }
}

}  // namespace
