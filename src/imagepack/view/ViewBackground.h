#pragma once
// The area a picture view paints around the picture and behind its
// transparent pixels, in the styles of TIEBackgroundStyle. One renderer for
// every view: the canvas paints it around the picture, the new-picture
// dialog's example view paints it whole.
//
// Several styles draw relative to the picture (frames, shadows, the
// transparency grid), so the renderer knows where the picture sits; it paints
// only the background, the picture is laid over it afterwards.
#include "imagepack/TIEBitmap.h"
#include "imagepack/view/ViewTypes.h"

#include <QPainter>
#include <QRect>
#include <optional>

namespace view {

struct BackgroundParams {
  TIEBackgroundStyle Style = iebsSolid;
  uint32_t Background = 0x808080;   // 0x00BBGGRR
  uint32_t Background2 = 0x000000;  // hatch lines and shadows
  uint32_t GradientEnd = 0xFFFFFF;  // bottom colour of the gradient (top is Background)
  int ChessboardSize = 6;           // cell size in view pixels
  uint32_t ChessColor1 = 0xFFFFFF, ChessColor2 = 0xCCCCCC;
  // Where the chessboard's cells count from; by default the picture's corner,
  // so that the board scrolls with the picture it shows through.
  std::optional<QPoint> ChessOrigin;
  bool operator==(const BackgroundParams&) const = default;
};

// Paints dst (made 24-bit when it is not) with the part of a view `client`
// that starts at `origin`: dst's pixel (0, 0) is the view's point `origin`.
// `picture` is the rectangle the picture occupies in view coordinates (it may
// be empty or reach outside the view). Gradients span the whole client and
// hatch lines are anchored to the view's origin, so a view painted in pieces
// looks the same as one painted whole.
void RenderBackground(TIEBitmap& dst, const BackgroundParams& b, const QRect& picture, const QRect& client, QPoint origin);
// The whole of dst is the view.
void RenderBackground(TIEBitmap& dst, const BackgroundParams& b, const QRect& picture);

// Paints the client through p, only where p's clip lets it through.
void PaintBackground(QPainter& p, const QRect& client, const QRect& picture, const BackgroundParams& b);

}  // namespace view
