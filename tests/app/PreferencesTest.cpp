// The preferences window wired to the real main window: controls edit the
// main window's settings at once, the raw slider's rule, the undo and icon
// warnings, the white-balance pair, and what closing writes and changes.
#include <QAction>
#include <QFileInfo>
#include <QTest>

#include "MainWindowTestSupport.h"
#include "platform/Paths.h"
#include "vcl/IniFiles.h"
#include "views/Properties_Unit.h"

namespace {

class Preferences : public mvtest::MainWindowTest<> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Properties_Form = prefs = new TProperties_Form;
    form->WirePreferences();
  }
  void TearDown() override {
    delete prefs;
    Properties_Form = nullptr;
    MainWindowTest::TearDown();
  }
  TProperties_Form* prefs = nullptr;
};

TEST_F(Preferences, RawSliderSnapsAndGivesTheFactors) {
  EXPECT_NEAR(TProperties_Form::GammaOf(-100), 3.333, 0.001);
  EXPECT_NEAR(TProperties_Form::BrightnessOf(95), 0.975, 0.001);
  prefs->show();
  prefs->BrightAdvRangeSlider->SetPositionRight(5);
  EXPECT_EQ(prefs->BrightAdvRangeSlider->PositionRight(), 10);
  prefs->BrightAdvRangeSlider->SetPositionLeft(-4);
  EXPECT_EQ(prefs->BrightAdvRangeSlider->PositionLeft(), -10);
  prefs->BrightAdvRangeSlider->SetPositionLeft(-100);
  prefs->BrightAdvRangeSlider->SetPositionRight(95);
  EXPECT_NEAR(form->gamma, 3.333, 0.001);
  EXPECT_NEAR(form->brightness, 0.975, 0.001);
  prefs->RawAutoWB_CheckBox->SetChecked(true);
  prefs->RawReset_Button->click();
  EXPECT_DOUBLE_EQ(form->gamma, 2.222);
  EXPECT_DOUBLE_EQ(form->brightness, 1.0);
  EXPECT_FALSE(prefs->RawAutoWB_CheckBox->isChecked());
  EXPECT_TRUE(prefs->RawCameraWB_CheckBox->isChecked());
  EXPECT_EQ(prefs->BrightAdvRangeSlider->PositionLeft(), -100);
  EXPECT_EQ(prefs->BrightAdvRangeSlider->PositionRight(), 97);
}

TEST_F(Preferences, WhiteBalanceBoxesExcludeEachOther) {
  prefs->show();
  prefs->RawCameraWB_CheckBox->SetChecked(false);
  prefs->RawAutoWB_CheckBox->click();
  EXPECT_TRUE(prefs->RawAutoWB_CheckBox->isChecked());
  prefs->RawCameraWB_CheckBox->click();
  EXPECT_TRUE(prefs->RawCameraWB_CheckBox->isChecked());
  EXPECT_FALSE(prefs->RawAutoWB_CheckBox->isChecked());
  EXPECT_FALSE(form->IniCurrent("RAW", "AutoWB").toBool());
  EXPECT_TRUE(form->IniCurrent("RAW", "CameraWB").toBool());
}

TEST_F(Preferences, UndoLimitWarnsOnlyWhenItReachesTenFromBelow) {
  prefs->show();
  Dialogs().AnswerAllWith(vcl::mrOk);
  const auto warnings = [&] {
    return Dialogs().Texts().count("Achtung bei hohen Wertn wird viel Speicher benötigt !\nHight value you need many memory !");
  };
  prefs->UndoLimit_AdvSpinEdit->setValue(11);
  prefs->UndoLimit_AdvSpinEdit->setValue(10);
  EXPECT_EQ(warnings(), 0);
  prefs->UndoLimit_AdvSpinEdit->setValue(9);
  prefs->UndoLimit_AdvSpinEdit->setValue(10);
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(form->IniCurrent("Undo", "Limit").toInt(), 10);
}

TEST_F(Preferences, VeryBigIconsNeedAHighScreen) {
  prefs->Target.ScreenHeight = [] { return 768; };
  prefs->show();
  Dialogs().Answer(vcl::mrOk);
  prefs->Icons_RadioGroup->Button(2)->click();
  ASSERT_FALSE(Dialogs().Texts().isEmpty());
  EXPECT_EQ(Dialogs().Texts().back(), "Bildschirmauflösung für große Icons zu gering !");
  EXPECT_EQ(prefs->Icons_RadioGroup->ItemIndex(), 1);
  EXPECT_TRUE(BigIcons);
  EXPECT_FALSE(VeryBigIcons);
  prefs->Target.ScreenHeight = [] { return 1080; };
  prefs->Icons_RadioGroup->Button(2)->click();
  EXPECT_TRUE(VeryBigIcons);
  EXPECT_EQ(form->minimumHeight(), 850);
}

TEST_F(Preferences, ControlsEditTheMainSettingsAndClosingWritesTheOwnKeys) {
  form->bildmax = false;
  form->SaveChanges = true;
  prefs->show();
  EXPECT_TRUE(prefs->SaveChanges_CheckBox->isChecked());  // shown from the main window
  prefs->BildMax_CheckBox->click();
  prefs->SaveChanges_CheckBox->click();
  EXPECT_TRUE(form->bildmax);
  EXPECT_FALSE(form->SaveChanges);
  prefs->Frame_CheckBox->SetChecked(false);
  prefs->CroppedLayer_AdvOfficeCheckBox->SetChecked(true);
  prefs->RotateLayer_AdvOfficeCheckBox->SetChecked(false);
  form->Ebenendrehbar1->setChecked(true);
  prefs->BrightAdvRangeSlider->SetPositionRight(64);
  prefs->Picture_AdvGlowButton->click();  // "Übernehmen" closes
  EXPECT_FALSE(prefs->isVisible());
  EXPECT_FALSE(form->Ebenendrehbar1->isChecked());
  const vcl::TIniFile ini(platform::SettingsFile());
  EXPECT_FALSE(ini.ReadBool("Layer", "Frame", true));
  EXPECT_TRUE(ini.ReadBool("Layer", "Cropped", false));
  EXPECT_EQ(ini.ReadInteger("RAW", "BrightnessPos", 0), 64);
  EXPECT_EQ(ini.ReadString("RAW", "Brightness", ""), "0.8");
  EXPECT_EQ(ini.ReadInteger("Properties", "ColorStyle", -1), 1);
  // A new window reads them back.
  TProperties_Form again;
  EXPECT_FALSE(again.Frame_CheckBox->isChecked());
  EXPECT_TRUE(again.CroppedLayer_AdvOfficeCheckBox->isChecked());
  EXPECT_EQ(again.BrightAdvRangeSlider->PositionRight(), 64);
}

TEST_F(Preferences, ReachedFromTheFileMenuOnItsFirstPage) {
  prefs->PageControl1->SetActivePageIndex(3);
  form->findChild<QAction*>("Einstellungen1")->trigger();
  EXPECT_TRUE(prefs->isVisible());
  EXPECT_EQ(prefs->PageControl1->ActivePageIndex(), 0);
  EXPECT_EQ(form->hhTopic, "standardeinstellungen.htm");
  EXPECT_EQ(prefs->PageControl1->PageCount(), 6);
  EXPECT_FALSE(prefs->PageControl1->Page(5)->isEnabled());  // "Fangen"
  QTest::keyClick(prefs, Qt::Key_Escape);
  EXPECT_FALSE(prefs->isVisible());
}

}  // namespace
