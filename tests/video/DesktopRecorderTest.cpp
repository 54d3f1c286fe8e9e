// The desktop recorder: the tick rules over a scripted screen and mouse, the
// AVI written by the real ffmpeg child and read back, a writer that dies, the
// recorder window and the frame player.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "MervaloTest.h"
#include "X11Test.h"
#include "imagepack/view/TImageEnMView.h"
#include "video/DT_to_AVI_Unit.h"
#include "video/DesktopRecorder.h"
#include "video/fplay.h"

namespace {

using recorder::TRecording;

// Frame n is filled with a grey of 40 * n (so frames can be told apart).
class TFakeScreen : public recorder::IScreenSource {
public:
  // Notes the cursor flag before it looks at fail, so the flag is recorded for failed grabs too. A
  // failed grab does not raise the counter.
  QImage Grab(bool withCursor, QString* error) override {
    cursorAsked = withCursor;
    if (fail) {
      *error = "no screen";
      return QImage();
    }
    QImage f(size, QImage::Format_RGB32);
    // The counter is raised after use: the first grab has red 0 and green 255, the second 40 and
    // 215, the third 80 and 175. From the eighth grab on red stays at 255 and the frames look
    // alike.
    const int g = std::min(255, 40 * grabs++);
    f.fill(QColor(g, 255 - g, 100));
    return f;
  }
  QSize size{64, 48};
  int grabs = 0;
  bool fail = false, cursorAsked = false;
};

// Each question returns the flag and clears it in one step, so a click or Esc set by a test is
// reported exactly once.
class TFakeInput : public recorder::IInputSource {
public:
  bool ButtonPressedSinceLastCheck() override { return std::exchange(click, false); }
  bool EscPressedSinceLastCheck() override { return std::exchange(esc, false); }
  bool click = false, esc = false;
};

// Keeps the frames in memory and never touches the path it is given. The counters let a test see
// how often the file was opened and closed.
class TFakeSink : public recorder::IAviSink {
public:
  bool Open(const QString&, QSize s, QString*) override {
    ++opened;
    size = s;
    return true;
  }
  bool Write(const QImage& f, QString*) override {
    // Storing the image without a deep copy is enough, since TFakeScreen makes a new one for each
    // grab.
    frames << f;
    return true;
  }
  bool Close(QString*) override {
    ++closed;
    return true;
  }
  int opened = 0, closed = 0;
  QSize size;
  QList<QImage> frames;
};

// The recording works on these very objects, which is why tests can set a click or read the frames
// while it runs. A Rig must therefore be declared before its TRecording and so outlive it.
struct Rig {
  TFakeScreen screen;
  TFakeInput input;
  TFakeSink sink;
};

TEST(RecorderTicks, AnIntervalRecordingLeavesOutItsFirstFrame) {
  Rig r;
  // The first flag chooses click mode and the second asks for the cursor in the picture; here it
  // is an interval recording with cursor.
  TRecording rec(r.screen, r.input, r.sink, "/x/a.avi", false, true);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rec.Tick(), TRecording::Continue);
  EXPECT_EQ(r.screen.grabs, 5);
  // All five ticks grab, but the first frame is not passed on, so four are written.
  ASSERT_EQ(rec.FramesWritten(), 4);
  EXPECT_EQ(r.sink.frames[0].pixelColor(0, 0).red(), 40);  // the grab of tick 2
  EXPECT_TRUE(r.screen.cursorAsked);
  EXPECT_EQ(r.sink.size, QSize(64, 48));
  EXPECT_TRUE(rec.Finish(nullptr));
  EXPECT_EQ(r.sink.closed, 1);
}

TEST(RecorderTicks, ClickModeTakesAFrameOnlyAfterAClickAndTheFirstCounts) {
  Rig r;
  TRecording rec(r.screen, r.input, r.sink, "/x/a.avi", true, false);
  // Without a click a tick does not even grab the screen, and the file is not begun.
  for (int i = 0; i < 20; ++i) rec.Tick();
  EXPECT_EQ(r.screen.grabs, 0);
  EXPECT_FALSE(rec.FileBegun());  // no clicks, no file
  r.input.click = true;
  rec.Tick();
  rec.Tick(/*hookClick=*/true);  // a click the main window saw
  // Neither source reports a click now, as the fake's flag was cleared by the tick that read it;
  // this tick adds nothing and the count stays at 2.
  rec.Tick();
  EXPECT_EQ(rec.FramesWritten(), 2);
  EXPECT_EQ(r.sink.frames[0].pixelColor(0, 0).red(), 0);  // the very first grab is written
  EXPECT_FALSE(r.screen.cursorAsked);
}

TEST(RecorderTicks, EscStopsAtTheNextTickAndAFailedGrabNamesTheFile) {
  Rig r;
  TRecording rec(r.screen, r.input, r.sink, "/x/desk.avi", false, false);
  rec.Tick();
  rec.Tick();
  r.input.esc = true;
  // Tick 1 was left out, tick 2 was written, and the tick that sees Esc adds no frame: one in all.
  EXPECT_EQ(rec.Tick(), TRecording::Stopped);
  EXPECT_EQ(rec.FramesWritten(), 1);

  Rig f;
  f.screen.fail = true;
  TRecording broken(f.screen, f.input, f.sink, "/x/desk.avi", false, false);
  EXPECT_EQ(broken.Tick(), TRecording::Failed);
  // The message is built from the file name without its folder and the reason given by the screen
  // source.
  EXPECT_EQ(broken.Error(), "desk.avi: no screen");
}

TEST(RecorderTicks, TheIntervalStaysWithinItsBounds) {
  // Both bounds belong to the range: 100 is raised to 500 and 20000 lowered to 10000, while 500
  // and 10000 pass unchanged.
  EXPECT_EQ(recorder::ClampInterval(100), 500);
  EXPECT_EQ(recorder::ClampInterval(500), 500);
  EXPECT_EQ(recorder::ClampInterval(10000), 10000);
  EXPECT_EQ(recorder::ClampInterval(20000), 10000);
}

// ---- the real writer ----------------------------------------------------------------

class RecorderFile : public mvtest::MervaloTest {
protected:
  // The paths are set after the check for ffmpeg, so they stay empty in a skipped test. temp ends
  // with a slash because file names are appended to it directly.
  void SetUp() override {
    MervaloTest::SetUp();
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
    file = ProgramDir() + "desk.avi";
    temp = ProgramDir() + "temp/";
  }
  // ffprobe's view of the first video stream: key=value lines.
  QMap<QString, QString> Probe(const QString& f) {
    QProcess p;
    // With -count_frames ffprobe reads the stream through and reports the number in
    // nb_read_frames, so the check does not depend on what the file's header claims.
    p.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=codec_name,codec_tag_string,width,height,r_frame_rate,nb_read_frames", "-of",
                        "default=noprint_wrappers=1", f});
    p.waitForFinished(30000);
    // If ffprobe fails or finds no stream the map stays empty; value() then returns empty strings
    // and the comparisons in the tests fail.
    QMap<QString, QString> m;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
      m.insert(line.section('=', 0, 0), line.section('=', 1).trimmed());
    return m;
  }
  // Mean distance per colour channel, from 0 for equal images to 255. If red differs by 6
  // everywhere and the other channels match, the result is 2.0. Image b must be at least as large
  // as a, and a must not be empty, since its size is the divisor.
  static double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
        sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
      }
    return sum / (3.0 * a.width() * a.height());
  }
  QString file, temp;
};

TEST_F(RecorderFile, TheAviHoldsI420FramesAtOneFramePerSecondAndReadsBack) {
  Rig r;
  r.screen.size = QSize(128, 96);
  recorder::TFfmpegAviSink sink(temp);
  {
    QFile old(file);  // an older recording of that name is replaced
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  TRecording rec(r.screen, r.input, sink, file, false, false);
  // Five ticks for four frames, as an interval recording leaves out the first.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(rec.Tick(), TRecording::Continue) << rec.Error().toStdString();
  QString error;
  ASSERT_TRUE(rec.Finish(&error)) << error.toStdString();
  const auto probe = Probe(file);
  EXPECT_EQ(probe.value("codec_name"), "rawvideo");
  EXPECT_EQ(probe.value("codec_tag_string"), "I420");
  EXPECT_EQ(probe.value("width"), "128");
  EXPECT_EQ(probe.value("height"), "96");
  EXPECT_EQ(probe.value("r_frame_rate"), "1/1");
  EXPECT_EQ(probe.value("nb_read_frames"), "4");
  // The writer works in the temp folder; after Finish the recording stands under its own name and
  // the folder must hold no files.
  EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());  // nothing left behind

  const recorder::TAviFrames back = recorder::ReadVideoFrames(file, QSize(), 100);
  ASSERT_EQ(back.frames.size(), 4) << back.error.toStdString();
  QImage expected(128, 96, QImage::Format_RGB32);
  expected.fill(QColor(80, 175, 100));  // the grab of tick 3 is frame 2
  // A small difference is allowed because the frames were stored as I420 and converted back to
  // RGB, which rounds the colours.
  EXPECT_LT(MeanDifference(back.frames[1], expected), 2.0);
  QString why;
  // Frames are counted from 0, so index 1 is the same picture as back.frames[1].
  const QImage one = recorder::ReadVideoFrame(file, 1, &why);
  ASSERT_FALSE(one.isNull()) << why.toStdString();
  EXPECT_LT(MeanDifference(one, expected), 2.0);
  // Index 9 lies past the last of the four frames and gives a null image, not the nearest frame.
  EXPECT_TRUE(recorder::ReadVideoFrame(file, 9, &why).isNull());
  // Thumbnails are scaled into their box.
  EXPECT_EQ(recorder::ReadVideoFrames(file, QSize(64, 64), 100).frames.value(0).size(), QSize(64, 48));
}

TEST_F(RecorderFile, AWriterKilledDuringTheRecordingGivesTheReasonAndTheFramesBefore) {
  Rig r;
  recorder::TFfmpegAviSink sink(temp);
  // Click mode, where the very first frame counts as well: each successful tick hands one frame to
  // the writer, so ticks is the upper limit for what the file can hold.
  TRecording rec(r.screen, r.input, sink, file, true, false);
  int ticks = 0;
  // Sets the click anew each time, because the fake clears it when it is read; without that the
  // tick would take no frame.
  auto tick = [&] {
    r.input.click = true;
    ++ticks;
    return rec.Tick();
  };
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(tick(), TRecording::Continue);
    QTest::qWait(150);  // ticks come apart, as the click poll's do
  }
  // The child writes what it has (it keeps the newest frame back until the
  // next one comes). A busy machine can keep it from writing for a long
  // while, so the recording goes on, as a real one would, until the growing
  // file holds a frame.
  auto framesSoFar = [&] {
    // The test knows just the beginning and the extension of the working file's name, so it
    // searches the temp folder. Before the file exists the count is 0.
    const QStringList parts = QDir(temp).entryList({"recording-*.avi"}, QDir::Files);
    return parts.isEmpty() ? 0 : int(recorder::ReadVideoFrames(temp + parts.first(), QSize(), 100).frames.size());
  };
  // At most 1200 waits of 50 ms, about a minute plus the time for reading. Every twentieth round,
  // roughly once a second, one more frame is recorded to push the held back one out.
  for (int i = 1; i <= 1200 && framesSoFar() < 1; ++i) {
    QTest::qWait(50);
    if (i % 20 == 0) {
      ASSERT_EQ(tick(), TRecording::Continue);
    }
  }
  ASSERT_GE(framesSoFar(), 1) << "the writer never wrote its first frame";
  sink.Child()->kill();
  // Waits until the child is really gone, so that the next tick meets a dead writer and not one
  // about to die.
  sink.Child()->waitForFinished(5000);
  // Set by hand instead of through the lambda, so this failing tick is not counted in ticks.
  r.input.click = true;
  EXPECT_EQ(rec.Tick(), TRecording::Failed);
  EXPECT_TRUE(rec.Error().startsWith("desk.avi: ffmpeg")) << rec.Error().toStdString();
  QString error;
  // Finish reports the failure and yet the file must exist: the frames written before the kill are
  // kept under the recording's name.
  EXPECT_FALSE(rec.Finish(&error));
  ASSERT_TRUE(QFileInfo::exists(file));
  const recorder::TAviFrames back = recorder::ReadVideoFrames(file, QSize(), 100);
  EXPECT_GE(back.frames.size(), 1) << back.error.toStdString();
  // How many frames got through depends on the machine, so just the range is checked, from 1 to
  // the number of good ticks.
  EXPECT_LE(back.frames.size(), ticks);
}

TEST_F(RecorderFile, ABrokenFileIsRefusedWithAReason) {
  QFile bad(file);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The file has a size but no valid header, so the refusal must come from reading its content.
  // The last check covers a file that does not exist.
  bad.write(QByteArray(4096, 'x'));
  bad.close();
  const recorder::TAviFrames r = recorder::ReadVideoFrames(file, QSize(), 10);
  EXPECT_TRUE(r.frames.isEmpty());
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_FALSE(recorder::ReadVideoFrames(ProgramDir() + "none.avi", QSize(), 10).error.isEmpty());
}

// ---- the windows ------------------------------------------------------------------------------

class RecorderWindow : public RecorderFile {
protected:
  // A skip in the base SetUp returns from that function alone, so it must be asked for here, or
  // the windows would be built for a test that does not run.
  void SetUp() override {
    RecorderFile::SetUp();
    if (IsSkipped()) return;
    player = std::make_unique<Tffplay>();
    // ffplay lives outside this fixture and does not own the player; TearDown has to clear it
    // before the player is deleted.
    ffplay = player.get();
    form = std::make_unique<TDesktop_AVI_Form>();
    TRecorderTarget t;
    // The target's callbacks write into the fixture: aviFile plays the stored setting, led keeps
    // each switch of the lamp in order, and documents collects the images handed over.
    t.AviFile = [this] { return aviFile; };
    t.SetAviFile = [this](const QString& f) { aviFile = f; };
    t.RecordingLed = [this](bool on) { led.push_back(on); };
    t.MakeDocument = [this](const QImage& f) { documents << f; };
    t.TempFolder = [this] { return temp; };
    form->SetTarget(t);
    // Fixes the platform the form believes it runs on, so the tests do not depend on the real one.
    form->PlatformName = [] { return QString("xcb"); };
    // The form owns the screen it gets; the fixture keeps a bare pointer to it, null until the
    // form has called this and valid just as long as the form keeps the object. MakeInput works
    // the same way.
    form->MakeScreen = [this] {
      auto s = std::make_unique<TFakeScreen>();
      screen = s.get();
      return s;
    };
    form->MakeInput = [this] {
      auto i = std::make_unique<TFakeInput>();
      input = i.get();
      return i;
    };
    aviFile = file;
  }
  // The form goes first because its callbacks point into this fixture, then the outside pointer,
  // then the player itself. After a skip the pointers are null and nothing happens.
  void TearDown() override {
    form.reset();
    ffplay = nullptr;
    player.reset();
    RecorderFile::TearDown();
  }
  std::unique_ptr<TDesktop_AVI_Form> form;
  std::unique_ptr<Tffplay> player;
  TFakeScreen* screen = nullptr;
  TFakeInput* input = nullptr;
  QString aviFile;
  std::vector<bool> led;
  QList<QImage> documents;
};

TEST_F(RecorderWindow, ARecordingEndsInThumbnailsAndADoubleClickMakesTheDocument) {
  form->show();
  EXPECT_EQ(form->AdvFileNameEdit->text(), file);
  form->MB_CheckBox->SetChecked(false);
  EXPECT_TRUE(form->Recordtime_AdvSpinEdit->isEnabled());
  EXPECT_EQ(form->Recordtime_AdvSpinEdit->minimum(), 500);
  EXPECT_EQ(form->Recordtime_AdvSpinEdit->maximum(), 10000);
  EXPECT_EQ(form->Record_Timer->Interval(), 1500);
  QTest::mouseClick(form->Record_Button, Qt::LeftButton);
  ASSERT_TRUE(form->Recording());
  EXPECT_EQ(form->Record_Button->text(), "Stop");
  EXPECT_EQ(led, std::vector<bool>{true});
  // Firing the timer by hand gives exactly five ticks without waiting 1500 ms for each. The first
  // frame is left out, so four thumbnails appear.
  for (int i = 0; i < 5; ++i) form->Record_Timer->Fire();
  QTest::mouseClick(form->Record_Button, Qt::LeftButton);
  EXPECT_FALSE(form->Recording());
  EXPECT_EQ(led, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Dialogs().Requests().empty()) << Dialogs().Texts().join('\n').toStdString();
  ASSERT_EQ(form->ImageEnMView1->ImageCount(), 4);

  // Before any thumbnail was chosen a double click takes the first frame, at its own size.
  form->ImageEnMView1DblClick();
  ASSERT_EQ(documents.size(), 1);
  EXPECT_EQ(documents[0].size(), QSize(64, 48));
  // The first written frame is the second grab, with red 40; the margin covers the colour
  // conversion in the file.
  EXPECT_NEAR(documents[0].pixelColor(5, 5).red(), 40, 2);

  // Deleting: the chosen ones, then (right button) all.
  form->ImageEnMView1->SetMultiSelected({0, 2});
  form->Del_AdvGlowButtonClick(false);
  // Two of the four thumbnails were chosen, so two remain.
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 2);
  form->Del_AdvGlowButtonClick(true);
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 0);
  form->Load_ButtonClick();
  // Deleting touched the thumbnails alone: the file still has its four frames and loading brings
  // them back.
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 4);
}

TEST_F(RecorderWindow, ClickModeWithoutClicksWritesNoFileAndSaysSo) {
  form->show();
  ASSERT_TRUE(form->MB_CheckBox->Checked());
  EXPECT_FALSE(form->Recordtime_AdvSpinEdit->isEnabled());
  QTest::mouseClick(form->Record_Button, Qt::LeftButton);
  // In click mode the timer polls for clicks, so it runs much faster than the 1500 ms of the
  // interval recording.
  EXPECT_EQ(form->Record_Timer->Interval(), 150);
  for (int i = 0; i < 10; ++i) form->Record_Timer->Fire();
  // The answer is queued before the stop, because the message comes up while the stop is being
  // handled.
  Dialogs().Answer(vcl::mrOk);
  form->Record_ButtonClick();
  EXPECT_FALSE(QFileInfo::exists(file));
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "Keine Bilder aufgenommen");
}

TEST_F(RecorderWindow, EscAnywhereEndsTheRecordingAtTheNextTick) {
  form->show();
  QTest::mouseClick(form->Record_Button, Qt::LeftButton);
  // The recording has been started by now, so MakeInput has run and input points to the form's
  // fake.
  input->click = true;
  form->Record_Timer->Fire();
  form->HookClick();  // the main window saw a click: a frame at once
  input->esc = true;
  form->Record_Timer->Fire();
  EXPECT_FALSE(form->Recording());
  // One frame from the polled click and one from HookClick, which needs no tick; the tick with Esc
  // adds none.
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 2);
}

TEST_F(RecorderWindow, UnderWaylandNothingRecordsButRecordingsStillPlay) {
  // Must be replaced before show, since the button's state and the label are checked right after
  // it.
  form->PlatformName = [] { return QString("wayland"); };
  form->show();
  EXPECT_FALSE(form->Record_Button->isEnabled());
  EXPECT_TRUE(form->Wayland_Label->isVisible());
  EXPECT_EQ(form->Wayland_Label->text(), "Desktop-Aufnahme ist unter Wayland nicht verfügbar (nur X11).");
  Dialogs().Answer(vcl::mrOk);
  // The handler is called directly because the button is disabled and a mouse click on it would
  // have no effect. The handler has to refuse by itself and say so once.
  form->Record_ButtonClick();
  EXPECT_FALSE(form->Recording());
  EXPECT_EQ(Dialogs().Requests().size(), 1u);
}

TEST_F(RecorderWindow, ThePlayerStepsItsDelayAndLoops) {
  QList<QImage> frames;
  for (int i = 0; i < 3; ++i) {
    QImage f(32, 24, QImage::Format_RGB32);
    f.fill(QColor(i * 80, 0, 0));
    frames << f;
  }
  // In milliseconds; the caption shows it in seconds, 1000 as 1sec. and 1500 as 1.5sec.
  player->play_time = 1000;
  player->Loop = true;
  int told = 0;
  player->OnSpeedChanged = [&](int ms) { told = ms; };
  player->PlayFrames(frames, "/x/desk.avi");
  EXPECT_EQ(player->CaptionText(), "Play AVI.. /x/desk.avi,  Stop mit ESC, Speed=1sec./Frame!");
  // Minus makes the playing slower: the delay per frame grows by 500 ms, and the callback and the
  // caption must follow at once.
  QTest::keyClick(player.get(), Qt::Key_Minus);
  EXPECT_EQ(player->play_time, 1500);
  EXPECT_EQ(told, 1500);
  EXPECT_EQ(player->windowTitle(), "Play AVI.. /x/desk.avi,  Stop mit ESC, Speed=1.5sec./Frame!");
  QTest::keyClick(player.get(), Qt::Key_Plus);
  QTest::keyClick(player.get(), Qt::Key_Plus);
  EXPECT_EQ(player->play_time, 1000);
  EXPECT_EQ(player->Timer->Interval(), 1000);

  EXPECT_EQ(player->CurrentFrame(), 0);
  player->NextFrame();
  player->NextFrame();
  EXPECT_EQ(player->CurrentFrame(), 2);
  player->NextFrame();
  EXPECT_EQ(player->CurrentFrame(), 0);  // back to the first
  player->Loop = false;
  // From frame 0 two steps reach frame 2, the last; the third does not go back to the first but
  // leaves it showing and ends the playing.
  player->NextFrame();
  player->NextFrame();
  player->NextFrame();
  EXPECT_EQ(player->CurrentFrame(), 2);
  EXPECT_FALSE(player->Playing());
  QTest::keyClick(player.get(), Qt::Key_Escape);
  EXPECT_FALSE(player->isVisible());
}

// ---- on an X server (the recorder test run under Xvfb) ------------------------------------

TEST_F(RecorderFile, OnX11FourIntervalTicksOfTheRealScreenReadBackAsItWas) {
  MV_REQUIRE_X11();
  // A window of known colour and place gives the test a spot on the real screen whose pixels it
  // can predict.
  const auto w = mvtest::ShowColouredWindow(QColor(200, 40, 90), QRect(200, 150, 300, 200));
  ASSERT_TRUE(w);
  auto screen = recorder::MakeX11Screen();
  TFakeInput input;
  recorder::TFfmpegAviSink sink(temp);
  TRecording rec(*screen, input, sink, file, false, false);
  QImage grabbed;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(rec.Tick(), TRecording::Continue) << rec.Error().toStdString();
    // Taken right after the third tick. The first frame is left out, so that tick's grab is frame
    // 1 of the file, the one compared below.
    if (i == 2) grabbed = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  }
  QString error;
  ASSERT_TRUE(rec.Finish(&error)) << error.toStdString();
  const QSize size = QGuiApplication::primaryScreen()->size();
  const auto probe = Probe(file);
  EXPECT_EQ(probe.value("codec_tag_string"), "I420");
  EXPECT_EQ(probe.value("width").toInt(), size.width());
  EXPECT_EQ(probe.value("height").toInt(), size.height());
  EXPECT_EQ(probe.value("r_frame_rate"), "1/1");
  EXPECT_EQ(probe.value("nb_read_frames"), "4");
  const recorder::TAviFrames back = recorder::ReadVideoFrames(file, QSize(), 10);
  ASSERT_EQ(back.frames.size(), 4);
  EXPECT_LT(MeanDifference(back.frames[1], grabbed), 2.0);
  // The frame covers the screen from its origin, so the window's screen position serves directly
  // as a pixel position.
  const QPoint at = w->geometry().center();
  EXPECT_NEAR(back.frames[1].pixelColor(at).red(), 200, 3);

  // With the cursor drawn in, the frame still is the screen around it.
  QString why;
  EXPECT_FALSE(screen->Grab(true, &why).isNull()) << why.toStdString();
}

}  // namespace

