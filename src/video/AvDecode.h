#pragma once
// Opening a media file and its streams' decoders through FFmpeg's libraries,
// and turning a decoded video frame into an RGB32 picture: the one way the
// program's decoders do it (the player engine with its threads and queues,
// the frame decoder that steps through a file for the converter and the
// recorder). Sizes read from the file are bounded before any picture is
// made; every failure is a text, never a crash.
#include <QImage>
#include <QSize>
#include <QString>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct SwsContext;

namespace video {

// The largest frame side a decoder accepts.
constexpr int kMaxFrameSide = 16384;

// FFmpeg's text for an error code.
QString AvErrorText(int code);

// Opens a regular file and reads what its streams hold; on failure fmt is
// left null and the text says why.
QString OpenMediaFile(const QString& file, AVFormatContext** fmt);

// The decoder of one stream of fmt, on as many threads as the machine has,
// with the stream's time base for its packets. A video stream with a side
// of more than kMaxFrameSide is refused. On failure ctx may hold a context
// that the caller frees as always (avcodec_free_context).
QString OpenStreamDecoder(AVFormatContext* fmt, int stream, AVCodecContext** ctx);

// Converts decoded frames into RGB32 pictures; the conversion is kept while
// the frames' size and format stay. Not shared between threads.
class TRgbConverter {
public:
  TRgbConverter() = default;
  ~TRgbConverter();
  TRgbConverter(const TRgbConverter&) = delete;
  TRgbConverter& operator=(const TRgbConverter&) = delete;
  // The frame into target, scaled to target's size with the swscale
  // method given (SWS_POINT, SWS_BILINEAR, ...). False with the reason when
  // the frame's size is refused or no conversion exists for its format.
  bool Convert(const AVFrame* frame, QImage& target, int method, QString* error);
  // A w x h frame scaled down to fit (fit invalid: as it is), at least 1 x 1.
  static QSize Fitted(int w, int h, QSize fit);

private:
  SwsContext* sws_ = nullptr;
};

}  // namespace video
