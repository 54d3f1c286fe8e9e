// The 3D text dialog's rules: the edge height from the font, the character
// margin, the shadow and the clamps of its bars.
#include <gtest/gtest.h>

#include "text/Text3DSettings.h"

using namespace font3d;

// Fills plain dialog settings, passes them through ApplyText3DSettings into a TFont3D and reads
// the result back from that look; the clamp and the shadow strength are also checked on their own.
// The automatic edge is the character height over 30, cut to a whole number, and the sign of the
// height drops out. So -119 gives 3, -120 gives 4, and -12 would give 0 but is raised to 1.
TEST(Text3DSettings, TheAutomaticEdgeIsAThirtiethOfTheCharacterHeightAtLeastOne) {
  const std::pair<int, long double> cases[] = {{-48, 1.0L}, {-90, 3.0L}, {-12, 1.0L}, {-119, 3.0L}, {-120, 4.0L}};
  for (const auto& [height, edge] : cases) {
    TText3DSettings s;
    s.FontHeight = height;
    TFont3D look;
    ApplyText3DSettings(s, look);
    EXPECT_EQ(look.Border.Height(), edge) << height;
  }
  // Not automatic: the effect's colour, style and height.
  TText3DSettings s;
  s.AutoEdge = false;
  s.EffectStyle = 3;
  // Past the upper limit: 700 must arrive as 500.
  s.EffectHeight = 700;
  s.EffectColor = 0x00FF00;
  TFont3D look;
  ApplyText3DSettings(s, look);
  EXPECT_EQ(look.Border.Height(), 500.0L);
  EXPECT_EQ(look.Border.EffectColor(), 3.0L);
  EXPECT_EQ(look.Border.Color(), vcl::TColor(0x00FF00));
}

TEST(Text3DSettings, MarginShadowAndTheBarsClamps) {
  struct Case {
    int direction, strength, direction2, strength2;
  };
  // Directions stay within 51 to 311, strengths within 6 to 249; values inside pass unchanged.
  const Case cases[] = {{50, 5, 51, 6}, {312, 250, 311, 249}, {128, 125, 128, 125}, {311, 6, 311, 6}, {10, 0, 51, 6}};
  for (const Case& c : cases) {
    TText3DSettings s;
    s.Direction = c.direction;
    s.Strength = c.strength;
    ClampText3DSettings(s);
    EXPECT_EQ(s.Direction, c.direction2) << c.direction;
    EXPECT_EQ(s.Strength, c.strength2) << c.strength;
  }
  TText3DSettings s;
  s.Margin = 0;
  s.Shadow = true;
  s.Diffuse = true;
  s.Flying = false;
  s.Altitude = 7;
  // ClampText3DSettings is not called here, yet 400 must arrive as 311.
  s.Direction = 400;
  TFont3D look;
  ApplyText3DSettings(s, look);
  EXPECT_EQ(look.CharacterMargin(), -2);
  EXPECT_EQ(look.Shadow.Style(), sfssDiffuse);
  EXPECT_EQ(look.Shadow.Site(), sfpRaised);
  EXPECT_EQ(look.Shadow.ViewDirection(), 311);
  EXPECT_EQ(look.Shadow.Altitude(), 7.0L);
  s.Shadow = false;
  ApplyText3DSettings(s, look);
  EXPECT_EQ(look.Shadow.Style(), sfssNone);
  // The strength a chosen shadow colour gives.
  EXPECT_EQ(ShadowStrengthOf(0x0000FF), 0);
  EXPECT_EQ(ShadowStrengthOf(0x000000), 255);
  // The result is 255 less the colour's low byte: 0x80 is 128, which leaves 127.
  EXPECT_EQ(ShadowStrengthOf(0xFFFF80), 127);
}
