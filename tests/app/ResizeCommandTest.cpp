// The resize dialog and the main window's resize command: factor modes,
// presets with the ratio kept, the canvas limit, the filter choice, the
// estimates, the crop-to-format selection, and the document resized or
// handed a crop selection.
#include <QDir>
#include <QTest>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/io/TImageEnIO.h"
#include "layers/Size_Unit.h"

namespace {

using resize::CropSelection;
using resize::TCropInput;

// The result is cut off, not rounded: 1000 / 1.5 = 666.67 gives 666. For 750 the factor 1 / 1.5,
// held as a double, makes the product a tiny fraction less than 500, and cutting gives 499.
// Rounded to double, that product would be exactly 500, so the width of the arithmetic type
// matters.
TEST(ResizeMath, ShrinkingTruncatesTheLongDoubleProduct) {
  EXPECT_EQ(resize::ScaledSide(1000, 1.5), 1500);
  EXPECT_EQ(resize::ScaledSide(750, 1.5), 1125);
  EXPECT_EQ(resize::ScaledSide(1000, 1 / 1.5), 666);
  EXPECT_EQ(resize::ScaledSide(750, 1 / 1.5), 499) << "1 / 1.5 lies just below 2/3";
}

// For a 3000 by 2000 picture the 15x10 format takes 1960 as its height, 98 percent of 2000.
// Portrait then needs 1960 * 10 / 15 = 1306.67, rounded to 1307, and landscape 1960 * 15 / 10 =
// 2940. The fraction format is centred instead: half of each side is 1500 by 1000, which leaves
// margins of 750 and 500.
TEST(CropFormat, SelectionsOfEveryKind) {
  TCropInput in;
  in.W = 3000;
  in.H = 2000;
  in.item = resize::cf15x10;
  EXPECT_EQ(CropSelection(in).selection, QRect(0, 0, 1307, 1960)) << "portrait, top-left";
  in.landscape = true;
  EXPECT_EQ(CropSelection(in).selection, QRect(0, 0, 2940, 1960));
  in.item = resize::cfFraction;
  EXPECT_EQ(CropSelection(in).selection, QRect(750, 500, 1500, 1000)) << "the landscape flag plays no part";
  in.item = resize::cfNone;
  EXPECT_TRUE(CropSelection(in).selection.isNull());
  // Absolute sizes are lowered to the picture, in the portrait sense.
  TCropInput small;
  small.W = 200;
  small.H = 150;
  small.item = resize::cfAbsolute;
  small.wiAbs = 300;
  small.hiAbs = 500;
  // The request of 300 by 500 exceeds the 200 by 150 picture on both sides, so each side is
  // lowered on its own and the ratio is not kept. The lowered sizes also come back in wiAbs and
  // hiAbs.
  const resize::TCropResult r = CropSelection(small);
  EXPECT_EQ(r.selection, QRect(0, 0, 200, 150));
  EXPECT_EQ(r.wiAbs, 200);
  EXPECT_EQ(r.hiAbs, 150);
  // Without a printer there is no page format (and no division by zero).
  small.item = resize::cfPrinter;
  EXPECT_TRUE(CropSelection(small).selection.isNull());
}

// The dialog on its own, with a picture of the given size as reference.
class ResizeDialog : public mvtest::MervaloTest {
protected:
  // The hooks must be set before show(), because the first showing already reads the picture's
  // size through Target. They capture this and hand out a pointer to pic, so the fixture has to
  // outlive the dialog.
  void Make(int w, int h) {
    pic.Allocate(w, h);
    pic.Fill(CreateRGB(90, 120, 150));
    d = std::make_unique<TResize_Form>();
    Resize_Form = d.get();
    d->Target.Picture = [this] { return &pic; };
    d->Target.SetSelection = [this](const QRect& r) { selection = r; };
    d->Target.SetStatus2 = [this](const QString& t) { status = t; };
    d->Target.SetResizeSelektion = [this](bool on) { selektion = on; };
    d->show();
  }
  void TearDown() override {
    d.reset();
    MervaloTest::TearDown();
  }
  QSize Fields() const { return {d->Width_AdvSpinEdit->Value(), d->Height_AdvSpinEdit->Value()}; }
  void Mode(int i) { d->Faktor_RadioGroup->Button(i)->click(); }
  void Preset(int i) {
    d->Format_AdvComboBox->setCurrentIndex(i);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand.
    emit d->Format_AdvComboBox->activated(i);
  }

  TIEBitmap pic;
  std::unique_ptr<TResize_Form> d;
  // Starts as a rectangle that no test expects, so a selection hook that is not called shows up as
  // a failure.
  QRect selection{1, 1, 1, 1};
  QString status;
  bool selektion = false;
};

// Each mode starts again from the picture's size and not from the fields. After 1500 by 1125,
// dividing the fields by 1.5 would lead back to 1000 by 750, but the test expects 666 by 499.
TEST_F(ResizeDialog, FactorModesEnlargeAndShrink) {
  Make(1000, 750);
  EXPECT_EQ(Fields(), QSize(1000, 750)) << "the first showing takes the picture's size";
  Mode(1);
  EXPECT_EQ(Fields(), QSize(1500, 1125));
  EXPECT_EQ(d->Format_AdvComboBox->itemText(0), "mult Faktor");
  Mode(0);
  EXPECT_EQ(Fields(), QSize(666, 499));
  EXPECT_EQ(d->Format_AdvComboBox->itemText(0), "div Faktor");
  EXPECT_DOUBLE_EQ(d->Factor(), 1.5);
  Mode(2);
  EXPECT_EQ(Fields(), QSize(1000, 750));
}

// Preset 4 sets the width to 1024 and the height follows from the picture's ratio: 1024 * 3000 /
// 4000 = 768, and for the upright picture 1024 * 4000 / 3000 = 1365.33, cut to 1365.
TEST_F(ResizeDialog, PresetsKeepTheRatio) {
  Make(4000, 3000);
  Preset(4);
  EXPECT_EQ(Fields(), QSize(1024, 768));
  EXPECT_EQ(d->AspectRatioAdvOfficeCheckBox->text(), "Seitenverhältnis = 1,333 beibehalten.");
  // Destroys the first dialog before Make builds the next one. The assignment inside Make alone
  // would construct the second while the first still exists.
  d.reset();
  Make(3000, 4000);
  Preset(4);
  EXPECT_EQ(Fields(), QSize(1024, 1365));
}

TEST_F(ResizeDialog, CanvasOnlyKeepsTheWidthAtLeastThePictures) {
  Make(400, 300);
  d->Canvas_AdvOfficeCheckBox->click();
  EXPECT_EQ(d->Faktor_RadioGroup->ItemIndex(), 1) << "canvas only enlarges";
  EXPECT_TRUE(d->BildPosition_RadioGroup->isEnabled());
  d->Width_AdvSpinEdit->SetValue(200);
  d->WidthChange();
  EXPECT_EQ(d->Width_AdvSpinEdit->Value(), 400);
  d->Height_AdvSpinEdit->SetValue(100);
  // The ratio is released before the height is reported as changed, so the height is judged by
  // itself and not through a width tied to it.
  d->AspectRatioAdvOfficeCheckBox->SetChecked(false);
  d->HeightChange();
  EXPECT_EQ(d->Height_AdvSpinEdit->Value(), 100) << "the height has no such limit";
}

// The user's choice has to be announced through activated, with the filter constant serving as the
// index. While the better-quality box is ticked, the filter follows the direction of scaling and
// changes again with the mode. Unticking it brings rfLinear back.
TEST_F(ResizeDialog, BetterQualityChoosesTheFilterAndGivesTheUsersBack) {
  Make(400, 300);
  d->Quali_AdvComboBox->setCurrentIndex(rfLinear);
  emit d->Quali_AdvComboBox->activated(rfLinear);
  Mode(1);
  d->HiQuali_CheckBox->click();
  EXPECT_EQ(d->Filter(), rfBicubic) << "larger than the picture";
  Mode(0);
  EXPECT_EQ(d->Filter(), rfLanczos3) << "smaller";
  d->HiQuali_CheckBox->click();
  EXPECT_EQ(d->Filter(), rfLinear);
}

TEST_F(ResizeDialog, EstimatesComeFromMemoryAndLeaveNoFile) {
  Make(320, 240);
  Mode(0);
  // The counter is read after the mode change, and qWaitFor keeps the event loop running until
  // another estimate has finished or five seconds have passed. The labels are read only after
  // that.
  const int before = d->EstimatesRun;
  ASSERT_TRUE(QTest::qWaitFor([&] { return d->EstimatesRun > before; }, 5000));
  EXPECT_TRUE(d->jpegsize->text().startsWith("JPG Dateigröße = ")) << d->jpegsize->text().toStdString();
  EXPECT_TRUE(d->jpegsize->text().endsWith(" KB,  bei Kompression = 85%"));
  // Dividing 320 by 240 by 1.5 gives 213 by 159, again with the second side cut from just below
  // 160. At three bytes per pixel that is 101601 bytes, shown as 99.22 KB.
  EXPECT_EQ(d->BMP_Size->text(), QStringLiteral("BMP Dateigröße = %1 KB,  keine Kompression")
                                     .arg(QString::number(213.0 * 159 * 3 / 1024, 'f', 2)));
  EXPECT_TRUE(d->PNG_size->text().startsWith("PNG Dateigröße = "));
  EXPECT_FALSE(d->PNG_size->text().contains("?"));
  EXPECT_TRUE(QDir(ProgramDir()).entryList({"tmp*"}).isEmpty());
}

TEST_F(ResizeDialog, CropFormatPutsASelectionAndTypingASizeTakesItAway) {
  Make(3000, 2000);
  EXPECT_EQ(d->Format->ItemIndex(), resize::cfNone);
  EXPECT_FALSE(d->Format->Button(resize::cfPrinter)->isEnabled()) << "no printer here";
  d->Format->Button(resize::cf15x10)->click();
  EXPECT_EQ(selection, QRect(0, 0, 1307, 1960));
  EXPECT_EQ(status, "h:1960 b:1307");
  EXPECT_TRUE(selektion);
  d->Quer_AdvOfficeCheckBox->click();
  EXPECT_EQ(selection, QRect(0, 0, 2940, 1960));
  // Changing the fraction switches the format by itself. With 0.4 the selection is 1200 by 800,
  // centred at ((3000 - 1200) / 2, (2000 - 800) / 2) = (900, 600).
  d->Faktor_AdvSpinEdit->setValue(0.4);
  EXPECT_EQ(d->Format->ItemIndex(), resize::cfFraction);
  EXPECT_EQ(selection, QRect(900, 600, 1200, 800));
  d->Width_AdvSpinEdit->SetValue(2000);
  d->WidthChange();
  EXPECT_EQ(d->Format->ItemIndex(), resize::cfNone);
  EXPECT_FALSE(selektion);
}

// The command on a real document.
class ResizeCommand : public mvtest::MainWindowTest<> {
protected:
  // The picture takes the same way in as a user's file: saved as PNG, named in the global
  // LoadFileName, then loaded by the main window. A failed ASSERT here keeps the test body from
  // running with doc still null.
  void SetUp() override {
    MainWindowTest::SetUp();
    dialog = std::make_unique<TResize_Form>();
    Resize_Form = dialog.get();
    TImageEnIO io;
    io.IEBitmap()->Allocate(400, 300);
    io.IEBitmap()->Fill(CreateRGB(200, 20, 20));
    const QString path = TempPath("red.png");
    ASSERT_TRUE(io.SaveToFile(path));
    LoadFileName = path;
    form->loadfile(true);
    ASSERT_TRUE(form->Active_Child(true));
    doc = ActiveChild;
  }
  void TearDown() override {
    dialog.reset();
    MainWindowTest::TearDown();
  }
  // The dialog answered: set is run on it while it is shown.
  void Run(std::function<void(TResize_Form&)> set, int result = vcl::mrOk, bool byButton = true) {
    // The handler is registered before the command starts, because the command asks for its dialog
    // while it is still running. The handler takes the place of the modal loop, so it shows and
    // hides the dialog itself.
    Dialogs().Handle([this, set, result](const vcl::TDialogRequest& rq) {
      EXPECT_EQ(rq.dialog, dialog.get());
      dialog->show();
      set(*dialog);
      dialog->hide();
      return vcl::TDialogAnswer{result};
    });
    if (!byButton) return form->Size_AdvGlowButtonMouseDown();
    auto* b = form->findChild<vcl::TAdvGlowButton*>("Size_AdvGlowButton");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled());
    b->click();
  }
  std::unique_ptr<TResize_Form> dialog;
  TMDIChild* doc = nullptr;
};

// The factor is left at 1.5, so 400 by 300 becomes 600 by 450. The single new undo step must cover
// the whole resize, since one Undo brings the old width back.
TEST_F(ResizeCommand, OkResizesTheDocumentAsOneUndoStep) {
  const int steps = doc->Proc().UndoCount();
  Run([](TResize_Form& d) { d.Faktor_RadioGroup->Button(1)->click(); });
  EXPECT_EQ(doc->PictureWidth(), 600);
  EXPECT_EQ(doc->PictureHeight(), 450);
  EXPECT_EQ(doc->Proc().UndoCount(), steps + 1);
  EXPECT_EQ(doc->Layers().Layers(0).Bitmap().Pixel(300, 200), CreateRGB(200, 20, 20));
  doc->Proc().Undo();
  EXPECT_EQ(doc->PictureWidth(), 400);
}

TEST_F(ResizeCommand, CanvasOnlyPlacesThePictureAndFillsTheRestTransparent) {
  Run([](TResize_Form& d) {
    d.Canvas_AdvOfficeCheckBox->click();
    d.BildPosition_RadioGroup->SetItemIndex(0);  // left column, top
    d.SizeTransparent_AdvOfficeCheckBox->SetChecked(true);
    d.Width_AdvSpinEdit->SetValue(500);
    d.Height_AdvSpinEdit->SetValue(400);
    // The factor goes to 1 after the sizes are entered, and the document still ends at 500 by 400,
    // so this factor leaves them as they are.
    d.DivMulFak_AdvSpinEdit->setValue(1);
  });
  ASSERT_EQ(doc->PictureWidth(), 500);
  ASSERT_EQ(doc->PictureHeight(), 400);
  const TIEBitmap& bg = doc->Layers().Layers(0).Bitmap();
  // The picture keeps its 400 by 300 pixels at the top left, so (10, 10) is still red and opaque,
  // while (450, 350) lies beyond both old edges.
  EXPECT_EQ(bg.Pixel(10, 10), CreateRGB(200, 20, 20));
  ASSERT_TRUE(bg.HasAlphaChannel());
  EXPECT_EQ(bg.Alpha(10, 10), 255);
  EXPECT_EQ(bg.Alpha(450, 350), 0) << "the new area";
}

// OK with a crop format chosen does not scale. It leaves a centred selection of half the sides,
// 200 by 150 for this picture, which starts at (100, 75), and sets the global resize_selektion. A
// later Cancel must undo both.
TEST_F(ResizeCommand, ACropFormatLeavesThePictureAndKeepsTheSelection) {
  Run([](TResize_Form& d) { d.Format->Button(resize::cfFraction)->click(); });
  EXPECT_EQ(doc->PictureWidth(), 400) << "not resized";
  ASSERT_TRUE(doc->ImageEnVect->Selected());
  EXPECT_EQ(doc->ImageEnVect->SelX1(), 100);
  EXPECT_EQ(doc->ImageEnVect->SelY1(), 75);
  EXPECT_TRUE(resize_selektion);
  // Cancel removes the selection.
  Run([](TResize_Form&) {}, vcl::mrCancel, false);
  EXPECT_FALSE(doc->ImageEnVect->Selected());
  EXPECT_FALSE(resize_selektion);
}

}  // namespace
