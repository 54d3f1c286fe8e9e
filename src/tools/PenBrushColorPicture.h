#pragma once
// The colour picture of the pen and fill colour picker: a hue ring around a
// shade square, both computed (the window only shows them and turns clicks
// into points). The picture is 147 x 146; half = 73, centre (73, 73).
//
// The ring holds the points whose distance from the centre lies strictly
// between Round(0.7 half) and Round(0.9 half); its hue is 0 straight up and
// grows clockwise. The square spans lo..hi = Round(0.52 half)..Round(1.48
// half) in both directions: its top left corner is the colour itself, the
// top right white and the bottom row black. Round halves to even.
#include <QImage>
#include <QPoint>
#include <cstdint>

namespace tools {

struct TPickerGeometry {
  int half, inner, outer;  // ring: inner < distance < outer
  int lo, hi, n;           // square lo..hi, divisor n
  static TPickerGeometry For(int width, int height);
  bool InRing(QPoint p) const;
  bool InSquare(QPoint p) const;
};

// The hue of a point of the ring, in degrees (0..360).
double PickerHue(const TPickerGeometry& g, QPoint p);
// The colour of a hue (0x00BBGGRR).
uint32_t PickerHueColor(double h);
// The colour of the shade square at p made from colour c (0x00BBGGRR).
uint32_t PickerShade(const TPickerGeometry& g, QPoint p, uint32_t c);

// Draws the ring onto picture (RGB32) and the square from colour c.
void DrawPickerRing(QImage& picture, const TPickerGeometry& g);
void DrawPickerSquare(QImage& picture, const TPickerGeometry& g, uint32_t c);

}  // namespace tools
