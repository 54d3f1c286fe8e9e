#pragma once
// The glow and shadow text: one line of text, straight (optionally turned
// and framed) or set along an ellipse, a cosine wave, a vertical or a
// horizontal line or an arc, drawn straight into a transparent layer and
// decorated with an edge glow, two directional inner glows (optionally once
// more from the opposite side), an outer soft shadow, feathered edges and an
// optional background box. A routine on values: no window; the dialog
// (GlowText_Unit) places the result.
//
// Drawn on a clear sheet, not keyed out of white: no light seam at the
// letters on dark pictures, and white text stays white.
#include <QPoint>
#include <QSize>
#include <QString>

#include "imagepack/TIEBitmap.h"
#include "vcl/Graphics.h"

namespace glowtext {

// The text kinds in menu order (the settings keep the number as "Curve").
enum TGlowKind { gkStandard = 0, gkEllipse, gkCosinus, gkVertical, gkHorizontal, gkArc, gkCount };

// Frame line styles in the selector's order.
enum TFrameStyle { fsSolid = 0, fsDash, fsDot, fsDashDot, fsDashDotDot, fsClear, fsInsideFrame, fsCount };

struct TInnerGlow {
  int Radius = 3;
  int Angle = 45;
  int Width = 2;
  vcl::TColor Color = 65535;
};

struct TGlowParams {
  QString Text = QStringLiteral("Hello World !");
  QString FontName = QStringLiteral("Arial Black");
  int FontSize = 60;  // points; below 1 means 24
  bool Bold = false, Italic = false, Underline = false;
  vcl::TColor TextColor = 255, BackColor = 128;
  bool Transparent = true;  // no background box
  int Kind = gkStandard;
  bool Forward = true;
  int SinCosAngle = 0;  // phase of ellipse, cosine and arc
  int CharAngle = 0;    // 0..360; each letter is turned by its negation
  int CharWidth = 0;    // -100..100; twice of it widens the text box
  int TextAngle = 0;    // 0..180, Standard only
  double Ratio = 1;     // height = width / ratio for the curved kinds
  bool Frame = false;   // Standard only
  int FrameStyle = fsSolid;
  int FrameWidth = 1;
  bool Antialias = true;  // feathered outer edge
  bool OutShadow = false;
  int ShadowDistance = 5, ShadowAngle = 45, OutRadius = 3;
  vcl::TColor OutShadowColor = 0;
  bool InnerGlow = true, AddInnerGlow = false;
  TInnerGlow Left{3, 45, 2, 65535}, Right{3, 225, 2, 65535};
};

// What the size formulas give, from the text's measures: the text object's
// box inside the layer and the layer's size.
struct TGlowSizes {
  int ObjectWidth = 0, ObjectHeight = 0;
  int ObjectLeft = 0, ObjectTop = 0;
  int LayerWidth = 0, LayerHeight = 0;
};
// textWidth/textHeight: the text's extent in the font; hW: the height of "W".
TGlowSizes ComputeSizes(const TGlowParams& p, int textWidth, int textHeight, int hW);

// The other side of a glow angle: a + 180 past 360 gives a - 180.
int OppositeAngle(int angle);

// The parameters as the dialog's spins hold them: kind, font size, ratio,
// character angle and width within their ranges.
TGlowParams Clamped(TGlowParams p);

struct TGlowResult {
  TIEBitmap Layer;      // 24-bit with alpha, transparent border cropped; empty when too large
  QPoint Offset;        // where the cropped layer lies in the uncropped one
  QSize Uncropped;      // the layer size of the formulas
  QString Error;        // why nothing was drawn
};
// Draws the glow text. A layer beyond the drawing limits draws nothing and
// says so in Error.
TGlowResult RenderGlowText(const TGlowParams& p);

}  // namespace glowtext
