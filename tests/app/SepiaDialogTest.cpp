// The Sepia command on the real main window: the menu item, the dispatcher's
// undo step and action layer, the dialog's live preview, OK and Cancel.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTest>

#include "ActionLayerWindowTest.h"
#include "adjust/Sepia_Unit.h"
#include "app/DialogRegistry.h"
#include "imagepack/IEColorOps.h"
#include "vcl/IniFiles.h"

namespace {

// Runs the Sepia command as a user would and checks the document while the dialog is open and
// after it has ended. RunSepia installs a handler for the modal request, and Sepia1Click then
// calls it: the handler shows the dialog, lets the test's callback work on it, and ends it with a
// real click or key press. With one layer the preview goes into an action layer above the picture;
// with two it changes the current layer itself. Sepia() recomputes the expected pixel
// independently of the dialog.
class SepiaDialog : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A global that outlives a single test, so each one starts from the same state.
    GrayLayerActive = false;
    mvtest::ProcessEvents(0);
  }
  // A picture of two colours, so that grey and warm are told apart.
  TMDIChild* Picture() {
    TMDIChild* c = NewDoc(6, 4, CreateRGB(200, 100, 30));
    c->Layers()[0].Bitmap().SetPixel(0, 0, CreateRGB(10, 20, 240));
    return c;
  }
  // Runs the menu command; during the run `during` drives the real dialog
  // as the user would, then the dialog ends with `answer`.
  void RunSepia(int answer, const std::function<void(TSepia_Form&)>& during = {}) {
    Dialogs().Handle([=, this](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<TSepia_Form*>(rq.dialog);
      // EXPECT, not ASSERT, because ASSERT returns without a value and this lambda must return an
      // answer. With a wrong dialog the next line cancels, so the command still ends.
      EXPECT_NE(d, nullptr);
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      dialog = d;
      d->show();  // the activation: snapshot and first preview
      if (during) during(*d);
      // The dialog's own OK button or the Escape key is used, so its closing code runs as well;
      // the returned answer alone would skip it.
      if (answer == vcl::mrOk) QTest::mouseClick(d->FarbTempOK_AdvGlowButton, Qt::LeftButton);
      else QTest::keyClick(d, Qt::Key_Escape);
      return vcl::TDialogAnswer{answer};
    });
    form->Sepia1Click();
  }
  // What the recompute gives a pixel: the channels' mean, then warmed.
  static TRGB Sepia(TRGB p, int kelvin) {
    // Integer mean: (200, 100, 30) gives 110 and the corner (10, 20, 240) gives 90. That one grey
    // then indexes all three temperature tables, which warm it.
    const int m = (p.r + p.g + p.b) / 3;
    const TIEChannelTables t = IETemperatureTables(kelvin);
    return CreateRGB(t.R[size_t(m)], t.G[size_t(m)], t.B[size_t(m)]);
  }
  // A QPointer turns null by itself once the dialog is destroyed, so it may be asked after the
  // run.
  QPointer<TSepia_Form> dialog;
};

TEST_F(SepiaDialog, TheMenuItemOpensItOnTheDocument) {
  auto* item = form->findChild<QAction*>("Sepia1");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  Picture();
  RunSepia(vcl::mrCancel);
  EXPECT_FALSE(dialog.isNull() && dialog->isVisible());
  EXPECT_EQ(Dialogs().Requests().size(), 1u);
}

TEST_F(SepiaDialog, OkKeepsTheGreyWarmedActionLayerWithTheChosenVariant) {
  TMDIChild* c = Picture();
  // Both source colours are read before the run, as the expected values must come from the
  // untouched picture.
  const TRGB corner = Px(c, 0, 0, 0), rest = Px(c, 0, 3, 2);
  RunSepia(vcl::mrOk, [](TSepia_Form& d) {
    // The track bar holds the temperature negated, so position -2500 means 2500 K.
    d.Farbtemp_AdvTrackBar->SetPosition(-2500);  // 2500 K
    emit d.Farbtemp_AdvTrackBar->Released();     // the countdown is running: no recompute yet
    d.AdvOfficeRadioGroup->Button(3)->click();   // "Var 4": overlay
  });
  ASSERT_EQ(c->LayerCount(), 2);
  const TIELayer& action = c->Layers()[1];
  EXPECT_EQ(action.Name, "TempLayer");
  EXPECT_EQ(action.Bitmap().Pixel(0, 0), Sepia(corner, 2500));  // OK finished the pending preview
  EXPECT_EQ(action.Bitmap().Pixel(3, 2), Sepia(rest, 2500));
  EXPECT_EQ(action.Operation, ielOverlay);
  EXPECT_EQ(action.Transparency, 255);
  // The chosen blend mode is also remembered in a global outside the document.
  EXPECT_EQ(LastLayerOperation, int(ielOverlay));
  EXPECT_EQ(Px(c, 0, 0, 0), corner);  // the source waits for the merge
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Sepia");
  EXPECT_EQ(c->UndoCount(), 1);  // the dialog's own step is gone
}

TEST_F(SepiaDialog, StrengthIsTheActionLayersOpacityWithoutRecompute) {
  for (const auto& [strength, opacity] : {std::pair{0, 0}, {50, 127}, {100, 255}}) {
    SCOPED_TRACE(strength);
    TMDIChild* c = Picture();
    // Starts at -1 so that a callback that never ran fails the check for 0 below.
    int previews = -1;
    RunSepia(vcl::mrOk, [&](TSepia_Form& d) {
      // Taken after the first preview, which show() has already caused, so only recomputes due to
      // the strength are counted.
      const int before = d.PreviewCount();
      d.Strong_AdvTrackBar->SetPosition(strength);
      // Percent is scaled to 0..255 and cut off: 50 gives 127.5 and so 127.
      EXPECT_EQ(c->Layers()[1].Transparency, opacity);
      EXPECT_FALSE(d.PreviewPending());
      previews = d.PreviewCount() - before;
    });
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(c->Layers()[1].Transparency, opacity);
    c->Changed = false;
    c->close();
    // close() may leave the deletion to a posted event. Sending those events here destroys what is
    // waiting before the next round opens its own document.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(SepiaDialog, CancelAfterSeveralPreviewsLeavesPictureLayersAndUndoAsBefore) {
  TMDIChild* c = Picture();
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount();
  const bool autoUndo = c->Proc().AutoUndo;
  RunSepia(vcl::mrCancel, [&](TSepia_Form& d) {
    for (int t : {-9000, -6000, -1200}) {
      // Each new temperature starts a countdown. The loop below fires the timer by hand until it
      // stops, so the preview is computed without waiting.
      d.Farbtemp_AdvTrackBar->SetPosition(t);
      while (d.Timer1->Enabled()) d.Timer1->Fire();
    }
    d.AdvOfficeRadioGroup->Button(5)->click();
    d.Strong_AdvTrackBar->SetPosition(10);
    // The first preview plus one for each of the three temperatures makes 4; variant and strength
    // need not add any.
    EXPECT_GE(d.PreviewCount(), 4);
    EXPECT_EQ(c->LayerCount(), 2);
  });
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  EXPECT_EQ(c->Layers()[0].Transparency, 255);
  EXPECT_EQ(c->Layers()[0].Operation, ielNormal);
  EXPECT_EQ(c->UndoCount(), undo);
  // Not only the count must match: no step named "Sepia" may be left in the list either.
  for (int i = 0; i < c->UndoCount(); ++i) EXPECT_NE(c->Proc().UndoCaptions(i), "Sepia");
  EXPECT_EQ(c->Proc().AutoUndo, autoUndo);
}

TEST_F(SepiaDialog, WithTwoLayersItWorksOnTheCurrentOneAndCancelRestoresIt) {
  TMDIChild* c = Picture();
  TIEBitmap upper(6, 4);
  upper.Fill(CreateRGB(0, 200, 0));
  c->Layers().SetLayersCurrent(c->Layers().LayersAdd(upper));
  c->Layers()[1].Transparency = 200;
  // The layer is kept as it was, including its opacity of 200, to compare with after Cancel.
  const TIELayer before = c->Layers()[1];
  RunSepia(vcl::mrCancel, [&](TSepia_Form& d) {
    EXPECT_EQ(c->LayerCount(), 2);  // no action layer: the current layer itself
    // The first preview is already there, at the default of 3500 K. The mean of (0, 200, 0) is 66
    // after integer division.
    EXPECT_EQ(c->Layers()[1].Bitmap().Pixel(1, 1), Sepia(CreateRGB(0, 200, 0), 3500));
    d.Strong_AdvTrackBar->SetPosition(40);
    d.AdvOfficeRadioGroup->Button(1)->click();
    EXPECT_EQ(c->Layers()[1].Operation, ielColor);
  });
  EXPECT_EQ(c->LayerCount(), 2);
  EXPECT_TRUE(c->Layers()[1].Bitmap().SameContent(before.Bitmap()));
  EXPECT_EQ(c->Layers()[1].Transparency, 200);
  EXPECT_EQ(c->Layers()[1].Operation, ielNormal);
}

TEST_F(SepiaDialog, AutomaticUndoAfterTheDialogIsAsBefore) {
  for (int answer : {vcl::mrOk, vcl::mrCancel}) {
    SCOPED_TRACE(answer);
    TMDIChild* c = Picture();
    c->Proc().AutoUndo = true;
    // Starts as true, so the check for false also fails if the callback never ran.
    bool during = true;
    RunSepia(answer, [&](TSepia_Form&) { during = c->Proc().AutoUndo; });
    EXPECT_FALSE(during);
    EXPECT_TRUE(c->Proc().AutoUndo);
    c->Changed = false;
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(SepiaDialog, TemperatureAndPlaceAreStoredStrengthAndVariantAreNot) {
  Picture();
  RunSepia(vcl::mrCancel, [](TSepia_Form& d) {
    // With nothing stored yet the dialog opens with its defaults: 3500 K, at x 300 and y 100.
    EXPECT_EQ(d.Farbtemp_AdvTrackBar->Position(), -3500);
    EXPECT_EQ(d.y(), 100);
    EXPECT_EQ(d.x(), 300);
    d.Farbtemp_AdvTrackBar->SetPosition(-7000);
    d.Strong_AdvTrackBar->SetPosition(30);
    d.AdvOfficeRadioGroup->Button(2)->click();
  });
  vcl::TIniFile ini(IniFile());
  // The run ended with Cancel, so the temperature is stored whichever way the dialog closes.
  EXPECT_EQ(ini.ReadInteger("Sepia", "Sepia_Temp", 0), -7000);
  EXPECT_TRUE(ini.ValueExists("Sepia", "Form_Top"));
  EXPECT_FALSE(ini.ValueExists("Sepia", "Strong_AdvTrackBar"));
  RunSepia(vcl::mrCancel, [](TSepia_Form& d) {
    EXPECT_EQ(d.Farbtemp_AdvTrackBar->Position(), -7000);
    EXPECT_EQ(d.Strong_AdvTrackBar->Position(), 100);
    EXPECT_EQ(d.AdvOfficeRadioGroup->ItemIndex(), 0);
    // Reset and the right click: the temperature back to -3500 only.
    d.Strong_AdvTrackBar->SetPosition(60);
    // Strength is moved to 60 beforehand to show that Reset leaves it alone; only a right click on
    // its own track bar takes it back to 100.
    QTest::mouseClick(d.Reset_AdvGlowButton, Qt::LeftButton);
    EXPECT_EQ(d.Farbtemp_AdvTrackBar->Position(), -3500);
    EXPECT_EQ(d.Strong_AdvTrackBar->Position(), 60);
    QTest::mouseClick(d.Strong_AdvTrackBar, Qt::RightButton);
    EXPECT_EQ(d.Strong_AdvTrackBar->Position(), 100);
    EXPECT_EQ(d.Label1->text(), "Rechter Mausklick auf Regler für Reset");
  });
}

TEST_F(SepiaDialog, RefusedOnAMaskAndWithoutADocument) {
  form->Sepia1Click();  // no document: nothing opens
  EXPECT_EQ(Dialogs().Requests().size(), 0u);
  TMDIChild* c = Picture();
  TIEBitmap mask(6, 4, ie8g);
  TIELayer m(mask);
  m.IsMask = true;
  c->Layers().SetLayersCurrent(c->Layers().LayersAdd(m));
  // With a mask as the current layer the command must end before it asks for a dialog, so the
  // request count stays 0 and no action layer is added.
  form->Sepia1Click();
  EXPECT_EQ(Dialogs().Requests().size(), 0u);
  EXPECT_TRUE(c->Layers()[1].IsMask);
  EXPECT_EQ(c->LayerCount(), 2);
}

}  // namespace
