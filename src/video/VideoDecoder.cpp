/*
 * Reads video files through FFmpeg at three levels: a probe that fills a description of the
 * streams, a decoder that hands out frames one after another, and a stepper that moves back and
 * forth around a shown frame. The decoder must be opened once before use; packets go from the
 * container into the codec, and a decoded frame becomes an RGB picture only on request. Times are
 * microseconds counted from the start of the video stream. The stepper keeps pictures before and
 * after the current one, and its steps rely on the decoder standing just behind the newest picture
 * held.
 */
#include "video/VideoDecoder.h"

#include <QFile>
#include <QFileInfo>

#include "video/EncoderOptions.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace video {

namespace {

// "h264 (H.264 / AVC / MPEG-4 AVC / MPEG-4" cut to 35 characters, then ")".
QString CodecText(AVCodecID id) {
  const AVCodecDescriptor* d = avcodec_descriptor_get(id);
  QString name = QString::fromLatin1(avcodec_get_name(id));
  if (d && d->long_name) name += QStringLiteral(" (") + QString::fromLatin1(d->long_name);
  return name.left(35) + QLatin1Char(')');
}

// 0 stands for an unknown length; FFmpeg's "no value" mark is negative and so falls under the same
// test. A duration of 180000 in units of 1/90000 s gives 2000000.
long long StreamLengthUs(const AVStream* st) {
  if (st->duration <= 0 || st->time_base.den <= 0) return 0;
  return av_rescale_q(st->duration, st->time_base, AVRational{1, 1000000});
}

}  // namespace

QString TVideoInfo::Text() const {
  QString t;
  if (HasVideo())
    t += QStringLiteral("VCodec: ") + videoCodec + QStringLiteral(", Video Bit Rate: %1 kb").arg(videoBitRate / 1000) +
         QStringLiteral(", Video Frame Rate: %1").arg(frameDen > 0 ? double(frameNum) / frameDen : 0.0, 0, 'f', 6) +
         QStringLiteral(", Frame size: %1x%2").arg(width).arg(height) + QStringLiteral(", Video Length: ") +
         Time_ToText(videoLengthUs > 0 ? videoLengthUs : lengthUs);
  if (firstAudioStream >= 0)
    t += QStringLiteral(" ACodec: ") + audioCodec + QStringLiteral(", Audio Sample Rate: %1 hz").arg(sampleRate) +
         QStringLiteral(", Audio Bit Rate: %1 kb").arg(audioBitRate / 1000) + QStringLiteral(", Audio Channels: %1").arg(channels);
  return t;
}

int TVideoInfo::FrameRate() const { return StreamFrameRate(frameNum, frameDen); }

// On failure only the error text is set and the other fields keep their defaults. A file without a
// usable video stream is no error here.
TVideoInfo ProbeVideo(const QString& file) {
  TVideoInfo info;
  AVFormatContext* fmt = nullptr;
  info.error = OpenMediaFile(file, &fmt);
  if (!info.error.isEmpty()) return info;
  info.fileSize = QFileInfo(file).size();
  info.lengthUs = fmt->duration > 0 ? av_rescale(fmt->duration, 1000000, AV_TIME_BASE) : 0;
  info.streams = int(fmt->nb_streams);
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVStream* st = fmt->streams[i];
    const AVCodecParameters* par = st->codecpar;
    // A width of 0 doubles as "no video stream taken yet", so the first usable one wins. Embedded
    // cover art counts as a video stream in FFmpeg and is passed over, as are streams without a
    // size or above the side limit.
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) && info.width == 0 &&
        par->width > 0 && par->height > 0 && par->width <= kMaxFrameSide && par->height <= kMaxFrameSide) {
      info.videoCodec = CodecText(par->codec_id);
      info.width = par->width;
      info.height = par->height;
      // The average rate is unset in some files; the stream's base rate then stands in.
      AVRational r = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
      info.frameNum = r.num;
      info.frameDen = r.den;
      info.videoBitRate = par->bit_rate;
      info.videoLengthUs = StreamLengthUs(st);
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && info.firstAudioStream < 0) {
      info.firstAudioStream = int(i);
      info.audioCodec = CodecText(par->codec_id);
      info.sampleRate = par->sample_rate;
      info.channels = par->ch_layout.nb_channels;
      info.audioBitRate = par->bit_rate;
    }
  }
  avformat_close_input(&fmt);
  return info;
}

TFrameDecoder::~TFrameDecoder() {
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&codec_);
  avformat_close_input(&fmt_);
}

QString TFrameDecoder::Open(const QString& file) {
  // The context stays set even when a later step of Open fails, so such an object cannot be tried
  // again with another file.
  if (fmt_) return QStringLiteral("a decoder opens one file");
  const QString why = OpenMediaFile(file, &fmt_);
  if (!why.isEmpty()) return why;
  stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream_ < 0) return QStringLiteral("%1: no video in it").arg(file);
  const QString cannot = OpenStreamDecoder(fmt_, stream_, &codec_);
  if (!cannot.isEmpty()) {
    avcodec_free_context(&codec_);  // receive() takes a missing decoder for the end
    return QStringLiteral("%1: %2").arg(file, cannot);
  }
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  return frame_ && packet_ ? QString() : QStringLiteral("out of memory");
}

// Asks the codec for a frame first and reads packets only while it wants more input. False always
// comes with *end set; the error text is written only for a real decoding failure and only if
// still empty. *end is never reset here, so callers start it at false.
bool TFrameDecoder::receive(QString* error, bool* end) {
  if (!codec_) {
    *end = true;
    return false;
  }
  for (;;) {
    const int got = avcodec_receive_frame(codec_, frame_);
    if (got == 0) {
      ++decoded_;
      const AVStream* st = fmt_->streams[stream_];
      const int64_t pts = frame_->best_effort_timestamp;
      const int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
      // Counted from the stream's own start: stamp 4600 with start 1000 in units of 1/90000 s
      // gives 40000.
      lastPtsUs_ = pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(pts - start, st->time_base, AVRational{1, 1000000});
      return true;
    }
    if (got != AVERROR(EAGAIN)) {
      *end = true;
      if (got != AVERROR_EOF && error && error->isEmpty()) *error = QStringLiteral("the video cannot be decoded further");
      return false;
    }
    const int read = av_read_frame(fmt_, packet_);
    if (read < 0) {
      // The codec may still hold delayed frames. After this null packet it returns them one by one
      // and then reports the end, which leaves the loop.
      avcodec_send_packet(codec_, nullptr);  // drain what is left
      continue;
    }
    if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
    // Each packet read owns a reference, those of other streams included; it must be released
    // before the next read.
    av_packet_unref(packet_);
  }
}

QImage TFrameDecoder::Next(QSize fit, QString* error, bool* end) {
  QString why;
  if (!receive(&why, end)) {
    if (error && !why.isEmpty()) *error = why;
    return QImage();
  }
  return convert(fit, error);
}

bool TFrameDecoder::Skip(QString* error, bool* end) { return receive(error, end); }

// Leaves the decoder at or before the wanted time, usually on a key frame, so the caller has to
// decode forward to the exact frame. Without a key frame to go to, the second attempt accepts any
// frame.
bool TFrameDecoder::SeekBackward(long long us, QString* error) {
  if (!codec_) return false;
  const AVStream* st = fmt_->streams[stream_];
  const int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
  // Rounded down: a time just before a key frame must not land on it.
  const int64_t ts = av_rescale_q_rnd(std::max(0LL, us), AVRational{1, 1000000}, st->time_base, AV_ROUND_DOWN) + start;
  if (av_seek_frame(fmt_, stream_, ts, AVSEEK_FLAG_BACKWARD) < 0 && av_seek_frame(fmt_, stream_, ts, AVSEEK_FLAG_ANY) < 0) {
    if (error) *error = QStringLiteral("cannot seek to %1").arg(Time_ToText(us));
    return false;
  }
  // Drops frames buffered from the old position and ends a drain, so decoding works again after
  // the end was reached.
  avcodec_flush_buffers(codec_);
  return true;
}

long long TFrameDecoder::FrameDurationUs() const {
  if (!fmt_ || stream_ < 0) return 40000;
  const AVStream* st = fmt_->streams[stream_];
  const AVRational r = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
  // 30000/1001 frames per second gives 33367; an unknown rate counts as 25 per second, hence
  // 40000.
  return r.num > 0 && r.den > 0 ? std::max<long long>(1, av_rescale(1000000, r.den, r.num)) : 40000;
}

long long TFrameDecoder::LengthUs() const {
  if (!fmt_) return 0;
  if (fmt_->duration > 0) return av_rescale(fmt_->duration, 1000000, AV_TIME_BASE);
  return stream_ >= 0 ? StreamLengthUs(fmt_->streams[stream_]) : 0;
}

QImage TFrameDecoder::convert(QSize fit, QString* error) {
  const int w = frame_->width, h = frame_->height;
  QImage img;
  if (w > 0 && h > 0 && w <= kMaxFrameSide && h <= kMaxFrameSide)
    img = QImage(TRgbConverter::Fitted(w, h, fit), QImage::Format_RGB32);
  QString why;
  if (!rgb_.Convert(frame_, img, SWS_BILINEAR, &why)) {
    if (error) *error = why;
    return QImage();
  }
  return img;
}

// Skips frames stamped 0, so the opening frame itself is not returned.
QImage FirstFrameAfterStart(const QString& file, QSize fit, QString* error) {
  TFrameDecoder d;
  QString why = d.Open(file);
  bool end = false;
  // Bounded: a file whose stamps never rise shows nothing rather than hang.
  for (int i = 0; why.isEmpty() && !end && i < 1000; ++i) {
    QImage img = d.Next(fit, &why, &end);
    if (!img.isNull() && d.LastPtsUs() > 0) return img;
  }
  if (error) *error = why.isEmpty() ? QStringLiteral("%1: no frame after the start").arg(file) : why;
  return QImage();
}

}  // namespace video

namespace video {

QString TFrameStepper::Open(const QString& file, QSize fit) {
  fit_ = fit;
  return decoder_.Open(file);
}

// The oldest picture leaves first, so the back of the ring is the direct predecessor of the
// current frame.
void TFrameStepper::remember(TShown f) {
  if (f.image.isNull()) return;
  before_.push_back(std::move(f));
  while (int(before_.size()) > std::max(0, RingFrames)) before_.pop_front();
}

bool TFrameStepper::decodeTo(long long us, QString* error) {
  // Only the frames close enough before the target to stay in the ring are
  // turned into pictures; the others are decoded and dropped.
  const long long window = (long long)(std::max(0, RingFrames) + 1) * decoder_.FrameDurationUs();
  before_.clear();
  bool end = false;
  QString why;
  while (decoder_.Skip(&why, &end)) {
    const long long pts = decoder_.LastPtsUs();
    const bool reached = us <= 0 || pts >= us;
    if (!reached && pts < us - window) continue;
    TShown f{pts, decoder_.Picture(fit_, &why)};
    if (f.image.isNull()) break;
    if (reached) {
      current_ = std::move(f);
      return true;
    }
    remember(std::move(f));
  }
  // The end came first: the last frame there is stands.
  if (why.isEmpty() && !before_.empty()) {
    current_ = before_.back();
    before_.pop_back();
    return true;
  }
  if (error) *error = why.isEmpty() ? QStringLiteral("no frame at %1").arg(Time_ToText(us)) : why;
  return false;
}

bool TFrameStepper::SeekAndShow(long long us, QString* error) {
  // These pictures follow the old position and would be shown in the wrong place after the jump.
  ahead_.clear();
  if (!decoder_.SeekBackward(us, error)) return false;
  return decodeTo(us, error);
}

// Pictures left over from stepping back come first, since the decoder already stands behind them.
// At the end the current frame stays and false is returned without an error text.
bool TFrameStepper::StepForward(QString* error) {
  if (!ahead_.empty()) {
    remember(std::move(current_));
    current_ = std::move(ahead_.front());
    ahead_.pop_front();
    return true;
  }
  bool end = false;
  QString why;
  if (!decoder_.Skip(&why, &end)) {
    if (error && !why.isEmpty()) *error = why;
    return false;
  }
  TShown f{decoder_.LastPtsUs(), decoder_.Picture(fit_, &why)};
  if (f.image.isNull()) {
    if (error) *error = why;
    return false;
  }
  // Only now, with the new picture ready, is the current one given up; a failure above leaves it
  // in place.
  remember(std::move(current_));
  current_ = std::move(f);
  return true;
}

bool TFrameStepper::StepBack(QString* error) {
  if (!HasFrame()) return false;
  if (before_.empty()) {
    // Back to the key frame before the current one, then forward again: the
    // decoder then stands just after the current frame, which goes ahead.
    const TShown shown = current_;
    if (shown.pts <= 0) return false;
    // Aiming 1 below the current stamp makes the seek pick an earlier key frame even if the
    // current frame is one itself. Decoding up to the same stamp then refills the ring with its
    // predecessors.
    if (!decoder_.SeekBackward(shown.pts - 1, error) || !decodeTo(shown.pts, error)) return false;
    // The decoder has gone back to just after the current frame and will deliver the later ones
    // again; keeping them here would show them twice.
    ahead_.clear();
    if (before_.empty()) return false;  // it is the first frame
    ahead_.push_front(std::move(current_));
  } else {
    ahead_.push_front(std::move(current_));
  }
  current_ = std::move(before_.back());
  before_.pop_back();
  return true;
}

}  // namespace video
