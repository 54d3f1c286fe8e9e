// The LED lamp: the colour at its centre for every colour and state.
#include <gtest/gtest.h>

#include "vcl/Led.h"

namespace {

using vcl::TLED, vcl::TLEDEinAusType, vcl::TLEDFarbeType;

QColor Centre(TLEDFarbeType f, TLEDEinAusType e) {
  TLED led;
  led.SetLEDFarbe(f);
  led.SetLEDEinAus(e);
  return led.Render().pixelColor(8, 8);
}

TEST(Led, CentrePixelShowsTheLampColour) {
  EXPECT_EQ(TLED().size(), QSize(17, 17));
  EXPECT_EQ(Centre(TLEDFarbeType::Grau, TLEDEinAusType::Aus), QColor(0, 0, 0));
  EXPECT_EQ(Centre(TLEDFarbeType::Weiss, TLEDEinAusType::Aus), QColor(64, 64, 64));
  EXPECT_EQ(Centre(TLEDFarbeType::Rot, TLEDEinAusType::Ein), QColor(255, 0, 0));
  // Dark lamps keep their hue at about a third of the brightness.
  const QColor darkRed = Centre(TLEDFarbeType::Rot, TLEDEinAusType::Aus);
  EXPECT_NEAR(darkRed.red(), 89, 1);
  EXPECT_EQ(darkRed.green(), 0);
  // Every colour and state differs from every other at the centre.
  QList<QRgb> seen;
  for (int f = 0; f < 8; ++f)
    for (auto e : {TLEDEinAusType::Ein, TLEDEinAusType::Aus}) {
      const QRgb c = Centre(TLEDFarbeType(f), e).rgb();
      EXPECT_FALSE(seen.contains(c)) << f;
      seen << c;
    }
  // The corner stays transparent: the lamp is round.
  TLED led;
  EXPECT_EQ(qAlpha(led.Render().pixel(0, 0)), 0);
}

}  // namespace
