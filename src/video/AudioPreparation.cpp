// The argument lists of the audio preparation and the player's time text.
#include "video/AudioPreparation.h"

#include <algorithm>

#include "platform/Paths.h"
#include "vcl/Numbers.h"

namespace audioprep {

int LoopCount(double targetSeconds, double measuredSeconds) {
  // Written as a negation so that NaN is caught along with 0 and the -1 of a failed probe.
  if (!(measuredSeconds > 0)) return 1;
  // Adding 0.5001 makes the rounding go up, so the copies cover the target: 10 s from 4 s gives
  // 3.0001, hence 3. An exact multiple gets one spare copy: 10 s from 5 s gives 2.5001, hence 3.
  const long long n = vcl::Round((long double)targetSeconds / measuredSeconds + 0.5001L);
  return int(std::clamp<long long>(n, 1, 100000));
}

QStringList ProbeArguments(const QString& audio) {
  // The null muxer writes no file; the run is made for the "Duration" line ffmpeg logs about its
  // input.
  return {"-hide_banner", "-i", audio, "-c:a", "copy", "-vn", "-f", "null", "-"};
}

QStringList LoopArguments(const QString& audio, int copies, const QString& output) {
  // -stream_loop repeats the input n - 1 more times for MP3 and WAV alike.
  return {"-hide_banner", "-y",  "-stream_loop", QString::number(std::max(0, copies - 1)), "-i", audio,
          "-c:a", "libmp3lame", "-b:a", "128k", output};
}

QStringList TrimArguments(const QString& audio, long long targetSeconds, bool cutLength, int volume,
                          const QString& output) {
  QStringList a{"-hide_banner"};
  // Standing before -i, -t limits how much of the input is read.
  if (cutLength) a << "-t" << QString::number(targetSeconds);
  a << "-y" << "-i" << audio << "-c:a" << "libmp3lame";
  // 128 gives volume=128/256, half as loud; 256 would change nothing, so the filter is left out.
  if (volume != 256) a << "-af" << QStringLiteral("volume=%1/256").arg(volume);
  a << "-b:a" << "128k" << output;
  return a;
}

QString TempFolder() { return platform::ProgramFolder() + QStringLiteral("temp/"); }
QString LoopedFile() { return TempFolder() + QStringLiteral("Atmp.mp3"); }
QString PreparedFile() { return TempFolder() + QStringLiteral("audiotmp.mp3"); }

QString FormatPlayTime(int64_t microseconds) {
  // Tested first, since the marker is no time to calculate with.
  if (microseconds == kNoTimeStamp) return QStringLiteral("N/A");
  const int64_t t = microseconds + 5000;
  const int64_t ms = (t / 1000) % 1000, s = (t / 1000000) % 60, m = (t / 60000000) % 60, h = t / 3600000000LL;
  return QString::asprintf("%.2lld:%.2lld:%.2lld.%.3lld", (long long)h, (long long)m, (long long)s, (long long)ms);
}

}  // namespace audioprep
