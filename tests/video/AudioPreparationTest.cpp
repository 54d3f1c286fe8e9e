// The console runner against a child that writes in chunks, the audio
// preparation's argument lists (and the real ffmpeg running them), and the
// player's time text.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "MervaloTest.h"
#include "video/AudioPreparation.h"
#include "video/ConsoleRunner.h"

namespace {

using video::TConsoleRunner;

// Runs small shell scripts, and ffmpeg itself where it is installed, through TConsoleRunner and
// checks how the output is cut into lines, measured and passed on. Child writes the script, and
// the tests set the hooks before Run, which returns once the child has ended or was stopped. The
// mode given to Run decides where lines go: "Play" feeds PlayLine and the measured duration, "all"
// feeds LogLine and Step, and another word just fills Output. The pure functions of audioprep are
// checked against fixed tables, and the last test feeds their argument lists to the runner.
class ConsoleRunner : public mvtest::MervaloTest {
protected:
  // A child program that writes the pieces with a pause between them, so
  // that each piece reaches the runner as a read of its own.
  QString Child(const QStringList& pieces, const QString& tail = QString()) {
    QString script = "#!/bin/sh\n";
    // Each piece becomes a printf format, so the two characters \r in it turn into a real carriage
    // return only when the shell runs. A piece must therefore contain no single quote and no
    // percent sign.
    for (const QString& p : pieces) script += "printf '" + p + "'\nsleep 0.2\n";
    script += tail;
    const QString path = TempPath("child.sh");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
};

TEST_F(ConsoleRunner, DurationLineIsFoundWhateverEndsTheLinesAndWhereTheReadsSplitThem) {
  const struct {
    const char* name;
    QStringList pieces;
  } cases[] = {
      {"CR", {"Input #0\\r  Duration: 00:03:25.47, start: 0.000000\\r"}},
      {"LF", {"Input #0\\n  Duration: 00:03:25.47, start: 0.000000\\n"}},
      {"CRLF", {"Input #0\\r\\n  Duration: 00:03:25.47, start: 0.000000\\r\\n"}},
      {"split", {"Input #0\\n  Dura", "tion: 00:03:", "25.47, start: 0.000000\\n"}},
      {"no end", {"Input #0\\n  Duration: 00:03:25.47, start: 0.000000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TConsoleRunner runner;
    runner.Program = Child(c.pieces);
    QStringList memo;
    runner.PlayLine = [&](const QString& l) { memo << l; };
    ASSERT_TRUE(runner.Run({}, TempPath("work"), "Play"));
    // 3 x 60 + 25 = 205; the .47 is cut off, not rounded.
    EXPECT_EQ(runner.MeasuredSeconds, 205);
    EXPECT_EQ(runner.ExitCode, 0);
    // After the Duration line the runner adds two lines of its own, the time without its fraction
    // and the seconds. The list is the same in all cases, so CRLF must not give an empty line and
    // an unended last line must still be delivered.
    EXPECT_EQ(memo, QStringList({"Input #0", "  Duration: 00:03:25.47, start: 0.000000", "00:03:25", "205"}));
  }
}

TEST_F(ConsoleRunner, AllModeLogsEveryLineWithAStepAndOtherModesOnlyCollect) {
  TConsoleRunner runner;
  // ffmpeg redraws its progress with a bare carriage return, so that has to end a line as well:
  // two lines in the first piece and one in the second make three steps.
  runner.Program = Child({"size=  1kB\\rsize=  2kB\\r", "done\\n"}, "exit 3\n");
  QStringList log;
  int steps = 0;
  runner.LogLine = [&](const QString& l) { log << l; };
  runner.Step = [&] { ++steps; };
  ASSERT_TRUE(runner.Run({}, QString(), "all"));
  EXPECT_EQ(log, QStringList({"size=  1kB", "size=  2kB", "done"}));
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(runner.ExitCode, 3);
  // No Duration line was seen, and -1 tells that apart from a length of 0.
  EXPECT_EQ(runner.MeasuredSeconds, -1);

  log.clear();
  ASSERT_TRUE(runner.Run({}, QString(), "collect"));
  EXPECT_TRUE(log.isEmpty());
  // Output starts afresh with each Run and keeps the raw line ends.
  EXPECT_EQ(runner.Output, "size=  1kB\rsize=  2kB\rdone\n");
}

TEST_F(ConsoleRunner, StopEndsTheChildAndAMissingProgramIsReported) {
  TConsoleRunner runner;
  runner.Program = Child({"working\\n"}, "sleep 30\n");
  // The timer can fire only because Run keeps processing events while it waits; a blocking wait
  // would sit out the child's 30 s.
  QTimer::singleShot(400, &runner, [&] { runner.Stop(); });
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(runner.Run({}, QString(), "all"));
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_TRUE(runner.Stopped);
  // Run still returns true for a stopped child; Stopped and the exit code -1 tell the caller. A
  // false return means that the program could not be started.
  EXPECT_EQ(runner.ExitCode, -1);

  runner.Program = TempPath("no-such-program");
  EXPECT_FALSE(runner.Run({}, QString(), "Play"));
}

TEST(AudioPreparation, LoopCountsAndArgumentLists) {
  // The quotient is rounded up and is at least 1: 125 / 40 = 3.125 gives 4 copies, 20 / 40 gives
  // 1. A measured length of 0 also gives 1.
  const struct {
    double target, measured;
    int copies;
  } counts[] = {{125, 40, 4}, {125, 60, 3}, {20, 40, 1}, {3, 2, 2}, {10, 0, 1}};
  for (const auto& c : counts) EXPECT_EQ(audioprep::LoopCount(c.target, c.measured), c.copies) << c.target << "/" << c.measured;

  // -stream_loop counts the repeats after the first pass, so 4 copies need the value 3.
  EXPECT_EQ(audioprep::LoopArguments("/m/my song.mp3", 4, "/t/Atmp.mp3"),
            QStringList({"-hide_banner", "-y", "-stream_loop", "3", "-i", "/m/my song.mp3", "-c:a", "libmp3lame", "-b:a",
                         "128k", "/t/Atmp.mp3"}));
  EXPECT_EQ(audioprep::TrimArguments("/a.mp3", 125, true, 256, "/o.mp3"),
            QStringList({"-hide_banner", "-t", "125", "-y", "-i", "/a.mp3", "-c:a", "libmp3lame", "-b:a", "128k", "/o.mp3"}));
  // With the flag false the 125 s are ignored and -t is left out. A volume other than 256 adds the
  // filter, here 384/256 = 1.5 times as loud; 256 above adds none.
  EXPECT_EQ(audioprep::TrimArguments("/a.mp3", 125, false, 384, "/o.mp3"),
            QStringList({"-hide_banner", "-y", "-i", "/a.mp3", "-c:a", "libmp3lame", "-af", "volume=384/256", "-b:a",
                         "128k", "/o.mp3"}));
  EXPECT_EQ(TConsoleRunner::CommandLine("ffmpeg", {"-i", "/m/my song.mp3", "-t", "5"}),
            "ffmpeg -i \"/m/my song.mp3\" -t 5");
}

TEST(AudioPreparation, PlayTimeText) {
  // The expected texts lie 5 ms above the input: 395000 us shows as .400 and 120000 us as .125.
  // Hours are not wrapped at a day and may take three digits.
  const struct {
    int64_t us;
    const char* text;
  } cases[] = {{audioprep::kNoTimeStamp, "N/A"},
               {0, "00:00:00.005"},
               {395000, "00:00:00.400"},
               {(3600LL + 2 * 60 + 3) * 1000000 + 120000, "01:02:03.125"},
               {(125LL * 3600) * 1000000, "125:00:00.005"}};
  for (const auto& c : cases) EXPECT_EQ(audioprep::FormatPlayTime(c.us), c.text);
}

// ---- the real ffmpeg ---------------------------------------------------------------------

double Seconds(const QString& file) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", file});
  p.waitForFinished(30000);
  // If ffprobe fails the text is empty and converts to 0, so the length checks fail instead of
  // passing by chance.
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
}

TEST_F(ConsoleRunner, TheRealFfmpegLoopsTrimsAndProbesWavAndMp3) {
  if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
    GTEST_SKIP() << "no ffmpeg here";
  for (const char* ext : {"wav", "mp3"}) {
    SCOPED_TRACE(ext);
    // The blank in the name checks that a path with a space reaches ffmpeg as one argument.
    const QString tone = TempPath(QString("tone 2s.") + ext);
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", tone}), 0);
    TConsoleRunner runner;
    QStringList memo;
    runner.PlayLine = [&](const QString& l) { memo << l; };
    ASSERT_TRUE(runner.Run(audioprep::ProbeArguments(tone), TempPath("work"), "Play"));
    EXPECT_EQ(runner.ExitCode, 0);
    EXPECT_EQ(runner.MeasuredSeconds, 2);
    EXPECT_TRUE(memo.contains("00:00:02"));

    const QString looped = TempPath(QString("looped-") + ext + ".mp3");
    ASSERT_TRUE(runner.Run(audioprep::LoopArguments(tone, 3, looped), TempPath("work"), "all"));
    EXPECT_EQ(runner.ExitCode, 0) << runner.Output.toStdString();
    // Three passes of 2 s; the tolerance leaves room for the padding that MP3 encoding adds.
    EXPECT_NEAR(Seconds(looped), 6.0, 0.1);

    const QString trimmed = TempPath(QString("trimmed-") + ext + ".mp3");
    ASSERT_TRUE(runner.Run(audioprep::TrimArguments(looped, 5, true, 128, trimmed), TempPath("work"), "all"));
    EXPECT_EQ(runner.ExitCode, 0) << runner.Output.toStdString();
    EXPECT_NEAR(Seconds(trimmed), 5.0, 0.1);
  }
}

}  // namespace
