/*
 * Checks the arithmetic behind the new-picture settings against worked values: millimetres to
 * pixels and back, paper formats, preset captions, orientation, the memory estimate, the example
 * picture and the printer resolution. The tests call free functions and read the tables
 * SizePresets and PaperFormats, so no state passes from one test to the next. Two kinds of rule
 * recur: results are rounded to the nearest whole number, and input outside the tables or a zero
 * resolution gives a defined result.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "layers/NewPicture_Unit.h"

using namespace newpicture;

TEST(NewPictureSizes, MillimetresAndPixelsConvertAt254MillimetresPerInch) {
  struct Case {
    int mm, dpi, pixels;
  };
  // Pixels are mm * dpi / 25.4, rounded: 297 * 200 / 25.4 = 2338.58 gives 2339, and 1 mm at 1 DPI
  // is 0.04 and gives 0.
  const Case toPixels[] = {
      {297, 200, 2339}, {210, 200, 1654},  // A4 at 200 DPI
      {420, 300, 4961}, {297, 300, 3508},  // A3 at 300 DPI
      {254, 100, 1000}, {1, 1, 0},         {0, 300, 0},
      {127, 200, 1000},
  };
  for (const auto& c : toPixels) EXPECT_EQ(MMToPixels(c.mm, c.dpi), c.pixels) << c.mm << " mm at " << c.dpi;

  // The fields keep their order, but pixels is now the input. 1181 px at 200 DPI are 149.99 mm,
  // which must give 150; cutting off the fraction would give 149.
  const Case toMM[] = {
      {127, 200, 1000}, {150, 200, 1181}, {100, 200, 787}, {0, 200, 1}, {254, 1, 10},
  };
  for (const auto& c : toMM) EXPECT_EQ(PixelsToMM(c.pixels, c.dpi), c.mm) << c.pixels << " px at " << c.dpi;
  EXPECT_EQ(PixelsToMM(500, 0), 0) << "no resolution, no millimetres (and no division by zero)";
}

TEST(NewPictureSizes, PaperFormatsInBothOrientations) {
  struct Case {
    int format;
    bool portrait;
    int dpi;
    QSize pixels;
  };
  // At 254 DPI a millimetre is exactly 10 pixels, so the A5 and A6 rows show the paper size
  // directly: 148 x 210 mm gives 1480 x 2100.
  const Case cases[] = {
      {1, true, 200, QSize(1654, 2339)},  {1, false, 200, QSize(2339, 1654)},
      {0, false, 300, QSize(4961, 3508)}, {0, true, 300, QSize(3508, 4961)},
      {2, true, 254, QSize(1480, 2100)},  {3, false, 254, QSize(1480, 1050)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PaperPixels(c.format, c.portrait, c.dpi), c.pixels) << c.format << " " << c.portrait;
  EXPECT_EQ(PaperMM(1, true), QSize(210, 297));
  EXPECT_EQ(PaperMM(0, false), QSize(420, 297));
  // An index outside the table, on either side, gives an invalid QSize.
  EXPECT_FALSE(PaperMM(4, true).isValid());
  EXPECT_FALSE(PaperMM(-1, true).isValid());
}

// The captions carry the sizes: a typo in either shows up here.
TEST(NewPictureSizes, PresetCaptionsNameTheirSizes) {
  EXPECT_STREQ(SizePresets[0].caption, "<selbst definiert>");
  const QRegularExpression re(QStringLiteral("^(\\d+) ?x ?(\\d+) Pixel$"));
  // Entry 0 stands for a size of the user's own and has no numbers to compare, so the loop starts
  // at 1.
  for (int i = 1; i < SizePresetCount; ++i) {
    const auto m = re.match(QString::fromUtf8(SizePresets[i].caption));
    ASSERT_TRUE(m.hasMatch()) << SizePresets[i].caption;
    EXPECT_EQ(m.captured(1).toInt(), SizePresets[i].width) << SizePresets[i].caption;
    EXPECT_EQ(m.captured(2).toInt(), SizePresets[i].height) << SizePresets[i].caption;
    EXPECT_GE(SizePresets[i].width, SizePresets[i].height) << "presets are landscape or square";
  }
  const QRegularExpression paper(QStringLiteral("^A\\d \\((\\d+)x(\\d+)\\)$"));
  for (const auto& p : PaperFormats) {
    const auto m = paper.match(QString::fromUtf8(p.caption));
    ASSERT_TRUE(m.hasMatch()) << p.caption;
    EXPECT_EQ(m.captured(1).toInt(), p.widthMM);
    EXPECT_EQ(m.captured(2).toInt(), p.heightMM);
  }
}

TEST(NewPictureSizes, OrientingTurnsOnlyWhenNeeded) {
  EXPECT_EQ(Oriented(QSize(1024, 768), true), QSize(768, 1024));
  EXPECT_EQ(Oriented(QSize(768, 1024), true), QSize(768, 1024));
  EXPECT_EQ(Oriented(QSize(768, 1024), false), QSize(1024, 768));
  EXPECT_EQ(Oriented(QSize(1024, 768), false), QSize(1024, 768));
  EXPECT_EQ(Oriented(QSize(48, 48), true), QSize(48, 48));
}

TEST(NewPictureSizes, MemoryEstimateHasThreeDecimalsAndNoSpaceBeforeMB) {
  // Three bytes per pixel, divided by 1048576: 1024 * 768 * 3 = 2359296 gives 2.250.
  EXPECT_EQ(MemoryEstimate(1024, 768), "2.250MB");
  EXPECT_EQ(MemoryEstimate(1, 1), "0.000MB");
  EXPECT_EQ(MemoryEstimate(1024, 1024), "3.000MB");
  EXPECT_EQ(MemoryEstimate(10000, 10000), "286.102MB") << "no overflow at the largest size";
}

TEST(NewPictureSizes, ExamplePictureIsYellowWithDarkText) {
  const TIEBitmap b = MakeExamplePicture(150, 90);
  ASSERT_EQ(b.Width(), 150);
  ASSERT_EQ(b.Height(), 90);
  EXPECT_EQ(b.Pixel(0, 0), CreateRGB(255, 255, 0));
  EXPECT_EQ(b.Pixel(149, 89), CreateRGB(255, 255, 0));
  // The yellow ground has red 255, so a red value below 128 can only come from the text.
  int dark = 0, darkOutside = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 150; ++x)
      if (b.Pixel(x, y).r < 128) {
        ++dark;
        if (x < 10 || y < 35) ++darkOutside;
      }
  EXPECT_GT(dark, 20) << "the word is drawn";
  EXPECT_EQ(darkOutside, 0) << "from (10, 35) on";
}

TEST(NewPictureSizes, WithoutAPrinterTheResolutionIs200Dpi) {
  // Test machines run offscreen without a print server.
  EXPECT_EQ(DefaultPrinterDpi(), 200);
}
