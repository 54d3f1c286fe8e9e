// "Lab-Korrektur" on the real main window: the levels through the dialog's
// pipeline, the slider coupling, the grey point and the automatic cast
// correction, the channel views, the visible region, OK, Cancel and the
// mask layer.
#include <gtest/gtest.h>

#include <QTest>

#include "adjust/LabKontrast_Unit.h"
#include "adjust/LabKorrTabs.h"
#include "app/ColourDialogTest.h"
#include "imagepack/IELab.h"
#include "vcl/IniFiles.h"

namespace {

using TThumb = vcl::TAdvRangeSlider::TThumb;

class LabDialog : public mvtest::ColourDialogTest<TLabKontrast_Form> {
protected:
  void SetUp() override {
    ColourDialogTest::SetUp();
    labkontrast::ResetState();
  }
  static std::pair<int, int> Thumbs(const vcl::TAdvRangeSlider* s) { return {s->PositionLeft(), s->PositionRight()}; }
  // One tick of Work_Timer (it counts down and recomputes when it has run out).
  static void Tick(TLabKontrast_Form& d) { d.Work_Timer->Fire(); }
  // A press in the preview at a picture point.
  static void PressAt(TLabKontrast_Form& d, Qt::MouseButton b, int px, int py) {
    const int x = int(d.Labkor_ImageEnView->XBmp2Scr(px + 0.5)), y = int(d.Labkor_ImageEnView->YBmp2Scr(py + 0.5));
    d.PreviewMouseDown(b, x, y);
    d.PreviewMouseUp(b);
  }
  // The colour after the a levels of (left, right) with the fixed midpoint,
  // worked out here: the Lab bytes of the colour, the a byte through the
  // mirrored, midpoint-fixed formula, and back.
  static TRGB ExpectedAfterA(TRGB c, int left, int right) {
    TIEBitmap p(1, 1);
    p.SetPixel(0, 0, c);
    EXPECT_TRUE(mytools::SplitLab(p, p, QLatin1Char('m'), true));
    const int lo = 255 - right;
    const int a = p.Pixel(0, 0).g;
    int mapped;
    if (a < lo) mapped = 0;
    else if (a < 128) mapped = int(double(a - lo) * (128.0 / (128 - lo)));
    else if (a == 128) mapped = 128;
    else mapped = 128 + int(double(a - 128) * (128.0 / (128 - left)));
    TRGB lab = p.Pixel(0, 0);
    lab.g = uint8_t(mapped);
    p.SetPixel(0, 0, lab);
    EXPECT_TRUE(mytools::MergeLab(p, p, QStringLiteral("m")));
    return p.Pixel(0, 0);
  }
};

TEST_F(LabDialog, DefaultsChangeNothingAndOKKeepsTheStep) {
  TMDIChild* c = NewDoc(6, 4, CreateRGB(200, 90, 40));
  const int before = c->Proc().UndoCount();
  RunItem("LabKontrast1", vcl::mrOk, [&](TLabKontrast_Form& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Lab Farbkorrektur"));
    EXPECT_EQ(d.PageControl1->tabText(0), QStringLiteral("Farbkorr."));
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(3, 2), CreateRGB(200, 90, 40));
    EXPECT_TRUE(d.Work_Timer->Enabled());
    EXPECT_EQ(d.Work_Timer->Interval(), 1000);
    Tick(d);
    EXPECT_FALSE(d.Work_Timer->Enabled());
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(3, 2), CreateRGB(200, 90, 40));
  });
  EXPECT_EQ(Shown(c, 3, 2), CreateRGB(200, 90, 40));
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "LabKorektur");
}

TEST_F(LabDialog, FixedMidpointLevelsReachThePreviewAndOKWritesTheWholeLayer) {
  const TRGB colour = CreateRGB(180, 120, 140);  // a magenta cast: a above the midpoint
  TMDIChild* c = NewDoc(30, 20, colour);
  const TRGB want = ExpectedAfterA(colour, 20, 230);
  ASSERT_NE(want, colour);
  RunItem("LabKontrast1", vcl::mrOk, [&](TLabKontrast_Form& d) {
    Tick(d);
    d.ColorChange_RadioGroup->SetItemIndex(2);
    d.ColorChange_RadioGroupClick();
    EXPECT_TRUE(d.Fixa_AdvOfficeCheckBox->isEnabled());
    d.Fixa_AdvOfficeCheckBox->SetChecked(true);
    d.a_AdvRangeSlider->SetPositions(20, 230);
    EXPECT_EQ(d.a_Label->text(), QStringLiteral("Farbkorrektur a-Kanal Green:-108 | Magenta:102"));
    // Moving the thumbs arms nothing; the release lets the next tick recompute.
    EXPECT_FALSE(d.Work_Timer->Enabled());
    emit d.a_AdvRangeSlider->Released();
    EXPECT_TRUE(d.Work_Timer->Enabled());
    Tick(d);
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(1, 1), want);
    EXPECT_EQ(Shown(c, 1, 1), colour);  // the document waits for OK
  });
  // OK: every pixel of the layer, also those the preview never showed.
  EXPECT_EQ(Shown(c, 0, 0), want);
  EXPECT_EQ(Shown(c, 29, 19), want);
}

TEST_F(LabDialog, CancelLeavesPixelsAndUndoListAsBefore) {
  TMDIChild* c = NewDoc(8, 6, CreateRGB(60, 140, 200));
  const int before = c->Proc().UndoCount();
  const int layers = c->LayerCount();
  RunItem("LabKontrast1", vcl::mrCancel, [&](TLabKontrast_Form& d) {
    d.Lum_AdvRangeSlider->SetPositions(40, 200);
    emit d.Lum_AdvRangeSlider->Released();
    Tick(d);
    EXPECT_NE(d.Labkor_ImageEnView->IEBitmap().Pixel(2, 2), CreateRGB(60, 140, 200));
  });
  EXPECT_EQ(Shown(c, 2, 2), CreateRGB(60, 140, 200));
  EXPECT_EQ(c->Proc().UndoCount(), before);
  EXPECT_EQ(c->LayerCount(), layers);
  // The mode and the histogram choices are kept in [LabKorrektur].
  vcl::TIniFile ini(ProgramDir() + "Mervalo.ini");
  EXPECT_EQ(ini.ReadInteger("LabKorrektur", "Regler", -1), 0);
  EXPECT_EQ(ini.ReadInteger("LabKorrektur", "Autofit", -1), 0);
}

TEST_F(LabDialog, CouplingModesAndTheThumbLimits) {
  NewDoc(8, 6, CreateRGB(100, 100, 100));
  RunItem("LabKontrast1", vcl::mrCancel, [&](TLabKontrast_Form& d) {
    // Mode 0: the a slider stays symmetric and drives the b slider.
    ASSERT_EQ(d.ColorChange_RadioGroup->ItemIndex(), 0);
    EXPECT_FALSE(d.Fixa_AdvOfficeCheckBox->isEnabled());
    d.a_AdvRangeSlider->SetPositionLeft(40);
    EXPECT_EQ(Thumbs(d.a_AdvRangeSlider), std::pair(40, 215));
    EXPECT_EQ(Thumbs(d.b_AdvRangeSlider), std::pair(40, 215));
    // Mode 1: symmetric, but each slider on its own.
    d.ColorChange_RadioGroup->SetItemIndex(1);
    d.ColorChange_RadioGroupClick();
    d.b_AdvRangeSlider->SetPositionRight(235);
    EXPECT_EQ(Thumbs(d.b_AdvRangeSlider), std::pair(20, 235));
    EXPECT_EQ(Thumbs(d.a_AdvRangeSlider), std::pair(40, 215));
    // Mode 2: free, but the left thumb stops at 127 and the right one at 129.
    d.ColorChange_RadioGroup->SetItemIndex(2);
    d.ColorChange_RadioGroupClick();
    d.a_AdvRangeSlider->SetPositionLeft(200);
    EXPECT_EQ(d.a_AdvRangeSlider->PositionLeft(), 127);
    d.a_AdvRangeSlider->SetPositionRight(100);
    EXPECT_EQ(d.a_AdvRangeSlider->PositionRight(), 129);
    EXPECT_EQ(d.a_AdvRangeSlider->PositionLeft(), 127);
    // The L thumbs never meet.
    d.Lum_AdvRangeSlider->SetPositions(100, 100);
    EXPECT_LT(d.Lum_AdvRangeSlider->PositionLeft(), d.Lum_AdvRangeSlider->PositionRight());
    d.Lum_AdvRangeSlider->SetPositions(255, 255);
    EXPECT_LT(d.Lum_AdvRangeSlider->PositionLeft(), d.Lum_AdvRangeSlider->PositionRight());
  });
}

TEST_F(LabDialog, GreyPointPickAndTheAutomaticCorrection) {
  TMDIChild* c = NewDoc(20, 12, CreateRGB(128, 128, 128));
  // A reddish patch on the right: its a is positive.
  for (int y = 0; y < 12; ++y)
    for (int x = 10; x < 20; ++x) c->Layers().CurrentLayer().Bitmap().SetPixel(x, y, CreateRGB(170, 120, 120));
  TIELabReadout reddish;
  {
    TIEBitmap p(3, 3);
    p.Fill(CreateRGB(170, 120, 120));
    ASSERT_TRUE(IELabReadout3x3(p, 1, 1, reddish));
    ASSERT_GT(reddish.a, 0);
  }
  RunItem("LabKontrast1", vcl::mrCancel, [&](TLabKontrast_Form& d) {
    // Auto without a grey point: the three-line message and nothing else.
    const size_t asked = Dialogs().Requests().size();
    Dialogs().Answer(vcl::mrOk);
    d.Auto_AdvGlowButtonClick();
    ASSERT_EQ(Dialogs().Requests().size(), asked + 1);
    const QString msg = Dialogs().Requests().back().text;
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Kein Grauwert selektiert!"))) << msg.toStdString();
    EXPECT_EQ(msg.count(QLatin1Char('\n')), 2);
    EXPECT_EQ(d.ColorChange_RadioGroup->ItemIndex(), 0);
    EXPECT_EQ(Thumbs(d.a_AdvRangeSlider), std::pair(0, 255));

    // A neutral grey: mode 2, and both colour sliders stay neutral.
    PressAt(d, Qt::RightButton, 4, 5);
    EXPECT_TRUE(d.SG_Label->isVisible());
    EXPECT_EQ(d.ColorChange_RadioGroup->ItemIndex(), 2);
    EXPECT_EQ(Thumbs(d.a_AdvRangeSlider), std::pair(0, 255));
    EXPECT_EQ(Thumbs(d.b_AdvRangeSlider), std::pair(0, 255));
    EXPECT_TRUE(d.Lab_Label->text().contains(QStringLiteral("a= 0, b= 0")));
    // The reddish patch: the a slider's right thumb from the grey point's a.
    PressAt(d, Qt::RightButton, 15, 5);
    EXPECT_EQ(labkontrast::State().greyA, reddish.a);
    EXPECT_EQ(d.a_AdvRangeSlider->PositionRight(), int(128.0 / (reddish.a + 128) * 255.0));
    EXPECT_EQ(d.a_AdvRangeSlider->PositionLeft(), 0);
    EXPECT_EQ(labkontrast::PreviewCountdown, 0);
    EXPECT_TRUE(d.Work_Timer->Enabled());
    // After the recompute the read-out shows the corrected colour; the grey point keeps its a.
    Tick(d);
    EXPECT_EQ(labkontrast::State().greyA, reddish.a);
    EXPECT_LT(d.Labkor_ImageEnView->IEBitmap().Pixel(15, 5).r, 170);
    // At the border nothing is read: the grey point keeps its values.
    PressAt(d, Qt::RightButton, 0, 0);
    EXPECT_EQ(labkontrast::State().greyA, reddish.a);
    // Touching a colour slider gives the grey point up.
    emit d.a_AdvRangeSlider->MouseDown(Qt::LeftButton);
    EXPECT_FALSE(labkontrast::State().greyPoint);
    EXPECT_FALSE(d.SG_Label->isVisible());
  });
}

TEST_F(LabDialog, ChannelViewShowsTheUnprocessedChannelAsGrey) {
  const TRGB colour = CreateRGB(30, 160, 90);
  NewDoc(8, 6, colour);
  TIEBitmap lab(1, 1);
  lab.SetPixel(0, 0, colour);
  ASSERT_TRUE(mytools::SplitLab(lab, lab, QLatin1Char('m'), true));
  const uint8_t a = lab.Pixel(0, 0).g;
  RunItem("LabKontrast1", vcl::mrCancel, [&](TLabKontrast_Form& d) {
    d.Lum_AdvRangeSlider->SetPositions(30, 220);
    Tick(d);
    const TRGB processed = d.Labkor_ImageEnView->IEBitmap().Pixel(2, 2);
    ASSERT_NE(processed, colour);
    d.Channel_Group->SetItemIndex(2);
    d.Channel_GroupClick();
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(2, 2), CreateRGB(a, a, a));
    EXPECT_TRUE(d.Green_AdvOfficeCheckBox->Checked());
    EXPECT_FALSE(d.Red_AdvOfficeCheckBox->Checked());
    EXPECT_FALSE(d.Lum_AdvOfficeCheckBox->Checked());
    // "Lab" again: the processed preview at the next tick, the histogram choices back.
    d.Channel_Group->SetItemIndex(0);
    d.Channel_GroupClick();
    EXPECT_TRUE(d.Work_Timer->Enabled());
    EXPECT_TRUE(d.Red_AdvOfficeCheckBox->Checked());
    Tick(d);
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(2, 2), processed);
  });
}

TEST_F(LabDialog, ThePreviewRecomputesOnlyTheVisiblePart) {
  // The region from the scroll position, the shown size and the zoom.
  struct Case {
    int vx, vy, ex, ey;
    double zoom;
    QRect want;
  } cases[] = {{0, 0, 300, 200, 100, QRect(0, 0, 300, 200)},
               {50, 20, 300, 200, 200, QRect(25, 10, 150, 100)},
               {0, 0, 150, 100, 50, QRect(0, 0, 300, 200)},
               {900, 0, 400, 200, 100, QRect(900, 0, 100, 200)}};
  for (const Case& k : cases)
    EXPECT_EQ(labkontrast::VisibleRegion(k.vx, k.vy, k.ex, k.ey, k.zoom, 1000, 800), k.want) << k.vx << " " << k.zoom;

  const TRGB colour = CreateRGB(70, 120, 180);
  TMDIChild* c = NewDoc(1600, 1200, colour);
  RunItem("LabKontrast1", vcl::mrOk, [&](TLabKontrast_Form& d) {
    Tick(d);
    d.Lum_AdvRangeSlider->SetPositions(30, 220);
    d.Labkor_ImageEnView->SetViewXY(600, 500);
    const QRect part = d.PreviewRegion();
    ASSERT_FALSE(part.isEmpty());
    ASSERT_LT(part.width(), 1600);
    emit d.Lum_AdvRangeSlider->Released();
    Tick(d);
    const TIEBitmap& shown = d.Labkor_ImageEnView->IEBitmap();
    EXPECT_NE(shown.Pixel(part.x() + 1, part.y() + 1), colour);
    EXPECT_EQ(shown.Pixel(0, 0), colour);
    EXPECT_EQ(shown.Pixel(1599, 1199), colour);
  });
  // OK: the whole picture.
  EXPECT_NE(Shown(c, 0, 0), colour);
  EXPECT_EQ(Shown(c, 0, 0), Shown(c, 1599, 1199));
}

TEST_F(LabDialog, TheFourTabsJoinThePipelineAfterTheirCountdown) {
  // Left half dark, right half light: smoothing changes the pixels at the edge.
  TMDIChild* c = NewDoc(16, 10, CreateRGB(40, 50, 60));
  for (int y = 0; y < 10; ++y)
    for (int x = 8; x < 16; ++x) c->Layers().CurrentLayer().Bitmap().SetPixel(x, y, CreateRGB(220, 210, 200));
  const TRGB edge = CreateRGB(40, 50, 60);
  TRGB previewed{};
  RunItem("LabKontrast1", vcl::mrOk, [&](TLabKontrast_Form& d) {
    ASSERT_NE(d.Tabs, nullptr);
    EXPECT_EQ(d.PageControl1->count(), 5);
    EXPECT_EQ(d.PageControl1->tabText(0), QStringLiteral("Farbkorr."));
    Tick(d);
    d.Tabs->SoftRadius_AdvTrackBar->SetPosition(20);  // a track bar arms 5 ticks
    EXPECT_EQ(labkontrast::PreviewCountdown, 5);
    for (int i = 0; i < 4; ++i) Tick(d);
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(7, 5), edge);  // still counting
    Tick(d);
    previewed = d.Labkor_ImageEnView->IEBitmap().Pixel(7, 5);
    EXPECT_NE(previewed, edge);
    // Reset: every slider and tab back, the mode kept, and the picture as it was after the next recompute.
    d.ColorChange_RadioGroup->SetItemIndex(2);
    d.ColorChange_RadioGroupClick();
    d.b_AdvRangeSlider->SetPositions(30, 200);
    d.Reset_AdvGlowButtonClick();
    EXPECT_EQ(Thumbs(d.b_AdvRangeSlider), std::pair(0, 255));
    EXPECT_EQ(d.Tabs->SoftRadius_AdvTrackBar->Position(), 0);
    EXPECT_EQ(d.ColorChange_RadioGroup->ItemIndex(), 2);
    for (int i = 0; i < 6; ++i) Tick(d);
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(7, 5), edge);
    // Set again for OK.
    d.Tabs->SoftRadius_AdvTrackBar->SetPosition(20);
    for (int i = 0; i < 5; ++i) Tick(d);
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(7, 5), previewed);
  });
  EXPECT_EQ(Shown(c, 7, 5), previewed);
  // The tabs' keys are in [LabKorrektur] too.
  vcl::TIniFile ini(ProgramDir() + "Mervalo.ini");
  EXPECT_EQ(ini.ReadInteger("LabKorrektur", "Rauschreduktion", -1), 1);
}

TEST_F(LabDialog, TheKeyIsRefusedWhileAMaskLayerIsCurrent) {
  TMDIChild* c = NewDoc(8, 6, CreateRGB(60, 140, 200));
  TIELayer mask{TIEBitmap(8, 6, ie8g)};
  mask.IsMask = true;
  c->Layers().SetLayersCurrent(c->Layers().LayersAdd(mask));
  c->PictureChanged();
  const int before = c->Proc().UndoCount();
  const size_t asked = Dialogs().Requests().size();
  form->findChild<QAction*>("LabKontrast1")->trigger();
  EXPECT_EQ(Dialogs().Requests().size(), asked);  // no dialog
  EXPECT_EQ(c->Proc().UndoCount(), before);
  EXPECT_TRUE(c->Layers().CurrentLayer().IsMask);
}

}  // namespace
