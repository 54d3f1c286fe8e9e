#pragma once
// Coloured frames around a picture or a rectangle of it: rectangular or
// elliptic, in one of seven styles, from one colour to another. The frame is
// drawn into a picture that starts white and fully transparent; the alpha
// channel says where the frame lies. Canvas conventions: pens are centred on
// the outline, the right and bottom coordinates of a rectangle are
// exclusive, a 1-pixel bevel draws top and left in one colour and bottom and
// right in the other.
#include <QRect>

#include "imagepack/TIEBitmap.h"
#include "vcl/Graphics.h"

namespace borderframe {

// The style check boxes, in the order the first checked one wins.
struct TBorderStyle {
  bool gradient = false;   // "3D soft Übergang": one band from the to- to the from-colour
  bool ridge = false;      // "3D Fläche rundum"
  bool groove = false;     // "3D seitlich Fläche"
  bool sideLight = false;  // "3D Licht seitlich"
  bool flat = false;       // "3D flach transparent" (rectangles)
  bool soft = false;       // "weicher Übergang": soft band (rectangles), and a blur in every style
  bool fit = false;        // "Bild einpassen"
  bool operator==(const TBorderStyle&) const = default;
};

enum TStyleBox { sbGradient, sbRidge, sbGroove, sbSideLight, sbFlat, sbSoft, sbFit };
// What checking box does to the others: side light, groove, ridge and
// gradient band uncheck the other three, soft and flat; flat unchecks every
// other box, "Bild einpassen" included; soft unchecks nothing; "Bild
// einpassen" unchecks flat (and the dialog disables flat meanwhile).
void Check(TBorderStyle& s, TStyleBox box);

struct TBorderParams {
  int width = 20;  // W, pixels
  bool ellipse = false;
  TBorderStyle style;
  vcl::TColor from = vcl::RGBColor(255, 0, 0);  // F: at depth W (and the plain colour)
  vcl::TColor to = vcl::RGBColor(255, 255, 0);  // Z: at the edge
};

// A white, fully transparent 24-bit picture of that size.
TIEBitmap BlankFrame(int width, int height);
// Draws the frame into picture (white, alpha 0, as BlankFrame gives it).
// frame: the rectangle, corners included; empty: the picture's edges.
// bottom: the document's bottom layer for the flat style (read where it
// covers the picture).
void DrawFrame(TIEBitmap& picture, const TBorderParams& p, QRect frame = {}, const TIEBitmap* bottom = nullptr);

// The colour the mask's inside is filled with before it becomes transparent.
constexpr TRGB kMaskFill{252, 253, 254};  // b, g, r: red 254, green 253, blue 252
// The frame alone for saving as a mask: the white area around the
// picture's centre becomes (254, 253, 252) and fully transparent; the rest
// is opaque.
TIEBitmap MaskOf(const TIEBitmap& frame);

// "Bild einpassen": the picture centred on a canvas 2W + 4 larger in each
// direction, the margin opaque in background.
TIEBitmap FitIntoFrame(const TIEBitmap& picture, int width, vcl::TColor background);

}  // namespace borderframe
