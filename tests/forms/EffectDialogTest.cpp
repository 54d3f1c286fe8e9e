// The shared shape of the tool dialogs: the preview variants, the countdown
// rules of every dialog, the two-stage timers, the slider rules, OK with a
// pending preview, the dialog's own undo step and the document's automatic undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "MervaloTest.h"
#include "forms/EffectDialog.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"
#include "vcl/IniFiles.h"

using effect::TVariant;

namespace {

int UnitCountdown = 0;  // as a dialog's unit keeps it

// Adds the strength to the red channel of the work layer (a live preview
// that must start from the restored picture, or it would add up), or turns
// the picture it is given into its negative (the other variants).
class TProbe : public EffectDialog {
public:
  explicit TProbe(const QString& rule = QString(), QWidget* owner = nullptr)
      : EffectDialog(owner, "Probe_Form", "Probe") {
    if (!rule.isEmpty()) UsePreviewRule(rule);
    Strength = AddSlider("Strength_AdvTrackBar", 0, 100, 20);
    Radius = AddSlider("Radius_AdvTrackBar", 1, 50, 5, 4);
    Init();
  }
  void Preview() override {
    if (TIELayer* l = WorkLayer()) {
      TIEBitmap& b = l->Bitmap();
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
          TRGB p = b.Pixel(x, y);
          p.r = uint8_t(std::min(255, p.r + Strength->Position()));
          b.SetPixel(x, y, p);
        }
    }
  }
  void ComputeOn(TIEBitmap& picture) override {
    ++computed;
    lastSize = picture.Rect().size();
    IENegative(picture);
  }
  vcl::TAdvTrackBar* Strength;
  vcl::TAdvTrackBar* Radius;
  int computed = 0;
  QSize lastSize;
};

class EffectDialogTest : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    mvtest::MervaloTest::SetUp();
    canvas = std::make_unique<TImageEnView>();
    canvas->resize(200, 150);
    proc.Attach(&canvas->LayerList(), &canvas->SelectionPlane());
    SetPicture(4, 3, TRGB{10, 10, 10});
    effect::Hooks().CurrentDocument = [this] {
      effect::TDocument d;
      if (open) {
        d.Canvas = canvas.get();
        d.Proc = &proc;
        d.Life = proc.Lifetime();
      }
      return d;
    };
    effect::Hooks().PreviewShown = [this] { ++shown; };
  }
  void TearDown() override {
    effect::Hooks() = effect::THooks();
    mvtest::MervaloTest::TearDown();
  }
  void SetPicture(int w, int h, TRGB fill) {
    TIEBitmap b(w, h);
    b.Fill(fill);
    canvas->LayerList().Reset(b);
    canvas->Update();
  }
  TRGB Px(int x, int y) const { return canvas->LayerList()[0].Bitmap().Pixel(x, y); }
  // Ticks of Timer1 until a recompute; 0 when none within limit.
  static int TicksToPreview(TProbe& d, int limit = 10) {
    const int before = d.PreviewCount();
    for (int t = 1; t <= limit; ++t) {
      d.Timer1->Fire();
      if (d.PreviewCount() != before) return t;
    }
    return 0;
  }
  std::unique_ptr<TImageEnView> canvas;
  TImageEnProc proc;
  bool open = true;
  int shown = 0;
};

}  // namespace

TEST_F(EffectDialogTest, SettingsReadWhenMadeAndWrittenWhenClosed) {
  {
    vcl::TIniFile ini(platform::SettingsFile());
    ini.WriteInteger("Probe", "Strength_AdvTrackBar", 40);
  }
  TProbe d;
  EXPECT_EQ(d.Strength->Position(), 40);
  EXPECT_EQ(d.Radius->Position(), 5);  // missing key: the default
  d.Strength->SetPosition(70);
  d.done(vcl::mrCancel);  // settings are kept on Cancel as well
  vcl::TIniFile ini(platform::SettingsFile());
  EXPECT_EQ(ini.ReadInteger("Probe", "Strength_AdvTrackBar", 0), 70);
  EXPECT_EQ(ini.ReadInteger("Probe", "Radius_AdvTrackBar", 0), 5);
}

// Place defaults given before or after the place rows reach the window when
// no place is stored; a stored place wins.
TEST_F(EffectDialogTest, PlaceDefaultsHoldInEitherOrderUntilAPlaceIsStored) {
  struct TPlaced : EffectDialog {
    explicit TPlaced(bool rowsFirst) : EffectDialog(nullptr, "Placed_Form", "Placed") {
      if (rowsFirst) AddPlaceRows();
      SetPlaceDefaults(80, 400);
      Init();
    }
    void Preview() override {}
  };
  for (bool rowsFirst : {false, true}) {
    TPlaced d(rowsFirst);
    EXPECT_EQ(d.pos(), QPoint(400, 80)) << "rows first: " << rowsFirst;
  }
  {
    vcl::TIniFile ini(platform::SettingsFile());
    ini.WriteInteger("Placed", "Form_Top", 120);
    ini.WriteInteger("Placed", "Form_Left", 30);
  }
  TPlaced stored(true);
  EXPECT_EQ(stored.pos(), QPoint(30, 120));
}

// Every single-stage row: a change arms the countdown, the recompute runs on
// the tick the row's rule names, stops the timer, and a stray tick after it
// does nothing.
TEST_F(EffectDialogTest, EachRowRecomputesOnTheTickItsRuleNames) {
  struct TCase {
    const char* rule;
    int interval;
    int tick;  // the tick that recomputes
  } cases[] = {
      {"", 100, 2},                 // decremented value 0 or below, armed with 2
      {"Sepia", 100, 3},            // decremented value below 0, armed with 2
      {"Levels", 100, 3},           // value before the decrement 1 or less, armed with 3
      {"BlackWhitePoint", 150, 3},  // the same rule, armed with 3
      {"Vignette", 50, 5},          // armed with 5
      {"HueRange", 50, 3},          // decremented value 0 or below, armed with 3
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.rule);
    TProbe d(c.rule);
    d.SetVariant(TVariant::LivePreview);
    EXPECT_EQ(d.Timer1->Interval(), c.interval);
    d.Strength->SetPosition(d.Strength->Position() + 1);
    EXPECT_TRUE(d.Timer1->Enabled());
    EXPECT_EQ(TicksToPreview(d), c.tick);
    EXPECT_FALSE(d.Timer1->Enabled());
    const int n = d.PreviewCount();
    d.Timer1->Fire();
    EXPECT_EQ(d.PreviewCount(), n);
  }
}

TEST_F(EffectDialogTest, ABurstOfChangesRecomputesOnceAfterTheLast) {
  TProbe d("Sepia");
  const int before = d.PreviewCount();
  for (int i = 0; i < 6; ++i) {
    d.Strength->SetPosition(30 + i);  // a change between two ticks re-arms
    d.Timer1->Fire();
  }
  EXPECT_EQ(d.PreviewCount(), before);
  d.Timer1->Fire();
  EXPECT_EQ(d.PreviewCount(), before);
  d.Timer1->Fire();  // the third tick after the last change
  EXPECT_EQ(d.PreviewCount(), before + 1);
  EXPECT_LT(d.Countdown(), 0);
  EXPECT_EQ(Px(0, 0).r, 10 + 35);
}

TEST_F(EffectDialogTest, TwoStageDialogsCountOnTimer2ThenRecomputeOnTimer1) {
  TProbe d("Contrast");
  d.SetVariant(TVariant::LivePreview);
  EXPECT_EQ(d.Timer2->Interval(), 100);
  EXPECT_EQ(d.Timer1->Interval(), 200);
  d.Strength->SetPosition(50);
  EXPECT_TRUE(d.Timer2->Enabled());
  EXPECT_FALSE(d.Timer1->Enabled());
  const int before = d.PreviewCount();
  for (int t = 1; t <= 4; ++t) d.Timer2->Fire();
  EXPECT_FALSE(d.Timer1->Enabled());
  d.Timer2->Fire();  // the fifth tick: the second stage begins
  EXPECT_TRUE(d.Timer1->Enabled());
  EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
            Qt::WaitCursor);
  EXPECT_EQ(d.PreviewCount(), before);
  d.Timer1->Fire();
  EXPECT_EQ(d.PreviewCount(), before + 1);
  EXPECT_FALSE(d.Timer1->Enabled());
  EXPECT_FALSE(d.Timer2->Enabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EffectDialogTest, SliderReleaseFollowsTheRow) {
  {
    SCOPED_TRACE("Sepia: at once, unless Timer1 is running");
    TProbe d("Sepia");
    d.Strength->SetPosition(40);
    const int before = d.PreviewCount();
    emit d.Strength->Released();
    EXPECT_EQ(d.PreviewCount(), before);
    while (d.Timer1->Enabled()) d.Timer1->Fire();
    emit d.Strength->Released();
    EXPECT_EQ(d.PreviewCount(), before + 2);
  }
  {
    SCOPED_TRACE("shadows and highlights: Timer1 recomputes at its next tick");
    TProbe d("ShadowsHighlights");
    const int before = d.PreviewCount();
    emit d.Strength->Released();
    EXPECT_TRUE(d.Timer1->Enabled());
    EXPECT_EQ(d.PreviewCount(), before);
    d.Timer1->Fire();
    EXPECT_EQ(d.PreviewCount(), before + 1);
  }
  {
    SCOPED_TRACE("contrast: Timer2 goes on counting what is left");
    TProbe d("Contrast");
    d.Strength->SetPosition(60);
    d.Timer2->Fire();
    d.Timer2->Fire();
    d.Timer2->SetEnabled(false);  // as if stopped meanwhile
    emit d.Strength->Released();
    EXPECT_TRUE(d.Timer2->Enabled());
    EXPECT_EQ(d.Countdown(), 3);
  }
}

TEST_F(EffectDialogTest, CountdownOutlivesTheDialogButNeverDelaysTheFirstPreview) {
  UnitCountdown = 0;
  {
    TProbe d("Sepia");
    d.UseCountdown(UnitCountdown);
    d.Strength->SetPosition(33);
  }
  EXPECT_EQ(UnitCountdown, 2);  // left pending by the run that closed
  TProbe d("Sepia");
  d.UseCountdown(UnitCountdown);
  d.show();
  EXPECT_EQ(d.PreviewCount(), 1);  // at once
  EXPECT_LT(UnitCountdown, 0);
  d.done(vcl::mrCancel);
}

TEST_F(EffectDialogTest, RightClickResetsInTheFormTheSliderAsks) {
  TProbe d;
  d.show();
  auto press = [](QWidget* w, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  // Button form: only a press of the right button resets.
  d.Strength->SetPosition(80);
  press(d.Strength, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
  EXPECT_NE(d.Strength->Position(), 20);
  press(d.Strength, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(d.Strength->Position(), 20);
  // Shift-state form: a press while the right button is down resets too.
  d.Radius->ResetTest = vcl::TAdvTrackBar::TResetTest::ShiftState;
  d.Radius->SetPosition(30);
  press(d.Radius, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(d.Radius->Position(), 5);
  // Reset: every slider back, and the change re-arms the countdown.
  d.Strength->SetPosition(80);
  d.Radius->SetPosition(30);
  d.Timer1->SetEnabled(false);
  QTest::mouseClick(d.Reset_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(d.Strength->Position(), 20);
  EXPECT_EQ(d.Radius->Position(), 5);
  EXPECT_TRUE(d.Timer1->Enabled());
  d.done(vcl::mrCancel);
}

TEST_F(EffectDialogTest, OkAndEscGiveTheirResults) {
  TProbe ok;
  ok.show();
  QTest::mouseClick(ok.OK_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(ok.result(), vcl::mrOk);
  TProbe esc;
  esc.show();
  QTest::keyClick(&esc, Qt::Key_Escape);
  EXPECT_EQ(esc.result(), vcl::mrCancel);
  EXPECT_FALSE(esc.isVisible());
}

TEST_F(EffectDialogTest, OkWithAPendingCountdownKeepsWhatTheControlsShow) {
  TProbe d("Sepia");
  d.show();
  d.Strength->SetPosition(90);  // not computed yet
  EXPECT_TRUE(d.PreviewPending());
  QTest::mouseClick(d.OK_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(Px(0, 0).r, 100);
  EXPECT_FALSE(d.PreviewPending());
}

TEST_F(EffectDialogTest, LivePreviewKeepsItsOwnStepOnlyWhileOpenAndGivesAutoUndoBack) {
  proc.SaveUndoCaptioned("Sepia");  // the opener's step
  proc.AutoUndo = true;
  {
    TProbe d;
    d.SnapshotCaption = "Probex";
    d.show();  // first activation: own step and the first preview
    EXPECT_FALSE(proc.AutoUndo);
    EXPECT_EQ(proc.UndoCount(), 2);
    EXPECT_EQ(proc.UndoCaptions(0), "Probex");
    EXPECT_EQ(Px(0, 0).r, 30);
    EXPECT_GE(shown, 1);  // progress bar and histogram told
    d.Strength->SetPosition(50);
    emit d.Strength->Released();
    EXPECT_EQ(Px(0, 0).r, 60);  // from the snapshot, not from the last preview
    d.hide();
    d.show();  // a second activation records nothing more
    EXPECT_EQ(proc.UndoCount(), 2);
    d.done(vcl::mrOk);
    EXPECT_EQ(proc.UndoCount(), 1);
    EXPECT_EQ(proc.UndoCaptions(0), "Sepia");
    EXPECT_EQ(Px(0, 0).r, 60);  // the preview stays
    EXPECT_TRUE(proc.AutoUndo);
    d.FormClose();  // closing twice drops nothing more
    EXPECT_EQ(proc.UndoCount(), 1);
  }
  // The opener tells the value from before the command.
  proc.AutoUndo = false;
  TProbe d;
  d.SetAutoUndoBefore(true);
  d.show();
  d.done(vcl::mrCancel);
  EXPECT_TRUE(proc.AutoUndo);
}

TEST_F(EffectDialogTest, WithoutADocumentNothingIsRecordedOrComputed) {
  open = false;
  TProbe d("Sepia");
  d.show();
  d.Strength->SetPosition(55);
  emit d.Strength->Released();
  while (d.Timer1->Enabled()) d.Timer1->Fire();
  EXPECT_EQ(d.PreviewCount(), 0);
  EXPECT_EQ(proc.UndoCount(), 0);
  QTest::mouseClick(d.OK_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(d.result(), vcl::mrOk);
  EXPECT_EQ(Px(0, 0), (TRGB{10, 10, 10}));
}

TEST_F(EffectDialogTest, CopyPreviewComputesIntoItsViewAfterOneInterval) {
  TProbe d("Contrast");
  d.AddPreviewView("ImageEnView1");
  d.show();
  EXPECT_EQ(d.computed, 0);
  EXPECT_TRUE(d.Timer1->Enabled());
  d.Timer1->Fire();
  EXPECT_EQ(d.computed, 1);
  const TIEBitmap* result = d.ResultPicture("ImageEnView1");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Pixel(0, 0), (TRGB{245, 245, 245}));
  EXPECT_EQ(Px(0, 0), (TRGB{10, 10, 10}));  // the document waits for the opener's copy
  EXPECT_EQ(d.ResultPicture("other"), nullptr);
  d.done(vcl::mrOk);
}

TEST_F(EffectDialogTest, ReducedPreviewWorksOnASmallCopyAndOnTheLayerOnlyAtOk) {
  SetPicture(1600, 1200, TRGB{10, 10, 10});
  for (int answer : {vcl::mrCancel, vcl::mrOk}) {
    SCOPED_TRACE(answer);
    TProbe d("HueRange");
    d.AddPreviewView("ImageEnView1");
    d.show();
    EXPECT_EQ(d.PreviewView()->LayerList()[0].Bitmap().Width(), 800);
    EXPECT_EQ(d.PreviewView()->LayerList()[0].Bitmap().Height(), 600);
    d.Strength->SetPosition(d.Strength->Position() + 1);
    EXPECT_EQ(TicksToPreview(d), 3);
    EXPECT_EQ(d.lastSize, QSize(800, 600));
    EXPECT_EQ(Px(0, 0), (TRGB{10, 10, 10}));
    d.done(answer);
    EXPECT_EQ(Px(0, 0).r, answer == vcl::mrOk ? 245 : 10);
    if (answer == vcl::mrOk) EXPECT_EQ(d.lastSize, QSize(1600, 1200));
    EXPECT_TRUE(d.PreviewView()->LayerList()[0].Bitmap().IsEmpty());  // blanked at close
    SetPicture(1600, 1200, TRGB{10, 10, 10});
  }
}

TEST_F(EffectDialogTest, ViewportPreviewComputesOnlyTheShownPart) {
  SetPicture(600, 400, TRGB{10, 10, 10});
  TProbe d("GaussianBlur");
  TImageEnView* v = d.AddPreviewView("BlurView");
  v->setFixedSize(160, 120);
  d.show();
  QApplication::processEvents();
  ASSERT_EQ(v->Zoom(), 100);
  const QRect part = d.VisiblePart();
  ASSERT_FALSE(part.isEmpty());
  EXPECT_LT(part.width(), 600);
  EXPECT_EQ(d.lastSize, part.size());
  const TIEBitmap& shown = v->LayerList()[0].Bitmap();
  EXPECT_EQ(shown.Pixel(part.x(), part.y()).r, 245);
  EXPECT_EQ(shown.Pixel(599, 399).r, 10);  // outside the shown part
  // A held button shows the picture unprocessed; letting go computes again.
  QTest::mousePress(v->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(v->LayerList()[0].Bitmap().Pixel(part.x(), part.y()).r, 10);
  const int n = d.PreviewCount();
  QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(d.PreviewCount(), n + 1);
  EXPECT_EQ(v->LayerList()[0].Bitmap().Pixel(part.x(), part.y()).r, 245);
  // Zooming, resizing and scrolling re-arm the countdown with 5, 1 and 3.
  v->SetZoom(200);
  EXPECT_EQ(d.Countdown(), 5);
  d.resize(d.width() + 20, d.height());
  QApplication::processEvents();
  EXPECT_EQ(d.Countdown(), 1);
  v->SetViewXY(40, 30);
  EXPECT_EQ(d.Countdown(), 3);
  d.done(vcl::mrCancel);
}

TEST_F(EffectDialogTest, WholeCopiesAreResampledByTheirRule) {
  struct TCase {
    effect::TCopySize size;
    int w, h, wantW, wantH;
  } cases[] = {
      {effect::TCopySize::AsItIs, 3000, 2000, 3000, 2000},
      {effect::TCopySize::Lanczos640, 3000, 2000, 640, 427},
      {effect::TCopySize::Lanczos640, 320, 100, 640, 200},  // a narrower picture grows to 640 as well
      {effect::TCopySize::LinearAtMost1200, 3000, 1500, 1200, 600},
      {effect::TCopySize::LinearAtMost1200, 900, 700, 900, 700},
      {effect::TCopySize::Lanczos640, 6400, 3, 640, 1},  // never 0 rows
  };
  for (const TCase& c : cases) {
    TIEBitmap b(c.w, c.h);
    b.Fill(TRGB{30, 60, 90});
    const TIEBitmap copy = effect::PreviewCopy(b, c.size);
    EXPECT_EQ(copy.Width(), c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(copy.Height(), c.wantH) << c.w << "x" << c.h;
    EXPECT_EQ(copy.Pixel(copy.Width() / 2, copy.Height() / 2), (TRGB{30, 60, 90}));
  }
  // The dialog's view holds the copy its rule asks for.
  SetPicture(1280, 960, TRGB{10, 10, 10});
  TProbe d("Contrast");
  d.CopySize = effect::TCopySize::Lanczos640;
  d.AddPreviewView("ImageEnView1");
  d.show();
  d.Timer1->Fire();
  EXPECT_EQ(d.lastSize, QSize(640, 480));
  d.done(vcl::mrCancel);
}

TEST_F(EffectDialogTest, ResetMovesEverySliderAndRecomputesOnce) {
  TProbe d("Levels");
  d.SetVariant(TVariant::LivePreview);
  d.show();
  d.Strength->SetPosition(60);
  d.Radius->SetPosition(30);
  EXPECT_GT(TicksToPreview(d), 0);
  const int before = d.PreviewCount();
  QTest::mouseClick(d.Reset_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(d.Strength->Position(), 20);
  EXPECT_EQ(d.Radius->Position(), 5);
  // One countdown with the row's arm, not one per slider (the radius would arm 4).
  EXPECT_EQ(d.Countdown(), 3);
  EXPECT_EQ(TicksToPreview(d), 3);
  EXPECT_EQ(d.PreviewCount(), before + 1);
  d.done(vcl::mrCancel);
}

TEST_F(EffectDialogTest, ViewportPreviewTakesOnlyScrollingAndNoEventsWhileItComputes) {
  SetPicture(600, 400, TRGB{10, 10, 10});
  TProbe d("USM");
  TImageEnView* v = d.AddPreviewView("USM_ImageEnView");
  v->setFixedSize(160, 120);
  d.show();
  QApplication::processEvents();
  EXPECT_EQ(v->MouseInteract(), uint32_t(miScroll));
  EXPECT_EQ(d.Timer1->Interval(), 250);
  // Scrolling alone does not re-arm this row: the release recomputes.
  v->SetViewXY(40, 30);
  EXPECT_FALSE(d.PreviewPending());
  // A zoom is taken back to 100 % by the next recompute.
  v->SetZoom(200);
  d.PreviewNow();
  EXPECT_EQ(v->Zoom(), 100);
  EXPECT_FALSE(d.Recomputing());
  d.done(vcl::mrCancel);
}

TEST_F(EffectDialogTest, TextPreviewDrawsIntoItsOwnLayerAndLeavesTheDocument) {
  SetPicture(40, 30, TRGB{10, 10, 10});
  struct TText : TProbe {
    TText() : TProbe("Levels") { SetVariant(TVariant::TextPreview); }
    void Preview() override {
      ++computed;
      TIELayerList& l = PreviewView()->LayerList();
      l[1].Bitmap().SetPixel(3, 3, TRGB{0, 0, 255});
      l[1].Bitmap().SetAlpha(3, 3, 255);
    }
  } d;
  TImageEnView* v = d.AddPreviewView("TextView");
  d.show();
  ASSERT_EQ(v->LayerList().LayersCount(), 2);
  EXPECT_EQ(v->LayerList()[1].Bitmap().Alpha(0, 0), 0);  // transparent until the dialog draws
  EXPECT_GT(TicksToPreview(d), 0);
  EXPECT_EQ(v->LayerList()[1].Bitmap().Pixel(3, 3), (TRGB{0, 0, 255}));
  EXPECT_EQ(v->LayerList()[0].Bitmap().Pixel(3, 3), (TRGB{10, 10, 10}));
  EXPECT_EQ(Px(3, 3), (TRGB{10, 10, 10}));
  d.done(vcl::mrOk);
  EXPECT_EQ(Px(3, 3), (TRGB{10, 10, 10}));  // the opener's branch touches the document
}
