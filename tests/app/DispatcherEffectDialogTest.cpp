// The shared shape of the tool dialogs: settings, preview countdown, sliders,
// OK/Reset/Esc and the dialog's own undo step on the document.
#include <gtest/gtest.h>

#include <QTest>

#include "MervaloTest.h"
#include "app/Childwin.h"
#include "app/EffectDialog.h"
#include "app/MainWindow.h"
#include "vcl/IniFiles.h"

namespace {

// Brightens the work layer by the strength slider: a preview that must start
// from the restored picture, or it would add up.
class TBrightDialog : public EffectDialog {
public:
  explicit TBrightDialog(QWidget* owner = nullptr) : EffectDialog(owner, "Bright_Form", "Bright") {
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
  vcl::TAdvTrackBar* Strength;
  vcl::TAdvTrackBar* Radius;
};

class DispatcherEffectDialog : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    mvtest::MervaloTest::SetUp();
    IniPath.clear();  // a main window of an earlier test in this process may have left its own
  }
  void TearDown() override {
    ActiveChild = nullptr;
    mvtest::MervaloTest::TearDown();
  }
  QString Ini() const { return ProgramDir() + "Mervalo.ini"; }
};

}  // namespace

TEST_F(DispatcherEffectDialog, SettingsReadWhenMadeAndWrittenWhenClosed) {
  {
    vcl::TIniFile ini(Ini());
    ini.WriteInteger("Bright", "Strength_AdvTrackBar", 40);
  }
  TBrightDialog d;
  EXPECT_EQ(d.Strength->Position(), 40);
  EXPECT_EQ(d.Radius->Position(), 5);  // missing key: the default
  d.Strength->SetPosition(70);
  d.done(vcl::mrCancel);  // settings are kept on Cancel as well
  vcl::TIniFile ini(Ini());
  EXPECT_EQ(ini.ReadInteger("Bright", "Strength_AdvTrackBar", 0), 70);
  EXPECT_EQ(ini.ReadInteger("Bright", "Radius_AdvTrackBar", 0), 5);
}

TEST_F(DispatcherEffectDialog, ChangesWaitForTheCountdownReleasesPreviewAtOnce) {
  TBrightDialog d;
  const int start = d.PreviewCount();
  d.Strength->SetPosition(30);
  EXPECT_EQ(d.Countdown(), 2);
  EXPECT_TRUE(d.PreviewTimer->Enabled());
  EXPECT_EQ(d.PreviewTimer->Interval(), 100);
  d.PreviewTimer->Fire();
  EXPECT_EQ(d.PreviewCount(), start);
  d.Strength->SetPosition(31);  // a new change re-arms the countdown
  d.PreviewTimer->Fire();
  EXPECT_EQ(d.PreviewCount(), start);
  d.PreviewTimer->Fire();
  EXPECT_EQ(d.PreviewCount(), start + 1);
  EXPECT_FALSE(d.PreviewTimer->Enabled());
  d.PreviewTimer->Fire();  // a stray tick after the preview does nothing
  EXPECT_EQ(d.PreviewCount(), start + 1);
  d.Radius->SetPosition(9);
  EXPECT_EQ(d.Countdown(), 4);  // each slider has its own countdown
  emit d.Radius->Released();
  EXPECT_EQ(d.PreviewCount(), start + 2);
  EXPECT_EQ(d.Countdown(), 0);
}

TEST_F(DispatcherEffectDialog, RightClickResetsOneSliderResetButtonAll) {
  TBrightDialog d;
  d.show();
  d.Strength->SetPosition(80);
  d.Radius->SetPosition(30);
  const int before = d.PreviewCount();
  QTest::mouseClick(d.Strength, Qt::RightButton);
  EXPECT_EQ(d.Strength->Position(), 20);
  EXPECT_EQ(d.Radius->Position(), 30);
  EXPECT_EQ(d.PreviewCount(), before + 1);
  d.Strength->SetPosition(80);
  QTest::mouseClick(d.Reset_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(d.Strength->Position(), 20);
  EXPECT_EQ(d.Radius->Position(), 5);
  EXPECT_EQ(d.PreviewCount(), before + 2);
}

TEST_F(DispatcherEffectDialog, OkAndEscGiveTheirResults) {
  TBrightDialog ok;
  ok.show();
  QTest::mouseClick(ok.OK_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(ok.result(), vcl::mrOk);
  TBrightDialog esc;
  esc.show();
  QTest::keyClick(&esc, Qt::Key_Escape);
  EXPECT_EQ(esc.result(), vcl::mrCancel);
  EXPECT_FALSE(esc.isVisible());
}

TEST_F(DispatcherEffectDialog, LivePreviewKeepsItsOwnUndoStepOnlyWhileOpen) {
  auto* doc = new TMDIChild;
  TIEBitmap pic(4, 3, ie24RGB);
  pic.Fill(TRGB{10, 10, 10});
  doc->SetPicture(pic);
  doc->Proc().SaveUndoCaptioned("Sepia");  // the dispatcher's step
  ActiveChild = doc;
  {
    TBrightDialog d;
    d.LivePreview = true;
    d.show();  // first activation: own step and the first preview
    EXPECT_EQ(doc->UndoCount(), 2);
    EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(0, 0).r, 30);
    d.Strength->SetPosition(50);
    emit d.Strength->Released();
    // Each preview starts from the picture of the dialog's own step.
    EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(0, 0).r, 60);
    d.hide();
    d.show();  // a second activation does not record another step
    EXPECT_EQ(doc->UndoCount(), 2);
    d.done(vcl::mrOk);
    EXPECT_EQ(doc->UndoCount(), 1);
    EXPECT_EQ(doc->Proc().UndoCaptions(0), "Sepia");
    EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(0, 0).r, 60);  // the preview stays
    d.FormClose();  // closing twice drops nothing more
    EXPECT_EQ(doc->UndoCount(), 1);
  }
  delete doc;
}
