// The slide-show video's frame plan, option texts and picture treatment.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "video/FrameRender.h"
#include "video/SlideShowEncoding.h"

namespace {

using framerender::TFrameJob;

// "P0 P0 T1 T1 ..." of a plan: kind letter and picture, for compact tables.
QStringList Shape(const std::vector<TFrameJob>& plan) {
  // Also checks while it converts: frame numbers have to start at 0 and rise by one.
  QStringList s;
  int expected = 0;
  for (const TFrameJob& f : plan) {
    EXPECT_EQ(f.frame, expected++) << "a gap in the numbers";
    const char kind = f.kind == TFrameJob::Picture ? 'P' : f.kind == TFrameJob::Transition ? 'T' : 'F';
    // Pictures show their index, counted from 0; transitions and fades show their step, counted
    // from 1.
    s << QString("%1%2").arg(kind).arg(f.kind == TFrameJob::Picture ? f.picture : f.step);
  }
  return s;
}

TEST(FramePlan, PicturesTransitionsAndFadesRunWithoutGaps) {
  // Two pictures of five frames each and no transition, so the second picture starts right at
  // frame 5.
  EXPECT_EQ(Shape(framerender::PlanFrames(2, 5, 0, false)),
            QStringList({"P0", "P0", "P0", "P0", "P0", "P1", "P1", "P1", "P1", "P1"}));
  // 0-1 picture 1, 2-4 transition, 5-6 picture 2, 7-9 transition, 10-11 picture 3.
  EXPECT_EQ(Shape(framerender::PlanFrames(3, 2, 3, false)),
            QStringList({"P0", "P0", "T1", "T2", "T3", "P1", "P1", "T1", "T2", "T3", "P2", "P2"}));
  // The closing fade adds five frames after the last picture, and they carry that picture's index
  // as their source.
  const auto faded = framerender::PlanFrames(2, 1, 0, true);
  EXPECT_EQ(Shape(faded), QStringList({"P0", "P1", "F1", "F2", "F3", "F4", "F5"}));
  EXPECT_EQ(faded.back().picture, 1);
  // Without pictures the plan is empty, even when transitions and a fade are asked for.
  EXPECT_TRUE(framerender::PlanFrames(0, 5, 3, true).empty());
  // Each of the three steps adds 26, so the last transition frame stands at 78 and not at 100; the
  // next picture's own frames follow it.
  EXPECT_EQ(framerender::TransitionPercent(1, 3), 26);
  EXPECT_EQ(framerender::TransitionPercent(2, 3), 52);
  EXPECT_EQ(framerender::TransitionPercent(3, 3), 78);
  EXPECT_EQ(framerender::FrameFileName(7), "MV_VFrame0007.jpg");
  // Numbers are padded to four digits and grow wider beyond 9999 instead of being cut.
  EXPECT_EQ(framerender::FrameFileName(10000), "MV_VFrame10000.jpg");
}

TEST(FramePlan, RotationRowsAndTreatments) {
  EXPECT_EQ(framerender::RotationOf("Rotate 90°"), 90);
  EXPECT_EQ(framerender::RotationOf("Rotate 180°"), 180);
  EXPECT_EQ(framerender::RotationOf("Rotate 270°"), 270);
  // A text without an angle means no rotation.
  EXPECT_EQ(framerender::RotationOf("Rotate"), 0);

  // A 40 x 20 picture, left half red, turned a quarter: the frame keeps its size
  // and red lies at the bottom (counter-clockwise).
  TIEBitmap pic(40, 20, ie24RGB);
  pic.Fill(TRGB{0, 0, 0});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) pic.SetPixel(x, y, TRGB{0, 0, 250});
  framerender::TRenderParams p;
  p.frame = QSize(80, 40);
  // Switched off first, because the soft edge darkens the border and would disturb the checks of
  // padding and position.
  p.softEdge = false;
  const TIEBitmap plain = framerender::RenderPicture(pic, p, nullptr, {});
  ASSERT_EQ(QSize(plain.Width(), plain.Height()), QSize(80, 40));
  EXPECT_GT(plain.Pixel(10, 20).r, 200);
  // The turned picture is 20 x 40 and fills the frame's height, which leaves it 20 wide in the
  // middle, from about x = 30 to 50. Column 40 is inside it, column 5 in the black padding.
  const TIEBitmap turned = framerender::RenderPicture(pic, p, nullptr, {90});
  ASSERT_EQ(QSize(turned.Width(), turned.Height()), QSize(80, 40));
  EXPECT_GT(turned.Pixel(40, 35).r, 200);
  EXPECT_LT(turned.Pixel(40, 5).r, 50);
  EXPECT_EQ(turned.Pixel(5, 20), (TRGB{0, 0, 0}));  // padded at the sides

  p.softEdge = true;
  p.softWidth = 5;
  TIEBitmap white(80, 40, ie24RGB);
  white.Fill(TRGB{255, 255, 255});
  const TIEBitmap edged = framerender::RenderPicture(white, p, nullptr, {});
  // The outermost pixel is fully black, while the centre, far beyond the width of 5, keeps its
  // white.
  EXPECT_EQ(edged.Pixel(0, 20), (TRGB{0, 0, 0}));
  EXPECT_EQ(edged.Pixel(40, 20), (TRGB{255, 255, 255}));

  EXPECT_EQ(framerender::Darkened(white, 1.0).Pixel(3, 3), (TRGB{0, 0, 0}));
  // The amount is the share taken away: 255 x (1 - 0.8) = 51, and 1.0 gives black.
  EXPECT_EQ(framerender::Darkened(white, 0.8).Pixel(3, 3), (TRGB{51, 51, 51}));
}

// The writer keeps the frames' order and their pixels; a failed write refuses
// every later frame (also one already waiting), keeps its reason and leaves
// the frames before it.
TEST(FrameWriter, WritesInOrderAndStopsAtTheFirstFailure) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString work = dir.path() + "/";
  {
    framerender::TFrameWriter writer;
    for (int n = 0; n < 6; ++n) {
      TIEBitmap frame(64, 48, ie24RGB);
      // Blue rises by 40 per frame, from 0 to 200, so a swapped or repeated frame shows when the
      // files are read back.
      frame.Fill(TRGB{uint8_t(40 * n), 0, 0});
      ASSERT_TRUE(writer.Write(std::move(frame), work + framerender::FrameFileName(n), n));
    }
    // Finish has to come before the files are read: writing happens on the writer's thread, and
    // Write returning true means just that the frame was taken.
    ASSERT_TRUE(writer.Finish()) << writer.Error().toStdString();
    EXPECT_EQ(writer.LastWritten(), 5);
  }
  for (int n = 0; n < 6; ++n) {
    TIEBitmap back;
    TImageEnIO io(&back);
    ASSERT_TRUE(io.LoadFromFile(work + framerender::FrameFileName(n))) << n;
    // JPEG loses a little precision, hence the tolerance of 4; neighbouring frames are 40 apart
    // and cannot be confused.
    EXPECT_NEAR(back.Pixel(10, 10).b, 40 * n, 4) << n;
  }

  // A second writer, since the failure provoked below stays with the object for good.
  framerender::TFrameWriter writer;
  TIEBitmap frame(8, 8, ie24RGB);
  frame.Fill(TRGB{0, 0, 0});
  ASSERT_TRUE(writer.Write(frame, work + "a.jpg", 0));
  // A plain file under this name makes "blocker/b.jpg" a path that cannot be created.
  QFile blocker(work + "blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ASSERT_TRUE(writer.Write(frame, work + "blocker/b.jpg", 1));  // a file is no folder: fails on the writer's thread
  writer.Write(frame, work + "c.jpg", 2);  // taken or refused, as the failure comes: never written
  EXPECT_FALSE(writer.Finish());
  EXPECT_FALSE(writer.Write(frame, work + "d.jpg", 3));
  EXPECT_FALSE(writer.Error().isEmpty());
  // Frame 0 was written before the failure, so the number stays there, and a.jpg is kept.
  EXPECT_EQ(writer.LastWritten(), 0);
  EXPECT_TRUE(QFile::exists(work + "a.jpg"));
  EXPECT_FALSE(QFile::exists(work + "c.jpg"));
  EXPECT_FALSE(QFile::exists(work + "d.jpg"));
}

TEST(SlideEncoding, OptionTextsOfBothPasses) {
  slideencode::TEncodeSettings s;
  s.framesPerPicture = 8;
  s.pictureTime = 5;
  s.extension = ".mp4";
  s.bitRate = "1024";
  s.frame = QSize(1280, 720);
  s.processors = 4;
  // German writes a decimal comma, which ffmpeg would not read as 1.6. The rate, 8 frames in 5 s,
  // must keep its point whatever the default locale is.
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(slideencode::FrameRate(s), "1.6");
  EXPECT_EQ(slideencode::FirstPassInputOptions(s), "-y -r 1.6 -f image2 ");
  s.transitions = true;
  s.transitionFrames = 3;
  EXPECT_EQ(slideencode::FrameRate(s), "2");
  // The default locale belongs to the whole process, so it is set back before the remaining checks
  // and other tests.
  QLocale::setDefault(QLocale::c());

  EXPECT_EQ(slideencode::FirstPassOutputOptions(s),
            "-an  -sn  -b:v 1024k -vf fps=8 -c:v libx264 -pix_fmt yuv420p -threads 4 -s 1280x720 -crf 28 -preset medium ");
  s.audio = true;
  s.channels = 2;
  // Becomes the stream number in -map 1:1; input 0 is the picture sequence and input 1 the audio
  // file.
  s.audioStream = 1;
  EXPECT_EQ(slideencode::FirstPassOutputOptions(s),
            " -y -ac 2  -sn  -b:v 1024k -vf fps=8 -c:v libx264 -pix_fmt yuv420p -threads 4 -s 1280x720 -crf 28 "
            "-preset medium  -map 0:0 -map 1:1");
  s.extension = ".mov";
  // For .mov the first pass has no codec or size options, just the mapping, and without audio
  // nothing at all.
  EXPECT_EQ(slideencode::FirstPassOutputOptions(s), " -map 0:0 -map 1:1");
  s.audio = false;
  EXPECT_EQ(slideencode::FirstPassOutputOptions(s), "");

  s.audio = true;
  // An index into the list of rates, not a rate: 4 gives 44100.
  s.sampleRate = 4;
  EXPECT_EQ(slideencode::SecondPassOutputOptions(s),
            " -y -ac 2 -b:a 128k -ar 44100 -c:a aac  -vf fps=8 -c:v mpeg4 -b:v 1024k  -s 1280x720 -threads 4 ");
  // Zero channels means -an, although audio is still switched on; with one processor the -threads
  // option is dropped as well.
  s.channels = 0;
  s.processors = 1;
  EXPECT_EQ(slideencode::SecondPassOutputOptions(s), " -y -an  -vf fps=8 -c:v mpeg4 -b:v 1024k  -s 1280x720 ");

  EXPECT_EQ(slideencode::AudioTarget(11, 2, 2.0), 12);  // 11.5 rounds to even
  EXPECT_EQ(slideencode::AudioTarget(9, 5, 5.0), 10);   // 9.5 -> 10
  // This value tells the two ways of rounding apart: half up would give 13, half to even gives 12.
  EXPECT_EQ(slideencode::AudioTarget(12, 2, 2.0), 12);  // 12.5 -> 12
}

}  // namespace
