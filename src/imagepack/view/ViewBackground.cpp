/*
 * Paints the canvas behind a picture in one of several styles: flat, hatched, gradient, chequered,
 * or with a frame or shadow around the picture rectangle. Every style covers the whole client, so
 * PaintBackground has to run before the picture is drawn. Pen, brush and brush origin changes are
 * undone by save and restore.
 */
#include "imagepack/view/ViewBackground.h"

#include "vcl/Graphics.h"

#include <QLinearGradient>
#include <QPixmap>
#include <algorithm>

namespace view {

void FillChessboard(QPainter& p, const QRect& r, QPoint origin, int cell, uint32_t c1, uint32_t c2) {
  // A size of 0 would give a null pixmap with nothing to tile, so the smallest cell is 1.
  cell = std::max(1, cell);
  QPixmap tile(cell * 2, cell * 2);
  tile.fill(vcl::ToQColor(c1));
  {
    // The inner scope ends this painter before the tile goes into the brush.
    QPainter tp(&tile);
    tp.fillRect(cell, 0, cell, cell, vcl::ToQColor(c2));
    tp.fillRect(0, cell, cell, cell, vcl::ToQColor(c2));
  }
  QBrush brush(tile);
  p.save();
  p.setBrushOrigin(origin);
  p.fillRect(r, brush);
  p.restore();
}

void PaintBackground(QPainter& p, const QRect& client, const QRect& pic, const BackgroundParams& b) {
  const QColor c1 = vcl::ToQColor(b.Background), c2 = vcl::ToQColor(b.Background2);
  auto hatch = [&](Qt::BrushStyle s) {
    // A hatch brush leaves the gaps between its lines unpainted, so the first colour goes down
    // before it.
    p.fillRect(client, c1);
    p.fillRect(client, QBrush(c2, s));
  };
  switch (b.Style) {
    case iebsSolid: p.fillRect(client, c1); break;
    case iebsHorizontal: hatch(Qt::HorPattern); break;
    case iebsVertical: hatch(Qt::VerPattern); break;
    case iebsFDiagonal: hatch(Qt::FDiagPattern); break;
    case iebsBDiagonal: hatch(Qt::BDiagPattern); break;
    case iebsCross: hatch(Qt::CrossPattern); break;
    case iebsDiagCross: hatch(Qt::DiagCrossPattern); break;
    case iebsChessboard:
      FillChessboard(p, client, pic.topLeft(), b.ChessboardSize, b.ChessColor1, b.ChessColor2);
      break;
    case iebsDiagonals: {
      // Pairs of diagonal lines two pixels apart, every 12 pixels.
      p.fillRect(client, c1);
      p.save();
      p.setPen(QPen(c2, 1));
      const int span = client.width() + client.height();
      // Lines lean left by the client height on their way down, so starts must run past the right
      // edge to fill the lower right corner. In a 100 by 60 client, k = 156 still ends at x = 96.
      for (int k = -client.height(); k < span; k += 12)
        for (int d : {0, 2}) p.drawLine(client.left() + k + d, client.top(), client.left() + k + d - client.height(), client.bottom());
      p.restore();
      break;
    }
    case iebs3DBorder: {
      p.fillRect(client, c1);
      QRect f = pic.adjusted(-2, -2, 1, 1);
      p.save();
      p.setPen(QPen(c1.lighter(160), 2));
      p.drawLine(f.topLeft(), f.topRight());
      p.drawLine(f.topLeft(), f.bottomLeft());
      p.setPen(QPen(c1.darker(200), 2));
      p.drawLine(f.bottomLeft(), f.bottomRight());
      p.drawLine(f.topRight(), f.bottomRight());
      p.restore();
      break;
    }
    case iebsShadow:
      p.fillRect(client, c1);
      p.fillRect(pic.translated(5, 5), c1.darker(250));
      break;
    case iebsGradient: {
      QLinearGradient gr(client.topLeft(), client.bottomLeft());
      gr.setColorAt(0, c1);
      gr.setColorAt(1, c2);
      p.fillRect(client, gr);
      break;
    }
    case iebsSoftShadow: {
      p.fillRect(client, c1);
      p.save();
      p.setPen(Qt::NoPen);
      // Stacked translucent rectangles give a cheap soft edge.
      for (int i = 8; i >= 1; --i) {
        // All eight layers overlap inside and only one reaches the rim, so darkness falls from
        // about 44 to 7 percent.
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawRoundedRect(QRectF(pic.translated(4, 4)).adjusted(-i, -i, i, i), i, i);
      }
      p.restore();
      break;
    }
    case iebsPhotoLike:
      p.fillRect(client, c1);
      // The anchor is the unclipped corner, so the cells stay fixed to a picture scrolled partly
      // out of the client.
      FillChessboard(p, pic.intersected(client), pic.topLeft(), b.ChessboardSize, b.ChessColor1, b.ChessColor2);
      break;
    default: p.fillRect(client, c1); break;
  }
}

}  // namespace view
