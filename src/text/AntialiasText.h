#pragma once
// The anti-aliased text: one line drawn at twice the wanted size (straight
// or turned by -90..90 degrees) into a transparent layer, with an optional
// background box, a solid frame, inner shadows, an inner glow and an outer
// soft shadow, then halved with Lanczos3, which smooths the edges. A routine
// on values: no window; the dialog (AntialiasTxt_Unit) places the result.
//
// Drawn on a clear sheet instead of white keyed out afterwards: no light
// seam at the letters on dark pictures, and white text needs no nudge.
#include <QSize>
#include <QString>

#include "imagepack/TIEBitmap.h"
#include "vcl/Graphics.h"

namespace aatext {

struct TAntialiasParams {
  QString Text = QStringLiteral("(c)opyright Text");
  QString FontName = QStringLiteral("Arial");
  int Size = 150;  // points, before halving
  bool Bold = false, Italic = false, Underline = false;
  vcl::TColor TextColor = 65280;  // also the frame
  bool Background = false;
  vcl::TColor BackgroundColor = 8421504;
  int Angle = 0;  // -90..90, counter-clockwise
  int Frame = 0;  // 0..100
  int ShadowRadiusIn = 0, ShadowAngleIn = 45, ShadowWidthIn = 0;
  vcl::TColor ShadowColorIn = 0;
  bool Strong = false;  // one more, tighter inner shadow
  double GlowRadius = 0;
  vcl::TColor GlowColor = 65535;
  int ShadowRadiusOut = 0, ShadowAngleOut = 45, ShadowWidthOut = 0;
  vcl::TColor ShadowColorOut = 0;
  // Radii, distances, glow and frame are multiplied by this: the full-size
  // redraw of a picture worked on at half size doubles them with the font.
  int EffectScale = 1;
};

// The text layer's size before the frame, from the text's width W (with one
// trailing blank) and height H (of "HgÄW") at the angle: W + |r| - |p| wide
// and |s| + H high, at least 1 × 1.
QSize TurnedSize(int W, int H, int angle);

// The layer opacity of a percentage, in whole numbers: 5 gives 12, 100 gives 255.
constexpr int OpacityOf(int percent) { return percent * 255 / 100; }

struct TAntialiasResult {
  TIEBitmap Layer;   // 24-bit with alpha, halved; empty when too large
  QSize Drawn;       // the size before halving
  QString Error;
};
TAntialiasResult RenderAntialiasText(const TAntialiasParams& p);

}  // namespace aatext
