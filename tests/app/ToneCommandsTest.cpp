// The contrast, midtone and histogram commands on the real main window.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "ActionLayerWindowTest.h"
#include "adjust/Curves_Unit.h"
#include "adjust/Kontrast_Unit.h"
#include "adjust/TL_Unit.h"
#include "adjust/histogramm_Unit.h"
#include "vcl/Timers.h"

namespace {

// The expectations below show the picture Ramp gives: in row 0 column x is grey x, in row 1 it is
// (x, 255 − x, x div 2), for example (10, 245, 5) at x = 10.
class ToneCommands : public mvtest::ToneWindowTest {};

TEST_F(ToneCommands, ContrastMapsTheActionLayerThroughItsCurve) {
  TMDIChild* c = Ramp();
  // Queued before the trigger, because the dialog is modal and trigger returns only after it has
  // been answered.
  Answer<TKontrast_Form>(true, [](TKontrast_Form& d) {
    d.StKontrast_TrackBar->SetPosition(100);
    d.Tonbreite_TrackBar->SetPosition(100);
  });
  auto* item = form->findChild<QAction*>("KontrastKorrektur1");
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_EQ(c->LayerCount(), 2);
  // The expected values come from the curve function itself, so the test pins how the dialog's
  // settings reach the layer, not the shape of the curve.
  const TToneCurve curve = ContrastCurve(100, 100);
  for (int x : {0, 30, 64, 128, 191, 250})
    EXPECT_EQ(Px(c, 1, x, 0), CreateRGB(curve[size_t(x)], curve[size_t(x)], curve[size_t(x)])) << x;
  // Three different channel values at one pixel show that each channel goes through the table on
  // its own.
  EXPECT_EQ(Px(c, 1, 10, 1), CreateRGB(curve[10], curve[245], curve[5]));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Kontrast");
  // Values went both ways: both indicators red.
  EXPECT_EQ(form->Lichter_AdvShape->Color(), vcl::clRed);
  EXPECT_EQ(form->Tiefen_AdvShape->Color(), vcl::clRed);
}

TEST_F(ToneCommands, MidtonesOnlyInsideTheSelectionAndCancelKeepsThePicture) {
  TMDIChild* c = Ramp();
  // Covers columns 0 to 99 of row 0 only, so (150, 0) and (78, 1) both lie outside.
  c->ImageEnVect->Select(0, 0, 100, 1);
  Answer<TMitten_Form>(true, [](TMitten_Form& d) { d.StMitten_TrackBar->SetPosition(100); });
  form->MitteltonKorrektur1Click(form.get());
  ASSERT_EQ(c->LayerCount(), 2);
  // What the picture shows: mapped inside the selection only.
  TIEBitmap shown;
  // The composed picture is read instead of layer 1, so the test does not depend on what that
  // layer holds outside the selection.
  c->Layers().Render(shown);
  EXPECT_EQ(shown.Pixel(78, 0), CreateRGB(177, 177, 177));
  EXPECT_EQ(shown.Pixel(150, 0), CreateRGB(150, 150, 150));  // outside the selection
  // The green 177 is the ramp's own 255 − 78, not the mapped grey that happens to have the same
  // value above. Had the mapping reached this row, red would no longer be 78.
  EXPECT_EQ(shown.Pixel(78, 1), CreateRGB(78, 177, 39));     // below it
  // A fresh document for the Cancel, so its single layer and original pixels can be checked
  // without the first result in the way.
  TMDIChild* d = Ramp();
  Answer<TMitten_Form>(false, [](TMitten_Form& m) { m.StMitten_TrackBar->SetPosition(-60); });
  form->MitteltonKorrektur1Click(form.get());
  EXPECT_EQ(d->LayerCount(), 1);
  EXPECT_EQ(Px(d, 0, 78, 0), CreateRGB(78, 78, 78));
}

TEST_F(ToneCommands, ShadowsHighlightsLiftsTheLightnessAsOneStepAndCancelKeepsThePicture) {
  TMDIChild* c = Ramp();
  // Taken before the cancelled run, which must leave no undo step behind.
  const int steps = c->Proc().UndoCount();
  Answer<TTL_Form>(false, [](TTL_Form& d) { d.StTiefen_TrackBar->SetPosition(100); });
  auto* item = form->findChild<QAction*>("Tiefen_Lichter");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(c->Proc().UndoCount(), steps);
  EXPECT_EQ(Px(c, 0, 40, 0), CreateRGB(40, 40, 40));

  Answer<TTL_Form>(true, [](TTL_Form& d) {
    d.StTiefen_TrackBar->SetPosition(100);
    d.StLichter_TrackBar->SetPosition(100);
    d.Farbe_AdvTrackBar->SetPosition(-100);  // grey afterwards
  });
  item->trigger();
  EXPECT_EQ(c->Proc().UndoCaptions(0), "TiefenLichter");
  TIEBitmap shown;
  c->Layers().Render(shown);
  // Dark greys lifted, light ones lowered, the middle about kept; row 1 grey.
  EXPECT_GT(shown.Pixel(40, 0).r, 50);
  // Bounds rather than exact values: 40 must rise above 50 and 235 fall below 225.
  EXPECT_LT(shown.Pixel(235, 0).r, 225);
  EXPECT_NEAR(shown.Pixel(128, 0).r, 128, 4);
  // The ramp holds (10, 245, 5) here, so equal channels can only come from the colour slider at
  // −100.
  const TRGB p = shown.Pixel(10, 1);
  EXPECT_EQ(p.r, p.g);
  EXPECT_EQ(p.g, p.b);
  form->UndoClick(form->Undo_AdvGlowButton);
  // shown holds the earlier rendering and must be filled again after the undo.
  c->Layers().Render(shown);
  EXPECT_EQ(shown.Pixel(40, 0), CreateRGB(40, 40, 40));
  EXPECT_EQ(shown.Pixel(10, 1), CreateRGB(10, 245, 5));
}

TEST_F(ToneCommands, HistogramWindowAnalysesAndSavesTheCounts) {
  // 20 × 10 pixels of one grey put all 200 counts into the single entry 128.
  NewDoc(20, 10, CreateRGB(128, 128, 128));
  QString verdict, mean;
  const QString csv = TempPath("werte.csv");
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* h = qobject_cast<THistogramm_Form*>(rq.dialog);
    EXPECT_NE(h, nullptr);
    // An explicit return is needed: EXPECT_NE does not stop, and ASSERT_NE cannot be used in a
    // lambda that returns a value.
    if (!h) return vcl::TDialogAnswer{vcl::mrCancel};
    h->show();
    // The texts are copied while the window is open and compared after the command has returned.
    verdict = h->Label6->text();
    mean = h->Label1->text();
    // Only ticked boxes are clicked, as a click on a cleared one would tick it. The luminance box
    // comes last, when the other three are off, so its click must have no effect.
    for (auto* b : {h->Red_AdvOfficeCheckBox, h->Green_AdvOfficeCheckBox, h->Blue_AdvOfficeCheckBox,
                    h->LUM_AdvOfficeCheckBox})
      if (b->Checked()) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(h->LUM_AdvOfficeCheckBox->Checked());  // one channel always stays
    // The save dialog opens inside the click below, so its answer has to be waiting beforehand.
    Dialogs().Answer(vcl::mrOk, csv);
    QTest::mouseClick(h->Save_Daten_AdvGlowButton, Qt::LeftButton);
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  form->Histogramm_ToolButtonClick(form.get());
  EXPECT_EQ(verdict, "Überbelichtet !!!");
  EXPECT_EQ(mean, "Mittelwert=128");
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Trimming first removes the final line break, which would otherwise add an empty element to the
  // split.
  const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
  // One heading line and 256 values. The heading moves value 128 to index 129.
  EXPECT_EQ(lines.size(), 257);
  EXPECT_EQ(lines[129].trimmed(), "128;200;200;200");
}

TEST_F(ToneCommands, HistogramRefusesAGreyLayer) {
  TMDIChild* c = NewDoc(10, 10);
  c->Layers()[0].Bitmap().ConvertTo(ie8g);
  // The order of the two answers matters: this one serves the histogram window, and the message
  // raised during its show() takes the next.
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    if (auto* h = qobject_cast<THistogramm_Form*>(rq.dialog)) h->show();
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  Dialogs().Answer(vcl::mrOk);  // the message shown by the activation
  form->Histogramm_ToolButtonClick(form.get());
  EXPECT_TRUE(Dialogs().Texts().contains("Das ist kein TrueColor Bild !"));
}

}  // namespace

namespace {

// Run opens the curves window and lets the test work on it before it closes; drag plays a mouse
// drag on the control.
class CurvesDialog : public mvtest::ToneWindowTest {
protected:
  void Run(bool ok, const std::function<void(TCurves_Form&)>& during) {
    Dialogs().Handle([=](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<TCurves_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      d->show();
      // Runs while the dialog is open, so control state needed afterwards must be copied out here.
      during(*d);
      // The dialog is left by its real button or the Escape key, so its own handlers run before
      // the answer is returned.
      if (ok) QTest::mouseClick(d->OK_AdvGlowButton, Qt::LeftButton);
      else QTest::keyClick(d, Qt::Key_Escape);
      return vcl::TDialogAnswer{ok ? vcl::mrOk : vcl::mrCancel};
    });
    form->Curves_ToolButtonClick(form.get());
  }
  static void drag(QWidget* w, QPoint from, QPoint to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // The move is built by hand because a drag is recognised by the held button, and
    // QTest::mouseMove takes no button argument.
    QMouseEvent e(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so an event on the stack is fine;
    // postEvent would need one on the heap.
    QApplication::sendEvent(w, &e);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
  }
};

TEST_F(CurvesDialog, ADraggedNodeMapsTheLayerOnOK) {
  TMDIChild* c = NewDoc(256, 1);
  for (int x = 0; x < 256; ++x) c->Layers()[0].Bitmap().SetPixel(x, 0, CreateRGB(x, x, x));
  TLUT8 lut{};
  // The press at (2, 253) misses the node by two pixels each way, so the control has to accept a
  // near hit.
  Run(true, [&](TCurves_Form& d) {
    // Node 1 of the reset curve sits at (0, 255): dragged to (64, 255).
    drag(d.IntensityCurve, QPoint(2, 253), QPoint(64, 255));
    lut = d.IntensityCurve->Model().ChannelLUT(0);
    EXPECT_TRUE(d.Memo1->toPlainText().startsWith("Showing values : [X, LUT]"));
  });
  ASSERT_EQ(c->LayerCount(), 2);
  // y = 255 is the bottom line, output 0. With the node moved to x = 64, a value left of it such
  // as 40 becomes 0.
  EXPECT_EQ(lut[40], 0);
  for (int x : {0, 40, 100, 200, 255}) EXPECT_EQ(Px(c, 1, x, 0), CreateRGB(lut[size_t(x)], lut[size_t(x)], lut[size_t(x)]));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Gradationskurven");
}

TEST_F(CurvesDialog, BackToRGBDropsTheChannelCurvesAndFilesSelectTheirChannel) {
  TMDIChild* c = NewDoc(20, 10, CreateRGB(100, 150, 200));
  const QString crv = TempPath("gruen.crv");
  Run(true, [&](TCurves_Form& d) {
    d.Channel_ComboBox->SetItemIndex(1);
    d.IntensityCurve->Model().MovePointsAnywhere(1, 120, 255);
    // The point was moved in the model, past the control's mouse handling, so the preview has to
    // be refreshed explicitly.
    d.IntensityCurve->ApplyAgain(true);
    EXPECT_NE(d.ImageEnView1()->LayerList()[0].Bitmap().Pixel(3, 3), CreateRGB(100, 150, 200));
    d.Channel_ComboBox->SetItemIndex(0);
    EXPECT_EQ(d.ImageEnView1()->LayerList()[0].Bitmap().Pixel(3, 3), CreateRGB(100, 150, 200));
    // A file that marks only channel 2: its lime curve, the list unchanged.
    TIntensityCurveModel m;
    m.ResetCurve();
    // The channel is chosen before the point is moved, so that the edit belongs to channel 2.
    m.SetChannel(2);
    m.MovePointsAnywhere(1, 30, 200);
    ASSERT_TRUE(m.SaveToFile(crv));
    Dialogs().Answer(vcl::mrOk, crv);
    QTest::mouseClick(d.Load_AdvGlowButton, Qt::LeftButton);
    // The control follows the file's channel, while the combo box stays on entry 0.
    EXPECT_EQ(d.IntensityCurve->Channel(), 2);
    EXPECT_EQ(d.IntensityCurve->CurveColor, vcl::clLime);
    EXPECT_EQ(d.Channel_ComboBox->ItemIndex(), 0);
    // A damaged file is said and leaves the control reset.
    QFile bad(TempPath("kaputt.crv"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(30, '\xff'));
    // Closing writes the buffered bytes out before the dialog reads the file.
    bad.close();
    // Two answers in this order: the first picks the file, the second dismisses the message about
    // it.
    Dialogs().Answer(vcl::mrOk, TempPath("kaputt.crv"));
    Dialogs().Answer(vcl::mrOk);
    QTest::mouseClick(d.Load_AdvGlowButton, Qt::LeftButton);
    // The curve loaded from the good file is gone too, so the failed load does not fall back to
    // it.
    EXPECT_FALSE(d.IntensityCurve->Model().Edited(2));
    EXPECT_EQ(d.ImageEnView1()->LayerList()[0].Bitmap().Pixel(3, 3), CreateRGB(100, 150, 200));
  });
  ASSERT_EQ(c->LayerCount(), 2);
  // OK still adds the action layer, but with every curve reset it shows the picture's own colours.
  EXPECT_EQ(Px(c, 1, 3, 3), CreateRGB(100, 150, 200));
}

}  // namespace
