// The filter dialog: its arithmetic against values computed here, and the
// dialog on a real document through its menu items.
#include <QAction>
#include <cmath>

#include "adjust/FilterRules.h"
#include "adjust/FilterUnit.h"
#include "app/MenuCommandTest.h"
#include "imagepack/view/TImageEnVect.h"

namespace {

using namespace filterform;

// The slider's middle, 50, means gamma 1 and its end, 100, means 6. Position 1 gives 1 - 49 / 60,
// about 0.183.
TEST(FilterRules, GammaScaleTableAndLabel) {
  EXPECT_DOUBLE_EQ(GammaOf(50), 1.0);
  EXPECT_DOUBLE_EQ(GammaOf(100), 6.0);
  EXPECT_NEAR(GammaOf(1), 1 - 49 / 60.0, 1e-12);
  const TTable t = GammaTable(6.0);
  EXPECT_EQ(t[0], 0);
  // The table raises to 1 / gamma, so a gamma above 1 brightens: with 6, the middle value 128
  // becomes 227, while 0 and 255 stay fixed.
  EXPECT_EQ(t[128], uint8_t(std::nearbyint(std::pow(128.0, 1 / 6.0) * 255 / std::pow(255.0, 1 / 6.0))));
  EXPECT_EQ(t[255], 255);
  const TTable id = GammaTable(1.0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(id[size_t(i)], i);
  // The label is not simply the gamma to two decimals: 1.5 reads 2.00 and 0.183 reads 0.20.
  EXPECT_EQ(GammaText(1.5), "2.00");
  EXPECT_EQ(GammaText(1.0), "1.00");
  EXPECT_EQ(GammaText(GammaOf(1)), "0.20");
}

// Red rises from 0 to 240 as green falls from 255 to 15, and blue also depends on the row, so
// mixed-up channels or rows give different pixels.
TIEBitmap Ramp() {
  TIEBitmap b(16, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) b.SetPixel(x, y, CreateRGB(x * 16, 255 - x * 16, (x * 37 + y * 50) % 256));
  return b;
}

TEST(FilterRules, NeutralValuesLeaveThePicture) {
  const TIEBitmap src = Ramp();
  TIEBitmap out;
  ASSERT_TRUE(BrightnessContrastGamma(src, out, 0, 0, GammaTable(GammaOf(50))));
  for (int x = 0; x < 16; ++x) EXPECT_EQ(out.Pixel(x, 2), src.Pixel(x, 2)) << x;
  // With none of the three channels chosen the source is passed on, even though the last flag is
  // set.
  ASSERT_TRUE(GreyOfChannels(src, out, false, false, false, true));
  EXPECT_EQ(out.Pixel(5, 1), src.Pixel(5, 1)) << "no channel chosen";
  // A fixed seed makes the run repeatable; amount 0 must add nothing whatever the generator
  // returns.
  std::mt19937 rng(7);
  ASSERT_TRUE(AddNoise(src, out, 0, true, rng));
  EXPECT_EQ(out.Pixel(9, 3), src.Pixel(9, 3));
  ASSERT_TRUE(IntensityRGB(src, out, 0, 0, 0));
  EXPECT_EQ(out.Pixel(9, 3), src.Pixel(9, 3));
}

TEST(FilterRules, GreyMixesAndNoiseBounds) {
  const TIEBitmap src = Ramp();
  TIEBitmap out;
  GreyOfChannels(src, out, false, false, true, false);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(out.Pixel(x, 1), CreateRGB(src.Pixel(x, 1).b, src.Pixel(x, 1).b, src.Pixel(x, 1).b));
  GreyOfChannels(src, out, true, true, true, true);
  const TRGB p = src.Pixel(3, 0);
  // The weights add up to 1. Pixel (3, 0) is (48, 207, 111), giving 15.84 + 115.92 + 12.21 =
  // 143.97, rounded to 144.
  const int want = int(std::nearbyint(0.33 * p.r + 0.56 * p.g + 0.11 * p.b));
  EXPECT_EQ(out.Pixel(3, 0), CreateRGB(want, want, want));
  GreyOfChannels(src, out, true, false, true, false);
  // Without the last flag the chosen channels are averaged in whole numbers: (48 + 111) / 2 = 79.
  EXPECT_EQ(out.Pixel(3, 0).r, (p.r + p.b) / 2);
  // Position 10: offsets -50..49 on a grey of 128.
  TIEBitmap grey(64, 64);
  grey.Fill(CreateRGB(128, 128, 128));
  std::mt19937 rng(3);
  AddNoise(grey, out, 10, false, rng);
  int lo = 255, hi = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const TRGB q = out.Pixel(x, y);
      ASSERT_TRUE(q.r == q.g && q.g == q.b) << "one offset for all three";
      lo = std::min<int>(lo, q.r);
      hi = std::max<int>(hi, q.r);
    }
  // 128 - 50 = 78 and 128 + 49 = 177 are the hard limits. The two looser checks below ask that the
  // 4096 pixels also come near both ends, so noise that is too weak fails.
  EXPECT_GE(lo, 78);
  EXPECT_LE(hi, 177);
  EXPECT_LT(lo, 90);
  EXPECT_GT(hi, 165);
}

using FilterDialogCommand = mvtest::MenuCommandTest;

TEST_F(FilterDialogCommand, ASelectionIsFilteredAtItsPlaceAndOneUndoRestoresIt) {
  TMDIChild* c = Picture(200, 160);
  form->Active_Child(true);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  // The right edge is exclusive: 100 to 150 is 50 pixels wide, so columns 99 and 150 are the
  // nearest ones outside and are checked below.
  c->ImageEnVect->Select(100, 100, 150, 140);
  const int steps = c->Proc().UndoCount();
  Run<TFilterForm>([&] { Trigger("HKG_Filter1"); }, vcl::mrOk, [](TFilterForm& d) {
    EXPECT_EQ(d.Mode(), "HKG");
    EXPECT_EQ(d.Source_ImageEnView->IEBitmap().Width(), 50) << "the selection's box";
    d.Hell_TrackBar->SetPosition(60);
  });
  // The picture as shown: the action layer holds the selected part at its place.
  auto shown = [c] {
    TIEBitmap out;
    c->Layers().Render(out);
    return out;
  };
  const TIEBitmap after = shown();
  const TRGB in = before.Pixel(120, 120);
  // Position 60 adds 60 to the channel and stops at 255.
  EXPECT_EQ(after.Pixel(120, 120).r, std::min(255, in.r + 60));
  EXPECT_EQ(after.Pixel(50, 50), before.Pixel(50, 50)) << "outside the selection";
  EXPECT_EQ(after.Pixel(99, 120), before.Pixel(99, 120));
  EXPECT_EQ(after.Pixel(150, 120), before.Pixel(150, 120));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "FilterDialog");
  c->Proc().UndoAndSaveRedo();
  EXPECT_EQ(shown().Pixel(120, 120), in) << "one Undo";
  (void)steps;
}

TEST_F(FilterDialogCommand, CancelLeavesThePictureAndNoStep) {
  TMDIChild* c = Picture(60, 40);
  form->Active_Child(true);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int steps = c->Proc().UndoCount();
  // This mode turns the preview grey as soon as it opens, so Cancel has a real effect to throw
  // away without any slider being moved.
  Run<TFilterForm>([&] { Trigger("Grauwerte_Filter1"); }, vcl::mrCancel, [](TFilterForm& d) {
    const TRGB p = d.Dest_ImageEnView->IEBitmap().Pixel(5, 5);
    EXPECT_TRUE(p.r == p.g && p.g == p.b) << "grey at once";
  });
  EXPECT_EQ(c->LayerCount(), 1) << "the action layer went";
  EXPECT_EQ(c->Proc().UndoCount(), steps);
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(5, 5), before.Pixel(5, 5));
}

TEST_F(FilterDialogCommand, PixelModeMakesBlocks) {
  TMDIChild* c = Picture(40, 30);
  form->Active_Child(true);
  Run<TFilterForm>([&] { Trigger("Pixeleffect_Filter1"); }, vcl::mrOk, [](TFilterForm& d) {
    d.Pixel_Radius->setValue(4);
  });
  const TIEBitmap& b = c->Layers().CurrentLayer().Bitmap();
  // (0, 0) and (3, 4) are opposite corners of the first block, so equality shows that it is filled
  // over its full width and height.
  EXPECT_EQ(b.Pixel(0, 0), b.Pixel(3, 4)) << "one block of 4 x 5";
}

}  // namespace
