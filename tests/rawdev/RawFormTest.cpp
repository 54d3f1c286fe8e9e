// Tervane's window, driven offscreen: its settings file, the start with a
// stored file, the thumbnail strip's clicks, the options and their factors,
// reset, styles and the file commands.
#include <QDockWidget>
#include <QFile>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTest>

#include "MervaloTest.h"
#include "RawTestFiles.h"
#include "imagepack/view/TImageEnView.h"
#include "rawdev/RawForm.h"
#include "rawdev/RawStrip.h"
#include "vcl/Controls.h"
#include "vcl/IniFiles.h"
#include "vcl/RangeSlider.h"

using namespace rawdev;

namespace {

// Most cases write the settings and raw files first, then build the form through NewForm and drive
// it with clicks or direct calls. Timers are held, so a test fires them itself.
class RawForm : public rawtest::HeldTimersTest {
protected:
  // Has to run before NewForm, since the form reads the file while it is built. The QFile closes
  // at the end of the function, so the text is on disk by then. A failed ASSERT leaves only this
  // helper, not the test calling it.
  void WriteSettings(const QString& text) {
    QFile f(ProgramDir() + "Tervane.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[MVRAW]\n" + text).toUtf8());
  }
  // n raw files a.dng, b.dng, ... in a folder of their own; the first one's path.
  QString Shots(int n, const QString& folder = "shots") {
    QString first;
    for (int i = 0; i < n; ++i) {
      const QString p = TempPath(folder + "/" + QChar('a' + i) + ".dng");
      // The last argument grows with the index, so the files develop to different pixels and a
      // test can tell which one the view shows.
      EXPECT_TRUE(rawtest::WriteRamp(p, 64, 48, 1, i * 100));
      if (i == 0) first = p;
    }
    return first;
  }
  std::unique_ptr<TRAW_Form> NewForm() {
    auto f = std::make_unique<TRAW_Form>();
    // With no file to develop the wait returns true at once, so this also holds for empty
    // settings.
    EXPECT_TRUE(f->WaitForDevelopment());
    return f;
  }
  static void ClickThumb(TRAW_Form& f, int index, bool twice = false) {
    // The strip takes its mouse events on the viewport, and CellRect is in the viewport's
    // coordinates. The index counts from 0.
    QWidget* vp = f.ImageEnMView1->viewport();
    const QPoint at = f.ImageEnMView1->CellRect(index).center();
    if (twice) QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, at);
    else QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at);
  }
};

TEST_F(RawForm, EmptySettingsGiveTheDefaults) {
  auto f = NewForm();
  EXPECT_TRUE(f->fFilename.isEmpty());
  EXPECT_GE(f->width(), 1000);
  EXPECT_GE(f->height(), 700);
  EXPECT_TRUE(f->AutoReset_CheckBox->isChecked());
  EXPECT_TRUE(f->OrgSize_CheckBox->isChecked());
  EXPECT_TRUE(f->chkAutoBright->isChecked());
  EXPECT_TRUE(f->CreateShortCut);
  EXPECT_TRUE(f->Shortcut_Item->isChecked());
  EXPECT_EQ(f->Format_ComboBox->currentIndex(), 0);
  EXPECT_EQ(f->SaveDir_Edit->text(), ProgramDir());
  EXPECT_EQ(f->StyleIndex, 7);
  EXPECT_EQ(f->MenuStyle, "Office2010Black");
  EXPECT_EQ(f->Idx, 0);
  EXPECT_EQ(f->BrightAdvRangeSlider->PositionLeft(), -100);
  EXPECT_EQ(f->BrightAdvRangeSlider->PositionRight(), 95);
  EXPECT_EQ(f->Noise_AdvTrackBar->Position(), 100);
  // The panels wait for a file.
  EXPECT_FALSE(f->RawOptions_Panel->isEnabled());
  EXPECT_FALSE(f->Quick_Panel->isEnabled());
  // The 16 characters are the two names with their spaces; what follows in the title is left open.
  EXPECT_EQ(f->windowTitle().left(16), "Mervalo Tervane ");
  // The table holds every key once.
  QStringList keys;
  for (const auto& k : f->Settings().Keys()) keys << k.key;
  // A new setting changes this count and the one in the round trip below, where the keys are
  // counted in the written file. A duplicate key would let one setting overwrite another.
  EXPECT_EQ(keys.size(), 24);
  EXPECT_EQ(keys.removeDuplicates(), 0);
}

TEST_F(RawForm, SettingsMakeTheRoundTrip) {
  bool f_jpgEnabledBefore = false;
  {
    // The first form lives in its own block, so it has been closed and destroyed before the second
    // one reads the settings.
    auto f = NewForm();
    f->StyleClick(3);
    // Taken while the format is still JPEG; the slider must be enabled here and disabled in the
    // second form, which starts with PNG.
    f_jpgEnabledBefore = f->JPG_AdvTrackBar->isEnabledTo(f->RawOptions_Panel);
    f->Format_ComboBox->setCurrentIndex(1);
    f->SaveDir_Edit->setText("/pictures/out");
    f->AutoReset_CheckBox->setChecked(false);
    f->OrgSize_CheckBox->setChecked(false);
    f->Idx = 4;
    f->resize(1200, 800);
    // Closing the window writes the settings; nothing else in this block saves them.
    f->close();
  }
  vcl::TIniFile ini(ProgramDir() + "Tervane.ini");
  const QStringList written = ini.ReadSection("MVRAW");
  EXPECT_EQ(written.size(), 24) << written.join(",").toStdString();
  // The fallback values differ from what is expected, so a key that was not written fails instead
  // of passing by chance.
  EXPECT_EQ(ini.ReadInteger("MVRAW", "Style", -1), 3);
  EXPECT_EQ(ini.ReadInteger("MVRAW", "Format", -1), 1);
  EXPECT_EQ(ini.ReadInteger("MVRAW", "Form_Width", -1), 1200);
  EXPECT_EQ(ini.ReadInteger("MVRAW", "Gamma", 0), -100);
  EXPECT_EQ(ini.ReadInteger("MVRAW", "Brightness", 0), 95);
  EXPECT_TRUE(QFileInfo::exists(ProgramDir() + "tervane.ini")) << "the panels' layout";

  auto g = NewForm();
  EXPECT_EQ(g->StyleIndex, 3);
  // One style index sets two looks that may differ: index 3 gives the panels Office2003Classic and
  // the menus Office2010Silver.
  EXPECT_EQ(g->MenuStyle, "Office2010Silver") << "the menus have no classic Office 2003 look";
  EXPECT_EQ(g->PanelStyle, "Office2003Classic");
  EXPECT_EQ(g->Format_ComboBox->currentIndex(), 1);
  EXPECT_FALSE(g->JPG_AdvTrackBar->isEnabledTo(g->RawOptions_Panel)) << "PNG has no quality";
  EXPECT_EQ(g->SaveDir_Edit->text(), "/pictures/out");
  EXPECT_FALSE(g->AutoReset_CheckBox->isChecked());
  EXPECT_TRUE(g->NewWidth_Edit->isEnabledTo(g->RawOptions_Panel));
  EXPECT_TRUE(f_jpgEnabledBefore);
  EXPECT_EQ(g->Idx, 4);
  EXPECT_EQ(g->width(), 1200);
}

TEST_F(RawForm, SmallWindowAndGarbledValuesAreHeldToTheirRanges) {
  // Each value lies outside its range. The window grows to its minimum, and the unknown format and
  // the negative Idx fall back to 0. The style is the exception: 42 stays as the index, but no
  // look is applied.
  WriteSettings("Form_Width=300\nForm_Height=200\nFormat=9\nBrightness=2\nGamma=50\nIdx=-4\nStyle=42\n");
  auto f = NewForm();
  EXPECT_GE(f->width(), 1000);
  EXPECT_GE(f->height(), 700);
  EXPECT_EQ(f->Format_ComboBox->currentIndex(), 0);
  EXPECT_EQ(f->Idx, 0);
  // An unknown style index changes no look.
  EXPECT_EQ(f->StyleIndex, 42);
  EXPECT_TRUE(f->MenuStyle.isEmpty());
}

TEST_F(RawForm, StoredFileIsDevelopedAtStart) {
  const QString first = Shots(2);
  WriteSettings("Filename=" + first + "\n");
  auto f = NewForm();
  // Only the first file is named in the settings; the strip below still shows two, because it is
  // filled from that file's folder.
  EXPECT_EQ(f->fFilename, first);
  EXPECT_TRUE(f->PictureDeveloped);
  EXPECT_EQ(f->ImageEnView1->IEBitmap().Width(), 64);
  EXPECT_EQ(f->SizeTextShown(), "Size: 64Px x 48Px");
  EXPECT_EQ(f->CameraShown(), "Mervalo Mosaic");
  EXPECT_EQ(f->UndoCaption, "SchnellKorrektur");
  // UndoBase holds the developed picture from which the quick corrections start.
  EXPECT_EQ(f->UndoBase.Width(), 64);
  EXPECT_EQ(f->ImageEnMView1->ImageCount(), 2);
  EXPECT_EQ(f->NewWidth_Edit->value(), 64) << "Original Größe takes the developed width";
}

TEST_F(RawForm, StoredFileThatIsGoneGivesTheErrorAndClearsTheName) {
  const QString gone = TempPath("gone/IMG_1.CR2");
  WriteSettings("Filename=" + gone + "\n");
  // The message appears while the form is being built, so its answer must be waiting before
  // NewForm.
  Dialogs().Answer(vcl::mrOk);
  auto f = NewForm();
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, gone + " ist kein RAW-Format. oder Parameter falsch !");
  // The name is cleared so that a file that cannot be developed is not taken for the last picture
  // again.
  EXPECT_TRUE(f->fFilename.isEmpty());
  EXPECT_FALSE(f->PictureDeveloped);
}

TEST_F(RawForm, OpenLastWithoutOrWithAMissingFileForwardsToTheOpenDialog) {
  auto f = NewForm();
  // The first answer closes the message, the second cancels the open dialog that follows it. The
  // second half of the test needs the same pair again.
  Dialogs().Answer(vcl::mrOk);
  Dialogs().Answer(vcl::mrCancel);  // the open dialog
  f->OpenLastClick();
  ASSERT_EQ(Dialogs().Requests().size(), 2u);
  EXPECT_EQ(Dialogs().Requests()[0].text,
            "Mit Tervane wurde bisher kein Bild geöffnet !\nJetzt Weiterleitung zur RAW Dateiauswahl !");
  EXPECT_EQ(Dialogs().Requests()[1].kind, vcl::TDialogRequest::OpenFile);

  // A name whose file is missing gets another text than no name at all, then goes the same way to
  // the open dialog and ends up cleared.
  f->fFilename = TempPath("away.NEF");
  Dialogs().Answer(vcl::mrOk);
  Dialogs().Answer(vcl::mrCancel);
  f->OpenLastClick();
  ASSERT_EQ(Dialogs().Requests().size(), 4u);
  EXPECT_EQ(Dialogs().Requests()[2].text, "Tervane kann die Datei " + TempPath("away.NEF") +
                                              " nicht finden !\nJetzt Weiterleitung zur RAW Dateiauswahl !");
  EXPECT_EQ(Dialogs().Requests()[3].kind, vcl::TDialogRequest::OpenFile);
  EXPECT_TRUE(f->fFilename.isEmpty());
}

TEST_F(RawForm, OpenLastDevelopsWithGammaFactorOfBt709AndTheShortList) {
  const QString first = Shots(1);
  // Files the short list leaves out.
  for (const char* n : {"x.cr3", "y.mos"}) QFile::copy(first, QFileInfo(first).absolutePath() + "/" + n);
  auto f = NewForm();
  f->fFilename = first;
  // The aberration is set beforehand to show that opening the last picture puts it back: the
  // slider returns to 0 and the scale to 1.
  f->LabA_AdvTrackBar->setValue(5);
  f->OpenLastClick();
  ASSERT_TRUE(f->WaitForDevelopment());
  EXPECT_DOUBLE_EQ(f->GammaFactor, 2.222);
  EXPECT_DOUBLE_EQ(f->CaRedScale, 1.0);
  EXPECT_EQ(f->LabA_AdvTrackBar->Position(), 0);
  // The two copies are valid DNG data under other names, so only their extensions keep them out of
  // the strip. The open command would list them, since its list has both.
  EXPECT_EQ(f->ImageEnMView1->Files(), QStringList{first});
  EXPECT_TRUE(f->RawOptions_Panel->isEnabled());
  EXPECT_TRUE(f->PictureDeveloped);
}

TEST_F(RawForm, OpenRawTakesTheChosenFileAndFillsTheStrip) {
  const QString first = Shots(3);
  auto f = NewForm();
  // The second value is the path the dialog returns. The middle file is chosen, yet the strip
  // takes all three files of its folder.
  Dialogs().Answer(vcl::mrOk, QFileInfo(first).absolutePath() + "/b.dng");
  f->OpenRawClick();
  ASSERT_TRUE(f->WaitForDevelopment());
  EXPECT_TRUE(f->fFilename.endsWith("b.dng"));
  EXPECT_EQ(f->ImageEnMView1->ImageCount(), 3);
  EXPECT_TRUE(f->RawOptions_Panel->isEnabled());
  EXPECT_TRUE(f->Quick_Panel->isEnabled());
  EXPECT_EQ(f->ImageEnView1->IEBitmap().Height(), 48);
}

TEST_F(RawForm, SingleClickWithoutDoubleClickLeavesEverythingAsItWas) {
  const QString first = Shots(3);
  WriteSettings("Filename=" + first + "\n");
  auto f = NewForm();
  f->show();
  const uint8_t before = f->ImageEnView1->IEBitmap().Pixel(10, 10).g;
  // A single click already changes fFilename and Idx and then gives a second click 500 ms to
  // follow. Code that reads fFilename in that time sees the clicked file, not the one in the view.
  ClickThumb(*f, 2);
  EXPECT_TRUE(f->fFilename.endsWith("c.dng")) << "waits for a double click";
  EXPECT_EQ(f->Idx, 2);
  EXPECT_TRUE(f->ClickTimer.Enabled());
  EXPECT_EQ(f->ClickTimer.Interval(), 500);
  // No second click came: the old name returns, the selection goes and no development is started.
  f->ClickTimer.Fire();
  EXPECT_EQ(f->fFilename, first);
  EXPECT_EQ(f->ImageEnMView1->SelectedImage(), -1);
  EXPECT_FALSE(f->ClickTimer.Enabled());
  EXPECT_FALSE(f->Developer.Busy());
  EXPECT_EQ(f->ImageEnView1->IEBitmap().Pixel(10, 10).g, before);
}

TEST_F(RawForm, DoubleClickDevelopsTheClickedFile) {
  const QString first = Shots(3);
  WriteSettings("Filename=" + first + "\nAutoReset=0\n");
  auto f = NewForm();
  f->show();
  f->chkAutoBright->setChecked(false);
  ClickThumb(*f, 2, true);
  ASSERT_TRUE(f->WaitForDevelopment());
  EXPECT_FALSE(f->ClickTimer.Enabled());
  ASSERT_TRUE(f->fFilename.endsWith("c.dng"));
  // The view shows c.dng developed with the options of the panel.
  const TDevelopResult c = DevelopRawFile(f->fFilename, f->CurrentOptions());
  const TDevelopResult a = DevelopRawFile(first, f->CurrentOptions());
  ASSERT_TRUE(c.ok && a.ok);
  EXPECT_NE(c.picture.Pixel(10, 10).g, a.picture.Pixel(10, 10).g);
  EXPECT_EQ(f->ImageEnView1->IEBitmap().Pixel(10, 10).g, c.picture.Pixel(10, 10).g);
}

TEST_F(RawForm, StripGoesBackToIdxOnlyWithMoreThanFiveFiles) {
  const QString five = Shots(5, "five");
  WriteSettings("Filename=" + five + "\nIdx=3\n");
  {
    // With five files the stored Idx of 3 selects nothing; with six, in the second half, it does.
    // The form is destroyed before the settings are written anew.
    auto f = NewForm();
    EXPECT_EQ(f->ImageEnMView1->ImageCount(), 5);
    EXPECT_EQ(f->ImageEnMView1->SelectedImage(), -1);
  }
  const QString six = Shots(6, "six");
  WriteSettings("Filename=" + six + "\nIdx=3\n");
  auto f = NewForm();
  EXPECT_EQ(f->ImageEnMView1->ImageCount(), 6);
  EXPECT_EQ(f->ImageEnMView1->SelectedImage(), 3);
  // Selecting the stored thumbnail must not act like a click, which would replace fFilename with
  // the fourth file and start the click timer.
  EXPECT_EQ(f->fFilename, six) << "going back is no click";
  EXPECT_FALSE(f->ClickTimer.Enabled());
}

TEST_F(RawForm, CheckMarksAndSelectAll) {
  const QString first = Shots(3);
  WriteSettings("Filename=" + first + "\n");
  auto f = NewForm();
  f->show();
  // The click hits the check mark inside the cell of b.dng. It must change the mark alone and
  // leave the name and the click timer as they are.
  QTest::mouseClick(f->ImageEnMView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                    f->ImageEnMView1->CheckRect(1).center());
  EXPECT_EQ(f->ImageEnMView1->CheckedFiles().size(), 1);
  EXPECT_TRUE(f->ImageEnMView1->CheckedFiles()[0].endsWith("b.dng"));
  EXPECT_FALSE(f->ClickTimer.Enabled()) << "a check mark is no thumbnail click";
  f->SelectAll_CheckBox->setChecked(true);
  EXPECT_EQ(f->ImageEnMView1->CheckedFiles().size(), 3);
  f->SelectAll_CheckBox->setChecked(false);
  EXPECT_TRUE(f->ImageEnMView1->CheckedFiles().isEmpty());
}

TEST_F(RawForm, BrightGammaThumbsSnapAndSetTheFactors) {
  auto f = NewForm();
  // The slider itself corrects the thumbs, so 5 reads back as 10 and -3 as -10. Both factors are
  // recomputed on a move: 95 gives the root of 95 divided by 10, about 0.975.
  f->BrightAdvRangeSlider->SetPositionRight(5);
  EXPECT_EQ(f->BrightAdvRangeSlider->PositionRight(), 10);
  f->BrightAdvRangeSlider->SetPositionLeft(-3);
  EXPECT_EQ(f->BrightAdvRangeSlider->PositionLeft(), -10);
  f->BrightAdvRangeSlider->SetPositions(-100, 95);
  EXPECT_NEAR(f->GammaFactor, 3.333, 0.0005);
  EXPECT_NEAR(f->BrightFactor, 0.975, 0.0005);
  f->LabA_AdvTrackBar->setValue(5);
  f->LabB_AdvTrackBar->setValue(-3);
  EXPECT_DOUBLE_EQ(f->CaRedScale, 1.005);
  EXPECT_EQ(f->LabA_Label->text(), "0.005");
  // Noise is still at its neutral 100, so no -n follows and the text ends with the space of the -C
  // part.
  EXPECT_EQ(RawOptionText(f->CurrentOptions()), "-C 1.005 0.997 ");
}

TEST_F(RawForm, ResetKeepsTheBrightFactorOnlyWhenTheThumbsStayPut) {
  auto f = NewForm();
  // The thumbs of a new form already stand at -100 and 95. Putting them there again is no change,
  // so the fixed 0.97 of the reset remains.
  f->Reset_BitBtnClick();
  EXPECT_DOUBLE_EQ(f->BrightFactor, 0.97);
  EXPECT_DOUBLE_EQ(f->GammaFactor, 3.2);
  // Now the reset really moves the thumbs, and the move recomputes the brightness from 95, about
  // 0.9747 instead of 0.97. Gamma ends at 3.2 both times, not at the 3.333 that belongs to thumb
  // position -100.
  f->BrightAdvRangeSlider->SetPositions(-50, 120);
  f->Noise_AdvTrackBar->setValue(400);
  f->RGB_AdvComboBox->setCurrentIndex(4);
  f->chkUseCameraWB->setChecked(true);
  f->Reset_BitBtnClick();
  EXPECT_DOUBLE_EQ(f->BrightFactor, std::sqrt(95.0) / 10);
  EXPECT_DOUBLE_EQ(f->GammaFactor, 3.2);
  EXPECT_EQ(f->Noise_AdvTrackBar->Position(), 100);
  EXPECT_EQ(f->RGB_AdvComboBox->currentIndex(), 1);
  EXPECT_FALSE(f->chkUseCameraWB->isChecked());
  EXPECT_FALSE(f->chkUseAutoWB->isChecked());
  EXPECT_EQ(f->NewWidth_Edit->value(), 1024);
  EXPECT_EQ(f->NewHeight_Edit->value(), -1);
  EXPECT_EQ(f->JPG_AdvTrackBar->Position(), 85);
  // The controls changed by the reset would each ask for a reload. The timer has to be off again,
  // or the same picture would be developed twice.
  EXPECT_FALSE(f->ReloadTimer.Enabled()) << "the reset develops at once";
}

TEST_F(RawForm, WhiteBalancesExcludeEachOtherAndOptionsRestartTheReload) {
  auto f = NewForm();
  // The two boxes act as a pair in which the last one checked wins, tried in both directions.
  f->chkUseAutoWB->setChecked(true);
  f->chkUseCameraWB->setChecked(true);
  EXPECT_FALSE(f->chkUseAutoWB->isChecked());
  f->chkUseAutoWB->setChecked(true);
  EXPECT_FALSE(f->chkUseCameraWB->isChecked());
  EXPECT_TRUE(f->ReloadTimer.Enabled());
  EXPECT_EQ(f->ReloadTimer.Interval(), 250);
  // The timer runs once per change: after firing it is off until the next option restarts it. The
  // 250 ms let several quick changes end in one development.
  f->ReloadTimer.Fire();
  EXPECT_FALSE(f->ReloadTimer.Enabled());
}

TEST_F(RawForm, ActivationSetsTheBrightFactorAndRemovesTheOldProgram) {
  auto f = NewForm();
  // Position 150 gives a factor of about 1.22, so the 0.97 after the activation cannot be a
  // leftover.
  f->BrightAdvRangeSlider->SetPositions(-100, 150);
  EXPECT_NE(f->BrightFactor, 0.97);
  QFile old(ProgramDir() + "Tervane.old");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // Closed first, because an open file cannot be deleted on every platform.
  old.close();
  f->FormActivate();
  EXPECT_DOUBLE_EQ(f->BrightFactor, 0.97);
  EXPECT_FALSE(old.exists());
}

TEST_F(RawForm, OrientationSixIsShownTurnedAndRotateTurnsTheStoredState) {
  const QString p = TempPath("six/a.dng");
  ASSERT_TRUE(rawtest::WriteRamp(p, 64, 48, 6));
  WriteSettings("Filename=" + p + "\n");
  auto f = NewForm();
  EXPECT_EQ(f->ImageEnView1->IEBitmap().Width(), 48);
  // The text names the stored size although the view is turned to 48 x 64.
  EXPECT_EQ(f->SizeTextShown(), "Size: 64Px x 48Px");
  f->RotateClick(true);
  EXPECT_EQ(f->ImageEnView1->IEBitmap().Width(), 64);
  // UndoBase has to turn together with the view; otherwise the next correction run would bring
  // back the unturned picture.
  EXPECT_EQ(f->UndoBase.Width(), 64);
  // The next development starts from the file again.
  f->DevelopRaw();
  ASSERT_TRUE(f->WaitForDevelopment());
  EXPECT_EQ(f->ImageEnView1->IEBitmap().Width(), 48);
}

TEST_F(RawForm, StylesOfTheMenuAndTheUnlisted) {
  auto f = NewForm();
  // The menu offers the indices 0 to 9. Index 10 has a look but no entry and is reached only
  // through ApplyStyle, while 11 is unknown and changes nothing.
  ASSERT_EQ(f->Style_Menu->actions().size(), 10);
  EXPECT_EQ(f->Style_Menu->actions()[9]->text(), "Windows7");
  f->Style_Menu->actions()[0]->trigger();
  EXPECT_EQ(f->StyleIndex, 0);
  EXPECT_EQ(f->MenuStyle, "Office2003Blue");
  EXPECT_TRUE(f->Style_Menu->actions()[0]->isChecked());
  f->ApplyStyle(10, false);
  EXPECT_EQ(f->PanelStyle, "Windows8");
  f->ApplyStyle(11, false);
  EXPECT_EQ(f->PanelStyle, "Windows8") << "any other index leaves the looks";
}

TEST_F(RawForm, ExitAndStartMervaloNeedsTheLauncher) {
  auto f = NewForm();
  f->show();
  QStringList started;
  // Replaces the real program start, so nothing is launched. Returning true reports success, and
  // the form closes on it.
  f->StartProgram = [&](const QString& program, const QStringList&, const QString&) {
    started << program;
    return true;
  };
  Dialogs().Answer(vcl::mrOk);
  // Without the launcher in the program folder there is one message, no start, and the window
  // stays open.
  f->ExitAndStartMervaloClick();
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "Datei Mervalo.exe nicht vorhanden !");
  EXPECT_TRUE(started.isEmpty());
  EXPECT_TRUE(f->isVisible());

  // The command checks for the file before it starts anything, so a dummy is enough to get past
  // the check.
  ASSERT_TRUE(WriteDummyProgram(ProgramDir() + "Mervalo"));
  f->ExitAndStartMervaloClick();
  EXPECT_EQ(started, QStringList{ProgramDir() + "Mervalo"});
  EXPECT_FALSE(f->isVisible());
}

TEST_F(RawForm, DesktopShortcutFollowsTheMenuCheck) {
  // The entry's file name is spelled "Tervene", unlike the program's name; the checks look for
  // exactly this spelling.
  const QString entry = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + "/Tervene.desktop";
  auto f = NewForm();
  // The shortcut is on by default, so the first trigger switches it off and the second writes the
  // entry at once.
  f->Shortcut_Item->trigger();  // off
  EXPECT_FALSE(f->CreateShortCut);
  EXPECT_FALSE(QFileInfo::exists(entry));
  f->Shortcut_Item->trigger();  // on
  ASSERT_TRUE(QFileInfo::exists(entry));
  QFile e(entry);
  ASSERT_TRUE(e.open(QIODevice::ReadOnly));
  // The comment carries the version number, so this text has to change together with the program's
  // version.
  EXPECT_TRUE(e.readAll().contains("Comment=Tervane Version 7.09.00"));
  e.close();
  f->Shortcut_Item->trigger();
  f->close();
  EXPECT_FALSE(QFileInfo::exists(entry)) << "closing with the check off removes it";
}

TEST_F(RawForm, CloseImageAsksFirst) {
  const QString first = Shots(1);
  WriteSettings("Filename=" + first + "\n");
  auto f = NewForm();
  // No must keep the picture and Yes must empty the view, so the command runs twice with one
  // answer queued for each run.
  Dialogs().Answer(vcl::mrNo);
  f->CloseImageClick();
  EXPECT_FALSE(f->ImageEnView1->IEBitmap().IsEmpty());
  Dialogs().Answer(vcl::mrYes);
  f->CloseImageClick();
  EXPECT_TRUE(f->ImageEnView1->IEBitmap().IsEmpty());
  EXPECT_EQ(Dialogs().Requests()[0].text, "Soll das aktive Bild jetzt ohne speichern geschlossen werden ?");
}

TEST_F(RawForm, MenusOfTheWindow) {
  auto f = NewForm();
  QStringList items;
  for (QAction* a : f->Datei_Menu->actions())
    if (!a->isSeparator()) items << a->text();
  // Separators are skipped, so only the order and the exact wording of the entries are fixed here.
  // A new or renamed command must be entered in this list.
  EXPECT_EQ(items, (QStringList{"RAW Datei öffnen", "Letztes Bild öffnen", "Bild speichern unter",
                                "alle selektierten Bilder speichern", "Bild schließen", "Beenden und Mervalo starten",
                                "Verknüpfung auf Desktop", "Tervane Beenden"}));
  EXPECT_TRUE(f->Shortcut_Item->isCheckable());
}

}  // namespace
