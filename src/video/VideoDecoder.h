#pragma once
// Reading videos through FFmpeg's libraries: what a file holds (its streams,
// length and frame rate) and its frames one after the other, as RGB32
// pictures scaled to fit. Sizes read from the file are bounded before use;
// a file that cannot be read gives an error text, never a crash.
#include <QImage>
#include <QSize>
#include <QString>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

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

private:
  QImage convert(QSize fit, QString* error);
  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  int stream_ = -1;
  long long lastPtsUs_ = 0;
};

// The first frame of a file whose time stamp lies above 0, fitted; null
// (and error set) when there is none.
QImage FirstFrameAfterStart(const QString& file, QSize fit, QString* error);

}  // namespace video
