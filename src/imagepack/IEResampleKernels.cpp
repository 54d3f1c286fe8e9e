#include "imagepack/IEResampleKernels.h"

#include <algorithm>
#include <cmath>

namespace {

double sinc(double x) {
  if (x == 0) return 1;
  x *= M_PI;
  return std::sin(x) / x;
}

// Cubic family with the two Mitchell-Netravali parameters.
double cubicBC(double x, double B, double C) {
  x = std::fabs(x);
  if (x < 1) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
  if (x < 2) return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
  return 0;
}

double kBox(double x) { return std::fabs(x) <= 0.5 ? 1.0 : 0.0; }
double kTriangle(double x) { x = std::fabs(x); return x < 1 ? 1 - x : 0; }
double kHermite(double x) { x = std::fabs(x); return x < 1 ? (2 * x - 3) * x * x + 1 : 0; }
double kBell(double x) {
  x = std::fabs(x);
  if (x < 0.5) return 0.75 - x * x;
  if (x < 1.5) { x -= 1.5; return 0.5 * x * x; }
  return 0;
}
double kBSpline(double x) { return cubicBC(x, 1, 0); }
double kLanczos3(double x) { x = std::fabs(x); return x < 3 ? sinc(x) * sinc(x / 3) : 0; }
double kMitchell(double x) { return cubicBC(x, 1.0 / 3, 1.0 / 3); }
// Catmull-Rom (cubicBC with B = 0, C = 0.5) in Keys' form with a = -0.5: the
// same curve, and the form the stored resampling results were made with.
double kCatmullRom(double x) {
  constexpr double a = -0.5;
  x = std::fabs(x);
  if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
  if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
  return 0;
}

// One row per filter, in the stored order of the filter list.
const TIEResampleKernel kKernels[rfFilterCount] = {
    {0.5, kBox},         // rfNone
    {1, kTriangle},      // rfTriangle
    {1, kHermite},       // rfHermite
    {1.5, kBell},        // rfBell
    {2, kBSpline},       // rfBSpline
    {3, kLanczos3},      // rfLanczos3
    {2, kMitchell},      // rfMitchell
    {0.5, kBox},         // rfNearest
    {1, kTriangle},      // rfLinear
    {1, kTriangle},      // rfFastLinear
    {1, kTriangle},      // rfBilinear
    {2, kCatmullRom},    // rfBicubic
    {0.5, kBox},         // rfProjectBW
    {0.5, kBox},         // rfProjectWB
    {0.5, kBox},         // rfWICNearest
    {1, kTriangle},      // rfWICLinear
    {2, kCatmullRom},    // rfWICCubic
    {0.5, kBox},         // rfWICFant
};

}  // namespace

const TIEResampleKernel& IEResampleKernel(TResampleFilter f) { return kKernels[std::clamp(int(f), 0, int(rfFilterCount) - 1)]; }
