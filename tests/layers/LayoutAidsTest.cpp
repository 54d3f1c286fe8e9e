// The layout aids of the layer editors: snapping, help lines and grid marks,
// the zoom slider's scale, arrow-key nudging and grouped numbers.
#include <gtest/gtest.h>

#include "imagepack/TIELayer.h"
#include "layers/LayoutAids.h"

namespace {

using namespace layoutaids;

// Exercises the layout helpers as plain functions on numbers, small bitmaps and one layer, without
// a window or document. The drawing tests fill a bitmap with one colour, draw on it and read
// single pixels back, so the expected places follow from the bitmap size and the step.
TEST(LayoutAids, SnapsToTheNearestGridPoint) {
  // A half step rounds up: 18 on 12 gives 24, 17 gives 12. Below zero the remainder is dropped
  // toward zero, so -7 gives 0 and -13 gives -12. Steps 0 and 1 return the position unchanged.
  struct Case {
    int pos, grid, snapped;
  } cases[] = {{17, 12, 12}, {18, 12, 24}, {-7, 12, 0}, {-13, 12, -12}, {24, 12, 24}, {5, 0, 5}, {5, 1, 5}, {3, 2, 4}};
  for (const Case& c : cases) EXPECT_EQ(SnapToGrid(c.pos, c.grid), c.snapped) << c.pos << " on " << c.grid;
}

TEST(LayoutAids, HelpLinesInvertTheirColumnsOnly) {
  EXPECT_EQ(HelpLineColumns(1000, hlThirds), (std::vector<int>{333, 666}));
  EXPECT_EQ(HelpLineColumns(1000, hlCentre), (std::vector<int>{500}));
  EXPECT_TRUE(HelpLineColumns(1000, hlNone).empty());
  // Width 9 puts the thirds at columns 3 and 6. Column 4 is inverted as well, so the line at 3 is
  // two pixels wide, while column 5 keeps its colour. Inverting takes each channel from 255: 10
  // becomes 245.
  TIEBitmap b(9, 30);
  b.Fill(CreateRGB(10, 20, 30));
  DrawHelpLines(b, hlThirds);
  EXPECT_EQ(b.Pixel(3, 0), CreateRGB(245, 235, 225));
  EXPECT_EQ(b.Pixel(4, 0), CreateRGB(245, 235, 225));
  EXPECT_EQ(b.Pixel(6, 0), CreateRGB(245, 235, 225));
  EXPECT_EQ(b.Pixel(5, 0), CreateRGB(10, 20, 30));
  EXPECT_EQ(b.Pixel(3, 13), CreateRGB(10, 20, 30));  // a gap of the dash-dot line
  // Drawn twice, the lines are gone again: the inverting pen never loses the picture.
  DrawHelpLines(b, hlThirds);
  TIEBitmap clean(9, 30);
  clean.Fill(CreateRGB(10, 20, 30));
  EXPECT_TRUE(b.SameContent(clean));
}

TEST(LayoutAids, GridMarksAreSmallCornersAtEveryGridPoint) {
  // Step 12 gives the points (12, 12) and (24, 12). The second lies in the last column, where its
  // right arm has no room.
  TIEBitmap b(25, 14);
  b.Fill(CreateRGB(255, 255, 255));
  const TRGB red = CreateRGB(128, 0, 0);
  DrawGridMarks(b, 12, red);
  for (QPoint p : {QPoint(12, 12), QPoint(13, 12), QPoint(24, 12)}) EXPECT_EQ(b.Pixel(p.x(), p.y()), red) << p.x();
  EXPECT_EQ(b.Pixel(12, 13), red);  // the one below
  EXPECT_EQ(b.Pixel(13, 13), CreateRGB(255, 255, 255));
  EXPECT_EQ(b.Pixel(11, 12), CreateRGB(255, 255, 255));
  EXPECT_EQ(b.Pixel(0, 0), CreateRGB(255, 255, 255));
  TIEBitmap none(5, 5);
  none.Fill(CreateRGB(255, 255, 255));
  DrawGridMarks(none, 0, red);
  EXPECT_EQ(none.Pixel(0, 0), CreateRGB(255, 255, 255));
  DrawGridMarks(none, 1, red);
  EXPECT_EQ(none.Pixel(1, 1), red);
}

TEST(LayoutAids, ZoomSliderScale) {
  // Left of zero one slider step is 1 %, right of it 9 %: 100 + 10 * 9 = 190.
  EXPECT_EQ(ZoomOfSlider(-50), 50);
  EXPECT_EQ(ZoomOfSlider(0), 100);
  EXPECT_EQ(ZoomOfSlider(10), 190);
  EXPECT_EQ(ZoomOfSlider(100), 1000);
  EXPECT_EQ(ZoomHint(0), QStringLiteral("Zoom = 100%"));
  EXPECT_EQ(ZoomHint(10), QStringLiteral("Zoom = 190%, re MB = 100%"));
}

TEST(LayoutAids, ArrowKeysMoveAndCtrlResizes) {
  TIELayer l(ielkShape);
  l.PosX = 50;
  l.PosY = 40;
  l.Width = 100;
  l.Height = 60;
  // An arrow moves by 1 and Shift adds 10, so 50 becomes 61. Ctrl still moves by 1 but also
  // changes the size by 10 in the arrow's direction.
  EXPECT_TRUE(NudgeLayer(l, Qt::Key_Right, Qt::ShiftModifier));
  EXPECT_EQ(l.PosX, 61);
  EXPECT_TRUE(NudgeLayer(l, Qt::Key_Left, Qt::ControlModifier));
  EXPECT_EQ(l.PosX, 60);
  EXPECT_EQ(l.Width, 90);
  EXPECT_TRUE(NudgeLayer(l, Qt::Key_Down, Qt::ControlModifier));
  EXPECT_EQ(l.PosY, 41);
  EXPECT_EQ(l.Height, 70);
  EXPECT_FALSE(NudgeLayer(l, Qt::Key_A, Qt::NoModifier));
}

TEST(LayoutAids, NumbersAreGroupedByTheLocale) {
  EXPECT_EQ(Grouped(1234567, QLocale(QLocale::German)), QStringLiteral("1.234.567"));
  EXPECT_EQ(Grouped(1234567, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("1,234,567"));
  EXPECT_EQ(Grouped(999, QLocale(QLocale::German)), QStringLiteral("999"));
}

}  // namespace
