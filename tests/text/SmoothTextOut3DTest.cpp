// One line of 3D text on a picture: nothing for an empty text, the solid
// brush's box, a clear brush that keeps the picture around the glyphs, the
// shadow's darkening, and the alignments.
#include <gtest/gtest.h>

#include "glyphs/TestFonts.h"
#include "text/SmoothTextOut3D.h"

using namespace font3d;

namespace {

class SmoothTextOut : public glyphtest::CacheTest {
protected:
  QImage Canvas(QColor c = QColor(10, 200, 30)) {
    QImage img(200, 80, QImage::Format_RGB32);
    img.fill(c);
    return img;
  }
  // The box of the pixels that differ from the canvas colour.
  static QRect Changed(const QImage& img, QColor c) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) != c) r |= QRect(x, y, 1, 1);
    return r;
  }
  vcl::TFont font = glyphtest::DejaVu(24);
  TFont3D look;
};

TEST_F(SmoothTextOut, AnEmptyTextChangesNothing) {
  QImage img = Canvas();
  SmoothTextOut3D(img, 10, 10, QString(), font, look, 0, vcl::clWhite);
  EXPECT_TRUE(Changed(img, QColor(10, 200, 30)).isNull());
}

TEST_F(SmoothTextOut, ASolidBrushFillsTheBoxAndNothingElse) {
  QImage img = Canvas();
  look.Shadow.SetStyle(sfssNone);
  SmoothTextOut3D(img, 20, 15, "Hi", font, look, 0, vcl::RGBColor(255, 255, 0));
  const int w = SmoothTextWidth3D("H", font, look) + SmoothTextWidth3D("i", font, look);
  const int h = SmoothTextHeight3D("Hi", font, look);
  EXPECT_EQ(Changed(img, QColor(10, 200, 30)), QRect(20, 15, w, h));
  EXPECT_EQ(img.pixelColor(20, 15), QColor(255, 255, 0));  // the box's corner is brush
  bool face = false;
  for (int y = 15; y < 15 + h; ++y)
    for (int x = 20; x < 20 + w; ++x) face |= img.pixelColor(x, y) == QColor(0, 0, 0);
  EXPECT_TRUE(face);  // the face in its colour (black)
}

TEST_F(SmoothTextOut, AClearBrushKeepsThePictureAroundTheGlyphs) {
  QImage img = Canvas();
  look.Shadow.SetStyle(sfssNone);
  look.SetFrontColor(vcl::RGBColor(255, 0, 0));
  SmoothTextOut3D(img, 20, 15, "o", font, look, 0);
  EXPECT_EQ(img.pixelColor(20, 15), QColor(10, 200, 30));
  const QRect changed = Changed(img, QColor(10, 200, 30));
  ASSERT_FALSE(changed.isNull());
  EXPECT_GT(changed.left(), 20);  // the round letter leaves the box's corners
}

TEST_F(SmoothTextOut, TheShadowDarkensByItsColour) {
  const auto darkest = [&](int shade) {
    QImage img = Canvas(QColor(200, 200, 200));
    TFont3D l;
    l.Shadow.SetStyle(sfssSharp);
    l.Shadow.SetColor(shade);
    l.SetFrontColor(vcl::RGBColor(200, 200, 200));
    l.Border.SetColor(vcl::RGBColor(200, 200, 200));
    SmoothTextOut3D(img, 20, 15, "l", font, l, 0);
    int least = 255;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) least = std::min(least, img.pixelColor(x, y).red());
    return least;
  };
  EXPECT_EQ(darkest(0), 200);  // no darkening at all
  EXPECT_EQ(darkest(255), 0);  // full shadow is black
}

TEST_F(SmoothTextOut, AlignmentsPlaceTheBox) {
  look.Shadow.SetStyle(sfssNone);
  const QString text = "abc";
  int w = 0;
  for (QChar c : text) w += SmoothTextWidth3D(QString(c), font, look);
  const int h = SmoothTextHeight3D(text, font, look);
  const int spread = look.GlyphOffset * (int(text.size()) - 1);
  const std::tuple<int, QRect> cases[] = {
      {0, QRect(100, 30, w, h)},
      {1, QRect(100 - (w + spread), 30, w, h)},
      {2, QRect(100 - (spread + w) / 2, 30 - h / 2, w, h)},
  };
  for (const auto& [alignment, box] : cases) {
    QImage img = Canvas();
    SmoothTextOut3D(img, 100, 30, text, font, look, alignment, vcl::clWhite);
    EXPECT_EQ(Changed(img, QColor(10, 200, 30)), box) << alignment;
  }
}

}  // namespace
