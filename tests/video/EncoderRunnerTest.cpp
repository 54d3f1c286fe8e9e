// The encoder tasks run by the real ffmpeg on a tiny clip: every built command
// line of a table is accepted and gives the codec, size and length asked for;
// Stop ends ffmpeg and removes only the unfinished output; a missing program
// and a refused task are reported.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "video/EncoderRunner.h"
#include "FfmpegClips.h"

namespace {

using namespace video;

// Runs tasks from GetEncoder_Params and GetJoin_Params through TEncoderRunner with the installed
// ffmpeg and measures the written files with ffprobe. The suite makes its folder and source clips
// once, and the tests share them through the static dir_; outputs have to be removed again,
// because a leftover would push a later name to "(1)". Without both programs dir_ stays null and
// the tests are skipped. RunTable is the usual path: edit a row, build, run, probe the first
// output, delete. The other tests drive the runner themselves for stopping, failures and joining.
struct TProbe {
  QString video, audio;
  int width = 0, height = 0;
  double seconds = 0;
};

// Reads ffprobe's key=value lines into one record. If ffprobe fails or the file is missing, texts
// stay empty and numbers 0, so the caller's comparison fails.
TProbe Probe(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_type,codec_name,width,height:format=duration",
                                      "-of", "default=noprint_wrappers=1", file});
  p.waitForFinished(30000);
  TProbe r;
  QString name;  // ffprobe names the codec before its type
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    const QString key = line.section('=', 0, 0), value = line.section('=', 1);
    // Held back until the type line tells whether this codec belongs to the video or the audio
    // stream.
    if (key == "codec_name") name = value;
    if (key == "codec_type" && value == "video") r.video = name;
    if (key == "codec_type" && value == "audio") r.audio = name;
    if (key == "width") r.width = value.toInt();
    if (key == "height") r.height = value.toInt();
    // Duration is requested for the container alone, so this is the length of the file and not of
    // one stream.
    if (key == "duration") r.seconds = value.toDouble();
  }
  return r;
}

class EncoderRun : public ::testing::Test {
protected:
  // Runs once before the first test of the suite.
  static void SetUpTestSuite() {
    // Returning before the folder is made leaves dir_ null, which SetUp takes as the sign to skip.
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty()) return;
    dir_ = new QTemporaryDir;
    // 2 s of 320 x 240 at 25 fps with a tone, a longer tone and a watermark
    // picture whose name holds the characters a filter graph would break on.
    const QString d = dir_->path();
    Make({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
          "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", d + "/clip.mp4"});
    Make({"-f", "lavfi", "-i", "sine=frequency=880:duration=4", d + "/tone.wav"});
    Make({"-f", "lavfi", "-i", "color=c=red:size=40x30", "-frames:v", "1", d + "/mark, ;[x]'.png"});
  }
  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir also removes the folder with the clips and any output left in it.
    delete dir_;
    dir_ = nullptr;
  }
  // A failed assertion in MakeClip ends that helper alone, so the code after a Make still runs,
  // with the failure recorded.
  static void Make(const QStringList& args) { mvtest::MakeClip(args); }
  // Runs before each test; skipping here keeps the test body, which would use dir_, from running.
  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
  }

public:
  // Clip and In are public because the edits made by Set are free functions that get the fixture
  // as an argument.
  QString Clip() const { return dir_->path() + "/clip.mp4"; }
  QString In(const QString& name) const { return dir_->path() + "/" + name; }

protected:
  // Describes clip.mp4 to the builder by hand: 2 s, 25 fps, 320 wide, with sound. These figures
  // must follow the clip made in SetUpTestSuite. clipLength goes into CutStart, where mode "4"
  // expects it.
  TBuildResult Build(const TParamRow& row, const TVideoParameters& p, long long clipLength = 0) {
    TConverterState s;
    s.CutStart = clipLength;
    s.FDuration = 2000000;
    s.SourceFrameRate = 25;
    s.MaxFrameSide = 320;
    s.FirstAudioStream = 1;
    return GetEncoder_Params(Clip(), row, 0, p, s, Get_AACEncoder(), [](const QString& n) { return QFileInfo::exists(n); });
  }

  // A plain AVI of 426 x 240.
  TBuildResult PlainTask() {
    // The format is left at its default, which gives the .avi name that the Stop test expects.
    TVideoParameters p;
    p.frameSize = 8;
    return Build(TParamRow::New(0, 25), p);
  }

  // The tables fill this by position, so a field moved or inserted shifts the columns of all rows.
  // clipLength stands last so that most rows can omit it.
  struct Case {
    const char* name;
    int format = 4, size = 8, audio = acAAC, codec = cmAuto;
    // May be empty; otherwise it changes the fresh row before the tasks are built.
    std::function<void(TParamRow&, const EncoderRun&)> edit;
    const char *video, *audioCodec;  // audio null: none
    int width, height;
    double seconds;
    long long clipLength = 0;  // mode "4": the clip length
  };
  // Builds and runs every case; each output is probed and removed.
  void RunTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      TParamRow row = TParamRow::New(0, 25);
      if (c.edit) c.edit(row, *this);
      TVideoParameters p;
      p.format = c.format;
      p.frameSize = c.size;
      p.audio = c.audio;
      p.codecMode = c.codec;
      const TBuildResult built = Build(row, p, c.clipLength);
      // A failed ASSERT leaves RunTable, so the remaining cases of that table do not run; the
      // EXPECT checks below let the table go on.
      ASSERT_FALSE(built.tasks.empty()) << built.messages.join('\n').toStdString();
      TEncoderRunner run;
      // Starts at -1, so a run without reports fails the check just as one that stays at 0 does.
      long long lastProgress = -1;
      run.OnProgress = [&](int, long long done, long long) { lastProgress = done; };
      run.RunAndWait(built.tasks);
      ASSERT_EQ(run.Results().size(), built.tasks.size());
      // Cut-outs and clips give several results. The first one is measured; the loop at the end
      // removes the outputs of all.
      const TTaskResult& r = run.Results().front();
      EXPECT_TRUE(r.ok) << r.error.toStdString() << "\n" << built.tasks[0].outputOptions.toStdString();
      EXPECT_GT(lastProgress, 0) << "progress comes from out_time_us";
      const TProbe got = Probe(r.output);
      EXPECT_EQ(got.video, c.video);
      EXPECT_EQ(got.audio, c.audioCodec ? QString(c.audioCodec) : QString());
      EXPECT_EQ(got.width, c.width);
      EXPECT_EQ(got.height, c.height);
      // The tolerance covers small differences in the length a container reports; the expected
      // values already include the usual overhang, such as 2.04 s for the 2 s clip in AVI.
      EXPECT_NEAR(got.seconds, c.seconds, 0.15);
      for (const TTaskResult& each : run.Results()) QFile::remove(each.output);
    }
  }
  // Static because GoogleTest creates a new fixture object for each test, while the clips are made
  // once.
  static QTemporaryDir* dir_;
};
QTemporaryDir* EncoderRun::dir_ = nullptr;

// An edit that sets the mode and some columns; a value "@name" is a file of the test folder.
std::function<void(TParamRow&, const EncoderRun&)> Set(const char* mode,
                                                     std::initializer_list<std::pair<int, const char*>> values) {
  // Copies the list, whose array ends with the call, while the returned function runs later inside
  // RunTable. The mode is kept as a pointer, which is enough for the string literals passed here.
  std::vector<std::pair<int, QString>> v;
  for (const auto& [c, t] : values) v.emplace_back(c, QString::fromUtf8(t));
  return [mode, v](TParamRow& r, const EncoderRun& test) {
    r.mode = mode;
    // The "@" is cut off and the rest becomes a path in the test folder, which is known through
    // the fixture that RunTable passes in.
    for (const auto& [c, t] : v) r.values[c] = t.startsWith('@') ? test.In(t.mid(1)) : t;
  };
}

// Each container once, then MP4 without sound. The rows ask for acAAC, but MPG, OGG and WebM still
// come out with mp2 or vorbis. Size 8 is 426 x 240 and size 7 is 640 x 360.
TEST_F(EncoderRun, EveryFormatIsAcceptedByFfmpeg) {
  RunTable({
      {"AVI", 0, 8, acAAC, cmAuto, nullptr, "mpeg4", "aac", 426, 240, 2.04},
      {"FLV", 1, 8, acAAC, cmAuto, nullptr, "flv1", "aac", 426, 240, 2.04},
      {"MKV", 2, 8, acAAC, cmAuto, nullptr, "h264", "aac", 426, 240, 2.04},
      {"MOV", 3, 8, acAAC, cmAuto, nullptr, "h264", "aac", 426, 240, 2.02},
      {"MP4", 4, 7, acAAC, cmAuto, nullptr, "h264", "aac", 640, 360, 2.02},
      {"MPG", 5, 8, acAAC, cmAuto, nullptr, "mpeg2video", "mp2", 426, 240, 2.01},
      {"OGG", 6, 8, acAAC, cmAuto, nullptr, "theora", "vorbis", 426, 240, 2.02},
      {"WebM", 7, 8, acAAC, cmAuto, nullptr, "vp9", "vorbis", 426, 240, 2.02},
      {"WMV", 8, 8, acAAC, cmAuto, nullptr, "msmpeg4v3", "aac", 426, 240, 2.07},
      {"no sound", 4, 8, acNone, cmAuto, nullptr, "h264", nullptr, 426, 240, 2.0},
  });
}

// Quarter turns swap the sides, so 426 x 240 must come out as 240 x 426, while the half turn keeps
// them. Speed index 2 is half speed and turns 2 s into 4 s.
TEST_F(EncoderRun, TurnsSpeedsAndColoursAreAccepted) {
  RunTable({
      {"-90", 4, 8, acAAC, cmAuto, Set("0", {{pcTurn, "1"}}), "h264", "aac", 240, 426, 2.02},
      {"180", 4, 8, acAAC, cmAuto, Set("0", {{pcTurn, "3"}}), "h264", "aac", 426, 240, 2.02},
      {"flip 90", 4, 8, acAAC, cmAuto, Set("0", {{pcFlip, "1"}, {pcTurn, "2"}}), "h264", "aac", 240, 426, 2.02},
      {"speed 0.5", 4, 8, acAAC, cmAuto, Set("0", {{pcSpeed, "2"}}), "h264", "aac", 426, 240, 4.0},
      {"colour", 4, 8, acAAC, cmAuto,
       Set("0", {{pcBright, "20"}, {pcSat, "-30"}, {pcHue, "40"}, {pcContrast, "10"}, {pcGamma, "-20"}, {pcNegative, "1"}}),
       "h264", "aac", 426, 240, 2.02},
  });
}

// The first row keeps the source's size and codecs but changes the volume, so the audio has to be
// encoded again. The first cut-out piece ends where the removed range starts, at 0.5 s, and the
// last row passes its clip length of 1.2 s as the final column.
TEST_F(EncoderRun, AudioWatermarkCutAndClipsAreAccepted) {
  RunTable({
      {"volume with source audio", 4, 0, acSource, cmAsSource, Set("0", {{pcVolume, "-50"}}), "h264", "aac", 320, 240, 2.02},
      // 4 s of music under 2 s of video: cut to the video.
      {"inserted audio, cut to the shorter", 4, 8, acAAC, cmAuto,
       Set("0", {{pcAudio, "1"}, {pcAVCut, "1"}, {pcAudioFile, "@tone.wav"}}), "h264", "aac", 426, 240, 2.02},
      {"watermark", 4, 8, acAAC, cmAuto, Set("0", {{pcSetWat, "5"}, {pcWatermark, "@mark, ;[x]'.png"}}), "h264", "aac",
       426, 240, 2.02},
      {"cut", 4, 8, acAAC, cmAuto, Set("1", {{pcStart, "500000"}, {pcTimeout, "1000000"}}), "h264", "aac", 426, 240, 1.0},
      {"cut-out, first piece", 4, 8, acAAC, cmAuto, Set("3", {{pcStart, "500000"}, {pcEnd, "1500000"}}), "h264", "aac",
       426, 240, 0.52},
      {"clips of 1.2 s", 4, 8, acAAC, cmAuto, Set("4", {}), "h264", "aac", 426, 240, 1.2, 1200000},
  });
}

// Stops a run in the middle and then checks three files: the unfinished output is gone, the
// earlier output and the source clip are still there.
TEST_F(EncoderRun, StopEndsFfmpegSoonAndRemovesOnlyTheUnfinishedOutput) {
  // An output of an earlier run keeps its name: this run writes "_new(1)".
  const QString earlier = In("clip_new.avi");
  QFile keep(earlier);
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.write("an earlier output");
  keep.close();
  TBuildResult built = PlainTask();
  ASSERT_EQ(built.tasks.size(), 1u);
  EXPECT_EQ(built.tasks[0].outputName, In("clip_new(1).avi"));
  // Read at the clip's own pace, so the run lasts long enough to be stopped.
  built.tasks[0].inputOptions = " -re -stream_loop 20";
  TEncoderRunner run;
  bool started = false;
  run.OnProgress = [&](int, long long done, long long) {
    // Waits for real progress, so that ffmpeg is already encoding when it is stopped. The flag
    // makes sure that Stop is called once, though further reports may come.
    if (done > 0 && !started) {
      started = true;
      run.Stop();
    }
  };
  QElapsedTimer t;
  t.start();
  run.RunAndWait(built.tasks);
  EXPECT_TRUE(started);
  EXPECT_LT(t.elapsed(), 8000);
  ASSERT_EQ(run.Results().size(), 1u);
  EXPECT_FALSE(run.Results()[0].ok);
  // Tells a run ended by the user from one that failed by itself; both have ok false.
  EXPECT_TRUE(run.Results()[0].stopped);
  EXPECT_FALSE(QFileInfo::exists(built.tasks[0].outputName));
  EXPECT_TRUE(QFileInfo::exists(earlier)) << "a file the run did not write stays";
  EXPECT_TRUE(QFileInfo::exists(Clip()));
  QFile::remove(earlier);
}

// Two failures that the runner treats differently: a program that cannot be found ends the whole
// list, a task that ffmpeg refuses ends just itself.
TEST_F(EncoderRun, AMissingProgramAndARefusedTaskAreReported) {
  TBuildResult built = PlainTask();
  ASSERT_EQ(built.tasks.size(), 1u);
  {
    TEncoderRunner run;
    run.Program = In("no-such-dir/ffmpeg");
    QStringList log;
    run.OnLog = [&](const QString& l) { log << l; };
    // The same task twice, so that a second attempt would show up as a second result.
    run.RunAndWait({built.tasks[0], built.tasks[0]});
    ASSERT_EQ(run.Results().size(), 1u) << "without the program nothing else is tried";
    EXPECT_EQ(run.Results()[0].error, In("no-such-dir/ffmpeg") + ": not found");
    EXPECT_TRUE(log.join('\n').contains("ffmpeg: not found"));
  }
  // ffmpeg refuses an unknown option: the reason is its last line, the next task still runs.
  TEncoderTask bad = built.tasks[0];
  bad.outputOptions += " -no_such_option 1";
  TEncoderRunner run;
  // Both tasks have the same output name. The refused one fails, so the file removed at the end
  // comes from the second.
  run.RunAndWait({bad, built.tasks[0]});
  ASSERT_EQ(run.Results().size(), 2u);
  EXPECT_FALSE(run.Results()[0].ok);
  EXPECT_TRUE(run.Results()[0].error.contains("Option not found")) << run.Results()[0].error.toStdString();
  EXPECT_TRUE(run.Results()[1].ok) << run.Results()[1].error.toStdString();
  // One failed task is enough to make the whole run count as not successful.
  EXPECT_FALSE(run.AllSucceeded());
  QFile::remove(built.tasks[0].outputName);
}

// Joining a 1920 x 1080 clip with sound and a 640 x 480 one without: one
// run, the first clip's frame, the summed length, silence for the second.
TEST_F(EncoderRun, JoiningFitsEveryPieceIntoTheFirstFrame) {
  // The two sources differ in size, frame rate, container and sound, and the second has a blank in
  // its name, which has to survive on the command line.
  Make({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=1", "-f", "lavfi", "-i", "sine=duration=1",
        "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", In("big.mp4")});
  Make({"-f", "lavfi", "-i", "testsrc=size=640x480:rate=30:duration=1.5", "-c:v", "libx264", "-preset", "ultrafast",
        "-pix_fmt", "yuv420p", In("small one.mkv")});
  // The first pass leaves its output in place, so the pass without sound must get "(1)". The order
  // of the two values matters for the expected names.
  for (int audio : {int(acAAC), int(acNone)}) {
    SCOPED_TRACE(audio);
    TVideoParameters p;
    p.format = 4;
    p.audio = audio;
    p.join = true;
    TConverterState s;
    // Each piece gives its path, whether it has sound, its length in microseconds, width, height
    // and frame rate.
    const TBuildResult built = GetJoin_Params({{In("big.mp4"), true, 1000000, 1920, 1080, 25},
                                               {In("small one.mkv"), false, 1500000, 640, 480, 30}},
                                              p, s, Get_AACEncoder(), [](const QString& n) { return QFileInfo::exists(n); });
    ASSERT_EQ(built.tasks.size(), 1u);
    EXPECT_EQ(built.tasks[0].outputName, In(audio == acNone ? "big+small one_2merged(1).mp4" : "big+small one_2merged.mp4"));
    // 1000000 + 1500000 µs; the probe below checks the same 2.5 s on the written file.
    EXPECT_EQ(built.tasks[0].lengthUs, 2500000);
    TEncoderRunner run;
    run.RunAndWait(built.tasks);
    ASSERT_EQ(run.Results().size(), 1u);
    ASSERT_TRUE(run.Results()[0].ok) << run.Results()[0].error.toStdString() << "\n"
                                     << built.tasks[0].outputOptions.toStdString();
    const TProbe got = Probe(built.tasks[0].outputName);
    EXPECT_EQ(got.width, 1920);
    EXPECT_EQ(got.height, 1080);
    EXPECT_NEAR(got.seconds, 2.5, 0.1);
    // With sound chosen the joined file has an audio track although the second piece brings none.
    EXPECT_EQ(got.audio, audio == acNone ? QString() : QString("aac"));
  }
  QFile::remove(In("big+small one_2merged.mp4"));
  QFile::remove(In("big+small one_2merged(1).mp4"));
}

}  // namespace
