// The video creator's project files and rules.
#include "video/VideoProject.h"

#include <algorithm>
#include <cmath>

#include "vcl/AtomicFile.h"

namespace videoproject {

namespace {
constexpr qint64 kMaxProjectBytes = 16 * 1024 * 1024;  // far beyond any list of pictures
const QString kSeparator = QStringLiteral("...");
}  // namespace

// The separator and the audio line are written even when audio is empty. Parse then gives back a
// set, empty audio rather than an unset one: "a", "...", "" comes back as one picture and an empty
// audio text.
QByteArray Format(const QStringList& pictures, const QString& audio) {
  QByteArray out;
  for (const QString& p : pictures) out += p.toUtf8() + "\r\n";
  out += kSeparator.toUtf8() + "\r\n";
  out += audio.toUtf8() + "\r\n";
  return out;
}

TProject Parse(const QByteArray& text) {
  QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
  // Splitting leaves an empty piece after the final LF. Were it kept, "a", "..." without an audio
  // line would seem to have an empty one, and audio would be set instead of staying unset.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line's ending
  for (QString& l : lines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  TProject p;
  // Matches whole lines only, so a path that merely contains "..." is not taken for the separator.
  const int last = int(lines.lastIndexOf(kSeparator));
  if (last < 0) return p;
  p.pictures = lines.mid(0, last);
  if (last + 1 < lines.size()) p.audio = lines.last();
  return p;
}

bool Read(const QString& path, TProject* project, QString* error) {
  QByteArray data;
  // *project is assigned only after the read has succeeded; on failure the caller's project keeps
  // its contents.
  if (!vcl::ReadRegularFile(path, kMaxProjectBytes, &data, error)) return false;
  *project = Parse(data);
  return true;
}

bool Write(const QString& path, const QStringList& pictures, const QString& audio, QString* error) {
  return vcl::WriteFileAtomic(path, Format(pictures, audio), error);
}

// With t = 2.5, a previous F of 10 stays (10 / 2.5 = 4), while 4 gives 1.6 and so becomes floor(5)
// = 5. t = 0 counts as whole and never reaches the division; the clamp then lifts 0 to 1.
int FramesPerPicture(double t, int previousF) {
  const double whole = std::floor(t);
  int f = 0;
  if (t == whole)
    f = int(whole);
  else if (const double ratio = previousF / t; ratio == std::floor(ratio))
    f = previousF;  // a whole number of frames per second already
  else
    f = int(std::floor(2 * t));
  return std::clamp(f, 1, 30);
}

// 10 s over 3 pictures give 3.33; no pictures give 0 instead of a division by zero.
double DisplayTime(double audioSeconds, int pictures) {
  return pictures > 0 ? std::round(audioSeconds / pictures * 100.0) / 100.0 : 0.0;
}

QSize FrameSize(const QString& entry) {
  const QString size = entry.section(QLatin1Char(' '), 0, 0);
  bool okW = false, okH = false;
  const int w = size.section(QLatin1Char('x'), 0, 0).toInt(&okW);
  const int h = size.section(QLatin1Char('x'), 1, 1).left(10).toInt(&okH);
  // One bad side discards both: "0x720" gives 400 x 300, not a mix.
  if (!okW || !okH || w <= 0 || h <= 0 || w > 16384 || h > 16384) return QSize(400, 300);
  return QSize(w, h);
}

QStringList AudioTexts(int pictures, double t, double audioSeconds, const QString& audioName, bool fitAudio) {
  QStringList texts;
  if (pictures <= 0) return texts;
  // 10 s of audio at t = 3 cover 3 pictures. Of five pictures the last two get an empty text; with
  // only two, the second gets the "->". A t of 0 or less covers none.
  const int covered = t > 0 ? int(std::lround(audioSeconds / t)) : 0;
  for (int i = 0; i < pictures; ++i) texts << (i < covered || fitAudio ? audioName : QString());
  if (covered > pictures && !fitAudio) texts.last() = audioName + QStringLiteral("->");
  return texts;
}

// Fractions are cut and the seconds are not padded: 65.9 gives "1,5min.".
QString MinutesText(double seconds) {
  const int s = int(std::floor(seconds));
  return QStringLiteral("%1,%2min.").arg(s / 60).arg(s % 60);
}

}  // namespace videoproject
