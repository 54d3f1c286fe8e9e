// The video creator's project files and its rules of times and lengths.
#include <gtest/gtest.h>

#include <QFile>

#include "MervaloTest.h"
#include "video/VideoProject.h"

namespace {

using videoproject::Parse;

// Checks how a list of pictures and one audio path become text and come back, plus the small
// calculations around them. Parse is fed raw bytes first, without touching the disk. The fixture
// then sends paths through Write, looks at the bytes on disk, and takes them back with Read. The
// last test calls the calculations directly with fixed numbers, so it needs neither files nor a
// fixture.
TEST(VideoProjectFile, LinesPicturesAndAudio) {
  struct Case {
    const char* name;
    QByteArray text;
    QStringList pictures;
    // An empty string means the file names no audio, while nullopt means it says nothing about
    // audio, so a caller can leave its current one alone.
    std::optional<QString> audio;
  } cases[] = {
      {"three pictures and audio", "/a/1.jpg\r\n/a/2.jpg\r\n/a/3.jpg\r\n...\r\n/m/song.mp3\r\n",
       {"/a/1.jpg", "/a/2.jpg", "/a/3.jpg"}, QString("/m/song.mp3")},
      {"LF endings", "/a/1.jpg\n...\n/m/song.mp3\n", {"/a/1.jpg"}, QString("/m/song.mp3")},
      {"no audio", "/a/1.jpg\r\n...\r\n\r\n", {"/a/1.jpg"}, QString("")},
      {"last line is the separator: the audio stays", "/a/1.jpg\r\n...\r\n", {"/a/1.jpg"}, std::nullopt},
      {"two separators: the first is a picture line", "/a/1.jpg\r\n...\r\n/a/2.jpg\r\n...\r\n/m/x.wav\r\n",
       {"/a/1.jpg", "...", "/a/2.jpg"}, QString("/m/x.wav")},
      {"no separator: no pictures", "/a/1.jpg\r\n/a/2.jpg\r\n", {}, std::nullopt},
      {"no final line ending", "/a/1.jpg\r\n...\r\n/m/s.mp3", {"/a/1.jpg"}, QString("/m/s.mp3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = Parse(c.text);
    EXPECT_EQ(p.pictures, c.pictures);
    EXPECT_EQ(p.audio, c.audio);
  }
}

class VideoProjectFiles : public mvtest::MervaloTest {};

TEST_F(VideoProjectFiles, ARoundTripKeepsUmlautsAndBlanksAndWritesCrLf) {
  const QStringList pictures = {"/home/jörg/Bilder/Straße am See.jpg", "/tmp/b.png", "/tmp/c.tif"};
  const QString file = TempPath("Urlaub.mvp");
  QString error;
  ASSERT_TRUE(videoproject::Write(file, pictures, "/home/jörg/Musik/Lied 1.mp3", &error)) << error.toStdString();
  QFile f(file);
  // Opened without the Text flag, so the bytes arrive with their line endings untranslated.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray raw = f.readAll();
  EXPECT_EQ(raw.count("\r\n"), 5);  // three pictures, the separator and the audio
  // The same count as for the CR LF pairs proves that no bare LF slipped in.
  EXPECT_EQ(raw.count('\n'), 5);
  videoproject::TProject back;
  ASSERT_TRUE(videoproject::Read(file, &back, &error));
  EXPECT_EQ(back.pictures, pictures);
  EXPECT_EQ(back.audio, QString("/home/jörg/Musik/Lied 1.mp3"));
  // A list without pictures is still a file of two lines.
  EXPECT_EQ(videoproject::Format({}, ""), QByteArray("...\r\n\r\n"));
  EXPECT_FALSE(videoproject::Read(TempPath("missing.mvp"), &back, &error));
}

TEST(VideoCreatorRules, FramesDisplayTimeSizesAndAudioTexts) {
  EXPECT_EQ(videoproject::FramesPerPicture(2.5, 5), 5);  // 5 / 2.5 is whole: kept
  // 4 / 2.5 is 1.6, not whole, so t is doubled to 5.
  EXPECT_EQ(videoproject::FramesPerPicture(2.5, 4), 5);  // else twice t
  EXPECT_EQ(videoproject::FramesPerPicture(7, 4), 7);
  // Large values of t end at 30.
  EXPECT_EQ(videoproject::FramesPerPicture(1000, 4), 30);
  EXPECT_DOUBLE_EQ(videoproject::DisplayTime(123, 10), 12.3);
  // 10 / 3 is cut to two decimals.
  EXPECT_DOUBLE_EQ(videoproject::DisplayTime(10, 3), 3.33);
  EXPECT_EQ(videoproject::FrameSize("1280x720 - HD 720p"), QSize(1280, 720));
  EXPECT_EQ(videoproject::FrameSize("2560x1440 - 4K 1440p"), QSize(2560, 1440));
  // Text without a readable size falls back to 400 x 300, and so does an empty one.
  EXPECT_EQ(videoproject::FrameSize("groß"), QSize(400, 300));
  EXPECT_EQ(videoproject::FrameSize(""), QSize(400, 300));
  // Six pictures of 5 take 30 and the audio lasts 40, so the arrow on the last entry marks that it
  // runs on past the pictures.
  EXPECT_EQ(videoproject::AudioTexts(6, 5, 40, "s.mp3", false),
            QStringList({"s.mp3", "s.mp3", "s.mp3", "s.mp3", "s.mp3", "s.mp3->"}));
  // Audio of 10 covers two pictures of 5; the other two stay empty unless the last argument is
  // true, as in the next check.
  EXPECT_EQ(videoproject::AudioTexts(4, 5, 10, "s.mp3", false), QStringList({"s.mp3", "s.mp3", "", ""}));
  EXPECT_EQ(videoproject::AudioTexts(4, 5, 10, "s.mp3", true), QStringList({"s.mp3", "s.mp3", "s.mp3", "s.mp3"}));
  // The digits after the comma are seconds, not a decimal fraction: 205 is 3 * 60 + 25.
  EXPECT_EQ(videoproject::MinutesText(205), "3,25min.");
}

}  // namespace
