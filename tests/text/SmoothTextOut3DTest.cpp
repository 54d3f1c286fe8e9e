// One line of 3D text on a picture: nothing for an empty text, the solid
// brush's box, a clear brush that keeps the picture around the glyphs, the
// shadow's darkening, and the alignments.
#include <gtest/gtest.h>

#include "glyphs/TestFonts.h"
#include "text/SmoothTextOut3D.h"

using namespace font3d;

namespace {

// The box of the pixels that differ from the canvas colour.
QRect Changed(const QImage& img, QColor c) {
  QRect r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) != c) r |= QRect(x, y, 1, 1);
  return r;
}

class SmoothTextOut : public glyphtest::CacheTest {
protected:
  QImage Canvas(QColor c = QColor(10, 200, 30)) {
    QImage img(200, 80, QImage::Format_RGB32);
    img.fill(c);
    return img;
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

// The same output over synthetic cells put into the cache by hand, so every
// coverage byte is known and nothing depends on a font.
namespace {

class SmoothTextCells : public glyphtest::CacheTest {
protected:
  void SetUp() override {
    CacheTest::SetUp();
    font.Name = QStringLiteral("Synthetic");
    look.Shadow.SetStyle(sfssNone);
  }
  // A w x h cell of one coverage for each of the codes, in the slot of
  // (font, look) as it stands now; the slot's glyph offset is offset.
  void Cells(const QString& codes, int w, int h, uint8_t shadow, uint8_t edge, uint8_t face, int offset = 0) {
    TSmoothZeichensatz* slot = GlyphCache().Slot(GlyphCache().EnsureFontSlot(font, look));
    ASSERT_NE(slot, nullptr);
    slot->Font3D.GlyphOffset = offset;
    look.GlyphOffset = offset;
    for (char32_t code : codes.toStdU32String()) {
      TGlyphCell cell;
      cell.Width = w;
      cell.Height = h;
      for (int i = 0; i < w * h; ++i) cell.Data.insert(cell.Data.end(), {shadow, edge, face});
      slot->Glyphs[code] = cell;
    }
  }
  static QImage Canvas(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
  }
  vcl::TFont font;
  TFont3D look;
};

TEST_F(SmoothTextCells, AlignmentsCountTheGlyphOffsetOfTenCharacters) {
  // Ten 8-wide cells: w = 80, and the nine overlaps of 6 pull the line 54 shorter.
  Cells("abcdefghij", 8, 12, 0, 0, 255, -6);
  const QColor bg(10, 200, 30);
  const std::tuple<int, QRect> cases[] = {
      {0, QRect(100, 30, 80, 12)},
      {1, QRect(100 - (80 - 54), 30, 80, 12)},
      {2, QRect(100 - (80 - 54) / 2, 30 - 6, 80, 12)},
  };
  for (const auto& [alignment, box] : cases) {
    QImage img = Canvas(240, 80, bg);
    SmoothTextOut3D(img, 100, 30, "abcdefghij", font, look, alignment, vcl::RGBColor(255, 255, 0));
    EXPECT_EQ(Changed(img, bg), box) << alignment;
    // Beyond the last character the box shows only the brush.
    EXPECT_EQ(img.pixelColor(box.right(), box.top()), QColor(255, 255, 0)) << alignment;
  }
}

TEST_F(SmoothTextCells, TheShadowDarkensByItsStrengthAndCoverage) {
  struct Case {
    int strength;
    uint8_t coverage;
    int grey;
  };
  // k = 255 - strength: k c / 255 under full cover, else mixed by the coverage.
  const Case cases[] = {{0, 255, 200}, {255, 255, 0}, {100, 128, 160}, {40, 64, 192}, {100, 0, 200}};
  for (const Case& k : cases) {
    GlyphCache().Reset();
    look.Shadow.SetStyle(sfssSharp);
    look.Shadow.SetColor(k.strength);
    Cells("a", 4, 4, k.coverage, 0, 0);
    QImage img = Canvas(20, 20, QColor(200, 200, 200));
    SmoothTextOut3D(img, 5, 5, "a", font, look, 0);
    EXPECT_EQ(img.pixelColor(6, 6), QColor(k.grey, k.grey, k.grey)) << k.strength << " " << int(k.coverage);
    EXPECT_EQ(img.pixelColor(4, 4), QColor(200, 200, 200));
  }
}

TEST_F(SmoothTextCells, ATextureRepeatsFromTheBoxCorner) {
  QImage texture(2, 2, QImage::Format_RGB32);
  const QColor texels[2][2] = {{Qt::red, Qt::green}, {Qt::blue, Qt::white}};  // [row][column]
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) texture.setPixelColor(x, y, texels[y][x]);
  look.SetBitmap(texture);
  Cells("ab", 3, 5, 0, 0, 255);
  QImage img = Canvas(30, 20, Qt::black);
  SmoothTextOut3D(img, 7, 4, "ab", font, look, 0);
  // Columns run on across the second character: box column 3 is texture column 1.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(img.pixelColor(7 + x, 4 + y), texels[y % 2][x % 2]) << x << "," << y;
}

TEST_F(SmoothTextCells, TheEdgeKeepsItsColourUnlessTheEffectColourIsAboveZero) {
  QImage texture(1, 1, QImage::Format_RGB32);
  texture.fill(QColor(200, 100, 50));
  struct Case {
    bool textured;
    long double effect;
    QColor edge;
  };
  const Case cases[] = {
      {true, -1, QColor(0, 0, 128)}, {true, 0, QColor(0, 0, 128)}, {true, 2, QColor(100, 50, 25)},
      {false, -1, QColor(0, 0, 128)}, {false, 0, QColor(0, 0, 128)}, {false, 2, QColor(40, 20, 10)},
  };
  for (const Case& k : cases) {
    GlyphCache().Reset();
    look.Border.SetColor(vcl::RGBColor(0, 0, 128));
    look.Border.SetEffectColor(k.effect);
    look.SetBitmap(k.textured ? texture : QImage());
    look.Gradient.SetActive(true);
    look.Gradient.SetKind(sfgkHorizontal);
    look.Gradient.SetBeginColor(vcl::RGBColor(80, 40, 20));
    look.Gradient.SetEndColor(vcl::RGBColor(80, 40, 20));
    Cells("a", 4, 4, 0, 255, 0);
    QImage img = Canvas(20, 20, Qt::black);
    SmoothTextOut3D(img, 2, 2, "a", font, look, 0);
    EXPECT_EQ(img.pixelColor(3, 3), k.edge) << k.textured << " " << double(k.effect);
  }
}

TEST_F(SmoothTextCells, CoverageOverFullFromOverlappingCellsIsClamped) {
  // "b" lies right over "a": face 200 from "a" and edge 200 from "b", 400 in all.
  struct Case {
    QColor ink, under, shown;
  };
  const Case cases[] = {
      {Qt::white, Qt::black, Qt::white},                            // the sum is capped, not wrapped round
      {QColor(100, 100, 100), Qt::white, QColor(156, 156, 156)},  // what lay beneath counts as none
  };
  for (const Case& k : cases) {
    GlyphCache().Reset();
    look.SetFrontColor(vcl::FromQColor(k.ink));
    look.Border.SetColor(vcl::FromQColor(k.ink));
    Cells("a", 4, 4, 0, 0, 200, -4);
    Cells("b", 4, 4, 0, 200, 0, -4);
    QImage img = Canvas(20, 20, k.under);
    SmoothTextOut3D(img, 2, 2, "ab", font, look, 0);
    EXPECT_EQ(img.pixelColor(3, 3), k.shown) << k.ink.name().toStdString();
  }
}

TEST_F(SmoothTextCells, ALinePartlyOutsideThePictureWritesOnlyItsInsidePart) {
  look.SetFrontColor(vcl::RGBColor(250, 0, 0));
  Cells("ab", 30, 25, 0, 0, 160);
  // The same text on a larger picture whose part at (20, 10) is the small one.
  QImage small = Canvas(60, 40, QColor(0, 90, 0));
  small.setPixelColor(0, 0, QColor(1, 2, 3));
  QImage large = Canvas(100, 60, QColor(0, 90, 0));
  large.setPixelColor(20, 10, QColor(1, 2, 3));
  SmoothTextOut3D(small, -20, -10, "ab", font, look, 0);
  SmoothTextOut3D(large, 0, 0, "ab", font, look, 0);
  EXPECT_EQ(small, large.copy(20, 10, 60, 40));
  EXPECT_EQ(Changed(small, QColor(0, 90, 0)), QRect(0, 0, 40, 15));
}

}  // namespace
