// The channel mixer, the photo filter and the colour temperature on the real main window.
#include <gtest/gtest.h>

#include <QTest>

#include "ColourDialogTest.h"
#include "adjust/Farbtemperatur_Unit.h"
#include "adjust/Fotofilter_Unit.h"
#include "imagepack/IEColorOps.h"
#include "adjust/Kanal_Mixer_Unit.h"

namespace {

// Drives four colour dialogs from their menu items on the real main window and compares the merged
// document with colours worked out by hand or by the library's own pixel functions. A test makes a
// small one-colour document and registers a handler that runs while the triggered action is still
// in progress. Checks inside the handler therefore see the live dialog and its preview, and checks
// after the trigger see what OK or Cancel left behind. Where a test sets a combo box or radio
// group from code, it then calls the matching change method itself.
class ChannelMixerDialog : public mvtest::ColourDialogTest<TKanal_Mixer_Form> {};

TEST_F(ChannelMixerDialog, TheViewShowsTheMixAndOKWritesItIntoTheDocument) {
  TMDIChild* c = NewDoc(4, 2, CreateRGB(100, 200, 50));
  const int before = c->Proc().UndoCount();
  RunItem("KanalMixer_Filter1", vcl::mrOk, [&](TKanal_Mixer_Form& d) {
    EXPECT_EQ(d.KanalOut_AdvComboBox->currentIndex(), 0);
    EXPECT_EQ(d.Red_Edit->text(), QStringLiteral("100%"));
    // "Gelbfilter": grey output, weights 34/66/0.
    d.Vorgabe_AdvComboBox->setCurrentIndex(6);
    d.Vorgabe_AdvComboBoxChange();
    EXPECT_EQ(d.KanalOut_AdvComboBox->currentIndex(), 3);
    EXPECT_TRUE(d.Gray_AdvOfficeCheckBox->Checked());
    EXPECT_EQ(d.Gesamt_Edit->text(), QStringLiteral("100%"));
    // 34 % of 100 plus 66 % of 200 plus 0 % of 50 is 34 + 132 = 166, the same in all three
    // channels because the output is grey.
    EXPECT_EQ(d.Kanal_ImageEnView->IEBitmap().Pixel(1, 1), CreateRGB(166, 166, 166));
    EXPECT_EQ(Shown(c, 1, 1), CreateRGB(100, 200, 50));  // without "Vorschau" the document waits
  });
  EXPECT_EQ(Shown(c, 1, 1), CreateRGB(166, 166, 166));
  // Choosing the preset and pressing OK add up to a single step, whose caption is read at index 0.
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "FarbKanal_Mixer");
}

TEST_F(ChannelMixerDialog, PreviewMixesIntoTheDocumentAndCancelTakesItBack) {
  TMDIChild* c = NewDoc(4, 2, CreateRGB(100, 200, 50));
  const int before = c->Proc().UndoCount();
  RunItem("KanalMixer_Filter1", vcl::mrCancel, [&](TKanal_Mixer_Form& d) {
    d.Preview_AdvOfficeCheckBox->click();
    // Red from green, then green from blue: both stay mixed in the document.
    d.Red_TrackBar->SetPosition(0);
    d.Green_TrackBar->SetPosition(100);
    // One mouse-up method applies the weights of all three sliders. Red becomes 0 % of 100 plus
    // 100 % of 200 = 200; green and blue are not the chosen output and stay.
    d.Red_TrackBarMouseUp();
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(200, 200, 50));
    d.KanalOut_AdvComboBox->setCurrentIndex(1);
    d.KanalOut_AdvComboBoxChange();  // green: its own weight 100
    EXPECT_EQ(d.Green_TrackBar->Position(), 100);
    d.Green_TrackBar->SetPosition(0);
    d.Blue_TrackBar->SetPosition(100);
    d.Red_TrackBarMouseUp();
    // Green now takes blue's 50 while red keeps the 200 of the first mix. Applying only the green
    // row to the opening picture would bring red back to 100.
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(200, 50, 50));
  });
  // Cancel has to take back both mixes together, leaving neither an undo step nor an extra layer.
  EXPECT_EQ(Shown(c, 0, 0), CreateRGB(100, 200, 50));
  EXPECT_EQ(c->Proc().UndoCount(), before);
  EXPECT_EQ(c->LayerCount(), 1);
}

class PhotoFilterDialog : public mvtest::ColourDialogTest<TFotoFilter_Form> {};

TEST_F(PhotoFilterDialog, TheActionLayerBecomesTheFilterColourAtTheDensity) {
  TMDIChild* c = NewDoc(4, 2, CreateRGB(90, 90, 90));
  RunItem("FotoFilter1", vcl::mrOk, [&](TFotoFilter_Form& d) {
    // Without a settings file: (50, 0, 0) at density 50 with the colour operation, "Farbe :".
    TIELayer& top = c->Layers().CurrentLayer();
    EXPECT_EQ(top.Bitmap().Pixel(0, 0), CreateRGB(50, 0, 0));
    // The density in percent is scaled to 0..255: 50 gives 127.5, cut to 127, and 100 gives 255
    // further down.
    EXPECT_EQ(top.Transparency, 127);
    EXPECT_EQ(top.Operation, ielColor);
    EXPECT_EQ(d.Color_RadioGroup->ItemIndex(), 1);
    // "Warmfilter 85" from the list.
    d.Filter_AdvComboBox->setCurrentIndex(1);
    d.Filter_AdvComboBoxChange(true);
    // The last pixel of the 4 x 2 layer, to check that the new colour reaches the far corner too.
    EXPECT_EQ(top.Bitmap().Pixel(3, 1), CreateRGB(234, 137, 0));
    EXPECT_EQ(d.Color_RadioGroup->ItemIndex(), 0);
    // The density moves the radio group to "Farbe :" and keeps the colour.
    d.Dichte_AdvTrackBar->SetPosition(100);
    EXPECT_EQ(d.Color_RadioGroup->ItemIndex(), 1);
    EXPECT_EQ(top.Bitmap().Pixel(3, 1), CreateRGB(234, 137, 0));
    EXPECT_EQ(top.Transparency, 255);
    // "Färben" and "leuchtende Farben" exclude each other.
    d.leuchtendeFarben_AdvOfficeCheckBox->click();
    EXPECT_EQ(top.Operation, ielOverlay);
    d.Faerben_AdvOfficeCheckBox->click();
    EXPECT_FALSE(d.leuchtendeFarben_AdvOfficeCheckBox->Checked());
    // This operation, with the transparency of 255 set above, decides the colour expected after
    // OK.
    EXPECT_EQ(top.Operation, ielNormal);
  });
  ASSERT_EQ(c->LayerCount(), 2);
  // An opaque layer in normal operation hides the grey 90 below it, so the merged pixel is the
  // filter colour itself.
  EXPECT_EQ(Shown(c, 0, 0), CreateRGB(234, 137, 0));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "FotoFilter");
  // Cancel: no filter layer stays.
  RunItem("FotoFilter1", vcl::mrCancel, [&](TFotoFilter_Form&) {});
  // The filter accepted in the first run must survive a second dialog that is cancelled.
  EXPECT_EQ(Shown(c, 0, 0), CreateRGB(234, 137, 0));
}

}  // namespace

namespace {

class ColourTemperatureDialog : public mvtest::ColourDialogTest<TFarbKorr_Form> {};

TEST_F(ColourTemperatureDialog, DefaultsLeaveThePictureAndAPresetRecomputesAtOnce) {
  TMDIChild* c = NewDoc(4, 2, CreateRGB(120, 140, 160));
  const int before = c->Proc().UndoCount();
  RunItem("FarbTemp1", vcl::mrCancel, [&](TFarbKorr_Form& d) {
    EXPECT_EQ(d.FarbTemp_AdvEdit->text(), QStringLiteral("5500K"));
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(120, 140, 160));  // 5500 K: nothing applied
    d.AdvComboBox1->setCurrentIndex(7);                     // "Kerze"
    d.AdvComboBox1Change();
    // The slider holds the temperature negated: -1500 stands for the 1500K shown in the edit
    // field.
    EXPECT_EQ(d.Farbtemp_AdvTrackBar->Position(), -1500);
    EXPECT_EQ(d.FarbTemp_AdvEdit->text(), QStringLiteral("1500K"));
    TIEBitmap expected(1, 1);
    expected.SetPixel(0, 0, CreateRGB(120, 140, 160));
    // The expected colour comes from the same library function, so this checks that the dialog
    // passes on 1500 K, not the formula itself.
    IEAdjustTemperature(expected, 1500);
    EXPECT_EQ(Shown(c, 0, 0), expected.Pixel(0, 0));
    // Rules out that the comparison above holds only because neither side changed anything.
    EXPECT_NE(Shown(c, 0, 0), CreateRGB(120, 140, 160));
    // Reset: back to daylight, the picture as it was.
    d.Reset_AdvGlowButtonClick();
    EXPECT_EQ(d.AdvComboBox1->currentIndex(), 3);
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(120, 140, 160));
    d.Lum_AdvTrackBar->SetPosition(-100);
    // Runs the preview at once, so the next line can read the result without waiting.
    d.PreviewNow();
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(0, 0, 0));
  });
  // The document was black when Esc came, so the opening colours must have been restored and not
  // just left alone.
  EXPECT_EQ(Shown(c, 0, 0), CreateRGB(120, 140, 160));
  EXPECT_EQ(c->Proc().UndoCount(), before);
  RunItem("FarbTemp1", vcl::mrOk, [&](TFarbKorr_Form& d) {
    d.Hue_AdvTrackBar->SetPosition(180);
    d.PreviewNow();
  });
  TIEBitmap expected(1, 1);
  expected.SetPixel(0, 0, CreateRGB(120, 140, 160));
  IEHSLvar(expected, 180, 0, 0);
  // Only the hue differs from zero here, so the luminance of -100 from the cancelled run must not
  // carry over; it would give black.
  EXPECT_EQ(Shown(c, 0, 0), expected.Pixel(0, 0));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Farbkorrektur");
}

}  // namespace

#include "adjust/RGBChange_Unit.h"

namespace {

class ChannelSwapDialog : public mvtest::ColourDialogTest<TRGBChange_Form> {
protected:
  // Does what a click on a radio item does. The document is recoloured before this returns, so
  // callers can read it straight away.
  void Pick(TRGBChange_Form& d, int item) {
    d.ColorChange_RadioGroup->SetItemIndex(item);
    d.ColorChange_RadioGroupClick();
  }
};

TEST_F(ChannelSwapDialog, EachPatternStartsFromThePictureAndOKKeepsOneStep) {
  TMDIChild* c = NewDoc(3, 2, CreateRGB(10, 20, 30));
  const int before = c->Proc().UndoCount();
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* d = dynamic_cast<TRGBChange_Form*>(rq.dialog);
    // EXPECT_NE records the failure but goes on, so the null check below is still needed. An
    // ASSERT cannot be used in a lambda that returns a value.
    EXPECT_NE(d, nullptr);
    if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
    Pick(*d, 1);  // BGR
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(30, 20, 10));
    Pick(*d, 2);  // GRB, from the unchanged picture
    // From the picture (10, 20, 30) this order gives (20, 10, 30); from the BGR result (30, 20,
    // 10) it would give (20, 30, 10).
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(20, 10, 30));
    Pick(*d, 0);  // RGB: the picture, no step of the dialog
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(10, 20, 30));
    // Going back to RGB also drops the snapshot, so the dialog has nothing left to undo at this
    // point.
    EXPECT_FALSE(d->HoldsSnapshot());
    Pick(*d, 5);  // RRG
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  form->findChild<QAction*>("RGBKanaltauschen1")->trigger();
  // RRG takes red, red and green of (10, 20, 30), which makes (10, 10, 20).
  EXPECT_EQ(Shown(c, 1, 1), CreateRGB(10, 10, 20));
  // Four patterns were tried, but only the last one counts, as one step.
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "RGBChange");

  // Cancelled: the picture as it was and no new step; a second run starts without a snapshot.
  const int kept = c->Proc().UndoCount();
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* d = dynamic_cast<TRGBChange_Form*>(rq.dialog);
    if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
    EXPECT_FALSE(d->HoldsSnapshot());
    Pick(*d, 1);
    // BGR of the accepted (10, 10, 20), so the second run starts from the result of the first.
    EXPECT_EQ(Shown(c, 1, 1), CreateRGB(20, 10, 10));
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  form->findChild<QAction*>("RGBKanaltauschen1")->trigger();
  EXPECT_EQ(Shown(c, 1, 1), CreateRGB(10, 10, 20));
  EXPECT_EQ(c->Proc().UndoCount(), kept);
}

}  // namespace
