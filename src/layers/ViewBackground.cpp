/*
 * Checks a stored style number, turns the dialog's settings into parameters for the picture views'
 * renderer and paints with them.
 */
#include "layers/ViewBackground.h"

namespace layers {

TIEBackgroundStyle BackgroundStyleFromInt(int v) {
  // With n styles, 0 to n-1 pass, while -1 and n both give iebsChessboard.
  return v >= 0 && v < BackgroundStyleCount ? static_cast<TIEBackgroundStyle>(v) : iebsChessboard;
}

view::BackgroundParams ToBackgroundParams(const TViewBackground& bg) {
  view::BackgroundParams p;
  p.Style = bg.Style;
  p.Background = bg.Background;
  p.Background2 = bg.BackgroundColor2;
  p.GradientEnd = bg.GradientEndColor;
  p.ChessboardSize = bg.ChessboardCell;
  // Here the two dialog colours are the board itself; every other style gets the fixed white and
  // silver.
  if (bg.Style == iebsChessboard) {
    p.ChessColor1 = bg.Background;
    p.ChessColor2 = bg.BackgroundColor2;
    p.ChessOrigin = QPoint(0, 0);
  } else {
    p.ChessColor1 = vcl::clWhite;
    p.ChessColor2 = vcl::clSilver;
  }
  return p;
}

void RenderViewBackground(TIEBitmap& dst, const TViewBackground& bg, const QRect& picture) {
  view::RenderBackground(dst, ToBackgroundParams(bg), picture);
}

}  // namespace layers
