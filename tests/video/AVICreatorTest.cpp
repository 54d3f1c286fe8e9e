// The slide-show video creator's window: pictures from files and projects,
// the list commands, the audio rules, the previews and the clean-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "video/AVICreator_Unit.h"
#include "video/Transitions.h"

namespace {

// Drives the video creator's window through its own methods and widgets and reads the results back
// from the picture list, the controls and the State flags. Each test gets a fresh form, activated
// in SetUp, and real PNG files made by Picture in the temporary folder. Message boxes are answered
// in advance through Dialogs(), so an answer has to be queued before the call that asks. The audio
// length comes from the audioSeconds field instead of a file, which lets the timing checks use
// round numbers.
class AVICreator : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    form = std::make_unique<TAVICreator_Form>();
    // The lambda reads audioSeconds at the time of the call, so a test may change the field after
    // SetUp. It ignores the path, which is why most tests name a song.mp3 that they never create.
    form->AudioLength = [this](const QString&) { return audioSeconds; };
    form->FormActivate();  // as when it is shown
  }
  void TearDown() override {
    // The form goes before the base fixture is torn down, because its hook points into this object
    // and its code may still use what the base provides.
    form.reset();
    MervaloTest::TearDown();
  }
  QString Picture(const QString& name) {
    TIEBitmap b(40, 30, ie24RGB);
    b.Fill(TRGB{10, 120, 200});
    const QString path = TempPath(name);
    TImageEnIO io(&b);
    EXPECT_TRUE(io.SaveToFile(path));
    return path;
  }
  // The files are named p0.png, p1.png and so on, and the move test recognises the pictures by
  // these names.
  QStringList Pictures(int n) {
    QStringList files;
    for (int i = 0; i < n; ++i) files << Picture(QString("p%1.png").arg(i));
    return files;
  }
  QStringList BottomTexts() const {
    QStringList t;
    for (int i = 0; i < form->ImageEnMView1->ImageCount(); ++i) t << form->ImageEnMView1->ImageBottomText(i);
    return t;
  }
  double audioSeconds = 40;
  std::unique_ptr<TAVICreator_Form> form;
};

TEST_F(AVICreator, OpensWithItsPagesListsAndDefaults) {
  EXPECT_EQ(form->windowTitle(), "Mervalo_Video_Creator");
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_EQ(form->AVI_PageControl->PageCount(), 2);
  EXPECT_EQ(form->AVI_PageControl->Page(0)->Caption(), "Bilder einfügen");
  EXPECT_EQ(form->AVI_PageControl->Page(1)->Caption(), "Video erzeugen");
  EXPECT_EQ(form->TansId_AdvComboBox->count(), transitions::kCount);
  EXPECT_EQ(form->Format_ComboBox->currentText(), "1280x720 - HD 720p");
  EXPECT_EQ(form->FrameSize(), QSize(1280, 720));
  EXPECT_EQ(form->seframetime->value(), 5.0);
  EXPECT_EQ(form->seFramerate->Value(), 8);  // [Video] FrameRate after the time
  EXPECT_EQ(form->WorkDirectory(), ProgramDir() + "temp/");
  EXPECT_FALSE(form->saveavi_BitBtn->isEnabled());  // no pictures yet
  EXPECT_FALSE(form->Del_Button->isEnabled());
}

TEST_F(AVICreator, PicturesAreAddedVideosDroppedAndMissingOnesNamed) {
  QStringList files = Pictures(3);
  // The list is now p0, clip.avi, p1, p2, gone.png. Neither of the two extra files exists, yet
  // only the picture may be reported; the video is dropped without a word.
  files.insert(1, TempPath("clip.avi"));
  files << TempPath("gone.png");
  Dialogs().Answer(vcl::mrOk);
  form->AppendPictures(files, false);
  ASSERT_EQ(form->ImageEnMView1->ImageCount(), 3);
  // Without an audio file each picture carries "-1" as its bottom text.
  EXPECT_EQ(BottomTexts(), QStringList({"-1", "-1", "-1"}));
  ASSERT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_TRUE(Dialogs().Texts()[0].contains("gone.png"));
  EXPECT_FALSE(Dialogs().Texts()[0].contains("clip.avi"));
  EXPECT_TRUE(form->Del_Button->isEnabled());
  EXPECT_FALSE(form->State.loading);
}

TEST_F(AVICreator, TheAudioCoversPicturesAndSetsTheTime) {
  form->AppendPictures(Pictures(6), false);
  const QString song = TempPath("song.mp3");
  form->SetAudioFile(song);
  EXPECT_EQ(form->Audio_time, 40);
  // 40 s at 5 s a picture cover 8 pictures: the last of 6 says the audio runs on.
  EXPECT_EQ(BottomTexts(), QStringList({"song.mp3", "song.mp3", "song.mp3", "song.mp3", "song.mp3", "song.mp3->"}));
  // Six pictures of 5 s last 30 s and the audio 40 s, hence the arrow on the last text. With this
  // option set the arrow has to go.
  form->AdjustAudio_CheckBox->SetChecked(true);
  EXPECT_EQ(BottomTexts().last(), "song.mp3");
  // "Anzeigedauer berechnen" shares the audio out, and turns the other option off.
  form->Anpassen_AdvOfficeCheckBox->SetChecked(true);
  EXPECT_FALSE(form->AdjustAudio_CheckBox->Checked());
  // 40 s shared among 6 pictures is 6.666 s, which the field holds as 6.67.
  EXPECT_DOUBLE_EQ(form->seframetime->value(), 6.67);
  // Typing a time switches it off again.
  form->seframetime->setValue(2.5);
  EXPECT_FALSE(form->Anpassen_AdvOfficeCheckBox->Checked());
  // The frame rate follows the time per picture: it was 8 at the default 5 s and is 5 at 2.5 s.
  EXPECT_EQ(form->seFramerate->Value(), 5);
  form->DelAudio_ButtonClick();
  // Removing the audio keeps the six pictures but leaves their texts empty, not "-1" as for
  // pictures added before any audio was set.
  EXPECT_EQ(BottomTexts(), QStringList(6, QString()));
}

TEST_F(AVICreator, ListenToTheAudioLeavesTheFramesStale) {
  form->AppendPictures(Pictures(2), false);
  Dialogs().Answer(vcl::mrOk);
  // No audio is chosen yet, so the button only brings the message, for which the answer is queued
  // above.
  form->AudioPlay_ButtonClick();
  EXPECT_EQ(Dialogs().Texts(), QStringList{"Keine Audio Datei ausgewählt !"});
  const QString song = TempPath("song.mp3");
  QFile f(song);
  // Here the audio file is really created, unlike in the timing test, and the form is expected to
  // hand its path on to be opened.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("ID3");
  f.close();
  form->SetAudioFile(song);
  form->AudioPlay_ButtonClick();
  ASSERT_EQ(Opened().size(), 1);
  EXPECT_TRUE(Opened()[0].endsWith("song.mp3"));
  // Listening must not count as having produced frames, and until Stop is pressed the form stays
  // busy with its Stop button enabled.
  EXPECT_FALSE(form->State.framesCurrent);
  EXPECT_TRUE(form->Stop_Button->isEnabled());
  form->Stop_AdvGlowButtonClick(form->Stop_Button);
  EXPECT_TRUE(form->State.idle);
}

TEST_F(AVICreator, DeleteMoveAndRotationMarks) {
  form->AppendPictures(Pictures(8), false);
  auto names = [&] {
    QStringList n;
    for (int i = 0; i < form->ImageEnMView1->ImageCount(); ++i)
      n << QFileInfo(form->ImageEnMView1->ImageFileName(i)).completeBaseName();
    return n;
  };
  form->ImageEnMView1->SetMultiSelected({1, 2});
  // Moves p1 and p2 as a block one place to the right, so p3 slips in front of them.
  form->MoveSelected(1);
  EXPECT_EQ(names(), QStringList({"p0", "p3", "p1", "p2", "p4", "p5", "p6", "p7"}));
  // The selection has followed the block to places 2 and 3. Five steps to the left would pass the
  // front, so the block stops at place 0 and keeps its inner order.
  form->MoveSelected(-5);
  EXPECT_EQ(names(), QStringList({"p1", "p2", "p0", "p3", "p4", "p5", "p6", "p7"}));

  form->ImageEnMView1->SetSelectedImage(3);
  form->AddRotation(90);
  form->AddRotation(270);
  ASSERT_EQ(form->Effekt_ColumnListBox->topLevelItemCount(), 2);
  const QTreeWidgetItem* row = form->Effekt_ColumnListBox->topLevelItem(1);
  // Rows show the picture number counted from 1, so index 3 appears as 4, and the time beside it
  // is 4 x 5 s = 20.
  EXPECT_EQ(row->text(0), "4");
  EXPECT_EQ(row->text(1), "Rotate 270°");
  EXPECT_EQ(row->text(2), "20");  // whole seconds of the time per picture times the number
  EXPECT_EQ(row->text(3), "0");
  form->EffektDel_ButtonClick();
  EXPECT_EQ(form->Effekt_ColumnListBox->topLevelItemCount(), 1);

  form->ImageEnMView1->SetMultiSelected({0, 7});
  // Answering No must leave all 8 pictures in place; the same call answered Yes then removes the
  // first and the last. The argument true deletes the whole list regardless of the selection.
  Dialogs().Answer(vcl::mrNo);
  form->Del_ButtonClick(false);
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 8);
  Dialogs().Answer(vcl::mrYes);
  form->Del_ButtonClick(false);
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 6);
  Dialogs().Answer(vcl::mrYes);
  form->Del_ButtonClick(true);
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 0);
  EXPECT_EQ(Dialogs().Texts(), QStringList({"Selected picture delete now ?", "Selected picture delete now ?",
                                            "All picture delete now ?"}));
}

TEST_F(AVICreator, AProjectLoadsItsPicturesAndAudioAndClosingCleansOnlyFrameFiles) {
  const QStringList files = Pictures(2);
  const QString project = TempPath("show.mvp");
  QFile f(project);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A project holds one picture path per line, then a line of three dots, then the audio path. The
  // missing weg.jpg sits between two good pictures to show that loading goes on after it.
  f.write((files[0] + "\n" + TempPath("weg.jpg") + "\n" + files[1] + "\n...\n" + TempPath("a.mp3") + "\n").toUtf8());
  f.close();
  Dialogs().Answer(vcl::mrOk);  // the missing picture is named
  ASSERT_TRUE(form->LoadProject(project));
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 2);
  EXPECT_EQ(form->Audio_FileNameEdit->text(), TempPath("a.mp3"));
  EXPECT_TRUE(Dialogs().Texts().value(0).contains("weg.jpg"));

  const QString work = form->WorkDirectory();
  ASSERT_TRUE(QDir().mkpath(work));
  // Only names with digits after MV_VFrame are frame files. MV_VFrame_mine.jpg shares the prefix
  // and must survive, so a clean-up by prefix alone would fail here.
  for (const char* name : {"MV_VFrame0000.jpg", "MV_VFrame0001.jpg", "MV_VFrame_mine.jpg", "other.jpg"}) {
    QFile w(work + name);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
  }
  // Differs from the default of 5.0, so the value read by the second window can only come from the
  // saved settings.
  form->seframetime->setValue(7.5);
  form->reject();
  EXPECT_FALSE(QFileInfo::exists(work + "MV_VFrame0000.jpg"));
  EXPECT_FALSE(QFileInfo::exists(work + "MV_VFrame0001.jpg"));
  EXPECT_TRUE(QFileInfo::exists(work + "MV_VFrame_mine.jpg"));
  EXPECT_TRUE(QFileInfo::exists(work + "other.jpg"));
  // The settings were written at the close and a new window reads them.
  TAVICreator_Form again;
  EXPECT_EQ(again.seframetime->value(), 7.5);
  EXPECT_EQ(again.Audio_FileNameEdit->text(), TempPath("a.mp3"));
}

}  // namespace
