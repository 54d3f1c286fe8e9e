// The action layer's work on the layer stack: made from the layer or the
// selection, its look, and the merge with the clean-up of tool layers.
#include <gtest/gtest.h>

#include "app/MainWindow_actionlayer.h"

namespace {

// The list holds one opaque layer, and the base is named so that the merge tests can see whether a
// merge keeps that name.
TIELayerList onePicture(int w, int h, TRGB c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  TIELayerList l;
  l.Reset(b);
  l[0].Name = "Hintergrund";
  return l;
}

// Letters are case-sensitive: 'C' and 'Y' are channels but 'c' and 'y' are not, while 'a' and 'b'
// count only in lower case.
TEST(ActionLayerCore, ChannelLayerNameForColourAndToneChannels) {
  for (const char c : {'B', 'C', 'G', 'K', 'L', 'M', 'R', 'T', 'Y', 'a', 'b'})
    EXPECT_EQ(actionlayer::ActionLayerName(QLatin1Char(c)), "ChannelLayer") << c;
  for (const char c : {'A', 'X', 'c', 'y'}) EXPECT_EQ(actionlayer::ActionLayerName(QLatin1Char(c)), "TempLayer") << c;
}

// The new layer is cut to the selection's bounding box and carries the shape in its alpha, so its
// own coordinates start at the box corner, not at the picture's.
TEST(ActionLayerCore, LayerFromSelectionHoldsOnlyTheSelectedPixelsAtTheirPlace) {
  TIELayerList l = onePicture(10, 8, TRGB{1, 2, 3});
  l[0].Bitmap().SetPixel(4, 3, TRGB{9, 9, 9});
  TIEMask sel(10, 8);
  sel.SelectEllipse(QRect(2, 1, 6, 5));
  QRect rect;
  const int i = actionlayer::AddLayerFromSelection(l, sel, &rect);
  ASSERT_EQ(i, 1);
  EXPECT_EQ(l.LayersCurrent(), 1);
  EXPECT_EQ(rect, QRect(2, 1, 6, 5));
  const TIELayer& a = l[1];
  EXPECT_EQ(QRect(a.PosX, a.PosY, a.Bitmap().Width(), a.Bitmap().Height()), QRect(2, 1, 6, 5));
  // Picture pixel (4, 3) less the box corner (2, 1) gives layer pixel (2, 2), where the marked
  // colour must turn up.
  EXPECT_EQ(a.Bitmap().Pixel(2, 2), (TRGB{9, 9, 9}));
  EXPECT_EQ(a.Bitmap().Alpha(3, 2), 255) << "inside the ellipse";
  EXPECT_EQ(a.Bitmap().Alpha(0, 0), 0) << "box corner outside the ellipse";
  // A mask with nothing selected gives -1 instead of an empty layer, so callers must check the
  // index before using it.
  TIEMask none(10, 8);
  EXPECT_EQ(actionlayer::AddLayerFromSelection(l, none), -1);
}

TEST(ActionLayerCore, LayerCopyAndItsLook) {
  TIELayerList l = onePicture(4, 4, TRGB{1, 2, 3});
  const int i = actionlayer::AddLayerCopy(l);
  ASSERT_EQ(i, 1);
  EXPECT_TRUE(l[1].Bitmap().SameContent(l[0].Bitmap()));
  // Both values are moved off the defaults first, otherwise the checks after StyleActionLayer
  // could not tell a reset from no change.
  l[1].Operation = ielMul;
  l[1].Transparency = 40;
  actionlayer::StyleActionLayer(l[1], true);
  EXPECT_EQ(l[1].Operation, ielNormal);
  EXPECT_EQ(l[1].Transparency, 255);
  EXPECT_TRUE(l[1].Locked);
  EXPECT_TRUE(l[1].VisibleBox);
  EXPECT_FALSE(l[1].DrawOuter);
  actionlayer::ClearActionLayer(l[1]);
  EXPECT_EQ(l[1].Bitmap().Alpha(2, 2), 0);
  // The layer was just cleared to alpha 0, so an alpha of 255 can only come from layer 0 being
  // drawn into layer 1.
  actionlayer::DrawBaseInto(l, 0, 1);
  EXPECT_EQ(l[1].Bitmap().Alpha(2, 2), 255);
}

// Both endings of a merge give the same base picture. With remove the scan reports -1 for the
// action layer, without it the layer's index, 1.
TEST(ActionLayerCore, MergeDrawsTheActionOverTheBaseAndKeepsTheBaseName) {
  for (const bool remove : {true, false}) {
    TIELayerList l = onePicture(4, 4, TRGB{0, 0, 0});
    actionlayer::AddLayerCopy(l);
    l[1].Bitmap().Fill(TRGB{200, 100, 50});
    l[1].Name = "TempLayer";
    l[1].Transparency = 255;
    actionlayer::TMergeScan scan;
    QString error;
    ASSERT_TRUE(actionlayer::MergeInto(l, 0, 1, remove, &scan, &error)) << error.toStdString();
    EXPECT_EQ(l[0].Name, "Hintergrund");
    EXPECT_EQ(l[0].Bitmap().Pixel(1, 1), (TRGB{200, 100, 50}));
    EXPECT_EQ(l.LayersCount(), remove ? 1 : 2);
    EXPECT_EQ(scan.tempLayer, remove ? -1 : 1);
    if (!remove) {
      EXPECT_EQ(l[1].Name, "TempLayer");
    }
  }
}

// The stack is base 0, BrushLayer 1, BBMask 2, TempLayer 3. Merging 3 into 0 takes out the action
// layer and BBMask, so two layers remain and the scan's brush index must fit the shortened stack.
TEST(ActionLayerCore, MergeRemovesBBMaskAndFindsTheBrushLayer) {
  TIELayerList l = onePicture(4, 4, TRGB{0, 0, 0});
  for (const char* n : {"BrushLayer", "BBMask", "TempLayer"}) {
    l.LayersAdd(ielkImage);
    l.CurrentLayer().Name = n;
  }
  actionlayer::TMergeScan scan;
  ASSERT_TRUE(actionlayer::MergeInto(l, 0, 3, true, &scan));
  ASSERT_EQ(l.LayersCount(), 2);
  EXPECT_EQ(l[1].Name, "BrushLayer");
  EXPECT_EQ(scan.brushLayer, 1);
  EXPECT_EQ(scan.tempLayer, -1);
}

// Index 1 does not exist in the first call, and in the second it is a mask. Both must fail before
// any layer is removed.
TEST(ActionLayerCore, AStaleOrUnmergeablePairLeavesTheStackAsItWas) {
  TIELayerList l = onePicture(4, 4, TRGB{0, 0, 0});
  QString error;
  EXPECT_FALSE(actionlayer::MergeInto(l, 0, 1, true, nullptr, &error));
  EXPECT_FALSE(error.isEmpty());
  l.LayersAdd(ielkImage);
  l[1].IsMask = true;
  EXPECT_FALSE(actionlayer::MergeInto(l, 0, 1, true, nullptr, &error));
  EXPECT_EQ(l.LayersCount(), 2);
}

}  // namespace
