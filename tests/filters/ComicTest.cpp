// The comic command: outlines that follow the picture's edges, white that
// stays white, the cell side by the picture's width, and the command on the
// real main window as one undo step with the action layer left behind.
#include <gtest/gtest.h>

#include <QAction>

#include "filters/Comic.h"
#include "filters/FilterCommandTest.h"
#include "imagepack/IESobel.h"

namespace {

// White left of column edge, black from it on.
TIEBitmap Edge(int w, int h, int edge) {
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(CreateRGB(255, 255, 255));
  b.FillRect(QRect(edge, 0, w - edge, h), CreateRGB(0, 0, 0));
  return b;
}

// Columns of row y where the colour changes from its left neighbour.
std::vector<int> Changes(const TIEBitmap& b, int y) {
  std::vector<int> at;
  for (int x = 1; x < b.Width(); ++x)
    if (b.Pixel(x, y) != b.Pixel(x - 1, y)) at.push_back(x);
  return at;
}

}  // namespace

TEST(Sobel, FlatIsZeroAndAnEdgeIsItsGradient) {
  TIEBitmap flat(4, 3, ie24RGB);
  flat.Fill(CreateRGB(90, 90, 90));
  ASSERT_TRUE(IEEdgeDetectSobel(flat));
  EXPECT_EQ(flat.Pixel(0, 0), CreateRGB(0, 0, 0));
  EXPECT_EQ(flat.Pixel(3, 2), CreateRGB(0, 0, 0));
  // A step from 0 to 100 between columns 1 and 2: gx = 4 x 100 at both, 0 elsewhere.
  TIEBitmap step = Edge(4, 3, 2);
  step.FillRect(QRect(0, 0, 2, 3), CreateRGB(0, 0, 0));
  step.FillRect(QRect(2, 0, 2, 3), CreateRGB(100, 10, 0));
  step.EnsureAlphaChannel(77);
  ASSERT_TRUE(IEEdgeDetectSobel(step));
  EXPECT_EQ(step.Pixel(1, 1), CreateRGB(255, 40, 0));
  EXPECT_EQ(step.Pixel(2, 0), CreateRGB(255, 40, 0));
  EXPECT_EQ(step.Pixel(0, 2), CreateRGB(0, 0, 0));
  EXPECT_EQ(step.Pixel(3, 1), CreateRGB(0, 0, 0));
  EXPECT_EQ(step.Alpha(3, 1), 77);
  TIEBitmap one(1, 1, ie24RGB);
  EXPECT_TRUE(IEEdgeDetectSobel(one));
  TIEBitmap none;
  EXPECT_FALSE(IEEdgeDetectSobel(none));
}

TEST(ComicPicture, WhiteStaysWhiteAndEdgesTurnDark) {
  TIEBitmap white(30, 20, ie24RGB);
  white.Fill(CreateRGB(255, 255, 255));
  ASSERT_TRUE(filters::ComicPicture(white));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(white.Pixel(x, y), CreateRGB(255, 255, 255)) << x << "," << y;
  // A flat dark area is white too (its negative edges are white); its border is dark.
  TIEBitmap edge = Edge(30, 20, 15);
  ASSERT_TRUE(filters::ComicPicture(edge));
  EXPECT_EQ(edge.Pixel(2, 10), CreateRGB(255, 255, 255));
  EXPECT_EQ(edge.Pixel(27, 10), CreateRGB(255, 255, 255));
  EXPECT_LT(edge.Pixel(15, 10).r, 128);
}

TEST(ComicPicture, CellsAreThreePixelsAbove1500Wide) {
  EXPECT_EQ(filters::ComicCellSide(1500), 2);
  EXPECT_EQ(filters::ComicCellSide(1501), 3);
  for (int w : {1500, 1501}) {
    TIEBitmap b = Edge(w, 6, 701);
    ASSERT_TRUE(filters::ComicPicture(b));
    const std::vector<int> at = Changes(b, 3);
    ASSERT_FALSE(at.empty()) << w;
    const int side = w > 1500 ? 3 : 2;
    bool otherGrid = false;
    for (int x : at) {
      EXPECT_EQ(x % side, 0) << w << " changes at " << x;
      otherGrid = otherGrid || x % (5 - side) != 0;
    }
    EXPECT_TRUE(otherGrid) << w;  // the other cell side would not fit these changes
  }
}

class ComicCommand : public mvtest::FilterCommandTest {};

TEST_F(ComicCommand, OneUndoStepWithTheOutlinesOverThePicture) {
  TMDIChild* c = Picture(40, 30);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount();
  QAction* item = form->findChild<QAction*>("Comic2");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  ASSERT_EQ(c->LayerCount(), 2);
  EXPECT_EQ(c->UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Comic");
  const TIELayer& action = c->Layers()[1];
  EXPECT_EQ(action.Operation, ielMIN);
  EXPECT_TRUE(action.Locked);
  EXPECT_EQ(action.Transparency, 255);
  TIEBitmap outlines = before;
  ASSERT_TRUE(filters::ComicPicture(outlines));
  EXPECT_TRUE(action.Bitmap().SameContent(outlines));
  // The layer below holds the darker of picture and outlines.
  const TIEBitmap& base = c->Layers()[0].Bitmap();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const TRGB a = before.Pixel(x, y), o = outlines.Pixel(x, y), m = base.Pixel(x, y);
      ASSERT_EQ(m, CreateRGB(std::min(a.r, o.r), std::min(a.g, o.g), std::min(a.b, o.b))) << x << "," << y;
    }
  form->UndoClick(nullptr);
  ASSERT_EQ(c->LayerCount(), 1);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
}

TEST_F(ComicCommand, WithoutADocumentTheItemIsDisabled) {
  QAction* item = form->findChild<QAction*>("Comic2");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isEnabled());
}
