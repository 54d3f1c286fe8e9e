/*
 * Converts sRGB colours to Lab bytes and builds the lookup tables and slider positions for
 * correcting Lab pictures. A colour passes through the linear-light table, the XYZ matrix and the
 * Lab formula before it is rounded; the 3 x 3 read-out sends its mean colour down the same path.
 * The level functions work on a picture already in Lab, where each byte is simply replaced through
 * its channel's table.
 */
#include "imagepack/IELab.h"

#include <algorithm>
#include <cmath>

namespace ielab {

namespace {
// Near black the sRGB curve is a straight line, above that a power function; c runs from 0 to 1.
double linearise(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// The straight piece replaces the cube root near 0, where that is infinitely steep. For black it
// yields 16 / 116, which makes L exactly the 0 expected.
double labF(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }
}  // namespace

const std::array<double, 256>& LinearTable() {
  // Filled on the first call; C++ guarantees that this happens once even when several threads
  // arrive together.
  static const std::array<double, 256> t = [] {
    std::array<double, 256> a{};
    for (int i = 0; i < 256; ++i) a[size_t(i)] = linearise(i / 255.0);
    return a;
  }();
  return t;
}

void LabOfLinear(double r, double g, double b, double& L, double& A, double& B) {
  const auto& m = kSRGBToXYZ;
  const double fx = labF((m[0][0] * r + m[0][1] * g + m[0][2] * b) / kWhite[0]);
  // Y needs no division because the white's Y is 1. White (1, 1, 1) gives L = 100, with a and b
  // rounding to 0.
  const double fy = labF(m[1][0] * r + m[1][1] * g + m[1][2] * b);
  const double fz = labF((m[2][0] * r + m[2][1] * g + m[2][2] * b) / kWhite[2]);
  L = 116.0 * fy - 16.0;
  A = 500.0 * (fx - fy);
  B = 200.0 * (fy - fz);
}

int RoundByte(double v) {
  // Clamping happens before the conversion to int, so a far too large value cannot overflow it.
  const double r = std::nearbyint(v);  // halves to even
  return r < 0 ? 0 : (r > 255 ? 255 : int(r));
}

int RoundSigned(double v) {
  const double r = std::nearbyint(v);
  return r < -128 ? -128 : (r > 127 ? 127 : int(r));
}

}  // namespace ielab

void IEColorToLab(uint32_t pixel, uint8_t& L, int8_t& a, int8_t& b) {
  const auto& lin = ielab::LinearTable();
  double l, A, B;
  ielab::LabOfLinear(lin[(pixel >> 16) & 0xFF], lin[(pixel >> 8) & 0xFF], lin[pixel & 0xFF], l, A, B);
  // The factor 2.55 spreads 0..100 over the byte, 100 becoming 255; a and b are stored unscaled.
  L = uint8_t(ielab::RoundByte(l * 2.55));
  a = int8_t(ielab::RoundSigned(A));
  b = int8_t(ielab::RoundSigned(B));
}

// ---- Lab levels ----

bool TIELabLevels::Neutral() const {
  // The fixed-midpoint flags need no test: with the thumbs at 0 and 255 both stretch factors are 1
  // and that table maps each value to itself.
  return aLeft <= 0 && aRight >= 255 && bLeft <= 0 && bRight >= 255 && LLeft <= 0 && LRight >= 255;
}

namespace {
uint8_t held(long long v) { return uint8_t(std::clamp<long long>(v, 0, 255)); }
// Trunc cuts toward zero; every value cut here is >= 0.
long long cut(double v) { return static_cast<long long>(v); }
}  // namespace

std::array<uint8_t, 256> IELabAxisTable(int left, int right, bool fixedMidpoint) {
  std::array<uint8_t, 256> t{};
  // Mirroring: moving the right thumb to 200 raises the lower bound to 55.
  const int lo = 255 - right, hi = 255 - left;
  // The factors in double, as the dialog always computed them: 210 x (255 / 210)
  // lands just below 255 and so maps the top of the range to 254.
  const double k = hi > lo ? 255.0 / double(hi - lo) : 0.0;
  // The zeros only avoid dividing by 0 or less; the range tests below keep such a factor from
  // being used.
  const double k1 = lo < 128 ? 128.0 / double(128 - lo) : 0.0;
  const double k2 = left < 128 ? 128.0 / double(128 - left) : 0.0;
  for (int c = 0; c < 256; ++c) {
    long long v;
    // The order matters: testing c < lo first is what turns an empty range into a step.
    if (c < lo) v = 0;
    else if (c > hi || hi <= lo) v = 255;
    else if (!fixedMidpoint) v = cut(double(c - lo) * k);
    else if (c < 128) v = cut(double(c - lo) * k1);
    else if (c == 128) v = 128;
    else v = cut(double(c - 128) * k2) + 128;
    t[size_t(c)] = held(v);
  }
  return t;
}

std::array<uint8_t, 256> IELabLightnessTable(int lo, int hi) {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    long long v;
    if (c < lo) v = 0;
    else if (c > hi || hi <= lo) v = 255;
    else v = (long long)(c - lo) * 255 / (hi - lo);  // exact, then cut: integer division
    t[size_t(c)] = held(v);
  }
  return t;
}

TIEChannelTables IELabLevelTables(const TIELabLevels& p) {
  TIEChannelTables t;
  t.R = IELabLightnessTable(p.LLeft, p.LRight);
  t.G = IELabAxisTable(p.aLeft, p.aRight, p.fixA);
  t.B = IELabAxisTable(p.bLeft, p.bRight, p.fixB);
  return t;
}

bool IEApplyLabLevels(TIEBitmap& lab, const TIELabLevels& levels) {
  if (lab.IsEmpty() || lab.PixelFormat() != ie24RGB || levels.Neutral()) return false;
  IEApplyChannelTables(lab, IELabLevelTables(levels));
  return true;
}

// ---- the grey-point read-out ----

bool IELabReadout3x3(const TIEBitmap& rgb, int x, int y, TIELabReadout& out) {
  if (rgb.IsEmpty() || rgb.PixelFormat() != ie24RGB) return false;
  if (x - 1 < 0 || y - 1 < 0 || x + 1 >= rgb.Width() || y + 1 >= rgb.Height()) return false;
  int r = 0, g = 0, b = 0;
  for (int j = y - 1; j <= y + 1; ++j) {
    // p starts one pixel left of x, so p[0] to p[2] are the three columns.
    const TRGB* p = rgb.PPixels_ie24RGB(x - 1, j);
    for (int i = 0; i < 3; ++i) {
      r += p[i].r;
      g += p[i].g;
      b += p[i].b;
    }
  }
  out.mean = CreateRGB(r / 9, g / 9, b / 9);
  uint8_t L;
  int8_t a, bb;
  // Lab is taken from the averaged colour, not averaged itself.
  IEColorToLab((uint32_t(out.mean.r) << 16) | (uint32_t(out.mean.g) << 8) | out.mean.b, L, a, bb);
  out.L = L;
  out.a = a;
  out.b = bb;
  return true;
}

TIECastThumbs IECastCorrectionThumbs(int c) {
  TIECastThumbs t;
  // -128 would divide by zero below.
  c = std::max(c, -127);  // a colour's a and b never reach -128; kept off the pole all the same
  // c = -28 gives 326.4 and a left thumb at 71; c = 28 gives 209.2 and a right thumb at 209; c = 0
  // leaves both at their ends.
  const double v = 128.0 / double(c + 128) * 255.0;
  if (c <= 0) t.left = int(cut(v - 255.0));
  else t.right = int(cut(v));
  return t;
}
