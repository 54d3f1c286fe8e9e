// Relief, relief sharpening, high-pass sharpening and the high-pass filter:
// the routines against values computed here, the stacked layers against the
// layer model's own merge, and the commands on the real main window (menus,
// help pages, undo steps, Cancel, the single-channel relief).
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "filters/FilterCommandTest.h"
#include "filters/HighPass.h"
#include "filters/Hochpass_Unit.h"
#include "filters/Relief.h"
#include "filters/Relief_Unit.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEGaussian.h"
#include "imagepack/TIELayer.h"
#include "imagepack/TIERenderOperation.h"

namespace {

using mvtest::Texture;

// The weighted lightness of the plain relief, as its rule reads.
int Light(const TRGB& p, double s) { return int(std::trunc(s * 0.33 * p.r + s * 0.16 * p.g + s * 0.11 * p.b)); }

}  // namespace

// All three channels of the result carry one grey value: the pixel's weighted lightness plus 128
// minus that of a neighbour. The first setting picks the neighbour's direction, the second its
// distance and the third the strength in percent.
TEST(Relief, FollowsItsRuleAtEdgesAndDirections) {
  // A uniform picture is grey 128 at any settings.
  for (int d : {-4, -1, 0, 3}) {
    TIEBitmap flat(9, 7, ie24RGB);
    flat.Fill(CreateRGB(90, 140, 200));
    // Pixel and neighbour have equal lightness here, so their difference is 0 and the strength of
    // 350 has nothing to multiply. The corner is checked too because its neighbour at distance 2
    // would lie outside the picture.
    filters::Relief(flat, {d, 2, 350, false});
    EXPECT_EQ(flat.Pixel(4, 3), CreateRGB(128, 128, 128)) << d;
    EXPECT_EQ(flat.Pixel(8, 6), CreateRGB(128, 128, 128)) << d;
  }
  // d 3, h 1: the lower-right neighbour; the last row the right one, the last
  // column the one below, the bottom-right pixel itself.
  const TIEBitmap src = Texture(8, 6);
  TIEBitmap r = src;
  filters::Relief(r, {3, 1, 100, false});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      // Each lightness is truncated on its own before the subtraction, so rounding the difference
      // instead would give other bytes. Grey 100 beside grey 50 gives 60 + 128 - 30 = 158. The min
      // calls hold the neighbour inside the last column and row.
      const int want = std::clamp(Light(src.Pixel(x, y), 1) + 128 - Light(src.Pixel(std::min(x + 1, 7), std::min(y + 1, 5)), 1), 0, 255);
      EXPECT_EQ(r.Pixel(x, y).r, want) << x << "," << y;
      EXPECT_EQ(r.Pixel(x, y).g, want);
    }
  EXPECT_EQ(r.Pixel(7, 5).r, 128);
  // -4 and 4 are the same direction.
  TIEBitmap a = src, b = src;
  // One step of the direction is 45 degrees, so -4 and 4 stand for -180 and 180 degrees.
  filters::Relief(a, {-4, 2, 100, false});
  filters::Relief(b, {4, 2, 100, false});
  EXPECT_TRUE(a.SameContent(b));
  // Strength 500 on a black and white step clamps at both ends.
  TIEBitmap step(6, 2, ie24RGB);
  // Columns 0 to 2 are black and 3 to 5 white, so only the pixels beside the step see a
  // difference.
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 2; ++y) step.SetPixel(x, y, x < 3 ? CreateRGB(0, 0, 0) : CreateRGB(255, 255, 255));
  TIEBitmap up = step, down = step;
  filters::Relief(up, {0, 1, 500, false});    // compares with the pixel to the left
  filters::Relief(down, {4, 1, 500, false});  // with the pixel to the right
  // White minus black at five times the strength goes far above 255. Seen from the black side,
  // with the neighbour on the right, the same difference goes far below 0.
  EXPECT_EQ(up.Pixel(3, 0).r, 255);
  EXPECT_EQ(down.Pixel(2, 0).r, 0);
}

TEST(HighPass, FlatAreasAreGreyAndStackedLayersMergeAsTheLayersWould) {
  TIEBitmap flat(10, 8, ie24RGB);
  flat.Fill(CreateRGB(30, 200, 90));
  filters::HighPass(flat, 3.0, 0);
  EXPECT_EQ(flat.Pixel(5, 4), CreateRGB(128, 128, 128));
  // Each full 100 of strength is one layer at 255 and the remainder a last, weaker one: 150 leaves
  // 50, and 50 * 255 / 100 is cut to 127. An exact multiple adds no empty layer, yet strength 0
  // still gives one layer, at opacity 0.
  EXPECT_EQ(filters::HighPassLayerOpacities(100), std::vector<int>({255}));
  EXPECT_EQ(filters::HighPassLayerOpacities(150), std::vector<int>({255, 127}));
  EXPECT_EQ(filters::HighPassLayerOpacities(300), std::vector<int>({255, 255, 255}));
  EXPECT_EQ(filters::HighPassLayerOpacities(0), std::vector<int>({0}));
  // The one pass gives the bytes of the picture with the layers merged on it.
  const TIEBitmap src = Texture(30, 20);
  for (int typ : {0, 1, 2})
    for (int strength : {0, 60, 150, 280}) {
      SCOPED_TRACE(testing::Message() << "typ " << typ << " strength " << strength);
      // The high-pass picture is made once from the source and reused for every layer. Computing
      // it again from a partly sharpened picture would give a different result.
      TIEBitmap high = src;
      filters::HighPass(high, 1.5, 4);
      TIELayerList layers;
      layers.Reset(src);
      for (int a : filters::HighPassLayerOpacities(strength)) {
        layers.LayersAdd(high);
        // The sharpening type is an offset from overlay, so the three operations must stay next to
        // each other and in this order in the enum. Operation and opacity go to the current layer,
        // which is the one just added.
        layers.CurrentLayer().Operation = IEToRenderOperation(int(ielOverlay) + typ);
        layers.CurrentLayer().Transparency = a;
      }
      layers.LayersMergeAll();
      TIEBitmap got = src;
      // The comparison is exact, so the single pass has to round after each layer just as the
      // merge does. Combining the opacities first and blending once could differ by a level.
      filters::HighPassSharpen(got, 1.5, 4, typ, strength);
      EXPECT_TRUE(got.SameContent(layers[0].Bitmap()));
    }
}

namespace {

class ReliefHighPassCommands : public mvtest::FilterCommandTest {};

}  // namespace

TEST_F(ReliefHighPassCommands, TheMenusReachThemAndCancelChangesNothing) {
  // The actions are looked up by object name, so renaming one in the main window breaks this test
  // even if the command still works.
  for (const char* item : {"Relief", "SharpenRelief1", "highpass1", "Hochpass1"})
    EXPECT_NE(form->findChild<QAction*>(item), nullptr) << item;
  TMDIChild* c = Picture();
  const TIEBitmap before = c->Layers()[0].Bitmap();
  // The counts are taken once, before the first command, and compared after the last. A layer or
  // undo step left behind by any of the four dialogs shows up there.
  const int undo = c->UndoCount(), layers = c->LayerCount();
  Run<TRelief_Form>([&] { form->ReliefClick(nullptr); }, vcl::mrCancel);
  // F1 in the dialog opens the page the command stored.
  Run<TReliefSharpen_Form>([&] { form->SharpenRelief1Click(nullptr); }, vcl::mrCancel,
                           [](TReliefSharpen_Form& d) { QTest::keyClick(&d, Qt::Key_F1); });
  EXPECT_EQ(form->hhTopic, "ReliefSharpen.htm");
  // Calling back() on an empty list is undefined, so the test has to stop here if F1 opened
  // nothing.
  ASSERT_FALSE(Opened().isEmpty());
  EXPECT_TRUE(Opened().back().endsWith("ReliefSharpen.htm")) << Opened().back().toStdString();
  Run<THochpassSharpen_Form>([&] { form->highpass1Click(nullptr); }, vcl::mrCancel);
  EXPECT_EQ(form->hhTopic, "HochpassSharpen.htm");
  Run<THochpass_Form>([&] { form->Hochpass1Click(nullptr); }, vcl::mrCancel);
  EXPECT_EQ(form->hhTopic, "Hochpass.htm");
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
}

TEST_F(ReliefHighPassCommands, EachOkIsOneStepWithTheDialogsValuesOnTheWholeLayer) {
  TMDIChild* c = Picture();
  c->Layers().LayersAdd(Texture(40, 30));  // two layers: no action layer, the layer itself changes
  c->PictureChanged();
  // The reference is the added layer, which is the current one, and not the bottom layer.
  const TIEBitmap before = c->Layers().CurrentLayer().Bitmap();
  // The caption serves both as the trace text and as the expected undo caption. One function
  // drives the dialog, the other applies the routines directly to a copy, and both must arrive at
  // the same bytes.
  struct TCase {
    const char* caption;
    std::function<void()> run;
    std::function<void(TIEBitmap&)> want;
  };
  // The lambda in the table holds this by reference, so it has to outlive the loop that runs the
  // cases. Its numbers must match the positions set on the bars.
  filters::TReliefParams relief{-2, 3, 140, false};
  const TCase cases[] = {
      {"Relief",
       [&] {
         Run<TRelief_Form>([&] { form->ReliefClick(nullptr); }, vcl::mrOk, [&](TRelief_Form& d) {
           d.ReliefAngle_AdvTrackBar->SetPosition(-2);
           d.ReliefHoehe_AdvTrackBar->SetPosition(3);
           d.reliefStaerke_AdvTrackBar->SetPosition(140);
           d.Blur_AdvTrackBar->SetPosition(5);
           EXPECT_EQ(d.Reliefangle_LUEdit->text(), "-90");
           EXPECT_EQ(d.Blur_Label->text(), "Stärke weiche Kante: 0.5");
         });
       },
       [&](TIEBitmap& b) {
         // The relief comes first and the blur softens its result; blurring first would give other
         // bytes. Bar position 5 means a radius of 0.5.
         filters::Relief(b, relief);
         IEGaussianBlur(b, 0.5);
       }},
      {"ReliefSharpen",
       [&] {
         Run<TReliefSharpen_Form>([&] { form->SharpenRelief1Click(nullptr); }, vcl::mrOk,
                                  [&](TReliefSharpen_Form& d) { d.Typ_RadioGroup->SetItemIndex(2); });
       },
       [&](TIEBitmap& b) { filters::ReliefSharpen(b, {3, 1, 100, true}, 2); }},
      {"HochpassSharpen",
       [&] {
         Run<THochpassSharpen_Form>([&] { form->highpass1Click(nullptr); }, vcl::mrOk, [&](THochpassSharpen_Form& d) {
           d.Strong_AdvTrackBar->SetPosition(150);
           d.Radius_AdvTrackBar->SetPosition(20);
           EXPECT_EQ(d.Radius_AdvEdit->text(), "2.0");
         });
       },
       [&](TIEBitmap& b) { filters::HighPassSharpen(b, 2.0, 0, 0, 150); }},
      {"Hochpass",
       [&] {
         Run<THochpass_Form>([&] { form->Hochpass1Click(nullptr); }, vcl::mrOk, [&](THochpass_Form& d) {
           d.Radius_AdvTrackBar->SetPosition(8);
           d.Gray_AdvOfficeCheckBox->setChecked(true);
         });
       },
       [&](TIEBitmap& b) {
         filters::HighPass(b, 1.0, 0);  // (8 + 2) / 10
         // The conversion to grey follows the high-pass, so the filter still works on the coloured
         // picture.
         IEConvertToGray(b);
       }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.caption);
    // Undoing the previous case lowers the count again, so it is read afresh for each case.
    const int undo = c->UndoCount();
    k.run();
    TIEBitmap want = before;
    k.want(want);
    EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
    EXPECT_EQ(c->UndoCount(), undo + 1);
    EXPECT_EQ(c->Proc().UndoCaptions(0), k.caption);
    // Every case is compared with the same starting picture, so the step has to be taken back
    // before the next command runs.
    form->UndoClick(nullptr);
    EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(before));
  }
  EXPECT_FALSE(Snap_Form->ScratchInUse());
}

TEST_F(ReliefHighPassCommands, ASingleChannelReliefChangesOnlyThatChannel) {
  TMDIChild* c = Picture();
  c->Layers().LayersAdd(Texture(40, 30));
  c->PictureChanged();
  const TIEBitmap before = c->Layers().CurrentLayer().Bitmap();
  // The channel is a global setting that the command reads, so it has to be set before the dialog
  // opens.
  EditChannel = QLatin1Char('G');
  Run<TRelief_Form>([&] { form->ReliefClick(nullptr); }, vcl::mrOk);
  const TIEBitmap& after = c->Layers()[1].Bitmap();  // the layer that was current
  TIEBitmap relief = before;
  // The expected green comes from a relief of the full colour picture. Its lightness is weighted
  // from red, green and blue, so a relief computed from the green channel alone would not match.
  filters::Relief(relief, {3, 1, 100, false});
  int greenChanged = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      EXPECT_EQ(after.Pixel(x, y).r, before.Pixel(x, y).r);
      EXPECT_EQ(after.Pixel(x, y).b, before.Pixel(x, y).b);
      EXPECT_EQ(after.Pixel(x, y).g, relief.Pixel(x, y).g);
      greenChanged += after.Pixel(x, y).g != before.Pixel(x, y).g;
    }
  // Without this count the test would also pass if the relief had left the green channel as it
  // was.
  EXPECT_GT(greenChanged, 0);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Relief_Channel_G");
}
