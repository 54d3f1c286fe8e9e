#pragma once
// Colour reduction by median cut: the picture's colours are counted on a
// 5-bit-per-channel histogram (32768 cells); the box of occupied cells is
// cut, always the box with the most pixels that can still be cut, across
// its longest side at the median pixel, until there are as many boxes as
// colours asked for (or no box can be cut). Each box's colour is the mean
// of its pixels, rounded. Every pixel then takes the palette colour nearest
// to its cell's mean (squared RGB distance; ties to the lower index).
// With ordered dithering each channel is first moved by the 8 x 8 Bayer
// matrix, (M + 0.5) / 64 - 0.5 of the palette's spacing 255 / cbrt(colours),
// before it is looked up. 24-bit pictures stay 24-bit (at most `colours`
// colours); others are converted first. Rows run in parallel, same bytes on
// one thread.
#include <array>
#include <cstdint>
#include <vector>

#include "imagepack/TIEBitmap.h"

enum class TIEDither { None, Ordered };

// The palette median cut finds for a picture (2..256 colours).
std::vector<TRGB> IEMedianCutPalette(const TIEBitmap& bmp, int colours);
// The picture reduced to that palette.
void IEConvertToColors(TIEBitmap& bmp, int colours, TIEDither dither = TIEDither::None);

// ---- fixed palettes, ordered, spiral and error-diffusion dithering ----
// The three output formats, twelve palette types and nine dither types of
// the dithering dialog, in the order of its lists.
enum class TIEDitherFormat { BlackWhite, Gray, Palette };  // 1-bit, 8-bit grey, palette colour
enum class TIEPaletteType {
  MedianCut, FixedBW, Halftone8, Halftone27, Halftone64, Halftone125, Web, Halftone252, Halftone256,
  Gray4, Gray16, Gray256
};
enum class TIEDitherType {
  Solid, Ordered4, Ordered8, Ordered16, Spiral4, Spiral8, DualSpiral4, DualSpiral8, ErrorDiffusion
};
constexpr int kIEPaletteTypes = 12, kIEDitherTypes = 9;

// A fixed palette: the levels per channel of a regular grid (halftone n =
// k x k x k, web 6 x 6 x 6, halftone 252 = 6 x 7 x 6, halftone 256 = 8 x 8
// x 4), level i of L being round(i * 255 / (L - 1)). The grey palettes (BW
// = 2 levels, Gray 4/16/256) have one level set that applies to the
// luminance (0.299 R + 0.587 G + 0.114 B). Median cut has none ({0, 0, 0}).
struct TIEPaletteLevels {
  int r = 0, g = 0, b = 0;
  bool grey = false;
};
TIEPaletteLevels IEPaletteLevels(TIEPaletteType type);
// The colours of a fixed palette, red slowest; empty for median cut.
std::vector<TRGB> IEFixedPalette(TIEPaletteType type);

// The one table of accepted combinations:
// - 1-bit: only Fixed BW, with every dither type;
// - 8-bit grey: the grey palettes (Fixed BW, Gray 4/16/256), every dither type;
// - palette colour: every palette; median cut (no regular grid) only with
//   Solid and Error Diffusion, the fixed palettes with every dither type.
bool IEDitherAccepted(TIEDitherFormat format, TIEPaletteType palette, TIEDitherType dither);

// The threshold ranks of an ordered dither type (n x n, row by row) and the
// number of distinct ranks: Bayer 4/8/16 (ranks 0..n²-1); spiral n: ranks
// along a square spiral from the cell's centre outwards (clustered dot);
// dual spiral n: the four n/2 quadrants each carry the n/2 spiral, the two
// on one diagonal with even ranks 2k, the other two with odd ranks 2k + 1
// (n²/2 ranks). Solid and error diffusion have none.
struct TIEThresholdMatrix {
  int n = 0, ranks = 0;
  std::vector<int> rank;
};
TIEThresholdMatrix IEThresholdMatrix(TIEDitherType type);

// Converts the picture: 1-bit gives an ie1g picture, 8-bit grey ie8g, palette
// colour a 24-bit picture holding only palette colours (median cut: at most
// 256). Solid: each pixel takes its nearest palette colour; ordered: per
// channel level floor(v (L - 1) / 255 + (rank + 0.5) / ranks), clamped;
// error diffusion: Floyd-Steinberg (7, 3, 5, 1 sixteenths), left to right.
// False (picture unchanged) for a combination that is not accepted. With
// usedColours: the palette entries the result uses (palette colour only, else 0).
bool IEDitherConvert(TIEBitmap& bmp, TIEDitherFormat format, TIEPaletteType palette, TIEDitherType dither,
                     int* usedColours = nullptr);

// The number of distinct colours of a 24-bit picture.
int IECountColours(const TIEBitmap& bmp);

// ---- posterize ----
// The band table of N levels (2..255): s = 255 / N; entry i is
// Trunc((g + 1) s) (at most 255) for the largest g in 1..N with i > g s, and
// 0 where i <= s; computed exactly (a value on a band edge stays in the
// lower band).
std::array<uint8_t, 256> IEPosterizeTable(int levels);

// The colour count with ordered dithering: 2 colours give black and white
// (IEConvertToBWOrdered), 3..256 the median-cut palette with ordered
// dithering (IEConvertToColors).
void IEConvertToOrdered(TIEBitmap& bmp, int colours);
