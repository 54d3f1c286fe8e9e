/*
 * Turns a shape number into a polyline, walks a string along it by arc length, and paints the
 * letters with one transform apiece. IEDrawCurvedText joins the steps: the path from IECurvePath
 * goes into IELayoutTextOnPath, whose callback draws the letter. The layout knows nothing of the
 * painter, so it works with another path or callback as well.
 */
#include "imagepack/IECurvedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "imagepack/TIEVectorObjects.h"

QPainterPath IECurvePath(int shape, const QRectF& box, bool forward, int phase) {
  QPainterPath path;
  const double ph = qDegreesToRadians(double(phase));
  const QPointF c = box.center();
  const double rx = box.width() / 2, ry = box.height() / 2;
  constexpr int kSteps = 180;
  auto add = [&path](QPointF p, int i) {
    if (i == 0) path.moveTo(p);
    else path.lineTo(p);
  };
  for (int i = 0; i <= kSteps; ++i) {
    const double t = double(i) / kSteps;
    QPointF p;
    switch (shape) {
      case iecEllipse: {
        // Clockwise on the screen from the left, turned by the phase.
        const double a = M_PI + ph + 2 * M_PI * t;
        p = QPointF(c.x() + rx * std::cos(a), c.y() + ry * std::sin(a));
        break;
      }
      case iecCosine:
        // The 0.8 keeps the wave off the box's edges: in a box 100 high it swings 40 either side
        // of the middle, from 10 to 90.
        p = QPointF(box.left() + t * box.width(), c.y() + ry * 0.8 * std::cos(ph + 2 * M_PI * t));
        break;
      case iecVertical: p = QPointF(c.x(), box.top() + t * box.height()); break;
      case iecArc: {
        // The upper half of the ellipse, from the left to the right.
        const double a = M_PI + ph + M_PI * t;
        p = QPointF(c.x() + rx * std::cos(a), c.y() + ry * std::sin(a));
        break;
      }
      default: p = QPointF(box.left() + t * box.width(), c.y()); break;
    }
    add(p, i);
  }
  // Reversing also turns the tangent by 180 degrees, so letters that follow the curve flip to its
  // other side.
  return forward ? path : path.toReversed();
}

void IELayoutTextOnPath(const QPainterPath& path, const QString& text, const QFont& font, int charRotation,
                        double fontAngle, const std::function<void(QChar letter, const QTransform& at)>& put) {
  const double length = path.length();
  if (text.isEmpty() || length <= 0) return;
  const QFontMetricsF fm(font);
  double total = 0;
  for (const QChar ch : text) total += fm.horizontalAdvance(ch);
  // With a total of 200 on a path of 150 the factor is 0.75, so a letter 20 wide advances 15; the
  // glyphs are not scaled and just move closer together.
  const double squeeze = total > length ? length / total : 1.0;
  double at = 0;
  for (const QChar ch : text) {
    const double adv = fm.horizontalAdvance(ch) * squeeze;
    const double mid = std::min(length, at + adv / 2);
    const double pct = path.percentAtLength(mid);
    const QPointF pos = path.pointAtPercent(pct);
    // angleAtPercent is counter-clockwise on the screen; QPainter turns clockwise.
    const double angle = charRotation < 0 ? -path.angleAtPercent(pct) : -(charRotation + fontAngle);
    QTransform t;
    t.translate(pos.x(), pos.y());
    t.rotate(angle);
    // Qt applies the last call to the letter first: it is centred on the origin, then turned, then
    // moved to the path. With ascent 12 and descent 4 the baseline drops by 4.
    t.translate(-fm.horizontalAdvance(ch) / 2, fm.ascent() / 2 - fm.descent() / 2);
    put(ch, t);
    at += adv;
  }
}

void IEDrawCurvedText(QPainter& p, int shape, const QRectF& box, const QString& text, const QFont& font,
                      const QColor& colour, bool forward, int phase, int charRotation, double fontAngle) {
  if (text.isEmpty() || box.isEmpty()) return;
  p.save();
  p.setFont(font);
  p.setPen(colour);
  IELayoutTextOnPath(IECurvePath(shape, box, forward, phase), text, font, charRotation, fontAngle,
                     [&p](QChar ch, const QTransform& at) {
                       p.save();
                       p.setTransform(at, true);
                       p.drawText(QPointF(0, 0), QString(ch));
                       p.restore();
                     });
  p.restore();
}
