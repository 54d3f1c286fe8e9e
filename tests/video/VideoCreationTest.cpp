// "create Video" end to end: pictures and an MP3 made here, both passes run
// by the real ffmpeg for every video type, the result checked with ffprobe;
// the checks before the save dialog; a failing encoder; Stop while the
// frames are rendered.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "video/AVICreator_Unit.h"
#include "video/EncoderRunner.h"
#include "video/FrameRender.h"

namespace {

// Makes videos from generated pictures through the creator form and checks what is left on disk
// and in the window. The fixture points the form at a work folder of its own and fixes the format
// and the frames per picture. The tests queue the dialog answers first and then call the button's
// handler, which returns when the run is over, so results are read straight after it. Finished
// videos are measured with ffprobe, while the refused, failed and stopped runs are judged by the
// frame files, the messages and the state of the buttons.
struct TProbe {
  int frames = 0, width = 0, height = 0;
  bool audio = false;
  double audioSeconds = 0;
};

TProbe Probe(const QString& file) {
  TProbe r;
  QProcess p;
  // -count_frames makes ffprobe decode the stream and count, so the number does not depend on what
  // the container's header claims. The output is one key=value per line without section marks.
  p.start("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                      "stream=codec_type,width,height,nb_read_frames,duration", "-of", "default=nw=1", file});
  p.waitForFinished(60000);
  QString type;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    const QString key = line.section('=', 0, 0), value = line.section('=', 1);
    // codec_type opens the values of a stream, and the lines after it are credited to that type
    // until the next one. If ffprobe gives no output, the result keeps its zeros.
    if (key == "codec_type") type = value;
    if (type == "video" && key == "width") r.width = value.toInt();
    if (type == "video" && key == "height") r.height = value.toInt();
    if (type == "video" && key == "nb_read_frames") r.frames = value.toInt();
    if (type == "audio") r.audio = true;
    // Some containers store no duration for a stream and ffprobe prints N/A. The value then stays
    // 0, which the caller takes as unknown.
    if (type == "audio" && key == "duration" && value != "N/A") r.audioSeconds = value.toDouble();
  }
  return r;
}

bool HaveFfmpeg() {
  return !QStandardPaths::findExecutable("ffmpeg").isEmpty() && !QStandardPaths::findExecutable("ffprobe").isEmpty();
}

class VideoCreation : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    form = std::make_unique<TAVICreator_Form>();
    // The same 2 seconds as the tone that the encoding test creates, so the form reckons with the
    // file's true length.
    form->AudioLength = [](const QString&) { return 2.0; };
    form->AudioDevices = nullptr;
    form->FormActivate();
    QDir().mkpath(TempPath("work"));
    form->Video_AdvDirectoryEdit->setText(TempPath("work") + "/");
    form->Format_ComboBox->SetItemIndex(0);  // 640 x 480
    // The frame counts in the tests rest on this: 2 pictures give 4 frames, 12 pictures give 24.
    form->seframetime->setValue(2);          // F = 2
  }
  void TearDown() override {
    form.reset();
    MervaloTest::TearDown();
  }
  // Returns nothing so that ASSERT can be used; a failed save ends this helper but not the test
  // that called it.
  void Pictures(int n, int w = 64, int h = 48) {
    QStringList files;
    for (int i = 0; i < n; ++i) {
      TIEBitmap b(w, h, ie24RGB);
      // The casts wrap for longer lists, as 40 * 7 = 280 becomes 24, but the twelve pictures of
      // the longest list still get different colours.
      b.Fill(TRGB{uint8_t(40 * i), 120, uint8_t(200 - 40 * i)});
      const QString path = TempPath(QString("p%1.png").arg(i));
      TImageEnIO io(&b);
      ASSERT_TRUE(io.SaveToFile(path));
      files << path;
    }
    form->AppendPictures(files, false);
  }
  QStringList Frames() const { return framerender::FrameFilesIn(TempPath("work")); }
  std::unique_ptr<TAVICreator_Form> form;
};

TEST_F(VideoCreation, ChecksComeBeforeTheSaveDialog) {
  Dialogs().Answer(vcl::mrOk);
  form->saveavi_BitBtnClick();
  ASSERT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_EQ(Dialogs().Texts()[0], "Keine Bilder ausgewählt !");
  Pictures(1);
  EXPECT_TRUE(form->saveavi_BitBtn->isEnabled());
  // This folder is never created, so the picture check passes and the folder check answers next.
  form->Video_AdvDirectoryEdit->setText(TempPath("gone") + "/");
  Dialogs().Answer(vcl::mrOk);
  form->saveavi_BitBtnClick();
  EXPECT_EQ(Dialogs().Texts().last(), "Achtung Ausgabeverzeichnis \"" + TempPath("gone") + "/\" existiert nicht !");
  form->Video_AdvDirectoryEdit->setText(TempPath("work") + "/");
  Dialogs().Answer(vcl::mrCancel);  // the save dialog
  form->saveavi_BitBtnClick();
  // A cancelled save dialog must end the run before a frame is written.
  EXPECT_TRUE(Frames().isEmpty());
}

TEST_F(VideoCreation, EveryVideoTypeIsMadeByTheRealFfmpegWithFramesSizeAndAudio) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg here";
  const QString mp3 = TempPath("tone.mp3");
  ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", mp3}), 0);
  Pictures(3);
  form->SetAudioFile(mp3);
  // The tone lasts 2 seconds and the video needs 12, so the audio has to be fitted to the length.
  form->AdjustAudio_CheckBox->SetChecked(true);
  form->AudioChannel_RadioGroup->SetItemIndex(2);  // Stereo
  form->Tran_AdvOfficeCheckBox->SetChecked(true);
  form->TransDur_AdvSpinEdit->SetValue(3);
  form->Random_AdvOfficeCheckBox->SetChecked(false);
  ASSERT_EQ(form->seFramerate->Value(), 2);
  const QStringList types = {"AVI", "MOV", "MP4", "WMV"};
  // The index picks both the radio button and the file ending, so the list must keep the order of
  // the radio group.
  for (int t = 0; t < types.size(); ++t) {
    SCOPED_TRACE(types[t].toStdString());
    form->Video_AdvOfficeRadioGroup->SetItemIndex(t);
    const QString out = TempPath("show." + types[t].toLower());
    // Each round opens its own save dialog, so an answer with the output path is queued each time.
    Dialogs().Answer(vcl::mrOk, out);
    form->saveavi_BitBtnClick();
    EXPECT_EQ(form->AVI_StatusBar->PanelText(0), "Video \"" + QFileInfo(out).fileName() + "\" wurde erzeugt !")
        << form->MemoLog->Lines().join('\n').toStdString();
    // 3 pictures x 2 frames and 2 transitions x 3 frames.
    EXPECT_EQ(Frames().size(), 12);
    const TProbe p = Probe(out);
    EXPECT_EQ(p.frames, 12);
    EXPECT_EQ(QSize(p.width, p.height), QSize(640, 480));
    EXPECT_TRUE(p.audio);
    // Last frame 11: 11 / 2 * 2 + 0.5 = 11.5, to even: 12 s of audio.
    if (p.audioSeconds > 0) EXPECT_NEAR(p.audioSeconds, 12.0, 0.3);
    // The intermediate file next to the work folder must be gone once the video is finished.
    EXPECT_FALSE(QFile::exists(form->WorkDirectory() + "../Tmp" + QFileInfo(out).fileName()));
    EXPECT_TRUE(form->saveavi_BitBtn->isEnabled());
    EXPECT_TRUE(form->State.idle);
  }
}

TEST_F(VideoCreation, AFailingEncoderKeepsItsErrorAndNeverSaysTheVideoWasMade) {
  Pictures(2);
  form->Video_AdvOfficeRadioGroup->SetItemIndex(2);
  // No program exists at this path, so the encoder cannot start, though rendering before it goes
  // normally.
  form->Encoder->Program = TempPath("no-ffmpeg");
  const QString out = TempPath("show.mp4");
  Dialogs().Answer(vcl::mrOk, out);
  form->saveavi_BitBtnClick();
  EXPECT_EQ(form->AVI_StatusBar->PanelText(0), "Video \"show.mp4\" wurde nicht erzeugt !");
  // isVisibleTo asks whether the memo would show if the form did, so the answer does not depend on
  // the form being on screen.
  EXPECT_TRUE(form->MemoLog->isVisibleTo(form.get()));
  EXPECT_TRUE(form->MemoLog->Lines().join('\n').contains("***"));
  EXPECT_FALSE(QFile::exists(out));
  EXPECT_EQ(Frames().size(), 4);  // the frames were rendered and stay
}

TEST_F(VideoCreation, StopWhileRenderingLeavesWholeFramesAndAUsableWindow) {
  // Many large pictures and a large frame size keep the rendering busy long enough for the 5 ms
  // poll to step in.
  Pictures(12, 1600, 1200);
  form->Format_ComboBox->SetItemIndex(6);  // 1920 x 1080
  form->Video_AdvOfficeRadioGroup->SetItemIndex(2);
  Dialogs().Answer(vcl::mrOk, TempPath("show.mp4"));
  // Stop as soon as the second picture is on its way.
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The handler called below lets events through while it renders, so this runs in the middle of
    // it. The timer stops itself after the click, so Stop is pressed once.
    if (form->ProgressBar1->Position() >= 2 && form->StopVideo_Button->isEnabled()) {
      form->StopVideo_Button->click();
      poll.stop();
    }
  });
  poll.start();
  form->saveavi_BitBtnClick();
  // A timer still running would mean that Stop was never pressed and the checks below prove
  // nothing.
  EXPECT_FALSE(poll.isActive());
  const QStringList frames = Frames();
  // A full run gives 12 x 2 = 24 frames.
  EXPECT_LT(frames.size(), 24);
  for (const QString& f : frames) {
    TIEBitmap b;
    TImageEnIO io(&b);
    EXPECT_TRUE(io.LoadFromFile(TempPath("work/" + f))) << f.toStdString();
  }
  // Together with the loading above: a frame under its final name is complete, and no half-written
  // one stays behind.
  EXPECT_TRUE(QDir(TempPath("work")).entryList({"*.part"}, QDir::Files).isEmpty());
  EXPECT_FALSE(QFile::exists(TempPath("show.mp4")));
  EXPECT_TRUE(form->State.idle);
  EXPECT_TRUE(form->saveavi_BitBtn->isEnabled());
  EXPECT_FALSE(form->StopVideo_Button->isEnabled());
}

}  // namespace
