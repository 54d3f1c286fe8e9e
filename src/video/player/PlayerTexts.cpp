/*
 * Turns times, byte counts and speeds into display text, maps a signed position to a speed, and
 * measures 16-bit sample peaks.
 */
#include "video/player/PlayerTexts.h"

#include <cmath>
#include <cstdlib>

namespace player {

QString FormatPlayerTime(int64_t us) {
  if (us == kNoTime) return QStringLiteral("N/A");
  const int64_t u = us + 5000;
  const int64_t secs = u / 1000000;
  const int ms = int((u % 1000000) * 1000 / 1000000);
  return QString::asprintf("%.2d:%.2d:%.2d.%.3d", int(secs / 3600), int(secs / 60 % 60), int(secs % 60), ms);
}

QString FormatByteCount(int64_t n) {
  if (n < 0) return QStringLiteral("-") + FormatByteCount(-n);
  QString s = QString::asprintf("%.3d", int(n % 1000));
  // Every group is padded to three digits, the leading one too: 1234567 gives 001,234,567.
  for (n /= 1000; n > 0; n /= 1000) s = QString::asprintf("%.3d,", int(n % 1000)) + s;
  return s;
}

double SpeedForPosition(int p) {
  // Each side has its own slope: 200 gives 4.0, -105 about 0.051.
  if (p > 0) return 1.0 + p * 15.0 / 1000.0;
  if (p < 0) return 1.0 + p * 15.0 / 1660.0;
  return 1.0;
}

QString SpeedLabel(double speed) { return QStringLiteral("Playback Speed %1%").arg(std::lround(speed * 100)); }

TPeaks GetPeakLevels(const int16_t* samples, int channels, int bytes) {
  TPeaks p;
  if (!samples || channels <= 0 || bytes <= 0) return p;
  const int perChannel = bytes / 2 / channels;
  for (int i = 0; i < perChannel; ++i)
    for (int c = 0; c < channels; ++c) {
      // Widened to int first, so -32768 yields 32768, which int16_t can't hold.
      const int v = std::abs(int(samples[i * channels + c]));
      // Even channels feed left, odd ones right; mono leaves right untouched.
      int& side = c % 2 == 0 ? p.left : p.right;
      if (v > side) side = v;
    }
  return p;
}

}  // namespace player
