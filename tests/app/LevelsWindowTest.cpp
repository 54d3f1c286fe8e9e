// The levels window on the real main window: opened from its menu item,
// sliders, gamma countdown, colour tone, automatic levels, pipettes, OK and Esc.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "ActionLayerWindowTest.h"
#include "adjust/tw_new.h"
#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/StringTable.h"
#include "tools/ToolPicks.h"
#include "vcl/RangeSlider.h"
#include "vcl/Timers.h"

namespace {

// The levels curve written out: low + Round(range x ((i - s) / (l - s))^(1/g)),
// the power in single precision, ties to even.
int Level(int i, int s, int l, int low, int high, double g) {
  // Both ends are answered before the division, so the power sees only s < i < l: the base lies
  // strictly between 0 and 1, and l - s cannot be zero, even when the two points meet.
  if (i <= s) return low;
  if (i >= l) return high;
  const float p = std::pow(float(i - s) / float(l - s), float(1.0 / g));
  // With s = 0, l = 255 and g = 2, input 64 gives sqrt(64 / 255) = 0.501, times 255 is 127.75,
  // which rounds to 128.
  return low + int(std::nearbyint(double(float(high - low) * p)));
}

// The window under test is reached through the global TW_Form, so each test ends by taking down
// that window and its hooks before the base fixture goes.
class LevelsWindow : public mvtest::ToneWindowTest {
protected:
  // A test may stop at a failed ASSERT with the window still open, so it is closed first, then
  // deleted. The pick hooks are set back to empty ones so that no later test calls into the
  // deleted window.
  void TearDown() override {
    if (TW_Form && TW_Form->isVisible()) TW_Form->close();
    delete TW_Form;
    tools::PickHooks() = tools::TPickHooks();
    ToneWindowTest::TearDown();
  }
  // Goes through the menu action, so the checks made before opening run too. The result can be
  // null or a hidden window when opening was refused, which is why callers test it before use.
  TTW_Form* Open() {
    auto* item = form->findChild<QAction*>("Korrektur1");
    EXPECT_NE(item, nullptr);
    if (item) item->trigger();
    return TW_Form;
  }
  static TRGB Preview(TTW_Form* w, int x, int y) { return w->View_ImageEnView->LayerList()[0].Bitmap().Pixel(x, y); }
};

// Row 0 of the ramp is grey x, row 1 holds three different channel values and row 2 is white; the
// tests below rely on these rows for their expected numbers.
TEST_F(LevelsWindow, InputRangeMapsThePreviewAndOKWritesTheLayerAsOneStep) {
  TMDIChild* c = Ramp(3);
  TTW_Form* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible());
  ASSERT_EQ(c->LayerCount(), 2);  // the action layer
  // Defaults: the preview is the layer.
  for (int x : {0, 1, 77, 254, 255}) EXPECT_EQ(Preview(w, x, 1), CreateRGB(x, 255 - x, x / 2)) << x;
  EXPECT_EQ(Px(c, 1, 30, 0), CreateRGB(30, 30, 30));  // the document is not changed while open

  w->TWSpreizung_Trackbar->SetPositions(10, 245);
  // The mouse release is sent by hand because SetPositions involves no mouse.
  emit w->TWSpreizung_Trackbar->Released();
  EXPECT_EQ(w->schatten, 10);
  EXPECT_EQ(w->lichter, 245);
  // The columns sit on and beside both limits: 10 gives 0, 11 gives 255 / 235 = 1.09 and so 1, 244
  // gives 253.9 and so 254, and 245 gives 255.
  for (int x : {0, 10, 11, 100, 128, 244, 245, 255}) {
    const int v = Level(x, 10, 245, 0, 255, 1.0);
    EXPECT_EQ(Preview(w, x, 0), CreateRGB(v, v, v)) << x;
  }
  EXPECT_EQ(Px(c, 1, 100, 0), CreateRGB(100, 100, 100));
  // Counted after the slider was moved, so the one extra step can come only from OK.
  const int before = c->Proc().UndoCount();
  QTest::mouseClick(w->OK_AdvGlowButton, Qt::LeftButton);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Tonwertkor");
  TIEBitmap shown;
  c->Layers().Render(shown);
  // Row 1 shows that the curve is applied to each channel by its own value: at x = 5 red 5 falls
  // to 0, green 250 rises to 255 and blue 2 falls to 0.
  for (int x : {5, 50, 128, 200, 250}) {
    EXPECT_EQ(shown.Pixel(x, 1), CreateRGB(Level(x, 10, 245, 0, 255, 1.0), Level(255 - x, 10, 245, 0, 255, 1.0),
                                           Level(x / 2, 10, 245, 0, 255, 1.0)))
        << x;
  }
  EXPECT_FALSE(form->tw);
}

TEST_F(LevelsWindow, GammaWaitsThreeTicksAndEscGivesThePictureBack) {
  TMDIChild* c = Ramp(3);
  TTW_Form* w = Open();
  ASSERT_NE(w, nullptr);
  // Moving the slider updates the gamma text at once, while the preview keeps its old pixels until
  // the countdown has run out.
  w->Gamma_TrackBar->SetPosition(70);
  EXPECT_EQ(w->Gamma_Edit->text(), "2.00");
  EXPECT_EQ(Preview(w, 64, 0), CreateRGB(64, 64, 64));  // not yet
  w->Timer1->Fire();
  w->Timer1->Fire();
  EXPECT_EQ(Preview(w, 64, 0), CreateRGB(64, 64, 64));
  w->Timer1->Fire();
  EXPECT_EQ(Preview(w, 64, 0), CreateRGB(128, 128, 128));
  EXPECT_EQ(Level(64, 0, 255, 0, 255, 2.0), 128);
  // The ends of the slider are held to 1..99 (gamma 0.18 .. 3.45).
  w->Gamma_TrackBar->SetPosition(0);
  EXPECT_EQ(w->Gamma_TrackBar->Position(), 1);
  EXPECT_EQ(w->Gamma_Edit->text(), "0.18");

  // Esc has to remove the action layer and leave the original pixels, and automatic undo must be
  // on again for the next command.
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(Px(c, 0, 64, 0), CreateRGB(64, 64, 64));
  EXPECT_TRUE(c->Proc().AutoUndo);
}

TEST_F(LevelsWindow, WarmAndColdToneLowerTheTopsOfTheirChannels) {
  Ramp(3);
  TTW_Form* w = Open();
  ASSERT_NE(w, nullptr);
  // On white, each warm step takes 3 from green and 10 from blue, so 2 gives 249 and 235. Each
  // cold step takes 9 from red and 5 from green, so -3 takes 27 and 15.
  w->SpinEdit1->SetValue(2);
  EXPECT_EQ(Preview(w, 0, 2), CreateRGB(255, 249, 235));
  w->SpinEdit1->SetValue(-3);
  EXPECT_EQ(Preview(w, 0, 2), CreateRGB(255 - 27, 255 - 15, 255));
  // The spin box holds -10..10.
  w->SpinEdit1->SetValue(14);
  EXPECT_EQ(w->SpinEdit1->Value(), 10);
  EXPECT_EQ(Preview(w, 0, 2), CreateRGB(255, 225, 155));
}

TEST_F(LevelsWindow, AutomaticLevelsFindTheOccupiedRangePerChannelOrTogether) {
  // Grey 12..240 in equal counts.
  TMDIChild* c = NewDoc(229, 4);
  // The greys run from 12 to 12 + 228 = 240, and each of them occurs four times.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 229; ++x) c->Layers()[0].Bitmap().SetPixel(x, y, CreateRGB(12 + x, 12 + x, 12 + x));
  TTW_Form* w = Open();
  ASSERT_NE(w, nullptr);
  // With both clipping values at zero no pixels are cut off at the ends, so the range found must
  // be exactly the occupied one.
  w->Tiefen_Beschneiden->setValue(0);
  w->Lichter_Beschneiden->setValue(0);
  w->Spitzlicht_AdvOfficeCheckBox->SetChecked(false);
  w->Autom_AdvGlowButtonClick();
  EXPECT_EQ(w->schatten, 12);
  EXPECT_EQ(w->lichter, 240);
  EXPECT_EQ(w->TWSpreizung_Trackbar->PositionLeft(), 12);
  EXPECT_EQ(w->TWSpreizung_Trackbar->PositionRight(), 240);
  const int v = Level(100 + 12, 12, 240, 0, 255, 1.0);
  EXPECT_EQ(Preview(w, 100, 0), CreateRGB(v, v, v));

  // A cast: red ends at 200, so against the cast red is stretched further.
  w->close();
  ASSERT_EQ(c->LayerCount(), 1);
  // Red climbs more slowly: at x = 228 it is 12 + 188 = 200, while green and blue reach 240.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 229; ++x) c->Layers()[0].Bitmap().SetPixel(x, y, CreateRGB(12 + x * 188 / 228, 12 + x, 12 + x));
  w = Open();
  ASSERT_NE(w, nullptr);
  w->Tiefen_Beschneiden->setValue(0);
  w->Lichter_Beschneiden->setValue(0);
  w->Spitzlicht_AdvOfficeCheckBox->SetChecked(false);
  w->Farbstich_korr->SetChecked(true);
  w->Autom_AdvGlowButtonClick();
  // This pixel is (200, 240, 240). It can become pure white only if red gets its own upper limit
  // of 200.
  const TRGB top = Preview(w, 228, 0);
  EXPECT_EQ(top, CreateRGB(255, 255, 255));
  EXPECT_TRUE(w->Farbstich_korr->isEnabled());
}

TEST_F(LevelsWindow, PipettesTakeTheirPointFromTheDocument) {
  TMDIChild* c = Ramp(3);
  TTW_Form* w = Open();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->BPipette_BitBtn, Qt::LeftButton);
  EXPECT_TRUE(w->bpip);
  EXPECT_TRUE(form->tw);
  EXPECT_FALSE(w->GPipette_BitBtn->isEnabled());
  // A press in the grey row's middle: the block of x 39..41 over rows 0..1.
  TImageEnVect* v = c->ImageEnVect;
  // Fixed zoom and scroll position keep the press inside the view; the half pixels below aim at
  // pixel centres, away from the borders where rounding could pick a neighbour.
  v->SetZoom(100);
  v->SetViewXY(0, 0);
  form->ImageEnVect1MouseDown(Qt::LeftButton, {}, int(v->XBmp2Scr(40.5)), int(v->YBmp2Scr(0.5)));
  // Rows 0 and 1 of x 39..41 (the picture ends above): six pixels, R + G + B summed.
  EXPECT_EQ(w->schatten, (3 * (39 + 40 + 41) + (39 + 216 + 19) + (40 + 215 + 20) + (41 + 214 + 20)) / 18);
  EXPECT_EQ(w->TWSpreizung_Trackbar->PositionLeft(), w->schatten);
  // Choosing the other pipette must end the first one, or one press could set both points.
  QTest::mouseClick(w->WPipette_BitBtn, Qt::LeftButton);
  EXPECT_FALSE(w->bpip);
  EXPECT_TRUE(w->wpip);
  form->ImageEnVect1MouseDown(Qt::LeftButton, {}, int(v->XBmp2Scr(200.5)), int(v->YBmp2Scr(2.5)));
  // Row 2 is white and the last row, so again two rows count: 2295 + 1064 = 3359, and 3359 / 18 is
  // cut down to 186.
  EXPECT_EQ(w->lichter, (3 * 765 + (199 + 56 + 99) + (200 + 55 + 100) + (201 + 54 + 100)) / 18);
  QTest::mouseClick(w->OK_AdvGlowButton, Qt::LeftButton);
  EXPECT_FALSE(form->tw);
  EXPECT_FALSE(tools::PickHooks().LevelsPick);
}

TEST_F(LevelsWindow, ASelectionKeepsTheRestOfTheLayer) {
  TMDIChild* c = Ramp(3);
  c->ImageEnVect->Select(100, 0, 150, 1);
  TTW_Form* w = Open();
  ASSERT_NE(w, nullptr);
  // The output range is narrowed here, so grey 120 becomes 120 / 255 x 128 = 60.2 and so 60.
  w->TWUmfang_Trackbar->SetPositions(0, 128);
  emit w->TWUmfang_Trackbar->Released();
  QTest::mouseClick(w->OK_AdvGlowButton, Qt::LeftButton);
  TIEBitmap shown;
  c->Layers().Render(shown);
  EXPECT_EQ(shown.Pixel(120, 0), CreateRGB(Level(120, 0, 255, 0, 128, 1.0), Level(120, 0, 255, 0, 128, 1.0),
                                           Level(120, 0, 255, 0, 128, 1.0)));
  // One pixel on each side of the selection and one below it must keep their values.
  EXPECT_EQ(shown.Pixel(99, 0), CreateRGB(99, 99, 99));
  EXPECT_EQ(shown.Pixel(160, 0), CreateRGB(160, 160, 160));
  EXPECT_EQ(shown.Pixel(120, 2), CreateRGB(255, 255, 255));
}

TEST_F(LevelsWindow, AGreyLayerIsRefusedWithItsMessage) {
  TMDIChild* c = NewDoc(8, 8);
  c->Layers()[0].Bitmap().ConvertTo(ie8g);
  // The answer is queued before opening, because the message comes up while the menu action is
  // still running.
  Dialogs().Answer(vcl::mrOk);
  Open();
  EXPECT_TRUE(Dialogs().Texts().contains(mytools::LoadResText(170)));
  EXPECT_TRUE(!TW_Form || !TW_Form->isVisible());
  EXPECT_EQ(c->LayerCount(), 1);
}

TEST_F(LevelsWindow, TheHistogramStyleIsKeptInItsSection) {
  Ramp(3);
  TTW_Form* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Style_AdvOfficeCheckBox->Checked());
  EXPECT_EQ(w->HistogramBox->HistogramStyle(), hsFilledLines);
  // Unticking the box switches the histogram to bars, and closing the window stores that as 0.
  w->Style_AdvOfficeCheckBox->click();
  EXPECT_EQ(w->HistogramBox1->HistogramStyle(), hsBars);
  w->close();
  EXPECT_TRUE(ReadIni().contains("[TW]"));
  EXPECT_TRUE(ReadIni().contains("CurveStyle=0"));
  EXPECT_TRUE(form->findChild<QObject*>("TW_AdvGlowButton"));
}

}  // namespace
