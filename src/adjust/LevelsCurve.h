#pragma once
// The levels window's arithmetic: the gamma of its slider, the curve from
// the input range (black point s, white point l), the output range and the
// gamma, the warm/cold colour tone, and the automatic black and white points
// found in a histogram. The window itself builds its tables from these.
#include <array>

#include "adjust/ToneTables.h"

// Gamma of slider position p (held to 1..99): 1 + (p - 50) / 20 above 50,
// 1 - (50 - p) / 60 below (0.18 .. 3.45).
double LevelsGamma(int position);

// Input s..l, output low..high, gamma g: values up to s give low, from l on
// high, in between low + Round(range x ((i - s) / (l - s))^(1 / g)) with the
// power in single precision. s >= l is held to l = s + 1.
TToneCurve LevelsCurve(int s, int l, int low, int high, double g);

// The colour tone v (-10..10) over the input range s..l: warm lowers the
// output top of blue by 10 |v| and of green by 3 |v|, cold that of red by
// 9 |v| and of green by 5 |v|; 0 is the plain curve.
TIEChannelTables LevelsColorTone(int v, int s, int l);

// The automatic black and white points of one channel's counts: a value is
// occupied when 100 x count / max >= automWert. lowClip and highClip are the
// clip percentages. Both scans stay in 0..255: one that finds nothing keeps
// 0 (black) or 255 (white); a black point at or above the white point goes
// to white - 1.
struct TLevelsPoints {
  int Black = 0, White = 255;
};
TLevelsPoints AutoLevelsPoints(const std::array<uint32_t, 256>& counts, const std::array<uint32_t, 256>& redCounts,
                               uint32_t max, double automWert, double lowClipPercent, double highClipPercent,
                               bool skipHighlightPeaks);
