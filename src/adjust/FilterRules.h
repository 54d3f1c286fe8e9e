#pragma once
// The arithmetic of the filter dialog "FilterDialog", apart from its window:
// the gamma scale and table, the brightness/contrast/gamma chain, the grey
// mixes, the noise and the per-channel intensity. Each routine reads a
// 24-bit source and writes a target of the same size (it may be the same
// picture); the alpha plane is not touched; false when source is not 24-bit.
#include <array>
#include <cstdint>
#include <random>

#include "imagepack/TIEBitmap.h"

namespace filterform {

using TTable = std::array<uint8_t, 256>;

// The gamma of a slider position 1..100: 50 gives 1.0, above it (p - 50) / 10
// + 1 (100 gives 6.0), below it 1 - (50 - p) / 60 (1 gives 0.18...).
double GammaOf(int position);
// The label of a gamma: rounded to one significant digit, two decimals ("2.00").
QString GammaText(double gamma);
// Entry 0 is 0; entry i = Round(i^(1/gamma) x 255 / 255^(1/gamma)), clamped.
TTable GammaTable(double gamma);
// Entry i = i + brightness, clamped.
TTable BrightnessTable(int brightness);

// Per pixel: each channel through its brightness table, then the contrast
// (each channel pushed away from 127 by |127 - x| x contrast / 255), then
// through the gamma table.
bool BrightnessContrastGamma(const TIEBitmap& source, TIEBitmap& target, int brightness, int contrast,
                             const TTable& gamma);

// Each channel plus its offset (-255..255), clamped.
bool IntensityRGB(const TIEBitmap& source, TIEBitmap& target, int red, int green, int blue);

// The grey of the chosen channels into all three: none chosen copies the
// pixel; all three with optimise give Round(0.33 R + 0.56 G + 0.11 B); any
// other choice the sum of the chosen channels div their number.
bool GreyOfChannels(const TIEBitmap& source, TIEBitmap& target, bool red, bool green, bool blue, bool optimise);

// Noise of amplitude a = position x 10 (0..100): each channel, or with
// coloured false all three by one offset, gets Random(a) - a div 2, clamped.
bool AddNoise(const TIEBitmap& source, TIEBitmap& target, int position, bool coloured, std::mt19937& random);

}  // namespace filterform
