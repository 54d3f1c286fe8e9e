/*
 * Builds small layer stacks with known colours and checks the layer list through its names,
 * rectangles and rendered pixels. Index 0 is the background and higher indices lie on top; adding
 * or inserting a layer makes it current, which is why the tests set properties through
 * CurrentLayer() right after an add. Several tests render before and after an operation and
 * compare the two pictures, since baking a crop, stretch or turn into a bitmap must not change
 * what is seen. Others compare pixel buffer ids to tell shared pixels from copied ones.
 */
#include <gtest/gtest.h>

#include "imagepack/TIELayer.h"

namespace {
const TRGB kWhite = CreateRGB(255, 255, 255), kRed = CreateRGB(255, 0, 0), kBlue = CreateRGB(0, 0, 255),
           kGreen = CreateRGB(0, 255, 0);

TIEBitmap solid(int w, int h, TRGB c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

// A one-row mask layer with these coverage values.
TIELayer maskRow(std::initializer_list<int> values) {
  // The mask is an 8-bit grey bitmap, one byte per pixel and as wide as the list. 0 hides the
  // layer below and 255 shows it fully.
  TIEBitmap m(int(values.size()), 1, ie8g);
  int x = 0;
  for (int v : values) m.ScanLine(0)[x++] = uint8_t(v);
  TIELayer l(m);
  l.IsMask = true;
  return l;
}

QStringList names(const TIELayerList& l) {
  QStringList out;
  for (int i = 0; i < l.LayersCount(); ++i) out << l[i].Name;
  return out;
}

// Reset supplies the background at index 0, so A, B and C end up at 1, 2 and 3, with C current.
TIELayerList abc() {
  TIELayerList l;
  l.Reset(4, 4);
  for (const char* n : {"A", "B", "C"}) {
    l.LayersAdd(solid(1, 1, kRed));
    l.CurrentLayer().Name = n;
  }
  return l;
}
}  // namespace

TEST(TIELayerList, AddInsertRemoveMoveKeepTheCurrentLayer) {
  TIELayerList l = abc();
  EXPECT_EQ(names(l), QStringList({"Hintergrund", "A", "B", "C"}));
  EXPECT_EQ(l.LayersCurrent(), 3);

  TIELayer x(ielkText);
  x.Name = "T";
  // The new layer takes index 1 and pushes A, B and C up by one, so B is found at 3 afterwards.
  EXPECT_EQ(l.LayersInsert(1, x), 1);
  EXPECT_EQ(l.CurrentLayer().Name, "T");
  EXPECT_EQ(l.CurrentLayer().Kind(), ielkText);

  l.SetLayersCurrent(3);  // "B"
  l.LayersMove(3, 1);
  EXPECT_EQ(names(l), QStringList({"Hintergrund", "B", "T", "A", "C"}));
  EXPECT_EQ(l.CurrentLayer().Name, "B");  // the current layer moves along

  // T lies above the current layer, so removing it must not shift the selection.
  EXPECT_TRUE(l.LayersRemove(2));
  EXPECT_EQ(l.CurrentLayer().Name, "B");
  EXPECT_TRUE(l.LayersRemove(1));  // removing the current one selects the one below
  EXPECT_EQ(l.CurrentLayer().Name, "Hintergrund");
  EXPECT_EQ(l.LayersIndexOf("C"), 2);
  EXPECT_EQ(l.LayersIndexOf("nope"), -1);

  l.LayersClear();
  EXPECT_EQ(l.LayersCount(), 1);
  EXPECT_FALSE(l.LayersRemove(0));  // the last layer stays
  EXPECT_FALSE(l.LayersRemove(7));
  // An index past the end must not leave the current layer pointing outside the list; with one
  // layer left it is 0.
  l.SetLayersCurrent(99);
  EXPECT_EQ(l.LayersCurrent(), 0);
}

TEST(TIELayerList, CopiesShareBitmapsAndAssignIsDeep) {
  TIELayerList a = abc();
  TIELayerList b;
  // Assign makes separate layer objects whose bitmaps still share their pixel buffers. A buffer is
  // split only on writing: SetPixel on b[1] leaves a[1] red, while the untouched backgrounds go on
  // sharing.
  b.Assign(a);
  EXPECT_EQ(a[0].Bitmap().PixelBufferId(), b[0].Bitmap().PixelBufferId());
  b[1].Name = "changed";
  b[1].Bitmap().SetPixel(0, 0, kBlue);
  EXPECT_EQ(a[1].Name, "A");
  EXPECT_EQ(a[1].Bitmap().Pixel(0, 0), kRed);
  EXPECT_EQ(a[0].Bitmap().PixelBufferId(), b[0].Bitmap().PixelBufferId());
  EXPECT_NE(&a[0], &b[0]);
}

TEST(TIELayerList, NewImageLayerIsTransparentAtPictureSize) {
  TIELayerList l;
  l.Reset(5, 3, kBlue);
  // Without a bitmap the new layer gets the picture's size and alpha 0, so the blue background
  // shows through unchanged.
  int i = l.LayersAdd();
  EXPECT_EQ(l[i].Width, 5);
  EXPECT_EQ(l[i].Height, 3);
  EXPECT_EQ(l[i].Bitmap().Alpha(2, 2), 0);
  TIEBitmap out;
  l.Render(out);
  EXPECT_EQ(out.Pixel(4, 2), kBlue);
  EXPECT_FALSE(out.HasAlphaChannel());
}

TEST(TIELayerList, RenderComposesPositionedLayersWithOperationAndOpacity) {
  TIELayerList l;
  l.Reset(4, 4, kWhite);
  l.LayersAdd(solid(2, 2, kRed), 1, 1);
  // Despite its name, Transparency acts as opacity, with 255 as opaque. Red at 127 over white
  // leaves 255 - 127 = 128 in green and blue.
  l.CurrentLayer().Transparency = 127;
  l.LayersAdd(solid(1, 1, kBlue), 3, 3);
  l.CurrentLayer().Operation = ielMul;
  l.LayersAdd(solid(1, 1, kGreen), 0, 0);
  l.CurrentLayer().Visible = false;
  TIEBitmap out;
  l.Render(out);
  EXPECT_EQ(out.Width(), 4);
  EXPECT_EQ(out.Pixel(0, 0), kWhite);  // hidden layer
  EXPECT_EQ(out.Pixel(1, 1), CreateRGB(255, 128, 128));
  EXPECT_EQ(out.Pixel(3, 3), kBlue);  // white * blue
  TIEBitmap part;
  // The part has its own origin: its (0, 0) is (1, 1) of the picture.
  l.RenderRect(part, QRect(1, 1, 2, 2));
  EXPECT_EQ(part.Pixel(0, 0), CreateRGB(255, 128, 128));
}

TEST(TIELayerList, MaskLayerLimitsTheLayerBelow) {
  TIELayerList l;
  l.Reset(4, 1, kWhite);
  l.LayersAdd(solid(4, 1, kRed));
  // The mask acts on the red layer directly below it. Coverage 128 leaves 255 - 128 = 127 of the
  // white in green and blue.
  l.LayersAdd(maskRow({0, 128, 255, 255}));
  TIEBitmap out;
  l.Render(out);
  EXPECT_EQ(out.Pixel(0, 0), kWhite);
  EXPECT_EQ(out.Pixel(1, 0), CreateRGB(255, 127, 127));
  EXPECT_EQ(out.Pixel(2, 0), kRed);
  // A moved mask leaves the uncovered part of the layer hidden.
  l.CurrentLayer().PosX = 2;
  // Shifted by two, the mask puts its value 0 at x = 2 and 128 at x = 3. Columns 0 and 1 lie
  // outside it and count as uncovered.
  l.Render(out);
  EXPECT_EQ(out.Pixel(1, 0), kWhite);
  EXPECT_EQ(out.Pixel(2, 0), kWhite);  // mask value 0 now lies here
  EXPECT_EQ(out.Pixel(3, 0), CreateRGB(255, 127, 127));
}

TEST(TIELayerList, MergeOntoBackgroundAndBetweenLayers) {
  TIELayerList l;
  l.Reset(4, 4, kWhite);
  l.LayersAdd(solid(2, 2, kRed), 1, 1);
  l.CurrentLayer().Transparency = 127;
  ASSERT_TRUE(l.LayersMerge(0, 1));
  EXPECT_EQ(l.LayersCount(), 1);
  EXPECT_EQ(l[0].Bitmap().Width(), 4);
  EXPECT_EQ(l[0].Bitmap().Pixel(1, 1), CreateRGB(255, 128, 128));
  EXPECT_EQ(l[0].Bitmap().Pixel(0, 0), kWhite);
  EXPECT_FALSE(l[0].Bitmap().HasAlphaChannel());

  // Two small layers merge into one covering both, transparent between.
  l.LayersAdd(solid(2, 2, kBlue), 0, 0);
  l.CurrentLayer().Name = "lower";
  l.CurrentLayer().Transparency = 200;  // kept by the merged layer
  l.LayersAdd(solid(1, 1, kGreen), 3, 3);
  // The indices may come in either order; the lower layer gives the result its name and opacity.
  // The 200 stays a layer property and is not multiplied into the pixels, so alpha at (1, 1)
  // remains 255. The rectangle is the union of (0, 0, 2, 2) and (3, 3, 1, 1), hence 4 x 4.
  ASSERT_TRUE(l.LayersMerge(2, 1));
  ASSERT_EQ(l.LayersCount(), 2);
  const TIELayer& m = l[1];
  EXPECT_EQ(m.Name, "lower");
  EXPECT_EQ(m.Transparency, 200);
  EXPECT_EQ(m.Rect(), QRect(0, 0, 4, 4));
  EXPECT_EQ(m.Bitmap().Pixel(1, 1), kBlue);
  EXPECT_EQ(m.Bitmap().Alpha(1, 1), 255);
  EXPECT_EQ(m.Bitmap().Alpha(2, 2), 0);
  EXPECT_EQ(m.Bitmap().Pixel(3, 3), kGreen);
  EXPECT_EQ(l.LayersCurrent(), 1);

  // A vector layer is drawn into the image layer below; onto a vector layer nothing merges.
  TIELayer text(ielkText);
  l.LayersAdd(text);
  l.LayersAdd(text);
  // Layers 2 and 3 are both text, so the lower one has no pixels to draw into; the refused merge
  // must leave all four layers in place.
  EXPECT_FALSE(l.LayersMerge(2, 3));
  EXPECT_EQ(l.LayersCount(), 4);
  l.LayersRemove(3);
  EXPECT_TRUE(l.LayersMerge(1, 2));
  EXPECT_EQ(l.LayersCount(), 2);
}

TEST(TIELayerList, MergeAllDropsHiddenLayersAndAppliesMasks) {
  TIELayerList l;
  l.Reset(2, 1, kWhite);
  l.LayersAdd(solid(2, 1, kRed));
  l.LayersAdd(maskRow({0, 255}));
  l.LayersAdd(solid(2, 1, kBlue));
  l.CurrentLayer().Visible = false;
  l.LayersMergeAll();
  ASSERT_EQ(l.LayersCount(), 1);
  EXPECT_EQ(l[0].Bitmap().Pixel(0, 0), kWhite);
  EXPECT_EQ(l[0].Bitmap().Pixel(1, 0), kRed);
  EXPECT_EQ(l[0].Name, "Hintergrund");
}

TEST(TIELayerList, FixBordersCropsTransparentMarginsInPlace) {
  TIELayerList l;
  l.Reset(6, 6, kWhite);
  TIEBitmap b(4, 4);
  b.Fill(kRed);
  b.FillAlpha(0);
  b.SetAlpha(1, 2, 255);
  b.SetAlpha(2, 3, 255);
  l.LayersAdd(b, 1, 1);
  TIEBitmap before;
  l.Render(before);
  // The opaque pixels (1, 2) and (2, 3) span a 2 x 2 box starting at (1, 2) of the bitmap. Added
  // to the layer position (1, 1), that puts the cropped layer at (2, 3).
  l.LayersFixBorders(1);
  EXPECT_EQ(l[1].Rect(), QRect(2, 3, 2, 2));
  TIEBitmap after;
  l.Render(after);
  EXPECT_TRUE(after.SameContent(before));
}

TEST(TIELayerList, StretchedAndRotatedLayersFixIntoTheirBitmaps) {
  TIELayerList l;
  l.Reset(8, 8, kWhite);
  l.LayersAdd(solid(2, 2, kRed), 2, 2);
  // A layer size larger than its bitmap stretches it when drawn: the 2 x 2 bitmap now covers 2..5
  // both ways. LayersFixSizes then makes the bitmap itself 4 x 4.
  l.CurrentLayer().Width = 4;
  l.CurrentLayer().Height = 4;
  TIEBitmap before;
  l.Render(before);
  EXPECT_EQ(before.Pixel(5, 5), kRed);
  l.LayersFixSizes(1);
  EXPECT_EQ(l[1].Bitmap().Width(), 4);
  // A quarter turn of a square in one colour covers the same pixels, so the picture must still
  // equal the first rendering.
  l.CurrentLayer().Rotate = 90;
  l.LayersFixRotations(1);
  EXPECT_EQ(l[1].Rotate, 0);
  EXPECT_EQ(l[1].Bitmap().Width(), 4);
  TIEBitmap after;
  l.Render(after);
  EXPECT_TRUE(after.SameContent(before));
}

TEST(TIELayerList, PictureResampleAndCanvasChangeCarryEveryLayer) {
  TIELayerList l;
  l.Reset(8, 4, kWhite);
  l.LayersAdd(solid(2, 2, kRed), 4, 2);
  TIELayer text(ielkText);
  text.PosX = 2;
  text.Width = 4;
  text.Height = 2;
  l.LayersAdd(text);
  // Halving the picture halves positions and sizes too, also for the text layer, which has no
  // bitmap to resample: (2, 0, 4, 2) becomes (1, 0, 2, 1).
  l.LayersResample(4, 2, rfTriangle);
  EXPECT_EQ(l.Width(), 4);
  EXPECT_EQ(l[0].Bitmap().Height(), 2);
  EXPECT_EQ(l[1].Rect(), QRect(2, 1, 1, 1));
  EXPECT_EQ(l[1].Bitmap().Pixel(0, 0), kRed);
  EXPECT_EQ(l[2].Rect(), QRect(1, 0, 2, 1));
  // The old 4 x 2 picture is placed at x = (6 - 4) / 2 = 1 and y = 4 - 2 = 2, and the new area is
  // filled blue. The red layer moves by the same offset, from (2, 1) to (3, 3).
  l.LayersImageResize(6, 4, iehCenter, ievBottom, kBlue);
  EXPECT_EQ(l.Width(), 6);
  EXPECT_EQ(l[0].Bitmap().Pixel(0, 0), kBlue);
  EXPECT_EQ(l[0].Bitmap().Pixel(1, 2), kWhite);
  EXPECT_EQ(l[1].Rect(), QRect(3, 3, 1, 1));
}

TEST(TIELayerList, LayerFromSelectionTakesTheSelectedPixelsInPlace) {
  TIELayerList l;
  TIEBitmap bg(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) bg.SetPixel(x, y, CreateRGB(x * 10, y * 10, 0));
  l.Reset(bg);
  TIEMask sel(6, 6);
  sel.SelectRect(QRect(2, 1, 3, 2));
  // A partly selected pixel stays in the layer, and its selection value becomes its alpha.
  sel.SetValue(4, 2, 100);
  const int i = l.LayersCreateFromSelection(sel);
  ASSERT_EQ(i, 1);
  EXPECT_EQ(l.LayersCurrent(), 1);
  EXPECT_EQ(l[1].Rect(), QRect(2, 1, 3, 2));
  EXPECT_EQ(l[1].Bitmap().Pixel(0, 0), CreateRGB(20, 10, 0));
  EXPECT_EQ(l[1].Bitmap().Alpha(0, 0), 255);
  EXPECT_EQ(l[1].Bitmap().Alpha(2, 1), 100);
  TIEBitmap out;
  l.Render(out);
  EXPECT_TRUE(out.SameContent(bg));  // a copy in place changes nothing on screen
  // An empty selection creates no layer and returns -1.
  EXPECT_EQ(l.LayersCreateFromSelection(TIEMask(6, 6)), -1);
}

TEST(TIELayerList, MergingAMaskedLayerAppliesAndRemovesItsMask) {
  TIELayerList l;
  l.Reset(2, 1, kWhite);
  l.LayersAdd(solid(2, 1, kRed));
  l.LayersAdd(maskRow({0, 255}));
  // The mask at index 2 is used up by the merge although only 0 and 1 are named; left behind, it
  // would act on the background.
  ASSERT_TRUE(l.LayersMerge(0, 1));
  ASSERT_EQ(l.LayersCount(), 1);
  EXPECT_EQ(l[0].Bitmap().Pixel(0, 0), kWhite);
  EXPECT_EQ(l[0].Bitmap().Pixel(1, 0), kRed);
  EXPECT_FALSE(l.LayersMerge(0, 0));
}

TEST(TIELayerList, TurnedLayersAreDrawnOnceUntilTheyChange) {
  TIELayer l(solid(20, 10, kRed));
  l.Rotate = 30;
  QPoint off1, off2;
  // The drawing of a turned layer is kept with the layer and returned again while nothing changes.
  // The offset says where it starts relative to the layer: 20 x 10 turned by 30 degrees is about
  // 22.3 wide, so it reaches out to the left.
  const TIEBitmap a = TIELayerList::DrawnBitmap(l, &off1);
  const TIEBitmap b = TIELayerList::DrawnBitmap(l, &off2);
  EXPECT_EQ(a.PixelBufferId(), b.PixelBufferId());  // drawn once
  EXPECT_EQ(off1, off2);
  EXPECT_LT(off1.x(), 0);
  TIELayer copy = l;  // an undo snapshot shares the drawing
  EXPECT_EQ(TIELayerList::DrawnBitmap(copy).PixelBufferId(), a.PixelBufferId());
  l.Bitmap().SetPixel(10, 5, kBlue);  // a change of the pixels is seen
  const TIEBitmap c = TIELayerList::DrawnBitmap(l);
  EXPECT_NE(c.PixelBufferId(), a.PixelBufferId());
  EXPECT_FALSE(c.SameContent(a));
  EXPECT_EQ(TIELayerList::DrawnBitmap(copy).PixelBufferId(), a.PixelBufferId());  // the copy keeps its own
  // A new angle makes the kept drawing stale just as changed pixels do.
  l.Rotate = 31;
  EXPECT_NE(TIELayerList::DrawnBitmap(l).PixelBufferId(), c.PixelBufferId());
  l.Rotate = 0;
  EXPECT_EQ(TIELayerList::DrawnBitmap(l).PixelBufferId(), l.Bitmap().PixelBufferId());  // plain: its own pixels
}
