#pragma once
// Painterly filters: the symmetric-nearest-neighbour mean (flat, brush-like
// patches that keep their edges) and the pencil sketch (hatched tones with
// drawn edges).
//
// Pictures are 24-bit; other formats are converted to 24-bit first. The
// alpha plane is left untouched. Rows are split over threads
// (ie::ParallelRows); one thread and many give the same bytes. Progress, when
// asked for, is reported on the calling thread in percent of the rows done.
#include <climits>
#include <functional>

#include "imagepack/TIEBitmap.h"

// ---- symmetric nearest neighbour ----
// Every pixel becomes the mean of its (2r + 1)^2 neighbourhood in which, for
// each pair of pixels lying symmetrically about it, only the one whose colour
// is closer to the centre counts (positions outside the picture repeat its
// edge). Closeness is a red-mean weighted difference of the centre colour
// (R0, G0, B0) and a candidate (R, G, B), m = (R0 + R) div 2:
//   style 0: ((512 + m) dR^2 shr 8) + 4 dG^2 + ((767 - m) dB^2 shr 8);
//   style 1: ((512 + m) dR shr 8) + 4 dG + ((767 - m) dB shr 8), signed,
//            where shr shifts the 32-bit product as unsigned (a negative
//            product turns large: this style draws outlines along edges).
// The total is read as a signed 32-bit value and compared in single
// precision (ties then go to the second candidate of a pair). Swap takes
// the farther pixel of each pair instead, which smears the edges.
struct TIESNNParams {
  int Radius = 3;  // 0 changes nothing; at most 100
  int Style = 0;   // 0 or 1
  bool Swap = false;
};
void IESymmetricNearestNeighbour(TIEBitmap& bmp, const TIESNNParams& p,
                                 const std::function<void(int percent)>& progress = {});
// The closeness of one candidate to the centre, as the filter compares it.
float IESNNDifference(int style, int r0, int g0, int b0, int r, int g, int b);

// ---- pencil sketch ----
// Our definition, stage by stage (every parameter moves the result one way):
//  1. Tones: the luminance Y = (299 R + 587 G + 114 B) / 1000 is quantised
//     to LevelSteps tones; tone k = 0 (lightest) .. LevelSteps - 1 (darkest)
//     has the darkness a_k = k / (LevelSteps - 1).
//  2. Hatching: each tone has a 128 x 128 texture that repeats over the
//     picture: min(MaxTextures, LineDensity x a_k x 400) strokes of 24 pixels
//     at 45 degrees (the darker half of the tones also at 135 degrees), at
//     places drawn from a fixed sequence, each LineThickness wide; where
//     strokes cross they add up as layers of opacity LineAlpha x (1 +
//     DarkeningFactor x k). AntialiasedLines gives the strokes soft edges
//     one pixel wide; without it a pixel is on a stroke or not.
//  3. Edges: the luminance blurred by a Gaussian of spread EdgeBlurAmount / 2,
//     its gradient magnitude g (Sobel / 8) times EdgeAmount gives the edge
//     darkness e = min(1, EdgeAmount x g / 32).
//  4. Lightness: v = 255 (1 - hatch)(1 - e); out = 255 - (255 - v) x 4 / Lightness
//     (Lightness 4 keeps v; larger is lighter), clamped to 0..255.
//  5. Colour: GrayScale writes out in all channels; otherwise each channel is
//     out / 255 times the pixel's colour lifted half-way to white.
struct TIEPencilSketchParams {
  bool GrayScale = false;
  int LevelSteps = 2;          // 2..256
  int MaxTextures = INT_MAX;   // strokes per tone texture at most
  int EdgeBlurAmount = 4;      // 0..100
  double EdgeAmount = 0.5;     // 0..100
  double LineThickness = 1;    // 0.25..32 pixels
  double DarkeningFactor = 0.1;  // 0..100
  double LineAlpha = 0.1;      // 0..1
  double LineDensity = 0.5;    // 0..100
  double Lightness = 4;        // 0.25..100
  bool AntialiasedLines = false;
};
// Out-of-range values are clamped to the ranges above.
void IEPencilSketch(TIEBitmap& bmp, const TIEPencilSketchParams& p,
                    const std::function<void(int percent)>& progress = {});
