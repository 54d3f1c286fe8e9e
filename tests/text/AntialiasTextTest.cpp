// The anti-aliased text routine: the turned layer size, the whole-number
// opacity, the frame's growth, the halving and no light seam on black.
#include <gtest/gtest.h>

#include "text/AntialiasText.h"

using namespace aatext;

namespace {

TEST(AntialiasTextSize, TheTurnedLayerFromTheTextsMeasures) {
  const struct {
    int W, H, angle;
    QSize want;
  } cases[] = {
      {100, 30, 0, {100, 30}},
      {100, 30, 90, {170, 130}},   // W + |W - 0| - |H - 0|, |−W| + H
      {100, 30, -45, {121, 100}},  // r = 30, p = 9, s = 70: the sign of the angle drops out
      {100, 30, 45, {121, 100}},
      {10, 40, 90, {1, 50}},       // one narrow letter at 90°: at least one pixel
  };
  for (const auto& c : cases) EXPECT_EQ(TurnedSize(c.W, c.H, c.angle), c.want) << c.angle << " " << c.W;
}

TEST(AntialiasTextSize, OpacityInWholeNumbers) {
  const std::pair<int, int> cases[] = {{5, 12}, {60, 153}, {50, 127}, {100, 255}};
  for (const auto& [percent, want] : cases) EXPECT_EQ(OpacityOf(percent), want) << percent;
}

TAntialiasParams plain() {
  TAntialiasParams p;
  p.FontName = QStringLiteral("DejaVu Sans");
  p.Size = 40;
  p.Text = QStringLiteral("Halo");
  return p;
}

TEST(AntialiasTextRender, AFrameOfOneAddsFivePixelsBeforeHalving) {
  TAntialiasParams p = plain();
  const TAntialiasResult bare = RenderAntialiasText(p);
  p.Frame = 1;
  const TAntialiasResult framed = RenderAntialiasText(p);
  ASSERT_FALSE(bare.Layer.IsEmpty());
  EXPECT_EQ(framed.Drawn, bare.Drawn + QSize(5, 5));
  EXPECT_EQ(bare.Layer.Width(), bare.Drawn.width() / 2);
  // The frame shows all round where the bare text is clear.
  EXPECT_EQ(bare.Layer.Alpha(0, 0), 0);
  EXPECT_GT(framed.Layer.Alpha(0, framed.Layer.Height() / 2), 100);
}

TEST(AntialiasTextRender, NoPixelLighterThanTheTextOnBlack) {
  TAntialiasParams p = plain();
  p.TextColor = vcl::RGBColor(100, 80, 60);
  p.ShadowRadiusIn = 3;
  p.ShadowWidthIn = 2;
  p.ShadowColorIn = vcl::RGBColor(50, 40, 30);
  p.GlowRadius = 2;
  p.GlowColor = vcl::RGBColor(90, 70, 50);
  p.ShadowRadiusOut = 4;
  p.ShadowWidthOut = 3;
  for (const int angle : {0, 30, -60}) {
    SCOPED_TRACE(angle);
    p.Angle = angle;
    const TAntialiasResult r = RenderAntialiasText(p);
    ASSERT_FALSE(r.Layer.IsEmpty());
    int partly = 0;
    for (int y = 0; y < r.Layer.Height(); ++y)
      for (int x = 0; x < r.Layer.Width(); ++x) {
        const int a = r.Layer.Alpha(x, y);
        if (a > 0 && a < 255) ++partly;
        const TRGB c = r.Layer.Pixel(x, y);
        // Lanczos may ring a level or two above its inputs.
        ASSERT_LE(c.r * a / 255, 102) << x << "," << y;
        ASSERT_LE(c.g * a / 255, 82) << x << "," << y;
        ASSERT_LE(c.b * a / 255, 62) << x << "," << y;
      }
    EXPECT_GT(partly, 20);
  }
}

TEST(AntialiasTextRender, AnEmptyTextIsOneBlankWide) {
  TAntialiasParams p = plain();
  p.Text.clear();
  const TAntialiasResult r = RenderAntialiasText(p);
  ASSERT_FALSE(r.Layer.IsEmpty());
  EXPECT_GT(r.Drawn.width(), 1);
}

}  // namespace
