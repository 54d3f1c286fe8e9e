#include "vcl/HSVBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vcl {

namespace {
int scale(int v, int from, int to) { return from <= 0 ? 0 : (v * to + from / 2) / from; }
}  // namespace

THSVBox::THSVBox(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  resize(300, 362);
  SetColor(clWhite);
}

void THSVBox::ColorToHSV(TColor c, int& h, int& s, int& v) {
  int qh, qs, qv;
  ToQColor(c).getHsv(&qh, &qs, &qv);
  h = qh < 0 ? 0 : qh;  // greys have no hue
  s = scale(qs, 255, 99);
  v = scale(qv, 255, 99);
}

TColor THSVBox::HSVToColor(int h, int s, int v) {
  h = ((h % 360) + 360) % 360;
  return FromQColor(QColor::fromHsv(h, scale(std::clamp(s, 0, 99), 99, 255), scale(std::clamp(v, 0, 99), 99, 255)));
}

void THSVBox::SetColor(TColor c) {
  color_ = c & 0xFFFFFF;
  int h;
  ColorToHSV(color_, h, sat_, val_);
  // A grey keeps the hue the field shows: its hue is no information.
  if (sat_ > 0) hue_ = h;
  update();
}

QRect THSVBox::FieldRect() const {
  // The design's proportions: field 300 of 362, gap 12, bar 50.
  const int fh = std::max(1, height() * 300 / 362);
  return QRect(0, 0, std::max(1, width()), fh);
}

QRect THSVBox::HueBarRect() const {
  const int top = height() * 312 / 362;
  return QRect(0, top, std::max(1, width()), std::max(1, height() - top));
}

bool THSVBox::ColorAt(QPoint p, TColor& c) const {
  const QRect f = FieldRect(), b = HueBarRect();
  if (f.contains(p)) {
    const int s = scale(p.x() - f.left(), std::max(1, f.width() - 1), 99);
    const int v = 99 - scale(p.y() - f.top(), std::max(1, f.height() - 1), 99);
    c = HSVToColor(hue_, s, v);
    return true;
  }
  if (b.contains(p)) {
    c = HSVToColor(std::min(359, (p.x() - b.left()) * 360 / b.width()), 99, 99);
    return true;
  }
  return false;
}

void THSVBox::pick(QPoint p, Part part) {
  const QRect f = FieldRect(), b = HueBarRect();
  if (part == Part::Field) {
    const int x = std::clamp(p.x() - f.left(), 0, f.width() - 1), y = std::clamp(p.y() - f.top(), 0, f.height() - 1);
    sat_ = scale(x, std::max(1, f.width() - 1), 99);
    val_ = 99 - scale(y, std::max(1, f.height() - 1), 99);
  } else if (part == Part::Bar) {
    hue_ = std::clamp((p.x() - b.left()) * 360 / b.width(), 0, 359);
  } else {
    return;
  }
  color_ = HSVToColor(hue_, sat_, val_);
  update();
  emit Changed(color_);
}

void THSVBox::resizeEvent(QResizeEvent*) { fieldHue_ = -1; }

void THSVBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect f = FieldRect(), b = HueBarRect();
  if (fieldHue_ != hue_ || field_.size() != f.size()) {
    field_ = QImage(f.size(), QImage::Format_RGB32);
    for (int y = 0; y < f.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(field_.scanLine(y));
      const int v = 255 - y * 255 / std::max(1, f.height() - 1);
      for (int x = 0; x < f.width(); ++x)
        row[x] = QColor::fromHsv(hue_, x * 255 / std::max(1, f.width() - 1), v).rgb();
    }
    fieldHue_ = hue_;
  }
  p.drawImage(f.topLeft(), field_);
  for (int x = 0; x < b.width(); ++x) {
    p.setPen(QColor::fromHsv(std::min(359, x * 360 / b.width()), 255, 255));
    p.drawLine(b.left() + x, b.top(), b.left() + x, b.bottom());
  }
  // Markers: a ring at the chosen saturation and value, a line at the hue.
  const int mx = f.left() + scale(sat_, 99, f.width() - 1), my = f.top() + scale(99 - val_, 99, f.height() - 1);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(val_ > 50 ? Qt::black : Qt::white, 1.5));
  p.drawEllipse(QPoint(mx, my), 5, 5);
  const int hx = b.left() + hue_ * b.width() / 360;
  p.setPen(QPen(Qt::black, 1));
  p.drawRect(QRect(hx - 2, b.top(), 4, b.height() - 1));
}

void THSVBox::mousePressEvent(QMouseEvent* e) {
  emit MouseDown(e->button());
  if (e->button() != Qt::LeftButton) return;
  const QPoint p = e->position().toPoint();
  drag_ = FieldRect().contains(p) ? Part::Field : HueBarRect().contains(p) ? Part::Bar : Part::None;
  pick(p, drag_);
}

void THSVBox::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (drag_ != Part::None) {
    pick(p, drag_);
    return;
  }
  TColor c;
  if (ColorAt(p, c)) emit Hover(c);
}

void THSVBox::mouseReleaseEvent(QMouseEvent*) { drag_ = Part::None; }

void THSVBox::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit DoubleClicked();
}

}  // namespace vcl
