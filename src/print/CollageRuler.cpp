/*
 * Draws a tick scale beside a picture view and keeps it in step with the view's zoom and position.
 * Nothing is cached: an event filter on the view's viewport turns its paint and resize events into
 * repaints of the ruler, and each repaint asks the view afresh for zoom, picture size and
 * coordinate conversion. The view is held by plain pointer, so it must be alive whenever the ruler
 * paints.
 */
#include "print/CollageRuler.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "imagepack/view/TImageEnView.h"

namespace collage {

TCanvasRuler::TCanvasRuler(TImageEnView* view, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), view_(view), orientation_(orientation) {
  if (orientation_ == Qt::Horizontal) setFixedHeight(kThickness);
  else setFixedWidth(kThickness);
  view_->viewport()->installEventFilter(this);
}

// Tries 1, 2, 5, 10, 20, 50 and so on: at 30 percent a step of 100 covers 30 screen pixels and
// fails, 200 covers 60 and is returned. The 0.01 floor keeps the scale above zero, and the 1000000
// cap ends the loop.
int TCanvasRuler::MajorStep(double zoomPercent) {
  const double scale = std::max(zoomPercent, 0.01) / 100.0;
  for (int decade = 1;; decade *= 10)
    for (int m : {1, 2, 5})
      if (m * decade * scale >= 50.0 || m * decade >= 1000000) return m * decade;
}

bool TCanvasRuler::eventFilter(QObject* watched, QEvent* event) {
  // Only schedules a repaint; the event then goes on to the view as usual.
  if (event->type() == QEvent::Resize || event->type() == QEvent::Paint) update();
  return QWidget::eventFilter(watched, event);
}

void TCanvasRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(192, 192, 192));
  p.setPen(Qt::black);
  const bool across = orientation_ == Qt::Horizontal;
  // Where the view's drawing area starts, seen from the ruler.
  const QPoint origin = view_->viewport()->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
  const int offset = across ? origin.x() : origin.y();
  const int length = across ? width() : height();
  auto toScreen = [&](double b) { return (across ? view_->XBmp2Scr(b) : view_->YBmp2Scr(b)) + offset; };
  auto toBitmap = [&](double s) { return across ? view_->XScr2Bmp(s - offset) : view_->YScr2Bmp(s - offset); };
  const int major = MajorStep(view_->Zoom());
  // Steps of 5 and more split into five (50 into 10s, 20 into 4s), 2 into 1s, and 1 stays whole,
  // so major is a multiple of minor.
  const int minor = major % 5 == 0 ? major / 5 : (major % 2 == 0 ? major / 2 : major);
  // Rounded down to a multiple of minor; from any other start, b % major could miss zero and the
  // numbers would vanish.
  const int first = static_cast<int>(std::floor(toBitmap(0) / minor)) * minor;
  // Ticks stand over the picture only.
  const int size = across ? view_->LayerList().Width() : view_->LayerList().Height();
  const int last = std::min(size, static_cast<int>(std::ceil(toBitmap(length))));
  QFont f = font();
  f.setPixelSize(9);
  p.setFont(f);
  for (int b = std::max(0, first); b <= last; b += minor) {
    const int s = static_cast<int>(std::lround(toScreen(b)));
    const bool numbered = b % major == 0;
    const int tick = numbered ? kThickness / 2 : kThickness / 4;
    if (across) {
      p.drawLine(s, kThickness - tick, s, kThickness - 1);
      if (numbered) p.drawText(s + 2, 10, QString::number(b));
    } else {
      p.drawLine(kThickness - tick, s, kThickness - 1, s);
      if (numbered) {
        p.save();
        // After the turn, text runs up the screen. Starting it at minus its own width makes it end
        // just below the tick, so the number hangs beneath its tick.
        p.translate(10, s + 2);
        p.rotate(-90);
        p.drawText(-p.fontMetrics().horizontalAdvance(QString::number(b)), 0, QString::number(b));
        p.restore();
      }
    }
  }
  p.setPen(Qt::darkGray);
  if (across) p.drawLine(0, kThickness - 1, width(), kThickness - 1);
  else p.drawLine(kThickness - 1, 0, kThickness - 1, height());
}

}  // namespace collage
