#pragma once
// The 3D text dialog's settings as values, and the rules that turn them into
// the 3D look (its timer's step): the character margin, the edge height
// from the font in automatic mode, the shadow, and the clamps of the
// direction and strength bars.
#include "text/Font3D.h"

namespace font3d {

struct TText3DSettings {
  int Margin = 0;            // "Zeichenabstand": the character margin is this less 2
  bool AutoEdge = true;      // "3D Effect": the edge height follows the font
  int FontHeight = -27;      // of the dialog's font (negative: character height in pixels)
  int EffectStyle = 0;       // 0..5, the edge's effect colour when not automatic
  int EffectHeight = 0;      // 0..500
  vcl::TColor EffectColor = vcl::clGray;
  bool Shadow = false;       // "mit Schatten"
  bool Diffuse = false;      // "diffuse/scharf": checked is diffuse
  bool Flying = false;       // "abgehoben": checked is flying, else raised
  int Direction = 128;       // 50..312 on the bar
  int Strength = 125;        // 5..250 on the bar
  int Altitude = 2;          // "Schattenabstand", 0..100
};

// The bars' clamps: a direction of at most 50 becomes 51, above 311 becomes
// 311; a strength below 6 becomes 6 and 250 becomes 249; the effect height
// is at most 500.
void ClampText3DSettings(TText3DSettings& s);
// Applies the settings to the look (after clamping a copy).
void ApplyText3DSettings(const TText3DSettings& s, TFont3D& look);
// The shadow strength a chosen colour gives: 255 less its red part.
int ShadowStrengthOf(vcl::TColor colour);

}  // namespace font3d
