/*
 * Computes and paints the aids for placing layers: snapping, help lines, grid marks, the zoom
 * scale, arrow-key moves and grouped numbers. Two routines write help lines and grid marks
 * straight into a 24-bit picture, while the guide painter draws them over a view through a mapping
 * function and leaves the picture alone. Both help-line painters take their columns and their dash
 * pattern from the same two helpers, so the lines agree in layout. Nothing is kept between calls.
 */
#include "layers/LayoutAids.h"

#include <QPainter>
#include <cmath>

#include "imagepack/TIELayer.h"

namespace layoutaids {

// On a grid of 12, 17 leaves r = 5 and gives 12, while 18 leaves r = 6, no longer below the half
// step, and gives 24.
int SnapToGrid(int pos, int grid) {
  if (grid <= 1) return pos;
  // Integer division truncates toward zero: -7 on a grid of 12 gives q = 0, r = -7, hence 0.
  const int q = pos / grid, r = pos - q * grid;
  return r < grid / 2 ? q * grid : (q + 1) * grid;
}

// The second third is twice the rounded first one, so 100 pixels give 33 and 66.
std::vector<int> HelpLineColumns(int width, THelpLines lines) {
  switch (lines) {
    case hlCentre: return {width / 2};
    case hlThirds: return {width / 3, 2 * (width / 3)};
    default: return {};
  }
}

// Expects y >= 0: a negative y leaves a negative remainder, which would always count as dash. Rows
// 0 to 11 and 16 to 19 of each 24 are drawn.
bool HelpLineRowDrawn(int y) {
  // Dash-dot in steps of the pen width: dash 6, gap 2, dot 2, gap 2 (in pixels of a 2-pixel pen).
  const int phase = y % 24;
  return phase < 12 || (phase >= 16 && phase < 20);
}

void DrawHelpLines(TIEBitmap& picture, THelpLines lines) {
  const std::vector<int> columns = HelpLineColumns(picture.Width(), lines);
  // The pixels are reached below through a 24-bit row pointer, so any other format has to be
  // turned away here.
  if (columns.empty() || picture.IsEmpty() || picture.PixelFormat() != ie24RGB) return;
  for (int x0 : columns)
    for (int y = 0; y < picture.Height(); ++y) {
      if (!HelpLineRowDrawn(y)) continue;
      TRGB* row = picture.PPixels_ie24RGB(0, y);
      for (int x = x0; x < x0 + 2 && x < picture.Width(); ++x) {
        TRGB& p = row[x];
        // Inverting keeps the line visible on light and dark areas alike.
        p = TRGB{uint8_t(255 - p.b), uint8_t(255 - p.g), uint8_t(255 - p.r)};
      }
    }
}

void DrawGridMarks(TIEBitmap& picture, int grid, TRGB colour) {
  if (grid <= 0 || picture.IsEmpty() || picture.PixelFormat() != ie24RGB) return;
  const int w = picture.Width(), h = picture.Height();
  auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) picture.SetPixel(x, y, colour);
  };
  // When the size is a multiple of the grid, the last point lies just outside: width 100 and grid
  // 20 give x = 100, which set() drops.
  for (int i = 1; i <= w / grid; ++i)
    for (int j = 1; j <= h / grid; ++j) {
      set(i * grid, j * grid);
      set(i * grid, j * grid + 1);
      set(i * grid + 1, j * grid);
    }
}

void PaintGuides(QPainter& p, QSize picture, const TGuides& guides,
                 const std::function<QPointF(QPointF)>& toScreen, const QRect& clip) {
  if (picture.isEmpty()) return;
  const QRectF onScreen(toScreen(QPointF(0, 0)), toScreen(QPointF(picture.width(), picture.height())));
  // Everything below loops only over this visible part, so the cost of the help lines follows the
  // view and not the zoomed picture.
  const QRect area = onScreen.toAlignedRect().intersected(clip);
  if (area.isEmpty()) return;
  p.save();
  p.setClipRect(area);
  p.setPen(Qt::NoPen);
  // Help lines: every drawn row of the pattern inverts what the view shows.
  std::vector<int> columns;
  if (guides.centre) columns = HelpLineColumns(picture.width(), hlCentre);
  if (guides.thirds)
    for (int x : HelpLineColumns(picture.width(), hlThirds)) columns.push_back(x);
  if (!columns.empty()) {
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    // The pattern is counted from the picture's top on screen, not from the clip's, so the dashes
    // move with the picture when it scrolls.
    const int top = int(std::floor(onScreen.top()));
    for (int x0 : columns) {
      const int sx = int(std::floor(toScreen(QPointF(x0, 0)).x()));
      if (sx + 2 <= area.left() || sx > area.right()) continue;
      for (int y = std::max(area.top(), top); y <= area.bottom(); ++y) {
        // Runs of drawn rows in one rectangle each.
        if (!HelpLineRowDrawn(y - top)) continue;
        int end = y;
        while (end + 1 <= area.bottom() && HelpLineRowDrawn(end + 1 - top)) ++end;
        p.fillRect(QRect(sx, y, 2, end - y + 1), Qt::white);
        y = end;
      }
    }
    // The inverting mode ignores the brush colour, so it must end before the grey dots are filled.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  // The grid: only the points whose dot falls inside the painted area.
  const int g = guides.grid;
  if (g > 0) {
    const auto column = [&](int i) { return int(std::floor(toScreen(QPointF(i * g, 0)).x())); };
    const auto row = [&](int j) { return int(std::floor(toScreen(QPointF(0, j * g)).y())); };
    const QColor grey(0x80, 0x80, 0x80);
    for (int i = 1; i <= picture.width() / g; ++i) {
      const int sx = column(i);
      if (sx + 2 <= area.left() || sx > area.right()) continue;
      for (int j = 1; j <= picture.height() / g; ++j) {
        const int sy = row(j);
        if (sy + 2 <= area.top() || sy > area.bottom()) continue;
        p.fillRect(QRect(sx, sy, 2, 2), grey);
      }
    }
  }
  p.restore();
}

// The scale is finer below 100 percent: -99 gives 1, 0 gives 100, 1 gives 109 and 100 gives 1000.
int ZoomOfSlider(int p) { return p < 1 ? p + 100 : p * 9 + 100; }

QString ZoomHint(int p) {
  QString hint = QStringLiteral("Zoom = ") + QString::number(ZoomOfSlider(p)) + QLatin1Char('%');
  if (p != 0) hint += QStringLiteral(", re MB = 100%");
  return hint;
}

// The modifiers add up: Shift+Right moves by 1 + 10 = 11 pixels, and Ctrl+Right moves by 1 and
// widens by 10. Other keys return false before the layer is touched.
bool NudgeLayer(TIELayer& layer, int key, Qt::KeyboardModifiers modifiers) {
  int dx = 0, dy = 0;
  switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
  }
  layer.PosX += dx;
  layer.PosY += dy;
  if (modifiers & Qt::ShiftModifier) {
    layer.PosX += 10 * dx;
    layer.PosY += 10 * dy;
  }
  if (modifiers & Qt::ControlModifier) {
    // Shrinking stops at one pixel, so the size never reaches zero or below.
    layer.Width = std::max(1, layer.Width + 10 * dx);
    layer.Height = std::max(1, layer.Height + 10 * dy);
  }
  return true;
}

QString Grouped(qint64 value, const QLocale& locale) {
  QLocale l(locale);
  // Works on a copy, so the caller's locale keeps its own number options.
  l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
  return l.toString(value);
}

}  // namespace layoutaids
