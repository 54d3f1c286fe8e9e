// The Lab correction dialog's smoothing, sharpening, curve and channel
// calculation tabs: the free steps on Lab bytes, and the tabs built into a
// tab control and driven through their controls with a recording host.
#include <QDir>
#include <QFile>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <cmath>
#include <random>

#include "HeldTimers.h"
#include "MervaloTest.h"
#include "adjust/IntensityCurveControl.h"
#include "adjust/LabKorrTabs.h"
#include "forms/FormSettings.h"
#include "imagepack/IEBlur.h"
#include "layers/BlendModeMenu.h"
#include "mytools/MyTools.h"
#include "vcl/IniFiles.h"
#include "vcl/Timers.h"

using namespace labtabs;

namespace {

// Lab bytes: b in byte 0, a in byte 1, L in byte 2.
TIEBitmap RandomLab(int w, int h, unsigned seed) {
  TIEBitmap b(w, h, ie24RGB);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w * 3; ++i) b.ScanLine(y)[i] = uint8_t(rng());
  return b;
}

uint8_t Byte(const TIEBitmap& b, int x, int y, int i) { return b.ScanLine(y)[x * 3 + i]; }

// Whether byte i of every pixel is equal in a and b.
bool SameByte(const TIEBitmap& a, const TIEBitmap& b, int i) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (Byte(a, x, y, i) != Byte(b, x, y, i)) return false;
  return true;
}

void SharedLabTables() {
  static const bool ok = mytools::ComputeLabTables();
  ASSERT_TRUE(ok);
}

}  // namespace

TEST(LabKorrRadius, PositionsOneToThreeJumpAndTheLabelFollowsTheScale) {
  struct Case {
    int position, previous;
    bool median;
    int expected;
  } cases[] = {
      {1, 0, false, 4}, {3, 0, false, 4}, {3, 4, false, 0}, {2, 4, false, 0}, {3, 2, false, 4},
      {4, 3, false, 4}, {0, 4, false, 0}, {50, 4, false, 50}, {1, 0, true, 1}, {3, 4, true, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkipRadius(c.position, c.previous, c.median), c.expected) << c.position << " after " << c.previous;
  EXPECT_DOUBLE_EQ(RadiusPixels(4), 0.16);
  EXPECT_DOUBLE_EQ(RadiusPixels(100), 100.0);
  EXPECT_DOUBLE_EQ(RadiusPixels(250), 625.0);
  EXPECT_EQ(RadiusValue(4, false), "0.2");
  EXPECT_EQ(RadiusValue(0, false), "0.0");
  EXPECT_EQ(RadiusValue(250, false), "625.0");
  EXPECT_EQ(RadiusValue(2, true), "3");
  EXPECT_EQ(RadiusValue(0, true), "0");
  EXPECT_EQ(ValueLabel("Stärke: %d %%", "100"), "Stärke: 100 %");
}

TEST(LabKorrSteps, SmoothingTouchesOnlyTheChannelsOfItsMode) {
  const TIEBitmap lab = RandomLab(40, 30, 3);
  struct Case {
    TNoiseMode mode;
    bool a, b;
    bool changesL, changesA, changesB;
  } cases[] = {
      {nmLightness, true, true, true, false, false},  // L only, whatever the boxes say
      {nmLightness, false, false, true, false, false},
      {nmColour, false, false, false, false, false},  // no channel: nothing
      {nmColour, true, false, false, true, false},
      {nmColour, true, true, false, true, true},
      {nmBoth, false, true, true, false, true},
  };
  for (TNoiseFilter f : {nfBlur, nfSmooth, nfMedian})
    for (const Case& c : cases) {
      TIEBitmap pic = lab;
      TSmoothing s;
      s.Radius = 12;
      // Every pixel smoothed, none replaced outright; the median replaces every byte off it.
      s.Threshold = f == nfMedian ? 0 : 255;
      s.Strength = 200;
      s.Mode = c.mode;
      s.Filter = f;
      s.A = c.a;
      s.B = c.b;
      Smooth(pic, s);
      EXPECT_EQ(!SameByte(pic, lab, 2), c.changesL) << "filter " << f << " mode " << c.mode;
      EXPECT_EQ(!SameByte(pic, lab, 1), c.changesA) << "filter " << f << " mode " << c.mode;
      EXPECT_EQ(!SameByte(pic, lab, 0), c.changesB) << "filter " << f << " mode " << c.mode;
    }
  TIEBitmap pic = lab;
  TSmoothing off;
  off.Radius = 0;
  off.Mode = nmBoth;
  Smooth(pic, off);
  EXPECT_TRUE(SameByte(pic, lab, 0) && SameByte(pic, lab, 1) && SameByte(pic, lab, 2));
}

TEST(LabKorrSteps, TheBlurTakesTheSquaredRadiusUpToItsLargestReach) {
  // A step in L: 0 on the left half, 200 on the right; a and b constant.
  TIEBitmap step(300, 4, ie24RGB);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 300; ++x) {
      uint8_t* p = step.ScanLine(y) + x * 3;
      p[0] = 90, p[1] = 160, p[2] = x < 150 ? 0 : 200;
    }
  // Position 20 is a 4 px blur: exactly the picture library's blur of 4 in L.
  TIEBitmap pic = step, expected = step;
  IEBlur(expected, 4.0);
  TSmoothing s;
  s.Radius = 20;
  s.Mode = nmLightness;
  Smooth(pic, s);
  EXPECT_TRUE(SameByte(pic, expected, 2));
  EXPECT_TRUE(SameByte(pic, step, 1) && SameByte(pic, step, 0));
  // Position 100 (100 px) spreads the edge over most of the row.
  pic = step;
  s.Radius = 100;
  Smooth(pic, s);
  EXPECT_GT(Byte(pic, 60, 1, 2), 0);
  EXPECT_LT(Byte(pic, 240, 1, 2), 200);
  EXPECT_LT(Byte(pic, 140, 1, 2), Byte(pic, 160, 1, 2));
}

TEST(LabKorrSteps, SharpeningChangesTheLightnessOnly) {
  TIEBitmap lab = RandomLab(60, 40, 9), before = lab;
  Sharpen(lab, TSharpening{30, 0, 150});
  EXPECT_FALSE(SameByte(lab, before, 2));
  EXPECT_TRUE(SameByte(lab, before, 1));
  EXPECT_TRUE(SameByte(lab, before, 0));
  lab = before;
  Sharpen(lab, TSharpening{0, 0, 150});
  EXPECT_TRUE(SameByte(lab, before, 2));
  // The largest radius (625 px) on a picture far smaller than its reach.
  Sharpen(lab, TSharpening{250, 10, 250});
  EXPECT_TRUE(SameByte(lab, before, 1) && SameByte(lab, before, 0));
}

TEST(LabKorrSteps, ChannelCalculationBlendsTheSourceIntoTheTargets) {
  const TIEBitmap base = RandomLab(16, 8, 5);
  auto run = [&](const TChannelCalc& c) {
    TIEBitmap work = base;
    EXPECT_TRUE(WriteTargets(ChannelCalcMerged(base, c, nullptr), work, c.Target));
    return work;
  };
  // Normal at 100 %: target a := L, L and b untouched.
  TChannelCalc c;
  c.Source = lcL;
  c.Target = lcA;
  TIEBitmap r = run(c);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(Byte(r, x, y, 1), Byte(base, x, y, 2));
      ASSERT_EQ(Byte(r, x, y, 2), Byte(base, x, y, 2));
      ASSERT_EQ(Byte(r, x, y, 0), Byte(base, x, y, 0));
    }
  // Inverted source, target a+b: both colour bytes 255 - L.
  c.InvertSource = true;
  c.Target = lcAB;
  r = run(c);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(Byte(r, x, 3, 1), 255 - Byte(base, x, 3, 2));
    EXPECT_EQ(Byte(r, x, 3, 0), 255 - Byte(base, x, 3, 2));
    EXPECT_EQ(Byte(r, x, 3, 2), Byte(base, x, 3, 2));
  }
  // Mul of b over the base into all three bytes: each byte t * b / 255, rounded.
  c = TChannelCalc{};
  c.Source = lcB;
  c.Target = lcLab;
  c.Operation = ielMul;
  r = run(c);
  for (int x = 0; x < 16; ++x)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Byte(r, x, 2, i), std::lround(Byte(base, x, 2, i) * Byte(base, x, 2, 0) / 255.0));
  // Inverted target with Normal at 0 %: the base's negative in L.
  c = TChannelCalc{};
  c.InvertTarget = true;
  c.Opacity = 0;
  r = run(c);
  EXPECT_EQ(Byte(r, 5, 5, 2), 255 - Byte(base, 5, 5, 2));
  EXPECT_EQ(Byte(r, 5, 5, 1), Byte(base, 5, 5, 1));
}

TEST(LabKorrSteps, TheMaskLetsTheSourceThroughWhereItsChannelIsBright) {
  // L: 0 on the left half, 255 on the right; a and b stripes of their own.
  TIEBitmap base(10, 2, ie24RGB);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x) {
      uint8_t* p = base.ScanLine(y) + x * 3;
      p[0] = uint8_t(20 + x), p[1] = uint8_t(200 - x), p[2] = x < 5 ? 0 : 255;
    }
  TChannelCalc c;
  c.Source = lcB;
  c.Target = lcA;
  c.Mask = true;
  c.MaskChannel = lcL;
  TIEBitmap mask, work = base;
  ASSERT_TRUE(WriteTargets(ChannelCalcMerged(base, c, &mask), work, c.Target));
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(Byte(work, x, 1, 1), x < 5 ? 200 - x : 20 + x) << x;
    EXPECT_EQ(Byte(mask, x, 1, 0), Byte(base, x, 1, 2));
  }
  c.InvertMask = true;
  work = base;
  WriteTargets(ChannelCalcMerged(base, c, &mask), work, c.Target);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(Byte(work, x, 0, 1), x < 5 ? 20 + x : 200 - x) << x;
  TIEBitmap other(3, 3, ie24RGB);
  EXPECT_FALSE(WriteTargets(other, work, lcL));
}

// ---- the tabs in a tab control ----------------------------------------------

class LabKorrTabsWindow : public mvtest::WithHeldTimers<mvtest::MervaloTest> {
protected:
  void SetUp() override {
    WithHeldTimers::SetUp();
    form_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(form_.get());
    tabs_ = new vcl::TPageControl(form_.get());
    tabs_->AddPage(QStringLiteral("Farbkorr."));
    layout->addWidget(tabs_);
    TLabTabsHost host;
    host.Work = [this]() -> TIEBitmap& { return work_; };
    host.LabCopy = [this]() -> TIEBitmap& { return labCopy_; };
    host.WorkLab = [this] {
      ++workLabCalls_;
      return workLab_;
    };
    host.Arm = [this](int n) { arms_.push_back(n); };
    host.EnableTimer = [this] { ++enables_; };
    host.MouseReleased = [this] { ++releases_; };
    host.RecomputeTick = [this] { ++ticks_; };
    host.Progress = [this](int p) { progress_.push_back(p); };
    host.ShowPreview = [this](const TIEBitmap& rgb) {
      shown_ = rgb;
      ++shows_;
    };
    host.AlphaOn = [this] { ++alpha_; };
    host.BringToFront = [] {};
    t_ = new TLabKorrTabs(form_.get(), tabs_, std::move(host));
  }
  void TearDown() override {
    form_.reset();
    WithHeldTimers::TearDown();
  }
  std::unique_ptr<QWidget> form_;
  vcl::TPageControl* tabs_ = nullptr;
  TLabKorrTabs* t_ = nullptr;
  TIEBitmap work_, labCopy_, workLab_, shown_;
  std::vector<int> arms_, progress_;
  int enables_ = 0, releases_ = 0, ticks_ = 0, shows_ = 0, alpha_ = 0, workLabCalls_ = 0;
};

TEST_F(LabKorrTabsWindow, FourPagesFollowTheFirstWithTheirDefaults) {
  ASSERT_EQ(tabs_->PageCount(), 5);
  EXPECT_EQ(tabs_->tabText(1), "Glätten");
  EXPECT_EQ(tabs_->tabText(2), "Schärfen");
  EXPECT_EQ(tabs_->tabText(3), "LabKurve");
  EXPECT_EQ(tabs_->tabText(4), "Kanalber.");
  EXPECT_EQ(t_->Rauschreduction_AdvOfficeRadioGroup->ItemIndex(), 1);
  EXPECT_EQ(t_->Filter_RadioGroup->ItemIndex(), 0);
  EXPECT_FALSE(t_->SoftSchwelle_AdvTrackBar->isEnabled());
  EXPECT_EQ(t_->SharpRadius_AdvTrackBar->maximum(), 250);
  EXPECT_EQ(t_->IntensityCurve->Channel(), 1);
  EXPECT_EQ(t_->QuellKanal_AdvComboBox->currentText(), "L");
  EXPECT_EQ(t_->ZielKanal_AdvComboBox->count(), 5);
  EXPECT_EQ(t_->Operation_AdvGlowButton->Caption(), "Normal");
  EXPECT_FALSE(t_->ChannelCalcActive());
  // The operation menu is the shared blend menu with its 43 operations.
  int items = 0;
  for (int op = 0; op < 45; ++op) items += blendmenu::FindItem(t_->Operation_AdvPopupMenu, op) != nullptr;
  EXPECT_EQ(items, blendmenu::ItemCount);
}

TEST_F(LabKorrTabsWindow, TheRadiusJumpsOverOneToThreeAndArmsTheCountdown) {
  vcl::TAdvTrackBar* r = t_->SoftRadius_AdvTrackBar;
  r->SetPosition(1);
  EXPECT_EQ(r->Position(), 4);
  EXPECT_EQ(t_->SoftRadius_Label->text(), "Radius: 0.2 Px");
  r->SetPosition(3);
  EXPECT_EQ(r->Position(), 0);
  EXPECT_EQ(t_->SoftRadius_Label->text(), "Radius: 0.0 Px");
  ASSERT_FALSE(arms_.empty());
  EXPECT_EQ(arms_.back(), 5);
  // The sharpening bar shares the last position seen.
  t_->SharpRadius_AdvTrackBar->SetPosition(2);
  EXPECT_EQ(t_->SharpRadius_AdvTrackBar->Position(), 4);
  emit t_->SharpStaerke_AdvTrackBar->Released();
  EXPECT_EQ(arms_.back(), 1);
  EXPECT_EQ(releases_, 1);
}

TEST_F(LabKorrTabsWindow, TheMedianFilterNarrowsTheRadius) {
  t_->SoftRadius_AdvTrackBar->SetPosition(50);
  t_->Filter_RadioGroup->Button(2)->click();
  EXPECT_EQ(t_->SoftRadius_AdvTrackBar->maximum(), 18);
  EXPECT_EQ(t_->SoftRadius_AdvTrackBar->Position(), 2);
  EXPECT_EQ(t_->SoftRadius_Label->text(), "Radius: 3 Px");
  EXPECT_TRUE(t_->SoftSchwelle_AdvTrackBar->isEnabled());
  EXPECT_EQ(enables_, 1);
  // No jump for the median: position 1 stays a 2 px window.
  t_->SoftRadius_AdvTrackBar->SetPosition(1);
  EXPECT_EQ(t_->SoftRadius_AdvTrackBar->Position(), 1);
  t_->Filter_RadioGroup->Button(1)->click();
  EXPECT_EQ(t_->SoftRadius_AdvTrackBar->maximum(), 100);
  EXPECT_EQ(t_->SoftRadius_AdvTrackBar->Position(), 1);
  t_->Rauschreduction_AdvOfficeRadioGroup->Button(0)->click();
  EXPECT_EQ(ticks_, 1);
}

TEST_F(LabKorrTabsWindow, SmoothAndSharpenStepsWorkOnTheWorkPicture) {
  work_ = RandomLab(30, 20, 2);
  const TIEBitmap before = work_;
  t_->SmoothStep();
  t_->SharpenStep();
  EXPECT_TRUE(SameByte(work_, before, 0) && SameByte(work_, before, 1) && SameByte(work_, before, 2));
  t_->SoftRadius_AdvTrackBar->SetPosition(10);
  t_->SmoothStep();  // "Helligkeitsrauschen": L only
  EXPECT_FALSE(SameByte(work_, before, 2));
  EXPECT_TRUE(SameByte(work_, before, 1) && SameByte(work_, before, 0));
}

TEST_F(LabKorrTabsWindow, AnEditedCurveMapsItsChannelByteInTheCurveStep) {
  SharedLabTables();
  work_ = RandomLab(20, 10, 4);
  const TIEBitmap before = work_;
  t_->CurveStep();
  EXPECT_FALSE(t_->CurveEdited());
  EXPECT_TRUE(SameByte(work_, before, 0) && SameByte(work_, before, 1) && SameByte(work_, before, 2));
  // The user bends channel "a" into its negative (screen orientation: y = 255 - out).
  t_->Channel_AdvOfficeRadioGroup->Button(2)->click();
  TIEBitmap rgb;
  ASSERT_TRUE(mytools::SplitLab(before, rgb, QChar(u'x'), true));  // the recompute's Lab work picture
  TIntensityCurveModel& m = t_->IntensityCurve->Model();
  m.SetNodes(2, {{0, 0}, {0, 0}, {FixedOf(255), FixedOf(255)}, {FixedOf(255), FixedOf(255)}});
  m.SetEdited(2, true);
  t_->IntensityCurve->ApplyAgain(true);  // as after a drag: the change event
  EXPECT_TRUE(t_->CurveEdited());
  EXPECT_EQ(shows_, 1);
  // The next recompute's curve step maps byte 1 of the fresh work picture.
  work_ = before;
  t_->CurveStep();
  for (int x = 0; x < 20; ++x) {
    EXPECT_NEAR(Byte(work_, x, 5, 1), 255 - Byte(before, x, 5, 1), 1) << x;
    EXPECT_EQ(Byte(work_, x, 5, 0), Byte(before, x, 5, 0));
    EXPECT_EQ(Byte(work_, x, 5, 2), Byte(before, x, 5, 2));
  }
  EXPECT_EQ(shows_, 1);  // the pipeline draws its own result
  // The reset takes the curve out of the pipeline.
  t_->CurveReset(false);
  EXPECT_FALSE(t_->CurveEdited());
  EXPECT_EQ(t_->IntensityCurve->Channel(), 2);
  work_ = before;
  t_->CurveStep();
  EXPECT_TRUE(SameByte(work_, before, 1));
}

TEST_F(LabKorrTabsWindow, ChoosingLabResetsEveryCurveChannel) {
  TIntensityCurveModel& m = t_->IntensityCurve->Model();
  const std::vector<TFixedPoint> identity{
      {0, FixedOf(255)}, {0, FixedOf(255)}, {FixedOf(255), 0}, {FixedOf(255), 0}};
  m.SetNodes(3, {{0, 0}, {0, 0}, {FixedOf(255), FixedOf(255)}, {FixedOf(255), FixedOf(255)}});
  m.SetNodes(1, {{0, 0}, {0, 0}, {FixedOf(255), FixedOf(255)}, {FixedOf(255), FixedOf(255)}});
  t_->Channel_AdvOfficeRadioGroup->Button(0)->click();
  EXPECT_EQ(m.Nodes(3), identity);
  EXPECT_EQ(m.Nodes(1), identity);
  EXPECT_EQ(t_->IntensityCurve->CurveColor, vcl::clWhite);
}

TEST_F(LabKorrTabsWindow, TheCurveTabReceivesTheLabFormUntilACurveStepRan) {
  workLab_ = RandomLab(8, 8, 1);
  tabs_->setCurrentWidget(t_->Curve_TabSheet);
  EXPECT_EQ(workLabCalls_, 1);
  tabs_->setCurrentIndex(0);
  work_ = RandomLab(8, 8, 2);
  t_->CurveStep();
  tabs_->setCurrentWidget(t_->Curve_TabSheet);
  EXPECT_EQ(workLabCalls_, 1);  // the curve step's Lab picture stays its source
  // After the dialog's Reset the next switch takes the Lab form again.
  t_->Reset();
  tabs_->setCurrentIndex(0);
  tabs_->setCurrentWidget(t_->Curve_TabSheet);
  EXPECT_EQ(workLabCalls_, 2);
}

TEST_F(LabKorrTabsWindow, CurvesAreSavedIntoLabCurvesAndLoadedBack) {
  TIntensityCurveModel& m = t_->IntensityCurve->Model();
  t_->Channel_AdvOfficeRadioGroup->Button(3)->click();
  const std::vector<TFixedPoint> bent{{0, FixedOf(255)}, {0, FixedOf(255)}, {FixedOf(128), FixedOf(60)},
                                      {FixedOf(255), 0}, {FixedOf(255), 0}};
  m.SetNodes(3, bent);
  m.SetEdited(3, true);
  const QString path = ProgramDir() + QStringLiteral("LabCurves/bent.crv");
  Dialogs().Answer(vcl::mrOk, path);
  t_->Save_AdvGlowButtonClick();
  ASSERT_TRUE(QFile::exists(path));
  t_->CurveReset(false);
  t_->Channel_AdvOfficeRadioGroup->Button(1)->click();
  Dialogs().Answer(vcl::mrCancel);
  t_->Load_AdvGlowButtonClick();  // cancelled: nothing changes
  EXPECT_EQ(t_->Channel_AdvOfficeRadioGroup->ItemIndex(), 1);
  Dialogs().Answer(vcl::mrOk, path);
  t_->Load_AdvGlowButtonClick();
  EXPECT_EQ(t_->Channel_AdvOfficeRadioGroup->ItemIndex(), 3);
  EXPECT_EQ(m.Nodes(3), bent);
  EXPECT_EQ(t_->IntensityCurve->CurveColor, vcl::clBlue);
}

TEST_F(LabKorrTabsWindow, NormalShowsTheCalculationButOnlyAnotherOperationJoinsTheRecompute) {
  SharedLabTables();
  const TIEBitmap lab = RandomLab(12, 6, 8);
  TIEBitmap rgb;
  ASSERT_TRUE(mytools::SplitLab(lab, rgb, QChar(u'x'), true));
  labCopy_ = lab;
  work_ = RandomLab(12, 6, 9);  // whatever the work picture holds before
  t_->ZielKanal_AdvComboBox->SetItemIndex(2);  // target a, source L
  emit t_->ZielKanal_AdvComboBox->activated(2);
  ASSERT_EQ(shows_, 1);
  // Shown: the Lab copy with a = L, as RGB; the work picture is the Lab copy again.
  TIEBitmap expectedLab = lab;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) expectedLab.ScanLine(y)[x * 3 + 1] = Byte(lab, x, y, 2);
  const uint8_t* toRGB = mytools::LabToRGBTable();
  for (int x = 0; x < 12; ++x) {
    const uint8_t* p = expectedLab.ScanLine(3) + x * 3;
    const uint8_t* e = toRGB + ((size_t(p[2]) << 16) | (size_t(p[1]) << 8) | p[0]) * 3;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Byte(shown_, x, 3, i), e[i]);
  }
  EXPECT_TRUE(SameByte(work_, lab, 0) && SameByte(work_, lab, 1) && SameByte(work_, lab, 2));
  EXPECT_FALSE(t_->ChannelCalcActive());
  // "Mul" from the menu: it joins the recompute and runs once on its own.
  vcl::TMenuItem* mul = blendmenu::FindItem(t_->Operation_AdvPopupMenu, ielMul);
  ASSERT_NE(mul, nullptr);
  mul->trigger();
  EXPECT_TRUE(t_->ChannelCalcActive());
  EXPECT_EQ(shows_, 2);
  EXPECT_EQ(t_->Operation_AdvGlowButton->Caption(), blendmenu::ButtonCaption(mul));
  EXPECT_TRUE(mul->isChecked());
  // Step 12: the Lab copy becomes the corrected work picture, a := a * L / 255, rounded.
  const TIEBitmap corrected = RandomLab(12, 6, 10);
  work_ = corrected;
  t_->ChannelCalcStep();
  EXPECT_TRUE(SameByte(labCopy_, corrected, 1));
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(Byte(work_, x, 2, 1), std::lround(Byte(corrected, x, 2, 1) * Byte(corrected, x, 2, 2) / 255.0));
    EXPECT_EQ(Byte(work_, x, 2, 2), Byte(corrected, x, 2, 2));
  }
  // The channel reset: Normal, L to L, out of the recompute, no run.
  t_->KanalReset(false);
  EXPECT_FALSE(t_->ChannelCalcActive());
  EXPECT_EQ(t_->ZielKanal_AdvComboBox->ItemIndex(), 1);
  EXPECT_EQ(t_->Operation_AdvGlowButton->Caption(), "Normal");
  EXPECT_EQ(shows_, 2);
}

TEST_F(LabKorrTabsWindow, OpacityAndMaskChangesRunThroughTimer2) {
  SharedLabTables();
  labCopy_ = RandomLab(6, 4, 3);
  TIEBitmap rgb;
  ASSERT_TRUE(mytools::SplitLab(labCopy_, rgb, QChar(u'x'), true));
  t_->LayerDeckung_AdvTrackBar->SetPosition(40);
  EXPECT_EQ(t_->Deckung_AdvLUEdit->text(), "40");
  EXPECT_TRUE(t_->Timer2->Enabled());
  t_->Timer2->Fire();
  t_->Timer2->Fire();
  EXPECT_EQ(shows_, 0);  // counts down from 3
  t_->Timer2->Fire();
  EXPECT_EQ(shows_, 1);
  EXPECT_FALSE(t_->Timer2->Enabled());
  t_->Mask_AdvOfficeCheckBox->click();
  EXPECT_EQ(alpha_, 1);
  EXPECT_FALSE(t_->Mask_GroupBox->isHidden());
  EXPECT_TRUE(t_->Timer2->Enabled());
  t_->Timer2->Fire();
  EXPECT_EQ(shows_, 2);
  EXPECT_EQ(t_->MaskPicture().Width(), 6);
  // The drop-down opens the slider without moving the pointer and holds the mouse.
  form_->show();
  const QPoint pointer = QCursor::pos();
  t_->deckung_AdvGlowButtonDropDown();
  EXPECT_TRUE(t_->LayerDeckung_AdvTrackBar->isVisible());
  EXPECT_EQ(QCursor::pos(), pointer);
  t_->Timer3->Fire();
  EXPECT_FALSE(t_->LayerDeckung_AdvTrackBar->isVisible());
  t_->FormClosing();
}

TEST_F(LabKorrTabsWindow, ResetAndTheSettingsOfTheFourTabs) {
  t_->SoftRadius_AdvTrackBar->SetPosition(40);
  t_->SharpSchwelle_AdvTrackBar->SetPosition(90);
  t_->QuelleUmkehren_AdvOfficeCheckBox->SetChecked(true);
  t_->Menuitem2Mod(ielMul);
  t_->Reset();
  EXPECT_EQ(t_->SoftRadius_AdvTrackBar->Position(), 0);
  EXPECT_EQ(t_->SoftSchwelle_AdvTrackBar->Position(), 25);
  EXPECT_EQ(t_->SharpSchwelle_AdvTrackBar->Position(), 25);
  EXPECT_EQ(t_->SharpStaerke_AdvTrackBar->Position(), 100);
  EXPECT_FALSE(t_->QuelleUmkehren_AdvOfficeCheckBox->Checked());
  EXPECT_FALSE(t_->ChannelCalcActive());
  EXPECT_EQ(shows_, 0);  // neither the curve's change event nor a channel run

  forms::TSettings settings(QStringLiteral("LabKorrektur"));
  t_->AddSettings(settings);
  const QString file = TempPath(QStringLiteral("lab.ini"));
  t_->Filter_RadioGroup->Button(2)->click();
  t_->Rauschreduction_AdvOfficeRadioGroup->SetItemIndex(2);
  t_->B_Kanal_CheckBox->SetChecked(false);
  {
    vcl::TIniFile ini(file);
    settings.Write(ini);
  }
  {
    vcl::TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("LabKorrektur", "Rauschfilter", -1), 2);
    EXPECT_EQ(ini.ReadInteger("LabKorrektur", "Rauschreduktion", -1), 2);
    EXPECT_FALSE(ini.ReadBool("LabKorrektur", "b_Kanal", true));
  }
  // A fresh set of tabs reads them back, the median's radius range with them.
  auto* again = new TLabKorrTabs(form_.get(), tabs_, TLabTabsHost{});
  vcl::TIniFile ini(file);
  forms::TSettings fresh(QStringLiteral("LabKorrektur"));
  again->AddSettings(fresh);
  fresh.Read(ini);
  EXPECT_EQ(again->Filter_RadioGroup->ItemIndex(), 2);
  EXPECT_EQ(again->SoftRadius_AdvTrackBar->maximum(), 18);
  EXPECT_EQ(again->Rauschreduction_AdvOfficeRadioGroup->ItemIndex(), 2);
  EXPECT_FALSE(again->B_Kanal_CheckBox->Checked());
  EXPECT_TRUE(again->a_Kanal_CheckBox->Checked());
}
