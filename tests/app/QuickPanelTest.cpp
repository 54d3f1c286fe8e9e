// The quick-correction panels on the real main window: opening a correction
// from a slider, ticks that never add up, what closes it (reset, Undo, the
// neutral tool, another document), the slider rules, split buttons, grey
// point, brightness drag, curve mode, presets and panel locks.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "ActionLayerWindowTest.h"
#include "adjust/IntensityCurveControl.h"
#include "adjust/QuickCorrection.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/MyTools.h"
#include "tools/ToolPicks.h"

namespace {

class QuickPanel : public mvtest::ToneWindowTest {
protected:
  void SetUp() override {
    ToneWindowTest::SetUp();
    for (const char* tab : {"Korrektur_AdvToolPanelTab", "Sharp_AdvToolPanelTab", "Kurve_AdvToolPanelTab"})
      form->findChild<QToolButton*>(tab)->setChecked(true);
    form->Message_CheckBox->SetChecked(false);
    DoubleClickTicks = 0;
  }
  // A slider moved the way the user does: pressed (the right button, so the
  // press itself sets nothing), moved, released.
  void Slide(vcl::TAdvTrackBar* bar, int pos) {
    QTest::mousePress(bar, Qt::RightButton);
    bar->SetPosition(pos);
    QTest::mouseRelease(bar, Qt::RightButton);
  }
  // The pending tick, as the 200-ms timer runs it.
  void Tick() {
    ASSERT_TRUE(form->Raw_Timer->Enabled());
    form->Raw_Timer->Fire();
  }
  static TRGB Shown(TMDIChild* c, int x, int y) {
    TIEBitmap b;
    c->Layers().Render(b);
    return b.Pixel(x, y);
  }
  void Canvas(TMDIChild* c, int bx, int by, bool press = true) {
    TImageEnVect* v = c->ImageEnVect;
    const int x = int(v->XBmp2Scr(bx + 0.5)), y = int(v->YBmp2Scr(by + 0.5));
    if (press) form->ImageEnVect1MouseDown(Qt::LeftButton, {}, x, y);
    form->ImageEnVect1MouseUp(Qt::LeftButton, {}, x, y);
  }
  void Move(vcl::TAdvTrackBar* bar) {
    QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &e);
  }
  QString Label(vcl::TAdvTrackBar* bar) {
    return form->findChild<QLabel*>(bar->objectName() + QStringLiteral("Label"))->text();
  }
};

TEST_F(QuickPanel, ASliderOpensTheCorrectionAndEveryTickStartsFromTheOpeningPicture) {
  TMDIChild* c = Ramp();
  const int before = c->Proc().UndoCount();
  Slide(form->Blende_AdvTrackBar, 60);
  ASSERT_TRUE(form->QuickCorrOpen);
  EXPECT_EQ(c->Proc().UndoCount(), before + 2);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "SchnellKorrektur");
  EXPECT_EQ(c->Proc().UndoCaptions(1), "SchnellKorrektur");
  // Dragging alone recomputes nothing; the tick after the release does.
  EXPECT_EQ(Shown(c, 128, 0), CreateRGB(128, 128, 128));
  Tick();
  const TRGB once = Shown(c, 128, 0);
  EXPECT_GT(once.r, 150);
  Slide(form->Blende_AdvTrackBar, 60);
  Tick();
  EXPECT_EQ(Shown(c, 128, 0), once);  // the same values give the same picture
  // Back to the defaults: the opening picture, bit for bit.
  Slide(form->Blende_AdvTrackBar, 0);
  Tick();
  for (int x : {0, 37, 128, 255}) {
    EXPECT_EQ(Shown(c, x, 0), CreateRGB(x, x, x)) << x;
    EXPECT_EQ(Shown(c, x, 1), CreateRGB(x, 255 - x, x / 2)) << x;
  }
  EXPECT_EQ(c->Proc().UndoCount(), before + 2);
}

TEST_F(QuickPanel, ResetUndoAndTheNeutralToolCloseTheCorrection) {
  struct Case {
    const char* how;
    bool kept;  // the corrected picture stays
  } cases[] = {{"reset", false}, {"undo", false}, {"neutral tool", true}};
  for (const Case& k : cases) {
    TMDIChild* c = Ramp();
    const int before = c->Proc().UndoCount();
    Slide(form->Helligkeit_AdvTrackBar, 80);
    Slide(form->Kontrast_AdvTrackBar, 40);
    Tick();
    const TRGB corrected = Shown(c, 100, 0);
    ASSERT_NE(corrected, CreateRGB(100, 100, 100)) << k.how;
    if (std::string(k.how) == "reset") form->RawReset_AdvGlowButton->click();
    else if (std::string(k.how) == "undo") form->UndoClick(form->Undo_AdvGlowButton);
    else form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);
    EXPECT_FALSE(form->QuickCorrOpen) << k.how;
    EXPECT_EQ(c->LayerCount(), 1) << k.how;
    EXPECT_EQ(Shown(c, 100, 0), k.kept ? corrected : CreateRGB(100, 100, 100)) << k.how;
    EXPECT_EQ(form->Helligkeit_AdvTrackBar->Position(), 0) << k.how;
    EXPECT_EQ(form->Kontrast_AdvTrackBar->Position(), 0) << k.how;
    if (k.kept) {
      // The correction is one step that Undo gives back.
      EXPECT_EQ(c->Proc().UndoCount(), before + 1);
      EXPECT_EQ(c->Proc().UndoCaptions(0), "SchnellKorrektur");
      form->UndoClick(form->Undo_AdvGlowButton);
      EXPECT_EQ(Shown(c, 100, 0), CreateRGB(100, 100, 100));
    }
    EXPECT_FALSE(form->Raw_Timer->Enabled()) << k.how;
  }
}

TEST_F(QuickPanel, AnotherDocumentClosesTheCorrectionAndTheFirstKeepsItsResult) {
  TMDIChild* first = Ramp();
  Slide(form->Blende_AdvTrackBar, -75);
  Tick();
  const TRGB darker = Shown(first, 200, 0);
  ASSERT_LT(darker.r, 200);
  TMDIChild* second = Ramp();
  ASSERT_EQ(ActiveChild, second);
  EXPECT_FALSE(form->QuickCorrOpen);
  EXPECT_EQ(Shown(first, 200, 0), darker);
  // The next slider opens a new correction there, with the values still set.
  Slide(form->Sat_AdvTrackBar, 50);
  EXPECT_TRUE(form->QuickCorrOpen);
  Tick();
  EXPECT_EQ(Shown(second, 200, 0), darker);
  EXPECT_EQ(Shown(first, 200, 0), darker);
}

TEST_F(QuickPanel, TheRightButtonAndASecondClickReturnASliderToItsDefault) {
  for (vcl::TAdvTrackBar* bar : {form->Weiss_AdvTrackBar, form->Kontrast_AdvTrackBar}) {
    bar->SetPosition(40);
    QTest::mouseClick(bar, Qt::RightButton);
    EXPECT_EQ(bar->Position(), bar == form->Weiss_AdvTrackBar ? 255 : 0);
  }
  // The 75-ms timer's ticks between two clicks: one (about 100 ms) resets,
  // none (30 ms) or three (300 ms) do not.
  for (auto [ticks, resets] : {std::pair{1, true}, std::pair{0, false}, std::pair{3, false}}) {
    vcl::TAdvTrackBar* bar = form->Klarheit_AdvTrackBar;
    bar->SetPosition(40);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() / 2));
    for (int i = 0; i < ticks; ++i) form->DblClick_Timer->Fire();
    bar->SetPosition(40);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() / 2));
    EXPECT_EQ(bar->Position() == 0, resets) << ticks;
    while (form->DblClick_Timer->Enabled()) form->DblClick_Timer->Fire();
  }
}

TEST_F(QuickPanel, LabelsShowExposureValuesAndTheRadiusRangeGrowsPastTheEnd) {
  vcl::TAdvTrackBar* ev = form->Blende_AdvTrackBar;
  for (auto [pos, text] : {std::pair{150, "Belichtung: 6.00(EV)"}, std::pair{-25, "Belichtung: -1.00(EV)"}}) {
    ev->SetPosition(pos);
    Move(ev);
    EXPECT_EQ(Label(ev), text);
  }
  form->Klarheit_AdvTrackBar->SetPosition(-30);
  Move(form->Klarheit_AdvTrackBar);
  EXPECT_EQ(Label(form->Klarheit_AdvTrackBar), "Klarheit: -30%");
  vcl::TAdvTrackBar* r = form->SharpRadius_AdvTrackBar;
  struct Step {
    int pos, max;
  } steps[] = {{50, 100}, {96, 1000}, {500, 1000}, {99, 100}};
  for (const Step& s : steps) {
    r->SetPosition(s.pos);
    Move(r);
    EXPECT_EQ(r->maximum(), s.max) << s.pos;
  }
  EXPECT_EQ(Label(r), "Radius: 9.9Px");
}

TEST_F(QuickPanel, SplitButtonsKeepTheirOrderAndShowTheirPercent) {
  vcl::TAdvGlowButton* t = form->Tiefen_AdvGlowButton;
  vcl::TAdvGlowButton* l = form->Lichter_AdvGlowButton;
  EXPECT_EQ(t->x(), 59);
  EXPECT_EQ(form->Mitten_AdvGlowButton->x(), 123);
  EXPECT_EQ(form->Mitten_AdvGlowButton->Hint(), "50");
  EXPECT_EQ(t->Hint(), "25");
  struct Drag {
    vcl::TAdvGlowButton* b;
    int dx, left;
  } drags[] = {{t, -29, 59}, {t, -28, 31}, {t, 62, 31}, {l, 32, 188}, {l, 31, 219}};
  for (const Drag& d : drags) {
    form->Tiefen_AdvGlowButtonMouseDown(d.b, Qt::LeftButton, 500);
    form->SplitButtonMouseMove(d.b, 500 + d.dx);
    EXPECT_EQ(d.b->x(), d.left) << d.dx;
  }
  EXPECT_EQ(t->Hint(), "14");  // Trunc(36 / 2.55)
  // The right button sends it home.
  form->Tiefen_AdvGlowButtonMouseDown(t, Qt::RightButton, 0);
  EXPECT_EQ(t->x(), 59);
}

TEST_F(QuickPanel, AGreyPointSetsTintAndTemperatureAgainstItsColour) {
  TMDIChild* c = NewDoc(20, 20, TRGB{120, 100, 140});
  c->ImageEnVect->SetZoom(100);
  c->ImageEnVect->SetViewXY(0, 0);
  for (int y = 10; y < 20; ++y)
    for (int x = 0; x < 20; ++x) c->Layers()[0].Bitmap().SetPixel(x, y, CreateRGB(150, 160, 120));
  form->findChild<QAction*>("Farbstich1")->trigger();
  ASSERT_TRUE(form->QuickCorrOpen);
  EXPECT_TRUE(form->GreyPointMode);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "WhiteBalance");
  auto expectPick = [&](TRGB colour, int bx, int by) {
    uint8_t L;
    int8_t a, b;
    mytools::ColorToLab((uint32_t(colour.r) << 16) | (uint32_t(colour.g) << 8) | colour.b, L, a, b);
    Canvas(c, bx, by);
    EXPECT_EQ(form->LabA_AdvTrackBar->Position(), -2 * a);
    EXPECT_EQ(form->LabB_AdvTrackBar->Position(), -2 * b);
  };
  expectPick(TRGB{120, 100, 140}, 5, 5);
  expectPick(CreateRGB(150, 160, 120), 5, 15);  // a second pick replaces both
  Tick();
  EXPECT_NE(Shown(c, 5, 15), CreateRGB(150, 160, 120));
  // A pick within a pixel of the edge does nothing.
  form->LabA_AdvTrackBar->SetPosition(7);
  Canvas(c, 0, 5);
  EXPECT_EQ(form->LabA_AdvTrackBar->Position(), 7);
}

TEST_F(QuickPanel, TheBrightnessDragMovesTheRegionOfThePressedLightness) {
  Ramp();
  form->ParamMove_AdvGlowButton->click();
  ASSERT_TRUE(form->ParamMoveMode);
  EXPECT_TRUE(form->QuickCorrOpen);
  auto* pin = form->findChild<QAbstractButton*>("Kurve_AdvToolPanelPin");
  EXPECT_TRUE(pin->isChecked());  // the curve panel stays open meanwhile
  tools::TPickHooks& picks = tools::PickHooks();
  struct Case {
    int L;
    vcl::TAdvTrackBar* bar;
  } cases[] = {{206, form->Lichter_AdvTrackBar},
               {205, form->HelleBereiche_AdvTrackBar},
               {51, form->DunkleBereiche_AdvTrackBar},
               {50, form->Tiefen_AdvTrackBar}};
  for (const Case& k : cases) {
    picks.ParamMovePick(QPoint(5, 5), k.L, 0, 0);
    picks.BrightnessDrag(int(vcl::Trunc(3 / 1.5L)));
    EXPECT_EQ(k.bar->Position(), 2) << k.L;
  }
  Tick();
  form->ParamMove_AdvGlowButton->click();
  EXPECT_FALSE(form->ParamMoveMode);
  EXPECT_FALSE(pin->isChecked());  // back to the panel's own lock
  EXPECT_FALSE(form->PanelLocks[4]);
}

TEST_F(QuickPanel, CurveModeAndPresetsShapeTheCurveAndLeavingItClosesTheCorrection) {
  TMDIChild* c = Ramp();
  Slide(form->Sat_AdvTrackBar, 30);
  form->HandKurve_AdvGlowButton->click();
  ASSERT_TRUE(form->KurveCurveMode);
  EXPECT_EQ(form->HandKurve_AdvGlowButton->Caption(), "Param.");
  EXPECT_EQ(form->QuickPresetIndex, 1);  // no region slider set: "linear kein Kontrast"
  form->findChild<QAction*>("hoherKontrast")->trigger();
  EXPECT_EQ(form->Kontrast_AdvGlowButton->Caption(), "hoher Kontrast");
  Tick();
  EXPECT_EQ(form->Kurve_IntensityCurve->Model().Nodes(1),
            *quickcorr::ContrastPanelNodes({.CurveMode = true, .Preset = 4}));
  const TRGB steep = Shown(c, 40, 0);
  EXPECT_LT(steep.r, 40);
  // Back to slider mode: the picture returns to before the correction, the other panels keep their values.
  form->HandKurve_AdvGlowButton->click();
  EXPECT_FALSE(form->KurveCurveMode);
  EXPECT_FALSE(form->QuickCorrOpen);
  EXPECT_EQ(Shown(c, 40, 0), CreateRGB(40, 40, 40));
  EXPECT_EQ(form->Sat_AdvTrackBar->Position(), 30);
}

TEST_F(QuickPanel, SavedCurvesArePresetsOncePerNameAndAMissingFileLeavesTheCurveStraight) {
  QMenu* menu = form->Kontrast_AdvPopupMenu;
  ASSERT_EQ(menu->actions().size(), 9);
  EXPECT_TRUE(menu->actions().first()->isChecked());
  // A steep curve saved through the save dialog.
  TIntensityCurveModel& m = form->Kurve_IntensityCurve->Model();
  m.SetNodes(1, {{FixedOf(0), FixedOf(255)}, {FixedOf(0), FixedOf(255)}, {FixedOf(100), FixedOf(0)}, {FixedOf(255), FixedOf(0)}});
  m.SetEdited(1, true);
  const QString file = ProgramDir() + "LabCurves/steil.crv";
  for (int i = 0; i < 2; ++i) {
    Dialogs().Answer(vcl::mrOk, file);
    form->KontrastKurveSpeichern_AdvGlowButtonClick();
  }
  ASSERT_TRUE(QFile::exists(file));
  ASSERT_EQ(menu->actions().size(), 10);
  QAction* saved = menu->actions().last();
  EXPECT_EQ(saved->text(), "steil");
  EXPECT_EQ(qobject_cast<vcl::TMenuItem*>(saved)->ImageIndex, 9);
  EXPECT_EQ(form->AddCurvePreset("steil"), nullptr);
  // Chosen in curve mode it is read in every tick.
  TMDIChild* c = Ramp();
  form->HandKurve_AdvGlowButton->click();
  saved->trigger();
  EXPECT_EQ(form->QuickPresetIndex, 9);
  Tick();
  EXPECT_GT(Shown(c, 80, 0).r, 150);
  QFile::remove(file);
  Slide(form->Sat_AdvTrackBar, 0);
  Tick();
  EXPECT_EQ(Shown(c, 80, 0), CreateRGB(80, 80, 80));
}

TEST_F(QuickPanel, PanelLocksAndTheMessagesSettingAreRemembered) {
  form->findChild<QAbstractButton*>("Sharp_AdvToolPanelPin")->setChecked(true);
  EXPECT_TRUE(form->PanelLocks[3]);
  form->Message_CheckBox->SetChecked(false);
  form->RW_Ini(false);
  const QByteArray ini = ReadIni();
  EXPECT_TRUE(ini.contains("[Sharp_ToolPanel]\nLocked=1")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("[Korr_ToolPanel]\nLocked=0\nMessages=0")) << ini.toStdString();
}

TEST_F(QuickPanel, TheNoiseFilterChoiceEnablesThresholdAndStrength) {
  Ramp();  // the panels work with a document
  EXPECT_FALSE(form->SoftLSchwelle_AdvTrackBar->isEnabled());
  form->Filter_RadioGroup->Button(1)->click();
  EXPECT_TRUE(form->SoftLSchwelle_AdvTrackBar->isEnabled());
  EXPECT_TRUE(form->SoftFStaerke_AdvTrackBar->isEnabled());
  EXPECT_TRUE(form->Raw_Timer->Enabled());
}

}  // namespace
