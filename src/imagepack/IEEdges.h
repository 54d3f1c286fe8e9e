#pragma once
// Shen-Castan edge detection (the ISEF detector of Shen and Castan, 1992).
// The grey of the picture is smoothed by the infinite symmetric exponential
// filter (a recursive causal and anti-causal pass along the columns, then
// along the rows, with smoothing factor b: larger b, more smoothing); the sign
// of smoothed - grey is the band-limited Laplacian. Its zero crossings whose
// direction agrees with the smoothed gradient are the candidates; each gets
// the adaptive gradient, |mean of the window where the Laplacian is off -
// mean where it is on| over the smoothed picture in a WindowSize square
// (clipped at the picture's edges); below half a level it is no edge. The
// high threshold is the lowest gradient of the top 1 - Ratio share of all
// pixels; with Hysteresis, chains grow from the candidates at or above it
// through 8-neighbours at or above half of it, otherwise only those at or
// above it count.
// ThinFactor k keeps every k-th point of a chain (1: solid lines; chain ends
// are always kept).
// The result replaces the picture: edge pixels black, all others white, as a
// 24-bit picture; the alpha plane stays. Flat pictures give no edges. Rows and
// column strips run in parallel with the same result as on one thread (the
// chain walk runs on one thread). Returns false for an empty picture or one
// that is not 24-bit.
#include "imagepack/TIEBitmap.h"

struct TIEShenCastanParams {
  double Ratio = 0.99;   // 0..1: share of pixels below the high threshold
  double Smooth = 0.9;   // b, held to 0.01..0.99
  int WindowSize = 7;    // 1..50: side of the adaptive-gradient window
  int ThinFactor = 1;    // 1..: a chain keeps every ThinFactor-th point
  bool Hysteresis = true;
};

bool IEEdgeDetectShenCastan(TIEBitmap& bmp, const TIEShenCastanParams& p = {});
