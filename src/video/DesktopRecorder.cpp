// The desktop recorder's engine: the tick rules and the ffmpeg writer.
#include "video/DesktopRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

extern "C" {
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
  sws_freeContext(toI420_);
}

QStringList TFfmpegAviSink::Arguments(QSize size, const QString& output) {
  // The frames come as I420 already (converted here, see Write), so the
  // child only stores them. The input is fully described, so nothing is
  // probed (frames would wait in the pipe), and every frame is flushed to the
  // file at once (a child that dies leaves what it was given).
  return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
          QStringLiteral("-y"),           QStringLiteral("-probesize"), QStringLiteral("32"),
          QStringLiteral("-analyzeduration"), QStringLiteral("0"),
          QStringLiteral("-f"),           QStringLiteral("rawvideo"),
          QStringLiteral("-pix_fmt"),     QStringLiteral("yuv420p"),   QStringLiteral("-s"),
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
  // One converter and one frame buffer for the whole recording.
  sws_freeContext(toI420_);
  toI420_ = sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGR0, size.width(), size.height(),
                           AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
  i420_.resize(qsizetype(size.width()) * size.height() * 3 / 2);
  if (!toI420_ || i420_.size() != qsizetype(size.width()) * size.height() * 3 / 2) {
    *error = QStringLiteral("out of memory");
    return false;
  }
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
  if (frame.size() != size_) {
    *error = QStringLiteral("the frame size changed");
    return false;
  }
  const QImage bgra = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
                          ? frame
                          : frame.convertToFormat(QImage::Format_RGB32);
  // Little-endian RGB32 lies in memory as B, G, R, A. The conversion to I420
  // runs here, vectorised by swscale, rather than in the child: the pipe then
  // carries 1.5 bytes a pixel instead of 4, and one write hands over a frame.
  const int w = size_.width(), h = size_.height();
  auto* y = reinterpret_cast<uint8_t*>(i420_.data());  // i420_ is not shared: the child's buffer is drained below
  uint8_t* planes[4] = {y, y + qsizetype(w) * h, y + qsizetype(w) * h * 5 / 4, nullptr};
  int strides[4] = {w, w / 2, w / 2, 0};
  const uint8_t* src[4] = {bgra.constBits(), nullptr, nullptr, nullptr};
  const int srcStride[4] = {int(bgra.bytesPerLine()), 0, 0, 0};
  sws_scale(toI420_, src, srcStride, 0, h, planes, strides);
  if (child_->write(i420_) != i420_.size()) {
    *error = QStringLiteral("ffmpeg takes no more frames (%1)").arg(child_->errorString());
    return false;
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

}  // namespace recorder
