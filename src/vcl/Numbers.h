#pragma once
// The run-time library's rounding rules, in one place.
//
// Formulas that were designed for 80-bit extended precision are evaluated in
// long double (80-bit on x86-64): with a double, 100 * 2.55 is 254.99999... and
// would truncate to 254 instead of 255.
#include <cmath>
#include <cstdint>

namespace vcl {

// Cuts toward zero.
inline long long Trunc(long double x) { return static_cast<long long>(x); }

// Nearest integer, ties to even (banker's rounding), as the run-time Round.
inline long long Round(long double x) { return static_cast<long long>(std::nearbyintl(x)); }

// Opacity percent 0..100 -> layer opacity 0..255: Trunc(percent * 2.55).
inline int PercentToOpacity(long double percent) {
  const long double factor = 2.55L;
  long long v = Trunc(percent * factor);
  return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v));
}

// Layer opacity 0..255 -> percent shown: Trunc(opacity / 2.55 + 0.5).
inline int OpacityToPercent(long double opacity) {
  const long double factor = 2.55L;
  return static_cast<int>(Trunc(opacity / factor + 0.5L));
}

inline uint8_t ClampToByte(long long v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<uint8_t>(v)); }

}  // namespace vcl
