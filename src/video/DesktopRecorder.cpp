// The desktop recorder's engine: the tick rules, the ffmpeg writer and the reader.
#include "video/DesktopRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace recorder {

int ClampInterval(int ms) { return std::clamp(ms, kMinInterval, kMaxInterval); }

bool CanRecord(const QString& platformName, QString* why, bool german) {
  // The grabs and the polled mouse need an X server; Wayland hands out neither.
  if (platformName == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
  if (why)
    *why = german ? QStringLiteral("Desktop-Aufnahme ist unter Wayland nicht verfügbar (nur X11).")
                  : QStringLiteral("Desktop recording is not available under Wayland (X11 only).");
  return false;
}

// ---- a recording ----------------------------------------------------------------------

TRecording::TRecording(IScreenSource& screen, IInputSource& input, IAviSink& sink, QString file, bool clickMode,
                       bool withCursor)
    : screen_(screen), input_(input), sink_(sink), file_(std::move(file)), clickMode_(clickMode),
      withCursor_(withCursor), skipFirst_(!clickMode) {}

TRecording::TTick TRecording::fail(const QString& reason) {
  error_ = QFileInfo(file_).fileName() + QStringLiteral(": ") + reason;
  return Failed;
}

TRecording::TTick TRecording::Tick(bool hookClick) {
  if (finished_) return Stopped;
  // 1. Esc since the last tick ends the recording.
  if (input_.EscPressedSinceLastCheck()) return Stopped;
  // 2. Click mode takes a frame only after a click (polled or seen by the main window).
  if (clickMode_) {
    const bool polled = input_.ButtonPressedSinceLastCheck();
    if (!polled && !hookClick) return Continue;
  }
  // 3. The frame.
  QString why;
  const QImage frame = screen_.Grab(withCursor_, &why);
  if (frame.isNull()) return fail(why.isEmpty() ? QStringLiteral("the screen could not be read") : why);
  // 4. Written unless it is the first of an interval recording. The file is
  // begun with the first frame written, so a click recording without clicks leaves none.
  if (skipFirst_) {
    skipFirst_ = false;
    return Continue;
  }
  if (!begun_) {
    size_ = frame.size();
    if (!sink_.Open(file_, size_, &why)) return fail(why);
    begun_ = true;
  }
  if (frame.size() != size_) return fail(QStringLiteral("the screen changed its size during the recording"));
  if (!sink_.Write(frame, &why)) return fail(why);
  ++written_;
  return Continue;
}

bool TRecording::Finish(QString* error) {
  if (finished_) return true;
  finished_ = true;
  if (!begun_) return true;
  QString why;
  if (sink_.Close(&why)) return true;
  if (error) *error = QFileInfo(file_).fileName() + QStringLiteral(": ") + why;
  return false;
}

// ---- the ffmpeg writer --------------------------------------------------------------------

TFfmpegAviSink::TFfmpegAviSink(QString tempFolder) : temp_(std::move(tempFolder)) {}

TFfmpegAviSink::~TFfmpegAviSink() {
  if (child_) {
    QString ignored;
    Close(&ignored);
  }
}

QStringList TFfmpegAviSink::Arguments(QSize size, const QString& output) {
  // The input is fully described, so nothing is probed (frames would wait in
  // the pipe), and every frame is flushed to the file at once (a child that
  // dies leaves what it was given).
  return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
          QStringLiteral("-y"),           QStringLiteral("-probesize"), QStringLiteral("32"),
          QStringLiteral("-analyzeduration"), QStringLiteral("0"),
          QStringLiteral("-f"),           QStringLiteral("rawvideo"),
          QStringLiteral("-pix_fmt"),     QStringLiteral("bgra"),      QStringLiteral("-s"),
          QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
          QStringLiteral("-r"),           QStringLiteral("1"),         QStringLiteral("-i"),
          QStringLiteral("pipe:0"),       QStringLiteral("-c:v"),      QStringLiteral("rawvideo"),
          QStringLiteral("-pix_fmt"),     QStringLiteral("yuv420p"),   QStringLiteral("-flush_packets"),
          QStringLiteral("1"),            QStringLiteral("-f"),        QStringLiteral("avi"),
          output};
}

bool TFfmpegAviSink::Open(const QString& file, QSize size, QString* error) {
  // yuv420p halves the chroma planes: odd sizes cannot be stored.
  if (size.width() < 2 || size.height() < 2 || size.width() % 2 || size.height() % 2) {
    *error = QStringLiteral("the frame size %1 x %2 cannot be stored as I420").arg(size.width()).arg(size.height());
    return false;
  }
  if (!QDir().mkpath(temp_)) {
    *error = QStringLiteral("the folder %1 cannot be made").arg(temp_);
    return false;
  }
  target_ = file;
  size_ = size;
  part_ = QDir(temp_).filePath(QStringLiteral("recording-%1.avi").arg(QUuid::createUuid().toString(QUuid::Id128)));
  child_ = std::make_unique<QProcess>();
  child_->setProcessChannelMode(QProcess::SeparateChannels);
  child_->start(QStringLiteral("ffmpeg"), Arguments(size, part_));
  if (!child_->waitForStarted(10000)) {
    *error = QStringLiteral("ffmpeg cannot be started (%1)").arg(child_->errorString());
    child_.reset();
    return false;
  }
  return true;
}

bool TFfmpegAviSink::Write(const QImage& frame, QString* error) {
  if (!child_ || child_->state() != QProcess::Running) {
    *error = QStringLiteral("ffmpeg has ended");
    if (child_) {
      const QString said = QString::fromLocal8Bit(child_->readAllStandardError()).trimmed();
      if (!said.isEmpty()) *error += QStringLiteral(" (") + said + QLatin1Char(')');
    }
    return false;
  }
  const QImage bgra = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
                          ? frame
                          : frame.convertToFormat(QImage::Format_RGB32);
  // Little-endian RGB32 lies in memory as B, G, R, A: the child's "bgra".
  const qsizetype row = qsizetype(size_.width()) * 4;
  for (int y = 0; y < bgra.height(); ++y) {
    const char* line = reinterpret_cast<const char*>(bgra.constScanLine(y));
    if (child_->write(line, row) != row) {
      *error = QStringLiteral("ffmpeg takes no more frames (%1)").arg(child_->errorString());
      return false;
    }
  }
  // Keep the pipe short: a child that stops reading shows here, not at the end.
  while (child_->bytesToWrite() > 0 && child_->state() == QProcess::Running) child_->waitForBytesWritten(1000);
  if (child_->state() != QProcess::Running) {
    *error = QStringLiteral("ffmpeg has ended");
    return false;
  }
  return true;
}

bool TFfmpegAviSink::settle(QString* error) {
  // What was written so far replaces the target, also after a failure.
  if (!QFileInfo::exists(part_)) {
    if (error->isEmpty()) *error = QStringLiteral("ffmpeg wrote no file");
    return false;
  }
  if (QFileInfo::exists(target_) && !QFile::remove(target_)) {
    *error = QStringLiteral("the old file cannot be replaced");
    return false;
  }
  if (!QFile::rename(part_, target_)) {
    *error = QStringLiteral("the recording cannot be moved to %1 (it stays in %2)").arg(target_, part_);
    return false;
  }
  return error->isEmpty();
}

bool TFfmpegAviSink::Close(QString* error) {
  if (!child_) return true;
  error->clear();
  child_->closeWriteChannel();
  const bool ended = child_->waitForFinished(60000);
  const QString said = QString::fromLocal8Bit(child_->readAllStandardError()).trimmed();
  if (!ended) {
    child_->kill();
    child_->waitForFinished(5000);
    *error = QStringLiteral("ffmpeg did not finish");
  } else if (child_->exitStatus() != QProcess::NormalExit || child_->exitCode() != 0) {
    *error = QStringLiteral("ffmpeg failed") + (said.isEmpty() ? QString() : QStringLiteral(": ") + said);
  }
  child_.reset();
  QString moved = *error;
  const bool ok = settle(&moved);
  *error = moved;
  return ok;
}

// ---- reading --------------------------------------------------------------------------------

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
