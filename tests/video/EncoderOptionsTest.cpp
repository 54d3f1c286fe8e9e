// The converter's encoder tasks as text: the option strings of a row and the
// shared choices, output names, times, frame rates and the tokeniser.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "video/EncoderOptions.h"

namespace {

using namespace video;

// Checks the texts that GetEncoder_Params and its helpers produce, without running an encoder.
// Build holds one set of inputs; a test changes a field or two, calls Run or Options, and compares
// the tasks, the messages and what the call wrote back into the state. Output names go through a
// callback that says whether a name is taken: NoneTaken for invented paths, a real disk check
// where files are made in a temporary folder. The helpers for names, times, frame rates and tokens
// are called directly.
const QString kAAC = QStringLiteral("aac -strict experimental");

// Calls each name free, so expected names carry no "(1)" and the invented /v/ paths need no disk.
bool NoneTaken(const QString&) { return false; }

// One 1920 x 1080 MP4 of 20 s at 25 fps with audio.
struct Build {
  // In-out argument of GetEncoder_Params: tests read LastOutputName and FilterChain from it after
  // a run, and a Build that runs twice passes the same state again.
  TConverterState state;
  TParamRow row = TParamRow::New(0, 25);
  TVideoParameters p;
  Build() {
    // Times are in microseconds, so this is 20 s; the expected lengths of the speed and clip tests
    // are worked out from it.
    state.FDuration = 20000000;
    state.SourceFrameRate = 25;
    state.MaxFrameSide = 1920;
    state.FirstAudioStream = 1;
    p.format = 4;  // MP4
  }
  TBuildResult Run(const QString& input = QStringLiteral("/v/a.mp4"), const TNameTaken& taken = NoneTaken) {
    return GetEncoder_Params(input, row, 0, p, state, kAAC, taken);
  }
  QString Options() {
    const TBuildResult r = Run();
    return r.tasks.empty() ? QStringLiteral("<none>") : r.tasks[0].outputOptions;
  }
};

// The one test that compares a whole option string, so it also fixes the order: filter, video bit
// rate, audio codec and rate, container, muxing. The other tests look for single pieces.
TEST(EncoderOptions, TheWorkedExampleGivesItsExactText) {
  Build b;
  b.p.frameSize = 4;  // 1280x720
  const TBuildResult r = b.Run();
  ASSERT_EQ(r.tasks.size(), 1u);
  EXPECT_EQ(r.tasks[0].inputOptions, "");
  // The doubled blanks belong to the expected text, because the pieces bring their own separators.
  // TokeniseOptions drops such runs, but this comparison fails on a single blank more or less.
  EXPECT_EQ(r.tasks[0].outputOptions,
            QString(" -vf ") + '"' + "scale=1280:720" + '"' + " -b:v 2500k" + " -c:a " + "aac -strict experimental" +
                " -b:a 128k " + " -f mp4 " + " " + " -max_muxing_queue_size 9999 -sn");
  EXPECT_EQ(r.tasks[0].outputName, "/v/a_new.mp4");
  EXPECT_EQ(b.state.LastOutputName, "/v/a_new.mp4");
}

// One row for each format number except 4, the MP4 of the worked example. The audio codec follows
// the container: MPG takes mp2, OGG and WebM take libvorbis, the others aac.
TEST(EncoderOptions, EachFormatHasItsFormatTextAudioAndRates) {
  struct Case {
    int format;
    // A null f means that no -f option may appear, as for WMV.
    const char *f, *audio, *ext;
    bool bitRate, ar;
  } cases[] = {
      {0, " -f avi ", "-c:a aac", ".avi", true, false},      {1, " -f flv ", "-c:a aac", ".flv", true, true},
      {2, " -f matroska ", "-c:a aac", ".mkv", true, false}, {3, " -f mov ", "-c:a aac", ".mov", true, false},
      {5, " -f vob ", "-c:a mp2", ".mpg", true, false},      {6, " -f ogg ", "-c:a libvorbis", ".ogg", false, false},
      {7, " -f webm ", "-c:a libvorbis", ".webm", false, false}, {8, nullptr, "-c:a aac", ".wmv", false, false},
  };
  for (const Case& c : cases) {
    Build b;
    b.p.format = c.format;
    const TBuildResult r = b.Run();
    ASSERT_EQ(r.tasks.size(), 1u);
    const QString o = r.tasks[0].outputOptions;
    // With a null f the search text shrinks to " -f ", so the same line proves either the right
    // container or the absence of the option.
    EXPECT_EQ(o.contains(c.f ? c.f : " -f "), c.f != nullptr) << o.toStdString();
    EXPECT_TRUE(o.contains(c.audio)) << o.toStdString();
    EXPECT_EQ(o.contains("-b:a"), c.bitRate) << o.toStdString();
    EXPECT_EQ(o.contains(" -ar 44100 "), c.ar) << o.toStdString();
    EXPECT_TRUE(r.tasks[0].outputName.endsWith(c.ext));
  }
}

// Slowing down makes the output longer, so length and frame rate are stretched by the same factor
// as the time stamps. At normal or higher speed neither -t nor -r is written.
TEST(EncoderOptions, SlowSpeedsStretchLengthAndFrameRate) {
  Build b;
  // Column values are texts that hold the index of a choice. Factor 0.125 means eight times
  // slower: 20 s become 160 s, or 00:02:40, and 25 fps become 200.
  b.row.values[pcSpeed] = "0";  // 0.125
  const QString o = b.Options();
  EXPECT_TRUE(o.contains(" -t 00:02:40.000 ")) << o.toStdString();
  EXPECT_TRUE(o.contains(" -r 200 ")) << o.toStdString();
  EXPECT_TRUE(o.contains("setpts=8*PTS")) << o.toStdString();
  struct Case {
    int speed;
    const char *t, *r, *filter;
  } cases[] = {{1, " -t 00:01:20.000 ", " -r 100 ", "setpts=4*PTS"},
               {3, " -t 00:00:26.600 ", " -r 33 ", "setpts=1.33*PTS"},
               {4, nullptr, nullptr, nullptr},
               {6, nullptr, nullptr, "setpts=0.25*PTS"}};
  for (const Case& c : cases) {
    Build s;
    s.row.values[pcSpeed] = QString::number(c.speed);
    const QString opt = s.Options();
    // Searches for the bare option, so a null entry rules out the option with whatever value.
    EXPECT_EQ(opt.contains(" -t "), c.t != nullptr) << opt.toStdString();
    if (c.t) {
      EXPECT_TRUE(opt.contains(c.t)) << opt.toStdString();
    }
    EXPECT_EQ(opt.contains(" -r "), c.r != nullptr) << opt.toStdString();
    if (c.r) {
      EXPECT_TRUE(opt.contains(c.r)) << opt.toStdString();
    }
    EXPECT_EQ(opt.contains("setpts"), c.filter != nullptr) << opt.toStdString();
    if (c.filter) {
      EXPECT_TRUE(opt.contains(c.filter)) << opt.toStdString();
    }
  }
}

// ffmpeg's transpose takes 1 for clockwise, 2 for counter-clockwise, and 3 and 0 for the same
// turns with a vertical flip. A flip with a turn therefore needs no vflip of its own: turn 1
// changes from transpose=2 to transpose=0. The half turn is two quarter turns, and its flip goes
// into the second.
TEST(EncoderOptions, TurnAndFlipFilters) {
  struct Case {
    bool flip;
    int turn, codec;
    const char* chain;
  } cases[] = {
      {false, 0, cmAuto, nullptr},
      {false, 1, cmAuto, "transpose=2"},
      {false, 2, cmAuto, "transpose=1"},
      {false, 3, cmAuto, "transpose=1, transpose=1"},
      {true, 0, cmAuto, "vflip"},
      {true, 1, cmAuto, "transpose=0"},
      {true, 2, cmAuto, "transpose=3"},
      {true, 3, cmAuto, "transpose=1, transpose=3"},
  };
  for (const Case& c : cases) {
    Build b;
    b.row.values[pcFlip] = c.flip ? "1" : "0";
    b.row.values[pcTurn] = QString::number(c.turn);
    b.p.codecMode = c.codec;
    // The result is dropped on purpose: the bare chain, without -vf and quotes, is read from the
    // state.
    b.Run();
    EXPECT_EQ(b.state.FilterChain, c.chain ? QString(c.chain) : QString()) << c.flip << c.turn;
  }
}

// The limits 500, 800, 1200, 1500 and 2000 belong to the lower step, so each is tested together
// with the next value: 500 gives 750k, 501 gives 900k. The last two rows keep the side at 1920 and
// lower the quality.
TEST(EncoderOptions, VideoBitRateFollowsTheWidthBasis) {
  struct Case {
    int side, quality;
    const char* bv;
  } cases[] = {{500, 2, " -b:v 750k"},   {501, 2, " -b:v 900k"},   {800, 2, " -b:v 900k"},  {801, 2, " -b:v 1500k"},
               {1200, 2, " -b:v 1500k"}, {1201, 2, " -b:v 2500k"}, {1500, 2, " -b:v 2500k"}, {1501, 2, " -b:v 3200k"},
               {2000, 2, " -b:v 3200k"}, {2001, 2, " -b:v 6500k"}, {1920, 1, " -b:v 1500k"}, {1920, 0, " -b:v 900k"}};
  for (const Case& c : cases) {
    Build b;
    b.state.MaxFrameSide = c.side;
    b.p.quality = c.quality;
    const QString o = b.Options();
    // The added blank proves that the rate is separated from the option after it.
    EXPECT_TRUE(o.contains(QString(c.bv) + ' ')) << c.side << "/" << c.quality << ": " << o.toStdString();
  }
  // The audio rate depends on the quality as well: 64k at 0 and 192k at 2.
  Build b;
  b.p.quality = 0;
  EXPECT_TRUE(b.Options().contains(" -b:a 64k "));
  b.p.quality = 2;
  EXPECT_TRUE(b.Options().contains(" -b:a 192k "));
}

// Modes "3", "4" and "1" turn one row into two passes, several passes or one. Seeking goes into
// the input options and the length into the output options.
TEST(EncoderOptions, CutOutAndClipsGiveTheirPasses) {
  Build cut;
  // Removes the range from 4 s to 9 s: the first pass ends at 4 s, the second starts at 9 s and
  // has no -t because it runs to the end of the video.
  cut.row.mode = "3";
  cut.row.values[pcStart] = "4000000";
  cut.row.values[pcEnd] = "9000000";
  TBuildResult r = cut.Run();
  ASSERT_EQ(r.tasks.size(), 2u);
  EXPECT_EQ(r.tasks[0].inputOptions, "");
  EXPECT_TRUE(r.tasks[0].outputOptions.startsWith(" -t 00:00:04.000 ")) << r.tasks[0].outputOptions.toStdString();
  EXPECT_EQ(r.tasks[0].outputName, "/v/a_cut0.mp4");
  EXPECT_EQ(r.tasks[1].inputOptions, " -ss 00:00:09.000");
  EXPECT_FALSE(r.tasks[1].outputOptions.contains(" -t "));
  EXPECT_EQ(r.tasks[1].outputName, "/v/a_cut1.mp4");

  // Clips of 6 s from 20 s: none starts in the last 4 seconds.
  Build clips;
  clips.row.mode = "4";
  // In mode "4" CutStart carries the clip length. Clips start at 0, 6 and 12 s; a fourth would
  // start at 18 s, past the 16 s limit, and is left out.
  clips.state.CutStart = 6000000;
  r = clips.Run();
  ASSERT_EQ(r.tasks.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.tasks[i].outputName, QString("/v/a_clip%1.mp4").arg(i));
    EXPECT_EQ(r.tasks[i].inputOptions, i == 0 ? QString() : QString(" -ss 00:00:%1.000").arg(i * 6, 2, 10, QChar('0')));
    EXPECT_TRUE(r.tasks[i].outputOptions.startsWith(" -t 00:00:06.000 ")) << r.tasks[i].outputOptions.toStdString();
  }
  // 65 s in clips of 10 s: seven clips from 0 to 60 s, the last one cut by the end.
  clips.state.FDuration = 65000000;
  clips.state.CutStart = 10000000;
  r = clips.Run();
  ASSERT_EQ(r.tasks.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(r.tasks[i].outputName, QString("/v/a_clip%1.mp4").arg(i));
    // Splits the start into minutes and seconds: clip 6 starts at 60 s, which must read
    // 00:01:00.000 and not 00:00:60.000.
    EXPECT_EQ(r.tasks[i].inputOptions, i == 0 ? QString() : QString(" -ss 00:%1:%2.000").arg(i * 10 / 60, 2, 10, QChar('0')).arg(i * 10 % 60, 2, 10, QChar('0')));
    EXPECT_TRUE(r.tasks[i].outputOptions.startsWith(" -t 00:00:10.000 "));
  }
  // The text still asks for 10 s, but lengthUs counts what is there: 65 - 60 = 5 s.
  EXPECT_EQ(r.tasks[6].lengthUs, 5000000) << "the last clip ends with the video";

  // A cut keeps the range from its start for its length, longer than 2^31 µs too.
  Build keep;
  keep.row.mode = "1";
  keep.row.values[pcStart] = "1500000";
  // 3000000000 µs are 50 minutes and exceed the 2147483647 of a signed 32-bit number, so the
  // column text has to be read as a 64-bit value. The 4000 s duration leaves room for the whole
  // range.
  keep.row.values[pcTimeout] = "3000000000";
  keep.state.FDuration = 4000000000LL;
  r = keep.Run();
  ASSERT_EQ(r.tasks.size(), 1u);
  EXPECT_EQ(r.tasks[0].inputOptions, " -ss 00:00:01.500");
  EXPECT_TRUE(r.tasks[0].outputOptions.startsWith(" -t 00:50:00.000 ")) << r.tasks[0].outputOptions.toStdString();
  EXPECT_EQ(r.tasks[0].lengthUs, 3000000000LL);
}

// The steps build on each other: each touch creates the name just handed out, which forces the
// next number. An empty suffix stands for "_new".
TEST(EncoderOptions, OutputNamesNeverTakeAnExistingFile) {
  QTemporaryDir dir;
  const QString base = dir.path() + "/a";
  auto onDisk = [](const QString& n) { return QFileInfo::exists(n); };
  // A failed ASSERT_TRUE leaves just this lambda; the test goes on with the failure recorded.
  auto touch = [](const QString& n) {
    QFile f(n);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  EXPECT_EQ(Get_OutputName(base, ".avi", "", onDisk), base + "_new.avi");
  touch(base + "_new.avi");
  EXPECT_EQ(Get_OutputName(base, ".avi", "", onDisk), base + "_new(1).avi");
  touch(base + "_new(1).avi");
  EXPECT_EQ(Get_OutputName(base, ".avi", "", onDisk), base + "_new(2).avi");
  touch(base + "_cut0.avi");
  EXPECT_EQ(Get_OutputName(base, ".avi", "_cut0", onDisk), base + "_cut0(1).avi") << "a cut piece is never deleted";

  const QStringList five{dir.path() + "/a.mp4", dir.path() + "/b.mp4", dir.path() + "/c.mp4", dir.path() + "/d.mp4",
                         dir.path() + "/e.mp4"};
  // The joined name lists the first three base names and then the count of all five.
  EXPECT_EQ(JoinOutputName(five, ".mp4", onDisk), dir.path() + "/a+b+c_5merged.mp4");
  touch(dir.path() + "/a+b+c_5merged.mp4");
  EXPECT_EQ(JoinOutputName(five, ".mp4", onDisk), dir.path() + "/a+b+c_5merged(1).mp4");

  // One building hands out each name once.
  Build clips;
  clips.row.mode = "4";
  clips.state.CutStart = 6000000;
  const TBuildResult r = clips.Run(dir.path() + "/a.mp4", onDisk);
  // The tasks are not run, so the disk check cannot see names given to earlier clips. A name
  // handed out twice would make the set smaller than the task list.
  QSet<QString> names;
  for (const TEncoderTask& t : r.tasks) names.insert(t.outputName);
  EXPECT_EQ(names.size(), int(r.tasks.size()));
}

// Three kinds of filter that share the option string: colour values, audio volume and a picture
// laid over the video.
TEST(EncoderOptions, ColourVolumeAndWatermark) {
  struct Colour {
    std::initializer_list<std::pair<int, const char*>> values;
    // The sliders have scales of their own: contrast 10 gives 1.1, brightness 20 gives 2, hue 50
    // gives a quarter circle in radians, gamma 30 gives 2 but -20 gives 0.9. The eq filter comes
    // before hue, and values of zero add no filter.
    const char* chain;
  } colours[] = {
      {{{pcBright, "20"}, {pcContrast, "10"}, {pcGamma, "30"}}, "eq=contrast=1.1:gamma=2,hue=b=2"},
      {{{pcSat, "-30"}, {pcHue, "50"}, {pcGamma, "-20"}}, "eq=gamma=0.9,hue=s=-2:H=1.5708"},
      {{{pcBright, "0"}, {pcGamma, "0"}}, ""},
  };
  for (const Colour& c : colours) {
    Build b;
    for (const auto& [col, v] : c.values) b.row.values[col] = v;
    b.Run();
    EXPECT_EQ(b.state.FilterChain, c.chain);
  }

  // "Quelle" copies the audio while the codecs stay as the source's.
  Build volume;
  volume.p.audio = acSource;
  volume.p.codecMode = cmAsSource;
  EXPECT_TRUE(volume.Options().contains(" -c:a copy "));
  // The volume is a factor in 256ths: 100 gives 508/256, nearly double, and -100 gives 0, silence.
  volume.row.values[pcVolume] = "100";
  QString o = volume.Options();
  EXPECT_TRUE(o.contains(" -af volume=508/256 ")) << o.toStdString();
  EXPECT_FALSE(o.contains("copy")) << "filtered audio cannot be copied";
  volume.row.values[pcVolume] = "-100";
  EXPECT_TRUE(volume.Options().contains(" -af volume=0/256 "));

  // The picture is an input of its own, so no character of its path reaches the graph.
  Build mark;
  mark.row.values[pcSetWat] = "2";
  mark.row.values[pcWatermark] = "/w/a, b;[c]'.png";
  mark.row.values[pcAudio] = "1";
  mark.row.values[pcAudioFile] = "/w/music.wav";
  TBuildResult r = mark.Run();
  ASSERT_EQ(r.tasks.size(), 1u);
  // The order sets ffmpeg's input numbers: the video is 0, the music 1, the picture 2. The [2:v]
  // and the -map 1:a:0 below rely on it.
  EXPECT_EQ(r.tasks[0].extraInputs, (QStringList{"/w/music.wav", "/w/a, b;[c]'.png"}));
  o = r.tasks[0].outputOptions;
  EXPECT_TRUE(o.contains(" -filter_complex \"[0:v][2:v]overlay=main_w-overlay_w-10:10[out]\" -map \"[out]\" -map 1:a:0"))
      << o.toStdString();
  // A question mark in the column stands for no picture chosen.
  mark.row.values[pcWatermark] = "?";
  EXPECT_FALSE(mark.Options().contains("overlay")) << "no picture, no watermark";
}

// Copying the codecs conflicts with other choices in three ways: another container gives a warning
// and still a task, a filter gives a message and no task, and a new frame size switches to
// automatic silently.
TEST(EncoderOptions, TheCodecModeWarnings) {
  Build copy;
  copy.p.codecMode = cmAsSource;
  copy.p.format = 0;  // AVI from an MP4
  TBuildResult r = copy.Run();
  ASSERT_EQ(r.tasks.size(), 1u);
  ASSERT_EQ(r.messages.size(), 1);
  EXPECT_TRUE(r.messages[0].startsWith("Achtung: Quell und Ziel Videoformat sind ungleich"));
  EXPECT_FALSE(r.tasks[0].outputOptions.contains("-b:a")) << "no audio bit rate while copying";

  copy.row.values[pcTurn] = "1";
  r = copy.Run();
  EXPECT_TRUE(r.tasks.empty());
  ASSERT_EQ(r.messages.size(), 1);
  // The message speaks of text or watermarks, but a turn sets it off too. codecModeToAuto tells
  // the caller to change the choice, since this run built nothing.
  EXPECT_EQ(r.messages[0], "Achtung: Codec Einstellung \"wie Quelle\" ermöglicht keine Text oder Wasserzeichen Eingabe !\n"
                           "Die Einstellung wird auf \"Autom.\" eingestellt, damit neu konvertiert wird !");
  EXPECT_TRUE(r.codecModeToAuto);

  // A frame size of its own needs new codecs: "Autom." without a question.
  Build sized;
  sized.p.codecMode = cmAsSource;
  sized.p.frameSize = 8;
  r = sized.Run();
  EXPECT_TRUE(r.codecModeToAuto);
  ASSERT_EQ(r.tasks.size(), 1u);
  EXPECT_TRUE(r.messages.isEmpty());
}

// Helpers without state, checked with plain values, including zero, empty and very large ones.
TEST(EncoderOptions, TimesFrameRatesAndTokens) {
  struct T {
    long long us;
    // Fractions of a millisecond are cut off, not rounded: 1500 µs read .001. The 2^31 + 5 row
    // needs 64-bit arithmetic, and hours may grow past two digits.
    const char* text;
  } times[] = {{0, "00:00:00.000"},
               {1500, "00:00:00.001"},
               {61234567, "00:01:01.234"},
               {3723456789LL, "01:02:03.456"},
               {(1LL << 31) + 5, "00:35:47.483"},
               {360000000000LL, "100:00:00.000"}};
  for (const T& t : times) EXPECT_EQ(Time_ToText(t.us), t.text) << t.us;

  EXPECT_EQ(StreamFrameRate(25, 1), 25);
  // 30000/1001 is 29.97 and rounds to 30. The 0/0 below gives 0 instead of a division by zero.
  EXPECT_EQ(StreamFrameRate(30000, 1001), 30);
  EXPECT_EQ(StreamFrameRate(24000, 1001), 24);
  EXPECT_EQ(StreamFrameRate(0, 0), 0);

  // Quotes hold blanks and commas together and are removed; runs of blanks make no tokens. An
  // empty pair of quotes does make one, so an option can have an empty value.
  EXPECT_EQ(TokeniseOptions(" -vf \"scale=1:2, transpose=1\"  -b:v 750k "),
            (QStringList{"-vf", "scale=1:2, transpose=1", "-b:v", "750k"}));
  EXPECT_EQ(TokeniseOptions(" -map \"[out]\" -x \"\""), (QStringList{"-map", "[out]", "-x", ""}));
  EXPECT_TRUE(TokeniseOptions("   ").isEmpty());
  EXPECT_FALSE(Get_AACEncoder().isEmpty());
}

}  // namespace
