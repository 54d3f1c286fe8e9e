// Option texts of the slide-show video's two passes. The pieces are joined
// as they are: where one ending in a blank meets one beginning with a blank
// two blanks stand, which the tokeniser takes as one.
#include "video/SlideShowEncoding.h"

#include "vcl/Numbers.h"

namespace slideencode {

namespace {
const char* const kCrf[] = {"-crf 45 ", "-crf 35 ", "-crf 28 ", "-crf 18 "};
const char* const kPreset[] = {"-preset veryfast ", "-preset fast ", "-preset medium ", "-preset slow "};
const char* const kRates[] = {"", "-ar 8000 -c:a ", "-ar 11025 -c:a ", "-ar 22050 -c:a ", "-ar 44100 -c:a "};

QString Channels(const TEncodeSettings& s) {
  return s.channels == 1 ? QStringLiteral("-ac 1 ") : QStringLiteral("-ac 2 ");
}
QString Threads(const TEncodeSettings& s) {
  return s.processors > 1 ? QStringLiteral("-threads %1 ").arg(s.processors) : QString();
}
QString Size(const TEncodeSettings& s) { return QStringLiteral("%1x%2 ").arg(s.frame.width()).arg(s.frame.height()); }
}  // namespace

QString FrameRate(const TEncodeSettings& s) {
  const int frames = s.transitions ? s.framesPerPicture + s.transitionFrames - 1 : s.framesPerPicture;
  const double t = s.pictureTime > 0 ? s.pictureTime : 1;
  // 'g' with 15 digits is the shortest text that reads back the same here,
  // and QString::number never uses the locale's comma.
  return QString::number(frames / t, 'g', 15);
}

QString FirstPassInputOptions(const TEncodeSettings& s) {
  return QStringLiteral("-y -r ") + FrameRate(s) + QStringLiteral(" -f image2 ");
}

QString FirstPassOutputOptions(const TEncodeSettings& s) {
  QString o;
  if (s.extension == QLatin1String(".mp4") || s.extension == QLatin1String(".flv") ||
      s.extension == QLatin1String(".avi")) {
    o += s.audio && s.channels != 0 ? QStringLiteral(" -y ") + Channels(s) : QStringLiteral("-an ");
    o += QStringLiteral(" -sn  -b:v ") + s.bitRate + QStringLiteral("k -vf fps=") + QString::number(s.framesPerPicture) +
         QStringLiteral(" -c:v libx264 -pix_fmt yuv420p ");
    o += Threads(s);
    o += QStringLiteral("-s ") + Size(s);
    o += QLatin1String(kCrf[qBound(0, s.quality, 3)]);
    o += QLatin1String(kPreset[qBound(0, s.preset, 3)]);
  }
  if (s.audio) o += QStringLiteral(" -map 0:%1 -map 1:%2").arg(s.videoStream).arg(s.audioStream);
  return o;
}

QString SecondPassOutputOptions(const TEncodeSettings& s) {
  QString o = QStringLiteral(" -y ") + (s.channels == 0 ? QStringLiteral("-an ") : Channels(s));
  if (s.channels != 0) o += QStringLiteral("-b:a 128k ");
  if (s.extension == QLatin1String(".3gp")) o += QStringLiteral("-ar 8000 ");
  const int rate = qBound(0, s.sampleRate, 4);
  if (rate > 0 && s.channels != 0) o += QLatin1String(kRates[rate]) + s.aacEncoder + QLatin1Char(' ');
  o += QStringLiteral(" -vf fps=") + QString::number(s.framesPerPicture) + QStringLiteral(" -c:v mpeg4 -b:v ") + s.bitRate +
       QStringLiteral("k ");
  o += QStringLiteral(" -s ") + Size(s);
  o += Threads(s);
  return o;
}

QString FramePattern(const QString& workFolder) { return workFolder + QStringLiteral("MV_VFrame%4d.jpg"); }

long long AudioTarget(int lastFrame, int F, double t) {
  return vcl::Round((long double)lastFrame / (F > 0 ? F : 1) * t + 0.5L);
}

}  // namespace slideencode
