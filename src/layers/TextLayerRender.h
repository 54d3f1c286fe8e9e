#pragma once
// The effect text of the text layer editor, rendered from its record: the
// line of text drawn at twice its size on a key colour (straight, outlined or
// along a curve), the key made transparent and cropped, a margin for the
// shadows, the frame, the fills, two inner shadows, inner and outer glow,
// the outer shadow, halved with Lanczos3, and the background rectangle.
// A routine on values: no window; the editor places the result.
//
// The working bitmap is held to the drawing limits of the vector renderer:
// a text too large gives an empty result and the reason.
#include <QString>
#include <initializer_list>

#include "imagepack/TIEBitmap.h"
#include "layers/TxtLyrData.h"

namespace textlayer {

using layers::TTxtLyrData;

// The pictures the fills stretch over the text: empty ones draw nothing.
struct TTextFills {
  TIEBitmap TextGradient;
  TIEBitmap BackGradient;
  TIEBitmap Picture;
};

// (x, y) = (Trunc(cos(a) * d), Trunc(d * sin(a))), each cut toward zero.
QPoint PolarToXY(int angle, int distance);

// The first colour, red from 155 down, then green, then blue, that differs
// from every colour given (0x00BBGGRR); white when none does.
TRGB KeyColour(std::initializer_list<uint32_t> avoid);

// The working bitmap's size: twice the canvas width of the text drawn at
// twice the font size; as high for curved texts and for up to 10
// characters, half as high for longer straight texts.
QSize WorkingSize(const TTxtLyrData& d);

struct TTextRenderInfo {
  QSize working;   // the size of step 8
  TRGB key{255, 255, 255};
};

// The text layer's picture (24-bit with alpha). Empty with *error when the
// text is too large to draw.
TIEBitmap RenderTextLayer(const TTxtLyrData& d, const TTextFills& fills, TTextRenderInfo* info = nullptr,
                          QString* error = nullptr);

}  // namespace textlayer
