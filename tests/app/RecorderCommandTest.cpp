// The main window's desktop-recorder command: it shows the recorder, stops a
// running recording with its LED, and a recorded frame becomes a document.
#include <QStandardPaths>
#include <QTest>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/view/TImageEnMView.h"
#include "video/DT_to_AVI_Unit.h"

namespace {

// Every grab gives the same 48 by 32 picture in one colour, whatever its arguments, so the frame
// can be recognised by size and colour once it has become a document.
class TStillScreen : public recorder::IScreenSource {
public:
  QImage Grab(bool, QString*) override {
    QImage f(48, 32, QImage::Format_RGB32);
    f.fill(QColor(30, 160, 220));
    return f;
  }
};
// Neither a mouse button nor Esc is ever reported, so the recording runs on until the test's own
// click stops it.
class TNoInput : public recorder::IInputSource {
public:
  bool ButtonPressedSinceLastCheck() override { return false; }
  bool EscPressedSinceLastCheck() override { return false; }
};

class RecorderCommand : public mvtest::MainWindowTest<> {
protected:
  // A skip leaves SetUp early, yet TearDown still runs, so it has to cope with an empty
  // recorderForm. The hooks for platform, screen and input are replaced before the recorder is
  // wired and before a recording starts.
  void SetUp() override {
    MainWindowTest::SetUp();
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
    recorderForm = std::make_unique<TDesktop_AVI_Form>();
    Desktop_AVI_Form = recorderForm.get();
    recorderForm->PlatformName = [] { return QString("xcb"); };
    recorderForm->MakeScreen = [] { return std::make_unique<TStillScreen>(); };
    recorderForm->MakeInput = [] { return std::make_unique<TNoInput>(); };
    form->WireRecorder();
    form->avi_file = ProgramDir() + "desk.avi";
  }
  void TearDown() override {
    // The global only borrows the form that recorderForm owns. It is cleared first, so it does not
    // point to a destroyed form while the base fixture takes the main window down.
    Desktop_AVI_Form = nullptr;
    recorderForm.reset();
    MainWindowTest::TearDown();
  }
  std::unique_ptr<TDesktop_AVI_Form> recorderForm;
};

TEST_F(RecorderCommand, ShowsTheRecorderStopsItsRecordingAndHandsAFrameOver) {
  form->AviVideoDesktop1->trigger();
  ASSERT_TRUE(recorderForm->isVisible());
  EXPECT_EQ(recorderForm->AdvFileNameEdit->text(), form->avi_file);
  EXPECT_EQ(browser->Memo2->Lines(), QStringList{"AVI"});

  recorderForm->MB_CheckBox->SetChecked(false);
  recorderForm->Record_ButtonClick();
  ASSERT_TRUE(recorderForm->Recording());
  EXPECT_TRUE(form->Rec_Timer->Enabled());
  EXPECT_TRUE(form->RecordLedOn);
  EXPECT_EQ(form->Record_AdvGlowButton->toolTip(), "Aufnahme läuft, Esc beendet sie");
  for (int i = 0; i < 3; ++i) recorderForm->Record_Timer->Fire();
  QTest::mouseClick(form->Record_AdvGlowButton, Qt::LeftButton);  // the same command stops it
  EXPECT_FALSE(recorderForm->Recording());
  EXPECT_FALSE(form->Rec_Timer->Enabled());
  EXPECT_FALSE(form->RecordLedOn);
  // Two ticks after the skipped first, and the click on the button itself, drawn at once.
  ASSERT_EQ(recorderForm->ImageEnMView1->ImageCount(), 3);

  recorderForm->ImageEnMView1DblClick();
  // The count has to stop the test here, because front() on an empty list is undefined.
  ASSERT_EQ(form->MDIChildren().size(), 1u);
  TMDIChild* doc = form->MDIChildren().front();
  EXPECT_EQ(doc->Caption(), "AVI_Picture");
  const TIEBitmap& pic = doc->ImageEnVect->IEBitmap();
  EXPECT_EQ(pic.Width(), 48);
  EXPECT_EQ(pic.Height(), 32);
  const TRGB px = pic.Pixel(10, 10);
  // Each checked channel may be off by up to 3 levels, so a red value from 27 to 33 passes.
  EXPECT_NEAR(px.r, 30, 3);
  EXPECT_NEAR(px.b, 220, 3);
  EXPECT_FALSE(recorderForm->isVisible());
}

}  // namespace
