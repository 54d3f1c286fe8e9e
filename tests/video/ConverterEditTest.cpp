// The converter's editing page on real clips: row and controls, positions
// and times, the cut commands and their refusals, the watermark and text
// rules, the cut-out joining phase after a run, and the own text on the
// output frames of a real ffmpeg run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimeEdit>

#include "FfmpegClips.h"
#include "MervaloTest.h"
#include "vcl/Timers.h"
#include "video/ConverterPreview.h"
#include "video/Converter_Unit.h"
#include "video/EncoderRunner.h"
#include "video/RangeSlider.h"
#include "video/VideoDecoder.h"

namespace {

using namespace video;

class ConverterEdit : public mvtest::MervaloTest {
protected:
  static void SetUpTestSuite() {
    if (!mvtest::HasFfmpeg()) return;
    clips_ = new QTemporaryDir;
    // 6 s of black 320 x 240 at 25 fps: 150 frames of 40 ms.
    mvtest::MakeClip({"-f", "lavfi", "-i", "color=c=black:size=320x240:rate=25:duration=6", "-c:v", "libx264", "-preset",
                      "ultrafast", "-pix_fmt", "yuv420p", clips_->path() + "/black.mp4"});
    mvtest::MakeClip({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-c:v", "libx264", "-preset",
                      "ultrafast", "-pix_fmt", "yuv420p", clips_->path() + "/b.mkv"});
  }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  void SetUp() override {
    MervaloTest::SetUp();
    if (!clips_) GTEST_SKIP() << "ffmpeg is not installed";
    for (const char* n : {"black.mp4", "b.mkv"}) ASSERT_TRUE(QFile::copy(clips_->path() + "/" + n, TempPath(n)));
    vcl::testing::HoldTimers(true);
    form = std::make_unique<TfrmConverter>();
    form->FormActivate();
  }
  void TearDown() override {
    form.reset();
    vcl::testing::HoldTimers(false);
    MervaloTest::TearDown();
  }
  void Add(const QStringList& files) {
    Dialogs().Handle([files](const vcl::TDialogRequest&) {
      vcl::TDialogAnswer a{vcl::mrOk};
      a.files = files;
      return a;
    });
    form->btnOpen->click();
  }
  // Lists the clips and opens the first one on the editing page.
  void Open(const QStringList& files) {
    Add(files);
    form->CurrentRow = 0;
    form->Work_AdvGlowButtonClick();
    ASSERT_TRUE(form->PageControl1->Page(1)->isEnabled());
  }
  void WaitForTheRun() {
    QElapsedTimer t;
    t.start();
    while (form->Running() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(form->Running());
  }
  std::unique_ptr<TfrmConverter> form;
  static QTemporaryDir* clips_;
};
QTemporaryDir* ConverterEdit::clips_ = nullptr;

TEST(ConverterPreview, GammaLabelsAndPlaces) {
  for (const auto& [pos, text] : std::vector<std::pair<int, const char*>>{
           {0, "Gamma = 1.0"}, {30, "Gamma = 2.0"}, {60, "Gamma = 3.0"}, {90, "Gamma = 4.0"}, {-20, "Gamma = 0.9"}, {-90, "Gamma = 0.6"}})
    EXPECT_EQ(GammaText(pos), text) << pos;
  EXPECT_EQ(WatermarkPlace(1, {320, 240}, {40, 30}), QPoint(10, 10));
  EXPECT_EQ(WatermarkPlace(5, {320, 240}, {40, 30}), QPoint(270, 200));
  EXPECT_EQ(WatermarkPlace(3, {320, 240}, {40, 30}), QPoint(140, 105));
  // The preview turns as the encoder does: "-90°" is a quarter turn to the left.
  QImage f(4, 2, QImage::Format_RGB32);
  f.fill(Qt::black);
  f.setPixel(3, 0, qRgb(255, 0, 0));  // top right
  TPreviewParams p;
  p.turn = 1;
  const QImage left = PreviewFrame(f, p);
  ASSERT_EQ(left.size(), QSize(2, 4));
  EXPECT_EQ(left.pixel(0, 0), qRgb(255, 0, 0)) << "the top right corner goes to the top left";
  p.turn = 0;
  p.negative = true;
  EXPECT_EQ(PreviewFrame(f, p).pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(ConverterEdit, RowAndControlsRoundTripWithLongTimes) {
  Open({TempPath("black.mp4")});
  // A video of 50 minutes: the times lie above 2^31 microseconds.
  form->State.FDuration = 3000000000LL;
  TParamRow& row = form->Rows[0].param;
  row.mode = "1";
  const QStringList values = {"2500000000", "2900000000", "1", "2", "6", TempPath("tone.wav"), "0", "1", "-20", "30", "40",
                              "1", "400000000", "0", "?", "-50", "5", "Hallo", "00:00:07", "", "48", "1", "0", "1",
                              "255", "25", "15", "-30"};
  row.values = values;
  row.values[pcFont] = form->Font_Selector->itemText(0);  // a font this machine has
  const QStringList expected = row.values;
  form->RowToControls();
  EXPECT_TRUE(form->cut_CheckBox->Checked());
  EXPECT_EQ(form->CutStart, 2500000000LL);
  EXPECT_EQ(form->StartTime_Edit->text(), "00:41:40.000");
  EXPECT_EQ(form->Gamma_Label->Caption(), GammaText(-30));
  form->State.RangeLength = 400000000;
  form->SetEncoder_Params();
  EXPECT_EQ(row.mode, "1");
  EXPECT_EQ(row.values, expected);
  // Position <-> time: round(p / max x length).
  const int max = form->Pos_TrackBar->maximum();
  EXPECT_EQ(form->TimeOf(max), 3000000000LL);
  EXPECT_EQ(form->TimeOf(max / 2), std::llround(double(max / 2) / max * 3e9));
  EXPECT_EQ(form->PositionOf(form->TimeOf(17)), 17);
}

TEST_F(ConverterEdit, CutsAreRefusedWithoutARangeAndClipsKeepTheRightThumbAtTheEnd) {
  Open({TempPath("black.mp4")});
  TRangeSlider* range = form->MinMax_RangeSlider;
  const int max = range->Maximum();
  ASSERT_EQ(max, 150);  // 6 s at 25 frames a second
  Dialogs().Answer(vcl::mrOk);
  form->SetStartEnd_AdvGlowButtonClick(false);
  EXPECT_EQ(Dialogs().Texts().last(), "Startzeit muß > 0 oder Endezeit < Max sein !");
  EXPECT_FALSE(form->cut_CheckBox->Checked());
  // A range from 1 s to 5 s: cut and cut-out take it.
  range->SetRange(25, 125);
  EXPECT_EQ(form->CutStart, 1000000);
  EXPECT_EQ(form->CutEnd, 5000000);
  form->SetStartEnd_AdvGlowButtonClick(true);
  EXPECT_EQ(form->Rows[0].param.mode, "3");
  EXPECT_EQ(form->Rows[0].param.Text(pcStart), "1000000");
  EXPECT_EQ(form->Rows[0].param.Text(pcEnd), "5000000");
  ASSERT_EQ(form->Tasks.size(), 2u);
  EXPECT_TRUE(form->Tasks[1].outputName.endsWith("black_cut1.avi"));
  // Clips: a clip length under 4 s is refused and the button goes up.
  form->DeleteTime_AdvGlowButtonClick();
  EXPECT_EQ(form->Rows[0].param.mode, "0");
  range->SetRange(75, max);  // 3 s
  Dialogs().Answer(vcl::mrOk);
  form->ClipTime_AdvGlowButton->setChecked(true);
  form->ClipTime_AdvGlowButtonClick(true);
  EXPECT_EQ(Dialogs().Texts().last(), "Startzeit(von) = Clipzeit muß > 00:00:04s sein (Linker Regler) !");
  EXPECT_FALSE(form->ClipTime_AdvGlowButton->isChecked());
  EXPECT_EQ(range->Left(), 100) << "the first position of exactly 4 s";
  range->SetRange(110, max);
  Dialogs().Answer(vcl::mrOk);
  form->ClipTime_AdvGlowButton->setChecked(true);
  form->ClipTime_AdvGlowButtonClick(true);
  EXPECT_EQ(Dialogs().Texts().last(), "Cliplänge = 4s");
  EXPECT_EQ(form->Rows[0].param.mode, "4");
  range->SetRange(110, 120);  // the right thumb is pulled back
  EXPECT_EQ(range->Right(), max);
  EXPECT_EQ(form->Tasks.size(), 1u) << "6 s in clips of 4.4 s: none starts in the last 4 s";
}

TEST_F(ConverterEdit, WatermarkWithoutPictureAndJoiningWithACutOutAreRefused) {
  Open({TempPath("black.mp4"), TempPath("b.mkv")});
  Dialogs().Answer(vcl::mrOk);
  form->WatermarkPos_RadioGroup->Button(2)->click();
  EXPECT_EQ(Dialogs().Texts().last(), "Noch kein PNG-Bild für Wasserzeichen ausgewählt, oder Datei nicht vorhanden !");
  EXPECT_EQ(form->WatermarkPos_RadioGroup->ItemIndex(), 0);
  EXPECT_EQ(form->Rows[0].param.Text(pcSetWat), "0");
  // A cut-out row: joining stays off, with the message.
  form->MinMax_RangeSlider->SetRange(25, 100);
  form->SetStartEnd_AdvGlowButtonClick(true);
  form->WorkOK_AdvGlowButtonClick();
  Dialogs().Answer(vcl::mrOk);
  form->concat_CheckBox->click();
  EXPECT_FALSE(form->concat_CheckBox->Checked());
  EXPECT_TRUE(Dialogs().Texts().last().startsWith("Von einem oder mehr Videos werden Bereiche ausgeschnitten"));
  // While joining, editing is refused.
  form->DeleteTime_AdvGlowButtonClick();
  form->Rows[0].param.mode = "0";
  form->concat_CheckBox->click();
  ASSERT_TRUE(form->concat_CheckBox->Checked());
  Dialogs().Answer(vcl::mrOk);
  form->Work_AdvGlowButtonClick();
  EXPECT_EQ(Dialogs().Texts().last(), "Wenn die Videos verbunden werden sollen, ist gleichzeitig keine Bearbeitung möglich !");
}

TEST_F(ConverterEdit, CutOutVideosAreJoinedOneAfterTheOtherAfterOneQuestion) {
  ASSERT_TRUE(QFile::copy(TempPath("black.mp4"), TempPath("second.mp4")));
  Open({TempPath("black.mp4"), TempPath("second.mp4")});
  form->ClearCutOut_CheckBox->SetChecked(true);
  for (int row : {0, 1}) {
    form->CurrentRow = row;
    form->Work_AdvGlowButtonClick();
    form->MinMax_RangeSlider->SetRange(25, 100);  // 1 s to 4 s out
    form->SetStartEnd_AdvGlowButtonClick(true);
    form->WorkOK_AdvGlowButtonClick();
  }
  ASSERT_EQ(form->Rows[1].param.mode, "3");
  Dialogs().Answer(vcl::mrYes);  // start
  form->btnStartClick();
  WaitForTheRun();
  ASSERT_TRUE(form->CutOutJoinPending);
  EXPECT_TRUE(QFileInfo::exists(TempPath("black_cut0.avi")));
  EXPECT_TRUE(QFileInfo::exists(TempPath("second_cut1.avi")));
  // The joining phase: one question, then each video's pieces in turn.
  Dialogs().Answer(vcl::mrYes);
  form->addcutout_Timer->Fire();
  WaitForTheRun();
  EXPECT_TRUE(QFileInfo(TempPath("black_cut0+black_cut1_2merged.avi")).size() > 0);
  form->addcutout_Timer->Fire();  // the next one without asking
  WaitForTheRun();
  EXPECT_TRUE(QFileInfo(TempPath("second_cut0+second_cut1_2merged.avi")).size() > 0);
  Dialogs().Answer(vcl::mrOk);  // the end message
  form->addcutout_Timer->Fire();
  EXPECT_FALSE(form->CutOutJoinPending);
  EXPECT_EQ(Dialogs().Texts().last(), "Konvertierung abgeschlossen, die Videos befinden sich\n"
                                      "im gleichen Verzeichnis wie die Originalvideos.");
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_FALSE(QFileInfo::exists(TempPath("black_cut0.avi"))) << "the pieces go with \"tmp. Schnitte löschen\"";
  EXPECT_FALSE(QFileInfo::exists(TempPath("second_cut1.avi")));
  EXPECT_EQ(form->Rows.size(), 2u) << "the list as it was";
  EXPECT_EQ(form->Rows[0].path, TempPath("black.mp4"));
}

// The own text on the frames ffmpeg writes: yellow letters in the bottom
// right corner until 5 s, none after.
TEST_F(ConverterEdit, TheOwnTextIsLaidOverTheFramesUntilItsDisplayTime) {
  Add({TempPath("black.mp4")});
  TParamRow& row = form->Rows[0].param;
  row.values[pcTextPos] = "5";
  row.values[pcText] = "MM";
  row.values[pcTextTime] = "00:00:05";
  row.values[pcFontSize] = "20";
  form->VideoFormat_AdvRadioGroup->SetItemIndex(4);
  form->BuildTasks();
  ASSERT_EQ(form->Tasks.size(), 1u);
  EXPECT_TRUE(form->Tasks[0].outputOptions.contains("overlay=x=main_w-overlay_w-10:y=main_h-26:enable='lte(t,5)'"))
      << form->Tasks[0].outputOptions.toStdString();
  TEncoderRunner run;
  run.RunAndWait(form->Tasks);
  ASSERT_TRUE(run.AllSucceeded()) << run.Results().at(0).error.toStdString();
  TOwnText t;
  t.text = "MM";
  t.size = 20;
  const QSize text = RenderOwnText(t).size();
  TFrameDecoder d;
  ASSERT_TRUE(d.Open(form->Tasks[0].outputName).isEmpty());
  int seen = 0;
  bool end = false;
  QString error;
  for (QImage f = d.Next(QSize(), &error, &end); !f.isNull(); f = d.Next(QSize(), &error, &end)) {
    const long long us = d.LastPtsUs();
    // The frames at 4.92 s and 5.08 s, either side of the display time.
    if (std::abs(us - 4920000) > 5000 && std::abs(us - 5080000) > 5000) continue;
    ++seen;
    // Yellow somewhere in the text's box, whose top is 26 pixels above the bottom.
    bool yellow = false;
    for (int y = 240 - 26; y < std::min(240, 240 - 26 + text.height()); ++y)
      for (int x = 320 - text.width() - 10; x < 320 - 10; ++x) {
        const QRgb c = f.pixel(x, y);
        if (qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) < 100) yellow = true;
      }
    EXPECT_EQ(yellow, us < 5000000) << us;
    EXPECT_LT(qRed(f.pixel(5, 5)), 40) << "the rest of the frame stays black";
  }
  EXPECT_EQ(seen, 2);
}

}  // namespace
