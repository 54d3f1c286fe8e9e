// The video converter's window driven for real: videos listed from the open
// dialog and the browser's selection, the shared parameters, the list
// commands, runs of the real ffmpeg with their end, Stop and the closing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "MervaloTest.h"
#include "vcl/IniFiles.h"
#include "vcl/Timers.h"
#include "video/Converter_Unit.h"
#include "video/EncoderRunner.h"
#include "FfmpegClips.h"

namespace {

using namespace video;

// Fixture for the converter tests. The clips are encoded once for the whole suite and copied for
// each test, so a test may write beside its files without touching another's. The form exists from
// Make on; dialogs are answered through Dialogs(), which must be primed before the click that
// opens them.
class Converter : public mvtest::MervaloTest {
protected:
  // Without ffmpeg this returns early and leaves clips_ null. SetUp takes that null as its sign to
  // skip, so nothing here may set clips_ before the check.
  static void SetUpTestSuite() {
    if (!mvtest::HasFfmpeg()) return;
    clips_ = new QTemporaryDir;
    // 1 s of 160 x 120 at 25 fps with a tone, and one without sound.
    Make({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i", "sine=duration=1",
          "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
          clips_->path() + "/a.mp4"});
    Make({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-c:v", "libx264", "-preset", "ultrafast",
          "-pix_fmt", "yuv420p", clips_->path() + "/b.mkv"});
  }
  // Deleting the QTemporaryDir removes the folder with the clips. When ffmpeg was not found the
  // pointer is null and the delete does nothing.
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  static void Make(const QStringList& args) { mvtest::MakeClip(args); }
  // The base SetUp runs first because the copies below need TempPath. GTEST_SKIP returns from here
  // and the test body is not run, but TearDown still is, with form null.
  void SetUp() override {
    MervaloTest::SetUp();
    if (!clips_) GTEST_SKIP() << "ffmpeg is not installed";
    // Every test works on its own copies: the outputs land beside them.
    for (const char* n : {"a.mp4", "b.mkv"}) ASSERT_TRUE(QFile::copy(clips_->path() + "/" + n, TempPath(n)));
  }
  // The form goes before the base fixture is torn down, the reverse of the order in which they
  // were set up.
  void TearDown() override {
    form.reset();
    MervaloTest::TearDown();
  }
  // Replaces an earlier form, if there is one. FormActivate is called by hand because most tests
  // never show the window; the browser test relies on it to fill the list.
  TfrmConverter& Make(TConverterTarget target = {}) {
    form = std::make_unique<TfrmConverter>(nullptr, std::move(target));
    form->FormActivate();  // as when it is shown
    return *form;
  }
  // "Video hinzufügen" with the open dialog answered by these files.
  void Add(const QStringList& files, std::initializer_list<int> thenAnswers = {}) {
    // The handler has to be registered before the click at the end, since the open dialog is
    // answered while the click is still being handled. It also checks the request itself: several
    // files allowed, and the filter with its video types.
    Dialogs().Handle([files](const vcl::TDialogRequest& rq) {
      EXPECT_EQ(rq.kind, vcl::TDialogRequest::OpenFile);
      EXPECT_TRUE(rq.multiSelect);
      EXPECT_TRUE(rq.filter.contains("*.RMVB;*.TP;*.TS;*.VOB;*.WMV;"));
      vcl::TDialogAnswer a{vcl::mrOk};
      a.files = files;
      // value(0) gives an empty string for an empty list, where files[0] would fail.
      a.value = files.value(0);
      return a;
    });
    // These follow the open dialog's answer, for questions asked while the files are being listed,
    // such as the one about a duplicate.
    for (int answer : thenAnswers) Dialogs().Answer(answer);
    QTest_click(form->btnOpen);
  }
  // click() on a disabled button does nothing, so the assertion reports that here instead of in
  // some later check. An ASSERT leaves just this helper; the calling test goes on.
  static void QTest_click(vcl::TAdvGlowButton* b) {
    ASSERT_TRUE(b->isEnabled());
    b->click();
  }
  // The events must be processed here, or the form would never learn that its ffmpeg child has
  // ended. After 60 seconds the loop gives up and the assertion fails, so a hanging run cannot
  // block the suite.
  void WaitForTheRun() {
    QElapsedTimer t;
    t.start();
    while (form->Running() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(form->Running());
  }
  // Joined without a trailing line break, so endsWith in the tests looks at the last log line.
  QString Log() const { return form->mmoLog->Lines().join('\n'); }
  // File names without folders, in row order, so one comparison checks content and order of the
  // list.
  QStringList Paths() const {
    QStringList p;
    for (const auto& r : form->Rows) p << QFileInfo(r.path).fileName();
    return p;
  }
  std::unique_ptr<TfrmConverter> form;
  // Shared by the tests of the suite; null means that ffmpeg is missing.
  static QTemporaryDir* clips_;
};
QTemporaryDir* Converter::clips_ = nullptr;

TEST_F(Converter, OpensWithItsPagesAndReadsConverterSettings) {
  {
    // The block ends the life of this ini object before the form is made, and UpdateFile puts the
    // values on disk where the form reads them.
    vcl::TIniFile ini(ProgramDir() + "Mervalo.ini");
    ini.WriteInteger("Converter", "Codec", 2);
    ini.WriteInteger("Converter", "NewFormat", 4);
    ini.WriteInteger("Converter", "Quali", 7);
    ini.WriteString("Converter", "WaterMark", ProgramDir() + "gone.png");
    ini.WriteString("Converter", "OwnTextTime", "01.01.2001 00:00:05");
    ini.UpdateFile();
  }
  Make();
  EXPECT_EQ(form->windowTitle(), "MV VideoConverter");
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_EQ(form->PageControl1->PageCount(), 3);
  EXPECT_EQ(form->PageControl1->Page(0)->Caption(), "Video Auswahl");
  EXPECT_EQ(form->PageControl1->Page(1)->Caption(), "Ansicht bearbeiten");
  EXPECT_FALSE(form->PageControl1->Page(1)->isEnabled());
  EXPECT_EQ(form->PageControl1->Page(2)->Caption(), "LogFile");
  EXPECT_EQ(form->Codec_RadioGroup->Items().value(form->Codec_RadioGroup->ItemIndex()), "Autom.");
  EXPECT_EQ(form->VideoFormat_AdvRadioGroup->ItemIndex(), 4);
  // The stored 7 is not taken over as it stands: the group ends up at index 2.
  EXPECT_EQ(form->Quali_RadioGroup->ItemIndex(), 2);
  EXPECT_EQ(form->EditDefaults.watermark, "?") << "a watermark that is not there is none";
  // The stored text had a date in front of the time; just the time part is kept.
  EXPECT_EQ(form->EditDefaults.textTime, "00:00:05");
  EXPECT_EQ(form->CurrentRow, -1);
  EXPECT_FALSE(form->btnStart_AdvGlowButton->isEnabled());
  EXPECT_FALSE(form->btnStop->isEnabled());

  // Closing an empty converter asks nothing and writes the section.
  form->VideoFormat_AdvRadioGroup->SetItemIndex(6);
  form->Cancel_AdvGlowButton->click();
  // A new object, so the values come from the file as the closing left it. The defaults -1 and ""
  // differ from the expected values, so a key that was not written fails the check.
  vcl::TIniFile ini(ProgramDir() + "Mervalo.ini");
  EXPECT_EQ(ini.ReadInteger("Converter", "NewFormat", -1), 6);
  // The time goes back without the date that was stored before.
  EXPECT_EQ(ini.ReadString("Converter", "OwnTextTime", ""), "00:00:05");
  EXPECT_EQ(ini.ReadInteger("Converter", "Codec", -1), 1);
}

TEST_F(Converter, AddingListsStreamsAndAsksBeforeListingAVideoTwice) {
  Make();
  TempPath("x");
  // The extension is one for videos but the content is plain text, so the file passes the dialog
  // and fails when it is loaded.
  QFile bad(TempPath("broken.avi"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("no video at all");
  bad.close();
  // The broken file stands in the middle to show that a load error does not end the adding: b.mkv
  // after it is still listed.
  Add({TempPath("a.mp4"), TempPath("broken.avi"), TempPath("b.mkv")});
  ASSERT_EQ(Paths(), QStringList({"a.mp4", "b.mkv"}));
  EXPECT_TRUE(Log().contains("***File load error: ")) << Log().toStdString();
  // The title names the first video, the current row, and not the one added last.
  EXPECT_EQ(form->windowTitle(), "MV VideoConverter   " + TempPath("a.mp4"));
  const QString info = form->Rows[0].info;
  EXPECT_TRUE(info.startsWith("VCodec: h264")) << info.toStdString();
  EXPECT_TRUE(info.contains("Video Frame Rate: 25.000000, Frame size: 160x120, Video Length: 00:00:01.0")) << info.toStdString();
  EXPECT_TRUE(info.contains(" ACodec: aac")) << info.toStdString();
  // b.mkv was encoded without a sound stream, so its info has no audio part.
  EXPECT_FALSE(form->Rows[1].info.contains("ACodec"));
  EXPECT_EQ(form->Rows[0].param.Text(pcOrgFrame), "25");
  EXPECT_EQ(form->Fin_Timer->Interval(), 60) << "1500 ms / 25 frames a second";
  EXPECT_EQ(form->CurrentRow, 0);
  EXPECT_EQ(form->Video_AdvListView->topLevelItemCount(), 2);
  EXPECT_TRUE(form->concat_CheckBox->isEnabled());
  EXPECT_TRUE(form->btnStart_AdvGlowButton->isEnabled());

  // The same file again: No leaves the list, Yes lists it twice.
  Add({TempPath("b.mkv")}, {vcl::mrNo});
  EXPECT_EQ(Paths(), QStringList({"a.mp4", "b.mkv"}));
  // The open dialog's text comes first and the question after it, hence last().
  EXPECT_TRUE(Dialogs().Texts().last().startsWith("Achtung das Video " + TempPath("b.mkv") + " ist schon in der Liste !!!"));
  Add({TempPath("b.mkv")}, {vcl::mrYes});
  EXPECT_EQ(Paths(), QStringList({"a.mp4", "b.mkv", "b.mkv"}));
}

TEST_F(Converter, EveryRowShowsItsOptionsAndTwoRowsNeverShareAName) {
  // Two sources that differ in their extension alone would both become a_new.avi. The second row
  // must get the name with (1), although neither output exists on disk yet.
  ASSERT_TRUE(QFile::copy(TempPath("b.mkv"), TempPath("a.mkv")));
  Make();
  Add({TempPath("a.mp4"), TempPath("a.mkv")});
  // The tasks are there right after adding; no start is needed to build them.
  ASSERT_EQ(form->Tasks.size(), 2u);
  EXPECT_EQ(form->Tasks[0].outputName, TempPath("a_new.avi"));
  EXPECT_EQ(form->Tasks[1].outputName, TempPath("a_new(1).avi"));
  EXPECT_TRUE(Log().contains("-f avi")) << Log().toStdString();
  // A frame size of its own: codec "Autom.", the scale filter in every row.
  form->VSize_ComboBox->SetItemIndex(8);
  form->VideoFormat_AdvRadioGroupRadioButtonClick();
  // The second row is checked, not the current one, to show that the shared parameters reach the
  // other rows too.
  EXPECT_TRUE(form->Tasks[1].outputOptions.contains("scale=426:240"));
  // A typed rate above 60 is held to 60.
  form->FrRate_ComboBox->setCurrentText("75");
  form->VideoFormat_AdvRadioGroupRadioButtonClick();
  EXPECT_EQ(form->FrRate_ComboBox->currentText(), "60");
  // The held value goes into the options as well as into the box. The blanks around it keep a
  // value such as 600 from matching.
  EXPECT_TRUE(form->Tasks[0].outputOptions.contains(" -r 60 "));
}

TEST_F(Converter, RowsMoveByButtonAndRightClickAndAreDeletedAfterAQuestion) {
  ASSERT_TRUE(QFile::copy(TempPath("b.mkv"), TempPath("c.mkv")));
  Make();
  Add({TempPath("a.mp4"), TempPath("b.mkv"), TempPath("c.mkv")});
  ASSERT_EQ(form->CurrentRow, 0);
  form->Top_AdvGlowButton->click();  // "v": towards the end
  EXPECT_EQ(Paths(), QStringList({"b.mkv", "a.mp4", "c.mkv"}));
  // The selection moves with the video: a.mp4 was row 0 and is now row 1.
  EXPECT_EQ(form->CurrentRow, 1);
  // Row 2 changes places with row 1: b, a, c becomes b, c, a.
  form->ListMouseDown(2, Qt::RightButton, Qt::NoModifier);  // one place up
  EXPECT_EQ(Paths(), QStringList({"b.mkv", "c.mkv", "a.mp4"}));
  form->ListMouseDown(0, Qt::RightButton, Qt::ShiftModifier);  // one place down
  EXPECT_EQ(Paths(), QStringList({"c.mkv", "b.mkv", "a.mp4"}));
  form->ListMouseDown(0, Qt::RightButton, Qt::NoModifier);  // not above the first
  EXPECT_EQ(Paths(), QStringList({"c.mkv", "b.mkv", "a.mp4"}));
  EXPECT_EQ(form->CurrentRow, 0);
  // The current row is already the first, so the list stays as it is.
  form->Down_AdvGlowButton->click();  // " ^": towards the start
  EXPECT_EQ(Paths(), QStringList({"c.mkv", "b.mkv", "a.mp4"}));

  // The selected row goes after a question; No keeps it.
  form->ListMouseDown(1, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(form->OpenDlgFile, TempPath("b.mkv"));
  Dialogs().Answer(vcl::mrNo);
  form->Del_AdvGlowButtonClick(Qt::NoModifier);
  EXPECT_EQ(form->Rows.size(), 3u);
  // Deleting goes by the rows selected in the list view, so the selection is rebuilt to hold
  // exactly row 1, and the assertion makes sure of it before the question is answered with Yes.
  form->Video_AdvListView->clearSelection();
  form->Video_AdvListView->topLevelItem(1)->setSelected(true);
  ASSERT_EQ(form->Video_AdvListView->selectedItems().size(), 1);
  Dialogs().Answer(vcl::mrYes);
  form->Del_AdvGlowButtonClick(Qt::NoModifier);
  EXPECT_EQ(Dialogs().Texts().last(), "Alle selektierten Videos jetzt aus der Liste löschen ?");
  EXPECT_EQ(Paths(), QStringList({"c.mkv", "a.mp4"}));
  EXPECT_EQ(form->CurrentRow, 0);
  // Shift: all of them after one question.
  Dialogs().Answer(vcl::mrYes);
  form->Del_AdvGlowButtonClick(Qt::ShiftModifier);
  EXPECT_EQ(Dialogs().Texts().last(), "Alle Videos aus der Liste löschen ?");
  EXPECT_TRUE(form->Rows.empty());
  EXPECT_EQ(form->CurrentRow, -1);
  EXPECT_FALSE(form->btnStart_AdvGlowButton->isEnabled());
  EXPECT_EQ(form->Video_AdvListView->topLevelItemCount(), 0);
}

TEST_F(Converter, ARunConvertsEveryRowAndSaysSoOnlyWhenAllSucceeded) {
  // With the timers held Fin_Timer stays armed until the test calls Fire, so its state and its
  // effect can be checked one after the other.
  vcl::testing::HoldTimers(true);
  Make();
  Add({TempPath("a.mp4"), TempPath("b.mkv")});
  form->VideoFormat_AdvRadioGroup->SetItemIndex(4);  // MP4
  Dialogs().Answer(vcl::mrYes);  // the start question
  Dialogs().Answer(vcl::mrOk);   // the end message
  form->btnStart_AdvGlowButton->click();
  // The newest text is still the start question: no events have been processed since the click, so
  // the end message cannot have come yet.
  EXPECT_TRUE(Dialogs().Texts().value(Dialogs().Texts().size() - 1).startsWith("Sollen jetzt alle Videos der Liste konvertiert werden ?"));
  EXPECT_TRUE(form->btnStop->isEnabled());
  EXPECT_FALSE(form->VideoParam_Page->isEnabled());
  WaitForTheRun();
  EXPECT_TRUE(QFileInfo(TempPath("a_new.mp4")).size() > 0);
  EXPECT_TRUE(QFileInfo(TempPath("b_new.mp4")).size() > 0);
  EXPECT_EQ(form->Rows[0].progress, 100);
  EXPECT_EQ(form->Rows[1].progress, 100);
  // The bar returns to 0 after the run while the rows keep their 100.
  EXPECT_EQ(form->ProgressBar1->Position(), 0);
  EXPECT_EQ(Dialogs().Texts().last(), "Konvertierung abgeschlossen, die Videos befinden sich\n"
                                      "im gleichen Verzeichnis wie die Originalvideos.");
  EXPECT_TRUE(form->btnStart_AdvGlowButton->isEnabled());
  EXPECT_TRUE(form->VideoParam_Page->isEnabled());
  ASSERT_TRUE(form->Fin_Timer->Enabled());
  form->Fin_Timer->Fire();
  EXPECT_TRUE(Log().endsWith("Converting finished !"));

  // Without the program every task fails: the message names them, no success is told.
  form->FFEncoder->Program = TempPath("none/ffmpeg");
  Dialogs().Answer(vcl::mrYes);
  Dialogs().Answer(vcl::mrOk);
  form->btnStart_AdvGlowButton->click();
  WaitForTheRun();
  const QString end = Dialogs().Texts().last();
  EXPECT_TRUE(end.startsWith("Die Konvertierung ist fehlgeschlagen:")) << end.toStdString();
  // a_new.mp4 is on disk from the first run, so this run's task was given the next free name,
  // a_new(1).mp4.
  EXPECT_TRUE(end.contains("a_new(1).mp4: " + TempPath("none/ffmpeg") + ": not found")) << end.toStdString();
  EXPECT_FALSE(QFileInfo::exists(TempPath("a_new(1).mp4")));
  // The hold is not part of the form and would otherwise last into the following tests.
  vcl::testing::HoldTimers(false);
}

TEST_F(Converter, JoiningMakesOneFileOfTheListAndStopEndsARun) {
  Make();
  Add({TempPath("a.mp4"), TempPath("b.mkv")});
  form->concat_CheckBox->click();
  ASSERT_TRUE(form->concat_CheckBox->Checked());
  // Two rows but one task: joining writes a single output for the whole list.
  ASSERT_EQ(form->Tasks.size(), 1u);
  EXPECT_EQ(form->Tasks[0].outputName, TempPath("a+b_2merged.avi"));
  Dialogs().Answer(vcl::mrYes);
  Dialogs().Answer(vcl::mrOk);
  // Remembers where the start question will land, so it can be found by index whatever messages
  // follow it.
  const int before = int(Dialogs().Texts().size());
  form->btnStart_AdvGlowButton->click();
  EXPECT_TRUE(Dialogs().Texts().value(before).startsWith("Sollen jetzt alle Videos der Liste miteinander verbunden werden ?"));
  EXPECT_TRUE(form->windowTitle().startsWith("MV Concat -> " + TempPath("a.mp4")));
  WaitForTheRun();
  EXPECT_TRUE(QFileInfo(TempPath("a+b_2merged.avi")).size() > 0);
  // The one task covers both videos, and the second row too must reach 100.
  EXPECT_EQ(form->Rows[1].progress, 100);

  // Stop: the unfinished output goes, the log says so, no end message.
  form->concat_CheckBox->click();
  ASSERT_FALSE(form->concat_CheckBox->Checked());
  form->BuildTasks();
  // The name is noted before the start, to look for this file once the run was stopped.
  const QString output = form->Tasks.at(0).outputName;
  form->FFEncoder->Program = "ffmpeg";
  Dialogs().Answer(vcl::mrYes);
  form->btnStart_AdvGlowButton->click();
  // No events are processed between the click and this line, so even a very short conversion still
  // counts as running. The Stop below has to end it before it returns, as the next check does not
  // wait.
  ASSERT_TRUE(form->Running());
  form->btnStopClick();
  EXPECT_FALSE(form->Running());
  EXPECT_TRUE(Log().endsWith("***converting has stopped !"));
  EXPECT_FALSE(QFileInfo::exists(output));
  // One answer was queued, for the start question, and it has been used up.
  EXPECT_EQ(Dialogs().Pending(), 0);
}

TEST_F(Converter, OverTheBrowserTheSelectionIsListedOnceAndTheRunEndsWithOk) {
  QStringList selection = {TempPath("a.mp4"), TempPath("b.mkv")};
  Make({.BrowserSelection = [&] { return selection; }});
  EXPECT_EQ(Paths(), QStringList({"a.mp4", "b.mkv"})) << "listed at the first showing";
  // The answers are queued in the order in which the dialogs come: the first during the click, the
  // others while events are processed.
  Dialogs().Answer(vcl::mrYes);  // start
  Dialogs().Answer(vcl::mrOk);   // the end message
  Dialogs().Answer(vcl::mrYes);  // the closing question
  form->VideoFormat_AdvRadioGroup->SetItemIndex(2);
  form->btnStart_AdvGlowButton->click();
  // No open dialog was used here, so the start question is the very first text.
  EXPECT_TRUE(Dialogs().Texts().value(0).startsWith("Sollen jetzt alle gewählten Videos konvertiert werden ?"));
  EXPECT_EQ(Paths(), QStringList({"a.mp4", "b.mkv"})) << "no duplicate, no question";
  EXPECT_EQ(form->Tasks.size(), 2u);
  WaitForTheRun();
  // The window closes with OK after the closing question.
  QCoreApplication::processEvents();
  // The run's own end gives mrOk; closing by the Cancel button gives mrCancel, as the next test
  // shows.
  EXPECT_EQ(form->result(), vcl::mrOk);
  EXPECT_EQ(Dialogs().Texts().last(), "Soll die Videokonvertierung, jetzt beendet werden ?");
  EXPECT_TRUE(QFileInfo::exists(TempPath("a_new.mkv")));
}

TEST_F(Converter, ClosingWithVideosListedAsksFirst) {
  Make();
  Add({TempPath("a.mp4")});
  // The window must really be shown here, because isVisible is what tells a refused closing from a
  // done one.
  form->show();
  Dialogs().Answer(vcl::mrNo);
  form->Cancel_AdvGlowButton->click();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Dialogs().Texts().last(), "Soll die Videokonvertierung, jetzt beendet werden ?");
  Dialogs().Answer(vcl::mrYes);
  form->Cancel_AdvGlowButton->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), vcl::mrCancel);
}

}  // namespace
