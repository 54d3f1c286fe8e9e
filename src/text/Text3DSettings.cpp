/*
 * Clamps a copy of the dialog's values and writes it to the look as margin, edge and shadow, so
 * the caller's own values stay as given.
 */
#include "text/Text3DSettings.h"

#include <algorithm>
#include <cstdlib>

namespace font3d {

void ClampText3DSettings(TText3DSettings& s) {
  if (s.Direction <= 50) s.Direction = 51;
  else if (s.Direction > 311) s.Direction = 311;
  if (s.Strength < 6) s.Strength = 6;
  else if (s.Strength >= 250) s.Strength = 249;
  s.EffectHeight = std::clamp(s.EffectHeight, 0, 500);
}

void ApplyText3DSettings(const TText3DSettings& given, TFont3D& look) {
  TText3DSettings s = given;
  ClampText3DSettings(s);
  // 1.
  look.SetCharacterMargin(s.Margin - 2);
  // 2. Automatic: a thirtieth of the character height (cut toward zero), at least 1.
  if (s.AutoEdge) {
    // A FontHeight of -95 gives 3; -27 gives 0, which is raised to 1. The edge's colours stay as
    // the look last had them.
    look.Border.SetHeight(std::max(1.0L, (long double)std::abs(s.FontHeight / 30)));
  } else {
    look.Border.SetColor(s.EffectColor);
    look.Border.SetEffectColor(s.EffectStyle);
    look.Border.SetHeight(s.EffectHeight);
  }
  // 3.
  if (s.Shadow) {
    look.Shadow.SetViewDirection(s.Direction);
    look.Shadow.SetAltitude(s.Altitude);
    look.Shadow.SetColor(s.Strength);
    look.Shadow.SetSite(s.Flying ? sfpFlying : sfpRaised);
    look.Shadow.SetStyle(s.Diffuse ? sfssDiffuse : sfssSharp);
  } else {
    look.Shadow.SetStyle(sfssNone);
  }
}

// The low byte is the red part: 0x808080 gives 127, black 255. Nothing is clamped here.
int ShadowStrengthOf(vcl::TColor colour) { return 255 - int(uint32_t(colour) & 0xFF); }

}  // namespace font3d
