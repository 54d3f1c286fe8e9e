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

// The Windows MulDiv: a * b / c with a 64-bit product, rounded to the nearest
// integer (halves away from zero); -1 when c is 0 or the result leaves int.
inline int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = (long long)a * b;
  const bool negative = (p < 0) != (c < 0);
  const long long ap = p < 0 ? -p : p, ac = c < 0 ? -(long long)c : c;
  const long long q = (ap + ac / 2) / ac;  // the half rounds up in magnitude
  const long long r = negative ? -q : q;
  return (r > 2147483647LL || r < -2147483648LL) ? -1 : int(r);
}

inline uint8_t ClampToByte(long long v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<uint8_t>(v)); }

}  // namespace vcl
