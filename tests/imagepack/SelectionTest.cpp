/*
 * Checks the selection mask's geometry and how it limits processing, on pictures small enough to
 * count pixels by hand. Shapes are combined with what is already selected by replacing, adding,
 * subtracting or intersecting, and the results are read back through single values, the bounding
 * box and a pixel count. A mask holds one coverage value from 0 to 255 per pixel; copies share a
 * buffer until one of them changes. The last test passes a mask to IEProcessSelection, which hands
 * a callback the selected area and blends its result back by coverage.
 */
#include <gtest/gtest.h>

#include "imagepack/TIEMask.h"

namespace {
// Counts a pixel with any coverage as one, so a feathered edge weighs as much as the inside.
int countSelected(const TIEMask& m) {
  int n = 0;
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x) n += m.Value(x, y) != 0;
  return n;
}
}  // namespace

TEST(TIEMask, RectangleAlgebraAndBoundingBox) {
  TIEMask m(10, 10);
  EXPECT_TRUE(m.IsEmpty());
  m.SelectRect(QRect(1, 1, 4, 4));
  EXPECT_EQ(m.BoundingBox(), QRect(1, 1, 4, 4));
  m.SelectRect(QRect(6, 6, 2, 2), iespAdd);
  // The box spans both squares, columns 1 to 7, while the count below is 16 + 4 = 20.
  EXPECT_EQ(m.BoundingBox(), QRect(1, 1, 7, 7));
  EXPECT_EQ(countSelected(m), 20);
  m.SelectRect(QRect(6, 6, 2, 2), iespSubtract);
  EXPECT_EQ(m.BoundingBox(), QRect(1, 1, 4, 4));
  // Columns and rows 3 to 12 meet the remaining 1 to 4 in 3 to 4, which leaves 2 x 2.
  m.SelectRect(QRect(3, 3, 10, 10), iespIntersect);
  EXPECT_EQ(m.BoundingBox(), QRect(3, 3, 2, 2));
  EXPECT_EQ(countSelected(m), 4);
  m.Invert();
  EXPECT_EQ(countSelected(m), 96);
  EXPECT_EQ(m.BoundingBox(), QRect(0, 0, 10, 10));
  EXPECT_EQ(m.Value(3, 3), 0);
  m.SelectAll();
  EXPECT_TRUE(m.IsFull());
  m.SelectNone();
  EXPECT_TRUE(m.IsEmpty());
  // An emptied mask has no rows to point at, so code that walks rows must allow for null.
  EXPECT_EQ(m.ScanLine(0), nullptr);
  m.SelectRect(QRect(2, 2, 3, 3), iespSubtract);  // nothing to subtract from
  EXPECT_TRUE(m.IsEmpty());
  // Columns and rows -5 to 1 keep only 0 and 1.
  m.SelectRect(QRect(-5, -5, 7, 7));  // clipped to the picture
  EXPECT_EQ(m.BoundingBox(), QRect(0, 0, 2, 2));
  m.SelectRect(QRect(20, 20, 3, 3), iespIntersect);
  EXPECT_TRUE(m.IsEmpty());
}

TEST(TIEMask, EllipseRoundRectAndPolygonByPixelCentres) {
  TIEMask m(10, 10);
  m.SelectEllipse(QRect(0, 0, 10, 10));
  EXPECT_EQ(m.BoundingBox(), QRect(0, 0, 10, 10));
  EXPECT_EQ(m.Value(0, 0), 0);
  EXPECT_EQ(m.Value(5, 5), 255);
  // ((0.5 - 5) / 5)² + ((4.5 - 5) / 5)² = 0.82, below 1; the corner pixel gives 1.62.
  EXPECT_EQ(m.Value(0, 4), 255);  // centre (0.5, 4.5): inside
  // Symmetric in both axes.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(m.Value(x, y), m.Value(9 - x, y));
      EXPECT_EQ(m.Value(x, y), m.Value(x, 9 - y));
    }
  m.SelectRoundRect(QRect(0, 0, 10, 10), 3, 3);
  EXPECT_EQ(m.Value(0, 0), 0);
  EXPECT_EQ(m.Value(0, 5), 255);
  EXPECT_EQ(m.Value(1, 1), 255);
  // With radius 3 the corner pixel gives 2 x (2.5 / 3)² = 1.39, outside, but its neighbour gives
  // (1.5 / 3)² + (2.5 / 3)² = 0.94, inside.
  EXPECT_EQ(countSelected(m), 100 - 4);  // one pixel per corner lies outside the arc
  // Right triangle (0,0)-(6,0)-(0,6): pixel centres with x + y < 6 (x+0.5 + y+0.5 < 6).
  m.SelectPolygon(QPolygon({QPoint(0, 0), QPoint(6, 0), QPoint(0, 6)}));
  // Rows 0 to 4 take 5 + 4 + 3 + 2 + 1 pixels. The rounded rectangle is gone, since a shape
  // without an operation replaces the selection.
  EXPECT_EQ(countSelected(m), 15);
  EXPECT_EQ(m.Value(4, 0), 255);
  EXPECT_EQ(m.Value(3, 3), 0);
  m.SelectPolygon(QPolygon({QPoint(0, 0), QPoint(6, 0)}));  // degenerate: nothing
  EXPECT_TRUE(m.IsEmpty());
}

TEST(TIEMask, FeatherMoveCombineAndCopiesShare) {
  TIEMask m(20, 20);
  m.SelectRect(QRect(5, 5, 10, 10));
  TIEMask copy = m;
  EXPECT_EQ(copy.BufferId(), m.BufferId());
  m.Feather(1);
  EXPECT_NE(copy.BufferId(), m.BufferId());
  EXPECT_EQ(m.Value(10, 10), 255);
  EXPECT_GT(m.Value(5, 10), 0);
  EXPECT_LT(m.Value(5, 10), 255);
  EXPECT_GT(m.Value(4, 10), 0);  // soft edge reaches outside
  EXPECT_EQ(m.Value(0, 0), 0);
  // The feathering went to m's own buffer, so the copy keeps its hard edge.
  EXPECT_EQ(copy.Value(4, 10), 0);

  copy.Translate(1, -1);
  EXPECT_EQ(copy.BoundingBox(), QRect(6, 4, 10, 10));
  // Columns 6 to 15 become -24 to -15; what leaves the picture is dropped.
  copy.Translate(-30, 0);
  EXPECT_TRUE(copy.IsEmpty());

  // a covers columns 0 and 1, b covers 1 and 2: three together, column 1 in common, column 0 in a
  // alone.
  TIEMask a(4, 1), b(4, 1);
  a.SelectRect(QRect(0, 0, 2, 1));
  b.SelectRect(QRect(1, 0, 2, 1));
  TIEMask u = a;
  u.Combine(b, iespAdd);
  EXPECT_EQ(countSelected(u), 3);
  TIEMask i = a;
  i.Combine(b, iespIntersect);
  EXPECT_EQ(i.BoundingBox(), QRect(1, 0, 1, 1));
  TIEMask d = a;
  d.Combine(b, iespSubtract);
  EXPECT_EQ(d.BoundingBox(), QRect(0, 0, 1, 1));

  // The default-made mask takes its size from the bitmap.
  TIEMask back;
  back.FromBitmap(u.ToBitmap());
  EXPECT_TRUE(back == u);
}

TEST(TIEMask, ProcessOnlyTheSelectionBlendsByCoverage) {
  TIEBitmap bmp(4, 4);
  bmp.Fill(CreateRGB(0, 0, 0));
  TIEMask sel(4, 4);
  sel.SelectRect(QRect(1, 1, 2, 2));
  // Half coverage on one pixel mixes white into black as 255 x 128 / 255 = 128; the pixel still
  // belongs to the bounding box.
  sel.SetValue(2, 2, 128);
  QRect seen;
  // The callback gets a bitmap as large as the mask's bounding box, while area gives that box in
  // the coordinates of the whole picture.
  IEProcessSelection(bmp, &sel, [&](TIEBitmap& work, const QRect& area) {
    seen = area;
    EXPECT_EQ(work.Width(), 2);
    work.Fill(CreateRGB(255, 255, 255));
  });
  EXPECT_EQ(seen, QRect(1, 1, 2, 2));
  EXPECT_EQ(bmp.Pixel(0, 0), CreateRGB(0, 0, 0));
  EXPECT_EQ(bmp.Pixel(1, 1), CreateRGB(255, 255, 255));
  EXPECT_EQ(bmp.Pixel(2, 2), CreateRGB(128, 128, 128));
  // Nothing selected: the whole bitmap is the work area.
  TIEMask none(4, 4);
  IEProcessSelection(bmp, &none, [&](TIEBitmap& work, const QRect& area) { seen = area; });
  EXPECT_EQ(seen, QRect(0, 0, 4, 4));
}
