// The video player: its text forms, the engine on a clip made by ffmpeg
// (sync of flashes and beeps at speed 1 and 2, seek, step, a hue command),
// the frame hook, the peak meter and the message log.
#include <algorithm>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "MervaloTest.h"
#include "video/MsgLogFrm.h"
#include "video/Player_Unit.h"
#include "video/player/LevelThread.h"
#include "video/player/PlayerEngine.h"
#include "video/player/PlayerTexts.h"

using namespace player;
using mvtest::MervaloTest;

namespace {

// Tests the player at three levels: plain functions for texts and peak levels, the playback engine
// on a generated clip, and the window with its meter and message log. The clip is made once for
// its whole group of tests, and each of these opens it with an engine or window of its own. Frames
// and levels arrive through callbacks that collect them under a mutex, while the test polls until
// enough has come in. Sync is judged afterwards from the engine's clock log, where the wall time
// of a flash is compared with that of its beep.
TEST(PlayerTexts, TimesBytesSpeedAndByteMode) {
  // Each text lies 5 ms after its time: 61,234,000 us reads 00:01:01.239, and 3,600.995 s carries
  // over to 01:00:01.000. With the same 5 ms, -5,000 us lands exactly on zero. kNoTime is a marker
  // and no time, so it has a text of its own.
  const std::pair<int64_t, const char*> times[] = {
      {kNoTime, "N/A"},          {0, "00:00:00.005"},           {1000000, "00:00:01.005"},
      {61234000, "00:01:01.239"}, {3600000000LL + 995000, "01:00:01.000"}, {-5000, "00:00:00.000"},
  };
  for (auto [us, text] : times) EXPECT_EQ(FormatPlayerTime(us), text) << us;
  // The first group is padded to three digits as well, so 1000 becomes 001,000 and the width
  // changes only by whole groups.
  const std::pair<int64_t, const char*> bytes[] = {
      {0, "000"}, {7, "007"}, {999, "999"}, {1000, "001,000"}, {1234567, "001,234,567"}, {12345678901LL, "012,345,678,901"},
  };
  for (auto [n, text] : bytes) EXPECT_EQ(FormatByteCount(n), text) << n;
  EXPECT_DOUBLE_EQ(SpeedForPosition(0), 1.0);
  EXPECT_DOUBLE_EQ(SpeedForPosition(100), 2.5);
  // The two halves of the slider do not mirror each other: the right end gives 2.5, the left end
  // about 0.0964 and not 1 / 2.5 = 0.4. The label rounds to whole percent, so 0.0964 reads 10%.
  EXPECT_NEAR(SpeedForPosition(-100), 0.0964, 0.0001);
  EXPECT_EQ(SpeedLabel(SpeedForPosition(100)), "Playback Speed 250%");
  EXPECT_EQ(SpeedLabel(SpeedForPosition(-100)), "Playback Speed 10%");
  EXPECT_EQ(SpeedLabel(1), "Playback Speed 100%");
  // Byte mode needs both an unknown duration (-1) and a known file size. Without a size there is
  // nothing to measure against, and with a duration the time is used.
  EXPECT_TRUE(UsesByteMode(-1, 5000));
  EXPECT_FALSE(UsesByteMode(-1, 0));
  EXPECT_FALSE(UsesByteMode(1000000, 5000));
}

TEST(PlayerTexts, PeaksSplitEvenAndOddChannels) {
  // Three stereo frames: (100, -200), (-32768, 50), (7, 32767). The left peak 32768 does not fit
  // into int16_t, so the absolute value must be formed in a wider type. The length is handed over
  // in bytes, not in samples.
  const int16_t stereo[] = {100, -200, -32768, 50, 7, 32767};
  const TPeaks p = GetPeakLevels(stereo, 2, sizeof stereo);
  EXPECT_EQ(p.left, 32768);
  EXPECT_EQ(p.right, 32767);
  // The second frame decides: the left peak is the larger of 10 and 30, the right one the larger
  // of 20 and 40.
  const int16_t quad[] = {1, 2, 3, 4, -10, 20, -30, 40};  // channels 0, 2 left; 1, 3 right
  const TPeaks q = GetPeakLevels(quad, 4, sizeof quad);
  EXPECT_EQ(q.left, 30);
  EXPECT_EQ(q.right, 40);
  // No channels at all must give a peak of 0 and not a division by zero.
  EXPECT_EQ(GetPeakLevels(stereo, 0, sizeof stereo).left, 0);
  EXPECT_EQ(PeakPercent(32768), 100);
  EXPECT_EQ(PeakPercent(16384), 50);
  EXPECT_EQ(PeakPercent(0), 0);
}

// ---- the engine on a real clip ----

class PlayerClip : public MervaloTest {
protected:
  static void SetUpTestSuite() {
    // Must be set before SDL opens its audio device. The dummy driver lets the sound run on a
    // machine without a sound card.
    qputenv("SDL_AUDIODRIVER", "dummy");
    dir_ = new QTemporaryDir;
    clip_ = dir_->filePath("flash.mkv");
    // Black 160 x 120 at 25 frames a second; the first frame of every second
    // is white, and a 1-kHz beep starts at every full second.
    QProcess ff;
    // Frames are 40 ms apart, so the limit of 0.039 s lets just the frame at the full second
    // through; the next one, at 0.040, is black again. Motion JPEG makes each frame a key frame,
    // so a seek can land on any of them, and PCM adds no encoder delay that would shift the beeps.
    ff.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                        "color=c=black:s=160x120:r=25:d=10,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:"
                        "enable='lt(mod(t\\,1)\\,0.039)'",
                        "-f", "lavfi", "-i", "aevalsrc='if(lt(mod(t\\,1)\\,0.05)\\,0.8*sin(2*PI*1000*t)\\,0)':s=44100:d=10",
                        "-c:v", "mjpeg", "-q:v", "3", "-c:a", "pcm_s16le", clip_});
    ff.waitForFinished(60000);
    // The size is tested besides the exit code, so a missing or nearly empty file also counts as
    // not made and the tests are skipped.
    made_ = ff.exitCode() == 0 && QFileInfo(clip_).size() > 1000;
    if (!made_) qWarning("%s", ff.readAllStandardError().constData());
  }
  static void TearDownTestSuite() {
    // Removes the directory with the clip and with the files that single tests write beside it.
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    MervaloTest::SetUp();
    if (!made_) GTEST_SKIP() << "ffmpeg could not make the clip";
  }
  // Opens the clip paused, as the first frame shows.
  static ::testing::AssertionResult OpenPaused(TPlayerEngine& e) {
    TPlayerEngine::TOpenOptions o;
    o.startPaused = true;
    QString error;
    if (e.Open(clip_, o, &error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error.toStdString();
  }
  // Mean grey value of the picture, 0 to 255, by which flashes (over 200) and black frames (under
  // 40) are told apart. The picture must have at least one pixel, as the sum is divided by their
  // number.
  static int Mean(const QImage& img) {
    int64_t sum = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) sum += qGray(img.pixel(x, y));
    return int(sum / (int64_t(img.width()) * img.height()));
  }
  // The condition is tested before the clock, so it runs at least once even with a limit of 0. The
  // loop only sleeps and handles no Qt events; a condition that depends on a window has to process
  // them itself.
  static bool WaitFor(const std::function<bool()>& ok, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!ok()) {
      if (t.elapsed() > ms) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // The wall time at which media time m was heard, from the audio events.
  static bool HeardAt(const std::vector<TClockEvent>& log, int64_t m, int64_t& wall) {
    const TClockEvent* prev = nullptr;
    for (const TClockEvent& e : log) {
      if (e.kind != 'a') continue;
      // The time asked lies between two neighbouring audio events and is interpolated on the line
      // through them. The upper bound is strict, so the divisor is never zero. Example: media
      // 980,000 at wall 500,000 and media 1,020,000 at wall 520,000 give for m = 1,000,000 the
      // wall time 500,000 + 20,000 * 20,000 / 40,000 = 510,000.
      if (prev && prev->mediaUs <= m && e.mediaUs > m) {
        wall = prev->wallUs + (m - prev->mediaUs) * (e.wallUs - prev->wallUs) / (e.mediaUs - prev->mediaUs);
        return true;
      }
      prev = &e;
    }
    // Reached when m lies before the first audio event or not before the last one.
    return false;
  }
  // The offsets (shown - heard) of the flashes at 1..5 s; a missing or wrong
  // frame fails the test at once.
  void MeasureSync(double speed, std::vector<int64_t>& offsets) {
    TPlayerEngine e;
    std::mutex m;
    std::map<int64_t, int> brightness;  // pts -> mean
    // Set before the clip is opened, so that the first frame is caught too.
    e.OnFrame = [&](const QImage& img, int64_t pts) {
      std::lock_guard lk(m);
      brightness[pts] = Mean(img);
    };
    ASSERT_TRUE(OpenPaused(e));
    ASSERT_TRUE(e.HasAudioOutput()) << "no audio device on the dummy driver";
    // Logging, speed and sync source are set while the clip is still paused, so the whole playback
    // runs, and is logged, under the same settings.
    e.SetClockLogging(true);
    if (speed != 1) {
      e.SetSpeed(speed);
      e.SetSync(TSync::External);
    }
    e.SetPaused(false);
    // Past the last flash at 5 s and also past the dark frame at 5.48 s that is looked up for it.
    const int64_t until = 5'600'000;
    ASSERT_TRUE(WaitFor([&] {
      QImage img;
      int64_t pts = 0;
      return e.CurrentFrame(img, pts) && pts >= until;
    }));
    const std::vector<TClockEvent> log = e.ClockLog();
    e.Close();
    for (int k = 1; k <= 5; ++k) {
      const int64_t at = k * 1'000'000LL;
      {
        std::lock_guard lk(m);
        ASSERT_TRUE(brightness.count(at)) << "no frame at " << k << " s";
        ASSERT_GT(brightness[at], 200) << "the frame at " << k << " s is no flash";
        // Twelve frames after the flash, about halfway to the next one, the picture must be dark.
        // Otherwise a clip that is bright throughout would pass as flashing.
        ASSERT_TRUE(brightness.count(at + 480000));
        ASSERT_LT(brightness[at + 480000], 40);
      }
      // The loop does not stop at the first match, so if a frame is logged more than once its last
      // showing counts. The -1 stays when there is none.
      int64_t shown = -1;
      for (const TClockEvent& ev : log)
        if (ev.kind == 'v' && ev.mediaUs == at) shown = ev.wallUs;
      ASSERT_GE(shown, 0) << "flash " << k << " not in the clock log";
      int64_t heard = 0;
      ASSERT_TRUE(HeardAt(log, at, heard)) << "beep " << k << " not in the clock log";
      // Positive when the flash comes after its beep, negative when it comes before.
      offsets.push_back(shown - heard);
    }
  }
  // In sync: every flash within 150 ms of its beep and the middle offset of
  // the five within 40 ms. A sync fault shows in every playback; a busy
  // machine's scheduler delays frames of one playback only, so the clip is
  // played up to three times before the offsets count as a fault.
  void CheckSync(double speed) {
    std::string seen;
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::vector<int64_t> offsets;
      MeasureSync(speed, offsets);
      // An ASSERT inside MeasureSync leaves only that function. Without this test the code below
      // would go on with fewer than five offsets and read past their end.
      if (HasFatalFailure()) return;
      std::vector<int64_t> sorted = offsets;
      // Sorted by size without the sign, so the last one is the worst and the third the middle
      // one. Offsets of -10, 30, -60, 5 and 20 ms become 5, -10, 20, 30, -60: the worst is 60, the
      // middle 20, and the playback passes.
      std::sort(sorted.begin(), sorted.end(), [](int64_t a, int64_t b) { return std::abs(a) < std::abs(b); });
      if (std::abs(sorted.back()) <= 150000 && std::abs(sorted[2]) <= 40000) return;
      seen += "\n  ";
      for (int64_t o : offsets) seen += std::to_string(o / 1000) + " ";
    }
    ADD_FAILURE() << "speed " << speed << ": flashes shown after their beeps by (ms), per playback:" << seen;
  }
  static QTemporaryDir* dir_;
  static QString clip_;
  static bool made_;
};
QTemporaryDir* PlayerClip::dir_ = nullptr;
QString PlayerClip::clip_;
bool PlayerClip::made_ = false;

TEST_F(PlayerClip, FlashesMeetTheirBeepsAtSpeedOne) { CheckSync(1.0); }
// The offsets are wall time, so the limits in milliseconds are the same at double speed although
// the media time runs twice as fast.
TEST_F(PlayerClip, FlashesMeetTheirBeepsAtSpeedTwo) { CheckSync(2.0); }

TEST_F(PlayerClip, OpensWithItsInformation) {
  TPlayerEngine e;
  ASSERT_TRUE(OpenPaused(e));
  EXPECT_EQ(e.Info().width, 160);
  EXPECT_EQ(e.Info().height, 120);
  EXPECT_NEAR(double(e.Info().durationUs), 10e6, 50000);
  EXPECT_EQ(e.Info().fileSize, QFileInfo(clip_).size());
  EXPECT_TRUE(e.Info().hasAudio);
  EXPECT_FALSE(e.Info().decoderInfo.isEmpty());

  // One engine fails twice in a row, first on a missing file, then on a file that exists but holds
  // no video. After the second failure it must still count as closed.
  TPlayerEngine bad;
  TPlayerEngine::TOpenOptions o;
  QString error;
  EXPECT_FALSE(bad.Open(dir_->filePath("missing.mkv"), o, &error));
  EXPECT_TRUE(error.contains("missing.mkv"));
  const QString junk = dir_->filePath("junk.mkv");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4000, 'x'));
  f.close();
  EXPECT_FALSE(bad.Open(junk, o, &error));
  EXPECT_FALSE(bad.IsOpen());
}

TEST_F(PlayerClip, SeekAndStepShowTheFramesAsked) {
  TPlayerEngine e;
  ASSERT_TRUE(OpenPaused(e));
  // Starts at -1, which lies below the time of each real frame, so "nothing shown yet" can be told
  // from the frame at 0.
  auto pts = [&] {
    QImage img;
    int64_t p = -1;
    e.CurrentFrame(img, p);
    return p;
  };
  ASSERT_TRUE(WaitFor([&] { return pts() >= 0; })) << "the first frame is not shown while paused";
  e.Seek(5'000'000, false);
  // The limit is a second below the target on purpose: the wait ends on any frame near it, and the
  // next line judges the accuracy, at most one frame of 40 ms away.
  ASSERT_TRUE(WaitFor([&] { return pts() >= 4'000'000; }));
  EXPECT_LE(std::abs(pts() - 5'000'000), 40000);
  const int64_t before = pts();
  e.Step();
  ASSERT_TRUE(WaitFor([&] { return pts() != before; }));
  EXPECT_EQ(pts(), before + 40000) << "a step shows the next frame";
  // Almost four frame times, long enough for a player that was still running to show another
  // frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(pts(), before + 40000) << "the player went on after the step";
  EXPECT_TRUE(e.Paused());
}

TEST_F(PlayerClip, HueBrightnessCommandBrightensTheNextFrames) {
  TPlayerEngine e;
  std::mutex m;
  std::vector<std::pair<int64_t, int>> means;
  e.OnFrame = [&](const QImage& img, int64_t pts) {
    std::lock_guard lk(m);
    means.push_back({pts, Mean(img)});
  };
  TPlayerEngine::TOpenOptions o;
  o.audio = false;
  QString error;
  ASSERT_TRUE(e.Open(clip_, o, &error));
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lk(m);
    return means.size() >= 5;
  }));
  // A command to a filter that does not exist must be reported as refused, so that the success in
  // the next line means something.
  EXPECT_FALSE(e.SendFilterCommand("nosuchfilter", "b", "1"));
  ASSERT_TRUE(e.SendFilterCommand("hue", "b", "5"));
  size_t mark;
  {
    std::lock_guard lk(m);
    mark = means.size();
  }
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lk(m);
    return means.size() >= mark + 8;
  }));
  std::lock_guard lk(m);
  // Leaves out the frames at 0 and 40 ms of each second, the flash and the one after it. Only
  // black frames can be compared, as white ones cannot get any brighter.
  auto dark = [](const std::pair<int64_t, int>& f) { return f.first % 1'000'000 >= 80000; };  // not a flash
  int before = -1, after = -1;
  for (size_t i = 0; i < mark; ++i)
    if (dark(means[i])) before = means[i].second;
  // The first two frames after the mark are passed over, since they may have gone through the
  // filter before the command took effect. Of the six or more that remain the last dark one
  // counts.
  for (size_t i = mark + 2; i < means.size(); ++i)
    if (dark(means[i])) after = means[i].second;
  ASSERT_GE(before, 0);
  ASSERT_GE(after, 0);
  EXPECT_GT(after, before + 20) << "brightness before " << before << ", after " << after;
}

// ---- the window on the clip ----

TEST_F(PlayerClip, WindowSavesTheFrameAndLeavesFullScreenWithEsc) {
  TfrmPlayer w;
  // No call to open follows: the window takes the clip from this name once it is shown and its
  // events are handled.
  w.OpenDialogFileName = clip_;
  w.show();
  mvtest::ProcessEvents(0);
  // The clip is opened through the event loop, so the events are processed in each round; sleeping
  // alone would wait in vain.
  ASSERT_TRUE(WaitFor([&] {
    mvtest::ProcessEvents(0);
    QImage img;
    int64_t pts = 0;
    return w.Engine().CurrentFrame(img, pts);
  }));
  EXPECT_EQ(w.lblDuration->text(), FormatPlayerTime(w.Engine().Info().durationUs));

  // Save proposes <name>_MVSnapShot_<time stamp> beside the clip and writes the frame.
  QString proposed;
  const QString target = dir_->filePath("shot.png");
  // Answers the save dialog in place of a user, and keeps the proposed name. It has to be in place
  // before the click, which runs the whole save before it returns.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    proposed = rq.value;
    vcl::TDialogAnswer a;
    a.result = vcl::mrOk;
    a.value = target;
    return a;
  });
  w.btnSave->click();
  EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith("flash_MVSnapShot_")) << proposed.toStdString();
  QImage saved(target);
  ASSERT_FALSE(saved.isNull()) << "the frame was not written";
  // The size of the clip's frame, not that of the window or its panel.
  EXPECT_EQ(saved.size(), QSize(160, 120));

  // Full screen hides the other controls; Esc leaves it and keeps the window.
  w.chkFullScreen->setChecked(true);
  mvtest::ProcessEvents(0);
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(w.btnOpen->isVisible());
  QTest::keyClick(&w, Qt::Key_Escape);
  mvtest::ProcessEvents(0);
  EXPECT_FALSE(w.chkFullScreen->isChecked());
  EXPECT_FALSE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w.btnOpen->isVisible());
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.chkFrameHook->isVisible());

  // Muting empties the bars.
  w.prbLeft->setValue(70);
  w.chkMute->setChecked(true);
  EXPECT_EQ(w.prbLeft->value(), 0);
  EXPECT_TRUE(w.Engine().Muted());
  // Moving the volume slider takes the mute back, so the volume set is also the one heard.
  w.tbVolume->setValue(100);
  EXPECT_FALSE(w.chkMute->isChecked()) << "the volume slider did not unmute";
  EXPECT_EQ(w.Engine().Volume(), 100);
  // Full screen is off by now, so the same key closes the window this time.
  QTest::keyClick(&w, Qt::Key_Escape);
  mvtest::ProcessEvents(0);
  EXPECT_FALSE(w.isVisible());
}

// ---- the window's frame hook, the meter and the log ----

TEST(PlayerWindow, FrameHookBrightensOnlyInsideTheRectangle) {
  TfrmPlayer w;
  w.Panel1->resize(400, 240);
  w.Panel1->Aspect = -1;  // the frame fills the panel: panel and frame coordinates scale by 1/4
  w.Panel1->SetFrame(QImage(100, 60, QImage::Format_RGB32));
  ASSERT_EQ(w.Panel1->size(), QSize(400, 240));
  w.FrameShown();
  // A line takes 112 bytes for 100 pixels. The twelve bytes at its end are padding and must stay
  // as they are, which the comparison below covers too.
  std::vector<uint8_t> plane(size_t(112) * 60);
  // Values from 100 to 249, so that adding 50 meets both cases: 100 becomes 150, while 206 and
  // above stop at 255 instead of wrapping round.
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = uint8_t(100 + i % 150);
  const std::vector<uint8_t> before = plane;
  w.ApplyFrameHook(plane.data(), 112, 100, 60);  // (0, 0, -1, -1): empty
  EXPECT_EQ(plane, before);
  {
    std::lock_guard lk(w.FLock);
    w.FRect = QRect(QPoint(40, 20), QPoint(79, 59));  // frame columns 10..19, rows 5..14
  }
  w.ApplyFrameHook(plane.data(), 112, 100, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 112; ++x) {
      const size_t i = size_t(y) * 112 + size_t(x);
      const bool inside = x >= 10 && x < 20 && y >= 5 && y < 15;
      EXPECT_EQ(plane[i], inside ? std::min(255, before[i] + 50) : before[i]) << x << "," << y;
    }
}

TEST(PlayerWindow, MeterHandsOverLevelsAndEndsQuickly) {
  std::mutex m;
  std::vector<std::pair<int, int>> got;
  auto meter = std::make_unique<TLevelThread>([&](int l, int r) {
    std::lock_guard lk(m);
    got.push_back({l, r});
  });
  meter->Update(32768, 16384);
  // Waits up to two seconds for the first value, as the thread hands it over in its own time.
  for (int i = 0; i < 400 && meter->Handed() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  {
    std::lock_guard lk(m);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), std::make_pair(100, 50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // waiting on the event
  QElapsedTimer t;
  t.start();
  meter->Stop();
  // The stop has to wake the waiting thread at once and not let a waiting time run out first.
  EXPECT_LT(t.elapsed(), 20);
  EXPECT_FALSE(meter->Running());
  const int handed = meter->Handed();
  // An update after the stop is allowed, but must not reach the callback any more.
  meter->Update(1, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(meter->Handed(), handed) << "a value was handed over after the stop";
}

TEST(PlayerLog, ALineBeforeTheWindowMakesItHidden) {
  AddLogLine("first", false);
  ASSERT_NE(MessageLog(), nullptr);
  EXPECT_FALSE(MessageLog()->isVisible());
  EXPECT_TRUE(MessageLog()->mmoLog->toPlainText().contains("first"));
  QCheckBox box;
  // From here on the log and the box follow each other: a line that asks for the window checks the
  // box, and closing the window clears it.
  BindMessageLogCheckBox(&box);
  QObject::connect(&box, &QCheckBox::toggled, [](bool on) { ShowMessageLog(on); });
  AddLogLine("shown", true);
  EXPECT_TRUE(box.isChecked());
  EXPECT_TRUE(MessageLog()->isVisible());
  MessageLog()->close();
  EXPECT_FALSE(box.isChecked()) << "closing the log leaves its box checked";
  // The box is a local variable while the log window lives on, so the tie must be cut before the
  // box goes.
  BindMessageLogCheckBox(nullptr);
}

TEST(PlayerLog, PlacedBelowTheMainWindowUnlessMaximised) {
  const QRect screen(0, 0, 1600, 1000);
  const QRect log(300, 300, 500, 200);
  const QRect main(100, 50, 900, 600);
  // Left edge and width come from the main window, the top is its lower edge 50 + 600 = 650, and
  // the log keeps its own height of 200.
  EXPECT_EQ(MessageLogPlacement(log, &main, Qt::WindowNoState, screen), QRect(100, 650, 900, 200));
  EXPECT_EQ(MessageLogPlacement(log, &main, Qt::WindowMaximized, screen), log);
  EXPECT_EQ(MessageLogPlacement(log, &main, Qt::WindowMinimized, screen), log);
  // Below a main window low on the screen: moved up onto it.
  const QRect low(100, 700, 900, 250);
  // Below the main window would be 700 + 250 = 950, and the log would end at 1150. It is moved up
  // to 1000 - 200 = 800 and covers part of the main window.
  EXPECT_EQ(MessageLogPlacement(log, &low, Qt::WindowNoState, screen), QRect(100, 800, 900, 200));
  // Without a main window the log keeps its size and is only moved onto the screen: left from -50
  // to 0, top from 900 to 800.
  EXPECT_EQ(MessageLogPlacement(QRect(-50, 900, 500, 200), nullptr, Qt::WindowNoState, screen), QRect(0, 800, 500, 200));
}

}  // namespace
