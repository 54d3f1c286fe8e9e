// The editing view's decoder on a clip made by ffmpeg: a step forward
// decodes exactly one frame, back steps give the frames before with their
// stamps and pixels as a plain forward decode gives them, and a jump shows
// the first frame at or after its time.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FfmpegClips.h"
#include "video/VideoDecoder.h"

namespace {

using namespace video;

class FrameStepper : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!mvtest::HasFfmpeg()) return;
    dir_ = new QTemporaryDir;
    // 5 s at 25 frames a second, a key frame every 50 frames.
    mvtest::MakeClip({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=5", "-c:v", "libx264", "-preset",
                      "ultrafast", "-g", "50", "-pix_fmt", "yuv420p", dir_->path() + "/gop.mp4"});
    // Every frame of a plain forward decode, as the reference.
    TFrameDecoder d;
    ASSERT_TRUE(d.Open(dir_->path() + "/gop.mp4").isEmpty());
    bool end = false;
    QString error;
    for (;;) {
      QImage img = d.Next(QSize(160, 90), &error, &end);
      if (img.isNull()) break;
      frames_.push_back({d.LastPtsUs(), img});
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
    frames_.clear();
  }
  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "ffmpeg is not installed";
    ASSERT_EQ(frames_.size(), 125u);
    ASSERT_TRUE(s.Open(dir_->path() + "/gop.mp4", QSize(160, 90)).isEmpty());
  }
  void ExpectFrame(size_t i) {
    EXPECT_EQ(s.PtsUs(), frames_[i].first) << "frame " << i;
    EXPECT_TRUE(s.Frame() == frames_[i].second) << "frame " << i;
  }
  TFrameStepper s;
  static QTemporaryDir* dir_;
  static std::vector<std::pair<long long, QImage>> frames_;
};
QTemporaryDir* FrameStepper::dir_ = nullptr;
std::vector<std::pair<long long, QImage>> FrameStepper::frames_;

TEST_F(FrameStepper, AJumpShowsTheFirstFrameAtOrAfterItsTime) {
  for (const auto& [us, frame] : std::vector<std::pair<long long, size_t>>{{0, 0}, {4000000, 100}, {1990000, 50}, {2020000, 51}}) {
    SCOPED_TRACE(us);
    QString error;
    ASSERT_TRUE(s.SeekAndShow(us, &error)) << error.toStdString();
    ExpectFrame(frame);
  }
}

TEST_F(FrameStepper, StepsForwardDecodeOneFrameAndBackStepsComeFromTheRing) {
  QString error;
  ASSERT_TRUE(s.SeekAndShow(4000000, &error));
  ExpectFrame(100);
  // Ten steps back: frame 100 is a key frame, so the first step decodes
  // from the key frame before (50); the others come from the ring.
  for (size_t i = 99; i >= 90; --i) {
    ASSERT_TRUE(s.StepBack(&error)) << error.toStdString();
    ExpectFrame(i);
  }
  // Forward again over the frames stepped back from, then one new frame.
  const int decoded = s.Decoded();
  for (size_t i = 91; i <= 101; ++i) {
    ASSERT_TRUE(s.StepForward(&error));
    ExpectFrame(i);
  }
  EXPECT_EQ(s.Decoded(), decoded + 1) << "frames 91 to 100 were at hand, 101 is decoded";
  const int before = s.Decoded();
  ASSERT_TRUE(s.StepForward(&error));
  ExpectFrame(102);
  EXPECT_EQ(s.Decoded(), before + 1);
}

TEST_F(FrameStepper, RepeatedBackStepsAreCheapAndStopAtTheFirstFrame) {
  QString error;
  ASSERT_TRUE(s.SeekAndShow(1600000, &error));  // frame 40, key frame 0 before it
  ExpectFrame(40);
  const int decoded = s.Decoded();
  for (size_t i = 39; i >= 10; --i) {
    ASSERT_TRUE(s.StepBack(&error));
    ExpectFrame(i);
  }
  // One refill from the key frame (frames 0..40), then the ring of 32; the
  // frames before 8 need one more refill.
  EXPECT_LE(s.Decoded() - decoded, 41 + 41);
  ASSERT_TRUE(s.SeekAndShow(0, &error));
  ExpectFrame(0);
  EXPECT_FALSE(s.StepBack(&error));
  ExpectFrame(0);
}

}  // namespace
