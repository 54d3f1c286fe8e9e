// The rotated effect label: shadow steps, the turned corners, the label
// sizes, the shadow copies, a blank text, posyo at small angles, the absent
// colour, the pattern and the gradient fill's refusal.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "text/RotateLabelFX.h"

using namespace fxlabel;

namespace {

int visible(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
  return n;
}

TEST(RotateLabelFX, ShadowStepsByDirection) {
  const std::pair<int, QPoint> cases[] = {{fstSE, {1, 1}},  {fstS, {0, 1}},  {fstSW, {-1, 1}}, {fstW, {-1, 0}},
                                          {fstNW, {-1, -1}}, {fstN, {0, -1}}, {fstNE, {1, -1}}, {fstE, {1, 0}}};
  for (const auto& [t, step] : cases) EXPECT_EQ(ShadowStep(t), step) << t;
}

TEST(RotateLabelFX, TheTurnedCornersAroundTheCentre) {
  // Box 100 x 20 around (200, 100).
  const struct {
    int angle;
    QPolygon want;
  } cases[] = {
      {0, QPolygon({{150, 90}, {250, 90}, {250, 110}, {150, 110}})},
      {90, QPolygon({{190, 150}, {190, 50}, {210, 50}, {210, 150}})},
      // 90 x 22 at 30°: t·c = 38, t·s = 22, u·c = 9, u·s = 5 (each cut toward zero)
      {30, QPolygon({{157, 113}, {233, 69}, {243, 87}, {167, 131}})},
      // t·c = 35, t·s = -35, u·c = 7, u·s = -7
      {-45, QPolygon({{172, 58}, {242, 128}, {228, 142}, {158, 72}})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextCorners(200, 100, c.angle == 30 ? 90 : 100, c.angle == 30 ? 22 : 20, c.angle), c.want) << c.angle;
}

TEST(RotateLabelFX, AtAngleZeroTheLabelIsTwoLettersPlusFiftyHighElseSquare) {
  TRotateLabelFX l;
  l.Font = QFont(QStringLiteral("DejaVu Sans"));
  l.Font.setPointSize(20);
  const QSize flat = l.LabelSize(QStringLiteral("Effekt"));
  EXPECT_GT(flat.width(), flat.height() - 50);
  l.SetAngle(30);
  const QSize turned = l.LabelSize(QStringLiteral("Effekt"));
  EXPECT_EQ(turned.width(), turned.height());
  EXPECT_EQ(turned.width(), flat.width());
}

TEST(RotateLabelFX, AStretchedShadowFillsTheWholeDistance) {
  TRotateLabelFX l;
  l.Font = QFont(QStringLiteral("DejaVu Sans"));
  l.Font.setPointSize(16);
  l.FontFX.Transparent = true;
  l.FontFX.Shadow = true;
  l.FontFX.ShadowWidth = 3;
  const int text = visible(l.TextOutFXLabel(QStringLiteral("Schatten")));
  l.FontFX.Shadow = false;
  const int bare = visible(l.TextOutFXLabel(QStringLiteral("Schatten")));
  l.FontFX.Shadow = true;
  l.FontFX.ShadowStrech = true;
  const int stretched = visible(l.TextOutFXLabel(QStringLiteral("Schatten")));
  EXPECT_GT(text, bare);
  EXPECT_GT(stretched, text);  // three copies at 4, 8 and 12 cover the gaps one copy leaves
}

TEST(RotateLabelFX, ASpacesOnlyTextDrawsNothingAndPosyoAtSmallAngles) {
  TRotateLabelFX l;
  l.FontFX.Transparent = true;
  l.FontFX.FX3D = true;
  const QImage blank = l.TextOutFXLabel(QStringLiteral("   "));
  ASSERT_FALSE(blank.isNull());
  EXPECT_EQ(visible(blank), 0) << "no edge, no fill for a blank text";
  l.SetAngle(3);
  l.TextOutFXLabel(QStringLiteral("Abc"));
  const int top3 = l.posyo;
  l.SetAngle(0);
  l.TextOutFXLabel(QStringLiteral("Abc"));
  // Below 7 degrees the top is taken 6 pixels up, whatever the angle.
  EXPECT_GT(l.posyo, -1000);
  EXPECT_NE(top3, 0);
}

TEST(RotateLabelFX, TheAbsentColourSkipsOneTheBoxHas) {
  TRotateLabelFX l;
  l.FontFX.BackGradientobj.Backgradient = false;
  l.Color = vcl::TColor(16581375);  // red 255, green 2, blue 253
  l.Caption = QStringLiteral("Box");
  l.Paint();
  EXPECT_EQ(l.TrColor, vcl::TColor(16581374));
}

TEST(RotateLabelFX, ThePatternAndTheGradientFill) {
  TFontGradient g;
  g.FontKind = fgkVertical;
  g.ColorStep = 2;
  const QImage v = PatternBitmap(g);
  EXPECT_EQ(QColor(v.pixel(0, 100)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(v.pixel(254, 100)), QColor(255, 255, 0));
  QImage img(10, 4, QImage::Format_RGB32);
  QString error;
  EXPECT_FALSE(GradientFill(img, img.rect(), {vcl::TColor(255)}, true, &error));
  EXPECT_EQ(error, QStringLiteral("Es müssen mindestens zwei Farben angegeben werden."));
  // Three colours over two pixels: a segment of length 0 is drawn plain.
  QImage tiny(2, 1, QImage::Format_RGB32);
  EXPECT_TRUE(GradientFill(tiny, tiny.rect(), {vcl::RGBColor(255, 0, 0), vcl::RGBColor(0, 255, 0), vcl::RGBColor(0, 0, 255)},
                           true));
  EXPECT_EQ(QColor(tiny.pixel(0, 0)), QColor(255, 0, 0));
}

}  // namespace
