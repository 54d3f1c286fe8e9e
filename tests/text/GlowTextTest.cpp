// The glow text routine: the size formulas of every kind, the opposite glow
// angle, the drawing straight into a transparent layer (no light seam on
// dark pictures), the background box and the size limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "imagepack/TIEBitmap.h"
#include "text/GlowText.h"

using namespace glowtext;

namespace {

TEST(GlowTextSizes, EveryKindFromTheTextsMeasures) {
  // Text 100 × 30 pixels, "W" 20 high.
  const struct {
    const char* what;
    int kind, charWidth, textAngle;
    double ratio;
    bool italic, frame;
    int frameWidth;
    TGlowSizes want;  // object w, h, left, top; layer w, h
  } cases[] = {
      {"standard", gkStandard, 7, 0, 1, false, false, 1, {104, 30, 20, 0, 144, 30}},
      {"standard turned 90", gkStandard, 0, 90, 1, false, false, 1, {104, 134, 20, 0, 144, 134}},
      {"standard framed", gkStandard, 0, 0, 1, false, true, 4, {104, 30, 27, 7, 158, 44}},
      {"ellipse wide", gkEllipse, 5, 0, 2, false, false, 1, {114, 57, 20, 20, 154, 97}},
      {"cosinus", gkCosinus, 0, 0, 1, false, false, 1, {104, 104, 20, 20, 144, 144}},
      {"vertical", gkVertical, 5, 0, 1, false, false, 1, {20, 154, 0, 10, 20, 174}},
      {"horizontal", gkHorizontal, 5, 0, 3, false, false, 1, {134, 30, 10, 8, 154, 30}},
      {"arc italic", gkArc, 0, 0, 0.5, true, false, 1, {114, 208, 20, 20, 154, 248}},
      // The frame belongs to Standard only.
      {"ellipse ignores the frame", gkEllipse, 0, 0, 1, false, true, 9, {104, 104, 20, 20, 144, 144}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TGlowParams p;
    p.Kind = c.kind;
    p.CharWidth = c.charWidth;
    p.TextAngle = c.textAngle;
    p.Ratio = c.ratio;
    p.Italic = c.italic;
    p.Frame = c.frame;
    p.FrameWidth = c.frameWidth;
    const TGlowSizes s = ComputeSizes(p, 100, 30, 20);
    EXPECT_EQ(QRect(s.ObjectLeft, s.ObjectTop, s.ObjectWidth, s.ObjectHeight),
              QRect(c.want.ObjectLeft, c.want.ObjectTop, c.want.ObjectWidth, c.want.ObjectHeight));
    EXPECT_EQ(QSize(s.LayerWidth, s.LayerHeight), QSize(c.want.LayerWidth, c.want.LayerHeight));
  }
  // An empty text still gives a box 4 pixels wide.
  const TGlowSizes empty = ComputeSizes(TGlowParams(), 0, 30, 20);
  EXPECT_EQ(empty.ObjectWidth, 4);
  EXPECT_EQ(empty.LayerWidth, 44);
}

TEST(GlowTextSizes, TheOppositeAngleStaysWithinAFullTurn) {
  const std::pair<int, int> cases[] = {{45, 225}, {180, 360}, {181, 1}, {225, 45}, {360, 180}, {1, 181}};
  for (const auto& [a, want] : cases) EXPECT_EQ(OppositeAngle(a), want) << a;
}

TEST(GlowTextSizes, SpinsHoldTheirRanges) {
  TGlowParams p;
  p.CharAngle = 999;
  p.CharWidth = -500;
  p.Kind = 17;
  p.FontSize = 0;
  p.Ratio = 0;
  const TGlowParams c = Clamped(p);
  EXPECT_EQ(c.CharAngle, 360);
  EXPECT_EQ(c.CharWidth, -100);
  EXPECT_EQ(c.Kind, gkArc);
  EXPECT_EQ(c.FontSize, 24);
  EXPECT_DOUBLE_EQ(c.Ratio, 0.1);
}

// Dark text with glows and a shadow laid over black: a text keyed out of a
// white sheet leaves light pixels at the letters' edges; this one leaves
// none lighter than its lightest colour.
TEST(GlowTextRender, NoLightSeamAtTheLettersOnBlack) {
  TGlowParams p;
  p.FontName = QStringLiteral("DejaVu Sans");
  p.FontSize = 40;
  p.Text = QStringLiteral("Wave");
  p.TextColor = vcl::RGBColor(90, 70, 40);
  p.InnerGlow = true;
  p.AddInnerGlow = true;
  p.Left.Color = vcl::RGBColor(60, 50, 30);
  p.Right.Color = vcl::RGBColor(80, 40, 20);
  p.OutShadow = true;
  p.OutShadowColor = 0;
  for (const int kind : {int(gkStandard), int(gkArc)}) {
    SCOPED_TRACE(kind);
    p.Kind = kind;
    const TGlowResult r = RenderGlowText(p);
    ASSERT_FALSE(r.Layer.IsEmpty()) << r.Error.toStdString();
    ASSERT_TRUE(r.Layer.HasAlphaChannel());
    int partly = 0, opaque = 0;
    for (int y = 0; y < r.Layer.Height(); ++y)
      for (int x = 0; x < r.Layer.Width(); ++x) {
        const uint8_t a = r.Layer.Alpha(x, y);
        const TRGB c = r.Layer.Pixel(x, y);
        if (a == 255) ++opaque;
        else if (a > 0) ++partly;
        if (a == 0) continue;
        // Over black: colour × alpha; none brighter than the text's own colour.
        ASSERT_LE(c.r * a / 255, 90) << x << "," << y;
        ASSERT_LE(c.g * a / 255, 70) << x << "," << y;
        ASSERT_LE(c.b * a / 255, 40) << x << "," << y;
      }
    EXPECT_GT(opaque, 50);
    EXPECT_GT(partly, 20);  // soft edges exist
    // The transparent border is cropped: every edge row and column has some alpha.
    auto rowUsed = [&](int y) {
      for (int x = 0; x < r.Layer.Width(); ++x)
        if (r.Layer.Alpha(x, y)) return true;
      return false;
    };
    EXPECT_TRUE(rowUsed(0));
    EXPECT_TRUE(rowUsed(r.Layer.Height() - 1));
    EXPECT_LE(r.Layer.Width(), r.Uncropped.width());
  }
}

TEST(GlowTextRender, TheBackgroundBoxMakesOneOpaquePicture) {
  TGlowParams p;
  p.FontName = QStringLiteral("DejaVu Sans");
  p.FontSize = 30;
  p.Transparent = false;
  p.BackColor = vcl::RGBColor(128, 0, 0);
  p.TextColor = vcl::RGBColor(255, 255, 0);
  const TGlowResult r = RenderGlowText(p);
  ASSERT_FALSE(r.Layer.IsEmpty());
  int box = 0, text = 0;
  for (int y = 0; y < r.Layer.Height(); ++y)
    for (int x = 0; x < r.Layer.Width(); ++x) {
      ASSERT_EQ(r.Layer.Alpha(x, y), 255);
      const TRGB c = r.Layer.Pixel(x, y);
      if (c == TRGB{0, 0, 128}) ++box;
      if (c == TRGB{0, 255, 255}) ++text;
    }
  EXPECT_GT(box, 100);
  EXPECT_GT(text, 20);
}

TEST(GlowTextRender, ATextBeyondTheDrawingLimitDrawsNothingAndSaysSo) {
  TGlowParams p;
  p.FontSize = 1500;
  p.Text = QString(60, QLatin1Char('W'));
  const TGlowResult r = RenderGlowText(p);
  EXPECT_TRUE(r.Layer.IsEmpty());
  EXPECT_FALSE(r.Error.isEmpty());
}

}  // namespace
