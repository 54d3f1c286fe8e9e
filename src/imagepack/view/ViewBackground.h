#pragma once
// The canvas background: the area around the picture and what shows through
// its transparent pixels, in the styles of the new-picture dialog.
#include "imagepack/view/ViewTypes.h"

#include <QPainter>
#include <QRect>

namespace view {

struct BackgroundParams {
  TIEBackgroundStyle Style = iebsSolid;
  uint32_t Background = 0x808080;         // 0x00BBGGRR
  uint32_t Background2 = 0xFFFFFF;        // hatch/chessboard colour and gradient end
  int ChessboardSize = 6;
  uint32_t ChessColor1 = 0xFFFFFF, ChessColor2 = 0xCCCCCC;
};

// Paints the whole client; `picture` is the screen rectangle of the whole
// picture (may reach outside the client) so that frames and shadows sit on
// its border and the chessboard scrolls with it.
void PaintBackground(QPainter& p, const QRect& client, const QRect& picture, const BackgroundParams& b);

// Chessboard brush with cells of `cell` pixels, anchored at `origin`.
void FillChessboard(QPainter& p, const QRect& r, QPoint origin, int cell, uint32_t c1, uint32_t c2);

}  // namespace view
