/*
 * Goes from a path to a picture in three steps: OpenMediaFile yields the container context,
 * OpenStreamDecoder makes a decoder for one of its streams, and TRgbConverter turns the frames
 * decoded with it into RGB32. The two openers return an empty text for success and the reason
 * otherwise. Contexts handed out belong to the caller, while the converter owns its swscale
 * context and frees it in its destructor.
 */
#include "video/AvDecode.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace video {

QString AvErrorText(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return QString::fromUtf8(buf);
}

QString OpenMediaFile(const QString& file, AVFormatContext** fmt) {
  *fmt = nullptr;
  // avformat_open_input also understands URLs and other protocols, so the test for an existing
  // regular file comes first and turns those away.
  if (!QFileInfo(file).isFile()) return QStringLiteral("%1: no such file").arg(file);
  av_log_set_level(AV_LOG_ERROR);  // what goes wrong is told through the error text
  int r = avformat_open_input(fmt, QFile::encodeName(file).constData(), nullptr, nullptr);
  if (r < 0) return QStringLiteral("%1: not a video or sound file (%2)").arg(file, AvErrorText(r));
  r = avformat_find_stream_info(*fmt, nullptr);
  if (r < 0) {
    // Here the open had already succeeded, so the context must be closed; the call also sets *fmt
    // back to null. A failed open needs no such step because FFmpeg frees the context itself.
    avformat_close_input(fmt);
    return QStringLiteral("%1: unreadable (%2)").arg(file, AvErrorText(r));
  }
  return QString();
}

QString OpenStreamDecoder(AVFormatContext* fmt, int stream, AVCodecContext** ctx) {
  if (!fmt || stream < 0 || unsigned(stream) >= fmt->nb_streams) return QStringLiteral("no such stream");
  const AVCodecParameters* par = fmt->streams[stream]->codecpar;
  if (par->codec_type == AVMEDIA_TYPE_VIDEO &&
      (par->width < 0 || par->height < 0 || par->width > kMaxFrameSide || par->height > kMaxFrameSide))
    return QStringLiteral("stream %1: a video of %2 x %3 pixels is refused").arg(stream).arg(par->width).arg(par->height);
  const AVCodec* dec = avcodec_find_decoder(par->codec_id);
  if (!dec) return QStringLiteral("no decoder for stream %1").arg(stream);
  *ctx = avcodec_alloc_context3(dec);
  if (!*ctx || avcodec_parameters_to_context(*ctx, par) < 0) return QStringLiteral("stream %1 cannot be decoded").arg(stream);
  (*ctx)->thread_count = 0;  // as many as the machine has: a refill from a key frame decodes many frames
  (*ctx)->pkt_timebase = fmt->streams[stream]->time_base;
  const int r = avcodec_open2(*ctx, dec, nullptr);
  if (r < 0) return QStringLiteral("stream %1: %2").arg(stream).arg(AvErrorText(r));
  return QString();
}

TRgbConverter::~TRgbConverter() { sws_freeContext(sws_); }

QSize TRgbConverter::Fitted(int w, int h, QSize fit) {
  QSize out(w, h);
  // A 1080 x 1920 frame fitted to 640 x 360 becomes 202 x 360. A 10000 x 1 frame would come out
  // with height 0, which expandedTo raises to 1.
  if (fit.isValid() && (w > fit.width() || h > fit.height())) out = out.scaled(fit, Qt::KeepAspectRatio);
  return out.expandedTo(QSize(1, 1));
}

bool TRgbConverter::Convert(const AVFrame* f, QImage& target, int method, QString* error) {
  const int w = f->width, h = f->height;
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // The decoder may change the size within a stream: checked at every frame.
  if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide)
    return fail(QStringLiteral("a frame of %1 x %2 pixels is refused").arg(w).arg(h));
  if (target.isNull() || target.format() != QImage::Format_RGB32) return fail(QStringLiteral("out of memory"));
  // Returns the same context while the parameters match, otherwise frees it and makes a new one,
  // so the result must replace sws_.
  sws_ = sws_getCachedContext(sws_, w, h, AVPixelFormat(f->format), target.width(), target.height(), AV_PIX_FMT_BGRA,
                              method, nullptr, nullptr, nullptr);
  if (!sws_) return fail(QStringLiteral("no conversion for the frames' pixel format"));
  uint8_t* dst[4] = {target.bits(), nullptr, nullptr, nullptr};
  int stride[4] = {int(target.bytesPerLine()), 0, 0, 0};
  sws_scale(sws_, f->data, f->linesize, 0, h, dst, stride);
  return true;
}

}  // namespace video
