#pragma once
// The background settings of the new-picture dialog's example view, and how
// they map onto the picture views' background renderer.
#include <QRect>

#include "imagepack/TIEBitmap.h"
#include "imagepack/view/ViewBackground.h"
#include "vcl/Graphics.h"

namespace layers {

// The ordinal of TIEBackgroundStyle is the one stored in settings and the index of the style lists.
constexpr int BackgroundStyleCount = iebsStyleCount;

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

// The renderer's parameters for these settings: the chessboard style is a
// pattern in the dialog's two colours anchored to the view, the photo style's
// board the usual grey transparency grid under the picture.
view::BackgroundParams ToBackgroundParams(const TViewBackground& bg);

// Paints the whole of dst (made 24-bit when it is not); picture is the
// rectangle the picture occupies, in dst's coordinates.
void RenderViewBackground(TIEBitmap& dst, const TViewBackground& bg, const QRect& picture);

}  // namespace layers
