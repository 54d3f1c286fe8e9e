// Layer work of the document window on a real layer stack.
#include <gtest/gtest.h>

#include "app/Childwin_layers.h"

using namespace childwin;

namespace {
// Reset supplies the background as layer 0 at (0, 0). Layer n above it starts at (10n, 5n), so
// layer 3 lies at (30, 15); the positions expected below build on this.
TIELayerList stackOf(int layersAbove) {
  TIELayerList l;
  l.Reset(200, 100);
  for (int i = 0; i < layersAbove; ++i) l.LayersAdd(TIEBitmap(40, 30), 10 * (i + 1), 5 * (i + 1));
  return l;
}
}  // namespace

TEST(DocumentLayers, AMaskMovesWithItsLayer) {
  TIELayerList l = stackOf(2);
  l[2].IsMask = true;  // masks layer 1
  // The masked layer moved: its mask follows.
  l.SetLayersCurrent(1);
  l[1].PosX = 70, l[1].PosY = 33;
  KeepMaskWithLayer(l, 1);
  // The mask takes the layer's position rather than its shift: moving it from (20, 10) by the same
  // (60, 28) would give (80, 38).
  EXPECT_EQ(QPoint(l[2].PosX, l[2].PosY), QPoint(70, 33));
  // The mask moved: its layer follows.
  l.SetLayersCurrent(2);
  l[2].PosX = -4, l[2].PosY = 9;
  KeepMaskWithLayer(l, 2);
  EXPECT_EQ(QPoint(l[1].PosX, l[1].PosY), QPoint(-4, 9));
  // A layer without a mask moves alone.
  TIELayerList plain = stackOf(2);
  plain.SetLayersCurrent(1);
  plain[1].PosX = 99;
  KeepMaskWithLayer(plain, 1);
  EXPECT_EQ(QPoint(plain[2].PosX, plain[2].PosY), QPoint(20, 10));
  EXPECT_EQ(QPoint(plain[0].PosX, plain[0].PosY), QPoint(0, 0));
}

TEST(DocumentLayers, AltDragMovesEveryLayerButTheBackground) {
  TIELayerList l = stackOf(3);
  l.SetLayersCurrent(2);
  // Must be taken before the drag, since the shift is the current layer's position minus its
  // recorded one.
  const auto recorded = RecordLayerPositions(l);
  l[2].PosX += 7, l[2].PosY -= 3;
  MoveLayersTogether(l, recorded);
  EXPECT_EQ(QPoint(l[0].PosX, l[0].PosY), QPoint(0, 0));
  // The shift is (7, -3), so (10, 5) becomes (17, 2).
  EXPECT_EQ(QPoint(l[1].PosX, l[1].PosY), QPoint(17, 2));
  EXPECT_EQ(QPoint(l[3].PosX, l[3].PosY), QPoint(37, 12));
  // Positions of another stack are ignored.
  l.LayersAdd(TIEBitmap(5, 5));
  l.SetLayersCurrent(2);
  l[2].PosX += 100;
  MoveLayersTogether(l, recorded);
  // The record holds four layers and the stack now five, so layer 1 stays put.
  EXPECT_EQ(l[1].PosX, 17);
}

TEST(DocumentLayers, SnapRoundsTheCurrentLayer) {
  TIELayerList l = stackOf(1);
  l[1].PosX = 22, l[1].PosY = -8;
  EXPECT_TRUE(SnapCurrentLayer(l, 15));
  // Both coordinates go up to the next multiple of 15, not the nearest: 22 gives 30 and -8 gives
  // 0.
  EXPECT_EQ(QPoint(l[1].PosX, l[1].PosY), QPoint(30, 0));
  // Already on the grid, so nothing moves and the result is false.
  EXPECT_FALSE(SnapCurrentLayer(l, 15));
}

TEST(DocumentLayers, SelectionBecomesTransparentOnTheCurrentLayerOnly) {
  TIELayerList l = stackOf(1);
  l.SetLayersCurrent(1);  // layer 1 lies at (10, 5), 40 x 30
  TIEMask sel(200, 100);
  // Selections use picture coordinates; subtracting the layer's (10, 5) gives bitmap columns 10 to
  // 14 and rows 5 to 8.
  sel.SelectRect(QRect(20, 10, 5, 4));
  MakeSelectionTransparent(l, sel);
  const TIEBitmap& b = l[1].Bitmap();
  EXPECT_EQ(b.Alpha(10, 5), 0);   // picture (20, 10)
  EXPECT_EQ(b.Alpha(14, 8), 0);   // picture (24, 13)
  EXPECT_EQ(b.Alpha(15, 8), 255); // just outside
  EXPECT_EQ(b.Alpha(9, 5), 255);
  EXPECT_TRUE(l[0].Bitmap().IsAlphaOpaque());
  // A half-covered pixel keeps half its opacity.
  TIEMask soft(200, 100);
  soft.SetValue(30, 20, 128);
  MakeSelectionTransparent(l, soft);
  // 255 - 128 = 127, at picture (30, 20) less (10, 5).
  EXPECT_EQ(l[1].Bitmap().Alpha(20, 15), 127);
}

TEST(DocumentLayers, ActionLayerMergesIntoTheLayerBelow) {
  TIELayerList l;
  l.Reset(20, 10, TRGB{0, 0, 0});
  TIEBitmap red(20, 10);
  red.Fill(TRGB{0, 0, 255});
  const int nr = l.LayersAdd(red);
  l[nr].Name = "TempLayer";
  EXPECT_TRUE(MergeActionLayerDown(l, nr));
  EXPECT_EQ(l.LayersCount(), 1);
  EXPECT_EQ(l[0].Bitmap().Pixel(3, 3), (TRGB{0, 0, 255}));
  // Layer 0 has nothing below it, and index 5 is past the end.
  EXPECT_FALSE(MergeActionLayerDown(l, 0));
  EXPECT_FALSE(MergeActionLayerDown(l, 5));
}
