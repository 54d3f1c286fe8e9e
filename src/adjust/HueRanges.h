#pragma once
// The twelve hue ranges the colour dialogs share: which range a pixel
// belongs to, from the integer HSV model (IERGBToIntHSV). Every range is 30
// degrees wide with hard edges; red straddles 0. A pixel whose integer
// saturation is 0 (greys and near-greys) belongs to none. The double HSL
// model the dialogs correct in is IERGBToHSL / IEHSLToRGB.
#include <array>
#include <cstdint>

#include "imagepack/TIEBitmap.h"

#include "imagepack/IEColorOps.h"

namespace hue {

struct THueRange {
  const char* name;  // captions, track labels and combo items
  int lo, hi;        // integer hues; red wraps: lo 346 > hi 15
};
inline constexpr int kRangeCount = 12;
inline constexpr std::array<THueRange, kRangeCount> kRanges{{
    {"Rottöne", 346, 15},
    {"Orangetöne", 16, 45},
    {"Gelbtöne", 46, 75},
    {"Grüngelbtöne", 76, 105},
    {"Grüntöne", 106, 135},
    {"Blaugrüntöne", 136, 165},
    {"Cyantöne", 166, 195},
    {"Grünblautöne", 196, 225},
    {"Blautöne", 226, 255},
    {"Violetttöne", 256, 285},
    {"Magentatöne", 286, 315},
    {"Blaurottöne", 316, 345},
}};

// The range of an integer hue 0..359: 0 for 346..359 and 0..15, then one per 30 degrees.
inline int RangeOfHue(int h) { return h >= 346 ? 0 : (h + 14) / 30; }

// The range of a colour, -1 when its saturation is 0; h, s, v its integer HSV.
inline int RangeOf(uint8_t r, uint8_t g, uint8_t b, int& h, int& s, int& v) {
  IERGBToIntHSV(r, g, b, h, s, v);
  return s == 0 ? -1 : RangeOfHue(h);
}

// The selective colour correction per range: a hue shift in degrees, and
// saturation and value factors (0..2, 1 neutral).
struct TRangeCorrection {
  std::array<int, kRangeCount> shift{};
  std::array<double, kRangeCount> sat{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<double, kRangeCount> val{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  bool Neutral(int r) const { return shift[size_t(r)] == 0 && sat[size_t(r)] == 1 && val[size_t(r)] == 1; }
};
// From slider positions -100..100: shift = position div 3, factors (position + 100) / 100.
TRangeCorrection CorrectionOf(const std::array<int, kRangeCount>& hue, const std::array<int, kRangeCount>& sat,
                              const std::array<int, kRangeCount>& lum);
// Every pixel of a non-neutral range becomes IntHSV (H + shift,
// Trunc(S x sat x (2 - val)), Trunc(V x val)); pixels of neutral ranges and
// greys stay exactly as they were (the 0..99 model would move them a little).
// 24-bit only; row bands on threads; alpha stays.
void SelectiveColour(TIEBitmap& bmp, const TRangeCorrection& c);

// The HSL colour correction: a saturation and a lightness offset (added in
// the double HSL model) for each of the twelve ranges and, at index 12, for
// an own range around ownHue from ownHue + left to ownHue + right degrees,
// both edges excluded; once the own range has offsets, a pixel in it takes
// only those.
struct THSLCorrection {
  std::array<double, kRangeCount + 1> sat{}, lum{};
  int ownHue = 0, left = -15, right = 15;
  // The own range's edges: low and high wrapped into 0..360.
  int Low() const { return ownHue + left < 0 ? ownHue + left + 360 : ownHue + left; }
  int High() const { return ownHue + right > 360 ? ownHue + right - 360 : ownHue + right; }
  bool InOwnRange(int h) const;
};
// Rewrites every coloured pixel of bmp through HSL with the offsets of its
// range; greys stay. markAlpha: coloured pixels get alpha 255 and greys 0 (on
// an action layer the identical picture below shows through the greys).
void HSLCorrection(TIEBitmap& bmp, const THSLCorrection& c, bool markAlpha);

// Saturation per range in percent (1..199, 100 leaves the range): a changed
// pixel becomes IntHSV (H, Trunc(S x percent / 100), V). markAlpha: the
// changed pixels get alpha 255 and every other pixel 0 (an action layer then
// holds only what changed).
void ScaleSaturation(TIEBitmap& bmp, const std::array<int, kRangeCount>& percent, bool markAlpha);
// Saturation lowered per range (0..100 percent, 100 leaves the range) in the
// double HSL model; 0 gives the grey of the pixel's lightness. Alpha stays.
void LowerSaturation(TIEBitmap& bmp, const std::array<int, kRangeCount>& percent);

}  // namespace hue
