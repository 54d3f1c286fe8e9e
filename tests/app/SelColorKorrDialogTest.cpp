// The selective colour correction on the real main window: the menu item,
// the reduced preview, OK at full size as one undo step, Cancel.
#include <gtest/gtest.h>

#include <QTest>

#include "ColourDialogTest.h"
#include "adjust/ColorHSL_Unit.h"
#include "adjust/ColorSaturation_Unit.h"
#include "adjust/Tint_Unit.h"
#include "adjust/SelColorKorr_Unit.h"
#include "imagepack/IEColorOps.h"
#include "layers/LyrSettingSlots.h"

namespace {

using mvtest::ColourDialogTest;

// Opens the colour dialogs from their menu items on the real main window and checks what they
// leave in the document. The dialog tests share one pattern: NewDoc makes a picture, RunItem opens
// the dialog behind a menu item, a callback moves its controls while it is open, and the given
// answer ends it. Previews are read inside the callback; the undo count, the layer count and the
// full-size pixels are read after the dialog has ended.
class SelColorKorrDialog : public ColourDialogTest<TSelColorKorr_Form> {
protected:
  void Run(int answer, const std::function<void(TSelColorKorr_Form&)>& during = {}) {
    RunItem("SelektiveHSLGrauKorrektur1", answer, during);
  }
  // Reduces a pixel to its hue in degrees, so a turn can be checked without fixing saturation or
  // brightness. Pure yellow (255, 255, 0) gives 60.
  static int HueOf(TRGB p) {
    int h, s, v;
    IERGBToIntHSV(p.r, p.g, p.b, h, s, v);
    return h;
  }
};

TEST_F(SelColorKorrDialog, OKTurnsTheRangeAtFullSizeAfterAReducedPreview) {
  TMDIChild* c = NewDoc(1600, 1200, CreateRGB(255, 255, 0));
  // One blue pixel in the last corner lies outside the yellow range that the test turns.
  c->Layers()[0].Bitmap().SetPixel(1599, 1199, CreateRGB(0, 0, 255));
  const int before = c->Proc().UndoCount();
  Run(vcl::mrOk, [](TSelColorKorr_Form& d) {
    EXPECT_EQ(d.ImageEnView1->IEBitmap().Width(), 800);
    EXPECT_EQ(d.ImageEnView1->IEBitmap().Height(), 600);
    // Position 90 takes hue 60 to 90, so three slider steps make one degree here.
    d.Hue[2]->SetPosition(90);  // the yellows, 30 degrees on
    d.PreviewNow();
    EXPECT_EQ(HueOf(d.ImageEnView1->IEBitmap().Pixel(400, 300)), 90);
  });
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "SelColorKorr");
  // The neighbour of the blue corner pixel. Together the two show that OK computed from the full
  // picture: one pixel of the half-size preview covers both, so an enlarged preview could not keep
  // them apart.
  EXPECT_EQ(HueOf(Shown(c, 1598, 1199)), 90);
  EXPECT_EQ(Shown(c, 1599, 1199), CreateRGB(0, 0, 255));  // another range: untouched
  form->UndoClick(form->Undo_AdvGlowButton);
  EXPECT_EQ(Shown(c, 0, 0), CreateRGB(255, 255, 0));
}

TEST_F(SelColorKorrDialog, CancelAndNeutralSlidersLeaveThePictureAsItWas) {
  TMDIChild* c = NewDoc(20, 10, CreateRGB(200, 120, 40));
  c->Layers()[0].Bitmap().SetPixel(3, 3, CreateRGB(77, 77, 77));
  const int before = c->Proc().UndoCount();
  // A strong change comes before Cancel so that there is something to discard; neither an undo
  // step nor an extra layer may stay.
  Run(vcl::mrCancel, [](TSelColorKorr_Form& d) { d.Sat[1]->SetPosition(-100); });
  EXPECT_EQ(c->Proc().UndoCount(), before);
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(Shown(c, 0, 0), CreateRGB(200, 120, 40));
  // OK with every slider moved back to 0 (Reset all): every pixel exactly as it was.
  Run(vcl::mrOk, [](TSelColorKorr_Form& d) {
    // Two sliders leave zero first, so Reset all has work to do. A rounding error of 1 in one
    // channel would already fail the exact comparisons after OK.
    d.Sat[1]->SetPosition(-100);
    d.Hue[5]->SetPosition(40);
    d.ResetAll_AdvGlowButton->click();
  });
  EXPECT_EQ(Shown(c, 0, 0), CreateRGB(200, 120, 40));
  EXPECT_EQ(Shown(c, 3, 3), CreateRGB(77, 77, 77));
  // Grey output.
  Run(vcl::mrOk, [](TSelColorKorr_Form& d) { d.Gray_CheckBox->click(); });
  const TRGB g = Shown(c, 0, 0);
  // Equal channels are enough; which grey comes out is left open.
  EXPECT_TRUE(g.r == g.g && g.g == g.b);
}

TEST_F(SelColorKorrDialog, ItIsTheWindowOfTheSelectiveColourLayers) {
  EXPECT_TRUE(lyrslots::Available(QStringLiteral("SelColorKorr")));
}

}  // namespace

namespace {

// Fixture for the HSL dialog, where one set of sliders serves all the colour ranges and shows the
// values of the one chosen in the combo box.
class ColorHSLDialog : public ColourDialogTest<TColorHSL_Form> {
protected:
  void Run(int answer, const std::function<void(TColorHSL_Form&)>& during = {}) {
    RunItem("HSLFarbkorrektur1", answer, during);
  }
};

TEST_F(ColorHSLDialog, EachRangeKeepsItsValuesAndTheRangeSliderNeverEmpties) {
  NewDoc(20, 10, CreateRGB(200, 60, 60));
  Run(vcl::mrCancel, [](TColorHSL_Form& d) {
    d.Lum_AdvTrackBar->SetPosition(60);  // on "Rottöne"
    // The 60 has to be kept under index 0 while the sliders show the untouched 0 of index 2; going
    // back to index 0 brings the 60 up again.
    d.Color_AdvComboBox->SetItemIndex(2);
    EXPECT_EQ(d.Lum_AdvTrackBar->Position(), 0);
    d.Color_AdvComboBox->SetItemIndex(0);
    EXPECT_EQ(d.Lum_AdvTrackBar->Position(), 60);
    // The slider position is divided by 198 before it is stored, so 60 becomes about 0.303.
    EXPECT_DOUBLE_EQ(d.Correction.lum[0], 60 / 198.0);
    // Both thumbs on 0 would make an empty range, so the slider spreads them to -1 and 1.
    d.HSLBereich_AdvRangeSlider->SetPositions(0, 0);
    EXPECT_EQ(d.HSLBereich_AdvRangeSlider->PositionLeft(), -1);
    EXPECT_EQ(d.HSLBereich_AdvRangeSlider->PositionRight(), 1);
    // A pick in the preview sets the own hue from the 3 x 3 average.
    const QPoint mid(int(d.ImageEnView1->XBmp2Scr(10)), int(d.ImageEnView1->YBmp2Scr(5)));
    // The click is meant for picture pixel (10, 5), converted to view coordinates because the
    // handler takes a position in the view. It switches the combo box to entry 12 with the hue
    // slider at 0.
    d.ImageEnView1MouseDown(mid);
    EXPECT_EQ(d.Color_AdvComboBox->ItemIndex(), 12);
    EXPECT_EQ(d.Hue_AdvTrackBar->Position(), 0);
  });
}

TEST_F(ColorHSLDialog, OnlyTheActionLayerGetsItsGreysMarkedAndCancelLeavesAll) {
  TMDIChild* c = NewDoc(20, 10, CreateRGB(200, 60, 60));
  c->Layers()[0].Bitmap().SetPixel(1, 1, CreateRGB(90, 90, 90));
  const int before = c->Proc().UndoCount();
  Run(vcl::mrCancel, [](TColorHSL_Form& d) { d.Sat_AdvTrackBar->SetPosition(-99); });
  EXPECT_EQ(c->Proc().UndoCount(), before);
  EXPECT_EQ(c->LayerCount(), 1);
  // Layer 0 is read directly, not the rendered stack, to show that the source pixels were left
  // alone.
  EXPECT_EQ(Px(c, 0, 0, 0), CreateRGB(200, 60, 60));
  Run(vcl::mrOk, [](TColorHSL_Form& d) { d.Sat_AdvTrackBar->SetPosition(-99); });
  // After OK the result is judged on the rendered stack, so it holds whether the change sits in
  // layer 0 or in a layer above it.
  TIEBitmap shown;
  c->Layers().Render(shown);
  EXPECT_EQ(shown.Pixel(1, 1), CreateRGB(90, 90, 90));
  const TRGB g = shown.Pixel(0, 0);
  EXPECT_TRUE(g.r == g.g && g.g == g.b) << int(g.r) << " " << int(g.g) << " " << int(g.b) ;
  // A picture of two layers: the user's own layer, no pixel of it hidden.
  TMDIChild* two = NewDoc(20, 10, CreateRGB(200, 60, 60));
  two->Layers().LayersAdd(ielkImage);
  two->Layers().CurrentLayer().Bitmap().Fill(CreateRGB(50, 50, 50));
  // The layer starts fully opaque, so an alpha below 255 after OK could only come from the dialog.
  two->Layers().CurrentLayer().Bitmap().FillAlpha(255);
  two->Layers().CurrentLayer().Bitmap().SetPixel(0, 0, CreateRGB(20, 200, 20));
  Run(vcl::mrOk, [](TColorHSL_Form& d) { d.Sat_AdvTrackBar->SetPosition(50); });
  const TIELayer& own = two->Layers().CurrentLayer();
  // Row 0 has the green pixel at x = 0 and greys after it, so greys hidden by the dialog would
  // show up here.
  for (int x = 0; x < own.Bitmap().Width(); ++x) EXPECT_EQ(own.Bitmap().Alpha(x, 0), 255) << x;
}

}  // namespace

namespace {

// Typed on the base class EffectDialog, because one test body drives two different dialogs through
// PreviewView and Sliders.
class ColorSaturationDialogs : public ColourDialogTest<EffectDialog> {};

TEST_F(ColorSaturationDialogs, BothPreviewReducedAndComputeAtFullSizeOnOK) {
  struct Case {
    const char* item;
    int previewWidth;
    const char* step;
  } cases[] = {{"Farbenanpassen1", 800, "Korrektur FarbSättigung"}, {"Farbstrkeselektivndern1", 1024, "Color2Gray"}};
  for (const Case& k : cases) {
    TMDIChild* c = NewDoc(2000, 100, CreateRGB(200, 60, 60));
    const int before = c->Proc().UndoCount();
    RunItem(k.item, vcl::mrOk, [&](EffectDialog& d) {
      // ASSERT in a lambda leaves only the lambda: the dialog is still answered with OK and the
      // checks below still run.
      ASSERT_NE(d.PreviewView(), nullptr);
      EXPECT_EQ(d.PreviewView()->IEBitmap().Width(), k.previewWidth) << k.item;
      // The red range's slider at 1 % (saturation) or 0 % (toward grey).
      auto* red = d.Sliders().front();
      red->SetPosition(red->minimum());
    });
    EXPECT_EQ(c->Proc().UndoCount(), before + 1) << k.item;
    EXPECT_EQ(c->Proc().UndoCaptions(0), k.step);
    TIEBitmap shown;
    c->Layers().Render(shown);
    // The last pixel of the 2000 wide picture lies beyond both preview widths, so it is grey only
    // if OK computed at full size.
    const TRGB g = shown.Pixel(1999, 99);
    EXPECT_TRUE(g.r == g.g && g.g == g.b) << k.item << " " << int(g.r) << "," << int(g.g) << "," << int(g.b);
  }
}

}  // namespace

namespace {

class TintDialog : public ColourDialogTest<TTint_Form> {};

TEST_F(TintDialog, EachClickRecomputesAtOnceAndCancelLeavesNoChange) {
  TMDIChild* c = NewDoc(10, 4, CreateRGB(255, 0, 0));
  const int before = c->Proc().UndoCount();
  // Renders the layer stack anew on each call, so it can be used while the dialog is open as well
  // as after it.
  auto shown = [c] {
    TIEBitmap b;
    c->Layers().Render(b);
    return b.Pixel(5, 2);
  };
  RunItem("Tint1", vcl::mrCancel, [&](TTint_Form& d) {
    d.Red_CheckBox->click();
    // The plain mean of 255, 0 and 0 would be 85; the expected 84 pins the grey that this dialog
    // computes.
    EXPECT_EQ(shown(), CreateRGB(84, 84, 84));  // at once, no countdown
    d.Red_CheckBox->click();
    EXPECT_EQ(shown(), CreateRGB(255, 0, 0));  // unchecked: the picture again
    // The third click leaves the box checked, so that Cancel has a visible change to take back.
    d.Red_CheckBox->click();
  });
  EXPECT_EQ(shown(), CreateRGB(255, 0, 0));
  EXPECT_EQ(c->Proc().UndoCount(), before);
  EXPECT_EQ(c->LayerCount(), 1);
  // One click gives the grey again, so the box starts unchecked although the cancelled run ended
  // with it checked.
  RunItem("Tint1", vcl::mrOk, [&](TTint_Form& d) { d.Red_CheckBox->click(); });
  EXPECT_EQ(shown(), CreateRGB(84, 84, 84));
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Tint/Entfärben");
}

}  // namespace
