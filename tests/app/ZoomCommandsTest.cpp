// The view commands in the real main window: the slider's scale, fit, the
// zoom tool and zoom-to-area, the wheel and the + and - keys, the magnifier,
// the pixel grid, the zoom-quality dialog, and windows that fit the screen.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>
#include <memory>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "app/MainWindow_documents.h"
#include "app/MainWindow_settings.h"
#include "views/Lupe_Unit.h"
#include "views/ZoomProp_Unit.h"

namespace {

// Drives the view commands through a real main window and reads the results back from the view,
// the slider and the status bar. A fixture test first calls Doc, which opens a document and brings
// it to a known state: a viewport of exact size, no fit, 100 %. It then works the form's controls
// or sends events to the viewport, and View fetches the active document's view again for the
// checks. Slider and view each hold a zoom and must agree after a change from either side, so many
// tests check both. Events are sent directly, so results can be read on the next line.
class ZoomCommands : public mvtest::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    form = std::make_unique<TForm1>(QStringList{});
    form->resize(1200, 900);
    form->show();
    mvtest::ProcessEvents();  // the first activation ends the start
  }
  void TearDown() override {
    // SetUp may have stopped before the form existed. The documents belong to the form, so their
    // Changed flags are cleared while it still lives, and the form goes before the base class
    // takes down the shell.
    if (form)
      for (TMDIChild* c : form->MDIChildren()) c->Changed = false;
    form.reset();
    ShellTest::TearDown();
  }
  // A document whose canvas shows `client` pixels.
  TMDIChild* Doc(int w, int h, QSize client = QSize(800, 600)) {
    auto* c = new TMDIChild();
    c->SetCaption("/p/zoom.png");
    c->SetPicture(TIEBitmap(w, h));
    form->AdoptMDIChild(c);
    form->ButtonEnabled();  // as opening a document does
    c->showNormal();
    TImageEnVect* v = c->ImageEnVect;
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The child is larger than its viewport by the frame and whatever surrounds the view, so it
    // grows by the missing difference: with a 500 x 400 viewport and 800 x 600 wanted, it gets 300
    // x 200 more. The scroll bars are off before this, because a bar would take pixels from the
    // viewport, and the numbers in the tests rest on its exact size.
    c->resize(c->size() + client - v->viewport()->size());
    mvtest::ProcessEvents();
    EXPECT_EQ(v->viewport()->size(), client);
    v->SetAutoFit(false);
    v->SetZoom(100);
    form->Active_Child(false);
    return c;
  }
  // Active_Child(true) decides whether the global ActiveChild may be read. The result is null
  // without a document, and the tests use it unchecked, so Doc has to come first.
  TImageEnVect* View() const { return form->Active_Child(true) ? ActiveChild->ImageEnVect : nullptr; }
  QString Panel(int i) const { return form->StatusBar1->PanelText(i); }
  // Qt counts 120 units for one wheel notch, positive away from the user. The event is placed at
  // the widget's centre, (400, 300) in the usual viewport, and the zoom at the pointer is measured
  // there.
  static void Wheel(QWidget* w, int notches, Qt::KeyboardModifiers m = Qt::NoModifier) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, m, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  }
  std::unique_ptr<TForm1> form;
};

TEST(ZoomScale, SliderPositionsAndZoomToolSteps) {
  // Below 0 one position is one percent, above 0 it is nine: -50 gives 100 - 50 = 50, 1 gives 109
  // and 100 gives 100 + 9 * 100 = 1000. Both directions are checked, so these pairs must convert
  // without loss.
  struct { int pos; double zoom; } scale[] = {{-99, 1}, {-50, 50}, {0, 100}, {1, 109}, {100, 1000}};
  for (const auto& s : scale) {
    EXPECT_DOUBLE_EQ(docstate::ZoomOfSliderPosition(s.pos), s.zoom) << s.pos;
    EXPECT_EQ(docstate::ZoomSliderPosition(s.zoom), s.pos) << s.zoom;
  }
  int p = -20;
  // The assignment inside the check carries p on, so each step starts from the last result: -20,
  // -15, -10, -5, 0.
  for (int want : {-15, -10, -5, 0}) EXPECT_EQ(p = docstate::ZoomToolStep(p, true), want);
  // A full step of 5 from -3 would pass 0 and land on 2; the step stops at 100 % instead.
  EXPECT_EQ(docstate::ZoomToolStep(-3, true), 0) << "snaps to 100 %";
  EXPECT_EQ(docstate::ZoomToolStep(0, true), 1);
  EXPECT_EQ(docstate::ZoomToolStep(3, false), 0) << "109..136 % steps out to 100 %";
  EXPECT_EQ(docstate::ZoomToolStep(0, false), -5);
  EXPECT_EQ(docstate::ZoomToolStep(-99, false), -99) << "the slider's end";
}

TEST_F(ZoomCommands, TheSliderZoomsAndTheStatusBarSaysSo) {
  Doc(600, 400);
  struct { int pos; double zoom; const char* text; } cases[] = {
      {-50, 50, "Zoomfaktor = 50.0%"}, {-99, 1, "Zoomfaktor = 1.0%"}, {10, 190, "Zoomfaktor = 190.0%"},
      {100, 1000, "Zoomfaktor = 1,000.0%"}};
  for (const auto& k : cases) {
    form->Zoom_AdvTrackBar->SetPosition(k.pos);
    EXPECT_DOUBLE_EQ(View()->Zoom(), k.zoom) << k.pos;
    EXPECT_EQ(Panel(2), k.text) << k.pos;
  }
  // Belongs to the last case of the loop, which leaves the slider at 1000 %. The hint writes the
  // number without the comma that the status bar uses.
  EXPECT_EQ(form->Zoom_AdvTrackBar->Hint(), "Zoom = 1000%, re MB = 100%");
  // A right press on the slider goes back to 100 %.
  QTest::mousePress(form->Zoom_AdvTrackBar, Qt::RightButton);
  EXPECT_EQ(form->Zoom_AdvTrackBar->Position(), 0);
  EXPECT_DOUBLE_EQ(View()->Zoom(), 100);
}

TEST_F(ZoomCommands, FitShowsTheWholePictureAndTheSecondClickGivesTheZoomBack) {
  TMDIChild* c = Doc(6000, 4000);
  form->Zoom_AdvTrackBar->SetPosition(-84);  // 16 %
  // At 16 % the picture measures 960 x 640, so an 800 x 600 view can scroll by at most 160 and 40.
  // The offset (120, 30) lies inside that range and can be restored exactly.
  View()->SetViewXY(120, 30);
  form->Autofit_AdvGlowButton->click();
  EXPECT_TRUE(View()->AutoFit());
  // The width allows 800 / 6000 = 13.3 %, the height 600 / 4000 = 15 %. The smaller one shows the
  // whole picture.
  EXPECT_NEAR(View()->Zoom(), 100.0 * 800 / 6000, 0.01) << "6000 x 4000 in 800 x 600: the width decides";
  EXPECT_EQ(Panel(2), "Zoomfaktor = 13.3%");
  EXPECT_EQ(form->hhTopic, "optimal.htm");
  form->Autofit_AdvGlowButton->click();
  EXPECT_FALSE(View()->AutoFit());
  EXPECT_DOUBLE_EQ(View()->Zoom(), 16);
  EXPECT_EQ(QPoint(View()->ViewX(), View()->ViewY()), QPoint(120, 30)) << "the place before the fit";
  // The right button fits the width.
  QTest::mousePress(form->Autofit_AdvGlowButton, Qt::RightButton);
  EXPECT_NEAR(View()->Zoom(), 100.0 * 800 / 6000, 0.01);
  // The fit menu: height, and original size.
  form->ViewFitHeight->trigger();
  // 600 / 4000 = 15 %. The picture is then 900 pixels wide and no longer fits the width, which
  // tells this mode apart from the two fits before.
  EXPECT_NEAR(View()->Zoom(), 15.0, 0.01);
  EXPECT_TRUE(form->ViewFitHeight->isChecked());
  EXPECT_FALSE(form->ViewFitOrg->isChecked());
  form->ViewFitOrg->trigger();
  EXPECT_DOUBLE_EQ(View()->Zoom(), 100);
  EXPECT_FALSE(form->ViewFitHeight->isChecked());
  Q_UNUSED(c);
}

TEST_F(ZoomCommands, PlusMinusAndTheWheelZoomAndTheSliderFollowsWithoutZoomingAgain) {
  Doc(2000, 1500);
  TImageEnVect* v = View();
  QTest::keyClick(v, Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(v->Zoom(), 150);
  // 150 % lies between two positions: 50 / 9 = 5.6 rounds to 6, and 6 alone would mean 154 %. The
  // slider has to move without sending its own value back to the view.
  EXPECT_EQ(form->Zoom_AdvTrackBar->Position(), 6);
  EXPECT_DOUBLE_EQ(v->Zoom(), 150) << "the slider's 154 % must not replace the view's own step";
  QTest::keyClick(v, Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(v->Zoom(), 100);
  EXPECT_EQ(form->Zoom_AdvTrackBar->Position(), 0);

  // The wheel scrolls by three steps of a twentieth of the window; Shift sideways.
  v->SetViewXY(400, 400);
  Wheel(v->viewport(), -1);
  EXPECT_EQ(QPoint(v->ViewX(), v->ViewY()), QPoint(400, 400 + 3 * 600 / 20));
  Wheel(v->viewport(), 2);
  // Two notches back are 2 * 90 = 180 pixels, from 490 to 310.
  EXPECT_EQ(QPoint(v->ViewX(), v->ViewY()), QPoint(400, 400 + 90 - 180));
  Wheel(v->viewport(), -1, Qt::ShiftModifier);
  EXPECT_EQ(QPoint(v->ViewX(), v->ViewY()), QPoint(400 + 3 * 800 / 20, 310));
  // Ctrl zooms at the pointer: the picture point under it stays.
  const double bx = v->XScr2Bmp(400), by = v->YScr2Bmp(300);
  Wheel(v->viewport(), 1, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(v->Zoom(), 150);
  EXPECT_NEAR(v->XScr2Bmp(400), bx, 1);
  EXPECT_NEAR(v->YScr2Bmp(300), by, 1);
  EXPECT_EQ(form->Zoom_AdvTrackBar->Position(), 6);
}

TEST_F(ZoomCommands, TheZoomToolStepsTheSlider) {
  Doc(600, 400);
  form->Zoom_AdvTrackBar->SetPosition(-20);
  QTest::mousePress(form->Zoom_AdvTrackBar, Qt::LeftButton);  // a press ends following the view
  // QTest presses at the slider's centre, so the position is set again and the steps start from
  // -20 whatever the press did.
  form->Zoom_AdvTrackBar->SetPosition(-20);
  form->Zoom_AdvGlowButton->click();
  EXPECT_EQ(form->hhTopic, "zoom.htm");
  TImageEnVect* v = View();
  for (int want : {-15, -10}) {
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(form->Zoom_AdvTrackBar->Position(), want);
    EXPECT_DOUBLE_EQ(v->Zoom(), 100.0 + want);
  }
  // The right button steps out, from -10 back to -15, and does so on the press, without a release.
  QTest::mousePress(v->viewport(), Qt::RightButton, {}, QPoint(100, 100));
  EXPECT_EQ(form->Zoom_AdvTrackBar->Position(), -15);
  EXPECT_DOUBLE_EQ(v->Zoom(), 85);
}

TEST_F(ZoomCommands, ZoomToAreaShowsTheDraggedRectangle) {
  Doc(800, 600);
  form->SelZoom_AdvGlowButton->click();
  TImageEnVect* v = View();
  ASSERT_EQ(v->MouseInteract(), TIEMouseInteract(miSelectZoom));
  // Drag over picture pixels 100..300 x 100..250 (at 100 %, no offset: the picture fills the client).
  const QPoint from(int(v->XBmp2Scr(100)), int(v->YBmp2Scr(100))), to(int(v->XBmp2Scr(300)), int(v->YBmp2Scr(250)));
  QTest::mousePress(v->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(v->viewport(), to);
  QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, to);
  // 800 / 200 and 600 / 150 both give 4, so neither side limits the other. The centre of the
  // dragged area, (200, 175), must land in the middle of the view.
  EXPECT_NEAR(v->Zoom(), 400, 0.5) << "200 x 150 picture pixels fill 800 x 600";
  EXPECT_NEAR(v->XScr2Bmp(400), 200, 1);
  EXPECT_NEAR(v->YScr2Bmp(300), 175, 1);
  EXPECT_EQ(form->Zoom_AdvTrackBar->Position(), docstate::ZoomSliderPosition(v->Zoom()));
}

TEST_F(ZoomCommands, TheMagnifierEnlargesWhatLiesUnderIt) {
  TLupe_Form lupe;
  // The commands reach the settings window through this global pointer. It points to a local
  // object, so it is set back to null at the end, before TearDown destroys the form.
  Lupe_Form = &lupe;
  TMDIChild* c = Doc(400, 300);
  TIEBitmap pic(400, 300);
  pic.Fill(0x0000FF);                                   // red
  for (int y = 0; y < 300; ++y)
    for (int x = 100; x < 400; ++x) pic.SetPixel(x, y, TRGB{255, 0, 0});  // blue from x = 100 (b, g, r)
  c->SetPicture(pic);
  View()->SetZoom(100);
  lupe.MagnifierRate_AdvSpinEdit->setValue(10);  // (10 + 10) / 10 = 2 times
  form->Lupe_ToolButtonClick();
  TImageEnVect* v = View();
  ASSERT_EQ(v->LayerList().LayersCount(), 2);
  // Layer 0 is the picture, layer 1 the magnifier. The reference ends with the layer, so it is not
  // used after the settings window closes.
  const TIELayer& L = v->LayerList()[1];
  EXPECT_EQ(L.Name, "Lupe");
  EXPECT_TRUE(L.Magnify.Enabled);
  EXPECT_DOUBLE_EQ(L.Magnify.Rate, 2.0);
  EXPECT_EQ(QPoint(L.PosX, L.PosY), QPoint(15, 15));
  EXPECT_EQ(L.Width, 100);
  EXPECT_TRUE(lupe.isVisible());
  EXPECT_TRUE(form->Lupe_AdvGlowButton->isChecked());
  // Picture point (105, 45) is blue, but the magnifier centred on (65, 65) shows (85, 55) there.
  QImage frame;
  v->PaintTo(frame);
  // At rate 2 a point shows what lies at half its distance from the centre: 65 + (105 - 65) / 2 =
  // 85 and 65 + (45 - 65) / 2 = 55. Column 85 is left of 100 and therefore red.
  const QRgb inside = frame.pixel(int(v->XBmp2Scr(105)), int(v->YBmp2Scr(45)));
  EXPECT_GT(qRed(inside), 200) << "magnified red";
  EXPECT_LT(qBlue(inside), 60);
  const QRgb outside = frame.pixel(int(v->XBmp2Scr(150)), int(v->YBmp2Scr(200)));
  EXPECT_GT(qBlue(outside), 100) << "blue beside the magnifier (darkened outside)";
  // The settings window changes the layer; closing it ends the magnifier.
  lupe.MagnifierSize_AdvSpinEdit->setValue(150);
  EXPECT_EQ(v->LayerList()[1].Width, 150);
  lupe.close();
  EXPECT_EQ(v->LayerList().LayersCount(), 1);
  EXPECT_FALSE(lupe.LupeMode);
  EXPECT_FALSE(form->Lupe_AdvGlowButton->isChecked());
  Lupe_Form = nullptr;
}

TEST_F(ZoomCommands, ThePixelGridShowsOnlyAbove400Percent) {
  TMDIChild* c = Doc(40, 30, QSize(400, 300));
  TIEBitmap white(40, 30);
  white.Fill(0xFFFFFF);
  c->SetPicture(white);
  TImageEnVect* v = View();
  form->Grid_CheckBox->SetChecked(true);
  // In Qt, setting the state from code does not emit clicked, so the signal is sent by hand to run
  // the command.
  form->Grid_CheckBox->clicked(true);
  EXPECT_TRUE(v->DisplayGrid());
  // Looks for a grid line on the left edge of picture column bx. The picture is white, so a darker
  // pixel can only be the grid. Row 10.5 is the middle of a picture row, away from the horizontal
  // lines.
  auto lineAt = [&](double bx) {
    QImage frame;
    v->PaintTo(frame);
    const QRgb p = frame.pixel(int(std::lround(v->XBmp2Scr(bx))), int(v->YBmp2Scr(10.5)));
    return qRed(p) < 250;
  };
  v->SetZoom(800);
  EXPECT_TRUE(lineAt(5));
  // The limit itself is outside: at exactly 400 % no line is drawn, although DisplayGrid is still
  // on.
  v->SetZoom(400);
  EXPECT_FALSE(lineAt(5));
}

TEST_F(ZoomCommands, TheZoomQualityDialogSetsFilterAndDelay) {
  TZoomProp_Form dialog;
  ZoomProp_Form = &dialog;
  Doc(600, 400);
  // The handler is queued before the command, because the dialog is answered while the command
  // runs. Entry 5 of the list has to arrive as rfLanczos3 and as ZoomIndex 5.
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<TZoomProp_Form*>(rq.dialog);
    EXPECT_NE(d, nullptr);
    EXPECT_EQ(d->ZoomFilter_AdvComboBox->count(), 12);
    d->ZoomFilter_AdvComboBox->SetItemIndex(5);
    d->ZoomDelay_AdvOfficeCheckBox->SetChecked(false);
    vcl::TDialogAnswer a;
    a.result = vcl::mrOk;
    return a;
  });
  form->ZoomOptionsToolButtonClick();
  EXPECT_EQ(View()->ZoomFilter(), rfLanczos3);
  EXPECT_FALSE(View()->DelayZoomFilter());
  EXPECT_EQ(form->ZoomIndex, 5);
  EXPECT_FALSE(form->IniStore.value(app::IniStoreKey("Zoom", "Filter")).toBool());
  ZoomProp_Form = nullptr;
}

TEST_F(ZoomCommands, WithoutADocumentTheCommandsDoNothing) {
  form->Zoom_AdvTrackBar->SetPosition(-30);
  form->Autofit_AdvGlowButton->click();
  form->ViewFitOrg->trigger();
  form->Zoom1->trigger();
  form->Lupe2->trigger();
  EXPECT_TRUE(Dialogs().Requests().empty());
  // With a document the fit button sets the topic to optimal.htm, so this value shows that the
  // command stopped before that.
  EXPECT_EQ(form->hhTopic, "mervalo.html");
}

}  // namespace
