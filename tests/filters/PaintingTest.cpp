// Coarse painting, painting easy, the pencil sketch, vintage and bleach
// bypass: the routines on small fixtures, and the commands on the real main
// window (Cancel changes nothing, OK is one undo step, the settings).
#include <gtest/gtest.h>

#include <QTest>
#include <climits>
#include <cmath>
#include <type_traits>

#include "filters/FilterCommandTest.h"
#include "filters/Bleach_Bypass.h"
#include "filters/Nearest_Color.h"
#include "filters/PaintingEffects.h"
#include "filters/PencilSketch.h"
#include "filters/Pencilmain.h"
#include "filters/PicturePaint_unit.h"
#include "filters/Vintage.h"
#include "imagepack/IEResample.h"
#include "vcl/IniFiles.h"

namespace {

// Left half dark, right half light, a sharp step between.
TIEBitmap Step(int w = 16, int h = 8, TRGB dark = TRGB{20, 30, 40}, TRGB light = TRGB{200, 190, 180}) {
  // With the default width of 16, columns 0 to 7 are dark and 8 to 15 light; the tests below pick
  // their pixels by that border.
  TIEBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, x < w / 2 ? dark : light);
  return b;
}

// Same colours as mvtest::Texture but with larger blocks, 9 by 7 pixels, in the blue channel. It
// has the same signature, so a using declaration for the other one, as the sibling tests have,
// would make the calls in the tests ambiguous.
TIEBitmap Texture(int w, int h) {
  TIEBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, CreateRGB((x * 37 + y * 11) % 256, (x * 5 + y * 23) % 256, ((x / 9 + y / 7) % 2) * 200 + 20));
  return b;
}

// The average over the three channels of the whole picture, 0 for black to 255 for white, so a
// larger mean is a lighter picture.
double Mean(const TIEBitmap& b) {
  double s = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TRGB p = b.Pixel(x, y);
      s += p.r + p.g + p.b;
    }
  return s / (3.0 * b.Width() * b.Height());
}

}  // namespace

TEST(CoarsePaint, AFlatPictureStaysAsItIs) {
  for (int style : {0, 1}) {
    TIEBitmap b(9, 7);
    b.Fill(TRGB{77, 88, 99});
    const TIEBitmap before = b;
    filters::CoarsePaint(b, 1, style, false);
    EXPECT_TRUE(b.SameContent(before)) << "style " << style;
  }
}

TEST(CoarsePaint, StyleZeroKeepsAStepSharpAndStrongerSmearsIt) {
  TIEBitmap plain = Step();
  const TIEBitmap before = plain;
  filters::CoarsePaint(plain, 2, 0, false);
  EXPECT_TRUE(plain.SameContent(before));  // each pair keeps the pixel on the centre's side

  TIEBitmap smeared = Step();
  // The last argument switches to the stronger variant. Columns 7 and 8 touch the step, while
  // column 0 is eight columns away from the nearest light pixel and must keep its exact colour.
  filters::CoarsePaint(smeared, 2, 0, true);
  // Next to the step the far side now counts: the dark pixel lightens, the light one darkens.
  EXPECT_GT(smeared.Pixel(7, 4).r, 20);
  EXPECT_LT(smeared.Pixel(8, 4).r, 200);
  // Far from it both sides are still the same colour.
  EXPECT_EQ(smeared.Pixel(0, 4), (TRGB{20, 30, 40}));
}

// Style 0 weights squared differences, style 1 the plain signed ones. In style 1 the red product
// is shifted as an unsigned number; a signed shift would turn 16777191 into -25 and so change
// which of two candidates is nearer. The expected values stay below 2^24 = 16777216, so a float
// holds them exactly and EXPECT_EQ is fit for them.
TEST(CoarsePaint, DifferencesAreTheRedMeanSumsAsTheyCompare) {
  // Style 0: m = (100 + 110) div 2 = 105; (617 * 100) shr 8 = 241, 4 * 9 = 36, (662 * 4) shr 8 = 10.
  EXPECT_EQ(IESNNDifference(0, 100, 100, 100, 110, 97, 102), 241.0f + 36.0f + 10.0f);
  // Style 1, a negative red product: (2^32 - 6170) div 2^8 = 16777191, read back as a signed sum.
  EXPECT_EQ(IESNNDifference(1, 100, 100, 100, 110, 100, 100), 16777191.0f);
  // A negative green part wraps the unsigned sum back below zero: 4 * (-5) = -20.
  EXPECT_EQ(IESNNDifference(1, 100, 100, 100, 100, 105, 100), -20.0f);
  // Both effects together: 16777191 from the red part and -20 from the green one.
  EXPECT_EQ(IESNNDifference(1, 100, 100, 100, 110, 105, 100), 16777171.0f);
  // A darker candidate: positive products, shifted as they are. m = 95: (607 * 10) shr 8 = 23.
  EXPECT_EQ(IESNNDifference(1, 100, 100, 100, 90, 100, 100), 23.0f);
}

TEST(CoarsePaint, OneThreadAndManyGiveTheSameBytes) {
  // 61 rows is a prime number, so no split among several threads comes out even, and a seam
  // between two bands would show up as a difference.
  TIEBitmap a = Texture(80, 61), b = a;
  ie::SetMaxThreads(1);
  filters::CoarsePaint(a, 3, 1, false);
  ie::SetMaxThreads(0);
  filters::CoarsePaint(b, 3, 1, false);
  EXPECT_TRUE(a.SameContent(b));
  // Starting at -1 lets a first report of 0 pass. Reports must rise strictly and end at exactly
  // 100. The callback writes plain local variables, so it relies on being called by one thread at
  // a time.
  int reports = 0, last = -1;
  TIEBitmap c = Texture(40, 40);
  filters::CoarsePaint(c, 2, 0, false, [&](int p) {
    EXPECT_GT(p, last);
    last = p;
    ++reports;
  });
  EXPECT_GT(reports, 1);
  EXPECT_EQ(last, 100);
}

// Tests the direction of each value's effect, not its size: one value at a time is changed from
// the same base and the mean brightness compared. The strict comparisons also fail if a value is
// ignored.
TEST(PencilSketch, EachValueMovesTheResultOneWay) {
  const TIEBitmap src = Texture(96, 64);
  auto mean = [&](const TIEPencilSketchParams& p) {
    TIEBitmap b = src;
    IEPencilSketch(b, p);
    return Mean(b);
  };
  TIEPencilSketchParams base = filters::EasyPencilParams(10, 4, true);
  base.LevelSteps = 4;
  const double m0 = mean(base);
  // Works on a copy of base, so the changes do not add up from one check to the next.
  auto with = [&](auto change) {
    TIEPencilSketchParams p = base;
    change(p);
    return mean(p);
  };
  EXPECT_LT(with([](auto& p) { p.LineDensity = 2; }), m0);
  EXPECT_LT(with([](auto& p) { p.LineAlpha = 0.4; }), m0);
  EXPECT_LT(with([](auto& p) { p.LineThickness = 3; }), m0);
  EXPECT_LT(with([](auto& p) { p.DarkeningFactor = 2; }), m0);
  EXPECT_LT(with([](auto& p) { p.EdgeAmount = 4; }), m0);
  EXPECT_GT(with([](auto& p) { p.Lightness = 8; }), m0);
  EXPECT_GT(with([](auto& p) { p.MaxTextures = 3; }), m0);
  // Grey writes one value in every channel.
  TIEBitmap g = src;
  IEPencilSketch(g, base);
  const TRGB p = g.Pixel(10, 10);
  EXPECT_TRUE(p.r == p.g && p.g == p.b);
}

TEST(FilmLooks, BleachGammaAndNeutralValues) {
  // Both points fit position / 25, which puts the neutral gamma of 1.0 at slider position 25.
  EXPECT_DOUBLE_EQ(filters::BleachGamma(50), 2.0);
  EXPECT_DOUBLE_EQ(filters::BleachGamma(25), 1.0);
  TIEBitmap b = Texture(20, 10);
  const TIEBitmap before = b;
  filters::BleachBypass(b, 0, 1.0);
  EXPECT_TRUE(b.SameContent(before));
  // Gamma 2 lifts a midtone: 255 (128 / 255)^0.5 = 180.7.
  TIEBitmap mid(2, 2);
  mid.Fill(TRGB{128, 128, 128});
  filters::BleachBypass(mid, 0, 2.0);
  EXPECT_EQ(mid.Pixel(1, 1), (TRGB{181, 181, 181}));
  // Full strength takes the colour out: HSL lightness (max + min) / 2 stays.
  TIEBitmap red(2, 2);
  red.Fill(CreateRGB(200, 100, 0));
  filters::BleachBypass(red, 100, 1.0);
  EXPECT_EQ(red.Pixel(0, 0), (TRGB{100, 100, 100}));
}

TEST(FilmLooks, VintageWithoutOpacityIsThePictureScreenedOverItself) {
  TIEBitmap b = Texture(30, 20);
  const TIEBitmap before = b;
  // A blur radius of 15 is passed on purpose: at opacity 0 the blurred copy must not show at all.
  filters::VintageLook(b, 15, 0);
  for (int y = 0; y < 20; y += 3)
    for (int x = 0; x < 30; x += 4) {
      const TRGB o = before.Pixel(x, y), n = b.Pixel(x, y);
      // Screening v over itself: 128 gives 255 - 127 * 127 / 255 = 191.75. The tolerance of 1.0
      // leaves room for rounding to whole bytes.
      auto screen = [](int v) { return 255.0 - (255.0 - v) * (255.0 - v) / 255.0; };
      EXPECT_NEAR(n.r, screen(o.r), 1.0);
      EXPECT_NEAR(n.g, screen(o.g), 1.0);
      EXPECT_NEAR(n.b, screen(o.b), 1.0);
    }
  // Full opacity multiplies the blurred copy over it: darker than the screen alone.
  TIEBitmap full = before;
  filters::VintageLook(full, 15, 255);
  EXPECT_LT(Mean(full), Mean(b));
}

namespace {

// Picture and Run hide the fixture's own versions: Picture takes the texture of this file, and Run
// accepts a menu handler of TForm1 instead of a function.
class PaintingCommands : public mvtest::FilterCommandTest {
protected:
  TMDIChild* Picture(int w = 48, int h = 32) {
    TMDIChild* c = NewDoc(w, h);
    c->Layers()[0].SetBitmap(Texture(w, h), false);
    c->PictureChanged();
    return c;
  }
  // Runs a command; `during` drives its real dialog, which then ends with answer.
  template <class D>
  void Run(void (TForm1::*command)(QObject*), int answer, const std::function<void(D&)>& during = {}) {
    // The qualified name is needed because the Run declared here hides the base one. The handler
    // gets a null sender.
    FilterCommandTest::Run<D>([&] { (form.get()->*command)(nullptr); }, answer, during);
  }
};

}  // namespace

TEST_F(PaintingCommands, TheMenuOffersThemAndCancelChangesNothing) {
  for (const char* name : {"Painting1", "Paintingeasy1", "Stiftzeichnungeasy1", "Vintage1", "BleachBypass1"}) {
    auto* item = form->findChild<QAction*>(name);
    ASSERT_NE(item, nullptr) << name;
  }
  TMDIChild* c = Picture();
  // A second, smaller layer makes the checks notice a command that flattens the document or
  // touches a layer other than the first. The counts are read after this, so the setup is not
  // mistaken for a change.
  c->Layers().LayersAdd(Texture(20, 10));
  c->PictureChanged();
  const TIEBitmap before0 = c->Layers()[0].Bitmap(), before1 = c->Layers()[1].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  auto unchanged = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(c->LayerCount(), layers);
    EXPECT_EQ(c->UndoCount(), undo);
    EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before0));
    EXPECT_TRUE(c->Layers()[1].Bitmap().SameContent(before1));
  };
  // Even without a callback, Run lets the pending preview of an EffectDialog finish before Esc, so
  // Cancel has a computed preview to take back.
  Run<TPicturePaint_Form>(&TForm1::Painting1Click, vcl::mrCancel);
  unchanged("coarse painting");
  Run<TNearestColor_Form>(&TForm1::Paintingeasy1Click, vcl::mrCancel);
  unchanged("painting easy");
  Run<TPencilSketch_Form>(&TForm1::Stiftzeichnungeasy1Click, vcl::mrCancel);
  unchanged("pencil sketch");
  Run<TVintage_Form>(&TForm1::Vintage1Click, vcl::mrCancel);
  unchanged("vintage");
  Run<TBleachBypass_Form>(&TForm1::BleachBypass1Click, vcl::mrCancel);
  unchanged("bleach");
  // One request for each of the five dialogs, so no command put up an additional message box.
  EXPECT_EQ(Dialogs().Requests().size(), 5u);
}

TEST_F(PaintingCommands, CoarsePaintingIsOneStepOnTheActionLayerAndItsBrushOpensAtMostAt8) {
  vcl::TIniFile ini(IniFile());
  // The stored 12 is above what the dialog accepts, so it must open at 8. The file has to be
  // written out before the command starts, because the dialog takes its position from there.
  ini.WriteInteger("PicturePaint", "Brush", 12);
  ASSERT_TRUE(ini.UpdateFile());
  TMDIChild* c = Picture();
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount();
  Run<TPicturePaint_Form>(&TForm1::Painting1Click, vcl::mrOk, [](TPicturePaint_Form& d) {
    EXPECT_EQ(d.Brush_AdvTrackBar->Position(), 8);
    d.Brush_AdvTrackBar->SetPosition(2);
    d.Style_RadioGroup->SetItemIndex(1);
  });
  TIEBitmap want = before;
  filters::CoarsePaint(want, 2, 1, false);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Painting");
  // Read through a fresh TIniFile, so the value comes from what OK stored; -1 would mean that the
  // key is missing.
  EXPECT_EQ(vcl::TIniFile(IniFile()).ReadInteger("PicturePaint", "Brush", -1), 2);
  form->UndoClick(nullptr);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
}

TEST_F(PaintingCommands, ThePencilPreviewAndTheLayerGetTheSameValues) {
  TMDIChild* c = Picture(640, 60);  // already 640 wide: the preview is the picture itself
  // Filled inside the callback, while the dialog is still open, and compared with the layer after
  // the command has returned.
  TIEBitmap shown;
  Run<TPencilSketch_Form>(&TForm1::Stiftzeichnungeasy1Click, vcl::mrOk, [&](TPencilSketch_Form& d) {
    d.Staerke_AdvTrackBar->SetPosition(20);
    d.Gray_AdvOfficeCheckBox->setChecked(true);
    // The new slider and check box values start a new countdown, so the timer is fired until the
    // preview has caught up; otherwise shown would hold the picture for the old values.
    for (int i = 0; i < 20 && d.Timer1->Enabled(); ++i) d.Timer1->Fire();
    EXPECT_EQ(d.Staerke_Label->text(), "Linienstärke: 2.0");
    shown = d.PreviewView()->LayerList()[0].Bitmap();
  });
  const TIEBitmap& result = c->Layers().CurrentLayer().Bitmap();
  ASSERT_EQ(shown.Width(), result.Width());
  // The largest difference in any channel is kept. Preview and layer may differ by up to 2 steps,
  // so this is not a test for equal bytes.
  int worst = 0;
  for (int y = 0; y < result.Height(); ++y)
    for (int x = 0; x < result.Width(); ++x) {
      const TRGB a = shown.Pixel(x, y), b = result.Pixel(x, y);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  EXPECT_LE(worst, 2);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "PencilSketch");
}

TEST_F(PaintingCommands, VintageFlattensTheDocumentAndOneUndoBringsEveryLayerBack) {
  TMDIChild* c = Picture();
  c->Layers().LayersAdd(Step(20, 10));
  c->Layers().LayersAdd(Step(8, 8));
  c->PictureChanged();
  ASSERT_EQ(c->LayerCount(), 3);
  std::vector<TIEBitmap> before;
  for (int i = 0; i < 3; ++i) before.push_back(c->Layers()[i].Bitmap());
  Run<TVintage_Form>(&TForm1::Vintage1Click, vcl::mrOk, [](TVintage_Form& d) {
    // The document is 48 pixels wide, so the preview copy has been enlarged to 640.
    EXPECT_EQ(d.PreviewView()->LayerList()[0].Bitmap().Width(), 640);  // the preview copy
    d.LayerDeckung_AdvTrackBar->SetPosition(0);
  });
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Vintage pur");
  form->UndoClick(nullptr);
  // Has to stop the test on failure, since the loop below indexes three layers.
  ASSERT_EQ(c->LayerCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(c->Layers()[i].Bitmap().SameContent(before[size_t(i)])) << i;
}

TEST_F(PaintingCommands, BleachAppliesNothingAtItsNeutralValues) {
  TMDIChild* c = Picture();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  Run<TBleachBypass_Form>(&TForm1::BleachBypass1Click, vcl::mrOk, [](TBleachBypass_Form& d) {
    EXPECT_EQ(d.Gamma_AdvTrackBar->Position(), 35);  // the stored default
    d.Saettigung_AdvTrackBar->SetPosition(0);
    d.Gamma_AdvTrackBar->SetPosition(25);
    EXPECT_EQ(d.Gamma_Label->text(), "Mitteltöne aufhellen Faktor: 1.0");
  });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  // Only the gamma slider moves here, so the strength of 0 expected below is the position the
  // dialog opens with after the first run. Position 50 stands for gamma 50 / 25 = 2.0.
  Run<TBleachBypass_Form>(&TForm1::BleachBypass1Click, vcl::mrOk,
                          [](TBleachBypass_Form& d) { d.Gamma_AdvTrackBar->SetPosition(50); });
  TIEBitmap want = before;
  filters::BleachBypass(want, 0, 2.0);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Bleach_Bypass");
}

TEST_F(PaintingCommands, PencilProFallsBackOnTextsThatAreNoNumbersAndExecutesOnItsLastResult) {
  TMDIChild* c = Picture();
  const TIEBitmap before = c->Layers()[0].Bitmap();
  TIEBitmap shown;
  Run<TPencil_Form>(&TForm1::StiftzeichnungPro1Click, vcl::mrOk, [&](TPencil_Form& d) {
    d.edtLightness->setText("abc");
    d.edtLevelSteps->setText("x");
    // Values() replaces an unreadable lightness by 4, whereas StepField below starts from 0.5 for
    // the same text: the two fallbacks are separate.
    EXPECT_DOUBLE_EQ(d.Values().Lightness, 4);
    EXPECT_EQ(d.Values().LevelSteps, 2);
    EXPECT_EQ(d.Values().MaxTextures, INT_MAX);  // no limit unless asked
    d.StepField(d.edtLightness, 0.25, 1);        // not a number: 0.5 + 0.25
    EXPECT_EQ(d.edtLightness->text(), "0.75");
    d.StepField(d.edtLineAlpha, 0.25, -1);  // 0.1 - 0.25 is negative: the field stays
    EXPECT_EQ(d.edtLineAlpha->text(), "0.1");
    d.edtLightness->setText("4");
    d.Execute_ButtonClick();
    // Follows the dialog's executions step by step with the same values; LevelSteps still holds
    // "x" and so counts as 2.
    TIEBitmap once = before;
    IEPencilSketch(once, d.Values());
    EXPECT_TRUE(d.Picture().SameContent(once));
    d.Execute_ButtonClick();  // the copy was used up: the second one draws on the first result
    IEPencilSketch(once, d.Values());
    EXPECT_TRUE(d.Picture().SameContent(once));
    shown = d.Picture();
  });
  // OK must hand over the picture of the last execution as it stands, here the sketch drawn twice,
  // and not compute it again from the layer.
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(shown));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "PencilPro");
}

TEST_F(PaintingCommands, APressInTheCopyPreviewShowsItWithoutTheEffectAndTheReleaseRecomputes) {
  Picture(64, 40);
  // What the view shows while held: the copy (painting easy), the look without
  // its blur (vintage), or the preview as it was (bleach: the press shows nothing new).
  auto check = [&](EffectDialog& d, bool holds, const std::function<TIEBitmap(const TIEBitmap&)>& held) {
    QWidget* viewport = d.PreviewView()->viewport();
    const TIEBitmap source = d.PreviewSource();
    const TIEBitmap shown = d.PreviewView()->LayerList()[0].Bitmap();
    // If the effect changed nothing, the comparisons after the press could not tell the held view
    // from the normal one. The assertion leaves just this lambda, not the test.
    ASSERT_FALSE(shown.SameContent(source));
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(d.PreviewView()->LayerList()[0].Bitmap().SameContent(held(source)));
    // Nothing recomputes while the button is held.
    d.PreviewNow();
    // Read after PreviewNow, so the release has to add exactly one preview to it.
    const int previews = d.PreviewCount();
    if (holds) EXPECT_TRUE(d.PreviewView()->LayerList()[0].Bitmap().SameContent(held(source)));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    // The release sets the countdown to 1, so a single tick computes the preview and stops the
    // timer.
    EXPECT_EQ(d.Countdown(), 1);
    ASSERT_TRUE(d.Timer1->Enabled());
    d.Timer1->Fire();
    EXPECT_FALSE(d.Timer1->Enabled());
    EXPECT_EQ(d.PreviewCount(), previews + 1);
    EXPECT_TRUE(d.PreviewView()->LayerList()[0].Bitmap().SameContent(shown));
  };
  Run<TNearestColor_Form>(&TForm1::Paintingeasy1Click, vcl::mrCancel,
                          [&](TNearestColor_Form& d) { check(d, true, [](const TIEBitmap& s) { return s; }); });
  Run<TVintage_Form>(&TForm1::Vintage1Click, vcl::mrCancel, [&](TVintage_Form& d) {
    d.Blur_AdvTrackBar->SetPosition(20);
    // The blur has to be in the preview before check records it as the normal view; the held view
    // is then the same look with blur 0 and the current opacity.
    for (int i = 0; i < 20 && d.Timer1->Enabled(); ++i) d.Timer1->Fire();
    check(d, true, [&](const TIEBitmap& s) {
      TIEBitmap b = s;
      filters::VintageLook(b, 0, d.LayerDeckung_AdvTrackBar->Position());
      return b;
    });
  });
  Run<TBleachBypass_Form>(&TForm1::BleachBypass1Click, vcl::mrCancel, [&](TBleachBypass_Form& d) {
    // Taken before the press, because for this dialog the held view is expected to equal the
    // preview already shown, whatever the source is.
    const TIEBitmap before = d.PreviewView()->LayerList()[0].Bitmap();
    check(d, false, [&](const TIEBitmap&) { return before; });
  });
}
