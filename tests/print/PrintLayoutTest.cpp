// The print layouts as numbers: normal print, photo sheets, overview sheets.
#include <gtest/gtest.h>

#include "print/PrintLayout.h"

namespace {

using namespace printlayout;

// Builds the A4 page the layout tests compute on: 300 dots an inch make 11.81 printer pixels a mm,
// and the preview shows 2 pixels a mm. The left and top unprintable edges default to 0, so
// millimetres from the sheet edge and from the printable area are then the same.
TPage Page300(double minL = 0, double minO = 0) {
  TPage p;
  p.blattbreite = 210;
  p.blatthoehe = 297;
  // The printable area stays 200 x 287 mm whatever edges are passed in. With a left edge of 4.2 mm
  // it ends at 204.2 mm, and centred positions are reckoned from that.
  p.druckbreite = 200;
  p.druckhoehe = 287;
  p.minLRand = minL;
  p.minORand = minO;
  p.PpMMx = p.PpMMy = 300 / 25.4;
  p.PreviewScaleX = p.PreviewScaleY = 2;
  return p;
}

TEST(NormalPrint, FitLoopSizeAndResolution) {
  TNormalInput in;
  in.picture = QSize(3000, 2000);
  const TNormalLayout l = Normal(in, Page300());
  // One zoom step is 0.001 mm a pixel. 3000 pixels at 67 would be 201 mm, wider than the 200 mm
  // printable width, so 66 with 198 x 132 mm is the first value that fits.
  EXPECT_EQ(l.zoomPos, 66);
  EXPECT_TRUE(l.zoomLowered);
  EXPECT_DOUBLE_EQ(l.widthMM, 198);
  EXPECT_DOUBLE_EQ(l.heightMM, 132);
  // 3000 pixels on 198 mm are 384.8 an inch; the layout cuts off the fraction.
  EXPECT_EQ(l.ppi, 384);
  EXPECT_FALSE(l.cut);
  // Already fitting at 1001: the loop does not raise it, and takes no step.
  in.picture = QSize(100, 50);
  in.zoomPos = 1001;
  EXPECT_EQ(Normal(in, Page300()).zoomPos, 1001);
  EXPECT_FALSE(Normal(in, Page300()).zoomLowered);
}

TEST(NormalPrint, PlacementsInThePreviewAndOnPaperAgree) {
  const struct {
    TPlacement placement;
    double lrand, orand;
    QRectF sheet;  // mm
  } cases[] = {
      {plMargins, 10, 20, QRectF(10, 20, 100, 50)},
      {plMargins, 4.2, 4.2, QRectF(4.2, 4.2, 100, 50)},
      {plCenterTop, 10, 30, QRectF(4.2 + 50, 30, 100, 50)},
      {plCenterPage, 10, 30, QRectF(4.2 + 50, 4.2 + 118.5, 100, 50)},
  };
  TPage page = Page300(4.2, 4.2);
  for (const auto& c : cases) {
    TNormalInput in;
    in.picture = QSize(1000, 500);
    in.zoomPos = 100;  // 0.1 mm a pixel: 100 x 50 mm
    in.fit = false;
    in.placement = c.placement;
    in.lrand = c.lrand;
    in.orand = c.orand;
    const TNormalLayout l = Normal(in, page);
    SCOPED_TRACE(int(c.placement));
    EXPECT_NEAR(l.sheetMM.left(), c.sheet.left(), 1e-9);
    EXPECT_NEAR(l.sheetMM.top(), c.sheet.top(), 1e-9);
    // Preview pixels are truncated, not rounded: the centred left of 54.2 mm becomes 108.4 and
    // then 108.
    EXPECT_EQ(l.preview, QRect(int(c.sheet.left() * 2), int(c.sheet.top() * 2), 200, 100));
    // Printer coordinates begin at the printable area, so the 4.2 mm edge comes off first: a
    // margin of 10 mm gives 5.8 mm or 68 pixels, and a margin of 4.2 mm gives 0.
    EXPECT_EQ(l.printer.left(), int((c.sheet.left() - 4.2) * 300 / 25.4));
    EXPECT_EQ(l.printer.top(), int((c.sheet.top() - 4.2) * 300 / 25.4));
    EXPECT_EQ(l.printer.width(), int(100 * 300 / 25.4));
    EXPECT_NEAR(l.rightField, 210 - c.sheet.right(), 1e-9);
    EXPECT_NEAR(l.bottomField, 297 - c.sheet.bottom(), 1e-9);
  }
}

TEST(NormalPrint, CutWarningExactlyWhenThePictureLeavesThePrintableArea) {
  const struct {
    int zoom;
    bool cut;
  } cases[] = {{200, false}, {201, true}, {100, false}, {1000, true}};
  for (const auto& c : cases) {
    TNormalInput in;
    in.picture = QSize(1000, 100);
    in.zoomPos = c.zoom;
    // With the fit on, zoom 201 would be lowered to 200 and the cut could not show. 1000 pixels at
    // 200 are exactly the 200 mm printable width, which still counts as inside.
    in.fit = false;
    EXPECT_EQ(Normal(in, Page300()).cut, c.cut) << c.zoom;
  }
}

TEST(PhotoSheets, CellsTurnsSqueezesAndCounts) {
  TPage page = Page300(4.2, 4.2);
  const TPhotoCell c913 = Cell(ps9x13, page);
  EXPECT_EQ(PrintedPhotoCell(ps9x13, 0, QSizeF(90, 60), c913, page).rect.left(), 80);  // 11 mm from the sheet edge
  EXPECT_TRUE(Turns(ps10x15, QSize(2000, 3000)));
  EXPECT_FALSE(Turns(ps10x15, QSize(3000, 2000)));
  EXPECT_TRUE(Turns(ps9x13, QSize(3000, 2000)));
  EXPECT_FALSE(Turns(psOverview, QSize(2000, 3000)));
  const QSizeF f = Fitted(QSize(3000, 2000), Cell(ps10x15, page));
  EXPECT_DOUBLE_EQ(f.width(), 150);
  EXPECT_DOUBLE_EQ(f.height(), 100);
  // 4000 x 10 / 15 is 2666.67, rounded to 2667; with the last flag set the height comes out as
  // 2668.
  EXPECT_EQ(AspectAdapted(QSize(4000, 3000), 15, 10, true, false), QSize(4000, 2667));
  EXPECT_EQ(AspectAdapted(QSize(4000, 3000), 15, 10, true, true), QSize(4000, 2668));
  EXPECT_EQ(AspectAdapted(QSize(4000, 3000), 15, 10, false, false), QSize(4000, 3000));
  EXPECT_EQ(AspectAdapted(QSize(3000, 4000), 15, 10, true, false), QSize(3000, 4000));  // portrait: as it is
  // A 120 x 180 mm picture fits 200 x 287 mm once upright but twice lying down, so a count of 2
  // shows that the turned position is tried too.
  EXPECT_EQ(VariabelCount(Page300(), 12, 18), 2);
  EXPECT_EQ(Cell(psVariabel, Page300(), 12, 18).perSheet, 2);
  EXPECT_EQ(Cell(ps7x10, page).perSheet, 8);
  // Four cells share the printable area: 287 / 2 = 143.5 mm by 200 / 2 = 100 mm, shown in
  // centimetres.
  EXPECT_EQ(Cell(ps4max, Page300()).sizeText, "Imagesize: ~14.35x10");
  // The 7x10 grid: two columns of 100 mm, four rows of 70 mm, no gap.
  const TPhotoCell c710 = Cell(ps7x10, page);
  const auto cell5 = PrintedPhotoCell(ps7x10, 5, QSizeF(100, 70), c710, page);
  // Cells are numbered row by row, so cell 5 is in column 1, row 2. The row height is truncated to
  // 826 pixels before it is multiplied, giving 1652, where truncating 140 mm at once would give
  // 1653.
  EXPECT_EQ(cell5.rect.topLeft(), QPoint(int(100 * 300 / 25.4), 2 * int(70 * 300 / 25.4)));
  EXPECT_EQ(cell5.date, cell5.rect.topLeft() + QPoint(13, 13));
}

TEST(OverviewSheets, PositionsSheetsAndFits) {
  const TPage page = Page300();
  EXPECT_EQ(OverviewSheets(psOverview, 21), 2);
  EXPECT_EQ(OverviewSheets(psOverview, 20), 1);
  EXPECT_EQ(OverviewSheets(psPass, 5), 1);
  EXPECT_EQ(OverviewSheets(psOverviewSmall, 57), 2);
  const QSizeF ov = Fitted(QSize(3000, 2000), Cell(psOverview, page));
  EXPECT_NEAR(ov.width(), 50, 1e-9);
  EXPECT_NEAR(ov.height(), 33.333, 1e-3);
  const QSizeF pass = Fitted(QSize(3000, 2000), Cell(psPass, page));
  EXPECT_NEAR(pass.width(), 35, 1e-9);
  EXPECT_NEAR(pass.height(), 23.333, 1e-3);
  // Columns at 2, 54, 106 and 158 mm; rows 55 mm apart from 5 mm.
  const double P = 300 / 25.4;
  // The row comes before the column in the call. One pixel of tolerance leaves open whether a
  // position is rounded or truncated.
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(PrintedOverviewCell(psOverview, 0, k, ov, page).rect.left(), (2 + 52 * k) * P, 1.0) << k;
  for (int r = 0; r < 5; ++r)
    EXPECT_NEAR(PrintedOverviewCell(psOverview, r, 1, ov, page).rect.top(), (5 + 55 * r) * P, 1.0) << r;
  EXPECT_NEAR(PrintedOverviewCell(psOverview, 2, 0, ov, page).date.y(), (5 + 110 + 45) * P, 1.0);
  // The small overview: columns at 12 + 26 k, rows 32 apart from 10.
  EXPECT_NEAR(PrintedOverviewCell(psOverviewSmall, 3, 6, ov, page).rect.left(), (12 + 26 * 6) * P, 1.0);
  EXPECT_NEAR(PrintedOverviewCell(psOverviewSmall, 3, 6, ov, page).rect.top(), (10 + 32 * 3) * P, 1.0);
}

}  // namespace
