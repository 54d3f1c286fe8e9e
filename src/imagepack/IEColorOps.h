#pragma once
// Point operations on whole pictures: negative, grey, saturation, colour
// temperature, per-channel tables, alpha removal, histogram, the integer HSV
// model. Pixels in 24-bit and 8-bit grey are changed as they are; other
// formats are converted to 24-bit first (the saturation and temperature work
// on 24-bit only). Every loop runs on the row-band helper (IEParallel.h) and
// gives the same bytes on any number of threads.
#include <array>
#include <cstdint>
#include <vector>

#include "imagepack/TIEBitmap.h"

class TIEMask;

void IENegative(TIEBitmap& bmp);
// Rec.601 luma into all three channels; the picture stays 24-bit.
void IEConvertToGray(TIEBitmap& bmp);
// Black and white by a threshold on the grey level (30 R + 59 G + 11 B) div
// 100: below it black, else white. A threshold of -1 takes the grey level of
// the picture's mean colour (the channel means, each cut to an integer).
// The picture stays 24-bit.
void IEConvertToBWThreshold(TIEBitmap& bmp, int threshold);
// The mean colour's grey level that threshold -1 takes.
int IEAutoBWThreshold(const TIEBitmap& bmp);
// The mean of each channel over the picture, each cut to an integer.
TRGB IEAverageRGB(const TIEBitmap& bmp);
// Black and white by ordered dithering on the same grey level: white where
// grey x 64 >= (2 M + 1) x 128 with M the 8 x 8 Bayer matrix entry (0..63)
// at (x mod 8, y mod 8), so a flat grey g turns about g / 255 of the pixels white.
void IEConvertToBWOrdered(TIEBitmap& bmp);
// Sepia of depth d: the Rec.601 grey g becomes (g + 2d, g + d, g - d), held
// to 0..255 (red, green, blue).
void IEConvertToSepia(TIEBitmap& bmp, int depth);
// The colour-range cast: every pixel whose red, green and blue each lie
// between those of begin and end (inclusive) takes the cast colour; the
// others and the alpha plane stay. The picture becomes 24-bit.
void IECastColorRange(TIEBitmap& bmp, TRGB begin, TRGB end, TRGB cast);
// The 8 x 8 Bayer matrix (values 0..63) of the ordered ditherings.
int IEBayer8(int x, int y);
// Composes the picture over a solid colour and drops the alpha plane.
void IERemoveAlpha(TIEBitmap& bmp, TRGB background);

// Each channel moved away from (amount > 0) or toward (amount < 0) the
// pixel's integer mean m = (r + g + b) div 3: c + amount * (c - m) / 255, the
// division cut toward zero, clamped; -255 gives grey m.
void IESaturatePixel(int r, int g, int b, int& ro, int& go, int& bo, int amount);
// IESaturatePixel over every pixel of source, written to target (may be the
// same bitmap). False, and target untouched, when source is not 24-bit.
bool IESaturateBitmap(TIEBitmap& target, const TIEBitmap& source, int amount);
// Vibrance, strength -100..100: HSV saturation s (0..1) becomes s^(1/k),
// k = 1 + strength/100 (strength > 0) or 1 + strength/175; hue and value are
// kept exactly, grey stays grey. 24-bit only.
void IEApplySaturationCurve(TIEBitmap& picture, int strength);

// One table per channel: every value c of that channel becomes table[c].
struct TIEChannelTables {
  std::array<uint8_t, 256> R{}, G{}, B{};
  static TIEChannelTables Identity();
};
// Maps every pixel of a 24-bit picture through the tables (other formats are
// converted to 24-bit first). Row bands on threads; where the processor has
// byte permutes (AVX-512 VBMI) 64 bytes are looked up at a time, with the
// same bytes as the plain lookup.
void IEApplyChannelTables(TIEBitmap& bmp, const TIEChannelTables& t);

// Red eyes: a pixel whose red clearly dominates, R > 1.5 × (G + B) / 2 and
// R > 60, takes red := (G + B) / 2. 24-bit only (TImageEnProc::RemoveRedEyes
// limits it to the selection, blending a soft edge).
void IERemoveRedEyes(TIEBitmap& bmp);

// ---- colour temperature ----
// The CIE 1931 2-degree standard observer, 380..780 nm in 10 nm steps.
struct TIEObserverRow {
  int nm;
  double x, y, z;
};
const std::array<TIEObserverRow, 41>& IECIE1931Observer();
struct TIEXYZ {
  double X = 0, Y = 0, Z = 0;
};
// The colour of a black body at kelvin K (Planck's law summed over the
// observer's rows); only its direction matters, the scale is arbitrary.
TIEXYZ IEBlackBodyXYZ(double kelvin);
// XYZ (D65 white) to linear sRGB, not clamped: the standard matrix.
void IEXYZToLinearSRGB(const TIEXYZ& c, double& r, double& g, double& b);
// sRGB transfer curve, 0..1 both ways.
double IESRGBToLinear(double v);
double IELinearToSRGB(double v);

// Bounds of the colour-temperature adjustment.
inline constexpr int kIEMinKelvin = 1000, kIEMaxKelvin = 10000, kIENeutralKelvin = 5500;
// The tables of IEAdjustTemperature: per channel a gain in linear light,
// gain = white(T) / white(5500 K), scaled so that green keeps gain 1, where
// white(T) is the linear sRGB colour of a black body at T. Values are decoded
// from sRGB, multiplied, clamped to 0..1 and encoded again, rounded to the
// nearest level. Lower temperatures are warmer; 5500 K gives the identity
// exactly (the colour-temperature dialog's neutral point); a gain that falls
// below 0 (blue under about 1900 K, outside what sRGB can show) counts as 0.
// kelvin is held to 1000..10000.
TIEChannelTables IETemperatureTables(int kelvin);
// Turns the picture warmer (kelvin < 5500) or colder (> 5500). 24-bit only.
void IEAdjustTemperature(TIEBitmap& bmp, int kelvin);

// ---- the integer HSV model of the colour dialogs ----
// H 0..359 degrees, S and V 0..99. Channels are first scaled to 0..99
// (rounded, ties to even); S = 0 (greys and near-greys) gives H = 0.
void IERGBToIntHSV(uint8_t r, uint8_t g, uint8_t b, int& h, int& s, int& v);
void IEIntHSVToRGB(int h, int s, int v, uint8_t& r, uint8_t& g, uint8_t& b);

// ---- the double HSL model ----
// Hue, saturation and lightness in 0..1 (hue 1 = 360 degrees), the standard
// model on R, G, B / 255; the way back rounds each channel once.
void IERGBToHSL(uint8_t r, uint8_t g, uint8_t b, double& h, double& s, double& l);
void IEHSLToRGB(double h, double s, double l, uint8_t& r, uint8_t& g, uint8_t& b);
// One colour varied in HSL: hue turned by hue degrees; saturation and
// lightness (-100..100) scaled toward 0 below 0 (x * (1 + v / 100), -100
// reaches 0) and toward 1 above (x + (1 - x) * v / 100, 100 reaches 1).
void IEHSLvarPixel(uint8_t& r, uint8_t& g, uint8_t& b, double hue, int saturation, int lightness);
// The same on every pixel of a 24-bit bitmap (row bands on threads); alpha stays.
void IEHSLvar(TIEBitmap& bmp, double hue, int saturation, int lightness);

struct TIEHistogram {
  std::array<uint32_t, 256> R{}, G{}, B{}, Gray{};  // Gray: Rec.601 luma (IELuma601)
  std::array<uint32_t, 360> Hue{};  // integer HSV hue of the pixels with S > 0 (only when asked for)
  uint64_t Count = 0;  // pixels counted
};
// Counts every pixel, or only those with a non-zero selection value; the hue
// counts only with withHue.
TIEHistogram IEGetHistogram(const TIEBitmap& bmp, const TIEMask* selection = nullptr, bool withHue = false);

// ---- false colours ----
// The five built-in maps (IEGrayColorMaps.cpp says how each was made):
// [map][plane red, green, blue][grey value], maps stored in the order
// Rainbow, HotIron, PET, HotMetalBlue, PET20Step.
extern const uint8_t GrayColorMapTables[5][3][256];
// A map for MapGrayToColor: entry i is the colour given to the grey value i.
using TIEColorMap = std::vector<TRGB>;
// Sets map to 256 black entries and fills it: index 0 Rainbow, 1 HotIron and
// 2 PET from the first three stored maps, 3 PET20Step from the fifth, 4
// HotMetalBlue from the fourth, 5 inverted grey (255 - i); any other index
// leaves it black.
void BuildGrayColorMap(uint8_t index, TIEColorMap& map);
// Every pixel takes the map's colour of its grey value (IELuma601); the
// picture becomes 24-bit. A map without exactly 256 entries changes nothing.
void MapGrayToColor(TIEBitmap& bmp, const TIEColorMap& map);
