// Tervane's quick-correction panel and its saving commands, driven offscreen.
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QTest>

#include "MervaloTest.h"
#include "RawTestFiles.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TImageEnView.h"
#include "rawdev/RawForm.h"
#include "rawdev/RawStrip.h"
#include "vcl/Controls.h"

using namespace rawdev;

namespace {

// The form's timers are driven by hand in these cases: a check looks at whether a timer is
// enabled, and Fire runs its work at once instead of waiting for the interval.
class RawFormQuick : public rawtest::HeldTimersTest {
protected:
  // A form that developed path (a ramp DNG written here first).
  std::unique_ptr<TRAW_Form> FormWith(const QString& path, int orientation = 1) {
    EXPECT_TRUE(rawtest::WriteRamp(path, 64, 48, orientation));
    // The form reads its settings while it is built and develops the file named there, so the raw
    // file and the closed settings file must both exist before the form is made.
    QFile f(ProgramDir() + "Tervane.ini");
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[MVRAW]\nFilename=" + path + "\n").toUtf8());
    f.close();
    auto form = std::make_unique<TRAW_Form>();
    // The development runs beside the window. Without this wait the view and UndoBase could still
    // be empty when a test looks at them.
    EXPECT_TRUE(form->WaitForDevelopment());
    return form;
  }
  // An unreadable file gives an invalid QSize, which equals none of the expected sizes, so a
  // missing output fails the comparison.
  static QSize SizeOf(const QString& path) {
    TImageEnIO io;
    return io.LoadFromFile(path) ? QSize(io.IEBitmap()->Width(), io.IEBitmap()->Height()) : QSize();
  }
};

TEST_F(RawFormQuick, SlidersHaveTheirRangesAndResetToNeutralWithTheRightButton) {
  auto f = FormWith(TempPath("a/a.dng"));
  const TQuickSliders neutral;
  EXPECT_EQ(f->QuickSliders(), neutral);
  EXPECT_EQ(f->Weiss_AdvTrackBar->maximum(), 255);
  EXPECT_EQ(f->Weiss_AdvTrackBar->Position(), 255);
  EXPECT_EQ(f->Klarheit_AdvTrackBar->minimum(), -15);
  EXPECT_EQ(f->Reparatur_AdvTrackBar->minimum(), 0);
  EXPECT_EQ(f->Blende_AdvTrackBar->Hint(), "Änderung der Belichtung");
  f->show();
  // Moving a slider from code does not start the corrections. The right button does, and it also
  // returns the slider to its neutral 255 and starts the 200 ms timer.
  f->Weiss_AdvTrackBar->setValue(100);
  EXPECT_FALSE(f->ToneEditsActive);
  QTest::mousePress(f->Weiss_AdvTrackBar, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(f->ToneEditsActive) << "the first press starts the corrections";
  EXPECT_EQ(f->Weiss_AdvTrackBar->Position(), 255);
  EXPECT_TRUE(f->Raw_Timer.Enabled());
  EXPECT_EQ(f->Raw_Timer.Interval(), 200);
}

TEST_F(RawFormQuick, ARunCorrectsTheViewFromTheDevelopedPicture) {
  auto f = FormWith(TempPath("a/a.dng"));
  const TIEBitmap developed = f->UndoBase;
  f->ToneEditsActive = true;
  f->Blende_AdvTrackBar->setValue(50);
  f->Raw_Timer.Fire();
  EXPECT_GT(f->ImageEnView1->IEBitmap().Pixel(32, 24).g, developed.Pixel(32, 24).g);
  EXPECT_TRUE(f->CurveUsed);
  const uint8_t once = f->ImageEnView1->IEBitmap().Pixel(32, 24).g;
  // A second run with the same position must give the same pixel. Each run starts from UndoBase,
  // which stays as developed; if it started from the view, an exposure of 50 would add up with
  // every run.
  f->Raw_Timer.Fire();
  EXPECT_EQ(f->ImageEnView1->IEBitmap().Pixel(32, 24).g, once) << "each position acts absolutely";
  EXPECT_EQ(f->UndoBase.Pixel(32, 24).g, developed.Pixel(32, 24).g);
  // After a development the corrections are started again.
  f->DevelopRaw();
  ASSERT_TRUE(f->WaitForDevelopment());
  EXPECT_TRUE(f->Raw_Timer.Enabled());
}

TEST_F(RawFormQuick, ResetKeepsVibranceAndEndsTheCorrections) {
  auto f = FormWith(TempPath("a/a.dng"));
  f->ToneEditsActive = true;
  // Every slider is moved off neutral, so the comparison below shows that vibrance alone survives
  // the reset.
  f->SetQuickSliders({.exposure = 20, .contrast = 30, .black = 10, .white = 200, .saturation = 5, .clarity = 3, .vibrance = 40});
  f->Raw_Timer.Fire();
  f->Reset_BitBtnClick();
  TQuickSliders expected;
  expected.vibrance = 40;
  EXPECT_EQ(f->QuickSliders(), expected);
  EXPECT_FALSE(f->ToneEditsActive);
  // The reset also starts a development, which has to end before the form goes away.
  ASSERT_TRUE(f->WaitForDevelopment());
}

TEST_F(RawFormQuick, HistogramClicksSetBlackOrWhitePointWithAPictureInTheStrip) {
  auto empty = std::make_unique<TRAW_Form>();
  empty->HistogramClick(40, Qt::LeftButton);
  EXPECT_EQ(empty->Schwarzwert_AdvTrackBar->Position(), 0) << "no picture in the strip";
  EXPECT_FALSE(empty->ToneEditsActive);
  empty.reset();
  auto f = FormWith(TempPath("a/a.dng"));
  f->show();
  // The column clicked is the tone value itself: x = 40 with the left button sets black to 40, x =
  // 220 with the right button sets white to 220.
  QTest::mouseClick(f->HistogramBox, Qt::LeftButton, Qt::NoModifier, QPoint(40, 50));
  EXPECT_EQ(f->Schwarzwert_AdvTrackBar->Position(), 40);
  QTest::mouseClick(f->HistogramBox, Qt::RightButton, Qt::NoModifier, QPoint(220, 50));
  EXPECT_EQ(f->Weiss_AdvTrackBar->Position(), 220);
  EXPECT_TRUE(f->ToneEditsActive);
  EXPECT_TRUE(f->Raw_Timer.Enabled());
}

TEST_F(RawFormQuick, SizeFieldsAndFormat) {
  auto f = std::make_unique<TRAW_Form>();
  // Only one side can be given. Setting the height puts -1 into the width and the other way round.
  f->NewHeight_Edit->setValue(800);
  EXPECT_EQ(f->NewWidth_Edit->value(), -1);
  f->NewWidth_Edit->setValue(5);
  EXPECT_EQ(f->NewHeight_Edit->value(), -1);
  // A width of 5 is accepted while typing and raised to the minimum of 10 only when editing ends.
  emit f->NewWidth_Edit->editingFinished();
  EXPECT_EQ(f->NewWidth_Edit->value(), 10);
  f->Format_ComboBox->setCurrentIndex(1);
  EXPECT_EQ(f->FormatText(), ".PNG");
  // Without a file the whole options panel is disabled, so isEnabled would be false for any
  // format. isEnabledTo leaves the panel's own state out and tells what the format alone decides.
  EXPECT_FALSE(f->JPG_AdvTrackBar->isEnabledTo(f->RawOptions_Panel));
  f->Format_ComboBox->setCurrentIndex(0);
  EXPECT_TRUE(f->JPG_AdvTrackBar->isEnabledTo(f->RawOptions_Panel));
  EXPECT_EQ(f->Format_ComboBox->count(), 6);
}

TEST_F(RawFormQuick, SingleSaveIsTurnedByOrientationSixTheBatchIsNot) {
  auto f = FormWith(TempPath("six/a.dng"), 6);
  ASSERT_TRUE(f->PictureDeveloped);
  // The corrections are not saved.
  f->ToneEditsActive = true;
  // The view is made brighter first, so the pixel comparison below would fail if the save took the
  // corrected view instead of the developed picture.
  f->Blende_AdvTrackBar->setValue(80);
  f->Raw_Timer.Fire();
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.caption, "Save RAW as");
    EXPECT_TRUE(rq.filter.startsWith("JPEG Image (*.jpg;*.jpeg;*.jpe;*.jif)|"));
    vcl::TDialogAnswer a;
    a.result = vcl::mrOk;
    a.value = TempPath("single");  // no extension: the filter's one
    // The filter index counts from 1. JPEG is the first filter and the second one supplies ".png".
    a.filterIndex = 2;
    return a;
  });
  f->SaveAsClick();
  EXPECT_EQ(SizeOf(TempPath("single.png")), QSize(48, 64));
  TImageEnIO io;
  ASSERT_TRUE(io.LoadFromFile(TempPath("single.png")));
  const TDevelopResult plain = DevelopRawFile(f->fFilename, f->CurrentOptions());
  // PNG is lossless, so the saved pixel must equal that of a new development with the same
  // options.
  EXPECT_EQ(io.IEBitmap()->Pixel(24, 32).g, plain.picture.Pixel(24, 32).g);

  f->ImageEnMView1->SetAllChecked(true);
  f->SaveDir_Edit->setText(TempPath("batch"));
  f->Format_ComboBox->setCurrentIndex(1);
  // Answers are used up in the order the dialogs appear, so they have to be queued before the
  // click. Requests keeps counting over the whole test: 0 was the save dialog, 1 is the question,
  // 2 the report.
  Dialogs().Answer(vcl::mrYes);  // convert?
  Dialogs().Answer(vcl::mrOk);   // the report
  f->SaveAllClick();
  ASSERT_EQ(Dialogs().Requests().size(), 3u);
  EXPECT_EQ(Dialogs().Requests()[1].text, "Sollen alle 1 selektierten Bilder ins Verzeichnis " + TempPath("batch") +
                                              "\nund Format xxx.PNG konvertiert werden ?");
  EXPECT_TRUE(Dialogs().Requests()[2].text.startsWith("1 Bilder gespeichert, 0 übersprungen"));
  // The batch writes the stored 64 x 48 although the single save of the same file gave 48 x 64.
  EXPECT_EQ(SizeOf(TempPath("batch/a.PNG")), QSize(64, 48));

  // Again: the existing file is asked about once; No numbers the new one.
  Dialogs().Answer(vcl::mrYes);
  Dialogs().Answer(vcl::mrNo);
  Dialogs().Answer(vcl::mrOk);
  f->SaveAllClick();
  ASSERT_EQ(Dialogs().Requests().size(), 6u);
  EXPECT_EQ(Dialogs().Requests()[4].text, "Vorhandene Dateien überschreiben?");
  EXPECT_TRUE(QFileInfo(TempPath("batch/a_1.PNG")).isFile());
}

TEST_F(RawFormQuick, ABatchWithNothingCheckedAsksNothing) {
  auto f = FormWith(TempPath("a/a.dng"));
  // The strip does hold the file, but without a check mark the command ends before its first
  // question.
  f->SaveAllClick();
  EXPECT_TRUE(Dialogs().Requests().empty());
}

}  // namespace
