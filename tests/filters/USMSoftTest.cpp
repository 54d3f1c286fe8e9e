// Smoothing by inverse unsharp mask: the rule at its ends, the channel
// letters, the stored radius below the spin edit's minimum, and the command
// (one step "SoftUSM", Cancel, the depth-of-field item shown disabled).
#include <gtest/gtest.h>

#include "filters/FilterCommandTest.h"
#include "filters/USM_Soft_Unit.h"
#include "imagepack/IEBlur.h"
#include "vcl/IniFiles.h"

using mvtest::Texture;

// Checks the softening first as bare arithmetic, with SoftenUSM compared byte by byte to a rule
// worked out from IEBlur, then through the dialog and the menu item that opens it. The command
// test builds its expected picture with SoftenUSM itself, so it proves that the controls' values
// reach the filter and leaves the arithmetic to the first test.
TEST(SoftenRule, StrengthAndThresholdAtTheirEnds) {
  const TIEBitmap src = Texture(40, 30);
  TIEBitmap blurred = src;
  IEBlur(blurred, 2.0);
  const struct {
    int threshold, strength;
  } cases[] = {{1, 200}, {40, 255}, {40, 1}, {250, 128}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "T " << k.threshold << " S " << k.strength);
    TIEBitmap got = src;
    mytools::SoftenUSM(got, {.Threshold = k.threshold, .Strength = double(k.strength), .Radius = 2.0});
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
      for (int i = 0; i < 120; ++i) {
        const int o = src.ScanLine(y)[i], b = blurred.ScanLine(y)[i];
        // A byte moves towards its blurred value only when the two differ by less than the
        // threshold; a stronger edge is left alone. With T 250, S 128, o 200 and b 100 the result
        // is (127 * 200 + 128 * 100) / 255 = 149, cut rather than rounded.
        const int want = std::abs(o - b) < k.threshold ? ((255 - k.strength) * o + k.strength * b) / 255 : o;
        wrong += got.ScanLine(y)[i] != want;
        if (k.strength == 255 && std::abs(o - b) < k.threshold) wrong += got.ScanLine(y)[i] != b;
        if (k.strength == 1) wrong += std::abs(got.ScanLine(y)[i] - o) > 1;
      }
    EXPECT_EQ(wrong, 0);
    // Threshold 1 admits only bytes the blur left equal, and blending equal values gives the same
    // value, so the picture must come back unchanged.
    if (k.threshold == 1) EXPECT_TRUE(got.SameContent(src));
  }
}

namespace {
class USMSoftCommand : public mvtest::FilterCommandTest {
protected:
  void SetUp() override {
    FilterCommandTest::SetUp();
    // Global, so it outlives a dialog; without this a test could start from the colour space an
    // earlier one chose.
    USMSoftColorSpace = 0;
  }
};
}  // namespace

TEST_F(USMSoftCommand, ChannelLettersAndTheStoredRadius) {
  TUSM_Soft_Form d;
  EXPECT_EQ(d.FR_Ch, "BRG");
  EXPECT_DOUBLE_EQ(d.USMsoftRadius_AdvSpinEdit->value(), 0.2);  // stored 1: 0.1 px opens as 0.2
  d.Red_CheckBox->click();
  EXPECT_EQ(d.FR_Ch, "BG");
  d.Blue_CheckBox->click();
  d.Green_CheckBox->click();  // the last one ticked again
  EXPECT_TRUE(d.Green_CheckBox->isChecked());
  EXPECT_EQ(d.FR_Ch, "G");
  d.CMYK1->trigger();
  EXPECT_EQ(d.FR_Ch, "K");
  EXPECT_FALSE(d.RGB_AdvGroupBox->isEnabled());
  d.Lab1->trigger();
  EXPECT_EQ(d.FR_Ch, "L");
  // Going back to RGB brings back the G left before CMYK and Lab, so the ticks survive the change.
  d.RGB1->trigger();
  EXPECT_EQ(d.FR_Ch, "G");
  EXPECT_TRUE(d.RGB_AdvGroupBox->isEnabled());
}

TEST_F(USMSoftCommand, OkIsOneStepAndCancelChangesNothing) {
  QAction* item = form->findChild<QAction*>("GlaettenmitUSM1");
  ASSERT_NE(item, nullptr);
  QAction* depth = form->findChild<QAction*>("tiefenschmildern");
  ASSERT_NE(depth, nullptr);
  TMDIChild* c = Picture(50, 36);
  EXPECT_FALSE(depth->isEnabled());
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  Run<TUSM_Soft_Form>([&] { item->trigger(); }, vcl::mrCancel,
                      [](TUSM_Soft_Form& d) { d.USMsoftThreshold_AdvTrackBar->SetPosition(60); });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  Run<TUSM_Soft_Form>([&] { item->trigger(); }, vcl::mrOk, [](TUSM_Soft_Form& d) {
    d.USMsoftThreshold_AdvTrackBar->SetPosition(60);
    EXPECT_EQ(d.USMsoftThreshold_AdvSpinEdit->value(), 60);
    d.USMsoftRadius_AdvSpinEdit->setValue(2.0);
    EXPECT_EQ(d.USMsoftRadius_AdvTrackBar->Position(), 20);
    d.USMsoftstrong_AdvTrackBar->SetPosition(200);
    EXPECT_EQ(d.USmsoftStrong_AdvSpinEdit->value(), 78);  // Trunc(200 / 2.55)
  });
  TIEBitmap want = before;
  // The strength is the slider's own 200, not the 78 shown beside it: 78 * 2.55 would give 198.9,
  // so the cut percentage must not feed back into the slider.
  mytools::SoftenUSM(want, {.Threshold = 60, .Strength = 200, .Radius = 2.0});
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "SoftUSM");
}
