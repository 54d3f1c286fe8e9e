/*
 * Draws a line of text along a smooth curve and lets the user reshape it with the mouse. Points is
 * the shared state: dragging changes it, CurvePath turns it into a path, and both the text and the
 * guides are drawn from that path. A press chooses the grip, moves shift it, and the release
 * reports it.
 */
#include "text/CurveTextLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "imagepack/IECurvedText.h"

namespace {
constexpr double kGrip = 6;  // how near a press must be to take a point or handle
}

QVector<TCurvePoint> StartCurve() {
  return {{10, 10, 150, 10}, {200, 160, 300, 160}, {460, 10, 600, 10}};
}

// Mirroring keeps the curve smooth at each inner point. In the start curve the point (200, 160)
// has its handle at (300, 160), so the segment before it arrives through (100, 160).
QPainterPath CurvePath(const QVector<TCurvePoint>& pts) {
  QPainterPath path;
  if (pts.size() < 2) return path;
  path.moveTo(pts[0].X, pts[0].Y);
  for (int i = 0; i + 1 < pts.size(); ++i) {
    const TCurvePoint& a = pts[i];
    const TCurvePoint& b = pts[i + 1];
    // The incoming control point of b mirrors its handle.
    path.cubicTo(QPointF(a.XTo, a.YTo), QPointF(2 * b.X - b.XTo, 2 * b.Y - b.YTo), QPointF(b.X, b.Y));
  }
  return path;
}

CurveTextLabel::CurveTextLabel(QWidget* parent) : QWidget(parent), Points(StartCurve()) {
  Font.setFamily(QStringLiteral("Arial"));
  Font.setPixelSize(50);
  setAttribute(Qt::WA_TranslucentBackground);
}

void CurveTextLabel::DrawText(QPainter& p, double scale) const {
  if (Points.size() < 2 || Text.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  const QPainterPath curve = CurvePath(Points);
  QPainterPath letters;
  // Each glyph is built at the origin and moved into place by its transform. All are collected
  // first, so no letter's fill covers a neighbour's border.
  IELayoutTextOnPath(curve, Text, Font, -1, 0, [&](QChar ch, const QTransform& at) {
    QPainterPath glyph;
    glyph.addText(QPointF(0, 0), Font, QString(ch));
    letters.addPath(at.map(glyph));
  });
  p.fillPath(letters, vcl::ToQColor(Color));
  // The test matters because Qt draws a pen of width 0 as a hairline. The border scales with the
  // painter: width 1 at scale 4 covers 4 pixels.
  if (BorderWidth > 0) p.strokePath(letters, QPen(vcl::ToQColor(BorderColor), BorderWidth));
  p.restore();
}

// The inner max keeps the upper limit from falling below lo, which std::clamp does not allow; a
// label of width 0 puts every x at lo.
void CurveTextLabel::Clamp(int lo, int width, int height) {
  for (TCurvePoint& c : Points) {
    c.X = std::clamp(c.X, double(lo), double(std::max(lo, width - 3)));
    c.XTo = std::clamp(c.XTo, double(lo), double(std::max(lo, width - 3)));
    c.Y = std::clamp(c.Y, double(lo), double(std::max(lo, height - 3)));
    c.YTo = std::clamp(c.YTo, double(lo), double(std::max(lo, height - 3)));
  }
}

// A point is tested before its own handle, so a handle lying on its point cannot be grabbed.
int CurveTextLabel::HitTest(QPointF at) const {
  for (int i = 0; i < Points.size(); ++i) {
    if (QLineF(at, QPointF(Points[i].X, Points[i].Y)).length() <= kGrip) return 2 * i;
    if (QLineF(at, QPointF(Points[i].XTo, Points[i].YTo)).length() <= kGrip) return 2 * i + 1;
  }
  return -1;
}

void CurveTextLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DrawText(p);
  if (!ShowGuides) return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
  p.drawPath(CurvePath(Points));
  for (const TCurvePoint& c : Points) {
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawLine(QPointF(c.X, c.Y), QPointF(c.XTo, c.YTo));
    // Shows the mirrored control point, which has no grip of its own.
    p.drawLine(QPointF(c.X, c.Y), QPointF(2 * c.X - c.XTo, 2 * c.Y - c.YTo));
    p.setBrush(Qt::red);
    p.drawRect(QRectF(c.X - 4, c.Y - 4, 8, 8));
    p.setBrush(Qt::yellow);
    p.drawEllipse(QPointF(c.XTo, c.YTo), 4, 4);
  }
}

void CurveTextLabel::mousePressEvent(QMouseEvent* e) {
  dragged_ = ShowGuides ? HitTest(e->position()) : -1;
}

void CurveTextLabel::mouseMoveEvent(QMouseEvent* e) {
  // Points is public and may have shrunk since the press.
  if (dragged_ < 0 || dragged_ / 2 >= Points.size()) return;
  TCurvePoint& c = Points[dragged_ / 2];
  const QPointF at = e->position();
  if (dragged_ % 2 == 0) {
    // The point takes its handle along.
    c.XTo += at.x() - c.X;
    c.YTo += at.y() - c.Y;
    // Written last, because the handle's shift is measured from the old position.
    c.X = at.x();
    c.Y = at.y();
  } else {
    c.XTo = at.x();
    c.YTo = at.y();
  }
  Clamp(2, width(), height());
  update();
}

void CurveTextLabel::mouseReleaseEvent(QMouseEvent*) {
  // Also runs after a press on a grip without any movement.
  if (dragged_ >= 0 && OnCurvePointSelected) OnCurvePointSelected();
  dragged_ = -1;
}
