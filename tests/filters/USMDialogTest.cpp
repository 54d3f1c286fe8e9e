// The unsharp-mask command on the real main window: menu item and quick
// button, the dialog's controls and couplings, its viewport preview, OK as
// one undo step through the scratch view, Cancel, the repeat without a
// dialog, and the settings [USM].
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "filters/FilterCommandTest.h"
#include "filters/USM_Unit.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"
#include "vcl/IniFiles.h"
#include "video/SlideShow.h"

namespace {

// Blocks of grey with a little texture: edges everywhere.
TIEBitmap Blocks(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The steps 0, 80 and 160 plus 20 and a texture of 0 to 10 keep v between 20 and 190. The
      // channels then span 10 to 205, so sharpening has room at both ends before values clip.
      const int v = ((x / 7 + y / 5) % 3) * 80 + 20 + (x * 7 + y * 3) % 11;
      b.SetPixel(x, y, CreateRGB(v, std::min(255, v + 15), std::max(0, v - 10)));
    }
  return b;
}

mytools::TUnsharpParams Defaults() {
  // These must equal what the dialog starts with: the OK and the viewport tests touch no setting
  // and compare the result with this set.
  return {.Threshold = 0, .Radius = 1.0, .DarkStrength = 100, .LightStrength = 100};
}

// Run drives the dialog from inside the command's own call, so the tests put their checks on open
// controls into the callback and their checks on the document after it.
class USMDialog : public mvtest::FilterCommandTest {
protected:
  void SetUp() override {
    FilterCommandTest::SetUp();
    // Both are globals that the dialog writes and that outlive a test. Without the reset, a colour
    // space chosen in one test would decide the result of the next.
    SharpColorSpace = 0;
    SharpChannels = "RGB";
  }
  TMDIChild* Picture(int w = 60, int h = 40) {
    TMDIChild* c = NewDoc(w, h);
    c->Layers()[0].SetBitmap(Blocks(w, h), false);
    // The layer's pixels were replaced directly, so the document has to be told before a command
    // works on it.
    c->PictureChanged();
    return c;
  }
  // Runs the command; `during` drives the real dialog, which then ends with answer.
  void Run(int answer, const std::function<void(TUSM_Form&)>& during = {}) {
    // The handler is set before the click because it has to act while the command waits for its
    // answer. The capture copies `during`, so the handler does not depend on the caller's
    // temporary.
    Dialogs().Handle([=, this](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<TUSM_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      // An unexpected dialog is cancelled, so the test fails on the check above instead of going
      // on with a null pointer.
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      dialog = d;
      // Showing the dialog and handling its events gives the controls their real size and
      // visibility, which the viewport and isVisible() checks depend on.
      d->show();
      mvtest::ProcessEvents(0);
      if (during) during(*d);
      // OK is a real click and Cancel a real Escape key, so the dialog's own closing code runs
      // before the answer is handed back.
      if (answer == vcl::mrOk) QTest::mouseClick(d->OK_AdvGlowButton, Qt::LeftButton);
      else QTest::keyClick(d, Qt::Key_Escape);
      return vcl::TDialogAnswer{answer};
    });
    form->masksharpen1Click(nullptr);
  }
  // The scratch view is shared, so each way out of the command must release it and shrink it to
  // one layer of 1 x 1. A failed ASSERT leaves only this helper; the calling test goes on.
  static void ExpectScratchGivenBack() {
    ASSERT_NE(Snap_Form, nullptr);
    EXPECT_FALSE(Snap_Form->ScratchInUse());
    EXPECT_EQ(Snap_Form->ImageEnView1->IEBitmap().Width(), 1);
    EXPECT_EQ(Snap_Form->ImageEnView1->IEBitmap().Height(), 1);
    EXPECT_EQ(Snap_Form->ImageEnView1->LayerList().LayersCount(), 1);
  }
  // Ticks are fired by hand, so no test waits for real time. The dialog switches the timer off
  // when the countdown is done; the limit of 20 is above the longest countdown tested, 10, and
  // ends the loop if it never does.
  static void RunTimer(TUSM_Form& d) {
    for (int i = 0; i < 20 && d.Timer1->Enabled(); ++i) d.Timer1->Fire();
  }
  QPointer<TUSM_Form> dialog;
};

}  // namespace

TEST_F(USMDialog, TheMenuItemAndTheQuickButtonOpenIt) {
  auto* item = form->findChild<QAction*>("masksharpen2");
  auto* button = form->findChild<QAbstractButton*>("SharpPic_AdvGlowButton");
  ASSERT_NE(item, nullptr);
  ASSERT_NE(button, nullptr);
  // With no document the command must return before it asks for a dialog, which the count of 0
  // shows.
  form->masksharpen1Click(nullptr);  // no document: nothing opens
  EXPECT_EQ(Dialogs().Requests().size(), 0u);
  Picture();
  EXPECT_TRUE(item->isEnabled());
  EXPECT_TRUE(button->isEnabled());
  // An answer is queued before each opening, one for the menu item and one for the button, as the
  // dialog would otherwise have nothing to close it.
  Dialogs().Answer(vcl::mrCancel);
  item->trigger();
  Dialogs().Answer(vcl::mrCancel);
  button->click();
  ASSERT_EQ(Dialogs().Requests().size(), 2u);
  for (const auto& rq : Dialogs().Requests()) EXPECT_NE(dynamic_cast<TUSM_Form*>(rq.dialog), nullptr);
  EXPECT_EQ(item->text(), "Schärfen USM* (unscharf maskieren)");
}

TEST_F(USMDialog, OkSharpensTheWholeLayerAsOneUndoStepThatUndoGivesBack) {
  TMDIChild* c = Picture();
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount();
  Run(vcl::mrOk);
  // The expected layer is made from the complete bitmap, so a command that sharpened only the
  // visible part would fail here.
  TIEBitmap want = before;
  mytools::UnsharpMaskView(want, Defaults());
  const TIELayer& sharpened = c->Layers().CurrentLayer();
  EXPECT_TRUE(sharpened.Bitmap().SameContent(want));
  // Without this check, a sharpening that changes nothing would satisfy the comparison above.
  EXPECT_FALSE(want.SameContent(before));
  EXPECT_EQ(c->UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "USMsharpen");
  ExpectScratchGivenBack();
  form->UndoClick(nullptr);
  // After the undo, no remaining layer may hold sharpened pixels, wherever the command had put its
  // result.
  for (int i = 0; i < c->LayerCount(); ++i)
    EXPECT_TRUE(c->Layers()[i].Bitmap().SameContent(before)) << "layer " << i;
}

TEST_F(USMDialog, CancelLeavesPixelsLayersAndUndoAsBefore) {
  TMDIChild* c = Picture();
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  Run(vcl::mrCancel, [&](TUSM_Form& d) {
    d.LightEdge_AdvTrackBar->SetPosition(300);
    // The countdown runs out here, so Cancel has a computed preview to discard and not just a
    // moved bar.
    RunTimer(d);
    EXPECT_EQ(c->LayerCount(), layers + 1);  // the action layer while the dialog is open
  });
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  EXPECT_EQ(c->UndoCount(), undo);
  ExpectScratchGivenBack();
}

TEST_F(USMDialog, ThePreviewComputesOnlyTheVisibleRectangle) {
  // The picture is far larger than the view, so that most of it lies outside the rectangle to be
  // computed.
  TMDIChild* c = Picture(3000, 2000);
  c->ImageEnVect->SetZoom(100);
  c->ImageEnVect->SetViewXY(1000, 700);
  ASSERT_EQ(c->ImageEnVect->ViewX(), 1000);
  ASSERT_EQ(c->ImageEnVect->ViewY(), 700);
  const TIEBitmap source = c->Layers()[0].Bitmap();
  Run(vcl::mrCancel, [&](TUSM_Form& d) {
    TImageEnView* v = d.USM_ImageEnView;
    // A view whose client shows 400 x 300 picture pixels at 100 %.
    v->setFixedSize(QSize(400, 300) + (v->size() - v->viewport()->size()));
    mvtest::ProcessEvents(0);
    // The border between the widget and its viewport may change with the first resize, for
    // instance when a scroll bar comes or goes, so it is measured and added a second time.
    v->setFixedSize(QSize(400, 300) + (v->size() - v->viewport()->size()));
    mvtest::ProcessEvents(0);
    d.PreviewNow();
    ASSERT_EQ(v->viewport()->size(), QSize(400, 300));
    const QRect part = d.VisiblePart();
    EXPECT_EQ(part, QRect(1000, 700, 400, 300));
    // The expected pixels come from the cut-out alone. The blur does not see what lies beyond the
    // rectangle, so near its borders the preview can differ from what OK leaves.
    TIEBitmap want = source.Copy(part);
    mytools::UnsharpMaskView(want, Defaults());
    const TIEBitmap& shown = v->LayerList()[0].Bitmap();
    bool inside = false;
    for (int y = 0; y < 2000; y += 1)
      for (int x = 0; x < 3000; x += (part.contains(x, y) ? 1 : 7)) {
        if (part.contains(x, y)) {
          // The cut-out starts at (0, 0), so the rectangle's origin is subtracted: picture pixel
          // (1010, 705) is compared with (10, 5).
          ASSERT_EQ(shown.Pixel(x, y), want.Pixel(x - part.x(), y - part.y())) << x << "," << y;
          inside |= shown.Pixel(x, y) != source.Pixel(x, y);
        } else {
          ASSERT_EQ(shown.Pixel(x, y), source.Pixel(x, y)) << x << "," << y;
        }
      }
    // At least one pixel must have changed, or a preview that computes nothing would pass.
    EXPECT_TRUE(inside);
    // The rectangle's own first and last rows stay unsharpened.
    for (int x = part.left(); x <= part.right(); ++x) {
      // QRect counts its last row and column as inside: the bottom is 700 + 300 - 1 = 999, hence
      // also the <= in the loop.
      ASSERT_EQ(shown.Pixel(x, part.top()), source.Pixel(x, part.top()));
      ASSERT_EQ(shown.Pixel(x, part.bottom()), source.Pixel(x, part.bottom()));
    }
  });
}

TEST_F(USMDialog, ABurstOfChangesComputesOnceAfterTheCountdown) {
  Picture();
  Run(vcl::mrCancel, [&](TUSM_Form& d) {
    EXPECT_EQ(d.Timer1->Interval(), 250);
    const int before = d.PreviewCount();
    // Each move sets the countdown back to 3 instead of adding to it, so five changes lead to one
    // computation, 3 x 250 ms after the last.
    for (int p : {120, 140, 160, 180, 200}) d.LightEdge_AdvTrackBar->SetPosition(p);
    EXPECT_EQ(d.Countdown(), 3);
    d.Timer1->Fire();
    d.Timer1->Fire();
    EXPECT_EQ(d.PreviewCount(), before);  // two ticks of three
    d.Timer1->Fire();
    EXPECT_EQ(d.PreviewCount(), before + 1);
    EXPECT_FALSE(d.Timer1->Enabled());
    // The motion-blur box waits one tick, an arrow step of a spin edit ten.
    d.Bewegungsunsch_AdvOfficeCheckBox->click();
    EXPECT_EQ(d.Countdown(), 1);
    d.USMThreshold_AdvSpinEdit->stepBy(1);
    // Ten ticks are 2.5 seconds. The later change replaces the single tick still pending from the
    // box.
    EXPECT_EQ(d.Countdown(), 10);
  });
}

TEST_F(USMDialog, HoldingTheMouseOnThePreviewShowsTheUnsharpenedCopy) {
  TMDIChild* c = Picture();
  const TIEBitmap source = c->Layers()[0].Bitmap();
  Run(vcl::mrCancel, [&](TUSM_Form& d) {
    TImageEnView* v = d.USM_ImageEnView;
    // Run has already shown the dialog and handled its events, so the first preview must be there
    // before anything is clicked.
    ASSERT_FALSE(v->LayerList()[0].Bitmap().SameContent(source));  // the first preview
    EXPECT_EQ(v->MouseInteract(), uint32_t(miScroll));
    // The event goes to the viewport, the child widget that receives the mouse in a scrolling
    // view.
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(d.MouseDownOnPreview());
    EXPECT_TRUE(v->LayerList()[0].Bitmap().SameContent(source));
    // No recompute starts while the button is held.
    const int before = d.PreviewCount();
    d.LightEdge_AdvTrackBar->SetPosition(250);
    // RunTimer gives the countdown more than enough ticks, so an unchanged count means the held
    // button stopped the computation, not a lack of time.
    RunTimer(d);
    EXPECT_EQ(d.PreviewCount(), before);
    EXPECT_TRUE(v->LayerList()[0].Bitmap().SameContent(source));
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(d.MouseDownOnPreview());
    // Releasing the button makes up for the change made meanwhile with exactly one computation,
    // without waiting for a further tick.
    EXPECT_EQ(d.PreviewCount(), before + 1);
    EXPECT_FALSE(v->LayerList()[0].Bitmap().SameContent(source));
    EXPECT_EQ(d.Label1->text(), "Klick ins Bild zeigt Original");
  });
}

TEST_F(USMDialog, ControlsFollowEachOther) {
  Picture();
  Run(vcl::mrCancel, [&](TUSM_Form& d) {
    d.USMRadius_AdvSpinEdit->setValue(2.5);
    // The bar counts in tenths of the radius, so 2.5 stands at 25 and position 37 gives 3.7.
    EXPECT_EQ(d.USMRadius_AdvTrackBar->Position(), 25);
    d.USMRadius_AdvTrackBar->SetPosition(37);
    EXPECT_DOUBLE_EQ(d.USMRadius_AdvSpinEdit->value(), 3.7);
    d.Hight_AdvOfficeCheckBox->setChecked(false);
    // In the bar's tenths, 250 ends at a radius of 25, and 2500 with the box ticked ends at 250.
    EXPECT_EQ(d.USMRadius_AdvTrackBar->maximum(), 250);
    d.Hight_AdvOfficeCheckBox->setChecked(true);
    EXPECT_EQ(d.USMRadius_AdvTrackBar->maximum(), 2500);
    d.USMThreshold_AdvTrackBar->SetPosition(17);
    EXPECT_EQ(d.USMThreshold_AdvSpinEdit->value(), 17);
    d.USMThreshold_AdvSpinEdit->setValue(9);
    EXPECT_EQ(d.USMThreshold_AdvTrackBar->Position(), 9);
    // "helle = dunkle Kante" couples the strengths; unticked they part.
    d.LightEdge_AdvTrackBar->SetPosition(150);
    EXPECT_EQ(d.DarkEdge_AdvTrackBar->Position(), 150);
    d.DeLe_AdvOfficeCheckBox->setChecked(false);
    d.DarkEdge_AdvTrackBar->SetPosition(40);
    EXPECT_EQ(d.LightEdge_AdvTrackBar->Position(), 150);
    d.DeLe_AdvOfficeCheckBox->setChecked(true);
    // Ticking the box again copies the light strength to the dark one: 40 gives way to 150, not
    // the other way round.
    EXPECT_EQ(d.DarkEdge_AdvTrackBar->Position(), 150);
    // The angle: enabled with motion blur, the dial turns the bar by 5.
    EXPECT_FALSE(d.MoBlurAngle_AdvTrackBar->isEnabled());
    EXPECT_FALSE(d.Image1->isEnabled());
    d.Bewegungsunsch_AdvOfficeCheckBox->setChecked(true);
    EXPECT_TRUE(d.Image1->isEnabled());
    QTest::mousePress(d.Image1, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(d.Image1, QPoint(45, 40));
    // The angle starts at 135, and moving 5 pixels to the right of the pressed point adds 5.
    EXPECT_EQ(d.MoBlurAngle_AdvTrackBar->Position(), 140);
    EXPECT_EQ(d.Values().Angle, 140);
    // The caption stays a format pattern: %d is where the position goes and %% stands for one
    // percent sign, so a translation has to keep both.
    EXPECT_EQ(d.DarkEdge_AdvTrackBar->Caption(), "Stärke dunkle Kanten: %d%%");
  });
}

// The menu items set the shared number, 0 for RGB, 1 for CMYK, 2 for Lab and 3 for RGB luminance,
// and with it the letters of the channels to sharpen.
TEST_F(USMDialog, ColourSpacesAndChannelsGiveTheChannelLetters) {
  Picture();
  Run(vcl::mrCancel, [&](TUSM_Form& d) {
    EXPECT_TRUE(d.Extended_AdvGlowButton->isVisible());
    d.CMYK1->trigger();
    EXPECT_EQ(SharpColorSpace, 1);
    EXPECT_EQ(SharpChannels, "K");
    EXPECT_EQ(d.FR_AdvGlowButton->text(), "CMY(K)");
    // Choosing single channels is offered for RGB only, so the button goes away with the other
    // colour spaces.
    EXPECT_FALSE(d.Extended_AdvGlowButton->isVisible());
    d.Lab1->trigger();
    EXPECT_EQ(SharpChannels, "L");
    d.RGB1->trigger();
    EXPECT_EQ(SharpChannels, "RGB");
    // "Kanalweise": the ticked boxes, in the order R, G, B; never none.
    d.Extended_AdvGlowButton->click();
    EXPECT_TRUE(d.RGB_GroupBox->isVisible());
    d.RGB_R_CheckBox->click();
    d.RGB_B_CheckBox->click();
    EXPECT_EQ(SharpChannels, "G");
    d.RGB_G_CheckBox->click();
    // Clearing the last ticked box ticks red again, so the letters are never empty.
    EXPECT_TRUE(d.RGB_R_CheckBox->isChecked());
    EXPECT_EQ(SharpChannels, "R");
    // RGB luminance chosen from the menu works on all three channels, as when reopened.
    d.RGBLuminanz1->trigger();
    EXPECT_EQ(SharpColorSpace, 3);
    // Only R was chosen before; the luminance mode must not inherit that.
    EXPECT_EQ(SharpChannels, "RGB");
    EXPECT_FALSE(d.RGB_GroupBox->isVisible());
  });
  // The dialog was cancelled and the colour space is stored all the same, so the next opening
  // starts with it.
  EXPECT_EQ(vcl::TIniFile(IniFile()).ReadInteger("USM", "Farbraum", -1), 3);
  Run(vcl::mrCancel, [&](TUSM_Form& d) {
    EXPECT_TRUE(d.RGBLuminanz1->isChecked());
    EXPECT_EQ(SharpChannels, "RGB");
    EXPECT_EQ(d.FR_AdvGlowButton->text(), "RGB Luminanz");
  });
}

TEST_F(USMDialog, OneEditedChannelKeepsRGBAndDisablesTheColourSpace) {
  Picture();
  for (int stored : {1, 2, 3}) {
    SCOPED_TRACE(stored);
    WriteIni(QByteArray("[USM]\nFarbraum=") + QByteArray::number(stored) + "\n");
    EditChannel = QLatin1Char('R');
    Run(vcl::mrCancel, [&](TUSM_Form& d) {
      EXPECT_FALSE(d.FR_AdvGlowButton->isEnabled());
      // While one channel is edited, stored CMYK and Lab fall back to RGB; RGB luminance, 3, is
      // kept.
      EXPECT_EQ(SharpColorSpace, stored == 3 ? 3 : 0);
      EXPECT_EQ(SharpChannels, "RGB");
    });
    // EditChannel is global too and SetUp does not reset it, so it is put back here for the next
    // round and the tests that follow.
    EditChannel = QLatin1Char('A');
  }
}

TEST_F(USMDialog, SettingsAreStoredInTheirOrderAndReadBack) {
  Picture();
  Run(vcl::mrCancel, [&](TUSM_Form& d) {
    d.USMRadius_AdvSpinEdit->setValue(2.3);
    d.USMThreshold_AdvSpinEdit->setValue(12);
    // The coupling has to go first, or setting the dark strength to 60 would not leave two
    // different values to store.
    d.DeLe_AdvOfficeCheckBox->setChecked(false);
    d.LightEdge_AdvTrackBar->SetPosition(180);
    d.DarkEdge_AdvTrackBar->SetPosition(60);
    d.Bewegungsunsch_AdvOfficeCheckBox->setChecked(true);
    d.MoBlurAngle_AdvTrackBar->SetPosition(45);
    d.Lab1->trigger();
  });
  const vcl::TIniFile ini(IniFile());
  EXPECT_EQ(ini.ReadSection("USM").join(' ').toStdString(),
            "Form_Top Form_Left Form_Height Form_Width Hight Radius Schwelle FarbChannels Farbraum "
            "Helle_DunkleKanten LightEdgeStaerke DarkEdgeStaerke MotionUnscharp MoBlurAngle");
  EXPECT_EQ(ini.ReadString("USM", "Radius", ""), "2.3");
  EXPECT_EQ(ini.ReadString("USM", "FarbChannels", ""), "L");
  EXPECT_EQ(ini.ReadInteger("USM", "Farbraum", -1), 2);
  EXPECT_FALSE(ini.ReadBool("USM", "Helle_DunkleKanten", true));
  // The shared value is cleared, so the 2 expected below can only come from the settings file.
  SharpColorSpace = 0;
  Run(vcl::mrCancel, [&](TUSM_Form& d) {
    EXPECT_DOUBLE_EQ(d.USMRadius_AdvSpinEdit->value(), 2.3);
    EXPECT_EQ(d.USMRadius_AdvTrackBar->Position(), 23);
    EXPECT_EQ(d.USMThreshold_AdvTrackBar->Position(), 12);
    EXPECT_FALSE(d.DeLe_AdvOfficeCheckBox->isChecked());
    EXPECT_EQ(d.LightEdge_AdvTrackBar->Position(), 180);
    EXPECT_EQ(d.DarkEdge_AdvTrackBar->Position(), 60);
    EXPECT_TRUE(d.MoBlurAngle_AdvTrackBar->isEnabled());
    EXPECT_EQ(d.MoBlurAngle_AdvTrackBar->Position(), 45);
    EXPECT_EQ(SharpColorSpace, 2);
    EXPECT_TRUE(d.Lab1->isChecked());
  });
}

TEST_F(USMDialog, TheOldCouplingLineIsReadAndAGarbledSectionKeepsTheDefaults) {
  Picture();
  // A key ends at the first equals sign, so this line reads as key "Helle" with the value
  // "DunkleKanten=0", and the box must still come up unticked.
  WriteIni("[USM]\nHelle=DunkleKanten=0\n");
  Run(vcl::mrCancel, [](TUSM_Form& d) { EXPECT_FALSE(d.DeLe_AdvOfficeCheckBox->isChecked()); });
  // Bad values are treated in two ways: the number 9999 is drawn to the limit 250, while text, an
  // empty value or the unknown colour space 7 gives the default.
  WriteIni("[USM]\nHight=ja\nRadius=abc\nSchwelle=9999\nFarbraum=7\nLightEdgeStaerke=viel\nMoBlurAngle=x\n"
           "Helle_DunkleKanten=\nForm_Width=zz\n");
  Run(vcl::mrCancel, [](TUSM_Form& d) {
    EXPECT_TRUE(d.Hight_AdvOfficeCheckBox->isChecked());
    EXPECT_DOUBLE_EQ(d.USMRadius_AdvSpinEdit->value(), 1.0);
    EXPECT_EQ(d.USMThreshold_AdvSpinEdit->value(), 250);  // held to its range
    EXPECT_EQ(SharpColorSpace, 0);
    EXPECT_EQ(d.LightEdge_AdvTrackBar->Position(), 100);
    EXPECT_EQ(d.MoBlurAngle_AdvTrackBar->Position(), 135);
    EXPECT_TRUE(d.DeLe_AdvOfficeCheckBox->isChecked());
    EXPECT_EQ(d.width(), 800);
  });
}

TEST_F(USMDialog, ARightClickRepeatsWithTheStoredSettingsWithoutTheDialog) {
  TMDIChild* c = Picture();
  // The coupling is stored as off, so that the two strengths 200 and 50 both count.
  WriteIni("[USM]\nRadius=2\nSchwelle=3\nLightEdgeStaerke=200\nDarkEdgeStaerke=50\nHelle_DunkleKanten=0\n");
  const TIEBitmap before = c->Layers()[0].Bitmap();
  // This flag turns the same click into a repeat: the settings come from the file, and no dialog
  // is requested.
  RightClickOnDocument = true;
  form->masksharpen1Click(nullptr);
  EXPECT_EQ(Dialogs().Requests().size(), 0u);
  TIEBitmap want = before;
  mytools::UnsharpMaskView(want, {.Threshold = 3, .Radius = 2, .DarkStrength = 50, .LightStrength = 200});
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "USMsharpen");
  ExpectScratchGivenBack();
}

TEST_F(USMDialog, EnglishTextsReachTheDialog) {
  Picture();
  // The language changes before the dialog opens, so a newly opened dialog has to come up with
  // English texts.
  form->Englisch1Click();
  Run(vcl::mrCancel, [](TUSM_Form& d) {
    EXPECT_EQ(d.windowTitle(), "Sharpen USM");
    EXPECT_EQ(d.OK_AdvGlowButton->text(), "Apply");
    EXPECT_EQ(d.Label1->text(), "Click into the picture shows the original");
    EXPECT_EQ(d.RGBLuminanz1->text(), "RGB luminance");
  });
  // Other tests here compare German captions, so the language is switched back.
  form->Deutsch1Click();
}
