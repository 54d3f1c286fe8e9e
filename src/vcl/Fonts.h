#pragma once
// A font in the manner of the component library: name, Size in points or
// Height in pixels (negative: the character height, positive: the cell
// height), pitch, the screen's pixels per inch and the style bits. Turned
// into a Qt font at a pixel size, with hinting off, so that its metrics are
// the same on every screen.
#include <QFont>
#include <QString>

#include "vcl/Graphics.h"

namespace vcl {

enum class TFontPitch { fpDefault, fpVariable, fpFixed };

struct TFont {
  QString Name = QStringLiteral("Arial");
  int Height = 0;  // used when Size is not above 0
  int Size = 10;   // points
  TFontPitch Pitch = TFontPitch::fpDefault;
  int PixelsPerInch = 96;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  TColor Color = clBlack;

  // Bold 1, italic 2, underline 4, strike-out 8.
  int StyleBits() const { return (Bold ? 1 : 0) | (Italic ? 2 : 0) | (Underline ? 4 : 0) | (StrikeOut ? 8 : 0); }
  // The character height in pixels, with Size (or Height) multiplied by scale first.
  int PixelSize(int scale = 1) const;
  QFont ToQFont(int scale = 1) const;
  bool operator==(const TFont&) const = default;
};

}  // namespace vcl
