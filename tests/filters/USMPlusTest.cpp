// USM+ sharpening: its rule against the blurred copy made here, the mode's
// opacity, and the command on the real main window (one action layer with
// the mode's blend, the preview equal to what OK leaves, RGB luminance).
#include <gtest/gtest.h>

#include <QTest>
#include <random>

#include "filters/FilterCommandTest.h"
#include "filters/LayerBlend.h"
#include "filters/USM_Unit_plus.h"
#include "imagepack/IEGaussian.h"
#include "vcl/IniFiles.h"

namespace {

// The fixed seed and the plain remainder give the same picture on each run; the standard's
// distributions may differ between libraries. As all three channels are equal, comparing red is
// enough.
TIEBitmap RandomGrey(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = uint8_t(rng() % 256);
      b.SetPixel(x, y, TRGB{v, v, v});
    }
  return b;
}

}  // namespace

// The rule is worked out a second time here from the blurred copy. The thresholds 5 and 6 lie on
// either side of the point where softening begins.
TEST(USMPlusRule, StrengthFirstNoCapAndAThirdOrAHalfNextToAThresholdOfSixOrMore) {
  const TIEBitmap src = RandomGrey(60, 6, 5);
  TIEBitmap blurred = src;
  // The radius must be the one given to UnsharpMaskView below, or b would not be the value the
  // rule works with.
  IEGaussianBlur(blurred, 1.5);
  const struct {
    int threshold;
    double dark, light;
  } cases[] = {{0, 100, 100}, {5, 100, 100}, {6, 100, 100}, {10, 250, 40}, {20, 0, 100}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "T " << k.threshold << " dark " << k.dark << " light " << k.light);
    TIEBitmap got = src;
    mytools::UnsharpMaskView(got, {.Threshold = k.threshold, .Radius = 1.5, .DarkStrength = k.dark,
                                   .LightStrength = k.light, .Plus = true});
    int wrong = 0, bigSteps = 0, softened = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 60; ++x) {
        const int o = src.Pixel(x, y).r, b = blurred.Pixel(x, y).r, t = k.threshold;
        int want = o;
        // Dark is tested first and wins when both sides fit, as with threshold 0 and o equal to b.
        // A side with strength 0 is no side, so those pixels stay.
        const bool dark = b - t >= o && k.dark != 0, light = !dark && o >= b + t && k.light != 0;
        // The first and the last row are left alone, here rows 0 and 5.
        if (y > 0 && y < 5 && (dark || light)) {
          // Strength comes first and is cut to a whole number, then the softening divides. At
          // threshold 10 and 250 %, a pixel 10 below its blur gets -25, then -25 / 3 = -8;
          // softening first would give -3 and end at -7.
          int d = int(std::trunc((o - b) * (dark ? k.dark : k.light) / 100.0));
          if (t >= 6 && o == (dark ? b - t : b + t)) d /= 3, ++softened;
          else if (t >= 6 && o == (dark ? b - t - 1 : b + t + 1)) d /= 2, ++softened;
          bigSteps += std::abs(d) > 45;
          want = std::clamp(o + d, 0, 255);
        }
        wrong += got.Pixel(x, y).r != want;
      }
    EXPECT_EQ(wrong, 0);
    // A capped rule could match by chance if no step were large, so at threshold 0 a change above
    // 45 must really occur.
    if (k.threshold == 0) EXPECT_GT(bigSteps, 0);  // no cap of 45
  }
}

namespace {

class USMPlusCommand : public mvtest::FilterCommandTest {
protected:
  void SetUp() override {
    FilterCommandTest::SetUp();
    // The USM+ dialog uses the same globals as the plain USM dialog, so they start from RGB here
    // as well.
    SharpColorSpace = 0;
    SharpChannels = "RGB";
  }
};

}  // namespace

TEST_F(USMPlusCommand, OkLeavesOneActionLayerWithTheModesBlendAndStrength) {
  ASSERT_NE(form->findChild<QAction*>("maskSharpenUSMPlus"), nullptr);
  TMDIChild* c = Picture(60, 40);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  Run<TUSMPlus_Form>([&] { form->maskSharpenUSMPlusClick(nullptr); }, vcl::mrOk, [](TUSMPlus_Form& d) {
    EXPECT_EQ(d.Operation_RadioGroup->ItemIndex(), 1);  // "Mittenbetont"
    d.GesSharpen_AdvTrackBar->SetPosition(5);
    // The full bar stands for 225, not 255, and the share is cut down: 5 % is 11.25 and gives 11.
    EXPECT_EQ(d.ModeOpacity(), 11);
    d.GesSharpen_AdvTrackBar->SetPosition(100);
    EXPECT_EQ(d.ModeOpacity(), 225);
    d.Operation_RadioGroup->SetItemIndex(2);
    d.USMThreshold_AdvSpinEdit->setValue(6);
  });
  ASSERT_EQ(c->LayerCount(), layers + 1);
  const TIELayer& action = c->Layers().CurrentLayer();
  EXPECT_EQ(action.Operation, ielOverlay);
  EXPECT_EQ(action.Transparency, 225);
  // The layer's bitmap holds the plain sharpened pixels. Mode and overall strength are kept beside
  // it as blend and transparency, so neither may enter this expectation.
  TIEBitmap want = before;
  mytools::UnsharpMaskView(want, {.Threshold = 6, .Radius = 1.0, .DarkStrength = 100, .LightStrength = 100, .Plus = true});
  EXPECT_TRUE(action.Bitmap().SameContent(want));
  EXPECT_EQ(c->UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "USM+sharpen");
  // The mode is stored by its index in the radio group and in a section of its own, so reordering
  // the entries would change what old settings mean.
  EXPECT_EQ(vcl::TIniFile(IniFile()).ReadInteger("USM+", "Modus", -1), 2);
}

TEST_F(USMPlusCommand, ThePreviewShowsWhatOkLeavesAlsoWithMotionBlur) {
  TMDIChild* c = Picture(120, 90);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  TIEBitmap shown;
  QRect part;
  Run<TUSMPlus_Form>([&] { form->maskSharpenUSMPlusClick(nullptr); }, vcl::mrOk, [&](TUSMPlus_Form& d) {
    d.Bewegungsunsch_AdvOfficeCheckBox->setChecked(true);
    d.USMRadius_AdvSpinEdit->setValue(3.0);
    d.PreviewNow();
    // The preview and its rectangle are copied while the dialog is open, as they are needed after
    // it has closed.
    shown = d.USM_ImageEnView->LayerList()[0].Bitmap();
    part = d.VisiblePart();
  });
  ASSERT_FALSE(part.isEmpty());
  EXPECT_EQ(c->Proc().UndoCaptions(0), "USM+movingsharpen");
  // The action layer over the picture, as the document shows it.
  TIEBitmap composed = before;
  // The preview shows the blended picture while the layer holds only its own part, so the layer
  // has to be laid over the old pixels before the two compare.
  filters::BlendOver(composed, c->Layers().CurrentLayer().Bitmap(), c->Layers().CurrentLayer().Operation,
                     c->Layers().CurrentLayer().Transparency);
  const QPoint mid = part.center();
  // The points stay near the centre because the preview blurs only the visible cut-out; close to
  // its border the two results may differ.
  for (const QPoint p : {mid, mid + QPoint(4, -3), mid + QPoint(-5, 6)})
    EXPECT_EQ(shown.Pixel(p.x(), p.y()), composed.Pixel(p.x(), p.y())) << p.x() << "," << p.y();
}

TEST_F(USMPlusCommand, RgbLuminanceDisablesTheModeAndTheLayerTakesLuminosity) {
  TMDIChild* c = Picture(60, 40);
  Run<TUSMPlus_Form>([&] { form->maskSharpenUSMPlusClick(nullptr); }, vcl::mrOk, [](TUSMPlus_Form& d) {
    d.RGBLuminanz1->trigger();
    EXPECT_FALSE(d.Operation_RadioGroup->isEnabled());
    d.RGB1->trigger();
    EXPECT_TRUE(d.Operation_RadioGroup->isEnabled());
    // The luminance mode is chosen again at the end, so that OK has to use its blend instead of
    // the one in the disabled mode group.
    d.RGBLuminanz1->trigger();
  });
  EXPECT_EQ(c->Layers().CurrentLayer().Operation, ielLuminosity);
  EXPECT_EQ(vcl::TIniFile(IniFile()).ReadInteger("USM+", "Farbraum", -1), 3);
}
