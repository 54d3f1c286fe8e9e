#pragma once
// The area a picture view paints around (and, for transparent pictures,
// behind) the picture: fourteen background styles in two or three colours.
//
// The renderer works on a TIEBitmap of the view's size and knows where the
// picture sits in it, because several styles draw relative to the picture
// (frames and shadows). It paints only the background; the picture is laid
// over it afterwards by the view.
#include <QRect>

#include "imagepack/TIEBitmap.h"
#include "vcl/Graphics.h"

namespace layers {

// The ordinal is the one stored in settings and the index of the style lists.
enum TIEBackgroundStyle : int {
  iebsSolid = 0,          // Background only
  iebsHorizontal,         // horizontal hatch lines in BackgroundColor2
  iebsVertical,           // vertical hatch lines
  iebsDiagonal1,          // "\" hatch lines
  iebsDiagonal2,          // "/" hatch lines
  iebsCross,              // horizontal and vertical
  iebsDiagCross,          // both diagonals
  iebsChessboard,         // cells of Background and BackgroundColor2
  iebsDoubleDiagonal,     // pairs of "/" lines
  iebs3DFrame,            // raised bevel around the picture
  iebsOffsetShadow,       // hard shadow below right of the picture
  iebsGradient,           // top-to-bottom from Background to GradientEndColor
  iebsSoftShadow,         // blurred shadow below right of the picture
  iebsPhotoLike,          // soft shadow, and a grey chessboard only under the picture
};
constexpr int BackgroundStyleCount = 14;

// A stored style number outside the list reads as the chessboard, the default.
TIEBackgroundStyle BackgroundStyleFromInt(int v);

struct TViewBackground {
  vcl::TColor Background = vcl::clWhite;
  vcl::TColor BackgroundColor2 = vcl::clBlack;  // hatch lines, second chessboard colour, shadows
  vcl::TColor GradientEndColor = vcl::clBlue;
  TIEBackgroundStyle Style = iebsChessboard;
  int ChessboardCell = 8;  // cell size in view pixels (chessboard styles)
  bool operator==(const TViewBackground&) const = default;
};

// Paints the whole of dst (made 24-bit when it is not) in the given style;
// picture is the rectangle the picture occupies, in dst's coordinates (it may
// be empty or reach outside dst).
void RenderViewBackground(TIEBitmap& dst, const TViewBackground& bg, const QRect& picture);

}  // namespace layers
