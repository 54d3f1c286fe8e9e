// The poster dialog's numbers: metrics in whole centimetres, the size
// fields, the printed margins and the places on the page.
#include <gtest/gtest.h>

#include "print/PrintLayout.h"

namespace {

using namespace printlayout::poster;

// Checks the poster dialog's arithmetic on plain numbers, with no window and no real printer.
// Printparams turns printer pixels into millimetres and whole-centimetre offsets, and
// PrintedMargins corrects the user's margins by those offsets. SizeFields gives the size shown for
// each mode, while PlacePicture, PosterTile and the thumbnail functions give rectangles in page
// units.
TEST(PosterLayout, OffsetsInWholeCentimetresAndPrintedMargins) {
  TPrinter p;
  p.offsetXpx = p.offsetYpx = 50;  // 4.2 mm at 300 dpi
  const TMetrics m = Printparams(p);
  EXPECT_EQ(m.offXcm, 0);
  EXPECT_EQ(m.offYcm, 0);
  EXPECT_NEAR(m.sheetWmm, 2480 * 25.4 / 300 + 0.02, 1e-9);
  EXPECT_EQ(m.widthBarMax, 4000);
  const TMargins printed = PrintedMargins({5, 6, 7, 8}, m);
  EXPECT_DOUBLE_EQ(printed.left, 6);
  EXPECT_DOUBLE_EQ(printed.top, 6.8);
  EXPECT_DOUBLE_EQ(printed.right, 8);
  EXPECT_DOUBLE_EQ(printed.bottom, 9);
  p.offsetXpx = p.offsetYpx = 180;  // 15.2 mm: 2 cm
  const TMetrics big = Printparams(p);
  EXPECT_EQ(big.offXcm, 2);
  EXPECT_DOUBLE_EQ(PrintedMargins({25, 25, 25, 25}, big).left, 5);
}

// Sizes come back rounded to two decimals: 200 / 1.5 is expected as 133.33.
TEST(PosterLayout, SizeFieldsOfTheModes) {
  TMetrics m;
  m.sheetWmm = 200;
  m.sheetHmm = 287;
  m.prtAspect = 200.0 / 287;
  const TMargins zero;
  // 3000 x 2000 fitted: the width decides (0.697 < 1.5).
  EXPECT_EQ(SizeFields(smFit, zero, m, 1.5, 1, 1, {}), QSizeF(200, 133.33));
  // Stretching ignores the aspect and takes what the margins leave: 200 - 20 and 287 - 20.
  EXPECT_EQ(SizeFields(smStretch, {10, 10, 10, 10}, m, 1.5, 1, 1, {}), QSizeF(180, 267));
  // Filling lets the picture overflow: the full height 287 times 1.5 is 430.5, wider than the 200
  // mm sheet.
  EXPECT_EQ(SizeFields(smFill, zero, m, 1.5, 1, 1, {}), QSizeF(430.5, 287));
  EXPECT_EQ(SizeFields(smSpecified, zero, m, 1.5, 1, 1, QSizeF(50, 40)), QSizeF(50, 40));
  EXPECT_EQ(SizeFields(smPoster, zero, m, 1.5, 3, 3, {}), QSizeF(200, 287));
  EXPECT_EQ(SizeFields(smPoster, zero, m, 1.5, 3, 1, QSizeF(1, 2)), QSizeF(1, 2));  // unchanged
  // Here 0.5 is below the sheet's 0.697, so the height decides: 287 * 0.5 = 143.5.
  EXPECT_EQ(SizeFields(smFit, zero, m, 0.5, 1, 1, {}), QSizeF(143.5, 287));
}

TEST(PosterLayout, PlacesTilesAndThumbnails) {
  const QSizeF page(200, 300);
  // Position 4 is the centre. The margins leave 180 x 280, the width gives 180 / 1.5 = 120, and
  // half of the remaining 160 goes above the picture.
  const QRectF fit = PlacePicture(smFit, QSizeF(3000, 2000), page, {10, 10, 10, 10}, 4, {});
  EXPECT_DOUBLE_EQ(fit.width(), 180);
  EXPECT_DOUBLE_EQ(fit.height(), 120);
  EXPECT_DOUBLE_EQ(fit.top(), 10 + (280 - 120) / 2.0);
  EXPECT_DOUBLE_EQ(PlacePicture(smFit, QSizeF(3000, 2000), page, {}, 0, {}).top(), 0);
  EXPECT_DOUBLE_EQ(PlacePicture(smFit, QSizeF(3000, 2000), page, {}, 8, {}).bottom(), 300);
  EXPECT_EQ(PlacePicture(smStretch, QSizeF(3000, 2000), page, {}, 0, {}), QRectF(0, 0, 200, 300));
  // A 3 x 2 poster: page 4 (row 1, column 1) shows the picture shifted by one area each way.
  const QRectF tile = PosterTile(QSizeF(3000, 2000), page, {}, 3, 2, 4);
  // Pages count from 0 along the rows, so with 3 columns page 4 is row 4 / 3 = 1, column 4 % 3 =
  // 1.
  EXPECT_DOUBLE_EQ(tile.left(), -200);
  EXPECT_DOUBLE_EQ(tile.top(), -300);
  EXPECT_DOUBLE_EQ(tile.width(), 600);
  // Two columns and three rows with gaps of 10: a cell is (200 - 10) / 2 = 95 wide and (300 - 20)
  // / 3 = 93.33 high. Index 3 is column 1, row 1, hence 95 + 10 and 93.33 + 10.
  const QRectF cell = ThumbnailCell(page, {}, 2, 3, 10, 3);
  EXPECT_EQ(cell, QRectF(105, 103.333333333333343, 95, 93.333333333333329));
  const QRectF pic = ThumbnailPicture(QSizeF(100, 100), cell, 13.3333333333333);
  // The height limits the square picture: 93.33 less 13.33 leaves 80.
  EXPECT_NEAR(pic.width(), 80, 1e-6);
}

}  // namespace
