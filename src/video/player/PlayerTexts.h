#pragma once
// The video player's text forms and small rules, free of any window: times,
// grouped byte counts, the speed slider's curve and label, byte mode, and the
// peak levels of an audio block.
#include <QString>
#include <cstdint>

namespace player {

// The player's value for a time it does not know.
constexpr int64_t kNoTime = INT64_MIN;

// "hh:mm:ss.zzz" of a time in microseconds, rounded to the millisecond by
// adding 5000 us first (as the time labels always did); "N/A" for kNoTime.
QString FormatPlayerTime(int64_t us);
// Groups of three digits with ",", the first group with its leading zeros
// too: 1234567 gives "001,234,567".
QString FormatByteCount(int64_t n);

// The speed slider: 1 at 0, 1 + p * 15 / 1000 above (2.5 at 100), 1 + p * 15 /
// 1660 below (about 0.096 at -100).
double SpeedForPosition(int p);
// "Playback Speed n%" with n the speed read back, in whole percent.
QString SpeedLabel(double speed);

// Positions are byte offsets when the file gives no length but has a size.
inline bool UsesByteMode(int64_t durationUs, int64_t fileSize) { return durationUs < 0 && fileSize > 0; }

// The largest absolute 16-bit sample per side of an interleaved block: even
// channel numbers count as left, odd as right (a mono block feeds only left).
struct TPeaks {
  int left = 0, right = 0;
};
TPeaks GetPeakLevels(const int16_t* samples, int channels, int bytes);
// A peak as a bar position 0..100.
inline int PeakPercent(int peak) { return int((int64_t(peak) * 100 * 2 + 32768) / (2 * 32768)); }

}  // namespace player
