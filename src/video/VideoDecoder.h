#pragma once
// Reading videos through FFmpeg's libraries: what a file holds (its streams,
// length and frame rate) and its frames one after the other, as RGB32
// pictures scaled to fit. Sizes read from the file are bounded before use;
// a file that cannot be read gives an error text, never a crash.
#include <QImage>
#include <QSize>
#include <QString>
#include <deque>

#include "video/AvDecode.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace video {

// One video stream's and one audio stream's facts, and the file's.
struct TVideoInfo {
  QString error;             // empty: the file was read
  long long lengthUs = 0;    // the file's length, microseconds (0: unknown)
  long long fileSize = 0;
  int streams = 0;
  // The first video stream (width 0: none).
  QString videoCodec;
  int width = 0, height = 0, frameNum = 0, frameDen = 0;
  long long videoBitRate = 0, videoLengthUs = 0;
  // The first audio stream (index -1: none).
  int firstAudioStream = -1;
  QString audioCodec;
  int sampleRate = 0, channels = 0;
  long long audioBitRate = 0;
  // The converter's line of the file: codecs, bit rates, frame rate, size, length.
  QString Text() const;
  // The frame rate as the converter counts it (29.97 -> 30); 0 without video.
  int FrameRate() const;
  bool HasVideo() const { return width > 0; }
};
TVideoInfo ProbeVideo(const QString& file);

// The frames of a file's first video stream, in decoding order.
class TFrameDecoder {
public:
  TFrameDecoder() = default;
  ~TFrameDecoder();
  TFrameDecoder(const TFrameDecoder&) = delete;
  TFrameDecoder& operator=(const TFrameDecoder&) = delete;

  // Empty on success, else why the file cannot be decoded.
  QString Open(const QString& file);
  // The next frame, scaled down to fit (an invalid size: as it is); a null
  // picture at the end (end set) or on an error (error set).
  QImage Next(QSize fit, QString* error, bool* end);
  // The time stamp of the frame Next gave last, microseconds.
  long long LastPtsUs() const { return lastPtsUs_; }
  // Decodes the next frame without making a picture of it (its stamp in
  // LastPtsUs); false at the end or on an error.
  bool Skip(QString* error, bool* end);
  // The picture of the frame decoded last (by Next or Skip), fitted.
  QImage Picture(QSize fit, QString* error) { return convert(fit, error); }
  // Seeks to the key frame at or before t; the next frame decoded is that
  // key frame. False when the file cannot seek there.
  bool SeekBackward(long long us, QString* error);
  // The stream's frame duration, microseconds (40000 at 25 frames a second).
  long long FrameDurationUs() const;
  long long LengthUs() const;
  int Decoded() const { return decoded_; }  // frames decoded since Open

private:
  bool receive(QString* error, bool* end);
  QImage convert(QSize fit, QString* error);
  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  TRgbConverter rgb_;
  int stream_ = -1;
  long long lastPtsUs_ = 0;
  int decoded_ = 0;
};

// Steps through a video one frame at a time in both directions and jumps to
// a time: the editing view's decoder. A step forward decodes one frame; a
// step back takes the frame from a ring of the frames before the current
// one, and only when the ring is empty seeks to the key frame before and
// decodes forward again, refilling the ring on the way. Frames are fitted
// into the view's size; the ring holds at most RingFrames of them.
class TFrameStepper {
public:
  QString Open(const QString& file, QSize fit);
  // The first frame at or after t (t <= 0: the first frame).
  bool SeekAndShow(long long us, QString* error);
  bool StepForward(QString* error);
  // False at the first frame (nothing changes) or on an error.
  bool StepBack(QString* error);
  const QImage& Frame() const { return current_.image; }
  long long PtsUs() const { return current_.pts; }
  bool HasFrame() const { return !current_.image.isNull(); }
  int Decoded() const { return decoder_.Decoded(); }
  long long LengthUs() const { return decoder_.LengthUs(); }
  long long FrameDurationUs() const { return decoder_.FrameDurationUs(); }
  int RingFrames = 32;

private:
  struct TShown {
    long long pts = 0;
    QImage image;
  };
  // Decodes forward to the first frame at or after t, keeping the frames
  // before it that fit in the ring.
  bool decodeTo(long long us, QString* error);
  void remember(TShown f);
  TFrameDecoder decoder_;
  QSize fit_;
  TShown current_;
  std::deque<TShown> before_;  // oldest first, the newest just before current_
  std::deque<TShown> ahead_;   // stepped back over: the next first; the decoder stands after its last
};

// The first frame of a file whose time stamp lies above 0, fitted; null
// (and error set) when there is none.
QImage FirstFrameAfterStart(const QString& file, QSize fit, QString* error);

}  // namespace video
