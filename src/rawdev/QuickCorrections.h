#pragma once
// The raw developer's quick corrections: ten sliders turned into a sequence
// of tone curves on the tone-curve model, then blur or sharpening,
// saturation and vibrance. Every run starts again from the developed picture
// and from neutral curves, so each slider position acts absolutely.
//
// The curve steps (each applies the curve to the work picture, whose result
// is the source of the next step; points are input -> output on 0..255, a
// reset channel holds 0 -> 0 twice and 255 -> 255 twice):
//   highlights h > 0: e = trunc(0.4 h); 210 -> 210 - e and 60 -> 60
//   fill light f > 0: 192 -> 192 + trunc(0.1 f) and 50 -> 50 + trunc(0.8 f)
//   exposure x: t = trunc(1.5 x); x < 0: 255 -> 255 - |t| and |t| -> 0;
//               x > 0: 255 - t -> 255 and 0 -> t
//   black/white point (white < 250 or black > 0): trunc(0.9 black) -> 0,
//               255 - trunc(0.9 (255 - white)) -> 255
//   brightness b: s = trunc(0.02 b) moves the white end, m = trunc(0.45 b)
//               the midpoint 175 - m -> 175 + m
//   contrast k: c = trunc(0.2 k); 0, 15, 85 + c -> 85 - c, 170 - c -> 170 + c, 240, 255
// Then clarity q (< 0 blur of radius |q| / 10, > 0 unsharp mask of q / 6),
// saturation trunc(2.55 s) and vibrance v.
#include <functional>
#include <vector>

#include <QPoint>

#include "adjust/IntensityCurve.h"
#include "imagepack/TIEBitmap.h"

namespace rawdev {

struct TQuickSliders {
  int exposure = 0;    // -100 .. 100
  int highlights = 0;  // 0 .. 100
  int fillLight = 0;   // 0 .. 100
  int contrast = 0;    // -100 .. 100
  int brightness = 0;  // -100 .. 100
  int black = 0;       // 0 .. 255
  int white = 255;     // 0 .. 255
  int saturation = 0;  // -100 .. 100
  int clarity = 0;     // -15 .. 15
  int vibrance = 0;    // -100 .. 100
  bool operator==(const TQuickSliders&) const = default;
};

// One curve application: the step (3 highlights, 4 fill light, 5 exposure,
// 6 black/white point, 7 brightness, 8 contrast) and the points of the
// curve as input -> output.
using TCurveTrace = std::function<void(int step, const std::vector<QPoint>& points)>;

struct TQuickResult {
  TIEBitmap picture;       // the corrected picture
  bool curveUsed = false;  // a curve or the clarity changed the work picture
};

// Runs the corrections on developed with curve (reset first). progress gets
// 10, 50, 70, 90 and 0.
TQuickResult RunQuickCorrections(const TIEBitmap& developed, const TQuickSliders& s, TIntensityCurveModel& curve,
                                 const TCurveTrace& trace = {}, const std::function<void(int)>& progress = {});

// The curve points of a channel as input -> output.
std::vector<QPoint> CurvePoints(const TIntensityCurveModel& curve, int channel = 0);

}  // namespace rawdev
