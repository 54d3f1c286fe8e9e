#pragma once
// CIE L*a*b* as the editor keeps it in three bytes (D65 white, sRGB), and the
// small Lab routines the Lab correction and white balance dialogs share: the
// level tables of their range sliders, the 3 x 3 read-out under the pointer
// and the slider positions of the automatic cast correction.
//
// A Lab work picture is a 24-bit picture whose bytes hold b (byte 0), a
// (byte 1) and L (byte 2), as the split into Lab makes it.
#include <array>
#include <cstdint>

#include "imagepack/IEColorOps.h"
#include "imagepack/TIEBitmap.h"

namespace ielab {
// sRGB primaries and the D65 white of the picture library (0.95047, 1, 1.08883).
inline constexpr double kSRGBToXYZ[3][3] = {{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}};
inline constexpr double kWhite[3] = {0.95047, 1.0, 1.08883};
// sRGB's gamma curve undone, for the 256 byte values (v / 255).
const std::array<double, 256>& LinearTable();
// L* (0..100), a*, b* of a linear RGB colour (0..1).
void LabOfLinear(double r, double g, double b, double& L, double& A, double& B);
// Rounded to the nearest integer, halves to even (as the stored Lab tables
// were made), held to 0..255 and -128..127.
int RoundByte(double v);
int RoundSigned(double v);
}  // namespace ielab

// L byte (L* x 2.55), a*, b* of one colour; pixel holds red in bits 16-23,
// green 8-15, blue 0-7. Rounds halves to even.
void IEColorToLab(uint32_t pixel, uint8_t& L, int8_t& a, int8_t& b);

// ---- Lab levels ----
// The positions of the three range sliders (0..255 each). The a and b
// sliders are mirrored: their input range is lo = 255 - right .. hi = 255 - left.
struct TIELabLevels {
  int aLeft = 0, aRight = 255;
  int bLeft = 0, bRight = 255;
  int LLeft = 0, LRight = 255;
  bool fixA = false, fixB = false;  // "fixed midpoint": 128 stays 128
  // Every slider at 0 and 255: the levels change nothing.
  bool Neutral() const;
};
// One colour axis: 0 below lo, 255 above hi, between Trunc((c - lo) x k)
// with k = 255 / (hi - lo) in double precision (so 210 x k gives 254, not
// 255). With the fixed midpoint the halves are stretched apart:
// Trunc((c - lo) x 128 / (128 - lo)) below 128, 128 at 128 and
// Trunc((c - 128) x 128 / (128 - left)) + 128 above. Entries are held to 0..255;
// an empty range (hi <= lo) is a step at lo.
std::array<uint8_t, 256> IELabAxisTable(int left, int right, bool fixedMidpoint);
// The L axis (not mirrored): 0 below lo, 255 above hi, between the integer
// Trunc((c - lo) x 255 / (hi - lo)).
std::array<uint8_t, 256> IELabLightnessTable(int lo, int hi);
// The three tables as the channel applier takes them: R (byte 2) the L
// table, G (byte 1) the a table, B (byte 0) the b table.
TIEChannelTables IELabLevelTables(const TIELabLevels& levels);
// Maps a Lab work picture in place through the tables (rows on all cores).
// False, with the picture untouched, when it is not a 24-bit picture or the
// levels are neutral.
bool IEApplyLabLevels(TIEBitmap& lab, const TIELabLevels& levels);

// ---- the grey-point read-out ----
struct TIELabReadout {
  TRGB mean{};     // the 3 x 3 mean, each channel sum div 9
  int L = 0;       // L byte, 0..255 (L* x 2.55)
  int a = 0, b = 0;  // signed
};
// The read-out of an RGB picture at (x, y): the mean of the 3 x 3 pixels
// around it and its Lab. False (out untouched) when (x - 1, y - 1) or
// (x + 1, y + 1) lies outside the picture or it is not a 24-bit picture.
bool IELabReadout3x3(const TIEBitmap& rgb, int x, int y, TIELabReadout& out);

// The automatic cast correction of one colour axis from the grey point's
// value c (a or b, -128..127): v = 128 / (c + 128) x 255; for c <= 0 the
// left thumb goes to Trunc(v - 255) (the right one stays 255), otherwise
// the right thumb to Trunc(v) (the left one stays 0). Not yet held to the
// slider's range.
struct TIECastThumbs {
  int left = 0, right = 255;
};
TIECastThumbs IECastCorrectionThumbs(int c);
