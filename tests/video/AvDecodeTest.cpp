// Both of the program's decoders (the frame decoder and the player engine)
// open files through one piece: the same refusals for a missing file, a file
// that is no media and a video too large to hold, and the same frames.
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include "MervaloTest.h"
#include "video/FfmpegClips.h"
#include "video/VideoDecoder.h"
#include "video/player/PlayerEngine.h"

namespace {

class AvDecode : public mvtest::MervaloTest {
protected:
  QString Path(const char* name) const { return TempPath(QString::fromLatin1(name)); }
  // Why the frame decoder and the player engine refuse file (empty: taken).
  std::pair<QString, QString> Refusals(const QString& file) {
    video::TFrameDecoder d;
    const QString byDecoder = d.Open(file);
    player::TPlayerEngine e;
    player::TPlayerEngine::TOpenOptions o;
    o.audio = false;
    o.startPaused = true;
    QString byEngine;
    if (e.Open(file, o, &byEngine)) byEngine.clear();
    e.Close();
    return {byDecoder, byEngine};
  }
};

TEST_F(AvDecode, BothDecodersRefuseTheSameFilesForTheSameReason) {
  if (!mvtest::HasFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  QFile junk(Path("junk.mp4"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  // A side of 16400 pixels: more than a decoder takes.
  mvtest::MakeClip({"-f", "lavfi", "-i", "color=c=gray:s=16400x2:r=5:d=0.2", "-c:v", "rawvideo", "-f", "nut", Path("wide.nut")});
  mvtest::MakeClip({"-f", "lavfi", "-i", "color=c=gray:s=32x16:r=5:d=0.2", "-c:v", "rawvideo", "-f", "nut", Path("fine.nut")});
  const struct {
    const char* file;
    const char* says;  // empty: opens
  } cases[] = {
      {"none.mp4", "no such file"},
      {"junk.mp4", "not a video or sound file"},
      {"wide.nut", "16400 x 2 pixels is refused"},
      {"fine.nut", ""},
  };
  for (const auto& c : cases) {
    const auto [byDecoder, byEngine] = Refusals(Path(c.file));
    if (!*c.says) {
      EXPECT_EQ(byDecoder, "") << c.file;
      EXPECT_EQ(byEngine, "") << c.file;
      continue;
    }
    EXPECT_TRUE(byDecoder.contains(c.says)) << c.file << ": " << byDecoder.toStdString();
    EXPECT_TRUE(byEngine.contains(c.says)) << c.file << ": " << byEngine.toStdString();
  }
}

TEST_F(AvDecode, TheFrameDecoderFitsItsFramesAndTheEngineShowsThemWhole) {
  if (!mvtest::HasFfmpeg()) GTEST_SKIP() << "no ffmpeg";
  mvtest::MakeClip({"-f", "lavfi", "-i", "color=c=red:s=320x180:r=10:d=0.5", "-pix_fmt", "yuv420p", Path("red.mp4")});
  video::TFrameDecoder d;
  ASSERT_EQ(d.Open(Path("red.mp4")), "");
  QString why;
  bool end = false;
  const QImage fitted = d.Next(QSize(100, 100), &why, &end);
  ASSERT_FALSE(fitted.isNull()) << why.toStdString();
  EXPECT_EQ(fitted.size(), QSize(100, 56));
  EXPECT_GT(qRed(fitted.pixel(50, 28)), 200);
  player::TPlayerEngine e;
  player::TPlayerEngine::TOpenOptions o;
  o.audio = false;
  o.freeRun = true;
  QImage shown;
  e.OnFrame = [&](const QImage& img, int64_t) {
    if (shown.isNull()) shown = img.copy();
  };
  ASSERT_TRUE(e.Open(Path("red.mp4"), o, &why)) << why.toStdString();
  for (int i = 0; i < 500 && !e.AtEnd(); ++i) QThread::msleep(10);
  e.Close();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), QSize(320, 180));
  EXPECT_GT(qRed(shown.pixel(160, 90)), 200);
}

}  // namespace
