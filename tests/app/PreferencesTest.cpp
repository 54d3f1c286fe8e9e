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

// Builds a TProperties_Form on the address of the main window's Prefs, so both windows share one
// settings object and a change on either side can be checked on the other. The tests move controls
// and look for the effect in the main window's members, in IniCurrent, or in the settings file
// once closing or RW_Ini(false) has written it. What went through the file is read back with a
// fresh TIniFile, a second TProperties_Form or RW_Ini(true).
class Preferences : public mvtest::MainWindowTest<> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The global is set before WirePreferences runs, as that call gets no argument naming the
    // window.
    Properties_Form = prefs = new TProperties_Form(&form->Prefs);
    form->WirePreferences();
  }
  void TearDown() override {
    // Goes before the base TearDown, while the form whose Prefs it points to still exists; the
    // global is then cleared so that it does not keep the address of a deleted window.
    delete prefs;
    Properties_Form = nullptr;
    MainWindowTest::TearDown();
  }
  TProperties_Form* prefs = nullptr;
};

TEST_F(Preferences, RawSliderSnapsAndGivesTheFactors) {
  // The left end of the slider gives gamma, the right end brightness. The same positions, -100 and
  // 95, are set on the slider below and must reach the main window as these factors.
  EXPECT_NEAR(TProperties_Form::GammaOf(-100), 3.333, 0.001);
  EXPECT_NEAR(TProperties_Form::BrightnessOf(95), 0.975, 0.001);
  prefs->show();
  // Positions near the middle are pushed outwards: 5 on the right becomes 10, and -4 on the left
  // becomes -10.
  prefs->BrightAdvRangeSlider->SetPositionRight(5);
  EXPECT_EQ(prefs->BrightAdvRangeSlider->PositionRight(), 10);
  prefs->BrightAdvRangeSlider->SetPositionLeft(-4);
  EXPECT_EQ(prefs->BrightAdvRangeSlider->PositionLeft(), -10);
  prefs->BrightAdvRangeSlider->SetPositionLeft(-100);
  prefs->BrightAdvRangeSlider->SetPositionRight(95);
  EXPECT_NEAR(form->gamma, 3.333, 0.001);
  EXPECT_NEAR(form->brightness, 0.975, 0.001);
  // Auto is switched on so that the reset has something to undo; it must bring back camera white
  // balance along with the factors.
  prefs->RawAutoWB_CheckBox->SetChecked(true);
  prefs->RawReset_Button->click();
  // The reset gamma does not follow from the slider position: the left end finishes at -100, for
  // which GammaOf gives 3.333, yet gamma is 2.222.
  EXPECT_DOUBLE_EQ(form->gamma, 2.222);
  EXPECT_DOUBLE_EQ(form->brightness, 1.0);
  EXPECT_FALSE(prefs->RawAutoWB_CheckBox->isChecked());
  EXPECT_TRUE(prefs->RawCameraWB_CheckBox->isChecked());
  EXPECT_EQ(prefs->BrightAdvRangeSlider->PositionLeft(), -100);
  EXPECT_EQ(prefs->BrightAdvRangeSlider->PositionRight(), 97);
}

TEST_F(Preferences, WhiteBalanceBoxesExcludeEachOther) {
  prefs->show();
  // With the camera box off, auto can be turned on alone; the later click on camera then has to
  // clear it.
  prefs->RawCameraWB_CheckBox->SetChecked(false);
  prefs->RawAutoWB_CheckBox->click();
  EXPECT_TRUE(prefs->RawAutoWB_CheckBox->isChecked());
  prefs->RawCameraWB_CheckBox->click();
  EXPECT_TRUE(prefs->RawCameraWB_CheckBox->isChecked());
  EXPECT_FALSE(prefs->RawAutoWB_CheckBox->isChecked());
  // Read while the window is still open, so the exclusion must reach the main window's settings at
  // once and not on closing.
  EXPECT_FALSE(form->IniCurrent("RAW", "AutoWB").toBool());
  EXPECT_TRUE(form->IniCurrent("RAW", "CameraWB").toBool());
}

TEST_F(Preferences, UndoLimitWarnsOnlyWhenItReachesTenFromBelow) {
  prefs->show();
  Dialogs().AnswerAllWith(vcl::mrOk);
  // Counts over the dialogs recorded so far, so the figure is cumulative.
  const auto warnings = [&] {
    return Dialogs().Texts().count("Achtung bei hohen Wertn wird viel Speicher benötigt !\nHight value you need many memory !");
  };
  // Going to 11 gives no warning, and neither does the step from 11 down to 10. Only the later
  // step from 9 up to 10 does.
  prefs->UndoLimit_AdvSpinEdit->setValue(11);
  prefs->UndoLimit_AdvSpinEdit->setValue(10);
  EXPECT_EQ(warnings(), 0);
  prefs->UndoLimit_AdvSpinEdit->setValue(9);
  prefs->UndoLimit_AdvSpinEdit->setValue(10);
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(form->IniCurrent("Undo", "Limit").toInt(), 10);
}

TEST_F(Preferences, VeryBigIconsNeedAHighScreen) {
  // The screen height comes from a replaceable function, so no real display of that size is
  // needed. 768 is below the minimum height of 850 that very big icons give the main window; 1080
  // is above it.
  prefs->Target.ScreenHeight = [] { return 768; };
  prefs->show();
  // Queued before the click, because the warning comes up while the click is being handled.
  Dialogs().Answer(vcl::mrOk);
  prefs->Icons_RadioGroup->Button(2)->click();
  ASSERT_FALSE(Dialogs().Texts().isEmpty());
  EXPECT_EQ(Dialogs().Texts().back(), "Bildschirmauflösung für große Icons zu gering !");
  // The refused choice 2 falls back to index 1, and the two icon globals follow the corrected
  // index.
  EXPECT_EQ(prefs->Icons_RadioGroup->ItemIndex(), 1);
  EXPECT_TRUE(BigIcons);
  EXPECT_FALSE(VeryBigIcons);
  prefs->Target.ScreenHeight = [] { return 1080; };
  prefs->Icons_RadioGroup->Button(2)->click();
  EXPECT_TRUE(VeryBigIcons);
  EXPECT_EQ(form->minimumHeight(), 850);
}

TEST_F(Preferences, ControlsEditTheMainSettingsAndClosingWritesTheOwnKeys) {
  // Known starting values make the toggling clicks predictable: bildmax goes from false to true,
  // SaveChanges from true to false.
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
  // Set against the unchecked rotate box on purpose, so that closing has to bring the menu item
  // into line with the preference.
  form->Ebenendrehbar1->setChecked(true);
  prefs->BrightAdvRangeSlider->SetPositionRight(64);
  prefs->Picture_AdvGlowButton->click();  // "Übernehmen" closes
  EXPECT_FALSE(prefs->isVisible());
  EXPECT_FALSE(form->Ebenendrehbar1->isChecked());
  // The defaults passed to these reads differ from the expected values, so a key that was not
  // written fails the check. Position 64 is stored next to the factor derived from it, the text
  // 0.8.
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

// The live preferences: each control edits the main window's object, which
// the tools and the layer palette read; shown again, the controls show the object.
TEST_F(Preferences, LiveControlsEditTheMainWindowsObject) {
  prefs->show();
  // Pairs a box with its field through a pointer to member, so one loop checks them all and a
  // further box needs only a row.
  const std::pair<vcl::TCheckBox*, bool TPreferences::*> boxes[] = {
      {prefs->LayerLocked_CheckBox, &TPreferences::LayerLocked},
      {prefs->AspectRatio_CheckBox, &TPreferences::AspectRatio},
      {prefs->LayerNotVisible_CheckBox, &TPreferences::LayerNotVisible},
      {prefs->DrawOuter_CheckBox, &TPreferences::DrawOuter},
      {prefs->Frame_CheckBox, &TPreferences::Frame},
      {prefs->CroppedLayer_AdvOfficeCheckBox, &TPreferences::Cropped},
      {prefs->RotateLayer_AdvOfficeCheckBox, &TPreferences::RotateLayer},
      {prefs->VisibleAll_CheckBox, &TPreferences::VisibleAll},
      {prefs->AlphaChannel_CheckBox, &TPreferences::AlphaChannel},
      {prefs->clearRotTranz_CheckBox, &TPreferences::ClearAfterRotation},
      {prefs->CloneDownStart_AdvOfficeCheckBox, &TPreferences::clonestartpoint},
      {prefs->MagicBrushStart_AdvOfficeCheckBox, &TPreferences::magicbrushstartpoint},
  };
  for (const auto& [box, field] : boxes) {
    // Flipping whatever value is found keeps the check independent of the defaults; a box wired to
    // another field fails because its own field stays as it was.
    const bool before = form->Prefs.*field;
    EXPECT_EQ(box->isChecked(), before) << box->objectName().toStdString();
    box->SetChecked(!before);
    EXPECT_EQ(form->Prefs.*field, !before) << box->objectName().toStdString();
  }
  EXPECT_EQ(prefs->CloneDownStart_AdvOfficeCheckBox->Caption(), "Clonen immer vom Startpunkt");
  // Choice 0 means no antialiasing, and the index itself is what the main window stores.
  prefs->RotateQuality_AdvRadioGroup->Button(0)->click();
  EXPECT_EQ(form->Prefs.RotateQuality, 0);
  EXPECT_FALSE(form->Prefs.RotateAntialiased());
  EXPECT_EQ(form->IniCurrent("Rotate", "Antialiasmode").toInt(), 0);
  prefs->Malwerkzeug_Groupbox->Button(3)->click();
  prefs->Werkzeug_Groupbox->Button(2)->click();
  prefs->CursorStyle_Groupbox->Button(1)->click();
  EXPECT_EQ(form->Prefs.Pinselspitze, 3);
  EXPECT_EQ(form->Prefs.Werkzeugspitze, 2);
  EXPECT_EQ(form->Prefs.CursorStyle, 1);
  EXPECT_FALSE(prefs->Rundheit_TrackBar->isEnabled());  // only a round footprint has a roundness

  // The object is changed while the window is closed, so showing it has to load the values anew:
  // Pinselspitze 0 instead of the 3 clicked above, RotateQuality 2 instead of 0.
  prefs->close();
  form->Prefs.LayerLocked = true;
  form->Prefs.Pinselspitze = 0;
  form->Prefs.clonestartpoint = false;
  form->Prefs.RotateQuality = 2;
  prefs->show();
  EXPECT_TRUE(prefs->LayerLocked_CheckBox->isChecked());
  EXPECT_EQ(prefs->Malwerkzeug_Groupbox->ItemIndex(), 0);
  EXPECT_FALSE(prefs->CloneDownStart_AdvOfficeCheckBox->isChecked());
  EXPECT_EQ(prefs->RotateQuality_AdvRadioGroup->ItemIndex(), 2);
}

// The main settings table stores the rotation, pointer and magic-brush
// preferences; the preferences window's own table the layer defaults.
TEST_F(Preferences, TheSettingsTablesStoreTheLiveObject) {
  form->Prefs.RotateQuality = 2;
  form->Prefs.ClearAfterRotation = false;
  form->Prefs.Pinselspitze = 3;
  form->Prefs.Werkzeugspitze = 0;
  form->Prefs.CursorStyle = 1;
  form->Prefs.magicbrushstartpoint = true;
  form->Prefs.DrawOuter = true;
  form->Prefs.AlphaChannel = false;
  // False writes and true reads. Both windows write here, as each table holds only its share of
  // the object.
  form->RW_Ini(false);
  prefs->RW_Ini(false);
  // The constructor loads the stored layer defaults into the object it is given, so read is filled
  // without any control being touched.
  TPreferences read;
  TProperties_Form again(&read);
  EXPECT_TRUE(read.DrawOuter);
  EXPECT_FALSE(read.AlphaChannel);
  EXPECT_TRUE(again.DrawOuter_CheckBox->isChecked());
  // Back to the defaults, so the values checked below are not just left over from the assignments
  // above. Assigning keeps the object in place, and the pointer given to prefs stays valid.
  form->Prefs = TPreferences();
  form->RW_Ini(true);
  EXPECT_EQ(form->Prefs.RotateQuality, 2);
  EXPECT_FALSE(form->Prefs.ClearAfterRotation);
  EXPECT_EQ(form->Prefs.Pinselspitze, 3);
  EXPECT_EQ(form->Prefs.Werkzeugspitze, 0);
  EXPECT_EQ(form->Prefs.CursorStyle, 1);
  EXPECT_TRUE(form->Prefs.magicbrushstartpoint);
}

// The text and border selectors pick in the chosen style.
TEST_F(Preferences, TheColourStyleChoosesHowTheSelectorsPick) {
  prefs->show();
  prefs->PageControl1->SetActivePageIndex(4);
  const std::pair<int, const char*> styles[] = {
      {0, "QColorDialog"}, {1, "vcl::TSwatchColorDialog"}, {2, "vcl::TSpectrumColorDialog"}};
  for (const auto& [index, dialogClass] : styles) {
    prefs->ColorChema_RadioGroup->Button(index)->click();
    // Fresh for each pass, so a style that opens no dialog leaves it empty and fails instead of
    // passing with an earlier name.
    QString shown;
    // Notes the class of the dialog about to open and cancels it, so no colour is picked.
    Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
      if (rq.dialog) shown = QString::fromLatin1(rq.dialog->metaObject()->className());
      return vcl::TDialogAnswer{vcl::mrCancel};
    });
    prefs->BorderColor_AdvOfficeColorSelector->click();
    EXPECT_EQ(shown, dialogClass);
  }
  prefs->close();
  // Closing stores the style clicked last, index 2.
  EXPECT_EQ(vcl::TIniFile(platform::SettingsFile()).ReadInteger("Properties", "ColorStyle", -1), 2);
}

TEST_F(Preferences, ReachedFromTheFileMenuOnItsFirstPage) {
  // Another page is put in front first, so index 0 afterwards proves that opening returns to the
  // first page; the button is tried from page 2 for the same reason.
  prefs->PageControl1->SetActivePageIndex(3);
  form->findChild<QAction*>("Einstellungen1")->trigger();
  EXPECT_TRUE(prefs->isVisible());
  EXPECT_EQ(prefs->PageControl1->ActivePageIndex(), 0);
  EXPECT_EQ(form->hhTopic, "standardeinstellungen.htm");
  EXPECT_EQ(prefs->PageControl1->PageCount(), 6);
  EXPECT_FALSE(prefs->PageControl1->Page(5)->isEnabled());  // "Fangen"
  // Escape has to hide the window here, or the button check below would find it already visible.
  QTest::keyClick(prefs, Qt::Key_Escape);
  EXPECT_FALSE(prefs->isVisible());
  // The file tool bar's button opens it the same way.
  prefs->PageControl1->SetActivePageIndex(2);
  auto* button = form->findChild<vcl::TAdvGlowButton*>("Property_AdvGlowButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Tag(), 318);
  button->click();
  EXPECT_TRUE(prefs->isVisible());
  EXPECT_EQ(prefs->PageControl1->ActivePageIndex(), 0);
}

}  // namespace
