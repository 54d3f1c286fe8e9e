#pragma once
// Captions written onto a copy of a picture. The standard caption grows the
// picture by a margin and a frame and writes the text at its top or bottom,
// with an optional glow along the picture's edge; the extended caption
// writes an outlined text with a two-colour gradient fill (two opacities)
// over an optional background shape (the shape table of IEShapes.h with its
// border and gradient), placed by position codes. Routines on values: the
// dialog (DrawText_Unit) shows the result.
#include <QString>

#include "imagepack/TIEBitmap.h"
#include "vcl/Graphics.h"

namespace caption {

// The position codes of the lists: 0 (at the edge), -901 near left/top,
// -902 centre, -903 near right/bottom, -904 right/bottom.
int PositionCode(int index);
// Where a text of that extent starts for a code in a picture side of that length.
int Place(int code, int side, int extent);

struct TCaptionFont {
  QString Text = QStringLiteral("Copyright by Mervalo");
  QString FontName = QStringLiteral("Arial Black");
  int Size = 30;
  bool Bold = false, Italic = false, Underline = false;
  vcl::TColor Color = 0;
  bool AntiAlias = true;
};

struct TStandardCaption {
  bool AddFrame = true;
  int FrameWidth = 8;  // f: also the text's offset without a frame
  vcl::TColor FrameColor = 255;
  int MarginWidth = 72;
  vcl::TColor MarginColor = 0xFFFFFF;
  bool TextAtBottom = true;  // "Text oben/unten"
  int HorizPos = 2;          // list index
  bool Glow = false;
  int GlowWidth = 10;
  vcl::TColor GlowColor = 8421504;
};
// The picture grown by m + f on every side (when framed) and captioned;
// *textY gets where the text's top lies.
TIEBitmap StandardCaption(const TIEBitmap& picture, const TCaptionFont& font, const TStandardCaption& c,
                          int* textY = nullptr);

struct TExtendedCaption {
  int HorizPos = 2, VertPos = 1;  // list indexes
  int OutlineWidth = 0;
  vcl::TColor OutlineColor = 255;
  int FillAlpha = 255, FillAlpha2 = 255;
  vcl::TColor FillColor2 = 255;
  int Gradient = 0;  // TIEGradientDir
  bool Shape = false;
  int ShapeKind = 4;  // TIEShape
  int ShapeBorderWidth = 1;
  vcl::TColor ShapeBorderColor = 0, ShapeColor = 65535, ShapeFillColor2 = 255;
  int ShapeGradient = 0;
};
// The shape's box reaches 0.8 of the text height beyond the text on every side.
constexpr double kShapeMargin = 0.8;
TIEBitmap ExtendedCaption(const TIEBitmap& picture, const TCaptionFont& font, const TExtendedCaption& c);

}  // namespace caption
