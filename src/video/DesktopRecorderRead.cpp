// A recording read back: its frames through libavformat, libavcodec and
// libswscale, bounded in size and count.
#include "video/DesktopRecorder.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace recorder {

namespace {

constexpr int kMaxSide = 16384;

struct TDecoder {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  int stream = -1;
  ~TDecoder() {
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&fmt);
  }
  QString Open(const QString& file) {
    if (!QFileInfo(file).isFile()) return QStringLiteral("%1: no such file").arg(file);
    av_log_set_level(AV_LOG_ERROR);  // what goes wrong is told through the error text
    if (avformat_open_input(&fmt, QFile::encodeName(file).constData(), nullptr, nullptr) < 0)
      return QStringLiteral("%1: not a video file").arg(file);
    if (avformat_find_stream_info(fmt, nullptr) < 0) return QStringLiteral("%1: unreadable").arg(file);
    const AVCodec* dec = nullptr;
    stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &dec, 0);
    if (stream < 0 || !dec) return QStringLiteral("%1: no video in it").arg(file);
    codec = avcodec_alloc_context3(dec);
    if (!codec || avcodec_parameters_to_context(codec, fmt->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec, dec, nullptr) < 0)
      return QStringLiteral("%1: the video cannot be decoded").arg(file);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    return frame && packet ? QString() : QStringLiteral("out of memory");
  }
  // The next decoded frame as RGB32 scaled to fit; null at the end.
  QImage Next(QSize fit, QString* error, bool* end) {
    for (;;) {
      const int got = avcodec_receive_frame(codec, frame);
      if (got == 0) return convert(fit, error);
      if (got == AVERROR_EOF) {
        *end = true;
        return QImage();
      }
      if (got != AVERROR(EAGAIN)) {
        *end = true;
        return QImage();
      }
      const int read = av_read_frame(fmt, packet);
      if (read < 0) {
        avcodec_send_packet(codec, nullptr);  // drain what is left
        continue;
      }
      if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
    }
  }
  QImage convert(QSize fit, QString* error) {
    const int w = frame->width, h = frame->height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
      *error = QStringLiteral("a frame of %1 x %2 pixels is refused").arg(w).arg(h);
      return QImage();
    }
    QSize out(w, h);
    if (fit.isValid() && (w > fit.width() || h > fit.height())) out = QSize(w, h).scaled(fit, Qt::KeepAspectRatio);
    out = out.expandedTo(QSize(1, 1));
    sws = sws_getCachedContext(sws, w, h, AVPixelFormat(frame->format), out.width(), out.height(), AV_PIX_FMT_BGRA,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
    QImage img(out, QImage::Format_RGB32);
    if (!sws || img.isNull()) {
      *error = QStringLiteral("out of memory");
      return QImage();
    }
    uint8_t* dst[4] = {img.bits(), nullptr, nullptr, nullptr};
    int stride[4] = {int(img.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, h, dst, stride);
    return img;
  }
};

}  // namespace

TAviFrames ReadVideoFrames(const QString& file, QSize fit, int maxFrames) {
  TAviFrames r;
  TDecoder d;
  r.error = d.Open(file);
  if (!r.error.isEmpty()) return r;
  bool end = false;
  while (!end && r.frames.size() < maxFrames) {
    QImage img = d.Next(fit, &r.error, &end);
    if (!r.error.isEmpty()) break;
    if (!img.isNull()) r.frames << img;
  }
  return r;
}

QImage ReadVideoFrame(const QString& file, int index, QString* error) {
  TDecoder d;
  QString why = d.Open(file);
  bool end = false;
  for (int i = 0; why.isEmpty() && !end; ++i) {
    QImage img = d.Next(QSize(), &why, &end);
    if (i == index && !img.isNull()) return img;
  }
  if (error) *error = why.isEmpty() ? QStringLiteral("%1: there is no frame %2").arg(file).arg(index + 1) : why;
  return QImage();
}

}  // namespace recorder
