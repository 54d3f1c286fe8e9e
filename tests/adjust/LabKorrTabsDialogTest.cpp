// The channel calculation and the Lab curve inside the real "Lab-Korrektur"
// dialog on the main window: what the preview shows, and what OK writes.
#include <gtest/gtest.h>

#include "adjust/IntensityCurveControl.h"
#include "adjust/LabKontrast_Unit.h"
#include "adjust/LabKorrTabs.h"
#include "app/ColourDialogTest.h"
#include "layers/BlendModeMenu.h"

namespace {

// Opens the real dialog from its menu item, picks a channel calculation or bends a curve through
// the dialog's own controls, and compares two pixels with a value worked out independently: the
// one in the preview while the dialog is open, and the one in the document after RunItem has
// closed it. The expected colour comes from a 1x1 picture sent through the Lab tables and back.
// Each test first fires the work timer once, because the calculation needs the Lab copy made by
// that recompute. The dialog's state lives outside the form, so it is reset before each test and
// between two runs in one test.
class LabTabsDialog : public mvtest::ColourDialogTest<TLabKontrast_Form> {
protected:
  void SetUp() override {
    ColourDialogTest::SetUp();
    labkontrast::ResetState();
  }
  // Firing the timer by hand runs its handler at once, so no test waits for the interval.
  static void Tick(TLabKontrast_Form& d) { d.Work_Timer->Fire(); }
  // The colour with its a byte replaced by f(L, a), worked out here through
  // the Lab bytes of the colour and back.
  static TRGB WithA(TRGB c, const std::function<int(int L, int a)>& f) {
    TIEBitmap p(1, 1);
    p.SetPixel(0, 0, c);
    EXPECT_TRUE(mytools::SplitLab(p, p, QLatin1Char('m'), true));
    TRGB lab = p.Pixel(0, 0);
    // In a Lab picture r holds L, g holds a and b holds b. The cast wraps, so f has to return 0 to
    // 255.
    lab.g = uint8_t(f(lab.r, lab.g));
    p.SetPixel(0, 0, lab);
    EXPECT_TRUE(mytools::MergeLab(p, p, QStringLiteral("m")));
    return p.Pixel(0, 0);
  }
  // Target "a", source "L", as the user picks them.
  static void TargetA(TLabKontrast_Form& d) {
    d.Tabs->ZielKanal_AdvComboBox->SetItemIndex(2);
    // Qt emits activated for a user's choice, not for an index set by code, so the signal is sent
    // by hand.
    emit d.Tabs->ZielKanal_AdvComboBox->activated(2);
  }
};

TEST_F(LabTabsDialog, NormalIsOnlyShownWhileMulReachesTheLayerAtOK) {
  const TRGB colour = CreateRGB(180, 120, 140);
  const TRGB normal = WithA(colour, [](int L, int) { return L; });
  // Rounded, not truncated: L 120 and a 140 give 65.88, so 66.
  const TRGB mul = WithA(colour, [](int L, int a) { return int(std::lround(L * a / 255.0)); });
  // If an expected colour equalled the start colour, the checks below would pass without any
  // calculation having run.
  ASSERT_NE(normal, colour);
  ASSERT_NE(mul, colour);
  TMDIChild* c = NewDoc(12, 8, colour);
  RunItem("LabKontrast1", vcl::mrOk, [&](TLabKontrast_Form& d) {
    Tick(d);  // the first recompute makes the Lab copy
    TargetA(d);
    // No tick in between: the pick itself runs the calculation and shows the result.
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(5, 4), normal);
    EXPECT_FALSE(d.Tabs->ChannelCalcActive());
  });
  EXPECT_EQ(Shown(c, 5, 4), colour);  // Normal stays out of OK

  // The first OK left the layer at its start colour, so mul is still the right expectation for
  // this second run.
  labkontrast::ResetState();
  RunItem("LabKontrast1", vcl::mrOk, [&](TLabKontrast_Form& d) {
    Tick(d);
    TargetA(d);
    blendmenu::FindItem(d.Tabs->Operation_AdvPopupMenu, ielMul)->trigger();
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(5, 4), mul);
    EXPECT_TRUE(d.Tabs->ChannelCalcActive());
  });
  EXPECT_EQ(Shown(c, 0, 0), mul);
  EXPECT_EQ(Shown(c, 11, 7), mul);
}

TEST_F(LabTabsDialog, AnEditedLabCurveReachesThePreviewAndTheLayer) {
  const TRGB colour = CreateRGB(90, 140, 60);
  // The a curve inverted: a := 255 - a (within the spline's rounding).
  const TRGB inverted = WithA(colour, [](int, int a) { return 255 - a; });
  TMDIChild* c = NewDoc(10, 6, colour);
  RunItem("LabKontrast1", vcl::mrOk, [&](TLabKontrast_Form& d) {
    Tick(d);
    d.PageControl1->setCurrentWidget(d.Tabs->Curve_TabSheet);
    d.Tabs->Channel_AdvOfficeRadioGroup->Button(2)->click();
    TIntensityCurveModel& m = d.Tabs->IntensityCurve->Model();
    // Nodes are in screen orientation, y = 255 - out, so this rising diagonal is the negative:
    // input 100 has y 100 and gives 155. Setting nodes in code is no drag, hence the edited flag
    // set by hand below.
    m.SetNodes(2, {{0, 0}, {0, 0}, {FixedOf(255), FixedOf(255)}, {FixedOf(255), FixedOf(255)}});
    m.SetEdited(2, true);
    d.Tabs->IntensityCurve->ApplyAgain(true);  // as a drag ends
    EXPECT_TRUE(d.Tabs->CurveEdited());
    const TRGB p = d.Labkor_ImageEnView->IEBitmap().Pixel(4, 3);
    // A rounding step in the a byte can shift all three RGB bytes, hence the tolerance.
    EXPECT_NEAR(p.r, inverted.r, 3);
    EXPECT_NEAR(p.g, inverted.g, 3);
    EXPECT_NEAR(p.b, inverted.b, 3);
  });
  const TRGB after = Shown(c, 4, 3);
  EXPECT_NEAR(after.r, inverted.r, 3);
  EXPECT_NEAR(after.g, inverted.g, 3);
  EXPECT_NEAR(after.b, inverted.b, 3);
}

}  // namespace

TEST_F(LabTabsDialog, TheValueLabelsAndHintsFollowTheLanguage) {
  NewDoc(12, 8, CreateRGB(180, 120, 140));
  struct Case {
    bool english;
    const char *radius, *threshold, *strength, *radiusHint, *thresholdHint, *opacityHint;
  } cases[] = {
      {true, "Radius: 0.0 Px", "Threshold: 30", "Strength: 100 %", "Radius for smoothing, radius=0=no smoothing!",
       "Threshold", "Change the opacity!"},
      {false, "Radius: 0.0 Px", "Schwelle: 30", "Stärke: 100 %", "Radius zum Glätten, Radius=0=ohne keine Glättung!",
       "Schwellwert", "Deckungsstärke verändern !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english ? "English" : "German");
    if (c.english) form->Englisch1Click();
    else form->Deutsch1Click();
    RunItem("LabKontrast1", vcl::mrCancel, [&](TLabKontrast_Form& d) {
      TLabKorrTabs& t = *d.Tabs;
      EXPECT_EQ(t.SoftRadius_Label->text(), c.radius);
      EXPECT_EQ(t.SoftSchwelle_Label->text(), c.threshold);
      EXPECT_EQ(t.SoftStaerke_Label->text(), c.strength);
      EXPECT_EQ(t.SoftRadius_AdvTrackBar->Hint(), c.radiusHint);
      EXPECT_EQ(t.SharpSchwelle_AdvTrackBar->Hint(), c.thresholdHint);
      EXPECT_EQ(t.Deckung_AdvLUEdit->Hint(), c.opacityHint);
      // Moving a bar keeps the language's format.
      t.SharpStaerke_AdvTrackBar->SetPosition(40);
      EXPECT_EQ(t.SharpStaerke_Label->text(), QString::fromUtf8(c.strength).replace("100", "40"));
      t.SharpRadius_AdvTrackBar->SetPosition(20);
      // The scale is squared: 20 * 20 / 100 = 4.0.
      EXPECT_EQ(t.SharpRadius_Label->text(), "Radius: 4.0 Px");
    });
  }
}
