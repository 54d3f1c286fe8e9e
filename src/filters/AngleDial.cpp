/*
 * Draws a dial into an off-screen picture and turns it with the mouse. A press stores the starting
 * point; each drag step compares the mouse with the last point and, when angle_ changes, redraws
 * picture_ and calls OnChange. Painting just copies picture_, so a new angle shows only after
 * UpdateEverything.
 */
#include "filters/AngleDial.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <vector>

#include "vcl/Numbers.h"

namespace filters {

TAngleDial::TAngleDial(QWidget* parent) : QWidget(parent) {
  setFixedSize(80, 80);
  setToolTip(QStringLiteral("Maus steuert Winkel"));
  UpdateEverything();
}

void TAngleDial::SetAngle(int degrees) {
  angle_ = degrees;
  UpdateEverything();
}

void TAngleDial::UpdateEverything() {
  picture_ = QImage(width(), height(), QImage::Format_RGB32);
  picture_.fill(QColor(128, 128, 128));
  QPainter p(&picture_);
  p.setPen(QPen(QColor(128, 0, 0), 1));
  const int cx = width() / 2, cy = height() / 2;
  // Rounded as the design rounds (halves to even), so the drawing is the same pixel for pixel.
  auto point = [&](int step) {
    // Each step is 2 degrees, and y is subtracted because screen rows grow downwards. At angle 0,
    // step 90 gives 180 degrees and the point (10, 40).
    const long double a = (step * 2 + angle_) * 3.14159265358979323846L / 180;
    return QPoint(cx + int(vcl::Round(30 * std::cos(a))), cy - int(vcl::Round(30 * std::sin(a))));
  };
  std::vector<QPoint> circle;
  circle.reserve(181);
  for (int i = 0; i <= 180; ++i) circle.push_back(point(i));
  p.drawPolyline(circle.data(), int(circle.size()));
  p.drawLine(point(0), point(90));  // 0 and 180 degrees from the angle
  p.drawRect(cx - 1, cy - 1, 2, 2);
  p.end();
  update();
}

void TAngleDial::DragTo(int x, int y) {
  const int before = angle_;
  if (x > last_.x() || y > last_.y()) {
    // 360 becomes 0 before the step, so the next value is 5. The wrap tests for exactly 0 and 360
    // and so relies on angle_ being a multiple of 5.
    if (angle_ == 360) angle_ = 0;
    angle_ += 5;
  }
  if (x < last_.x() || y < last_.y()) {
    if (angle_ == 0) angle_ = 360;
    angle_ -= 5;
  }
  last_ = QPoint(x, y);
  if (angle_ == before) return;
  UpdateEverything();
  if (OnChange) OnChange(angle_);
}

void TAngleDial::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, picture_);
}

void TAngleDial::mousePressEvent(QMouseEvent* e) { last_ = e->position().toPoint(); }

void TAngleDial::mouseMoveEvent(QMouseEvent* e) {
  if (isEnabled() && (e->buttons() & Qt::LeftButton)) DragTo(e->position().toPoint().x(), e->position().toPoint().y());
}

}  // namespace filters
