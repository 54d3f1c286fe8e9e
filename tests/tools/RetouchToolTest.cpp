// The retouch brush dialog: the controls each mode enables, b=h and the
// brush preview, the opacity's transparency, its settings, strokes with their
// undo steps in the dialog, and the brush properties on the right button.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <set>

#include "MervaloTest.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"
#include "tools/RetouchTool_Unit.h"
#include "vcl/IniFiles.h"

namespace {

// Works the retouch dialog without a main window: controls are set through the form, and the tests
// read back RetouchTool.Params, the other controls or the picture. Picture fixes zoom and scroll
// position, ViewPoint turns picture pixels into view points, and Stroke feeds these to the view's
// mouse handlers, so Picture has to come before Stroke. Settings are read when a form is
// constructed and written by FormClose, which is why the settings test replaces the fixture's
// form.
class RetouchTool : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    form = std::make_unique<TRetouchTool_Form>(nullptr);
  }
  void TearDown() override {
    // The form goes before the base is torn down, so it never outlives what the base has set up.
    form.reset();
    MervaloTest::TearDown();
  }
  // Finds a bar by its object name. A name that does not exist gives a null pointer, which the
  // callers use unchecked.
  vcl::TAdvTrackBar* Track(const char* name) { return form->findChild<vcl::TAdvTrackBar*>(QString::fromLatin1(name)); }
  // A picture at 100 % from the view's top left: view point = picture point.
  void Picture(int w = 60, int h = 40) {
    TIEBitmap b(w, h, ie24RGB);
    // Green is 100 everywhere, which leaves room to brighten it without reaching 255. Blue and red
    // fit a byte at the default size (3 × 59 = 177, 5 × 39 = 195) and would wrap from x = 86 or y
    // = 52.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetPixel(x, y, TRGB{uint8_t(3 * x), uint8_t(100), uint8_t(5 * y)});
    // Fitting is switched off first, so that it cannot replace the zoom of 100 set below.
    form->chkAutoFit->SetChecked(false);
    form->SetPicture(b);
    form->ImageEnView1->SetZoom(100);
    form->ImageEnView1->SetViewXY(0, 0);
  }
  QPoint ViewPoint(int bx, int by) {
    TImageEnView* v = form->ImageEnView1;
    // Half a pixel is added to aim at the pixel's middle; cutting to int then stays inside it,
    // 10.5 to 10 at 100 %.
    return QPoint(int(v->XBmp2Scr(bx + 0.5)), int(v->YBmp2Scr(by + 0.5)));
  }
  // Equal start and end points make a plain click. The handlers are called directly, so no window
  // system events are needed.
  void Stroke(int x0, int y0, int x1, int y1, Qt::MouseButton b = Qt::LeftButton) {
    TImageEnView* v = form->ImageEnView1;
    const QPoint p = ViewPoint(x0, y0), q = ViewPoint(x1, y1);
    v->OnMouseDown(b, {}, p.x(), p.y());
    v->OnMouseMove({}, q.x(), q.y());
    v->OnMouseUp(b, {}, q.x(), q.y());
  }
  std::unique_ptr<TRetouchTool_Form> form;
};

const char* const kModeTracks[] = {"trkSmudge",       "trkSmudgeBlur",        "trkBlurRadius",
                                   "trkAutoSharpIntensity", "trkAutoSharpRate", "trkSmoothRadius",
                                   "trkPixelizeBlockSize",  "trkSaturationAmount", "trkBrightnessAdjustment"};

TEST_F(RetouchTool, EachModeEnablesOnlyItsOwnParameterBars) {
  // Indexed by the mode's place in the combo box, so the order counts here, while kModeTracks is
  // looked up by name and may be in any order.
  const std::set<std::string> enabled[12] = {
      {"trkSmudge", "trkSmudgeBlur"}, {"trkBlurRadius"}, {}, {"trkAutoSharpIntensity", "trkAutoSharpRate"}, {}, {},
      {"trkSmoothRadius"}, {"trkPixelizeBlockSize"}, {"trkBrightnessAdjustment"}, {"trkSaturationAmount"},
      {},  // Wave
      {}};
  // Stops the test if the list has another length, since the loop below uses the same number to
  // index the table.
  ASSERT_EQ(form->cmbRetouchMode->count(), 12);
  EXPECT_EQ(form->cmbRetouchMode->itemText(10), "Wave");
  for (int mode = 0; mode < 12; ++mode) {
    SCOPED_TRACE(form->cmbRetouchMode->itemText(mode).toStdString());
    form->cmbRetouchMode->SetItemIndex(mode);
    EXPECT_EQ(int(form->RetouchTool.Params.RetouchMode), mode);
    for (const char* name : kModeTracks) EXPECT_EQ(Track(name)->isEnabled(), enabled[mode].count(name) == 1) << name;
    // The brush itself stays usable in every mode.
    for (QWidget* w : std::initializer_list<QWidget*>{form->trkBrushWidth, form->trkBrushHeight, form->cmbBrushShape,
                                                      form->edtFeathering, form->Deckung_AdvTrackBar})
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  }
}

TEST_F(RetouchTool, WidthAndHeightFollowEachOtherAndThePreviewIsCentredOnItsSquare) {
  ASSERT_TRUE(form->chkLink->Checked());
  form->trkBrushHeight->SetPosition(80);
  EXPECT_EQ(form->trkBrushWidth->Position(), 80);
  // The shape is one pixel larger than the brush, 81 for 80, and placed at 50 + (80 - 81) div 2 =
  // 50 across and 190 + 0 = 190 down.
  EXPECT_EQ(form->Shape1->geometry(), QRect(50, 190, 81, 81));
  EXPECT_TRUE(form->Shape1->Ellipse());
  form->trkBrushWidth->SetPosition(20);
  EXPECT_EQ(form->trkBrushHeight->Position(), 20);
  EXPECT_EQ(form->findChild<vcl::TLabel*>("lblBrushHeight")->text(), "Höhe: 20");
  // Apart: div cuts toward zero, (80 - 151) div 2 = -35.
  form->chkLink->SetChecked(false);
  form->trkBrushWidth->SetPosition(150);
  form->trkBrushHeight->SetPosition(1);
  EXPECT_EQ(form->trkBrushWidth->Position(), 150);
  // Across 50 - 35 = 15, where rounding down would give 14; down 190 + (80 - 2) div 2 = 229.
  EXPECT_EQ(form->Shape1->geometry(), QRect(15, 229, 151, 2));
  EXPECT_EQ(form->RetouchTool.Params.BrushWidth, 150);
  EXPECT_EQ(form->RetouchTool.Params.BrushHeight, 1);
  // Switching the link on makes the width the height.
  form->chkLink->SetChecked(true);
  EXPECT_EQ(form->trkBrushWidth->Position(), 1);
  form->cmbBrushShape->SetItemIndex(1);
  EXPECT_FALSE(form->Shape1->Ellipse());
  EXPECT_EQ(form->RetouchTool.Params.BrushShape, iebsRectangle);
}

TEST_F(RetouchTool, OpacityAndRateReachTheBrushScaled) {
  struct {
    // Opacity × 255 / 100 with the fraction cut off: 1 gives 2.55 and so 2, where rounding would
    // give 3; 35 gives 89.25 and so 89.
    int opacity, transparency;
  } cases[] = {{1, 2}, {35, 89}, {100, 255}};
  for (auto k : cases) {
    form->Deckung_AdvTrackBar->SetPosition(k.opacity);
    EXPECT_EQ(form->RetouchTool.Params.Transparency, k.transparency) << k.opacity;
  }
  EXPECT_EQ(form->findChild<vcl::TLabel*>("lblDeckung")->text(), "Deckung: 100");
  form->trkAutoSharpRate->SetPosition(7);
  // The bar counts in twentieths: 7 / 20 = 0.35.
  EXPECT_DOUBLE_EQ(form->RetouchTool.Params.AutoSharpenRate, 0.35);
  // A disabled mode's parameter still reaches the brush.
  form->cmbRetouchMode->SetItemIndex(10);
  form->trkBrightnessAdjustment->SetPosition(-40);
  EXPECT_EQ(form->RetouchTool.Params.BrightnessAdjustment, -40);
  EXPECT_EQ(form->findChild<vcl::TLabel*>("posBrightnessAdjustment")->text(), "Pos: -40");
}

TEST_F(RetouchTool, SettingsAreReadHeldToTheirRangesAndWrittenButNotTheOpacity) {
  // The first form has already read its settings, so it is dropped and a new one is built once the
  // file is filled.
  form.reset();
  {
    vcl::TIniFile ini(platform::SettingsFile());
    ini.WriteInteger("Retouch", "Mode", 7);
    // 400 lies above the bar's maximum of 150 and -300 below the brightness minimum of -255; both
    // must be held at the limit. Smudge 9 is within its range and comes through as it is.
    ini.WriteInteger("Retouch", "BrushWidth", 400);
    ini.WriteInteger("Retouch", "BrushHeight", 400);
    ini.WriteInteger("Retouch", "Smudge", 9);
    ini.WriteInteger("Retouch", "Brightness", -300);
    ini.WriteBool("Retouch", "PosLink", false);
    ini.UpdateFile();
  }
  form = std::make_unique<TRetouchTool_Form>(nullptr);
  EXPECT_EQ(form->cmbRetouchMode->ItemIndex(), 7);
  EXPECT_EQ(form->trkBrushWidth->Position(), 150);
  EXPECT_EQ(form->trkSmudge->Position(), 9);
  EXPECT_EQ(form->trkBrightnessAdjustment->Position(), -255);
  EXPECT_FALSE(form->chkLink->Checked());
  EXPECT_EQ(form->trkBlurRadius->Position(), 5);  // missing: the default
  EXPECT_EQ(form->RetouchTool.Params.RetouchMode, iermPixelize);
  form->trkBlurRadius->SetPosition(12);
  // Moved on purpose, so that there is a changed opacity which the closing form must leave out of
  // the file.
  form->Deckung_AdvTrackBar->SetPosition(60);
  form->FormClose();
  const vcl::TIniFile ini(platform::SettingsFile());
  EXPECT_EQ(ini.ReadInteger("Retouch", "BlurRadius", 0), 12);
  EXPECT_EQ(ini.ReadInteger("Retouch", "BrushWidth", 0), 150);
  EXPECT_TRUE(ini.ValueExists("Retouch", "AutoFit"));
  EXPECT_TRUE(ini.ValueExists("Retouch", "Top"));
  const QStringList keys = ini.ReadSection("Retouch");
  for (const QString& k : keys) EXPECT_FALSE(k.contains("Deckung", Qt::CaseInsensitive)) << k.toStdString();
  // The exact number of keys: a setting added to or removed from the dialog changes it.
  EXPECT_EQ(keys.size(), 18);
}

TEST_F(RetouchTool, EachStrokeIsOneUndoStepOfAtMostTwenty) {
  Picture();
  const TIEBitmap before = form->ImageEnView1->IEBitmap();
  form->cmbRetouchMode->SetItemIndex(8);  // Brightness
  form->Deckung_AdvTrackBar->SetPosition(100);
  form->trkBrushWidth->SetPosition(9);
  // Without feathering each dab works at full strength across the whole brush, which the sum below
  // depends on.
  form->edtFeathering->SetValue(0);
  EXPECT_FALSE(form->btnUndo->isEnabled());
  Stroke(10, 10, 20, 10);
  EXPECT_EQ(form->Proc().UndoCount(), 1);
  EXPECT_TRUE(form->btnUndo->isEnabled());
  // Dabs two pixels apart (a quarter of 9): four of them reach x = 15.
  EXPECT_EQ(form->ImageEnView1->IEBitmap().Pixel(15, 10).g, before.Pixel(15, 10).g + 40);
  EXPECT_EQ(form->ImageEnView1->IEBitmap().Pixel(15, 30), before.Pixel(15, 30));
  const TIEBitmap afterFirst = form->ImageEnView1->IEBitmap();
  // A right click and a press outside the picture are no strokes.
  Dialogs().Answer(vcl::mrCancel);
  Stroke(30, 30, 30, 30, Qt::RightButton);
  Stroke(500, 500, 510, 500);
  EXPECT_EQ(form->Proc().UndoCount(), 1);
  // These strokes stay clear of the first one: they start at x = 40 and row 20, and the brush
  // reaches only 4 pixels further. So (15, 10) still shows the first stroke alone.
  for (int i = 0; i < 24; ++i) Stroke(40, 20 + i % 10, 45, 20 + i % 10);
  EXPECT_EQ(form->Proc().UndoCount(), 20);
  // Four clicks more than there are steps; the surplus ones must do nothing.
  for (int i = 0; i < 24; ++i) form->btnUndoClick();
  EXPECT_FALSE(form->btnUndo->isEnabled());
  // The four oldest of those strokes lie beyond the twenty steps and stay.
  EXPECT_NE(form->ImageEnView1->IEBitmap().Pixel(42, 20), afterFirst.Pixel(42, 20));
  EXPECT_EQ(form->ImageEnView1->IEBitmap().Pixel(15, 10), afterFirst.Pixel(15, 10));
}

TEST_F(RetouchTool, UndoPutsTheLastStrokeBackAndThePictureKeepsItsFormat) {
  // Built here because the fixture's Picture makes 24 bit pictures, and this test is about an 8
  // bit grey one.
  TIEBitmap grey(30, 30, ie8g);
  grey.Fill(TRGB{90, 90, 90});
  form->chkAutoFit->SetChecked(false);
  form->SetPicture(grey);
  form->ImageEnView1->SetZoom(100);
  form->ImageEnView1->SetViewXY(0, 0);
  form->cmbRetouchMode->SetItemIndex(8);
  form->Deckung_AdvTrackBar->SetPosition(100);
  Stroke(15, 15, 15, 15);
  const TIEBitmap painted = form->Picture();
  EXPECT_EQ(painted.PixelFormat(), ie8g);
  // A click without movement is one dab, which adds 10 to the 90.
  EXPECT_EQ(painted.Pixel(15, 15).g, 100);
  form->btnUndoClick();
  EXPECT_EQ(form->Picture().Pixel(15, 15).g, 90);
  EXPECT_FALSE(form->btnUndo->isEnabled());
}

TEST_F(RetouchTool, TheRightButtonOpensTheBrushPropertiesAndOkTakesThem) {
  Picture();
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<TRetouchBrush_Form*>(rq.dialog);
    // ASSERT_TRUE returns without a value and cannot be used in a lambda that returns an answer,
    // so the null case is left by hand.
    EXPECT_TRUE(d);
    if (!d) return vcl::TDialogAnswer{};
    EXPECT_EQ(d->Width_Edit->Value(), 35);
    EXPECT_EQ(d->Opacity_Edit->Value(), 35);
    d->Width_Edit->SetValue(60);
    d->Height_Edit->SetValue(10);
    d->Shape_ComboBox->SetItemIndex(1);
    d->Feathering_Edit->SetValue(7);
    d->Opacity_Edit->SetValue(100);
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  const QPoint p = ViewPoint(5, 5);
  // The press alone opens the dialog; no release is sent.
  form->ImageEnView1->OnMouseDown(Qt::RightButton, {}, p.x(), p.y());
  EXPECT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(form->trkBrushWidth->Position(), 60);  // b=h: the width wins, as its slider does
  EXPECT_EQ(form->trkBrushHeight->Position(), 60);
  EXPECT_EQ(form->RetouchTool.Params.BrushShape, iebsRectangle);
  EXPECT_EQ(form->RetouchTool.Params.Feathering, 7);
  EXPECT_EQ(form->RetouchTool.Params.Transparency, 255);
  // Changing the brush does not touch the picture, so it leaves no undo step.
  EXPECT_EQ(form->Proc().UndoCount(), 0);
  // Cancel keeps the brush as it is.
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    if (auto* d = qobject_cast<TRetouchBrush_Form*>(rq.dialog)) d->Width_Edit->SetValue(3);
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  form->ImageEnView1->OnMouseDown(Qt::RightButton, {}, p.x(), p.y());
  EXPECT_EQ(form->trkBrushWidth->Position(), 60);
}

}  // namespace
